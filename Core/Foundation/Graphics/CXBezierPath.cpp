#include "Core/Foundation/Graphics/CXBezierPath.h"

#include "Core/Foundation/System/CXLogMessage.h"

#include <cairo.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace zelkcore {

namespace {

constexpr float kCircleKappa = 0.5522848f;
constexpr float kOneMinusKappa = 0.44771522f;
constexpr double kPi = std::numbers::pi;

bool isFinitePoint(const CXPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The direction of an angle in degrees, exact on the axes so that whole quarters of a circle end
// exactly where they should.
CXPoint unitVectorAtDegrees(double degrees) {
    const double quarters = degrees / 90;
    if (quarters == std::floor(quarters) && std::fabs(quarters) < 1e15) {
        switch (static_cast<int>(std::fmod(quarters, 4.0) + 4) % 4) {
        case 0: return {1, 0};
        case 1: return {0, 1};
        case 2: return {-1, 0};
        default: return {0, -1};
        }
    }
    const double radians = degrees * kPi / 180;
    return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

// The platform path with the memory it points into; handed out through an aliasing pointer.
struct NativePath {
    cairo_path_t path{};
    std::vector<cairo_path_data_t> data;
};

// Cairo keeps path coordinates in 24.8 fixed point, too coarse for plan metres, so the platform
// path is written directly in double precision and mapped to device space only when drawn.
class NativePathBuilder {
public:
    void moveTo(double x, double y) {
        add(CAIRO_PATH_MOVE_TO, &x, &y, 1);
        m_current = m_start = {x, y};
        m_hasCurrent = true;
    }
    void lineTo(double x, double y) {
        if (!m_hasCurrent)
            return moveTo(x, y);
        add(CAIRO_PATH_LINE_TO, &x, &y, 1);
        m_current = {x, y};
    }
    void curveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
        if (!m_hasCurrent)
            moveTo(x1, y1);
        const double xs[3] = {x1, x2, x3}, ys[3] = {y1, y2, y3};
        add(CAIRO_PATH_CURVE_TO, xs, ys, 3);
        m_current = {x3, y3};
    }
    void close() {
        if (!m_hasCurrent)
            return;
        cairo_path_data_t header;
        header.header.type = CAIRO_PATH_CLOSE_PATH;
        header.header.length = 1;
        m_native->data.push_back(header);
        m_current = m_start;
    }
    // The arc as cubic pieces of at most a quarter turn, from wherever the path stands.
    void arc(const CXBezierPath::ArcCenterForm& form, const CXPoint& start, const CXPoint& end) {
        if (!m_hasCurrent)
            moveTo(start.x, start.y);
        else if (m_current.first != start.x || m_current.second != start.y)
            lineTo(start.x, start.y);
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(form.dtheta) / (kPi / 2) - 1e-9)));
        const double step = form.dtheta / pieces;
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        const double cp = std::cos(form.phi), sp = std::sin(form.phi);
        auto map = [&](double ux, double uy, double& x, double& y) {
            const double ex = ux * form.rx, ey = uy * form.ry;
            x = form.cx + ex * cp - ey * sp;
            y = form.cy + ex * sp + ey * cp;
        };
        double a = form.theta1;
        for (int i = 0; i < pieces; ++i) {
            const double b = a + step;
            double x1, y1, x2, y2, x3, y3;
            map(std::cos(a) - k * std::sin(a), std::sin(a) + k * std::cos(a), x1, y1);
            map(std::cos(b) + k * std::sin(b), std::sin(b) - k * std::cos(b), x2, y2);
            if (i == pieces - 1) {
                x3 = end.x;
                y3 = end.y;
            } else {
                map(std::cos(b), std::sin(b), x3, y3);
            }
            curveTo(x1, y1, x2, y2, x3, y3);
            a = b;
        }
    }

    std::shared_ptr<const cairo_path> finish() {
        if (m_native->data.empty())
            return nullptr;
        m_native->path.status = CAIRO_STATUS_SUCCESS;
        m_native->path.data = m_native->data.data();
        m_native->path.num_data = static_cast<int>(m_native->data.size());
        const cairo_path* path = &m_native->path;
        return std::shared_ptr<const cairo_path>(std::shared_ptr<NativePath>(std::move(m_native)), path);
    }

private:
    void add(cairo_path_data_type_t type, const double* xs, const double* ys, int count) {
        cairo_path_data_t header;
        header.header.type = type;
        header.header.length = count + 1;
        m_native->data.push_back(header);
        for (int i = 0; i < count; ++i) {
            cairo_path_data_t point;
            point.point.x = xs[i];
            point.point.y = ys[i];
            m_native->data.push_back(point);
        }
    }

    std::unique_ptr<NativePath> m_native = std::make_unique<NativePath>();
    std::pair<double, double> m_current{0, 0}, m_start{0, 0};
    bool m_hasCurrent = false;
};

