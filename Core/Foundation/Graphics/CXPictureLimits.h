#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zelkcore {

// What a picture that arrives from outside (pasted, dropped or inserted) may be before the image
// decoder is given it: a file of at most 256 MiB whose header names a format the decoder reads and
// a size of at most 16,384 pixels a side and 2^28 pixels in all. Only the header is read, so a
// picture that claims a huge size never reaches the decoder. A GIF, whose size the decoder only
// gives with its pixels, is judged by its logical screen and first image; a PDF file counts as a
// picture of its first page at one pixel a point.
class CXPictureLimits {
public:
    static constexpr uint64_t kMaxFileBytes = uint64_t(256) << 20;
    static constexpr uint32_t kMaxSide = 16384;
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

    CXPictureLimits() = delete;

    // Whether a picture of that many pixels may be decoded: both sides above zero and within the
    // limits.
    static bool isSizeAllowed(uint64_t width, uint64_t height);
    // The file at the UTF-8 path: a regular file within the byte limit whose header gives an allowed
    // size. False for a missing file, a folder, an unknown format or a header that cannot be read.
    static bool isFileAllowed(const std::string& path);
    // The same for an encoded bitmap held in memory (PDF data only reaches pictures as a file).
    static bool isDataAllowed(const void* bytes, size_t length);

    // The pictures refused since the last take, each file name once, in the order refused: what
    // opened or inserted them tells the user which were left out. Any thread may note.
    static void noteRefused(const std::string& path);
    static std::vector<std::string> takeRefused();
    // Why a picture is refused, for the user: the limits in words.
    static std::string refusalReason();
};

} // namespace zelkcore
