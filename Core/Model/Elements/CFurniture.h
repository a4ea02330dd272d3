#pragma once

#include "Core/Model/Elements/CElement.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/View3D/CLightOwner.h"

#include <string>

namespace zelkcore {

class CXColor;

class CPlacement;
class CRepresentItem;

// A library object placed from a mesh: a sofa, a lamp, a plant, an imported model. Its body is
// the mesh item of its model representation, its plan symbol an image item of its plan
// representation; its sizes are the mesh's box times its scale. It may carry lights and stands
// in rooms. The placement a creation is given lands on the mesh item; the product's own placement
// starts at identity.
class CFurniture : public CElement, public CLightOwner, public CRoomObject {
public:
    // The plan symbol shown while the mesh cannot be found.
    static constexpr const char* kMissingObjectSymbol = "_missing_object.svg";
    // The option bit that switches back-face culling off.
    static constexpr uint64_t OF_CullingOff = 0x80000000ull;

    CFurniture(CSpatialStructure* parent, bool newGuid);
    ~CFurniture() override;

    // Not inserted into `parent`; the mesh is loaded by name.
    static CObjPointer<CFurniture> create(CSpatialStructure* parent, const std::string& meshName,
                                          const std::string& symbolName, float representationScale, bool flag);
    static CObjPointer<CFurniture> create(CSpatialStructure* parent, const std::string& meshName,
                                          const CPlacement& placement, const std::string& symbolName,
                                          float representationScale, bool flag);
    // The mesh is loaded mirrored when the placement flips an odd number of axes, and the flips are
    // left out of the item's placement.
    static CObjPointer<CFurniture> createForImporter(CSpatialStructure* parent, const std::string& meshName,
                                                     const CPlacement& placement, const std::string& symbolName,
                                                     float representationScale);
    // With a mesh made already (an importer's), or none to load it by name.
    static CObjPointer<CFurniture> createImpl(CSpatialStructure* parent, const std::string& meshName,
                                              const Ogre::MeshPtr& mesh, const CPlacement& placement,
                                              const std::string& symbolName, float representationScale, bool flag);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The element record, the sort height and the lights.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CLightOwner* asLightOwner() override { return this; }
    const CLightOwner* asLightOwner() const override { return this; }
    CRoomObject* asRoomObject() override { return this; }
    const CRoomObject* asRoomObject() const override { return this; }
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void removeAllLights() override;
    // The lights leave the scene before the element's nodes, which carry theirs.
    void destroyScene() override;
    // The element's entities, then its lights on the node of the first entity while it is shown.
    void createEntities(bool withShadows) override;
    void destroyEntities() override;
    // The lights follow the node.
    void updateSceneNodePlacement() override;
    bool hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    bool canRotate() const override { return true; }
    bool canFlipXY() const override { return true; }
    bool flipX() override;
    bool flipY() override;
    bool canFlipSides() const override { return true; }
    // A half turn about z that keeps the object where it stands.
    bool flipSides() override;
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    bool canBeGrouped() const override { return true; }
    bool canBeGlued() const override { return true; }
    Ogre::Vector3 getAdjusted3DMoveDelta(const Ogre::Vector3& delta) override;
    bool isCullingOff() const override { return (getOptionFlags() & OF_CullingOff) != 0; }
    bool setCullingOff(bool off) override;
    bool canHatchShape() const override { return true; }
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    bool canUseAutoRepresentation(IfcGeometricProjectionEnum view, int usage) const override;
    float getWidth() const override;
    float getHeight() const override;
    float getDepth() const override;
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    bool _setDepth(float depth) override;
    void setElevation(float elevation) override;
    void onPlacementChanged() override;
    bool hasHandles() const override { return true; }
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override { return view == PLAN_VIEW; }
    int getMeasurementPointsCount() const override { return 12; }
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    bool isEVProduct(int subType) const override;
    bool isProductDrawingInEV() const override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override;

    // Shows the symbol in the plan representation, or the missing-object symbol while the mesh
    // is missing; a symbol that cannot be shown becomes a crossed rectangle. The item keeps the
    // symbol's name, so that a document saved meanwhile keeps it too.
    virtual void initRepresentItem2D(CRepresentation* representation, const std::string& symbolName);

    void setSortHeight(float height);
    // Rebuilds the engine entities from the model item.
    void rebuild3DMesh();

protected:
    bool initRepresentItem3D(CRepresentation* representation, const std::string& meshName, const Ogre::MeshPtr& mesh,
                             const CPlacement& placement, bool flag);
    void setMaterials();
    // The elevation drawing stroked in `stroke` and not filled (the fill colour set when given);
    // nothing without an elevation representation.
    void strokeElevationDrawing(const CXColor& stroke, const CXColor* fill);

private:
    // The plan flips of documents that stored them in the furniture's own values.
    static constexpr int kLegacyFlipX = 0x2;
    static constexpr int kLegacyFlipY = 0x4;

    // What documents of older versions kept elsewhere or implied, brought to today's values.
    void convertOlderDocumentValues(CRootSerializer& serializer);
    bool setSizeOnAxis(int axis, float size);
    // Draws one item of the view kind's representation; false without item or representation.
    bool drawReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item);
    // The automatic picture or outline is drawn as any item is, once it has something to show; until
    // then the symbol stands in.
    bool drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item) override;
};

} // namespace zelkcore
