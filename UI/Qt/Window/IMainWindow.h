#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"
#include "UI/Qt/Window/ISplitViewDelegate.h"
#include "UI/Qt/Toolbar/IToolbarDelegate.h"
#include "UI/Qt/Window/IViewHostWindow.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QImage;
class QActionGroup;
class QComboBox;
class QFileDialog;
class QHBoxLayout;
class QLabel;
class QMenu;
class QTimer;
class QVariantAnimation;

namespace Ogre {
class Camera;
}

namespace zelkcore {
class CBaseImporterExtras;
class CCamera;
class CMovieTrack;
class IProgressCallback;
struct CMovieFileAttributes;
struct CMovieImageAttributes;
class CMaterialInfo;
class CProduct;
class CProject;
class CView2DBaseResourcer;
class CView3DResourcer;
class CViewResourcer;
namespace OgreXMLWriter {
template <class T> struct Tree;
struct Paths;
} // namespace OgreXMLWriter
} // namespace zelkcore

namespace quillo {

class I2DView;
class I2DViewBase;
class IProjectSetupController;
class I3DMoveCtrlView;
class I3DOverlayAreaPanel;
class I3DView;
class IElevationCtrlView;
class ITypeAndRepresentationController;
class IExt3DMImportController;
class IImport3DObjectAccessoryController;
class IElevationViewController;
class IInfoTextViewController;
class IPitchCtrlView;
class IProgressSheetController;
class IRoofAssistantController;
class IRoofAssistantPreview;
class IInspectorContentView;
class IInspectorController;
class IInternetView;
class ILampComposer;
class ILibraryController;
class IPanelComposerExtScrollView;
class ISplitSubViews;
class ISplitView;
class ISplitViewLibrary;
class ISplitViewWorkspace;
class IMainWindowToolbar;
class IMoviePreviewPopoverViewController;
class IMainWindowShareData;
class IExportToServiceWindowController;
struct IExportRequest;
class IToolbarItem;
class IViewShadowHolder;
class MyDocument;

// The window of one document: the plan (or elevation) view and the 3D view side by side in the
// main split view, the library and the inspector beside them in the outer split view, the window
// notifications after every core update, the view modes, and the teardown of everything that
// holds engine objects before the document's project goes. Notifications go through the core's
// event centre with the window as sender. It is the host window of its plan and 3D views.
class IMainWindow : public QMainWindow, public ISplitViewDelegate, public IViewHostWindow, public IToolbarDelegate {
public:
    // View mode bits: the 3D pane, the plan, the elevation.
    static constexpr int kView3D = 1;
    static constexpr int kViewPlan = 2;
    static constexpr int kViewElevation = 4;
    // Pane limits of the two split views, in points.
    static constexpr float kLibraryMinWidth = 130;
    static constexpr float kInspectorWidth = 270;
    static constexpr float k2DPaneMinWidth = 150;
    static constexpr float k3DPaneMinWidth = 230;
    static constexpr float kContentMinWidth = 380;
    static constexpr int kInfoStripHeight = 22;
    static constexpr int kStatusBarHeight = 22;
    static constexpr int kAnimationMs = 160;

    // A 2D view as its factory made it: the widget placed in the left pane (the scroll view) and
    // the view itself. The plan view owns its controller; the elevation view has no host of its
    // own yet, so its controller is kept here.
    struct View2D {
        QWidget* scrollView = nullptr;
        QWidget* view = nullptr;
        std::shared_ptr<zelkcore::CView2DBaseResourcer> controller;
    };

    explicit IMainWindow(MyDocument* document);
    ~IMainWindow() override;

    MyDocument* getDocument() const { return m_document; }
    zelkcore::CProject* getProject() const;
    // Hands the views' controllers to the project's interface controller and shows the views, or
    // only the damaged label for a damaged document.
    void setupView();
    // Applies the layout the project stored: frame, library width, panels, view mode, rulers.
    void restoreInterfaceEnvironment();
    // Drops every view's core view controller from the project before its engine parts go.
    void destroyOgreDependentResources();
    // The document closes: the window goes off screen, unbinds its views and has them release
    // their controllers while the project still exists. Later calls do nothing.
    void windowWillClose();
    // Turns the project's change flags into window notifications.
    void onUpdateUserInterface2D(bool update2D, bool update3D);
    void updateUserInterface();
    void updateTitle();
    // No cascading for a window that the project places itself.
    bool shouldCascadeWindows() const;

