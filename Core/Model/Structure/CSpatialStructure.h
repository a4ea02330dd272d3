#pragma once

#include "Core/Model/Elements/CSceneNodeOwner.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CProduct.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zelkcore {

class CWall;

// The container product: the site, a building, a storey, a group, a roof. It owns its children in
// two lists: the product list (elements and sub-structures, kept sorted so that drawing and picking
// can walk them back to front) and the auxiliary list (cameras, annotations, guides, camera paths),
// and forwards the model's lifecycle events to them. Its scene node carries the nodes of its
// children.
class CSpatialStructure : public CProduct, public CSceneNodeOwner {
public:
    using Products = std::vector<CObjPointer<CProduct>>;

    // With `create` the structure gets a new GUID.
    CSpatialStructure(CSpatialStructure* parent, bool create);
    ~CSpatialStructure() override;

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The product record, then the lists "auxiliaryProducts" and "products".
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    // Products, then (unless the behaviour skips them) auxiliary products, with the structure
    // itself visited before and/or after them.
    void visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void setupViewContextEvent(CViewContext* context) override;
    void removeAllLights() override;
    // The union of the children's local bounds, each carried through the child's placement;
    // layout guides do not count.
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // The merge of the products' boxes in this structure's space; auxiliary products do not count.
    Ogre::AxisAlignedBox getLocalAABB(unsigned flags) const override;
    float getHeight() const override;
    void setElevation(float elevation) override;
    CBuildingStorey* getMyBuildingStorey() const override;
    void setParent(CSpatialStructure* parent) override;
    void destroyScene() override;
    void updateSceneNodePlacement() override;
    Ogre::AxisAlignedBox _getWorldAABB(unsigned flags) const override;

    // Plan drawing, back to front: pictures, products, other annotations, layout guides last.
    // Outside the area being redrawn only the layout guides, which span the whole view, draw.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawLabels(CX2DContext* context, CView2DBaseResourcer* view) override;
    // Tries the children top-most first; `previous` (the product picked by the last click) makes a
    // repeated click pick the next product underneath. The point is in the parent's plan.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* previous, bool pickLocked) override;

    // The scene node owner's side.
    CSceneManager* getSceneManager() const override;
    const CRoot* getRoot() const override { return this; }
    CRoot* getRoot() override { return this; }
    // Under the parent structure's node, or under the project's for the site.
    void createScene() override;

    // Takes a product out of either list; its index there, or -1. A product that is not listed
    // here is left exactly as it was: no event runs for it.
    // Writes or reads one product list: each item holds its class name and the product's record.
    // Reading empties the list first (predefined cameras, which are never stored, stay), skips
    // items whose class is missing, filtered out or not made here, and then hands the products
    // of a "products" list to the references waiting for them.
    static void serialize(CObjPointer<CSpatialStructure> owner, CRootSerializer& serializer,
                          std::vector<CObjPointer<CProduct>>& list, bool auxiliary);
    // A product of the class with this structure as its parent, for reading; null for a class
    // that is never listed or that cannot be made yet.
    CObjPointer<CProduct> createNewProduct(EClassIdentification classId, bool newGuid);

    virtual int removeProduct(CProduct* product);

    // While one is open on this thread, an element taken out of a structure hears of its own
    // going at once, and the products left hear of all that went together when the outermost
    // one closes: taking many out costs their number, not its square (each would otherwise tell
    // every product of its storey). For giving up a big read, where no step between the removals
    // asks the products left about the ones gone.
    class RemovalBatch {
    public:
        RemovalBatch();
        ~RemovalBatch();
        RemovalBatch(const RemovalBatch&) = delete;
        RemovalBatch& operator=(const RemovalBatch&) = delete;

    private:
        static void tellOfRemovals(
            const std::vector<std::pair<CObjPointer<CSpatialStructure>, CObjPointer<CProduct>>>& removed);
    };

