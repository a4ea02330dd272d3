/*
 * Keeps one storey of a building: its height, its level name and the plan geometry derived from
 * its products. Neighbouring storeys and slabs are not stored but asked of the parent building, so
 * a storey outside a building gets null or plain defaults. Drawing goes from the neighbours' plans
 * to the storey's children and then to the site's products within the storey's slice. Slab picks
 * are reused while the membership generation stands, slab unions while their members' contours do,
 * and level plans until an invalidation drops them. Wall contours come from the room database,
 * updated before each read.
 */
#include "Core/Model/Structure/CBuildingStorey.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Products/CNotificationVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CLevelPlanBuilder.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Foundation/Geometry/CPolyContour.h"
#include "Core/Geometry/ContourPathConversion.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/Rooms/CRoomSlab.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"
#include "Core/View2D/CView2DBaseResourcer.h"

#include <cmath>
#include <cstdlib>

namespace zelkcore {

namespace {

// The range a storey height must lie in, both ends included. A new height and a height read from a
// document are tested against the same two values.
constexpr float kMinHeight = 0.0095f;
constexpr float kMaxHeight = 100.0f;
// How far past an end of the stack a product may stand.
constexpr float kBeyondStack = 100.0f;

} // namespace

// The height of 3.0 stays only when no project can be reached; otherwise the project's default
// replaces it. The room database gets `this` while the storey is still being constructed.
CBuildingStorey::CBuildingStorey(CSpatialStructure* parent, bool create, float elevation)
    : CSpatialStructure(parent, create), m_height(3.0f), m_roomDatabase(std::make_unique<CRoomDatabase>(this)) {
    if (const CProject* project = getProject())
        m_height = project->getDefaultStoreyHeight();
    setElevation(elevation);
}

CBuildingStorey::~CBuildingStorey() = default;

bool CBuildingStorey::isKindOf(EClassIdentification classId) const {
    return classId == ECI_BuildingStorey || CSpatialStructure::isKindOf(classId);
}

EClassIdentification CBuildingStorey::getClassId() const { return ECI_BuildingStorey; }

// The height is copied straight into the field, not through `_setHeight`, so copying neither
// notifies products, re-stacks the building nor changes the project's default height. The level
// name is copied as text, not worked out again from the hint.
CObjPointer<CProduct> CBuildingStorey::clone() const {
    CObjPointer<CBuildingStorey> copy(new CBuildingStorey(getParent(), true, getElevation()));
    copy->eq(this);
    copy->m_height = m_height;
    copy->m_levelHint = m_levelHint;
    copy->m_defaultLevelName = m_defaultLevelName;
    return copy;
}

void CBuildingStorey::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

void CBuildingStorey::deleteRootEvent(CRoot* root) {
    // The elevation view must not keep a storey that is going away.
    if (root == this)
        if (CProject* project = getProject())
            project->replaceInspectingProductInEV(this, nullptr);
    CSpatialStructure::deleteRootEvent(root);
}

void CBuildingStorey::draw(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    // The filter decides on the storey's own drawing only: its children answer it themselves, so
    // a wall being moved still reaches the overlay pass, where the storey is never the one operated.
    if (view->shouldDrawFilter(*this))
        drawTopAndBottomStoreysPlans(context, view);
    // Drawn after the neighbours' plans, so the storey's own products lie over them.
    CSpatialStructure::draw(context, view);
    drawExternal(context, view, false);
}

// Gathers up to three outlines in one path and strokes them once: the plan of the storey below,
// its slab openings and the plan of the storey above. The neighbours are asked for their plan of
// their own storey only.
void CBuildingStorey::drawTopAndBottomStoreysPlans(CX2DContext* context, CView2DBaseResourcer* view) {
    if (!context || !view)
        return;
    const CProject* project = getProject();
    auto path = std::make_shared<CXBezierPath>();
    if (CBuildingStorey* below = getBuildingStoreyBelowThis()) {
        if (project && project->getShowBottomStoreyIn2D())
            if (const std::shared_ptr<CXBezierPath> plan = below->getLevelPlan(true))
                path->appendBezierPath(plan.get());
        // Stairs rise through them, so the openings below show whatever the setting says.
        const std::unique_ptr<CPolyContour> openings = below->createAllSlabOpeningsContour();
        if (const std::shared_ptr<CXBezierPath> outline = createBezierPathFromContour(openings.get(), -1))
            path->appendBezierPath(outline.get());
    }
    if (project && project->getShowTopStoreyIn2D())
        if (CBuildingStorey* above = getBuildingStoreyAboveThis())
            if (const std::shared_ptr<CXBezierPath> plan = above->getLevelPlan(true))
                path->appendBezierPath(plan.get());
    // With no neighbour, or nothing to show from one, no drawing call is made.
    if (path->isEmpty())
        return;
    path->ensureNativeGeometryValid();
    context->drawShapePt(*path, CXColor::silverColor(), view->getBuildingElementsLineWidthPt());
}

// Draws the site's products that fall within this storey's height slice. It needs a building
// standing directly in a site; with any other parent nothing is drawn.
void CBuildingStorey::drawExternal(CX2DContext* context, CView2DBaseResourcer* view, bool selectionPass) {
    CBuilding* building = getMyBuilding();
    CSite* site = building ? dynamic_cast<CSite*>(building->getParent()) : nullptr;
    if (!context || !view || !site)
        return;
    float bottom = 0.0f, top = 0.0f;
    getMinMaxExternalSlice(bottom, top);
    // The site's products stand in site space; the plan of a storey is drawn in its building's.
    CXAffineTransformStruct toBuilding = building->getPlacement().getAffineTransform();
    // A placement that cannot be inverted, such as one with a zero scale, leaves no way into the
    // building's space. The test comes before the graphics state is saved, so this return leaves
    // nothing to restore.
    if (!toBuilding.invert())
        return;
    context->saveGraphicsStateAndClip();
    context->concatTransform(toBuilding);
    site->drawExternalInSlice(context, view, selectionPass, bottom, top);
    context->restoreGraphicsState();
}

void CBuildingStorey::drawSelection(CX2DContext*, CView2DBaseResourcer*, bool) {}

CBuildingStorey* CBuildingStorey::getMyBuildingStorey() const { return const_cast<CBuildingStorey*>(this); }

float CBuildingStorey::getHeight() const { return m_height; }

// Returns false and changes nothing for a height out of range. Otherwise the order matters: the
// products are visited first, then the field changes, then the building re-stacks its storeys from
// the new height.
bool CBuildingStorey::_setHeight(float height) {
    // Written so that NaN is refused too.
    if (!(height >= kMinHeight && height <= kMaxHeight))
        return false;
    // The visitor carries the new height while `m_height` still holds the old one, so during the
    // walk `getHeight` answers with the height before the change.
    CStoreyHeightChangedVisitor visitor(this, height);
    visitHierarchy(&visitor,
                   CVisitor::kBeforeChildren | CVisitor::kAfterChildren | CVisitor::kWalkCopies |
                       CVisitor::kSkipAuxiliaryProducts | CVisitor::kSkipMouldings,
                   -1);
    m_height = height;
    if (CBuilding* building = getMyBuilding())
        building->repairBuilding();
    if (CProject* project = getProject()) {
        // The height just set becomes the project's default, so the next storey constructed in
        // this project starts with it.
        project->setDefaultStoreyHeight(height);
        setProjectChangedFlags(0x20);
    }
    return true;
}

// A storey may only be lifted, not shifted, turned or scaled. Whatever was set, just z survives: a
// location of (2, 5, 3) becomes (0, 0, 3) with identity rotation and unit scale. The placement is
// written back only if it differs from that.
void CBuildingStorey::onPlacementChanged() {
    const float elevation = getLocation().z;
    CPlacement lift(Ogre::Vector3(0.0f, 0.0f, elevation), Ogre::Quaternion::IDENTITY, Ogre::Vector3::UNIT_SCALE);
    if (getLocation() != lift.m_location || getDirection() != lift.m_direction || getScale() != lift.m_scale)
        setPlacementData(lift);
    setStateFlags(SF_PlacementChanged);
    invalidate2DBoundBox();
    updateSceneNodePlacement();
}

void CBuildingStorey::invalidateModel() {
    invalidate2DBoundBox();
    setStateFlags(SF_3DRepresentationInvalid);
    invalidateDependentModels();
    // The storey passes itself, and as it is not a wall panel both level plans are dropped.
    invalidateLevelPlanDueTo(this);
}

// The building and the slabs directly above and below take part of their shape from this storey,
// so they are invalidated with it. A storey without a building has no dependents here.
void CBuildingStorey::invalidateDependentModels() {
    CBuilding* building = getMyBuilding();
    if (!building)
        return;
    building->invalidateModel();
    if (CBuildingSlab* above = getBuildingSlabAboveThis())
        above->invalidateModel();
    if (CBuildingSlab* below = getBuildingSlabBelowThis())
        below->invalidateModel();
}

int CBuildingStorey::removeProduct(CProduct* product) {
    // The list may hold the product's last reference: its hints go while it is still alive.
    if (product && product->getParent() == this)
        m_roomDatabase->invalidateOneRoomObjectRegistration(product);
    const int index = CSpatialStructure::removeProduct(product);
    // A negative index means the product was not in the list, so nothing is marked as changed.
    if (index >= 0)
        setStateFlags(SF_ChangedForUpdate);
    return index;
}

// Keeps the level as given and makes the default name from a number that may be shifted. In mode 1
// levels 0, 1, 2 show as 0, 2, 3; in mode 2 they show as 1, 2, 3; in other modes they stay.
// Basements keep their negative number in every mode. The name is made here, so a later change of
// the project's mode shows only after the next call.
void CBuildingStorey::setLevelHint(int level) {
    m_levelHint = level;
    int shown = level;
    if (level >= 0) {
        const int mode = getProject() ? getProject()->getDefaultStoreyNames() : 0;
        if (mode == 1)
            shown = level == 0 ? 0 : level + 1;
        else if (mode == 2)
            shown = level + 1;
    }
    m_defaultLevelName = getLocalizedLevelName(shown);
}

void CBuildingStorey::invalidateWallConnections(int wallType) { m_roomDatabase->invalidateWallConnections(wallType); }

void CBuildingStorey::invalidateAutoSlabs() { m_roomDatabase->invalidateAutoSlabs(); }

namespace {

// The first contour is copied and later ones are united into that copy, so the sources stay
// untouched. The result stays null until a contour arrives.
void uniteInto(std::unique_ptr<CPolyContour>& union_, const CPolyContour* contour) {
    if (!contour)
        return;
    if (!union_)
        union_ = std::make_unique<CPolyContour>(*contour);
    else
        union_->polygon_oper(GPC_UNION, *contour);
}

} // namespace

// Sorts the storey's slabs and slab openings in one walk and reuses the result while the
// membership generation is unchanged. The reference is to the member itself: a later call may
// replace its lists, so do not loop over them while calling something that can pick again.
const CBuildingStorey::PickedSlabs& CBuildingStorey::pickedSlabs() const {
    const std::uint64_t generation = getMembershipGeneration();
    // The `made` flag covers the first call, when there is no earlier generation to compare with.
    if (m_pickedSlabs.made && m_pickedSlabs.generation == generation)
        return m_pickedSlabs;
    PickedSlabs picked;
    for (const auto& product : getProducts()) {
        if (!product)
            continue;
        // A wall's opening is a slab opening too, but its contour is its upright face, no hole in
        // the plan.
        if (product->getClassId() == ECI_SlabOpening) {
            if (product->isVisible())
                picked.openings.push_back(static_cast<const CSlabOpening*>(product.get()));
        } else if (product->isKindOf(ECI_RoomSlab)) {
            auto* slab = static_cast<CRoomSlab*>(product.get());
            const int type = slab->getSlabType();
            // The type is used as an array index below, so other types must be turned away first.
            if (type != ERST_Floor && type != ERST_Ceiling)
                continue;
            // Automatic slabs are taken before the visibility test, so this list holds hidden ones
            // too. A hidden slab that is not automatic ends up in no list, while a visible
            // automatic one is in both `automatic` and `all`.
            if (slab->isAutomatic())
                picked.automatic[type].push_back(slab);
            if (!slab->isVisible())
                continue;
            picked.all[type].push_back(slab);
            if (!slab->isAutomatic())
                picked.user[type].push_back(slab);
        }
    }
    picked.made = true;
    picked.generation = generation;
    // The new picks are built aside and replace the old ones in one step, after the walk is
    // finished.
    m_pickedSlabs = std::move(picked);
    return m_pickedSlabs;
}

std::vector<CRoomSlab*> CBuildingStorey::getAutomaticRoomSlabs(int slabType) const {
    // The same guard as in the picking: the type indexes an array, so an unknown type gives an
    // empty list.
    if (slabType != ERST_Floor && slabType != ERST_Ceiling)
        return {};
    return pickedSlabs().automatic[slabType];
}

// Unites the contours of the visible slab openings. Null means there is no such opening or none of
// them has a contour. The caller owns the result.
std::unique_ptr<CPolyContour> CBuildingStorey::createAllSlabOpeningsContour() const {
    std::unique_ptr<CPolyContour> result;
    for (const CSlabOpening* opening : pickedSlabs().openings)
        uniteInto(result, opening->getContour());
    return result;
}

// Brings slab thicknesses into the range each slab accepts. The slabs are collected first and
// changed afterwards, so the walk over the product list has ended before any value is set.
void CBuildingStorey::updateRoomSlabThicknesses(bool floors, bool ceilings, bool undoable) {
    CCommands* commands = getCommands(undoable);
    std::vector<CRoomSlab*> slabs;
    for (const auto& product : getProducts())
        if (product && product->isKindOf(ECI_RoomSlab)) {
            auto* slab = static_cast<CRoomSlab*>(product.get());
            // A slab of any type other than floor follows the `ceilings` flag.
            const bool wanted = slab->getSlabType() == ERST_Floor ? floors : ceilings;
            // A slab of practically zero thickness is left as it is, not raised to a minimum.
            if (wanted && std::fabs(slab->getThickness()) > 1.1920929e-7f)
                slabs.push_back(slab);
        }
    for (CRoomSlab* slab : slabs) {
        const float clamped = slab->adjustThicknessValue(slab->getThickness());
        // An unchanged value is skipped, so no command is issued for a slab already in range.
        if (clamped == slab->getThickness())
            continue;
        if (commands)
            commands->setValueForKey(slab, kKeyThickness, clamped);
        else
            slab->setThickness(clamped);
    }
}

// Returns the union of the visible slabs of one type as a copy the caller owns, or null when there
// is nothing to unite. Each combination of type and the two flags has its own kept union.
std::unique_ptr<CPolyContour> CBuildingStorey::createAllRoomSlabsOfType(int slabType, bool skipAutomatic,
                                                                         bool withoutHoles) const {
    // While the user slab unions are held, the kept one is returned without looking at the slabs,
    // even if they have changed since. If none has been kept for this combination, it is made in
    // the usual way.
    if (skipAutomatic && m_userSlabUnionsHeld > 0)
        for (const RoomSlabsUnion& entry : m_roomSlabUnions)
            if (entry.slabType == slabType && entry.skipAutomatic && entry.withoutHoles == withoutHoles)
                return entry.contour ? std::make_unique<CPolyContour>(*entry.contour) : nullptr;
    // The slabs taken and their contours as they are now; an automatic slab's own contour is
    // made from the union of the others, so it is not asked while they are.
    std::vector<std::pair<const CRoomSlab*, std::uint64_t>> members;
    std::vector<const CPolyContour*> contours;
    if (slabType == ERST_Floor || slabType == ERST_Ceiling) {
        const PickedSlabs& picked = pickedSlabs();
        // Making a contour may pick the slabs again, which would replace the list under the
        // loop: it is copied.
        const std::vector<const CRoomSlab*> slabs = skipAutomatic ? picked.user[slabType] : picked.all[slabType];
        for (const CRoomSlab* slab : slabs) {
            const CPolyContour* contour = slab->getContour();
            // The generation is read after the contour was asked for, so it belongs to the contour
            // stored beside it. A slab with no contour is still recorded as a member, although it
            // adds nothing to the union.
            members.emplace_back(slab, slab->getContourGeneration());
            contours.push_back(contour);
        }
    }
    // Looked up only after the contours were fetched: fetching one may come back into this method
    // and add an entry, which could move the vector's elements and leave an earlier pointer
    // dangling.
    RoomSlabsUnion* kept = nullptr;
    for (RoomSlabsUnion& entry : m_roomSlabUnions)
        if (entry.slabType == slabType && entry.skipAutomatic == skipAutomatic && entry.withoutHoles == withoutHoles)
            kept = &entry;
    // Same slabs, same order and same generations mean the kept union still holds. If one slab
    // goes from generation 4 to 5, or one is added or removed, the union is made again.
    if (kept && kept->members == members)
        return kept->contour ? std::make_unique<CPolyContour>(*kept->contour) : nullptr;

    // United in pairs, then pairs of those, and so on: each slab's edges take part in a few
    // unions of parts of about its size instead of in one union with all the slabs before it.
    std::vector<CPolyContour> parts;
    parts.reserve(contours.size());
    for (const CPolyContour* contour : contours)
        if (contour)
            parts.push_back(withoutHoles ? contour->getCopyWithoutHoles() : *contour);
    // Each round halves the count, rounding up. Five parts become three: 0 with 1, 2 with 3, and 4
    // alone; then two, then one. With one part or none the loop does not run.
    while (parts.size() > 1) {
        std::vector<CPolyContour> united;
        united.reserve((parts.size() + 1) / 2);
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            united.emplace_back();
            parts[i].polygon_oper(GPC_UNION, parts[i + 1], united.back());
        }
        // The part without a partner moves on to the next round; without this its slab would be
        // missing from the union.
        if (parts.size() % 2)
            united.push_back(std::move(parts.back()));
        parts = std::move(united);
    }
    // No parts gives null, which is kept as well, so an empty result is also reused.
    std::unique_ptr<CPolyContour> result =
        parts.empty() ? nullptr : std::make_unique<CPolyContour>(std::move(parts.front()));
    ++m_roomSlabUnionsMade;
    if (!kept) {
        m_roomSlabUnions.emplace_back();
        kept = &m_roomSlabUnions.back();
        kept->slabType = slabType;
        kept->skipAutomatic = skipAutomatic;
        kept->withoutHoles = withoutHoles;
    }
    kept->members = std::move(members);
    // The kept entry gets its own copy, so the caller may change the returned contour without
    // affecting later calls.
    kept->contour = result ? std::make_unique<CPolyContour>(*result) : nullptr;
    return result;
}

