/*
 * Builds the inspector page for walls, keeps its controls in step with the selection and turns
 * edits into project commands. A refresh runs a collector over the project, pushes the merged
 * values into the controls and decides which group boxes are shown. Edits go the other way: simple
 * values become property changes for the wall group, thickness and length have commands of their
 * own, and the two sliders run begin, move and end steps that must come in that order. While a
 * slider edit is running, flags stop the refresh from touching the sliders. The page also loads
 * the wall templates that fit the measurement units, caches small material pictures and opens the
 * template popover.
 */
#include "UI/Qt/Pages/IPWallController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Controls/ILabelField.h"
#include "UI/Qt/Pages/IMasterWallInfoButton.h"
#include "UI/Qt/Pages/IMasterWallsOutlineView.h"
#include "UI/Qt/Pages/IMasterWallsPopoverController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Pages/IWallPreviewImageView.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace quillo {

using namespace zelkcore;

namespace {

// The product group that the property setters of this page address, so that an edit goes to walls
// and not to other selected products.
constexpr int kWallGroup = ECI_Wall;
// QSlider holds integers, so a fraction from 0 to 1 is spread over this many positions: 250 stands
// for 0.25.
constexpr int kSegmentationSteps = 1000;
// The boxes are 16 narrower than this, 246, which matches the left and right margins of 8 that the
// page's column sets.
constexpr int kPaneWidth = 262;

QString tr(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The field has no parent yet; it gets one when its layout belongs to a widget. The object name
// need not be unique, as the four moulding corners share theirs.
QLineEdit* sizeField(const char* name) {
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setMaximumWidth(90);
    return field;
}

// A label, a field and its stepper in one grid row.
void addSizeRow(QGridLayout* grid, int row, const char* label, QLineEdit* field, IStepper* stepper) {
    grid->addWidget(new ILabelField(tr(label)), row, 0);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(2);
    pair->addWidget(field);
    pair->addWidget(stepper);
    pair->addStretch(1);
    grid->addLayout(pair, row, 1);
}

// Pairs a merged value with its disabled flag, so that the update helpers get both in one
// argument. The overloads let the call sites stay the same for the three value types.
CControlValue<float> controlValue(const CMultiValue<float>& value, bool disabled) { return {value, disabled}; }
CControlValue<int> controlValue(const CMultiValue<int>& value, bool disabled) { return {value, disabled}; }
CControlValue<bool> controlValue(const CMultiValue<bool>& value, bool disabled) { return {value, disabled}; }

} // namespace

// Moves the visible boxes up over the hidden ones while keeping the designed gaps. Take designed
// tops 0, 108 and 196 with heights 100, 80 and 50: with the middle box hidden, the last one gets
// gap 196 - (108 + 80) = 8 and top 100 + 8 = 108. A hidden box gets height 0 and does not move the
// running bottom.
std::array<QRect, IPWallController::BoxCount> IPWallController::stackedBoxFrames(const std::array<QRect, BoxCount>& nib,
                                                                                 const std::array<bool, BoxCount>& visible) {
    std::array<QRect, BoxCount> frames{};
    int bottom = 0;
    bool anyShown = false;
    for (size_t i = 0; i < nib.size(); ++i) {
        QRect frame = nib[i];
        // The first box has no predecessor to measure a gap from, so it keeps its designed top and
        // only its height can change.
        if (i == 0) {
            frame.setHeight(visible[i] ? nib[i].height() : 0);
        } else {
            // The gap comes from the designed frames, not the moved ones. Top plus height is used
            // because QRect::bottom() is one less than that sum.
            const int gap = nib[i].top() - (nib[i - 1].top() + nib[i - 1].height());
            // Until a box has been shown there is nothing to keep a gap from, so the first visible
            // box starts at the top of the stack, whichever index it has.
            const int top = anyShown ? bottom + gap : nib[0].top();
            frame = QRect(nib[i].x(), top, nib[i].width(), visible[i] ? nib[i].height() : 0);
        }
        if (visible[i]) {
            bottom = frame.top() + frame.height();
            anyShown = true;
        }
        frames[i] = frame;
    }
    return frames;
}

IPWallController::IPWallController(QWidget* parent)
    : IInspectorSubview(parent), m_curvatureEnd(new QTimer(this)), m_segmentationEnd(new QTimer(this)) {
    // With interval 0 the end of an edit runs on a later pass of the event loop, not inside the
    // slider's signal. Being a timer, it can also be cancelled when a new edit begins first.
    m_curvatureEnd->setSingleShot(true);
    m_curvatureEnd->setInterval(0);
    connect(m_curvatureEnd, &QTimer::timeout, this, [this] { curvatureSliderEnded(); });
    m_segmentationEnd->setSingleShot(true);
    m_segmentationEnd->setInterval(0);
    connect(m_segmentationEnd, &QTimer::timeout, this, [this] { segmentationSliderEnded(); });
    // The controls must exist before the connection to the template button further down, which
    // uses a pointer set in here.
    buildControls();
    initPlinthControls();
    // A material's new preview changes the outline's and the template button's pictures.
    CXEventCenter::addUserInfoObserver(
        &m_observer,
        [this](const CXEventCenter::UserInfo& info) {
            // A notice without this entry is ignored.
            const auto found = info.find("MaterialId");
            if (found != info.end())
                materialPreviewGenerated(found->second);
        },
        "Material Preview Generated");
    CXEventCenter::addObserver(&m_observer, [this] { materialPreviewTypeChanged(); }, "Material Preview Changed");
    // The template button acts on the press, as a pop-up does.
    connect(m_masterWallShowButton, &QPushButton::pressed, this, [this] { masterWallShowHide(); });
}

IPWallController::~IPWallController() {
    // The observers' lambdas capture this page, so they must be gone before it is. The address of
    // m_observer is the key they were registered under.
    CXEventCenter::removeObserver(&m_observer);
    // The popover is made on first use, so this may be null, which delete accepts.
    delete m_masterWallsPopoverController;
}

// Creates the controls from top to bottom and then binds the actions. The fixed rows sit in a
// grid; the boxes below sit in a plain holder without a layout, because updateBoxesVisibility()
// places them by hand.
void IPWallController::buildControls() {
    setObjectName("InspectorWallPage");
    setMinimumWidth(kPaneWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(6);

    m_masterWallShowButton = new IMasterWallInfoButton;
    m_masterWallShowButton->setObjectName("InspectorMasterWall");
    column->addWidget(m_masterWallShowButton);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    m_wallThickness = sizeField("InspectorWallThickness");
    m_wallThicknessStepper = new IStepper;
    addSizeRow(grid, 0, "Thickness:", m_wallThickness, m_wallThicknessStepper);
    m_thicknessResizeTypeSegmented = new ICustomSegmentedControl;
    m_thicknessResizeTypeSegmented->setObjectName("InspectorWallThicknessResize");
    m_wallLength = sizeField("InspectorWallLength");
    m_wallLengthStepper = new IStepper;
    m_lengthResizeTypeSegmented = new ICustomSegmentedControl;
    m_lengthResizeTypeSegmented->setObjectName("InspectorWallLengthResize");
    const char* const thicknessSides[] = {"Left", "Center", "Right"};
    const char* const lengthEnds[] = {"Start", "Center", "End"};
    // Each segment names what keeps its place and carries the resize type that does so: a wall
    // without a room on its left grows its thickness on side 1 with type 1 and on side 0 with
    // type 2; its length grows at the end with type 2 and at the start with type 1. The centre
    // carries 3, the centred type the pane shows for both 0 and 3.
    const int thicknessTags[] = {1, 3, 2};
    const int lengthTags[] = {2, 3, 1};
    // The pointer comparison picks the label and tag tables. The tag is what the actions send, so
    // the order of the segments can differ from the numeric values: the third thickness segment
    // carries 2.
    for (ICustomSegmentedControl* control : {m_thicknessResizeTypeSegmented, m_lengthResizeTypeSegmented}) {
        const bool length = control == m_lengthResizeTypeSegmented;
        control->setSegmentCount(3);
        for (int i = 0; i < 3; ++i) {
            control->setLabel(i, tr(length ? lengthEnds[i] : thicknessSides[i]));
            control->setTag(i, length ? lengthTags[i] : thicknessTags[i]);
            control->setWidth(i, 52);
        }
    }
    grid->addWidget(m_thicknessResizeTypeSegmented, 1, 1);
    addSizeRow(grid, 2, "Length:", m_wallLength, m_wallLengthStepper);
    grid->addWidget(m_lengthResizeTypeSegmented, 3, 1);
    m_wallTypePopup = new QComboBox;
    m_wallTypePopup->setObjectName("InspectorWallType");
    // The last argument is the value that setWallType() sends; it differs from the row, since row
    // 1 carries 2. Type 1, for which the refresh shows the curtain box, is not offered here.
    m_wallTypePopup->addItem(QIcon(UIUtils::namedPixmap("icon_wall")), tr("Storey Wall"), 0);
    m_wallTypePopup->addItem(QIcon(UIUtils::namedPixmap("icon_loft_wall")), tr("Loft Wall"), 2);
    grid->addWidget(new ILabelField(tr("Type:")), 4, 0);
    grid->addWidget(m_wallTypePopup, 4, 1);
    // The grid's widgets have had no parent so far. Adding the grid to the page's layout makes
    // them children of the page.
    column->addLayout(grid);

    m_boxesHolder = new QWidget;
    // The order here is the index order shared by m_boxesRect, m_boxesVisibility and the result of
    // stackedBoxFrames(). It must match the box constants used as indices in updateControls(), or
    // the wrong box is shown and hidden.
    m_boxes = {buildCurtainBox(), buildCurvatureBox(), buildSegmentationBox(), buildAllOtherBox()};
    int top = 0;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        QWidget* box = m_boxes[i];
        box->setParent(m_boxesHolder);
        box->adjustSize();
        // Records the designed frame with all boxes present, one below the other. Later stacking
        // starts from these frames, so hiding and showing boxes again does not add up to a drift.
        m_boxesRect[i] = QRect(0, top, kPaneWidth - 16, box->sizeHint().height());
        box->setGeometry(m_boxesRect[i]);
        // The 1 makes up for QRect::bottom(), which is top + height - 1; the 8 is the gap between
        // boxes. A first box of height 100 has bottom 99 and puts the next one at 108.
        top = m_boxesRect[i].bottom() + 1 + 8;
    }
    m_boxesHolder->setMinimumSize(kPaneWidth - 16, m_boxesRect.back().bottom() + 1);
    column->addWidget(m_boxesHolder);
    column->addStretch(1);

    // Field and stepper share one setter and pass themselves as the sender, so the setter reads
    // the number from whichever was used.
    bindTextField(m_wallThickness, [this] { setWallThickness(m_wallThickness); });
    m_wallThicknessStepper->setAction([this](IStepper* s) { setWallThickness(s); });
    bindTextField(m_wallLength, [this] { setWallLength(m_wallLength); });
    m_wallLengthStepper->setAction([this](IStepper* s) { setWallLength(s); });
    m_thicknessResizeTypeSegmented->setAction([this] { thicknessChangeDirectionChanged(); });
    m_lengthResizeTypeSegmented->setAction([this] { resizeDirectionChanged(); });
    // activated is sent for a choice by the user and not when the refresh sets the current item,
    // so a refresh does not write back to the walls.
    connect(m_wallTypePopup, &QComboBox::activated, this, [this] { setWallType(); });
}

QWidget* IPWallController::buildCurtainBox() {
    auto* box = new QGroupBox(tr("Free Wall"));
    auto* grid = new QGridLayout(box);
    m_startHeight = sizeField("InspectorWallStartHeight");
    m_startHeightStepper = new IStepper;
    m_endHeight = sizeField("InspectorWallEndHeight");
    m_endHeightStepper = new IStepper;
    m_elevation = sizeField("InspectorWallElevation");
    m_elevationStepper = new IStepper;
    addSizeRow(grid, 0, "Start height:", m_startHeight, m_startHeightStepper);
    addSizeRow(grid, 1, "End height:", m_endHeight, m_endHeightStepper);
    m_startEndHightLinked = new QCheckBox(tr("Linked"));
    grid->addWidget(m_startEndHightLinked, 2, 1);
    addSizeRow(grid, 3, "Elevation:", m_elevation, m_elevationStepper);
    m_elevationLock = new QCheckBox;
    m_elevationLock->setToolTip(tr("Lock Elevation"));
    grid->addWidget(m_elevationLock, 3, 2);
    bindTextField(m_startHeight, [this] { setWallStartHeight(m_startHeight); });
    m_startHeightStepper->setAction([this](IStepper* s) { setWallStartHeight(s); });
    bindTextField(m_endHeight, [this] { setWallEndHeight(m_endHeight); });
    m_endHeightStepper->setAction([this](IStepper* s) { setWallEndHeight(s); });
    bindTextField(m_elevation, [this] { setWallElevation(m_elevation); });
    m_elevationStepper->setAction([this](IStepper* s) { setWallElevation(s); });
    // clicked, unlike a state change signal, is not sent when code sets the box, so the refresh
    // cannot trigger an edit.
    connect(m_elevationLock, &QCheckBox::clicked, this, [this] { setElevationLock(); });
    connect(m_startEndHightLinked, &QCheckBox::clicked, this, [this] { setStartEndHightLinked(); });
    return box;
}

QWidget* IPWallController::buildCurvatureBox() {
    auto* box = new QGroupBox(tr("Curvature"));
    auto* column = new QVBoxLayout(box);
    m_CurvatureSlider = new QSlider(Qt::Horizontal);
    m_CurvatureSlider->setObjectName("InspectorWallCurvature");
    // The slider works in whole degrees, with the sign giving the side of the bend; the commands
    // get radians.
    m_CurvatureSlider->setRange(-180, 180);
    // With tracking on, value() follows the handle during a drag. curvatureAngle() reads value()
    // and depends on this.
    m_CurvatureSlider->setTracking(true);
    column->addWidget(m_CurvatureSlider);
    // The selected walls as arcs at once, and an arc back to one straight wall.
    auto* row = new QHBoxLayout;
    m_makeArcButton = new QPushButton(tr("Make Arc"));
    m_makeArcButton->setObjectName("InspectorWallMakeArc");
    m_makeArcButton->setToolTip(tr("Turn the selected walls into arc walls"));
    m_makeLineButton = new QPushButton(tr("Make Straight"));
    m_makeLineButton->setObjectName("InspectorWallMakeStraight");
    m_makeLineButton->setToolTip(tr("Turn the selected arc wall into one straight wall"));
    // Both buttons stay off until a refresh has looked at the selection and found which conversion
    // applies.
    m_makeArcButton->setEnabled(false);
    m_makeLineButton->setEnabled(false);
    row->addWidget(m_makeArcButton);
    row->addWidget(m_makeLineButton);
    column->addLayout(row);
    connect(m_makeArcButton, &QPushButton::clicked, this, [this] { makeArcWallsFromSelectedWalls(true); });
    connect(m_makeLineButton, &QPushButton::clicked, this, [this] { makeLineWallFromSelectedArcWalls(); });
    connect(m_CurvatureSlider, &QSlider::sliderPressed, this, [this] { curvatureBegan(); });
    connect(m_CurvatureSlider, &QSlider::sliderMoved, this, [this] { curvatureMoved(); });
    // The release only queues the end of the edit; curvatureSliderEnded() closes it from the event
    // loop.
    connect(m_CurvatureSlider, &QSlider::sliderReleased, this, [this] { m_curvatureEnd->start(); });
    // A step by keyboard or a click on the groove is a whole edit of its own.
    connect(m_CurvatureSlider, &QSlider::actionTriggered, this, [this](int action) {
        // Handle movement is already covered by the pressed, moved and released signals. Letting
        // it through would start a second edit inside the drag.
        if (action == QAbstractSlider::SliderMove || m_CurvatureSlider->isSliderDown())
            return;
        // Qt sends actionTriggered after the slider position has changed but before value()
        // follows. Waiting one pass lets curvatureBegan() read the new value. With this page as
        // context, the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] {
            curvatureBegan();
            // The timer must be started after curvatureBegan(), which stops it; in the other order
            // the edit would never be closed.
            m_curvatureEnd->start();
        });
    });
    return box;
}

