#include "Core/Foundation/System/CSettings.h"

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>
#include <system_error>

namespace zelkcore {

CSettings* CSettings::ms_Singleton = nullptr;
std::function<void()> CSettings::ms_resetFirstRunTime;
bool CSettings::mIsAppBuildChanged = false;

namespace {

constexpr const char* kFailedToOpenKey = "APFailedToOpenProject";
constexpr size_t kFailedToOpenLimit = 10;
constexpr const char* kDataPathPlaceholder = "~/<ApplicationDataPath>";

// Typed reads with the member's current value as the default for an absent key.
void load(const char* key, bool& member) { member = CXSettings::getBoolValueForKey(key, member); }
void load(const char* key, int& member) { member = CXSettings::getIntValueForKey(key, member); }
void load(const char* key, float& member) { member = CXSettings::getFloatValueForKey(key, member); }
void load(const char* key, std::string& member) { member = CXSettings::getStringValueForKey(key, member.c_str()); }

void write(const char* key, bool value) { CXSettings::setBoolValueForKey(value, key); }
void write(const char* key, int value) { CXSettings::setIntValueForKey(value, key); }
void write(const char* key, int64_t value) { CXSettings::setInt64ValueForKey(value, key); }
void write(const char* key, float value) { CXSettings::setFloatValueForKey(value, key); }
void write(const char* key, const std::string& value) { CXSettings::setStringValueForKey(value, key); }

template <class T> void writeIfAbsent(const char* key, const T& value) {
    if (!CXSettings::hasValueForKey(key))
        write(key, value);
}

// True when the user's measurement locale (LC_ALL, LC_MEASUREMENT, LANG) measures in metres.
bool systemMeasuresMetric() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_MEASUREMENT", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, name ? name : "C", static_cast<locale_t>(0));
    if (!locale)
        return true;
    const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
    const bool metric = !measurement || measurement[0] != 2;
    freelocale(locale);
    return metric;
}

int areaLabelTypeFor(int metric) { return (metric >= FEET_INCHES_FRACTIONAL && metric <= FEET_INCHES_DECIMAL) ? 2 : 1; }

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "";
}

int64_t nowInSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int clampInt(int value, int low, int high) { return std::min(std::max(value, low), high); }
float clampFloat(float value, float low, float high) { return std::min(std::max(value, low), high); }

int validShadowMapMaxSize(int size) { return (size > 0 && size % 128 == 0) ? size : 512; }
int validTextureFilterOptions(int options) { return static_cast<unsigned>(options) >= 4 ? 1 : options; }
int validShadowMapQuality(int quality) { return static_cast<unsigned>(quality) >= 6 ? 0 : quality; }
int validFSAASamples(int samples) { return samples < 0 ? 0 : samples & ~1; }
bool isTakenPreviewMethod(int mode) { return mode == 0 || mode == 1 || mode == 3; }

} // namespace

CSettings::CSettings() : m_probe(IGraphicsCapabilityProbe::createDefault()) {
    const std::string home = homeFolder();
    m_LastImportDir = m_LastExportDir = home + "/Desktop";
    m_LastVideoExportDir = home + "/Movies";
    m_LastImageImportDir = m_LastImageExportDir = home + "/Pictures";
    m_MeasurementUnits = defaultMeasurementUnits();
    m_AreaLabelType = areaLabelTypeFor(m_MeasurementUnits);
    ms_Singleton = this;
}

CSettings::~CSettings() {
    if (ms_Singleton == this)
        ms_Singleton = nullptr;
}

EMetric CSettings::defaultMeasurementUnits() { return systemMeasuresMetric() ? METERS : FEET_INCHES_FRACTIONAL; }

void CSettings::setGraphicsCapabilityProbe(std::unique_ptr<IGraphicsCapabilityProbe> probe) {
    if (m_startedProbe.valid())
        m_startedProbe.wait();
    m_startedProbe = {};
    m_probe = std::move(probe);
}

