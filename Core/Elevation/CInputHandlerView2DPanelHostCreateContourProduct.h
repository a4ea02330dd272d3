#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DCreateContourBase.h"
#include "Core/View2D/E2DTool.h"

#include <string>

namespace zelkcore {

class CPanel;
class CView2DPanelHostResourcer;

// The elevation tools that draw an opening, a wall panel or a niche onto the shown host point by
// point. The product is made at the first click and follows the outline while it is drawn; the
// whole drawing is one undo step "Create". An outline without area is dropped with its step; the
// step is closed whichever way the drawing ends (Escape, a cancel, a second finger down), so no
// later edit joins it.
class CInputHandlerView2DPanelHostCreateContourProduct : public CInputHandlerView2DCreateContourBase {
public:
    CInputHandlerView2DPanelHostCreateContourProduct(CView2DPanelHostResourcer* view, E2DTool tool);
    ~CInputHandlerView2DPanelHostCreateContourProduct() override;

    E2DTool getTool() const { return m_tool; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

    // What the tool makes: 0 an opening, 1 a wall panel, 2 a niche; -1 for another tool number.
    static int productKindForTool(int tool);
    // The product being drawn; null when none.
    CPanel* getProduct() const { return m_product.get(); }

protected:
    bool beginContour() override;
    void afterContourChanged() override;
    void endContour() override;
    // The pointer's view point into draw space, where the outline is collected.
    CXPoint projectPointInLimitedContour(const CXPoint& point) const override;
    CXPoint snapPointToBaseMetric(const CXPoint& point) const override;
    int getLastHandleIdx() const override;

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    E2DTool m_tool;
    CObjPointer<CPanel> m_product;
    bool m_groupOpen = false;
};

} // namespace zelkcore
