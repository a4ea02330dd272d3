/*
 * Builds an FBX scene in memory from the project's products and writes it in one go at the end.
 * doExport owns the SDK manager and calls exportScene, which walks the products twice with the
 * same code: first to count the elements for the progress bar, then to create nodes. Nodes hang
 * under m_currentNode, which a method that descends must save and restore. Materials and
 * geometries are cached by key for one export, as raw pointers that live only as long as the
 * manager. A false result travels up the whole walk and means stop, be it an error or a cancel,
 * and then no file is written.
 */
#include "Plugins/Fbx/CFbxExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "Platform/FbxSdk/FbxSdk.h"

#include <Ogre.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

using namespace fbxsdk;

// The argument of the attenuation range that gives a light of intensity 100.
constexpr float kFullIntensityLuminosity = 5.754603f;

// First the id that the settings hold, then the title shown to the user. The id returned by
// getDefaultVersion has to stay in this table: doExport falls back on it without checking it
// again.
const std::pair<const char*, const char*> kVersions[] = {
    {"FBX201000", "Autodesk FBX 2010"},      {"FBX201100", "Autodesk FBX 2011"}, {"FBX201200", "Autodesk FBX 2012"},
    {"FBX201300", "Autodesk FBX 2013"},      {"FBX201400", "Autodesk FBX 2014/2015"},
    {"FBX201600", "Autodesk FBX 2016"},
};

FbxDouble3 toFbx(const Ogre::Vector3& v) { return {v.x, v.y, v.z}; }
FbxDouble3 toFbx(const Ogre::ColourValue& c) { return {c.r, c.g, c.b}; }

// Guards the positions and directions of lights and cameras, so that an infinite or undefined
// number is never written into a node.
bool finite(const Ogre::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Sets the local transform, which FBX reads relative to the parent node, so the node must hang
// under the one that the placement refers to.
void attachTransformToNode(FbxNode* node, const CAxis2Placement& placement) {
    node->LclTranslation = toFbx(placement.getLocation());
    node->LclScaling = toFbx(placement.getScale());
    node->LclRotation = toFbx(CFbxExporter::initFbxRotationByOgreQuaternion(placement.getDirection()));
}

// A geometric transform moves just the mesh attached to the node and is not inherited by child
// nodes. A lamp's lights, which are children of the element's node, therefore stay where they are
// when its mesh item has an offset.
void attachGeometryTransformToNode(FbxNode* node, const CRepresentItem3D& item) {
    node->SetGeometricTranslation(toFbx(item.getPosition()));
    node->SetGeometricRotation(toFbx(CFbxExporter::initFbxRotationByOgreQuaternion(item.getOrientation())));
    node->SetGeometricScaling(toFbx(item.getScale()));
}

// Points, normals and UVs are filled in step, one entry a vertex, so a single index addresses all
// three. The UV set name must equal the uvSet that getFbxMaterial gives its texture, or the
// texture finds no coordinates.
void initFbxGeometryVertexInfoLayers(FbxGeometry* geometry, const CMeshUtils::MeshProperties& properties) {
    geometry->InitControlPoints(int(properties.vertices.size()));
    FbxVector4* points = geometry->GetControlPoints();
    geometry->normals.reserve(properties.vertices.size());
    geometry->uvs.reserve(properties.vertices.size());
    geometry->uvSetName = "DiffuseUV";
    for (size_t i = 0; i < properties.vertices.size(); ++i) {
        const CMeshUtils::Vertex_Info& v = properties.vertices[i];
        points[i] = {v.position[0], v.position[1], v.position[2]};
        geometry->normals.push_back({v.normal[0], v.normal[1], v.normal[2]});
        geometry->uvs.emplace_back(v.u, v.v);
    }
}

// An empty vertex list passes, so a mesh without lines or without triangles is not rejected for
// it.
bool meshPointsFinite(const CMeshUtils::MeshProperties& properties) {
    for (const CMeshUtils::Vertex_Info& v : properties.vertices)
        if (!std::isfinite(v.position[0]) || !std::isfinite(v.position[1]) || !std::isfinite(v.position[2]))
            return false;
    return true;
}

// The GUID keeps products with the same title apart.
std::string nodeName(const CProduct* product) { return product->getTitleName() + "_" + product->getGUIDstring(); }

} // namespace

// The factory ignores the format argument, because this writer is registered for a single format.
void registerFbxExporter() {
    CBaseExporter::registerFactory(FORMAT_FBX,
                                   [](CObjPointer<CProject> project, const std::string& path, CBaseExporter::Options options,
                                      EExportFormatType) -> std::shared_ptr<CBaseExporter> {
                                       return std::make_shared<CFbxExporter>(std::move(project), path, options);
                                   });
}

// Just stores its arguments; a missing project or an empty path is turned down later, by doExport.
CFbxExporter::CFbxExporter(CObjPointer<CProject> project, const std::string& path, Options options)
    : m_project(std::move(project)), m_path(path), m_options(options) {}

