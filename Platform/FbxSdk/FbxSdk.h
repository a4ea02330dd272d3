#pragma once

// The FBX object model the FBX writer talks to: manager, IO settings, exporter, scene and global
// settings, nodes with local and geometric transforms, meshes and lines with their layers, Phong
// surfaces, file textures, lights and cameras, with the calls of the vendor's kit that the writer
// makes. The exporter writes the scene as a binary FBX 7.x file of our own making; of the IO
// settings only "Export|AdvOptGrp|Fbx|EMBEDDED" changes what is written (textures embedded or
// referred to by path). It knows nothing of the core.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fbxsdk {

struct FbxDouble3 {
    double data[3] = {0, 0, 0};
    FbxDouble3() = default;
    FbxDouble3(double x, double y, double z) : data{x, y, z} {}
    double operator[](int i) const { return data[i]; }
    double& operator[](int i) { return data[i]; }
};
using FbxVector4 = FbxDouble3;

// x, y, z, w.
struct FbxQuaternion {
    double x = 0, y = 0, z = 0, w = 1;
    FbxQuaternion() = default;
    FbxQuaternion(double qx, double qy, double qz, double qw) : x(qx), y(qy), z(qz), w(qw) {}
};

// An affine matrix of rotation only, as far as the writer uses it.
class FbxAMatrix {
public:
    void SetQ(const FbxQuaternion& q);
    // Euler angles in degrees, rotation order X then Y then Z (the matrix is Rz · Ry · Rx).
    FbxVector4 GetR() const;
    // Row-major 3 × 3.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

class FbxManager;

class FbxObject {
public:
    virtual ~FbxObject() = default;
    const std::string& GetName() const { return m_name; }
    int64_t GetUniqueID() const { return m_id; }

protected:
    friend class FbxManager;
    std::string m_name;
    int64_t m_id = 0;
};

class FbxIOSettings : public FbxObject {
public:
    static FbxIOSettings* Create(FbxManager* manager, const char* name);
    void SetBoolProp(const char* name, bool value) { m_values[name] = value; }
    bool GetBoolProp(const char* name, bool fallback) const;

private:
    std::map<std::string, bool> m_values;
};

class FbxLayerElement {
public:
    enum EMappingMode { eNone, eByControlPoint, eByPolygonVertex, eByPolygon, eByEdge, eAllSame };
    enum EReferenceMode { eDirect, eIndex, eIndexToDirect };
};

class FbxNodeAttribute : public FbxObject {
public:
    enum EType { eMesh, eLine, eLight, eCamera };
    virtual EType GetAttributeType() const = 0;
};

// Control points with a normal and one texture-coordinate set a control point, and a material
// index a polygon (or one for all).
class FbxGeometry : public FbxNodeAttribute {
public:
    void InitControlPoints(int count);
    int GetControlPointsCount() const { return int(m_controlPoints.size()); }
    FbxVector4* GetControlPoints() { return m_controlPoints.data(); }
    const std::vector<FbxVector4>& controlPoints() const { return m_controlPoints; }
    std::vector<FbxVector4>& controlPoints() { return m_controlPoints; }

    std::vector<FbxVector4> normals;
    std::string uvSetName;
    std::vector<std::pair<double, double>> uvs;
    FbxLayerElement::EMappingMode materialMapping = FbxLayerElement::eAllSame;
    std::vector<int> materialIndices;

private:
    std::vector<FbxVector4> m_controlPoints;
};

class FbxMesh : public FbxGeometry {
public:
    static FbxMesh* Create(FbxManager* manager, const char* name);
    EType GetAttributeType() const override { return eMesh; }
    void BeginPolygon(int material = -1);
    void AddPolygon(int index);
    void EndPolygon();
    int GetPolygonCount() const { return int(m_polygonSizes.size()); }
    const std::vector<int>& polygonVertices() const { return m_polygonVertices; }
    const std::vector<int>& polygonSizes() const { return m_polygonSizes; }

private:
    std::vector<int> m_polygonVertices;
    std::vector<int> m_polygonSizes;
    bool m_open = false;
};

class FbxLine : public FbxGeometry {
public:
    static FbxLine* Create(FbxManager* manager, const char* name);
    EType GetAttributeType() const override { return eLine; }
    void AddPointIndex(int index, bool asEndPoint = false);
    // Marks the point at that place of the index array as the last of its polyline.
    bool AddEndPoint(int pointIndex);
    int GetIndexArraySize() const { return int(m_indices.size()); }
    const std::vector<int>& indices() const { return m_indices; }
    bool isEndPoint(size_t place) const { return place < m_ends.size() && m_ends[place]; }

private:
    std::vector<int> m_indices;
    std::vector<bool> m_ends;
};

class FbxTexture : public FbxObject {
public:
    enum ETextureUse { eStandard };
    enum EMappingType { eUV };
    enum EAlphaSource { eNone, eRGBIntensity, eBlack };
    enum EWrapMode { eRepeat, eClamp };
    enum EBlendMode { eTranslucent, eAdditive, eModulate, eModulate2 };
    void SetTextureUse(ETextureUse) {}
    void SetMappingType(EMappingType) {}
    void SetAlphaSource(EAlphaSource source) { alphaSource = source; }
    void SetSwapUV(bool swap) { swapUV = swap; }
    void SetWrapMode(EWrapMode u, EWrapMode v) {
        wrapU = u;
        wrapV = v;
    }
    void SetBlendMode(EBlendMode mode) { blendMode = mode; }
    void SetTranslation(double u, double v) { translation = {u, v, 0}; }
    void SetScale(double u, double v) { scale = {u, v, 1}; }
    void SetRotation(double u, double v, double w) { rotation = {u, v, w}; }

