#pragma once

#include "Core/Foundation/Geometry/CXSize.h"

#include <memory>

namespace zelkcore {

class CXNativeTextFrame;

// The part of a text block that drawing needs: its laid-out frame and the size it was laid out
// in. Copies share the frame, which is immutable; recorded drawing keeps only its sources.
class CXFastText {
public:
    CXFastText() = default;
    CXFastText(std::shared_ptr<const CXNativeTextFrame> frame, const CXSize& layoutSize)
        : m_frame(std::move(frame)), m_layoutSize(layoutSize) {}

    // Null while there is no layout.
    const std::shared_ptr<const CXNativeTextFrame>& getLayoutFrame() const { return m_frame; }
    const CXSize& getLayoutSize() const { return m_layoutSize; }

protected:
    std::shared_ptr<const CXNativeTextFrame> m_frame;
    CXSize m_layoutSize;
};

} // namespace zelkcore