// A tiny surface whose context answers fill queries; one per thread, as cairo contexts are not
// shared between threads.
class ScratchContext {
public:
    ScratchContext()
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1)), m_context(cairo_create(m_surface)) {}
    ~ScratchContext() {
        cairo_destroy(m_context);
        cairo_surface_destroy(m_surface);
    }
    ScratchContext(const ScratchContext&) = delete;
    ScratchContext& operator=(const ScratchContext&) = delete;
    cairo_t* get() const { return m_context; }

private:
    cairo_surface_t* m_surface;
    cairo_t* m_context;
};

struct Range {
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    bool isEmpty() const { return minX > maxX; }
    void add(const CXPoint& p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    void add(const Range& r) {
        if (r.isEmpty())
            return;
        add(CXPoint(r.minX, r.minY));
        add(CXPoint(r.maxX, r.maxY));
    }
    CXRect rect() const { return isEmpty() ? CXRect::ZERO : CXRect(minX, minY, maxX - minX, maxY - minY); }
};

// The parameters strictly inside 0..1 where one coordinate of a cubic is extremal.
int cubicExtremaParameters(float p0, float p1, float p2, float p3, float roots[2]) {
    constexpr float kEpsilon = 1.0f / 8388608.0f; // 2^-23
    const float a = p1 - p0, b = p2 - p1, c = p3 - p2;
    const float d = a - 2 * b + c;
    float candidates[2];
    int count = 0;
    if (std::fabs(d) >= kEpsilon) {
        float discriminant = b * b - a * c;
        if (discriminant < -kEpsilon)
            return 0;
        if (discriminant < 0)
            discriminant = 0;
        const float root = std::sqrt(discriminant);
        candidates[count++] = (a - b + root) / d;
        candidates[count++] = (a - b - root) / d;
    } else if (b != a) {
        candidates[count++] = -a / (2 * (b - a));
    }
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (candidates[i] > 0 && candidates[i] < 1)
            roots[found++] = candidates[i];
    return found;
}

float bernstein(float p0, float p1, float p2, float p3, float t) {
    const float s = 1 - t;
    return s * s * s * p0 + 3 * s * s * t * p1 + 3 * s * t * t * p2 + t * t * t * p3;
}

} // namespace

// Construction and assignment ---------------------------------------------------------------------

CXBezierPath::CXBezierPath(const CXBezierPath& other) : CXFastBezierPath() { eq(&other); }

CXBezierPath& CXBezierPath::operator=(const CXBezierPath& other) {
    eq(&other);
    return *this;
}

std::shared_ptr<CXBezierPath> CXBezierPath::clone() const { return std::make_shared<CXBezierPath>(*this); }

void CXBezierPath::eq(const CXBezierPath* other) {
    if (!other || other == this)
        return;
    m_nativePath = other->m_nativePath;
    m_bounds = other->m_bounds;
    m_controlBounds = other->m_controlBounds;
    m_fillRule = other->m_fillRule;
    m_codes = other->m_codes;
    m_floats = other->m_floats;
    m_subpathStart = other->m_subpathStart;
    m_currentPoint = other->m_currentPoint;
    m_lastControlPoint = other->m_lastControlPoint;
    m_boundsValid = other->m_boundsValid;
    m_noArcs = other->m_noArcs;
}

void CXBezierPath::invalidateCaches() {
    m_boundsValid = false;
    m_nativePath.reset();
}

void CXBezierPath::appendElement(CXBezierPathElement code, const float* floats) {
    m_codes.push_back(static_cast<uint8_t>(code));
    m_floats.insert(m_floats.end(), floats, floats + floatsPerElement(code));
    invalidateCaches();
}

void CXBezierPath::moveToPoint(const CXPoint& point) {
    const float f[2] = {point.x, point.y};
    appendElement(CXBezierMoveTo, f);
    m_subpathStart = m_currentPoint = m_lastControlPoint = point;
}

void CXBezierPath::lineToPoint(const CXPoint& point) {
    const float f[2] = {point.x, point.y};
    appendElement(CXBezierLineTo, f);
    m_currentPoint = m_lastControlPoint = point;
}

void CXBezierPath::curveToPoints(const CXPoint& control1, const CXPoint& control2, const CXPoint& end) {
    const float f[6] = {control1.x, control1.y, control2.x, control2.y, end.x, end.y};
    appendElement(CXBezierCurveTo, f);
    m_currentPoint = end;
    m_lastControlPoint = control2;
}

void CXBezierPath::arcToPoint(float radiusX, float radiusY, float rotation, bool largeArc, bool sweep,
                              const CXPoint& end) {
    const float f[7] = {radiusX, radiusY, rotation, largeArc ? 1.0f : 0.0f, sweep ? 1.0f : 0.0f, end.x, end.y};
    appendElement(CXBezierArcTo, f);
    m_currentPoint = m_lastControlPoint = end;
    m_noArcs = false;
}

void CXBezierPath::closePath() {
    if (m_codes.empty() || m_codes.back() == CXBezierClosePath)
        return;
    appendElement(CXBezierClosePath, nullptr);
    m_currentPoint = m_lastControlPoint = m_subpathStart;
}

void CXBezierPath::relativeMoveToPoint(const CXPoint& offset) { moveToPoint(m_currentPoint + offset); }

void CXBezierPath::relativeLineToPoint(const CXPoint& offset) { lineToPoint(m_currentPoint + offset); }

