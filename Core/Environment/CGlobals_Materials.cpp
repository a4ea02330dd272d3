// The user's material scripts: moving the old ones aside, retiring them once rewritten, and the
// previews of temporary materials.
#include "Core/Environment/CGlobals.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Materials/CMaterialOrganizer.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

namespace zelkcore {

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& path) {
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

// The files (not folders) directly in `folder`, in listing order.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::vector<std::string> names;
    if (!CXFileManager::contentsOfDirectoryAtPath(folder, names))
        return files;
    for (const std::string& name : names) {
        bool isDirectory = false;
        if (CXFileManager::fileExistsAtPath(folder + "/" + name, isDirectory) && !isDirectory)
            files.push_back(folder + "/" + name);
    }
    return files;
}

// A material name as a relative path of real components: nothing that could climb out of the
// previews folder, address it from the root or hide control characters.
bool isPlainMaterialName(const std::string& name) {
    if (name.empty() || name.front() == '/')
        return false;
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\')
            return false;
    }
    size_t start = 0;
    while (true) {
        const size_t end = name.find('/', start);
        const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Whether `path` lies strictly inside `folder`, symbolic links resolved.
bool liesInside(const fs::path& path, const fs::path& folder) {
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    if (error)
        return false;
    const fs::path resolved = fs::weakly_canonical(path, error);
    if (error || resolved == base)
        return false;
    auto mismatch = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return mismatch.first == base.end();
}

// The names the scripts of a folder resolve: their materials' own names and the old names that
// the catalog wrote beside the new ids of converted materials.
std::set<std::string> materialsDefinedIn(const std::string& folder) {
    std::set<std::string> names;
    for (const std::string& file : filesIn(folder)) {
        const std::string text = readText(file);
        for (std::string& name : CGlobals::materialNamesInScript(text))
            names.insert(std::move(name));
        for (std::string& name : CMaterialOrganizer::legacyNamesInScript(text))
            names.insert(std::move(name));
    }
    return names;
}

} // namespace

std::vector<std::string> CGlobals::materialNamesInScript(const std::string& text) {
    std::vector<std::string> names;
    static const std::string keyword = "material ";
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find_first_of("\r\n", lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        const size_t first = text.find_first_not_of(" \t", lineStart);
        if (first != std::string::npos && first < lineEnd && text.compare(first, keyword.size(), keyword) == 0) {
            std::string name = text.substr(first + keyword.size(), lineEnd - first - keyword.size());
            // "material Name : Parent {" names Name; a quoted name keeps its blanks.
            const size_t parent = name.find(" :");
            if (parent != std::string::npos)
                name.erase(parent);
            const size_t last = name.find_last_not_of(" \t{");
            name.erase(last == std::string::npos ? 0 : last + 1);
            name.erase(0, std::min(name.find_first_not_of(" \t"), name.size()));
            if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            if (!name.empty())
                names.push_back(name);
        }
        lineStart = lineEnd + 1;
    }
    return names;
}

void CGlobals::deleteMaterialsPreviewsFromMaterialsInFolder(const std::string& folder, const std::string& previews,
                                                            bool hidden) {
    if (previews.empty())
        return;
    for (const std::string& file : filesIn(folder)) {
        std::set<std::string> touchedFolders;
        for (const std::string& name : materialNamesInScript(readText(file))) {
            if (!isPlainMaterialName(name)) {
                CXLogMessage(0, "CGlobals: ignored the material name \"%s\" of %s", name.c_str(), file.c_str());
                continue;
            }
            const std::string preview = previews + "/" + (hidden ? "." : "") + name + ".png";
            bool isDirectory = false;
            if (!liesInside(preview, previews) || !CXFileManager::fileExistsAtPath(preview, isDirectory) || isDirectory)
                continue;
            if (CXFileManager::removeItemAtPath(preview))
                touchedFolders.insert(CXFileManager::stringByDeletingLastPathComponent(preview));
        }
        // Only sub-folders of the previews that are really empty now go; the previews folder stays.
        for (const std::string& touched : touchedFolders) {
            std::vector<std::string> left;
            if (liesInside(touched, previews) && CXFileManager::contentsOfDirectoryAtPath(touched, left) && left.empty())
                CXFileManager::removeItemAtPath(touched);
        }
    }
}

bool CGlobals::moveOldUserMaterialsToSubFolder(const std::string& materials, const std::string& old) {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return false;
    const std::string source = data + materials;
    const std::string target = data + old;
    bool moved = false;
    std::vector<std::string> names;
    CXFileManager::contentsOfDirectoryAtPath(source, names);
    for (const std::string& name : names) {
        bool isDirectory = false;
        if (name.find(".material") == std::string::npos ||
            !CXFileManager::fileExistsAtPath(source + "/" + name, isDirectory) || isDirectory)
            continue;
        const std::string stem = CXFileManager::stringByDeletingPathExtension(name);
        const std::string renamed = stem + ".zelk_material";
        if (!CXFileManager::moveItemAtPathToPath(source + "/" + name, source + "/" + renamed))
            continue;
        CXLogMessage(0, "%s", renamed.c_str());
        // Scripts named by a braced GUID are the program's own and stay where they are.
        if (stem.size() >= 2 && stem.front() == '{' && stem.back() == '}')
            continue;
        if (!CXFileManager::directoryExistsAtPath(target) && !CXFileManager::createDirectoryAtPath(target, true))
            continue;
        moved = CXFileManager::moveItemAtPathToPath(source + "/" + renamed, target + "/" + renamed) || moved;
    }
    return moved || CXFileManager::directoryExistsAtPath(target);
}

void CGlobals::removeOldUserMaterialsSubFolder(const std::string& old) {
    const std::string& data = CXSettings::getApplicationDataPath();
    if (data.empty())
        return;
    const std::string folder = data + old;
    if (!CXFileManager::directoryExistsAtPath(folder))
        return;
    // The old scripts are the user's only copy until the catalog has written each of their
    // materials to the user's own scripts beside them.
    const std::set<std::string> rewritten = materialsDefinedIn(CXFileManager::stringByDeletingLastPathComponent(folder));
    size_t missing = 0;
    for (const std::string& file : filesIn(folder)) {
        const std::shared_ptr<CXData> script = CXData::dataWithContentsOfFile(file.c_str());
        if (!script) {
            CXLogMessage(0, "CGlobals: keeping %s, %s can not be read", folder.c_str(), file.c_str());
            return;
        }
        for (const std::string& name :
             materialNamesInScript(std::string(static_cast<const char*>(script->bytes()), script->length())))
            missing += rewritten.count(name) == 0;
    }
    if (missing != 0) {
        CXLogMessage(0, "CGlobals: keeping %s, %zu of its materials are not written again yet", folder.c_str(), missing);
        return;
    }
    CXFileManager::removeItemAtPath(folder);
}

} // namespace zelkcore
