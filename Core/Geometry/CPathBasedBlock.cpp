/*
 * Models a block whose body is a plan outline extruded by a signed thickness. The outline lives in
 * the plan view representation, and getShape hands it out for both reading and editing. Editing
 * methods change the outline or the thickness, may move the origin to fit, and then mark the
 * derived data as outdated. The box and contour are computed from the outline on request, and the
 * mesh generator is called when the mesh resource loads. A flatness coefficient from 0 to 1
 * controls how finely curves are flattened.
 */
#include "Core/Geometry/CPathBasedBlock.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CContourEditorHelper.h"

#include <OgreMesh.h>

#include <cmath>
#include <string>

namespace zelkcore {

namespace {

// State bit: the material contour is to be rebuilt.
constexpr uint32_t kMaterialContourToRebuild = 0x80;
// Documents up to this version stored the flatness height instead of the coefficient.
constexpr uint32_t kLastVersionWithFlatnessHeight = 278;
constexpr float kFloatEpsilon = 1.1920929e-7f;
// The block material of every slot of a new block.
constexpr const char* kDefaultMaterial = "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}";

// The negated test also catches NaN, for which each comparison is false, and returns 0. Infinity
// becomes 1.
float clampKoef(float koef) {
    if (!(koef > 0.0f))
        return 0.0f;
    return koef >= 1.0f ? 1.0f : koef;
}

// A stored value that is there but no finite number is refused with a message, and the block keeps
// the value it has.
bool readFiniteValue(CRootSerializer& serializer, const char* key, float& value) {
    // Read into a local first, so value changes only when the number is accepted.
    float read = 0.0f;
    if (serializer.loadValue(key, read) && std::isfinite(read)) {
        value = read;
        return true;
    }
    // The second read, as text, tells a bad entry from an absent one: without text there is no
    // message.
    std::string text;
    if (serializer.loadValue(key, text))
        CXLogMessage(0, "CPathBasedBlock: the value \"%s\" of \"%s\" is no number and is ignored", text.c_str(), key);
    return false;
}

} // namespace

CPathBasedBlock::CPathBasedBlock(CSpatialStructure* parent, bool newGuid) : CBuildingElement(parent, newGuid) {
    // Without a project the coefficient keeps its initial value.
    if (const CProject* project = getProject())
        m_contourFlatnessKoef = clampKoef(project->getContourFlatness());
    for (unsigned slot = 0; slot < 3; ++slot)
        setMaterialNameAt(slot, kDefaultMaterial);
    addEmptyRepresentation(ELEVATION_VIEW);
}

CPathBasedBlock::~CPathBasedBlock() = default;

// Builds a block with a started but empty outline, or returns null if the outline cannot be
// started. The plan representation has to be created before getShape is asked for it near the end.
CObjPointer<CPathBasedBlock> CPathBasedBlock::createEmptyBlock(CSpatialStructure* structure, float scale,
                                                               const Ogre::Vector3& position, bool autoRepresentation) {
    CObjPointer<CPathBasedBlock> block(new CPathBasedBlock(structure, true));
    // Above the ground storey a block is glued to the floor it stands on.
    if (structure && structure->isKindOf(ECI_BuildingStorey) &&
        static_cast<CBuildingStorey*>(structure)->getLevelHint() != 0)
        block->setGlueOptions(1);
    block->moveTo(position, false);
    block->createRepresentation(PLAN_VIEW, scale);
    if (autoRepresentation)
        block->setAutoRepresentationUsage(PLAN_VIEW, 1);
    // Clears this one bit and keeps the other options.
    block->setOptionFlags(block->getOptionFlags() & ~uint64_t(OF_KeepProportions));
    block->addEmptyRepresentation(ELEVATION_VIEW);
    if (!startEmptyOutline(block->getShape(PLAN_VIEW)))
        return nullptr;
    return block;
}

bool CPathBasedBlock::isKindOf(EClassIdentification classId) const {
    return classId == ECI_PathBasedBlock || CBuildingElement::isKindOf(classId);
}

EClassIdentification CPathBasedBlock::getClassId() const {
    return ECI_PathBasedBlock;
}

// The copy gets the same parent and asks for a new identifier; its values then come through eq.
CObjPointer<CProduct> CPathBasedBlock::clone() const {
    CObjPointer<CPathBasedBlock> copy(new CPathBasedBlock(getParent(), true));
    copy->eq(this);
    return copy;
}

void CPathBasedBlock::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

CGlueableObject* CPathBasedBlock::asGlueableObject() {
    return this;
}

const CGlueableObject* CPathBasedBlock::asGlueableObject() const {
    return this;
}

// ---- Record ------------------------------------------------------------------------------------

void CPathBasedBlock::serialize(CRootSerializer& serializer) {
    // The base part comes first in both directions, so the order of storing and loading matches.
    CBuildingElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_thickness, m_thickness);
        serializer.storeValue(key_contourFlatness, m_contourFlatnessKoef);
        return;
    }
    // Starts from the current value, which remains if the stored one is refused. Values closer to
    // zero than kMinThickness become plus kMinThickness, even when they were negative; larger
    // negative values keep their sign.
    float thickness = m_thickness;
    // A thickness that is not a number would make the body and its box meaningless.
    if (readFiniteValue(serializer, key_thickness, thickness))
        m_thickness = std::fabs(thickness) < kMinThickness ? kMinThickness : thickness;
    float stored = 0.0f;
    if (readFiniteValue(serializer, key_contourFlatness, stored)) {
        // This inverts getContourFlatnessHeight: a stored height of 0.0055 gives (0.0055 - 0.001)
        // / 0.009 = 0.5. The clamp has to follow, since an old height below 0.001 would give a
        // negative coefficient.
        if (serializer.getSerializeVersion() <= kLastVersionWithFlatnessHeight)
            stored = (stored - 0.001f) / 0.009f;
        // Outside [0, 1] the flatness height can reach 0 or below, and flattening a curve would
        // then never end.
        m_contourFlatnessKoef = clampKoef(stored);
    }
    invalidateContour();
}

