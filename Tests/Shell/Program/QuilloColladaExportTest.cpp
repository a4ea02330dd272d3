// File > Export to File... in the running program, worked with the real pointer and keyboard
// through the X server: the 3D model kind writes the house as a COLLADA document with its pictures
// into a folder of the chosen name, then as a COLLADA zip and as a COLLADA archive; assimp reads
// each with the lamp's light, and each document is valid against the COLLADA 1.4.1 schema; each
// choice of the up-axis popup is the axis the document names.
#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/ExportPlugins.h"
#include "UI/Qt/ImportExport/IExport3DController.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "House";
const fs::path kSchemaFolder = "/usr/lib/python3/dist-packages/collada/resources";

// The place of the format in the model options' list of formats.
int typeIndexOf(EExportFormatType wanted) {
    const std::vector<EExportFormatType> formats = quillo::IExport3DController::offeredFormats();
    const auto found = std::find(formats.begin(), formats.end(), wanted);
    return found == formats.end() ? -1 : int(found - formats.begin());
}

class QuilloColladaExport : public ::testing::Test {
protected:
    void openPanel(const XWindowFrame& window, const QRect& fileMenu) {
        ExportPanelFrames frames;
        ASSERT_NO_FATAL_FAILURE(openExportPanel(*m_printed, window, fileMenu, frames));
        m_kinds = frames.kinds;
        m_name = frames.name;
        m_types = frames.types;
    }
    bool skipResult(const char* button) { return skipExportResult(*m_printed, button); }
    // The document is valid and assimp reads it with the lamp's light.
    void checkDocument(const fs::path& dae, const fs::path& catalog) {
        ASSERT_TRUE(fs::exists(dae)) << dae;
        const std::string lint =
            runShellCommand("XML_CATALOG_FILES='" + catalog.string() + "' xmllint --nonet --noout --schema '" +
                            (kSchemaFolder / "schema-1.4.1.xml").string() + "' '" + dae.string() + "'");
        EXPECT_NE(lint.find("status=0"), std::string::npos) << lint.substr(0, 2000);
        const std::string info = runShellCommand("assimp info '" + dae.string() + "'");
        EXPECT_NE(info.find("status=0"), std::string::npos) << info.substr(0, 2000);
        std::smatch match;
        ASSERT_TRUE(std::regex_search(info, match, std::regex("\\nLights: +([0-9]+)"))) << info.substr(0, 2000);
        EXPECT_EQ(match[1], "1");
        ASSERT_TRUE(std::regex_search(info, match, std::regex("\\nMeshes: +([0-9]+)")));
        EXPECT_GT(std::stoi(match[1]), 0);
    }

    std::unique_ptr<Printed> m_printed;
    QRect m_kinds, m_name, m_types;
};

TEST_F(QuilloColladaExport, theModelKindWritesTheDocumentTheZipAndTheArchive) {
    quillo::registerExportPlugins();
    if (!fs::exists(kSchemaFolder / "schema-1.4.1.xml"))
        GTEST_SKIP() << "python3-collada's schema is not installed";
    TemporaryFolder folder;
    TemporaryFolder home;
    const fs::path out = folder.path() / "out";
    fs::create_directories(out);
    const fs::path catalog = folder.path() / "catalog.xml";
    std::ofstream(catalog) << "<?xml version=\"1.0\"?>\n<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\">\n"
                              "  <system systemId=\"http://www.w3.org/2001/03/xml.xsd\" uri=\"file://"
                           << (kSchemaFolder / "xsd.xml").string() << "\"/>\n</catalog>\n";
    fs::path path;
    QRect fileMenu;
    ASSERT_NO_FATAL_FAILURE(startOnExportHouse(folder, home, kTitle, path, fileMenu));
    {
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        defaults.setValue("APLastExportDir", out.string());
        defaults.setValue("APExportFormatType", int(FORMAT_DAE));
        ASSERT_TRUE(defaults.synchronize());
    }

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path.string(), {"--print-dialogs"}));
    m_printed = std::make_unique<Printed>(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The document and its pictures, in a folder of the typed name.
    ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(m_kinds, 8, "Export 2D Plan"));
    m_name = m_printed->rect("ExportToFilePanel/fileNameEdit");
    m_types = m_printed->rect("ExportToFilePanel/fileTypeCombo");
    ASSERT_NO_FATAL_FAILURE(retypeField(m_name, "house", "Export 3D Model"));
    ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
    ASSERT_NO_FATAL_FAILURE(checkDocument(out / "house" / "house.dae", catalog));
    EXPECT_TRUE(fs::exists(out / "house" / "house-images" / "Tiles" / "white_tiles.png")) << "the floor's picture";

    // The zip and the archive, each one file holding the document.
    for (EExportFormatType format : {FORMAT_DAE_ZIP, FORMAT_ZAE}) {
        SCOPED_TRACE(format);
        const std::string name = format == FORMAT_ZAE ? "archive" : "zipped";
        // The panel opens on the model kind chosen last.
        ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
        const QRect formats = m_printed->rect("ExportToFilePanel/exportFileType");
        ASSERT_FALSE(formats.isEmpty()) << m_printed->all().toStdString();
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, typeIndexOf(format), "Export 3D Model"));
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(m_name, name, "Export 3D Model"));
        ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
        const fs::path archive = out / (name + "." + CBaseExporter::getFileExtension(format));
        ASSERT_TRUE(fs::exists(archive)) << archive;
        const fs::path unpacked = folder.path() / ("unpacked-" + name);
        std::vector<std::string> entries;
        ASSERT_TRUE(ZipUtils::unzipFileToFolder(archive.string(), unpacked.string(), &entries));
        EXPECT_EQ(std::count(entries.begin(), entries.end(), "manifest.xml"), format == FORMAT_ZAE ? 1 : 0);
        ASSERT_NO_FATAL_FAILURE(checkDocument(unpacked / (name + ".dae"), catalog));
    }

    // Each choice of the up-axis popup, in its order: the document names the axis shown.
    const struct {
        const char* choice;
        const char* written;
    } axes[] = {{"Y Up", "Y_UP"}, {"Z Up", "Z_UP"}, {"X Up", "X_UP"}};
    for (int index = 0; index < int(std::size(axes)); ++index) {
        SCOPED_TRACE(axes[index].choice);
        const std::string name = "axis" + std::to_string(index);
        // The panel opens on the COLLADA archive, whose options are the document's.
        ASSERT_NO_FATAL_FAILURE(openPanel(window, fileMenu));
        const QRect formats = m_printed->rect("ExportToFilePanel/exportFileType");
        const QRect popup = m_printed->rect("ExportToFilePanel/daeUpAxis");
        ASSERT_FALSE(formats.isEmpty() || popup.isEmpty()) << m_printed->all().toStdString();
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(formats, typeIndexOf(FORMAT_DAE), "Export 3D Model"));
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(chooseFromPopup(popup, index, "Export 3D Model"));
        m_printed->mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(m_name, name, "Export 3D Model"));
        ASSERT_TRUE(skipResult("view")) << m_printed->all().toStdString();
        const fs::path dae = out / name / (name + ".dae");
        ASSERT_TRUE(fs::exists(dae)) << dae;
        std::ifstream in(dae);
        const std::string document((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch match;
        ASSERT_TRUE(std::regex_search(document, match, std::regex("<up_axis>([A-Z_]+)</up_axis>")));
        EXPECT_EQ(match[1], axes[index].written);
    }
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
