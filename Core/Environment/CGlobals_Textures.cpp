// Texture import under adapted names, texture copies for exporters and the de-duplication of
// imported files.
#include "Core/Environment/CGlobals.h"
#include "Core/Environment/CTextureOpenPanel.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/Graphics/CXPngReducer.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/View3D/CFreeImageCodec.h"

#include <OgreDataStream.h>
#include <OgreException.h>
#include <OgreImage.h>
#include <OgreImageCodec.h>
#include <OgreResourceGroupManager.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace zelkcore {

namespace {

const char* const kSource = "Core/CGlobals";
// FreeImage's format numbers.
constexpr int kFreeImageJPEG = 2;
constexpr int kFreeImagePNG = 13;

CGlobals::TextureOpenPanelHandler& openPanelHandler() {
    // Created on first use, so it can be set from any start-up code. Until a handler is set it is
    // empty, and a missing picture then fails without a question.
    static CGlobals::TextureOpenPanelHandler handler;
    return handler;
}

std::string lowercase(std::string text) {
    // The parameter is an unsigned char because std::tolower is undefined for negative values,
    // which plain char gives for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Two spellings of one file are the same file, never a duplicate of each other.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // When either path cannot be examined, for example because it does not exist, the answer is
    // that they differ.
    return std::filesystem::equivalent(a, b, error) && !error;
}

using Listing = std::vector<std::pair<std::string, CXFileManager::FileInfo>>;
using ImportCache = std::vector<std::pair<std::string, Listing>>;

// Exists only between beginImport() and endImport(). It is a snapshot of the folder listings, so
// files that arrive in between are not candidates for avoidFileDuplication().
std::unique_ptr<ImportCache> sp_meshImportCache;

bool buildImportCache(ImportCache& cache) {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return false;
    // The order matters: the temporary meshes are searched first, so a duplicate there wins over
    // one in the permanent folder.
    for (const std::string& folder : {data + "/Temp/Meshes", data + "/Meshes"}) {
        Listing listing;
        // The result is not checked: a folder that cannot be listed does not stop the import.
        CXFileManager::contentsOfDirectoryAtPath(folder, listing);
        cache.emplace_back(folder, std::move(listing));
    }
    return true;
}

// The first file of `listing` in `folder` other than `path` with its size and bytes.
bool findDuplicate(std::string& path, const std::string& folder, const Listing& listing, bool removeAlways) {
    // On success `path` is changed to the file that was there already; on false it is left as it
    // came.
    CXFileManager::FileInfo info;
    if (!CXFileManager::getFileInfo(path, info) || info.isDirectory)
        return false;
    for (const auto& [name, entry] : listing) {
        // The size from the listing sorts out most candidates without opening them; only files of
        // equal size are compared byte by byte.
        if (entry.isDirectory || entry.size != info.size)
            continue;
        const std::string candidate = folder + "/" + name;
        if (sameFile(candidate, path) || !CXFileManager::fileContentsEqualAtPath(candidate, path))
            continue;
        // A file that lies directly in the searched folder is a surplus copy and goes. One from
        // elsewhere, such as the user's original, stays unless `removeAlways` is set. This must
        // run before `path` is changed, or it would delete the file being kept.
        if (removeAlways || sameFile(CXFileManager::stringByDeletingLastPathComponent(path), folder))
            CXFileManager::removeItemAtPath(path);
        path = candidate;
        return true;
    }
    return false;
}

bool isReadableFile(const std::string& path) { return ::access(path.c_str(), R_OK) == 0; }

// Nothing larger than the 3D view draws is kept: the setting, and never beyond the largest
// texture the renderer takes.
int textureSideLimit(const CGlobals& globals) {
    // A setting of 4096 with a renderer maximum of 2048 gives 2048, and so does a setting of 0.
    // While the renderer's maximum is not known the setting is returned as it is, and zero or less
    // then means no limit.
    int limit = globals.APGetTextureSizeLimit();
    if (globals.getMaxTextureSize() > 0 && (limit <= 0 || limit > globals.getMaxTextureSize()))
        limit = globals.getMaxTextureSize();
    return limit;
}

// Declared ahead because importTexture() uses it before its definition in the second unnamed
// namespace below.
bool loadPicture(Ogre::Image& image, const std::string& path, const std::string& name, int maxSide);

} // namespace