void CSettings::startGraphicsCapabilityProbe() {
    if (!m_probe || m_startedProbe.valid())
        return;
    IGraphicsCapabilityProbe* probe = m_probe.get();
    try {
        m_startedProbe = std::async(std::launch::async, [probe] {
            ProbeAnswer answer;
            answer.found = probe->probe(answer.capabilities);
            return answer;
        });
    } catch (const std::system_error&) {
        // No thread to spare: getOpenGLInfo() probes on its own.
    }
}

void CSettings::loadSettings() {
    CXUserDefaults::Batch batch(CXUserDefaults::shared());

    const int storedBuild = CXSettings::getIntValueForKey("APBuildNumber", 0);
    const int currentBuild = CXSettings::getBuildNumber();
    mIsAppBuildChanged = storedBuild > 0 && storedBuild < currentBuild;
    if (currentBuild != 0)
        CXSettings::setIntValueForKey(currentBuild, "APBuildNumber");

    getInstallDate();
    getOpenGLInfo(mIsAppBuildChanged);
    setSettingsDefaults(mIsAppBuildChanged, storedBuild);

#define QUILLO_LOAD_SETTING(type, name, key, initial) load(key, m_##name);
    QUILLO_PLAIN_SETTINGS(QUILLO_LOAD_SETTING)
#undef QUILLO_LOAD_SETTING

    // A unit number outside the table would index past it wherever lengths are shown.
    const int metric = CXSettings::getIntValueForKey("APMeasurementUnits", m_MeasurementUnits);
    m_MeasurementUnits = isValidMetric(metric) ? static_cast<EMetric>(metric) : defaultMeasurementUnits();
    m_AreaLabelType = CXSettings::getIntValueForKey("APAreaLabelType", 1);
    load("APScaleNominator", m_ScaleNominator);
    load("APScaleDenominator", m_ScaleDenominator);
    load("APRenderQuality", m_RenderQuality);
    if (m_RenderQuality == 1)
        m_RenderQuality = 0;
    load("APDecreaseMovingRenderQuality", m_DecreaseMovingRenderQuality);
    load("APMRenderQLevel", m_MRenderQLevel);
    if (m_MRenderQLevel >= 3)
        m_MRenderQLevel = 2;
    const int mipmaps = CXSettings::getIntValueForKey("APDefaultMipmaps", m_DefaultMipmaps);
    if (mipmaps == 0)
        m_DefaultMipmaps = 1;
    else if ((mipmaps >= 1 && mipmaps <= 31) || mipmaps == 2147483647)
        m_DefaultMipmaps = mipmaps;
    const int indexBufferSize = CXSettings::getIntValueForKey("APShadowIndexBufferSize", m_ShadowIndexBufferSize);
    if (indexBufferSize >= 32767)
        m_ShadowIndexBufferSize = indexBufferSize;
    m_FSAASamples = validFSAASamples(CXSettings::getIntValueForKey("APFSAASamples", m_FSAASamples));
    m_TextureFilterOptions =
        validTextureFilterOptions(CXSettings::getIntValueForKey("APTextureFilterOptions", m_TextureFilterOptions));
    load("APUseShadowMaps", m_UseShadowMaps);
    m_ShadowMapMaxSize = validShadowMapMaxSize(CXSettings::getIntValueForKey("APShadowMapMaxSize", m_ShadowMapMaxSize));
    m_ShadowMapQuality = validShadowMapQuality(CXSettings::getIntValueForKey("APShadowMapQuality", m_ShadowMapQuality));
    load("APShadowMapCasterLightCount", m_ShadowMapCasterLightCount);
    if (m_ShadowMapCasterLightCount == 0 && m_UseShadowMaps && m_shadowMapsSupported) {
        m_ShadowMapCasterLightCount = 8;
        write("APShadowMapCasterLightCount", 8);
    }
    const int previewMethod = CXSettings::getIntValueForKey("APPreviewMethod", m_PreviewMethod);
    if (isTakenPreviewMethod(previewMethod))
        m_PreviewMethod = previewMethod;
    const int reflectionSize = CXSettings::getIntValueForKey("APReflectionTextureSize", m_ReflectionTextureSize);
    if (reflectionSize >= 1 && reflectionSize <= 1024 && reflectionSize <= m_maxTextureSize / 2)
        m_ReflectionTextureSize = reflectionSize;
    load("APImportModelUnitsStr", m_ImportModelUnitsStr);
    load("APSFbxExportFileFormat", m_SFbxExportFileFormat);
    m_Accepted3DWarehousePrivacyPolicyDate = CXSettings::getInt64ValueForKey("APAccepted3DWarehousePrivacyPolicyDate", 0);
    load("APLastImportDir", m_LastImportDir);
    load("APLastExportDir", m_LastExportDir);
    load("APLastVideoExportDir", m_LastVideoExportDir);
    load("APLastImageImportDir", m_LastImageImportDir);
    load("APLastImageExportDir", m_LastImageExportDir);
    load("APPaletteMaterials", m_PaletteMaterials);
    load("APPaletteObjects", m_PaletteObjects);
    load("APLastFlyLookAround3DTool", m_LastFlyLookAround3DTool);
    m_MaterialPreviewType = CXSettings::getIntValueForKey("APMaterialPreviewType", 0);
    load("APFloatingInspector", m_FloatingInspector);
    load("APFloatingLibrary", m_FloatingLibrary);
    load("APVisibilityInspector", m_VisibilityInspector);
    load("APVisibilityLibrary", m_VisibilityLibrary);

    if (mIsAppBuildChanged && ms_resetFirstRunTime)
        ms_resetFirstRunTime();
}

