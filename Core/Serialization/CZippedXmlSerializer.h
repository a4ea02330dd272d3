#pragma once

#include "Core/Serialization/CXmlSerializer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zelkcore {

class CXData;

// A document kept in one zip file: "project.xml" with the preview, the thumbnail and the resources
// as entries. Product data on the clipboard is the XML text of a writer of this form.
//
// Reading takes no entry on trust: names must be resource names that stay inside the document,
// every entry is read exactly as long as its directory record says, no two entries may share their
// data, and one document may inflate only so much in all and per entry. The directory is read
// once when the document is opened, into an index of its entries by name. Writing never damages an existing file: the zip is made as a
// temporary file beside the target and renamed over it once it is complete.
class CZippedXmlSerializer : public CXmlSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;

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
    bool getResourceLength(const std::string& documentPath, const std::string& name, uint64_t& length) override;

protected:
    // One entry of the directory as it was read when the document was opened.
    struct Entry {
        std::string name;
        unz64_file_pos position;
        uint64_t compressedSize = 0;
        uint64_t uncompressedSize = 0;
        // Made on a system that records file kinds, as a symbolic link.
        bool isLink = false;
    };

    explicit CZippedXmlSerializer(uint32_t mode);

    // Opens the zip to read, or a temporary zip that replaces the target once it is released
    // with `keepWrittenFile`.
    bool createZipStructures(const std::string& readPath, const std::string& writePath);
    bool releaseZipStructures(bool keepWrittenFile);
    // The directory read when the zip was opened; `directoryDamaged` when it could not be read to
    // its end.
    const std::vector<Entry>& entries() const { return m_entries; }
    bool isDirectoryDamaged() const { return m_directoryDamaged; }
    const ReadLimits& readLimits() const { return m_limits; }

private:
    bool indexEntries();
    // The entry of that name, compared as minizip does, ignoring ASCII case; the first of the
    // directory when several share it; null when there is none.
    const Entry* findEntry(const std::string& name) const;
    bool enumerateResources(const std::string& folder,
                            const std::function<void(const std::string&, const unz64_file_pos&)>& callback);
    std::shared_ptr<CXData> readCurrentEntry(const std::string& name, uint32_t flags);
    // The bytes of the current entry, checked against the limits and the data of entries read
    // before; false, with nothing kept, when it is refused or cannot be read.
    bool readCurrentEntryBytes(const std::string& name, MallocBuffer& bytes, size_t& length);
    bool isSharingData(uint64_t start, uint64_t end, uint64_t entry) const;

    std::string m_readPath;
    // The temporary file being written and the target it replaces once complete.
    std::string m_writePath;
    std::string m_targetPath;
    void* m_unzip = nullptr;
    void* m_zip = nullptr;
    ReadLimits m_limits;
    uint64_t m_bytesRead = 0;
    std::vector<Entry> m_entries;
    // Positions in m_entries by ASCII-lowercased name.
    std::unordered_map<std::string, size_t> m_entryIndex;
    // A directory that could not be read to its end: the entries before the damage are indexed.
    bool m_directoryDamaged = false;
    // The data ranges of the entries read so far: start -> (end, entry number).
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> m_readRanges;
};

} // namespace zelkcore
