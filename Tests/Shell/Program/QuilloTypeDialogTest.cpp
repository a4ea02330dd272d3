// The type and representation dialog of the running program, worked with the real pointer and
// keyboard through the X server on a document holding a chair with a mesh of its own: the chair
// clicked in the plan, the plan's context menu opened on it by a right click, its Type &
// Representation item chosen, the dialog's 3D segment clicked, 90 typed into its yaw field and OK
// clicked. The chair is saved turned a quarter about the vertical; Ctrl+Z and Ctrl+Shift+Z, each
// state saved, give back the documents saved before and after. On the same tab the preview's
// camera buttons, the help button and the yaw slider are worked as well.
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "typedialog";
constexpr const char* kDialogTitle = "Type & Representation";
constexpr const char* kMesh = "quillo-type-dialog-chair.mesh";

// The chair's middle in the plan, in metres; its mesh stands 0.6 wide and 0.4 deep about it.
const CXPoint kChair(-1.0f, 0.5f);

std::string writeDocument(const TemporaryFolder& folder) {
    writeMeshFile(kMesh, boxData({-0.3f, -0.2f, 0.0f}, {0.3f, 0.2f, 0.9f}), true);
    const std::string path = (folder.path() / (std::string(kTitle) + ".qlzd")).string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CFurniture> chair = CFurniture::create(storey, kMesh, CPlacement(), "shared_square.svg", 1.0f, true);
    if (!chair) {
        ADD_FAILURE() << "no chair";
        return std::string();
    }
    storey->addProduct(chair.get());
    chair->moveTo(Ogre::Vector3(kChair.x, kChair.y, 0.0f), false);
    return writeZippedDocument(project, path);
}

