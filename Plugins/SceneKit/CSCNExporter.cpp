/*
 * Turns the chosen products of a project into a tree of nodes under one root, in two walks over
 * the same products. `preparePass` counts units of work, then `exportPass` builds the nodes and
 * reports those units, so that progress is a share of a known total and a cancel stops the walk.
 * Converted meshes and materials are cached by name, as are the names that gave nothing. The root
 * is placed last, when the box of the full tree can be measured. `exportScene` is the entry that
 * can succeed, leaving its result for `getScene` and `getTextures`; `doExport` returns false on
 * every path.
 */
#include "Plugins/SceneKit/CSCNExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Rooms/CRoomObject.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Both passes ask this, so a kind added here is counted and exported alike.
bool isExportedKind(const CProduct* product) {
    return product->isKindOf(ECI_Furniture) || product->isKindOf(ECI_Column) || product->isKindOf(ECI_BuildingElement);
}

// The GUID keeps products with the same title apart in the tree.
std::string nodeName(const CProduct* product) { return product->getTitleName() + "_" + product->getGUIDstring(); }

} // namespace

// The body tests `m_project`, not `project`, because the parameter has already been moved from.
CSCNExporter::CSCNExporter(CObjPointer<CProject> project, const std::string& path, Options options)
    : m_project(std::move(project)), m_options(options), m_path(path) {
    // The furniture filter reads room hints, which an update brings up to date.
    if ((m_options & OPTION_NO_FURNITURE) && m_project)
        m_project->update(false, true, {});
}

CSCNExporter::~CSCNExporter() { clear(); }

