#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionBase.h"

#include <vector>

namespace zelkcore {

class CProduct;
class CView2DPanelHostResourcer;
class CXBezierPath;

// Moves the selection of the elevation view by the pointer, the arrow keys (one screen point a
// press, ten with Shift) or a gesture: the products on the shown side move in the host's plane,
// snapped to the guides of what the view shows and, inside the host, to round distances from its
// edges, which live dimensions show. When the move ends each moved panel goes into the host it
// now lies on (another wall, past a joint, as well), other elements follow the storey of those
// panels, dimensions bind again and a layout guide dragged out of sight is removed; all as one
// undo step "Move". A selection holding a product whose elevation is locked moves only along
// the host. A move that changes nothing leaves no step; cancelling puts everything back. Locked
// products and the host itself are not moved. When the selection changes during a gesture, what
// moved so far is finished and the gesture goes on with the new selection, in the same step.
class CInputHandlerPanelHostMovingSelection : public CInputHandlerView2DMovingSelectionBase {
public:
    CInputHandlerPanelHostMovingSelection(CView2DPanelHostResourcer* view, const CXPoint& pressPoint);
    ~CInputHandlerPanelHostMovingSelection() override;

    ECursorType getCursor(const CXPoint* position) const override;

    bool startMovingSelectionOperation(const CPointerEventArgs& args) override;
    bool startMovingSelectionOperation(const CKeyEventArgs& args) override;
    bool startMovingSelectionOperation(const CManipulationEventArgs& args) override;
    void mouseMovingSelection(const CPointerEventArgs& args) override;
    void keyboardMovingSelection(const CKeyEventArgs& args) override;
    void manipulationMovingSelection(const CManipulationEventArgs& args) override;
    void endMovingSelectionOperation() override;
    void updateOperatedProductsWithSelection() override;

    const std::vector<CObjPointer<CProduct>>& getMovedProducts() const { return m_products; }
    bool isElevationLocked() const { return m_elevationLocked; }
    // Whether every moved product, taken further by `pending`, lies within the host's outline.
    bool areActiveSelectedProductsInPanelHostShape(const CXPoint& pending = CXPoint(0.0f, 0.0f)) const;

private:
    bool startCommon();
    // The products of the selection that move: on the shown host, not locked, not the host.
    std::vector<CObjPointer<CProduct>> candidates() const;
    void operatedProductsMovementWillBeStarted();
    void operatedProductsMovementWillBeEnded();
    // The host's outline, in which the live dimensions are shown.
    void takeHostShape();
    // Ends the running operation: moved products are put into their hosts and storeys, unmoved
    // ones back where they began.
    void finishMovement(bool moved);
    // Right after a duplicate, moving the copy teaches the next duplicate its offset.
    void learnDuplicateOffset();
    // Moves the products by a draw-space step (without its vertical part under a locked
    // elevation).
    void moveBy(CXPoint drawDelta);
    // Moves by the step, corrected first by the snapping (guides, grid, round distances from the
    // host's edges), in one move of the products; then the live dimensions follow.
    void snapAndMoveIfNeeded(CXPoint step, bool snap);
    void refresh(bool done);

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    CXPoint m_pressPoint;
    // How far the pointer and the products have gone since the press, in draw space.
    CXPoint m_pointerOffset;
    CXPoint m_appliedOffset;
    std::vector<CObjPointer<CProduct>> m_products;
    std::shared_ptr<CXBezierPath> m_hostShape;
    bool m_groupOpen = false;
    // Set when a change of the selection during a gesture finished what had moved until then.
    bool m_movedBefore = false;
    bool m_elevationLocked = false;
    bool m_onlyGuides = false;
};

} // namespace zelkcore
