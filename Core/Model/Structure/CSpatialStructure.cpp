/*
 * Keeps a structure's children in two sorted lists, elements and nested structures in one and
 * auxiliary products in the other, and carries events, visits, boxes and scene changes down to
 * them. Lookups in the main list are binary searches, so it has to be re-sorted after a sort key
 * changes in place. Removal tells the remaining products to drop their links before the product
 * leaves the list; an open RemovalBatch gathers those notices for elements and sends them once at
 * its end. Events may change the lists, so they are sent over copies. A structure's scene node
 * hangs under its parent's, so parents create theirs first.
 */
#include "Core/Model/Structure/CSpatialStructure.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View3D/CScene.h"

#include <OgreSceneNode.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace zelkcore {

namespace {

// Before and after children, on copies of the lists, without auxiliaries and mouldings.
constexpr CVisitor::Behaviour kStoreyHeightBehaviour = CVisitor::kBeforeChildren | CVisitor::kAfterChildren |
                                                       CVisitor::kWalkCopies | CVisitor::kSkipAuxiliaryProducts |
                                                       CVisitor::kSkipMouldings;

} // namespace

// Without create no scene node is made here; setParent() or afterLoadEvent() makes it later.
CSpatialStructure::CSpatialStructure(CSpatialStructure* parent, bool create) : CProduct(parent, create) {
    if (create)
        createScene();
}

CSpatialStructure::~CSpatialStructure() {
    // Every child goes with the structure. All of them first hear at once that their siblings go,
    // so that they drop their links to one another, over a copy of the lists as the handlers may
    // change them; telling each child of each other one made closing a large storey quadratic.
    // Then each hears that it goes and that its structure goes, and is let go.
    const Products auxiliaries(m_auxiliaryProducts);
    const Products products(m_products);
    // The set is used only to compare addresses; the two copies above keep the children alive
    // while it is in use.
    std::unordered_set<const CRoot*> going;
    going.reserve(auxiliaries.size() + products.size());
    for (const Products* list : {&auxiliaries, &products})
        for (const auto& child : *list)
            if (child)
                going.insert(child.get());
    const Products listening = [this] {
        Products all(m_products);
        all.insert(all.end(), m_auxiliaryProducts.begin(), m_auxiliaryProducts.end());
        return all;
    }();
    for (const auto& child : listening)
        if (child)
            child->deleteRootsEvent(going);
    for (const Products* list : {&auxiliaries, &products}) {
        for (const auto& child : *list) {
            if (!child)
                continue;
            child->deleteRootEvent(child.get());
            child->deleteRootEvent(this);
            // A child that is held elsewhere outlives the structure, so its parent pointer must
            // not stay behind.
            child->setParent(nullptr);
        }
    }
    // The lists still hold the children at this point, so their scenes are taken down before the
    // structure's own node.
    destroyScene();
}

bool CSpatialStructure::isKindOf(EClassIdentification classId) const {
    return classId == ECI_SpatialStructure || CProduct::isKindOf(classId);
}

EClassIdentification CSpatialStructure::getClassId() const { return ECI_SpatialStructure; }

