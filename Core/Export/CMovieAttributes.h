#pragma once

#include <optional>
#include <string>

namespace zelkcore {

// The two attribute sets of a movie export that the movie options hand to the movie writer.
// The codec texts are the four-character codes "avc1" (H.264) and "hvc1" (HEVC).
struct CMovieImageAttributes {
    static constexpr const char* kCodecH264 = "avc1";
    static constexpr const char* kCodecHEVC = "hvc1";

    std::string m_codec;
    // Coding quality 0..2; none when the options gave none.
    std::optional<int> m_quality;
};

struct CMovieFileAttributes {
    // A device preset by name (the writer's preset table); empty for none.
    std::string m_preset;
    // The preset's codec or file type code; informative only.
    std::string m_codec;
};

} // namespace zelkcore
