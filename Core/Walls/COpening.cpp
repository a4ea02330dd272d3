/*
 * Models a wall opening as an outline in its local X-Z plane with a thickness along local Y,
 * centred on y = 0. The elevation shape is the source from which sizes, contour, end guides,
 * measurement points and the plan shape are worked out, so a new thickness must be followed by a
 * rebuild of the plan and by the invalidations. Fillings take their place from the same outline,
 * the thickness and the split ratio, so a new ratio must be followed by updateFillingsPlacement.
 * Without an outline the methods that need it give zero, null or false, or do nothing.
 */
#include "Core/Walls/COpening.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CGuide.h"
#include "Core/Walls/CWall.h"

#include <OgreMatrix4.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr const char* kOpeningMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
constexpr uint64_t kGeometryLock = 0x8000;
constexpr float kMinOpeningThickness = 0.01f;
constexpr float kFallbackThickness = 0.15f;

} // namespace

COpening::COpening(CSpatialStructure* parent, bool newGuid) : CSlabOpening(parent, newGuid) {
    const CProject* project = getProject();
    // The qualified call just stores the value. The override in this class would also rebuild the
    // plan and might take the host's thickness, which is too early during construction.
    CPanel::setThickness(project ? project->getDefaultWallThickness() : kFallbackThickness);
    addMaterialName(kOpeningMaterial);
}

COpening::~COpening() = default;

// Returns null when the elevation shape cannot be started; the local pointer then lets go of the
// new opening. Both representations are created before setThickness, because that call rebuilds
// the plan shape.
CObjPointer<COpening> COpening::createEmptyOpening(CSpatialStructure* parent, float scale,
                                                   const Ogre::Vector3& position, float thickness) {
    CObjPointer<COpening> opening(new COpening(parent, true));
    opening->createRepresentation(ELEVATION_VIEW, scale);
    opening->createRepresentation(PLAN_VIEW, scale);
    opening->setOptionFlags(opening->getOptionFlags() & ~(kGeometryLock | OF_KeepProportions));
    opening->setThickness(thickness);
    opening->moveTo(position, false);
    if (!opening->startEmptyElevationShape())
        return nullptr;
    return opening;
}

bool COpening::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Opening || CSlabOpening::isKindOf(classId);
}

EClassIdentification COpening::getClassId() const { return ECI_Opening; }

void COpening::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void COpening::serialize(CRootSerializer& serializer) {
    CSlabOpening::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_thicknessSplitRatio, m_thicknessSplitRatio);
        return;
    }
    float ratio = m_thicknessSplitRatio;
    // The fillings stand between the two faces: a damaged ratio outside them is brought back.
    if (serializer.loadValue(key_thicknessSplitRatio, ratio) && std::isfinite(ratio))
        m_thicknessSplitRatio = std::clamp(ratio, 0.0f, 1.0f);
}

void COpening::eq(const CProduct* other) {
    CSlabOpening::eq(other);
    if (other && other != this && other->isKindOf(ECI_Opening))
        m_thicknessSplitRatio = static_cast<const COpening*>(other)->m_thicknessSplitRatio;
}

void COpening::makeSameAs(const CProduct* other, bool withPlacement) {
    CSlabOpening::makeSameAs(other, withPlacement);
    if (other && other != this && other->isKindOf(ECI_Opening))
        m_thicknessSplitRatio = static_cast<const COpening*>(other)->m_thicknessSplitRatio;
}

CObjPointer<CProduct> COpening::clone() const {
    CObjPointer<COpening> copy(new COpening(getParent(), true));
    copy->eq(this);
    return copy;
}

// A quaternion with x = y = 0 turns about the vertical axis alone, so the opening's plane stays
// vertical whatever its heading. An opening in a sloped roof side has a part in x or y and fails
// the test.
bool COpening::isUpright() const {
    const Ogre::Quaternion& q = getDirection();
    return std::fabs(q.x) < 1e-6f && std::fabs(q.y) < 1e-6f;
}

bool COpening::canRotate() const { return getPanelHosts().empty() && isUpright(); }

// People can pass through an opening without fillings or with at least one door among them; one
// that holds just a window gives false.
bool COpening::canBeTraversed() const {
    if (getFillings().empty())
        return true;
    for (const auto& filling : getFillings())
        if (filling && filling->getClassId() == ECI_Door)
            return true;
    return false;
}

void COpening::setThicknessSplitRatio(float ratio) {
    // A ratio that is not finite or not new is ignored, which also spares the fillings a needless
    // move.
    if (!std::isfinite(ratio) || ratio == m_thicknessSplitRatio)
        return;
    m_thicknessSplitRatio = ratio;
    updateFillingsPlacement();
}

