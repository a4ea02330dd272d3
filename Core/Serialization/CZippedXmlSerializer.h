#pragma once

#include "Core/Serialization/CXmlSerializer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CXData;

// A document kept in one zip file: "project.xml" with the preview, the thumbnail and the resources
// as entries. Product data on the clipboard is the XML text of a writer of this form.
//
// Reading takes no entry on trust: names must be resource names that stay inside the document,
// every entry is read exactly as long as its directory record says, and one document may inflate
// only so much in all and per entry. Writing never damages an existing file: the zip is made as a
// temporary file beside the target and renamed over it once it is complete.
class CZippedXmlSerializer : public CXmlSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;

    // How much one document may inflate: all entries read together, and one entry compared with
    // its compressed size once it is above the floor.
    struct ReadLimits {
        uint64_t totalBytes = 0x80000000; // 2 GiB
        uint64_t compressionRatio = 500;
        uint64_t compressionRatioFloor = 0x100000; // 1 MiB
    };

    // minizip's position of an entry in the central directory.
    struct unz64_file_pos {
        uint64_t pos_in_zip_directory = 0;
        uint64_t num_of_file = 0;
    };

    ~CZippedXmlSerializer() override;

    // Null for an empty path, a file that is not a zip, or a "project.xml" that is no readable
    // document. A zip without "project.xml" opens as the application's damaged-project document.
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode,
                                                             const ReadLimits& limits);
    // A reader of XML data in memory; it has no container, so it reads no resources.
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);

    SerializationFormat getFormat() const override { return SF_Zipped; }
    std::shared_ptr<CXData> writeDocumentToData() override;
    bool writeDocumentToUrl(const std::string& path) override;
    bool readResourceNames(const std::string& documentPath, const std::string& folder,
                           std::vector<std::string>& names) override;
    std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                         uint32_t flags) override;
    bool writeResource(std::shared_ptr<CXData> data, const std::string& documentPath, const std::string& name,
                       uint32_t flags) override;

    // The names below a folder with the positions of their entries, for reading many entries
    // without a search each.
    bool readResourceNames(const std::string& documentPath, const std::string& folder,
                           std::vector<std::pair<std::string, unz64_file_pos>>& names);
    std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                         const unz64_file_pos& position, uint32_t flags);

    // The first bytes of an entry, at most `limit` of them, without inflating the rest; null when
    // the entry is missing.
    std::shared_ptr<CXData> readResourcePrefix(const std::string& name, size_t limit);

private:
    explicit CZippedXmlSerializer(uint32_t mode);

    bool createZipStructures(const std::string& readPath, const std::string& writePath);
    bool releaseZipStructures(bool keepWrittenFile);
    bool enumerateResources(const std::string& folder,
                            const std::function<void(const std::string&, const unz64_file_pos&)>& callback);
    std::shared_ptr<CXData> readCurrentEntry(const std::string& name, uint32_t flags);

    std::string m_readPath;
    // The temporary file being written and the target it replaces once complete.
    std::string m_writePath;
    std::string m_targetPath;
    void* m_unzip = nullptr;
    void* m_zip = nullptr;
    ReadLimits m_limits;
    uint64_t m_bytesRead = 0;
};

} // namespace zelkcore
