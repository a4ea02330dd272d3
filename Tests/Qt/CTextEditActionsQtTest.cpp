// The edit actions of a text edited in place: what is typed next, the selected runs one property
// at a time, whole paragraphs for alignment, and every change one step of the text's own undo.
#include "Core/Qt/CTextEditActionsQt.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXFontDescriptor.h"
#include "Core/Foundation/Text/CXTextAttributes.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using zelkcore::CTextEditActionsQt;
using zelkcore::CXTextAttributes;

QTextCharFormat formatOf(const QString& family, bool bold, double size = 12) {
    QTextCharFormat format;
    format.setFontFamilies(QStringList{family});
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontPointSize(size);
    return format;
}

// "Serif" in bold then "Sans" plain, in one paragraph, and a second paragraph "Tail".
struct TwoRuns {
    // In document positions "Hello " takes 0 to 5, "world" 6 to 10, the paragraph break 11 and
    // "Tail" 12 to 15. The positions in the tests below rest on this.
    TwoRuns() {
        QTextCursor cursor(&document);
        cursor.insertText("Hello ", formatOf("Serif", true, 12));
        cursor.insertText("world", formatOf("Sans", false, 20));
        cursor.insertBlock();
        cursor.insertText("Tail", formatOf("Sans", false, 20));
        // Forgets the insertions above, so that isUndoAvailable() and undo() in the tests speak
        // only of the actions tried there.
        document.clearUndoRedoStacks();
    }
    QTextCharFormat at(int position) const {
        // A cursor needs a document it may change, but this one only reads.
        QTextCursor cursor(const_cast<QTextDocument*>(&document));
        // Qt reports the format of the character before the cursor, so reading the character at a
        // position means standing one past it.
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    // Equal positions give a cursor without a selection, which the first test uses.
    QTextCursor selecting(int from, int to) {
        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        return cursor;
    }
    QTextDocument document;
};

TEST(CTextEditActionsQt, withoutASelectionOnlyWhatIsTypedNextChangesExceptTheAlignmentOfItsParagraph) {
    TwoRuns text;
    // Stands inside "Hello ", in the bold run of 12 points, with nothing selected.
    QTextCursor cursor = text.selecting(3, 3);
    CTextEditActionsQt::setBold(cursor, false);
    CTextEditActionsQt::setFontSize(cursor, 30);
    CTextEditActionsQt::setUnderline(cursor, true);
    // The three calls changed only the format the cursor carries for the next insertion, so the
    // document has nothing to undo.
    EXPECT_FALSE(text.document.isUndoAvailable()) << "no character changed";
    EXPECT_TRUE(text.at(0).fontWeight() == QFont::Bold);
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 30);
    EXPECT_TRUE(cursor.charFormat().fontUnderline());
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Normal);
    cursor.insertText("X");
    // The X went in at position 3, so at(3) now reads the typed character and no longer the old
    // one.
    EXPECT_EQ(text.at(3).fontPointSize(), 30) << "the typed character takes them";

    CTextEditActionsQt::setTextAlignment(cursor, CXTextAttributes::ETA_Centered);
    EXPECT_EQ(text.document.firstBlock().blockFormat().alignment(), Qt::AlignHCenter);
    // The cursor stands in the first paragraph, so the second one does not even get the property.
    EXPECT_FALSE(text.document.lastBlock().blockFormat().hasProperty(QTextFormat::BlockAlignment));
    CTextEditActionsQt::setTextAlignment(cursor, 99);
    EXPECT_EQ(text.document.firstBlock().blockFormat().alignment(), Qt::AlignHCenter) << "no alignment of that number";
    CTextEditActionsQt::setTextAlignment(cursor, CXTextAttributes::ETA_Natural);
    // Natural alignment is the absence of the property, not a value of its own, so setting it
    // removes what was there.
    EXPECT_FALSE(text.document.firstBlock().blockFormat().hasProperty(QTextFormat::BlockAlignment));
}

