// The order of the whole export, the scene file's structure, the camera, the lights, the walk over
// the model and the terrain.
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/VertexDataVariantList.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Elements/CPlanarTerrain.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Core/Walls/CPanel.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kDefaultTerrainRadius = 1000.0f;

// Fields are filled by position in the table below, so changing their order here without changing
// each row gives settings the wrong numbers without a compile error wherever the types convert.
struct QualityRow {
    int32_t samples, traceDepth, irradianceShadingRate;
    float lightSamples, indirectSamples, lightSampleCone;
    int32_t photonsPerPixel;
    float irradianceMaxError;
};
// The row index is the quality setting: rows 1 to 3 belong to qualities 1 to 3, and row 0 serves
// every other value. InitQualitySeting copies the chosen row into the members that the header, the
// lights and the photon hider are written from.
constexpr QualityRow kQualityRows[] = {
    {16, 1, 1, 1, 1, 0, 1, 1},           // defaults
    {4, 1, 1, 16, 64, 0.04f, 1, 1},      // 1
    {32, 1, 2, 32, 192, 0.05f, 2, 0.1f}, // 2
    {64, 2, 2, 64, 256, 0.05f, 3, 0.02f} // 3
};

// The comparison is exact, so a matrix that differs from identity by a rounding error still counts
// as a transform. A NaN element compares unequal and also gives false.
bool isIdentity(const Ogre::Matrix4& matrix) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (matrix[row][column] != Ogre::Matrix4::IDENTITY[row][column])
                return false;
    return true;
}

// Builds the product's placement relative to its parent: scale first, then rotation, then
// translation. The parents' placements are not included; they come from the transform blocks that
// are open while the product is written.
Ogre::Matrix4 placementMatrix(const CProduct* product) {
    Ogre::Matrix4 matrix;
    matrix.makeTransform(product->getLocation(), product->getScale(), product->getDirection());
    return matrix;
}

bool matrixFinite(const Ogre::Matrix4& matrix) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!std::isfinite(matrix[row][column]))
                return false;
    return true;
}

// Whether every vertex that the indices name has a finite position: a "nan" in the file would make
// the whole scene unreadable.
bool positionsFinite(const Ogre::VertexData* data, const std::vector<uint32_t>& indices) {
    // Only the indexed vertices are looked at, because I_PointsPolygons writes only those; a NaN
    // in an unused vertex does not reject the mesh. Vertex data without positions passes, as there
    // is nothing to test. Repeated indices are simply tested again.
    VertexDataVariantList readers;
    auto positions = VertexDataVariantList::create(readers, data, Ogre::VES_POSITION);
    if (!positions || !positions->isPresent())
        return true;
    for (uint32_t v : indices)
        if (!std::isfinite(positions->get(v, 0)) || !std::isfinite(positions->get(v, 1)) ||
            !std::isfinite(positions->get(v, 2)))
            return false;
    return true;
}

// The terrain written is a copy outside the scene, without entities: it shows its first material.
std::string copyMaterialOf(const CElement* element) {
    if (element->getClassId() != ECI_PlanarTerrain || element->getMaterialNamesCount() == 0)
        return std::string();
    return element->getMaterialNameAt(element->getRealMaterialIndexFromVirtual(0));
}

// A wall's openings and wall panels are written with the wall, not as products of their storey.
bool isHostedByWall(const CProduct* product) {
    // Both walks over the model use this test to skip such panels among a structure's children,
    // since the wall's own branch visits them through getPanels. Without it a hosted panel would
    // be written twice. One wall among several hosts is enough.
    const auto* panel = dynamic_cast<const CPanel*>(product);
    if (!panel)
        return false;
    for (const auto& host : panel->getPanelHosts())
        if (host && host->getClassId() == ECI_Wall)
            return true;
    return false;
}

} // namespace

RIBFileExporter::RIBFileExporter() = default;

// The call resolves to this class's own DeInitialize, since a derived part is already gone by
// then. It closes a scene file that is still open.
RIBFileExporter::~RIBFileExporter() { DeInitialize(); }

// Leaves the collected materials and lights alone: DoExport calls this after the first walk has
// filled them, so clearing them here would export a scene without either. Setting the flag also
// restores it if an earlier export threw while a wall's panels were being written.
void RIBFileExporter::Initialize() { m_allowTransmission = true; }

