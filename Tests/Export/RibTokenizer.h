/*
 * Works in three steps: the text becomes tokens with their line numbers, each word opens a request
 * that collects the values after it, and the requests are then checked one by one for blocks,
 * arrays and parameter sizes. Problems are gathered as text in the result instead of being thrown,
 * so one reading can report several. Only a broken string ends the reading early, and the result
 * then holds no requests at all. A test should therefore look at the errors before it trusts a
 * count.
 */
#pragma once

// A small reader of RenderMan scene text for the tests: it splits the text into requests and their
// arguments and says what a renderer would refuse: unknown requests, unbalanced blocks, strings
// that do not end, parameters whose value does not have the size their type declares, and triangle
// meshes whose lists do not fit together.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quillotest {

// The text of a string is stored without its quotes and with its escapes resolved; a number keeps
// its spelling next to its value. For the other kinds the number stays 0.
struct RibToken {
    enum Kind { Word, String, Number, Open, Close } kind;
    std::string text;
    double number = 0;
};

// The arguments are a flat list in which the brackets are still tokens of their own; readRib pairs
// them up later. The line is the one where the request's name stands.
struct RibRequest {
    std::string name;
    std::vector<RibToken> arguments;
    int line = 0;
};

struct RibReading {
    std::vector<RibRequest> requests;
    std::vector<std::string> errors;
    // Compares whole names, so counting "Attribute" leaves AttributeBegin out. Unknown requests
    // are kept in the list and can be counted too.
    int count(const std::string& name) const {
        int n = 0;
        for (const RibRequest& request : requests)
            n += request.name == name;
        return n;
    }
};

namespace ribdetail {

// Returns false only for a string that is broken off, since nothing after it could be split
// reliably. Tokens found before it stay in the list.
inline bool tokenize(const std::string& text, std::vector<std::pair<RibToken, int>>& tokens,
                     std::vector<std::string>& errors) {
    int line = 1;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '#') {
            // Stops in front of the line's end, so that the branch above still counts the line. A
            // "#" inside a string never gets here, because strings are read as a whole.
            while (i < text.size() && text[i] != '\n')
                ++i;
        } else if (c == '[' || c == ']') {
            tokens.push_back({{c == '[' ? RibToken::Open : RibToken::Close, std::string(1, c)}, line});
            ++i;
        } else if (c == '"') {
            std::string value;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                const char d = text[i++];
                if (d == '"') {
                    closed = true;
                    break;
                }
                if (d == '\n') {
                    errors.push_back("line " + std::to_string(line) + ": a string runs over the line's end");
                    return false;
                }
                // A backslash as the very last character is kept as it is; the string then counts
                // as one that does not end.
                if (d == '\\' && i < text.size()) {
                    const char e = text[i++];
                    // Up to three octal digits make one character: \101 goes 1, 8, 65 and gives
                    // "A". A character other than these digits ends the code earlier.
                    if (e >= '0' && e <= '7') {
                        int code = e - '0';
                        for (int k = 0; k < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7'; ++k)
                            code = code * 8 + (text[i++] - '0');
                        value += char(code);
                    } else {
                        value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                    }
                } else {
                    value += d;
                }
            }
            if (!closed) {
                errors.push_back("line " + std::to_string(line) + ": a string does not end");
                return false;
            }
            tokens.push_back({{RibToken::String, value}, line});
        } else {
            // A word also ends at a bracket, a quote or a "#", so "2]" gives a number and a
            // closing bracket. The character at i is none of these, so the word has at least one
            // character and the loop moves on.
            size_t end = i;
            while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '[' &&
                   text[end] != ']' && text[end] != '"' && text[end] != '#')
                ++end;
            const std::string word = text.substr(i, end - i);
            char* stop = nullptr;
            const double number = std::strtod(word.c_str(), &stop);
            // strtod has to use up the whole word, so "1.5x" stays a word. It also accepts "nan"
            // and "inf"; the test of the first character turns these into words, which readRib
            // then reports as unknown requests.
            const bool isNumber = stop && *stop == '\0' && (std::isdigit(static_cast<unsigned char>(word[0])) ||
                                                            word[0] == '-' || word[0] == '+' || word[0] == '.');
            if (isNumber)
                tokens.push_back({{RibToken::Number, word, number}, line});
            else
                tokens.push_back({{RibToken::Word, word}, line});
            i = end;
        }
    }
    return true;
}