// The room database is updated before the contour is read, so the contour reflects current walls.
// That update is why this getter and the two below are not const.
const CPolyContour* CBuildingStorey::getAllWallsContour() {
    m_roomDatabase->updateIfRequired(false);
    return m_roomDatabase->getAllWallsContour();
}

const CPolyContour* CBuildingStorey::getStoreyWallsContour() {
    m_roomDatabase->updateIfRequired(false);
    return m_roomDatabase->getStoreyWallsContour();
}

const CPolyContour* CBuildingStorey::getStoreyWallsExternalContour() {
    m_roomDatabase->updateIfRequired(false);
    return m_roomDatabase->getStoreyWallsExternalContour();
}

std::string CBuildingStorey::getLocalizedLevelName(int level) {
    if (level == 0)
        return CXFormatLocalizedPluralString("Ground Storey", 0, true);
    if (level > 0)
        return CXFormatLocalizedPluralString("%i-th Storey", level, true);
    // The text already says basement, so the number is shown without its sign: level -2 gives 2.
    return CXFormatLocalizedPluralString("%i-th Basement Storey", std::abs(level), true);
}

// A loft is named as such only while no storey stands above it; otherwise it shows its numbered
// name. The word is looked up once and kept for the rest of the run.
std::string CBuildingStorey::getDefaultLevelName() const {
    if (isLoft() && !getBuildingStoreyAboveThis()) {
        static const std::string loft = CXLocalizedString("Loft");
        return loft;
    }
    return m_defaultLevelName;
}