    I2DView* get2DView() const;
    IPanelComposerExtScrollView* get2DScrollView() const;
    QWidget* getElevationView() const { return m_elevation.view; }
    QWidget* getElevationScrollView() const { return m_elevation.scrollView; }
    I3DView* get3DView() const { return m_view3D; }
    // The views' controllers; null once the views have released them.
    zelkcore::CView2DBaseResourcer* getPlanController() const;
    zelkcore::CView2DBaseResourcer* getElevationController() const { return m_elevation.controller.get(); }
    IElevationViewController* getElevationViewController() const { return m_elevationViewController.get(); }
    zelkcore::CView3DResourcer* get3DController() const;
    ISplitViewWorkspace* splitView() const { return m_splitView; }
    ISplitViewLibrary* libSplitView() const { return m_libSplitView; }
    ISplitSubViews* viewLeftSplit() const { return m_viewLeftSplit; }
    IViewShadowHolder* viewRightSplit() const { return m_viewRightSplit; }
    QWidget* mainContentView() const { return m_mainContentView; }
    QLabel* documentDamagedLabel() const { return m_documentDamagedLabel; }
    QWidget* infoStripView() const { return m_infoStrip; }
    QWidget* statusBarView() const { return m_statusBarView; }
    ILibraryController* getEmbeddedLibraryController() const { return m_libController.get(); }
    IInspectorController* getEmbeddedInspector() const { return m_inspector.get(); }
    QWidget* getEmbeddedInspectorView() const;
    QWidget* getEmbeddedLibraryView() const;
    // The lamp editor for the selection's single light owner, as a sheet on the window; false
    // when the selection has none or an editor is already open.
    bool editLights();
    // The lamp editor shown on the window, if any.
    ILampComposer* openLampComposer() const;

    // The type and representation dialog for the selection's object, as a sheet on the window;
    // false when the selection has none or a dialog is already open.
    bool editBehaviorRepresent() override;
    void performWindowAction(const std::string& action) override { performAction(action, nullptr); }
    void showMeasurementMenuPopup(QWidget* view, const QRect& rect) override;
    bool showTypeAndRepresentationDialogForProduct(const zelkcore::CObjPointer<zelkcore::CProduct>& product,
                                                   bool justImported, const zelkcore::CBaseImporterExtras* extras);
    // The type and representation dialog shown on the window, if any.
    ITypeAndRepresentationController* typeAndRepresentationDialog() const;
    bool isInViewingMode() const override { return m_inViewingMode; }
    // A document shown read-only, as an older version of it would be; the menus and the views'
    // editing follow it. Nothing opens such versions yet, so only tests set it.
    void setInViewingMode(bool viewing) { m_inViewingMode = viewing; }
    void setFirstResponder(QWidget* responder) override;
    bool rulersVisible() const { return m_rulersVisible; }
    void setRulersVisible(bool visible);

    // The frame of a new window on a screen whose visible area is `visible`, beside a help window
    // at `help` (none when empty).
    static QRect frameBesideHelpWindow(const QRect& visible, const QRect& help);
    // The frame of a window the project does not place, on a screen of that full and visible
    // area; a small screen (or none) clears `showHelp`, and without it the window takes `visible`.
    static QRect defaultFrame(const QRect& screen, const QRect& visible, const QRect& help, bool& showHelp);
    // A stored frame brought onto the screen area: a rectangle off every screen, negative, huge or
    // not a number comes back inside it. Empty when nothing usable is stored.
    static QRect frameWithinScreen(float x, float y, float width, float height, const QRect& available);

    // --- View modes ---
    int mainWindowViewMode() const;
    void setMainWindowViewMode(int mode, bool animate);
    // The View menu's modes with the elevation view: the switch, then the elevation shows the
    // host of the selection (a wall's selected side, a panel's host) when there is one.
    void switchToElevationView(int mode);
    // Applies the elevation context's fit, once the elevation's bounds are up to date.
    void fitElevationView();
    bool isAnimatingViewMode() const;
    bool is2DViewVisible() const;
    bool is3DViewVisible() const;
    bool isPlan2DViewVisible() const;
    bool isElevation2DViewVisible() const;
    bool isElevationViewActive() const;
    I2DViewBase* getVisible2DView() const override;
    QWidget* getActive2DView() const;
    void change2DViewModeTo(int mode);
    void restoreElevationView();

    // --- Library and inspector ---
    bool libraryAttached() const;
    bool inspectorAttached() const;
    bool libraryVisible() const;
    bool inspectorVisible() const;
    void setLibraryVisible(bool visible);
    void setInspectorVisible(bool visible);
    // Attaches or detaches the panel for every document window: detached, it moves into the one
    // floating window of its kind, which follows this window. False when there is no floating
    // window to move into (no application delegate).
    bool setLibraryAttached(bool attached);
    bool setInspectorAttached(bool attached);
    // The screen rectangle a floating window takes to cover the embedded pane, in the terms of
    // a window's geometry (its inside, without the window manager's frame).
    QRect getEmbeddedInspectorFrame() const;
    QRect getEmbeddedLibraryFrame() const;
    // A floating panel shows exactly when it is detached and visible.
    void showFloatingPanelsIfDetached();
    void showHideEmbededLibrary(bool show);
    void showHideEmbededInspector(bool show);
    bool isEmbededLibraryVisible() const;
    bool isEmbededInspectorVisible() const;
    void setLibraryPanelWidth(float width);
    float preferredLibraryWidth() const { return m_preferredLibWidth; }
    void updateDividers();
    void view3DAndOr2DVisibilityChanged();

