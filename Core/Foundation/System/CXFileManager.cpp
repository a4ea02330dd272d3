#include "Core/Foundation/System/CXFileManager.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"

#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zelkcore {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

size_t lastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

bool equalIgnoringAsciiCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

bool isHiddenName(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

// Present, even as a dangling symbolic link.
bool itemExists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

void logFailure(const char* operation, const std::error_code& error) {
    CXLogMessage(CXLogTypeMessage, "CXFileManager::%s return with error %d: %s", operation, error.value(),
                 error.message().c_str());
}

// Whether `inner` is `outer` or lies below it: copying or moving a folder into itself never ends.
bool isSameOrInside(const fs::path& inner, const fs::path& outer) {
    std::error_code ignored;
    const fs::path a = fs::weakly_canonical(inner, ignored);
    const fs::path b = fs::weakly_canonical(outer, ignored);
    auto mismatch = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
    return mismatch.first == b.end();
}

std::error_code linkTree(const fs::path& from, const fs::path& to) {
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(from, error))) {
        fs::create_hard_link(from, to, error);
        return error;
    }
    if (!fs::create_directory(to, error) && !error)
        error = std::make_error_code(std::errc::file_exists);
    for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path target = to / fs::relative(it->path(), from, error);
        if (error)
            break;
        if (it->is_directory(error) && !it->is_symlink())
            fs::create_directory(target, error);
        else if (!error)
            fs::create_hard_link(it->path(), target, error);
    }
    return error;
}

struct SortedEntry {
    std::string name;
};

// The entries of one folder in name order; false when it cannot be listed. Read with readdir, so
// that a folder of thousands of files costs no more than its names.
bool listFolder(const std::string& folder, std::vector<SortedEntry>& entries) {
    DIR* directory = ::opendir(folder.c_str());
    if (!directory)
        return false;
    errno = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        entries.push_back({name});
    }
    const bool complete = errno == 0;
    ::closedir(directory);
    if (!complete)
        return false;
    std::sort(entries.begin(), entries.end(),
              [](const SortedEntry& a, const SortedEntry& b) { return a.name < b.name; });
    return true;
}

template <class Visit> bool walkTree(const std::string& folder, int depth, const Visit& visit, bool& allInfo) {
    std::vector<SortedEntry> entries;
    if (!listFolder(folder, entries))
        return false;
    for (const SortedEntry& entry : entries) {
        if (isHiddenName(entry.name))
            continue;
        const std::string path = CXFileManager::stringByAppendingPathComponent(folder, entry.name);
        bool skip = false;
        visit(path, depth, skip, allInfo);
        std::error_code error;
        if (!skip && fs::is_directory(fs::symlink_status(fs::path(path), error)))
            walkTree(path, depth + 1, visit, allInfo);
    }
    return true;
}

struct TmpPathRegistry {
    std::mutex mutex;
    std::vector<std::string> paths;
};

// Lives until the process ends, so that late removals at exit still find it.
TmpPathRegistry& tmpPathRegistry() {
    static TmpPathRegistry* registry = new TmpPathRegistry;
    return *registry;
}

void removeIfPresent(const std::string& path) {
    if (itemExists(path))
        CXFileManager::removeItemAtPath(path);
}

} // namespace

void CXFileManager::appendPathComponent(std::string& path, const std::string& component) {
    if (path.empty()) {
        path = component;
        return;
    }
    if (component.empty())
        return;
    if (isSeparator(path.back()))
        path.pop_back();
    if (!isSeparator(component.front()))
        path.push_back('/');
    path += component;
}

std::string CXFileManager::stringByAppendingPathComponent(const std::string& path, const std::string& component) {
    std::string result = path;
    appendPathComponent(result, component);
    return result;
}

void CXFileManager::deleteLastPathComponent(std::string& path) {
    const size_t separator = lastSeparator(path);
    if (path.size() < 2 || separator == std::string::npos)
        path.clear();
    else
        path.erase(separator);
}

std::string CXFileManager::stringByDeletingLastPathComponent(const std::string& path) {
    std::string result = path;
    deleteLastPathComponent(result);
    return result;
}

