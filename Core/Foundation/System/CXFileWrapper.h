#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;

// A tree of folders and files held in memory and written to disk in one step: the package form of
// documents assembles its folder in one, and reads a package through one. A tree read from disk
// is read lazily: a folder lists its children when first asked, a file reads its bytes when first
// asked. Symbolic links and special files are never followed or read; they are kept as "other"
// entries, which cannot be written.
class CXFileWrapper {
public:
    enum class Kind { Folder, RegularFile, Other };

    ~CXFileWrapper();
    CXFileWrapper(const CXFileWrapper&) = delete;
    CXFileWrapper& operator=(const CXFileWrapper&) = delete;

    static std::unique_ptr<CXFileWrapper> makeFolder();
    static std::unique_ptr<CXFileWrapper> makeFile(std::shared_ptr<CXData> contents);
    // A file whose bytes are read from `path` when they are needed.
    static std::unique_ptr<CXFileWrapper> makeFileWithPath(const std::string& path);
    // The item at the path; null when nothing is there.
    static std::unique_ptr<CXFileWrapper> readFromPath(const std::string& path);

    // A child name names one entry of one folder: not empty, not "." or "..", without "/" or "\\".
    static bool isValidChildName(const std::string& name);

    Kind kind() const { return m_kind; }
    bool isFolder() const { return m_kind == Kind::Folder; }
    bool isRegularFile() const { return m_kind == Kind::RegularFile; }

    // The child of a folder by name; null when absent or for a file.
    CXFileWrapper* child(const std::string& name);
    // Adds a child to a folder; false, keeping the tree as it was, for a file, an invalid name or
    // a name that is taken.
    bool addChild(const std::string& name, std::unique_ptr<CXFileWrapper> child);
    // The names of a folder's children in ascending byte order.
    std::vector<std::string> childNames();
    // The bytes of a file; null for a folder or a file that cannot be read.
    std::shared_ptr<CXData> contents();
    // The length of a file's bytes without reading them; false for a folder or a file that cannot
    // be examined.
    bool contentLength(uint64_t& length);

    // Writes the tree as a new item at the path, which must not exist; its folders are created.
    // On failure what was written is removed again.
    bool writeToNewPath(const std::string& path);
    // Writes the tree to a temporary item beside the path, then puts it in place of whatever is
    // there in one exchange, so that the path holds either the old or the new tree, never a part
    // of one. The old tree is removed afterwards.
    bool writeReplacingPath(const std::string& path);

private:
    CXFileWrapper(Kind kind, std::string sourcePath);
    void loadChildren();
    bool writeItem(const std::string& path, int depth);

    Kind m_kind;
    std::string m_sourcePath;
    std::shared_ptr<CXData> m_contents;
    std::map<std::string, std::unique_ptr<CXFileWrapper>> m_children;
    bool m_childrenLoaded = true;
};

} // namespace zelkcore
