#pragma once

// The settings whose members load as stored and whose setters only store and write. Each row:
// type, name (the key after "AP"; it names the member m_<name>, the getter APGet<name> and the
// setter APSet<name>), key, default. Settings with load rules or other setter names are written
// out in CSettings itself.
#define QUILLO_PLAIN_SETTINGS(X)                                                                                     \
    X(int, FormattingPrecision, "APFormattingPrecision", -1)                                                         \
    X(bool, SuppressUnits, "APSuppressUnits", false)                                                                 \
    X(bool, CustomScaleSet, "APCustomScaleSet", false)                                                               \
    X(float, PredefinedScale, "APPredefinedScale", 0.02f)                                                            \
    X(int, RenderQuality2D, "APRenderQuality2D", 0)                                                                  \
    X(float, PrintDPI, "APPrintDPI", 300.f)                                                                          \
    X(bool, ShowWelcomeDialog, "APShowWelcomeDialog", true)                                                          \
    X(bool, ShowAssistantOnStartup, "APShowAssistantOnStartup", true)                                                \
    X(bool, ShowHelpInstructor, "APShowHelpInstructor", true)                                                        \
    X(bool, ShowTutorialWindow, "APShowTutorialWindow", true)                                                        \
    X(int, PencilDoubleTapAction, "APPencilDoubleTapAction", 0)                                                      \
    X(bool, AnimateLibraryPreview, "APAnimateLibraryPreview", false)                                                 \
    X(int, AutosaveInterval, "APAutosaveInterval", 600)                                                              \
    X(float, DefaultStoreyHeight, "APDefaultStoreyHeight", 3.0f)                                                     \
    X(int, DefaultStoreyNames, "APDefaultStoreyNames", 0)                                                            \
    X(bool, SaveContentWithProjects, "APSaveContentWithProjects", true)                                              \
    X(float, TessellationFactor, "APTessellationFactor", 1.0f)                                                       \
    X(bool, ShadowUseInfiniteFarPlane, "APShadowUseInfiniteFarPlane", true)                                          \
    X(bool, RenderVSync, "APRenderVSync", true)                                                                      \
    X(int, StencilShadowCasterLightCount, "APStencilShadowCasterLightCount", 8)                                      \
    X(int, TextureSizeLimit, "APTextureSizeLimit", 1024)                                                             \
    X(int, MaxReflectionsCount, "APMaxReflectionsCount", 5)                                                          \
    X(int, ReflectionQuality, "APReflectionQuality", 3)                                                              \
    X(bool, DevelopmentMode, "APDevelopmentMode", false)                                                             \
    X(bool, GoogleImportBackFaces, "APGoogleImportBackFaces", false)                                                 \
    X(bool, GoogleMergeCoplanarTriangles, "APGoogleMergeCoplanarTriangles", true)                                    \
    X(int, GoogleSkpFileFormatVersion, "APGoogleSkpFileFormatVersion", 7)                                            \
    X(int, SplitToInstances, "APSplitToInstances", 2)                                                                \
    X(bool, MergeSubmeshesWithSameMaterials, "APMergeSubmeshesWithSameMaterials", true)                              \
    X(bool, ImportLines, "APImportLines", false)                                                                     \
    X(int, ImportUpAxis, "APImportUpAxis", 1)                                                                        \
    X(int, ExportFormatType, "APExportFormatType", 4)                                                                \
    X(int, ColladaExportUpAxis, "APColladaExportUpAxis", 1)                                                          \
    X(int, ColladaExportOptions, "APColladaExportOptions", 111)                                                      \
    X(int, 3DSExportOptions, "AP3DSExportOptions", 32)                                                               \
    X(int, ObjExportOptions, "APObjExportOptions", 128)                                                              \
    X(int, ScnUsdzExportOptions, "APScnUsdzExportOptions", 0)                                                        \
    X(int, LibraryTab, "APLibraryTab", 1)                                                                            \
    X(std::string, BuildingElementCategory, "APBuildingElementCategory", "")                                         \
    X(std::string, FurnishingCategory, "APFurnishingCategory", "")                                                   \
    X(std::string, MaterialCategory, "APMaterialCategory", "")                                                       \
    X(bool, ConsiderCollisions, "APConsiderCollisions", false)                                                       \
    X(bool, ShowRulerlines, "APShowRulerlines", false)                                                               \
    X(std::string, BuildingElementTabObjName, "APBuildingElementTabObjName", "")                                     \
    X(int, 3DWalkControlDisplayMode, "AP3DWalkControlDisplayMode", 2)                                                \
    X(bool, RemindAboutFullContent, "APRemindAboutFullContent", true)                                                \
    X(int, SnapSensitivity, "APSnapSensitivity", 8)                                                                  \
    X(bool, NeedOnePageScale, "APNeedOnePageScale", false)                                                           \
    X(int, DefaultTemp3DTool, "APDefaultTemp3DTool", 7)                                                              \
    X(int, DefaultMeshGenerationMethod, "APDefaultMeshGenerationMethod", 1)                                          \
    X(bool, StripifierEnabled, "APStripifierEnabled", true)                                                          \
    X(bool, HighResEnabled, "APHighResEnabled", true)                                                                \
    X(bool, AutoCapturedRepresentations, "APAutoCapturedRepresentations", false)                                     \
    X(std::string, MaterialComposerTemplate, "APMaterialComposerTemplate", "{fe931f07-f9cf-3740-84ab-6f546136e565}") \
    X(std::string, MaterialComposerTexture, "APMaterialComposerTexture", "")                                         \
    X(std::string, CityDataBaseCreationDate, "APCityDataBaseCreationDate", "")                                       \
    X(bool, InspectorGeoposCollapsed, "APInspectorGeoposCollapsed", false)                                           \
    X(bool, InspectorDaytimeCollapsed, "APInspectorDaytimeCollapsed", false)                                         \
    X(bool, IsObjectFavoritesFilled, "APIsObjectFavoritesFilled", false)                                             \
    X(bool, IsMaterialFavoritesFilled, "APIsMaterialFavoritesFilled", false)                                         \
    X(bool, SendUsageStatistics, "APSendUsageStatistics", false)                                                      \
    X(float, VisibleSliceThickness, "APVisibleSliceThickness", 1.0f)                                                 \
    X(std::string, WarehouseBrowserLink, "APWarehouseBrowserLink", "")                                               \
    X(int, PrintDpiForImages, "PrintDpiForImages", 150)
