/*
 * Writes a project, its selection or the current storey as a COLLADA 1.4.1 document, either plain
 * or packed with its textures in an archive. A run first walks the product tree to gather mesh and
 * material names and count progress steps, then fills the libraries, and only then builds the
 * scene nodes, which look up what the libraries hold. The nodes also grow the scene bounds, from
 * which the terrain is sized and the whole scene is centred at the end. Output goes to a temporary
 * file that replaces the target last, and paths made on the way are recorded so that a failed run
 * can take them back.
 */
#include "Plugins/Collada/CDaeExporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Import/CBaseImporter.h"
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
#include <dae.h>
#include <dae/daeErrorHandler.h>
#include <dom/domCOLLADA.h>
#include <dom/domMatrix.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <cctype>
#include <cmath>
#include <ctime>
#include <sstream>

namespace zelkcore {

using namespace ColladaDOM141;

namespace {

const char* const kProductName = "Quillo";

// collada-dom's complaints go to the program's log, not to the terminal.
class LoggedDomErrors : public daeErrorHandler {
public:
    // A null message becomes an empty string, because passing null to %s is undefined.
    void handleError(daeString message) override { CXLogMessage(0, "collada-dom: %s", message ? message : ""); }
    void handleWarning(daeString message) override { CXLogMessage(1, "collada-dom: %s", message ? message : ""); }
};

std::string localTime() {
    const std::time_t now = std::time(nullptr);
    // localtime_r fills this local struct instead of a static buffer shared between threads. The
    // text takes 19 characters and its terminator, well within the 32 bytes, and carries no time
    // zone.
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

// The key under which the document is added to the DAE and later asked for in writeToMemory; both
// calls must use the same one.
const char* const kDocumentUri = "file:///quillo-export.dae";

// True when each coordinate of each readable vertex is a finite number; a single NaN or infinity
// makes it false. Absent vertex data counts as finite, so submeshes or meshes without their own
// points do not fail the check.
bool pointsFinite(const Ogre::VertexData* data) {
    if (!data)
        return true;
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data, Ogre::VES_POSITION);
    const size_t count = VertexDataVariantList::getReadableVertexCount(data);
    for (size_t v = 0; v < count; ++v)
        for (unsigned k = 0; k < 3; ++k)
            if (!std::isfinite(positions->get(v, k)))
                return false;
    return true;
}

} // namespace

// One factory serves the three formats, and the format it is handed decides in doExport whether an
// archive is made. The factory must be registered before an exporter for these formats is asked
// for.
void registerColladaExporter() {
    const CBaseExporter::Factory factory = [](CObjPointer<CProject> project, const std::string& path,
                                              CBaseExporter::Options options,
                                              EExportFormatType format) -> std::shared_ptr<CBaseExporter> {
        int axis = CDaeExporter::UP_Y;
        if (const CSettings* settings = CSettings::getSingleton())
            axis = settings->APGetColladaExportUpAxis();
        // A stored setting may hold any integer. One outside the enum, such as 7, falls back to Y
        // up, which keeps the cast below valid and the later lookup in kAxes within its three
        // entries.
        if (axis < CDaeExporter::UP_X || axis > CDaeExporter::UP_Z)
            axis = CDaeExporter::UP_Y;
        return std::make_shared<CDaeExporter>(std::move(project), path, CBaseExporter::SOURCE_PROJECT, options,
                                              CDaeExporter::UpAxis(axis), format);
    };
    CBaseExporter::registerFactory(FORMAT_DAE, factory);
    CBaseExporter::registerFactory(FORMAT_DAE_ZIP, factory);
    CBaseExporter::registerFactory(FORMAT_ZAE, factory);
}

CDaeExporter::CDaeExporter(CObjPointer<CProject> project, const std::string& path, ExportSource, Options options,
                           UpAxis upAxis, EExportFormatType format)
    : m_format(format), m_upAxis(upAxis), m_options(options), m_project(std::move(project)), m_path(path) {
    // collada-dom keeps the bare pointer for the whole process, so the handler is static and
    // outlives each exporter.
    static LoggedDomErrors handler;
    daeErrorHandler::setErrorHandler(&handler);
    // The version given here has to agree with the ColladaDOM141 types used throughout, or the
    // casts to domMatrix would not match the elements created.
    m_dae = std::make_unique<DAE>(nullptr, nullptr, "1.4.1");
}

CDaeExporter::~CDaeExporter() {
    // The DAE owns the element tree, so the pointer into it is dropped before the DAE goes. A
    // staged document still named here was not renamed to its target, and is deleted.
    m_root = nullptr;
    m_dae.reset();
    if (!m_stagedDocument.empty() && CXFileManager::fileExistsAtPath(m_stagedDocument))
        CXFileManager::removeItemAtPath(m_stagedDocument);
    removeWorkFolder();
}

// --- Identifiers and small writers ---

std::string CDaeExporter::mangleName(const std::string& name) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string result = "ID";
    result.reserve(name.size() + 2);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum depends on the locale and could accept bytes of 0x80 and up, so these are
        // excluded and escaped one by one; a two-byte UTF-8 letter becomes two escapes.
        if (std::isalnum(byte) && byte < 0x80) {
            result += c;
        } else if (c == '-' || c == '.') {
            result += c;
        } else {
            result += '_';
            result += kHex[byte >> 4];
            result += kHex[byte & 0xF];
        }
    }
    return result;
}

