/*
 * Resolves a model's file references to real paths by trying the full reference and then growing
 * tails of it in the search folders. findFile is the entry: it screens the reference, tries an
 * absolute path and the remembered answers, then goes through findFullpathFileOrUpPathes and
 * findInAllSearchFolders. Candidates end at isAnswerable, which compares resolved locations, so a
 * symbolic link that leads out of the folders is turned down. With no search folder nothing
 * matches, so folders are added first, or by the panel after a miss.
 */
#include "Core/Import/CImportingFilesNavigator.h"

#include "Core/Environment/CTextureOpenPanel.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace zelkcore {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A reference that climbs out of wherever it is joined to is never looked up.
bool hasParentComponent(const std::string& path) {
    size_t start = 0;
    // The bound includes size() so that the empty component after a trailing separator is visited
    // too; compare accepts that position without throwing.
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end]))
            ++end;
        // Whole components are compared: "a/../b" is refused while "a/..b" passes.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

std::string join(std::string folder, const std::string& relative) {
    // Trailing separators go, but one character stays, so the root "/" is not reduced to an empty
    // name.
    while (folder.size() > 1 && isSeparator(folder.back()))
        folder.pop_back();
    // A leading separator does not make the reference absolute here: "/tex/a.png" under "/m" gives
    // "/m/tex/a.png".
    if (!relative.empty() && isSeparator(relative.front()))
        return folder + relative;
    return folder + "/" + relative;
}

// The real location (symbolic links and "." resolved); empty when the path cannot be resolved.
fs::path realLocation(const std::string& path) {
    std::error_code error;
    fs::path real = fs::canonical(fs::path(path), error);
    return error ? fs::path() : real;
}

bool isInside(const fs::path& file, const fs::path& folder) {
    if (file.empty() || folder.empty())
        return false;
    auto f = file.begin();
    // The walk goes by components, not characters, so "/m/texture/a.png" is not taken as lying
    // inside "/m/tex".
    for (auto d = folder.begin(); d != folder.end(); ++d, ++f) {
        if (d->empty())
            continue; // the empty name after a trailing "/" of the root
        if (f == file.end() || *f != *d)
            return false;
    }
    // At least one component has to follow the folder's own; the folder itself does not count as
    // inside.
    return f != file.end();
}

} // namespace

bool CImportingFilesNavigator::addSearchFolder(const std::string& folder) {
    // Folders are compared as text, so "/a" and "/a/" are two entries.
    if (folder.empty() || std::find(m_searchFolders.begin(), m_searchFolders.end(), folder) != m_searchFolders.end())
        return false;
    m_searchFolders.push_back(folder);
    return true;
}

bool CImportingFilesNavigator::fileExistAndHasReadAccess(const std::string& path) {
    std::error_code error;
    // Existence alone is tested here; the error_code overload answers false where the plain one
    // would throw.
    return !path.empty() && fs::exists(fs::path(path), error);
}

bool CImportingFilesNavigator::fileExistAndHasReadAccess(const std::string& path, bool& readable) {
    readable = false;
    if (!fileExistAndHasReadAccess(path))
        return false;
    std::error_code error;
    // A directory exists but is not a regular file, so it gives true with `readable` false.
    readable = fs::is_regular_file(fs::path(path), error) && ::access(path.c_str(), R_OK) == 0;
    return true;
}

bool CImportingFilesNavigator::isAnswerable(const std::string& path) const {
    bool readable = false;
    if (!fileExistAndHasReadAccess(path, readable) || !readable)
        return false;
    // Both sides are resolved, since a search folder may itself be reached through a link.
    const fs::path real = realLocation(path);
    return std::any_of(m_searchFolders.begin(), m_searchFolders.end(),
                       [&](const std::string& folder) { return isInside(real, realLocation(folder)); });
}

std::string CImportingFilesNavigator::findInAllSearchFolders(const std::string& relativePath) const {
    if (relativePath.empty() || hasParentComponent(relativePath))
        return {};
    for (const std::string& folder : m_searchFolders) {
        const std::string candidate = join(folder, relativePath);
        if (isAnswerable(candidate))
            return candidate;
    }
    return {};
}

std::string CImportingFilesNavigator::findFullpathFileOrUpPathes(const std::string& referencedPath) const {
    if (referencedPath.empty() || hasParentComponent(referencedPath))
        return {};
    std::string found = findInAllSearchFolders(referencedPath);
    if (!found.empty())
        return found;
    size_t separator = referencedPath.find_last_of("/\\");
    std::string tail = separator == std::string::npos ? referencedPath : referencedPath.substr(separator + 1);
    if (tail.empty())
        return {};
    std::string dir = separator == std::string::npos ? std::string() : referencedPath.substr(0, separator);
    // For "C:\a\b\t.png" the tails are "t.png", "b/t.png" and "a/b/t.png", each tried in the
    // search folders before the next is built; the walk ends at "C:".
    for (;;) {
        found = findInAllSearchFolders(tail);
        if (!found.empty() || dir.empty())
            return found;
        separator = dir.find_last_of("/\\");
        if (separator == std::string::npos)
            return {}; // the top-most component ("C:", "home") is never tried
        const std::string component = dir.substr(separator + 1);
        dir.erase(separator);
        if (dir.empty())
            return {};
        // An empty component (a doubled separator) adds nothing to the tail.
        if (!component.empty())
            tail = component + "/" + tail;
    }
}

std::string CImportingFilesNavigator::findFile(const std::string& referencedPath) {
    if (referencedPath.empty() || hasParentComponent(referencedPath))
        return {};
    // A relative reference is the model's, never the current folder's: it is joined to the
    // search folders below.
    if (fs::path(referencedPath).is_absolute() && isAnswerable(referencedPath))
        return referencedPath;
    // A remembered answer is given without looking at the disk again. Misses are not stored, so a
    // folder added later still gets its chance.
    const auto known = m_foundFiles.find(referencedPath);
    if (known != m_foundFiles.end())
        return known->second;
    std::string found = findFullpathFileOrUpPathes(referencedPath);
    if (found.empty() && m_askUser && !m_askedUser) {
        // Set before the panel opens, so a cancel uses up the one question too.
        m_askedUser = true;
        if (askUserPickSearchFolder())
            found = findFullpathFileOrUpPathes(referencedPath);
    }
    if (!found.empty())
        m_foundFiles[referencedPath] = found;
    return found;
}

bool CImportingFilesNavigator::askUserPickSearchFolder() {
    CGlobals::TextureOpenPanel panel;
    panel.chooseFolder = true;
    panel.title = m_panelMessage.empty() ? CXLocalizedString("Please select folder with model textures") : m_panelMessage;
    panel.prompt = CXLocalizedString("Choose");
    if (!m_searchFolders.empty())
        panel.directory = m_searchFolders.front();
    std::string chosen;
    if (!runTextureOpenPanel(panel, chosen) || chosen.empty())
        return false;
    addSearchFolder(chosen);
    return true;
}

} // namespace zelkcore
