#pragma once

#include "Core/Serialization/CRootSerializer.h"

#include <memory>
#include <string>

namespace zelkcore {

class CXData;

// A document kept as nested property-list dictionaries in a bundle whose "Contents/Resources" folder
// holds "project.shx". This build has no property-list form: its readers and its writer are null,
// so the factories go on to the XML forms.
class CDictArchive : public CRootSerializer {
public:
    static CObjPointer<CRootSerializer> createDocumentReader(const std::string& path, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentReader(std::shared_ptr<CXData> data, uint32_t mode);
    static CObjPointer<CRootSerializer> createDocumentWriter(SerializationFormat format, uint32_t mode);
};

} // namespace zelkcore
