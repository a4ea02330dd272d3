#include "Core/Foundation/System/CXFileWrapper.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zelkcore {

namespace fs = std::filesystem;

namespace {

// Nothing a document holds is nested deeper; a deeper tree is refused rather than walked.
constexpr int kMaxDepth = 64;

bool writeNewFile(const std::string& path, const CXData* data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = data ? static_cast<const char*>(data->bytes()) : nullptr;
    const size_t length = data ? data->length() : 0;
    size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, bytes + written, length - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == length && ::fsync(fd) == 0;
    ::close(fd);
    return complete;
}

void syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void removeTree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

} // namespace

CXFileWrapper::CXFileWrapper(Kind kind, std::string sourcePath) : m_kind(kind), m_sourcePath(std::move(sourcePath)) {}

CXFileWrapper::~CXFileWrapper() = default;

std::unique_ptr<CXFileWrapper> CXFileWrapper::makeFolder() {
    return std::unique_ptr<CXFileWrapper>(new CXFileWrapper(Kind::Folder, std::string()));
}

std::unique_ptr<CXFileWrapper> CXFileWrapper::makeFile(std::shared_ptr<CXData> contents) {
    std::unique_ptr<CXFileWrapper> file(new CXFileWrapper(Kind::RegularFile, std::string()));
    file->m_contents = contents ? std::move(contents) : CXData::dataWithLength(0);
    return file;
}

std::unique_ptr<CXFileWrapper> CXFileWrapper::makeFileWithPath(const std::string& path) {
    return std::unique_ptr<CXFileWrapper>(new CXFileWrapper(Kind::RegularFile, path));
}

std::unique_ptr<CXFileWrapper> CXFileWrapper::readFromPath(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (error || !fs::exists(status))
        return nullptr;
    Kind kind = Kind::Other;
    if (fs::is_directory(status))
        kind = Kind::Folder;
    else if (fs::is_regular_file(status))
        kind = Kind::RegularFile;
    std::unique_ptr<CXFileWrapper> item(new CXFileWrapper(kind, path));
    item->m_childrenLoaded = kind != Kind::Folder;
    return item;
}

bool CXFileWrapper::isValidChildName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void CXFileWrapper::loadChildren() {
    if (m_childrenLoaded)
        return;
    m_childrenLoaded = true;
    std::error_code error;
    for (fs::directory_iterator it(m_sourcePath, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!isValidChildName(name))
            continue;
        std::unique_ptr<CXFileWrapper> item = readFromPath(it->path().string());
        if (item)
            m_children.emplace(name, std::move(item));
    }
}

CXFileWrapper* CXFileWrapper::child(const std::string& name) {
    if (!isFolder())
        return nullptr;
    loadChildren();
    const auto found = m_children.find(name);
    return found == m_children.end() ? nullptr : found->second.get();
}

bool CXFileWrapper::addChild(const std::string& name, std::unique_ptr<CXFileWrapper> item) {
    if (!isFolder() || !item || !isValidChildName(name))
        return false;
    loadChildren();
    return m_children.emplace(name, std::move(item)).second;
}

std::vector<std::string> CXFileWrapper::childNames() {
    std::vector<std::string> names;
    if (!isFolder())
        return names;
    loadChildren();
    names.reserve(m_children.size());
    for (const auto& entry : m_children)
        names.push_back(entry.first);
    return names;
}

std::shared_ptr<CXData> CXFileWrapper::contents() {
    if (!isRegularFile())
        return nullptr;
    if (!m_contents && !m_sourcePath.empty())
        m_contents = CXData::dataWithMappedContentsOfFile(m_sourcePath.c_str());
    return m_contents;
}

bool CXFileWrapper::contentLength(uint64_t& length) {
    if (!isRegularFile())
        return false;
    if (m_contents || m_sourcePath.empty()) {
        length = m_contents ? m_contents->length() : 0;
        return true;
    }
    struct stat status;
    if (::lstat(m_sourcePath.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    length = static_cast<uint64_t>(status.st_size);
    return true;
}

bool CXFileWrapper::writeItem(const std::string& path, int depth) {
    if (depth > kMaxDepth)
        return false;
    switch (m_kind) {
    case Kind::RegularFile: {
        std::shared_ptr<CXData> data = contents();
        return data && writeNewFile(path, data.get());
    }
    case Kind::Folder: {
        if (::mkdir(path.c_str(), 0755) != 0)
            return false;
        loadChildren();
        for (auto& [name, item] : m_children)
            if (!item->writeItem(path + "/" + name, depth + 1))
                return false;
        syncFolder(path);
        return true;
    }
    case Kind::Other:
        break;
    }
    return false;
}

bool CXFileWrapper::writeToNewPath(const std::string& path) {
    if (path.empty())
        return false;
    std::error_code error;
    if (fs::exists(fs::symlink_status(path, error))) {
        CXLogMessage(0, "CXFileWrapper: cannot write '%s': it exists already", path.c_str());
        return false;
    }
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, error);
    if (writeItem(path, 0))
        return true;
    CXLogMessage(0, "CXFileWrapper: cannot write '%s': %s", path.c_str(), std::strerror(errno));
    removeTree(path);
    return false;
}

bool CXFileWrapper::writeReplacingPath(const std::string& path) {
    if (path.empty())
        return false;
    std::string target = path;
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    std::error_code error;
    const fs::path parent = fs::path(target).parent_path();
    if (!parent.empty())
        fs::create_directories(parent, error);
    // The temporary item sits beside the target, on the same file system, so that the exchange is
    // one rename.
    std::string temporary = CXFileManager::temporaryPatternBeside(target);
    if (!mkdtemp(temporary.data())) {
        CXLogMessage(0, "CXFileWrapper: cannot make a temporary folder beside '%s': %s", target.c_str(),
                     std::strerror(errno));
        return false;
    }
    ::rmdir(temporary.c_str());
    struct stat existing;
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!writeItem(temporary, 0)) {
        CXLogMessage(0, "CXFileWrapper: cannot write '%s': %s", target.c_str(), std::strerror(errno));
        removeTree(temporary);
        return false;
    }
    // The new package keeps the old one's permissions.
    if (exists && S_ISDIR(existing.st_mode))
        ::chmod(temporary.c_str(), existing.st_mode & 07777);
    int result = exists ? ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE)
                        : ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS) && !exists)
        result = std::rename(temporary.c_str(), target.c_str());
    if (result != 0) {
        CXLogMessage(0, "CXFileWrapper: cannot put the new '%s' in place: %s", target.c_str(), std::strerror(errno));
        removeTree(temporary);
        return false;
    }
    if (!parent.empty())
        syncFolder(parent.string());
    // After an exchange the temporary name holds the old tree.
    if (exists)
        removeTree(temporary);
    return true;
}

} // namespace zelkcore
