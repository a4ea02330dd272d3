/*
 * Runs the camera pane: an outline of predefined cameras, user cameras and movies with their
 * keyframes, a row of buttons, and a collapsible box for the current camera's values. Data flows
 * both ways between the outline and the project's CSelection. updateControls reloads the outline
 * and copies the document's selection into it, while outlineSelectionChanged carries the user's
 * choice back and asks the controller for a refresh. m_acceptSelection keeps the first direction
 * from setting off the second. Edits go to the project as property values for EMI_CurrentCamera or
 * through its CCommands.
 */
#include "UI/Qt/Inspector/ICamerasController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CCameraMoviePtrCollectorVisitor.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CUserCamera.h"
#include "UI/Qt/Inspector/ICamerasOutlineView.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <set>

namespace quillo {

using namespace zelkcore;
using Kit = IObjectPageKit;
using Model = ICamerasOutlineModel;

namespace {

QString localized(const char* key) {
    return QString::fromStdString(CXLocalizedString(key));
}

} // namespace

// Types 6 and 7 give mode 2, in which updateMainButton shows the movie button; any other type
// gives mode 1 and the snapshot button. The two main button handlers check the same mode before
// they act.
int ICamerasController::mainButtonModeFor(int itemType) {
    return itemType == 6 || itemType == 7 ? 2 : 1;
}

ICamerasController::ICamerasController(QWidget* parent) : IInspectorSubviewWithRotationAndPitch(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    m_model = new Model(this);
    // The model hands a finished edit to renameNode, which writes the name to the project; its
    // result is false when nothing was renamed.
    m_model->onRename = [this](const Model::Node& node, const QString& title) { return renameNode(node, title); };
    m_treeView = new ICamerasOutlineView;
    m_treeView->setModel(m_model);
    m_treeView->setMinimumHeight(180);
    // Has to follow setModel, because the view gets a new selection model there and a connection
    // made earlier would hang on the old one.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { outlineSelectionChanged(); });
    column->addWidget(m_treeView, 1);

    auto* buttons = new QHBoxLayout;
    m_addPhotoCameraButton = Kit::button("CamerasAddPhotoCamera", "+");
    m_addPhotoCameraButton->setToolTip(localized("Add Camera"));
    m_addMovieButton = Kit::button("CamerasAddMovie", localized("Movie"));
    m_addMovieCameraButton = Kit::button("CamerasAddMovieCamera", localized("Keyframe"));
    m_deleteButton = Kit::button("CamerasDelete", "-");
    m_chkLoopMovie = Kit::checkBox("CamerasLoopMovie", localized("Loop"));
    for (QWidget* w : std::initializer_list<QWidget*>{m_addPhotoCameraButton, m_addMovieButton, m_addMovieCameraButton,
                                                      m_deleteButton, m_chkLoopMovie})
        buttons->addWidget(w);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_addPhotoCameraButton, &QPushButton::clicked, this, [this] { addPhotoCameraPressed(); });
    connect(m_addMovieButton, &QPushButton::clicked, this, [this] { addMoviePressed(); });
    connect(m_addMovieCameraButton, &QPushButton::clicked, this, [this] { addMovieCameraPressed(); });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteSelectedPressed(); });
    // Connected to clicked, which setChecked does not emit, so the refresh can set the box from
    // the track without running loopMoviePressed.
    connect(m_chkLoopMovie, &QCheckBox::clicked, this, [this] { loopMoviePressed(); });

    auto* mainRow = new QHBoxLayout;
    m_mainButtonSnapshot = Kit::button("CamerasSnapshot", localized("Snapshot..."));
    m_mainButtonMoview = Kit::button("CamerasMovie", localized("Movie..."));
    mainRow->addWidget(m_mainButtonSnapshot);
    mainRow->addWidget(m_mainButtonMoview);
    column->addLayout(mainRow);
    connect(m_mainButtonSnapshot, &QPushButton::clicked, this, [this] { mainButtonSnapshotPressed(); });
    connect(m_mainButtonMoview, &QPushButton::clicked, this, [this] { mainButtonMoviewPressed(); });

    // The edit box.
    m_editCameraBox = new QWidget;
    m_editCameraBox->setObjectName("CamerasEditBox");
    auto* box = new QVBoxLayout(m_editCameraBox);
    box->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    m_editCameraCollapseButton = new QToolButton;
    m_editCameraCollapseButton->setObjectName("CamerasEditCollapse");
    m_editCameraCollapseButton->setCheckable(true);
    m_editCameraCollapseButton->setChecked(true);
    m_editCameraCollapseButton->setAutoRaise(true);
    m_editCameraCollapseButton->setArrowType(Qt::DownArrow);
    header->addWidget(m_editCameraCollapseButton);
    header->addWidget(new QLabel(localized("Edit Camera")), 1);
    box->addLayout(header);
    auto* body = new QWidget;
    body->setObjectName("CamerasEditBody");
    QGridLayout* grid = Kit::pageGrid();
    body->setLayout(grid);
    m_editCameraElevationTextField = Kit::field("CamerasElevation");
    m_editCameraElevationStepper = new IStepper;
    Kit::addSizeRow(grid, 0, localized("Elevation:"), m_editCameraElevationTextField, m_editCameraElevationStepper);
    Kit::bindLength(this, m_editCameraElevationTextField, m_editCameraElevationStepper,
                    [this](QWidget* s) { setCameraElevation(s); });
    Kit::addRotationRow(this, grid, 1, "CamerasDirection");
    Kit::addPitchRow(this, grid, 3, "CamerasPitch");
    m_cameraProjectionSegmentedControl = new ICustomSegmentedControl;
    m_cameraProjectionSegmentedControl->setObjectName("CamerasProjection");
    m_cameraProjectionSegmentedControl->setSegmentCount(2);
    m_cameraProjectionSegmentedControl->setLabel(0, localized("Orthographic"));
    // The tags are the projection values themselves: setCameraProjection sends them as they are,
    // and updateEditCameraBoxControls picks the page by them, 0 for orthographic and 1 for
    // perspective.
    m_cameraProjectionSegmentedControl->setTag(0, 0);
    m_cameraProjectionSegmentedControl->setLabel(1, localized("Perspective"));
    m_cameraProjectionSegmentedControl->setTag(1, 1);
    m_cameraProjectionSegmentedControl->setAction([this] { setCameraProjection(); });
    grid->addWidget(new QLabel(localized("Projection:")), 5, 0);
    grid->addWidget(m_cameraProjectionSegmentedControl, 5, 1, 1, 2);

    m_cameraProjectionSetup = new QStackedWidget;
    m_cameraProjectionSetup->setObjectName("CamerasProjectionSetup");
    m_orthographicControlsView = new QWidget;
    m_orthographicControlsView->setObjectName("CamerasOrthographicControls");
    auto* ortho = new QGridLayout(m_orthographicControlsView);
    // Both orthographic sliders work in hundredths: a position of 42 is sent as 0.42.
    m_editOrthoCameraProjectionHeightSlider = Kit::slider("CamerasOrthoHeight", 0, 100);
    m_editOrthoCameraNearClipSlider = Kit::slider("CamerasOrthoNearClip", 0, 100);
    ortho->addWidget(new QLabel(localized("Height:")), 0, 0);
    ortho->addWidget(m_editOrthoCameraProjectionHeightSlider, 0, 1);
    ortho->addWidget(new QLabel(localized("Near Clip:")), 1, 0);
    ortho->addWidget(m_editOrthoCameraNearClipSlider, 1, 1);
    Kit::bindSlider(this, m_editOrthoCameraProjectionHeightSlider, [this] { setOrthoCameraProjectionHeight(); });
    Kit::bindSlider(this, m_editOrthoCameraNearClipSlider, [this] { setOrthoCameraNearClip(); });
    m_perspectiveControlsView = new QWidget;
    m_perspectiveControlsView->setObjectName("CamerasPerspectiveControls");
    auto* perspective = new QGridLayout(m_perspectiveControlsView);
    m_editPerspectiveCameraFOVAngleTextField = Kit::field("CamerasFieldOfView");
    m_editPerspectiveCameraFOVAngleStepper = new IStepper;
    // Stepper, slider and the check in setPerspectiveCameraFOV share the range 30 to 90 degrees;
    // change all three together, or a control offers values that are then dropped.
    m_editPerspectiveCameraFOVAngleStepper->setRange(30, 90);
    m_editPerspectiveCameraFOVAngleStepper->setIncrement(1);
    m_editPerspectiveCameraFOVAngleSlider = Kit::slider("CamerasFieldOfViewSlider", 30, 90);
    Kit::addSizeRow(perspective, 0, localized("Field of View:"), m_editPerspectiveCameraFOVAngleTextField,
                    m_editPerspectiveCameraFOVAngleStepper);
    perspective->addWidget(m_editPerspectiveCameraFOVAngleSlider, 1, 1);
    bindTextField(m_editPerspectiveCameraFOVAngleTextField,
                  [this] { setPerspectiveCameraFOV(m_editPerspectiveCameraFOVAngleTextField); });
    m_editPerspectiveCameraFOVAngleStepper->setAction([this](IStepper* s) { setPerspectiveCameraFOV(s); });
    Kit::bindSlider(this, m_editPerspectiveCameraFOVAngleSlider,
                    [this] { setPerspectiveCameraFOV(m_editPerspectiveCameraFOVAngleSlider); });
    m_emptyProjectionView = new QWidget;
    m_cameraProjectionSetup->addWidget(m_orthographicControlsView);
    m_cameraProjectionSetup->addWidget(m_perspectiveControlsView);
    // Stays empty, and is shown when the segmented control has no segment selected or one with
    // another tag than 0 and 1.
    m_cameraProjectionSetup->addWidget(m_emptyProjectionView);
    grid->addWidget(m_cameraProjectionSetup, 6, 0, 1, 3);
    box->addWidget(body);
    column->addWidget(m_editCameraBox);
    m_editCameraBox->adjustSize();
    // Measured once, with the whole body visible. The extra unit keeps the open height above the
    // collapsed one; were they equal, collapseEditCameraBox would take the box as already in place
    // and do nothing.
    m_editCameraBoxUncollapsedHeight = std::max(m_editCameraBox->sizeHint().height(), kEditBoxCollapsedHeight + 1);
    m_editCameraBox->setFixedHeight(m_editCameraBoxUncollapsedHeight);
    // The button has already changed its state when clicked arrives. On opening, the values are
    // therefore refreshed first, since they were skipped while the box was closed; on closing, the
    // refresh returns at once.
    connect(m_editCameraCollapseButton, &QToolButton::clicked, this, [this] {
        updateEditCameraBoxControls();
        collapseEditCameraBox(!m_editCameraCollapseButton->isChecked(), true);
    });
}