std::string CXFileManager::lastPathComponent(const std::string& path) {
    const size_t separator = lastSeparator(path);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string CXFileManager::firstPathComponent(const std::string& path) {
    const size_t separator = path.find_first_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string CXFileManager::pathExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    const size_t separator = lastSeparator(path);
    if (separator != std::string::npos && separator > dot)
        return std::string();
    return path.substr(dot + 1);
}

void CXFileManager::deletePathExtension(std::string& path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return;
    const size_t separator = lastSeparator(path);
    if (separator == std::string::npos || separator < dot)
        path.erase(dot);
}

std::string CXFileManager::stringByDeletingPathExtension(const std::string& path) {
    std::string result = path;
    deletePathExtension(result);
    return result;
}

bool CXFileManager::hasPathExtension(const std::string& path, const std::string& extension, bool ignoreCase) {
    if (path.empty() || extension.empty())
        return false;
    const size_t mark = path.find_last_of("/\\.");
    if (mark == std::string::npos || path[mark] != '.' || mark == 0)
        return false;
    std::string tail;
    if (extension.front() == '.') {
        tail = path.substr(mark);
    } else {
        if (mark + 1 == path.size())
            return false;
        tail = path.substr(mark + 1);
    }
    return ignoreCase ? equalIgnoringAsciiCase(tail, extension) : tail == extension;
}

bool CXFileManager::fileExistsAtPath(const std::string& path) {
    bool isDirectory = false;
    return fileExistsAtPath(path, isDirectory);
}

bool CXFileManager::fileExistsAtPath(const std::string& path, bool& isDirectory) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return false;
    isDirectory = S_ISDIR(status.st_mode);
    return true;
}

bool CXFileManager::directoryExistsAtPath(const std::string& path) {
    bool isDirectory = false;
    return fileExistsAtPath(path, isDirectory) && isDirectory;
}

bool CXFileManager::fileContentsEqualAtPath(const std::string& path1, const std::string& path2) {
    bool isDirectory1 = false, isDirectory2 = false;
    if (!fileExistsAtPath(path1, isDirectory1) || !fileExistsAtPath(path2, isDirectory2) || isDirectory1 ||
        isDirectory2)
        return false;
    std::ifstream a(path1, std::ios::binary), b(path2, std::ios::binary);
    if (!a || !b)
        return false;
    char bufferA[16384], bufferB[16384];
    for (;;) {
        a.read(bufferA, sizeof bufferA);
        b.read(bufferB, sizeof bufferB);
        const std::streamsize countA = a.gcount(), countB = b.gcount();
        if (countA != countB || !std::equal(bufferA, bufferA + countA, bufferB))
            return false;
        if (countA < static_cast<std::streamsize>(sizeof bufferA))
            return a.eof() && b.eof();
    }
}

bool CXFileManager::createDirectoryAtPath(const std::string& path, bool withIntermediateDirectories) {
    if (path.empty())
        return false;
    std::error_code error;
    if (withIntermediateDirectories) {
        fs::create_directories(path, error);
        return !error && directoryExistsAtPath(path);
    }
    return fs::create_directory(path, error) && !error;
}

bool CXFileManager::createParentDirectoryForPath(const std::string& path) {
    const std::string parent = stringByDeletingLastPathComponent(path);
    return parent.empty() || createDirectoryAtPath(parent, true);
}

bool CXFileManager::removeItemAtPath(const std::string& path) {
    std::error_code error;
    if (!itemExists(path))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::remove_all(path, error);
    if (error) {
        logFailure("removeItemAtPath", error);
        return false;
    }
    return true;
}

namespace {

// What stops a copy, move or link before it starts: a missing source, an existing target, or a
// folder that would land inside itself (the copy would never end).
std::error_code transferPreconditions(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!itemExists(from))
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else if (itemExists(to))
        error = std::make_error_code(std::errc::file_exists);
    else if (fs::is_directory(from, error) && isSameOrInside(to, from))
        error = std::make_error_code(std::errc::invalid_argument);
    return error;
}

} // namespace

