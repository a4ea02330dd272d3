#pragma once

#include "Core/Elevation/CElevationDrawingContoursFinderVisitor.h"
#include "Core/Elevation/CopyPasteServiceInfo.h"
#include "Core/Foundation/Geometry/CXRectPlacementKind.h"
#include "Core/Model/Annotations/ELayoutGuideType.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/EClassIdentification.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreMatrix4.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zelkcore {

class CXColor;
class CXData;
struct CRoofFace;

// The controller of the elevation view: it shows one panel host (a wall side, a roof face, or the
// storey for a free elevation) flat in its draw space, where x runs along the host face, y is up
// and z points out of the face towards the viewer. The host, its side and the matrix into draw
// space live in the elevation view context, so they are saved with the project. The screen shows
// draw space mirrored in x on side 0 and as it is on side 1.
class CView2DPanelHostResourcer : public CView2DBaseResourcer {
public:
    using ContoursList = CElevationDrawingContoursFinderVisitor::List;

    CView2DPanelHostResourcer(CProject* project, CViewContext* viewContext);
    // A controller of a view on screen; the host must outlive it.
    CView2DPanelHostResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);
    ~CView2DPanelHostResourcer() override;

    unsigned getViewID() const override;
    // The elevation view renders automatic pictures while it draws instead of queueing them.
    bool isDisabledScheduledDrawing() const override;

    // ---- The shown host ----
    // Resets the context to no host, then takes a wall or a roof side (with an existing face of
    // that side and segment) on side 0 or 1 and computes its draw matrix; anything else leaves the
    // reset state. The view mode is not set here.
    void setPanelHost(CProduct* host, int side, int roofFaceIndex);
    // Host space into draw space: a wall's chosen face on z = 0, its length along x and its
    // height along y; a roof face's inverted placement; the identity otherwise.
    static Ogre::Matrix4 findCurrentDrawSpaceMatrix(const CProduct* host, int side, const CRoofFace* face);
    // 1 inside (a wall side facing a room, a roof side's side 1), 0 outside, -1 for no host.
    static int determineElevationViewMode(const CProduct* host, int side);
    // Shows the other side of the host: the view centre is mirrored so that the same part stays
    // in view. A side outside 0..1 or the current one does nothing.
    void setCurrentSide(int side);
    // A free elevation of the current storey: side 1, view mode 0, looking along the storey's +y.
    void setDefaultPanelHost(bool fromSelectedCamera);
    // The host of the selection: a wall or roof side, a panel's host, else nothing changes.
    void setPanelHostFromSelection(bool keepZoom);
    // The wall side or roof face an annotation (measurement, text, layout guide) of the site was
    // placed on; a free elevation through its plane when no host holds it.
    void setPanelHostFromAuxSelection(CObjPointer<CProduct> aux);
    // Keeps the elevation plane when the current storey changes; true when the host changed.
    bool setMostSuitablePanelHost(bool force);
    // After the host changed geometry or the document was read: the face and the draw matrix of a
    // panel host are computed again; host, side, face index and view mode stay. A context that
    // no longer makes sense (a matrix that is no number or cannot be inverted, a side outside
    // 0..1, a missing face, a host of another class) falls back to the default elevation.
    virtual void reinitPanelHost();
    void createContextDependedResources() override;

    // The product shown; null when nothing is.
    CProduct* getCurrentPanelHost() const;
    // The shown product when it is a wall or roof side.
    CProduct* getInspectedPanelHost() const;
    const CRoofFace* getCurrentRoofFace() const { return m_currentRoofFace; }
    int getCurrentSide() const;
    int getViewMode() const;
    // Side 0 of the host is seen from behind: the screen shows draw space mirrored in x.
    bool isBackSide() const;
    // From the host's space into draw space; the identity without a view context.
    Ogre::Matrix4 getDrawSpaceMatrix() const;
    // From the product's local space into draw space.
    Ogre::Matrix4 productToDrawSpace(const CProduct* product) const;
    // The host's structure (or the storey of a free elevation); null without either.
    CObjPointer<CSpatialStructure> getCurrentSpatialStructure() const override;
    // Draw space into the space of that structure.
    Ogre::Matrix4 getCurrentPanelHostTransform() const;
    Ogre::Vector3 getViewPlaneNormalForCurrentSpatialStructure() const override;

    // ---- Draw space on the screen ----
    CXAffineTransformStruct getViewToPanelHostSideTransform() const;
    CXPoint transformPoint(const CXPoint& point) const;
    CXRect transformRect(const CXRect& rect) const;
    CXRect transformRectInViewSpace(const CXRect& rect) const override;

    // ---- What the view shows ----
    // The shown host is a wall, or a roof side whose current face is vertical.
    bool isPanelHostVertical() const;
    bool canProductsInSliceBeShown(bool ignoreProjectSetting) const;
    // The products the elevation plane cuts or holds in its slice.
    const std::vector<CObjPointer<CProduct>>& getProducts();
    CXRect getMaxPanelHostRect() const;
    CXRect getBorderRect() const override;
    int getDrawingProductSideIndex(const CProduct* product) const override;
    // The elevation tools; none of the plan's.
    CInputHandler* createInputHandler(E2DTool tool) override;

    // ---- Picking and selecting; points in view space ----
    // A panel on the shown side of the host (or lying in its plane, facing the viewer), an
    // annotation of the site made in this plane, or, on a vertical host, furniture (when the
    // project shows it) and free solids within the visible slice.
    bool doesProductBelongToCurrentPanelHost(const CProduct* product) const;
    // The visible selected products, in the selection's order, that belong to the host, and the
    // host itself; classes listed in `excluded` (exactly, not their kinds) are left out.
    void getActiveSelectedProducts(std::vector<CObjPointer<CProduct>>& out, const EClassIdentification* excluded,
                                   unsigned count) const;
    // The order of picking: the annotations on top first, then the products drawn last, each
    // group followed by its members when `expandGroups`, and the host at the end.
    void sortPickingProducts(std::vector<CObjPointer<CProduct>>& out, bool expandGroups);
    // The first product in picking order (only those after `after`, when given) that the point
    // hits; locked ones only with `includeLocked`.
    bool pickXYProductInElevationView(const CXPoint& point, float tolerance, CObjPointer<CProduct>& out,
                                      CProduct* after, bool includeLocked);
    // The handle of the one active selected panel, dimension or text under the point; -1 for two
    // or more, for room and arc-wall selections and for locked products.
    int pickXYSelectedProductHandleInElevationView(const CXPoint& point, float tolerance, CObjPointer<CProduct>& out,
                                                   bool alternate);
    bool pickSelectedProductInElevationView(const CXPoint& point, float tolerance, CObjPointer<CProduct>& out);
    // The union of the active selected products' elevation bounds, in draw space.
    CXRect calculateFilteredSelectionAABBox(const EClassIdentification* excluded, unsigned count) const;
    void calcSelectionAABBox() override;
    // Selects (or deselects) what the band holds among the host's products; with `select` and
    // without `keepOthers` the rest is deselected. Layout guides and locked products stay out.
    void selectByRubberBand(const CXRect& band, bool select, bool keepOthers) override;

    // ---- Snapping, in draw space ----
    // The guides of the products shown on the visible side, the host's contours and the
    // elevation's layout guides near the points.
    void collectNearGuides(const std::vector<CXPoint>& points, float tolerance) override;
    // The moved products of the running operation snapped to those guides and to the grid.
    bool snapSelections(CXPoint& delta, float tolerance, CDistGuide* first, CDistGuide* second) override;
    // One point of a moved product: the product and its measurement-point index.
    using BindingPair = std::pair<CObjPointer<CProduct>, int>;
    // The extreme points of the moved products in draw space: the one farthest left, the lowest,
    // the one farthest right and the highest.
    void findBoundProductsAndMeasurementIndexes(const std::vector<CObjPointer<CProduct>>& moved,
                                                BindingPair bindings[4]) const;
    // The step that puts the first point at a round distance from the host's near edge (its left
    // one on side 1, its right one on side 0) and the second at a round height above its bottom.
    // `pending` is a move not made yet, by which the points are taken further.
    bool snapMovingProductsToBaseMetric(const BindingPair bindings[2], CXPoint& offset,
                                        const CXPoint& pending = CXPoint(0.0f, 0.0f)) const;
    // Live dimensions from the host's near edge and from its bottom to those points.
    void updateOperMeasurementWithPanelHost(const BindingPair bindings[4]);
    // A product's measurement point in draw space.
    CXPoint bindingPointInDrawSpace(const BindingPair& binding) const;

    // ---- Drawing ----
    void drawContent(CX2DContext* context, EDrawingContentType type) override;
    bool drawSubScene(CX2DContext* context, const CXRect& rect) override;
    void drawOperMeasurements(CX2DContext* context);
    void drawSelection(CX2DContext* context) override;
    void drawGuides(CX2DContext* context) override;
    void drawFrustum(CX2DContext* context) override;
    // Draws the entries in order: white fill, hatch (never mirrored) and stroke by their flags.
    void drawSortedContours(const ContoursList& list, CX2DContext* context);
    // The passive entries, then the active ones.
    void getDrawingContoursList(ContoursList& list) const;
    void updatePassiveDrawingContoursList();
    void updateActiveDrawingContoursList();
    const ContoursList& getPassiveDrawingContoursList() const { return m_passiveContours; }
    const ContoursList& getActiveDrawingContoursList() const { return m_activeContours; }
    virtual CXColor getInactiveColor(const CXColor& color) const;
    virtual bool skipDrawingProduct(const CProduct* product) const;
    // The content's rectangle grown by 0.75; annotations only `withAuxiliary`.
    CXRect getContentRect(bool withAuxiliary) const override;
    CXRect getContentViewRect(const EClassIdentification* excluded, unsigned count, bool noGroundMarker,
                              bool visibleOnly) const;
    CXRect getContentRectForPrinting() const;
    void scrollToContentRectCenter();

    // Layout guides of the shown face follow the view rectangle.
    void updateViewRectForLayoutGuides();
    void updateBoundDependedProperties() override;
    // Points of the selected panel's elevation outline, at the context-menu point.
    bool canAddContourPoint() override { return canAddRemoveContourPoint(true); }
    bool canDeleteContourPoint() override { return canAddRemoveContourPoint(false); }
    bool canAddRemoveContourPoint(bool adding);

    // ---- Commands ----
    // The names that mean something in the elevation of one host; every other name, and most names
    // whose own action fails, go to the project's controller. A failed delete, cut or duplicate is
    // not handed on: the controller's general form acts on the whole selection, which holds the host.
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;
    // What delete leaves out (walls, roof sides) and what copy, cut and duplicate leave out (layout
    // guides too).
    static const EClassIdentification kDeleteExcluded[2];
    static const EClassIdentification kCopyExcluded[3];
    // Some active selected product (without the classes listed) is not locked.
    bool canDelete(const EClassIdentification* excluded, unsigned count) const;
    bool canCopy(const EClassIdentification* excluded, unsigned count) const;
    // What the general pasteboard holds can go onto this elevation.
    bool canPaste() const;
    // Selects every product shown for the host that is not locked.
    bool selectAllCommand();
    // One undo step "Delete"; false without the undoable command set or when nothing was deleted.
    bool deleteSelectionCommand(const EClassIdentification* excluded, unsigned count);
    // Copy, then delete, as one step "Cut"; a delete that fails rolls the step back.
    bool cutSelectionCommand(const EClassIdentification* excluded, unsigned count);
    // A guide through the centre of the visible area or through the context-menu point, under the
    // site, one step "Insert Layout Guide".
    bool addLayoutGuideCommand(ELayoutGuideType type, bool atContextPoint);
    // Queues the shown host's elevation for printing as the view shows it.
    bool addToPrintingQueue();

    // ---- Clipboard, drag and drop (points in view space) ----
    // The frame of the host's draw space and the side, as a copy records them.
    CopyPasteServiceInfo currentCopyPasteServiceInfo() const;
    // Clones of the active selected products re-expressed in the current structure, as one
    // product document; null without a structure or products.
    std::shared_ptr<CXData> createDocumentDataForSelectedProducts(const EClassIdentification* excluded,
                                                                  unsigned count) const;
    // The document, the copy record and one entry per elevation sub-type onto the general pasteboard.
    bool copySelectionCommand(const EClassIdentification* excluded, unsigned count);
    void paste(const CXClipboard& clipboard, CXPoint point) override;
    // The documents' products placed on the host centred on the point, one step "Paste". A record
    // that is not a sound 52-byte record refuses the paste before any change; none is a paste
    // relative to the current host only.
    bool pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData> record,
                      CXPoint point, bool fromLibrary, bool applyDefault) override;
    bool pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products, std::shared_ptr<CXData> record,
                              CXPoint point, bool applyDefault) override;
    // A text annotation of the site in the host's plane, one step "Insert Text Annotation".
    bool pasteTextAtPoint(const CXAttributedString& text, const CXPoint& point) override;
    // Whether products of these sub-types (`EEVProductSubType` bits) may come onto this elevation.
    bool canPasteNewCreatedProduct(int subTypes) const;
    bool canPasteNewCreatedProduct(const CProduct* product) const;
    bool canPasteNewCreatedProducts(const std::vector<CObjPointer<CProduct>>& products) const;
    // The sub-type bits whose pasteboard types the clipboard offers.
    static int subTypesOnClipboard(const CXClipboard& clipboard);
    bool onDragEnter(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragOver(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragLeave(const CXClipboard& clipboard) override;
    void onDrop(const CXClipboard& clipboard, CXPoint position) override;
    ECursorType getCursorForDragging(const CXClipboard& clipboard, CXPoint position) override;
    bool canDropDrag() const { return m_canDrop; }

    // ---- Placing new products on the host (points in draw space) ----
    // Keeps what may come here, inserts it into the current structure and places it; false when
    // nothing may come or nothing was placed.
    bool insertAndMoveNewProducts(const std::vector<CObjPointer<CProduct>>& products, const CXPoint& point,
                                  CXRectPlacementKind kind, const CopyPasteServiceInfo* record);
    // The selected new products re-seated at the host's origin, then moved so that the anchor of
    // their union lands on the point.
    bool moveNewProducts(const CXPoint& point, CXRectPlacementKind kind);
    // The selected new products re-expressed from the source frame (the record's, else the current
    // host's) onto this host, flipped when they come from the other side, then moved to the point.
    bool moveNewProducts(const CXPoint& point, CXRectPlacementKind kind, const CopyPasteServiceInfo* record);
    bool moveNewPanelsToPanelHostOrigin(std::vector<CObjPointer<CProduct>>& out) const;
    bool moveNewProductsToPanelHostOrigin(std::vector<CObjPointer<CProduct>>& out) const;
    // Elevation products go under the current storey; annotations keep their parent.
    void insertNewProductsIntoAppropriateParent(const std::vector<CObjPointer<CProduct>>& products) const;
    static CXPoint calculateMovingOffsetForProductsRect(const CXRect& rect, CXRectPlacementKind kind);
    // A copy of the active selection at the remembered offset from its centre, else centred on the
    // box's lower corner to the right as the view shows it; one step "Duplicate".
    bool duplicateSelectionCommand(const EClassIdentification* excluded, unsigned count);

    // ---- Align, distribute, contour points and arc segments (draw space) ----
    bool canAlign(EAlignMode mode) override;
    bool canDistribute(EDistributeMode mode) override;
    bool alignSelection(EAlignMode mode) override;
    bool distributeSelection(EDistributeMode mode) override;
    bool addContourPoint();
    bool deleteContourPoint();
    bool canEditContourGeometry() const;
    bool canFlattenArcSegment() const;
    bool flattenArcSegment();

protected:
    // The one active selected panel with an elevation shape, else null.
    CPanel* singleSelectedPanelWithShape() const;
    // The context-menu point in draw space.
    CXPoint contextMenuPointInDrawSpace() const;
    float contextMenuPrecision() const;
    // The panel's handle at a point of draw space among its contour's vertices.
    int pickContourVertexHandle(CPanel* panel, const CXPoint& point, float precision);

    bool m_canDrop = false;

    // Shows a panel host, or a free elevation of the storey with that draw matrix, then rebuilds
    // the lists and the pane.
    void applyFoundHost(CProduct* host, int side, int index, const Ogre::Matrix4& storeyDrawMatrix);
    // Re-fetches the face of a roof-side host for the context's side and index.
    void refetchCurrentFace();
    // Mirror of x on side 0.
    bool isMirrored() const { return isBackSide(); }

    const CRoofFace* m_currentRoofFace = nullptr;
    std::vector<CObjPointer<CProduct>> m_productsCache;
    ContoursList m_passiveContours;
    ContoursList m_activeContours;
};

} // namespace zelkcore
