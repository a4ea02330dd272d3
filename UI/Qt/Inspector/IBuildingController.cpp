/*
 * Shows a building and its current storey in the inspector and sends the user's edits back to the
 * project. updateControls() collects the data with a visitor and fills the length fields, the
 * storey picture and the buttons from it. The buttons and the context menu offer the same
 * commands, which go through the project's UI controller, while lengths are written as properties
 * of a product group. A click on the picture changes the current storey. Project and controller
 * are looked up anew for each action, and a missing one turns the action into nothing.
 */
#include "UI/Qt/Inspector/IBuildingController.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/IBuildingView.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IEventPassDownScrollView.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QAction>
#include <QGridLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

struct MenuEntry {
    int tag;
    const char* title;
};

// The order of the rows is the order in the menu. The tag travels as the item's data, and both the
// triggered handler and validateMenuItem() switch on it, so a new row needs a case in each.
const MenuEntry kMenu[] = {
    {IBuildingController::kInsertStoreyAbove, "Add Storey Above"},
    {IBuildingController::kInsertStoreyBelow, "Add Storey Below"},
    {IBuildingController::kMarkAsGround, "Mark as Ground Storey"},
    {IBuildingController::kAddRoofAbove, "Add Roof Above"},
    {IBuildingController::kRemoveRoofAbove, "Remove Roof Above"},
    {IBuildingController::kAddRoofOnCurrent, "Add Roof on Current Storey"},
    {IBuildingController::kRemoveRoofOnCurrent, "Remove Roof on Current Storey"},
    {IBuildingController::kDeleteStorey, "Delete Storey"},
};

// Passes a null project on as a null controller, so callers need a single check for both.
UIController* controllerOf(const CProject* project) { return project ? project->getUIController() : nullptr; }

IStepper* limitedStepper(double minimum, double maximum) {
    auto* stepper = new IStepper;
    stepper->setRange(minimum, maximum);
    stepper->setIncrement(0.01);
    return stepper;
}

} // namespace