void CXBezierPath::relativeCurveToPoints(const CXPoint& control1, const CXPoint& control2, const CXPoint& end) {
    const CXPoint origin = m_currentPoint;
    curveToPoints(origin + control1, origin + control2, origin + end);
}

void CXBezierPath::removeAllPoints() {
    m_codes.clear();
    m_floats.clear();
    m_subpathStart = m_currentPoint = m_lastControlPoint = CXPoint::ZERO;
    m_noArcs = true;
    invalidateCaches();
    m_bounds = m_controlBounds = CXRect::ZERO;
}

void CXBezierPath::reserveLinearElements(size_t count) {
    m_codes.reserve(count);
    m_floats.reserve(2 * count);
}

void CXBezierPath::appendBezierPath(const CXBezierPath* other) {
    if (!other || other->m_codes.empty())
        return;
    // Appending a path to itself reads from a copy of its elements.
    const std::vector<uint8_t> codes = other->m_codes;
    const std::vector<float> floats = other->m_floats;
    const CXPoint subpathStart = other->m_subpathStart, current = other->m_currentPoint;
    const CXPoint lastControl = other->m_lastControlPoint;
    const bool otherNoArcs = other->m_noArcs;
    if (m_currentPoint != CXPoint::ZERO && codes.front() != CXBezierMoveTo)
        moveToPoint(CXPoint::ZERO);
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    m_floats.insert(m_floats.end(), floats.begin(), floats.end());
    m_subpathStart = subpathStart;
    m_currentPoint = current;
    m_lastControlPoint = lastControl;
    m_noArcs = m_noArcs && otherNoArcs;
    invalidateCaches();
}

void CXBezierPath::appendBezierPathWithRect(const CXRect& rect) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    moveToPoint({x, y});
    lineToPoint({x + w, y});
    lineToPoint({x + w, y + h});
    lineToPoint({x, y + h});
    closePath();
}

void CXBezierPath::appendBezierPathWithCrossedRect(const CXRect& rect) {
    const float x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    appendBezierPathWithRect(rect);
    moveToPoint({x, y});
    lineToPoint({x + w, y + h});
    moveToPoint({x + w, y});
    lineToPoint({x, y + h});
}

void CXBezierPath::appendBezierPathWithPoints(const CXPoint* points, int count) {
    if (!points || count < 1)
        return;
    reserveLinearElements(m_codes.size() + count);
    moveToPoint(points[0]);
    for (int i = 1; i < count; ++i)
        lineToPoint(points[i]);
}

void CXBezierPath::appendBezierPathWithOvalInRect(const CXRect& rect) {
    const float a = rect.size.width / 2, b = rect.size.height / 2;
    const float k = kCircleKappa, m = kOneMinusKappa;
    moveToPoint({rect.origin.x + rect.size.width, rect.origin.y + b});
    relativeCurveToPoints({0, k * b}, {-m * a, b}, {-a, b});
    relativeCurveToPoints({-k * a, 0}, {-a, -m * b}, {-a, -b});
    relativeCurveToPoints({0, -k * b}, {m * a, -b}, {a, -b});
    relativeCurveToPoints({k * a, 0}, {a, m * b}, {a, b});
    closePath();
}

void CXBezierPath::appendBezierPathWithArcWithCenter(const CXPoint& center, float radius, float startAngle,
                                                     float endAngle, bool clockwise) {
    const CXPoint startDirection = unitVectorAtDegrees(startAngle);
    const CXPoint start{center.x + radius * startDirection.x, center.y + radius * startDirection.y};
    if (m_codes.empty() || m_codes.back() == CXBezierClosePath)
        moveToPoint(start);
    else if (m_currentPoint != start)
        lineToPoint(start);

    // Positions in quarter turns along the direction of travel.
    const double turn = clockwise ? -360.0 : 360.0;
    double whole;
    const double startPosition = std::modf(startAngle / turn, &whole) * 4;
    double endPosition = std::modf(endAngle / turn, &whole) * 4;
    // Different angles that meet again after whole turns are a full circle; equal angles stay a
    // single point.
    if (endPosition < startPosition || (endPosition == startPosition && startAngle != endAngle))
        endPosition += 4;
    const double direction = clockwise ? -1.0 : 1.0;
    auto vectorAt = [&](double position) { return unitVectorAtDegrees(direction * position * 90) * radius; };
    const float r2 = radius * radius;
    auto partialPiece = [&](const CXPoint& a, const CXPoint& b) {
        const float cross = a.x * b.y - a.y * b.x;
        if (std::fabs(cross) < 1e-6f * r2) {
            lineToPoint(center + b);
            return;
        }
        const float q = r2 + a.x * b.x + a.y * b.y;
        const float k2 = 4 * (std::sqrt(2 * r2 * q) - q) / (3 * cross);
        curveToPoints(center + a + CXPoint(-a.y, a.x) * k2, center + b - CXPoint(-b.y, b.x) * k2, center + b);
    };
    auto quarterPiece = [&](const CXPoint& p, const CXPoint& n) {
        curveToPoints(center + p + n * kCircleKappa, center + n + p * kCircleKappa, center + n);
    };

    const double firstBoundary = std::floor(startPosition) + 1;
    if (endPosition <= firstBoundary) {
        partialPiece(vectorAt(startPosition), vectorAt(endPosition));
        return;
    }
    if (startPosition != std::floor(startPosition))
        partialPiece(vectorAt(startPosition), vectorAt(firstBoundary));
    else
        quarterPiece(vectorAt(startPosition), vectorAt(firstBoundary));
    const double lastBoundary = std::floor(endPosition);
    for (double q = firstBoundary; q < lastBoundary; q += 1)
        quarterPiece(vectorAt(q), vectorAt(q + 1));
    if (endPosition > lastBoundary)
        partialPiece(vectorAt(lastBoundary), vectorAt(endPosition));
}

