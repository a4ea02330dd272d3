/*
 * Collects plan outlines into one path during a visitor walk. The storey's visit restarts the path
 * and takes the walls contour, which the slab visits then subtract from their own outlines, so the
 * storey has to come first. The other visits just add their shapes through append(), which ignores
 * a null path.
 */
#include "Core/Model/Structure/CLevelPlanBuilder.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/COpening.h"

namespace zelkcore {

void CLevelPlanBuilder::append(const std::shared_ptr<CXBezierPath>& path) {
    if (!path)
        return;
    if (!m_path)
        m_path = std::make_shared<CXBezierPath>();
    m_path->appendBezierPath(path.get());
}

// The visit after the children is ignored, as it would throw away what they added.
void CLevelPlanBuilder::visit(CBuildingStorey* storey, Flags flags) {
    if (!(flags & kVisitBeforeChildren))
        return;
    m_wallsContour = storey->getAllWallsContour();
    m_path = m_wallsContour ? createBezierPathFromContour(m_wallsContour, -1) : nullptr;
    // Without walls an empty path stands in, so getPath() is not null once the storey was visited.
    if (!m_path)
        m_path = std::make_shared<CXBezierPath>();
    if (m_thisStoreyOnly)
        return;
    if (const CBuildingStorey* below = storey->getBuildingStoreyBelowThis())
        if (const std::unique_ptr<CPolyContour> holes = below->createAllSlabOpeningsContour())
            append(createBezierPathFromContour(holes.get(), -1));
}

void CLevelPlanBuilder::visit(CRoomSlab* slab, Flags) {
    // A floor or ceiling made from a room lies inside the walls anyway.
    if (slab->isAutomatic())
        return;
    const CPolyContour* contour = slab->getContour();
    if (!contour || contour->isEmpty())
        return;
    // The slab's own contour must stay whole, so the cut is made on a copy.
    CPolyContour outside(*contour);
    // Only what lies under the walls is cut away: a courtyard inside the walls cuts nothing.
    if (m_wallsContour && !m_wallsContour->isEmpty())
        outside.polygon_oper(GPC_DIFF, m_wallsContour->getCopyWithoutHoles());
    append(createBezierPathFromContour(&outside, -1));
}

void CLevelPlanBuilder::visit(COpening* opening, Flags) {
    append(opening->getGlobalShape(PLAN_VIEW));
}

void CLevelPlanBuilder::visit(CColumn* column, Flags) {
    const CXRect bound = column->get2DBound();
    // The negated test also drops a bound whose size is not a number.
    if (!(bound.size.width > 0.0f && bound.size.height > 0.0f))
        return;
    auto ellipse = std::make_shared<CXBezierPath>();
    ellipse->appendBezierPathWithOvalInRect(bound);
    append(ellipse);
}

void CLevelPlanBuilder::visit(CRoofSide* side, Flags) {
    if (!side->isVisible())
        return;
    const Ogre::Matrix4 toStorey = side->getLocalToStoreyTransform();
    append(side->getLocalPlanViewShape(-1, &toStorey));
}

} // namespace zelkcore
