// File > Export to File... in the running program, worked with the real pointer and keyboard
// through the X server: the model options write a USDZ package without the chairs when the
// furniture is unticked; COLLADA to X3D keeps the typed name, and with nothing selected the
// selection cannot be the source, so the whole house is written; a JPEG "Normal" switched to the
// panorama takes the panorama's "Large, 1024x1024" and writes that panorama; a TIFF with LZW reads back compressed, and the choices
// are there again when the panel reopens; FBX 2014/2015 writes version 7400 once an FBX writer is
// built in.
#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/ExportPlugins.h"
#include "Tests/Export/UsdaChecker.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "UI/Qt/ImportExport/IExport3DController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "House";
constexpr const char* kModelPanel = "Export 3D Model";
constexpr const char* kViewPanel = "Export 3D View";

int formatIndexOf(EExportFormatType wanted) {
    const std::vector<EExportFormatType> formats = quillo::IExport3DController::offeredFormats();
    const auto found = std::find(formats.begin(), formats.end(), wanted);
    return found == formats.end() ? -1 : int(found - formats.begin());
}

// The text the program printed after "text=" for a field.
std::string printedText(Printed& printed, const QString& name) {
    const QStringList words = printed.waitFor(name);
    return words.size() >= 5 && words[4].startsWith("text=") ? words[4].mid(5).toStdString() : std::string();
}

