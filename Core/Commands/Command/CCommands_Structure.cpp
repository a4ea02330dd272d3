/*
 * Moves products between the structures of a project and keeps their placements, dimension
 * bindings, gluing and selection consistent on the way. Membership changes go through setMember
 * and thus through the property core, which records each for undo. Since leaving a structure frees
 * the dimension ends bound to a product, a move collects those ends first, lets them go, changes
 * the container and binds them again. Grouping, ungrouping and merging run inside an undo group
 * that is closed with their result, so a step that fails part-way is rolled back. The group
 * helpers rely on that: they return false without tidying up themselves.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Selection/EDeleteSelectionFlags.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CSlabOpening.h"

#include <OgreMatrix4.h>

#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace zelkcore {

namespace {

// Switches the plan back to the structure it showed before.
class CUndoActionSetCurrentSpatialStructure final : public CUndoAction {
public:
    CUndoActionSetCurrentSpatialStructure(CProject* project, CProduct* former)
        : m_project(project), m_former(former) {}
    void Invoke() override {
        // `m_former` may be null if no structure was current before; setCurrentSpatialStructure
        // then returns false and the plan stays as it is. On success it registers the record for
        // the way back.
        if (CCommands* commands = m_project->getCommands(true))
            commands->setCurrentSpatialStructure(m_former);
    }

private:
    CProject* m_project;
    CObjPointer<CProduct> m_former;
};

// Gives a product its glued-by sides back; running it records the sides it replaces.
class CUndoActionSetGluedBy final : public CUndoAction {
public:
    // Holds the command object by reference, so the record must not outlive it.
    CUndoActionSetGluedBy(CCommands& commands, CProduct* product, uint16_t sides)
        : m_commands(commands), m_product(product), m_sides(sides) {}
    void Invoke() override {
        CGlueableObject* glued = m_product->asGlueableObject();
        if (!glued)
            return;
        // Registered before the sides change, because it has to hold the sides that are about to
        // be replaced.
        m_commands.registerUndo(std::make_shared<CUndoActionSetGluedBy>(m_commands, m_product.get(), glued->getGluedBy()));
        // Clears all sides first, so that sides gained in the meantime do not mix with the
        // recorded ones. Recorded sides of 0 leave the product with none.
        glued->setGluedBy(EGBT_AllSides, false);
        if (m_sides)
            glued->setGluedBy(EGluedByType(m_sides), true);
    }

private:
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    uint16_t m_sides;
};

// Membership through the property core, so each insertion and removal has its own record.
bool setMember(CCommands& commands, CSpatialStructure* structure, CProduct* product, bool inserted, bool ignoreLock) {
    // Callers pass a parent straight from getParent(), so a null structure is an ordinary failure
    // here.
    if (!structure || !product)
        return false;
    // The structure may hold the last other reference to the product when it is taken out.
    const CObjPointer<CProduct> holder(product);
    // Key 210 makes the change regardless of locks, key 209 respects them; the value 1 puts the
    // product in and 0 takes it out.
    if (!commands.setValueForKey(structure, product, ignoreLock ? 210 : 209, inserted ? 1 : 0))
        return false;
    commands.setActionName("");
    return true;
}

int planUsage(const CProject* project) {
    return project && project->getUseAutoRepresentations() ? 3 : 2;
}

// The members of a group, followed by its annotations.
CCommands::Products membersOf(const CGroup& group) {
    // Returned as a copy, so that callers can loop over it while the members leave the group.
    CCommands::Products members = group.getProducts();
    members.insert(members.end(), group.getAuxiliaryProducts().begin(), group.getAuxiliaryProducts().end());
    return members;
}

// One end of a dimension bound to a product.
struct BoundEnd {
    CObjPointer<CProduct> dimension;
    // Serves to tell the ends of different products apart; `limit` is the position in the
    // dimension's list of limits, `index` the binding to give back.
    CProduct* product;
    unsigned limit;
    int index;
};

// The bound ends of every dimension of the project that names one of `products`, in one walk.
std::vector<BoundEnd> boundEndsOf(CProject* project, const CCommands::Products& products) {
    struct Collect : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            auto* dimension = dynamic_cast<CMeasurement*>(product);
            if (!dimension)
                return;
            const auto& limits = dimension->getMeasurementLimits();
            // Each limit is looked at by itself: a dimension with both ends on named products
            // gives two entries, one with a single such end gives one.
            for (size_t i = 0; i < limits.size(); ++i)
                if (limits[i].isBound() && named.count(limits[i].getProduct().get()))
                    ends.push_back({CObjPointer<CProduct>(dimension), limits[i].getProduct().get(), unsigned(i),
                                    limits[i].getBindingIndex()});
        }
        std::unordered_set<const CProduct*> named;
        std::vector<BoundEnd> ends;
    } collect;
    // The set lets one walk over the project serve all products, however many are moved.
    for (const auto& product : products)
        collect.named.insert(product.get());
    if (project && !collect.named.empty())
        project->visitAll(&collect, CVisitor::kAfterChildren, -1);
    // The vector is a member of a local object, which return does not move by itself; without
    // std::move it would be copied.
    return std::move(collect.ends);
}

// Takes a product out of one structure and puts it into another. Taking it out frees the ends of
// the dimensions bound to it, as deleting it would; a product that only changes its container
// keeps them: they are let go first and bound again once it is in, each with its record, so undo
// and redo give them back too.
void rebind(CCommands& commands, const std::vector<BoundEnd>& ends, CProduct* product, bool bind) {
    // `ends` covers all products of the operation, so the ones of this product are picked out.
    // Writing -1 frees an end, writing the stored index binds it again; the key carries the number
    // of the limit.
    for (const BoundEnd& end : ends)
        if (end.product == product)
            commands.setValueForKey(end.dimension.get(), product, makePropertyKey(213, end.limit),
                                    bind ? end.index : -1);
}

// Binds the ends again without records, where a failed change let them go and nothing rolled the
// release back (a command object without an undo manager).
void restoreBindings(const std::vector<BoundEnd>& ends) {
    for (const BoundEnd& end : ends) {
        // The cast holds because boundEndsOf stores nothing but measurements.
        auto* dimension = static_cast<CMeasurement*>(end.dimension.get());
        // The dimension may have fewer limits now than when the end was collected, so the number
        // is checked before use.
        CMeasurementLimit* limit = end.limit < dimension->getMeasurementLimits().size() ? dimension->getLimit(end.limit)
                                                                                         : nullptr;
        // Ends that the rollback has already given back are left alone, which makes the call
        // harmless after a successful rollback.
        if (limit && (limit->getProduct().get() != end.product || limit->getBindingIndex() != end.index)) {
            limit->setProductBinding(end.product, end.index);
            dimension->invalidate2DBoundBox();
        }
    }
}

bool moveMember(CCommands& commands, const std::vector<BoundEnd>& ends, CSpatialStructure* from,
                CSpatialStructure* to, CProduct* product) {
    // The order matters: ends are freed while the product is still in `from` and bound after it
    // has arrived in `to`. Locks are ignored, so locked products move too. On failure the ends
    // stay free and the product may be in neither structure, so the caller has to roll back.
    rebind(commands, ends, product, false);
    const bool moved = setMember(commands, from, product, false, true) && setMember(commands, to, product, true, true);
    if (moved)
        rebind(commands, ends, product, true);
    return moved;
}

// The first groupable product decides which structure receives the group or the merged product.
CSpatialStructure* firstGroupableParent(const CCommands::Products& products) {
    for (const auto& product : products)
        if (product && CSelection::isApplicableForGrouping(product.get()))
            return product->getParent();
    return nullptr;
}

} // namespace

namespace {

// Calls `visit` for every element at or below `node`, the fillings of slab openings included, as
// the ungluing walk reaches them.
template <class Visit> void forEachElementUnder(CProduct* node, const Visit& visit) {
    if (!node)
        return;
    if (auto* element = dynamic_cast<CElement*>(node))
        visit(element);
    if (auto* structure = dynamic_cast<CSpatialStructure*>(node)) {
        // Iterates over a copy, because `visit` may change the structure's own list. The fillings
        // below are treated the same way.
        const CSpatialStructure::Products children(structure->getProducts());
        for (const auto& child : children)
            forEachElementUnder(child.get(), visit);
    }
    if (auto* opening = dynamic_cast<CSlabOpening*>(node)) {
        const CSlabOpening::Fillings fillings(opening->getFillings());
        for (const auto& filling : fillings)
            forEachElementUnder(filling.get(), visit);
    }
}

} // namespace

void CCommands::unglueProducts(const std::vector<CObjPointer<CProduct>>& products) {
    // The sides each product was glued by, per parent: one walk of each parent's hierarchy lets
    // all of them go, where one walk per product would take the square of the storey's size.
    std::unordered_map<CProduct*, std::unordered_map<CProduct*, uint16_t>> byParent;
    // Products that are locked, glued by nothing that counts (a value of 0 or 1) or without a
    // parent are passed over. This filter is stricter than the one in unglueProduct, which does
    // not look at the lock.
    for (const CObjPointer<CProduct>& product : products) {
        CGlueableObject* glued = product ? product->asGlueableObject() : nullptr;
        if (!glued || glued->getGluedBy() <= 1 || !product->getParent() || product->isLocked())
            continue;
        const uint16_t sides = glued->getGluedBy();
        // A product listed twice is taken once; a second record would make undo run twice for it.
        if (!byParent[product->getParent()].emplace(product.get(), sides).second)
            continue;
        registerUndo(std::make_shared<CUndoActionSetGluedBy>(*this, product.get(), sides));
    }
    for (auto& entry : byParent) {
        const auto& sides = entry.second;
        // With 200 products under one storey this walks the storey once instead of 200 times. Each
        // element looks its glued products up in the map.
        forEachElementUnder(entry.first, [&](CElement* element) {
            // A copy, since ungluing takes entries out of the element's own list.
            const std::vector<CObjPointer<CProduct>> glued(element->getGluedProducts());
            for (const CObjPointer<CProduct>& product : glued)
                if (const auto found = sides.find(product.get()); found != sides.end())
                    unglueObjectFromElement(product.get(), EGluedByType(found->second), element);
        });
        // The product's own marks go last, after the elements have let it go with the sides noted
        // at the start.
        for (const auto& [product, side] : sides)
            if (CGlueableObject* glueable = product->asGlueableObject())
                glueable->setGluedBy(EGluedByType(side), false);
    }
}

void CCommands::unglueProduct(CProduct* product) {
    CGlueableObject* glued = product ? product->asGlueableObject() : nullptr;
    if (!glued || glued->getGluedBy() <= 1)
        return;
    const uint16_t sides = glued->getGluedBy();
    // Recorded before the walk, with the sides as they still are.
    registerUndo(std::make_shared<CUndoActionSetGluedBy>(*this, product, sides));
    CGlueableObject::unglueFromHierarchy(product->getParent(), product, EGluedByType(sides));
}

bool CCommands::changeProductParent(CProduct* product, const CObjPointer<CSpatialStructure>& parent,
                                    bool keepPlacement) {
    if (!product || !parent || parent->isLocked())
        return false;
    CSpatialStructure* oldParent = product->getParent();
    // Already being there counts as success and leaves no undo record.
    if (oldParent == parent.get())
        return true;
    const CObjPointer<CProduct> holder(product);
    const CObjPointer<CSpatialStructure> oldHolder(oldParent);
    // Kept for the failure path, where the product must get back exactly the placement it has now.
    const CPlacement before(product->getLocation(), product->getDirection(), product->getScale());
    beginUndoGrouping();
    if (keepPlacement) {
        // Leads from the old parent's frame through the common one into the new parent's. With
        // unrotated parents at x = 10 and x = 4, a product at local x = 1 stands at 11 and gets
        // local x = 7. Both transforms have to be read before the product changes its parent.
        const Ogre::Matrix4 toNew = CProduct::get3DTransform(parent.get(), nullptr).inverse() *
                                    CProduct::get3DTransform(oldParent, nullptr);
        const Ogre::Vector3 position = toNew * product->getLocation();
        // Normalised because a rotation taken from a product of matrices need not have unit
        // length. Just position and direction are converted; the scale stays as it is.
        Ogre::Quaternion frame(toNew.linear());
        frame.normalise();
        moveProduct(product, position);
        orientProduct(product, frame * product->getDirection());
    }
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    // Noted before the product leaves its old parent, so the same kind of selection can be made
    // again at the end.
    const bool selected = selection && selection->isSelectedProduct(product);
    const bool contour = selected && selection->getSelectionKind() == CSelection::ESK_ContourProduct;
    // Only the container changes: the dimensions bound to the product stay bound, let go before
    // it leaves (which would free them) and bound again once it is in.
    const std::vector<BoundEnd> ends = boundEndsOf(m_pProject, Products{holder});
    rebind(*this, ends, product, false);
    // A locked product is refused by the membership change and stays where it is.
    if (oldParent && !setMember(*this, oldParent, product, false, false)) {
        // Rolls back the move and the turn made above, along with the released ends.
        endUndoGrouping(false);
        restoreBindings(ends);
        // A locked product gives true although it has not moved, so callers must not take true as
        // proof of the new parent. Other refusals give false.
        return product->isLocked();
    }
    // A structure that refuses the product (a building takes storeys only through its own
    // operations) must not leave it in no container: it goes back with its placement.
    if (!setMember(*this, parent.get(), product, true, false)) {
        endUndoGrouping(false);
        // Without an undo manager nothing was rolled back.
        if (oldParent && product->getParent() != oldParent)
            oldParent->setProductInserted(product, true);
        // Tolerance 0 catches even the smallest difference, so after a complete rollback nothing
        // is written.
        if (!product->getPlacement().isEqual(before, 0.0f))
            product->setPlacementData(before);
        // Has to follow the return to the old parent, since the ends belong to a product that is
        // in its container.
        restoreBindings(ends);
        return false;
    }
    rebind(*this, ends, product, true);
    endUndoGrouping(true);
    if (selected) {
        if (contour)
            selection->setSelectedProductAsContourProductSelection(holder);
        else
            selection->selectProduct(holder);
    }
    return true;
}

bool CCommands::removeProductFromGroup(CProduct* product) {
    auto* group = product ? dynamic_cast<CGroup*>(product->getParent()) : nullptr;
    if (!group)
        return false;
    const CObjPointer<CProduct> holder(product);
    // With three members two remain and a plain removal is enough; with two the group has to go.
    // Its annotations are not counted.
    if (group->getProducts().size() < 3) {
        // A group would keep a single member: it is dissolved first.
        const CObjPointer<CGroup> keep(group);
        CSpatialStructure* outer = group->getParent();
        // Ungrouping moves the members to the outer structure and leaves the empty group there, so
        // the group is removed separately. The product is then taken out of its new parent, which
        // is why getParent() is read again. In both branches it ends up in no container.
        if (ungroupProductsFromGroup(keep) && setMember(*this, outer, group, false, false))
            return setMember(*this, product->getParent(), product, false, false);
        return false;
    }
    return setMember(*this, group, product, false, false);
}

bool CCommands::ungroupProductsFromGroup(const CObjPointer<CGroup>& group) {
    CSpatialStructure* parent = group ? group->getParent() : nullptr;
    if (!parent)
        return false;
    // A reference is enough, as the group itself does not move while its members leave.
    const CAxis2Placement& frame = group->getPlacement();
    const Products members = membersOf(*group);
    const std::vector<BoundEnd> ends = boundEndsOf(m_pProject, members);
    for (const auto& member : members) {
        if (!moveMember(*this, ends, group.get(), parent, member.get()))
            return false;
        // Expresses the member in the frame of the group's parent. Scales multiply: 0.5 inside a
        // group of scale 2 becomes 1. Rotations combine with the group's first: 30 degrees inside
        // a group turned by 90 about the same axis gives 120.
        const CPlacement global(frame.LVtoGV(member->getLocation()), frame.getDirection() * member->getDirection(),
                                member->getScale() * frame.getScale());
        changePlacement(member.get(), global, true);
    }
    // The group is empty now but still in its parent; the caller removes it.
    return true;
}

bool CCommands::insertProductsIntoGroup(const Products& products, const CObjPointer<CGroup>& group) {
    // The group has to be in its parent already, which groupSelection sees to before the call.
    if (!group || products.empty() || !group->getParent())
        return false;
    Products members;
    Ogre::Vector3 sum = Ogre::Vector3::ZERO;
    float lowest = std::numeric_limits<float>::max();
    const std::vector<BoundEnd> ends = boundEndsOf(m_pProject, products);
    for (const auto& product : products) {
        if (!product || !CSelection::isApplicableForGrouping(product.get()))
            continue;
        // Gluing is released while the product is still in its old parent, because unglueProduct
        // walks that parent's hierarchy.
        unglueProduct(product.get());
        if (product->isLocked())
            setValueForKey(group.get(), nullptr, 54, 1);
        if (!moveMember(*this, ends, product->getParent(), group.get(), product.get()))
            return false;
        // Locations are still those of the outer frame here; they become local in the second loop,
        // once the group's origin is known.
        sum += product->getLocation();
        lowest = std::min(lowest, product->getLocation().z);
        members.push_back(product);
    }
    // Products that cannot be grouped were skipped, so the list can be empty. Leaving here also
    // keeps the division below from having a divisor of 0.
    if (members.empty())
        return false;
    const float n = static_cast<float>(members.size());
    // The origin is the mean in x and y at the lowest z: members at (0, 0, 1) and (4, 2, 3) put
    // the group at (2, 1, 1).
    changePlacement(group.get(),
                    CPlacement(Ogre::Vector3(sum.x / n, sum.y / n, lowest), group->getDirection(), group->getScale()),
                    true);
    const CAxis2Placement& frame = group->getPlacement();
    for (const auto& member : members) {
        // The inverse of what ungroupProductsFromGroup computes, so grouping and ungrouping leave
        // a product where it was, apart from rounding.
        const CPlacement local(frame.GVtoLV(member->getLocation()), frame.getDirection().Inverse() * member->getDirection(),
                               member->getScale() / frame.getScale());
        changePlacement(member.get(), local, true);
    }
    group->updateSortHeight();
    return true;
}

bool CCommands::insertImportedProduct(CProduct* product, CSpatialStructure* structure, const Ogre::Vector3& position,
                                      bool select) {
    try {
        if (!product || !structure || !setMember(*this, structure, product, true, false))
            return false;
        // The position applies within `structure`, so the product is placed after it has been put
        // in.
        product->moveTo(position, false);
        if (select && m_pProject) {
            m_pProject->getSelection()->deselectAll();
            m_pProject->getSelection()->selectProduct(CObjPointer<CProduct>(product));
        }
        product->invalidate2DBoundBox();
        setProduct2DRepresentationType(product, PLAN_VIEW, planUsage(m_pProject));
        if (UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr)
            controller->updateUserInterface(true, true);
        return true;
    } catch (const std::exception& e) {
        // Exceptions end here and turn into the result false, so the importing caller need not
        // catch them.
        CXLogMessage(0, "Exception: %s", e.what());
    } catch (...) {
        CXLogMessage(0, "Unknown exception");
    }
    return false;
}

bool CCommands::setCurrentSpatialStructure(const CObjPointer<CProduct>& product) {
    if (!m_pProject)
        return false;
    auto* structure = dynamic_cast<CSpatialStructure*>(product.get());
    CSpatialStructure* former = m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW);
    // Returning false for the structure already shown keeps empty steps out of the undo list.
    if (!structure || structure == former)
        return false;
    const CObjPointer<CProduct> formerHolder(former);
    if (!structure->isVisible())
        setVisibleHierarchy(structure, true);
    m_pProject->setCurrentSpatialStructure(structure);
    CSelection* selection = m_pProject->getSelection();
    // A selected predefined camera or a single selected movie track stays selected across the
    // change; other selections are dropped.
    const bool singleTrack = selection->selectionCount() == 1 && selection->getSingleSelectedWithClassId(ECI_MovieTrack);
    if (!selection->isPredefinedCameraSelected() && !singleTrack)
        selection->deselectAll();
    if (UIController* controller = m_pProject->getUIController()) {
        CLayoutGuidesViewRectChangedVisitor guides(controller->getView2DPlanResourcer());
        structure->visitHierarchy(&guides, CVisitor::kAfterChildren, -1);
        controller->adjustCameraElevation();
    }
    registerUndo(std::make_shared<CUndoActionSetCurrentSpatialStructure>(m_pProject, former));
    setActionName("Change Current Storey");
    return true;
}

bool CCommands::groupSelection() {
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || !selection->canGroup())
        return false;
    Products selected;
    selection->getSortedSelectedProducts(selected);
    CSpatialStructure* parent = firstGroupableParent(selected);
    if (!parent)
        return false;
    beginUndoGrouping();
    CObjPointer<CGroup> group = CGroup::create(parent);
    // The && order is needed: insertProductsIntoGroup refuses a group without a parent, so the
    // group goes in first. It also stops at the first failure, a group that could not be created
    // included.
    const bool grouped = group && setMember(*this, parent, group.get(), true, true) &&
                         insertProductsIntoGroup(selected, group);
    if (grouped) {
        selection->deselectAll();
        selection->selectProduct(CObjPointer<CProduct>(group.get()));
    }
    setActionName("Group Objects");
    // A group made part-way is taken back as a whole.
    endUndoGrouping(grouped);
    return grouped;
}

bool CCommands::ungroupSelection() {
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || !selection->canUngroup() || !m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW))
        return false;
    const Products groups = selection->getAllSelectedWithClassId(ECI_Group, true);
    if (groups.empty())
        return false;
    beginUndoGrouping();
    Products former;
    bool dissolved = true;
    for (const auto& product : groups) {
        const CObjPointer<CGroup> group(static_cast<CGroup*>(product.get()));
        // Members and parent are read before the group is dissolved; afterwards the group no
        // longer lists them.
        const Products members = membersOf(*group);
        CSpatialStructure* parent = group->getParent();
        if (!ungroupProductsFromGroup(group) || !setMember(*this, parent, group.get(), false, true)) {
            dissolved = false;
            // One failure ends the loop, and the rollback below takes back the groups dissolved
            // before it as well.
            break;
        }
        former.insert(former.end(), members.begin(), members.end());
    }
    if (dissolved) {
        // The former members take the place of their groups in the selection, but not after a
        // failure.
        selection->deselectAll();
        for (const auto& member : former)
            selection->selectProduct(member);
        setActionName("Ungroup Objects");
    }
    // A group left half-dissolved is put back together.
    endUndoGrouping(dissolved);
    return dissolved;
}

bool CCommands::mergeSelection() {
    CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    if (!selection || !selection->canMerge())
        return false;
    Products selected;
    selection->getSortedSelectedProducts(selected);
    CSpatialStructure* parent = firstGroupableParent(selected);
    if (!parent)
        return false;
    bool reused = false;
    CObjPointer<CProduct> merged = CMeshUtils::mergeProducts(selected, parent, "merged_", true, false, true, reused);
    if (!merged)
        return false;
    beginUndoGrouping();
    // Inserted before the originals are deleted, and not selected yet: deleteSelection works on
    // the current selection, which must still be the originals.
    const bool inserted = setMember(*this, parent, merged.get(), true, false);
    const bool deleted = inserted && deleteSelection(EDSF_None);
    const bool done = inserted && deleted;
    if (done) {
        selection->deselectAll();
        selection->selectProduct(merged);
        setProduct2DRepresentationType(merged.get(), PLAN_VIEW, planUsage(m_pProject));
        setActionName("Merge Objects");
    }
    // If the deletion fails, this takes the inserted product out again, so originals and merged
    // product do not remain side by side.
    endUndoGrouping(done);
    return done;
}

} // namespace zelkcore
