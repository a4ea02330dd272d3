#include "Core/Foundation/Geometry/CPolyContour.h"

#include "Core/Foundation/Geometry/CTriStrips.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

namespace zelkcore {

namespace {

[[noreturn]] void allocationFailure(const char* what) {
    std::fprintf(stderr, "gpc malloc failure: %s\n", what);
    throw -1;
}

bool isFinite(const CXAffineTransformStruct& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

CXRect rectFromExtremes(double minx, double miny, double maxx, double maxy) {
    return {static_cast<float>(minx), static_cast<float>(miny), static_cast<float>(maxx - minx),
            static_cast<float>(maxy - miny)};
}

// The nearest float on the far side of `value`, so that a rectangle rounded to floats still holds
// every vertex.
float floatAtOrBelow(double value) {
    float f = static_cast<float>(value);
    if (static_cast<double>(f) > value)
        f = std::nextafter(f, -HUGE_VALF);
    return f;
}

float floatAtOrAbove(double value) {
    float f = static_cast<float>(value);
    if (static_cast<double>(f) < value)
        f = std::nextafter(f, HUGE_VALF);
    return f;
}

double squaredDistance(const gpc_vertex& a, const gpc_vertex& b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}

// The cleaning of one contour; fewer than three vertices left means the contour goes.
void simplifyVertices(std::vector<gpc_vertex>& v, double r, double s) {
    const double r2 = r * r, s2 = s * s;
    std::vector<gpc_vertex> kept;
    kept.reserve(v.size());
    for (const gpc_vertex& p : v)
        if (kept.empty() || squaredDistance(kept.back(), p) >= r2)
            kept.push_back(p);
    while (kept.size() >= 2 && squaredDistance(kept.back(), kept.front()) < r2)
        kept.pop_back();

    size_t k = 0;
    while (kept.size() >= 3 && k < kept.size()) {
        const size_t n = kept.size();
        size_t ia = k;
        const size_t ib = (k + 1) % n;
        const gpc_vertex& A = kept[ia];
        const gpc_vertex& B = kept[ib];
        const gpc_vertex& C = kept[(k + 2) % n];
        const double abx = B.x - A.x, aby = B.y - A.y, bcx = C.x - B.x, bcy = C.y - B.y;
        const double cross = abx * bcy - aby * bcx;
        if (s2 * (abx * abx + aby * aby) * (bcx * bcx + bcy * bcy) > cross * cross) {
            kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(ib));
            if (ib < ia)
                --ia;
            if (kept.size() >= 2) {
                const size_t next = (ia + 1) % kept.size();
                if (next != ia && squaredDistance(kept[ia], kept[next]) < r2) {
                    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(next));
                    if (next < ia)
                        --ia;
                }
            }
            k = ia > 0 ? ia - 1 : 0;
        } else {
            ++k;
        }
    }
    v.swap(kept);
}

} // namespace

CPolyContour::CPolyContour() : m_polygon{0, nullptr, nullptr} {}

CPolyContour::~CPolyContour() { polyclip::gpc_free_polygon(&m_polygon); }

CPolyContour::CPolyContour(const CPolyContour& other) : CPolyContour() { *this = other; }

CPolyContour::CPolyContour(CPolyContour&& other) noexcept : m_polygon(other.m_polygon) {
    other.m_polygon = {0, nullptr, nullptr};
}

