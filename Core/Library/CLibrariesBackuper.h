#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Serialization/CZippedXmlSerializer.h"

namespace zelkcore {

class FileOperationProgressCallback;

// Backs the user's libraries (objects, materials, meshes, images, installed content and custom
// templates) up into one zip file and restores them, replacing the user's library or merging into
// it. A restore first makes a recovery copy of the user folder's library folders ("Library.old"),
// from which a failed restore, or one a crash interrupted, is rolled back; the roll-back also runs
// at every start before the libraries are loaded. A backuper lives for one backup or one restore.
class CLibrariesBackuper : public CZippedXmlSerializer {
public:
    using PathFilter = CBaseOrganizer::PathFilter;

    static const char* const mBackupMarkerName;
    static const char* const mRecoveryCopyFolderName;
    static const char* const mRecoveryCopyTempFolderName;
    static const char* const mRecoveryCopyPartFolderName;

    // "LibraryBackup_%Y%m%dT%H%M%SZ.zip" of the time in UTC; "LibraryBackup.zip" without one.
    static std::string getFilenameForNewBackup();
    static std::string getFilenameForNewBackup(std::time_t time);

    // The whole backup into `zipPath`, which is replaced only by a complete zip.
    static bool backupLibraries(const std::string& zipPath, bool withPreviews, FileOperationProgressCallback* progress);
    // Replaces (or merges into) the user's libraries from the backup; on failure the user folder
    // is put back as it was.
    static bool restoreLibraries(const std::string& zipPath, bool replace, FileOperationProgressCallback* progress);
    // Puts back the libraries from the recovery copy that an interrupted restore left in the
    // application data folder; does nothing when there is none. True when a copy was put back, so
    // that the organizers read the libraries again.
    static bool checkAndRollBackRecoveryCopy();
    static void cleanupRecoverCopy();

    ~CLibrariesBackuper() override;

    bool backupLibrariesToUrl(const std::string& zipPath, bool withPreviews, FileOperationProgressCallback* progress);
    // Refuses, before writing anything, a backup of a newer version, without a readable marker,
    // with a damaged directory, with an entry that would leave the folder or is a link, or beyond
    // the size and ratio limits of documents; otherwise extracts every entry into the folder.
    bool unzipBackup(const std::string& folder, FileOperationProgressCallback* progress);
    bool createRecoveryCopy();
    // Whether every material script and mesh of an unpacked backup passes the checks that content
    // from outside passes before the engine reads it; the first refused file and why otherwise.
    static bool isUnpackedContentAcceptable(const std::string& folder, std::string* why);
    // For each (sub-folder, filter) in order; false at the first failure.
    bool restoreAtPathes(const std::string& sourceRoot, const std::string& userRoot,
                         const std::vector<std::pair<std::string, PathFilter>>& list, bool replace,
                         FileOperationProgressCallback* progress);
    static bool restoreLibraryAtPath(const std::string& source, const std::string& destination,
                                     const PathFilter& filter, bool replace,
                                     FileOperationProgressCallback* progress);
    bool writeMarker();
    static void countItemsAtPath(const std::string& path, int64_t& count);
    bool zipFolderContent(const std::string& root, const std::string& subPath, FileOperationProgressCallback* progress);
    // The user folder's file under its relative path, stored by its extension.
    bool backupFile(const std::string& relativePath, FileOperationProgressCallback* progress);
    // A file written into the backup under its relative path, stored by its extension.
    bool writeFileEntry(const std::string& path, const std::string& relativePath);

    // The marker's version of the backup read by `unzipBackup`.
    uint32_t backupVersion() const { return m_backupVersion; }
    // What a backup could not take; the backup then fails.
    const std::vector<std::string>& omittedFiles() const { return m_omitted; }

    // Opens a backup for `unzipBackup`; null when it is no zip.
    static CObjPointer<CLibrariesBackuper> openForReading(const std::string& zipPath);
    // Opens a new zip at the path for a backup; null when it cannot be made.
    static CObjPointer<CLibrariesBackuper> openForWriting(const std::string& zipPath);
    bool close() { return releaseZipStructures(true); }

private:
    explicit CLibrariesBackuper(uint32_t mode);

    uint32_t m_backupVersion = 0;
    std::vector<std::string> m_omitted;
};

} // namespace zelkcore
