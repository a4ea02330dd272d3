// The straight lines taken from a wall for joining and snapping, in the parent's plan.
#include "Core/Walls/CWall.h"

#include "Core/View2D/CGuide.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// Keeps the lines of a very short wall from degenerating.
float guideExtension(float thickness) { return std::max(0.5f * thickness, 0.001f); }

} // namespace

CGuide CWall::getCentralGuide() const {
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    const float h = guideExtension(m_thickness);
    CXPoint p2(c2.x, c2.y);
    if (h >= std::fabs(c2.x - c0.x))
        p2.x = c2.x + h;
    return CGuide::fromPoints(getPlacement().LPtoGP(CXPoint(c0.x, c0.y)), getPlacement().LPtoGP(p2));
}

void CWall::getSideGuides(CGuide& side0, CGuide& side1) const {
    const Ogre::Vector3& c0 = m_controlVertexes[0];
    const Ogre::Vector3& c2 = m_controlVertexes[2];
    const float half = 0.5f * m_thickness;
    const float h = guideExtension(m_thickness);
    const bool degenerate = h >= std::fabs(c2.x - c0.x);
    CXPoint a(c0.x, c0.y + half), b(c2.x, c2.y + half);
    if (degenerate)
        b.x = c2.x + h;
    side0 = CGuide::fromPoints(getPlacement().LPtoGP(a), getPlacement().LPtoGP(b));
    CXPoint c(c2.x, c2.y - half), d(c0.x, c0.y - half);
    if (degenerate)
        d.x = c0.x - h;
    side1 = CGuide::fromPoints(getPlacement().LPtoGP(c), getPlacement().LPtoGP(d));
}

} // namespace zelkcore
