#pragma once

#include "Core/Walls/COpenFilling.h"

namespace zelkcore {

// Stairs standing in a slab opening: a library mesh that climbs from the storey below to the slab
// above, with a handrail above its top step. The mesh hangs from the stairs' origin, which sits at
// handrail height above the upper slab's top; the reported height counts from the elevation to
// the top step, so handrail height and elevation can change while the height stays. The stairs
// keep their plan place in the opening's stretched coordinates and follow the opening with it.
class CStairs : public COpenFilling {
public:
    CStairs(CSpatialStructure* parent, bool newGuid);
    ~CStairs() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void moveTo(const Ogre::Vector3& location, bool moveGlued) override;
    void moveBy(const Ogre::Vector3& delta) override;
    bool flipX() override;
    bool flipY() override;
    // The scaled mesh less the handrail, from the elevation; 0 without a mesh box.
    float getHeight() const override;
    // Refused without a mesh box, for a flat mesh and for a height that is not finite; the scaled
    // mesh is never lower than 0.01.
    bool _setHeight(float height) override;
    float getElevation() const override { return m_elevation; }
    // Keeps the height; a value that is not finite is refused.
    void setElevation(float elevation) override;
    void autoLocate() override;
    void rememberLocationInOpening() override;

    float getHandrailHeight() const { return m_handrailHeight; }
    // Keeps the height; values not above 0 become 0, values that are not finite are refused.
    bool setHandrailHeight(float height);

private:
    // The unscaled box of the model's items; with `load`, their files are loaded first when it is
    // not finite yet.
    Ogre::AxisAlignedBox getMeshBox() const;
    Ogre::AxisAlignedBox loadMeshBox();

    float m_handrailHeight = 0.0f;
    float m_elevation = 0.0f;
    // Set while autoLocate places the stairs.
    bool m_locating = false;
};

} // namespace zelkcore
