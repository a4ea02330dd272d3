// The collector of roofs, their dormers and the segments of the selected roof sides.
#include "Core/Model/Products/CInspectorVisitors.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"

#include <cmath>

namespace zelkcore {

// The units are taken over before the visit; a null project leaves the metric and precision as
// they were. The side controls are worked out after the base call, because the side count, the
// single side and the segment count are filled in by `visit` during that call.
void CRoofInfoCollectorVisitor::visitForInspector(CProject* project) {
    if (project) {
        m_metric = project->getDefaultMetricIndex();
        m_precision = project->getFormattingPrecision();
    }
    CInspectorCollectorBase::visitForInspector(project);
    // The side controls belong to one side alone.
    if (m_sidesCount != 1 || !m_pSingleSide) {
        // Clearing these keeps the answers of an earlier single side from showing when several
        // sides, or none, are visited.
        m_sideTitle.clear();
        m_hasLeftSide = m_hasRightSide = false;
        m_canAddSegment = m_canRemoveSegment = false;
        return;
    }
    // A side the user did not name is called by its place in the roof.
    m_sideTitle = m_pSingleSide->getTitleName();
    // The roof index counts from 0, so the side with index 0 is called "Roof Side 1".
    if (m_sideTitle.empty())
        m_sideTitle = CXFormatLocalizedString("Roof Side %d", m_pSingleSide->getRoofIndex() + 1);
    m_hasLeftSide = CRoof::getLeftSide(m_pSingleSide) != nullptr;
    m_hasRightSide = CRoof::getRightSide(m_pSingleSide) != nullptr;
    // Adding and removing both need an unlocked side and a valid selected segment. The limits
    // below allow adding up to 29 existing segments and removing down to 2, so an edit leaves
    // between 1 and 30.
    const bool editable = !m_pSingleSide->isLocked() && selectedSegmentBottomUpIdx() >= 0;
    m_canAddSegment = editable && m_segmentsCount < kMaxSegments;
    m_canRemoveSegment = editable && m_segmentsCount > 1;
    m_pSingleSide = nullptr;
}

// Shared by roofs and roof sides. Each key row is read on its own, so a row that does not answer
// leaves out just its own value. The lock is not read here: a visited side adds its own lock, not
// its roof's.
void CRoofInfoCollectorVisitor::addRoof(const CProduct* roof) {
    int soffit = 0;
    if (readInt(roof, 108, soffit))
        m_soffitType.addValue(soffit);
    float value = 0.0f;
    if (readFloat(roof, 109, value))
        m_fasciaHeight.addValue(value);
    if (readFloat(roof, 91, value))
        m_elevation.addValue(value);
}

void CRoofInfoCollectorVisitor::visit(CRoof* roof, Flags) {
    m_locked.addValue(roof->isLocked());
    addRoof(roof);
}

void CRoofInfoCollectorVisitor::visit(CRoofDormer* dormer, Flags) {
    // From here on `soffitPictureName` uses the dormer pictures, even if roofs or sides are
    // visited as well.
    m_dormerSelected = true;
    m_locked.addValue(dormer->isLocked());
    float value = 0.0f;
    if (readFloat(dormer, 111, value))
        m_dormerWidth.addValue(value);
    if (readFloat(dormer, 112, value))
        m_dormerLeftAngle.addValue(value);
    if (readFloat(dormer, 113, value))
        m_dormerRightAngle.addValue(value);
}

void CRoofInfoCollectorVisitor::visit(CRoofSide* side, Flags) {
    ++m_sidesCount;
    m_pSingleSide = side;
    m_locked.addValue(side->isLocked());
    // A side that has no root, or is its own root, adds no soffit, fascia or elevation values.
    if (const CProduct* roof = side->getOperationRoot(); roof && roof != side)
        addRoof(roof);
    const auto& attributes = side->getAttributes();
    const int count = int(attributes.size());
    // Sides of different heights compare their segments from the bottom; the table shows the
    // segments the first side has.
    if (m_sidesCount == 1) {
        // The first side fixes the number of rows. If it has 3 segments and the next has 5, the
        // upper two of the second are ignored; if the next has 2, the third row keeps the first
        // side's values alone.
        m_segmentsCount = count;
        m_segments.assign(size_t(count), SegmentInfo());
    }
    const CSelection* selection = m_pProject ? m_pProject->getSelection() : nullptr;
    // Without a selection object the lowest segment, 0, is taken. Sides with different selected
    // segments make this value mixed, and `selectedSegmentBottomUpIdx` then answers -1.
    m_selectedSegment.addValue(selection ? selection->getSelRoofSideSegment(side, 0) : 0);
    for (int i = 0; i < count && i < int(m_segments.size()); ++i) {
        SegmentInfo& info = m_segments[size_t(i)];
        const CRoofSideAttributes& segment = attributes[size_t(i)];
        info.m_type.addValue(int(segment.type));
        // The angle, built height and overhang are asked of the side, while the type, given height
        // and thickness are read straight from the stored attributes.
        info.m_angle.addValue(side->getSegmentAngle(unsigned(i)));
        info.m_height.addValue(segment.height);
        info.m_effectiveHeight.addValue(side->getSegmentEffectiveHeight(unsigned(i)));
        info.m_thickness.addValue(segment.thickness);
        info.m_overhang.addValue(side->getSegmentOverhang(unsigned(i)));
    }
}

int CRoofInfoCollectorVisitor::selectedSegmentBottomUpIdx() const {
    if (!m_selectedSegment.isSingle())
        return -1;
    const int index = m_selectedSegment.getValue();
    return index >= 0 && index < m_segmentsCount && index < kMaxSegments ? index : -1;
}

int CRoofInfoCollectorVisitor::selectedSegmentTopDownIdx() const {
    const int bottomUp = selectedSegmentBottomUpIdx();
    // With 3 segments the bottom one, index 0, becomes 2 and the top one, index 2, becomes 0. The
    // -1 for no segment is passed through and not mirrored.
    return bottomUp < 0 ? -1 : m_segmentsCount - 1 - bottomUp;
}

CRoofInfoCollectorVisitor::SegmentInfo CRoofInfoCollectorVisitor::selectedSegmentInfo() const {
    const int index = selectedSegmentBottomUpIdx();
    // The result is a copy, so callers can test its values without checking for a missing segment
    // first: an empty record is simply not single.
    return index < 0 || index >= int(m_segments.size()) ? SegmentInfo() : m_segments[size_t(index)];
}

std::string CRoofInfoCollectorVisitor::soffitPictureName() const {
    static const char* const kNames[] = {"simple", "horizontal", "boxend", "basic"};
    // An empty, mixed or out-of-range soffit type falls back to 1, "horizontal", which also keeps
    // the index inside the four names.
    const int type = m_soffitType.isSingle() ? m_soffitType.getValue() : 1;
    const char* name = kNames[type >= 0 && type <= 3 ? type : 1];
    return std::string(m_dormerSelected ? "inspector_dormer_" : "inspector_soffit_") + name;
}

std::string CRoofInfoCollectorVisitor::segmentPictureName() const {
    const CMultiValue<int> type = selectedSegmentInfo().m_type;
    if (type.isSingle() && type.getValue() == EST_Gable)
        return "roof_segment_gable";
    if (type.isSingle() && type.getValue() == EST_Hole)
        return "roof_segment_hole";
    return "roof_segment_slope";
}

bool CRoofInfoCollectorVisitor::SegmentInfo::shownHeightIsEffectiveHeight(bool zeroCounts) const {
    if (m_height.isEmpty())
        return true;
    // This test precedes the comparison, so with `zeroCounts` a built height of 0 wins even over a
    // given height of 2.5 or a mixed one. Without it, 2.5 against 0 goes on to the comparison and
    // gives false.
    if (zeroCounts && m_effectiveHeight.isSingle() && std::fabs(m_effectiveHeight.getValue()) <= 1e-4f)
        return true;
    return m_height.isSingle() && m_effectiveHeight.isSingle() &&
           std::fabs(m_height.getValue() - m_effectiveHeight.getValue()) <= 1e-4f;
}

std::string CRoofInfoCollectorVisitor::SegmentInfo::getFormattedString(const CMultiValue<float>& value, EMetric metric,
                                                                       EMetricPrecision precision, bool angle) {
    if (value.isEmpty())
        return std::string();
    if (value.isMixed())
        return "\xE2\x89\xA0";
    if (!value.isSingle())
        return "???";
    // Angles ignore the metric and precision passed in and are written in degrees with the default
    // precision.
    return angle ? CMetrics::toMetricStr(double(value.getValue()), DEGREES, DEFAULT_PRECISION, WITH_UNIT)
                 : CMetrics::toMetricStr(double(value.getValue()), metric, precision, WITH_UNIT);
}

bool CRoofInfoCollectorVisitor::SegmentInfo::showInGray(const CMultiValue<float>& value, bool heightColumn,
                                                        bool oneSide) const {
    // An empty value is grey as well as a mixed one, since neither is single.
    if (!value.isSingle())
        return true;
    if (!heightColumn || !oneSide)
        return false;
    // A given height of 2.5 with a built height of 2.3 turns grey, while a difference of up to
    // 0.0001 counts as equal. The last comparison needs a single given height; without one, only a
    // missing, mixed or zero built height decides.
    return !m_effectiveHeight.isSingle() || std::fabs(m_effectiveHeight.getValue()) <= 1e-4f ||
           (m_height.isSingle() && std::fabs(m_height.getValue() - m_effectiveHeight.getValue()) > 1e-4f);
}

} // namespace zelkcore
