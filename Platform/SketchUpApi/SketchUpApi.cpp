/*
 * Keeps a scene model in plain heap objects behind a C-style interface of handles and result
 * codes. Handles are raw pointers: a create call gives the object to the caller, and adding it to
 * a container or attaching a texture hands ownership on, while getters lend pointers that stay
 * with their owner. Geometry enters as single faces and edges or in bulk through a geometry input
 * that is poured into an entities container. Faces leave as triangle meshes, made by projecting
 * their loops into a plane and triangulating them there. Textures are read and written through
 * FreeImage.
 */
#include "Platform/SketchUpApi/SketchUpApi.h"

#include "Platform/PolygonClipper/PolygonClipper.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>

namespace skpapi {

namespace {

// Lends raw pointers out of an owning list; the list keeps ownership, so the caller must not
// release them. The count reports how many were written: with five items and a length of 3, three
// are written and the count is 3.
template <class T> SUResult fill(const std::vector<std::unique_ptr<T>>& items, size_t length, T** out, size_t* count) {
    if (!out || !count)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *count = std::min(length, items.size());
    for (size_t i = 0; i < *count; ++i)
        out[i] = items[i].get();
    return SU_ERROR_NONE;
}

// The string handle must already have been made with SUStringCreate, since the text is stored in
// the existing object and replaces what it held.
SUResult setText(SUStringRef* out, const std::string& text) {
    if (!out || !*out)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    (*out)->text = text;
    return SU_ERROR_NONE;
}

SUVector3D cross(const SUVector3D& a, const SUVector3D& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const SUVector3D& a, const SUVector3D& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
SUVector3D minus(const SUPoint3D& a, const SUPoint3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
// A zero vector comes back as zero instead of being divided by its length. SUFaceCreate relies on
// this to recognise loops without a direction.
SUVector3D unit(const SUVector3D& v) {
    const double length = std::sqrt(dot(v, v));
    return length > 0 ? SUVector3D{v.x / length, v.y / length, v.z / length} : SUVector3D{0, 0, 0};
}

// Newell's normal of the loop: its direction follows the winding.
SUVector3D loopNormal(const std::vector<SUPoint3D>& loop) {
    SUVector3D n;
    // The last point is joined to the first by the modulo. For the square (0,0,0), (1,0,0),
    // (1,1,0), (0,1,0) the z terms are 0, 0, 2 and 0, so the sum is (0,0,2), twice the area, and
    // the unit normal is (0,0,1). Reversing the points flips the sign.
    for (size_t i = 0; i < loop.size(); ++i) {
        const SUPoint3D& a = loop[i];
        const SUPoint3D& b = loop[(i + 1) % loop.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return unit(n);
}

// Two axes of the plane of normal n, right-handed with it; a face lying flat keeps x as its first.
void planeAxes(const SUVector3D& n, SUVector3D& u, SUVector3D& v) {
    // The near-flat branch takes the x axis with its part along n removed; since |n.z| is at least
    // 0.9, n.x stays small and the result cannot vanish. The other branch takes z × n, which is
    // horizontal and non-zero because n is far from vertical. For n = (1,0,0) it gives u = (0,1,0)
    // and v = (0,0,1), so v points upwards on a wall.
    if (std::fabs(n.z) >= 0.9)
        u = unit(SUVector3D{1 - n.x * n.x, -n.x * n.y, -n.x * n.z});
    else
        u = unit(cross(SUVector3D{0, 0, 1}, n));
    v = cross(n, u);
}

// Infinities and NaN are turned away before a face is built, because they would spread through the
// normal and the projection into every vertex of the mesh.
bool finitePoints(const SUPoint3D* points, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            return false;
    return true;
}

// The format follows the file name's extension, and a name FreeImage does not recognise is written
// as PNG.
FREE_IMAGE_FORMAT formatOf(const std::string& path) {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.c_str());
    return format == FIF_UNKNOWN ? FIF_PNG : format;
}

// Saves tightly packed RGBA pixels, four bytes each with the top row first. The pixel buffer must
// cover the stated size, for instance 16 bytes for a 2 by 2 texture, as the loops below index it
// without further tests.
SUResult writeTexture(const Texture& texture, const char* path) {
    if (!path || texture.width == 0 || texture.height == 0 || texture.rgba.size() < texture.width * texture.height * 4)
        return SU_ERROR_INVALID_INPUT;
    const FREE_IMAGE_FORMAT format = formatOf(path);
    // Formats outside these three get a 24-bit bitmap, and the alpha byte is dropped for them. The
    // pixel step of 4 or 3 bytes below must agree with the depth allocated here.
    const bool alpha = format == FIF_PNG || format == FIF_TIFF || format == FIF_TARGA;
    FIBITMAP* bitmap = FreeImage_Allocate(int(texture.width), int(texture.height), alpha ? 32 : 24);
    if (!bitmap)
        return SU_ERROR_GENERIC;
    for (size_t y = 0; y < texture.height; ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap, int(texture.height - 1 - y));
        for (size_t x = 0; x < texture.width; ++x) {
            const uint8_t* p = &texture.rgba[(y * texture.width + x) * 4];
            BYTE* q = line + x * (alpha ? 4 : 3);
            // The channel positions come from FreeImage's constants because its byte order in
            // memory depends on the platform.
            q[FI_RGBA_RED] = p[0];
            q[FI_RGBA_GREEN] = p[1];
            q[FI_RGBA_BLUE] = p[2];
            if (alpha)
                q[FI_RGBA_ALPHA] = p[3];
        }
    }
    // The bitmap is unloaded whether or not saving worked, so the outcome is kept in a variable
    // first.
    const bool saved = FreeImage_Save(format, bitmap, path, 0);
    FreeImage_Unload(bitmap);
    return saved ? SU_ERROR_NONE : SU_ERROR_SERIALIZATION;
}

} // namespace

// Neither call does anything, so the functions below do not depend on them having run.
void SUInitialize() {}
void SUTerminate() {}

// The new model belongs to the caller, who ends it with SUModelRelease.
SUResult SUModelCreate(SUModelRef* model) {
    if (!model)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *model = new Model;
    return SU_ERROR_NONE;
}

// Deletes the model together with the entities it contains, so handles borrowed from it are dead
// afterwards. The caller's handle is set to null, which makes a second release through the same
// variable return an error. Other copies of the handle are not reset.
SUResult SUModelRelease(SUModelRef* model) {
    if (!model || !*model)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *model;
    *model = nullptr;
    return SU_ERROR_NONE;
}

// Reading model files is not supported, and the path is ignored. The handle is cleared so that a
// caller who looks at it after the failure finds null and not an old value.
SUResult SUModelCreateFromFile(SUModelRef* model, const char*, std::string* error) {
    if (model)
        *model = nullptr;
    if (error)
        *error = kUnsupportedText;
    return SU_ERROR_UNSUPPORTED;
}

// Neither the model nor the path is looked at; the outcome is the same for any input.
SUResult SUModelSaveToFileWithVersion(SUModelRef, const char*, int, std::string* error) {
    if (error)
        *error = kUnsupportedText;
    return SU_ERROR_UNSUPPORTED;
}

// Lends the address of a member of the model: it must not be released, and it is valid as long as
// the model lives.
SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities) {
    if (!model)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!entities)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *entities = &model->entities;
    return SU_ERROR_NONE;
}

SUResult SUModelGetRenderingOptions(SUModelRef model, SURenderingOptionsRef* options) {
    if (!model)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!options)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *options = &model->renderingOptions;
    return SU_ERROR_NONE;
}

