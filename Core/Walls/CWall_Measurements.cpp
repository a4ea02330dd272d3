// The wall's dimension points and the automatic dimensions of its sides, of the panels in it and
// of a whole arc wall.
#include "Core/Walls/CWall.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CMeasurementLimit.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CPanelsNearestCmp.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// One point of the page in model units at scale 1.
constexpr float kPointInModelUnits = 0.00035277777f;

// The offset of automatic dimensions: 20 points at the view's scale.
float autoMeasurementDistance(const CView2DBaseResourcer* view) {
    // A missing view, a missing context or a scale of zero or less falls back to 0.01, so the
    // division below cannot hit zero. At 0.01 the result is 20 * 0.00035277777 / 0.01, about 0.706
    // model units; at 0.02 it is half that.
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    const float scale = context && context->getTargetScale() > 0.0f ? context->getTargetScale() : 0.01f;
    return 20.0f * kPointInModelUnits / scale;
}

// Ties a dimension end to a numbered point of a product, so the index must follow the numbering
// that the product's getMeasurementPointAt uses.
CMeasurementLimit bound(CProduct* product, int index) {
    CMeasurementLimit limit;
    limit.setProductBinding(product, index);
    return limit;
}

// The end point of element `index` of an outline, or false when there is none.
bool elementPoint(const CXBezierPath& path, int index, CXPoint& point) {
    // The range test comes before the path is read, and point is left untouched whenever the
    // answer is false.
    if (index < 0 || index >= path.getElementCount())
        return false;
    // A curve fills all three slots, two control points and then its end, so its end point is
    // points[2]; moves and lines use only points[0]. A close element has no point of its own.
    CXPoint points[3];
    const CXBezierPathElement code = path.elementAtIndex(index, points);
    if (code == CXBezierClosePath)
        return false;
    point = code == CXBezierCurveTo ? points[2] : points[0];
    return true;
}

} // namespace

// Indexes 0 to 3 are the plan corners. Elevation points are numbered after them from 4, except on
// a loft wall, whose elevation range starts at 0.
int CWall::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    if (view == PLAN_VIEW)
        return 0;
    if (view == ELEVATION_VIEW)
        return m_wallType == EWT_LoftWall ? 0 : 4;
    return CBuildingElement::getFirstBindingIndex(view);
}

// The range is inclusive. When the outlines cannot be had, the count is 0 and the elevation answer
// for an ordinary wall is -1, below its first index 4, so a loop from first to last does nothing.
int CWall::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    if (view == PLAN_VIEW)
        return 3;
    if (view == ELEVATION_VIEW)
        return m_wallType == EWT_LoftWall ? 3 : getMeasurementPointsCount() - 1;
    return CBuildingElement::getLastBindingIndex(view);
}

// Counts the plan corners and the elevation points together, so it is also the index just past the
// last elevation point. The last element of each outline is left out. Two faces that are each a
// move, three lines and a close give 4 + 4 + 4 = 12 points: 4 to 7 on side 0, 8 to 11 on side 1.
int CWall::getMeasurementPointsCount() const {
    std::shared_ptr<CXBezierPath> shape0, shape1;
    // The faces' outlines are computed, not kept: asking for them changes nothing of the wall.
    if (!const_cast<CWall*>(this)->getSidesShapes(ELEVATION_VIEW, shape0, shape1) || !shape0 || !shape1)
        return 0;
    const int k0 = shape0->getElementCount(), k1 = shape1->getElementCount();
    return std::max(0, getFirstBindingIndex(ELEVATION_VIEW) + (k0 - 1) + (k1 - 1));
}

