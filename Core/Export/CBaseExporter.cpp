/*
 * Holds what the export writers share: a fixed format table, a registry from format ids to
 * factories, and helpers that turn scene objects into plain data. A factory has to be registered
 * first; createExporter then checks the table, looks the factory up and runs it. The registry is
 * shared by the whole process and guarded by its mutex, while the created paths and the products
 * left out belong to each exporter object. The geometry helpers flatten vertex data into one float
 * buffer, list visible items with their materials, and prepare a terrain sized to the site.
 */
#include "Core/Export/CBaseExporter.h"

#include "Core/Environment/CGlobals.h"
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

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

namespace zelkcore {

namespace {

// The terrain's radius when the site gives no size to surround.
constexpr float kDefaultTerrainRadius = 1000.0f;

struct FormatRow {
    // Written without a dot, and not unique: "zip" stands at ids 8 and 11 and "fbx" at 9 and 10,
    // so an extension alone does not identify a format. Id 5 has none.
    const char* extension;
    bool singleFile;
    // Whether a writer can exist on this system at all.
    bool writableHere;
    const char* description;
};

// Indexed by the format id. The single-file column is the mask 0xFB01.
constexpr std::array<FormatRow, CBaseExporter::kFormatCount> kFormats = {{
    {"skp", true, false, "Trimble SketchUp\u2122 (*.skp)"},
    {"wrl", false, true, "VRML Version 2.0 (*.wrl)"},
    {"x3d", false, true, "X3D (*.x3d)"},
    {"rib", false, false, "RenderMan (*.rib)"},
    {"dae", false, true, "Collada (*.dae)"},
    {"", false, false, ""},
    {"3ds", false, true, "Autodesk 3D Studio (*.3ds)"},
    {"obj", false, true, "Wavefront OBJ (*.obj)"},
    {"zip", true, true, "Wavefront OBJ Zipped (*.zip)"},
    {"fbx", true, true, "Autodesk FBX (*.fbx)"},
    {"fbx", false, false, ""},
    {"zip", true, true, "Collada Zipped (*.zip)"},
    {"zae", true, true, "Collada Zipped (*.zae)"},
    {"scn", true, false, "SceneKit Scene Document (*.scn)"},
    {"scnz", true, false, "Compressed SceneKit Scene Document (*.scnz)"},
    {"usdz", true, true, "Universal Scene Description (*.usdz)"},
}};

// The unsigned cast turns a negative id into a huge one, so a single comparison rejects both ends.
// Id 15 gives the last row and 16 gives null, which the callers answer with false or an empty
// string.
const FormatRow* rowOf(EExportFormatType format) {
    return uint32_t(format) < kFormats.size() ? &kFormats[format] : nullptr;
}

// The mutex guards every access to the map. Only ids whose row is writable here get in, because
// registerFactory checks the table first.
struct Registry {
    std::mutex mutex;
    std::map<uint32_t, CBaseExporter::Factory> factories;
};

Registry& registry() {
    // Built on the first call, so a factory can be registered even while other static objects are
    // still being initialised.
    static Registry instance;
    return instance;
}

bool isPackedColour(Ogre::VertexElementType type) {
    return type == Ogre::VET_COLOUR || type == Ogre::VET_COLOUR_ABGR || type == Ogre::VET_COLOUR_ARGB ||
           type == Ogre::VET_UBYTE4_NORM;
}

// The colours of a vertex data's first diffuse element as four floats a vertex, packed forms
// converted; empty when the data has no diffuse element it can read. Imported mesh XML files keep
// their colours packed as VET_COLOUR_ABGR (red in the lowest byte): they must not be read as
// floats.
std::vector<Ogre::ColourValue> readColours(const Ogre::VertexData* data) {
    std::vector<Ogre::ColourValue> colours;
    const Ogre::VertexElement* element = data->vertexDeclaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    if (!element)
        return colours;
    const size_t count = VertexDataVariantList::getReadableVertexCount(data);
    // Colours that are not packed go through the generic reader; one with three components gets an
    // alpha of 1.
    if (!isPackedColour(element->getType())) {
        VertexDataVariantList readers;
        auto reader = VertexDataVariantList::create(readers, data, Ogre::VES_DIFFUSE);
        if (!reader || !reader->isPresent())
            return colours;
        colours.reserve(count);
        for (size_t v = 0; v < count; ++v)
            colours.emplace_back(reader->get(v, 0), reader->get(v, 1), reader->get(v, 2),
                                 reader->getComponentCount() > 3 ? reader->get(v, 3) : 1.0f);
        return colours;
    }
    if (!data->vertexBufferBinding->isBufferBound(element->getSource()))
        return colours;
    const Ogre::HardwareVertexBufferSharedPtr& buffer = data->vertexBufferBinding->getBuffer(element->getSource());
    // The four packed bytes must lie inside one vertex, or the copy below would run into the next
    // vertex or past the buffer's end.
    if (!buffer || element->getOffset() + 4 > buffer->getVertexSize())
        return colours;
    Ogre::HardwareBufferLockGuard lock(buffer.get(), Ogre::HardwareBuffer::HBL_READ_ONLY);
    // The lock gives the start of the whole buffer, so the vertices before vertexStart are skipped
    // by hand.
    const auto* start = static_cast<const uint8_t*>(lock.pData) + data->vertexStart * buffer->getVertexSize();
    colours.reserve(count);
    for (size_t v = 0; v < count; ++v) {
        uint32_t packed = 0;
        // Copied bytewise because the element's offset need not be aligned for a 32-bit read.
        std::memcpy(&packed, start + v * buffer->getVertexSize() + element->getOffset(), 4);
        // For example, packed 0xFF0080FF gives b0 = 1, b1 = 0.502, b2 = 0 and b3 = 1. That is
        // orange when red is lowest, but a blue (0, 0.502, 1) when read as ARGB.
        const float b0 = float(packed & 0xFF) / 255.0f, b1 = float((packed >> 8) & 0xFF) / 255.0f;
        const float b2 = float((packed >> 16) & 0xFF) / 255.0f, b3 = float(packed >> 24) / 255.0f;
        // ARGB keeps blue in the lowest byte; ABGR and the byte forms keep red there.
        if (element->getType() == Ogre::VET_COLOUR_ARGB)
            colours.emplace_back(b2, b1, b0, b3);
        else
            colours.emplace_back(b0, b1, b2, b3);
    }
    return colours;
}

} // namespace

// Orders by mesh name and then by the material list. Two items with the same mesh and the same
// materials in the same order count as one key, while the same mesh with other materials stays
// separate.
bool CBaseExporter::lessKeyComp::operator()(const MeshMaterialInfo& a, const MeshMaterialInfo& b) const {
    if (a.meshName != b.meshName)
        return a.meshName < b.meshName;
    return a.materialIds < b.materialIds;
}

CBaseExporter::CBaseExporter() = default;

CBaseExporter::~CBaseExporter() = default;

// The base writes nothing and reports failure.
bool CBaseExporter::doExport(ExportSource) { return false; }

// The order of recording matters: a folder has to be recorded before the files inside it, since
// removeCreatedPaths works backwards.
void CBaseExporter::recordCreatedPath(const std::string& path) { m_createdPaths.push_back(path); }

// Null and repeated products are ignored, so the list keeps each product once, in the order of
// first report.
void CBaseExporter::addProductNotExported(const CObjPointer<CProduct>& product) {
    if (product && std::find(m_productsNotExported.begin(), m_productsNotExported.end(), product) ==
                       m_productsNotExported.end())
        m_productsNotExported.push_back(product);
}

// Going from newest to oldest empties a folder before the folder itself is removed. Paths that are
// already gone are skipped, and clearing the list makes a second call do nothing.
void CBaseExporter::removeCreatedPaths() {
    for (auto it = m_createdPaths.rbegin(); it != m_createdPaths.rend(); ++it)
        if (CXFileManager::fileExistsAtPath(*it))
            CXFileManager::removeItemAtPath(*it);
    m_createdPaths.clear();
}

bool CBaseExporter::isSingleFileFormat(EExportFormatType format) {
    const FormatRow* row = rowOf(format);
    return row && row->singleFile;
}

const char* CBaseExporter::getFileExtension(EExportFormatType format) {
    const FormatRow* row = rowOf(format);
    return row ? row->extension : "";
}

const char* CBaseExporter::getFormatDescription(EExportFormatType format) {
    const FormatRow* row = rowOf(format);
    return row ? row->description : "";
}

bool CBaseExporter::isFormatWritableHere(EExportFormatType format) {
    const FormatRow* row = rowOf(format);
    return row && row->writableHere;
}

// True needs both a writable row and a registered factory. The answer can be outdated once the
// lock is released, so createExporter makes both checks again.
bool CBaseExporter::isFormatAvailable(EExportFormatType format) {
    if (!isFormatWritableHere(format))
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.factories.count(format) != 0;
}

// A later factory replaces an earlier one for the same id, and an empty factory removes the entry.
// False means only that the format cannot be written here; removing an entry that was never there
// still returns true.
bool CBaseExporter::registerFactory(EExportFormatType format, Factory factory) {
    if (!isFormatWritableHere(format))
        return false;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (factory)
        r.factories[format] = std::move(factory);
    else
        r.factories.erase(format);
    return true;
}

// Returns null, with a log line, in two cases: id 0 (skp) already fails at the table, while id 7
// (obj) passes it but fails at the lookup if no factory was registered.
std::shared_ptr<CBaseExporter> CBaseExporter::createExporter(EExportFormatType format, CObjPointer<CProject> project,
                                                             const std::string& path, Options options) {
    if (!isFormatWritableHere(format)) {
        CXLogMessage(0, "Export: format %u cannot be written on this system", unsigned(format));
        return nullptr;
    }
    // The factory is copied out under the lock and called after its release. The mutex is not
    // recursive, so a factory that used the registry while it was held would deadlock.
    Factory factory;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (auto it = r.factories.find(format); it != r.factories.end())
            factory = it->second;
    }
    if (!factory) {
        CXLogMessage(0, "Export: no writer for format %u (%s)", unsigned(format), getFileExtension(format));
        return nullptr;
    }
    return factory(std::move(project), path, options, format);
}

