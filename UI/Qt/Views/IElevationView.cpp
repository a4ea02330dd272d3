/*
 * Connects the elevation's Qt widget to its view controller: it builds and checks the context
 * menus, passes drags and drops on, and refits the view on resize. Menu items carry their command
 * as object name or their tag as data, and the methods that enable them read these back. The view
 * controller handles the drawing side of a command, while m_controller, which may be null, handles
 * side changes, printing and zoom display. Calls into the controllers mostly run inside
 * callQtHandler.
 */
#include "UI/Qt/Views/IElevationView.h"

#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/IViewHostWindow.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace quillo {

using namespace zelkcore;

namespace {

CXClipboard clipboardOf(const QMimeData* data) {
    return CXClipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
}

} // namespace

IElevationView::IElevationView(IElevationViewController* controller) : m_controller(controller) {
    setObjectName("ElevationView");
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Both menus are children of the view, so Qt deletes them along with it.
    m_managerHandleMenu = new QMenu(this);
    const struct {
        int tag;
        const char* title;
        const char* command;
    } items[] = {{kInsertHandleTag, "Insert Point", "AddContourPoint"},
                 {kDeleteHandleTag, "Delete Point", "DeleteContourPoint"},
                 {kFlattenArcSegmentTag, "Flatten Arc Segment", "FlattenArcSegment"}};
    for (const auto& item : items) {
        QAction* action = m_managerHandleMenu->addAction(QString::fromStdString(CXLocalizedString(item.title)));
        // menuForEvent reads this tag back to decide whether the item is enabled.
        action->setData(item.tag);
        // The lambda keeps its own copy of the command, since it runs long after the loop has
        // ended.
        const std::string command = item.command;
        connect(action, &QAction::triggered, this, [this, command] {
            callQtHandler("elevation contour menu", [this, &command] {
                if (CView2DBaseResourcer* view = getViewResourcer())
                    view->execute(command);
            });
        });
    }
    buildViewMenu();
    callQtHandler("elevation view set-up",
                  [this] { setViewResourcer(std::make_shared<CView2DPanelHostResourcer>(this, nullptr, nullptr)); });
}

IElevationView::~IElevationView() { destroy(); }

namespace {

// One row of the context menu. The action text serves as the command to run and as the item's
// object name, by which validatedViewMenu recognises it.
struct ViewMenuRow {
    const char* title;
    // Empty for a separator.
    const char* action;
    // The side for the two rows that change it; the other rows leave it at 0 and do not use it.
    int tag = 0;
};

// The edits of the selection, guides where the menu was opened, and what the shown host offers:
// its two sides and the printing queue.
constexpr ViewMenuRow kViewMenuRows[] = {
    {"Cut", "cut"},
    {"Copy", "copy"},
    {"Paste", "paste"},
    {"Duplicate", "duplicate"},
    {"Delete", "delete"},
    {"", ""},
    {"Add Horizontal Guide Here", "createHorizontalGuideHere"},
    {"Add Vertical Guide Here", "createVerticalGuideHere"},
    {"", ""},
    {"Show Side 1", "changeSideInElevationView", 0},
    {"Show Side 2", "changeSideInElevationView", 1},
    {"", ""},
    {"Add to Print Queue", "addToPrintingQueue"},
};

} // namespace

void IElevationView::buildViewMenu() {
    m_viewMenu = new QMenu(this);
    // Qt would otherwise hide separators that are doubled or stand at either end of the menu.
    m_viewMenu->setSeparatorsCollapsible(false);
    for (const ViewMenuRow& row : kViewMenuRows) {
        const std::string action = row.action;
        if (action.empty()) {
            m_viewMenu->addSeparator();
            continue;
        }
        QAction* item = m_viewMenu->addAction(QString::fromStdString(CXLocalizedString(row.title)));
        item->setObjectName(QString::fromLatin1(row.action));
        item->setData(row.tag);
        const int side = row.tag;
        connect(item, &QAction::triggered, this, [this, action, side] {
            callQtHandler("elevation context menu", [&] {
                // Side changes and printing go to m_controller, everything else to performAction.
                // Without m_controller these two would also end up there, but validatedViewMenu
                // disables their items in that case.
                if (action == "changeSideInElevationView" && m_controller)
                    m_controller->changeSideInElevationView(side);
                else if (action == "addToPrintingQueue" && m_controller)
                    m_controller->addToPrintingQueue();
                else
                    performAction(action);
                // The interface is refreshed after whichever branch ran, provided the controller
                // and its project are still there.
                if (CView2DBaseResourcer* controller = getViewResourcer())
                    if (CProject* project = controller->getProject())
                        if (UIController* ui = project->getUIController())
                            ui->updateUserInterface(true, true);
            });
        });
    }
}

// Sets the enabled state of the items just before the menu opens. Separators and the five edit
// commands stay as CustomizeCustomMenu returns them; guides go through validateMenuItem and the
// remaining items ask m_controller. A null result means that no menu is shown.
QMenu* IElevationView::validatedViewMenu() {
    QMenu* menu = CustomizeCustomMenu(m_viewMenu, true);
    if (!menu)
        return nullptr;
    for (QAction* item : menu->actions()) {
        const std::string action = item->objectName().toStdString();
        if (item->isSeparator() || action == "cut" || action == "copy" || action == "paste" || action == "duplicate" ||
            action == "delete")
            continue;
        if (action == "createHorizontalGuideHere" || action == "createVerticalGuideHere") {
            validateMenuItem(item);
        } else if (m_controller) {
            // With side 1 shown, the item tagged 1 is disabled and the one tagged 0 follows
            // state.enabled. The static cast relies on the constructor having installed a
            // CView2DPanelHostResourcer as this view's controller.
            const IElevationViewController::ItemState state = m_controller->validateMenuAction(action);
            // The side shown now is no choice.
            const bool shownSide = action == "changeSideInElevationView" && getViewResourcer() &&
                                   static_cast<CView2DPanelHostResourcer*>(getViewResourcer())->getCurrentSide() ==
                                       item->data().toInt();
            item->setEnabled(state.enabled && !shownSide);
        } else {
            item->setEnabled(false);
        }
    }
    return menu;
}