void CXBezierPath::setWidth(float width) {
    ensureBoundsValid();
    if (width == 0 || m_bounds.size.width == 0)
        return;
    transformUsingAffineTransform({width / m_bounds.size.width, 0, 0, 1, 0, 0});
}

void CXBezierPath::setHeight(float height) {
    ensureBoundsValid();
    if (height == 0 || m_bounds.size.height == 0)
        return;
    transformUsingAffineTransform({1, 0, 0, height / m_bounds.size.height, 0, 0});
}

void CXBezierPath::transformUsingAffineTransform(const CXAffineTransformStruct& t) {
    const bool mirrored = t.a * t.d - t.b * t.c < 0;
    CXPoint originalPrevious = CXPoint::ZERO;
    size_t f = 0;
    for (uint8_t code : m_codes) {
        float* p = m_floats.data() + f;
        switch (code) {
        case CXBezierMoveTo:
        case CXBezierLineTo:
        case CXBezierCurveTo: {
            const int points = floatsPerElement(code) / 2;
            originalPrevious = {p[2 * points - 2], p[2 * points - 1]};
            for (int i = 0; i < points; ++i) {
                const CXPoint q = t.transformPoint({p[2 * i], p[2 * i + 1]});
                p[2 * i] = q.x;
                p[2 * i + 1] = q.y;
            }
            break;
        }
        case CXBezierArcTo: {
            const CXPoint end{p[5], p[6]};
            ArcCenterForm form;
            if (arcToCenterForm(originalPrevious, p, form) == 1) {
                // The unit circle's map scale, rotate, translate, then `t`: its linear part.
                const double cp = std::cos(form.phi), sp = std::sin(form.phi);
                const double la = form.rx * cp, lb = form.rx * sp, lc = -form.ry * sp, ld = form.ry * cp;
                const double a = la * t.a + lb * t.c, b = la * t.b + lb * t.d;
                const double c = lc * t.a + ld * t.c, d = lc * t.b + ld * t.d;
                const double theta = -0.5 * std::atan2(2 * (a * c + b * d), c * c + d * d - a * a - b * b);
                const double ct = std::cos(theta), st = std::sin(theta);
                const double x1 = a * ct + c * st, y1 = b * ct + d * st;
                const double x2 = -a * st + c * ct, y2 = -b * st + d * ct;
                p[0] = static_cast<float>(std::hypot(x1, y1));
                p[1] = static_cast<float>(std::hypot(x2, y2));
                p[2] = static_cast<float>(std::atan2(y1, x1) * 180.0 / kPi);
            }
            if (mirrored)
                p[4] = p[4] != 0 ? 0.0f : 1.0f;
            const CXPoint q = t.transformPoint(end);
            p[5] = q.x;
            p[6] = q.y;
            originalPrevious = end;
            break;
        }
        default:
            break;
        }
        f += floatsPerElement(code);
    }
    m_subpathStart = t.transformPoint(m_subpathStart);
    m_currentPoint = t.transformPoint(m_currentPoint);
    m_lastControlPoint = t.transformPoint(m_lastControlPoint);
    invalidateCaches();
}

// Element access ----------------------------------------------------------------------------------

int CXBezierPath::floatsPerElement(int code) {
    switch (code) {
    case CXBezierMoveTo:
    case CXBezierLineTo:
        return 2;
    case CXBezierCurveTo:
        return 6;
    case CXBezierArcTo:
        return 7;
    default:
        return 0;
    }
}

int CXBezierPath::getPointIndexForElementIndex(int index) const {
    int points = 0;
    const int last = std::min(index, getElementCount());
    for (int i = 0; i < last; ++i) {
        if (m_codes[i] == CXBezierMoveTo || m_codes[i] == CXBezierLineTo)
            points += 1;
        else if (m_codes[i] == CXBezierCurveTo)
            points += 3;
    }
    return points;
}

int CXBezierPath::getFloatIndexForElementIndex(int index) const {
    int floats = 0;
    const int last = std::min(index, getElementCount());
    for (int i = 0; i < last; ++i)
        floats += floatsPerElement(m_codes[i]);
    return floats;
}

