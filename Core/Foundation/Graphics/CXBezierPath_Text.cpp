#include "Core/Foundation/Graphics/CXBezierPath.h"

#include "Core/Foundation/System/CXLogMessage.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace zelkcore {

namespace {

bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

size_t skipBlanks(const std::string& text, size_t pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

enum class NumberRead { kNone, kNumber, kNotFinite };

// One number as "%g" reads it: an optional sign, then a decimal or special number, in the C
// locale. Documents are untrusted, so a value that is not finite as a float is reported apart.
NumberRead readNumber(const std::string& text, size_t& pos, float& value) {
    size_t p = skipBlanks(text, pos);
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    if (p >= text.size() || text[p] == '+' || text[p] == '-')
        return NumberRead::kNone;
    double number = 0;
    const char* first = text.data() + p;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), number);
    if (end == first)
        return NumberRead::kNone;
    pos = p + static_cast<size_t>(end - first);
    if (error == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow has no finite value.
        if (std::fabs(number) >= 1.0)
            return NumberRead::kNotFinite;
        number = 0;
    }
    value = static_cast<float>(negative ? -number : number);
    return std::isfinite(value) ? NumberRead::kNumber : NumberRead::kNotFinite;
}

int expectedNumbers(char letter) {
    switch (letter) {
    case 'M': case 'm': case 'L': case 'l':
        return 2;
    case 'H': case 'h': case 'V': case 'v':
        return 1;
    case 'C': case 'c':
        return 6;
    case 'S': case 's':
        return 4;
    case 'A': case 'a':
        return 7;
    case 'Z': case 'z':
        return 0;
    default:
        return -1;
    }
}

// The shortest text that reads back to the same float, so that a path survives being saved.
void appendShortestNumber(std::string& text, float value) {
    char buffer[32];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec == std::errc())
        text.append(buffer, written.ptr);
}

} // namespace

void CXBezierPath::getText(std::string& text, bool withFillRule) const {
    text.clear();
    text.reserve(20 * m_codes.size() + 3);
    if (withFillRule && m_fillRule == kNonZeroWinding)
        text += "F1 ";
    size_t f = 0;
    for (uint8_t code : m_codes) {
        const float* p = m_floats.data() + f;
        int count = 0;
        char letter = 0;
        switch (code) {
        case CXBezierMoveTo:
            letter = 'M', count = 2;
            break;
        case CXBezierLineTo:
            letter = 'L', count = 2;
            break;
        case CXBezierCurveTo:
            letter = 'C', count = 6;
            break;
        case CXBezierArcTo:
            letter = 'A', count = 7;
            break;
        case CXBezierClosePath:
            letter = 'Z';
            break;
        default:
            break;
        }
        if (letter) {
            text += letter;
            text += ' ';
            for (int i = 0; i < count; ++i) {
                appendShortestNumber(text, p[i]);
                text += ' ';
            }
        }
        f += floatsPerElement(code);
    }
}

std::string CXBezierPath::getText(bool withFillRule) const {
    std::string text;
    getText(text, withFillRule);
    return text;
}

bool CXBezierPath::setText(const std::string& text, bool withFillRule) {
    removeAllPoints();
    size_t pos = 0;
    if (withFillRule) {
        m_fillRule = kEvenOdd;
        const size_t p = skipBlanks(text, 0);
        if (p + 1 < text.size() && text[p] == 'F' && (text[p + 1] == '0' || text[p + 1] == '1')) {
            m_fillRule = text[p + 1] == '1' ? kNonZeroWinding : kEvenOdd;
            pos = p + 2;
        }
    } else {
        m_fillRule = kNonZeroWinding;
    }

    for (;;) {
        pos = skipBlanks(text, pos);
        if (pos >= text.size())
            return true;
        const char letter = text[pos++];
        float n[7];
        int count = 0;
        while (count < 7) {
            const NumberRead read = readNumber(text, pos, n[count]);
            if (read == NumberRead::kNone)
                break;
            if (read == NumberRead::kNotFinite) {
                CXLogMessage(CXLogTypeMessage,
                             "CXBezierPath::setText does not accept a number that is not finite after '%c' in "
                             "stream \"%s\"",
                             letter, text.c_str());
                return false;
            }
            ++count;
        }
        const int expected = expectedNumbers(letter);
        if (expected < 0) {
            CXLogMessage(CXLogTypeMessage, "CXBezierPath::setText can not recognize command '%c' in stream \"%s\"",
                         letter, text.c_str());
            return false;
        }
        if (count != expected) {
            CXLogMessage(CXLogTypeMessage,
                         "CXBezierPath::setText expect %d arguments for '%c' command but got %d in stream \"%s\"",
                         expected, letter, count, text.c_str());
            return false;
        }
        const CXPoint current = m_currentPoint;
        switch (letter) {
        case 'M': moveToPoint({n[0], n[1]}); break;
        case 'm': relativeMoveToPoint({n[0], n[1]}); break;
        case 'L': lineToPoint({n[0], n[1]}); break;
        case 'l': relativeLineToPoint({n[0], n[1]}); break;
        case 'H': lineToPoint({n[0], current.y}); break;
        case 'h': lineToPoint({current.x + n[0], current.y}); break;
        case 'V': lineToPoint({current.x, n[0]}); break;
        case 'v': lineToPoint({current.x, current.y + n[0]}); break;
        case 'C': curveToPoints({n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}); break;
        case 'c': relativeCurveToPoints({n[0], n[1]}, {n[2], n[3]}, {n[4], n[5]}); break;
        case 'S':
        case 's': {
            const CXPoint reflected = current * 2.0f - m_lastControlPoint;
            const CXPoint offset = letter == 's' ? current : CXPoint::ZERO;
            curveToPoints(reflected, offset + CXPoint(n[0], n[1]), offset + CXPoint(n[2], n[3]));
            break;
        }
        case 'A':
        case 'a': {
            const CXPoint offset = letter == 'a' ? current : CXPoint::ZERO;
            arcToPoint(n[0], n[1], n[2], n[3] != 0, n[4] != 0, offset + CXPoint(n[5], n[6]));
            break;
        }
        default: closePath(); break;
        }
        // Finite numbers can still add up to points, or repair to radii, beyond the floats; such
        // a path could be neither drawn nor stored, so it is refused like any damaged text.
        if (!isEmpty() && !isElementFinite(getElementCount() - 1)) {
            removeLastElement();
            CXLogMessage(CXLogTypeMessage,
                         "CXBezierPath::setText computes a point or radius that is not finite for '%c' in stream "
                         "\"%s\"",
                         letter, text.c_str());
            return false;
        }
    }
}

} // namespace zelkcore
