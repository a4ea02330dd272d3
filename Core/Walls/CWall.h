#pragma once

#include "Core/Foundation/Geometry/CContourProvider.h"
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Elements/CBuildingElement.h"
#include "Core/Model/Project/CDefaultMoulding.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWallConnection.h"
#include "Core/Walls/EWallType.h"

#include <OgreMatrix4.h>
#include <OgrePlane.h>
#include <OgreVector.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace zelkcore {

class CDistGuide;
class CGuide;
class CMoulding;
class CWall3DModeller;
class CPolyContour;
class CView2DPanelHostResourcer;
class CXColor;

// One straight wall: a segment along the X axis of its own placement with a thickness centred on
// that axis, start and end heights, two end connections to neighbouring walls and the plan outline
// those give. Side 0 is the left side (+Y), side 1 the right side (-Y); end 0 is the start.
class CWall : public CBuildingElement, public CContourProvider, public CPanelHost {
public:
    // Option bits with a wall meaning.
    enum EWallOptionFlags : uint64_t {
        // Free walls: the start and end heights are set one by one.
        OF_HeightsUnlinked = 0x40,
        // Per side, a material forced to the side's first or second slot instead of the automatic
        // choice by the room the side faces.
        OF_Side0ForcedFirst = 0x10000,
        OF_Side0ForcedSecond = 0x20000,
        OF_Side1ForcedFirst = 0x40000,
        OF_Side1ForcedSecond = 0x80000,
        // The just-duplicated mark of documents up to version 207.
        OF_LegacyJustDuplicated = 0x100000,
        // Kept by the joint rebuild where it lies inside other walls: a wall brought in with a
        // home whose walls may lie inside one another. Of two walls lying exactly on each other
        // the earlier still goes.
        OF_KeptInsideOthers = 0x1000000,
    };

    // The plan outline in wall space: the body's rectangle with its corners moved to the joint
    // corners, the points where the side lines end at the joints and a central point that fills a
    // joint of three or more walls. Elsewhere the ten points are numbered 0 to 9 in the order of
    // the fields; the mesh recipes call the corners k0-k3, the side points c0-c3 (the corners of
    // the body's rectangle as the side lines end) and the central points m0 and m1.
    struct Plan {
        CXPoint startRightCorner;
        CXPoint startLeftCorner;
        CXPoint endLeftCorner;
        CXPoint endRightCorner;
        CXPoint startRightSidePoint;
        CXPoint startLeftSidePoint;
        CXPoint endLeftSidePoint;
        CXPoint endRightSidePoint;
        CXPoint startCentralPoint;
        CXPoint endCentralPoint;
        float startHeight = 0.0f;
        float endHeight = 0.0f;
        bool startConnected = false;
        bool endConnected = false;

        // Point 0 to 9 in field order.
        const CXPoint& point(int index) const;
        // The closed outline, starting at the start's left corner; a side or central point is
        // left out where it equals the corner it belongs to.
        void appendOutline(std::vector<CXPoint>& points) const;
        // Side 1 from the end's right corner to the start's, side 0 from the start's left corner
        // to the end's; nothing for another side.
        void appendSidePoints(std::vector<CXPoint>& points, int side) const;
        CXRect bound() const;
    };

    // A wall's two end connections as they were before a change.
    struct CWallConnectChange {
        // Bits of `changeFlags` that the joining sets.
        enum : uint8_t {
            CF_CreatedBySplit = 1,
            CF_Skip = 2,
            CF_Remove = 4,
            CF_CrossedByOtherType = 8,
        };

        explicit CWallConnectChange(const CObjPointer<CWall>& wall);
        // Ordered by the walls' GUIDs; a record without a wall is never less than another.
        bool operator<(const CWallConnectChange& other) const;

        CObjPointer<CWall> wall;
        CWallConnection startConnection;
        CWallConnection endConnection;
        uint8_t changeFlags = 0;
    };

    // The placement and the three control vertexes, for undoing geometry edits.
    struct CWallPlacementAndControls {
        Ogre::Vector3 location = Ogre::Vector3::ZERO;
        Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
        Ogre::Vector3 controls[3] = {Ogre::Vector3::ZERO, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO};
    };

    CWall(CSpatialStructure* parent, bool newGuid);
    ~CWall() override;

