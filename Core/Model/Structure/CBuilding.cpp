#include "Core/Model/Structure/CBuilding.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerContext.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWallPanel.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kStackTolerance = 1e-4f;

bool isStorey(const CProduct* product) { return product && product->isKindOf(ECI_BuildingStorey); }
bool isSlab(const CProduct* product) { return product && product->isKindOf(ECI_BuildingSlab); }

} // namespace

CBuilding::CBuilding(CSpatialStructure* parent, bool create) : CSpatialStructure(parent, create) {
    if (create)
        createNewStorey(0.0f);
}

CBuilding::~CBuilding() = default;

bool CBuilding::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Building || CSpatialStructure::isKindOf(classId);
}

EClassIdentification CBuilding::getClassId() const { return ECI_Building; }

void CBuilding::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CBuilding::drawSelection(CX2DContext*, CView2DBaseResourcer*, bool) {}

CBuildingStorey* CBuilding::getMyBuildingStorey() const { return nullptr; }

void CBuilding::setElevation(float elevation) {
    CSpatialStructure::setElevation(elevation);
    setProjectChangedFlags(0x20);
}

void CBuilding::onPlacementChanged() {
    CProduct::onPlacementChanged();
    invalidateDependentModels();
}

void CBuilding::invalidateDependentModels() {
    if (CSpatialStructure* parent = getParent(); parent && parent->isKindOf(ECI_Site))
        parent->invalidateModel();
}

CPolyContour* CBuilding::getContourImpl() const {
    CPolyContour outline;
    for (int s = 0; s < getStoreysCount(); ++s)
        if (CBuildingStorey* storey = findStorey(s))
            if (const CPolyContour* storeyOutline = storey->getStoreyWallsExternalContour();
                storeyOutline && !storeyOutline->isEmpty())
                outline.polygon_oper(GPC_UNION, *storeyOutline);
    // A building without walls covers nothing.
    return outline.isEmpty() ? nullptr : new CPolyContour(std::move(outline));
}

void CBuilding::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        repairBuilding();
        CSpatialStructure::serialize(serializer);
        return;
    }
    CSpatialStructure::serialize(serializer);
    // A read without building slabs leaves the stack to the reader that asked for less.
    const CRootSerializerContext* context = serializer.getContext().get();
    if (!context || context->passesClassFilter(ECI_BuildingSlab))
        repairBuilding();
}

CBuildingStorey* CBuilding::createNewStorey(float elevation) {
    CObjPointer<CBuildingStorey> storey(new CBuildingStorey(this, true, elevation));
    addProduct(storey.get());
    repairBuilding();
    return storey.get();
}

int CBuilding::indexOf(const CProduct* product) const {
    const Products& products = getProducts();
    for (size_t i = 0; i < products.size(); ++i)
        if (products[i].get() == product)
            return static_cast<int>(i);
    return -1;
}

CProduct* CBuilding::productAt(int index) const {
    const Products& products = getProducts();
    return index >= 0 && static_cast<size_t>(index) < products.size() ? products[index].get() : nullptr;
}

int CBuilding::getStoreyIdx(int n) const {
    const Products& products = getProducts();
    const int count = static_cast<int>(products.size());
    const CProduct* cached = productAt(m_groundStoreyIdx);
    if (!isStorey(cached) || cached->getElevation() != 0.0f) {
        m_groundStoreyIdx = -1;
        float nearest = 0.0f;
        for (int i = 0; i < count; ++i) {
            if (!isStorey(products[i].get()))
                continue;
            const float distance = std::fabs(products[i]->getElevation());
            if (m_groundStoreyIdx < 0 || distance < nearest) {
                m_groundStoreyIdx = i;
                nearest = distance;
            }
        }
        if (m_groundStoreyIdx < 0)
            return -1;
    }
    int index = m_groundStoreyIdx;
    const int step = n >= 0 ? 1 : -1;
    for (int remaining = std::abs(n); remaining > 0; ) {
        index += step;
        if (index < 0 || index >= count)
            return -1;
        if (isStorey(products[index].get()))
            --remaining;
    }
    return index;
}

CBuildingStorey* CBuilding::findStorey(int n) const {
    return static_cast<CBuildingStorey*>(productAt(getStoreyIdx(n)));
}

CBuildingStorey* CBuilding::findTopmostStorey() const {
    const Products& products = getProducts();
    for (size_t i = products.size(); i-- > 0;)
        if (isStorey(products[i].get()))
            return static_cast<CBuildingStorey*>(products[i].get());
    return nullptr;
}

int CBuilding::getStoreysCount() const {
    int count = 0;
    for (const auto& product : getProducts())
        count += isStorey(product.get()) ? 1 : 0;
    return count;
}

CProduct* CBuilding::findBasementSlab() const { return productAt(0); }

CBuildingSlab* CBuilding::findSlabAboveStorey(const CBuildingStorey* storey) const {
    const int index = indexOf(storey);
    CProduct* next = index < 0 ? nullptr : productAt(index + 1);
    return isSlab(next) ? static_cast<CBuildingSlab*>(next) : nullptr;
}

