/*
 * Collects candidate guide lines for a plan view from the operated spatial structure and, for a
 * storey, its neighbours. The constructor first condenses the selection into filters (status,
 * flags, furniture alignment and roll), which must be ready before the walk because the visits
 * read them. It then walks the structure with m_inside true, and the roofs and neighbouring
 * storeys with it false. The visits check the filters and passRejectionTest, map local outlines
 * and pass point pairs on as guides. A wall or outline being dragged by a single point offers
 * angle lines instead of its own edges.
 */
#include "Core/View2D/CPlanViewNearGuidesCollector.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CPathBasedBlock.h"
#include "Core/Model/Annotations/CLayoutGuide.h"
#include "Core/Model/Annotations/CMeasurement.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallPanel.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -1.0 becomes
// about 5.283, and 7.0 becomes about 0.717. A tiny negative angle may round up to a full turn,
// which does no harm to the cosine test it feeds.
float reducedRoll(float roll) {
    double r = std::fmod(double(roll), kTwoPi);
    if (r < 0.0)
        r += kTwoPi;
    return float(r);
}

// Touching counts as overlapping, so [0, 10] meets [10, 20] and a box of zero width or height,
// such as that of a straight line, can still pass.
bool overlaps(const CXRect& a, const CXRect& b) {
    return a.origin.x <= b.getMaxX() && b.origin.x <= a.getMaxX() && a.origin.y <= b.getMaxY() &&
           b.origin.y <= a.getMaxY();
}

CXPoint through(const Ogre::Matrix3& m, const CXPoint& p) {
    CXPoint q = p;
    CAxis2Placement::transform2D(m, &q, 1);
    return q;
}

bool isOperated(const CProduct* product, int from, int to) {
    const int oper = product->getCurrentOper();
    return oper >= from && oper <= to;
}

} // namespace

CPlanViewNearGuidesCollector::CPlanViewNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                                           std::vector<CDistGuide>& output,
                                                           CView2DBaseResourcer* view)
    : CBasicNearGuidesCollector(points, snapDistance, output, view) {
    m_visibleRect = view ? view->getVisibleRect() : CXRect::ZERO;
    // Must come before the code below, which reads m_selectionStatus and later m_selectionFlags.
    initSelectionStatus();
    CSelection* selection = view ? view->selection() : nullptr;
    const uint8_t viewFlags = view ? view->getViewFlags() : 0;
    const bool roomSelection = (viewFlags & 0x20) != 0 || (selection && !selection->isSelectionEmpty() &&
                                                           selection->areAllSelectedOf(ECI_RoomSlab));
    const int tool = view ? int(view->getCurrent2DTool()) : 0;
    // Furniture lines are offered only if no condition here objects: a selection exists, it is not
    // walls only, rooms only or openings only, it holds no building element or roof, view flags
    // 0x08 and 0x20 are clear and no tool from 1 to 31 is active. The code below can still
    // withdraw this.
    m_furnitureAlignment = selection && !(viewFlags & 0x08) && m_selectionStatus != ESS_Walls && !roomSelection &&
                           !(selection->areAllSelectedOf(ECI_Opening) && !selection->isSelectionEmpty()) &&
                           !(tool >= 1 && tool <= 31) && !selection->getFirstSelectedWithClassId(ECI_BuildingElement, false) &&
                           !selection->getFirstSelectedWithClassId(ECI_Roof, false);
    if (selection) {
        if (const CObjPointer<CProduct> furniture = selection->getFirstSelectedWithClassId(ECI_Furniture, false))
            m_furnitureRoll = reducedRoll(furniture->getRoll());
        else
            m_furnitureAlignment = false;
        std::vector<CObjPointer<CProduct>> products;
        selection->getSortedSelectedProducts(products);
        for (const CObjPointer<CProduct>& product : products) {
            if (!product)
                continue;
            if (product->isKindOf(ECI_Wall) && isOperated(product.get(), 2, 3))
                m_wallsOperated = true;
            if (m_furnitureAlignment && product->isKindOf(ECI_Furniture) && !furnitureRollMatches(product->getRoll()))
                m_furnitureAlignment = false;
        }
    }
    if (!view || !view->getProject())
        return;
    m_operated = view->getCurrentOperatedSpatialStructure();
    if (!m_operated)
        return;
    // Set only for this first walk. Visits that ask for ERP_Inside thus reject whatever the roof
    // and neighbouring-storey walks below reach, so those can contribute walls or columns but no
    // furniture, dimensions or layout guides.
    m_inside = true;
    // A group's children are walked one by one, so the group does not offer its own bounds as
    // guides for its own content.
    if (m_operated->isKindOf(ECI_Group)) {
        for (const CObjPointer<CProduct>& child : m_operated->getProducts())
            if (child)
                child->visitHierarchy(this, Behaviour(0x30), 0);
    } else {
        m_operated->visitHierarchy(this, Behaviour(0x33), 1);
    }
    m_inside = false;
    if (auto* storey = dynamic_cast<CBuildingStorey*>(m_operated)) {
        // The walk above reaches a roof but not its sides and dormers: each roof is walked again.
        for (const CObjPointer<CProduct>& child : storey->getProducts())
            if (child && child->getClassId() == ECI_Roof)
                child->visitHierarchy(this, Behaviour(0x33), 1);
        const CProject* project = view->getProject();
        if (project->getShowBottomStoreyIn2D() && !(m_selectionFlags & 2))
            if (CBuildingStorey* below = storey->getBuildingStoreyBelowThis())
                below->visitHierarchy(this, Behaviour(0x33), 1);
        if (project->getShowTopStoreyIn2D())
            if (CBuildingStorey* above = storey->getBuildingStoreyAboveThis())
                above->visitHierarchy(this, Behaviour(0x33), 1);
    }
}

