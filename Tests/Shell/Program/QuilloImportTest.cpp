// Importing models in the running program, worked with the real pointer and keyboard through the
// X server. File > Import from File...: the panel opened from the menu, its model units set to
// millimetres and a chair's OBJ file (with its MTL and PNG) typed into its file name field; the
// type dialog shows the chair textured in its 3D preview, and OK puts one furniture into the plan.
// A drop: an FBX file of two meshes dragged from another program onto the plan becomes one merged
// furniture at once. Each time Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the documents
// saved before and after.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDragPeer.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <OgreImage.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "quilloimport";
constexpr const char* kDialogTitle = "Type & Representation";

// A red-textured chair of one object, 400 x 400 x 800 millimetres, y up.
void writeChair(const std::filesystem::path& folder) {
    std::vector<uint8_t> pixels(8 * 8 * 4, 0);
    for (size_t i = 0; i < pixels.size(); i += 4)
        pixels[i] = 230, pixels[i + 3] = 255;
    Ogre::Image(Ogre::PF_BYTE_RGBA, 8, 8, 1, pixels.data(), false).save((folder / "chair_wood.png").string());
    std::ofstream(folder / "chair.mtl") << "newmtl wood\nKd 1 1 1\nmap_Kd chair_wood.png\n";
    std::ofstream(folder / "chair.obj") << "mtllib chair.mtl\no chair\n"
                                           "v 0 0 0\nv 400 0 0\nv 400 0 400\nv 0 0 400\nv 0 800 0\nv 400 800 0\n"
                                           "v 0 800 400\nv 400 800 400\n"
                                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                                           "usemtl wood\nf 1/1 2/2 3/3 4/4\nf 1/1 2/2 6/3 5/4\nf 4/1 3/2 8/3 7/4\n"
                                           "f 1/1 4/2 7/3 5/4\nf 2/1 3/2 8/3 6/4\nf 5/1 6/2 8/3 7/4\n";
}

struct Saved {
    size_t furniture = 0;
    // The library mesh of the last furniture's model.
    std::string meshName;
    // The scale of the furniture's mesh: the model units.
    float meshScale = 0.0f;
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts())
        if (auto* furniture = dynamic_cast<CFurniture*>(product.get())) {
            ++saved.furniture;
            if (const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item && item->is3D()) {
                        saved.meshScale = static_cast<const CRepresentItem3D*>(item.get())->getScale().x;
                        saved.meshName = item->getName();
                    }
        }
    saved.project = documentWithoutSession(project);
    return saved;
}

void typeKeys(const std::vector<std::string>& keys, const char* title) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    steps.back().waitMs = 600;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// Reddish pixels in the rectangle of the screen: the chair's texture.
int reddish(const QImage& shot, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2) {
            const QColor c = shot.pixelColor(x, y);
            count += c.red() > 120 && c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20;
        }
    return count;
}