TEST(CTextEditActionsQt, aChangeOfOnePropertyLeavesTheOthersOfEachRunAlone) {
    TwoRuns text;
    // Covers characters 2 to 8: the end of the Serif run and "wor" of the Sans run. Positions 2
    // and 7 sample one run each, while 0 and 10 lie outside the selection.
    QTextCursor cursor = text.selecting(2, 9);
    CTextEditActionsQt::setBold(cursor, true);
    for (int at : {2, 7})
        EXPECT_EQ(text.at(at).fontWeight(), QFont::Bold) << at;
    EXPECT_EQ(text.at(2).fontFamilies().toStringList(), QStringList{"Serif"});
    EXPECT_EQ(text.at(7).fontFamilies().toStringList(), QStringList{"Sans"});
    EXPECT_EQ(text.at(7).fontPointSize(), 20);
    EXPECT_EQ(text.at(10).fontWeight(), QFont::Normal) << "past the selection";

    CTextEditActionsQt::setFontSize(cursor, 14);
    // The runs began at 12 and 20 points and both take the new size, yet each keeps its own
    // family.
    EXPECT_EQ(text.at(2).fontPointSize(), 14);
    EXPECT_EQ(text.at(7).fontPointSize(), 14);
    EXPECT_EQ(text.at(2).fontFamilies().toStringList(), QStringList{"Serif"});
    EXPECT_EQ(text.at(7).fontFamilies().toStringList(), QStringList{"Sans"});
    EXPECT_EQ(text.at(0).fontPointSize(), 12) << "before the selection";

    zelkcore::CXFontDescriptor face;
    face.m_familyName = "Mono";
    // The weight of 400 has to arrive as Qt's normal weight, which undoes the bold set above, and
    // the slant of 2 as italic.
    face.m_weight = 400;
    face.m_slant = 2;
    CTextEditActionsQt::setFontFace(cursor, face);
    EXPECT_EQ(text.at(7).fontFamilies().toStringList(), QStringList{"Mono"});
    EXPECT_TRUE(text.at(7).fontItalic());
    EXPECT_EQ(text.at(7).fontWeight(), QFont::Normal);
    EXPECT_EQ(text.at(7).fontPointSize(), 14) << "the face keeps the size";
    // A size that is not a number is ignored, so the 14 points stay.
    CTextEditActionsQt::setFontSize(cursor, std::nan(""));
    EXPECT_EQ(text.at(7).fontPointSize(), 14);

    // Alignment takes every paragraph the selection touches, whole.
    QTextCursor across = text.selecting(8, 13);
    CTextEditActionsQt::setTextAlignment(across, CXTextAttributes::ETA_Right);
    EXPECT_EQ(text.document.firstBlock().blockFormat().alignment(), Qt::AlignRight);
    EXPECT_EQ(text.document.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

TEST(CTextEditActionsQt, aNullColourRemovesTheForegroundAndEachActionIsOneUndoStep) {
    TwoRuns text;
    // Selects the whole first paragraph up to its break, so both runs are changed.
    QTextCursor cursor = text.selecting(0, 11);
    const zelkcore::CXColor red(1, 0, 0, 1);
    CTextEditActionsQt::setTextColor(cursor, &red);
    EXPECT_EQ(text.at(3).foreground().color(), QColor(Qt::red));
    CTextEditActionsQt::setStrikethrough(cursor, true);
    CTextEditActionsQt::setTextColor(cursor, nullptr);
    // The first character of each run and the last one selected: the colour is gone in both runs
    // and the strikethrough has stayed.
    for (int at : {0, 6, 10}) {
        EXPECT_FALSE(text.at(at).hasProperty(QTextFormat::ForegroundBrush)) << at;
        EXPECT_TRUE(text.at(at).fontStrikeOut()) << at;
    }
    EXPECT_EQ(text.at(6).fontFamilies().toStringList(), QStringList{"Sans"});
    // The three undos go backwards through the removed colour, the strikethrough and the red,
    // after which the stack has to be empty.
    text.document.undo();
    EXPECT_EQ(text.at(6).foreground().color(), QColor(Qt::red)) << "the colour came off in one step";
    EXPECT_TRUE(text.at(6).fontStrikeOut());
    text.document.undo();
    EXPECT_FALSE(text.at(6).fontStrikeOut());
    text.document.undo();
    EXPECT_FALSE(text.at(6).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(text.document.isUndoAvailable());
}

} // namespace
