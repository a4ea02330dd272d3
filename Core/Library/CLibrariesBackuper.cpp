/*
 * Packs the user's libraries into a zip and brings them back. A backup writes a marker document,
 * lets the object and material organizers add their files through the backuper, then adds two
 * folders that are copied whole. A restore unpacks into a temporary folder, checks what came out,
 * makes a recovery copy of the user's library folders and only then changes them, step by step. A
 * failing step undoes itself and the steps before it. The recovery copy goes after the last step,
 * so an interrupted restore can still be rolled back by checkAndRollBackRecoveryCopy.
 */
#include "Core/Library/CLibrariesBackuper.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Geometry/CMeshFileCheck.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialScriptCheck.h"
#include "Core/Serialization/ZipUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace zelkcore {

namespace {

std::string lowerExtension(const std::string& name) {
    std::string extension = CXFileManager::pathExtension(name);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char of a non-ASCII name can have.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension;
}

// Writing and unpacking both ask this: storageFlags gzips these files and unzipBackup reads them
// with RRF_Gzipped. An extension added here changes both sides together, and backups made earlier
// would then be read differently for it.
bool isMeshFile(const std::string& name) {
    const std::string extension = lowerExtension(name);
    return extension == "mesh" || extension == "lod";
}

// Images are compressed already; meshes are kept gzip-compressed; the rest is deflated.
uint32_t storageFlags(const std::string& name) {
    const std::string extension = lowerExtension(name);
    if (extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "tiff")
        return CRootSerializer::WRF_NoCompression;
    if (isMeshFile(name))
        return CRootSerializer::WRF_Gzip;
    return 0;
}

// Reports the number of files just handled and asks whether to stop. Without a callback the answer
// is false, so the work runs to its end.
bool cancelled(FileOperationProgressCallback* progress, int64_t files) {
    return progress && progress->shouldCancelWhileProcessedFiles(files);
}

// Puts exactly one slash between two parts that are not empty: "/u" and "Content", "/u/" and
// "Content", and "/u/" and "/Content" all give "/u/Content". An empty path returns the component
// as it is, with no slash put in front.
std::string joined(const std::string& path, const std::string& component) {
    if (path.empty())
        return component;
    if (path.back() == '/')
        return component.empty() || component.front() != '/' ? path + component : path + component.substr(1);
    return component.empty() || component.front() == '/' ? path + component : path + "/" + component;
}

} // namespace

const char* const CLibrariesBackuper::mBackupMarkerName = "LibBackupMarker.xml";
// The name tells the state of the copy. "Library.old" is complete and may be restored from,
// "Library.~ld" is being built or being deleted and is worthless, and "Library.part" holds parked
// members that belong back in the user folder. checkAndRollBackRecoveryCopy spells the same three
// names out as literals, so a change here has to be made there too.
const char* const CLibrariesBackuper::mRecoveryCopyFolderName = "Library.old";
const char* const CLibrariesBackuper::mRecoveryCopyTempFolderName = "Library.~ld";
const char* const CLibrariesBackuper::mRecoveryCopyPartFolderName = "Library.part";

CLibrariesBackuper::CLibrariesBackuper(uint32_t mode) : CZippedXmlSerializer(mode) {}

CLibrariesBackuper::~CLibrariesBackuper() = default;

std::string CLibrariesBackuper::getFilenameForNewBackup() { return getFilenameForNewBackup(std::time(nullptr)); }

// Time 0 gives "LibraryBackup_19700101T000000Z.zip". The value -1, which std::time returns on
// failure, a time that cannot be converted and a name that does not fit the buffer all lead to the
// name without a time.
std::string CLibrariesBackuper::getFilenameForNewBackup(std::time_t time) {
    std::tm utc{};
    char buffer[256];
    if (time == std::time_t(-1) || !gmtime_r(&time, &utc) ||
        std::strftime(buffer, sizeof buffer, "LibraryBackup_%Y%m%dT%H%M%SZ.zip", &utc) == 0)
        return "LibraryBackup.zip";
    return buffer;
}

CObjPointer<CLibrariesBackuper> CLibrariesBackuper::openForReading(const std::string& zipPath) {
    // The backup is opened as a container only, since the XML document inside it, the marker, is
    // read separately by unzipBackup. The first path of createZipStructures is the zip to read,
    // the second the one to write.
    CObjPointer<CLibrariesBackuper> backuper(new CLibrariesBackuper(SM_Reader | SM_ContainerOnly));
    if (zipPath.empty() || !backuper->createZipStructures(zipPath, std::string()))
        return nullptr;
    return backuper;
}

