// In a document window: a plan symbol chosen for a 3D picture through the type-and-representation
// model shows in the plan, and a picture's new image replaces the old one.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Library/CTypeAndRepresentation.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CSprite.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/Views/I2DView.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

// Opens a plan window on a known part of the model and reads back what is painted there. A test
// calls open() first, since the other members use the window and project it stores, then refresh()
// after each change and shownPlan() for the picture.
class PlanSymbolWindow : public ShellTest {
protected:
    void open() {
        m_document = m_delegate.newDocument();
        m_window = m_document->getMainWindowController();
        m_window->resize(1000, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window));
        m_window->setMainWindowViewMode(IMainWindow::kViewPlan, false);
        QApplication::processEvents();
        m_project = m_window->getProject();
        // Centres the plan on (3, 2), the point where both tests put their object, so that it lies
        // well inside the grabbed image.
        m_window->get2DView()->getViewResourcer()->setZoomAndCenter(0, 1.0f, CXPoint(3, 2));
    }
    void refresh() {
        m_project->getUIController()->updateUserInterface(true, true);
        // Handling one event may post others, so a single pass might leave some of the update
        // undone.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // What the screen shows of the plan once its content is drawn.
    QImage shownPlan() {
        CView2DBaseResourcer* resourcer = m_window->get2DView()->getViewResourcer();
        // Polls every 50 ms, for at most 200 rounds or ten seconds, until no drawing layer is
        // still on its way. The local event loop keeps the application working during the wait,
        // and the timer ends it.
        for (int waited = 0; waited < 10000 && resourcer->getComingDrawingLayer(); waited += 50) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QApplication::processEvents();
        return onScreen(*m_window->get2DView());
    }
    // Turns model coordinates into a position in the widget, which is also the position in the
    // image from shownPlan().
    QPointF at(const CXPoint& model) const { return m_window->get2DView()->widgetPointOf(model); }
    // Pixels darker than the paper within two pixels of the point.
    static int inkNear(const QImage& image, QPointF point) {
        // Covers a square of 5 by 5 pixels, so the result lies between 0 and 25. The margin allows
        // for lines that fall a pixel or two beside the computed point.
        int count = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p(int(point.x()) + dx, int(point.y()) + dy);
                // The bounds test comes first so that pixel() is not called outside the image;
                // points beyond the edge count as no ink.
                count += image.rect().contains(p) && qGray(image.pixel(p)) < 160;
            }
        return count;
    }

    quillo::MyDocument* m_document = nullptr;
    IMainWindow* m_window = nullptr;
    CProject* m_project = nullptr;
};

TEST_F(PlanSymbolWindow, aSymbolChosenForA3DPictureShowsInThePlan) {
    open();
    CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
    CObjPointer<CSprite> sprite(new CSprite(storey, true));
    storey->addProduct(sprite.get());
    // Two metres wide, standing at (3, 2); its symbol is made for that size, as a new 3D picture's
    // is once its material is known.
    sprite->setMaterial("PlanSymbolWindow/picture");
    // 200 here means the two metres named above.
    sprite->setMaterialSize(0, Ogre::Vector2(200.0f, 200.0f));
    sprite->updateRepresentation(PLAN_VIEW);
    sprite->moveTo(Ogre::Vector3(3.0f, 2.0f, 0.0f), false);
    refresh();
    // The shipped circle, one metre round (3, 2); the square's corners lie off it.
    const QPointF corner = at(CXPoint(4.0f, 3.0f)), onCircle = at(CXPoint(3.7071f, 2.7071f));
    // Seen from the centre (3, 2), the corner is 1 away in both directions, 1.414 in all, and so
    // off the circle of radius 1. The other point is 0.7071 away in both, exactly 1 in all, and
    // lies inside the square, clear of its edges. Each symbol thus marks one of the two points and
    // misses the other.
    const QImage before = shownPlan();
    ASSERT_GT(inkNear(before, onCircle), 0) << "the circle drawn";
    ASSERT_EQ(inkNear(before, corner), 0);

    m_project->getSelection()->deselectAll();
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(sprite.get()));
    auto model = std::make_shared<CTypeAndRepresentation>(
        m_project, CTypeAndRepresentation::getProductForTypeAndRepresentationDialog(m_project));
    // The dialog's product is found through the project's selection, so the sprite had to be
    // selected before the model was made.
    ASSERT_EQ(model->m_product.get(), sprite.get());
    // Only notes the choice in the model; apply() carries it over to the sprite.
    model->m_edited2DName = "shared_square.svg";
    model->apply();
    // Nothing selected, so that no selection outline lies on the symbol.
    m_project->getSelection()->deselectAll();
    refresh();
    const QImage after = shownPlan();
    EXPECT_GT(inkNear(after, corner), 0) << "the square's corner";
    EXPECT_EQ(inkNear(after, onCircle), 0) << "the circle is gone";
}

TEST_F(PlanSymbolWindow, aPicturesNewImageReplacesTheOldInThePlan) {
    TemporaryFolder folder;
    // Writes an image of one solid colour into the temporary folder and returns its path. `folder`
    // is declared first, so it is still there while the pictures are in use.
    const auto png = [&](const char* name, QColor colour) {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = (folder.path() / name).string();
        EXPECT_TRUE(image.save(QString::fromStdString(path)));
        return path;
    };
    const std::string red = png("red.png", QColor(220, 20, 20)), blue = png("blue.png", QColor(20, 20, 220));
    open();
    CBuildingStorey* storey = m_project->getCurrentBuildingStorey();
    CObjPointer<CImage> picture =
        CImage::createImage(storey, red, CXPoint(3.0f, 2.0f), m_project->getViewContext(PLAN_VIEW));
    ASSERT_TRUE(picture);
    storey->addProduct(picture.get());
    refresh();
    const QRgb redShown = shownPlan().pixel(at(CXPoint(3.0f, 2.0f)).toPoint());
    // The file holds 220 red and 20 blue. The wide limits leave room for small colour changes on
    // the way to the screen but still tell red from blue.
    EXPECT_GT(qRed(redShown), 150);
    EXPECT_LT(qBlue(redShown), 100);

    // The same picture object gets the second file, so a drawing kept from the first one would
    // show up as red below.
    ASSERT_TRUE(m_project->getCommands(true)->setNewImage(picture, blue));
    refresh();
    const QRgb blueShown = shownPlan().pixel(at(CXPoint(3.0f, 2.0f)).toPoint());
    EXPECT_GT(qBlue(blueShown), 150) << "the new image";
    EXPECT_LT(qRed(blueShown), 100);
}

} // namespace
} // namespace quillotest
