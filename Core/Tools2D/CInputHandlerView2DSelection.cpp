/*
 * Turns presses, taps, double taps and menu commands into changes of the view's selection. A pick
 * finds the product under the point and tries it as a room, then as a chain of arc walls, then as
 * part of a group already selected, and last as an ordinary product. m_pickState carries the
 * outcome to the end of the pick, where a repeated click moves on to the next candidate, and it
 * also decides which sub-handler setInternalHandlerIfNeeded creates for a drag. The static
 * functions with a select flag serve the context menu as well: with false they answer whether a
 * step is possible and leave the selection as it is.
 */
#include "Core/Tools2D/CInputHandlerView2DSelection.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Events/EKeyModifiers.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomContentVisitor.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Tools2D/CInputHandler2DMovingVirtualDot.h"
#include "Core/Tools2D/CInputHandlerMovingRoomSelection.h"
#include "Core/Tools2D/CInputHandlerMovingRoomSelectionDot.h"
#include "Core/Tools2D/CInputHandlerMovingSelection.h"
#include "Core/Tools2D/CInputHandlerMovingSelectionDot.h"
#include "Core/Tools2D/CInputHandlerRotatingSelectionDot.h"
#include "Core/Tools2D/CInputHandlerRubberBandSelection.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMovieTrack.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/Cursors.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <cmath>
#include <vector>

namespace zelkcore {

namespace {

// Radians in one degree; product angles are in radians, the direction table below is in degrees.
constexpr float kDegree = 0.017453292519943295f;

const std::string& localized(const char* key) {
    // Each key once per process, the key itself when the table lacks it.
    static std::map<std::string, std::string> cache;
    // Returning a reference is sound because a std::map does not move its entries when others are
    // added.
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, std::string(CXLocalizedString(key, key))).first;
    return it->second;
}

// The outline of a block, a panel or a room slab is the user's to edit.
bool isContourUserEditable(const CProduct* product) {
    // The first cast that succeeds decides, so a block with a fixed contour is refused without
    // looking further. A product of none of the three types passes only as a roof, and null gives
    // false.
    if (const auto* block = dynamic_cast<const CPathBasedBlock*>(product))
        return !block->isContourFixed();
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(product))
        return !slab->isAutomatic() && !slab->isGeometryLocked();
    if (const auto* panel = dynamic_cast<const CPanel*>(product))
        return !panel->isGeometryLocked();
    return product && product->isKindOf(ECI_Roof);
}

float angleOf(const CProduct* product) { return product ? product->getRoll() : 0.0f; }

} // namespace

CInputHandlerView2DSelection::CInputHandlerView2DSelection(CView2DBaseResourcer* view)
    : CInputHandlerView2DSelectionBase(view) {}

CInputHandlerView2DSelection::~CInputHandlerView2DSelection() = default;

// ---- Help ----

const std::string& CInputHandlerView2DSelection::getHelpString() const {
    // Goes from the special to the general: the kind of the selection, then a floor and ceiling
    // pair, then the type of a single product. Whatever matches none of these, such as three
    // products or a locked one, gets the general text.
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection || selection->isSelectionEmpty())
        return localized("tool_select_helpstr");
    switch (selection->getSelectionKind()) {
    case CSelection::ESK_Room: return localized("tool_select_room_helpstr");
    case CSelection::ESK_ArcWall: return localized("tool_select_arc_wall_helpstr");
    case CSelection::ESK_ContourProduct: return localized("tool_select_contour_product_helpstr");
    default: break;
    }
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    if (products.size() == 2) {
        const auto* a = dynamic_cast<const CRoomSlab*>(products[0].get());
        const auto* b = dynamic_cast<const CRoomSlab*>(products[1].get());
        const auto usable = [](const CRoomSlab* s) { return s && !s->isLocked() && s->isVisible() && !s->isAutomatic(); };
        // One slab must have type 0 and the other type 1, in either order. Two floors or two
        // ceilings fall through to the general text, as does a pair with a locked, hidden or
        // automatic slab.
        if (usable(a) && usable(b) &&
            ((a->getSlabType() == 0 && b->getSlabType() == 1) || (a->getSlabType() == 1 && b->getSlabType() == 0)))
            return localized("tool_select_floor_and_ceiling_helpstr");
    }
    if (products.size() != 1 || !products[0])
        return localized("tool_select_helpstr");
    const CProduct* product = products[0].get();
    if (product->isLocked() || !product->isVisible())
        return localized("tool_select_helpstr");
    if (product->isKindOf(ECI_Wall))
        return localized("tool_select_wall_helpstr");
    if (product->isKindOf(ECI_PathBasedBlock) && isContourUserEditable(product))
        return localized("tool_select_block_helpstr");
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(product)) {
        if (!slab->isAutomatic())
            return localized(slab->getSlabType() == 0 ? "tool_select_floor_helpstr" : "tool_select_ceiling_helpstr");
    } else if (product->getClassId() == ECI_SlabOpening && isContourUserEditable(product)) {
        return localized("tool_select_ceiling_opening_helpstr");
    }
    if (product->isKindOf(ECI_Roof))
        return localized("tool_select_roof_helpstr");
    if (product->isKindOf(ECI_Text))
        return localized("tool_select_text_annotation_helpstr");
    return localized("tool_select_helpstr");
}

