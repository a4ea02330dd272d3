/*
 * Keeps the set of selected products and answers which commands it permits. Each entry carries a
 * sequence number, an option word naming the chosen part, and an owned 3D outline. Changes to the
 * set drop a lazily built cache, which holds the products in selection order and a few class bits,
 * before products are told of a selection or a single removal. The methods keep a main product for
 * as long as the set is not empty, and the single-product queries rely on that. Outlines are built
 * by update3DSelectionBoxes and destroyed with their entry or on invalidation.
 */
#include "Core/Commands/Selection/CSelection.h"


#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/View3D/CLine3D.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <OgreMeshManager.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace zelkcore {

namespace {

// While this bit is clear, the class bits below and the sorted list are out of date and must not
// be read.
constexpr uint8_t kCacheValid = 0x1;
constexpr uint8_t kAllWalls = 0x2;
constexpr uint8_t kAllRoomSlabs = 0x4;
constexpr uint8_t kAllOpenings = 0x8;
constexpr uint8_t kAllFurniture = 0x10;

// The selection box's light mask, so that the sun and moon (0x10000) never light it, and its
// visibility flags: only a view that shows editing marks has this bit in its mask, never a picture,
// panorama, movie, preview or print render.
constexpr uint32_t kSelectionBoxMask = 0x100000;

bool isOf(const CProduct* product, EClassIdentification classId) { return product && product->isKindOf(classId); }
bool isExactly(const CProduct* product, EClassIdentification classId) {
    return product && product->getClassId() == classId;
}
// A null product matches nothing, so the main product of an empty selection can be passed without
// a test.
bool matches(const CProduct* product, unsigned classId, bool exact) {
    const auto wanted = static_cast<EClassIdentification>(classId);
    return exact ? isExactly(product, wanted) : isOf(product, wanted);
}
// Falls back to the product itself, so a non-null argument gives a non-null result.
const CProduct* operationRoot(const CProduct* product) {
    const CProduct* root = product->getOperationRoot();
    return root ? root : product;
}

// The walls joined at either end of a wall.
std::vector<const CProduct*> wallsJoinedAtEnds(const CProduct* product) {
    std::vector<const CProduct*> joined;
    const auto* wall = dynamic_cast<const CWall*>(product);
    if (!wall)
        return joined;
    for (const bool end : {false, true}) {
        const CWallConnection& connection = wall->getConnection(end);
        // The wall itself is left out, but a neighbour that meets it at both ends is listed twice,
        // so the result must not be used as a count of walls.
        for (const CObjPointer<CWall>& other : {connection.leftWall, connection.rightWall})
            if (other && other.get() != wall)
                joined.push_back(other.get());
    }
    return joined;
}

// How many segments an arc made from the wall could have at most: the arc precision one fifth of
// its thickness, as the arc tools' chains are cut; 0 for a product that is no wall.
int maxArcWallSegments(const CProduct* product) {
    const auto* wall = dynamic_cast<const CWall*>(product);
    if (!wall)
        return 0;
    const float thickness = wall->getThickness();
    // The precision scales with the wall: a thickness of 0.3 gives 0.06.
    return CalculateArcWall::findMaxSegmentsNumber(wall->getXYHandleLocation(0), wall->getXYHandleLocation(2),
                                                   0.2f * thickness, thickness);
}

// A roof side's segment opens in the elevation when it is a slope or a gable with both of its
// surfaces: the view shows one and draws the other behind it.
bool roofSideSegmentOpensInElevation(const CProduct* product, int segment) {
    const auto* side = dynamic_cast<const CRoofSide*>(product);
    // The negative test comes before the cast to unsigned, which would turn -1 into a huge number.
    // The range test in turn protects the access to the attributes behind it.
    if (!side || segment < 0 || unsigned(segment) >= side->getSegmentsCount() ||
        side->getAttributes()[size_t(segment)].type == EST_Hole)
        return false;
    return side->getFace(0, unsigned(segment)) && side->getFace(1, unsigned(segment));
}

// Roofs, roof sides, panels and slab openings did not offer these answers when the rules below
// were written; until they are asked, they see them as offering nothing: no room on either side,
// no filling, and every roof as automatic (the stricter answer for copying and deleting).
int wallRoomHint(const CProduct*, int /*side*/) { return -1; }
bool isAutomaticRoof(const CProduct* product) { return isExactly(product, ECI_Roof); }
const CProduct* panelHostOf(const CProduct* product) {
    const auto* panel = dynamic_cast<const CPanel*>(product);
    return panel ? panel->getPanelHost() : nullptr;
}
int slabOpeningFillingCount(const CProduct*) { return 0; }
// Adds the outline of the roof side's faces of that segment (-1: all); false when it has none.
bool addRoofSideFaces(CLine3D&, const CProduct*, int /*segment*/) { return false; }

// Locked and visible answers over the products, as (state, first value).
template <class Answer>
std::pair<int, bool> agreement(const std::vector<CObjPointer<CProduct>>& products, Answer answer) {
    // The state is 0 for no products, 1 when they agree and 2 when they differ. Locked, locked,
    // unlocked gives (2, true), so the second value speaks for the whole selection only in state
    // 1.
    if (products.empty())
        return {0, false};
    const bool first = answer(products.front().get());
    for (const auto& product : products)
        if (answer(product.get()) != first)
            return {2, first};
    return {1, first};
}

} // namespace

