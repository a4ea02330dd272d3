// Long imports given up and questions asked once, in the running program, worked with the real
// pointer and keyboard through the X server, all in one start on an empty document. A home of many
// separate walls chosen in File > Import from File... is read under the progress sheet and its 3D
// view is then built under it, titled "Building the 3D view...": Cancel there, clicked or pressed
// as Escape, gives the home up, and the document saves without a wall, ready for the next import.
// An OBJ naming five material files that are nowhere (one of them twice) asks for the texture
// folder once; that question cancelled, the model is imported without them and nothing more is
// asked.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Serialization/CZipFileSaver.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

constexpr const char* kTitle = "importcancel";
constexpr const char* kPanel = "Import 3D Object";
constexpr const char* kBuilding = "Building the 3D view...";
constexpr const char* kTextureQuestion = "Please select folder with model textures";
constexpr const char* kTypeDialog = "Type & Representation";

// Walls 3 m long and 40 cm apart, none touching another, in rows of 100: enough of them that
// building their 3D view takes seconds (nearly three on a quiet machine), long after the sheet has
// shown its new title.
constexpr int kWalls = 15000;

void writeHome(const fs::path& path) {
    std::ostringstream xml;
    xml << "<home><level id='a' elevation='0' height='250'/>";
    for (int i = 0; i < kWalls; ++i) {
        const int x = (i % 100) * 40, y = (i / 100) * 400;
        xml << "<wall id='w" << i << "' level='a' xStart='" << x << "' yStart='" << y << "' xEnd='" << x
            << "' yEnd='" << y + 300 << "' thickness='10' height='250'/>";
    }
    xml << "</home>";
    const std::string text = xml.str();
    CZipFileSaver zip;
    ASSERT_TRUE(zip.open(path.string()));
    ASSERT_TRUE(zip.addData(CXData::dataWithBytes(text.data(), text.size()), "Home.xml"));
    ASSERT_TRUE(zip.close());
}

// A square naming five material files, none of them beside it, the first one twice.
void writeSquareOfMissingMaterials(const fs::path& path) {
    std::ofstream(path) << "mtllib m0.mtl\nmtllib m1.mtl\nmtllib m2.mtl\nmtllib m0.mtl\nmtllib m3.mtl\nmtllib m4.mtl\n"
                           "v 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\nf 1 2 3 4\n";
}

bool shown(const char* title) {
    XWindowFrame frame;
    return findXWindow(title, 0, frame);
}

// What the document holds, as the program saves it now.
struct Held {
    size_t walls = 0, furniture = 0;
};

Held saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Held held;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return held;
    for (int i = 0; i < project.getSite()->findBuilding(0)->getStoreysCount(); ++i)
        for (const auto& product : project.getSite()->findBuilding(0)->findStorey(i)->getProducts()) {
            held.walls += product->isKindOf(ECI_Wall);
            held.furniture += product->isKindOf(ECI_Furniture);
        }
    return held;
}

class QuilloImportCancel : public ::testing::Test {
protected:
    void SetUp() override {
        m_path = ((m_folder.path() / kTitle) += ".qlzd").string();
        {
            CProject project(nullptr);
            ASSERT_FALSE(writeZippedDocument(project, m_path).empty());
        }
        int status = -1;
        const QString shot = QString::fromStdString((m_folder.path() / "shot.png").string());
        const QString output =
            runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(m_path)}, m_home, status);
        ASSERT_EQ(status, 0) << output.toStdString();
        m_fileMenu = frameOf(output, "menubar_File");
        ASSERT_FALSE(m_fileMenu.isEmpty()) << output.toStdString();
        // Typed into the panel: the folder's path has no capitals.
        m_models = fs::temp_directory_path() / ("quilloimportcancel" + std::to_string(getpid()));
        fs::create_directories(m_models);
        ASSERT_NO_FATAL_FAILURE(writeHome(m_models / "walls.sh3d"));
        writeSquareOfMissingMaterials(m_models / "square.obj");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(m_models, ignored);
    }

    // File > Import from File..., the model's path typed into the panel's name field and Return.
    void importFromPanel(Printed& printed, const std::string& model) {
        printed.mark();
        ASSERT_TRUE(clickXPointer(m_window.x + m_fileMenu.center().x(), m_window.y + m_fileMenu.center().y()));
        const QRect item = printed.rect("menuitem import3DObject");
        ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
        ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
        const QRect name = printed.rect("ImportPanel/fileNameEdit");
        XWindowFrame panel;
        ASSERT_TRUE(!name.isEmpty() && findXWindow(kPanel, 10000, panel)) << printed.all().toStdString();
        printed.mark();
        ASSERT_NO_FATAL_FAILURE(retypeField(name, (m_models / model).string(), kPanel));
    }

    TemporaryFolder m_folder, m_home;
    std::string m_path;
    fs::path m_models;
    QRect m_fileMenu;
    XWindowFrame m_window;
};

