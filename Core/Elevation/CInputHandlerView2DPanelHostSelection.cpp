/*
 * Turns presses, taps and double taps in the elevation view into selection changes, a switch of
 * the shown host, or a sub-handler that carries out a drag. beginPick records the picked product,
 * handle and press point; setInternalHandlerIfNeeded builds the sub-handler from that record and
 * m_pickState, and endPick or resetInternalHandlerIfNeeded clears the record. m_wasSelected links
 * press and release: updateSelection takes it before it changes the selection, and the walk down
 * to a lower product needs it to be true. The static methods keep no state and work on the view
 * they are given.
 */
#include "Core/Elevation/CInputHandlerView2DPanelHostSelection.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelection.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingSelectionDot.h"
#include "Core/Elevation/CInputHandlerPanelHostMovingVirtualDot.h"
#include "Core/Elevation/CInputHandlerPanelHostRotatingSelectionDot.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/View2D/Cursors.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/CTappingEventArgs.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Tools2D/CInputHandlerRubberBandSelection.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"

#include <cmath>

namespace zelkcore {

namespace {

// Bit 15 of the options keeps a product's outline as it is.
constexpr uint64_t kGeometryLocked = 0x8000;
// Index of the rotate dot, one past the rectangle handles 0 to 7. It stands for rotation only on a
// product whose canRotateInEV() holds; subHandlerStateForHandle makes that test.
constexpr int kRotateHandle = 8;
constexpr float kPi = 3.14159265358979f;
// Where the rectangle handles 0 to 7 point.
constexpr float kHandleAngles[8] = {0.75f * kPi, 0.25f * kPi, 1.75f * kPi, 1.25f * kPi,
                                    0.5f * kPi,  0.0f,        1.5f * kPi,  kPi};
// Seen from side 0 an opening's handles swap sides.
constexpr int kMirroredHandles[8] = {1, 0, 3, 2, 4, 7, 6, 5};

} // namespace

// The same view goes to the base class and into m_panelHostView, which keeps the elevation type so
// that its picks need no cast. The pointer is not owned: the destructor leaves the view alone.
CInputHandlerView2DPanelHostSelection::CInputHandlerView2DPanelHostSelection(CView2DPanelHostResourcer* view)
    : CInputHandlerView2DSelectionBase(view), m_panelHostView(view) {}

CInputHandlerView2DPanelHostSelection::~CInputHandlerView2DPanelHostSelection() = default;

const std::string& CInputHandlerView2DPanelHostSelection::getHelpInstructorStringID() const {
    static const std::string id = "tool_elevation_select";
    return id;
}

// Goes from the special case to the general one: contour editing, then a single selected product,
// then the host. The texts are looked up on the first call and kept in function statics, so the
// returned reference stays valid after the call.
const std::string& CInputHandlerView2DPanelHostSelection::getHelpString() const {
    static const std::string contour =
        CXLocalizedString("tool_select_contour_product_helpstr", "tool_select_contour_product_helpstr");
    static const std::string select = CXLocalizedString("tool_select_helpstr", "tool_select_helpstr");
    static const std::string opening =
        CXLocalizedString("tool_EV_select_opening_helpstr", "tool_EV_select_opening_helpstr");
    static const std::string niche = CXLocalizedString("tool_EV_select_niche_helpstr", "tool_EV_select_niche_helpstr");
    static const std::string panel = CXLocalizedString("tool_EV_select_panel_helpstr", "tool_EV_select_panel_helpstr");
    static const std::string leave =
        CXLocalizedString("tool_EV_select_double_tapped_helpstr", "tool_EV_select_double_tapped_helpstr");
    const CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (selection && !selection->isSelectionEmpty()) {
        if (selection->getSelectionKind() == CSelection::ESK_ContourProduct)
            return contour;
        const CProduct* product = selection->getMainProduct();
        if (selection->selectionCount() == 1 && product) {
            // Tested before the class, so that a locked or hidden opening gets the general text
            // and not the one for openings.
            if (product->isLocked() || !product->isVisible() || (product->getOptionFlags() & kGeometryLocked))
                return select;
            if (product->getClassId() == ECI_Opening)
                return opening;
            // Any thickness other than exactly 0 counts as a niche; only 0 gives the panel text.
            if (product->getClassId() == ECI_WallPanel)
                return static_cast<const CPanel*>(product)->getThickness() != 0.0f ? niche : panel;
        }
    }
    // Reached with an empty selection, with several products, or with one product that has no text
    // of its own. Without a shown host the text about double tapping is used.
    const CProduct* host = m_panelHostView ? m_panelHostView->getCurrentPanelHost() : nullptr;
    if (!host || !host->asPanelHost())
        return leave;
    return select;
}

// A running sub-handler decides alone, even for a null position. Otherwise null gives the arrow,
// which endPick and resetInternalHandlerIfNeeded use to put the default cursor back.
ECursorType CInputHandlerView2DPanelHostSelection::getCursor(const CXPoint* position) const {
    if (m_internalHandler)
        return m_internalHandler->getCursor(position);
    if (!position || !m_panelHostView)
        return ECT_Arrow;
    CObjPointer<CProduct> product;
    const int handle = m_panelHostView->pickXYSelectedProductHandleInElevationView(*position, m_pickPrecision, product,
                                                                                   false);
    // Handles are asked before layout guides, so a handle lying on a guide shows the handle's
    // cursor.
    if (handle >= 0 && product)
        return subHandlerStateForHandle(product.get(), handle) == EPS_Rotate
                   ? ECT_Rotate2D
                   : getCursorForPickedHandle(m_panelHostView, product.get(), handle);
    // A layout guide of the elevation under the point shows that it moves across.
    CObjPointer<CProduct> hit;
    if (m_panelHostView->pickXYProductInElevationView(*position, m_pickPrecision, hit, nullptr, false) && hit &&
        hit->getClassId() == ECI_LayoutGuide) {
        return static_cast<const CLayoutGuide*>(hit.get())->getType() == ELGT_Horizontal ? ECT_ResizeVertical
                                                                                          : ECT_ResizeHorizontal;
    }
    return ECT_Arrow;
}

// Rotation is tested first. Handle 8 of a product that can't rotate in the elevation is not lost:
// it goes on to the virtual dot test and otherwise counts as an ordinary handle.
int CInputHandlerView2DPanelHostSelection::subHandlerStateForHandle(const CProduct* product, int handle) {
    if (product && handle == kRotateHandle && product->canRotateInEV())
        return EPS_Rotate;
    if (CInputHandlerPanelHostMovingVirtualDot::isVirtualDot(product, handle))
        return EPS_VirtualDot;
    return EPS_Handle;
}

ECursorType CInputHandlerView2DPanelHostSelection::getCursorForPickedHandle(const CView2DPanelHostResourcer* view,
                                                                            const CProduct* product, int handle) {
    if (!view || !product || handle < 0)
        return ECT_Arrow;
    // The handle location call is given a non-const view, while this method receives a const one,
    // hence the cast.
    auto* elevation = const_cast<CView2DPanelHostResourcer*>(view);
    if (const auto* measurement = dynamic_cast<const CMeasurement*>(product);
        measurement && measurement->getViewBinding().m_viewType == ELEVATION_VIEW) {
        // Handles 0 and 1 are the ends of the dimension line and give its angle on the view: from
        // (0, 0) to (2, 2) atan2 returns about 0.785, or 45 degrees. Handle 2 then gets the cursor
        // across that line, 3 and 4 the one along it, and the ends themselves fall through to the
        // all-ways cursor.
        const CXPoint a = product->getXYHandleLocationInElevationView(0, elevation);
        const CXPoint b = product->getXYHandleLocationInElevationView(1, elevation);
        const float angle = std::atan2(b.y - a.y, b.x - a.x);
        if (handle == 2)
            return Cursors::getPerpendicularResizeCursorType(angle);
        if (handle == 3 || handle == 4)
            return Cursors::getResizeCursorType(angle);
    } else if (product->doesProductHaveRectDots(ELEVATION_VIEW) && handle <= 7) {
        // The tests above leave only 0 to 7, which keeps both table lookups in range. For an
        // opening seen from side 0, handle 0 becomes index 1, so its angle changes from 0.75 pi to
        // 0.25 pi; handles 4 and 6 map to themselves.
        int index = handle;
        if (product->getClassId() == ECI_Opening && view->getCurrentSide() == 0)
            index = kMirroredHandles[index];
        float angle = kHandleAngles[index];
        // A text can be turned, so its handles turn with its roll.
        if (product->isKindOf(ECI_Text))
            angle += product->getRoll();
        return Cursors::getResizeCursorType(angle);
    }
    return ECT_ResizeAny;
}

// Tries the handles of selected products, then the bodies of selected products, then whatever is
// drawn there. A selected product therefore wins over an unselected one at the same point. A hit
// on a body returns true with handle -1, so callers must test the handle separately. The reach is
// m_pickPrecision, which has to be set for the pointer device beforehand.
bool CInputHandlerView2DPanelHostSelection::pickInProduct(const CXPoint& point, CObjPointer<CProduct>& product,
                                                          int& handle) {
    product.reset();
    handle = -1;
    if (!m_panelHostView)
        return false;
    handle = m_panelHostView->pickXYSelectedProductHandleInElevationView(point, m_pickPrecision, product, false);
    if (handle >= 0 && product)
        return true;
    // The handle pick may have failed on the product alone, so the index is cleared before the
    // body picks.
    handle = -1;
    if (m_panelHostView->pickSelectedProductInElevationView(point, m_pickPrecision, product))
        return true;
    return m_panelHostView->pickXYProductInElevationView(point, m_pickPrecision, product, nullptr, false);
}

// The result tells whether the picked product is selected, not whether something was hit: product
// and handle can be filled in although false is returned.
bool CInputHandlerView2DPanelHostSelection::pickInSelectedProduct(const CXPoint& point, bool preferHandles,
                                                                  CObjPointer<CProduct>& product, int& handle) {
    product.reset();
    handle = -1;
    if (!m_panelHostView)
        return false;
    bool found = false;
    if (preferHandles) {
        handle = m_panelHostView->pickXYSelectedProductHandleInElevationView(point, m_pickPrecision, product, true);
        found = handle >= 0 && product;
        if (!found) {
            handle = -1;
            found = m_panelHostView->pickSelectedProductInElevationView(point, m_pickPrecision, product);
        }
    }
    // Also the fallback when handles were preferred but neither a handle nor a selected body was
    // hit. pickInProduct clears product and handle before it picks.
    if (!found)
        pickInProduct(point, product, handle);
    const CSelection* selection = m_view->selection();
    return product && selection && selection->isSelectedProduct(product.get());
}

// Applies m_pickedProduct to the selection by the rule in m_toggle. m_wasSelected must be read
// before any change, because the release uses it to tell a first click from a further one.
void CInputHandlerView2DPanelHostSelection::updateSelection() {
    CSelection* selection = m_view->selection();
    if (!selection)
        return;
    // Nothing was picked: a plain click clears the selection, a Shift click leaves it as it is.
    if (!m_pickedProduct) {
        m_wasSelected = false;
        if (!m_toggle)
            selection->deselectAll();
        return;
    }
    m_wasSelected = selection->isSelectedProduct(m_pickedProduct.get());
    if (m_toggle) {
        if (m_wasSelected) {
            // After a Shift click has removed the product it no longer counts as selected, so the
            // flag is cleared as well.
            selection->deselectProduct(m_pickedProduct);
            m_wasSelected = false;
        } else {
            selection->selectProduct(m_pickedProduct);
        }
    } else if (!m_wasSelected) {
        // This runs only for a product that was not yet selected. Pressing one of several selected
        // products leaves the whole selection in place, so that a drag can move all of it.
        selection->deselectAll();
        selection->selectProduct(m_pickedProduct);
    }
}

// Starts a click or drag: resets the record of the last pick, picks, adjusts the picked product
// and then updates the selection. Shift is read here once and stays in m_toggle until endPick.
void CInputHandlerView2DPanelHostSelection::beginPick(const CPointerEventArgs& args) {
    if (!m_project || !m_view->selection())
        return;
    m_pickState = EPS_TouchHandleOfSeveral;
    m_toggle = (args.modifiers & EKM_Shift) != 0;
    m_pickedProduct.reset();
    m_wasSelected = false;
    m_pickedHandle = -1;
    m_pressPoint = args.position;
    pickInProduct(m_pressPoint, m_pickedProduct, m_pickedHandle);
    if (!m_pickedProduct) {
        // Returns before updateSelection, so a press on nothing does not clear the selection by
        // itself. m_pressPoint later becomes the start of the rubber band.
        m_pickState = EPS_RubberBand;
        return;
    }
    CXPoint point = m_pressPoint;
    updateSelectedProductForNestedGroup(point);
    updateSelectedProductIfItIsNotOperable();
    // A rotate dot or a mid-side dot works on the product as it is: Shift toggles nothing there.
    if (m_pickedHandle >= 0 && subHandlerStateForHandle(m_pickedProduct.get(), m_pickedHandle) != EPS_Handle)
        m_toggle = false;
    // Must follow the steps above: it reads both the product they may have replaced and the
    // m_toggle they may have cleared.
    updateSelection();
    if (m_wasSelected)
        m_view->setDefaultCursor(getCursor(&m_pressPoint), false);
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
}

// With A above B above C at one point, clicks on selected A go to B, then to C, then back to A. It
// needs a nonempty ordinary selection and a product that was selected before the click; otherwise
// it returns false and changes nothing. On success `product` is replaced by the product found.
bool CInputHandlerView2DPanelHostSelection::doCyclicPickInCommonGroupImpl(CView2DPanelHostResourcer* view,
                                                                          const CXPoint& point, float precision,
                                                                          CObjPointer<CProduct>& product,
                                                                          bool wasSelected, bool select) {
    CSelection* selection = view ? view->selection() : nullptr;
    if (!selection || !product || !wasSelected || selection->getSelectionKind() != CSelection::ESK_Ordinary ||
        selection->isSelectionEmpty())
        return false;
    CObjPointer<CProduct> next;
    view->pickXYProductInElevationView(point, precision, next, product.get(), false);
    if (next && next.get() != product.get()) {
        if (select) {
            selection->deselectAll();
            selection->selectProduct(next);
        }
        product = next;
        return true;
    }
    // With `select` off the bottom of the stack is a plain false and the selection stays
    // untouched. The context menu query relies on this.
    if (!select)
        return false;
    // Past the bottom of the stack: the next click starts again from the top.
    if (selection->isSelectedProduct(product.get()))
        selection->deselectProduct(product);
    // Picks without a product to start below, which gives the topmost one. If that is a different
    // product, the walk has wrapped round and counts as a success.
    CObjPointer<CProduct> top;
    view->pickXYProductInElevationView(point, precision, top, nullptr, false);
    if (top && top.get() != product.get()) {
        selection->deselectAll();
        selection->selectProduct(top);
        product = top;
        return true;
    }
    // Here the top is the same product, the only one at the point. It may have been deselected
    // above, so it is selected again and the click has no net effect.
    if (top)
        selection->selectProduct(top);
    return false;
}

// Ends a click. With Shift there is no walk down, since the press has already added or removed the
// product.
void CInputHandlerView2DPanelHostSelection::endPick(const CPointerEventArgs& args) {
    if (!m_view->selection())
        return;
    if (!m_toggle) {
        // A copy, because the walk replaces the product it is given.
        CObjPointer<CProduct> product = m_pickedProduct;
        doCyclicPickInCommonGroupImpl(m_panelHostView, args.position, m_pickPrecision, product, m_wasSelected, true);
    }
    m_view->setDefaultCursor(getCursor(nullptr), false);
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
}

// Does the work of press and release in one call, without Shift. The first tap selects the
// product; a second one finds it already selected and walks down. A tap on nothing clears the
// selection, unlike a press, which starts a rubber band.
void CInputHandlerView2DPanelHostSelection::tappedProduct(const CTappingEventArgs& args, bool, bool fromMenu) {
    if (!m_view->selection())
        return;
    m_pickState = EPS_TouchHandleOfSeveral;
    m_toggle = false;
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    pickInProduct(args.position, m_pickedProduct, m_pickedHandle);
    (void)fromMenu;
    {
        CXPoint point = args.position;
        updateSelectedProductForNestedGroup(point);
        updateSelectedProductIfItIsNotOperable();
        // Sets m_wasSelected, which the walk two lines below depends on, so the order matters.
        updateSelection();
        CObjPointer<CProduct> product = m_pickedProduct;
        doCyclicPickInCommonGroupImpl(m_panelHostView, args.position, m_pickPrecision, product, m_wasSelected, true);
    }
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
}

// A running rubber band gets the double tap first and is then dropped, so the base class starts
// from idle with no sub-handler.
bool CInputHandlerView2DPanelHostSelection::doubleTapped(const CTappingEventArgs& args) {
    if (m_pickState == EPS_RubberBand && m_internalHandler) {
        m_internalHandler->doubleTapped(args);
        m_internalHandler.reset();
        m_pickState = EPS_Idle;
    }
    return CInputHandlerView2DSelectionBase::doubleTapped(args);
}

// Does nothing unless the product is a panel host, so the old selection survives a wrong argument.
void CInputHandlerView2DPanelHostSelection::setPanelHostSelection(CView2DPanelHostResourcer* view, CProduct* product,
                                                                  int side, int face) {
    CSelection* selection = view ? view->selection() : nullptr;
    if (!selection || !product || !product->asPanelHost())
        return;
    selection->deselectAll();
    selection->selectProduct(CObjPointer<CProduct>(product));
    selection->setSelProductPart(product, side);
    // Callers pass face -1 for a host without roof segments. A negative value becomes 0 here,
    // since the cast to unsigned would turn -1 into a huge index.
    if (product->getClassId() == ECI_RoofSide)
        selection->setSelRoofSideSegment(product, unsigned(face < 0 ? 0 : face));
}

// Everything needed is fetched and checked before the undo group opens, so the early return leaves
// no group open. A null view is caught too, since it leaves the project and the commands null.
bool CInputHandlerView2DPanelHostSelection::leavePanelHost(CView2DPanelHostResourcer* view) {
    CProject* project = view ? view->getProject() : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    if (!commands || !storey || !context)
        return false;
    commands->beginUndoGrouping();
    // Comes before the replacement, so that the undo step holds the host that was shown until now.
    commands->createUndoForChangeEVInspectingProduct();
    project->replaceInspectingProductInEV(context->getInspectedProduct(), storey);
    if (CSelection* selection = view->selection())
        selection->deselectAll();
    project->forceUpdateAllViewBoxes({});
    UIController* controller = project->getUIController();
    if (controller)
        controller->reinitElevationViewUI(0);
    view->invalidateView();
    commands->setActionName("Change Viewport");
    commands->endUndoGrouping(true);
    if (controller)
        controller->updateUserInterface(true, true);
    return true;
}

// Shares the undo pattern of leavePanelHost: check first, open the group, record, then change. The
// host to show is passed to the view by way of the selection.
bool CInputHandlerView2DPanelHostSelection::changeViewport(CView2DPanelHostResourcer* view, CProduct* host, int side,
                                                            int face) {
    CProject* project = view ? view->getProject() : nullptr;
    CCommands* commands = project ? project->getCommands(true) : nullptr;
    if (!commands || !host || !host->asPanelHost())
        return false;
    commands->beginUndoGrouping();
    commands->createUndoForChangeEVInspectingProduct();
    // setPanelHostFromSelection takes the host from the selection, so the selection has to be in
    // place before it.
    setPanelHostSelection(view, host, side, face);
    view->setPanelHostFromSelection(true);
    view->scrollToContentRectCenter();
    UIController* controller = project->getUIController();
    if (controller)
        controller->reinitElevationViewUI(0);
    // Set again after the view and its controls were rebuilt, so that the step ends with this
    // host, side and face selected whatever those calls did to the selection.
    setPanelHostSelection(view, host, side, face);
    commands->setActionName("Change Viewport");
    commands->endUndoGrouping(true);
    if (controller)
        controller->updateUserInterface(true, true);
    return true;
}

// Handles a selected product first, then contour editing, then what is drawn under the point. True
// means the double tap was used up. Each path returns m_pickState to idle.
bool CInputHandlerView2DPanelHostSelection::doubleTappedProduct(const CTappingEventArgs& args) {
    CSelection* selection = m_view->selection();
    CProduct* product = m_pickedProduct.get();
    if (!selection || !m_panelHostView) {
        m_pickState = EPS_Idle;
        return false;
    }
    // The shown host is left out here, so that a double tap on it goes on to the search through
    // the drawn outlines.
    if (product && selection->getSelectionKind() == CSelection::ESK_Ordinary && selection->isSelectedProduct(product) &&
        product != m_panelHostView->getCurrentPanelHost()) {
        bool acted = false;
        if (product->isKindOf(ECI_Text)) {
            m_view->startEditText(m_pickedProduct);
            acted = m_view->isTextEditInProgress() != 0;
        } else if (m_view->canEditContourGeometryForProduct(product) && !(product->getOptionFlags() & kGeometryLocked)) {
            selection->setSelectedProductAsContourProductSelection(m_pickedProduct);
            acted = true;
        }
        m_pickState = EPS_Idle;
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
        return acted;
    }
    // While an outline is being edited the double tap is used up, so it can't switch or leave the
    // host.
    if (selection->getSelectionKind() == CSelection::ESK_ContourProduct) {
        m_pickState = EPS_Idle;
        return true;
    }
    m_pickState = EPS_Idle;
    CProduct* host = m_panelHostView->getCurrentPanelHost();
    if (!host)
        return false;
    // What is drawn under the point, in drawing order.
    const CXPoint point = m_panelHostView->transformPoint(args.position);
    CView2DPanelHostResourcer::ContoursList list;
    m_panelHostView->getDrawingContoursList(list);
    bool hit = false;
    // The first entry that settles the matter returns. After changeViewport that is needed as
    // well, because the list was gathered for the face shown before.
    for (const ElevationDrawingStruct& entry : list) {
        CProduct* drawn = entry.product.get();
        if (!drawn)
            continue;
        // Furniture and groups are tested with their own pick and not by the outline in the list.
        // A hit ends the search without a change of viewport.
        if (drawn->getClassId() == ECI_Furniture || drawn->getClassId() == ECI_Group) {
            CObjPointer<CProduct> picked;
            if (drawn->pickXYProductInElevationView(point, picked, m_view, m_pickPrecision))
                return false;
            continue;
        }
        // Being near the line counts as well as being inside, which also covers thin outlines. An
        // entry without a path is never hit.
        const bool onIt = entry.path ? entry.path->containsPoint(point) ||
                                           entry.path->isPointNearStroke(point, m_pickPrecision, m_view->getLineWidth())
                                     : false;
        if (!onIt)
            continue;
        // The test below is true for any host but a roof side. For a roof side with current side
        // 0, an entry passes if its segment equals this index and its hostSide is not 1; a
        // hostSide of -1 passes too.
        const int face = m_panelHostView->getViewContext()->getCurrentRoofSideIndex();
        // A roof side shows one face of one segment; its other faces are other places to show.
        const bool currentFace = drawn->getClassId() != ECI_RoofSide ||
                                 (entry.segmentIndex == face && entry.hostSide != 1 - m_panelHostView->getCurrentSide());
        if (drawn == host && entry.isHostSide && currentFace) {
            setPanelHostSelection(m_panelHostView, host, m_panelHostView->getCurrentSide(), face);
            notifyHelpContextChanged();
            return true;
        }
        if (drawn->getClassId() == ECI_BuildingSlab)
            return false;
        // Reached only by a face that is not the current one of the shown host. Negative indices
        // are refused, because both are passed on as the side and segment to show.
        if (entry.isHostSide && drawn->getClassId() == ECI_RoofSide && drawn->asPanelHost() && entry.hostSide >= 0 &&
            entry.segmentIndex >= 0) {
            changeViewport(m_panelHostView, drawn, entry.hostSide, entry.segmentIndex);
            notifyHelpContextChanged();
            return true;
        }
        // Another wall's face seen here: the elevation shows that side of it instead.
        if (drawn != host && entry.isHostSide && drawn->getClassId() == ECI_Wall && drawn->asPanelHost()) {
            // The wall's own Y axis in drawing space; linear() leaves out the shift, so only the
            // direction counts. A positive z means side 0 is shown, zero or a negative z side 1.
            // The face is -1, as walls have no roof segment.
            const Ogre::Vector3 front =
                m_panelHostView->productToDrawSpace(drawn).linear() * Ogre::Vector3::UNIT_Y;
            changeViewport(m_panelHostView, drawn, front.z > 0.0f ? 0 : 1, -1);
            notifyHelpContextChanged();
            return true;
        }
        // Something was hit that offers no face to show. The search goes on, since a later entry
        // can still be a host's face; if none is, the host is not left.
        hit = true;
    }
    if (hit)
        return false;
    leavePanelHost(m_panelHostView);
    notifyHelpContextChanged();
    return true;
}

// Builds the sub-handler that fits m_pickState, and keeps one that already exists. If a
// sub-handler state lacks what it needs, such as a picked product or a handle, it falls back to
// idle instead of staying in a state with no handler behind it.
void CInputHandlerView2DPanelHostSelection::setInternalHandlerIfNeeded() {
    if (m_internalHandler)
        return;
    if (m_pickState == EPS_RubberBand)
        m_internalHandler = std::make_unique<CInputHandlerRubberBandSelection>(m_view, m_pressPoint);
    else if (m_pickState == EPS_Move && m_panelHostView)
        m_internalHandler = std::make_unique<CInputHandlerPanelHostMovingSelection>(m_panelHostView, m_pressPoint);
    else if ((m_pickState == EPS_Handle || m_pickState == EPS_VirtualDot || m_pickState == EPS_Rotate) &&
             m_panelHostView && m_pickedProduct && m_pickedHandle >= 0) {
        // The plan's rules pick the sub-handler by the plan outline; the elevation decides by its own.
        m_pickState = subHandlerStateForHandle(m_pickedProduct.get(), m_pickedHandle);
        // Rotation starts from the press point, while the two dot handlers are given the index of
        // the handle they move.
        if (m_pickState == EPS_Rotate)
            m_internalHandler = std::make_unique<CInputHandlerPanelHostRotatingSelectionDot>(
                m_panelHostView, m_pickedProduct, m_pressPoint);
        else if (m_pickState == EPS_VirtualDot)
            m_internalHandler =
                std::make_unique<CInputHandlerPanelHostMovingVirtualDot>(m_panelHostView, m_pickedProduct, m_pickedHandle);
        else
            m_internalHandler = std::make_unique<CInputHandlerPanelHostMovingSelectionDot>(
                m_panelHostView, m_pickedProduct, m_pickedHandle);
    } else if (isSubHandlerState())
        m_pickState = EPS_Idle;
}

// Acts only once the sub-handler reports that it is done, so calling it during a drag changes
// nothing.
void CInputHandlerView2DPanelHostSelection::resetInternalHandlerIfNeeded() {
    if (!m_internalHandler || !m_internalHandler->isDone())
        return;
    // Must come before getCursor below, which would otherwise ask the finished handler for its
    // cursor.
    m_internalHandler.reset();
    if (m_view) {
        m_view->setDefaultCursor(getCursor(nullptr), false);
        m_view->setCurrent2DTool(E2DT_Selection, false);
        m_view->destroyOperatedLayerIfNotNeeded();
    }
    hideMagnifier();
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
}

// A query: it picks into local variables and walks with `select` off, so neither the selection nor
// m_pickedProduct changes. Only m_pickPrecision is updated.
bool CInputHandlerView2DPanelHostSelection::canProcessCyclicPickFromMenu(const CXPoint& position,
                                                                        EPointerDevice device, bool wallCommand) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (m_pickState != EPS_Idle || !selection || selection->isSelectionEmpty() ||
        selection->getSelectionKind() == CSelection::ESK_ContourProduct || !m_panelHostView)
        return false;
    // pickInProduct reads this member, so it has to fit the device before the pick.
    m_pickPrecision = getPickPrecision(m_view, device);
    CObjPointer<CProduct> product;
    int handle = -1;
    pickInProduct(position, product, handle);
    updateSelectedProductIfItIsNotOperableImpl(m_view, product, handle, false);
    if (!product)
        return false;
    CObjPointer<CProduct> next = product;
    if (!doCyclicPickInCommonGroupImpl(m_panelHostView, position, m_pickPrecision, next,
                                       selection->isSelectedProduct(product.get()), false))
        return false;
    // The kind must match both ways: with wallCommand false an opening below gives true and a wall
    // below gives false.
    return wallCommand == (next && next->getClassId() == ECI_Wall);
}