// The value must have been created beforehand, as the result is written into it. A key other than
// the one known here gives SU_ERROR_NO_DATA and leaves the value untouched; the comparison is
// exact, including case.
SUResult SURenderingOptionsGetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef* value) {
    if (!options || !key)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!value || !*value)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (std::strcmp(key, "DrawHidden") != 0)
        return SU_ERROR_NO_DATA;
    (*value)->boolValue = options->drawHidden;
    return SU_ERROR_NONE;
}

// An unknown key is reported as SU_ERROR_NO_DATA and changes nothing.
SUResult SURenderingOptionsSetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef value) {
    if (!options || !key || !value)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (std::strcmp(key, "DrawHidden") != 0)
        return SU_ERROR_NO_DATA;
    options->drawHidden = value->boolValue;
    return SU_ERROR_NONE;
}

// The holder carries values to and from the rendering options and stays the caller's until
// SUTypedValueRelease. One holder can be used for several calls.
SUResult SUTypedValueCreate(SUTypedValueRef* value) {
    if (!value)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *value = new TypedValue;
    return SU_ERROR_NONE;
}

SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* out) {
    if (!value)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!out)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *out = value->boolValue;
    return SU_ERROR_NONE;
}

SUResult SUTypedValueSetBool(SUTypedValueRef value, bool in) {
    if (!value)
        return SU_ERROR_NULL_POINTER_INPUT;
    value->boolValue = in;
    return SU_ERROR_NONE;
}

// Nulls the caller's handle after deleting, so releasing the same variable again yields an error
// instead of a second delete.
SUResult SUTypedValueRelease(SUTypedValueRef* value) {
    if (!value || !*value)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *value;
    *value = nullptr;
    return SU_ERROR_NONE;
}

// Appends to what the model already has, in the order given. A count of zero is accepted even with
// a null array.
SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef* materials) {
    if (!model || (count && !materials))
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t i = 0; i < count; ++i)
        model->materials.emplace_back(materials[i]);
    return SU_ERROR_NONE;
}

SUResult SUModelAddLayers(SUModelRef model, size_t count, const SULayerRef* layers) {
    if (!model || (count && !layers))
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t i = 0; i < count; ++i)
        model->layers.emplace_back(layers[i]);
    return SU_ERROR_NONE;
}

// Adding definitions here does not place them in the scene; geometry shows up through instances
// added to an entities container.
SUResult SUModelAddComponentDefinitions(SUModelRef model, size_t count, const SUComponentDefinitionRef* definitions) {
    if (!model || (count && !definitions))
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t i = 0; i < count; ++i)
        model->definitions.emplace_back(definitions[i]);
    return SU_ERROR_NONE;
}

// Writes out one counting function per entity list; they differ in nothing but the list they
// measure. A missing container is reported before a missing output, as in the getters written by
// hand.
#define SKP_COUNT(function, member)                                                                                     \
    SUResult function(SUEntitiesRef entities, size_t* count) {                                                          \
        if (!entities)                                                                                                  \
            return SU_ERROR_NULL_POINTER_INPUT;                                                                         \
        if (!count)                                                                                                     \
            return SU_ERROR_NULL_POINTER_OUTPUT;                                                                        \
        *count = entities->member.size();                                                                               \
        return SU_ERROR_NONE;                                                                                           \
    }
SKP_COUNT(SUEntitiesGetNumGroups, groups)
SKP_COUNT(SUEntitiesGetNumInstances, instances)
SKP_COUNT(SUEntitiesGetNumFaces, faces)
SKP_COUNT(SUEntitiesGetNumImages, images)
#undef SKP_COUNT

SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool, size_t* count) {
    // The unnamed flag of the signature has no influence on the count.
    if (!entities)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!count)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    // Only stand-alone edges are kept: the edges of faces are their loops.
    *count = entities->edges.size();
    return SU_ERROR_NONE;
}

// Usually called after the matching count function, with a buffer of that many handles. The groups
// stay owned by the container.
SUResult SUEntitiesGetGroups(SUEntitiesRef entities, size_t length, SUGroupRef* groups, size_t* count) {
    return entities ? fill(entities->groups, length, groups, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUEntitiesGetInstances(SUEntitiesRef entities, size_t length, SUComponentInstanceRef* instances, size_t* count) {
    return entities ? fill(entities->instances, length, instances, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t length, SUFaceRef* faces, size_t* count) {
    return entities ? fill(entities->faces, length, faces, count) : SU_ERROR_NULL_POINTER_INPUT;
}
// The flag is ignored here just as in the count, so both describe the same list and a buffer sized
// by the count fits.
SUResult SUEntitiesGetEdges(SUEntitiesRef entities, bool, size_t length, SUEdgeRef* edges, size_t* count) {
    return entities ? fill(entities->edges, length, edges, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUEntitiesGetImages(SUEntitiesRef entities, size_t length, SUImageRef* images, size_t* count) {
    return entities ? fill(entities->images, length, images, count) : SU_ERROR_NULL_POINTER_INPUT;
}

// The container takes ownership through a unique_ptr. The same group must therefore not be added a
// second time or to another container, or it would be deleted twice.
SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group) {
    if (!entities || !group)
        return SU_ERROR_NULL_POINTER_INPUT;
    entities->groups.emplace_back(group);
    return SU_ERROR_NONE;
}
// Ownership of the instance passes to the container, while the definition it refers to does not.
SUResult SUEntitiesAddInstance(SUEntitiesRef entities, SUComponentInstanceRef instance) {
    if (!entities || !instance)
        return SU_ERROR_NULL_POINTER_INPUT;
    entities->instances.emplace_back(instance);
    return SU_ERROR_NONE;
}
// Takes ownership of the faces in the array, not of the array itself. Repeated calls append, so
// each face may be handed over once.
SUResult SUEntitiesAddFaces(SUEntitiesRef entities, size_t count, const SUFaceRef* faces) {
    if (!entities || (count && !faces))
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t i = 0; i < count; ++i)
        entities->faces.emplace_back(faces[i]);
    return SU_ERROR_NONE;
}
// As with faces, the handles are appended and owned by the container from here on; the array
// remains the caller's.
SUResult SUEntitiesAddEdges(SUEntitiesRef entities, size_t count, const SUEdgeRef* edges) {
    if (!entities || (count && !edges))
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t i = 0; i < count; ++i)
        entities->edges.emplace_back(edges[i]);
    return SU_ERROR_NONE;
}
SUResult SUEntitiesAddImage(SUEntitiesRef entities, SUImageRef image) {
    if (!entities || !image)
        return SU_ERROR_NULL_POINTER_INPUT;
    entities->images.emplace_back(image);
    return SU_ERROR_NONE;
}

// The group is given its own empty container at once, so SUGroupGetEntities has something to lend
// from the start.
SUResult SUGroupCreate(SUGroupRef* group) {
    if (!group)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *group = new Group;
    (*group)->entities = std::make_unique<Entities>();
    return SU_ERROR_NONE;
}
// The result is the same object seen through its base, not a copy: hiding the element or setting
// its layer acts on the group. Nothing new is created, so nothing extra has to be released.
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group) { return group; }
SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform) {
    if (!group)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!transform)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *transform = group->transform;
    return SU_ERROR_NONE;
}
// Copies the transform, so the caller's structure can be reused. It maps the group's own
// coordinates into those of the container holding the group.
SUResult SUGroupSetTransform(SUGroupRef group, const SUTransformation* transform) {
    if (!group || !transform)
        return SU_ERROR_NULL_POINTER_INPUT;
    group->transform = *transform;
    return SU_ERROR_NONE;
}
SUResult SUGroupGetName(SUGroupRef group, SUStringRef* name) {
    return group ? setText(name, group->name) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUGroupSetName(SUGroupRef group, const char* name) {
    if (!group || !name)
        return SU_ERROR_NULL_POINTER_INPUT;
    group->name = name;
    return SU_ERROR_NONE;
}
// The container belongs to the group and dies with it. Geometry is put into a group by adding to
// this borrowed handle.
SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities) {
    if (!group)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!entities)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *entities = group->entities.get();
    return SU_ERROR_NONE;
}

