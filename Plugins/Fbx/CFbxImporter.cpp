/*
 * Turns one FBX file into a single product under a given spatial structure, in stages run by
 * importNative. The file's bytes are handed to a separate reader program, and the resulting plain
 * scene records become a scene model of named materials, shared meshes and an object tree. That
 * model is converted into native products, which are then unwrapped or merged. Lights are set
 * aside during the tree walk and attached once the placements are final. The names of the
 * materials and meshes made, and the temporary texture folder, are kept in members so that a
 * failed or cancelled import can take them back.
 */
#include "Plugins/Fbx/CFbxImporter.h"

#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Linux/CChildProcessCall.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/View3D/CLight.h"
#include "Platform/FbxSdk/CFbxReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace zelkcore {

namespace {

namespace fs = std::filesystem;
namespace W = OgreXMLWriter;

// Multiplies the light intensity of a record in attachLights: an intensity of 100 gives a
// luminosity of about 5.75, and 50 gives about 2.88.
constexpr float kLuminosityPerIntensity = 5.754602909088135f / 100.0f;

// The sixteen values are passed on in their stored order and Ogre's constructor takes them row by
// row, so the translation has to stand in m[3], m[7] and m[11]. Nothing is transposed here.
Ogre::Matrix4 toMatrix(const FbxMatrixRecord& record) {
    const auto& m = record.m;
    return Ogre::Matrix4(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8], m[9], m[10], m[11], m[12], m[13],
                         m[14], m[15]);
}

// Counts the node itself as well as its descendants, so the result is at least 1. walk divides by
// this total and relies on that.
size_t countNodes(const FbxNodeRecord& node) {
    size_t count = 1;
    for (const FbxNodeRecord& child : node.children)
        count += countNodes(child);
    return count;
}

// A key that is absent or has fewer than three numbers gives the fallback as it is; numbers after
// the third are ignored. A colour that is found gets alpha 1.
Ogre::ColourValue colourOf(const FbxMaterialRecord& record, const std::string& key, const Ogre::ColourValue& fallback) {
    const auto found = record.numbers.find(key);
    if (found == record.numbers.end() || found->second.size() < 3)
        return fallback;
    const auto& v = found->second;
    return Ogre::ColourValue(v[0], v[1], v[2], 1.0f);
}

// Takes the first number stored under the key; an entry with an empty list counts as absent, so
// front() is not called on it.
float numberOf(const FbxMaterialRecord& record, const std::string& key, float fallback) {
    const auto found = record.numbers.find(key);
    return found == record.numbers.end() || found->second.empty() ? fallback : found->second.front();
}

Ogre::Matrix4 placementMatrix(const CPlacement& placement) {
    Ogre::Matrix4 m;
    m.makeTransform(placement.m_location, placement.m_scale, placement.m_direction);
    return m;
}

// The first furniture of the product (depth first) and its transform in the product's parent.
CFurniture* firstFurniture(CProduct* product, Ogre::Matrix4& transform) {
    // A null child of a group ends here, which lets the recursion below pass its children on
    // without testing them.
    if (!product)
        return nullptr;
    // The product's own placement goes on the right, so that it acts first and the parent's after
    // it. With unit scales and no rotation, a furniture at x = 1 in a group at x = 10 ends at x =
    // 11.
    transform = transform * placementMatrix(product->getPlacement());
    if (product->isKindOf(ECI_Furniture))
        return static_cast<CFurniture*>(product);
    if (product->isKindOf(ECI_Group))
        for (const auto& child : static_cast<CGroup*>(product)->getProducts()) {
            // Each child starts from a copy of the group's transform. If the children shared one
            // matrix, a branch searched without success would leave its placements in the result
            // of the next.
            Ogre::Matrix4 inner = transform;
            if (CFurniture* found = firstFurniture(child.get(), inner)) {
                transform = inner;
                return found;
            }
        }
    return nullptr;
}

} // namespace

