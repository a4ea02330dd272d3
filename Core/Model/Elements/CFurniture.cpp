/*
 * Builds furniture from a mesh and a plan symbol and keeps its model, plan and elevation
 * representations, its lights, its size and its flips in step. The model is filled before the
 * plan, both on creation and after loading, because the plan symbol depends on whether the mesh
 * was found. Width, depth and height come from the local box times the scale, and setting one of
 * them changes the scale. Lights hang on scene nodes that the element owns, so they are detached
 * before those nodes or entities are destroyed and attached again when entities are created.
 */
#include "Core/Model/Elements/CFurniture.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace zelkcore {

namespace {

// The case of the ending does not matter: "Chair.SVG" counts, while a name shorter than four
// characters does not.
bool endsWithSvg(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    // The parameter is an unsigned char because tolower is undefined for the negative values a
    // plain char can take.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".svg";
}

// An odd number of negative axes mirrors the shape, while two of them only turn it by half:
// (-1,1,1) is true and (-1,-1,1) is false.
bool hasOddFlips(const Ogre::Vector3& scale) {
    return ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1;
}

// Looks at the first item only. The result is null when there is no model, no item, or the first
// item is not a 3D one, so callers test just the pointer.
CRepresentItem3D* modelItemOf(const CRepresentation* model) {
    if (!model || model->getItems().empty())
        return nullptr;
    return dynamic_cast<CRepresentItem3D*>(model->getItems().front().get());
}

// The stand-in of a piece with nothing to show: its rectangle crossed corner to corner.
CObjPointer<CRepresentItem> crossedRectangle(const CXRect& bounds, uint32_t flags, const std::string& name) {
    CObjPointer<CRepresentItem> cross = CRepresentItem::create(ERIT_BezierPath);
    cross->setFlags(flags);
    cross->setName(name);
    auto shape = std::make_shared<CXBezierPath>();
    shape->appendBezierPathWithCrossedRect(bounds);
    // The cast relies on the item having been created as ERIT_BezierPath above.
    static_cast<CRepresentItemBezierPath*>(cross.get())->setShape(shape);
    cross->set2DBounds(bounds);
    return cross;
}

} // namespace

CFurniture::CFurniture(CSpatialStructure* parent, bool newGuid) : CElement(parent, newGuid) {}

CFurniture::~CFurniture() {
    // Entities live in Ogre and can only be taken down while it runs. This comes before the lights
    // are removed, because destroyEntities first detaches them from their scene node.
    if (isOgreAlive())
        destroyEntities();
    CRoomObject::clearRoomHints();
    CLightOwner::removeAllLights();
}

bool CFurniture::isKindOf(EClassIdentification classId) const {
    return classId == ECI_Furniture || CElement::isKindOf(classId);
}

EClassIdentification CFurniture::getClassId() const { return ECI_Furniture; }

void CFurniture::visit(CVisitor* visitor, CVisitor::Flags flags) {
    if (visitor)
        visitor->visit(this, flags);
}

// ---- Creation --------------------------------------------------------------------------------

CObjPointer<CFurniture> CFurniture::create(CSpatialStructure* parent, const std::string& meshName,
                                           const std::string& symbolName, float representationScale, bool flag) {
    // The empty mesh pointer makes the item load the mesh by its name.
    return createImpl(parent, meshName, Ogre::MeshPtr(), CPlacement(), symbolName, representationScale, flag);
}

CObjPointer<CFurniture> CFurniture::create(CSpatialStructure* parent, const std::string& meshName,
                                           const CPlacement& placement, const std::string& symbolName,
                                           float representationScale, bool flag) {
    return createImpl(parent, meshName, Ogre::MeshPtr(), placement, symbolName, representationScale, flag);
}

