#pragma once

// The SketchUp model layer the SketchUp importer and writer talk to: an in-memory entity graph
// (model, entities, groups, components, faces with loops and two materials, edges, layers,
// materials, textures, images, rendering options) with the calls of the SketchUp C API that
// they make. Models are built in memory through the creation calls; files cannot be read or
// written on this platform, and the file calls fail with kUnsupportedText. It knows nothing of
// the core.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace skpapi {

inline constexpr const char* kUnsupportedText = "SketchUp files cannot be read or written on this platform";

enum SUResult {
    SU_ERROR_NONE = 0,
    SU_ERROR_NULL_POINTER_INPUT,
    SU_ERROR_INVALID_INPUT,
    SU_ERROR_NULL_POINTER_OUTPUT,
    SU_ERROR_INVALID_OUTPUT,
    SU_ERROR_GENERIC,
    SU_ERROR_SERIALIZATION,
    SU_ERROR_OUT_OF_RANGE,
    SU_ERROR_NO_DATA,
    SU_ERROR_UNSUPPORTED,
};

enum SUMaterialType { SUMaterialType_Colored = 0, SUMaterialType_Textured = 1, SUMaterialType_ColorizedTexture = 2 };

struct SUPoint3D {
    double x = 0, y = 0, z = 0;
};
struct SUVector3D {
    double x = 0, y = 0, z = 0;
};
// Column-major, translation in values[12..14], in inches like every length here.
struct SUTransformation {
    double values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};
struct SUColor {
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;
};

struct Entities;
struct Material;
struct Layer;

struct Texture {
    std::string fileName;
    size_t width = 0, height = 0;
    double sScale = 1, tScale = 1; // inches a repeat
    std::vector<uint8_t> rgba;     // width x height pixels, rows from the top
};

struct DrawingElement {
    virtual ~DrawingElement() = default;
    bool hidden = false;
    Layer* layer = nullptr;
    Material* material = nullptr;
};

struct Layer {
    std::string name;
    bool visible = true;
};

struct Material {
    std::string name;
    SUMaterialType type = SUMaterialType_Colored;
    SUColor color;
    std::shared_ptr<Texture> texture;
    bool useOpacity = false;
    double opacity = 1;
};

struct Group : DrawingElement {
    std::string name;
    SUTransformation transform;
    std::unique_ptr<Entities> entities;
};

struct ComponentDefinition {
    std::string name;
    std::unique_ptr<Entities> entities;
};

struct ComponentInstance : DrawingElement {
    ComponentDefinition* definition = nullptr;
    SUTransformation transform;
};

struct Vertex {
    SUPoint3D position;
};

struct SUPoint2D {
    double x = 0, y = 0;
};

struct Face : DrawingElement {
    std::vector<SUPoint3D> outer;              // counter-clockwise seen from the front
    std::vector<std::vector<SUPoint3D>> inner; // holes
    Material* front = nullptr;
    Material* back = nullptr;
    // Of faces filled from a geometry input: edge i runs from outer point i to the next; the
    // texture coordinates of the outer points on the front, where a textured material gave them.
    std::vector<bool> softEdges, smoothEdges;
    std::vector<SUPoint2D> frontUV;
};

struct Edge : DrawingElement {
    Vertex start, end;
    SUColor color{0, 0, 0, 255};
};

struct Image : DrawingElement {
    std::string fileName;
    SUTransformation transform;
    std::shared_ptr<Texture> texture;
};

struct Entities {
    std::vector<std::unique_ptr<Group>> groups;
    std::vector<std::unique_ptr<ComponentInstance>> instances;
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<std::unique_ptr<Edge>> edges;
    std::vector<std::unique_ptr<Image>> images;
};

struct RenderingOptions {
    bool drawHidden = false;
};

struct Camera {
    SUPoint3D eye, target;
    SUVector3D up{0, 0, 1};
};

struct SUBoundingBox3D {
    SUPoint3D min_point, max_point;
};

