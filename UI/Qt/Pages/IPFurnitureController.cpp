/*
 * Fills the inspector page for furniture, blocks and groups from the selection and turns edits on
 * it into commands. updateControls() gathers the selection's values in one visit and derives from
 * the locks, the glue switch and the kinds of product which widgets are blocked. The slots send
 * their values through named actions of the furniture table, except for the side glue boxes, which
 * share one action's group and differ by key, and rotation, which calls the project's commands.
 * Two buttons open editors of the main window instead and depend on what that window can execute
 * at the time of the last update.
 */
#include "UI/Qt/Pages/IPFurnitureController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

const Kit::Action& act(const char* name) { return Kit::action(Kit::furnitureActions(), name); }

} // namespace

IPFurnitureController::IPFurnitureController(QWidget* parent) : IInspectorSubviewWithRotation(parent) {
    setObjectName("InspectorFurniturePage");
    m_rotateCache = 0.0f;
    QVBoxLayout* column = beginPage(this, "FurnitureIllustration");
    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "Furniture", {Size::Width, Size::Depth, Size::Height});
    addElevationRow(grid, 4, "Furniture", true);
    Kit::addRotationRow(this, grid, 5, "FurnitureRotation");
    addCastShadowsRow(grid, 7, "Furniture");
    column->addLayout(grid);
    // One call creates the glue switch and the six side boxes and stores them in both members.
    // They share a single callback, so setGlueOption() has to find out which box was clicked.
    column->addWidget(Kit::glueBoxes("FurnitureGlue", m_chkGlueEnabled, m_chkGlue,
                                     [this](QCheckBox* box) { setGlueOption(box); }));
    // The buttons report themselves by number: 0 flips X, 1 flips Y and any other number flips the
    // sides.
    column->addLayout(Kit::flipButtons(this, "Furniture", m_flipButtons, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    m_editLightSources = Kit::button("FurnitureEditLights", Kit::tr("Edit Light Sources…"));
    m_typeAndRepresentationBtn = Kit::button("FurnitureTypeAndRepresentation", Kit::tr("Type & Representation…"));
    column->addWidget(m_editLightSources);
    column->addWidget(m_typeAndRepresentationBtn);
    column->addStretch(1);

    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setHeight(s); });
    Kit::bindLength(this, m_depth, m_depthStepper, [this](QWidget* s) { setDepth(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(0); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setLock(1); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_castShadows, &QCheckBox::clicked, this, [this] { castShadowsClick(); });
    // Both buttons stay off until updateControls() has found a main window that can run their
    // commands.
    m_editLightSources->setEnabled(false);
    m_typeAndRepresentationBtn->setEnabled(false);
    // The window is looked up at each click and not captured, so the page may be built before it
    // belongs to one. A click without a window does nothing.
    connect(m_editLightSources, &QPushButton::clicked, this, [this] {
        if (IMainWindow* window = inspectingMainWindow())
            window->editLights();
    });
    connect(m_typeAndRepresentationBtn, &QPushButton::clicked, this, [this] {
        if (IMainWindow* window = inspectingMainWindow())
            window->editBehaviorRepresent();
    });
}

int IPFurnitureController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height || control == m_depth)
        return 1;
    if (control == m_rotate)
        return 4;
    if (control == m_elevation)
        return 8;
    return 0;
}

void IPFurnitureController::updateControls() {
    CProject* project = inspectingProject();
    CFurnitureCompatibleInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool L = Kit::blocks(c.m_locked);
    // Groups alone are not resized here; with furniture or a block among them the sizes go to those.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked) || !Kit::hasResizable(c.m_marker);
    // A selection made of groups alone has nothing resizable, so all three sizes are blocked even
    // when no lock is set. Elevation below does not use this flag, so such groups can still be
    // raised.
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_depth, m_depthStepper, Kit::value(c.m_depth, sizes), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, sizes), project);
    for (auto [field, stepper] : {std::pair{m_width, m_widthStepper}, std::pair{m_depth, m_depthStepper},
                                  std::pair{m_height, m_heightStepper}, std::pair{m_elevation, m_elevationStepper}})
        Kit::limitStepper(this, field, stepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateCheckControl(m_chkGlueEnabled, Kit::value(c.m_glueEnabled, L));
    // When the glue switch is off the six side boxes are blocked too. The switch itself follows
    // only the general lock, or it could not be turned on again.
    const bool glueOff = Kit::switchedOff(c.m_glueEnabled);
    for (size_t side = 0; side < m_chkGlue.size(); ++side)
        UIUtils::updateGlueControl(m_chkGlue[side], Kit::value(c.m_glue[side], L || glueOff));
    UIUtils::updateCheckControl(m_castShadows, Kit::value(c.m_castsShadows, L));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, L));
    Kit::showPicture(m_illustration, c.pictureName(false).c_str());
    enableFlips(Kit::flipEnabled(c.m_locked));
    m_editLightSources->setVisible(true);
    // May be null; the tests below check it before they call canExecute(), and a missing window
    // leaves both buttons disabled.
    IMainWindow* window = inspectingMainWindow();
    // The lamp editor works on one furniture whose lock is clear.
    const bool clearLock = c.m_locked.isSingle() && !c.m_locked.getValue();
    // Locks that differ within the selection fail isSingle(), so they turn the lights button off
    // just as a set lock does. The type button below does not look at the lock.
    m_editLightSources->setEnabled(window && clearLock && window->canExecute("EditLightSources"));
    m_typeAndRepresentationBtn->setEnabled(window && window->canExecute("TypeAndRepresentation"));
}

void IPFurnitureController::rotateWithValue(float radians) {
    if (CProject* project = inspectingProject())
        project->getCommands(true)->rotateSelectionWithPreferredMultiId(act("rotate").group, radians);
}

void IPFurnitureController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPFurnitureController::setHeight(QWidget* sender) { Kit::sendLength(this, act("setHeight"), sender); }
void IPFurnitureController::setDepth(QWidget* sender) { Kit::sendLength(this, act("setDepth"), sender); }
void IPFurnitureController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }

// The size lock is sent with its box, the elevation lock with its state only, so the two branches
// cannot be merged by swapping the action name.
void IPFurnitureController::setLock(int tag) {
    if (tag == 0)
        Kit::sendLock(this, act("setSizeLock"), m_sizeLock);
    else
        Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}

void IPFurnitureController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}

// Serves the main switch and the side boxes. A checked side box with tag 3 passes the range test
// and sends its state with glueKey(3) to the action's group; the switch sends through the action
// itself. A null sender becomes tag -1 and is ignored. A box without the quilloTag property would
// read as 0, so each side box must carry its tag.
void IPFurnitureController::setGlueOption(QCheckBox* sender) {
    const Kit::Action& glue = act("setGlueOption");
    if (sender == m_chkGlueEnabled) {
        Kit::sendInt(this, glue, Kit::state(sender));
        return;
    }
    const int tag = sender ? sender->property("quilloTag").toInt() : -1;
    if (tag < 0 || tag > 5)
        return;
    forMultiProductsSetIntValue(glue.group, Kit::state(sender), Kit::glueKey(tag));
}

// A flip has no state to read from a button, so the value sent is a constant 1.
void IPFurnitureController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPFurnitureController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPFurnitureController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPFurnitureController::castShadowsClick() {
    Kit::sendInt(this, act("castShadows"), Kit::state(m_castShadows));
}

} // namespace quillo
