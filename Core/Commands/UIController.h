#pragma once

#include <cstdint>

namespace zelkcore {

class CProject;
class CUndoManager;
class CView2DBaseResourcer;

// The core's bridge to the user interface of one document. The platform layer implements it; the
// project owns its controller.
class UIController {
public:
    virtual ~UIController() = default;

    // Releases everything of the document's interface that holds engine objects; runs before the
    // project's own engine parts are destroyed.
    virtual void destroyOgreDependentResources() = 0;

    // Brings the document's interface up to date with the model: the 2D views, the 3D views or
    // both are redrawn where the project's change flags say. A controller without views has
    // nothing to bring up to date.
    virtual void updateUserInterface(bool update2DViews, bool update3DViews) {
        (void)update2DViews;
        (void)update3DViews;
    }

    // The document's undo manager; null when the document keeps no undo.
    virtual CUndoManager* getUndoManager() const { return nullptr; }
    // Set by the project that takes the controller over.
    void setProject(CProject* project) { m_pProject = project; }
    CProject* getProject() const { return m_pProject; }

    // What the project's refresh asks of the views; a controller without views has nothing to do.
    virtual void invalidateAll2DViews() {}
    virtual void sync2DFrustumWith3DContext() {}
    virtual void reinitElevationViewUI(uint32_t changedFlags) { (void)changedFlags; }
    virtual void invalidateBuildingInfoCollector() {}
    virtual void invalidateInspectorVisitors() {}

    // What the refresh asks of the view controllers once the model is up to date.
    // What the active 2D view does after a refresh, as the project read it from the change word.
    struct Active2DViewRefresh {
        bool resetSelectionState = false;     // the selection changed
        bool rebuildPassiveContours = false;  // elevation only, as are the five after it
        bool rebuildActiveContours = false;
        bool choosePanelHost = false;
        bool keepPanelHost = false;
        bool reinitPanelHost = false;
        bool invalidateWholeView = false;     // else only the visible rectangle is updated
        bool reapplyZoomToFit = false;        // plan only
        bool dropOperatedLayer = false;       // in a full refresh, when no longer needed
    };
    // False when the view controller has no platform view attached, so nothing shows it.
    virtual bool isPlatformViewAttached(const CView2DBaseResourcer* view) const {
        (void)view;
        return true;
    }
    // The 3D view and the 3D preview: the help line follows; the 3D view takes the view context's
    // camera when asked; both redraw when asked.
    virtual void refresh3DViews(bool resetCameraToViewContext, bool redraw) {
        (void)resetCameraToViewContext;
        (void)redraw;
    }
    // The plan and elevation views return to zoom 1, fitted to their viewports.
    virtual void zoom2DViewsToFit() {}
    // The active 2D view controller while it is shown (its kind says plan or elevation); null for
    // none.
    virtual CView2DBaseResourcer* getActive2DViewController() const { return nullptr; }
    // The active 2D view updates its help and ruler texts, then does what the refresh says.
    virtual void refreshActive2DView(const Active2DViewRefresh& refresh) { (void)refresh; }

private:
    CProject* m_pProject = nullptr;
};

} // namespace zelkcore
