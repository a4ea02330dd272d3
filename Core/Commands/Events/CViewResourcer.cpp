/*
 * Feeds a host view's events to the installed tool and manages how long tools live. handleEvent
 * and handleTrackedEvent both go through handleViewEvent, which numbers and transforms the pointer
 * records. Mouse and plain pen releases become taps here, while other pointers also feed the
 * recogniser, which has this object as its handler. Two slots hold the tools, an override in front
 * of the current one, and replaced tools wait in a retired list until the outermost event scope
 * closes. After an event, the tool's activity decides whether event tracking begins or ends.
 */
#include "Core/Commands/Events/CViewResourcer.h"

#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/CViewEvent.h"
#include "Core/Commands/Events/IHostView.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSpatialStructure.h"

namespace zelkcore {

namespace {

// Every pointer record gets the next number, wrapping at 16 bits, so that the recogniser can tell
// a new frame from a repeated one.
uint16_t s_nextFrame = 0;

// Odd kinds from 1 to 9 are presses and even kinds from 2 to 10 releases, which covers five
// buttons. Kind 0 is neither, so handlePointer treats it as a move.
bool isPress(uint32_t updateKind) { return updateKind >= 1 && updateKind <= 9 && updateKind % 2 == 1; }
bool isRelease(uint32_t updateKind) { return updateKind >= 2 && updateKind <= 10 && updateKind % 2 == 0; }
// A press and its release share one bit: kinds 3 and 4 both give 1 << 1, the right button. The
// kind must not be 0, because the subtraction would wrap and the shift would be out of range; the
// caller tests isPress first.
uint32_t buttonBitOf(uint32_t updateKind) { return 1u << ((updateKind - 1) / 2); }

// Mouse clicks and pens that are no gesture source become taps from the click count; the other
// pointers go to the recogniser.
bool tapsFromClickCount(const CPointerEventArgs& record) {
    return record.device == EPD_Mouse || (record.device == EPD_Pen && !record.gestureSource);
}

bool inRect(const CXRect& rect, const CXPoint& point) {
    // All four edges count as inside, so a point exactly on the right or bottom edge still hits.
    return point.x >= rect.origin.x && point.y >= rect.origin.y && point.x <= rect.getMaxX() &&
           point.y <= rect.getMaxY();
}

} // namespace

// Keeps a replaced tool alive while one of its own methods may still be on the stack. Scopes nest,
// and only the one that brings the depth back to zero deletes the retired tools.
class CViewResourcer::EventScope {
public:
    explicit EventScope(CViewResourcer& owner) : m_owner(owner) { ++m_owner.m_eventDepth; }
    ~EventScope() {
        if (--m_owner.m_eventDepth == 0)
            m_owner.deleteRetiredTools();
    }
    // A copy would lower the depth without having raised it, and tools would be deleted too early.
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    CViewResourcer& m_owner;
};

// The host may be null; getLogicalDPI then takes a ratio of 1 and the recogniser gets a size of 72
// by 72.
CViewResourcer::CViewResourcer(IHostView* host) : m_pHostView(host), m_recognizer(this, getLogicalDPI(host)) {}

CViewResourcer::~CViewResourcer() {
    stopPeriodicTimer();
    // The host is told directly instead of through endEventTracking, which would also discard the
    // tools' edits and set up tracking again.
    if (m_tracking && m_pHostView)
        m_pHostView->endEventTracking();
    m_tracking = false;
    // One tool may sit in both slots; it is then deleted once, as the current tool.
    if (m_pOverrideTool != m_pCurrentTool)
        delete m_pOverrideTool;
    m_pOverrideTool = nullptr;
    delete m_pCurrentTool;
    m_pCurrentTool = nullptr;
    // Tools go before the view context and the project are cleared, so their destructors run while
    // both are still set.
    m_retiredTools.clear();
    m_viewContext.reset();
    m_pProject = nullptr;
    removeTrackingArea();
}

void* CViewResourcer::getDialogHost() const { return m_pHostView ? m_pHostView->getWindow() : nullptr; }

CSelection* CViewResourcer::selection() const { return m_pProject ? m_pProject->getSelection() : nullptr; }

// The document's controller carries the interactive operation of all its views.
COperationData* CViewResourcer::operationData() const {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    return controller ? controller->getOperationData() : nullptr;
}

CProject* CViewResourcer::getProject() const { return m_pProject; }
void CViewResourcer::setSnapSens(float) {}
float CViewResourcer::getSnapSens() const { return 0.0f; }
Ogre::Vector3 CViewResourcer::getViewPlaneNormalForCurrentSpatialStructure() const { return Ogre::Vector3::UNIT_Z; }

void CViewResourcer::onVisibilityChanged(bool visible) {
    resetNestedInputHandler();
    if (visible)
        setKeyboardFocus();
}

void CViewResourcer::onTouchModeChanged() {}

CXRect CViewResourcer::getVisibleRect() const {
    return m_pHostView ? CXRect(CXPoint(0.0f, 0.0f), m_pHostView->getSize()) : CXRect();
}

// Event positions in recordOf and the polled position in getPointerPositionInsideVisibleRect both
// pass through this transform, which keeps them in the same coordinates.
CXAffineTransformStruct CViewResourcer::getInputTransform() const { return CXAffineTransformStruct::IDENTITY; }
void CViewResourcer::invalidateView() {}
bool CViewResourcer::canExecute(const std::string&) { return false; }
bool CViewResourcer::execute(const std::string&) { return false; }
bool CViewResourcer::onDragEnter(const CXClipboard&, CXPoint) { return false; }
bool CViewResourcer::onDragOver(const CXClipboard&, CXPoint) { return false; }
bool CViewResourcer::onDragLeave(const CXClipboard&) { return false; }
void CViewResourcer::onDrop(const CXClipboard&, CXPoint) {}
ECursorType CViewResourcer::getCursorForDragging(const CXClipboard&, CXPoint) { return ECT_Arrow; }
bool CViewResourcer::pasteImageAtPoint(bool, const std::string&, CXPoint) { return false; }
void CViewResourcer::paste(const CXClipboard&, CXPoint) {}
bool CViewResourcer::pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>&, std::shared_ptr<CXData>, CXPoint,
                                          bool) {
    return false;
}
bool CViewResourcer::pasteObjects(const std::vector<std::shared_ptr<CXData>>&, std::shared_ptr<CXData>, CXPoint, bool,
                                  bool) {
    return false;
}
bool CViewResourcer::applyMaterialToSubmesh(std::shared_ptr<CMaterialInfo>, CXPoint, const PickedProductInfo*) {
    return false;
}

