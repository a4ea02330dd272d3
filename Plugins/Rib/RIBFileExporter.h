#pragma once

#include "Core/Model/Products/CObjPointer.h"
#include "Plugins/Rib/IRenderManInterface.h"
#include "Plugins/Rib/RibMaterialInfo.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgrePrerequisites.h>

namespace zelkcore {

class CElement;
class CLight;
class CProduct;
class CProject;
class CRepresentItem3D;

// Writes the whole site as a RenderMan scene folder for a renderer the user installs: the scene
// file, TIFF copies of the textures, six pictures of the surroundings for the environment map, the
// shader sources and a run script that compiles the shaders, converts the pictures and renders.
// The program never runs the renderer.
class RIBFileExporter : public IRenderManInterface {
public:
    // How a mesh takes part in the shadows and photons.
    enum TRANSMISSION_TYPE : int32_t {
        TRANSMISSION_NO_SHADOWS = 0,
        TRANSMISSION_SHADOWS = 1,
        TRANSMISSION_BUILDING_SLAB = 2,
    };

    struct LightInfo {
        CObjPointer<CLight> light;
    };

    // What the export dialog chooses.
    struct Settings {
        int32_t width = 300;
        int32_t height = 200;
        // 1, 2 or 3; any other value keeps the defaults of the quality table.
        int32_t quality = 1;
        bool exportTerrain = true;
        bool exportBackground = true;
    };
    struct Result {
        bool success = false;
        // The scene file in the output folder.
        std::string sceneFilePath;
        // The files and folders the export made that were not there before; empty after a failure
        // or a cancel, which remove them.
        std::vector<std::string> createdPaths;
    };
    // Told the share done in percent; true cancels.
    using Progress = std::function<bool(unsigned short percent)>;

    // The export of the dialog: `folder` is made when missing; the scene file is named after its
    // last component with the extension "rib". Everything is written into a private folder inside
    // it first and moved into place only when the whole export succeeded, so that a failed or
    // cancelled export leaves the folder's files as they were. `camera` is the 3D view's (may be
    // null).
    static Result exportProject(CProject* project, const std::string& folder, Ogre::Camera* camera,
                                const Settings& settings, const Progress& progress = {});

    RIBFileExporter();
    ~RIBFileExporter();
    RIBFileExporter(const RIBFileExporter&) = delete;
    RIBFileExporter& operator=(const RIBFileExporter&) = delete;

    // Writes into the output folder under the scene file name; false when the scene file cannot
    // be written, on a cancel or when the engine failed. The project's visibility and selection
    // are as they were whatever happens.
    bool DoExport(CProject* project, Ogre::Camera* camera);

    void Initialize() override;
    int DeInitialize() override;
    // Opens output folder / scene file name for writing, replacing it.
    bool OpenSceneFile();

    void I_FrameBegin(int number) override;
    void I_FrameEnd() override;
    void I_WorldBegin() override;
    void I_WorldEnd() override;
    void I_AttributeBegin() override;
    void I_AttributeEnd() override;
    void I_TransformBegin() override;
    void I_TransformEnd() override;
    void I_Hider(const char* name, int count, const char* const names[], const void* const values[],
                 const PARAM_TYPE types[]) override;
    void I_Display(const char* name, int count, const char* const names[], const void* const values[],
                   const PARAM_TYPE types[]) override;
    void I_Format(int width, int height, float aspect) override;
    void I_Projection(const char* name, int count, const char* const names[], const void* const values[],
                      const PARAM_TYPE types[]) override;
    void I_ShadingInterpolation(const char* name) override;
    void I_Attribute(const char* name, int count, const char* const names[], const void* const values[],
                     const PARAM_TYPE types[]) override;
    void I_LightSource(const char* shader, int count, const char* const names[], const void* const values[],
                       const PARAM_TYPE types[]) override;
    void I_Surface(const char* shader, int count, const char* const names[], const void* const values[],
                   const PARAM_TYPE types[]) override;
    void I_Color(float r, float g, float b) override;
    void I_Opacity(float r, float g, float b) override;
    void I_Sides(int sides) override;
    void I_PixelSamples(float x, float y) override;
    void I_Transform(const Ogre::Matrix4& matrix) override;
    void I_ConcatTransform(const Ogre::Matrix4& matrix) override;
    void I_Translate(float x, float y, float z) override;
    void I_Rotate(float degrees, float x, float y, float z) override;
    void I_PointsPolygons(const Ogre::VertexData* vertexData, const std::vector<uint32_t>& indices) override;

