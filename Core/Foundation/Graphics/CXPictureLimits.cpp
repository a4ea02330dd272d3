#include "Core/Foundation/Graphics/CXPictureLimits.h"

#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/Graphics/Pdf/CXPdfRaster.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <FreeImage.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace zelkcore {

namespace {

using Bitmap = CXFreeImage::Bitmap;
using Memory = CXFreeImage::Memory;

void initialiseDecoders() { CXFreeImage::initialise(); }

// The header alone: formats that cannot be read without their pixels are refused, since their
// size would only be known after decoding.
bool headerAllowed(FREE_IMAGE_FORMAT format, const std::function<FIBITMAP*(FREE_IMAGE_FORMAT)>& load) {
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format) || !FreeImage_FIFSupportsNoPixels(format))
        return false;
    const Bitmap header(load(format));
    if (!header)
        return false;
    return CXPictureLimits::isSizeAllowed(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()));
}

} // namespace

bool CXPictureLimits::isSizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels;
}

bool CXPictureLimits::isFileAllowed(const std::string& path) {
    CXFileManager::FileInfo info;
    bool isDirectory = false;
    if (path.empty() || !CXFileManager::fileExistsAtPath(path, isDirectory) || isDirectory ||
        !CXFileManager::getFileInfo(path, info) || info.size == 0 || info.size > kMaxFileBytes)
        return false;
    initialiseDecoders();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    // A PDF picture is drawn at one pixel a point: its first page's size is its size.
    if (format == FIF_UNKNOWN && CXPdfRaster::hasPdfSignature(path)) {
        double width = 0, height = 0;
        const bool pageAllowed = CXPdfRaster::firstPageSize(path, width, height) && width >= 1.0 && height >= 1.0 &&
                                 width <= kMaxSide && height <= kMaxSide &&
                                 isSizeAllowed(uint64_t(std::ceil(width)), uint64_t(std::ceil(height)));
        if (!pageAllowed)
            CXLogMessage(0, "CXPictureLimits: %s is no PDF picture that may be drawn", path.c_str());
        return pageAllowed;
    }
    const bool allowed = headerAllowed(format, [&](FREE_IMAGE_FORMAT f) {
        return FreeImage_Load(f, path.c_str(), FIF_LOAD_NOPIXELS);
    });
    if (!allowed)
        CXLogMessage(0, "CXPictureLimits: %s is no picture that may be decoded", path.c_str());
    return allowed;
}

bool CXPictureLimits::isDataAllowed(const void* bytes, size_t length) {
    if (!bytes || length == 0 || uint64_t(length) > kMaxFileBytes || length > std::numeric_limits<DWORD>::max())
        return false;
    initialiseDecoders();
    Memory memory(FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<DWORD>(length)));
    if (!memory)
        return false;
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    return headerAllowed(format, [&](FREE_IMAGE_FORMAT f) {
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        return FreeImage_LoadFromMemory(f, memory.get(), FIF_LOAD_NOPIXELS);
    });
}

} // namespace zelkcore
