// The plan picture page's well in the running program, worked through the X server: the picture
// clicked in the plan, a PNG file dragged from another program onto the page's well replaces the
// picture in one undo step. After the drop, Ctrl+Z and Ctrl+Shift+Z the document is saved: the
// dropped document holds the new picture, the undone one equals the one saved before the drop and
// the redone one the one saved after it.
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDragPeer.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Support/SavedDocuments.h"

#include <QColor>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "picturedrop";

// The picture's middle in the plan, in metres; it lies 2 by 2 m.
const CXPoint kPicture(-1.0f, 0.0f);

std::string writePng(const TemporaryFolder& folder, const char* name, int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = (folder.path() / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path)));
    return path;
}

// A red picture in the plan, shown at zoom 1 about the origin.
std::string writeDocument(const TemporaryFolder& folder) {
    const std::string path = ((folder.path() / kTitle) += ".qlzd").string();
    CProject project(nullptr);
    showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CImage> picture = CImage::createImage(storey, writePng(folder, "redpicture.png", 64, 64, QColor(220, 20, 20)),
                                                      kPicture, project.getViewContext(PLAN_VIEW));
    if (!picture) {
        ADD_FAILURE() << "the picture was not made";
        return std::string();
    }
    picture->setRealSize(CXSize(2.0f, 2.0f));
    storey->addProduct(picture.get());
    return writeZippedDocument(project, path);
}

// What a saved document holds: the picture's resource name and image, and the project written
// again without the window's frame.
struct Saved {
    std::string name;
    QImage image;
    std::string project;
};

Saved readSaved(const std::string& path) {
    Saved saved;
    CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return saved;
    int pictures = 0;
    std::vector<CObjPointer<CProduct>> products = project.getCurrentBuildingStorey()->getProducts();
    for (const auto& product : project.getCurrentBuildingStorey()->getAuxiliaryProducts())
        products.push_back(product);
    for (const auto& product : products)
        if (auto* picture = dynamic_cast<CImage*>(product.get())) {
            ++pictures;
            picture->getName(saved.name);
            // The picture as the document carries it, taken out as opening the document does.
            std::string file;
            if (CResourceLocator::getResourceLocation(CResourceLocator::Images, saved.name, &file,
                                                      CResourceLocator::SilentMiss))
                saved.image = QImage(QString::fromStdString(file));
        }
    EXPECT_EQ(pictures, 1) << "one picture in the saved document";
    saved.project = documentWithoutSession(project);
    return saved;
}

Saved saveAndRead(const std::string& path) {
    saveInWindow(kTitle, path);
    return readSaved(path);
}

void pressShortcut(const char* key, bool shift) { pressShortcutInWindow(kTitle, key, shift); }

// The picture's colour: its middle pixel, red or blue.
bool isBlue(const QImage& image) {
    if (image.isNull())
        return false;
    const QRgb middle = image.pixel(image.width() / 2, image.height() / 2);
    return qBlue(middle) > 180 && qRed(middle) < 60;
}

TEST(QuilloPictureDrop, aPngFileDroppedOnThePicturePagesWellReplacesThePictureInOneUndoStep) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeDocument(folder);
    ASSERT_FALSE(path.empty());
    const std::string dropped = writePng(folder, "droppedblue.png", 48, 24, QColor(20, 20, 220));
    const PlanFrames frames = planFramesAtStart(folder, home, path);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const QRect objectTab = frames.objectTab;
    const QPoint picture = frames.at(kPicture.x, kPicture.y);
    ASSERT_TRUE(frames.plan.contains(picture)) << frames.output.toStdString();

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    // The picture clicked in the plan shows its page on the Object tab, with the well.
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + picture.x(), window.y + picture.y()));
    QTest::qWait(500);
    ASSERT_TRUE(clickXPointer(window.x + objectTab.center().x(), window.y + objectTab.center().y()));
    const QRect well = printed.rect("picturewell");
    ASSERT_FALSE(well.isEmpty()) << printed.all().toStdString();
    const Saved before = saveAndRead(path);
    EXPECT_FALSE(before.image.isNull() || isBlue(before.image)) << "the red picture at the start";

    // The peer's window stands in a lower corner away from the well, above the program's window.
    DragPeer peer(dropped, QPoint(well.center().x() > 640 ? 40 : 1240, 980));
    ASSERT_TRUE(peer.shown()) << peer.said().toStdString();
    EXPECT_TRUE(peer.dropAt(well.center())) << peer.said().toStdString();
    EXPECT_TRUE(peer.waitUntilFinished()) << peer.said().toStdString();
    peer.close();

    const Saved after = saveAndRead(path);
    EXPECT_NE(after.name, before.name) << "the picture's resource is the dropped file's";
    EXPECT_TRUE(isBlue(after.image)) << "the dropped picture";
    EXPECT_EQ(after.image.size(), QSize(48, 24));
    EXPECT_NE(firstDifference(after.project, before.project), "");

    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", false));
    const Saved undone = saveAndRead(path);
    EXPECT_EQ(undone.name, before.name);
    EXPECT_FALSE(isBlue(undone.image));
    EXPECT_EQ(firstDifference(undone.project, before.project), "") << "undone";
    ASSERT_NO_FATAL_FAILURE(pressShortcut("z", true));
    const Saved redone = saveAndRead(path);
    EXPECT_EQ(redone.name, after.name);
    EXPECT_TRUE(isBlue(redone.image));
    EXPECT_EQ(firstDifference(redone.project, after.project), "") << "redone";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