    // The triangles of a sub-mesh, three vertex indices each, leaving out those that name a vertex
    // at or beyond `vertexCount`.
    static void AddSubMesh(const Ogre::SubMesh* subMesh, std::vector<uint32_t>& indices,
                           size_t vertexCount = size_t(-1));
    // The text in double quotes with its quotes, backslashes and control characters escaped.
    static std::string quoted(const std::string& text);

    // Materials and textures.
    void CollectMaterial(const std::string& name);
    static void InitRIBMaterial(const Ogre::MaterialPtr& material, RibMaterialInfo& info);
    bool PrepareTextures();
    bool MakeRibImage(RibMaterialInfo& info, std::string& convertedName);
    void ApplyMaterial(const std::string& name, bool cullingOff, int32_t transmission);
    void SetTransmissionAtribute(bool opaque);
    // The record of a collected material; null when it has none.
    const RibMaterialInfo* getMaterialInfo(const std::string& name) const;

    void InitQualitySeting();
    void DoHeader();
    void DoWorldAttributes();
    void DoCamera();
    void DoLightSources();
    void ExportLight(const Ogre::Light* light);

    // Set by the caller before `DoExport`.
    std::string m_outputFolder;
    std::string m_sceneFileName;
    int32_t m_width = 300;
    int32_t m_height = 200;
    int32_t m_quality = 1;
    bool m_exportTerrain = true;
    bool m_exportBackground = true;
    // Asked between the steps of the export; true cancels.
    Progress m_progress;

    // What the run script gains for the converted textures.
    const std::string& getTextureCommands() const { return m_textureCommands; }
    const std::vector<LightInfo>& getCollectedLights() const { return m_lights; }

private:
    void ProcessParams(int count, const char* const names[], const void* const values[], const PARAM_TYPE types[]);
    void Request(const char* request, const char* name, int count, const char* const names[],
                 const void* const values[], const PARAM_TYPE types[]);
    void WriteMatrix(const char* request, const Ogre::Matrix4& matrix);
    // True when the export is to stop.
    bool Cancelled(unsigned short percent);

    bool PrepareEnvironment();
    void FirstStepProduct(CProduct* product);
    void FirstStepElement(CElement* element);
    void CollectLights(CElement* element);
    bool DoPath(int pass);
    void ExportLights();
    void ExportProduct(CProduct* product);
    bool ExportElement(CElement* element);
    void ExportEntity(CElement* element, unsigned itemIndex, CRepresentItem3D* item);
    void ExportTerrain();
    bool CopyAuxileryFiles();
    // A transform block for any matrix but the identity; true when one began.
    bool BeginTransform(const Ogre::Matrix4& matrix);

    CProject* m_project = nullptr;
    Ogre::Camera* m_camera = nullptr;
    FILE* m_file = nullptr;
    int32_t m_pass = 0;
    int32_t m_lightCounter = 0;
    bool m_allowTransmission = true;
    bool m_cancelled = false;
    bool m_writeFailed = false;
    std::vector<LightInfo> m_lights;
    std::map<std::string, std::unique_ptr<RibMaterialInfo>> m_materials;
    std::map<std::string, std::string> m_convertedTextures;

    // Quality values.
    int32_t m_samples = 16;
    int32_t m_traceDepth = 1;
    int32_t m_irradianceShadingRate = 1;
    int32_t m_photonsPerPixel = 1;
    float m_lightSamples = 1.0f;
    float m_indirectSamples = 1.0f;
    float m_lightSampleCone = 0.0f;
    float m_irradianceMaxError = 1.0f;
    int32_t m_transmissionAsText = 1;

    std::string m_textureCommands;
};

} // namespace zelkcore
