/*
 * Builds a column from capital, shaft and base meshes and keeps its model, plan and elevation
 * representations in step with three stored heights. Both create and afterLoadEvent fill the model
 * items first, because the plan and elevation items take their bounds from the meshes. Height
 * changes go through onHeightsChanged, which places and scales the parts along z and then rebuilds
 * the scene entities, while width and depth are held as the x and y scale of the placement. Width,
 * depth and the box's measurement points are read back from the local box, whose z range comes
 * from the stored height and not from the meshes.
 */
#include "Core/Rooms/CColumn.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/EAABBFlags.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace zelkcore {

namespace {

// Documents up to this version kept the column's own elevation, which is now the storey floor.
constexpr uint32_t kLastVersionWithColumnElevation = 242;
// Documents up to this version drew the plan without a stroke setting of their own.
constexpr uint32_t kLastVersionWithoutPlanStroke = 221;
// The shaft never shrinks below this, so that it is never turned inside out.
constexpr float kMinShaftHeight = 0.001f;

// Measurement points share one index range of twelve: 0 to 3 are plan corners and 4 to 11 are box
// corners, for which boxCorner gets the index less 4.
constexpr int kFirstPlanPoint = 0, kLastPlanPoint = 3, kFirstBoxPoint = 4, kLastBoxPoint = 11;

// The four bottom corners come first, then the four top ones, but the top starts at a different
// corner: 4 lies above 2, 5 above 1, 6 above 0 and 7 above 3. Adding 4 therefore gives the corner
// above for 1 and 3, but not for 0 and 2.
Ogre::Vector3 boxCorner(const Ogre::AxisAlignedBox& box, int corner) {
    const Ogre::Vector3& lo = box.getMinimum();
    const Ogre::Vector3& hi = box.getMaximum();
    switch (corner) {
    case 0: return Ogre::Vector3(lo.x, lo.y, lo.z);
    case 1: return Ogre::Vector3(lo.x, hi.y, lo.z);
    case 2: return Ogre::Vector3(hi.x, hi.y, lo.z);
    case 3: return Ogre::Vector3(hi.x, lo.y, lo.z);
    case 4: return Ogre::Vector3(hi.x, hi.y, hi.z);
    case 5: return Ogre::Vector3(lo.x, hi.y, hi.z);
    case 6: return Ogre::Vector3(lo.x, lo.y, hi.z);
    default: return Ogre::Vector3(hi.x, lo.y, hi.z);
    }
}

// Gives null for a missing representation, an index past the end or an item that is not a 3D one,
// so callers can loop over the part indices without checking the size first.
CRepresentItem3D* item3DAt(const CRepresentation* representation, size_t index) {
    if (!representation || index >= representation->getItems().size())
        return nullptr;
    return dynamic_cast<CRepresentItem3D*>(representation->getItems()[index].get());
}

// The unscaled box of an item's mesh; null without one.
Ogre::AxisAlignedBox meshBox(const CRepresentItem3D* item) {
    // A default box is null, and the isFinite tests further down turn it away together with
    // infinite ones.
    return item && item->get3DMesh() ? item->get3DMesh()->getBounds() : Ogre::AxisAlignedBox();
}

float zExtent(const Ogre::AxisAlignedBox& box) {
    if (box.isNull())
        return 0.0f;
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().z;
}

// Appends items until the index exists, so asking for index 2 in an empty representation adds
// three. Items that are already there keep their own type whatever is asked for, which is why
// callers cast the result. The representation goes on owning the item.
CRepresentItem* ensureItem(CRepresentation* representation, size_t index, ERepresentItemType type) {
    while (representation->getItems().size() <= index)
        representation->insertItemAt(CRepresentItem::create(type), unsigned(representation->getItems().size()));
    return representation->getItems()[index].get();
}

// Starts at the parent itself and climbs to the nearest storey; the result is 0 when there is
// none, also for a null parent.
float storeyHeightOf(const CSpatialStructure* parent) {
    for (const CSpatialStructure* s = parent; s; s = s->getParent())
        if (s->isKindOf(ECI_BuildingStorey))
            return static_cast<const CBuildingStorey*>(s)->getHeight();
    return 0.0f;
}

// A finite value, or the fallback.
float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

} // namespace