// Like a group, a definition starts with an empty container of its own, to be filled through
// SUComponentDefinitionGetEntities.
SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition) {
    if (!definition)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *definition = new ComponentDefinition;
    (*definition)->entities = std::make_unique<Entities>();
    return SU_ERROR_NONE;
}
SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name) {
    if (!definition || !name)
        return SU_ERROR_NULL_POINTER_INPUT;
    definition->name = name;
    return SU_ERROR_NONE;
}
SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name) {
    return definition ? setText(name, definition->name) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities) {
    if (!definition)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!entities)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *entities = definition->entities.get();
    return SU_ERROR_NONE;
}
// The instance keeps a plain pointer to the definition, so many instances can share one set of
// geometry. The definition has to outlive them, and later changes to it show in each of its
// instances. The new instance is the caller's until it is added to a container.
SUResult SUComponentDefinitionCreateInstance(SUComponentDefinitionRef definition, SUComponentInstanceRef* instance) {
    if (!definition)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!instance)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *instance = new ComponentInstance;
    (*instance)->definition = definition;
    return SU_ERROR_NONE;
}
// An instance without a definition still writes its null to the output and answers
// SU_ERROR_NO_DATA.
SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition) {
    if (!instance)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!definition)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *definition = instance->definition;
    return instance->definition ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
// The returned element is the instance itself, so a layer or material set through it belongs to
// this instance and not to the shared definition.
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance) { return instance; }
SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform) {
    if (!instance)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!transform)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *transform = instance->transform;
    return SU_ERROR_NONE;
}
SUResult SUComponentInstanceSetTransform(SUComponentInstanceRef instance, const SUTransformation* transform) {
    if (!instance || !transform)
        return SU_ERROR_NULL_POINTER_INPUT;
    instance->transform = *transform;
    return SU_ERROR_NONE;
}

SUResult SUDrawingElementGetHidden(SUDrawingElementRef element, bool* hidden) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!hidden)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *hidden = element->hidden;
    return SU_ERROR_NONE;
}
SUResult SUDrawingElementSetHidden(SUDrawingElementRef element, bool hidden) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    element->hidden = hidden;
    return SU_ERROR_NONE;
}
// When no layer is set the output becomes null and the result is SU_ERROR_NO_DATA, so callers can
// tell an unset layer from a bad call.
SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!layer)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *layer = element->layer;
    return element->layer ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
// A null layer is accepted and clears the assignment. The element stores the bare pointer and does
// not own the layer, which has to live as long as it is referred to.
SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    element->layer = layer;
    return SU_ERROR_NONE;
}
// This is the material of the element as a whole; a face has separate front and back materials
// that are not consulted here.
SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!material)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *material = element->material;
    return element->material ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
// Null removes the material. As with layers, the element refers to the material without owning it.
SUResult SUDrawingElementSetMaterial(SUDrawingElementRef element, SUMaterialRef material) {
    if (!element)
        return SU_ERROR_NULL_POINTER_INPUT;
    element->material = material;
    return SU_ERROR_NONE;
}
// Passes the same pointer on under the other type, so null stays null.
SUDrawingElementRef SUDrawingElementFromEntity(SUEntityRef entity) { return entity; }
SUResult SULayerCreate(SULayerRef* layer) {
    if (!layer)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *layer = new Layer;
    return SU_ERROR_NONE;
}
SUResult SULayerGetVisibility(SULayerRef layer, bool* visible) {
    if (!layer)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!visible)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *visible = layer->visible;
    return SU_ERROR_NONE;
}
SUResult SULayerSetVisibility(SULayerRef layer, bool visible) {
    if (!layer)
        return SU_ERROR_NULL_POINTER_INPUT;
    layer->visible = visible;
    return SU_ERROR_NONE;
}

// Copies the points into a new outer loop whose winding decides which side is the front. Fewer
// than three points, non-finite coordinates or a loop without area are refused, and the output
// handle is left as it was in these cases.
SUResult SUFaceCreate(SUFaceRef* face, const SUPoint3D* points, size_t count) {
    if (!face)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!points || count < 3 || !finitePoints(points, count))
        return SU_ERROR_INVALID_INPUT;
    std::vector<SUPoint3D> loop(points, points + count);
    const SUVector3D n = loopNormal(loop);
    // The normal is either of unit length or exactly zero, so comparing with 0 is enough. Points
    // in one line such as (0,0,0), (1,0,0), (2,0,0) give zero and are refused.
    if (dot(n, n) == 0)
        return SU_ERROR_INVALID_INPUT;
    *face = new Face;
    (*face)->outer = std::move(loop);
    return SU_ERROR_NONE;
}
// Adds one hole per call. Its points should lie in the plane of the outer loop, because meshing
// projects them onto that plane; the winding may go either way.
SUResult SUFaceAddInnerLoop(SUFaceRef face, const SUPoint3D* points, size_t count) {
    if (!face || !points)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (count < 3 || !finitePoints(points, count))
        return SU_ERROR_INVALID_INPUT;
    face->inner.emplace_back(points, points + count);
    return SU_ERROR_NONE;
}
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face) { return face; }
// The normal is worked out from the outer loop on each call, not stored.
SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal) {
    if (!face)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!normal)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *normal = loopNormal(face->outer);
    return SU_ERROR_NONE;
}
// A missing front material writes null and answers SU_ERROR_NO_DATA. Front and back are looked up
// separately, and neither falls back to the other.
SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material) {
    if (!face)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!material)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *material = face->front;
    return face->front ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material) {
    if (!face)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!material)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *material = face->back;
    return face->back ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
