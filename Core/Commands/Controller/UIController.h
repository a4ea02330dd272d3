#pragma once

#include "Core/Commands/Command/CBaseEditor.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Commands/Keys/EMultiIdentification.h"
#include "Core/Commands/Events/EPointerDevice.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Commands/Controller/EUICommand.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/System/CXDialogHostProxy.h"
#include "Core/Foundation/Text/CXTextAttributes.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/View3D/E3DOverlayAreaIcon.h"

#include <OgreMath.h>
#include <OgreVector.h>
#include <pplx/pplxtasks.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace zelkcore {

class CBuildingStorey;
class CProduct;
class CProject;
class CUndoManager;
class CView2DBaseResourcer;
class CView3DResourcer;
class CViewResourcer;
class CXColor;
class CXDateTime;
struct CXFontDescriptor;
struct CTextureTransform;

// The core's bridge to the user interface of one document. The platform layer derives from it;
// the project owns its controller. It keeps the document's four view controllers (plan,
// elevation, main 3D view, 3D preview), picks the one that is visible, active, focused or under
// the pointer, refreshes the interface after a change and fans editing, tools and snapping out
// to the views. It is itself the document's operation data.
class UIController : public CBaseEditor, public CXDialogHostProxy, public COperationData {
public:
    enum ERoofSideSegmentOperation : int {
        ERSSO_SplitNewAbove = 0,
        ERSSO_SplitNewBelow = 1,
        ERSSO_Remove = 2,
    };

    UIController();
    // Detaches every registered view controller from its context and the project.
    ~UIController() override;

    // --- Editing in the views ---

    void discardEditing() override;
    // False in a read-only document or when a view could not commit.
    bool commitEditing() override;

    CProject* getProject() const override { return m_pProject; }
    // Set by the project that takes the controller over.
    void setProject(CProject* project) { m_pProject = project; }
    virtual bool isReadOnly() const;
    // The document's undo manager; null when the document keeps no undo.
    virtual CUndoManager* getUndoManager() const { return nullptr; }
    virtual COperationData* getOperationData();
    void* getDialogHost() const override;
    // Releases everything of the document's interface that holds engine objects; runs before the
    // project's own engine parts are destroyed.
    virtual void destroyOgreDependentResources();

    // Brings the views up to date with the model: the project refreshes bounds, redraw areas and
    // (with `update3DViews`) 3D representations for the visible 2D views, the platform redraws,
    // "Selection Changed Notification" is posted when the selection changed, and the change word
    // and the selection's mark are cleared. Nothing without a project or an attached interface.
    virtual void updateUserInterface(bool update2DViews, bool update3DViews);
    // The platform's part of the refresh: redraw and post the window notifications.
    virtual void onUpdateUserInterface(bool update2DViews, bool update3DViews);

    // Named menu and toolbar commands.
    virtual bool canExecute(const std::string& command);
    virtual bool execute(const std::string& command);
    // The commands a document being browsed read-only still offers.
    static bool canExecuteInReadOnlyMode(const std::string& command);

    virtual void showEnvironmentWindow();
    virtual void copyProductsByDragAndDrop();
    virtual void updateUserInterfaceAfterCameraMove(bool full);
    virtual void updateGestureOverlayPanelForAction(E3DOverlayAreaIcon icon);
    virtual void updateAllFloatingPanelsPositionAndVisibility();
    // Opens the roof assistant for the selected roof, which closes the open undo group when it
    // ends; false when it did not open.
    virtual bool showRoofAssistantAndCloseUndoGroup(bool existingRoof);
    // The elevation view rebuilds itself after the changes of `changedFlags`.
    virtual void reinitElevationViewUI(uint32_t changedFlags) { (void)changedFlags; }
    virtual bool addSelectionToLibrary();
    virtual bool isUIAttached() const;

    // --- The view controllers ---

