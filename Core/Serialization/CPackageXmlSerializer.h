#pragma once

#include "Core/Serialization/CXmlSerializer.h"

#include <memory>
#include <string>
#include <vector>

namespace zelkcore {

class CXData;

// A document kept as a folder package: "project.xml", "QuickLook/Preview.pdf", "Icon.jpg" and the
// resource folders are files and folders inside one directory.
//
// The package container itself is not available in this build: a reader of a folder is null, and
// writing to a folder or handling resources fails. The document tree works in memory: a reader of
// XML data and a writer whose writeDocumentToData() gives the XML text.
class CPackageXmlSerializer : public CXmlSerializer {
public:
    using CRootSerializer::readResource;
    using CRootSerializer::writeResource;

    ~CPackageXmlSerializer() override;

    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    // A reader of XML data in memory; it has no container, so it reads no resources.
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);

    SerializationFormat getFormat() const override { return SF_Package; }
    std::shared_ptr<CXData> writeDocumentToData() override;
    bool writeDocumentToUrl(const std::string& path) override;
    bool readResourceNames(const std::string& documentPath, const std::string& folder,
                           std::vector<std::string>& names) override;
    std::shared_ptr<CXData> readResource(const std::string& documentPath, const std::string& name,
                                         uint32_t flags) override;
    bool writeResource(std::shared_ptr<CXData> data, const std::string& documentPath, const std::string& name,
                       uint32_t flags) override;

private:
    explicit CPackageXmlSerializer(uint32_t mode);
};

} // namespace zelkcore