// May be called repeatedly, as a closed file is null and the lists are then empty. A failing close
// is recorded in m_writeFailed, because buffered text may reach the disk only at that point;
// DoExport reads the flag after this call.
int RIBFileExporter::DeInitialize() {
    if (m_file) {
        if (std::fclose(m_file) != 0)
            m_writeFailed = true;
        m_file = nullptr;
    }
    m_materials.clear();
    m_lights.clear();
    m_convertedTextures.clear();
    return 0;
}

// Closes a file left open, then creates or truncates the scene file in the output folder.
// m_writeFailed is assigned, not merged, so an earlier failure is forgotten and the flag speaks
// for the new file only.
bool RIBFileExporter::OpenSceneFile() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    const std::string path = CXFileManager::stringByAppendingPathComponent(m_outputFolder, m_sceneFileName);
    m_file = CXFileManager::fopen_utf8(path.c_str(), "w");
    m_writeFailed = m_file == nullptr;
    if (!m_file)
        CXLogMessage(0, "RIB export: cannot write the scene file '%s'", path.c_str());
    return m_file != nullptr;
}

// Reports progress and asks whether to stop; a true result from the callback means stop. The
// answer is latched: after a cancel the callback is not called again and every later call returns
// true until DoExport resets the flag. Without a callback nothing cancels.
bool RIBFileExporter::Cancelled(unsigned short percent) {
    if (!m_cancelled && m_progress && m_progress(percent))
        m_cancelled = true;
    return m_cancelled;
}

// Runs the steps in a fixed order: prepare the environment, walk the model to collect materials
// and lights, choose the quality, write the scene file, then copy the auxiliary files. Returns
// true only if every step succeeded, no write failed and no cancel came. A missing project or site
// returns false before any member is touched.
bool RIBFileExporter::DoExport(CProject* project, Ogre::Camera* camera) {
    if (!project || !project->getSite())
        return false;
    // Held until the function returns, so the progress callback also runs under this lock.
    CXOgreLockGuard lock;
    m_project = project;
    m_camera = camera;
    m_cancelled = false;
    m_writeFailed = false;
    bool ok = false;
    try {
        PrepareEnvironment();
        if (!Cancelled(30)) {
            // This walk must finish before DoPath: the scene file puts its lights ahead of the
            // geometry, and the ambient intensity depends on whether any light was collected.
            for (const auto& product : project->getSite()->getProducts())
                if (product)
                    FirstStepProduct(product.get());
            Initialize();
            InitQualitySeting();
            ok = !Cancelled(40) && DoPath(0) && !Cancelled(90);
            if (ok && m_file) {
                // Flushing first pushes buffered text out, so that a full disk shows up in the
                // result. The close that follows stands on the left of its condition, so it runs
                // even when the flush failed.
                ok = std::fflush(m_file) == 0 && !std::ferror(m_file);
                // The run script names the scene file: it must be complete before the script is.
                ok = std::fclose(m_file) == 0 && ok;
                // Cleared so that DeInitialize does not close the same file a second time.
                m_file = nullptr;
            }
            ok = ok && CopyAuxileryFiles();
        }
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "RIB export: engine exception: %s", e.getFullDescription().c_str());
        ok = false;
    } catch (const std::exception& e) {
        CXLogMessage(0, "RIB export: exception: %s", e.what());
        ok = false;
    }
    // Runs on success, cancel and exception alike. It has to come before the result is settled,
    // since closing a file left open by a cancel or an exception can still set m_writeFailed.
    DeInitialize();
    // The last progress report is reached only by an export that succeeded so far, and a cancel
    // given at 100 still turns the result to false.
    ok = ok && !m_writeFailed && !Cancelled(100);
    m_project = nullptr;
    m_camera = nullptr;
    return ok;
}

void RIBFileExporter::InitQualitySeting() {
    // Out-of-range values fall back to the defaults: quality 3 takes the row with 64 samples and
    // trace depth 2, while 0, -1 or 7 take row 0 with 16 samples and depth 1.
    const QualityRow& row = kQualityRows[(m_quality >= 1 && m_quality <= 3) ? m_quality : 0];
    m_samples = row.samples;
    m_traceDepth = row.traceDepth;
    m_irradianceShadingRate = row.irradianceShadingRate;
    m_lightSamples = row.lightSamples;
    m_indirectSamples = row.indirectSamples;
    m_lightSampleCone = row.lightSampleCone;
    m_photonsPerPixel = row.photonsPerPixel;
    m_irradianceMaxError = row.irradianceMaxError;
}