CObjPointer<CFurniture> CFurniture::createForImporter(CSpatialStructure* parent, const std::string& meshName,
                                                      const CPlacement& placement, const std::string& symbolName,
                                                      float representationScale) {
    // An odd number of flips needs a mesh that is itself mirrored, so it is loaded that way here
    // and handed over ready.
    const Ogre::MeshPtr mesh =
        CRepresentItem3D::loadMesh(meshName, hasOddFlips(placement.m_scale) ? CRepresentItem::kMirrorX : 0u);
    // The placement goes in with its flips: the item then carries the mirror mark of the mesh it
    // holds, so that a document read back loads the same mirrored mesh; the item's own placement
    // is still the one without flips.
    return createImpl(parent, meshName, mesh, placement, symbolName, representationScale, false);
}

// Shared by the create methods. It returns an object even when the mesh or symbol cannot be
// loaded; the representations then show something in their place.
CObjPointer<CFurniture> CFurniture::createImpl(CSpatialStructure* parent, const std::string& meshName,
                                               const Ogre::MeshPtr& mesh, const CPlacement& placement,
                                               const std::string& symbolName, float representationScale, bool flag) {
    CObjPointer<CFurniture> furniture(new CFurniture(parent, true));
    // Materials are taken over only when a real mesh came in, which is what initRepresentItem3D
    // reports.
    if (CRepresentation* model = furniture->createRepresentation(MODEL_VIEW, 1.0f))
        if (furniture->initRepresentItem3D(model, meshName, mesh, placement, flag))
            furniture->setMaterials();
    // Must follow the model step: initRepresentItem2D asks the model's item whether its mesh is
    // missing.
    if (CRepresentation* plan = furniture->createRepresentation(PLAN_VIEW, representationScale))
        furniture->initRepresentItem2D(plan, symbolName);
    furniture->createRepresentation(ELEVATION_VIEW, representationScale);
    return furniture;
}

bool CFurniture::initRepresentItem3D(CRepresentation* representation, const std::string& meshName,
                                     const Ogre::MeshPtr& mesh, const CPlacement& placement, bool flag) {
    CRepresentItem3D* item = modelItemOf(representation);
    if (!item)
        return false;
    item->setName(meshName);
    // Both marks are cleared first, so that they reflect only this call and not an earlier state
    // of the item.
    uint32_t flags = item->getFlags() & ~(CRepresentItem::kUseLodMesh | CRepresentItem::kMirrorX);
    if (flag)
        flags |= CRepresentItem::kUseLodMesh;
    if (hasOddFlips(placement.m_scale))
        flags |= CRepresentItem::kMirrorX;
    item->setFlags(flags);
    // The mirror mark now carries the flip, so a negative scale left in the placement would mirror
    // the mesh a second time.
    const CPlacement plain = placement.withoutFlips();
    item->setPlacement(plain.m_location, plain.m_direction, plain.m_scale);
    // A mesh handed in wins over loading by name. If loading fails, the item is marked missing
    // only when there was a name; an empty name leaves it without a mesh.
    if (mesh)
        item->set3DMesh(mesh);
    else if (!item->loadExternal() && !meshName.empty())
        item->set3DMeshAsMissing();
    // The placeholder of a missing mesh lends the furniture none of its materials.
    return item->get3DMesh() && !item->isMissing3DMesh();
}

// Does nothing while the furniture is invisible or has no mesh. It either takes the names from the
// mesh or puts the furniture's own names on it, depending on the counts.
void CFurniture::setMaterials() {
    const CRepresentItem3D* item = modelItemOf(getModelRepresentation());
    if (!isVisible() || !item || !item->get3DMesh())
        return;
    const Ogre::MeshPtr& mesh = item->get3DMesh();
    // With 3 submeshes and no names yet, the 3 names come from the mesh. With 3 of each, the
    // existing names are kept and applied, so a choice made earlier is not lost.
    if (mesh->getNumSubMeshes() != getMaterialNamesCount()) {
        removeAllMaterialNames();
        for (const Ogre::SubMesh* sub : mesh->getSubMeshes())
            addMaterialName(sub->getMaterialName());
    } else {
        applyMaterials();
    }
}

