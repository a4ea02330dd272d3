/*
 * Implements the state that outline-based building elements share: thickness, curve flatness, room
 * hints and links to the host products they sit in. Loading repairs older records step by step,
 * later steps using values read by earlier ones. Setters and placement changes run through
 * invalidateModel, which marks this panel stale and passes the mark on to hosts and to elements
 * its body cuts. For panels edited in elevation, a move is bracketed by beginOper, which takes the
 * panel out of its hosts, and endOper, which snaps it into one again. Both leave the links alone
 * when the operation carries EOB_KeepPanelHosts.
 */
#include "Core/Walls/CPanel.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/COperationData.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Geometry/CGeometryLibraryManager.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CContourEditorHelper.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/CPanelHost.h"
#include "Core/Walls/CWall.h"

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// State bit: the material contour is to be rebuilt.
constexpr uint32_t kMaterialContourToRebuild = 0x80;
// Option bit of documents up to version 209: the panel stood on the other face of its host.
constexpr uint64_t kLegacyFlippedPanel = 0x10000;
// Documents up to this version stored the flatness height instead of the coefficient.
constexpr uint32_t kLastVersionWithFlatnessHeight = 278;
// The version limits are inclusive: a version 201 record gets its elevation shape adjusted, a
// version 202 record does not.
constexpr uint32_t kLastVersionWithUnadjustedElevationShape = 201;
constexpr uint32_t kLastVersionWithFlippedPanelBit = 209;

// Limits a coefficient to [0, 1]: -0.2 gives 0 and 1.7 gives 1. The first test is written as a
// negation so that NaN, for which every comparison is false, also ends up as 0.
float clampKoef(float koef) {
    if (!(koef > 0.0f))
        return 0.0f;
    return koef >= 1.0f ? 1.0f : koef;
}

} // namespace

CPanel::CPanel(CSpatialStructure* parent, bool newGuid) : CBuildingElement(parent, newGuid) {
    // Without a project the coefficient keeps its member default of 0.5.
    if (const CProject* project = getProject())
        m_contourFlatnessKoef = clampKoef(project->getContourFlatness());
}

CPanel::~CPanel() { m_panelHosts.clear(); }

bool CPanel::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Panel || CBuildingElement::isKindOf(classId);
}

EClassIdentification CPanel::getClassId() const { return ECI_Panel; }

CObjPointer<CProduct> CPanel::clone() const { return nullptr; }

void CPanel::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// ---- Record ------------------------------------------------------------------------------------

void CPanel::serialize(CRootSerializer& serializer) {
    CBuildingElement::serialize(serializer);
    // Saving writes the coefficient itself, not the flatness height, so the conversion in
    // readFlatness concerns old records only.
    if (!serializer.isReading()) {
        serializer.storeValue(key_thickness, m_thickness);
        serializer.storeValue(key_contourFlatness, m_contourFlatnessKoef);
        return;
    }
    readFlatness(serializer);
    // Uses isEditedInElevation, which goes by the virtual class id, so plan-edited panels skip
    // this step. It runs before the scale handling below.
    if (serializer.getSerializeVersion() <= kLastVersionWithUnadjustedElevationShape && isEditedInElevation())
        adjustOriginFromElevationViewShape(getShape(ELEVATION_VIEW));
    // Starts from the current value, and m_thickness is assigned only after a successful, finite
    // load, so a record without the key leaves the thickness as it was.
    float thickness = m_thickness;
    // A thickness that is not a number would make the body and every niche test meaningless.
    if (serializer.loadValue(key_thickness, thickness) && std::isfinite(thickness))
        m_thickness = std::fabs(thickness) < kMinThickness ? 0.0f : thickness;
    // Must follow the thickness load, because the upgrade shifts the panel by half of m_thickness
    // and then negates it.
    upgradeLegacyRecord(serializer);
    // Taken by value and after the upgrade, which may replace the placement. The three tests below
    // thus see the same scale, even if a size setter changes the placement in between.
    const Ogre::Vector3 scale = getPlacement().m_scale;
    if (scale.x != 1.0f)
        _setWidth(getWidth());
    if (scale.y != 1.0f)
        _setDepth(getDepth());
    if (scale.z != 1.0f)
        _setHeight(getHeight());
}

void CPanel::readFlatness(CRootSerializer& serializer) {
    float stored = 0.0f;
    if (!serializer.loadValue(key_contourFlatness, stored) || !std::isfinite(stored))
        return;
    // Inverts getContourFlatnessHeight: a stored height of 0.0055 gives (0.0055 - 0.001) / 0.009 =
    // 0.5. Heights outside 0.001 to 0.01 fall outside [0, 1] and are clamped below.
    if (serializer.getSerializeVersion() <= kLastVersionWithFlatnessHeight)
        stored = (stored - 0.001f) / 0.009f;
    // Outside [0, 1] the flatness height can reach 0 or below, and flattening a curve would then
    // never end.
    m_contourFlatnessKoef = clampKoef(stored);
}