// Controls are told apart by pointer. One that matches none of the cases, such as the field of
// view slider, gets 0.
int ICamerasController::controlSemantic(const QWidget* control) const {
    if (control == m_editCameraElevationTextField)
        return 8;
    if (control == m_rotate || control == m_pitch)
        return 15;
    if (control == m_editPerspectiveCameraFOVAngleTextField)
        return 16;
    return 0;
}

// Without an inspected project, or with one that has no controller, the command is dropped
// silently.
void ICamerasController::execute(const char* command) {
    CProject* project = inspectingProject();
    if (UIController* controller = project ? project->getUIController() : nullptr)
        controller->execute(command);
}

// True means that mode 1 was on and a window was found; what the export itself came to is not
// reported.
bool ICamerasController::mainButtonSnapshotPressed() {
    IMainWindow* window = m_mainButtonMode == 1 ? inspectingMainWindow() : nullptr;
    if (window)
        window->export3DView();
    return window != nullptr;
}

// The counterpart for mode 2, with the same meaning of the result.
bool ICamerasController::mainButtonMoviewPressed() {
    IMainWindow* window = m_mainButtonMode == 2 ? inspectingMainWindow() : nullptr;
    if (window)
        window->exportMovie();
    return window != nullptr;
}

// Only the adding buttons depend on the 3D view. A refresh changes the visibility of the keyframe
// button but not the enabled state set here, so the two don't disturb each other.
void ICamerasController::view3DVisibilityChangedTo(bool visible) {
    m_addPhotoCameraButton->setEnabled(visible);
    m_addMovieButton->setEnabled(visible);
    m_addMovieCameraButton->setEnabled(visible);
}

