#pragma once

#include "Core/View2D/CBasicNearGuidesCollector.h"

namespace zelkcore {

class CWall;

// The guides offered while a room, a rectangle or an arc wall is drawn or a room corner dragged:
// wall sides and axes and plan layout guides only, the walls of the room being edited left out.
class CRoomBandNearGuidesCollector : public CBasicNearGuidesCollector {
public:
    CRoomBandNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                 std::vector<CDistGuide>& output, CView2DBaseResourcer* view,
                                 const std::vector<CObjPointer<CWall>>& walls);
    CRoomBandNearGuidesCollector(std::vector<CXPoint>&& points, float snapDistance, std::vector<CDistGuide>& output,
                                 CView2DBaseResourcer* view, const std::vector<CObjPointer<CWall>>& walls) = delete;

    void visit(CWall* product, Flags flags) override;
    void visit(CLayoutGuide* product, Flags flags) override;

private:
    bool isShown(const CProduct* product) const;

    std::vector<CObjPointer<CWall>> m_excluded;
    CXRect m_visibleRect;
};

} // namespace zelkcore
