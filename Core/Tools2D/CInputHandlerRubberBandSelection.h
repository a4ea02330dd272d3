#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <vector>

namespace zelkcore {

class CProduct;

// The selection tool's rubber band: from the press point to the pointer it selects what it
// touches or crosses, with Shift adding to the selection and Option removing from it (both read
// from the keyboard when the band starts). A band under 16 points each way changes nothing; a
// click that never drew a band clears the selection unless Shift or Option is held. Cancelling
// restores the selection of before the band, a room selection included.
class CInputHandlerRubberBandSelection : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Idle = 0, ES_Pressed = 1, ES_Drawn = 2, ES_Done = 3 };

    CInputHandlerRubberBandSelection(CView2DBaseResourcer* view, const CXPoint& start);
    ~CInputHandlerRubberBandSelection() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    uint32_t getGestureSettings() const override { return 2; }
    ECursorType getCursor(const CXPoint* position) const override;
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool doubleTapped(const CTappingEventArgs& args) override;

    int getState() const { return m_state; }

protected:
    bool startBand(const CPointerEventArgs& args);
    void endBand(bool releasedWithoutBand);
    void restoreSelection();

    int m_state = ES_Idle;
    CXPoint m_start;
    std::vector<CObjPointer<CProduct>> m_savedSelection;
    int m_savedKind = 0;
    int m_savedRoomIndex = 0;
    bool m_option = false;
    bool m_shift = false;
};

} // namespace zelkcore
