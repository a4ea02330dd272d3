#include "Core/View2D/CBasicNearGuidesCollector.h"

#include "Core/Model/Products/CProduct.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <algorithm>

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
    m_guides.reserve(kMaxGuides + 1);
}

void CBasicNearGuidesCollector::addGuide(const CDistGuide& guide) {
    if (guide.getLength() <= CGuide::kDegenerateNorm)
        return;
    const auto position = std::lower_bound(m_guides.begin(), m_guides.end(), guide.m_distance,
                                           [](const CDistGuide& g, double d) { return g.m_distance < d; });
    for (auto it = m_guides.begin(); it != position; ++it)
        if (it->isNearEnough(guide, kSameLineTolerance))
            return;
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
    if (guide.arePointsNearGuide(m_points, m_searchDistance, &guide.m_distance) < 0)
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
    if (guide.arePointsNearGuide(m_points, m_searchDistance, &guide.m_distance) < 0)
        return;
    guide.m_product = product;
    guide.m_type = CDistGuide::EGT_Other;
    addGuide(guide);
}

} // namespace zelkcore