// Answers in the wall's own coordinates. Plan corners lie at height 0; for face points the
// outline's y becomes the height and the side decides the sign of the half thickness. An index
// outside the range gives the zero vector, which a caller cannot tell from a real point at the
// origin.
Ogre::Vector3 CWall::getMeasurementPointAt(int index) const {
    if (index < 0)
        return Ogre::Vector3::ZERO;
    if (index < 4) {
        // The corners sit in slots 4 to 7 of the plan, so index 1 reads slot 5.
        const CXPoint& p = m_plan.point(4 + index);
        return Ogre::Vector3(p.x, p.y, 0.0f);
    }
    std::shared_ptr<CXBezierPath> shape0, shape1;
    if (!const_cast<CWall*>(this)->getSidesShapes(ELEVATION_VIEW, shape0, shape1) || !shape0 || !shape1)
        return Ogre::Vector3::ZERO;
    const int k0 = shape0->getElementCount(), k1 = shape1->getElementCount();
    const int first = getFirstBindingIndex(ELEVATION_VIEW);
    if (index >= first + (k0 - 1) + (k1 - 1))
        return Ogre::Vector3::ZERO;
    // Side 0's points come first, then side 1's. With five elements per outline and a first index
    // of 4, index 9 gives j = 5, which passes the 4 points of side 0 and lands on element 1 of
    // side 1. This split must match the sum in getMeasurementPointsCount.
    const int j = index - first;
    CXPoint p;
    if (j < k0 - 1) {
        if (elementPoint(*shape0, j, p))
            return Ogre::Vector3(p.x, m_thickness / 2.0f, p.y);
    } else if (elementPoint(*shape1, j - (k0 - 1), p)) {
        return Ogre::Vector3(p.x, -m_thickness / 2.0f, p.y);
    }
    return Ogre::Vector3::ZERO;
}

// Both answers are non-zero, so a plain truth test accepts an arc segment as well as a straight
// wall.
int CWall::canHasAutoMeasurment() const {
    return isPartOfArcWall() ? 2 : 1;
}

void CWall::getMyBuildingBounds(std::vector<CXRect>& rects, float, float) const {
    // The storey's outer wall contour comes from its room database, which does not compute it
    // yet: without it there is nothing to keep the dimensions clear of.
    rects.clear();
}

// Side 0 is measured from corner 1 to corner 2 and side 1 from corner 3 to corner 0. The result is
// the number of dimensions added, 0 or 1, which callers add up. Null bounds mean that no areas are
// passed on to keep clear of.
int CWall::addAutoMeasureForSide(int side, CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out,
                                 float distance, std::vector<CXRect>* bounds) {
    const CMeasurementLimit first = side == 0 ? bound(this, 1) : bound(this, 3);
    const CMeasurementLimit second = side == 0 ? bound(this, 2) : bound(this, 0);
    CObjPointer<CMeasurement> dimension = CMeasurement::createAutoMeasure(
        first, second, getParent(), view, false, distance, bounds ? *bounds : std::vector<CXRect>());
    if (!dimension)
        return 0;
    out.emplace_back(dimension.get());
    return 1;
}