// Null takes the material off the front. The face keeps a bare pointer, so the material must
// outlive its use by the face.
SUResult SUFaceSetFrontMaterial(SUFaceRef face, SUMaterialRef material) {
    if (!face)
        return SU_ERROR_NULL_POINTER_INPUT;
    face->front = material;
    return SU_ERROR_NONE;
}
SUResult SUFaceSetBackMaterial(SUFaceRef face, SUMaterialRef material) {
    if (!face)
        return SU_ERROR_NULL_POINTER_INPUT;
    face->back = material;
    return SU_ERROR_NONE;
}

// Turns a face with holes into separate triangles: the loops are projected into the face's plane,
// triangulated in two dimensions and lifted back into space. The texture writer argument is not
// used. The mesh copies what it needs from the face, and the caller owns it until
// SUMeshHelperRelease.
SUResult SUMeshHelperCreateWithTextureWriter(SUMeshHelperRef* helper, SUFaceRef face, SUTextureWriterRef) {
    if (!helper)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!face || face->outer.size() < 3)
        return SU_ERROR_NULL_POINTER_INPUT;
    const SUVector3D n = loopNormal(face->outer);
    SUVector3D u, v;
    planeAxes(n, u, v);
    const SUPoint3D origin = face->outer.front();
    // The distance of the plane from the origin along n. With the two plane coordinates it is
    // enough to restore a point: for a flat face at height 3 with n = (0,0,1), the point (2,1,3)
    // has coordinates 2 and 1 and depth 3, and 2u + 1v + 3n gives it back.
    const double depth = dot(SUVector3D{origin.x, origin.y, origin.z}, n);
    // Must start out empty, as the loops are appended to it one by one.
    polyclip::gpc_polygon polygon{0, nullptr, nullptr};
    const auto addLoop = [&](const std::vector<SUPoint3D>& loop, int hole) {
        std::vector<polyclip::gpc_vertex> vertices;
        // The coordinates are measured from the model's origin, not from the face's first corner.
        // Neighbouring faces in one plane with the same normal thus share one coordinate system,
        // and their textures run on across the common edge.
        for (const SUPoint3D& p : loop) {
            const SUVector3D d{p.x, p.y, p.z};
            vertices.push_back({dot(d, u), dot(d, v)});
        }
        // The list merely points at the local vector; gpc_add_contour makes its own copy, so the
        // vector may go when the lambda returns.
        polyclip::gpc_vertex_list list{int(vertices.size()), vertices.data()};
        return polyclip::gpc_add_contour(&polygon, &list, hole) == polyclip::ClipStatus::ok;
    };
    bool added = addLoop(face->outer, 0);
    // After a failed loop the remaining ones are skipped, since a face lacking one of its holes
    // would be meshed wrongly.
    for (const auto& loop : face->inner)
        added = added && addLoop(loop, 1);
    polyclip::gpc_tristrip strips{0, nullptr};
    const bool triangulated = added && polyclip::gpc_polygon_to_tristrip(&polygon, &strips) == polyclip::ClipStatus::ok;
    // The contours are no longer needed once the strips exist, and freeing here covers the failed
    // cases as well, including a polygon that got some of its loops.
    polyclip::gpc_free_polygon(&polygon);
    // The helper handle has not been written yet at this point, so a failure leaves the caller's
    // variable as it was.
    if (!triangulated) {
        polyclip::gpc_free_tristrip(&strips);
        return SU_ERROR_GENERIC;
    }
    auto* mesh = new MeshHelper;
    // Divides plane coordinates by the texture's scale, so the texture repeats once per scale
    // length: with a scale of 2, a coordinate of 5 gives 2.5. Without a texture, or with a scale
    // that is not positive, the divisor is 1. The third component is fixed at 1, so no perspective
    // division is needed.
    const auto stq = [&](const Material* material, double a, double b) {
        double s = 1, t = 1;
        if (material && material->texture) {
            s = material->texture->sScale > 0 ? material->texture->sScale : 1;
            t = material->texture->tScale > 0 ? material->texture->tScale : 1;
        }
        return SUPoint3D{a / s, b / t, 1};
    };
    for (int k = 0; k < strips.num_strips; ++k) {
        const polyclip::gpc_vertex_list& strip = strips.strip[k];
        // Strips are read by parity. In one with four vertices, i = 0 gives corners 0, 1, 2 and i
        // = 1 gives 2, 1, 3, the swap keeping the turning direction. A strip of three vertices
        // passes through once.
        for (int i = 0; i + 2 < strip.num_vertices; ++i) {
            int corner[3] = {i, i + 1, i + 2};
            if (i % 2)
                std::swap(corner[0], corner[1]);
            for (const int c : corner) {
                const double a = strip.vertex[c].x, b = strip.vertex[c].y;
                // Undoes the projection: the two plane coordinates along u and v plus the depth
                // along n.
                mesh->vertices.push_back({u.x * a + v.x * b + n.x * depth, u.y * a + v.y * b + n.y * depth,
                                          u.z * a + v.z * b + n.z * depth});
                // The face is flat, so its one normal serves at every corner.
                mesh->normals.push_back(n);
                mesh->frontSTQ.push_back(stq(face->front, a, b));
                mesh->backSTQ.push_back(stq(face->back, a, b));
                // Corners are not shared between triangles, so each gets a fresh vertex and the
                // index equals its position. Vertices, normals and both sets of texture
                // coordinates grow in step and can be read with the same index.
                mesh->indices.push_back(mesh->vertices.size() - 1);
            }
            // Keep every triangle turning with the face's outer loop, whatever the strip gave.
            const size_t at = mesh->vertices.size() - 3;
            // The cross product of two sides points to where the triangle faces, and its dot
            // product with the face normal is negative when the triangle turns the other way.
            const SUVector3D turned =
                cross(minus(mesh->vertices[at + 1], mesh->vertices[at]), minus(mesh->vertices[at + 2], mesh->vertices[at]));
            // Swapping two indices is enough to reverse the triangle; the vertices with their
            // normals and texture coordinates stay in place. The position serves for the index
            // list too, because it holds one entry per vertex.
            if (dot(turned, n) < 0)
                std::swap(mesh->indices[at], mesh->indices[at + 1]);
        }
    }
    polyclip::gpc_free_tristrip(&strips);
    *helper = mesh;
    return SU_ERROR_NONE;
}

