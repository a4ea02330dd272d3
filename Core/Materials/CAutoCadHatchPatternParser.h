#pragma once

#include "Core/Materials/AutoCadHatchPattern.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

// Reads ".pat" hatch pattern files. Numbers are read in the file format's own notation, whatever
// the process locale says.
class CAutoCadHatchPatternParser {
public:
    enum ELineKind {
        // Nothing at all as read: ignored.
        ELK_None,
        // Only white space: ends the current pattern.
        ELK_Empty,
        ELK_Comment,
        ELK_Header,
        ELK_LineDescriptor,
    };

    // Files larger than this are refused before reading: no pattern file comes near it, and a
    // bigger one is not a pattern file.
    static constexpr size_t kMaxFileSize = 16u << 20;
    // The most line families one pattern and the most dash lengths one family may have; the
    // shipped patterns stay far below both.
    static constexpr size_t kMaxLinesPerPattern = 1024;
    static constexpr size_t kMaxDashesPerLine = 64;

    // True when the whole file was read; its complete patterns are appended to `patterns`. A file
    // that fails may have appended some patterns: callers that want all or nothing parse into a
    // list of their own.
    static bool parseAutoCadPatFile(const std::string& path, std::vector<std::shared_ptr<AutoCadHatchPattern>>& patterns);

    // Trims the line and says what it is; a header or a descriptor keeps the part before the first
    // ";", trimmed.
    static void prepareLine(std::string& line, ELineKind& kind);
    // True when the name is acceptable and the scale, when given, is a positive finite number.
    static bool parseHeader(const std::string& line, std::string& name, std::string& description, bool& isModel,
                            float& scale);
    // True when at least five finite numbers are present and the lines lie apart: a family with no
    // distance between its lines, or a number that is not finite, would fill a shape endlessly.
    static bool parseLineDescriptor(const std::string& line, AutoCadHatchPattern::Line& result);
};

} // namespace zelkcore
