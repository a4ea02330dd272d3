#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateRectToolBase.h"
#include "Core/View2D/E2DTool.h"

namespace zelkcore {

// The plan tool that draws a floor, a ceiling, a floor with its ceiling, a slab opening, a custom
// roof or a block as a dragged rectangle, with its band, area and two live dimensions while
// dragging. At the end the products are made in one undo step named after the product; a
// rectangle whose smaller side is under 0.01 makes nothing. A roof over the walls of the current
// storey goes to the storey above, as the contour tool puts it.
class CInputHandlerView2DCreateRectProduct : public CInputHandlerView2DCreateRectToolBase {
public:
    CInputHandlerView2DCreateRectProduct(CView2DBaseResourcer* view, E2DTool tool);
    ~CInputHandlerView2DCreateRectProduct() override;

    E2DTool getTool() const { return m_tool; }
    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

protected:
    bool startRectToolOperation(const CPointerEventArgs& args) override;
    void moveActivePoint(const CPointerEventArgs& args) override;
    void endRectToolOperation() override;
    bool snapIdleActivePoint(const CXPoint& position, bool snap, CXPoint& result, float tolerance) override;
    void updateAdditionalMeasurements() override;
    // Two live dimensions, width and height, while the rectangle exists; none otherwise.
    void addAdditionalMeasurementsIfNeeded(bool rectangleExists);

private:
    // Makes, inserts and selects the products of the rectangle in an open undo group; false when
    // nothing was made (no group is open then).
    bool createProductsInRect(const CXRect& rect);

    E2DTool m_tool;
    // Of the last rectangle: whether its products have an area, and whether one is a roof.
    bool m_keep = false;
    bool m_madeRoof = false;
};

} // namespace zelkcore
