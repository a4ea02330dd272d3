// File > Export to File... in the running program, worked with the real pointer and keyboard
// through the X server: the 3D model kind writes the house as a 3D Studio file with its pictures in
// a folder of the chosen name, and as an FBX file at every file-format version of the settings.
// 3dsdump lists the 3D Studio meshes, materials and nodes; assimp reads both with the node tree,
// the two chairs on one geometry, the lamp's light, the camera and the FBX file's own pictures;
// Blender reads every FBX file.
#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Plugins/ExportPlugins.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/ToolReports.h"
#include "UI/Qt/ImportExport/IExport3DController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "House";
constexpr const char* kPanel = "Export 3D Model";

// The place of the format in the model options' format popup.
int formatIndexOf(EExportFormatType wanted) {
    const std::vector<EExportFormatType> formats = quillo::IExport3DController::offeredFormats();
    const auto found = std::find(formats.begin(), formats.end(), wanted);
    return found == formats.end() ? -1 : int(found - formats.begin());
}

class QuilloModelFilesExport : public ::testing::Test {
protected:
    void SetUp() override {
        quillo::registerExportPlugins();
        out = folder.path() / "out";
        fs::create_directories(out);
        ASSERT_NO_FATAL_FAILURE(startOnExportHouse(folder, home, kTitle, document, fileMenu));
    }

    // Starts the program on the house with the stored export folder, format and FBX version.
    void start(QProcess& process, EExportFormatType format, const std::string& fbxVersion) {
        {
            CXUserDefaults defaults(
                (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
            defaults.setValue("APLastExportDir", out.string());
            defaults.setValue("APExportFormatType", int(format));
            defaults.setValue("APLastExportWhat", 4);
            defaults.setValue("APSFbxExportFileFormat", fbxVersion);
            ASSERT_TRUE(defaults.synchronize());
        }
        ASSERT_NO_FATAL_FAILURE(startProgram(process, home, document.string(), {"--print-dialogs"}));
        printed = std::make_unique<Printed>(process);
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    }

    // Opens the panel, which opens on the model kind stored at the start, chooses the format and
    // writes under the name.
    void exportModel(EExportFormatType format, const std::string& name) {
        ExportPanelFrames frames;
        ASSERT_NO_FATAL_FAILURE(openExportPanel(*printed, window, fileMenu, frames));
        const QRect formats = printed->rect("ExportToFilePanel/exportFileType");
        ASSERT_FALSE(formats.isEmpty()) << printed->all().toStdString();
        printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, formatIndexOf(format), kPanel));
        const QRect field = frames.name;
        printed->mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(field, name, kPanel));
        const QRect offer = printed->rect("ExportResultSheet/view", 120000);
        const QRect skip = printed->rect("ExportResultSheet/skip");
        ASSERT_FALSE(offer.isEmpty() || skip.isEmpty()) << printed->all().toStdString();
        ASSERT_TRUE(clickXPointer(skip.center().x(), skip.center().y()));
    }

    TemporaryFolder folder, home;
    fs::path out, document;
    QRect fileMenu;
    XWindowFrame window;
    std::unique_ptr<Printed> printed;
};

TEST_F(QuilloModelFilesExport, theHouseAs3dsAndAsFbxAtEveryVersion) {
    struct Version {
        const char* id;
        const char* header;
    };
    const Version versions[] = {{"FBX201000", "7100"}, {"FBX201100", "7100"}, {"FBX201200", "7200"},
                                {"FBX201300", "7300"}, {"FBX201400", "7400"}, {"FBX201600", "7500"}};
    bool first = true;
    std::vector<fs::path> writtenFiles;
    for (const Version& version : versions) {
        SCOPED_TRACE(version.id);
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(start(process, FORMAT_3DS, version.id));
        if (first) {
            // The 3D Studio file, in a folder of the typed name with the floor's picture.
            ASSERT_NO_FATAL_FAILURE(exportModel(FORMAT_3DS, "house"));
            const fs::path file = out / "house" / "house.3ds";
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_TRUE(fs::exists(out / "house" / "txt_0.png")) << "the floor's picture";
            const std::string dump = runShellCommand("3dsdump -m -t -n '" + file.string() + "'");
            EXPECT_NE(dump.find("status=0"), std::string::npos) << dump.substr(0, 2000);
            for (const char* expected : {"m_0", "mt_0", "txt_0.png", "l_0"})
                EXPECT_NE(dump.find(expected), std::string::npos) << expected << "\n" << dump.substr(0, 2000);
            const std::string info = runShellCommand("assimp info '" + file.string() + "'");
            EXPECT_NE(info.find("status=0"), std::string::npos) << info.substr(0, 2000);
            EXPECT_GT(countAfter(info, "Materials"), 1) << info.substr(0, 2000);
            EXPECT_GT(countAfter(info, "Faces"), 0);
            first = false;
        }
        // Typed in lower case, as the keys are pressed.
        std::string name = std::string("house-") + version.id;
        for (char& c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        ASSERT_NO_FATAL_FAILURE(exportModel(FORMAT_FBX, name));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
        const fs::path fbx = out / (name + ".fbx");
        ASSERT_TRUE(fs::exists(fbx)) << fbx;
        const std::string head = contentsOf(fbx.string()).substr(0, 27);
        ASSERT_EQ(head.size(), 27u);
        uint32_t written = 0;
        std::memcpy(&written, head.data() + 23, 4);
        EXPECT_EQ(std::to_string(written), version.header);

        const std::string info = runShellCommand("assimp info '" + fbx.string() + "'");
        EXPECT_NE(info.find("status=0"), std::string::npos) << info.substr(0, 2000);
        const std::vector<std::string> chairs = meshesOfNodes(info, "Chair_");
        ASSERT_EQ(chairs.size(), 2u) << info;
        EXPECT_EQ(chairs[0], chairs[1]) << "one geometry for both chairs";
        EXPECT_GE(countAfter(info, "Textures \\(embed.\\)"), 1);
        EXPECT_EQ(countAfter(info, "Lights"), 2) << "the lamp's spot and the sun";
        EXPECT_GE(countAfter(info, "Cameras"), 1);
        EXPECT_GT(countAfter(info, "Materials"), 1);

        writtenFiles.push_back(fbx);
    }

    // Another program reads every version back, in one start of it.
    const fs::path script = folder.path() / "read.py";
    std::ofstream reader(script);
    reader << "import bpy\n";
    for (const fs::path& fbx : writtenFiles)
        reader << "bpy.ops.wm.read_factory_settings(use_empty=True)\n"
                  "bpy.ops.import_scene.fbx(filepath=r'"
               << fbx.string()
               << "')\n"
                  "chairs=[o for o in bpy.data.objects if o.name.startswith('Chair_') and o.type=='MESH']\n"
                  "print('FILE', r'"
               << fbx.filename().string()
               << "', 'CHAIRS', len(chairs), len({o.data.name for o in chairs}), 'LIGHT' in {o.type for o in bpy.data.objects})\n";
    reader.close();
    const std::string blender = runShellCommand("blender -b --factory-startup --python '" + script.string() + "'");
    for (const fs::path& fbx : writtenFiles)
        EXPECT_NE(blender.find("FILE " + fbx.filename().string() + " CHAIRS 2 1 True"), std::string::npos)
            << "two chairs of one geometry and a light in " << fbx.filename() << "\n"
            << blender.substr(0, 3000);
}

} // namespace
} // namespace quillotest