// The column starts as tall as its storey with no base and no capital, so the shaft has the full
// height until the other two get heights.
CColumn::CColumn(CSpatialStructure* parent, bool create) : CElement(parent, create), m_height(storeyHeightOf(parent)) {}

CColumn::~CColumn() = default;

CObjPointer<CColumn> CColumn::create(CSpatialStructure* parent, const std::string& shaftMesh,
                                     const std::string& shaftImage, const std::string& baseMesh,
                                     const std::string& baseImage, const std::string& capitalMesh,
                                     const std::string& capitalImage, float representationScale) {
    if (shaftMesh.empty())
        return CObjPointer<CColumn>();
    CObjPointer<CColumn> column(new CColumn(parent, true));
    CRepresentation* model = column->createRepresentation(MODEL_VIEW, 1.0f);
    // Forced, so that a base or capital takes its height from its mesh. Materials are gathered
    // afterwards because they are read from the loaded sub-meshes.
    if (column->init3DRepresentItems(model, shaftMesh, baseMesh, capitalMesh, true))
        column->getOriginalMaterialsFromMeshes();
    column->init2DRepresentItems(column->createRepresentation(PLAN_VIEW, representationScale), shaftImage, baseImage,
                                 capitalImage);
    // The elevation gets no image names; its branch in init2DRepresentItems sets bounds from the
    // model and does not read them.
    column->init2DRepresentItems(column->createRepresentation(ELEVATION_VIEW, representationScale), std::string(),
                                 std::string(), std::string());
    return column;
}

bool CColumn::isKindOf(EClassIdentification classId) const { return classId == ECI_Column || CElement::isKindOf(classId); }

EClassIdentification CColumn::getClassId() const { return ECI_Column; }

void CColumn::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// ---- Parts -----------------------------------------------------------------------------------

bool CColumn::init3DRepresentItems(CRepresentation* representation, const std::string& shaftMesh,
                                   const std::string& baseMesh, const std::string& capitalMesh, bool force) {
    // Without a shaft name nothing is touched, not even the base and the capital.
    if (!representation || shaftMesh.empty())
        return false;
    // Capital and base take their heights from their meshes when they have none.
    const auto fillPart = [&](size_t index, const std::string& name, float& height) {
        auto* item = dynamic_cast<CRepresentItem3D*>(ensureItem(representation, index, ERIT_Mesh3D));
        // An unnamed part keeps its item, so the indices of the other parts stay fixed. Unforced,
        // a part that already has its mesh is left as it is.
        if (!item || name.empty() || (!force && item->get3DMesh()))
            return;
        item->setName(name);
        item->loadExternal();
        // On this path a height of 0 means not set yet: a capital mesh 0.3 tall gives
        // m_capitalHeight 0.3, while a height set earlier stays. Unforced filling skips this step,
        // so a 0 read from a document remains 0.
        if (force && height == 0.0f)
            height = zExtent(meshBox(item));
    };
    fillPart(kCapitalItem, capitalMesh, m_capitalHeight);
    bool answer = true;
    if (auto* shaft = dynamic_cast<CRepresentItem3D*>(ensureItem(representation, kShaftItem, ERIT_Mesh3D))) {
        // The result is false here although nothing failed: it tells the caller that the shaft
        // kept the mesh it had.
        if (!force && shaft->get3DMesh()) {
            answer = false;
        } else {
            shaft->setName(shaftMesh);
            shaft->loadExternal();
        }
    }
    fillPart(kBaseItem, baseMesh, m_baseHeight);
    // Stacking needs the mesh bounds, so it waits until the three parts have been filled.
    onHeightsChanged();
    return answer;
}