// ---- The walk over the model ----------------------------------------------------------------------

void RIBFileExporter::FirstStepProduct(CProduct* product) {
    // An invisible product hides everything below it, since the walk returns before going down.
    // ExportProduct makes the same test, and the two walks must keep the same branches: a product
    // visited only there would use materials that were not collected here.
    if (!product->isVisible())
        return;
    if (product->isKindOf(ECI_SpatialStructure)) {
        for (const auto& child : static_cast<CSpatialStructure*>(product)->getProducts())
            if (child && !isHostedByWall(child.get()))
                FirstStepProduct(child.get());
    } else if (product->getClassId() == ECI_Wall) {
        // Walls and slab openings are passed on as elements too, so their branches must come
        // before the general element branch, which would leave out the panels and fillings.
        auto* wall = static_cast<CWall*>(product);
        FirstStepElement(wall);
        for (const auto& panel : wall->getPanels())
            if (panel)
                FirstStepProduct(panel.get());
    } else if (product->isKindOf(ECI_SlabOpening)) {
        auto* opening = static_cast<CSlabOpening*>(product);
        FirstStepElement(opening);
        for (const auto& filling : opening->getFillings())
            if (filling)
                FirstStepProduct(filling.get());
    } else if (product->isKindOf(ECI_Element)) {
        FirstStepElement(static_cast<CElement*>(product));
    }
}

// Lights hidden at this moment are left out of the export. The list holds object pointers and not
// copies of the settings, so colour, direction and position are read later, when ExportLight
// writes them.
void RIBFileExporter::CollectLights(CElement* element) {
    const CLightOwner* owner = element->asLightOwner();
    if (!owner)
        return;
    for (size_t i = 0; i < owner->getLightsCount(); ++i)
        if (CLight* light = owner->getLightAt(i); light && light->isVisible())
            m_lights.push_back({CObjPointer<CLight>(light)});
}

void RIBFileExporter::FirstStepElement(CElement* element) {
    // Done before the test for a model, so furniture without a model still gives its lights. Other
    // kinds of element add none to the list.
    if (element->isKindOf(ECI_Furniture))
        CollectLights(element);
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model)
        return;
    const CRepresentation::Items items = model->getItems();
    // The index counts every item, including those that are not 3D, because the same number is
    // used to fetch the element's entity. Counting only the 3D items would pair meshes with the
    // wrong entities.
    for (unsigned i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        Ogre::MeshPtr mesh = CBaseExporter::loadedMesh(*item);
        if (!mesh)
            continue;
        for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
            std::string material;
            CElement::getSubEntityMaterial(element->getEntity(int(i)), j, material);
            CollectMaterial(material);
        }
    }
    // Collects the name that ExportEntity falls back to when a part has no entity material, as
    // happens with the terrain copy. For elements other than planar terrain the name is empty.
    CollectMaterial(copyMaterialOf(element));
}

// Returns whether a block was opened; the caller must then close it with I_TransformEnd and must
// not do so otherwise. An identity matrix writes nothing, which keeps needless nesting out of the
// file.
bool RIBFileExporter::BeginTransform(const Ogre::Matrix4& matrix) {
    if (isIdentity(matrix))
        return false;
    I_TransformBegin();
    I_ConcatTransform(matrix);
    return true;
}