TEST(QuilloImport, importFromFileWithMillimetresGivesOneTexturedFurnitureInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    // The chair's folder is typed into the panel: its path has no capitals.
    const std::filesystem::path models = std::filesystem::temp_directory_path() / ("quilloimport" + std::to_string(getpid()));
    std::filesystem::create_directories(models);
    writeChair(models);
    std::string fileName = kTitle;
    fileName += ".qlzd";
    const std::string path = (folder.path() / fileName).string();
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect fileMenu = frameOf(output, "menubar_File");
    ASSERT_FALSE(fileMenu.isEmpty()) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    EXPECT_EQ(before.furniture, 0u);

    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
    const QRect item = printed.rect("menuitem import3DObject");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    const QRect format = printed.rect("ImportPanel/ImportFileType");
    const QRect name = printed.rect("ImportPanel/fileNameEdit");
    ASSERT_FALSE(format.isEmpty() || name.isEmpty()) << printed.all().toStdString();
    XWindowFrame panel;
    ASSERT_TRUE(findXWindow("Import 3D Object", 10000, panel));
    // The format "Wavefront OBJ", the seventh, shows the OBJ options.
    printed.mark();
    ASSERT_TRUE(clickXPointer(format.center().x(), format.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_NO_FATAL_FAILURE(typeKeys({"Home", "Down", "Down", "Down", "Down", "Down", "Down", "Return"}, "Import 3D Object"));
    const QRect units = printed.rect("ImportPanel/ImportModelUnits");
    ASSERT_FALSE(units.isEmpty()) << printed.all().toStdString();
    // The units' first item is millimetres.
    ASSERT_TRUE(clickXPointer(units.center().x(), units.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_NO_FATAL_FAILURE(typeKeys({"Home", "Return"}, "Import 3D Object"));
    ASSERT_TRUE(clickXPointer(name.center().x(), name.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow("Import 3D Object",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    std::vector<std::string> keys;
    for (const char c : (models / "chair.obj").string())
        keys.push_back(c == '/' ? "slash" : c == '.' ? "period" : std::string(1, c));
    keys.push_back("Return");
    printed.mark();
    ASSERT_NO_FATAL_FAILURE(typeKeys(keys, "Import 3D Object"));

    const QRect preview = printed.rect("TypeAndRepresentation/TnRModelView", 30000);
    const QRect ok = printed.rect("TypeAndRepresentation/TnROK");
    ASSERT_FALSE(preview.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
    // The preview draws the chair with its texture.
    bool textured = QTest::qWaitFor([&] { return reddish(screenShot(), preview) > 20; }, 15000);
    EXPECT_TRUE(textured) << "no textured chair in the type dialog's preview";
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    XWindowFrame dialog;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findXWindow(kDialogTitle, 0, dialog); }, 10000));

    const Saved after = saveAndRead(path);
    EXPECT_EQ(after.furniture, 1u);
    EXPECT_NEAR(after.meshScale, 0.001f, 1e-6f) << "millimetres";
    pressShortcutInWindow(kTitle, "z", false);
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.furniture, 0u);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    pressShortcutInWindow(kTitle, "z", true);
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
    std::filesystem::remove_all(models);
}

TEST(QuilloImport, anFbxOfTwoMeshesDroppedOnThePlanBecomesOneMergedFurnitureInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    std::string fileName = kTitle;
    fileName += ".qlzd";
    const std::string path = (folder.path() / fileName).string();
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect planFrame = frameOf(output, "plan");
    ASSERT_FALSE(planFrame.isEmpty()) << output.toStdString();
    {
        // A drop imports with the options stored from the import panel; these keep a model as one
        // object (the default separates its objects into a group).
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        defaults.setValue("APSplitToInstances", int64_t(0));
        ASSERT_TRUE(defaults.synchronize());
    }

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {}));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    EXPECT_EQ(before.furniture, 0u);

    // The peer's window stands in a lower corner, off the plan's middle where the file is dropped.
    const QPoint target(window.x + planFrame.center().x(), window.y + planFrame.center().y());
    DragPeer peer(std::string(QUILLO_TEST_MODELS_DIR) + "/two_meshes.fbx", QPoint(target.x() > 640 ? 40 : 1240, 980));
    ASSERT_TRUE(peer.shown()) << peer.said().toStdString();
    EXPECT_TRUE(peer.dropAt(target)) << peer.said().toStdString();
    // The program tells the peer that the drop has ended once it has imported the file; the plan
    // then draws the furniture, which sets its symbol's frame: two saves alike hold that state.
    EXPECT_TRUE(peer.waitUntilFinished()) << peer.said().toStdString();
    peer.close();
    Saved after, previous;
    EXPECT_TRUE(waitFor([&] {
        previous = after;
        after = saveAndRead(path);
        return after.furniture > 0 && after.project == previous.project;
    }));
    EXPECT_EQ(after.furniture, 1u) << "one furniture for both meshes";
    EXPECT_EQ(after.meshName.rfind("merged_", 0), 0u) << after.meshName;
    XWindowFrame dialog;
    EXPECT_FALSE(findXWindow(kDialogTitle, 0, dialog)) << "a drop opens no type dialog";
    pressShortcutInWindow(kTitle, "z", false);
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.furniture, 0u);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    pressShortcutInWindow(kTitle, "z", true);
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
