/*
 * Turns project products into a SketchUp model tree in two walks over the same functions: one
 * counts triangles for the progress step, the other creates components and geometry. doExport owns
 * the model's life and calls DoExport, which picks the products; ProcessProduct recurses through
 * structures, ProcessElement handles the mesh items, and WriteSubMesh turns indices into faces and
 * edges. createContainer and TranslateMaterials cache definitions and materials for one export,
 * and Clear drops both caches. m_vertices is a scratch buffer shared by CollectGeometry and
 * WriteSubMesh, so it must hold the right vertices before each sub-mesh is written.
 */
#include "Plugins/SketchUp/CSketchup2013Exporter.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Geometry/CAxis2Placement.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Walls/CMoulding.h"
#include "Core/Walls/COpenFilling.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"

#include <Ogre.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace zelkcore {

using namespace skpapi;

namespace {

// Inches per metre. Locations and vertex positions are multiplied by it, while rotations and
// scales have no unit and stay as they are.
constexpr double kInches = 39.37;

// Ogre keeps the translation in the last column, m[r][3], so it lands in values[12] to values[14],
// the slots that moveBy changes.
SUTransformation toSkp(const Ogre::Matrix4& m) {
    SUTransformation t;
    // Column by column.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t.values[c * 4 + r] = m[r][c];
    return t;
}

// Scales first, then rotates, then translates. Just the location is converted: x = 2 m becomes
// 78.74, while a scale of 2 stays 2 because CollectGeometry already delivers vertices in inches.
Ogre::Matrix4 placementMatrix(const Ogre::Vector3& location, const Ogre::Quaternion& rotation, const Ogre::Vector3& scale) {
    Ogre::Matrix4 m;
    m.makeTransform(location * float(kInches), scale, rotation);
    return m;
}

bool isTriangles(Ogre::RenderOperation::OperationType type) {
    return type == Ogre::RenderOperation::OT_TRIANGLE_LIST || type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
           type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
}

// Derives the count from the number of indices alone: 12 indices give 4 triangles as a list but 10
// as a strip or fan. Degenerate triangles are included, so this is an upper bound on what
// WriteSubMesh writes. Line sub-meshes count as 0.
uint64_t triangleCount(const Ogre::SubMesh* sub) {
    const size_t n = sub->indexData ? sub->indexData->indexCount : 0;
    if (sub->operationType == Ogre::RenderOperation::OT_TRIANGLE_LIST)
        return n / 3;
    if (isTriangles(sub->operationType))
        return n > 2 ? n - 2 : 0;
    return 0;
}

// The digits of the sub-mesh groups' numbers for a mesh of that many sub-meshes.
int digitsFor(unsigned count) { return count < 10 ? 1 : count < 100 ? 2 : count < 1000 ? 3 : count < 10000 ? 4 : 5; }

// The result has one entry per sub-mesh, in sub-mesh order, and an empty string where no material
// was found. ProcessElement indexes it by sub-mesh, and createContainer compares the whole list,
// so neither the order nor the empty entries may be dropped.
std::vector<std::string> subMeshMaterials(const CElement* element, unsigned item, const Ogre::Mesh* mesh) {
    std::vector<std::string> out;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        std::string name;
        CBaseExporter::getSubMeshMaterial(element, item, j, name);
        out.push_back(name);
    }
    return out;
}

void moveBy(SUTransformation& t, const Ogre::Vector3& by) {
    t.values[12] += by.x;
    t.values[13] += by.y;
    t.values[14] += by.z;
}

} // namespace

// Starts the SketchUp layer before any model exists; the destructor ends it. Without settings,
// merging of coplanar faces keeps its default of true.
CSketchup2013Exporter::CSketchup2013Exporter(CObjPointer<CProject> project, const std::string& path)
    : m_project(std::move(project)), m_path(path) {
    SUInitialize();
    if (const CSettings* settings = CSettings::getSingleton())
        m_mergeCoplanarFaces = settings->APGetGoogleMergeCoplanarTriangles();
}

// The order matters: Clear moves a model still under construction into m_keptModel, the release
// then frees it, and the layer is shut down last.
CSketchup2013Exporter::~CSketchup2013Exporter() {
    Clear();
    if (m_keptModel)
        SUModelRelease(&m_keptModel);
    SUTerminate();
}

