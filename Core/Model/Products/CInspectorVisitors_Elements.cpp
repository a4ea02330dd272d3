// The collectors of the building elements that are cut from walls and slabs or laid on them:
// wall panels, openings with their doors and windows, slab openings, floors and ceilings; and of
// the columns that stand on them.
#include "Core/Model/Products/CInspectorVisitors.h"

#include "Core/Rooms/CColumn.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CDoor.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWallPanel.h"
#include "Core/Walls/CWindow.h"

namespace zelkcore {

namespace {

// The outline of these elements is edited point by point unless this bit holds it.
constexpr uint64_t kGeometryLocked = 0x8000;

// Upright elements resize in width and height, flat ones in width and depth.
bool sizeLockedOf(const CProduct* product, uint64_t secondAxis) {
    // Both bits have to be set for the size to count as free. With only the width bit, the masked
    // flags equal that bit and not `both`, so the element is size locked even though one side
    // could still change.
    const uint64_t both = CProduct::OF_WidthMayChange | secondAxis;
    return (product->getOptionFlags() & both) != both;
}

bool geometryLockedOf(const CProduct* product) { return (product->getOptionFlags() & kGeometryLocked) != 0; }

} // namespace

// The size lock is gathered apart from the other locks, from the width and height bits, because a
// panel stands upright. `addLocks` therefore gets null in that place, and each panel adds one size
// answer.
void CWallPanelInfoCollectorVisitor::visit(CWallPanel* panel, Flags) {
    m_width.addValue(panel->getWidth());
    m_height.addValue(panel->getHeight());
    m_elevation.addValue(panel->getElevation());
    m_thickness.addValue(panel->getThickness());
    addLocks(panel, m_locked, nullptr, &m_keepProportions, &m_elevationLocked);
    m_sizeLocked.addValue(sizeLockedOf(panel, CProduct::OF_HeightMayChange));
    m_geometryLocked.addValue(geometryLockedOf(panel));
}

// Only the first filling is read. An opening without one returns early, so the frame thickness,
// filling lock and opened state hold values from filled openings alone. With one empty opening and
// one holding a door, the kind receives two values and the frame thickness one.
void CDoorWindowOpeningInfoCollectorVisitor::visit(COpening* opening, Flags) {
    m_width.addValue(opening->getWidth());
    m_height.addValue(opening->getHeight());
    m_elevation.addValue(opening->getElevation());
    m_sidesRatio.addValue(opening->getThicknessSplitRatio());
    addLocks(opening, m_locked, nullptr, &m_keepProportions, &m_elevationLocked);
    m_sidesRatioLocked.addValue(opening->isLocked());
    m_sizeLocked.addValue(sizeLockedOf(opening, CProduct::OF_HeightMayChange));
    m_geometryLocked.addValue(geometryLockedOf(opening));
    const auto& fillings = opening->getFillings();
    const COpenFilling* filling = fillings.empty() ? nullptr : fillings.front().get();
    if (!filling) {
        m_fillingKind.addValue(ECI_Opening);
        return;
    }
    // The class id is compared exactly. A filling that is neither a door nor a window by that id
    // is listed as `ECI_Opening`, yet its thickness, lock and opened state are still gathered
    // below.
    m_fillingKind.addValue(int(filling->getClassId() == ECI_Door     ? ECI_Door
                               : filling->getClassId() == ECI_Window ? ECI_Window
                                                                     : ECI_Opening));
    m_frameThickness.addValue(filling->getThickness());
    m_fillingLocked.addValue(filling->isLocked());
    // The door lock takes part only for doors, so a window's lock reaches `m_fillingLocked`
    // without touching `m_doorLocked`.
    if (filling->isKindOf(ECI_Door))
        m_doorLocked.addValue(filling->isLocked());
    m_openedOrTransparent.addValue(filling->isOpenedOrTransparent());
}

void CDoorWindowOpeningInfoCollectorVisitor::visit(CDoor* door, Flags flags) {
    // The cast gives null when the door has no provider or its provider is not a `COpening`; such
    // a door adds nothing to the pane.
    if (auto* opening = dynamic_cast<COpening*>(door->getOpeningProvider()))
        visit(opening, flags);
}

void CDoorWindowOpeningInfoCollectorVisitor::visit(CWindow* window, Flags flags) {
    // As with doors, the window adds no values of its own: it hands over to its opening, which
    // reads the window back as its filling.
    if (auto* opening = dynamic_cast<COpening*>(window->getOpeningProvider()))
        visit(opening, flags);
}

void CStairsOpeningInfoCollectorVisitor::visit(CSlabOpening* opening, Flags) {
    // The size comes from the bound in the opening's own plan axes, so the depth is the height of
    // that 2D rectangle and not a vertical measure.
    const CXRect bound = opening->getLocal2DBound(PLAN_VIEW);
    m_width.addValue(bound.size.width);
    m_depth.addValue(bound.size.height);
    m_rotation.addValue(inspectorRotationDegrees(opening->getRoll()));
    addLocks(opening, m_openingLocked, &m_sizeLocked, &m_keepProportions, nullptr);
    m_geometryLocked.addValue(geometryLockedOf(opening));
    // The stairs that fill the opening, read through their own key rows.
    for (const auto& filling : opening->getFillings()) {
        // Every stairs filling adds its values, unlike the door and window collector, which stops
        // at the first filling. Null entries and other kinds are passed over, so an opening
        // without stairs leaves all the stairs values untouched.
        const COpenFilling* stairs = filling.get();
        if (!stairs || !stairs->isKindOf(ECI_Stairs))
            continue;
        m_stairsLocked.addValue(stairs->isLocked());
        float value = 0.0f;
        // `value` is shared by both reads and is used only after a read succeeds. Adding it
        // regardless would put 0 or the previous row's number into the pane.
        if (readFloat(stairs, 100, value))
            m_handrailHeight.addValue(value);
        if (readFloat(stairs, 91, value))
            m_stairsElevation.addValue(value);
        int shadows = 0;
        if (readInt(stairs, 56, shadows))
            m_castsShadows.addValue(shadows != 0);
    }
}

void CRoomSlabInfoCollectorVisitor::visit(CRoomSlab* slab, Flags) {
    const CXRect bound = slab->getLocal2DBound(PLAN_VIEW);
    m_width.addValue(bound.size.width);
    m_depth.addValue(bound.size.height);
    m_elevation.addValue(slab->getElevation());
    m_thickness.addValue(slab->getThickness());
    m_rotation.addValue(inspectorRotationDegrees(slab->getRoll()));
    addLocks(slab, m_locked, &m_sizeLocked, &m_keepProportions, nullptr);
    m_geometryLocked.addValue(geometryLockedOf(slab));
    // The answer is stored inverted: a slab that can rotate adds false.
    m_cannotRotate.addValue(!slab->canRotate());
    m_isFloor.addValue(slab->getSlabType() == ERST_Floor);
    m_automatic.addValue(slab->isAutomatic());
    // Ceilings have no caption.
    if (slab->getSlabType() == ERST_Floor) {
        // Label mode and note come from floors only. With a floor and a ceiling selected, both
        // show the floor's value and do not become mixed. A floor without a caption still adds its
        // label mode but no note.
        m_labelMode.addValue(slab->getLabelMode());
        if (const std::shared_ptr<CXText>& caption = slab->getCaptionText())
            m_noteRtf.addValue(caption->getAttributedString().getRtfText());
    }
}

void CColumnInfoCollectorVisitor::visit(CColumn* column, Flags) {
    m_width.addValue(column->getWidth());
    m_depth.addValue(column->getDepth());
    m_height.addValue(column->getHeight());
    m_capitalHeight.addValue(column->getCapitalHeight());
    m_baseHeight.addValue(column->getBaseHeight());
    m_rotation.addValue(inspectorRotationDegrees(column->getRoll()));
    m_elevation.addValue(column->getElevation());
    addLocks(column, m_locked, &m_sizeLocked, &m_keepProportions, nullptr);
    int shadows = 0;
    if (readInt(column, 56, shadows))
        m_castsShadows.addValue(shadows != 0);
    // The column answers for its elevation lock itself, which is why `addLocks` above is given
    // null for it.
    m_elevationLocked.addValue(column->isElevationLocked());
}

std::string CColumnInfoCollectorVisitor::pictureName() const {
    // `isSingle` is tested first, so the value is read only when there is one. Mixed shadows, or
    // no gathered answer, give the plain picture.
    const bool shadowed = m_castsShadows.isSingle() && m_castsShadows.getValue();
    return shadowed ? "inspector_column_shadowed_pict" : "inspector_column_pict";
}

} // namespace zelkcore
