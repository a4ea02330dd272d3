#pragma once

#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSideAttributes.h"

#include <OgreVector2.h>
#include <OgreVector3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelkcore {

class CCommands;
class CPolyContour;
class CXBezierPath;

// One side of a roof: a vertical stack of segments (slopes, gables or holes), bottom first, and
// the faces the roof builder computed for them in the side's local space. The side builds its
// mesh segment by segment, each of its five materials in slot 5 x segment + material kind.
class CRoofSide : public CBuildingElement {
public:
    using Faces = std::vector<CRoofFace>;
    using Attributes = std::vector<CRoofSideAttributes>;

    // The base line and position of a side as one value; the command layer stores it as a block
    // of 28 bytes: base point (3 floats), base direction (2), base length, roof index (int).
    struct BaseInfo {
        Ogre::Vector3 basePoint = Ogre::Vector3::ZERO;
        Ogre::Vector2 baseDirection = Ogre::Vector2::UNIT_X;
        float baseLength = 1.0f;
        int32_t roofIndex = 0;

        static constexpr unsigned kBytes = 28;
        void toBytes(unsigned char* bytes) const;
        // False, leaving the value as it is, unless the block is 28 bytes of finite values with a
        // direction that is not zero; the direction is normalised.
        bool fromBytes(const unsigned char* bytes, unsigned length);
    };

    // At most this many segments, and five virtual materials for each of them.
    static constexpr unsigned kMaxSegments = 30;
    static constexpr unsigned kVirtualMaterialsCount = 5 * kMaxSegments;

    CRoofSide(CSpatialStructure* parent, bool newGuid);
    ~CRoofSide() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void loadResource(Ogre::Resource* resource) override;
    // A gable segment needs the solid kernel when an opening or wall panel it hosts lies partly
    // on its face and partly beyond its edge.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    // A side of one slope or gable segment, last in its parent's order, with empty plan and
    // elevation drawings.
    static CObjPointer<CRoofSide> create(CSpatialStructure* parent, bool gable);

    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;

    const Ogre::Vector3& getBasePoint() const { return m_basePoint; }
    const Ogre::Vector2& getBaseDirection() const { return m_baseDirection; }
    float getBaseLength() const { return m_baseLength; }
    int getRoofIndex() const { return m_roofIndex; }
    BaseInfo getBaseInfo() const { return {m_basePoint, m_baseDirection, m_baseLength, m_roofIndex}; }
    // With `commands`, through the undoable base-line key (false when it refuses the value);
    // without, copies the values, moves the side's placement with them and lets the parent
    // re-sort its products.
    bool setBaseInfo(const BaseInfo& info, CCommands* commands = nullptr);
    // Location at the base point, turned about Z to the base direction.
    void updatePlacementFromBaseInfo();
    void onPlacementChanged() override;

    // The five material slots of one segment, as they travel with it.
    struct SegmentMaterials {
        std::vector<std::string> names;
        std::vector<CTextureTransform> transforms;
    };

    // Segment editing; each refuses (false) an index out of range and the rules' limits. The
    // segment's material slots come and go with it, so the segments above keep theirs; an
    // inserted segment starts with the default materials.
    bool insertSegment(unsigned index, const CRoofSideAttributes& attributes);
    bool removeSegment(unsigned index);
    // Empty for a segment without its slots.
    SegmentMaterials getSegmentMaterials(unsigned index) const;
    void setSegmentMaterials(unsigned index, const SegmentMaterials& materials);
    // Degrees, rounded to a tenth and clamped to 3 ... 89; refused for a segment that is no slope
    // or a value that is not finite.
    bool setSegmentAngle(unsigned index, float degrees);
    float getSegmentAngle(unsigned index) const;
    // The overhang of a segment lives on the lowest segment of the run of non-slopes below it.
    bool setSegmentOverhang(unsigned index, float metres);
    float getSegmentOverhang(unsigned index) const;
    float getSegmentEffectiveHeight(unsigned index) const;
    bool hasGable() const;
    // The true area of the outer faces (kinds 2 and 4).
    float getOuterBigFacesArea() const;
    // The height of the side's outer slope over a plan point of the parent's space, if it is over one.
    std::optional<float> getElevationAtPoint(const Ogre::Vector2& point) const;

    // The materials list: 150 entries, the last possible segment first.
    unsigned getVirtualMaterialNamesCount() const override { return kVirtualMaterialsCount; }
    unsigned getVirtualMaterialIndexFromTableIndex(unsigned tableIndex) const override;
    bool isVirtualMaterialVisible(unsigned virtualIndex) const override;
    // The segment material (kind 0 ... 4) a face kind wears.
    static unsigned getMaterialKindOfFaceKind(unsigned faceKind);

    // The plan: segment i's outer faces and gable footprints (kinds 2, 4 and 14), all of them for
    // -1; the whole side and segment 0 begin with the base line.
    std::shared_ptr<CXBezierPath> getLocalPlanViewShape(int segment, const Ogre::Matrix4* transform) const;
    static void appendFaceLocal2DShape(CXBezierPath& path, const CRoofFace& face, const Ogre::Matrix4* transform);
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;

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
    unsigned overhangOwner(unsigned index) const;

    Ogre::Vector3 m_basePoint = Ogre::Vector3::ZERO;
    Ogre::Vector2 m_baseDirection = Ogre::Vector2::UNIT_X;
    float m_baseLength = 1.0f;
    int32_t m_roofIndex = 0;
    Attributes m_attributes;
    Faces m_faces;
};

} // namespace zelkcore