// The suffixes are tested once each and in this order: "wall.LOD.flipX" becomes "wall", but
// "wall.flipX.lod" becomes "wall.flipX". ProcessElement uses the result as the name half of the
// sharing key, so meshes whose names reduce to the same text and whose materials match use one
// definition.
std::string CSketchup2013Exporter::getMeshName(const std::string& meshName) {
    std::string name = meshName;
    auto endsWith = [&name](const std::string& tail, bool anyCase) {
        if (name.size() < tail.size())
            return false;
        for (size_t i = 0; i < tail.size(); ++i) {
            const char a = name[name.size() - tail.size() + i], b = tail[i];
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which a plain char can hold for non-ASCII bytes.
            if (anyCase ? std::tolower((unsigned char)a) != std::tolower((unsigned char)b) : a != b)
                return false;
        }
        return true;
    };
    if (endsWith(".flipX", false))
        name.resize(name.size() - 6);
    if (endsWith(".lod", true))
        name.resize(name.size() - 4);
    return name;
}

// A setting of 0 gives 2, 7 stays 7, and 20 gives 12.
int CSketchup2013Exporter::saveVersion(int setting) { return std::clamp(setting, 2, 12); }

// The cached materials and definitions are handles into m_model, so they must not outlive the
// export that made them. Pointers returned by TranslateMaterials end here too.
void CSketchup2013Exporter::Clear() {
    m_materials.clear();
    m_sharedDefinitions.clear();
    if (m_model) {
        // The built model is kept for inspection; the next export releases it.
        if (m_keptModel)
            SUModelRelease(&m_keptModel);
        m_keptModel = m_model;
        m_model = nullptr;
    }
}

bool CSketchup2013Exporter::doExport(ExportSource source) {
    m_error.clear();
    if (!m_project || m_path.empty())
        return false;
    // Frees the previous result before building, so a caller's handle from builtModel is no longer
    // usable once a new export gets this far.
    if (m_keptModel)
        SUModelRelease(&m_keptModel);
    if (SUModelCreate(&m_model) != SU_ERROR_NONE) {
        m_model = nullptr;
        return false;
    }
    bool ok = DoExport(source);
    if (ok) {
        const CSettings* settings = CSettings::getSingleton();
        const int version = saveVersion(settings ? settings->APGetGoogleSkpFileFormatVersion() : 7);
        // The save reports its failure: here it always fails, and the export with it.
        if (SUModelSaveToFileWithVersion(m_model, m_path.c_str(), version) != SU_ERROR_NONE) {
            m_error = kSaveUnsupportedText;
            CXLogMessage(0, "SketchUp export: %s", kSaveUnsupportedText);
            ok = false;
        }
    } else if (m_error.empty()) {
        m_error = "the model could not be built";
    }
    // Runs after success and failure alike, so a partly built model is also available through
    // builtModel.
    Clear();
    return ok;
}

