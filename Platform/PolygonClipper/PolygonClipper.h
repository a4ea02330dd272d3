#pragma once

// Polygon sets with holes, their boolean operations and their triangulation, in the data layout the
// plan contours are stored in. Inputs are read with the even-odd rule: a point is inside when it
// lies inside an odd number of contours, whatever their order and hole flags say. Results are
// canonical: contours do not cross, outer contours run clockwise (y up) with hole flag 0, holes
// run counter-clockwise with hole flag 1.
//
// Coordinates are metres. The booleans work on an integer grid of one micrometre, so results are
// rounded to it; coordinates must be finite and within ±kMaxCoordinate.
//
// Memory of the structures is malloc'd, so that they can be built and freed with the functions
// below and with plain malloc/free alike.

namespace polyclip {

enum gpc_op { GPC_DIFF = 0, GPC_INT = 1, GPC_XOR = 2, GPC_UNION = 3 };

struct gpc_vertex {
    double x;
    double y;
};

struct gpc_vertex_list {
    int num_vertices;
    gpc_vertex* vertex;
};

struct gpc_polygon {
    int num_contours;
    int* hole;               // one flag per contour: 0 outer, 1 hole; may be null
    gpc_vertex_list* contour;
};

// Triangles of a triangulation. Each strip is read by parity: its k-th triangle is vertices k, k+1
// and k+2, with the order of every second one reversed. The triangulation emits three-vertex strips,
// each a triangle running counter-clockwise (y up).
struct gpc_tristrip {
    int num_strips;
    gpc_vertex_list* strip;
};

enum class ClipStatus {
    ok,
    invalidCoordinates, // a coordinate is not finite or lies beyond kMaxCoordinate
    outOfMemory,
    failed,             // the clipper or the tessellator gave up
};

// The largest coordinate magnitude, in metres, that the integer grid holds.
inline constexpr double kMaxCoordinate = 1.0e12;

const char* describe(ClipStatus status);

// result = subject op clip. The result is written without being freed first (pass an empty or
// already freed polygon); on failure it is left empty. Contours with fewer than three vertices
// count for nothing.
ClipStatus gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_polygon* result);

// The union of the polygon's contours with hole flag 0, each read alone with the even-odd rule;
// the contours flagged as holes count for nothing, and a contour the grid cannot hold is left out.
// Written like gpc_polygon_clip writes its result. Contours whose bounds lie apart are united
// apart, so that many separate contours cost about their number, not its square.
ClipStatus gpc_union_of_outer_contours(const gpc_polygon* polygon, gpc_polygon* result);

// The triangulation of subject op clip, written like gpc_polygon_clip writes its result.
ClipStatus gpc_tristrip_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip, gpc_tristrip* result);

// The triangulation of the polygon.
ClipStatus gpc_polygon_to_tristrip(const gpc_polygon* polygon, gpc_tristrip* result);

// Appends a copy of the contour with the given hole flag. Fails (outOfMemory) leaving the polygon as
// it was.
ClipStatus gpc_add_contour(gpc_polygon* polygon, const gpc_vertex_list* contour, int hole);

// Free the arrays and leave the structure empty; null is ignored.
void gpc_free_polygon(gpc_polygon* polygon);
void gpc_free_tristrip(gpc_tristrip* tristrip);

} // namespace polyclip