CPolyContour& CPolyContour::operator=(const CPolyContour& other) {
    if (this == &other)
        return *this;
    const gpc_polygon& source = other.m_polygon;
    int count = 0;
    if (source.contour)
        for (int c = 0; c < source.num_contours; ++c)
            if (source.contour[c].num_vertices > 0 && source.contour[c].vertex)
                ++count;

    // Built aside and swapped in, so that a failure leaves this set as it was.
    gpc_polygon copy{0, nullptr, nullptr};
    if (count > 0) {
        copy.hole = static_cast<int*>(std::malloc(sizeof(int) * static_cast<size_t>(count)));
        if (!copy.hole)
            allocationFailure("contour hole addition");
        copy.contour = static_cast<gpc_vertex_list*>(std::malloc(sizeof(gpc_vertex_list) * static_cast<size_t>(count)));
        if (!copy.contour) {
            polyclip::gpc_free_polygon(&copy);
            allocationFailure("contour addition");
        }
        for (int c = 0; c < source.num_contours; ++c) {
            const gpc_vertex_list& contour = source.contour[c];
            if (contour.num_vertices <= 0 || !contour.vertex)
                continue;
            const size_t bytes = sizeof(gpc_vertex) * static_cast<size_t>(contour.num_vertices);
            gpc_vertex* vertices = static_cast<gpc_vertex*>(std::malloc(bytes));
            if (!vertices) {
                polyclip::gpc_free_polygon(&copy);
                allocationFailure("contour addition");
            }
            std::memcpy(vertices, contour.vertex, bytes);
            copy.hole[copy.num_contours] = source.hole ? source.hole[c] : 0;
            copy.contour[copy.num_contours] = {contour.num_vertices, vertices};
            ++copy.num_contours;
        }
    }
    replaceWith(copy);
    return *this;
}

CPolyContour& CPolyContour::operator=(CPolyContour&& other) noexcept {
    if (this != &other) {
        polyclip::gpc_free_polygon(&m_polygon);
        m_polygon = other.m_polygon;
        other.m_polygon = {0, nullptr, nullptr};
    }
    return *this;
}

void CPolyContour::replaceWith(gpc_polygon& polygon) {
    polyclip::gpc_free_polygon(&m_polygon);
    m_polygon = polygon;
    polygon = {0, nullptr, nullptr};
}

void CPolyContour::clear() { polyclip::gpc_free_polygon(&m_polygon); }

void CPolyContour::add_contour(const CXPoint* points, int count, int hole) {
    if (!points || count <= 0)
        return;
    std::vector<gpc_vertex> vertices;
    try {
        vertices.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        CXLogMessage(0, "CPolyContour: no memory for a contour of %d points", count);
        return;
    }
    for (int i = 0; i < count; ++i)
        vertices[static_cast<size_t>(i)] = {points[i].x, points[i].y};
    add_contour(vertices.data(), count, hole);
}

void CPolyContour::add_contour(const gpc_vertex* vertices, int count, int hole) {
    if (!vertices || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y)) {
            CXLogMessage(0, "CPolyContour: a contour with a coordinate that is not finite was refused");
            return;
        }
    }
    const gpc_vertex_list contour{count, const_cast<gpc_vertex*>(vertices)};
    if (polyclip::gpc_add_contour(&m_polygon, &contour, hole) != polyclip::ClipStatus::ok)
        CXLogMessage(0, "CPolyContour: no memory for a contour of %d points", count);
}

bool CPolyContour::polygon_oper(gpc_op op, const CPolyContour& other) {
    gpc_polygon result{0, nullptr, nullptr};
    const polyclip::ClipStatus status = polyclip::gpc_polygon_clip(op, &m_polygon, &other.m_polygon, &result);
    if (status != polyclip::ClipStatus::ok) {
        CXLogMessage(0, "CPolyContour: polygon operation refused: %s", polyclip::describe(status));
        return false;
    }
    replaceWith(result);
    return true;
}

bool CPolyContour::polygon_oper(gpc_op op, const CPolyContour& other, CPolyContour& result) const {
    gpc_polygon out{0, nullptr, nullptr};
    const polyclip::ClipStatus status = polyclip::gpc_polygon_clip(op, &m_polygon, &other.m_polygon, &out);
    result.replaceWith(out);
    if (status != polyclip::ClipStatus::ok) {
        CXLogMessage(0, "CPolyContour: polygon operation refused: %s", polyclip::describe(status));
        return false;
    }
    return true;
}

