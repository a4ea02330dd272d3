/*
 * Takes a snapshot's measure against another and puts a snapshot back on a roof side. Equality
 * runs from cheap to costly, base line, counts, segment numbers, then the faces with their
 * contours, and stops at the first difference. Applying sets the base line first and then hands
 * over the segments together with the finished faces.
 */
#include "Core/Rooms/CRoofSideShape.h"

#include <cstring>

namespace zelkcore {

namespace {

} // namespace

bool CRoofSideShape::sameContour(const CPolyContour& a, const CPolyContour& b) {
    const gpc_polygon& p = a.getPolygon();
    const gpc_polygon& q = b.getPolygon();
    if (p.num_contours != q.num_contours)
        return false;
    for (int i = 0; i < p.num_contours; ++i) {
        const gpc_vertex_list& u = p.contour[i];
        const gpc_vertex_list& v = q.contour[i];
        // A missing hole array reads as zeros, so it equals an array that marks no holes.
        if (u.num_vertices != v.num_vertices || (p.hole ? p.hole[i] : 0) != (q.hole ? q.hole[i] : 0))
            return false;
        // Order matters: the same outline started at another vertex counts as different.
        for (int k = 0; k < u.num_vertices; ++k)
            if (u.vertex[k].x != v.vertex[k].x || u.vertex[k].y != v.vertex[k].y)
                return false;
    }
    return true;
}

namespace {

// Material names and texture transforms are left out, so sides differing only in those compare
// equal.
bool sameAttributes(const CRoofSideAttributes& a, const CRoofSideAttributes& b) {
    return a.type == b.type && a.slope == b.slope && a.height == b.height && a.thickness == b.thickness &&
           a.overhang == b.overhang;
}

} // namespace

bool CRoofSideShape::operator==(const CRoofSideShape& other) const {
    if (base.basePoint != other.base.basePoint || base.baseDirection != other.base.baseDirection ||
        base.baseLength != other.base.baseLength || base.roofIndex != other.base.roofIndex)
        return false;
    if (attributes.size() != other.attributes.size() || faces.size() != other.faces.size())
        return false;
    for (size_t i = 0; i < attributes.size(); ++i)
        if (!sameAttributes(attributes[i], other.attributes[i]))
            return false;
    for (size_t i = 0; i < faces.size(); ++i) {
        const CRoofFace& f = faces[i];
        const CRoofFace& g = other.faces[i];
        if (f.segment != g.segment || f.kind != g.kind || f.height != g.height || f.transform != g.transform ||
            !sameContour(f.contour, g.contour))
            return false;
    }
    return true;
}

void CRoofSideShape::applyTo(CRoofSide& side) const {
    side.setBaseInfo(base);
    side.setAttributes(attributes, &faces);
}

} // namespace zelkcore
