/*
 * Implements a floor or ceiling slab whose outline lives in its plan representation, together with
 * the caption of note and area that floors carry. The factories create the slab, place it and give
 * it a representation before they fill the outline, because the path belongs to that
 * representation. Outline edits pass through the panel base, then drop the model and cached area,
 * shift the caption and format its text again. Automatic slabs refuse outline edits, and their
 * contour loses what the user's slabs cover. Drawing, picking and bounds share one label rectangle
 * and one leader line, so what is seen is what is hit.
 */
#include "Core/Rooms/CRoomSlab.h"

#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Foundation/Text/CXNativeTextAttributes.h"
#include "Core/Foundation/Text/CXText.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CGlueableObject.h"
#include "Core/Model/Products/EAxesCombination.h"
#include "Core/Model/Products/EOper.h"
#include "Core/Geometry/CMeshGenerator.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <OgreMesh.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace zelkcore {

namespace {

constexpr const char* kFloorMaterial = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
constexpr const char* kCeilingMaterial = "{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}";
// What the floor and ceiling tools lay in a slab they start drawing.
constexpr const char* kDrawnFloorMaterial = "{f432ed18-2d94-1547-b6ac-1288fc1b07ae}";
constexpr const char* kDrawnCeilingMaterial = "{25950c93-ee9f-9741-b5d1-31d1deaca3a8}";
// A product flag a drawn slab starts without.
constexpr uint64_t kDrawnSlabClearedFlag = 0x100;
// Marks where the area goes in a user's note. fixUserNote keeps exactly one, as the last
// character, and formatCaptionText puts the measured area in its place.
constexpr char16_t kPlaceholder = u'\uFFFC';
// Points per model unit.
constexpr double kPointsPerMetre = 2834.645669291339;
// A caption moved by the roll commands stays where it is.
constexpr uint32_t kRollChange = 0x8000;

// Makes a new text object on each call, so two slabs do not edit the same caption.
std::shared_ptr<CXText> placeholderText(const CXTextAttributes& attributes) {
    auto text = std::make_shared<CXText>();
    text->setAttributedString(CXAttributedString(CRoomSlab::AreaPlaceholderUtf8, attributes));
    return text;
}

} // namespace

CRoomSlab::CRoomSlab(CSpatialStructure* parent, ERoomSlabType type, bool newGuid)
    : CPanel(parent, newGuid), m_slabType(type) {
    const char* material = type == ERST_Floor ? kFloorMaterial : kCeilingMaterial;
    // Two entries start with the same material; getVirtualMaterialNamesCount narrows the count to
    // one while the slab is flat.
    addMaterialName(material);
    addMaterialName(material);
    // Only floors get a caption text. A null m_captionText is what isCaptionShown,
    // updateCaptionText and updateCaptionLocation test in order to pass over ceilings.
    if (type == ERST_Floor)
        m_captionText = placeholderText(getDefTextAttributes());
    // Made for ceilings as well: serialize may turn the slab into a floor later, and
    // updateCaptionText uses this pointer without testing it.
    m_formattedCaption = std::make_shared<CXText>();
    setImage2DOpacity(0.5f);
    // Note and area; the caption is formatted once the slab has a shape.
    if (type == ERST_Floor)
        setOptionFlags(getOptionFlags() | OF_CaptionShowsArea | OF_CaptionShowsNote);
}

CRoomSlab::~CRoomSlab() = default;

// Needs an outline of more than two elements and returns null otherwise. The path is assigned into
// the slab's own path object, so the caller's object is not taken over.
CObjPointer<CRoomSlab> CRoomSlab::createSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                      const Ogre::Vector3& position,
                                                      const std::shared_ptr<CXBezierPath>& shape) {
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    CObjPointer<CRoomSlab> slab(new CRoomSlab(parent, type, true));
    slab->moveTo(position, false);
    // The representation has to exist first, since getShape(PLAN_VIEW) below hands out the path to
    // be filled.
    slab->createRepresentation(PLAN_VIEW, 1.0f);
    std::shared_ptr<CXBezierPath> own = slab->getShape(PLAN_VIEW);
    if (!own)
        return nullptr;
    *own = *shape;
    // Both calls follow the assignment: the model must be dropped for the new outline, and the
    // caption is placed by the new outline's bounds.
    slab->invalidateModel();
    slab->updateCaptionLocation();
    return slab;
}

// Unlike createSlabFromShape, a missing or empty shape still yields a slab; its outline is just
// left unfilled, and a failed rebuild does not turn the result into null either.
CObjPointer<CRoomSlab> CRoomSlab::createAutoSlabFromShape(CSpatialStructure* parent, ERoomSlabType type,
                                                          float captionScale, const Ogre::Vector3& position,
                                                          const std::shared_ptr<CXBezierPath>& shape,
                                                          bool planAutoRepresentation) {
    CObjPointer<CRoomSlab> slab(new CRoomSlab(parent, type, true));
    // Automatic before it moves: a user's slab that moves has every automatic slab of the storey
    // made again, which for each of a storey's many new slabs costs the number of its products.
    if (!slab->isAutomatic()) {
        slab->setOptionFlags(slab->getOptionFlags() | OF_AutomaticSlab);
        slab->setProjectChangedFlags(0x4);
    }
    slab->moveTo(position, false);
    slab->createRepresentation(PLAN_VIEW, captionScale);
    if (planAutoRepresentation)
        slab->setAutoRepresentationUsage(PLAN_VIEW, 1);
    // The lock makes drawSelection show the outline's points as locked handles. The plan drawing
    // is marked as changed only when the flag was not set before.
    if (!(slab->getOptionFlags() & OF_ContourLocked)) {
        slab->setOptionFlags(slab->getOptionFlags() | OF_ContourLocked);
        slab->setStateFlags(SF_PlanDrawingChanged);
    }
    if (shape && !shape->isEmpty())
        slab->rebuildSlabFromShape(shape);
    slab->setCaptionScale(captionScale);
    return slab;
}

// Gives the drawing tools a slab to start from: a user's slab whose outline has three points, all
// at the local origin, so it has elements to edit but covers no area yet.
CObjPointer<CRoomSlab> CRoomSlab::createEmptySlab(CSpatialStructure* parent, ERoomSlabType type, float captionScale,
                                                  const Ogre::Vector3& position, bool planAutoRepresentation) {
    CObjPointer<CRoomSlab> slab(new CRoomSlab(parent, type, true));
    slab->moveTo(position, false);
    slab->createRepresentation(PLAN_VIEW, captionScale);
    if (planAutoRepresentation)
        slab->setAutoRepresentationUsage(PLAN_VIEW, 1);
    // The automatic flag has to go, because moveXYControlTo and the other outline edits do nothing
    // on an automatic slab.
    if (slab->isAutomatic()) {
        slab->setOptionFlags(slab->getOptionFlags() & ~OF_AutomaticSlab);
        slab->setProjectChangedFlags(0x4);
    }
    slab->setOptionFlags(slab->getOptionFlags() & ~kDrawnSlabClearedFlag);
    slab->setCaptionScale(captionScale);
    const std::shared_ptr<CXBezierPath> shape = slab->getShape(PLAN_VIEW);
    if (!shape)
        return nullptr;
    shape->moveToPoint(CXPoint(0, 0));
    shape->lineToPoint(CXPoint(0, 0));
    shape->lineToPoint(CXPoint(0, 0));
    // The count is three only if the path began empty and kept all the coincident points. With
    // fewer, getContourImpl would see no outline, so no slab is handed out.
    if (shape->getElementCount() != 3)
        return nullptr;
    // Only the first material entry changes; the second keeps what the constructor gave it.
    slab->setMaterialNameAt(0, type == ERST_Ceiling ? kDrawnCeilingMaterial : kDrawnFloorMaterial);
    slab->setMaterialSize(0, Ogre::Vector2(64.0f, 64.0f));
    return slab;
}

