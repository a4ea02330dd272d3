// What the hosted views ask of their document window, and the View menu's zoom items, which act
// on the visible 2D view.
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Window/IInfoTextViewController.h"

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>

namespace quillo {

using namespace zelkcore;

namespace {

// The action string serves as object name, lookup key and the command handed to the view's
// performAction, so renaming one here changes what the view is asked to do. UnknownKey means the
// item gets no shortcut.
struct ZoomItem {
    const char* action;
    const char* title;
    QKeySequence::StandardKey keys;
};

// An empty action is a separator.
constexpr ZoomItem kZoomItems[] = {
    {"viewZoomIn", "Zoom In", QKeySequence::ZoomIn},
    {"viewZoomOut", "Zoom Out", QKeySequence::ZoomOut},
    {"viewActualSize", "Actual Size", QKeySequence::UnknownKey},
    {"", "", QKeySequence::UnknownKey},
    {"viewZoomTo25", "25%", QKeySequence::UnknownKey},
    {"viewZoomTo50", "50%", QKeySequence::UnknownKey},
    {"viewZoomTo75", "75%", QKeySequence::UnknownKey},
    {"viewZoomTo100", "100%", QKeySequence::UnknownKey},
    {"viewZoomTo150", "150%", QKeySequence::UnknownKey},
    {"viewZoomTo200", "200%", QKeySequence::UnknownKey},
    {"viewZoomTo400", "400%", QKeySequence::UnknownKey},
    {"", "", QKeySequence::UnknownKey},
    {"viewZoomToFitPlan", "Zoom to Fit", QKeySequence::UnknownKey},
    {"viewZoomToFitWidth", "Fit Width", QKeySequence::UnknownKey},
    {"viewZoomToFitHeight", "Fit Height", QKeySequence::UnknownKey},
    {"viewZoomToCustom", "Custom Zoom...", QKeySequence::UnknownKey},
};

} // namespace

// --- The zoom items of the View menu ---

void IMainWindow::buildZoomItems(QMenu* menu) {
    for (const ZoomItem& item : kZoomItems) {
        // Separators are not added to m_zoomItems, so the loops over that list meet real actions
        // only.
        if (!*item.action) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromStdString(CXLocalizedString(item.title)));
        action->setObjectName(QString::fromLatin1(item.action));
        if (item.keys != QKeySequence::UnknownKey)
            action->setShortcuts(item.keys);
        // The view is looked up when the item fires, not when the menu is built, because the plan
        // and the elevation can swap in between. With no single visible 2D view the trigger does
        // nothing.
        connect(action, &QAction::triggered, this, [this, action] {
            // A shortcut may come while the menu's last validation is out of date.
            I2DViewBase* view = getVisible2DView();
            if (view && view->validateMenuItem(action))
                view->performAction(action->objectName().toStdString());
        });
        // Each action is registered twice: m_zoomItems drives validation and zoomAction, while
        // m_menuActions pairs it with its name among the window's other menu actions.
        m_zoomItems.push_back(action);
        m_menuActions.emplace_back(item.action, action);
    }
}

// Matches the object name set by buildZoomItems. An unknown name gives null, and so does an empty
// one, since separators are not in the list.
QAction* IMainWindow::zoomAction(const std::string& action) const {
    const QString name = QString::fromStdString(action);
    for (QAction* item : m_zoomItems)
        if (item->objectName() == name)
            return item;
    return nullptr;
}

// With a view, that view decides the state of each item, and the returned flag is not needed here.
// Without one, items are unchecked as well as disabled, so no old zoom mark stays behind.
void IMainWindow::validateZoomItems() {
    I2DViewBase* view = getVisible2DView();
    for (QAction* item : m_zoomItems) {
        if (view) {
            view->validateMenuItem(item);
        } else {
            item->setChecked(false);
            item->setEnabled(false);
        }
    }
}

// --- IViewHostWindow ---

void IMainWindow::updateZoomView(float zoom) {
    if (IPanelComposerExtScrollView* scroll = get2DScrollView())
        scroll->zoomView()->updateZoom(zoom);
}

void IMainWindow::setRulerText(const std::string& text) {
    if (m_infoTextViewController)
        m_infoTextViewController->setRulerText(text);
}

// Gives an empty string while there is no info text controller, matching setRulerText, which drops
// its text in that case.
QString IMainWindow::rulerText() const {
    return m_infoTextViewController ? m_infoTextViewController->infoText()->text() : QString();
}

void IMainWindow::updateHelpContextForCurrentView() {
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->updateHelpInterface(nullptr);
}

// Viewing mode refuses every command. Otherwise the first view resourcer's answer is final, even
// when it is no; the controller is asked only if there is no such view.
bool IMainWindow::canExecute(const std::string& command) const {
    CProject* project = getProject();
    if (!project || m_inViewingMode)
        return false;
    UIController* controller = project->getUIController();
    if (!controller)
        return false;
    if (CViewResourcer* view = controller->getFirstViewResourcer())
        return view->canExecute(command);
    return controller->canExecute(command);
}

// Unlike canExecute, this ignores m_inViewingMode and goes straight to the controller, so a
// command can be allowed here while canExecute refuses it.
bool IMainWindow::canExecuteViewerCommand(const std::string& command) const {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller && controller->canExecute(command);
}

} // namespace quillo