// The structure's node has to exist before the children load, since a nested structure hangs its
// own node under it. The placement is copied to the node last.
void CSpatialStructure::afterLoadEvent(IfcGeometricProjectionEnum view) {
    createScene();
    for (Products* list : {&m_products, &m_auxiliaryProducts}) {
        const Products children(*list);
        for (const auto& child : children)
            if (child)
                child->afterLoadEvent(view);
    }
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

namespace {

// The structure the walk of deleteRootEvent() tells of a going root for itself alone: its
// children are the walk's.
thread_local const CSpatialStructure* tl_toldAlone = nullptr;

} // namespace

// Passes the news of a going root to everything below. Suppose storey S goes and holds group G, a
// structure, with a chair in it. S's direct products hear of S; G hears of S and then of G, which
// destroys its scene; the chair hears of S, of G, and then of the set of both.
void CSpatialStructure::deleteRootEvent(CRoot* root) {
    if (!root)
        return;
    // The walk below reaches the children itself, so a structure told by it handles only its own
    // scene here. Without this stop each level would start another walk over its whole subtree.
    if (tl_toldAlone == this) {
        if (root == this)
            destroyScene();
        return;
    }
    // Every product below hears of `root`. When a structure goes (`root` is it or its parent)
    // everything below it goes too: each child hears of its own structure, and what lies deeper
    // hears of the going structures above it at once. One walk with a list of its own, not a
    // recursion per level, so that a deep tree neither overflows the stack nor costs its size
    // times its depth. It holds what it has yet to reach, since the handlers may take products
    // out; this structure is its caller's to hold.
    struct Pending {
        // The structure whose two child lists are to be walked next.
        CSpatialStructure* structure;
        // Keeps a nested structure alive until its turn; null for the structure the walk began at.
        CObjPointer<CProduct> holder;
        // Whether this structure itself goes, in which case everything below it goes too.
        bool going;
    };
    // Gathers the going structures found so far in the whole walk. A structure is entered before
    // its children are walked, so their set always contains it.
    std::unordered_set<const CRoot*> goingStructures;
    // A going parent takes this structure with it, so both cases count as its own going.
    const bool selfGoing = root == this || root == getParent();
    if (selfGoing)
        goingStructures.insert(this);
    // Marks the structure for the length of one call. The earlier mark is put back because a
    // handler may start another walk on the same thread in the meantime.
    const auto tellItself = [](CSpatialStructure& structure, CRoot* about) {
        const CSpatialStructure* const before = tl_toldAlone;
        tl_toldAlone = &structure;
        structure.deleteRootEvent(about);
        tl_toldAlone = before;
    };
    std::vector<Pending> pending;
    pending.push_back({this, nullptr, selfGoing});
    // The last entry is taken first, so the walk goes deep before wide and the list holds only
    // structures still to be reached.
    while (!pending.empty()) {
        const Pending current = std::move(pending.back());
        pending.pop_back();
        CSpatialStructure* structure = current.structure;
        for (Products* list : {&structure->m_products, &structure->m_auxiliaryProducts}) {
            const Products children(*list);
            for (const auto& child : children) {
                if (!child)
                    continue;
                if (child->isKindOf(ECI_SpatialStructure)) {
                    auto& sub = static_cast<CSpatialStructure&>(*child);
                    // Going is inherited from above, or starts here when the root is this child or
                    // the structure that holds it.
                    const bool going = current.going || root == child.get() || root == structure;
                    tellItself(sub, root);
                    // When the root is the child itself, the call before has already told it so.
                    if (going && root != child.get())
                        tellItself(sub, child.get());
                    if (going)
                        goingStructures.insert(child.get());
                    pending.push_back({&sub, child, going});
                    continue;
                }
                child->deleteRootEvent(root);
                // When the root is the holding structure, the line above has already told the
                // child of it.
                if (current.going && root != structure) {
                    child->deleteRootEvent(structure);
                    // A set of one holds only the current structure, of which the child has just
                    // heard.
                    if (goingStructures.size() > 1)
                        child->deleteRootsEvent(goingStructures);
                }
            }
        }
    }
    // The scene goes last, after the handlers below have run. destroyScene() takes the children's
    // scenes with it.
    if (selfGoing)
        destroyScene();
}

namespace {

// What the open removal batches of this thread have taken out, in order, and from where.
struct RemovalBatchState {
    // How many batches are open on this thread, nested ones included.
    int depth = 0;
    // Each entry pairs the structure a product was taken from with the product, and holds both
    // until the batch ends.
    std::vector<std::pair<CObjPointer<CSpatialStructure>, CObjPointer<CProduct>>> removed;
    // Storeys whose room drops wait for the batch's end: each drop walks the whole storey.
    std::vector<CObjPointer<CBuildingStorey>> deferringStoreys;
};

// One state for each thread, so a batch gathers only the removals made on the thread that opened
// it.
thread_local RemovalBatchState tl_removals;

} // namespace

// Batches may be nested: each one only raises the count, and the outermost one does the telling
// when it ends.
CSpatialStructure::RemovalBatch::RemovalBatch() { ++tl_removals.depth; }

CSpatialStructure::RemovalBatch::~RemovalBatch() {
    if (--tl_removals.depth > 0)
        return;
    // The products are held until they are told of, so that no address in the set is reused.
    const auto removed = std::exchange(tl_removals.removed, {});
    // Both lists are emptied before anyone is told, so a handler that opens a batch of its own
    // starts with fresh ones.
    const auto deferring = std::exchange(tl_removals.deferringStoreys, {});
    // The removals are told first, and only then do the storeys carry out the room drops they put
    // off.
    if (!removed.empty())
        tellOfRemovals(removed);
    for (const auto& storey : deferring)
        storey->getRoomDatabase()->endDeferringRoomDrops();
}

void CSpatialStructure::RemovalBatch::tellOfRemovals(
    const std::vector<std::pair<CObjPointer<CSpatialStructure>, CObjPointer<CProduct>>>& removed) {
    // A product put back before the end is not gone.
    std::unordered_set<const CRoot*> going;
    going.reserve(removed.size());
    std::vector<CSpatialStructure*> structures;
    std::unordered_set<const CSpatialStructure*> seen;
    for (const auto& [structure, product] : removed) {
        // removeProduct() clears the parent, so a parent found here means the product was added
        // again, to this or another structure.
        if (product->getParent())
            continue;
        going.insert(product.get());
        // Each structure is told once, in the order of its first removal, however many products it
        // lost: ten chairs from one storey make one call with ten addresses.
        if (seen.insert(structure.get()).second)
            structures.push_back(structure.get());
    }
    if (going.empty())
        return;
    // What stayed hears of everything that went; what went hears of what went with it, as one
    // taken out after another would have.
    for (CSpatialStructure* structure : structures)
        structure->deleteRootsEvent(going);
    for (const auto& entry : removed)
        if (going.count(entry.second.get()))
            entry.second->deleteRootsEvent(going);
}

// The structure keeps no links of its own to drop here and only passes the set on. Nested
// structures do the same, so it reaches the whole subtree.
void CSpatialStructure::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    for (Products* list : {&m_products, &m_auxiliaryProducts}) {
        const Products children(*list);
        for (const auto& child : children)
            if (child)
                child->deleteRootsEvent(roots);
    }
}