// --- Values ---

void ICamerasController::setCameraElevation(QWidget* sender) {
    double v = 0;
    // Text that can't be turned into a length leaves the camera as it is.
    if (!inspectingProject() || !controlValueToNativeUnits(sender, &v))
        return;
    setLowQualityTemporarilyForControl(sender);
    forMultiProductsSetFloatValue(EMI_CurrentCamera, float(v), 91);
}

void ICamerasController::setCameraProjection() {
    const int tag = m_cameraProjectionSegmentedControl->selectedSegmentTag();
    // The tag goes out as the property's value, so anything but the two known projections is held
    // back.
    if (inspectingProject() && (tag == 0 || tag == 1))
        forMultiProductsSetIntValue(EMI_CurrentCamera, tag, 171);
}

void ICamerasController::setPerspectiveCameraFOV(QWidget* sender) {
    if (!inspectingProject())
        return;
    double v = 0;
    // The slider's position already is a number of degrees, while the text field and the stepper
    // go through the unit conversion.
    if (sender == m_editPerspectiveCameraFOVAngleSlider)
        v = double(m_editPerspectiveCameraFOVAngleSlider->value());
    else if (!controlValueToNativeUnits(sender, &v, DEGREES))
        return;
    // A value out of range is dropped, not clamped: 95 leaves the camera unchanged instead of
    // setting 90. NaN needs the separate test because both comparisons are false for it.
    if (!std::isfinite(v) || v < 30.0 || v > 90.0)
        return;
    setLowQualityTemporarilyForControl(sender);
    forMultiProductsSetFloatValue(EMI_CurrentCamera, float(v), 172);
}

