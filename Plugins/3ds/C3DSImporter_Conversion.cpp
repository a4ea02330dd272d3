/*
 * Converts the lists of a parsed 3ds file into engine lights, materials and meshes, with
 * ImportData carrying the file, the unit scale, the options and the results from step to step.
 * Each getter has two modes: with countOnly set it just adds its items to the progress total,
 * otherwise it converts them and checks for cancellation before each one. Materials have to be
 * converted before meshes, because a submesh finds its engine material through the map that
 * getMaterials fills. Lights are first collected as plain descriptions in file space, and
 * createLight later builds the engine object from one of them and a matrix.
 */
#include "Plugins/3ds/C3DSImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Geometry/CMeshOptimizer.h"
#include "Core/Geometry/CMeshRemover.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/View3D/CLight.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

// A mesh whose bounding box has a half diagonal below this is dropped as having no extent.
constexpr float kSmallestHalfDiagonal = 1.1920929e-7f;
// Vertex coordinates that do not lie strictly between minus and plus this value are replaced by 0.
constexpr float kFarAway = 1e10f;

// The file's matrices are column-major: the translation is the last column's first three.
Ogre::Matrix4 toMatrix(const Lib3dsMatrix m) {
    // Ogre's constructor takes its values row by row, so each row gathers one element from each of
    // the four columns; m[3][0], the x translation, therefore ends the first row.
    return Ogre::Matrix4(m[0][0], m[1][0], m[2][0], m[3][0], m[0][1], m[1][1], m[2][1], m[3][1], m[0][2], m[1][2],
                         m[2][2], m[3][2], m[0][3], m[1][3], m[2][3], m[3][3]);
}

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char can hold for bytes above 127.
std::string lowered(const char* text) {
    std::string result(text);
    for (char& c : result)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

float finiteOrZero(float value) { return std::isfinite(value) ? value : 0.0f; }

// Compares each component within a tolerance, so that rounding differences between corners do not
// split a vertex. Two zero normals count as the same, which lets the corners of degenerate faces
// share one.
bool sameNormal(const Ogre::Vector3& a, const Ogre::Vector3& b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
}

// One vertex of the engine mesh: a point of the file with the normal of the corners that share it.
struct CornerVertex {
    // Index into the mesh's point list; position and texture coordinates are read through it, so
    // split vertices share both.
    uint32_t point = 0;
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    // The next vertex made from the same point with another normal, -1 for none.
    int64_t next = -1;
    // False until a face corner claims the vertex. Points that no face uses stay unassigned with a
    // zero normal, but are still written to the vertex buffer and still widen the bounding box.
    bool assigned = false;
};

// The material position of each face: its name's place in the file's list, -1 without one.
std::vector<int> faceMaterialIndices(const Lib3dsFile& file, const Lib3dsMesh& mesh) {
    // emplace keeps the first entry for a repeated name, so faces naming a duplicate get the
    // position of the first material with that name.
    std::map<std::string, int> positions;
    int position = 0;
    for (const Lib3dsMaterial* material = file.materials; material; material = material->next, ++position)
        positions.emplace(material->name, position);
    std::vector<int> indices(mesh.faces, -1);
    for (Lib3dsDword f = 0; f < mesh.faces; ++f) {
        const char* name = mesh.faceL[f].material;
        if (name[0] == '\0')
            continue;
        // The name is a fixed-size array, so the length is bounded by its size in case no
        // terminator is found within it.
        const auto found = positions.find(std::string(name, strnlen(name, sizeof mesh.faceL[f].material)));
        if (found != positions.end())
            indices[f] = found->second;
    }
    return indices;
}

// Walks the linked list, as the file has no indexed access. Gives null when the index is past the
// end; a negative index would give the first material, so callers must rule out -1 beforehand.
const Lib3dsMaterial* materialAt(const Lib3dsFile& file, int index) {
    const Lib3dsMaterial* material = file.materials;
    for (int i = 0; material && i < index; ++i)
        material = material->next;
    return material;
}

} // namespace

