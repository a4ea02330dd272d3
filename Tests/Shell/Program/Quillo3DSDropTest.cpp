// A 3D Studio file dragged from another program onto the plan of the running program, worked
// through the X server with the stored import options keeping the file's node tree: the drop
// gives one group in one undo step, its two boxes where the file's nodes put them and its omni and
// spot light on a carrier of their own. Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the
// documents saved before and after; a damaged file dropped afterwards shows the format's alert and
// leaves the document as it was.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDragPeer.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "threedsdrop";
constexpr const char* kAlert = "3D Studio object could not be loaded";

struct Saved {
    size_t groups = 0, products = 0;
    // The place of each piece in the group's frame by name, and the lights of its light carrier.
    std::map<std::string, std::vector<Ogre::Vector3>> places;
    size_t lights = 0;
    std::string project;
};

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        ++saved.products;
        auto* group = dynamic_cast<CGroup*>(product.get());
        if (!group)
            continue;
        ++saved.groups;
        for (const auto& child : group->getProducts()) {
            auto* furniture = dynamic_cast<CFurniture*>(child.get());
            if (!furniture)
                continue;
            // In the group's own frame: the window turns a new object to face the 3D view and
            // moves it where it was dropped, the group as a whole.
            Ogre::Matrix4 world = CProduct::get3DTransform(furniture, group);
            if (const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item && item->is3D())
                        world = world * static_cast<const CRepresentItem3D*>(item.get())->getItemTransform();
            saved.places[furniture->getCustomName()].push_back(world.getTrans());
            saved.lights += furniture->getLightsCount();
        }
    }
    saved.project = documentWithoutSession(project);
    return saved;
}

TEST(Quillo3DSDrop, aFileDroppedOnThePlanGivesTheFilesGroupInOneUndoStepAndADamagedOneOnlyAnAlert) {
    TemporaryFolder folder;
    TemporaryFolder home;
    // The dropped files lie in a folder of their own, the texture beside the model.
    const std::filesystem::path models = folder.path() / "models";
    std::filesystem::create_directories(models);
    const std::filesystem::path generated = QUILLO_TEST_MODELS_3DS_DIR;
    std::filesystem::copy_file(generated / "drop.3ds", models / "drop.3ds");
    std::filesystem::copy_file(generated / "wood.bmp", models / "wood.bmp");
    std::filesystem::copy_file(generated / "truncated.3ds", models / "broken.3ds");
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
    const QRect planFrame = frameOf(output, "plan"), unitLine = frameOf(output, "planunit");
    ASSERT_FALSE(planFrame.isEmpty() || unitLine.width() < 20) << output.toStdString();
    // The model's origin, where the unit line starts; the boxes fall about it.
    const QPoint origin = unitLine.topLeft();
    ASSERT_TRUE(planFrame.contains(origin)) << output.toStdString();
    {
        // Imports keep the file's node tree.
        CXUserDefaults defaults(
            (home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist").string());
        defaults.setValue("APSplitToInstances", int64_t(2));
        ASSERT_TRUE(defaults.synchronize());
    }

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    EXPECT_EQ(before.products, 0u);

    // The peer stands in a lower corner, away from the plan's point where the files are dropped.
    const QPoint onPlan(window.x + origin.x(), window.y + origin.y());
    const QPoint source(onPlan.x() > 640 ? 40 : 1240, 980);
    {
        DragPeer peer((models / "drop.3ds").string(), source);
        ASSERT_TRUE(peer.dropAt(onPlan)) << peer.said().toStdString();
        EXPECT_TRUE(peer.waitUntilFinished()) << peer.said().toStdString();
    }
    Saved after;
    // The import stores meshes and a texture before the group comes in.
    ASSERT_TRUE(waitFor(
        [&] {
            after = saveAndRead(path);
            return after.groups == 1;
        },
        40000))
        << printed.all().toStdString();
    EXPECT_EQ(after.products, 1u);
    ASSERT_EQ(after.places["Box"].size(), 2u) << "the box shown by both of its nodes";
    EXPECT_EQ(after.places["EmptyFurn"].size(), 1u);
    EXPECT_EQ(after.lights, 2u) << "the omni and the spot light";
    // The nodes stand at (1.5, 0, 0) and (-1.5, 0.5, 0) in the file: 3 m apart along x and half a
    // metre along y in the group, wherever the drop put and turned it. The group keeps its
    // products in its own order: either box may come first.
    const Ogre::Vector3 apart = after.places["Box"][0] - after.places["Box"][1];
    EXPECT_LT(std::min((apart - Ogre::Vector3(3.0f, -0.5f, 0.0f)).length(), (apart + Ogre::Vector3(3.0f, -0.5f, 0.0f)).length()),
              1e-3f)
        << apart;
    EXPECT_NE(firstDifference(after.project, before.project), "");

    pressShortcutInWindow(kTitle, "z", false);
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.products, 0u);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    pressShortcutInWindow(kTitle, "z", true);
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";

    // A file the reader cannot take: the alert, then the document as it was.
    printed.mark();
    DragPeer peer((models / "broken.3ds").string(), source);
    EXPECT_TRUE(peer.dropAt(onPlan)) << peer.said().toStdString();
    XWindowFrame alert;
    ASSERT_TRUE(findXWindow(kAlert, 20000, alert)) << printed.all().toStdString();
    const QRect ok = printed.rect("dialog/alertbutton0");
    ASSERT_FALSE(ok.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !findXWindow(kAlert, 0, alert); }, 10000));
    EXPECT_TRUE(peer.waitUntilFinished()) << "the drop ends with the alert\n" << peer.said().toStdString();
    const Saved refused = saveAndRead(path);
    EXPECT_EQ(firstDifference(refused.project, after.project), "") << "no step for the damaged file";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
