/*
 * Writes the visible products of a project, a storey or a selection as Wavefront OBJ text with an
 * MTL library and copies of the textures, either as loose files or packed into one zip. doExport
 * runs the stages in a fixed order: writing the geometry registers the materials, writing the
 * library collects the texture names, and only then can the textures be copied. The geometry code
 * passes its state through members: the current matrices, the vertex list, the current material
 * and its texture flags have to be set before vertices and faces are written. Output goes to
 * staged files that take their final names at the end, and a failure removes what was made.
 */
#include "Plugins/Obj/CWavefrontObjExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Import/CBaseImporter.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

namespace zelkcore {

namespace {

// Model space is Z up; the file is Y up: (x, y, z) becomes (x, z, -y).
const Ogre::Matrix4 kToYUp(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1);

// Names in OBJ and MTL statements end at the first blank.
std::string statementName(const std::string& name) {
    // "Oak wood" becomes "Oak_wood". The usemtl lines and the newmtl lines must both go through
    // here, or a reader would not find the material.
    std::string result = name;
    for (char& c : result)
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            c = '_';
    return result;
}

// Adding zero turns -0 into 0, so that no "-0" reaches the file.
float tidy(float value) { return value + 0.0f; }

// The suffixes are cut before the lookup, because the name belongs to the bare id. The result goes
// into comment lines and decides whether correctPhisicalMaterials treats the material as a metal.
std::string displayNameOf(const std::string& materialName) {
    std::string id = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(materialName);
    CMaterialOrganizer::cutSuffix(id, CMaterialOrganizer::m_saNoCullSuffix);
    return CMaterialOrganizer::getMaterialNameById(id);
}

// Six indices are two triangles as a list but four as a strip or fan, where each index after the
// second adds one. Points and lines count as none. The sum over the meshes is what progress is
// measured against.
uint64_t triangleCountOf(const Ogre::SubMesh* sub) {
    const size_t count = sub->indexData ? sub->indexData->indexCount : 0;
    switch (sub->operationType) {
    case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        return count / 3;
    case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
    case Ogre::RenderOperation::OT_TRIANGLE_FAN:
        return count > 2 ? count - 2 : 0;
    default:
        return 0;
    }
}

bool isTriangleType(Ogre::RenderOperation::OperationType type) {
    return type == Ogre::RenderOperation::OT_TRIANGLE_LIST || type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
           type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
}

// The points are tested after the transform, because a finite point can still overflow in the
// multiplication. Missing vertex data counts as finite, as nothing would be written from it.
bool positionsFinite(const Ogre::VertexData* data, const Ogre::Matrix4& matrix) {
    if (!data)
        return true;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data, Ogre::VES_POSITION);
    const size_t count = VertexDataVariantList::getReadableVertexCount(data);
    for (size_t v = 0; v < count; ++v) {
        const Ogre::Vector3 p = matrix * Ogre::Vector3(positions->get(v, 0), positions->get(v, 1), positions->get(v, 2));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    }
    return true;
}

// Every vertex the mesh's sub-meshes may write lands on a finite point.
bool meshFinite(const Ogre::Mesh* mesh, const Ogre::Matrix4& matrix) {
    // The shared vertices are tested once here, and the loop then looks only at sub-meshes with
    // vertices of their own.
    if (!positionsFinite(mesh->sharedVertexData, matrix))
        return false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        if (!sub->useSharedVertices && !positionsFinite(sub->vertexData, matrix))
            return false;
    }
    return true;
}

// A sphere zone about +Y of the given radius, from the pole down to `angle`: the whole sphere for
// pi. Positions, unit normals and texture coordinates, with the triangles over them.
struct MarkerMesh {
    // The three vertex lists run parallel, and the triangles hold indices into them.
    std::vector<Ogre::Vector3> positions;
    std::vector<Ogre::Vector3> normals;
    std::vector<Ogre::Vector2> textureCoordinates;
    std::vector<std::array<uint32_t, 3>> triangles;
};

// Builds (rings + 1) x (segments + 1) vertices, 121 for 10 and 10. The last column repeats the
// first one's place so that the texture can run from 0 to 1 without jumping back.
MarkerMesh createSphere(float radius, unsigned rings, unsigned segments, float angle) {
    MarkerMesh mesh;
    const float ringStep = angle / float(rings);
    const float segmentStep = 2.0f * Ogre::Math::PI / float(segments);
    uint32_t n = 0;
    for (unsigned r = 0; r <= rings; ++r) {
        const float r0 = radius * std::sin(float(r) * ringStep);
        const float y0 = radius * std::cos(float(r) * ringStep);
        for (unsigned s = 0; s <= segments; ++s) {
            const Ogre::Vector3 point(r0 * std::sin(float(s) * segmentStep), y0, r0 * std::cos(float(s) * segmentStep));
            mesh.positions.push_back(point);
            mesh.normals.push_back(point.length() > 0.0f ? point.normalisedCopy() : point);
            mesh.textureCoordinates.emplace_back(float(s) / float(segments), float(r) / float(rings));
            // n is the index of the vertex just added, and the vertex below it stands segments + 1
            // further on. The last ring has nothing below it: with 10 and 10, n ends at 109 and
            // reaches 120, the last vertex.
            if (r != rings) {
                mesh.triangles.push_back({n + segments + 1, n, n + segments});
                mesh.triangles.push_back({n + segments + 1, n + 1, n});
                ++n;
            }
        }
    }
    // At a pole a ring shrinks to one point: its triangles have no area and readers take them for
    // lines.
    const auto& p = mesh.positions;
    std::erase_if(mesh.triangles, [&](const std::array<uint32_t, 3>& t) {
        return p[t[0]] == p[t[1]] || p[t[1]] == p[t[2]] || p[t[0]] == p[t[2]];
    });
    return mesh;
}

