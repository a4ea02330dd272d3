#pragma once

#include <cmath>
#include <optional>

namespace quillo {

// The encoder options a picture's option view hands to the writers: the JPEG compression factor
// (0 smallest file … 1 best picture) and the TIFF compression method (1 none, 5 LZW, 32773
// PackBits). A format without options leaves both empty.
struct IImageEncoderOptions {
    static constexpr int kTIFFNone = 1;
    static constexpr int kTIFFLZW = 5;
    static constexpr int kTIFFPackBits = 32773;

    IImageEncoderOptions() = default;
    IImageEncoderOptions(std::nullopt_t) {}
    IImageEncoderOptions(float factor) : compressionFactor(factor) {}
    IImageEncoderOptions(std::optional<float> factor) : compressionFactor(factor) {}

    std::optional<float> compressionFactor;
    std::optional<int> compressionMethod;

    bool empty() const { return !compressionFactor && !compressionMethod; }
    // The picture library's save flags of a TIFF: the method's own, or no compression for any
    // other value; 0 (the library's default) without a method.
    int tiffFlags() const;
};

} // namespace quillo
