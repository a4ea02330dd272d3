#pragma once

#include "Core/Serialization/CXmlSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;
class CXFileWrapper;

// A document kept as a folder package: "project.xml", "QuickLook/Preview.pdf", "Icon.jpg" and the
// resource folders are files and folders inside one directory. The package is held as a file tree
// in memory and written in one step: to a temporary folder beside the target, which then takes
// the target's place in one exchange, so that a failed write leaves the old package as it was.
class CPackageXmlSerializer : public CXmlSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;

    ~CPackageXmlSerializer() override;

    // Null for an empty path, a path that is not a folder, or a "project.xml" that is no readable
    // document. A folder without "project.xml" opens as the application's damaged-project document.
    // The path itself may be a symbolic link to the package; links inside it are never followed.
    // "project.xml" and each resource are read only within the limits, which count their lengths.
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode,
                                                             const ReadLimits& limits);
    // A reader of XML data in memory; it has no container, so it reads no resources.
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);

    SerializationFormat getFormat() const override { return SF_Package; }
    std::shared_ptr<CXData> writeDocumentToData() override;
    bool writeDocumentToUrl(const std::string& path) override;
    // Regular files below the folder, each folder's files in byte order before its sub-folders.
    // Links and special files are left out, each with a log line.
    bool readResourceNames(const std::string& documentPath, const std::string& folder,
                           std::vector<std::string>& names) override;
    std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                         uint32_t flags) override;
    bool getResourceLength(const std::string& documentPath, const std::string& name, uint64_t& length) override;
    // An existing entry is never replaced.
    bool writeResource(std::shared_ptr<CXData> data, const std::string& documentPath, const std::string& name,
                       uint32_t flags) override;
    bool writeResource(const std::string& sourcePath, const std::string& documentPath, const std::string& name,
                       uint32_t flags) override;

    // The package assembled by a writer in memory-only mode, until the writer is released.
    CXFileWrapper* getRootWrapper() const { return m_root.get(); }

private:
    explicit CPackageXmlSerializer(uint32_t mode);

    bool createPackageStructures(const std::string& path);
    bool releasePackageStructures(bool write);
    // The folder that holds the name's last component, made on the way with `create`; `consumed`
    // is the length of the name up to and including its last separator.
    CXFileWrapper* getParentDir(const std::string& name, size_t& consumed, bool create);
    bool addFile(const std::string& name, std::unique_ptr<CXFileWrapper> file);
    // The regular file of a resource; null when it is missing or no regular file.
    CXFileWrapper* findFile(const std::string& name);
    // Counts a file of that length against the limits; false, with a log line, when it is over.
    bool takeBytes(const std::string& name, uint64_t length);
    bool readDocumentText(MallocBuffer& text, size_t& length);

    std::string m_path;
    std::unique_ptr<CXFileWrapper> m_root;
    ReadLimits m_limits;
    uint64_t m_bytesRead = 0;
};

} // namespace zelkcore
