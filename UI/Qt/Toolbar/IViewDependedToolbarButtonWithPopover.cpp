/*
 * Runs a toolbar button that stands for one row of a tool table at a time and offers the others in
 * a popover. A press on the arrow opens the popover at once, a press elsewhere starts a hold
 * timer, and a release either clicks the current tool or tells the popover's entries where the
 * mouse went up. clicked sends the tool's action to the window; activateToolByTag works the other
 * way, setting state and row to match a tool that became active. The table is kept by pointer and
 * must outlive the button.
 */
#include "UI/Qt/Toolbar/IViewDependedToolbarButtonWithPopover.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IPopoverView.h"
#include "UI/Qt/Toolbar/IPopoverViewButton.h"
#include "UI/Qt/Toolbar/IToolbarDoubleActionButtonInfo.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>

namespace quillo {

using namespace zelkcore;

namespace {

// The uid's Label entry wins; the row's own title, localised, is the fallback.
QString labelOf(const IToolbarDoubleActionButtonInfo& row) {
    const std::optional<std::string> label = localizedStringForUid(row.uid, "Label");
    return label ? QString::fromStdString(*label) : QString::fromStdString(CXLocalizedString(row.title));
}

// kOn marks a tool that stays and kMixed one for a single use. A row with only a one-use action
// gives kMixed even when doubleAction is true; a row without one gives kOn even when it is false.
int stateFor(const IToolbarDoubleActionButtonInfo& row, bool doubleAction) {
    const bool hasAction = *row.action, hasDouble = *row.doubleAction;
    return !hasAction || (hasAction && hasDouble && doubleAction) ? IToolbarButtonBase::kOn : IToolbarButtonBase::kMixed;
}

} // namespace

IViewDependedToolbarButtonWithPopover* IViewDependedToolbarButtonWithPopover::create(
    const std::string& layout, const IToolbarDoubleActionButtonInfo* rows, int rowCount, IMainWindow* controller) {
    // Table and layout are checked before the button is made, because the constructor uses both
    // without testing them.
    if (!rows || rowCount < 2)
        return nullptr;
    IPopoverView* popover = IPopoverView::createLayout(layout);
    if (!popover)
        return nullptr;
    return new IViewDependedToolbarButtonWithPopover(popover, rows, rowCount, controller);
}

IViewDependedToolbarButtonWithPopover::IViewDependedToolbarButtonWithPopover(IPopoverView* popover,
                                                                             const IToolbarDoubleActionButtonInfo* rows,
                                                                             int rowCount, IMainWindow* controller)
    : IToolbarButtonBase(controller), m_popover(popover), m_toolsInfo(rows), m_toolsInfoSize(rowCount) {
    // Single shot, so one press opens the popover by holding at most once.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kHoldMs);
    QObject::connect(&m_holdTimer, &QTimer::timeout, this, [this] { callQtHandler("tool popover", [this] { showPopover(); }); });
    m_popover->onShow = [this] { popoverWillShow(); };
    // Brings back the look of the real state once the popover is gone, since a press may have
    // drawn a pressed look over it.
    m_popover->onHide = [this] { drawButtonState(state()); };
    m_popover->onRelease = [this](const QPoint& point) { popoverReleasedAt(point); };
    // The background's click closes; a window's tool change closes, from any window; an entry's
    // own click closes nothing by itself.
    CXEventCenter::addObserver(this, [this] { closePopover(); }, "ToolbarPopupClickedNotification", m_popover);
    // Registered under a second key, with no sender named, so that it can be removed apart from
    // the first. The PopoverEntry key in the information marks an entry's own click.
    CXEventCenter::addUserInfoObserver(
        &m_closeObserver,
        [this](const CXEventCenter::UserInfo& info) {
            if (!info.count("PopoverEntry"))
                closePopover();
        },
        "ToolbarPopupClickedNotification");
    setupPopoverViewButtons();
    // Makes the first row the face. setActiveToolIndex ignores an index that is already current,
    // so m_activeToolIndex must not start at 0.
    setActiveToolIndex(0);
}

IViewDependedToolbarButtonWithPopover::~IViewDependedToolbarButtonWithPopover() {
    // Both keys have to go, and before the popover does, so that no notification calls
    // closePopover on a deleted popover.
    CXEventCenter::removeObserver(this);
    CXEventCenter::removeObserver(&m_closeObserver);
    delete m_popover;
}

// Pairs rows and entries by tag, not by position, so the layout may order its entries freely. Only
// the first entry with a tag is set up, and a row without an entry is passed over.
void IViewDependedToolbarButtonWithPopover::setupPopoverViewButtons() {
    for (int i = 0; i < m_toolsInfoSize; ++i)
        for (IPopoverViewButton* entry : m_popover->entries())
            if (entry->tag() == m_toolsInfo[i].tag) {
                entry->setup(this, m_toolsInfo[i]);
                break;
            }
}

bool IViewDependedToolbarButtonWithPopover::isPopoverShown() const { return m_popover->isVisible(); }

void IViewDependedToolbarButtonWithPopover::showPopover() {
    // The hold timer can fire after the button was hidden or the popover already opened; both
    // cases end here.
    if (isPopoverShown() || !isVisible())
        return;
    // Centres the popover under the button: a button 50 wide and a popover 150 wide give an offset
    // of -50.
    QPoint at = mapToGlobal(QPoint((width() - m_popover->width()) / 2, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Keeps the popover on the screen sideways: with an area from 0 to 1919 and a popover 200
        // wide, x stays within 0 to 1719. The inner max covers a popover wider than the screen, as
        // std::clamp needs an upper bound no lower than the lower one.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_popover->width())));
    }
    m_popover->move(at);
    m_popover->show();
}

void IViewDependedToolbarButtonWithPopover::closePopover() {
    if (isPopoverShown())
        m_popover->hide();
}

// Resets what the last showing left behind: the entry with the button's tag takes the button's
// state, the others are drawn off.
void IViewDependedToolbarButtonWithPopover::popoverWillShow() {
    for (IPopoverViewButton* entry : m_popover->entries()) {
        entry->setMouseInside(false);
        entry->drawButtonState(entry->tag() == tag() ? state() : kOff);
    }
}

// Changes only which row the button stands for, not its state. An index out of range or already
// current does nothing.
void IViewDependedToolbarButtonWithPopover::setActiveToolIndex(int index) {
    if (index < 0 || index >= m_toolsInfoSize || index == m_activeToolIndex)
        return;
    m_activeToolIndex = index;
    const IToolbarDoubleActionButtonInfo& row = m_toolsInfo[index];
    setTag(row.tag);
    // The object name follows the tool, so a search by name finds the button only under its
    // current tool's uid.
    setObjectName(QString::fromLatin1(row.uid));
    setImageName(row.buttonImage);
    const std::optional<std::string> tip = localizedStringForUid(row.uid, "ToolTip");
    setToolTip(tip ? QString::fromStdString(*tip) : labelOf(row));
}

// Follows a tool that became active. A tag outside the table turns the button off, the current
// row's tag only sets the state, and another row's tag makes the button change to it when forced
// or when the front window counts no active button with that tag.
void IViewDependedToolbarButtonWithPopover::activateToolByTag(int tag, bool doubleAction, bool forcedChange) {
    int index = -1;
    for (int i = 0; i < m_toolsInfoSize && index < 0; ++i)
        if (m_toolsInfo[i].tag == tag)
            index = i;
    if (index < 0) {
        setState(kOff);
    } else if (index == m_activeToolIndex) {
        setState(stateFor(m_toolsInfo[index], doubleAction));
    } else {
        bool adopt = forcedChange;
        if (!adopt) {
            // A separate button of the front window shows this tool, or there is no window to
            // ask: the button turns off.
            const IAppDelegate* delegate = IAppDelegate::sharedAppDelegate();
            const IMainWindow* front = delegate ? delegate->topMainWindow() : nullptr;
            adopt = front && front->getActiveToolCountWithSameTag(tag) == 0;
        }
        if (adopt) {
            setState(stateFor(m_toolsInfo[index], doubleAction));
            setActiveToolIndex(index);
        } else {
            setState(kOff);
        }
    }
    // Drawn once, after state and image are both settled.
    drawButtonState(state());
}

// Only a row with a one-use action has the badge; the index test guards the time before a row is
// chosen.
bool IViewDependedToolbarButtonWithPopover::drawBadgeImage() const {
    return m_activeToolIndex >= 0 && *m_toolsInfo[m_activeToolIndex].action;
}

void IViewDependedToolbarButtonWithPopover::sendToolAction(const char* action, int tool) {
    if (IMainWindow* window = controller())
        window->activateToolbarTool(buttonContext(), action ? action : "", tool);
}

// Steps between one use and staying when the row has both actions: from off the first click gives
// kMixed and sends action, the second gives kOn and sends doubleAction, the third returns to
// kMixed. A row with only a double action gives kOn at each click.
void IViewDependedToolbarButtonWithPopover::clicked() {
    const IToolbarDoubleActionButtonInfo& row = activeRow();
    const bool hasAction = *row.action, hasDouble = *row.doubleAction;
    int next = kMixed;
    if (hasAction && hasDouble)
        next = state() == kMixed ? kOn : kMixed;
    else
        next = hasDouble ? kOn : kMixed;
    setState(next);
    const bool oneUse = next == kMixed;
    sendToolAction(oneUse ? row.action : row.doubleAction, oneUse ? row.actionTool : row.doubleActionTool);
    // Reads the state again instead of using next, so a change made while the action ran is what
    // gets drawn.
    drawButtonState(state());
}

void IViewDependedToolbarButtonWithPopover::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Only the look changes on a press; the state itself waits for the release, so clicked still
    // sees kOff.
    if (state() == kOff)
        drawButtonState(kMixed);
    if (event->position().x() >= kArrowZoneX)
        showPopover();
    else
        m_holdTimer.start();
}

// Qt sends this in place of the second press. Treated as a press, it lets the second release click
// again, so a double click on a tool with both actions takes it from off through kMixed to kOn.
void IViewDependedToolbarButtonWithPopover::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void IViewDependedToolbarButtonWithPopover::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // Stopped first, so a short click does not open the popover afterwards.
    m_holdTimer.stop();
    if (!isPopoverShown()) {
        callQtHandler("toolbar tool", [this] { clicked(); });
        return;
    }
    popoverReleasedAt(event->globalPosition().toPoint());
}