void RIBFileExporter::ExportProduct(CProduct* product) {
    if (!product->isVisible())
        return;
    if (product->isKindOf(ECI_SpatialStructure)) {
        const auto& children = static_cast<CSpatialStructure*>(product)->getProducts();
        if (children.empty())
            return;
        // The children are written while this block is open, so their placements are relative to
        // the structure. Nested structures add up by nesting their blocks, with no multiplied
        // matrix here.
        const bool began = BeginTransform(placementMatrix(product));
        for (const auto& child : children)
            if (child && !isHostedByWall(child.get()))
                ExportProduct(child.get());
        if (began)
            I_TransformEnd();
    } else if (product->getClassId() == ECI_Wall) {
        auto* wall = static_cast<CWall*>(product);
        // The wall's block closes before its panels are written, so a panel's placement is taken
        // relative to the wall's parent and not to the wall. Moving the panels inside the block
        // would apply the wall's placement to them as well. Slab openings and their fillings
        // follow the same rule.
        const bool began = BeginTransform(placementMatrix(wall));
        ExportElement(wall);
        if (began)
            I_TransformEnd();
        // What a wall hosts lets no light through its own photons' way.
        m_allowTransmission = false;
        for (const auto& panel : wall->getPanels())
            if (panel)
                ExportProduct(panel.get());
        m_allowTransmission = true;
    } else if (product->isKindOf(ECI_SlabOpening)) {
        auto* opening = static_cast<CSlabOpening*>(product);
        const bool began = BeginTransform(placementMatrix(opening));
        ExportElement(opening);
        if (began)
            I_TransformEnd();
        for (const auto& filling : opening->getFillings())
            if (filling)
                ExportProduct(filling.get());
    } else if (product->isKindOf(ECI_Element)) {
        const bool began = BeginTransform(placementMatrix(product));
        ExportElement(static_cast<CElement*>(product));
        if (began)
            I_TransformEnd();
    }
}

bool RIBFileExporter::ExportElement(CElement* element) {
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model)
        return false;
    const CRepresentation::Items items = model->getItems();
    // As in FirstStepElement, the index runs over all items so that it also fits the element's
    // entities.
    for (unsigned i = 0; i < items.size(); ++i)
        if (auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get()))
            ExportEntity(element, i, item);
    return true;
}

void RIBFileExporter::ExportEntity(CElement* element, unsigned itemIndex, CRepresentItem3D* item) {
    Ogre::MeshPtr mesh = item->get3DMesh();
    if (!mesh)
        return;
    if (!mesh->isLoaded())
        mesh->load();
    if (mesh->getNumSubMeshes() == 0)
        return;
    // The tests are ordered: a building slab keeps its own mode even when it also carries the
    // option flag, and the flag matters only for other elements.
    int32_t transmission = TRANSMISSION_SHADOWS;
    if (element->getClassId() == ECI_BuildingSlab)
        transmission = TRANSMISSION_BUILDING_SLAB;
    else if (element->getOptionFlags() & CProduct::OF_ExcludedFromWorldBoxes)
        transmission = TRANSMISSION_NO_SHADOWS;

    // Places the item inside its element; the element's own block was opened by ExportProduct and
    // is still open here.
    Ogre::Matrix4 matrix;
    matrix.makeTransform(item->getPosition(), item->getScale(), item->getOrientation());
    // A mesh whose placement or points are not numbers is left out as a whole.
    if (!matrixFinite(matrix) || !matrixFinite(placementMatrix(element))) {
        CXLogMessage(0, "RIB export: '%s' is placed at points that are not finite; left out",
                     element->getTitleName().c_str());
        return;
    }
    struct Part {
        const Ogre::VertexData* vertices;
        std::vector<uint32_t> indices;
        std::string material;
    };
    // Parts are gathered before anything is written. A bad point in the third sub-mesh can then
    // drop the whole mesh without leaving two written parts and an open transform block in the
    // file.
    std::vector<Part> parts;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        const Ogre::VertexData* vertices = sub->useSharedVertices ? mesh->sharedVertexData : sub->vertexData;
        if (!vertices)
            continue;
        Part part{vertices, {}, {}};
        AddSubMesh(sub, part.indices, VertexDataVariantList::getReadableVertexCount(vertices));
        if (part.indices.empty())
            continue;
        if (!positionsFinite(vertices, part.indices)) {
            CXLogMessage(0, "RIB export: mesh '%s' of '%s' has points that are not finite; left out",
                         mesh->getName().c_str(), element->getTitleName().c_str());
            return;
        }
        // The entity's sub-entities are addressed by the mesh's sub-mesh number j, not by the
        // position in parts, so skipped sub-meshes do not shift the materials of the later ones.
        CElement::getSubEntityMaterial(element->getEntity(int(itemIndex)), j, part.material);
        if (part.material.empty())
            part.material = copyMaterialOf(element);
        parts.push_back(std::move(part));
    }
    if (parts.empty())
        return;
    const bool began = BeginTransform(matrix);
    // Each part has its own attribute block, so that one part's material settings end with it and
    // do not reach the next part or the next element.
    for (const Part& part : parts) {
        I_AttributeBegin();
        ApplyMaterial(part.material, element->isCullingOff(), transmission);
        I_PointsPolygons(part.vertices, part.indices);
        I_AttributeEnd();
    }
    if (began)
        I_TransformEnd();
}