// If the base cannot take the shape, the method returns false before the cached area, model and
// caption are touched.
bool CRoomSlab::rebuildSlabFromShape(const std::shared_ptr<CXBezierPath>& shape) {
    if (!rebuildShapeFromGShape(shape))
        return false;
    // Minus one marks the area as not calculated, which no real area can be confused with.
    m_cachedArea = -1.0f;
    invalidateModel();
    invalidate2DBoundBox();
    // A new slab's caption starts in its middle; a reshaped one keeps its relative place.
    updateCaptionLocation();
    return true;
}

// labelBounds divides by the scale, so zero, negative and non-finite values are ignored and the
// last usable scale stays.
void CRoomSlab::setCaptionScale(float scale) {
    if (scale == m_captionScale || !std::isfinite(scale) || scale <= 0.0f)
        return;
    m_captionScale = scale;
    invalidate2DBoundBox();
}

// An automatic slab takes its outline from the storey's rooms, so it may not be turned or mirrored
// by hand. The rotate handle and the rotating centre disappear with canRotate.
bool CRoomSlab::canRotate() const { return !isAutomatic() && CPanel::canRotate(); }
bool CRoomSlab::canFlipXY() const { return !isAutomatic() && CPanel::canFlipXY(); }
bool CRoomSlab::canFlipSides() const { return !isAutomatic() && CPanel::canFlipSides(); }

// The caption handle is looked at before the automatic test, so the caption of an automatic slab
// can still be dragged although its outline is fixed. The handle number comes back unchanged when
// nothing moves.
int CRoomSlab::moveXYControlTo(int handle, const CXPoint& point, CView2DBaseResourcer* view) {
    if (handle == kCaptionHandle) {
        const CProject* project = getProject();
        // The location is kept in the slab's local coordinates, so the caption travels and turns
        // with the slab; the point arrives in plan coordinates and is converted first.
        if (isCaptionShown() && !(project && (project->getChangedFlags() & kRollChange)))
            setCaptionLocation(getPlacement().GPtoLP(point));
        return handle;
    }
    if (isAutomatic())
        return handle;
    const int result = CPanel::moveXYControlTo(handle, point, view);
    // The text is formatted after the base has moved the point, because the area it shows depends
    // on the new outline.
    updateCaptionText();
    return result;
}

int CRoomSlab::insertXYControlTo(int handle, const CXPoint& point) {
    // Returning the handle as it came tells the caller that it still holds the same point; no
    // point was inserted.
    if (isAutomatic())
        return handle;
    const int result = CPanel::insertXYControlTo(handle, point);
    updateCaptionText();
    return result;
}

void CRoomSlab::removeXYControl(int handle) {
    if (isAutomatic())
        return;
    CPanel::removeXYControl(handle);
    updateCaptionText();
}

// Handles are stored in local coordinates and answered in plan coordinates. A hidden caption and
// an automatic slab's outline answer with a default point.
CXPoint CRoomSlab::getXYHandleLocation(int handle) const {
    if (handle == kCaptionHandle)
        return isCaptionShown() ? getPlacement().LPtoGP(m_captionLocation) : CXPoint();
    return isAutomatic() ? CXPoint() : CPanel::getXYHandleLocation(handle);
}

namespace {

constexpr uint64_t kLegacyFlag = 0x10000;

// Null means there is no parent or it is another kind of structure; the callers then leave out the
// storey's limits.
CBuildingStorey* storeyOf(const CProduct* product) {
    CSpatialStructure* parent = product->getParent();
    return parent && parent->isKindOf(ECI_BuildingStorey) ? static_cast<CBuildingStorey*>(parent) : nullptr;
}

// The result is finite and above zero in every case, so it can serve as a divisor; without a
// usable plan context it is 0.01.
float planContextScale(const CProduct* product) {
    const CProject* project = product->getProject();
    const CViewContext* plan = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    const float scale = plan ? plan->getTargetScale() : 0.01f;
    return std::isfinite(scale) && scale > 0.0f ? scale : 0.01f;
}

} // namespace

void CRoomSlab::serialize(CRootSerializer& serializer) {
    // The base goes first, since the steps below correct the opacity, flags and location it has
    // read and measure the outline it has loaded.
    CPanel::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_slabType, static_cast<unsigned short>(m_slabType));
        serializer.storeValue(key_captionLocation, m_captionLocation);
        serializer.storeValue(key_scale, m_captionScale);
        if (m_captionText)
            serializer.storeValue(key_textLabel, m_captionText);
        return;
    }
    const uint32_t version = serializer.getSerializeVersion();
    // Files up to this version that hold full opacity get the half opacity new slabs start with. A
    // different stored opacity is kept.
    if (version <= 256 && std::fabs(getImage2DOpacity() - 1.0f) <= 1.1920929e-7f)
        setImage2DOpacity(0.5f);
    if (version <= 199)
        setOptionFlags(getOptionFlags() & ~kLegacyFlag);
    // Starts from the present type and is range-checked as a number before the cast, so the enum
    // does not receive a value outside floor and ceiling.
    unsigned short type = static_cast<unsigned short>(m_slabType);
    // A type this slab does not know keeps the one it was made with.
    if (serializer.loadValue(key_slabType, type) && (type == ERST_Floor || type == ERST_Ceiling)) {
        m_slabType = static_cast<ERoomSlabType>(type);
        noteMembershipChange();
    }
    // Slabs of these files are put at fixed heights: floors at 0, ceilings at the storey's height.
    // With a storey 2.8 high a ceiling goes to z 2.8; without a storey it keeps its stored z.
    if (version <= 199) {
        const CBuildingStorey* storey = storeyOf(this);
        Ogre::Vector3 location = getLocation();
        if (m_slabType == ERST_Ceiling) {
            if (storey)
                location.z = storey->getHeight();
        } else {
            location.z = 0.0f;
        }
        moveTo(location, false);
    }
    // Has to come after the type is loaded. The constructor made a caption for the type it was
    // given, which may not be the type in the file.
    if (m_slabType == ERST_Floor) {
        std::shared_ptr<CXText> text;
        if (serializer.loadValue(key_textLabel, text) && text) {
            if (version <= 217) {
                // Older captions held the area itself as marked text.
                CXAttributedString note = text->getAttributedString();
                // The old number is cut out and the placeholder appended, so the area is
                // calculated afresh instead of staying in the note as plain text.
                note.removeStringWithCustomAttribute("AreaAttribute");
                note.append(AreaPlaceholderUtf8, CXTextAttributes::captionAttributes(ECI_RoomSlab));
                text->setAttributedString(std::move(note));
            }
            m_captionText = text;
        } else {
            // A floor without a stored text still needs one, as a null text would hide its
            // caption.
            m_captionText = placeholderText(getDefTextAttributes());
        }
    } else {
        m_captionText.reset();
    }
    CXPoint location;
    if (serializer.loadValue(key_captionLocation, location))
        m_captionLocation = location;
    float scale = 0.0f;
    // The caption's bound is divided by its scale: one that is not a positive number takes the
    // plan's.
    m_captionScale = serializer.loadValue(key_scale, scale) && std::isfinite(scale) && scale > 0.0f
                         ? scale
                         : planContextScale(this);
    // The panel's bound is the outline without the label. The remembered size must match the
    // loaded outline, or the next updateCaptionLocation would take the difference for a resize and
    // shift the caption.
    const CXRect bound = CPanel::getLocal2DBound(PLAN_VIEW);
    m_boundSize = bound.size;
    const auto inRange = [](float v) { return std::isfinite(v) && v >= -2000.0f && v <= 2000.0f; };
    // A location that is NaN, infinite or beyond 2000 units is replaced by half the outline's
    // size: (3, 2) for an outline of 6 by 4.
    if (!inRange(m_captionLocation.x) || !inRange(m_captionLocation.y))
        m_captionLocation = CXPoint(bound.size.width / 2, bound.size.height / 2);
    // Both parts are switched on whatever the flags held, so getLabelMode gives 3 for a floor from
    // such a file.
    if (version <= 266)
        setOptionFlags(getOptionFlags() | OF_CaptionShowsArea | OF_CaptionShowsNote);
    m_cachedArea = -1.0f;
}

