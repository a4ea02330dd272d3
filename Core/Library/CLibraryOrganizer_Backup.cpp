// The object library's side of library backups: what of the user's folder goes into a backup,
// how an unpacked backup replaces the user's items, and how one is merged into them object by
// object.
#include "Core/Library/CLibraryOrganizer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/CRootSerializerClients.h"

#include <OgreString.h>

#include <algorithm>
#include <iterator>
#include <set>

namespace zelkcore {

namespace {

// A null progress callback means the work can't be cancelled, so callers may pass none. The count
// is the number of files the step just finished, and a true result makes the calling loop stop and
// return false.
bool cancelled(FileOperationProgressCallback* progress, int64_t files) {
    return progress && progress->shouldCancelWhileProcessedFiles(files);
}

// The name check comes first, so a path is built and probed only for a name that passed it.
bool userFolderHolds(int type, const std::string& name) {
    return CResourceLocator::isSafeResourceName(name) &&
           CXFileManager::fileExistsAtPath(CResourceLocator::constructUserPath(type, name));
}

// The files of a folder, sorted by name; sub-folders are left out.
std::vector<std::string> sortedFileNames(const std::string& folder) {
    // The overload that also yields file information is used because a plain list of names could
    // not tell sub-folders from files.
    std::vector<std::pair<std::string, CXFileManager::FileInfo>> entries;
    CXFileManager::contentsOfDirectoryAtPath(folder, entries);
    std::vector<std::string> names;
    for (const auto& entry : entries)
        if (!entry.second.isDirectory)
            names.push_back(entry.first);
    // mergeBackedupLibrary feeds these lists to the standard set algorithms, which need both
    // inputs in the same sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

// Exactly one slash ends up between the parts: both "a" and "a/" joined with "b" give "a/b". An
// empty folder gives "/b".
std::string joinedFolder(const std::string& folder, const std::string& name) {
    return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

} // namespace

// Gives the object id that a record's file name stands for. The merge methods skip a file when the
// result is empty, which is the case for any name that does not end in a lower-case ".xml".
std::string CLibraryOrganizer::objectIdOfFileName(const std::string& name) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0)
        return std::string();
    const std::string base = name.substr(0, name.size() - 4);
    if (isObjectId(base))
        return base;
    // Old layouts name records by the 22-character form.
    return convertGUIDFrom64To16(base);
}

// Accepts a stem only if it stays one path component when a folder is put before it. Up to 255
// bytes pass and 256 do not; names that merely contain dots are fine.
bool CLibraryOrganizer::isPlainFileStem(const std::string& stem) {
    if (stem.empty() || stem == "." || stem == ".." || stem.size() > 255)
        return false;
    // The explicit length of 3 keeps the zero byte in the set of refused characters; built from
    // the bare literal, the string would end before it.
    return stem.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// --- Backup ---

void CLibraryOrganizer::dropAbsentAndReadOnlyReps(std::vector<std::string>& names2D,
                                                  std::vector<std::string>& meshNames) {
    // Only what the user's folder holds can be backed up from it: what the content and the packs
    // hold comes back with them, and a name that would leave the folder is never looked up.
    std::erase_if(names2D, [](const std::string& name) { return !userFolderHolds(CResourceLocator::Images, name); });
    std::erase_if(meshNames, [](const std::string& name) { return !userFolderHolds(CResourceLocator::Meshes, name); });
}

// For each mesh, adds the names of the side files that exist next to it in the user's folder:
// "chair" may add "chair.lod0config" and "chair.lod". The loop pushes into out while walking
// meshNames, so the two must not be the same vector.
void CLibraryOrganizer::collectLodConfigsAndLodMeshes(const std::vector<std::string>& meshNames,
                                                      std::vector<std::string>& out) {
    for (const std::string& name : meshNames)
        for (const char* side : {".lod0config", ".lod"})
            if (userFolderHolds(CResourceLocator::Meshes, name + side))
                out.push_back(name + side);
}

// Finds side files in the user's folder whose mesh itself lives outside it. The per-object pass in
// backupLibrary can't find these, since it skips content objects and drops meshes the user's
// folder does not hold.
void CLibraryOrganizer::collectLodConfigAndLodMeshesOfReadOnlyMeshes(std::set<std::string>& out) {
    std::vector<std::string> names;
    CXFileManager::contentsOfDirectoryAtPath(CResourceLocator::constructUserPath(CResourceLocator::Meshes, "."), names);
    // With the user's own roots left out of the search, a hit means that the mesh is available
    // elsewhere. Side files of the user's own meshes are gathered object by object instead.
    const unsigned readOnlyRoots = CResourceLocator::SkipUserFolder | CResourceLocator::SkipUserTempFolder;
    for (const std::string& name : names)
        for (const char* side : {".lod0config", ".lod"}) {
            const size_t length = std::char_traits<char>::length(side);
            // The name must be longer than the suffix, so a file called just ".lod" is passed
            // over. For "chair.lod" the length is 9, the comparison starts at 5 and the base
            // becomes "chair".
            if (name.size() <= length || name.compare(name.size() - length, length, side) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - length);
            if (CResourceLocator::isSafeResourceName(base) &&
                CResourceLocator::getResourceLocation(CResourceLocator::Meshes, base, nullptr, readOnlyRoots))
                out.insert(name);
        }
}

// Writes the category tree and vendor file first, then each object's record and preview, and last
// the images and meshes gathered on the way. Returns false at the first file the backuper does not
// take; files that are absent do not fail the backup.
bool CLibraryOrganizer::backupLibrary(CLibrariesBackuper& backuper, bool withPreviews,
                                      FileOperationProgressCallback* progress) {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return false;
    // A user without categories of their own has no tree file: there is nothing of it to keep.
    for (const std::string& file : {getUserCategoriesTreeFileSubPath(), std::string(mVendorInforFileName)})
        if (CXFileManager::fileExistsAtPath(user + file) && !backuper.backupFile(file, progress))
            return false;

    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    // Sets, because several objects may share an image or mesh: each name is then backed up once,
    // after all objects have been visited.
    std::set<std::string> images;
    std::set<std::string> meshes;
    // 1 backed up, 0 missing (logged; the backup goes on), -1 failed.
    auto backupRecord = [&](const std::string& subPath) {
        if (!CXFileManager::fileExistsAtPath(user + subPath)) {
            CXLogMessage(0, "CLibraryOrganizer: can not find object file %s in user folder while backing up",
                         subPath.c_str());
            return 0;
        }
        return backuper.backupFile(subPath, progress) ? 1 : -1;
    };
    // Objects fall into three groups: content objects with a single placement are skipped, content
    // objects with two or more give only their record, and the user's own objects give their
    // record, files and optional preview.
    for (const std::string& guid : getObjectIds()) {
        const ObjectPtr record = getObjectByIdInternal(guid, true);
        // A content object the user placed nowhere else comes back with the content.
        if (!record || (record->m_readOnly && record->m_fullNames.size() == 1))
            continue;
        const std::string subPath = constructUserObjectFileSubPath(guid);
        if (record->m_readOnly && record->m_fullNames.size() >= 2) {
            // Its product and files are the content's: only the user's placements are kept.
            if (backupRecord(subPath) < 0)
                return false;
            continue;
        }
        const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
        if (!data)
            continue;
        std::vector<std::string> names2D;
        std::vector<std::string> meshNames;
        // Automatic outlines too: a restore of this version keeps them rather than making them again.
        CRootSerializerClients::getRepresentationName(data, &names2D, false, &meshNames);
        dropAbsentAndReadOnlyReps(names2D, meshNames);
        // A copy is passed as the input because the output is the same vector: appending to it
        // while iterating over it would invalidate the loop's iterators.
        collectLodConfigsAndLodMeshes(std::vector<std::string>(meshNames), meshNames);
        images.insert(names2D.begin(), names2D.end());
        meshes.insert(meshNames.begin(), meshNames.end());
        // The image and mesh names are already in the sets here, so they are backed up even when
        // the record turns out to be missing.
        const int done = backupRecord(subPath);
        if (done < 0)
            return false;
        // A preview goes in only together with its record, so a missing record (0) leaves the
        // preview out too.
        const std::string preview = constructUserObjectPreviewFileSubPath(guid);
        if (done > 0 && withPreviews && CXFileManager::fileExistsAtPath(user + preview) &&
            !backuper.backupFile(preview, progress))
            return false;
    }
    collectLodConfigAndLodMeshesOfReadOnlyMeshes(meshes);
    for (const std::string& name : images)
        if (!backuper.backupFile("/Images/" + name, progress)) {
            CXLogMessage(0, "CLibraryOrganizer: can not back up representation 2d file %s in user folder while backing up",
                         name.c_str());
            return false;
        }
    for (const std::string& name : meshes)
        if (!backuper.backupFile("/Meshes/" + name, progress)) {
            CXLogMessage(0, "CLibraryOrganizer: can not back up representation 3d file %s in user folder while backing up",
                         name.c_str());
            return false;
        }
    return true;
}

// --- Restore ---

bool CLibraryOrganizer::replaceProducts(const std::string& productsFolder, FileOperationProgressCallback* progress) {
    return replaceContent(productsFolder, getUserLocation() + "/Library/Products/", PathFilter(), progress);
}

// Takes a folder holding an unpacked backup and either replaces the user's items with it or merges
// it into them. Files may be moved out of that folder, so it should not be counted on to stay
// complete.
bool CLibraryOrganizer::restoreLibrary(const std::string& folder, bool replace,
                                       FileOperationProgressCallback* progress) {
    // The mutex is recursive because the merge methods called below lock it again on the same
    // thread.
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const std::string user = getUserLocation();
    // An empty base would turn the paths below into ones like "/Library/Products/", starting at
    // the root of the file system.
    if (user.empty() || folder.empty())
        return false;
    const std::string items = folder + mLibrarySubPath;
    const std::string products = folder + "/Library/Products/";
    const std::string oldBuilding = folder + mOldBuildingSubPath;
    const std::string oldFurnishing = folder + mOldFurnishingSubPath;
    const std::string previews = folder + "/Library/Previews";
    const std::string userPreviews = user + "/Library/Previews";
    bool done = true;
    if (replace) {
        if (!replaceContent(oldBuilding, user + mOldBuildingSubPath, PathFilter(), progress) ||
            !replaceContent(oldFurnishing, user + mOldFurnishingSubPath, PathFilter(), progress) ||
            !replaceProducts(products, progress) ||
            !replaceContent(items, user + mLibrarySubPath, PathFilter(), progress))
            return false;
        // The old objects' previews go; a backup made with previews brings its own back.
        if (!replaceContent(previews, userPreviews, PathFilter(), progress))
            return false;
    } else {
        // The chain stops at the first step that returns false, whether it failed or was
        // cancelled. What earlier steps merged stays merged.
        done = mergeBackedupLibrary(items, products, progress) &&
               convertOldContent(oldBuilding, std::string(), products, progress) &&
               convertOldContent(oldFurnishing, std::string(), products, progress) &&
               mergeContentRecursively(previews, userPreviews, PathFilter(), progress);
    }
    // When merging, the user's own vendor file wins and the backup's is taken only if there is
    // none. When replacing, the backup's wins, but a backup without one leaves the user's in
    // place.
    const std::string vendors = folder + mVendorInforFileName;
    if (done && CXFileManager::fileExistsAtPath(vendors) &&
        (replace || !CXFileManager::fileExistsAtPath(user + mVendorInforFileName))) {
        // The old file is removed first so that the move finds its target name free.
        CXFileManager::removeItemAtPath(user + mVendorInforFileName);
        done = CXFileManager::moveItemAtPathToPath(vendors, user + mVendorInforFileName);
    }
    // The objects and tree in memory are rebuilt only once all files are in place.
    if (done)
        resetAndInitLibrary();
    return done;
}

// Splits the backup's records by file name: with A, B, C in the backup and B, D in the user's
// folder, B is merged into the existing object, while A and C go to addItemsFromFiles.
bool CLibraryOrganizer::mergeBackedupLibrary(const std::string& itemsFolder, const std::string& productsFolder,
                                             FileOperationProgressCallback* progress) {
    const std::vector<std::string> theirs = sortedFileNames(itemsFolder);
    const std::vector<std::string> mine = sortedFileNames(getUserLocation() + mLibrarySubPath);
    std::vector<std::string> both;
    std::vector<std::string> onlyTheirs;
    std::set_intersection(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(both));
    std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(onlyTheirs));
    if (!mergeExistingObjs(itemsFolder, both, progress))
        return false;
    // This comes second because it ends by saving the category tree, which also covers the tree
    // changes of mergeExistingObjs; that method does not save the tree itself.
    return addItemsFromFiles(onlyTheirs, itemsFolder, productsFolder, progress);
}

// Reads one record and, if asked, the version its document was written with. Returns null when the
// file is empty or unreadable as a document, or holds any number of objects other than one. The
// version may be set even when null is returned.
CLibraryOrganizer::ObjectPtr CLibraryOrganizer::readSingleBackupObject(const std::string& path, unsigned* version) {
    // Backups and old folders of earlier versions may hold object documents of any form.
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    CObjPointer<CRootSerializer> reader =
        data && data->length() > 0 ? CRootSerializer::createDocumentReader(data, CRootSerializer::SM_Reader) : nullptr;
    if (!reader)
        return nullptr;
    if (version)
        *version = reader->getSerializeVersion();
    std::vector<ObjectPtr> records;
    std::vector<std::shared_ptr<CXData>> datas;
    serialize(*reader, records, datas);
    return records.size() == 1 ? records.front() : nullptr;
}

// Joins two keyword lists into one sorted list without duplicates: "wood, chair" and "chair oak"
// give "chair oak wood". Case counts, so "Oak" and "oak" both stay.
std::string CLibraryOrganizer::mergedKeywords(const std::string& first, const std::string& second) {
    std::vector<std::string> tokens = Ogre::StringUtil::tokenise(first, ", \t\n", "\"");
    const std::vector<std::string> more = Ogre::StringUtil::tokenise(second, ", \t\n", "\"");
    tokens.insert(tokens.end(), more.begin(), more.end());
    // Sorting must come before the unique call below, which only drops equal neighbours.
    std::sort(tokens.begin(), tokens.end());
    std::erase_if(tokens, [](const std::string& token) { return token.empty(); });
    tokens.erase(std::unique(tokens.begin(), tokens.end()), tokens.end());
    std::string joined;
    for (const std::string& token : tokens)
        joined += (joined.empty() ? "" : " ") + token;
    return joined;
}

// Adds the backup's keywords and placements to objects the user already has. The product data
// stays the user's, and nothing is taken away, so merging the same backup twice adds no further
// placements.
bool CLibraryOrganizer::mergeExistingObjs(const std::string& itemsFolder, const std::vector<std::string>& fileNames,
                                          FileOperationProgressCallback* progress) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    for (const std::string& name : fileNames) {
        // Only a GUID may name an object: any other name is never used to reach a file.
        const std::string id = objectIdOfFileName(name);
        if (id.empty() || name == mCategoryTreeFileName)
            continue;
        const ObjectPtr existing = getObjectByIdInternal(id, true);
        // Each step depends on the one before: an unknown object or one without product data
        // leaves theirs null, and the file is skipped without being read.
        const std::shared_ptr<CXData> data = existing ? getProductDataForObjectId(id) : nullptr;
        const ObjectPtr theirs = data ? readSingleBackupObject(joinedFolder(itemsFolder, name), nullptr) : nullptr;
        if (!theirs)
            continue;
        existing->m_keywords = mergedKeywords(existing->m_keywords, theirs->m_keywords);
        // Sorted copies are compared so that the object's own list keeps its order;
        // addItemsFromFiles relies on the first entry of a content object being the content's
        // place.
        std::vector<std::string> mineSorted = existing->m_fullNames;
        std::vector<std::string> theirsSorted = theirs->m_fullNames;
        std::sort(mineSorted.begin(), mineSorted.end());
        std::sort(theirsSorted.begin(), theirsSorted.end());
        std::vector<std::string> added;
        std::set_difference(theirsSorted.begin(), theirsSorted.end(), mineSorted.begin(), mineSorted.end(),
                            std::back_inserter(added));
        for (const std::string& fullName : added)
            existing->addFullName(fullName);
        saveLibraryObject(constructUserObjectFilesPath(), *existing, data);
        m_libraryChanged = true;
        addOrUpdateObjectInTree(m_root.get(), *existing, true);
        if (cancelled(progress, 1))
            return false;
    }
    return true;
}