// Finds constant and linear terms for which constant + linear * d is 1 / multiplier at the inner
// range and 100 / multiplier at the outer one. With multiplier 2 and ranges 10 and 110, distance
// is 200, linear 0.495 and constant 0.5 - 4.95 = -4.45, which gives 0.5 at 10 and 50 at 110. On
// false the two outputs are left untouched.
bool C3DSImporter::spotAttenuation(float multiplier, float innerRange, float outerRange, float& constant,
                                   float& linear) {
    const float distance = (outerRange - innerRange) * multiplier;
    // Written as negated comparisons so that NaN is refused too; an outer range equal to or below
    // the inner one also ends here, before the division.
    if (!(multiplier > 0.0f) || !(distance > 0.0f) || !std::isfinite(distance))
        return false;
    const float l = 99.0f / distance;
    const float c = 1.0f / multiplier - innerRange * l;
    if (!std::isfinite(l) || !std::isfinite(c))
        return false;
    linear = l;
    constant = c;
    return true;
}

unsigned short C3DSImporter::progressPercent(const ImportData& data) {
    if (data.progressTotal == 0)
        return 0;
    // The 10 added to the total holds the bar short of the end: 90 of 90 items gives 9000 / 100 =
    // 90, and 10 of 10 gives only 50.
    return static_cast<unsigned short>(int(float(data.progressCount) * 100.0f / (float(data.progressTotal) + 10.0f)));
}

// The loops here ignore the returned value and ask isCancelled() before their next item instead.
bool C3DSImporter::reportProgress(ImportData& data) {
    ++data.progressCount;
    return updateProgress(progressPercent(data));
}

void C3DSImporter::getLights(ImportData& data, bool countOnly) {
    const Lib3dsFile& file = *data.file;
    if (countOnly) {
        for (const Lib3dsLight* light = file.lights; light; light = light->next)
            ++data.progressTotal;
        return;
    }
    // Positions, targets and ranges are lengths and take the unit scale; cone angles and the
    // multiplier do not.
    const float s = data.unitScale;
    for (const Lib3dsLight* light = file.lights; light && !isCancelled(); light = light->next) {
        CommonLightInfo info;
        info.type = light->spot_light ? CLight::ELT_Spot : CLight::ELT_Point;
        info.name = std::string(light->name, strnlen(light->name, sizeof light->name));
        info.position = Ogre::Vector3(light->position[0], light->position[1], light->position[2]) * s;
        info.diffuseColour = Ogre::ColourValue(light->color[0], light->color[1], light->color[2], 1.0f);
        info.visible = !light->off;
        // Point lights skip this block and keep the defaults of CommonLightInfo for the target,
        // cone and attenuation fields.
        if (light->spot_light) {
            info.target = Ogre::Vector3(light->spot[0], light->spot[1], light->spot[2]) * s;
            info.spotInnerAngle = light->hot_spot;
            info.spotOuterAngle = light->fall_off;
            info.attenuationMultiplier = light->multiplier;
            info.attenuationOn = light->attenuation != 0.0f;
            info.farRange = light->outer_range * s;
            info.nearRange = light->inner_range * s;
        }
        data.extras.lights.push_back(info);
        // Grows in step with extras.lights, so the same index addresses a light and its flag.
        data.lightUsed.push_back(false);
        reportProgress(data);
    }
}

