#pragma once

#include <string>

class QTextCursor;

namespace zelkcore {

class CXColor;
struct CXFontDescriptor;

// The edit actions a text editor offers while a text is edited in place: each changes what will
// be typed next and, when characters are selected, those characters, run by run, so that a
// change of one font property leaves the others of each run alone. Alignment changes whole
// paragraphs, so an empty selection still changes its own. Every change goes through the
// document's own undo history.
class CTextEditActionsQt {
public:
    CTextEditActionsQt() = delete;

    static void setFontFamily(QTextCursor& cursor, const std::string& family);
    // The face of the descriptor (its family, weight and slant); the sizes stay.
    static void setFontFace(QTextCursor& cursor, const CXFontDescriptor& face);
    // Points; a size that is no number or not above 0 changes nothing.
    static void setFontSize(QTextCursor& cursor, double size);
    static void setBold(QTextCursor& cursor, bool bold);
    static void setItalic(QTextCursor& cursor, bool italic);
    static void setUnderline(QTextCursor& cursor, bool underline);
    static void setStrikethrough(QTextCursor& cursor, bool strikethrough);
    // Null removes the foreground colour.
    static void setTextColor(QTextCursor& cursor, const CXColor* colour);
    // A `CXTextAttributes::ETextAlignment`; other values change nothing.
    static void setTextAlignment(QTextCursor& cursor, int alignment);
};

} // namespace zelkcore