CFbxImporter::CFbxImporter(std::string path, bool importBackFaces, int64_t splitToInstances, bool mergeSubmeshes,
                           bool importLines)
    : m_path(std::move(path)), m_importBackFaces(importBackFaces), m_splitToInstances(splitToInstances),
      m_mergeSubmeshes(mergeSubmeshes), m_importLines(importLines) {}

// The constructor takes flags and an integer side by side, and these convert to each other
// silently, so a swapped pair of arguments would still compile. Keep the order the same in both
// places.
std::shared_ptr<CBaseImporter> CFbxImporter::create(const std::string& path, const ImportSettings& settings) {
    return std::make_shared<CFbxImporter>(path, settings.importBackFaces, settings.splitToInstances,
                                          settings.mergeSubmeshesWithSameMaterials, settings.importLines);
}

// The alpha is overwritten, not multiplied, so what it held before does not matter. The three
// weights add up to 1: for a white transparent colour and a factor of 0.25, the channels are
// multiplied by 0.75 and the alpha becomes 0.75.
void CFbxImporter::applyFbxTransparency2Color(Ogre::ColourValue& colour, const Ogre::ColourValue& transparent,
                                              float factor) {
    colour.r *= 1.0f - transparent.r * factor;
    colour.g *= 1.0f - transparent.g * factor;
    colour.b *= 1.0f - transparent.b * factor;
    colour.a = 1.0f - (0.212671f * transparent.r + 0.71516f * transparent.g + 0.072169f * transparent.b) * factor;
}

std::shared_ptr<W::Material> CFbxImporter::materialFromRecord(const FbxMaterialRecord& record, const std::string& name,
                                                              CImportingFilesNavigator* navigator) {
    auto material = std::make_shared<W::Material>(name);
    // Without any entry in the record the diffuse colour is the grey 0.8. The product with the
    // factor scales the alpha too, which is why the alphas are set again further down.
    const Ogre::ColourValue diffuse =
        colourOf(record, "$raw.DiffuseColor", Ogre::ColourValue(0.8f, 0.8f, 0.8f)) *
        numberOf(record, "$raw.DiffuseFactor", 1.0f);
    Ogre::ColourValue ambient =
        colourOf(record, "$raw.AmbientColor", Ogre::ColourValue::Black) * numberOf(record, "$raw.AmbientFactor", 1.0f);
    // A black or absent ambient colour would leave the surface dark wherever no light falls, so it
    // is taken from the diffuse colour: the default grey 0.8 gives an ambient of 0.64.
    if (ambient.r == 0.0f && ambient.g == 0.0f && ambient.b == 0.0f)
        ambient = diffuse * 0.8f;
    Ogre::ColourValue specular =
        colourOf(record, "$raw.SpecularColor", Ogre::ColourValue::Black) * numberOf(record, "$raw.SpecularFactor", 1.0f);
    specular.b = std::clamp(specular.b, 0.0f, 1.0f);
    const Ogre::ColourValue emissive =
        colourOf(record, "$raw.EmissiveColor", Ogre::ColourValue::Black) * numberOf(record, "$raw.EmissiveFactor", 1.0f);
    // The specular exponent is the shininess the engine takes, within its range.
    material->shininess = std::clamp(numberOf(record, "$raw.ShininessExponent", 1.0f), 1.0f, 128.0f);
    material->diffuse = diffuse;
    material->ambient = ambient;
    material->specular = specular;
    material->emissive = emissive;
    // Multiplying by the factors changed the alphas as well. They go back to 1 before the
    // transparency is applied; the emissive colour is not passed through that step and stays at 1.
    material->diffuse.a = material->ambient.a = material->specular.a = material->emissive.a = 1.0f;
    const Ogre::ColourValue transparent = colourOf(record, "$raw.TransparentColor", Ogre::ColourValue::Black);
    // An absent factor counts as 0, so a material that has only a transparent colour stays opaque.
    const float factor = std::clamp(numberOf(record, "$raw.TransparencyFactor", 0.0f), 0.0f, 1.0f);
    applyFbxTransparency2Color(material->diffuse, transparent, factor);
    applyFbxTransparency2Color(material->ambient, transparent, factor);
    applyFbxTransparency2Color(material->specular, transparent, factor);
    // Factors above 1 can lift a channel past 1. The clamp comes after the transparency, so that
    // it acts on the final values.
    for (Ogre::ColourValue* c : {&material->diffuse, &material->ambient, &material->specular, &material->emissive})
        c->saturate();

    if (const auto texture = record.textures.find("$raw.DiffuseColor"); texture != record.textures.end()) {
        std::string path = texture->second;
        // The path as the file gives it is tried first, and the navigator searches only when that
        // one cannot be read. Without a navigator the path is left as it was and fails the next
        // test.
        if (!CImportingFilesNavigator::fileExistAndHasReadAccess(path) && navigator)
            path = navigator->findFile(path);
        // The navigator's answer is tested as well. When no readable file is found, the material
        // keeps its colours and simply has no texture.
        if (!path.empty() && CImportingFilesNavigator::fileExistAndHasReadAccess(path)) {
            material->texturePath = path;
            // Transforms are stored under the same key as the texture. Without one, the scroll,
            // scale and rotation keep the material's defaults.
            if (const auto t = record.textureTransforms.find(texture->first); t != record.textureTransforms.end()) {
                const auto& v = t->second;
                material->textureScrollU = v[0];
                material->textureScrollV = v[1];
                // The scale is stored as its reciprocal: 4 in the record becomes 0.25. A zero
                // would divide by zero and counts as 1 instead.
                material->textureScaleU = v[2] != 0.0f ? 1.0f / v[2] : 1.0f;
                material->textureScaleV = v[3] != 0.0f ? 1.0f / v[3] : 1.0f;
                material->textureRotation = -v[4];
            }
        }
    }
    return material;
}