// Adds clones of the other's children to those already here; nothing is removed first. A child
// whose clone() returns null is left out.
void CSpatialStructure::eq(const CProduct* other) {
    if (!other || other == this)
        return;
    CProduct::eq(other);
    if (!other->isKindOf(ECI_SpatialStructure))
        return;
    const auto* structure = static_cast<const CSpatialStructure*>(other);
    for (const Products* list : {&structure->m_products, &structure->m_auxiliaryProducts})
        for (const auto& child : *list)
            if (child)
                if (CObjPointer<CProduct> copy = child->clone())
                    addProduct(copy.get());
    // Set last, because adding a camera puts the cursor back to 0.
    m_cameraCursor = structure->m_cameraCursor;
}

// The copy is given the same parent but is not entered in that parent's lists; this is left to the
// caller.
CObjPointer<CProduct> CSpatialStructure::clone() const {
    CObjPointer<CProduct> copy(new CSpatialStructure(getParent(), true));
    copy->eq(this);
    return copy;
}

void CSpatialStructure::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// A depth of 0 visits only the structure itself, and a negative depth sets no limit. With depth 2
// the children are walked with 1 left and theirs with 0, where the walk stops.
void CSpatialStructure::visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) {
    if (!visitor)
        return;
    if (depth == 0) {
        visit(visitor, CVisitor::kVisitAtDepthLimit);
        return;
    }
    const bool walkAuxiliaries = !(behaviour & CVisitor::kSkipAuxiliaryProducts);
    // When auxiliary products are skipped, a structure that holds nothing else counts as empty and
    // gets its single visit.
    if (m_products.empty() && (!walkAuxiliaries || m_auxiliaryProducts.empty())) {
        visit(visitor, CVisitor::kVisitNothingToWalk);
        return;
    }
    const int childDepth = depth > 0 ? depth - 1 : depth;
    if (behaviour & CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitBeforeChildren);
    visitor->visitCollectionHierarchically(m_products, behaviour, childDepth);
    if (walkAuxiliaries)
        visitor->visitCollectionHierarchically(m_auxiliaryProducts, behaviour, childDepth);
    // The visit after the children is left out only when the behaviour asks for the one before and
    // not for the one after. With neither flag set the structure is still visited here.
    if ((behaviour & (CVisitor::kBeforeChildren | CVisitor::kAfterChildren)) != CVisitor::kBeforeChildren)
        visit(visitor, CVisitor::kVisitAfterChildren);
}

// A structure that got its scene in setParent() was left detached and only has to be attached now.
// The node and its placement have to be ready before the children join.
void CSpatialStructure::afterInsertEvent(CViewResourcer* view) {
    if (getScene())
        attachScene();
    else
        createScene();
    updateSceneNodePlacement();
    for (Products* list : {&m_products, &m_auxiliaryProducts}) {
        const Products children(*list);
        for (const auto& child : children)
            if (child)
                child->afterInsertEvent(view);
    }
}

void CSpatialStructure::setupViewContextEvent(CViewContext* context) {
    const Products children(m_products);
    for (const auto& child : children)
        if (child)
            child->setupViewContextEvent(context);
}

// Each child's bound is given in its own coordinates, so its placement turns it into this
// structure's before the union. Layout guides are left out and do not widen the bound.
CXRect CSpatialStructure::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    CXRect bound = CXRect::ZERO;
    for (const auto& child : m_products)
        if (child)
            bound = bound.unionRect(child->getPlacement().AABoundLRtoGR(child->getLocal2DBound(view)), true);
    for (const auto& child : m_auxiliaryProducts)
        if (child && !child->isKindOf(ECI_LayoutGuide))
            bound = bound.unionRect(child->getPlacement().AABoundLRtoGR(child->getLocal2DBound(view)), true);
    return bound;
}