// Builds a chain of dimensions along one side: from the wall's start to the first panel, across
// each panel and each gap, and on to the wall's end. The points are gathered first, then each
// neighbouring pair becomes a dimension, so one panel clear of both ends gives four points and
// three dimensions.
int CWall::addAutoMeasureForPanels(int side, CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out,
                                   int* outerSide, float distance, std::vector<CXRect>* bounds) {
    std::vector<CMeasurementLimit> ends{bound(this, 1 - side)};
    std::vector<CObjPointer<CPanel>> panels = getPanels();
    // The walk below only remembers where the previous panel ended, so the panels have to come in
    // their order along the wall.
    std::sort(panels.begin(), panels.end(), CPanelsNearestCmp(this));
    float limit = 0.0f;
    for (const auto& panel : panels) {
        if (!panel || !panel->canHasAutoMeasurment())
            continue;
        // A panel reverted to its host has its sides the other way round, so its opposite side
        // lies on the wall side being measured.
        const int k = CPanelHost::isPanelRevertedToHost(panel.get(), this) ? 1 - side : side;
        int nearIndex = k != 0 ? 3 : 1, farIndex = k != 0 ? 0 : 2;
        // Panel points are in the panel's own coordinates; they must be brought into the wall's
        // before their x values can be compared with each other or with limit.
        const Ogre::Matrix4 panelToWall = get3DTransform(panel.get(), this);
        float nearX = (panelToWall * panel->getMeasurementPointAt(nearIndex)).x;
        float farX = (panelToWall * panel->getMeasurementPointAt(farIndex)).x;
        // Position and index are swapped together, so that the bound point stays the one whose x
        // was compared.
        if (farX < nearX) {
            std::swap(nearX, farX);
            std::swap(nearIndex, farIndex);
        }
        // A panel that starts before the previous one ended is merged with it: the earlier far
        // point is dropped and no near point is added. Panels at 1 to 2 and 1.5 to 3 in a wall of
        // length 5 leave the points 0, 1, 3 and 5.
        if (nearX < limit) {
            if (!ends.empty())
                ends.pop_back();
        } else {
            ends.push_back(bound(panel.get(), nearIndex));
        }
        ends.push_back(bound(panel.get(), farIndex));
        limit = farX;
    }
    ends.push_back(bound(this, side != 0 ? 3 : 2));
    // A given outerSide decides the swap flag; without one, the measured side does.
    const bool swap = outerSide ? *outerSide == 1 : side == 1;
    int made = 0;
    const std::vector<CXRect> none;
    for (size_t i = 1; i < ends.size(); ++i) {
        CObjPointer<CMeasurement> dimension = CMeasurement::createAutoMeasure(ends[i - 1], ends[i], getParent(), view,
                                                                              swap, distance, bounds ? *bounds : none);
        if (dimension) {
            out.emplace_back(dimension.get());
            ++made;
        }
    }
    return made;
}

int CWall::addAutoMeasurements(CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out) {
    if (!view)
        return 0;
    // All rows are multiples of this one distance: d for a side facing a room, 2d for the panel
    // chain and 3d for an outer side. The chain thus runs between the wall and the overall
    // dimension of an outer side.
    const float d = autoMeasurementDistance(view);
    std::vector<CXRect> inner, outer;
    getMyBuildingBounds(inner, 2.0f * d, 3.0f * d);
    getMyBuildingBounds(outer, 3.0f * d, 4.0f * d);
    const int shortest = getShortestSide();
    // Each end is square when its two corners share the same x exactly. Both sides are then
    // equally long, and side 1 gets no overall dimension of its own.
    const bool square = m_plan.point(4).x == m_plan.point(5).x && m_plan.point(6).x == m_plan.point(7).x;
    int made = 0;
    // A room hint of 0 marks a side as exterior. The panel chain is made only if at least one side
    // is exterior, and side 0 is taken when both are.
    if (!(m_roomHint[0] != 0 && m_roomHint[1] != 0)) {
        int outerSide = m_roomHint[0] == 0 ? 0 : 1;
        const bool measured = std::any_of(getPanels().begin(), getPanels().end(), [](const CObjPointer<CPanel>& p) {
            return p && p->canHasAutoMeasurment() != 0;
        });
        if (measured)
            made += addAutoMeasureForPanels(shortest, view, out, square ? nullptr : &outerSide, 2.0f * d, &inner);
    }
    const auto side = [&](int s) {
        if (m_roomHint[s] == 0)
            return addAutoMeasureForSide(s, view, out, 3.0f * d, &outer);
        return addAutoMeasureForSide(s, view, out, d, nullptr);
    };
    made += side(0);
    if (!square)
        made += side(1);
    return made;
}