// Writes a resized copy, so the project's own terrain keeps its radius and centre. The disc is
// centred under the camera and made large against the site; without a camera it is centred on the
// origin.
void RIBFileExporter::ExportTerrain() {
    if (!m_exportTerrain)
        return;
    CSite* site = m_project->getSite();
    CPlanarTerrain* terrain = site ? site->getTerrain() : nullptr;
    if (!terrain)
        return;
    // This pointer holds the copy until the function returns; the raw pointer below is only a view
    // of it and must not outlive it.
    CObjPointer<CProduct> copy = terrain->clone();
    auto* clone = dynamic_cast<CPlanarTerrain*>(copy.get());
    if (!clone)
        return;
    Ogre::AxisAlignedBox box = site->getWorldAABB(0);
    Ogre::Vector3 eye = Ogre::Vector3::ZERO;
    if (m_camera) {
        // A camera position with NaN is replaced by the origin and kept out of the box, where it
        // would spoil the size. A usable one is merged, so a camera far from the site enlarges the
        // terrain.
        eye = m_camera->getDerivedPosition();
        if (eye.isNaN())
            eye = Ogre::Vector3::ZERO;
        else
            box.merge(eye);
    }
    // An unbounded or empty site gives no size: the terrain keeps the default disc.
    float radius = kDefaultTerrainRadius;
    if (box.isFinite()) {
        // The radius is ten times the box's diagonal: a box of 30 by 40 by 0 has a diagonal of 50
        // and gives 500. A box that is a single point has length 0 and keeps the default.
        const float length = box.getSize().length();
        if (length > 0.0f && std::isfinite(length))
            radius = 10.0f * length;
    }
    clone->setRadius(radius);
    clone->invalidateModel();
    clone->setCenter(CXPoint(eye.x, eye.y));
    clone->invalidateModel();
    // The model must be rebuilt after the new radius and centre, because ExportProduct writes the
    // MODEL_VIEW representation and not these settings.
    clone->updateRepresentation(MODEL_VIEW);
    ExportProduct(clone);
}

// ---- The scene file ---------------------------------------------------------------------------------