QWidget* IPWallController::buildSegmentationBox() {
    auto* box = new QGroupBox(tr("Segmentation"));
    auto* row = new QHBoxLayout(box);
    m_arcWallSegmentationSlider = new QSlider(Qt::Horizontal);
    m_arcWallSegmentationSlider->setObjectName("InspectorWallSegmentation");
    m_arcWallSegmentationSlider->setRange(0, kSegmentationSteps);
    row->addWidget(new QLabel(tr("Coarse")));
    row->addWidget(m_arcWallSegmentationSlider, 1);
    row->addWidget(new QLabel(tr("Fine")));
    connect(m_arcWallSegmentationSlider, &QSlider::sliderPressed, this, [this] { segmentationBegan(); });
    connect(m_arcWallSegmentationSlider, &QSlider::sliderMoved, this, [this] { segmentationMoved(); });
    connect(m_arcWallSegmentationSlider, &QSlider::sliderReleased, this, [this] { m_segmentationEnd->start(); });
    // The same scheme as for the curvature slider: a step without a drag becomes a begin followed
    // by a queued end, and drags are left to the other signals.
    connect(m_arcWallSegmentationSlider, &QSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove || m_arcWallSegmentationSlider->isSliderDown())
            return;
        QTimer::singleShot(0, this, [this] {
            segmentationBegan();
            m_segmentationEnd->start();
        });
    });
    return box;
}

