/*
 * Builds the page for a slab opening and its stairs, which are shown together but locked
 * separately. updateControls gathers both with one visitor and the level of detail with another,
 * then fills each group of controls under its own lock. User edits run through the setters bound
 * in the constructor, which send a named action and a value through Kit. Rotation goes straight to
 * the project's commands, borrowing only the group of its action.
 */
#include "UI/Qt/Pages/IPSlabOpeningController.h"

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

// Searches the slab opening table, not the slab one, so a key used here needs an entry in
// Kit::slabOpeningActions() even where the slab page has one of the same name.
const Kit::Action& act(const char* name) { return Kit::action(Kit::slabOpeningActions(), name); }

} // namespace

// The size, rotation and lock rows come first and the stairs rows start at 6. These numbers are
// fixed by hand, so a taller block above means moving the ones below. The bindings follow the
// layout code because they need the finished controls.
IPSlabOpeningController::IPSlabOpeningController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    setObjectName("InspectorSlabOpeningPage");
    QVBoxLayout* column = beginPage(this, "SlabOpeningIllustration");
    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "SlabOpening", {Size::Width, Size::Depth});
    Kit::addRotationRow(this, grid, 3, "SlabOpeningRotation");
    addGeometryLockRow(grid, 5, "SlabOpening", Kit::tr("Lock Geometry"));
    m_stairsElevation = Kit::field("StairsElevation");
    m_stairsElevationStepper = new IStepper;
    Kit::addSizeRow(grid, 6, Kit::tr("Stairs elevation:"), m_stairsElevation, m_stairsElevationStepper);
    m_stairsHandrailHeight = Kit::field("StairsHandrailHeight");
    m_stairsHandrailHeightStepper = new IStepper;
    Kit::addSizeRow(grid, 7, Kit::tr("Handrail height:"), m_stairsHandrailHeight, m_stairsHandrailHeightStepper);
    addCastShadowsRow(grid, 8, "Stairs");
    addDetailRow(grid, 9, "SlabOpening");
    column->addLayout(grid);
    column->addLayout(Kit::flipButtons(this, "SlabOpening", m_flipButtons, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    m_typeAndRepresentationBtn = Kit::button("StairsTypeAndRepresentation", Kit::tr("Type & Representation…"));
    column->addWidget(m_typeAndRepresentationBtn);
    column->addStretch(1);

    // The callback receives the widget that was edited, so one setter serves both the field and
    // its stepper.
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_depth, m_depthStepper, [this](QWidget* s) { setDepth(s); });
    Kit::bindLength(this, m_stairsElevation, m_stairsElevationStepper, [this](QWidget* s) { setStairsElevation(s); });
    Kit::bindLength(this, m_stairsHandrailHeight, m_stairsHandrailHeightStepper,
                    [this](QWidget* s) { setStairsHandrailHeight(s); });
    Kit::bindSlider(this, m_levelOfDetailSlider, [this] { setLevelOfDetail(); });
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    connect(m_castShadows, &QCheckBox::clicked, this, [this] { castShadowsClick(); });
    // The type and representation dialog is not there yet.
    m_typeAndRepresentationBtn->setEnabled(false);
}

// Size and rotation return the same codes as on the slab page, 1 and 4, but the stairs elevation
// returns 8 where a slab's elevation returns 2. A control not listed gives 0, so a new field needs
// its own branch.
int IPSlabOpeningController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_depth)
        return 1;
    if (control == m_rotate)
        return 4;
    if (control == m_stairsElevation)
        return 8;
    if (control == m_stairsHandrailHeight)
        return 3;
    return 0;
}

// Blocking follows two independent flags: L for the opening's size, locks, rotation and flips, and
// stairs for the elevation, handrail and shadows. With the opening locked and the stairs not, the
// last three stay editable. The detail slider follows neither, but the lock found by the contour
// visitor.
void IPSlabOpeningController::updateControls() {
    CProject* project = inspectingProject();
    CStairsOpeningInfoCollectorVisitor c;
    c.visitForInspector(project);
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    const bool L = Kit::blocks(c.m_openingLocked);
    const bool stairs = Kit::blocks(c.m_stairsLocked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, L || Kit::blocks(c.m_sizeLocked)), project);
    UIUtils::updateSizeControl(m_depth, m_depthStepper, Kit::value(c.m_depth, L || Kit::blocks(c.m_sizeLocked)), project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_depth, m_depthStepper);
    // The size lock blocks width and depth but not its own check box, which depends on L alone;
    // otherwise a locked size could not be released here.
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_geometryLock, Kit::value(c.m_geometryLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L));
    enableFlips(Kit::flipEnabled(c.m_openingLocked));
    Kit::limitStepper(this, m_stairsElevation, m_stairsElevationStepper);
    Kit::limitStepper(this, m_stairsHandrailHeight, m_stairsHandrailHeightStepper);
    UIUtils::updateSizeControl(m_stairsElevation, m_stairsElevationStepper, Kit::value(c.m_stairsElevation, stairs),
                               project);
    UIUtils::updateSizeControl(m_stairsHandrailHeight, m_stairsHandrailHeightStepper,
                               Kit::value(c.m_handrailHeight, stairs), project);
    UIUtils::updateCheckControl(m_castShadows, Kit::value(c.m_castsShadows, stairs));
    UIUtils::updateSliderControl(m_levelOfDetailSlider, Kit::value(contour.m_levelOfDetail, Kit::blocks(contour.m_locked)),
                                 Kit::kDetailSteps);
    // isSingle() is tested before getValue(), so a selection that mixes stairs with and without
    // shadows shows the plain picture, the same as one that casts none.
    const bool shadowed = c.m_castsShadows.isSingle() && c.m_castsShadows.getValue();
    Kit::showPicture(m_illustration, shadowed ? "inspector_stairs_shadowed_pict" : "inspector_stairs_pict");
    m_typeAndRepresentationBtn->setEnabled(false);
}

// The angle is in radians. Without a project the call does nothing.
void IPSlabOpeningController::rotateWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(act("rotate").group, radians);
}

void IPSlabOpeningController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPSlabOpeningController::setDepth(QWidget* sender) { Kit::sendLength(this, act("setDepth"), sender); }
// The action's key is "setSizeLock", unlike the method's name. sendLock takes the check box
// itself, while the other two locks below send its state as an integer.
void IPSlabOpeningController::setLock() { Kit::sendLock(this, act("setSizeLock"), m_sizeLock); }
void IPSlabOpeningController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPSlabOpeningController::setGeometryLock() {
    Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock));
}
void IPSlabOpeningController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPSlabOpeningController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPSlabOpeningController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPSlabOpeningController::setStairsElevation(QWidget* sender) {
    Kit::sendLength(this, act("setStairsElevation"), sender);
}
void IPSlabOpeningController::setStairsHandrailHeight(QWidget* sender) {
    Kit::sendLength(this, act("setStairsHandrailHeight"), sender);
}
// The key here is "castShadows", without the method's ending. The picture isn't touched here; it
// is chosen in updateControls from the value read back from the project.
void IPSlabOpeningController::castShadowsClick() {
    Kit::sendInt(this, act("castShadows"), Kit::state(m_castShadows));
}
// Sends the slider's position as a fraction, not as a step number, so the action's value doesn't
// depend on how finely Kit::kDetailSteps divides the slider.
void IPSlabOpeningController::setLevelOfDetail() {
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

} // namespace quillo