// Gives the buffer length needed for the vertices, the normals and both sets of texture
// coordinates alike.
SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count) {
    if (!helper)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!count)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *count = helper->vertices.size();
    return SU_ERROR_NONE;
}

namespace {
// The counterpart of fill for plain values: at most length elements are copied, and the count
// tells how many. The caller's buffer then no longer depends on the mesh.
template <class T> SUResult copyOut(const std::vector<T>& values, size_t length, T* out, size_t* count) {
    if (!out || !count)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *count = std::min(length, values.size());
    std::copy(values.begin(), values.begin() + std::ptrdiff_t(*count), out);
    return SU_ERROR_NONE;
}
} // namespace

SUResult SUMeshHelperGetVertices(SUMeshHelperRef helper, size_t length, SUPoint3D* points, size_t* count) {
    return helper ? copyOut(helper->vertices, length, points, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUMeshHelperGetNormals(SUMeshHelperRef helper, size_t length, SUVector3D* normals, size_t* count) {
    return helper ? copyOut(helper->normals, length, normals, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUMeshHelperGetFrontSTQCoords(SUMeshHelperRef helper, size_t length, SUPoint3D* stq, size_t* count) {
    return helper ? copyOut(helper->frontSTQ, length, stq, count) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUMeshHelperGetBackSTQCoords(SUMeshHelperRef helper, size_t length, SUPoint3D* stq, size_t* count) {
    return helper ? copyOut(helper->backSTQ, length, stq, count) : SU_ERROR_NULL_POINTER_INPUT;
}
// Three indices make a triangle, so 12 indices are reported as 4.
SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count) {
    if (!helper)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!count)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *count = helper->indices.size() / 3;
    return SU_ERROR_NONE;
}
// The length counts indices, not triangles: the buffer should hold three times the number from
// SUMeshHelperGetNumTriangles.
SUResult SUMeshHelperGetVertexIndices(SUMeshHelperRef helper, size_t length, size_t* indices, size_t* count) {
    return helper ? copyOut(helper->indices, length, indices, count) : SU_ERROR_NULL_POINTER_INPUT;
}
// Deletes the mesh and clears the handle. The face it was made from is not affected.
SUResult SUMeshHelperRelease(SUMeshHelperRef* helper) {
    if (!helper || !*helper)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *helper;
    *helper = nullptr;
    return SU_ERROR_NONE;
}

// The end points are copied into two vertices that live inside the edge, so the caller's points
// need not stay around.
SUResult SUEdgeCreate(SUEdgeRef* edge, const SUPoint3D* start, const SUPoint3D* end) {
    if (!edge)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!start || !end)
        return SU_ERROR_NULL_POINTER_INPUT;
    *edge = new Edge;
    (*edge)->start.position = *start;
    (*edge)->end.position = *end;
    return SU_ERROR_NONE;
}
// Gives the same edge under its base type, which is what SUTextureWriterLoadEntity and
// SUDrawingElementFromEntity take.
SUEntityRef SUEdgeToEntity(SUEdgeRef edge) { return edge; }
SUResult SUEdgeGetColor(SUEdgeRef edge, SUColor* color) {
    if (!edge)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!color)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *color = edge->color;
    return SU_ERROR_NONE;
}
SUResult SUEdgeSetColor(SUEdgeRef edge, const SUColor* color) {
    if (!edge || !color)
        return SU_ERROR_NULL_POINTER_INPUT;
    edge->color = *color;
    return SU_ERROR_NONE;
}
// Lends the address of a vertex inside the edge; it has no release call of its own and is gone
// when the edge is deleted.
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex) {
    if (!edge)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!vertex)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *vertex = &edge->start;
    return SU_ERROR_NONE;
}
SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex) {
    if (!edge)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!vertex)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *vertex = &edge->end;
    return SU_ERROR_NONE;
}
// Hands out a copy, so changing the result does not move the edge.
SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position) {
    if (!vertex)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!position)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *position = vertex->position;
    return SU_ERROR_NONE;
}

// A new material is the caller's until it is passed on, for example with SUModelAddMaterials.
SUResult SUMaterialCreate(SUMaterialRef* material) {
    if (!material)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *material = new Material;
    return SU_ERROR_NONE;
}
SUResult SUMaterialSetName(SUMaterialRef material, const char* name) {
    if (!material || !name)
        return SU_ERROR_NULL_POINTER_INPUT;
    material->name = name;
    return SU_ERROR_NONE;
}
SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name) {
    return material ? setText(name, material->name) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUMaterialGetType(SUMaterialRef material, SUMaterialType* type) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!type)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *type = material->type;
    return SU_ERROR_NONE;
}
// Sets the type on its own, without looking at whether a texture is attached.
SUResult SUMaterialSetType(SUMaterialRef material, SUMaterialType type) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    material->type = type;
    return SU_ERROR_NONE;
}
SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!color)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *color = material->color;
    return SU_ERROR_NONE;
}
SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* color) {
    if (!material || !color)
        return SU_ERROR_NULL_POINTER_INPUT;
    material->color = *color;
    return SU_ERROR_NONE;
}
// Lends the texture while the material keeps it. The borrowed handle must not be given to
// SUMaterialSetTexture or SUImageCreateFromTexture, because they would make a second, independent
// owner of the same object.
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!texture)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *texture = material->texture.get();
    return material->texture ? SU_ERROR_NONE : SU_ERROR_NO_DATA;
}
// Takes ownership of the texture and lets go of the previous one. The handle must not belong to
// another material or image already, and the caller must not delete it.
SUResult SUMaterialSetTexture(SUMaterialRef material, SUTextureRef texture) {
    if (!material || !texture)
        return SU_ERROR_NULL_POINTER_INPUT;
    material->texture.reset(texture);
    // A purely coloured material becomes a textured one; a type that was something else already is
    // kept.
    if (material->type == SUMaterialType_Colored)
        material->type = SUMaterialType_Textured;
    return SU_ERROR_NONE;
}
SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* use) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!use)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *use = material->useOpacity;
    return SU_ERROR_NONE;
}
// The flag and the opacity value are stored independently: switching the flag off keeps the
// number, and setting the number does not switch the flag on.
SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    material->useOpacity = use;
    return SU_ERROR_NONE;
}
SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!opacity)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *opacity = material->opacity;
    return SU_ERROR_NONE;
}
SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity) {
    if (!material)
        return SU_ERROR_NULL_POINTER_INPUT;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // limits 0 and 1 themselves are allowed.
    if (!(opacity >= 0 && opacity <= 1))
        return SU_ERROR_OUT_OF_RANGE;
    material->opacity = opacity;
    return SU_ERROR_NONE;
}