// Fills m_model, which doExport has created. The box stays null for a whole-site export, and that
// later decides whether the model is moved to the origin.
bool CSketchup2013Exporter::DoExport(ExportSource source) {
    CXOgreLockGuard lock;
    std::vector<CObjPointer<CProduct>> products;
    Ogre::AxisAlignedBox box;
    switch (source) {
    case SOURCE_SELECTION:
        m_project->getSelection()->getSortedSelectedProducts(products);
        break;
    case SOURCE_CURRENT_STOREY: {
        CSpatialStructure* storey = m_project->getCurrentSpatialStructurePtr(PLAN_VIEW);
        // Anything other than a storey directly under a building stops the export before the model
        // is touched.
        if (!storey || storey->getClassId() != ECI_BuildingStorey || !storey->getParent() ||
            storey->getParent()->getClassId() != ECI_Building) {
            m_error = "the current structure is not a storey of a building";
            return false;
        }
        products = storey->getProducts();
        const Ogre::AxisAlignedBox world = storey->getWorldAABB(0);
        if (world.isFinite()) {
            box = world;
            // The storey's products are placed relative to the storey, so its world box is brought
            // into that same frame before its centre is used as a shift.
            box.transform(storey->getPlacement().get3DInverseTransform());
        }
        break;
    }
    default:
        if (CSite* site = m_project->getSite())
            products = site->getProducts();
        break;
    }
    SUEntitiesRef root = nullptr;
    SUModelGetEntities(m_model, &root);
    const CSettings* settings = CSettings::getSingleton();
    const bool tessellate = settings && settings->APGetTessellationFactor() > 0.0f;
    // The calls with false and true bracket both walks. The try block lies between them, so a
    // failed product or an Ogre exception still reaches the second call; an early return in
    // between would skip it.
    if (tessellate)
        CSpatialStructure::turnTesselationForBuildingProducts(products, false);
    bool ok = true;
    try {
        uint64_t triangles = 0;
        // Counting walk: a non-null counter makes ProcessProduct and ProcessElement add up
        // triangles and create nothing.
        for (const auto& product : products)
            ProcessProduct(root, product.get(), &triangles);
        // Progress runs from 0 to 1, one step per written triangle: 400 triangles give 0.0025
        // each. With none counted, the 1.0 avoids a division by zero.
        m_step = triangles ? 1.0 / double(triangles) : 1.0;
        m_progress = 0;
        for (const auto& product : products) {
            if (!product)
                continue;
            SUEntitiesRef target = root;
            if (source == SOURCE_SELECTION) {
                const Ogre::AxisAlignedBox world = product->getWorldAABB(0);
                if (world.isFinite())
                    box.merge(world);
                // Selected products may have different parents, while each placement is relative
                // to its own parent. Each therefore gets a group carrying its parent's transform,
                // with the translation converted to inches, so that the products keep their
                // positions relative to one another.
                if (products.size() > 1) {
                    SUGroupRef group = nullptr;
                    SUGroupCreate(&group);
                    SUEntitiesAddGroup(root, group);
                    Ogre::Matrix4 parent = CProduct::get3DTransform(product->getParent(), nullptr);
                    parent.setTrans(parent.getTrans() * float(kInches));
                    const SUTransformation t = toSkp(parent);
                    SUGroupSetTransform(group, &t);
                    SUGroupGetEntities(group, &target);
                }
            }
            if (!(ok = ProcessProduct(target, product.get(), nullptr)))
                break;
        }
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CSketchup2013Exporter", unsigned(__LINE__),
                     e.getFullDescription().c_str());
        ok = false;
    }
    if (tessellate)
        CSpatialStructure::turnTesselationForBuildingProducts(products, true);
    if (!ok)
        return false;
    // Moves the model so that the centre of the box, in metres, falls on the origin: a centre of
    // (3, 1, 1) shifts by (-118.11, -39.37, -39.37). Just the root's direct groups and instances
    // move, since nested ones follow their containers.
    if (!box.isNull() && box.isFinite()) {
        const Ogre::Vector3 shift = -box.getCenter() * float(kInches);
        for (const auto& group : root->groups)
            moveBy(group->transform, shift);
        for (const auto& instance : root->instances)
            moveBy(instance->transform, shift);
    }
    SUBoundingBox3D bounds;
    // Read after the shift, so the camera aims at the final position. With z from 0 to 100 the
    // target is at 50 and the eye at 350.
    SUEntitiesGetBoundingBox(root, &bounds);
    const SUPoint3D target{(bounds.min_point.x + bounds.max_point.x) / 2, (bounds.min_point.y + bounds.max_point.y) / 2,
                           (bounds.min_point.z + bounds.max_point.z) / 2};
    const SUPoint3D eye{target.x, target.y, target.z + 3 * (bounds.max_point.z - bounds.min_point.z)};
    const SUVector3D up{0, 0, 1};
    SUCameraRef camera = nullptr;
    SUModelGetCamera(m_model, &camera);
    SUCameraSetOrientation(camera, &eye, &target, &up);
    if (m_mergeCoplanarFaces)
        SUModelMergeCoplanarFaces(m_model);
    return true;
}

// Places a new instance on every call and returns the entities of its definition. With a material
// list, a definition of the same name and the same ordered list is reused; without one, a new
// definition is made even if the name exists. Geometry added to a reused definition would show up
// in all its instances, so callers must check shared->filled first.
SUEntitiesRef CSketchup2013Exporter::createContainer(SUEntitiesRef entities, const std::string& name,
                                                     const Ogre::Matrix4& placement, SharedObjectDefs** shared,
                                                     const std::vector<std::string>* materials) {
    SUComponentDefinitionRef definition = nullptr;
    if (materials) {
        for (SharedObjectDefs& known : m_sharedDefinitions)
            if (known.name == name && known.materials == *materials) {
                definition = known.definition;
                *shared = &known;
                break;
            }
    }
    if (!definition) {
        SUComponentDefinitionCreate(&definition);
        SUComponentDefinitionSetName(definition, name.c_str());
        SUModelAddComponentDefinitions(m_model, 1, &definition);
        if (materials) {
            m_sharedDefinitions.push_back({name, *materials, definition, false});
            *shared = &m_sharedDefinitions.back();
        }
    }
    SUComponentInstanceRef instance = nullptr;
    SUComponentDefinitionCreateInstance(definition, &instance);
    SUEntitiesAddInstance(entities, instance);
    const SUTransformation t = toSkp(placement);
    SUComponentInstanceSetTransform(instance, &t);
    SUEntitiesRef inside = nullptr;
    SUComponentDefinitionGetEntities(definition, &inside);
    return inside;
}

