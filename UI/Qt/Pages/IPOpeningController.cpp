/*
 * Builds the inspector page for openings: an illustration with movable letters above rows for
 * size, elevation, sides ratio, frame, locks and detail. User edits run through small setters that
 * look up an action by name in the kit's opening table and send the control's value with it.
 * updateControls works the other way, filling the controls from two visitors that walk the
 * inspected project. Several separate locks decide which controls are blocked, so one part of the
 * page can be fixed while another stays editable.
 */
#include "UI/Qt/Pages/IPOpeningController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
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

// The table belongs to the kit rather than to this class, so a name used below has to exist there.
const Kit::Action& act(const char* name) { return Kit::action(Kit::openingActions(), name); }

} // namespace

IPOpeningController::IPOpeningController(QWidget* parent) : IInspectorSubview(parent) {
    setObjectName("InspectorOpeningPage");
    QVBoxLayout* column = beginPage(this, "OpeningIllustration");
    m_labelW = Kit::pictureLabel(m_illustration, "OpeningLabelW", "W");
    m_labelH = Kit::pictureLabel(m_illustration, "OpeningLabelH", "H");
    m_labelE = Kit::pictureLabel(m_illustration, "OpeningLabelE", "E");
    m_labelF = Kit::pictureLabel(m_illustration, "OpeningLabelF", "F");
    m_labelR = Kit::pictureLabel(m_illustration, "OpeningLabelR", "R");
    m_labelFormula = Kit::pictureLabel(m_illustration, "OpeningLabelFormula", "R = t / T");
    m_labelT = Kit::pictureLabel(m_illustration, "OpeningLabelT", "T");
    m_label_t = Kit::pictureLabel(m_illustration, "OpeningLabel_t", "t");
    // These three keep their places for good; the other letters are moved by
    // updatePictureDependencies whenever the picture changes.
    m_labelFormula->move(8, 130);
    m_labelT->move(200, 40);
    m_label_t->move(170, 40);

    QGridLayout* grid = Kit::pageGrid();
    addSizeRows(grid, 0, "Opening", {Size::Width, Size::Height});
    addElevationRow(grid, 3, "Opening", true);
    m_sidesRatio = Kit::field("OpeningSidesRatio");
    m_sidesRatioStepper = new IStepper;
    // The ratio is R = t / T, as the picture says, so it runs from 0 to 1. With t = 5 and T = 20
    // it is 0.25, which is five steps of the stepper.
    m_sidesRatioStepper->setRange(0, 1);
    m_sidesRatioStepper->setIncrement(0.05);
    Kit::addSizeRow(grid, 4, Kit::tr("Sides ratio:"), m_sidesRatio, m_sidesRatioStepper);
    // A QSlider holds whole numbers only, so the ratio is spread over kDetailSteps positions.
    // updateControls passes the same count when it sets the slider, and the two have to agree.
    m_sidesRatioSlider = Kit::slider("OpeningSidesRatioSlider", 0, Kit::kDetailSteps);
    grid->addWidget(m_sidesRatioSlider, 5, 1);
    m_frameThickness = Kit::field("OpeningFrameThickness");
    m_frameThicknessStepper = new IStepper;
    m_frameThicknessStepper->setIncrement(0.01);
    Kit::addSizeRow(grid, 6, Kit::tr("Frame:"), m_frameThickness, m_frameThicknessStepper);
    m_chkOpenOrTransparent = Kit::checkBox("OpeningOpenOrTransparent", Kit::tr("Open / Transparent"));
    grid->addWidget(m_chkOpenOrTransparent, 7, 1);
    m_geometryLockLabel = addGeometryLockRow(grid, 8, "Opening", QString());
    addDetailRow(grid, 9, "Opening");
    column->addLayout(grid);
    column->addLayout(Kit::flipButtons(this, "Opening", m_flipButtons, [this](int which) {
        which == 0 ? flipX() : which == 1 ? flipY() : flipSides();
    }));
    m_typeAndRepresentationBtn = Kit::button("OpeningTypeAndRepresentation", Kit::tr("Type & Representation…"));
    column->addWidget(m_typeAndRepresentationBtn);
    column->addStretch(1);

    // The bindings take the control pointers as they are now, so the rows above have to be added
    // first.
    Kit::bindLength(this, m_width, m_widthStepper, [this](QWidget* s) { setWidth(s); });
    Kit::bindLength(this, m_height, m_heightStepper, [this](QWidget* s) { setHeight(s); });
    Kit::bindLength(this, m_elevation, m_elevationStepper, [this](QWidget* s) { setElevation(s); });
    Kit::bindLength(this, m_frameThickness, m_frameThicknessStepper, [this](QWidget* s) { setFrameThickness(s); });
    Kit::bindLength(this, m_sidesRatio, m_sidesRatioStepper, [this](QWidget* s) { setSidesRatio(s); });
    // While the handle is dragged nothing is sent; the release sends one value instead of one for
    // each position passed.
    connect(m_sidesRatioSlider, &QSlider::sliderReleased, this, [this] { setSidesRatioWithSlider(); });
    // Keys and clicks beside the handle move the slider without a release, so they are caught
    // here; SliderMove is left out because a drag ends in the release above. Qt emits this signal
    // before value() changes, so the call is queued and runs once the new value is in place. With
    // this page as its context, a queued call is dropped if the page is destroyed first.
    connect(m_sidesRatioSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, [this] { setSidesRatioWithSlider(); }, Qt::QueuedConnection);
    });
    // The detail slider follows the same scheme as the ratio slider: one value on release, and a
    // queued one for keys and page steps.
    connect(m_levelOfDetailSlider, &QSlider::sliderReleased, this, [this] { setLevelOfDetail(); });
    connect(m_levelOfDetailSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            QMetaObject::invokeMethod(this, [this] { setLevelOfDetail(); }, Qt::QueuedConnection);
    });
    connect(m_sizeLock, &QCheckBox::clicked, this, [this] { setLock(0); });
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setLock(1); });
    connect(m_chkResizeProportionally, &QCheckBox::clicked, this, [this] { setMaintainAspectRatio(); });
    connect(m_geometryLock, &QCheckBox::clicked, this, [this] { setGeometryLock(); });
    connect(m_chkOpenOrTransparent, &QCheckBox::clicked, this, [this] { setOpenOrTransparent(); });
    m_typeAndRepresentationBtn->setEnabled(false);
    // Gives the letters a valid place before the first updateControls has found out which picture
    // applies.
    updatePictureDependencies(0);
}

