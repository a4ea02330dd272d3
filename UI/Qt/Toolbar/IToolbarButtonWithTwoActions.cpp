/*
 * Turns mouse clicks on a tool button into a choice between the tool's one-use and staying
 * variants. A press changes only the look; the release computes the next state, sends the matching
 * action to the window and redraws. Calls to activateToolByTag set the state from outside, so the
 * button can be marked or unmarked without a click. An empty action string in the row means that
 * the variant does not exist.
 */
#include "UI/Qt/Toolbar/IToolbarButtonWithTwoActions.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Controls/UidLocalization.h"

#include <QAction>
#include <QMouseEvent>

namespace quillo {

using namespace zelkcore;

IToolbarButtonWithTwoActions::IToolbarButtonWithTwoActions(const IToolbarDoubleActionButtonInfo& row,
                                                           IMainWindow* controller)
    : IToolbarButtonBase(controller), m_toolInfo(row) {
    setObjectName(QString::fromLatin1(row.uid));
    setTag(row.tag);
    setImageName(row.buttonImage);
    const std::optional<std::string> tip = localizedStringForUid(row.uid, "ToolTip");
    setToolTip(tip ? QString::fromStdString(*tip) : QString::fromStdString(CXLocalizedString(row.title)));
}

// With both actions, repeated clicks run off, mixed, on, mixed, on. No click leads back to off;
// that is left to activateToolByTag.
int IToolbarButtonWithTwoActions::stateAfterClick(int state, bool hasAction, bool hasDoubleAction) {
    if (hasAction && hasDoubleAction)
        return state == kMixed ? kOn : kMixed;
    return hasDoubleAction ? kOn : kMixed;
}

void IToolbarButtonWithTwoActions::activateToolByTag(int tag, bool doubleAction, bool) {
    const bool hasAction = *m_toolInfo.action, hasDouble = *m_toolInfo.doubleAction;
    if (tag == m_toolInfo.tag)
        setState(!hasAction || (hasDouble && doubleAction) ? kOn : kMixed);
    else
        setState(kOff);
    drawButtonState(state());
}

void IToolbarButtonWithTwoActions::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    // The pressed look; the platform's own tracking does not run.
    if (state() == kOff)
        drawButtonState(kMixed);
}

// Qt delivers the second press of a fast pair as a double click followed by an ordinary release,
// so a double click on an idle two-action button goes off, mixed, on and sends both actions in
// turn.
void IToolbarButtonWithTwoActions::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void IToolbarButtonWithTwoActions::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!isEnabled() || event->button() != Qt::LeftButton)
        return;
    const bool hasAction = *m_toolInfo.action, hasDouble = *m_toolInfo.doubleAction;
    // The state is set before the action is sent because handling the action may call back into
    // activateToolByTag and change it; the redraw at the end therefore reads state() again instead
    // of a saved value.
    setState(stateAfterClick(state(), hasAction, hasDouble));
    const bool oneUse = state() == kMixed;
    const char* action = oneUse ? m_toolInfo.action : m_toolInfo.doubleAction;
    const int tool = oneUse ? m_toolInfo.actionTool : m_toolInfo.doubleActionTool;
    callQtHandler("toolbar tool", [this, action, tool] { sendToolAction(action, tool); });
    // The views report the tool they took; a refused tool has been unmarked meanwhile.
    drawButtonState(state());
}

void IToolbarButtonWithTwoActions::sendToolAction(const char* action, int tool) {
    if (IMainWindow* window = controller())
        window->activateToolbarTool(buttonContext(), action, tool);
}

QAction* IToolbarButtonWithTwoActions::menuRepresentationItem(QObject* parent) const {
    auto* item = new QAction(QIcon(UIUtils::namedPixmap(m_toolInfo.buttonImage)), toolTip(), parent);
    const bool staying = *m_toolInfo.doubleAction;
    item->setObjectName(QString::fromLatin1(staying ? m_toolInfo.doubleAction : m_toolInfo.action));
    item->setData(m_toolInfo.tag);
    item->setCheckable(true);
    item->setChecked(state() != kOff);
    IMainWindow* window = controller();
    const int context = buttonContext();
    // The lambda below holds copies of these values rather than the button, so triggering the item
    // does not touch the button. The staying variant is preferred whenever the row has one.
    const std::string action = staying ? m_toolInfo.doubleAction : m_toolInfo.action;
    const int tool = staying ? m_toolInfo.doubleActionTool : m_toolInfo.actionTool;
    QObject::connect(item, &QAction::triggered, item, [window, context, action, tool] {
        if (window)
            window->activateToolbarTool(context, action, tool);
    });
    return item;
}

} // namespace quillo