void ICamerasController::setOrthoCameraProjectionHeight() {
    if (!inspectingProject())
        return;
    setLowQualityTemporarilyForControl(m_editOrthoCameraProjectionHeightSlider);
    // Dividing by 100.0f keeps the fraction; 50 becomes 0.5. The refresh passes 100.0 for the way
    // back.
    forMultiProductsSetFloatValue(EMI_CurrentCamera, float(m_editOrthoCameraProjectionHeightSlider->value()) / 100.0f,
                                  173);
}

void ICamerasController::setOrthoCameraNearClip() {
    if (!inspectingProject())
        return;
    setLowQualityTemporarilyForControl(m_editOrthoCameraNearClipSlider);
    forMultiProductsSetFloatValue(EMI_CurrentCamera, float(m_editOrthoCameraNearClipSlider->value()) / 100.0f, 174);
}

// Passes the yaw alone, in radians; pitchWithValue passes the pitch alone through the same
// command. A value that is not finite is ignored in both.
void ICamerasController::rotateWithValue(float radians) {
    CProject* project = inspectingProject();
    if (project && std::isfinite(radians))
        project->getCommands(true)->setSelectedCameraYawAndPitch(&radians, nullptr);
}

void ICamerasController::pitchWithValue(float radians) {
    CProject* project = inspectingProject();
    if (project && std::isfinite(radians))
        project->getCommands(true)->setSelectedCameraYawAndPitch(nullptr, &radians);
}

// --- Renaming ---

