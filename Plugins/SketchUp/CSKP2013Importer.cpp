/*
 * Reads a SketchUp model through its C API into an OgreXMLWriter model and turns that into a
 * product. importNative calls prepareImportNative, which parses once; parseSKP then walks the
 * entities recursively through readEntities, readGroup and readInstance down to faces, edges and
 * images. With m_split each placement becomes a tree node with its own transform and local
 * vertices; without it the transforms are multiplied on the way down and applied to the vertices
 * of one shared object. The current node, transform and mirror flag are members that every level
 * must put back before it returns. The texture writer exists only while parseSKP runs, and face
 * helpers and image textures depend on it.
 */
#include "Plugins/SketchUp/CSKP2013Importer.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Model/Products/CProduct.h"

#include <OgreMatrix3.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zelkcore {

using namespace skpapi;

namespace {

// Works for any getter of the form (ref, string*), so groups, definitions, materials, textures and
// images share it. The API fills a string that must already exist, and the string is released on
// both paths; a failed getter gives an empty name.
template <class Ref> std::string nameOf(Ref ref, SUResult (*get)(Ref, SUStringRef*)) {
    SUStringRef string = nullptr;
    SUStringCreate(&string);
    std::string text;
    if (get(ref, &string) == SU_ERROR_NONE) {
        size_t length = 0;
        SUStringGetUTF8Length(string, &length);
        // One byte more than the length, for the terminating zero; the text is then taken by
        // count, without that zero.
        std::vector<char> buffer(length + 1);
        size_t count = 0;
        if (SUStringGetUTF8(string, buffer.size(), buffer.data(), &count) == SU_ERROR_NONE)
            text.assign(buffer.data(), count);
    }
    SUStringRelease(&string);
    return text;
}

// Column-major doubles in inches to a row-major matrix in metres.
Ogre::Matrix4 toMatrix(const SUTransformation& t, float unit) {
    Ogre::Matrix4 m;
    // The translation sits in the last column: row 0, column 3 reads values[12], row 1, column 3
    // reads values[13].
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            m[row][column] = float(t.values[column * 4 + row]);
    // Only the translation is a length. The upper 3x3 part holds rotation and scale, which have no
    // unit, so scaling it too would shrink the geometry twice. With a unit of 0.0254 an offset of
    // 100 becomes 2.54.
    for (int row = 0; row < 3; ++row)
        m[row][3] *= unit;
    return m;
}

Ogre::Vector3 toVector(const SUPoint3D& p) { return {float(p.x), float(p.y), float(p.z)}; }
Ogre::Vector3 toVector(const SUVector3D& p) { return {float(p.x), float(p.y), float(p.z)}; }

// Counts faces by placement, not by definition: a component of 10 faces placed three times adds
// 30. Hidden parts are counted as well, so the total can exceed what is read; it serves the
// progress display alone. Nesting deeper than 64 levels adds nothing.
size_t countFaces(SUEntitiesRef entities, int depth) {
    if (!entities || depth > 64)
        return 0;
    size_t faces = 0;
    SUEntitiesGetNumFaces(entities, &faces);
    size_t groups = 0;
    SUEntitiesGetNumGroups(entities, &groups);
    std::vector<SUGroupRef> groupRefs(groups);
    // The last argument returns how many references were really filled in, and the loop below goes
    // by that number.
    SUEntitiesGetGroups(entities, groups, groupRefs.data(), &groups);
    for (size_t i = 0; i < groups; ++i) {
        SUEntitiesRef inner = nullptr;
        if (SUGroupGetEntities(groupRefs[i], &inner) == SU_ERROR_NONE)
            faces += countFaces(inner, depth + 1);
    }
    size_t instances = 0;
    SUEntitiesGetNumInstances(entities, &instances);
    std::vector<SUComponentInstanceRef> instanceRefs(instances);
    SUEntitiesGetInstances(entities, instances, instanceRefs.data(), &instances);
    for (size_t i = 0; i < instances; ++i) {
        SUComponentDefinitionRef definition = nullptr;
        SUEntitiesRef inner = nullptr;
        if (SUComponentInstanceGetDefinition(instanceRefs[i], &definition) == SU_ERROR_NONE &&
            SUComponentDefinitionGetEntities(definition, &inner) == SU_ERROR_NONE)
            faces += countFaces(inner, depth + 1);
    }
    return faces;
}

std::string lowered(std::string text) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 names can be where char is signed.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

CSKP2013Importer::CSKP2013Importer(std::string path, bool importBackFaces, bool split, bool mergeSubmeshes,
                                   bool importLines)
    : m_path(std::move(path)), m_importLines(importLines), m_importBackFaces(importBackFaces), m_split(split),
      m_mergeSubmeshes(mergeSubmeshes) {
    // Must come before any other API call of this object; the destructor holds the matching
    // SUTerminate.
    SUInitialize();
    m_model = std::make_unique<OgreXMLWriter::Model>(
        CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_path)), false);
}