// Adds records whose file names the user's folder lacks. The object may still be known, as a
// content object or under another form of its file name, and then only gains placements.
bool CLibraryOrganizer::addItemsFromFiles(const std::vector<std::string>& fileNames, const std::string& itemsFolder,
                                          const std::string& productsFolder, FileOperationProgressCallback* progress) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    for (const std::string& name : fileNames) {
        const std::string id = objectIdOfFileName(name);
        if (id.empty())
            continue;
        const std::string path = joinedFolder(itemsFolder, name);
        unsigned version = 0;
        const ObjectPtr theirs = readSingleBackupObject(path, &version);
        if (!theirs || theirs->m_fullNames.empty())
            continue;
        // A copy, since it is cut down below: if a content object sits at P and the backup lists P
        // and Q, only Q is left to add. With P alone nothing is left and the file is skipped.
        std::vector<std::string> names = theirs->m_fullNames;
        const ObjectPtr existing = isObjectExist(id) ? getObjectByIdInternal(id, true) : nullptr;
        // An object that is known but can't be loaded is left alone rather than overwritten by the
        // backup's.
        if (isObjectExist(id) && !existing)
            continue;
        if (existing) {
            // The content's own place stays the content's.
            if (!existing->m_fullNames.empty())
                std::erase(names, existing->m_fullNames.front());
        }
        if (names.empty())
            continue;
        // The product may sit in the record file itself; if not, it is looked up in the products
        // folder by the stem the record names. A record with neither is skipped, even when the
        // object already exists.
        std::shared_ptr<CXData> data = getProductDataAtPath(path);
        std::string productFile;
        if (!data) {
            // The stem becomes a file name: only a plain name may.
            if (!isPlainFileStem(theirs->m_product))
                continue;
            productFile = joinedFolder(productsFolder, theirs->m_product + ".xml");
            if (!CXFileManager::fileExistsAtPath(productFile))
                continue;
        }
        if (existing) {
            for (const std::string& fullName : names)
                existing->addFullName(fullName);
            // The user's placements of a content object live in the user's copy of its file.
            saveLibraryObject(constructUserObjectFilesPath(), *existing, getProductDataForObjectId(id));
        } else {
            if (!data)
                data = CXData::dataWithContentsOfFile(productFile.c_str());
            // The version was filled in by readSingleBackupObject: 271 is still converted, 272 is
            // used as it stands.
            if (data && version <= 271)
                data = convertOldProduct(data);
            if (!data)
                continue;
            // The id from the file name takes the place of whatever the document held, and must be
            // set before saving so that file, record and map key agree.
            theirs->m_id = id;
            theirs->m_readOnly = false;
            theirs->m_loaded = true;
            // The object enters the map only after it was saved, so a failed save leaves no entry
            // without a file behind it.
            if (!saveLibraryObject(constructUserObjectFilesPath(), *theirs, data))
                continue;
            m_objects[id] = theirs;
        }
        const std::string searchText = theirs->m_keywords + " " + theirs->m_vendorName + " " + theirs->m_description;
        // Uses the trimmed list, so the content's own place is not added to the tree a second
        // time.
        for (const std::string& fullName : names)
            addUserItemToTree(id, fullName, searchText, -1);
        m_libraryChanged = true;
        if (cancelled(progress, 2))
            return false;
    }
    // Saved once after the loop rather than for each object, as every pass only changes the tree
    // in memory.
    saveUserCategoriesSubTree(m_root.get());
    return true;
}

} // namespace zelkcore
