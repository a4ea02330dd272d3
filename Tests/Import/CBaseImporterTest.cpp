#include "Core/Import/CBaseImporter.h"

#include "Core/Foundation/System/CSettings.h"

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using zelkcore::CBaseImporter;

TEST(CBaseImporterTest, modelAndPictureExtensionsAreRecognisedInAnyCase) {
    const struct {
        const char* extension;
        bool model, picture;
        const char* typeName;
    } cases[] = {
        {"obj", true, false, "Wavefront OBJ"},
        {"OBJ", true, false, "Wavefront OBJ"},
        {"DaE", true, false, "Collada\u2122"},
        {"zip", true, false, "Collada\u2122"},
        {"3ds", true, false, "3D Studio"},
        {"kmz", true, false, "Google Earth KMZ"},
        {"fbx", true, false, "Autodesk FBX"},
        {"skp", true, false, "Trimble SketchUp\u2122"},
        {"sh3d", true, false, ""},
        {"png", false, true, ""},
        {"JPEG", false, true, ""},
        {"tif", false, true, ""},
        {"txt", false, false, ""},
        {"objx", false, false, ""},
        {"", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        EXPECT_EQ(CBaseImporter::canImportFileWithExtension(c.extension), c.model);
        EXPECT_EQ(CBaseImporter::canImportFileAsImageWithExtension(c.extension), c.picture);
        EXPECT_EQ(CBaseImporter::getImportTypeNameByExtension(c.extension), c.typeName);
    }
}

TEST(CBaseImporterTest, noFileFindsAnImporterYet) {
    const CBaseImporter::ImportSettings settings;
    for (const char* path : {"/tmp/chair.obj", "/tmp/house.sh3d", "/tmp/photo.png", "/tmp/notes.txt", ""})
        EXPECT_EQ(CBaseImporter::createImporter(path, settings), nullptr) << path;
}

TEST(CBaseImporterTest, optionsMadeFromTheSettingsCarryTheStoredDefaults) {
    zelkcore::CSettings settings;
    settings.APSetSplitToInstances(1);
    settings.APSetGoogleImportBackFaces(true);
    settings.APSetImportUpAxis(2);
    settings.APSetImportModelUnits("cm");
    const CBaseImporter::ImportSettings options(settings);
    EXPECT_TRUE(options.fromSettings);
    EXPECT_EQ(options.splitToInstances, 1);
    EXPECT_TRUE(options.importBackFaces);
    EXPECT_EQ(options.upAxis, 2);
    EXPECT_EQ(options.modelUnits, "cm");
    EXPECT_FALSE(CBaseImporter::ImportSettings().fromSettings) << "options from the dialog";
}

} // namespace
} // namespace quillotest