CFbxExporter::~CFbxExporter() { clear(); }

// The project reference goes first, so that whatever it alone kept alive is already unreferenced
// when the globals are asked to unload.
void CFbxExporter::clear() {
    m_project.reset();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// Replaces whatever the caller's list held, in the order of the table.
void CFbxExporter::getSupportedVersions(std::vector<std::pair<std::string, std::string>>& versions) {
    versions.clear();
    for (const auto& [id, title] : kVersions)
        versions.emplace_back(id, title);
}

bool CFbxExporter::checkSupportedVersion(const std::string& id) {
    for (const auto& version : kVersions)
        if (id == version.first)
            return true;
    return false;
}

// FbxQuaternion takes w last, whereas Ogre's own constructor takes it first, so the order of the
// arguments matters. A quarter turn about Z (w and z both about 0.707) comes out as (0, 0, 90).
Ogre::Vector3 CFbxExporter::initFbxRotationByOgreQuaternion(const Ogre::Quaternion& q) {
    FbxAMatrix matrix;
    matrix.SetQ(FbxQuaternion(q.x, q.y, q.z, q.w));
    const FbxVector4 r = matrix.GetR();
    return Ogre::Vector3(float(r[0]), float(r[1]), float(r[2]));
}

// The percentage is cut to a whole number and capped at 100: 1 unit of 3 reports 33. With no units
// counted it reports 100 instead of dividing by zero. updateProgress answers true for a cancel,
// hence the negation.
bool CFbxExporter::addProgressUnits(unsigned units) {
    m_doneUnits += int32_t(units);
    const float percent = m_totalUnits > 0 ? float(m_doneUnits) * 100.0f / float(m_totalUnits) : 100.0f;
    return !updateProgress((unsigned short)std::min(100, int(percent)));
}

// Returns true only when the file was written. From the creation of the manager on, failures run
// through to the clean-up at the end instead of returning early, and new steps should do the same.
bool CFbxExporter::doExport(ExportSource source) {
    if (!m_project || m_path.empty())
        return false;
    m_manager = FbxManager::Create();
    if (!m_manager)
        return false;
    // The settings are created under the manager and go away with it. Embedding textures needs the
    // binary format, which the native writer chosen below provides.
    FbxIOSettings* io = FbxIOSettings::Create(m_manager, "IOSRoot");
    m_manager->SetIOSettings(io);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Material", true);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Texture", true);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|EMBEDDED", true);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Shape", true);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Gobo", true);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Animation", false);
    io->SetBoolProp("Export|AdvOptGrp|Fbx|Global_Settings", true);
    FbxExporter* exporter = FbxExporter::Create(m_manager, "");
    const int format = m_manager->GetIOPluginRegistry()->GetNativeWriterFormat();
    std::string version;
    if (const CSettings* settings = CSettings::getSingleton())
        version = settings->APGetSFbxExportFileFormat();
    // An empty or unknown id, or a missing settings object, ends up as the default version.
    if (!checkSupportedVersion(version))
        version = getDefaultVersion();
    exporter->SetFileExportVersion(version);
    bool ok = false;
    if (exporter->Initialize(m_path.c_str(), format, io)) {
        m_scene = FbxScene::Create(m_manager, "QLLO Scene");
        if (exportScene(source)) {
            // Asked before the export, since afterwards the file is there either way. Only a path
            // that this export created is recorded; an overwritten file is not.
            const bool existed = CXFileManager::fileExistsAtPath(m_path);
            ok = exporter->Export(m_scene);
            if (ok && !existed)
                recordCreatedPath(m_path);
        }
    } else {
        CXLogMessage(0, "FBX export: %s", exporter->GetStatus().c_str());
    }
    // The exporter goes before the manager that made it. Destroying the manager frees the scene
    // and all nodes, materials and geometries, so the pointers and both caches have to be emptied
    // with it; a later export would otherwise pick up dead objects.
    exporter->Destroy();
    m_manager->Destroy();
    m_manager = nullptr;
    m_scene = nullptr;
    m_currentNode = nullptr;
    m_materials.clear();
    m_geometries.clear();
    return ok;
}