bool CPlanViewNearGuidesCollector::isUpright(const CProduct* product) {
    const Ogre::Quaternion& q = product->getPlacement().getDirection();
    // A turn about z alone leaves x and y of the quaternion at zero. Tilting by 90 degrees about x
    // gives x = sin 45 = 0.707 and fails.
    return std::fabs(q.x) < 1e-6 && std::fabs(q.y) < 1e-6;
}

bool CPlanViewNearGuidesCollector::furnitureRollMatches(float roll) const {
    // The cosine makes the wrap at a full turn harmless. Equal rolls give c = 1 and a quarter turn
    // either way gives c = 0. The first test admits about 0.81 degrees of difference, since 1 -
    // cos(0.0141) is about 1e-4, the second only about 0.006 degrees around the quarter turn.
    const double c = std::cos(double(m_furnitureRoll) - double(reducedRoll(roll)));
    return std::fabs(1.0 - c) <= 1e-4 || std::fabs(c) <= 1e-4;
}

void CPlanViewNearGuidesCollector::initSelectionStatus() {
    CSelection* selection = m_view ? m_view->selection() : nullptr;
    if (!selection)
        return;
    if (selection->isSelectionEmpty()) {
        m_selectionStatus = ESS_Mixed;
        m_selectionFlags = 0;
        return;
    }
    m_selectionStatus = ESS_Undecided;
    // Both bits start set and products can only clear them: bit 1 stays if every product is
    // upright, bit 2 if every one is a wall panel or an opening. An empty selection has returned
    // above with neither set.
    m_selectionFlags = 3;
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    const auto update = [this](int wanted) {
        // The first kind seen is adopted, the same kind again keeps it and another makes it mixed:
        // wall, wall ends as ESS_Walls; wall, furniture as ESS_Mixed. Mixed is final, as the loop
        // then skips this part.
        m_selectionStatus = (m_selectionStatus == ESS_Undecided || m_selectionStatus == wanted) ? wanted : ESS_Mixed;
    };
    for (const CObjPointer<CProduct>& product : products) {
        if (!product)
            continue;
        if (m_selectionStatus != ESS_Mixed) {
            const bool dormerPart = product->isKindOf(ECI_RoofDormer) ||
                                    (product->isKindOf(ECI_RoofSide) && product->getParent() &&
                                     product->getParent()->isKindOf(ECI_RoofDormer));
            if (product->isKindOf(ECI_Wall))
                update(ESS_Walls);
            else if (product->isKindOf(ECI_Measurement))
                update(ESS_Dimensions);
            else if (product->isKindOf(ECI_WallPanel))
                update(ESS_WallPanels);
            else if (product->isKindOf(ECI_Furniture))
                update(ESS_Furniture);
            else if (dormerPart)
                update(ESS_DormerParts);
            else if (m_selectionStatus == ESS_Undecided)
                m_selectionStatus = ESS_Mixed;
        }
        if (!isUpright(product.get()))
            m_selectionFlags &= uint8_t(~1u);
        if (!product->isKindOf(ECI_WallPanel) && !product->isKindOf(ECI_Opening))
            m_selectionFlags &= uint8_t(~2u);
    }
}