TEST_F(QuilloImportCancel, aHomeGivenUpWhileIts3DViewIsBuiltLeavesNothingAndOneQuestionAsksForMissingMaterials) {
    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, m_home, m_path, {"--print-dialogs"}));
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));

    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "Cancel clicked");
        ASSERT_NO_FATAL_FAILURE(importFromPanel(printed, "walls.sh3d"));
        // The sheet shows from the start of the reading; its title changes once the walls are read.
        XWindowFrame sheet;
        ASSERT_TRUE(findXWindow(kBuilding, 60000, sheet)) << printed.all().toStdString();
        const QRect cancel = printed.rect("ProgressWindow/progressCancel");
        ASSERT_FALSE(cancel.isEmpty()) << printed.all().toStdString();
        if (byKey)
            ASSERT_TRUE(playInWindow(kBuilding, {{"Escape", true, 30}, {"Escape", false, 30}}, 10000));
        else
            ASSERT_TRUE(clickXPointer(cancel.center().x(), cancel.center().y()));
        // The sheet goes once what was read has been taken out again.
        EXPECT_TRUE(waitFor([] { return !shown(kBuilding); }, 60000)) << "the sheet did not go on its Cancel";
        const Held held = saveAndRead(m_path);
        EXPECT_EQ(held.walls, 0u) << "the home was given up";
        EXPECT_FALSE(shown("walls")) << "no other document opened";
        EXPECT_FALSE(shown("could not be loaded")) << "a cancel is no failure";
    }

    // One question for five missing material files; cancelled, the model comes without them.
    ASSERT_NO_FATAL_FAILURE(importFromPanel(printed, "square.obj"));
    ASSERT_TRUE(playInWindow(kTextureQuestion, {{"Escape", true, 30}, {"Escape", false, 30}}, 30000))
        << printed.all().toStdString();
    // Once the question has gone, the import goes on to the type dialog; a question shown again on
    // the way is a second one.
    bool gone = false, askedAgain = false;
    QStringList ok;
    (void)QTest::qWaitFor(
        [&] {
            const bool up = shown(kTextureQuestion);
            askedAgain = askedAgain || (gone && up);
            gone = gone || !up;
            ok = printed.latest("TypeAndRepresentation/TnROK");
            return askedAgain || ok.size() >= 4;
        },
        30000);
    EXPECT_FALSE(askedAgain) << "the texture folder was asked for again";
    EXPECT_FALSE(shown(kTextureQuestion)) << "a question is still up after one Escape";
    ASSERT_GE(ok.size(), 4) << printed.all().toStdString();
    const QPoint okAt = QRect(ok[0].toInt(), ok[1].toInt(), ok[2].toInt(), ok[3].toInt()).center();
    ASSERT_TRUE(clickXPointer(okAt.x(), okAt.y()));
    EXPECT_TRUE(waitFor([] { return !shown(kTypeDialog); }, 10000));
    EXPECT_EQ(saveAndRead(m_path).furniture, 1u);
    EXPECT_FALSE(shown(kTextureQuestion)) << "asked again once the model was placed";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