IBuildingController::IBuildingController(QWidget* parent) : IInspectorSubview(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);

    // The picture scrolls inside the inspector's own scroll view: at its ends the wheel goes on to it.
    m_scrollArea = new IEventPassDownScrollView;
    m_scrollArea->setObjectName("BuildingPictureScroll");
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picture follows the width of the area, which is why no horizontal bar is needed. Its
    // height has a minimum of one card, and when it is taller than the fixed height of the area it
    // scrolls.
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFixedHeight(kPictureHeight);
    m_buildingView = new IBuildingView;
    m_buildingView->setMinimumHeight(IBuildingView::kCardHeight);
    m_scrollArea->setWidget(m_buildingView);
    m_buildingView->setAction([this] { buildingViewClicked(); });
    column->addWidget(m_scrollArea);

    m_menu = new QMenu(this);
    m_menu->setObjectName("BuildingMenu");
    for (const MenuEntry& entry : kMenu) {
        QAction* item = m_menu->addAction(Kit::tr(entry.title));
        item->setData(entry.tag);
    }
    // Validated at each opening, because the current storey, its roof or the inspected project may
    // have changed since the menu was last shown.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (QAction* item : m_menu->actions())
            validateMenuItem(item);
    });
    connect(m_menu, &QMenu::triggered, this, [this](QAction* item) {
        switch (item->data().toInt()) {
        case kInsertStoreyAbove: addStoreyAbove(); break;
        case kInsertStoreyBelow: addStoreyBelow(); break;
        case kMarkAsGround: markStoreyAsGround(); break;
        case kAddRoofAbove: addRoofAbove(); break;
        case kRemoveRoofAbove: removeRoofAbove(); break;
        case kAddRoofOnCurrent: addRoofOnCurrent(); break;
        case kRemoveRoofOnCurrent: removeRoofOnCurrent(); break;
        case kDeleteStorey: deleteStorey(); break;
        default: break;
        }
    });
    m_buildingView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the position in the picture's own coordinates, while popup() expects a
    // position on the screen.
    connect(m_buildingView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_buildingView->mapToGlobal(at)); });

    QGridLayout* grid = Kit::pageGrid();
    m_buildingElevation = Kit::field("BuildingElevation");
    m_buildingElevationStepper = limitedStepper(-100, 100);
    m_foundationHeight = Kit::field("BuildingFoundationHeight");
    m_foundationHeightStepper = limitedStepper(0.0095, 100);
    m_slabHeight = Kit::field("BuildingSlabHeight");
    m_slabHeightStepper = limitedStepper(0.0095, 100);
    m_storeyHeight = Kit::field("BuildingStoreyHeight");
    m_storeyHeightStepper = limitedStepper(0.0095, 100);
    Kit::addSizeRow(grid, 0, Kit::tr("Building Elevation:"), m_buildingElevation, m_buildingElevationStepper);
    Kit::addSizeRow(grid, 1, Kit::tr("Foundation Height:"), m_foundationHeight, m_foundationHeightStepper);
    Kit::addSizeRow(grid, 2, Kit::tr("Slab Height:"), m_slabHeight, m_slabHeightStepper);
    Kit::addSizeRow(grid, 3, Kit::tr("Storey Height:"), m_storeyHeight, m_storeyHeightStepper);
    column->addLayout(grid);

    m_addStoreyAboveButton = Kit::button("BuildingAddStoreyAbove", Kit::tr("Add Storey Above"));
    m_addStoreyBelowButton = Kit::button("BuildingAddStoreyBelow", Kit::tr("Add Storey Below"));
    m_markStoreyAsGroundButton = Kit::button("BuildingMarkAsGround", Kit::tr("Mark as Ground Storey"));
    m_addRoofAboveButton = Kit::button("BuildingAddRoofAbove", Kit::tr("Add Roof Above"));
    m_deleteRoofAboveButton = Kit::button("BuildingRemoveRoofAbove", Kit::tr("Remove Roof Above"));
    m_addRoofOnCurrentButton = Kit::button("BuildingAddRoofOnCurrent", Kit::tr("Add Roof on Current Storey"));
    m_deleteRoofOnCurrentButton = Kit::button("BuildingRemoveRoofOnCurrent", Kit::tr("Remove Roof on Current Storey"));
    m_deleteStoreyButton = Kit::button("BuildingDeleteStorey", Kit::tr("Delete Storey"));
    for (QPushButton* button : {m_addStoreyAboveButton, m_addStoreyBelowButton, m_markStoreyAsGroundButton,
                                m_addRoofAboveButton, m_deleteRoofAboveButton, m_addRoofOnCurrentButton,
                                m_deleteRoofOnCurrentButton, m_deleteStoreyButton})
        column->addWidget(button);
    column->addStretch(1);

    connect(m_addStoreyAboveButton, &QPushButton::clicked, this, [this] { addStoreyAbove(); });
    connect(m_addStoreyBelowButton, &QPushButton::clicked, this, [this] { addStoreyBelow(); });
    connect(m_markStoreyAsGroundButton, &QPushButton::clicked, this, [this] { markStoreyAsGround(); });
    connect(m_addRoofAboveButton, &QPushButton::clicked, this, [this] { addRoofAbove(); });
    connect(m_deleteRoofAboveButton, &QPushButton::clicked, this, [this] { removeRoofAbove(); });
    connect(m_addRoofOnCurrentButton, &QPushButton::clicked, this, [this] { addRoofOnCurrent(); });
    connect(m_deleteRoofOnCurrentButton, &QPushButton::clicked, this, [this] { removeRoofOnCurrent(); });
    connect(m_deleteStoreyButton, &QPushButton::clicked, this, [this] { deleteStorey(); });
    Kit::bindLength(this, m_buildingElevation, m_buildingElevationStepper,
                    [this](QWidget* s) { buildingElevationChanged(s); });
    Kit::bindLength(this, m_foundationHeight, m_foundationHeightStepper,
                    [this](QWidget* s) { foundationHeightChanged(s); });
    Kit::bindLength(this, m_slabHeight, m_slabHeightStepper, [this](QWidget* s) { slabHeightChanged(s); });
    Kit::bindLength(this, m_storeyHeight, m_storeyHeightStepper, [this](QWidget* s) { storeyHeightChanged(s); });

    // Registered after the controls are made, because a refresh uses them. The callback asks for a
    // delayed update instead of rebuilding the controls in the middle of the notification.
    CXEventCenter::addObserver(this, [this] { delayedUpdateControls(); }, "Building Storey Plan Changed Notification");
}