// What a saved document holds: the chair's model's turn about the vertical in degrees, and the
// project written again without the window's frame.
struct Saved {
    float turn = NAN;
    std::string project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        auto* chair = dynamic_cast<CFurniture*>(product.get());
        if (!chair)
            continue;
        if (const CRepresentation* model = chair->getRepresentations().getFirstRepresentation(MODEL_VIEW))
            for (const auto& item : model->getItems())
                if (item && item->is3D()) {
                    const Ogre::Vector3 front =
                        static_cast<const CRepresentItem3D*>(item.get())->getOrientation() * Ogre::Vector3::UNIT_X;
                    saved.turn = float(std::atan2(front.y, front.x) * 180.0 / M_PI);
                }
    }
    saved.project = documentWithoutSession(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

bool dialogShown() {
    XWindowFrame dialog;
    return findXWindow(kDialogTitle, 0, dialog);
}

void expectUnturned(const Saved& s) { EXPECT_NEAR(s.turn, 0.0f, 0.5f); }

void expectTurned(const Saved& s) { EXPECT_NEAR(std::abs(s.turn), 90.0f, 0.5f); }

TEST(QuilloTypeDialog, theContextMenusDialogTurnsTheChairAQuarterInOneUndoStep) {
    ASSERT_NE(Ogre::Root::getSingletonPtr(), nullptr) << "the suite runs the engine";
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeDocument(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect planFrame = frameOf(output, "plan"), unitLine = frameOf(output, "planunit");
    ASSERT_GT(unitLine.width(), 20) << output.toStdString();
    const QPoint chairAt = unitLine.topLeft() + QPoint(int(kChair.x * float(unitLine.width())),
                                                       int(kChair.y * float(unitLine.height())));
    ASSERT_TRUE(planFrame.contains(chairAt)) << output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    expectUnturned(before);

    // A right click does not select: the chair is clicked first.
    ASSERT_TRUE(clickXPointer(window.x + chairAt.x(), window.y + chairAt.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    printed.mark();
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"@rightclick", true, 0, (float(chairAt.x()) + 0.5f) / float(window.width),
                               (float(chairAt.y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QRect item = printed.rect("menuitem editBehaviorRepresent");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    // The yaw field lies on the 3D page, behind the segmented control's second segment.
    const QRect tabs = printed.rect("TypeAndRepresentation/TypeAndRepresentationTabs");
    ASSERT_FALSE(tabs.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(tabs.x() + tabs.width() * 3 / 4, tabs.center().y()));
    const QRect yaw = printed.rect("TypeAndRepresentation/TnRYaw");
    const QRect ok = printed.rect("TypeAndRepresentation/TnROK");
    ASSERT_FALSE(yaw.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(yaw.center().x(), yaw.center().y()));
    ASSERT_TRUE(playInWindow(kDialogTitle,
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 30},
                              {"9", true, 30}, {"9", false, 30}, {"0", true, 30}, {"0", false, 300}},
                             10000));
    // OK straight after typing, without Return: the angle the field holds is the one taken.
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([] { return !dialogShown(); }, 10000)) << "OK leaves the dialog open";

    const Saved after = saveAndRead(path);
    expectTurned(after);
    EXPECT_NE(after.project, before.project);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const Saved undone = saveAndRead(path);
    expectUnturned(undone);
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    const Saved redone = saveAndRead(path);
    expectTurned(redone);
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

// How many pixels of the rectangle differ between two shots of the screen.
int changedPixels(const QImage& a, const QImage& b, const QRect& rect) {
    int changed = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 2)
        for (int x = rect.left(); x <= rect.right(); x += 2)
            if (a.valid(x, y) && b.valid(x, y) && pixelsDiffer(a.pixel(x, y), b.pixel(x, y)))
                ++changed;
    return changed;
}

// On the 3D tab the camera buttons float over the preview and move its camera, Help names the
// dialog's page, and the yaw slider, stepped a page with the keyboard, turns the chair a quarter.
TEST(QuilloTypeDialog, theSlidersCameraButtonsAndHelpOfThe3DTabWork) {
    ASSERT_NE(Ogre::Root::getSingletonPtr(), nullptr) << "the suite runs the engine";
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeDocument(folder);
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect unitLine = frameOf(output, "planunit");
    ASSERT_GT(unitLine.width(), 20) << output.toStdString();
    const QPoint chairAt = unitLine.topLeft() + QPoint(int(kChair.x * float(unitLine.width())),
                                                       int(kChair.y * float(unitLine.height())));

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs", "--print-frames"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    const Saved before = saveAndRead(path);
    expectUnturned(before);

    ASSERT_TRUE(clickXPointer(window.x + chairAt.x(), window.y + chairAt.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    printed.mark();
    ASSERT_TRUE(playInWindow(kTitle,
                             {{"@rightclick", true, 0, (float(chairAt.x()) + 0.5f) / float(window.width),
                               (float(chairAt.y()) + 0.5f) / float(window.height)},
                              {"@popup", true, 300}},
                             10000));
    const QRect item = printed.rect("menuitem editBehaviorRepresent");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    const QRect tabs = printed.rect("TypeAndRepresentation/TypeAndRepresentationTabs");
    ASSERT_FALSE(tabs.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(clickXPointer(tabs.x() + tabs.width() * 3 / 4, tabs.center().y()));
    const QRect yaw = printed.rect("TypeAndRepresentation/TnRYawSlider");
    const QRect ok = printed.rect("TypeAndRepresentation/TnROK");
    const QRect preview = printed.rect("TypeAndRepresentation/TnRModelView");
    const QRect closer = printed.rect("TypeAndRepresentation/TnRCameraCloser");
    const QRect help = printed.rect("TypeAndRepresentation/TnRHelp");
    ASSERT_FALSE(yaw.isEmpty() || ok.isEmpty() || preview.isEmpty() || closer.isEmpty() || help.isEmpty())
        << printed.all().toStdString();
    EXPECT_TRUE(preview.contains(closer)) << "the camera buttons lie over the preview";

    // Closer: the preview's picture changes above the buttons. Both pictures are read once the
    // preview says it drew one.
    ASSERT_TRUE(printed.waitForFrameDrawn("preview"));
    const QImage far = screenShot();
    const int drawn = printed.framesDrawn("preview");
    ASSERT_TRUE(clickXPointer(closer.center().x(), closer.center().y()));
    const QRect above(preview.left(), preview.top(), preview.width(), closer.top() - preview.top() - 2);
    QImage near;
    EXPECT_TRUE(printed.waitForDrawnFrameWhere("preview", drawn, [&] {
        near = screenShot();
        return changedPixels(far, near, above) > 20;
    })) << "Closer left the preview as it was";

    printed.mark();
    ASSERT_TRUE(clickXPointer(help.center().x(), help.center().y()));
    const QStringList page = printed.waitFor("openurl", 10000);
    ASSERT_FALSE(page.isEmpty()) << printed.all().toStdString();
    EXPECT_TRUE(page.front().contains("/Help/")) << page.join(' ').toStdString();

    // The slider's handle stands in its middle (no turn); a press on it gives it the keyboard
    // and Page Up turns a quarter.
    ASSERT_TRUE(clickXPointer(yaw.center().x(), yaw.center().y()));
    ASSERT_TRUE(playInWindow(kDialogTitle, {{"Prior", true, 30}, {"Prior", false, 300}}, 10000));
    ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
    ASSERT_TRUE(QTest::qWaitFor([] { return !dialogShown(); }, 10000)) << "OK leaves the dialog open";

    const Saved after = saveAndRead(path);
    expectTurned(after);
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    EXPECT_EQ(firstDifference(saveAndRead(path).project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
