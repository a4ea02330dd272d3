/*
 * Turns a pattern file into pattern objects, one text line at a time. prepareLine classifies and
 * trims each line, a header line opens a pattern, and descriptor lines add families to it. A line
 * of white space, the next header or the end of the file closes the pattern and moves it to the
 * caller's list. The first malformed header or descriptor ends the read with false, and patterns
 * closed before it stay in the list.
 */
#include "Core/Materials/CAutoCadHatchPatternParser.h"

#include "Core/Foundation/System/CXLogMessage.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

namespace zelkcore {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The result points into the caller's characters, so it must not outlive them; text of white space
// only gives an empty view.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// One comma-separated part of a line and where its text ends in the line.
struct Part {
    // A view into the split line, valid only while that string is alive and unchanged.
    std::string_view text;
    size_t end = 0;
};

// The parts between commas, empty ones dropped.
std::vector<Part> splitAtCommas(std::string_view line) {
    std::vector<Part> parts;
    size_t start = 0;
    // A trailing comma leaves start equal to the size; that last round adds nothing and ends the
    // loop. "a,,b" gives "a" ending at 1 and "b" ending at 4.
    while (start <= line.size()) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos)
            comma = line.size();
        if (comma > start)
            parts.push_back({line.substr(start, comma - start), comma});
        start = comma + 1;
    }
    return parts;
}

// The number a part starts with, 0 when it starts with none; an out-of-range value comes back
// infinite so that the caller refuses it like any other non-finite number.
double readNumber(std::string_view text) {
    text = trimmed(text);
    // std::from_chars does not accept a leading plus sign, so without this "+5" would read as 0.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    // Text after the number is ignored, so "1.5x" reads as 1.5. Words such as "inf" and "nan" are
    // accepted here, and the callers' checks for finite values turn them away.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return HUGE_VAL;
    if (error != std::errc())
        return 0.0;
    return value;
}

bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '-' || c == '.' || c == '_';
}

// Pairs of drawn and gap lengths starting with a drawn one, and the phase that keeps the file's
// sequence where it was.
void normaliseDashes(const std::vector<float>& values, std::vector<float>& dashes, float& offset) {
    dashes.clear();
    offset = 0.0f;
    for (float value : values) {
        // Neighbours of the same sign are summed into one run: 2, 3, -1 becomes 5, -1.
        if (value != 0.0f && !dashes.empty() && ((value > 0.0f && dashes.back() > 0.0f) ||
                                                  (value < 0.0f && dashes.back() < 0.0f)))
            dashes.back() += value;
        else
            dashes.push_back(value);
    }
    // A single run has nothing to alternate with, so the family is treated as continuous.
    if (dashes.size() < 2) {
        dashes.clear();
        return;
    }
    // A leading gap moves to the end, where it joins a gap already there, and the offset makes up
    // for the move: -1, 2, -3 becomes 2, -4 with offset 1.
    if (dashes.front() < 0.0f) {
        const float gap = dashes.front();
        if (dashes.back() < 0.0f)
            dashes.back() += gap;
        else
            dashes.push_back(gap);
        dashes.erase(dashes.begin());
        offset = -gap;
    }
    for (float& value : dashes)
        value = std::fabs(value);
    // In an alternating sequence an odd count means that both ends are drawn and meet when the
    // pattern repeats. The last joins the first and the phase steps back by its length: 2, 1, 3
    // becomes 5, 1 with offset -3.
    if (dashes.size() % 2 == 1) {
        const float last = dashes.back();
        dashes.front() += last;
        dashes.pop_back();
        offset -= last;
    }
}

} // namespace

void CAutoCadHatchPatternParser::prepareLine(std::string& line, ELineKind& kind) {
    // The file is read in binary mode, so a blank line ending in CR LF arrives as "\r" and is
    // classed as ELK_Empty below, while one ending in LF alone is empty here and is ignored.
    if (line.empty()) {
        kind = ELK_None;
        return;
    }
    std::string_view text = trimmed(line);
    if (text.empty()) {
        kind = ELK_Empty;
        line.clear();
        return;
    }
    if (text.front() == ';') {
        kind = ELK_Comment;
        line.assign(text);
        return;
    }
    // The text does not start with ";", so something is left after the cut and front() has a
    // character to read. A line without ";" is kept whole.
    text = trimmed(text.substr(0, text.find(';')));
    kind = text.front() == '*' ? ELK_Header : ELK_LineDescriptor;
    // The view points into `line` itself, so it must not be read after this assignment.
    line.assign(text);
}

