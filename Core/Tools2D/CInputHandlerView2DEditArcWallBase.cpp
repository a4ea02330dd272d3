/*
 * Handles the keys of an arc wall edit and keeps the angle label drawn with it. Escape goes to the
 * tool's own discardEditing, while updateAngleText and resetAngleText share one text object, its
 * placement and a shown flag.
 */
#include "Core/Tools2D/CInputHandlerView2DEditArcWallBase.h"

#include "Core/Commands/Events/CKeyEventArgs.h"
#include "Core/Commands/Events/EVirtualKeyCodes.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>

namespace zelkcore {

bool CInputHandlerView2DEditArcWallBase::keyUp(const CKeyEventArgs& args) {
    // With any of the low four modifier bits set, Escape does not discard and falls to the return
    // below, which still takes it.
    if (isActive() && args.keyCode == EVK_Escape && (args.modifiers & 0x0F) == 0) {
        discardEditing();
        return true;
    }
    return isActive() && args.keyCode != EVK_Space;
}

void CInputHandlerView2DEditArcWallBase::updateAngleText(float angle, int segments, const CXPoint& start,
                                                         const CXPoint& end, const CXPoint& middle, float radius) {
    // An infinite or NaN angle or middle would spoil the placement, so the label is hidden
    // instead.
    if (!m_view || angle == 0.0f || !std::isfinite(angle) || segments < 2 || !std::isfinite(middle.x) ||
        !std::isfinite(middle.y)) {
        resetAngleText();
        return;
    }
    if (!m_angleText)
        m_angleText = std::make_shared<CXText>();
    // The pair shares the text object, so only the transform has to be copied back afterwards.
    std::pair<std::shared_ptr<CXText>, CXAffineTransformStruct> label(m_angleText, m_anglePlacement);
    const float direction = std::atan2(end.y - start.y, end.x - start.x);
    constructArcSegmentAngleLabel(angle, middle, direction, radius, m_view->getViewContext(), label);
    m_anglePlacement = label.second;
    m_angleShown = true;
}

void CInputHandlerView2DEditArcWallBase::resetAngleText() {
    m_angleShown = false;
    m_anglePlacement = CXAffineTransformStruct::IDENTITY;
}

} // namespace zelkcore