bool CPolyContour::isIdentical(const CPolyContour& other) const {
    const gpc_polygon& a = m_polygon;
    const gpc_polygon& b = other.m_polygon;
    if (std::max(a.num_contours, 0) != std::max(b.num_contours, 0))
        return false;
    for (int c = 0; c < a.num_contours; ++c) {
        const int holeA = a.hole ? a.hole[c] : 0, holeB = b.hole ? b.hole[c] : 0;
        const gpc_vertex_list& la = a.contour[c];
        const gpc_vertex_list& lb = b.contour[c];
        if (holeA != holeB || la.num_vertices != lb.num_vertices)
            return false;
        if (la.num_vertices > 0 && std::memcmp(la.vertex, lb.vertex, sizeof(gpc_vertex) * size_t(la.num_vertices)) != 0)
            return false;
    }
    return true;
}

size_t CPolyContour::getHash() const {
    // FNV-1a over the bytes isIdentical compares.
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    const int count = std::max(m_polygon.num_contours, 0);
    mix(&count, sizeof count);
    for (int c = 0; c < count; ++c) {
        const int hole = m_polygon.hole ? m_polygon.hole[c] : 0;
        const gpc_vertex_list& list = m_polygon.contour[c];
        mix(&hole, sizeof hole);
        mix(&list.num_vertices, sizeof list.num_vertices);
        if (list.num_vertices > 0)
            mix(list.vertex, sizeof(gpc_vertex) * size_t(list.num_vertices));
    }
    return size_t(hash);
}

bool CPolyContour::intersects(const CPolyContour& other) const {
    // Sets whose bounds lie apart share nothing; the clipping below is the costly part of room
    // tracing, where most pairs lie apart. The margin keeps pairs that rounding could join.
    if (m_polygon.num_contours > 0 && other.m_polygon.num_contours > 0) {
        constexpr double kMargin = 1e-5;
        gpc_ext a, b;
        a.get_min_max(&m_polygon);
        b.get_min_max(&other.m_polygon);
        if (a.maxx + kMargin < b.minx || b.maxx + kMargin < a.minx || a.maxy + kMargin < b.miny ||
            b.maxy + kMargin < a.miny)
            return false;
    }
    CPolyContour common;
    return polygon_oper(GPC_INT, other, common) && common.getContourCount() > 0;
}