std::string CBaseExporter::replaceWhiteSpaces(const std::string& text) {
    std::string result = text;
    // Trimming comes first, so outer blanks do not become underscores. Inside the text each space
    // is replaced singly and tabs stay: " oak  table " becomes "oak__table".
    Ogre::StringUtil::trim(result, true, true);
    std::replace(result.begin(), result.end(), ' ', '_');
    return result;
}

// False covers a product that is not an element, a failed lookup and an empty material name alike.
bool CBaseExporter::getSubMeshMaterial(const CProduct* product, unsigned itemIndex, unsigned subIndex,
                                       std::string& out) {
    const auto* element = dynamic_cast<const CElement*>(product);
    if (!element)
        return false;
    return CElement::getSubEntityMaterial(element->getEntity(int(itemIndex)), subIndex, out) && !out.empty();
}

// Appends to the list without clearing it, so several products can be gathered into one list.
// Hidden products and those that are not elements add nothing.
void CBaseExporter::getEntityList(const CProduct* product, std::vector<EntityInfo>& list) {
    if (!product || !product->isVisible() || !product->isKindOf(ECI_Element))
        return;
    const CRepresentation* model = product->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model)
        return;
    const auto& items = model->getItems();
    // The index i counts every item, including those skipped below, because getSubMeshMaterial
    // uses it to find the entity. Numbering only the listed items would fetch the materials of the
    // wrong one.
    for (unsigned i = 0; i < items.size(); ++i) {
        const auto* item = dynamic_cast<const CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        const Ogre::MeshPtr& mesh = item->get3DMesh();
        if (!mesh || mesh->getNumSubMeshes() == 0)
            continue;
        EntityInfo info;
        info.position = item->getPosition();
        info.orientation = item->getOrientation();
        info.scale = item->getScale();
        info.meshName = mesh->getName();
        for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
            std::string material;
            // The result is ignored on purpose of position: a sub-mesh without a material still
            // adds an entry, so materialIds[j] always belongs to sub-mesh j.
            getSubMeshMaterial(product, i, j, material);
            info.materialIds.push_back(material);
        }
        list.push_back(std::move(info));
    }
}