// Terrain adds no extent of its own but guarantees a box. With terrain alone the result runs from
// 0 to 2 in height at the origin, a box whose top is at 1.2 is raised to 2, and one reaching 5
// stays as it is.
Ogre::AxisAlignedBox CSpatialStructure::getLocalAABB(unsigned flags) const {
    Ogre::AxisAlignedBox box;
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return box;
    bool hasTerrain = false;
    for (const auto& child : m_products) {
        if (!child)
            continue;
        if (child->isKindOf(ECI_PlanarTerrain)) {
            hasTerrain = true;
            continue;
        }
        box.merge(child->getGlobalAABB(flags));
    }
    if (hasTerrain) {
        // A structure holding terrain always has a box, reaching at least 2 up.
        if (box.isNull())
            box.setExtents(Ogre::Vector3::ZERO, Ogre::Vector3::ZERO);
        if (box.isFinite() && box.getMaximum().z < 2.0f) {
            Ogre::Vector3 maximum = box.getMaximum();
            maximum.z = 2.0f;
            box.setMaximum(maximum);
        }
    }
    return box;
}

// A null or infinite box has no usable height and gives 0. A box from -0.3 to 2.7 gives 3.
float CSpatialStructure::getHeight() const {
    const Ogre::AxisAlignedBox box = getGlobalAABB(0);
    if (!box.isFinite())
        return 0.0f;
    return box.getMaximum().z - box.getMinimum().z;
}

void CSpatialStructure::setElevation(float elevation) {
    moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getLocation().z));
}

// Climbs the parents until one answers with a storey; a structure without a parent has none.
CBuildingStorey* CSpatialStructure::getMyBuildingStorey() const {
    return getParent() ? getParent()->getMyBuildingStorey() : nullptr;
}

void CSpatialStructure::setParent(CSpatialStructure* parent) {
    CProduct::setParent(parent);
    if (!parent)
        return;
    // The state has to be read before createScene(), since afterwards it could no longer be told
    // whether the structure was in the graph before.
    const bool wasAttached = getScene() && getScene()->isAttached();
    createScene();
    // A structure joins the scene graph only when it is inserted.
    if (!wasAttached)
        detachScene();
}

// Children first, as their nodes hang below this one.
void CSpatialStructure::destroyScene() {
    for (Products* list : {&m_products, &m_auxiliaryProducts}) {
        const Products children(*list);
        for (const auto& child : children)
            if (child)
                child->destroyScene();
    }
    CSceneNodeOwner::destroyScene();
}

CSceneManager* CSpatialStructure::getSceneManager() const { return CSceneNodeOwner::getSceneManager(); }

// The node goes under the parent's node. Only a structure without a parent, such as the site, asks
// the project for one, and without either the parent node passed on is null.
void CSpatialStructure::createScene() {
    Ogre::SceneNode* parentNode = nullptr;
    if (CSpatialStructure* parent = getParent())
        parentNode = parent->getSceneNode();
    else if (CProject* project = getProject())
        parentNode = project->getSceneNode();
    _createScene(parentNode);
}

void CSpatialStructure::updateSceneNodePlacement() {
    Ogre::SceneNode* node = getSceneNode();
    if (!node || !isOgreAlive())
        return;
    // The node is shared with rendering, so position, direction and scale are set under one lock.
    // There must be no return between here and the unlock.
    CXOgreLock::lock();
    node->setPosition(getLocation());
    node->setOrientation(getDirection());
    const Ogre::Vector3& scale = getScale();
    // A zero on any axis would flatten the node, so such a scale is not applied and the node keeps
    // the one it had.
    if (scale.x != 0.0f && scale.y != 0.0f && scale.z != 0.0f)
        node->setScale(scale);
    invalidateAllShadowMaps();
    CXOgreLock::unlock();
}

Ogre::AxisAlignedBox CSpatialStructure::_getWorldAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    // A detached node has no place in the world, so the result is a null box, which changes
    // nothing when merged.
    if (!getScene() || !getScene()->isAttached())
        return Ogre::AxisAlignedBox();
    return getScene()->getWorldAABB();
}

