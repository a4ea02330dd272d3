#pragma once

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/View2D/E2DTool.h"
#include "Core/Foundation/Graphics/CX2DCommandList.h"
#include "Core/View2D/CDistGuide.h"
#include "Core/View2D/EDrawingContentType.h"

#include <functional>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace zelkcore {

struct BaseMetricRoomSnappingStruct;
class CMeasurement;
class CPanel;
class CProduct;
class CWall;
class CProject;
class CSpatialStructure;
class CViewContext;
class CX2DContext;
class CX2DContextNative;
class CXAttributedString;
class CXBezierPath;
class CXColor;
class CXText;
class I2DHostView;
class I2DViewCALayersDelegate;
class IDrawLayer;
class IInPlaceTextEditor;

// The core controller behind a 2D view: it maps model space (metres) to the view through the zoom
// and scale of the project's view context, and gives the products it draws what they ask while
// they draw and pick: which of them a pass draws, the area being redrawn, line widths and hatches.
// View space is the space of the structure the view shows, in model units; one screen point is
// 0.00035277777 / (scale x zoom) of them.
class CView2DBaseResourcer : public CViewResourcer {
public:
    // Decides which products a pass of kind 0 draws.
    using DrawFilter = std::function<bool(const CProduct&)>;

    // The core has no host view to hang a controller on, so a controller is made for a project and
    // one of its view contexts directly; either may be null. The project must outlive it.
    CView2DBaseResourcer(CProject* project, CViewContext* viewContext);
    // A controller of a view on screen. The host is not owned and must outlive the controller.
    CView2DBaseResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);
    CView2DBaseResourcer(const CView2DBaseResourcer&) = delete;
    CView2DBaseResourcer& operator=(const CView2DBaseResourcer&) = delete;
    virtual ~CView2DBaseResourcer();

    // The index of the product's 2D drawing item that this view edits; negative when the product
    // has no representation of the view's kind.
    virtual int getDrawingProductSideIndex(const CProduct* product) const;
    // Which of a product's cached view bounds belong to this view: 0 the plan, 1 the elevation.
    virtual unsigned getViewID() const;
    // The structure whose space is view space; null for the world.
    virtual CSpatialStructure* getCurrentOperatedSpatialStructure() const;

    // Drawing passes.
    void setDrawFilter(DrawFilter filter) { m_drawFilter = std::move(filter); }
    // Whether the pass being drawn includes the product: while a pass of one kind runs, products
    // under an operation go to the overlay only and all others to the content only.
    bool shouldDrawFilter(const CProduct& product) const;
    const CXRect& getUpdateRect() const { return m_updateRect; }
    // The view-space rectangle being redrawn.
    void setUpdateRect(const CXRect& rect) { m_updateRect = rect; }

    // Bounds. A product's cached bounds for this view grown by one point at the drawing scale and,
    // with handles, by 4 screen points; bounds without area come back unchanged.
    CXRect getAABoundsInViewSpace(const CProduct* product, bool withHandles) const;
    // A rectangle in the product's local space, carried into view space and grown the same way.
    CXRect getAABoundsInViewSpace(const CXRect& rect, const CProduct* product, bool withHandles) const;
    // From the product's local plan space into view space.
    CXAffineTransformStruct get2DTransformToViewSpace(const CProduct* product) const;
    // Schedules a redraw of the product's drawn area; the core has no host view to redraw yet.
    virtual void invalidateRect(const CProduct* product, bool extend, EDrawingContentType type);
    // Removes the live dimensions and, while snapping is on, the guides an operation showed.
    void removeAllMeasurementsAndGuides();
    // A temporary dimension shown while the running operation lasts: marked as such and kept in
    // the current spatial structure until it is removed again.
    virtual void addOperMeasurement(const CObjPointer<CMeasurement>& measurement);
    // Empties the list; the dimensions leave the structure when there is one.
    virtual void removeAllOperMeasurements();
    // Lays the live dimensions' texts out again after their products moved.
    void updateOperMeasurementsBounds();
    // Redraws every listed guide's area and the products that gave them.
    void invalidateGuides();
    void removeAllGuides();
    // Replaces the guide list by the guides near the points (all in the operated structure).
    virtual void collectNearGuides(const std::vector<CXPoint>& points, float tolerance);
    // The same from wall sides, wall axes and layout guides only, the given walls left out.
    void collectNearRoomGuides(const std::vector<CXPoint>& points, float tolerance,
                               const std::vector<CObjPointer<CWall>>& walls);
    const std::vector<CObjPointer<CMeasurement>>& getOperMeasurements() const { return m_operMeasurements; }
    // The offset of automatic dimensions: 20 points at the view's scale.
    float getAutoMeasurementDist() const;
    // The offset of operation dimensions: 20 points on screen, growing up to half again when
    // zoomed in.
    float getOperationMeasurementDist() const;
    // Touching edges count as inside.
    bool isBoundsInUpdateRect(const CProduct* product, bool withHandles) const;

    // The part of view space the view shows; empty while the host has not told.
    CXRect getVisibleRect() const override;
    // For a controller without a host view.
    void setVisibleRect(const CXRect& rect) { m_visibleRect = rect; }

    // The distance within which tools and gluing snap, in model units.
    void setSnapSens(float distance) override { m_snapSens = distance; }
    float getSnapSens() const override { return m_snapSens; }

    // Metrics, in model units unless named in points (Pt).
    float getOnePointLineWidth() const;
    // One point at the drawing scale: it grows on screen with the zoom.
    float getLineWidth() const;
    // One device pixel at that resolution, per axis.
    CXSize getOnePixelSize(const CXSize& dpi) const;
    float getRotatingDotLineLength(const CProduct* product) const;
    // 8 screen points.
    float getViewSpaceResizeHandleSize() const { return 8.0f * getOnePointLineWidth(); }
    // Where the last context menu was asked for (model units, through the input transform) and
    // with what, for the menu's commands that act at that point.
    void setContextMenuLocation(const CXPoint& point, EPointerDevice device) {
        m_contextMenuPoint = point;
        m_contextMenuDevice = device;
    }
    const CXPoint& getContextMenuPoint() const { return m_contextMenuPoint; }
    EPointerDevice getContextMenuDevice() const { return m_contextMenuDevice; }
    float getBuildingElementsLineWidthPt() const;
    // Furniture symbols, texts and pictures: one device pixel at zoom 1, within 1/8 and 1 of it.
    float getFurnitureLineWidthPt(const CXSize& dpi) const;
    // The compass outline: thinner as the view zooms out, within 1/8 and 1/2 point on screen.
    float getCompassLineWidthPt(const CXSize& dpi) const;
    float getPatternsLineWidthPt(const CXSize& dpi) const;

    // A rectangle of view space; with `extend` grown by the reach of handles and strokes.
    virtual void invalidateRect(const CXRect& rect, bool extend, EDrawingContentType type);
    // A rectangle of the product's local space.
    virtual void invalidateRect(const CXRect& rect, const CProduct* product, bool extend, EDrawingContentType type);
    void invalidateView() override;
    // Names the view does not handle itself go to the project's controller; "Delete" from a 2D
    // view takes a camera path's selected node rather than the whole path.
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;
    // The answer to the commands every 2D view validates alike ("FitPlan", "SelectWall",
    // "SelectNext"); false in `handled` for any other.
    bool canExecuteSharedViewCommand(const std::string& command, bool& handled);

    // ---- Text edited in place ----
    // 0 while no edit is open, 1 while a room's caption is edited, 2 while another text is.
    int isTextEditInProgress() const;
    const CObjPointer<CProduct>& getEditedTextProduct() const { return m_editedTextProduct; }
    // The one editor of the process, made on first use by the platform's factory; null where the
    // platform gave none.
    static IInPlaceTextEditor* getSharedTextEditor();
    // Opens the editor over the product's text; nothing for a product without text or for the
    // product already edited. An edit open elsewhere is committed first.
    void startEditText(CObjPointer<CProduct> product);
    // Closes the editor; a changed text becomes one undoable change of the product's rich text.
    void endEditText();
    // The editor's callbacks: a room's caption is laid out again as it is typed, and the
    // inspector follows the caret.
    void editedTextChanged();
    void editedTextSelectionChanged();
    // A press in the view ends an edit in place before the tool sees it.
    bool pointerPressed(const CPointerEventArgs& args) override;

    // ---- The host view, the viewport, zoom and scrolling ----
    I2DHostView* get2DHostView() const { return m_pHost2D; }
    void createContextDependedResources() override;
    void destroyContextDependedResources() override;
    // The model rectangle the clip view would show around that centre at the current zoom.
    CXRect predictVisibleRect(const CXPoint& centre) const;
    // Brings the document, the scroll position, the layers and the recorded content in line with
    // the view context: `zoomChanged` after a zoom or scale change, `forceContent` to record the
    // content again.
    void adjustViewToViewport(bool zoomChanged, bool forceContent);
    // Grows the document so that it covers the content and the visible rectangle; true when the
    // document was set.
    bool updateViewRect(const CXRect& visible, bool force);
    // The host tells that the user scrolled.
    void adjustToScrollViewer();
    // Mode 0 none, 1 fit the content, 2 fit the width, 3 fit the height; the zoom is kept within
    // 0.1 and 25 (a zoom that is not a number becomes 0.1).
    void setZoomAndCenter(int mode, float zoom, const CXPoint& centre);
    // Keeps the centre of the visible rectangle.
    void setZoom(float zoom);
    // Keeps the model point `fixed` under the same place of the screen.
    void setZoom(float zoom, const CXPoint& fixed);
    void setZoomToRect(const CXRect& rect);
    void setZoomToFit(int mode);
    // Applies the view context's fit mode; without `apply` it only drops the mode once the zoom
    // left the fit by more than 5 %.
    void reapplyZoomToFit(bool apply);
    virtual void afterZoomChanged();
    void updateZoomScaleDependedProperties();
    void updateGridSettings();
    // The plan bounds of the shown structure grown by 0.75 on every side, within the world's
    // limits; `withSite` adds the site's bounds, else only visible objects count.
    virtual CXRect getContentRect(bool withSite) const;
    // The rectangle the document must not grow beyond; zero for no limit.
    virtual CXRect getBorderRect() const;
    // After the view's bounds changed: the shown structure's layout guides follow the visible
    // rectangle.
    virtual void updateBoundDependedProperties();
    // Adding and deleting points of a contour at the context-menu point; the base view offers
    // neither.
    virtual bool canAddContourPoint() { return false; }
    virtual bool canDeleteContourPoint() { return false; }
    // Aligning and distributing the selected products, by the commands "AlignHLeft",
    // "AlignHRight", "AlignVTop", "AlignVBottom", "AlignVCenters", "AlignHCenters" and
    // "DistributeHSpaces", "DistributeHCenters", "DistributeVSpaces", "DistributeVCenters". The
    // base view offers none of them.
    enum EAlignMode : int {
        EAM_LeftEdges = 0,
        EAM_RightEdges = 1,
        EAM_TopEdges = 2,
        EAM_BottomEdges = 3,
        // One common x, then one common y.
        EAM_HorizontalCenters = 4,
        EAM_VerticalCenters = 5,
    };
    enum EDistributeMode : int {
        EDM_HorizontalSpaces = 0,
        EDM_HorizontalCenters = 1,
        EDM_VerticalSpaces = 2,
        EDM_VerticalCenters = 3,
    };
    virtual bool canAlign(EAlignMode) { return false; }
    virtual bool canDistribute(EDistributeMode) { return false; }
    virtual bool alignSelection(EAlignMode) { return false; }
    virtual bool distributeSelection(EDistributeMode) { return false; }
    // The model rectangle the document covers.
    const CXRect& getViewRect() const { return m_viewRect; }
    // Model units of one point on screen.
    double getUnitsPerPoint() const;

    // ---- Layers ----
    // The delegate of the view's layers; null for a controller that is not owned by a shared
    // pointer.
    std::shared_ptr<I2DViewCALayersDelegate> getCALayersDelegate();
    // Draws a layer of this view; `context` maps model units onto the layer, y up.
    void drawLayerInContext(IDrawLayer& layer, cairo_t* context);
    const std::shared_ptr<IDrawLayer>& getDrawingLayer() const { return m_drawingLayer; }
    const std::shared_ptr<IDrawLayer>& getComingDrawingLayer() const { return m_comingDrawingLayer; }
    std::shared_ptr<IDrawLayer> getOperatedLayer(bool force);
    bool updateOperatedLayer(const CXRect& visible, double scale, bool force);
    bool needOperatedLayer() const;
    void destroyOperatedLayerIfNotNeeded();
    void destroyOperatedLayer();
    bool hasOperatedLayer() const { return m_operatedLayer != nullptr; }
    // Recordings of the content since the view was made.
    unsigned getContentRecordingCount() const { return m_recordingCount; }
    bool isContentDirty() const { return m_contentDirty; }
    // Displays the dirty parts of the drawing and operated layers on the main thread.
    void displayLayers();

    // ---- Scene drawing ----
    bool beginDrawScene(const CXRect& rect, CX2DContext* context, EDrawingContentType type);
    void endDrawScene() {}
    void drawScene(CX2DContext* context, const CXRect& rect, EDrawingContentType type);
    virtual void drawGrid(CX2DContext* context, const CXRect& rect);
    virtual void drawContent(CX2DContext* context, EDrawingContentType type);
    // The products of the sub-scene alone, for drawing without a window: each storey among them
    // draws the storeys below and above it, every other product itself, then all their labels.
    virtual bool drawSubScene(CX2DContext* context, const CXRect& rect);
    // The same; false also when the drawing threw.
    bool drawSubSceneToContext(CX2DContextNative* context, const CXRect& rect);
    // Off-screen renders draw a subset of products; the view itself has none.
    virtual void setSubSceneDrawingProductsAndAABox(const std::vector<CObjPointer<CProduct>>& products,
                                                    const CXRect& bounds);
    virtual const std::vector<CObjPointer<CProduct>>& getSubSceneDrawingProducts() const;
    // A sample of a hatch pattern in grey over the rectangle, as material previews show it: the
    // pattern at `scale` of its paper size, its lines `size` points wide.
    static void drawPattern(CX2DContext& context, const CXRect& rect, const std::string& patternName, float scale,
                            float size);
    virtual void drawSelection(CX2DContext* context);
    virtual void drawFrustum(CX2DContext* context);
    virtual void drawGuides(CX2DContext* context);
    // The rubber band and the running tool's band, outline and label.
    virtual void drawOperatedFeedback(CX2DContext* context);
    // Handle drawing kinds: 0 and 2 hidden, 1 normal, 3 virtual.
    enum EHandleDrawingTypes : int { EHDT_Hidden = 0, EHDT_Normal = 1, EHDT_Locked = 2, EHDT_Virtual = 3 };
    // One handle of a shape in points around the origin, at the model point `point`, kept upright
    // unless `rotate`, on the device pixel grid.
    void drawHandle(CX2DContext* context, const CXPoint& point, const std::shared_ptr<CXBezierPath>& shape, bool rotate,
                    EHandleDrawingTypes type, const CXSize* offset) const;
    // Grid: lines at every multiple of the step whose index is a multiple of either number; a
    // step of zero or less draws no grid.
    struct GridDescription {
        float step = 0.0f;
        int multiple1 = 0;
        int multiple2 = 0;
    };
    const GridDescription& getGridDescription() const { return m_gridDescription; }
    // The first subdivision of the unit system's steps that is at least 5 points wide on screen,
    // with the two line counts; step 0 (no grid) when the view's scale or zoom leaves no finite
    // point size to measure with.
    GridDescription calculateGridDescription(EMetric metric) const;
    void setGridDescription(const GridDescription& grid) { m_gridDescription = grid; }
    // The fill under the drawing: the blueprint colour; off-screen renders choose their own.
    virtual const CXColor& getBackgroundColor() const;
    // The camera whose view cone the plan draws.
    struct DrawingFrustumInfo {
        float positionX = 1.0f, positionY = 1.0f, positionZ = 1.7f;
        // The camera's heading in the plan, radians from the x axis.
        float heading = 0.78539816f;
        bool perspective = true;
        float orthoOffset = 0.1f;
        float fieldOfView = 1.0471976f;
        // The field of view counts only for a perspective camera, the ortho offset only for
        // another.
        bool operator==(const DrawingFrustumInfo& other) const;
    };
    // Stores the camera; while the project shows camera cones the old and the new cone's marker
    // are redrawn.
    void setDrawingFrustumInfo(const DrawingFrustumInfo& info);
    const DrawingFrustumInfo& getDrawingFrustumInfo() const { return m_drawingFrustumInfo; }

    // ---- Tool feedback, all in view space; each setter redraws only what changed ----
    // The rubber band between two corners; none while its larger side is under 16 points.
    void setRubberBandPoints(const CXPoint& a, const CXPoint& b);
    const CXRect& getRubberBandRect() const { return m_rubberBandRect; }
    // Applies a rubber band of view space to the selection: `select` selects what it hits (else
    // deselects it), `keep` keeps the rest selected. Nothing in the base.
    virtual void selectByRubberBand(const CXRect& band, bool select, bool keep);
    // The band of a rectangle tool, captioned with its area unless `withCaption` is false; a zero
    // rectangle removes it.
    void setContourProductBandRect(const CXRect& rect, bool withCaption);
    // The band of the room tool: the outer rectangle, the inner one as a second outline when it
    // has any extent, captioned with the inner area.
    void setRoomBandRects(const CXRect& inner, const CXRect& outer);
    // The outline and label of the operated object; null ones remove them. The label is laid out
    // around the origin and carried by `transform`.
    void setOperatedPathAndText(const std::shared_ptr<CXBezierPath>& path, const std::shared_ptr<CXText>& text,
                                const CXAffineTransformStruct& transform);
    void setOperatedHelperPath(const std::shared_ptr<CXBezierPath>& path, const CXAffineTransformStruct& transform);
    const std::shared_ptr<CXBezierPath>& getOperatedPath() const { return m_operatedPath; }
    const std::shared_ptr<CXText>& getOperatedText() const { return m_operatedText; }
    const CXRect& getOperatedTextRect() const { return m_operatedRect; }
    const std::shared_ptr<CXBezierPath>& getOperatedHelperPath() const { return m_operatedHelperPath; }
    const CXAffineTransformStruct& getOperatedHelperTransform() const { return m_operatedHelperTransform; }
    // Set while the band is drawn without its area caption.
    bool isBandWithoutCaption() const { return (m_flags & 0x40) != 0; }
    // The union of the selected products' view-space bounds.
    virtual void calcSelectionAABBox();
    const CXRect& getSelectionBounds() const { return m_selectionBounds; }
    // Where the next duplicate of the selection goes: right after a duplicate, moving the copy
    // teaches the offset from the source's centre, and the next duplicate repeats it.
    struct DuplicatePlacement {
        bool justDuplicated = false;
        bool offsetKnown = false;
        CXPoint centre{0.0f, 0.0f};
        CXPoint offset{1.0f, -1.0f};
    };
    const DuplicatePlacement& getDuplicatePlacement() const { return m_duplicatePlacement; }
    void setDuplicatePlacement(const DuplicatePlacement& record) { m_duplicatePlacement = record; }
    // The handle a tool drags on the product under operation, -1 while none is: the near-guide
    // collectors lead lines through the neighbours of a dragged contour vertex or dimension end.
    int getOperatedHandle() const { return m_operatedHandle; }
    void setOperatedHandle(int handle) { m_operatedHandle = handle; }
    // Guides found for the running operation, drawn in the overlay while snapping is on.
    void setGuides(const std::vector<CDistGuide>& guides);
    const std::vector<CDistGuide>& getGuides() const { return m_guides; }
    // The boxes of the guides grown by 16 points: where they are drawn.
    CXRect getGuidesClipRect() const;
    // The arrow that shows which end a resize moves: (1.8 h, h) with h = 0.0015 / scale.
    CXSize getOperationArrowSize() const;
    void drawOperationArrow(CX2DContext* context, const CXPoint& tip, bool pointingLeft) const;
    void drawRubberBand(CX2DContext* context, const CXRect& rect) const;
    void drawRoomBand(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                      const std::shared_ptr<CXText>& label) const;
    void drawContourProductBand(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                const std::shared_ptr<CXText>& label, E2DTool tool) const;
    void drawArcWallTool(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                         const std::shared_ptr<CXText>& label, const CXAffineTransformStruct& transform,
                         const std::vector<CXPoint>* points) const;
    // The arc-wall tools' helper dot: the path as a handle at the transform's origin, turned with it.
    void drawArcWallToolHelperDot(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                                  const CXAffineTransformStruct& transform) const;
    // A rotation under way: its path at one point in the selection colour, and its angle's label.
    void drawRotatingTool(CX2DContext* context, const std::shared_ptr<CXBezierPath>& path,
                          const std::shared_ptr<CXText>& label, const CXAffineTransformStruct& transform) const;
    // A virtual dot being moved shows only its label.
    void drawMovingVirtualDotTool(CX2DContext* context, const std::shared_ptr<CXText>& label,
                                  const CXAffineTransformStruct& transform) const;
    // Touching edges count as inside.
    bool isBoundsInVisibleRect(const CProduct* product, bool withHandles) const;
    // The rectangle unchanged: views whose space is the plan's need no conversion.
    virtual CXRect transformRectInViewSpace(const CXRect& rect) const;
    // ---- Snapping (points in the operated structure, tolerances in model units) ----
    // The offset that puts the points on the nearest catching guide, or on the corner of two;
    // true when a guide caught. Either out-guide may be null.
    bool snapPointsToGuides(const std::vector<CXPoint>& points, float tolerance, CXPoint& delta, CDistGuide* first,
                            CDistGuide* second) const;
    // Whether the point nearest to `point` (the first of equals) lies within the squared limit.
    static bool isPointNearPoints(const CXPoint& point, const std::vector<CXPoint>& points, double limit,
                                  double& distance2, CXPoint& offset);
    // Moves the point onto the guides near it.
    void snapPointInplace(CXPoint& point, float tolerance, CDistGuide* first, CDistGuide* second);
    // Corrects the move delta of the selection onto guides and the grid; false without a
    // selection or a catch, the delta then unchanged.
    virtual bool snapSelections(CXPoint& delta, float tolerance, CDistGuide* first, CDistGuide* second);
    // Grid lines of the axis (x when `xAxis`) within the tolerance: the offset of smallest size.
    bool snapPointsToGrid(const std::vector<CXPoint>& points, bool xAxis, float tolerance, float& offset) const;
    bool snapPointToGrid(const CXPoint& point, bool xAxis, float tolerance, float& offset) const;
    bool snapPointToGridInplace(CXPoint& point, bool xAxis, float tolerance) const;
    // The point moved along the ray from the base to a round distance of the unit system at the
    // current zoom; unchanged when there is no such distance or the point is the base.
    CXPoint getNearestPointSnapedToBaseMetric(const CXPoint& base, const CXPoint& point) const;
    // A rectangle handle (0-7) dragged to `point` (in the product's parent space, `transform`
    // from the product's own space): onto guides, else to whole steps of the product's sizes.
    void snapRectResizedProduct(CXPoint& point, CProduct* product, const CXAffineTransformStruct& transform,
                                int handle, float tolerance);
    // Snaps a handle of a product being edited to guides and round distances from its base points.
    void snapPointToBaseMetric(CXPoint& point, CProduct* product, int handle, float tolerance);
    // The moving corner of a rectangle tool; for the room tools the sides are measured inside the
    // walls the room will get.
    void snapRectToolPointToBaseMetric(CXPoint& point, const CXPoint* anchor, float tolerance);
    // A point of the arc wall tools, at round distances from the anchor.
    void snapArcWallPointToBaseMetric(CXPoint& point, const CXPoint& anchor, float tolerance);
    // A corner or side of the selected room (`roomHint`) dragged to `point`: `first` is the dragged
    // wall with its handle, `second` its neighbour at the corner (for a side, the neighbour whose
    // length the side sets). The point snaps to the guides of the other walls, else the inner
    // lengths along the walls snap to round distances; the walls are slid there through their
    // middle handles.
    void snapRoomBandPointToBaseMetric(CXPoint& point, int roomHint, const BaseMetricRoomSnappingStruct& first,
                                       const BaseMetricRoomSnappingStruct& second, float tolerance);
    // Slides `moved` parallel to itself so that the inner length of `along` (inside the room, from
    // its far end to `moved`) is a round distance; false when the walls give no such length.
    bool snapRoomWallToBaseMetric(int roomHint, const BaseMetricRoomSnappingStruct& along,
                                  const BaseMetricRoomSnappingStruct& moved);
    // The middle dot of `wall` dragged from `start` (where the middle was when the drag began)
    // towards `current`: the wall slides across itself only, to where a wall joined at one of its
    // ends gets a round length from its far end. `delta` is the middle's offset from `start`;
    // false when no joined wall meets it at an angle.
    bool snapMiddleWallDotToBaseMetric(const CWall* wall, const CXPoint& start, const CXPoint& current,
                                       CXPoint& delta) const;
    // The offset that puts a panel of a wall at a round distance along it from the wall's end;
    // false, with a zero offset, for a host that is no wall or a panel that gives no such points.
    bool snapPanelHostsPanelToBaseMetric(const CProduct* host, const CPanel* panel, CXPoint& delta) const;
    // A dimension's end dragged by its extension line (handle 3 or 4) along the dimension's line:
    // onto a guide crossing that line, else to a round length from the other end.
    void snapMeasurementPointToBaseMetric(CXPoint& point, CMeasurement* measurement, int handle, float tolerance);

    // Whether one operated point snaps to the guides through it alone.
    bool isSinglePointSnapping() const { return (m_flags & 0x10) != 0; }

    // Handle shapes in points, shared by all views.
    static void createDiamondShapes();
    static std::shared_ptr<CXBezierPath> ptrDiamondShape, ptrSmallDiamondShape, ptrNormalHandleShape,
        ptrRoundHandleShape, ptrSmallRoundHandleShape, ptrRotateHandleShape, ptrTouchDiamondShape,
        ptrTouchSmallDiamondShape, ptrTouchNormalHandleShape, ptrTouchRotateHandleShape;

    // ---- Picking, in the coordinates of the shown structure ----
    // A handle of a selected product: its index with `product` set, or a negative value.
    // `forceMiddleHandle` takes a wall's middle dot even when all its joined walls are selected.
    int pickXYSelectedProductHandle(const CXPoint& point, float tolerance, CObjPointer<CProduct>& product,
                                    bool forceMiddleHandle, bool extraHandleKind);
    // The product under the point: products of other storeys shown here first, then the
    // selected ones (last selected first; never images, doors and windows), then the structure.
    void pickXYProductInCurrentSpatialStructure(const CXPoint& point, float tolerance, CObjPointer<CProduct>& product);
    // A selected product's handle first, else any product.
    void pickXYProductAndHandleInCurrentSpatialStructure(const CXPoint& point, float tolerance,
                                                         CObjPointer<CProduct>& product, int& handle);
    bool canEditContourGeometryForProduct(const CProduct* product) const;
    // The product a material dropped or picked at the point goes to, and its material slot as the
    // product numbers them; false when nothing takes a material there. The plan shows products
    // from above: the slot is the product's first.
    virtual bool getProductInfoForApplyingMaterial(const CXPoint& point, CObjPointer<CProduct>& product,
                                                   unsigned& slot);

    // ---- Drop and paste (points in model units of the shown structure) ----
    // The group that holds every selected product (through their operation roots), else the
    // shown structure; the shown structure for an empty selection.
    CObjPointer<CSpatialStructure> findParentForPasteOperation() const;
    // Products made by the platform (a library drag) inserted with their lower-left corner at the
    // point, one undo step "Insert"; `applyDefault` gives them the default plan representation.
    bool pasteDroppedProducts(const std::vector<CObjPointer<CProduct>>& products, std::shared_ptr<CXData> data,
                              CXPoint point, bool applyDefault) override;
    // Products of zipped product documents, each document centred on the point and the i-th one
    // moved by (i, -i) more, into `findParentForPasteOperation`; one undo step "Paste". A document
    // that cannot be read or whose products may not be pasted undoes all and answers false.
    bool pasteObjects(const std::vector<std::shared_ptr<CXData>>& documents, std::shared_ptr<CXData> data,
                      CXPoint point, bool fromLibrary, bool applyDefault) override;
    // Sets the material on the slot (every slot for -1) of an element; false for no element or
    // material, without a project or its site.
    virtual bool applyMaterialToProduct(const CObjPointer<CProduct>& product, const Ogre::Vector3& point, int slot,
                                        const std::shared_ptr<CMaterialInfo>& material);
    // A text pasted at the point as a selected text annotation; false in the base.
    virtual bool pasteTextAtPoint(const CXAttributedString& text, const CXPoint& point);

    // ---- Tools, keys and rulers ----
    // Records the tool and, with `install`, replaces the view's tool by a new one of it.
    virtual void setCurrent2DTool(E2DTool tool, bool install);
    E2DTool getCurrent2DTool() const { return m_current2DTool; }
    // A new tool of that number; null for an unknown one or without a project.
    virtual CInputHandler* createInputHandler(E2DTool tool);
    // The one-shot tools, after whose object the view returns to the selection tool.
    static bool isAutoResetTool(int tool);
    // Back to the selection tool, else deselects all; false when there was nothing to cancel.
    bool cancelCommand();
    void resetNestedInputHandler() override;
    void inputHandlerChanged() override;
    // While Space is held the hand tool is the override tool.
    void updateTempPan() override;
    bool isTempPan() const { return m_tempPan; }
    bool pointerWheel(const CPointerEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    // From the host view's points (y up from the visible part's lower-left corner) to model units.
    CXAffineTransformStruct getInputTransform() const override;
    // Take the snap distance and the rulers' unit from the settings and the project.
    virtual void updateSnapSensitivity();
    virtual void updateRulersUnits(EMetric metric);
    void setShowRulerText(bool show);
    bool isShowRulerText() const { return m_showRulerText; }
    // Shown while the ruler shows texts.
    void setRulerText(const std::string& text);
    const std::string& getRulerText() const { return m_rulerText; }
    // The text about the selection.
    virtual void updateRulerText();
    bool isSnapEnabled() const { return (m_flags & 0x02) != 0; }
    // The moving tools suspend snapping for the length of a move.
    bool isSnapSuspended() const { return (m_flags & 0x04) != 0; }
    // The view's state bits (see `m_flags`).
    uint8_t getViewFlags() const { return m_flags; }
    // Set by the wall tools while a chain is drawn with snapping on.
    bool isWallDrawing() const { return (m_flags & 0x08) != 0; }
    void setWallDrawing(bool drawing) { m_flags = drawing ? (m_flags | 0x08) : (m_flags & ~0x08); }
    void setSnapSuspended(bool suspended) { m_flags = suspended ? (m_flags | 0x04) : (m_flags & ~0x04); }

    // Output. Only the off-screen renderers print; the base draws for the screen.
    virtual void setPrinting(bool printing);
    virtual bool isPrinting() const;
    // True for views that must show automatic pictures at once rather than when rendered later.
    virtual bool isDisabledScheduledDrawing() const;

    // Fills a shape with every line family of a named hatch pattern, clipped to the area being
    // redrawn. The shape is in the context's current space; `transform` carries that space into
    // view space, where the pattern lies, so that the hatch does not turn or mirror with the
    // shape. `scale` sizes patterns drawn on paper; the lines are as wide as pattern lines are.
    void fillShapeWithAcadPattern(CX2DContext* context, const std::shared_ptr<CXBezierPath>& shape,
                                  const CXAffineTransformStruct& transform, const std::string& patternName,
                                  const CXColor& color, float scale);

    // Selection handles. While hidden (during an in-place edit) products neither draw nor offer
    // their handles.
    bool areHandlesHidden() const { return m_handlesHidden; }
    void setHandlesHidden(bool hidden) { m_handlesHidden = hidden; }
    // The point of the context's current space moved onto the nearest device pixel corner, so
    // that thin lines stay crisp; unchanged when the context's transform cannot be inverted.
    static CXPoint snapToPixel(const CX2DContext* context, const CXPoint& point);
    // The rectangle moved, keeping its size, so that its lower-left corner lies on the grid.
    static CXRect snapToPixelBound(const CX2DContext* context, const CXRect& rect);
    // The rectangle grown by that many screen points on every side.
    CXRect extendBounds(const CXRect& rect, float points) const;

protected:
    // Collects the guides near one point, the selection's bounds around it, and answers whether a
    // guide caught it, with the move onto it in `delta`.
    bool snapOnePointToGuides(const CXPoint& point, float tolerance, CXPoint& delta, CDistGuide* first,
                              CDistGuide* second);
    // A tool's caption under its transform, centred on the origin, sized like the captions.
    void drawToolLabel(CX2DContext* context, const std::shared_ptr<CXText>& label,
                       const CXAffineTransformStruct& transform) const;
    // Records the content for `area` and renders it into a new layer off the main thread.
    void startContentRendering(const CXRect& area, double backing);
    // On the main thread once the coming layer is rendered (or failed to be).
    // A rendering stopped because a newer one superseded it is `cancelled`: its layer is dropped.
    void finishContentRendering(const std::shared_ptr<IDrawLayer>& layer, bool succeeded, float recordedZoom,
                                bool cancelled = false);
    // Whether the layer's pixels show the visible rectangle at the backing scale and zoom of now.
    bool layerFits(const IDrawLayer& layer, const CXRect& visible, double backing) const;
    double getBackingScale() const;
    CXSize getHostDPI() const;

    // The zoom of the view context; 1 without one or when it is not positive.
    float getZoom() const;
    // The drawing scale of the view context; 0.01 without one or when it is not positive.
    float getDrawingScale() const;
    // Shows the outer band (and the inner one, when not empty) with the area of `measured` as its
    // caption, redrawing what the old band and its caption covered.
    void setCaptionedBand(const CXRect& outer, const CXRect& inner, const CXRect& measured);

    DrawFilter m_drawFilter;
    EDrawingContentType m_drawingContentType = EDCT_None;
    // Set while a pass of one content kind draws.
    bool m_drawingContentActive = false;
    bool m_printing = false;
    bool m_handlesHidden = false;
    CXRect m_updateRect;
    CXRect m_visibleRect;
    float m_snapSens = 0.0f;
    DuplicatePlacement m_duplicatePlacement;
    int m_operatedHandle = -1;

    I2DHostView* m_pHost2D = nullptr;
    CXRect m_viewRect;
    std::shared_ptr<I2DViewCALayersDelegate> m_layersDelegate;
    std::shared_ptr<IDrawLayer> m_drawingLayer;
    std::shared_ptr<IDrawLayer> m_comingDrawingLayer;
    // Set when the coming layer's rendering is superseded (a new zoom, a view moved past it, the
    // view gone): the background rendering then stops early.
    std::shared_ptr<std::atomic<bool>> m_comingCancelled;
    // Shared with the background rendering, which only reads it; never recorded into while a
    // coming layer is pending.
    std::shared_ptr<CX2DCommandList> m_contentCommands;
    std::vector<CXRect> m_pendingInvalidRects;
    bool m_contentDirty = false;
    std::shared_ptr<IDrawLayer> m_operatedLayer;
    CXAffineTransformStruct m_drawTransform;
    GridDescription m_gridDescription;
    CXRect m_rubberBandRect;
    std::shared_ptr<CXBezierPath> m_operatedPath;
    std::shared_ptr<CXText> m_operatedText;
    CXRect m_operatedRect;
    std::shared_ptr<CXBezierPath> m_operatedHelperPath;
    CXAffineTransformStruct m_operatedHelperTransform;
    CXRect m_selectionBounds;
    std::vector<CDistGuide> m_guides;
    CXRect m_guidesBounds;
    DrawingFrustumInfo m_drawingFrustumInfo;
    // Bit 0: a viewport adjustment runs; bit 1: snapping is on; bit 2: snapping is suspended;
    // bit 3: a wall is being drawn; bit 4: single points snap to the guides through them (set at
    // construction); bit 5: a room or rectangle is being drawn; bit 6: the band has no area
    // caption.
    uint8_t m_flags = 0x12;
    unsigned m_recordingCount = 0;
    E2DTool m_current2DTool = E2DT_Selection;
    bool m_tempPan = false;
    bool m_showRulerText = true;
    std::string m_rulerText;
    // A failed background rendering retries at once only once.
    bool m_retriedRendering = false;
    // While set, adjustments leave the content unrendered: the host is not on screen yet.
    bool m_contentWaitsForHost = false;
    std::vector<CObjPointer<CMeasurement>> m_operMeasurements;

    CXPoint m_contextMenuPoint;
    EPointerDevice m_contextMenuDevice = EPD_Mouse;

    CObjPointer<CProduct> m_editedTextProduct;
    // Where the editor sits in view space, and the points per model unit it draws at.
    CXRect m_editRect;
    float m_editFactor = 1.0f;
};

} // namespace zelkcore