CRoof* CBuildingStorey::getRoof() const { return CRoof::getAutomaticRoof(this); }

// A storey without an automatic roof counts as not locked.
bool CBuildingStorey::hasLockedRoof() const {
    const CRoof* roof = getRoof();
    return roof && roof->isLocked();
}

// The parent's kind is tested before the static cast, so a storey placed in another structure, or
// in none, gives null. The neighbour lookups below rely on that null.
CBuilding* CBuildingStorey::getMyBuilding() const {
    CSpatialStructure* parent = getParent();
    return parent && parent->isKindOf(ECI_Building) ? static_cast<CBuilding*>(parent) : nullptr;
}

CBuildingStorey* CBuildingStorey::getBuildingStoreyAboveThis() const {
    const CBuilding* building = getMyBuilding();
    return building ? building->findStoreyAboveStorey(this) : nullptr;
}

CBuildingStorey* CBuildingStorey::getBuildingStoreyBelowThis() const {
    const CBuilding* building = getMyBuilding();
    return building ? building->findStoreyBelowStorey(this) : nullptr;
}

CBuildingSlab* CBuildingStorey::getBuildingSlabAboveThis() const {
    const CBuilding* building = getMyBuilding();
    return building ? building->findSlabAboveStorey(this) : nullptr;
}

