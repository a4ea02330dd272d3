#include "Core/View2D/CContourEditorHelper.h"

#include "Core/Foundation/Graphics/CXBezierPath.h"

#include <vector>

namespace zelkcore {

namespace {

// Sets the end point (the last two floats) of an element that has points; false for a close.
bool setElementEndPoint(CXBezierPath& path, int index, const CXPoint& point) {
    const float* floats = nullptr;
    const CXBezierPathElement code = path.elementAtIndex(index, &floats);
    const int count = CXBezierPath::floatsPerElement(code);
    if (!floats || count < 2)
        return false;
    std::vector<float> values(floats, floats + count);
    values[count - 2] = point.x;
    values[count - 1] = point.y;
    path.setAssociatedFloats(values.data(), count, code, index);
    return true;
}

bool elementEndPoint(const CXBezierPath& path, int index, CXPoint& point) {
    const float* floats = nullptr;
    const int count = CXBezierPath::floatsPerElement(path.elementAtIndex(index, &floats));
    if (!floats || count < 2)
        return false;
    point = CXPoint(floats[count - 2], floats[count - 1]);
    return true;
}

} // namespace

CContourEditorHelper::CContourEditorHelper(std::shared_ptr<CXBezierPath> path, int index)
    : m_path(std::move(path)), m_index(index) {}

bool CContourEditorHelper::moveContourHandle(int index, const CXPoint& point) {
    if (!m_path || index < 0 || index >= m_path->getElementCount() - 1)
        return false;
    CXPoint old;
    if (!elementEndPoint(*m_path, index, old))
        return false;
    if (index == 0) {
        // The closing element is the last one with points; it follows only when it returns to the
        // first point, so that an open outline keeps its last point.
        int last = m_path->getElementCount() - 1;
        CXPoint end;
        while (last > 0 && !elementEndPoint(*m_path, last, end))
            --last;
        if (last > 0 && end == old)
            setElementEndPoint(*m_path, last, point);
    }
    return setElementEndPoint(*m_path, index, point);
}

} // namespace zelkcore
