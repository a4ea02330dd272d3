// Resizing a wall by a length, its shortest side, exchanging its two sides and the rectangles its
// handles reach out over.
#include "Core/Walls/CWall.h"

#include "Core/Walls/CMoulding.h"

#include "Core/Foundation/Geometry/CAxis2Placement.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

// The list with the transforms of two slots exchanged. A slot beyond the list shows the default
// transform, so the list grows only for a transform that is not the default. Exchanging back then
// leaves defaults at the end that only the growth made room for: they are dropped, though never
// below `natural` entries (the slots' own list holds one for every slot but the last), so that a
// flip and the flip back give the list back as it was, length included.
std::vector<CTextureTransform> swappedTransforms(std::vector<CTextureTransform> list, unsigned a, unsigned b,
                                                 size_t natural) {
    const CTextureTransform& standard = CTextureTransform::getDefault();
    const CTextureTransform first = a < list.size() ? list[a] : standard;
    const CTextureTransform second = b < list.size() ? list[b] : standard;
    const auto put = [&](unsigned slot, const CTextureTransform& transform) {
        if (slot < list.size()) {
            list[slot] = transform;
        } else if (!(transform == standard)) {
            list.resize(slot + 1, standard);
            list[slot] = transform;
        }
    };
    put(a, second);
    put(b, first);
    const size_t floor = std::max(natural, size_t(std::min(a, b)) + 1);
    if (list.size() == size_t(std::max(a, b)) + 1)
        while (list.size() > floor && list.back() == standard)
            list.pop_back();
    return list;
}

} // namespace

EResizeType CWall::getRealResizeTypeUsingConnectionInfo() const {
    const EResizeType stored = getLengthResizeType();
    if (stored == 1 || stored == 2)
        return stored;
    const bool start = m_connections[0].hasNeighbour(), end = m_connections[1].hasNeighbour();
    if (start && !end)
        return EResizeType(2);
    if (end && !start)
        return EResizeType(1);
    return EResizeType(3);
}

double CWall::changeMinLengthBy(double delta, COperationData*, EResizeType* type) {
    int rule = type ? int(*type) : int(getRealResizeTypeUsingConnectionInfo());
    if (rule == 0 || rule == 3) {
        const bool start = m_connections[0].hasNeighbour(), end = m_connections[1].hasNeighbour();
        if (start && !end)
            rule = 2;
        else if (end && !start)
            rule = 1;
        else
            rule = 3;
    }
    const Ogre::Vector3& v0 = m_controlVertexes[0];
    const Ogre::Vector3& v2 = m_controlVertexes[2];
    const float d = float(delta);
    if (rule == 1) {
        moveXYControlTo(0, getPlacement().LPtoGP(CXPoint(v0.x - d, v0.y)), true);
    } else if (rule == 2) {
        moveXYControlTo(2, getPlacement().LPtoGP(CXPoint(v2.x + d, v2.y)), true);
    } else {
        // Both targets come from the placement before either end moves.
        const CXPoint first = getPlacement().LPtoGP(CXPoint(v0.x - d / 2.0f, v0.y));
        const CXPoint second = getPlacement().LPtoGP(CXPoint(v2.x + d / 2.0f, v2.y));
        moveXYControlTo(0, first, true);
        moveXYControlTo(2, second, true);
    }
    return delta;
}

double CWall::getMinLength() const {
    const CWallConnection& s = m_connections[0];
    const CWallConnection& e = m_connections[1];
    const double x0 = m_controlVertexes[0].x, x2 = m_controlVertexes[2].x;
    const bool start = s.hasNeighbour(), end = e.hasNeighbour();
    if (!start && !end)
        return std::fabs(x2 - x0);
    if (start && !end)
        return std::min(std::fabs(x2 - s.rightPoint.x), std::fabs(x2 - s.leftPoint.x));
    if (end && !start)
        return std::min(std::fabs(e.rightPoint.x - x0), std::fabs(e.leftPoint.x - x0));
    return std::min(std::fabs(double(e.rightPoint.x) - s.leftPoint.x),
                    std::fabs(double(e.leftPoint.x) - s.rightPoint.x));
}

bool CWall::flipSides() {
    const unsigned a = getRealMaterialIndexFromVirtual(0), b = getRealMaterialIndexFromVirtual(1);
    const unsigned count = getMaterialNamesCount();
    if (a != b && a < count && b < count) {
        const std::string nameA = getMaterialNameAt(a), nameB = getMaterialNameAt(b);
        // A new name takes its material's own transform; the side keeps the one it had instead.
        const std::vector<CTextureTransform> transforms = m_materialTransforms;
        setMaterialNameAt(a, nameB);
        setMaterialNameAt(b, nameA);
        m_materialTransforms = swappedTransforms(transforms, a, b, count - 1);
        onMaterialChanged();
    }
    // Each slot's moulding goes to the other side: the mouldings are found before any changes,
    // so a moulding moved into a slot is not found and moved back.
    CMoulding* slots[4];
    for (int slot = EMS_LeftCrown; slot <= EMS_RightBase; ++slot)
        slots[slot] = getMoulding(EMouldingSlot(slot));
    for (CMoulding* moulding : slots)
        if (moulding)
            moulding->toggleSide();
    invalidateModel();
    return true;
}

void CWall::get2DExtActiveHandleRectPoints(int handle, CXPoint* points) const {
    if (!points)
        return;
    const float t = m_thickness;
    float x1, x2, y1, y2;
    if (handle == 0 || handle == 2) {
        const Ogre::Vector3& v = m_controlVertexes[handle];
        x1 = v.x - t / 2.0f;
        x2 = v.x + t / 2.0f;
        y1 = v.y - t / 2.0f;
        y2 = v.y + t / 2.0f;
    } else if (handle == 1) {
        const Ogre::Vector3& v0 = m_controlVertexes[0];
        x1 = v0.x + t / 2.0f;
        x2 = x1 + (m_controlVertexes[2].x - v0.x - t);
        y1 = v0.y - t / 2.0f;
        y2 = v0.y + t / 2.0f;
    } else {
        return;
    }
    const CAxis2Placement& placement = getPlacement();
    points[0] = placement.LPtoGP(CXPoint(x1, y1));
    points[1] = placement.LPtoGP(CXPoint(x1, y2));
    points[2] = placement.LPtoGP(CXPoint(x2, y2));
    points[3] = placement.LPtoGP(CXPoint(x2, y1));
}

} // namespace zelkcore
