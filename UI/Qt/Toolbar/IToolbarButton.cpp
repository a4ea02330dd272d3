/*
 * Makes the toolbar's single-action buttons, whose clicks send an action name to the window's
 * performToolbarAction. The factories choose the action, image and title; those for lighting,
 * collisions and adjacent furniture also call observeState, which makes the button a switch. A
 * switch reads its state from a callback at the start and follows a notification afterwards.
 * Setting the state this way emits no click, so it never sends the action back to the window.
 */
#include "UI/Qt/Toolbar/IToolbarButton.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CCollisionDetection.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IToolbarButtonBase.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QAction>

namespace quillo {

using namespace zelkcore;

IToolbarButton::IToolbarButton(const std::string& action, const char* image, const char* title, IMainWindow* controller)
    : m_action(action), m_imageName(image), m_controller(controller) {
    setObjectName(QString::fromStdString(action));
    resize(IToolbarButtonBase::kWidth, IToolbarButtonBase::kHeight);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setIcon(QIcon(UIUtils::namedPixmap(image)));
    setToolTip(QString::fromStdString(CXLocalizedString(title)));
    // A button without a controller takes clicks but does nothing.
    connect(this, &QToolButton::clicked, this, [this] {
        callQtHandler("toolbar button", [this] {
            if (m_controller)
                m_controller->performToolbarAction(m_action);
        });
    });
}

// The observer is registered under m_observer, not under the button, and its callback captures the
// button, so it must be removed here.
IToolbarButton::~IToolbarButton() { CXEventCenter::removeObserver(&m_observer); }

// Falls back to the normal image while checked if no alternative is set, as on a button that never
// called observeState.
const std::string& IToolbarButton::shownImageName() const {
    return isChecked() && !m_alternativeImageName.empty() ? m_alternativeImageName : m_imageName;
}

// Call this once, right after construction: each call adds another connection and another
// observer.
void IToolbarButton::observeState(const char* notification, const char* onImage, std::function<bool()> state) {
    setCheckable(true);
    m_alternativeImageName = onImage;
    connect(this, &QToolButton::toggled, this, [this] { setIcon(QIcon(UIUtils::namedPixmap(shownImageName()))); });
    m_state = std::move(state);
    setChecked(m_state());
    // toggled fires only on a change, so a switch that starts off would not refresh its icon
    // through the connection above.
    setIcon(QIcon(UIUtils::namedPixmap(shownImageName())));
    CXEventCenter::addUserInfoObserver(
        &m_observer,
        [this](const CXEventCenter::UserInfo& info) {
            // A notification without buttonState makes the button ask the callback again. With it,
            // "1" checks, "0" unchecks, and other text leaves the button as it is.
            const auto found = info.find("buttonState");
            if (found == info.end())
                setChecked(m_state());
            else if (found->second == "0" || found->second == "1")
                setChecked(found->second == "1");
        },
        // Every window shows the same lighting; the other switches are their own window's.
        notification, std::string(notification) == "Toolbar Lighting Button State Changed" ? nullptr : m_controller);
}

// Without observeState the button is not checkable and keeps one image; the ungroup, print and
// print queue buttons are made the same way.
IToolbarButton* IToolbarButton::createGroupButton(IMainWindow* window) {
    return new IToolbarButton("group", "toolbarGroup", "Group", window);
}

IToolbarButton* IToolbarButton::createUngroupButton(IMainWindow* window) {
    return new IToolbarButton("ungroup", "toolbarUngroup", "Ungroup", window);
}

IToolbarButton* IToolbarButton::createPrintButton(IMainWindow* window) {
    return new IToolbarButton("printDocument", "toolbarPrint", "Print", window);
}

IToolbarButton* IToolbarButton::create3DQualityButton(IMainWindow* window) {
    auto* button = new IToolbarButton("quality3DChanged", "toolbarLightOff", "Lighting", window);
    // The state comes from the shared settings, not from the window: a render quality of 0 shows
    // toolbarLightOff, any other value toolbarLightOn, and missing settings count as off.
    button->observeState("Toolbar Lighting Button State Changed", "toolbarLightOn", [] {
        const CSettings* settings = CSettings::getSingleton();
        return settings && settings->APGetRenderQuality() != 0;
    });
    return button;
}

IToolbarButton* IToolbarButton::createConsiderCollisionsButton(IMainWindow* window) {
    auto* button = new IToolbarButton("setDetectCollision", "toolbarCollisionOff", "Collisions", window);
    // The project is looked up on each call, so the switch follows a window that gets another
    // project; without a window, project or detection it is off. The callback holds the plain
    // window pointer, so the window must stay alive while the button can be notified.
    button->observeState("Toolbar Collisions Button State Changed", "toolbarCollisionOn", [window] {
        const CProject* project = window ? window->getProject() : nullptr;
        const CCollisionDetection* detection = project ? project->getCollisionDetection() : nullptr;
        return detection && detection->isEnabled();
    });
    return button;
}

IToolbarButton* IToolbarButton::createAddToPrintQueueButton(IMainWindow* window) {
    return new IToolbarButton("addToPrintQueue", "toolbarAddToPrint", "Add to Print Queue", window);
}

IToolbarButton* IToolbarButton::createShowEVProductsInSliceButton(IMainWindow* window) {
    auto* button = new IToolbarButton("showProductsInSlice", "toolbarHideEVProd", "Adjacent Furniture", window);
    // Off shows toolbarHideEVProd and on shows toolbarShowEVProd; without a project the switch is
    // off.
    button->observeState("Toolbar Adjacent Furniture Button State Changed", "toolbarShowEVProd", [window] {
        const CProject* project = window ? window->getProject() : nullptr;
        return project && project->getShowEVProductsInSlice();
    });
    return button;
}

// The icon, title and check mark are those of the moment the item is made and do not follow the
// button later.
QAction* IToolbarButton::menuRepresentationItem(QObject* parent) const {
    auto* item = new QAction(icon(), toolTip(), parent);
    item->setObjectName(QString::fromStdString(m_action));
    item->setCheckable(isCheckable());
    item->setChecked(isChecked());
    // The item gets its own copies of the controller and action, so it still works once the button
    // is gone, but the window must outlive it.
    IMainWindow* controller = m_controller;
    const std::string action = m_action;
    QObject::connect(item, &QAction::triggered, item, [controller, action] {
        if (controller)
            controller->performToolbarAction(action);
    });
    return item;
}

} // namespace quillo
