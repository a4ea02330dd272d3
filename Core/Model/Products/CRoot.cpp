#include "Core/Model/Products/CRoot.h"

#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

CRoot::CRoot() : m_guid(ZelkNullGuid) { ZelkCreateGuid(&m_guid); }

CRoot::CRoot(bool createGuid) : m_guid(ZelkNullGuid) {
    if (createGuid)
        ZelkCreateGuid(&m_guid);
}

CRoot::CRoot(const _GUID& guid) : m_guid(guid) {}

CRoot::~CRoot() = default;

bool CRoot::isKindOf(EClassIdentification classId) const { return classId == ECI_Root; }

EClassIdentification CRoot::getClassId() const { return ECI_Root; }

void CRoot::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        if (!serializer.loadValue(key_GUID, m_guid)) {
            // An object without a stored identity still must not share one with any other.
            ZelkCreateGuid(&m_guid);
        }
        m_guidString.clear();
    } else {
        serializer.storeValue(key_GUID, m_guid);
    }
}

void CRoot::afterLoadEvent(IfcGeometricProjectionEnum) {}

void CRoot::deleteRootEvent(CRoot*) {}

void CRoot::deleteRootsEvent(const std::unordered_set<const CRoot*>&) {}

const std::string& CRoot::getGUIDstring() const {
    if (m_guidString.empty()) {
        char text[23];
        m_guidString = getString64FromGuid(m_guid, text, sizeof text);
    }
    return m_guidString;
}

} // namespace zelkcore