// Members are destroyed after the destructor's body, which would be after SUTerminate; emptying
// them here puts their release before it.
CSKP2013Importer::~CSKP2013Importer() {
    m_textureCache.clear();
    m_definitionCache.clear();
    m_model.reset();
    SUTerminate();
}

// "Wood.JPG" gives "jpg", while "wood.bmp" or a name without an extension gives "tiff".
std::string CSKP2013Importer::textureExtension(const std::string& fileName) {
    const std::string extension = lowered(CXFileManager::pathExtension(fileName));
    return extension == "png" || extension == "jpg" || extension == "jpeg" ? extension : "tiff";
}

std::vector<std::string> CSKP2013Importer::getImportedMaterialNameList() const {
    return m_model ? m_model->importedMaterialNames() : std::vector<std::string>();
}

std::vector<std::string> CSKP2013Importer::getImportedMeshNameList() const {
    return m_model ? m_model->importedMeshNames() : std::vector<std::string>();
}

// The outcome of the first call is kept, failure included, so a caller may prepare early and
// importNative will not parse again. The tree passes run once as well, and only on a tree that was
// read completely.
bool CSKP2013Importer::prepareImportNative() {
    if (m_prepared)
        return m_parsed;
    m_prepared = true;
    m_parsed = parseSKP();
    if (m_parsed && m_split) {
        m_model->makeTreeGood();
        m_model->combineObjects(false, true);
    }
    return m_parsed;
}

// The lock is held for the whole import. beginImport and endImport must stay paired, which is why
// failures fall through to the end instead of returning early.
CObjPointer<CProduct> CSKP2013Importer::importNative(CSpatialStructure* structure, CBaseImporterExtras& extras) {
    CXOgreLockGuard lock;
    CGlobals::beginImport();
    CObjPointer<CProduct> product;
    if (structure && prepareImportNative()) {
        // m_keepCulling has its final value only after parsing, because readFace may clear it.
        product = m_model->toNative(structure, m_keepCulling);
        if (product) {
            setImportedProductName(m_path, product.get());
            if (product->isKindOf(ECI_Furniture))
                alignAndSetProductOrigin(product.get(), 4);
            extras.importedMaterialNames = m_model->importedMaterialNames();
            extras.importedMeshNames = m_model->importedMeshNames();
        }
    }
    CGlobals::endImport();
    return product;
}

// False means that nothing usable was read: cancelled, not opened, or an element failed. Only a
// file that cannot be opened sets m_error.
bool CSKP2013Importer::parseSKP() {
    if (isCancelled())
        return false;
    // A model handed in beforehand takes the place of the file, and m_path is then not opened.
    SUModelRef model = m_givenModel;
    if (!model) {
        std::string error;
        SUModelCreateFromFile(&model, m_path.c_str(), &error);
        if (!model) {
            m_error = error.empty() ? std::string(kUnsupportedText) : error;
            CXLogMessage(0, "CSKP2013Importer: %s: %s", m_path.c_str(), m_error.c_str());
            return false;
        }
    }
    SUEntitiesRef entities = nullptr;
    // The writer is created only if the entities were found, so this early return leaves none
    // behind.
    if (SUModelGetEntities(model, &entities) != SU_ERROR_NONE || SUTextureWriterCreate(&m_textureWriter) != SU_ERROR_NONE)
        return false;
    SURenderingOptionsRef options = nullptr;
    if (SUModelGetRenderingOptions(model, &options) == SU_ERROR_NONE) {
        SUTypedValueRef value = nullptr;
        SUTypedValueCreate(&value);
        // If the option cannot be read, m_drawHidden keeps the value it had.
        if (SURenderingOptionsGetValue(options, "DrawHidden", &value) == SU_ERROR_NONE)
            SUTypedValueGetBool(value, &m_drawHidden);
        SUTypedValueRelease(&value);
    }
    m_totalFaces = countFaces(entities, 0);
    m_facesRead = 0;
    // The walk starts at the root with the identity transform and the default material name as the
    // inherited one. Faces without a material on themselves or on a parent end up with that
    // default.
    m_currentNode = m_model->root();
    m_currentTransform = Ogre::Matrix4::IDENTITY;
    m_currentMirrored = false;
    m_definitionCache.clear();
    const bool read = readEntities(entities, OgreXMLWriter::Material::defaultMaterialName);
    // Released only after the complete walk, since readFace and writeTexture use it at every
    // depth.
    SUTextureWriterRelease(&m_textureWriter);
    return read && !isCancelled();
}

