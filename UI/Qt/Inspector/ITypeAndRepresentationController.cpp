/*
 * Builds and runs a window-modal dialog that edits an object's 2D symbol, type, glue, size, angles
 * and level of detail. The constructor creates the CTypeAndRepresentation model first, then the
 * widgets, then fills them from the model. Handlers for type, glue, size and angles write to the
 * model, and an update method then writes the model back into the widgets. The 2D choice and its
 * flips instead stay in the catalog until applySettings() copies them over. ok() applies the model
 * and cancel() drops it; m_finished records that one of them has run, so that the destructor does
 * not cancel afterwards.
 */
#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Foundation/Text/FormatString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Library/I2DRepresentationCatalog.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QEvent>
#include <QVBoxLayout>

#include <pplx/pplxtasks.h>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// Radians in one degree. The model keeps radians and the fields show degrees, so 90 typed is
// stored as about 1.5708.
constexpr float kDegrees = float(M_PI / 180.0);
// Meshes with more vertices than this are slow to show and to store.
constexpr uint64_t kComplexVertices = 32767;

// One presenter shared by all dialogs, created on first use. While it is empty,
// validateDimensionByMask() shows its own message box.
ITypeAndRepresentationController::AlertPresenter& alertPresenter() {
    static ITypeAndRepresentationController::AlertPresenter presenter;
    return presenter;
}

// Dimension values are mask bits and cannot index the size arrays, so they are mapped to slots
// here: width 0, depth 1, height 2. The constructor fills the arrays in the same order.
int indexOf(ITypeAndRepresentationController::Dimension dimension) {
    return dimension == ITypeAndRepresentationController::Width ? 0
           : dimension == ITypeAndRepresentationController::Depth ? 1
                                                                   : 2;
}

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

} // namespace

// The text is localized before the limits go in, so a translation has to keep both placeholders;
// they are filled in the order low, high.
std::string ITypeAndRepresentationController::rangeText(const std::string& low, const std::string& high) {
    return (FormatString(CXLocalizedString("The value should be between {} and {}")) % low % high).str();
}

// Takes effect for dialogs that are already open too, since the presenter is looked up at the time
// of each alert. An empty one brings the message box back.
void ITypeAndRepresentationController::setAlertPresenter(AlertPresenter presenter) {
    alertPresenter() = std::move(presenter);
}