QWidget* IPWallController::buildAllOtherBox() {
    auto* box = new QGroupBox(tr("Mouldings"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(4);
    static const char* const kCornerNames[] = {"Top left", "Top right", "Bottom left", "Bottom right"};
    // The index c runs top left, top right, bottom left, bottom right. It selects the entry in the
    // moulding control arrays and is handed to the moulding setters.
    for (int c = 0; c < 4; ++c) {
        QComboBox* popup = newMouldingPopUp();
        popup->setObjectName(QString("InspectorWallMoulding%1").arg(c));
        popup->setToolTip(tr(kCornerNames[c]));
        m_plinthPopup[size_t(c)] = popup;
        m_plinthWidth[size_t(c)] = sizeField("InspectorWallMouldingWidth");
        m_plinthWidthStepper[size_t(c)] = new IStepper;
        m_plinthHeight[size_t(c)] = sizeField("InspectorWallMouldingHeight");
        m_plinthHeightStepper[size_t(c)] = new IStepper;
        m_plinthDefault[size_t(c)] = new QPushButton(tr("Default"));
        // Top corners above the section, bottom corners below it.
        const int row = c < 2 ? 0 : 4;
        // Even corners are on the left and odd ones on the right, each two columns wide: corner 3
        // starts in column 2.
        const int col = c % 2 == 0 ? 0 : 2;
        grid->addWidget(popup, row, col, 1, 2);
        auto* sizes = new QHBoxLayout;
        sizes->setSpacing(1);
        sizes->addWidget(m_plinthWidth[size_t(c)]);
        sizes->addWidget(m_plinthWidthStepper[size_t(c)]);
        grid->addLayout(sizes, row + 1, col, 1, 2);
        auto* heights = new QHBoxLayout;
        heights->setSpacing(1);
        heights->addWidget(m_plinthHeight[size_t(c)]);
        heights->addWidget(m_plinthHeightStepper[size_t(c)]);
        grid->addLayout(heights, row + (c < 2 ? 2 : 3), col, 1, 2);
        grid->addWidget(m_plinthDefault[size_t(c)], c < 2 ? 3 : 7, col, 1, 2);
        // c is captured by value because the lambda runs long after the loop has ended.
        bindTextField(m_plinthWidth[size_t(c)], [this, c] { setPlinthWidth(c, m_plinthWidth[size_t(c)]); });
        m_plinthWidthStepper[size_t(c)]->setAction([this, c](IStepper* s) { setPlinthWidth(c, s); });
        bindTextField(m_plinthHeight[size_t(c)], [this, c] { setPlinthHeight(c, m_plinthHeight[size_t(c)]); });
        m_plinthHeightStepper[size_t(c)]->setAction([this, c](IStepper* s) { setPlinthHeight(c, s); });
        connect(m_plinthDefault[size_t(c)], &QPushButton::clicked, this, [this, c] { setPlinthDefaultSize(c); });
        connect(popup, &QComboBox::activated, this, [this, c] { setPlinth(c); });
    }
    m_pWallImageView = new IWallPreviewImageView;
    m_pWallImageView->setObjectName("InspectorWallPreview");
    grid->addWidget(m_pWallImageView, 8, 0, 1, 4, Qt::AlignHCenter);
    m_flipWallButton = new QPushButton(tr("Flip Wall Sides"));
    m_flipWallButton->setObjectName("InspectorWallFlip");
    grid->addWidget(m_flipWallButton, 9, 0, 1, 4);
    connect(m_flipWallButton, &QPushButton::clicked, this, [this] { flipWallSides(); });
    return box;
}

// Compares by pointer, so it answers for the text fields and not for their steppers, which fall
// through to 0. Thickness and the two heights share code 1, and the moulding widths and heights
// share code 9.
int IPWallController::controlSemantic(const QWidget* control) const {
    if (control == m_wallThickness)
        return 1;
    if (control == m_wallLength)
        return 5;
    for (int c = 0; c < 4; ++c)
        if (control == m_plinthWidth[size_t(c)] || control == m_plinthHeight[size_t(c)])
            return 9;
    if (control == m_startHeight || control == m_endHeight)
        return 1;
    if (control == m_elevation)
        return 2;
    return 0;
}

// masterWallShowHide() is a toggle, so the shown flag has to be tested first; otherwise hiding the
// page would open a closed popover.
void IPWallController::inspectorVisibilityWillChange(bool visible) {
    if (!visible && m_bMasterWallsPopoverShown)
        masterWallShowHide();
}

// --- Refresh ---

void IPWallController::updateControls() {
    CProject* project = inspectingProject();
    // Templates are loaded on the first refresh and again when the units change between metric and
    // other. This comes before the template button is updated, as its name is looked up in the
    // loaded templates.
    if (!m_bMasterWallsLoaded || usesMetricUnits() != m_bMasterWallsAreMetric)
        loadMasterWalls();
    updateDefMaterialIndicator(project);
    CWallInfoCollectorVisitor collector;
    collector.visitForInspector(project);
    // L is the lock state as collected. G counts it only if a wall was visited, so that thickness,
    // type, heights and elevation are not disabled by a lock when no wall is there to be locked.
    const bool L = collector.m_locked.lockDisables();
    const bool G = collector.hasVisitedWalls() ? L : false;
    const bool anyWall = collector.hasVisitedWalls();
    // Without a document nothing is editable.
    const bool none = !project;

    UIUtils::updateSizeControl(m_wallThickness, m_wallThicknessStepper, controlValue(collector.m_thickness, G || none),
                               project);
    // The length can be edited only if the collected walls agree on being parallel. A mixed value
    // counts as not parallel, and the field then shows the smallest length but is disabled.
    const bool parallel = collector.m_parallel.isSingle() && collector.m_parallel.getValue();
    UIUtils::updateSizeControl(m_wallLength, m_wallLengthStepper, controlValue(collector.m_minLength, L || !parallel),
                               project);
    UIUtils::updatePopUpControl(m_wallTypePopup, controlValue(collector.m_wallType, G || none));
    UIUtils::updateSizeControl(m_startHeight, m_startHeightStepper, controlValue(collector.m_startHeight, G), project);
    UIUtils::updateSizeControl(m_endHeight, m_endHeightStepper, controlValue(collector.m_endHeight, G), project);
    UIUtils::updateSizeControl(m_elevation, m_elevationStepper, controlValue(collector.m_elevation, G), project);
    UIUtils::updateLockControl(m_elevationLock, controlValue(collector.m_elevationLocked, L));
    UIUtils::updateCheckControl(m_startEndHightLinked, controlValue(collector.m_heightsLinked, L));
    UIUtils::updateSegmentedControl(m_lengthResizeTypeSegmented, controlValue(collector.m_lengthResizeType, L));
    UIUtils::updateSegmentedControl(m_thicknessResizeTypeSegmented, controlValue(collector.m_thicknessResizeType, L));
    for (auto [field, stepper] : {std::pair{m_wallThickness, m_wallThicknessStepper},
                                  std::pair{m_wallLength, m_wallLengthStepper},
                                  std::pair{m_startHeight, m_startHeightStepper},
                                  std::pair{m_endHeight, m_endHeightStepper}, std::pair{m_elevation, m_elevationStepper}}) {
        float minimum = 0, maximum = 0;
        // If there are no limits for a field, its stepper keeps the range it had.
        if (getLimitsForControl(field, &minimum, &maximum))
            stepper->setRange(minimum, maximum);
    }
    m_flipWallButton->setEnabled(anyWall);
    m_pWallImageView->setEnabled(anyWall);
    m_pWallImageView->setSelectedSide(collector.referenceSide());
    updateMouldingControls(&collector, project);

    // The selection is null without a project, and the tests below then give false, which hides
    // the segmentation box and disables both conversion buttons.
    CSelection* selection = project ? project->getSelection() : nullptr;
    const bool arcSelection = selection && selection->getSelectionKind() == CSelection::ESK_ArcWall &&
                              selection->areAllSelectedOf(ECI_Wall);
    // Only these two entries are decided here. They take effect in updateBoxesVisibility(), which
    // is put off while a slider is in use.
    m_boxesVisibility[CurtainBox] = collector.m_wallType.isSingle() && collector.m_wallType.getValue() == 1;
    m_boxesVisibility[SegmentationBox] = arcSelection;
    // Straight walls, selected alone, can become arcs; an arc selection can become one wall.
    const bool onlyWalls = selection && selection->selectionCount() > 0 && selection->areAllSelectedOf(ECI_Wall);
    m_makeArcButton->setEnabled(onlyWalls && !arcSelection);
    m_makeLineButton->setEnabled(arcSelection);
    // During a slider edit the model changes with each step and may cause a refresh. Setting the
    // sliders then would work against the user's drag, and moving the boxes would shift the slider
    // under the pointer. The refresh after the edit catches up.
    if (!m_arcWallCurvatureChangingFlag && !m_arcWallSegmentationChangingFlag) {
        m_bMakeArcWallAllowed = collector.isMakeArcWallAllowed();
        CMultiValue<float> curvature = collector.m_curvature;
        CMultiValue<float> segmentation;
        // For an arc selection without a collected curvature, the first inspected wall stands for
        // the whole arc. Segmentation has no other source, so it stays empty in the other cases.
        if (arcSelection && curvature.isEmpty()) {
            const CObjPointer<CProduct> first = selection->getFirstInspectingProduct();
            if (first && first->isKindOf(ECI_Wall)) {
                // The cast relies on the isKindOf() test just above.
                CObjPointer<CWall> wall(static_cast<CWall*>(first.get()));
                curvature.addValue(CalculateArcWall::findArcWallsRadiusAngle(wall));
                // Maps precision to a slider fraction and turns it round, since a smaller
                // precision value means a finer arc: 0.0075 gives 1, 0.075 gives 0 and 0.04125
                // gives 1 - 0.03375 / 0.0675 = 0.5.
                segmentation.addValue(1.0f - (wall->getArcPrecision() - 0.0075f) / 0.0675f);
            }
        }
        UIUtils::updateSliderControl(m_CurvatureSlider, controlValue(curvature, L));
        UIUtils::updateSliderControl(m_arcWallSegmentationSlider, controlValue(segmentation, L), kSegmentationSteps);
        updateBoxesVisibility();
    }
    updatePlinthPreview();
}

// Applies m_boxesVisibility to the widgets, with frames computed afresh from the designed ones.
void IPWallController::updateBoxesVisibility() {
    const std::array<QRect, BoxCount> frames = stackedBoxFrames(m_boxesRect, m_boxesVisibility);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setVisible(m_boxesVisibility[i]);
        // Skipping equal frames avoids needless layout work, as this runs on nearly every refresh.
        if (m_boxes[i]->geometry() != frames[i])
            m_boxes[i]->setGeometry(frames[i]);
    }
    // Ends as the lower edge of the last visible box, or 0 when none is shown, so the holder does
    // not reserve room for hidden boxes.
    int bottom = 0;
    for (size_t i = 0; i < frames.size(); ++i)
        if (m_boxesVisibility[i])
            bottom = frames[i].top() + frames[i].height();
    m_boxesHolder->setMinimumHeight(bottom);
}

// --- Actions ---

void IPWallController::setWallType() {
    forMultiProductsSetIntValue(EMultiIdentification(kWallGroup), m_wallTypePopup->currentData().toInt(), 127);
}

// Sends the thickness through its own command, not the property setter. Without a project, or with
// input that cannot be converted to native units, nothing is changed.
void IPWallController::setWallThickness(QWidget* sender) {
    double value = 0;
    CProject* project = inspectingProject();
    if (!project || !controlValueToNativeUnits(sender, &value))
        return;
    if (project->getCommands(true)->setSelectedWallsThickness(float(value))) {
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
        invalidate3DView();
    } else {
        // The command changed nothing, so the controls are filled again and the typed number gives
        // way to the model's value.
        refreshControls();
    }
}

// Follows the same path as setWallThickness(), including the refill of the controls when the
// command reports no change.
void IPWallController::setWallLength(QWidget* sender) {
    double value = 0;
    CProject* project = inspectingProject();
    if (!project || !controlValueToNativeUnits(sender, &value))
        return;
    if (project->getCommands(true)->setSelectedWallsLength(float(value))) {
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
        invalidate3DView();
    } else {
        refreshControls();
    }
}

void IPWallController::thicknessChangeDirectionChanged() {
    // Sends the tag of the segment, not its position: the middle one sends 3.
    forMultiProductsSetIntValue(EMultiIdentification(kWallGroup), m_thicknessResizeTypeSegmented->selectedSegmentTag(),
                                183);
}

void IPWallController::resizeDirectionChanged() {
    // For the length the tags run the other way: "Start" sends 2 and "End" sends 1.
    forMultiProductsSetIntValue(EMultiIdentification(kWallGroup), m_lengthResizeTypeSegmented->selectedSegmentTag(), 182);
}

// The value is the same 1 on each press; the page keeps no flipped state of its own.
void IPWallController::flipWallSides() { forMultiProductsSetIntValue(EMultiIdentification(kWallGroup), 1, 147); }

// Common path of the heights and the elevation. The key chooses the property, and a value that
// cannot be converted sends nothing.
void IPWallController::setSizeKey(QWidget* sender, EPropertyKey key) {
    double value = 0;
    if (controlValueToNativeUnits(sender, &value))
        forMultiProductsSetFloatValue(EMultiIdentification(kWallGroup), float(value), key);
}

void IPWallController::setWallStartHeight(QWidget* sender) { setSizeKey(sender, 205); }
void IPWallController::setWallEndHeight(QWidget* sender) { setSizeKey(sender, 206); }
void IPWallController::setWallElevation(QWidget* sender) { setSizeKey(sender, 91); }

void IPWallController::setElevationLock() {
    // A partly checked box, as a mixed selection can show, counts as on.
    forMultiProductsSetIntValue(EMultiIdentification(kWallGroup), m_elevationLock->checkState() != Qt::Unchecked ? 1 : 0,
                                80);
}

void IPWallController::setStartEndHightLinked() {
    forMultiProductsSetIntValue(EMultiIdentification(kWallGroup),
                                m_startEndHightLinked->checkState() != Qt::Unchecked ? 1 : 0, 207);
}

float IPWallController::curvatureAngle() const {
    // Degrees to radians: 90 becomes about 1.571 and -180 about -3.142.
    return float(m_CurvatureSlider->value()) * std::numbers::pi_v<float> / 180.0f;
}

// One step of a running slider edit. The callers pass flag 1 to begin, 0 for a move and 2 to end,
// and the end carries no value. Without a project it returns false.
bool IPWallController::continuousCommand(int flags, EPropertyKey key, float* value) {
    CProject* project = inspectingProject();
    return project && project->getCommands(true)->doContinuousCommand(EContinuousCommandFlags(flags), key, value);
}

void IPWallController::curvatureBegan() {
    if (!inspectingProject())
        return;
    // Drops an end still waiting from the previous edit, which would otherwise fire in the middle
    // of this one.
    m_curvatureEnd->stop();
    setLowQualityTemporarilyForControl(m_CurvatureSlider);
    EPropertyKey key = 195;
    if (m_bMakeArcWallAllowed) {
        // The first drag of a straight wall makes it an arc wall.
        key = 194;
        // Cleared so that the conversion is asked for once; updateControls() works it out again
        // when no slider edit is running.
        m_bMakeArcWallAllowed = false;
    }
    // Set before the command, so that a refresh caused by the command already leaves the slider
    // alone.
    m_arcWallCurvatureChangingFlag = true;
    float angle = curvatureAngle();
    continuousCommand(1, key, &angle);
}

void IPWallController::curvatureMoved() {
    // A move counts only inside an edit that curvatureBegan() opened.
    if (!m_arcWallCurvatureChangingFlag || !inspectingProject())
        return;
    setLowQualityTemporarilyForControl(m_CurvatureSlider);
    float angle = float(m_CurvatureSlider->sliderPosition()) * std::numbers::pi_v<float> / 180.0f;
    // Moves use key 195 even if the edit began with 194, because by then the wall is an arc.
    continuousCommand(0, 195, &angle);
}

void IPWallController::curvatureSliderEnded() {
    // A release without a begun edit, for instance when there was no project at the press, ends
    // here.
    if (!m_arcWallCurvatureChangingFlag)
        return;
    // Must be cleared before refreshControls(), or the refresh would still skip the sliders and
    // the boxes.
    m_arcWallCurvatureChangingFlag = false;
    setLowQualityTemporarilyForControl(m_CurvatureSlider);
    if (continuousCommand(2, 195, nullptr))
        refreshControls();
    // The 3D view is redrawn whether or not the end command reported a change.
    invalidate3DView();
}

void IPWallController::segmentationBegan() {
    if (!inspectingProject())
        return;
    m_segmentationEnd->stop();
    m_arcWallSegmentationChangingFlag = true;
    // The slider runs from coarse to fine while the command expects the reverse, so position 750
    // sends 0.25 and the fine end sends 0.
    float fraction = 1.0f - float(m_arcWallSegmentationSlider->sliderPosition()) / kSegmentationSteps;
    continuousCommand(1, 196, &fraction);
}

void IPWallController::segmentationMoved() {
    if (!m_arcWallSegmentationChangingFlag || !inspectingProject())
        return;
    float fraction = 1.0f - float(m_arcWallSegmentationSlider->sliderPosition()) / kSegmentationSteps;
    continuousCommand(0, 196, &fraction);
}

void IPWallController::segmentationSliderEnded() {
    if (!m_arcWallSegmentationChangingFlag)
        return;
    // As with the curvature, the flag goes first so that the following refresh can set the slider.
    m_arcWallSegmentationChangingFlag = false;
    if (continuousCommand(2, 196, nullptr))
        refreshControls();
    invalidate3DView();
}

void IPWallController::selectWallSide() {
    CProject* project = inspectingProject();
    // The interface is updated only if the clicked side differs from the one in use, as reported
    // by changeSelectedSide().
    if (project && CWallInfoCollectorVisitor::changeSelectedSide(project, m_pWallImageView->getSelectedSide()))
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, false);
}