void CSettings::setSettingsDefaults(bool buildChanged, int storedBuild) {
    CXUserDefaults::Batch batch(CXUserDefaults::shared());

#define QUILLO_DEFAULT_SETTING(type, name, key, initial) writeIfAbsent(key, m_##name);
    QUILLO_PLAIN_SETTINGS(QUILLO_DEFAULT_SETTING)
#undef QUILLO_DEFAULT_SETTING

    writeIfAbsent("APMeasurementUnits", static_cast<int>(m_MeasurementUnits));
    writeIfAbsent("APAreaLabelType", areaLabelTypeFor(CXSettings::getIntValueForKey("APMeasurementUnits", 0)));
    writeIfAbsent("APScaleNominator", m_ScaleNominator);
    writeIfAbsent("APScaleDenominator", m_ScaleDenominator);
    writeIfAbsent("APRenderQuality", m_RenderQuality);
    writeIfAbsent("APDecreaseMovingRenderQuality", m_DecreaseMovingRenderQuality);
    writeIfAbsent("APMRenderQLevel", m_MRenderQLevel);
    writeIfAbsent("APDefaultMipmaps", m_DefaultMipmaps);
    writeIfAbsent("APShadowIndexBufferSize", m_ShadowIndexBufferSize);
    writeIfAbsent("APFSAASamples", m_FSAASamples);
    writeIfAbsent("APTextureFilterOptions", m_TextureFilterOptions);
    writeIfAbsent("APUseShadowMaps", m_UseShadowMaps);
    writeIfAbsent("APShadowMapMaxSize", m_ShadowMapMaxSize);
    writeIfAbsent("APShadowMapQuality", m_ShadowMapQuality);
    writeIfAbsent("APShadowMapCasterLightCount", m_ShadowMapCasterLightCount);
    writeIfAbsent("APPreviewMethod", m_PreviewMethod);
    writeIfAbsent("APReflectionTextureSize", m_ReflectionTextureSize);
    writeIfAbsent("APImportModelUnitsStr", m_ImportModelUnitsStr);
    writeIfAbsent("APSFbxExportFileFormat", m_SFbxExportFileFormat);
    writeIfAbsent("APLastImportDir", m_LastImportDir);
    writeIfAbsent("APLastExportDir", m_LastExportDir);
    writeIfAbsent("APLastVideoExportDir", m_LastVideoExportDir);
    writeIfAbsent("APLastImageImportDir", m_LastImageImportDir);
    writeIfAbsent("APLastImageExportDir", m_LastImageExportDir);
    writeIfAbsent("APFurnishingTabObjName", m_FurnishingTabObjName);
    writeIfAbsent("APLastFlyLookAround3DTool", m_LastFlyLookAround3DTool);
    writeIfAbsent("APFloatingInspector", m_FloatingInspector);
    writeIfAbsent("APFloatingLibrary", m_FloatingLibrary);
    writeIfAbsent("APVisibilityInspector", m_VisibilityInspector);
    writeIfAbsent("APVisibilityLibrary", m_VisibilityLibrary);
    writeIfAbsent("APLastGeoLatitudeKoef", 0.5164163f);
    writeIfAbsent("APLastGeoLongitudeKoef", 0.17073677f);

    if (storedBuild <= 745)
        CXSettings::removeValueForKey("SharedToolbar3.0");
    if (buildChanged) {
        // Sizes that depend on the graphics system are taken afresh from what it reports now.
        write("APShadowMapMaxSize", m_ShadowMapMaxSize);
        write("APTextureSizeLimit", m_TextureSizeLimit);
        write("APMaxReflectionsCount", m_MaxReflectionsCount);
        write("APReflectionTextureSize", m_ReflectionTextureSize);
        if (storedBuild < 944) {
            write("APSplitToInstances", m_SplitToInstances);
            write("APExportFormatType", m_ExportFormatType);
        }
    }
}