bool CPlanViewNearGuidesCollector::passRejectionTest(const CProduct* product, int params) const {
    // Visits rely on this check for m_view: once it has returned true they use the view without a
    // test. Visibility and overlap with the visible rectangle are required even for ERP_None.
    if (!product || !m_view)
        return false;
    if ((params & ERP_Inside) && !m_inside)
        return false;
    if ((params & ERP_NotOperated) && product->getCurrentOper() != 0)
        return false;
    if (!product->isVisible())
        return false;
    return overlaps(m_view->getAABoundsInViewSpace(product, false), m_visibleRect);
}

void CPlanViewNearGuidesCollector::addGuidesForLocalRectAndPoint(CProduct* product, const CXRect& rect,
                                                                 EPointKind kind) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    // A rectangle at (0, 0) of size 4 by 2 with EPK_Centre gives reference (2, 1), so points 4 and
    // 5 are (0, 1) and (4, 1), and points 6 and 7 are (2, 0) and (2, 2). With EPK_Origin the cross
    // lines pass through the local origin instead, wherever the rectangle lies.
    const CXPoint reference = kind == EPK_Centre ? CXPoint(x + 0.5f * w, y + 0.5f * h) : CXPoint(0.0f, 0.0f);
    CXPoint points[8] = {{x, y},           {x + w, y},           {x + w, y + h},       {x, y + h},
                         {x, reference.y}, {x + w, reference.y}, {reference.x, y}, {reference.x, y + h}};
    const size_t count = kind == EPK_Edges ? 4 : 8;
    CAxis2Placement::transform2D(CProduct::get2DTransform(product, m_operated), points, count);
    for (int i = 0; i < 4; ++i)
        addGuideWithChecks(product, points[i], points[(i + 1) % 4], CDistGuide::EGT_Other);
    if (kind != EPK_Edges) {
        addGuideWithChecks(product, points[4], points[5], CDistGuide::EGT_Other);
        addGuideWithChecks(product, points[6], points[7], CDistGuide::EGT_Other);
    }
}

void CPlanViewNearGuidesCollector::addNearestAngleGuide(const CWall* wall, float angle) {
    CDistGuide guide;
    wall->getNearestAngleGuide(guide, angle, m_points, m_searchDistance);
    // A guide whose length is still zero has no direction and is dropped; the limit equals
    // CGuide::kDegenerateNorm.
    if (guide.getLength() > 2.220446049250313e-16)
        addGuide(guide);
}

void CPlanViewNearGuidesCollector::addContourEdges(CProduct* product, const std::vector<CXPoint>& points) {
    for (size_t i = 0; i < points.size(); ++i)
        addGuideWithChecks(product, points[i], points[(i + 1) % points.size()], CDistGuide::EGT_Other);
}

void CPlanViewNearGuidesCollector::addContourPointLines(CProduct* product, const std::shared_ptr<CXBezierPath>& shape,
                                                        int handle) {
    const int n = shape ? shape->getElementCount() : 0;
    if (handle < 10 || n - 1 < 2)
        return;
    // The vertex before the dragged one, the dragged one and the one after, round the outline.
    const int first = (n + handle - 12) % (n - 1);
    std::vector<CXPoint> points;
    // With n = 5 and handle 10, first is 3 % 4 = 3 and the vertices read are 3, 0 and 1, so the
    // dragged vertex 0 sits in the middle even where the outline wraps.
    for (int k = 0; k < 3; ++k) {
        CXPoint vertex;
        if (!shape->getElementEndPoint((first + k) % (n - 1), vertex))
            break;
        points.push_back(product->getPlacement().LPtoGP(vertex));
    }
    // The neighbour comes first as the anchor, the dragged vertex second. If the third vertex
    // could not be read, the first pair still gives its line.
    if (points.size() >= 2)
        addWellKnownAngleGuide(product, points[0], points[1]);
    if (points.size() >= 3)
        addWellKnownAngleGuide(product, points[2], points[1]);
}