// Percent-encodes the bytes of a path for use in a URI and leaves slashes as separators: "my
// images/a.png" becomes "my%20images/a.png". A percent sign is encoded too, so a path that is
// already encoded must not be passed in again.
std::string CDaeExporter::encodeUriPath(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string result;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((std::isalnum(byte) && byte < 0x80) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            result += c;
        } else {
            result += '%';
            result += kHex[byte >> 4];
            result += kHex[byte & 0xF];
        }
    }
    return result;
}

// Remembers mangled names, since the same mesh and material names are asked for again at each
// instance in the scene.
std::string CDaeExporter::mangle(const std::string& name) {
    auto it = m_mangleCache.find(name);
    if (it == m_mangleCache.end())
        it = m_mangleCache.emplace(name, mangleName(name)).first;
    return it->second;
}

// Nodes and geometry copies draw from this one counter, so a number is given out once per
// exporter.
std::string CDaeExporter::getNextId() { return std::to_string(m_idCounter++); }

// Returns the first child of that name and adds one only if there is none, which keeps a library
// element single. The addElement methods below add a new child at each call.
daeElement* CDaeExporter::getElement(daeElement* parent, const char* name) {
    daeElement* child = parent->getChild(name);
    return child ? child : parent->add(name);
}

// collada-dom returns null when the schema allows no such child under the parent; the value is
// then left out.
void CDaeExporter::addElement(daeElement* parent, const char* name, const std::string& value) {
    if (daeElement* child = parent->add(name))
        child->setCharData(value);
}

// Stream formatting keeps six significant digits, so 0.1234567 is written as 0.123457.
void CDaeExporter::addElement(daeElement* parent, const char* name, float value) {
    std::ostringstream text;
    text << value;
    addElement(parent, name, text.str());
}

void CDaeExporter::addElement(daeElement* parent, const char* name, bool value) {
    // The std::string wrapper is needed: a bare literal converts to bool before it converts to
    // std::string, so this overload would call itself without end.
    addElement(parent, name, std::string(value ? "1" : "0"));
}

daeElement* CDaeExporter::addNode(daeElement* parent, const Ogre::Matrix4& transform, const std::string& name,
                                  bool visibleLayer) {
    // The id is built from the counter, not from the name, because several products may share a
    // title. A name that ncName reduces to nothing is omitted. The layer set here is the one that
    // evaluateScene asks its render step to show.
    daeElement* node = parent->add("node");
    const std::string id = "node-" + getNextId();
    node->setAttribute("id", id.c_str());
    node->setAttribute("sid", id.c_str());
    if (const std::string written = ncName(name); !written.empty())
        node->setAttribute("name", written.c_str());
    if (visibleLayer)
        node->setAttribute("layer", "visible");
    addTransformMatrix(node, transform, true);
    return node;
}

// Writes a matrix converted from the model's Z-up axes to the chosen ones. With conjugate the
// result is B * m * B^-1, so in nested nodes the inner pair cancels: (B a B^-1)(B b B^-1) = B (a
// b) B^-1. Without it only the outer side is turned, leaving the node's own axes as they were. For
// Z up the matrix passes unchanged.
void CDaeExporter::addTransformMatrix(daeElement* node, const Ogre::Matrix4& m, bool conjugate) {
    Ogre::Matrix4 out = m;
    if (m_upAxis == UP_Y)
        out = conjugate ? m_axisB * m * m_axisBInverse : m_axisB * m;
    else if (m_upAxis == UP_X)
        out = conjugate ? m_axisA * m * m_axisAInverse : m_axisA * m;
    auto* matrix = daeSafeCast<domMatrix>(node->add("matrix"));
    if (!matrix)
        return;
    domFloat4x4& values = matrix->getValue();
    values.setCount(16);
    // Both Ogre and COLLADA index by row first, so the translation lands in values 3, 7 and 11.
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            values[r * 4 + c] = double(out[r][c]);
}

void CDaeExporter::addRefToGeometry(const std::string& id) { ++m_geometryRefs[id]; }

// Gives a cloned geometry ids of its own by appending the same suffix to ids and to the references
// between them: with suffix 12, id "a" becomes "a-12" and source "#a" becomes "#a-12". Both have
// to change together, or the copy's inputs would still point into the original.
void CDaeExporter::fixIds(daeElement* element, const std::string& suffix) {
    const std::string type = element->getElementName();
    if (type == "geometry" || type == "source" || type == "vertices" || type == "float_array") {
        const std::string id = element->getAttribute("id");
        if (!id.empty())
            element->setAttribute("id", (id + "-" + suffix).c_str());
    }
    if (type == "input" || type == "accessor") {
        std::string source = element->getAttribute("source");
        // Only references within the document, marked by "#", are rewritten; any other source
        // keeps its address.
        if (!source.empty() && source[0] == '#')
            element->setAttribute("source", (source + "-" + suffix).c_str());
    }
    daeElementRefArray children = element->getChildren();
    for (size_t i = 0; i < children.getCount(); ++i)
        fixIds(children[i], suffix);
}