CXBezierPathElement CXBezierPath::elementAtIndex(int index, CXPoint* points) const {
    if (!CX_SOFT_ASSERT(index >= 0 && index < getElementCount()))
        return static_cast<CXBezierPathElement>(0);
    const auto code = static_cast<CXBezierPathElement>(m_codes[index]);
    if (!points)
        return code;
    const float* f = m_floats.data() + getFloatIndexForElementIndex(index);
    if (code == CXBezierMoveTo || code == CXBezierLineTo || code == CXBezierCurveTo)
        for (int i = 0; i < floatsPerElement(code) / 2; ++i)
            points[i] = {f[2 * i], f[2 * i + 1]};
    return code;
}

CXBezierPathElement CXBezierPath::elementAtIndex(int index, const float** floats) const {
    if (!CX_SOFT_ASSERT(index >= 0 && index < getElementCount())) {
        if (floats)
            *floats = nullptr;
        return static_cast<CXBezierPathElement>(0);
    }
    const auto code = static_cast<CXBezierPathElement>(m_codes[index]);
    if (floats)
        *floats = floatsPerElement(code) > 0 ? m_floats.data() + getFloatIndexForElementIndex(index) : nullptr;
    return code;
}

void CXBezierPath::setAssociatedPoints(const CXPoint* points, int index) {
    if (!points || !CX_SOFT_ASSERT(index >= 0 && index < getElementCount()))
        return;
    const uint8_t code = m_codes[index];
    if (code != CXBezierMoveTo && code != CXBezierLineTo && code != CXBezierCurveTo)
        return;
    float* f = m_floats.data() + getFloatIndexForElementIndex(index);
    for (int i = 0; i < floatsPerElement(code) / 2; ++i) {
        f[2 * i] = points[i].x;
        f[2 * i + 1] = points[i].y;
    }
    recomputeCursor();
    invalidateCaches();
}

void CXBezierPath::setAssociatedFloats(const float* floats, int count, CXBezierPathElement code, int index) {
    if (count != floatsPerElement(code) || (count > 0 && !floats))
        return;
    if (!CX_SOFT_ASSERT(index >= 0 && index < getElementCount()))
        return;
    const int first = getFloatIndexForElementIndex(index);
    const int oldCount = floatsPerElement(m_codes[index]);
    m_floats.erase(m_floats.begin() + first, m_floats.begin() + first + oldCount);
    m_floats.insert(m_floats.begin() + first, floats, floats + count);
    m_codes[index] = static_cast<uint8_t>(code);
    updateNoArcs();
    recomputeCursor();
    invalidateCaches();
}

void CXBezierPath::updateNoArcs() {
    m_noArcs = std::find(m_codes.begin(), m_codes.end(), CXBezierArcTo) == m_codes.end();
}

void CXBezierPath::recomputeCursor() {
    m_subpathStart = m_currentPoint = m_lastControlPoint = CXPoint::ZERO;
    size_t f = 0;
    for (uint8_t code : m_codes) {
        const float* p = m_floats.data() + f;
        switch (code) {
        case CXBezierMoveTo:
            m_subpathStart = m_currentPoint = m_lastControlPoint = {p[0], p[1]};
            break;
        case CXBezierLineTo:
            m_currentPoint = m_lastControlPoint = {p[0], p[1]};
            break;
        case CXBezierCurveTo:
            m_currentPoint = {p[4], p[5]};
            m_lastControlPoint = {p[2], p[3]};
            break;
        case CXBezierArcTo:
            m_currentPoint = m_lastControlPoint = {p[5], p[6]};
            break;
        case CXBezierClosePath:
            m_currentPoint = m_lastControlPoint = m_subpathStart;
            break;
        default:
            break;
        }
        f += floatsPerElement(code);
    }
}

bool CXBezierPath::getElementEndPoint(int index, CXPoint& point) const {
    if (index < 0 || index >= getElementCount() || floatsPerElement(m_codes[index]) < 2)
        return false;
    point = endPointOf(index);
    return true;
}

CXPoint CXBezierPath::endPointOf(int index) const {
    const float* f = m_floats.data() + getFloatIndexForElementIndex(index);
    const int n = floatsPerElement(m_codes[index]);
    return n >= 2 ? CXPoint{f[n - 2], f[n - 1]} : CXPoint::ZERO;
}

CXPoint CXBezierPath::startPointOf(int index) const {
    for (int i = std::min(index, getElementCount()) - 1; i >= 0; --i)
        if (floatsPerElement(m_codes[i]) > 0)
            return endPointOf(i);
    return CXPoint::ZERO;
}

void CXBezierPath::collectPoints(std::vector<CXPoint>& points) const { collectPoints(points, 0, INT32_MAX); }