// --- Template button and previews ---

QPixmap IPWallController::getCachedPreviewImage(const std::string& material) {
    // An empty name gives a null pixmap, without a lookup or a cache entry.
    if (material.empty())
        return QPixmap();
    const auto found = m_previewImagesCache.find(material);
    if (found != m_previewImagesCache.end())
        return found->second;
    const QPixmap preview = MyDocument::materialPreviewWithSize(QSize(20, 20), material);
    // A missing preview is not stored, so the next call asks again and can pick up a picture made
    // in the meantime.
    if (!preview.isNull())
        m_previewImagesCache.emplace(material, preview);
    return preview;
}

// Drops one material's picture, or all of them when the pointer is null.
void IPWallController::clearPreviewImagesCache(const std::string* material) {
    if (material)
        m_previewImagesCache.erase(*material);
    else
        m_previewImagesCache.clear();
}

void IPWallController::updateDefMaterialIndicator(CProject* project) {
    // The button draws its previews with copies of the inspector's image cell, which is known
    // once the page belongs to an inspector.
    if (!m_bButtonCellsSet)
        if (const IShadowedImageCell* shared = getCommonShadowedImageCell()) {
            m_masterWallShowButton->setupImageCells(shared);
            // Set only once a shared cell was found, so earlier refreshes keep trying and later
            // ones skip the setup.
            m_bButtonCellsSet = true;
        }
    QPixmap inside, outside;
    if (project) {
        // Side 1 is the inside and side 0 the outside. Without a project the button gets an empty
        // name and two null pictures.
        inside = getCachedPreviewImage(project->getDefWallMaterialName(1));
        outside = getCachedPreviewImage(project->getDefWallMaterialName(0));
    }
    m_masterWallShowButton->setupInfo(project ? getCurrentMasterWallName(m_masterWalls) : QString(), inside, outside);
}