void CSettings::getOpenGLInfo(bool buildChanged) {
    try {
        CXGraphicsCapabilities found;
        if (m_startedProbe.valid()) {
            ProbeAnswer answer = m_startedProbe.get();
            if (!answer.found)
                return;
            found = std::move(answer.capabilities);
        } else if (!m_probe || !m_probe->probe(found)) {
            return;
        }
        m_retina = found.highResolutionScreen;
        if (found.videoMemoryMB > 0)
            m_videoMemoryMB = found.videoMemoryMB;
        // The software rasterizer's multisampled window buffers overrun its own heap when the
        // window is resized on a busy machine, and four samples are four times its work: it draws
        // without multisampling.
        if (found.softwareRenderer)
            m_maxSamples = 0;
        else if (found.maxSamples > 0)
            m_maxSamples = found.maxSamples;
        if (m_videoMemoryMB <= 95) {
            m_ReflectionTextureSize = 128;
            m_ShadowMapMaxSize = 256;
            m_TextureSizeLimit = 256;
        }

        if (CXSettings::hasValueForKey("APDisabledGLExtension") && !buildChanged) {
            m_disabledGLExtensions = CXSettings::getStringValueForKey("APDisabledGLExtension", "");
        } else {
            const std::string& vendor = found.vendor;
            const std::string& renderer = found.renderer;
            auto startsWith = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
            std::string disabled;
            if (vendor.empty() || startsWith(vendor, "Intel"))
                disabled += " GL_ARB_vertex_buffer_object";
            if (vendor.empty() || startsWith(vendor, "ATI"))
                disabled += " GL_EXT_geometry_shader4";
            if (startsWith(vendor, "NVIDIA") && (renderer.find("NVIDIA GeForce 7300") != std::string::npos ||
                                                 renderer.find("NVIDIA GeForce 7600") != std::string::npos))
                disabled += " GL_ARB_texture_non_power_of_two";
            m_disabledGLExtensions = disabled;
            CXSettings::setStringValueForKey(disabled, "APDisabledGLExtension");
        }

        if (found.maxTextureSize > 0)
            m_maxTextureSize = found.maxTextureSize;
        if (found.maxRenderbufferSize > 0)
            m_maxRenderbufferSize = found.maxRenderbufferSize;
        if (found.maxCubeMapSize > 0)
            m_maxCubeMapSize = found.maxCubeMapSize;
        const int64_t side = std::min(m_maxTextureSize, m_maxRenderbufferSize);
        m_textureMemoryBudget = side * side;
    } catch (...) {
        CXLogUnknownException("Core/CSettings", __LINE__);
    }
}

int64_t CSettings::getInstallDate() {
    if (CXSettings::hasValueForKey("APInstallDate"))
        return CXSettings::getInt64ValueForKey("APInstallDate", 0);
    const int64_t now = nowInSeconds();
    CXSettings::setInt64ValueForKey(now, "APInstallDate");
    return now;
}