void CPolyContour::apply_transform(const CXAffineTransformStruct& t) {
    if (!isFinite(t)) {
        CXLogMessage(0, "CPolyContour: a transform that is not finite was refused");
        return;
    }
    const double a = t.a, b = t.b, c = t.c, d = t.d, tx = t.tx, ty = t.ty;
    if (!m_polygon.contour)
        return;
    for (int i = 0; i < m_polygon.num_contours; ++i) {
        gpc_vertex_list& contour = m_polygon.contour[i];
        if (!contour.vertex)
            continue;
        for (int v = 0; v < contour.num_vertices; ++v) {
            gpc_vertex& p = contour.vertex[v];
            p = {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
        }
    }
}

void CPolyContour::removeContour(int index) {
    std::free(m_polygon.contour[index].vertex);
    for (int c = index; c + 1 < m_polygon.num_contours; ++c) {
        m_polygon.contour[c] = m_polygon.contour[c + 1];
        if (m_polygon.hole)
            m_polygon.hole[c] = m_polygon.hole[c + 1];
    }
    --m_polygon.num_contours;
}

void CPolyContour::simplify(double minDistance, double straightness) {
    if (!m_polygon.contour)
        return;
    int c = 0;
    while (c < m_polygon.num_contours) {
        gpc_vertex_list& contour = m_polygon.contour[c];
        std::vector<gpc_vertex> vertices;
        if (contour.vertex && contour.num_vertices > 0)
            vertices.assign(contour.vertex, contour.vertex + contour.num_vertices);
        simplifyVertices(vertices, minDistance, straightness);
        if (vertices.size() < 3) {
            removeContour(c);
            continue;
        }
        // Never more vertices than before, so they fit where the old ones were.
        std::memcpy(contour.vertex, vertices.data(), sizeof(gpc_vertex) * vertices.size());
        contour.num_vertices = static_cast<int>(vertices.size());
        ++c;
    }
}

void CPolyContour::normalize() {
    if (m_polygon.num_contours <= 0)
        return;
    gpc_ext bounds;
    bounds.get_min_max(&m_polygon);
    const double x0 = floatAtOrBelow(bounds.minx), y0 = floatAtOrBelow(bounds.miny);
    const double x1 = floatAtOrAbove(bounds.maxx), y1 = floatAtOrAbove(bounds.maxy);
    const gpc_vertex corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
    CPolyContour box;
    box.add_contour(corners, 4, 0);
    polygon_oper(GPC_INT, box);
}

CPolyContour CPolyContour::getCopyWithoutHoles() const {
    CPolyContour result;
    gpc_polygon united{0, nullptr, nullptr};
    const polyclip::ClipStatus status = polyclip::gpc_union_of_outer_contours(&m_polygon, &united);
    if (status != polyclip::ClipStatus::ok)
        CXLogMessage(0, "CPolyContour: union of the outer contours refused: %s", polyclip::describe(status));
    result.replaceWith(united);
    return result;
}

CXRect CPolyContour::getBounds() const {
    if (m_polygon.num_contours <= 0)
        return CXRect::ZERO;
    gpc_ext bounds;
    bounds.get_min_max(&m_polygon);
    return rectFromExtremes(bounds.minx, bounds.miny, bounds.maxx, bounds.maxy);
}

CXRect CPolyContour::getBounds(const CXAffineTransformStruct& t) const {
    if (m_polygon.num_contours <= 0)
        return CXRect::ZERO;
    CXPoint low, high;
    gpc_ext::get_min_max(&m_polygon, t, low, high);
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

const gpc_vertex_list* CPolyContour::contourAt(int index) const {
    if (index < 0 || index >= m_polygon.num_contours || !m_polygon.contour)
        return nullptr;
    const gpc_vertex_list* contour = &m_polygon.contour[index];
    return (contour->num_vertices > 0 && contour->vertex) ? contour : nullptr;
}

CXRect CPolyContour::getContourBound(int index) const {
    const gpc_vertex_list* contour = contourAt(index);
    if (!contour)
        return CXRect::ZERO;
    gpc_polygon single{1, nullptr, const_cast<gpc_vertex_list*>(contour)};
    gpc_ext bounds;
    bounds.get_min_max(&single);
    return rectFromExtremes(bounds.minx, bounds.miny, bounds.maxx, bounds.maxy);
}

double CPolyContour::getMaxX(int index) const {
    const gpc_vertex_list* contour = contourAt(index);
    double maxX = std::numeric_limits<double>::lowest();
    if (contour)
        for (int v = 0; v < contour->num_vertices; ++v)
            maxX = std::fmax(maxX, contour->vertex[v].x);
    return maxX;
}

int CPolyContour::getContourType(int index) const {
    if (!contourAt(index))
        return -1;
    return m_polygon.hole ? m_polygon.hole[index] : 0;
}

int CPolyContour::getContourTypeAndPoints(int index, std::vector<CXPoint>& points) const {
    points.clear();
    if (!gpc_ext::appendVertices(contourAt(index), points))
        return -1;
    return getContourType(index);
}

void CPolyContour::getTristrip(CTriStrips* strips, double cellSize) const {
    if (!strips || m_polygon.num_contours <= 0)
        return;
    strips->clear();
    gpc_ext::polygon_to_tristrip(&m_polygon, strips, cellSize);
}

double CPolyContour::getClockWiseArea(const std::vector<CXPoint>& points) {
    const size_t n = points.size();
    if (n < 3)
        return 0.0;
    double twice = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const CXPoint& p = points[i];
        const CXPoint& q = points[(i + 1) % n];
        twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return -twice / 2;
}

double CPolyContour::adjustToCounterClockwise(std::vector<CXPoint>& points) {
    const double area = getClockWiseArea(points);
    if (area > 0)
        std::reverse(points.begin() + 1, points.end());
    return area;
}

double CPolyContour::adjustToClockwise(std::vector<CXPoint>& points) {
    const double area = getClockWiseArea(points);
    if (area < 0)
        std::reverse(points.begin() + 1, points.end());
    return area;
}

} // namespace zelkcore