// ---- Events and copies -------------------------------------------------------------------------

void CPathBasedBlock::afterLoadEvent(IfcGeometricProjectionEnum view) {
    addEmptyRepresentation(ELEVATION_VIEW);
    CBuildingElement::afterLoadEvent(view);
    // A document may bring no material contour, or an empty one; the flag then asks for a rebuild.
    const std::shared_ptr<CXBezierPath>& contour = getMaterialContour();
    if (!contour || contour->isEmpty())
        setStateFlags(kMaterialContourToRebuild);
}

void CPathBasedBlock::afterInsertEvent(CViewResourcer* view) {
    CBuildingElement::afterInsertEvent(view);
    invalidateEVDrawingContoursList(true, true);
}

void CPathBasedBlock::beforeRemoveEvent() {
    CBuildingElement::beforeRemoveEvent();
    invalidateEVDrawingContoursList(true, true);
}

// Shared by eq and makeSameAs. Null, the block itself and products of another kind are ignored
// here, so for those only the base class part of the copy applies.
void CPathBasedBlock::copyBlockValues(const CProduct* other) {
    if (!other || other == this || !other->isKindOf(ECI_PathBasedBlock))
        return;
    const auto* block = static_cast<const CPathBasedBlock*>(other);
    m_thickness = block->m_thickness;
    m_contourFlatnessKoef = block->m_contourFlatnessKoef;
    invalidateContour();
    invalidate2DBoundBox();
}

void CPathBasedBlock::eq(const CProduct* other) {
    CBuildingElement::eq(other);
    copyBlockValues(other);
}

void CPathBasedBlock::makeSameAs(const CProduct* other, bool withPlacement) {
    CBuildingElement::makeSameAs(other, withPlacement);
    copyBlockValues(other);
}

// Plan and model views need at least one item. It is added only when there is none, so repeated
// calls do not pile up items.
CRepresentation* CPathBasedBlock::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CBuildingElement::createRepresentation(view, scale);
    if (representation && representation->getItems().empty() && (view == MODEL_VIEW || view == PLAN_VIEW))
        representation->createNewItem(ERIT_None, unsigned(-1));
    return representation;
}

// Only the model view is passed on to the base class; requests for other views do nothing.
void CPathBasedBlock::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        CBuildingElement::updateRepresentation(view);
}

void CPathBasedBlock::beginOper(int oper, COperationData* data) {
    CBuildingElement::beginOper(oper, data);
}

void CPathBasedBlock::endOper(COperationData* data) {
    // The flag is set before the base class ends the operation, and the edited handle is reset
    // after it, so both are still in place during that call.
    if (hasStateFlags(SF_Selected))
        setStateFlags(SF_ChangedForUpdate);
    CBuildingElement::endOper(data);
    m_editedHandle = -1;
}

void CPathBasedBlock::setLocked(bool locked) {
    CBuildingElement::setLocked(locked);
    setStateFlags(SF_PlanDrawingChanged);
}

// ---- Shape -------------------------------------------------------------------------------------

