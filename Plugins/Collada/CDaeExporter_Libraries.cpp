// The libraries of the COLLADA writer: materials with their effects and images, geometries, and
// the cameras and lights.
#include "Plugins/Collada/CDaeExporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Products/AdditionalCameraParameters.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightOwner.h"
#include "Plugins/Collada/CDaeMeshInputs.h"

#include <Ogre.h>
#include <dae.h>
#include <dom/domCOLLADA.h>
#include <dom/domFloat_array.h>
#include <dom/domP.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <sstream>

namespace zelkcore {

using namespace ColladaDOM141;

// A geometry's vertex arrays, empty where the mesh has no such attribute, with their strides.
struct DaeVertexArrays {
    // The arrays are flat and run in the same vertex order, so one index addresses a vertex in
    // each that is filled: vertex 5 has its position at 15 to 17 and its texture coordinates at 10
    // and 11.
    std::vector<double> positions, normals, uvs, colours;
    // Kept beside the arrays because their sizes give no count when an attribute is absent;
    // splitGeometry also raises it to number the next vertex of a part.
    size_t count = 0;

    // The order of the pairs is fixed: splitGeometry matches a source array with its target by
    // position in this list. The pointers lead into this object, so a result must not be used
    // after the object has moved or gone.
    std::vector<std::pair<std::vector<double>*, size_t>> strided() {
        return {{&positions, 3}, {&normals, 3}, {&uvs, 2}, {&colours, 4}};
    }
};

// One sub-mesh's primitive list: its kind, the indices each primitive has (0: the whole list is
// one) and the indices.
struct DaePrimitiveList {
    // Keeps the sub-mesh's number in the engine mesh, which writeGeometry turns into the material
    // symbol.
    unsigned subMesh = 0;
    const char* kind = nullptr;
    size_t corners = 0;
    // These count into the combined vertex arrays of the geometry, not into the vertices of the
    // sub-mesh.
    std::vector<uint64_t> indices;
};

namespace {

// Joins the values with single spaces, as COLLADA lists want them: 1, 0.5 and 0 become "1 0.5 0".
// The stream's default precision applies, so six significant digits are kept.
std::string numbers(std::initializer_list<float> values) {
    std::ostringstream text;
    bool first = true;
    for (float value : values) {
        if (!first)
            text << ' ';
        text << value;
        first = false;
    }
    return text.str();
}

void setFloats(daeElement* array, const std::vector<double>& values) {
    // The cast yields null when the element is not a float_array, and then nothing is written.
    auto* typed = daeSafeCast<domFloat_array>(array);
    if (!typed)
        return;
    // Filled through the typed list, which spares building one long text and parsing it again.
    domListOfFloats& list = typed->getValue();
    list.setCount(values.size());
    for (size_t i = 0; i < values.size(); ++i)
        list[i] = values[i];
    // This is the element's count attribute, separate from the length of the list set above; the
    // two must agree for a reader to accept the array.
    typed->setCount(values.size());
}

void addParam(daeElement* accessor, const char* name) {
    daeElement* param = accessor->add("param");
    param->setAttribute("name", name);
    param->setAttribute("type", "float");
}

// A source of `stride` numbers a vertex named by its semantic; returns its id.
std::string addSource(daeElement* mesh, const std::string& id, const std::vector<double>& values, size_t stride,
                      std::initializer_list<const char*> params) {
    // The ids form a chain: the source has the given id, its array adds "-array", and the accessor
    // points at the array by that name. Changing one of them breaks the reference.
    daeElement* source = mesh->add("source");
    source->setAttribute("id", id.c_str());
    daeElement* array = source->add("float_array");
    array->setAttribute("id", (id + "-array").c_str());
    setFloats(array, values);
    daeElement* accessor = source->add("technique_common")->add("accessor");
    accessor->setAttribute("source", ("#" + id + "-array").c_str());
    // The count is in vertices, not numbers: 72 position values with stride 3 give 24. A stride of
    // zero gives 0 instead of a division by zero.
    accessor->setAttribute("count", std::to_string(stride ? values.size() / stride : 0).c_str());
    accessor->setAttribute("stride", std::to_string(stride).c_str());
    for (const char* param : params)
        addParam(accessor, param);
    return id;
}

void addInput(daeElement* primitive, const char* semantic, const std::string& id) {
    // An empty id is how writeGeometry says that the mesh lacks this attribute; the primitive then
    // gets no such input.
    if (id.empty())
        return;
    daeElement* input = primitive->add("input");
    input->setAttribute("semantic", semantic);
    input->setAttribute("source", ("#" + id).c_str());
    // Each input shares offset 0, so a corner is one index in the p list that serves position,
    // normal, texture coordinate and colour together. bakeUV relies on this when it reads p values
    // as plain vertex indices.
    input->setAttribute("offset", "0");
}

// Strict XML readers refuse a text node over ten million bytes. A number is written in at most
// 25 characters with its space, an index in at most 11: a geometry keeps every array and index
// list under the limit with these counts.
constexpr size_t kMaxTextBytes = 10000000;
// 10000000 / 25 gives 400000 numbers an array.
constexpr size_t kMaxArrayNumbers = kMaxTextBytes / 25;
// 10000000 / 11 gives 909090 indices a list, rounded down.
constexpr size_t kMaxListIndices = kMaxTextBytes / 11;

// One output geometry of a split mesh. Its lists index its own arrays from zero, so it stands
// alone without the other parts.
struct GeometryPart {
    DaeVertexArrays arrays;
    std::vector<DaePrimitiveList> lists;
};

// The primitives in parts of at most `maxVertices` vertices and `kMaxListIndices` indices a list,
// whole primitives in their order, each part with the vertices its primitives use.
std::vector<GeometryPart> splitGeometry(DaeVertexArrays& all, const std::vector<DaePrimitiveList>& lists,
                                        size_t maxVertices) {
    std::vector<GeometryPart> parts;
    // Maps a vertex of the whole mesh to its place in the current part, with -1 for one not copied
    // there yet. A vertex used by two parts is copied into both.
    std::vector<int64_t> local(all.count, -1);
    // Remembers which entries of the map are set, so that starting a new part resets just those
    // and not the whole map, which would be slow for large meshes.
    std::vector<size_t> held;
    const auto sources = all.strided();
    for (const DaePrimitiveList& list : lists) {
        // A list with zero corners, a line strip, is taken as one primitive and so is never cut.
        // For an empty list the step is zero and the loop below must not run, as it would not
        // advance.
        const size_t step = list.corners ? list.corners : list.indices.size();
        bool listStarted = false;
        for (size_t k = 0; step > 0 && k + step <= list.indices.size(); k += step) {
            const auto first = list.indices.begin() + std::ptrdiff_t(k), last = first + std::ptrdiff_t(step);
            // A primitive with an index past the vertices is dropped whole. The test has to come
            // first, since the index is used right after to address the map.
            if (std::any_of(first, last, [&](uint64_t index) { return index >= all.count; }))
                continue;
            // Repeated corners count twice: a part may end a little early, never late.
            const size_t added = size_t(std::count_if(first, last, [&](uint64_t index) { return local[index] < 0; }));
            // With a limit of 4 vertices, triangles (0,1,2) and (2,1,3) fill one part with 3 + 1
            // vertices; (4,5,6) would make 7, so it opens a second part where its corners become
            // 0, 1 and 2. The index limit is tested only once this list has an entry in the part,
            // because otherwise the last entry belongs to another sub-mesh.
            if (parts.empty() || parts.back().arrays.count + added > maxVertices ||
                (listStarted && parts.back().lists.back().indices.size() + step > kMaxListIndices)) {
                // The old places mean nothing in the new part; left in, they would make its
                // indices point at vertices it does not hold.
                for (const size_t index : held)
                    local[index] = -1;
                held.clear();
                parts.emplace_back();
                // Makes the same sub-mesh open a fresh list in the new part, with the same
                // sub-mesh number and so the same material symbol.
                listStarted = false;
            }
            GeometryPart& part = parts.back();
            // The entry is made only when a primitive is about to go in, so no part receives an
            // empty list.
            if (!listStarted) {
                part.lists.push_back({list.subMesh, list.kind, list.corners, {}});
                listStarted = true;
            }
            // Taken anew for each primitive, since adding a part can move the earlier ones in
            // memory and leave old pointers dangling.
            const auto targets = part.arrays.strided();
            for (auto index = first; index != last; ++index) {
                int64_t& at = local[*index];
                if (at < 0) {
                    // The vertex takes the next free number of the part, and its attributes are
                    // appended in the same step, which keeps the count and the arrays in line.
                    at = int64_t(part.arrays.count++);
                    held.push_back(size_t(*index));
                    for (size_t a = 0; a < sources.size(); ++a) {
                        const auto& [values, stride] = sources[a];
                        // An attribute the mesh lacks stays empty in the part too, so
                        // writeGeometry leaves out its source and input there as well.
                        if (!values->empty())
                            targets[a].first->insert(targets[a].first->end(),
                                                      values->begin() + std::ptrdiff_t(*index * stride),
                                                      values->begin() + std::ptrdiff_t((*index + 1) * stride));
                    }
                }
                part.lists.back().indices.push_back(uint64_t(at));
            }
        }
    }
    return parts;
}

// Turns a vector from the engine's Z-up axes to the chosen up axis: (0,0,1) becomes (0,1,0) for
// UP_Y and (1,0,0) for UP_X. Both are pure rotations without mirroring, so the winding of
// triangles stays valid and indices need no reordering.
Ogre::Vector3 toAxis(const Ogre::Vector3& v, CDaeExporter::UpAxis axis) {
    if (axis == CDaeExporter::UP_Y)
        return {v.x, v.z, -v.y};
    if (axis == CDaeExporter::UP_X)
        return {v.z, v.y, -v.x};
    return v;
}

} // namespace

// --- Materials ---

void CDaeExporter::addColor(daeElement* phong, const Ogre::ColourValue& colour, const char* name) {
    // Writes four components including alpha, as the colour elements of an effect expect; addLight
    // writes its colour with three instead.
    phong->add(name)->add("color")->setCharData(numbers({colour.r, colour.g, colour.b, colour.a}));
}

bool CDaeExporter::addMaterialsToLibrary(const std::vector<std::string>& names) {
    if (names.empty())
        return true;
    daeElement* images = getElement(m_root, "library_images");
    daeElement* materials = getElement(m_root, "library_materials");
    daeElement* effects = getElement(m_root, "library_effects");
    for (const std::string& name : names) {
        // Asked again for each name and before the lock is taken. A name that is skipped, not
        // found or failed still counts as a step below, so the progress stays in line with the
        // number of names.
        if (isOgreAlive()) {
            CXOgreLockGuard lock;
            // The catch is inside the loop so that one material that fails is logged and the
            // others are still written.
            try {
                if (Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
                        name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                    addMaterial(images, materials, effects, name);
            } catch (const Ogre::Exception& e) {
                CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", "Plugins/CDaeExporter", unsigned(__LINE__),
                             e.getFullDescription().c_str());
            } catch (const std::exception& e) {
                CXLogMessage(0, "%s:%u: C++ exception was caught: %s", "Plugins/CDaeExporter", unsigned(__LINE__),
                             e.what());
            }
        }
        // A true result from step ends the export: false goes up to the caller, and the removal of
        // empty libraries below is not reached.
        if (step())
            return false;
    }
    // A library must not stay empty: the schema asks for at least one entry.
    for (daeElement* library : {images, materials, effects})
        if (library->getChildren().getCount() == 0)
            m_root->removeChildElement(library);
    return true;
}

std::string CDaeExporter::imageFor(daeElement* images, const CMeshUtils::TextureProperties& texture) {
    // One image element serves all the materials that share a texture. Only successes are
    // remembered, so a texture that gave no URI is tried again at its next use.
    auto known = m_textureMap.find(texture.textureName);
    if (known != m_textureMap.end())
        return known->second;
    std::string uri;
    if (!(m_options & OPTION_COPY_TEXTURES)) {
        const std::string path = CResourceLocator::getTexturePath(texture.textureName);
        if (!path.empty())
            uri = "file://" + encodeUriPath(path);
    } else {
        const std::string copy = m_imagesFolder + "/" + texture.textureName;
        // Must be asked before the copy, as afterwards the file is there in either case and a file
        // that was present already could no longer be told from a new one.
        const bool existed = CXFileManager::fileExistsAtPath(copy);
        if (CGlobals::copyTexture(texture.textureName, m_imagesFolder)) {
            // Recording is needed only for a new copy in a folder that existed before the export,
            // and only in the plain form.
            if (!existed && m_imagesFolderExisted && m_format == FORMAT_DAE)
                recordCreatedPath(copy);
            // Takes the last part of the folder path: "/out/house_images" gives "house_images".
            // Without a slash, rfind returns npos, which plus one wraps to 0, and the whole text
            // is used.
            const std::string folderName = m_imagesFolder.substr(m_imagesFolder.rfind('/') + 1);
            uri = (m_options & OPTION_RELATIVE_TEXTURE_PATHS) ? encodeUriPath(folderName + "/" + texture.textureName)
                                                              : "file://" + encodeUriPath(copy);
        }
    }
    // No path was found or the copy failed: the empty result tells addMaterial that there is no
    // image to refer to.
    if (uri.empty())
        return std::string();
    const std::string id = "image-" + getNextId();
    m_textureMap[texture.textureName] = id;
    daeElement* image = images->add("image");
    image->setAttribute("id", id.c_str());
    // The attributes are written only when both sizes are known, that is above zero.
    if (texture.size[0] > 0 && texture.size[1] > 0) {
        image->setAttribute("width", std::to_string(texture.size[0]).c_str());
        image->setAttribute("height", std::to_string(texture.size[1]).c_str());
    }
    image->add("init_from")->setCharData(uri);
    return id;
}

void CDaeExporter::addMaterial(daeElement* images, daeElement* materials, daeElement* effects,
                               const std::string& name) {
    // Not tested for null here: the caller has looked up the same name just before, and holds the
    // Ogre lock around this call.
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    // The mangled name is the base of the ids: the material uses it as it is, the effect adds
    // "-fx", and the instance_effect at the end must name the same text.
    const std::string id = mangle(name);
    daeElement* written = materials->add("material");
    written->setAttribute("id", id.c_str());
    written->setAttribute("name", id.c_str());
    daeElement* effect = effects->add("effect");
    effect->setAttribute("id", (id + "-fx").c_str());
    daeElement* profile = effect->add("profile_COMMON");
    daeElement* technique = profile->add("technique");
    technique->setAttribute("sid", "common");
    daeElement* phong = technique->add("phong");

    CMeshUtils::MaterialProperties properties;
    CMeshUtils::parseOgreMaterial(material.get(), properties);
    // Stored under the mangled id, not the engine's name, so a lookup has to mangle first.
    m_materialProperties[id] = properties;

    addColor(phong, properties.selfIllumination, "emission");
    addColor(phong, properties.ambient, "ambient");
    // Only the first texture is considered; further ones are not written. A material without one
    // gets its plain diffuse colour.
    if (properties.textures.empty() || properties.textures.front().textureName.empty()) {
        addColor(phong, properties.diffuse, "diffuse");
    } else {
        const CMeshUtils::TextureProperties& texture = properties.textures.front();
        const std::string image = imageFor(images, texture);
        if (!image.empty()) {
            // COLLADA 1.4.1 reaches an image in steps: the texture names the sampler, the sampler
            // names the surface, and the surface names the image id. The sids are built from the
            // image id, so the links hold as long as the suffixes match.
            daeElement* surfaceParam = profile->add("newparam");
            surfaceParam->setAttribute("sid", (image + "-surface").c_str());
            daeElement* surface = surfaceParam->add("surface");
            surface->setAttribute("type", "2D");
            surface->add("init_from")->setCharData(image);
            daeElement* samplerParam = profile->add("newparam");
            samplerParam->setAttribute("sid", (image + "-sampler").c_str());
            samplerParam->add("sampler2D")->add("source")->setCharData(image + "-surface");
            daeElement* reference = phong->add("diffuse")->add("texture");
            reference->setAttribute("texture", (image + "-sampler").c_str());
            // The schema asks for the texture coordinate set; the instances bind it.
            reference->setAttribute("texcoord", "TEXCOORD");
            // Without OPTION_FIX_UV the coordinates in the geometry are meant to stay as they are,
            // so the texture's transform is recorded here, in an extra block under its own profile
            // that other readers can skip.
            if (!(m_options & OPTION_FIX_UV)) {
                daeElement* extra = reference->add("extra")->add("technique");
                extra->setAttribute("profile", "ZELK");
                addElement(extra, "scaleU", texture.scale[0]);
                addElement(extra, "scaleV", texture.scale[1]);
                addElement(extra, "scrollU", texture.scroll[0]);
                addElement(extra, "scrollV", texture.scroll[1]);
                addElement(extra, "rotateUV", texture.rotation);
            }
        }
    }
    addColor(phong, properties.specular, "specular");
    addElement(phong->add("shininess"), "float", properties.shininess);
    // The opacity is written unchanged, not turned into one minus its value.
    addElement(phong->add("transparency"), "float", properties.opacity);
    addElement(phong->add("reflectivity"), "float", properties.reflectivity);
    // The common phong effect has no element for this, so it goes into an extra block and is
    // written only when it is set.
    if (properties.doubleSided) {
        daeElement* extra = technique->add("extra")->add("technique");
        extra->setAttribute("profile", "ZELK");
        addElement(extra, "doubleSided", true);
    }
    written->add("instance_effect")->setAttribute("url", ("#" + id + "-fx").c_str());
}

void CDaeExporter::bakeUVList(const Ogre::Matrix4& m, const std::vector<const std::vector<uint64_t>*>& lists,
                              std::vector<double>& values) {
    // A vertex is usually named by several triangles; the set reduces it to one entry, as
    // transforming it twice would apply the scale and scroll twice.
    std::set<uint64_t> pairs;
    for (const auto* list : lists)
        for (uint64_t index : *list)
            if (index * 2 + 1 < values.size())
                pairs.insert(index);
    // Works on one pair at a time: with a scale of 2 and a scroll of 0.25 along u, 0.5 becomes
    // 1.25. The third column of the matrix plays no part, since a pair has no third coordinate.
    for (uint64_t index : pairs) {
        const float u = float(values[index * 2]), v = float(values[index * 2 + 1]);
        float w = m[3][0] * u + m[3][1] * v + m[3][3];
        // Replaces a zero divisor, so the result stays a finite number; for a plain scale, scroll
        // and rotation the divisor is 1 anyway.
        if (w == 0.0f)
            w = 1.0f;
        values[index * 2] = double((m[0][0] * u + m[0][1] * v + m[0][3]) / w);
        values[index * 2 + 1] = double((m[1][0] * u + m[1][1] * v + m[1][3]) / w);
    }
}

// Applies the first texture's transform to the coordinates of one material symbol inside the
// finished geometry. Calling it twice for the same geometry and symbol would apply the transform
// twice.
void CDaeExporter::bakeUV(daeElement* geometry, const CMeshUtils::MaterialProperties& properties,
                          const std::string& symbol) {
    auto* mesh = daeSafeCast<domMesh>(geometry->getChild("mesh"));
    CDaeMeshInputs inputs;
    if (!mesh || properties.textures.empty() || !inputs.read(*mesh, true))
        return;
    Ogre::Matrix4 matrix;
    properties.textures.front().fillOgreTransformMatrix(matrix);
    for (size_t kind = 0; kind < CDaeMeshInputs::KindCount; ++kind) {
        for (const CDaeMeshInputs::InputInfo& group : inputs.ofKind(CDaeMeshInputs::Kind(kind))) {
            const CDaeMeshInputs::Source& uv = inputs.geometries()[group.geometry].sources[CDaeMeshInputs::TexCoord];
            // The index arithmetic in bakeUVList assumes pairs packed from the start of the array,
            // so a source laid out otherwise is passed over.
            if (!uv.present() || uv.stride != 2 || uv.offset != 0)
                continue;
            std::vector<std::vector<uint64_t>> lists;
            for (daeElement* element : group.elements) {
                // Primitives with another symbol belong to another material; the vertices that
                // only they use keep their coordinates.
                if (element->getAttribute("material") != symbol)
                    continue;
                daeElementRefArray children = element->getChildren();
                for (size_t c = 0; c < children.getCount(); ++c) {
                    auto* p = daeSafeCast<domP>(children[c]);
                    if (!p)
                        continue;
                    // An element may hold several p children, so each gets its own list;
                    // bakeUVList merges them again by vertex.
                    std::vector<uint64_t>& list = lists.emplace_back();
                    for (size_t i = 0; i < p->getValue().getCount(); ++i)
                        list.push_back(p->getValue()[i]);
                }
            }
            if (lists.empty())
                continue;
            // The cast gives write access to the document's own array, so the result needs no
            // separate store.
            auto& array = const_cast<domListOfFloats&>(*uv.values);
            // The document holds t = 1 - v; the engine's matrix works on v.
            std::vector<double> values(array.getCount());
            // Odd positions are the second coordinate. With a scale of 2 along v, a stored 0.25 is
            // read as 0.75, becomes 1.5 and is written back as -0.5.
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = i % 2 ? 1.0 - array[i] : array[i];
            std::vector<const std::vector<uint64_t>*> pointers;
            for (const auto& list : lists)
                pointers.push_back(&list);
            bakeUVList(matrix, pointers, values);
            // The whole array is written back. Pairs that were not addressed pass through the same
            // two flips and return to their value, apart from rounding.
            for (size_t i = 0; i < values.size(); ++i)
                array[i] = i % 2 ? 1.0 - values[i] : values[i];
        }
    }
}

// --- Geometries ---

bool CDaeExporter::addMeshesToLibrary(const std::vector<std::string>& names) {
    if (names.empty())
        return true;
    daeElement* library = getElement(m_root, "library_geometries");
    for (const std::string& name : names) {
        Ogre::MeshPtr mesh =
            Ogre::MeshManager::getSingleton().getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        // Skips a mesh that is not found, one already written, and one with points that are not
        // numbers; the step is counted regardless. The check for a written one also works for a
        // split mesh, because its first part is registered under the plain mangled name.
        if (mesh && !m_geometries.count(mangle(name)) && meshFinite(name)) {
            // The combined copy is owned here and freed after each mesh, so only one is held at a
            // time.
            std::unique_ptr<Ogre::VertexData> vertexData(combineOgreVertexData(mesh.get()));
            if (vertexData) {
                setGeometry(library, mesh.get(), vertexData.get());
            }
        }
        if (step())
            return false;
    }
    // As with materials, a library without entries would break the schema, for instance when each
    // mesh was skipped.
    if (library->getChildren().getCount() == 0)
        m_root->removeChildElement(library);
    return true;
}

void CDaeExporter::setGeometry(daeElement* library, const Ogre::Mesh* mesh, const Ogre::VertexData* vertexData) {
    const std::string id = mangle(mesh->getName());
    // The combined data is floats only: position, then normal, colour and texture coordinates
    // where any source has them.
    const Ogre::VertexDeclaration* declaration = vertexData->vertexDeclaration;
    // A null result means no sub-mesh or shared data had this attribute; its array then stays
    // empty and no source is written for it.
    const Ogre::VertexElement* normal = declaration->findElementBySemantic(Ogre::VES_NORMAL);
    const Ogre::VertexElement* colour = declaration->findElementBySemantic(Ogre::VES_DIFFUSE);
    const Ogre::VertexElement* uv = declaration->findElementBySemantic(Ogre::VES_TEXTURE_COORDINATES);
    const Ogre::VertexElement* position = declaration->findElementBySemantic(Ogre::VES_POSITION);
    const size_t count = vertexData->vertexCount;
    DaeVertexArrays arrays;
    arrays.count = count;
    {
        // The combined data is interleaved in this one buffer; the stride between vertices is the
        // buffer's vertex size and the offsets come from the declaration.
        const Ogre::HardwareVertexBufferSharedPtr& buffer = vertexData->vertexBufferBinding->getBuffer(0);
        // The braces around this block end the lock as soon as the vertices are copied, before the
        // index buffers are opened below.
        Ogre::HardwareBufferLockGuard lock(buffer.get(), Ogre::HardwareBuffer::HBL_READ_ONLY);
        const auto* base = static_cast<const uint8_t*>(lock.pData);
        const size_t size = buffer->getVertexSize();
        for (size_t v = 0; v < count; ++v) {
            const uint8_t* vertex = base + v * size;
            auto read = [&](const Ogre::VertexElement* element, unsigned k) {
                float value;
                // Copied as bytes, so the address needs no alignment for a float.
                std::memcpy(&value, vertex + element->getOffset() + k * sizeof(float), sizeof value);
                return value;
            };
            if (position) {
                // Positions and normals go through the same rotation; changing just one of them
                // would leave the shading pointing the wrong way.
                const Ogre::Vector3 p = toAxis({read(position, 0), read(position, 1), read(position, 2)}, m_upAxis);
                arrays.positions.insert(arrays.positions.end(), {double(p.x), double(p.y), double(p.z)});
            }
            if (normal) {
                const Ogre::Vector3 n = toAxis({read(normal, 0), read(normal, 1), read(normal, 2)}, m_upAxis);
                arrays.normals.insert(arrays.normals.end(), {double(n.x), double(n.y), double(n.z)});
            }
            // The engine measures v from the top of the image and COLLADA from the bottom, hence
            // one minus v. bakeUV undoes this flip before it uses the engine's matrix.
            if (uv)
                arrays.uvs.insert(arrays.uvs.end(), {double(read(uv, 0)), double(1.0f - read(uv, 1))});
            if (colour)
                for (unsigned k = 0; k < 4; ++k)
                    arrays.colours.push_back(double(read(colour, k)));
        }
    }
    std::vector<DaePrimitiveList> lists;
    bool anyShared = false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j)
        anyShared = anyShared || (mesh->getSubMesh(j)->useSharedVertices && mesh->sharedVertexData);
    // Shared vertices, where a sub-mesh uses them, stand first in the combined data, followed by
    // the own vertices of each sub-mesh in order. With 100 shared vertices and two sub-meshes
    // owning 40 and 60, those two start at 100 and 140. This has to match the order in which
    // combineOgreVertexData lays them out.
    size_t runningBase = anyShared ? mesh->sharedVertexData->vertexCount : 0;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        size_t base = 0;
        if (!sub->useSharedVertices) {
            base = runningBase;
            // Advanced before the tests that may skip this sub-mesh: its vertices are in the
            // combined data even when no primitive is written, and the later ones would otherwise
            // be shifted.
            runningBase += sub->vertexData ? sub->vertexData->vertexCount : 0;
        }
        // The limit for raw indices, which count within the sub-mesh's own or shared vertices. It
        // is checked before the base is added, as an index past the end could otherwise land in
        // the next sub-mesh's vertices unnoticed.
        const size_t subVertices = sub->useSharedVertices ? (mesh->sharedVertexData ? mesh->sharedVertexData->vertexCount : 0)
                                                          : (sub->vertexData ? sub->vertexData->vertexCount : 0);
        if (!sub->indexData || sub->indexData->indexCount == 0 || !sub->indexData->indexBuffer)
            continue;
        const char* kind = nullptr;
        std::vector<uint64_t> indices;
        size_t primitives = 0;
        const Ogre::RenderOperation::OperationType type = sub->operationType;
        auto view = IndexDataVariant::create(sub->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
        if (!view)
            continue;
        if (type == Ogre::RenderOperation::OT_TRIANGLE_LIST || type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
            type == Ogre::RenderOperation::OT_TRIANGLE_FAN) {
            // Strips and fans are written as the triangles they make, each with the winding it
            // shows: not every reader takes COLLADA's strips and fans. A triangle naming a vertex
            // the sub-mesh does not have is left out.
            kind = "triangles";
            TrianglesEnumerator enumerator(view, type);
            if (!enumerator.isValid())
                continue;
            indices.reserve(view->getCount());
            enumerator.forEachTriangleBelow(subVertices, [&](uint32_t a, uint32_t b, uint32_t c) {
                indices.insert(indices.end(), {a + base, b + base, c + base});
            });
            primitives = indices.size() / 3;
        } else if (type == Ogre::RenderOperation::OT_LINE_LIST || type == Ogre::RenderOperation::OT_LINE_STRIP) {
            kind = type == Ogre::RenderOperation::OT_LINE_LIST ? "lines" : "linestrips";
            // Lines are treated more strictly than triangles: one index past the vertices leaves
            // out the whole sub-mesh's list, since a strip with a point removed would join the
            // wrong neighbours.
            bool inRange = true;
            for (size_t k = 0; k < view->getCount(); ++k) {
                const uint32_t index = view->at(k);
                inRange = inRange && index < subVertices;
                indices.push_back(uint64_t(index) + base);
            }
            // Drops a last index without a partner: 7 indices become 6, which is 3 lines.
            if (type == Ogre::RenderOperation::OT_LINE_LIST)
                indices.resize(indices.size() / 2 * 2);
            // A strip counts as one primitive however long it is, and as none with fewer than two
            // points.
            primitives = type == Ogre::RenderOperation::OT_LINE_LIST ? indices.size() / 2 : (indices.size() >= 2 ? 1 : 0);
            if (!inRange) {
                CXLogMessage(0, "COLLADA export: sub-mesh %u of '%s' has indices past its vertices; left out", j,
                             mesh->getName().c_str());
                continue;
            }
        }
        // Point lists and other kinds leave the kind null and are not exported.
        if (!kind || primitives == 0)
            continue;
        // The number stored is that of the sub-mesh in the engine mesh, not the position in this
        // list, so symbols stay right when earlier sub-meshes were skipped.
        lists.push_back({j, kind, std::strcmp(kind, "triangles") == 0 ? 3u : std::strcmp(kind, "lines") == 0 ? 2u : 0u,
                         std::move(indices)});
    }

