/*
 * Turns a loaded 3D Studio file into one product: a single furniture, or a group where several
 * products come out. The file is gone through twice, first to count the work for the progress
 * display, then to read lights, materials and meshes and to walk the node tree, children before
 * their parent. Two matrices go down that tree: m1 undoes the transforms above a light, and m2
 * carries the part of them that a group's placement did not take. The steps share ImportData,
 * whose mesh table gathers use counts during the walk that later decide on leftover and single-use
 * meshes.
 */
#include "Plugins/3ds/C3DSImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"

#include <lib3ds/camera.h>
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/node.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace zelkcore {

namespace {

constexpr const char* kSymbol = "shared_square.svg";
constexpr float kSymbolScale = 0.01f;
// The mesh of a furniture that only carries lights.
constexpr const char* kLightCarrierMesh = "SinglePoint.mesh";

using Products = std::vector<CObjPointer<CProduct>>;
using Lights = std::vector<CObjPointer<CLight>>;

// The mirror is its own inverse, so one placed at the end of a level's transform and one at the
// start of the next cancel out. levelTransform relies on that.
const Ogre::Matrix4 kMirrorX(-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
// Below this a node's scale or turn axis is taken for none.
constexpr float kSmallestScale = 1e-6f;

// Ends the import's listing of stored meshes however the import leaves: a listing left open
// would refuse every later import. A listing another import began is that import's to end.
class ImportScope {
public:
    ImportScope() : m_began(CGlobals::beginImport()) {}
    ~ImportScope() {
        if (m_began)
            CGlobals::endImport();
    }
    // A copy would carry the same m_began and end the listing a second time.
    ImportScope(const ImportScope&) = delete;
    ImportScope& operator=(const ImportScope&) = delete;

private:
    const bool m_began;
};

// Ogre's makeTransform scales first, then turns, then moves. The pivot arithmetic in
// createPlacement holds for this order alone.
Ogre::Matrix4 transformOf(const CPlacement& placement) {
    Ogre::Matrix4 m;
    m.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
    return m;
}

Ogre::Matrix4 transformOf(const CAxis2Placement& placement) {
    Ogre::Matrix4 m;
    m.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
    return m;
}

bool isFinite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The name fields of the file's structures are fixed arrays, so the length is bounded by the field
// and not by a terminator. Callers must pass the sizeof of the array itself; a pointer's size
// would cut the name short.
std::string nameOf(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Looks at the first model representation and takes its first 3D mesh item. The type check before
// the cast is what makes the cast valid. Null means no product, no model or no mesh item, and
// callers treat the three alike.
CRepresentItem3D* firstModelItem(CProduct* product) {
    if (!product)
        return nullptr;
    if (CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                return static_cast<CRepresentItem3D*>(item.get());
    return nullptr;
}

// The product takes the placement, the 3D items of its model the item placement.
void applySplit(CProduct* product, const CPlacement& placement, const CPlacement& itemPlacement) {
    // Both placements are replaced, not added to. A caller that wants to keep an earlier transform
    // has to multiply it into the matrix before splitting it, as processChildProdsAndLights does
    // for a lone furniture.
    product->setPlacementData(placement);
    if (CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                static_cast<CRepresentItem3D*>(item.get())
                    ->setPlacement(itemPlacement.m_location, itemPlacement.m_direction, itemPlacement.m_scale);
}

// Gives lights without a mesh of their own a product that can be placed and put into groups. The
// result is null if the furniture cannot be created, so callers test it before placing it or
// adding it.
CObjPointer<CFurniture> makeLightCarrier(CSpatialStructure* target, const Lights& lights, bool named) {
    CObjPointer<CFurniture> carrier = CFurniture::create(target, kLightCarrierMesh, kSymbol, kSymbolScale, true);
    if (!carrier)
        return carrier;
    if (named)
        carrier->setCustomName("EmptyFurn");
    for (const auto& light : lights)
        carrier->addLight(light.get());
    return carrier;
}

// The placement the file gives a node: the first key of each of its tracks.
CPlacement createPlacement(const C3DSImporter::ImportData& data, const Lib3dsNode& node) {
    CPlacement placement;
    const float s = data.unitScale;
    // A track without keys gives the origin, and so does a key with even one component that is not
    // finite: the good components are not kept. Positions are scaled to the project's unit here,
    // so nothing later may scale them again.
    const auto firstPosition = [s](const Lib3dsLin3Track& track) {
        if (!track.keyL)
            return Ogre::Vector3::ZERO;
        const Ogre::Vector3 p = Ogre::Vector3(track.keyL->value[0], track.keyL->value[1], track.keyL->value[2]) * s;
        return isFinite(p) ? p : Ogre::Vector3::ZERO;
    };
    switch (node.type) {
    case LIB3DS_OBJECT_NODE: {
        const Lib3dsObjectData& object = node.data.object;
        const Ogre::Vector3 p = firstPosition(object.pos_track);
        // The node transforms are inverted and decomposed down the tree: a scale that flattens an
        // axis counts as none, and a turn about no axis as no turn.
        Ogre::Vector3 scale = Ogre::Vector3::UNIT_SCALE;
        if (const Lib3dsLin3Key* key = object.scl_track.keyL) {
            scale = Ogre::Vector3(key->value[0], key->value[1], key->value[2]);
            // The limit is on the absolute value, so a negative scale passes and its mirroring
            // survives: (-1, 1, 1) is kept, while (0, 2, 2) falls back to (1, 1, 1) on all three
            // axes. Being a plain factor, the scale does not take the unit scale.
            if (!isFinite(scale) || std::fabs(scale.x) < kSmallestScale || std::fabs(scale.y) < kSmallestScale ||
                std::fabs(scale.z) < kSmallestScale)
                scale = Ogre::Vector3::UNIT_SCALE;
        }
        Ogre::Quaternion q = Ogre::Quaternion::IDENTITY;
        if (const Lib3dsQuatKey* key = object.rot_track.keyL) {
            Ogre::Vector3 axis(key->axis[0], key->axis[1], key->axis[2]);
            const Ogre::Real length = axis.length();
            // The length is tested before the division below, which would give an endless or
            // undefined axis for a zero one. The angle changes sign on the way to Ogre: a key of
            // 0.5 radians about an axis becomes a turn of -0.5 about the same axis.
            if (std::isfinite(length) && length > kSmallestScale && std::isfinite(key->angle)) {
                q.FromAngleAxis(Ogre::Radian(-key->angle), axis / length);
                if (q.isNaN())
                    q = Ogre::Quaternion::IDENTITY;
            }
        }
        Ogre::Vector3 pivot = Ogre::Vector3(object.pivot[0], object.pivot[1], object.pivot[2]) * s;
        if (!isFinite(pivot))
            pivot = Ogre::Vector3::ZERO;
        // Places the mesh so that its pivot, once scaled and turned, lands on the node's position.
        // With position 10, pivot 4, scale 2 and no turn the location is 10 - 2 * 4 = 2, and the
        // pivot point comes out at 2 + 2 * 4 = 10.
        placement.m_location = p - q * (scale * pivot);
        placement.m_direction = q;
        placement.m_scale = scale;
        break;
    }
    case LIB3DS_CAMERA_NODE:
        placement.m_location = firstPosition(node.data.camera.pos_track);
        break;
    case LIB3DS_TARGET_NODE:
        placement.m_location = firstPosition(node.data.target.pos_track);
        break;
    case LIB3DS_LIGHT_NODE:
        placement.m_location = firstPosition(node.data.light.pos_track);
        break;
    case LIB3DS_SPOT_NODE:
        placement.m_location = firstPosition(node.data.spot.pos_track);
        break;
    default:
        break;
    }
    return placement;
}

// The node's transform as its level sees it: a mirrored level sees every transform mirrored on
// both sides, and a node that flips itself hands the mirror on to its children.
Ogre::Matrix4 levelTransform(const Ogre::Matrix4& t, bool flips, bool mirrored) {
    // A node at the top with scale (-2, 1, 1) becomes t * X, whose X scale is 2. Its children are
    // then mirrored, and one that does not flip becomes X * t * X. In the product of the two
    // levels the mirrors between them cancel, leaving both original transforms and one mirror at
    // the end, which goes on to the next level. A flipping child in a mirrored level becomes X *
    // t, and the mirror ends there.
    Ogre::Matrix4 result = t;
    if (mirrored)
        result = kMirrorX * result;
    if (flips != mirrored)
        result = result * kMirrorX;
    return result;
}

bool flipsOf(const CPlacement& placement) {
    return placement.m_scale.x < 0.0f || placement.m_scale.y < 0.0f || placement.m_scale.z < 0.0f;
}

} // namespace

C3DSImporter::C3DSImporter(std::string path, bool importBackFaces, MESH_MERGE_MODE mergeMode, bool mergeSubmeshes)
    : m_path(std::move(path)), m_mergeMode(mergeMode), m_importBackFaces(importBackFaces),
      m_mergeSubmeshes(mergeSubmeshes) {
    std::string reason;
    // A failed load leaves m_file null with the reason stored. The object can still be used after
    // that: importNative tests m_file and returns no product.
    m_file = loadFile(m_path, &reason);
    if (!m_file) {
        setFailureReason(reason);
        CXLogMessage(0, "%s, can't open", m_path.c_str());
        return;
    }
    // One entry is added for each material with a first texture, in file order. Materials that
    // share a texture add its name again.
    for (const Lib3dsMaterial* material = m_file->materials; material; material = material->next)
        if (material->texture1_map.name[0] != '\0')
            m_texturePathList.push_back(nameOf(material->texture1_map.name, sizeof material->texture1_map.name));
}

C3DSImporter::~C3DSImporter() = default;

std::shared_ptr<CBaseImporter> C3DSImporter::create(const std::string& path, const ImportSettings& settings) {
    return std::make_shared<C3DSImporter>(path, settings.importBackFaces, settings.splitToInstances,
                                          settings.mergeSubmeshesWithSameMaterials);
}

CObjPointer<CProduct> C3DSImporter::importNative(CSpatialStructure* target, CBaseImporterExtras&) {
    if (!m_file || !target) {
        CXLogMessage(0, "%s, can't open", m_path.c_str());
        return nullptr;
    }
    const ImportScope scope;
    ImportData data;
    data.mergeMode = m_mergeMode;
    data.target = target;
    data.importBackFaces = m_importBackFaces;
    data.mergeSubmeshes = m_mergeSubmeshes;
    data.sourcePath = m_path;
    data.file = m_file;
    // Factor for the positions and pivots read from the nodes. With a master scale of 1, a
    // coordinate of 100 becomes 2.54.
    data.unitScale = m_file->master_scale * 0.0254f;

    CObjPointer<CProduct> product;
    try {
        // The counting calls come first because the percentages of the second pass are taken from
        // progressTotal, which has to be complete by then. What counting adds for lights, cameras,
        // materials, meshes and nodes, the second pass works off in the same order.
        getLights(data, true);
        for (const Lib3dsCamera* camera = m_file->cameras; camera; camera = camera->next)
            ++data.progressTotal;
        getMaterials(data, nullptr, true);
        getMeshes(data, true);
        createImportProduct(data, product, true);

        getLights(data, false);
        if (!isCancelled()) {
            // Cameras are not imported: they count as done at once.
            for (const Lib3dsCamera* camera = m_file->cameras; camera; camera = camera->next)
                ++data.progressCount;
            updateProgress(progressPercent(data));
        }
        getMaterials(data, &m_navigator, false);
        getMeshes(data, false);
        createImportProduct(data, product, false);
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
        // Dropping the product sends a failed run through the same clean-up as a cancelled or
        // empty one.
        product.reset();
    } catch (const std::exception& e) {
        CXLogMessage(0, "%s:%u: std::exception was caught: %s", __FILE__, unsigned(__LINE__), e.what());
        product.reset();
    }
    if (!product || isCancelled()) {
        // Nothing is handed on: the meshes this run wrote go again.
        std::vector<std::string> written;
        // With an empty set of used names, each mesh marked as newly stored is listed, merged ones
        // included. Meshes that are not so marked stay on disk.
        collectMeshesToRemove(data, {}, written);
        removeMergedMeshes(written);
        return nullptr;
    }
    setImportedProductName(m_path, product.get());
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
    reloadMeshes(product.get());
    scaleProduct(product.get());
    updateProgress(90);
    return product;
}

void C3DSImporter::createImportProduct(ImportData& data, CObjPointer<CProduct>& product, bool countOnly) {
    Products products;
    Lights lights;
    // The top level starts with identity for both matrices and unmirrored. The lights that come
    // back belong to no node above them, and so end up on a carrier of their own.
    processNodes(data, Ogre::Matrix4::IDENTITY, data.file->nodes, nullptr, Ogre::Matrix4::IDENTITY, products, lights,
                 countOnly, false);
    if (countOnly || isCancelled())
        return;
    // Has to follow the walk, which raises the use counts and sets the light flags that these two
    // calls read. Leftover lights join those of the top level, so one carrier holds them all.
    processNotUsedMeshes(data, products);
    processNotUsedLights(data, lights);
    if (isCancelled())
        return;
    if (!lights.empty())
        if (CObjPointer<CFurniture> carrier = makeLightCarrier(data.target, lights, true))
            products.emplace_back(carrier.get());
    // From here the product stays null if there is nothing to show or the group cannot be made,
    // and importNative then removes the stored meshes.
    product.reset();
    if (products.size() >= 2) {
        CObjPointer<CGroup> group = CGroup::create(data.target);
        if (!group)
            return;
        group->setCustomName("ResultGroup");
        for (const auto& p : products)
            group->addProduct(p.get());
        product = CObjPointer<CProduct>(group.get());
    } else if (products.size() == 1) {
        product = products.front();
    } else {
        return;
    }
    mergeMeshesIfNeed(data, product);
    // The names are gathered after merging, since merging can put another mesh in an item's place.
    // A mesh replaced that way is no longer in the set, and its file goes if this run wrote it.
    std::set<std::string> used;
    collectUsedMeshes(product.get(), used);
    std::vector<std::string> unused;
    collectMeshesToRemove(data, used, unused);
    removeMergedMeshes(unused);
}

void C3DSImporter::processNodes(ImportData& data, const Ogre::Matrix4& m1, Lib3dsNode* first, Lib3dsNode* parent,
                                const Ogre::Matrix4& m2, Products& products, Lights& lights, bool countOnly,
                                bool mirrored) {
    (void)parent;
    // Lights are emptied on entry but products are not, so the product list is expected to arrive
    // empty, as it does from both callers.
    lights.clear();
    for (Lib3dsNode* node = first; node; node = node->next) {
        const CPlacement placement = createPlacement(data, *node);
        const Ogre::Matrix4 t = transformOf(placement);
        const bool flips = flipsOf(placement);
        Products childProducts;
        Lights childLights;
        if (node->childs) {
            // The children are walked before the node itself, because the product made for the
            // node takes them in. They start from the residual of the split, the part a group's
            // placement leaves over. The placement is ignored here and worked out again when the
            // group is made.
            const Ogre::Matrix4 w = m2 * levelTransform(t, flips, mirrored);
            CPlacement ignored;
            Ogre::Matrix4 residual;
            CoreMath::splitTransformForGroup(w, ignored, residual);
            // The inverse is put in front, so that after two levels m1 is inverse(t2) *
            // inverse(t1), which is the inverse of t1 * t2. For a parent at x = 5 it moves a light
            // at x = 7 to x = 2. It uses the node's own transform, without the mirrors of the
            // level.
            processNodes(data, t.inverse() * m1, node->childs, node, residual, childProducts, childLights, countOnly,
                         flips != mirrored);
        }
        if (isCancelled())
            return;
        // Reached after the recursion, so a node's whole subtree has been counted by the time the
        // loop moves on. No product is made in this pass.
        if (countOnly) {
            ++data.progressTotal;
            continue;
        }
        CObjPointer<CProduct> product;
        switch (node->type) {
        case LIB3DS_CAMERA_NODE:
        case LIB3DS_TARGET_NODE:
        case LIB3DS_SPOT_NODE:
            product = processTargetAndCameraNode(data, node, m2, childProducts, childLights);
            break;
        case LIB3DS_LIGHT_NODE: {
            // The light goes up to the parent in the list of lights, while whatever stood below
            // the light node goes up as a product. A parent with a mesh takes the light onto its
            // furniture; other parents make a carrier.
            CObjPointer<CLight> light;
            if (processLightNode(data, m1, node, childProducts, childLights, light, product) && light)
                lights.push_back(light);
            break;
        }
        case LIB3DS_OBJECT_NODE:
            product = processFurnitureOrGroupNode(data, node, m2, childProducts, childLights, mirrored);
            break;
        default:
            break;
        }
        if (product)
            products.push_back(product);
        if (reportProgress(data))
            return;
    }
}

CObjPointer<CProduct> C3DSImporter::processFurnitureOrGroupNode(ImportData& data, Lib3dsNode* node,
                                                                const Ogre::Matrix4& m2, Products& childProducts,
                                                                Lights& childLights, bool mirrored) {
    const CPlacement placement = createPlacement(data, *node);
    const Ogre::Matrix4 w = m2 * levelTransform(transformOf(placement), flipsOf(placement), mirrored);
    const std::string name = nameOf(node->name, sizeof node->name);
    const auto found = data.meshes.find(name);
    // Meshes are looked up by the name of the node. A node without a mesh of that name becomes a
    // plain container, called by its instance name.
    if (found == data.meshes.end())
        return processChildProdsAndLights(data, nameOf(node->data.object.instance, sizeof node->data.object.instance),
                                          childProducts, childLights, &w);
    // Counts the nodes that show the mesh. Zero later makes processNotUsedMeshes place it by
    // itself, and exactly one allows it to be merged in mode 1.
    ++found->second.useCount;

    CObjPointer<CGroup> group;
    Ogre::Matrix4 furnitureMatrix = w;
    if (!childProducts.empty()) {
        group = CGroup::create(data.target);
        if (!group)
            return nullptr;
        group->setCustomName(name);
        for (const auto& child : childProducts)
            group->addProduct(child.get());
        CPlacement groupPlacement;
        // With children the transform is divided: the group takes the placement and the furniture
        // the residual, which the children already received during the walk. Without children the
        // furniture takes all of w.
        CoreMath::splitTransformForGroup(w, groupPlacement, furnitureMatrix);
        group->setPlacementData(groupPlacement);
    }
    CPlacement productPlacement, itemPlacement;
    CoreMath::splitTransformForProduct(furnitureMatrix, productPlacement, itemPlacement);
    CObjPointer<CFurniture> furniture =
        CFurniture::createForImporter(data.target, found->second.meshName, CPlacement::IDENTITY, kSymbol, kSymbolScale);
    if (!furniture)
        return group ? CObjPointer<CProduct>(group.get()) : nullptr;
    applySplit(furniture.get(), productPlacement, itemPlacement);
    furniture->setCustomName(name);
    // The node has a mesh, so its lights go straight onto the furniture and need no carrier.
    for (const auto& light : childLights)
        furniture->addLight(light.get());
    if (group) {
        group->addProduct(furniture.get());
        return CObjPointer<CProduct>(group.get());
    }
    return CObjPointer<CProduct>(furniture.get());
}

bool C3DSImporter::processLightNode(ImportData& data, const Ogre::Matrix4& m1, Lib3dsNode* node,
                                    Products& childProducts, Lights& childLights, CObjPointer<CLight>& lightOut,
                                    CObjPointer<CProduct>& productOut) {
    const std::string name = nameOf(node->name, sizeof node->name);
    for (size_t i = 0; i < data.extras.lights.size(); ++i) {
        // The first light of that name is taken. A later one of the same name keeps its flag unset
        // and is added by processNotUsedLights, without the transforms of any node.
        if (data.extras.lights[i].name != name)
            continue;
        data.lightUsed[i] = true;
        lightOut = createLight(m1, data.extras.lights[i]);
        productOut = processChildProdsAndLights(data, std::string(), childProducts, childLights, nullptr);
        return true;
    }
    return false;
}

CObjPointer<CProduct> C3DSImporter::processTargetAndCameraNode(ImportData& data, Lib3dsNode* node,
                                                               const Ogre::Matrix4& m2, Products& childProducts,
                                                               Lights& childLights) {
    const Ogre::Matrix4 w = m2 * transformOf(createPlacement(data, *node));
    CPlacement groupPlacement;
    Ogre::Matrix4 residual;
    // The group takes the placement and the carrier the residual. The child products need nothing
    // more here, as they were placed during the walk.
    CoreMath::splitTransformForGroup(w, groupPlacement, residual);
    CObjPointer<CFurniture> carrier;
    if (!childLights.empty()) {
        carrier = makeLightCarrier(data.target, childLights, false);
        if (carrier) {
            CPlacement productPlacement, itemPlacement;
            CoreMath::splitTransformForProduct(residual, productPlacement, itemPlacement);
            applySplit(carrier.get(), productPlacement, itemPlacement);
        }
    }
    // A camera, target or spot node with no products or lights below it leaves nothing in the
    // result.
    if (childProducts.empty() && !carrier)
        return nullptr;
    CObjPointer<CGroup> group = CGroup::create(data.target);
    if (!group)
        return nullptr;
    for (const auto& child : childProducts)
        group->addProduct(child.get());
    if (carrier)
        group->addProduct(carrier.get());
    group->setPlacementData(groupPlacement);
    return CObjPointer<CProduct>(group.get());
}

CObjPointer<CProduct> C3DSImporter::processChildProdsAndLights(ImportData& data, const std::string& name,
                                                               Products& childProducts, Lights& childLights,
                                                               const Ogre::Matrix4* w) {
    CObjPointer<CFurniture> carrier;
    if (!childLights.empty())
        carrier = makeLightCarrier(data.target, childLights, true);
    // The product itself is changed here, so this path is kept to the case where nothing else has
    // to share the node's transform: one furniture, no carrier and a matrix to apply.
    if (childProducts.size() == 1 && childProducts.front()->isKindOf(ECI_Furniture) && w && !carrier) {
        // A lone furniture takes the node's transform itself instead of a group of its own.
        CProduct* child = childProducts.front().get();
        CPlacement groupPlacement;
        Ogre::Matrix4 residual;
        CoreMath::splitTransformForGroup(*w, groupPlacement, residual);
        // The child was placed starting from the residual, so that part is taken off again and g
        // is just the group's share of w. Multiplying by the whole of w would apply the residual
        // twice.
        const Ogre::Matrix4 g = *w * residual.inverse();
        Ogre::Matrix4 itemMatrix = Ogre::Matrix4::IDENTITY;
        // applySplit overwrites the item's placement as well as the product's, so both old ones go
        // into the matrix first. With g moving by 3, the child placed at 2 and its item at 1, the
        // new split starts from 6.
        if (const CRepresentItem3D* item = firstModelItem(child))
            itemMatrix = item->getItemTransform();
        const Ogre::Matrix4 c = g * transformOf(child->getPlacement()) * itemMatrix;
        CPlacement productPlacement, itemPlacement;
        CoreMath::splitTransformForProduct(c, productPlacement, itemPlacement);
        applySplit(child, productPlacement, itemPlacement);
        return childProducts.front();
    }
    if (!childProducts.empty()) {
        CObjPointer<CGroup> group = CGroup::create(data.target);
        if (!group)
            return nullptr;
        group->setCustomName(name);
        Ogre::Matrix4 residual = Ogre::Matrix4::IDENTITY;
        if (w) {
            CPlacement groupPlacement;
            CoreMath::splitTransformForGroup(*w, groupPlacement, residual);
            group->setPlacementData(groupPlacement);
        }
        for (const auto& child : childProducts)
            group->addProduct(child.get());
        if (carrier) {
            // Unlike the children, the carrier was made after the walk and has not had the
            // residual yet.
            if (w) {
                CPlacement productPlacement, itemPlacement;
                CoreMath::splitTransformForProduct(residual, productPlacement, itemPlacement);
                applySplit(carrier.get(), productPlacement, itemPlacement);
            }
            group->addProduct(carrier.get());
        }
        return CObjPointer<CProduct>(group.get());
    }
    // Without a group to hold a share of the transform, the carrier takes all of it.
    if (carrier && w) {
        CPlacement productPlacement, itemPlacement;
        CoreMath::splitTransformForProduct(*w, productPlacement, itemPlacement);
        applySplit(carrier.get(), productPlacement, itemPlacement);
    }
    return carrier ? CObjPointer<CProduct>(carrier.get()) : nullptr;
}

void C3DSImporter::processNotUsedMeshes(ImportData& data, Products& products) {
    for (const auto& [name, info] : data.meshes) {
        // These furnitures do not raise the use count. It stays 0, and getFurnitureList therefore
        // leaves them out of a merge of single-use meshes.
        if (info.useCount != 0)
            continue;
        if (CObjPointer<CFurniture> furniture =
                CFurniture::create(data.target, info.meshName, kSymbol, kSymbolScale, true))
            products.emplace_back(furniture.get());
    }
}

void C3DSImporter::processNotUsedLights(ImportData& data, Lights& lights) {
    // The flags run in step with the list of lights. No node places these lights, so identity is
    // passed and their positions stay in the space of the file.
    for (size_t i = 0; i < data.extras.lights.size(); ++i)
        if (!data.lightUsed[i])
            lights.push_back(createLight(Ogre::Matrix4::IDENTITY, data.extras.lights[i]));
}

void C3DSImporter::mergeMeshesIfNeed(ImportData& data, CObjPointer<CProduct>& product) {
    if (!product)
        return;
    // The path "models/sofa.3ds" gives the prefix "sofa_" for the names of merged meshes.
    std::string prefix = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(data.sourcePath));
    prefix += "_";
    bool reused = false;
    // The merge reads the meshes, which until now are only files.
    const auto merge = [&](const Products& list) {
        for (const auto& part : list)
            reloadMeshes(part.get());
        return CMeshUtils::mergeProducts(list, data.target, prefix, data.mergeSubmeshes, true, true, reused);
    };
    // Mode 0 merges all the listed furniture into one product. Mode 1 merges those whose mesh is
    // used once and leaves the others as instances. Mode 2 keeps the tree and, where wanted,
    // exchanges meshes for their versions with merged submeshes.
    if (data.mergeMode == 0) {
        Products list;
        getFurnitureList(data, false, list, product.get(), nullptr);
        if (CObjPointer<CProduct> merged = merge(list))
            product = merged;
    } else if (data.mergeMode == 1) {
        Products list;
        getFurnitureList(data, true, list, product.get(), nullptr);
        if (list.empty())
            return;
        // Can be asked only after the listing, which takes the listed products out of their
        // groups. An empty group means that all of them were listed, so the merged product can
        // stand for the whole result. If A and B are used once and C twice, the group still holds
        // both Cs and the merged A and B are set beside it.
        const bool emptyGroup =
            product->isKindOf(ECI_Group) && static_cast<CGroup*>(product.get())->getProducts().empty();
        const bool alone = emptyGroup || product->isKindOf(ECI_Furniture);
        CObjPointer<CProduct> merged = merge(list);
        if (merged && alone) {
            product = merged;
            return;
        }
        // A lone furniture is the list itself.
        if (!merged && product->isKindOf(ECI_Furniture))
            return;
        // The listed products have left their groups: unmerged, they stand beside the rest.
        CObjPointer<CGroup> group = CGroup::create(data.target);
        if (!group)
            return;
        if (!emptyGroup)
            group->addProduct(product.get());
        if (merged)
            group->addProduct(merged.get());
        else
            for (const auto& part : list)
                group->addProduct(part.get());
        product = CObjPointer<CProduct>(group.get());
    } else if (data.mergeMode == 2 && data.mergeSubmeshes) {
        product = mergeSubmeshes(data, product);
    }
}

void C3DSImporter::getFurnitureList(ImportData& data, bool singleUseOnly, Products& list, CProduct* product,
                                    CGroup* parentGroup) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        auto* group = static_cast<CGroup*>(product);
        // A copy is walked because the recursion may remove products from this very group, which
        // would upset a loop over its own list.
        const Products children(group->getProducts().begin(), group->getProducts().end());
        for (const auto& child : children)
            getFurnitureList(data, singleUseOnly, list, child.get(), group);
        // Groups that end up empty are removed from the inside out, so an outer group can become
        // empty in turn. The top one has no parent group here and stays, which is the case
        // mergeMeshesIfNeed tests for.
        if (parentGroup && group->getProducts().empty())
            parentGroup->removeProduct(group);
        return;
    }
    const CRepresentItem3D* item = firstModelItem(product);
    if (!item)
        return;
    // A count of 0 is refused as well as 2 or more. An item whose mesh is not in the table passes
    // this test and is listed.
    if (singleUseOnly) {
        for (const auto& [name, info] : data.meshes)
            if (info.meshName == item->getName() && info.useCount != 1)
                return;
    }
    // The product's place in the result's space: the groups above it, up to the result.
    Ogre::Matrix4 m = Ogre::Matrix4::IDENTITY;
    // Each group further out is multiplied on the left: for a product in g1 inside g2, m is g2 *
    // g1. It has to be built before the removal below, which takes the product out of the chain of
    // parents walked here.
    for (CSpatialStructure* above = product->getParent(); above && above != data.target && above->isKindOf(ECI_Group);
         above = above->getParent())
        m = transformOf(above->getPlacement()) * m;
    // Holds the product by a counted reference before its group lets go of it. The list receives
    // the same reference.
    CObjPointer<CProduct> keep(product);
    if (singleUseOnly && parentGroup)
        parentGroup->removeProduct(product);
    // A locked product keeps its placement but is still listed.
    if (!product->isLocked()) {
        CAxis2Placement placement = product->getPlacement();
        placement.append(m);
        product->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale));
    }
    list.push_back(keep);
}

