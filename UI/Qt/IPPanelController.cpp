/*
 * Builds the inspector page for wall panels and keeps it in step with the selection. Edits run
 * from a widget through its binding to a setter, which sends the matching entry of
 * Kit::panelActions(). In the other direction, updateControls collects the selected objects'
 * values with two visitors and writes them, with their lock states, into the widgets. The picture
 * and its thickness label depend on the sign of the thickness.
 */
#include "UI/Qt/IPPanelController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/IObjectPageKit.h"
#include "UI/Qt/IStepper.h"
#include "UI/Qt/UIUtils.h"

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

// Setters find their action by name, so each string used below has to match an entry in the panel
// action table.
const Kit::Action& act(const char* name) { return Kit::action(Kit::panelActions(), name); }

} // namespace

IPPanelController::IPPanelController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("InspectorPanelPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(6);
    m_illustration = new QLabel;
    m_illustration->setObjectName("PanelIllustration");
    m_illustration->setFixedSize(246, 150);
    column->addWidget(m_illustration, 0, Qt::AlignHCenter);
    // The four letters are laid over the picture. W, H and E keep the positions given here, while
    // T is placed by updatePictureDependencies because its spot differs between the two pictures.
    m_labelW = Kit::pictureLabel(m_illustration, "PanelLabelW", "W");
    m_labelH = Kit::pictureLabel(m_illustration, "PanelLabelH", "H");
    m_labelE = Kit::pictureLabel(m_illustration, "PanelLabelE", "E");
    m_labelT = Kit::pictureLabel(m_illustration, "PanelLabelT", "T");
    m_labelW->move(110, 130);
    m_labelH->move(30, 60);
    m_labelE->move(200, 110);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    m_width = Kit::field("PanelWidth");
    m_widthStepper = new IStepper;
    m_height = Kit::field("PanelHeight");
    m_heightStepper = new IStepper;
    m_sizeLock = Kit::lockBox("PanelSizeLock", Kit::tr("Lock Size"));
    Kit::addSizeRow(grid, 0, Kit::tr("Width:"), m_width, m_widthStepper, m_sizeLock);
    Kit::addSizeRow(grid, 1, Kit::tr("Height:"), m_height, m_heightStepper);
    m_chkResizeProportionally = Kit::checkBox("PanelKeepProportions", Kit::tr("Resize proportionally"));
    grid->addWidget(m_chkResizeProportionally, 2, 1);
    m_thickness = Kit::field("PanelThickness");
    m_thicknessStepper = new IStepper;
    // Thickness gets its own small step; the other length steppers keep their default.
    m_thicknessStepper->setIncrement(0.01);
    Kit::addSizeRow(grid, 3, Kit::tr("Thickness:"), m_thickness, m_thicknessStepper);
    m_elevation = Kit::field("PanelElevation");
    m_elevationStepper = new IStepper;
    m_elevationLock = Kit::lockBox("PanelElevationLock", Kit::tr("Lock Elevation"));
    Kit::addSizeRow(grid, 4, Kit::tr("Elevation:"), m_elevation, m_elevationStepper, m_elevationLock);
    m_geometryLock = Kit::lockBox("PanelGeometryLock", QString());
    m_geometryLockLabel = new QLabel(Kit::tr("Lock Geometry"));
    grid->addWidget(m_geometryLock, 5, 0, Qt::AlignRight);
    grid->addWidget(m_geometryLockLabel, 5, 1);
    m_levelOfDetailSlider = Kit::slider("PanelLevelOfDetail", 0, Kit::kDetailSteps);
    grid->addWidget(new QLabel(Kit::tr("Detail:")), 6, 0);
    grid->addWidget(m_levelOfDetailSlider, 6, 1);
    column->addLayout(grid);
    // Receives the three buttons from flipButtons so that updateControls can later enable or
    // disable them. The order is the same as in the callback: 0 flips X, 1 flips Y, 2 flips the
    // sides.
    std::array<QPushButton*, 3> flips{};
    column->addLayout(Kit::flipButtons(this, "Panel", flips, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    m_flipXButton = flips[0];
    m_flipYButton = flips[1];
    m_flipSidesButton = flips[2];
    column->addStretch(1);

    // Field and stepper share one setter, which is told through its argument which widget sent the
    // change. The bindings come after the layout code because they need the widgets to exist.
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setHeight(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    Kit::bindLength(this, m_thickness, m_thicknessStepper, [this](QWidget* s) { setThickness(s); });
    Kit::bindSlider(this, m_levelOfDetailSlider, [this] { setLevelOfDetail(); });
    // clicked is emitted for user clicks but not for setChecked, so refreshing a box from code
    // does not send a command back. Tags 0 and 1 select the branch in setLock.
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(0); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setLock(1); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    // Gives the page a picture and the T label a position before the first updateControls.
    updatePictureDependencies(0);
}

int IPPanelController::controlSemantic(const QWidget* control) const {
    // Only the line edits are matched. Width and height share one code, and any other widget,
    // steppers included, gets 0.
    if (control == m_width || control == m_height)
        return 1;
    if (control == m_elevation)
        return 8;
    if (control == m_thickness)
        return 2;
    return 0;
}

void IPPanelController::updatePictureDependencies(int index) {
    // Any index other than 1 falls back to picture 0, which keeps the lookups in both two-way
    // tables within range.
    const size_t picture = index == 1 ? 1 : 0;
    Kit::showPicture(m_illustration, kPictures[picture]);
    Kit::placeLabel(m_labelT, kThicknessLabel[picture]);
}

void IPPanelController::updateControls() {
    CProject* project = inspectingProject();
    CWallPanelInfoCollectorVisitor c;
    c.visitForInspector(project);
    // This second collector is used only for the level of detail and the lock that goes with it;
    // all other values come from the panel collector.
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    // Picture 1 needs one common negative thickness. For example, -0.05 on all selected panels
    // gives 1, while 0.05 or a mix of different values gives 0.
    setPictureIndex(c.m_thickness.isSingle() && c.m_thickness.getValue() < 0.0f ? 1 : 0);
    // The general lock L counts for every panel value below. Width and height also respect the
    // size lock, and elevation its own lock, but thickness depends on L alone, so a size lock does
    // not hold it.
    const bool L = Kit::blocks(c.m_locked);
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
    // Negative thickness is a valid entry here, and it is what selects the other picture, so the
    // range must reach below zero. It is set after updateSizeControl so that this range is the one
    // that stays.
    m_thicknessStepper->setRange(-100, 100);
    // Flipping depends on the general lock only; size, elevation and geometry locks have no
    // influence on these buttons.
    const bool flips = Kit::flipEnabled(c.m_locked);
    for (QPushButton* flip : {m_flipXButton, m_flipYButton, m_flipSidesButton})
        flip->setEnabled(flips);
    // Uses the lock from the contour collector, not L, because the value comes from there too.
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
    // The size lock is sent through sendLock with the box itself, whereas the elevation lock sends
    // its box state as a plain integer. Any tag other than 0 means elevation.
    if (tag == 0)
        Kit::sendLock(this, act("setSizeLock"), m_sizeLock);
    else
        Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}

void IPPanelController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPPanelController::setGeometryLock() { Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock)); }
// A flip is a one-time command without a state to read, so the three flips send a constant 1.
void IPPanelController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPPanelController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPPanelController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPPanelController::setLevelOfDetail() {
    // The slider counts whole steps from 0 to kDetailSteps, but the action receives a fraction.
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

} // namespace quillo