CBuildingSlab* CBuildingStorey::getBuildingSlabBelowThis() const {
    const CBuilding* building = getMyBuilding();
    return building ? building->findSlabBelowStorey(this) : nullptr;
}

float CBuildingStorey::getProductMinElevation(const CProduct* product) const {
    if (!product || !getMyBuilding())
        return 0.0f;
    if (!getBuildingStoreyBelowThis())
        return -kBeyondStack;
    const CBuildingSlab* below = getBuildingSlabBelowThis();
    return below ? -below->getThickness() : 0.0f;
}

// The counterpart at the top: for a height of 3.0 under a slab 0.3 thick the limit is 3.3, and for
// the topmost storey 103.
float CBuildingStorey::getProductMaxElevation(const CProduct* product) const {
    const float height = m_height;
    if (!product || !getMyBuilding())
        return height;
    if (!getBuildingStoreyAboveThis())
        return height + kBeyondStack;
    const CBuildingSlab* above = getBuildingSlabAboveThis();
    // Wall panels and their openings end at the storey height and do not enter the slab. This
    // comes after the topmost test, so on the top storey they get the wide limit too.
    if (!above || product->isKindOf(ECI_WallPanel) || product->getClassId() == ECI_Opening)
        return height;
    return height + above->getThickness();
}

