/*
 * Filters candidate lines and keeps the nearest ones in the caller's list. A candidate normally
 * passes a cheap test against the selection's box, then measure, which fills in its distance, and
 * then addGuide, which places it by that distance, drops duplicates and trims the list. The
 * constructor prepares sorted coordinates that let measure avoid a full scan for large selections.
 */
#include "Core/View2D/CBasicNearGuidesCollector.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// Twelve points or more are a whole selection: lines far from its box are rejected before the
// points are measured.
constexpr size_t kFewPoints = 12;
constexpr double kSameLineTolerance = 1e-6;

} // namespace

CBasicNearGuidesCollector::CBasicNearGuidesCollector(const std::vector<CXPoint>& points, float snapDistance,
                                                     std::vector<CDistGuide>& output, CView2DBaseResourcer* view)
    : m_view(view), m_points(points), m_guides(output),
      m_selectionBounds(view ? view->getSelectionBounds() : CXRect::ZERO), m_searchDistance(2.0f * snapDistance),
      m_snapDistance(snapDistance), m_singlePoint(points.size() == 1 && view && view->isSinglePointSnapping()),
      m_fewPoints(points.size() < kFewPoints) {
    // One place more than the limit, because addGuide inserts before it trims.
    m_guides.reserve(kMaxGuides + 1);
    if (!m_fewPoints) {
        m_sortedX.reserve(points.size());
        m_sortedY.reserve(points.size());
        // The coordinates are copied once, so later changes to the points do not reach the sorted
        // lists. Non-finite points are left out because NaN would break the ordering that sort and
        // lower_bound need.
        for (const CXPoint& p : points)
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                m_sortedX.push_back(p.x);
                m_sortedY.push_back(p.y);
            }
        std::sort(m_sortedX.begin(), m_sortedX.end());
        std::sort(m_sortedY.begin(), m_sortedY.end());
    }
}

bool CBasicNearGuidesCollector::measure(CDistGuide& guide) {
    const CXPoint direction = guide.getDirection();
    const bool horizontal = direction.y == 0.0f && direction.x != 0.0f;
    const bool vertical = direction.x == 0.0f && direction.y != 0.0f;
    // The binary search works just for axis-parallel lines, where one coordinate gives the
    // distance; slanted lines are measured against the points themselves.
    if (m_fewPoints || m_sortedX.empty() || !(horizontal || vertical))
        return guide.isAnyPointNearGuide(m_points, m_searchDistance, guide.m_distance);
    const std::vector<float>& sorted = horizontal ? m_sortedY : m_sortedX;
    const float at = horizontal ? guide.getPoint().y : guide.getPoint().x;
    // The nearest value is either the first one not below the line or the one before it. With
    // ordinates 0, 10, 30 and a line at 12, these are 30 and 10, so the distance is 2.
    const auto above = std::lower_bound(sorted.begin(), sorted.end(), at);
    double best = std::numeric_limits<double>::max();
    if (above != sorted.end())
        best = std::fabs(double(*above) - at);
    if (above != sorted.begin())
        best = std::min(best, std::fabs(double(*(above - 1)) - at));
    // The negated test also rejects a NaN distance.
    if (!(best <= m_searchDistance))
        return false;
    guide.m_distance = best;
    return true;
}

void CBasicNearGuidesCollector::addGuide(const CDistGuide& guide) {
    if (guide.getLength() <= CGuide::kDegenerateNorm)
        return;
    // Relies on m_distance being filled in and on the list being in increasing distance already.
    const auto position = std::lower_bound(m_guides.begin(), m_guides.end(), guide.m_distance,
                                           [](const CDistGuide& g, double d) { return g.m_distance < d; });
    // The line is already kept with a smaller distance, so this find adds nothing.
    for (auto it = m_guides.begin(); it != position; ++it)
        if (it->isNearEnough(guide, kSameLineTolerance))
            return;
    // Kept as an index because erase invalidates iterators. The erased entry lies at or after this
    // place, so the index still holds: with A at 1 and B at 4, finding B again at 2 erases the old
    // B and inserts the new one at index 1.
    const size_t index = size_t(position - m_guides.begin());
    // A nearer find of a line already kept takes the place its distance gives, so the list stays
    // in increasing distance.
    for (auto it = position; it != m_guides.end(); ++it)
        if (it->isNearEnough(guide, kSameLineTolerance)) {
            m_guides.erase(it);
            break;
        }
    m_guides.insert(m_guides.begin() + std::ptrdiff_t(index), guide);
    while (m_guides.size() > kMaxGuides)
        m_guides.pop_back();
}

void CBasicNearGuidesCollector::addGuideWithChecks(CDistGuide& guide) {
    if (!m_fewPoints && !guide.isBoundNearGuide(m_selectionBounds, m_searchDistance))
        return;
    if (!measure(guide))
        return;
    addGuide(guide);
}

void CBasicNearGuidesCollector::addGuideWithChecks(CProduct* product, const CXPoint& p1, const CXPoint& p2,
                                                   CDistGuide::EGuideType type) {
    CDistGuide guide(CGuide(p1, p2));
    guide.m_distance = 0.0;
    guide.m_product = product;
    guide.m_type = type;
    addGuideWithChecks(guide);
}

void CBasicNearGuidesCollector::addWellKnownAngleGuide(CProduct* product, const CXPoint& p1, const CXPoint& p2) {
    CDistGuide guide;
    guide.initWithWellKnownAngle(p1, p2);
    if (guide.getLength() <= CGuide::kDegenerateNorm)
        return;
    // The box test of addGuideWithChecks is not made here; the measured distance alone decides.
    if (!measure(guide))
        return;
    guide.m_product = product;
    guide.m_type = CDistGuide::EGT_Other;
    addGuide(guide);
}

} // namespace zelkcore