// The height of the surface facing the room: a floor grows up from its location, a ceiling down. A
// floor at 0 with thickness 0.1 gives 0.1; a ceiling at 2.5 with thickness 0.2 gives 2.3. A
// negative thickness puts a floor's surface below its location.
float CRoomSlab::getElevation() const {
    const float z = getLocation().z;
    const float t = getThickness();
    if (std::fabs(t) <= 1e-4f)
        return z;
    return m_slabType == ERST_Floor ? z + t : z - t;
}

// The inverse of getElevation: the location stays and the thickness takes up the difference, so a
// ceiling at 2.5 asked for 2.3 becomes 0.2 thick. setThickness may limit the value, and then the
// elevation reached differs from the one asked for.
void CRoomSlab::setElevation(float elevation) {
    const float z = getLocation().z;
    setThickness(m_slabType == ERST_Floor ? elevation - z : z - elevation);
}

bool CRoomSlab::setThickness(float thickness) {
    if (!std::isfinite(thickness))
        return false;
    const CProject* project = getProject();
    const CCommands* commands = project ? project->getCommands(true) : nullptr;
    // Undo and redo skip the limits, so a recorded thickness comes back exactly, even if the
    // storey's height has changed in between.
    if (!commands || !commands->isUndoingOrRedoing())
        thickness = adjustThicknessValue(thickness);
    // The change is measured between the values before and after, not taken from the argument,
    // since the limits and the base may settle on another thickness.
    const float before = getThickness();
    const bool result = CPanel::setThickness(thickness);
    // What stands on a floor (or hangs from a ceiling) follows its surface.
    float change = getThickness() - before;
    // A thicker ceiling has a lower surface: from 0.1 to 0.3 the products hanging from it move by
    // -0.2.
    if (m_slabType == ERST_Ceiling)
        change = -change;
    if (change != 0.0f) {
        // The products are gathered first and moved afterwards, each with what is glued to it in
        // turn. Only those glued by their top or bottom start a group; one glued some other way
        // does not follow the surface.
        std::vector<CObjPointer<CProduct>> moved;
        for (const CObjPointer<CProduct>& glued : std::vector<CObjPointer<CProduct>>(getGluedProducts())) {
            const CGlueableObject* glueable = glued ? glued->asGlueableObject() : nullptr;
            if (glueable && (glueable->getGluedBy() & (EGBT_Top | EGBT_Bottom)))
                glued->collectSelfAndAllGluedProducts(moved);
        }
        for (const CObjPointer<CProduct>& product : moved)
            product->moveBy(Ogre::Vector3(0.0f, 0.0f, change));
    }
    return result;
}

// Keeps the body within the storey and a recess within the building slab behind it. With a storey
// 2.5 high and a building slab 0.3 thick, 3 becomes 2.5, -0.5 becomes -0.3 and -0.2 stays. Without
// a storey there is no limit, and without a building slab no lower one.
float CRoomSlab::adjustThicknessValue(float thickness) const {
    const CBuildingStorey* storey = storeyOf(this);
    if (!storey)
        return thickness;
    if (thickness > storey->getHeight())
        return storey->getHeight();
    if (thickness < 0.0f) {
        const CBuildingSlab* slab = m_slabType == ERST_Floor ? storey->getBuildingSlabBelowThis()
                                                              : storey->getBuildingSlabAboveThis();
        if (slab && thickness < -slab->getThickness())
            return -slab->getThickness();
    }
    return thickness;
}

void CRoomSlab::invalidateModel() {
    CPanel::invalidateModel();
    // Openings and other slabs can change the contour while the outline stays, so the area is
    // dropped with every model and not just on outline edits.
    m_cachedArea = -1.0f;
}

// Carries a change on to what is built from this slab: the automatic slabs it cuts, the building
// slab beside it and the visibility volumes.
void CRoomSlab::invalidateDependentModels() {
    CPanel::invalidateDependentModels();
    CBuildingStorey* storey = getParent() && getParent()->isKindOf(ECI_BuildingStorey)
                                  ? static_cast<CBuildingStorey*>(getParent())
                                  : nullptr;
    if (!storey)
        return;
    // Automatic slabs are cut by the user's slabs and not by each other, so a change to an
    // automatic one does not reach its siblings.
    if (!isAutomatic()) {
        storey->invalidateAutoSlabs();
        // The automatic slabs of the type leave this one out: their contours, meshes and areas
        // change even where their shapes stay.
        for (CRoomSlab* slab : storey->getAutomaticRoomSlabs(m_slabType))
            if (slab != this)
                slab->invalidateModel();
    }
    // A negative thickness sinks into the building slab below a floor or above a ceiling, so that
    // slab's model goes stale together with this one.
    if (CBuildingSlab* slab = m_slabType == ERST_Floor ? storey->getBuildingSlabBelowThis()
                                                        : storey->getBuildingSlabAboveThis())
        slab->invalidateModel();
    // A slab with a body blocks the light between the rooms above and below.
    if (std::fabs(getThickness()) > 1e-4f && !CRoomDatabase::isChangeSettledByRebuild(this))
        invalidateAllVisibilityVolumes();
}

bool CRoomSlab::isKindOf(EClassIdentification classId) const {
    return classId == ECI_RoomSlab || CPanel::isKindOf(classId);
}

EClassIdentification CRoomSlab::getClassId() const { return ECI_RoomSlab; }