// Measures the whole arc as if it were one wall, from the outer corners of its first and last
// segments. The segments must therefore be listed in order along the arc, and both end ones are
// checked to be walls before the casts.
int CWall::addAutoMeasurementsForArcWall(CView2DBaseResourcer* view, const std::vector<CObjPointer<CProduct>>& segments,
                                         float arcHeight, std::vector<CObjPointer<CProduct>>& out) {
    if (segments.empty() || !view || !segments.front()->isKindOf(ECI_Wall) || !segments.back()->isKindOf(ECI_Wall))
        return 0;
    auto* first = static_cast<CWall*>(segments.front().get());
    auto* last = static_cast<CWall*>(segments.back().get());
    const float d = autoMeasurementDistance(view);
    std::vector<CXRect> bounds;
    first->getMyBuildingBounds(bounds, 3.0f * d, 4.0f * d);
    // The sign of the radius tells which side bulges. That side's dimension is moved out by
    // arcHeight as well, to clear the curve; a radius of 0 adds nothing to either side.
    const float r = first->getArcRadius();
    int made = 0;
    const auto make = [&](const CMeasurementLimit& a, const CMeasurementLimit& b, int side, bool bulges) {
        const bool exterior = first->getRoomHint(side) == 0;
        const float distance = (exterior ? 3.0f * d : d) + (bulges ? arcHeight : 0.0f);
        CObjPointer<CMeasurement> dimension = CMeasurement::createAutoMeasure(
            a, b, first->getParent(), view, false, distance, exterior ? bounds : std::vector<CXRect>());
        if (dimension) {
            out.emplace_back(dimension.get());
            ++made;
        }
    };
    make(bound(first, 1), bound(last, 2), 0, r > 0.0f);
    make(bound(last, 3), bound(first, 0), 1, r < 0.0f);
    return made;
}

// ---- Elevation and operation dimensions ---------------------------------------------------------

int CWall::addAutoMeasurementsInEV(CView2DPanelHostResourcer* view, std::vector<CObjPointer<CProduct>>& out) {
    CProject* project = view ? view->getProject() : nullptr;
    const CViewContext* context = view ? view->getViewContext() : nullptr;
    // Only the wall that the view is currently showing is measured.
    if (!project || !context || view->getCurrentPanelHost() != this)
        return 0;
    std::shared_ptr<CXBezierPath> shapes[2];
    const int side = context->getCurrentSide();
    // The side is checked before it is used as an index into the two shapes.
    if (!getSidesShapes(ELEVATION_VIEW, shapes[0], shapes[1]) || (side != 0 && side != 1) || !shapes[side])
        return 0;
    std::vector<CXPoint> points;
    shapes[side]->collectPoints(points);
    if (points.empty())
        return 0;
    // The lowest point, leftmost among equals, and the highest, rightmost among equals.
    CXPoint low = points.front(), high = points.front();
    for (const CXPoint& p : points) {
        // Heights within 0.001 count as equal, so rounding noise along a level edge does not
        // decide which corner is picked.
        if (p.y < low.y - 0.001f || (std::fabs(p.y - low.y) <= 0.001f && p.x < low.x))
            low = p;
        if (p.y > high.y + 0.001f || (std::fabs(p.y - high.y) <= 0.001f && p.x > high.x))
            high = p;
    }
    const CXRect bounds = shapes[side]->getBounds();
    const float w = bounds.size.width, h = bounds.size.height;
    CSite* site = project->getSite();
    // The outline points are in the view's drawing space, while the dimensions belong to the site,
    // so each point is carried back through the inverse transform.
    const Ogre::Matrix4 toSite = view->productToDrawSpace(site).inverse();
    const auto free = [&toSite](float x, float y) {
        CMeasurementLimit limit;
        limit.setProductBinding(toSite * Ogre::Vector3(x, y, 0.0f));
        return limit;
    };
    // The distance doubles when the wall has panels.
    const float distance = autoMeasurementDistance(view) * (getPanels().empty() ? 1.0f : 2.0f);
    int made = 0;
    const auto make = [&](const CMeasurementLimit& a, const CMeasurementLimit& b) {
        CObjPointer<CMeasurement> dimension = CMeasurement::createAutoMeasure(a, b, site, view, false, distance, {});
        if (!dimension)
            return;
        dimension->updateViewBindingPlane(view);
        out.emplace_back(dimension.get());
        ++made;
    };
    // The height is drawn straight up from the lowest point and the width straight back from the
    // highest, using the outline's full extent. A wall 4 wide that rises from 2 on the left to 3
    // on the right gets a height from (0, 0) to (0, 3) and a width from (0, 3) to (4, 3).
    make(free(low.x, low.y), free(low.x, low.y + h));
    make(free(high.x - w, high.y), free(high.x, high.y));
    return made;
}