// Reading 250 of 1000 faces reports 25. A total of 0 reports 0 and avoids the division, and the
// upper bound covers models nested deeper than countFaces goes, where more faces are read than
// were counted.
void CSKP2013Importer::reportFace() {
    ++m_facesRead;
    const unsigned short percent =
        m_totalFaces == 0 ? 0
                          : (m_facesRead >= m_totalFaces ? 100
                                                         : static_cast<unsigned short>(std::lround(
                                                               100.0 * double(m_facesRead) / double(m_totalFaces))));
    updateProgress(percent);
}

// One level of the model. False ends the whole import, because each caller passes it upwards;
// elements that are merely skipped, such as hidden ones, return true. `inherited` is the material
// name for anything on this level that has none of its own.
bool CSKP2013Importer::readEntities(SUEntitiesRef entities, const std::string& inherited) {
    if (isCancelled())
        return false;
    size_t count = 0;
    SUEntitiesGetNumGroups(entities, &count);
    std::vector<SUGroupRef> groups(count);
    SUEntitiesGetGroups(entities, count, groups.data(), &count);
    for (size_t i = 0; i < count; ++i)
        if (isCancelled() || !readGroup(groups[i], inherited))
            return false;
    SUEntitiesGetNumInstances(entities, &count);
    std::vector<SUComponentInstanceRef> instances(count);
    SUEntitiesGetInstances(entities, count, instances.data(), &count);
    for (size_t i = 0; i < count; ++i)
        if (isCancelled() || !readInstance(instances[i], inherited))
            return false;
    SUEntitiesGetNumFaces(entities, &count);
    std::vector<SUFaceRef> faces(count);
    SUEntitiesGetFaces(entities, count, faces.data(), &count);
    for (size_t i = 0; i < count; ++i) {
        if (isCancelled() || !readFace(faces[i], inherited))
            return false;
        // Also reached for a face that readFace skipped, because countFaces counted that one too.
        reportFace();
    }
    if (m_importLines) {
        if (!readEdges(entities))
            return false;
        updateProgress(m_totalFaces == 0 ? 0 : 100);
    }
    SUEntitiesGetNumImages(entities, &count);
    std::vector<SUImageRef> images(count);
    SUEntitiesGetImages(entities, count, images.data(), &count);
    for (size_t i = 0; i < count; ++i)
        if (isCancelled() || !readImage(images[i], inherited))
            return false;
    return !isCancelled();
}

// Decides whether an element is read and, if it carries a material, replaces `inherited` with that
// name. A group painted "Oak" thus hands "Oak" to everything below it that is unpainted.
// m_drawHidden lets hidden elements through but not those on an invisible layer; a layer that
// cannot be queried counts as visible. Reading the material also adds it to the model.
bool CSKP2013Importer::passesFilter(SUDrawingElementRef element, std::string& inherited) {
    bool hidden = false;
    SUDrawingElementGetHidden(element, &hidden);
    if (hidden && !m_drawHidden)
        return false;
    SULayerRef layer = nullptr;
    bool visible = true;
    if (SUDrawingElementGetLayer(element, &layer) == SU_ERROR_NONE && SULayerGetVisibility(layer, &visible) == SU_ERROR_NONE &&
        !visible)
        return false;
    SUMaterialRef material = nullptr;
    if (SUDrawingElementGetMaterial(element, &material) == SU_ERROR_NONE && material)
        inherited = readMaterial(material);
    return true;
}

bool CSKP2013Importer::readGroup(SUGroupRef group, const std::string& given) {
    // A copy, so that this group's material reaches its children but not its siblings.
    std::string inherited = given;
    if (!passesFilter(SUGroupToDrawingElement(group), inherited))
        return true;
    SUTransformation transform;
    SUEntitiesRef entities = nullptr;
    if (SUGroupGetTransform(group, &transform) != SU_ERROR_NONE || SUGroupGetEntities(group, &entities) != SU_ERROR_NONE)
        return false;
    // No cache key: each group is read anew, unlike component instances.
    return readTransformed(toMatrix(transform, m_unitFactor), nameOf(group, &SUGroupGetName), entities, inherited,
                           nullptr);
}

