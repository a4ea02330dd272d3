/*
 * Paints a download row straight from the model's roles and turns mouse events over it into button
 * clicks. The state word under StatesRole decides what shows: visibleButtons lists the buttons,
 * buttonRect places them, and paint, editorEvent and helpEvent share that geometry, so a button
 * reacts exactly where it is drawn. editorEvent keeps a press in m_pressedRow and m_pressedButton,
 * which paint reads to draw the button sunken, and calls onButton when the release matches. Icons
 * are made at first use and kept in m_icons.
 */
#include "UI/Qt/App/IDownloadsCellView.h"

#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionProgressBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace quillo {

namespace {

constexpr int kMargin = 10;
constexpr int kButtonSide = 26;
constexpr int kButtonGap = 4;
constexpr int kIconSide = 16;
// Progress in tenths of a percent, so that the bar moves smoothly on large files.
constexpr int kBarMaximum = 1000;

using Button = IDownloadsCellView::Button;

// The visible buttons of a state word from left to right.
int visibleButtons(int states, Button* buttons) {
    // `buttons` must have room for four entries, one for each bit tested here. The order of the
    // tests is the order on screen and differs from the order of the Button values. A word of
    // PauseButton | CancelButton (2 + 4) gives {Pause, Cancel} and 2; entries past the count stay
    // unset.
    int count = 0;
    if (states & IDownloadsCellView::ResumeButton)
        buttons[count++] = Button::Resume;
    if (states & IDownloadsCellView::PauseButton)
        buttons[count++] = Button::Pause;
    if (states & IDownloadsCellView::CancelButton)
        buttons[count++] = Button::Cancel;
    if (states & IDownloadsCellView::RestartButton)
        buttons[count++] = Button::Restart;
    return count;
}

// The slot of m_icons after the last Button value (Restart is 4). It must stay below the array's
// size of 6 and must not meet a Button value, or a button and the mark would share one cached
// icon.
constexpr int kFinishedPicture = 5;

// Takes a slot number of m_icons, not only a Button: kFinishedPicture matches no case and gets its
// check mark from the default branch.
QStyle::StandardPixmap standardPictureOf(int picture) {
    switch (Button(picture)) {
    case Button::Pause:
        return QStyle::SP_MediaPause;
    case Button::Resume:
        return QStyle::SP_MediaPlay;
    case Button::Cancel:
        return QStyle::SP_DialogCancelButton;
    case Button::Restart:
        return QStyle::SP_BrowserReload;
    default:
        return QStyle::SP_DialogApplyButton;
    }
}

// Returns the key that helpEvent passes to CXLocalizedString. None would come out as "Restart", so
// the caller has to sort it out first.
const char* toolTipOf(Button button) {
    switch (button) {
    case Button::Pause:
        return "Pause";
    case Button::Resume:
        return "Resume";
    case Button::Cancel:
        return "Cancel";
    default:
        return "Restart";
    }
}

// An option may come without a widget, as when a row is painted outside a view; the application's
// style serves then.
QStyle* styleOf(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

// Lays the visible buttons out as one group against the right margin. For a row at x 0 that is 460
// wide and 54 high with Pause and Cancel, the group starts at 460 - 10 - 52 - 4 = 394: Pause lies
// at x 394, Cancel 30 further at 424, ending at the margin at 450, both at 14 below the row's top.
QRect IDownloadsCellView::buttonRect(const QRect& row, int states, Button button) {
    Button buttons[4];
    const int count = visibleButtons(states, buttons);
    const int top = row.top() + (row.height() - kButtonSide) / 2;
    // QRect::right() is left + width - 1, so the 1 is added back to get the true edge.
    int left = row.right() + 1 - kMargin - count * kButtonSide - (count - 1) * kButtonGap;
    for (int i = 0; i < count; ++i, left += kButtonSide + kButtonGap)
        if (buttons[i] == button)
            return QRect(left, top, kButtonSide, kButtonSide);
    return QRect();
}

// Tries the buttons one by one; a hidden one has an empty rectangle, which contains no point. A
// point in the gap between two buttons gives None: with Pause at 394 to 419 and Cancel from 424, x
// 421 hits neither.
IDownloadsCellView::Button IDownloadsCellView::buttonAt(const QRect& row, int states, const QPoint& point) {
    for (Button button : {Button::Resume, Button::Pause, Button::Cancel, Button::Restart})
        if (buttonRect(row, states, button).contains(point))
            return button;
    return Button::None;
}

// The same place as the rightmost button's, so a state word should not ask for both; the model
// gives a finished task the mark and no buttons.
QRect IDownloadsCellView::finishedIconRect(const QRect& row) {
    return QRect(row.right() + 1 - kMargin - kButtonSide, row.top() + (row.height() - kButtonSide) / 2, kButtonSide,
                 kButtonSide);
}

// `picture` is an index into m_icons: a Button value or kFinishedPicture. The returned reference
// points into the delegate's own array. If the style has no such icon the slot stays null and the
// next call asks again.
const QIcon& IDownloadsCellView::iconOf(int picture, const QStyleOptionViewItem& option) const {
    QIcon& icon = m_icons[picture];
    if (icon.isNull()) {
        // The pixmap is rendered for the screen's pixel ratio, so that it stays sharp on
        // high-density displays.
        const qreal ratio = option.widget ? option.widget->devicePixelRatioF() : qApp->devicePixelRatio();
        // 26 - 6 = 20 for the mark, the size that paint leaves it after taking 3 pixels off each
        // side.
        const int side = picture == kFinishedPicture ? kButtonSide - 6 : kIconSide;
        icon = QIcon(styleOf(option)
                         ->standardIcon(standardPictureOf(picture), nullptr, option.widget)
                         .pixmap(QSize(side, side), ratio));
    }
    return icon;
}

// The width is at least 320, also when the view passes an empty rectangle. The height must stay
// the same for all rows, because the downloads list is set to uniform item sizes.
QSize IDownloadsCellView::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(std::max(option.rect.width(), 320), kRowHeight);
}

// No button widget exists: the style draws the face from this option alone, so rectangle, palette,
// state and icon must all be set here.
void IDownloadsCellView::paintButton(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect,
                                     Button button, bool sunken) const {
    QStyle* style = styleOf(option);
    QStyleOptionButton face;
    face.rect = rect;
    face.palette = option.palette;
    face.state = QStyle::State_Enabled | (sunken ? QStyle::State_Sunken : QStyle::State_Raised);
    face.icon = iconOf(int(button), option);
    face.iconSize = QSize(kIconSide, kIconSide);
    style->drawControl(QStyle::CE_PushButton, &face, painter, option.widget);
}

void IDownloadsCellView::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyle* style = styleOf(option);
    const QRect row = option.rect;
    const int states = index.data(StatesRole).toInt();
    // The view uses one painter for many rows; the fonts and pens set below must not leak into the
    // next one.
    painter->save();

    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // With these flags removed, the style draws no selection, focus or hover look behind the row.
    background.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
    background.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, option.widget);
    painter->setPen(option.palette.color(QPalette::Midlight));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());

    // The right limit of the texts and the bar, moved left by whatever is drawn at the right. In
    // the 460 wide row with Pause and Cancel it goes from 449 to 394 - 10 = 384, which leaves a
    // width of 374 from x 10.
    int textRight = row.right() - kMargin;
    Button buttons[4];
    const int count = visibleButtons(states, buttons);
    for (int i = 0; i < count; ++i) {
        const QRect rect = buttonRect(row, states, buttons[i]);
        // Both parts must match: the same button shows in many rows, and one row has several
        // buttons.
        paintButton(painter, option, rect, buttons[i], m_pressedRow == index && m_pressedButton == buttons[i]);
        textRight = std::min(textRight, rect.left() - kMargin);
    }
    if (states & FinishedIcon) {
        const QRect mark = finishedIconRect(row);
        iconOf(kFinishedPicture, option).paint(painter, mark.adjusted(3, 3, -3, -3));
        textRight = std::min(textRight, mark.left() - kMargin);
    }

    const int left = row.left() + kMargin;
    // In a very narrow row the buttons can reach past the left margin; the width is then held at 0
    // instead of going negative.
    const int width = std::max(0, textRight - left);
    QFont titleFont = option.font;
    titleFont.setBold(true);
    QFont stateFont = option.font;
    // A font set in pixels reports a point size of -1, which must not be scaled and set again;
    // such a font keeps its size.
    if (stateFont.pointSizeF() > 0)
        stateFont.setPointSizeF(stateFont.pointSizeF() * 0.9);
    const bool progressLayout = states & ProgressLayout;
    // Two layouts within the 54 pixels of a row: with a bar, the title takes 4 to 22, the bar 24
    // to 34 and the state text 35 to 51; without one, the two texts move together to 9 to 27 and
    // 28 to 44.
    const QRect titleRect(left, row.top() + (progressLayout ? 4 : 9), width, 18);
    const QRect barRect(left, row.top() + 24, width, 10);
    const QRect stateRect(left, row.top() + (progressLayout ? 35 : 28), width, 16);

    painter->setFont(titleFont);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString title = index.data(TitleRole).toString();
    // Elided in the middle, so that both the start of a file name and its extension stay readable.
    painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(titleFont).elidedText(title, Qt::ElideMiddle, width));
    painter->setFont(stateFont);
    painter->setPen(option.palette.color(QPalette::PlaceholderText));
    painter->drawText(stateRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(stateFont).elidedText(index.data(StateTextRole).toString(), Qt::ElideRight, width));

    if (progressLayout) {
        QStyleOptionProgressBar bar;
        bar.rect = barRect;
        bar.palette = option.palette;
        bar.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        bar.minimum = 0;
        // A bar whose minimum and maximum are both 0 shows work of unknown length.
        bar.maximum = (states & IndeterminateProgress) ? 0 : kBarMaximum;
        double percent = index.data(ProgressRole).toDouble();
        // clamp does not turn NaN into a number, and rounding NaN to an integer has no defined
        // result, so it is replaced first.
        if (!std::isfinite(percent))
            percent = 0;
        // Percent to tenths: 42.5 becomes 425 of 1000, and 130 is clamped to 100 and fills the
        // bar.
        bar.progress = int(std::lround(std::clamp(percent, 0.0, 100.0) * kBarMaximum / 100.0));
        if (states & IndeterminateProgress)
            bar.progress = 0;
        bar.textVisible = false;
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, option.widget);
    }
    painter->restore();
}