CBuildingSlab* CBuilding::findSlabBelowStorey(const CBuildingStorey* storey) const {
    const int index = indexOf(storey);
    CProduct* previous = index < 0 ? nullptr : productAt(index - 1);
    return isSlab(previous) ? static_cast<CBuildingSlab*>(previous) : nullptr;
}

CBuildingStorey* CBuilding::findStoreyAboveSlab(const CBuildingSlab* slab) const {
    const int index = indexOf(slab);
    CProduct* next = index < 0 ? nullptr : productAt(index + 1);
    return isStorey(next) ? static_cast<CBuildingStorey*>(next) : nullptr;
}

CBuildingStorey* CBuilding::findStoreyBelowSlab(const CBuildingSlab* slab) const {
    const int index = indexOf(slab);
    CProduct* previous = index < 0 ? nullptr : productAt(index - 1);
    return isStorey(previous) ? static_cast<CBuildingStorey*>(previous) : nullptr;
}

CBuildingStorey* CBuilding::findStoreyAboveStorey(const CBuildingStorey* storey) const {
    const CBuildingSlab* slab = findSlabAboveStorey(storey);
    return slab ? findStoreyAboveSlab(slab) : nullptr;
}

CBuildingStorey* CBuilding::findStoreyBelowStorey(const CBuildingStorey* storey) const {
    const CBuildingSlab* slab = findSlabBelowStorey(storey);
    return slab ? findStoreyBelowSlab(slab) : nullptr;
}

const CPolyContour* CBuilding::getContourAtHeight(float z) const {
    if (!std::isfinite(z))
        return nullptr;
    z -= getElevation();
    const Products& stack = getProducts();
    if (stack.empty() || z < stack.front()->getElevation())
        return nullptr;
    for (const auto& entry : stack) {
        if (entry->getElevation() + getHeightOfBuildingChild(entry.get()) < z)
            continue;
        if (auto* slab = dynamic_cast<const CBuildingSlab*>(entry.get()))
            return slab->getContour();
        if (auto* storey = dynamic_cast<CBuildingStorey*>(entry.get()))
            return storey->getStoreyWallsExternalContour();
        return nullptr;
    }
    return nullptr;
}

bool CBuilding::intersects(const Ogre::Vector3& point) const {
    const CPolyContour* contour = getContourAtHeight(point.z);
    if (!contour || contour->isEmpty() || point.isNaN())
        return false;
    const Ogre::Vector3 local = get3DTransform(this, nullptr).inverse() * point;
    constexpr float half = 0.01f;
    const CXPoint square[] = {{local.x - half, local.y - half}, {local.x + half, local.y - half},
                              {local.x + half, local.y + half}, {local.x - half, local.y + half}};
    CPolyContour rest;
    rest.add_contour(square, 4, 0);
    if (rest.isEmpty() || !rest.polygon_oper(GPC_DIFF, *contour))
        return false;
    return rest.isEmpty();
}

bool CBuilding::areLevelPlansChanged() const {
    for (const auto& entry : getProducts())
        if (const auto* storey = dynamic_cast<const CBuildingStorey*>(entry.get()))
            // A change drops both variants together; either one kept means nothing changed since.
            if (!storey->hasCachedLevelPlan(false) && !storey->hasCachedLevelPlan(true))
                return true;
    return false;
}

float CBuilding::getHeightOfBuildingChild(const CProduct* product) {
    if (isSlab(product))
        return product->getThickness();
    if (isStorey(product))
        return product->getHeight();
    return 0.1f;
}

bool CBuilding::isBuildingValid() const {
    // The cached index is found afresh when it is stale, as it is in a building just read.
    const CProduct* ground = productAt(getStoreyIdx(0));
    if (!isStorey(ground) || ground->getElevation() != 0.0f)
        return false;
    const Products& products = getProducts();
    if (products.size() % 2 == 0 || !isSlab(products[0].get()))
        return false;
    float z = products[0]->getElevation();
    for (size_t i = 0; i < products.size(); ++i) {
        const CProduct* entry = products[i].get();
        if (!entry || std::fabs(entry->getElevation() - z) > kStackTolerance)
            return false;
        if (i % 2 == 0) {
            if (!isSlab(entry))
                return false;
            const EBuildingSlabType expected = i == 0 ? EBST_Foundation : EBST_Storey;
            if (static_cast<const CBuildingSlab*>(entry)->getSlabType() != expected)
                return false;
        } else if (!isStorey(entry)) {
            return false;
        }
        z += getHeightOfBuildingChild(entry);
    }
    return true;
}

void CBuilding::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CSpatialStructure::afterLoadEvent(view);
    const Products& products = getProducts();
    for (size_t i = 0; i < products.size(); i += 2)
        if (isSlab(products[i].get()))
            static_cast<CBuildingSlab*>(products[i].get())->setSlabType(i == 0 ? EBST_Foundation : EBST_Storey);
}

