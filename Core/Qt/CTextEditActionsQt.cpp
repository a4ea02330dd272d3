/*
 * Turns each formatting request into a character or block format holding just the properties to
 * change, and merges it through the caller's cursor. A merge cannot take a property away, so
 * removing the colour and returning to natural alignment instead copy each existing format, clear
 * the property and set the copy back. Those walks use a second cursor inside one edit block, which
 * leaves the caller's selection in place and gives a single undo step. Nothing is kept between
 * calls.
 */
#include "Core/Qt/CTextEditActionsQt.h"

#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Text/CXFontDescriptor.h"
#include "Core/Foundation/Text/CXTextAttributes.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextBlock>

#include <cmath>

namespace zelkcore {

namespace {

// Merging sets only the properties the change carries: each run keeps its others. Without a
// selection it changes the cursor's format, which is what is typed next.
void merge(QTextCursor& cursor, const QTextCharFormat& change) { cursor.mergeCharFormat(change); }

} // namespace

void CTextEditActionsQt::setFontFamily(QTextCursor& cursor, const std::string& family) {
    if (family.empty())
        return;
    QTextCharFormat change;
    change.setFontFamilies(QStringList{QString::fromStdString(family)});
    merge(cursor, change);
}

// Unlike setFontFamily, an empty family does not end the call: the runs keep their families, while
// weight and slant are still applied.
void CTextEditActionsQt::setFontFace(QTextCursor& cursor, const CXFontDescriptor& face) {
    QTextCharFormat change;
    if (!face.m_familyName.empty())
        change.setFontFamilies(QStringList{QString::fromStdString(face.m_familyName)});
    // Weights collapse to two: 599 becomes Normal, 600 and 900 both become Bold.
    change.setFontWeight(face.m_weight >= 600 ? QFont::Bold : QFont::Normal);
    change.setFontItalic(face.m_slant != 0);
    merge(cursor, change);
}

void CTextEditActionsQt::setFontSize(QTextCursor& cursor, double size) {
    // The comparison alone would let NaN through, since NaN <= 0 is false, and infinity as well.
    if (!std::isfinite(size) || size <= 0)
        return;
    QTextCharFormat change;
    change.setFontPointSize(size);
    merge(cursor, change);
}

void CTextEditActionsQt::setBold(QTextCursor& cursor, bool bold) {
    QTextCharFormat change;
    // Turning bold off writes an explicit Normal weight, so a run of any other weight becomes
    // Normal too.
    change.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    merge(cursor, change);
}

void CTextEditActionsQt::setItalic(QTextCursor& cursor, bool italic) {
    QTextCharFormat change;
    change.setFontItalic(italic);
    merge(cursor, change);
}

void CTextEditActionsQt::setUnderline(QTextCursor& cursor, bool underline) {
    QTextCharFormat change;
    change.setFontUnderline(underline);
    merge(cursor, change);
}

void CTextEditActionsQt::setStrikethrough(QTextCursor& cursor, bool strikethrough) {
    QTextCharFormat change;
    change.setFontStrikeOut(strikethrough);
    merge(cursor, change);
}

void CTextEditActionsQt::setTextColor(QTextCursor& cursor, const CXColor* colour) {
    if (colour) {
        QTextCharFormat change;
        change.setForeground(
            QColor::fromRgbF(colour->getRed(), colour->getGreen(), colour->getBlue(), colour->getAlpha()));
        merge(cursor, change);
        return;
    }
    // Removing a property is no merge: each run loses it by itself, in one undo step.
    QTextCharFormat typing = cursor.charFormat();
    typing.clearForeground();
    // setCharFormat replaces the whole format, so it gets the edited copy of the current one; a
    // new format would drop the font as well.
    if (!cursor.hasSelection()) {
        cursor.setCharFormat(typing);
        return;
    }
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    cursor.beginEditBlock();
    QTextCursor run(cursor.document());
    for (int at = start; at < end;) {
        run.setPosition(at);
        // With the character selected, the position is just behind it, and charFormat() describes
        // the character before the position. A character stored as two code units is crossed in
        // one move.
        run.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        QTextCharFormat format = run.charFormat();
        format.clearForeground();
        run.setCharFormat(format);
        // Continuing from where the move ended visits each character once: a selection from 3 to 5
        // of plain letters rewrites 3 to 4, then 4 to 5.
        at = run.position();
    }
    cursor.endEditBlock();
}

void CTextEditActionsQt::setTextAlignment(QTextCursor& cursor, int alignment) {
    if (alignment == CXTextAttributes::ETA_Natural) {
        // No alignment of its own: each paragraph loses the one it had.
        QTextCursor block(cursor.document());
        cursor.beginEditBlock();
        // The end is inclusive. With paragraphs starting at 0, 6 and 12, a selection from 2 to 6
        // clears the first two; without a selection both ends are the cursor, so its own paragraph
        // is cleared.
        for (QTextBlock b = cursor.document()->findBlock(cursor.selectionStart());
             b.isValid() && b.position() <= cursor.selectionEnd(); b = b.next()) {
            block.setPosition(b.position());
            QTextBlockFormat format = b.blockFormat();
            format.clearProperty(QTextFormat::BlockAlignment);
            block.setBlockFormat(format);
        }
        cursor.endEditBlock();
        return;
    }
    Qt::Alignment flag;
    switch (alignment) {
    case CXTextAttributes::ETA_Left:
        flag = Qt::AlignLeft;
        break;
    case CXTextAttributes::ETA_Centered:
        flag = Qt::AlignHCenter;
        break;
    case CXTextAttributes::ETA_Right:
        flag = Qt::AlignRight;
        break;
    case CXTextAttributes::ETA_Justified:
        flag = Qt::AlignJustify;
        break;
    default:
        // An unknown value leaves before the merge, so no empty alignment is written.
        return;
    }
    QTextBlockFormat change;
    change.setAlignment(flag);
    // Every paragraph the selection touches, the cursor's own when nothing is selected.
    cursor.mergeBlockFormat(change);
}

} // namespace zelkcore
