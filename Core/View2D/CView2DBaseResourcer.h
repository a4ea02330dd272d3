#pragma once

#include "Core/Commands/CViewResourcer.h"
#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/IfcGeometricProjectionEnum.h"
#include "Core/Model/Units/EMetric.h"
#include "Core/View2D/E2DTool.h"
#include "Core/View2D/EDrawingContentType.h"

#include <functional>
#include <memory>
#include <string>

namespace zelkcore {

class CProduct;
class CProject;
class CSpatialStructure;
class CViewContext;
class CX2DContext;
class CXBezierPath;
class CXColor;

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
    // Removes the live dimensions and guides an operation showed; the view keeps none yet.
    void removeAllMeasurementsAndGuides();
    // Touching edges count as inside.
    bool isBoundsInUpdateRect(const CProduct* product, bool withHandles) const;

    // The part of view space the view shows; empty while the host has not told.
    CXRect getVisibleRect() const override { return m_visibleRect; }
    void setVisibleRect(const CXRect& rect) { m_visibleRect = rect; }

    // The distance within which tools and gluing snap, in model units.
    virtual void setSnapSens(float distance) { m_snapSens = distance; }
    virtual float getSnapSens() const { return m_snapSens; }

    // Metrics, in model units unless named in points (Pt).
    float getOnePointLineWidth() const;
    // One point at the drawing scale: it grows on screen with the zoom.
    float getLineWidth() const;
    // One device pixel at that resolution, per axis.
    CXSize getOnePixelSize(const CXSize& dpi) const;
    float getRotatingDotLineLength(const CProduct* product) const;
    float getBuildingElementsLineWidthPt() const;
    // Furniture symbols, texts and pictures: one device pixel at zoom 1, within 1/8 and 1 of it.
    float getFurnitureLineWidthPt(const CXSize& dpi) const;
    // The compass outline: thinner as the view zooms out, within 1/8 and 1/2 point on screen.
    float getCompassLineWidthPt(const CXSize& dpi) const;
    float getPatternsLineWidthPt(const CXSize& dpi) const;

    // More redraw requests, answered only by a view that shows on screen.
    // A rectangle of view space, as the update pass hands on the areas of removed products.
    virtual void invalidateRect(const CXRect& rect, int kind, int mode);
    void invalidateView() override;

    // Makes that tool the view's current one; `reset` starts it afresh. The plan's tools are not
    // part of the core yet, so the view keeps none.
    virtual void setCurrent2DTool(E2DTool tool, bool reset);
    // Take the snap distance and the rulers' unit from the settings and the project; the view
    // has no rulers and no snapping of its own yet.
    virtual void updateSnapSensitivity();
    virtual void updateRulersUnits(EMetric metric);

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
    // The zoom of the view context; 1 without one or when it is not positive.
    float getZoom() const;
    // The drawing scale of the view context; 0.01 without one or when it is not positive.
    float getDrawingScale() const;

    DrawFilter m_drawFilter;
    EDrawingContentType m_drawingContentType = EDCT_None;
    // Set while a pass of one content kind draws.
    bool m_drawingContentActive = false;
    bool m_printing = false;
    bool m_handlesHidden = false;
    CXRect m_updateRect;
    CXRect m_visibleRect;
    float m_snapSens = 0.0f;
};

} // namespace zelkcore