// Returns the index the product had before the events ran, or -1 if it was not here. Links are
// dropped while the product still has its parent and its place in the list; the parent is cleared
// after that.
int CSpatialStructure::removeProduct(CProduct* product) {
    // Nothing holds a product without references, so it is in no list; holding one here would
    // delete it on the way out.
    if (!product || product->getRefCount() == 0)
        return -1;
    const CObjPointer<CProduct> holder(product);
    int index = -1;
    if (product->isKindOf(ECI_Element) || product->isKindOf(ECI_SpatialStructure)) {
        // The search comes first: the events drop the product's links (glue, dimensions, scene),
        // which a product that stays where it is must keep.
        const auto it = findProduct(holder);
        if (it == m_products.end())
            return -1;
        index = static_cast<int>(it - m_products.begin());
        product->beforeRemoveEvent();
        // A structure's going reaches everything below it: it is told at once even in a batch.
        if (tl_removals.depth > 0 && !product->isKindOf(ECI_SpatialStructure)) {
            // A storey is entered once in a batch, at its first removal, so that each
            // beginDeferringRoomDrops() is matched by one endDeferringRoomDrops().
            if (CBuildingStorey* storey = getMyBuildingStorey(); storey && storey->getRoomDatabase()) {
                auto& deferring = tl_removals.deferringStoreys;
                if (std::find(deferring.begin(), deferring.end(), storey) == deferring.end()) {
                    deferring.emplace_back(storey);
                    storey->getRoomDatabase()->beginDeferringRoomDrops();
                }
            }
            // In a batch only the product itself hears at once. Its siblings hear at the batch's
            // end, so removing many products does not walk the storey for each of them.
            product->deleteRootEvent(product);
            tl_removals.removed.emplace_back(CObjPointer<CSpatialStructure>(this), holder);
        } else {
            // The product is still in the list, so this walk reaches it as well as its siblings.
            deleteRootEvent(product);
        }
        // The events may have changed the list; the product is taken out where it stands now.
        const size_t at = size_t(index) < m_products.size() && m_products[size_t(index)] == holder
                              ? size_t(index)
                              : size_t(std::find(m_products.begin(), m_products.end(), holder) - m_products.begin());
        // A handler may already have taken the product out, and then there is nothing left to
        // erase.
        if (at < m_products.size())
            m_products.erase(m_products.begin() + std::ptrdiff_t(at));
        noteMembershipChange();
    } else {
        // Checked before the event is sent, so that a product that is not here hears nothing.
        if (std::find(m_auxiliaryProducts.begin(), m_auxiliaryProducts.end(), holder) == m_auxiliaryProducts.end())
            return -1;
        // The cursor is an index into this list, and removing an entry would shift what it points
        // at.
        if (product->isKindOf(ECI_Camera))
            m_cameraCursor = 0;
        product->beforeRemoveEvent();
        index = removeAuxiliaryProduct(product);
        if (index < 0)
            return -1;
    }
    product->setParent(nullptr);
    invalidate2DBoundBox();
    setProjectChangedFlags(0x2);
    if (CProject* project = getProject())
        project->fillRemovedProductViewRects(product);
    return index;
}

// Sorts the product into the list for its kind and makes this structure its parent, but does not
// tell it that it was inserted. A new nested structure therefore stays detached until
// afterInsertEvent().
void CSpatialStructure::addProduct(CProduct* product) {
    if (!product)
        return;
    // Holds a product that nobody else holds yet, so that the temporary pointers used on the way
    // do not delete it.
    const CObjPointer<CProduct> holder(product);
    if (product->isKindOf(ECI_Element) || product->isKindOf(ECI_SpatialStructure)) {
        // What follows the storey height takes it before the product is sorted in.
        if (CBuildingStorey* storey = getMyBuildingStorey()) {
            CStoreyHeightChangedVisitor visitor(storey, storey->getHeight());
            product->visitHierarchy(&visitor, kStoreyHeightBehaviour, -1);
        }
        addProductToCollection(m_products, holder);
    } else {
        if (product->isKindOf(ECI_Camera))
            m_cameraCursor = 0;
        addAuxiliaryProduct(product);
    }
    product->setParent(this);
    noteMembershipChange();
    invalidate2DBoundBox();
    setProjectChangedFlags(0x1);
}

// The full insertion: afterInsertEvent() needs the parent set by addProduct(), as scene nodes are
// hung under the parent's.
void CSpatialStructure::insertProduct(CProduct* product, CViewResourcer* view) {
    if (!product)
        return;
    const CObjPointer<CProduct> holder(product);
    addProduct(product);
    product->afterInsertEvent(view);
}

// Only the entry at the insertion place is compared, so a product already listed is noticed as
// long as the list is in order. It is then logged and not entered twice.
bool CSpatialStructure::addProductToCollection(Products& products, const CObjPointer<CProduct>& product) {
    if (!product)
        return false;
    const auto it = std::lower_bound(products.begin(), products.end(), product, deepProductFunc);
    if (it != products.end() && *it == product) {
        CXLogMessage(0, "%s product was not added to collection", product->getTitleName().c_str());
        return false;
    }
    products.insert(it, product);
    return true;
}

// Works like addProductToCollection() with the auxiliary order, but passes over a duplicate
// silently.
void CSpatialStructure::addAuxiliaryProduct(CProduct* product) {
    if (!product)
        return;
    const CObjPointer<CProduct> holder(product);
    const auto it = std::lower_bound(m_auxiliaryProducts.begin(), m_auxiliaryProducts.end(), holder, deepAuxProductFunc);
    if (it != m_auxiliaryProducts.end() && *it == holder)
        return;
    m_auxiliaryProducts.insert(it, holder);
}

