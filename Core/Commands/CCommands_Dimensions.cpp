#include "Core/Commands/CCommands.h"

#include "Core/Commands/UIController.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CalculateArcWall.h"

#include <algorithm>

namespace zelkcore {

namespace {

CMeasurement* dimensionOf(const CObjPointer<CProduct>& product) {
    return dynamic_cast<CMeasurement*>(product.get());
}

// The label rectangle of a dimension in the plan coordinates of its parent.
CXRect globalTextRect(const CMeasurement& dimension, const CView2DBaseResourcer* view) {
    const CMeasurement::TextRect text = dimension.getTextRect(view);
    CXRect rect(CXPoint(0.0f, 0.0f), text.size);
    rect.setPoint(text.kind, text.anchor);
    if (text.turned)
        rect.origin = CXPoint(2.0f * text.anchor.x - rect.getMaxX(), 2.0f * text.anchor.y - rect.getMaxY());
    return dimension.getPlacement().AABoundLRtoGR(rect);
}

} // namespace

void removeMeasurementsWithIntersectedText(std::vector<CObjPointer<CProduct>>& dimensions, CView2DBaseResourcer* view) {
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const CMeasurement* first = dimensionOf(dimensions[i]);
        if (!first)
            continue;
        const CXRect kept = globalTextRect(*first, view);
        for (size_t j = i + 1; j < dimensions.size();) {
            const CMeasurement* later = dimensionOf(dimensions[j]);
            if (later && later->getParent() == first->getParent() && kept.intersects(globalTextRect(*later, view)))
                dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    }
}

void removeSubArray(const std::vector<CObjPointer<CProduct>>& items, std::vector<CObjPointer<CProduct>>& from) {
    for (const auto& item : items) {
        const auto it = std::find(from.begin(), from.end(), item);
        if (it != from.end())
            from.erase(it);
    }
}

bool CCommands::unbindMeasurement(const CObjPointer<CProduct>& product, int limit) {
    CMeasurement* dimension = dimensionOf(product);
    if (!dimension)
        return false;
    const auto limits = dimension->getMeasurementLimits();
    for (size_t i = 0; i < limits.size(); ++i)
        if (limit < 0 || size_t(limit) == i)
            setValueForKey(dimension, limits[i].getProduct().get(), makePropertyKey(213, unsigned(i)), -1);
    return true;
}

bool CCommands::bindMeasurement(const CObjPointer<CProduct>& product, float tolerance, int limit) {
    CMeasurement* dimension = dimensionOf(product);
    if (!dimension || !dimension->getParent() || dimension->getMeasurementLimits().empty())
        return false;
    // Elevation dimensions find their candidates among the products the elevation plane cuts,
    // which the plan cannot tell; they keep their ends as they are.
    if (dimension->getViewBinding().m_viewType != PLAN_VIEW)
        return false;
    dimension->recalculatePlacement();
    CMeasurementLimit records[2];
    const size_t count = dimension->getMeasurementLimits().size();
    const Ogre::Vector3 points[2] = {dimension->getLimit(0)->getProjectedGlobalPoint(dimension, true),
                                     dimension->getLimit(count > 1 ? 1 : 0)->getProjectedGlobalPoint(dimension, true)};
    Products candidates = dimension->getParent()->getProducts();
    dimension->getBestMeasureFor2Points(candidates, records, points, tolerance);
    bool bound = false;
    for (unsigned i = 0; i < 2 && i < count; ++i)
        if (limit < 0 || unsigned(limit) == i)
            bound = setValueForKey(dimension, records[i].getProduct().get(), makePropertyKey(213, i),
                                   records[i].getBindingIndex()) ||
                    bound;
    return bound;
}

bool CCommands::bindMeasurement(const CObjPointer<CProduct>& dimension, const CObjPointer<CProduct>& product,
                                int bindingIndex, int limit) {
    if (!dimensionOf(dimension) || (limit != 0 && limit != 1))
        return false;
    return setValueForKey(dimension.get(), product.get(), makePropertyKey(213, unsigned(limit)), bindingIndex);
}

bool CCommands::removeAutoMeasurements() {
    if (!m_pProject)
        return false;
    struct Collect : CFallbackVisitor {
        void fallbackVisit(CProduct* product, Flags) override {
            if (product->isKindOf(ECI_Measurement) && (product->getOptionFlags() & CMeasurement::OF_AutomaticDimension))
                found.emplace_back(product);
        }
        Products found;
    } collect;
    m_pProject->visitAll(&collect, CVisitor::kAfterChildren, -1);
    if (collect.found.empty())
        return false;
    beginUndoGrouping();
    bool removed = false;
    for (const auto& dimension : collect.found)
        removed = removeProductFromSpatialStructure(dimension.get(), false) || removed;
    if (removed)
        setActionName("Remove Auto Dimensions");
    endUndoGrouping(removed);
    return removed;
}

bool CCommands::insertAutoMeasurements() {
    removeAutoMeasurements();
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CView2DBaseResourcer* view = controller ? controller->getView2DPlanResourcer() : nullptr;
    if (!m_pProject)
        return false;
    struct Collect : CFallbackVisitor {
        explicit Collect(CView2DBaseResourcer* v) : view(v) {}
        void fallbackVisit(CProduct* product, Flags) override {
            auto* wall = dynamic_cast<CWall*>(product);
            if (!wall)
                return;
            if (wall->canHasAutoMeasurment() == 2)
                pending.emplace_back(wall);
            else
                wall->addAutoMeasurements(view, made);
        }
        CView2DBaseResourcer* view;
        Products pending, made;
    } collect(view);
    m_pProject->visitAll(&collect,
                         CVisitor::kAfterChildren | CVisitor::kSkipAuxiliaryProducts | CVisitor::kSkipMouldings |
                             CVisitor::kSkipFillings,
                         -1);
    Products& made = collect.made;
    Products& pending = collect.pending;
    while (!pending.empty()) {
        CObjPointer<CWall> wall(static_cast<CWall*>(pending.front().get()));
        Products segments;
        CalculateArcWall::AcrWallBasePoints base;
        if (CalculateArcWall::findArcWalls(wall, segments, true, &base) && !segments.empty()) {
            wall->addAutoMeasurementsForArcWall(view, segments, base.getLocalHeight(), made);
            removeSubArray(segments, pending);
            // A wall its own arc does not list would be met again and again.
            if (!pending.empty() && pending.front().get() == wall.get())
                pending.erase(pending.begin());
        } else {
            wall->addAutoMeasurements(view, made);
            pending.erase(pending.begin());
        }
    }
    removeMeasurementsWithIntersectedText(made, view);
    if (made.empty())
        return false;
    beginUndoGrouping();
    bool inserted = false;
    for (const auto& dimension : made) {
        CSpatialStructure* parent = dimension->getParent();
        if (!parent || parent->hasMeasurementWithPoints(static_cast<const CMeasurement*>(dimension.get())))
            continue;
        if (setValueForKey(parent, dimension.get(), 209, 1)) {
            setActionName("");
            inserted = true;
        }
    }
    if (inserted)
        setActionName("Insert Auto Dimensions");
    endUndoGrouping(inserted);
    return inserted;
}

CObjPointer<CProduct> CCommands::createLayoutGuide(const CObjPointer<CSpatialStructure>& structure,
                                                   const CXPoint& point, ELayoutGuideType type) {
    if (!structure)
        return nullptr;
    CObjPointer<CLayoutGuide> guide = CLayoutGuide::createLayoutGuide(structure.get(), point, type);
    // A guide the structure refuses is no guide of the project: no step and no answer.
    if (!guide || !setValueForKey(structure.get(), guide.get(), 209, 1))
        return nullptr;
    setActionName("");
    setActionName("Insert Layout Guide");
    return CObjPointer<CProduct>(guide.get());
}

// The inspected elevation and moves by dimensions arrive with the elevation view and the
// dimension tools; until then each one changes nothing and answers its refusal.
void CCommands::changeEVInspectingProduct(const CObjPointer<CProduct>&, const EVDataInfo&) {}
bool CCommands::createUndoForChangeEVInspectingProduct() {
    return false;
}
void CCommands::findMeasurementDependentProducts(const CObjPointer<CMeasurement>&, Products&, Products&, Products&) {}
void CCommands::removeCollectedWallUtility(const CObjPointer<CWall>&, Products&, Products&) {}
bool CCommands::resizeDependentProductByMeasurement(const CObjPointer<CMeasurement>&, const Products&, EResizeType,
                                                    float) {
    return false;
}
bool CCommands::moveDependentProductsByMeasurement(const CObjPointer<CMeasurement>&, EResizeType, float, bool) {
    return false;
}
bool CCommands::resizeMeasurement(const CObjPointer<CMeasurement>&, EResizeType, float) {
    return false;
}
EResizeType convertResizeTypeForLocalWall(const CWall*, const CMeasurement*, const Ogre::Vector3&, const Ogre::Vector3&,
                                          float, float, float& wallDelta) {
    wallDelta = 0.0f;
    return EResizeType(0);
}
bool isProductArrayHasProductId(const std::vector<CObjPointer<CProduct>>& products,
                                const CObjPointer<CProduct>& product) {
    for (const auto& listed : products)
        if (listed.get() == product.get())
            return true;
    return false;
}

} // namespace zelkcore