// Can be called again for the same representation, as afterLoadEvent does. The steps after the
// bounds apply only to the plan view and need a first item.
void CFurniture::initRepresentItem2D(CRepresentation* representation, const std::string& symbolName) {
    if (!representation)
        return;
    // Comes first because the crossed rectangle takes its size from the item's bounds.
    updateRepresentation2DBounds(representation->getViewKind());
    if (representation->getViewKind() != PLAN_VIEW || representation->getItems().empty())
        return;
    // A counted pointer of its own keeps the item alive when it is taken out of the list further
    // down.
    CObjPointer<CRepresentItem> item = representation->getItems().front();
    const CRepresentItem3D* model = modelItemOf(getModelRepresentation());
    const bool missing = model && model->isMissing3DMesh();
    if (item->isAutomatic()) {
        // The automatic item is traced or rendered from the mesh when it is drawn: loading it as
        // a symbol file would turn the outline into a picture of a name it does not have. A
        // missing mesh has no outline, and a crossed rectangle behind the item stands in for it.
        const auto& items = representation->getItems();
        // Any item that is not automatic is taken for the rectangle added earlier, so a repeated
        // call does not add another. That is also why the automatic mark is cleared from the flags
        // of the new one.
        const bool standIn = std::any_of(items.begin(), items.end(), [](const auto& i) { return i && !i->isAutomatic(); });
        if (missing && !standIn)
            representation->insertItemAt(crossedRectangle(item->get2DBounds(), item->getFlags() & ~CRepresentItem::kAutomatic,
                                                          symbolName),
                                         unsigned(items.size()));
        return;
    }
    const std::string image = missing ? std::string(kMissingObjectSymbol) : symbolName;
    // An item already loaded under the wanted name is not loaded again.
    bool loaded = item->isLoaded() && item->getName() == image;
    if (!loaded) {
        const ERepresentItemType wanted = endsWithSvg(image) ? ERIT_VectorImage : ERIT_Image;
        // The item's type must fit the kind of file. An item of the wrong type is exchanged for a
        // new one that takes over its flags and bounds at the same place.
        if (item->getRepresentType() != wanted) {
            CObjPointer<CRepresentItem> replacement = CRepresentItem::create(wanted);
            replacement->setFlags(item->getFlags());
            replacement->set2DBounds(item->get2DBounds());
            representation->removeItemAt(0, false);
            representation->insertItemAt(replacement, 0);
            item = replacement;
        }
        item->setName(image);
        loaded = item->loadExternal();
    }
    // The document keeps the symbol's name even while the missing-object picture shows.
    item->setName(symbolName);
    if (loaded)
        return;
    // Nothing to show: a crossed rectangle in the item's bounds stands for the object.
    const CObjPointer<CRepresentItem> cross = crossedRectangle(item->get2DBounds(), item->getFlags(), symbolName);
    // The rectangle replaces all items, so the one that failed to load is not drawn with it.
    representation->clearAllItems(false);
    representation->insertItemAt(cross, 0);
}

// Default items are added only to an empty representation, so asking again for a view that exists
// leaves its items as they are.
CRepresentation* CFurniture::createRepresentation(IfcGeometricProjectionEnum view, float scale) {
    CRepresentation* representation = CElement::createRepresentation(view, scale);
    if (!representation || !representation->getItems().empty())
        return representation;
    switch (view) {
    case MODEL_VIEW: representation->insertItemAt(CRepresentItem::create(ERIT_Mesh3D), 0); break;
    case PLAN_VIEW: representation->insertItemAt(CRepresentItem::create(ERIT_VectorImage), 0); break;
    case ELEVATION_VIEW:
        representation->insertItemAt(CRepresentItem::create(ERIT_BezierPath), 0);
        // An elevation gets an automatic item besides its path item; the model and plan views
        // start with one item.
        representation->getAutoRepresentItem(ERIT_VectorImage, false, true);
        break;
    default: break;
    }
    return representation;
}

void CFurniture::redefineInitialDrawSettings(IfcGeometricProjectionEnum view) {
    if (view != ELEVATION_VIEW)
        return;
    strokeElevationDrawing(CXColor::blackColor(), &CXColor::whiteColor());
}