// Fills the scene from the chosen source and converts it at the end. Needs m_scene to be created
// already; without a root node it returns false.
bool CFbxExporter::exportScene(ExportSource source) {
    m_currentNode = m_scene ? m_scene->GetRootNode() : nullptr;
    if (!m_currentNode)
        return false;
    // Held until the method returns. getFbxMaterial takes the same lock again further down, so the
    // lock has to allow one thread to enter it twice.
    CXOgreLockGuard lock;
    bool ok = true;
    // Names need to be unique within one scene only, so each export starts with an empty set.
    m_lightNames.clear();
    try {
        exportSceneGlobalSettings();
        std::vector<CObjPointer<CProduct>> products;
        switch (source) {
        case SOURCE_SELECTION:
            m_project->getSelection()->getSortedSelectedProducts(products);
            break;
        case SOURCE_CURRENT_STOREY: {
            // The plan view's current structure counts only if it is a storey directly inside a
            // building. Anything else makes the export fail rather than write an empty file.
            CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
            if (!current || current->getClassId() != ECI_BuildingStorey || !current->getParent() ||
                current->getParent()->getClassId() != ECI_Building)
                ok = false;
            else
                products = current->getProducts();
            break;
        }
        // Other sources take the whole site. Without a site the list stays empty and the scene
        // still gets its settings and the default camera.
        default:
            if (CSite* site = m_project->getSite())
                products = site->getProducts();
            break;
        }
        // The counting pass runs the same traversal as the writing pass, so the total matches the
        // units reported later. A visible wall with two visible mouldings counts as 3. A new
        // condition that skips products must act alike in both passes, or the percentage drifts.
        m_countOnly = true;
        m_totalUnits = m_doneUnits = 0;
        for (const auto& product : products)
            if (ok)
                processProduct(product.get());
        m_countOnly = false;
        for (const auto& product : products)
            if (ok && !processProduct(product.get()))
                ok = false;
        if (ok) {
            CSite* site = m_project->getSite();
            // The sky light goes directly under the root. It needs the site as well, whose box
            // gives the light its position, and its result does not stop the export.
            if ((m_options & OPTION_SUN) && m_project->isSkyLightEnabled() && m_project->getSkyLight() && site) {
                m_currentNode = m_scene->GetRootNode();
                addLight(m_project->getSkyLight(), nullptr);
            }
            if (m_options & OPTION_TERRAIN)
                ok = exportTerrain();
            if (ok)
                exportCameras();
        }
    } catch (const Ogre::Exception& e) {
        // Ogre's exception derives from std::exception, so this handler has to come before the
        // general one or its description would be lost. Both turn the exception into a failed
        // export.
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CFbxExporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
        ok = false;
    } catch (const std::exception&) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", "Plugins/CFbxExporter", unsigned(__LINE__));
        ok = false;
    }
    // Runs after a failure too, which does no harm to the result: doExport discards the scene in
    // that case.
    convertSceneToDefaultAxisSystem();
    return ok;
}

// These calls only declare the axes and the unit in which the scene is built; no data is converted
// here. convertSceneToDefaultAxisSystem later takes them as its starting point, so they must agree
// with the engine's data. The default camera is referred to by name, and exportCameras creates it
// under the same constant.
void CFbxExporter::exportSceneGlobalSettings() {
    FbxGlobalSettings& settings = m_scene->GetGlobalSettings();
    settings.SetAxisSystem(FbxAxisSystem::MayaZUp);
    settings.SetSystemUnit(FbxSystemUnit::m);
    Ogre::ColourValue ambient, ground;
    m_project->getAmbientLightColor(ambient, ground, true);
    settings.SetAmbientColor(toFbx(ambient));
    settings.SetDefaultCamera(defCameraName);
}

// Must come after the last node is added, because it converts what the scene holds at that moment.
// Lengths grow by 100, from metres to centimetres.
void CFbxExporter::convertSceneToDefaultAxisSystem() {
    if (!m_scene)
        return;
    FbxAxisSystem::MayaYUp.ConvertScene(m_scene);
    FbxSystemUnit::ConversionOptions options;
    options.mConvertRrsNodes = false;
    options.mConvertLimits = true;
    options.mConvertClusters = true;
    // Light intensities keep the numbers that addLight computed, while the clip planes of the
    // cameras are rescaled with the scene.
    options.mConvertLightIntensity = false;
    options.mConvertPhotometricLProperties = true;
    options.mConvertCameraClipPlanes = true;
    FbxSystemUnit::cm.ConvertScene(m_scene, options);
}

// Adds a node under m_currentNode and returns null when there is none. Without a placement the
// node keeps the identity transform. With makeCurrent the following nodes become its children, and
// the caller has to put the earlier node back.
FbxNode* CFbxExporter::addNode(const std::string& name, const CAxis2Placement* placement, bool makeCurrent) {
    FbxNode* node = FbxNode::Create(m_manager, name.c_str());
    if (!node || !m_currentNode)
        return nullptr;
    m_currentNode->AddChild(node);
    if (placement)
        attachTransformToNode(node, *placement);
    if (makeCurrent)
        m_currentNode = node;
    return node;
}

