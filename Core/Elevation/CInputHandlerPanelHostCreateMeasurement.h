#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Tools2D/CInputHandlerView2DCreateMeasurementBase.h"

#include <vector>

namespace zelkcore {

class CProduct;
class CView2DPanelHostResourcer;

// The elevation's dimension tool: the first press places one end, the next the other, the third
// the dimension line, in the shown host's draw space. Ends placed on the corners of products that
// cut the elevation plane bind to them; the dimension belongs to the site, is shown only in this
// elevation and is one undo step "Insert Dimension".
class CInputHandlerPanelHostCreateMeasurement : public CInputHandlerView2DCreateMeasurementBase {
public:
    explicit CInputHandlerPanelHostCreateMeasurement(CView2DPanelHostResourcer* view);
    ~CInputHandlerPanelHostCreateMeasurement() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

    // What the ends may bind to: the products the elevation plane cuts.
    const std::vector<CObjPointer<CProduct>>& getCandidates() const { return m_candidates; }

protected:
    bool beginCreateMeasurement(const CPointerEventArgs& args) override;
    void movingActivePoint(const CPointerEventArgs& args) override;
    void setActivePoint(const CPointerEventArgs& args) override;
    void endCreateMeasurement() override;

    CView2DPanelHostResourcer* m_panelHostView = nullptr;
    std::vector<CObjPointer<CProduct>> m_candidates;
    bool m_grouping = false;
};

} // namespace zelkcore