    virtual CView2DBaseResourcer* getView2DPlanResourcer() const { return m_plan.get(); }
    virtual CView2DBaseResourcer* getView2DPanelHostResourcer() const { return m_panelHost.get(); }
    virtual CView3DResourcer* getView3DResourcer() const { return m_main3D.get(); }
    virtual CView3DResourcer* getPreview3DResourcer() const { return m_preview3D.get(); }
    // A view is visible when its controller is registered and the document's views mode shows
    // it: bit 2 the plan, bit 4 the elevation, bit 1 the 3D view.
    virtual bool is2DPlanViewVisible() const;
    virtual bool is2DElevationViewVisible() const;
    virtual bool is3DViewVisible() const;

    // --- Requests to the platform ---

    // Whether the platform handled the request.
    virtual bool performUICommand(EUICommand command);
    virtual bool isOpenedInspectorMaterialTable() const;
    virtual void revealMaterialInLibrary(const std::string& material);
    virtual void displayHoveredOverMaterial(const std::string& material, const CTextureTransform& transform);
    virtual void pickHoveredOverMaterial(const std::string& material, const CTextureTransform& transform);
    virtual void updateHelpInterface(CViewResourcer* view);
    virtual void setContextMenuVisibility(bool visible, const CXPoint& point, EPointerDevice device);
    virtual void updateDocumentNavigationBar();
    virtual void updateOverlayIcons();
    // Runs long activities one after another, each as one undo group.
    virtual void queueActivity(std::function<pplx::task<void>()> activity);
    virtual void showProgressDlgAsync();
    virtual void closeProgressDlg();
    virtual pplx::cancellation_token getProgressCancellationToken() const;
    // In percent.
    virtual void setProgressValue(double value);
    // The active 2D view.
    CView2DBaseResourcer* getOperatedViewResourcer() const override;

    // What the project's refresh asks of the views and the inspector.
    virtual void invalidateAll2DViews();
    // The plan's camera cone follows the 3D view's context.
    virtual void sync2DFrustumWith3DContext();
    // The building summary starts anew.
    virtual void invalidateBuildingInfoCollector();
    // Every inspector summary is filled anew on its next read; all but the material selection
    // also forget what they gathered.
    virtual void invalidateInspectorVisitors();

    // --- Registering view controllers; an empty pointer unregisters ---

    // Each attaches the controller to the project's view context of its kind and starts its
    // tool, unless it already shows that context of this project. Another controller registered
    // in that place is detached first; the same one registered again keeps its tool.
    void setView2DPlanResourcer(std::shared_ptr<CView2DBaseResourcer> controller);
    void setView2DPanelHostResourcer(std::shared_ptr<CView2DBaseResourcer> controller);
    void setView3DResourcer(std::shared_ptr<CView3DResourcer> controller);
    void setPreview3DResourcer(std::shared_ptr<CView3DResourcer> controller);

    // --- Picking a view controller ---

    // Appends the visible plan, then the visible elevation controller.
    void getAll2DViewResourcers(std::vector<CView2DBaseResourcer*>& views) const;
    // The visible 2D or 3D controller with the keyboard focus, else the visible 2D one, else the
    // 3D one; null when none is visible.
    CViewResourcer* getFirstViewResourcer() const;
    // The visible controller under the pointer, else as above; the pointer in its view
    // coordinates goes to `position`.
    CViewResourcer* getPointerViewResourcer(CXPoint* position) const;
    // The visible plan, else the visible elevation, else the one shown last.
    virtual CView2DBaseResourcer* getActiveView2DResourcer() const;
    // A tool operation is in progress in the plan or the main 3D view.
    bool hasActiveViewResourcer() const;

    // --- Fan-outs ---

    // Commits (or else discards) editing and gives every view its selection tool.
    bool resetCurrentTool();
    bool resetSelectionAndCurrentTool();
    void updateTempPan();
    void updateRulersUnits(EMetric metric);
    void updateAll2DViewsSnapSensitivity();
    // Snapping off keeps the sensitivity as a negative number; turning it on again restores it.
    bool toggleSnapping();
    bool toggleMaterialPicker();
    bool isMaterialPickerActive() const;
    // The elevation view comes back: it is the last 2D view and shows its host anew.
    void attachPanelHost();
    // The elevation view goes: its context keeps where it was centred.
    void detachPanelHost();

    // --- Text effects and paste ---