// Copies the pixels, so the caller's buffer can be freed afterwards. It has to hold width × height
// × 4 bytes in RGBA order with the top row first, the layout writeTexture expects.
SUResult SUTextureCreateFromImageData(SUTextureRef* texture, size_t width, size_t height, const uint8_t* rgba,
                                      double sScale, double tScale, const char* fileName) {
    if (!texture)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!rgba || !fileName)
        return SU_ERROR_NULL_POINTER_INPUT;
    // With both sides capped at 16384 the buffer comes to at most 16384 × 16384 × 4 =
    // 1,073,741,824 bytes, so the size computed below cannot overflow even in 32-bit unsigned
    // arithmetic.
    if (width == 0 || height == 0 || width > 16384 || height > 16384)
        return SU_ERROR_INVALID_INPUT;
    *texture = new Texture;
    (*texture)->fileName = fileName;
    (*texture)->width = width;
    (*texture)->height = height;
    (*texture)->sScale = sScale;
    (*texture)->tScale = tScale;
    (*texture)->rgba.assign(rgba, rgba + width * height * 4);
    return SU_ERROR_NONE;
}
SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name) {
    return texture ? setText(name, texture->fileName) : SU_ERROR_NULL_POINTER_INPUT;
}
// The four outputs are required together; if one is null, none of them is written.
SUResult SUTextureGetDimensions(SUTextureRef texture, size_t* width, size_t* height, double* sScale, double* tScale) {
    if (!texture)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!width || !height || !sScale || !tScale)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *width = texture->width;
    *height = texture->height;
    *sScale = texture->sScale;
    *tScale = texture->tScale;
    return SU_ERROR_NONE;
}
SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path) {
    return texture ? writeTexture(*texture, path) : SU_ERROR_NULL_POINTER_INPUT;
}
// The writer starts with an empty list and gathers textures as entities are loaded; their ids hold
// for this writer alone.
SUResult SUTextureWriterCreate(SUTextureWriterRef* writer) {
    if (!writer)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *writer = new TextureWriter;
    return SU_ERROR_NONE;
}
// The writer shares its textures with the materials and images they came from, so deleting it
// leaves those untouched.
SUResult SUTextureWriterRelease(SUTextureWriterRef* writer) {
    if (!writer || !*writer)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *writer;
    *writer = nullptr;
    return SU_ERROR_NONE;
}
// Finds the entity's texture and gives it an id that SUTextureWriterWriteTexture understands. Ids
// start at 1 and follow the order of first loading, and a texture loaded before gets its earlier
// id again.
SUResult SUTextureWriterLoadEntity(SUTextureWriterRef writer, SUEntityRef entity, long* textureId) {
    if (!writer || !entity)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!textureId)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    // Sharing ownership keeps the texture alive in the writer even if its material is given
    // another one before it is written out.
    std::shared_ptr<Texture> texture;
    // The first matching case decides. A face with a front material is judged by that material
    // alone: if it has no texture the answer is SU_ERROR_NO_DATA, even when the element's own
    // material has one. A face without a front material falls through to the element's material.
    if (auto* image = dynamic_cast<Image*>(entity))
        texture = image->texture;
    else if (auto* face = dynamic_cast<Face*>(entity); face && face->front)
        texture = face->front->texture;
    else if (entity->material)
        texture = entity->material->texture;
    if (!texture)
        return SU_ERROR_NO_DATA;
    // Textures are compared by identity, not by content, so two objects with equal pixels get two
    // ids. The position is searched afresh after the insertion because push_back may invalidate
    // the iterator.
    const auto found = std::find(writer->textures.begin(), writer->textures.end(), texture);
    if (found == writer->textures.end())
        writer->textures.push_back(texture);
    *textureId = long(std::find(writer->textures.begin(), writer->textures.end(), texture) - writer->textures.begin()) + 1;
    return SU_ERROR_NONE;
}
SUResult SUTextureWriterWriteTexture(SUTextureWriterRef writer, long textureId, const char* path, bool) {
    if (!writer || !path)
        return SU_ERROR_NULL_POINTER_INPUT;
    // Ids count from 1, so 0 and negative values are refused before the conversion to an unsigned
    // index; id 1 is entry 0 of the list.
    if (textureId < 1 || size_t(textureId) > writer->textures.size())
        return SU_ERROR_OUT_OF_RANGE;
    return writeTexture(*writer->textures[size_t(textureId - 1)], path);
}

// The image becomes the owner of the texture and copies its file name. The texture handle must not
// have another owner, and it should not be used for a material afterwards.
SUResult SUImageCreateFromTexture(SUImageRef* image, SUTextureRef texture) {
    if (!image)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!texture)
        return SU_ERROR_NULL_POINTER_INPUT;
    *image = new Image;
    (*image)->fileName = texture->fileName;
    (*image)->texture.reset(texture);
    return SU_ERROR_NONE;
}
// Gives the image itself as a drawing element, so its hidden state, layer and material can be
// reached.
SUDrawingElementRef SUImageToDrawingElement(SUImageRef image) { return image; }
SUEntityRef SUImageToEntity(SUImageRef image) { return image; }
SUResult SUImageGetFileName(SUImageRef image, SUStringRef* name) {
    return image ? setText(name, image->fileName) : SU_ERROR_NULL_POINTER_INPUT;
}
SUResult SUImageGetTransform(SUImageRef image, SUTransformation* transform) {
    if (!image)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!transform)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *transform = image->transform;
    return SU_ERROR_NONE;
}
SUResult SUImageSetTransform(SUImageRef image, const SUTransformation* transform) {
    if (!image || !transform)
        return SU_ERROR_NULL_POINTER_INPUT;
    image->transform = *transform;
    return SU_ERROR_NONE;
}
// An image without a texture has no size to report and is answered like a null image.
SUResult SUImageGetPixelDimensions(SUImageRef image, size_t* width, size_t* height) {
    if (!image || !image->texture)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!width || !height)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *width = image->texture->width;
    *height = image->texture->height;
    return SU_ERROR_NONE;
}

// The string object receives text from the name getters and can be reused, as each of them
// replaces the content.
SUResult SUStringCreate(SUStringRef* string) {
    if (!string)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *string = new String;
    return SU_ERROR_NONE;
}
SUResult SUStringRelease(SUStringRef* string) {
    if (!string || !*string)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *string;
    *string = nullptr;
    return SU_ERROR_NONE;
}
// The length is in bytes and leaves out the terminating zero, so a buffer for SUStringGetUTF8
// needs one more.
SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length) {
    if (!string)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!length)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *length = string->text.size();
    return SU_ERROR_NONE;
}
// The length is the size of the whole buffer, including room for the terminator, which is why zero
// is refused. With "Wall" and a length of 3, two bytes and the zero are written and the count is
// 2. The cut is made by bytes, not by characters.
SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* text, size_t* count) {
    if (!string)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!text || !count || length == 0)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *count = std::min(length - 1, string->text.size());
    std::memcpy(text, string->text.data(), *count);
    text[*count] = 0;
    return SU_ERROR_NONE;
}