void CGlobals::setTextureOpenPanelHandler(TextureOpenPanelHandler handler) { openPanelHandler() = std::move(handler); }

bool runTextureOpenPanel(const CGlobals::TextureOpenPanel& panel, std::string& chosenPath) {
    // Cleared first, so that a refusal or a missing handler leaves no path of an earlier call
    // behind.
    chosenPath.clear();
    return openPanelHandler() && openPanelHandler()(panel, chosenPath);
}

// --- Import ---

bool CGlobals::importTexture(const std::string& path, std::string& outName) {
    Ogre::Image image;
    const std::string name = CXFileManager::lastPathComponent(path);
    // The limit is passed along so that a large picture is scaled before the engine decodes it.
    // The name stays that of the requested file, even when the user picks another one in the
    // dialog.
    if (!loadPicture(image, path, name, textureSideLimit(*this)))
        return false;
    return importTexture(image, name, outName);
}



std::shared_ptr<CXData> CGlobals::getValidImageDataFromFile(const std::string& path, std::string& extension) {
    // Set before any check, so the caller has it even when null is returned, and in the spelling
    // of the path.
    extension = CXFileManager::pathExtension(path);
    if (lowercase(extension) == "pdf") {
        // PDF pictures are drawn by the platform's image class, which does not draw PDF yet.
        CXLogMessage(0, "CGlobals: PDF pictures can not be used as textures yet: %s", path.c_str());
        return nullptr;
    }
    bool isDirectory = false;
    // Returns without a message because loadPicture() can still ask the user for the file.
    if (!CXFileManager::fileExistsAtPath(path, isDirectory) || isDirectory)
        return nullptr;
    CXFileManager::FileInfo info;
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (!CXFileManager::getFileInfo(path, info) || info.size > CXPictureLimits::kMaxFileBytes) {
        CXLogMessage(0, "CGlobals: the picture %s is larger than a texture may be", path.c_str());
        return nullptr;
    }
    return CXData::dataWithContentsOfFile(path.c_str());
}

