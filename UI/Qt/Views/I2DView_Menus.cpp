/*
 * Builds the plan view's context menus, picks the one that suits a right-click and carries out the
 * contour edits chosen from it. buildMenus has to run first, because the other methods use its
 * menus and tagged items directly. A click is turned into a plan point and stored in the
 * controller; a single selected product with an editable contour can then bring up the contour
 * menu, and other cases get the general or the movie menu. When an item is chosen later, the edit
 * works on the stored point, not on where the pointer is by then.
 */
#include "UI/Qt/Views/I2DView.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/Qt/CViewEventQt.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

namespace quillo {

using namespace zelkcore;

namespace {

// Items without a tag read as 0, so only non-zero tags can be looked up. Callers use the result
// without a null test, which holds as long as buildMenus adds an item for each of the three tags.
QAction* itemTagged(QMenu* menu, int tag) {
    for (QAction* item : menu->actions())
        if (item->data().toInt() == tag)
            return item;
    return nullptr;
}

// The titles are the texts shown: an ampersand in one is a character, not a mnemonic mark.
QAction* addItem(QMenu* menu, const char* title, const char* action, int tag = 0) {
    // Qt shows a doubled ampersand as a single one: "Type & Representation" is passed on as "Type
    // && Representation". UTF-8 decoding is needed for the ellipsis in that title.
    QAction* item = menu->addAction(QString::fromUtf8(title).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The object name holds the action name, by which menuForSelectedProducts finds the guide
    // items again.
    item->setObjectName(QString::fromLatin1(action));
    if (tag)
        item->setData(tag);
    return item;
}

} // namespace

// The menus are children of the view and are deleted with it. The connections use the view as
// their context object, so they end with it too.
void I2DView::buildMenus() {
    m_manageContourPointMenu = new QMenu(this);
    m_manageContourPointMenu->setSeparatorsCollapsible(false);
    connect(addItem(m_manageContourPointMenu, "Add Point", "addPoint", kAddPointTag), &QAction::triggered, this,
            [this] { callQtHandler("add a contour point", [this] { addPoint(); }); });
    connect(addItem(m_manageContourPointMenu, "Remove Point", "removePoint", kRemovePointTag), &QAction::triggered,
            this, [this] { callQtHandler("remove a contour point", [this] { removePoint(); }); });
    // Runs as a controller command, unlike the two items above, which go through
    // editContourAtMenuPoint. It carries a tag because its visibility and enabled state are set
    // separately for each click.
    connect(addItem(m_manageContourPointMenu, "Flatten Arc Segment", "flattenArcSegment", kFlattenArcSegmentTag),
            &QAction::triggered, this, [this] {
                callQtHandler("flatten an arc segment", [this] {
                    if (CView2DBaseResourcer* controller = getViewResourcer())
                        controller->execute("FlattenArcSegment");
                });
            });

    // Handed out by menuForSelectedProducts for as long as a movie track is selected.
    m_movieNodeMenu = new QMenu(this);
    m_movieNodeMenu->setSeparatorsCollapsible(false);

    m_viewMenu = new QMenu(this);
    // Qt's own hiding of surplus separators is switched off; menuForSelectedProducts calls
    // ValidateMenuSeparators on this menu instead.
    m_viewMenu->setSeparatorsCollapsible(false);
    const struct {
        const char* title;
        const char* action;
    } items[] = {{"Cut", "cut"}, {"Copy", "copy"}, {"Paste", "paste"}, {"Duplicate", "duplicate"},
                 {"Delete", "delete"}};
    for (const auto& entry : items) {
        // The connected lambda keeps its own copy, since it runs long after the loop variable is
        // gone. The inner lambda can capture by reference because it is used only within that
        // call.
        const std::string action = entry.action;
        connect(addItem(m_viewMenu, entry.title, entry.action), &QAction::triggered, this,
                [this, action] { callQtHandler("plan context menu", [&] { performAction(action); }); });
    }
    // Arranging the selection, and guides where the menu was asked for.
    const auto addCommandItem = [this](QMenu* menu, const char* title, const char* action) {
        const std::string name = action;
        connect(addItem(menu, title, action), &QAction::triggered, this,
                [this, name] { callQtHandler("plan context menu", [&] { performAction(name); }); });
    };
    m_viewMenu->addSeparator();
    m_alignMenu = m_viewMenu->addMenu(QStringLiteral("Align"));
    // The name goes on the action that stands for the submenu, because that action, not the
    // submenu, is what the parent's list of actions contains.
    m_alignMenu->menuAction()->setObjectName(QStringLiteral("alignMenu"));
    for (const auto& entry : {std::pair{"Left Edges", "alignHLeft"}, std::pair{"Horizontal Centers", "alignHCenters"},
                              std::pair{"Right Edges", "alignHRight"}, std::pair{"Top Edges", "alignVTop"},
                              std::pair{"Vertical Centers", "alignVCenters"}, std::pair{"Bottom Edges", "alignVBottom"}})
        addCommandItem(m_alignMenu, entry.first, entry.second);
    m_distributeMenu = m_viewMenu->addMenu(QStringLiteral("Distribute"));
    m_distributeMenu->menuAction()->setObjectName(QStringLiteral("distributeMenu"));
    for (const auto& entry : {std::pair{"Horizontal Spaces", "distributeSpacesHorizontally"},
                              std::pair{"Horizontal Centers", "distributeCentersHorizontally"},
                              std::pair{"Vertical Spaces", "distributeSpacesVertically"},
                              std::pair{"Vertical Centers", "distributeCentersVertically"}})
        addCommandItem(m_distributeMenu, entry.first, entry.second);
    m_viewMenu->addSeparator();
    addCommandItem(m_viewMenu, "Add Horizontal Guide Here", "createHorizontalGuideHere");
    addCommandItem(m_viewMenu, "Add Vertical Guide Here", "createVerticalGuideHere");
    // Shown only while the selection can take them (the menu's customisation asks the view).
    m_viewMenu->addSeparator();
    // Goes straight to the window, whereas the editing and arranging items above go through
    // performAction.
    connect(addItem(m_viewMenu, "Type & Representation…", "editBehaviorRepresent"), &QAction::triggered, this, [this] {
        callQtHandler("plan context menu", [&] {
            if (IViewHostWindow* window = getMainWindow())
                window->editBehaviorRepresent();
        });
    });
    // The roof assistant on the selected roof, and an automatic roof made editable.
    for (const auto& entry : {std::pair{"Convert to Custom Roof", "converAutoRoofToCustom"},
                              std::pair{"Change Roof Type", "changeRoofType"}}) {
        // One string serves as the item's object name and as the action the window is asked to
        // perform, so respelling it here changes both.
        const std::string action = entry.second;
        connect(addItem(m_viewMenu, entry.first, entry.second), &QAction::triggered, this, [this, action] {
            callQtHandler("plan context menu", [&] {
                if (IViewHostWindow* window = getMainWindow())
                    window->performWindowAction(action);
            });
        });
    }
    // Item name and controller command differ in their first letter, so each row holds both.
    // menuForSelectedProducts repeats the pairs for selectWall and selectNext and must be kept in
    // step with them.
    const struct {
        const char* title;
        const char* action;
        const char* command;
    } geometry[] = {{"Make Arc Wall", "makeArcWall", "MakeArcWall"},
                    {"Edit Arc Wall", "editArcWall", "EditArcWall"},
                    {"Select Wall", "selectWall", "SelectWall"},
                    {"Select Next", "selectNext", "SelectNext"}};
    for (const auto& entry : geometry) {
        const std::string command = entry.command;
        connect(addItem(m_viewMenu, entry.title, entry.action), &QAction::triggered, this, [this, command] {
            callQtHandler("plan context menu", [&] {
                if (CView2DBaseResourcer* controller = getViewResourcer())
                    controller->execute(command);
            });
        });
    }
}

QMenu* I2DView::menuForEvent(const QPointF& position) {
    CView2DBaseResourcer* controller = getViewResourcer();
    if (!controller)
        return menuForSelectedProducts(true);
    const float precision = CInputHandlerView2DBase::getPickPrecision(controller, EPD_Mouse);
    // Two steps: the widget position becomes a view point, and the controller's input transform
    // takes that to plan coordinates.
    const CXPoint point =
        controller->getInputTransform().transformPoint(CViewEventQt::viewPoint(*this, position));
    // This may change the selection, so it has to come before the selection is read below;
    // otherwise the menu could be chosen for what was selected before the click.
    controller->adjustSelectionForContextMenu(point, EPD_Mouse);
    // Point and device are kept for editContourAtMenuPoint, which reads them back once an item is
    // chosen.
    controller->setContextMenuLocation(point, EPD_Mouse);

    QMenu* menu = m_manageContourPointMenu;
    // The same menu object serves every click, so the state left by the previous one is wiped
    // here. contourPointMenuFor then switches on only what applies.
    for (QAction* item : menu->actions()) {
        item->setEnabled(false);
        if (item->data().toInt() == kFlattenArcSegmentTag)
            item->setVisible(false);
    }
    const CSelection* selection = controller->selection();
    // Contour points belong to one product; with none or several selected the general menu is
    // used.
    if (!selection || selection->selectionCount() != 1)
        return menuForSelectedProducts(true);
    if (QMenu* contour = contourPointMenuFor(selection->getMainProduct(), point, precision))
        return contour;
    return menuForSelectedProducts(true);
}

// Returns null when the contour menu does not fit, and the caller falls back to the general one.
// It counts on menuForEvent having checked the controller and its selection and having disabled
// all items.
QMenu* I2DView::contourPointMenuFor(CProduct* product, const CXPoint& point, float precision) {
    CView2DBaseResourcer* controller = getViewResourcer();
    const std::shared_ptr<CXBezierPath> contour = CContourAddRemovePointHelper::getPlanContour(product);
    if (!contour)
        return nullptr;
    const int kind = controller->selection()->getSelectionKind();
    // A contour selection qualifies by itself. An ordinary one qualifies only if the product has
    // contour dots and no rectangle dots in the plan.
    const bool applies = kind == CSelection::ESK_ContourProduct ||
                         (kind == CSelection::ESK_Ordinary && product->doesProductHaveContourDots(PLAN_VIEW) &&
                          !product->doesProductHaveRectDots(PLAN_VIEW));
    if (!applies)
        return nullptr;

    // Vertices are tried before the outline, because only a hit on a vertex can make Remove Point
    // available.
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = precision;
    params.pickingMode = CProduct::PM_ContourVertices;
    params.handleOffset = controller->getViewSpaceResizeHandleSize();
    product->pickXYHandle(params);
    bool found = false;
    // Handles count up from H_FirstContourVertex, so the difference is a zero-based vertex index:
    // H_FirstContourVertex + 2 asks about vertex 2. Smaller values mean that no vertex was hit.
    if (params.handle >= CProduct::H_FirstContourVertex) {
        found = true;
        itemTagged(m_manageContourPointMenu, kRemovePointTag)
            ->setEnabled(CContourAddRemovePointHelper::canRemoveHandle(
                contour, params.handle - CProduct::H_FirstContourVertex));
    } else {
        // Second try: a point close to the contour counts as found as well, while Remove Point
        // stays disabled.
        found = product->pickXYContourNearestHandle(point, precision, controller) >= CProduct::H_FirstContourVertex;
    }
    itemTagged(m_manageContourPointMenu, kAddPointTag)->setEnabled(found);
    // Roofs do not show this item; other products show it, greyed unless the command can run.
    itemTagged(m_manageContourPointMenu, kFlattenArcSegmentTag)->setVisible(product->getClassId() != ECI_Roof);
    // A runnable flatten command is enough to bring up this menu, even where neither vertex nor
    // contour was hit; the add and remove items are then greyed.
    if (controller->canExecute("FlattenArcSegment")) {
        itemTagged(m_manageContourPointMenu, kFlattenArcSegmentTag)->setEnabled(true);
        return m_manageContourPointMenu;
    }
    return found ? m_manageContourPointMenu : nullptr;
}

QMenu* I2DView::menuForSelectedProducts(bool from2DView) {
    CProject* project = getProject();
    // A selected movie track comes before anything else, whatever is selected on the plan.
    if (CCommands* commands = project ? project->getCommands(true) : nullptr; commands && commands->getSelectedMovieTrack())
        return m_movieNodeMenu;
    // The customised menu is what gets returned; the steps below come after it and adjust the
    // items of m_viewMenu in place.
    QMenu* menu = CustomizeCustomMenu(m_viewMenu, from2DView);
    // The cyclic picks at the menu's point: the wall under it, or the next object there.
    CView2DBaseResourcer* controller = getViewResourcer();
    // Without a main window the view counts as not being in viewing mode, so the two picks then
    // depend only on the click coming from the plan and on the controller.
    const bool viewing = getMainWindow() && getMainWindow()->isInViewingMode();
    for (const auto& [action, command] : {std::pair{"selectWall", "SelectWall"}, std::pair{"selectNext", "SelectNext"}})
        ValidateMenuItem(m_viewMenu, action, !viewing && from2DView && controller && controller->canExecute(command));
    ValidateMenuSeparators(m_viewMenu);
    // The arranging items are enabled as the plan can carry them out now.
    for (QMenu* sub : {m_alignMenu, m_distributeMenu}) {
        if (!sub)
            continue;
        bool any = false;
        // The call stands left of the "or" so that it runs for each item. With the order reversed,
        // the first enabled item would stop the others from being validated.
        for (QAction* item : sub->actions())
            any = validateMenuItem(item) || any;
        // A submenu in which no item can run is greyed as a whole.
        sub->menuAction()->setEnabled(any);
    }
    for (QAction* item : m_viewMenu->actions())
        if (item->objectName() == QLatin1String("createHorizontalGuideHere") ||
            item->objectName() == QLatin1String("createVerticalGuideHere"))
            validateMenuItem(item);
    return menu;
}

void I2DView::addPoint() {
    // Adding a point leaves the 3D views out of the refresh that follows; removing one includes
    // them.
    editContourAtMenuPoint(&CCommands::addHandleToContourProduct, false);
}

void I2DView::removePoint() {
    editContourAtMenuPoint(&CCommands::removeHandleFromContourProduct, true);
}

// Common to adding and removing: the member pointer names the CCommands method to call, and both
// take the same arguments. Nothing happens unless controller, commands, selection and a main
// product are all there, which is tested again here because the menu was built at an earlier
// moment.
void I2DView::editContourAtMenuPoint(ContourEdit edit, bool update3DViews) {
    CView2DBaseResourcer* controller = getViewResourcer();
    CProject* project = getProject();
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CSelection* selection = project ? project->getSelection() : nullptr;
    if (!controller || !commands || !selection || !selection->getMainProduct())
        return;
    // The pick precision is worked out for the device that opened the menu, to go with the point
    // stored at that time.
    const float precision = CInputHandlerView2DBase::getPickPrecision(controller, controller->getContextMenuDevice());
    (commands->*edit)(selection->getMainProduct(), controller->getContextMenuPoint(), precision);
    if (UIController* ui = project->getUIController())
        ui->updateUserInterface(true, update3DViews);
}

void I2DView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = nullptr;
    // Only the choice of menu is guarded here. exec blocks until the menu closes, and the items
    // built above guard their own handlers.
    callQtHandler("plan context menu", [&] { menu = menuForEvent(QPointF(event->pos())); });
    if (menu)
        menu->exec(event->globalPos());
    // Accepted even when there is no menu, so the event does not travel on to the parent widget.
    event->accept();
}

} // namespace quillo