const std::string& CInputHandlerView2DSelection::getHelpInstructorStringID() const {
    static const std::string id = "tool_select";
    return id;
}

// ---- Cursors ----

ECursorType CInputHandlerView2DSelection::getCursorForPickedHandle(const CView2DBaseResourcer* view,
                                                                  const CProduct* product, int handle) {
    // The tests run from particular to general: walls, measurements and cameras give some handle
    // numbers a meaning of their own, and these must be settled before the numbers are read as the
    // dots of a rectangle.
    if (!product || handle < 0)
        return ECT_Arrow;
    const float angle = angleOf(product);
    if (product->isKindOf(ECI_Wall) && handle == 1)
        return Cursors::getPerpendicularResizeCursorType(angle);
    if (product->isKindOf(ECI_Measurement)) {
        if (handle == 2)
            return Cursors::getPerpendicularResizeCursorType(angle);
        if (handle == 3 || handle == 4)
            return Cursors::getResizeCursorType(angle);
        return ECT_ResizeAny;
    }
    if ((product->isKindOf(ECI_UserCamera) && handle == 1))
        return ECT_Rotate2D;
    const IfcGeometricProjectionEnum kind = view ? view->getViewKind() : PLAN_VIEW;
    // The table below has eight entries, so a higher handle must leave here. A product without
    // rectangle dots in this kind of view has no direction to show either.
    if (handle > 7 || !product->doesProductHaveRectDots(kind))
        return ECT_ResizeAny;
    static const float directions[8] = {135, 45, 315, 225, 90, 0, 270, 180};
    // The direction turns with the product. Handle 1 points to 45 degrees, so on a product rolled
    // by 30 degrees the cursor is asked for at 75 degrees, in radians.
    return Cursors::getResizeCursorType(angle + directions[handle] * kDegree);
}

ECursorType CInputHandlerView2DSelection::getCursor(const CXPoint* position) const {
    // While a sub-handler runs, the cursor is its affair, which is why
    // resetInternalHandlerIfNeeded drops the handler before it asks for a cursor again.
    if (m_internalHandler)
        return m_internalHandler->getCursor(position);
    if (!m_project || !m_project->getCurrentBuildingStorey())
        return ECT_Arrow;
    if (!position)
        return m_view->getCurrentCursor();
    CObjPointer<CProduct> product;
    const int handle = m_view->pickXYSelectedProductHandle(*position, m_pickPrecision, product, false, false);
    if (handle >= 0 && product) {
        // In a room selection just the handles of walls get a resize cursor; over a handle of
        // another product in the room the view's cursor stays.
        CSelection* selection = m_view->selection();
        if (selection && selection->isRoomSelection())
            return product->isKindOf(ECI_Wall) ? getCursorForPickedHandle(m_view, product.get(), handle)
                                               : m_view->getCurrentCursor();
        // Tested before the general lookup, which does not know rotate dots and would answer with
        // a resize cursor for the same number.
        if (isRotateDot(product.get(), handle))
            return ECT_Rotate2D;
        return getCursorForPickedHandle(m_view, product.get(), handle);
    }
    // Layout guides come last, so a handle of a selected product lying over a guide wins. They are
    // asked one by one from the storey's auxiliary products, and the first one hit sets the
    // cursor.
    for (const CObjPointer<CProduct>& aux : m_project->getCurrentBuildingStorey()->getAuxiliaryProducts()) {
        auto* guide = dynamic_cast<CLayoutGuide*>(aux.get());
        CObjPointer<CProduct> hit;
        if (guide && guide->pickXYProduct(*position, m_pickPrecision, hit, m_view, nullptr, false))
            return guide->getType() == ELayoutGuideType(0) ? ECT_ResizeVertical : ECT_ResizeHorizontal;
    }
    return ECT_Arrow;
}

// ---- Picking ----

bool CInputHandlerView2DSelection::pickInProduct(const CXPoint& point, CObjPointer<CProduct>& product, int& handle) {
    // Both results are cleared first, so a failed pick leaves null and -1 and not the values of an
    // earlier one.
    product.reset();
    handle = -1;
    if (!m_view || !m_view->getCurrentSpatialStructure())
        return false;
    m_view->pickXYProductAndHandleInCurrentSpatialStructure(point, m_pickPrecision, product, handle);
    CSelection* selection = m_view->selection();
    // Virtual dots exist for the product whose contour is being edited. Handles 0 to 9 from the
    // ordinary pick keep priority; with no handle, or one from 10 up, the contour helper is asked
    // and its number replaces the handle if it finds a dot.
    if (product && selection && selection->getSelectionKind() == CSelection::ESK_ContourProduct &&
        selection->isSelectedProduct(product.get()) && (handle < 0 || handle >= 10)) {
        // A side's middle dot (on an arc, halfway along it) is picked under the number the
        // contour helper gives it.
        const int dot = CInputHandler2DMovingVirtualDot::pickVirtualDot(m_view, product.get(), point, m_pickPrecision);
        if (dot >= 0)
            handle = dot;
    }
    return bool(product);
}