// The name is tested before the filter, so a skipped figure does not bring its material into the
// model. The prefix test looks at position 0 only: "2D_Man" is skipped, "Wall 2D_" is not.
bool CSKP2013Importer::readInstance(SUComponentInstanceRef instance, const std::string& given) {
    SUComponentDefinitionRef definition = nullptr;
    if (SUComponentInstanceGetDefinition(instance, &definition) != SU_ERROR_NONE)
        return false;
    const std::string name = nameOf(definition, &SUComponentDefinitionGetName);
    // Flat figures stand in a model only to show its scale.
    if (name.rfind("2D_", 0) == 0)
        return true;
    std::string inherited = given;
    if (!passesFilter(SUComponentInstanceToDrawingElement(instance), inherited))
        return true;
    SUTransformation transform;
    SUEntitiesRef entities = nullptr;
    if (SUComponentInstanceGetTransform(instance, &transform) != SU_ERROR_NONE ||
        SUComponentDefinitionGetEntities(definition, &entities) != SU_ERROR_NONE)
        return false;
    // The inherited material is part of the key because unpainted faces take it on: "Chair" under
    // "Oak" and "Chair" under "Steel" need two separate entries, or the second would show the
    // first one's material.
    const std::pair<std::string, std::string> key(name, inherited);
    return readTransformed(toMatrix(transform, m_unitFactor), name, entities, inherited, &key);
}

// Reads a group or component under its transform. Split mode hangs a new node below the current
// one and can reuse an earlier reading of the same definition; otherwise the transform is
// multiplied into the current one. The entities are read relative to whichever was set, and the
// former state returns afterwards, on failure too.
bool CSKP2013Importer::readTransformed(const Ogre::Matrix4& transform, const std::string& leafName,
                                       SUEntitiesRef entities, const std::string& inherited,
                                       const std::pair<std::string, std::string>* cacheKey) {
    if (m_split) {
        const Node previous = m_currentNode;
        auto node = std::make_shared<OgreXMLWriter::ObjectTree>();
        node->transform = transform;
        previous->leaf->addNode(node);
        bool read = true;
        if (cacheKey) {
            if (const auto cached = m_definitionCache.find(*cacheKey); cached != m_definitionCache.end()) {
                // Each placement gets its own clone, so later changes to one branch of the tree do
                // not reach the cached leaf.
                node->setLeaf(OgreXMLWriter::ObjectTreeUtils::cloneObjectTreeLeaf(cached->second));
                return true;
            }
        }
        auto leaf = std::make_shared<OgreXMLWriter::ObjectTree::Leaf>();
        leaf->name = leafName;
        node->setLeaf(leaf);
        m_currentNode = node;
        read = readEntities(entities, inherited);
        m_currentNode = previous;
        // Stored only after a full reading; an interrupted one would otherwise be cloned as if it
        // were complete.
        if (cacheKey && read)
            m_definitionCache[*cacheKey] = leaf;
        return read;
    }
    const Ogre::Matrix4 previous = m_currentTransform;
    const bool previousMirrored = m_currentMirrored;
    // The parent stands on the left, so a vertex goes through the inner transform first and the
    // outer one after it.
    m_currentTransform = m_currentTransform * transform;
    // A negative determinant means an odd number of mirrorings. It is taken from the combined
    // matrix, so a mirrored part inside a mirrored group, -1 * -1 = 1, counts as not mirrored.
    // convertSide uses the flag to choose the winding.
    m_currentMirrored = m_currentTransform.determinant() < 0;
    const bool read = readEntities(entities, inherited);
    m_currentTransform = previous;
    m_currentMirrored = previousMirrored;
    return read;
}

// Content is made on first use, so a node that only groups others stays without an object. Without
// m_split the current node remains the root, and all faces and edges gather in its object.
OgreXMLWriter::Object& CSKP2013Importer::currentObject() {
    if (!m_currentNode->leaf->content)
        m_currentNode->leaf->setContent(std::make_shared<OgreXMLWriter::Object>());
    return *m_currentNode->leaf->content;
}