    // An element or a spatial structure goes into the sorted product list, anything else into the
    // auxiliary list; the product's parent becomes this structure.
    void addProduct(CProduct* product);
    // `addProduct`, then the product's `afterInsertEvent`.
    void insertProduct(CProduct* product, CViewResourcer* view);
    // False, logging it, when the product already stands at its sorted place.
    static bool addProductToCollection(Products& products, const CObjPointer<CProduct>& product);
    void addAuxiliaryProduct(CProduct* product);
    int removeAuxiliaryProduct(CProduct* product);
    void removeAllProducts();
    // Adds (and inserts) or deselects and removes a product; false for no product, for a building
    // (its stack is changed by its own operations) and without a project.
    bool setProductInserted(CProduct* product, bool inserted);
    // Around a change of a product's sort key: out of the product list and back, without events.
    bool tmpRemoveProduct(const CObjPointer<CProduct>& product);
    void tmpInsertProduct(const CObjPointer<CProduct>& product);
    void resortProducts();
    bool hasProduct(const CObjPointer<CProduct>& product) const;
    // The product's index in the product list, or the list's size.
    size_t getProductIndex(const CObjPointer<CProduct>& product) const;
    bool isIndirectParentOf(const CProduct* product) const;
    // Dimensions of this structure. Every dimension of the auxiliary list counts, wherever the
    // other annotations sort it.
    void addMeasurement(CMeasurement* measurement);
    int removeMeasurement(CMeasurement* measurement);
    // Whether another dimension here is bound exactly as this one.
    bool hasMeasurementWithPoints(const CMeasurement* measurement) const;
    // The dimensions bound to a product that is about to be removed: their ends stay where they
    // are, bound to another product's point there or free.
    void reconnectBoundMeasurements(const CObjPointer<CProduct>& product);
    // The dimensions bound to a product whose measurement points changed order take the index of
    // the point now nearest to each bound end.
    void updateBoundMeasurementsPointIndexes(const CObjPointer<CProduct>& product);

    // The products that follow a view context (annotations, the compass, camera paths) take its
    // kind's scale, down the whole hierarchy.
    void setViewContextForDependentProducts(CViewContext* context);

    // The cameras and user cameras of the auxiliary list, one after the other; null at the end.
    CProduct* getFirstCamera();
    CProduct* getNextCamera();

    // The elevation of the structure above the world: its own and its ancestors'.
    float getWorldElevation() const;
    // The height range in which the site's cameras, compass and camera paths show in this
    // structure's storey: bounded below where a storey lies below, above where one lies above.
    void getMinMaxExternalSlice(float& min, float& max) const;
    // Cameras, user cameras, the compass and camera paths belong to the site, not to a storey.
    static bool isExternal(const CProduct* product);
    static bool isExternalAndInSlice(const CProduct* product, float min, float max);
    // The type of walls drawn into this structure: 2 loft walls in roofs and loft storeys, 0 storey
    // walls in other storeys, 1 free walls elsewhere.
    int getDefaultWallType() const;
    // The wall of the product list under a plan point of the parent, the topmost first, passing
    // over the one `wall` holds already; false when there is none.
    bool pickXYWall(const CXPoint& point, float tolerance, CObjPointer<CWall>& wall, CView2DBaseResourcer* view);
    // The walls of the product list rebuild their 3D bodies from scratch.
    void invalidateWall3DModels();
    // The walls of the product list measure their angles to the walls joined at their ends again.
    void recalcWallConnectAngles();

    // The union of the plan bounds of the visible children (layout guides left out), in the
    // parent's plan.
    CXRect get2DBoundForVisibleObjects() const;
    // What a printed plan draws, in drawing order: pictures, products, then the annotations that
    // print.
    void collectProductsForPrinting(std::vector<CObjPointer<CProduct>>& products) const;
    // Rebuilds the representation of the view kind of every product of class `kind` but not of
    // `excluded`, down through child structures; with `auxiliaries` also of this structure's
    // auxiliary products.
    // Switches tessellation on or off (the sign of the tessellation setting) and, when that changes
    // it, rebuilds the model of every building element among the products, through structures.
    static void turnTesselationForBuildingProducts(const Products& products, bool on);
    void rebuildRepresentationForKindOfClass(EClassIdentification kind, IfcGeometricProjectionEnum view,
                                             EClassIdentification excluded, bool auxiliaries);

    const Products& getProducts() const { return m_products; }
    const Products& getAuxiliaryProducts() const { return m_auxiliaryProducts; }

    // The product list's order: class weight, instance weight, sort elevation, custom name, GUID.
    static bool deepProductFunc(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b);
    // The auxiliary list's order: class weight, instance weight, display title, GUID.
    static bool deepAuxProductFunc(const CObjPointer<CProduct>& a, const CObjPointer<CProduct>& b);
    static int getClassSortingWeight(EClassIdentification classId);

private:
    Products::const_iterator findProduct(const CObjPointer<CProduct>& product) const;

    Products m_products;
    Products m_auxiliaryProducts;
    uint32_t m_cameraCursor = 0;
};

} // namespace zelkcore
