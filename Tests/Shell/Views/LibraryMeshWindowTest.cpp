// Library meshes in a document window: a furniture product on a heavy mesh asking for its reduced
// variant shows that in 3D and stores it among the user's meshes; with the project switched to
// automatic pictures, the plan shows the picture rendered from the product's mesh once the idle
// passes have made it, where it showed the product's symbol before.
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/ZipUtils.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I3DView.h"
#include "Tests/Library/LibraryMeshFiles.h"
#include "Tests/Shell/ShellFixture.h"

#include <Ogre.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QImage>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

constexpr const char* kMesh = "window-picture-box.mesh";
constexpr const char* kRed = "windowPictureRed";
constexpr const char* kHeavy = "window-heavy.mesh";

class LibraryMeshWindow : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // A box of 2 x 1 x 0.5 standing on its origin, among the user's meshes, and a material that
        // paints it plain red whatever the light, so that its picture tells from the plan's white.
        writeMeshFile(kMesh, boxData({-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.5f}), true);
        CXOgreLockGuard lock;
        Ogre::MaterialPtr red = Ogre::MaterialManager::getSingleton().create(kRed, "General");
        Ogre::Pass* pass = red->getTechnique(0)->getPass(0);
        pass->setLightingEnabled(false);
        pass->createTextureUnitState()->setColourOperationEx(Ogre::LBX_SOURCE1, Ogre::LBS_MANUAL, Ogre::LBS_CURRENT,
                                                             Ogre::ColourValue::Red);
    }
    void TearDown() override {
        m_box.reset();
        ShellTest::TearDown();
        CXNamedImages::releaseUnreferenced();
        CXOgreLockGuard lock;
        if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(
                kMesh, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
            Ogre::MeshManager::getSingleton().remove(mesh);
        Ogre::MaterialManager::getSingleton().remove(kRed, "General");
        for (const std::string& name : {std::string(kHeavy), std::string(kHeavy) + ".lod"})
            if (Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(
                    name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
                Ogre::MeshManager::getSingleton().remove(mesh);
        std::string heavyLod = kHeavy;
        heavyLod += ".lod";
        for (const std::string& name : {std::string(kMesh), std::string(kHeavy), heavyLod})
            std::filesystem::remove(userMeshPath(name));
    }

    void openWindow(int mode) {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->setMainWindowViewMode(mode, false);
        QApplication::processEvents();
        m_project = m_window->getProject();
    }
    // The plan alone, the box standing at (3, 2) in the middle of it.
    void open() {
        openWindow(IMainWindow::kViewPlan);
        CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
        ASSERT_NE(storey, nullptr);
        m_box = CFurniture::create(storey, kMesh, CPlacement(), "shared_square.svg", 0.01f, true);
        ASSERT_TRUE(m_box);
        storey->addProduct(m_box.get());
        m_box->moveTo(Ogre::Vector3(3.0f, 2.0f, 0.0f), false);
        m_box->setMaterialNameAt(0, kRed);
        m_window->get2DView()->getViewResourcer()->setZoomAndCenter(0, 1.0f, CXPoint(3, 2));
        refresh();
    }
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Runs the main loop as the application does, blocking for events, so that the idle passes run
    // between them; until `done` answers true, at most `milliseconds`.
    static bool runLoopUntil(const std::function<bool()>& done, int milliseconds) {
        for (int waited = 0; waited < milliseconds; waited += 50) {
            if (done())
                return true;
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }
    QImage shownPlan() {
        quillo::I2DView* view = m_window->get2DView();
        CView2DBaseResourcer* resourcer = view->getViewResourcer();
        EXPECT_TRUE(runLoopUntil([&] { return !resourcer->getComingDrawingLayer(); }, 10000));
        QApplication::processEvents();
        // What the screen shows: a grab of the widget would paint it once more through the
        // toolkit, which leaves the engine's off-screen renders empty afterwards.
        return onScreen(*view);
    }
    // The automatic picture of the plan, once it has pixels.
    std::shared_ptr<CXImage> picture() const {
        CRepresentation* plan = m_box->getRepresentations().getFirstRepresentation(PLAN_VIEW);
        CRepresentItem* item = plan ? plan->getAutoRepresentItem(ERIT_Image, false, false) : nullptr;
        std::shared_ptr<CXImage> image = item ? item->get2DImage() : nullptr;
        return image && image->getNativeImage() ? image : nullptr;
    }
    // Whether something dark is drawn within two pixels of the point.
    static bool inkNear(const QImage& image, QPointF point) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
                if (image.rect().contains(p) && qGray(image.pixel(p)) < 200)
                    return true;
            }
        return false;
    }
    static bool isRed(QRgb pixel) { return qRed(pixel) > 180 && qGreen(pixel) < 90 && qBlue(pixel) < 90; }
    // Red pixels in a square of `half` pixels about the point.
    static int redAround(const QImage& image, QPointF point, int half) {
        int count = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
                if (image.rect().contains(p) && isRed(image.pixel(p)))
                    ++count;
            }
        return count;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
    CObjPointer<CFurniture> m_box;
};

TEST_F(LibraryMeshWindow, onAutomaticPicturesThePlanShowsTheRenderedPictureAfterIdlePasses) {
    open();
    quillo::I2DView* view = m_window->get2DView();
    const QPointF centre = view->widgetPointOf(CXPoint(3, 2));
    const QImage symbol = shownPlan();
    EXPECT_EQ(redAround(symbol, centre, 5), 0) << "the symbol is drawn, not a picture";
    EXPECT_TRUE(inkNear(symbol, view->widgetPointOf(CXPoint(2.0f, 2.0f)))) << "the symbol's outline on the box's edge";
    EXPECT_FALSE(inkNear(symbol, view->widgetPointOf(CXPoint(1.5f, 2.0f)))) << "the symbol fits the box";

    ASSERT_TRUE(m_project->getCommands(true)->setProjectAutoRepUsage(static_cast<EAutoRepUsage>(1)));
    refresh();
    ASSERT_TRUE(runLoopUntil([&] { return picture() != nullptr; }, 20000)) << "the idle passes made the picture";
    const QImage shown = shownPlan();
    // The picture fills the box's plan: red about its middle and near its corners, not beyond.
    EXPECT_GT(redAround(shown, centre, 5), 100);
    EXPECT_GT(redAround(shown, view->widgetPointOf(CXPoint(2.1f, 1.6f)), 2), 20);
    EXPECT_GT(redAround(shown, view->widgetPointOf(CXPoint(3.9f, 2.4f)), 2), 20);
    EXPECT_EQ(redAround(shown, view->widgetPointOf(CXPoint(4.3f, 2.0f)), 2), 0);
}

// 40,000 vertices over 2 x 2 m, the item asking for the reduced mesh: the 3D view shows the reduced
// mesh, which is stored among the user's meshes as a gzip file.
TEST_F(LibraryMeshWindow, aHeavyMeshWithTheLodFlagShowsItsReducedMeshIn3DAndStoresIt) {
    writeMeshFile(kHeavy, sheetData(200, 200), true);
    std::filesystem::remove(userMeshPath(std::string(kHeavy) + ".lod"));
    openWindow(IMainWindow::kView3D);
    CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
    ASSERT_NE(storey, nullptr);
    CObjPointer<CFurniture> sheet = CFurniture::create(
        storey, kHeavy, CPlacement(Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.02f)),
        "shared_square.svg", 1.0f, true);
    ASSERT_TRUE(sheet);
    storey->addProduct(sheet.get());
    sheet->moveTo(Ogre::Vector3(3.0f, 2.0f, 0.0f), false);
    sheet->setMaterialNameAt(0, kRed);
    refresh();

    // The scene holds the reduced variant.
    ASSERT_GT(sheet->getEntitiesCount(), 0);
    Ogre::Entity* entity = sheet->getEntity(0);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(entity->getMesh()->getName(), std::string(kHeavy) + ".lod");
    EXPECT_LE(CRepresentItem3D::getVertexCount(entity->getMesh()), 40000u);
    EXPECT_EQ(entity->getMesh()->getOrigin(), "suspiciousLOD") << "reduced without a setting of its own";
    EXPECT_TRUE(entity->isInScene());
    std::ifstream stored(userMeshPath(std::string(kHeavy) + ".lod"), std::ios::binary);
    std::stringstream bytes;
    bytes << stored.rdbuf();
    const std::string text = bytes.str();
    EXPECT_TRUE(ZipUtils::hasGzipHeader(text.data(), static_cast<unsigned long>(text.size())))
        << "the reduced mesh is stored among the user's meshes";

    // Looked at from above, the view's middle shows the red sheet.
    quillo::I3DView* view = m_window->get3DView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runLoopUntil([&] { return !view->isResizeSettling(); }, 5000));
    Ogre::SceneNode* node = view->camera()->getParentSceneNode();
    node->setPosition(4.0f, 2.0f, 6.0f);
    node->lookAt(Ogre::Vector3(4.0f, 3.0f, 0.0f), Ogre::Node::TS_WORLD);
    view->getViewResourcer()->invalidateView();
    view->drawFrameNow();
    runLoopUntil([&] { return !view->getViewResourcer()->needsRedraw(); }, 5000);
    const QImage shot = onScreen(*view);
    ASSERT_FALSE(shot.isNull());
    const QRgb middle = shot.pixel(shot.width() / 2, shot.height() / 2);
    EXPECT_TRUE(qRed(middle) > 150 && qGreen(middle) < 100 && qBlue(middle) < 100) << std::hex << middle;
    storey->removeProduct(sheet.get());
}

} // namespace
} // namespace quillotest