// ---- CAdditionalInfo -------------------------------------------------------------------------

CSelection::CAdditionalInfo::CAdditionalInfo(CAdditionalInfo&& other) noexcept
    : m_sequenceNumber(other.m_sequenceNumber), m_option(other.m_option),
      m_selectionBox(std::exchange(other.m_selectionBox, nullptr)) {}

// The box has a single owner: the old one is destroyed first and the pointer is taken out of the
// source, whose destructor then finds nothing to delete. The self test keeps an entry from
// destroying its own box.
CSelection::CAdditionalInfo& CSelection::CAdditionalInfo::operator=(CAdditionalInfo&& other) noexcept {
    if (this != &other) {
        destroySelectionBox();
        m_sequenceNumber = other.m_sequenceNumber;
        m_option = other.m_option;
        m_selectionBox = std::exchange(other.m_selectionBox, nullptr);
    }
    return *this;
}

CSelection::CAdditionalInfo::~CAdditionalInfo() { destroySelectionBox(); }

void CSelection::CAdditionalInfo::destroySelectionBox() {
    if (!m_selectionBox)
        return;
    // The lock is held over both detaching and deleting, and the node lets go of the object before
    // it is deleted, so the scene graph is not left with a dangling pointer.
    CXOgreLockGuard lock;
    if (Ogre::SceneNode* node = m_selectionBox->getParentSceneNode())
        node->detachObject(m_selectionBox);
    delete std::exchange(m_selectionBox, nullptr);
}

// An existing outline is kept, which makes repeated calls cheap; one that is out of date has to be
// destroyed first. A product without a scene node, or with a node that hangs under no parent, gets
// none for now and can be tried again later.
void CSelection::CAdditionalInfo::createSelectionBox(const CProduct* product) {
    if (!product || m_selectionBox || !(product->isKindOf(ECI_Element) || product->isKindOf(ECI_SpatialStructure)))
        return;
    const auto* owner = dynamic_cast<const CSceneNodeOwner*>(product);
    Ogre::SceneNode* node = owner ? owner->getSceneNode() : nullptr;
    if (!node || !node->getParentSceneNode())
        return;
    CXOgreLockGuard lock;
    m_selectionBox = new CLine3D(product->getSceneManager());
    m_selectionBox->setLightMask(kSelectionBoxMask);
    m_selectionBox->setVisibilityFlags(kSelectionBoxMask);
    bool filled = false;
    // The option word of a roof side holds five values per segment, so dividing by 5 gives the
    // segment; a negative option outlines them all.
    if (product->isKindOf(ECI_RoofSide)) {
        filled = addRoofSideFaces(*m_selectionBox, product, m_option < 0 ? -1 : int(m_option / 5));
    } else {
        Ogre::AxisAlignedBox box = product->getLocalAABB(0);
        if (box.isFinite()) {
            // Just outside the product's own faces, however the node scales it; a mirrored node
            // (a negative scale) still pads outwards.
            const float padding = Ogre::MeshManager::getSingleton().getBoundsPaddingFactor();
            const Ogre::Vector3 size = box.getSize();
            const Ogre::Vector3& scale = node->getScale();
            Ogre::Vector3 pad;
            for (int axis = 0; axis < 3; ++axis) {
                // The padding is computed in local units and scaled by the node afterwards, so the
                // limit of 0.02 is divided by the scale. With a padding factor of 0.01, a size of
                // 3 and a scale of 2, the smaller of 0.03 and 0.01 is taken, which shows as 0.02.
                // A zero scale skips the division.
                const float screenPad = scale[axis] != 0.0f ? 0.02f / std::fabs(scale[axis]) : 0.02f;
                pad[axis] = std::min(padding * size[axis], screenPad);
            }
            box.setExtents(box.getMinimum() - pad, box.getMaximum() + pad);
            m_selectionBox->addBoundBox(box);
            filled = true;
        }
    }
    // An outline without geometry is not attached but stays in m_selectionBox, so later calls
    // return early until it is destroyed.
    if (filled && m_selectionBox->generateVertexData())
        node->attachObject(m_selectionBox);
}

// ---- The set ---------------------------------------------------------------------------------

CSelection::CSelection() = default;

CSelection::~CSelection() = default;