// Reached from the button's own release and from the popover's. A release over the button leaves
// the popover open, so the user can click an entry separately.
void IViewDependedToolbarButtonWithPopover::popoverReleasedAt(const QPoint& globalPoint) {
    if (rect().contains(mapFromGlobal(globalPoint)))
        return;
    m_lastRelease = globalPoint;
    // Entries may close the popover and so delete nothing, but the button may go with its item.
    QPointer<IViewDependedToolbarButtonWithPopover> alive(this);
    CXEventCenter::postNotification("ToolbarPopupMouseUpNotification", this);
    // The point is kept only while the notification is posted; (-1, -1) stands for none.
    if (alive)
        m_lastRelease = QPoint(-1, -1);
}

void IViewDependedToolbarButtonWithPopover::paintEvent(QPaintEvent* event) {
    // The base paints first so that the arrow lies on top.
    IToolbarButtonBase::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isEnabled() && window() && window()->isActiveWindow();
    const QColor colour = !active ? palette().color(QPalette::Disabled, QPalette::WindowText)
                          : shownState() != kOff ? palette().color(QPalette::Base)
                                                 : palette().color(QPalette::WindowText);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A chevron 5 wide and 2.5 high, pointing down.
    const QPointF arrow[] = {{34, 12.5}, {36.5, 15}, {39, 12.5}};
    painter.drawPolyline(arrow, 3);
}