void CPlanViewNearGuidesCollector::visit(CMeasurement* measurement, Flags) {
    if (!passRejectionTest(measurement, ERP_Inside) || !isOperated(measurement, 1, 3) || !m_singlePoint)
        return;
    const int moved = m_view->getOperatedHandle();
    if (moved != 0 && moved != 1)
        return;
    addWellKnownAngleGuide(measurement, measurement->getXYHandleLocation(1 - moved),
                           measurement->getXYHandleLocation(moved));
}

void CPlanViewNearGuidesCollector::visit(CLayoutGuide* guide, Flags) {
    if (!passRejectionTest(guide, ERP_Both) || guide->getViewBinding().m_viewType != PLAN_VIEW)
        return;
    addGuideWithChecks(guide, guide->getPt0(), guide->getPt1(), CDistGuide::EGT_Other);
}

void CPlanViewNearGuidesCollector::visit(CWall* wall, Flags) {
    // Bit 2 without bit 1 means only panels or openings are selected and at least one is tilted;
    // wall lines are then not offered.
    if ((m_selectionFlags & 2) && !(m_selectionFlags & 1))
        return;
    if (!passRejectionTest(wall, ERP_None))
        return;
    const CWall::Plan& plan = wall->getPlan();
    const Ogre::Matrix3 m = wall->getPlacement().get2DTransform();
    const CXPoint startRight = through(m, plan.startRightCorner), startLeft = through(m, plan.startLeftCorner);
    const CXPoint endLeft = through(m, plan.endLeftCorner), endRight = through(m, plan.endRightCorner);
    // Two points on the local x axis; one unit apart is enough, since the line of a guide does not
    // end at its two points.
    const CXPoint axis0 = through(m, CXPoint(0.0f, 0.0f)), axis1 = through(m, CXPoint(1.0f, 0.0f));
    const auto ends = [&] {
        addGuideWithChecks(wall, startRight, startLeft, CDistGuide::EGT_WallOutline);
        addGuideWithChecks(wall, endLeft, endRight, CDistGuide::EGT_WallOutline);
    };
    const auto axis = [&] { addGuideWithChecks(wall, axis0, axis1, CDistGuide::EGT_Other); };
    if (wall->getCurrentOper() == 0) {
        addGuideWithChecks(wall, startLeft, endLeft, CDistGuide::EGT_WallOutline);
        addGuideWithChecks(wall, endRight, startRight, CDistGuide::EGT_WallOutline);
        const int tool = int(m_view->getCurrent2DTool());
        // Resting walls offer both long sides in every case. In the last two branches thickness
        // decides the extra lines: with a snap distance of 10, a wall of 20 gets axis and ends,
        // one of 8 only the axis while walls are operated and only the ends otherwise.
        const bool thick = wall->getThickness() > m_snapDistance;
        if (tool == 5 || tool == 6) {
            axis();
        } else if (m_selectionStatus == ESS_WallPanels || m_selectionStatus == ESS_Furniture) {
            ends();
        } else if (m_wallsOperated) {
            if (thick)
                ends();
            axis();
        } else {
            if (thick)
                axis();
            ends();
        }
        return;
    }
    if (!isOperated(wall, 1, 3) || !m_singlePoint)
        return;
    // Handles 0 and 2 are the two ends; any other handle gives no angle lines. The comparison
    // moved == 0 below is true when end 0 moves and false when end 2 moves, and so selects the
    // connection at the end that stays.
    const int moved = wall->getMovingHandle();
    if (moved != 0 && moved != 2)
        return;
    // The walls joined at the fixed end give the angles to turn around.
    const CWallConnection& fixed = wall->getConnection(moved == 0);
    bool joined = false;
    for (const CObjPointer<CWall>& other : {fixed.leftWall, fixed.rightWall})
        if (other && other.get() != wall) {
            addNearestAngleGuide(wall, other->getRoll());
            joined = true;
        }
    // Nothing joined there: a wall the fixed end stands on gives the angles instead.
    if (CSpatialStructure* parent = wall->getParent(); !joined && parent) {
        // under starts as this wall, so a result that is still this wall counts as nothing found.
        CObjPointer<CWall> under(wall);
        // 2 - moved is the fixed end: 2 when end 0 moves, 0 when end 2 moves. The pick is given a
        // quarter of the thickness, so 5 for a wall of 20.
        const CXPoint at = parent->getPlacement().LPtoGP(wall->getXYHandleLocation(2 - moved));
        if (parent->pickXYWall(at, 0.25f * wall->getThickness(), under, m_view) && under && under.get() != wall)
            addNearestAngleGuide(wall, under->getRoll());
    }
    addNearestAngleGuide(wall, 0.0f);
}