// Works record by record: a local vertex list is built and registered with the mesh, the triangles
// are added through the returned indices, and the new range of faces gets its material. Back faces
// are made after the last record, because they copy the finished vertex and face lists. Records
// that cannot be used are skipped, so the result may be a mesh without faces but is not null.
std::shared_ptr<W::Mesh> CFbxImporter::meshFromRecords(const FbxSceneRecord& scene, const std::vector<int>& meshes,
                                                       const std::vector<std::string>& materialNames,
                                                       bool importBackFaces, bool mergeSubmeshes) {
    auto mesh = std::make_shared<W::Mesh>();
    for (const int index : meshes) {
        if (index < 0 || size_t(index) >= scene.meshes.size())
            continue;
        const FbxMeshRecord& record = scene.meshes[size_t(index)];
        // Three floats make a position. A remainder of one or two floats is dropped by the
        // division.
        const size_t count = record.positions.size() / 3;
        // A mesh with a corner past its vertices is no mesh the reader makes: it is left out whole.
        if (count == 0 || record.triangles.empty() ||
            std::any_of(record.triangles.begin(), record.triangles.end(), [count](uint32_t c) { return c >= count; }))
            continue;
        std::vector<W::VertexInfo> vertices(count);
        for (size_t i = 0; i < count; ++i) {
            vertices[i].position =
                Ogre::Vector3(record.positions[3 * i], record.positions[3 * i + 1], record.positions[3 * i + 2]);
            // Normals count only when there is one for each vertex. A shorter array is treated as
            // none, here and in the test after the loop, so the two conditions have to stay
            // opposites.
            if (record.normals.size() >= 3 * count)
                vertices[i].normal =
                    Ogre::Vector3(record.normals[3 * i], record.normals[3 * i + 1], record.normals[3 * i + 2]);
            // The file's texture origin is bottom left, the engine's top left.
            if (record.uvs.size() >= 2 * count)
                vertices[i].uv = Ogre::Vector2(record.uvs[2 * i], 1.0f - record.uvs[2 * i + 1]);
        }
        if (record.normals.size() < 3 * count) {
            // Each vertex takes the sum of its faces' normals, renormalised.
            for (size_t t = 0; t + 2 < record.triangles.size(); t += 3) {
                W::VertexInfo& a = vertices[record.triangles[t]];
                W::VertexInfo& b = vertices[record.triangles[t + 1]];
                W::VertexInfo& c = vertices[record.triangles[t + 2]];
                // The cross product is left unnormalised: its length is twice the triangle's area,
                // so larger faces weigh more in the sum. Triangles without area add nothing.
                const Ogre::Vector3 face = (b.position - a.position).crossProduct(c.position - a.position);
                for (W::VertexInfo* v : {&a, &b, &c})
                    v->normal += face;
            }
            for (W::VertexInfo& v : vertices)
                v.normal.normalise();
        }
        std::vector<uint32_t> indices;
        // After this call, indices maps a position in the local list to the vertex's index in the
        // mesh. The record's corners must go through it, since the mesh may already hold vertices
        // of earlier records.
        mesh->registerVertices(vertices, indices);
        // Read before the faces are added: it marks where this record's range starts. With 12
        // faces present and 8 added, the material is set for 8 faces from face 12 on.
        const uint32_t firstFace = uint32_t(mesh->faces().size());
        for (size_t t = 0; t + 2 < record.triangles.size(); t += 3)
            mesh->addFace(indices[record.triangles[t]], indices[record.triangles[t + 1]],
                          indices[record.triangles[t + 2]]);
        // materialNames runs parallel to the scene's materials. A mesh without a material, or with
        // an index past the list, gets the default name, which importNative keeps free of the
        // file's own materials.
        const std::string material =
            record.materialIndex >= 0 && size_t(record.materialIndex) < materialNames.size()
                ? materialNames[size_t(record.materialIndex)]
                : std::string("BaseWhite");
        mesh->setMaterialForFaces(material, firstFace, uint32_t(mesh->faces().size()) - firstFace, mergeSubmeshes);
    }
    if (importBackFaces && !mesh->faces().empty()) {
        // The back faces stand on vertices of their own, so the index width follows the doubled
        // vertex count.
        const std::vector<W::VertexInfo> front = mesh->vertices();
        // The back copy of vertex i stands at i + offset. With 24 front vertices, the triangle 0,
        // 1, 2 gets the back triangle 24, 26, 25; the swapped corners turn its winding to match
        // the negated normals.
        const auto offset = uint32_t(front.size());
        for (W::VertexInfo vertex : front) {
            vertex.normal = -vertex.normal;
            mesh->appendVertex(vertex);
        }
        const std::vector<W::Mesh::Face> faces = mesh->faces();
        const std::vector<W::Mesh::Group> groups = mesh->faceGroups();
        for (const W::Mesh::Group& group : groups) {
            W::Mesh::Group back{group.first, {}};
            for (const uint32_t f : group.second) {
                const auto& i = faces[f].indices;
                // The index of the face that the next line adds, so it has to be read first. The
                // group collects these indices under the front group's material.
                back.second.push_back(uint32_t(mesh->faces().size()));
                mesh->addFace(i[0] + offset, i[2] + offset, i[1] + offset);
            }
            mesh->setMaterialForFaces(back, true);
        }
    }
    return mesh;
}

