#include "Core/Geometry/ContourPathConversion.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"

#include <vector>

namespace zelkcore {

namespace {

bool samePoint(const CXPoint& a, const CXPoint& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return dx * dx + dy * dy <= 1e-6;
}

void appendDistinct(std::vector<CXPoint>& points, const CXPoint& point) {
    if (points.empty() || !samePoint(points.back(), point))
        points.push_back(point);
}

} // namespace

std::shared_ptr<CXBezierPath> createBezierPathFromContour(const CPolyContour* contour, int type) {
    if (!contour)
        return nullptr;
    auto path = std::make_shared<CXBezierPath>();
    std::vector<CXPoint> points;
    for (int ring = contour->getContourCount() - 1; ring >= 0; --ring) {
        const int ringType = contour->getContourTypeAndPoints(ring, points);
        if ((type != -1 && ringType != type) || points.size() < 2)
            continue;
        path->moveToPoint(points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            path->lineToPoint(points[i]);
        path->closePath();
    }
    return path;
}

CPolyContour* createContourFromBezierPath(const std::shared_ptr<CXBezierPath>& path, EPolyContourDirection direction) {
    if (!path || path->getElementCount() < 3)
        return nullptr;
    CPolyContour* contour = nullptr;
    std::vector<CXPoint> points;
    points.reserve(size_t(path->getElementCount()));
    const auto finishRing = [&] {
        if (points.size() >= 2 && samePoint(points.back(), points.front()))
            points.pop_back();
        if (points.size() >= 3) {
            int hole = 0;
            if (direction == EPCD_CounterClockwiseHoles) {
                CPolyContour::adjustToCounterClockwise(points);
                hole = 1;
            } else if (direction == EPCD_Clockwise) {
                CPolyContour::adjustToClockwise(points);
            }
            if (!contour)
                contour = new CPolyContour();
            contour->add_contour(points.data(), int(points.size()), hole);
        }
        points.clear();
    };
    const int count = path->getElementCount();
    for (int i = 0; i <= count; ++i) {
        if (i == count) {
            finishRing();
            break;
        }
        const float* floats = nullptr;
        const CXBezierPathElement kind = path->elementAtIndex(i, &floats);
        if (kind == CXBezierClosePath || kind == CXBezierMoveTo)
            finishRing();
        if (kind == CXBezierClosePath || !floats)
            continue;
        if (kind == CXBezierCurveTo) {
            for (int k = 0; k < 3; ++k)
                appendDistinct(points, CXPoint(floats[2 * k], floats[2 * k + 1]));
        } else {
            // A move or a line, or an arc by its end point.
            const int n = CXBezierPath::floatsPerElement(kind);
            appendDistinct(points, CXPoint(floats[n - 2], floats[n - 1]));
        }
    }
    return contour;
}

} // namespace zelkcore