// A null project is allowed for here and in the size code: units then fall back to METERS and
// DEFAULT_PRECISION. The update calls at the end touch widgets of both tabs, so they have to come
// after all of them are built.
ITypeAndRepresentationController::ITypeAndRepresentationController(CProject* project,
                                                                   const CObjPointer<CProduct>& product,
                                                                   bool justImported,
                                                                   const CBaseImporterExtras* extras, QWidget* parent)
    : QDialog(parent), m_impl(std::make_shared<CTypeAndRepresentation>(project, product, justImported, extras)),
      m_project(project) {
    setObjectName("TypeAndRepresentation");
    setWindowTitle(localized("Type & Representation"));
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    m_tabControl = new ICustomSegmentedControl;
    m_tabControl->setObjectName("TypeAndRepresentationTabs");
    m_tabControl->setSegmentCount(2);
    m_tabControl->setLabel(0, localized("2D"));
    m_tabControl->setLabel(1, localized("3D"));
    for (int i = 0; i < 2; ++i) {
        m_tabControl->setTag(i, i);
        m_tabControl->setWidth(i, 80);
    }
    column->addWidget(m_tabControl, 0, Qt::AlignHCenter);
    m_tabView = new QStackedWidget;
    column->addWidget(m_tabView, 1);

    // The 2D tab: the symbol catalog with its flips and the picture import.
    auto* page2D = new QWidget;
    auto* column2D = new QVBoxLayout(page2D);
    auto* scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumSize(420, 300);
    m_repr2DCatalog = new I2DRepresentationCatalog;
    scroll->setWidget(m_repr2DCatalog);
    column2D->addWidget(scroll, 1);
    auto* row2D = new QHBoxLayout;
    const char* const k2DFlips[] = {"TnRFlip2DX", "TnRFlip2DY"};
    for (int i = 0; i < 2; ++i) {
        m_flip2D[size_t(i)] = new QPushButton(i == 0 ? localized("Flip Horizontally") : localized("Flip Vertically"));
        m_flip2D[size_t(i)]->setObjectName(k2DFlips[i]);
        row2D->addWidget(m_flip2D[size_t(i)]);
    }
    m_btnSelectImage = new QPushButton(localized("Select Image…"));
    m_btnSelectImage->setObjectName("TnRSelectImage");
    row2D->addStretch(1);
    row2D->addWidget(m_btnSelectImage);
    column2D->addLayout(row2D);
    m_tabView->addWidget(page2D);

    // The 3D tab: the preview and the object's type, glue, size, orientation and reduced mesh.
    auto* page3D = new QWidget;
    auto* row3D = new QHBoxLayout(page3D);
    m_modelView = new ILibrary3DPreview;
    m_modelView->setObjectName("TnRModelView");
    m_modelView->setMinimumSize(260, 260);
    row3D->addWidget(m_modelView, 1);
    auto* grid = new QGridLayout;
    row3D->addLayout(grid);
    int row = 0;
    m_typePopup = new QComboBox;
    m_typePopup->setObjectName("TnRType");
    // The row number becomes the item's data, and setObjectType() stores that data as the product
    // type, so the order of these names has to match the core's type values.
    const char* const kTypes[] = {"Furnishing", "Window", "Door", "Stairs"};
    for (int i = 0; i < 4; ++i)
        m_typePopup->addItem(localized(kTypes[i]), i);
    // The sprite row is offered only for an object that already is a sprite. Its data is the
    // core's value rather than the row number, which is why the current row is looked up by tag.
    if (m_impl->m_productType == CTypeAndRepresentation::PT_Sprite)
        m_typePopup->addItem(localized("3D Image"), int(CTypeAndRepresentation::PT_Sprite));
    m_typePopup->setCurrentIndex(UIUtils::popUpRowWithTag(m_typePopup, m_impl->m_productType));
    grid->addWidget(new QLabel(localized("Type:")), row, 0);
    grid->addWidget(m_typePopup, row++, 1, 1, 3);
    const char* const kSides[] = {"Top", "Bottom", "Left", "Right", "Front", "Back"};
    auto* glue = new QGridLayout;
    // Opposite sides are neighbours in the list, so tag / 2 gives the pair's row and tag % 2 the
    // side: Right has tag 3 and lands in row 1, column 1. setGlueOption() relies on the same
    // pairing.
    for (int tag = 0; tag < 6; ++tag) {
        auto* box = new QCheckBox(localized(kSides[tag]));
        box->setObjectName(QString("TnRGlue%1").arg(kSides[tag]));
        box->setProperty("quilloTag", tag);
        glue->addWidget(box, tag / 2, tag % 2);
        m_glue[size_t(tag)] = box;
        // clicked is emitted for the user's clicks but not by setChecked(), so
        // updateGlueControls() can set the boxes without coming back here.
        connect(box, &QCheckBox::clicked, this, [this, box] { setGlueOption(box); });
    }
    grid->addWidget(new QLabel(localized("Glue:")), row, 0, Qt::AlignTop);
    grid->addLayout(glue, row++, 1, 1, 3);
    const char* const kSizes[] = {"Width:", "Depth:", "Height:"};
    const char* const kSizeNames[] = {"TnRWidth", "TnRDepth", "TnRHeight"};
    const Dimension kDimensions[] = {Width, Depth, Height};
    // One step of the size steppers follows the project's unit and precision.
    const double increment = CMetrics::getEffectiveBaseIncrement(project ? project->getDefaultMetricIndex() : METERS,
                                                                 project ? project->getFormattingPrecision()
                                                                         : DEFAULT_PRECISION,
                                                                 false);
    for (int i = 0; i < 3; ++i) {
        m_sizeFields[size_t(i)] = new QLineEdit;
        m_sizeFields[size_t(i)]->setObjectName(kSizeNames[i]);
        m_sizeSteppers[size_t(i)] = new IStepper;
        // The same limits as in applyScale(), so the stepper does not offer a size that would be
        // refused there for its range.
        m_sizeSteppers[size_t(i)]->setRange(kMinSize, kMaxSize);
        m_sizeSteppers[size_t(i)]->setIncrement(increment);
        grid->addWidget(new QLabel(localized(kSizes[i])), row, 0);
        grid->addWidget(m_sizeFields[size_t(i)], row, 1, 1, 2);
        grid->addWidget(m_sizeSteppers[size_t(i)], row++, 3);
        const Dimension d = kDimensions[i];
        connect(m_sizeFields[size_t(i)], &QLineEdit::returnPressed, this, [this, d] { validateDimensionByMask(d); });
        m_sizeSteppers[size_t(i)]->setAction([this, d](IStepper*) { stepperDimension(d); });
    }
    const char* const kAngles[] = {"Pitch:", "Yaw:", "Roll:"};
    const char* const kAngleNames[] = {"TnRPitch", "TnRYaw", "TnRRoll"};
    for (int i = 0; i < 3; ++i) {
        m_angleFields[size_t(i)] = new QLineEdit;
        m_angleFields[size_t(i)]->setObjectName(kAngleNames[i]);
        m_angleFields[size_t(i)]->setMaximumWidth(60);
        m_angleSliders[size_t(i)] = new QSlider(Qt::Horizontal);
        m_angleSliders[size_t(i)]->setObjectName(QString(kAngleNames[i]) + "Slider");
        // The slider counts whole steps; divided by kSliderSteps they give the 0 to 1 fraction
        // that CRotator converts to an angle.
        m_angleSliders[size_t(i)]->setRange(0, kSliderSteps);
        // A page is a quarter turn, the steps the snapping keeps.
        m_angleSliders[size_t(i)]->setPageStep(kSliderSteps / 4);
        m_angleSliders[size_t(i)]->setSingleStep(kSliderSteps / 360);
        m_angleSteppers[size_t(i)] = new IStepper;
        m_angleSteppers[size_t(i)]->setObjectName(QString(kAngleNames[i]) + "Stepper");
        m_angleSteppers[size_t(i)]->setRange(-180.0, 180.0);
        m_angleSteppers[size_t(i)]->setIncrement(1.0);
        grid->addWidget(new QLabel(localized(kAngles[i])), row, 0);
        grid->addWidget(m_angleSliders[size_t(i)], row, 1);
        grid->addWidget(m_angleFields[size_t(i)], row, 2);
        grid->addWidget(m_angleSteppers[size_t(i)], row++, 3);
        // valueChanged is also emitted when code moves the slider, so updateRotationControls() has
        // to block the signal while it sets the value.
        connect(m_angleSliders[size_t(i)], &QSlider::valueChanged, this, [this, i] { sliderAngle(i); });
        m_angleSteppers[size_t(i)]->setAction([this, i](IStepper*) { stepperAngle(i); });
        // Return emits returnPressed first and editingFinished after it. setAngle() rewrites the
        // text, which clears the modified flag, so the second handler does not store the angle
        // again.
        connect(m_angleFields[size_t(i)], &QLineEdit::returnPressed, this, [this, i] { setAngle(i); });
        // An angle typed and left for another control, OK among them, is taken as well; a field
        // only passed through keeps the model's exact angle rather than its whole degrees.
        connect(m_angleFields[size_t(i)], &QLineEdit::editingFinished, this, [this, i] {
            if (m_angleFields[size_t(i)]->isModified())
                setAngle(i);
        });
    }
    auto* flips = new QHBoxLayout;
    const char* const k3DFlips[] = {"TnRFlip3DX", "TnRFlip3DY", "TnRFlip3DZ"};
    const char* const k3DFlipTitles[] = {"Flip X", "Flip Y", "Flip Z"};
    // The core's axis bits: 1 x, 4 z (the height), 2 y (the depth).
    const int kAxes[] = {1, 4, 2};
    for (int i = 0; i < 3; ++i) {
        m_flip3D[size_t(i)] = new QPushButton(localized(k3DFlipTitles[i]));
        m_flip3D[size_t(i)]->setObjectName(k3DFlips[i]);
        flips->addWidget(m_flip3D[size_t(i)]);
        connect(m_flip3D[size_t(i)], &QPushButton::clicked, this, [this, axis = kAxes[i]] { flip3D(axis); });
    }
    grid->addLayout(flips, row++, 0, 1, 4);
    m_lodTitle = new QLabel(localized("Level of detail"));
    m_lodTitle->setObjectName("TnRLodTitle");
    grid->addWidget(m_lodTitle, row++, 0, 1, 4);
    m_lod0ValueAuto = new QCheckBox(localized("Automatic"));
    m_lod0ValueAuto->setObjectName("TnRLodAuto");
    m_lod0ValueSlider = new QSlider(Qt::Horizontal);
    m_lod0ValueSlider->setObjectName("TnRLodSlider");
    // The slider works in percent, while the model's level of detail is a fraction: 35 here is
    // 0.35 there.
    m_lod0ValueSlider->setRange(0, 100);
    grid->addWidget(m_lod0ValueAuto, row, 0);
    grid->addWidget(m_lod0ValueSlider, row++, 1, 1, 3);
    m_lodStatistic = new QLabel;
    m_lodStatistic->setObjectName("TnRLodStatistic");
    grid->addWidget(m_lodStatistic, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    m_tabView->addWidget(page3D);

    // The camera buttons float over the model view's lower edge while the 3D tab shows.
    m_zoomPanel = new QWidget(this);
    m_zoomPanel->setObjectName("TnRZoomPanel");
    m_zoomPanel->setAutoFillBackground(true);
    auto* zoomRow = new QHBoxLayout(m_zoomPanel);
    zoomRow->setContentsMargins(4, 2, 4, 2);
    auto* closer = new QPushButton(localized("Closer"));
    closer->setObjectName("TnRCameraCloser");
    auto* farther = new QPushButton(localized("Farther"));
    farther->setObjectName("TnRCameraFarther");
    zoomRow->addWidget(closer);
    zoomRow->addStretch(1);
    zoomRow->addWidget(farther);
    m_zoomPanel->hide();
    connect(closer, &QPushButton::clicked, this, [this] { cameraCloser(); });
    connect(farther, &QPushButton::clicked, this, [this] { cameraFarther(); });
    // Lets eventFilter() see the view's moves and resizes, which the floating panel has to follow.
    m_modelView->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton("?");
    help->setObjectName("TnRHelp");
    help->setToolTip(localized("Help"));
    connect(help, &QPushButton::clicked, this, [this] { helpPressed(); });
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* cancelButton = new QPushButton(localized("Cancel"));
    cancelButton->setObjectName("TnRCancel");
    m_okButton = new QPushButton(localized("OK"));
    m_okButton->setObjectName("TnROK");
    m_okButton->setDefault(true);
    buttons->addWidget(cancelButton);
    buttons->addWidget(m_okButton);
    column->addLayout(buttons);

    // activated is emitted only when the user picks a row, so setting the current index in code
    // does not reset the glue through setObjectType().
    connect(m_typePopup, qOverload<int>(&QComboBox::activated), this, [this] { setObjectType(); });
    // 16 and 32 are the cell's flag bits for the horizontal and the vertical flip.
    connect(m_flip2D[0], &QPushButton::clicked, this, [this] { flip2D(16); });
    connect(m_flip2D[1], &QPushButton::clicked, this, [this] { flip2D(32); });
    connect(m_btnSelectImage, &QPushButton::clicked, this, [this] { chooseCustom2DRepr(); });
    connect(m_lod0ValueAuto, &QCheckBox::clicked, this, [this] { lod0ValueAuto(); });
    // A drag starts one task when the slider is let go rather than one for each value passed, and
    // setValue() in updateLodControls() does not start any.
    connect(m_lod0ValueSlider, &QSlider::sliderReleased, this, [this] { lod0ValueSlider(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    m_tabControl->setAction([this] { selectTab(m_tabControl->selectedSegment()); });

    ensurePolished();
    scroll->resize(420, 300);
    setupCatalog();
    // Both the preview project and the view may be null. The dialog then opens without setting a
    // camera, and the camera buttons do nothing while there is no view.
    if (m_impl->m_previewProject)
        if (CView3DResourcer* view = m_modelView->setPreview(m_impl->m_previewProject.get(), 0x21, false))
            m_impl->resetPreviewCamera(view);
    updateControlsEnability();
    updateGlueControls();
    updateSizeControls();
    updateRotationControls();
    updateLodControls();
    // A freshly imported object opens on the 3D tab if its 3D controls are usable; otherwise the
    // dialog starts with the 2D symbols.
    selectTab(m_impl->m_enable3DControls && m_impl->m_justImported ? 1 : 0);
}

ITypeAndRepresentationController::~ITypeAndRepresentationController() {
    // The preview shows the core's project: it goes before the core does.
    if (m_modelView)
        m_modelView->clearPreview();
    // Covers a dialog destroyed before ok() or cancel() has run: the model is still told to
    // cancel.
    if (!m_finished)
        m_impl->cancel();
}

// Fills the catalog and selects the model's current symbol, adding a cell for it if the catalog
// has none. A double click on a cell works like the OK button.
void ITypeAndRepresentationController::setupCatalog() {
    m_repr2DCatalog->setDoubleAction([this] { ok(); });
    std::vector<CTypeAndRepresentation::Representation2D> list;
    m_impl->loadAll2DRepresentations(list);
    for (const auto& item : list)
        m_repr2DCatalog->addItem(item);
    // Selected first as a fallback, so that a cell can still be selected if the model's symbol can
    // be neither found nor added.
    m_repr2DCatalog->selectCellWithName("shared_square.svg");
    CTypeAndRepresentation::Representation2D current;
    m_impl->getSource2DRepresentation(current);
    const std::string selected = m_impl->getSelected2DRepresentationName();
    // The source symbol may differ from the selected one. The list entry with the selected name
    // then replaces it; if there is none, the source symbol stays in current and is the one
    // offered to the catalog below.
    if (current.m_name != selected)
        for (const auto& item : list)
            if (item.m_name == selected) {
                current = item;
                break;
            }
    // Selecting by name doubles as the test for whether the cell exists. Only on failure is
    // current added, under the selected name if it has none of its own.
    if (!m_repr2DCatalog->selectCellWithName(selected)) {
        if (current.m_name.empty())
            current.m_name = selected;
        if (m_repr2DCatalog->addItem(current))
            m_repr2DCatalog->selectCellWithName(current.m_name);
    }
    // Done last, because the flips belong to whichever cell ended up selected.
    m_repr2DCatalog->setFlipFlagsOfCell(m_repr2DCatalog->selectedIndex(), m_impl->m_edited2DFlips);
}

void ITypeAndRepresentationController::selectTab(int tab) {
    // Values outside 0 and 1 leave both the tab control and the page as they are.
    if (tab < 0 || tab > 1)
        return;
    m_tabControl->setSelectedSegment(tab);
    m_tabView->setCurrentIndex(tab);
    // The panel shows exactly on the 3D tab, once the model view has its place.
    QTimer::singleShot(0, this, [self = QPointer<ITypeAndRepresentationController>(this)] {
        if (!self)
            return;
        const bool shown = self->m_tabView->currentIndex() == 1;
        // Placed before it is made visible, so the panel does not appear at its old position
        // first.
        if (shown)
            self->positionZoomPanel();
        self->m_zoomPanel->setVisible(shown);
        if (shown)
            self->m_zoomPanel->raise();
    });
}

bool ITypeAndRepresentationController::eventFilter(QObject* watched, QEvent* event) {
    // A hidden panel needs no update, as selectTab() places it anew before showing it. The event
    // is only observed and still goes on to the base class.
    if (watched == m_modelView && (event->type() == QEvent::Resize || event->type() == QEvent::Move) &&
        m_zoomPanel->isVisible())
        positionZoomPanel();
    return QDialog::eventFilter(watched, event);
}

void ITypeAndRepresentationController::positionZoomPanel() {
    const QRect view(m_modelView->mapTo(this, QPoint(0, 0)), m_modelView->size());
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 below. For a view at
    // (20, 50) of 300 by 260 and a panel height of 30, bottom() is 309, so the panel goes to (30,
    // 270) with width 280 and ends 10 pixels above the view's edge. A view narrower than 20 pixels
    // gives width 0, not a negative one.
    const int height = m_zoomPanel->sizeHint().height();
    m_zoomPanel->setGeometry(view.left() + 10, view.bottom() + 1 - 10 - height, std::max(0, view.width() - 20), height);
}

void ITypeAndRepresentationController::cameraCloser() {
    // There is no controller without a preview. The render is requested after the camera has
    // moved, so the new frame shows the new distance.
    if (CView3DResourcer* view = m_modelView->getPreviewController()) {
        view->previewCameraCloser();
        m_modelView->requestRender();
    }
}

void ITypeAndRepresentationController::cameraFarther() {
    if (CView3DResourcer* view = m_modelView->getPreviewController()) {
        view->previewCameraFarther();
        m_modelView->requestRender();
    }
}

void ITypeAndRepresentationController::helpPressed() {
    IAppDelegate::showHelpWithAnchor("objects_type_representation_html");
}

// --- Enabling, type and glue ---

void ITypeAndRepresentationController::updateControlsEnability() {
    const bool controls3D = m_impl->m_enable3DControls;
    const bool stairs = m_impl->m_productType == CTypeAndRepresentation::PT_Stairs;
    // Stairs can only be glued at the top, tag 0, which matches the mask setObjectType() gives
    // them.
    for (int tag = 0; tag < 6; ++tag)
        m_glue[size_t(tag)]->setEnabled(controls3D && (tag == 0 || !stairs));
    for (int i = 0; i < 3; ++i) {
        const Dimension d = i == 0 ? Width : i == 1 ? Depth : Height;
        // A direction without extent cannot be sized by a scale.
        const bool sizable = controls3D && baseSize(d) >= kFlatSide;
        m_sizeFields[size_t(i)]->setEnabled(sizable);
        m_sizeSteppers[size_t(i)]->setEnabled(sizable);
        m_angleFields[size_t(i)]->setEnabled(controls3D);
        m_angleSliders[size_t(i)]->setEnabled(controls3D);
        m_angleSteppers[size_t(i)]->setEnabled(controls3D);
        m_flip3D[size_t(i)]->setEnabled(controls3D);
    }
    m_typePopup->setEnabled(controls3D);
    m_repr2DCatalog->setEnabled(true);
    m_btnSelectImage->setEnabled(true);
    // The 2D flips follow a flag of their own, so they can work while the 3D controls are
    // disabled.
    for (QPushButton* flip : m_flip2D)
        flip->setEnabled(m_impl->m_enable2DFlips);
}

// Shows the model's mask in the boxes: 36 is 32 + 4 and checks Top and Front. It ends by
// refreshing the enabling, because a change to or from stairs also changes which boxes can be
// used.
void ITypeAndRepresentationController::updateGlueControls() {
    // Glue mask bits by box tag: top, bottom, left, right, front, back.
    static const int kBits[] = {32, 16, 1, 2, 4, 8};
    for (int tag = 0; tag < 6; ++tag)
        m_glue[size_t(tag)]->setChecked((m_impl->m_glueMask & kBits[tag]) != 0);
    updateControlsEnability();
}

void ITypeAndRepresentationController::setObjectType() {
    const int type = m_typePopup->currentData().toInt();
    if (type == CTypeAndRepresentation::PT_Sprite || type < 0)
        return;
    m_impl->m_productType = type;
    // A new type discards the earlier glue: stairs start with the top bit, the other types with
    // none. Keeping the old mask could leave stairs with a side whose box is disabled.
    m_impl->m_glueMask = type == CTypeAndRepresentation::PT_Stairs ? 32 : 0;
    updateGlueControls();
}

void ITypeAndRepresentationController::setGlueOption(QCheckBox* sender) {
    // Has to stay in the same order as the table in updateGlueControls(), or a click would change
    // another side than the one shown.
    static const int kBits[] = {32, 16, 1, 2, 4, 8};
    const int tag = sender->property("quilloTag").toInt();
    if (tag < 0 || tag > 5)
        return;
    // Flipping the lowest bit of the tag gives the opposite side: 0 and 1, 2 and 3, 4 and 5. An
    // object is glued to at most one side of a pair. With Left set (mask 1), checking Right gives
    // (1 | 2) & ~1 = 2, so Left is cleared.
    const int bit = kBits[tag], partner = kBits[tag ^ 1];
    if (sender->isChecked())
        m_impl->m_glueMask = (m_impl->m_glueMask | bit) & ~partner;
    else
        m_impl->m_glueMask &= ~(bit | partner);
    updateGlueControls();
}

// --- Size ---

float ITypeAndRepresentationController::baseSize(Dimension dimension) const {
    // The mesh size before scaling. In the core's axes y is the depth and z the height.
    const Ogre::Vector3& size = m_impl->m_meshSize;
    return dimension == Width ? size.x : dimension == Depth ? size.y : size.z;
}

float ITypeAndRepresentationController::shownSize(Dimension dimension) const {
    // The size the user sees is the mesh size times the scale on that axis: a base of 2 with a
    // scale of 1.5 shows as 3.
    const Ogre::Vector3& scale = m_impl->m_scaleFactors;
    return baseSize(dimension) * (dimension == Width ? scale.x : dimension == Depth ? scale.y : scale.z);
}

QLineEdit* ITypeAndRepresentationController::sizeField(Dimension dimension) const {
    return m_sizeFields[size_t(indexOf(dimension))];
}

IStepper* ITypeAndRepresentationController::sizeStepper(Dimension dimension) const {
    return m_sizeSteppers[size_t(indexOf(dimension))];
}

void ITypeAndRepresentationController::updateSizeControls() {
    const EMetric metric = m_project ? m_project->getDefaultMetricIndex() : METERS;
    const EMetricPrecision precision = m_project ? m_project->getFormattingPrecision() : DEFAULT_PRECISION;
    for (const Dimension d : {Width, Depth, Height}) {
        const float size = shownSize(d);
        sizeField(d)->setText(QString::fromStdString(CMetrics::toMetricStr(size, metric, precision, NO_METRIC_FLAGS)));
        // The stepper gets the size itself, while the text is formatted for the project's unit and
        // precision. Stepping therefore starts from the model's value, not from the rounded text.
        sizeStepper(d)->setValue(size);
    }
}

// Turns a wanted size into a scale. A refused value leaves the model and the controls untouched.
void ITypeAndRepresentationController::applyScale(Dimension dimension, double value) {
    const double base = baseSize(dimension);
    // Outside the applied range, or on a flat direction, a scale would be useless or infinite.
    if (!std::isfinite(value) || value < kMinSize || value > kMaxSize || !(base >= kFlatSide))
        return;
    const float scale = float(value / base);
    // Checked again after narrowing to float, which may overflow or round to zero.
    if (!std::isfinite(scale) || !(scale > 0.0f))
        return;
    // One factor goes to all axes, so the proportions of the mesh are kept. With base sizes 2, 1
    // and 4, asking for a width of 3 gives 1.5 and shows 3, 1.5 and 6. The factor replaces the old
    // one instead of multiplying it, so repeated edits do not add up.
    m_impl->m_scaleFactors = Ogre::Vector3(scale, scale, scale);
    updateSizeControls();
}

void ITypeAndRepresentationController::stepperDimension(Dimension dimension) {
    applyScale(dimension, sizeStepper(dimension)->value());
}

// Works in two ways. A mask with a single dimension checks that field and applies its value; a
// mask with several only checks them. It stops at the first bad field with one alert and returns
// false.
bool ITypeAndRepresentationController::validateDimensionByMask(int mask) {
    const EMetric metric = m_project ? m_project->getDefaultMetricIndex() : METERS;
    const EMetricPrecision precision = m_project ? m_project->getFormattingPrecision() : DEFAULT_PRECISION;
    for (const Dimension d : {Width, Height, Depth}) {
        if (!(mask & d))
            continue;
        const double base = baseSize(d);
        double value = 0;
        const std::string text = sizeField(d)->text().toStdString();
        // Text is read in the project's unit. Empty, unreadable and non-finite input is treated
        // alike and leads to the alert.
        const bool parsed = !text.empty() && CMetrics::metricStrToNativeUnits(text, metric, &value) &&
                            std::isfinite(value);
        // A flat direction takes no size at all; its disabled field only counts when typed into.
        const bool flat = !(base >= kFlatSide);
        // Written as a negated comparison so that a NaN base counts as flat as well. A flat
        // direction that is the only one asked for goes on to the alert, whatever was typed.
        if (flat && mask != d)
            continue;
        // The limits stretch to include the mesh's own size, so an object that is naturally
        // smaller than kMinSize or larger than kMaxSize is not refused at its original size. A
        // flat base is left out of the lower limit, which it would pull down towards zero.
        const double low = flat ? kMinSize : std::min(kMinSize, base), high = std::max(kMaxSize, base);
        if (parsed && !flat && value >= low && value <= high) {
            if (mask == d) {
                applyScale(d, value);
                return true;
            }
            continue;
        }
        const char* message = d == Width    ? "Incorrect Width value"
                              : d == Height ? "Incorrect Height value"
                                            : "Incorrect Depth value";
        m_lastAlert = rangeText(CMetrics::toMetricStr(low, metric, precision, WITH_UNIT),
                                CMetrics::toMetricStr(high, metric, precision, WITH_UNIT));
        // Puts the model's sizes back into the fields before the alert shows, so the rejected text
        // is gone when the user returns. This also rewrites the other two fields.
        updateSizeControls();
        const QString title = localized(message), informative = QString::fromStdString(m_lastAlert);
        // A presenter set from outside takes the place of the message box, whose exec() blocks
        // until it is dismissed.
        if (alertPresenter()) {
            alertPresenter()(title, informative);
        } else {
            QMessageBox alert(QMessageBox::Critical, title, title, QMessageBox::Ok, this);
            alert.setInformativeText(informative);
            alert.setWindowModality(Qt::WindowModal);
            alert.exec();
        }
        return false;
    }
    return true;
}

// --- Orientation ---

void ITypeAndRepresentationController::updateRotationControls() {
    const CRotator& r = m_impl->m_rotator;
    // The rows are pitch, yaw and roll, which are the x, z and y angles in that order.
    // storeAngle() uses the same mapping, and the two have to change together.
    const float angles[] = {r.m_angleX, r.m_angleZ, r.m_angleY};
    for (int i = 0; i < 3; ++i) {
        // Only the display is rounded to whole degrees; the model keeps its angle. An angle of
        // 0.7854 shows as 45.
        m_angleFields[size_t(i)]->setText(QString::number(std::lround(angles[i] / kDegrees)));
        m_angleSteppers[size_t(i)]->setValue(double(std::lround(angles[i] / kDegrees)));
        // Without the blocker, setValue() would call sliderAngle(), which would overwrite the
        // exact angle with the slider's coarser step and enter this method again.
        const QSignalBlocker quiet(m_angleSliders[size_t(i)]);
        m_angleSliders[size_t(i)]->setValue(int(std::lround(CRotator::radians2slider(angles[i]) * kSliderSteps)));
    }
    if (m_modelView)
        m_modelView->setNeedsDisplay();
}

void ITypeAndRepresentationController::setAngle(int axis) {
    bool parsed = false;
    const double degrees = m_angleFields[size_t(axis)]->text().toDouble(&parsed);
    // Up to a full turn either way is accepted, more than the 180 degrees of the steppers.
    // Anything else is dropped, and the fields go back to the model's angles.
    if (!parsed || !std::isfinite(degrees) || std::abs(degrees) > 360.0) {
        updateRotationControls();
        return;
    }
    // Typed angles are stored in whole degrees: 44.6 becomes 45, about 0.7854 radians.
    storeAngle(axis, float(std::round(degrees)) * kDegrees);
}

void ITypeAndRepresentationController::sliderAngle(int axis) {
    const QSlider* slider = m_angleSliders[size_t(axis)];
    // Both sides are made float first, as an integer division would give 0 for all positions below
    // the last.
    storeAngle(axis, CRotator::slider2radians(float(slider->value()) / float(kSliderSteps)));
}

void ITypeAndRepresentationController::stepperAngle(int axis) {
    const double degrees = m_angleSteppers[size_t(axis)]->value();
    if (!std::isfinite(degrees))
        return;
    storeAngle(axis, float(std::round(degrees)) * kDegrees);
}

void ITypeAndRepresentationController::storeAngle(int axis, float radians) {
    // A reference into the model, so the assignment below changes the stored angle directly.
    // Fields, sliders and steppers all end here: 90 typed as yaw arrives as axis 1 and sets
    // m_angleZ to about 1.5708.
    CRotator& r = m_impl->m_rotator;
    (axis == 0 ? r.m_angleX : axis == 1 ? r.m_angleZ : r.m_angleY) = radians;
    m_impl->m_rotationEdited = true;
    // The preview is adjusted only once the new angle is stored. The controls follow, so that
    // field, slider and stepper of the row agree, and the automatic symbols come last.
    m_impl->adjustPreview();
    updateRotationControls();
    updateAutoRepresentation();
}

void ITypeAndRepresentationController::flip3D(int axis) {
    // If the model reports that nothing was flipped, the symbols and the preview are left alone.
    if (m_impl->flipAxis(axis)) {
        updateAutoRepresentation();
        if (m_modelView)
            m_modelView->setNeedsDisplay();
    }
}

void ITypeAndRepresentationController::flip2D(int flag) {
    const int index = m_repr2DCatalog->selectedIndex();
    const I2DRepresentationCatalogCell* cell = m_repr2DCatalog->cellAt(index);
    // The flag is toggled, so a second press undoes the first: 0 becomes 16 and then 0 again,
    // while both flips together make 48. Without a selected cell nothing happens.
    if (cell)
        m_repr2DCatalog->setFlipFlagsOfCell(index, cell->getFlipFlags() ^ flag);
}

void ITypeAndRepresentationController::updateAutoRepresentation() {
    std::vector<CTypeAndRepresentation::Representation2D> automatic;
    // The automatic symbols are loaded anew after a turn or a 3D flip, and the catalog is handed
    // each one to update.
    m_impl->loadAutoRepresentations(automatic);
    for (const auto& item : automatic)
        m_repr2DCatalog->updateAutoRepresentation(item);
}

// --- Level of detail ---

void ITypeAndRepresentationController::updateLodControls() {
    const bool controls3D = m_impl->m_enable3DControls;
    const ELod0Mode mode = m_impl->m_currentLod0.first;
    // The limit itself still counts as simple: 32767 vertices are not complex, 32768 are.
    const bool complex = m_impl->m_usedVertexCount > kComplexVertices;
    const float effective = m_impl->_getEffectiveLod0Value();
    // A complex mesh with no mode chosen is shown as automatic too, although the stored mode is
    // still ELM_None.
    m_lod0ValueAuto->setChecked(mode == ELM_Automatic || (mode == ELM_None && complex));
    m_lod0ValueAuto->setEnabled(controls3D);
    m_lod0ValueSlider->setValue(int(std::lround(effective * 100.0f)));
    // Usable in manual mode whatever the vertex count, and with no mode chosen only for a simple
    // mesh. In automatic mode it just displays the effective value.
    m_lod0ValueSlider->setEnabled(controls3D && mode != ELM_Automatic && (mode == ELM_Manual || !complex));
    m_lodStatistic->setText(QString::fromStdString(m_impl->getLodStatistic()));
    // Warns about a mesh that is still complex, and also about one with no mode chosen whose
    // effective value is already below 1.
    const bool warn = complex || (mode == ELM_None && effective < 1.0f);
    m_lodTitle->setText(localized("Level of detail") + (warn ? QString::fromUtf8(" \u26a0\ufe0f") : QString()));
    m_lodTitle->setToolTip(warn ? localized("Object is too complex. Reduce the level of detail to avoid possible problems "
                                     "with the program performance or the size of the document.")
                                : QString());
    if (m_modelView)
        m_modelView->setNeedsDisplay();
}

void ITypeAndRepresentationController::lod0ValueAuto() {
    // The dialog may be closed before the task ends, so the continuation holds a guarded pointer
    // instead of this.
    QPointer<ITypeAndRepresentationController> self(this);
    // Unchecking switches to manual at the value now in effect, so the level of detail does not
    // jump.
    const pplx::task<void> task =
        m_lod0ValueAuto->isChecked() ? m_impl->setLod0ValueAuto(true)
                                     : m_impl->_setLod0Value({ELM_Manual, m_impl->_getEffectiveLod0Value()});
    // The continuation may run on a worker thread, where widgets must not be touched. The update
    // is passed to the thread of qApp, and the pointer is tested there, on the thread that owns
    // the dialog.
    task.then([self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->updateLodControls();
        });
    });
}

void ITypeAndRepresentationController::lod0ValueSlider() {
    QPointer<ITypeAndRepresentationController> self(this);
    // Letting go of the slider selects manual mode: 35 is stored as 0.35. The controls are
    // refreshed after the task, since the vertex count and statistic they show depend on its
    // result.
    m_impl->_setLod0Value({ELM_Manual, float(m_lod0ValueSlider->value()) / 100.0f}).then([self] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->updateLodControls();
        });
    });
}