CObjPointer<CLibrariesBackuper> CLibrariesBackuper::openForWriting(const std::string& zipPath) {
    CObjPointer<CLibrariesBackuper> backuper(new CLibrariesBackuper(0));
    // The XML writer is needed although the backup is mostly plain files: writeMarker stores the
    // document it produces as the marker.
    if (zipPath.empty() || !backuper->createXmlWriterStructures() ||
        !backuper->createZipStructures(std::string(), zipPath))
        return nullptr;
    return backuper;
}

// --- Backup ---

bool CLibrariesBackuper::backupLibraries(const std::string& zipPath, bool withPreviews,
                                         FileOperationProgressCallback* progress) {
    CObjPointer<CLibrariesBackuper> backuper = openForWriting(zipPath);
    return backuper && backuper->backupLibrariesToUrl(zipPath, withPreviews, progress);
}

// The path is not used here, because openForWriting has already tied this object to its zip. Every
// way out releases the zip structures, with false after a failure and with true only once all the
// steps have succeeded.
bool CLibrariesBackuper::backupLibrariesToUrl(const std::string&, bool withPreviews,
                                              FileOperationProgressCallback* progress) {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty() || !writeMarker()) {
        releaseZipStructures(false);
        return false;
    }
    if (progress) {
        // Counts every file below the user folder, whether or not a later step takes it, so the
        // expected number is an estimate for the progress display.
        int64_t count = 0;
        countItemsAtPath(user, count);
        progress->setExpectedNumberOfFiles(count);
    }
    // An organizer that does not exist is passed over and does not fail the backup. Once a step
    // has failed, the ones after it are not run.
    bool done = true;
    if (CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer())
        done = library->backupLibrary(*this, withPreviews, progress);
    if (done)
        if (CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer())
            done = catalog->backupLibrary([&](const std::string& path) { return backupFile(path, progress); },
                                          &m_omitted);
    done = done && zipFolderContent(user, "/Content/", progress) &&
           zipFolderContent(user, "/Custom Templates/", progress);
    // A file left out is a backup that cannot give back what the user has.
    if (!m_omitted.empty()) {
        for (const std::string& path : m_omitted)
            CXLogMessage(0, "CLibrariesBackuper: '%s' is not in the backup", path.c_str());
        done = false;
    }
    if (!done) {
        releaseZipStructures(false);
        return false;
    }
    // Finishing the zip can fail as well, so its result is the result of the backup.
    return releaseZipStructures(true);
}

// The marker is this serializer's own document, stored at the top of the zip. unzipBackup takes
// the serialize version of the backup from it and refuses a zip without it.
bool CLibrariesBackuper::writeMarker() {
    const std::shared_ptr<CXData> marker = writeDocumentToData();
    return marker && writeResource(marker, std::string(), mBackupMarkerName, 0);
}

// Adds to the count it is given and does not reset it, so the caller has to start from 0.
// Directories are walked through but not counted.
void CLibrariesBackuper::countItemsAtPath(const std::string& path, int64_t& count) {
    if (path.empty())
        return;
    CXFileManager::enumerateRecursivelyDirectoryAtPath(
        path, [&](const std::string&, const CXFileManager::FileInfo& info, int, bool&) {
            if (!info.isDirectory)
                ++count;
        });
}

// Reads the whole file into memory before writing it. False means that the file could not be read
// or the entry could not be written.
bool CLibrariesBackuper::writeFileEntry(const std::string& path, const std::string& relativePath) {
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    if (!data)
        return false;
    return writeResource(data, std::string(), relativePath, storageFlags(relativePath));
}

// The root stays the same through the recursion and only the sub-path grows, so entry names remain
// relative to the user folder. With root "/u" and sub-path "/Content/", a directory "a" leads to a
// call with "/Content/a/", and its file "b.png" is read from "/u/Content/a/b.png" and stored
// uncompressed as "/Content/a/b.png".
bool CLibrariesBackuper::zipFolderContent(const std::string& root, const std::string& subPath,
                                          FileOperationProgressCallback* progress) {
    if (root.empty())
        return false;
    std::vector<std::pair<std::string, CXFileManager::FileInfo>> members;
    const std::string folder = joined(root, subPath);
    // A folder the user does not have is nothing to back up and counts as success, unlike one that
    // exists but cannot be listed.
    if (!CXFileManager::directoryExistsAtPath(folder))
        return true;
    if (!CXFileManager::contentsOfDirectoryAtPath(folder, members))
        return false;
    for (const auto& [name, info] : members) {
        const std::string relative = joined(subPath, name);
        if (info.isDirectory) {
            if (!zipFolderContent(root, relative + "/", progress))
                return false;
            continue;
        }
        const std::string path = joined(root, relative);
        const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
        if (!data) {
            // Reported and failing the backup instead of quietly missing from it.
            m_omitted.push_back(relative);
            continue;
        }
        if (!writeResource(data, std::string(), relative, storageFlags(relative)))
            return false;
        // Asked after the file has been written, so the file counts as processed. A cancelled
        // backup looks like a failed one to the callers.
        if (cancelled(progress, 1))
            return false;
    }
    return true;
}

