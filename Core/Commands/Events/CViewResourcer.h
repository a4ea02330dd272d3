#pragma once

#include "Core/Commands/Events/CInputHandlerProxy.h"
#include "Core/Commands/Events/CManipulationRecognizer.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/System/CXDialogHostProxy.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"

#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CMaterialInfo;
class COperationData;
class CProduct;
class CProject;
class CSelection;
class CSpatialStructure;
class CViewContext;
class CXClipboard;
class CXData;
class IHostView;
struct CViewEvent;
struct PickedProductInfo;

// The core controller of one platform view, the base of the plan, elevation and 3D view
// controllers. The view hands it every event; it makes the core's records, taps from click counts
// and gestures from touch and pen pointers, and gives them to the override tool when one is set,
// else to the current tool. It keeps the tool's tracking, cursor and periodic events, and while
// the tool's operation lasts it has the view route the window's input to it. It owns its tools.
class CViewResourcer : public CXDialogHostProxy,
                       public CInputHandlerProxy,
                       public std::enable_shared_from_this<CViewResourcer> {
public:
    // The host view is not owned and must outlive the controller; null for a controller without a view.
    explicit CViewResourcer(IHostView* host = nullptr);
    CViewResourcer(const CViewResourcer&) = delete;
    CViewResourcer& operator=(const CViewResourcer&) = delete;
    ~CViewResourcer() override;

    void* getDialogHost() const override;

    // The structure the view shows: the project's current one for the view's kind; null without a
    // project.
    virtual CObjPointer<CSpatialStructure> getCurrentSpatialStructure() const;
    // The project's; null without a project.
    virtual CSelection* selection() const;
    // The document's interactive operation; null without a project or while its controller keeps none.
    virtual COperationData* operationData() const;
    virtual CProject* getProject() const;
    virtual void setSnapSens(float distance);
    virtual float getSnapSens() const;
    virtual Ogre::Vector3 getViewPlaneNormalForCurrentSpatialStructure() const;
    virtual void onVisibilityChanged(bool visible);
    virtual void onTouchModeChanged();
    // From (0, 0) over the host view's size; empty without a host view.
    virtual CXRect getVisibleRect() const;
    // Carries view positions into the controller's own space; the identity in the base.
    virtual CXAffineTransformStruct getInputTransform() const;
    virtual void invalidateView();
    virtual bool canExecute(const std::string& command);
    virtual bool execute(const std::string& command);

    virtual bool onDragEnter(const CXClipboard& clipboard, CXPoint position);
    virtual bool onDragOver(const CXClipboard& clipboard, CXPoint position);
    virtual bool onDragLeave(const CXClipboard& clipboard);
    virtual void onDrop(const CXClipboard& clipboard, CXPoint position);
    virtual ECursorType getCursorForDragging(const CXClipboard& clipboard, CXPoint position);
    virtual void paste(const CXClipboard& clipboard, CXPoint position);
    virtual bool pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products, std::shared_ptr<CXData> data,
                                      CXPoint position, bool flag);
    virtual bool pasteObjects(const std::vector<std::shared_ptr<CXData>>& objects, std::shared_ptr<CXData> data,
                              CXPoint position, bool flag, bool secondFlag);
    virtual bool applyMaterialToSubmesh(std::shared_ptr<CMaterialInfo> material, CXPoint position,
                                        const PickedProductInfo* picked);
    // Inserts the picture file at the point of the view (model units in a 2D view, the normalised
    // view point in 3D): as a 3D image (`as3D`) or else as the view's own kind of picture, a plan
    // picture in the plan and a material on the surface under the point in 3D. One undo step
    // "Insert Image"; false when nothing was inserted. The base inserts nothing.
    virtual bool pasteImageAtPoint(bool as3D, const std::string& path, CXPoint position);
    // The drag type recorded when a drag entered the view; empty between drags.
    const std::string& getDragType() const { return m_dragType; }

    // The current tool's answer, else the override tool's.
    bool isActive() const override;
    // The override tool's, then the current tool's.
    void discardEditing() override;
    // True only when every tool committed.
    bool commitEditing() override;
    virtual bool isMaterialPickingMode() const;
    virtual void setMaterialPickingMode(bool picking);
    virtual void updateTempPan();
    bool isTempTouchZoom() const override;
    void adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    // The override tool when set, else the current tool.
    CInputHandler* getNestedInputHandler() const override;
    void resetNestedInputHandler() override;
    virtual void inputHandlerChanged();
    virtual void createContextDependedResources();
    virtual void destroyContextDependedResources();
    virtual bool willContextMenuBeShown();
    virtual bool scrollAndZoom(const CManipulationEventArgs& args);

    // An event of the host view; after it, while a tool's operation is in progress, the host routes
    // the window's input to `handleTrackedEvent`. The answer tells whether the event was handled;
    // the view handles an unhandled one itself.
    bool handleEvent(const CViewEvent& event);
    // One event given to the tools, without the tracking that follows.
    bool handleViewEvent(const CViewEvent& event);
    // An event routed while tracking; the tracking ends when the tool's operation is over or an
    // Escape key-up is not handled.
    bool handleTrackedEvent(const CViewEvent& event);
    // Ends the tracking: a tool still active is discarded, periodic events stop, and the host view
    // releases the pointer and restores its cursor. Nothing while not tracking.
    void endEventTracking();
    bool isTracking() const { return m_tracking; }

    // Discards the edits of both tools and replaces them; null leaves none. Replaced tools are
    // deleted once the event being handled has returned, since a tool may switch tools from its
    // own handler.
    void setInputHandler(CInputHandler* tool);
    // Discards and replaces the override tool; null clears it.
    void setInputHandlerOverride(CInputHandler* tool);
    CInputHandler* getInputHandler() const { return m_pCurrentTool; }
    CInputHandler* getInputHandlerOverride() const { return m_pOverrideTool; }

    void setupViewContextAndProject(CViewContext* viewContext, CProject* project);
    CViewContext* getViewContext() const;
    // The kind of the view context; 0 without one.
    IfcGeometricProjectionEnum getViewKind() const;

    void restartPeriodicTimer();
    void stopPeriodicTimer();
    // Asks the host view for the tracking the tool's options name; none for options 0.
    void reinitTrackingArea();
    void removeTrackingArea();
    // Waits for the shell's main window, which re-initialises the tracking of all its views.
    void reinitAllTrackingArea();
    // Nothing when `cursor` is already the current one unless forced; applied when the tool asks
    // for cursor updates.
    void setDefaultCursor(ECursorType cursor, bool force);
    ECursorType getCurrentCursor() const { return m_currentCursor; }

    bool isVisible() const;
    void setKeyboardFocus();
    static void setKeyboardFocus(IHostView* view);
    virtual bool hasKeyboardFocus() const;
    // Visible, and the point in the visible rectangle, edges included.
    bool hitTest(CXPoint point) const;
    bool capturePointer(const CPointerEventArgs& args);
    CXSize getNativeViewSize() const;
    // 72 points times the device pixel ratio of the view's screen, 1 without a view.
    static CXSize getLogicalDPI(const IHostView* view);
    static CXSize getLogicalVPPI(const IHostView* view);
    // The pointer's position now in the controller's space: true with it when it lies in the
    // visible rectangle, else false with the rectangle's centre.
    virtual bool getPointerPositionInsideVisibleRect(CXPoint* out) const;
    float getCurrentSpatialStructureWorldElevation() const;
    void showMaterialPickerPreview(bool show, const CXPoint& position, const std::string& material);
    void updateMaterialPickerPreviewPosition(const CXPoint& position, const std::string& material);

    IHostView* getHostView() const { return m_pHostView; }
    CManipulationRecognizer& getRecognizer() { return m_recognizer; }

protected:
    std::string m_dragType;

private:
    // Counts the events being handled, so that replaced tools die only after the outermost one.
    class EventScope;

    bool handlePointer(const CViewEvent& event);
    CPointerEventArgs recordOf(const CViewEvent& event) const;
    void retireTool(CInputHandler* tool);
    void deleteRetiredTools();

    IHostView* m_pHostView;
    CObjPointer<CViewContext> m_viewContext;
    // Not owned: the project outlives the views that show it.
    CProject* m_pProject = nullptr;
    CInputHandler* m_pCurrentTool = nullptr;
    CInputHandler* m_pOverrideTool = nullptr;
    ECursorType m_currentCursor = ECT_Arrow;
    bool m_tracking = false;
    CManipulationRecognizer m_recognizer;
    // The tracking options asked of the host view; 0 when there is no tracking.
    uint32_t m_trackingArea = 0;
    int m_eventDepth = 0;
    std::vector<std::unique_ptr<CInputHandler>> m_retiredTools;
};

} // namespace zelkcore