// --- Symbol and finishing ---

void ITypeAndRepresentationController::chooseCustom2DRepr() {
    const QString path = IInspectorSubview::getImagePathFromUser(this);
    // An empty path means no picture was chosen. An imported one only joins the catalog here and
    // reaches the model through applySettings().
    if (!path.isEmpty())
        m_repr2DCatalog->importItemWithFileName(path.toStdString());
}

void ITypeAndRepresentationController::applySettings() {
    const I2DRepresentationCatalogCell* cell = m_repr2DCatalog->cellAt(m_repr2DCatalog->selectedIndex());
    // With no cell selected, or a name that comes back empty, the square symbol is used, the same
    // fallback as in setupCatalog().
    std::string name = cell ? IAppDelegate::getUpdatedResourceName(cell->imageName()) : std::string();
    if (name.empty())
        name = "shared_square.svg";
    m_impl->m_edited2DName = name;
    m_impl->m_edited2DFlips = cell ? cell->getFlipFlags() : 0;
    // Tags 1 and 2 mark the automatic symbols and are passed on as they are; other cells, or none,
    // give 0.
    m_impl->m_editedAutoUsage = cell && (cell->tag() == 1 || cell->tag() == 2) ? cell->tag() : 0;
    m_impl->apply();
}

void ITypeAndRepresentationController::ok() {
    // Only the field being edited is checked: the others show the model's values.
    int mask = Width | Depth | Height;
    const QWidget* focus = QApplication::focusWidget();
    for (const Dimension d : {Width, Depth, Height})
        if (focus == sizeField(d))
            mask = d;
    // If a size field has the focus, this also applies its text, so a size typed without Return is
    // in the model before applySettings() runs. A failed check keeps the dialog open with nothing
    // applied.
    if (!validateDimensionByMask(mask))
        return;
    applySettings();
    // Set before the dialog closes, so that the destructor does not cancel what has just been
    // applied.
    m_finished = true;
    done(1);
}

void ITypeAndRepresentationController::cancel() {
    // The flag keeps the model from being cancelled twice, whether by a repeated call or later by
    // the destructor.
    if (!m_finished)
        m_impl->cancel();
    m_finished = true;
    done(0);
}

} // namespace quillo