// Serves the material organizer as its way to add a file. It also returns false when the user
// cancels, which stops the backup although the file itself was written.
bool CLibrariesBackuper::backupFile(const std::string& relativePath, FileOperationProgressCallback* progress) {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty() || !writeFileEntry(joined(user, relativePath), relativePath)) {
        CXLogMessage(0, "CLibrariesBackuper: can not locate resource at path '%s'", relativePath.c_str());
        return false;
    }
    return !cancelled(progress, 1);
}

// --- Restore ---

bool CLibrariesBackuper::restoreLibraries(const std::string& zipPath, bool replace,
                                          FileOperationProgressCallback* progress) {
    CObjPointer<CLibrariesBackuper> backuper = openForReading(zipPath);
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (!backuper || user.empty())
        return false;
    // A folder of this restore's own: a fixed name in the shared temporary folder could be another
    // process's, or a link someone else put there.
    std::string unzipped = joined(CXSettings::getTmpDirectory(), "UnzipBackup-XXXXXX");
    // mkdtemp replaces the six X characters inside the string, so from here on `unzipped` is the
    // name of the folder that was really created.
    if (!mkdtemp(unzipped.data())) {
        CXLogMessage(0, "CLibrariesBackuper: can not create a folder to unpack the backup in");
        return false;
    }
    // The library folders there were before: one the restore made goes again on failure.
    std::vector<std::string> roots;
    CResourceLocator::getLibraryRootFolderNames(roots);
    std::vector<std::string> existing;
    for (const std::string& name : roots)
        if (CXFileManager::fileExistsAtPath(joined(user, name)))
            existing.push_back(name);
    // The unpacked backup goes on every way out, an exception of a later step included.
    struct RemoveUnpacked {
        // A reference is enough, as `unzipped` is declared earlier in the function and is
        // therefore destroyed after this object.
        const std::string& folder;
        ~RemoveUnpacked() { CXFileManager::removeItemAtPath(folder); }
    } removeUnpacked{unzipped};
    // The number names the step that failed and how far to undo, and it grows with the steps. For
    // example, fail(0) only logs, fail(2) puts the folders back and rolls the materials back, and
    // fail(3) does that and rolls the library objects back too. The texts are indexed by the same
    // number, so a new step needs its text and its threshold.
    auto fail = [&](int undo) {
        static const char* const steps[] = {"unpacking the backup", "restoring the folders", "restoring the materials",
                                            "restoring the library objects"};
        CXLogMessage(0, "CLibrariesBackuper: the restore failed at %s and is rolled back", steps[undo]);
        if (undo > 0) {
            checkAndRollBackRecoveryCopy();
            // The recovery copy holds just the folders that existed before. A root folder the
            // restore created has no counterpart in it and is removed here.
            for (const std::string& name : roots)
                if (std::find(existing.begin(), existing.end(), name) == existing.end() &&
                    CXFileManager::fileExistsAtPath(joined(user, name)))
                    CXFileManager::removeItemAtPath(joined(user, name));
        }
        if (undo > 1)
            if (CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer())
                catalog->rollbackRestoring();
        if (undo > 2)
            if (CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer())
                library->rollbackRestoring();
        return false;
    };
    if (!backuper->unzipBackup(unzipped, progress))
        return fail(0);
    std::string refused;
    if (!isUnpackedContentAcceptable(unzipped, &refused)) {
        CXLogMessage(0, "CLibrariesBackuper: the backup is not restored: %s", refused.c_str());
        return fail(0);
    }
    // Up to this point nothing in the user folder has changed. A failure is reported as step 1 so
    // that the half-built copy is removed as well.
    if (!backuper->createRecoveryCopy())
        return fail(1);

    PathFilter images;
    if (backuper->backupVersion() <= 279)
        // Automatic 2D outlines of older programs are made again from their meshes.
        images = [](const std::string& name) {
            // "chair_a2d.svg" and "chair_a2d.SVG" give false, while "chair.svg" and
            // "chair_a2d.png" give true. An empty name gives false.
            return !name.empty() && !(lowerExtension(name) == "svg" && name.find("_a2d") != std::string::npos);
        };
    // These folders are put in place before the organizers restore their own data from the
    // unpacked backup.
    const std::vector<std::pair<std::string, PathFilter>> folders{{"/Content/", PathFilter()},
                                                                  {"/Custom Templates/", PathFilter()},
                                                                  {"/Meshes/", PathFilter()},
                                                                  {"/Images/", images},
                                                                  {"/Materials/textures/", PathFilter()}};
    if (!backuper->restoreAtPathes(unzipped, user, folders, replace, progress))
        return fail(1);
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (catalog && !catalog->restoreLibrary(unzipped, replace, progress))
        return fail(2);

    if (CGlobals* globals = CGlobals::getSingleton()) {
        // The content roots are noted before and after the paths are set up again, and only the
        // difference is imported. With A before and A and B after, just B is converted, so content
        // that was already known is not imported twice. The first list has to be taken before
        // initContentResPaths.
        std::vector<CGlobals::ResourceRoot> before;
        globals->getAdditionalContentPaths(before);
        globals->initContentResPaths();
        globals->updateOgreResourceLocations();
        std::vector<CGlobals::ResourceRoot> after;
        globals->getAdditionalContentPaths(after);
        std::vector<std::pair<std::string, int>> added;
        for (const auto& root : after)
            if (std::find(before.begin(), before.end(), root) == before.end())
                added.emplace_back(root.first, int(root.second));
        if (!added.empty()) {
            if (CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer())
                library->convertAdditionalContents(added);
            if (catalog)
                catalog->importMaterialsFromAdditionalContents(added);
        }
    }
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    if (library && !library->restoreLibrary(unzipped, replace, progress))
        return fail(3);
    // This comes last because the recovery copy is what a crash in any earlier step is rolled back
    // from.
    cleanupRecoverCopy();
    return true;
}

