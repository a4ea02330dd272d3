#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateMeasurementBase.h"

namespace zelkcore {

// The plan tool that draws a dimension in three presses: the first end, the second end, then the
// offset of its line. Each end binds to a product point within the snap reach, so that the
// dimension follows the product later. One dimension is one undo step "Insert Dimension".
class CInputHandlerView2DCreateMeasurement : public CInputHandlerView2DCreateMeasurementBase {
public:
    explicit CInputHandlerView2DCreateMeasurement(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateMeasurement() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

protected:
    bool beginCreateMeasurement(const CPointerEventArgs& args) override;
    void movingActivePoint(const CPointerEventArgs& args) override;
    void setActivePoint(const CPointerEventArgs& args) override;
    void endCreateMeasurement() override;

    // Whether an undo group is open for the dimension being drawn.
    bool m_grouping = false;
};

} // namespace zelkcore
