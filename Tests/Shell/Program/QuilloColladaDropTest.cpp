// COLLADA models dragged from another program onto the plan of the running program, through the X
// server: the generated scene (a textured box shown by three nodes, one of them mirrored, a point
// light and a camera) becomes one group of three furniture with the light and a user camera, in
// one undo step. Ctrl+Z and Ctrl+Shift+Z, each state saved, give back the documents saved before
// and after; the same scene packed as ".kmz" and as ".zae" gives the same saved document. In the
// 3D view the mirrored box shows its lit side as its mirror image, the first box, does.
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSite.h"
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
#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "colladadrop";

struct Saved {
    size_t groups = 0, furniture = 0, lights = 0, cameras = 0;
    // Where the first group of the storey stands.
    Ogre::Vector3 group = Ogre::Vector3::ZERO;
    std::string project;
};

void count(CProduct* product, Saved& saved) {
    if (!product)
        return;
    if (product->isKindOf(ECI_Group)) {
        ++saved.groups;
        for (const auto& child : static_cast<CGroup*>(product)->getProducts())
            count(child.get(), saved);
    } else if (auto* furniture = dynamic_cast<CFurniture*>(product)) {
        ++saved.furniture;
        saved.lights += furniture->getLightsCount();
    }
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        if (product && product->isKindOf(ECI_Group) && saved.groups == 0)
            saved.group = product->getLocation();
        count(product.get(), saved);
    }
    if (CSite* site = project.getSite())
        for (const auto* list : {&site->getProducts(), &site->getAuxiliaryProducts()})
            for (const auto& product : *list)
                saved.cameras += product && product->getClassId() == ECI_UserCamera;
    saved.project = documentWithoutSession(project);
    return saved;
}

// The document's lines in order, with the identities of its products left out: each import makes
// new products, and a container lists its products of one kind and name in their identities' order.
std::string withoutIdentities(const std::string& document) {
    const std::string plain = std::regex_replace(document, std::regex("GUID=\"\\{[0-9a-f-]+\\}\""), "GUID=\"\"");
    std::vector<std::string> lines;
    std::istringstream in(plain);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines)
        sorted += line + "\n";
    return sorted;
}

// Drags the file from another program onto the point of the screen and saves once the document
// has settled: the import has ended when the peer hears so, and the plan then draws the new
// furniture, which sets their plan symbols' frames; two saves alike in a row hold that state.
Saved dropAndSave(const std::string& file, QPoint target, const std::string& path) {
    DragPeer peer(file, QPoint(target.x() > 640 ? 40 : 1240, 980));
    EXPECT_TRUE(peer.shown()) << peer.said().toStdString();
    EXPECT_TRUE(peer.dropAt(target)) << peer.said().toStdString();
    EXPECT_TRUE(peer.waitUntilFinished()) << peer.said().toStdString();
    Saved saved, previous;
    EXPECT_TRUE(waitFor(
        [&] {
            previous = saved;
            saved = saveAndRead(path);
            return saved.groups > 0 && saved.project == previous.project;
        },
        30000))
        << file;
    return saved;
}

TEST(QuilloColladaDrop, aSceneDroppedOnThePlanGivesAGroupOfThreeWithItsLightAndCameraInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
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

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {}));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QPoint target(window.x + planFrame.center().x(), window.y + planFrame.center().y());
    const Saved before = saveAndRead(path);
    ASSERT_EQ(before.groups + before.furniture, 0u);

    const std::string models = QUILLO_TEST_MODELS_DAE_DIR;
    const Saved after = dropAndSave(models + "/scene.dae", target, path);
    EXPECT_EQ(after.groups, 1u);
    EXPECT_EQ(after.furniture, 3u);
    EXPECT_EQ(after.lights, 1u);
    EXPECT_EQ(after.cameras, before.cameras + 1);

    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";

    // The archives carry the same scene: their documents are one another's, and hold what the
    // plain document gave.
    std::vector<Saved> packed;
    for (const char* archive : {"/scene.kmz", "/scene.zae"}) {
        SCOPED_TRACE(archive);
        ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "z", false));
        EXPECT_EQ(firstDifference(saveAndRead(path).project, before.project), "") << "undone";
        packed.push_back(dropAndSave(models + archive, target, path));
        EXPECT_EQ(packed.back().groups, after.groups);
        EXPECT_EQ(packed.back().furniture, after.furniture);
        EXPECT_EQ(packed.back().lights, after.lights);
        EXPECT_EQ(packed.back().cameras, after.cameras);
    }
    EXPECT_EQ(firstDifference(withoutIdentities(packed[0].project), withoutIdentities(packed[1].project)), "")
        << "the same scene";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// The scene's boxes stand in a row along x, the mirrored one at its east end, and its light hangs
// south of the row's middle: seen from the south at night, the mirrored box and the first box are
// one another's mirror images about the light, their outer faces lit alike. A box whose faces
// pointed inwards would show the unlit insides of its far faces instead.
TEST(QuilloColladaDrop, theMirroredBoxShowsItsLitSideAsItsMirrorImageDoes) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
    {
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        lookNorthAtNight(project, Ogre::Vector3(0.0f, -13.0f, 3.0f), 11.0f);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect planFrame = frameOf(output, "plan"), view3D = frameOf(output, "3d").adjusted(2, 2, -2, -2);
    const QRect unitLine = frameOf(output, "planunit");
    ASSERT_FALSE(planFrame.isEmpty() || view3D.width() < 200 || unitLine.width() < 10) << output.toStdString();
    // The model's origin: the drop puts the middle of the row there.
    const QPoint origin = unitLine.topLeft();
    ASSERT_TRUE(planFrame.contains(origin)) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const QRect onScreen = view3D.translated(window.x, window.y);
    const Saved after = dropAndSave(std::string(QUILLO_TEST_MODELS_DAE_DIR) + "/scene.dae",
                                    QPoint(window.x + origin.x(), window.y + origin.y()), path);
    ASSERT_EQ(after.furniture, 3u);
    // The camera stands on the row's line of symmetry.
    EXPECT_LT(std::abs(after.group.x), 0.1f) << after.group;
    // Clicking an empty corner of the plan takes the selection's marks off the boxes.
    const int selected = printed.framesDrawn("3d");
    ASSERT_TRUE(clickXPointer(window.x + planFrame.left() + 12, window.y + planFrame.top() + 12));
    ASSERT_TRUE(printed.waitForFrameDrawn("3d", selected));
    QString error;
    const QImage shown = screenAsXwdReadsIt(&error);
    ASSERT_FALSE(shown.isNull()) << error.toStdString();

    // The boxes' red squares; the light's flare and the cream squares are not reddish.
    const std::vector<ReddishPiece> pieces = reddishPieces(shown, onScreen);
    ASSERT_EQ(pieces.size(), 3u) << "the three boxes apart: " << describe(pieces);
    const ReddishPiece &first = pieces.front(), &mirrored = pieces.back();
    EXPECT_GT(first.left, onScreen.left() + 2) << "the row in the view: " << describe(pieces);
    EXPECT_LT(mirrored.right, onScreen.right() - 2) << "the row in the view: " << describe(pieces);
    EXPECT_NEAR(mirrored.pixels, first.pixels, first.pixels / 5) << "the same outline: " << describe(pieces);
    EXPECT_NEAR(mirrored.grey, first.grey, 12.0) << "lit alike: " << describe(pieces);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
