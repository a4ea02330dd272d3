/*
 * Builds the inspector page for wall panels and niches and carries values both ways between its
 * controls and the project. On refresh, updateControls collects the values of the inspected
 * products through two visitors and writes them, with their lock state, into the controls. On a
 * user's edit, the control's signal runs a small setter, which looks up its action by name in the
 * Kit's panel table and sends the control's value with it. Panels and niches share the page, and
 * the sign of the thickness picks the picture.
 */
#include "UI/Qt/Pages/IPPanelController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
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

#include <algorithm>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;

namespace {

// The lookup goes by text, so a name must be spelled as in Kit::panelActions(); the compiler does
// not catch a slip.
const Kit::Action& act(const char* name) { return Kit::action(Kit::panelActions(), name); }

} // namespace

IPPanelController::IPPanelController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("InspectorPanelPage");
    QVBoxLayout* column = beginPage(this, "PanelIllustration");
    m_labelW = Kit::pictureLabel(m_illustration, "PanelLabelW", "W");
    m_labelH = Kit::pictureLabel(m_illustration, "PanelLabelH", "H");
    m_labelE = Kit::pictureLabel(m_illustration, "PanelLabelE", "E");
    m_labelT = Kit::pictureLabel(m_illustration, "PanelLabelT", "T");
    m_labelW->move(110, 130);
    m_labelH->move(30, 60);
    m_labelE->move(200, 110);
    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "Panel", {Size::Width, Size::Height});
    m_thickness = Kit::field("PanelThickness");
    m_thicknessStepper = new IStepper;
    m_thicknessStepper->setIncrement(0.01);
    // Grid rows are numbered by hand: sizes start at 0, thickness takes 3, elevation 4, the
    // geometry lock 5 and detail 6. A row put in between must shift those after it, or two rows
    // share the same cells.
    Kit::addSizeRow(grid, 3, Kit::tr("Thickness:"), m_thickness, m_thicknessStepper);
    addElevationRow(grid, 4, "Panel", true);
    m_geometryLockLabel = addGeometryLockRow(grid, 5, "Panel", QString());
    addDetailRow(grid, 6, "Panel");
    column->addLayout(grid);
    column->addLayout(Kit::flipButtons(this, "Panel", m_flipButtons, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    column->addStretch(1);

    // Field and stepper of a pair share one setter. The setter is handed the widget that changed
    // and reads the new value from that one.
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setHeight(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    Kit::bindLength(this, m_thickness, m_thicknessStepper, [this](QWidget* s) { setThickness(s); });
    Kit::bindSlider(this, m_levelOfDetailSlider, [this] { setLevelOfDetail(); });
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(0); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setLock(1); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    // Picture 0 and its T label are set here, so the page has an illustration before the first
    // updateControls.
    updatePictureDependencies(0);
}

// Controls are told apart by pointer. Width and height share a code, and a control not named here
// gets 0.
int IPPanelController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height)
        return 1;
    if (control == m_elevation)
        return 8;
    if (control == m_thickness)
        return 2;
    return 0;
}

void IPPanelController::updatePictureDependencies(int index) {
    // An index other than 1 falls back to 0, which also keeps the lookups in the two-element
    // arrays within bounds.
    const size_t picture = index == 1 ? 1 : 0;
    Kit::showPicture(m_illustration, kPictures[picture]);
    Kit::placeLabel(m_labelT, kThicknessLabel[picture]);
}

void IPPanelController::updateControls() {
    CProject* project = inspectingProject();
    CWallPanelInfoCollectorVisitor c;
    c.visitForInspector(project);
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    // One common negative thickness picks the niche: -0.2 gives picture 1, 0.2 gives 0. Mixed or
    // empty values give 0 as well, and isSingle() is tested first so that getValue() is read just
    // when there is one value.
    setPictureIndex(c.m_thickness.isSingle() && c.m_thickness.getValue() < 0.0f ? 1 : 0);
    const bool L = Kit::blocks(c.m_locked);
    // The size fields are blocked by the product's lock or by the size lock. The lock boxes
    // further down are blocked by L alone, so a locked size can still be unlocked from this page.
    const bool sizes = L || Kit::blocks(c.m_sizeLocked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, sizes), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, sizes), project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_height, m_heightStepper);
    Kit::limitStepper(this, m_elevation, m_elevationStepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_geometryLock, Kit::value(c.m_geometryLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    UIUtils::updateSizeControl(m_thickness, m_thicknessStepper, Kit::value(c.m_thickness, L), project);
    // The range covers both signs, so stepping can carry the thickness through zero and turn a
    // panel into a niche.
    m_thicknessStepper->setRange(-100, 100);
    enableFlips(Kit::flipEnabled(c.m_locked));
    // The detail slider follows the contour visitor's own lock and not L, because its value comes
    // from that visitor's set of products.
    UIUtils::updateSliderControl(m_levelOfDetailSlider, Kit::value(contour.m_levelOfDetail, Kit::blocks(contour.m_locked)),
                                 Kit::kDetailSteps);
    m_geometryLock->setToolTip(
        QString::fromStdString(CXLocalizedString("tt_LockObjectGeometry.ToolTip", nullptr, "Resources")));
    m_geometryLockLabel->setForegroundRole(QPalette::WindowText);
}

void IPPanelController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPPanelController::setHeight(QWidget* sender) { Kit::sendLength(this, act("setHeight"), sender); }
void IPPanelController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }
void IPPanelController::setThickness(QWidget* sender) { Kit::sendLength(this, act("setThickness"), sender); }

void IPPanelController::setLock(int tag) {
    if (tag == 0)
        Kit::sendLock(this, act("setSizeLock"), m_sizeLock);
    else
        Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}

void IPPanelController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPPanelController::setGeometryLock() { Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock)); }
// A flip is a command without a state to read back, so each of the three sends a constant 1.
void IPPanelController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPPanelController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPPanelController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPPanelController::setLevelOfDetail() {
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

} // namespace quillo