QAction* IViewDependedToolbarButtonWithPopover::menuRepresentationItem(QObject* parent) const {
    auto* item = new QAction(QIcon(UIUtils::namedPixmap(activeRow().buttonImage)), toolTip(), parent);
    // The submenu has no parent, so it is deleted when the item is destroyed.
    auto* submenu = new QMenu;
    QObject::connect(item, &QObject::destroyed, submenu, &QObject::deleteLater);
    // The menu can outlive the button, so its entries hold a guarded pointer and do nothing once
    // the button is gone.
    QPointer<IViewDependedToolbarButtonWithPopover> button(const_cast<IViewDependedToolbarButtonWithPopover*>(this));
    for (int i = 0; i < m_toolsInfoSize; ++i) {
        const IToolbarDoubleActionButtonInfo& row = m_toolsInfo[i];
        QAction* entry = submenu->addAction(QIcon(UIUtils::namedPixmap(row.buttonImage)), labelOf(row));
        // The overflow menu has no second click, so it prefers the action that keeps the tool and
        // falls back to the one-use action.
        const bool staying = *row.doubleAction;
        entry->setObjectName(QString::fromLatin1(staying ? row.doubleAction : row.action));
        entry->setData(row.tag);
        entry->setCheckable(true);
        // The current row is ticked only while its tool is active; with the button off no entry
        // is.
        entry->setChecked(i == m_activeToolIndex && state() != kOff);
        const std::string action = staying ? row.doubleAction : row.action;
        const int tool = staying ? row.doubleActionTool : row.actionTool;
        const int tag = row.tag;
        QObject::connect(entry, &QAction::triggered, entry, [button, action, tool, tag] {
            if (!button)
                return;
            // Forced, so the button takes this row even if a separate button shows the tool. For a
            // row with only a one-use action stateFor still gives kMixed, which agrees with the
            // action sent next.
            button->activateToolByTag(tag, true, true);
            button->sendToolAction(action.c_str(), tool);
        });
    }
    item->setMenu(submenu);
    return item;
}

} // namespace quillo