// The registered callback holds a bare `this`, so the registration has to end before the object
// does.
IBuildingController::~IBuildingController() { CXEventCenter::removeObserver(this); }

int IBuildingController::controlSemantic(const QWidget* control) const {
    // The building's elevation is not an elevation in a storey: its range never narrows to the
    // selected product's.
    if (control == m_buildingElevation)
        return 2;
    if (control == m_foundationHeight || control == m_slabHeight || control == m_storeyHeight)
        return 1;
    // Whatever is not one of the four length fields gets 0, their steppers included.
    return 0;
}

// Widens a small plan to at least 5 by 4 around its centre, with half of the shortfall on each
// side. A plan 3 wide and 6 high gets dx = (5 - 3) / 2 = 1 and dy = 0: its origin moves left by 1,
// its width becomes 5 and its height stays 6. A plan that is large enough comes back unchanged,
// and an empty one grows to the full 5 by 4.
CXRect IBuildingController::grownBounds(const CXRect& bounds) {
    CXRect grown = bounds;
    const float dx = std::max(0.0f, 5.0f - bounds.size.width) / 2.0f;
    const float dy = std::max(0.0f, 4.0f - bounds.size.height) / 2.0f;
    grown.origin.x -= dx;
    grown.origin.y -= dy;
    grown.size.width += 2 * dx;
    grown.size.height += 2 * dy;
    return grown;
}

// Turns a row of the picture into the storey number that setCurrentBuildingStorey() takes, for the
// first building collected. A level hint for the row comes first; without one the number is the
// distance from the ground storey, so with the ground at row 1, row 3 gives 2 and row 0 gives -1.
// It answers false and leaves *number untouched when there is no building, when the row is out of
// range, or when there is neither a hint nor a ground storey.
bool IBuildingController::storeyNumberForIndex(const CBuildingInfoCollectorVisitor& collector, int index, int* number) {
    if (collector.m_buildings.empty())
        return false;
    const CBuildingInfoCollectorVisitor::BuildingEntry& entry = collector.m_buildings.front();
    if (index < 0 || index >= int(entry.storeyTitles.size()))
        return false;
    // The level is what the building counts by; the distance from a ground storey that may not
    // exist is not.
    if (index < int(entry.levelHints.size()))
        *number = entry.levelHints[size_t(index)];
    else if (entry.groundStoreyIndex >= 0)
        *number = index - entry.groundStoreyIndex;
    else
        return false;
    return true;
}

// Tells whether the storey above the current one is a loft, which decides between offering to add
// a roof and offering to remove it. Without a controller the answer is false, so the choice falls
// on adding.
bool IBuildingController::loftAbove() const {
    UIController* controller = controllerOf(inspectingProject());
    return controller && UIController::isStoreyLoft(controller->getBuildingStoreyAboveCurrent());
}

bool IBuildingController::loftCurrent() const {
    UIController* controller = controllerOf(inspectingProject());
    return controller && UIController::isStoreyLoft(controller->getCurrentBuildingStorey());
}