// Handles one product and what hangs on it, in both passes. True also covers products that are
// skipped; false ends the whole walk. An invisible structure or element takes its contents with
// it, as they are reached only through it here.
bool CFbxExporter::processProduct(CProduct* product) {
    if (!product || !product->isVisible() || product->skipWhileExport())
        return true;
    if (product->isKindOf(ECI_SpatialStructure)) {
        const CSpatialStructure::Products children = static_cast<CSpatialStructure*>(product)->getProducts();
        // A structure without products leaves no empty node in the file.
        if (children.empty())
            return true;
        FbxNode* saved = m_currentNode;
        // The counting pass stops at the first condition and creates nothing.
        if (!m_countOnly && !addNode(nodeName(product), &product->getPlacement(), true))
            return false;
        bool ok = true;
        for (const auto& child : children)
            if (ok && !processProduct(child.get()))
                ok = false;
        // Restored on failure as well, so the caller's siblings never land under this structure.
        m_currentNode = saved;
        return ok;
    }
    if (!product->isKindOf(ECI_Element))
        return true;
    if (!exportElement(static_cast<CElement*>(product)))
        return false;
    // Mouldings and fillings are visited through their host. exportElement has restored
    // m_currentNode by now, so their nodes become siblings of the host's node and not its
    // children.
    if (product->getClassId() == ECI_Wall) {
        for (const auto& moulding : static_cast<CWall*>(product)->getMouldings())
            if (!processProduct(moulding.get()))
                return false;
    } else if (product->isKindOf(ECI_SlabOpening)) {
        for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
            if (!processProduct(filling.get()))
                return false;
    }
    return true;
}

// Counts as one unit, however many meshes or lights the element has. In the counting pass it does
// nothing else.
bool CFbxExporter::exportElement(CElement* element) {
    if (m_countOnly) {
        ++m_totalUnits;
        return true;
    }
    FbxNode* saved = m_currentNode;
    FbxNode* node = addNode(nodeName(element), &element->getPlacement(), true);
    if (!node)
        return false;
    bool ok = true;
    if (CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW)) {
        const CRepresentation::Items items = model->getItems();
        // The number kept with each item is its place among all items, since the material lookup
        // needs that index. If item 0 has no mesh and items 1 and 2 do, the child nodes end in
        // "_1" and "_2".
        std::vector<std::pair<unsigned, CRepresentItem3D*>> meshItems;
        for (unsigned i = 0; i < items.size(); ++i) {
            auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
            if (!item)
                continue;
            Ogre::MeshPtr mesh = loadedMesh(*item);
            if (!mesh)
                continue;
            if (mesh->getNumSubMeshes() != 0)
                meshItems.emplace_back(i, item);
        }
        for (const auto& [index, item] : meshItems) {
            // Several items keep a node each, so that every mesh stays with its own placement.
            FbxNode* target = node;
            // A single mesh sits on the element's own node and needs no child.
            if (meshItems.size() > 1) {
                target = FbxNode::Create(m_manager, (node->GetName() + "_" + std::to_string(index)).c_str());
                node->AddChild(target);
            }
            attachGeometryTransformToNode(target, *item);
            if (!exportElementMesh(element, target, item->get3DMesh().get(), index)) {
                ok = false;
                break;
            }
        }
    }
    // The element's node is still current here, so the lights become its children and move with
    // it. m_currentNode may be restored only after this.
    if (ok && (m_options & OPTION_LIGHTS))
        ok = exportLights(element->asLightOwner());
    m_currentNode = saved;
    // Progress is reported only for an element that succeeded. A cancel comes back as false and
    // ends the walk like an error.
    return ok && addProgressUnits(1);
}

// Gives the node its geometry and its materials. The two fit together through the slots: polygons
// store a slot number, and the node lists the materials in slot order.
bool CFbxExporter::exportElementMesh(CElement* element, FbxNode* node, const Ogre::Mesh* mesh, unsigned itemIndex) {
    if (!node)
        return false;
    // One slot a distinct material, in the order the sub-meshes first wear them (an empty Phong
    // where the element names none): each polygon carries the slot of its sub-mesh's material.
    // Readers that merge a node's equal materials so keep every polygon's colour.
    std::vector<FbxSurfaceMaterial*> materials;
    // One entry a sub-mesh. Sub-meshes wearing oak, glass and oak give the materials {oak, glass}
    // and the slots {0, 1, 0}.
    std::vector<int> slots;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        std::string name;
        FbxSurfaceMaterial* material = nullptr;
        if (getSubMeshMaterial(element, itemIndex, j, name))
            material = getFbxMaterial(name);
        // Reached when the element names no material, and also when the named one cannot be found
        // or read.
        if (!material)
            material = getFbxMaterial(std::string());
        // Comparing pointers is enough, since getFbxMaterial returns the same object for the same
        // name.
        const auto known = std::find(materials.begin(), materials.end(), material);
        // For a new material the search ends past the last entry, so the difference is the very
        // position at which it is appended next.
        slots.push_back(int(known - materials.begin()));
        if (known == materials.end())
            materials.push_back(material);
    }
    const FbxGeometryInfo geometry = getFbxGeometry(mesh, slots);
    // An element without usable geometry is reported to the user, but it does not end the export.
    if (!geometry.first && !geometry.second) {
        addProductNotExported(CObjPointer<CProduct>(element));
        return true;
    }
    // Elements with the same geometry key attach the same object here. The triangles come first
    // and the lines, if there are both, as a second attribute.
    node->SetNodeAttribute(geometry.first ? static_cast<FbxNodeAttribute*>(geometry.first) : geometry.second);
    if (geometry.first && geometry.second)
        node->AddNodeAttribute(geometry.second);
    node->SetShadingMode(FbxNode::eFullShading);
    // Has to follow the order of the vector, because the slot numbers in the polygons index this
    // list.
    for (FbxSurfaceMaterial* material : materials)
        node->AddMaterial(material);
    return true;
}

