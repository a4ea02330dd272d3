#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/View3D/CLightOwner.h"

#include <OgreMaterial.h>
#include <OgreRay.h>
#include <OgreVector.h>

#include <string>

namespace Ogre {
class BillboardSet;
class Camera;
class SceneManager;
class SceneNode;
} // namespace Ogre

namespace zelkcore {

class CRepresentation;

// A 3D image: a picture standing upright in the scene as an engine billboard that turns about the
// vertical to face the camera, its lower edge on the floor at the location. Its one material, made
// from the picture's texture, gives its natural size; in the plan it shows as a circle as wide as
// the picture.
class CSprite : public CElement, public CLightOwner {
public:
    static const char* const kPlanSymbolName;

    CSprite(CSpatialStructure* parent, bool newGuid);
    ~CSprite() override;

    // A new sprite (not inserted) with the material of the texture and its plan symbol; it is made
    // even when no material could be.
    static CObjPointer<CSprite> create(CSpatialStructure* parent, const std::string& textureName,
                                       const std::string& name, float scale);

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The element record and the lights.
    void serialize(CRootSerializer& serializer) override;
    // Also copies the lights of a light owner.
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CLightOwner* asLightOwner() override;
    const CLightOwner* asLightOwner() const override;
    void destroyScene() override;
    void removeAllLights() override;
    // The plan symbol is made again; the 3D view gets a new billboard.
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    // Resizes through a handle, keeping the picture's proportions; -1 while any size is locked.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // The plan symbol, with the furniture line width.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    void pickXYHandle(PickingParameterStruct& params) override;
    CXPoint getXYHandleLocation(int handle) const override;
    bool canBeGrouped() const override;
    bool canBeGlued() const override;
    // Empty for callers skipping excluded products when the sprite casts no shadow.
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    bool canHatchShape() const override;
    float getWidth() const override;
    float getHeight() const override;
    float getDepth() const override;
    // The footprint stays square: the width sets the x and y scales together.
    bool _setWidth(float width) override;
    bool _setHeight(float height) override;
    bool _setDepth(float depth) override;
    void setElevation(float elevation) override;
    void updateSceneNodePlacement() override;
    bool hasHandles() const override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override;
    // 0-3 the plan corners, 4-11 the corners of the 3D box.
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    // Every handle keeps the aspect ratio, within the product's resize sizes over the x scale.
    int calculateResizedRect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out) override;
    CSceneManager* getSceneManager() const override;
    Ogre::SceneNode* getSceneNodeForEntity(int index) const override;
    void setMaterialNameAt(unsigned index, const std::string& name) override;
    void createEntities(bool withShadows) override;
    void destroyEntities() override;

    bool initMaterialByTexture(const std::string& textureName, const std::string& name);
    void initRepresentItem2D(CRepresentation* representation);

    // The only material.
    void setMaterial(const std::string& name);
    Ogre::MaterialPtr getMaterialPtr() const;
    bool checkHasValidMaterial() const { return bool(getMaterialPtr()); }
    // The first texture of the material, "" without one, and its file.
    std::string getMaterialTextureName() const;
    std::string getMaterialTextureFullPath() const;

    // The picture's natural width and height in metres, from the material size.
    Ogre::Vector2 getNaturalSize() const;
    // Width and height; nothing while the natural size is not positive.
    void setRealSize(const CXSize& size);

    bool createBillboardSet(Ogre::SceneManager* sceneManager);
    void attachToSceneNode(Ogre::SceneNode* node);
    void detachBillboardSet();
    void destroyBillboardSet();
    Ogre::BillboardSet* getBillboardSet() const { return m_billboardSet; }

    // The rectangle a handle drag makes when both sides change by one factor: corners move along
    // their diagonal, side handles scale the other side about its middle. Without limits a drag
    // over the opposite side mirrors the rectangle and answers the handle now under the pointer.
    static int resizeKeepingAspect(int handle, const CXRect& rect, const CXPoint& point, CXRect& out,
                                   const ResizeLimits* limits);

    // The axes the billboard spans for that camera, in the space of the set's parent node.
    void getBillboardAxes(Ogre::Vector3* x, Ogre::Vector3* y, const Ogre::Camera* camera) const;
    // The billboard's origin and the ends of its axes in world space; false without a camera or an
    // attached set, or when an axis has no length.
    bool getBillboardPlane(const Ogre::Camera* camera, Ogre::Vector3& origin, Ogre::Vector3& xEnd,
                           Ogre::Vector3& yEnd) const;
    // Whether the ray meets the billboard as the camera sees it; the distance along the ray and the
    // point on a hit.
    bool intersectWithRay(const Ogre::Ray& ray, const Ogre::Camera* camera, float& distance,
                          Ogre::Vector3* point) const;

private:
    Ogre::BillboardSet* m_billboardSet = nullptr;
};

} // namespace zelkcore
