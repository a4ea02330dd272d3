/*
 * Declares the controller that joins an outline of cameras to the widgets that act on them. The
 * add, delete and loop buttons each hand a fixed command name to one private method, while the
 * edit box has a setter per camera value. Notices that a product was added or deleted meet in a
 * single refresh method and differ only in the flag they pass. The selected item type and the main
 * button's mode are kept in members, which short getters read back without consulting the outline.
 */
#pragma once

#include "UI/Qt/Inspector/ICamerasOutlineModel.h"
#include "UI/Qt/Inspector/IInspectorSubviewWithRotationAndPitch.h"

// Forward declarations are enough for the widgets, which appear here only as pointers. The outline
// model needs its full header, because its nested ItemType and Node are named below and a nested
// type cannot be declared ahead of its class.
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;

namespace quillo {

class ICamerasOutlineView;
class ICustomSegmentedControl;
class IStepper;

// The Cameras tab's pane: the project's cameras in three branches kept in step with the
// selection, in-place renaming, adding and deleting cameras, tracks and keyframes, and a
// collapsible box that edits the selected cameras' elevation, direction, pitch and projection.
class ICamerasController : public IInspectorSubviewWithRotationAndPitch {
public:
    using ItemType = ICamerasOutlineModel::ItemType;
    // The collapsed height is fixed at compile time, whereas its counterpart,
    // m_editCameraBoxUncollapsedHeight, is an ordinary member that starts at 287 and can change at
    // run time.
    static constexpr int kEditBoxCollapsedHeight = 23;

    explicit ICamerasController(QWidget* parent = nullptr);

    // The main button's mode for an item type: 1 snapshot, 2 movie.
    static int mainButtonModeFor(int itemType);

    // --- Hooks ---
    void updateControls() override;
    // Deletion passes true and addition passes false, so the refresh can tell the two apart;
    // swapping the flags would still compile.
    void inspectingViewDidDeleteProduct() override { updateControlsClearDictionary(true); }
    void inspectingViewDidAddProduct() override { updateControlsClearDictionary(false); }
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;
    void pitchWithValue(float radians) override;
    float getRotationSliderOffset() const override { return -90.0f; }
    float getPitchSliderOffset() const override { return -45.0f; }
    void view3DVisibilityChangedTo(bool visible);

    // --- Actions ---
    void addPhotoCameraPressed() { execute("AddPhotoCameraVP"); }
    // The action passes nothing but the command's name, so whatever the command works on has to be
    // found from state elsewhere, not from the button. A misspelt name is an ordinary string to
    // the compiler and gives no build error.
    void addMoviePressed() { execute("AddMovieTrackVP"); }
    void addMovieCameraPressed() { execute("AddMovieCameraVP"); }
    void loopMoviePressed() { execute("MovieToggleLoopTrack"); }
    void deleteSelectedPressed() { execute("DeleteFrom2D"); }
    // The export of a snapshot or a movie: nothing opens it yet, so the press answers false.
    bool mainButtonSnapshotPressed();
    bool mainButtonMoviewPressed();
    // Elevation can be edited in a text field or with a stepper, and the field of view also with a
    // slider, so these two setters take the sending widget. The orthographic height and near clip
    // have one slider each and need no sender.
    void setCameraElevation(QWidget* sender);
    void setCameraProjection();
    void setPerspectiveCameraFOV(QWidget* sender);
    void setOrthoCameraProjectionHeight();
    void setOrthoCameraNearClip();
    void collapseEditCameraBox(bool collapse, bool animate);
    // A rename from the outline; false when refused.
    bool renameNode(const ICamerasOutlineModel::Node& node, const QString& title);

    void updateControlsClearDictionary(bool clear);
    void updateEditCameraBoxControls();
    int getSelectedItemType() const;
    // Returns the stored type, so it is only as fresh as the last write to m_selectedItemType;
    // getSelectedItemType() is the separate, non-inline query.
    int selectedItemType() const { return m_selectedItemType; }
    int mainButtonMode() const { return m_mainButtonMode; }
    // The track and keyframe index of an outline row (-1 for the track row itself).
    std::pair<zelkcore::CProduct*, int> productAndKeyframeOf(const QModelIndex& index) const;