bool CXFileManager::copyItemAtPathToPath(const std::string& from, const std::string& to) {
    std::error_code error = transferPreconditions(from, to);
    if (!error) {
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
        if (error) {
            std::error_code ignored;
            fs::remove_all(to, ignored);
        }
    }
    if (error) {
        logFailure("copyItemAtPathToPath", error);
        return false;
    }
    return true;
}

bool CXFileManager::moveItemAtPathToPath(const std::string& from, const std::string& to) {
    std::error_code error = transferPreconditions(from, to);
    if (!error) {
        fs::rename(from, to, error);
        if (error == std::errc::cross_device_link) {
            // Another file system: copy, and give up the original only once the copy is whole.
            error.clear();
            fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
            std::error_code ignored;
            if (error)
                fs::remove_all(to, ignored);
            else
                fs::remove_all(from, error);
        }
    }
    if (error) {
        logFailure("moveItemAtPathToPath", error);
        return false;
    }
    return true;
}

bool CXFileManager::linkItemAtPathToPath(const std::string& from, const std::string& to) {
    std::error_code error = transferPreconditions(from, to);
    if (!error) {
        error = linkTree(from, to);
        if (error) {
            std::error_code ignored;
            fs::remove_all(to, ignored);
        }
    }
    if (error) {
        logFailure("linkItemAtPathToPath", error);
        return false;
    }
    return true;
}

bool CXFileManager::getFileInfo(const std::string& path, FileInfo& info) {
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0)
        return false;
    info.modificationTime = static_cast<int64_t>(status.st_mtim.tv_sec);
    info.isDirectory = S_ISDIR(status.st_mode);
    if (info.isDirectory) {
        info.size = 0;
        return false;
    }
    info.size = static_cast<uint64_t>(status.st_size);
    return true;
}

FILE* CXFileManager::fopen_utf8(const char* path, const char* mode) {
    if (!path || !mode)
        return nullptr;
    return std::fopen(path, mode);
}

bool CXFileManager::writeToFile(const char* path, const void* bytes, size_t length) {
    if (!path || static_cast<uint64_t>(length) >= (uint64_t(1) << 32) || (length > 0 && !bytes))
        return false;
    if (!createParentDirectoryForPath(path))
        return false;
    FILE* file = fopen_utf8(path, "wb");
    if (!file)
        return false;
    const size_t written = length ? std::fwrite(bytes, 1, length, file) : 0;
    const bool closed = std::fclose(file) == 0;
    return written == length && closed;
}

namespace {

// A temporary file is made private; the file it becomes keeps the target's permissions, or gets
// those of any new file (the user's umask), as every other file the user saves.
void givePermissionsOfTarget(int fd, const char* path) {
    struct stat existing;
    mode_t permissions = 0;
    if (::stat(path, &existing) == 0) {
        permissions = existing.st_mode & 07777;
    } else {
        permissions = 0666 & ~mode_t(CXFileManager::processUmask());
    }
    ::fchmod(fd, permissions);
}

} // namespace

unsigned CXFileManager::processUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) != 0)
            continue;
        char* end = nullptr;
        const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
        if (end != line.c_str() + 6 && mask <= 0777)
            return unsigned(mask);
        break;
    }
    return 022;
}