void CSelection::selectProduct(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    // Selecting a product again makes it the main one; its sequence number and option stay, and
    // the product is not told.
    if (m_products.count(product)) {
        m_mainProduct = product;
        m_changed = true;
        return;
    }
    // A room selection is a unit, so adding a product replaces it. Other kinds keep their products
    // and fall back to an ordinary selection.
    if (m_selectionKind == ESK_Room)
        deselectAll();
    m_selectionKind = ESK_Ordinary;
    m_roomHint = -1;
    m_products.emplace(product, CAdditionalInfo(m_nextSequenceNumber++));
    if (!m_mainProduct)
        m_mainProduct = product;
    // Dropped before the product is told, so that queries made from the notification see the new
    // set.
    dropCache();
    notifySelectionChanged(product.get(), true);
    m_changed = true;
}

void CSelection::deselectProduct(const CObjPointer<CProduct>& product) {
    const auto it = product ? m_products.find(product) : m_products.end();
    if (it == m_products.end())
        return;
    // The argument may refer to the key inside the map or to m_mainProduct, both of which change
    // below. This copy stays usable after the erase.
    const CObjPointer<CProduct> holder(product);
    m_products.erase(it);
    // Taking one product out of a room selection dissolves it: the rest are deselected too. The
    // main product is then already null and the replacement below does not apply.
    if (m_selectionKind == ESK_Room)
        deselectAll();
    m_selectionKind = ESK_Ordinary;
    m_roomHint = -1;
    // The successor is the first entry in the container's own order, not the one selected
    // earliest.
    if (m_mainProduct == holder)
        m_mainProduct = m_products.empty() ? nullptr : m_products.begin()->first;
    dropCache();
    notifySelectionChanged(holder.get(), false);
    m_changed = true;
}

void CSelection::deselectAll() {
    // Told while the set is still full, through references that outlive the clearing.
    const std::vector<CObjPointer<CProduct>> products = productsInAddressOrder();
    for (const auto& product : products)
        notifySelectionChanged(product.get(), false);
    m_products.clear();
    m_mainProduct.reset();
    // Numbers restart here. They stay distinct within the set because the counter is reset only
    // when the set has been emptied.
    m_nextSequenceNumber = 1;
    m_selectionKind = ESK_Ordinary;
    m_roomHint = -1;
    m_changed = true;
    dropCache();
}

void CSelection::deselectAllWithProjectNotEqualTo(const CProject* project) {
    // Deselecting erases from the map and can even clear it, so the loop over the entries is left
    // at once and started afresh. It ends because each further round has removed at least one
    // product.
    for (bool removed = true; removed;) {
        removed = false;
        for (const auto& entry : m_products)
            if (entry.first->getProject() != project) {
                const CObjPointer<CProduct> product = entry.first;
                deselectProduct(product);
                removed = true;
                break;
            }
    }
}

void CSelection::setSelectedProducts(const std::vector<CObjPointer<CProduct>>& products) {
    // Starting from an empty set makes the order of the vector the selection order and its first
    // product the main one. A product that occurs twice is kept once and becomes the main one at
    // its second occurrence.
    deselectAll();
    for (const auto& product : products)
        selectProduct(product);
}

void CSelection::setSelectedProductsAsRoomSelection(const std::vector<CObjPointer<CProduct>>& products, int roomHint) {
    setSelectedProducts(products);
    // Set after the products are in, because selectProduct resets the kind to ordinary and would
    // clear the set before each addition if the kind were already ESK_Room.
    m_selectionKind = ESK_Room;
    m_roomHint = roomHint;
    if (roomHint < 0)
        return;
    for (const auto& product : products) {
        if (!isOf(product.get(), ECI_Wall))
            continue;
        const bool onSide0 = wallRoomHint(product.get(), 0) == roomHint;
        const bool onSide1 = wallRoomHint(product.get(), 1) == roomHint;
        if (onSide0 != onSide1)
            setSelProductPart(product.get(), onSide0 ? 0 : 1);
    }
}

void CSelection::setSelectedProductsAsArcWallSelection(const std::vector<CObjPointer<CProduct>>& products) {
    setSelectedProducts(products);
    m_selectionKind = ESK_ArcWall;
    m_roomHint = -1;
}

void CSelection::setSelectedProductAsContourProductSelection(const CObjPointer<CProduct>& product) {
    deselectAll();
    selectProduct(product);
    // Assigned after selectProduct, which resets the kind. A null product leaves an empty set that
    // still has this kind.
    m_selectionKind = ESK_ContourProduct;
    m_roomHint = -1;
}