    // A wall of zero length at `position` with that height at its three vertexes.
    static CObjPointer<CWall> createEmptyWall(CSpatialStructure* parent, const Ogre::Vector3& position, float height,
                                              float thickness);
    // The wall a plan tool starts drawing: the project's default type, thickness and side
    // materials, and the representation of the view's kind. Null without a parent, a view or the
    // view's project.
    static CObjPointer<CWall> createWallForResourcer(CSpatialStructure* parent, const Ogre::Vector3& position,
                                                     float height, CView2DBaseResourcer* view);
    // The same wall made without a view, with the representation of `kind` at `scale`: what a
    // document built outside the window needs for its walls to be drawn and picked in the plan.
    static CObjPointer<CWall> createWallForProject(CSpatialStructure* parent, const Ogre::Vector3& position,
                                                   float height, CProject* project, IfcGeometricProjectionEnum kind,
                                                   float scale);
    // The master's copy in `parent` at `position`; null for no master.
    static CObjPointer<CWall> createWallFromMaster(const CObjPointer<CWall>& master, CSpatialStructure* parent,
                                                   const Ogre::Vector3& position);
    // Grey 0.75 at half alpha: the fill of walls outside a project.
    static const std::shared_ptr<CXColor>& defaultWallFillColor();

    // Identity, copying and events.
    bool isKindOf(EClassIdentification classId) const override;
    EClassIdentification getClassId() const override;
    void serialize(CRootSerializer& serializer) override;
    void afterLoadEvent(IfcGeometricProjectionEnum view) override;
    void deleteRootEvent(CRoot* root) override;
    void deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) override;
    // The building element's values; from another wall also its controls, thickness, type, arc
    // radius and creation tool. Connections, room hints and handle extensions stay.
    void eq(const CProduct* other) override;
    CObjPointer<CProduct> clone() const override;
    void visit(CVisitor* visitor, CVisitor::Flags flags) override;
    int getInstanceSortingWeight() const override;
    // The wall's children are its mouldings.
    void visitHierarchy(CVisitor* visitor, CVisitor::Behaviour behaviour, int depth) override;
    void afterInsertEvent(CViewResourcer* view) override;
    void beforeRemoveEvent() override;
    void destroyScene() override;
    // The mouldings move into the wall's new structure with it.
    void setParent(CSpatialStructure* parent) override;
    bool canFlipSides() const override { return true; }
    bool hasHandles() const override { return true; }
    bool isProductDrawingInEV() const override { return true; }
    CXPoint getXYHandleLocation(int handle) const override;
    // A drag without the alternate mode: the middle handle carries the joined walls, an end does not.
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) override;
    int moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view, bool alternate) override;

    // Handle moves. An end handle turns the wall about its other end, the middle handle moves
    // the wall; `alternate` (the Option key) swaps whether the walls joined at the moved ends
    // follow. The whole move is refused, changing nothing, when it would turn one of the walls it
    // reaches over. Answers the handle the drag continues with.
    int moveXYControlTo(int handle, const CXPoint& point, bool alternate);
    bool canMoveXYHandleTo(int handle, const CXPoint& point, std::set<CWall*>& visited, EOper oper,
                           bool withNeighbours, const CWall* initiator);
    int moveXYHandleTo(int handle, const CXPoint& point, std::set<CWall*>& visited, EOper oper, bool withNeighbours,
                       const CWall* initiator);
    // The plan outline from the neighbours' side lines, the connections left as they are.
    void liveUpdateWallPlanDuaringOperation();
    // The wall, the walls joined at its end `fromEnd` (0 start, else end) and, through both ends,
    // every wall reached that runs parallel to the initiator or in line with a neighbour.
    void collectConnectedWalls(int fromEnd, std::set<CWall*>& walls, const CWall* initiator, bool checkParallel);
    bool hasNeighbours() const;
    // 0 or 2: the handle of the neighbour's end that meets this wall; -1 when none does.
    int getMeetingHandle(const CWall& neighbour) const;
    int getMovingHandle() const { return m_movingHandle; }
    // A drag with kind 2 puts the walls it carries into kind 7 and its panels into the move.
    void beginOper(int oper, COperationData* data) override;
    void endOper(COperationData* data) override;

    // The wall as the host of openings and wall panels.
    CPanelHost* asPanelHost() override { return this; }
    const CPanelHost* asPanelHost() const override { return this; }
    CProduct* asProduct() override { return this; }
    float getCurrentPanelHostThickness(const CView2DPanelHostResourcer* view) const override;
    float getThicknessForPanelWithElevation(const CPanel* panel) const override;
    float getRealPanelHostWidth(const CView2DPanelHostResourcer* view) const override;
    std::shared_ptr<CXBezierPath> getCurrentWorkingPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    std::shared_ptr<CXBezierPath> getMinPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    std::shared_ptr<CXBezierPath> getMaxPanelHostContour(const CView2DPanelHostResourcer* view) const override;
    // Shown as the elevation's host: a point on its face's outline, or near its edge.
    bool pickXYProductInElevationView(const CXPoint& point, CObjPointer<CProduct>& result, CView2DBaseResourcer* view,
                                      float tolerance) override;
    bool getRoomHintsForPanel(const CPanel* panel, std::vector<int>* hints) const override;
    void afterPanelLinked(const CPanel* panel) override;
    void beforePanelUnlinked(const CPanel* panel) override;
    void afterPanelFlipped(const CPanel* panel) override;
    // 4 (3 for a loft wall) when a point lies on the wall's body grown by the tolerance, or the
    // two points span a rectangle that meets it; 0 otherwise.
    int getPanelHostPriority(const CXPoint* points, unsigned count, float tolerance) const override;
    PanelSnapInfo getPanelSnapInfo(const CPanel* panel, const CXPoint* point) const override;
    bool getPanelTransformStructInFaceSpace(const CPanel* panel, CXAffineTransformStruct& transform) const override;
    bool snapPanelIntoPanelHostIn3D(const CObjPointer<CPanel>& panel, Panel3DSnapInfo& info) const override;
    bool snapPanelIntoPanelHostIn2D(const CObjPointer<CPanel>& panel, const CXPoint& point,
                                    CPlacement& placement) const override;
    void beginOperForPanels(EOper oper, COperationData* data) override;
    // The longer side between its joint points.
    float getMaxLength() const;
    // After the thickness changed from `previousThickness`: niches no deeper than the wall, wall
    // panels on the moved faces and openings as thick as the wall.
    void fitPanelsToThickness(float previousThickness);

    // Sizes and heights.
    float getThickness() const override { return m_thickness; }
    // False for a negative thickness.
    bool setThickness(float thickness) override;
    void setElevation(float elevation) override;
    bool isElevationLocked() const override;
    float getLength() const { return m_controlVertexes[2].x; }
    float getStartHeight() const { return m_controlVertexes[0].z; }
    float getEndHeight() const { return m_controlVertexes[2].z; }
    bool setMaxHeight(float height);
    // Free walls only; with linked heights both ends take the height.
    bool setStartHeight(float height);
    bool setEndHeight(float height);
    const Ogre::Vector3& getControlVertex(int index) const { return m_controlVertexes[index]; }

    EWallType getWallType() const { return m_wallType; }
    bool setWallType(EWallType type);
    int getCreationTool() const { return m_creationTool; }
    // Which of two walls was made later in this session, the walls read from a document taking
    // their turns as they are read. Not stored: it only settles which of two walls lying exactly
    // on each other the joint rebuild keeps, which must not hang on their random identifiers.
    uint64_t getCreationOrder() const { return m_creationOrder; }
    // Before the wall is added anywhere: the identifier it takes instead of the one it drew. A
    // storey lists its walls and rebuilds their joints in the order of their identifiers, so a
    // reader that hands its walls identifiers in the order it reads them gets the same joints
    // from every reading.
    void takeIdentifier(const _GUID& guid) { setGUID(guid); }
    void setCreationTool(int tool) { m_creationTool = tool; }
    float getArcRadius() const { return m_arcRadius; }
    float getArcPrecision() const { return m_arcPrecision; }
    void setArcParameters(float radius, float precision) {
        m_arcRadius = radius;
        m_arcPrecision = precision;
    }
    float getHandleExtension(int end) const { return m_handleExtension[end ? 1 : 0]; }
    void setHandleExtension(int end, float value) { m_handleExtension[end ? 1 : 0] = value; }

    void getWallPlacementAndControls(CWallPlacementAndControls& out) const;
    void setWallPlacementAndControls(const CWallPlacementAndControls& in);

    // Side materials and room hints.
    int getRoomHint(unsigned side) const { return side < 2 ? m_roomHint[side] : -1; }
    void setRoomHintForWallSide(unsigned side, int hint);
    bool isAutomaticSide(unsigned side) const;
    void setAutomaticSide(unsigned side, bool automatic, bool first);
    unsigned getVirtualMaterialNamesCount() const override { return 2; }
    unsigned getRealMaterialIndexFromVirtual(unsigned index) const override;

    // Change handling.
    void onPlacementChanged() override;
    void invalidateModel() override;
    void invalidateDependentModels() override;
    // Marks the joints of the storey's walls of this type for rebuilding.
    void invalidateWallConnections() const;

    // Connections and plan outline.
    const Plan& getPlan() const { return m_plan; }
    const CWallConnection& getConnection(bool end) const { return m_connections[end ? 1 : 0]; }
    CWallConnection& getConnection(bool end) { return m_connections[end ? 1 : 0]; }
    // Rebuilds the plan and the fill shape, from the connections when asked.
    void updateWallPlan(bool withConnections, bool invalidate);
    const std::shared_ptr<CXBezierPath>& getFillShape();
    CXPoint getConnectionCentralPoint(int end) const;
    bool isConnectionValid(bool end) const;
    // Connected: some neighbour, and both ends valid.
    bool isConnected() const;
    // Offers a neighbour to an end; the points are in the parent's plan. The greatest angle wins
    // the left side and the smallest angle + 2pi the right side.
    void setConnectionToWall(const CObjPointer<CWall>& wall, int end, float angle, const CXPoint& leftPoint,
                             const CXPoint& rightPoint, bool setLeft, bool setRight);
    void changeConnection(bool end, const CWallConnection& connection, bool propagate);
    void disconnectWithWall(const CObjPointer<CWall>& other, std::vector<CWallConnectChange>* changes);
    void disconnectWithAllWalls(std::vector<CWallConnectChange>* changes);
    // Inserts at the record's ordered place; a wall recorded already keeps its first record and
    // gains the new record's bits 1 and 2.
    static void insertWallInSortedVector(std::vector<CWallConnectChange>& list, const CWallConnectChange& change);
    void recalcWallConnectAngles();
    float getAngleToWall(const CObjPointer<CWall>& other, bool atStart, bool rightSide) const;
    bool isParallelToWall(const CObjPointer<CWall>& other) const;
    bool isWallSimilarTo(const CObjPointer<CWall>& other, bool& reversed) const;
    // Side and cap segments in the parent's plan: side 0 from start to end, side 1 from end to
    // start, the start cap from side 1 to side 0, the end cap from side 0 to side 1. Nothing
    // unless `count` is 2, 4, 6 or 8.
    void getWallSides(CXPoint* points, unsigned count) const;
    CXPoint getSideNormal(int side) const;
    CXPoint getNormalForWallPlanPoint(int corner) const;
    // The walls joined at that end (0 start, 1 end, other values both), this wall not included.
    void collectConnectedWalls(int end, std::vector<CObjPointer<CWall>>& walls) const;

    // Guides in the parent's plan: the centre line and the two side lines.
    CGuide getCentralGuide() const;
    void getSideGuides(CGuide& side0, CGuide& side1) const;
    // Side 0 from start to end, any other side from end to start.
    CGuide getSideGuide(int side) const;
    // The line through the wall's fixed end at a multiple of 15 degrees from `baseAngle`, when the
    // points lie within `distance` of it and it is nearer than `best`.
    void getNearestAngleGuide(CDistGuide& best, float baseAngle, const std::vector<CXPoint>& points,
                              double distance) const;
    // The lines along the two ends through the side-0 corners (mode 0), the side-1 corners (mode
    // 1) or along the plain end faces (other modes).
    void getEndGuides(CGuide& startGuide, CGuide& endGuide, int mode) const;
    // The cut lines of a moulding along a side between two heights, in pairs that bound the
    // pieces of the side that the hosted panels leave free.
    void getEndGuides(std::vector<CGuide>& guides, int side, float z1, float z2) const;
    // The plan's distance steps of a dragged end count from the other end.
    bool collectStartPointsForSnapingToBaseMetric(int handle, CView2DBaseResourcer* view,
                                                  std::vector<CXPoint>& points) override;

    // The plan outline as one contour in wall space, its first point repeated at the end.
    bool getLidContour(CPolyContour& contour) const;
    // The lid contour in the parent's plan.
    CPolyContour* getContourImpl() const override;
    // The face of side 0 or 1 between its side points, up to the end heights or to the plane;
    // with panels, the visible hosted openings and wall panels of that side are cut out of it.
    bool getSideContour(CPolyContour& contour, int side, bool withPanels, const Ogre::Plane* plane) const;
    // 0 for a side other than 0 or 1.
    float getAreaForSide(int side) const;
    // The outline of a loft wall cut by the roof sides above it, built on first request; none for
    // other walls.
    const CWall3DModeller* getWall3DModeller() const;
    void invalidateWall3DModeller();
    // The intersection and the union of the two faces.
    void getMinMaxWallContour(CPolyContour* common, CPolyContour* combined) const;
    // The plane of the top along the shorter side; false when that side has no length.
    bool getTopPlane(Ogre::Plane& plane) const;
    // The side that is shorter between its joint points; 0 for equal sides.
    int getShortestSide() const;
    // The vertical face over the plan segment p0-p1 up to the plane, with the transform that stands
    // it up along the segment; false, writing nothing, when a vertical ray misses the plane.
    static bool getSideContourZIntersectedByPlane(CPolyContour& contour, Ogre::Matrix4& transform, CXPoint p0,
                                                  CXPoint p1, const Ogre::Plane& plane);

    // Plan drawing and picking. The plan representation holds two open paths, side 0's outline
    // and side 1's, each with the cap of a free end; the fill shape fills the outline.
    CRepresentation* createRepresentation(IfcGeometricProjectionEnum view, float scale) override;
    void updateRepresentation(IfcGeometricProjectionEnum view) override;
    void updateAllRepresentation() override;
    void redefineInitialDrawSettings(IfcGeometricProjectionEnum view) override;
    // The plan side outlines, or for the elevation view the two faces; true when both exist.
    bool getSidesShapes(IfcGeometricProjectionEnum view, std::shared_ptr<CXBezierPath>& side0,
                        std::shared_ptr<CXBezierPath>& side1);
    void updatePlanViewRepresentation();
    void draw(CX2DContext* context, CView2DBaseResourcer* view) override;
    void drawWarningSpots(CX2DContext* context, CView2DBaseResourcer* view);
    void drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool withHandles) override;
    // The arrow at the end a length edit moves, for a length resize type of 1 (the start) or 2
    // (the end), on the face of the shorter side.
    void drawResizeOperationElement(CX2DContext* context, CView2DBaseResourcer* view);
    CXRect getLocal2DBound(IfcGeometricProjectionEnum view) const override;
    // A selected or operated wall's plan view bound holds its resize arrow too.
    CXRect get2DViewBoundImpl(CView2DBaseResourcer* view) override;
    // On a side outline, or inside or near the fill.
    bool pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& picked, CView2DBaseResourcer* view,
                       CProduct* excluded, bool ignoreLock) override;
    // 0 or 2 at an end, 1 on the body, -1 elsewhere.
    void pickXYHandle(PickingParameterStruct& params) override;

    // Arc walls: an arc segment joined to another arc segment.
    bool isPartOfArcWall() const;

    // Dimensions. Points 0 to 3 are the plan's side points 4 to 7 at the floor; from the first
    // elevation binding index on come the points of the two faces' outlines.
    Ogre::Vector3 getMeasurementPointAt(int index) const override;
    int getMeasurementPointsCount() const override;
    int getFirstBindingIndex(IfcGeometricProjectionEnum view) const override;
    int getLastBindingIndex(IfcGeometricProjectionEnum view) const override;
    // 2 for a segment of an arc wall, else 1.
    int canHasAutoMeasurment() const override;
    using CProduct::addAutoMeasurements;
    // The automatic plan dimensions of the wall's sides and of the chain through its panels,
    // appended to `out`; answers how many were made.
    int addAutoMeasurements(CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out);
    // The two dimensions of a whole arc, the side it bulges to pushed out by the arc's height.
    int addAutoMeasurementsForArcWall(CView2DBaseResourcer* view, const std::vector<CObjPointer<CProduct>>& segments,
                                      float arcHeight, std::vector<CObjPointer<CProduct>>& out);
    int addAutoMeasureForSide(int side, CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out,
                              float distance, std::vector<CXRect>* bounds);
    int addAutoMeasureForPanels(int side, CView2DBaseResourcer* view, std::vector<CObjPointer<CProduct>>& out,
                                int* outerSide, float distance, std::vector<CXRect>* bounds);
    // The width and height of the side the elevation view shows, when it shows this wall.
    using CProduct::addAutoMeasurementsInEV;
    int addAutoMeasurementsInEV(CView2DPanelHostResourcer* view, std::vector<CObjPointer<CProduct>>& out);
    // The live dimensions of the wall's sides, and of its neighbours' while its handle carries them.
    void addOperMeasurements(CView2DBaseResourcer* view, int handle) override;
    void addOperMeasureForSide(int side, float distance, CView2DBaseResourcer* view);
    // Rectangles around the storey's outer wall outlines, grown and merged where they come near.
    void getMyBuildingBounds(std::vector<CXRect>& rects, float grow, float join) const;

    // Resizing by value, flipping and stretching ends.
    // The stored rule when it keeps one end; otherwise decided by which ends are joined (3: both
    // ends by half).
    EResizeType getRealResizeTypeUsingConnectionInfo() const;
    double changeMinLengthBy(double delta, COperationData* data, EResizeType* type);
    // The shorter length along the wall between its joint points.
    double getMinLength() const;
    // Exchanges the two sides' materials and texture placements, and their mouldings.
    bool flipSides() override;
    // The rectangle a handle reaches out over, four plan points; other handles write nothing.
    void get2DExtActiveHandleRectPoints(int handle, CXPoint* points) const;

    // Builds the display mesh.
    void loadResource(Ogre::Resource* resource) override;
    // Only when one of its own openings or wall panels crosses the edge of its side outline.
    bool doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents,
                                           int segment) const override;

    // Mouldings, at most one a slot when made through the slot operations.
    using Mouldings = std::vector<CObjPointer<CMoulding>>;
    const Mouldings& getMouldings() const { return m_mouldings; }
    // The first moulding of that role and side; null when none.
    CMoulding* findMoulding(bool crown, bool left) const;
    CMoulding* getMoulding(EMouldingSlot slot) const;
    // A taken slot only changes its profile and answers null; a free one answers the new moulding.
    CObjPointer<CMoulding> setMoulding(bool crown, bool left, int shape);
    CObjPointer<CMoulding> setMoulding(EMouldingSlot slot, int shape);
    bool insertMoulding(const CObjPointer<CMoulding>& moulding);
    bool removeMoulding(const CObjPointer<CMoulding>& moulding);
    void removeAllMouldings();
    // Replaces the mouldings by copies of the source's.
    void mouldingsClone(const CWall* source);
    // Whether the product is a moulding; `slot` is 0 when it is not this wall's, else its slot + 1.
    bool hasMoulding(const CProduct* product, int& slot) const;
    // The inverse of hasMoulding for undo: below 1 removes, 1 to 4 inserts.
    bool setMouldingInserted(const CObjPointer<CProduct>& product, int slot);
    // The "mouldings" list; reading reuses the moulding at each index, so that a record read
    // again keeps the wall's moulding objects.
    void serializeMouldings(CRootSerializer& serializer);
    void updateMouldingsRepresentation();
    // Puts every moulding back along its side after the wall's ends or frame moved, so that the
    // document never holds a moulding where the wall no longer is.
    void relocateMouldings();