bool RIBFileExporter::DoPath(int pass) {
    // Writes the model once, as an inline archive named "world", and then one frame with two
    // worlds that both read it: first the photons, then the picture. On a cancel it returns with
    // the file unfinished and open; DeInitialize closes it and the auxiliary files are not copied.
    m_pass = pass;
    if (!OpenSceneFile())
        return false;
    PrepareTextures();
    if (Cancelled(50))
        return false;

    std::fputs("ArchiveBegin \"world\" \n", m_file);
    DoLightSources();
    const auto& children = m_project->getSite()->getProducts();
    for (size_t i = 0; i < children.size(); ++i) {
        CProduct* child = children[i].get();
        if (!child)
            continue;
        // The site's terrain goes through ExportTerrain, so that the resized copy is written in
        // its place and the terrain option is respected.
        if (child->getClassId() == ECI_PlanarTerrain)
            ExportTerrain();
        else if (!isHostedByWall(child))
            ExportProduct(child);
        // Maps the children onto the range from 50 to 90: with four children the reports are 60,
        // 70, 80 and 90. The loop body runs only when there are children, so the division has no
        // zero divisor.
        if (Cancelled(static_cast<unsigned short>(50 + 40 * (i + 1) / children.size())))
            return false;
    }
    std::fputs("ArchiveEnd \n", m_file);

    DoHeader();

    // First pass: the photons.
    I_FrameBegin(1);
    // Written inside the frame but ahead of the first world and its transform block, so these
    // attributes hold for both passes.
    DoWorldAttributes();
    const float pixels = float(m_width) * float(m_height);
    // The photon count grows with the picture: 800 by 600 pixels at 3 photons a pixel gives
    // 1440000.
    std::fprintf(m_file, "Hider \"photon\" \"integer emit\" %d\n", int(pixels * float(m_photonsPerPixel)));
    const char* photonMaps =
        "Attribute \"photon\" \"string globalmap\" [ \"global\" ] \"string causticmap\" [ \"caustic\" ] \n";
    // The same text is written again for the picture pass, so that both passes name the same two
    // maps. Changing the names for one pass alone would separate the picture from its photons.
    std::fputs(photonMaps, m_file);
    I_TransformBegin();
    DoCamera();
    I_WorldBegin();
    // Stands inside the world block, whose end restores the attributes, so this depth applies to
    // the photon pass only.
    if (m_quality >= 2)
        std::fputs("Attribute \"trace\" \"maxdiffusedepth\" [ 10 ]\n", m_file);
    std::fputs("ReadArchive \"world\" \n", m_file);
    I_WorldEnd();
    I_TransformEnd();

    // Second pass: the picture.
    std::fputs("\n # SecondPath \n", m_file);
    std::fputs("Hider \"hidden\" \"integer jitter\" [ 1 ] \n", m_file);
    std::fputs("Display \"\" \"framebuffer\" \"rgba\" \n", m_file);
    // The leading plus adds this display to the framebuffer above instead of replacing it. A scene
    // file named "scene.rib" gives "+scene.tif".
    std::fprintf(m_file, "Display %s \"file\" \"rgba\" \n",
                 quoted("+" + CXFileManager::stringByDeletingPathExtension(m_sceneFileName) + ".tif").c_str());
    I_Format(m_width, m_height, 1.0f);
    std::fputs(photonMaps, m_file);
    DoCamera();
    // Without the background the line is still written, but behind a "#", which makes it a comment
    // in the scene file.
    std::fprintf(m_file, "%sImager \"background\" \"string bgtexture\" \"environment.tdl\" \"string bgspace\" \"camera\" \n",
                 m_exportBackground ? "" : "# ");
    I_WorldBegin();
    std::fputs("ReadArchive \"world\" \n", m_file);
    I_WorldEnd();
    I_FrameEnd();
    // The single writes above are not checked; the stream's error flag stays set after a failure,
    // so one test here covers them. Text still in the buffer is checked by the flush and close in
    // DoExport.
    if (std::ferror(m_file))
        m_writeFailed = true;
    return !m_writeFailed;
}

void RIBFileExporter::DoHeader() {
    if (!m_file)
        return;
    std::fputs("Option \"limits\" \"integer[2] bucketsize\" [ 16 16 ] \n"
               "Option \"limits\" \"integer gridsize\" [ 256 ] \n"
               "Option \"limits\" \"integer eyesplits\" [ 10 ] \n"
               "Option \"limits\" \"color othreshold\" [ 0.99608 0.99608 0.99608 ] \n",
               m_file);
    std::fprintf(m_file, "Option \"trace\" \"integer maxdepth\" [ %d ] \n", m_traceDepth);
    std::fputs("Option \"render\" \"string bucketorder\" [ \"horizontal\" ] \n", m_file);
    I_ShadingInterpolation("smooth");
}

void RIBFileExporter::DoWorldAttributes() {
    if (!m_file)
        return;
    std::fputs("Option \"render\" \"integer nthreads\" [ 2 ] \n"
               "Matte 0 \n"
               "Attribute \"user\" \"float delight_is_matte\" [ 0 ] \n"
               "Attribute \"visibility\" \"integer camera\" [ 1 ] \"integer trace\" [ 1 ] \"integer photon\" [ 1 ] "
               "\"string transmission\" [\"opaque\"] \n"
               "Attribute \"photon\" \"string shadingmodel\" [\"matte\"] \n"
               "Attribute \"shade\" \"float relativeshadingrate\" [ 1 ] \n",
               m_file);
    // Qualities below 2 leave both irradiance settings out, so the renderer's own defaults apply
    // and the table's values for those rows are not written here.
    if (m_quality >= 2) {
        std::fprintf(m_file, "Attribute \"irradiance\" \"shadingrate\" [%d]\n", m_irradianceShadingRate);
        std::fprintf(m_file, "Attribute \"irradiance\" \"maxerror\" %g\n", double(m_irradianceMaxError));
    }
    std::fputs("ShadingRate 1\n", m_file);
    I_Sides(1);
    std::fputs("Opacity [ 1 1 1 ] \n"
               "Attribute \"trace\" \"integer displacements\" [ 0 ] \"integer samplemotion\" [ 0 ] \n"
               "Attribute \"displacementbound\" \"float sphere\" [ 0 ] \"string coordinatesystem\" [\"shader\"] \n"
               "Attribute \"cull\" \"integer hidden\" [ 1 ] \"integer backfacing\" [ 1 ] \n"
               "Attribute \"dice\" \"integer rasterorient\" [ 1 ] \"integer hair\" [ 0 ] \n"
               "Attribute \"derivatives\" \"integer centered\" [ 1 ] \"integer smooth\" [ 1 ] \n",
               m_file);
}

