#pragma once

#include "Core/Serialization/CXmlSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;

// A document kept in one zip file: "project.xml" with the preview, the thumbnail and the resources
// as entries. Product data on the clipboard is the XML text of a writer of this form.
//
// The zip container itself is not available in this build: a reader of a zip file is null, and
// writing to a file or handling resources fails. The document tree works in memory: a reader of
// XML data and a writer whose writeDocumentToData() gives the XML text.
class CZippedXmlSerializer : public CXmlSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;

    ~CZippedXmlSerializer() override;

    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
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

private:
    explicit CZippedXmlSerializer(uint32_t mode);
};

} // namespace zelkcore