// Stops at the first file that is refused. `why` may be null; otherwise it gets the path relative
// to the folder and the reason. Files that are neither material scripts nor meshes are not
// examined.
bool CLibrariesBackuper::isUnpackedContentAcceptable(const std::string& folder, std::string* why) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::none, error);
    // The overloads that take an error_code do not throw. A failure to open or advance the walk
    // ends the loop and is turned into a refusal after it, so a folder that was walked only in
    // part is not accepted.
    for (; !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        const std::string path = it->path().string();
        const std::string extension = lowerExtension(path);
        const bool script = extension == "material" || extension == "zelk_material";
        const bool mesh = extension == "mesh" || extension == "lod";
        if (!script && !mesh)
            continue;
        std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
        std::string reason;
        if (!data) {
            reason = "it cannot be read";
        } else if (script) {
            // Only the reason is of interest here; the returned script is dropped and the file
            // stays as it is. An empty reason means that the script passed.
            CMaterialScriptCheck::rewrittenScript(*data, &reason);
        } else {
            // The check needs the bytes of the mesh itself, so data that still carries a gzip
            // header is unpacked first.
            if (ZipUtils::hasGzipHeader(data))
                data = ZipUtils::gunzipData(data);
            reason = data ? CMeshFileCheck::refusal(data->bytes(), data->length()) : "it cannot be unpacked";
        }
        if (!reason.empty()) {
            if (why)
                *why = "'" + it->path().lexically_relative(folder).string() + "' is refused: " + reason;
            return false;
        }
    }
    if (error) {
        if (why)
            *why = "the unpacked backup cannot be walked";
        return false;
    }
    return true;
}