void CSelection::selectAll(CSpatialStructure* structure, bool) {
    deselectAll();
    if (!structure)
        return;
    // Copies: selecting tells products, which may change the lists.
    const auto products = structure->getProducts();
    for (const auto& product : products)
        if (product && !product->isLocked() && product->isVisible())
            selectProduct(product);
    const auto auxiliary = structure->getAuxiliaryProducts();
    for (const auto& product : auxiliary) {
        if (!product || product->isLocked() || !product->isVisible())
            continue;
        // Of the layout guides, those bound to the plan view are taken; guides of other views are
        // passed over.
        if (const auto* guide = dynamic_cast<const CLayoutGuide*>(product.get()))
            if (guide->getViewBinding().m_viewType != PLAN_VIEW)
                continue;
        selectProduct(product);
    }
}

void CSelection::notifySelectionChanged(CProduct* product, bool selected) {
    if (!product)
        return;
    // With at most two products in the set, the 2D bounds of those that have handles are renewed
    // as well. Going from one product to two therefore also refreshes the first, although its own
    // selection did not change.
    product->onSelectionChanged(selected);
    if (m_products.size() <= 2)
        for (const auto& product : productsInAddressOrder())
            if (product->hasHandles())
                product->invalidate2DBoundBox();
}

// ---- Option words ----------------------------------------------------------------------------

CSelection::CAdditionalInfo* CSelection::findInfo(const CProduct* product) {
    // Null covers both a null product and one that is not selected; callers treat the two alike.
    const auto it = product ? m_products.find(product) : m_products.end();
    return it == m_products.end() ? nullptr : &it->second;
}

const CSelection::CAdditionalInfo* CSelection::findInfo(const CProduct* product) const {
    const auto it = product ? m_products.find(product) : m_products.end();
    return it == m_products.end() ? nullptr : &it->second;
}

// An unselected product gives 0, the same as a selected one whose option is 0, so this cannot
// serve to test for selection.
int64_t CSelection::getSelProductOpt(const CProduct* product) const {
    const CAdditionalInfo* info = findInfo(product);
    return info ? info->m_option : 0;
}

void CSelection::setSelProductOpt(const CProduct* product, int64_t option) {
    CAdditionalInfo* info = findInfo(product);
    // An unchanged option stops here, which spares the rebuilt outline and the notification.
    if (!info || info->m_option == option)
        return;
    info->m_option = option;
    if (product->isKindOf(ECI_RoofSide)) {
        // The outline follows the chosen segment.
        info->destroySelectionBox();
        info->createSelectionBox(product);
    }
    // The argument is const, but the key of the entry gives the modifiable pointer that the
    // notification needs. The product is told that it is selected once more, so that it can react
    // to the new part.
    const auto it = m_products.find(product);
    notifySelectionChanged(it->first.get(), true);
    m_changed = true;
}

// Narrows the option to its low 32 bits, which is lossless for values stored through
// setSelProductPart.
int CSelection::getSelProductPart(const CProduct* product) const { return int32_t(getSelProductOpt(product)); }

void CSelection::setSelProductPart(const CProduct* product, int part) { setSelProductOpt(product, int64_t(part)); }

EMovieSelectionOpt CSelection::getSelMovieOpt(const CProduct* track) const { return getSelProductOpt(track); }

void CSelection::setSelMovieOpt(const CProduct* track, EMovieSelectionOpt option) { setSelProductOpt(track, option); }

// The default stands in for a negative option of a selected product. A product that is not
// selected gives 0 whatever the default is.
int CSelection::getSelRoofSideSegment(const CProduct* product, int defaultSegment) const {
    const CAdditionalInfo* info = findInfo(product);
    if (!info)
        return 0;
    return info->m_option < 0 ? defaultSegment : int(info->m_option / 5);
}

void CSelection::setSelRoofSideSegment(const CProduct* product, unsigned segment) {
    const CAdditionalInfo* info = findInfo(product);
    if (!info)
        return;
    // Keeps the face part and exchanges the segment. Option 7 is segment 1 with part 2; choosing
    // segment 3 gives 3 * 5 + 2 = 17. A negative option has no part to keep and starts from 0.
    const int64_t facePart = info->m_option >= 0 ? info->m_option % 5 : 0;
    setSelProductOpt(product, int64_t(int32_t(segment * 5u)) + facePart);
}

int CSelection::getSelProductSide(const CProduct* product) const {
    if (!product)
        return -1;
    const int64_t option = getSelProductOpt(product);
    switch (product->getClassId()) {
    case ECI_RoofSide: {
        // The part within the segment decides: 15 and 16 give sides 0 and 1, while 17 to 19 give
        // -1. A negative remainder gives -1 too.
        const int64_t part = option % 5;
        return part == 0 ? 0 : part == 1 ? 1 : -1;
    }
    case ECI_Opening:
        // The options alternate between the sides: 0 and 2 give side 1, 1 and 3 give side 0.
        return option >= 0 && option <= 3 ? int((option + 1) % 2) : -1;
    case ECI_Wall:
        return int32_t(option);
    default:
        return -1;
    }
}