// Takes over the caption state with the panel's. Both texts are copied into new objects, so
// editing one slab's note leaves the other's alone. A source of another class changes only the
// panel part.
void CRoomSlab::eq(const CProduct* other) {
    CPanel::eq(other);
    if (const auto* slab = dynamic_cast<const CRoomSlab*>(other)) {
        // The type comes from the source because clone starts every copy as a floor; for a ceiling
        // the caption text below becomes null again.
        m_slabType = slab->m_slabType;
        noteMembershipChange();
        m_captionScale = slab->m_captionScale;
        m_captionLocation = slab->m_captionLocation;
        m_boundSize = slab->m_boundSize;
        m_cachedArea = slab->m_cachedArea;
        m_captionText = slab->m_captionText ? std::make_shared<CXText>(*slab->m_captionText) : nullptr;
        // An empty text stands in for a missing one, since updateCaptionText relies on this
        // pointer being set.
        m_formattedCaption =
            std::make_shared<CXText>(slab->m_formattedCaption ? *slab->m_formattedCaption : CXText());
        m_captionEdited = slab->m_captionEdited;
    }
}

CObjPointer<CProduct> CRoomSlab::clone() const {
    // The floor type is only a starting value that eq replaces at once. The copy is created under
    // the same parent and asks for a new guid.
    CObjPointer<CRoomSlab> copy(new CRoomSlab(getParent(), ERST_Floor, true));
    copy->eq(this);
    return copy;
}

void CRoomSlab::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CRoomSlab::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMeshImpl(true);
}

// The slab's true area in plan: the outline minus the openings, and for an automatic slab also
// minus the user's slabs. Returns null for an outline of two elements or fewer; outside a storey
// the outline is returned uncut.
CPolyContour* CRoomSlab::getContourImpl() const {
    const std::shared_ptr<CXBezierPath> shape = getGlobalShape(PLAN_VIEW);
    if (!shape || shape->getElementCount() <= 2)
        return nullptr;
    // Curves are flattened before the polygon cuts below. A user may draw in either direction, so
    // that outline is asked for clockwise, while an automatic one keeps the direction it has.
    CPolyContour* contour = createContourFromBezierPath(
        shape->getFlattenedPath(getContourFlatnessHeight(), getContourFlatnessAngle()),
        isAutomatic() ? EPCD_AsDrawn : EPCD_Clockwise);
    const CSpatialStructure* parent = getParent();
    if (!contour || !parent || !parent->isKindOf(ECI_BuildingStorey))
        return contour;
    const auto* storey = static_cast<const CBuildingStorey*>(parent);
    // What the openings of the slab cut away, and for an automatic slab what the user's own slabs
    // of its type cover.
    const CBuildingStorey* openingsStorey = m_slabType == ERST_Floor ? storey->getBuildingStoreyBelowThis() : storey;
    // A floor is cut by the openings of the storey below and a ceiling by those of its own storey.
    // A floor with no storey beneath it therefore keeps its full outline here.
    if (openingsStorey)
        if (std::unique_ptr<CPolyContour> openings = openingsStorey->createAllSlabOpeningsContour())
            contour->polygon_oper(GPC_DIFF, *openings);
    // An automatic floor of 20 square units with a user's floor of 5 lying inside it is left with
    // 15, so the two do not cover the same place twice.
    if (isAutomatic())
        if (std::unique_ptr<CPolyContour> users = storey->createAllRoomSlabsOfType(m_slabType, true, false))
            contour->polygon_oper(GPC_DIFF, *users);
    return contour;
}

void CRoomSlab::loadResource(Ogre::Resource* resource) {
    if (auto* mesh = dynamic_cast<Ogre::Mesh*>(resource))
        CMeshGenerator::createRoomSlabMesh(mesh, this);
}

// A slab no thicker than 1e-4, in either direction, counts as flat here as it does in
// getElevation, and then needs a single material.
unsigned CRoomSlab::getVirtualMaterialNamesCount() const {
    return std::fabs(getThickness()) <= 1e-4f ? 1u : getMaterialNamesCount();
}

// Only a recess, a slab of negative thickness, can need this way of meshing, and only when an
// opening or a wall panel is among its dependents. Flat and raised slabs answer false at once.
bool CRoomSlab::doesMeshHaveToGenerateUsingSgCore(const std::vector<CObjPointer<CProduct>>& dependents, int) const {
    const float t = getThickness();
    if (t > 0.0f || std::fabs(t) <= 1e-4f)
        return false;
    for (const CObjPointer<CProduct>& dependent : dependents)
        if (dependent && (dependent->getClassId() == ECI_Opening || dependent->getClassId() == ECI_WallPanel))
            return true;
    return false;
}


// ---- Caption ---------------------------------------------------------------------------------

CXText* CRoomSlab::getText() { return m_captionText.get(); }

// A ceiling owns a formatted text too, but answers null, so callers do not take it for a caption.
std::shared_ptr<CXText> CRoomSlab::getFormattedText() const {
    return m_slabType == ERST_Floor ? m_formattedCaption : nullptr;
}

void CRoomSlab::onTextChanged() { updateCaptionText(); }

// Bit 1 stands for the area and bit 2 for the note: 0 shows neither, 3 shows both. Ceilings answer
// -1, so the test for a mode above 0 in isCaptionShown rules them out as well.
int CRoomSlab::getLabelMode() const {
    if (m_slabType != ERST_Floor)
        return -1;
    const uint64_t flags = getOptionFlags();
    return ((flags & OF_CaptionShowsArea) ? 1 : 0) | ((flags & OF_CaptionShowsNote) ? 2 : 0);
}

bool CRoomSlab::setLabelMode(int mode) {
    if (m_slabType != ERST_Floor)
        return false;
    // Both flags are cleared first, so the mode is the whole new state and not an addition: mode 2
    // after mode 3 leaves only the note. Higher bits of the mode are ignored.
    uint64_t flags = getOptionFlags() & ~(OF_CaptionShowsArea | OF_CaptionShowsNote);
    if (mode & 1)
        flags |= OF_CaptionShowsArea;
    if (mode & 2)
        flags |= OF_CaptionShowsNote;
    setOptionFlags(flags);
    updateCaptionText();
    return true;
}

// The project's style wins; the built-in one serves a slab without a project or a project without
// a style for slabs.
CXTextAttributes CRoomSlab::getDefTextAttributes() const {
    if (const CProject* project = getProject())
        if (const CXTextAttributes* attributes = project->getCaptionAttributes(ECI_RoomSlab))
            return *attributes;
    return CXTextAttributes::captionAttributes(ECI_RoomSlab);
}

// The style belongs to the project, so a change here also becomes the default that other slabs of
// the project read. Without a project or a style nothing is stored.
void CRoomSlab::setDefTextAttributes(const CXTextAttributes& attributes) {
    // The project owns the style it hands out; floors are the one writer of theirs.
    if (const CProject* project = getProject())
        if (const CXTextAttributes* style = project->getCaptionAttributes(ECI_RoomSlab))
            *const_cast<CXTextAttributes*>(style) = attributes;
}