// Turns the old face flag into a shifted placement and a thickness of opposite sign. With a
// thickness of 0.2 the location moves 0.1 along the panel's negative local y axis and the
// thickness becomes -0.2.
void CPanel::upgradeLegacyRecord(CRootSerializer& serializer) {
    if (serializer.getSerializeVersion() > kLastVersionWithFlippedPanelBit || !(getOptionFlags() & kLegacyFlippedPanel))
        return;
    // Clearing the bit keeps the shift and the sign change from being applied a second time.
    setOptionFlags(getOptionFlags() & ~kLegacyFlippedPanel);
    const CAxis2Placement& placement = getPlacement();
    // The offset is in local axes, so m_direction turns it into the placement's space first. It
    // needs the thickness with its old sign, hence the negation comes afterwards.
    const Ogre::Vector3 location =
        placement.m_location + placement.m_direction * Ogre::Vector3(0.0f, -0.5f * m_thickness, 0.0f);
    setPlacementData(CPlacement(location, placement.m_direction, placement.m_scale));
    m_thickness = -m_thickness;
    // The two faces trade places, so materials 0 and 1 are swapped together with their texture
    // transforms. Both pairs are copied out first, since the setters overwrite them. Only records
    // with exactly four materials are changed, and they end up with three.
    if (getMaterialNamesCount() == 4) {
        const std::string first = getMaterialNameAt(0), second = getMaterialNameAt(1);
        const CTextureTransform firstTransform = getMaterialTransform(0), secondTransform = getMaterialTransform(1);
        setMaterialNameAt(0, second);
        setMaterialNameAt(1, first);
        setMaterialTransform(0, secondTransform);
        setMaterialTransform(1, firstTransform);
        removeMaterialNameAt(3);
    }
}

// ---- Events and copies -------------------------------------------------------------------------

void CPanel::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CBuildingElement::afterLoadEvent(view);
    const std::shared_ptr<CXBezierPath>& contour = getMaterialContour();
    // A missing contour and an empty one are treated alike: both are only marked here, not built.
    if (!contour || contour->isEmpty())
        setStateFlags(kMaterialContourToRebuild);
}

void CPanel::deleteRootEvent(CRoot* root) {
    // A deleted panel drops all its links. For another root, the kind test must come before the
    // cast to CProduct, and roots that are not panel hosts are ignored.
    if (root == this) {
        m_panelHosts.clear();
    } else if (!m_panelHosts.empty() && root && root->isKindOf(ECI_Product) &&
               static_cast<CProduct*>(root)->asPanelHost()) {
        _removePanelHost(static_cast<CProduct*>(root));
    }
    CBuildingElement::deleteRootEvent(root);
}

void CPanel::deleteRootsEvent(const std::unordered_set<const CRoot*>& roots) {
    // Compares addresses only and does not look into the roots being deleted, removing all
    // affected hosts in one pass.
    std::erase_if(m_panelHosts, [&](const CObjPointer<CProduct>& host) { return roots.count(host.get()) != 0; });
    CBuildingElement::deleteRootsEvent(roots);
}

void CPanel::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    // The kind test guards the cast. At this level only thickness and flatness are copied; host
    // links and room hints stay this panel's own.
    if (other && other != this && other->isKindOf(ECI_Panel)) {
        const auto* panel = static_cast<const CPanel*>(other);
        m_thickness = panel->m_thickness;
        m_contourFlatnessKoef = panel->m_contourFlatnessKoef;
        invalidate2DBoundBox();
    }
}

void CPanel::makeSameAs(const CProduct* other, bool withPlacement) {
    CBuildingElement::makeSameAs(other, withPlacement);
    if (other && other != this && other->isKindOf(ECI_Panel)) {
        const auto* panel = static_cast<const CPanel*>(other);
        m_thickness = panel->m_thickness;
        m_contourFlatnessKoef = panel->m_contourFlatnessKoef;
        invalidate2DBoundBox();
    }
}

void CPanel::setLocked(bool locked) {
    CBuildingElement::setLocked(locked);
    setStateFlags(SF_PlanDrawingChanged);
}

// ---- Hosts -------------------------------------------------------------------------------------

void CPanel::_addPanelHost(CProduct* host) {
    // Ignores null and a host already in the list. New hosts go to the end, so the list keeps
    // linking order, which decides which host getPanelHost picks.
    if (host && std::find(m_panelHosts.begin(), m_panelHosts.end(), CObjPointer<CProduct>(host)) == m_panelHosts.end())
        m_panelHosts.emplace_back(host);
}