void C3DSImporter::getMaterials(ImportData& data, CImportingFilesNavigator* navigator, bool countOnly) {
    const Lib3dsFile& file = *data.file;
    if (countOnly) {
        for (const Lib3dsMaterial* material = file.materials; material; material = material->next)
            ++data.progressTotal;
        return;
    }
    for (const Lib3dsMaterial* material = file.materials; material && !isCancelled(); material = material->next) {
        BaseTextureInfo texture;
        texture.mipFilter = Ogre::FO_LINEAR;
        const Lib3dsTextureMap& map = material->texture1_map;
        if (map.name[0] != '\0') {
            // The path is lower-cased as a whole, directories included, and the same text serves
            // as the texture's name.
            texture.textureFilePath = lowered(std::string(map.name, strnlen(map.name, sizeof map.name)).c_str());
            texture.textureName = texture.textureFilePath;
            texture.scrollU = finiteOrZero(map.offset[0]);
            texture.scrollV = finiteOrZero(map.offset[1]);
            // A scale that is not finite falls back to 1 rather than 0, since 0 would collapse the
            // whole texture to a single coordinate.
            texture.scaleU = std::isfinite(map.scale[0]) ? map.scale[0] : 1.0f;
            texture.scaleV = std::isfinite(map.scale[1]) ? map.scale[1] : 1.0f;
            texture.rotation = finiteOrZero(map.rotation);
        }
        BaseMaterialInfo colours;
        // Transparency is turned into opacity: 0.25 gives alpha 0.75, and a value that is not
        // finite counts as 0 and gives an opaque material. The clamp takes care of values outside
        // 0 to 1. All four colours carry the same alpha.
        const float alpha = std::clamp(1.0f - finiteOrZero(material->transparency), 0.0f, 1.0f);
        colours.ambient = Ogre::ColourValue(material->ambient[0], material->ambient[1], material->ambient[2], alpha);
        colours.diffuse = Ogre::ColourValue(material->diffuse[0], material->diffuse[1], material->diffuse[2], alpha);
        colours.specular =
            Ogre::ColourValue(material->specular[0], material->specular[1], material->specular[2], alpha);
        colours.emissive = Ogre::ColourValue(0.0f, 0.0f, 0.0f, alpha);
        colours.shininess = finiteOrZero(material->shininess);
        const std::string name(material->name, strnlen(material->name, sizeof material->name));
        // An empty path means no texture, and a null pointer is passed. A material that could not
        // be made gets no map entry, so its faces later fall back to the default material; a
        // repeated name replaces the earlier entry.
        if (const Ogre::MaterialPtr made = createOgreMaterial(name, colours, texture.textureFilePath.empty() ? nullptr : &texture,
                                                              false, false, navigator))
            data.materials[name] = made->getName();
        reportProgress(data);
    }
}

void C3DSImporter::getMeshes(ImportData& data, bool countOnly) {
    const Lib3dsFile& file = *data.file;
    if (countOnly) {
        for (const Lib3dsMesh* mesh = file.meshes; mesh; mesh = mesh->next)
            ++data.progressTotal;
        return;
    }
    // Only meshes that were really created advance the progress count.
    for (Lib3dsMesh* mesh = file.meshes; mesh && !isCancelled(); mesh = mesh->next)
        if (createOgreMesh(mesh, data))
            reportProgress(data);
}