void CColumn::init2DRepresentItems(CRepresentation* representation, const std::string& shaftImage,
                                   const std::string& baseImage, const std::string& capitalImage) {
    if (!representation)
        return;
    const CRepresentation* model = getModelRepresentation();
    if (representation->getViewKind() == PLAN_VIEW) {
        // Without a shaft image the plan stays untouched, even if base or capital images are
        // given.
        if (shaftImage.empty())
            return;
        const std::string names[kPartCount] = {capitalImage, shaftImage, baseImage};
        for (size_t i = 0; i < kPartCount; ++i) {
            // The type counts for items that have to be added; those already in the plan keep
            // theirs.
            CRepresentItem* item = ensureItem(representation, i, ERIT_VectorImage);
            if (!names[i].empty()) {
                item->setName(names[i]);
                item->loadExternal();
            }
            // Plan item i is bounded by model item 2 - i.
            const Ogre::AxisAlignedBox box = meshBox(item3DAt(model, kPartCount - 1 - i));
            // A null or infinite box is passed over and the item keeps the bounds it had. The
            // rectangle is the x and y range of the bare mesh, without the placement that stacking
            // gives it.
            if (box.isFinite())
                item->set2DBounds(CXRect(box.getMinimum().x, box.getMinimum().y, box.getSize().x, box.getSize().y));
        }
        return;
    }
    if (representation->getViewKind() != ELEVATION_VIEW)
        return;
    if (representation->getItems().empty())
        representation->getAutoRepresentItem(ERIT_VectorImage, false, true);
    Ogre::AxisAlignedBox merged;
    if (model)
        for (const auto& item : model->getItems())
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get())) {
                // A mesh has to be loaded before its bounds can count in the merged box.
                item3D->loadExternal();
                merged.merge(item3D->get3DBounds());
            }
    if (!merged.isFinite())
        return;
    // The rectangle's x is the model's x, and its y is the model's z. A merged box from x -0.2 to
    // 0.2 and z 0 to 3 gives the origin (-0.2, 0) and a size of 0.4 by 3.
    for (const auto& item : representation->getItems())
        if (item && item->is2D())
            item->set2DBounds(CXRect(merged.getMinimum().x, merged.getMinimum().z, merged.getSize().x, merged.getSize().z));
}

// The old names are cleared first, so a second call does not pile them up. Names are then added
// from capital to base: with one capital sub-mesh and two shaft sub-meshes, the capital's name is
// added first, then the shaft's two, then the base's. A part without a mesh adds nothing.
void CColumn::getOriginalMaterialsFromMeshes() {
    removeAllMaterialNames();
    const CRepresentation* model = getModelRepresentation();
    for (size_t i = 0; i < kPartCount; ++i)
        if (const CRepresentItem3D* item = item3DAt(model, i))
            if (const Ogre::MeshPtr& mesh = item->get3DMesh())
                for (unsigned s = 0; s < mesh->getNumSubMeshes(); ++s)
                    addMaterialName(mesh->getSubMesh(s)->getMaterialName());
}

// Scales each part's mesh along z to its target height and stands it on the part below. With a
// height of 3, a base of 0.2 and a capital of 0.3, the shaft gets 2.5 and the bottoms from capital
// to base are 2.7, 0.2 and 0. It has to run after a change of the heights or the meshes, or the
// parts keep their former stacking.
void CColumn::onHeightsChanged() {
    const CRepresentation* model = getModelRepresentation();
    // The setters keep room for a shaft, but heights read from a document are not compared with
    // each other. A height of 1 with a base of 0.75 and a capital of 0.5 would give -0.25, and the
    // shaft gets 0.001 instead.
    const float shaft = std::max(m_height - m_baseHeight - m_capitalHeight, kMinShaftHeight);
    const float targets[kPartCount] = {m_capitalHeight, shaft, m_baseHeight};
    const float bottoms[kPartCount] = {m_height - m_capitalHeight, m_baseHeight, 0.0f};
    for (size_t i = 0; i < kPartCount; ++i) {
        CRepresentItem3D* item = item3DAt(model, i);
        const Ogre::AxisAlignedBox box = meshBox(item);
        if (!item || !box.isFinite())
            continue;
        const float extent = box.getSize().z;
        // A flat mesh would mean a division by zero, and a target of 0 would squash the part to
        // nothing, so both cases use scale 1.
        const float scale = extent != 0.0f && targets[i] != 0.0f ? targets[i] / extent : 1.0f;
        const Ogre::Vector3& lo = box.getMinimum();
        const Ogre::Vector3& hi = box.getMaximum();
        // The mesh need not be centred or start at z 0. A shaft mesh from z -0.5 to 0.5 with a
        // target of 2.5 and a bottom of 0.2 gets scale 2.5 and the offset 0.2 + 1.25 = 1.45, so it
        // reaches from 0.2 to 2.7.
        item->setPlacement(Ogre::Vector3(-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, bottoms[i] - scale * lo.z),
                           Ogre::Quaternion::IDENTITY, Ogre::Vector3(1.0f, 1.0f, scale));
    }
    rebuild3DMesh();
    setStateFlags(SF_3DRepresentationInvalid);
}