    // ISplitViewDelegate, for both split views.
    std::optional<float> splitViewConstrainMinCoordinate(ISplitView& view, float proposed, int divider) override;
    std::optional<float> splitViewConstrainMaxCoordinate(ISplitView& view, float proposed, int divider) override;
    std::optional<float> splitViewConstrainSplitPosition(ISplitView& view, float proposed, int divider) override;
    bool splitViewResizeSubviewsWithOldSize(ISplitView& view, const QSize& oldSize) override;
    void splitViewDidFinishDragInDivider(ISplitView& view, int divider) override;
    bool splitViewCanCollapseSubview(ISplitView& view, QWidget* subview) override;

    // --- Menus ---
    // Every item of the menu bar is named after its action ("toggleGrid"); the item of that name,
    // null for none.
    QAction* menuAction(const std::string& action) const;
    // The menu bar's menu of that title path ("Plan/Units"); null for none.
    QMenu* menuAt(const std::string& path) const;
    // Runs a menu action: the focused 2D view answers its own actions first, then the window's
    // action runs, once the sender (the item, or null) has been validated as enabled.
    void performAction(const std::string& action, QAction* sender = nullptr);
    // Enables, checks, hides and retitles the item after the window's state; true when enabled.
    // Without a project every item is disabled.
    bool validateMenuItem(QAction* item);
    // Validates the items with shortcuts: a disabled item does not answer its keys.
    void validateShortcutItems();
    // An item's state: 1 on, 0 off, -1 mixed (shown unchecked).
    static int itemState(const QAction* item);
    // Named commands run by the same receiver `canExecute` asks; nothing without a project.
    void execute(const std::string& command);
    // The unit system of the project's lengths, with the default precision, as one undo step.
    // A tag that is no unit system of lengths is refused and leaves no step.
    bool changeMeasureUsingTag(int tag);
    // Stores the rendering quality (`ERenderLights`), brings every document in line and tells the
    // toolbar.
    void setRenderingQuality(int quality);
    bool toolUsageHintsVisible() const;
    void setToolUsageHintsVisible(bool visible);

    // What Insert Image asks of the user: the folder it opens in, whether the plan picture may be
    // chosen (type mask bit 1) and the 3D image (bit 2), the preselected choice (1 3D image, 2
    // plan picture) and the texture size limit. The answer: accepted, the folder the panel ended
    // in, the chosen files, the choice and the limit.
    struct ImageRequest {
        std::string folder;
        int typeMask = 3;
        int choice = 2;
        int textureSizeLimit = 1024;
    };
    struct ImageAnswer {
        bool accepted = false;
        std::string folder;
        std::vector<std::string> files;
        int choice = 2;
        int textureSizeLimit = 1024;
    };
    using ImageChooser = std::function<ImageAnswer(const ImageRequest&)>;
    // Tests answer the image panel instead of the user; an empty chooser restores the panel.
    void setImageChooser(ImageChooser chooser) { m_imageChooser = std::move(chooser); }
    // Insert Image: asks for a file and the form, then pastes the first file as a plan picture or
    // as a 3D image. False when nothing was handed to a view.
    bool insertImage();
    // Sprites of the 3D view, each inserted as one "Insert Image" step and then selected alone:
    // from a texture already imported (its name and the source picture's), from a picture file
    // (named after the file without its extension) or from an image in memory (named after the
    // last part of `name`, "image.png" without one). The sprite stands at the centre of the plan
    // at its own elevation; the point is where the 3D view would place it. False when nothing was
    // inserted.
    bool importImageAsSpriteFromTextureName(const std::string& texture, const std::string& source,
                                            const zelkcore::CXPoint* point);
    bool importImageAsSpriteFromFile(const std::string& path, const zelkcore::CXPoint* point);
    bool importImageAsSpriteFromImage(const QImage& image, const std::string& name, const zelkcore::CXPoint* point);

    // Materials for the selection: through the inspector's material page while it shows (its
    // collected materials), else on every selected product. Applying refreshes the interface
    // only when it changed something.
    bool canApplyMaterialToAnySelection() const;
    bool applyMaterialToAnySelection(const std::shared_ptr<zelkcore::CMaterialInfo>& material);