// Sets one item's enabled and visible state from the controller. The result reports the enabled
// state only; an item can be hidden and still answer true.
bool IBuildingController::validateMenuItem(QAction* item) const {
    if (!item)
        return false;
    UIController* controller = controllerOf(inspectingProject());
    // Without a controller each item is disabled but none is hidden, so the add and remove items
    // of a roof then show side by side.
    bool enabled = controller != nullptr;
    bool hidden = false;
    if (controller) {
        switch (item->data().toInt()) {
        case kInsertStoreyAbove: enabled = controller->canInsertStoreyAboveCurrent(); break;
        case kInsertStoreyBelow: enabled = controller->canInsertStoreyBelowCurrent(); break;
        case kMarkAsGround: enabled = controller->canMarkCurrentStoreyAsGround(); break;
        case kAddRoofAbove:
        case kRemoveRoofAbove: {
            const bool loft = loftAbove();
            // Asks about the change that is possible now: adding a roof when there is no loft,
            // removing it when there is one.
            enabled = controller->canAddOrRemoveRoofAbove(!loft);
            // Keeps one item of the pair visible. With a loft above, the add item compares true
            // with true and is hidden, while the remove item compares false with true and stays;
            // without a loft it is the other way round.
            hidden = (item->data().toInt() == kAddRoofAbove) == loft;
            break;
        }
        case kAddRoofOnCurrent:
        case kRemoveRoofOnCurrent: {
            const bool loft = loftCurrent();
            enabled = controller->canAddOrRemoveRoofOnCurrent(!loft);
            // The same rule as for the roof above, applied to the current storey.
            hidden = (item->data().toInt() == kAddRoofOnCurrent) == loft;
            break;
        }
        case kDeleteStorey: enabled = controller->canDeleteCurrentStorey(); break;
        default: break;
        }
    }
    item->setEnabled(enabled);
    item->setVisible(!hidden);
    return enabled;
}

void IBuildingController::updateControls() {
    CProject* project = inspectingProject();
    // A single visit supplies the fields, the picture and the lock states, so they all describe
    // the same moment of the project.
    CBuildingInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool building = !c.m_locked.isEmpty();
    // No building found counts as locked, and the lock value is not examined then. The storey
    // below is treated the same way.
    const bool buildingLocked = !building || Kit::blocks(c.m_locked);
    const bool storey = !c.m_storeyLocked.isEmpty();
    const bool storeyLocked = !storey || Kit::blocks(c.m_storeyLocked);
    // Elevation and foundation follow the building's lock, slab and storey height the storey's. A
    // locked storey in an unlocked building therefore blocks just the last two.
    UIUtils::updateSizeControl(m_buildingElevation, m_buildingElevationStepper, Kit::value(c.m_elevation, buildingLocked),
                               project);
    UIUtils::updateSizeControl(m_foundationHeight, m_foundationHeightStepper,
                               Kit::value(c.m_basementSlabThickness, buildingLocked), project);
    UIUtils::updateSizeControl(m_slabHeight, m_slabHeightStepper, Kit::value(c.m_slabAboveThickness, storeyLocked),
                               project);
    UIUtils::updateSizeControl(m_storeyHeight, m_storeyHeightStepper, Kit::value(c.m_storeyHeight, storeyLocked),
                               project);
    // The stepper ranges stay those set at load; the update above may set a finer increment only.

    if (!c.m_buildings.empty()) {
        // The first building is drawn, the same one storeyNumberForIndex() reads, so a clicked row
        // and the number found for it belong together.
        const CBuildingInfoCollectorVisitor::BuildingEntry& entry = c.m_buildings.front();
        std::vector<IBuildingView::LevelPlan> plans;
        plans.reserve(entry.storeyTitles.size());
        // The titles decide how many rows there are. With four titles and three plans, the last
        // row keeps its title and gets a null plan.
        for (size_t i = 0; i < entry.storeyTitles.size(); ++i)
            plans.push_back({entry.storeyTitles[i], i < entry.levelPlans.size() ? entry.levelPlans[i] : nullptr});
        m_buildingView->setLevelPlans(plans, entry.currentStoreyIndex, entry.groundStoreyIndex,
                                      grownBounds(entry.planBounds));
    } else {
        m_buildingView->clearLevelPlans();
    }
    m_buildingView->setEnabled(!c.m_buildings.empty());

    const bool editable = building && !buildingLocked;
    UIController* controller = controllerOf(project);
    // A button is enabled when three things hold together: there is a controller, the building is
    // found and unlocked, and the command itself is allowed.
    const auto enable = [&](QPushButton* button, bool on) { button->setEnabled(controller && editable && on); };
    const bool above = loftAbove();
    const bool aboveAllowed = controller && controller->canAddOrRemoveRoofAbove(!above);
    // Both buttons of the pair get the same permission, since the visibility set below leaves just
    // one of them to be clicked.
    enable(m_addRoofAboveButton, aboveAllowed);
    enable(m_deleteRoofAboveButton, aboveAllowed);
    m_addRoofAboveButton->setVisible(!above);
    m_deleteRoofAboveButton->setVisible(above);
    const bool current = loftCurrent();
    const bool currentAllowed = controller && controller->canAddOrRemoveRoofOnCurrent(!current);
    enable(m_addRoofOnCurrentButton, currentAllowed);
    enable(m_deleteRoofOnCurrentButton, currentAllowed);
    m_addRoofOnCurrentButton->setVisible(!current);
    m_deleteRoofOnCurrentButton->setVisible(current);
    // The controller is tested here as well as in the lambda, because the argument is evaluated
    // before the lambda runs and would otherwise call through a null pointer.
    enable(m_addStoreyAboveButton, controller && controller->canInsertStoreyAboveCurrent());
    enable(m_addStoreyBelowButton, controller && controller->canInsertStoreyBelowCurrent());
    enable(m_markStoreyAsGroundButton, controller && controller->canMarkCurrentStoreyAsGround());
    enable(m_deleteStoreyButton, controller && controller->canDeleteCurrentStorey());
}