CFbxExporter::FbxGeometryInfo CFbxExporter::getFbxGeometry(const Ogre::Mesh* mesh, const std::vector<int>& slots) {
    // Elements whose sub-meshes share their materials alike share the geometry.
    std::string key = mesh->getName();
    // Mesh "door" with the slots {0, 1, 0} gets the key "door/0/1/0". A door in other materials
    // but with the same pattern reuses the geometry, as the materials themselves belong to the
    // node.
    for (int slot : slots)
        key += "/" + std::to_string(slot);
    const auto known = m_geometries.find(key);
    if (known != m_geometries.end())
        return known->second;
    FbxGeometryInfo info{nullptr, nullptr};
    CMeshUtils::MeshProperties triangles, lines;
    CMeshUtils::parseOgreMesh(mesh, CMeshUtils::SubmeshTriangles, triangles, true);
    CMeshUtils::parseOgreMesh(mesh, CMeshUtils::SubmeshLines, lines, true);
    if (!meshPointsFinite(triangles) || !meshPointsFinite(lines)) {
        // A point that is not a number would spoil the whole file for its readers.
        CXLogMessage(0, "FBX export: mesh '%s' has points that are not finite; left out", mesh->getName().c_str());
        // The empty result is cached too, so the mesh is neither parsed nor logged again for the
        // same key.
        m_geometries.emplace(key, info);
        return info;
    }
    // A sub-mesh index outside the list falls back to slot 0 instead of reading past the end.
    auto slotOf = [&slots](int subMesh) { return subMesh >= 0 && size_t(subMesh) < slots.size() ? slots[size_t(subMesh)] : 0; };
    if (!triangles.submeshes.empty()) {
        FbxMesh* fbxMesh = FbxMesh::Create(m_manager, mesh->getName().c_str());
        initFbxGeometryVertexInfoLayers(fbxMesh, triangles);
        for (const CMeshUtils::Submesh_Info& sub : triangles.submeshes) {
            if (sub.indices.size() < 3)
                continue;
            // Three indices make a triangle, and one or two left over are dropped: 7 indices give
            // 2 triangles.
            for (size_t k = 0; k + 2 < sub.indices.size(); k += 3) {
                fbxMesh->BeginPolygon(slotOf(sub.index));
                for (size_t c = 0; c < 3; ++c)
                    fbxMesh->AddPolygon(sub.indices[k + c]);
                fbxMesh->EndPolygon();
            }
        }
        info.first = fbxMesh;
    }
    if (!lines.submeshes.empty()) {
        FbxLine* line = FbxLine::Create(m_manager, (mesh->getName() + "_line").c_str());
        initFbxGeometryVertexInfoLayers(line, lines);
        // A line set carries one material for all its lines, taken from the first sub-mesh that
        // has lines.
        line->materialMapping = FbxLayerElement::eAllSame;
        line->materialIndices = {slotOf(lines.submeshes.front().index)};
        for (const CMeshUtils::Submesh_Info& sub : lines.submeshes) {
            if (sub.indices.size() < 2)
                continue;
            const size_t pairs = sub.indices.size() / 2;
            int previousEnd = -1;
            // Joins segments that continue one another into a single polyline. The pairs 0-1, 1-2,
            // 5-6 become the points 0, 1, 2, 5, 6 with ends at positions 2 and 4.
            for (size_t p = 0; p < pairs; ++p) {
                const int a = sub.indices[2 * p], b = sub.indices[2 * p + 1];
                if (p == 0 || a != previousEnd) {
                    // Closes the previous polyline. This must happen before the new start point is
                    // appended, while the last position still belongs to the old one.
                    if (p != 0)
                        line->AddEndPoint(line->GetIndexArraySize() - 1);
                    line->AddPointIndex(a);
                }
                // The point of the last pair closes the polyline itself, as no later pair will.
                line->AddPointIndex(b, p + 1 == pairs);
                previousEnd = b;
            }
        }
        info.second = line;
    }
    m_geometries.emplace(key, info);
    return info;
}