void CPanel::_removePanelHost(CProduct* host) {
    // Keeps the order of the remaining hosts; a host that is not in the list changes nothing.
    m_panelHosts.erase(std::remove_if(m_panelHosts.begin(), m_panelHosts.end(),
                                      [host](const CObjPointer<CProduct>& p) { return p.get() == host; }),
                       m_panelHosts.end());
}

CProduct* CPanel::getPanelHost() const {
    if (!getParent() || m_panelHosts.empty())
        return nullptr;
    for (const auto& host : m_panelHosts)
        if (host && host->getParent() == getParent())
            return host.get();
    return m_panelHosts.front().get();
}

float CPanel::getPanelHostThicknessOrFallbackValue(float fallback) const {
    // A separate flag, rather than a test against 0, lets the first host's thickness count
    // whatever its value. Hosts of 0.2 and 0.3 give 0.3; the fallback is returned when no entry
    // offers a CPanelHost.
    bool found = false;
    float thickest = 0.0f;
    for (const auto& host : m_panelHosts) {
        const CPanelHost* panelHost = host ? host->asPanelHost() : nullptr;
        if (!panelHost)
            continue;
        const float thickness = panelHost->getThicknessForPanelWithElevation(this);
        thickest = found ? std::max(thickest, thickness) : thickness;
        found = true;
    }
    return found ? thickest : fallback;
}

bool CPanel::isEditedInElevation() const {
    // Compares the exact class id instead of using isKindOf, so a subclass that reports its own id
    // is not included.
    const EClassIdentification classId = getClassId();
    return classId == ECI_WallPanel || classId == ECI_Opening;
}

// ---- Operations --------------------------------------------------------------------------------

void CPanel::beginOper(int oper, COperationData* data) {
    CBuildingElement::beginOper(oper, data);
    if (!isEditedInElevation())
        return;
    // The move in 3D is recognised by the current operation, not the argument, so this is
    // evaluated after the base call.
    const bool moved = oper == EOper_HandleWithJoined || oper == EOper_Handle || oper == EOper_PlanMove ||
                       getCurrentOper() == EOper_Move3D;
    if (!moved || (data && (data->getBehaviour() & EOB_KeepPanelHosts)))
        return;
    CCommands* commands = getCommands(data != nullptr);
    if (!commands)
        return;
    // The undo entry is made while the panel is still linked to its hosts; they are dropped only
    // afterwards.
    if (data)
        commands->createUndoForProductThickness(this);
    commands->removePanelFromAllPanelHosts(this);
}

void CPanel::endOper(COperationData* data) {
    // Read before the base class ends the operation, as both the snapping choice and its arguments
    // depend on it.
    const int oper = getCurrentOper();
    // The range test relies on the order of the operation enumerators: a value placed between
    // EOper_NewProducts and EOper_Move3D will snap as well.
    const bool snaps = isEditedInElevation() &&
                       ((oper >= EOper_NewProducts && oper <= EOper_Move3D) || oper == EOper_JoinedFollower) &&
                       !(data && (data->getBehaviour() & EOB_KeepPanelHosts));
    CCommands* commands = snaps ? getCommands(data != nullptr) : nullptr;
    // Nothing is snapped while undo or redo is running, so a replay does not create links of its
    // own.
    if (commands && !commands->isUndoingOrRedoing()) {
        CView2DBaseResourcer* view = data ? data->getOperatedViewResourcer() : nullptr;
        // An elevation view supplies the host context itself, and the cast relies on views of that
        // kind being CView2DPanelHostResourcer. Other moves, including a 3D move started from an
        // elevation view, take the general route. New products outside an elevation view are not
        // snapped here.
        if (view && view->getViewKind() == ELEVATION_VIEW && oper != EOper_Move3D)
            commands->snapAndInsertPanelIntoHost(this, static_cast<const CView2DPanelHostResourcer*>(view));
        else if (oper != EOper_NewProducts)
            commands->snapAndInsertPanelIntoHost(this, oper == EOper_Move3D);
    }
    if (hasStateFlags(SF_Selected))
        setStateFlags(SF_ChangedForUpdate);
    CBuildingElement::endOper(data);
    m_activeControlIndex = -1;
}

// ---- Values ------------------------------------------------------------------------------------

bool CPanel::setThickness(float thickness) {
    // The sign is kept: -0.2 stays -0.2, while 0.0004 and -0.0004 both become 0.
    m_thickness = std::fabs(thickness) < kMinThickness ? 0.0f : thickness;
    invalidateModel();
    return true;
}

// Runs linearly from 0.001 at coefficient 0 to 0.01 at 1. It stays above zero only because the
// coefficient is kept within [0, 1].
float CPanel::getContourFlatnessHeight() const { return 0.001f + 0.009f * m_contourFlatnessKoef; }