// Gathers each vertex set once, however many sub-meshes share it. Own sets follow in sub-mesh
// order: with sub-meshes A (own), B (shared), C (own) and D (shared), the sources are shared, A,
// C.
Ogre::VertexData* CBaseExporter::combineOgreVertexData(const Ogre::Mesh* mesh) {
    if (!mesh)
        return nullptr;
    std::vector<const Ogre::VertexData*> sources;
    bool sharedAdded = false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        if (sub->useSharedVertices) {
            if (!sharedAdded && mesh->sharedVertexData) {
                // Inserted at the front even when own sets came earlier, so the shared vertices
                // start at 0 in the combined buffer.
                sources.insert(sources.begin(), mesh->sharedVertexData);
                sharedAdded = true;
            }
        } else if (sub->vertexData) {
            sources.push_back(sub->vertexData);
        }
    }
    return createCombinedOgreVertexData(sources);
}

// Joins the sources end to end in one interleaved float buffer, and the caller owns the returned
// object. Indices are not touched: with sources of 3 and 5 vertices, the second one's vertex 0
// becomes vertex 3, so its indices need 3 added.
Ogre::VertexData* CBaseExporter::createCombinedOgreVertexData(const std::vector<const Ogre::VertexData*>& sources) {
    // The first pass finds the union of the elements, since a single layout has to serve all
    // sources; one source with normals gives every vertex room for a normal.
    bool anyNormal = false, anyColour = false, anyTexture = false;
    size_t total = 0;
    for (const Ogre::VertexData* source : sources) {
        if (!source)
            continue;
        const Ogre::VertexDeclaration* declaration = source->vertexDeclaration;
        anyNormal |= declaration->findElementBySemantic(Ogre::VES_NORMAL) != nullptr;
        anyColour |= declaration->findElementBySemantic(Ogre::VES_DIFFUSE) != nullptr;
        anyTexture |= declaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES) != nullptr;
        total += VertexDataVariantList::getReadableVertexCount(source);
    }
    CGlobals* globals = CGlobals::getSingleton();
    // Leaving here, before anything is allocated, means null is the result for no sources, only
    // null sources or no vertices.
    if (total == 0 || !globals || !globals->getDefaultHardwareBufferManager())
        return nullptr;

    // Held until the return, so it covers both the creation and the filling of the buffer.
    CXOgreLockGuard lock;
    auto* result = new Ogre::VertexData;
    result->vertexStart = 0;
    result->vertexCount = total;
    Ogre::VertexDeclaration* declaration = result->vertexDeclaration;
    // Grows to the vertex size in bytes: 12 for positions alone, 20 with texture coordinates, and
    // 12 + 12 + 16 + 8 = 48 with everything.
    size_t offset = 0;
    offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_POSITION).getSize();
    if (anyNormal)
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT3, Ogre::VES_NORMAL).getSize();
    if (anyColour)
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT4, Ogre::VES_DIFFUSE).getSize();
    if (anyTexture)
        offset += declaration->addElement(0, offset, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES).getSize();
    Ogre::HardwareVertexBufferSharedPtr buffer = globals->getDefaultHardwareBufferManager()->createVertexBuffer(
        offset, total, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    {
        Ogre::HardwareBufferLockGuard bufferLock(buffer.get(), Ogre::HardwareBuffer::HBL_DISCARD);
        // One pointer runs through all sources without being reset. The writes below must
        // therefore keep the order and float counts of the declaration above, or every later value
        // would shift.
        auto* out = static_cast<float*>(bufferLock.pData);
        for (const Ogre::VertexData* source : sources) {
            if (!source)
                continue;
            // Read before the other readers lock the same buffer.
            const std::vector<Ogre::ColourValue> colours = anyColour ? readColours(source) : std::vector<Ogre::ColourValue>();
            VertexDataVariantList readers;
            auto positions = VertexDataVariantList::create(readers, source, Ogre::VES_POSITION);
            auto normals = VertexDataVariantList::create(readers, source, Ogre::VES_NORMAL);
            auto textures = VertexDataVariantList::create(readers, source, Ogre::VES_TEXTURE_COORDINATES);
            // The same count as in the first pass, so the loops fill exactly the total that was
            // allocated.
            const size_t count = VertexDataVariantList::getReadableVertexCount(source);
            for (size_t v = 0; v < count; ++v) {
                for (unsigned c = 0; c < 3; ++c)
                    *out++ = positions->get(v, c);
                if (anyNormal)
                    for (unsigned c = 0; c < 3; ++c)
                        *out++ = normals->get(v, c);
                if (anyColour) {
                    // Vertices whose source has no readable colours become opaque white.
                    const Ogre::ColourValue colour = v < colours.size() ? colours[v] : Ogre::ColourValue::White;
                    *out++ = colour.r;
                    *out++ = colour.g;
                    *out++ = colour.b;
                    *out++ = colour.a;
                }
                if (anyTexture)
                    for (unsigned c = 0; c < 2; ++c)
                        *out++ = textures->get(v, c);
            }
        }
    }
    result->vertexBufferBinding->setBinding(0, buffer);
    return result;
}