bool ICamerasController::renameNode(const Model::Node& node, const QString& title) {
    CProject* project = inspectingProject();
    if (!project)
        return false;
    // A keyframe is no product of its own. Its name lives in the node list of the track above it,
    // so it is handled apart from the cameras and movies below.
    if (node.type == Model::kKeyframe) {
        auto* track = node.parent && node.parent->product
                          ? dynamic_cast<CMovieTrack*>(node.parent->product->getObject())
                          : nullptr;
        // The outline may be older than the track, so the edit counts only if the row is still the
        // current one and the number still lies within the track's nodes. With 3 nodes, keyframes
        // 0 to 2 pass.
        const QModelIndex row = m_model->indexOf(&node);
        if (!track || track->getProject() != project || row != m_treeView->currentIndex() || node.keyframe < 0 ||
            node.keyframe >= track->getNodesCount())
            return false;
        CCommands* commands = project->getCommands(true);
        // The undo step is made before the name changes, so that it can hold the old one.
        commands->createUndoForMovie(track, false);
        const std::string text = title.toStdString();
        // Numbers are shown from 1, so keyframe 2 has the default name "Movie Camera 3" in the
        // untranslated wording. This text must match the default title shown in the outline, or an
        // edit that changes nothing would be stored as a custom name.
        const std::string fallback = CXLocalizedString("Movie Camera") + " " + std::to_string(node.keyframe + 1);
        // The default name stores nothing: the keyframe goes back to being named by its place.
        track->getNodes()[size_t(node.keyframe)].m_customName = text == fallback ? std::string() : text;
        track->setProjectChangedFlags(0x4);
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
        return true;
    }
    // Cameras and movies are renamed as products. Rows without a product, products of another
    // project and predefined cameras are refused.
    CProduct* product = node.product ? node.product->getObject() : nullptr;
    if (!product || product->getProject() != project || node.type == Model::kPredefinedCamera ||
        node.type == Model::kNothing)
        return false;
    const std::string text = title.toStdString();
    // The length includes the closing zero byte and counts UTF-8 bytes, not characters: "Cam" is
    // sent as 4 bytes.
    if (!project->getCommands(true)->setDataForKey(product, 49, text.c_str(), text.size() + 1))
        return false;
    // Only a rename that went through leads to a refresh.
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, true);
    return true;
}

// --- Outline and selection ---

std::pair<CProduct*, int> ICamerasController::productAndKeyframeOf(const QModelIndex& index) const {
    const Model::Node* node = index.isValid() ? m_model->nodeOf(index) : nullptr;
    if (!node)
        return {nullptr, -1};
    // A keyframe row yields the track that owns it together with its number. Other rows yield
    // their own product with -1, which outlineSelectionChanged passes on as the mark for the whole
    // movie. An invalid index, or a row without a product, gives a null product that callers must
    // check.
    if (node->type == Model::kKeyframe)
        return {node->parent && node->parent->product ? node->parent->product->getObject() : nullptr, node->keyframe};
    return {node->product ? node->product->getObject() : nullptr, -1};
}

int ICamerasController::getSelectedItemType() const {
    const QModelIndexList rows = m_treeView->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return Model::kNothing;
    // One row answers with its own type. Several rows have a common type only if all are user
    // cameras; two user cameras give kSeveralUserCameras.
    if (rows.size() == 1)
        return m_model->typeOf(rows.first());
    bool allUser = true;
    for (const QModelIndex& row : rows)
        allUser &= m_model->typeOf(row) == Model::kUserCamera;
    if (allUser)
        return Model::kSeveralUserCameras;
    // In a mixed selection the current row decides.
    return m_model->typeOf(m_treeView->currentIndex());
}

void ICamerasController::selectRows(const std::vector<QModelIndex>& rows) {
    QItemSelection selection;
    for (const QModelIndex& row : rows)
        selection.select(row, row);
    // Replaces the whole selection, so an empty list clears it.
    m_treeView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // NoUpdate moves the current row without touching the selection just made. The last row
    // becomes the current one, which getSelectedItemType falls back on for mixed selections.
    if (!rows.empty())
        m_treeView->selectionModel()->setCurrentIndex(rows.back(), QItemSelectionModel::NoUpdate);
}

