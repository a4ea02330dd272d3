#pragma once

#include "Core/View2D/CView2DBaseResourcer.h"

#include <memory>

namespace zelkcore {

class CXBezierPath;

// The controller of the plan view of a document window: the 2D view controller on the window's
// plan host, showing the project's plan view context.
class CView2DPlanResourcer : public CView2DBaseResourcer {
public:
    // The host is not owned and must outlive the controller.
    CView2DPlanResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);

    // The layout-guide tools ("t2d_GuidelineHor", "t2d_GuidelineVert"), "FlattenArcSegment", and
    // "MakeArcWall" and "EditArcWall", which open the arc wall editing tool on the selection.
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;
    // The band in the current storey's products (the rule of `CPlanViewSelectByRubberBandVisitor`).
    void selectByRubberBand(const CXRect& band, bool select, bool keep) override;

    // Whether the context-menu point lies on an arc segment of the one selected outline (a panel's
    // or a path-based block's) away from its points, with the outline open to editing.
    virtual bool canFlattenArcSegment();
    // Turns the arc segment nearest to the context-menu point into straight pieces, one undo step;
    // false when nothing changed.
    bool flattenArcSegment();
    // Copies the selection into the shown structure at the remembered duplicate offset.
    bool duplicateSelectionCommand();
    // Whether "MakeArcWall" (one wall that may become an arc) or "EditArcWall" (a selected arc of
    // walls) applies to the selection of a writable document.
    bool arcWallCommandApplies(const std::string& command) const;

    // The plan outline of a panel or a path-based block, which arc flattening edits; null for
    // other products.
    static std::shared_ptr<CXBezierPath> getFlattenableShape(CProduct* product);
};

} // namespace zelkcore
