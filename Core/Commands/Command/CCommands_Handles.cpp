#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CContourAddRemovePointHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <algorithm>

#include <memory>
#include <string>

namespace zelkcore {

namespace {

// Puts back an outline of one view kind with the placement and thickness that went with it (an
// outline edit moves the placement to keep the outline at the origin, and a proportional resize
// changes the thickness); running it records the state it replaces, so undoing files the redo.
class CContourGeometryUndo : public CUndoAction {
public:
    CContourGeometryUndo(CCommands& commands, CProduct* product, IfcGeometricProjectionEnum view,
                         const std::shared_ptr<CXBezierPath>& shape)
        : m_commands(commands), m_product(product), m_view(view), m_shape(shape->clone()),
          m_placement(product->getLocation(), product->getDirection(), product->getScale()),
          m_thickness(product->getThickness()),
          m_lastSizeNotWidth(product->getOptionFlags() & CProduct::OF_LastSizeChangeNotWidth) {}
    void Invoke() override {
        const std::shared_ptr<CXBezierPath> shape =
            m_product->getRepresentations().getFirstRepresentationModelShape(m_view);
        if (!shape)
            return;
        m_commands.createUndoForChangeContourGeometry(m_product.get(), m_view);
        shape->removeAllPoints();
        shape->appendBezierPath(m_shape.get());
        // A resize also notes which size changed last; the outline given back takes that back too.
        m_product->setOptionFlags((m_product->getOptionFlags() & ~uint64_t(CProduct::OF_LastSizeChangeNotWidth)) |
                                  m_lastSizeNotWidth);
        m_product->setPlacementData(m_placement);
        if (m_product->getThickness() != m_thickness)
            m_product->setThickness(m_thickness);
        m_product->onPlacementChanged();
    }

private:
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    IfcGeometricProjectionEnum m_view;
    std::shared_ptr<CXBezierPath> m_shape;
    CPlacement m_placement;
    float m_thickness;
    uint64_t m_lastSizeNotWidth;
};

// The contour point or dot under `point` in the plan (see `CProduct::pickXYHandle`).
int pickContourHandle(CProduct* product, const CXPoint& point, float tolerance, unsigned mode,
                      const CView2DBaseResourcer& plan) {
    CProduct::PickingParameterStruct params;
    params.point = point;
    params.radius = tolerance;
    params.pickingMode = mode;
    params.handleOffset = plan.getViewSpaceResizeHandleSize();
    product->pickXYHandle(params);
    return params.handle;
}

} // namespace

CView2DBaseResourcer* CCommands::contourEditingPlan(CProduct* product) const {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CView2DBaseResourcer* plan = controller ? controller->getView2DPlanResourcer() : nullptr;
    return plan && CContourAddRemovePointHelper::getPlanContour(product) ? plan : nullptr;
}

bool CCommands::editContourInGroup(CProduct* product, IfcGeometricProjectionEnum view, const char* title,
                                   const std::function<bool()>& edit) {
    const auto outline = [product, view] {
        const std::shared_ptr<CXBezierPath> shape = product->getRepresentations().getFirstRepresentationModelShape(view);
        return shape ? shape->getText(false) : std::string();
    };
    Products bound;
    findAllBindedMeasurements(bound, product, view);
    bindOrUnbindMeasurements(bound, false);
    beginUndoGrouping();
    const std::string before = outline();
    bool changed = createUndoForChangeContourGeometry(product, view) && edit();
    // The product may refuse the edit (a locked outline): then there is nothing to undo.
    changed = changed && outline() != before;
    if (changed)
        setActionName(title);
    endUndoGrouping(changed);
    bindOrUnbindMeasurements(bound, true);
    return changed;
}

bool CCommands::createUndoForMoveHandle(CProduct* product, int handle, bool option) {
    if (!product)
        return false;
    if (auto* wall = dynamic_cast<CWall*>(product))
        return createUndoForWallPlacementAndControls(CObjPointer<CWall>(wall));
    if (handle >= 0 && handle <= 7 && product->doesProductHaveRectDots(PLAN_VIEW)) {
        createUndoForProductPlacement(product, false);
        if (product->doesProductHaveContourDots(PLAN_VIEW) && !product->isKindOf(ECI_SlabOpening)) {
            createUndoForChangeContourGeometry(product, PLAN_VIEW);
            if (product->isKindOf(ECI_PathBasedBlock))
                prepareUndoForKey(product, 86, product->getHeight(), nullptr);
        } else if (product->isKindOf(ECI_Image) || product->isKindOf(ECI_Text) ||
                   product->isKindOf(ECI_SlabOpening)) {
            prepareUndoForKey(product, 85, product->getWidth(), nullptr);
            prepareUndoForKey(product, 87, product->getDepth(), nullptr);
        }
        return true;
    }
    bool contour = false;
    if (handle > 9 && (product->isKindOf(ECI_PathBasedBlock) || product->isKindOf(ECI_Panel))) {
        CCommands* undoable = m_pProject ? m_pProject->getCommands(true) : nullptr;
        contour = (undoable ? undoable : this)->createUndoForChangeContourGeometry(product, PLAN_VIEW);
        // A moved vertex may move the outline's origin, and with it the placement.
        if (contour)
            (undoable ? undoable : this)->createUndoForProductPlacement(product, false);
    }
    const EPropertyKey key = makePropertyKey(166, unsigned(handle), 0);
    std::vector<char> record;
    // A contour vertex without a handle record of its own is undone through the outline.
    if (!getDataForKey(product, key, record) || record.size() < 9)
        return contour;
    // The record's option byte follows the point's two floats.
    record[8] = option ? 1 : 0;
    prepareUndoForKey(product, key, record.data(), record.size(), nullptr);
    return true;
}
bool CCommands::createUndoForChangeContourGeometry(CProduct* product, IfcGeometricProjectionEnum view) {
    // Only outlines of the plan and elevation views are edited, and a locked product keeps its own.
    if (!product || (view != PLAN_VIEW && view != ELEVATION_VIEW) || product->isLocked())
        return false;
    const std::shared_ptr<CXBezierPath> shape = product->getRepresentations().getFirstRepresentationModelShape(view);
    if (!shape)
        return false;
    // An outline edit puts the fillings again at their place in the new outline: that place is
    // given back too, before the outline, so that undo lays them out in the old one.
    createUndoForFillingsStretchedCoordinates(product);
    registerUndo(std::make_shared<CContourGeometryUndo>(*this, product, view, shape));
    return true;
}
bool CCommands::createUndoForMoveMeasurementHandle(CProduct* product) {
    std::vector<char> record;
    if (!product || !product->isKindOf(ECI_Measurement) || product->isLocked() || !getDataForKey(product, 184, record))
        return false;
    prepareUndoForKey(product, 184, record.data(), record.size(), nullptr);
    return true;
}
bool CCommands::createUndoForFillingsStretchedCoordinates(CProduct* product) {
    auto* opening = product && product->getClassId() == ECI_SlabOpening ? static_cast<CSlabOpening*>(product) : nullptr;
    if (!opening)
        return false;
    bool recorded = false;
    for (const auto& filling : opening->getFillings()) {
        std::vector<char> record;
        if (filling && getDataForKey(filling.get(), 204, record)) {
            prepareUndoForKey(filling.get(), 204, record.data(), record.size(), nullptr);
            recorded = true;
        }
    }
    return recorded;
}
bool CCommands::addHandleToContourProduct(CProduct* product, const CXPoint& point, float tolerance) {
    const CView2DBaseResourcer* plan = contourEditingPlan(product);
    if (!plan)
        return false;
    const std::shared_ptr<CXBezierPath> contour = CContourAddRemovePointHelper::getPlanContour(product);
    const int dot = pickContourHandle(product, point, tolerance, CProduct::PM_ContourMidpoints, *plan);
    return editContourInGroup(product, PLAN_VIEW, "Add Contour Point", [&] {
        if (dot >= CProduct::H_FirstContourVertex) {
            // On a segment's dot the new point is the dot itself, which keeps an arc an arc.
            std::vector<CContourHelper::VirtualHandleInfo> infos;
            CContourHelper(contour).findVirtualHandleInfosForContourIndex(dot - CProduct::H_FirstContourVertex, infos);
            if (infos.size() != 1)
                return false;
            return product->insertXYControlTo(dot, product->getPlacement().LPtoGP(infos.front().location)) != CProduct::H_None;
        }
        const int nearest = product->pickXYContourNearestHandle(point, tolerance, const_cast<CView2DBaseResourcer*>(plan));
        if (nearest < CProduct::H_FirstContourVertex - 1)
            return false;
        return product->insertXYControlTo(nearest + 1, point) != CProduct::H_None;
    });
}

bool CCommands::removeHandleFromContourProduct(CProduct* product, const CXPoint& point, float tolerance) {
    const CView2DBaseResourcer* plan = contourEditingPlan(product);
    if (!plan)
        return false;
    const int handle = pickContourHandle(product, point, tolerance, CProduct::PM_ContourVertices, *plan);
    if (handle < CProduct::H_FirstContourVertex ||
        !CContourAddRemovePointHelper::canRemoveHandle(CContourAddRemovePointHelper::getPlanContour(product),
                                                       handle - CProduct::H_FirstContourVertex))
        return false;
    return editContourInGroup(product, PLAN_VIEW, "Remove Contour Point", [&] {
        product->removeXYControl(handle);
        return true;
    });
}
bool CCommands::flattenContourProductSegment(CProduct* product, float flatness, int segment,
                                             IfcGeometricProjectionEnum view) {
    if (!product || (view != PLAN_VIEW && view != ELEVATION_VIEW))
        return false;
    return editContourInGroup(product, view, "Flatten Arc Segment", [&] {
        // A block's outline lies in the plan. A panel flattens the outline it is edited in, which
        // must be the one recorded for undo.
        if (auto* block = dynamic_cast<CPathBasedBlock*>(product))
            return view == PLAN_VIEW && block->flattenContourSegment(flatness, segment);
        if (auto* panel = dynamic_cast<CPanel*>(product)) {
            const EClassIdentification kind = panel->getClassId();
            const bool editedInElevation = kind == ECI_WallPanel || kind == ECI_Opening;
            return editedInElevation == (view == ELEVATION_VIEW) && panel->flattenContourSegment(flatness, segment);
        }
        return false;
    });
}
void CCommands::findAllBindedMeasurements(Products& out, const CProduct* product, IfcGeometricProjectionEnum view) const {
    if (!product)
        return;
    const CSpatialStructure* container =
        view == ELEVATION_VIEW ? (m_pProject ? m_pProject->getSite() : nullptr) : product->getParent();
    if (!container)
        return;
    for (const auto& aux : container->getAuxiliaryProducts()) {
        const auto* dimension = dynamic_cast<const CMeasurement*>(aux.get());
        if (!dimension || !dimension->getParent() || dimension->getViewBinding().m_viewType != view)
            continue;
        const auto& limits = dimension->getMeasurementLimits();
        const bool names = std::any_of(limits.begin(), limits.end(),
                                       [product](const CMeasurementLimit& l) { return l.getProduct().get() == product; });
        if (names && !isProductArrayHasProductId(out, aux))
            out.push_back(aux);
    }
}
void CCommands::bindOrUnbindMeasurements(const Products& dimensions, bool bind) {
    for (const auto& dimension : dimensions) {
        if (bind)
            bindMeasurement(dimension, 1e-4f, -1);
        else
            unbindMeasurement(dimension, -1);
    }
}

} // namespace zelkcore