// The name is the identity: the first material read under a name stays, and later uses return at
// once without writing its texture again.
std::string CSKP2013Importer::readMaterial(SUMaterialRef material) {
    const std::string name = nameOf(material, &SUMaterialGetName);
    if (m_model->containsMaterial(name))
        return name;
    auto made = std::make_shared<OgreXMLWriter::Material>(name);
    SUColor colour;
    SUMaterialGetColor(material, &colour);
    SUMaterialType type = SUMaterialType_Colored;
    SUMaterialGetType(material, &type);
    SUTextureRef texture = nullptr;
    const bool textured = type != SUMaterialType_Colored && SUMaterialGetTexture(material, &texture) == SU_ERROR_NONE;
    // Bytes become the range 0..1. The colour's own alpha is not used here; transparency comes
    // only from the opacity setting below.
    made->diffuse = Ogre::ColourValue(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f);
    if (textured) {
        // Packs as alpha, red, green, blue: 255, 16, 32, 48 gives 0xFF102030. The casts come
        // before the shifts because 255 << 24 does not fit a signed 32-bit int. The value keeps
        // differently coloured uses of one image apart in writeTexture.
        const uint32_t packed = uint32_t(colour.alpha) << 24 | uint32_t(colour.red) << 16 | uint32_t(colour.green) << 8 |
                                uint32_t(colour.blue);
        // The stored name may be a whole path from another machine; only its last part is used.
        const std::string file = CXFileManager::lastPathComponent(nameOf(texture, &SUTextureGetFileName));
        made->texturePath = writeTexture(nullptr, texture, file, packed);
        size_t width = 0, height = 0;
        double s = 1, t = 1;
        SUTextureGetDimensions(texture, &width, &height, &s, &t);
        made->textureSScale = float(s);
        made->textureTScale = float(t);
    }
    made->specular = Ogre::ColourValue::Black;
    made->ambient = Ogre::ColourValue(0.8f * made->diffuse.r, 0.8f * made->diffuse.g, 0.8f * made->diffuse.b, 1.0f);
    bool useOpacity = false;
    SUMaterialGetUseOpacity(material, &useOpacity);
    if (useOpacity) {
        double opacity = 1;
        SUMaterialGetOpacity(material, &opacity);
        // All four colours share the one alpha, which replaces the 1.0 set above for diffuse and
        // ambient.
        made->ambient.a = made->diffuse.a = made->specular.a = made->emissive.a = float(opacity);
    }
    m_model->addMaterial(made);
    return name;
}

// Saves a picture from one of two sources: through the texture writer when `entity` is given, as
// for images, or directly from `texture`, as for materials. The caller passes null for the other
// one. An empty result means failure, and convertSide then treats the material as untextured.
std::string CSKP2013Importer::writeTexture(SUEntityRef entity, SUTextureRef texture, const std::string& fileName,
                                           uint32_t packedColour) {
    const std::string stem = CXFileManager::stringByDeletingPathExtension(fileName);
    const std::pair<std::string, uint32_t> key(stem, packedColour);
    if (const auto cached = m_textureCache.find(key); cached != m_textureCache.end())
        return cached->second;
    const std::string folder = CXFileManager::stringByDeletingLastPathComponent(newTemporaryPicturePath("png"));
    std::string name = CGlobals::adaptName(stem);
    // The colour keeps files apart that share a picture: "Brick.png" in opaque white becomes
    // "Brick_4294967295.png" if adaptName leaves the stem alone. Images pass an entity and get no
    // suffix.
    if (!entity) {
        name += "_";
        name += std::to_string(packedColour);
    }
    name += ".";
    name += textureExtension(fileName);
    const std::string path = CXFileManager::stringByAppendingPathComponent(folder, name);
    SUResult written = SU_ERROR_GENERIC;
    try {
        if (entity) {
            long id = 0;
            // Loading yields the id under which the writer then saves the picture, so it has to
            // come first.
            written = SUTextureWriterLoadEntity(m_textureWriter, entity, &id);
            if (written == SU_ERROR_NONE)
                written = SUTextureWriterWriteTexture(m_textureWriter, id, path.c_str(), false);
        } else {
            written = SUTextureWriteToFile(texture, path.c_str());
        }
        // FreeImage may leave another context current.
        CXOgreLock::restoreContext();
    } catch (...) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", __FILE__, unsigned(__LINE__));
        return std::string();
    }
    if (written != SU_ERROR_NONE) {
        CXLogMessage(0, entity ? "CSKP2013Importer failed to save source image '%s' to dest image '%s'"
                               : "CSKP2013Importer failed to save source texture '%s' to dest texture '%s'",
                     fileName.c_str(), path.c_str());
        return std::string();
    }
    // Registered and cached only after success, so a later request with the same key tries again
    // after a failure.
    CXFileManager::addTmpPath(path);
    m_textureCache[key] = path;
    return path;
}