void CColumn::rebuild3DMesh() {
    // Without the engine the heights and item placements still change; just the entities are left
    // out.
    if (!isOgreAlive())
        return;
    CXOgreLock::lock();
    // Both handlers log and swallow the failure, so that control reaches the unlock below. Ogre's
    // exception is itself a std::exception and has to be caught first to be logged with its
    // details.
    try {
        // The old entities go before new ones are made, and materials follow once there are
        // entities to carry them.
        destroyEntities();
        createEntities(true);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        logEngineException("CColumn", __LINE__, &e);
    } catch (const std::exception&) {
        logEngineException("CColumn", __LINE__, nullptr);
    }
    CXOgreLock::unlock();
}

// ---- Representations -------------------------------------------------------------------------

CRepresentation* CColumn::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CElement::createRepresentation(view, scale);
    if (!representation)
        return representation;
    switch (view) {
    // kBaseItem is the last part index, so asking for it adds the capital and shaft items too.
    case MODEL_VIEW: ensureItem(representation, kBaseItem, ERIT_Mesh3D); break;
    case PLAN_VIEW: ensureItem(representation, kBaseItem, ERIT_Image); break;
    case ELEVATION_VIEW:
        if (representation->getItems().empty())
            representation->getAutoRepresentItem(ERIT_VectorImage, false, true);
        break;
    default: break;
    }
    return representation;
}

void CColumn::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMesh();
}

// In the elevation the name is built from what shapes the outline: mesh names, heights and the
// transform suffix. Meshes cap.mesh and shaft.mesh with heights 3, 0 and 0.3 give
// cap_shaft_3_0_0.3, followed by the suffix and .svg. The usage, direction and size play no part
// there; other views take the base class's name.
std::string CColumn::generateAutoRepresentationImageName(int usage, IfcGeometricProjectionEnum view,
                                                         const Ogre::Vector3& direction, const CXSize& size) const {
    if (view != ELEVATION_VIEW)
        return CElement::generateAutoRepresentationImageName(usage, view, direction, size);
    std::string name;
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D && !item->getName().empty()) {
                if (!name.empty())
                    name += '_';
                name += std::filesystem::path(item->getName()).stem().string();
            }
    // No named mesh means an empty name, rather than one made of heights alone.
    if (name.empty())
        return name;
    char buffer[96];
    // Four significant digits are kept, so 3.00004 and 3 both print as 3.
    std::snprintf(buffer, sizeof buffer, "_%.4g_%.4g_%.4g", m_height, m_baseHeight, m_capitalHeight);
    name += buffer;
    Ogre::Matrix4 additional = Ogre::Matrix4::IDENTITY;
    const bool hasAdditional = splitAdditionalTransformForView(additional, view);
    // A negative determinant means that the additional transform mirrors the column.
    CRepresentItem3D::appendShared2DEVShapeSuffix(name, additional, hasAdditional && additional.determinant() < 0);
    return name + ".svg";
}

// A turn about the vertical axis leaves x and y of the quaternion at 0, so outside the elevation
// the answer is true just for a column tilted out of the upright.
bool CColumn::hasAdditionalTransformForView(IfcGeometricProjectionEnum view) const {
    const Ogre::Quaternion& q = getDirection();
    return view == ELEVATION_VIEW || std::fabs(q.x) >= 1e-6f || std::fabs(q.y) >= 1e-6f;
}

// The parent decides which bit of subType counts: 0x2 directly inside a group, 0x4 elsewhere. A
// subType of 0x6 fits both, and a column without a parent fits neither.
bool CColumn::isEVProduct(int subType) const {
    if (!getParent())
        return false;
    return (subType & (getParent()->getClassId() == ECI_Group ? 0x2 : 0x4)) != 0;
}

// ---- Sizes -----------------------------------------------------------------------------------