namespace {

// The selection the outline mirrors: wholly user cameras, or one predefined camera or track.
bool isCameraSelection(const CSelection* selection) {
    const int count = selection ? selection->selectionCount() : 0;
    if (count == 0)
        return false;
    // Comparing the counts shows whether anything else is selected: two user cameras pass, a user
    // camera together with a wall does not.
    if (int(selection->getAllSelectedWithClassId(ECI_UserCamera, false).size()) == count)
        return true;
    // Predefined cameras and tracks pass only when selected alone, so two tracks are not mirrored.
    return count == 1 && (selection->isPredefinedCameraSelected() ||
                          !selection->getAllSelectedWithClassId(ECI_MovieTrack, false).empty());
}

} // namespace

void ICamerasController::updateControls() {
    // This call may return early during a rename; the edit box is refreshed even then.
    updateControlsClearDictionary(false);
    updateEditCameraBoxControls();
}

void ICamerasController::updateControlsClearDictionary(bool) {
    CProject* project = inspectingProject();
    // A rename under way is not broken off by a refresh: its end refreshes the outline anyway.
    if (m_treeView->isEditing())
        return;
    // Reloading and selecting below make the selection model emit selectionChanged. Unless it is
    // ignored, outlineSelectionChanged would write half-built states into the document and start
    // another refresh. There must be no return between here and the line that sets the flag again.
    m_acceptSelection = false;
    // Selection, current row and open rows are all read before the reload, while the indexes still
    // belong to the old rows.
    const int keptType = getSelectedItemType();
    const QModelIndex keptRow = m_treeView->currentIndex();
    const Model::Node* keptNode = keptRow.isValid() ? m_model->nodeOf(keptRow) : nullptr;
    // Open rows are remembered by node, since indexes don't outlast a reload. Branches and the
    // rows directly under them are looked at, so an open movie stays open.
    std::set<const Model::Node*> expanded;
    for (const Model::ItemType branch : {Model::kPredefinedBranch, Model::kUserBranch, Model::kMovieBranch}) {
        const QModelIndex at = m_model->branchIndex(branch);
        if (m_treeView->isExpanded(at))
            expanded.insert(m_model->nodeOf(at));
        for (int i = 0; i < m_model->rowCount(at); ++i)
            if (m_treeView->isExpanded(m_model->index(i, 0, at)))
                expanded.insert(m_model->nodeOf(m_model->index(i, 0, at)));
    }
    // Taken as the first filling when there are no user cameras and nothing is open; then all
    // three branches are opened.
    const bool first = m_model->rowCount(m_model->branchIndex(Model::kUserBranch)) == 0 && expanded.empty();
    CCameraMoviePtrCollectorVisitor collector;
    collector.collect(project);
    m_model->reload(collector.m_predefinedCameras, collector.m_userCameras, collector.m_movieTracks);
    if (first)
        for (const Model::ItemType branch : {Model::kPredefinedBranch, Model::kUserBranch, Model::kMovieBranch})
            m_treeView->expand(m_model->branchIndex(branch));
    for (const Model::Node* node : expanded)
        m_treeView->expand(m_model->indexOf(node));

    const CSelection* selection = project ? project->getSelection() : nullptr;
    bool deletable = false;
    std::vector<QModelIndex> rows;
    if (isCameraSelection(selection)) {
        std::vector<CObjPointer<CProduct>> products;
        selection->getSortedSelectedProducts(products);
        for (const CObjPointer<CProduct>& product : products) {
            const Model::Node* node = m_model->nodeOfProduct(product.get());
            if (!node)
                continue;
            const QModelIndex row = m_model->indexOf(node);
            // Opens the branch, so that the selected row can be seen.
            m_treeView->expand(row.parent());
            if (node->type == Model::kMovieTrack) {
                m_treeView->expand(row);
                // The option names the selected keyframe by number. With 3 children, 2 selects the
                // third one, while -1 or 3 falls outside and selects the movie's own row.
                const int64_t keyframe = selection->getSelMovieOpt(product.get());
                rows.push_back(keyframe >= 0 && size_t(keyframe) < node->children.size()
                                   ? m_model->indexOf(node->children[size_t(keyframe)])
                                   : row);
                deletable |= !product->isLocked();
            } else if (node->type == Model::kUserCamera) {
                rows.push_back(row);
                // One unlocked user camera or movie is enough to enable deletion. Predefined
                // cameras don't contribute, so selecting one leaves the button disabled.
                deletable |= !product->isLocked();
            } else {
                rows.push_back(row);
            }
        }
        selectRows(rows);
    } else if (keptType == Model::kPredefinedBranch || keptType == Model::kUserBranch ||
               keptType == Model::kMovieBranch) {
        // Branch rows have no counterpart in the document's selection, so a chosen branch is
        // selected again here; without this, each refresh would take it away.
        selectRows({m_model->indexOf(keptNode)});
    } else {
        m_treeView->selectionModel()->clearSelection();
    }
    // Read again after the rows are set, because the buttons below depend on the new selection and
    // not on the one kept from before.
    m_selectedItemType = getSelectedItemType();

    const CObjPointer<CProduct> track =
        selection ? selection->getSingleSelectedWithClassId(ECI_MovieTrack) : CObjPointer<CProduct>();
    // The loop box belongs to one movie and is hidden unless exactly one track is selected. A
    // locked track shows its state but can't be changed.
    m_chkLoopMovie->setVisible(bool(track));
    if (track) {
        m_chkLoopMovie->setEnabled(!track->isLocked());
        m_chkLoopMovie->setChecked(static_cast<const CMovieTrack*>(track.get())->isClosed());
    }
    m_deleteButton->setEnabled(deletable);
    m_addMovieCameraButton->setVisible(bool(track) || m_selectedItemType == Model::kKeyframe);
    updateMainButton();
    m_acceptSelection = true;
}

