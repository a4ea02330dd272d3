#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>
#include <utility>
#include <vector>

namespace zelkcore {

class CProduct;
class CRoomDatabase;
class CXBezierPath;

// The selection tool's sub-handler that drags a selected room by its inside: the room's walls and
// automatic slabs are replaced by fresh copies that move with the room's content, a wall shared
// with a neighbouring room stays where it is for the neighbour, and when the drag ends the room
// under the pointer becomes the selection. The whole drag is one "Move Room".
class CInputHandlerMovingRoomSelection : public CInputHandlerView2DBase {
public:
    enum EMode : int { EM_NotStarted = 0, EM_Mouse = 1, EM_Pen = 2, EM_Gesture = 3, EM_Ended = 4 };

    CInputHandlerMovingRoomSelection(CView2DBaseResourcer* view, const CXPoint& pressPoint);
    ~CInputHandlerMovingRoomSelection() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_mode != EM_Ended; }
    bool isDone() const override { return m_mode == EM_Ended; }
    ECursorType getCursor(const CXPoint* position) const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;

    bool startMovingRoomSelectionOperation();
    void mouseMovingRoomSelection(const CPointerEventArgs& args);
    void manipulationMovingRoomSelection(const CManipulationEventArgs& args);
    void moveRoomSelectionByOffset(const CXPoint& step);
    void snapRoomSelection();
    void endMovingRoomSelectionOperation();

    int getMode() const { return m_mode; }

private:
    // Gives the moved outline to the view as feedback.
    void showOutline();
    CRoomDatabase* roomDatabase() const;

    int m_mode = EM_NotStarted;
    bool m_moved = false;
    bool m_groupOpen = false;
    CXPoint m_lastPoint;
    // Each copy with the side of the wall the room lies on (0 or 1), -1 for slabs.
    std::vector<std::pair<CObjPointer<CProduct>, int>> m_copies;
    std::shared_ptr<CXBezierPath> m_outline;
    // The whole move so far, in the current structure's plan.
    CXPoint m_cumulative;
};

} // namespace zelkcore