Ogre::AxisAlignedBox CColumn::getLocalAABB(unsigned flags) const {
    if ((flags & EAABB_SkipExcludedProducts) && (getOptionFlags() & OF_ExcludedFromWorldBoxes))
        return Ogre::AxisAlignedBox();
    const CRepresentation* model = getModelRepresentation();
    if (!model)
        return Ogre::AxisAlignedBox();
    Ogre::AxisAlignedBox items;
    for (const auto& item : model->getItems())
        if (const auto* item3D = dynamic_cast<const CRepresentItem3D*>(item.get()))
            items.merge(item3D->get3DBounds());
    // A null box has to stay null: giving it a z range here would turn a column without meshes
    // into a real box.
    if (!items.isFinite())
        return items;
    // With z taken from 0 to m_height the box spans the whole column even when a part is missing.
    // The placement's scale is not in it; getWidth and getDepth multiply that in.
    return Ogre::AxisAlignedBox(items.getMinimum().x, items.getMinimum().y, 0.0f, items.getMaximum().x,
                                items.getMaximum().y, m_height);
}

float CColumn::getWidth() const {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (box.isNull())
        return 0.0f;
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().x * getScale().x;
}

float CColumn::getDepth() const {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (box.isNull())
        return 0.0f;
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().y * getScale().y;
}

// The reverse of getWidth: a local box 0.4 wide and a width of 0.6 give an x scale of 1.5. A width
// of 0, or a box without extent, resets the scale to 1 and still counts as success. The height is
// not done this way, because scaling z would stretch the base and capital as well.
bool CColumn::_setWidth(float width) {
    if (!std::isfinite(width))
        return false;
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    const float extent = box.isFinite() ? box.getSize().x : 0.0f;
    CPlacement placement = getPlacement();
    placement.m_scale.x = extent != 0.0f && width != 0.0f ? width / extent : 1.0f;
    setPlacementData(placement);
    onPlacementChanged();
    return true;
}

// Works on y as _setWidth does on x, and leaves the other two scales alone.
bool CColumn::_setDepth(float depth) {
    if (!std::isfinite(depth))
        return false;
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    const float extent = box.isFinite() ? box.getSize().y : 0.0f;
    CPlacement placement = getPlacement();
    placement.m_scale.y = extent != 0.0f && depth != 0.0f ? depth / extent : 1.0f;
    setPlacementData(placement);
    onPlacementChanged();
    return true;
}

// The comparison is strict, so some shaft is left: with base and capital at 0.25 each, 0.5 is
// refused and 0.75 leaves a shaft of 0.25.
bool CColumn::_setHeight(float height) {
    if (!std::isfinite(height) || !(height > m_baseHeight + m_capitalHeight))
        return false;
    m_height = height;
    onHeightsChanged();
    return true;
}

// A height of 0 is allowed. When base and column are both to grow, the column's height may have to
// be set first, or the larger base is refused.
bool CColumn::setBaseHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f || !(m_height > m_capitalHeight + height))
        return false;
    m_baseHeight = height;
    onHeightsChanged();
    return true;
}

bool CColumn::setCapitalHeight(float height) {
    if (!std::isfinite(height) || height < 0.0f || !(m_height > m_baseHeight + height))
        return false;
    m_capitalHeight = height;
    onHeightsChanged();
    return true;
}

// Moves by the difference, so x and y stay as they are.
void CColumn::setElevation(float elevation) { moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation())); }

void CColumn::onPlacementChanged() {
    CElement::onPlacementChanged();
    invalidateLevelPlan();
    invalidateEVDrawingContoursList(true, true);
}

// The elevation binds to the corners of the model box, other views to those of the plan bound.
int CColumn::getFirstBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? kFirstBoxPoint : kFirstPlanPoint;
}

int CColumn::getLastBindingIndex(IfcGeometricProjectionEnum view) const {
    return view == ELEVATION_VIEW ? kLastBoxPoint : kLastPlanPoint;
}

// Points are in the column's local space. An index out of range, an empty plan bound or a box that
// is not finite gives the origin. The plan corners run along x first, while boxCorner runs along y
// first, so equal positions in the two groups need not match.
Ogre::Vector3 CColumn::getMeasurementPointAt(int index) const {
    if (index >= kFirstPlanPoint && index <= kLastPlanPoint) {
        const CXRect b = getLocal2DBound(PLAN_VIEW);
        if (!(b.size.width > 0.0f) || !(b.size.height > 0.0f))
            return Ogre::Vector3::ZERO;
        const float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
        const Ogre::Vector3 corners[4] = {{x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}};
        return corners[index];
    }
    if (index >= kFirstBoxPoint && index <= kLastBoxPoint) {
        const Ogre::AxisAlignedBox box = getLocalAABB(0);
        return box.isFinite() ? boxCorner(box, index - kFirstBoxPoint) : Ogre::Vector3::ZERO;
    }
    return Ogre::Vector3::ZERO;
}

