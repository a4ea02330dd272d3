#include "Core/Environment/CGlobals.h"

#include "Core/Foundation/CXFileManager.h"
#include "Core/Foundation/CXSettings.h"
#include "Core/Foundation/IfcGloballyUniqueId.h"

#include <cctype>
#include <filesystem>
#include <system_error>

namespace zelkcore {

CGlobals* CGlobals::ms_Singleton = nullptr;
const char* const CGlobals::m_sMaterialsSubFolder = "/Materials/scripts";
const char* const CGlobals::m_sOldMaterialsSubFolder = "/Materials/scripts/old";

namespace {

const char* const kUserFolders[] = {"Content", "Library/Items", "Library/Previews", "Library/Products", "Meshes",
                                    "Materials", "Materials/scripts", "Materials/textures", "Images", "Temp"};
const char* const kTempMirrorFolders[] = {"Library/Items",     "Library/Previews",  "Library/Products",
                                          "Meshes",            "Materials",         "Materials/scripts",
                                          "Materials/textures", "Images"};

} // namespace

CGlobals::CGlobals() { ms_Singleton = this; }

CGlobals::~CGlobals() {
    if (ms_Singleton == this)
        ms_Singleton = nullptr;
}

void CGlobals::createUserResourcePath() {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    CXFileManager::createDirectoryAtPath(data, true);
    for (const char* folder : kUserFolders)
        CXFileManager::createDirectoryAtPath(data + "/" + folder, true);
    if (CXFileManager::directoryExistsAtPath(data + "/Temp")) {
        for (const char* folder : kTempMirrorFolders)
            CXFileManager::createDirectoryAtPath(data + "/Temp/" + folder, true);
    }
}

void CGlobals::getAdditionalContentPaths(std::vector<ResourceRoot>& roots) const {
    const std::string content = CXSettings::getApplicationDataPath() + "/Content";
    std::vector<std::string> names;
    if (!CXFileManager::contentsOfDirectoryAtPath(content, names))
        return;
    for (const std::string& name : names) {
        if (CXFileManager::pathExtension(name) != "bundle")
            continue;
        const std::string pack = content + "/" + name;
        if (CXFileManager::directoryExistsAtPath(pack + "/Contents/Resources"))
            roots.emplace_back(pack + "/Contents/Resources", AdditionalContent);
        else if (CXFileManager::directoryExistsAtPath(pack))
            roots.emplace_back(pack, AdditionalContent);
    }
}

void CGlobals::initContentResPaths() {
    m_resourceRoots.clear();
    const std::string& resources = CXSettings::getApplicationResourcesPath();
    if (resources.empty() || !CXFileManager::directoryExistsAtPath(resources))
        return;
    m_resourceRoots.emplace_back(resources, ApplicationResources);
    const std::string bundle = resources + "/Content/Content.bundle";
    if (CXFileManager::directoryExistsAtPath(bundle))
        m_resourceRoots.emplace_back(bundle, ContentBundle);
    createUserResourcePath();
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    getAdditionalContentPaths(m_resourceRoots);
    if (CXFileManager::directoryExistsAtPath(data))
        m_resourceRoots.emplace_back(data, UserData);
    if (CXFileManager::directoryExistsAtPath(data + "/Temp"))
        m_resourceRoots.emplace_back(data + "/Temp", UserTemp);
}

std::string CGlobals::adaptName(const std::string& name) {
    std::string adapted = name;
    // A byte of a multi-byte character is never kept: masked to 7 bits it would turn into an
    // arbitrary letter.
    for (char& c : adapted) {
        const unsigned char byte = static_cast<unsigned char>(c);
        c = (byte < 0x80 && (std::isalnum(byte) || byte == '_' || byte == '{' || byte == '}')) ? c : '_';
    }
    return adapted;
}

std::string CGlobals::adaptTextureName(const std::string& name) {
    const std::string extension = CXFileManager::pathExtension(name);
    std::string stem = CXFileManager::stringByDeletingPathExtension(name).substr(0, 8);
    for (char& c : stem) {
        const unsigned char ascii = static_cast<unsigned char>(c) & 0x7F;
        const bool unsafe = ascii < 32 || ascii == ' ' || ascii == 127 || std::string("\"*/:<>?\\|").find(static_cast<char>(ascii)) != std::string::npos;
        c = unsafe ? 'X' : static_cast<char>(ascii);
    }
    return stem + "_" + IfcGloballyUniqueId::generateGUID() + "." + extension;
}

std::string CGlobals::adaptNameGeneratingGUID(const std::string& name) {
    const std::string kept = name.size() >= 40 ? name.substr(0, name.size() - 39) : name;
    return adaptName(kept) + "_" + IfcGloballyUniqueId::generateGUID();
}

bool CGlobals::avoidFileDuplicationInDirectory(std::string& path, bool, const std::string& folder, bool removeAlways) {
    bool isDirectory = false;
    if (!CXFileManager::fileExistsAtPath(path, isDirectory) || isDirectory)
        return false;
    std::vector<std::string> names;
    if (!CXFileManager::contentsOfDirectoryAtPath(folder, names))
        return false;
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return false;
    for (const std::string& name : names) {
        const std::string candidate = folder + "/" + name;
        // Another spelling of the same path is the file itself, never its duplicate: removing "it"
        // would delete the only copy.
        if (std::filesystem::equivalent(candidate, path, error) || error)
            continue;
        if (!std::filesystem::is_regular_file(candidate, error) || std::filesystem::file_size(candidate, error) != size ||
            error || !CXFileManager::fileContentsEqualAtPath(candidate, path))
            continue;
        const bool inFolder = std::filesystem::equivalent(std::filesystem::path(path).parent_path(), folder, error);
        if (removeAlways || inFolder)
            CXFileManager::removeItemAtPath(path);
        path = candidate;
        return true;
    }
    return false;
}

} // namespace zelkcore