bool CAutoCadHatchPatternParser::parseHeader(const std::string& line, std::string& name, std::string& description,
                                             bool& isModel, float& scale) {
    if (line.empty() || line.front() != '*') {
        CXLogMessage(0, "Bad pattern header: %s\n", line.c_str());
        return false;
    }
    const std::vector<Part> parts = splitAtCommas(line);
    if (parts.empty()) {
        CXLogMessage(0, "Can't parse pattern header: %s\n", line.c_str());
        return false;
    }
    const std::string_view first = trimmed(parts[0].text);
    // The asterisk is still part of this text, so 32 characters leave 31 for the name.
    if (first.size() > 32) {
        CXLogMessage(0, "Bad file: pattern name is more than 31 chars long: %s\n", line.c_str());
        return false;
    }
    // Blanks after the asterisk are dropped too, so "* AB" names the pattern "AB".
    const std::string_view candidate = trimmed(first.substr(first.empty() ? 0 : 1));
    if (candidate.empty()) {
        CXLogMessage(0, "Bad file: pattern name is empty: %s\n", line.c_str());
        return false;
    }
    if (!std::isalnum(static_cast<unsigned char>(candidate.front()))) {
        CXLogMessage(0, "Bad file: name starts with not allowed char: %s\n", line.c_str());
        return false;
    }
    for (char c : candidate)
        if (!isNameChar(c)) {
            CXLogMessage(0, "Bad file: name contains not allowed chars: %s\n", line.c_str());
            return false;
        }

    // Marks where the consumed part of the header ends. The description is everything after the
    // comma there, so its own commas survive: "*A, scale: 2, x, y" gives the description "x, y".
    size_t used = parts[0].end;
    if (parts.size() > 1) {
        const std::string_view second = parts[1].text;
        const size_t colon = second.find(':');
        // A second part with another key, or with no colon, belongs to the description and is not
        // consumed.
        if (colon != std::string_view::npos && lowered(trimmed(second.substr(0, colon))) == "scale") {
            const std::string value = lowered(trimmed(second.substr(colon + 1)));
            // The scale is left as the caller set it in this case.
            if (value == "model") {
                isModel = true;
            } else {
                const double read = readNumber(value);
                // The value is tested again as a float because narrowing can change it: 1e-60 is
                // positive as a double but becomes 0, and 1e60 becomes infinite. The negated
                // comparison also catches NaN.
                if (!(read > 0.0) || !std::isfinite(float(read)) || float(read) <= 0.0f) {
                    CXLogMessage(0, "Bad file: pattern scale is not a positive number: %s\n", line.c_str());
                    return false;
                }
                scale = float(read);
            }
            used = parts[1].end;
        }
    }
    // Nothing can fail from here on, so a refused header leaves the caller's name and description
    // untouched.
    name.assign(candidate);
    description.assign(used < line.size() ? trimmed(std::string_view(line).substr(used + 1)) : std::string_view());
    return true;
}

