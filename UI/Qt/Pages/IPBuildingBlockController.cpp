/*
 * Runs the inspector page for building blocks, whose controls cover size, elevation, rotation,
 * pitch, locks, gluing, flips and detail. updateControls reads the selection through two
 * collectors and sets values and enabled states from them. Most handlers send a widget's value
 * through the kit under an action from the building block table. Rotation and pitch instead arrive
 * as radians through the overridden methods and go to the project's commands directly.
 */
#include "UI/Qt/Pages/IPBuildingBlockController.h"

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
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

const Kit::Action& act(const char* name) { return Kit::action(Kit::buildingBlockActions(), name); }

} // namespace

// The grid rows are fixed numbers: the sizes and proportions box fill 0 to 3, elevation is at 4,
// rotation at 5, and pitch at 7 with its slider at 8. The row returned by addSizeRows is not used,
// so inserting a row means renumbering those after it.
IPBuildingBlockController::IPBuildingBlockController(QWidget* parent) : IInspectorSubviewWithRotationAndPitch(parent) {
    setObjectName("InspectorBuildingBlockPage");
    m_rotateCache = 0.0f;
    QVBoxLayout* column = beginPage(this, "BlockIllustration");
    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "Block", {Size::Width, Size::Depth, Size::Height});
    addElevationRow(grid, 4, "Block", true);
    Kit::addRotationRow(this, grid, 5, "BlockRotation");
    Kit::addPitchRow(this, grid, 7, "BlockPitch");
    addGeometryLockRow(grid, 9, "Block", Kit::tr("Lock Geometry"));
    addCastShadowsRow(grid, 10, "Block");
    addDetailRow(grid, 11, "Block");
    column->addLayout(grid);
    column->addWidget(
        Kit::glueBoxes("BlockGlue", m_chkGlueEnabled, m_chkGlue, [this](QCheckBox* box) { setGlueOption(box); }));
    column->addLayout(Kit::flipButtons(this, "Block", m_flipButtons, [this](int which) {
        // The kit reports the button's position, 0, 1 or 2, so this order must match that of the
        // flip buttons.
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    column->addStretch(1);

    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setHeight(s); });
    Kit::bindLength(this, m_depth, m_depthStepper, [this](QWidget* s) { setDepth(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    Kit::bindSlider(this, m_levelOfDetailSlider, [this] { setLevelOfDetail(); });
    // The tag tells setLock which box was clicked: 0 for the size lock, 1 for the elevation lock.
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(0); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setLock(1); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    connect(m_castShadows, &QCheckBox::clicked, this, [this] { castShadowsClick(); });
}

// The three sizes share one code, as do rotation and pitch; a control not listed gets 0.
int IPBuildingBlockController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height || control == m_depth)
        return 1;
    if (control == m_rotate || control == m_pitch)
        return 4;
    if (control == m_elevation)
        return 8;
    return 0;
}

void IPBuildingBlockController::updateControls() {
    CProject* project = inspectingProject();
    CFurnitureCompatibleInfoCollectorVisitor c;
    c.visitForInspector(project);
    // The level of detail comes from this second collector, which brings its own lock flag, so the
    // slider is disabled by that flag and not by L.
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    const bool L = Kit::blocks(c.m_locked);
    // The marker is 1 for furniture and blocks and 0 for groups. A selection of groups alone
    // therefore disables the size fields, while a mix of 0 and 1 keeps them enabled if no lock
    // blocks them.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked) || !Kit::hasResizable(c.m_marker);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_depth, m_depthStepper, Kit::value(c.m_depth, sizes), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, sizes), project);
    for (auto [field, stepper] : {std::pair{m_width, m_widthStepper}, std::pair{m_depth, m_depthStepper},
                                  std::pair{m_height, m_heightStepper}, std::pair{m_elevation, m_elevationStepper}})
        Kit::limitStepper(this, field, stepper);
    // Elevation ignores the size lock and the marker, so it can still be edited for a group.
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    // Each lock box is disabled by the general lock alone and never by its own state, so that a
    // set lock can be cleared again.
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateLockControl(m_geometryLock, Kit::value(c.m_geometryLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateCheckControl(m_chkGlueEnabled, Kit::value(c.m_glueEnabled, L));
    // Sides need the switch on for at least part of the selection: a mixed switch leaves them
    // usable, one that is off everywhere disables all six.
    const bool glueOff = Kit::switchedOff(c.m_glueEnabled);
    for (size_t side = 0; side < m_chkGlue.size(); ++side)
        UIUtils::updateGlueControl(m_chkGlue[side], Kit::value(c.m_glue[side], L || glueOff));
    UIUtils::updateCheckControl(m_castShadows, Kit::value(c.m_castsShadows, L));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L));
    // The pitch keeps what it shows; only its enabled state follows the lock.
    enablePitchControls(!L);
    // With nothing collected the flips are disabled, as the lock is then neither mixed nor single;
    // a partly locked selection keeps them enabled.
    enableFlips(Kit::flipEnabled(c.m_locked));
    UIUtils::updateSliderControl(m_levelOfDetailSlider, Kit::value(contour.m_levelOfDetail, Kit::blocks(contour.m_locked)),
                                 Kit::kDetailSteps);
    Kit::showPicture(m_illustration, c.pictureName(true).c_str());
}

// Only the group of the table entry is used here; the command takes the angle itself, so the
// entry's key plays no part. Pitching works the same way.
void IPBuildingBlockController::rotateWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(act("rotate").group, radians);
}

void IPBuildingBlockController::pitchWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->pitchSelectionWithPreferredMultiId(act("pitch").group, radians);
}

void IPBuildingBlockController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPBuildingBlockController::setHeight(QWidget* sender) { Kit::sendLength(this, act("setHeight"), sender); }
void IPBuildingBlockController::setDepth(QWidget* sender) { Kit::sendLength(this, act("setDepth"), sender); }
void IPBuildingBlockController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }

// The size lock sends the set or cleared value of its table entry, while the elevation lock sends
// its state as 1 or 0.
void IPBuildingBlockController::setLock(int tag) {
    if (tag == 0)
        Kit::sendLock(this, act("setSizeLock"), m_sizeLock);
    else
        Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}

void IPBuildingBlockController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPBuildingBlockController::setGeometryLock() {
    Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock));
}

// The switch uses the action's own key, and each side a key with its tag plus one as index, so tag
// 5 (back) gives index 6.
void IPBuildingBlockController::setGlueOption(QCheckBox* sender) {
    const Kit::Action& glue = act("setGlueOption");
    if (sender == m_chkGlueEnabled) {
        Kit::sendInt(this, glue, Kit::state(sender));
        return;
    }
    // A null sender becomes -1 and is dropped by the range check. A box without the property would
    // read as 0, the top side, so each side box must carry its tag.
    const int tag = sender ? sender->property("quilloTag").toInt() : -1;
    if (tag >= 0 && tag <= 5)
        forMultiProductsSetIntValue(glue.group, Kit::state(sender), Kit::glueKey(tag));
}

// A flip is a one-time action with no state to read, so each of the three sends a constant 1 and
// the key tells them apart.
void IPBuildingBlockController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPBuildingBlockController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPBuildingBlockController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPBuildingBlockController::castShadowsClick() {
    Kit::sendInt(this, act("castShadows"), Kit::state(m_castShadows));
}
void IPBuildingBlockController::setLevelOfDetail() {
    // The slider counts in hundredths, so position 35 is sent as 0.35.
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

} // namespace quillo
