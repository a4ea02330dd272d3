/*
 * Draws a popover entry and runs its tool's action when a release lands on it. setup must come
 * first: it supplies the toolbar button and the row, without which no action is sent. A release on
 * the entry is not acted on at once but handed to the toolbar button as a global point. When that
 * button posts its mouse-up notification, each bound entry tests the button's last release point
 * against its own bounds, and the one that holds it sends the action. Drags that start on the
 * toolbar button can thus end on an entry by the same path.
 */
#include "UI/Qt/Toolbar/IPopoverViewButton.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace quillo {

using namespace zelkcore;

IPopoverViewButton::IPopoverViewButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

// The observer's callback captures this entry, so it must be gone before the entry is.
IPopoverViewButton::~IPopoverViewButton() { CXEventCenter::removeObserver(this); }

// The row is kept by pointer, not copied, so it must outlive the binding.
void IPopoverViewButton::setup(IViewDependedToolbarButtonWithPopover* mainButton,
                               const IToolbarDoubleActionButtonInfo& row) {
    // Drops the observer of an earlier setup; with two of them left, one release would send the
    // action twice.
    CXEventCenter::removeObserver(this);
    m_mainButton = mainButton;
    m_row = &row;
    setObjectName(QString::fromLatin1(row.uid));
    // A null or empty popover image falls back to the toolbar button's image.
    m_image = UIUtils::namedPixmap(row.popoverImage && *row.popoverImage ? row.popoverImage : row.buttonImage);
    const std::optional<std::string> label = localizedStringForUid(row.uid, "Label");
    setText(label ? QString::fromStdString(*label) : QString::fromStdString(CXLocalizedString(row.title)));
    const std::optional<std::string> tip = localizedStringForUid(row.uid, "ToolTip");
    setToolTip(tip ? QString::fromStdString(*tip) : text());
    CXEventCenter::addObserver(
        this, [this] { childButtonWillBeClicked(); }, "ToolbarPopupMouseUpNotification", mainButton);
}

void IPopoverViewButton::setMouseInside(bool inside) {
    if (m_mouseInside == inside)
        return;
    m_mouseInside = inside;
    update();
}

void IPopoverViewButton::drawButtonState(int state) {
    if (state != IToolbarButtonBase::kOff && state != IToolbarButtonBase::kOn && state != IToolbarButtonBase::kMixed)
        return;
    m_state = state;
    update();
}

bool IPopoverViewButton::drawBadgeImage() const { return m_row && *m_row->action; }

void IPopoverViewButton::sendAppropriateAction() {
    if (!m_row || !m_mainButton)
        return;
    // Its object is no main window and no popover background, so it closes nothing; the popover
    // closes when the window reports the tool change.
    CXEventCenter::postNotification("ToolbarPopupClickedNotification", this, {{"PopoverEntry", "1"}});
    // With both actions present the state decides: mixed sends doubleAction, off and on send
    // action. With one present, that one is sent whatever the state, and the tool is activated
    // with doubleAction false even when the row has only its second action.
    const bool hasPrimary = *m_row->action, hasSecondary = *m_row->doubleAction;
    bool doubleAction = false;
    bool primary = true;
    if (hasPrimary && hasSecondary) {
        doubleAction = m_state == IToolbarButtonBase::kMixed;
        primary = !doubleAction;
    } else {
        primary = hasPrimary;
    }
    // The row and the button are copied to locals so that the last call reads no member, even if
    // activating the tool rebinds this entry.
    const IToolbarDoubleActionButtonInfo row = *m_row;
    IViewDependedToolbarButtonWithPopover* button = m_mainButton;
    button->activateToolByTag(m_tag, doubleAction, true);
    button->sendToolAction(primary ? row.action : row.doubleAction, primary ? row.actionTool : row.doubleActionTool);
}

// Runs for each bound entry, hit or not, so the ring is cleared on all of them. The ring goes
// before the action runs.
void IPopoverViewButton::childButtonWillBeClicked() {
    const bool inside = m_mainButton && rect().contains(mapFromGlobal(m_mainButton->lastReleasePoint()));
    m_mouseInside = false;
    update();
    if (inside)
        callQtHandler("popover entry", [this] { sendAppropriateAction(); });
}

void IPopoverViewButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect frame = rect();
    if (m_state != IToolbarButtonBase::kOff) {
        QPainterPath bezel;
        bezel.addRoundedRect(QRectF(frame).adjusted(1, 1, -1, -1), 5, 5);
        painter.fillPath(bezel, palette().color(QPalette::Mid));
    }
    // The saved painter state keeps the ring's pen and antialiasing out of the image and text
    // drawn after it.
    if (m_mouseInside) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawRoundedRect(QRectF(frame).adjusted(2, 2, -2, -1), 5, 5);
        painter.restore();
    }
    const QPixmap badge = m_state == IToolbarButtonBase::kMixed && drawBadgeImage()
                              ? UIUtils::namedPixmap("toolbarBadgeBlueBig")
                              : QPixmap();
    // The image takes y 4 to 40 and the title 40 to 65, which fits the 66 points of an entry
    // placed by the popover.
    IToolbarButtonBase::drawImage(painter, QRect(frame.x(), frame.y() + 4, frame.width(), 36), m_image,
                                  badge, isEnabled());
    if (text().isEmpty())
        return;
    QFont font = painter.font();
    font.setPointSizeF(9);
    painter.setFont(font);
    painter.setPen(palette().color(m_state != IToolbarButtonBase::kOff ? QPalette::Base : QPalette::WindowText));
    painter.drawText(QRect(frame.x() - 2, 40, frame.width() + 4, 25), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                     text());
}

void IPopoverViewButton::enterEvent(QEnterEvent*) { setMouseInside(true); }

void IPopoverViewButton::leaveEvent(QEvent*) { setMouseInside(false); }

// No tracking loop: the release decides.
void IPopoverViewButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

// The second press of a double click arrives here instead of in mousePressEvent. Neither calls the
// base class, so the mouse makes no clicked() signal.
void IPopoverViewButton::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

// Accepted for every button, so that the release does not travel on to the popover background
// behind the entry.
void IPopoverViewButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !m_mainButton)
        return;
    m_mainButton->popoverReleasedAt(event->globalPosition().toPoint());
}

} // namespace quillo