// One appearance for a metal, found by its environment texture and its base texture. The colour
// and reflection stand in for textures that an MTL file would not show as the engine does.
struct MetalRow {
    const char* environment;
    // True looks for the environment text anywhere in the texture name; false asks for the whole
    // name to be equal.
    bool contains;
    // Null for any other base texture.
    const char* base;
    Ogre::ColourValue diffuse;
    float reflection;
};

// The first fitting row wins, so for each environment the row without a base has to come after
// those that name one. Placed earlier, it would hide them.
const MetalRow kMetals[] = {
    {"EnvEffects/env_metal1.png", false, "EnvEffects/BronzeBlock.jpg", Ogre::ColourValue(0.9f, 0.68f, 0.5f, 1), 0.3f},
    {"EnvEffects/env_metal1.png", false, nullptr, Ogre::ColourValue(0.75f, 0.75f, 0.75f, 1), 0.3f},
    {"EnvEffects/env_metal2.png", false, "EnvEffects/BronzeBlock.jpg", Ogre::ColourValue(0.8f, 0.6f, 0.4f, 1), 0.3f},
    {"EnvEffects/env_metal2.png", false, nullptr, Ogre::ColourValue(0.6f, 0.6f, 0.6f, 1), 0.3f},
    {"EnvEffects/env_metal3.png", false, "EnvEffects/ChromeFoil.jpg", Ogre::ColourValue(0.6f, 0.6f, 0.6f, 1), 0.3f},
    {"EnvEffects/env_metal3.png", false, "EnvEffects/BronzeBlock.jpg", Ogre::ColourValue(0.5f, 0.3f, 0.1f, 1), 0.3f},
    {"EnvEffects/env_metal3.png", false, nullptr, Ogre::ColourValue(0.4f, 0.4f, 0.4f, 1), 0.3f},
    {"EnvEffects/env_gold", true, "EnvEffects/DarkGreyBlock.jpg", Ogre::ColourValue(0.95f, 0.88f, 0.3f, 1), 0.3f},
    {"EnvEffects/env_gold", true, nullptr, Ogre::ColourValue(1.0f, 0.88f, 0.36f, 1), 0.3f},
    {"EnvEffects/env_polonium", true, "EnvEffects/DarkGreyBlock.jpg", Ogre::ColourValue(0.75f, 0.75f, 0.75f, 1), 0.3f},
    {"EnvEffects/env_polonium", true, "EnvEffects/DarkSilverBlock.jpg", Ogre::ColourValue(0.8f, 0.78f, 0.75f, 1), 0.3f},
    {"EnvEffects/env_polonium", true, nullptr, Ogre::ColourValue(0.85f, 0.85f, 0.85f, 1), 0.3f},
    {"EnvEffects/env_street_probe.png", false, "EnvEffects/DarkSilverBlock.jpg", Ogre::ColourValue(0.8f, 0.73f, 0.68f, 1), 0.85f},
    {"EnvEffects/env_street_probe.png", false, nullptr, Ogre::ColourValue(0.7f, 0.7f, 0.7f, 1), 0.85f},
};

} // namespace

// The stem and the extension are adapted separately, so the dot between them survives. The
// library's map_Kd lines and copyTextures both use this function and so agree on the file name.
std::string zelkTextureName2FileName(const std::string& textureName) {
    const std::string extension = CXFileManager::pathExtension(textureName);
    std::string stem = textureName;
    // The cut takes the extension and its dot: "wood.png" leaves "wood". A name that merely ends
    // in a dot loses it here, since the return line adds one again.
    if (!extension.empty())
        stem.resize(stem.size() - extension.size() - 1);
    else if (!stem.empty() && stem.back() == '.')
        stem.pop_back();
    return CGlobals::adaptName(stem) + "." + (extension.empty() ? std::string() : CGlobals::adaptName(extension));
}

// Applies only to materials shown under "Metals/" that have a second texture, the environment. A
// metal that fits no row keeps its properties unchanged.
void correctPhisicalMaterials(CMeshUtils::MaterialProperties& properties, const std::string& displayName) {
    if (displayName.rfind("Metals/", 0) != 0 || properties.textures.size() < 2 ||
        properties.textures[1].textureName.empty())
        return;
    const std::string& environment = properties.textures[1].textureName;
    const std::string& base = properties.textures[0].textureName;
    for (const MetalRow& row : kMetals) {
        const bool environmentMatches =
            row.contains ? environment.find(row.environment) != std::string::npos : environment == row.environment;
        if (!environmentMatches || (row.base && base != row.base))
            continue;
        properties.diffuse = row.diffuse;
        properties.hasReflection = true;
        properties.reflectivity = row.reflection;
        // Without a base texture name the library writes no map_Kd, so the row's colour shows
        // alone. This has to come last, because base refers to this very string and is compared in
        // the loop above.
        properties.textures[0].textureName.clear();
        return;
    }
}

// Both formats share one factory. The format is passed on to the exporter, which tells loose files
// from a zip by it.
void registerWavefrontObjExporter() {
    const CBaseExporter::Factory factory = [](CObjPointer<CProject> project, const std::string& path,
                                              CBaseExporter::Options options,
                                              EExportFormatType format) -> std::shared_ptr<CBaseExporter> {
        return std::make_shared<CWavefrontObjExporter>(std::move(project), path, options, format);
    };
    CBaseExporter::registerFactory(FORMAT_OBJ, factory);
    CBaseExporter::registerFactory(FORMAT_OBJ_ZIP, factory);
}

CWavefrontObjExporter::CWavefrontObjExporter(CObjPointer<CProject> project, const std::string& path, Options options,
                                             EExportFormatType format)
    : m_project(std::move(project)), m_options(options), m_format(format), m_path(path) {}