// --- Actions ---

void IBuildingController::addStoreyAbove() {
    // The commands share this form: without a project or controller they do nothing. Whether a
    // command is allowed is worked out earlier, when its button or menu item is enabled.
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->insertStoreyAboveCurrent();
}

void IBuildingController::addStoreyBelow() {
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->insertStoreyBelowCurrent();
}

void IBuildingController::markStoreyAsGround() {
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->markCurrentStoreyAsGround();
}

void IBuildingController::deleteStorey() {
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->deleteCurrentStorey();
}

void IBuildingController::addRoofAbove() {
    // One controller command serves both directions: true adds the roof, and removeRoofAbove()
    // passes false to take it away.
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->addOrRemoveRoofAbove(true);
}

void IBuildingController::removeRoofAbove() {
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->addOrRemoveRoofAbove(false);
}

void IBuildingController::addRoofOnCurrent() {
    // The same pair of directions as for the roof above, but for the storey that is current.
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->addOrRemoveRoofOnCurrent(true);
}

void IBuildingController::removeRoofOnCurrent() {
    if (UIController* controller = controllerOf(inspectingProject()))
        controller->addOrRemoveRoofOnCurrent(false);
}

void IBuildingController::buildingViewClicked() {
    CProject* project = inspectingProject();
    UIController* controller = controllerOf(project);
    if (!controller)
        return;
    // The project is visited again instead of relying on data from the last update, so the clicked
    // row is matched with the storeys as they are now.
    CBuildingInfoCollectorVisitor c;
    c.visitForInspector(project);
    int number = 0;
    if (storeyNumberForIndex(c, m_buildingView->currentStoreyIdx(), &number))
        controller->setCurrentBuildingStorey(0, number);
    // A refused change shows the storey that stays current.
    delayedUpdateControls();
}

// The shared way from a length field to the model: the sender's value is converted to native
// units, narrowed to float and set on the products of the group. If the conversion fails, nothing
// is sent and the answer is false; otherwise it is the setter's own result.
bool IBuildingController::sendLength(EMultiIdentification group, EPropertyKey key, QWidget* sender) {
    double value = 0;
    if (!controlValueToNativeUnits(sender, &value))
        return false;
    return forMultiProductsSetFloatValue(group, float(value), key);
}

// The four handlers differ in group and property key alone, and each of them drops the result of
// sendLength().
void IBuildingController::buildingElevationChanged(QWidget* sender) {
    sendLength(EMI_CurrentBuilding, makePropertyKey(91), sender);
}

void IBuildingController::foundationHeightChanged(QWidget* sender) {
    // Key 88 serves both slabs. The group tells them apart: here the foundation's slab, in
    // slabHeightChanged() the slab of the current storey.
    sendLength(EMI_CurrentFoundationSlab, makePropertyKey(88), sender);
}

void IBuildingController::slabHeightChanged(QWidget* sender) {
    sendLength(EMI_CurrentStoreySlab, makePropertyKey(88), sender);
}

void IBuildingController::storeyHeightChanged(QWidget* sender) {
    // Goes to the storey itself and not to its slab, so the value under key 88 is not written
    // here.
    sendLength(EMI_CurrentStorey, makePropertyKey(86), sender);
}

} // namespace quillo
