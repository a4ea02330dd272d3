#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Products/CVisitor.h"
#include "Core/View2D/CDistGuide.h"

#include <vector>

namespace zelkcore {

class CProduct;
class CView2DBaseResourcer;

// The base of the visitors that look for the guides near the points of an operation. It keeps
// the three nearest distinct lines, nearest first, in a list the caller owns; a line found twice
// keeps its smaller distance.
class CBasicNearGuidesCollector : public CVisitor {
public:
    static constexpr size_t kMaxGuides = 3;

    // Lines are searched within twice `snapDistance` of the points. The points and the output
    // are not owned and must outlive the collector; the view may be null.
    CBasicNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance, std::vector<CDistGuide>& output,
                              CView2DBaseResourcer* view);
    // The points are kept by reference: a temporary list would be gone before the search.
    CBasicNearGuidesCollector(std::vector<CXPoint>&& points, float snapDistance, std::vector<CDistGuide>& output,
                              CView2DBaseResourcer* view) = delete;

    void addGuide(const CDistGuide& guide);
    // Accepts the guide when a point lies within the search distance and, for twelve points or
    // more, the line passes near the selection's box; the distance is filled in.
    void addGuideWithChecks(CDistGuide& guide);
    void addGuideWithChecks(CProduct* product, const CXPoint& p1, const CXPoint& p2, CDistGuide::EGuideType type);
    // The line through p1 at the well-known angle of p1 -> p2, when there is one near the points.
    void addWellKnownAngleGuide(CProduct* product, const CXPoint& p1, const CXPoint& p2);

    const std::vector<CDistGuide>& getGuides() const { return m_guides; }
    float getSearchDistance() const { return m_searchDistance; }
    float getSnapDistance() const { return m_snapDistance; }
    bool isSinglePoint() const { return m_singlePoint; }
    bool hasFewPoints() const { return m_fewPoints; }

protected:
    CView2DBaseResourcer* m_view;
    const std::vector<CXPoint>& m_points;
    std::vector<CDistGuide>& m_guides;
    CXRect m_selectionBounds;
    float m_searchDistance;
    float m_snapDistance;
    bool m_singlePoint;
    bool m_fewPoints;

private:
    // The distance from the points to the guide; false when it is farther than the search.
    bool measure(CDistGuide& guide);

    // For many points, their abscissas and ordinates sorted: a line along an axis finds its
    // nearest point by a binary search instead of measuring them all.
    std::vector<float> m_sortedX, m_sortedY;
};

} // namespace zelkcore