    // A mesh whose arrays or index lists would not fit the limit is written as several geometries.
    size_t widest = 1;
    // The attribute with the most numbers a vertex reaches the limit first, so it decides for the
    // others too.
    for (auto [values, stride] : arrays.strided())
        if (!values->empty())
            widest = std::max(widest, stride);
    // With colours, 400000 / 4 allows 100000 vertices; with positions and normals at most, 400000
    // / 3 allows 133333.
    const size_t maxVertices = kMaxArrayNumbers / widest;
    bool fits = count <= maxVertices;
    for (const DaePrimitiveList& list : lists)
        fits = fits && list.indices.size() <= kMaxListIndices;
    std::vector<std::string>& parts = m_geometryParts[id];
    // Emptied first, so writing the same mesh again replaces the list of parts and does not add to
    // it.
    parts.clear();
    if (fits) {
        writeGeometry(library, id, arrays, lists);
        parts.push_back(id);
        return;
    }
    std::vector<GeometryPart> pieces = splitGeometry(arrays, lists, maxVertices);
    // The first part keeps the plain id, so a reference made from the mesh name alone still finds
    // a geometry; the next ones end in "_part1", "_part2" and so on.
    for (size_t k = 0; k < pieces.size(); ++k) {
        // Mangled names hold "_" only before two upper-case hexadecimal digits.
        const std::string partId = k == 0 ? id : id + "_part" + std::to_string(k);
        writeGeometry(library, partId, pieces[k].arrays, pieces[k].lists);
        parts.push_back(partId);
    }
    CXLogMessage(0, "COLLADA export: mesh '%s' (%zu vertices) written as %zu geometries", mesh->getName().c_str(),
                 count, pieces.size());
}