// Builds one engine mesh with a submesh per material, stores it in the library and records it in
// data.meshes. It relies on every face corner naming an existing point and on an invertible
// matrix, both of which loadFile checks. Returns false when there is nothing to build, when the
// result has no extent, or when storing or Ogre fails.
bool C3DSImporter::createOgreMesh(Lib3dsMesh* source, ImportData& data) {
    if (!source || source->faces == 0 || source->points == 0 || !Ogre::MeshManager::getSingletonPtr())
        return false;
    const Lib3dsFile& file = *data.file;
    // The points are multiplied by the inverse of the mesh matrix, which takes that matrix's
    // transform out of them and leaves them in the mesh's own space.
    const Ogre::Matrix4 inverse = toMatrix(source->matrix).inverse();
    const Ogre::Matrix3 normalMatrix = inverse.linear();
    // A mirroring transform reverses the winding of each triangle. For a mirror in x, the triangle
    // (0,0,0), (1,0,0), (0,1,0) faces +z, but its image winds towards -z while the transformed
    // normal still points to +z. Negating the normals of such meshes keeps them on the side the
    // winding shows.
    const bool mirrored = normalMatrix.Determinant() < 0.0f;

    // Corners share a vertex only where they share the normal too, so that the edges between
    // smoothing groups stay sharp.
    std::vector<Lib3dsVector> cornerNormals(size_t(source->faces) * 3);
    lib3ds_mesh_calculate_normals(source, cornerNormals.data());
    // The first slots match the points one to one, so a point's index is also the index of its
    // first vertex and the head of its chain; vertices added by splitting follow after them.
    std::vector<CornerVertex> vertices(source->points);
    for (uint32_t p = 0; p < source->points; ++p)
        vertices[p].point = p;
    std::vector<uint32_t> corners(size_t(source->faces) * 3);
    for (size_t c = 0; c < corners.size(); ++c) {
        const uint32_t point = source->faceL[c / 3].points[c % 3];
        Ogre::Vector3 normal(cornerNormals[c][0], cornerNormals[c][1], cornerNormals[c][2]);
        // A degenerate face has no direction.
        if (!std::isfinite(normal.x) || !std::isfinite(normal.y) || !std::isfinite(normal.z))
            normal = Ogre::Vector3::ZERO;
        if (mirrored)
            normal = -normal;
        // The first corner to reach a point takes the point's own slot, so a fully smooth mesh
        // needs no extra vertices.
        if (!vertices[point].assigned) {
            vertices[point].assigned = true;
            vertices[point].normal = normal;
            corners[c] = point;
            continue;
        }
        // Walks the chain of vertices made from this point until a normal matches. If, in a mesh
        // of 8 points, point 0 is the first to be split and meets three different normals in a
        // row, they land in slots 0, 8 and 9, chained 0 to 8 to 9.
        int64_t at = point, last = point;
        while (at >= 0 && !sameNormal(vertices[size_t(at)].normal, normal)) {
            last = at;
            at = vertices[size_t(at)].next;
        }
        if (at < 0) {
            // The index is taken before push_back, when the size still equals the slot the new
            // vertex will get. Links are indices rather than pointers because push_back may move
            // the array.
            at = int64_t(vertices.size());
            vertices[size_t(last)].next = at;
            CornerVertex split;
            split.point = point;
            split.normal = normal;
            split.assigned = true;
            vertices.push_back(split);
        }
        corners[c] = uint32_t(at);
    }

    const size_t vertexCount = vertices.size();
    // Back faces need vertices of their own, as their normals point the other way.
    const size_t written = data.importBackFaces ? vertexCount * 2 : vertexCount;
    // Decides the index width from the doubled count: 40000 vertices with back faces make 80000,
    // beyond what 16 bits can address.
    const bool wide = written > 65534;
    const std::vector<int> faceMaterials = faceMaterialIndices(file, *source);
    // The ordered map puts faces without a material, key -1, in the first submesh and the rest in
    // the file's material order. A group exists only once a face is added, so no submesh is empty.
    std::map<int, std::vector<uint32_t>> groups;
    for (uint32_t f = 0; f < source->faces; ++f)
        groups[faceMaterials[f]].push_back(f);

    const std::string fileMeshName(source->name, strnlen(source->name, sizeof source->name));
    // Held until the function returns, covering all the Ogre work below; the vertex splitting
    // above needs no lock.
    CXOgreLockGuard lock;
    try {
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        Ogre::MeshPtr mesh = meshes.createManual(CGlobals::adaptNameGeneratingGUID(fileMeshName), Ogre::RGN_DEFAULT);
        if (!mesh)
            return false;
        const CMeshRemover remover(mesh);
        Ogre::HardwareBufferManagerBase* manager = Ogre::HardwareBufferManager::getSingletonPtr();
        // The manager held by the globals takes precedence over Ogre's own singleton. Vertex data,
        // vertex buffer and index buffers must all come from the one chosen here.
        if (CGlobals* globals = CGlobals::getSingleton(); globals && globals->getDefaultHardwareBufferManager())
            manager = globals->getDefaultHardwareBufferManager();
        if (!manager)
            return false;
        mesh->setHardwareBufferManager(manager);
        mesh->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);
        mesh->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_DYNAMIC, false);

        // The mesh takes ownership of this object and frees it with itself, also on the early
        // returns below.
        mesh->sharedVertexData = new Ogre::VertexData(manager);
        Ogre::VertexData* vertexData = mesh->sharedVertexData;
        vertexData->vertexStart = 0;
        vertexData->vertexCount = written;
        Ogre::VertexDeclaration* declaration = vertexData->vertexDeclaration;
        // Position, normal and texture coordinate take 12 + 12 + 8 = 32 bytes, the 8 floats per
        // vertex used below. Offsets and order must match the writes through cursor.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        std::vector<float> floats(written * 8);
        float* cursor = floats.data();
        Ogre::AxisAlignedBox box;
        const bool hasTexels = source->texels > 0 && source->texelL;
        // The second pass repeats all vertices in the same order with negated normals, so the back
        // copy of vertex i is found at i + vertexCount.
        for (int pass = 0; pass < (data.importBackFaces ? 2 : 1); ++pass) {
            for (const CornerVertex& vertex : vertices) {
                const float* p = source->pointL[vertex.point].pos;
                Ogre::Vector3 position =
                    inverse * Ogre::Vector3(finiteOrZero(p[0]), finiteOrZero(p[1]), finiteOrZero(p[2]));
                position *= data.unitScale;
                // The test is phrased positively and then negated so that NaN, too, is replaced by
                // 0 and cannot spoil the bounding box.
                for (int i = 0; i < 3; ++i)
                    if (!(position[i] > -kFarAway && position[i] < kFarAway))
                        position[i] = 0.0f;
                Ogre::Vector3 normal = normalMatrix * vertex.normal;
                if (normal.length() > 0.0f)
                    normal.normalise();
                if (pass == 1)
                    normal = -normal;
                // Vertices without a texture coordinate keep 0, as the list may be shorter than
                // the points. v is stored negated, which on a repeating texture picks the same
                // place as 1 - v.
                float u = 0.0f, v = 0.0f;
                if (hasTexels && vertex.point < source->texels) {
                    u = source->texelL[vertex.point][0];
                    v = source->texelL[vertex.point][1];
                }
                *cursor++ = position.x;
                *cursor++ = position.y;
                *cursor++ = position.z;
                *cursor++ = normal.x;
                *cursor++ = normal.y;
                *cursor++ = normal.z;
                *cursor++ = u;
                *cursor++ = -v;
                // Back copies share their positions with the front ones, so one pass is enough for
                // the box.
                if (pass == 0)
                    box.merge(position);
            }
        }
        Ogre::HardwareVertexBufferSharedPtr buffer = manager->createVertexBuffer(
            8 * sizeof(float), written, mesh->getVertexBufferUsage(), mesh->isVertexBufferShadowed());
        buffer->writeData(0, floats.size() * sizeof(float), floats.data(), true);
        vertexData->vertexBufferBinding->setBinding(0, buffer);

        const auto backOffset = uint32_t(vertexCount);
        for (const auto& [materialIndex, faces] : groups) {
            Ogre::SubMesh* sub = mesh->createSubMesh();
            sub->useSharedVertices = true;
            sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
            // Stays in use for faces without a material and for materials missing from
            // data.materials.
            std::string material = "BaseWhite";
            if (const Lib3dsMaterial* entry = materialIndex >= 0 ? materialAt(file, materialIndex) : nullptr) {
                const auto found = data.materials.find(std::string(entry->name, strnlen(entry->name, sizeof entry->name)));
                if (found != data.materials.end())
                    material = found->second;
            }
            sub->setMaterialName(material);
            std::vector<uint32_t> indices;
            indices.reserve(faces.size() * (data.importBackFaces ? 6 : 3));
            for (const uint32_t f : faces)
                indices.insert(indices.end(), {corners[3 * f], corners[3 * f + 1], corners[3 * f + 2]});
            // Swapping the last two corners reverses the winding. With 100 vertices, a front face
            // 4, 5, 6 gets the back face 104, 106, 105.
            if (data.importBackFaces)
                for (const uint32_t f : faces)
                    indices.insert(indices.end(), {corners[3 * f] + backOffset, corners[3 * f + 2] + backOffset,
                                                   corners[3 * f + 1] + backOffset});
            Ogre::IndexData* indexData = sub->indexData;
            indexData->indexStart = 0;
            indexData->indexCount = indices.size();
            indexData->indexBuffer = manager->createIndexBuffer(
                wide ? Ogre::HardwareIndexBuffer::IT_32BIT : Ogre::HardwareIndexBuffer::IT_16BIT, indices.size(),
                mesh->getIndexBufferUsage(), mesh->isIndexBufferShadowed());
            if (wide) {
                indexData->indexBuffer->writeData(0, indices.size() * sizeof(uint32_t), indices.data(), true);
            } else {
                std::vector<uint16_t> narrow(indices.begin(), indices.end());
                indexData->indexBuffer->writeData(0, narrow.size() * sizeof(uint16_t), narrow.data(), true);
            }
        }

        // Only the diagonal counts, so a flat mesh passes while one whose points all coincide is
        // refused.
        if (!box.isFinite() || box.getHalfSize().length() < kSmallestHalfDiagonal)
            return false;
        mesh->_setBounds(box, false);
        mesh->_setBoundingSphereRadius(box.getHalfSize().length());
        MeshInfo info;
        info.meshName = mesh->getName();
        bool reused = false;
        if (!CMeshUtils::storeMeshToLibrary(mesh.get(), info.meshName, &reused, ".mesh"))
            return false;
        info.storedNew = !reused;
        // The merged version is an addition: the mesh with its submeshes is already stored, and if
        // merging or storing the merged one fails, the import of this mesh still succeeds without
        // a merged name.
        if (data.mergeMode == 2 && data.mergeSubmeshes) {
            const COgreMeshOptimizer optimizer(mesh.get());
            if (Ogre::MeshPtr merged = optimizer.createOgreMesh("mergedMesh_" + IfcGloballyUniqueId::generateGUID())) {
                const CMeshRemover mergedRemover(merged);
                std::string mergedName = merged->getName();
                bool mergedReused = false;
                if (CMeshUtils::storeMeshToLibrary(merged.get(), mergedName, &mergedReused, ".mesh")) {
                    info.mergedMeshName = mergedName;
                    info.mergedStoredNew = !mergedReused;
                }
            }
        }
        // The key is the name from the file, not the library name, so that it can be looked up by
        // the file's own names. A later mesh with the same name replaces this entry.
        data.meshes[fileMeshName] = info;
        return true;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", __FILE__, unsigned(__LINE__), e.getDescription().c_str());
        return false;
    }
}

