#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/View2D/CContourHelper.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// Moves one point of a contour product's outline while a contour handle is dragged; the path is
// shared with the product and edited in place. The arcs on both sides of the point keep the
// central angle they had when the drag began, so they grow and shrink with their chords.
class CContourEditorHelper : public CContourHelper {
public:
    CContourEditorHelper(std::shared_ptr<CXBezierPath> path, int index);

    // The end point of element `index` becomes the point; for element 0 the element that closes
    // the contour onto it follows. False for a negative index, one past the last vertex or no path.
    bool moveContourHandle(int index, const CXPoint& point);

    // The signed central angle of an arc element with one arc dot; false for anything else.
    bool calculateCircleAngle(int element, float& angle) const;
    // The seven values of an arc from start to end with the given signed central angle (radians):
    // both radii, the chord's direction as rotation, no large arc, the sweep from the sign. The
    // end point values are left to the caller. False, changing nothing, when no such arc exists.
    bool recalculateArcElement(const CXPoint& start, const CXPoint& end, float angle, float* values, int count) const;

    int getIndex() const { return m_index; }

private:
    // The element whose segment ends at point `index`: the closing one for point 0.
    int elementEndingAt(int index) const;
    bool reshapeArc(int element, float angle);

    std::shared_ptr<CXBezierPath> m_path;
    int m_index;
    float m_angleBefore = 0.0f;
    bool m_hasAngleBefore = false;
    float m_angleAfter = 0.0f;
    bool m_hasAngleAfter = false;
};

} // namespace zelkcore
