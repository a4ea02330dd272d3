// Pointers between objects of a document travel as GUIDs; the slots that wait for them are filled
// once the objects are read.

#include "Core/Serialization/CRootSerializer.h"

#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <set>

namespace zelkcore {

namespace {

// Every product of the list and, inside structures, of their product and auxiliary lists.
void collectSubtree(const CProduct* product, std::set<const CRefCounter*>& out) {
    // The insert is also the test for a second visit: a structure that contains itself, directly
    // or through others, is walked once and the recursion ends.
    if (!product || !out.insert(product).second)
        return;
    if (!product->isKindOf(ECI_SpatialStructure))
        return;
    const auto* structure = static_cast<const CSpatialStructure*>(product);
    for (const CObjPointer<CProduct>& child : structure->getProducts())
        collectSubtree(child.get(), out);
    for (const CObjPointer<CProduct>& child : structure->getAuxiliaryProducts())
        collectSubtree(child.get(), out);
}

// Links that found no product, and links a document made to loop, are dropped.
void removeMissingGluedInSubtree(const std::vector<CObjPointer<CProduct>>& products) {
    for (const CObjPointer<CProduct>& product : products) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_Element)) {
            auto* element = static_cast<CElement*>(product.get());
            // Missing links go first, so the search for loops follows only links that are left.
            element->removeMissingGluedElements();
            element->removeGluingCycles();
        }
        if (product->isKindOf(ECI_SpatialStructure)) {
            auto* structure = static_cast<CSpatialStructure*>(product.get());
            // A group is glued like an element, but keeps no glued list of its own.
            removeMissingGluedInSubtree(structure->getProducts());
        }
    }
}

} // namespace

// The slot is kept as a raw address until the wall with this GUID is handed in. The owner is what
// unregisterReferencesOf matches, so a slot whose owner goes away earlier has to be unregistered
// through it.
void CRootSerializer::addWallReference(const IfcGloballyUniqueId& guid, CObjPointer<CWall>* slot, CRefCounter* owner) {
    if (!slot)
        return;
    // A wall's connection is a member of the wall: it does not move while the document is read.
    m_wallReferences.add(guid, slot, 0, [slot] { return slot; }, owner);
}

void CRootSerializer::resolveReferences2Wall(const CObjPointer<CWall>& wall) {
    if (wall)
        m_wallReferences.resolve(IfcGloballyUniqueId(wall->getGUID()), wall.get());
}

// The entry is remembered as list and index, not as the address of the element, because a vector
// that grows moves its elements. The vector object itself has to stay where it is until the
// reference is resolved.
void CRootSerializer::addPanelReference(const IfcGloballyUniqueId& guid, std::vector<CObjPointer<CPanel>>& list,
                                        size_t index, CRefCounter* owner) {
    std::vector<CObjPointer<CPanel>>* container = &list;
    m_panelReferences.add(
        guid, container, index,
        [container, index]() -> CObjPointer<CPanel>* { return index < container->size() ? &(*container)[index] : nullptr; },
        owner);
}

void CRootSerializer::resolveReferences2Panel(const CObjPointer<CPanel>& panel) {
    if (panel)
        m_panelReferences.resolve(IfcGloballyUniqueId(panel->getGUID()), panel.get());
}

void CRootSerializer::addProductReference(const IfcGloballyUniqueId& guid, CObjPointer<CProduct>* slot,
                                          CRefCounter* owner) {
    if (!slot)
        return;
    m_productReferences.add(guid, slot, 0, [slot] { return slot; }, owner);
}

// Works as addPanelReference does: the list may grow after this call, but must not itself move or
// be destroyed while the reference is pending.
void CRootSerializer::addProductReference(const IfcGloballyUniqueId& guid, std::vector<CObjPointer<CProduct>>& list,
                                          size_t index, CRefCounter* owner) {
    std::vector<CObjPointer<CProduct>>* container = &list;
    m_productReferences.add(
        guid, container, index,
        [container, index]() -> CObjPointer<CProduct>* {
            return index < container->size() ? &(*container)[index] : nullptr;
        },
        owner);
}

// For slots that are neither a fixed member nor an entry of a product vector: the caller supplies
// the function that finds the slot when it is needed.
void CRootSerializer::addProductReference(const IfcGloballyUniqueId& guid, const void* container, size_t index,
                                          CPendingReferences<CProduct>::Locator locate, CRefCounter* owner) {
    m_productReferences.add(guid, container, index, std::move(locate), owner);
}

void CRootSerializer::addElementReference(const IfcGloballyUniqueId& guid, CObjPointer<CElement>* slot,
                                          CRefCounter* owner) {
    if (!slot)
        return;
    m_elementReferences.add(guid, slot, 0, [slot] { return slot; }, owner);
}

void CRootSerializer::resolveReferences2Element(const CObjPointer<CElement>& element) {
    if (element)
        m_elementReferences.resolve(IfcGloballyUniqueId(element->getGUID()), element.get());
}

void CRootSerializer::resolveReferences2Product(const CObjPointer<CProduct>& product) {
    if (product)
        m_productReferences.resolve(IfcGloballyUniqueId(product->getGUID()), product.get());
}