void CPlanViewNearGuidesCollector::visitOutline(CProduct* product, const std::shared_ptr<CXBezierPath>& shape,
                                                int params) {
    if (m_selectionStatus == ESS_Walls || !shape || !passRejectionTest(product, params))
        return;
    // Under operation the outline offers only the lines through the dragged vertex's neighbours,
    // and none at all unless m_singlePoint is set, so it does not snap to its own edges.
    if (isOperated(product, 1, 3)) {
        if (m_singlePoint)
            addContourPointLines(product, shape, m_view->getOperatedHandle());
        return;
    }
    CSelection* selection = m_view->selection();
    if (selection && selection->getSelectionKind() == 3) {
        std::vector<CXPoint> points;
        shape->collectPoints(points);
        for (CXPoint& point : points)
            point = product->getPlacement().LPtoGP(point);
        addContourEdges(product, points);
    } else {
        addGuidesForLocalRectAndPoint(product, shape->getBounds(), EPK_Edges);
    }
}

void CPlanViewNearGuidesCollector::visit(CRoomSlab* slab, Flags) {
    visitOutline(slab, slab->getShape(PLAN_VIEW), ERP_Inside);
}

void CPlanViewNearGuidesCollector::visit(CSlabOpening* opening, Flags) {
    visitOutline(opening, opening->getShape(PLAN_VIEW), ERP_None);
}

void CPlanViewNearGuidesCollector::visitPanelRect(CPanel* panel, bool wallPanel) {
    const bool panels = (m_selectionFlags & 2) != 0;
    if (!panels && m_selectionStatus != ESS_DormerParts && m_selectionStatus != ESS_Dimensions)
        return;
    const bool upright = isUpright(panel);
    // While panels or openings are selected, only those of the same stance count: flags 3 accept
    // upright ones, flags 2 tilted ones. Selections of dormer parts or dimensions without bit 2
    // skip this test.
    if (panels && upright != ((m_selectionFlags & 1) != 0))
        return;
    if (!passRejectionTest(panel, ERP_NotOperated))
        return;
    const std::shared_ptr<CXBezierPath> shape = panel->getShape(PLAN_VIEW);
    if (!shape)
        return;
    CXRect rect = shape->getBounds();
    if (wallPanel) {
        if (upright) {
            const float t = panel->getThickness();
            // An upright panel is seen from above, so its thickness replaces the shape's height: t
            // = 20 covers y from -20 to 0, t = -20 covers 0 to 20. The extent in x is kept.
            rect.origin.y = t > 0.0f ? -t : 0.0f;
            rect.size.height = std::fabs(t);
        }
        addGuidesForLocalRectAndPoint(panel, rect, EPK_Edges);
    } else {
        addGuidesForLocalRectAndPoint(panel, rect, upright ? EPK_Centre : EPK_Edges);
    }
}

void CPlanViewNearGuidesCollector::visit(COpening* opening, Flags) { visitPanelRect(opening, false); }

void CPlanViewNearGuidesCollector::visit(CWallPanel* panel, Flags) { visitPanelRect(panel, true); }

void CPlanViewNearGuidesCollector::visit(CPathBasedBlock* block, Flags) {
    visitOutline(block, block->getShape(PLAN_VIEW), ERP_None);
}

void CPlanViewNearGuidesCollector::visit(CFurniture* furniture, Flags) {
    if (!m_furnitureAlignment || !passRejectionTest(furniture, ERP_Both) || !furnitureRollMatches(furniture->getRoll()))
        return;
    addGuidesForLocalRectAndPoint(furniture, furniture->getLocal2DBound(PLAN_VIEW), EPK_Origin);
}