bool CLibrariesBackuper::unzipBackup(const std::string& folder, FileOperationProgressCallback* progress) {
    const std::shared_ptr<CXData> markerData = readResource(std::string(), mBackupMarkerName, 0);
    CObjPointer<CRootSerializer> marker =
        markerData ? CZippedXmlSerializer::createDocumentReader(markerData, SM_Reader) : nullptr;
    if (!marker) {
        CXLogMessage(0, "Can not create xml reader structures.");
        return false;
    }
    // Kept in a member because restoreLibraries needs it afterwards to choose the filter for the
    // images.
    m_backupVersion = marker->getSerializeVersion();
    if (m_backupVersion > CRootSerializer::ms_latestKnownSerializeVersion) {
        CXLogMessage(0, "The version of the backup is newer then supported.");
        return false;
    }
    // Everything is checked against the directory before the first file is written.
    if (isDirectoryDamaged()) {
        CXLogMessage(0, "CLibrariesBackuper: the directory of the backup is damaged");
        return false;
    }
    uint64_t total = 0;
    const ReadLimits& limits = readLimits();
    // The entries are gone through twice. This pass only checks names and declared sizes, so a bad
    // entry at the end of the zip is found before the first file is written.
    for (const Entry& entry : entries()) {
        const bool folderEntry = !entry.name.empty() && entry.name.back() == '/';
        if (entry.name.empty() || entry.isLink || !ZipUtils::isSafeEntryName(entry.name) ||
            entry.name.find('\\') != std::string::npos) {
            CXLogMessage(0, "CLibrariesBackuper: the backup is refused for its entry '%s'", entry.name.c_str());
            return false;
        }
        if (folderEntry)
            continue;
        total += entry.uncompressedSize;
        // Entries up to the floor are exempt from the ratio check. The compressed size is raised
        // to at least 1 to avoid a division by zero, and the integer division drops the fraction:
        // 1,000,999 bytes packed into 1,000 count as a ratio of 1000.
        const bool ratioTooHigh = entry.uncompressedSize > limits.compressionRatioFloor &&
                                  entry.uncompressedSize / std::max<uint64_t>(entry.compressedSize, 1) >
                                      limits.compressionRatio;
        if (entry.uncompressedSize > ZipUtils::kMaxEntrySize || total > limits.totalBytes || ratioTooHigh) {
            CXLogMessage(0, "CLibrariesBackuper: the backup is refused: '%s' is beyond the size limits",
                         entry.name.c_str());
            return false;
        }
    }
    if (progress)
        progress->setExpectedNumberOfFiles(int64_t(entries().size()));
    for (const Entry& entry : entries()) {
        // Calling back() is defined here because the first pass refused empty names.
        if (entry.name.back() == '/')
            continue;
        const uint32_t flags = isMeshFile(entry.name) ? uint32_t(RRF_Gzipped) : 0u;
        const std::shared_ptr<CXData> data = readResource(std::string(), entry.name, flags);
        const std::string target = joined(folder, entry.name);
        // Folder entries are skipped, so the parent directories are made as the files need them. A
        // folder that is empty in the backup is therefore not created.
        if (!data || !CXFileManager::createParentDirectoryForPath(target) ||
            !CXFileManager::writeToFile(target.c_str(), data->bytes(), data->length()))
            return false;
        if (cancelled(progress, 1))
            return false;
    }
    return true;
}

// Builds the copy under the temporary name and renames it at the end, so a folder called
// "Library.old" is a complete one. Copies left from earlier are deleted first, which means that
// one still needed has to be rolled back before this is called.
bool CLibrariesBackuper::createRecoveryCopy() {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return false;
    const std::string recovery = joined(user, mRecoveryCopyFolderName);
    const std::string building = joined(user, mRecoveryCopyTempFolderName);
    for (const char* name : {mRecoveryCopyFolderName, mRecoveryCopyPartFolderName, mRecoveryCopyTempFolderName})
        CXFileManager::removeItemAtPath(joined(user, name));
    if (!CXFileManager::createDirectoryAtPath(building, true))
        return false;
    std::vector<std::string> roots;
    CResourceLocator::getLibraryRootFolderNames(roots);
    for (const std::string& name : roots) {
        const std::string from = joined(user, name);
        if (!CXFileManager::fileExistsAtPath(from))
            continue;
        const std::string to = joined(building, name);
        // A real copy is made only where linking does not work. On failure the partly filled
        // folder is left behind, and the roll-back of the caller removes it.
        if (!CXFileManager::linkItemAtPathToPath(from, to) && !CXFileManager::copyItemAtPathToPath(from, to)) {
            CXLogMessage(0, "Can not link or copy item at path %s to path %s", from.c_str(), to.c_str());
            return false;
        }
    }
    // From this rename on, checkAndRollBackRecoveryCopy will restore from the copy.
    if (!CXFileManager::moveItemAtPathToPath(building, recovery)) {
        CXLogMessage(0, "Can not move item at path %s to path %s", building.c_str(), recovery.c_str());
        return false;
    }
    return true;
}