void IElevationView::afterZoomChanged() {
    if (m_controller)
        m_controller->updateZoomView(getZoom());
}

void IElevationView::viewZoomToCustom() {
    if (m_controller)
        m_controller->showCustomZoomField();
}

// The base class gets the text in any case; the window gets it only while the rulers of the
// enclosing scroll view are visible.
void IElevationView::setRulerText(const std::string& text) {
    I2DViewBase::setRulerText(text);
    IPanelComposerExtScrollView* scroll = getEnclosingScrollView();
    if (IViewHostWindow* window = getMainWindow(); window && scroll && scroll->rulersVisible())
        window->setRulerText(text);
}

// Chooses the menu for a position in the widget. The selection is adjusted to the point before
// canExecute is asked, so the commands are judged by what lies under the pointer and not by an
// earlier selection. Without a project there is no menu.
QMenu* IElevationView::menuForEvent(const QPointF& position) {
    CView2DBaseResourcer* controller = getViewResourcer();
    if (!controller || !controller->getProject())
        return nullptr;
    const CXPoint point = controller->getInputTransform().transformPoint(CViewEventQt::viewPoint(*this, position));
    controller->adjustSelectionForContextMenu(point, EPD_Mouse);
    controller->setContextMenuLocation(point, EPD_Mouse);
    const HandleItems items = handleItemsFor(controller->canExecute("AddContourPoint"),
                                             controller->canExecute("DeleteContourPoint"),
                                             controller->canExecute("FlattenArcSegment"));
    for (QAction* action : m_managerHandleMenu->actions()) {
        const int tag = action->data().toInt();
        // A tag that is neither insert nor delete is taken as flatten, so a new item in this menu
        // needs a case of its own here.
        action->setEnabled(tag == kInsertHandleTag ? items.insert : tag == kDeleteHandleTag ? items.remove : items.flatten);
    }
    // One executable contour command is enough to show the handle menu, with the others greyed
    // out; otherwise the ordinary menu is used.
    return items.any() ? m_managerHandleMenu : validatedViewMenu();
}

void IElevationView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = nullptr;
    callQtHandler("elevation context menu", [&] { menu = menuForEvent(QPointF(event->pos())); });
    // The menu runs outside the guarded call, which only picks it. The event is accepted even
    // without a menu, so that it does not travel on to the parent widget.
    if (menu)
        menu->exec(event->globalPos());
    event->accept();
}

// Drags reach the elevation's controller as pastes do, with the point of the view (y up).
void IElevationView::dragEnterEvent(QDragEnterEvent* event) { answerDrag(event, true); }
void IElevationView::dragMoveEvent(QDragMoveEvent* event) { answerDrag(event, false); }

// A leave event has no mime data, so the controller is given a clipboard with a null pasteboard.
void IElevationView::dragLeaveEvent(QDragLeaveEvent* event) {
    if (CView2DBaseResourcer* controller = getViewResourcer())
        callQtHandler("elevation drag", [controller] { controller->onDragLeave(CXClipboard(std::shared_ptr<CXPasteboard>())); });
    if (IViewHostWindow* window = getMainWindow())
        window->updateHelpContextForCurrentView();
    event->accept();
}

void IElevationView::dropEvent(QDropEvent* event) {
    CView2DBaseResourcer* controller = getViewResourcer();
    if (!controller || !controller->getProject()) {
        event->ignore();
        return;
    }
    // The y axis is turned to count from the bottom: with a height of 400, a drop at y 100 is
    // passed on as 300.
    const CXPoint point(float(event->position().x()), float(height() - event->position().y()));
    callQtHandler("elevation drop", [&] { controller->onDrop(clipboardOf(event->mimeData()), point); });
    event->acceptProposedAction();
    // Keyboard input goes to the elevation after a drop, not to the widget the drag came from.
    setFocus();
}

// Takes the base class QDropEvent, from which both the enter and the move event derive, so one
// method can answer the two.
void IElevationView::answerDrag(QDropEvent* event, bool entering) {
    CView2DBaseResourcer* controller = getViewResourcer();
    const CXClipboard clipboard = clipboardOf(event->mimeData());
    const CXPoint point(float(event->position().x()), float(height() - event->position().y()));
    // The drag counts as refused until the controller accepts it. The && stops at a missing
    // controller or project, so neither drag method is then called.
    bool taken = false;
    callQtHandler("elevation drag", [&] {
        taken = controller && controller->getProject() &&
                (entering ? controller->onDragEnter(clipboard, point) : controller->onDragOver(clipboard, point));
    });
    if (!taken) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The fit is reapplied before the base class handles the resize, and the guides are updated after
// both, so that they follow the final rectangle. Without a project or view context just the base
// class runs.
void IElevationView::resizeEvent(QResizeEvent* event) {
    CView2DBaseResourcer* controller = getViewResourcer();
    // The elevation stays fitted while its context asks for a fit, as the plan does.
    if (controller && controller->getProject() && controller->getViewContext())
        callQtHandler("elevation fit", [controller] { controller->reapplyZoomToFit(true); });
    I2DViewBase::resizeEvent(event);
    // The layout guides of the shown face follow the new view rectangle.
    if (controller && controller->getProject() && controller->getViewContext())
        callQtHandler("elevation guides", [controller] { controller->updateBoundDependedProperties(); });
}

} // namespace quillo