    QAction* saveAction() const { return m_save; }
    QAction* viewModeAction(int mode) const;
    // The View menu's zoom item of that action ("viewZoomIn"); null for another name.
    QAction* zoomAction(const std::string& action) const;
    // Enables and checks the zoom items through the visible 2D view; without one they are off.
    void validateZoomItems();
    // The Edit menu's undo and redo items, titled after the step they would take back or again.
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }
    void validateEditItems();
    // The item of a tool action ("toolStraightWall2D", "toolSelection"); null for another name.
    QAction* planToolAction(const std::string& action) const;
    // The ruler read-out the info strip shows.
    QString rulerText() const;
    IInfoTextViewController* infoTextViewController() const { return m_infoTextViewController.get(); }

    // The item of a 3D tool ("toolWalk3D", "toolSelection") or "setDetectCollision"; null for
    // another name.
    QAction* view3DAction(const std::string& action) const;

    // IViewHostWindow. While a walking key is held and the 3D view shows, the walk timer steps
    // the 3D view's keyboard walking every 16 ms.
    void startWalkTimer() override { runWalkTimer(); }
    // Starts (or restarts) the walk timer: the 3D view takes the focus and walks.
    void runWalkTimer();
    void stopWalkTimer() override;
    bool isWalkTimerRunning() const;
    // Not while the user types into a text field, spin box, editable list or text editor.
    bool areKeyEventsAllowed() const;
    // A walking key's virtual key code: W, S, A, D, E, C, Q, Z and the arrows.
    static bool isActionKeyCode(int keyCode);
    static bool isAnyActionKey(const QKeyEvent& event);
    bool keyDown(QKeyEvent* event) override;
    void keyUp(QKeyEvent* event) override;
    // One walking step of the 3D view's controller.
    void updateCamera();

    // --- Panoramas and walkthrough movies ---
    // An equirectangular panorama of the project, 4 × side by 2 × side, with its GPano metadata,
    // encoded by the path's extension; seen from the camera when one is given.
    bool exportAsPhotospherePanoramaToFile(const std::string& path, unsigned sideRes, const zelkcore::CCamera* camera,
                                           zelkcore::IProgressCallback* progress);
    // A movie of the track, lasting 1.5 times the track's time, while the machine is kept awake.
    bool exportAsMovieToFile(const std::string& path, const zelkcore::CMovieTrack* track, int width, int height,
                             int baseHeight, float vfov, float fps, bool pano360, bool stereo,
                             const zelkcore::CMovieImageAttributes* addImageAttributes,
                             const zelkcore::CMovieFileAttributes* writeToFileAttributes,
                             zelkcore::IProgressCallback* progress);
    // The movie preview popover, made once and kept; shown beside the view's edge for the
    // selected movie track.
    IMoviePreviewPopoverViewController* getMoviePreviewPopoverViewController();
    void showMoviePreviewPopover(QWidget* fromView, Qt::Edge edge);
    void hideMoviePreviewPopover();

    // --- Export and sharing ---
    // The export kinds of the save panel and the share window.
    enum ExportKind : int {
        kExport2DPlan = 0,
        kExport2DElevation = 1,
        kExport3DView = 2,
        kExportPanorama = 21,
        kExportMovie = 3,
        kExportMovie360 = 31,
        kExportMovieStereo = 32,
        kExportMovieStereo360 = 33,
        kExport3DModel = 4,
    };
    // The 3D view writer's file types; the panorama is written as an equirectangular JPEG.
    enum ImageFileType : int { kImageTIFF = 0, kImageBMP = 1, kImageJPEG = 3, kImagePNG = 4, kImagePanorama = -2000 };
    // The largest side a picture is rendered at; a panorama's side is kept below its own limit.
    static constexpr int kMaxExportSide = 16384;
    static constexpr int kMaxPanoramaSide = 4096;
    static bool isMovieKind(int kind) { return kind == 3 || kind == 31 || kind == 32 || kind == 33; }

    // The window's export state, made on first use; `removeShareData` lets it go.
    IMainWindowShareData* shareData();
    void removeShareData();
    // "Export to File...": the save panel on the kind last chosen, else on the view that shows.
    void toFile();
    // The share window on a service: the video service with the movie, the others with the view
    // that shows.
    void toYoutube();
    void toFacebook();
    void toTwitter();
    IExportToServiceWindowController* shareDialog() const;
    void exportMovie();
    void export3DView();
    // No SketchUp application exists here: the command opens the export panel instead.
    void exportSketchUp() { toFile(); }
    // The kind toFile opens on: the stored choice, else the plan, the elevation or the 3D view.
    int defaultExportKind() const;
    // What the panel hands over when it ends; the completion ends the document's activity and is
    // called exactly once, whatever happens.
    void exportHandlerWithRequest(const IExportRequest& request, std::function<void()> completion);