// Picks the materials of both sides and converts one or both of them. A face that is filtered out,
// or for which no mesh helper can be made, is skipped without ending the import.
bool CSKP2013Importer::readFace(SUFaceRef face, const std::string& given) {
    std::string inherited = given;
    if (!passesFilter(SUFaceToDrawingElement(face), inherited))
        return true;
    SUMeshHelperRef helper = nullptr;
    if (SUMeshHelperCreateWithTextureWriter(&helper, face, m_textureWriter) != SU_ERROR_NONE || !helper)
        return true;
    SUVector3D normal;
    SUFaceGetNormal(face, &normal);
    Ogre::Vector3 n = toVector(normal);
    // Split mode leaves vertices in the node's own space, so the normal has to stay there too.
    if (!m_split) {
        n = m_currentTransform.linear() * n;
        n.normalise();
    }
    std::string frontName = inherited, backName = inherited;
    SUMaterialRef front = nullptr, back = nullptr;
    const bool hasFront = SUFaceGetFrontMaterial(face, &front) == SU_ERROR_NONE && front;
    const bool hasBack = SUFaceGetBackMaterial(face, &back) == SU_ERROR_NONE && back;
    if (hasFront)
        frontName = readMaterial(front);
    if (hasBack)
        backName = readMaterial(back);
    // A side without a material borrows from the other; if neither has one, both use the inherited
    // name. That name may be the default, which nothing has added yet, whereas names from
    // readMaterial are in the model already.
    if (!hasBack) {
        if (!hasFront && !m_model->containsMaterial(inherited))
            m_model->addMaterial(std::make_shared<OgreXMLWriter::Material>(inherited));
        backName = frontName;
    } else if (!hasFront) {
        frontName = backName;
    } else if (!m_importBackFaces) {
        // Two different materials can be shown only with separate geometry for the back, so back
        // faces are switched on and stay on for the faces that follow. With the same material on
        // both sides one geometry is enough, and m_keepCulling is cleared for toNative instead.
        if (frontName != backName)
            m_importBackFaces = true;
        else
            m_keepCulling = false;
    }
    convertSide(face, helper, true, frontName, hasFront, hasBack, n);
    if (m_importBackFaces)
        convertSide(face, helper, false, backName, hasFront, hasBack, n);
    SUMeshHelperRelease(&helper);
    return true;
}

