#pragma once

#include "Core/Model/Elements/CElement.h"
#include "Core/Rooms/CRoomObject.h"

#include <string>

namespace zelkcore {

class CRepresentation;

// A column of up to three library meshes stacked on its axis: a capital on top, a shaft in the
// middle and a base at the bottom. The shaft stretches so that the three fill the column's height;
// the capital and the base keep their own heights. Rooms know which columns stand in them.
class CColumn : public CElement, public CRoomObject {
public:
    // Model items in stacking order from the top, and the plan items that match them.
    enum : size_t { kCapitalItem = 0, kShaftItem = 1, kBaseItem = 2, kPartCount = 3 };

    CColumn(CSpatialStructure* parent, bool create);
    ~CColumn() override;

    // A new column of the meshes and plan images; null without a shaft mesh.
    static CObjPointer<CColumn> create(CSpatialStructure* parent, const std::string& shaftMesh,
                                       const std::string& shaftImage, const std::string& baseMesh,
                                       const std::string& baseImage, const std::string& capitalMesh,
                                       const std::string& capitalImage, float representationScale);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CRoomObject* asRoomObject() override { return this; }
    const CRoomObject* asRoomObject() const override { return this; }
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    bool hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const override;
    // Resizes the plan footprint; the side opposite the handle stays. Refused (-1) while the
    // size is locked in either plan direction.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    bool canRotate() const override { return true; }
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    bool canBeGrouped() const override { return true; }
    // Columns stand on their own: they are never glued, except for the moment the library sets
    // a new one onto what stands below it.
    bool canBeGlued() const override { return m_canBeGlued; }
    void setCanBeGlued(bool glueable) { m_canBeGlued = glueable; }
    using CElement::getAdjusted3DMoveDelta;
    // A horizontal move keeps the column on its floor: the correction is added in the plan and
    // the vertical part dropped; otherwise the delta stands.
    Ogre::Vector3 getAdjusted3DMoveDelta(const Ogre::Vector3& delta, const Ogre::Vector3& correction,
                                         bool horizontal) const;
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    bool canHatchShape() const override { return true; }
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    float getWidth() const override;
    float getHeight() const override { return m_height; }
    float getDepth() const override;
    bool _setWidth(float width) override;
    // Refused unless above base and capital together.
    bool _setHeight(float height) override;
    bool _setDepth(float depth) override;
    void setElevation(float elevation) override;
    void onPlacementChanged() override;
    bool hasHandles() const override { return true; }
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    // The plan bound's four corners, then the model box's eight.
    int getMeasurementPointsCount() const override { return 12; }
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    bool isEVProduct(int subType) const override;
    bool isProductDrawingInEV() const override { return true; }
    // The elevation starts stroked in black and filled in white.
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override;
    std::string generateAutoRepresentationImageName(int usage, IfcGeometricProjectionEnum view,
                                                    const Ogre::Vector3& direction, const CXSize& size) const override;
    // The elevation outline drawn upright with the first drawing settings' colours, hatched while
    // no operation runs on the column.
    bool drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) override;
    // Into an elevation's draw space the column only moves: it is always seen upright.
    CXAffineTransformStruct localToEVDrawSpaceMatrix(const CView2DBaseResourcer* view) const;

    // Names and loads the model items; false without a shaft mesh. Unless forced, items that have
    // a mesh already keep it.
    bool init3DRepresentItems(CRepresentation* representation, const std::string& shaftMesh,
                              const std::string& baseMesh, const std::string& capitalMesh, bool force);
    void init2DRepresentItems(CRepresentation* representation, const std::string& shaftImage,
                              const std::string& baseImage, const std::string& capitalImage);
    // Material slots in the order of the parts' sub-meshes.
    void getOriginalMaterialsFromMeshes();
    // Stacks the parts to the heights: each centred on the axis, the shaft filling the middle.
    void onHeightsChanged();
    void rebuild3DMesh();

    float getBaseHeight() const { return m_baseHeight; }
    float getCapitalHeight() const { return m_capitalHeight; }
    // Refused unless finite, not negative, and the shaft keeps some height between base and
    // capital; the parts are stacked again.
    bool setBaseHeight(float height);
    bool setCapitalHeight(float height);

private:
    float m_capitalHeight = 0.0f;
    float m_height = 0.0f;
    float m_baseHeight = 0.0f;
    bool m_canBeGlued = false;
};

} // namespace zelkcore