// Adds the children of record below node and then goes down into each. The record itself is not
// handled, so the caller has to set up the root, and world must already contain node's own
// transform.
void CFbxImporter::walk(const FbxSceneRecord& scene, const FbxNodeRecord& record,
                        const std::shared_ptr<W::ObjectTree>& node, const Ogre::Matrix4& world,
                        const std::vector<std::string>& materialNames) {
    for (const FbxNodeRecord& childRecord : record.children) {
        if (isCancelled())
            return;
        auto child = std::make_shared<W::ObjectTree>();
        child->transform = toMatrix(childRecord.local);
        // A leaf is made even for a node without meshes, because the recursion hangs the next
        // level on node->leaf.
        auto leaf = std::make_shared<W::ObjectTree::Leaf>();
        leaf->name = childRecord.name.empty() ? std::string("Object") : childRecord.name;
        child->setLeaf(leaf);
        const Ogre::Matrix4 childWorld = world * child->transform;
        if (!childRecord.meshes.empty()) {
            // Sorted only to form the key: nodes that list the meshes as 3, 1 and as 1, 3 then
            // share one object. The conversion itself uses the node's own order.
            std::vector<int> key = childRecord.meshes;
            std::sort(key.begin(), key.end());
            auto& object = m_convertedGeometries[key];
            if (!object) {
                object = std::make_shared<W::Object>();
                object->mesh = meshFromRecords(scene, childRecord.meshes, materialNames, m_importBackFaces,
                                               m_mergeSubmeshes);
            }
            // A mesh that ended without faces stays in the map, so it is not converted again, but
            // it is not given to the leaf.
            if (!object->mesh->faces().empty())
                leaf->setContent(object);
        }
        if (childRecord.light >= 0 && size_t(childRecord.light) < scene.lights.size()) {
            const FbxLightRecord& light = scene.lights[size_t(childRecord.light)];
            // Other light types are dropped. The matrix is kept with the light because the tree is
            // gone by the time attachLights runs, and it includes the root's transform.
            if (light.type == FbxLightRecord::Point || light.type == FbxLightRecord::Spot)
                m_lights.push_back({light, childWorld});
        }
        node->leaf->addNode(child);
        ++m_processedNodes;
        // With 250 nodes in all and 100 done, this reports 40. The division needs the total that
        // importNative counts before the walk.
        if (updateProgress(static_cast<unsigned short>(std::min<size_t>(100, m_processedNodes * 100 / m_totalNodes))))
            return;
        walk(scene, childRecord, child, childWorld, materialNames);
    }
}

