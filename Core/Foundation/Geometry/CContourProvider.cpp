#include "Core/Foundation/Geometry/CContourProvider.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Geometry/CTriStrips.h"
#include "Core/Foundation/Geometry/gpc_ext.h"

#include <atomic>

namespace zelkcore {

namespace {

std::atomic<std::uint64_t> g_lastContourGeneration{0};

} // namespace

CContourProvider& CContourProvider::operator=(const CContourProvider& other) {
    if (this != &other)
        invalidateContour();
    return *this;
}

CContourProvider::~CContourProvider() { delete m_pContour; }

const CPolyContour* CContourProvider::getContour() const {
    if (!m_pContour) {
        m_pContour = getContourImpl();
        if (m_pContour)
            m_contourGeneration = ++g_lastContourGeneration;
    }
    return m_pContour;
}

void CContourProvider::invalidateContour() {
    delete m_pContour;
    m_pContour = nullptr;
    m_contourGeneration = 0;
}

double CContourProvider::getContourTriangulatedArea() const {
    const CPolyContour* contour = getContour();
    if (!contour)
        return 0.0;
    CTriStrips strips;
    contour->getTristrip(&strips, -1);
    return gpc_ext::get_area(&strips);
}

} // namespace zelkcore