void CDaeExporter::writeGeometry(daeElement* library, const std::string& id, DaeVertexArrays& arrays,
                                 const std::vector<DaePrimitiveList>& lists) {
    daeElement* geometry = library->add("geometry");
    // Registered under the id of the part, so a split mesh has one entry for each of its
    // geometries.
    m_geometries[id] = geometry;
    geometry->setAttribute("id", id.c_str());
    geometry->setAttribute("name", id.c_str());
    daeElement* domMeshElement = geometry->add("mesh");
    // These stay empty for an attribute the mesh lacks, which addInput takes as the sign to leave
    // the input out.
    std::string vertices, normalId, uvId, colourId;
    if (!arrays.positions.empty()) {
        // COLLADA wants the positions behind a vertices element, which the primitives name with
        // the VERTEX semantic; the other attributes are named by the primitives directly.
        daeElement* verticesElement = domMeshElement->add("vertices");
        vertices = id + "-VERTEX";
        verticesElement->setAttribute("id", vertices.c_str());
        const std::string source = "source-" + getNextId() + "-POSITION";
        daeElement* input = verticesElement->add("input");
        input->setAttribute("semantic", "POSITION");
        input->setAttribute("source", ("#" + source).c_str());
        addSource(domMeshElement, source, arrays.positions, 3, {"X", "Y", "Z"});
    }
    if (!arrays.normals.empty())
        normalId = addSource(domMeshElement, "source-" + getNextId() + "-NORMAL", arrays.normals, 3, {"X", "Y", "Z"});
    if (!arrays.uvs.empty())
        uvId = addSource(domMeshElement, "source-" + getNextId() + "-TEXCOORD", arrays.uvs, 2, {"S", "T"});
    if (!arrays.colours.empty())
        colourId = addSource(domMeshElement, "source-" + getNextId() + "-COLOR", arrays.colours, 4,
                             {"RED", "GREEN", "BLUE", "ALPHA"});

    for (const DaePrimitiveList& list : lists) {
        // 36 triangle indices give 12 primitives. Zero corners mark a strip, which is one
        // primitive and must not be used as a divisor.
        const size_t primitives = list.corners ? list.indices.size() / list.corners : 1;
        daeElement* primitive = domMeshElement->add(list.kind);
        // A symbol, not a material id: the nodes that instance the geometry can bind it to
        // different materials. bakeUV picks its primitives by comparing this same text.
        primitive->setAttribute("material", ("material-" + std::to_string(list.subMesh)).c_str());
        primitive->setAttribute("count", std::to_string(primitives).c_str());
        addInput(primitive, "VERTEX", vertices);
        addInput(primitive, "NORMAL", normalId);
        addInput(primitive, "TEXCOORD", uvId);
        addInput(primitive, "COLOR", colourId);
        auto* p = daeSafeCast<domP>(primitive->add("p"));
        if (!p)
            continue;
        domListOfUInts& values = p->getValue();
        values.setCount(list.indices.size());
        for (size_t k = 0; k < list.indices.size(); ++k)
            values[k] = list.indices[k];
    }
}

