/*
 * Picks an importer for a file by its extension and gives importers shared helpers for temporary
 * pictures, unpacked archives, materials and the clean-up after a cancelled import. Factories
 * enter a mutex-guarded registry under lower-case keys through registerFactory(), and
 * createImporter() looks them up there, falling back to the picture importer. An archive goes
 * through newExtractionFolder() and then extractZippedColladaDocument(), which yields the path of
 * the document to read. The folder's name carries the process id, from which
 * removeLeftExtractionFolders() later tells whether its owner is still running.
 */
#include "Core/Import/CBaseImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImageImporter.h"
#include "Core/Import/CImportedMaterialBuilder.h"
#include "Core/Serialization/ZipUtils.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Materials/CMaterialOrganizer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace zelkcore {

namespace {

// Both newExtractionFolder() and removeLeftExtractionFolders() build on this prefix; folders made
// under an older prefix would no longer be found by the sweep.
constexpr const char* kExtractionPrefix = "unzipped_";

// The cast to unsigned char matters: std::tolower is undefined for a negative value other than
// EOF, which a non-ASCII byte gives where char is signed.
std::string lowered(const std::string& text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The extensions of the picture formats the image decoder reads: the image types the pasteboard
// knows (PNG, JPEG, TIFF, GIF, BMP, ICO, TGA, WebP, JPEG 2000, OpenEXR, Radiance, Photoshop).
const std::vector<std::string>& decodableImageExts() {
    static const std::vector<std::string> exts = {"png", "jpg",  "jpeg", "jpe", "tif", "tiff", "gif", "bmp", "ico",
                                                  "tga", "webp", "jp2",  "j2k", "exr", "hdr",  "psd"};
    return exts;
}

} // namespace

// Takes the values once, through the getters, and sets fromSettings to record that they came from
// a CSettings.
CBaseImporter::ImportSettings::ImportSettings(const CSettings& settings)
    : importBackFaces(settings.APGetGoogleImportBackFaces()),
      splitToInstances(settings.APGetSplitToInstances()),
      mergeSubmeshesWithSameMaterials(settings.APGetMergeSubmeshesWithSameMaterials()),
      importLines(settings.APGetImportLines()),
      upAxis(settings.APGetImportUpAxis()),
      modelUnits(settings.APGetImportModelUnitsStr()),
      fromSettings(true) {}

const std::vector<std::string>& CBaseImporter::wellknownImportingFileExts() {
    // SketchUp models cannot be read on this platform: "skp" is not offered.
    static const std::vector<std::string> exts = {"3ds", "dae", "zae", "zip", "kmz", "fbx", "obj", "sh3d"};
    return exts;
}

// Narrower than decodableImageExts(), which is what canImportFileAsImageWithExtension() consults:
// "webp" is missing here and still accepted there.
const std::vector<std::string>& CBaseImporter::wellknownImageFileExts() {
    static const std::vector<std::string> exts = {"png", "jpg", "jpeg", "gif", "tiff", "tif", "bmp"};
    return exts;
}

// True means that the format is offered, not that createImporter() will return an importer: "sh3d"
// passes here, yet createImporter() gives null for it, and other formats depend on a registered
// factory.
bool CBaseImporter::canImportFileWithExtension(const std::string& extension) {
    return contains(wellknownImportingFileExts(), lowered(extension));
}

bool CBaseImporter::canImportFileAsImageWithExtension(const std::string& extension) {
    return !extension.empty() && contains(decodableImageExts(), lowered(extension));
}

// Only composes a path; neither the file nor the directory is created, so the caller must do both.
// The fresh GUID keeps pictures of the same extension from overwriting one another.
std::string CBaseImporter::newTemporaryPicturePath(const std::string& extension) {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char text[48];
    return CXFileManager::stringByAppendingPathComponent(
        CXSettings::getTmpDirectory(), std::string("image_") + getString16FromGuid(guid, text, sizeof text) + "." + extension);
}

// The extension states the wanted output, and only "png", in any letter case, is served. The data
// may be in another format that CXImage decodes, since it is decoded and encoded anew. Each
// failure gives an empty string.
std::string CBaseImporter::convertImageAndSaveInTemp(const std::shared_ptr<CXData>& data, const std::string& extension) {
    // The limits are checked on the encoded bytes before CXImage decodes them, so a picture over
    // the limits is turned down without the cost of decoding it.
    if (!data || lowered(extension) != "png" || !CXPictureLimits::isDataAllowed(data->bytes(), data->length()))
        return std::string();
    CXImage image;
    if (!image.initWithData(data->bytes(), data->length()))
        return std::string();
    const std::shared_ptr<CXData> png = image.PNGRepresentation();
    if (!png)
        return std::string();
    const std::string path = newTemporaryPicturePath("png");
    CXFileManager::createDirectoryAtPath(CXSettings::getTmpDirectory(), true);
    // A failed write may leave part of a file, so the path is removed; it is registered with
    // addTmpPath() only once the file is complete.
    if (!png->writeToFile(path.c_str(), true)) {
        CXFileManager::removeItemAtPath(path);
        return std::string();
    }
    CXFileManager::addTmpPath(path);
    return path;
}

// Gives a display name, which does not imply that the format can be imported: "skp" has one
// although it is not offered. Pictures, "sh3d" and unknown extensions give an empty string.
std::string CBaseImporter::getImportTypeNameByExtension(const std::string& extension) {
    const std::string ext = lowered(extension);
    if (ext == "3ds")
        return "3D Studio";
    if (ext == "skp")
        return "Trimble SketchUp\u2122";
    if (ext == "dae" || ext == "zae" || ext == "zip")
        return "Collada\u2122";
    if (ext == "kmz")
        return "Google Earth KMZ";
    if (ext == "fbx")
        return "Autodesk FBX";
    if (ext == "obj")
        return "Wavefront OBJ";
    return std::string();
}

namespace {

// The mutex guards the map; hold it for every access to factories. The keys are lower-case
// extensions without a dot.
struct FactoryRegistry {
    std::mutex mutex;
    std::map<std::string, CBaseImporter::Factory> factories;
};

// A function-local static is built on first use, so registration also works from the static
// initialisers of other source files, whatever order they run in.
FactoryRegistry& factoryRegistry() {
    static FactoryRegistry registry;
    return registry;
}

std::string lowercaseExtension(const std::string& extension) {
    std::string lower = extension;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower;
}

} // namespace

// A second registration for an extension replaces the first, and an empty factory removes the
// entry. "sh3d" and an empty extension are ignored, matching the early return in createImporter().
void CBaseImporter::registerFactory(const std::string& extension, Factory factory) {
    const std::string key = lowercaseExtension(extension);
    if (key.empty() || key == "sh3d")
        return;
    FactoryRegistry& registry = factoryRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (factory)
        registry.factories[key] = std::move(factory);
    else
        registry.factories.erase(key);
}

// "Model.OBJ" is looked up as "obj". A registered factory wins over the picture fallback, so
// registering one for "png" would replace CImageImporter for that format. The result is null when
// neither applies, and callers must check for it.
std::shared_ptr<CBaseImporter> CBaseImporter::createImporter(const std::string& path, const ImportSettings& settings) {
    const std::string key = lowercaseExtension(CXFileManager::pathExtension(path));
    if (key.empty() || key == "sh3d")
        return nullptr;
    // The factory is copied out so that the lock can end with the block; a reference into the map
    // could dangle if another thread unregistered the format before the call.
    Factory factory;
    {
        FactoryRegistry& registry = factoryRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        const auto found = registry.factories.find(key);
        if (found != registry.factories.end())
            factory = found->second;
    }
    // Pictures are always imported, as 3D images.
    if (!factory)
        return canImportFileAsImageWithExtension(key) ? std::make_shared<CImageImporter>(path, true) : nullptr;
    // Outside the lock: a factory may itself look up other formats.
    return factory(path, settings);
}

// The default ignores its arguments and produces no product, so a caller must be ready for null.
CObjPointer<CProduct> CBaseImporter::importNative(CSpatialStructure*, CBaseImporterExtras&) { return nullptr; }

// An empty result means that no cause was recognised, not that the file is readable; it also
// covers a file whose size cannot be obtained or that cannot be opened.
std::string CBaseImporter::describeUnreadableFile(const std::string& path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return std::string();
    if (size == 0)
        return "The file is empty.";
    std::ifstream in(path, std::ios::binary);
    unsigned char head[64] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    const auto count = size_t(std::max<std::streamsize>(in.gcount(), 0));
    // A byte-order mark, or ASCII text with every other byte zero.
    bool utf16 = count >= 2 && ((head[0] == 0xfe && head[1] == 0xff) || (head[0] == 0xff && head[1] == 0xfe));
    // Without a byte-order mark, at least 8 bytes are required, so that a very short file is not
    // judged on one or two pairs.
    if (!utf16 && count >= 8) {
        size_t zeroEven = 0, zeroOdd = 0;
        for (size_t i = 0; i + 1 < count; i += 2) {
            zeroEven += head[i] == 0 && head[i + 1] != 0;
            zeroOdd += head[i + 1] == 0 && head[i] != 0;
        }
        // Every whole pair must have its zero on the same side. "<?xml" in little-endian UTF-16
        // has it at the odd offsets: 64 bytes make 32 pairs, and 32 * 2 = 64 reaches 63, while 31
        // * 2 = 62 does not. The -1 allows for an odd count: 9 bytes make 4 pairs, and 4 * 2
        // reaches 8.
        utf16 = std::max(zeroEven, zeroOdd) * 2 >= count - 1;
    }
    if (utf16)
        return "The file's text is in UTF-16, an encoding the program cannot read: save it as UTF-8 text.";
    return std::string();
}

// Fixes the builder options shared by importers and passes on the two that vary with the mesh. The
// flag that build() takes last is dropped, so callers do not learn its value from here.
Ogre::MaterialPtr CBaseImporter::createOgreMaterial(const std::string& name, const BaseMaterialInfo& material,
                                                    const BaseTextureInfo* texture, bool noCulling,
                                                    bool vertexColourAmbient, CImportingFilesNavigator* navigator) {
    CImportedMaterialBuilder::Options options;
    options.lookUpTexture = true;
    options.navigator = navigator;
    options.reuseEngineMaterialOfName = true;
    options.noCulling = noCulling;
    options.vertexColourAmbient = vertexColourAmbient;
    options.applyFiltersAndClamp = true;
    bool reused = false;
    return CImportedMaterialBuilder::build(name, material, texture, options, reused);
}

// Returns an empty string if the folder cannot be made, which extractZippedColladaDocument() in
// turn refuses.
std::string CBaseImporter::newExtractionFolder() {
    _GUID guid;
    ZelkCreateGuid(&guid);
    char text[48];
    // The layout is prefix, process id, underscore, GUID text. removeLeftExtractionFolders()
    // parses exactly this and expects the GUID text to open with a brace, so change the two
    // together.
    const std::string folder = CXFileManager::stringByAppendingPathComponent(
        CXSettings::getTmpDirectory(),
        std::string(kExtractionPrefix) + std::to_string(::getpid()) + "_" +
            getString16FromGuid(guid, text, sizeof text));
    if (!CXFileManager::createDirectoryAtPath(folder, true))
        return std::string();
    CXFileManager::addTmpPath(folder);
    return folder;
}

// Deletes the extraction folders of processes that no longer run. Folders of running processes,
// this one included, stay, so an import in progress keeps its files.
void CBaseImporter::removeLeftExtractionFolders() {
    const std::string& temporary = CXSettings::getTmpDirectory();
    std::error_code error;
    // The error_code overloads keep an unreadable or missing temporary directory from throwing;
    // the sweep just ends.
    for (std::filesystem::directory_iterator it(temporary, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t prefix = std::strlen(kExtractionPrefix);
        if (name.compare(0, prefix, kExtractionPrefix) != 0)
            continue;
        // For "unzipped_1234_{...", prefix is 9 and underscore 13, so the id is the 4 digits
        // between them. At most 9 digits are let through, which keeps the number within 32 bits
        // for the strtol below.
        const size_t underscore = name.find('_', prefix);
        if (underscore == std::string::npos || underscore == prefix || underscore - prefix > 9 ||
            name.find_first_not_of("0123456789", prefix) != underscore || name.compare(underscore, 2, "_{") != 0)
            continue;
        // lstat does not follow links, so a symbolic link with a matching name is skipped, as are
        // plain files and folders owned by another user.
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::getuid())
            continue;
        if (CXFileManager::isProcessRunning(std::strtol(name.c_str() + prefix, nullptr, 10)))
            continue;
        std::error_code ignored;
        if (std::filesystem::remove_all(it->path(), ignored) > 0)
            CXLogMessage(0, "CBaseImporter: removed '%s', left by an import or export that did not end", it->path().c_str());
    }
}

// On success daePath holds the full path of the document inside the folder. It is cleared first,
// so a failure leaves it empty rather than holding an earlier result. Files already unpacked are
// left in the folder when no document is found.
bool CBaseImporter::extractZippedColladaDocument(const std::string& zipPath, const std::string& folder,
                                                 std::string& daePath) {
    daePath.clear();
    if (zipPath.empty() || folder.empty())
        return false;
    std::vector<std::string> names;
    // The unpacking keeps every entry inside the folder and refuses entries over the size limits.
    if (!ZipUtils::unzipFileToFolder(zipPath, folder, &names)) {
        CXLogMessage(0, "CBaseImporter::extractZippedColladaDocument failed while processing zipfile '%s'",
                     zipPath.c_str());
        return false;
    }
    for (const std::string& name : names) {
        // Entries ending in a slash are directories. Those under __MACOSX are archive metadata
        // from macOS, which can include companion files that also end in ".dae".
        if (name.empty() || name.back() == '/' || name.rfind("__MACOSX", 0) == 0)
            continue;
        // There is no break, so with several documents the last one listed wins: "a.dae" followed
        // by "models/b.dae" gives the path of the second.
        if (lowered(CXFileManager::pathExtension(name)) == "dae")
            daePath = CXFileManager::stringByAppendingPathComponent(folder, name);
    }
    return !daePath.empty();
}

// Undoes what a cancelled import recorded in extras: previews, scripts and library entries of
// materials, then mesh files. The result tells whether extras named anything, not whether a
// removal succeeded; null extras give false.
bool CBaseImporter::cleanAfterImportCancelled(const CBaseImporterExtras* extras) {
    if (!extras)
        return false;
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    for (const std::string& name : extras->importedMaterialNames) {
        // The names come from the imported file: only plain names may become paths.
        if (!CRepresentItemImage::isPlainFileName(name))
            continue;
        CMaterialOrganizer::removeMaterialPreview(name);
        CXFileManager::removeItemAtPath(
            CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, name + ".zelk_material"));
        // The organizer may be null; the preview and the script are removed even then, and just
        // the library entry is left alone.
        if (organizer)
            if (const Ogre::MaterialPtr material = organizer->getMaterialById(name))
                organizer->removeMaterialFromLibrary(material);
    }
    if (!extras->importedMaterialNames.empty()) {
        int categories = 0, objects = 0;
        // The import category goes only if both counts could be read and both are zero, so
        // materials and subcategories from earlier imports survive. This must follow the loop
        // above, whose removals may be what empties it.
        if (organizer && organizer->getCountCategories(kImportCategory, categories) &&
            organizer->getCountObjects(kImportCategory, objects) && categories == 0 && objects == 0)
            organizer->removeCategory(kImportCategory, false);
        if (CGlobals* globals = CGlobals::getSingleton())
            globals->updateSceneManagersAfterMaterialsChange();
    }
    // The names of meshes pass the same plain-name test as those of materials, since each becomes
    // part of a path to delete.
    for (const std::string& name : extras->importedMeshNames)
        if (CRepresentItemImage::isPlainFileName(name))
            CXFileManager::removeItemAtPath(CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name));
    return !extras->importedMaterialNames.empty() || !extras->importedMeshNames.empty();
}

} // namespace zelkcore
