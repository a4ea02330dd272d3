#pragma once

#include "Core/Rooms/ERoomSlabType.h"
#include "Core/Walls/CPanel.h"

namespace zelkcore {

// The floor or the ceiling of a room: a panel whose shape is a closed plan path. Its thickness
// grows up from its reference plane (the placement's z) for a floor and down from it for a
// ceiling.
class CRoomSlab : public CPanel {
public:
    // Product flags: a slab the room database made and keeps in step with a room; and the mark
    // such a slab gets at creation, under which its contour points draw locked.
    static constexpr uint64_t OF_AutomaticSlab = 0x20000;
    static constexpr uint64_t OF_ContourLocked = 0x8000;

    CRoomSlab(CSpatialStructure* parent, ERoomSlabType type, bool newGuid);
    ~CRoomSlab() override;

    // A user slab of the type at the position, with the plan shape given in the slab's own plan;
    // null without a closed shape.
    static CObjPointer<CRoomSlab> createSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                      const Ogre::Vector3& position,
                                                      const std::shared_ptr<CXBezierPath>& shape);

    // An automatic slab of the type at the position; an empty shape leaves the shape to a later
    // reshape.
    static CObjPointer<CRoomSlab> createAutoSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                          float captionScale, const Ogre::Vector3& position,
                                                          const std::shared_ptr<CXBezierPath>& shape,
                                                          bool planAutoRepresentation);
    // Takes the shape, given in the storey's plan; false when the panel refuses it.
    bool rebuildSlabFromShape(const std::shared_ptr<CXBezierPath>& shape);

    bool isAutomatic() const { return (getOptionFlags() & OF_AutomaticSlab) != 0; }
    float getCaptionScale() const { return m_captionScale; }
    void setCaptionScale(float scale);
    // The area of the slab's contour as last measured; -1 once its shape changed.
    float getCachedArea() const { return m_cachedArea; }

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // The flattened plan shape in the parent's plan.
    CPolyContour* getContourImpl() const override;
    void loadResource(Ogre::Resource* resource) override;
    // The face is slot 0, the edge regions follow.
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {1, 0}; }
    // A slab without thickness shows only its face.
    unsigned getVirtualMaterialNamesCount() const override;
    // Only a slab that reaches below its reference plane is cut, by the openings and wall panels
    // it meets.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    ERoomSlabType getSlabType() const { return m_slabType; }

    // Automatic slabs follow their room: they are not turned, mirrored or edited point by point.
    bool canRotate() const override;
    bool canFlipXY() const override;
    bool canFlipSides() const override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int insertXYControlTo(int handle, const CXPoint& point) override;
    void removeXYControl(int handle) override;
    CXPoint getXYHandleLocation(int handle) const override;

    // The panel record, then the type, the caption's place and scale. Reading brings older records
    // to the current form; values that make no sense keep what the slab has.
    void serialize(CRootSerializer& serializer) override;

    // A floor's elevation is its walking surface, a ceiling's its underside; setting it changes
    // the thickness, never the reference plane. A thickness that is not finite is refused.
    float getElevation() const override;
    void setElevation(float elevation) override;
    bool setThickness(float thickness) override;
    // The thickness clamped to the storey: no higher than the storey, and no deeper below the
    // reference plane than the building slab it rests on or hangs from.
    float adjustThicknessValue(float thickness) const;

    void invalidateModel() override;
    // A user slab changes what the automatic slabs of its storey leave out.
    void invalidateDependentModels() override;

private:
    ERoomSlabType m_slabType = ERST_Floor;
    float m_captionScale = 0.01f;
    CXPoint m_captionLocation;
    float m_cachedArea = 0.0f;
};

} // namespace zelkcore
