#pragma once

#include <cstdint>

namespace zelkcore {

// Choices of one off-screen render, as bits.
enum EWalkmanFlags : uint32_t {
    EWF_None = 0,
    // The platform image is tagged with the calibrated colour space (sRGB here).
    EWF_CalibratedColorSpace = 0x01,
    // Leaves the project's eye light out.
    EWF_NoEyeLight = 0x02,
    // Leaves reflections out.
    EWF_NoReflections = 0x04,
    EWF_KeepAlpha = 0x08,
    // Keeps alpha and makes the inside of the rendered silhouette opaque; 32-bit byte formats only.
    EWF_KeepAlphaOpaqueInterior = 0x10,
    // Stereo pairs: left eye in the left half, or in the top half.
    EWF_StereoSideBySide = 0x40,
    EWF_StereoTopBottom = 0x80,
    // A saved panorama is six cube faces stacked vertically.
    EWF_SixFaceStrip = 0x100,
};

constexpr EWalkmanFlags operator|(EWalkmanFlags a, EWalkmanFlags b) { return EWalkmanFlags(uint32_t(a) | uint32_t(b)); }

} // namespace zelkcore
