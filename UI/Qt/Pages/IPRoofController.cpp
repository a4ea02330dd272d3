/*
 * Builds the roof page and links it to the project: roof-wide values, a box for dormers, and a
 * side view with a table of the side's segments and the fields of the selected one. updateControls
 * gathers everything in one CRoofInfoCollectorVisitor and derives from it the pictures, labels,
 * enabled states and values. Edits take the other way, through setters that send a named action or
 * set a property of the current segment. Choosing a side or segment and adding or deleting
 * segments go straight to the UI controller. A flag keeps the table's own refresh from being taken
 * for a user's choice.
 */
#include "UI/Qt/Pages/IPRoofController.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Inspector/IRoofSegmentsTableModel.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;
using SegmentInfo = CRoofInfoCollectorVisitor::SegmentInfo;

namespace {

// Most setters pass the whole action to a Kit send call. The four numeric segment setters take
// just its key and send the value to the current segment themselves.
const Kit::Action& act(const char* name) { return Kit::action(Kit::roofActions(), name); }

// Where the segment picture's labels stand.
constexpr QPoint kSegmentHeightLabel(33, 46), kSegmentOverhangLabel(61, 3), kUprightThicknessLabel(65, 50),
    kSlopeAngleLabel(108, 17), kSlopeThicknessLabel(170, 45);
// The F label has two places, and updateControls chooses between them by whether the selection has
// a dormer.
constexpr QPoint kFasciaLabelWithDormer(14, 70), kFasciaLabel(20, 67);

} // namespace