namespace {

// The PNG picture reduced to the size as its rows are decoded, in 24 bits or, with transparency,
// 32; null when the reducer leaves it to the general decoder.
CXFreeImage::Bitmap reducedPng(const CXData& data, uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba;
    bool alpha = false;
    if (!CXPngReducer::decodeReduced(data.bytes(), data.length(), width, height, rgba, alpha))
        return nullptr;
    // The reducer's output has 4 bytes per pixel in either case; the bitmap has 3 when there is no
    // transparency, and the fourth source byte is then skipped.
    const unsigned bytesPerPixel = alpha ? 4 : 3;
    CXFreeImage::Bitmap bitmap(FreeImage_Allocate(int(width), int(height), int(bytesPerPixel * 8), FI_RGBA_RED_MASK,
                                                  FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!bitmap)
        return nullptr;
    // The decoder's rows run bottom to top.
    for (uint32_t y = 0; y < height; ++y) {
        // Source row 0 is the top one and goes to scan line height - 1; without the flip the
        // picture would stand on its head.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), int(height - 1 - y));
        const uint8_t* source = &rgba[size_t(y) * width * 4];
        for (uint32_t x = 0; x < width; ++x, row += bytesPerPixel, source += 4) {
            // FreeImage's channel order depends on the platform, so the bytes are placed by its
            // index constants and not by position.
            row[FI_RGBA_RED] = source[0];
            row[FI_RGBA_GREEN] = source[1];
            row[FI_RGBA_BLUE] = source[2];
            if (alpha)
                row[FI_RGBA_ALPHA] = source[3];
        }
    }
    return bitmap;
}

// The picture scaled down so that its longer side is `maxSide`, as PNG bytes; null when it is no
// larger or cannot be decoded here. The engine's decoder would hold the whole picture twice (its
// own copy, then the scaled one); here the full picture lives only until it is scaled, and a
// JPEG is decoded at a fraction of its size to begin with.
std::shared_ptr<CXData> scaledDownPicture(const CXData& data, int maxSide) {
    // The memory stream takes a 32-bit length; larger data would be cut short by the cast.
    if (maxSide <= 0 || data.length() > std::numeric_limits<DWORD>::max())
        return nullptr;
    CXFreeImage::initialise();
    // The stream reads straight from the caller's bytes, so `data` has to outlive it. The
    // const_cast only satisfies the signature.
    const CXFreeImage::Memory memory(
        FreeImage_OpenMemory(static_cast<BYTE*>(const_cast<void*>(data.bytes())), static_cast<DWORD>(data.length())));
    if (!memory)
        return nullptr;
    // The format comes from the content, not from the file's extension, which may be wrong.
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    // Formats that cannot give their header alone are left to the engine, as their size could only
    // be learned by decoding everything.
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format) || !FreeImage_FIFSupportsNoPixels(format))
        return nullptr;
    uint32_t width = 0, height = 0;
    {
        const CXFreeImage::Bitmap header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
        if (!header)
            return nullptr;
        width = FreeImage_GetWidth(header.get());
        height = FreeImage_GetHeight(header.get());
    }
    const uint32_t limit = uint32_t(maxSide);
    // Pictures are only ever made smaller; one whose longer side equals the limit is left alone.
    if (width == 0 || height == 0 || (width <= limit && height <= limit))
        return nullptr;
    const bool wide = width >= height;
    const uint32_t shorter =
        uint32_t(std::max(1.0, std::round(double(wide ? height : width) * limit / double(wide ? width : height))));
    const uint32_t newWidth = wide ? limit : shorter, newHeight = wide ? shorter : limit;
    // A PNG is reduced as its rows are decoded, so the full picture is never held.
    CXFreeImage::Bitmap scaled = format == FIF_PNG ? reducedPng(data, newWidth, newHeight) : nullptr;
    if (!scaled) {
        // Reading the header moved the stream's position; the full decode has to begin at the
        // first byte again.
        FreeImage_SeekMemory(memory.get(), 0, SEEK_SET);
        // A JPEG is decoded at the largest fraction of its size that keeps at least the new size.
        const int flags = format == FIF_JPEG ? JPEG_ACCURATE | int(std::max(newWidth, newHeight) << 16) : 0;
        CXFreeImage::Bitmap picture(FreeImage_LoadFromMemory(format, memory.get(), flags));
        if (!picture)
            return nullptr;
        // Palette, grey and 16-bit pictures are widened before scaling, to 32 bits when they have
        // transparency so that it survives as an alpha channel. Other image types, such as
        // floating point ones, are scaled as they are.
        if (FreeImage_GetImageType(picture.get()) == FIT_BITMAP && FreeImage_GetBPP(picture.get()) < 24) {
            CXFreeImage::Bitmap converted(FreeImage_IsTransparent(picture.get())
                                              ? FreeImage_ConvertTo32Bits(picture.get())
                                              : FreeImage_ConvertTo24Bits(picture.get()));
            picture = std::move(converted);
            if (!picture)
                return nullptr;
        }
        scaled.reset(FreeImage_Rescale(picture.get(), int(newWidth), int(newHeight), FILTER_BILINEAR));
        // Frees the full picture before the encoder needs memory of its own.
        picture.reset();
    }
    if (!scaled)
        return nullptr;
    const CXFreeImage::Memory out(FreeImage_OpenMemory());
    BYTE* bytes = nullptr;
    DWORD length = 0;
    // Speed is preferred to size because loadPicture() decodes these bytes again at once. On any
    // failure here null is returned and loadPicture() goes on with the original bytes.
    if (!out || !FreeImage_SaveToMemory(FIF_PNG, scaled.get(), out.get(), PNG_Z_BEST_SPEED) ||
        !FreeImage_AcquireMemory(out.get(), &bytes, &length) || !bytes || length == 0)
        return nullptr;
    // `bytes` points into the buffer of `out`: it is not freed here and is valid only until that
    // stream closes.
    return CXData::dataWithBytes(bytes, length);
}