// The file is still open here only if doExport was left early, since it sets the pointer to null
// after closing. It is closed before discard removes the staged files.
CWavefrontObjExporter::~CWavefrontObjExporter() {
    if (m_file)
        std::fclose(m_file);
    discard();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// Each stage runs only while ok holds, and failures meet in one place, where staged files and
// newly created paths are removed. The private folder of a zip export goes in both cases, after
// packing has read from it.
bool CWavefrontObjExporter::doExport(ExportSource source) {
    if (!m_project || m_path.empty() || (m_format != FORMAT_OBJ && m_format != FORMAT_OBJ_ZIP))
        return false;
    m_zipDestination = m_path;
    const std::string name = CXFileManager::lastPathComponent(CXFileManager::stringByDeletingPathExtension(m_path));
    // The name becomes the stem of the OBJ and MTL files, and none of these three would give a
    // usable one.
    if (name.empty() || name == "." || name == "..")
        return false;

    std::vector<CObjPointer<CProduct>> products;
    std::string header, storeyTitle;
    if (!resolveProducts(source, products, header, storeyTitle)) {
        CXLogMessage(0, "OBJ export: nothing to export");
        return false;
    }
    bool ok = prepareOutput(name);
    if (ok) {
        m_objPath = CXFileManager::stringByAppendingPathComponent(m_folder, name + ".obj");
        // Blanks are replaced because the name also stands in the mtllib statement: "My house.obj"
        // refers to "My_house.mtl".
        m_mtlName = statementName(name) + ".mtl";
        const std::string temporary = stage(m_objPath);
        m_file = temporary.empty() ? nullptr : CXFileManager::fopen_utf8(temporary.c_str(), "w");
        ok = m_file != nullptr;
    }
    if (ok) {
        std::fprintf(m_file, "# Wavefront OBJ Created by %s\n\n", CXSettings::getDocumentGenerator());
        std::fprintf(m_file, "mtllib %s\n\n", m_mtlName.c_str());
        ok = productPass(products, header, storeyTitle);
        // Buffered text may fail to reach the disk only when the file is closed, so the result
        // counts. The call stands on the left of the && so that the file is closed after a failed
        // pass too.
        ok = std::fclose(m_file) == 0 && ok;
        m_file = nullptr;
    }
    // Must follow the geometry pass, which registers the materials as it meets them.
    ok = ok && writeMaterialLibrary(CXFileManager::stringByAppendingPathComponent(m_folder, m_mtlName));
    // Follows the library, which fills the list of textures. A texture that cannot be copied does
    // not fail the export.
    if (ok)
        copyTextures();
    if (ok)
        ok = m_format == FORMAT_OBJ ? commit() : packZip();
    if (!ok) {
        discard();
        removeCreatedPaths();
    }
    if (!m_privateFolder.empty()) {
        // By now a zip export has packed its files, or has failed; either way they are no longer
        // needed.
        CXFileManager::removeItemAtPath(m_privateFolder);
        m_privateFolder.clear();
    }
    return ok;
}

// Collects the top-level products only; processProduct goes down into them. The header word is
// written to the file, and productPass also compares it with "storey" to open a group. An empty
// list makes the export fail before anything is created.
bool CWavefrontObjExporter::resolveProducts(ExportSource source, std::vector<CObjPointer<CProduct>>& products,
                                            std::string& header, std::string& storeyTitle) const {
    switch (source) {
    case SOURCE_SELECTION:
        header = "selection";
        m_project->getSelection()->getSortedSelectedProducts(products);
        break;
    case SOURCE_CURRENT_STOREY: {
        CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        // The current structure has to be a storey directly inside a building; for any other the
        // export is refused.
        if (!current || current->getClassId() != ECI_BuildingStorey || !current->getParent() ||
            current->getParent()->getClassId() != ECI_Building)
            return false;
        header = "storey";
        storeyTitle = current->getTitleName();
        products = current->getProducts();
        break;
    }
    default:
        header = "project";
        if (CSite* site = m_project->getSite())
            products = site->getProducts();
        break;
    }
    return !products.empty();
}

// Decides where the files are written: a private folder for a zip, otherwise the folder of the
// target path, which is created if it is missing.
bool CWavefrontObjExporter::prepareOutput(const std::string&) {
    if (m_format == FORMAT_OBJ_ZIP) {
        // A folder named after this process, so that the next start removes it if this one is killed.
        const std::string folder = CBaseImporter::newExtractionFolder();
        if (folder.empty()) {
            CXLogMessage(0, "OBJ export: cannot make a temporary folder");
            return false;
        }
        m_privateFolder = folder;
        m_folder = folder;
        return true;
    }
    m_folder = CXFileManager::stringByDeletingLastPathComponent(m_path);
    if (m_folder.empty())
        m_folder = ".";
    if (CXFileManager::directoryExistsAtPath(m_folder))
        return true;
    // The outermost folder that is missing is what this export makes.
    std::string outermost = m_folder;
    // Climbs while the parent is missing too. For "a/b/c/d" with only "a" present it stops at
    // "a/b", so removing that one folder takes back the whole chain. The comparison with outermost
    // ends the climb where a path is its own parent.
    for (std::string parent = CXFileManager::stringByDeletingLastPathComponent(outermost);
         !parent.empty() && parent != outermost && !CXFileManager::fileExistsAtPath(parent);
         parent = CXFileManager::stringByDeletingLastPathComponent(parent))
        outermost = parent;
    if (!CXFileManager::createDirectoryAtPath(m_folder, true)) {
        CXLogMessage(0, "OBJ export: cannot create the folder '%s'", m_folder.c_str());
        // The creation may have made some of the folders before it failed, so the part that exists
        // is removed.
        if (CXFileManager::directoryExistsAtPath(outermost))
            CXFileManager::removeItemAtPath(outermost);
        return false;
    }
    // Recorded only when this export made the folder, so a failure later on does not remove one
    // that was there before.
    recordCreatedPath(outermost);
    return true;
}

// Gives the path to write to and remembers which target it stands for. An empty answer means that
// no temporary file could be made or that the target is already taken, as when two texture names
// lead to the same file name.
std::string CWavefrontObjExporter::stage(const std::string& target) {
    for (const Staged& staged : m_staged)
        if (staged.target == target)
            return std::string();
    if (!m_privateFolder.empty()) {
        // Inside the private folder nothing can be overwritten, so the file is written under its
        // final name. Equal paths also tell discard to leave it to the removal of the folder.
        m_staged.push_back({target, target});
        return target;
    }
    std::string temporary = CXFileManager::createTemporaryFileBeside(target);
    if (!temporary.empty())
        m_staged.push_back({temporary, target});
    return temporary;
}

// Gives the files their final names one after another. On a failure the list is kept, so that
// discard can still remove the temporaries that were not moved.
bool CWavefrontObjExporter::commit() {
    for (const Staged& staged : m_staged) {
        // Has to be asked before the replacement, after which the target is there in any case.
        // Only files that are new are recorded for removal.
        const bool existed = CXFileManager::fileExistsAtPath(staged.target);
        if (!CXFileManager::replaceFileWithTemporary(staged.temporary, staged.target))
            return false;
        if (!existed)
            recordCreatedPath(staged.target);
    }
    m_staged.clear();
    return true;
}

void CWavefrontObjExporter::discard() {
    // A temporary that commit has already moved is gone, hence the test that it exists.
    for (const Staged& staged : m_staged)
        if (staged.temporary != staged.target && CXFileManager::fileExistsAtPath(staged.temporary))
            CXFileManager::removeItemAtPath(staged.temporary);
    m_staged.clear();
}

// Builds the archive under a temporary name beside the destination and swaps it in when it is
// complete, so an earlier archive stays in place if packing fails.
bool CWavefrontObjExporter::packZip() {
    const std::string temporary = CXFileManager::createTemporaryFileBeside(m_zipDestination);
    if (temporary.empty())
        return false;
    const bool existed = CXFileManager::fileExistsAtPath(m_zipDestination);
    CZipFileSaver zip;
    bool ok = zip.open(temporary);
    // The OBJ file, its library, then the textures, in the order they were written.
    for (const Staged& staged : m_staged)
        ok = ok && zip.addFile(staged.target, CXFileManager::lastPathComponent(staged.target));
    // close comes first in the expression, so the archive is closed after a failed addFile too,
    // before its file is removed.
    ok = zip.close() && ok;
    if (!ok) {
        CXFileManager::removeItemAtPath(temporary);
        return false;
    }
    if (!CXFileManager::replaceFileWithTemporary(temporary, m_zipDestination))
        return false;
    m_staged.clear();
    if (!existed)
        recordCreatedPath(m_zipDestination);
    return true;
}

// Goes over the products twice: first counting elements and triangles without writing, then
// writing. The counts are needed before the first line of geometry, to choose the placement and to
// measure progress. Exceptions are logged and turned into false, so that doExport can clean up.
bool CWavefrontObjExporter::productPass(const std::vector<CObjPointer<CProduct>>& products, const std::string& header,
                                        const std::string& storeyTitle) {
    CXOgreLockGuard lock;
    try {
        m_elementCount = 0;
        m_triangleCount = 0;
        m_keepPlacement = true;
        std::fprintf(m_file, "#QLLO export_type %s \n\n", header.c_str());
        if (!header.compare("storey"))
            std::fprintf(m_file, "g %s \n\n", groupName(storeyTitle).c_str());
        for (const auto& product : products)
            if (product)
                processProduct(product.get(), true);
        // A single element exported without terrain is written at the origin, with its own scale
        // and direction but without its position. With more elements, or with terrain, the places
        // relative to each other matter and are kept.
        m_keepPlacement = !(m_elementCount == 1 && !(m_options & OPTION_TERRAIN));
        for (const auto& product : products)
            if (product && !processProduct(product.get(), false))
                return false;
        // The terrain comes after the products and is not part of the triangle count.
        if (m_options & OPTION_TERRAIN)
            return writeTerrain();
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CWavefrontObjExporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
    } catch (const std::exception&) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", "Plugins/CWavefrontObjExporter", unsigned(__LINE__));
    }
    return false;
}