    EAlphaSource alphaSource = eNone;
    bool swapUV = false;
    EWrapMode wrapU = eRepeat, wrapV = eRepeat;
    EBlendMode blendMode = eModulate;
    FbxDouble3 translation{0, 0, 0}, scale{1, 1, 1}, rotation{0, 0, 0};
    std::string uvSet = "default";
};

class FbxFileTexture : public FbxTexture {
public:
    enum EMaterialUse { eModelMaterial, eDefaultMaterial };
    static FbxFileTexture* Create(FbxManager* manager, const char* name);
    void SetFileName(const char* path) { fileName = path; }
    void SetMaterialUse(EMaterialUse) {}
    std::string fileName;
};

class FbxSurfaceMaterial : public FbxObject {};

class FbxSurfacePhong : public FbxSurfaceMaterial {
public:
    static FbxSurfacePhong* Create(FbxManager* manager, const char* name);
    std::string shadingModel = "Phong";
    FbxDouble3 ambient{0.2, 0.2, 0.2}, diffuse{0.8, 0.8, 0.8}, specular{0.2, 0.2, 0.2}, emissive{0, 0, 0},
        transparentColor{0, 0, 0};
    double ambientFactor = 1, diffuseFactor = 1, specularFactor = 1, emissiveFactor = 1, shininess = 20,
           transparencyFactor = 0, reflectionFactor = 0;
    // Connected to the diffuse property.
    FbxFileTexture* diffuseTexture = nullptr;
};

class FbxLight : public FbxNodeAttribute {
public:
    enum EType { ePoint, eDirectional, eSpot };
    enum EDecayType { eNone, eLinear, eQuadratic, eCubic };
    static FbxLight* Create(FbxManager* manager, const char* name);
    FbxNodeAttribute::EType GetAttributeType() const override { return eLight; }
    bool castLight = true;
    FbxDouble3 color{1, 1, 1};
    EType lightType = ePoint;
    double intensity = 100;
    double innerAngle = 0, outerAngle = 45;
    bool enableFarAttenuation = false;
    double farAttenuationStart = 0;
    EDecayType decayType = eNone;
    bool castShadows = true;
};

class FbxCamera : public FbxNodeAttribute {
public:
    enum EProjectionType { ePerspective, eOrthogonal };
    enum EApertureMode { eHorizAndVert, eHorizontal, eVertical, eFocalLength };
    static FbxCamera* Create(FbxManager* manager, const char* name);
    FbxNodeAttribute::EType GetAttributeType() const override { return eCamera; }
    void SetNearPlane(double value) { nearPlane = value; }
    void SetFarPlane(double value) { farPlane = value; }
    void SetApertureMode(EApertureMode mode) { apertureMode = mode; }
    EProjectionType projectionType = ePerspective;
    double nearPlane = 10, farPlane = 4000;
    EApertureMode apertureMode = eVertical;
    double fieldOfView = 25;
};

class FbxNode : public FbxObject {
public:
    enum EShadingMode { eHardShading, eWireFrame, eFlatShading, eLightShading, eTextureShading, eFullShading };
    static FbxNode* Create(FbxManager* manager, const char* name);
    bool AddChild(FbxNode* child);
    // The attribute replaces all that were set; `AddNodeAttribute` adds one beside them.
    void SetNodeAttribute(FbxNodeAttribute* attribute);
    void AddNodeAttribute(FbxNodeAttribute* attribute);
    // Answers the material's index on the node.
    int AddMaterial(FbxSurfaceMaterial* material);
    void SetShadingMode(EShadingMode mode) { shadingMode = mode; }
    void SetGeometricTranslation(const FbxVector4& v) { geometricTranslation = v; }
    void SetGeometricRotation(const FbxVector4& v) { geometricRotation = v; }
    void SetGeometricScaling(const FbxVector4& v) { geometricScaling = v; }
    FbxNode* GetParent() const { return m_parent; }
    int GetChildCount() const { return int(m_children.size()); }
    FbxNode* GetChild(int i) const { return m_children[size_t(i)]; }
    const std::vector<FbxNodeAttribute*>& attributes() const { return m_attributes; }
    const std::vector<FbxSurfaceMaterial*>& materials() const { return m_materials; }