// loadTextureWithDialogIfNeeded(), with pictures larger than `maxSide` (when above zero) scaled
// down before the engine decodes them.
bool loadPicture(Ogre::Image& image, const std::string& path, const std::string& name, int maxSide) {
    if (path.empty())
        return false;
    std::string current = path;
    // Each round tries one path. The loop ends with the first file whose data can be read, whether
    // or not it decodes, or when no new path is chosen; only a new choice starts another round.
    while (true) {
        std::string extension;
        if (std::shared_ptr<CXData> data = CGlobals::getValidImageDataFromFile(current, extension)) {
            // The decoder allocates what the header declares: a few bytes can claim gigabytes.
            if (!CXPictureLimits::isDataAllowed(data->bytes(), data->length())) {
                CXLogMessage(0, "CGlobals: the texture %s is no picture within the picture limits", current.c_str());
                return false;
            }
            if (std::shared_ptr<CXData> scaled = scaledDownPicture(*data, maxSide)) {
                data = std::move(scaled);
                // The bytes are PNG now whatever the file was, and the engine picks its decoder by
                // this extension.
                extension = "png";
            }
            try {
                // The stream only borrows the bytes; the image decodes them into its own buffer.
                Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(const_cast<void*>(data->bytes()), data->length(),
                                                                      false, true));
                image.load(stream, lowercase(extension));
                // A decode without an exception is not enough: importTexture() needs real
                // dimensions and pixels.
                return image.getWidth() > 0 && image.getHeight() > 0 && image.getData() != nullptr;
            } catch (const Ogre::Exception& e) {
                CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
            } catch (...) {
                CXLogUnknownException(kSource, __LINE__);
            }
            return false;
        }
        bool isDirectory = false;
        const bool exists = CXFileManager::fileExistsAtPath(current, isDirectory);
        // A folder, or a readable file whose data was refused above, ends here, as asking again
        // would not help. What remains is a missing file, for which the user picks a file, or an
        // unreadable one, for which the user picks a folder.
        if (exists && (isDirectory || isReadableFile(current)))
            return false;
        CGlobals::TextureOpenPanel panel;
        panel.directory = CXFileManager::stringByDeletingLastPathComponent(current);
        if (exists) {
            panel.chooseFolder = true;
            panel.title = CXLocalizedString("Locate texture folder");
            panel.prompt = CXLocalizedString("Choose");
        } else {
            panel.title = CXLocalizedString("Import texture: ") + name;
            panel.prompt = CXLocalizedString("Import");
            panel.fileTypes = {"png", "jpg", "jpeg", "gif", "tiff", "tif", "bmp"};
        }
        std::string chosen;
        if (!openPanelHandler() || !openPanelHandler()(panel, chosen) || chosen.empty())
            return false;
        // In a chosen folder the file is looked for under its original name; a chosen file is
        // taken under whatever name it has.
        current = panel.chooseFolder ? chosen + "/" + name : chosen;
    }
}

} // namespace

// A picture beyond the picture limits (its file's size, or the size its header declares) is
// refused before it is decoded.
bool CGlobals::loadTextureWithDialogIfNeeded(Ogre::Image& image, const std::string& path, const std::string& name) {
    // A side limit of 0 turns the scaling off, so the caller gets the picture at its full size.
    return loadPicture(image, path, name, 0);
}