// The current tool decides alone when there is one, even behind an override; the override is asked
// only when the current slot is empty. Event tracking starts and ends by this answer.
bool CViewResourcer::isActive() const {
    if (m_pCurrentTool)
        return m_pCurrentTool->isActive();
    return m_pOverrideTool && m_pOverrideTool->isActive();
}

void CViewResourcer::discardEditing() {
    if (m_pOverrideTool)
        m_pOverrideTool->discardEditing();
    if (m_pCurrentTool)
        m_pCurrentTool->discardEditing();
}

bool CViewResourcer::commitEditing() {
    bool committed = true;
    // The call stands to the left of &&, so the second tool is still asked to commit after the
    // first has failed. With no tool at all the result is true.
    if (m_pOverrideTool)
        committed = m_pOverrideTool->commitEditing() && committed;
    if (m_pCurrentTool)
        committed = m_pCurrentTool->commitEditing() && committed;
    return committed;
}

bool CViewResourcer::isMaterialPickingMode() const { return false; }
void CViewResourcer::setMaterialPickingMode(bool) {}
void CViewResourcer::updateTempPan() {}

bool CViewResourcer::isTempTouchZoom() const {
    if (m_pCurrentTool)
        return m_pCurrentTool->isTempTouchZoom();
    return m_pOverrideTool && m_pOverrideTool->isTempTouchZoom();
}

void CViewResourcer::adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) {
    if (CInputHandler* nested = getNestedInputHandler())
        nested->adjustSelectionForContextMenu(position, device);
}

