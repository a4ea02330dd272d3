#pragma once

#include "Core/Foundation/System/CSettingsKeys.h"
#include "Core/Foundation/System/IGraphicsCapabilityProbe.h"
#include "Core/Model/Units/EMetric.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

namespace zelkcore {

// Every application setting as a typed member mirroring one key of the user defaults, plus the
// graphics capabilities found at start-up and the sizes derived from them. Setters store the member
// and write the key at once. The global environment derives from it and is the one instance.
class CSettings {
public:
    CSettings();
    virtual ~CSettings();

    static CSettings* getSingleton() { return ms_Singleton; }

    // The start-up sequence: build number, install date, graphics capabilities, defaults for
    // absent keys, then every member from its key.
    void loadSettings();
    void setSettingsDefaults(bool buildChanged, int storedBuild);
    void getOpenGLInfo(bool buildChanged);
    int64_t getInstallDate();
    void synchronize();

    // The probe getOpenGLInfo asks; the platform's own unless replaced.
    void setGraphicsCapabilityProbe(std::unique_ptr<IGraphicsCapabilityProbe> probe);
    // Starts the probe on a thread of its own, so that its render context is made while the
    // caller goes on with other work (start-up loads the engine meanwhile); the next
    // getOpenGLInfo() waits for its answer instead of probing again.
    void startGraphicsCapabilityProbe();
    // Called by loadSettings when the build changed, so the shell can reset its first-run time.
    static std::function<void()> ms_resetFirstRunTime;
    static bool mIsAppBuildChanged;

#define QUILLO_SETTING_ACCESSORS(type, name, key, initial)                                                           \
    const type& APGet##name() const { return m_##name; }                                                             \
    void APSet##name(const type& value);
    QUILLO_PLAIN_SETTINGS(QUILLO_SETTING_ACCESSORS)
#undef QUILLO_SETTING_ACCESSORS

    EMetric APGetMeasurementUnits() const { return m_MeasurementUnits; }
    // A number outside the unit table stores the system's default instead.
    void APSetMeasurementUnits(int metric);
    // Metres where the user's locale measures metric, feet and inches elsewhere.
    static EMetric defaultMeasurementUnits();
    int APGetAreaLabelType() const { return m_AreaLabelType; }
    void APSetAreaLabelType(int type);
    const std::string& APGetScaleNominator() const { return m_ScaleNominator; }
    const std::string& APGetScaleDenominator() const { return m_ScaleDenominator; }
    void APSetCustomScaleNominator(const std::string& value);
    void APSetCustomScaleDenominator(const std::string& value);
    int APGetRenderQuality() const { return m_RenderQuality; }
    void APSetRenderQuality(int quality);
    bool APGetDecreaseMovingRenderQuality() const { return m_DecreaseMovingRenderQuality; }
    void APSetDecreaseRenderQuality(bool value);
    int APGetMRenderQLevel() const { return m_MRenderQLevel; }
    void APSetMRenderQLevel(int level);
    int APGetDefaultMipmaps() const { return m_DefaultMipmaps; }
    void APSetDefaultMipmaps(int count);
    int APGetShadowIndexBufferSize() const { return m_ShadowIndexBufferSize; }
    void APSetShadowIndexBufferSize(int size);
    // The smaller of the stored sample count and what the graphics system can do.
    int getFSAASamples() const;
    void APSetFSAASamples(int samples);
    int APGetTextureFilterOptions() const { return m_TextureFilterOptions; }
    void APSetTextureFilterOptions(int options);
    bool APGetUseShadowMaps() const { return m_UseShadowMaps; }
    void APSetUseShadowMaps(bool value, bool supported);
    int APGetShadowMapMaxSize() const { return m_ShadowMapMaxSize; }
    void APSetShadowMapMaxSize(int size);
    int APGetShadowMapQuality() const { return m_ShadowMapQuality; }
    void APSetShadowMapQuality(int quality);
    int APGetShadowMapCasterLightCount() const { return m_ShadowMapCasterLightCount; }
    void APSetShadowMapCasterLightCount(int count);
    int APGetPreviewMethod() const { return m_PreviewMethod; }
    void APSetThumbnailMode(int mode);
    int APGetReflectionTextureSize() const { return m_ReflectionTextureSize; }
    void APSetReflectionTextureSize(int size);
    const std::string& APGetImportModelUnitsStr() const { return m_ImportModelUnitsStr; }
    void APSetImportModelUnits(const std::string& value);
    const std::string& APGetSFbxExportFileFormat() const { return m_SFbxExportFileFormat; }
    void APSetFbxFileFormatVersion(const std::string& value);
    int64_t APGetAccepted3DWarehousePrivacyPolicyDate() const { return m_Accepted3DWarehousePrivacyPolicyDate; }
    void APSetAccepted3DWarehousePrivacyPolicyDate(int64_t secondsSince1970);
    bool isAccepted3DWarehousePrivacyPolicyDateExpire() const;
    const std::string& APGetLastImportDir() const { return m_LastImportDir; }
    const std::string& APGetLastExportDir() const { return m_LastExportDir; }
    const std::string& APGetLastVideoExportDir() const { return m_LastVideoExportDir; }
    const std::string& APGetLastImageImportDir() const { return m_LastImageImportDir; }
    const std::string& APGetLastImageExportDir() const { return m_LastImageExportDir; }
    void APSetLastImportDir(const std::string& value);
    void APSetLastExportDir(const std::string& value);
    void APSetLastVideoExportDir(const std::string& value);
    void APSetLastImageImportDir(const std::string& value);
    void APSetLastImageExportDir(const std::string& value);
    const std::string& APGetFurnishingTabObjName() const { return m_FurnishingTabObjName; }
    void APSetFurnishingTabObjName(const std::string& value);
    const std::string& APGetPaletteMaterials() const { return m_PaletteMaterials; }
    const std::string& APGetPaletteObjects() const { return m_PaletteObjects; }
    void APSetPaletteMaterials(const std::string& value);
    void APSetPaletteObjects(const std::string& value);
    bool APGetLastFlyLookAround3DTool() const { return m_LastFlyLookAround3DTool; }
    // Tool 3 (look around) stores false, tool 4 (fly around) true; any other keeps the value.
    void APSetLastFlyLookAround3DTool(int tool);
    int APGetMaterialPreviewType() const { return m_MaterialPreviewType; }
    void APSetMaterialsPreviewType(int type);
    bool APGetFloatingInspector() const { return m_FloatingInspector; }
    bool APGetFloatingLibrary() const { return m_FloatingLibrary; }
    bool APGetVisibilityInspector() const { return m_VisibilityInspector; }
    bool APGetVisibilityLibrary() const { return m_VisibilityLibrary; }
    void APSetInspectorFloating(bool value);
    void APSetLibraryFloating(bool value);
    void APSetInspectorVisible(bool value);
    void APSetLibraryVisible(bool value);
    float APGetLastGeoLatitudeKoef() const;
    float APGetLastGeoLongitudeKoef() const;
    void APSetLastGeoLatitudeKoef(float value);
    void APSetLastGeoLongitudeKoef(float value);
    std::string APGetLastGeoNearestCity() const;
    void APSetNewProjCopyright(const std::string& value);