// --- Geometry input ---

SUResult SUGeometryInputCreate(SUGeometryInputRef* input) {
    // A geometry input is filled in a fixed order: vertices first, then edges and faces that refer
    // to them by index, then face materials, and finally SUEntitiesFill.
    if (!input)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *input = new GeometryInput;
    return SU_ERROR_NONE;
}
SUResult SUGeometryInputRelease(SUGeometryInputRef* input) {
    if (!input || !*input)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *input;
    *input = nullptr;
    return SU_ERROR_NONE;
}
// Replaces the whole vertex list. Edges and faces are checked against the list present when they
// are added, so it must not be shortened after that: SUEntitiesFill uses their indices without
// checking again.
SUResult SUGeometryInputSetVertices(SUGeometryInputRef input, size_t count, const SUPoint3D* points) {
    if (!input || (count && !points))
        return SU_ERROR_NULL_POINTER_INPUT;
    input->vertices.assign(points, points + count);
    return SU_ERROR_NONE;
}
// The index of the new edge is optional output; null is fine if the caller has no use for it.
SUResult SUGeometryInputAddEdge(SUGeometryInputRef input, size_t start, size_t end, size_t* added) {
    if (!input)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (start >= input->vertices.size() || end >= input->vertices.size())
        return SU_ERROR_OUT_OF_RANGE;
    input->edges.emplace_back(start, end);
    if (added)
        *added = input->edges.size() - 1;
    return SU_ERROR_NONE;
}
// A loop is built on its own and handed to SUGeometryInputAddFace, which consumes it.
// SULoopInputRelease is for loops that were not taken over.
SUResult SULoopInputCreate(SULoopInputRef* loop) {
    if (!loop)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *loop = new LoopInput;
    return SU_ERROR_NONE;
}
SUResult SULoopInputRelease(SULoopInputRef* loop) {
    if (!loop || !*loop)
        return SU_ERROR_NULL_POINTER_INPUT;
    delete *loop;
    *loop = nullptr;
    return SU_ERROR_NONE;
}
// The index is not checked here, since a loop does not know which input it will join;
// SUGeometryInputAddFace does that. Both flag lists grow along with the indices, so that they keep
// one entry per corner.
SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t index) {
    if (!loop)
        return SU_ERROR_NULL_POINTER_INPUT;
    loop->indices.push_back(index);
    loop->soft.push_back(false);
    loop->smooth.push_back(false);
    return SU_ERROR_NONE;
}
// The edge number must belong to a corner already added, so flags are set after the vertices they
// go with.
SUResult SULoopInputEdgeSetSoft(SULoopInputRef loop, size_t edge, bool soft) {
    if (!loop)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (edge >= loop->soft.size())
        return SU_ERROR_OUT_OF_RANGE;
    loop->soft[edge] = soft;
    return SU_ERROR_NONE;
}
SUResult SULoopInputEdgeSetSmooth(SULoopInputRef loop, size_t edge, bool smooth) {
    if (!loop)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (edge >= loop->smooth.size())
        return SU_ERROR_OUT_OF_RANGE;
    loop->smooth[edge] = smooth;
    return SU_ERROR_NONE;
}
// On success the loop's content moves into the input, the emptied object is deleted and the
// caller's handle becomes null. If an index is out of range nothing is changed and the loop still
// belongs to the caller. The number returned identifies the face when materials are set.
SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* loop, size_t* added) {
    if (!input || !loop || !*loop)
        return SU_ERROR_NULL_POINTER_INPUT;
    for (size_t index : (*loop)->indices)
        if (index >= input->vertices.size())
            return SU_ERROR_OUT_OF_RANGE;
    input->faces.emplace_back();
    input->faces.back().loop = std::move(**loop);
    delete *loop;
    *loop = nullptr;
    if (added)
        *added = input->faces.size() - 1;
    return SU_ERROR_NONE;
}
// The face number is the one SUGeometryInputAddFace returned. The structure is copied, but the
// material it points at must still exist when the entities are filled and used.
SUResult SUGeometryInputFaceSetFrontMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material) {
    if (!input || !material)
        return SU_ERROR_NULL_POINTER_INPUT;
    // Up to four texture coordinates are taken; the limit bounds the loop in SUEntitiesFill that
    // reads them together with their vertex indices.
    if (face >= input->faces.size() || material->num_uv_coords > 4)
        return SU_ERROR_OUT_OF_RANGE;
    input->faces[face].front = *material;
    input->faces[face].hasFront = true;
    return SU_ERROR_NONE;
}
SUResult SUGeometryInputFaceSetBackMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material) {
    if (!input || !material)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (face >= input->faces.size() || material->num_uv_coords > 4)
        return SU_ERROR_OUT_OF_RANGE;
    input->faces[face].back = *material;
    input->faces[face].hasBack = true;
    return SU_ERROR_NONE;
}
// Appends the collected faces and edges to the container, which owns them from then on. The input
// is left unchanged, so it can be filled into another container and still has to be released. The
// unnamed flag has no effect.
SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool) {
    if (!entities || !input)
        return SU_ERROR_NULL_POINTER_INPUT;
    for (const GeometryInput::FaceInput& in : input->faces) {
        std::vector<SUPoint3D> points;
        for (size_t index : in.loop.indices)
            points.push_back(input->vertices[index]);
        SUFaceRef face = nullptr;
        // A loop that SUFaceCreate refuses, such as one with two corners or no area, is passed
        // over and the rest go on. Positions in the container may therefore differ from the face
        // numbers of the input.
        if (SUFaceCreate(&face, points.data(), points.size()) != SU_ERROR_NONE)
            continue;
        face->softEdges = in.loop.soft;
        face->smoothEdges = in.loop.smooth;
        if (in.hasFront) {
            face->front = in.front.material;
            // Every corner starts with a default coordinate, and the given ones are matched by
            // vertex index, not by position. For a loop 4, 7, 9 with coordinates for vertices 9
            // and 4, corner 2 gets the first, corner 0 the second and corner 1 keeps the default.
            // A vertex that occurs twice in the loop is set at both corners.
            face->frontUV.assign(in.loop.indices.size(), SUPoint2D{});
            for (size_t k = 0; k < in.front.num_uv_coords; ++k)
                for (size_t corner = 0; corner < in.loop.indices.size(); ++corner)
                    if (in.loop.indices[corner] == in.front.vertex_indices[k])
                        face->frontUV[corner] = in.front.uv_coords[k];
        }
        // For the back side just the material is carried over.
        if (in.hasBack)
            face->back = in.back.material;
        entities->faces.emplace_back(face);
    }
    // The indices were checked by SUGeometryInputAddEdge and can be used directly. These become
    // stand-alone edges, apart from the loops of the faces.
    for (const auto& [start, end] : input->edges) {
        SUEdgeRef edge = nullptr;
        if (SUEdgeCreate(&edge, &input->vertices[start], &input->vertices[end]) == SU_ERROR_NONE)
            entities->edges.emplace_back(edge);
    }
    return SU_ERROR_NONE;
}