bool CInputHandlerView2DSelection::pickInSelectedProduct(const CXPoint& point, bool preferHandles,
                                                         CObjPointer<CProduct>& product, int& handle) {
    // True just for a selected product, but product and handle may be filled on false as well,
    // with an unselected product under the point. With no selection object they are left
    // untouched. preferHandles lets a handle of the selection win over a product drawn above it.
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection)
        return false;
    product.reset();
    handle = -1;
    if (preferHandles)
        handle = m_view->pickXYSelectedProductHandle(point, m_pickPrecision, product, false, false);
    if (!product)
        pickInProduct(point, product, handle);
    return product && selection->isSelectedProduct(product.get());
}

// Gives 0 or 1 for the side of a wall or opening that the point lies on, and -1 where sides have
// no meaning: for other products, or while a room, arc or contour is selected.
int CInputHandlerView2DSelection::getPickedSide(const CXPoint& point, const CObjPointer<CProduct>& product) const {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!product || !selection || selection->getSelectionKind() != CSelection::ESK_Ordinary)
        return -1;
    const bool opening = product->isKindOf(ECI_Opening), wall = product->isKindOf(ECI_Wall);
    if (!opening && !wall)
        return -1;
    // The transform leads from the product to the view, so its inverse brings the point into local
    // coordinates, where the sign of y tells the side. A transform that can't be inverted gives no
    // side.
    CXAffineTransformStruct toLocal = m_view->get2DTransformToViewSpace(product.get());
    if (!toLocal.invert())
        return -1;
    const float y = toLocal.transformPoint(point).y;
    // Openings and walls number their sides the opposite way. A local y of 0.2 is side 1 of an
    // opening but side 0 of a wall; at exactly 0 the opening gives 0 and the wall 1.
    if (opening)
        return y > 0.0f ? 1 : 0;
    return y <= 0.0f ? 1 : 0;
}

// ---- Rooms and arc walls ----

bool CInputHandlerView2DSelection::updateSelectionAsRoomImpl(CView2DBaseResourcer* view, const CXPoint& point,
                                                             const CObjPointer<CProduct>& product, bool select) {
    CSelection* selection = view ? view->selection() : nullptr;
    // The cast gives null for a missing product as well as for one that is not a wall, so a room
    // can be selected through one of its walls alone.
    auto* wall = dynamic_cast<CWall*>(product.get());
    const CObjPointer<CSpatialStructure> structure = view ? view->getCurrentSpatialStructure() : nullptr;
    if (!selection || !wall || !structure)
        return false;
    // A room may replace an empty selection, another room that lacks this wall, or an ordinary
    // selection without walls. In the other cases the click must fall through: if a wall already
    // selected by itself turned into its room here, the cycle from room to wall would never reach
    // the later steps.
    if (!selection->isSelectionEmpty()) {
        const bool roomWithout = selection->getSelectionKind() == CSelection::ESK_Room && !selection->isSelectedProduct(wall);
        const bool ordinaryWithoutWalls = selection->getSelectionKind() == CSelection::ESK_Ordinary &&
                                          !selection->isSelectionHasAnyOf(ECI_Wall);
        if (!roomWithout && !ordinaryWithoutWalls)
            return false;
    }
    // A hint above zero marks a side that belongs to a room. With none on either side the costlier
    // visit of the room's contents is spared.
    if (wall->getRoomHint(0) <= 0 && wall->getRoomHint(1) <= 0)
        return false;
    // Side 1 faces the wall's non-positive local Y.
    CXAffineTransformStruct toLocal = view->get2DTransformToViewSpace(wall);
    if (!toLocal.invert())
        return false;
    const unsigned side = toLocal.transformPoint(point).y <= 0.0f ? 1 : 0;
    // The side the point lies on chooses between the two rooms a wall may separate, so clicking
    // the same wall a little to the other side of its axis selects the neighbouring room.
    CRoomContentVisitor content(structure.get(), CObjPointer<CWall>(wall), side);
    if (content.getContent().empty() || content.getRoomIndex() <= 0)
        return false;
    if (select)
        selection->setSelectedProductsAsRoomSelection(content.getContent(), content.getRoomIndex());
    return true;
}

int CInputHandlerView2DSelection::roomIndexAt(CView2DBaseResourcer* view, const CXPoint& point) {
    const CObjPointer<CSpatialStructure> structure = view ? view->getCurrentSpatialStructure() : nullptr;
    CBuildingStorey* storey = structure ? structure->getMyBuildingStorey() : nullptr;
    CRoomDatabase* rooms = storey ? storey->getRoomDatabase() : nullptr;
    if (!rooms)
        return ERH_Unassigned;
    // The database is brought up to date before the query, as an index from before a change of the
    // walls might not fit the present rooms.
    rooms->updateIfRequired(false);
    // The room is looked up with a small square centred on the point: for (3, 2) it starts at
    // (2.99, 1.99) and is 0.02 wide and high.
    return rooms->getRoomIdx(CXRect(point.x - 0.01f, point.y - 0.01f, 0.02f, 0.02f), false, nullptr);
}

