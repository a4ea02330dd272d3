#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuideBase.h"

namespace zelkcore {

class CView2DPanelHostResourcer;

// The elevation's layout-guide tools (36 horizontal, 37 vertical): the guide follows the pointer
// on the shown host's plane and is dropped by the next press or release, as one undo step
// "Insert Layout Guide". It belongs to the site and is shown only in this elevation. A guide
// dropped outside what the view shows leaves no step; without a host plane nothing is made.
class CInputHandlerView2DPanelHostCreateLayoutGuide : public CInputHandlerView2DCreateLayoutGuideBase {
public:
    CInputHandlerView2DPanelHostCreateLayoutGuide(CView2DPanelHostResourcer* view, E2DTool tool);
    ~CInputHandlerView2DPanelHostCreateLayoutGuide() override;

protected:
    bool beginCreateLayoutGuide(const CPointerEventArgs& args) override;
    void movingActivePoint(const CPointerEventArgs& args) override;
    void endCreateLayoutGuide() override;

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    bool m_grouping = false;
};

} // namespace zelkcore