// ---- Queries ---------------------------------------------------------------------------------

bool CSelection::isSelectedProduct(const CProduct* product) const { return findInfo(product) != nullptr; }

bool CSelection::allOf(unsigned classId) const {
    // An empty selection counts as not being of the class, which keeps class-specific commands off
    // when nothing is selected.
    if (m_products.empty())
        return false;
    for (const auto& entry : m_products)
        if (!matches(entry.first.get(), classId, false))
            return false;
    return true;
}

bool CSelection::areAllSelectedOf(unsigned classId) const {
    uint8_t bit = 0;
    // These four classes are answered from bits computed together with the sorted list; another
    // class is checked by a walk over the set.
    switch (classId) {
    case ECI_Wall: bit = kAllWalls; break;
    case ECI_RoomSlab: bit = kAllRoomSlabs; break;
    case ECI_Opening: bit = kAllOpenings; break;
    case ECI_Furniture: bit = kAllFurniture; break;
    default: return allOf(classId);
    }
    if (!(m_cacheState & kCacheValid))
        updateCache();
    return (m_cacheState & bit) != 0;
}

bool CSelection::isSelectionHasAnyOf(unsigned classId) const {
    for (const auto& entry : m_products)
        if (matches(entry.first.get(), classId, false))
            return true;
    return false;
}

CObjPointer<CProduct> CSelection::getFirstSelectedWithClassId(unsigned classId, bool exact) const {
    if (matches(m_mainProduct.get(), classId, false))
        return m_mainProduct;
    // The sorted list is used so that the match selected earliest wins, independent of the map's
    // order.
    for (const auto& product : sortedProducts())
        if (matches(product.get(), classId, exact))
            return product;
    return nullptr;
}

CObjPointer<CProduct> CSelection::getSingleSelectedWithClassId(unsigned classId, bool exact) const {
    // With one entry in the set, the main product is that entry, so the map need not be read.
    if (m_products.size() == 1 && matches(m_mainProduct.get(), classId, exact))
        return m_mainProduct;
    return nullptr;
}

bool CSelection::isPredefinedCameraSelected() const { return getSingleSelectedWithClassId(ECI_Camera, true) != nullptr; }

std::vector<CObjPointer<CProduct>> CSelection::getAllSelectedWithClassId(unsigned classId, bool exact) const {
    std::vector<CObjPointer<CProduct>> result;
    for (const auto& product : sortedProducts())
        if (matches(product.get(), classId, exact))
            result.push_back(product);
    return result;
}

std::vector<CObjPointer<CProduct>> CSelection::getAllWithDrawableShape() const {
    std::vector<CObjPointer<CProduct>> result;
    for (const auto& product : sortedProducts())
        if (product->canDrawShape())
            result.push_back(product);
    return result;
}

CObjPointer<CProduct> CSelection::getFirstInspectingProduct() const {
    // For rooms and arc walls a wall is preferred over the main product, which may be of another
    // class; without a wall the main product is used after all.
    if (m_selectionKind == ESK_Room || m_selectionKind == ESK_ArcWall)
        if (CObjPointer<CProduct> wall = getFirstSelectedWithClassId(ECI_Wall, false))
            return wall;
    return m_mainProduct;
}

CObjPointer<CProduct> CSelection::getSingleLightOwnerProduct() const {
    if (m_products.size() == 1 && m_mainProduct && m_mainProduct->asLightOwner())
        return m_mainProduct;
    return nullptr;
}

CObjPointer<CProduct> CSelection::get3DPreviewSuggestion() const {
    // Elements come first, then spatial structures. A camera or a movie track is considered only
    // when it is the whole selection, and a track needs an option other than -1. A planar terrain
    // found on the way ends the search with null rather than with the next candidate.
    CObjPointer<CProduct> result = getFirstSelectedWithClassId(ECI_Element, false);
    if (!result)
        result = getFirstSelectedWithClassId(ECI_SpatialStructure, false);
    if (!result && m_products.size() == 1) {
        if (isOf(m_mainProduct.get(), ECI_Camera))
            result = m_mainProduct;
        else if (isOf(m_mainProduct.get(), ECI_MovieTrack) && getSelMovieOpt(m_mainProduct.get()) != -1)
            result = m_mainProduct;
    }
    if (isOf(result.get(), ECI_PlanarTerrain))
        return nullptr;
    return result;
}

void CSelection::getSortedSelectedProducts(std::vector<CObjPointer<CProduct>>& products) const {
    std::vector<std::pair<int64_t, CObjPointer<CProduct>>> ordered;
    ordered.reserve(m_products.size());
    for (const auto& entry : m_products)
        ordered.emplace_back(entry.second.m_sequenceNumber, entry.first);
    // Compares the sequence numbers alone; they are distinct, so the order is fully determined.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    products.clear();
    for (auto& entry : ordered)
        products.push_back(std::move(entry.second));
}