private:
    void cutOutHostedPanels(CPolyContour& contour, int side) const;
    // The local x where the resize arrow stands and whether it marks the end; false when no
    // length resize type names an end.
    bool getResizeArrowAnchor(float& x, bool& atEnd) const;
    struct MiddleMove;
    MiddleMove computeMiddleMove(const CXPoint& point, bool withNeighbours) const;
    template <class Ask> bool passMiddleMoveOn(const MiddleMove& move, std::set<CWall*>& visited, const Ask& ask);
    bool isLeftAloneBy(const CWall* initiator, int& k) const;
    bool turnsOver(const CXPoint& start, const CXPoint& end) const;
    void placeAlong(const CXPoint& start, float length, const Ogre::Quaternion& orientation);
    std::set<CWall*> collectCarriedWalls();
    unsigned sideFlags(unsigned side, bool first) const;
    void releaseNeighbours();

    Ogre::Vector3 m_controlVertexes[3];
    float m_thickness = 0.02f;
    EWallType m_wallType = EWT_StoreyWall;
    mutable std::unique_ptr<CWall3DModeller> m_wall3DModeller;
    int m_creationTool = 0;
    uint64_t m_creationOrder = 0;
    CWallConnection m_connections[2];
    Plan m_plan;
    std::shared_ptr<CXBezierPath> m_fillShape;
    Mouldings m_mouldings;
    float m_handleExtension[2] = {0.0f, 0.0f};
    float m_arcRadius = 0.0f;
    float m_arcPrecision = -1.0f;
    int m_roomHint[2] = {-1, -1};
    int m_movingHandle = -1;
};

} // namespace zelkcore
