#pragma once

#include "Core/Tools2D/CInputHandlerView2DCreateTextAnnotationBase.h"

namespace zelkcore {

// The plan tool that places a text: a click leaves a box of 150 by 100 line widths, a drag draws
// the box. A kept text is one undo step "Insert Text Annotation"; a box smaller than two points on
// screen, or a discarded one, is rolled back and leaves no step.
class CInputHandlerView2DCreateTextAnnotation : public CInputHandlerView2DCreateTextAnnotationBase {
public:
    explicit CInputHandlerView2DCreateTextAnnotation(CView2DBaseResourcer* view);
    ~CInputHandlerView2DCreateTextAnnotation() override;

    ECursorType getCursor(const CXPoint* position) const override;
    const std::string& getHelpString() const override;
    const std::string& getHelpInstructorStringID() const override;

protected:
    bool beginCreateTextAnnotation(const CPointerEventArgs& args) override;
    int movingActivePoint(const CPointerEventArgs& args) override;
    void endCreateTextAnnotation() override;

    bool m_grouping = false;
};

} // namespace zelkcore
