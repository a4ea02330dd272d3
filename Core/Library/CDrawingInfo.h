#pragma once

#include "Core/Foundation/Graphics/CXColor.h"

#include <cstdint>
#include <string>

namespace zelkcore {

class CRootSerializer;

// The 2D drawing settings of one layer of a plan or elevation representation: which of stroke,
// fill and hatch apply, and their colours and pattern.
class CDrawingInfo {
public:
    static constexpr uint16_t kStroke = 0x1;
    static constexpr uint16_t kFill = 0x2;
    static constexpr uint16_t kHatch = 0x4;

    static const std::string m_defaultHatchPattern;

    CDrawingInfo();
    CDrawingInfo(const CDrawingInfo& other) = default;
    CDrawingInfo& operator=(const CDrawingInfo& other) = default;
    ~CDrawingInfo();

    // Copies every field; nothing for null.
    void eq(const CDrawingInfo* other);
    // The flags, then the colours and the pattern that the flags use.
    void serialize(CRootSerializer& serializer);

    CXColor m_strokeColor;
    CXColor m_fillColor;
    CXColor m_hatchColor;
    uint16_t m_flags = kStroke;
    std::string m_hatchPattern;
};

} // namespace zelkcore