// A primary press takes the keyboard focus before the tool sees it, so keys that follow reach this
// view.
bool CViewResourcer::pointerPressed(const CPointerEventArgs& args) {
    if (args.primary)
        setKeyboardFocus();
    return CInputHandlerProxy::pointerPressed(args);
}

// Both tools are told, not just the one in front, since either may hold state for the lost
// pointer. The scope keeps a tool that is replaced during its callback alive until this method
// ends.
void CViewResourcer::pointerCaptureLost(const CPointerEventArgs& args) {
    EventScope scope(*this);
    if (m_pOverrideTool) {
        m_pOverrideTool->pointerCaptureLost(args);
        // The slot is read again because the callback may have emptied it.
        if (m_pOverrideTool && m_pOverrideTool->isDone())
            setInputHandlerOverride(nullptr);
    }
    if (m_pCurrentTool) {
        m_pCurrentTool->pointerCaptureLost(args);
        if (m_pCurrentTool && m_pCurrentTool->isDone())
            resetNestedInputHandler();
    }
}

// Follows the same steps as pointerCaptureLost: tell each tool, then drop the override or reset
// the current tool if it is done.
void CViewResourcer::pointerCanceled(const CPointerEventArgs& args) {
    EventScope scope(*this);
    if (m_pOverrideTool) {
        m_pOverrideTool->pointerCanceled(args);
        if (m_pOverrideTool && m_pOverrideTool->isDone())
            setInputHandlerOverride(nullptr);
    }
    if (m_pCurrentTool) {
        m_pCurrentTool->pointerCanceled(args);
        if (m_pCurrentTool && m_pCurrentTool->isDone())
            resetNestedInputHandler();
    }
}

// The override hides the current tool without removing it; clearing the override brings the
// current tool back.
CInputHandler* CViewResourcer::getNestedInputHandler() const {
    return m_pOverrideTool ? m_pOverrideTool : m_pCurrentTool;
}

void CViewResourcer::resetNestedInputHandler() {}

void CViewResourcer::inputHandlerChanged() {
    reinitTrackingArea();
    const ECursorType cursor = getCursor(nullptr);
    if (cursor != m_currentCursor) {
        // The cursor is recorded even when cursor updates are not tracked and the host is not
        // told.
        m_currentCursor = cursor;
        if ((getTrackingOptions() & TO_CursorUpdate) && m_pHostView)
            m_pHostView->setCursor(cursor);
    }
    if (getNestedInputHandler())
        setKeyboardFocus();
    notifyHelpContextChanged();
}

void CViewResourcer::createContextDependedResources() { resetNestedInputHandler(); }
// Installing no tool discards running edits and retires the tools of both slots.
void CViewResourcer::destroyContextDependedResources() { setInputHandler(nullptr); }
bool CViewResourcer::willContextMenuBeShown() { return true; }
bool CViewResourcer::scrollAndZoom(const CManipulationEventArgs&) { return true; }

CPointerEventArgs CViewResourcer::recordOf(const CViewEvent& event) const {
    CPointerEventArgs record = event.pointer;
    // The counter is shared by all views, so the numbers within one view may skip. After 65535
    // comes 0.
    record.frame = s_nextFrame++;
    // Only the view position is transformed; the window position stays as the platform gave it.
    record.position = getInputTransform().transformPoint(record.position);
    return record;
}

