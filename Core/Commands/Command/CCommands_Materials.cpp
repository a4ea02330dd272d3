/*
 * Makes undoable changes to gluing, material slots and material contours. Edits of regions share
 * one path: the contour and its slots are read as a list of subsets, an action or a mapper turns
 * that list into a new one, setMaterialContour stores the outline, and
 * syncMaterialsWithMaterialContourSubsets makes the slots match. Both steps must get the same
 * list, because a slot is found by its region's place in it. The basic commands read the old
 * state, change the element and then register the opposite action. They may also set an action
 * name, so the larger commands that set a title do it last.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Undo/CUndoActionGlueObjectToElement.h"
#include "Core/Commands/Undo/CUndoActionInsertMaterial.h"
#include "Core/Commands/Undo/CUndoActionRebuildMaterialContour.h"
#include "Core/Commands/Undo/CUndoActionRemoveMaterial.h"
#include "Core/Commands/Undo/CUndoActionSetMaterialContour.h"
#include "Core/Commands/Undo/CUndoActionUnglueObjectFromElement.h"
#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Materials/CMaterialContourAction.h"
#include "Core/Materials/CMaterialContourMapper.h"
#include "Core/Materials/CMaterialContourSubsets.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Materials/MaterialContourSubset.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Project/CProjectTreeItem.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <cmath>
#include <map>
#include <set>

namespace zelkcore {

// Gluing, material slots and material contours: the regions of a contour element's side faces
// are mirrored in its material slots, between the slots it reserves before and after them.

namespace {

// The real slot is added from bit 16 up: slot 3 gives 163 + (3 << 16) = 196771.
constexpr EPropertyKey kMaterialTransformKey = 163;
constexpr EPropertyKey kWallSideAutomaticMaterialKey = 165;

// The elements whose regions follow a contour of their own.
bool isContourElement(const CProduct* product) {
    return product->isKindOf(ECI_BuildingSlab) || product->isKindOf(ECI_PathBasedBlock) ||
           product->isKindOf(ECI_Panel);
}

// The number of slots a region fills. A slot is therefore the leading offset plus region times
// this number plus face.
unsigned facesPerRegion(const CProduct* product) { return product->isKindOf(ECI_Opening) ? 2 : 1; }

// The outline of the element's side faces in its own frame; empty for other elements.
CPolyContour faceContour(CBuildingElement* element, bool& resized) {
    // The flag is only ever raised here, for building slabs; for other elements the caller's
    // starting value stands.
    const double precision = CGeometryLibraryManager::SG_CORE_PRECISION;
    const double straightness = CGeometryLibraryManager::SG_CORE_SIN_PRECISION;
    CPolyContour contour;
    if (element->isKindOf(ECI_BuildingSlab)) {
        auto* slab = static_cast<CBuildingSlab*>(element);
        slab->getContour();
        if (const CPolyContour* outline = slab->getTotalAreaContour()) {
            // Works on a copy, so simplifying and transforming leave the slab's own outline as it
            // was.
            contour = *outline;
            contour.simplify(3 * precision, straightness);
            contour.apply_transform(slab->getPlacement().getAffineInverseTransform());
        }
        resized = true;
    } else if (element->isKindOf(ECI_PathBasedBlock) || element->isKindOf(ECI_Panel)) {
        const CPolyContour* outline = element->isKindOf(ECI_Panel)
                                          ? static_cast<CPanel*>(element)->getContour()
                                          : static_cast<CPathBasedBlock*>(element)->getContour();
        if (outline) {
            contour = *outline;
            // Slab openings and room slabs keep plan outlines in the storey, which their local
            // space takes in; a wall or roof opening (a kind of slab opening too) has its outline
            // in its own face already.
            if (element->getClassId() == ECI_SlabOpening || element->isKindOf(ECI_RoomSlab)) {
                contour.simplify(precision, straightness);
                contour.apply_transform(element->getPlacement().getAffineInverseTransform());
            }
        }
    }
    return contour;
}

// A missing path and an empty one both mean that there are no regions yet.
bool hasContour(const CBuildingElement* element) {
    const std::shared_ptr<CXBezierPath>& contour = element->getMaterialContour();
    return contour && !contour->isEmpty();
}

} // namespace

namespace {

// Gives null for a null product and for one that cannot be glued now, so callers need a single
// test.
CGlueableObject* glueablePart(CProduct* product) {
    return product && product->canBeGlued() ? product->asGlueableObject() : nullptr;
}

} // namespace

// Each record holds exactly the bits its command changed, so undoing leaves the other sides as
// they were.
bool CCommands::glueObjectToElement(CProduct* product, EGluedByType type, CElement* element) {
    CGlueableObject* glueable = glueablePart(product);
    if (!glueable || !element)
        return false;
    // Has to be read before the call below, which changes these bits.
    const uint16_t old = glueable->getGluedBy();
    if (!element->glueObjectToElement(product, type))
        return false;
    // If the bits go from 2 to 6, only 4 is recorded, and undo leaves bit 2 glued.
    const uint16_t added = uint16_t(glueable->getGluedBy() & ~old);
    registerUndo(std::make_shared<CUndoActionUnglueObjectFromElement>(m_pProject, product, added, element));
    return true;
}

bool CCommands::unglueObjectFromElement(CProduct* product, EGluedByType type, CElement* element) {
    CGlueableObject* glueable = glueablePart(product);
    if (!glueable || !element)
        return false;
    const uint16_t old = glueable->getGluedBy();
    if (!element->unglueObjectFromElement(product, type))
        return false;
    // EGBT_None records all the old bits. Otherwise only the lost ones are kept: from 6 down to 2
    // the record holds 4.
    const uint16_t restore = type == EGBT_None ? old : uint16_t(old & ~glueable->getGluedBy());
    registerUndo(std::make_shared<CUndoActionGlueObjectToElement>(m_pProject, product, restore, element));
    return true;
}

// Takes the slot as the virtual index and writes under the real one. An empty name leaves the name
// alone and a null transform leaves the transform, so either can be set by itself. Once the checks
// have passed the result is true, whatever the single steps report.
bool CCommands::setVirtualMaterial(const CObjPointer<CProduct>& product, int slot, const std::string& material,
                                   const CTextureTransform* transform) {
    if (!product || !product->isKindOf(ECI_Element) || slot < 0)
        return false;
    // A slot the element does not have, or a transform that is no number, is refused before
    // any step is taken.
    const auto* element = static_cast<const CElement*>(product.get());
    if (element->getRealMaterialIndexFromVirtual(unsigned(slot)) >= element->getMaterialNamesCount())
        return false;
    if (transform && !transform->isFinite())
        return false;
    if (product->isKindOf(ECI_Wall)) {
        // A side given its own material stops following the automatic one.
        const auto* wall = static_cast<const CWall*>(product.get());
        // The key holds the virtual slot from bit 24 and this mark in bit 16. Slot 1 without a
        // room hint gives 165 + 16777216 + 65536 = 16842917.
        const unsigned roomless = wall->getRoomHint(unsigned(slot)) == 0 ? 1 : 0;
        setValueForKey(product.get(), nullptr,
                       EPropertyKey(kWallSideAutomaticMaterialKey + (unsigned(slot) << 24) + (roomless << 16)), 0);
    }
    const unsigned real = static_cast<const CElement*>(product.get())->getRealMaterialIndexFromVirtual(unsigned(slot));
    if (!material.empty())
        setMaterialName(product, material, int(real));
    if (transform)
        setDataForKey(product.get(), EPropertyKey(kMaterialTransformKey + (real << 16)), transform,
                      sizeof(CTextureTransform));
    return true;
}

// Changes the element directly and registers the removal of the same slot as the undo step.
bool CCommands::insertMaterial(const CObjPointer<CElement>& element, unsigned slot, const std::string& material,
                               const CTextureTransform* transform) {
    if (!element)
        return false;
    element->insertMaterialNameAt(slot, material, transform);
    setActionName("Insert Material");
    registerUndo(std::make_shared<CUndoActionRemoveMaterial>(m_pProject, element.get(), slot));
    return true;
}

bool CCommands::removeMaterial(const CObjPointer<CElement>& element, unsigned slot) {
    if (!element || slot >= element->getMaterialNamesCount())
        return false;
    // The name and the transform are copied first, since the undo step needs them after the slot
    // is gone.
    const std::string name = element->getMaterialNameAt(slot);
    const CTextureTransform transform = element->getMaterialTransform(slot);
    element->removeMaterialNameAt(slot);
    setActionName("Remove Material");
    registerUndo(std::make_shared<CUndoActionInsertMaterial>(m_pProject, element.get(), slot, name, transform));
    return true;
}

// Returns false for an equal contour, so callers can tell a real change from none and no empty
// undo step arises.
bool CCommands::setMaterialContour(const CObjPointer<CBuildingElement>& element,
                                   const std::shared_ptr<CXBezierPath>& contour) {
    if (!element)
        return false;
    const std::shared_ptr<CXBezierPath>& current = element->getMaterialContour();
    if (CMaterialContourAction::areMaterialContoursEqual(current.get(), contour.get()))
        return false;
    // The path itself is copied before the element gets the new one. A null stays null, so undo
    // can bring back the state without a contour.
    std::shared_ptr<CXBezierPath> saved = current ? std::make_shared<CXBezierPath>(*current) : nullptr;
    element->setMaterialContour(contour);
    registerUndo(std::make_shared<CUndoActionSetMaterialContour>(m_pProject, element.get(), std::move(saved)));
    return true;
}

// Rewrites the slots between the reserved ones to match the regions, leaving the leading and
// trailing slots as they are. With 5 slots, one reserved at each end and 2 regions of one face, 3
// slots are there and 2 are needed: slots 1 and 2 are updated and slot 3 is removed. Returns
// whether anything changed.
bool CCommands::syncMaterialsWithMaterialContourSubsets(const CObjPointer<CProduct>& product,
                                                        const std::vector<MaterialContourSubset>& subsets) {
    if (!product || !product->isKindOf(ECI_BuildingElement) || subsets.empty())
        return false;
    const auto [leading, trailing] = CMaterialContourSubsets::getFrontBackOffset(static_cast<CElement*>(product.get()));
    // A negative offset gives no usable start for the regions, so no slot is touched.
    if (leading < 0 || trailing < 0)
        return false;
    const CObjPointer<CElement> element(static_cast<CElement*>(product.get()));
    const unsigned per = facesPerRegion(product.get());
    const size_t need = per * subsets.size();
    // Counted in signed 64 bits, so fewer names than reserved slots give a negative number and not
    // a huge one; the next line turns it into 0.
    const int64_t available = int64_t(element->getMaterialNamesCount()) - leading - trailing;
    const size_t have = available > 0 ? size_t(available) : 0;
    // A slot a region does not fill takes the default material and transform.
    auto regionName = [&](size_t m) -> std::string {
        // The index runs over faces, not regions: for an opening with two faces, 5 means region 2,
        // face 1.
        const MaterialContourSubset& region = subsets[m / per];
        return m % per < region.m_materialNames.size() ? region.m_materialNames[m % per] : std::string();
    };
    auto regionTransform = [&](size_t m) -> CTextureTransform {
        const MaterialContourSubset& region = subsets[m / per];
        return m % per < region.m_textureTransforms.size() ? region.m_textureTransforms[m % per]
                                                           : CTextureTransform::getDefault();
    };
    bool changed = false;
    for (size_t m = 0; m < need && m < have; ++m) {
        const unsigned slot = unsigned(leading + m);
        const std::string name = regionName(m);
        // Only slots that differ are written, so an unchanged slot adds no step.
        if (element->getMaterialNameAt(slot) != name)
            changed = setMaterialName(product, name, int(slot)) || changed;
        const CTextureTransform transform = regionTransform(m);
        // Transforms that differ by no more than the tolerance count as equal, which keeps
        // rounding from passing as a change.
        if (!element->getMaterialTransform(slot).isEqualEnoughTo(transform))
            changed = setDataForKey(product.get(), EPropertyKey(kMaterialTransformKey + (slot << 16)), &transform,
                                    sizeof(transform)) ||
                      changed;
    }
    // New slots go in ahead of the trailing ones, in rising order, so the reserved slots stay
    // last. At most one of this loop and the next one runs.
    for (size_t m = have; m < need; ++m) {
        const CTextureTransform transform = regionTransform(m);
        changed = insertMaterial(element, unsigned(leading + m), regionName(m), &transform) || changed;
    }
    // The same index is removed each time, because the slots behind it move down by one. Counting
    // the index up would skip every second slot and reach the trailing ones.
    for (size_t m = need; m < have; ++m)
        changed = removeMaterial(element, unsigned(leading + need)) || changed;
    return changed;
}

// Elements without regions and reserved slots are handed to setVirtualMaterial. For a slot in
// between, the point decides which region gets the material, and the contour and slots are then
// rebuilt from the result.
bool CCommands::applyMaterialByDragAndDrop(const CObjPointer<CProduct>& product, const Ogre::Vector3& point, int slot,
                                           const std::string& material, const CTextureTransform* transform,
                                           bool wholeGroup) {
    if (!product || product->isLocked() || (transform && !transform->isFinite()))
        return false;
    if (!isContourElement(product.get()))
        return setVirtualMaterial(product, slot, material, transform);
    auto* element = static_cast<CBuildingElement*>(product.get());
    const auto [leading, trailing] = CMaterialContourSubsets::getFrontBackOffset(element);
    if (leading < 0 || trailing < 0)
        return false;
    // With 5 names, leading 1 and trailing 1, the regions hold slots 1 to 3, while 0 and 4 are
    // reserved.
    if (slot < leading || int64_t(slot) > int64_t(element->getMaterialNamesCount()) - trailing - 1)
        return setVirtualMaterial(product, slot, material, transform);
    // Without a contour there is no region the point could fall into.
    if (!hasContour(element))
        return false;

    const unsigned face = element->isKindOf(ECI_Opening) ? unsigned(slot) % 2 : 0;
    const Ogre::Vector3 local = CProduct::get3DTransform(nullptr, element) * point;
    const bool vertical = element->isKindOf(ECI_WallPanel) || element->isKindOf(ECI_Opening);
    // The contour is two-dimensional: wall panels and openings use x and z of the local point,
    // other elements x and y.
    const CXPoint facePoint(local.x, vertical ? local.z : local.y);
    CMaterialContourAction action(CMaterialContourSubsets(element).getSubsets());
    // The action works on its own list, so a failure here leaves the element unchanged.
    if (!action.applyMaterial(facePoint, face, material, transform, wholeGroup))
        return false;
    const std::vector<MaterialContourSubset> regions = action.getResult();
    const bool contourChanged =
        setMaterialContour(CObjPointer<CBuildingElement>(element), CMaterialContourAction::createMaterialContour(regions));
    // Runs whether or not the contour changed: giving a region another material can leave the
    // outline equal and change only a slot.
    const bool slotsChanged = syncMaterialsWithMaterialContourSubsets(product, regions);
    if (!contourChanged && !slotsChanged)
        return false;
    // Set last, because inserting or removing slots during the sync names the action too.
    setActionName("Set Material");
    return true;
}

// Works in two passes. The first sets plain and reserved slots at once and gathers the picked
// region faces by element; the second applies them, so each contour is rebuilt once for all its
// picks. Reserved entries are looked up for selection only after that, when the slot numbers have
// settled. Items that are locked or no material entry are passed over without failing the rest.
bool CCommands::applyMaterialForTreeItems(const std::vector<CProjectTreeItem>& items, const std::string& material,
                                          const CTextureTransform* transform, std::vector<CProjectTreeItem>& toSelect) {
    // A reserved slot is remembered by its distance from the block of regions, because its number
    // can shift when regions come or go.
    struct Reserved {
        CObjPointer<CElement> element;
        bool before;
        int64_t distance;
    };
    std::map<CBuildingElement*, std::vector<std::pair<int, int>>> picks;
    // The maps are keyed by raw pointers; these references go with them until the second pass is
    // over.
    std::map<CBuildingElement*, CObjPointer<CBuildingElement>> keep;
    std::vector<Reserved> reserved;
    if (transform && !transform->isFinite())
        return false;
    bool changed = false;
    for (const CProjectTreeItem& item : items) {
        if (!item.isMaterialEntry() || !item.m_product || item.m_product->isLocked())
            continue;
        const CObjPointer<CProduct>& product = item.m_product;
        const unsigned virtualSlot = item.getMaterialIndex();
        const bool contourElement = isContourElement(product.get());
        const auto offsets = contourElement
                                 ? CMaterialContourSubsets::getFrontBackOffset(static_cast<CElement*>(product.get()))
                                 : std::pair<int32_t, int32_t>(-1, -1);
        // An element without usable offsets is treated like one without regions: the slot is set
        // directly.
        if (!contourElement || offsets.first < 0) {
            if (setVirtualMaterial(product, int(virtualSlot), material, transform)) {
                toSelect.push_back(item);
                changed = true;
            }
            continue;
        }
        auto* element = static_cast<CBuildingElement*>(product.get());
        const int64_t real = element->getRealMaterialIndexFromVirtual(virtualSlot);
        const int64_t count = element->getMaterialNamesCount();
        // An entry whose slot the element does not have is skipped.
        if (real >= count)
            continue;
        const int64_t last = count - offsets.second - 1;
        if (real < offsets.first || real > last) {
            if (setVirtualMaterial(product, int(virtualSlot), material, transform)) {
                const bool before = real < offsets.first;
                // With 6 names, leading 1 and trailing 2, the last region slot is 3. Slot 5 is
                // stored as distance 2 behind the regions and slot 0 as distance 1 before them.
                reserved.push_back({CObjPointer<CElement>(element), before, before ? offsets.first - real : real - last});
                changed = true;
            }
            continue;
        }
        const int64_t k = real - offsets.first;
        const int per = int(facesPerRegion(element));
        // Stored as region and face: in an opening, the fourth region slot (k = 3) is region 1,
        // face 1.
        picks[element].emplace_back(int(k / per), int(k % per));
        keep.emplace(element, CObjPointer<CBuildingElement>(element));
    }

    // Starts only when all items have been read, as the sync can renumber the slots the items
    // refer to.
    for (auto& [element, pairs] : picks) {
        CMaterialContourAction action(CMaterialContourSubsets(element).getSubsets());
        std::set<int> newIndexes;
        // A refusal affects this element only; the others are still handled.
        if (!action.applyMaterial(pairs, material, transform, newIndexes))
            continue;
        const std::vector<MaterialContourSubset> regions = action.getResult();
        const CObjPointer<CBuildingElement>& pointer = keep[element];
        const bool contourChanged =
            setMaterialContour(pointer, CMaterialContourAction::createMaterialContour(regions));
        const bool slotsChanged = syncMaterialsWithMaterialContourSubsets(CObjPointer<CProduct>(element), regions);
        if (!contourChanged && !slotsChanged)
            continue;
        changed = true;
        const int32_t leading = CMaterialContourSubsets::getFrontBackOffset(element).first;
        const CProjectTreeItem owner(CObjPointer<CProduct>(element), CProjectTreeItem::kMaterialOwner);
        for (int v : newIndexes) {
            // The indexes count from the first region slot, so the leading offset is added to
            // reach the entry in the tree.
            const CProjectTreeItem child = CProjectTreeHelper::getMaterialChildAt(owner, size_t(leading + v));
            if (child.m_product && child.isMaterialEntry())
                toSelect.push_back(child);
        }
    }

    for (const Reserved& slot : reserved) {
        const auto [leading, trailing] = CMaterialContourSubsets::getFrontBackOffset(slot.element.get());
        // Takes the distance from the present count: if one region was added to the 6 names above,
        // slot 5 is now found at 7 - 2 - 1 + 2 = 6.
        const int64_t position = slot.before ? leading - slot.distance
                                             : int64_t(slot.element->getMaterialNamesCount()) - trailing - 1 +
                                                   slot.distance;
        if (position < 0)
            continue;
        const CProjectTreeItem owner(CObjPointer<CProduct>(slot.element.get()), CProjectTreeItem::kMaterialOwner);
        const CProjectTreeItem child = CProjectTreeHelper::getMaterialChildAt(owner, size_t(position));
        if (child.m_product && child.isMaterialEntry())
            toSelect.push_back(child);
    }
    // One title covers the whole run and replaces those set while slots were inserted or removed.
    if (changed)
        setActionName("Set Material");
    return changed;
}

// Fits the regions to the element's present outline and then brings the slots in line. Elements
// without an outline, or with nothing to change, give false and keep their state.
bool CCommands::rebuildMaterialContour(const CObjPointer<CProduct>& product) {
    if (!product || !product->isKindOf(ECI_BuildingElement))
        return false;
    auto* element = static_cast<CBuildingElement*>(product.get());
    const auto [leading, trailing] = CMaterialContourSubsets::getFrontBackOffset(element);
    if (leading < 0 || trailing < 0)
        return false;
    // Starts from the element's own mark; faceContour raises it for building slabs.
    bool resized = element->isMaterialContourMoved();
    const CPolyContour contour = faceContour(element, resized);
    const std::shared_ptr<CXBezierPath> path = CMaterialContourAction::createMaterialContour(contour);
    if (!path || path->isEmpty())
        return false;
    const char* title = undoActionName();
    // Copied into a string, since the sync below can set other titles. A null title becomes an
    // empty one.
    const std::string savedTitle = title ? title : "";

    std::vector<MaterialContourSubset> regions;
    // Existing regions are carried over to the new outline by the mapper. An element without a
    // contour gets its first regions from the outline itself.
    if (hasContour(element))
        regions = CMaterialContourMapper(CMaterialContourSubsets(element).getSubsets(), path.get(), resized).getResult();
    else
        regions = CMaterialContourSubsets(element, path.get()).getSubsets();
    if (regions.empty())
        return false;
    const bool contourChanged = setMaterialContour(CObjPointer<CBuildingElement>(element),
                                                   CMaterialContourAction::createMaterialContour(regions));
    const bool slotsChanged = syncMaterialsWithMaterialContourSubsets(product, regions);
    if (!contourChanged && !slotsChanged)
        return false;
    // The rebuild belongs to the change that moved the outline, under its title.
    setActionName(savedTitle.c_str());
    return true;
}

// Like rebuildMaterialContour, but for building slabs only and starting from the slab's initial
// subsets, not from the regions it has now. It always maps as resized, and it neither keeps nor
// sets a title.
bool CCommands::rebuildMaterialContourFromInitSubsets(const CObjPointer<CProduct>& product) {
    if (!product || !product->isKindOf(ECI_BuildingSlab))
        return false;
    auto* slab = static_cast<CBuildingSlab*>(product.get());
    // Without initial subsets there is nothing to map, and the present contour stays.
    if (slab->getInitMaterialContourSubsets().empty())
        return false;
    bool resized = true;
    const CPolyContour contour = faceContour(slab, resized);
    const std::shared_ptr<CXBezierPath> path = CMaterialContourAction::createMaterialContour(contour);
    if (!path || path->isEmpty())
        return false;
    const std::vector<MaterialContourSubset> regions =
        CMaterialContourMapper(slab->getInitMaterialContourSubsets(), path.get(), true).getResult();
    if (regions.empty())
        return false;
    const bool contourChanged = setMaterialContour(CObjPointer<CBuildingElement>(slab),
                                                   CMaterialContourAction::createMaterialContour(regions));
    const bool slotsChanged = syncMaterialsWithMaterialContourSubsets(product, regions);
    return contourChanged || slotsChanged;
}

// Changes nothing itself: it records the contour and regions as they are at the time of the call,
// so it has to come before the change that undo should take back.
void CCommands::createUndoForRebuildingMaterialContour(const CObjPointer<CBuildingElement>& element) {
    if (!element)
        return;
    registerUndo(std::make_shared<CUndoActionRebuildMaterialContour>(
        m_pProject, element.get(), element->getMaterialContour(), CMaterialContourSubsets(element.get()).getSubsets()));
}

} // namespace zelkcore
