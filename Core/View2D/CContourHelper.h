#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Foundation/Geometry/CXPoint.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zelkcore {

class CXBezierPath;

// The virtual handles of a contour product's outline: one dot a segment, which the user drags to
// bend the segment or to add a point. Contour points and dots are picked under indices above the
// product's own handles (0 to 9).
class CContourHelper {
public:
    enum EHandleKind : int { EHK_Line = 0, EHK_Arc = 1, EHK_CurveControl = 2 };
    enum EVisibility : uint8_t { EV_Shown = 1, EV_Hidden = 2 };

    struct VirtualHandleInfo {
        EHandleKind kind = EHK_Line;
        // The handle index the dot is picked under.
        int handleId = 0;
        // A line's middle, an arc's point halfway along its sweep, a curve's first control point.
        CXPoint location;
        // The path element the segment ends with.
        int contourIndex = 0;
        CXPoint segmentStart, segmentEnd;
        // The dot and the point the segment ends at.
        uint8_t dotVisibility = EV_Shown;
        uint8_t pointVisibility = EV_Shown;
    };

    // A null path or one of fewer than three elements has no handles.
    explicit CContourHelper(const std::shared_ptr<CXBezierPath>& path);
    virtual ~CContourHelper();

    const std::vector<VirtualHandleInfo>& getVirtualHandleInfos() const { return m_infos; }
    const VirtualHandleInfo* getVirtualHandleInfo(int handleId) const;
    // Clears `infos` and appends those of the segments that end with that element.
    void findVirtualHandleInfosForContourIndex(int index, std::vector<VirtualHandleInfo>& infos) const;
    // Hides the dots that would sit on their segment's start in view space (within 1.5
    // `minDistance`), and the points of segments too short to show both of their ends.
    void initHandlesVisibility(const CXAffineTransformStruct& toView, float minDistance, bool touch);

protected:
    void buildInfos(const CXBezierPath& path);

    std::vector<VirtualHandleInfo> m_infos;
};

} // namespace zelkcore