// The size of a parameter's value from its inline declaration, or from the standard names;
// -1 when any size will do. Strings count as one.
inline int declaredSize(const std::string& name, bool& isString) {
    static const std::map<std::string, int> kTypes = {
        {"float", 1}, {"integer", 1}, {"int", 1},    {"string", 1}, {"color", 3},
        {"point", 3}, {"vector", 3},  {"normal", 3}, {"matrix", 16}};
    static const std::map<std::string, std::pair<int, bool>> kStandard = {
        {"intensity", {1, false}}, {"lightcolor", {3, false}}, {"from", {3, false}},
        {"to", {3, false}},        {"fov", {1, false}},        {"texturename", {1, true}}};
    std::vector<std::string> words;
    size_t i = 0;
    while (i < name.size()) {
        while (i < name.size() && name[i] == ' ')
            ++i;
        size_t end = name.find(' ', i);
        if (end == std::string::npos)
            end = name.size();
        if (end > i)
            words.push_back(name.substr(i, end - i));
        i = end;
    }
    isString = false;
    // Two words or more are an inline declaration, as in "integer emit". The storage class is
    // optional, and skipping it still leaves a word to read as the type.
    if (words.size() >= 2) {
        size_t k = 0;
        if (words[k] == "uniform" || words[k] == "varying" || words[k] == "vertex" || words[k] == "constant")
            ++k;
        std::string type = words[k];
        int count = 1;
        if (const size_t bracket = type.find('['); bracket != std::string::npos) {
            count = std::atoi(type.c_str() + bracket + 1);
            type = type.substr(0, bracket);
        }
        const auto it = kTypes.find(type);
        if (it == kTypes.end())
            return -2;
        isString = type == "string";
        return it->second * count;
    }
    // A single word has no type of its own. An unknown one, such as "maxdiffusedepth", falls
    // through to -1, and then neither the size nor the kind of its values is checked.
    if (words.size() == 1) {
        const auto it = kStandard.find(words[0]);
        if (it != kStandard.end()) {
            isString = it->second.second;
            return it->second.first;
        }
    }
    return -1;
}

} // namespace ribdetail