// --- Cameras and lights ---

Ogre::Matrix4 CDaeExporter::lookat2matrix(const Ogre::Vector3& eye, const Ogre::Vector3& target,
                                          const Ogre::Vector3& up) {
    // Points from the target back to the eye, because cameras and lights in COLLADA look along
    // their -Z axis.
    Ogre::Vector3 z = eye - target;
    if (z.length() > 0.0f)
        z.normalise();
    // From the origin towards (1,0,0) with +Z up, z is (-1,0,0), x becomes (0,-1,0) and y comes
    // out as (0,0,1), the up direction. Swapping the factors would mirror the axes.
    Ogre::Vector3 x = up.crossProduct(z);
    // Looking along the up direction leaves no side axis: +Y serves as up then.
    if (x.length() <= 1e-6f)
        x = Ogre::Vector3::UNIT_Y.crossProduct(z);
    // Reached when the view runs along Y itself, so that +Y fails as a substitute as well; +Z is
    // then at a right angle to it.
    if (x.length() <= 1e-6f)
        x = Ogre::Vector3::UNIT_Z.crossProduct(z);
    if (x.length() > 0.0f)
        x.normalise();
    // Derived from the other two axes and not taken from the given up direction, which need not be
    // at a right angle to the view.
    Ogre::Vector3 y = z.crossProduct(x);
    if (y.length() > 0.0f)
        y.normalise();
    Ogre::Matrix3 axes;
    axes.FromAxes(x, y, z);
    Ogre::Matrix4 result(axes);
    result.setTrans(eye);
    return result;
}