// Sorts a record into press, release or move. The tool gets the raw record first, and the
// recogniser gets it afterwards if the taps do not come from the click count.
bool CViewResourcer::handlePointer(const CViewEvent& event) {
    const CPointerEventArgs record = recordOf(event);
    const uint32_t update = record.updateKind;
    const bool taps = tapsFromClickCount(record);
    // Only the first button to go down counts as a press. If right is pressed while left is held,
    // buttons is 3 and the right bit 2; 3 & ~2 leaves 1, so the record is passed on as a move.
    if (isPress(update) && (record.buttons & ~buttonBitOf(update)) == 0) {
        const bool handled = pointerPressed(record);
        if (!taps)
            m_recognizer.pointerPressed(record);
        return handled;
    }
    // Likewise only the release of the last held button counts; earlier ones fall through to the
    // move below.
    if (isRelease(update) && record.buttons == 0) {
        const uint32_t clicks = event.clickCount;
        const bool right = update == CPointerEventArgs::UK_RightReleased;
        const CTappingEventArgs tap{record.device, record.position, CTappingEventArgs::TK_Tapped,
                                    record.gestureSource};
        // Even click counts give a double tap, sent before the release, and odd ones a single tap,
        // sent after it. Clicks 1, 2, 3, 4 thus give tap, double tap, tap, double tap. A count of
        // 0 gives no tap.
        if (taps && !right && clicks >= 2 && clicks % 2 == 0) {
            CTappingEventArgs doubleTap = tap;
            doubleTap.tapKind = CTappingEventArgs::TK_DoubleTapped;
            doubleTapped(doubleTap);
        }
        const bool handled = pointerReleased(record);
        if (taps) {
            if (!right && clicks % 2 == 1) {
                tapped(tap);
            } else if (right && clicks != 0) {
                CTappingEventArgs rightTap = tap;
                rightTap.tapKind = CTappingEventArgs::TK_RightTapped;
                rightTapped(rightTap);
            }
        } else {
            m_recognizer.pointerReleased(record);
        }
        // Activity is read after the taps, so a tool that a tap has just made active also makes
        // the release count as handled.
        return handled || isActive();
    }
    // Plain moves and drags arrive here together with presses and releases made while another
    // button is held.
    const bool handled = pointerMoved(record);
    if (!taps)
        m_recognizer.pointerMoved(record);
    return handled;
}

bool CViewResourcer::handleViewEvent(const CViewEvent& event) {
    EventScope scope(*this);
    // A view that shows no project, or has no tool, has nothing to do with its events.
    if (!m_pProject || !getNestedInputHandler())
        return false;
    switch (event.type) {
    case CViewEvent::VE_Pointer:
        return handlePointer(event);
    case CViewEvent::VE_PointerEntered:
    case CViewEvent::VE_PointerExited: {
        // Only a view that tracks entering and leaving for its tool reports them.
        if (!(m_trackingArea & TO_EnteredAndExited))
            return false;
        // The record is made only after the tracking test, so an ignored enter or exit uses up no
        // frame number.
        const CPointerEventArgs record = recordOf(event);
        return event.type == CViewEvent::VE_PointerEntered ? pointerEntered(record) : pointerExited(record);
    }
    case CViewEvent::VE_Key:
        return keyEvent(event.key);
    case CViewEvent::VE_Periodic:
        return periodic();
    case CViewEvent::VE_Wheel:
        return pointerWheel(recordOf(event));
    case CViewEvent::VE_Other:
        break;
    }
    return false;
}

// Entry for events that reach the view in the normal way. The outer scope spans the tracking
// decision too, so a tool retired by the event is not deleted until that is settled.
bool CViewResourcer::handleEvent(const CViewEvent& event) {
    EventScope scope(*this);
    const bool handled = handleViewEvent(event);
    if (m_tracking) {
        // An event that reached the view directly may have ended the operation too.
        if (!isActive())
            endEventTracking();
    } else if (isActive() && m_pHostView) {
        // Set before the host is called, so that a call back into this object from there would
        // already find tracking on.
        m_tracking = true;
        m_pHostView->beginEventTracking();
    }
    return handled;
}

// Entry for events that arrive while tracking runs. Releasing Escape ends the operation if the
// tool did not handle the key; if it did, tracking goes on for as long as the tool stays active.
bool CViewResourcer::handleTrackedEvent(const CViewEvent& event) {
    EventScope scope(*this);
    const bool handled = handleViewEvent(event);
    const bool escapeUp = event.type == CViewEvent::VE_Key && event.key.keyCode == EVK_Escape &&
                          event.key.kind == CKeyEventArgs::K_Up;
    if ((!handled && escapeUp) || !isActive())
        endEventTracking();
    return handled;
}