// Writes the world-to-camera transform, the inverse of the camera's placement. Later requests act
// on points first: the translation moves the camera to the origin, the rotation undoes its
// orientation, and the matrix then swaps Y and Z. Without a camera only the projection and the
// swap are written, which looks from the origin along the model's +Y.
void RIBFileExporter::DoCamera() {
    if (!m_file)
        return;
    std::fputs("Projection \"perspective\" \"fov\" [60]\n", m_file);
    // The model's Z is up, the renderer's Y.
    std::fputs("Transform [1 0 0 0 0 0 1 0 0 1 0 0 0 0 0 1]\n", m_file);
    if (!m_camera)
        return;
    // The engine's camera looks along its own -Z, the renderer's along +Z. The extra quarter turn
    // about X and the axis swap bridge this: the view direction (0, 0, -1) becomes (0, 1, 0) by
    // the inverse turn and (0, 0, 1) by the swap, while up (0, 1, 0) ends as (0, 1, 0).
    const Ogre::Quaternion q =
        m_camera->getDerivedOrientation() * Ogre::Quaternion(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    Ogre::Radian angle;
    Ogre::Vector3 axis;
    q.ToAngleAxis(angle, axis);
    const float degrees = angle.valueRadians() * Ogre::Math::fRad2Deg;
    // Negating the axis with the same angle gives the inverse rotation. A zero angle needs no
    // request.
    if (degrees != 0.0f)
        I_Rotate(degrees, -axis.x, -axis.y, -axis.z);
    const Ogre::Vector3 position = m_camera->getDerivedPosition();
    I_Translate(-position.x, -position.y, -position.z);
}

// ---- Lights -----------------------------------------------------------------------------------------

void RIBFileExporter::DoLightSources() {
    if (!m_file)
        return;
    // Restarts the numbering behind the light names with each scene file.
    m_lightCounter = 0;
    // Stays in force for the sky, ambient and collected lights; only the indirect light below is
    // switched off, inside its own block.
    std::fputs("Attribute \"light\" \"string emitphotons\" [ \"on\" ] \n", m_file);
    if (m_project && m_project->isSkyLightEnabled())
        ExportLight(m_project->getSkyLight());

    // The ambient light is a little weaker when the model has lights of its own. Only collected
    // lights count here, not the sky light.
    float intensity = m_lights.empty() ? 0.7f : 0.6f;
    Ogre::ColourValue colour = Ogre::ColourValue::White, second = Ogre::ColourValue::White;
    if (m_project)
        m_project->getAmbientLightColor(colour, second, false);
    float lightColour[3] = {colour.r, colour.g, colour.b};
    const char* names[] = {"intensity", "lightcolor"};
    const void* values[] = {&intensity, lightColour};
    const PARAM_TYPE types[] = {PARAM_FLOAT, PARAM_FLOAT3};
    I_LightSource("ambientlight", 2, names, values, types);

    // The block confines the "off" setting to the indirect light; without it the collected lights
    // written afterwards would emit no photons. Its end also drops the light from the active
    // lights, so the Illuminate request after it is needed to switch the light on for the scene.
    I_AttributeBegin();
    std::fputs("Attribute \"light\" \"string emitphotons\" [ \"off\" ] \n", m_file);
    std::fprintf(m_file,
                 "LightSource \"indirectlight\" \"indirectlight1\" \"uniform float intensity\" [ 0.8 ] \"uniform float "
                 "finalgather\" [ 1 ] \"uniform float samples\" [ %d ] \"uniform float __nonspecular\" [ 1 ]\n",
                 int(m_indirectSamples));
    I_AttributeEnd();
    std::fputs("Illuminate \"indirectlight1\" 1\n", m_file);
    ExportLights();
}

void RIBFileExporter::ExportLights() {
    for (const LightInfo& info : m_lights)
        if (info.light)
            ExportLight(info.light->getOgreLight());
}

// Writes one light in world space, using derived direction and position. That fits only because
// DoLightSources runs before any product's transform block is opened. In each case the names,
// values and types must keep the same order and length as the count passed with them.
void RIBFileExporter::ExportLight(const Ogre::Light* light) {
    if (!light)
        return;
    const Ogre::ColourValue diffuse = light->getDiffuseColour();
    float colour[3] = {diffuse.r, diffuse.g, diffuse.b};
    Ogre::Vector3 d = light->getDerivedDirection();
    // A zero direction is left as it is, since it has no unit form.
    if (d.length() > 0.0f)
        d.normalise();
    float direction[3] = {d.x, d.y, d.z};
    float constant = light->getAttenuationConstant();
    float linear = light->getAttenuationLinear();
    float quadric = light->getAttenuationQuadric();
    // For a directional light this vector holds the reversed direction and not a point; the
    // position taken from it is used only for point lights and spotlights.
    const Ogre::Vector4 p = light->getAs4DVector(false);
    float position[3] = {p.x, p.y, p.z};
    float bias = 0.01f;
    float samples = m_lightSamples;
    float cone = m_lightSampleCone;
    switch (light->getType()) {
    case Ogre::Light::LT_POINT: {
        float intensity = 1.0f;
        const char* names[] = {"intensity",      "lightcolor",     "float atten_const", "float atten_linear",
                               "float atten_quad", "from",         "float samples",     "float sampcone",
                               "float bias"};
        const void* values[] = {&intensity, colour, &constant, &linear, &quadric, position, &samples, &cone, &bias};
        const PARAM_TYPE types[] = {PARAM_FLOAT, PARAM_FLOAT3, PARAM_FLOAT, PARAM_FLOAT, PARAM_FLOAT,
                                    PARAM_FLOAT3, PARAM_FLOAT, PARAM_FLOAT, PARAM_FLOAT};
        I_LightSource("pointlight_trans", 9, names, values, types);
        break;
    }
    case Ogre::Light::LT_DIRECTIONAL: {
        float intensity = 1.4f;
        const char* names[] = {"intensity", "lightcolor", "vector dir", "float samples", "float sampcone", "float bias"};
        const void* values[] = {&intensity, colour, direction, &samples, &cone, &bias};
        const PARAM_TYPE types[] = {PARAM_FLOAT, PARAM_FLOAT3, PARAM_FLOAT3, PARAM_FLOAT, PARAM_FLOAT, PARAM_FLOAT};
        I_LightSource("distant_trans", 6, names, values, types);
        break;
    }
    case Ogre::Light::LT_SPOTLIGHT: {
        float intensity = 1.4f;
        // The engine gives the full angle of the cone, and half of it is written, in radians: a
        // cone of 90 degrees is 1.5708 and becomes 0.7854.
        float outAngle = light->getSpotlightOuterAngle().valueRadians() * 0.5f;
        float falloff = light->getSpotlightFalloff();
        const char* names[] = {"intensity",     "lightcolor",     "float atten_const", "float atten_linear",
                               " float atten_quad", "from",       "vector dir",        "float outangle",
                               "float falloff", "float samples",  "float sampcone",    "float bias"};
        const void* values[] = {&intensity, colour,   &constant, &linear,  &quadric, position,
                                direction,  &outAngle, &falloff, &samples, &cone,    &bias};
        const PARAM_TYPE types[] = {PARAM_FLOAT,  PARAM_FLOAT3, PARAM_FLOAT, PARAM_FLOAT,
                                    PARAM_FLOAT,  PARAM_FLOAT3, PARAM_FLOAT3, PARAM_FLOAT,
                                    PARAM_FLOAT,  PARAM_FLOAT,  PARAM_FLOAT,  PARAM_FLOAT};
        I_LightSource("spotlight_trans", 12, names, values, types);
        break;
    }
    // Other light types write nothing and so use up no light number.
    default:
        break;
    }
}

} // namespace zelkcore
