#pragma once

#include "UI/Qt/ISplitViewDelegate.h"

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QVariantAnimation;

namespace zelkcore {
class CProject;
class CView2DBaseResourcer;
class CView3DResourcer;
} // namespace zelkcore

namespace quillo {

class IInspectorContentView;
class IInspectorController;
class ILibraryController;
class ISplitSubViews;
class ISplitView;
class ISplitViewLibrary;
class ISplitViewWorkspace;
class IViewShadowHolder;
class MyDocument;

// The window of one document: the plan (or elevation) view and the 3D view side by side in the
// main split view, the library and the inspector beside them in the outer split view, the window
// notifications after every core update, the view modes, and the teardown of everything that
// holds engine objects before the document's project goes. Notifications go through the core's
// event centre with the window as sender.
class IMainWindow : public QMainWindow, public ISplitViewDelegate {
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

    // A view of the window as its factory made it: the widget placed in the window (a scroll
    // view for the 2D views), the view itself, and its core view controller.
    struct View2D {
        QWidget* scrollView = nullptr;
        QWidget* view = nullptr;
        std::shared_ptr<zelkcore::CView2DBaseResourcer> controller;
    };
    struct View3D {
        QWidget* view = nullptr;
        std::shared_ptr<zelkcore::CView3DResourcer> controller;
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
    // Turns the project's change flags into window notifications.
    void onUpdateUserInterface2D(bool update2D, bool update3D);
    void updateUserInterface();
    void updateTitle();
    // No cascading for a window that the project places itself.
    bool shouldCascadeWindows() const;

    QWidget* get2DView() const { return m_plan.view; }
    QWidget* get2DScrollView() const { return m_plan.scrollView; }
    QWidget* getElevationView() const { return m_elevation.view; }
    QWidget* getElevationScrollView() const { return m_elevation.scrollView; }
    QWidget* get3DView() const { return m_view3D.view; }
    zelkcore::CView2DBaseResourcer* getPlanController() const { return m_plan.controller.get(); }
    zelkcore::CView2DBaseResourcer* getElevationController() const { return m_elevation.controller.get(); }
    zelkcore::CView3DResourcer* get3DController() const { return m_view3D.controller.get(); }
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
    bool isInViewingMode() const { return m_inViewingMode; }
    void setFirstResponder(QWidget* responder);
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
    bool isAnimatingViewMode() const;
    bool is2DViewVisible() const;
    bool is3DViewVisible() const;
    bool isPlan2DViewVisible() const;
    bool isElevation2DViewVisible() const;
    bool isElevationViewActive() const;
    QWidget* getVisible2DView() const;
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
    // Detaching needs the floating windows, which do not exist yet: it is refused with false.
    bool setLibraryAttached(bool attached);
    bool setInspectorAttached(bool attached);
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

    QAction* saveAction() const { return m_save; }
    QAction* viewModeAction(int mode) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The two places that make the window's views; everything else reaches them through the
    // handles they return.
    View2D make2DView(bool elevation);
    View3D make3DView();

    void buildMenus();
    void buildViewMenu();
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

    MyDocument* m_document;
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
    View3D m_view3D;
    QLabel* m_documentDamagedLabel = nullptr;
    QWidget* m_infoStrip = nullptr;
    QWidget* m_statusBarView = nullptr;
    QPointer<QVariantAnimation> m_modeAnimation;
    bool m_inViewingMode = false;
    bool m_rulersVisible = true;
    // The 2D share of a view mode set before the main split had a width, applied at its first layout.
    float m_pendingRatio = -1;
    bool m_switchingViewMode = false;
    QAction* m_save = nullptr;
    QAction* m_revert = nullptr;
    QActionGroup* m_viewModes = nullptr;
    // The event centre's observer identity of the window.
    char m_observer = 0;
};

} // namespace quillo
