#pragma once

#include <map>
#include <string>
#include <vector>

namespace zelkcore {

// Finds the files a model refers to (its textures, its material libraries) among a list of search
// folders. Models name them by paths that were valid where the model was made, with either slash
// or backslash, so shorter and shorter tails of the reference are tried in every folder. Only
// files that lie inside a search folder are ever answered, whatever the reference says: a model
// cannot pull in "/etc/passwd" or a key file beside it, and a reference with a ".." component
// gets nothing. When allowed, the user is asked for a folder with the textures at the first miss
// only: one import asks once, whatever number of files its model names, and a cancel means going on
// without them.
class CImportingFilesNavigator {
public:
    // Appends the folder; false when it is empty or already in the list.
    bool addSearchFolder(const std::string& folder);
    const std::vector<std::string>& searchFolders() const { return m_searchFolders; }

    // Whether a missing file may be asked for (a background import must not show a panel).
    void setAskUser(bool ask) { m_askUser = ask; }
    bool askUser() const { return m_askUser; }
    // Replaces the default text of the folder panel when not empty.
    void setPanelMessage(const std::string& message) { m_panelMessage = message; }

    // The path of an existing readable file inside a search folder for the reference, or empty.
    // An answer is remembered and given again for the same reference.
    std::string findFile(const std::string& referencedPath);

    // The reference itself, then its last component, then longer tails, in every search folder;
    // the top-most component of the reference is never tried alone as a folder.
    std::string findFullpathFileOrUpPathes(const std::string& referencedPath) const;
    // The first search folder in list order that holds a readable file at the relative path.
    std::string findInAllSearchFolders(const std::string& relativePath) const;
    // Asks the user for a folder through the texture open panel; true when one was chosen and
    // added.
    bool askUserPickSearchFolder();

    static bool fileExistAndHasReadAccess(const std::string& path);
    // `readable` is false unless the file exists and can be read.
    static bool fileExistAndHasReadAccess(const std::string& path, bool& readable);

private:
    // A readable plain file whose real location lies inside one of the search folders.
    bool isAnswerable(const std::string& path) const;

    bool m_askUser = true;
    // findFile asks once in the navigator's life, which is one import's.
    bool m_askedUser = false;
    std::string m_panelMessage;
    std::vector<std::string> m_searchFolders;
    std::map<std::string, std::string> m_foundFiles;
};

} // namespace zelkcore