void CFurniture::strokeElevationDrawing(const CXColor& stroke, const CXColor* fill) {
    CRepresentation* representation = getRepresentations().getFirstRepresentation(ELEVATION_VIEW);
    if (!representation)
        return;
    if (CDrawingInfo* info = representation->getFirstDrawingInfo()) {
        // The outline is switched on and the fill off. The fill colour below is only stored, and a
        // null fill keeps the colour there was.
        info->m_flags = uint16_t((info->m_flags | CDrawingInfo::kStroke) & ~CDrawingInfo::kFill);
        info->m_strokeColor = stroke;
        if (fill)
            info->m_fillColor = *fill;
    }
    setStateFlags(SF_PlanDrawingChanged);
}

// Only the model view has scene objects to rebuild; other views are ignored.
void CFurniture::updateRepresentation(IfcGeometricProjectionEnum view) {
    if (view == MODEL_VIEW)
        rebuild3DMesh();
}

// Replaces the scene entities by new ones. The order matters: the old ones go first, and materials
// and placement are applied to entities that already exist.
void CFurniture::rebuild3DMesh() {
    if (!isOgreAlive())
        return;
    CXOgreLock::lock();
    // Ogre and standard exceptions are caught and logged here, so the unlock after the handlers is
    // reached in those cases too.
    try {
        destroyEntities();
        createEntities(true);
        applyMaterials();
        updateSceneNodePlacement();
    } catch (const Ogre::Exception& e) {
        logEngineException("CFurniture", 477, &e);
    } catch (const std::exception&) {
        logEngineException("CFurniture", 481, nullptr);
    }
    CXOgreLock::unlock();
}

// Completes furniture read from a document: the model and its mesh first, then an elevation if
// there is none, then the symbols, and the base class after them.
void CFurniture::afterLoadEvent(IfcGeometricProjectionEnum view) {
    CRepresentation* model = getModelRepresentation();
    if (!model)
        model = createRepresentation(MODEL_VIEW, 1.0f);
    if (model && model->getItems().empty())
        model->insertItemAt(CRepresentItem::create(ERIT_Mesh3D), 0);
    if (model && !model->getItems().empty()) {
        CRepresentItem* first = model->getItems().front().get();
        if (first->loadExternal())
            setMaterials();
        else if (auto* item3D = dynamic_cast<CRepresentItem3D*>(first))
            item3D->set3DMeshAsMissing();
    }
    const CRepresentation* plan = getRepresentations().getFirstRepresentation(PLAN_VIEW);
    // The elevation takes the plan's scale; without a plan there is none to take and no elevation
    // is added.
    if (plan && !getRepresentations().getFirstRepresentation(ELEVATION_VIEW))
        createRepresentation(ELEVATION_VIEW, plan->getScale());
    // The name of the first item serves as the symbol name, because initRepresentItem2D leaves the
    // symbol's name there even when another picture is shown.
    for (IfcGeometricProjectionEnum kind : {PLAN_VIEW, ELEVATION_VIEW})
        if (CRepresentation* representation = getRepresentations().getFirstRepresentation(kind))
            initRepresentItem2D(representation,
                                representation->getItems().empty() ? std::string()
                                                                   : representation->getItems().front()->getName());
    CElement::afterLoadEvent(view);
    // A sort height of 0 counts as not set and is replaced by the real height, which needs the
    // mesh loaded above.
    if (getSortHeight() == 0.0f)
        setSortHeight(getHeight());
}

// ---- Copies ----------------------------------------------------------------------------------

void CFurniture::eq(const CProduct* other) {
    // The lights are a separate part that the base class does not bring along here; they are
    // copied only when the other product owns lights.
    CElement::eq(other);
    if (const CLightOwner* lights = other ? other->asLightOwner() : nullptr)
        CLightOwner::eq(*lights);
}