    // The writers; each answers whether the file was written.
    bool export2DPlanHandlerWithFilename(const std::string& path, const std::string& fileType,
                                         const IImageEncoderOptions& encoder, bool withCompass);
    bool export2DElevationPlanHandlerWithFilename(const std::string& path, const std::string& fileType,
                                                  const IImageEncoderOptions& encoder);
    bool export3DViewHandlerWithFilename(const std::string& path, int fileType, int width, int height,
                                         const IImageEncoderOptions& encoder, const zelkcore::CCamera* camera,
                                         zelkcore::IProgressCallback* progress);
    bool exportMovieHandlerWithFilename(const std::string& path, int width, int height, int baseHeight, double fps,
                                        const zelkcore::CMovieImageAttributes* addImageAttributes,
                                        const zelkcore::CMovieFileAttributes* writeToFileAttributes,
                                        zelkcore::IProgressCallback* progress, const zelkcore::CMovieTrack* movie,
                                        int exportTag);

    // The encoder quality of a JPEG compression factor: 10..100, 0 (the encoder's default) without one.
    static int jpegQualityForFactor(std::optional<float> factor);
    // The panorama's side: the height, else the width, else 512, within the panorama limit.
    static unsigned panoramaSideResolution(int width, int height);
    // A picture side as the user gave it: 0 (the view's size) for nothing usable, at most the limit.
    static int clampedExportSide(double side, int limit = kMaxExportSide);
    // A file name without extension, `base` or `format` ("%@-%i") filled with base and 1, 2, ..., for
    // which no file with any of the extensions exists in the folder; without extensions, nothing
    // of that name; with an empty list, `base` at once.
    static std::string freeFilenameForDirectory(const std::string& folder, const std::string& base,
                                                const std::string& format,
                                                const std::optional<std::vector<std::string>>& extensions);
    // The same for the document's display name without its extension.
    std::string freeFilenameForDirectory(const std::string& folder, const std::string& format,
                                         const std::optional<std::vector<std::string>>& extensions) const;

    // The result sheets: window-modal boxes whose buttons answer 1000 (first) and 1001 (second).
    using SheetCompletion = std::function<void(int)>;
    void showExportResultSheet(bool succeeded, const std::string& path, bool prompt, SheetCompletion completion);
    void showWarningSomeObjectsNotExportedSheetToFile(const std::string& path, SheetCompletion completion);
    void ribShowExportResultSheet(bool succeeded, const std::string& path, std::function<void()> completion);
    void RevealFolderInFinder(const std::string& path);
    // E-mails a copy of the project as it is now, saved compressed into a folder of its own in the
    // temporary folder; the copy stays until the program quits, since the mail program reads it later.
    void sendProjectCopyByEmail();
    // Opens the print dialog; false while there is none to open.
    bool printDocument();
    // Opens the project settings dialog on that tab, closing one still open; false without a project.
    bool showProjectSetupDialogWithTab(int tab);
    IProjectSetupController* projectSetupController() const;

    // --- Trackpad gestures ---
    // Touches began: state 1 and the 3D view walks; nothing once a gesture runs.
    void beginGesture();
    void endGesture() override;
    bool nativeGesture(QNativeGestureEvent* event) override;
    // The next view mode for a horizontal swipe; a swipe that would not change it beeps.
    static int viewModeAfterSwipe(int mode, float deltaX, bool elevationActive);
    void swipeWithEvent(float deltaX);
    // Turns the first unlocked selected product of the preferred class by the gesture's degrees;
    // the first turn of a gesture records the undo entry of the whole gesture.
    void rotateWithEvent(float degrees);
    // The angle in whole degrees a product of that roll turns to for the gesture's degrees.
    static int rotationTargetDegrees(float roll, float degrees);
    bool isRotateGestureActive() const;
    bool isMagnifyGestureActive() const override;
    int gestureStatus() const override { return m_gestureStatus; }
    void setGestureStatus(int status) override { m_gestureStatus = status; }
    void updateZoomView(float zoom) override;
    void setRulerText(const std::string& text) override;
    void updateHelpContextForCurrentView() override;
    // Named commands go to the first visible view's controller, or to the project's interface
    // controller when no view shows; none in viewing mode or without a project.
    bool canExecute(const std::string& command) const override;
    bool canExecuteViewerCommand(const std::string& command) const override;