bool CInputHandlerView2DSelection::isProductOrPointPartOfAlreadySelectedRoom(CView2DBaseResourcer* view,
                                                                            const CXPoint& point,
                                                                            const CObjPointer<CProduct>& product) {
    CSelection* selection = view ? view->selection() : nullptr;
    if (!selection || selection->getSelectionKind() != CSelection::ESK_Room)
        return false;
    if (product && selection->isSelectedProduct(product.get()))
        return true;
    // The point alone is enough, so an empty spot on the floor counts as part of the room even
    // though no product was hit.
    return roomIndexAt(view, point) == selection->getRoomHint();
}

bool CInputHandlerView2DSelection::updateSelectionAsArcWallsImpl(CView2DBaseResourcer* view,
                                                                 const CObjPointer<CProduct>& product, bool select) {
    CSelection* selection = view ? view->selection() : nullptr;
    auto* wall = dynamic_cast<CWall*>(product.get());
    if (!selection || !wall)
        return false;
    // The same gate as for rooms, with arcs in their place. A room selection is refused here; the
    // way from a room to an arc leads through doCyclicPickInVirtualGroup.
    if (!selection->isSelectionEmpty()) {
        const bool arcWithout = selection->getSelectionKind() == CSelection::ESK_ArcWall &&
                                !selection->isSelectedProduct(wall);
        const bool ordinaryWithoutWalls = selection->getSelectionKind() == CSelection::ESK_Ordinary &&
                                          !selection->isSelectionHasAnyOf(ECI_Wall);
        if (!arcWithout && !ordinaryWithoutWalls)
            return false;
    }
    std::vector<CObjPointer<CProduct>> chain;
    // A wall that belongs to no arc ends here, and the caller goes on to the ordinary selection.
    if (!CalculateArcWall::findArcWalls(CObjPointer<CWall>(wall), chain, true, nullptr) || chain.empty())
        return false;
    if (select)
        selection->setSelectedProductsAsArcWallSelection(chain);
    return true;
}

bool CInputHandlerView2DSelection::isProductPartOfAlreadySelectedArcWalls(CView2DBaseResourcer* view,
                                                                          const CObjPointer<CProduct>& product) {
    CSelection* selection = view ? view->selection() : nullptr;
    return selection && product && selection->getSelectionKind() == CSelection::ESK_ArcWall &&
           selection->isSelectedProduct(product.get());
}

// Runs after the room and arc attempts have both failed. A press inside the selected group leaves
// the selection alone, so that it can still be dragged, and just notes in m_pickState what the
// release has to do. A press outside drops the group and returns false, which sends the caller on
// to an ordinary pick. For other kinds of selection nothing changes.
bool CInputHandlerView2DSelection::updateStateAccordingToSelectedVirtualGroup(const CXPoint& point) {
    CSelection* selection = m_view->selection();
    const int kind = selection->getSelectionKind();
    if (kind != CSelection::ESK_Room && kind != CSelection::ESK_ArcWall)
        return false;
    if (kind == CSelection::ESK_Room && isProductOrPointPartOfAlreadySelectedRoom(m_view, point, m_pickedProduct)) {
        m_wasSelected = true;
        m_pickState = EPS_TouchHandleOfOne;
        return true;
    }
    if (isProductPartOfAlreadySelectedArcWalls(m_view, m_pickedProduct)) {
        m_wasSelected = true;
        m_pickState = EPS_InSelectionToo;
        return true;
    }
    selection->deselectAll();
    return false;
}

// ---- Selecting ----

void CInputHandlerView2DSelection::updateSelection(const CXPoint& point, bool keepPart) {
    CSelection* selection = m_view->selection();
    // Whether the product was selected before this click must be read before the selection
    // changes; the cyclic pick at the end goes by it.
    m_wasSelected = m_pickedProduct && selection->isSelectedProduct(m_pickedProduct.get());
    const int partBefore = m_pickedProduct ? selection->getSelProductPart(m_pickedProduct.get()) : -1;
    // With the toggle a click adds or removes one product and leaves the rest. In both cases
    // m_wasSelected ends up false, so this click does not also count as a repeated one.
    if (m_pickedProduct && m_toggle) {
        if (m_wasSelected) {
            selection->deselectProduct(m_pickedProduct);
            m_wasSelected = false;
        } else {
            selection->selectProduct(m_pickedProduct);
        }
    } else if (m_pickedProduct) {
        // A product already selected keeps the whole selection, so several products can be dragged
        // by pressing one of them.
        if (!m_wasSelected) {
            selection->deselectAll();
            selection->selectProduct(m_pickedProduct);
        }
    } else if (!m_toggle) {
        selection->deselectAll();
    }
    updateSelectionPart(point);
    // Clicking the other side of a selected wall is a new choice and not a repeated click. If the
    // part goes from 0 to 1, m_wasSelected is cleared and the cyclic pick does not move on to
    // another product. With keepPart, as for menu commands, the change of side is ignored.
    if (!keepPart && m_wasSelected && m_pickedProduct &&
        selection->getSelProductPart(m_pickedProduct.get()) != partBefore)
        m_wasSelected = false;
}

