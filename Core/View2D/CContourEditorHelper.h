#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// Moves one point of a contour product's outline while a contour handle is dragged; the path is
// shared with the product and edited in place.
class CContourEditorHelper {
public:
    CContourEditorHelper(std::shared_ptr<CXBezierPath> path, int index);

    // The end point of element `index` becomes the point; for element 0 the element that closes
    // the contour onto it follows. False for a negative index, one past the last vertex or no path.
    bool moveContourHandle(int index, const CXPoint& point);

    int getIndex() const { return m_index; }

private:
    std::shared_ptr<CXBezierPath> m_path;
    int m_index;
};

} // namespace zelkcore