void CSelection::visitSelection(CVisitor* visitor) {
    if (!visitor)
        return;
    // A copy: a visitor may change the selection.
    const std::vector<CObjPointer<CProduct>> products = sortedProducts();
    for (const auto& product : products)
        product->visit(visitor, CVisitor::kVisitAlone);
}

std::pair<int, bool> CSelection::isSelectionLocked() const {
    return agreement(productsInAddressOrder(), [](const CProduct* p) { return p->isLocked(); });
}

std::pair<int, bool> CSelection::isSelectionVisible() const {
    return agreement(productsInAddressOrder(), [](const CProduct* p) { return p->isVisible(); });
}

bool CSelection::isMovieNodeSelected() const {
    return m_products.size() == 1 && isOf(m_mainProduct.get(), ECI_MovieTrack) && getSelMovieOpt(m_mainProduct.get()) >= 0;
}

bool CSelection::isSelectedRoomContenOnlySharedWalls() const {
    if (m_selectionKind != ESK_Room)
        return false;
    for (const auto& entry : m_products)
        if (isOf(entry.first.get(), ECI_Wall) &&
            (wallRoomHint(entry.first.get(), 0) < 1 || wallRoomHint(entry.first.get(), 1) < 1))
            return false;
    return true;
}

// Checking direct neighbours is enough: if each selected wall has its neighbours selected, no
// chain of joined walls can lead out of the set. For a chain A, B, C with A and B selected, B
// fails because of C. A selection without walls gives true.
bool CSelection::areSelectedAllReachableWalls() const {
    for (const auto& entry : m_products) {
        if (!isOf(entry.first.get(), ECI_Wall))
            continue;
        for (const CProduct* joined : wallsJoinedAtEnds(entry.first.get()))
            if (joined && !isSelectedProduct(joined))
                return false;
    }
    return true;
}

bool CSelection::areSelectedAllAuxiliary() const {
    if (m_products.empty())
        return false;
    for (const auto& entry : m_products) {
        const CProduct* p = entry.first.get();
        if (!(isOf(p, ECI_Compass) || isOf(p, ECI_Image) || isOf(p, ECI_LayoutGuide) || isOf(p, ECI_Measurement) ||
              isOf(p, ECI_MovieTrack) || isOf(p, ECI_Text) || isOf(p, ECI_Camera)))
            return false;
    }
    return true;
}

void CSelection::updateCache() const {
    uint8_t state = 0;
    // Uses allOf and not areAllSelectedOf, which would call back into this method while the cache
    // is still invalid and recurse without end.
    if (allOf(ECI_Wall))
        state |= kAllWalls;
    if (allOf(ECI_RoomSlab))
        state |= kAllRoomSlabs;
    if (allOf(ECI_Opening))
        state |= kAllOpenings;
    if (allOf(ECI_Furniture))
        state |= kAllFurniture;
    getSortedSelectedProducts(m_sortedProducts);
    // The whole byte is replaced, which removes old class bits, and the valid bit is set after the
    // list is filled.
    m_cacheState = state | kCacheValid;
}

// ---- What the selection allows ---------------------------------------------------------------

bool CSelection::isCopyPasteAllowed() const {
    if (m_products.empty() || !m_mainProduct || isOf(m_mainProduct.get(), ECI_Compass))
        return false;
    // Parents are compared on the operation roots, so a part counts with the product that is
    // operated in its place. Roots under different parents rule out copying.
    const CSpatialStructure* parent = operationRoot(m_mainProduct.get())->getParent();
    if (!parent)
        return false;
    int fixed = 0;
    for (const auto& entry : m_products) {
        const CProduct* root = operationRoot(entry.first.get());
        if (root->getParent() != parent)
            return false;
        if (isExactly(root, ECI_Compass) || isExactly(root, ECI_Building) || isExactly(root, ECI_BuildingStorey) ||
            isExactly(root, ECI_BuildingSlab) || isOf(root, ECI_LayoutGuide) || isAutomaticRoof(root))
            ++fixed;
    }
    // Products that cannot be copied do not block the others: with three selected and one of them
    // fixed, 1 differs from 3 and the command is offered. It is refused when the whole selection
    // is fixed.
    return fixed != selectionCount();
}

bool CSelection::isDeleteAllowed() const {
    if (m_products.empty())
        return false;
    // Counts what must stay: locked roots, and parts of the structure in their usual place. A
    // building is fixed under a site and a storey or slab under a building, but the same class
    // under another parent is not. Unlike copying, a common parent is not required.
    int fixed = 0;
    for (const auto& entry : m_products) {
        const CProduct* root = operationRoot(entry.first.get());
        const CProduct* parent = root->getParent();
        if (root->isLocked() || isExactly(root, ECI_Compass) ||
            (isExactly(root, ECI_Building) && isOf(parent, ECI_Site)) ||
            (isExactly(root, ECI_BuildingStorey) && isOf(parent, ECI_Building)) ||
            (isExactly(root, ECI_BuildingSlab) && isOf(parent, ECI_Building)) ||
            (isExactly(root, ECI_RoofSide) && isOf(parent, ECI_Roof)) || isAutomaticRoof(root))
            ++fixed;
    }
    return fixed != selectionCount();
}

