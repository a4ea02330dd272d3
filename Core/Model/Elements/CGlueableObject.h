#pragma once

#include <OgreVector.h>

#include <cstdint>

namespace Ogre {
class Quaternion;
}

namespace zelkcore {

class CElement;
class COperationData;
class CProduct;
class CRootSerializer;

// The sides by which a product is glued to an element; each equals its glue-option bit.
enum EGluedByType : uint16_t {
    EGBT_Top = 2,
    EGBT_Bottom = 4,
    EGBT_Left = 8,
    EGBT_Right = 16,
    EGBT_Back = 32,
    EGBT_Front = 64,
    EGBT_AllSides = 254,
    EGBT_None = 255,
};

// The sides searched for an element to glue to, each along its direction in the product's frame.
enum EGluingSide : int {
    EGS_Top = 0,    // +Z
    EGS_Bottom = 1, // -Z
    EGS_Left = 2,   // -X
    EGS_Right = 3,  // +X
    EGS_Front = 4,  // -Y
    EGS_Back = 5,   // +Y
};

// The side of a product that can be glued to the nearest element: its glue options and the sides
// by which it is glued now. The links themselves are kept by the elements it is glued to.
class CGlueableObject {
public:
    // Glue option bits.
    static constexpr uint16_t kGluingOff = 0x1;

    CGlueableObject();
    CGlueableObject(const CGlueableObject&) = delete;
    CGlueableObject& operator=(const CGlueableObject&) = delete;
    virtual ~CGlueableObject();

    virtual CProduct* asProduct() = 0;
    virtual void serialize(CRootSerializer& serializer);
    // A plan or 3D move unglues the product from its hosts; a plan move also forgets the sides.
    virtual void beginOper(int oper, COperationData* data);
    virtual void endOper(COperationData* data);

    uint16_t getGlueOptions() const { return m_glueOptions; }
    void setGlueOptions(uint16_t options) { m_glueOptions = options; }
    uint16_t getGluedBy() const { return m_gluedBy; }
    // On sets the bits, off clears them; all sides clears every bit, none changes nothing.
    void setGluedBy(EGluedByType type, bool on);
    // Copies the glue options only.
    void eq(const CGlueableObject* other);
    // A 3D move of the product turned `direction` kept off the axes its glue sides (and a locked
    // elevation) hold still: zero when all three are held.
    Ogre::Vector3 glueLockedMoveDelta(const Ogre::Vector3& delta, const Ogre::Quaternion& direction,
                                      bool elevationLocked) const;

    // The element found on one side within `distance` (beyond the product's height for top and
    // bottom), or null; with `apply` the product snaps onto it, or for top and bottom without a
    // hit onto its storey's ceiling or floor. `offset` accumulates the move to the surface.
    CElement* glueToNearestElement(bool apply, EGluingSide side, Ogre::Vector3* offset, float distance);
    // Snaps during an interactive move without recording links; whether any side found an element.
    bool gluingSnapToElement(float distance, bool force, Ogre::Vector3* offset);
    // Finds and records the glue links after an operation; whether any link was made.
    bool glueToElement(float distance);
    // Moves the product onto the found surface; a side snap also turns it to face the surface.
    void doGluingSnap(const Ogre::Vector3& offset, float angle, const Ogre::Vector3& hitPoint, EGluingSide side);

    // Takes the product out of the glued lists of every element under `root` and clears its
    // glued-by bits; true when a link was removed.
    static bool unglueFromHierarchy(CProduct* root, CProduct* product, EGluedByType type);

private:
    // Whether the glue options let the product be glued now; the product when they do.
    CProduct* productForGluing();

    uint16_t m_glueOptions = 0;
    uint16_t m_gluedBy = 0;
};

} // namespace zelkcore
