#include "Core/Serialization/CDictArchive.h"

namespace zelkcore {

CObjPointer<CRootSerializer> CDictArchive::createDocumentReader(const std::string&, uint32_t) {
    return nullptr;
}

CObjPointer<CRootSerializer> CDictArchive::createDocumentReader(std::shared_ptr<CXData>, uint32_t) {
    return nullptr;
}

CObjPointer<CRootSerializer> CDictArchive::createDocumentWriter(SerializationFormat, uint32_t) {
    return nullptr;
}

} // namespace zelkcore