// Hangs the kept lights on the first furniture found in the product. It needs the product's
// placement in its final form, since the stored matrices are turned into the furniture's space
// through it. Without a furniture the lights are dropped.
void CFbxImporter::attachLights(CProduct* product) {
    Ogre::Matrix4 transform = Ogre::Matrix4::IDENTITY;
    CFurniture* furniture = firstFurniture(product, transform);
    if (!furniture || m_lights.empty())
        return;
    // The lights are given in the structure's space; the furniture's own space is the one of its
    // placement.
    const Ogre::Matrix4 intoFurniture = transform.inverse();
    for (const PendingLight& pending : m_lights) {
        CLight* light = furniture->createAddLight(CXSize(0.5f, 0.5f), true);
        if (!light)
            return;
        const FbxLightRecord& record = pending.light;
        const Ogre::Matrix4 local = intoFurniture * pending.world;
        light->setName(record.name);
        light->setType(record.type == FbxLightRecord::Spot ? CLight::ELT_Spot : CLight::ELT_Point);
        light->setDiffuseColour(CXColor(record.colour[0], record.colour[1], record.colour[2], 1.0f));
        light->setLuminosity(record.intensity * kLuminosityPerIntensity);
        light->setPosition(local * Ogre::Vector3(record.position[0], record.position[1], record.position[2]));
        if (record.type == FbxLightRecord::Spot) {
            // Only the linear part is applied: a direction has no place, so the translation must
            // not reach it.
            Ogre::Vector3 direction = local.linear() * Ogre::Vector3(record.direction[0], record.direction[1],
                                                                     record.direction[2]);
            light->setDirection(direction);
            // The record's angles are in degrees and are doubled for the light: an inner angle of
            // 20 becomes 40 degrees, about 0.698 radians.
            light->setSpotlightRange(2.0f * Ogre::Degree(record.innerAngle).valueRadians(),
                                     2.0f * Ogre::Degree(record.outerAngle).valueRadians(), 1.0f);
        }
        light->setAttenuationAndUpdateRange(3.0f, 2.0f, 0.7f);
    }
}