bool CSelection::isToggleTextFormatEffectAllowed() const {
    // One unlocked product with text is enough; the others do not matter.
    for (const auto& entry : m_products)
        if (entry.first->getText() && !entry.first->isLocked())
            return true;
    return false;
}

bool CSelection::isJumpToSelectionAllowed() const {
    return m_products.size() == 1 &&
           (isOf(m_mainProduct.get(), ECI_Element) || isOf(m_mainProduct.get(), ECI_SpatialStructure));
}

bool CSelection::isApplicableForGrouping(const CProduct* product) { return product && product->canBeGrouped(); }

bool CSelection::canGroup() const {
    const CSpatialStructure* parent = nullptr;
    int count = 0;
    for (const auto& entry : m_products) {
        // Products that cannot be grouped are passed over and do not forbid the command. At least
        // two groupable ones with the same parent are needed, and the first of them sets the
        // parent.
        if (!isApplicableForGrouping(entry.first.get()))
            continue;
        if (count++ == 0)
            parent = entry.first->getParent();
        else if (entry.first->getParent() != parent)
            return false;
    }
    return count >= 2;
}

bool CSelection::canUngroup() const { return isSelectionHasAnyOf(ECI_Group); }

bool CSelection::canMerge() const {
    // A single unlocked group can be merged as it is; the walk below handles loose products.
    if (m_products.size() == 1 && isOf(m_mainProduct.get(), ECI_Group) && !m_mainProduct->isLocked())
        return true;
    const CProduct* single = nullptr;
    const CSpatialStructure* parent = nullptr;
    int count = 0;
    for (const auto& entry : m_products) {
        const CProduct* product = entry.first.get();
        if (!isApplicableForGrouping(product))
            continue;
        // One locked candidate forbids the merge, while locked products that cannot be grouped
        // have been passed over already.
        if (product->isLocked())
            return false;
        if (count++ == 0) {
            parent = product->getParent();
            single = product;
        } else if (product->getParent() != parent) {
            return false;
        }
    }
    if (count >= 2)
        return true;
    if (count == 0)
        return false;
    // Reached with exactly one candidate, so the merge is about the materials within that element,
    // and fewer than two leave nothing to join.
    const auto* element = dynamic_cast<const CElement*>(single);
    if (!element || !single->isKindOf(ECI_Element) || element->getMaterialNamesCount() < 2)
        return false;
    // A path-based block qualifies from two materials on. Another element with 5 distinct
    // materials does not, but it does with 33, or with 5 of which some are duplicates.
    return single->isKindOf(ECI_PathBasedBlock) || element->getMaterialNamesCount() > 32 ||
           element->hasMaterialDuplicates();
}

bool CSelection::isEditTypeAndRepresentationAllowed() const {
    // The size test has to come first: with an empty selection the main product is null and must
    // not be dereferenced.
    if (m_products.size() != 1 || m_mainProduct->isLocked())
        return false;
    const CProduct* product = m_mainProduct.get();
    return isOf(product, ECI_Furniture) || isOf(product, ECI_Sprite) ||
           (isOf(product, ECI_SlabOpening) && slabOpeningFillingCount(product) == 1);
}

bool CSelection::isEditLightSourcesAllowed(bool) const {
    return m_products.size() == 1 && !m_mainProduct->isLocked() &&
           (isOf(m_mainProduct.get(), ECI_Furniture) || isOf(m_mainProduct.get(), ECI_Sprite));
}

bool CSelection::isEditInGoogleSketchUpAllowed() const {
    return m_products.size() == 1 && !m_mainProduct->isLocked() &&
           (isOf(m_mainProduct.get(), ECI_Furniture) || isOf(m_mainProduct.get(), ECI_Group));
}