// The scene text read as a renderer's parser would read it, with everything it would refuse.
inline RibReading readRib(const std::string& text) {
    RibReading reading;
    std::vector<std::pair<RibToken, int>> tokens;
    if (!ribdetail::tokenize(text, tokens, reading.errors))
        return reading;
    // Holds just the requests these tests accept. An exporter that begins to write another one
    // needs it added here, or its scenes are reported as faulty.
    static const std::set<std::string> kRequests = {
        "ArchiveBegin", "ArchiveEnd",     "AttributeBegin", "AttributeEnd",   "TransformBegin",
        "TransformEnd", "FrameBegin",     "FrameEnd",       "WorldBegin",     "WorldEnd",
        "Attribute",    "Option",         "LightSource",    "Illuminate",     "Surface",
        "Color",        "Opacity",        "Sides",          "Transform",      "ConcatTransform",
        "Translate",    "Rotate",         "PointsPolygons", "Hider",          "Display",
        "Format",       "Projection",     "Imager",         "ReadArchive",    "Matte",
        "ShadingRate",  "ShadingInterpolation", "PixelSamples"};
    for (const auto& [token, line] : tokens) {
        if (token.kind == RibToken::Word) {
            if (!kRequests.count(token.text))
                reading.errors.push_back("line " + std::to_string(line) + ": unknown request " + token.text);
            // An unknown word opens a request as well, so the values after it are not counted as
            // arguments of the request before.
            reading.requests.push_back({token.text, {}, line});
        } else if (reading.requests.empty()) {
            reading.errors.push_back("line " + std::to_string(line) + ": a value before any request");
        } else {
            reading.requests.back().arguments.push_back(token);
        }
    }

    // The open blocks as a stack, innermost last, each named without its "Begin".
    std::vector<std::string> blocks;
    std::map<std::string, std::string> ends = {{"ArchiveEnd", "Archive"},     {"AttributeEnd", "Attribute"},
                                               {"TransformEnd", "Transform"}, {"FrameEnd", "Frame"},
                                               {"WorldEnd", "World"}};
    for (const RibRequest& request : reading.requests) {
        const std::string where = "line " + std::to_string(request.line) + ": " + request.name;
        const std::string& name = request.name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, "Begin") == 0) {
            blocks.push_back(name.substr(0, name.size() - 5));
        } else if (ends.count(name)) {
            // A wrong end leaves the stack alone. After FrameBegin, WorldBegin, FrameEnd the end
            // is reported, and World and Frame stay open until their own ends come or the final
            // loop names them.
            if (blocks.empty() || blocks.back() != ends[name])
                reading.errors.push_back(where + " closes no open block of its kind");
            else
                blocks.pop_back();
        }
        // Arrays: open and close in pairs, no nesting.
        std::vector<std::vector<RibToken>> groups; // each argument: a scalar or an array's items
        bool inArray = false;
        for (const RibToken& token : request.arguments) {
            if (token.kind == RibToken::Open) {
                if (inArray)
                    reading.errors.push_back(where + ": nested array");
                inArray = true;
                groups.emplace_back();
                // The opening bracket stays at the front of its group, so an empty array still
                // counts as one argument and keeps names and values in step. valuesOf takes it out
                // again.
                groups.back().push_back(token);
            } else if (token.kind == RibToken::Close) {
                if (!inArray)
                    reading.errors.push_back(where + ": ']' without '['");
                inArray = false;
            } else if (inArray) {
                groups.back().push_back(token);
            } else {
                groups.push_back({token});
            }
        }
        if (inArray)
            reading.errors.push_back(where + ": an array does not end");
        const auto valuesOf = [](const std::vector<RibToken>& group) {
            std::vector<RibToken> values;
            for (const RibToken& token : group)
                if (token.kind != RibToken::Open)
                    values.push_back(token);
            return values;
        };
        // Fixed arguments before the parameter list.
        size_t first = 0;
        // The number of arguments before the name and value pairs. Requests that are not in this
        // table, such as Translate or Sides, have had their blocks and arrays checked by now and
        // skip the rest.
        static const std::map<std::string, size_t> kLeading = {
            {"Attribute", 1}, {"Option", 1},  {"LightSource", 2}, {"Surface", 1},    {"Hider", 1},
            {"Display", 3},   {"Projection", 1}, {"Imager", 1},   {"ArchiveBegin", 1}, {"ReadArchive", 1},
            {"PointsPolygons", 2}};
        if (const auto it = kLeading.find(name); it != kLeading.end())
            first = it->second;
        else
            continue;
        if (groups.size() < first) {
            reading.errors.push_back(where + ": too few arguments");
            continue;
        }
        size_t points = 0;
        // The sizes have to add up to the number of corners, and the highest corner index tells
        // how many points there are. Sizes 3 3 with corners 0 1 2 0 2 3 make 6 corners and 4
        // points, so "P" needs 12 values and "st" 8. Without corners the highest index stays -1
        // and gives 0 points.
        if (name == "PointsPolygons") {
            const auto sides = valuesOf(groups[0]), corners = valuesOf(groups[1]);
            double total = 0, highest = -1;
            for (const RibToken& side : sides)
                total += side.number;
            for (const RibToken& corner : corners)
                highest = std::max(highest, corner.number);
            if (sides.empty() || total != double(corners.size()))
                reading.errors.push_back(where + ": the corner list does not match the polygon sizes");
            points = size_t(highest + 1);
        }
        if ((groups.size() - first) % 2 != 0) {
            reading.errors.push_back(where + ": a parameter without a value");
            continue;
        }
        // Goes in steps of two, a name and then its value. A faulty name skips only its own pair.
        for (size_t k = first; k + 1 < groups.size(); k += 2) {
            const auto names = valuesOf(groups[k]);
            if (names.size() != 1 || names[0].kind != RibToken::String) {
                reading.errors.push_back(where + ": a parameter name that is not a string");
                continue;
            }
            const auto values = valuesOf(groups[k + 1]);
            bool isString = false;
            int size = ribdetail::declaredSize(names[0].text, isString);
            // The size of a mesh list depends on the points and not on a declaration, so it
            // replaces the one found above. Names other than these three count as unknown here.
            if (name == "PointsPolygons") {
                const std::map<std::string, int> perPoint = {{"P", 3}, {"N", 3}, {"st", 2}};
                const auto it = perPoint.find(names[0].text);
                size = it == perPoint.end() ? -2 : int(points) * it->second;
            }
            if (size == -2) {
                reading.errors.push_back(where + ": parameter \"" + names[0].text + "\" of an unknown type");
                continue;
            }
            // A bare value and an array of one are alike: "fov" [60] and "intensity" 0.7 both have
            // one value.
            if (size >= 0 && int(values.size()) != size)
                reading.errors.push_back(where + ": parameter \"" + names[0].text + "\" has " +
                                         std::to_string(values.size()) + " values, not " + std::to_string(size));
            // Each value of the wrong kind gives an error of its own, besides the one for a wrong
            // number of values.
            for (const RibToken& value : values)
                if (size >= 0 && (value.kind == RibToken::String) != isString)
                    reading.errors.push_back(where + ": parameter \"" + names[0].text + "\" has a value of another type");
        }
    }
    // What is still on the stack was never closed. These errors carry no line number, since the
    // stack keeps only the names.
    for (const std::string& block : blocks)
        reading.errors.push_back(block + "Begin without its end");
    return reading;
}

} // namespace quillotest
