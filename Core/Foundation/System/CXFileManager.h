#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

// The core's only door to the file system: static functions on UTF-8 paths. The changing operations
// log their failure with the system's error code and report false; nothing throws. Both "/" and the
// backslash separate components when a path is split; composed paths use "/".
class CXFileManager {
public:
    CXFileManager() = delete;

    struct FileInfo {
        int64_t modificationTime = 0; // whole seconds since 1970
        uint64_t size = 0;            // 0 for folders
        bool isDirectory = false;
    };

    // Path strings: text work only, the disk is not touched.
    static void appendPathComponent(std::string& path, const std::string& component);
    static std::string stringByAppendingPathComponent(const std::string& path, const std::string& component);
    static void deleteLastPathComponent(std::string& path);
    static std::string stringByDeletingLastPathComponent(const std::string& path);
    static std::string lastPathComponent(const std::string& path);
    static std::string firstPathComponent(const std::string& path);
    static std::string pathExtension(const std::string& path);
    static void deletePathExtension(std::string& path);
    static std::string stringByDeletingPathExtension(const std::string& path);
    // `extension` may be given with or without its leading dot.
    static bool hasPathExtension(const std::string& path, const std::string& extension, bool ignoreCase);

    static bool fileExistsAtPath(const std::string& path);
    static bool fileExistsAtPath(const std::string& path, bool& isDirectory);
    static bool directoryExistsAtPath(const std::string& path);
    // False unless both are existing files (not folders); then whether their bytes are equal.
    static bool fileContentsEqualAtPath(const std::string& path1, const std::string& path2);
    static bool createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories);
    // True as well when the path has no parent part.
    static bool createParentDirectoryForPath(const std::string& path);

    // The target of a copy, move or link must not exist yet. A failed copy leaves no partial target.
    static bool removeItemAtPath(const std::string& path);
    static bool copyItemAtPathToPath(const std::string& from, const std::string& to);
    static bool moveItemAtPathToPath(const std::string& from, const std::string& to);
    // A hard link; a folder is recreated with every file in it linked.
    static bool linkItemAtPathToPath(const std::string& from, const std::string& to);

    // True only when the date, the folder flag and the size were all read; a folder's size is not
    // read, so a folder always gives false with its date and flag filled in.
    static bool getFileInfo(const std::string& path, FileInfo& info);

    static FILE* fopen_utf8(const char* path, const char* mode);
    // Creates the parent folder first. False for a null path or for 4 GiB or more.
    static bool writeToFile(const char* path, const void* bytes, size_t length);
    // The same through a temporary file beside the target, flushed to disk and renamed over it: the
    // target holds either its old or its new bytes, never a part of them. Logs a failure.
    static bool writeToFileAtomically(const char* path, const void* bytes, size_t length);
    // The two halves of an atomic write for writers that make the file themselves: an empty new
    // file beside the target (its path, "" on failure), and that file flushed to disk and renamed
    // over the target. A failed rename removes the temporary file and leaves the target as it was.
    // Making the temporary file first removes those of the target that writers no longer running
    // left behind.
    static std::string createTemporaryFileBeside(const std::string& path);
    static bool replaceFileWithTemporary(const std::string& temporary, const std::string& path);
    // The mkstemp()/mkdtemp() pattern of the temporary items beside a document that a save writes
    // before they take its place: "<name>.~save-<process id>-XXXXXX".
    static std::string temporaryPatternBeside(const std::string& path);
    // Removes the temporary items of that pattern beside the path that a save of a process no
    // longer running left behind (it was killed, or the machine stopped). Items of running
    // processes, this one among them, are kept.
    static void removeStaleTemporariesBeside(const std::string& path);
    // The same beside every target that a process no longer running made a temporary file beside
    // (the targets are noted in the temporary folder as the files are made); run at start.
    static void removeTemporariesOfEndedProcesses();
    // The process's umask, read without setting it (setting it, even back, would give a file another
    // thread makes meanwhile the wrong mode); 022, the usual one, when the system does not tell.
    static unsigned processUmask();
    // Whether a process of that id runs (this one included), or may: one of another user counts.
    static bool isProcessRunning(long pid);
    // The path itself when it exists, else the first of its file name found in up to `levels`
    // ancestor folders, nearest first, beginning with the parent of the file's own folder.
    static bool fileExistsAtOrNearPath(const std::string& path, std::string& foundPath, int levels);

    // Direct entries in name order, hidden ones skipped; false when the folder cannot be listed.
    // The second form is also false when some entry's information was not complete (every folder).
    static bool enumerateDirectoryAtPath(const std::string& folder, const std::function<void(const std::string&)>& fn);
    static bool enumerateDirectoryAtPath(const std::string& folder,
                                         const std::function<void(const std::string&, const FileInfo&)>& fn);
    // The whole tree, parents before children, hidden entries skipped; depth 1 for direct entries.
    // Setting `skipDescendants` keeps the walk out of that entry's folder.
    static bool enumerateRecursivelyDirectoryAtPath(
        const std::string& folder, const std::function<void(const std::string&, int depth, bool& skipDescendants)>& fn);
    static bool enumerateRecursivelyDirectoryAtPath(
        const std::string& folder,
        const std::function<void(const std::string&, const FileInfo&, int depth, bool& skipDescendants)>& fn);
    // The names of the direct entries, hidden ones included; false when the folder cannot be listed.
    static bool contentsOfDirectoryAtPath(const std::string& folder, std::vector<std::string>& names);
    static bool contentsOfDirectoryAtPath(const std::string& folder,
                                          std::vector<std::pair<std::string, FileInfo>>& entries);

    // A process-wide sorted registry of files and folders to delete later.
    static void addTmpPath(const std::string& path);
    // Deletes the item at `path` whether it was registered or not.
    static void removeTmpPath(const std::string& path);
    static void removeAllTmpPath();
    static std::vector<std::string> registeredTmpPaths();
};

} // namespace zelkcore