void CLibrariesBackuper::cleanupRecoverCopy() {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return;
    const std::string recovery = joined(user, mRecoveryCopyFolderName);
    const std::string spent = joined(user, mRecoveryCopyTempFolderName);
    // Renamed before it is deleted: a crash in the middle of the deletion then leaves
    // "Library.~ld", which the next roll-back throws away, and not a partial "Library.old" that it
    // would restore from.
    if (CXFileManager::moveItemAtPathToPath(recovery, spent))
        CXFileManager::removeItemAtPath(spent);
}

bool CLibrariesBackuper::restoreAtPathes(const std::string& sourceRoot, const std::string& userRoot,
                                         const std::vector<std::pair<std::string, PathFilter>>& list, bool replace,
                                         FileOperationProgressCallback* progress) {
    for (const auto& [folder, filter] : list)
        if (!restoreLibraryAtPath(joined(sourceRoot, folder), joined(userRoot, folder), filter, replace, progress))
            return false;
    return true;
}

bool CLibrariesBackuper::restoreLibraryAtPath(const std::string& source, const std::string& destination,
                                              const PathFilter& filter, bool replace,
                                              FileOperationProgressCallback* progress) {
    // The callers' paths end in a slash, as in "/u/Content/", and are handed on as "/u/Content". A
    // path that is only "/" stays as it is.
    auto trimmed = [](std::string path) {
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    };
    return replace ? CBaseOrganizer::replaceContent(trimmed(source), trimmed(destination), filter, progress)
                   : CBaseOrganizer::mergeContentRecursively(trimmed(source), trimmed(destination), filter, progress);
}

// Works in three steps: drop an unfinished copy, move parked members back, then put back the
// members of a complete recovery copy. It keeps no state besides the folder names, so it can run
// after a failed restore as well as at a start.
bool CLibrariesBackuper::checkAndRollBackRecoveryCopy() {
    const std::string& user = CResourceLocator::getUserResourcePath();
    if (user.empty())
        return false;
    const std::string underConstruction = user + "/Library.~ld";
    const std::string parked = user + "/Library.part";
    const std::string recovery = user + "/Library.old";

    if (CXFileManager::fileExistsAtPath(underConstruction))
        CXFileManager::removeItemAtPath(underConstruction);

    std::vector<std::string> names;
    if (CXFileManager::directoryExistsAtPath(parked) && CXFileManager::contentsOfDirectoryAtPath(parked, names)) {
        // A parked member is the user's own: it takes the place of whatever a broken restore put
        // there, and the parked folder goes only when nothing of it is left behind.
        bool emptied = true;
        for (const std::string& name : names) {
            const std::string to = user + "/" + name;
            if (CXFileManager::fileExistsAtPath(to))
                CXFileManager::removeItemAtPath(to);
            if (!CXFileManager::moveItemAtPathToPath(parked + "/" + name, to)) {
                CXLogMessage(0, "Can not move item at path %s to path %s", (parked + "/" + name).c_str(), to.c_str());
                emptied = false;
            }
        }
        if (emptied)
            CXFileManager::removeItemAtPath(parked);
    }

    // The vector was filled with the parked names above and is used again, so those must not be
    // taken for members of the recovery copy.
    names.clear();
    if (!CXFileManager::directoryExistsAtPath(recovery) || !CXFileManager::contentsOfDirectoryAtPath(recovery, names))
        return false;
    bool restored = true;
    for (const std::string& name : names) {
        const std::string from = recovery + "/" + name;
        const std::string to = user + "/" + name;
        if (CXFileManager::fileExistsAtPath(to))
            CXFileManager::removeItemAtPath(to);
        // The members are linked or copied, not moved, so the recovery copy stays whole until all
        // of them are back. If this loop is interrupted, the next run can start over from the same
        // copy. One member that fails does not stop the others.
        if (!CXFileManager::linkItemAtPathToPath(from, to) && !CXFileManager::copyItemAtPathToPath(from, to)) {
            CXLogMessage(0, "Can not link or copy item at path %s to path %s", from.c_str(), to.c_str());
            restored = false;
        }
    }
    // The recovery copy is the only copy of what could not be put back: keep it for the next start.
    if (!restored)
        return true;
    // Renaming comes first for the same reason as in cleanupRecoverCopy.
    if (CXFileManager::moveItemAtPathToPath(recovery, underConstruction))
        CXFileManager::removeItemAtPath(underConstruction);
    else
        CXLogMessage(0, "Can not move item at path %s to path %s", recovery.c_str(), underConstruction.c_str());
    return true;
}

} // namespace zelkcore