void CInputHandlerView2DSelection::updateSelectionPart(const CXPoint& point) {
    CSelection* selection = m_view->selection();
    // After a toggle has removed the product there is no part to store. Openings and walls outside
    // an ordinary selection get -1 from getPickedSide.
    if (!m_pickedProduct || !selection->isSelectedProduct(m_pickedProduct.get()))
        return;
    CProduct* product = m_pickedProduct.get();
    if (product->isKindOf(ECI_MovieTrack)) {
        const int side = getPickedSide(point, m_pickedProduct);
        selection->setSelMovieOpt(product, EMovieSelectionOpt(side));
    } else if (product->isKindOf(ECI_Opening) || product->isKindOf(ECI_Wall)) {
        selection->setSelProductPart(product, getPickedSide(point, m_pickedProduct));
    }
}

void CInputHandlerView2DSelection::beginPick(const CPointerEventArgs& args) {
    if (!m_project || !m_project->getCurrentBuildingStorey() || !m_view->selection())
        return;
    CSelection* selection = m_view->selection();
    // The state for an ordinary pick; the branches below replace it when the press hits a room, an
    // arc or nothing. Everything left from the last pick is reset here too, before the new product
    // is looked up.
    m_pickState = EPS_TouchHandleOfSeveral;
    m_toggle = (args.modifiers & EKM_Shift) != 0;
    m_pickedProduct.reset();
    m_wasSelected = false;
    m_pickedHandle = -1;
    m_pressPoint = args.position;
    pickInProduct(m_pressPoint, m_pickedProduct, m_pickedHandle);
    // Shift is ignored on a rotate or virtual dot. Otherwise the press would toggle the selected
    // product off just when its dot is about to be dragged.
    if (isRotateDot(m_pickedProduct.get(), m_pickedHandle) ||
        isVirtualDot(m_view, m_pickedProduct.get(), m_pickedHandle))
        m_toggle = false;
    if (m_pickedProduct) {
        updateSelectedProductIfItIsNotOperable();
    }
    // Not an else of the test above, because updateSelectedProductIfItIsNotOperable works on
    // m_pickedProduct and may leave it empty.
    if (!m_pickedProduct) {
        if (selection->getSelectionKind() != CSelection::ESK_Room) {
            m_pickState = EPS_RubberBand;
            return;
        }
        // A press in the empty area of the selected room keeps it; elsewhere it starts a band.
        if (roomIndexAt(m_view, m_pressPoint) != selection->getRoomHint()) {
            m_pickState = EPS_RubberBand;
            return;
        }
    }
    UIController* controller = m_project->getUIController();
    // The order sets the cycle. A wall with both a room and an arc gives its room first; the arc
    // and the wall alone follow on later clicks. States set in the first two branches also tell
    // the release that this very press made the group, so it must not step on at once.
    if (updateSelectionAsRoomImpl(m_view, m_pressPoint, m_pickedProduct, true)) {
        m_pickState = EPS_HandleOfOne;
        if (controller)
            controller->updateUserInterface(true, false);
    } else if (updateSelectionAsArcWallsImpl(m_view, m_pickedProduct, true)) {
        m_pickState = EPS_InSelection;
        if (controller)
            controller->updateUserInterface(true, false);
    } else if (!updateStateAccordingToSelectedVirtualGroup(m_pressPoint)) {
        // The nested-group step gets a copy, so the selection below still works with the point
        // where the press happened.
        CXPoint point = m_pressPoint;
        updateSelectedProductForNestedGroup(point);
        updateSelection(m_pressPoint, false);
        if (controller)
            controller->updateUserInterface(true, false);
    }
}

// Steps on from a selected group when the press is released, and returns true if the click is
// thereby settled. Repeated clicks on one wall of an arc give its room, then the arc, then the
// wall. False lets the caller try the products that lie under the point.
bool CInputHandlerView2DSelection::doCyclicPickInVirtualGroup(const CXPoint& point) {
    CSelection* selection = m_view->selection();
    switch (m_pickState) {
    case EPS_TouchHandleOfOne: {
        std::vector<CObjPointer<CProduct>> chain;
        auto* wall = dynamic_cast<CWall*>(m_pickedProduct.get());
        if (wall && CalculateArcWall::findArcWalls(CObjPointer<CWall>(wall), chain, true, nullptr)) {
            selection->setSelectedProductsAsArcWallSelection(chain);
        } else {
            // No arc to go to, so the room gives way to the product itself. The toggle is switched
            // off so that updateSelection selects plainly; for a click on the empty floor of the
            // room there is no product, and the selection stays empty.
            selection->deselectAll();
            m_toggle = false;
            updateSelection(point, false);
        }
        return true;
    }
    // The group was selected by the press of this same click, so the release leaves it as it is.
    case EPS_HandleOfOne:
    case EPS_InSelection:
        return true;
    case EPS_InSelectionToo:
        selection->deselectAll();
        m_toggle = false;
        updateSelection(point, false);
        return true;
    default:
        return false;
    }
}

bool CInputHandlerView2DSelection::isCyclicPickAllowedForSingleProduct(const CProduct* product) {
    const auto* wall = dynamic_cast<const CWall*>(product);
    if (!wall)
        return false;
    // Only a wall with a room on one side, or one in an arc, has a group that the next click could
    // select again.
    if (wall->getRoomHint(0) > 0 || wall->getRoomHint(1) > 0)
        return true;
    std::vector<CObjPointer<CProduct>> chain;
    return CalculateArcWall::findArcWalls(CObjPointer<CWall>(const_cast<CWall*>(wall)), chain, false, nullptr);
}