namespace {

// The 16 values are stored column by column, with the translation at 12 to 14: an identity with 5
// at position 12 takes (1,2,3) to (6,2,3). Positions 3, 7, 11 and 15 are not read, so the
// transform has to be affine with a weight of 1.
SUPoint3D applyTransform(const SUTransformation& t, const SUPoint3D& p) {
    const double* m = t.values;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// The matrix product a·b, which applies b first and a after it. If b doubles and a moves by 5
// along x, the point (1,0,0) goes to 2 and then to 7. Swapping the arguments would give 12.
SUTransformation combine(const SUTransformation& a, const SUTransformation& b) {
    SUTransformation out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            // Row r of a times column c of b, in the column-by-column layout.
            for (int k = 0; k < 4; ++k)
                sum += a.values[k * 4 + r] * b.values[c * 4 + k];
            out.values[c * 4 + r] = sum;
        }
    return out;
}

// Walks the container and what is nested in it, widening the box by points brought into the
// outermost coordinates. Holes are left out because they lie inside the outer loop, and images are
// not counted. A definition must not contain itself through its instances, or the recursion would
// not end.
void boundEntities(const Entities& entities, const SUTransformation& t, SUBoundingBox3D& box, bool& any) {
    auto add = [&](const SUPoint3D& local) {
        const SUPoint3D p = applyTransform(t, local);
        // The first point sets both corners of the box. Widening from the initial box instead
        // would draw its position in, even for geometry far away from it. The flag is passed by
        // reference so that the nested calls share it.
        if (!any) {
            box.min_point = box.max_point = p;
            any = true;
            return;
        }
        box.min_point = {std::min(box.min_point.x, p.x), std::min(box.min_point.y, p.y), std::min(box.min_point.z, p.z)};
        box.max_point = {std::max(box.max_point.x, p.x), std::max(box.max_point.y, p.y), std::max(box.max_point.z, p.z)};
    };
    for (const auto& face : entities.faces)
        for (const SUPoint3D& p : face->outer)
            add(p);
    for (const auto& edge : entities.edges) {
        add(edge->start.position);
        add(edge->end.position);
    }
    // The outer transform goes first in the product, so a point is placed by its own group before
    // the groups around it.
    for (const auto& group : entities.groups)
        if (group->entities)
            boundEntities(*group->entities, combine(t, group->transform), box, any);
    // Shared definitions are visited once per instance, since each one places the geometry
    // elsewhere.
    for (const auto& instance : entities.instances)
        if (instance->definition && instance->definition->entities)
            boundEntities(*instance->definition->entities, combine(t, instance->transform), box, any);
}

} // namespace

// An empty container is not an error: the box keeps its default value. The transform of a group
// owning these entities is not applied, so the box is in the container's own coordinates.
SUResult SUEntitiesGetBoundingBox(SUEntitiesRef entities, SUBoundingBox3D* box) {
    if (!entities)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!box)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *box = SUBoundingBox3D{};
    bool any = false;
    boundEntities(*entities, SUTransformation{}, *box, any);
    return SU_ERROR_NONE;
}
// The camera is part of the model and is changed in place through the borrowed handle.
SUResult SUModelGetCamera(SUModelRef model, SUCameraRef* camera) {
    if (!model)
        return SU_ERROR_NULL_POINTER_INPUT;
    if (!camera)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    *camera = &model->camera;
    return SU_ERROR_NONE;
}
// The three values are stored as given, without normalising the up vector or squaring it to the
// line of sight.
SUResult SUCameraSetOrientation(SUCameraRef camera, const SUPoint3D* eye, const SUPoint3D* target, const SUVector3D* up) {
    if (!camera || !eye || !target || !up)
        return SU_ERROR_NULL_POINTER_INPUT;
    camera->eye = *eye;
    camera->target = *target;
    camera->up = *up;
    return SU_ERROR_NONE;
}
// The request is just counted in the model; its faces stay as they are.
SUResult SUModelMergeCoplanarFaces(SUModelRef model) {
    if (!model)
        return SU_ERROR_NULL_POINTER_INPUT;
    ++model->coplanarMerges;
    return SU_ERROR_NONE;
}
// Loads an image file, brings it to packed RGBA with the top row first and passes it to
// SUTextureCreateFromImageData, whose size limits thus hold here too. When it fails, the texture
// handle is not written.
SUResult SUTextureCreateFromFile(SUTextureRef* texture, const char* path, double sScale, double tScale) {
    if (!texture)
        return SU_ERROR_NULL_POINTER_OUTPUT;
    if (!path)
        return SU_ERROR_NULL_POINTER_INPUT;
    // The file's content is asked first and the name's extension serves as a fallback, so a PNG
    // file with a wrong extension is still read as PNG.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path, 0);
    if (format == FIF_UNKNOWN)
        format = FreeImage_GetFIFFromFilename(path);
    FIBITMAP* bitmap = format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path, 0);
    // The conversion makes a new bitmap, so the loaded one is unloaded separately. With 32 bits
    // per pixel, the loop below can step by four bytes whatever the file held.
    FIBITMAP* rgba = bitmap ? FreeImage_ConvertTo32Bits(bitmap) : nullptr;
    if (bitmap)
        FreeImage_Unload(bitmap);
    // One test covers an unknown format, a failed load and a failed conversion, because each of
    // them leads to null here.
    if (!rgba)
        return SU_ERROR_INVALID_INPUT;
    const size_t width = FreeImage_GetWidth(rgba), height = FreeImage_GetHeight(rgba);
    std::vector<uint8_t> pixels(width * height * 4);
    for (size_t y = 0; y < height; ++y) {
        // The scan lines start at the bottom, so they are read in reverse, mirroring what
        // writeTexture does; a texture loaded and saved again stays upright.
        const BYTE* line = FreeImage_GetScanLine(rgba, int(height - 1 - y));
        for (size_t x = 0; x < width; ++x) {
            uint8_t* out = &pixels[(y * width + x) * 4];
            out[0] = line[x * 4 + FI_RGBA_RED];
            out[1] = line[x * 4 + FI_RGBA_GREEN];
            out[2] = line[x * 4 + FI_RGBA_BLUE];
            out[3] = line[x * 4 + FI_RGBA_ALPHA];
        }
    }
    FreeImage_Unload(rgba);
    // Just the last part of the path is kept as the texture's name: "maps/brick.png" becomes
    // "brick.png".
    const std::string name = std::filesystem::path(path).filename().string();
    return SUTextureCreateFromImageData(texture, width, height, pixels.data(), sScale, tScale, name.c_str());
}

} // namespace skpapi