void CBuildingStorey::invalidateLevelPlanDueTo(const CProduct* product) {
    // A wall panel does not drop the level plans here; any other product, or null, drops both. The
    // niche test below runs in either case.
    if (!product || !product->isKindOf(ECI_WallPanel)) {
        m_levelPlans[0].reset();
        m_levelPlans[1].reset();
    }
    if (CRoomDatabase::isRoomContourContributingNiche(product))
        m_roomDatabase->invalidateRoomContoursWithNiches();
}

// Slot 1 holds the plan of this storey only, slot 0 the other one. Each is built on first request
// and kept until `invalidateLevelPlanDueTo` resets it. The caller shares ownership, so a path
// already handed out outlives that reset.
std::shared_ptr<CXBezierPath> CBuildingStorey::getLevelPlan(bool thisStoreyOnly) {
    std::shared_ptr<CXBezierPath>& cached = m_levelPlans[thisStoreyOnly ? 1 : 0];
    if (!cached) {
        CLevelPlanBuilder builder(thisStoreyOnly);
        visitHierarchy(&builder, CVisitor::kBeforeChildren, -1);
        // A builder without a path gives an empty one, so a storey with nothing to draw is not
        // walked again at each request and callers get no null.
        cached = builder.getPath() ? builder.getPath() : std::make_shared<CXBezierPath>();
    }
    return cached;
}

void CBuildingStorey::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        // The height is known before the products are read, since they follow it.
        float height = m_height;
        // A height that is missing, out of range or NaN is ignored and the constructor's height
        // stays. The field is set directly, since `_setHeight` would notify products and re-stack
        // a building that is still being read.
        if (serializer.loadValue(key_storeyHeight, height) && height >= kMinHeight && height <= kMaxHeight)
            m_height = height;
        CSpatialStructure::serialize(serializer);
        return;
    }
    CSpatialStructure::serialize(serializer);
    serializer.storeValue(key_storeyHeight, m_height);
}

} // namespace zelkcore