bool CInputHandlerView2DSelection::doCyclicPickInCommonGroupImpl(CView2DBaseResourcer* view, float precision,
                                                                 const CXPoint& point, CObjPointer<CProduct>& product,
                                                                 bool wasSelected, bool select) {
    CSelection* selection = view ? view->selection() : nullptr;
    const CObjPointer<CSpatialStructure> storey = view ? view->getCurrentSpatialStructure() : nullptr;
    // Needs a repeated click on an ordinary selection. The first click on a product just selects
    // it, and a product seen as newly picked never moves on to what lies behind it.
    if (!selection || !storey || !product || !wasSelected || selection->getSelectionKind() != CSelection::ESK_Ordinary)
        return false;
    // The search climbs from the product to the current structure, so that structure must be among
    // its ancestors, or be the product itself.
    bool contained = false;
    for (const CProduct* p = product.get(); p; p = p->getParent())
        contained = contained || p == storey.get();
    if (!contained)
        return false;
    CProduct* current = product.get();
    // A group, roof or dormer is searched from the inside first, so a repeated click on a group
    // reaches its members. Other products start at the level that contains them.
    CSpatialStructure* level = current->isKindOf(ECI_Group) || current->isKindOf(ECI_Roof) ||
                                       current->isKindOf(ECI_RoofDormer)
                                   ? dynamic_cast<CSpatialStructure*>(current)
                                   : current->getParent();
    while (level) {
        // A structure picks in its parent's plan; the storey in the view's.
        CXPoint local = point;
        if (level != storey.get()) {
            const Ogre::Matrix3 m = CProduct::get2DTransform(storey.get(), level->getParent());
            const Ogre::Vector3 v = m * Ogre::Vector3(point.x, point.y, 1.0f);
            local = CXPoint(v.x, v.y);
        }
        CObjPointer<CProduct> next;
        // On the first pass for a group, current and level are the same and no child is handed
        // over. On the other passes current is the child that the climb has come from.
        level->pickXYProduct(local, precision, next, view, current == level ? nullptr : current, false);
        // Finding the same product again is no progress, and the climb goes on to the next level
        // up.
        if (next && next.get() != product.get()) {
            if (select) {
                selection->deselectAll();
                selection->selectProduct(next);
            }
            // The parameter is replaced in a dry run too, so a caller that still needs its own
            // product must pass a copy.
            product = next;
            return true;
        }
        if (level == storey.get())
            break;
        current = level;
        level = level->getParent();
    }
    // Nothing else was found on any level. If the product is also what a plain pick at this point
    // gives, the cycle closes: a wall with a room or an arc is deselected, which lets the gates
    // for rooms and arcs open again. A dry run skips this and returns false.
    CObjPointer<CProduct> same;
    storey->pickXYProduct(point, precision, same, view, nullptr, false);
    if (select && selection->isSelectedProduct(product.get()) && same.get() == product.get() &&
        isCyclicPickAllowedForSingleProduct(product.get())) {
        // So that the next click selects its room or arc again.
        selection->deselectProduct(product);
        return true;
    }
    return false;
}

void CInputHandlerView2DSelection::doCyclicPickInCommonGroup(const CXPoint& point) {
    // A copy goes in, so m_pickedProduct changes only on success. The side is then set for the new
    // product; after a deselection updateSelectionPart finds nothing selected and returns.
    CObjPointer<CProduct> product = m_pickedProduct;
    if (doCyclicPickInCommonGroupImpl(m_view, m_pickPrecision, point, product, m_wasSelected, true)) {
        m_pickedProduct = product;
        updateSelectionPart(point);
    }
}

void CInputHandlerView2DSelection::endPick(const CPointerEventArgs& args) {
    if (!m_view->selection())
        return;
    // Groups step on first. The search for another product is left out for a Shift click, since it
    // would deselect everything and undo the selection being gathered.
    if (!doCyclicPickInVirtualGroup(args.position) && !m_toggle)
        doCyclicPickInCommonGroup(args.position);
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
}

void CInputHandlerView2DSelection::tappedProduct(const CTappingEventArgs& args, bool, bool fromMenu) {
    if (!m_view->selection() || !m_project->getCurrentBuildingStorey())
        return;
    // A tap does the work of beginPick and endPick in one go, without toggle and without starting
    // a rubber band. A tap on nothing therefore reaches updateSelection, which clears the
    // selection.
    m_pickState = EPS_TouchHandleOfSeveral;
    m_toggle = false;
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    pickInProduct(args.position, m_pickedProduct, m_pickedHandle);
    updateSelectedProductIfItIsNotOperable();
    if (updateSelectionAsRoomImpl(m_view, args.position, m_pickedProduct, true)) {
        m_pickState = EPS_HandleOfOne;
    } else if (updateSelectionAsArcWallsImpl(m_view, m_pickedProduct, true)) {
        m_pickState = EPS_InSelection;
    } else if (!updateStateAccordingToSelectedVirtualGroup(args.position)) {
        CXPoint point = args.position;
        updateSelectedProductForNestedGroup(point);
        // From a menu the side is kept out of the question, so a command given over the other side
        // of a selected wall still counts as a repeated click and can step on.
        updateSelection(args.position, fromMenu);
    }
    if (!doCyclicPickInVirtualGroup(args.position))
        doCyclicPickInCommonGroup(args.position);
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, true);
}