    bool isToggleTextFormatEffectAllowed() const;
    bool toggleTextFormatEffect(CXTextAttributes::ETextFormatEffect effect);
    bool forwardPasteToPointerPoint();
    bool forwardPasteToCenter();

    // --- Storeys and roofs ---

    bool canInsertStoreyAboveCurrent();
    bool insertStoreyAboveCurrent();
    bool canInsertStoreyBelowCurrent();
    bool insertStoreyBelowCurrent();
    bool canDeleteCurrentStorey();
    bool deleteCurrentStorey();
    bool canMarkCurrentStoreyAsGround();
    bool markCurrentStoreyAsGround();
    bool canInsertLoftStoreyAboveCurrent();
    bool insertLoftStoreyAboveCurrent();
    bool markCurrentStoreyAsLoft(bool loft);
    bool markStoreyAboveCurrentAsLoft(bool loft);
    bool canAddOrRemoveRoofOnCurrent(bool add);
    bool canAddOrRemoveRoofAbove(bool add);
    bool addOrRemoveRoofOnCurrent(bool add);
    bool addOrRemoveRoofAbove(bool add);
    static bool isStoreyLoft(const CBuildingStorey* storey);
    CBuildingStorey* getCurrentBuildingStorey() const;
    CBuildingStorey* getBuildingStoreyAboveCurrent() const;
    CBuildingStorey* getBuildingStoreyBelowCurrent() const;
    bool setCurrentSpatialStructure(const CObjPointer<CProduct>& structure);
    bool setCurrentBuildingStorey(int building, int storey);
    bool switchToStoreyAboveCurrent();
    bool switchToStoreyBelowCurrent();
    bool selectLeftRoofSide();
    bool selectRightRoofSide();
    bool selectRoofSideSegment(int index);
    bool performRoofSideSegmentOperation(ERoofSideSegmentOperation operation, int index);
    bool convertAutoRoofToCustom();
    bool changeRoofType();

    // --- View navigation ---

    bool jumpToSelection();
    // Puts the 3D view's camera where Show Selection in 3D View puts it for `target`, without
    // showing a 3D view that is not shown; false without a 3D view or a finite box.
    bool lookAtProductIn3DView(CProduct* target);
    // The same for a product the 3D view's camera does not already have in sight (its box's middle
    // out of the view or far beyond its size); true when the camera moved.
    bool bringProductIntoSightIn3DView(CProduct* target);
    bool editContourGeometry();
    void updateMain3DCameraDependent();
    void translateCameraAndUpdateUI(const Ogre::Vector3& delta, Ogre::Radian yaw, Ogre::Radian pitch, bool flag);
    void adjustCameraElevation();
    // The primary and the secondary panel the 3D view shows for the selection.
    std::pair<E3DOverlayAreaIcon, E3DOverlayAreaIcon> getOverlayIcons() const;
    // Collision detection is on but does not act: suppressed, or the eye already stands inside
    // geometry.
    bool isCollisionSuppressedOrStuck() const;
    void moveJustImportedObjectToVisibleArea(const CObjPointer<CProduct>& product);

    // --- What the refresh asks of the view controllers once the model is up to date ---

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
    // The active 2D view controller while it is shown (its kind says plan or elevation): the
    // visible plan, else the visible elevation; null for none.
    virtual CView2DBaseResourcer* getActive2DViewController() const;
    // The active 2D view updates its help and ruler texts, then does what the refresh says.
    // The elevation rows: the host is re-initialised or chosen again for a changed structure, and
    // the outline lists the flags name are rebuilt.
    virtual void refreshActive2DView(const Active2DViewRefresh& refresh);

    // --- Inspector summaries ---