// A title of blanks and tabs becomes "group_1", "group_2" and so on; the counter is shared by the
// storey and the nested structures, so the names stay distinct.
std::string CWavefrontObjExporter::groupName(const std::string& title) {
    // Readers refuse a group without a name.
    if (title.find_first_not_of(" \t") == std::string::npos)
        return "group_" + std::to_string(++m_unnamedGroups);
    return title;
}

// Used for both passes, which therefore visit the same products. Skipped products return true,
// because false means that the export has to stop and is handed up through the recursion.
bool CWavefrontObjExporter::processProduct(CProduct* product, bool counting) {
    if (!product->isVisible() || product->skipWhileExport())
        return true;
    const unsigned classId = product->getClassId();
    if (!counting)
        std::fprintf(m_file, "#QLLO begin_object_type %u \n", classId);
    bool ok = true;
    // The order of the tests matters: walls and slab openings are handled by processElement like
    // other elements but bring mouldings or fillings with them, so they are asked for before the
    // general case.
    if (product->isKindOf(ECI_SpatialStructure)) {
        const auto* structure = static_cast<CSpatialStructure*>(product);
        const CSpatialStructure::Products children = structure->getProducts();
        if (!children.empty()) {
            if (!counting)
                std::fprintf(m_file, "g %s \n\n", groupName(product->getTitleName()).c_str());
            for (const auto& child : children)
                if (child && !(ok = processProduct(child.get(), counting)))
                    break;
        }
    } else if (classId == ECI_Wall) {
        auto* wall = static_cast<CWall*>(product);
        ok = processElement(wall, counting);
        for (const auto& moulding : wall->getMouldings())
            if (ok && moulding)
                ok = processProduct(moulding.get(), counting);
    } else if (product->isKindOf(ECI_SlabOpening)) {
        auto* opening = static_cast<CSlabOpening*>(product);
        ok = processElement(opening, counting);
        for (const auto& filling : opening->getFillings())
            if (ok && filling)
                ok = processProduct(filling.get(), counting);
    } else if (product->isKindOf(ECI_Element)) {
        ok = processElement(static_cast<CElement*>(product), counting);
    }
    if (!ok)
        return false;
    if (!counting)
        std::fprintf(m_file, "#QLLO end_object_type %u \n\n", classId);
    return true;
}

