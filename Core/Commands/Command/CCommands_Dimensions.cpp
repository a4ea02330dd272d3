/*
 * Ties dimensions to the products they measure, makes and clears automatic dimensions, and carries
 * an edited dimension size over to the model. For an edit, findMeasurementDependentProducts sorts
 * products into those at the first end, those at the second and those spanning both; the resize
 * and move methods then apply the same length change to them, and resizeMeasurement to the
 * dimension itself. They share one reading of the resize type: 1 moves the first end, 2 the
 * second, 0 and 3 both by half. The code also creates layout guides and switches the product shown
 * in the elevation, with an undo step that runs through the same command.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Elevation/CElevationIntersectionVisitor.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Project/EVDataInfo.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Walls/CalculateArcWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Gives null both for an empty pointer and for a product of another kind, so callers need one test
// for the two cases.
CMeasurement* dimensionOf(const CObjPointer<CProduct>& product) {
    return dynamic_cast<CMeasurement*>(product.get());
}

// The label rectangle of a dimension in the plan coordinates of its parent.
CXRect globalTextRect(const CMeasurement& dimension, const CView2DBaseResourcer* view) {
    const CMeasurement::TextRect text = dimension.getTextRect(view);
    CXRect rect(CXPoint(0.0f, 0.0f), text.size);
    rect.setPoint(text.kind, text.anchor);
    // Half a turn about the anchor. A 4 by 2 label from (2, 1) to (6, 3) with its anchor at (2, 1)
    // gets the origin (4 - 6, 2 - 3) = (-2, -1) and then ends at the anchor.
    if (text.turned)
        rect.origin = CXPoint(2.0f * text.anchor.x - rect.getMaxX(), 2.0f * text.anchor.y - rect.getMaxY());
    // The result is an axis-aligned bound. For a slanted dimension it is larger than the label, so
    // the overlap test leans towards finding an overlap.
    return dimension.getPlacement().AABoundLRtoGR(rect);
}

} // namespace

// The earlier dimension wins: each one still listed removes the later ones whose label meets its
// own. If A meets B and B meets C but A does not meet C, B goes and C stays, since B is no longer
// there to remove it. Rectangles are compared under one parent only, because they are in that
// parent's coordinates.
void removeMeasurementsWithIntersectedText(std::vector<CObjPointer<CProduct>>& dimensions, CView2DBaseResourcer* view) {
    for (size_t i = 0; i < dimensions.size(); ++i) {
        const CMeasurement* first = dimensionOf(dimensions[i]);
        if (!first)
            continue;
        const CXRect kept = globalTextRect(*first, view);
        // The index stands still after an erase, as the next dimension has moved into the freed
        // place.
        for (size_t j = i + 1; j < dimensions.size();) {
            const CMeasurement* later = dimensionOf(dimensions[j]);
            if (later && later->getParent() == first->getParent() && kept.intersects(globalTextRect(*later, view)))
                dimensions.erase(dimensions.begin() + static_cast<std::ptrdiff_t>(j));
            else
                ++j;
        }
    }
}

// Takes out at most one entry for each item and keeps the order of the rest. Items that are not in
// the list are ignored.
void removeSubArray(const std::vector<CObjPointer<CProduct>>& items, std::vector<CObjPointer<CProduct>>& from) {
    for (const auto& item : items) {
        const auto it = std::find(from.begin(), from.end(), item);
        if (it != from.end())
            from.erase(it);
    }
}

// A limit below 0 lets go of all ends, 0 or more of the end with that index. True means that the
// product is a dimension, not that an end was bound.
bool CCommands::unbindMeasurement(const CObjPointer<CProduct>& product, int limit) {
    CMeasurement* dimension = dimensionOf(product);
    if (!dimension)
        return false;
    // A copy on purpose: the loop writes to the dimension's limits while it reads the products
    // they were bound to.
    const auto limits = dimension->getMeasurementLimits();
    for (size_t i = 0; i < limits.size(); ++i)
        if (limit < 0 || size_t(limit) == i)
            setValueForKey(dimension, limits[i].getProduct().get(), makePropertyKey(213, unsigned(i)), -1);
    return true;
}

// Searches the parent's products for the best match to both end points within the tolerance, then
// writes the ends asked for. A limit below 0 writes both; 0 or 1 writes one, though the search
// still looks at the pair. Bindings of elevation dimensions are left untouched and the answer is
// false.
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
    // A dimension with a single limit gives the same point twice, so the search has its two points
    // and the loop below writes one record.
    const Ogre::Vector3 points[2] = {dimension->getLimit(0)->getProjectedGlobalPoint(dimension, true),
                                     dimension->getLimit(count > 1 ? 1 : 0)->getProjectedGlobalPoint(dimension, true)};
    Products candidates = dimension->getParent()->getProducts();
    dimension->getBestMeasureFor2Points(candidates, records, points, tolerance);
    bool bound = false;
    // The value is set before the "or" looks at bound, so the second end is written even when the
    // first succeeded.
    for (unsigned i = 0; i < 2 && i < count; ++i)
        if (limit < 0 || unsigned(limit) == i)
            bound = setValueForKey(dimension, records[i].getProduct().get(), makePropertyKey(213, i),
                                   records[i].getBindingIndex()) ||
                    bound;
    return bound;
}

// Binds one end to a product the caller names, without search or tolerance. It does not ask for
// the view, so it serves elevation dimensions too, which the searching version turns away.
bool CCommands::bindMeasurement(const CObjPointer<CProduct>& dimension, const CObjPointer<CProduct>& product,
                                int bindingIndex, int limit) {
    if (!dimensionOf(dimension) || (limit != 0 && limit != 1))
        return false;
    return setValueForKey(dimension.get(), product.get(), makePropertyKey(213, unsigned(limit)), bindingIndex);
}

// Removes the dimensions that carry the automatic flag; those drawn by hand do not have it and
// stay.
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
    // The walk only collects. Removing products during it would change the lists being walked.
    m_pProject->visitAll(&collect, CVisitor::kAfterChildren, -1);
    if (collect.found.empty())
        return false;
    // Opened only once there is something to remove, so a project without automatic dimensions
    // gets no empty undo group.
    beginUndoGrouping();
    bool removed = false;
    for (const auto& dimension : collect.found)
        removed = removeProductFromSpatialStructure(dimension.get(), false) || removed;
    if (removed)
        setActionName("Remove Auto Dimensions");
    endUndoGrouping(removed);
    return removed;
}

// Replaces the automatic dimensions. The old ones go first, in an undo group of their own that is
// closed before the insertion opens another. They are gone even when nothing new is made and the
// answer is false.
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
            // Walls that answer 2 wait, because they may be parts of one arc, which is measured as
            // a whole once all walls have been met.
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
    // Each round takes at least the front wall out, so the loop ends. With five walls waiting,
    // four of them in one arc, the first round settles the four and the second the one left over.
    while (!pending.empty()) {
        // Holds the wall by a pointer of its own, since its entry in the list is erased during the
        // round.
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
    // Done over the dimensions of all walls together and before the insertion, so the dropped ones
    // never enter the model.
    removeMeasurementsWithIntersectedText(made, view);
    if (made.empty())
        return false;
    beginUndoGrouping();
    bool inserted = false;
    for (const auto& dimension : made) {
        CSpatialStructure* parent = dimension->getParent();
        // A dimension the parent already has between the same points, such as one drawn by hand,
        // is not doubled.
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

namespace {

// What the elevation shows: its host, side, face, mode and draw matrix. Undoing shows them again
// through the command, which records what it replaces, so that the redo shows that again.
class CEVInspectingUndo : public CUndoAction {
public:
    // Copies the shown state out of the context, so the step has to be made before the context
    // changes.
    CEVInspectingUndo(CCommands& commands, const CViewContext& context)
        : m_commands(commands), m_product(context.getInspectedProduct()), m_info(EVDataInfo::of(context)) {}
    void Invoke() override { m_commands.changeEVInspectingProduct(m_product, m_info); }

private:
    // Held by reference: the commands object has to outlive the undo step.
    CCommands& m_commands;
    CObjPointer<CProduct> m_product;
    EVDataInfo m_info;
};

} // namespace

void CCommands::changeEVInspectingProduct(const CObjPointer<CProduct>& product, const EVDataInfo& info) {
    CViewContext* context = m_pProject ? m_pProject->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context)
        return;
    // Comes before the writes below, as the undo step records the context as it stands now.
    createUndoForChangeEVInspectingProduct();
    context->setInspectedProduct(product.get());
    info.applyTo(*context);
    UIController* controller = m_pProject->getUIController();
    // Without a controller the context has still changed; there is just no view to refresh.
    if (!controller)
        return;
    if (auto* view = dynamic_cast<CView2DPanelHostResourcer*>(controller->getView2DPanelHostResourcer())) {
        view->reinitPanelHost();
        // Shown, the elevation starts afresh on the new host: nothing of the old one stays selected.
        // It keeps its scroll place, which the document saves: undo gives back the document before.
        if (controller->is2DElevationViewVisible()) {
            m_pProject->getSelection()->deselectAll();
            m_pProject->forceUpdateAllViewBoxes({});
        }
    }
    controller->reinitElevationViewUI(0);
}

bool CCommands::createUndoForChangeEVInspectingProduct() {
    const CViewContext* context = m_pProject ? m_pProject->getViewContext(ELEVATION_VIEW) : nullptr;
    if (!context)
        return false;
    setActionName("Change Viewport");
    registerUndo(std::make_shared<CEVInspectingUndo>(*this, *context));
    return true;
}
namespace {

// The points of a dimension's two limits in its parent's frame, the first again for the second
// when there is only one.
bool limitPoints(CMeasurement& dimension, Ogre::Vector3& first, Ogre::Vector3& second) {
    // With no limits the answer is false and both output points keep their old values, so callers
    // must not use them then.
    const size_t count = dimension.getMeasurementLimits().size();
    if (count == 0)
        return false;
    first = dimension.getLimit(0)->getProjectedGlobalPoint(&dimension, true);
    second = dimension.getLimit(count > 1 ? 1 : 0)->getProjectedGlobalPoint(&dimension, true);
    return true;
}

// The resize and move methods refuse dimensions of other views through this test.
bool isMeasuringView(IfcGeometricProjectionEnum view) {
    return view == PLAN_VIEW || view == ELEVATION_VIEW;
}

// A point of the dimension's own frame (first limit at the origin, X towards the second limit)
// in its parent's frame.
Ogre::Vector3 alongDimension(const CMeasurement& dimension, float x) {
    // With the limits 3 apart, x = -1 lies 1 before the first limit and x = 4 lies 1 beyond the
    // second. The edits below find their new end points this way.
    return dimension.getPlacement().LVtoGV(Ogre::Vector3(x, 0.0f, 0.0f));
}

// The squared length is compared, so vectors up to 0.001 long count as zero. For the cross product
// with a unit axis that length is how far the vector strays from the axis, not an angle.
bool isNearZero(const Ogre::Vector3& v) {
    return v.squaredLength() <= 0.000001f;
}

} // namespace

namespace {

// An elevation dimension picks, in the elevation's draw space, among what the plane of the shown
// host cuts or holds in its slice.
void findElevationDependentProducts(CMeasurement& dimension, const UIController& controller,
                                    CCommands::Products& firstSide, CCommands::Products& secondSide,
                                    CCommands::Products& resized) {
    auto* view = dynamic_cast<CView2DPanelHostResourcer*>(controller.getView2DPanelHostResourcer());
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    CProduct* host = context ? context->getInspectedProduct() : nullptr;
    Ogre::Vector3 a, b;
    if (!host || !limitPoints(dimension, a, b))
        return;
    // Four line widths of the view, so the reach of the pick follows the drawing scale and not a
    // fixed length in the model.
    const float tolerance = 4.0f * view->getOnePointLineWidth();
    const Ogre::Matrix4 toDrawSpace = view->productToDrawSpace(dimension.getParent());
    const Ogre::Vector3 d1 = toDrawSpace * a, d2 = toDrawSpace * b;
    const CXPoint p1(d1.x, d1.y), p2(d2.x, d2.y);
    std::vector<CObjPointer<CProduct>> candidates;
    // The visitor does its work on construction and leaves its finds in candidates; the object
    // itself is not needed afterwards.
    CElevationIntersectionVisitor(host, context->getDrawMatrix(), context->getCurrentSide(),
                                  CElevationIntersectionVisitor::EWorkingMode(13), candidates);
    // Answers with the product the hit test reports, which may be another than the candidate, and
    // with null when that product does not follow dimensions.
    const auto pick = [&](const CObjPointer<CProduct>& candidate, const CXPoint& point) {
        CObjPointer<CProduct> picked;
        if (!candidate->pickXYProductInElevationView(point, picked, view, tolerance) || !picked ||
            !picked->isMovedOrResizedByMeasurement())
            return CObjPointer<CProduct>();
        return picked;
    };
    for (const auto& candidate : candidates) {
        // The shown host is what the dimension is drawn on, not what it carries.
        if (!candidate || candidate.get() == &dimension || candidate.get() == host)
            continue;
        // The same product at both ends is stretched by the dimension, so it goes to resized.
        // Different products go to the lists of their own ends, and one candidate can supply both.
        const CObjPointer<CProduct> atFirst = pick(candidate, p1), atSecond = pick(candidate, p2);
        if (atFirst) {
            if (atFirst == atSecond)
                resized.push_back(atFirst);
            else
                firstSide.push_back(atFirst);
        }
        if (atSecond && atSecond != atFirst)
            secondSide.push_back(atSecond);
    }
}

} // namespace

// Clears the three lists before anything else, so each early return leaves them empty instead of
// holding an older result. A product found at both ends by one candidate is listed as resized and
// not on the sides.
void CCommands::findMeasurementDependentProducts(const CObjPointer<CMeasurement>& dimension, Products& firstSide,
                                                 Products& secondSide, Products& resized) {
    firstSide.clear();
    secondSide.clear();
    resized.clear();
    CSpatialStructure* parent = dimension ? dimension->getParent() : nullptr;
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    if (!parent || !controller)
        return;
    const IfcGeometricProjectionEnum kind = dimension->getViewBinding().m_viewType;
    if (kind == ELEVATION_VIEW) {
        findElevationDependentProducts(*dimension, *controller, firstSide, secondSide, resized);
        return;
    }
    if (kind != PLAN_VIEW)
        return;
    CView2DBaseResourcer* view = controller->getView2DPlanResourcer();
    Ogre::Vector3 a, b;
    if (!view || !limitPoints(*dimension, a, b))
        return;
    const float tolerance = 4.0f * view->getOnePointLineWidth();
    const CXPoint p1(a.x, a.y), p2(b.x, b.y);
    // A joined copy of the auxiliary products and the ordinary ones, so both kinds are tested in
    // one loop.
    Products candidates(parent->getAuxiliaryProducts());
    candidates.insert(candidates.end(), parent->getProducts().begin(), parent->getProducts().end());
    const auto pick = [&](const CObjPointer<CProduct>& candidate, const CXPoint& point) {
        CObjPointer<CProduct> picked;
        if (!candidate->pickXYProduct(point, tolerance, picked, view, nullptr, false) || !picked ||
            !picked->isMovedOrResizedByMeasurement())
            return CObjPointer<CProduct>();
        return picked;
    };
    for (const auto& candidate : candidates) {
        if (!candidate || candidate.get() == dimension.get())
            continue;
        // For a dimension from wall A to wall B, A is hit at the first point and B at the second,
        // so each goes to its side. A wall that runs from one point to the other is hit twice and
        // goes to resized.
        const CObjPointer<CProduct> atFirst = pick(candidate, p1), atSecond = pick(candidate, p2);
        if (atFirst) {
            if (atFirst == atSecond)
                resized.push_back(atFirst);
            else
                firstSide.push_back(atFirst);
        }
        if (atSecond && atSecond != atFirst)
            secondSide.push_back(atSecond);
    }
    // A dimension across a window or wall panel does not stretch the wall around it.
    const size_t count = dimension->getMeasurementLimits().size();
    // limitPoints has already made sure of at least one limit. With a single one, both entries
    // name the same product and the second pass finds nothing more to remove.
    const CProduct* bound[2] = {dimension->getLimit(0)->getProduct().get(),
                                dimension->getLimit(count > 1 ? 1 : 0)->getProduct().get()};
    for (const CProduct* panel : bound) {
        if (!panel || (panel->getClassId() != ECI_WallPanel && panel->getClassId() != ECI_Opening))
            continue;
        // Drops just the walls this panel is linked to; other products spanning the dimension are
        // still resized.
        resized.erase(std::remove_if(resized.begin(), resized.end(),
                                     [&](const CObjPointer<CProduct>& product) {
                                         const CPanelHost* host =
                                             product->isKindOf(ECI_Wall) ? product->asPanelHost() : nullptr;
                                         return host && host->isPanelLinked(static_cast<const CPanel*>(panel));
                                     }),
                      resized.end());
    }
}

// Takes out one entry: the second list is searched only if the wall was not in the first.
void CCommands::removeCollectedWallUtility(const CObjPointer<CWall>& wall, Products& firstSide, Products& secondSide) {
    if (!wall)
        return;
    const auto erase = [&](Products& list) {
        const auto it = std::find_if(list.begin(), list.end(),
                                     [&](const CObjPointer<CProduct>& p) { return p.get() == wall.get(); });
        if (it == list.end())
            return false;
        list.erase(it);
        return true;
    };
    if (!erase(firstSide))
        erase(secondSide);
}

// Stretches the spanning products by the change in the dimension's length while one point, the
// anchor, stays in place. Walls go through the wall resizing, other products are scaled and then
// moved back onto the anchor. The answer is true as soon as one product changed; the dimension
// itself is left to resizeMeasurement.
bool CCommands::resizeDependentProductByMeasurement(const CObjPointer<CMeasurement>& dimension, const Products& resized,
                                                    EResizeType type, float delta) {
    if (!dimension || int(type) > 3 || resized.empty() || !std::isfinite(delta) ||
        !isMeasuringView(dimension->getViewBinding().m_viewType))
        return false;
    Ogre::Vector3 a, b;
    if (!limitPoints(*dimension, a, b))
        return false;
    const IfcGeometricProjectionEnum viewKind = dimension->getViewBinding().m_viewType;
    const float l0 = a.distance(b), l1 = l0 + delta;
    Ogre::Vector3 anchor, newFirst, newSecond;
    // The anchor is the end that stays, or the middle. For a length of 4 and a delta of 2, type 1
    // puts the first end at -2, type 2 the second at 6, and the centred types put the ends at -1
    // and 5.
    if (type == 1) {
        anchor = b;
        newFirst = alongDimension(*dimension, -delta);
        newSecond = anchor;
    } else if (type == 2) {
        anchor = a;
        newFirst = anchor;
        newSecond = alongDimension(*dimension, l1);
    } else {
        anchor = (a + b) * 0.5f;
        newFirst = alongDimension(*dimension, -delta / 2.0f);
        newSecond = alongDimension(*dimension, l0 + delta / 2.0f);
    }
    // A dimension without length has no ratio: the factor is one the scaling refuses.
    const float factor = std::fabs(l0) <= 0.001f ? -1.0f : l1 / l0;
    const CProduct* parent = dimension->getParent();
    bool changed = false;
    for (const auto& product : resized) {
        if (!product)
            continue;
        if (auto* wall = dynamic_cast<CWall*>(product.get())) {
            float wallDelta = 0.0f;
            if (type == 1 || type == 2) {
                EResizeType t = convertResizeTypeForLocalWall(wall, dimension.get(), anchor,
                                                              type == 1 ? newFirst : newSecond, l0, l1, wallDelta);
                changed = resizeWallSmart(wall, wallDelta, &t) || changed;
            } else {
                // A centred change is made as two changes of one end, each over half the length:
                // from 4 to 6, each half goes from 2 to 3.
                EResizeType t = convertResizeTypeForLocalWall(wall, dimension.get(), anchor, newFirst, l0 / 2.0f,
                                                              l1 / 2.0f, wallDelta);
                if (resizeWallSmart(wall, wallDelta, &t)) {
                    changed = true;
                    // Worked out again for the other end, since the first half has already altered
                    // the wall. If the first half was refused, this one is not tried.
                    t = convertResizeTypeForLocalWall(wall, dimension.get(), anchor, newSecond, l0 / 2.0f, l1 / 2.0f,
                                                      wallDelta);
                    resizeWallSmart(wall, wallDelta, &t);
                }
            }
            continue;
        }
        // The dimension's direction is needed in the product's own frame, as that is where width,
        // depth and height lie. Only the rotation counts for a direction.
        const Ogre::Matrix3 rotation = CProduct::get3DTransform(dimension.get(), product.get()).linear();
        Ogre::Vector3 u = rotation * Ogre::Vector3::UNIT_X;
        if (u.length() > 0.0f)
            u.normalise();
        unsigned axes = 0;
        // In the plan, a direction along the product's X changes the width, one along its Y the
        // depth, and a slanted one both. The test looks at the other component: no y part means
        // along X.
        if (viewKind == PLAN_VIEW) {
            axes = std::fabs(u.y) <= 0.00001f ? EAC_Width : std::fabs(u.x) <= 0.00001f ? EAC_Depth : EAC_Width | EAC_Depth;
        } else if (isNearZero(u.crossProduct(Ogre::Vector3::UNIT_X))) {
            axes = EAC_Width;
        } else if (isNearZero(u.crossProduct(Ogre::Vector3::UNIT_Z))) {
            axes = EAC_Height;
        } else if (isNearZero(u.crossProduct(Ogre::Vector3::UNIT_Y))) {
            axes = EAC_Depth;
        } else {
            // A slanted elevation dimension leaves the depth of a panel alone; other products are
            // scaled on all three axes.
            axes = product->isKindOf(ECI_Panel) ? EAC_Width | EAC_Height : EAC_All;
        }
        // The anchor is noted in the product's frame and in the parent's before the scaling. With
        // the product at 10, the anchor at local 2 and the scale going from 1 to 1.5, the anchor
        // was at 12; the product then moves to 12 - 3 = 9, which leaves the anchor at 12.
        const Ogre::Vector3 local = CProduct::get3DTransform(parent, product.get()) * anchor;
        const Ogre::Vector3 kept = product->getPlacement().LVtoGV(local);
        const Ogre::Vector3 oldScale = product->getScale();
        const Ogre::Vector3 oldSize(product->getWidth(), product->getDepth(), product->getHeight());
        // A refused scaling, such as one with the factor -1, leaves the product unmoved as well.
        if (!scaleProductWithFactor(product, factor, EAxesCombination(axes)))
            continue;
        changed = true;
        Ogre::Vector3 f = product->getScale();
        if (f == oldScale) {
            // The product changed its own dimensions instead of its scale.
            const Ogre::Vector3 newSize(product->getWidth(), product->getDepth(), product->getHeight());
            Ogre::Vector3 ratio = Ogre::Vector3::UNIT_SCALE;
            // The ratio is taken axis by axis: a width going from 2 to 3 gives 1.5. An axis with
            // no size before or after keeps 1, which avoids a division by zero.
            for (int i = 0; i < 3; ++i)
                if (oldSize[i] > 0.0f && newSize[i] > 0.0f)
                    ratio[i] = newSize[i] / oldSize[i];
            f = oldScale * ratio;
        }
        // The anchor keeps its place.
        moveProduct(product.get(), kept - product->getDirection() * (f * local));
    }
    return changed;
}

// Moves the products at one end along with that end. They come from the current operation and not
// from a parameter, so the caller must have begun an operation that gives each product its role.
// An end the resize type leaves in place is refused: type 1 has no second side and type 2 no
// first.
bool CCommands::moveDependentProductsByMeasurement(const CObjPointer<CMeasurement>& dimension, EResizeType type,
                                                   float delta, bool firstSide) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    COperationData* data = controller ? controller->getOperationData() : nullptr;
    if (int(type) > 3 || !data || !dimension || (type == 1 && !firstSide) || (type == 2 && firstSide) ||
        !std::isfinite(delta) || !isMeasuringView(dimension->getViewBinding().m_viewType))
        return false;
    Ogre::Vector3 a, b;
    if (!limitPoints(*dimension, a, b))
        return false;
    const float length = a.distance(b);
    Ogre::Vector3 v;
    // The shift is the new place of the end less its old one. With a length of 4 and a delta of 2,
    // type 1 shifts the first side by -2, type 2 the second by 2, and the centred types by -1 and
    // 1.
    if (firstSide)
        v = alongDimension(*dimension, type == 1 ? -delta : -delta / 2.0f) - a;
    else
        v = alongDimension(*dimension, type == 2 ? length + delta : length + delta / 2.0f) - b;
    // Recorded before the first product moves, so that undo has the old places.
    createUndoForOperatedProducts(data);
    const std::vector<CObjPointer<CProduct>> operated(data->getOperatedProducts());
    std::vector<CObjPointer<CProduct>> followWalls;
    // A full pass of its own, because a glued product may stand in the list before the wall it is
    // glued to.
    for (const auto& product : operated) {
        const int oper = product ? product->getCurrentOper() : EOper_None;
        if (product && product->isKindOf(ECI_Wall) && (oper == EOper_HandleWithJoined || oper == EOper_Handle))
            static_cast<CWall*>(product.get())->collectAllGluedProducts(followWalls);
    }
    bool moved = false;
    for (const auto& product : operated) {
        if (!product)
            continue;
        const int oper = product->getCurrentOper();
        if (product->isKindOf(ECI_Wall) && (oper == EOper_HandleWithJoined || oper == EOper_Handle)) {
            auto* wall = static_cast<CWall*>(product.get());
            // The wall is dragged by control 1; convertResizeTypeForLocalWall reads its ends from
            // controls 0 and 2.
            const CXPoint middle = wall->getXYHandleLocation(1);
            wall->moveXYControlTo(1, CXPoint(middle.x + v.x, middle.y + v.y), oper == EOper_Handle);
            moved = true;
        } else if (oper == EOper_PlanMove || oper == EOper_Dependent) {
            // A product glued to one of the moved walls is left out, as shifting it here too would
            // count the move twice.
            const bool followsWall =
                product->canBeGlued() && std::find(followWalls.begin(), followWalls.end(), product) != followWalls.end();
            if (!followsWall) {
                product->moveBy(v);
                moved = true;
            }
        }
        // Runs for products that were not shifted here as well, since a glued one may change
        // through its wall.
        product->invalidateEVDrawingContoursList(true, true);
    }
    return moved;
}

// Changes the length of the dimension itself by moving its ends, not the products it measures.
// Locked dimensions and those with fewer than two limits are refused.
bool CCommands::resizeMeasurement(const CObjPointer<CMeasurement>& dimension, EResizeType type, float delta) {
    if (!dimension || int(type) > 3 || dimension->isLocked() || !std::isfinite(delta))
        return false;
    Ogre::Vector3 a, b;
    if (!limitPoints(*dimension, a, b) || dimension->getMeasurementLimits().size() < 2)
        return false;
    // A size at or below 0 would turn the dimension over.
    const float d = type == 0 || type == 3 ? delta / 2.0f : delta;
    // This is where the second end goes, while total is the new length. For a distance of 4, a
    // delta of 2 and type 0, d is 1, the ends go to -1 and 5 and total is 6. The check has to use
    // total: a delta of -5 gives 1.5 here but a total of -1.
    const float length = a.distance(b) + d;
    const float total = a.distance(b) + delta;
    if (!(total > 0.0f))
        return false;
    dimension->recalculatePlacement();
    createUndoForMoveMeasurementHandle(dimension.get());
    // Both points are worked out before a handle moves, because moving one end changes the frame
    // they are measured in.
    const Ogre::Vector3 p0 = alongDimension(*dimension, -d), p1 = alongDimension(*dimension, length);
    if (type == 0 || type == 3) {
        dimension->moveXYControlTo(0, p0);
        dimension->moveXYControlTo(1, p1);
    } else if (type == 1) {
        dimension->moveXYControlTo(0, p0);
    } else {
        dimension->moveXYControlTo(1, p1);
    }
    return true;
}

// Translates a change of the dimension into a change of the wall: the answer says which part of
// the wall gives way, and wallDelta by how much. Both depend on how the line from the anchor to
// the moving point lies in the wall's own frame. A missing wall or dimension gives type 0 and a
// delta of 0.
EResizeType convertResizeTypeForLocalWall(const CWall* wall, const CMeasurement* dimension, const Ogre::Vector3& anchor,
                                          const Ogre::Vector3& movingPoint, float oldLength, float newLength,
                                          float& wallDelta) {
    wallDelta = 0.0f;
    if (!wall || !dimension)
        return EResizeType(0);
    wallDelta = newLength - oldLength;
    const Ogre::Matrix4 toWall = CProduct::get3DTransform(dimension->getParent(), wall);
    const Ogre::Vector3 from = toWall * anchor, to = toWall * movingPoint;
    const Ogre::Vector3 w = to - from;
    const bool alongX = isNearZero(w.crossProduct(Ogre::Vector3::UNIT_X));
    const bool alongY = !alongX && isNearZero(w.crossProduct(Ogre::Vector3::UNIT_Y));
    const float s = wall->getControlVertex(0).x, e = wall->getControlVertex(2).x;
    if (dimension->getViewBinding().m_viewType == PLAN_VIEW) {
        // Straight across the wall, the answer depends on the side the point moves to and on the
        // way the wall runs along X. Moving to greater y gives 8 on a wall with s < e and 16 on
        // one with s > e.
        if (alongY)
            return EResizeType((to.y >= from.y && s > e) || (to.y < from.y && s < e) ? 16 : 8);
        if (!alongX) {
            // Across the wall at a slant: the length along the wall changes by the difference of
            // the legs the thickness leaves.
            const float t = wall->getThickness();
            // With a thickness of 0.3, a dimension going from 0.5 to 0.78 has legs of 0.4 and
            // 0.72, so the wall grows by 0.32 and not by 0.28. The absolute value keeps the root
            // real when a length is below the thickness.
            wallDelta = std::sqrt(std::fabs(newLength * newLength - t * t)) -
                        std::sqrt(std::fabs(oldLength * oldLength - t * t));
        }
    } else {
        // Straight up or down, the change concerns the height, and wallDelta stays the plain
        // difference of the lengths.
        if (isNearZero(w.crossProduct(Ogre::Vector3::UNIT_Z)))
            return EResizeType(4);
        if (!alongX) {
            const CSpatialStructure* parent = wall->getParent();
            const float h = parent ? parent->getHeight() : 0.0f;
            // A diagonal shorter than the height has no length along the wall.
            if (oldLength < h || newLength < h) {
                wallDelta = 0.0f;
                return EResizeType(0);
            }
            // Here the parent's height is the fixed leg. With a height of 2.4, a diagonal going
            // from 4 to 5.1 has legs of 3.2 and 4.5, so the wall changes by 1.3 instead of 1.1.
            wallDelta = std::sqrt(newLength * newLength - h * h) - std::sqrt(oldLength * oldLength - h * h);
        }
    }
    // Picks the wall end on the side of the moving point: 2 for the end at control 2, 1 for the
    // end at control 0. On a wall from x = 0 to 5, a move towards greater x gives 2; on one from 5
    // to 0 it gives 1.
    if (to.x >= from.x)
        return EResizeType(s <= e ? 2 : 1);
    return EResizeType(s < e ? 1 : 2);
}

// Compares GUIDs and not pointers, so another object with the same GUID counts as listed. Empty
// entries are skipped, and an empty product is not found in any list.
bool isProductArrayHasProductId(const std::vector<CObjPointer<CProduct>>& products,
                                const CObjPointer<CProduct>& product) {
    if (!product)
        return false;
    for (const auto& listed : products)
        if (listed && listed->getGUID() == product->getGUID())
            return true;
    return false;
}

} // namespace zelkcore