float CPanel::getContourFlatnessAngle() const { return 0.08726646f + 0.22689284f * m_contourFlatnessKoef; }

void CPanel::setContourFlatnessKoef(float koef) {
    m_contourFlatnessKoef = clampKoef(koef);
    invalidateModel();
}

int CPanel::getRoomHintForSide(unsigned side) const {
    // The side is unsigned, so this one test keeps the index within the two-element cache.
    if (side > 1)
        return kRoomHintUnknown;
    // A hint that is already known, set from outside or found earlier, is returned without looking
    // at the storey.
    if (m_roomHints[side] != kRoomHintUnknown)
        return m_roomHints[side];
    const EClassIdentification classId = getClassId();
    if (classId != ECI_SlabOpening && classId != ECI_RoomSlab)
        return kRoomHintUnknown;
    CSpatialStructure* parent = getParent();
    CBuildingStorey* storey =
        parent && parent->isKindOf(ECI_BuildingStorey) ? static_cast<CBuildingStorey*>(parent) : nullptr;
    // Side 1 of a slab opening belongs to the storey above. If there is none, storey becomes null
    // and the side gets hint 0, like a panel whose parent is not a storey.
    if (storey && side == 1 && classId == ECI_SlabOpening)
        storey = storey->getBuildingStoreyAboveThis();
    // Outside a storey the panel faces the exterior. Inside one, the room is the storey's room
    // database's to tell, and it keeps no rooms yet: the hint stays unknown and is asked again.
    if (!storey)
        m_roomHints[side] = 0;
    return m_roomHints[side];
}

void CPanel::setRoomHintForSide(unsigned side, int hint) const {
    // Works on a const panel because the hints are a mutable cache. Storing kRoomHintUnknown makes
    // the next query look the side up again.
    if (side <= 1)
        m_roomHints[side] = hint;
}

float CPanel::calculateArea() const {
    return float(getContourTriangulatedArea());
}

// ---- Invalidation ------------------------------------------------------------------------------

void CPanel::invalidateModel() {
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
    invalidateContour();
    setStateFlags(kMaterialContourToRebuild);
}

// Hosts are only flagged, not rebuilt. The project call also tells whether the panel is at rest:
// its last argument is true when no operation is running.
void CPanel::invalidateDependentModels() {
    if (!isEditedInElevation())
        return;
    // A host's body has this panel cut out of it.
    for (const auto& host : m_panelHosts)
        if (host)
            host->setStateFlags(SF_3DRepresentationInvalid);
    // So has any other element its body meets, where it was and where it is now.
    if (CProject* project = getProject())
        project->invalidateSubtractedProduct(this, getCurrentOper() == EOper_None);
}

void CPanel::onPlacementChanged() {
    invalidateModel();
    updateSceneNodePlacement();
    onHandleMoved();
}

// ---- Hooks of the subclasses -------------------------------------------------------------------

int CPanel::translateEVIndexToMeasurementIndex(unsigned, unsigned) { return -1; }

void CPanel::updateFillingsStretchedCoordinates() {}

bool CPanel::isPanelOnHostSide(int, const CProduct*) const { return false; }

bool CPanel::getEndGuides(CGuide&, CGuide&, int, const CWall*) const { return false; }

bool CPanel::startEmptyElevationShape() {
    return startEmptyOutline(getShape(ELEVATION_VIEW));
}

bool CPanel::straddlesWallOutline(const CWall* wall, const CPolyContour& side) const {
    const CPolyContour* own = getContour();
    if (!own)
        return false;
    const Ogre::Matrix4 m = CProduct::get3DTransform(this, wall);
    // Works on a copy, since transforming the panel's own contour would change the panel.
    CPolyContour mapped(*own);
    // Keeps the x and z parts of the 3D transform and drops y: a point (x, z) maps to (m00 x + m02
    // z + m03, m20 x + m22 z + m23). The coefficients are listed column by column.
    mapped.apply_transform({m[0][0], m[2][0], m[0][2], m[2][2], m[0][3], m[2][3]});
    CPolyContour outside;
    mapped.polygon_oper(GPC_DIFF, side, outside);
    // Removes leftovers below the core precision, so that an outline flush with the side's edge
    // does not count as sticking out.
    outside.simplify(CGeometryLibraryManager::SG_CORE_PRECISION, CGeometryLibraryManager::SG_CORE_SIN_PRECISION);
    // Both conditions are needed. On a side from 0 to 4, a panel from 3.5 to 4.5 leaves a piece
    // outside and also meets the side, giving true. One from 1 to 2 leaves nothing outside, and
    // one from 5 to 6 does not meet the side, so both give false.
    return !outside.isEmpty() && mapped.intersects(side);
}

} // namespace zelkcore