int CSpatialStructure::removeAuxiliaryProduct(CProduct* product) {
    if (!product)
        return -1;
    // A search from the front does not depend on the order, so a product whose title changed since
    // it was sorted in is still found.
    const auto it = std::find(m_auxiliaryProducts.begin(), m_auxiliaryProducts.end(), product);
    if (it == m_auxiliaryProducts.end())
        return -1;
    const int index = static_cast<int>(it - m_auxiliaryProducts.begin());
    // The list may hold the last reference, and erasing it must not delete the product before the
    // method is done.
    const CObjPointer<CProduct> holder(*it);
    product->setParent(nullptr);
    m_auxiliaryProducts.erase(m_auxiliaryProducts.begin() + index);
    return index;
}

// Takes products from the end, so that the rest need not move up. Auxiliary products stay.
void CSpatialStructure::removeAllProducts() {
    while (!m_products.empty()) {
        const CObjPointer<CProduct> last = m_products.back();
        if (removeProduct(last.get()) < 0) {
            // Its sort key changed without a re-sort, so the search missed it; taking it out
            // directly keeps the loop from running for ever.
            m_products.pop_back();
            noteMembershipChange();
            if (last && last->getParent() == this)
                last->setParent(nullptr);
        }
    }
}

// Takes the product out without any event and leaves its parent as it is. It has to be called
// before a sort key changes, because the search goes by the present keys; tmpInsertProduct() then
// sorts it in by the new ones.
bool CSpatialStructure::tmpRemoveProduct(const CObjPointer<CProduct>& product) {
    const auto it = findProduct(product);
    if (it == m_products.end())
        return false;
    m_products.erase(it);
    noteMembershipChange();
    return true;
}

void CSpatialStructure::tmpInsertProduct(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    const auto it = std::lower_bound(m_products.begin(), m_products.end(), product, deepProductFunc);
    if (it != m_products.end() && *it == product)
        return;
    m_products.insert(it, product);
    noteMembershipChange();
}

// Restores the order that the binary searches rely on after sort keys changed in place.
void CSpatialStructure::resortProducts() {
    std::sort(m_products.begin(), m_products.end(), deepProductFunc);
    noteMembershipChange();
    setProjectChangedFlags(0x4);
}

// Looks only in the main list: an auxiliary product or null gives false.
bool CSpatialStructure::hasProduct(const CObjPointer<CProduct>& product) const {
    return findProduct(product) != m_products.end();
}

// A product that is not found gives the size of the list, which is no valid index.
size_t CSpatialStructure::getProductIndex(const CObjPointer<CProduct>& product) const {
    return static_cast<size_t>(findProduct(product) - m_products.begin());
}

// The climb starts at the product's parent, so a structure does not count as its own parent.
bool CSpatialStructure::isIndirectParentOf(const CProduct* product) const {
    for (const CSpatialStructure* p = product ? product->getParent() : nullptr; p; p = p->getParent())
        if (p == this)
            return true;
    return false;
}

// Returns false and changes nothing for a building or for a structure without a project. On the
// way out the product is deselected first, so that the selection does not keep one that has left
// the tree.
bool CSpatialStructure::setProductInserted(CProduct* product, bool inserted) {
    CProject* project = getProject();
    if (!product || isKindOf(ECI_Building) || !project)
        return false;
    const CObjPointer<CProduct> holder(product);
    if (inserted) {
        addProduct(product);
        product->afterInsertEvent(nullptr);
    } else {
        project->getSelection()->deselectProduct(holder);
        removeProduct(product);
    }
    return true;
}

void CSpatialStructure::setViewContextForDependentProducts(CViewContext* context) {
    if (!context)
        return;
    CViewContextChangedVisitor visitor(context);
    // Walks without a depth limit and with auxiliary products included, each structure after its
    // children.
    visitHierarchy(&visitor, CVisitor::kAfterChildren, -1);
}

// Starts a run over the cameras that getNextCamera() continues. Both share one cursor, so two runs
// cannot be interleaved, and adding or removing a camera begins the run again.
CProduct* CSpatialStructure::getFirstCamera() {
    m_cameraCursor = 0;
    return getNextCamera();
}

CProduct* CSpatialStructure::getNextCamera() {
    while (m_cameraCursor < m_auxiliaryProducts.size()) {
        // The cursor moves on before the test, so the next call resumes behind the product
        // returned here.
        CProduct* product = m_auxiliaryProducts[m_cameraCursor++].get();
        if (product && product->isKindOf(ECI_Camera))
            return product;
    }
    return nullptr;
}

// Nested structures pass the call on in the same way, so the lights of the whole subtree go.
void CSpatialStructure::removeAllLights() {
    const Products children(m_products);
    for (const auto& child : children)
        if (child)
            child->removeAllLights();
}

