#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <memory>

namespace zelkcore {

// The base of the arc wall tools: what the wall inspector's curvature and segmentation sliders
// drive while one of them is the view's tool. Segmentation changes nothing by default.
class CInputHandlerView2DEditArcWallBase : public CInputHandlerView2DBase {
public:
    using CInputHandlerView2DBase::CInputHandlerView2DBase;

    virtual void startEditArcWallCurvature() {}
    // The arc's curvature: its central angle in radians.
    virtual void editingArcWallCurvature(float) {}
    virtual void endEditArcWallCurvature() {}
    virtual void startEditArcWallSegmentation() {}
    // The slider's value, 0 to 1.
    virtual void editingArcWallSegmentation(float) {}
    virtual void endEditArcWallSegmentation() {}

    // Escape alone gives the edit up; every other key but Space is taken while the tool is active.
    bool keyUp(const CKeyEventArgs& args) override;

protected:
    // The arc's central angle shown beside its middle while it is bent: none for a straight
    // chord or fewer than two segments. `radius` is the arc's signed radius, which tells the side
    // it bulges to.
    void updateAngleText(float angle, int segments, const CXPoint& start, const CXPoint& end,
                         const CXPoint& middle, float radius);
    void resetAngleText();
    // The label to show with the arc's outline, null when there is none.
    const std::shared_ptr<CXText>& angleText() const { return m_angleShown ? m_angleText : m_noText; }
    const CXAffineTransformStruct& anglePlacement() const { return m_anglePlacement; }

private:
    std::shared_ptr<CXText> m_angleText;
    std::shared_ptr<CXText> m_noText;
    CXAffineTransformStruct m_anglePlacement = CXAffineTransformStruct::IDENTITY;
    bool m_angleShown = false;
};

} // namespace zelkcore