bool CBuilding::repairBuilding() {
    // The cached ground index is brought up to date first: validity reads it.
    if (getStoreyIdx(0) >= 0 && isBuildingValid())
        return true;
    invalidateContour();
    invalidateAllVisibilityVolumes();
    const int groundIndex = getStoreyIdx(0);
    if (groundIndex < 0)
        return false;
    const CObjPointer<CProduct> ground(productAt(groundIndex));

    // The stack is walked in a list of its own: while elevations are being re-stacked the sorted
    // list cannot tell the order, and new slabs may tie with their neighbours.
    Products stack(getProducts());
    bool expectSlab = true;
    float previousTop = stack.empty() ? 0.0f : stack.front()->getElevation() - 1.0f;
    for (size_t i = 0; i < stack.size();) {
        CProduct* entry = stack[i].get();
        const EBuildingSlabType type = i == 0 ? EBST_Foundation : EBST_Storey;
        if (expectSlab) {
            if (isSlab(entry)) {
                auto* slab = static_cast<CBuildingSlab*>(entry);
                slab->setSlabType(type);
                slab->invalidateModel();
                expectSlab = false;
                previousTop = entry->getElevation();
                ++i;
            } else {
                const float elevation = (entry->getElevation() + previousTop) * 0.5f;
                CObjPointer<CBuildingSlab> slab(new CBuildingSlab(this, true, type, elevation));
                slab->addEmptyRepresentation(ELEVATION_VIEW);
                addProduct(slab.get());
                stack.insert(stack.begin() + static_cast<std::ptrdiff_t>(i), slab);
            }
        } else if (isStorey(entry)) {
            expectSlab = true;
            previousTop = entry->getElevation();
            ++i;
        } else {
            const CObjPointer<CProduct> removed(entry);
            CXLogMessage(0, "Building repair removed a %s product %s from the storey stack",
                         CRootSerializer::EClassIdentificationToStr(removed->getClassId()), removed->getGUIDstring().c_str());
            removeProduct(removed.get());
            stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // The stack ends with a storey: it gets a slab on top.
    if (expectSlab && !stack.empty()) {
        const bool visible = stack.back()->isVisible();
        CObjPointer<CBuildingSlab> top(new CBuildingSlab(this, true, EBST_Storey, previousTop + 2.0f));
        top->addEmptyRepresentation(ELEVATION_VIEW);
        addProduct(top.get());
        top->setVisible(visible);
        stack.push_back(top);
    }

    // Elevations and level hints, up and down from the ground storey.
    int groundAt = -1;
    for (size_t i = 0; i < stack.size(); ++i)
        if (stack[i] == ground)
            groundAt = static_cast<int>(i);
    float z = 0.0f;
    int level = 0;
    for (int i = groundAt; i >= 0 && i < static_cast<int>(stack.size()); ++i) {
        CProduct* entry = stack[i].get();
        if (entry->getElevation() != z)
            entry->setElevation(z);
        if (isStorey(entry))
            static_cast<CBuildingStorey*>(entry)->setLevelHint(level++);
        z += getHeightOfBuildingChild(entry);
    }
    z = 0.0f;
    level = -1;
    for (int i = groundAt - 1; i >= 0; --i) {
        CProduct* entry = stack[i].get();
        z -= getHeightOfBuildingChild(entry);
        if (entry->getElevation() != z)
            entry->setElevation(z);
        if (isStorey(entry))
            static_cast<CBuildingStorey*>(entry)->setLevelHint(level--);
    }
    resortProducts();
    m_groundStoreyIdx = indexOf(ground.get());
    return isBuildingValid();
}

void CBuilding::updateLevelHintFromGroundStorey() {
    const Products& products = getProducts();
    int level = 0;
    for (int i = getStoreyIdx(0); i >= 0 && static_cast<size_t>(i) < products.size(); ++i)
        if (isStorey(products[i].get()))
            static_cast<CBuildingStorey*>(products[i].get())->setLevelHint(level++);
    setProjectChangedFlags(0x20);
}

void CBuilding::findMultiStoriedPanels(std::vector<CObjPointer<CProduct>>& panels) {
    panels.clear();
    // Wall panels and openings whose hosts stand in more than one structure, such as a window
    // through the walls of two storeys.
    class CMultiStoriedPanelsFinder : public CVisitor {
    public:
        explicit CMultiStoriedPanelsFinder(std::vector<CObjPointer<CProduct>>& found) : m_found(found) {}
        void visit(CWallPanel* panel, Flags) override { take(panel); }
        void visit(COpening* opening, Flags) override { take(opening); }

    private:
        void take(CPanel* panel) {
            const CProduct* firstParent = nullptr;
            for (const CObjPointer<CProduct>& host : panel->getPanelHosts()) {
                const CProduct* parent = host ? host->getParent() : nullptr;
                if (!parent)
                    continue;
                if (!firstParent) {
                    firstParent = parent;
                } else if (parent != firstParent) {
                    m_found.emplace_back(panel);
                    return;
                }
            }
        }

    private:
        std::vector<CObjPointer<CProduct>>& m_found;
    } finder(panels);
    visitHierarchy(&finder,
                   CVisitor::kAfterChildren | CVisitor::kSkipAuxiliaryProducts | CVisitor::kSkipMouldings |
                       CVisitor::kSkipFillings,
                   -1);
}

} // namespace zelkcore