// Makes the dimension shown during an operation and hands it to the view, not to a list of
// products.
void CWall::addOperMeasureForSide(int side, float distance, CView2DBaseResourcer* view) {
    if (!view)
        return;
    const CObjPointer<CSpatialStructure> structure = view->getCurrentSpatialStructure();
    const int first = side == 0 ? 1 : 3, second = side == 0 ? 2 : 0;
    const Ogre::Vector3 at = get3DTransform(this, structure.get()) * getMeasurementPointAt(first);
    const CViewContext* context = view->getViewContext();
    CObjPointer<CMeasurement> dimension = CMeasurement::createEmptyMeasurement(
        structure.get(), CXPoint(at.x, at.y), context ? context->getTargetScale() : 0.01f, PLAN_VIEW);
    if (!dimension || !dimension->getLimit(0) || !dimension->getLimit(1))
        return;
    // The dimension starts out empty at the first corner. Both limits are bound to the wall before
    // the spatial points are refreshed, and the text is updated after that.
    dimension->getLimit(0)->setProductBinding(this, first);
    dimension->getLimit(1)->setProductBinding(this, second);
    dimension->updateSpatialPoints(true);
    dimension->setDistToLine(distance);
    dimension->setOperationalColors();
    dimension->updateText(view);
    // If the structure already has a dimension between the same points, the new one is dropped, so
    // the same length is not shown twice.
    if (structure && structure->hasMeasurementWithPoints(dimension.get()))
        return;
    view->addOperMeasurement(dimension);
}

void CWall::addOperMeasurements(CView2DBaseResourcer* view, int) {
    if (!view)
        return;
    // Half the thickness is added, so a thicker wall pushes its dimension further out.
    const float distance = view->getOperationMeasurementDist() + m_thickness / 2.0f;
    const int oper = getCurrentOper();
    // New or handled walls show side 0 alone. Handling with joined walls also measures the
    // neighbours, and side 1 if there are any; other operations add nothing.
    if (oper == EOper_NewProducts || oper == EOper_Handle) {
        addOperMeasureForSide(0, distance, view);
        return;
    }
    if (oper != EOper_HandleWithJoined)
        return;
    // A left neighbour's side 1 faces this wall's side when it meets it with its end, a right
    // neighbour's when it meets it with its start.
    const struct {
        // The table refers to the connection pointers without copying them, so it is valid only
        // while the connections stay as they are.
        const CObjPointer<CWall>& wall;
        bool left;
    } neighbours[] = {{m_connections[0].leftWall, true},
                      {m_connections[0].rightWall, false},
                      {m_connections[1].leftWall, true},
                      {m_connections[1].rightWall, false}};
    for (const auto& n : neighbours) {
        if (!n.wall || n.wall.get() == this)
            continue;
        // Only handles 0 and 2, the neighbour's start and end, count as a meeting; any other
        // answer skips that neighbour.
        const int meeting = getMeetingHandle(*n.wall);
        if (meeting != 0 && meeting != 2)
            continue;
        const bool atEnd = meeting == 2;
        // A left neighbour meeting with its end, or a right one with its start, is measured on
        // side 1; the other two cases use side 0.
        n.wall->addOperMeasureForSide(n.left == atEnd ? 1 : 0, distance, view);
    }
    addOperMeasureForSide(0, distance, view);
    if (hasNeighbours())
        addOperMeasureForSide(1, distance, view);
}

} // namespace zelkcore
