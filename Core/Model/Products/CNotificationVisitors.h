#pragma once

#include "Core/Model/Products/CFallbackVisitor.h"
#include "Core/Model/Products/CFuzzyVisitor.h"

#include <cstddef>
#include <vector>

namespace zelkcore {

class CProduct;
class IProgressCallback;
class CSelection;
class CView2DBaseResourcer;
class CViewContext;

// The small visitors of the project's refresh, each with one job, built on the stack for one walk.

// Selects the walls and room slabs that were just duplicated and are not selected yet.
class CSelectJustDuplicatedVisitor : public CFallbackVisitor {
public:
    explicit CSelectJustDuplicatedVisitor(CSelection* selection) : m_pSelection(selection) {}
    void fallbackVisit(CProduct* product, Flags flags) override;

private:
    CSelection* m_pSelection;
};

// Walked parents first: a moved parent marks its children moved, and a moved or re-bounded
// product gets its view bounds recomputed and forgets the room it was registered in.
class CDownHierarchyInfoPropagatorVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;
};

// Asks a 2D view to redraw the rectangles of the products that changed: pass 0 before the bounds
// are recomputed (their old areas), pass 1 after (their new ones). It walks from its constructor.
class CBoundBoxContentInvalidatorVisitor : public CFallbackVisitor {
public:
    CBoundBoxContentInvalidatorVisitor(CView2DBaseResourcer* view, unsigned pass);

    void fallbackVisit(CProduct* product, Flags flags) override;
    void visit(CFurniture* product, Flags flags) override;
    void visit(CMeasurement* product, Flags flags) override;
    void visit(CLayoutGuide* product, Flags flags) override;
    void visit(CMovieTrack* product, Flags flags) override;
    void visit(CUserCamera* product, Flags flags) override;
    void visit(CGroup* product, Flags flags) override;
    // The current storey also redraws what the plan shows of its neighbours and the site's
    // cameras, compass and camera paths.
    void visit(CBuildingStorey* product, Flags flags) override;

    // Whether the view shows the product: annotations bound to one view kind show only there, the
    // rest in the plan, and in the elevation view what draws there.
    bool isVisibleInView(const CProduct* product) const;
    void invalidateBoundBoxContentIfNeeded(CProduct* product);

private:
    CView2DBaseResourcer* m_pView;
    unsigned m_pass;
    bool m_lightsChanged = false;
};

// Children first: rebuilds the invalid plan bounds of the representations and of the products.
class CBoundBoxUpdateVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;
};

// Refreshes each product's cached bounds in the given 2D views where they are marked invalid.
class CViewBoundBoxUpdateVisitor : public CFallbackVisitor {
public:
    CViewBoundBoxUpdateVisitor(std::vector<CView2DBaseResourcer*> views, bool regenerateMeasurementTexts)
        : m_views(std::move(views)), m_regenerateMeasurementTexts(regenerateMeasurementTexts) {}
    void fallbackVisit(CProduct* product, Flags flags) override;
    // With measurement texts asked for, each view of the dimension's kind lays its labels out
    // first.
    void visit(CMeasurement* product, Flags flags) override;

private:
    std::vector<CView2DBaseResourcer*> m_views;
    bool m_regenerateMeasurementTexts;
};

// Clears the marks that live for one refresh (state bits 16 to 30).
class CLoopIterationEndVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;
};

// Rebuilds the engine representation of every product whose 3D representation is invalid. With a
// progress sink, the share of `total` products walked is told to it about every hundredth; once it
// asks to stop, nothing more is rebuilt.
class C3DRepresentationsUpdateVisitor : public CFallbackVisitor {
public:
    C3DRepresentationsUpdateVisitor() = default;
    C3DRepresentationsUpdateVisitor(IProgressCallback* progress, size_t total)
        : m_progress(progress), m_total(total), m_step(total / 100 + 1) {}
    void fallbackVisit(CProduct* product, Flags flags) override;
    bool wasStopped() const { return m_stopped; }

private:
    IProgressCallback* m_progress = nullptr;
    size_t m_total = 0, m_step = 1, m_walked = 0;
    bool m_stopped = false;
};

// Run over a product and everything inside it after its visibility changed: each one is redrawn in
// the plan and the elevation view and rebuilt in 3D, and lights follow their owner.
class CVisibilityChangedVisitor : public CFallbackVisitor {
public:
    void fallbackVisit(CProduct* product, Flags flags) override;
};

// Run over the site when the plan's target scale changes: labels whose font follows the scale grow
// or shrink by the square root of the change, never below 6 points.
class CTargetScaleDependedChangerVisitor : public CFuzzyVisitor {
public:
    CTargetScaleDependedChangerVisitor(CProject* project, float oldScale, float newScale)
        : m_pProject(project), m_oldScale(oldScale), m_newScale(newScale) {}
    void visit(CMeasurement* product, Flags flags) override;

    // The font size a label of `size` points takes.
    static float scaledFontSize(float size, float oldScale, float newScale);

private:
    void changeFontSize(CProduct* product);

    CProject* m_pProject;
    float m_oldScale;
    float m_newScale;
};

// Run when the project's unit system or area labels change: dimensions show their lengths anew.
class CMetricChangedVisitor : public CVisitor {
public:
    void visit(CMeasurement* product, Flags flags) override;
};

// Fits the layout guides of a view to its visible rectangle, after the view's bounds changed.
class CLayoutGuidesViewRectChangedVisitor : public CVisitor {
public:
    explicit CLayoutGuidesViewRectChangedVisitor(CView2DBaseResourcer* view) : m_pView(view) {}
    void visit(CLayoutGuide* product, Flags flags) override;

private:
    CView2DBaseResourcer* m_pView;
};

// Run over a storey whose height is about to change, and over a product being added to a storey,
// with the storey's height: every container re-sorts its products after its children, since
// children that follow the height change their elevation.
class CStoreyHeightChangedVisitor : public CFuzzyVisitor {
public:
    CStoreyHeightChangedVisitor(CProduct* storey, float height) : m_pStorey(storey), m_height(height) {}

    using CFuzzyVisitor::visit;
    void visit(CSpatialStructure* structure, Flags flags) override;
    // Storey walls take the storey's height; free and loft walls keep theirs.
    void visit(CWall* wall, Flags flags) override;
    // Slab openings sit in the storey's ceiling and go to its new height; openings of walls and
    // roofs follow their host instead.
    void visit(CSlabOpening* opening, Flags flags) override;
    void visit(COpening* opening, Flags flags) override;

    CProduct* getStorey() const { return m_pStorey; }
    float getHeight() const { return m_height; }

private:
    CProduct* m_pStorey;
    float m_height;
};

// Run over a structure when a view context's target scale changes: the annotations of that view
// kind take the scale, the compass turns to the plan, camera paths refit their levers.
class CViewContextChangedVisitor : public CFuzzyVisitor {
public:
    explicit CViewContextChangedVisitor(CViewContext* context) : m_pContext(context) {}

    using CFuzzyVisitor::visit;
    void visit(CMovieTrack* track, Flags flags) override;
    void visit(CUserCamera* camera, Flags flags) override;
    void visit(CScaleDependentProduct* product, Flags flags) override;
    void visit(CText* text, Flags flags) override;
    void visit(CMeasurement* measurement, Flags flags) override;
    void visit(CCompass* compass, Flags flags) override;

private:
    bool isPlan() const;

    CViewContext* m_pContext;
};

} // namespace zelkcore