// Reports progress and passes on the answer of updateProgress, where true makes addElementNodes
// stop the export. Three steps of eight give 37.5, reported as 37. Work that was not counted
// beforehand can exceed the total, hence the cap at 100.
bool CDaeExporter::step() {
    ++m_completedSteps;
    const double percent = m_totalSteps > 0 ? double(m_completedSteps) * 100.0 / double(m_totalSteps) : 100.0;
    return updateProgress(static_cast<unsigned short>(std::min(100.0, percent)));
}

// --- The run ---

bool CDaeExporter::doExport(ExportSource source) {
    if (!m_project || m_path.empty() || !m_dae ||
        (m_format != FORMAT_DAE && m_format != FORMAT_DAE_ZIP && m_format != FORMAT_ZAE))
        return false;
    // Held until the method returns, since the walks read Ogre meshes and the terrain copy is
    // rebuilt in the middle of the run.
    CXOgreLockGuard lock;
    m_fileName = CXFileManager::lastPathComponent(m_path);
    if (m_fileName.empty() || m_fileName == "." || m_fileName == "..")
        return false;
    // The stem names both the document inside an archive and the images folder: "house.zae" leads
    // to "house.dae" and "house-images".
    const std::string stem = CXFileManager::stringByDeletingPathExtension(m_fileName);
    std::string targetFolder = CXFileManager::stringByDeletingLastPathComponent(m_path);
    // A bare file name has no folder part and means the current directory.
    if (targetFolder.empty())
        targetFolder = ".";
    // The export makes no folder on the way to its target: a missing one fails it.
    if (!CXFileManager::directoryExistsAtPath(targetFolder)) {
        CXLogMessage(0, "can't create \"%s\"", m_path.c_str());
        return false;
    }
    if (m_format == FORMAT_DAE) {
        // The plain document works directly in the user's folder, so m_ownWorkFolder must stay
        // false here: removeWorkFolder deletes the whole folder when it is set.
        m_workFolder = targetFolder;
        m_colladaFileName = m_fileName;
    } else {
        m_colladaFileName = stem + ".dae";
        // A folder named after this process, so that the next start removes it if this one is killed.
        m_workFolder = CBaseImporter::newExtractionFolder();
        if (m_workFolder.empty()) {
            CXLogMessage(0, "can't create a work folder for \"%s\"", m_path.c_str());
            return false;
        }
        m_ownWorkFolder = true;
    }
    m_colladaPath = m_workFolder + "/" + m_colladaFileName;
    bool ok = false;
    try {
        // The plain document is written beside its name and renamed over it at the end.
        if (m_format == FORMAT_DAE) {
            m_stagedDocument = CXFileManager::createTemporaryFileBeside(m_colladaPath);
            if (m_stagedDocument.empty()) {
                CXLogMessage(0, "can't create \"%s\"", m_colladaPath.c_str());
                return false;
            }
        }
        // collada-dom takes only a URI: the document lives under a name of its own, and its
        // bytes are written to the real path by us, whatever characters that path holds.
        m_root = m_dae->add(kDocumentUri);
        if (!m_root) {
            CXLogMessage(0, "can't create \"%s\"", m_colladaPath.c_str());
            removeCreatedPaths();
            removeWorkFolder();
            return false;
        }
        m_imagesFolder = m_workFolder + "/" + stem + "-images";
        std::replace(m_imagesFolder.begin(), m_imagesFolder.end(), '\\', '/');
        // An empty images folder beside the document is what an export ended on its way left: it is
        // taken away, and made again when textures are copied.
        std::error_code noFolder;
        // A missing folder sets the error code and ends the test. The directory check is needed as
        // well, because is_empty is also true for a regular file of zero bytes.
        if (m_format == FORMAT_DAE && std::filesystem::is_empty(m_imagesFolder, noFolder) && !noFolder &&
            std::filesystem::is_directory(m_imagesFolder, noFolder))
            std::filesystem::remove(m_imagesFolder, noFolder);
        // Read before the folder is made, so it tells a folder that was there already from one
        // this run creates.
        m_imagesFolderExisted = CXFileManager::directoryExistsAtPath(m_imagesFolder);
        if (!m_imagesFolderExisted && (m_options & OPTION_COPY_TEXTURES)) {
            if (!CXFileManager::createDirectoryAtPath(m_imagesFolder, true)) {
                CXLogMessage(0, "can't create \"%s\"", m_imagesFolder.c_str());
                removeWorkFolder();
                return false;
            }
            // Only the plain format records the folder for removal on failure; in the archive
            // formats it lies in the work folder and goes with it.
            if (m_format == FORMAT_DAE)
                recordCreatedPath(m_imagesFolder);
        }

        daeElement* asset = m_root->add("asset");
        daeElement* contributor = asset->add("contributor");
        addElement(contributor, "authoring_tool", std::string(kProductName));
        const std::string now = localTime();
        addElement(asset, "created", now);
        addElement(asset, "modified", now);
        daeElement* unit = asset->add("unit");
        unit->setAttribute("meter", "1");
        unit->setAttribute("name", "meter");
        // Indexed by the UpAxis value, so the order must follow that enum.
        static const char* const kAxes[] = {"X_UP", "Y_UP", "Z_UP"};
        addElement(asset, "up_axis", std::string(kAxes[m_upAxis]));
        // These turns carry the model's Z axis to the chosen up axis: 90 degrees about Y takes
        // (0,0,1) to (1,0,0) for X up, and -90 degrees about X takes it to (0,1,0) for Y up. They
        // must be ready before the first addNode, which converts its transform with them.
        m_axisA.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Y));
        m_axisAInverse = m_axisA.inverse();
        m_axisB.makeTransform(Ogre::Vector3::ZERO, Ogre::Vector3::UNIT_SCALE,
                              Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X));
        m_axisBInverse = m_axisB.inverse();

        std::vector<CObjPointer<CProduct>> products;
        // This can fail when a storey was asked for and none is current. Nothing but the asset
        // block has been built by then, so the run just takes back its paths and leaves.
        if (!resolveProducts(source, products)) {
            removeCreatedPaths();
            removeWorkFolder();
            return false;
        }
        std::vector<std::string> meshes, materials;
        for (const auto& product : products)
            getAllNames(product, meshes, materials);
        // Many elements share meshes and materials. Sorting brings equal names together for
        // unique, so "b, a, b" becomes "a, b" and each is written and counted once.
        for (auto* list : {&meshes, &materials}) {
            std::sort(list->begin(), list->end());
            list->erase(std::unique(list->begin(), list->end()), list->end());
        }
        // One step per mesh and material, and one kept back for the final report. With 3 meshes
        // and 2 materials this starts at 6, to which the calls below add the nodes, the lights and
        // the cameras.
        m_totalSteps = int32_t(meshes.size() + materials.size()) + 1;
        for (const auto& product : products)
            calcNodes(product, m_totalSteps);
        countCameras(m_totalSteps);
        if (m_options & OPTION_FIX_UV)
            ++m_totalSteps;

        // The libraries come before the scene: addElementNodes finds geometries and material
        // properties by id, and skips a mesh that has no entry yet. A failure in the materials
        // leaves the meshes unwritten.
        ok = addMaterialsToLibrary(materials) && addMeshesToLibrary(meshes);
        daeElement* visualScene = nullptr;
        if (ok) {
            visualScene = m_root->add("library_visual_scenes")->add("visual_scene");
            visualScene->setAttribute("id", "vs");
            bool terrain = false;
            for (const auto& product : products) {
                if (!product)
                    continue;
                // The terrain waits until the other products are placed, because its size comes
                // from the bounds they leave in m_sceneBounds. Here it is only noted that a
                // visible one exists.
                if (product->getClassId() == ECI_PlanarTerrain) {
                    terrain = terrain || product->isVisible();
                    continue;
                }
                if (!(ok = addNodes(visualScene, product)))
                    break;
            }
            if (ok && terrain)
                addTerrain(visualScene);
        }
        if (ok && (m_options & (OPTION_USER_CAMERAS | OPTION_PREDEFINED_CAMERAS)))
            ok = addCameras(visualScene);
        if (ok) {
            // The order matters: evaluateScene needs the camera node's id, offsetScene moves only
            // nodes that are already in the scene, and cleanUnusedGeometry can judge a geometry
            // only after all instances have been counted.
            evaluateScene(visualScene);
            m_root->add("scene")->add("instance_visual_scene")->setAttribute("url", "#vs");
            offsetScene(visualScene);
            if (m_options & OPTION_FIX_UV)
                cleanUnusedGeometry();
            ok = writeDocument();
        }
        // The archive is packed from the document on disk, so it follows a successful
        // writeDocument.
        if (ok && m_format != FORMAT_DAE)
            ok = packArchive();
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CDaeExporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
        ok = false;
    } catch (const std::exception& e) {
        CXLogMessage(0, "%s:%u: C++ exception was caught: %s", "Plugins/CDaeExporter", unsigned(__LINE__), e.what());
        ok = false;
    }
    // Recorded paths are taken back only on failure, while the temporary work folder goes either
    // way, the archive having been moved out of it by then.
    if (!ok)
        removeCreatedPaths();
    removeWorkFolder();
    if (ok) {
        // The last report says the whole: steps left out (a mesh that gave no geometry keeps its
        // lights unwritten) or added (the terrain) do not leave it short of 100.
        m_completedSteps = std::max(m_completedSteps, m_totalSteps - 1);
        step();
    }
    return ok;
}

