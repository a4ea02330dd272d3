#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CPanel.h"

#include <OgreVector.h>

namespace Ogre {
class IndexData;
class Matrix4;
class VertexData;
} // namespace Ogre

#include <string>
#include <vector>

namespace zelkcore {

class CPlacement;

// A hole through the floor slabs of a storey, drawn as a plan outline, and the base of the
// openings of walls and roof sides. It owns the products standing in it, its fillings: it places
// them, scales and flips them with itself, and carries them through copies, events and document
// reads.
class CSlabOpening : public CPanel {
public:
    using Fillings = std::vector<CObjPointer<COpenFilling>>;

    CSlabOpening(CSpatialStructure* parent, bool newGuid);
    ~CSlabOpening() override;

    // An empty slab opening at the position whose plan shape the drawing tools fill; null when the
    // shape cannot be made.
    static CObjPointer<CSlabOpening> createEmptySlabOpening(CSpatialStructure* parent, const Ogre::Vector3& position);
    // An opening holding one new filling of the class (a slab opening for stairs, a wall opening
    // for the rest) with the mesh and plan symbol given; null when the parent makes no opening,
    // the empty opening when it makes no filling.
    static CObjPointer<CSlabOpening> createOpeningWithFilling(CSpatialStructure* parent, EClassIdentification fillingClass,
                                                             const std::string& meshName, const CPlacement& meshPlacement,
                                                             const std::string& planSymbol, float scale, bool update);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void setParent(CSpatialStructure* parent) override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    void visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void destroyScene() override;
    bool canRotate() const override { return true; }
    bool canFlipXY() const override { return true; }
    bool flipX() override;
    bool flipY() override;
    bool canFlipSides() const override { return true; }
    // A half turn about the local vertical axis that keeps the box in place; the fillings are not
    // told.
    bool flipSides() override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void beginOper(int oper, COperationData* data) override;
    void endOper(COperationData* data) override;
    // The shape's bounds united with those of the fillings.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // The opening's own outline, then its fillings: a hit of a filling picks the opening.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* excluded, bool pickLocked) override;
    float getWidth() const override;
    float getDepth() const override;
    bool _setWidth(float width) override;
    bool _setDepth(float depth) override;
    void invalidateModel() override;
    // The project cuts it again; the ceilings and floors around it and the slab above rebuild.
    void invalidateDependentModels() override;
    // The visibility volumes; a slab opening also finds its rooms again.
    void invalidatePortal() override;
    // Only the rooms on its sides, found again once asked.
    void forgetRoomHints();
    // From another opening: its panel values, representations and fillings; from another product:
    // its first filling takes after it. The scale across the host returns to 1.
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    // The plan item, filled below the fillings and stroked above them.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    // The element's box grown by the fillings': a slab opening's only in height.
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    bool doesProductHaveContourDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    CPolyContour* getContourImpl() const override;
    void loadResource(Ogre::Resource* resource) override;
    // The solid kernel is needed where the opening meets another slab opening or a wall panel, or
    // crosses the edge of a building slab.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;
    // The thickness of the building's slab above the storey the opening stands in, negative when
    // that slab is hidden; minus the project's default slab thickness without one.
    float getSignedThicknessFromTopSlab() const;
    // Each edge region takes one slot (openings two, a front and a back one).
    std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const override { return {0, 0}; }

    // Fillings.
    const Fillings& getFillings() const { return m_fillings; }
    // Appends a filling that is not held yet and binds it to this opening.
    void addFilling(const CObjPointer<COpenFilling>& filling, bool updateOutline);
    void updateFillingsPlacement();
    void updateFillingsRepresentation(IfcGeometricProjectionEnum view);
    void updateFillingsRepresentations();
    void updateFillingsStretchedCoordinates() override;
    // Multiplies each filling's scale, axis by axis.
    void applyAdditionalScaleToFillings(const Ogre::Vector3& factor);
    // Where the fillings stand, in the parent's space; false for a slab opening.
    virtual bool getFillingCentralPos(Ogre::Vector3& position) const;

    // Outline from a filling's mesh: the convex hull of its vertices seen along the opening's
    // drawing plane replaces (or, with `merge`, grows) the elevation shape in wall space, else the
    // plan shape.
    void updateRepresentFromFilling(const CObjPointer<COpenFilling>& filling, bool merge, bool inWallSpace);
    // Appends (x, z) with `useZ`, else (x, y), of every position the vertex data holds, through the
    // matrix when given; with index data, of the vertices its indices name. Indices and counts
    // that reach beyond a buffer are skipped, so a damaged mesh reads nothing outside it.
    static void collectPointsFromVertexData(std::vector<CXPoint>& points, const Ogre::VertexData* vertexData,
                                            bool useZ, const Ogre::Matrix4* matrix,
                                            const Ogre::IndexData* indexData = nullptr);
    // Shifts the points by their minimum, or with `centre` by the middle of their bounds, and
    // answers that origin.
    static CXPoint normalizePoints(std::vector<CXPoint>& points, bool centre);
    // The convex hull, counter-clockwise from the smallest point; false when it has fewer than
    // three points (fewer points, or all on one line). The input is reordered and shortened.
    static bool extractContourFromPointsAMC(std::vector<CXPoint>& points, std::vector<CXPoint>& hull);

    // Plan points of the parent against coordinates normalised to the plan shape's bounds, from
    // (-1, -1) to (1, 1).
    CXPoint getStretchedCoordinatesFromGlobal(const CXPoint& point) const;
    CXPoint getGlobalCoordinatesFromStretched(const CXPoint& point) const;

protected:
    // Reads or writes the "openingFillings" group; reading reuses a filling of the same class at
    // the same index and takes nothing but fillings.
    void serializeFillings(CRootSerializer& serializer);
    // Resizes the shape of the kind along x or y (the shape's own axes), scaling the fillings.
    bool resizeShape(IfcGeometricProjectionEnum view, bool alongX, float size, const Ogre::Vector3& fillingAxis,
                     int scaleAxis);
    bool mirrorShape(IfcGeometricProjectionEnum view, bool inX);
    void clearFillings();

private:
    Fillings m_fillings;
};

} // namespace zelkcore
