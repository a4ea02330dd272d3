#pragma once

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreMaterial.h>
#include <OgrePlane.h>
#include <OgreRenderTargetListener.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Ogre {
class Camera;
class Entity;
class SubEntity;
class Viewport;
} // namespace Ogre

namespace zelkcore {

class CRepresentation;

// The product with a body in the 3D scene. Each mesh item of its model representation becomes an
// engine entity on a child node of the element's node; the entity and the nodes are named after
// the element's GUID, so that a picked entity leads back to its element.
class CElement : public CProduct, public CSceneNodeOwner, public Ogre::RenderTargetListener, public CGlueableObject {
public:
    // The faces of the local box, by outward normal.
    enum ELocalBoundPlane : int32_t {
        ELBP_Auto = 0,
        ELBP_MinY = 1,
        ELBP_MaxY = 2,
        ELBP_MinX = 3,
        ELBP_MaxX = 4,
        ELBP_MinZ = 5,
        ELBP_MaxZ = 6,
    };

    // One planar reflection: the element's own copy of a reflective material and its face.
    struct CReflectionDef {
        ELocalBoundPlane m_planeType = ELBP_Auto;
        Ogre::MaterialPtr m_material;
        float m_area = 0.0f;
    };

    // With `create` the scene node is made at once.
    CElement(CSpatialStructure* parent, bool create);
    ~CElement() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The product record, the glue options of a glueable element, the material slots, the GUIDs
    // of the glued products and the details address.
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void setParent(CSpatialStructure* parent) override;
    void eq(const CProduct* other) override;
    void makeSameAs(const CProduct* other, bool withPlacement) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    CGlueableObject* asGlueableObject() override;
    const CGlueableObject* asGlueableObject() const override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void destroyScene() override;
    void moveTo(const Ogre::Vector3& location, bool moveGlued) override;
    float getPitch() const override;
    void updateAllRepresentation() override;
    void beginOper(int oper, COperationData* data) override;
    void endOper(COperationData* data) override;
    int getLampType() const override;
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    Ogre::AxisAlignedBox _getWorldAABB(unsigned flags) const override;
    void setDetailsURL(const std::string& url) override;
    void updateSceneNodePlacement() override;
    bool collectSelfAndAllGluedProducts(std::vector<CObjPointer<CProduct>>& products) override;
    CRepresentItem* getAutoRepresentationItem(IfcGeometricProjectionEnum view) override;
    int getAutoRepresentationUsage(IfcGeometricProjectionEnum view) const override;
    // Usage bits: 1 raster image, 2 vector outline; 5 adds and 4 removes the raster image.
    bool setAutoRepresentationUsage(IfcGeometricProjectionEnum view, int usage) override;
    // The plan and elevation items take the footprint of the 3D model; view 0 means both.
    void updateRepresentation2DBounds(IfcGeometricProjectionEnum view) override;

    // The scene node owner's and the glueable side's tables.
    CSceneManager* getSceneManager() const override;
    const CRoot* getRoot() const override { return this; }
    CRoot* getRoot() override { return this; }
    void createScene() override;
    CProduct* asProduct() override { return this; }

    // Entities.
    virtual Ogre::SceneNode* getSceneNodeForEntity(int index) const;
    virtual void createEntities(bool withShadows);
    virtual void destroyEntities();
    // The element's GUID string followed by the index.
    void generateEntityName(std::string& name, int index) const;
    int getEntitiesCount() const;
    Ogre::Entity* getEntity(int index) const;
    Ogre::SubEntity* getSubEntity(int index, unsigned subIndex) const;
    Ogre::SubEntity* getSubEntity(int index, const std::string& subMeshName) const;
    int getEntityIdx(const Ogre::Entity* entity) const;
    bool setEntityMaterial(int index, const std::string& name);
    void setEntitiesVisibility(bool visible);
    void setCastShadows(bool cast);

    // Material slots.
    const std::string& getMaterialNameAt(unsigned index) const;
    virtual void setMaterialNameAt(unsigned index, const std::string& name);
    void addMaterialName(const std::string& name);
    void insertMaterialNameAt(unsigned index, const std::string& name, const CTextureTransform* transform);
    void removeMaterialNameAt(unsigned index);
    void removeAllMaterialNames();
    unsigned getMaterialNamesCount() const { return unsigned(m_materialNames.size()); }
    // The tile size as the user sees it; (-1, -1) out of range.
    Ogre::Vector2 getMaterialSize(unsigned index) const;
    void setMaterialSize(unsigned index, const Ogre::Vector2& size);
    const CTextureTransform& getMaterialTransform(unsigned index) const;
    void setMaterialTransform(unsigned index, const CTextureTransform& transform);
    unsigned getMaterialTransformsCount() const { return unsigned(m_materialTransforms.size()); }
    virtual const CTextureTransform* getVirtualMaterialTransformPtr(unsigned index) const;
    static bool getDefaultMaterialTransform(const std::string& name, CTextureTransform& out);
    void setDefaultMaterialSize(unsigned index);
    virtual unsigned getVirtualMaterialNamesCount() const;
    virtual unsigned getVirtualMaterialIndexFromTableIndex(unsigned index) const;
    virtual unsigned getRealMaterialIndexFromVirtual(unsigned index) const;
    virtual bool isVirtualMaterialVisible(unsigned index) const;
    virtual bool canBeTraversed() const;
    // The slot range of the material contour as (front, back): its runs use the slots from front
    // up to (slot count - back). (-1, -1) for elements without a material contour.
    virtual std::pair<int32_t, int32_t> getMaterialFrontBackOffset() const;
    bool hasMaterialDuplicates() const;
    bool hasTransparentMaterial();
    static bool getSubEntityMaterial(const Ogre::Entity* entity, unsigned subIndex, std::string& out);
    bool setSubEntityMaterial(Ogre::SubEntity* subEntity, const std::string& name);
    virtual void applyMaterials();
    void onMaterialChanged();

