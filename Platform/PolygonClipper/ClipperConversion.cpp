/*
 * Carries polygons from floating-point metres to Clipper's integer grid, runs the boolean there
 * and carries the result back. executeBoolean chains the conversion, the choice of operation and
 * the run into a tree, which treeToPolygon copies into malloc'd arrays that gpc_free_polygon can
 * release. When an operation was done in parts, joinParts merges their results by handing over the
 * vertex blocks. toPaths lets std::bad_alloc escape, so its callers have to catch it.
 */
#include "Platform/PolygonClipper/ClipperConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace polyclip {

namespace {

bool toUnits(double metres, ClipperLib::cInt& units) {
    // Checked before the cast below, because converting a NaN or a value too large for the integer
    // type is undefined; units is left unwritten.
    if (!std::isfinite(metres) || std::fabs(metres) > kMaxCoordinate)
        return false;
    // Rounded half away from zero, as llround does, without its call for every coordinate: the
    // cut towards zero is exact here, and so is what it leaves (|scaled| stays below 2^63; from
    // 2^52 on it is a whole number and nothing is left).
    const double scaled = metres * kUnitsPerMetre;
    ClipperLib::cInt whole = static_cast<ClipperLib::cInt>(scaled);
    // A scaled value of -2.5 leaves whole -2 and rest -0.5, so it becomes -3; 2.4 leaves a rest of
    // about 0.4 and stays 2.
    const double rest = scaled - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    units = whole;
    return true;
}

} // namespace

ClipStatus toPaths(const gpc_polygon* polygon, ClipperLib::Paths& paths) {
    paths.clear();
    // A missing or empty polygon is no error: it gives no paths, which is how a null clip passes
    // through executeBoolean.
    if (!polygon || polygon->num_contours <= 0 || !polygon->contour)
        return ClipStatus::ok;
    paths.reserve(static_cast<size_t>(polygon->num_contours));
    for (int c = 0; c < polygon->num_contours; ++c) {
        const gpc_vertex_list& contour = polygon->contour[c];
        // Skipped before its coordinates are read, so a bad value in a two-point contour does not
        // fail the call.
        if (contour.num_vertices < 3 || !contour.vertex)
            continue;
        ClipperLib::Path path(static_cast<size_t>(contour.num_vertices));
        for (int v = 0; v < contour.num_vertices; ++v) {
            if (!toUnits(contour.vertex[v].x, path[v].X) || !toUnits(contour.vertex[v].y, path[v].Y)) {
                // One bad coordinate discards the contours already converted too, so no operation
                // runs on half a polygon. A caller that wants to lose only the bad ring passes one
                // contour at a time.
                paths.clear();
                return ClipStatus::invalidCoordinates;
            }
        }
        paths.push_back(std::move(path));
    }
    return ClipStatus::ok;
}

ClipperLib::ClipType clipTypeOf(gpc_op op, bool withClip) {
    // A null clip overrides op, while a clip that is present but empty does not: GPC_INT with a
    // null clip keeps the subject, with an empty one it yields nothing.
    if (!withClip)
        return ClipperLib::ctUnion;
    switch (op) {
    case GPC_DIFF: return ClipperLib::ctDifference;
    case GPC_INT: return ClipperLib::ctIntersection;
    case GPC_XOR: return ClipperLib::ctXor;
    case GPC_UNION: break;
    }
    return ClipperLib::ctUnion;
}

ClipStatus executePaths(ClipperLib::ClipType type, const ClipperLib::Paths& subject, const ClipperLib::Paths& clip,
                        ClipperLib::PolyTree& tree) {
    // Cleared first, so that the early return for input without usable paths leaves an empty tree.
    tree.Clear();
    try {
        ClipperLib::Clipper clipper;
        // AddPaths skips paths without area; with none left the result is simply empty (Clipper
        // itself reports that as a failure).
        bool anyAdded = clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        // The call stands left of the || on purpose: the other way round, a subject that was added
        // would short-circuit it and the clip would never be loaded.
        anyAdded = clipper.AddPaths(clip, ClipperLib::ptClip, true) || anyAdded;
        if (!anyAdded)
            return ClipStatus::ok;
        if (!clipper.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd))
            return ClipStatus::failed;
        return ClipStatus::ok;
    } catch (const std::bad_alloc&) {
        tree.Clear();
        return ClipStatus::outOfMemory;
    } catch (...) {
        // Clipper reports errors by throwing its own exception type; here they become a status,
        // and a half-built tree is dropped.
        tree.Clear();
        return ClipStatus::failed;
    }
}