// Width, height and frame thickness share one number; controls not named here, the steppers among
// them, give 0.
int IPOpeningController::controlSemantic(const QWidget* control) const {
    if (control == m_width || control == m_height || control == m_frameThickness)
        return 1;
    if (control == m_elevation)
        return 8;
    if (control == m_sidesRatio)
        return 12;
    return 0;
}

// Swaps the picture and moves its letters to match. The letters F and R are placed with
// frameLabels, while the formula, T and t show exactly when that flag is false.
void IPOpeningController::updatePictureDependencies(int index) {
    // One index serves both tables, so it is held to their three entries: -1 becomes 0 and 5
    // becomes 2.
    const size_t picture = size_t(std::clamp(index, 0, 2));
    Kit::showPicture(m_illustration, kPictures[picture]);
    const LabelPlaces& places = kLabelPlaces[picture];
    Kit::placeLabel(m_labelW, places.width);
    Kit::placeLabel(m_labelH, places.height);
    Kit::placeLabel(m_labelE, places.elevation);
    Kit::placeLabel(m_labelF, places.frame, places.frameLabels);
    Kit::placeLabel(m_labelR, places.sidesRatio, places.frameLabels);
    for (QLabel* label : {m_labelFormula, m_labelT, m_label_t})
        label->setVisible(!places.frameLabels);
}