    FbxDouble3 LclTranslation{0, 0, 0}, LclRotation{0, 0, 0}, LclScaling{1, 1, 1};
    FbxDouble3 geometricTranslation{0, 0, 0}, geometricRotation{0, 0, 0}, geometricScaling{1, 1, 1};
    EShadingMode shadingMode = eHardShading;

private:
    FbxNode* m_parent = nullptr;
    std::vector<FbxNode*> m_children;
    std::vector<FbxNodeAttribute*> m_attributes;
    std::vector<FbxSurfaceMaterial*> m_materials;
};

class FbxScene;

class FbxAxisSystem {
public:
    enum EUpVector { eYAxis = 1, eZAxis = 2 };
    static const FbxAxisSystem MayaZUp;
    static const FbxAxisSystem MayaYUp;
    // Turns a Z-up scene into Y up by rotating the root's children −90° about X.
    void ConvertScene(FbxScene* scene) const;
    EUpVector up = eYAxis;
};

class FbxSystemUnit {
public:
    struct ConversionOptions {
        bool mConvertRrsNodes = true, mConvertLimits = true, mConvertClusters = true,
             mConvertLightIntensity = true, mConvertPhotometricLProperties = true, mConvertCameraClipPlanes = true;
    };
    static const FbxSystemUnit m;
    static const FbxSystemUnit cm;
    // Scales translations, geometry, attenuation distances and (when asked) camera clip planes.
    void ConvertScene(FbxScene* scene, const ConversionOptions& options) const;
    // Centimetres a unit.
    double centimetres = 1;
};

class FbxGlobalSettings {
public:
    void SetAxisSystem(const FbxAxisSystem& axes) { axisSystem = axes; }
    void SetSystemUnit(const FbxSystemUnit& unit) { systemUnit = unit; }
    void SetAmbientColor(const FbxDouble3& colour) { ambientColor = colour; }
    void SetDefaultCamera(const char* name) { defaultCamera = name; }
    FbxAxisSystem axisSystem = FbxAxisSystem::MayaYUp;
    FbxSystemUnit systemUnit = FbxSystemUnit::cm;
    FbxDouble3 ambientColor{0, 0, 0};
    std::string defaultCamera;
};

class FbxScene : public FbxObject {
public:
    static FbxScene* Create(FbxManager* manager, const char* name);
    FbxNode* GetRootNode() const { return m_root; }
    FbxGlobalSettings& GetGlobalSettings() { return m_settings; }
    const FbxGlobalSettings& GetGlobalSettings() const { return m_settings; }

private:
    FbxNode* m_root = nullptr;
    FbxGlobalSettings m_settings;
};

class FbxIOPluginRegistry {
public:
    int GetNativeWriterFormat() const { return 0; }
};

class FbxExporter : public FbxObject {
public:
    static FbxExporter* Create(FbxManager* manager, const char* name);
    // The file versions written: "FBX201100" and "FBX201000" 7100, "FBX201200" 7200, "FBX201300"
    // 7300, "FBX201400" 7400, "FBX201600" 7500. An unknown id is refused and the version stays.
    bool SetFileExportVersion(const std::string& id);
    uint32_t fileVersion() const { return m_version; }
    // Fails, making nothing, when the file's folder does not exist or cannot be written to.
    bool Initialize(const char* path, int format, FbxIOSettings* settings);
    // Writes the scene beside the path and renames it into place: a failure leaves what was there.
    bool Export(FbxScene* scene);
    void Destroy();
    const std::string& GetStatus() const { return m_status; }

private:
    std::string m_path;
    FbxIOSettings* m_settings = nullptr;
    uint32_t m_version = 7200;
    bool m_initialized = false;
    std::string m_status;
};

// Owns every object made through it; `Destroy` frees them all.
class FbxManager {
public:
    static FbxManager* Create();
    void Destroy();
    void SetIOSettings(FbxIOSettings* settings) { m_settings = settings; }
    FbxIOSettings* GetIOSettings() const { return m_settings; }
    FbxIOPluginRegistry* GetIOPluginRegistry() { return &m_registry; }

    template <class T> T* make(const char* name) {
        auto object = std::make_unique<T>();
        object->m_name = name ? name : "";
        object->m_id = m_nextId++;
        T* raw = object.get();
        m_objects.push_back(std::move(object));
        return raw;
    }

private:
    FbxManager() = default;
    std::vector<std::unique_ptr<FbxObject>> m_objects;
    FbxIOSettings* m_settings = nullptr;
    FbxIOPluginRegistry m_registry;
    int64_t m_nextId = 1000000;
};

} // namespace fbxsdk