// Adds one side of a face to the current mesh: positions and normals first, then texture
// coordinates, and last the triangles with their material. The helper has a single set of vertices
// for both sides, so the back differs by negated normals, its choice of coordinates and the
// reversed winding.
void CSKP2013Importer::convertSide(SUFaceRef, SUMeshHelperRef helper, bool front, const std::string& material,
                                   bool hasFrontMaterial, bool hasBackMaterial, const Ogre::Vector3& faceNormal) {
    size_t count = 0;
    SUMeshHelperGetNumVertices(helper, &count);
    std::vector<SUPoint3D> points(count), stq(count);
    std::vector<SUVector3D> normals(count);
    SUMeshHelperGetVertices(helper, count, points.data(), &count);
    SUMeshHelperGetNormals(helper, count, normals.data(), &count);
    const std::shared_ptr<OgreXMLWriter::Material> described = m_model->getMaterial(material);
    const bool textured = described && !described->texturePath.empty();
    std::vector<OgreXMLWriter::VertexInfo> vertices(count);
    for (size_t i = 0; i < count; ++i) {
        Ogre::Vector3 p = toVector(points[i]) * m_unitFactor;
        Ogre::Vector3 nrm = toVector(normals[i]);
        if (!front)
            nrm = -nrm;
        if (!m_split) {
            p = m_currentTransform * p;
            nrm = m_currentTransform.linear() * nrm;
            nrm.normalise();
        }
        vertices[i].position = p;
        vertices[i].normal = nrm;
    }
    if (textured) {
        // Coordinates must come from the side that supplied the material. If only the front has
        // one, both sides take the front coordinates; if only the back has one, both take the
        // back's; with two materials each side uses its own.
        const bool useFront = front ? hasFrontMaterial : !hasBackMaterial;
        if (useFront)
            SUMeshHelperGetFrontSTQCoords(helper, count, stq.data(), &count);
        else
            SUMeshHelperGetBackSTQCoords(helper, count, stq.data(), &count);
        for (size_t i = 0; i < count; ++i) {
            double s = stq[i].x, t = stq[i].y;
            // The third component is a projective divisor: (1, 0.5, 2) becomes (0.5, 0.25). A zero
            // divisor leaves s and t undivided.
            if (stq[i].z != 0) {
                s /= stq[i].z;
                t /= stq[i].z;
            }
            vertices[i].uv = Ogre::Vector2(float(s), float(t));
        }
    } else if (count > 0) {
        // Generated coordinates: the face turned to look up, its larger extent spanning 0..1.
        Ogre::Quaternion turn = Ogre::Vector3(faceNormal).getRotationTo(Ogre::Vector3::UNIT_Z, Ogre::Vector3::UNIT_X);
        // A normal pointing straight down has no unique shortest rotation to +Z, so within 0.1
        // degrees of it a half turn about X is set explicitly.
        if (faceNormal.angleBetween(Ogre::Vector3::NEGATIVE_UNIT_Z) < Ogre::Radian(Ogre::Degree(0.1f)))
            turn.FromAngleAxis(Ogre::Degree(180), Ogre::Vector3::UNIT_X);
        std::vector<Ogre::Vector2> flat(count);
        // The bounds start inverted, so the first vertex replaces both of them.
        Ogre::Vector2 low(1e30f, 1e30f), high(-1e30f, -1e30f);
        for (size_t i = 0; i < count; ++i) {
            const Ogre::Vector3 r = turn * vertices[i].position;
            flat[i] = Ogre::Vector2(r.x, r.y);
            low.makeFloor(flat[i]);
            high.makeCeil(flat[i]);
        }
        // Dividing both axes by the larger extent keeps the proportions: a face of 4 by 2 gets u
        // from 0 to 1 and v from 1 down to 0.5. An extent of 0 would divide by zero, so such
        // vertices get (0, 0).
        const float extent = std::max(high.x - low.x, high.y - low.y);
        for (size_t i = 0; i < count; ++i)
            vertices[i].uv = extent > 0 ? Ogre::Vector2((flat[i].x - low.x) / extent, 1 - (flat[i].y - low.y) / extent)
                                        : Ogre::Vector2::ZERO;
    }
    OgreXMLWriter::Mesh& mesh = *currentObject().mesh;
    // Translates the helper's vertex numbers into the mesh's own; the triangles below must go
    // through it, since the mesh already holds vertices of other faces.
    std::vector<uint32_t> registered;
    mesh.registerVertices(vertices, registered);
    size_t triangles = 0;
    SUMeshHelperGetNumTriangles(helper, &triangles);
    std::vector<size_t> indices(triangles * 3);
    SUMeshHelperGetVertexIndices(helper, indices.size(), indices.data(), &triangles);
    // Taken before any triangle is added, so the material range starts exactly at this side's
    // first face.
    const auto firstFace = static_cast<uint32_t>(mesh.faces().size());
    uint32_t added = 0;
    // Front triangles keep their winding unless the transform mirrors; back ones turn.
    const bool keep = m_split ? front : (front != m_currentMirrored);
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        // Triangles that point past the registered vertices are dropped and not counted, so
        // `added` matches the faces really in the mesh.
        if (indices[i] >= registered.size() || indices[i + 1] >= registered.size() || indices[i + 2] >= registered.size())
            continue;
        const uint32_t a = registered[indices[i]], b = registered[indices[i + 1]], c = registered[indices[i + 2]];
        if (keep)
            mesh.addFace(a, b, c);
        else
            mesh.addFace(b, a, c);
        ++added;
    }
    if (added)
        mesh.setMaterialForFaces(material, firstFace, added, m_mergeSubmeshes);
}

// Reads loose edges as lines, with one material per colour that equal colours share. Unlike a
// hidden edge, one whose end points cannot be read ends the import.
bool CSKP2013Importer::readEdges(SUEntitiesRef entities) {
    size_t count = 0;
    // The argument true asks for standalone edges, leaving out those that bound a face.
    SUEntitiesGetNumEdges(entities, true, &count);
    std::vector<SUEdgeRef> edges(count);
    SUEntitiesGetEdges(entities, true, count, edges.data(), &count);
    for (size_t i = 0; i < count; ++i) {
        bool hidden = false;
        SUDrawingElementGetHidden(SUDrawingElementFromEntity(SUEdgeToEntity(edges[i])), &hidden);
        // Hidden edges stay out whatever the model shows.
        if (hidden)
            continue;
        SUColor colour;
        SUEdgeGetColor(edges[i], &colour);
        const std::string material = m_model->getOrCreateMaterialWithDiffuseColor(
            Ogre::ColourValue(colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f));
        SUVertexRef start = nullptr, end = nullptr;
        SUPoint3D a, b;
        if (SUEdgeGetStartVertex(edges[i], &start) != SU_ERROR_NONE || SUEdgeGetEndVertex(edges[i], &end) != SU_ERROR_NONE ||
            SUVertexGetPosition(start, &a) != SU_ERROR_NONE || SUVertexGetPosition(end, &b) != SU_ERROR_NONE)
            return false;
        std::vector<OgreXMLWriter::VertexInfo> ends(2);
        ends[0].position = toVector(a) * m_unitFactor;
        ends[1].position = toVector(b) * m_unitFactor;
        if (!m_split)
            for (auto& e : ends)
                e.position = m_currentTransform * e.position;
        OgreXMLWriter::Mesh& mesh = *currentObject().mesh;
        std::vector<uint32_t> registered;
        mesh.registerVertices(ends, registered);
        mesh.addEdge(registered[0], registered[1], material);
        // The edge just added is the last one, hence size() - 1.
        mesh.setMaterialForEdge(material, static_cast<uint32_t>(mesh.edges().size() - 1));
    }
    return true;
}

