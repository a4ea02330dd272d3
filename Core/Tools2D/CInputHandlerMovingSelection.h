#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DMovingSelectionBase.h"

#include <utility>
#include <vector>

namespace zelkcore {

class CPanel;
class CProduct;
class CProject;
class CSpatialStructure;

// Records, on the project's undoable commands, the sides the products are glued by and lets them
// go, as a move or turn about to begin does, so that undoing it glues them again.
void keepGluedSides(CProject* project, const std::vector<CObjPointer<CProduct>>& products);

// The plan selection tool's sub-handler that moves the selected products, live through the
// document's operation, snapping the selection to guides and gluing products to elements. A
// pointer drag is one "Move"; so is a run of arrow-key steps (one point each on screen, ten with
// Shift). A move that changes nothing leaves no step. When it ends, a free-standing wall joins the
// walls it was dropped on, a layout guide dragged out of sight is deleted, and dimensions are bound
// again to what lies under their ends.
class CInputHandlerMovingSelection : public CInputHandlerView2DMovingSelectionBase {
public:
    using PanelHostPairs = std::vector<std::pair<CObjPointer<CProduct>, CObjPointer<CProduct>>>;

    CInputHandlerMovingSelection(CView2DBaseResourcer* view, const CXPoint& pressPoint);
    ~CInputHandlerMovingSelection() override;

    ECursorType getCursor(const CXPoint* position) const override;

    bool startMovingSelectionOperation(const CPointerEventArgs& args) override;
    bool startMovingSelectionOperation(const CKeyEventArgs& args) override;
    bool startMovingSelectionOperation(const CManipulationEventArgs& args) override;
    void mouseMovingSelection(const CPointerEventArgs& args) override;
    void keyboardMovingSelection(const CKeyEventArgs& args) override;
    void manipulationMovingSelection(const CManipulationEventArgs& args) override;
    void endMovingSelectionOperation() override;
    void updateOperatedProductsWithSelection() override;

    void operatedProductsMovementWillBeStarted();
    void operatedProductsMovementWillBeEnded();
    void glueAndSnap(PanelHostPairs& pairs);
    void insertIntoHost(const CObjPointer<CPanel>& panel);
    void learnDuplicateOffset();
    void moveSelectionByOffset(const CXPoint& offset, const PanelHostPairs& pairs);

protected:
    bool startCommon(EPointerDevice device);
    CObjPointer<CSpatialStructure> chooseRoot(const CObjPointer<CProduct>& product) const;
    bool beginPointerOperation();

    bool m_echoToRulers = false;
    bool m_optionAtStart = false;
    bool m_panelsOnly = true;
    bool m_snapped = false;
    bool m_snapping = true;
    bool m_allWallsReachable = true;
    bool m_groupOpen = false;
    int m_selectionCount = 0;
    EPointerDevice m_device = EPD_Mouse;
    CXPoint m_lastPoint;
    CXPoint m_currentPoint;
    // The selection box's centre when the move began, in view space.
    CXPoint m_startCentre;
    CObjPointer<CSpatialStructure> m_root;
};

} // namespace zelkcore