// Returns true for products it skips, such as null, invisible or non-exported ones, and false just
// when writing a mesh below failed, which stops the whole walk. With a counter, nothing is created
// and the entities are passed through untouched.
bool CSketchup2013Exporter::ProcessProduct(SUEntitiesRef entities, CProduct* product, uint64_t* counter) {
    if (!product || !product->isVisible() || product->skipWhileExport())
        return true;
    const std::string name = product->getTitleName() + "_" + product->getGUIDstring();
    const CAxis2Placement& p = product->getPlacement();
    const Ogre::Matrix4 placement = placementMatrix(p.getLocation(), p.getDirection(), p.getScale());
    // Each call outside the counting walk adds another instance, so each branch below calls it
    // once and keeps the result. Calling it late also means that empty structures and unsupported
    // products leave no empty component behind.
    auto container = [&]() { return counter ? entities : createContainer(entities, name, placement, nullptr, nullptr); };
    if (product->isKindOf(ECI_SpatialStructure)) {
        const CSpatialStructure::Products children = static_cast<CSpatialStructure*>(product)->getProducts();
        if (children.empty())
            return true;
        SUEntitiesRef inside = container();
        for (const auto& child : children)
            if (!ProcessProduct(inside, child.get(), counter))
                return false;
        return true;
    }
    if (!product->isKindOf(ECI_Element))
        return true;
    auto* element = static_cast<CElement*>(product);
    if (!ProcessElement(container(), element, counter))
        return false;
    // Hosted products stand beside their host, not inside it.
    if (product->getClassId() == ECI_Wall) {
        for (const auto& moulding : static_cast<CWall*>(product)->getMouldings())
            if (!ProcessProduct(entities, moulding.get(), counter))
                return false;
    } else if (product->isKindOf(ECI_SlabOpening)) {
        for (const auto& filling : static_cast<CSlabOpening*>(product)->getFillings())
            if (!ProcessProduct(entities, filling.get(), counter))
                return false;
    }
    return true;
}