bool CInputHandlerView2DSelection::isDoubleTappedSupported(const CProduct* product) {
    return product && (product->isKindOf(ECI_Text) || product->isKindOf(ECI_RoomSlab) ||
                       product->isKindOf(ECI_SlabOpening) || product->isKindOf(ECI_Roof) ||
                       product->isKindOf(ECI_Compass) || product->isKindOf(ECI_MovieTrack) ||
                       product->isKindOf(ECI_PathBasedBlock));
}

bool CInputHandlerView2DSelection::doubleTappedProduct(const CTappingEventArgs& args) {
    CSelection* selection = m_view->selection();
    // Works on the product that the pick before left in m_pickedProduct; without one, or with an
    // unsupported type, the double tap is declined.
    CProduct* product = m_pickedProduct.get();
    if (!selection || !isDoubleTappedSupported(product)) {
        m_pickState = EPS_Idle;
        return false;
    }
    // Read before the next line, which replaces the selection and would make the answer true for a
    // product that was not selected before.
    const bool wasOrdinarySelected =
        selection->getSelectionKind() == CSelection::ESK_Ordinary && selection->isSelectedProduct(product);
    selection->setSelectedProducts({m_pickedProduct});
    bool acted = false;
    if (product->isKindOf(ECI_Text)) {
        m_view->startEditText(m_pickedProduct);
        // Starting the editor may fail, so the view is asked whether the edit is really in
        // progress.
        acted = m_view->isTextEditInProgress() != 0;
    } else if (!product->isKindOf(ECI_RoomSlab)) {
        if ((product->isKindOf(ECI_SlabOpening) || product->isKindOf(ECI_Roof) ||
             product->isKindOf(ECI_PathBasedBlock)) &&
            wasOrdinarySelected && m_view->canEditContourGeometryForProduct(product) && isContourUserEditable(product)) {
            // Editing the outline needs a product that was already selected by itself. On an
            // unselected one the double tap just selects it and acted stays false.
            selection->setSelectedProductAsContourProductSelection(m_pickedProduct);
            acted = true;
        } else if (product->isKindOf(ECI_Compass)) {
            if (UIController* controller = m_project->getUIController())
                controller->showEnvironmentWindow();
            acted = true;
        } else if (product->isKindOf(ECI_MovieTrack)) {
            // The path goes on from its last node under the camera path tool's continuation; the
            // view shows that tool until the continuation ends.
            m_view->setCurrent2DTool(E2DT_CreateMovieTrack, false);
            m_pickState = EPS_ContinueTrack;
            acted = true;
        }
    } else if (const auto* room = dynamic_cast<const CRoomSlab*>(product);
               selection->getSelectionKind() == CSelection::ESK_Ordinary && room && room->isCaptionShown() &&
               room->pickTextLabel(args.position, m_pickPrecision)) {
        // The caption is tested before the outline, so a double tap on the label of a room edits
        // its text even where the slab's contour could be edited.
        m_view->startEditText(m_pickedProduct);
        acted = m_view->isTextEditInProgress() != 0;
    } else if (wasOrdinarySelected && m_view->canEditContourGeometryForProduct(product) &&
               isContourUserEditable(product)) {
        selection->setSelectedProductAsContourProductSelection(m_pickedProduct);
        acted = true;
    }
    if (UIController* controller = m_project->getUIController())
        controller->updateUserInterface(true, false);
    // ContinueTrack must outlive this call, because setInternalHandlerIfNeeded builds the
    // continuation from it and from m_pickedProduct.
    if (m_pickState != EPS_ContinueTrack)
        m_pickState = EPS_Idle;
    return acted;
}

// ---- Sub-handlers ----

void CInputHandlerView2DSelection::setInternalHandlerIfNeeded() {
    // A running sub-handler is kept. The product, handle and press point come from the pick, so a
    // handler must be made before endPick clears the product and the handle.
    if (m_internalHandler)
        return;
    switch (m_pickState) {
    case EPS_RubberBand:
        m_internalHandler = std::make_unique<CInputHandlerRubberBandSelection>(m_view, m_pressPoint);
        break;
    case EPS_Move:
        m_internalHandler = std::make_unique<CInputHandlerMovingSelection>(m_view, m_pressPoint);
        break;
    case EPS_Handle:
        m_internalHandler =
            std::make_unique<CInputHandlerMovingSelectionDot>(m_view, m_pickedProduct, m_pickedHandle, m_pressPoint);
        break;
    case EPS_VirtualDot:
        m_internalHandler = std::make_unique<CInputHandler2DMovingVirtualDot>(m_view, m_pickedProduct, m_pickedHandle);
        break;
    case EPS_Rotate:
        m_internalHandler = std::make_unique<CInputHandlerRotatingSelectionDot>(m_view, m_pickedProduct);
        break;
    case EPS_WallHandle:
        m_internalHandler =
            std::make_unique<CInputHandlerMovingRoomSelectionDot>(m_view, m_pickedProduct, m_pickedHandle, m_pressPoint);
        break;
    case EPS_RoomOrFailedHandle:
        m_internalHandler = std::make_unique<CInputHandlerMovingRoomSelection>(m_view, m_pressPoint);
        break;
    case EPS_ContinueTrack:
        // If the product is no movie track, the state goes back to idle, as it would otherwise
        // stand for a sub-handler that does not exist.
        if (auto* track = dynamic_cast<CMovieTrack*>(m_pickedProduct.get()))
            m_internalHandler =
                std::make_unique<CInputHandlerView2DCreateMovieTrack>(m_view, CObjPointer<CMovieTrack>(track), true);
        else
            m_pickState = EPS_Idle;
        break;
    default:
        // The same for a sub-handler state that has no case above; states of an ordinary pick are
        // left for endPick.
        if (isSubHandlerState())
            m_pickState = EPS_Idle;
        break;
    }
}

