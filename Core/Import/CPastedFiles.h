#pragma once

#include "Core/Foundation/System/CXStorageItem.h"

#include <pplx/pplxtasks.h>

#include <string>
#include <vector>

namespace zelkcore {

// The files of a paste or a drop as the views take them: pictures are copied, each into a folder
// "Import_" + a new braced GUID of its own in the temporary folder, and handed over one after
// another; model files are not copied but go to the window's import; anything else is left alone.
class CPastedFiles {
public:
    CPastedFiles() = delete;

    // The picture files (by extension) and the paths of the model files among the items.
    static void split(const std::vector<CXStorageItem>& items, std::vector<CXStorageItem>& pictures,
                      std::vector<std::string>& models);
    // A new, created folder "Import_{GUID}" in the temporary folder; empty when it cannot be made.
    static std::string newImportFolder();
    // Copies each picture into a new import folder; the task ends with the copies' paths in order,
    // a failed copy left out and its folder removed.
    static pplx::task<std::vector<std::string>> copyPictures(const std::vector<CXStorageItem>& pictures);
    // Removes the import folder that holds the copy; nothing for a path outside the temporary
    // folder's import folders.
    static void removeCopy(const std::string& path);
    // "%s file can not be imported." with the file's name, as a sheet on `window` (modal without
    // one), with the one button "OK".
    static pplx::task<void> showImportFailed(const std::string& path, void* window);
    // "How do you want to import picture?" with the buttons `first`, "Cancel" and `third`: the
    // answer's number (1, 2 or 3; 0 when closed otherwise).
    static pplx::task<int> askPictureKind(const char* first, const char* third, void* window);
};

} // namespace zelkcore