// Gives each mesh item its own instance inside the product's container, then fills the definition
// just the first time it is met. An element without a model representation, or an item without a
// mesh, is skipped and does not count as a failure.
bool CSketchup2013Exporter::ProcessElement(SUEntitiesRef entities, CElement* element, uint64_t* counter) {
    CRepresentation* model = element->getRepresentations().getFirstRepresentation(MODEL_VIEW);
    if (!model)
        return true;
    const CRepresentation::Items items = model->getItems();
    for (unsigned i = 0; i < items.size(); ++i) {
        auto* item = dynamic_cast<CRepresentItem3D*>(items[i].get());
        if (!item)
            continue;
        Ogre::MeshPtr mesh = loadedMesh(*item);
        if (!mesh)
            continue;
        if (counter) {
            for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j)
                *counter += triangleCount(mesh->getSubMesh(j));
            continue;
        }
        // The index i counts all items of the representation, including those skipped above, so
        // the material lookup must not use a separate count of meshes.
        const std::vector<std::string> materials = subMeshMaterials(element, i, mesh.get());
        SharedObjectDefs* shared = nullptr;
        // The item's position is in metres: the container's translation in inches.
        Ogre::Matrix4 itemPlacement = item->getItemTransform();
        itemPlacement.setTrans(itemPlacement.getTrans() * float(kInches));
        SUEntitiesRef inside = createContainer(entities, getMeshName(mesh->getName()), itemPlacement, &shared, &materials);
        // For a definition that already has its geometry, the instance placed by createContainer
        // is all that is needed. Writing again would double the faces.
        if (!shared || shared->filled)
            continue;
        SUGroupRef group = nullptr;
        SUGroupCreate(&group);
        SUEntitiesAddGroup(inside, group);
        SUEntitiesRef target = nullptr;
        SUGroupGetEntities(group, &target);
        // Loads the shared vertices once for all sub-meshes that use them; clearing first keeps
        // the previous mesh's vertices out when there are none.
        m_vertices.clear();
        if (mesh->sharedVertexData)
            CollectGeometry(mesh->sharedVertexData);
        const unsigned count = mesh->getNumSubMeshes();
        for (unsigned j = 0; j < count; ++j) {
            // A sub-mesh without a material, or with one the engine doesn't know, is still
            // written, but its faces get no material.
            MaterialInfo* material = materials[j].empty() ? nullptr : TranslateMaterials(materials[j]);
            if (materials[j].empty())
                CXLogMessage(0, "Material missed!");
            SUEntitiesRef subTarget = target;
            if (count > 1) {
                char name[32];
                // The precision pads the number with zeros to the width of the count: sub-mesh 3
                // of 12 becomes ".zelksubmesh03". A mesh with a single sub-mesh gets no group of
                // its own.
                std::snprintf(name, sizeof name, ".zelksubmesh%.*u", digitsFor(count), j);
                SUGroupRef sub = nullptr;
                SUGroupCreate(&sub);
                SUGroupSetName(sub, name);
                SUEntitiesAddGroup(target, sub);
                SUGroupGetEntities(sub, &subTarget);
            }
            if (!WriteSubMesh(subTarget, mesh->getSubMesh(j), material, element->isCullingOff()))
                return false;
            // WriteSubMesh has just replaced m_vertices with this sub-mesh's own vertices. The
            // shared ones must be loaded again, or a following sub-mesh that uses them would index
            // the wrong buffer.
            if (mesh->getSubMesh(j)->useSharedVertices == false && mesh->sharedVertexData)
                CollectGeometry(mesh->sharedVertexData);
        }
        // Set after the last sub-mesh succeeded, so a definition left half written by a failure is
        // not marked as complete.
        shared->filled = true;
    }
    return true;
}

// Replaces the contents of m_vertices, one entry per mesh vertex in the same order, so mesh
// indices can be used on it directly. Positions become inches; normals get unit length for the dot
// product in WriteSubMesh, and a zero normal stays zero.
void CSketchup2013Exporter::CollectGeometry(const Ogre::VertexData* vertexData) {
    std::vector<CMeshUtils::Vertex_Info> vertices;
    CMeshUtils::parseVertexData(vertexData, vertices);
    m_vertices.assign(vertices.size(), CVertexInfo());
    for (size_t i = 0; i < vertices.size(); ++i) {
        CVertexInfo& out = m_vertices[i];
        Ogre::Vector3 n(vertices[i].normal[0], vertices[i].normal[1], vertices[i].normal[2]);
        if (n.length() > 0)
            n.normalise();
        for (int k = 0; k < 3; ++k)
            out.position[k] = vertices[i].position[k] * float(kInches);
        out.normal[0] = n.x;
        out.normal[1] = n.y;
        out.normal[2] = n.z;
        out.textureCoordinates[0] = vertices[i].u;
        out.textureCoordinates[1] = vertices[i].v;
    }
}