    // --- Status bar and storey list ---
    // The storey list at the left of the info strip: one item a storey, top first for each
    // building, then the five fixed items (a separator and the storey commands).
    QComboBox* storeyList() const { return m_storeyList; }
    QLabel* helpField() const { return m_helpField; }
    QLabel* fpsField() const { return m_fpsField; }
    static constexpr int kStoreyListFixedItems = 5;
    // The storey list's tag of a storey: (building << 16) | ((level + 32768) & 65535); -1 for a
    // place outside what a tag holds (levels -32768..32767, buildings up to 32767).
    static int storeyTag(size_t building, int level);
    // Rebuilds the storey items; the fixed items stay.
    void updateStoreyList();
    // Makes the storey of the tag current; -1 or an unknown place does nothing.
    void storeySelected(int tag);
    // The tool's hint shows unless the attribution strip takes its place.
    bool helpBarVisibleStatus() const;
    bool fpsBarVisibleStatus() const;
    bool licenceBarVisibleStatus() const { return isLicenseViewVisible(); }
    // Lays the help and frame-rate fields out along the status bar.
    void updateStatusBarControls();
    // Shows or hides the frame rate in every open document's window.
    void view3DShowFPS();
    bool isFpsFieldVisible() const;
    // The frame-rate field from the 3D view's render window; unchanged without one.
    void updateFPSField();
    void updateHelpStringInterface(const std::string& text) override;
    // The help field's font; none before the status bar is built.
    std::optional<QFont> helpStringInterfaceFont() const;

    // --- Attribution strip of downloaded models ---
    // The strip in the status bar, in the help field's place while it shows.
    IInternetView* licenseView() const { return m_licenseView; }
    bool isLicenseViewVisible() const;
    void showLicenseView();
    // Only while the strip shows; the help field comes back when hints are on.
    void hideLicenseView();

    // --- Navigation controls and overlays of the 3D view ---
    // The floating panels over the 3D view: the navigation controls, the two overlay icons and
    // the gesture icon.
    QWidget* view3DControlsPanel() const { return m_controlsPanel; }
    I3DOverlayAreaPanel* view3DOverlayAreaPanel() const { return m_overlayPanel; }
    I3DOverlayAreaPanel* secondaryView3DOverlayAreaPanel() const { return m_secondaryOverlayPanel; }
    I3DOverlayAreaPanel* gestureOverlayPanel() const { return m_gestureOverlayPanel; }
    I3DMoveCtrlView* moveControl() const { return m_moveControl; }
    IPitchCtrlView* pitchControl() const { return m_pitchControl; }
    IElevationCtrlView* elevationControl() const { return m_elevationControl; }
    // The two overlay icons for the selection, the rotate gesture's while a gesture rotates.
    void updateView3DOverlayAreaIcon();
    // The pitch and elevation controls follow the camera; nothing without one.
    void updateCameraControlsForCamera(const Ogre::Camera* camera);
    // When the controls panel shows (0 never, 1 under the pointer, 2 whenever it fits).
    void click3DWalkControlDisplayMode(int mode);

    // --- Import ---
    // The name a file is shown by: its last path component, or the path when that is empty.
    static std::string displayNameAtPath(const std::string& path);
    // Imports one file at a plan point (model units); a failure the user did not cancel is told in
    // a critical alert. False when nothing was imported.
    bool importObjectFromFile(const std::string& path, const zelkcore::CXPoint& point,
                              const zelkcore::CBaseImporter::ImportSettings& settings, bool showDialog) override;
    // The import proper, for every format but the whole-project one; options that did not come
    // from the stored settings become the new defaults. A refusal's reason, when the reader told
    // one, goes to `failureReason`.
    bool doImportFromFile(const std::string& path, const zelkcore::CXPoint& point,
                          const zelkcore::CBaseImporter::ImportSettings& settings, bool showDialog,
                          std::string* failureReason = nullptr);
    // A whole home file read into this window's project, which must be empty, under the progress
    // sheet, in one undo step; `error` 1 for a file of too old a version. False on failure or a
    // cancel, which leaves `cancelled` set; `reason`, when given, gets why the file was refused.
    bool doImportSweetHome3DFromFile(const std::string& path, bool& cancelled, int& error,
                                     std::string* reason = nullptr);
    // "Import from File...": the open panel in the last import folder, then the chosen model file
    // at the plan's centre or the chosen picture in the plan or the 3D view. False when nothing was
    // imported.
    bool import3DObject();
    // Answers the import panel, set up with its options, in place of the user (tests): the chosen
    // path, empty for Cancel.
    using ImportFileChooser = std::function<std::string(QFileDialog& panel, IImport3DObjectAccessoryController& options)>;
    void setImportFileChooser(ImportFileChooser chooser) { m_importFileChooser = std::move(chooser); }
    // Engine mesh XML files with their material script: one file with the dialog becomes one
    // furniture at its own centre, asked for its type; otherwise the tree is inserted as one
    // product at the point in one undo step.
    bool import3DMeshXMLsFromPathsTree(
        const std::shared_ptr<zelkcore::OgreXMLWriter::Tree<zelkcore::OgreXMLWriter::Paths>>& tree,
        const std::string& materialsFile, bool showDialog, const zelkcore::CXPoint& position);
    // The development "Import Mesh": a stored mesh of the program's resource folders, with its
    // plan drawing (and for a column its base and capital), becomes a furniture, door, window or
    // column of the current storey in one undo step. False when nothing was added.
    bool import3DMesh();
    // Answers the "Import Mesh" panel in place of the user (tests): the chosen path, empty for
    // Cancel. The later panels go through the engine's open-panel handler.
    using MeshFileChooser = std::function<std::string(QFileDialog& panel, IExt3DMImportController& accessory)>;
    void setMeshFileChooser(MeshFileChooser chooser) { m_meshFileChooser = std::move(chooser); }