void CDaeExporter::countCameras(int32_t& steps) const {
    CSite* site = m_project->getSite();
    if (!site || !(m_options & (OPTION_USER_CAMERAS | OPTION_PREDEFINED_CAMERAS)))
        return;
    for (const CCamera* camera : site->getCameras()) {
        if (!camera)
            continue;
        // Adds one step for each camera that addCameras will write, so the two choices by option
        // and type have to stay the same; otherwise the progress total is off.
        const bool user = camera->getCameraDefType() == CCamera::ECDT_None;
        if ((user && (m_options & OPTION_USER_CAMERAS)) || (!user && (m_options & OPTION_PREDEFINED_CAMERAS)))
            ++steps;
    }
}

bool CDaeExporter::addCameras(daeElement* visualScene) {
    CSite* site = m_project->getSite();
    if (!site)
        return true;
    // Done before the list is walked, so the predefined cameras are collected in their updated
    // state.
    if (m_options & OPTION_PREDEFINED_CAMERAS)
        site->updateDefCameras(nullptr);
    // Two lists put the user's cameras into the document ahead of the predefined ones, whatever
    // their order in the site.
    std::vector<CCamera*> users, predefined;
    for (CCamera* camera : site->getCameras()) {
        if (!camera)
            continue;
        if (camera->getCameraDefType() == CCamera::ECDT_None) {
            if (m_options & OPTION_USER_CAMERAS)
                users.push_back(camera);
        } else if (m_options & OPTION_PREDEFINED_CAMERAS) {
            predefined.push_back(camera);
        }
    }
    static const char* const kKindNames[] = {"", "front", "back", "left", "right", "top", "bottom"};
    // A COLLADA camera looks along its -Z with +Y up; ours look along +X with +Z up.
    const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(-90), Ogre::Vector3::UNIT_X) *
                               Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);
    // Turns a COLLADA camera into the engine's: it takes -Z to +X and +Y to +Z.
    const Ogre::Quaternion qInverse = q.Inverse();
    // Created at the first camera, so an export without cameras gets no empty library.
    daeElement* library = nullptr;
    for (const std::vector<CCamera*>* list : {&users, &predefined}) {
        for (CCamera* camera : *list) {
            const int kind = camera->getCameraDefType();
            // Type 0 is a user camera and takes its title; 1 to 6 index the table; a higher type
            // falls back to "camera" and so never reads past the table.
            std::string kindName = kind == 0 ? camera->getTitleName() : (kind <= 6 ? kKindNames[kind] : "camera");
            kindName.erase(std::remove(kindName.begin(), kindName.end(), ' '), kindName.end());
            // mangleName makes the title fit for an id but puts "ID" in front, which substr(2)
            // takes off again. The result is still a valid id because it starts with "camera-".
            const std::string id = mangleName("camera-" + getNextId() + "-" + kindName).substr(2);
            if (!library)
                library = getElement(m_root, "library_cameras");
            daeElement* element = library->add("camera");
            element->setAttribute("id", id.c_str());
            element->setAttribute("name", ncName(id).c_str());
            daeElement* perspective = element->add("optics")->add("technique_common")->add("perspective");
            // The engine holds the angle in radians, COLLADA wants degrees.
            addElement(perspective, "yfov", float(Ogre::Radian(camera->getCameraParameters().m_fovY).valueDegrees()));
            addElement(perspective, "aspect_ratio", 16.0f / 9.0f);
            addElement(perspective, "znear", 1.0f);
            addElement(perspective, "zfar", 10000.0f);

            const CAxis2Placement& placement = camera->getPlacement();
            Ogre::Matrix4 transform;
            // The correction stands on the right, so it acts first, in the camera's own axes, and
            // the placement's direction is applied after it.
            transform.makeTransform(placement.getLocation(), placement.getScale(), placement.getDirection() * qInverse);
            daeElement* node = visualScene->add("node");
            const std::string nodeId = "node-" + getNextId();
            node->setAttribute("id", nodeId.c_str());
            node->setAttribute("sid", nodeId.c_str());
            node->setAttribute("name", ncName(id).c_str());
            addTransformMatrix(node, transform, false);
            // Keeps the node of the first user camera; later user cameras and predefined ones do
            // not replace it.
            if (kind == 0 && m_renderCameraNode.empty())
                m_renderCameraNode = nodeId;
            node->add("instance_camera")->setAttribute("url", ("#" + id).c_str());
            if (step())
                return false;
        }
    }
    return true;
}