// ---- Sizes -------------------------------------------------------------------------------------

float COpening::getWidth() const {
    // The scale is taken without its sign, so a mirrored opening still has a positive width. With
    // no shape the width is 0, which COpenFilling::autoLocate turns into a scale of 1.
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    return shape ? shape->getBounds().size.width * std::fabs(getScale().x) : 0.0f;
}

float COpening::getHeight() const {
    // The outline's second axis is local Z, hence the z scale.
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    return shape ? shape->getBounds().size.height * std::fabs(getScale().z) : 0.0f;
}

bool COpening::_setWidth(float width) {
    return resizeShape(ELEVATION_VIEW, true, width, Ogre::Vector3::UNIT_X, 0);
}

bool COpening::_setHeight(float height) {
    return resizeShape(ELEVATION_VIEW, false, height, Ogre::Vector3::UNIT_Z, 2);
}

bool COpening::setThickness(float thickness) {
    // Written as a negated comparison so that NaN is refused along with negative values. Zero
    // passes and is raised to the minimum below.
    if (!(thickness >= 0.0f))
        return false;
    thickness = std::max(thickness, kMinOpeningThickness);
    CCommands* commands = getCommands(true);
    // A new value may give way to the host's thickness. During undo and redo the recorded value
    // has to come back unchanged, so the host is not asked.
    if (commands && !commands->isUndoingOrRedoing())
        thickness = getPanelHostThicknessOrFallbackValue(thickness);
    // Stored before the plan is rebuilt, since updateRepresentation reads it through getThickness.
    CPanel::setThickness(thickness);
    updateRepresentation(PLAN_VIEW);
    invalidate2DBoundBox();
    invalidateAutoRepresentation(true);
    invalidateDependentModels();
    return true;
}

void COpening::setElevation(float elevation) { moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation())); }

void COpening::onPlacementChanged() {
    invalidateModel();
    updateSceneNodePlacement();
    onHandleMoved();
    invalidateLevelPlan();
}

void COpening::updateDependentProperties() { updateRepresentation(PLAN_VIEW); }

void COpening::invalidateModel() {
    CSlabOpening::invalidateModel();
    // While the opening itself is moved or resized only the active elevation contours change.
    const int oper = getCurrentOper();
    invalidateEVDrawingContoursList(!(oper >= 1 && oper <= 4), true);
}

void COpening::invalidateDependentModels() { CPanel::invalidateDependentModels(); }

void COpening::afterInsertEvent(CViewResourcer* view) {
    CSlabOpening::afterInsertEvent(view);
    invalidateEVDrawingContoursList(true, true);
}

void COpening::beforeRemoveEvent() {
    CSlabOpening::beforeRemoveEvent();
    invalidateLevelPlan();
    invalidateEVDrawingContoursList(true, true);
}

void COpening::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != PLAN_VIEW && view != ELEVATION_VIEW)
        return;
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    if (representation->getDrawingInfosCount() == 0)
        representation->addDrawingInfo();
    // In elevation up to the first two drawing infos are filled, in plan the first alone: an
    // elevation with three infos leaves the third as it was.
    const size_t filled = view == ELEVATION_VIEW ? std::min<size_t>(2, representation->getDrawingInfosCount()) : 1;
    for (size_t i = 0; i < filled; ++i)
        if (CDrawingInfo* info = representation->getDrawingInfo(i)) {
            info->m_flags |= CDrawingInfo::kFill;
            info->m_fillColor = CXColor::whiteColor();
        }
    setStateFlags(SF_PlanDrawingChanged);
}

// ---- Shapes ------------------------------------------------------------------------------------

void COpening::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW) {
        rebuild3DMeshImpl(true);
        updateFillingsRepresentation(MODEL_VIEW);
        return;
    }
    if (view != PLAN_VIEW)
        return;
    const std::shared_ptr<CXBezierPath> elevation = getShape(ELEVATION_VIEW);
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (!elevation || !plan)
        return;
    // The plan shape is emptied and refilled in place, so holders of the shared pointer see the
    // new outline.
    plan->removeAllPoints();
    const float t = getThickness();
    if (isUpright()) {
        // For a width of 90 and a thickness of 20 this is the rectangle from (0, -10) to (90, 10).
        plan->appendBezierPathWithRect(CXRect(0.0f, -0.5f * t, elevation->getBounds().size.width, t));
    } else {
        // Seen from above, an outline in a sloped roof side is compressed by the slope.
        plan->appendBezierPath(elevation.get());
        // The pitch is in radians. At -30 degrees the factor is 0.5, so an outline 200 high covers
        // 100 in plan.
        plan->transformUsingAffineTransform(CXAffineTransformStruct(1.0f, 0.0f, 0.0f, -std::sin(getPitch()), 0.0f, 0.0f));
    }
    invalidate2DBoundBox();
    invalidateLevelPlan();
}