// When counting, it adds the element and its triangles to the totals. When writing, it puts out
// one object with its meshes, each sub-mesh under its material, and then the lights. It returns
// false only when writing was stopped.
bool CWavefrontObjExporter::processElement(CElement* element, bool counting) {
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    // An element without a 3D representation is not counted, so it does not keep a single visible
    // element from being placed at the origin.
    if (!model)
        return true;
    Ogre::Matrix4 elementMatrix = Ogre::Matrix4::IDENTITY;
    if (counting) {
        ++m_elementCount;
    } else {
        std::string title = element->getTitleName();
        // A reader merges objects without a name: every object gets one.
        if (title.find_first_not_of(" \t") == std::string::npos)
            title = "object_" + std::to_string(++m_unnamedObjects);
        std::fprintf(m_file, "o %s \n\n", title.c_str());
        Ogre::Matrix4 placement;
        if (m_keepPlacement)
            placement = CProduct::get3DTransform(element, nullptr);
        else
            placement.makeTransform(Ogre::Vector3::ZERO, element->getScale(), element->getDirection());
        // The placement acts first and the change of axes after it: a point placed at (1, 2, 3) is
        // written as (1, 3, -2).
        elementMatrix = kToYUp * placement;
    }
    const CRepresentation::Items items = model->getItems();
    for (unsigned i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        Ogre::MeshPtr mesh = loadedMesh(*item);
        if (!mesh)
            continue;
        // The number comes from the index counts alone. Meshes left out while writing are
        // included, so the count can be higher than the faces written.
        if (counting) {
            for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j)
                m_triangleCount += triangleCountOf(mesh->getSubMesh(j));
            continue;
        }
        // The item's own transform acts before the element's. Both matrices have to be set before
        // collectVertices, which reads them from the members.
        m_vertexTransform = elementMatrix * item->getItemTransform();
        m_normalMatrix = m_vertexTransform.linear();
        if (!meshFinite(mesh.get(), m_vertexTransform)) {
            // A point that is not a number would make the whole file unreadable.
            CXLogMessage(0, "OBJ export: mesh '%s' of '%s' has points that are not finite; left out",
                         mesh->getName().c_str(), element->getTitleName().c_str());
            addProductNotExported(CObjPointer<CProduct>(element));
            // Only this mesh is left out; the element's other items are still written.
            continue;
        }
        std::fprintf(m_file, "#QLLO begin_mesh %s \n", mesh->getName().c_str());
        if (mesh->sharedVertexData)
            collectVertices(mesh->sharedVertexData);
        for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
            std::fprintf(m_file, "#QLLO begin_submesh %u \n", j);
            std::string material;
            if (getSubMeshMaterial(element, i, j, material))
                applyMaterial(material);
            else if (element->getClassId() == ECI_PlanarTerrain && element->getMaterialNamesCount() != 0)
                // The terrain written is a copy outside the scene: it shows its first material.
                applyMaterial(element->getMaterialNameAt(element->getRealMaterialIndexFromVirtual(0)));
            if (!writeSubmesh(mesh->getSubMesh(j), mesh->sharedVertexData != nullptr))
                return false;
            std::fprintf(m_file, "#QLLO end_submesh %u \n", j);
        }
        std::fprintf(m_file, "#QLLO end_mesh %s \n\n", mesh->getName().c_str());
    }
    if (!counting && (m_options & OPTION_LIGHTS)) {
        const CLightOwner* owner = element->asLightOwner();
        if (owner && owner->hasVisibleLight())
            return writeLights(element, elementMatrix);
    }
    return true;
}

// Fills m_vertices with transformed positions, normals and texture coordinates, one entry for each
// readable vertex, so that triangle corners can be used as indices into it. Null data leaves the
// list empty.
void CWavefrontObjExporter::collectVertices(const Ogre::VertexData* vertexData) {
    m_vertices.clear();
    if (!vertexData)
        return;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, vertexData, Ogre::VES_POSITION);
    auto normals = VertexDataVariantList::create(readers, vertexData, Ogre::VES_NORMAL);
    auto textures = VertexDataVariantList::create(readers, vertexData, Ogre::VES_TEXTURE_COORDINATES);
    const size_t count = VertexDataVariantList::getReadableVertexCount(vertexData);
    m_vertices.resize(count);
    for (size_t v = 0; v < count; ++v) {
        CVertexInfo& info = m_vertices[v];
        const Ogre::Vector3 p =
            m_vertexTransform * Ogre::Vector3(positions->get(v, 0), positions->get(v, 1), positions->get(v, 2));
        info.position[0] = p.x;
        info.position[1] = p.y;
        info.position[2] = p.z;
        if (normals->isPresent()) {
            Ogre::Vector3 n = m_normalMatrix * Ogre::Vector3(normals->get(v, 0), normals->get(v, 1), normals->get(v, 2));
            if (n.length() > 0.0f)
                n.normalise();
            // A normal that is not finite keeps the value the entry was created with, but the
            // vertex still counts as having one. The normal lines must stay as many as the vertex
            // lines, because a face uses one number for both.
            if (!n.isNaN() && std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) {
                info.normal[0] = n.x;
                info.normal[1] = n.y;
                info.normal[2] = n.z;
            }
            info.hasNormal = true;
        }
        if (textures->isPresent()) {
            const float u = textures->get(v, 0), w = textures->get(v, 1);
            // Values that are not finite become 0 and are not dropped, for the same reason: a
            // missing line would shift the numbers of those after it.
            info.textureCoordinates[0] = std::isfinite(u) ? u : 0.0f;
            info.textureCoordinates[1] = std::isfinite(w) ? w : 0.0f;
            info.hasTextureCoordinates = true;
        }
    }
}