// Replaces the field's text by typing, without confirming it.
void typeWithoutReturn(const QRect& field, const std::string& text, const char* title) {
    ASSERT_TRUE(clickXPointer(field.center().x(), field.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow(title, {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    std::vector<std::string> keys;
    for (const char c : text)
        keys.emplace_back(1, c);
    ASSERT_NO_FATAL_FAILURE(pressKeysInWindow(keys, title));
}

// Clicks a check box or radio button on its box: the row beyond its title takes no clicks.
bool clickBox(const QRect& frame) { return !frame.isEmpty() && clickXPointer(frame.x() + 8, frame.center().y()); }

class QuilloExportOptions : public ::testing::Test {
protected:
    void openPanel() {
        ExportPanelFrames frames;
        ASSERT_NO_FATAL_FAILURE(openExportPanel(*m_printed, m_window, m_fileMenu, frames));
        m_kinds = frames.kinds;
        m_name = frames.name;
    }
    // Chooses the item of the named popup, as printed since the last mark, and marks.
    void choose(const char* popup, int index, const char* title) {
        const QRect frame = m_printed->rect(QString("ExportToFilePanel/") + popup);
        ASSERT_FALSE(frame.isEmpty()) << popup << "\n" << m_printed->all().toStdString();
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(frame, index, title));
    }
    std::string tiffCompression(const fs::path& path) {
        const std::string info = runShellCommand("tiffinfo '" + path.string() + "'");
        const size_t at = info.find("Compression Scheme: ");
        return at == std::string::npos ? info : info.substr(at + 20, info.find('\n', at) - at - 20);
    }

    std::unique_ptr<Printed> m_printed;
    XWindowFrame m_window;
    QRect m_fileMenu, m_kinds, m_name;
};

TEST_F(QuilloExportOptions, theOptionsReachTheWrittenFilesAndStayForTheNextExport) {
    quillo::registerExportPlugins();
    if (!CBaseExporter::isFormatAvailable(FORMAT_USDZ) || !CBaseExporter::isFormatAvailable(FORMAT_X3D))
        GTEST_SKIP() << "the USDZ or X3D writer is not built in";
    TemporaryFolder folder;
    TemporaryFolder home;
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    fs::path path;
    ASSERT_NO_FATAL_FAILURE(startOnExportHouse(folder, home, kTitle, path, m_fileMenu));
    {
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        defaults.setValue("APLastExportDir", out.string());
        defaults.setValue("APLastImageExportDir", out.string());
        defaults.setValue("APExportFormatType", int(FORMAT_USDZ));
        defaults.setValue("APLastExportWhat", 4);
        ASSERT_TRUE(defaults.synchronize());
    }
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path.string(), {"--print-dialogs"}));
    m_printed = std::make_unique<Printed>(process);
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));

    // USDZ with the furniture unticked: the package holds the house without its chairs.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_TRUE(clickBox(m_printed->rect("ExportToFilePanel/scnExportFurnitures"))) << m_printed->all().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "nochairs", kModelPanel));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    {
        const fs::path unpacked = folder.path() / "nochairs";
        std::vector<std::string> entries;
        ASSERT_TRUE(ZipUtils::unzipFileToFolder((out / "nochairs.usdz").string(), unpacked.string(), &entries));
        ASSERT_FALSE(entries.empty());
        std::ifstream in(unpacked / entries.front());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const UsdaChecker usda(text);
        EXPECT_EQ(usda.errors, std::vector<std::string>());
        std::string meshes;
        for (const UsdaPrim* mesh : usda.primsOfType("Mesh"))
            meshes += mesh->path + "\n";
        EXPECT_NE(meshes.find("door"), std::string::npos) << "the house itself\n" << meshes;
        EXPECT_EQ(meshes.find("Chair"), std::string::npos) << meshes;
    }

    // COLLADA to X3D, two folder formats: the typed name stays. Nothing is selected, so the
    // selection cannot be chosen and the whole house is written.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_NO_FATAL_FAILURE(choose("exportFileType", formatIndexOf(FORMAT_DAE), kModelPanel));
    m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
    ASSERT_NO_FATAL_FAILURE(typeWithoutReturn(m_name, "mine", kModelPanel));
    ASSERT_NO_FATAL_FAILURE(choose("exportFileType", formatIndexOf(FORMAT_X3D), kModelPanel));
    EXPECT_EQ(printedText(*m_printed, "ExportToFilePanel/fileNameEdit"), "mine");
    ASSERT_TRUE(clickBox(m_printed->rect("ExportToFilePanel/exportSourceSelection")));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "whole", kModelPanel));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    const std::string x3d = contentsOf((out / "whole" / "whole.x3d").string());
    EXPECT_NE(x3d.find("<Shape"), std::string::npos) << "the whole project, not an empty selection";

    // A JPEG of the normal size switched to the panorama: the panorama's large size, a side of 1024.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 2, kModelPanel));
    const QRect formats = m_printed->rect("ExportToFilePanel/screenshotFileType");
    const QRect sizes = m_printed->rect("ExportToFilePanel/sizeChoice");
    m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
    ASSERT_FALSE(formats.isEmpty() || sizes.isEmpty() || m_name.isEmpty()) << m_printed->all().toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, 2, kViewPanel));
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(sizes, 2, kViewPanel));
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, 4, kViewPanel));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "pano", kViewPanel));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    const std::string exif = runShellCommand("exiftool -s -s -s -ImageWidth -ImageHeight -ProjectionType '" +
                                             (out / "pano.jpg").string() + "'");
    // The panorama's side of 1024 is the side of its cube: the equirectangular picture is 4 x 2 sides.
    EXPECT_EQ(exif, "4096\n2048\nequirectangular\nstatus=0\n");

    // A TIFF with LZW: compressed on disk, and the choice is there again when the panel reopens.
    ASSERT_NO_FATAL_FAILURE(openPanel());
    ASSERT_NO_FATAL_FAILURE(choose("screenshotFileType", 1, kViewPanel));
    ASSERT_NO_FATAL_FAILURE(choose("tiffCompression", 1, kViewPanel));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "view", kViewPanel));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    EXPECT_EQ(tiffCompression(out / "view.tif"), "LZW");
    ASSERT_NO_FATAL_FAILURE(openPanel());
    EXPECT_FALSE(m_printed->rect("ExportToFilePanel/tiffCompression").isEmpty()) << "the TIFF options show again";
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "again", kViewPanel));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    EXPECT_EQ(tiffCompression(out / "again.tif"), "LZW");

    // FBX 2014/2015, the second version of the list.
    const bool fbx = CBaseExporter::isFormatAvailable(FORMAT_FBX);
    if (fbx) {
        ASSERT_NO_FATAL_FAILURE(openPanel());
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 8, kViewPanel));
        ASSERT_NO_FATAL_FAILURE(choose("exportFileType", formatIndexOf(FORMAT_FBX), kModelPanel));
        const QRect versions = m_printed->rect("ExportToFilePanel/fbxFormatVersion");
        m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
        ASSERT_FALSE(versions.isEmpty()) << "the version popup shows with FBX";
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(versions, 1, kModelPanel));
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "house", kModelPanel));
        ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    }
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    if (!fbx)
        GTEST_SKIP() << "no FBX writer is built in: the FBX version's file is not checked";
    const fs::path written = out / "house.fbx";
    const std::string info = runShellCommand("assimp info '" + written.string() + "'");
    EXPECT_NE(info.find("status=0"), std::string::npos) << info.substr(0, 2000);
    // A binary file keeps its version after the 23 bytes of its magic, an ASCII one in its header.
    const std::string bytes = contentsOf(written.string());
    uint32_t version = 0;
    if (bytes.rfind("Kaydara FBX Binary", 0) == 0 && bytes.size() > 27)
        std::memcpy(&version, bytes.data() + 23, 4);
    else if (const size_t at = bytes.find("FBXVersion: "); at != std::string::npos)
        version = uint32_t(std::stoul(bytes.substr(at + 12, 4)));
    EXPECT_EQ(version, 7400u);
}

} // namespace
} // namespace quillotest