bool COpening::getFillingCentralPos(Ogre::Vector3& position) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape || shape->isEmpty())
        return false;
    const CXRect& b = shape->getBounds();
    const float t = getThickness();
    // The middle of the outline's width, at local z = 0. The split ratio moves the point through
    // the wall: 0 gives the face at y = +t/2, 0.5 the middle and 1 the face at y = -t/2. With t =
    // 20 and a ratio of 0.25, y is 10 - 5 = 5.
    const Ogre::Vector3 local(b.origin.x + 0.5f * b.size.width, 0.5f * t - t * m_thicknessSplitRatio, 0.0f);
    position = getPlacement().LVtoGV(local);
    return true;
}

CPolyContour* COpening::getContourImpl() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return nullptr;
    // Curves are flattened into straight segments first. The result may be null, so callers have
    // to check for it.
    CPolyContour* contour = createContourFromBezierPath(
        shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()), EPCD_CounterClockwiseHoles);
    if (contour)
        contour->simplify(0.001, 0.05);
    return contour;
}

bool COpening::getEndGuides(CGuide& first, CGuide& second, int, const CWall*) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    const float half = 0.5f * getThickness(), width = shape->getBounds().size.width;
    const CAxis2Placement& p = getPlacement();
    // The two guides cross the thickness in opposite directions, from -half to +half at x = 0 and
    // back at x = width. The side and wall arguments play no part here.
    first = CGuide(p.LPtoGP(CXPoint(0.0f, -half)), p.LPtoGP(CXPoint(0.0f, half)));
    second = CGuide(p.LPtoGP(CXPoint(width, half)), p.LPtoGP(CXPoint(width, -half)));
    return true;
}

// ---- Measurement points ------------------------------------------------------------------------

int COpening::getMeasurementPointsCount() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    // Eight corners of the box, then two points, one on each face, per path element, less the pair
    // of the closing element, which has no point. A rectangle of a move, three lines and a close
    // gives 8 + 10 - 2 = 16.
    return shape && !shape->isEmpty() ? 8 + 2 * shape->getElementCount() - 2 : 0;
}

int COpening::getFirstBindingIndex(IfcGeometricProjectionEnum view) const { return view == ELEVATION_VIEW ? 8 : 0; }

// The elevation range starts at 8 and ends at the last point. Without an outline the end is -1,
// below the start, so the range is empty.
int COpening::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? getMeasurementPointsCount() - 1 : 7;
}

Ogre::Vector3 COpening::getMeasurementPointAt(int index) const {
    const std::shared_ptr<CXBezierPath> elevation = getShape(ELEVATION_VIEW);
    const std::shared_ptr<CXBezierPath> plan = getShape(PLAN_VIEW);
    if (index < 0 || index >= getMeasurementPointsCount() || !elevation || !plan)
        return Ogre::Vector3::ZERO;
    const float w = plan->getBounds().size.width, half = 0.5f * getThickness(), h = getHeight();
    // Within each four the corners go (0, -half), (0, +half), (w, +half), (w, -half); 0 to 3 lie
    // at the bottom and 4 to 7 at the top. Index 6 is thus (w, +half, h).
    if (index < 8) {
        const float x = (index % 4 == 2 || index % 4 == 3) ? w : 0.0f;
        const float y = (index % 4 == 1 || index % 4 == 2) ? half : -half;
        return Ogre::Vector3(x, y, index < 4 ? 0.0f : h);
    }
    // Two indices share one path element, the even one on the -half face and the odd one on the
    // +half face. Index 11 gives k = 3, which is element 1 on the +half face.
    const int k = index - 8;
    const float* floats = nullptr;
    const CXBezierPathElement type = elevation->elementAtIndex(k / 2, &floats);
    const int n = CXBezierPath::floatsPerElement(type);
    // A close has no point of its own.
    if (!floats || n < 2)
        return Ogre::Vector3::ZERO;
    // The last two floats are the element's end point; for a curve the control points come before
    // them.
    return Ogre::Vector3(floats[n - 2], k % 2 == 0 ? -half : half, floats[n - 1]);
}

