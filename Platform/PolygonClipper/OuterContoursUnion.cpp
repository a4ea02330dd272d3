#include "Platform/PolygonClipper/PolygonClipper.h"

#include "Platform/PolygonClipper/BoundsGroups.h"
#include "Platform/PolygonClipper/ClipperConversion.h"
#include "Platform/PolygonClipper/Tessellation.h"

#include <new>
#include <vector>

namespace polyclip {

namespace {

// One ring read alone by parity, as rings whose winding is 1 inside and 0 outside, so that the
// union of several is where their windings add up to more than 0.
void appendAsWindingOne(const ClipperLib::Path& ring, ClipperLib::Paths& out) {
    if (arePathsSimple({ring})) {
        out.push_back(ring);
        if (!ClipperLib::Orientation(out.back()))
            ClipperLib::ReversePath(out.back());
        return;
    }
    ClipperLib::Paths parts;
    ClipperLib::SimplifyPolygon(ring, parts, ClipperLib::pftEvenOdd);
    out.insert(out.end(), parts.begin(), parts.end());
}

ClipStatus uniteGroup(const ClipperLib::Paths& rings, gpc_polygon* result) {
    ClipperLib::Clipper clipper;
    ClipperLib::PolyTree tree;
    // A ring alone is read by parity, as a union with nothing reads it.
    ClipperLib::PolyFillType fill = ClipperLib::pftEvenOdd;
    ClipperLib::Paths windingOne;
    if (rings.size() > 1) {
        for (const ClipperLib::Path& ring : rings)
            appendAsWindingOne(ring, windingOne);
        fill = ClipperLib::pftPositive;
    }
    if (clipper.AddPaths(rings.size() > 1 ? windingOne : rings, ClipperLib::ptSubject, true) &&
        !clipper.Execute(ClipperLib::ctUnion, tree, fill, fill))
        return ClipStatus::failed;
    return treeToPolygon(tree, result);
}

} // namespace

ClipStatus gpc_union_of_outer_contours(const gpc_polygon* polygon, gpc_polygon* result) {
    if (!result)
        return ClipStatus::failed;
    *result = {0, nullptr, nullptr};
    if (!polygon || polygon->num_contours <= 0 || !polygon->contour)
        return ClipStatus::ok;
    std::vector<gpc_polygon> parts;
    try {
        ClipperLib::Paths rings;
        for (int c = 0; c < polygon->num_contours; ++c) {
            if (polygon->hole && polygon->hole[c] != 0)
                continue;
            // Each ring on its own, so that one the grid cannot hold is left out alone.
            gpc_polygon single{1, nullptr, &polygon->contour[c]};
            ClipperLib::Paths path;
            if (toPaths(&single, path) == ClipStatus::ok && !path.empty())
                rings.push_back(std::move(path[0]));
        }
        std::vector<const ClipperLib::Path*> pointers;
        pointers.reserve(rings.size());
        for (const ClipperLib::Path& ring : rings)
            pointers.push_back(&ring);
        size_t count = 0;
        const std::vector<size_t> group = groupByMeetingBounds(pointers, count);
        std::vector<ClipperLib::Paths> members(count);
        for (size_t i = 0; i < rings.size(); ++i)
            members[group[i]].push_back(std::move(rings[i]));
        parts.reserve(count);
        for (const ClipperLib::Paths& ringsOfGroup : members) {
            parts.push_back({0, nullptr, nullptr});
            const ClipStatus status = uniteGroup(ringsOfGroup, &parts.back());
            if (status != ClipStatus::ok) {
                freeParts(parts);
                return status;
            }
        }
    } catch (const std::bad_alloc&) {
        freeParts(parts);
        return ClipStatus::outOfMemory;
    } catch (...) {
        freeParts(parts);
        return ClipStatus::failed;
    }
    return joinParts(parts, result);
}

} // namespace polyclip
