#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateLayoutGuideBase.h"

namespace zelkcore {

// The plan tool that places a horizontal or vertical layout guide. With the grid shown it snaps
// the guide's one free axis to the grid; dropped outside the visible area it is taken back, else
// it is one undo step "Insert Layout Guide".
class CInputHandlerView2DCreateLayoutGuide : public CInputHandlerView2DCreateLayoutGuideBase {
public:
    CInputHandlerView2DCreateLayoutGuide(CView2DBaseResourcer* view, E2DTool tool);
    ~CInputHandlerView2DCreateLayoutGuide() override;

    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

protected:
    bool beginCreateLayoutGuide(const CPointerEventArgs& args) override;
    void movingActivePoint(const CPointerEventArgs& args) override;
    void endCreateLayoutGuide() override;

    bool m_grouping = false;
};

} // namespace zelkcore