void CXBezierPath::collectPoints(std::vector<CXPoint>& points, int startElement, int maxCount) const {
    const int count = getElementCount();
    if (count == 0 || startElement < 0 || startElement >= count || maxCount < 1)
        return;
    // The last line of a closed outline that returns to its first move repeats that point.
    int skippedLine = -1;
    if (m_codes[0] == CXBezierMoveTo) {
        int last = count - 1;
        while (last > 0 && floatsPerElement(m_codes[last]) == 0)
            --last;
        if (last > 0 && m_codes[last] == CXBezierLineTo && endPointOf(last) == endPointOf(0))
            skippedLine = last;
    }
    int collected = 0;
    int f = getFloatIndexForElementIndex(startElement);
    for (int step = 0; step < count && collected < maxCount; ++step) {
        const int i = (startElement + step) % count;
        if (i == 0)
            f = 0;
        const uint8_t code = m_codes[i];
        if (i != skippedLine && (code == CXBezierMoveTo || code == CXBezierLineTo || code == CXBezierCurveTo))
            for (int k = 0; k < floatsPerElement(code) / 2 && collected < maxCount; ++k, ++collected)
                points.push_back({m_floats[f + 2 * k], m_floats[f + 2 * k + 1]});
        f += floatsPerElement(code);
    }
}

// Arcs --------------------------------------------------------------------------------------------

CXPoint CXBezierPath::ArcCenterForm::pointAt(double t) const {
    const double ex = rx * std::cos(t), ey = ry * std::sin(t);
    const double cp = std::cos(phi), sp = std::sin(phi);
    return {static_cast<float>(cx + ex * cp - ey * sp), static_cast<float>(cy + ex * sp + ey * cp)};
}

int CXBezierPath::makeArcParamsValid(const CXPoint& start, const CXPoint& end, float& radiusX, float& radiusY,
                                     float& rotation) {
    if (start == end)
        return -1;
    if (radiusX == 0 || radiusY == 0)
        return 0;
    // Numbers that have no ellipse (an infinite or undefined radius, rotation or end) are drawn as
    // the straight segment, so that no undefined angle reaches the piece counts.
    if (!std::isfinite(radiusX) || !std::isfinite(radiusY) || !std::isfinite(rotation) || !isFinitePoint(start) ||
        !isFinitePoint(end))
        return 0;
    radiusX = std::fabs(radiusX);
    radiusY = std::fabs(radiusY);
    rotation = std::fmod(rotation, 360.0f);
    const double phi = rotation * kPi / 180.0;
    const double dx = (start.x - end.x) / 2.0, dy = (start.y - end.y) / 2.0;
    const double x1 = std::cos(phi) * dx + std::sin(phi) * dy;
    const double y1 = -std::sin(phi) * dx + std::cos(phi) * dy;
    const double lambda = x1 * x1 / (double(radiusX) * radiusX) + y1 * y1 / (double(radiusY) * radiusY);
    if (lambda > 1) {
        const double grow = std::sqrt(lambda);
        const double grownX = radiusX * grow, grownY = radiusY * grow;
        // A radius grown beyond the floats leaves an ellipse no path can hold.
        if (!(grownX <= FLT_MAX && grownY <= FLT_MAX))
            return 0;
        radiusX = static_cast<float>(grownX);
        radiusY = static_cast<float>(grownY);
    }
    return 1;
}

int CXBezierPath::arcToCenterForm(const CXPoint& start, const float* arc, ArcCenterForm& form) {
    float rx = arc[0], ry = arc[1], rotation = arc[2];
    const bool largeArc = arc[3] != 0, sweep = arc[4] != 0;
    const CXPoint end{arc[5], arc[6]};
    const int valid = makeArcParamsValid(start, end, rx, ry, rotation);
    if (valid != 1)
        return valid;
    const double phi = rotation * kPi / 180.0;
    const double cp = std::cos(phi), sp = std::sin(phi);
    const double dx = (double(start.x) - end.x) / 2, dy = (double(start.y) - end.y) / 2;
    const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
    const double rx2 = double(rx) * rx, ry2 = double(ry) * ry;
    const double numerator = rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1;
    const double denominator = rx2 * y1 * y1 + ry2 * x1 * x1;
    double coefficient = denominator == 0 ? 0 : std::sqrt(std::max(0.0, numerator / denominator));
    if (largeArc == sweep)
        coefficient = -coefficient;
    const double cx1 = coefficient * rx * y1 / ry, cy1 = -coefficient * ry * x1 / rx;
    form.cx = cp * cx1 - sp * cy1 + (double(start.x) + end.x) / 2;
    form.cy = sp * cx1 + cp * cy1 + (double(start.y) + end.y) / 2;
    form.rx = rx;
    form.ry = ry;
    form.phi = phi;
    auto angleBetween = [](double ux, double uy, double vx, double vy) {
        const double length = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
        const double cosine = length == 0 ? 1 : std::clamp((ux * vx + uy * vy) / length, -1.0, 1.0);
        const double angle = std::acos(cosine);
        return ux * vy - uy * vx < 0 ? -angle : angle;
    };
    const double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    const double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    form.theta1 = angleBetween(1, 0, ux, uy);
    double dtheta = std::fmod(angleBetween(ux, uy, vx, vy), 2 * kPi);
    if (sweep && dtheta < 0)
        dtheta += 2 * kPi;
    else if (!sweep && dtheta > 0)
        dtheta -= 2 * kPi;
    form.dtheta = dtheta;
    // The whole ellipse must stay within the floats: its points become path and drawing points.
    const double reach = std::max(form.rx, form.ry);
    if (!std::isfinite(form.theta1) || !std::isfinite(form.dtheta) || !(std::fabs(form.cx) + reach <= FLT_MAX) ||
        !(std::fabs(form.cy) + reach <= FLT_MAX))
        return 0;
    return 1;
}