// Fills the list with the top products to walk. An empty selection or a project without a site
// gives an empty list and still true, so a document with an empty scene is written. False is kept
// for a current structure that is not a storey directly below a building.
bool CDaeExporter::resolveProducts(ExportSource source, std::vector<CObjPointer<CProduct>>& products) {
    switch (source) {
    case SOURCE_SELECTION:
        if (CSelection* selection = m_project->getSelection())
            selection->getSortedSelectedProducts(products);
        return true;
    case SOURCE_CURRENT_STOREY: {
        CSpatialStructure* current = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        if (!current || current->getClassId() != ECI_BuildingStorey || !current->getParent() ||
            current->getParent()->getClassId() != ECI_Building)
            return false;
        products = current->getProducts();
        return true;
    }
    default:
        if (CSite* site = m_project->getSite())
            products = site->getProducts();
        return true;
    }
}

// Tells whether all points of a mesh are finite and remembers the answer by name, as it is asked
// while gathering names and again while placing nodes. A mesh that Ogre does not know counts as
// finite.
bool CDaeExporter::meshFinite(const std::string& meshName) {
    auto it = m_finiteMeshes.find(meshName);
    if (it != m_finiteMeshes.end())
        return it->second;
    bool finite = true;
    Ogre::MeshPtr mesh =
        Ogre::MeshManager::getSingleton().getByName(meshName, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (mesh) {
        finite = pointsFinite(mesh->sharedVertexData);
        for (unsigned j = 0; finite && j < mesh->getNumSubMeshes(); ++j) {
            const Ogre::SubMesh* sub = mesh->getSubMesh(j);
            // Submeshes that use the shared vertices were covered by the check above; only those
            // with their own data are read here.
            if (!sub->useSharedVertices)
                finite = pointsFinite(sub->vertexData);
        }
    }
    return m_finiteMeshes.emplace(meshName, finite).first->second;
}

// --- Tree walks ---

namespace {

// The products below a product that the walks visit: a structure's products, the mouldings of a
// wall and the fillings of a slab opening.
std::vector<CObjPointer<CProduct>> nestedOf(CProduct* product) {
    std::vector<CObjPointer<CProduct>> nested;
    if (product->isKindOf(ECI_SpatialStructure)) {
        for (const auto& child : static_cast<CSpatialStructure*>(product)->getProducts())
            nested.emplace_back(child);
    } else if (product->getClassId() == ECI_Wall) {
        for (const auto& moulding : static_cast<CWall*>(product)->getMouldings())
            nested.emplace_back(moulding.get());
    } else if (product->isKindOf(ECI_SlabOpening)) {
        for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
            nested.emplace_back(filling.get());
    }
    return nested;
}

// Hidden products and cameras are not walked, nor products that ask to be left out of exports (a
// building slab drawn see-through), but for the terrain, which is written on its own.
bool walked(const CProduct* product) {
    // A false answer cuts off the whole branch, since the walks return before they look at nested
    // products: a hidden storey hides all that stands in it.
    return product && product->isVisible() && product->getClassId() != ECI_Camera &&
           (product->getClassId() == ECI_PlanarTerrain || !product->skipWhileExport());
}

} // namespace

// Collects the names that the libraries must hold before the nodes are built, so it has to reach
// each element that addNodes places. Names may repeat here; doExport removes duplicates. The
// terrain is passed over because addTerrain gathers the names of its resized copy.
void CDaeExporter::getAllNames(const CObjPointer<CProduct>& product, std::vector<std::string>& meshes,
                               std::vector<std::string>& materials) {
    if (!walked(product.get()))
        return;
    for (const auto& child : nestedOf(product.get()))
        getAllNames(child, meshes, materials);
    if (product->isKindOf(ECI_SpatialStructure) || product->getClassId() == ECI_PlanarTerrain)
        return;
    if (product->isKindOf(ECI_Element))
        getNameList(product.get(), meshes, materials);
}

void CDaeExporter::getNameList(CProduct* element, std::vector<std::string>& meshes,
                               std::vector<std::string>& materials) {
    std::vector<EntityInfo> entities;
    getEntityList(element, entities);
    for (const EntityInfo& entity : entities) {
        // A mesh with bad points drops its materials too, unless another mesh brings them in.
        // addElementNodes later reports the element concerned.
        if (!meshFinite(entity.meshName))
            continue;
        meshes.push_back(entity.meshName);
        for (const std::string& material : entity.materialIds)
            if (!material.empty())
                materials.push_back(material);
    }
}

// Counts ahead the steps that the node walk will take: one per element with something to draw, and
// one per light of furniture when lights are exported. An element without entities adds none, just
// as addElementNodes returns before its step.
void CDaeExporter::calcNodes(const CObjPointer<CProduct>& product, int32_t& steps) {
    if (!walked(product.get()))
        return;
    for (const auto& child : nestedOf(product.get()))
        calcNodes(child, steps);
    if (product->isKindOf(ECI_SpatialStructure) || !product->isKindOf(ECI_Element))
        return;
    std::vector<EntityInfo> entities;
    getEntityList(product.get(), entities);
    if (entities.empty())
        return;
    ++steps;
    if ((m_options & OPTION_LIGHTS) && product->getClassId() == ECI_Furniture)
        if (const CLightOwner* owner = product->asLightOwner())
            for (size_t i = 0; i < owner->getLightsCount(); ++i)
                if (const CLight* light = owner->getLightAt(i);
                    light && light->getType() >= CLight::ELT_Point && light->getType() <= CLight::ELT_Spot)
                    ++steps;
}

// Builds the node tree: a spatial structure gets a node that holds its products, while an element
// adds its nodes under the parent given. False means stop and is handed up through all levels; a
// product that is skipped returns true so that the walk goes on.
bool CDaeExporter::addNodes(daeElement* parent, const CObjPointer<CProduct>& product) {
    if (!walked(product.get()))
        return true;
    if (product->isKindOf(ECI_SpatialStructure)) {
        // A structure's node carries no layer, unlike those of elements and their meshes.
        daeElement* node =
            addNode(parent, product->getPlacement().get3DTransform(), replaceWhiteSpaces(product->getTitleName()), false);
        for (const auto& child : nestedOf(product.get()))
            if (!addNodes(node, child))
                return false;
        return true;
    }
    // A wall's mouldings and an opening's fillings are siblings of their host.
    for (const auto& child : nestedOf(product.get()))
        if (!addNodes(parent, child))
            return false;
    if (!product->isKindOf(ECI_Element))
        return true;
    return addElementNodes(parent, product.get());
}

// Writes one node for the element, below it one mesh node per entity with the entity's own
// placement, and in that an instance for each part of the geometry with its materials bound. The
// libraries must already hold the meshes.
bool CDaeExporter::addElementNodes(daeElement* parent, CProduct* element) {
    std::vector<EntityInfo> entities;
    getEntityList(element, entities);
    if (entities.empty())
        return true;
    // Only elements that have something to draw widen the bounds, in world coordinates and model
    // axes; addTerrain and offsetScene read them afterwards.
    m_sceneBounds.merge(element->getWorldAABB(0));
    daeElement* elementNode =
        addNode(parent, element->getPlacement().get3DTransform(), replaceWhiteSpaces(element->getTitleName()), true);
    for (size_t i = 0; i < entities.size(); ++i) {
        const EntityInfo& entity = entities[i];
        Ogre::Matrix4 placement;
        placement.makeTransform(entity.position, entity.scale, entity.orientation);
        daeElement* meshNode = addNode(elementNode, placement, "mesh_node", true);
        const std::string geometryId = mangle(entity.meshName);
        auto written = m_geometries.find(geometryId);
        if (written == m_geometries.end()) {
            // A mesh that gave no geometry (no vertices, points that are not numbers) is listed.
            if (!meshFinite(entity.meshName)) {
                CXLogMessage(0, "COLLADA export: mesh '%s' of '%s' has points that are not finite; left out",
                             entity.meshName.c_str(), element->getTitleName().c_str());
                addProductNotExported(CObjPointer<CProduct>(element));
            }
            // The mesh node made above stays in the document without an instance, and the
            // element's other entities are still written.
            continue;
        }
        // A mesh too large for one geometry shows all of its parts.
        const auto parts = m_geometryParts.find(geometryId);
        const std::vector<std::string> shown =
            parts != m_geometryParts.end() ? parts->second : std::vector<std::string>{geometryId};
        for (const std::string& part : shown) {
            daeElement* instance = meshNode->add("instance_geometry");
            // Names the geometry this instance shows at the moment; baking texture transforms
            // below may replace it several times.
            std::string current = part;
            if (m_options & OPTION_FIX_UV)
                addRefToGeometry(current);
            daeElement* common = instance->add("bind_material")->add("technique_common");
            for (size_t j = 0; j < entity.materialIds.size(); ++j) {
                const std::string& material = entity.materialIds[j];
                if (material.empty())
                    continue;
                // The index counts empty ids as well, so ids "a", "", "b" give the symbols
                // material-0 and material-2. Closing the gap would shift the symbols that bakeUV
                // uses to tell one material's faces from another's.
                const std::string symbol = "material-" + std::to_string(j);
                daeElement* bound = common->add("instance_material");
                bound->setAttribute("symbol", symbol.c_str());
                bound->setAttribute("target", ("#" + mangle(material)).c_str());
                daeElement* uv = bound->add("bind_vertex_input");
                uv->setAttribute("semantic", "TEXCOORD");
                uv->setAttribute("input_semantic", "TEXCOORD");
                uv->setAttribute("input_set", "0");
                if (!(m_options & OPTION_FIX_UV))
                    continue;
                // Without a texture transform the geometry can stay shared between instances, so
                // no copy is made.
                auto properties = m_materialProperties.find(mangle(material));
                if (properties == m_materialProperties.end() || !properties->second.hasTextureTransform())
                    continue;
                // The transform is baked into a copy of the geometry this instance shows so far.
                daeElement* source = m_geometries[current];
                daeElementRef clone = source->clone();
                // The new number keeps repeated copies apart. With two transformed materials,
                // "IDm" may become "IDm-12" and then "IDm-12-15", the second made from the first
                // so that both transforms end up in it.
                fixIds(clone, getNextId());
                getElement(m_root, "library_geometries")->placeElement(clone);
                bakeUV(clone, properties->second, symbol);
                const std::string cloneId = clone->getAttribute("id");
                m_geometries[cloneId] = clone;
                // The count moves along with the instance: the copy gains a reference and its
                // source loses one. In a chain of two copies the first ends at zero and is removed
                // by cleanUnusedGeometry, unless something else shows it.
                addRefToGeometry(cloneId);
                if (m_geometryRefs[current] > 0)
                    --m_geometryRefs[current];
                current = cloneId;
            }
            // Set only now, when current names the last copy made for this instance.
            instance->setAttribute("url", ("#" + current).c_str());
        }
        // Lights belong to the element, not to each mesh, so they go once under its first mesh
        // node.
        if (i == 0 && (m_options & OPTION_LIGHTS) && element->asLightOwner())
            if (!addLights(meshNode, element))
                return false;
    }
    if (element->getClassId() == ECI_PlanarTerrain) {
        daeElement* technique = elementNode->add("extra")->add("technique");
        technique->setAttribute("profile", "ZELK");
        addElement(technique, "class", std::string("CPlanarTerrain"));
    }
    // step() returns true to ask for a stop, while the walk continues on true, hence the negation.
    return !step();
}

// Adds a ground plane fitted to the exported products. It works on a clone, since radius and
// centre are changed and the project's own terrain must keep its values. Without finite bounds, as
// when no element was placed, there is nothing to fit and no terrain is written.
void CDaeExporter::addTerrain(daeElement* visualScene) {
    CSite* site = m_project->getSite();
    CPlanarTerrain* terrain = site ? site->getTerrain() : nullptr;
    if (!terrain || !m_sceneBounds.isFinite())
        return;
    CObjPointer<CProduct> copy = terrain->clone();
    auto* clone = dynamic_cast<CPlanarTerrain*>(copy.get());
    if (!clone)
        return;
    const Ogre::Vector3 lo = m_sceneBounds.getMinimum(), hi = m_sceneBounds.getMaximum();
    const float dx = hi.x - lo.x, dy = hi.y - lo.y;
    // Three quarters of the diagonal reaches past the corners, which lie at half of it: bounds of
    // 30 by 40 have a diagonal of 50 and get a radius of 37.5 against a corner distance of 25.
    clone->setRadius(0.75f * std::sqrt(dx * dx + dy * dy));
    clone->invalidateModel();
    clone->setCenter(CXPoint((lo.x + hi.x) / 2, (lo.y + hi.y) / 2));
    clone->invalidateModel();
    // The clone's representation has to be rebuilt after the changes and before its names are
    // read, so that the mesh listed below has the new size.
    clone->updateRepresentation(MODEL_VIEW);
    std::vector<std::string> meshes, materials;
    getNameList(clone, meshes, materials);
    std::vector<std::string> newMaterials;
    // Materials already in the library are left out, as adding them again would repeat their ids.
    for (const std::string& material : materials)
        if (!m_materialProperties.count(mangle(material)))
            newMaterials.push_back(material);
    std::sort(newMaterials.begin(), newMaterials.end());
    newMaterials.erase(std::unique(newMaterials.begin(), newMaterials.end()), newMaterials.end());
    addMaterialsToLibrary(newMaterials);
    addMeshesToLibrary(meshes);
    // The clone goes directly to addElementNodes, past the visibility test and the placement in a
    // structure's node.
    addElementNodes(visualScene, clone);
}

void CDaeExporter::evaluateScene(daeElement* visualScene) {
    // The schema asks every render step for a camera: without a user camera there is none.
    if (m_renderCameraNode.empty())
        return;
    daeElement* render = visualScene->add("evaluate_scene")->add("render");
    render->setAttribute("camera_node", ("#" + m_renderCameraNode).c_str());
    addElement(render, "layer", std::string("visible"));
}

// Moves the scene so that the middle of its bounds lies at the origin in plan, with heights
// unchanged. Bounds of x 10 to 30 and y 0 to 8 give a shift of (-20, -4, 0). The matrices in the
// document are already in the output axes, so the shift is converted too: for Y up it becomes
// (-20, 0, 4).
void CDaeExporter::offsetScene(daeElement* visualScene) {
    if (!m_sceneBounds.isFinite())
        return;
    const Ogre::Vector3 lo = m_sceneBounds.getMinimum(), hi = m_sceneBounds.getMaximum();
    Ogre::Matrix4 t = Ogre::Matrix4::IDENTITY;
    t.makeTrans(-(lo.x + hi.x) / 2, -(lo.y + hi.y) / 2, 0);
    if (m_upAxis == UP_Y)
        t = m_axisB * t * m_axisBInverse;
    else if (m_upAxis == UP_X)
        t = m_axisA * t * m_axisAInverse;
    daeElementRefArray children = visualScene->getChildren();
    for (size_t i = 0; i < children.getCount(); ++i) {
        daeElement* node = children[i];
        // Only top nodes are changed, since nested ones follow their parent and would otherwise
        // move twice. Other children, such as evaluate_scene, have no matrix to adjust.
        if (std::string(node->getElementName()) != "node")
            continue;
        auto* matrix = daeSafeCast<domMatrix>(node->getChild("matrix"));
        if (!matrix || matrix->getValue().getCount() != 16)
            continue;
        domFloat4x4& values = matrix->getValue();
        Ogre::Matrix4 m;
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                m[r][c] = Ogre::Real(values[r * 4 + c]);
        // The shift stands on the left so that it acts in scene space; on the right it would be
        // turned and scaled by the node's own transform.
        m = t * m;
        for (unsigned r = 0; r < 4; ++r)
            for (unsigned c = 0; c < 4; ++c)
                values[r * 4 + c] = double(m[r][c]);
    }
}

// Removes geometries that no instance shows, mostly originals whose instances all went over to
// copies with baked texture coordinates. It relies on counts kept only under OPTION_FIX_UV;
// without them every geometry would look unused.
void CDaeExporter::cleanUnusedGeometry() {
    if (daeElement* library = m_root->getChild("library_geometries")) {
        // The unused ones are gathered first and removed afterwards, so the library does not
        // change while its children are being examined.
        std::vector<daeElement*> unused;
        daeElementRefArray children = library->getChildren();
        for (size_t i = 0; i < children.getCount(); ++i) {
            daeElement* geometry = children[i];
            auto refs = m_geometryRefs.find(geometry->getAttribute("id"));
            if (refs == m_geometryRefs.end() || refs->second == 0)
                unused.push_back(geometry);
        }
        for (daeElement* geometry : unused) {
            // The map entry goes together with the element, so that no later lookup finds a
            // geometry that has left the document.
            m_geometries.erase(geometry->getAttribute("id"));
            library->removeChildElement(geometry);
        }
    }
    step();
}

// --- Packaging ---

bool CDaeExporter::writeDocument() {
    // The plain format writes to the staged file beside the target; the archive formats write
    // straight into their private work folder, where no earlier document can be harmed.
    const std::string documentPath = m_format == FORMAT_DAE ? m_stagedDocument : m_colladaPath;
    std::vector<char> bytes;
    if (!m_dae->writeToMemory(kDocumentUri, bytes)) {
        CXLogMessage(0, "can't write \"%s\"", m_colladaPath.c_str());
        return false;
    }
    // Trailing NUL bytes in the buffer are no part of the XML and would make the file malformed.
    while (!bytes.empty() && bytes.back() == '\0')
        bytes.pop_back();
    if (!CXFileManager::writeToFile(documentPath.c_str(), bytes.data(), bytes.size())) {
        CXLogMessage(0, "can't write \"%s\"", m_colladaPath.c_str());
        return false;
    }
    if (m_format != FORMAT_DAE)
        return true;
    // Asked before the replacement, after which the file exists in any case. Only a document that
    // was not there before is recorded, so a later failure does not delete a name the user already
    // had.
    const bool existed = CXFileManager::fileExistsAtPath(m_colladaPath);
    if (!CXFileManager::replaceFileWithTemporary(m_stagedDocument, m_colladaPath)) {
        CXLogMessage(0, "can't write \"%s\"", m_colladaPath.c_str());
        return false;
    }
    // The staged file now has its final name; clearing the path keeps the destructor from looking
    // for it.
    m_stagedDocument.clear();
    if (!existed)
        recordCreatedPath(m_colladaPath);
    return true;
}

// Packs the document, the copied textures and, for ZAE, a manifest into a temporary file beside
// the target, which replaces the target only once the archive is complete. Up to then an existing
// archive stays as it was.
bool CDaeExporter::packArchive() {
    const std::string temporary = CXFileManager::createTemporaryFileBeside(m_path);
    if (temporary.empty()) {
        CXLogMessage(0, "can't create \"%s\"", m_path.c_str());
        return false;
    }
    CZipFileSaver zip;
    bool ok = zip.open(temporary);
    if (ok && !zip.addFile(m_colladaPath, m_colladaFileName)) {
        CXLogMessage(0, "Cannot zip dae file %s.", m_path.c_str());
        ok = false;
    }
    if (ok && (m_options & OPTION_COPY_TEXTURES)) {
        // Textures keep their folder name inside the archive, for example "house-images/wood.png",
        // so they lie relative to the document as they would beside a plain one.
        const std::string entryFolder = CXFileManager::lastPathComponent(m_imagesFolder);
        for (const auto& [texture, image] : m_textureMap) {
            const std::string source = m_imagesFolder + "/" + texture;
            if (!zip.addFile(source, entryFolder + "/" + texture)) {
                CXLogMessage(0, "Cannot zip texture %s.", source.c_str());
                ok = false;
                break;
            }
        }
    }
    // A ZAE reader finds the document through manifest.xml, whose dae_root element names it; the
    // plain ZIP format goes without.
    if (ok && m_format == FORMAT_ZAE) {
        pugi::xml_document manifest;
        pugi::xml_node declaration = manifest.append_child(pugi::node_declaration);
        declaration.append_attribute("version") = "1.0";
        declaration.append_attribute("encoding") = "UTF-8";
        manifest.append_child("dae_root").text().set(m_colladaFileName.c_str());
        std::ostringstream text;
        manifest.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
        const std::string bytes = text.str();
        const std::string manifestPath = m_workFolder + "/manifest.xml";
        if (!CXFileManager::writeToFile(manifestPath.c_str(), bytes.data(), bytes.size()) ||
            !zip.addFile(manifestPath, "manifest.xml")) {
            CXLogMessage(0, "Cannot zip manifest.");
            ok = false;
        }
    }
    // close() stands first so that it runs even after a failure; the other way round, a false ok
    // would skip it and leave the file open when it is removed below.
    ok = zip.close() && ok;
    if (!ok) {
        CXFileManager::removeItemAtPath(temporary);
        return false;
    }
    // As with the plain document, this has to be known before the replacement to record only an
    // archive that is new.
    const bool existed = CXFileManager::fileExistsAtPath(m_path);
    if (!CXFileManager::replaceFileWithTemporary(temporary, m_path)) {
        CXLogMessage(0, "can't move the archive to \"%s\"", m_path.c_str());
        return false;
    }
    if (!existed)
        recordCreatedPath(m_path);
    return true;
}

// Deletes the folder only if this exporter made it, which protects the user's target folder in the
// plain format. Clearing the flag makes further calls harmless, as both doExport and the
// destructor call it.
void CDaeExporter::removeWorkFolder() {
    if (m_ownWorkFolder && !m_workFolder.empty() && CXFileManager::directoryExistsAtPath(m_workFolder))
        CXFileManager::removeItemAtPath(m_workFolder);
    m_ownWorkFolder = false;
}

} // namespace zelkcore
