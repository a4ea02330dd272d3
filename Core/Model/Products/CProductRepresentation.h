#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"

#include <memory>
#include <vector>

namespace zelkcore {

class CRepresentation;
class CRootSerializer;
class CXBezierPath;

// A product's views: its representations in insertion order, each for one view kind. Lookups take
// the first of a kind; later ones of the same kind are reached only by iterating.
class CProductRepresentation {
public:
    using Representations = std::vector<CObjPointer<CRepresentation>>;

    CProductRepresentation();
    CProductRepresentation(const CProductRepresentation&) = delete;
    CProductRepresentation& operator=(const CProductRepresentation&) = delete;
    ~CProductRepresentation();

    CRepresentation* getFirstRepresentation(IfcGeometricProjectionEnum view) const;
    // The hand-made outline of the first representation of the kind; null without one.
    std::shared_ptr<CXBezierPath> getFirstRepresentationModelShape(IfcGeometricProjectionEnum view) const;
    // The first representation of the kind (the scale is then ignored), else a new one appended;
    // null for a kind a representation cannot have.
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale);
    // Replaces the list by copies of the other's representations, items cloned.
    void copyFromRepresentations(const CProductRepresentation& other);
    // The drawing settings of the other's first plan and elevation representations, taken only
    // where both lists of settings have the same, non-zero length.
    void copyDrawingParamsFromRepresentations(const CProductRepresentation& other);
    // The lock bit of the other's first representation of the same kind.
    void copyPersistentFlagsFromRepresentations(const CProductRepresentation& other);
    void freeReloadableResources();
    void loadExternalResources();
    // The list "representations". Reading replaces the list only when the document has one;
    // older documents' shared and duplicate representations are made into one of each kind per
    // product.
    void serialize(CRootSerializer& serializer);

    const Representations& getRepresentations() const { return m_representations; }

private:
    Representations m_representations;
};

} // namespace zelkcore