// Chooses the vertices, reads the triangles and passes them on. Points, lines and sub-meshes
// without indices give an empty triangle list, for which only the counts of zero are written.
bool CWavefrontObjExporter::writeSubmesh(const Ogre::SubMesh* subMesh, bool hasSharedVertices) {
    if (!subMesh->useSharedVertices)
        collectVertices(subMesh->vertexData);
    else if (!hasSharedVertices)
        m_vertices.clear();
    // An ordinal of -1 means not used. Shared vertices may still carry the numbers of the sub-mesh
    // before, which would bring its vertices into this one.
    for (CVertexInfo& vertex : m_vertices)
        vertex.ordinal = -1;
    std::vector<Triangle> triangles;
    // One triangle is a face like any other.
    if (m_vertices.size() >= 3 && isTriangleType(subMesh->operationType) && subMesh->indexData &&
        subMesh->indexData->indexCount != 0) {
        TrianglesEnumerator enumerator(IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                                       subMesh->operationType);
        if (!enumerator.isValid()) {
            CXLogMessage(0, "OBJ export: the triangles of a sub-mesh cannot be read");
            return false;
        }
        // The vertex count is the bound for the corners, as writeVerticesAndFaces indexes
        // m_vertices with them directly and does not test them.
        enumerator.forEachTriangleBelow(m_vertices.size(),
                                        [&](uint32_t a, uint32_t b, uint32_t c) { triangles.push_back({a, b, c}); });
    }
    return writeVerticesAndFaces(triangles);
}

// Writes one block of positions, texture coordinates, normals and faces from m_vertices. Vertices
// that no triangle uses are left out. Returns false when the progress call asks to stop.
bool CWavefrontObjExporter::writeVerticesAndFaces(const std::vector<Triangle>& triangles) {
    for (const Triangle& triangle : triangles)
        for (uint32_t corner : triangle)
            m_vertices[corner].ordinal = 0;
    int32_t written = 0, withTexture = 0, withNormal = 0;
    for (CVertexInfo& vertex : m_vertices) {
        if (vertex.ordinal < 0)
            continue;
        // The used vertices are numbered without gaps in list order: if only 2, 5 and 7 are used,
        // they get 0, 1 and 2. The two loops below follow the same order, so one number fits all
        // three kinds of line.
        vertex.ordinal = written++;
        std::fprintf(m_file, "v %g %g %g\n", tidy(vertex.position[0]), tidy(vertex.position[1]),
                     tidy(vertex.position[2]));
    }
    std::fprintf(m_file, "# %d vertices \n\n", written);
    for (const CVertexInfo& vertex : m_vertices) {
        if (vertex.ordinal < 0 || !vertex.hasTextureCoordinates)
            continue;
        const float v = vertex.textureCoordinates[1];
        // The file counts v upwards from the bottom of the picture, the engine downwards from its
        // top: a wrapping texture reads -v as 1 - v, a clamped one only 1 - v.
        Ogre::Vector3 uv(vertex.textureCoordinates[0], m_clampFlag ? 1.0f - v : (v == 0.0f ? 0.0f : -v), 0.0f);
        // The material's transform is applied to the flipped coordinates, since MTL output here
        // carries no scale or offset of its own.
        if (m_textureTransformFlag)
            uv = m_textureTransform * uv;
        std::fprintf(m_file, "vt %g %g\n", tidy(uv.x), tidy(uv.y));
        ++withTexture;
    }
    std::fprintf(m_file, "# %d texture vertices \n\n", withTexture);
    for (const CVertexInfo& vertex : m_vertices) {
        if (vertex.ordinal < 0 || !vertex.hasNormal)
            continue;
        std::fprintf(m_file, "vn %g %g %g\n", tidy(vertex.normal[0]), tidy(vertex.normal[1]), tidy(vertex.normal[2]));
        ++withNormal;
    }
    std::fprintf(m_file, "# %d normals \n\n", withNormal);

    for (const Triangle& triangle : triangles) {
        // A face names texture coordinates or normals only when all three corners have them, as
        // the corners of one face have to share one form.
        bool texture = true, normal = true;
        for (uint32_t corner : triangle) {
            texture = texture && m_vertices[corner].hasTextureCoordinates;
            normal = normal && m_vertices[corner].hasNormal;
        }
        std::fputc('f', m_file);
        for (uint32_t corner : triangle) {
            // Negative numbers count back from the last line written: with three vertices the
            // ordinals 0, 1 and 2 become -3, -2 and -1. No running total over the file is needed,
            // but the faces must follow directly after their own vertices.
            const int k = written - m_vertices[corner].ordinal;
            if (texture && normal)
                std::fprintf(m_file, " -%d/-%d/-%d", k, k, k);
            else if (texture)
                std::fprintf(m_file, " -%d/-%d", k, k);
            else if (normal)
                std::fprintf(m_file, " -%d//-%d", k, k);
            else
                std::fprintf(m_file, " -%d", k);
        }
        std::fputc('\n', m_file);
        // Counted in whole faces: a sum of fractions would stop short of 100.
        ++m_facesDone;
        // With 30 of 120 faces done this gives 50 halves, which is 25 percent. Faces of lamp
        // markers and terrain are not in the total, so the quotient can pass 200 and is capped
        // below; a total of 0 counts as finished.
        const uint64_t halves = m_triangleCount ? m_facesDone * 200 / m_triangleCount : 200;
        if (updateProgress((unsigned short)std::min<uint64_t>(100, halves / 2)))
            return false;
    }
    std::fprintf(m_file, "# %zu faces \n\n", triangles.size());
    return true;
}