// Brings the note into the form formatCaptionText needs: one placeholder, at the very end. "Bath",
// placeholder, "room" becomes "Bathroom" and the placeholder. Returns true if the text was
// changed, so the caller knows whether to store it.
bool CRoomSlab::fixUserNote(CXAttributedString& text) const {
    CXNativeAttributedString& native = text.getNativeString();
    const std::u16string chars = native.getString();
    const size_t first = chars.find(kPlaceholder);
    CXNativeTextAttributes attributes;
    // The new placeholder's style later becomes the area's style. It comes from the first old
    // placeholder, else from the last character, else from the defaults when the note is empty. A
    // first placeholder already at the end must be the only one, so nothing is left to do.
    if (first == std::u16string::npos)
        attributes = chars.empty() ? getDefTextAttributes().toNative()
                                   : native.attributesAtIndex(static_cast<uint32_t>(chars.size() - 1));
    else if (first + 1 == chars.size())
        return false;
    else
        attributes = native.attributesAtIndex(static_cast<uint32_t>(first));
    // Runs from the end, because the indices come from the copy made before: deleting at a later
    // index leaves the earlier ones valid.
    for (size_t i = chars.size(); i-- > 0;)
        if (chars[i] == kPlaceholder)
            native.deleteCharacters(CXRange(static_cast<uint32_t>(i), 1));
    native.append(std::u16string(1, kPlaceholder), attributes);
    return true;
}

// Builds the shown caption from the user's note, which stays unchanged as only a copy is worked
// on. It also stores the area it measures in m_cachedArea.
CXAttributedString CRoomSlab::formatCaptionText(const CXAttributedString& text, int mode) {
    CXAttributedString note = text;
    fixUserNote(note);
    const uint32_t length = note.getLength();
    m_cachedArea = calculateArea();
    CXAttributedString result;
    // fixUserNote leaves at least the placeholder, so the length is 1 or more and the last index
    // exists. The style is read here, before the placeholder is deleted from the result.
    const CXNativeTextAttributes placeholderAttributes = note.getNativeString().attributesAtIndex(length - 1);
    if (mode & 2) {
        result = note;
        result.getNativeString().deleteCharacters(CXRange(length - 1, 1));
    }
    if (mode & 1) {
        // The line break is needed only between a shown note and the area. "Kitchen" in mode 3
        // gives the note, a break and the area; an empty note has length 1 and gives the area
        // alone, without a blank first line.
        std::string area = (mode & 2) && length != 1 ? "\n" : "";
        if (const CProject* project = getProject()) {
            area += project->getFormattedArea(m_cachedArea, CXSize(getWidth(), getDepth()));
        } else {
            char buffer[32];
            // Without a project there are no unit settings to apply, so the plain number is
            // written with up to six significant digits: 12.3456789 becomes 12.3457.
            std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(m_cachedArea));
            area += buffer;
        }
        result.getNativeString().append(CXNativeAttributedString::utf16FromUtf8(area), placeholderAttributes);
    }
    return result;
}

// To be called after each change to the outline, the note or the label mode, as the formatted text
// does not follow them by itself.
void CRoomSlab::updateCaptionText() {
    if (m_captionText) {
        CXAttributedString text = m_captionText->getAttributedString();
        if (fixUserNote(text))
            m_captionText->setAttributedString(text);
        // While the note is being edited the formatted text stays as it was; setCaptionEdited
        // calls this method again when the edit ends.
        if (!m_captionEdited) {
            m_formattedCaption->setAttributedString(formatCaptionText(text, getLabelMode()));
            // Laid out twice: first with an empty container size to learn the suggested size, then
            // in a container of that size. labelBounds reads the layout size, so the second pass
            // must be done before the bounds are used.
            m_formattedCaption->setTextContainerSize(CXSize());
            m_formattedCaption->ensureLayoutValid();
            m_formattedCaption->setTextContainerSize(m_formattedCaption->getSuggestedSize());
            m_formattedCaption->ensureLayoutValid();
        }
    }
    invalidate2DBoundBox();
}

void CRoomSlab::setCaptionEdited(bool edited) {
    if (edited == m_captionEdited)
        return;
    m_captionEdited = edited;
    // Ending an edit formats the text with all that changed meanwhile. Starting one only needs new
    // bounds, as drawLabels then shows a frame in place of the text.
    if (!edited)
        updateCaptionText();
    else
        invalidate2DBoundBox();
}

void CRoomSlab::setCaptionLocation(const CXPoint& location) {
    // A location that is not finite would spread through labelBounds into the slab's bounds, so
    // the old one is kept.
    if (!std::isfinite(location.x) || !std::isfinite(location.y))
        return;
    m_captionLocation = location;
    invalidate2DBoundBox();
}

// Shifts the caption by its share of the outline's growth. In an outline widened from 4 to 6, a
// caption at x 1 has the share 0.25 and moves by 0.5 to 1.5. The size seen last is kept in
// m_boundSize, so a second call without a resize moves nothing.
void CRoomSlab::updateCaptionLocation() {
    if (!m_captionText)
        return;
    // Gives the caption's place as a share from 0 to 1. Outside the outline it takes the nearer
    // end, so a caption beyond the far edge keeps its distance from that edge. A location of 0 in
    // a size of 0 gives 0.5, which puts a new slab's caption in the middle.
    const auto relative = [](float v, float size) {
        if (v < 0.0f)
            return 0.0f;
        if (size < v)
            return 1.0f;
        return size != 0.0f ? std::clamp(v / size, 0.0f, 1.0f) : 0.5f;
    };
    const float rx = relative(m_captionLocation.x, m_boundSize.width);
    const float ry = relative(m_captionLocation.y, m_boundSize.height);
    const CXSize size = CPanel::getLocal2DBound(PLAN_VIEW).size;
    const float dw = size.width - m_boundSize.width;
    const float dh = size.height - m_boundSize.height;
    // Stored before the roll test, so a size change skipped there is not made up for by a later
    // call.
    m_boundSize = size;
    const CProject* project = getProject();
    if (project && (project->getChangedFlags() & kRollChange))
        return;
    m_captionLocation.x += rx * dw;
    m_captionLocation.y += ry * dh;
}

void CRoomSlab::updateDependentProperties() {
    CPanel::updateDependentProperties();
    updateCaptionLocation();
}

void CRoomSlab::setupViewContextEvent(CViewContext* context) {
    CPanel::setupViewContextEvent(context);
    // Only plan and elevation contexts set the caption's scale; a scale that could not serve as a
    // divisor is passed over as in setCaptionScale.
    if (!context || (context->getViewKind() != PLAN_VIEW && context->getViewKind() != ELEVATION_VIEW))
        return;
    const float scale = context->getTargetScale();
    if (scale != m_captionScale && std::isfinite(scale) && scale > 0.0f) {
        m_captionScale = scale;
        invalidate2DBoundBox();
    }
}

// Drawing, picking and bounds all ask here. A slab without a project counts as having its labels
// switched on.
bool CRoomSlab::isCaptionShown() const {
    const CProject* project = getProject();
    return m_captionText && getLabelMode() > 0 && (!project || project->getShowSlabLabels());
}