    // Keys without a member, read and written on each call.
    int APGetAssistantLastSelectedCategoryIndex() const;
    void APSetAssistantLastSelectedCategoryIndex(int index);
    float APGetAssistantImgSizeKoef() const;
    void APSetAssistantImgSizeKoef(float value);
    float APGetRoofAssistantImgSizeKoef() const;
    void APSetRoofAssistantImgSizeKoef(float value);
    float APGetCustomTemplateImgSizeKoef() const;
    void APSetCustomTemplateImgSizeKoef(float value);
    int APGetMaterialPreviewSize() const;
    void APSetMaterialPreviewSize(int size);
    int APGetLibMaterialPreviewSizePercent(int defaultValue) const;
    void APSetLibMaterialPreviewSizePercent(int percent);
    int APGetLibCatalogPreviewSizePercent(int defaultValue) const;
    void APSetLibCatalogPreviewSizePercent(int percent);
    float APGetJPEGCompression() const;
    void APSetJPEGCompression(float value);
    int APGetTIFFCompressionMethod() const;
    void APSetTIFFCompressionMethod(int method);
    int APGetBuildNumber() const;

    // Graphics capabilities and the sizes derived from them.
    int64_t getMaxSamples() const { return m_maxSamples; }
    void setMaxSamples(int64_t samples) { m_maxSamples = samples; }
    int64_t getVideoMemoryMB() const { return m_videoMemoryMB; }
    int getMaxTextureSize() const { return m_maxTextureSize; }
    int getMaxRenderbufferSize() const { return m_maxRenderbufferSize; }
    int getMaxCubeMapSize() const { return m_maxCubeMapSize; }
    int64_t getTextureMemoryBudget() const { return m_textureMemoryBudget; }
    bool isRetina() const { return m_retina; }
    bool isRenderToTextureSupported() const { return m_renderToTextureSupported; }
    void setRenderToTextureSupported(bool value) { m_renderToTextureSupported = value; }
    bool areShadowMapsSupported() const { return m_shadowMapsSupported; }
    void setShadowMapsSupported(bool value) { m_shadowMapsSupported = value; }
    // Whether the render system runs geometry programs, which the two finest shadow-map
    // qualities need.
    bool areGeometryProgramsSupported() const { return m_highShadowQuality; }
    void setGeometryProgramsSupported(bool value) { m_highShadowQuality = value; }
    const std::string& getDisabledGLExtensions() const { return m_disabledGLExtensions; }
    bool m_fpsDisplayEnabled = false;