// Adds up the elevations along the parents: a storey at 3 in a building at 0.5 on a site at 0 lies
// at 3.5. Only heights are added, without any rotation or scale.
float CSpatialStructure::getWorldElevation() const {
    float elevation = getElevation();
    for (const CSpatialStructure* p = getParent(); p; p = p->getParent())
        elevation += p->getElevation();
    return elevation;
}

void CSpatialStructure::getMinMaxExternalSlice(float& min, float& max) const {
    // The largest float values stand for no limit. The lowest storey stays open downwards and the
    // top one upwards, so what lies below or above the building still falls into a slice. A middle
    // storey at 3 with a height of 2.7 gives 3 to 5.7.
    min = -3.4028235e38f;
    max = 3.4028235e38f;
    const CBuildingStorey* storey = getMyBuildingStorey();
    if (!storey)
        return;
    if (storey->getBuildingStoreyBelowThis())
        min = storey->getWorldElevation();
    if (storey->getBuildingStoreyAboveThis())
        max = storey->getWorldElevation() + storey->getHeight();
}

bool CSpatialStructure::isExternal(const CProduct* product) {
    if (!product)
        return false;
    switch (product->getClassId()) {
    case ECI_Camera:
    case ECI_UserCamera:
    case ECI_Compass:
    case ECI_MovieTrack:
        return true;
    default:
        return false;
    }
}

// Narrower than isExternal(): an ECI_Camera is external but shows in no slice, so it falls to the
// default.
bool CSpatialStructure::isExternalAndInSlice(const CProduct* product, float min, float max) {
    if (!product)
        return false;
    switch (product->getClassId()) {
    // The compass belongs to no height and shows in every slice.
    case ECI_Compass:
        return true;
    case ECI_UserCamera: {
        const float z = product->getLocation().z;
        // Both ends count, so a camera exactly on the border of two slices shows in both.
        return min <= z && z <= max;
    }
    case ECI_MovieTrack: {
        Ogre::AxisAlignedBox box = product->getGlobalAABB(0);
        // A path with no box of its own spans the heights of its nodes.
        if (!box.isFinite()) {
            // Node positions are relative to the track, so its placement brings them to the
            // heights the slice is given in.
            const Ogre::Matrix4 toParent = product->getPlacement().get3DTransform();
            for (const CMovieNode& node : static_cast<const CMovieTrack*>(product)->getNodes())
                box.merge(toParent * node.m_position);
        }
        // Overlapping is enough, and touching counts: a path from 2 to 4 shows in the slice from 0
        // to 3 and in the one from 3 to 6. A path without nodes leaves the box null and shows in
        // none.
        return box.isFinite() && box.getMinimum().z <= max && box.getMaximum().z >= min;
    }
    default:
        return false;
    }
}

// A loft storey gets the same type as roofs and dormers, other storeys get 0, and every other
// structure gets 1.
int CSpatialStructure::getDefaultWallType() const {
    switch (getClassId()) {
    case ECI_Roof:
    case ECI_RoofDormer:
        return 2;
    case ECI_BuildingStorey:
        return static_cast<const CBuildingStorey*>(this)->isLoft() ? 2 : 0;
    default:
        return 1;
    }
}

void CSpatialStructure::turnTesselationForBuildingProducts(const Products& products, bool on) {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    const float factor = settings->APGetTessellationFactor();
    // The sign of the factor is the switch and its size the setting, so 0.5 turned off becomes
    // -0.5 and comes back as 0.5. If the sign already fits, nothing is rebuilt.
    if ((factor > 0.0f) == on)
        return;
    // A factor of 0 has no sign to turn: it becomes the default.
    const float magnitude = factor != 0.0f ? std::fabs(factor) : 1.0f;
    settings->APSetTessellationFactor(on ? magnitude : -magnitude);
    for (const auto& product : products) {
        // A nested structure is not rebuilt itself but has the building elements below it rebuilt.
        // Terrain is left out at both levels.
        if (!product || !product->isKindOf(ECI_BuildingElement) || product->isKindOf(ECI_PlanarTerrain)) {
            if (product && product->isKindOf(ECI_SpatialStructure))
                static_cast<CSpatialStructure*>(product.get())
                    ->rebuildRepresentationForKindOfClass(ECI_BuildingElement, MODEL_VIEW, ECI_PlanarTerrain, false);
            continue;
        }
        product->updateRepresentation(MODEL_VIEW);
    }
}

