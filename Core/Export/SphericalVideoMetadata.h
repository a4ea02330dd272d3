#pragma once

#include <cstdint>

namespace zelkcore {

// Marks a finished MPEG-4 or QuickTime movie as an equirectangular 360-degree video: a "uuid" box
// of the Spherical Video (version 1) identifier holding the GSpherical XML, as the first child of
// the first track. The movie is edited into a temporary file beside it that replaces it, so a
// failure leaves it as it was. True when the box is there afterwards (inserted now or earlier) or
// the movie has no track to mark; false for a file that cannot be read or written or is damaged.
bool addCustomUUIDAtomWithSphereVideoMeta(const char* path, uint32_t width, uint32_t height, bool stereo);

} // namespace zelkcore
