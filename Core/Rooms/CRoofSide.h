#pragma once

#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSideAttributes.h"

#include <vector>

namespace zelkcore {

class CPolyContour;

// One side of a roof: a vertical stack of segments (slopes, gables or holes), bottom first, and
// the faces the roof builder computed for them in the side's local space. The side builds its
// mesh segment by segment, each of its five materials in slot 5 x segment + material kind.
class CRoofSide : public CBuildingElement {
public:
    using Faces = std::vector<CRoofFace>;
    using Attributes = std::vector<CRoofSideAttributes>;

    CRoofSide(CSpatialStructure* parent, bool newGuid);
    ~CRoofSide() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void loadResource(Ogre::Resource* resource) override;
    // A gable segment whose hosted openings or wall panels cross its edge needs the solid kernel;
    // sides host no panels yet, so that never happens.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    unsigned getSegmentsCount() const { return unsigned(m_attributes.size()); }
    const Attributes& getAttributes() const { return m_attributes; }
    // One material slot per segment and material kind are kept in step with the segments.
    void setAttributes(Attributes attributes);
    const Faces& getFaces() const { return m_faces; }
    void setFaces(Faces faces);
    // The first outer (side 0: kind 2 or 4) or inner (side 1: kind 3 or 5) face of the segment;
    // null for another side or a segment out of range.
    const CRoofFace* getFace(int side, unsigned segment) const;
    // The outlines of the panels the face hosts, in the face's plane; empty while sides host none.
    CPolyContour getPanelsContourInFaceSpace(const CRoofFace& face) const;

private:
    Attributes m_attributes;
    Faces m_faces;
};

} // namespace zelkcore