// The cleanup gets the names through extras, so the importer's own lists are added to it first and
// emptied only afterwards. Names that extras held before the call are cleared too. It may be
// called before anything is imported, in which case the lists are empty and the texture folder is
// what remains to remove.
void CFbxImporter::forgetWrittenFiles(CBaseImporterExtras& extras) {
    extras.importedMaterialNames.insert(extras.importedMaterialNames.end(), m_importedMaterials.begin(),
                                        m_importedMaterials.end());
    extras.importedMeshNames.insert(extras.importedMeshNames.end(), m_importedMeshes.begin(), m_importedMeshes.end());
    cleanAfterImportCancelled(&extras);
    extras.importedMaterialNames.clear();
    extras.importedMeshNames.clear();
    m_importedMaterials.clear();
    m_importedMeshes.clear();
    if (!m_textureFolder.empty()) {
        // With an error code, remove_all reports a failure there instead of throwing. A folder
        // that cannot be removed does not change the outcome of the import.
        std::error_code ignored;
        fs::remove_all(m_textureFolder, ignored);
        m_textureFolder.clear();
    }
}

bool CFbxImporter::readApart(const void* data, size_t size, const std::string& textureFolder,
                             const std::function<bool()>& stop, std::string& answer, std::string& error) {
    CChildProcessCall::Request request;
    request.program = CChildProcessCall::readerProgram();
    request.arguments = CChildProcessCall::readerArguments({"fbx", textureFolder});
    // The request holds only the pointer, so the caller's bytes have to stay in place until run
    // returns.
    request.input = data;
    request.inputSize = size;
    request.stop = stop;
    CChildProcessCall::Result result = CChildProcessCall::run(request);
    // On failure only error is set and answer keeps its old content; on success it is the other
    // way round.
    if (!result.answered()) {
        error = CChildProcessCall::describeFailure(result, "The FBX reader", request);
        return false;
    }
    answer = std::move(result.answer);
    return true;
}