bool CXBezierPath::isElementFinite(int index) const {
    const int count = floatsPerElement(m_codes[index]);
    const float* f = m_floats.data() + getFloatIndexForElementIndex(index);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(f[i]))
            return false;
    if (m_codes[index] != CXBezierArcTo)
        return true;
    // An arc that validation turns into a straight segment although both radii are given could
    // not be repaired within the floats.
    ArcCenterForm form;
    return arcToCenterForm(startPointOf(index), f, form) != 0 || f[0] == 0 || f[1] == 0;
}

bool CXBezierPath::hasFiniteGeometry() const {
    for (int i = 0; i < getElementCount(); ++i)
        if (!isElementFinite(i))
            return false;
    return true;
}

void CXBezierPath::removeLastElement() {
    if (m_codes.empty())
        return;
    m_floats.resize(m_floats.size() - floatsPerElement(m_codes.back()));
    m_codes.pop_back();
    updateNoArcs();
    recomputeCursor();
    invalidateCaches();
}

bool CXBezierPath::isAngleInRange(float angle, float startAngle, float sweep) {
    constexpr float kTwoPi = 6.2831855f;
    if (sweep < 0) {
        startAngle += sweep;
        sweep = -sweep;
    }
    if (startAngle < -kTwoPi)
        startAngle += 2 * kTwoPi;
    else if (startAngle < 0)
        startAngle += kTwoPi;
    else if (startAngle >= kTwoPi)
        startAngle -= kTwoPi;
    if (angle < 0)
        angle += kTwoPi;
    const float end = startAngle + sweep;
    if (startAngle <= angle && angle <= end)
        return true;
    return end > kTwoPi && angle >= 0 && angle <= end - kTwoPi;
}

namespace {

// The parameter angles of the ellipse where x, then y, is extremal: two pairs, each angle and the
// angle plus pi.
void ellipseExtremumAngles(const CXBezierPath::ArcCenterForm& form, double angles[4]) {
    const double cp = std::cos(form.phi), sp = std::sin(form.phi);
    angles[0] = std::atan2(-form.ry * sp, form.rx * cp);
    angles[1] = angles[0] + kPi;
    angles[2] = std::atan2(form.ry * cp, form.rx * sp);
    angles[3] = angles[2] + kPi;
}

int collectInRange(const CXBezierPath::ArcCenterForm& form, const double* angles, int count, CXPoint* points) {
    int found = 0;
    for (int i = 0; i < count; ++i)
        if (CXBezierPath::isAngleInRange(static_cast<float>(angles[i]), static_cast<float>(form.theta1),
                                         static_cast<float>(form.dtheta)))
            points[found++] = form.pointAt(angles[i]);
    return found;
}

} // namespace

int CXBezierPath::findExtremumPoints(const CXPoint& start, const CXPoint& end, bool largeArc, bool sweep,
                                     float radiusX, float radiusY, float rotation, CXPoint points[4]) {
    const float arc[7] = {radiusX, radiusY, rotation, largeArc ? 1.0f : 0.0f, sweep ? 1.0f : 0.0f, end.x, end.y};
    ArcCenterForm form;
    if (arcToCenterForm(start, arc, form) != 1)
        return -1;
    double angles[4];
    ellipseExtremumAngles(form, angles);
    return collectInRange(form, angles, 4, points);
}

int CXBezierPath::findExtremumPoints(const CXPoint& start, const CXPoint& end, bool largeArc, bool sweep,
                                     float radiusX, float radiusY, float rotation, const CXPoint& direction,
                                     CXPoint points[2]) {
    const float arc[7] = {radiusX, radiusY, rotation, largeArc ? 1.0f : 0.0f, sweep ? 1.0f : 0.0f, end.x, end.y};
    ArcCenterForm form;
    if (arcToCenterForm(start, arc, form) != 1)
        return -1;
    // The direction in the ellipse's own axes; the extremes of rx cos t u + ry sin t v.
    const double cp = std::cos(form.phi), sp = std::sin(form.phi);
    const double u = direction.x * cp + direction.y * sp, v = -direction.x * sp + direction.y * cp;
    double angles[2];
    angles[0] = std::atan2(form.ry * v, form.rx * u);
    angles[1] = angles[0] + kPi;
    return collectInRange(form, angles, 2, points);
}

// Caches ------------------------------------------------------------------------------------------

