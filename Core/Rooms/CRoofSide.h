#pragma once

#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Rooms/CRoofFace.h"
#include "Core/Rooms/CRoofSideAttributes.h"
#include "Core/Walls/CPanelHost.h"

#include <OgreVector.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelkcore {

class CCommands;
class CPolyContour;
class CView2DPanelHostResourcer;
class CXBezierPath;

// One side of a roof: a vertical stack of segments (slopes, gables or holes), bottom first, and
// the faces the roof builder computed for them in the side's local space. The side builds its
// mesh segment by segment, each of its five materials in slot 5 x segment + material kind. Roof
// windows and wall panels sit on its faces as on a wall's.
class CRoofSide : public CBuildingElement, public CPanelHost {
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
    // A gable segment whose hosted openings or wall panels cross the edge where its outer and
    // inner faces stop overlapping needs the solid kernel.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    // A side of one slope or gable segment, last in its parent's order, with empty plan and
    // elevation drawings.
    static CObjPointer<CRoofSide> create(CSpatialStructure* parent, bool gable);

    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    // The side's own panels let go of it when it goes; the elevation view leaves a side that goes
    // or whose roof goes for the current storey.
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    // The hosted panels are unlinked with undo before the side leaves its roof.
    void beforeRemoveEvent() override;
    // Moves and turns of a side act on its roof.
    CProduct* getOperationRoot() override;
    const CProduct* getOperationRoot() const override;
    // Sides sort by their place in the roof.
    int getInstanceSortingWeight() const override { return -m_roofIndex; }
    // The mesh's box; before there is a mesh, the box of the base line.
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    // Marks the elevation's contours, the bounds and the mesh, and the roof for its rebuild; the
    // elevation view is told to fit its host again when it shows this side.
    void invalidateModel() override;
    void invalidateDependentModels() override;
    bool isProductDrawingInEV() const override { return true; }
    // A dimension never carries a roof side: the roof rebuilds it.
    bool isMovedOrResizedByMeasurement() const override { return false; }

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

    // The elevation view: the faces it shows of this side (or of the host it inspects) in its
    // draw space, and hits near the outline of the face it edits.
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;

    // ---- The side as the host of roof windows and wall panels ----
    CPanelHost* asPanelHost() override { return this; }
    const CPanelHost* asPanelHost() const override { return this; }
    CProduct* asProduct() override { return this; }
    // 0 outside the side's plan shape, 4 on a gable's footprint, 2 elsewhere on the side.
    int getPanelHostPriority(const CXPoint* points, unsigned count, float tolerance) const override;
    PanelSnapInfo getPanelSnapInfo(const CPanel* panel, const CXPoint* point) const override;
    // The segment whose height band the panel's location lies in.
    int getSegmentForPanelWithElevation(const CPanel* panel) const override;
    float getThicknessForPanelWithElevation(const CPanel* panel) const override;
    std::shared_ptr<CXBezierPath> getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    float getRealPanelHostWidth(const CView2DPanelHostResourcer* view) const override;
    std::shared_ptr<CXBezierPath> getMinPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    std::shared_ptr<CXBezierPath> getMaxPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    bool getPanelTransformStructInFaceSpace(const CPanel* panel, CXAffineTransformStruct& transform) const override;
    float getCurrentPanelHostThickness(const CView2DPanelHostResourcer* view) const override;
    bool snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>& panel, Panel3DSnapInfo& info) const override;
    bool snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>& panel, const CXPoint& point,
                                    CPlacement& placement) const override;
    void afterPanelLinked(const CPanel* panel) override;
    void beforePanelUnlinked(const CPanel* panel) override;
    // The face the elevation view edits, mirrored so that it is seen from the front.
    std::shared_ptr<CXBezierPath> getRealPanelHostContour(const CView2DPanelHostResourcer* view) const;
    // Where panels may move on a face: the face cut just above its eave line.
    bool getPanelMovingContour(const CRoofFace& face, CPolyContour& contour) const;
    // Where openings may move on a segment: what its outer and inner faces share, above the eave.
    bool getOpeningMovingContour(unsigned segment, CPolyContour& contour) const;

    unsigned getSegmentsCount() const { return unsigned(m_attributes.size()); }
    // The segments, each with the materials and texture placements its slots hold now.
    const Attributes& getAttributes() const;
    // Replaces the segments and writes every material slot again from them. With faces, the faces
    // are replaced too; without, the side and its roof are marked for a rebuild.
    void setAttributes(Attributes attributes, const Faces* faces = nullptr);
    const Faces& getFaces() const { return m_faces; }
    void setFaces(Faces faces);
    // The first outer (side 0: kind 2 or 4) or inner (side 1: kind 3 or 5) face of the segment;
    // null for another side or a segment out of range.
    const CRoofFace* getFace(int side, unsigned segment) const;
    // The outlines of the visible panels the face hosts on its side of the roof, in the face's
    // plane; empty when the side hosts none.
    CPolyContour getPanelsContourInFaceSpace(const CRoofFace& face) const;

private:
    unsigned overhangOwner(unsigned index) const;
    // The face the elevation view edits on this side, with its side and segment; null when the
    // view shows another product.
    const CRoofFace* shownFace(int* side, int* segment) const;
    float segmentThickness(int segment) const;

    Ogre::Vector3 m_basePoint = Ogre::Vector3::ZERO;
    Ogre::Vector2 m_baseDirection = Ogre::Vector2::UNIT_X;
    float m_baseLength = 1.0f;
    int32_t m_roofIndex = 0;
    // Refreshed from the material slots by getAttributes.
    mutable Attributes m_attributes;
    Faces m_faces;
};

} // namespace zelkcore