// Returns the one FBX material for a name, made on first use. Null means that the engine has no
// such material or reading it failed; this is not cached, and the caller then takes the empty-name
// material.
FbxSurfaceMaterial* CFbxExporter::getFbxMaterial(const std::string& name) {
    const auto known = m_materials.find(name);
    if (known != m_materials.end())
        return known->second;
    if (name.empty()) {
        // The slot of a sub-mesh without a material: white, untextured.
        FbxSurfacePhong* phong = FbxSurfacePhong::Create(m_manager, "");
        phong->diffuse = {1, 1, 1};
        m_materials.emplace(name, phong);
        return phong;
    }
    CMeshUtils::MaterialProperties properties;
    {
        CXOgreLockGuard lock;
        // Caught here and not left to exportScene, so that one unreadable material costs its look
        // and not the whole export.
        try {
            Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
            if (!material)
                return nullptr;
            CMeshUtils::parseOgreMaterial(material.get(), properties);
        } catch (const Ogre::Exception& e) {
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CFbxExporter", unsigned(__LINE__),
                         e.getFullDescription().c_str());
            return nullptr;
        } catch (const std::exception&) {
            CXLogMessage(0, "%s:%u: C++ exception was caught", "Plugins/CFbxExporter", unsigned(__LINE__));
            return nullptr;
        }
    }
    FbxSurfacePhong* phong = FbxSurfacePhong::Create(m_manager, name.c_str());
    // Colours with all channels under 0.01 count as black, and their factor is then set to 0.
    auto below = [](const Ogre::ColourValue& c) { return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f; };
    phong->shadingModel = "Phong";
    phong->ambient = toFbx(properties.ambient);
    phong->ambientFactor = 1;
    phong->diffuse = toFbx(properties.diffuse);
    phong->diffuseFactor = 1;
    phong->specular = toFbx(properties.specular);
    const bool noSpecular = below(properties.specular);
    phong->specularFactor = noSpecular ? 0 : 1;
    // Maps the exponent range inversely: 32 gives 0.75 and 128 gives 0.
    phong->shininess = noSpecular ? 0 : 1.0 - properties.shininess / 128.0;
    phong->emissive = toFbx(properties.selfIllumination);
    phong->emissiveFactor = below(properties.selfIllumination) ? 0 : 1;
    phong->transparentColor = {1, 1, 1};
    // FBX stores transparency, the opposite of opacity: 0.3 becomes 0.7. Above 0.99 the material
    // is written as fully opaque.
    phong->transparencyFactor = properties.opacity > 0.99f ? 0 : 1.0 - properties.opacity;
    phong->reflectionFactor = properties.hasReflection ? properties.reflectivity : 0;
    if (!properties.textures.empty() && !properties.textures.front().textureName.empty()) {
        // Uses the first texture whose file can be located and then leaves the loop, so a material
        // gets one diffuse texture at most. Without a file the material keeps its plain colour.
        for (const CMeshUtils::TextureProperties& unit : properties.textures) {
            const std::string path = CResourceLocator::getTexturePath(unit.textureName);
            if (path.empty())
                continue;
            FbxFileTexture* texture = FbxFileTexture::Create(m_manager, CGlobals::adaptName(unit.textureName).c_str());
            texture->SetFileName(path.c_str());
            texture->SetTextureUse(FbxTexture::eStandard);
            texture->SetMappingType(FbxTexture::eUV);
            texture->SetMaterialUse(FbxFileTexture::eModelMaterial);
            texture->SetAlphaSource(FbxTexture::eNone);
            texture->SetSwapUV(false);
            // Only clamping is carried over; the other addressing modes are written as repeat.
            texture->SetWrapMode(unit.addressing[0] == Ogre::TextureUnitState::TAM_CLAMP ? FbxTexture::eClamp
                                                                                           : FbxTexture::eRepeat,
                                 unit.addressing[1] == Ogre::TextureUnitState::TAM_CLAMP ? FbxTexture::eClamp
                                                                                           : FbxTexture::eRepeat);
            const int destination = properties.destinationBlendFactor, sourceFactor = properties.sourceBlendFactor;
            // Modulate is the default. Destination colour times source colour becomes the doubled
            // modulate, and ordinary alpha blending becomes translucent.
            FbxTexture::EBlendMode blend = FbxTexture::eModulate;
            if (destination == Ogre::SBF_DEST_COLOUR && sourceFactor == Ogre::SBF_SOURCE_COLOUR)
                blend = FbxTexture::eModulate2;
            else if (sourceFactor == Ogre::SBF_SOURCE_ALPHA && destination == Ogre::SBF_ONE_MINUS_SOURCE_ALPHA)
                blend = FbxTexture::eTranslucent;
            texture->SetBlendMode(blend);
            texture->SetTranslation(unit.scroll[0], unit.scroll[1]);
            // The scale is inverted: 2 is written as 0.5. A zero scale is written as 1 to avoid
            // dividing by it.
            texture->SetScale(unit.scale[0] != 0 ? 1.0 / unit.scale[0] : 1.0, unit.scale[1] != 0 ? 1.0 / unit.scale[1] : 1.0);
            texture->SetRotation(0, 0, -unit.rotation);
            texture->uvSet = "DiffuseUV";
            phong->diffuseTexture = texture;
            break;
        }
    }
    m_materials.emplace(name, phong);
    return phong;
}