ClipStatus executeBoolean(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, ClipperLib::PolyTree& tree) {
    tree.Clear();
    ClipperLib::Paths subjectPaths, clipPaths;
    // The conversion allocates outside the try block of executePaths, so it needs its own handler.
    try {
        ClipStatus status = toPaths(subject, subjectPaths);
        if (status == ClipStatus::ok)
            status = toPaths(clip, clipPaths);
        if (status != ClipStatus::ok)
            return status;
    } catch (const std::bad_alloc&) {
        return ClipStatus::outOfMemory;
    }
    return executePaths(clipTypeOf(op, clip != nullptr), subjectPaths, clipPaths, tree);
}

ClipStatus treeToPolygon(const ClipperLib::PolyTree& tree, gpc_polygon* result) {
    result->num_contours = 0;
    result->hole = nullptr;
    result->contour = nullptr;

    int count = 0;
    // GetNext walks the whole tree, nested levels included. The size test must match the one in
    // the copying loop, since the arrays get exactly count entries.
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext())
        if (node->Contour.size() >= 3)
            ++count;
    if (count == 0)
        return ClipStatus::ok;

    result->hole = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
    result->contour = static_cast<gpc_vertex_list*>(std::calloc(static_cast<size_t>(count), sizeof(gpc_vertex_list)));
    if (!result->hole || !result->contour) {
        // num_contours is still 0, so this frees whichever array was obtained and looks at no
        // vertices.
        gpc_free_polygon(result);
        return ClipStatus::outOfMemory;
    }

    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node; node = node->GetNext()) {
        const ClipperLib::Path& path = node->Contour;
        if (path.size() < 3)
            continue;
        const int c = result->num_contours;
        const size_t n = path.size();
        gpc_vertex* vertices = static_cast<gpc_vertex*>(std::malloc(sizeof(gpc_vertex) * n));
        if (!vertices) {
            gpc_free_polygon(result);
            return ClipStatus::outOfMemory;
        }
        // Follows from the nesting depth: an outermost contour is no hole, its children are holes,
        // and their children are outer contours again.
        const bool hole = node->IsHole();
        // Orientation() is true for counter-clockwise paths (y up); outer contours are written
        // clockwise and holes counter-clockwise.
        const bool reverse = ClipperLib::Orientation(path) != hole;
        for (size_t v = 0; v < n; ++v) {
            // An outer contour that comes counter-clockwise (true != false) is read from index n -
            // 1 down; a counter-clockwise hole (true == true) is copied as it is.
            const ClipperLib::IntPoint& point = path[reverse ? n - 1 - v : v];
            vertices[v] = {toMetres(point.X), toMetres(point.Y)};
        }
        result->contour[c] = {static_cast<int>(n), vertices};
        result->hole[c] = hole ? 1 : 0;
        // Raised only once the contour is complete, so that a later failed allocation frees
        // exactly the vertex blocks stored so far.
        result->num_contours = c + 1;
    }
    return ClipStatus::ok;
}

ClipStatus concatenate(std::vector<gpc_polygon>& parts, gpc_polygon* result) {
    *result = {0, nullptr, nullptr};
    size_t count = 0;
    for (const gpc_polygon& part : parts)
        count += size_t(std::max(part.num_contours, 0));
    if (count == 0)
        return ClipStatus::ok;
    // Both arrays are obtained before any part is touched; until then the parts still own their
    // contours.
    result->hole = static_cast<int*>(std::malloc(sizeof(int) * count));
    result->contour = static_cast<gpc_vertex_list*>(std::malloc(sizeof(gpc_vertex_list) * count));
    if (!result->hole || !result->contour) {
        std::free(result->hole);
        std::free(result->contour);
        *result = {0, nullptr, nullptr};
        return ClipStatus::outOfMemory;
    }
    int c = 0;
    for (gpc_polygon& part : parts) {
        for (int k = 0; k < part.num_contours; ++k, ++c) {
            result->hole[c] = part.hole ? part.hole[k] : 0;
            // Only the pointer is copied: the vertex block now belongs to result, which is why
            // just the part's two arrays are freed below.
            result->contour[c] = part.contour[k];
        }
        std::free(part.hole);
        std::free(part.contour);
        // Without this reset, the freeParts call in joinParts would free the arrays again, and the
        // vertices now held by result.
        part = {0, nullptr, nullptr};
    }
    result->num_contours = c;
    return ClipStatus::ok;
}

void freeParts(std::vector<gpc_polygon>& parts) {
    for (gpc_polygon& part : parts)
        gpc_free_polygon(&part);
}

ClipStatus joinParts(std::vector<gpc_polygon>& parts, gpc_polygon* result) {
    const ClipStatus status = concatenate(parts, result);
    // After a success this finds the parts emptied; after a failure it releases the contours they
    // kept.
    freeParts(parts);
    return status;
}

} // namespace polyclip