    // --- Toolbar ---
    // Creates the window's toolbar and gives it the shared configuration, or makes the shared
    // configuration from it when there is none yet.
    void setupToolbar();
    IMainWindowToolbar* toolbar() const { return m_toolbar; }
    std::vector<std::string> toolbarAllowedItemIdentifiers(const IMainWindowToolbar& toolbar) const override;
    std::vector<std::string> toolbarDefaultItemIdentifiers(const IMainWindowToolbar& toolbar) const override;
    IToolbarItem* toolbarItemForItemIdentifier(IMainWindowToolbar& toolbar, const std::string& identifier,
                                               bool willBeInserted) override;
    // The view kinds shown: the 2D one (4 the plan, 7 the elevation, 0 none) and the 3D one (3 or 0).
    std::pair<int, int> toolbarViewKinds() const;
    // Removes the items of views not shown and inserts, from the shared configuration, those of
    // the views shown; a space before an item left out is left out too.
    void adjustToolbarItemsVisibility();
    // No toolbar item follows a split view's divider: the walk ends at the first flexible space.
    void bindFlexibilitySpaceToSplitViews();
    // Marks the tool buttons of the current 2D tool (of the active 2D kind), of the 3D tool, and
    // the common buttons whose tool both views use.
    void updateToolbar2DTools(int tool);
    void updateToolbar3DTools(int tool);
    void updateCommonToolbarTool();
    // How many plan or elevation tool buttons of the active 2D kind carry the tag; 0 hidden.
    int getActiveToolCountWithSameTag(int tag) const;
    bool isToolbarItemWithIdentifierValid(const std::string& identifier) const;
    bool isToolbarItemValid(const IToolbarItem& item) const override;
    bool isToolbarItemValidInCustomizationMode(const IToolbarItem& item) const override;
    bool isToolbarItemWithIdentifierValidatedManually(const std::string& identifier) const;
    bool isToolbarItemValidatedManually(const IToolbarItem& item) const override;
    // Enables the items the elevation decides, each as `exceptions` says or else as `enable`.
    void enableElevationViewControls(bool enable, const std::map<std::string, bool>& exceptions);
    void tool2DDidChange();
    void tool3DDidChange();
    // A tool button's click: the elevation's tools go to the elevation, the others run the menu
    // action of that name.
    void activateToolbarTool(int context, const std::string& action, int tool);
    // A toolbar control's action by name; `tag` is the clicked segment's.
    void performToolbarAction(const std::string& action, int tag = -1);
    // The menu rules for a pop-up's item; actions nothing here receives are disabled.
    bool validateToolbarMenuItem(QAction* item);
    // The window's progress sheet, made on first use and kept.
    IProgressSheetController* getProgressController();

    // --- The roof assistant ---
    // Opens the roof assistant as a sheet on this window for the selected roof (or the new one),
    // taking over the undo group the calling command left open: the sheet's end closes it,
    // keeping it for OK only. False, with the group left to the caller, when nothing opens.
    bool showRoofAssistantAndCloseUndoGroupForExistingRoof(bool existingRoof);
    void roofAssistantSheetDidEnd(int returnCode);
    IRoofAssistantController* roofAssistant() const { return m_roofAssistant; }
    // Who makes the assistant's 3D preview, instead of the library's preview widget.
    using RoofAssistantPreviewMaker = std::function<std::unique_ptr<IRoofAssistantPreview>(IMainWindow&)>;
    static void setRoofAssistantPreviewMaker(RoofAssistantPreviewMaker maker);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The two places that make the window's views; everything else reaches them through the
    // handles they return.
    View2D make2DView(bool elevation);
    I3DView* make3DView();

    void buildMenus();
    void stepUndo(bool back);
    bool pasteImageIntoView(bool into3D, const std::string& path);
    // The centre of the plan's visible rectangle; the origin before the plan is laid out.
    zelkcore::CXPoint planCentre() const;
    // Hands the image file to the 3D view's controller (a point relative to the view's size) or
    // the plan's (a point of the plan); true when the view took it.
    bool pasteImageAtPoint(bool into3D, const std::string& path, const zelkcore::CXPoint& point);
    void walkTimerTick();
    void buildStatusBarControls(QHBoxLayout* infoStrip);
    void buildFloatingPanels();
    void setFloatingPanelsHidden();
    void storeyListActivated(int index);
    void buildViewModeItems(QMenu* menu);
    void validateViewModeItems();
    void buildZoomItems(QMenu* menu);
    void buildViewTree();
    void layoutMainContent();
    void observeNotifications();
    bool isDamaged() const;
    void applyDefaultFrame();
    void resizeMainSplitPanes(float leftWidth, float rightWidth);
    void setResizing3D(bool resizing);
    void splitViewCollapsedExpanded(ISplitView& sender, QWidget* subview);
    bool layoutMainSplit(ISplitView& view, const QSize& oldSize);
    bool layoutOuterSplit(ISplitView& view);
    void post(const char* name);
    // A whole project read into this one; `error` 1 for a file of too old a version.
    bool importSH3DFromFile(const std::string& path, bool& cancelled, int& error, std::string* reason);