void CSettings::synchronize() { CXUserDefaults::shared().synchronize(); }

#define QUILLO_SETTING_SETTER(type, name, key, initial)                                                              \
    void CSettings::APSet##name(const type& value) {                                                                 \
        m_##name = value;                                                                                            \
        write(key, m_##name);                                                                                        \
    }
QUILLO_PLAIN_SETTINGS(QUILLO_SETTING_SETTER)
#undef QUILLO_SETTING_SETTER

void CSettings::APSetMeasurementUnits(int metric) {
    m_MeasurementUnits = isValidMetric(metric) ? static_cast<EMetric>(metric) : defaultMeasurementUnits();
    write("APMeasurementUnits", static_cast<int>(m_MeasurementUnits));
}

void CSettings::APSetAreaLabelType(int type) {
    m_AreaLabelType = type;
    write("APAreaLabelType", type);
}

void CSettings::APSetCustomScaleNominator(const std::string& value) {
    m_ScaleNominator = value;
    write("APScaleNominator", value);
}

void CSettings::APSetCustomScaleDenominator(const std::string& value) {
    m_ScaleDenominator = value;
    write("APScaleDenominator", value);
}

void CSettings::APSetRenderQuality(int quality) {
    m_RenderQuality = quality;
    write("APRenderQuality", quality);
}

void CSettings::APSetDecreaseRenderQuality(bool value) {
    m_DecreaseMovingRenderQuality = value;
    write("APDecreaseMovingRenderQuality", value);
}

void CSettings::APSetMRenderQLevel(int level) {
    m_MRenderQLevel = level;
    write("APMRenderQLevel", level);
}

void CSettings::APSetDefaultMipmaps(int count) {
    m_DefaultMipmaps = count;
    write("APDefaultMipmaps", count);
}

void CSettings::APSetShadowIndexBufferSize(int size) {
    m_ShadowIndexBufferSize = size;
    write("APShadowIndexBufferSize", size);
}

int CSettings::getFSAASamples() const { return static_cast<int>(std::min<int64_t>(m_FSAASamples, m_maxSamples)); }

void CSettings::APSetFSAASamples(int samples) {
    m_FSAASamples = validFSAASamples(samples);
    write("APFSAASamples", getFSAASamples());
}

void CSettings::APSetTextureFilterOptions(int options) {
    m_TextureFilterOptions = validTextureFilterOptions(options);
    write("APTextureFilterOptions", m_TextureFilterOptions);
}

void CSettings::APSetUseShadowMaps(bool value, bool supported) {
    m_UseShadowMaps = value;
    m_shadowMapsSupported = supported;
    write("APUseShadowMaps", value && supported);
}

void CSettings::APSetShadowMapMaxSize(int size) {
    m_ShadowMapMaxSize = validShadowMapMaxSize(size);
    write("APShadowMapMaxSize", m_ShadowMapMaxSize);
}

void CSettings::APSetShadowMapQuality(int quality) {
    m_ShadowMapQuality = validShadowMapQuality(quality);
    write("APShadowMapQuality", m_ShadowMapQuality);
}

void CSettings::APSetShadowMapCasterLightCount(int count) {
    m_ShadowMapCasterLightCount = count;
    // Shadow maps have no unlimited count: a 0 chosen for stencil shadows means 8 for them.
    const bool shadowMaps = m_UseShadowMaps && m_shadowMapsSupported;
    write("APShadowMapCasterLightCount", count == 0 && shadowMaps ? 8 : count);
}

void CSettings::APSetThumbnailMode(int mode) {
    if (isTakenPreviewMethod(mode))
        m_PreviewMethod = mode;
    write("APPreviewMethod", m_PreviewMethod);
}

void CSettings::APSetReflectionTextureSize(int size) {
    m_ReflectionTextureSize = size;
    write("APReflectionTextureSize", size);
}