// Collects faces and edges in a geometry input and adds them to the entities at the end, and only
// if all went well. For a sub-mesh with shared vertices, the caller must already have loaded them
// into m_vertices.
bool CSketchup2013Exporter::WriteSubMesh(SUEntitiesRef entities, const Ogre::SubMesh* subMesh, MaterialInfo* material,
                                         bool twoSided) {
    if (!subMesh->useSharedVertices)
        CollectGeometry(subMesh->vertexData);
    std::vector<SUPoint3D> points;
    points.reserve(m_vertices.size());
    // Keeps the order of m_vertices, so the index values a, b and c below mean the same vertex in
    // both arrays.
    for (const CVertexInfo& v : m_vertices)
        points.push_back({v.position[0], v.position[1], v.position[2]});
    SUGeometryInputRef input = nullptr;
    SUGeometryInputCreate(&input);
    SUGeometryInputSetVertices(input, points.size(), points.data());
    bool ok = true;
    if (subMesh->indexData && subMesh->indexData->indexCount) {
        auto view = IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
        if (subMesh->operationType == Ogre::RenderOperation::OT_LINE_LIST ||
            subMesh->operationType == Ogre::RenderOperation::OT_LINE_STRIP) {
            LinesEnumerator lines(view, subMesh->operationType);
            uint32_t a = 0, b = 0;
            while (lines.isValid() && lines.getNextLine(a, b))
                if (a < points.size() && b < points.size())
                    SUGeometryInputAddEdge(input, a, b, nullptr);
        } else if (isTriangles(subMesh->operationType)) {
            TrianglesEnumerator triangles(view, subMesh->operationType);
            if (!triangles.isValid()) {
                ok = false;
            } else {
                triangles.forEachTriangleBelow(m_vertices.size(), [&](uint32_t a, uint32_t b, uint32_t c) {
                    // Strips repeat indices to join pieces, and such triangles have no area.
                    // Testing ok here also ends the work after a cancel: the enumeration goes on,
                    // but each further call returns at once.
                    if (!ok || a == b || b == c || a == c)
                        return;
                    SULoopInputRef loop = nullptr;
                    SULoopInputCreate(&loop);
                    const uint32_t corners[3] = {a, b, c};
                    for (uint32_t corner : corners)
                        SULoopInputAddVertexIndex(loop, corner);
                    const Ogre::Vector3 pa(m_vertices[a].position), pb(m_vertices[b].position), pc(m_vertices[c].position);
                    const Ogre::Vector3 n = Ogre::Math::calculateBasicFaceNormal(pa, pb, pc);
                    bool deviates[3];
                    for (int k = 0; k < 3; ++k)
                        deviates[k] = n.dotProduct(Ogre::Vector3(m_vertices[corners[k]].normal)) <= 0.999f;
                    for (int edge = 0; edge < 3; ++edge)
                        if (deviates[edge] || deviates[(edge + 1) % 3]) {
                            SULoopInputEdgeSetSoft(loop, size_t(edge), true);
                            SULoopInputEdgeSetSmooth(loop, size_t(edge), true);
                        }
                    size_t face = 0;
                    SUGeometryInputAddFace(input, &loop, &face);
                    if (material) {
                        SUMaterialInput in;
                        in.material = material->material;
                        if (material->hasTexture) {
                            in.num_uv_coords = 3;
                            for (int k = 0; k < 3; ++k) {
                                in.vertex_indices[k] = corners[k];
                                in.uv_coords[k] = {m_vertices[corners[k]].textureCoordinates[0],
                                                   m_vertices[corners[k]].textureCoordinates[1]};
                            }
                            // No two corners may share their texture coordinates.
                            auto same = [](const SUPoint2D& p, const SUPoint2D& q) {
                                return std::fabs(p.x - q.x) < 0.0001 && std::fabs(p.y - q.y) < 0.0001;
                            };
                            // Nudges equal corners apart so that the texture mapping has an area.
                            // Three corners at (0, 0) become (0, 0), (0.0001, 0) and (0, 0.0001).
                            // With corner 0 at (0, 0) and the others both at (0.5, 0.5), the last
                            // step gives (0.5, 0) and (0, 0.5).
                            if (same(in.uv_coords[1], in.uv_coords[0]))
                                in.uv_coords[1].x = in.uv_coords[0].x + 0.0001;
                            if (same(in.uv_coords[2], in.uv_coords[0]))
                                in.uv_coords[2].y = in.uv_coords[0].y + 0.0001;
                            if (same(in.uv_coords[2], in.uv_coords[1])) {
                                in.uv_coords[1].y = in.uv_coords[0].y;
                                in.uv_coords[2].x = in.uv_coords[0].x;
                            }
                        }
                        SUGeometryInputFaceSetFrontMaterial(input, face, &in);
                        if (twoSided)
                            SUGeometryInputFaceSetBackMaterial(input, face, &in);
                    }
                    m_progress += m_step;
                    // Rounds progress down to half percents and then to whole ones: 0.337 becomes
                    // 0.335 and is reported as 33. The cap at 100 guards against rounding in the
                    // summed steps. A true result from updateProgress ends the export.
                    const double halves = std::floor(m_progress * 200.0) / 200.0;
                    if (updateProgress((unsigned short)std::min(100.0, std::floor(halves * 100.0))))
                        ok = false;
                });
            }
        }
    }
    if (!ok && m_error.empty())
        m_error = isCancelled() ? "cancelled" : "the triangles of a sub-mesh cannot be read";
    if (ok)
        SUEntitiesFill(entities, input, true);
    // Released on both paths, since a failed sub-mesh has still created the input.
    SUGeometryInputRelease(&input);
    return ok;
}