// Returning false leaves other events, such as mouse moves and keys, to the view. A double click
// is handled as a press, since Qt sends it in place of the second press of two fast clicks.
bool IDownloadsCellView::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const auto repaint = [&option](const QRect& rect) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget))
            view->viewport()->update(rect);
    };
    const int states = index.data(StatesRole).toInt();
    const Button under = buttonAt(option.rect, states, mouse->position().toPoint());
    if (type == QEvent::MouseButtonRelease) {
        // A click is a press and a release on the same button of the same row.
        const bool clicked = mouse->button() == Qt::LeftButton && under != Button::None &&
                             m_pressedButton == under && m_pressedRow == index;
        // The press is forgotten before onButton runs, as the callback may reload the model. A
        // reset between press and release also makes the persistent index invalid, so the release
        // then matches no row and is no click.
        m_pressedRow = QPersistentModelIndex();
        m_pressedButton = Button::None;
        repaint(option.rect);
        if (clicked && onButton)
            onButton(index, under);
        return true;
    }
    // Every press ends here, so a row never becomes selected or current.
    if (mouse->button() == Qt::LeftButton) {
        // A press beside the buttons clears the row too, so that a later release cannot complete
        // an older press.
        m_pressedRow = under == Button::None ? QPersistentModelIndex() : QPersistentModelIndex(index);
        m_pressedButton = under;
        repaint(option.rect);
    }
    return true;
}

// Requests other than tool tips, such as "What's This?", go to the base class.
bool IDownloadsCellView::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Button under = buttonAt(option.rect, index.data(StatesRole).toInt(), event->pos());
    if (under == Button::None) {
        // Hides the tip of a button the pointer has just left; returning true keeps the base class
        // from showing a tip of its own.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), QString::fromStdString(CXLocalizedString(toolTipOf(under))), view);
    return true;
}

} // namespace quillo