// Writes a small marker for each visible point or spot light: a whole sphere for a point light,
// and for a spot a cap turned to its direction. It replaces the matrices and the vertex list, so
// it runs after the element's meshes.
bool CWavefrontObjExporter::writeLights(CElement* element, const Ogre::Matrix4& elementMatrix) {
    const CLightOwner* owner = element->asLightOwner();
    for (size_t i = 0; i < owner->getLightsCount(); ++i) {
        const CLight* light = owner->getLightAt(i);
        if (!light || !light->isVisible())
            continue;
        const CXColor& c = light->getDiffuseColour();
        const Ogre::ColourValue colour(c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha());
        const CLightInfo* info = nullptr;
        // Lights of equal colour and luminosity share one material, so the library gets one entry
        // for them.
        for (const CLightInfo& known : m_lightMaterials)
            if (known.luminosity == light->getLuminosity() && known.colour == colour)
                info = &known;
        if (!info) {
            m_lightMaterials.push_back(
                {light->getLuminosity(), colour, "emissive_material_" + std::to_string(m_lightMaterials.size())});
            // Taken only after push_back, which may move the entries and would leave an earlier
            // pointer dangling.
            info = &m_lightMaterials.back();
        }
        std::fprintf(m_file, "#QLLO light %zu for object %s \n", i, element->getTitleName().c_str());
        std::fprintf(m_file, "usemtl %s \n", info->materialName.c_str());
        // Set by hand because this material does not go through applyMaterial. Otherwise the next
        // mesh using the former material would get no usemtl line and would take the lamp's.
        m_currentMaterial = info->materialName;
        // The flags still belong to the last mesh material and would change the marker's texture
        // coordinates.
        m_textureTransformFlag = false;
        m_clampFlag = false;

        MarkerMesh marker;
        Ogre::Quaternion rotation = Ogre::Quaternion::IDENTITY;
        if (light->getType() == CLight::ELT_Point) {
            marker = createSphere(0.01f, 10, 10, Ogre::Math::PI);
        } else if (light->getType() == CLight::ELT_Spot) {
            // The cap reaches from the pole down to half the outer angle: a spot of 60 degrees
            // gives a cap of 30 degrees on either side of its axis.
            marker = createSphere(0.01f, 10, 10, light->getSpotOuterAngle() / 2.0f);
            rotation = Ogre::Vector3::UNIT_Y.getRotationTo(light->getDirection());
        } else {
            continue;
        }
        Ogre::Matrix4 local;
        local.makeTransform(light->getPosition(), Ogre::Vector3::UNIT_SCALE, rotation);
        m_vertexTransform = elementMatrix * local;
        m_normalMatrix = m_vertexTransform.linear();
        m_vertices.assign(marker.positions.size(), CVertexInfo());
        for (size_t v = 0; v < marker.positions.size(); ++v) {
            const Ogre::Vector3 p = m_vertexTransform * marker.positions[v];
            Ogre::Vector3 n = m_normalMatrix * marker.normals[v];
            if (n.length() > 0.0f)
                n.normalise();
            // Ordinal -1 is the unused state that writeVerticesAndFaces expects; the two flags
            // give the faces their full form.
            m_vertices[v] = {{p.x, p.y, p.z}, {n.x, n.y, n.z},
                             {marker.textureCoordinates[v].x, marker.textureCoordinates[v].y}, -1, true, true};
        }
        // One sum tests all three parts of the position, because adding a value that is not finite
        // leaves the sum not finite.
        if (!std::isfinite(m_vertexTransform[0][3] + m_vertexTransform[1][3] + m_vertexTransform[2][3]))
            continue;
        if (!writeVerticesAndFaces(marker.triangles))
            return false;
    }
    return true;
}

// Writes the surrounding terrain through processElement like any other element. No terrain is no
// error. The pointer holds the clone until the writing is done.
bool CWavefrontObjExporter::writeTerrain() {
    const CObjPointer<CPlanarTerrain> clone = surroundingTerrain(m_project->getSite());
    if (!clone)
        return true;
    std::fprintf(m_file, "# Terrain\n\n");
    // The terrain has to stand at its real place, so the flag is forced on for this one call and
    // then put back.
    const bool keep = m_keepPlacement;
    m_keepPlacement = true;
    const bool ok = processElement(clone.get(), false);
    m_keepPlacement = keep;
    return ok;
}

// Repeated use of one material writes nothing, and the texture flags of the earlier call still
// apply. Registration comes before the lines are written, so that the library will have an entry
// for the name.
void CWavefrontObjExporter::applyMaterial(const std::string& name) {
    if (name == m_currentMaterial)
        return;
    registerMaterial(name);
    std::fprintf(m_file, "#QLLO material %s\n", displayNameOf(name).c_str());
    std::fprintf(m_file, "usemtl %s\n", statementName(name).c_str());
    m_currentMaterial = name;
}

// Reads a material's properties from the engine on first use and keeps them for the library. The
// texture flags are set on each call, for known materials too, because they describe the material
// in use and steer how the next texture coordinates are written.
void CWavefrontObjExporter::registerMaterial(const std::string& name) {
    auto it = m_materials.find(name);
    if (it == m_materials.end()) {
        CMeshUtils::MaterialProperties properties;
        CXOgreLockGuard lock;
        try {
            if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                    name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                CMeshUtils::parseOgreMaterial(material.get(), properties);
        } catch (const Ogre::Exception& e) {
            CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CWavefrontObjExporter",
                         unsigned(__LINE__), e.getFullDescription().c_str());
            return;
        } catch (const std::exception&) {
            CXLogMessage(0, "%s:%u: C++ exception was caught", "Plugins/CWavefrontObjExporter", unsigned(__LINE__));
            return;
        }
        // A material the engine does not know still gets an entry, so that no reader meets a
        // name its library lacks; it is written with the default white.
        it = m_materials.emplace(name, std::move(properties)).first;
    }
    const CMeshUtils::MaterialProperties& properties = it->second;
    m_textureTransformFlag = properties.hasTextureTransform();
    if (m_textureTransformFlag)
        properties.textures.front().fillTransformMatrix(m_textureTransform);
    // Clamping on one axis is enough to choose the clamped form. writeMaterialLibrary uses the
    // same test for its "-clamp on" option, and the two have to agree.
    m_clampFlag = !properties.textures.empty() && !properties.textures.front().textureName.empty() &&
                  (properties.textures.front().addressing[0] == Ogre::TextureUnitState::TAM_CLAMP ||
                   properties.textures.front().addressing[1] == Ogre::TextureUnitState::TAM_CLAMP);
}