void CSettings::APSetImportModelUnits(const std::string& value) {
    m_ImportModelUnitsStr = value;
    write("APImportModelUnitsStr", value);
}

void CSettings::APSetFbxFileFormatVersion(const std::string& value) {
    m_SFbxExportFileFormat = value;
    write("APSFbxExportFileFormat", value);
}

void CSettings::APSetAccepted3DWarehousePrivacyPolicyDate(int64_t secondsSince1970) {
    m_Accepted3DWarehousePrivacyPolicyDate = secondsSince1970;
    write("APAccepted3DWarehousePrivacyPolicyDate", secondsSince1970);
}

bool CSettings::isAccepted3DWarehousePrivacyPolicyDateExpire() const {
    return nowInSeconds() - m_Accepted3DWarehousePrivacyPolicyDate >= 31536000;
}

void CSettings::APSetLastImportDir(const std::string& value) {
    m_LastImportDir = value;
    write("APLastImportDir", value);
}

void CSettings::APSetLastExportDir(const std::string& value) {
    m_LastExportDir = value;
    write("APLastExportDir", value);
}

void CSettings::APSetLastVideoExportDir(const std::string& value) {
    m_LastVideoExportDir = value;
    write("APLastVideoExportDir", value);
}

void CSettings::APSetLastImageImportDir(const std::string& value) {
    m_LastImageImportDir = value;
    write("APLastImageImportDir", value);
}

void CSettings::APSetLastImageExportDir(const std::string& value) {
    m_LastImageExportDir = value;
    write("APLastImageExportDir", value);
}

void CSettings::APSetFurnishingTabObjName(const std::string& value) {
    m_FurnishingTabObjName = value;
    write("APFurnishingTabObjName", value);
}

void CSettings::APSetPaletteMaterials(const std::string& value) {
    m_PaletteMaterials = value;
    write("APPaletteMaterials", value);
}

void CSettings::APSetPaletteObjects(const std::string& value) {
    m_PaletteObjects = value;
    write("APPaletteObjects", value);
}

void CSettings::APSetLastFlyLookAround3DTool(int tool) {
    if (tool == 3)
        m_LastFlyLookAround3DTool = false;
    else if (tool == 4)
        m_LastFlyLookAround3DTool = true;
    write("APLastFlyLookAround3DTool", m_LastFlyLookAround3DTool);
}

void CSettings::APSetMaterialsPreviewType(int type) {
    m_MaterialPreviewType = type;
    write("APMaterialPreviewType", type);
}

void CSettings::APSetInspectorFloating(bool value) {
    m_FloatingInspector = value;
    write("APFloatingInspector", value);
}

void CSettings::APSetLibraryFloating(bool value) {
    m_FloatingLibrary = value;
    write("APFloatingLibrary", value);
}

void CSettings::APSetInspectorVisible(bool value) {
    m_VisibilityInspector = value;
    write("APVisibilityInspector", value);
}

void CSettings::APSetLibraryVisible(bool value) {
    m_VisibilityLibrary = value;
    write("APVisibilityLibrary", value);
}

float CSettings::APGetLastGeoLatitudeKoef() const {
    return clampFloat(CXSettings::getFloatValueForKey("APLastGeoLatitudeKoef", 0.516416f), -1, 1);
}

float CSettings::APGetLastGeoLongitudeKoef() const {
    return clampFloat(CXSettings::getFloatValueForKey("APLastGeoLongitudeKoef", 0.170737f), -1, 1);
}

void CSettings::APSetLastGeoLatitudeKoef(float value) { write("APLastGeoLatitudeKoef", value); }

void CSettings::APSetLastGeoLongitudeKoef(float value) { write("APLastGeoLongitudeKoef", value); }

std::string CSettings::APGetLastGeoNearestCity() const {
    return CXSettings::getStringValueForKey("APLastGeoNearestCity", "Odessa(Odessa) (Ukraine/Odes\u2019ka Oblast\u2019)");
}

void CSettings::APSetNewProjCopyright(const std::string& value) { write("APNewProjCopyright", value); }