// The label's rectangle in plan coordinates, centred on the caption. Only the centre goes through
// the placement, so the label stays upright when the slab is turned.
CXRect CRoomSlab::labelBounds() const {
    const CXSize& s = m_formattedCaption ? m_formattedCaption->getLayoutSize() : CXSize();
    // Turns layout points into half the size in model units. At scale 0.01 a unit takes about
    // 28.35 points, so a text 56.7 points wide covers about 2 units, 1 on each side of the centre.
    const double k = 0.5 / (static_cast<double>(m_captionScale) * kPointsPerMetre);
    const CXPoint centre = getPlacement().LPtoGP(m_captionLocation);
    return CXRect(static_cast<float>(centre.x - k * s.width), static_cast<float>(centre.y - k * s.height),
                  static_cast<float>(2.0 * k * s.width), static_cast<float>(2.0 * k * s.height));
}

// Widens the plan bound by the label, which may lie outside the outline. Code that needs the
// outline alone calls CPanel::getLocal2DBound, as updateCaptionLocation does; otherwise the
// caption's place would affect its own shift.
CXRect CRoomSlab::getLocal2DBound(IfcGeometricProjectionEnum view) const {
    const CXRect bound = CPanel::getLocal2DBound(view);
    if (view != PLAN_VIEW || !isCaptionShown())
        return bound;
    const CProject* project = getProject();
    if (project && project->getDefaultAreaLabelType() == 0)
        return bound;
    // The label's rectangle is in plan coordinates and the bound in local ones, so it is converted
    // before the two are joined.
    return bound.unionRect(getPlacement().AABoundGRtoLR(labelBounds()), true);
}

// Finds the leader line from an outline point to the label, in plan coordinates. Two points at the
// origin mean no line, which is the answer for a caption inside the outline; isDegenerate tests
// for it.
std::pair<CXPoint, CXPoint> CRoomSlab::extensionLine() const {
    const std::pair<CXPoint, CXPoint> none(CXPoint(0, 0), CXPoint(0, 0));
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape || shape->containsPoint(m_captionLocation))
        return none;
    const CXRect r = labelBounds();
    const float x0 = r.origin.x, y0 = r.origin.y, x1 = r.origin.x + r.size.width;
    // The two ends of the label edge at the rectangle's origin y, the same edge that drawLabels
    // underlines, so the leader runs on into the underline.
    const CXPoint corners[2] = {CXPoint(x0, y0), CXPoint(x1, y0)};
    double bestClear = std::numeric_limits<double>::infinity(), bestAny = bestClear;
    std::pair<CXPoint, CXPoint> clear = none, any = none;
    bool haveClear = false, haveAny = false;
    for (int i = 0; i < shape->getElementCount(); ++i) {
        CXPoint local;
        if (!shape->getElementEndPoint(i, local))
            continue;
        const CXPoint p = getPlacement().LPtoGP(local);
        for (int c = 0; c < 2; ++c) {
            const double dx = p.x - corners[c].x, dy = p.y - corners[c].y;
            // Squared distances are enough, since they are only compared with each other.
            const double d = dx * dx + dy * dy;
            // A point is clear of a corner if the line to it does not cross the label. For a label
            // from (5, 5) to (7, 6), the point (4, 5.5) is clear of the left corner because 4 < 5,
            // but not of the right one, whose line would run through the text.
            const bool isClear = c == 0 ? (p.x < x0 || p.y < y0) : (p.x > x1 || p.y < y0);
            if (isClear && (!haveClear || d < bestClear)) {
                haveClear = true;
                bestClear = d;
                clear = {p, corners[c]};
            }
            if (!haveAny || d < bestAny) {
                haveAny = true;
                bestAny = d;
                any = {p, corners[c]};
            }
        }
    }
    // The nearest clear pair wins even if another is shorter; the nearest pair of all serves only
    // when none is clear.
    return haveClear ? clear : any;
}

namespace {

// A line with both ends at the origin has no length, so using it as the mark for no line loses
// nothing that could be drawn.
bool isDegenerate(const std::pair<CXPoint, CXPoint>& line) {
    return line.first.x == 0 && line.first.y == 0 && line.second.x == 0 && line.second.y == 0;
}

} // namespace

void CRoomSlab::drawLabels(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view || !isCaptionShown() || !view->shouldDrawFilter(*this) ||
        !view->isBoundsInUpdateRect(this, false))
        return;
    const CViewContext* viewContext = view->getViewContext();
    const CXRect rect = labelBounds();
    if (m_captionEdited) {
        context->drawRectPt(rect, CXColor::grayColor(), view->getBuildingElementsLineWidthPt());
    } else if (m_formattedCaption) {
        // The factor is the inverse of kPointsPerMetre, the size of one point in model units, and
        // dividing by the scale enlarges it to plan size. The view's own scale is preferred to the
        // slab's.
        const float scale = viewContext ? viewContext->getTargetScale() : m_captionScale;
        context->drawText(m_formattedCaption, 0.00035277777f / scale, rect);
    }
    const std::pair<CXPoint, CXPoint> line = extensionLine();
    if (isDegenerate(line))
        return;
    // Light grey is only the fallback; with a plan representation the leader takes the slab's own
    // stroke colour.
    CXColor colour = CXColor::lightGrayColor();
    if (const CRepresentation* representation = getRepresentations().getFirstRepresentation(PLAN_VIEW)) {
        const CDrawingInfo* info = representation->getDrawingInfo(0);
        colour = getEffective2DColor(info ? info->m_strokeColor : CXColor::clearColor());
    }
    // On screen the line is one pixel wide: 72 points to the inch over the DPI, so 0.5 points at
    // 144 DPI. In print it is 0.1 points times the zoom.
    float width = 0.1f;
    if (view->isPrinting()) {
        if (viewContext && viewContext->getZoom() > 0.0f)
            width = 0.1f * viewContext->getZoom();
    } else if (context->getDPI().width > 0.0f) {
        width = 72.0f / context->getDPI().width;
    }
    context->drawLinePt(line.first, line.second, colour, width);
    context->drawLinePt(CXPoint(rect.origin.x, rect.origin.y), CXPoint(rect.origin.x + rect.size.width, rect.origin.y),
                        colour, width);
}

bool CRoomSlab::pickTextLabel(const CXPoint& point, float tolerance) const {
    if (!isCaptionShown() || !isVisible() || isLocked())
        return false;
    // A cheap first test against the whole bound, widened by the tolerance, before the leader line
    // has to be searched for.
    const CXRect bound = get2DBound();
    if (point.x < bound.origin.x - tolerance || point.y < bound.origin.y - tolerance ||
        point.x > bound.origin.x + bound.size.width + tolerance ||
        point.y > bound.origin.y + bound.size.height + tolerance)
        return false;
    const CXRect r = labelBounds();
    if (point.x >= r.origin.x && point.y >= r.origin.y && point.x <= r.origin.x + r.size.width &&
        point.y <= r.origin.y + r.size.height)
        return true;
    const CProject* project = getProject();
    // For this label type only the spot around the caption's location counts beyond the label's
    // rectangle; the leader line is not tried.
    if (project && project->getDefaultAreaLabelType() == 0) {
        const CXPoint c = getPlacement().LPtoGP(m_captionLocation);
        return std::hypot(point.x - c.x, point.y - c.y) <= tolerance;
    }
    const std::pair<CXPoint, CXPoint> line = extensionLine();
    if (isDegenerate(line))
        return false;
    const double ex = line.second.x - line.first.x, ey = line.second.y - line.first.y;
    const double len2 = ex * ex + ey * ey;
    // Projects the point on the line and holds it between the ends. For a line from (0, 0) to (4,
    // 0) and the point (5, 0), t is held at 1 and the distance is 1, not 0. A line without length
    // uses its first point.
    const double t = len2 > 0 ? std::clamp(((point.x - line.first.x) * ex + (point.y - line.first.y) * ey) / len2, 0.0, 1.0)
                              : 0.0;
    return std::hypot(point.x - (line.first.x + t * ex), point.y - (line.first.y + t * ey)) <= tolerance;
}