// Expects info as getLights fills it, with lengths already scaled; the matrix then places the
// light. Any type other than spot becomes a point light, which gets no direction, cone or
// attenuation.
CObjPointer<CLight> C3DSImporter::createLight(const Ogre::Matrix4& matrix, const CommonLightInfo& info) {
    CObjPointer<CLight> light(new CLight);
    light->setName(info.name);
    light->setType(info.type == CLight::ELT_Spot ? CLight::ELT_Spot : CLight::ELT_Point);
    light->setDiffuseColour(CXColor(info.diffuseColour.r, info.diffuseColour.g, info.diffuseColour.b, 1.0f));
    light->setBBSMatName(CLight::kDefaultFlareMaterial);
    light->setBillboardSize(CXSize(0.5f, 0.5f));
    light->setVisible(info.visible, true);
    const Ogre::Vector3 position = matrix * info.position;
    light->setPosition(position);
    if (info.type == CLight::ELT_Spot) {
        // Both ends are transformed before subtracting, so the matrix's translation cancels out
        // and only its rotation and scale act on the direction.
        light->setDirection(matrix * info.target - position);
        // The cone angles are kept in degrees up to here, while the light takes radians.
        light->setSpotlightRange(Ogre::Degree(info.spotInnerAngle).valueRadians(),
                                 Ogre::Degree(info.spotOuterAngle).valueRadians(), 1.0f);
        light->setLuminosity(1.0f);
        float constant = 0.0f, linear = 0.0f;
        // When attenuation is off, or the ranges yield no usable terms, the light keeps the
        // attenuation it was constructed with.
        if (info.attenuationOn &&
            spotAttenuation(info.attenuationMultiplier, info.nearRange, info.farRange, constant, linear))
            light->setAttenuationAndUpdateRange(constant, linear, 0.0f);
    }
    return light;
}

} // namespace zelkcore