void CInputHandlerView2DSelection::resetInternalHandlerIfNeeded() {
    // Does nothing until the sub-handler says it is done, so it can be called after any event.
    if (!m_internalHandler || !m_internalHandler->isDone())
        return;
    m_internalHandler.reset();
    if (m_view) {
        m_view->setDefaultCursor(m_view->getCursor(nullptr), false);
        // Continuing a movie track has switched the view to another tool, so the selection tool is
        // put back here for every sub-handler alike.
        m_view->setCurrent2DTool(E2DT_Selection, false);
        m_view->destroyOperatedLayerIfNotNeeded();
    }
    hideMagnifier();
    m_pickedProduct.reset();
    m_pickedHandle = -1;
    m_pickState = EPS_Idle;
}

// ---- Context menu ----

void CInputHandlerView2DSelection::adjustSelectionForContextMenu(const CXPoint& position, EPointerDevice device) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection || !m_project || !m_project->getCurrentBuildingStorey())
        return;
    m_pickPrecision = getPickPrecision(m_view, device);
    CObjPointer<CProduct> product;
    // Handles of the selection are tried first, since they can lie outside the product or over
    // another one. This way a menu opened on a handle belongs to the selected product.
    m_view->pickXYSelectedProductHandle(position, m_pickPrecision, product, false, false);
    if (!product)
        m_view->pickXYProductInCurrentSpatialStructure(position, m_pickPrecision, product);
    if (product && !product->isVisible())
        product.reset();
    bool changed = false;
    // A menu on empty space clears the selection, one on an unselected product selects just that,
    // and one on a selected product keeps the others selected with it. The interface is updated
    // only if something changed.
    if (!product) {
        changed = !selection->isSelectionEmpty();
        selection->deselectAll();
    } else if (!selection->isSelectedProduct(product.get())) {
        selection->setSelectedProducts({product});
        changed = true;
    }
    if (changed)
        if (UIController* controller = m_project->getUIController())
            controller->updateUserInterface(true, true);
}

bool CInputHandlerView2DSelection::canProcessCyclicPickFromMenu(const CXPoint& position, EPointerDevice device,
                                                                bool wallCommand) {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    // Not available in the middle of a pick, with nothing selected, or while a contour is edited.
    // What follows repeats the steps of tappedProduct with select false, so the answer comes
    // without touching the selection.
    if (m_pickState != EPS_Idle || !selection || selection->isSelectionEmpty() ||
        selection->getSelectionKind() == CSelection::ESK_ContourProduct)
        return false;
    m_pickPrecision = getPickPrecision(m_view, device);
    CObjPointer<CProduct> product;
    int handle = -1;
    pickInProduct(position, product, handle);
    updateSelectedProductIfItIsNotOperableImpl(m_view, product, handle, false);
    if (!product)
        return false;
    // The step to a room is offered to the command that is not for walls; the step to an arc,
    // next, to the wall command alone.
    if (!wallCommand && updateSelectionAsRoomImpl(m_view, position, product, false))
        return true;
    if (updateSelectionAsArcWallsImpl(m_view, product, false))
        return wallCommand;
    // The search may replace its argument, while the last test needs the type of the product that
    // was hit. Hence the copy.
    CObjPointer<CProduct> next = product;
    // A wall of the selected room, or a point inside it, picks that wall (or, from a wall, the room).
    const bool partOf = isProductPartOfAlreadySelectedArcWalls(m_view, product) ||
                        (selection->getSelectionKind() == CSelection::ESK_Room &&
                         isProductOrPointPartOfAlreadySelectedRoom(m_view, position, product));
    // The type must fit the command. Over a wall of the selected room the wall command gets true
    // and the other false; over a selected piece that is no wall, with another product under it,
    // it is the reverse.
    if (partOf || doCyclicPickInCommonGroupImpl(m_view, m_pickPrecision, position, next,
                                                selection->isSelectedProduct(product.get()), false))
        return wallCommand == product->isKindOf(ECI_Wall);
    return false;
}

void CInputHandlerView2DSelection::processCyclicPickFromMenu(const CXPoint& position, EPointerDevice device) {
    // The precision depends on the pointer device and must be set before the tap, whose picks use
    // it. The tap is made up from the menu's position, so the command follows the same path as a
    // real one.
    m_pickPrecision = getPickPrecision(m_view, device);
    CTappingEventArgs tap;
    tap.device = device;
    tap.position = position;
    tappedProduct(tap, false, true);
}

} // namespace zelkcore