void CPlanViewNearGuidesCollector::visit(CSprite* sprite, Flags) {
    if (passRejectionTest(sprite, ERP_Both))
        addGuidesForLocalRectAndPoint(sprite, sprite->getLocal2DBound(PLAN_VIEW), EPK_Centre);
}

void CPlanViewNearGuidesCollector::visit(CGroup* group, Flags) {
    if (passRejectionTest(group, ERP_Both))
        addGuidesForLocalRectAndPoint(group, group->getLocal2DBound(PLAN_VIEW), EPK_Edges);
}

// Columns need not be inside the operated structure, so those of neighbouring storeys can also
// give edges and centre lines.
void CPlanViewNearGuidesCollector::visit(CColumn* column, Flags) {
    if (passRejectionTest(column, ERP_NotOperated))
        addGuidesForLocalRectAndPoint(column, column->getLocal2DBound(PLAN_VIEW), EPK_Centre);
}

bool CPlanViewNearGuidesCollector::offersDormerLines() const {
    return (m_selectionFlags & 2) || m_selectionStatus == ESS_DormerParts || m_selectionStatus == ESS_Dimensions;
}

// The line across the dormer's width and the line along its axis, both through where it stands.
void CPlanViewNearGuidesCollector::visit(CRoofDormer* dormer, Flags flags) {
    // The call made after the children is ignored, which keeps the same lines from being added
    // twice in one walk.
    if (flags == kVisitAfterChildren || !offersDormerLines() || !passRejectionTest(dormer, ERP_NotOperated))
        return;
    const float w = dormer->getWidth();
    // For w = 4 the pairs are (-2, 0) to (2, 0) and (0, 0) to (0, 4). The length of the second
    // pair only fixes a direction.
    CXPoint points[4] = {{-0.5f * w, 0.0f}, {0.5f * w, 0.0f}, {0.0f, 0.0f}, {0.0f, w}};
    CAxis2Placement::transform2D(CProduct::get2DTransform(dormer, m_operated), points, 4);
    addGuideWithChecks(dormer, points[0], points[1], CDistGuide::EGT_Other);
    addGuideWithChecks(dormer, points[2], points[3], CDistGuide::EGT_Other);
}

// The foot of each gable face, in the plan.
void CPlanViewNearGuidesCollector::visit(CRoofSide* side, Flags) {
    if (!offersDormerLines() && !m_furnitureAlignment)
        return;
    if (!passRejectionTest(side, ERP_NotOperated))
        return;
    // Faces may be tilted, so the mapping is done in 3D: the face transform first, then the
    // side's. Dropping z at the end projects the edge onto the plan.
    const Ogre::Matrix4 toOperated = CProduct::get3DTransform(side, m_operated);
    for (const CRoofFace& face : side->getFaces()) {
        if (face.kind != 4 && face.kind != 5)
            continue;
        const Ogre::Matrix4 m = toOperated * face.transform;
        const CXRect b = face.contour.getBounds();
        const Ogre::Vector3 p = m * Ogre::Vector3(b.origin.x, b.origin.y, 0.0f);
        const Ogre::Vector3 q = m * Ogre::Vector3(b.getMaxX(), b.origin.y, 0.0f);
        addGuideWithChecks(side, CXPoint(p.x, p.y), CXPoint(q.x, q.y), CDistGuide::EGT_Other);
    }
}

void CPlanViewNearGuidesCollector::visit(CRoof* roof, Flags flags) {
    if (flags == kVisitAfterChildren || (m_selectionFlags & 2))
        return;
    const std::shared_ptr<CXBezierPath>& contour = roof->getCustomContour();
    if (!contour || !passRejectionTest(roof, ERP_None))
        return;
    // A dragged roof takes the handle from the roof itself, not from the view as visitOutline
    // does.
    if (isOperated(roof, 1, 3)) {
        if (m_singlePoint)
            addContourPointLines(roof, contour, roof->getCurrentHandle());
        return;
    }
    std::vector<CXPoint> points;
    contour->collectPoints(points);
    for (CXPoint& point : points)
        point = roof->getPlacement().LPtoGP(point);
    addContourEdges(roof, points);
}

} // namespace zelkcore