// Works on a clone, so the site's own terrain keeps its radius and centre. Returns null when there
// is no site, no terrain or no usable clone.
CObjPointer<CPlanarTerrain> CBaseExporter::surroundingTerrain(CSite* site) {
    CPlanarTerrain* terrain = site ? site->getTerrain() : nullptr;
    if (!terrain)
        return nullptr;
    CObjPointer<CProduct> copy = terrain->clone();
    CObjPointer<CPlanarTerrain> clone(dynamic_cast<CPlanarTerrain*>(copy.get()));
    if (!clone)
        return nullptr;
    const Ogre::AxisAlignedBox box = site->getWorldAABB(0);
    float radius = kDefaultTerrainRadius;
    CXPoint centre(0.0f, 0.0f);
    if (box.isFinite()) {
        // The size is the box's diagonal. A box from (0, 0, 0) to (30, 40, 0) has a length of 50,
        // which gives a radius of 500 around (15, 20).
        const Ogre::Vector3 size = box.getMaximum() - box.getMinimum();
        const Ogre::Vector3 middle = (box.getMinimum() + box.getMaximum()) / 2.0f;
        // An empty site gives no size, and ten times an infinite size is no radius.
        if (size.length() > 0.0f && std::isfinite(size.length()))
            radius = 10.0f * size.length();
        if (std::isfinite(middle.x) && std::isfinite(middle.y))
            centre = CXPoint(middle.x, middle.y);
    }
    clone->setRadius(radius);
    clone->setCenter(centre);
    // The old model is dropped only after both values are set, so that the update builds from the
    // new ones.
    clone->invalidateModel();
    clone->updateRepresentation(MODEL_VIEW);
    return clone;
}

// The item is loaded before its mesh is fetched, so a mesh that arrives with the loading is seen.
// The result is null when the item still has none.
Ogre::MeshPtr CBaseExporter::loadedMesh(CRepresentItem3D& item) {
    if (!item.isLoaded())
        item.loadExternal();
    Ogre::MeshPtr mesh = item.get3DMesh();
    if (mesh && !mesh->isLoaded())
        mesh->load();
    return mesh;
}

} // namespace zelkcore