void IPWallController::materialPreviewTypeChanged() {
    // The cache must be emptied before the redraws below, or they would get the old pictures back.
    clearPreviewImagesCache(nullptr);
    if (m_masterWallsPopoverController)
        m_masterWallsPopoverController->updateMasterWalls();
    updateDefMaterialIndicator(inspectingProject());
}

void IPWallController::materialPreviewGenerated(const std::string& material) {
    // The outline and the button are checked separately, because a default wall material need not
    // belong to a template. If both use it, the second erase finds nothing to remove or drops a
    // picture just fetched again.
    if (m_outlineMaterials.count(material)) {
        clearPreviewImagesCache(&material);
        if (m_masterWallsPopoverController)
            m_masterWallsPopoverController->updateMasterWalls();
    }
    CProject* project = inspectingProject();
    if (project && (material == project->getDefWallMaterialName(0) || material == project->getDefWallMaterialName(1))) {
        clearPreviewImagesCache(&material);
        updateDefMaterialIndicator(project);
    }
}

// --- Wall templates ---

void IPWallController::loadMasterWalls() {
    // Reads the template file for the current units from the resource roots in their order. The
    // first readable file is the base and later ones are merged into it; the temporary user root
    // is left out.
    m_masterWalls.clear();
    m_bMasterWallsLoaded = false;
    // The same rule as the refresh's, so that a page without a project does not load again on
    // every refresh.
    const bool metricUnits = usesMetricUnits();
    const char* name = metricUnits ? "MasterWallsMetric.xml" : "MasterWalls.xml";
    bool found = false;
    if (const CGlobals* globals = CGlobals::getSingleton())
        for (const CGlobals::ResourceRoot& root : globals->getResourceRoots()) {
            if (root.second == CGlobals::UserTemp)
                continue;
            const QVariantMap file = readMasterWallsFile(QString::fromStdString(root.first + "/" + name));
            if (file.isEmpty())
                continue;
            if (found)
                mergeMasterWalls(m_masterWalls, file);
            else
                m_masterWalls = file;
            found = true;
            // Rebuilt from the whole merged map after each file, so the last pass covers the
            // materials of all files read.
            cacheOutlineMaterials();
        }
    // If no file was read, the loaded flag stays false and the next refresh tries again. Otherwise
    // the units are remembered, so that a change of units is noticed.
    if (found) {
        m_bMasterWallsLoaded = true;
        m_bMasterWallsAreMetric = metricUnits;
    }
    if (m_masterWallsPopoverController)
        m_masterWallsPopoverController->updateMasterWalls();
}