bool CDaeExporter::addLights(daeElement* meshNode, CProduct* product) {
    // Products of other classes and those without lights count as success; false is returned only
    // when addLight reports that the export was stopped.
    if (product->getClassId() != ECI_Furniture)
        return true;
    const CLightOwner* owner = product->asLightOwner();
    if (!owner)
        return true;
    for (size_t i = 0; i < owner->getLightsCount(); ++i) {
        const CLight* light = owner->getLightAt(i);
        // A range test on the enumeration, so it depends on the point type being the first and the
        // spot type the last of the supported values.
        if (light && light->getType() >= CLight::ELT_Point && light->getType() <= CLight::ELT_Spot &&
            !addLight(meshNode, *light))
            return false;
    }
    return true;
}

bool CDaeExporter::addLight(daeElement* parent, const CLight& light) {
    // Fetched here and not in advance, so the library appears only once there is a light to put in
    // it.
    daeElement* library = getElement(m_root, "library_lights");
    daeElement* element = library->add("light");
    const std::string id = "light-" + getNextId();
    element->setAttribute("id", id.c_str());
    const CLight::ELightType type = light.getType();
    daeElement* typed = element->add("technique_common")
                            ->add(type == CLight::ELT_Point ? "point" : type == CLight::ELT_Spot ? "spot" : "directional");
    const CXColor& diffuse = light.getDiffuseColour();
    typed->add("color")->setCharData(numbers({diffuse.getRed(), diffuse.getGreen(), diffuse.getBlue()}));
    Ogre::Matrix4 matrix = Ogre::Matrix4::IDENTITY;
    // Enough for a point light, which has no direction; the other types replace this matrix
    // further down.
    matrix.makeTrans(light.getPosition());
    if (type != CLight::ELT_Directional) {
        addElement(typed, "constant_attenuation", light.getAttenuationConstant());
        addElement(typed, "linear_attenuation", light.getAttenuationLinear());
        addElement(typed, "quadratic_attenuation", light.getAttenuationQuadratic());
        if (type == CLight::ELT_Spot) {
            addElement(typed, "falloff_angle", float(Ogre::Radian(light.getSpotOuterAngle()).valueDegrees()));
            addElement(typed, "falloff_exponent", light.getSpotFalloff());
        }
        // Glow, specular colour and luminosity have no place in COLLADA's common light, so they go
        // into an extra block; a directional light gets none.
        daeElement* extra = element->add("extra")->add("technique");
        extra->setAttribute("profile", "ZELK");
        // The glow's size is only written together with the name of its material.
        if (!light.getBBSMatName().empty()) {
            addElement(extra, "glowName", light.getBBSMatName());
            addElement(extra, "glowWidth", float(light.getBillboardSize().width));
            addElement(extra, "glowHeight", float(light.getBillboardSize().height));
        }
        const CXColor& specular = light.getSpecularColour();
        addElement(extra, "specularRed", specular.getRed());
        addElement(extra, "specularGreen", specular.getGreen());
        addElement(extra, "specularBlue", specular.getBlue());
        addElement(extra, "specularAlpha", specular.getAlpha());
        addElement(extra, "luminosity", light.getLuminosity());
    }
    // Spots and directional lights shine along their node's -Z.
    if (type != CLight::ELT_Point)
        matrix = lookat2matrix(light.getPosition(), light.getPosition() + light.getDirection(), Ogre::Vector3::UNIT_Z);
    // Placed under the product's node, so the light's position and direction are relative to it
    // and follow its transform.
    daeElement* node = parent->add("node");
    addTransformMatrix(node, matrix, false);
    // The layer records whether the light is switched visible, so a hidden one is still exported;
    // directional lights carry no such mark.
    if (type != CLight::ELT_Directional)
        node->setAttribute("layer", light.isVisible() ? "visible" : "notVisible");
    const std::string nodeId = "node-" + getNextId();
    node->setAttribute("id", nodeId.c_str());
    node->setAttribute("sid", nodeId.c_str());
    node->add("instance_light")->setAttribute("url", ("#" + id).c_str());
    // By now the light is fully written; false only tells the caller to stop.
    return !step();
}

} // namespace zelkcore