// Null is returned for a failure as well as for a cancellation, and both go through
// forgetWrittenFiles once the texture folder exists. On success the product is already a child of
// the structure and the names are added to extras.
CObjPointer<CProduct> CFbxImporter::importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) {
    // The members still hold what an earlier run left. An old geometry map would be the worst of
    // it, because its keys are mesh indices of another scene.
    m_convertedGeometries.clear();
    m_lights.clear();
    m_importedMaterials.clear();
    m_importedMeshes.clear();
    if (m_path.empty() || !structure || updateProgress(0))
        return nullptr;

    m_textureFolder = newExtractionFolder();
    CFbxReader::Options options;
    options.textureFolder = m_textureFolder;
    // The window's loop turns while the reader reads, and its Cancel ends the reader.
    options.isolate = [this](const void* data, size_t size, std::string& answer, std::string& error) {
        return readApart(data, size, m_textureFolder, [this] { return updateProgress(0); }, answer, error);
    };
    FbxSceneRecord scene;
    std::string error;
    if (!CFbxReader::readFile(m_path, options, scene, error) || updateProgress(1)) {
        setFailureReason(error);
        // No material or mesh has been made yet at this point, so what this import has to take
        // back is the folder of extracted textures.
        forgetWrittenFiles(extras);
        return nullptr;
    }
    // Lets materialFromRecord find textures that lie beside the FBX file when the path stored in
    // it leads nowhere, so it comes before the materials are made.
    m_navigator.addSearchFolder(fs::path(m_path).parent_path().string());

    auto model = std::make_unique<W::Model>(CXFileManager::stringByDeletingPathExtension(
                                                CXFileManager::lastPathComponent(m_path)),
                                            false);
    // Materials keep the file's names, made distinct; those no mesh uses are not made.
    std::vector<bool> used(scene.materials.size());
    for (const FbxMeshRecord& mesh : scene.meshes)
        if (mesh.materialIndex >= 0 && size_t(mesh.materialIndex) < used.size())
            used[size_t(mesh.materialIndex)] = true;
    std::vector<std::string> materialNames;
    for (size_t i = 0; i < scene.materials.size(); ++i) {
        if (!used[i]) {
            // An empty name holds the place of an unused material. Without it the later names
            // would move up and the meshes' material indices would point at the wrong ones.
            materialNames.emplace_back();
            continue;
        }
        std::string name = scene.materials[i].name.empty() ? std::string("Material") : scene.materials[i].name;
        // A second material "Wood" at index 4 becomes "Wood_4". "BaseWhite" is renamed too,
        // because meshFromRecords uses that name for faces without a material.
        if (model->containsMaterial(name) || name == "BaseWhite")
            name += "_" + std::to_string(i);
        model->addMaterial(materialFromRecord(scene.materials[i], name, &m_navigator));
        materialNames.push_back(name);
    }
    const std::shared_ptr<W::ObjectTree>& root = model->root();
    root->transform = toMatrix(scene.root.local);
    m_totalNodes = countNodes(scene.root);
    // The root is counted in the total but walk handles only children, so it is entered as done
    // here.
    m_processedNodes = 1;
    walk(scene, scene.root, root, root->transform, materialNames);
    if (isCancelled()) {
        forgetWrittenFiles(extras);
        return nullptr;
    }

    model->makeTreeGood();
    CObjPointer<CProduct> product = model->toNative(structure, true);
    // The names are fetched before the result is tested, so that a conversion that failed or was
    // cancelled halfway can still have its files removed.
    m_importedMaterials = model->importedMaterialNames();
    m_importedMeshes = model->importedMeshNames();
    if (!product || isCancelled()) {
        forgetWrittenFiles(extras);
        return nullptr;
    }

    // A group of one product stands for that product, which leaves it for the structure.
    while (product->isKindOf(ECI_Group)) {
        auto* outer = static_cast<CGroup*>(product.get());
        const auto& products = outer->getProducts();
        if (products.size() != 1 || !products.front())
            break;
        // This pointer holds the product while its group lets go of it. A plain reference into the
        // group's list would not outlast removeProduct.
        CObjPointer<CProduct> inner = products.front();
        CAxis2Placement placement = inner->getPlacement();
        // The group's placement is added to the inner one, so the product stays where it was once
        // the group is gone.
        placement.append(placementMatrix(outer->getPlacement()));
        outer->removeProduct(inner.get());
        inner->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale));
        product = inner;
    }
    if (product->isKindOf(ECI_Group) && m_splitToInstances != 2 &&
        static_cast<CGroup*>(product.get())->getProducts().size() >= 2) {
        const auto& products = static_cast<CGroup*>(product.get())->getProducts();
        // The parts are copied into a list of their own for the merge. If the merge gives nothing,
        // the group is kept as the result.
        std::vector<CObjPointer<CProduct>> parts(products.begin(), products.end());
        bool reused = false;
        std::string mergedMesh;
        if (CObjPointer<CProduct> merged =
                CMeshUtils::mergeProducts(parts, structure, "merged_", false, true, false, reused, &mergedMesh)) {
            // A reused mesh was not made by this import, so its name is not put among the imported
            // ones.
            if (!reused && !mergedMesh.empty())
                m_importedMeshes.push_back(mergedMesh);
            CAxis2Placement placement = merged->getPlacement();
            placement.append(placementMatrix(product->getPlacement()));
            merged->setPlacementData(CPlacement(placement.m_location, placement.m_direction, placement.m_scale));
            product = merged;
        }
    }
    // From here on the placement is final, and the structure's space is the parent space that
    // attachLights assumes.
    product->setParent(structure);
    attachLights(product.get());

    reloadMeshes(product.get());
    setImportedProductName(m_path, product.get());
    product->setStateFlags(CProduct::SF_AutoRepresentationInvalid);
    product->updateRepresentation2DBounds(PLAN_VIEW);
    extras.importedMaterialNames.insert(extras.importedMaterialNames.end(), m_importedMaterials.begin(),
                                        m_importedMaterials.end());
    extras.importedMeshNames.insert(extras.importedMeshNames.end(), m_importedMeshes.begin(), m_importedMeshes.end());
    return product;
}

} // namespace zelkcore
