#include "Platform/PolygonClipper/PolygonClipper.h"

#include "Platform/PolygonClipper/BoundsGroups.h"
#include "Platform/PolygonClipper/ClipperConversion.h"
#include "Platform/PolygonClipper/Tessellation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <vector>

namespace polyclip {

const char* describe(ClipStatus status) {
    switch (status) {
    case ClipStatus::ok: return "no error";
    case ClipStatus::invalidCoordinates: return "a coordinate is not finite or out of range";
    case ClipStatus::outOfMemory: return "out of memory";
    case ClipStatus::failed: return "the polygon operation failed";
    }
    return "unknown error";
}

namespace {

// From this many contours on, a boolean takes the groups of contours whose bounds meet one at a
// time: the sweep then holds one group's edges, where rings lying side by side across the sweep
// would each be inserted past the edges of all the others.
constexpr int kGroupedFrom = 64;

int contourCount(const gpc_polygon* polygon) {
    return polygon && polygon->contour ? std::max(polygon->num_contours, 0) : 0;
}

// A block with room for `needed` elements of `size` bytes: the block itself when it has it, else a
// new one holding its `used` elements (the old one is left to the caller); null when memory runs
// out. A new block has room for twice the elements, so that adding contours one by one costs about
// their number, not its square, whoever allocated the arrays.
void* roomFor(void* block, size_t used, size_t needed, size_t size) {
    if (block && malloc_usable_size(block) >= needed * size)
        return block;
    void* grown = std::malloc(std::max(needed, 2 * used) * size);
    if (grown && block && used > 0)
        std::memcpy(grown, block, used * size);
    return grown;
}

// subject op clip, group by group; the result is the same set, its contours in another order.
ClipStatus clipByGroups(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result) {
    std::vector<gpc_polygon> parts;
    try {
        ClipperLib::Paths subjectPaths, clipPaths;
        ClipStatus status = toPaths(subject, subjectPaths);
        if (status == ClipStatus::ok)
            status = toPaths(clip, clipPaths);
        if (status != ClipStatus::ok)
            return status;
        std::vector<const ClipperLib::Path*> rings;
        rings.reserve(subjectPaths.size() + clipPaths.size());
        for (const ClipperLib::Path& path : subjectPaths)
            rings.push_back(&path);
        for (const ClipperLib::Path& path : clipPaths)
            rings.push_back(&path);
        size_t count = 0;
        const std::vector<size_t> group = groupByMeetingBounds(rings, count);
        std::vector<ClipperLib::Paths> subjects(count), clips(count);
        for (size_t i = 0; i < rings.size(); ++i)
            (i < subjectPaths.size() ? subjects : clips)[group[i]].push_back(*rings[i]);
        const ClipperLib::ClipType type = clipTypeOf(op, clip != nullptr);
        parts.reserve(count);
        for (size_t g = 0; g < count; ++g) {
            // Where one side is missing, a difference or an intersection has nothing.
            if ((subjects[g].empty() && type != ClipperLib::ctUnion && type != ClipperLib::ctXor) ||
                (clips[g].empty() && type == ClipperLib::ctIntersection))
                continue;
            ClipperLib::PolyTree tree;
            status = executePaths(type, subjects[g], clips[g], tree);
            parts.push_back({0, nullptr, nullptr});
            if (status == ClipStatus::ok)
                status = treeToPolygon(tree, &parts.back());
            if (status != ClipStatus::ok) {
                freeParts(parts);
                return status;
            }
        }
    } catch (const std::bad_alloc&) {
        freeParts(parts);
        return ClipStatus::outOfMemory;
    }
    return joinParts(parts, result);
}

} // namespace

ClipStatus gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result) {
    if (!result)
        return ClipStatus::failed;
    if (contourCount(subject) + contourCount(clip) >= kGroupedFrom) {
        // The inputs are read completely before the result is written, so it may be one of them.
        gpc_polygon grouped{0, nullptr, nullptr};
        const ClipStatus status = clipByGroups(op, subject, clip, &grouped);
        *result = grouped;
        return status;
    }
    // The inputs are read completely before the result is written, so it may be one of them.
    ClipperLib::PolyTree tree;
    const ClipStatus status = executeBoolean(op, subject, clip, tree);
    result->num_contours = 0;
    result->hole = nullptr;
    result->contour = nullptr;
    return status == ClipStatus::ok ? treeToPolygon(tree, result) : status;
}

