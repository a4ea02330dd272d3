/*
 * Holds the drawing settings of one layer and stores them through a serializer. The flags decide
 * which colours and pattern are written, and reading relies on the same flags to know what to ask
 * for.
 */
#include "Core/Library/CDrawingInfo.h"

#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

const std::string CDrawingInfo::m_defaultHatchPattern = "ANSI31";

CDrawingInfo::CDrawingInfo()
    : m_strokeColor(CXColor::blackColor()), m_fillColor(CXColor::silverColor()),
      m_hatchColor(CXColor::darkGrayColor()), m_hatchPattern(m_defaultHatchPattern) {}

CDrawingInfo::~CDrawingInfo() = default;

void CDrawingInfo::eq(const CDrawingInfo* other) {
    // Null and self are skipped, so this object then keeps its values.
    if (other && other != this)
        *this = *other;
}

void CDrawingInfo::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        serializer.storeValue(key_flags, m_flags);
        if (m_flags & kStroke)
            serializer.storeValue(key_stroke2DColor, m_strokeColor);
        if (m_flags & kFill)
            serializer.storeValue(key_fill2DColor, m_fillColor);
        if (m_flags & kHatch) {
            // An empty or default pattern is not written; a newly constructed object already holds
            // the default.
            if (!m_hatchPattern.empty() && m_hatchPattern != m_defaultHatchPattern)
                serializer.storeValue(key_imagePatternFillName, m_hatchPattern);
            serializer.storeValue(key_fill2DImageTintColor, m_hatchColor);
        }
        return;
    }
    // Flags come first because they select the later reads; without them nothing else is read.
    if (!serializer.loadValue(key_flags, m_flags))
        return;
    if (m_flags & kStroke)
        serializer.loadValue(key_stroke2DColor, m_strokeColor);
    if (m_flags & kFill)
        serializer.loadValue(key_fill2DColor, m_fillColor);
    if (m_flags & kHatch) {
        serializer.loadValue(key_imagePatternFillName, m_hatchPattern);
        serializer.loadValue(key_fill2DImageTintColor, m_hatchColor);
    }
}

} // namespace zelkcore
