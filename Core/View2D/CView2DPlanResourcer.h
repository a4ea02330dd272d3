#pragma once

#include "Core/View2D/CView2DBaseResourcer.h"

#include <pplx/pplxtasks.h>

#include <memory>
#include <string>

namespace zelkcore {

class CXBezierPath;

// The controller of the plan view of a document window: the 2D view controller on the window's
// plan host, showing the project's plan view context.
class CView2DPlanResourcer : public CView2DBaseResourcer {
public:
    // The host is not owned and must outlive the controller.
    CView2DPlanResourcer(I2DHostView* host, CProject* project, CViewContext* viewContext);

    // The plan's commands: selecting all, cancelling, the guide tools and guides, aligning and
    // distributing, contour points, the dimension and text tools, duplicating, zooming in and
    // out, arc segments and arc walls, fitting the plan and the cyclic picks; other names go to
    // the base, which hands them to the project's controller.
    bool canExecute(const std::string& command) override;
    bool execute(const std::string& command) override;

    bool canAlign(EAlignMode mode) override;
    bool canDistribute(EDistributeMode mode) override;
    // The selected products' edges (or centres) onto the extent the mode takes of them, or onto
    // the selected plan guides of the matching direction; one undo step titled after the mode.
    bool alignSelection(EAlignMode mode) override;
    // Equal gaps (or centre distances) between the outermost products, or between the two
    // outermost selected guides of the matching direction.
    bool distributeSelection(EDistributeMode mode) override;
    // Walls, floors and ceilings, panels, layout guides and camera paths keep their places.
    static bool isProductAlignedOrDistributed(const CObjPointer<CProduct>& product);
    // The undo titles: align modes 0-5, then distribute modes 0-3.
    static const char* alignTitle(EAlignMode mode);
    static const char* distributeTitle(EDistributeMode mode);

    // Points of the one selected outline at the context-menu point: adding is offered near a
    // segment, deleting on a vertex of an outline of more than four path elements.
    bool canAddRemoveContourPoint(bool add);
    bool canAddContourPoint() override { return canAddRemoveContourPoint(true); }
    bool canDeleteContourPoint() override { return canAddRemoveContourPoint(false); }
    bool addContourPoint();
    bool deleteContourPoint();
    bool canEditContourGeometry();
    bool canMakeArcWall();
    bool canEditArcWall();
    // A horizontal (0) or vertical (1) guide at the context-menu point, else at the middle of the
    // visible rectangle.
    bool addLayoutGuide(int type, bool atContextPoint);
    // The band in the current storey's products (the rule of `CPlanViewSelectByRubberBandVisitor`).
    void selectByRubberBand(const CXRect& band, bool select, bool keep) override;

    // Material picking is the plan's pick-material tool: turning it on installs that tool,
    // turning it off goes back to selection; asking for the mode it is in changes nothing.
    bool isMaterialPickingMode() const override { return getCurrent2DTool() == E2DT_PickMaterial; }
    void setMaterialPickingMode(bool picking) override {
        if (picking != isMaterialPickingMode())
            setCurrent2DTool(picking ? E2DT_PickMaterial : E2DT_Selection, true);
    }

    // Whether the context-menu point lies on an arc segment of the one selected outline (a panel's
    // or a path-based block's) away from its points, with the outline open to editing.
    virtual bool canFlattenArcSegment();
    // Turns the arc segment nearest to the context-menu point into straight pieces, one undo step;
    // false when nothing changed.
    bool flattenArcSegment();
    // Copies the selection into the shown structure at the remembered duplicate offset.
    bool duplicateSelectionCommand();

    // The plan outline of a panel or a path-based block, which arc flattening edits; null for
    // other products.
    static std::shared_ptr<CXBezierPath> getFlattenableShape(CProduct* product);
    // The outline whose points the contour commands edit: a roof's own contour, a floor's,
    // ceiling's, slab opening's or block's plan shape; null for other products.
    static std::shared_ptr<CXBezierPath> getEditableContour(CProduct* product);

    // ---- Drags and pastes: products, materials, PDF, bitmaps, RTF, plain text and files ----
    // Drag points are the host view's (y up); paste points are model units of the shown storey.
    bool onDragEnter(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragOver(const CXClipboard& clipboard, CXPoint position) override;
    bool onDragLeave(const CXClipboard& clipboard) override;
    // The drag-copy cursor; for a material the paint cursor over a product that takes it, else
    // the forbidden one.
    ECursorType getCursorForDragging(const CXClipboard& clipboard, CXPoint position) override;
    void onDrop(const CXClipboard& clipboard, CXPoint position) override;
    void paste(const CXClipboard& clipboard, CXPoint point) override;
    // The picture file at the model point: a plan picture, or with `as3D` a 3D image. One undo step
    // "Insert Image", the new product alone selected; false for a file that is no picture within
    // the picture limits, or without a project or a shown structure. The main menu's Insert >
    // Image calls it with the point where the picture goes.
    bool pasteImageAtPoint(bool as3D, const std::string& path, CXPoint point) override;
    // A 3D image of the engine texture standing at the model point, "Insert Image".
    bool pasteSpriteWithTexture(const std::string& textureName, const CXPoint& point);
    // A text annotation 150 x 100 line widths at the point, "Insert Text Annotation".
    bool pasteTextAtPoint(const CXAttributedString& text, const CXPoint& point) override;

private:
    void pasteImpl(const CXClipboard& clipboard, CXPoint point, bool fromDrop);
    // Asks how to take one copied picture, pastes it and removes its copy's folder.
    static pplx::task<void> askAndPastePicture(const std::weak_ptr<CView2DPlanResourcer>& weak,
                                               const std::string& path, const CXPoint& point);
};

} // namespace zelkcore