CObjPointer<CProduct> CSelection::isEditWallPanelAllowed() const {
    // Returns the first product that opens, in the container's order and not that of selection.
    // The classes are tested in turn, so the last branch is reached by products that are none of
    // the ones above.
    for (const auto& entry : m_products) {
        const CProduct* product = entry.first.get();
        bool opens = false;
        if (isOf(product, ECI_Wall)) {
            opens = !product->isLocked();
        } else if (isOf(product, ECI_RoofSide)) {
            // A selected roof side without a chosen segment, that is with a negative option, is
            // tested by its segment 0.
            opens = !product->isLocked() &&
                    roofSideSegmentOpensInElevation(product, getSelRoofSideSegment(product, 0));
        } else if (isOf(product, ECI_Panel)) {
            const CProduct* host = panelHostOf(product);
            // The host has to exist and be unlocked too, since the panel is opened through the
            // elevation of its wall or roof side.
            opens = !product->isLocked() && host && !host->isLocked() &&
                    (isOf(host, ECI_Wall) || isOf(host, ECI_RoofSide));
        } else if (const auto* camera = dynamic_cast<const CCamera*>(product)) {
            // A range test that relies on the enumerators from ECDT_North to ECDT_West being
            // consecutive.
            opens = camera->getCameraDefType() >= CCamera::ECDT_North && camera->getCameraDefType() <= CCamera::ECDT_West;
        } else {
            opens = product->isEVAuxProduct();
        }
        if (opens)
            return entry.first;
    }
    return nullptr;
}

bool CSelection::isConvertAutoRoofToCustomAllowed() const {
    if (m_products.empty())
        return false;
    // A single roof is decided here. If it is locked it goes on to the loop, which accepts nothing
    // but roof sides and so refuses it.
    if (m_products.size() == 1 && !m_mainProduct->isLocked() && isAutomaticRoof(m_mainProduct.get()))
        return true;
    const CSpatialStructure* parent = nullptr;
    bool first = true;
    for (const auto& product : sortedProducts()) {
        if (!isOf(product.get(), ECI_RoofSide))
            return false;
        // A separate flag marks the first side, because a null parent is a possible value and
        // could not mark it. The sides must share one parent, which is tested after the loop.
        if (first)
            parent = product->getParent();
        else if (product->getParent() != parent)
            return false;
        first = false;
    }
    return isAutomaticRoof(parent);
}

bool CSelection::isChangeRoofTypeAllowed() const {
    if (m_products.empty())
        return false;
    // A single roof qualifies whether it is locked or not. Otherwise the selection has to consist
    // of roof sides with one common parent.
    if (m_products.size() == 1 && isExactly(m_mainProduct.get(), ECI_Roof))
        return true;
    const CSpatialStructure* parent = nullptr;
    bool first = true;
    for (const auto& product : sortedProducts()) {
        if (!isOf(product.get(), ECI_RoofSide))
            return false;
        if (first)
            parent = product->getParent();
        else if (product->getParent() != parent)
            return false;
        first = false;
    }
    return true;
}

// More than one segment is required, because a single segment would be the straight wall again.
// The size test guards the access to the main product.
bool CSelection::isMakeArcWallAllowed() const {
    return m_products.size() == 1 && !m_mainProduct->isLocked() && isOf(m_mainProduct.get(), ECI_Wall) &&
           maxArcWallSegments(m_mainProduct.get()) > 1;
}

// ---- 3D outlines -----------------------------------------------------------------------------

void CSelection::update3DSelectionBoxes() {
    // Builds what is missing, since createSelectionBox returns early for entries that have an
    // outline. Calling this after each change of the selection or of a product's shape is
    // therefore cheap.
    for (auto& entry : m_products)
        entry.second.createSelectionBox(entry.first.get());
}

void CSelection::invalidate3DSelectionBoxFor(CProduct* product) {
    // The state flag turns away unselected products before the map is searched. The outline is
    // just destroyed here and appears again with the next update3DSelectionBoxes.
    if (!product || !product->hasStateFlags(CProduct::SF_Selected))
        return;
    if (CAdditionalInfo* info = findInfo(product))
        info->destroySelectionBox();
}

const CLine3D* CSelection::getSelectionBox(const CProduct* product) const {
    const CAdditionalInfo* info = findInfo(product);
    return info ? info->m_selectionBox : nullptr;
}

// ---- Cache -----------------------------------------------------------------------------------

void CSelection::dropCache() {
    // Clearing the valid bit is enough for the class bits, which are not read without it. The list
    // is emptied as well, so that it does not hold on to deselected products.
    m_cacheState &= static_cast<uint8_t>(~kCacheValid);
    m_sortedProducts.clear();
}

// The reference points into the cache, which dropCache empties. Code that calls out to something
// that may change the selection has to copy the list first, as visitSelection does.
const std::vector<CObjPointer<CProduct>>& CSelection::sortedProducts() const {
    if (!(m_cacheState & kCacheValid))
        updateCache();
    return m_sortedProducts;
}

// Returns a copy in the container's own order. It neither needs nor fills the cache, and the copy
// stays intact when a notification changes the set during a walk.
std::vector<CObjPointer<CProduct>> CSelection::productsInAddressOrder() const {
    std::vector<CObjPointer<CProduct>> products;
    products.reserve(m_products.size());
    for (const auto& entry : m_products)
        products.push_back(entry.first);
    return products;
}

} // namespace zelkcore