// A face's material with up to four texture coordinates at its loop's vertex indices.
struct SUMaterialInput {
    size_t num_uv_coords = 0;
    SUPoint2D uv_coords[4];
    size_t vertex_indices[4] = {0, 0, 0, 0};
    Material* material = nullptr;
};

struct LoopInput {
    std::vector<size_t> indices;
    std::vector<bool> soft, smooth;
};

// Vertices, faces over vertex loops and loose edges, turned into entities by SUEntitiesFill.
struct GeometryInput {
    struct FaceInput {
        LoopInput loop;
        SUMaterialInput front, back;
        bool hasFront = false, hasBack = false;
    };
    std::vector<SUPoint3D> vertices;
    std::vector<FaceInput> faces;
    std::vector<std::pair<size_t, size_t>> edges;
};

struct Model {
    Entities entities;
    std::vector<std::unique_ptr<Material>> materials;
    std::vector<std::unique_ptr<Layer>> layers;
    std::vector<std::unique_ptr<ComponentDefinition>> definitions;
    RenderingOptions renderingOptions;
    Camera camera;
    // Calls of SUModelMergeCoplanarFaces, which leaves the faces as they are here.
    int coplanarMerges = 0;
};

struct TypedValue {
    bool boolValue = false;
};

struct String {
    std::string text;
};

struct MeshHelper {
    std::vector<SUPoint3D> vertices;
    std::vector<SUVector3D> normals;
    std::vector<SUPoint3D> frontSTQ, backSTQ;
    std::vector<size_t> indices; // three a triangle
};

struct TextureWriter {
    std::vector<std::shared_ptr<Texture>> textures; // ids are indices + 1
};

using SUModelRef = Model*;
using SUEntitiesRef = Entities*;
using SUGroupRef = Group*;
using SUComponentDefinitionRef = ComponentDefinition*;
using SUComponentInstanceRef = ComponentInstance*;
using SUDrawingElementRef = DrawingElement*;
using SUEntityRef = DrawingElement*;
using SULayerRef = Layer*;
using SUMaterialRef = Material*;
using SUTextureRef = Texture*;
using SUFaceRef = Face*;
using SUEdgeRef = Edge*;
using SUVertexRef = Vertex*;
using SUImageRef = Image*;
using SURenderingOptionsRef = RenderingOptions*;
using SUTypedValueRef = TypedValue*;
using SUStringRef = String*;
using SUMeshHelperRef = MeshHelper*;
using SUTextureWriterRef = TextureWriter*;
using SUGeometryInputRef = GeometryInput*;
using SULoopInputRef = LoopInput*;
using SUCameraRef = Camera*;

// --- Life cycle ---
void SUInitialize();
void SUTerminate();

// --- Models ---
SUResult SUModelCreate(SUModelRef* model);
SUResult SUModelRelease(SUModelRef* model);
// Always SU_ERROR_UNSUPPORTED; `error` (may be null) receives kUnsupportedText.
SUResult SUModelCreateFromFile(SUModelRef* model, const char* path, std::string* error = nullptr);
SUResult SUModelSaveToFileWithVersion(SUModelRef model, const char* path, int version, std::string* error = nullptr);
SUResult SUModelGetEntities(SUModelRef model, SUEntitiesRef* entities);
SUResult SUModelGetRenderingOptions(SUModelRef model, SURenderingOptionsRef* options);
SUResult SURenderingOptionsGetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef* value);
SUResult SURenderingOptionsSetValue(SURenderingOptionsRef options, const char* key, SUTypedValueRef value);
SUResult SUTypedValueCreate(SUTypedValueRef* value);
SUResult SUTypedValueGetBool(SUTypedValueRef value, bool* out);
SUResult SUTypedValueSetBool(SUTypedValueRef value, bool in);
SUResult SUTypedValueRelease(SUTypedValueRef* value);
SUResult SUModelAddMaterials(SUModelRef model, size_t count, const SUMaterialRef* materials);
SUResult SUModelAddLayers(SUModelRef model, size_t count, const SULayerRef* layers);
SUResult SUModelAddComponentDefinitions(SUModelRef model, size_t count, const SUComponentDefinitionRef* definitions);