std::shared_ptr<CXBezierPath> CPathBasedBlock::getShape(IfcGeometricProjectionEnum view) const {
    // Can be null, which the callers check. Changes to the returned path change the block's
    // outline itself, so they must be followed by an invalidation.
    return getRepresentations().getFirstRepresentationModelShape(view);
}

CXRect CPathBasedBlock::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    const std::shared_ptr<CXBezierPath> shape = getShape(view);
    return shape ? shape->getBounds() : CXRect::ZERO;
}

// In local coordinates, before placement. A null box is returned for an excluded product, if the
// caller asks to skip those, and for a missing or empty outline.
Ogre::AxisAlignedBox CPathBasedBlock::getLocalAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || shape->isEmpty())
        return Ogre::AxisAlignedBox();
    // The body is the outline extruded by the thickness, which may point downwards.
    const CXRect b = shape->getBounds();
    // A thickness of -0.3 gives a height range from -0.3 to 0, keeping the box's minimum below its
    // maximum.
    const float low = std::min(0.0f, m_thickness), high = std::max(0.0f, m_thickness);
    return Ogre::AxisAlignedBox(b.origin.x, b.origin.y, low, b.getMaxX(), b.getMaxY(), high);
}

// An outline of two elements or fewer, such as a move and one line, encloses no area and gives
// null.
CPolyContour* CPathBasedBlock::createLocalContour() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    return createContourFromBezierPath(shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()),
                                       EPCD_Clockwise);
}

// The local contour moved by the block's placement; null is passed through.
CPolyContour* CPathBasedBlock::getContourImpl() const {
    CPolyContour* contour = createLocalContour();
    if (contour)
        contour->apply_transform(getPlacement().getAffineTransform());
    return contour;
}

float CPathBasedBlock::calculateArea() const {
    return float(getContourTriangulatedArea());
}

void CPathBasedBlock::loadResource(Ogre::Resource* resource) {
    // A resource that is no mesh, or null, fails the cast and is ignored.
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createPathBasedBlockMesh(mesh, this);
}

bool CPathBasedBlock::adjustOriginFromPlanViewShape() {
    return CBuildingElement::adjustOriginFromPlanViewShape(getShape(PLAN_VIEW));
}

void CPathBasedBlock::afterOutlineEdit() {
    // When the adjustment reports true, the invalidation is left to it; otherwise the outline has
    // changed with the origin in place, and the model is marked here.
    if (!adjustOriginFromPlanViewShape())
        invalidateModel();
}

// Takes a path in global coordinates and replaces the outline with it. The inverse placement then
// brings the points into local coordinates, which has to happen before the origin is adjusted.
bool CPathBasedBlock::rebuildShapeFromGShape(const std::shared_ptr<CXBezierPath>& path) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!path || !shape)
        return false;
    shape->removeAllPoints();
    shape->appendBezierPath(path.get());
    shape->transformUsingAffineTransform(getPlacement().getAffineInverseTransform());
    afterOutlineEdit();
    return true;
}

bool CPathBasedBlock::rebuildShapeFromLShape(const std::shared_ptr<CXBezierPath>& path, IfcGeometricProjectionEnum view,
                                             bool adjustOrigin) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (view != PLAN_VIEW || !path || path->isEmpty() || !shape)
        return false;
    // The caller may have edited the block's own outline and passed it back. Emptying it first
    // would then destroy the path about to be copied, so the copy is skipped.
    if (path != shape) {
        shape->removeAllPoints();
        shape->appendBezierPath(path.get());
    }
    if (adjustOrigin)
        adjustOriginFromPlanViewShape();
    // Called even when the origin is not adjusted, because it also marks the model as outdated.
    onPlacementChanged();
    return true;
}

bool CPathBasedBlock::rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                                          IfcGeometricProjectionEnum view) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // Only existing elements can be changed; this method does not append.
    if (view != PLAN_VIEW || !shape || elementIndex < 0 || elementIndex >= shape->getElementCount())
        return false;
    shape->setAssociatedFloats(points, count, type, elementIndex);
    adjustOriginFromPlanViewShape();
    onPlacementChanged();
    return true;
}

// Flattens one segment for good, using the coefficient passed in and not the block's own. A koef
// of 0.5 gives a height of 0.0055 and an angle of about 0.2007. Locked blocks, fixed contours and
// plan views with an extra transform are refused.
bool CPathBasedBlock::flattenContourSegment(float koef, int segment) {
    if (isLocked() || isContourFixed() || hasAdditionalTransformForView(PLAN_VIEW))
        return false;
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || !shape->flattenSegment(0.001f + 0.009f * koef, 0.08726646f + 0.22689284f * koef, segment))
        return false;
    adjustOriginFromPlanViewShape();
    onPlacementChanged();
    return true;
}

