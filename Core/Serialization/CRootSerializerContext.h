#pragma once

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EClassIdentification.h"

#include <map>
#include <set>

namespace zelkcore {

class CRepresentation;

// What the records of one document read share beyond the serializer's values: which product
// classes the read takes, and the representations that older documents shared between products.
class CRootSerializerContext {
public:
    CRootSerializerContext();
    ~CRootSerializerContext();

    // An empty filter takes every class.
    void setClassFilter(std::set<EClassIdentification> classes) { m_classFilter = std::move(classes); }
    bool passesClassFilter(EClassIdentification classId) const {
        return m_classFilter.empty() || m_classFilter.count(classId) != 0;
    }

    // Structures read inside one another. A document may nest groups without end; past this
    // depth their lists are not read, so that reading never runs out of stack.
    static constexpr unsigned kMaxStructureDepth = 64;
    bool enterStructure() { return ++m_structureDepth <= kMaxStructureDepth; }
    void leaveStructure() { --m_structureDepth; }

    // Older documents let two products name one representation by its GUID; each reader of that
    // GUID after the first takes a copy, so no two products share one.
    CRepresentation* findSharedRepresentation(const IfcGloballyUniqueId& guid) const;
    void addSharedRepresentation(const IfcGloballyUniqueId& guid, CRepresentation* representation);

private:
    std::set<EClassIdentification> m_classFilter;
    unsigned m_structureDepth = 0;
    std::map<IfcGloballyUniqueId, CObjPointer<CRepresentation>> m_sharedRepresentations;
};

} // namespace zelkcore