// Writes one entry for each material met during the geometry pass and one for each lamp material,
// and collects the texture names for copyTextures on the way.
bool CWavefrontObjExporter::writeMaterialLibrary(const std::string& path) {
    const std::string temporary = stage(path);
    FILE* file = temporary.empty() ? nullptr : CXFileManager::fopen_utf8(temporary.c_str(), "w");
    if (!file) {
        CXLogMessage(0, "OBJ export: cannot write the material library '%s'", path.c_str());
        return false;
    }
    std::fprintf(file, "# OBJ Material File Created by %s\n\n", CXSettings::getDocumentGenerator());
    for (const auto& [name, registered] : m_materials) {
        const std::string display = displayNameOf(name);
        std::fprintf(file, "#QLLO material %s\n", display.c_str());
        std::fprintf(file, "newmtl %s\n", statementName(name).c_str());
        // A copy, as the metal correction overwrites colours and clears the base texture, while
        // the registered properties stay as they were read.
        CMeshUtils::MaterialProperties properties = registered;
        correctPhisicalMaterials(properties, display);
        std::fprintf(file, "Ka %g %g %g\n", properties.ambient.r, properties.ambient.g, properties.ambient.b);
        std::fprintf(file, "Kd %g %g %g\n", properties.diffuse.r, properties.diffuse.g, properties.diffuse.b);
        Ogre::ColourValue specular(1, 1, 1, 1);
        float shininess = 1.0f;
        float opacity = properties.opacity;
        // Translucent materials get a white highlight with an exponent of 100, whatever their own
        // specular values are. From 0.99 upwards the material is written as fully opaque.
        if (opacity < 0.99f) {
            shininess = 100.0f;
        } else {
            opacity = 1.0f;
            if (properties.hasReflection) {
                // A reflectivity of 0.3 gives 3700 and 0.85 gives 10300, so reflecting materials
                // get a far narrower highlight than the others.
                shininess = properties.reflectivity * 12000.0f + 100.0f;
            } else if (properties.specular.r != 0.0f || properties.specular.g != 0.0f || properties.specular.b != 0.0f) {
                specular = properties.specular;
                // Maps the range 1 to 128 onto 2 to 100: 1 gives 2, 64 gives 50 and 128 gives 100.
                // Values outside are clamped first. A material with a black specular colour keeps
                // the white highlight with exponent 1.
                const float s = std::clamp(properties.shininess - 1.0f, 0.0f, 127.0f);
                shininess = std::floor(s / 127.0f * 98.0f) + 2.0f;
            }
        }
        std::fprintf(file, "Ks %g %g %g\n", specular.r, specular.g, specular.b);
        std::fprintf(file, "Ns %g\n", shininess);
        std::fprintf(file, "d %g\n", opacity);
        std::fprintf(file, "illum %d\n", 2);
        if (!properties.textures.empty() && !properties.textures.front().textureName.empty()) {
            const CMeshUtils::TextureProperties& texture = properties.textures.front();
            // Several materials may use one texture; it is listed once, in the order of first use,
            // and copied once.
            if (std::find(m_textures.begin(), m_textures.end(), texture.textureName) == m_textures.end())
                m_textures.push_back(texture.textureName);
            // The option has to stand between the keyword and the file name, so the line is put
            // together in parts.
            std::fprintf(file, "map_Kd ");
            if (texture.addressing[0] == Ogre::TextureUnitState::TAM_CLAMP ||
                texture.addressing[1] == Ogre::TextureUnitState::TAM_CLAMP)
                std::fprintf(file, "-clamp on ");
            std::fprintf(file, "%s\n", zelkTextureName2FileName(texture.textureName).c_str());
        }
        std::fprintf(file, "\n");
    }
    // The lamp markers glow in their light's colour.
    for (const CLightInfo& light : m_lightMaterials) {
        std::fprintf(file, "newmtl %s\n", light.materialName.c_str());
        std::fprintf(file, "Ka 0 0 0\n");
        std::fprintf(file, "Kd %g %g %g\n", light.colour.r, light.colour.g, light.colour.b);
        std::fprintf(file, "Ks 0 0 0\n");
        std::fprintf(file, "Ke %g %g %g\n", light.colour.r, light.colour.g, light.colour.b);
        std::fprintf(file, "d 1\n");
        std::fprintf(file, "illum 1\n\n");
    }
    // The close reports text that could not be written out, and a library that is cut short fails
    // the export.
    return std::fclose(file) == 0;
}

void CWavefrontObjExporter::copyTextures() {
    for (const std::string& name : m_textures) {
        const std::string source = CResourceLocator::getTexturePath(name);
        // A texture without a known path is passed over, and the export goes on without its file.
        if (source.empty())
            continue;
        const std::string target = CXFileManager::stringByAppendingPathComponent(m_folder, zelkTextureName2FileName(name));
        const std::string temporary = stage(target);
        // Also the case when another texture has already claimed the same file name; the first
        // copy stays.
        if (temporary.empty())
            continue;
        // The staged name is an empty placeholder; the copy takes its place.
        if (CXFileManager::fileExistsAtPath(temporary))
            CXFileManager::removeItemAtPath(temporary);
        if (!CXFileManager::copyItemAtPathToPath(source, temporary)) {
            // Takes back the entry that stage has just added. It has to be the last one in the
            // list, so nothing else may be staged in between. Left there, it would make commit or
            // packZip fail over a missing file.
            m_staged.pop_back();
            if (CXFileManager::fileExistsAtPath(temporary))
                CXFileManager::removeItemAtPath(temporary);
        }
    }
}

} // namespace zelkcore