int COpening::translateEVIndexToMeasurementIndex(unsigned type, unsigned end) {
    if (end >= 2)
        return -1;
    // End 0 picks the +half face and end 1 the -half face. For types 0 to 3 the x side changes
    // along with the face: type 0 gives corner 6 at x = w on one face and corner 4 at x = 0 on the
    // other.
    const bool first = end == 0;
    switch (type) {
    case 0: return first ? 6 : 4;
    case 1: return first ? 5 : 7;
    case 2: return first ? 1 : 3;
    case 3: return first ? 2 : 0;
    default: break;
    }
    if (type < 10)
        return -1;
    // Types from 10 up count path elements, and getMeasurementPointAt undoes this numbering. Type
    // 12 with end 0 gives 8 + 24 + 1 - 20 = 13, which is element 2 on the +half face. Types 4 to 9
    // and indices past the last point give -1.
    const long index = 8 + 2 * long(type) + (first ? 1 : 0) - 20;
    return index < getMeasurementPointsCount() ? int(index) : -1;
}

// ---- Flips -------------------------------------------------------------------------------------

bool COpening::swapMaterialPairs() {
    // An odd count, or unequal counts of names and transforms, changes nothing and gives false.
    // With no materials the answer is true though nothing is swapped.
    const unsigned count = getMaterialNamesCount();
    if (count != getMaterialTransformsCount() || count % 2 != 0)
        return false;
    for (unsigned i = 0; i + 1 < count; i += 2) {
        // Both slots are copied before either is written; otherwise the second would get its own
        // value back.
        const std::string first = getMaterialNameAt(i), second = getMaterialNameAt(i + 1);
        const CTextureTransform firstTransform = getMaterialTransform(i), secondTransform = getMaterialTransform(i + 1);
        setMaterialNameAt(i, second);
        setMaterialNameAt(i + 1, first);
        setMaterialTransform(i, secondTransform);
        setMaterialTransform(i + 1, firstTransform);
    }
    return true;
}

bool COpening::flipX() {
    // The outline is mirrored first, so a failure returns before materials, placement or fillings
    // have changed.
    if (!mirrorShape(ELEVATION_VIEW, true))
        return false;
    swapMaterialPairs();
    onMaterialChanged();
    onPlacementChanged();
    // The loop runs over a copy of the list, so a filling's flip may alter the opening's list
    // without upsetting the iteration.
    for (const auto& filling : Fillings(getFillings()))
        if (filling)
            filling->flipX();
    return true;
}

bool COpening::flipY() {
    // The fillings move to the mirrored depth: with a thickness of 20 a ratio of 0.25 becomes 0.75
    // and local y goes from 5 to -5. The outline itself stays.
    m_thicknessSplitRatio = 1.0f - m_thicknessSplitRatio;
    invalidateAutoRepresentation(true);
    updateFillingsPlacement();
    if (swapMaterialPairs())
        onMaterialChanged();
    for (const auto& filling : Fillings(getFillings()))
        if (filling)
            filling->flipY();
    return true;
}

bool COpening::flipSides() {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return false;
    // The far end of the old outline becomes the new origin. With a width of 90, old x = 90 turns
    // into 0 and old x = 0 into 90, so the opening covers the same stretch of wall.
    const Ogre::Vector3 location = getPlacement().LVtoGV(Ogre::Vector3(shape->getBounds().size.width, 0.0f, 0.0f));
    const Ogre::Quaternion q = getDirection();
    // This is the old rotation multiplied on the right by a half turn about local Z, which swaps
    // the two faces. The room hints are exchanged below so that each stays with its room.
    setPlacementData(CPlacement(location, Ogre::Quaternion(-q.z, q.y, -q.x, q.w), getScale()));
    const int side0 = getRoomHintForSide(0), side1 = getRoomHintForSide(1);
    setRoomHintForSide(0, side1);
    setRoomHintForSide(1, side0);
    onPlacementChanged();
    return true;
}

// ---- Outline in the host's space -----------------------------------------------------------------

Ogre::AxisAlignedBox COpening::getPanelLocalAABB() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(ELEVATION_VIEW);
    if (!shape)
        return Ogre::AxisAlignedBox::BOX_NULL;
    const CXRect b = shape->getBounds();
    const float half = 0.5f * getThickness();
    // The outline's y becomes local Z, and the box is in unscaled local units.
    return Ogre::AxisAlignedBox(Ogre::Vector3(b.origin.x, std::min(-half, 0.0f), b.origin.y),
                                Ogre::Vector3(b.getMaxX(), std::max(half, 0.0f), b.getMaxY()));
}

bool COpening::getPanelContourInWallSpace(std::vector<CXPoint>& points, const CWall* wall, int side, bool swapAxes,
                                          bool closeAtBase) const {
    return elevationContourInWallSpace(points, wall, side, swapAxes, closeAtBase);
}

} // namespace zelkcore
