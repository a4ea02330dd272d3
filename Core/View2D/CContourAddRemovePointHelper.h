#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View2D/CContourHelper.h"

#include <memory>

namespace zelkcore {

class CProduct;
class CXBezierPath;

// Inserts a point on a segment of a contour product's outline, or removes one of its points.
// Each edit builds a new path, which `getPath` then answers; the caller hands it to the product.
class CContourAddRemovePointHelper : public CContourHelper {
public:
    enum ECommandType : int { ECT_Add = 0, ECT_Remove = 1 };

    explicit CContourAddRemovePointHelper(std::shared_ptr<CXBezierPath> path);

    // Splits the segment that ends with `element` at the point of it nearest to `point`.
    bool addPoint(const CXPoint& point, int element);
    bool addPointToLine(const CXPoint& point, int element, const VirtualHandleInfo& info);
    // Splits an arc at the point of it in the direction of `point` from its centre; false when
    // that direction misses the arc.
    bool addPointToArc(const CXPoint& point, int element, const VirtualHandleInfo& info);
    // Removes the point that element `element` ends at; refused where the contour would lose its
    // area (see canRemoveHandle).
    bool removePoint(int element);
    bool rebuildPath(int element, ECommandType type);
    // Whether a point can go: a contour keeps at least three segments, and a triangle at least
    // one bent side.
    static bool canRemoveHandle(const std::shared_ptr<CXBezierPath>& path, int element);

    const std::shared_ptr<CXBezierPath>& getPath() const { return m_path; }

    // The plan outline whose points the user may add or remove: that of a path-based block, a
    // room slab or a slab opening; null for any other product or one without an outline.
    static std::shared_ptr<CXBezierPath> getPlanContour(CProduct* product);

private:
    struct PreparedElement {
        char kind = 'L';
        float values[7] = {};
        bool ready = false;
    };
    void prepareLine(PreparedElement& element, const CXPoint& end);

    std::shared_ptr<CXBezierPath> m_path;
    PreparedElement m_first, m_second;
};

} // namespace zelkcore