// Having no surrounding terrain is no error. The local pointer keeps the terrain alive while
// exportElement works on it, and the checks of processProduct are not applied.
bool CFbxExporter::exportTerrain() {
    const CObjPointer<CPlanarTerrain> clone = surroundingTerrain(m_project->getSite());
    if (!clone)
        return true;
    m_currentNode = m_scene->GetRootNode();
    // Its unit is not among the counted ones.
    ++m_totalUnits;
    return exportElement(clone.get());
}

bool CFbxExporter::exportLights(const CLightOwner* owner) {
    if (!owner)
        return true;
    // Empty entries are passed over; the first light that cannot be created ends the export.
    for (size_t i = 0; i < owner->getLightsCount(); ++i)
        if (const CLight* light = owner->getLightAt(i); light && !addLight(nullptr, light))
            return false;
    return true;
}

std::string CFbxExporter::uniqueLightName(const std::string& name) {
    std::string candidate = name;
    // The insertion both tests and reserves the name. The loop goes on while a numbered name is
    // taken too: with "lamp" and "lamp_2" in the set, the next "lamp" becomes "lamp_3".
    for (unsigned n = 2; !m_lightNames.insert(candidate).second; ++n)
        candidate = name + "_" + std::to_string(n);
    return candidate;
}

// Exactly one of the two arguments is expected, and at least one is required, since the sky light
// is read whenever light is null. The node goes under m_currentNode, which the caller has to set.
bool CFbxExporter::addLight(const Ogre::Light* skyLight, const CLight* light) {
    // Readers refuse a scene whose lights share a name, and lamps from the library are untitled:
    // the engine's light, named after its own GUID, names the written one.
    const Ogre::Light* engineLight = light ? light->getOgreLight() : skyLight;
    std::string name = engineLight ? engineLight->getName() : std::string();
    if (name.empty() && light)
        name = light->getName();
    name = uniqueLightName(name.empty() ? (light ? "light" : "sky") : name);
    FbxLight* fbxLight = FbxLight::Create(m_manager, name.c_str());
    FbxNode* node = fbxLight ? addNode(name + "_node", nullptr, false) : nullptr;
    if (!node)
        return false;
    node->SetNodeAttribute(fbxLight);
    // The sky light's type comes from Ogre but is compared with CLight's values below, so both
    // enums have to number the types alike. Whatever is neither directional nor spot is written as
    // a point light.
    const int type = light ? int(light->getType()) : int(skyLight->getType());
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    if (light)
        colour = Ogre::ColourValue(light->getDiffuseColour().getRed(), light->getDiffuseColour().getGreen(),
                                   light->getDiffuseColour().getBlue());
    else
        colour = skyLight->getDiffuseColour();
    fbxLight->castLight = light ? light->isVisible() : skyLight->isVisible();
    fbxLight->color = toFbx(colour);
    fbxLight->lightType = type == CLight::ELT_Directional ? FbxLight::eDirectional
                          : type == CLight::ELT_Spot      ? FbxLight::eSpot
                                                          : FbxLight::ePoint;
    fbxLight->castShadows = light ? light->getCastShadows() : true;
    Ogre::Vector3 position = light ? light->getPosition() : Ogre::Vector3::ZERO;
    Ogre::Vector3 direction = light ? light->getDirection() : skyLight->getDerivedDirection();
    if (fbxLight->lightType == FbxLight::eDirectional) {
        fbxLight->intensity = 200;
        fbxLight->decayType = FbxLight::eNone;
        if (skyLight)
            direction = skyLight->getDerivedDirection();
        Ogre::Vector3 unit = direction;
        if (unit.length() > 0)
            unit.normalise();
        const Ogre::AxisAlignedBox box = m_project->getSite() ? m_project->getSite()->getWorldAABB(0)
                                                                : Ogre::AxisAlignedBox();
        // A directional light has no place of its own, so it is set back from the centre of the
        // site against its direction by the box's diagonal. For a box from (0, 0, 0) to (30, 40,
        // 0) and a light shining straight down, this gives (15, 20, 50).
        if (box.isFinite()) {
            const Ogre::Vector3 centre = box.getCenter();
            position = centre - unit * (box.getMaximum() - box.getMinimum()).length();
        }
    } else {
        const float range = light ? light->getAttenuationRange() : skyLight->getAttenuationRange();
        const float reference = light ? light->calcAttenuationRange(kFullIntensityLuminosity) : 0.0f;
        // The intensity is the light's range relative to its range at full intensity: 5 against 10
        // gives 50. The sky light, a zero reference or a result that is not finite gives 100.
        fbxLight->intensity = light && reference > 0 && std::isfinite(range / reference) ? 100.0 * range / reference : 100.0;
        fbxLight->enableFarAttenuation = true;
        fbxLight->farAttenuationStart = std::isfinite(range) ? range : 0.0;
        const float linear = light ? light->getAttenuationLinear() : skyLight->getAttenuationLinear();
        const float quadratic = light ? light->getAttenuationQuadratic() : skyLight->getAttenuationQuadric();
        const float half = range / 2.0f;
        // Compares the linear and the quadratic term at half the range. With range 10, linear 0.7
        // and quadratic 0.1 that is 3.5 against 2.5, hence linear decay; a tie goes to quadratic.
        fbxLight->decayType = linear * half > quadratic * half * half ? FbxLight::eLinear : FbxLight::eQuadratic;
        if (fbxLight->lightType == FbxLight::eSpot) {
            const float inner = light ? light->getSpotInnerAngle() : skyLight->getSpotlightInnerAngle().valueRadians();
            const float outer = light ? light->getSpotOuterAngle() : skyLight->getSpotlightOuterAngle().valueRadians();
            // Half the engine's angle is written, in degrees.
            fbxLight->innerAngle = Ogre::Radian(inner).valueDegrees() / 2.0;
            fbxLight->outerAngle = Ogre::Radian(outer).valueDegrees() / 2.0;
        }
    }
    if (direction.length() > 0)
        direction.normalise();
    node->LclTranslation = finite(position) ? toFbx(position) : FbxDouble3();
    // An FBX light shines along its negative Y axis, so the rotation is the one from there to the
    // wanted direction. A point light needs none, and a zero direction leaves the node unrotated.
    if (fbxLight->lightType != FbxLight::ePoint && finite(direction) && direction.length() > 0)
        node->LclRotation = toFbx(initFbxRotationByOgreQuaternion(Ogre::Vector3::NEGATIVE_UNIT_Y.getRotationTo(direction)));
    return true;
}