// The outline's own width times the placement's scale. The scale may be negative on a mirrored
// slab, hence the absolute value: width 4 at scale -1.5 gives 6. Without an outline the width is
// 0.
float CRoomSlab::getWidth() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    return shape ? shape->getBounds().size.width * std::fabs(getScale().x) : 0.0f;
}

float CRoomSlab::getDepth() const {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    return shape ? shape->getBounds().size.height * std::fabs(getScale().y) : 0.0f;
}

namespace {

// The outline changed in place under the same placement.
void outlineChanged(CRoomSlab& slab) {
    // The caption's text comes last, because it measures the area of the new outline.
    slab.onPlacementChanged();
    slab.invalidateModel();
    slab.updateCaptionLocation();
    slab.updateCaptionText();
}

} // namespace

// Writes the new width into the path itself and sets the x scale to 1, so getWidth then returns
// the width asked for. The negated comparisons also turn away NaN.
bool CRoomSlab::_setWidth(float width) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    const CXRect b = shape ? shape->getBounds() : CXRect::ZERO;
    if (!shape || !(b.size.width > 0.0f) || !std::isfinite(width) || !(width > 0.0f))
        return false;
    const float k = width / b.size.width;
    // The offset holds the left edge in place. An outline from 2 to 6 set to width 6 has k 1.5 and
    // offset -1, so 2 stays 2 and 6 becomes 8.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(k, 0, 0, 1, b.origin.x * (1.0f - k), 0));
    Ogre::Vector3 scale = getScale();
    scale.x = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    outlineChanged(*this);
    return true;
}

bool CRoomSlab::_setDepth(float depth) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    const CXRect b = shape ? shape->getBounds() : CXRect::ZERO;
    if (!shape || !(b.size.height > 0.0f) || !std::isfinite(depth) || !(depth > 0.0f))
        return false;
    const float k = depth / b.size.height;
    // The same for y: an outline from 1 to 3 set to depth 1 has k 0.5 and offset 0.5, so 1 stays 1
    // and 3 becomes 2.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, k, 0, b.origin.y * (1.0f - k)));
    Ogre::Vector3 scale = getScale();
    scale.y = 1.0f;
    setPlacementData(CPlacement(getLocation(), getDirection(), scale));
    outlineChanged(*this);
    return true;
}

bool CRoomSlab::flipX() {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    // Mirrors about the middle of the bounds, so the slab stays in its place: for an outline from
    // 2 to 6 the offset is 8, and 2 and 6 change places. The material's contour is flipped as well
    // to match.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(-1, 0, 0, 1, 2 * b.origin.x + b.size.width, 0));
    flipMaterialContour(EAC_Width);
    outlineChanged(*this);
    return true;
}

bool CRoomSlab::flipY() {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    if (!shape)
        return false;
    const CXRect b = shape->getBounds();
    // Mirrors y about the middle of the bounds, as flipX does for x, without touching the
    // placement.
    shape->transformUsingAffineTransform(CXAffineTransformStruct(1, 0, 0, -1, 0, 2 * b.origin.y + b.size.height));
    flipMaterialContour(EAC_Depth);
    outlineChanged(*this);
    return true;
}

void CRoomSlab::endOper(COperationData* data) {
    // Read before the base ends the operation, because the current operation may be a different
    // one afterwards.
    const int oper = getCurrentOper();
    CPanel::endOper(data);
    if (oper != EOper_NewProducts)
        return;
    CProject* project = getProject();
    if (CCommands* commands = project ? project->getCommands(false) : nullptr)
        commands->setProduct2DRepresentationType(this, PLAN_VIEW, project->getUseAutoRepresentations() != 0 ? 1 : 0);
}

// Turns the slab half round in plan through its placement, leaving the path as it is. At a scale
// of 1 it stays within the same bounds: for an outline from (0, 0) to (4, 3), the corner (0, 0)
// lands where (4, 3) was.
bool CRoomSlab::flipSides() {
    const CXRect b = CPanel::getLocal2DBound(PLAN_VIEW);
    const Ogre::Quaternion& q = getDirection();
    const Ogre::Vector3 across(2 * b.origin.x + b.size.width, 2 * b.origin.y + b.size.height, 0.0f);
    const Ogre::Vector3 location = getLocation() + q * across;
    // This is the direction multiplied by a half turn about the local z axis; the unturned (1, 0,
    // 0, 0) becomes (0, 0, 0, 1) in w, x, y, z.
    const Ogre::Quaternion turned(-q.z, q.y, -q.x, q.w);
    setPlacementData(CPlacement(location, turned, getScale()));
    // The half turn makes opposite corners change places, so measurements bound to them need new
    // point indexes.
    if (CSpatialStructure* parent = getParent())
        parent->updateBoundMeasurementsPointIndexes(CObjPointer<CProduct>(this));
    onPlacementChanged();
    invalidateModel();
    return true;
}

int CRoomSlab::getInstanceSortingWeight() const { return isAutomatic() ? -1 : 0; }

bool CRoomSlab::doesProductHaveRectDots(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW && !isAutomatic();
}

bool CRoomSlab::doesProductHaveContourDots(IfcGeometricProjectionEnum view) const {
    return view == PLAN_VIEW && !isAutomatic();
}

bool CRoomSlab::isMovedOrResizedByMeasurement() const {
    return !isAutomatic() && CPanel::isMovedOrResizedByMeasurement();
}

int CRoomSlab::getMeasurementBind(CObjPointer<CProduct>& product, float tolerance, const Ogre::Vector3& point,
                                  CMeasurement* measurement, float& distance) {
    // Minus one means no bind. Automatic slabs are made again when a user's slab moves, so a
    // measurement has no lasting point to hold on to.
    return isAutomatic() ? -1 : CPanel::getMeasurementBind(product, tolerance, point, measurement, distance);
}

void CRoomSlab::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    CPanel::redefineInitialDrawSettings(view);
    CRepresentation* representation = getRepresentations().getFirstRepresentation(view);
    if (!representation)
        return;
    representation->setStrokeColor(CXColor::grayColor(), 0);
    setStateFlags(SF_PlanDrawingChanged);
}

bool CRoomSlab::canUseAutoRepresentation(IfcGeometricProjectionEnum, int usage) const {
    // Usage 0 suits both types and an odd usage only floors; any other even usage, such as 2, is
    // refused.
    return (usage & 1) ? m_slabType == ERST_Floor : usage == 0;
}

// The handle stands off the middle of the outline's edge by the offset, worked out locally so that
// it turns with the slab: for a 4 by 3 outline at the origin and offset 0.5 it is local (2, 3.5).
// Slabs that cannot rotate or have no extent have none.
bool CRoomSlab::getRotateHandlePointPosition(float offset, CXPoint& point) const {
    const CXRect b = CPanel::getLocal2DBound(PLAN_VIEW);
    if (!canRotate() || !(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height + offset));
    return true;
}

