// The object library's side of library backups: what of the user's folder goes into a backup,
// and the user's items taken back from an unpacked one.
#include "Core/Library/CLibraryOrganizer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Serialization/CRootSerializerClients.h"

#include <set>

namespace zelkcore {

bool CLibraryOrganizer::backupLibrary(CLibrariesBackuper& backuper, bool withPreviews,
                                      FileOperationProgressCallback* progress) {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return false;
    std::set<std::string> done;
    // A file is backed up once, and only a file that is there: a missing one is an omission.
    auto add = [&](const std::string& relative) {
        if (!done.insert(relative).second)
            return true;
        if (!CXFileManager::fileExistsAtPath(user + relative))
            return true;
        return backuper.backupFile(relative, progress);
    };
    for (const char* file : {"/Library/Items/CategoriesTree.xml", "/Library/Vendors.xml"})
        if (!add(file))
            return false;
    for (const std::string& guid : getObjectIds()) {
        const std::string record = constructUserObjectFileSubPath(guid);
        if (!CXFileManager::fileExistsAtPath(user + record))
            continue;
        if (!add(record))
            return false;
        if (withPreviews && !add(constructUserObjectPreviewFileSubPath(guid)))
            return false;
        std::vector<std::string> images;
        std::vector<std::string> meshes;
        CRootSerializerClients::getRepresentationName(getProductDataAtPath(user + record), &images, false, &meshes);
        for (const std::string& image : images)
            if (CResourceLocator::isSafeResourceName(image) && !add("/Images/" + image))
                return false;
        for (const std::string& mesh : meshes) {
            if (!CResourceLocator::isSafeResourceName(mesh))
                continue;
            for (const char* side : {"", ".lod0config", ".lod"})
                if (!add("/Meshes/" + mesh + side))
                    return false;
        }
    }
    return true;
}

bool CLibraryOrganizer::restoreLibrary(const std::string& folder, bool replace,
                                       FileOperationProgressCallback* progress) {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return false;
    bool done = true;
    for (const char* sub : {"/Library/Items", "/Library/Previews"}) {
        const std::string source = folder + sub;
        // A backup made without previews keeps the user's previews.
        if (!CXFileManager::directoryExistsAtPath(source))
            continue;
        done = (replace ? replaceContent(source, user + sub, PathFilter(), progress)
                        : mergeContentRecursively(source, user + sub, PathFilter(), progress)) &&
               done;
    }
    if (CXFileManager::fileExistsAtPath(folder + "/Library/Vendors.xml") &&
        (replace || !CXFileManager::fileExistsAtPath(user + "/Library/Vendors.xml"))) {
        CXFileManager::removeItemAtPath(user + "/Library/Vendors.xml");
        done = CXFileManager::moveItemAtPathToPath(folder + "/Library/Vendors.xml", user + "/Library/Vendors.xml") && done;
    }
    if (done)
        resetAndInitLibrary();
    return done;
}

} // namespace zelkcore