// Turns a placed image into a textured rectangle of two triangles. The material is named after the
// picture file without its extension, so a second placement of the same picture reuses it.
bool CSKP2013Importer::readImage(SUImageRef image, const std::string& given) {
    std::string inherited = given;
    if (!passesFilter(SUImageToDrawingElement(image), inherited))
        return true;
    const std::string file = CXFileManager::lastPathComponent(nameOf(image, &SUImageGetFileName));
    const std::string name = CXFileManager::stringByDeletingPathExtension(file);
    if (!m_model->containsMaterial(name)) {
        auto material = std::make_shared<OgreXMLWriter::Material>(name);
        // The entity makes writeTexture go through the texture writer; the colour 0 is then only
        // part of the cache key.
        material->texturePath = writeTexture(SUImageToEntity(image), nullptr, file, 0);
        material->ambient = material->diffuse * 0.8f;
        material->ambient.a = 1.0f;
        m_model->addMaterial(material);
    }
    size_t width = 0, height = 0;
    SUTransformation transform;
    // This return comes before m_currentNode changes, so there is nothing to put back.
    if (SUImageGetPixelDimensions(image, &width, &height) != SU_ERROR_NONE ||
        SUImageGetTransform(image, &transform) != SU_ERROR_NONE)
        return false;
    Ogre::Matrix4 placed = toMatrix(transform, m_unitFactor);
    const Node previous = m_currentNode;
    // The new node gets no transform of its own: `placed` goes straight into the corners. Without
    // m_split the transforms of the parents have to be multiplied in as well.
    if (m_split) {
        auto node = std::make_shared<OgreXMLWriter::ObjectTree>();
        auto leaf = std::make_shared<OgreXMLWriter::ObjectTree::Leaf>();
        leaf->name = "Image_" + name;
        leaf->setContent(std::make_shared<OgreXMLWriter::Object>());
        node->setLeaf(leaf);
        previous->leaf->addNode(node);
        m_currentNode = node;
    } else {
        placed = m_currentTransform * placed;
    }
    // Each pixel counts as one source unit before `placed` sizes the rectangle: with a factor of
    // 0.0254, 200 pixels give 5.08.
    const float w = float(width) * m_unitFactor, h = float(height) * m_unitFactor;
    const Ogre::Vector3 corners[4] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    // v runs downwards, so the bottom corners have v = 1 and the top ones v = 0, in the same order
    // as `corners`.
    const Ogre::Vector2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    Ogre::Vector3 normal = placed.linear() * Ogre::Vector3::UNIT_Z;
    normal.normalise();
    OgreXMLWriter::Mesh& mesh = *currentObject().mesh;
    const auto side = [&](bool front) {
        std::vector<OgreXMLWriter::VertexInfo> vertices(4);
        for (int i = 0; i < 4; ++i)
            vertices[size_t(i)] = {placed * corners[i], front ? normal : -normal, uvs[i]};
        std::vector<uint32_t> r;
        mesh.registerVertices(vertices, r);
        const auto first = static_cast<uint32_t>(mesh.faces().size());
        if (front) {
            mesh.addFace(r[0], r[1], r[2]);
            mesh.addFace(r[0], r[2], r[3]);
        } else {
            // The same two triangles as in front with their first two corners swapped, which
            // reverses the winding to suit the negated normal.
            mesh.addFace(r[1], r[0], r[2]);
            mesh.addFace(r[2], r[0], r[3]);
        }
        mesh.setMaterialForFaces(name, first, 2, true);
    };
    side(true);
    // The flag may have been set by a face read earlier, not only by the constructor.
    if (m_importBackFaces)
        side(false);
    // Elements read after this image must go to the former node, not into the image's.
    m_currentNode = previous;
    return true;
}

} // namespace zelkcore