bool CGlobals::importTexture(Ogre::Image& image, const std::string& name, std::string& outName) {
    if (image.getWidth() == 0 || image.getHeight() == 0 || !image.getData()) {
        outName = name;
        return false;
    }
    // Only the stem of the adapted name, with its GUID, is used; the extension is settled
    // separately below.
    const std::string base = CXFileManager::stringByDeletingPathExtension(adaptTextureName(name));
    std::string extension = lowercase(CXFileManager::pathExtension(name));
    // Textures are stored as PNG or JPEG only, so "Oak floor.TIF" is written as PNG under a name
    // that ends in ".png".
    if (extension != "png" && extension != "jpg" && extension != "jpeg")
        extension = "png";
    const std::string fileName = base + "." + extension;

    const std::string& data = CXSettings::getApplicationDataPath();
    const std::string tempFolder = data + "/Temp/Materials/textures/Imported";
    if (data.empty() || !CXFileManager::createDirectoryAtPath(tempFolder, true))
        return false;
    const std::string finalPath = tempFolder + "/" + fileName;
    // The picture is written under a name of its own first, so an incomplete file never has a
    // texture's extension and the duplicate search below does not take it for one.
    const std::string temporaryPath = finalPath + ".tmp";

    const int limit = textureSideLimit(*this);
    const uint32_t width = image.getWidth(), height = image.getHeight();
    // Pictures handed in already decoded, and those scaledDownPicture() left alone, are brought to
    // the limit here: 500 x 3000 with a limit of 1000 becomes 167 x 1000.
    if (limit > 0 && (width > uint32_t(limit) || height > uint32_t(limit))) {
        const bool wide = width >= height;
        const double shorter = std::round(double(wide ? height : width) * limit / double(wide ? width : height));
        const uint32_t newWidth = wide ? uint32_t(limit) : uint32_t(shorter);
        const uint32_t newHeight = wide ? uint32_t(shorter) : uint32_t(limit);
        // The engine takes 16-bit sizes. A side that rounds to 0 or exceeds 65535 leaves the
        // picture at its present size.
        if (newWidth > 0 && newHeight > 0 && newWidth <= 0xFFFF && newHeight <= 0xFFFF)
            image.resize(Ogre::ushort(newWidth), Ogre::ushort(newHeight), Ogre::Image::FILTER_BILINEAR);
    }

    std::shared_ptr<CXData> encoded;
    try {
        auto description = std::make_shared<Ogre::ImageCodec::ImageData>();
        // Filled in after the resize, since the encoder must be told the size and format the
        // pixels have now.
        description->width = image.getWidth();
        description->height = image.getHeight();
        description->depth = 1;
        description->size = image.getSize();
        description->format = image.getFormat();
        // The stream borrows the image's own buffer, so the image must stay unchanged until the
        // encoding is done.
        Ogre::MemoryDataStreamPtr pixels(new Ogre::MemoryDataStream(image.getData(), image.getSize(), false, true));
        encoded = CFreeImageCodec::encodeToData(pixels, description, extension == "png" ? kFreeImagePNG : kFreeImageJPEG);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    }
    // An exception in the encoder leaves `encoded` null and ends here as well.
    if (!encoded || !encoded->writeToFile(temporaryPath.c_str(), false)) {
        CXLogMessage(0, "CGlobals: could not store the texture %s", name.c_str());
        return false;
    }

    std::string found;
    // The permanent folder is searched first, so a texture stored there is preferred to a
    // temporary one. The encoded bytes are compared, which is why the picture has to be written
    // before the search.
    for (const std::string& folder : {data + "/Materials/textures/Imported", tempFolder}) {
        if (checkTextureExistence(folder, temporaryPath, extension, found)) {
            CXFileManager::removeItemAtPath(temporaryPath);
            // The name is relative to Materials/textures and reads the same for both folders, so
            // it does not tell which of them holds the file.
            outName = "Imported/" + found;
            reindexUserTextureFolders();
            return true;
        }
    }
    if (!CXFileManager::moveItemAtPathToPath(temporaryPath, finalPath)) {
        // The move failed, so the temporary file is taken away and `outName` is not set.
        CXFileManager::removeItemAtPath(temporaryPath);
        return false;
    }
    outName = "Imported/" + fileName;
    // The engine knows only the files it found when a folder was added; without this it would not
    // find the new texture by name.
    reindexUserTextureFolders();
    return true;
}

void CGlobals::reindexUserTextureFolders() {
    if (!m_root)
        return;
    CXOgreLockGuard lock;
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    const char* content = getContentGroupName();
    for (const ResourceRoot& root : m_resourceRoots) {
        // Only the user's folders receive imports; the other roots keep their index.
        if (root.second != UserData && root.second != UserTemp)
            continue;
        const std::string folder = root.first + "/Materials/textures";
        try {
            // Removing a location that is not registered raises an exception, hence the questions
            // first. Removing it discards the old file list, which adding it again builds anew.
            if (groups.resourceGroupExists(content) && groups.resourceLocationExists(folder, content))
                groups.removeResourceLocation(folder, content);
        } catch (const Ogre::Exception& e) {
            // A failure at one root is logged and the others are still handled.
            CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        }
    }
    // Called once, after the loop has dealt with every user root.
    addContentOgreResourceLocations();
}

