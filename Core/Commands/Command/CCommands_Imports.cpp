/*
 * Brings imported products, scene cameras, lights and whole homes into the open project, and makes
 * the adjustments that follow: units, custom scale, size rounding, storey choice, group origin.
 * New products and cameras enter through one property, key 209 set on a spatial structure or the
 * site, and the undo step is named only when that call reports success. Lights take another way:
 * each is created on the nearest imported piece that can own lights. Placement is settled before
 * insertion, while selection and view context come after it. Where undo is recorded by hand, the
 * order of recording and changing matters.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Commands/Undo/CUndoActionScaleProduct.h"
#include "Core/Model/Units/CMetrics.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Rooms/CColumn.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CPanel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace zelkcore {

namespace {

// Finds the storey of a building whose height range holds a world point: from minus the thickness
// of the slab below it (unbounded for the lowest storey) up to its height (unbounded for the
// topmost one). Storeys without a slab below hold nothing.
class CSpatialStructureFinderVisitor {
public:
    // Both end storeys are looked up once, and visit() compares pointers with them. In a building
    // with a single storey the two are the same, so its range is open at both ends.
    CSpatialStructureFinderVisitor(const CBuilding* building, const Ogre::Vector3& point)
        : m_lowest(building->findStorey(0)), m_topmost(building->findTopmostStorey()), m_point(point) {}

    // The first storey that matches wins, and later calls return at once. Children that are not
    // storeys fail the cast and are passed over.
    void visit(CProduct* product) {
        auto* storey = dynamic_cast<CBuildingStorey*>(product);
        if (m_found || !storey)
            return;
        const CBuildingSlab* below = storey->getBuildingSlabBelowThis();
        if (!below)
            return;
        constexpr float kFar = std::numeric_limits<float>::max();
        // With a slab of 0.3 below and a height of 2.8, a middle storey holds z from -0.3 up to
        // but not including 2.8. The half-open range keeps a point on the border out of two
        // adjoining storeys.
        const float lower = storey == m_lowest ? -kFar : -below->getThickness();
        const float upper = storey == m_topmost ? kFar : storey->getHeight();
        // The height is measured in the storey's own coordinates, so the limits above need no
        // storey elevation added.
        const float z = (CProduct::get3DTransform(nullptr, storey) * m_point).z;
        if (lower <= z && z < upper)
            m_found = storey;
    }
    CBuildingStorey* found() const { return m_found; }

private:
    const CBuildingStorey* m_lowest;
    const CBuildingStorey* m_topmost;
    Ogre::Vector3 m_point;
    CBuildingStorey* m_found = nullptr;
};

} // namespace

namespace {

// The undo step of an import carries what was imported: "Import Chair".
std::string importActionName(const CProduct& product) {
    const std::string title = product.getTitleName();
    return title.empty() ? std::string("Import") : "Import " + title;
}

} // namespace

CObjPointer<CSpatialStructure> CCommands::getTargetSpatialStructureTnR(const CObjPointer<CProduct>& oldProduct,
                                                                       const CObjPointer<CProject>& project) {
    // An old product without a parent gives a null target; there is no falling back to the current
    // structure.
    if (oldProduct)
        return CObjPointer<CSpatialStructure>(oldProduct->getParent());
    return project ? CObjPointer<CSpatialStructure>(project->getCurrentSpatialStructurePtr(PLAN_VIEW)) : nullptr;
}

// Inserts the new product where the old one stands, or in the plan's current structure, and leaves
// it selected. With justImported set, the old product only tells the place and is not removed. The
// target is worked out first, while the old product still has its parent.
void CCommands::replaceProductTnR(CObjPointer<CProduct> newProduct, CObjPointer<CProduct> oldProduct,
                                  bool justImported) {
    if (!m_pProject || !newProduct)
        return;
    // The rule of getTargetSpatialStructureTnR, without a counted reference to the project, which
    // its document owns.
    const CObjPointer<CSpatialStructure> target(oldProduct ? oldProduct->getParent()
                                                           : m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW));
    if (!target)
        return;
    if (justImported) {
        setValueForKey(newProduct.get(), nullptr, 78, 7);
        setValueForKey(newProduct.get(), nullptr, 80, 0);
        // The move comes before the insertion below, so the structure receives the product at its
        // final place.
        if (UIController* controller = m_pProject->getUIController())
            controller->moveJustImportedObjectToVisibleArea(newProduct);
    }
    if (setValueForKey(target.get(), newProduct.get(), 209, 1))
        setActionName(justImported ? importActionName(*newProduct).c_str() : "");
    // The new panel is snapped into a host while the old one is still in its own; the old one is
    // taken out only afterwards.
    if (newProduct->isKindOf(ECI_Panel))
        snapAndInsertPanelIntoHost(CObjPointer<CPanel>(static_cast<CPanel*>(newProduct.get())), false);
    if (oldProduct && !justImported) {
        // The panel leaves its hosts before it leaves the structure, so that no host is left
        // holding a panel that is gone.
        if (oldProduct->isKindOf(ECI_Panel))
            removePanelFromAllPanelHosts(CObjPointer<CPanel>(static_cast<CPanel*>(oldProduct.get())));
        removeProductFromSpatialStructure(oldProduct.get(), false);
    }
    CSelection* selection = m_pProject->getSelection();
    // Clearing first leaves the new product as the only one selected.
    selection->deselectAll();
    selection->selectProduct(newProduct);
}

namespace {

// One NaN or infinity in the transform or in a listed number rejects the whole light;
// addCameraAndLightLists then skips it and goes on with the next.
bool isFiniteLight(const CBaseImporter::CommonLightInfo& light) {
    const float values[] = {light.diffuseColour.r,   light.diffuseColour.g,   light.diffuseColour.b,
                            light.specularColour.r,  light.specularColour.g,  light.specularColour.b,
                            light.attenuationConstant, light.attenuationLinear, light.attenuationQuadratic,
                            light.spotOuterAngle,    light.spotFalloff,       light.glowWidth,
                            light.glowHeight,        light.luminosity};
    return CoreMath::isFinite(light.transform) &&
           std::all_of(std::begin(values), std::end(values), [](float v) { return std::isfinite(v); });
}

// A group contributes its members' lists in order, anything else itself.
void getFurnitureFlatList(CProduct* product, std::vector<CProduct*>& list) {
    if (!product)
        return;
    // Nested groups unfold depth first: a group of A, a group of B and C, and D gives A, B, C, D.
    // That order decides ties when a light looks for its owner. The list holds plain pointers,
    // good only while the product tree keeps its members.
    if (product->getClassId() == ECI_Group) {
        for (const auto& member : static_cast<CGroup*>(product)->getProducts())
            getFurnitureFlatList(member.get(), list);
        return;
    }
    list.push_back(product);
}

// The camera of an imported scene looks along its own -Z with Y up; ours along +X with Z up.
const Ogre::Quaternion& importedCameraCorrection() {
    // The right-hand turn applies first. Our +X goes to +Y by the quarter turn about Z, then to -Z
    // by the one about X; our +Z stays put in the first and goes to +Y in the second. So our view
    // and up directions land on those of the imported camera.
    static const Ogre::Quaternion correction = Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X) *
                                              Ogre::Quaternion(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Z);
    return correction;
}

} // namespace

// Places the cameras and lights of an imported scene relative to the product made from it. The
// product's present transform is used, so it must already stand where it is to stay. A bad camera
// or light is skipped by itself, while a bad root transform stops everything.
void CCommands::addCameraAndLightLists(CProduct* product, const CBaseImporterExtras* extras) {
    CSite* site = m_pProject ? m_pProject->getSite() : nullptr;
    if (!product || !extras || !site || (extras->cameras.empty() && extras->lights.empty()))
        return;
    // A root transform that cannot be inverted would place everything at no number.
    const Ogre::Matrix4& root = extras->transform;
    // A last row other than 0, 0, 0, 1 would carry a perspective part, and a position read from
    // the translation column alone would then be wrong.
    if (!CoreMath::isFinite(root) || !CoreMath::isInvertible(root) || root[3][0] != 0.0f || root[3][1] != 0.0f ||
        root[3][2] != 0.0f || root[3][3] != 1.0f)
        return;
    // The inverse takes away the scene's root transform and the product's own takes its place. A
    // camera recorded exactly at the root therefore comes out at the product's origin, since
    // root.inverse() * root cancels.
    const Ogre::Matrix4 toSite = CProduct::get3DTransform(product, site) * root.inverse();
    // Finite factors can still overflow when inverted or multiplied, so the result is tested
    // again.
    if (!CoreMath::isFinite(toSite))
        return;

    for (const auto& [name, transform] : extras->cameras) {
        const Ogre::Matrix4 world = toSite * transform;
        if (!CoreMath::isFinite(transform) || !CoreMath::isFinite(world))
            continue;
        CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, world.getTrans());
        if (!camera)
            continue;
        // The correction stands on the right so that it acts in the camera's own axes, before the
        // scene's rotation. Orientation and name are set before the site receives the camera.
        camera->orientTo(CoreMath::rotationOf(world) * importedCameraCorrection());
        camera->setCustomName(name);
        // The cameras belong to the import's step and keep its name.
        if (setValueForKey(site, camera.get(), 209, 1))
            setActionName(importActionName(*product).c_str());
    }

    if (extras->lights.empty())
        return;
    std::vector<CProduct*> furniture;
    getFurnitureFlatList(product, furniture);
    for (const CBaseImporter::CommonLightInfo& record : extras->lights) {
        if (!isFiniteLight(record))
            continue;
        const Ogre::Matrix4 world = toSite * record.transform;
        const Ogre::Vector3 at = world.getTrans();
        // The light goes to the piece whose box has the nearest corner; a tie keeps the earlier.
        CProduct* owner = nullptr;
        // Starting from infinity lets the first finite distance win. For a light at the centre of
        // a cube of side 4 the corners are about 3.46 away, so another piece with a corner 1 away
        // gets the light.
        float nearest = std::numeric_limits<float>::infinity();
        for (CProduct* candidate : furniture) {
            if (!candidate || !candidate->asLightOwner())
                continue;
            const Ogre::AxisAlignedBox box = candidate->getWorldAABB(0);
            // A null box fails this test as well as an infinite one; neither has corners to
            // measure.
            if (!box.isFinite())
                continue;
            for (const Ogre::Vector3& corner : box.getAllCorners()) {
                const float distance = corner.distance(at);
                if (distance < nearest) {
                    nearest = distance;
                    owner = candidate;
                }
            }
        }
        // Without a piece that can own lights there is nothing to hang the light on, and it is
        // dropped.
        if (!owner)
            continue;
        const Ogre::Matrix4 ownerToSite = CProduct::get3DTransform(owner, site);
        CLightOwner* lights = owner->asLightOwner();
        // Both conditions are needed. Otherwise the record's specular colour, glow size,
        // luminosity and visibility are left unused.
        const bool extended = record.hasProgramAttributes && !record.glowMaterialName.empty();
        CLight* light = lights->createAddLight(CXSize(0.25f, 0.25f), extended);
        if (!light)
            continue;
        // Any type code other than 1 or 2 becomes a point light, so an unknown code still gives
        // light.
        light->setType(record.type == 1 ? CLight::ELT_Directional : record.type == 2 ? CLight::ELT_Spot
                                                                                      : CLight::ELT_Point);
        // A glow marks where a light stands; a directional light from a file (a sun) stands
        // nowhere, and its default glow showed as a plain square out beside the model.
        light->setBBSMatName(record.type == 1 ? "" : CLight::kDefaultFlareMaterial);
        const Ogre::Quaternion back = CoreMath::rotationOf(ownerToSite).Inverse();
        const Ogre::Vector3 scale = owner->getScale();
        const Ogre::Vector3 offset = at - ownerToSite.getTrans();
        // An axis with zero scale leaves the offset undivided, which keeps infinity and NaN out of
        // the position.
        const auto divided = [](float value, float by) { return by != 0.0f ? value / by : value; };
        light->setPosition(back * Ogre::Vector3(divided(offset.x, scale.x), divided(offset.y, scale.y),
                                                divided(offset.z, scale.z)));
        // The light shines along its own -Z. The world rotation turns that into a site direction,
        // and the inverse of the owner's rotation turns it into the owner's axes.
        light->setDirection(back * (CoreMath::rotationOf(world) * Ogre::Vector3::NEGATIVE_UNIT_Z));
        const CXColor diffuse(record.diffuseColour.r, record.diffuseColour.g, record.diffuseColour.b,
                              record.diffuseColour.a);
        // The diffuse colour serves as the specular one too, unless the extended branch below
        // replaces it.
        light->setSpecularColour(diffuse);
        light->setDiffuseColour(diffuse);
        light->setAttenuationAndUpdateRange(record.attenuationConstant, record.attenuationLinear,
                                            record.attenuationQuadratic);
        // The record's angle is in degrees: 45 becomes about 0.785 radians, and the same value is
        // passed for both angles.
        const float outer = Ogre::Degree(record.spotOuterAngle).valueRadians();
        light->setSpotlightRange(outer, outer, record.spotFalloff);
        // This has to follow the general settings, because it overwrites the specular colour and
        // the default glow material given above.
        if (extended) {
            light->setSpecularColour(CXColor(record.specularColour.r, record.specularColour.g,
                                             record.specularColour.b, record.specularColour.a));
            light->setBBSMatName(record.glowMaterialName);
            light->setBillboardSize(CXSize(record.glowWidth, record.glowHeight));
            light->setLuminosity(record.luminosity);
            light->setVisible(record.visible, owner->isVisible());
        }
        // The owner is refreshed once for each light added, after the light has all its settings.
        owner->updateRepresentation(MODEL_VIEW);
    }
}
// Puts a placeholder for an element still to be downloaded into the plan's current structure and
// selects it. The controller, the plan's view context and the structure must all exist; otherwise
// it returns false before anything is created.
bool CCommands::createPendingElement(const std::string& address, const std::string& fileName,
                                     const std::string& details) {
    UIController* controller = m_pProject ? m_pProject->getUIController() : nullptr;
    CViewContext* context = m_pProject ? m_pProject->getViewContext(PLAN_VIEW) : nullptr;
    CSpatialStructure* structure = m_pProject ? m_pProject->getCurrentSpatialStructurePtr(PLAN_VIEW) : nullptr;
    if (!controller || !context || !structure)
        return false;
    CObjPointer<CPendingElement> pending =
        CPendingElement::create(structure, context->getTargetScale(), address, fileName);
    if (!pending)
        return false;
    // The details address is set before the download is allowed, so it is in place whenever
    // loading starts.
    pending->setDetailsURL(details);
    pending->allowDownload();
    pending->afterLoadEvent(IfcGeometricProjectionEnum(0));
    const CObjPointer<CProduct> product(pending.get());
    controller->moveJustImportedObjectToVisibleArea(product);
    if (setValueForKey(structure, product.get(), 209, 1))
        setActionName("");
    CSelection* selection = m_pProject->getSelection();
    selection->deselectAll();
    selection->selectProduct(product);
    // This comes after the insertion, so that the new element is among the structure's products
    // when the context is handed on.
    structure->setViewContextForDependentProducts(context);
    return true;
}

void CCommands::insertJustImportedSH3DProject() {
    if (!m_pProject)
        return;
    // The view boxes are brought up to date before zooming, which would otherwise fit the view to
    // the extent from before the import.
    m_pProject->forceUpdateAllViewBoxes({});
    if (UIController* controller = m_pProject->getUIController()) {
        if (controller->is2DPlanViewVisible())
            if (CView2DBaseResourcer* plan = controller->getView2DPlanResourcer())
                plan->setZoomToFit(1);
        // A home read into the window leaves the elevation showing nothing. An opened document
        // whose elevation shows nothing gets the current storey as the view is made; the home
        // gets it now, so that it saves the same before and after it is opened again.
        if (auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(controller->getView2DPanelHostResourcer())) {
            const CViewContext* context = elevation->getViewContext();
            // An elevation that already inspects a product is left alone. Otherwise it gets its
            // default host, its boxes are computed again for that host, and the zoom follows only
            // if there is content to fit.
            if (context && !context->getInspectedProduct()) {
                elevation->setDefaultPanelHost(false);
                m_pProject->forceUpdateAllViewBoxes({elevation});
                if (!elevation->getContentRect(false).isEmpty())
                    elevation->setZoomToFit(1);
            }
        }
        controller->updateUserInterface(true, true);
    }
}

// Only finds the storey; the product is not moved. The result is null when the product has no
// storey or building, or when no storey's range holds its origin.
CObjPointer<CBuildingStorey> CCommands::findProductAppropriateBuildingStorey(const CObjPointer<CProduct>& product) {
    const CBuildingStorey* own = product ? product->getMyBuildingStorey() : nullptr;
    const CBuilding* building = own ? own->getMyBuilding() : nullptr;
    if (!building)
        return nullptr;
    // The location is given in the parent's coordinates, so the parent's transform takes it to the
    // world. In an untilted parent at height 3, a location at z 4 gives 7, which a storey based at
    // 6 sees as 1.
    const Ogre::Vector3 point = CProduct::get3DTransform(product->getParent(), nullptr) * product->getLocation();
    CSpatialStructureFinderVisitor finder(building, point);
    for (const auto& child : building->getProducts())
        finder.visit(child.get());
    return CObjPointer<CBuildingStorey>(finder.found());
}
bool CCommands::setProjectCustomScale(const std::string& nominator, const std::string& denominator) {
    if (!m_pProject)
        return false;
    const std::string text = glueNominatorAndDenominator(nominator, denominator);
    // The added one stores the terminating zero with the text, so four characters take five bytes.
    return setDataForKey(nullptr, kKeyCustomScaleText, text.c_str(), text.size() + 1);
}

bool CCommands::useProjectCustomScale(bool use) {
    // Asking for the state already in force returns false before any undo is recorded.
    if (!m_pProject || m_pProject->isCustomScaleSet() == use)
        return false;
    // Undo gives back what the switch replaces: the drawing scale, or the custom scale text.
    if (use) {
        // The old value has to be read before the switch at the end, or undo would hold the new
        // one.
        float scale = 0.0f;
        if (getValueForKey(nullptr, kKeyDrawingScale, &scale))
            prepareUndoForKey(nullptr, kKeyDrawingScale, scale, nullptr);
    } else {
        std::vector<char> text;
        if (getDataForKey(nullptr, kKeyCustomScaleText, text))
            prepareUndoForKey(nullptr, kKeyCustomScaleText, text.data(), text.size(), nullptr);
    }
    return setValueForKey(nullptr, nullptr, kKeyCustomScaleSet, use ? 1 : 0);
}

bool CCommands::setProjectMetricIndex(EMetric metric) {
    // The metric is set first because the adjustment at the end works from the project's current
    // metric.
    if (!m_pProject || !setValueForKey(nullptr, nullptr, kKeyDefaultMetric, int(metric)))
        return false;
    // The new unit rounds the height of a storey not drawn in yet, and a storey's height also
    // becomes the project's default storey height, so undoing the rounding alone would leave the
    // storey's height as the default: the default is recorded before it, and undo gives it back
    // after.
    const float defaultHeight = m_pProject->getDefaultStoreyHeight();
    if (std::isfinite(defaultHeight))
        prepareUndoForKey(nullptr, 41, defaultHeight, nullptr);
    // The argument is true only when this object is the project's own undoable command set.
    m_pProject->adjustDefaultsToCurrentMetric(m_pProject->getCommands(true) == this);
    return true;
}

bool CCommands::scaleProductWithFactor(CObjPointer<CProduct> product, float factor, EAxesCombination axes) {
    // A factor that is not a finite positive number would give sizes no document can hold.
    if (!product || !std::isfinite(factor) || !(factor > 0.0f) || product->isLocked())
        return false;
    if (!product->scaleWithRatio(factor, axes))
        return false;
    // Undo scales by the inverse along the same axes: a factor of 2 is taken back by 0.5. It is
    // registered only after the product has accepted the scaling, so a refusal leaves no step
    // behind.
    registerUndo(std::make_shared<CUndoActionScaleProduct>(m_pProject, product.get(), 1.0f / factor, axes));
    return true;
}

// Rounds the sizes and elevation of furniture, wall panels and openings to the project's default
// metric. Other classes and locked products are left as they are.
void CCommands::adjustProdParamToBaseMetric(const CObjPointer<CProduct>& product) {
    if (!m_pProject || !product || product->isLocked())
        return;
    const EClassIdentification classId = product->getClassId();
    if (classId != ECI_Furniture && classId != ECI_WallPanel && classId != ECI_Opening)
        return;
    const EMetric metric = m_pProject->getDefaultMetricIndex();
    const unsigned locked = product->getSizeLock();
    // An axis whose bit is set in the size lock keeps its exact size. The setter runs only when
    // rounding changes the value, so a size that already fits is not touched.
    const auto adjust = [&](unsigned axis, float value, EAdjustedSizeType kind, const auto& set) {
        if (locked & axis)
            return;
        const float adjusted = CMetrics::adjustSizeToBaseMetric(value, metric, kind);
        if (adjusted != value)
            set(adjusted);
    };
    adjust(EAC_Width, product->getWidth(), ADJUSTED_SIZE, [&](float v) { product->_setWidth(v); });
    adjust(EAC_Depth, product->getDepth(), ADJUSTED_SIZE, [&](float v) { product->_setDepth(v); });
    adjust(EAC_Height, product->getHeight(), ADJUSTED_SIZE, [&](float v) { product->_setHeight(v); });
    // Elevation has a lock of its own, apart from the size lock, and its own kind of rounding.
    if (!product->isElevationLocked()) {
        const float elevation = product->getElevation();
        const float adjusted = CMetrics::adjustSizeToBaseMetric(elevation, metric, ADJUSTED_ELEVATION);
        if (adjusted != elevation)
            product->setElevation(adjusted);
    }
    if (classId != ECI_Opening)
        return;
    for (const auto& filling : static_cast<const CSlabOpening*>(product.get())->getFillings()) {
        // Of an opening's fillings only unlocked windows and doors are rounded, and only in
        // thickness.
        if (!filling || filling->isLocked() ||
            (filling->getClassId() != ECI_Window && filling->getClassId() != ECI_Door))
            continue;
        const float thickness = filling->getThickness();
        const float adjusted = CMetrics::adjustSizeToBaseMetric(thickness, metric, ADJUSTED_THICKNESS);
        if (adjusted != thickness)
            filling->setThickness(adjusted);
    }
}

void CCommands::adjustColumnParamsWhenAddedFromLibrary(const CObjPointer<CProduct>& product,
                                                       IfcGeometricProjectionEnum view) {
    if (!product || product->getClassId() != ECI_Column)
        return;
    // Gluing on and off again sets the column onto what stands below it and leaves no link.
    auto* column = static_cast<CColumn*>(product.get());
    // Gluing must be permitted before the property calls and is forbidden again after them. The
    // calls are nested: key 82 goes on first and off last, with its second part switched on and
    // off in between.
    column->setCanBeGlued(true);
    setValueForKey(column, nullptr, makePropertyKey(82), 1);
    setValueForKey(column, nullptr, makePropertyKey(82, 2), 1);
    setValueForKey(column, nullptr, makePropertyKey(82, 2), 0);
    setValueForKey(column, nullptr, makePropertyKey(82), 0);
    column->setCanBeGlued(false);
    // Outside the plan the column is sent to the storey that suits it.
    if (view != PLAN_VIEW)
        insertProductIntoAppropriateBuildingStorey(product.get());
    // The height is read after the possible change of storey, so the column takes the height of
    // the storey it ends up in.
    setValueForKey(product.get(), kKeyHeight, product->getMyStoreyHeight());
}

// Returns true also when there was nothing to move; only a null group gives false.
bool CCommands::recalculateGroupPlacement(const CObjPointer<CGroup>& group) {
    if (!group)
        return false;
    // A group already at its anchor leaves no record behind.
    if (group->isOriginAtType(4))
        return true;
    // The placements are recorded before the origin moves, since afterwards the old ones could no
    // longer be read.
    createUndoForGroupAndChildrenPlacement(group);
    group->adjustOriginToType(4);
    // Only a selected group has a selection box to refresh.
    if (CSelection* selection = group->hasStateFlags(CProduct::SF_Selected) ? group->getProjectSelection() : nullptr)
        selection->invalidate3DSelectionBoxFor(group.get());
    return true;
}

// Appends to the list without clearing it. Unlike the plain-pointer overload above, it also opens
// classes derived from a group, drops whatever is not furniture, and returns counted pointers that
// keep the pieces alive.
void getFurnitureFlatList(const CObjPointer<CProduct>& product, std::vector<CObjPointer<CFurniture>>& out) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        for (const auto& member : static_cast<const CGroup*>(product.get())->getProducts())
            getFurnitureFlatList(member, out);
        return;
    }
    if (auto* furniture = dynamic_cast<CFurniture*>(product.get()))
        out.emplace_back(furniture);
}

} // namespace zelkcore