// The project's units come first, then the settings, then the built-in default. Anything other
// than the three metric units counts as not metric.
bool IPWallController::usesMetricUnits() const {
    const CProject* project = inspectingProject();
    const CSettings* settings = CSettings::getSingleton();
    const EMetric metric = project    ? project->getDefaultMetricIndex()
                           : settings ? settings->APGetMeasurementUnits()
                                      : CSettings::defaultMeasurementUnits();
    return metric == MILLIMETERS || metric == CENTIMETERS || metric == METERS;
}

// Walks nested maps and collects side materials into the set, where duplicates fall together. A
// map with "materials" is taken as a template and not searched deeper: with three entries there,
// "0" and "1" are read and the last one is left out.
void IPWallController::addMaterialsFromDict(const QVariantMap& dictionary, std::set<std::string>& materials) {
    if (dictionary.contains("materials")) {
        const QVariantMap named = dictionary.value("materials").toMap();
        // The entries "0" to count - 2: the two sides of a template.
        for (int i = 0; i + 1 < int(named.size()); ++i)
            if (const QString material = named.value(QString::number(i)).toString(); !material.isEmpty())
                materials.insert(material.toStdString());
        return;
    }
    for (const QVariant& value : dictionary)
        if (value.typeId() == QMetaType::QVariantMap)
            addMaterialsFromDict(value.toMap(), materials);
}