bool CRoomSlab::getRotatingCenterPosition(CXPoint& point) const {
    // Uses the outline without the label, so the slab turns about its own middle wherever the
    // caption has been dragged.
    const CXRect b = CPanel::getLocal2DBound(PLAN_VIEW);
    if (!canRotate() || !(b.size.width > 0.0f && b.size.height > 0.0f))
        return false;
    point = getPlacement().LPtoGP(CXPoint(b.origin.x + b.size.width * 0.5f, b.origin.y + b.size.height * 0.5f));
    return true;
}

// Tries the outline's handles, then the rotate handle, then the caption's; the first hit stays. An
// automatic slab offers only the caption's.
void CRoomSlab::pickXYHandle(PickingParameterStruct& params) {
    params.handle = H_None;
    if (!isVisible() || isLocked())
        return;
    if (!isAutomatic()) {
        CPanel::pickXYHandle(params);
        CXPoint rotate;
        if (params.handle == H_None && params.rotatingDotLineLength > 0.0f &&
            getRotateHandlePointPosition(params.rotatingDotLineLength, rotate) &&
            std::hypot(params.point.x - rotate.x, params.point.y - rotate.y) <= params.radius)
            params.handle = H_Rotate;
    }
    // The caption's handle comes after the outline's, which may share its place.
    if (params.handle == H_None && isCaptionShown()) {
        const CXPoint caption = getPlacement().LPtoGP(m_captionLocation);
        if (std::hypot(params.point.x - caption.x, params.point.y - caption.y) <= params.radius)
            params.handle = kCaptionHandle;
    }
}

// Tries the panel's own picking, then the selection rectangle of a user's slab, then the label,
// which may lie well outside the outline.
bool CRoomSlab::pickXYProduct(const CXPoint& point, float tolerance, CObjPointer<CProduct>& result,
                              CView2DBaseResourcer* view, CProduct* excluded, bool pickLocked) {
    if (CPanel::pickXYProduct(point, tolerance, result, view, excluded, pickLocked)) {
        result = this;
        return true;
    }
    // The tests below do not look at the excluded product themselves, so the slab has to drop out
    // here.
    if (excluded == this)
        return false;
    if (!isAutomatic()) {
        const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
        if (shape && pickXYProductSelectionBound(getPlacement().GPtoLP(point), shape.get(), tolerance, view)) {
            result = this;
            return true;
        }
    }
    if (pickTextLabel(point, view ? view->getViewSpaceResizeHandleSize() : tolerance)) {
        result = this;
        return true;
    }
    return false;
}

// Draws a rectangle with handles for an ordinary selection of a user's slab. Automatic slabs and
// contour selections get the outline with its points instead. The caption's handle and leader are
// added to either.
void CRoomSlab::drawSelection(CX2DContext* context, CView2DBaseResourcer* view, bool handles) {
    const std::shared_ptr<CXBezierPath> shape = getShape(PLAN_VIEW);
    const CProject* project = getProject();
    const CSelection* selection = project ? project->getSelection() : nullptr;
    if (!context || !view || !shape || !selection)
        return;
    const CSelection::ESelectionKind kind = selection->getSelectionKind();
    if (kind != CSelection::ESK_Ordinary && kind != CSelection::ESK_ContourProduct)
        return;
    const bool handlesShown = handles && isVisible() && !view->areHandlesHidden() &&
                              view->getCurrent2DTool() == E2DT_Selection && getCurrentOper() == EOper_None;
    // handlesShown covers the caption's handle too, which automatic slabs keep; active covers what
    // changes the outline.
    const bool active = handlesShown && !isAutomatic();
    const CXAffineTransformStruct transform = getPlacement().getAffineTransform();
    const float lineWidth = view->getBuildingElementsLineWidthPt();
    if (kind == CSelection::ESK_Ordinary && !isAutomatic()) {
        const CXRect b = shape->getBounds();
        if (b.size.width > 0.0f && b.size.height > 0.0f) {
            // Style 0 is for a slab without active handles, 2 for one whose position or size is
            // locked, and 1 for one free to resize.
            const int style = !active ? 0 : isLocked() || getSizeLock() != 0 ? 2 : 1;
            CXPoint rotate;
            const bool withRotate =
                active && getRotateHandlePointPosition(view->getRotatingDotLineLength(this), rotate);
            drawRectSelection(context, view, b, transform, lineWidth, style, withRotate ? &rotate : nullptr,
                              isLocked() ? 2 : 1);
        }
    } else {
        // An automatic slab is not active but can still have its handles shown; with its contour
        // locked they appear as locked ones.
        const CView2DBaseResourcer::EHandleDrawingTypes type =
            !active && !handlesShown                              ? CView2DBaseResourcer::EHDT_Hidden
            : isLocked() || (getOptionFlags() & OF_ContourLocked) ? CView2DBaseResourcer::EHDT_Locked
                                                                    : CView2DBaseResourcer::EHDT_Normal;
        context->saveGraphicsStateAndClip();
        // The path is in local coordinates, so the placement is applied to the context. The state
        // is restored before the caption is drawn, whose points are already in plan coordinates.
        context->concatTransform(transform);
        shape->ensureNativeGeometryValid();
        context->drawShapePt(*shape, CXColor::selectionShapeColor(), lineWidth);
        for (int i = 0; i < shape->getElementCount(); ++i) {
            CXPoint p;
            if (shape->getElementEndPoint(i, p))
                view->drawHandle(context, p, CView2DBaseResourcer::ptrSmallDiamondShape, false, type, nullptr);
        }
        context->restoreGraphicsState();
    }
    if (!isCaptionShown())
        return;
    if (handlesShown)
        view->drawHandle(context, getPlacement().LPtoGP(m_captionLocation), CView2DBaseResourcer::ptrDiamondShape,
                         false, isLocked() ? CView2DBaseResourcer::EHDT_Locked : CView2DBaseResourcer::EHDT_Normal,
                         nullptr);
    const std::pair<CXPoint, CXPoint> line = extensionLine();
    if (isDegenerate(line))
        return;
    const CXRect rect = labelBounds();
    // Two points wider than the line drawLabels draws on screen, so the highlight shows on both
    // sides of it.
    const float width = (context->getDPI().width > 0.0f ? 72.0f / context->getDPI().width : 0.1f) + 2.0f;
    context->drawLinePt(line.first, line.second, CXColor::selectionShapeColor(), width);
    context->drawLinePt(CXPoint(rect.origin.x, rect.origin.y), CXPoint(rect.origin.x + rect.size.width, rect.origin.y),
                        CXColor::selectionShapeColor(), width);
}

bool CRoomSlab::rebuildShapeElement(const float* points, int count, CXBezierPathElement type, int elementIndex,
                                    IfcGeometricProjectionEnum view) {
    if (!CPanel::rebuildShapeElement(points, count, type, elementIndex, view))
        return false;
    // Only a rebuilt element changes the area, so the caption is left alone when the base refuses.
    updateCaptionText();
    return true;
}

} // namespace zelkcore