// Goes down through nested structures without testing them against the kind. The auxiliary
// products are taken at the starting level only, since the calls further down pass false.
void CSpatialStructure::rebuildRepresentationForKindOfClass(EClassIdentification kind, IfcGeometricProjectionEnum view,
                                                            EClassIdentification excluded, bool auxiliaries) {
    const auto rebuild = [&](CProduct& product) {
        if (product.isKindOf(kind) && !product.isKindOf(excluded))
            product.updateRepresentation(view);
    };
    const Products children(m_products);
    for (const auto& child : children) {
        if (!child)
            continue;
        if (child->isKindOf(ECI_SpatialStructure))
            static_cast<CSpatialStructure*>(child.get())->rebuildRepresentationForKindOfClass(kind, view, excluded, false);
        else
            rebuild(*child);
    }
    if (auxiliaries) {
        const Products others(m_auxiliaryProducts);
        for (const auto& child : others)
            if (child)
                rebuild(*child);
    }
}

namespace {

// Both sorting rules order first by the class's weight, then by the product's own weight: -1, 0, 1.
int compareSortingWeights(const CProduct& a, const CProduct& b) {
    // The class decides before anything else, so a product's own weight only orders products whose
    // classes weigh the same, such as doors and windows.
    const int weightA = CSpatialStructure::getClassSortingWeight(a.getClassId());
    const int weightB = CSpatialStructure::getClassSortingWeight(b.getClassId());
    if (weightA != weightB)
        return weightA < weightB ? -1 : 1;
    const int instanceA = a.getInstanceSortingWeight(), instanceB = b.getInstanceSortingWeight();
    if (instanceA != instanceB)
        return instanceA < instanceB ? -1 : 1;
    return 0;
}

} // namespace

// The order of the main list. Null pointers come first, then weights, elevation, name and GUID
// decide in turn. A change to any of these needs a re-sort, or findProduct() may miss the product.
bool CSpatialStructure::deepProductFunc(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b) {
    if (!a || !b)
        return !a && b;
    if (const int byWeight = compareSortingWeights(*a, *b))
        return byWeight < 0;
    const auto sortElevation = [](const CProduct& p) {
        float z = p.getLocation().z;
        // Furniture and groups sort by a raised height: one at 0 with a sort height of 0.9 comes
        // after one at 0.5 with none.
        if (p.isKindOf(ECI_Furniture) || p.isKindOf(ECI_Group))
            z += p.getSortHeight();
        return z;
    };
    const float elevationA = sortElevation(*a), elevationB = sortElevation(*b);
    if (elevationA != elevationB)
        return elevationA < elevationB;
    const int names = a->getCustomName().compare(b->getCustomName());
    if (names != 0)
        return names < 0;
    // The GUID settles what is otherwise equal, so products with different GUIDs have a definite
    // order and the search can land on the exact one.
    return ZelkCompareGuids(a->getGUID(), b->getGUID()) < 0;
}

// The auxiliary order compares titles and leaves elevation out, so moving a camera or compass does
// not disturb the list.
bool CSpatialStructure::deepAuxProductFunc(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b) {
    if (!a || !b)
        return !a && b;
    if (const int byWeight = compareSortingWeights(*a, *b))
        return byWeight < 0;
    const int titles = a->getTitleName().compare(b->getTitleName());
    if (titles != 0)
        return titles < 0;
    return ZelkCompareGuids(a->getGUID(), b->getGUID()) < 0;
}

// Lower weights come first: images at -1000, then room slabs, mouldings and walls, with terrain
// last at 3000. Classes not listed weigh 0 and fall between the roofs at -100 and the texts at
// 1000. Changing a value changes the order of every list sorted afterwards.
int CSpatialStructure::getClassSortingWeight(EClassIdentification classId) {
    switch (classId) {
    case ECI_Wall: return -400;
    case ECI_RoomSlab: return -600;
    case ECI_Opening: return -300;
    case ECI_Moulding: return -500;
    case ECI_Door: return -350;
    case ECI_Window: return -350;
    case ECI_Text: return 1000;
    case ECI_Measurement: return 1100;
    case ECI_LayoutGuide: return 1400;
    case ECI_Camera: return 1200;
    case ECI_UserCamera: return 1200;
    case ECI_Image: return -1000;
    case ECI_Compass: return 1500;
    case ECI_MovieTrack: return 1300;
    case ECI_SlabOpening: return -200;
    case ECI_Stairs: return -350;
    case ECI_WallPanel: return -300;
    case ECI_PlanarTerrain: return 3000;
    case ECI_Roof: return -100;
    case ECI_RoofSide: return -200;
    case ECI_RoofDormer: return -150;
    default: return 0;
    }
}

// The binary search is right only while the list is in order. A product whose key changed since it
// was sorted in may be reported as absent.
CSpatialStructure::Products::const_iterator CSpatialStructure::findProduct(const CObjPointer<CProduct>& product) const {
    if (!product)
        return m_products.end();
    const auto it = std::lower_bound(m_products.begin(), m_products.end(), product, deepProductFunc);
    // The entry must be the same object, not merely one that sorts equally.
    return it != m_products.end() && *it == product ? it : m_products.end();
}

} // namespace zelkcore