// ---- Lifecycle -------------------------------------------------------------------------------

void CColumn::afterInsertEvent(CViewResourcer* view) {
    getRepresentations().loadExternalResources();
    CElement::afterInsertEvent(view);
    invalidateEVDrawingContoursList(true, true);
}

void CColumn::beforeRemoveEvent() {
    CElement::beforeRemoveEvent();
    invalidateLevelPlan();
    invalidateEVDrawingContoursList(true, true);
}

void CColumn::serialize(CRootSerializer& serializer) {
    CElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_columnHeight, m_height);
        serializer.storeValue(key_baseHeight, m_baseHeight);
        serializer.storeValue(key_capitelHeight, m_capitalHeight);
        return;
    }
    // The values go into locals first, so the members receive them after the checks. Stacking
    // waits for afterLoadEvent.
    float height = m_height, base = 0.0f, capital = 0.0f;
    serializer.loadValue(key_columnHeight, height);
    serializer.loadValue(key_baseHeight, base);
    serializer.loadValue(key_capitelHeight, capital);
    // Damaged values take the defaults: the storey's height, no base, no capital.
    m_height = finiteOr(height, storeyHeightOf(getParent()));
    m_baseHeight = std::isfinite(base) && base > 0.0f ? base : 0.0f;
    m_capitalHeight = std::isfinite(capital) && capital > 0.0f ? capital : 0.0f;
    const uint32_t version = serializer.getSerializeVersion();
    // The two version steps are independent: a document of version 200 gets both, one of 230 just
    // the elevation reset, one of 243 neither.
    if (version <= kLastVersionWithColumnElevation) {
        CPlacement placement = getPlacement();
        placement.m_location.z = 0.0f;
        setPlacementData(placement);
    }
    if (version <= kLastVersionWithoutPlanStroke)
        if (CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW))
            if (CDrawingInfo* info = plan->getFirstDrawingInfo())
                info->m_flags |= CDrawingInfo::kStroke;
}

void CColumn::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CRepresentation* model = getModelRepresentation();
    // Two items are the least that can hold a shaft, which has index 1. A missing base item then
    // counts as an unnamed part.
    if (model && model->getItems().size() >= 2) {
        const auto nameAt = [model](size_t i) {
            return i < model->getItems().size() && model->getItems()[i] ? model->getItems()[i]->getName() : std::string();
        };
        // The items are given their own names back. Unforced, loaded meshes and the document's
        // heights are kept, but with a named shaft the parts are stacked again.
        init3DRepresentItems(model, nameAt(kShaftItem), nameAt(kBaseItem), nameAt(kCapitalItem), false);
    }
    CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    if (plan && !plan->getItems().empty()) {
        const auto nameAt = [plan](size_t i) {
            return i < plan->getItems().size() && plan->getItems()[i] ? plan->getItems()[i]->getName() : std::string();
        };
        init2DRepresentItems(plan, nameAt(kShaftItem), nameAt(kBaseItem), nameAt(kCapitalItem));
    }
    // A missing elevation is made last, when the model can give it bounds; it takes the plan's
    // scale, or 1 without a plan.
    if (!getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        init2DRepresentItems(createRepresentation(ELEVATION_VIEW, plan ? plan->getScale() : 1.0f), std::string(),
                             std::string(), std::string());
    CElement::afterLoadEvent(view);
}

// Another kind of product passes on just what the base class copies. The heights are copied as
// plain values, without stacking the parts again, and m_canBeGlued keeps its own value.
void CColumn::eq(const CProduct* other) {
    CElement::eq(other);
    if (const auto* column = dynamic_cast<const CColumn*>(other)) {
        m_capitalHeight = column->m_capitalHeight;
        m_height = column->m_height;
        m_baseHeight = column->m_baseHeight;
    }
}

// The returned pointer is made from the raw one while the first still holds the copy, so the
// column is not released in between.
CObjPointer<CProduct> CColumn::clone() const {
    CObjPointer<CColumn> copy(new CColumn(getParent(), true));
    copy->eq(this);
    return CObjPointer<CProduct>(copy.get());
}

} // namespace zelkcore
