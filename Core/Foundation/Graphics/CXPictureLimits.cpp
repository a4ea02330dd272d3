#include "Core/Foundation/Graphics/CXPictureLimits.h"

#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/Graphics/Pdf/CXPdfRaster.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>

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

// A GIF's size, which the decoder can only give with its pixels, read from its logical screen
// and its first image, each within the limits: the decoder makes room for the first image's size.
// `read(offset, count, out)` gives bytes of the picture; false when there are not that many.
bool gifAllowed(const std::function<bool(uint64_t, size_t, unsigned char*)>& read) {
    unsigned char head[13];
    if (!read(0, sizeof head, head) || std::memcmp(head, "GIF8", 4) != 0)
        return false;
    auto u16 = [](const unsigned char* p) { return uint64_t(p[0]) | uint64_t(p[1]) << 8; };
    if (!CXPictureLimits::isSizeAllowed(u16(head + 6), u16(head + 8)))
        return false;
    uint64_t at = sizeof head + ((head[10] & 0x80) ? 3u << ((head[10] & 7) + 1) : 0u);
    for (;;) {
        unsigned char introducer = 0;
        if (!read(at, 1, &introducer))
            return false;
        if (introducer == 0x2C) {
            unsigned char descriptor[9];
            return read(at + 1, sizeof descriptor, descriptor) &&
                   CXPictureLimits::isSizeAllowed(u16(descriptor + 4), u16(descriptor + 6));
        }
        // Extensions come before the first image: their label, then sub-blocks up to an empty one.
        if (introducer != 0x21)
            return false;
        at += 2;
        for (unsigned char size = 1; size != 0; at += 1 + size)
            if (!read(at, 1, &size))
                return false;
    }
}

struct Refused {
    std::mutex mutex;
    std::vector<std::string> names;
};

Refused& refused() {
    static Refused s_refused;
    return s_refused;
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
    std::ifstream file(path, std::ios::binary);
    const bool allowed =
        format == FIF_GIF ? gifAllowed([&](uint64_t offset, size_t count, unsigned char* out) {
            return offset + count <= info.size && file.seekg(std::streamoff(offset)) &&
                   file.read(reinterpret_cast<char*>(out), std::streamsize(count));
        })
                          : headerAllowed(format, [&](FREE_IMAGE_FORMAT f) {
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
    if (format == FIF_GIF)
        return gifAllowed([&](uint64_t offset, size_t count, unsigned char* out) {
            if (offset > length || count > length - offset)
                return false;
            std::memcpy(out, static_cast<const unsigned char*>(bytes) + offset, count);
            return true;
        });
    return headerAllowed(format, [&](FREE_IMAGE_FORMAT f) {
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        return FreeImage_LoadFromMemory(f, memory.get(), FIF_LOAD_NOPIXELS);
    });
}

void CXPictureLimits::noteRefused(const std::string& path) {
    const std::string name = CXFileManager::lastPathComponent(path);
    if (name.empty())
        return;
    Refused& list = refused();
    const std::lock_guard<std::mutex> lock(list.mutex);
    if (std::find(list.names.begin(), list.names.end(), name) == list.names.end())
        list.names.push_back(name);
}

std::vector<std::string> CXPictureLimits::takeRefused() {
    Refused& list = refused();
    const std::lock_guard<std::mutex> lock(list.mutex);
    return std::exchange(list.names, {});
}

std::string CXPictureLimits::refusalReason() {
    return CXLocalizedString("A picture may be at most 16384 pixels a side and 268 million pixels in all, in a file "
                             "of at most 256 MB, in a format whose size can be read before its pixels.");
}

} // namespace zelkcore