bool CGlobals::checkTextureExistence(const std::string& folder, const std::string& file, const std::string& extension,
                                     std::string& foundName) {
    CXFileManager::FileInfo info;
    if (!CXFileManager::getFileInfo(file, info) || info.isDirectory)
        return false;
    Listing listing;
    // A folder that cannot be listed counts as holding no duplicate, so the texture is then stored
    // as a new one.
    if (!CXFileManager::contentsOfDirectoryAtPath(folder, listing))
        return false;
    for (const auto& [name, entry] : listing) {
        const std::string candidate = folder + "/" + name;
        // The cheap tests come first and the byte comparison last. The extension has to match too,
        // so equal bytes under another extension are not reused.
        if (entry.isDirectory || entry.size != info.size || !CXFileManager::hasPathExtension(name, extension, true) ||
            sameFile(candidate, file) || !CXFileManager::fileContentsEqualAtPath(candidate, file))
            continue;
        // Only the bare file name is returned; the caller adds the folder part.
        foundName = name;
        return true;
    }
    return false;
}

// --- Copies for exporters ---

bool CGlobals::copyTexture(const std::string& name, const std::string& folder) {
    return copyRenameTexture(name, folder, name);
}

bool CGlobals::copyRenameTexture(const std::string& name, const std::string& folder, const std::string& newName) {
    // Both names come from documents: neither may reach outside the roots or the target folder.
    if (!CResourceLocator::isSafeResourceName(name) || !CResourceLocator::isSafeResourceName(newName)) {
        CXLogMessage(0, "CGlobals: refused to copy the texture %s as %s", name.c_str(), newName.c_str());
        return false;
    }
    const std::string source = CResourceLocator::getTexturePath(name);
    // An empty source means that the texture was not found under any root.
    if (source.empty() || folder.empty())
        return false;
    const std::string target = folder + "/" + newName;
    // Several materials may share a texture: a copy that is there already is done.
    if (CXFileManager::fileExistsAtPath(target))
        return sameFile(source, target) || CXFileManager::fileContentsEqualAtPath(source, target);
    // The new name may contain sub-folders, so the target's parent folder is created first.
    return CXFileManager::createParentDirectoryForPath(target) && CXFileManager::copyItemAtPathToPath(source, target);
}

// --- De-duplication ---

bool CGlobals::beginImport() {
    // Imports do not nest: a second call returns false and leaves the open snapshot in place, so
    // only a caller that got true should call endImport().
    if (sp_meshImportCache)
        return false;
    // Built aside and handed over only when complete, so a failure leaves no import open.
    auto cache = std::make_unique<ImportCache>();
    if (!buildImportCache(*cache))
        return false;
    sp_meshImportCache = std::move(cache);
    return true;
}

bool CGlobals::endImport() {
    if (!sp_meshImportCache)
        return false;
    sp_meshImportCache.reset();
    return true;
}

bool CGlobals::avoidFileDuplication(std::string& path, bool, bool removeAlways) {
    // Outside an import the folders are listed for this one call; within one the snapshot saves
    // listing them again for every file.
    ImportCache callCache;
    const ImportCache* cache = sp_meshImportCache.get();
    if (!cache) {
        if (!buildImportCache(callCache))
            return false;
        cache = &callCache;
    }
    // The search ends at the first match, so `path` is changed at most once.
    for (const auto& [folder, listing] : *cache) {
        if (findDuplicate(path, folder, listing, removeAlways))
            return true;
    }
    return false;
}

bool CGlobals::avoidFileDuplicationInDirectory(std::string& path, bool, const std::string& folder, bool removeAlways) {
    Listing listing;
    // Lists the folder afresh, even during an import, so files added since beginImport() are seen
    // here.
    if (!CXFileManager::contentsOfDirectoryAtPath(folder, listing))
        return false;
    return findDuplicate(path, folder, listing, removeAlways);
}

} // namespace zelkcore