// Sends a made-up tap through tappedProduct, so the menu item walks down by the same rules as a
// second tap.
void CInputHandlerView2DPanelHostSelection::processCyclicPickFromMenu(const CXPoint& position,
                                                                     EPointerDevice device) {
    m_pickPrecision = getPickPrecision(m_view, device);
    CTappingEventArgs tap;
    tap.device = device;
    tap.position = position;
    tappedProduct(tap, false, true);
}

// Keeps the selection if the point lies on one of the active selected products, so that the menu
// can act on all of them. Otherwise the product hit becomes the only selection, and a point on
// nothing clears it.
void CInputHandlerView2DPanelHostSelection::adjustSelectionForContextMenu(const CXPoint& position,
                                                                          EPointerDevice device) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection || !m_panelHostView)
        return;
    const float precision = getPickPrecision(m_view, device);
    CObjPointer<CProduct> hit;
    if (m_panelHostView->pickXYProductInElevationView(position, precision, hit, nullptr, true) && hit) {
        std::vector<CObjPointer<CProduct>> active;
        m_panelHostView->getActiveSelectedProducts(active, nullptr, 0);
        // The view's own pick takes the position as given, while the products are asked with the
        // transformed point.
        const CXPoint point = m_panelHostView->transformPoint(position);
        bool keep = false;
        for (const auto& product : active) {
            CObjPointer<CProduct> picked;
            keep = keep || (product && product->pickXYProductInElevationView(point, picked, m_view, precision));
        }
        if (!keep) {
            selection->deselectAll();
            selection->selectProduct(hit);
        }
    } else {
        selection->deselectAll();
    }
    if (UIController* controller = m_project ? m_project->getUIController() : nullptr)
        controller->updateUserInterface(true, false);
}

} // namespace zelkcore
