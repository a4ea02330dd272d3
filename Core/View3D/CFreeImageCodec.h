#pragma once

#include <OgreCodec.h>

#include <memory>

struct FIBITMAP;

namespace zelkcore {

class CXData;

// Encodes raw engine pixels into image files in memory through FreeImage. `fif` is a FreeImage
// format (2 JPEG, 13 PNG); the image description's flags are FreeImage's save flags.
class CFreeImageCodec {
public:
    CFreeImageCodec() = delete;

    // A bitmap of the pixels (rows top to bottom) in a layout that the format can store; the
    // caller unloads it. Throws the engine's exception for a pixel format it cannot take.
    static FIBITMAP* encodeBitmap(const Ogre::MemoryDataStreamPtr& pixels, const Ogre::Codec::CodecDataPtr& imageData,
                                  int fif);
    // The encoded file; empty when it could not be written. Throws as encodeBitmap.
    static std::shared_ptr<CXData> encodeToData(const Ogre::MemoryDataStreamPtr& pixels,
                                                const Ogre::Codec::CodecDataPtr& imageData, int fif);
};

} // namespace zelkcore