void CFurniture::makeSameAs(const CProduct* other, bool withPlacement) {
    if (!other)
        return;
    const CProduct* model = other;
    // If the opening has no filling, the opening itself remains the model.
    if (other->getClassId() == ECI_SlabOpening) {
        // A slab opening's first filling is the object the user sees.
        if (const auto* structure = dynamic_cast<const CSpatialStructure*>(other))
            if (!structure->getProducts().empty() && structure->getProducts().front())
                model = structure->getProducts().front().get();
    }
    CElement::makeSameAs(model, withPlacement);
    // The culling option is taken over only from furniture; from other products the present
    // setting stays.
    if (model->isKindOf(ECI_Furniture))
        setCullingOff(model->isCullingOff());
}

// The copy gets a guid of its own and names the same parent, but it is not inserted into that
// parent here.
CObjPointer<CProduct> CFurniture::clone() const {
    CObjPointer<CFurniture> copy(new CFurniture(getParent(), true));
    copy->eq(this);
    return CObjPointer<CProduct>(copy.get());
}

bool CFurniture::setCullingOff(bool off) {
    setOptionFlags(off ? getOptionFlags() | OF_CullingOff : getOptionFlags() & ~OF_CullingOff);
    return true;
}

// ---- Events ----------------------------------------------------------------------------------

void CFurniture::afterInsertEvent(CViewResourcer* view) {
    // Meshes and pictures are loaded before the base class handles the insertion.
    getRepresentations().loadExternalResources();
    CElement::afterInsertEvent(view);
    // Classes derived from this one report another id and skip this step, here and in the other
    // events.
    if (getClassId() == ECI_Furniture)
        invalidateEVDrawingContoursList(false, true);
}

void CFurniture::beforeRemoveEvent() {
    CElement::beforeRemoveEvent();
    if (getClassId() == ECI_Furniture)
        invalidateEVDrawingContoursList(false, true);
}

void CFurniture::removeAllLights() { CLightOwner::removeAllLights(); }

void CFurniture::destroyScene() {
    // The lights must leave the scene node before the base class takes the scene down.
    detachLightsFromSceneNode();
    CElement::destroyScene();
}

// The base class makes the entities first, because the lights are hung under the node made for the
// first of them.
void CFurniture::createEntities(bool withShadows) {
    CElement::createEntities(withShadows);
    if (!isOgreAlive() || !getSceneNode() || !isVisible())
        return;
    if (getLightsCount() == 0)
        return;
    CXOgreLockGuard lock;
    // The lamp's lights stand in the space of its mesh: under the node of its first 3D item, which
    // is made for them with the item's placement when the item has no mesh to draw; under the
    // owner's node when there is no such item.
    Ogre::SceneNode* node = getSceneNodeForEntity(0);
    const CRepresentation* model = getModelRepresentation();
    const auto* item = model && !model->getItems().empty()
                           ? dynamic_cast<const CRepresentItem3D*>(model->getItems().front().get())
                           : nullptr;
    if (!node && item) {
        std::string name;
        generateSceneName(name, getRoot(), 0);
        node = getSceneNode()->createChildSceneNode(name);
        node->setPosition(item->getPosition());
        node->setOrientation(item->getOrientation());
        node->setScale(item->getScale());
    }
    // With neither an entity node nor a 3D item, the furniture's own node carries the lights.
    attachLightsToSceneNode(node ? node : getSceneNode());
}

void CFurniture::destroyEntities() {
    if (!isOgreAlive() || !getSceneNode())
        return;
    // The lights are only detached, not removed, so the next createEntities can attach them again.
    detachLightsFromSceneNode();
    CElement::destroyEntities();
}

void CFurniture::updateSceneNodePlacement() {
    CElement::updateSceneNodePlacement();
    // Told after the base class has moved the node, so that what depends on the node sees the new
    // placement.
    onSceneNodePlacementChanged();
}

void CFurniture::onPlacementChanged() {
    CElement::onPlacementChanged();
    if (getClassId() == ECI_Furniture)
        invalidateEVDrawingContoursList(false, true);
}