void ICamerasController::updateMainButton() {
    m_mainButtonMode = mainButtonModeFor(m_selectedItemType);
    // The picture and film exporters are not built: the buttons would only log.
    m_mainButtonSnapshot->setEnabled(false);
    m_mainButtonMoview->setEnabled(false);
    m_mainButtonSnapshot->setVisible(m_mainButtonMode != 2);
    m_mainButtonMoview->setVisible(m_mainButtonMode == 2);
}

void ICamerasController::outlineSelectionChanged() {
    CProject* project = inspectingProject();
    // Ignores the changes that a refresh makes itself, and picks made without a project.
    if (!m_acceptSelection || !project)
        return;
    CSelection* selection = project->getSelection();
    m_selectedItemType = getSelectedItemType();
    UIController* controller = project->getUIController();
    const QModelIndexList rows = m_treeView->selectionModel()->selectedRows();
    switch (m_selectedItemType) {
    case Model::kPredefinedCamera:
    case Model::kUserCamera:
    case Model::kMovieTrack:
    case Model::kKeyframe: {
        const auto [product, keyframe] = productAndKeyframeOf(rows.value(0));
        if (!product || product->getProject() != project)
            return;
        // Nothing is done when the document already has this selection. For movies the keyframe
        // must agree too: with keyframe 2 selected, a click on the movie's row compares 2 with -1
        // and goes on to select the whole movie.
        const bool same = selection->selectionCount() == 1 && selection->isSelectedProduct(product) &&
                          (m_selectedItemType != Model::kMovieTrack && m_selectedItemType != Model::kKeyframe
                               ? true
                               : selection->getSelMovieOpt(product) == keyframe);
        if (same)
            return;
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(product));
        // The option is set once the track is selected: the keyframe's number, or -1 for the movie
        // as a whole.
        if (m_selectedItemType == Model::kMovieTrack || m_selectedItemType == Model::kKeyframe)
            selection->setSelMovieOpt(product, keyframe);
        break;
    }
    case Model::kSeveralUserCameras:
        selection->deselectAll();
        // Rows are added one by one after the old selection is dropped; a row without a product is
        // passed over.
        for (const QModelIndex& row : rows)
            if (CProduct* product = productAndKeyframeOf(row).first)
                selection->selectProduct(CObjPointer<CProduct>(product));
        break;
    default:
        // A branch row or an empty outline drops cameras and movies from the document's selection,
        // but leaves other selected objects, such as walls, alone.
        if (isCameraSelection(selection))
            selection->deselectAll();
        // Several rows with a branch as the current one have no meaning in the document, so the
        // outline is cut down to the current row. The flag is off meanwhile, or this method would
        // call itself through the signal.
        if (rows.size() > 1 && m_selectedItemType != Model::kNothing) {
            m_acceptSelection = false;
            selectRows({m_treeView->currentIndex()});
            m_acceptSelection = true;
        }
        break;
    }
    // The early returns above skip this, so a click that changes nothing costs no refresh.
    if (controller)
        controller->updateUserInterface(true, true);
}