// --- Entities ---
SUResult SUEntitiesGetNumGroups(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetGroups(SUEntitiesRef entities, size_t length, SUGroupRef* groups, size_t* count);
SUResult SUEntitiesGetNumInstances(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetInstances(SUEntitiesRef entities, size_t length, SUComponentInstanceRef* instances, size_t* count);
SUResult SUEntitiesGetNumFaces(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetFaces(SUEntitiesRef entities, size_t length, SUFaceRef* faces, size_t* count);
SUResult SUEntitiesGetNumEdges(SUEntitiesRef entities, bool standAloneOnly, size_t* count);
SUResult SUEntitiesGetEdges(SUEntitiesRef entities, bool standAloneOnly, size_t length, SUEdgeRef* edges, size_t* count);
SUResult SUEntitiesGetNumImages(SUEntitiesRef entities, size_t* count);
SUResult SUEntitiesGetImages(SUEntitiesRef entities, size_t length, SUImageRef* images, size_t* count);
// The entities take the objects over; the references stay valid.
SUResult SUEntitiesAddGroup(SUEntitiesRef entities, SUGroupRef group);
SUResult SUEntitiesAddInstance(SUEntitiesRef entities, SUComponentInstanceRef instance);
SUResult SUEntitiesAddFaces(SUEntitiesRef entities, size_t count, const SUFaceRef* faces);
SUResult SUEntitiesAddEdges(SUEntitiesRef entities, size_t count, const SUEdgeRef* edges);
SUResult SUEntitiesAddImage(SUEntitiesRef entities, SUImageRef image);

// --- Groups and components ---
SUResult SUGroupCreate(SUGroupRef* group);
SUDrawingElementRef SUGroupToDrawingElement(SUGroupRef group);
SUResult SUGroupGetTransform(SUGroupRef group, SUTransformation* transform);
SUResult SUGroupSetTransform(SUGroupRef group, const SUTransformation* transform);
SUResult SUGroupGetName(SUGroupRef group, SUStringRef* name);
SUResult SUGroupSetName(SUGroupRef group, const char* name);
SUResult SUGroupGetEntities(SUGroupRef group, SUEntitiesRef* entities);
SUResult SUComponentDefinitionCreate(SUComponentDefinitionRef* definition);
SUResult SUComponentDefinitionSetName(SUComponentDefinitionRef definition, const char* name);
SUResult SUComponentDefinitionGetName(SUComponentDefinitionRef definition, SUStringRef* name);
SUResult SUComponentDefinitionGetEntities(SUComponentDefinitionRef definition, SUEntitiesRef* entities);
SUResult SUComponentDefinitionCreateInstance(SUComponentDefinitionRef definition, SUComponentInstanceRef* instance);
SUResult SUComponentInstanceGetDefinition(SUComponentInstanceRef instance, SUComponentDefinitionRef* definition);
SUDrawingElementRef SUComponentInstanceToDrawingElement(SUComponentInstanceRef instance);
SUResult SUComponentInstanceGetTransform(SUComponentInstanceRef instance, SUTransformation* transform);
SUResult SUComponentInstanceSetTransform(SUComponentInstanceRef instance, const SUTransformation* transform);

// --- Drawing elements and layers ---
SUResult SUDrawingElementGetHidden(SUDrawingElementRef element, bool* hidden);
SUResult SUDrawingElementSetHidden(SUDrawingElementRef element, bool hidden);
SUResult SUDrawingElementGetLayer(SUDrawingElementRef element, SULayerRef* layer);
SUResult SUDrawingElementSetLayer(SUDrawingElementRef element, SULayerRef layer);
SUResult SUDrawingElementGetMaterial(SUDrawingElementRef element, SUMaterialRef* material);
SUResult SUDrawingElementSetMaterial(SUDrawingElementRef element, SUMaterialRef material);
SUDrawingElementRef SUDrawingElementFromEntity(SUEntityRef entity);
SUResult SULayerCreate(SULayerRef* layer);
SUResult SULayerGetVisibility(SULayerRef layer, bool* visible);
SUResult SULayerSetVisibility(SULayerRef layer, bool visible);

// --- Faces ---
// A face on the outer loop (at least three points, not all on one line).
SUResult SUFaceCreate(SUFaceRef* face, const SUPoint3D* points, size_t count);
SUResult SUFaceAddInnerLoop(SUFaceRef face, const SUPoint3D* points, size_t count);
SUDrawingElementRef SUFaceToDrawingElement(SUFaceRef face);
SUResult SUFaceGetNormal(SUFaceRef face, SUVector3D* normal);
SUResult SUFaceGetFrontMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceGetBackMaterial(SUFaceRef face, SUMaterialRef* material);
SUResult SUFaceSetFrontMaterial(SUFaceRef face, SUMaterialRef material);
SUResult SUFaceSetBackMaterial(SUFaceRef face, SUMaterialRef material);
// The triangles of the face's area, holes left open: each face is laid onto its plane and its loops
// triangulated. Texture coordinates are the plane coordinates over each side's texture repeat.
SUResult SUMeshHelperCreateWithTextureWriter(SUMeshHelperRef* helper, SUFaceRef face, SUTextureWriterRef writer);
SUResult SUMeshHelperGetNumVertices(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetVertices(SUMeshHelperRef helper, size_t length, SUPoint3D* points, size_t* count);
SUResult SUMeshHelperGetNormals(SUMeshHelperRef helper, size_t length, SUVector3D* normals, size_t* count);
SUResult SUMeshHelperGetFrontSTQCoords(SUMeshHelperRef helper, size_t length, SUPoint3D* stq, size_t* count);
SUResult SUMeshHelperGetBackSTQCoords(SUMeshHelperRef helper, size_t length, SUPoint3D* stq, size_t* count);
SUResult SUMeshHelperGetNumTriangles(SUMeshHelperRef helper, size_t* count);
SUResult SUMeshHelperGetVertexIndices(SUMeshHelperRef helper, size_t length, size_t* indices, size_t* count);
SUResult SUMeshHelperRelease(SUMeshHelperRef* helper);

// --- Edges ---
SUResult SUEdgeCreate(SUEdgeRef* edge, const SUPoint3D* start, const SUPoint3D* end);
SUEntityRef SUEdgeToEntity(SUEdgeRef edge);
SUResult SUEdgeGetColor(SUEdgeRef edge, SUColor* color);
SUResult SUEdgeSetColor(SUEdgeRef edge, const SUColor* color);
SUResult SUEdgeGetStartVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUEdgeGetEndVertex(SUEdgeRef edge, SUVertexRef* vertex);
SUResult SUVertexGetPosition(SUVertexRef vertex, SUPoint3D* position);

// --- Materials and textures ---
SUResult SUMaterialCreate(SUMaterialRef* material);
SUResult SUMaterialSetName(SUMaterialRef material, const char* name);
SUResult SUMaterialGetName(SUMaterialRef material, SUStringRef* name);
SUResult SUMaterialGetType(SUMaterialRef material, SUMaterialType* type);
SUResult SUMaterialSetType(SUMaterialRef material, SUMaterialType type);
SUResult SUMaterialGetColor(SUMaterialRef material, SUColor* color);
SUResult SUMaterialSetColor(SUMaterialRef material, const SUColor* color);
SUResult SUMaterialGetTexture(SUMaterialRef material, SUTextureRef* texture);
// The material takes the texture over; a textured type follows.
SUResult SUMaterialSetTexture(SUMaterialRef material, SUTextureRef texture);
SUResult SUMaterialGetUseOpacity(SUMaterialRef material, bool* use);
SUResult SUMaterialSetUseOpacity(SUMaterialRef material, bool use);
SUResult SUMaterialGetOpacity(SUMaterialRef material, double* opacity);
SUResult SUMaterialSetOpacity(SUMaterialRef material, double opacity);
// A texture of RGBA pixels (rows from the top) with its repeat in inches.
SUResult SUTextureCreateFromImageData(SUTextureRef* texture, size_t width, size_t height, const uint8_t* rgba,
                                      double sScale, double tScale, const char* fileName);
SUResult SUTextureGetFileName(SUTextureRef texture, SUStringRef* name);
SUResult SUTextureGetDimensions(SUTextureRef texture, size_t* width, size_t* height, double* sScale, double* tScale);
// Writes the pixels in the format the path's extension names (through FreeImage).
SUResult SUTextureWriteToFile(SUTextureRef texture, const char* path);
SUResult SUTextureWriterCreate(SUTextureWriterRef* writer);
SUResult SUTextureWriterRelease(SUTextureWriterRef* writer);
// Loads the texture of a face (its front material), an image or a drawing element's material.
SUResult SUTextureWriterLoadEntity(SUTextureWriterRef writer, SUEntityRef entity, long* textureId);
SUResult SUTextureWriterWriteTexture(SUTextureWriterRef writer, long textureId, const char* path, bool reduceSize);

// --- Images ---
SUResult SUImageCreateFromTexture(SUImageRef* image, SUTextureRef texture);
SUDrawingElementRef SUImageToDrawingElement(SUImageRef image);
SUEntityRef SUImageToEntity(SUImageRef image);
SUResult SUImageGetFileName(SUImageRef image, SUStringRef* name);
SUResult SUImageGetTransform(SUImageRef image, SUTransformation* transform);
SUResult SUImageSetTransform(SUImageRef image, const SUTransformation* transform);
SUResult SUImageGetPixelDimensions(SUImageRef image, size_t* width, size_t* height);

// --- Geometry input ---
SUResult SUGeometryInputCreate(SUGeometryInputRef* input);
SUResult SUGeometryInputRelease(SUGeometryInputRef* input);
SUResult SUGeometryInputSetVertices(SUGeometryInputRef input, size_t count, const SUPoint3D* points);
SUResult SUGeometryInputAddEdge(SUGeometryInputRef input, size_t start, size_t end, size_t* added);
SUResult SULoopInputCreate(SULoopInputRef* loop);
SUResult SULoopInputRelease(SULoopInputRef* loop);
SUResult SULoopInputAddVertexIndex(SULoopInputRef loop, size_t index);
SUResult SULoopInputEdgeSetSoft(SULoopInputRef loop, size_t edge, bool soft);
SUResult SULoopInputEdgeSetSmooth(SULoopInputRef loop, size_t edge, bool smooth);
// The input takes the loop over and clears the reference.
SUResult SUGeometryInputAddFace(SUGeometryInputRef input, SULoopInputRef* loop, size_t* added);
SUResult SUGeometryInputFaceSetFrontMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material);
SUResult SUGeometryInputFaceSetBackMaterial(SUGeometryInputRef input, size_t face, const SUMaterialInput* material);
// Adds the input's faces (those of fewer than three distinct points, or on one line, are left
// out) and edges to the entities.
SUResult SUEntitiesFill(SUEntitiesRef entities, SUGeometryInputRef input, bool weldVertices);
// The box of every face and edge below the entities, through group and instance transforms.
SUResult SUEntitiesGetBoundingBox(SUEntitiesRef entities, SUBoundingBox3D* box);
SUResult SUModelGetCamera(SUModelRef model, SUCameraRef* camera);
SUResult SUCameraSetOrientation(SUCameraRef camera, const SUPoint3D* eye, const SUPoint3D* target, const SUVector3D* up);
SUResult SUModelMergeCoplanarFaces(SUModelRef model);
// A texture of the picture at the path (through FreeImage) with its repeat in inches.
SUResult SUTextureCreateFromFile(SUTextureRef* texture, const char* path, double sScale, double tScale);

// --- Strings ---
SUResult SUStringCreate(SUStringRef* string);
SUResult SUStringRelease(SUStringRef* string);
SUResult SUStringGetUTF8Length(SUStringRef string, size_t* length);
// Writes at most `length` bytes and a terminating zero within them.
SUResult SUStringGetUTF8(SUStringRef string, size_t length, char* text, size_t* count);

} // namespace skpapi