// ---- Sizes -----------------------------------------------------------------------------------

float CFurniture::getWidth() const {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (box.isNull())
        return 0.0f;
    // The box is unscaled, so the scale is multiplied in: an extent of 0.5 at scale 2 gives 1.0. A
    // null box gives 0 and an infinite one infinity; depth and height follow the same rule on
    // their axes.
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().x * getScale().x;
}

float CFurniture::getDepth() const {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (box.isNull())
        return 0.0f;
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().y * getScale().y;
}

float CFurniture::getHeight() const {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    if (box.isNull())
        return 0.0f;
    return box.isInfinite() ? std::numeric_limits<float>::infinity() : box.getSize().z * getScale().z;
}

// Axis 0, 1 or 2 stands for x, y or z. The size is divided by the unscaled extent, so the new
// scale replaces the old one instead of multiplying it: an extent of 0.8 and a size of 1.2 give
// 1.5.
bool CFurniture::setSizeOnAxis(int axis, float size) {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    const float extent = box.isFinite() ? box.getSize()[axis] : 0.0f;
    CPlacement placement = getPlacement();
    // Without an extent to scale, or for a zero size, the scale stays 1 rather than 0 or infinite.
    placement.m_scale[axis] = extent != 0.0f && size != 0.0f && std::isfinite(size / extent) ? size / extent : 1.0f;
    setPlacementData(placement);
    onPlacementChanged();
    return true;
}

bool CFurniture::_setWidth(float width) { return setSizeOnAxis(0, width); }
bool CFurniture::_setDepth(float depth) { return setSizeOnAxis(1, depth); }

bool CFurniture::_setHeight(float height) {
    setSizeOnAxis(2, height);
    // Read after the scale has changed, so the sort height follows the new height.
    setSortHeight(getHeight());
    return true;
}

// Moves by the difference only, so x and y stay: from 0.5 to 2.0 the move is 1.5 upwards.
void CFurniture::setElevation(float elevation) { moveBy(Ogre::Vector3(0.0f, 0.0f, elevation - getElevation())); }

void CFurniture::setSortHeight(float height) {
    // Without a parent there is no order among siblings to keep, so the value is set directly.
    if (!getParent()) {
        CProduct::setSortHeight(height);
        return;
    }
    changeSortKey([&] { CProduct::setSortHeight(height); });
    // A group has a sort height of its own, which is updated once the member's has changed.
    if (getParent()->isKindOf(ECI_Group))
        static_cast<CGroup*>(getParent())->updateSortHeight();
}

// ---- Flips -----------------------------------------------------------------------------------

bool CFurniture::flipX() {
    // The first step mirrors the 3D items themselves; the lights and the plan symbol have to
    // follow below, or the views would disagree.
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get()))
                item3D->flipOuterX(true);
    invalidateModel();
    flipLightsX();
    // The exclusive or toggles the mark, so a second flip restores the first state.
    setPlanView2DFlips(getPlanView2DFlips() ^ CRepresentItem::kMirrorX);
    return true;
}

bool CFurniture::flipY() {
    // Doors and windows mirror about their own origin: it is their hinge side in the opening.
    const bool aboutCentre = getClassId() != ECI_Door && getClassId() != ECI_Window;
    if (const CRepresentation* model = getModelRepresentation())
        for (const auto& item : model->getItems())
            if (auto* item3D = dynamic_cast<CRepresentItem3D*>(item.get()))
                item3D->flipOuterY(aboutCentre);
    invalidateModel();
    // The lamp's light goes with the mirrored lamp, to the other side in y.
    flipLightsY();
    // The plan symbol is mirrored by its own mark, separate from the one for x, so both can be set
    // at once.
    setPlanView2DFlips(getPlanView2DFlips() ^ CRepresentItem::kMirrorY);
    return true;
}

