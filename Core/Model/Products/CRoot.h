#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Products/CRefCounter.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"

#include <string>
#include <unordered_set>

namespace zelkcore {

class CRootSerializer;

// Base of every persistent model object: its identity, its class id and the hooks that document
// loading and deletion call.
class CRoot : public CRefCounter {
public:
    // With a new GUID.
    CRoot();
    // With a new GUID when `createGuid` is set, else the null GUID.
    explicit CRoot(bool createGuid);
    explicit CRoot(const _GUID& guid);
    ~CRoot() override;

    // True for the class's own id and the ids of all its bases.
    virtual bool isKindOf(EClassIdentification classId) const;
    virtual EClassIdentification getClassId() const;
    virtual void serialize(CRootSerializer& serializer);
    // Called once a document has been read, with the view kind being set up.
    virtual void afterLoadEvent(IfcGeometricProjectionEnum view);
    // Called when `root` is about to be deleted, so that references to it can be dropped.
    virtual void deleteRootEvent(CRoot* root);
    // Called once when all of `roots` go together (the children of a structure that is destroyed):
    // what deleteRootEvent() does for each of them that is neither this object nor its parent, so
    // that no object has to be told of every other one by one. A class that overrides
    // deleteRootEvent() for such roots overrides this as well.
    virtual void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots);

    const _GUID& getGUID() const { return m_guid; }
    // The 22-character form of the GUID, made on first use.
    const std::string& getGUIDstring() const;

protected:
    // Objects read with new GUIDs take theirs here; the cached text is made again.
    void setGUID(const _GUID& guid) {
        m_guid = guid;
        m_guidString.clear();
    }

private:
    _GUID m_guid;
    mutable std::string m_guidString;
};

} // namespace zelkcore