void IPOpeningController::updateControls() {
    CProject* project = inspectingProject();
    CDoorWindowOpeningInfoCollectorVisitor c;
    c.visitForInspector(project);
    // The level of detail and the lock that governs it come from this second visitor; everything
    // else shown here comes from the first.
    CContourProductsCollectorVisitor contour;
    contour.visitForInspector(project);
    setPictureIndex(c.pictureIndex());

    // L blocks the size and elevation fields together with their own locks, but the lock boxes are
    // blocked by L alone. With only the size locked, width and height are blocked while the size
    // lock box can still be clicked to release them.
    const bool L = Kit::blocks(c.m_locked);
    UIUtils::updateSizeControl(m_width, m_widthStepper, Kit::value(c.m_width, L || Kit::blocks(c.m_sizeLocked)), project);
    UIUtils::updateSizeControl(m_height, m_heightStepper, Kit::value(c.m_height, L || Kit::blocks(c.m_sizeLocked)),
                               project);
    Kit::limitStepper(this, m_width, m_widthStepper);
    Kit::limitStepper(this, m_height, m_heightStepper);
    Kit::limitStepper(this, m_elevation, m_elevationStepper);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper,
                               Kit::value(c.m_elevation, L || Kit::blocks(c.m_elevationLocked)), project);
    UIUtils::updateLockControl(m_sizeLock, Kit::value(c.m_sizeLocked, L));
    UIUtils::updateLockControl(m_geometryLock, Kit::value(c.m_geometryLocked, L));
    UIUtils::updateLockControl(m_elevationLock, Kit::value(c.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_chkResizeProportionally, Kit::value(c.m_keepProportions, L));
    // The field, stepper and slider show the same ratio, so they are updated in one call and
    // cannot drift apart.
    UIUtils::updateSliderControl(m_sidesRatio, m_sidesRatioStepper, m_sidesRatioSlider, Kit::value(c.m_sidesRatio, L),
                                 RATIO, DEFAULT_PRECISION, Kit::kDetailSteps);
    // The frame follows the filling's lock and the open or transparent box further down follows
    // the door's lock; L is not consulted for either.
    UIUtils::updateSizeControl(m_frameThickness, m_frameThicknessStepper,
                               Kit::value(c.m_frameThickness, Kit::blocks(c.m_fillingLocked)), project);
    Kit::limitStepper(this, m_frameThickness, m_frameThicknessStepper);
    UIUtils::updateCheckControl(m_chkOpenOrTransparent, Kit::value(c.m_openedOrTransparent, Kit::blocks(c.m_doorLocked)));
    UIUtils::updateSliderControl(m_levelOfDetailSlider, Kit::value(contour.m_levelOfDetail, Kit::blocks(contour.m_locked)),
                                 Kit::kDetailSteps);
    // The type and representation dialog is not there yet: the button stays off.
    m_typeAndRepresentationBtn->setEnabled(false);
    // Takes the collected lock value itself rather than L, since flipEnabled makes its own
    // decision from it.
    enableFlips(Kit::flipEnabled(c.m_locked));
    m_geometryLock->setToolTip(
        QString::fromStdString(CXLocalizedString("tt_LockObjectGeometry.ToolTip", nullptr, "Resources")));
    m_geometryLockLabel->setForegroundRole(QPalette::WindowText);
}

// The sender is passed on because either the field or its stepper may have made the edit.
void IPOpeningController::setWidth(QWidget* sender) { Kit::sendLength(this, act("setWidth"), sender); }
void IPOpeningController::setHeight(QWidget* sender) { Kit::sendLength(this, act("setHeight"), sender); }
void IPOpeningController::setElevation(QWidget* sender) { Kit::sendLength(this, act("setElevation"), sender); }
void IPOpeningController::setFrameThickness(QWidget* sender) { Kit::sendLength(this, act("setFrameThickness"), sender); }

void IPOpeningController::setSidesRatio(QWidget* sender) {
    double value = 0;
    // Nothing is sent when the control's content cannot be read as a ratio, so the model keeps its
    // value.
    if (controlValueToNativeUnits(sender, &value, RATIO))
        Kit::sendFloat(this, act("setSidesRatio"), float(value));
}

// Sends under the same action as setSidesRatio, so the receiver sees no difference between a
// dragged and a typed ratio.
void IPOpeningController::setSidesRatioWithSlider() {
    Kit::sendFloat(this, act("setSidesRatio"), Kit::sliderFraction(m_sidesRatioSlider));
}

// Tag 0 is the size lock, and any other tag means elevation. The size lock hands over its check
// box, while the elevation lock sends the box's state as a number.
void IPOpeningController::setLock(int tag) {
    if (tag == 0)
        Kit::sendLock(this, act("setSizeLock"), m_sizeLock);
    else
        Kit::sendInt(this, act("setElevationLock"), Kit::state(m_elevationLock));
}

void IPOpeningController::setMaintainAspectRatio() {
    Kit::sendInt(this, act("setMaintainAspectRatio"), Kit::state(m_chkResizeProportionally));
}
void IPOpeningController::setGeometryLock() { Kit::sendInt(this, act("setGeometryLock"), Kit::state(m_geometryLock)); }
void IPOpeningController::setOpenOrTransparent() {
    Kit::sendInt(this, act("setOpenOrTransparent"), Kit::state(m_chkOpenOrTransparent));
}
// A flip is a request and not a state, so the three flips send a constant 1 on every press;
// pressing twice sends 1 twice, never a 0.
void IPOpeningController::flipX() { Kit::sendInt(this, act("flipX"), 1); }
void IPOpeningController::flipY() { Kit::sendInt(this, act("flipY"), 1); }
void IPOpeningController::flipSides() { Kit::sendInt(this, act("flipSides"), 1); }
void IPOpeningController::setLevelOfDetail() {
    // The whole-number slider position is sent as a fraction, as for the sides ratio.
    Kit::sendFloat(this, act("setLevelOfDetail"), Kit::sliderFraction(m_levelOfDetailSlider));
}

} // namespace quillo