int CSettings::APGetAssistantLastSelectedCategoryIndex() const {
    return CXSettings::getIntValueForKey("APAssistantLastSelectedCategoryIndex", 0);
}

void CSettings::APSetAssistantLastSelectedCategoryIndex(int index) {
    write("APAssistantLastSelectedCategoryIndex", index);
}

float CSettings::APGetAssistantImgSizeKoef() const {
    return clampFloat(CXSettings::getFloatValueForKey("APAssistantImgSizeKoef", 0.262f), 0.2f, 1);
}

void CSettings::APSetAssistantImgSizeKoef(float value) { write("APAssistantImgSizeKoef", value); }

float CSettings::APGetRoofAssistantImgSizeKoef() const {
    return clampFloat(CXSettings::getFloatValueForKey("APRoofAssistantImgSizeKoef", 0.68f), 0.1f, 1);
}

void CSettings::APSetRoofAssistantImgSizeKoef(float value) { write("APRoofAssistantImgSizeKoef", value); }

float CSettings::APGetCustomTemplateImgSizeKoef() const {
    return clampFloat(CXSettings::getFloatValueForKey("APCustomTemplateImgSizeKoef", 0.5574468f), 0.1f, 1);
}

void CSettings::APSetCustomTemplateImgSizeKoef(float value) { write("APCustomTemplateImgSizeKoef", value); }

int CSettings::APGetMaterialPreviewSize() const {
    return clampInt(CXSettings::getIntValueForKey("APMaterialPreviewSize", 32), 0, 100);
}

void CSettings::APSetMaterialPreviewSize(int size) { write("APMaterialPreviewSize", size); }

int CSettings::APGetLibMaterialPreviewSizePercent(int defaultValue) const {
    return clampInt(CXSettings::getIntValueForKey("APLibMaterialPreviewSizePercent", defaultValue), 0, 100);
}

void CSettings::APSetLibMaterialPreviewSizePercent(int percent) { write("APLibMaterialPreviewSizePercent", percent); }

int CSettings::APGetLibCatalogPreviewSizePercent(int defaultValue) const {
    return clampInt(CXSettings::getIntValueForKey("APLibCatalogPreviewSizePercent", defaultValue), 0, 100);
}

void CSettings::APSetLibCatalogPreviewSizePercent(int percent) { write("APLibCatalogPreviewSizePercent", percent); }

float CSettings::APGetJPEGCompression() const {
    return clampFloat(CXSettings::getFloatValueForKey("APJPEGCompression", 0.7f), 0, 1);
}

void CSettings::APSetJPEGCompression(float value) { write("APJPEGCompression", clampFloat(value, 0, 1)); }

int CSettings::APGetTIFFCompressionMethod() const {
    const int method = CXSettings::getIntValueForKey("APTIFFCompressionMethod", 1);
    return (method == 5 || method == 32773) ? method : 1;
}

void CSettings::APSetTIFFCompressionMethod(int method) {
    write("APTIFFCompressionMethod", (method == 5 || method == 32773) ? method : 1);
}

int CSettings::APGetBuildNumber() const { return CXSettings::getIntValueForKey("APBuildNumber", 0); }

void CSettings::getMaxViewSize(int& width, int& height) const {
    const int64_t v = m_videoMemoryMB;
    if (v < 64) {
        width = 800, height = 600;
    } else if (v < 256) {
        width = 1024, height = 768;
    } else if (v < 512) {
        width = 1280, height = 960;
    } else if (v < 1024) {
        width = 1440, height = 1080;
    } else {
        width = 2048, height = 1536;
    }
}

int CSettings::getMaxAuxViewSize() const { return m_videoMemoryMB < 96 ? 512 : 1024; }

int CSettings::getMaxReflectionsQualityCount() const {
    const int count = m_MaxReflectionsCount;
    if (m_ReflectionQuality <= 1)
        return count - count / 2;
    if (m_ReflectionQuality <= 3)
        return count;
    return count + count / 2;
}