// Returns null for a material the engine doesn't have, and does not cache that, so the next use
// looks it up again. Records are held by unique_ptr, so the returned pointer stays valid while
// other materials are added.
CSketchup2013Exporter::MaterialInfo* CSketchup2013Exporter::TranslateMaterials(const std::string& name) {
    const auto known = m_materials.find(name);
    if (known != m_materials.end())
        return known->second.get();
    Ogre::MaterialPtr engine =
        Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!engine)
        return nullptr;
    auto record = std::make_unique<MaterialInfo>();
    SUMaterialCreate(&record->material);
    SUMaterialSetName(record->material, name.c_str());
    SUModelAddMaterials(m_model, 1, &record->material);
    InitSkpMaterial(name, *record);
    return m_materials.emplace(name, std::move(record)).first->second.get();
}

// Sets colour, opacity and texture from the first technique found. With no technique it returns
// early: the material keeps just its name, and hasTexture stays false, so WriteSubMesh passes no
// texture coordinates for it.
void CSketchup2013Exporter::InitSkpMaterial(const std::string& name, MaterialInfo& record) {
    Ogre::MaterialPtr engine =
        Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    Ogre::Technique* technique = nullptr;
    for (unsigned t = 0; engine && t < engine->getNumTechniques() && !technique; ++t)
        technique = engine->getTechnique(t);
    if (!technique)
        return;
    Ogre::ColourValue colour = Ogre::ColourValue::White;
    // Takes the diffuse colour of the first pass that isn't an ambient stage. An ambient pass
    // supplies its ambient colour only when it is the sole pass; if several passes are all
    // ambient, the colour stays white.
    for (unsigned p = 0; p < technique->getNumPasses(); ++p) {
        const Ogre::Pass* pass = technique->getPass(p);
        const bool ambientOnly = pass->getIlluminationStage() == Ogre::IS_AMBIENT;
        if (technique->getNumPasses() == 1 || !ambientOnly) {
            colour = ambientOnly ? pass->getAmbient() : pass->getDiffuse();
            break;
        }
    }
    // Clamped first because engine colours may lie outside 0 to 1 and would not fit a byte. The
    // conversion truncates, so 0.5 becomes 127. Alpha is fixed at 255, as opacity is set
    // separately.
    const SUColor skpColour{uint8_t(std::clamp(colour.r, 0.0f, 1.0f) * 255), uint8_t(std::clamp(colour.g, 0.0f, 1.0f) * 255),
                            uint8_t(std::clamp(colour.b, 0.0f, 1.0f) * 255), 255};
    SUMaterialSetColor(record.material, &skpColour);
    if (engine->isTransparent()) {
        SUMaterialSetOpacity(record.material, 1.0 - colour.a);
        SUMaterialSetUseOpacity(record.material, true);
    }
    // Looks for the first pass with a texture unit that isn't named "Reflection" and tries just
    // that one: the break ends the search even when its texture can't be found or loaded.
    for (unsigned p = 0; p < technique->getNumPasses() && !record.hasTexture; ++p) {
        const Ogre::Pass* pass = technique->getPass(p);
        if (pass->getName() == "Reflection" || pass->getNumTextureUnitStates() == 0)
            continue;
        const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        record.uScale = unit->getTextureUScale();
        record.vScale = unit->getTextureVScale();
        const std::string path = CResourceLocator::getTexturePath(unit->getTextureName());
        SUTextureRef texture = nullptr;
        if (!path.empty() && SUTextureCreateFromFile(&texture, path.c_str(), 1, 1) == SU_ERROR_NONE) {
            texture->sScale = record.uScale * double(texture->width) / 2.54;
            texture->tScale = record.vScale * double(texture->height) / 2.54;
            SUMaterialSetTexture(record.material, texture);
            record.hasTexture = true;
        }
        break;
    }
    if (!record.hasTexture) {
        // Every material carries a texture: one pixel of its colour.
        record.uScale = record.vScale = 1;
        const uint8_t pixel[4] = {skpColour.red, skpColour.green, skpColour.blue, skpColour.alpha};
        SUTextureRef texture = nullptr;
        if (SUTextureCreateFromImageData(&texture, 1, 1, pixel, 1, 1, "colour.png") == SU_ERROR_NONE) {
            SUMaterialSetTexture(record.material, texture);
            record.hasTexture = true;
        }
    }
}

} // namespace zelkcore
