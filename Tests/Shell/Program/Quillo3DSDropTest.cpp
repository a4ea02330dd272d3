// A 3D Studio file dragged from another program onto the plan of the running program, worked
// through the X server with the stored import options keeping the file's node tree: the drop
// gives one group in one undo step, its two boxes where the file's nodes put them and its omni and
// spot light on a carrier of their own. Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the
// documents saved before and after; a damaged file dropped afterwards shows the format's alert and
// leaves the document as it was. Seen from the south at night, under the file's own lights, the
// mirrored box shows its lit outer faces as the other box does.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/View3D/CLight.h"
#include "Tests/Shell/Program/ModelProbes.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDragPeer.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Support/SavedDocuments.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "threedsdrop";
constexpr const char* kAlert = "3D Studio object could not be loaded";

struct Saved {
    size_t groups = 0, products = 0;
    // Where each piece stands in the world by name, the group's placement composed with its own
    // and its model's, and where the lights of its light carrier are.
    std::map<std::string, std::vector<Ogre::Vector3>> places;
    std::vector<Ogre::Vector3> lights;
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
            const Ogre::Matrix4 placed = CProduct::get3DTransform(furniture, nullptr);
            Ogre::Matrix4 world = placed;
            if (const CRepresentation* model = furniture->getRepresentations().getFirstRepresentation(MODEL_VIEW))
                for (const auto& item : model->getItems())
                    if (item && item->is3D())
                        world = world * static_cast<const CRepresentItem3D*>(item.get())->getItemTransform();
            saved.places[furniture->getCustomName()].push_back(world.getTrans());
            for (size_t i = 0; i < furniture->getLightsCount(); ++i)
                if (const CLight* light = furniture->getLightAt(i))
                    saved.lights.push_back(placed * light->getPosition());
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
        // Looking north, the window keeps the file's axes: the mirrored box, west of the other,
        // shows on the left.
        lookNorthAtNight(project, Ogre::Vector3(0.0f, -8.0f, 6.0f), 34.0f);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect planFrame = frameOf(output, "plan"), unitLine = frameOf(output, "planunit");
    const QRect view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2);
    ASSERT_FALSE(planFrame.isEmpty() || unitLine.width() < 20 || view3D.width() < 200) << output.toStdString();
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
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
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
    // The file's nodes stand the boxes at (1.5, 0, 0) and (-1.5, 0.5, 0), the omni at (0, 0, 2)
    // and the spot at (0, -2, 3): unturned, the drop moves them all by one offset.
    // The group keeps its products in its own order: either box may come first.
    const std::vector<Ogre::Vector3> boxes{{1.5f, 0.0f, 0.0f}, {-1.5f, 0.5f, 0.0f}};
    const std::vector<Ogre::Vector3> lights{{0.0f, 0.0f, 2.0f}, {0.0f, -2.0f, 3.0f}};
    const std::vector<Ogre::Vector3>& placed = after.places["Box"];
    ASSERT_EQ(after.lights.size(), 2u) << "the omni and the spot light";
    const Ogre::Vector3 offset =
        (placed[0] - boxes[0] - placed[1] + boxes[1]).length() < 1e-3f ? placed[0] - boxes[0] : placed[0] - boxes[1];
    const auto standsAtOneOf = [&](const Ogre::Vector3& point, const std::vector<Ogre::Vector3>& inFile) {
        return std::any_of(inFile.begin(), inFile.end(),
                           [&](const Ogre::Vector3& p) { return (point - offset - p).length() < 1e-3f; });
    };
    for (const Ogre::Vector3& box : placed)
        EXPECT_TRUE(standsAtOneOf(box, boxes)) << box << " less " << offset;
    EXPECT_GT((placed[0] - placed[1]).length(), 1.0f) << "the two nodes, not one twice";
    for (const Ogre::Vector3& light : after.lights)
        EXPECT_TRUE(standsAtOneOf(light, lights)) << light << " less " << offset;
    EXPECT_GT((after.lights[0] - after.lights[1]).length(), 1.0f);

    // An empty corner of the plan takes the selection's marks off the boxes.
    const int selected = printed.framesDrawn("3d");
    ASSERT_TRUE(clickXPointer(window.x + planFrame.left() + 12, window.y + planFrame.top() + 12));
    // A frame already on its way when the click came may still show the marks: the screen is
    // read at each new frame until the boxes stand apart.
    QString error;
    // The boxes' wood; the lights' flares are not reddish.
    const QRect onScreen = view3D.translated(window.x, window.y);
    std::vector<ReddishPiece> pieces;
    printed.waitForDrawnFrameWhere("3d", selected, [&] {
        const QImage shown = screenAsXwdReadsIt(&error);
        pieces = shown.isNull() ? std::vector<ReddishPiece>() : reddishPieces(shown, onScreen);
        return pieces.size() == 2;
    });
    ASSERT_EQ(pieces.size(), 2u) << "the two boxes apart: " << describe(pieces) << error.toStdString();
    const ReddishPiece &mirrored = pieces.front(), &turned = pieces.back();
    EXPECT_GT(mirrored.left, onScreen.left() + 2) << "both in the view: " << describe(pieces);
    EXPECT_LT(turned.right, onScreen.right() - 2) << "both in the view: " << describe(pieces);
    EXPECT_GT(mirrored.pixels, turned.pixels / 2) << describe(pieces);
    EXPECT_GT(mirrored.grey, turned.grey * 0.8) << "lit as the other box is: " << describe(pieces);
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