    // One collector of the inspector, filled from the project on its first read after an
    // invalidation.
    template <class Collector> class LazyVisitor {
    public:
        bool isValid() const { return m_valid; }
        // The collector, filled first when it is not valid; left as it is without a project.
        Collector& get(CProject* project) {
            if (!m_valid && project) {
                m_visitor.visitForInspector(project);
                m_valid = true;
            }
            return m_visitor;
        }
        // With `reset` the collector is again as newly made.
        void invalidate(bool reset) {
            m_valid = false;
            if (reset)
                m_visitor = Collector();
        }

    private:
        bool m_valid = false;
        Collector m_visitor;
    };
    using InspectorSummaries =
        std::tuple<LazyVisitor<CFurnitureCompatibleInfoCollectorVisitor>, LazyVisitor<CWallInfoCollectorVisitor>,
                   LazyVisitor<CWallPanelInfoCollectorVisitor>, LazyVisitor<CDoorWindowOpeningInfoCollectorVisitor>,
                   LazyVisitor<CRoomSlabInfoCollectorVisitor>, LazyVisitor<CStairsOpeningInfoCollectorVisitor>,
                   LazyVisitor<CColumnInfoCollectorVisitor>, LazyVisitor<CRoofInfoCollectorVisitor>,
                   LazyVisitor<CImageInfoCollectorVisitor>, LazyVisitor<C3DImageInfoCollectorVisitor>,
                   LazyVisitor<CMeasurementInfoCollectorVisitor>, LazyVisitor<C2DDrawingInfoCollectorVisitor>,
                   LazyVisitor<CBuildingInfoCollectorVisitor>, LazyVisitor<CMaterialSelectionCollector>,
                   LazyVisitor<CContourProductsCollectorVisitor>, LazyVisitor<CCameraControlsInfoCollectorVisitor>>;
    template <class Collector> LazyVisitor<Collector>& getInspectorSummary() {
        return std::get<LazyVisitor<Collector>>(m_inspectorSummaries);
    }
    // The summary of that collector for the current selection.
    template <class Collector> Collector& getInspectorCollector() {
        return getInspectorSummary<Collector>().get(getProject());
    }

    // --- Inspector edits ---

    // The range of the inspector control of a key.
    struct RangeControlDescription {
        double minimum = 0.0;
        double maximum = 100.0;
        double step = 1.0;
        // False for the controls that apply their value only when released.
        bool continuous = true;
    };
    RangeControlDescription getRangeControlDescriptionForPropertyKey(EMultiIdentification group,
                                                                     EPropertyKey key) const;
    // One edited value of the inspector for the products of the group: clamped to the control's
    // range, converted to model units and applied through the project's undoable commands; the
    // interface is refreshed after a successful edit. Read-only documents refuse every edit.
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, float value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, int value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, CXDateTime value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXColor& value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const CXFontDescriptor& value);
    bool setValueForPropertyKey(EMultiIdentification group, EPropertyKey key, const std::string& value);
    // Text attributes of the selected texts (and of the text being typed).
    bool setTextAttribute(const void* value, EPropertyKey key);
    // Hands a text attribute to the in-place editor while one of the project's 2D views edits a
    // text; false when none does, or for a key that acts on whole texts.
    bool applyTextAttributeToEditor(const void* value, EPropertyKey key);
    // The inspector page for what the selection shows first.
    std::string getInspectorSubViewIdentifier() const;
    // Inspector state: the moulding slot under edit, whether the dormer side angles move together,
    // whether texture edits keep the aspect ratio.
    int getInspectorMouldingSlot() const { return m_inspectorMouldingSlot; }
    bool areDormerAnglesLinked() const { return m_dormerAnglesLinked; }
    bool isTextureAspectRatioKept() const { return m_textureAspectRatioKept; }

protected:
    // Activities queue behind this task, completed at construction.
    pplx::task<void> m_activityTail;

private:
    // The roof rows' shared steps.
    bool handOverNewRoof(CBuildingStorey* storey, bool makeCurrent);
    void closeRoofGroup(bool groupOpen, bool result);
    bool selectNeighbourRoofSide(bool left);

    CProject* m_pProject = nullptr;
    int m_inspectorMouldingSlot = 2;
    bool m_dormerAnglesLinked = true;
    bool m_textureAspectRatioKept = true;
    std::shared_ptr<CView2DBaseResourcer> m_plan;
    std::shared_ptr<CView2DBaseResourcer> m_panelHost;
    std::shared_ptr<CView3DResourcer> m_main3D;
    std::shared_ptr<CView3DResourcer> m_preview3D;
    InspectorSummaries m_inspectorSummaries;
};

} // namespace zelkcore