void CFbxExporter::exportCameras() {
    // Must use the name that exportSceneGlobalSettings set as the default camera.
    if (const CViewContext* context = m_project->getViewContext(MODEL_VIEW))
        addCamera(nullptr, context, defCameraName);
    CSite* site = m_project->getSite();
    if (!site)
        return;
    int number = 0;
    for (const CCamera* camera : site->getCameras()) {
        if (!camera)
            continue;
        // Counts the cameras that are not written as well, so a camera's number does not depend on
        // the filter below.
        ++number;
        if ((m_options & OPTION_USER_CAMERAS) && camera->getCameraDefType() == CCamera::ECDT_None)
            addCamera(camera, nullptr, camera->getTitleName() + std::to_string(number));
    }
}

bool CFbxExporter::addCamera(const CCamera* camera, const CViewContext* context, const std::string& name) {
    if (!camera && !context)
        return false;
    FbxCamera* fbxCamera = FbxCamera::Create(m_manager, name.c_str());
    if (!fbxCamera)
        return false;
    FbxNode* saved = m_currentNode;
    // Cameras always go under the root, whatever node is current, and the current node is put back
    // at once.
    m_currentNode = m_scene->GetRootNode();
    FbxNode* node = addNode(name + "_node", nullptr, false);
    m_currentNode = saved;
    if (!node)
        return false;
    node->SetNodeAttribute(fbxCamera);
    Ogre::Vector3 position;
    Ogre::Quaternion orientation;
    bool perspective = true;
    float fov = 0.0f;
    if (camera) {
        position = camera->getPlacement().getLocation();
        orientation = camera->getPlacement().getDirection();
        // The view context has no such choice here and stays perspective.
        perspective = camera->getCameraParameters().m_projectionType == 1;
        fov = camera->getCameraParameters().m_fovY;
    } else {
        position = context->getCameraPosition();
        orientation = context->getCameraOrientation();
        fov = context->getAdditionalCameraParameters().m_fovY;
    }
    fbxCamera->projectionType = perspective ? FbxCamera::ePerspective : FbxCamera::eOrthogonal;
    fbxCamera->SetNearPlane(0.1);
    fbxCamera->SetFarPlane(1000);
    fbxCamera->SetApertureMode(FbxCamera::eVertical);
    // The angle is cut to whole degrees: 0.8 radians is 45.8 and is written as 45. It is the
    // vertical angle, which is why the aperture mode above is vertical.
    fbxCamera->fieldOfView = perspective ? std::floor(Ogre::Radian(fov).valueDegrees()) : 45.0;
    node->LclTranslation = finite(position) ? toFbx(position) : FbxDouble3();
    // The quarter turn stands on the right, so it is made about the camera's own X axis. With the
    // factors swapped it would turn about the X axis of the scene.
    node->LclRotation = toFbx(initFbxRotationByOgreQuaternion(
        orientation * Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_X)));
    return true;
}

} // namespace zelkcore
