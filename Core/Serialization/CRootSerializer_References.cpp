// Pointers between objects of a document travel as GUIDs; the slots that wait for them are filled
// once the objects are read.

#include "Core/Serialization/CRootSerializer.h"

#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <set>

namespace zelkcore {

namespace {

using WallReference = std::pair<IfcGloballyUniqueId, CObjPointer<CWall>*>;

bool referenceBefore(const WallReference& a, const WallReference& b) {
    if (a.first < b.first)
        return true;
    if (b.first < a.first)
        return false;
    return std::less<const void*>()(a.second, b.second);
}

// Every product of the list and, inside structures, of their product and auxiliary lists.
void collectSubtree(const CProduct* product, std::set<const CRefCounter*>& out) {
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

void CRootSerializer::addWallReference(const IfcGloballyUniqueId& guid, CObjPointer<CWall>* slot) {
    if (!slot)
        return;
    const WallReference entry(guid, slot);
    auto at = std::lower_bound(m_wallReferences.begin(), m_wallReferences.end(), entry, referenceBefore);
    if (at != m_wallReferences.end() && at->first == guid && at->second == slot)
        return;
    m_wallReferences.insert(at, entry);
}

void CRootSerializer::resolveReferences2Wall(const CObjPointer<CWall>& wall) {
    if (!wall || m_wallReferences.empty())
        return;
    const IfcGloballyUniqueId guid(wall->getGUID());
    auto first = std::lower_bound(m_wallReferences.begin(), m_wallReferences.end(), guid,
                                  [](const WallReference& entry, const IfcGloballyUniqueId& id) { return entry.first < id; });
    auto last = first;
    for (; last != m_wallReferences.end() && last->first == guid; ++last)
        *last->second = wall;
    m_wallReferences.erase(first, last);
}

void CRootSerializer::addProductReference(const IfcGloballyUniqueId& guid, CObjPointer<CProduct>* slot,
                                          CRefCounter* owner) {
    if (!slot)
        return;
    m_productReferences.add(guid, slot, 0, [slot] { return slot; }, owner);
}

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

void CRootSerializer::handProductsToSlots(const std::vector<CObjPointer<CProduct>>& products, bool recursive) {
    // A copy keeps the walk safe whatever the owner of a filled slot does with the list.
    const std::vector<CObjPointer<CProduct>> list(products);
    for (const CObjPointer<CProduct>& product : list) {
        if (!product)
            continue;
        if (product->isKindOf(ECI_Element))
            resolveReferences2Element(CObjPointer<CElement>(static_cast<CElement*>(product.get())));
        else if (recursive && product->isKindOf(ECI_SpatialStructure))
            handProductsToSlots(static_cast<CSpatialStructure*>(product.get())->getProducts(), true);
        resolveReferences2Product(product);
    }
}

void CRootSerializer::replaceAllReferencesGUIDs() {
    replaceElementReferencesGUIDs();
    replaceProductReferencesGUIDs();
}

void CRootSerializer::resolveReferences2Products(std::vector<CObjPointer<CProduct>>& products, bool recursive) {
    if (!products.empty() && hasPendingReferences()) {
        const uint32_t savedMode = m_mode;
        if (m_mode & SM_NewGuidsOnReading) {
            replaceAllReferencesGUIDs();
            m_mode &= ~uint32_t(SM_NewGuidsOnReading);
        }
        handProductsToSlots(products, recursive);
        m_mode = (m_mode & ~uint32_t(SM_NewGuidsOnReading)) | (savedMode & SM_NewGuidsOnReading);
    }
    // The last pass cleans up also when every link was filled by an earlier one: links can loop.
    if (recursive)
        removeMissingGluedInSubtree(products);
}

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
        m_mode = (m_mode & ~uint32_t(SM_NewGuidsOnReading)) | (savedMode & SM_NewGuidsOnReading);
    }
    if (recursive)
        removeMissingGluedInSubtree(structure->getProducts());
}

void CRootSerializer::unregisterReferencesOf(const CProduct* product) {
    if (!product)
        return;
    std::set<const CRefCounter*> owners;
    collectSubtree(product, owners);
    const auto owned = [&owners](const CRefCounter* owner) { return owners.count(owner) != 0; };
    m_productReferences.removeOwnedBy(owned);
    m_elementReferences.removeOwnedBy(owned);
}

void CRootSerializer::addReplacedGUID(const IfcGloballyUniqueId& oldGuid, const IfcGloballyUniqueId& newGuid) {
    m_guidMap[oldGuid] = newGuid;
}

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