ClipStatus gpc_tristrip_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_tristrip* result) {
    if (!result)
        return ClipStatus::failed;
    ClipperLib::PolyTree tree;
    const ClipStatus status = executeBoolean(op, subject, clip, tree);
    result->num_strips = 0;
    result->strip = nullptr;
    return status == ClipStatus::ok ? tessellate(tree, result) : status;
}

ClipStatus gpc_polygon_to_tristrip(const gpc_polygon* polygon, gpc_tristrip* result) {
    if (!result)
        return ClipStatus::failed;
    result->num_strips = 0;
    result->strip = nullptr;
    // Rings that neither cross nor touch are triangulated by parity as they are; anything else is
    // made canonical first, so that crossing contours and holes drawn either way round are read
    // by parity, as the booleans read them.
    try {
        ClipperLib::Paths paths;
        const ClipStatus status = toPaths(polygon, paths);
        if (status != ClipStatus::ok)
            return status;
        if (paths.empty())
            return ClipStatus::ok;
        if (arePathsSimple(paths))
            return tessellateSimple(paths, result);
    } catch (const std::bad_alloc&) {
        return ClipStatus::outOfMemory;
    }
    return gpc_tristrip_clip(GPC_UNION, polygon, nullptr, result);
}

ClipStatus gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole) {
    if (!polygon || !contour)
        return ClipStatus::failed;
    const int count = polygon->num_contours > 0 ? polygon->num_contours : 0;
    const int vertices = contour->num_vertices > 0 && contour->vertex ? contour->num_vertices : 0;

    gpc_vertex* copy = nullptr;
    if (vertices > 0) {
        copy = static_cast<gpc_vertex*>(std::malloc(sizeof(gpc_vertex) * static_cast<size_t>(vertices)));
        if (!copy)
            return ClipStatus::outOfMemory;
        std::memcpy(copy, contour->vertex, sizeof(gpc_vertex) * static_cast<size_t>(vertices));
    }
    // The old arrays stay valid until both new ones exist, so a failure leaves the polygon as it
    // was.
    const size_t newCount = static_cast<size_t>(count) + 1;
    int* holes = static_cast<int*>(roomFor(polygon->hole, size_t(count), newCount, sizeof(int)));
    if (holes && !polygon->hole)
        std::fill(holes, holes + count, 0);
    gpc_vertex_list* contours = static_cast<gpc_vertex_list*>(
        roomFor(polygon->contour, size_t(count), newCount, sizeof(gpc_vertex_list)));
    if (!holes || !contours) {
        std::free(copy);
        if (holes != polygon->hole)
            std::free(holes);
        if (contours != polygon->contour)
            std::free(contours);
        return ClipStatus::outOfMemory;
    }
    holes[count] = hole;
    contours[count] = {vertices, copy};
    if (holes != polygon->hole)
        std::free(polygon->hole);
    if (contours != polygon->contour)
        std::free(polygon->contour);
    polygon->hole = holes;
    polygon->contour = contours;
    polygon->num_contours = count + 1;
    return ClipStatus::ok;
}

void gpc_free_polygon(gpc_polygon* polygon) {
    if (!polygon)
        return;
    if (polygon->contour)
        for (int c = 0; c < polygon->num_contours; ++c)
            std::free(polygon->contour[c].vertex);
    std::free(polygon->hole);
    std::free(polygon->contour);
    polygon->num_contours = 0;
    polygon->hole = nullptr;
    polygon->contour = nullptr;
}

void gpc_free_tristrip(gpc_tristrip* tristrip) {
    if (!tristrip)
        return;
    if (tristrip->strip)
        for (int s = 0; s < tristrip->num_strips; ++s)
            std::free(tristrip->strip[s].vertex);
    std::free(tristrip->strip);
    tristrip->num_strips = 0;
    tristrip->strip = nullptr;
}

} // namespace polyclip