bool CXFileManager::writeToFileAtomically(const char* path, const void* bytes, size_t length) {
    if (!path || static_cast<uint64_t>(length) >= (uint64_t(1) << 32) || (length > 0 && !bytes))
        return false;
    if (!createParentDirectoryForPath(path))
        return false;
    std::string temporary = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        CXLogMessage(0, "CXFileManager: cannot create a temporary file beside '%s': %s", path, std::strerror(errno));
        return false;
    }
    givePermissionsOfTarget(fd, path);
    const char* data = static_cast<const char*>(bytes);
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, data + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == length && ::fsync(fd) == 0;
    const int error = complete ? 0 : errno;
    ::close(fd);
    if (!complete || std::rename(temporary.c_str(), path) != 0) {
        CXLogMessage(0, "CXFileManager: cannot write '%s': %s", path, std::strerror(complete ? errno : error));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

namespace {

// Each process notes, in the temporary folder, the targets it makes temporary files beside, so
// that the next start finds what a killed writer left wherever it wrote: "save_targets_<pid>",
// absolute paths each ended by a NUL.
constexpr const char kTargetNotesPrefix[] = "save_targets_";

void noteTargetOfTemporary(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> noted;
    std::error_code error;
    const std::string target = fs::absolute(path, error).lexically_normal().string();
    if (error || target.empty())
        return;
    const std::lock_guard<std::mutex> lock(mutex);
    if (!noted.insert(target).second)
        return;
    const std::string notes = CXFileManager::stringByAppendingPathComponent(
        CXSettings::getTmpDirectory(), kTargetNotesPrefix + std::to_string(::getpid()));
    if (noted.size() == 1)
        CXFileManager::addTmpPath(notes);
    // Only this user reads where its documents are; a link planted under the name is not followed.
    const int fd = ::open(notes.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const ssize_t written = ::write(fd, target.c_str(), target.size() + 1);
    (void)written;
    ::close(fd);
}

} // namespace

void CXFileManager::removeTemporariesOfEndedProcesses() {
    const std::string& temporary = CXSettings::getTmpDirectory();
    const size_t prefix = std::strlen(kTargetNotesPrefix);
    std::error_code error;
    for (fs::directory_iterator it(temporary, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix, kTargetNotesPrefix) != 0 || name.size() == prefix || name.size() - prefix > 9 ||
            name.find_first_not_of("0123456789", prefix) != std::string::npos)
            continue;
        struct stat status {};
        if (::lstat(it->path().c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::getuid() ||
            isProcessRunning(std::strtol(name.c_str() + prefix, nullptr, 10)))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        for (std::string target; std::getline(in, target, '\0');)
            if (!target.empty() && target.front() == '/')
                removeStaleTemporariesBeside(target);
        in.close();
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

std::string CXFileManager::createTemporaryFileBeside(const std::string& path) {
    if (path.empty() || !createParentDirectoryForPath(path))
        return std::string();
    removeStaleTemporariesBeside(path);
    noteTargetOfTemporary(path);
    std::string temporary = temporaryPatternBeside(path);
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        CXLogMessage(0, "CXFileManager: cannot create a temporary file beside '%s': %s", path.c_str(),
                     std::strerror(errno));
        return std::string();
    }
    givePermissionsOfTarget(fd, path.c_str());
    ::close(fd);
    return temporary;
}

bool CXFileManager::replaceFileWithTemporary(const std::string& temporary, const std::string& path) {
    const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!synced || std::rename(temporary.c_str(), path.c_str()) != 0) {
        CXLogMessage(0, "CXFileManager: cannot write '%s': %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string CXFileManager::temporaryPatternBeside(const std::string& path) {
    std::string target = path;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    return target + ".~save-" + std::to_string(::getpid()) + "-XXXXXX";
}

void CXFileManager::removeStaleTemporariesBeside(const std::string& path) {
    std::string target = path;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    const fs::path document(target);
    if (document.filename().empty())
        return;
    const std::string prefix = document.filename().string() + ".~save-";
    std::error_code error;
    const fs::path folder = document.has_parent_path() ? document.parent_path() : fs::path(".");
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        // The rest is "<process id>-" and the six characters mkstemp() chose.
        const std::string rest = name.substr(prefix.size());
        const size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7 ||
            rest.find_first_not_of("0123456789") != dash)
            continue;
        const long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid <= 0 || isProcessRunning(pid))
            continue;
        std::error_code ignored;
        if (fs::remove_all(it->path(), ignored) > 0)
            CXLogMessage(0, "CXFileManager: removed '%s', left by a save that did not finish", it->path().c_str());
    }
}

bool CXFileManager::isProcessRunning(long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    return pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool CXFileManager::fileExistsAtOrNearPath(const std::string& path, std::string& foundPath, int levels) {
    if (fileExistsAtPath(path)) {
        foundPath = path;
        return true;
    }
    const std::string name = lastPathComponent(path);
    if (name.empty())
        return false;
    std::string folder = stringByDeletingLastPathComponent(stringByDeletingLastPathComponent(path));
    for (int level = 0; level < levels && !folder.empty(); ++level) {
        const std::string candidate = stringByAppendingPathComponent(folder, name);
        if (fileExistsAtPath(candidate)) {
            foundPath = candidate;
            return true;
        }
        deleteLastPathComponent(folder);
    }
    return false;
}

bool CXFileManager::enumerateDirectoryAtPath(const std::string& folder,
                                             const std::function<void(const std::string&)>& fn) {
    std::vector<SortedEntry> entries;
    if (!listFolder(folder, entries))
        return false;
    for (const SortedEntry& entry : entries) {
        if (!isHiddenName(entry.name))
            fn(stringByAppendingPathComponent(folder, entry.name));
    }
    return true;
}

bool CXFileManager::enumerateDirectoryAtPath(const std::string& folder,
                                             const std::function<void(const std::string&, const FileInfo&)>& fn) {
    bool allInfo = true;
    const bool listed = enumerateDirectoryAtPath(folder, [&](const std::string& path) {
        FileInfo info;
        allInfo = getFileInfo(path, info) && allInfo;
        fn(path, info);
    });
    return listed && allInfo;
}

bool CXFileManager::enumerateRecursivelyDirectoryAtPath(const std::string& folder,
                                                        const std::function<void(const std::string&, int, bool&)>& fn) {
    bool allInfo = true;
    return walkTree(
        folder, 1, [&](const std::string& path, int depth, bool& skip, bool&) { fn(path, depth, skip); }, allInfo);
}

bool CXFileManager::enumerateRecursivelyDirectoryAtPath(
    const std::string& folder, const std::function<void(const std::string&, const FileInfo&, int, bool&)>& fn) {
    bool allInfo = true;
    const bool listed = walkTree(
        folder, 1,
        [&](const std::string& path, int depth, bool& skip, bool& all) {
            FileInfo info;
            all = getFileInfo(path, info) && all;
            fn(path, info, depth, skip);
        },
        allInfo);
    return listed && allInfo;
}

bool CXFileManager::contentsOfDirectoryAtPath(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    std::vector<SortedEntry> entries;
    if (!listFolder(folder, entries))
        return false;
    for (SortedEntry& entry : entries)
        names.push_back(std::move(entry.name));
    return true;
}

bool CXFileManager::contentsOfDirectoryAtPath(const std::string& folder,
                                              std::vector<std::pair<std::string, FileInfo>>& entries) {
    entries.clear();
    std::vector<std::string> names;
    if (!contentsOfDirectoryAtPath(folder, names))
        return false;
    for (std::string& name : names) {
        FileInfo info;
        getFileInfo(stringByAppendingPathComponent(folder, name), info);
        entries.emplace_back(std::move(name), info);
    }
    return true;
}

void CXFileManager::addTmpPath(const std::string& path) {
    TmpPathRegistry& registry = tmpPathRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto at = std::lower_bound(registry.paths.begin(), registry.paths.end(), path);
    if (at == registry.paths.end() || *at != path)
        registry.paths.insert(at, path);
}

void CXFileManager::removeTmpPath(const std::string& path) {
    TmpPathRegistry& registry = tmpPathRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto at = std::lower_bound(registry.paths.begin(), registry.paths.end(), path);
    if (at != registry.paths.end() && *at == path)
        registry.paths.erase(at);
    removeIfPresent(path);
}

void CXFileManager::removeAllTmpPath() {
    TmpPathRegistry& registry = tmpPathRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    for (const std::string& path : registry.paths)
        removeIfPresent(path);
    registry.paths.clear();
}

std::vector<std::string> CXFileManager::registeredTmpPaths() {
    TmpPathRegistry& registry = tmpPathRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.paths;
}

} // namespace zelkcore