    MyDocument* m_document;
    QMenu* m_measurementPopupMenu = nullptr;
    std::unique_ptr<IInfoTextViewController> m_infoTextViewController;
    std::unique_ptr<ILibraryController> m_libController;
    ISplitViewLibrary* m_libSplitView = nullptr;
    float m_preferredLibWidth = 0;
    QWidget* m_mainContentView = nullptr;
    ISplitSubViews* m_viewLeftSplit = nullptr;
    IViewShadowHolder* m_viewRightSplit = nullptr;
    IInspectorContentView* m_inspectorParentView = nullptr;
    ISplitViewWorkspace* m_splitView = nullptr;
    std::unique_ptr<IInspectorController> m_inspector;
    View2D m_plan;
    View2D m_elevation;
    std::unique_ptr<IElevationViewController> m_elevationViewController;
    I3DView* m_view3D = nullptr;
    QLabel* m_documentDamagedLabel = nullptr;
    QWidget* m_infoStrip = nullptr;
    QWidget* m_statusBarView = nullptr;
    QComboBox* m_storeyList = nullptr;
    QLabel* m_helpField = nullptr;
    QLabel* m_fpsField = nullptr;
    IInternetView* m_licenseView = nullptr;
    // The storey list is being rebuilt: its selection changes are not the user's.
    bool m_rebuildingStoreyList = false;
    QWidget* m_controlsPanel = nullptr;
    I3DOverlayAreaPanel* m_overlayPanel = nullptr;
    I3DOverlayAreaPanel* m_secondaryOverlayPanel = nullptr;
    I3DOverlayAreaPanel* m_gestureOverlayPanel = nullptr;
    I3DMoveCtrlView* m_moveControl = nullptr;
    IPitchCtrlView* m_pitchControl = nullptr;
    IElevationCtrlView* m_elevationControl = nullptr;
    QPointer<QVariantAnimation> m_modeAnimation;
    QPointer<IProjectSetupController> m_projectSetup;
    bool m_inViewingMode = false;
    bool m_rulersVisible = true;
    // The 2D share of a view mode set before the main split had a width, applied at its first layout.
    float m_pendingRatio = -1;
    bool m_switchingViewMode = false;
    // The trackpad gesture state: 0 none, 1 begun, 2 magnifying, 3 rotating, 4 navigating in 3D.
    int m_gestureStatus = 0;
    bool m_closed = false;
    IRoofAssistantController* m_roofAssistant = nullptr;
    QAction* m_save = nullptr;
    QAction* m_revert = nullptr;
    QActionGroup* m_viewModes = nullptr;
    std::vector<QAction*> m_zoomItems;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    // A check of Undo and Redo is queued after the event that refreshed the interface: the step
    // a gesture leaves is closed only after its last refresh, and a disabled Undo would not
    // answer Ctrl+Z.
    bool m_editItemsCheckQueued = false;
    // Every item of the menu bar by its action name, and the menus by their title paths.
    std::vector<std::pair<std::string, QAction*>> m_menuActions;
    std::vector<std::pair<std::string, QMenu*>> m_menus;
    ImageChooser m_imageChooser;
    ImportFileChooser m_importFileChooser;
    MeshFileChooser m_meshFileChooser;
    // The accessory of "Import Mesh", made with its first panel.
    IExt3DMImportController* m_ext3DMImportController = nullptr;
    QTimer* m_walkTimer = nullptr;
    // The event centre's observer identity of the window.
    char m_observer = 0;
    IMainWindowToolbar* m_toolbar = nullptr;
    bool m_toolbarValidationQueued = false;
    char m_toolbarObserver = 0;
    std::shared_ptr<IProgressSheetController> m_progressController;
    IMoviePreviewPopoverViewController* m_moviePreviewPopover = nullptr;
    std::unique_ptr<IMainWindowShareData> m_shareData;
};

// The progress of a model still arriving, for the attribution strip of the window that holds the
// view controller's view: queued on the main thread while the strip shows, ignored otherwise.
void updateLicenseViewProgressIndicator(zelkcore::CViewResourcer* view, unsigned short percent);

} // namespace quillo
