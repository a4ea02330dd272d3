/*
 * Checks the 3D preview widget by showing it a one-box project, running the event loop and reading
 * back its picture, render count, camera position and logo rectangle. The fixture builds mesh,
 * project, window and preview in that order, and showFramed joins them by handing over the project
 * and framing the box. Rendering is deferred, so settle has to run before a picture or a render
 * count is compared. Who destroys the project differs between tests, and that decides what
 * TearDown still has to release.
 */
#include "UI/Qt/Library/ILibrary3DPreview.h"

#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"
#include "Tests/View3D/CollisionRoom.h"

#include <OgreCamera.h>
#include <OgreMeshManager.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSet>
#include <QTest>

#include <memory>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ILibrary3DPreview;

// A private project holding one box, shown by a preview in a window of its own.
class Library3DPreview : public ::testing::Test {
protected:
    // The engine has to run before a mesh can be made, and makeProject hands that mesh to the box.
    // A failed assertion ends SetUp early but TearDown still runs, hence its check of project.
    void SetUp() override {
        ASSERT_TRUE(shellEngineStarted());
        mesh = makeBoxMesh("library3DPreviewBox.mesh", {0, 0, 0}, {0.8f, 0.6f, 1.0f});
        project = makeProject();
        window = std::make_unique<QWidget>();
        window->resize(200, 150);
        preview = new ILibrary3DPreview(window.get());
        preview->resize(200, 150);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // The window goes first and takes its child preview along, so the preview no longer shows the
    // project when that is destroyed. The two settings after it are static and would otherwise
    // carry over into the next test.
    void TearDown() override {
        window.reset();
        ILibrary3DPreview::setAllowCameraUpdate(true);
        ILibrary3DPreview::setMainViewWalkingQuery({});
        // The fixture drops its own reference to the box before the project goes. project is null
        // when a test has already seen it destroyed, and destroy() is then not called a second
        // time.
        box = CObjPointer<CFurniture>();
        if (project) {
            project->destroy();
            project.reset();
        }
        CXOgreLockGuard lock;
        mesh.reset();
        // The mesh name is the same for each test, so it must leave the manager before the next
        // SetUp can create it again.
        Ogre::MeshManager::getSingleton().remove("library3DPreviewBox.mesh", "General");
    }

    // Needs mesh to be set already, and fills the member box as a side effect.
    CObjPointer<CProject> makeProject() {
        CObjPointer<CProject> made(new CProject(nullptr, CProject::SKY_None));
        made->initLights(true);
        CObjPointer<CBuildingStorey> storey(new CBuildingStorey(made->getSite(), true, 0.0f));
        made->getSite()->insertProduct(storey.get(), nullptr);
        box = CFurniture::createImpl(storey.get(), "library3DPreviewBox.mesh", mesh, CPlacement(), "chair.svg", 1.0f,
                                     false);
        storey->insertProduct(box.get(), nullptr);
        return made;
    }
    // Shows the project framed on its box, and waits for the first picture.
    CView3DResourcer* showFramed(bool owns) {
        // With owns set, the preview destroys the project when it is deleted, and the test must
        // then clear project itself.
        CView3DResourcer* controller = preview->setPreview(project.get(), 4, owns);
        if (!controller)
            return nullptr;
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(box.get()), EPA_Front);
        controller->resetPreviewCamera();
        settle();
        return controller;
    }
    void settle() {
        // One pass may post work that only a later pass handles, so a single call would not be
        // enough to rely on.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    Ogre::Vector3 cameraPosition() const { return preview->getPreviewController()->getViewCamera()->getDerivedPosition(); }
    void send(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, preview->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(preview, &event);
    }

    Ogre::MeshPtr mesh;
    CObjPointer<CProject> project;
    CObjPointer<CFurniture> box;
    std::unique_ptr<QWidget> window;
    // Owned by window as its Qt parent. A test may still delete it directly, because a deleted
    // child removes itself from its parent.
    ILibrary3DPreview* preview = nullptr;
};

TEST(Library3DPreviewLogo, takesItsSizeFromThePictureInItsProportions) {
    struct Case {
        QSize picture;
        QSizeF logo;
    };
    // The logo is shrunk to fit 85 by 45 and never enlarged: 170x45 is halved to 85x22.5, 45x90 is
    // limited by its height to 22.5x45, and 45x45 stays as it is. An empty picture gets the full
    // 85x45.
    const Case cases[] = {
        {{170, 45}, {85, 22.5}}, {{45, 90}, {22.5, 45}}, {{85, 45}, {85, 45}},
        {{90, 45}, {85, 42.5}},  {{45, 45}, {45, 45}},   {{0, 0}, {85, 45}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ILibrary3DPreview::logoSizeFor(c.picture), c.logo) << c.picture.width() << "x" << c.picture.height();
    // The logo sits five pixels from the right and bottom edges: 200 - 85 - 5 = 110, and 150 -
    // 22.5 - 5 = 122.5, rounded to 123.
    EXPECT_EQ(ILibrary3DPreview::logoPositionFor({200, 150}, {85, 22.5}), QPoint(110, 123));
    EXPECT_EQ(ILibrary3DPreview::logoPositionFor({100, 100}, {22.5, 45}), QPoint(73, 50));
}

TEST_F(Library3DPreview, showsTheRenderedBoxAndItsLogoFivePixelsInAfterAResize) {
    ASSERT_NE(showFramed(false), nullptr);
    ASSERT_FALSE(preview->getShownImage().isNull());
    EXPECT_EQ(preview->getShownImage().size(), preview->devicePixelSize());
    QSet<QRgb> colours;
    // Taken before a logo is set, so a second colour can only come from the rendered scene.
    const QImage shown = preview->grab().toImage();

    for (int y = 0; y < shown.height(); y += 4)
        for (int x = 0; x < shown.width(); x += 4)
            colours.insert(shown.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "the box is not drawn";

    TemporaryFolder folder;
    const std::string logoPath = (folder.path() / "vendor.png").string();
    QImage logo(170, 45, QImage::Format_RGB32);
    logo.fill(QColor(255, 0, 0));
    ASSERT_TRUE(logo.save(QString::fromStdString(logoPath)));
    preview->setVendorLogoFile(logoPath);
    ASSERT_TRUE(preview->hasVendorLogo());
    EXPECT_EQ(preview->vendorLogoRect(), QRect(110, 123, 85, 23));
    preview->resize(300, 100);
    settle();
    const QRect moved = preview->vendorLogoRect();
    // The rectangle follows the new size: 300 - 85 - 5 = 210 and 100 - 22.5 - 5 = 72.5, rounded to
    // 73.
    EXPECT_EQ(moved, QRect(210, 73, 85, 23));
    const QImage withLogo = preview->grab().toImage();
    EXPECT_EQ(QColor(withLogo.pixel(moved.center())), QColor(255, 0, 0));
    EXPECT_NE(QColor(withLogo.pixel(moved.left() - 10, moved.center().y())), QColor(255, 0, 0));

    // An unreadable file shows no logo rather than a blank box.
    preview->setVendorLogoFile((folder.path() / "missing.png").string());
    EXPECT_FALSE(preview->hasVendorLogo());
    EXPECT_TRUE(preview->vendorLogoRect().isEmpty());
}

TEST_F(Library3DPreview, rendersAtMostOncePerEventPass) {
    CView3DResourcer* controller = showFramed(false);
    ASSERT_NE(controller, nullptr);
    const int before = preview->getRenderCount();
    ASSERT_GT(before, 0);
    // Eight requests and a new drawing state within one pass must add up to a single picture.
    for (int i = 0; i < 4; ++i) {
        preview->requestRender();
        controller->invalidateView();
    }
    preview->setDrawingState(64);
    settle();
    EXPECT_EQ(preview->getRenderCount(), before + 1);
    EXPECT_EQ(preview->getDrawingState(), 64u);
    settle();
    EXPECT_EQ(preview->getRenderCount(), before + 1) << "nothing asked for another picture";
}

TEST_F(Library3DPreview, aDragTurnsTheCameraThroughThePreviewTool) {
    CView3DResourcer* controller = showFramed(false);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->getCurrent3DTool(), E3DT_Preview);
    const Ogre::Vector3 start = cameraPosition();
    const int renders = preview->getRenderCount();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QPoint from = preview->mapToGlobal(QPoint(50, 75)), to = preview->mapToGlobal(QPoint(130, 75));
    ASSERT_TRUE(dragXPointer(from.x(), from.y(), to.x(), to.y(), 8));
    QTest::qWait(200);
    settle();
    EXPECT_GT(start.distance(cameraPosition()), 0.05f);
    EXPECT_GT(preview->getRenderCount(), renders);
}

TEST_F(Library3DPreview, orbitsOnlyWhenAllowedActiveAndTheMainViewStandsStill) {
    ASSERT_NE(showFramed(false), nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    Ogre::Vector3 last = cameraPosition();
    EXPECT_TRUE(preview->updateCamera());
    EXPECT_GT(last.distance(cameraPosition()), 0.0f);

    last = cameraPosition();
    // Each obstacle is tried alone. The switch is turned back on before the walking query is set,
    // so the next refusal can only come from the query.
    ILibrary3DPreview::setAllowCameraUpdate(false);
    EXPECT_FALSE(preview->updateCamera());
    ILibrary3DPreview::setAllowCameraUpdate(true);
    bool walking = true;
    // Captured by reference, so changing walking below changes the answer without setting the
    // query again.
    ILibrary3DPreview::setMainViewWalkingQuery([&walking] { return walking; });
    EXPECT_FALSE(preview->updateCamera());
    EXPECT_EQ(cameraPosition(), last);

    walking = false;
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(preview->updateCamera()) << "the preview's window is not active";
    EXPECT_EQ(cameraPosition(), last);
}

TEST_F(Library3DPreview, anOwnedProjectIsDestroyedWithThePreviewABorrowedOneIsNot) {
    ASSERT_NE(showFramed(false), nullptr);
    preview->clearPreview();
    EXPECT_NE(project->getSceneManager(), nullptr);
    EXPECT_EQ(preview->getPreviewController(), nullptr);

    ASSERT_NE(showFramed(true), nullptr);
    delete preview;
    EXPECT_EQ(project->getSceneManager(), nullptr);
    // The preview has destroyed the project, so both references are dropped here and TearDown
    // finds nothing left to destroy.
    box = CObjPointer<CFurniture>();
    project.reset();
}

// A document holds its project outside any count (count 0): a preview that borrows it must take
// no count, since dropping one would delete the document's project.
TEST_F(Library3DPreview, aDocumentsUncountedProjectSurvivesTheBorrowingPreviewBeingResetAndDestroyed) {
    std::unique_ptr<CProject> held(new CProject(nullptr, CProject::SKY_None));
    held->initLights(true);
    ASSERT_NE(preview->setPreview(held.get(), 4, false), nullptr);
    EXPECT_EQ(held->getRefCount(), 0);
    settle();
    preview->clearPreview();
    EXPECT_EQ(held->getRefCount(), 0);
    // Setting the same project twice in a row also makes the preview let go of it and take it
    // again, which must leave the count at 0.
    ASSERT_NE(preview->setPreview(held.get(), 64, false), nullptr);
    ASSERT_NE(preview->setPreview(held.get(), 4, false), nullptr);
    delete preview;
    preview = nullptr;
    EXPECT_EQ(held->getRefCount(), 0);
    EXPECT_NE(held->getSceneManager(), nullptr);
    CXOgreLockGuard lock;
    held->destroy();
}

} // namespace
} // namespace quillotest
