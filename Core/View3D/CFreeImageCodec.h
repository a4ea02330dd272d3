#pragma once

#include <OgreCodec.h>
#include <OgreDataStream.h>

#include <memory>
#include <string>
#include <vector>

struct FIBITMAP;
struct FIMEMORY;

namespace zelkcore {

class CXData;

// Encodes raw engine pixels into image files in memory through FreeImage. `fif` is a FreeImage
// format (2 JPEG, 13 PNG); the image description's flags are FreeImage's save flags. Pixels come
// rows top to bottom; a stated byte size above the tight one means padded rows, and pixels
// shorter than the stated or tight size are refused.
class CFreeImageCodec {
public:
    CFreeImageCodec() = delete;

    // The FreeImage format of a lower-case extension ("jpg", "jpeg", "png", "bmp", "tif", "tiff");
    // -1 for any other.
    static int formatForExtension(const std::string& extension);

    // A bitmap of the pixels in a layout that the format can store, with its own copy of them; the
    // caller unloads it. Throws the engine's exception for a pixel format it cannot take or pixels that do not
    // cover the image.
    static FIBITMAP* encodeBitmap(const Ogre::MemoryDataStreamPtr& pixels, const Ogre::Codec::CodecDataPtr& imageData,
                                  int fif);
    // The same from a vector, keeping 16-bit short colour as 16 bits a channel. With `freeInput`
    // the vector is emptied and released as soon as the bitmap no longer needs it.
    static FIBITMAP* encodeBitmapExt(std::vector<unsigned char>& pixels, const Ogre::Codec::CodecDataPtr& imageData,
                                     int fif, bool freeInput);
    // The encoded file in a FreeImage memory stream that the caller closes, with `xmp` (when not
    // empty) attached as the XMP packet; null when nothing could be encoded. The two numbers are
    // not read. Throws as encodeBitmapExt.
    static FIMEMORY* encodeToFIMEMORY(std::vector<unsigned char>& pixels, const Ogre::Codec::CodecDataPtr& imageData,
                                      int fif, bool freeInput, const std::string* xmp, float*, float*);
    // The encoded file; empty when it could not be written. Throw as encodeBitmap.
    static std::shared_ptr<CXData> encodeToDataExt(std::vector<unsigned char>& pixels,
                                                   const Ogre::Codec::CodecDataPtr& imageData, int fif,
                                                   bool freeInput, const std::string* xmp, float*, float*);
    static Ogre::MemoryDataStreamPtr encodeToMemorySteamExt(std::vector<unsigned char>& pixels,
                                                            const Ogre::Codec::CodecDataPtr& imageData, int fif,
                                                            bool freeInput, const std::string* xmp, float*, float*);
    static std::shared_ptr<CXData> encodeToData(const Ogre::MemoryDataStreamPtr& pixels,
                                                const Ogre::Codec::CodecDataPtr& imageData, int fif);
};

} // namespace zelkcore
