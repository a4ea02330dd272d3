/*
 * Shows the selected columns' values in an inspector page and sends the user's edits back as
 * project commands. updateControls() visits the selection with a collector and fills each widget
 * from it, with the locks deciding what is blocked. Edits run the other way: a bound widget calls
 * its slot, and the slot looks up a named action in the column table and has the page kit send it.
 * Rotation skips the kit's senders and goes straight to the project's commands. The constructor
 * has to build the rows before it binds them, because the bindings take the widget pointers as
 * they are at that moment.
 */
#include "UI/Qt/Pages/IPColumnController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// The slots name a command and leave its details, such as the product group that rotateWithValue()
// needs, to the column table.
const Kit::Action& act(const char* name) { return Kit::action(Kit::columnActions(), name); }

} // namespace

IPColumnController::IPColumnController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    setObjectName("InspectorColumnPage");
    m_rotateCache = 0.0f;
    QVBoxLayout* column = beginPage(this, "ColumnIllustration");
    QGridLayout* grid = Kit::pageGrid();
    // Only width and depth come from the shared helper. The column's own three heights start at
    // row 3, so rows 0 to 2 belong to this call.
    addSizeRows(grid, 0, "Column", {Size::Width, Size::Depth});
    m_totalHeight = Kit::field("ColumnTotalHeight");
    m_totalHeightStepper = new IStepper;
    Kit::addSizeRow(grid, 3, Kit::tr("Height:"), m_totalHeight, m_totalHeightStepper);
    m_capitalHeight = Kit::field("ColumnCapitalHeight");
    m_capitalHeightStepper = new IStepper;
    Kit::addSizeRow(grid, 4, Kit::tr("Capital:"), m_capitalHeight, m_capitalHeightStepper);
    m_baseHeight = Kit::field("ColumnBaseHeight");
    m_baseHeightStepper = new IStepper;
    Kit::addSizeRow(grid, 5, Kit::tr("Base:"), m_baseHeight, m_baseHeightStepper);
    addElevationRow(grid, 6, "Column", true);
    // The rotation controls get two grid rows, 7 and 8, which is why the shadows box goes to row
    // 9.
    Kit::addRotationRow(this, grid, 7, "ColumnRotation");
    addCastShadowsRow(grid, 9, "Column");
    column->addLayout(grid);
    column->addStretch(1);

    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_depth, m_depthStepper, [this](QWidget* s) { setDepth(s); });
    Kit::bindLength(this, m_totalHeight, m_totalHeightStepper, [this](QWidget* s) { setTotalHeight(s); });
    Kit::bindLength(this, m_capitalHeight, m_capitalHeightStepper, [this](QWidget* s) { setCapitalHeight(s); });
    Kit::bindLength(this, m_baseHeight, m_baseHeightStepper, [this](QWidget* s) { setBaseHeight(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    // clicked is emitted for a user's click but not for setChecked(), so updateControls() can set
    // these boxes without sending a command back to the project.
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setElevationLock(); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_castShadows, &QCheckBox::clicked, this, [this] { castShadowsClick(); });
}

// Groups the fields by the kind of value they hold: the five sizes share one code, while elevation
// has its own although it is a length too. A control that is not listed gives 0.
int IPColumnController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_depth || control == m_totalHeight || control == m_baseHeight ||
        control == m_capitalHeight)
        return 1;
    if (control == m_rotate)
        return 4;
    if (control == m_elevation)
        return 8;
    return 0;
}

void IPColumnController::updateControls() {
    CProject* project = inspectingProject();
    CColumnInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool L = Kit::blocks(c.m_locked);
    // The size lock covers width and depth only; the three heights follow the general lock. With
    // the size lock set and the general one clear, sizes is true and L is false, so total, capital
    // and base height stay open to editing.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_depth, m_depthStepper, Kit::value(c.m_depth, sizes), project);
    UIUtils::updateSizeControl(m_totalHeight, m_totalHeightStepper, Kit::value(c.m_height, L), project);
    UIUtils::updateSizeControl(m_capitalHeight, m_capitalHeightStepper, Kit::value(c.m_capitalHeight, L), project);
    UIUtils::updateSizeControl(m_baseHeight, m_baseHeightStepper, Kit::value(c.m_baseHeight, L), project);
    Kit::limitStepper(this, m_elevation, m_elevationStepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    for (auto [field, stepper] : {std::pair{m_width, m_widthStepper}, std::pair{m_depth, m_depthStepper},
                                  std::pair{m_totalHeight, m_totalHeightStepper},
                                  std::pair{m_capitalHeight, m_capitalHeightStepper},
                                  std::pair{m_baseHeight, m_baseHeightStepper}})
        Kit::limitStepper(this, field, stepper);
    // The lock boxes are blocked by the general lock alone. If the size lock also blocked its own
    // box, nobody could release it from this page.
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateCheckControl(m_castShadows, Kit::value(c.m_castsShadows, L));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L));
    Kit::showPicture(m_illustration, c.pictureName().c_str());
}

void IPColumnController::rotateWithValue(float radians) {
    // Without a project the turn is dropped. The group from the table tells the command which kind
    // of product in the selection is preferred.
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(act("rotate").group, radians);
}

void IPColumnController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPColumnController::setDepth(QWidget* sender) { Kit::sendLength(this, act("setDepth"), sender); }
void IPColumnController::setTotalHeight(QWidget* sender) { Kit::sendLength(this, act("setTotalHeight"), sender); }
void IPColumnController::setCapitalHeight(QWidget* sender) { Kit::sendLength(this, act("setCapitalHeight"), sender); }
void IPColumnController::setBaseHeight(QWidget* sender) { Kit::sendLength(this, act("setBaseHeight"), sender); }
void IPColumnController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }
// The size lock hands over the box itself through sendLock(), unlike the other switches, which
// send just the state read from their box.
void IPColumnController::setLock() { Kit::sendLock(this, act("setSizeLock"), m_sizeLock); }
void IPColumnController::setElevationLock() {
    Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}
void IPColumnController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPColumnController::castShadowsClick() { Kit::sendInt(this, act("castShadows"), Kit::state(m_castShadows)); }

} // namespace quillo