void CXBezierPath::ensureBoundsValid() const {
    if (m_boundsValid)
        return;
    Range exact, control;
    CXPoint previous = CXPoint::ZERO;
    size_t f = 0;
    for (uint8_t code : m_codes) {
        const float* p = m_floats.data() + f;
        switch (code) {
        case CXBezierMoveTo:
        case CXBezierLineTo:
            previous = {p[0], p[1]};
            exact.add(previous);
            break;
        case CXBezierCurveTo:
            control.add(CXPoint(p[0], p[1]));
            control.add(CXPoint(p[2], p[3]));
            previous = {p[4], p[5]};
            exact.add(previous);
            break;
        case CXBezierArcTo: {
            ArcCenterForm form;
            const int valid = arcToCenterForm(previous, p, form);
            previous = {p[5], p[6]};
            if (valid == -1)
                break;
            exact.add(previous);
            if (valid == 1) {
                double angles[4];
                CXPoint extremes[4];
                ellipseExtremumAngles(form, angles);
                const int found = collectInRange(form, angles, 4, extremes);
                for (int i = 0; i < found; ++i)
                    exact.add(extremes[i]);
            }
            break;
        }
        default:
            break;
        }
        f += floatsPerElement(code);
    }

    if (!exact.isEmpty()) {
        // A curve leaves the range only where a control point does; only then its extrema count.
        const Range before = exact;
        previous = CXPoint::ZERO;
        f = 0;
        for (uint8_t code : m_codes) {
            const float* p = m_floats.data() + f;
            if (code == CXBezierCurveTo) {
                const float xs[4] = {previous.x, p[0], p[2], p[4]};
                const float ys[4] = {previous.y, p[1], p[3], p[5]};
                float roots[2];
                if (!(xs[1] >= before.minX && xs[1] <= before.maxX && xs[2] >= before.minX && xs[2] <= before.maxX)) {
                    const int n = cubicExtremaParameters(xs[0], xs[1], xs[2], xs[3], roots);
                    for (int i = 0; i < n; ++i) {
                        const float x = bernstein(xs[0], xs[1], xs[2], xs[3], roots[i]);
                        exact.minX = std::min(exact.minX, x);
                        exact.maxX = std::max(exact.maxX, x);
                    }
                }
                if (!(ys[1] >= before.minY && ys[1] <= before.maxY && ys[2] >= before.minY && ys[2] <= before.maxY)) {
                    const int n = cubicExtremaParameters(ys[0], ys[1], ys[2], ys[3], roots);
                    for (int i = 0; i < n; ++i) {
                        const float y = bernstein(ys[0], ys[1], ys[2], ys[3], roots[i]);
                        exact.minY = std::min(exact.minY, y);
                        exact.maxY = std::max(exact.maxY, y);
                    }
                }
            }
            if (floatsPerElement(code) >= 2)
                previous = {p[floatsPerElement(code) - 2], p[floatsPerElement(code) - 1]};
            f += floatsPerElement(code);
        }
    }
    m_bounds = exact.rect();
    Range all = exact;
    if (!exact.isEmpty())
        all.add(control);
    m_controlBounds = all.rect();
    m_boundsValid = true;
}

void CXBezierPath::ensureNativeGeometryValid() const {
    ensureBoundsValid();
    if (m_nativePath || m_codes.empty())
        return;
    NativePathBuilder builder;
    CXPoint previous = CXPoint::ZERO;
    size_t f = 0;
    for (uint8_t code : m_codes) {
        const float* p = m_floats.data() + f;
        switch (code) {
        case CXBezierMoveTo:
            builder.moveTo(p[0], p[1]);
            break;
        case CXBezierLineTo:
            builder.lineTo(p[0], p[1]);
            break;
        case CXBezierCurveTo:
            builder.curveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
            break;
        case CXBezierArcTo: {
            ArcCenterForm form;
            const int valid = arcToCenterForm(previous, p, form);
            if (valid == 0)
                builder.lineTo(p[5], p[6]);
            else if (valid == 1)
                builder.arc(form, previous, {p[5], p[6]});
            break;
        }
        case CXBezierClosePath:
            builder.close();
            break;
        default:
            break;
        }
        if (floatsPerElement(code) >= 2)
            previous = {p[floatsPerElement(code) - 2], p[floatsPerElement(code) - 1]};
        f += floatsPerElement(code);
    }
    m_nativePath = builder.finish();
}

const CXRect& CXBezierPath::getBounds() const {
    ensureBoundsValid();
    return m_bounds;
}

const CXRect& CXBezierPath::getControlBounds() const {
    ensureBoundsValid();
    return m_controlBounds;
}

bool CXBezierPath::containsPoint(const CXPoint& point) const {
    ensureNativeGeometryValid();
    if (!m_nativePath)
        return false;
    thread_local ScratchContext scratch;
    cairo_t* cr = scratch.get();
    // Cairo answers in 24.8 fixed point: map the bounds onto a range of about a million units
    // around the origin so that plan metres keep their precision.
    const CXRect& box = m_controlBounds;
    if (point.x < box.origin.x || point.x > box.getMaxX() || point.y < box.origin.y || point.y > box.getMaxY())
        return false;
    const double extent = std::max(box.size.width, box.size.height);
    const double scale = extent > 0 ? (1 << 20) / extent : 1.0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -(box.origin.x + box.size.width / 2.0), -(box.origin.y + box.size.height / 2.0));
    cairo_new_path(cr);
    cairo_append_path(cr, m_nativePath.get());
    cairo_set_fill_rule(cr, m_fillRule == kEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    const bool inside = cairo_in_fill(cr, point.x, point.y);
    cairo_new_path(cr);
    cairo_restore(cr);
    return inside;
}

} // namespace zelkcore