// ---- Sizes -------------------------------------------------------------------------------------

float CPathBasedBlock::getWidth() const {
    // The absolute value keeps a mirrored block's width positive.
    return std::fabs(getScale().x) * getLocal2DBound(PLAN_VIEW).size.width;
}

float CPathBasedBlock::getDepth() const {
    return std::fabs(getScale().y) * getLocal2DBound(PLAN_VIEW).size.height;
}

float CPathBasedBlock::getHeight() const {
    // Unlike width and depth this keeps its sign, so a block extruded downwards has a negative
    // height.
    return getScale().z * m_thickness;
}

bool CPathBasedBlock::_setWidth(float width) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // A size that is not a number would be scaled into every point of the outline.
    if (!shape || !std::isfinite(width))
        return false;
    // The width goes into the outline and the x scale returns to 1; keeping the old scale would
    // count it twice. An outline 2 wide under scale 3 measures 6; set to 9, it becomes 9 wide
    // under scale 1.
    shape->setWidth(width);
    Ogre::Vector3 scale = getScale();
    scale.x = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    onPlacementChanged();
    return true;
}

bool CPathBasedBlock::_setDepth(float depth) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    // A size that is not a number would be scaled into every point of the outline.
    if (!shape || !std::isfinite(depth))
        return false;
    // As in _setWidth, the size moves into the outline and only the y scale is reset.
    shape->setHeight(depth);
    Ogre::Vector3 scale = getScale();
    scale.y = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    onPlacementChanged();
    return true;
}

// The z scale stays, so the height is divided by it: 1 under scale 2 stores a thickness of 0.5,
// and getHeight gives 1 again. A scale near zero is refused, as no thickness could reach the
// height.
bool CPathBasedBlock::_setHeight(float height) {
    const float scaleZ = getScale().z;
    if (std::fabs(scaleZ) < kFloatEpsilon || !std::isfinite(height))
        return false;
    return setThickness(scaleZ == 1.0f ? height : height / scaleZ);
}

bool CPathBasedBlock::setThickness(float thickness) {
    if (!std::isfinite(thickness))
        return false;
    // Keeps the body from becoming flat. The placement is not involved, so marking the model as
    // outdated is enough.
    m_thickness = std::fabs(thickness) < kMinThickness ? kMinThickness : thickness;
    invalidateModel();
    return true;
}

void CPathBasedBlock::setElevation(float elevation) {
    // Moves by the difference, leaving x and y as they are.
    moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation()));
}

bool CPathBasedBlock::isElevationLocked() const {
    return (getOptionFlags() & OF_ElevationLocked) != 0;
}

float CPathBasedBlock::getContourFlatnessHeight() const {
    // Runs from 0.001 at coefficient 0 to 0.01 at 1. The coefficient is kept in that range, so the
    // height stays above zero, as flattening needs.
    return 0.001f + 0.009f * m_contourFlatnessKoef;
}

float CPathBasedBlock::getContourFlatnessAngle() const {
    // The angle grows with the same coefficient, from 0.08726646 to about 0.31416, so height and
    // angle loosen together.
    return 0.08726646f + 0.22689284f * m_contourFlatnessKoef;
}

void CPathBasedBlock::setContourFlatnessKoef(float koef) {
    m_contourFlatnessKoef = clampKoef(koef);
    invalidateModel();
}

// ---- Invalidation ------------------------------------------------------------------------------

void CPathBasedBlock::invalidateModel() {
    // Marks everything derived from the outline or thickness as outdated: drawing contours, 2D
    // box, 3D representation, contour and material contour. Data that depends on the block's shape
    // and is cached elsewhere has to be added here.
    invalidateEVDrawingContoursList(true, true);
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
    invalidateContour();
    setStateFlags(kMaterialContourToRebuild);
}

// Blocks are not among the bodies the solid kernel subtracts from other elements, so no other
// element's mesh depends on a block's shape.
void CPathBasedBlock::invalidateDependentModels() {}

// The full follow-up to an edit that may have moved the origin. The model is marked first, then
// the scene node takes the new placement, and the handles are told last.
void CPathBasedBlock::onPlacementChanged() {
    invalidateModel();
    updateSceneNodePlacement();
    onHandleMoved();
}

} // namespace zelkcore
