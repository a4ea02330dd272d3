// The loft wall's lid: a triangle strip zipped between the tops of its two sides.
#include "Core/Walls/CWall3DModeller.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

// Puts the start corner points first, then walks both tops at once by x, adding a point of side 0
// and one of side 1 in turn, and closes with the end corner points. Strips too short for a lid
// leave the result empty but still return true.
bool CWall3DModeller::getLidVertexesStrip(std::vector<Ogre::Vector3>& out) const {
    out.clear();
    const std::vector<Ogre::Vector3>&s0 = m_vertexes[0], &s1 = m_vertexes[1], &s2 = m_vertexes[2],
                               &s3 = m_vertexes[3], &s4 = m_vertexes[4];
    if (s0.size() < 4 || s1.size() < 4 || s2.size() < 2 || s3.size() < 2 || s4.size() < 2)
        return true;
    const size_t last0 = s0.size() - 1, last1 = s1.size() - 1;
    // Points of the two sides closer in x than half the thickness count as level and are joined
    // directly; a thickness of 0.2 gives 0.1.
    const float tol = std::max(m_pWall->getThickness(), 0.01f) / 2.0f;
    // Index 0 and the last index are floor points, so the tops run from 1 to last - 1.
    const Ogre::Vector3 L = s0[1], R = s1[1], E0 = s0[last0 - 1], E1 = s1[last1 - 1];
    Ogre::Vector3 c0 = L, c1 = R;
    size_t i0 = 2, i1 = 2;
    // The current point of a side moved along its top to x.
    auto moved = [](const Ogre::Vector3& current, const Ogre::Vector3& next, float x) {
        // On a vertical step both points share one x, so there is no slope to follow and the
        // height is 0.
        const float z = std::fabs(double(next.x) - current.x) <= 2.220446049250313e-16
                            ? 0.0f
                            : current.z + (next.z - current.z) * (x - current.x) / (next.x - current.x);
        return Ogre::Vector3(x, current.y, z);
    };
    const bool p8is1 = samePlanPoint(8, 1), p5is1 = samePlanPoint(5, 1), p4is0 = samePlanPoint(4, 0);
    if (!p8is1 && !p5is1) {
        out = {s2.front(), s4.front(), L, R};
    } else if (!p8is1 && p5is1 && !p4is0) {
        out = {s3.front(), R, s4.front(), L, R};
    } else if (!p8is1 && p5is1 && p4is0) {
        out = {s4.front(), R, L};
        // The strip now ends on side 0, so side 1 moves first, to its own next point or level with
        // side 0's, to keep the sides alternating.
        if (s1[2].x < s0[2].x || std::fabs(s1[2].x - s0[2].x) <= tol) {
            c1 = s1[2];
            i1 = 3;
        } else {
            c1 = moved(c1, s1[2], s0[2].x);
        }
        out.push_back(c1);
    } else if (p8is1 && !p5is1 && p4is0) {
        if (L.x < R.x) {
            out = {L, s2.front()};
            c0 = moved(c0, s0[2], R.x);
            out.push_back(c0);
            out.push_back(R);
        } else {
            CX_soft_assert("v0.x<v1.x", __FILE__, __LINE__);
            out = {L, R};
        }
    } else if (p8is1 && p5is1 && !p4is0) {
        // Repeating R adds a triangle without area, which leaves the strip ending with L, R as the
        // walk expects.
        out = {s3.front(), R, L, R};
    } else {
        out = {L, R};
    }

    // True when side 0 runs out of points first. False means that the walk stopped on side 1 and
    // E0 is the last point.
    bool endedBySide0 = true;
    if (last0 >= 3) {
        // The side whose next point comes first takes it, while the other is moved level with it.
        // With tops at x = 0, 2, 4 on side 0 and 0, 4 on side 1, L, R is followed by side 0's
        // point at 2, then E1, then E0. The guard ends the walk even if neither index advances.
        for (size_t guard = 4 * std::max(last0, last1) + 4;; --guard) {
            if (i1 >= last1 || guard < 1) {
                out.push_back(E0);
                endedBySide0 = false;
                break;
            }
            float x0 = s0[i0].x, x1 = s1[i1].x;
            if (x0 < x1 || std::fabs(x0 - x1) <= tol) {
                c0 = s0[i0];
                ++i0;
            } else if (x1 < E0.x && c0.x < x1) {
                c0 = moved(c0, s0[i0], x1);
            }
            out.push_back(c0);
            // i0 may already be past the last top; the floor point there has the same x as the end
            // of the side.
            x0 = s0[std::min(i0, last0)].x;
            x1 = s1[i1].x;
            if (x1 < x0 || std::fabs(x1 - x0) <= tol) {
                c1 = s1[i1];
                ++i1;
            } else if (x0 < E1.x && c1.x < x0) {
                c1 = moved(c1, s1[i1], x0);
            }
            out.push_back(c1);
            if (i0 >= last0)
                break;
        }
        if (i1 < last1)
            out.push_back(E1);
    }

    // A corner point goes before the last point when the two last points lie on one side.
    auto addCorner = [&out](const Ogre::Vector3& x) {
        const size_t n = out.size();
        if (n >= 2 && (out[n - 1].y >= 0) == (out[n - 2].y >= 0))
            out.insert(out.end() - 1, x);
        else
            out.push_back(x);
    };
    const bool p9is3 = samePlanPoint(9, 3), p6is2 = samePlanPoint(6, 2), p7is3 = samePlanPoint(7, 3);
    // With point 9 on point 3 at most one corner is left to add, and none if points 6 and 7 both
    // or neither coincide with 2 and 3.
    if (p9is3) {
        if (!p6is2 && p7is3)
            addCorner(s2.back());
        else if (p6is2 && !p7is3)
            addCorner(s3.back());
    } else if (!endedBySide0) {
        if (!p6is2)
            out.insert(out.end(), {s2.back(), s4.back(), c0, c1});
        else if (p7is3)
            out.insert(out.end(), {s4.back(), c1});
        else
            out.insert(out.end(), {s4.back(), c1, s3.back()});
    } else {
        if (p6is2 && !p7is3)
            out.insert(out.end(), {s3.back(), s4.back(), c1, c0});
        else if (p6is2)
            out.insert(out.end(), {s4.back(), c0});
        else
            out.insert(out.end(), {s4.back(), c0, s2.back()});
    }
    return true;
}

} // namespace zelkcore
