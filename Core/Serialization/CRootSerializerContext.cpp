/*
 * Keeps the representations that the records of one document read share, looked up by GUID; the
 * map holds a CObjPointer to each, while callers get a plain pointer, null for an unknown GUID.
 */
#include "Core/Serialization/CRootSerializerContext.h"

#include "Core/Library/CRepresentation.h"

namespace zelkcore {

CRootSerializerContext::CRootSerializerContext() = default;

CRootSerializerContext::~CRootSerializerContext() = default;

CRepresentation* CRootSerializerContext::findSharedRepresentation(const IfcGloballyUniqueId& guid) const {
    const auto found = m_sharedRepresentations.find(guid);
    return found != m_sharedRepresentations.end() ? found->second.get() : nullptr;
}

void CRootSerializerContext::addSharedRepresentation(const IfcGloballyUniqueId& guid,
                                                     CRepresentation* representation) {
    // A null adds nothing, and emplace leaves the first entry in place when a GUID comes twice.
    if (representation)
        m_sharedRepresentations.emplace(guid, CObjPointer<CRepresentation>(representation));
}

} // namespace zelkcore