// All widgets are built first and the signals are connected at the end, so filling and configuring
// the controls does not run a setter. The table model has to exist before the table view is given
// it.
IPRoofController::IPRoofController(QWidget* parent) : IInspectorSubview(parent), m_segmentsModel(new IRoofSegmentsTableModel(this)) {
    setObjectName("InspectorRoofPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(6);
    m_illustration = new QLabel;
    m_illustration->setObjectName("RoofIllustration");
    // The label positions are fixed pixel offsets, so they match the picture at this size and must
    // be moved along with it if it changes.
    m_illustration->setFixedSize(246, 110);
    column->addWidget(m_illustration, 0, Qt::AlignHCenter);
    m_labelF = Kit::pictureLabel(m_illustration, "RoofLabelF", "F");
    m_labelE = Kit::pictureLabel(m_illustration, "RoofLabelE", "E");
    m_labelW = Kit::pictureLabel(m_illustration, "RoofLabelW", "W");
    m_labelE->move(120, 20);
    m_labelW->move(120, 4);

    m_underIllustrationView = new QWidget;
    auto* under = new QVBoxLayout(m_underIllustrationView);
    under->setContentsMargins(0, 0, 0, 0);
    m_roofSoffitType = new ICustomSegmentedControl;
    m_roofSoffitType->setObjectName("RoofSoffitType");
    m_roofSoffitType->setSegmentCount(4);
    static const char* const kSoffits[] = {"Simple", "Horizontal", "Box End", "Basic"};
    // Each segment's tag is its position, and setSoffitType sends that tag as the value. The order
    // of kSoffits therefore has a meaning: Box End is third and sends 2.
    for (int i = 0; i < 4; ++i) {
        m_roofSoffitType->setLabel(i, Kit::tr(kSoffits[i]));
        m_roofSoffitType->setTag(i, i);
        m_roofSoffitType->setWidth(i, 58);
    }
    under->addWidget(m_roofSoffitType);
    auto* grid = new QGridLayout;
    m_roofFasciaHeight = Kit::field("RoofFasciaHeight");
    m_roofFasciaHeightStepper = new IStepper;
    Kit::addSizeRow(grid, 0, Kit::tr("Fascia height:"), m_roofFasciaHeight, m_roofFasciaHeightStepper);
    m_roofElevation = Kit::field("RoofElevation");
    m_roofElevationStepper = new IStepper;
    Kit::addSizeRow(grid, 1, Kit::tr("Elevation:"), m_roofElevation, m_roofElevationStepper);
    under->addLayout(grid);

    m_dormerControlsBox = new QGroupBox(Kit::tr("Dormer"));
    m_dormerControlsBox->setObjectName("RoofDormerBox");
    auto* dormer = new QGridLayout(m_dormerControlsBox);
    m_dormerWidth = Kit::field("DormerWidth");
    m_dormerWidthStepper = new IStepper;
    Kit::addSizeRow(dormer, 0, Kit::tr("Width:"), m_dormerWidth, m_dormerWidthStepper);
    m_dormerLeftAngle = Kit::field("DormerLeftAngle");
    m_dormerLeftAngleStepper = new IStepper;
    Kit::addSizeRow(dormer, 1, Kit::tr("Left angle:"), m_dormerLeftAngle, m_dormerLeftAngleStepper);
    m_dormerRightAngle = Kit::field("DormerRightAngle");
    m_dormerRightAngleStepper = new IStepper;
    Kit::addSizeRow(dormer, 2, Kit::tr("Right angle:"), m_dormerRightAngle, m_dormerRightAngleStepper);
    m_dormerSyncAngles = Kit::checkBox("DormerSyncAngles", Kit::tr("Same angles"));
    // Checked from the start, and updateControls leaves it alone, so the user's choice stays as
    // the selection moves from one roof to another.
    m_dormerSyncAngles->setChecked(true);
    dormer->addWidget(m_dormerSyncAngles, 3, 1);
    // The steppers stop at 3 and 177 degrees, short of a flat or fully turned cheek.
    for (IStepper* stepper : {m_dormerLeftAngleStepper, m_dormerRightAngleStepper})
        stepper->setRange(3, 177);
    under->addWidget(m_dormerControlsBox);

    m_roofSideView = new QWidget;
    m_roofSideView->setObjectName("RoofSideView");
    auto* side = new QVBoxLayout(m_roofSideView);
    side->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_sideScrollLeft = Kit::button("RoofSideLeft", QStringLiteral("\u25C0"));
    m_sideName = new QLabel;
    m_sideName->setObjectName("RoofSideName");
    m_sideName->setAlignment(Qt::AlignCenter);
    m_sideScrollRight = Kit::button("RoofSideRight", QStringLiteral("\u25B6"));
    header->addWidget(m_sideScrollLeft);
    header->addWidget(m_sideName, 1);
    header->addWidget(m_sideScrollRight);
    side->addLayout(header);
    m_roofSegmentsTable = new QTableView;
    m_roofSegmentsTable->setObjectName("RoofSegmentsTable");
    m_roofSegmentsTable->setModel(m_segmentsModel);
    m_roofSegmentsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With at most one row selected, currentSegmentIndex can take the first selected row as the
    // answer.
    m_roofSegmentsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_roofSegmentsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_roofSegmentsTable->verticalHeader()->hide();
    m_roofSegmentsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_roofSegmentsTable->setToolTip(Kit::tr("Choose Roof Segment"));
    m_roofSegmentsTable->setMinimumHeight(120);
    side->addWidget(m_roofSegmentsTable);
    auto* buttons = new QHBoxLayout;
    m_roofSegmentsAddAbove = Kit::button("RoofSegmentAddAbove", QStringLiteral("+\u2191"));
    m_roofSegmentsAddBellow = Kit::button("RoofSegmentAddBelow", QStringLiteral("+\u2193"));
    m_roofSegmentsDelete = Kit::button("RoofSegmentDelete", QStringLiteral("\u2212"));
    for (QPushButton* b : {m_roofSegmentsAddAbove, m_roofSegmentsAddBellow, m_roofSegmentsDelete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    side->addLayout(buttons);
    auto* segment = new QGridLayout;
    m_segmentTypePopup = new QComboBox;
    m_segmentTypePopup->setObjectName("RoofSegmentType");
    // The item data 0, 1 and 2 is what setSegmentType sends, and updateControls tests the same
    // numbers to place the labels. Rows may be reordered as long as each keeps its number.
    m_segmentTypePopup->addItem(QIcon(UIUtils::namedPixmap("roof_segment_type_slope")), Kit::tr("Slope"), 0);
    m_segmentTypePopup->addItem(QIcon(UIUtils::namedPixmap("roof_segment_type_gable")), Kit::tr("Gable"), 1);
    m_segmentTypePopup->addItem(QIcon(UIUtils::namedPixmap("roof_segment_type_hole")), Kit::tr("Hole"), 2);
    segment->addWidget(new QLabel(Kit::tr("Type:")), 0, 0);
    segment->addWidget(m_segmentTypePopup, 0, 1);
    m_segmentImage = new QLabel;
    m_segmentImage->setObjectName("RoofSegmentImage");
    m_segmentImage->setFixedSize(200, 70);
    segment->addWidget(m_segmentImage, 1, 0, 1, 2, Qt::AlignHCenter);
    m_labelH = Kit::pictureLabel(m_segmentImage, "RoofLabelH", "H");
    m_labelO = Kit::pictureLabel(m_segmentImage, "RoofLabelO", "O");
    m_labelA = Kit::pictureLabel(m_segmentImage, "RoofLabelA", "A");
    m_labelT = Kit::pictureLabel(m_segmentImage, "RoofLabelT", "T");
    m_segmentAngle = Kit::field("RoofSegmentAngle");
    m_segmentAngleStepper = new IStepper;
    // The lower end agrees with the 3 degrees that setSegmentAngle asks of a typed angle.
    m_segmentAngleStepper->setRange(3, 90);
    Kit::addSizeRow(segment, 2, Kit::tr("Angle:"), m_segmentAngle, m_segmentAngleStepper);
    m_segmentHeight = Kit::field("RoofSegmentHeight");
    m_segmentHeightStepper = new IStepper;
    // This row gets an empty caption because its text changes. The separate label below is put in
    // column 0, and updateControls switches it between "Height" and "Max. Height".
    Kit::addSizeRow(segment, 3, QString(), m_segmentHeight, m_segmentHeightStepper);
    m_segmentHeightLabel = new QLabel(Kit::tr("Height"));
    m_segmentHeightLabel->setObjectName("RoofSegmentHeightLabel");
    segment->addWidget(m_segmentHeightLabel, 3, 0);
    m_segmentThickness = Kit::field("RoofSegmentThickness");
    m_segmentThicknessStepper = new IStepper;
    Kit::addSizeRow(segment, 4, Kit::tr("Thickness:"), m_segmentThickness, m_segmentThicknessStepper);
    m_segmentOverhang = Kit::field("RoofSegmentOverhang");
    m_segmentOverhangStepper = new IStepper;
    Kit::addSizeRow(segment, 5, Kit::tr("Overhang:"), m_segmentOverhang, m_segmentOverhangStepper);
    side->addLayout(segment);
    under->addWidget(m_roofSideView);
    column->addWidget(m_underIllustrationView);
    column->addStretch(1);
    // The height is measured once the box has all its rows, as an earlier size hint would be too
    // small. setDormerControlsHidden adds and subtracts this same number, so it must not change
    // afterwards.
    m_dormerControlsBoxH = m_dormerControlsBox->sizeHint().height();

    m_roofSoffitType->setAction([this] { setSoffitType(); });
    Kit::bindLength(this, m_roofFasciaHeight, m_roofFasciaHeightStepper, [this](QWidget* s) { setRoofFasciaHeight(s); });
    Kit::bindLength(this, m_roofElevation, m_roofElevationStepper, [this](QWidget* s) { setRoofElevation(s); });
    Kit::bindLength(this, m_dormerWidth, m_dormerWidthStepper, [this](QWidget* s) { setDormerWidth(s); });
    // Angle fields use the same binding as lengths. The difference is in the setters, which ask
    // for the value in DEGREES.
    Kit::bindLength(this, m_dormerLeftAngle, m_dormerLeftAngleStepper, [this](QWidget* s) { setDormerLeftAngle(s); });
    Kit::bindLength(this, m_dormerRightAngle, m_dormerRightAngleStepper,
                    [this](QWidget* s) { setDormerRightAngle(s); });
    Kit::bindLength(this, m_segmentAngle, m_segmentAngleStepper, [this](QWidget* s) { setSegmentAngle(s); });
    Kit::bindLength(this, m_segmentHeight, m_segmentHeightStepper, [this](QWidget* s) { setSegmentHeight(s); });
    Kit::bindLength(this, m_segmentThickness, m_segmentThicknessStepper, [this](QWidget* s) { setSegmentThickness(s); });
    Kit::bindLength(this, m_segmentOverhang, m_segmentOverhangStepper, [this](QWidget* s) { setSegmentOverhang(s); });
    connect(m_segmentTypePopup, &QComboBox::activated, this, [this] { setSegmentType(); });
    connect(m_sideScrollLeft, &QPushButton::clicked, this, [this] { selectLeftSidePressed(); });
    connect(m_sideScrollRight, &QPushButton::clicked, this, [this] { selectRightSidePressed(); });
    connect(m_roofSegmentsAddAbove, &QPushButton::clicked, this, [this] { addSegmentAbovePressed(); });
    connect(m_roofSegmentsAddBellow, &QPushButton::clicked, this, [this] { addSegmentBelowPressed(); });
    connect(m_roofSegmentsDelete, &QPushButton::clicked, this, [this] { removeSegmentPressed(); });
    // setModel gives the view a new selection model, so this connection has to come after it.
    // Setting another model later would leave it tied to the old one.
    connect(m_roofSegmentsTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { segmentSelectionChanged(); });
}

// The code returned groups the fields by kind of value, and the angles of a dormer and of a
// segment have codes of their own. Buttons, the popup and other controls get 0.
int IPRoofController::controlSemantic(const QWidget* control) const {
    if (control == m_roofFasciaHeight || control == m_roofElevation || control == m_segmentOverhang)
        return 3;
    if (control == m_dormerWidth || control == m_segmentHeight || control == m_segmentThickness)
        return 1;
    if (control == m_dormerLeftAngle || control == m_dormerRightAngle)
        return 10;
    if (control == m_segmentAngle)
        return 11;
    return 0;
}

// The early return is needed for the arithmetic, not just for speed, because the minimum height is
// changed by a difference. With a box 120 high and a minimum of 0, hiding gives 120 and showing
// brings back 0. A second hide in a row, if let through, would give 240.
void IPRoofController::setDormerControlsHidden(bool hidden) {
    if (hidden == m_bDormerHidden)
        return;
    m_bDormerHidden = hidden;
    m_dormerControlsBox->setVisible(!hidden);
    // The side view takes the dormer box's height while the box is hidden.
    m_roofSideView->setMinimumHeight(m_roofSideView->minimumHeight() + (hidden ? m_dormerControlsBoxH : -m_dormerControlsBoxH));
    update();
}

void IPRoofController::updateControls() {
    CProject* project = inspectingProject();
    CRoofInfoCollectorVisitor c;
    c.visitForInspector(project);
    const bool L = Kit::blocks(c.m_locked);
    // The selection counts as having a dormer if a dormer width was collected or if a dormer
    // itself is selected. This decides the F label's place, the E and W labels and the dormer box
    // together.
    const bool dormer = !c.m_dormerWidth.isEmpty() || c.m_dormerSelected;

    Kit::showPicture(m_illustration, c.soffitPictureName().c_str());
    Kit::placeLabel(m_labelF, dormer ? kFasciaLabelWithDormer : kFasciaLabel);
    m_labelE->setVisible(dormer);
    m_labelW->setVisible(dormer);

    UIUtils::updateSegmentedControl(m_roofSoffitType, Kit::value(c.m_soffitType, L));
    UIUtils::updateSizeControl(m_roofFasciaHeight, m_roofFasciaHeightStepper, Kit::value(c.m_fasciaHeight, L), project);
    UIUtils::updateSizeControl(m_roofElevation, m_roofElevationStepper, Kit::value(c.m_elevation, L), project);
    UIUtils::updateSizeControl(m_dormerWidth, m_dormerWidthStepper, Kit::value(c.m_dormerWidth, L), project);
    UIUtils::updateAngleControl(m_dormerLeftAngle, m_dormerLeftAngleStepper, nullptr, Kit::value(c.m_dormerLeftAngle, L));
    UIUtils::updateAngleControl(m_dormerRightAngle, m_dormerRightAngleStepper, nullptr,
                                Kit::value(c.m_dormerRightAngle, L));
    setDormerControlsHidden(!dormer);

    // The side's name and arrows make sense for one side alone. With none or several selected the
    // name is blank and both arrows are off, whatever the visitor says of neighbours.
    const bool oneSide = c.m_sidesCount == 1;
    m_sideName->setText(oneSide ? QString::fromStdString(c.m_sideTitle) : QString());
    m_sideScrollLeft->setEnabled(oneSide && c.m_hasLeftSide);
    m_sideScrollRight->setEnabled(oneSide && c.m_hasRightSide);
    m_roofSegmentsAddAbove->setEnabled(c.m_canAddSegment);
    m_roofSegmentsAddBellow->setEnabled(c.m_canAddSegment);
    m_roofSegmentsDelete->setEnabled(c.m_canRemoveSegment);

    // The table's own selection change is the page's doing, not the user's.
    m_bAcceptSelectionNotification = false;
    // Refilling the model and selecting a row can both emit selectionChanged at once, inside these
    // calls. Without the flag, segmentSelectionChanged would send a selection back to the
    // controller in the middle of a refresh.
    m_segmentsModel->setSegments(c);
    // The row counts from the top of the table, as the view needs it. A negative one means that
    // there is no segment to mark, and the old mark is cleared.
    const int row = c.selectedSegmentTopDownIdx();
    if (row >= 0)
        m_roofSegmentsTable->selectRow(row);
    else
        m_roofSegmentsTable->clearSelection();
    // A return added between the two assignments would leave the flag off, and the user's clicks
    // in the table would then be ignored.
    m_bAcceptSelectionNotification = true;

    const SegmentInfo info = c.selectedSegmentInfo();
    // Mixed or missing types are treated as 0, so the labels take the places for a slope.
    const int type = info.m_type.isSingle() ? info.m_type.getValue() : 0;
    Kit::showPicture(m_segmentImage, c.segmentPictureName().c_str());
    Kit::placeLabel(m_labelH, kSegmentHeightLabel);
    Kit::placeLabel(m_labelO, kSegmentOverhangLabel);
    // Gables and holes use the place for upright thickness and hide the A label. The other branch
    // places A again, which undoes the hiding when a slope is selected next.
    if (type == 1 || type == 2) {
        Kit::placeLabel(m_labelT, kUprightThicknessLabel);
        m_labelA->hide();
    } else {
        Kit::placeLabel(m_labelA, kSlopeAngleLabel);
        Kit::placeLabel(m_labelT, kSlopeThicknessLabel);
    }

    UIUtils::updatePopUpControl(m_segmentTypePopup, Kit::value(info.m_type, L));
    // This is a local copy, so the change below alters what is shown and not the collected info.
    CMultiValue<float> angle = info.m_angle;
    // On a single side, differing angles are shown as 90: values of 35 and 90 would give a plain
    // 90 in the field. With several sides the value stays mixed.
    if (oneSide && angle.isMixed()) {
        angle.reset();
        angle.addValue(90.0f);
    }
    UIUtils::updateAngleControl(m_segmentAngle, m_segmentAngleStepper, nullptr, Kit::value(angle, L));
    // An effective height within 0.0001 of zero, such as 0.00005, is shown in place of the stored
    // height, and the field is blocked. At 0.5 the stored height is shown and can be edited unless
    // the roof is locked. This too holds for a single side alone.
    const bool builtHeightOnly =
        oneSide && info.m_effectiveHeight.isSingle() && std::fabs(info.m_effectiveHeight.getValue()) <= 1e-4f;
    UIUtils::updateSizeControl(m_segmentHeight, m_segmentHeightStepper,
                               Kit::value(builtHeightOnly ? info.m_effectiveHeight : info.m_height, L || builtHeightOnly),
                               project);
    UIUtils::updateSizeControl(m_segmentThickness, m_segmentThicknessStepper, Kit::value(info.m_thickness, L), project);
    UIUtils::updateSizeControl(m_segmentOverhang, m_segmentOverhangStepper, Kit::value(info.m_overhang, L), project);
    // The caption says which height the number is, so it must be chosen by the same single-side
    // condition as the rest of the segment fields.
    m_segmentHeightLabel->setText(Kit::tr(info.shownHeightIsEffectiveHeight(oneSide) ? "Height" : "Max. Height"));
}

// --- Roof and dormer ---

void IPRoofController::setSoffitType() {
    // The tag equals the segment's position, so the value sent lies between 0 and 3 when one is
    // selected.
    Kit::sendInt(this, act("setSoffitType"), m_roofSoffitType->selectedSegmentTag());
}
void IPRoofController::setRoofFasciaHeight(QWidget* sender) { Kit::sendLength(this, act("setRoofFasciaHeight"), sender); }
void IPRoofController::setRoofElevation(QWidget* sender) { Kit::sendLength(this, act("setRoofElevation"), sender); }
void IPRoofController::setDormerWidth(QWidget* sender) { Kit::sendLength(this, act("setDormerWidth"), sender); }

// Sends one cheek's angle, and the same angle to the other cheek if the box is checked. With it
// checked, entering 40 on the left sets the link to 1 and sends 40 to the left, then 40 to the
// right. Unchecked, it sets the link to 0 and sends the left angle alone.
void IPRoofController::sendDormerAngle(QWidget* sender, bool left) {
    double degrees = 0;
    // Input that cannot be read as an angle ends here, before the link setting or either angle is
    // touched.
    if (!controlValueToNativeUnits(sender, &degrees, DEGREES))
        return;
    // The side the user edited comes first and the other second, so one body serves both setters.
    const Kit::Action& first = act(left ? "setDormerLeftAngle" : "setDormerRightAngle");
    const Kit::Action& second = act(left ? "setDormerRightAngle" : "setDormerLeftAngle");
    // The controller links the cheeks by itself unless told otherwise: the box decides.
    CProject* project = inspectingProject();
    // The setting has to be in place before the first angle is sent, since the controller applies
    // the link while handling that angle. Without a project or controller the step is skipped.
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->setValueForPropertyKey(EMI_ReferencedRoofs, kKeyDormerAnglesLinked, m_dormerSyncAngles->isChecked() ? 1 : 0);
    // Linked, the other side follows also when this side already has the angle.
    Kit::sendFloat(this, first, float(degrees));
    if (m_dormerSyncAngles->isChecked())
        Kit::sendFloat(this, second, float(degrees));
}

void IPRoofController::setDormerLeftAngle(QWidget* sender) { sendDormerAngle(sender, true); }
void IPRoofController::setDormerRightAngle(QWidget* sender) { sendDormerAngle(sender, false); }

// --- Segments ---

bool IPRoofController::setRoofSegmentProperty(unsigned key, float value) {
    // The value goes to the current roof segment as the controller knows it, not to a row read
    // from the table. That is why segmentSelectionChanged must pass on each choice the user makes.
    return forMultiProductsSetFloatValue(EMI_CurrentRoofSegment, value, key);
}

void IPRoofController::setSegmentType() {
    // Without this test a popup with no current row would send 0, because an empty QVariant
    // converts to 0, and the segments would turn into slopes.
    if (m_segmentTypePopup->currentIndex() >= 0)
        Kit::sendInt(this, act("setSegmentType"), m_segmentTypePopup->currentData().toInt());
}

// The lower limit is tested for the text field alone, as the stepper has its own range from 3 to
// 90. A typed 2.9 is dropped, while 3 is sent.
void IPRoofController::setSegmentAngle(QWidget* sender) {
    double degrees = 0;
    if (!controlValueToNativeUnits(sender, &degrees, DEGREES))
        return;
    // Flatter than 3 degrees is no roof: the typed angle is dropped without a word.
    if (sender == m_segmentAngle && degrees < 3.0)
        return;
    setRoofSegmentProperty(act("setSegmentAngle").key, float(degrees));
}

// Height, thickness and overhang work alike: the text is converted to the program's native length
// unit, and nothing is sent if that fails. The narrowing to float comes last, after the conversion
// in double.
void IPRoofController::setSegmentHeight(QWidget* sender) {
    double value = 0;
    if (controlValueToNativeUnits(sender, &value))
        setRoofSegmentProperty(act("setSegmentHeight").key, float(value));
}
void IPRoofController::setSegmentThickness(QWidget* sender) {
    double value = 0;
    if (controlValueToNativeUnits(sender, &value))
        setRoofSegmentProperty(act("setSegmentThickness").key, float(value));
}
void IPRoofController::setSegmentOverhang(QWidget* sender) {
    double value = 0;
    if (controlValueToNativeUnits(sender, &value))
        setRoofSegmentProperty(act("setSegmentOverhang").key, float(value));
}

// Translates the marked table row into the roof's own segment index, which the model knows. The
// two numberings must not be mixed: updateControls uses table rows, the controller calls use
// segment indexes. The result is -1 if no row is selected.
int IPRoofController::currentSegmentIndex() const {
    const QModelIndexList rows = m_roofSegmentsTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    return m_segmentsModel->segmentOfRow(rows.front().row());
}

// Gives false without a project or controller, the same answer as when the controller declines the
// selection.
bool IPRoofController::selectRoofSideSegment(int index) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    return controller && controller->selectRoofSideSegment(index);
}

// The operation number is cast straight to the controller's enum, so the 0, 1 and 2 passed by the
// three button handlers must stay in line with its values. The index is handed on as it is,
// including -1 for no selected row.
bool IPRoofController::performSegmentOperation(int operation, int index) {
    CProject* project = inspectingProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller)
        return false;
    const bool done =
        controller->performRoofSideSegmentOperation(UIController::ERoofSideSegmentOperation(operation), index);
    // After a refusal the controls are filled again from the project, so the page does not keep a
    // state that was not carried out. After a success this method does no refresh of its own.
    if (!done)
        refreshControls();
    return done;
}

void IPRoofController::segmentSelectionChanged() {
    // Two cases are filtered out: changes made by updateControls while the flag is off, and a
    // selection that has become empty, for which there is no index to send.
    if (m_bAcceptSelectionNotification && currentSegmentIndex() >= 0)
        selectRoofSideSegment(currentSegmentIndex());
}

// The page does not work out the neighbour itself. It leaves that to the controller, and
// updateControls has already disabled the arrow if there is no side that way.
void IPRoofController::selectLeftSidePressed() {
    CProject* project = inspectingProject();
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->selectLeftRoofSide();
}

void IPRoofController::selectRightSidePressed() {
    CProject* project = inspectingProject();
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->selectRightRoofSide();
}

// The three handlers differ in the operation number alone: 0 adds above the selected segment, 1
// adds below it and 2 removes it.
void IPRoofController::addSegmentAbovePressed() { performSegmentOperation(0, currentSegmentIndex()); }
void IPRoofController::addSegmentBelowPressed() { performSegmentOperation(1, currentSegmentIndex()); }
void IPRoofController::removeSegmentPressed() { performSegmentOperation(2, currentSegmentIndex()); }

} // namespace quillo
