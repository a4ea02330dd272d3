/*
 * Implements a checkable toolbar button that asks the main window for a tool and shows whether
 * that tool is active. A click only sends the request; the checked state changes when
 * activateToolByTag reports the tool in use. menuRepresentationItem offers the same request as a
 * menu action.
 */
#include "UI/Qt/IToolbarButtonBase.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/IToolbarDoubleActionButtonInfo.h"
#include "UI/Qt/UIUtils.h"
#include "UI/Qt/UidLocalization.h"

#include <QAction>

namespace quillo {

using namespace zelkcore;

IToolbarButtonBase::IToolbarButtonBase(const IToolbarDoubleActionButtonInfo& info, IMainWindow* controller)
    : m_info(&info), m_controller(controller) {
    setObjectName(QString::fromLatin1(info.uid));
    resize(kWidth, kHeight);
    setCheckable(true);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setIcon(QIcon(UIUtils::namedPixmap(info.buttonImage)));
    const std::optional<std::string> tip = localizedStringForUid(info.uid, "ToolTip");
    // Without a localized tooltip for the uid, the localized title is used.
    setToolTip(tip ? QString::fromStdString(*tip) : QString::fromStdString(CXLocalizedString(info.title)));
    connect(this, &QToolButton::clicked, this, [this] { callQtHandler("toolbar tool", [this] { clicked(); }); });
}

int IToolbarButtonBase::tag() const { return m_info->tag; }

void IToolbarButtonBase::activateToolByTag(int tag, bool doubleAction, bool forcedChange) {
    (void)forcedChange;
    // A negative tag matches no button, so passing -1 unchecks this one.
    const bool active = tag >= 0 && tag == m_info->tag;
    // True only for an active tool that was chosen without the double action.
    m_oneUse = active && !doubleAction;
    setChecked(active);
}

void IToolbarButtonBase::clicked() {
    // The mark follows the tool the view takes, not the click.
    setChecked(!isChecked());
    if (!m_controller)
        return;
    // An empty doubleAction string selects the single action; the pointer is dereferenced and must
    // not be null.
    const bool staying = *m_info->doubleAction;
    m_controller->activateToolbarTool(m_context, staying ? m_info->doubleAction : m_info->action,
                                      staying ? m_info->doubleActionTool : m_info->actionTool);
}

QAction* IToolbarButtonBase::menuRepresentationItem(QObject* parent) const {
    auto* item = new QAction(icon(), toolTip(), parent);
    item->setObjectName(QString::fromLatin1(*m_info->doubleAction ? m_info->doubleAction : m_info->action));
    item->setCheckable(true);
    // The checked state is a snapshot; a later tool change does not update this action.
    item->setChecked(isChecked());
    IMainWindow* controller = m_controller;
    const int context = m_context;
    const IToolbarDoubleActionButtonInfo* info = m_info;
    // Captures copies instead of this, so the action does not depend on the button staying alive,
    // but it keeps the context of this moment.
    QObject::connect(item, &QAction::triggered, item, [controller, context, info] {
        if (controller)
            controller->activateToolbarTool(context, *info->doubleAction ? info->doubleAction : info->action,
                                            *info->doubleAction ? info->doubleActionTool : info->actionTool);
    });
    return item;
}

} // namespace quillo