bool CAutoCadHatchPatternParser::parseLineDescriptor(const std::string& line, AutoCadHatchPattern::Line& result) {
    const std::vector<Part> parts = splitAtCommas(line);
    // Empty parts were dropped, not read as zero, so "0,,0,0,1" has only four parts and is
    // refused.
    if (parts.size() < 5) {
        CXLogMessage(0, "Bad file: lines descriptor does not define all required components: %s\n", line.c_str());
        return false;
    }
    std::vector<float> values;
    values.reserve(parts.size());
    for (const Part& part : parts) {
        const float value = float(readNumber(part.text));
        if (!std::isfinite(value)) {
            CXLogMessage(0, "Bad file: lines descriptor holds a number that is not finite: %s\n", line.c_str());
            return false;
        }
        values.push_back(value);
    }
    // The subtraction cannot wrap around, because fewer than five values were refused above.
    if (values.size() - 5 > kMaxDashesPerLine) {
        CXLogMessage(0, "Bad file: lines descriptor has more dash lengths than allowed: %.64s\n", line.c_str());
        return false;
    }
    // Only zero is refused; a negative distance passes. A part without a number also reads as 0
    // and ends up here.
    if (values[4] == 0.0f) {
        CXLogMessage(0, "Bad file: lines descriptor puts its lines no distance apart: %s\n", line.c_str());
        return false;
    }
    AutoCadHatchPattern::Line read;
    read.m_angle = values[0];
    read.m_originX = values[1];
    read.m_originY = values[2];
    read.m_deltaX = values[3];
    read.m_deltaY = values[4];
    // Everything after the five geometry values is a dash length; with none, the family is
    // continuous.
    normaliseDashes(std::vector<float>(values.begin() + 5, values.end()), read.m_dashes, read.m_dashOffset);
    result = std::move(read);
    return true;
}

bool CAutoCadHatchPatternParser::parseAutoCadPatFile(const std::string& path,
                                                     std::vector<std::shared_ptr<AutoCadHatchPattern>>& patterns) {
    // Binary mode makes the measured size a byte count and keeps carriage returns in the lines.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        CXLogMessage(0, "Can not open file %s\n", path.c_str());
        return false;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    // tellg gives -1 on failure, which must be caught before the cast to an unsigned type.
    if (size < 0 || size_t(size) > kMaxFileSize) {
        CXLogMessage(0, "Bad file: too large for a pattern file: %s\n", path.c_str());
        return false;
    }

    std::shared_ptr<AutoCadHatchPattern> current;
    // Closes the open pattern, if there is one. A pattern without families is logged but stays
    // open, so after a header followed by a line of blanks the descriptors still join it. One with
    // families is moved out, and a descriptor after that needs a new header.
    auto finish = [&] {
        if (!current)
            return;
        if (current->getLines().empty()) {
            CXLogMessage(0, "Skipping empty pattern definition, name: %s\n", current->getName().c_str());
            return;
        }
        patterns.push_back(std::move(current));
        current.reset();
    };

    std::string line;
    long lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        ELineKind kind = ELK_None;
        prepareLine(line, kind);
        switch (kind) {
        case ELK_None:
        case ELK_Comment:
            break;
        case ELK_Empty:
            finish();
            break;
        case ELK_Header: {
            finish();
            std::string name, description;
            // The defaults are set afresh for each header, so a scale cannot carry over from the
            // pattern before.
            bool isModel = false;
            float scale = 1.0f;
            if (!parseHeader(line, name, description, isModel, scale)) {
                CXLogMessage(0, "Wrong pattern header on line: %ld, \"%s\"\n", lineNumber, line.c_str());
                return false;
            }
            current = std::make_shared<AutoCadHatchPattern>(name, description, scale, isModel);
            break;
        }
        case ELK_LineDescriptor: {
            if (!current) {
                CXLogMessage(0, "Bad file: line descriptor goes before its header, file: %s, line=%ld, %s\n",
                             path.c_str(), lineNumber, line.c_str());
                return false;
            }
            AutoCadHatchPattern::Line descriptor;
            if (!parseLineDescriptor(line, descriptor)) {
                CXLogMessage(0, "Wrong descriptor on line: %ld, \"%s\"\n", lineNumber, line.c_str());
                return false;
            }
            // Tested before the family is added, so a pattern holds at most kMaxLinesPerPattern of
            // them.
            if (current->getLines().size() >= kMaxLinesPerPattern) {
                CXLogMessage(0, "Bad file: the pattern %s has more line families than allowed, file: %s\n",
                             current->getName().c_str(), path.c_str());
                return false;
            }
            current->addLine(descriptor);
            break;
        }
        }
    }
    // The last pattern usually has no blank line or header after it to close it.
    finish();
    return true;
}

} // namespace zelkcore