// Forgetting the failed names means that a later export tries them again. The error message and
// the unit counts are kept.
void CSCNExporter::clear() {
    m_meshes.clear();
    m_materials.clear();
    m_failedNames.clear();
    m_textures.clear();
    m_scene.reset();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// The engine multiplies a matrix by a column vector and keeps the translation in its last column;
// the scene's matrices take row vectors. The copy therefore transposes: `engine[0][3]` lands in
// `m[12]`, so a position of (5, 0, 2) fills elements 12 to 14.
usdz::Matrix4d CSCNExporter::placementMatrix(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                             const Ogre::Vector3& scale) {
    Ogre::Matrix4 engine;
    engine.makeTransform(position, scale, orientation);
    usdz::Matrix4d m{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            m[size_t(i * 4 + j)] = double(engine[j][i]);
    return m;
}

// The scene is built even though no file follows. Only the two scene extensions set an error
// message; with any other path a built scene is just noted in the log.
bool CSCNExporter::doExport(ExportSource source) {
    const bool built = exportScene(source, 1.0f);
    if (CXFileManager::hasPathExtension(m_path, "scn", true) || CXFileManager::hasPathExtension(m_path, "scnz", true)) {
        // The platform's scene files need its own framework, which this system does not have.
        setErrorMessage(kCannotWriteScenes);
        CXLogMessage(0, "%s", kCannotWriteScenes);
        return false;
    }
    if (built)
        CXLogMessage(0, "SceneKit export: '%s' names no file this writer can make", m_path.c_str());
    return false;
}

// `updateProgress` answers true when the user has cancelled, hence the negation. With 30 of 40
// units done the share is 75.
bool CSCNExporter::reportUnits(uint32_t units) {
    m_doneUnits += units;
    // The terrain copy is exported without having been counted, so the sum can pass the total: 44
    // of 40 would be 110 percent, which the cap below turns into 100. A total of zero counts as
    // finished and avoids the division.
    const float share = m_totalUnits ? float(m_doneUnits) * 100.0f / float(m_totalUnits) : 100.0f;
    m_lastPercent = static_cast<unsigned short>(std::min(100.0f, share));
    return !CBaseOperation::updateProgress(m_lastPercent);
}

bool CSCNExporter::exportScene(ExportSource source, float scale) {
    // The lock is held for the whole build, as both passes and the mesh and material conversion
    // read engine objects.
    CXOgreLockGuard lock;
    if (!m_project || CBaseOperation::updateProgress(0))
        return false;
    std::vector<CObjPointer<CProduct>> products;
    switch (source) {
    case SOURCE_SELECTION:
        m_project->getSelection()->getSortedSelectedProducts(products);
        break;
    case SOURCE_CURRENT_STOREY: {
        CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        // Only a storey that sits directly in a building is accepted; any other current structure
        // ends the export before anything is built.
        if (!current || current->getClassId() != ECI_BuildingStorey || !current->getParent() ||
            current->getParent()->getClassId() != ECI_Building)
            return false;
        products = current->getProducts();
        break;
    }
    // Any other source takes the whole site. Without a site the list stays empty, the count is
    // zero and the export returns false below.
    default:
        if (CSite* site = m_project->getSite())
            products = site->getProducts();
        break;
    }
    try {
        // The counts restart here, so that a second export with the same object does not begin
        // with the units of the first.
        m_totalUnits = 0;
        m_doneUnits = 0;
        for (const auto& product : products)
            if (product && !isCancelled())
                m_totalUnits += preparePass(product.get());
        if (m_totalUnits == 0 || CBaseOperation::updateProgress(0))
            return false;

        m_scene = std::make_unique<usdz::Node>();
        // The root stays at identity while it is filled, so the box measured later is in model
        // coordinates.
        usdz::Node* root = addNode(m_scene.get(), usdz::kIdentity, "qllo_root");
        bool ok = true;
        // `exportPass` gives false only on a cancel, so a product that yields nothing does not end
        // the loop.
        for (const auto& product : products)
            if (product && !(ok = exportPass(root, product.get(), false)))
                break;
        if (ok && (m_options & OPTION_TERRAIN))
            exportTerrain(root);

        usdz::Matrix4d transform = usdz::kIdentity;
        std::array<double, 3> min{}, max{};
        // Centring has to come before the turns, while x and y still span the plan. A box from 2
        // to 6 in x and 0 to 10 in y moves by (-4, -5); z is left alone, so heights keep their
        // zero. An empty box means no shift.
        if (root->getBoundingBox(min, max))
            transform = usdz::makeTranslation(-(min[0] + max[0]) / 2.0, -(min[1] + max[1]) / 2.0, 0.0);
        // The quarter turn about x takes (x, y, z) to (x, z, -y), making the engine's z the
        // height. The turn by the site's angle must follow it, because it goes about the new
        // vertical axis, y.
        transform = usdz::multiply(transform, usdz::makeRotation(-kHalfPi, 1, 0, 0));
        transform = usdz::multiply(transform, usdz::makeRotation(-double(m_project->getWorldOrientationAngle()), 0, 1, 0));
        if (scale != 1.0f)
            transform = usdz::scaled(transform, double(scale));
        root->setTransform(transform);
        // The unit count alone does not prove that there is something to write: `preparePass`
        // counts one unit for a product with no entities, while `exportPass` gives it no node.
        return ok && !root->childNodes().empty();
    } catch (const Ogre::Exception& e) {
        // `Ogre::Exception` is itself a `std::exception`, so it has to be caught first for its
        // full description to reach the log.
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CSCNExporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
    } catch (const std::exception& e) {
        CXLogMessage(0, "%s:%u: C++ exception was caught: %s", "Plugins/CSCNExporter", unsigned(__LINE__), e.what());
    }
    return false;
}

// Doors, windows and other open fillings are never filtered, nor is a product that is no room
// object.
bool CSCNExporter::isFilteredFurniture(const CProduct* product) const {
    if (!(m_options & OPTION_NO_FURNITURE) || !product->isKindOf(ECI_Furniture) || product->isKindOf(ECI_OpenFilling))
        return false;
    const CRoomObject* room = product->asRoomObject();
    if (!room)
        return false;
    const auto& hints = room->getRoomHints();
    // One hint below 1 is enough to keep the piece: {0, 3} stays, {1, 3} is dropped. `all_of` is
    // true for an empty range, so furniture without any hint is dropped as well.
    return std::all_of(hints.begin(), hints.end(), [](ERoomHint hint) { return hint >= 1; });
}

// Follows the conditions and the recursion of `exportPass`; a change to one walk needs the same
// change in the other, or the progress drifts. A structure adds only the units of its children.
uint32_t CSCNExporter::preparePass(CProduct* product) {
    if (isCancelled() || !product->isVisible() || product->getClassId() == ECI_Camera || product->skipWhileExport())
        return 0;
    uint32_t units = 0;
    if (product->isKindOf(ECI_SpatialStructure)) {
        for (const auto& child : static_cast<CSpatialStructure*>(product)->getProducts())
            if (child)
                units += preparePass(child.get());
        return units;
    }
    // Mouldings and fillings are counted before the filter below returns, because `exportPass`
    // writes them even when their host is left out.
    if (product->getClassId() == ECI_Wall)
        for (const auto& moulding : static_cast<CWall*>(product)->getMouldings())
            if (moulding)
                units += preparePass(moulding.get());
    if (product->isKindOf(ECI_SlabOpening))
        for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
            if (filling)
                units += preparePass(filling.get());
    if (!isExportedKind(product) || isFilteredFurniture(product))
        return units;
    std::vector<EntityInfo> entities;
    getEntityList(product, entities);
    // One unit for the product, one for each entity and one for each of its materials: two
    // entities with 1 and 3 materials make 1 + 2 + 4 = 7.
    units += 1;
    for (const EntityInfo& entity : entities)
        units += 1 + uint32_t(entity.materialIds.size());
    return units;
}

// The parent takes ownership; the returned pointer is only borrowed, for filling the node further.
usdz::Node* CSCNExporter::addNode(usdz::Node* parent, const usdz::Matrix4d& transform, const std::string& name) {
    auto node = std::make_unique<usdz::Node>(name);
    node->setTransform(transform);
    return parent->addChildNode(std::move(node));
}

// Returns false only after a cancel; a skipped product is a success. `force` lifts the visibility,
// camera and skip checks for this product alone, as the recursive calls pass false.
bool CSCNExporter::exportPass(usdz::Node* parent, CProduct* product, bool force) {
    if (!force && (!product->isVisible() || product->getClassId() == ECI_Camera || product->skipWhileExport()))
        return true;
    const CPlacement& placement = product->getPlacement();
    const usdz::Matrix4d transform =
        placementMatrix(placement.getLocation(), placement.getDirection(), placement.getScale());
    // Children hang below the structure's node, so their placements are relative to it. The node
    // is added before its children are known and stays even if none of them gives anything.
    if (product->isKindOf(ECI_SpatialStructure)) {
        usdz::Node* node = addNode(parent, transform, nodeName(product));
        for (const auto& child : static_cast<CSpatialStructure*>(product)->getProducts())
            if (child && !exportPass(node, child.get(), false))
                return false;
        return true;
    }
    if (isExportedKind(product) && !isFilteredFurniture(product)) {
        std::vector<EntityInfo> entities;
        getEntityList(product, entities);
        // The terrain written is a copy outside the scene: it shows its first material.
        auto* element = dynamic_cast<CElement*>(product);
        if (element && product->getClassId() == ECI_PlanarTerrain && element->getMaterialNamesCount() != 0)
            for (EntityInfo& entity : entities)
                for (std::string& material : entity.materialIds)
                    if (material.empty())
                        material = element->getMaterialNameAt(element->getRealMaterialIndexFromVirtual(0));
        if (!entities.empty()) {
            usdz::Node* node = addNode(parent, transform, nodeName(product));
            uint32_t units = 1;
            for (size_t k = 0; k < entities.size(); ++k) {
                const EntityInfo& entity = entities[k];
                char prefix[32];
                // The numbers go up in twos: Entity0_, Entity2_, Entity4_. They keep entities that
                // use the same mesh apart.
                std::snprintf(prefix, sizeof prefix, "Entity%d_", int(2 * k));
                usdz::Node* entityNode =
                    addNode(node, placementMatrix(entity.position, entity.orientation, entity.scale), prefix + entity.meshName);
                // Geometry comes first, since `addMaterialToNode` does nothing on a node without
                // one.
                addGeometryToNode(entityNode, entity.meshName);
                for (size_t j = 0; j < entity.materialIds.size(); ++j)
                    addMaterialToNode(entityNode, entity.materialIds[j], j);
                // Counted even when the mesh or a material gave nothing, as `preparePass` did, so
                // the two sums match.
                units += 1 + uint32_t(entity.materialIds.size());
            }
            if (!reportUnits(units))
                return false;
        }
    }
    // Mouldings, doors and windows are siblings of their host, whether or not the host has a
    // body of its own: a hole in a slab still carries its fillings.
    if (product->getClassId() == ECI_Wall)
        for (const auto& moulding : static_cast<CWall*>(product)->getMouldings())
            if (moulding && !exportPass(parent, moulding.get(), false))
                return false;
    if (product->isKindOf(ECI_SlabOpening))
        for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
            if (filling && !exportPass(parent, filling.get(), false))
                return false;
    return true;
}

// A mesh is converted at its first use. On failure the node keeps its place in the tree but has no
// geometry.
void CSCNExporter::addGeometryToNode(usdz::Node* node, const std::string& meshName) {
    auto it = m_meshes.find(meshName);
    if (it == m_meshes.end()) {
        // The prefix separates meshes from materials, which share this map and may share names.
        if (m_failedNames.count("mesh:" + meshName))
            return;
        Ogre::MeshPtr mesh =
            Ogre::MeshManager::getSingleton().getByName(meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        auto converted = std::make_shared<CSCNMesh>();
        // A mesh can be known to the manager without its data being in memory; its sub-meshes
        // exist only after loading.
        if (mesh && !mesh->isLoaded())
            mesh->load();
        if (!mesh || !converted->initWithOgreMesh(mesh.get())) {
            if (mesh)
                CXLogMessage(0, "SceneKit export: mesh '%s' gives no geometry; left out", meshName.c_str());
            m_failedNames["mesh:" + meshName] = true;
            return;
        }
        it = m_meshes.emplace(meshName, std::move(converted)).first;
    }
    // Each node gets its own copy, because materials are inserted into the geometry itself. With
    // one shared object, two entities with the same mesh would pile their materials onto each
    // other.
    node->setGeometry(it->second->getGeometry()->copy());
}

void CSCNExporter::addMaterialToNode(usdz::Node* node, const std::string& materialName, size_t index) {
    if (!node->geometry())
        return;
    std::shared_ptr<const usdz::Material> material;
    auto it = m_materials.find(materialName);
    // An empty name is not looked up and not recorded as failed; it ends as a null material in its
    // slot.
    if (it == m_materials.end() && !materialName.empty() && !m_failedNames.count("material:" + materialName)) {
        auto converted = std::make_shared<CSCNMaterial>();
        if (converted->intWithOgreMaterialName(materialName, m_textures))
            it = m_materials.emplace(materialName, std::move(converted)).first;
        else
            m_failedNames["material:" + materialName] = true;
    }
    if (it != m_materials.end())
        material = it->second->getMaterial();
    // An unknown material keeps its place, so that the next sub-mesh still wears its own.
    node->geometry()->insertMaterial(std::move(material), index);
}

bool CSCNExporter::exportTerrain(usdz::Node* parent) {
    CSite* site = m_project->getSite();
    CPlanarTerrain* terrain = site ? site->getTerrain() : nullptr;
    if (!terrain || !terrain->isVisible())
        return false;
    const CObjPointer<CPlanarTerrain> clone = surroundingTerrain(site);
    if (!clone)
        return false;
    // Forced because the copy stands in for a terrain whose visibility was checked above. `clone`
    // holds the copy alive until the pass has finished with it.
    return exportPass(parent, clone.get(), true);
}

} // namespace zelkcore
