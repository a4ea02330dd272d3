#pragma once

#include <FreeImage.h>

#include <memory>

namespace zelkcore {

// What the picture decoders share of the decoding library: its one initialisation and handles
// that release its bitmaps and memory streams.
class CXFreeImage {
public:
    CXFreeImage() = delete;

    struct BitmapDeleter {
        void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
    };
    using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

    struct MemoryDeleter {
        void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
    };
    using Memory = std::unique_ptr<FIMEMORY, MemoryDeleter>;

    // Initialises the library once for the process; later calls do nothing.
    static void initialise() {
        static const bool initialised = [] {
            FreeImage_Initialise(FALSE);
            return true;
        }();
        (void)initialised;
    }
};

} // namespace zelkcore
