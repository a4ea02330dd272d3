#include "Core/Library/CDrawingInfo.h"

namespace zelkcore {

const std::string CDrawingInfo::m_defaultHatchPattern = "ANSI31";

CDrawingInfo::CDrawingInfo()
    : m_strokeColor(CXColor::blackColor()), m_fillColor(CXColor::silverColor()),
      m_hatchColor(CXColor::darkGrayColor()), m_hatchPattern(m_defaultHatchPattern) {}

CDrawingInfo::~CDrawingInfo() = default;

void CDrawingInfo::eq(const CDrawingInfo* other) {
    if (other && other != this)
        *this = *other;
}

} // namespace zelkcore
