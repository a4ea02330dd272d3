#pragma once

#include <cstdint>

namespace zelkcore {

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

    // Takes the product out of the glued lists of every element under `root` and clears its
    // glued-by bits; true when a link was removed.
    static bool unglueFromHierarchy(CProduct* root, CProduct* product, EGluedByType type);

private:
    uint16_t m_glueOptions = 0;
    uint16_t m_gluedBy = 0;
};

} // namespace zelkcore