void IPWallController::cacheOutlineMaterials() {
    m_outlineMaterials.clear();
    addMaterialsFromDict(m_masterWalls, m_outlineMaterials);
}

// Searches the nested maps depth first for the template that matches the project's default wall
// and returns its display name, or an empty string. QVariantMap is sorted by key, so of several
// matches the first in key order wins.
QString IPWallController::getCurrentMasterWallName(const QVariantMap& dictionary) const {
    if (dictionary.contains("customName")) {
        if (!isDefaultMasterWall(dictionary, inspectingProject()))
            return QString();
        const QString name = dictionary.value("customName").toString();
        const std::string key = "WallTemplates_" + name.toStdString();
        const std::string text = CXLocalizedString(key.c_str());
        // A lookup that gives back the key itself or nothing counts as untranslated. For a
        // template named "Brick" the key is "WallTemplates_Brick"; if that comes back, "Brick" is
        // shown.
        return text.empty() || text == key ? name : QString::fromStdString(text);
    }
    for (const QVariant& value : dictionary)
        if (value.typeId() == QMetaType::QVariantMap)
            if (const QString name = getCurrentMasterWallName(value.toMap()); !name.isEmpty())
                return name;
    return QString();
}

IMasterWallsPopoverController* IPWallController::getMasterWallsPopover() {
    // Made on first use and then kept, so other methods test the pointer and skip the popover
    // while it does not exist.
    if (!m_masterWallsPopoverController) {
        m_masterWallsPopoverController = new IMasterWallsPopoverController(this, this);
        // The click outside that closes the popover is not given to what lies under it, so that
        // a click on the template button closes it and does not open it again.
        m_masterWallsPopoverController->setAttribute(Qt::WA_NoMouseReplay);
    }
    return m_masterWallsPopoverController;
}

void IPWallController::masterWallShowHide() {
    IMasterWallsPopoverController* popover = getMasterWallsPopover();
    if (!popover)
        return;
    if (m_bMasterWallsPopoverShown) {
        // The flag is cleared before hide(), so that code run by the hiding already sees the
        // popover as closed.
        m_bMasterWallsPopoverShown = false;
        popover->hide();
        return;
    }
    const QRect button = m_masterWallShowButton->rect();
    // The popover is placed in screen coordinates. The 1 puts it directly below the button, as
    // QRect::bottom() is still the button's last row of pixels.
    popover->move(m_masterWallShowButton->mapToGlobal(QPoint(button.left(), button.bottom() + 1)));
    popover->show();
    m_bMasterWallsPopoverShown = true;
    // The list is reloaded on each opening and before the selection is updated, so that the
    // selection is made in the current templates. Keyboard focus then goes to the list.
    popover->reloadMasterWalls();
    popover->updateMasterWallSelection();
    popover->activateWindow();
    popover->getMasterWallsView()->setFocus(Qt::PopupFocusReason);
}

} // namespace quillo
