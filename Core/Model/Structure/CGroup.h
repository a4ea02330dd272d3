#pragma once

#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomObject.h"

#include <string>

namespace zelkcore {

// The user's group of products: a spatial structure whose children move, rotate and get picked
// as one product. Groups nest.
class CGroup : public CSpatialStructure, public CRoomObject, public CGlueableObject {
public:
    CGroup(CSpatialStructure* parent, bool create);
    ~CGroup() override;

    // A new empty group with a new GUID, not yet added to the parent.
    static CObjPointer<CGroup> create(CSpatialStructure* parent);
    // The outermost group of the unbroken chain of groups above the product; null unless the
    // product's parent is a group.
    static CGroup* findRootGroup(const CProduct* product);
    // Whether `a` is on the parent chain of `b`, looking no further up than `stop` (exclusive).
    static bool isGroupAContentsGroupB(const CProduct* a, const CProduct* b, const CProduct* stop);

    CProduct* asProduct() override { return this; }

    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    // The structure's record, the glue options and the sort height.
    void serialize(CRootSerializer& serializer) override;
    // The members are cloned; the glue options are copied.
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    bool canRotate() const override;
    bool canBeGrouped() const override;
    bool canBeGlued() const override;
    bool hasHandles() const override;
    CGlueableObject* asGlueableObject() override { return this; }
    const CGlueableObject* asGlueableObject() const override { return this; }
    CRoomObject* asRoomObject() override { return this; }
    const CRoomObject* asRoomObject() const override { return this; }
    // Moving, rotating and the like carry the members along as dependents of the group.
    void beginOper(int oper, COperationData* data) override;
    // An operation made in the elevation view may have carried the group into another storey.
    void endOper(COperationData* data) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void onPlacementChanged() override;
    // Plan and elevation views only: the plan as a structure, the elevation its furniture and
    // nested groups.
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    // An outline of the bound for a group highlighted because a member is selected; else the
    // selection rectangle with the rotate handle.
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) override;
    // Only the rotate handle.
    void pickXYHandle(PickingParameterStruct& params) override;
    bool get2DBoundInEV(CXRect& rect, CView2DBaseResourcer* view) const override;
    // The first member (furniture, block, column or group) hit in the elevation view picks the
    // group, unless `result` already holds the member's own parent.
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    // In the elevation view: a rectangle over the group's bound selects it when it selects one of
    // the members the elevation shows.
    bool selectByBoundsInElevationView(const CXRect& rect, const CXPoint& point, CView2DBaseResourcer* view) override;
    void flipAroundPt(const CXPoint& point, CView2DBaseResourcer* view) override;
    // The visible furniture, blocks and columns of the group, the last first, each nested group
    // followed by its own.
    void collectEVProducts(std::vector<CObjPointer<CProduct>>& products) const;
    // A click inside the group picks the group; with the group (or a product beside the one hit)
    // as the previous pick, the product inside it.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                       CProduct* previous, bool pickLocked) override;
    // The centre of the plan bound, in the parent's plan; false for a bound without area.
    bool getRotatingCenterPosition(CXPoint& point) const override;
    void invalidateAutoRepresentation(bool invalid) override;
    void setDetailsURL(const std::string& url) override;
    bool doesProductHaveRectDots(IfcGeometricProjectionEnum view) const override;
    // While rotated the group offers its box's eight corners to dimensions of the elevation view.
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    int getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                           CMeasurement* measurement, float& distance) override;
    bool isEVProduct(int subType) const override;
    bool isProductDrawingInEV() const override;

    // The innermost group holding the product under the point, found through nested groups;
    // false when the group is locked or hidden, or the point misses it.
    bool findParentOfPickedProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                                   CView2DBaseResourcer* view);
    // Whether every piece of furniture in the group, nested groups included, carries the same
    // details address: the first one found sets `url` and `found`. True for a group without any.
    bool isDetailsURLEqual(std::string& url, bool& found) const;
    // Moves the group's origin to the anchor `type` of its box (a `CCentering` index), nested groups
    // first, keeping every product where it stands in the world.
    void adjustOriginToType(short type);
    // Whether the group and the groups inside it already stand at that anchor, so that adjusting
    // would move nothing.
    bool isOriginAtType(short type) const;

    // The largest elevation plus sort height of the members, so that the parent sorts the group
    // above its highest member; the parent group follows.
    void updateSortHeight();
};

} // namespace zelkcore