// Offers each product to the slots that wait for its GUID. With recursive the contents of
// structures are offered as well, through getProducts only; auxiliary products are not visited
// here.
void CRootSerializer::handProductsToSlots(const std::vector<CObjPointer<CProduct>>& products, bool recursive) {
    // A copy keeps the walk safe whatever the owner of a filled slot does with the list.
    const std::vector<CObjPointer<CProduct>> list(products);
    for (const CObjPointer<CProduct>& product : list) {
        if (!product)
            continue;
        // The tests are not exclusive, since each kind of reference has its own list: a product
        // that is both a wall and an element is offered to the wall, element and product slots in
        // turn.
        if (product->isKindOf(ECI_Wall))
            resolveReferences2Wall(CObjPointer<CWall>(static_cast<CWall*>(product.get())));
        if (product->isKindOf(ECI_Panel))
            resolveReferences2Panel(CObjPointer<CPanel>(static_cast<CPanel*>(product.get())));
        if (product->isKindOf(ECI_Element))
            resolveReferences2Element(CObjPointer<CElement>(static_cast<CElement*>(product.get())));
        else if (recursive && product->isKindOf(ECI_SpatialStructure))
            handProductsToSlots(static_cast<CSpatialStructure*>(product.get())->getProducts(), true);
        // Every product ends here, a structure only after its contents, as a product slot may wait
        // for any class.
        resolveReferences2Product(product);
    }
}

// Translates the GUIDs the pending slots wait for from those stored in the document to those given
// out on reading. Without it the slots would look for GUIDs that the products no longer have.
void CRootSerializer::replaceAllReferencesGUIDs() {
    m_wallReferences.replaceGUIDs(m_guidMap);
    m_panelReferences.replaceGUIDs(m_guidMap);
    replaceElementReferencesGUIDs();
    replaceProductReferencesGUIDs();
}

// Fills the slots that wait for these products, then, in a recursive call, drops the glued links
// that stayed empty or form loops. An empty list or no pending reference skips the first part but
// not the clean-up.
void CRootSerializer::resolveReferences2Products(std::vector<CObjPointer<CProduct>>& products, bool recursive) {
    if (!products.empty() && hasPendingReferences()) {
        const uint32_t savedMode = m_mode;
        if (m_mode & SM_NewGuidsOnReading) {
            replaceAllReferencesGUIDs();
            // The translation is done once for this pass; with the bit cleared, a nested call made
            // while slots are filled does not translate the GUIDs again.
            m_mode &= ~uint32_t(SM_NewGuidsOnReading);
        }
        handProductsToSlots(products, recursive);
        // Joined walls know each other only now: their angles at the joints follow.
        for (const CObjPointer<CProduct>& product : products)
            if (product && product->isKindOf(ECI_Wall))
                static_cast<CWall*>(product.get())->recalcWallConnectAngles();
        // Only this one bit is put back, so any other change made to the mode during the pass is
        // kept.
        m_mode = (m_mode & ~uint32_t(SM_NewGuidsOnReading)) | (savedMode & SM_NewGuidsOnReading);
    }
    // The last pass cleans up also when every link was filled by an earlier one: links can loop.
    if (recursive)
        removeMissingGluedInSubtree(products);
}

// The same pass for the contents of one structure. The structure itself is not offered to the
// slots, and it recalculates the joint angles of its walls itself.
void CRootSerializer::resolveReferences2Products(CObjPointer<CSpatialStructure>& structure, bool recursive) {
    if (!structure)
        return;
    if (hasPendingReferences()) {
        const uint32_t savedMode = m_mode;
        if (m_mode & SM_NewGuidsOnReading) {
            replaceAllReferencesGUIDs();
            m_mode &= ~uint32_t(SM_NewGuidsOnReading);
        }
        handProductsToSlots(structure->getProducts(), recursive);
        structure->recalcWallConnectAngles();
        m_mode = (m_mode & ~uint32_t(SM_NewGuidsOnReading)) | (savedMode & SM_NewGuidsOnReading);
    }
    if (recursive)
        removeMissingGluedInSubtree(structure->getProducts());
}

// Takes out the pending slots owned by the product or by anything below it, auxiliary products
// included. The slots are raw addresses, so this has to happen while the product still exists; a
// later resolve would otherwise write into freed memory.
void CRootSerializer::unregisterReferencesOf(const CProduct* product) {
    if (!product)
        return;
    std::set<const CRefCounter*> owners;
    collectSubtree(product, owners);
    // The owner set never contains null, so references registered without an owner stay pending.
    const auto owned = [&owners](const CRefCounter* owner) { return owners.count(owner) != 0; };
    m_productReferences.removeOwnedBy(owned);
    m_elementReferences.removeOwnedBy(owned);
    m_wallReferences.removeOwnedBy(owned);
    m_panelReferences.removeOwnedBy(owned);
}

// A second call for the same old GUID replaces the first mapping.
void CRootSerializer::addReplacedGUID(const IfcGloballyUniqueId& oldGuid, const IfcGloballyUniqueId& newGuid) {
    m_guidMap[oldGuid] = newGuid;
}

// Follows one step of the map only: with A to B and B to C recorded, A becomes B. A GUID that is
// not in the map is left unchanged and the result is false.
bool CRootSerializer::replaceGUID(IfcGloballyUniqueId& guid) const {
    const auto found = m_guidMap.find(guid);
    if (found == m_guidMap.end())
        return false;
    guid = found->second;
    return true;
}

void CRootSerializer::replaceElementReferencesGUIDs() { m_elementReferences.replaceGUIDs(m_guidMap); }

void CRootSerializer::replaceProductReferencesGUIDs() { m_productReferences.replaceGUIDs(m_guidMap); }

} // namespace zelkcore