// --- The edit box ---

void ICamerasController::updateEditCameraBoxControls() {
    CProject* project = inspectingProject();
    // A closed box is not kept up to date. Whoever opens it has to call this again with the button
    // checked, as the click handler does.
    if (!project || !m_editCameraCollapseButton->isChecked())
        return;
    CCameraControlsInfoCollectorVisitor c;
    c.visitForInspector(project);
    UIUtils::updateSizeControl(m_editCameraElevationTextField, m_editCameraElevationStepper,
                               Kit::value(c.m_elevation, c.m_positionDisabled), project);
    updatePitchControlsWithMultiDegrees(Kit::value(c.m_pitch, c.m_rotationDisabled));
    updateRotationControlsWithMultiDegrees(Kit::value(c.m_rotation, c.m_rotationDisabled));
    UIUtils::updateSegmentedControl(m_cameraProjectionSegmentedControl,
                                    Kit::value(c.m_projection, c.m_projectionDisabled));
    // With no segment selected there is no projection to go by, and -1 leads to the empty page.
    const int tag = m_cameraProjectionSegmentedControl->selectedSegment() >= 0
                        ? m_cameraProjectionSegmentedControl->selectedSegmentTag()
                        : -1;
    if (tag == 1) {
        m_cameraProjectionSetup->setCurrentWidget(m_perspectiveControlsView);
        UIUtils::updateSliderControl(m_editPerspectiveCameraFOVAngleTextField, m_editPerspectiveCameraFOVAngleStepper,
                                     m_editPerspectiveCameraFOVAngleSlider,
                                     Kit::value(c.m_fieldOfView, c.m_fieldOfViewDisabled), DEGREES, DEFAULT_PRECISION);
    } else if (tag == 0) {
        m_cameraProjectionSetup->setCurrentWidget(m_orthographicControlsView);
        // The factor 100 answers the division in setOrthoCameraProjectionHeight and
        // setOrthoCameraNearClip; the factors must change together.
        UIUtils::updateSliderControl(m_editOrthoCameraProjectionHeightSlider, Kit::value(c.m_orthoHeight, false),
                                     100.0);
        UIUtils::updateSliderControl(m_editOrthoCameraNearClipSlider, Kit::value(c.m_orthoNearClip, false), 100.0);
    } else {
        m_cameraProjectionSetup->setCurrentWidget(m_emptyProjectionView);
    }
}

void ICamerasController::collapseEditCameraBox(bool collapse, bool) {
    const int target = collapse ? kEditBoxCollapsedHeight : m_editCameraBoxUncollapsedHeight;
    // setFixedHeight sets the maximum height too, so this tells whether the box already has the
    // wanted state. In that case the body and the arrow are left as they are.
    if (m_editCameraBox->maximumHeight() == target)
        return;
    // The camera list takes or gives the height, through the layout.
    m_editCameraBox->setFixedHeight(target);
    // The body is hidden as well as cut off, so its controls can't take the focus while the box is
    // closed.
    if (QWidget* body = m_editCameraBox->findChild<QWidget*>("CamerasEditBody"))
        body->setVisible(!collapse);
    // Brings the button in line when the call did not come from a click, without emitting toggled
    // to anyone listening.
    const QSignalBlocker quiet(m_editCameraCollapseButton);
    m_editCameraCollapseButton->setChecked(!collapse);
    m_editCameraCollapseButton->setArrowType(collapse ? Qt::RightArrow : Qt::DownArrow);
}

} // namespace quillo