// Turns the object by half about its own vertical axis and shifts it so that it stays in place.
// Without a finite box only the turn is made.
bool CFurniture::flipSides() {
    const Ogre::AxisAlignedBox box = getLocalAABB(0);
    CPlacement placement = getPlacement();
    if (box.isFinite()) {
        // The box centre twice (the sum of its corners) carried by the direction: after the half
        // turn the object covers the same ground again.
        const Ogre::Vector3 sum(box.getMinimum().x + box.getMaximum().x, box.getMinimum().y + box.getMaximum().y, 0.0f);
        // A half turn sends a local x to -x, and adding the sum of the corners brings it back into
        // the box: in a box from 0 to 2 the point 0.5 goes to -0.5 + 2 = 1.5. The shift must be
        // computed before the direction changes below.
        placement.m_location += placement.m_direction * (sum * placement.m_scale);
    }
    const Ogre::Quaternion q = placement.m_direction;
    // This is the old direction times a half turn about local z: the identity (1,0,0,0) becomes
    // (0,0,0,1).
    placement.m_direction = Ogre::Quaternion(-q.z, q.y, -q.x, q.w);
    setPlacementData(placement);
    // Dimensions bound to the object's points are renumbered by the structure once dimensions
    // exist.
    onPlacementChanged();
    return true;
}

void CFurniture::serialize(CRootSerializer& serializer) {
    CElement::serialize(serializer);
    if (!serializer.isReading()) {
        serializer.storeValue(key_sortHeight, getSortHeight());
    } else {
        float height = 0.0f;
        // A height that is not finite is ignored, since it could not be sorted by.
        if (serializer.loadValue(key_sortHeight, height) && std::isfinite(height))
            setSortHeight(height);
        // Runs after the base class has read the representations, because the conversions change
        // their items and drawing settings.
        convertOlderDocumentValues(serializer);
    }
    // Lights come last in both directions, so reading follows the order of writing.
    serializeLights(serializer);
}

// Each step has its own last version, so a document passes through every step whose limit it does
// not exceed: version 230 skips the first two and gets the flips and the mesh mark.
void CFurniture::convertOlderDocumentValues(CRootSerializer& serializer) {
    const uint32_t version = serializer.getSerializeVersion();
    CProductRepresentation& representations = getRepresentations();
    // Older plans were always outlined.
    if (version <= 221)
        if (CRepresentation* plan = representations.getFirstRepresentation(PLAN_VIEW))
            if (CDrawingInfo* info = plan->getFirstDrawingInfo())
                info->m_flags |= CDrawingInfo::kStroke;
    // The glue sides moved to the glueable part's own values later.
    int gluedBy = 0;
    if (version <= 223 && serializer.loadValue(key_gluedBy, gluedBy)) {
        // All sides are cleared first, so only the stored ones remain set; a stored 0 leaves none.
        setGluedBy(EGBT_AllSides, false);
        // The mask drops bits that do not stand for a side.
        if (const uint16_t sides = uint16_t(gluedBy) & EGBT_AllSides)
            setGluedBy(static_cast<EGluedByType>(sides), true);
    }
    int flips = 0;
    if (version <= 235 && serializer.loadValue(key_flips, flips)) {
        // Only the two mirror bits are replaced and other bits stay. A value with just
        // kLegacyFlipX sets kMirrorX and leaves kMirrorY clear.
        const uint32_t kept = getPlanView2DFlips() & ~(CRepresentItem::kMirrorX | CRepresentItem::kMirrorY);
        setPlanView2DFlips(kept | ((flips & kLegacyFlipX) ? CRepresentItem::kMirrorX : 0u) |
                           ((flips & kLegacyFlipY) ? CRepresentItem::kMirrorY : 0u));
    }
    // Their meshes were always shown through their detail levels.
    if (version <= 261)
        if (const CRepresentation* model = representations.getFirstRepresentation(MODEL_VIEW))
            if (!model->getItems().empty() && model->getItems().front() && !model->getItems().front()->isAutomatic())
                model->getItems().front()->setFlags(model->getItems().front()->getFlags() | CRepresentItem::kUseLodMesh);
}

} // namespace zelkcore