CObjPointer<CProduct> C3DSImporter::mergeSubmeshes(ImportData& data, const CObjPointer<CProduct>& product) {
    if (!product)
        return product;
    if (product->isKindOf(ECI_Group)) {
        auto* group = static_cast<CGroup*>(product.get());
        // Each child is taken out and the result of the call put back, which changes the group's
        // own list, so the loop runs over a copy.
        const Products children(group->getProducts().begin(), group->getProducts().end());
        for (const auto& child : children) {
            group->removeProduct(child.get());
            if (CObjPointer<CProduct> result = mergeSubmeshes(data, child))
                group->addProduct(result.get());
        }
        return product;
    }
    if (CRepresentItem3D* item = firstModelItem(product.get())) {
        // Changes the name of the item's mesh and nothing else; the placement stays. An item that
        // already shows a merged mesh is left alone, and so is one whose mesh has no merged
        // version. Instances of one mesh all end up with the same merged name.
        for (const auto& [name, info] : data.meshes) {
            if (info.mergedMeshName == item->getName())
                break;
            if (info.meshName == item->getName()) {
                if (!info.mergedMeshName.empty())
                    item->setName(info.mergedMeshName);
                break;
            }
        }
    }
    return product;
}

void C3DSImporter::collectUsedMeshes(const CProduct* product, std::set<std::string>& used) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        for (const auto& child : static_cast<const CGroup*>(product)->getProducts())
            collectUsedMeshes(child.get(), used);
        return;
    }
    // The cast takes away const for the sake of firstModelItem, which takes a plain pointer; the
    // product is only read.
    if (product->isKindOf(ECI_Furniture))
        if (const CRepresentItem3D* item = firstModelItem(const_cast<CProduct*>(product)))
            used.insert(item->getName());
}

void C3DSImporter::collectMeshesToRemove(const ImportData& data, const std::set<std::string>& used,
                                         std::vector<std::string>& out) {
    // The plain and the merged mesh of an entry are judged separately. If items were switched to
    // the merged one, its name is in use, and the plain file is listed if this run stored it.
    for (const auto& [name, info] : data.meshes) {
        if (info.storedNew && !used.count(info.meshName))
            out.push_back(info.meshName);
        if (!info.mergedMeshName.empty() && info.mergedStoredNew && !used.count(info.mergedMeshName))
            out.push_back(info.mergedMeshName);
    }
}

void C3DSImporter::removeMergedMeshes(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        const std::string path = CResourceLocator::constructTempUserPath(CResourceLocator::Meshes, name);
        // A listed mesh without a file in the user's temporary mesh folder is passed over.
        if (CXFileManager::fileExistsAtPath(path))
            CXFileManager::removeItemAtPath(path);
    }
}

} // namespace zelkcore