    // --- Parts, for the window and tests ---
    ICamerasOutlineView* treeView() const { return m_treeView; }
    // These getters hand out the controller's own raw pointers. The members start as null, so a
    // getter yields null until its member has been assigned.
    ICamerasOutlineModel* model() const { return m_model; }
    QPushButton* addPhotoCameraButton() const { return m_addPhotoCameraButton; }
    QPushButton* addMovieButton() const { return m_addMovieButton; }
    QPushButton* addMovieCameraButton() const { return m_addMovieCameraButton; }
    QPushButton* deleteButton() const { return m_deleteButton; }
    QCheckBox* loopMovieCheckBox() const { return m_chkLoopMovie; }
    QPushButton* snapshotButton() const { return m_mainButtonSnapshot; }
    QPushButton* movieButton() const { return m_mainButtonMoview; }
    QWidget* editCameraBox() const { return m_editCameraBox; }
    QToolButton* editCameraCollapseButton() const { return m_editCameraCollapseButton; }
    QLineEdit* elevationField() const { return m_editCameraElevationTextField; }
    ICustomSegmentedControl* projectionSegments() const { return m_cameraProjectionSegmentedControl; }
    QStackedWidget* projectionSetup() const { return m_cameraProjectionSetup; }
    QWidget* perspectiveControlsView() const { return m_perspectiveControlsView; }
    QWidget* orthographicControlsView() const { return m_orthographicControlsView; }
    QLineEdit* fovField() const { return m_editPerspectiveCameraFOVAngleTextField; }
    QSlider* fovSlider() const { return m_editPerspectiveCameraFOVAngleSlider; }
    QSlider* orthoHeightSlider() const { return m_editOrthoCameraProjectionHeightSlider; }
    QSlider* orthoNearClipSlider() const { return m_editOrthoCameraNearClipSlider; }

private:
    void execute(const char* command);
    void outlineSelectionChanged();
    void updateMainButton();
    void selectRows(const std::vector<QModelIndex>& rows);

    ICamerasOutlineView* m_treeView = nullptr;
    ICamerasOutlineModel* m_model = nullptr;
    QPushButton* m_addPhotoCameraButton = nullptr;
    QPushButton* m_addMovieButton = nullptr;
    QPushButton* m_addMovieCameraButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QCheckBox* m_chkLoopMovie = nullptr;
    QPushButton* m_mainButtonSnapshot = nullptr;
    QPushButton* m_mainButtonMoview = nullptr;
    QWidget* m_editCameraBox = nullptr;
    QToolButton* m_editCameraCollapseButton = nullptr;
    QLineEdit* m_editCameraElevationTextField = nullptr;
    IStepper* m_editCameraElevationStepper = nullptr;
    QStackedWidget* m_cameraProjectionSetup = nullptr;
    ICustomSegmentedControl* m_cameraProjectionSegmentedControl = nullptr;
    QLineEdit* m_editPerspectiveCameraFOVAngleTextField = nullptr;
    IStepper* m_editPerspectiveCameraFOVAngleStepper = nullptr;
    QSlider* m_editPerspectiveCameraFOVAngleSlider = nullptr;
    QSlider* m_editOrthoCameraProjectionHeightSlider = nullptr;
    QSlider* m_editOrthoCameraNearClipSlider = nullptr;
    QWidget* m_orthographicControlsView = nullptr;
    QWidget* m_perspectiveControlsView = nullptr;
    QWidget* m_emptyProjectionView = nullptr;
    int m_selectedItemType = 0;
    // Starts in snapshot mode, one of the two values that mainButtonModeFor() documents.
    int m_mainButtonMode = 1;
    int m_editCameraBoxUncollapsedHeight = 287;
    bool m_acceptSelection = true;
};

} // namespace quillo
