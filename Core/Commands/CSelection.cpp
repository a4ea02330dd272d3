#include "Core/Commands/CSelection.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Products/CVisitor.h"

#include <algorithm>
#include <utility>

namespace zelkcore {

namespace {
constexpr uint8_t kCacheValid = 0x1;
constexpr uint8_t kAllWalls = 0x2;
constexpr uint8_t kAllRoomSlabs = 0x4;
constexpr uint8_t kAllOpenings = 0x8;
constexpr uint8_t kAllFurniture = 0x10;
} // namespace

CSelection::CSelection() = default;

CSelection::~CSelection() = default;

void CSelection::selectProduct(const CObjPointer<CProduct>& product) {
    if (!product)
        return;
    if (m_products.count(product)) {
        m_mainProduct = product;
        m_changed = true;
        return;
    }
    if (m_selectionKind == 1)
        deselectAll();
    m_selectionKind = 0;
    m_roomHint = -1;
    m_products.emplace(product, CAdditionalInfo{m_nextSequenceNumber++, -1});
    if (!m_mainProduct)
        m_mainProduct = product;
    notifySelectionChanged(product.get(), true);
    m_changed = true;
    dropCache();
}

void CSelection::deselectProduct(const CObjPointer<CProduct>& product) {
    const auto it = product ? m_products.find(product) : m_products.end();
    if (it == m_products.end())
        return;
    const CObjPointer<CProduct> holder(product);
    m_products.erase(it);
    if (m_selectionKind == 1)
        deselectAll();
    m_selectionKind = 0;
    m_roomHint = -1;
    if (m_mainProduct == holder)
        m_mainProduct = m_products.empty() ? nullptr : m_products.begin()->first;
    notifySelectionChanged(holder.get(), false);
    m_changed = true;
    dropCache();
}

void CSelection::deselectAll() {
    const Entries entries(m_products);
    for (const auto& entry : entries)
        notifySelectionChanged(entry.first.get(), false);
    m_products.clear();
    m_mainProduct.reset();
    m_nextSequenceNumber = 1;
    m_selectionKind = 0;
    m_roomHint = -1;
    m_changed = true;
    dropCache();
}

void CSelection::notifySelectionChanged(CProduct* product, bool selected) {
    if (!product)
        return;
    product->onSelectionChanged(selected);
    if (m_products.size() <= 2)
        for (const auto& entry : m_products)
            if (entry.first->hasHandles())
                entry.first->invalidate2DBoundBox();
}

bool CSelection::isSelectedProduct(const CProduct* product) const {
    return product && m_products.find(product) != m_products.end();
}

void CSelection::getSortedSelectedProducts(std::vector<CObjPointer<CProduct>>& products) const {
    std::vector<std::pair<int64_t, CObjPointer<CProduct>>> ordered;
    ordered.reserve(m_products.size());
    for (const auto& entry : m_products)
        ordered.emplace_back(entry.second.sequenceNumber, entry.first);
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    products.clear();
    for (auto& entry : ordered)
        products.push_back(std::move(entry.second));
}

void CSelection::visitSelection(CVisitor* visitor) {
    if (!visitor)
        return;
    if (!(m_cacheState & kCacheValid))
        updateCache();
    const std::vector<CObjPointer<CProduct>> products(m_sortedProducts);
    for (const auto& product : products)
        product->visit(visitor, CVisitor::kVisitAlone);
}

void CSelection::updateCache() {
    const auto all = [this](EClassIdentification classId) {
        if (m_products.empty())
            return false;
        for (const auto& entry : m_products)
            if (!entry.first->isKindOf(classId))
                return false;
        return true;
    };
    m_cacheState = 0;
    if (all(ECI_Wall))
        m_cacheState |= kAllWalls;
    if (all(ECI_RoomSlab))
        m_cacheState |= kAllRoomSlabs;
    if (all(ECI_Opening))
        m_cacheState |= kAllOpenings;
    if (all(ECI_Furniture))
        m_cacheState |= kAllFurniture;
    getSortedSelectedProducts(m_sortedProducts);
    m_cacheState |= kCacheValid;
}

void CSelection::invalidate3DSelectionBoxFor(CProduct*) {}

// Selection outlines in the scene belong to the 3D view, which draws none yet.
void CSelection::update3DSelectionBoxes() {}

std::vector<CObjPointer<CProduct>> CSelection::getAllSelectedWithClassId(unsigned classId, bool exact) const {
    std::vector<CObjPointer<CProduct>> sorted, result;
    getSortedSelectedProducts(sorted);
    const auto wanted = static_cast<EClassIdentification>(classId);
    for (auto& product : sorted)
        if (exact ? product->getClassId() == wanted : product->isKindOf(wanted))
            result.push_back(std::move(product));
    return result;
}

CProduct* CSelection::getSingleSelectedWithClassId(unsigned classId) const {
    if (m_products.size() != 1)
        return nullptr;
    CProduct* product = m_products.begin()->first.get();
    return product->isKindOf(static_cast<EClassIdentification>(classId)) ? product : nullptr;
}

void CSelection::deselectAllWithProjectNotEqualTo(const CProject* project) {
    std::vector<CObjPointer<CProduct>> foreign;
    for (const auto& entry : m_products)
        if (entry.first->getProject() != project)
            foreign.push_back(entry.first);
    for (const auto& product : foreign)
        deselectProduct(product);
}

int64_t CSelection::getSelMovieOpt(const CProduct* track) const {
    const auto it = track ? m_products.find(track) : m_products.end();
    return it == m_products.end() ? -1 : it->second.option;
}

void CSelection::setSelMovieOpt(const CProduct* track, int64_t option) {
    const auto it = track ? m_products.find(track) : m_products.end();
    if (it != m_products.end() && it->second.option != option) {
        it->second.option = option;
        m_changed = true;
    }
}

void CSelection::dropCache() {
    m_cacheState &= static_cast<uint8_t>(~kCacheValid);
    m_sortedProducts.clear();
}

std::vector<CObjPointer<CProduct>> CSelection::getAllWithDrawableShape() const {
    std::vector<CObjPointer<CProduct>> sorted, result;
    getSortedSelectedProducts(sorted);
    for (auto& product : sorted)
        if (product->canDrawShape())
            result.push_back(std::move(product));
    return result;
}

} // namespace zelkcore