// Does nothing unless tracking is on, so repeated calls are harmless. An operation that is still
// active is discarded, not committed.
void CViewResourcer::endEventTracking() {
    if (!m_tracking)
        return;
    EventScope scope(*this);
    // Cleared first: discarding may itself lead here again.
    m_tracking = false;
    if (isActive())
        discardEditing();
    stopPeriodicTimer();
    if (m_pHostView)
        m_pHostView->endEventTracking();
    reinitAllTrackingArea();
}

// Takes ownership of the tool; null is ignored. Outside of event handling it is deleted at once,
// otherwise when the outermost scope ends.
void CViewResourcer::retireTool(CInputHandler* tool) {
    if (!tool)
        return;
    m_retiredTools.emplace_back(tool);
    if (m_eventDepth == 0)
        deleteRetiredTools();
}

void CViewResourcer::deleteRetiredTools() {
    // A dying tool may retire others from its destructor: take the list first.
    while (!m_retiredTools.empty()) {
        // This list dies at the end of each pass and deletes its tools. Whatever they retire
        // meanwhile lands in the emptied member list, and the loop runs until that stays empty.
        std::vector<std::unique_ptr<CInputHandler>> dying;
        dying.swap(m_retiredTools);
    }
}

// Takes ownership of the tool and empties the override slot as well. Passing the current tool
// again keeps it alive and only discards its edits; null leaves the view without a tool.
void CViewResourcer::setInputHandler(CInputHandler* tool) {
    // Done while the old tools are still installed, before the slots change.
    discardEditing();
    CInputHandler* oldOverride = std::exchange(m_pOverrideTool, nullptr);
    CInputHandler* oldCurrent = std::exchange(m_pCurrentTool, tool);
    // One tool installed in both places dies once.
    if (oldOverride != tool && oldOverride != oldCurrent)
        retireTool(oldOverride);
    // A tool that was the override and now becomes the current one passes neither test, so it
    // moves between the slots without being retired.
    if (oldCurrent != tool)
        retireTool(oldCurrent);
    inputHandlerChanged();
    // The operation being tracked went with the old tool.
    if (m_tracking && !isActive())
        endEventTracking();
}

// Replaces only the tool in front; the current tool and its edits are left alone. Null removes the
// override.
void CViewResourcer::setInputHandlerOverride(CInputHandler* tool) {
    CInputHandler* old = std::exchange(m_pOverrideTool, tool);
    // An override that is also the current tool is still owned by that slot, so it must be neither
    // discarded nor retired here.
    if (old && old != tool && old != m_pCurrentTool) {
        old->discardEditing();
        retireTool(old);
    }
    inputHandlerChanged();
    if (m_tracking && !isActive())
        endEventTracking();
}

// The old tools are discarded while the old context and project are still set. Passing null for
// either leaves the view without new resources.
void CViewResourcer::setupViewContextAndProject(CViewContext* viewContext, CProject* project) {
    destroyContextDependedResources();
    m_viewContext = viewContext;
    m_pProject = project;
    if (viewContext && project)
        createContextDependedResources();
}

CViewContext* CViewResourcer::getViewContext() const { return m_viewContext.get(); }

IfcGeometricProjectionEnum CViewResourcer::getViewKind() const {
    return m_viewContext ? m_viewContext->getViewKind() : IFC_NO_VIEW;
}

// Stopping first lets a changed interval replace the old one; an interval of zero or less leaves
// the timer off.
void CViewResourcer::restartPeriodicTimer() {
    stopPeriodicTimer();
    const float interval = getPeriodicInterval();
    if (interval > 0.0f && m_pHostView)
        m_pHostView->startPeriodicEvents(interval, interval);
}

void CViewResourcer::stopPeriodicTimer() {
    if (m_pHostView)
        m_pHostView->stopPeriodicEvents();
}

void CViewResourcer::reinitTrackingArea() {
    removeTrackingArea();
    // Options other than these three are masked out. The stored value also decides in
    // handleViewEvent whether entering and leaving are reported.
    const uint32_t options = getTrackingOptions() & (TO_EnteredAndExited | TO_MouseMoved | TO_CursorUpdate);
    if (options == 0 || !m_pHostView)
        return;
    m_trackingArea = options;
    m_pHostView->setTrackingOptions(options);
}

