#pragma once

#include <memory>
#include <string>

namespace zelkcore {

class CXData;

// Builds a zip file from folders, files and data. Entries are deflated at the default level, carry
// UTF-8 names and no dates, and must be shorter than 4 GiB.
class CZipFileSaver {
public:
    // Opens a new zip at the path when one is given.
    explicit CZipFileSaver(const std::string* path = nullptr);
    ~CZipFileSaver();
    CZipFileSaver(const CZipFileSaver&) = delete;
    CZipFileSaver& operator=(const CZipFileSaver&) = delete;

    // Creates a new zip at the path (an existing file is replaced), closing any open one first.
    bool open(const std::string& path);
    // Finishes the zip file; false when it could not be completed.
    bool close();
    bool isOpen() const { return m_zip != nullptr; }

    // The folder's contents; with `withSubfolders` the tree below it, entries named by their path
    // relative to the folder, without it a sub-folder makes the call fail. With `removeFolder` the
    // folder is deleted once everything is in the zip.
    bool addFolderContent(const std::string& folder, bool withSubfolders, bool removeFolder);
    bool addFile(const std::string& sourcePath, const std::string& entryName);
    // Leading "/" and "\" are dropped from the entry name.
    bool addData(std::shared_ptr<CXData> data, const std::string& entryName);

private:
    bool addFolderEntries(const std::string& folder, const std::string& prefix, bool withSubfolders, int depth);

    void* m_zip = nullptr;
    std::string m_path;
};

} // namespace zelkcore