int CSettings::fitTextureSizeToBudget(int size, int& samples, int factor) const {
    size = std::min(size, m_maxRenderbufferSize);
    size = std::min(size, m_maxTextureSize / 2);
    if (samples < 1)
        samples = 1;
    // 64-bit: 4096 x 4096 x 64 samples x 2 does not fit in 32 bits.
    while (size > 16 && int64_t(size) * size * samples * factor > m_textureMemoryBudget) {
        if (samples > 1) {
            if (samples < 4) {
                samples = 1;
            } else {
                samples /= 2;
                samples += samples & 1;
            }
        } else {
            size /= 2;
        }
    }
    if (samples == 1)
        samples = 0;
    return size;
}

int CSettings::getReflectionQualityTextureSize(int& samples, int factor) const {
    int size = m_ReflectionTextureSize;
    if (m_ReflectionQuality <= 1)
        size /= 2;
    else if (m_ReflectionQuality > 3)
        size <<= (m_renderToTextureSupported ? 1 : 0);
    return fitTextureSizeToBudget(size, samples, factor);
}

int CSettings::getShadowMapQualityTextureSize(int& samples, bool omni, int factor) const {
    const int m = m_ShadowMapMaxSize;
    int size = m;
    switch (std::min(m_ShadowMapQuality, 3)) {
    case 0:
        size = omni ? m : m / 4;
        break;
    case 1:
        size = omni ? 2 * m : m / 2;
        break;
    case 2:
        size = omni ? 4 * m : m / 2;
        break;
    default:
        size = omni ? 4 * m : m;
        break;
    }
    samples = 0;
    return fitTextureSizeToBudget(size, samples, factor);
}

void CSettings::refreshFailedToOpenProjectsList() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_failedToOpenProjects.clear();
    for (int i = 0; i < static_cast<int>(kFailedToOpenLimit); ++i) {
        const std::string key = kFailedToOpenKey + std::to_string(i);
        if (!CXSettings::hasValueForKey(key.c_str()))
            continue;
        if (!addToFailedToOpenProjectsList(CXSettings::getStringValueForKey(key.c_str(), "")))
            CXSettings::removeValueForKey(key.c_str());
    }
}

bool CSettings::foundInFailedToOpenProjectsList(const std::string& path) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return std::find(m_failedToOpenProjects.begin(), m_failedToOpenProjects.end(), path) != m_failedToOpenProjects.end();
}

bool CSettings::addToFailedToOpenProjectsList(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (path.empty() || foundInFailedToOpenProjectsList(path))
        return false;
    m_failedToOpenProjects.push_back(path);
    if (m_failedToOpenProjects.size() > kFailedToOpenLimit)
        m_failedToOpenProjects.pop_front();
    return true;
}

bool CSettings::removeFromFailedToOpenProjectsList(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto found = std::find(m_failedToOpenProjects.begin(), m_failedToOpenProjects.end(), path);
    if (found == m_failedToOpenProjects.end())
        return false;
    m_failedToOpenProjects.erase(found);
    return true;
}

void CSettings::storeFailedToOpenProjectsList() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    CXUserDefaults::Batch batch(CXUserDefaults::shared());
    for (size_t i = 0; i < kFailedToOpenLimit; ++i) {
        const std::string key = kFailedToOpenKey + std::to_string(i);
        if (i < m_failedToOpenProjects.size())
            CXSettings::setStringValueForKey(m_failedToOpenProjects[i], key.c_str());
        else
            CXSettings::removeValueForKey(key.c_str());
    }
}

void CSettings::endOpenProjectPath(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    refreshFailedToOpenProjectsList();
    std::string stored = path;
    replaceApplicationDataPathWithPlaceholder(path, stored);
    if (removeFromFailedToOpenProjectsList(stored))
        storeFailedToOpenProjectsList();
}

bool CSettings::replaceApplicationDataPathWithPlaceholder(const std::string& path, std::string& out) {
    const std::string& dataPath = CXSettings::getApplicationDataPath();
    const size_t at = dataPath.empty() ? std::string::npos : path.find(dataPath);
    if (at == std::string::npos)
        return false;
    out = kDataPathPlaceholder + path.substr(at + dataPath.size());
    return true;
}

} // namespace zelkcore