// The host is told only if tracking was set, so calling this twice is harmless.
void CViewResourcer::removeTrackingArea() {
    if (m_trackingArea == 0)
        return;
    m_trackingArea = 0;
    if (m_pHostView)
        m_pHostView->setTrackingOptions(TO_None);
}

void CViewResourcer::reinitAllTrackingArea() {
    // Re-initialising every view of the window waits for the shell's main window; the host view
    // restores its own tracking when the tracking ends.
}

// With force, a cursor already recorded is sent to the host again; without it, an unchanged cursor
// costs nothing.
void CViewResourcer::setDefaultCursor(ECursorType cursor, bool force) {
    if (cursor == m_currentCursor && !force)
        return;
    m_currentCursor = cursor;
    if ((getTrackingOptions() & TO_CursorUpdate) && m_pHostView)
        m_pHostView->setCursor(cursor);
}

// True only with a host, so callers that test this first may use m_pHostView without a null check.
bool CViewResourcer::isVisible() const { return m_pHostView && m_pHostView->isShownInWindow(); }

void CViewResourcer::setKeyboardFocus() {
    if (isVisible())
        m_pHostView->setKeyboardFocus();
}

// Unlike the overload without arguments, this one does not ask whether the view is shown.
void CViewResourcer::setKeyboardFocus(IHostView* view) {
    if (view)
        view->setKeyboardFocus();
}

bool CViewResourcer::hasKeyboardFocus() const { return isVisible() && m_pHostView->hasKeyboardFocus(); }

bool CViewResourcer::hitTest(CXPoint point) const { return isVisible() && inRect(getVisibleRect(), point); }

bool CViewResourcer::capturePointer(const CPointerEventArgs&) { return true; }

CXSize CViewResourcer::getNativeViewSize() const { return m_pHostView ? m_pHostView->getSize() : CXSize(); }

CXSize CViewResourcer::getLogicalDPI(const IHostView* view) {
    const float ratio = view ? view->getDevicePixelRatio() : 1.0f;
    // A ratio of 2 gives 144 on both axes; a missing view or a ratio that is not positive counts
    // as 1.
    const float dpi = 72.0f * (ratio > 0.0f ? ratio : 1.0f);
    return CXSize(dpi, dpi);
}

CXSize CViewResourcer::getLogicalVPPI(const IHostView*) { return CXSize(72.0f, 72.0f); }

// Returns true with the pointer's position if it lies inside the view. Otherwise it returns false
// but still writes a usable point, the centre: (100, 50) for a view of 200 by 100. The output may
// be null.
bool CViewResourcer::getPointerPositionInsideVisibleRect(CXPoint* out) const {
    const CXRect visible = getVisibleRect();
    CXPoint position;
    if (m_pHostView && m_pHostView->getPointerPosition(position)) {
        position = getInputTransform().transformPoint(position);
        if (inRect(visible, position)) {
            if (out)
                *out = position;
            return true;
        }
    }
    if (out)
        *out = CXPoint(visible.origin.x + visible.size.width * 0.5f, visible.origin.y + visible.size.height * 0.5f);
    return false;
}

// The project picks the structure by this view's kind; without a project the result is null, which
// the elevation below turns into 0.
CObjPointer<CSpatialStructure> CViewResourcer::getCurrentSpatialStructure() const {
    CProject* project = getProject();
    return CObjPointer<CSpatialStructure>(project ? project->getCurrentSpatialStructurePtr(getViewKind()) : nullptr);
}

float CViewResourcer::getCurrentSpatialStructureWorldElevation() const {
    const CObjPointer<CSpatialStructure> structure = getCurrentSpatialStructure();
    return structure ? structure->getWorldElevation() : 0.0f;
}

void CViewResourcer::showMaterialPickerPreview(bool, const CXPoint&, const std::string&) {}
void CViewResourcer::updateMaterialPickerPreviewPosition(const CXPoint&, const std::string&) {}

} // namespace zelkcore