    // Gluing.
    bool glueObjectToElement(CProduct* product, EGluedByType gluedBy);
    virtual bool unglueObjectFromElement(CProduct* product, EGluedByType gluedBy);
    virtual bool hasIndirectlyGluedProduct(const CProduct* product) const;
    bool findGluingCycle(const CProduct* product) const;
    void collectAllGluedProducts(std::vector<CObjPointer<CProduct>>& products);
    void getGluedElemLPos(const std::vector<CObjPointer<CProduct>>& products, std::vector<Ogre::Vector3>& positions) const;
    void setGluedElemLPosRoll(const std::vector<CObjPointer<CProduct>>& products,
                              const std::vector<Ogre::Vector3>& positions, float roll);
    void removeMissingGluedElements();
    // Drops links to the element itself, repeated links and links that lead back to the element
    // through other glued products: a document can hold them, and every walk over glued products
    // would then never end.
    void removeGluingCycles();
    const std::vector<CObjPointer<CProduct>>& getGluedProducts() const { return m_gluedProducts; }

    // Reflections.
    static int getReflectionPlaneTypeFromMaterialName(const std::string& name);
    static Ogre::MaterialPtr getOriginBaseMaterialWithReflection(const std::string& name, int& planeType);
    static Ogre::MaterialPtr createUniqueMaterialWithReflection(const Ogre::MaterialPtr& base, const std::string& guid,
                                                                int planeType);
    void addReflection(const Ogre::MaterialPtr& material, int planeType);
    int getNearestLocalBoundPlaneType(const Ogre::Vector3& direction) const;
    static Ogre::Plane getPlane(const Ogre::AxisAlignedBox& box, int planeType);
    float getAngleSizeForCamera(const Ogre::Camera* camera) const;
    bool hasVisibleReflectionsForCamera(const Ogre::Camera* camera) const;
    unsigned updateReflections(const Ogre::Camera* camera, const Ogre::Viewport* viewport, unsigned firstTexture);
    void resetReflections();
    void clearReflections();
    const std::vector<CReflectionDef>& getReflections() const { return m_reflections; }
    void preRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent& event) override;
    void postRenderTargetUpdate(const Ogre::RenderTargetEvent& event) override;

    // Automatic plan images: the name of the shared image for a usage, a view, a direction and a
    // size in pixels; empty when the element has no mesh to draw it from.
    virtual std::string generateAutoRepresentationImageName(int usage, IfcGeometricProjectionEnum view,
                                                            const Ogre::Vector3& direction, const CXSize& size) const;

    // Names the view's automatic item and gives it the footprint of the model; false without one.
    bool initAutoImageRepresentItem(const std::string& name, IfcGeometricProjectionEnum view);
    // Gives every item of the view's representation the footprint of the box; false for a view
    // without a footprint or an empty one.
    bool updateRepresentation2DBoundsBy3DBounds(IfcGeometricProjectionEnum view, const Ogre::AxisAlignedBox& box);

    const std::string& getDetailsURL() const { return m_detailsURL; }

    // Whether the automatic item of the view's kind must be made again before it is drawn at that
    // size in pixels: always while the automatic representation is marked invalid; a picture
    // within half a pixel of the size is current, and while printing so is a larger one.
    bool isAutoRepresentationItemNeedUpdate(const CView2DBaseResourcer* view, const CXSize& size);
    // Names the automatic item of the view's kind after what it shows and has the project's picture
    // updater render it, later when `scheduled`, else at once. False without a project, an updater
    // or an automatic item.
    bool updateAutoRepresentationItem(CView2DBaseResourcer* view, bool scheduled, const CXSize& size);
    // Brings the automatic item up to date and draws it, falling back to the vector item when the
    // picture draws nothing. While printing, or where pictures are not rendered later, a fresh
    // picture is drawn and the item the view had is put back afterwards.
    bool drawAutoRepresentationItem(CX2DContext* context, CView2DBaseResourcer* view) override;
    // Draws one automatic item of the view; a plain element has no way to draw one.
    virtual bool drawAutoReprItemImpl(CX2DContext* context, CView2DBaseResourcer* view, CRepresentItem* item);

protected:
    // What eq and makeSameAs both take over from another element: glue, material slots, details.
    void copyElementValues(const CProduct* other);
    // The model representation (view kind 3), or null.
    CRepresentation* getModelRepresentation() const;
    static void logEngineException(const char* file, unsigned line, const std::exception* e);
    // The face an automatic reflection takes for the camera: with a model representation the one
    // the camera sees that its items cover most, weighed by how squarely it faces the camera;
    // without one the face turned most towards the viewer.
    int chooseAutomaticReflectionFace(const Ogre::Camera* camera, const Ogre::Affine3& transform,
                                      const Ogre::AxisAlignedBox& localBox) const;

    std::vector<std::string> m_materialNames;
    std::vector<CTextureTransform> m_materialTransforms;
    int32_t m_transparencyCache = -1;
    std::vector<CObjPointer<CProduct>> m_gluedProducts;
    std::string m_detailsURL;
    std::vector<CReflectionDef> m_reflections;
};

} // namespace zelkcore