    void getMaxViewSize(int& width, int& height) const;
    int getMaxAuxViewSize() const;
    int getMaxReflectionsQualityCount() const;
    // Whether meshes with 32-bit indexes may be drawn.
    bool isIndex32Supported() const { return m_index32Supported; }
    int getReflectionQualityTextureSize(int& samples, int factor) const;
    int getShadowMapQualityTextureSize(int& samples, bool omni, int factor) const;

    // Fetches the remote settings document named by "VSRemoteSettingsURL" (none is shipped, so by
    // default nothing is requested) and applies it on the main queue. Only https is taken, with
    // the peer and the host verified, no redirects and at most 64 KiB; "APExtraCAFile" may name
    // further certificate authorities. `done`, when given, is called on the main queue with
    // whether a document was applied; without a request it is never called.
    void loadRemoteSettings(std::function<void(bool applied)> done = {});
    // Applies a remote settings document: statistics mode and white list, sharing mode, privacy
    // policy question (which it may switch on, never off) and address (https on a host of the
    // model browser's site only). Anything that is not such an XML document
    // changes nothing; false then.
    bool applyRemoteSettings(const std::string& document);

    // Remote-controlled values.
    bool m_askAccept3DWarehousePrivacyPolicy = true;
    std::string m_warehousePrivacyPolicyURL;
    // No system sharing service exists here: every service goes through the uploader.
    int m_facebookSharingMode = 0;
    int m_twitterSharingMode = 0;

    // Projects that failed to open, most recent last, at most ten.
    void refreshFailedToOpenProjectsList();
    bool foundInFailedToOpenProjectsList(const std::string& path) const;
    bool addToFailedToOpenProjectsList(const std::string& path);
    bool removeFromFailedToOpenProjectsList(const std::string& path);
    void storeFailedToOpenProjectsList();
    void endOpenProjectPath(const std::string& path);
    static bool replaceApplicationDataPathWithPlaceholder(const std::string& path, std::string& out);

protected:
    // The size under the memory budget: halves the samples, then the size, while too large.
    int fitTextureSizeToBudget(int size, int& samples, int factor) const;

    // Members are named after their keys.
#define QUILLO_SETTING_MEMBER(type, name, key, initial) type m_##name = initial;
    QUILLO_PLAIN_SETTINGS(QUILLO_SETTING_MEMBER)
#undef QUILLO_SETTING_MEMBER

    EMetric m_MeasurementUnits = FEET_INCHES_FRACTIONAL;
    int m_AreaLabelType = 2;
    std::string m_ScaleNominator = "1";
    std::string m_ScaleDenominator = "100";
    int m_RenderQuality = 2;
    bool m_DecreaseMovingRenderQuality = true;
    int m_MRenderQLevel = 0;
    int m_DefaultMipmaps = 5;
    int m_ShadowIndexBufferSize = 524288;
    int m_FSAASamples = 4;
    int m_TextureFilterOptions = 2;
    bool m_UseShadowMaps = true;
    int m_ShadowMapMaxSize = 1024;
    int m_ShadowMapQuality = 2;
    int m_ShadowMapCasterLightCount = 8;
    int m_PreviewMethod = 1;
    int m_ReflectionTextureSize = 1024;
    std::string m_ImportModelUnitsStr;
    std::string m_SFbxExportFileFormat;
    int64_t m_Accepted3DWarehousePrivacyPolicyDate = 0;
    std::string m_LastImportDir, m_LastExportDir, m_LastVideoExportDir, m_LastImageImportDir, m_LastImageExportDir;
    std::string m_FurnishingTabObjName;
    std::string m_PaletteMaterials, m_PaletteObjects;
    bool m_LastFlyLookAround3DTool = false;
    int m_MaterialPreviewType = 0;
    bool m_FloatingInspector = false, m_FloatingLibrary = false;
    bool m_VisibilityInspector = true, m_VisibilityLibrary = true;

    int64_t m_maxSamples = 4;
    int64_t m_videoMemoryMB = 128;
    int m_maxTextureSize = 2048;
    int64_t m_textureMemoryBudget = 16777216;
    int m_maxRenderbufferSize = 2048;
    int m_maxCubeMapSize = 1024;
    bool m_retina = false;
    bool m_index32Supported = true;
    bool m_renderToTextureSupported = true;
    bool m_highShadowQuality = false;
    bool m_floatTexturesSupported = true;
    bool m_shadowMapsSupported = true;
    std::string m_disabledGLExtensions;

private:
    static CSettings* ms_Singleton;
    std::unique_ptr<IGraphicsCapabilityProbe> m_probe;
    // The answer of a probe started ahead; declared after the probe, so that it is waited for
    // before the probe goes.
    struct ProbeAnswer {
        bool found = false;
        CXGraphicsCapabilities capabilities;
    };
    std::future<ProbeAnswer> m_startedProbe;
    mutable std::recursive_mutex m_mutex;
    std::deque<std::string> m_failedToOpenProjects;
};

} // namespace zelkcore
