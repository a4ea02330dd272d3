// The View menu's elevation mode in a document window: the selected wall's side is shown, drawn
// with its window white inside the hatched face.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/ShellFixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMainWindow;

class ElevationWindowTest : public ShellTest {};

// Builds a wall with a window in code, selects it and triggers the elevation mode. It then checks
// the view context, and after that the pixels of the grabbed pane.
TEST_F(ElevationWindowTest, theViewMenusElevationShowsTheSelectedWallsSide) {
    quillo::MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    window->resize(1200, 800);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CProject* project = window->getProject();
    CBuildingStorey* storey = project->getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    // Stretches the wall to x = 6, which leaves plain face beside the window for the hatch
    // samples.
    wall->moveXYControlTo(2, CXPoint(6, 0), false);
    if (CRepresentation* elevation = wall->addEmptyRepresentation(ELEVATION_VIEW))
        for (unsigned i = 0; i < elevation->getDrawingInfosCount(); ++i) {
            elevation->setHatchPattern("ANSI31", i);
            elevation->setHatchColor(CXColor::blackColor(), i);
        }
    // With the 1.0 by 1.2 outline set below, the window covers x from 1.5 to 2.5 and heights from
    // 1.0 to 2.2.
    CObjPointer<COpening> opening = COpening::createEmptyOpening(storey, 1.0f, Ogre::Vector3(1.5f, 0.0f, 1.0f), 0.3f);
    std::shared_ptr<CXBezierPath> shape = opening->getShape(ELEVATION_VIEW);
    shape->removeAllPoints();
    shape->appendBezierPathWithRect(CXRect(0.0f, 0.0f, 1.0f, 1.2f));
    // The outline was edited in place, so the model is invalidated before the opening joins the
    // storey.
    opening->invalidateModel();
    storey->addProduct(opening.get());
    wall->setPanelLinked(opening.get(), true);
    // Selected before the mode is triggered, because the elevation takes its wall from the
    // selection.
    project->getSelection()->selectProduct(CObjPointer<CProduct>(wall.get()));

    QAction* elevationMode = window->viewModeAction(4);
    ASSERT_NE(elevationMode, nullptr);
    elevationMode->trigger();
    ASSERT_TRUE(window->isElevation2DViewVisible());
    auto* controller = dynamic_cast<CView2DPanelHostResourcer*>(window->getElevationController());
    ASSERT_NE(controller, nullptr);
    const CViewContext* context = controller->getViewContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getInspectedProduct(), wall.get());
    const int side = context->getCurrentSide();
    // Any nonzero selected side counts as side 1.
    EXPECT_EQ(side, project->getSelection()->getSelProductSide(wall.get()) != 0 ? 1 : 0);
    EXPECT_EQ(project->getSelection()->getMainProduct(), wall.get()) << "the wall stays selected";

    // Drawn once the content is rendered: the window white, the face beside it hatched.
    QElapsedTimer waited;
    waited.start();
    // Waits until a drawing layer exists and no newer one is still coming, giving up after 20
    // seconds.
    while ((!controller->getDrawingLayer() || controller->getComingDrawingLayer()) && waited.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTest::qWait(50);
    auto* pane = dynamic_cast<CPlanWidgetQt*>(window->getElevationView());
    ASSERT_NE(pane, nullptr);
    const QImage image = pane->grab().toImage();
    // On side 0 the wall is seen with x negated, so the window's centre at x = 2.0 is looked up at
    // -2.0.
    const float mirror = side == 0 ? -1.0f : 1.0f;
    const QPointF inside = pane->widgetPointOf(CXPoint(mirror * 2.0f, 1.6f));
    // Reading a pixel outside the image gives no usable colour, so the test stops here if the
    // point is off the pane.
    ASSERT_TRUE(image.rect().contains(inside.toPoint()));
    const QRgb white = image.pixel(inside.toPoint());
    EXPECT_GT(qRed(white), 245);
    int dark = 0;
    // Samples about 125 points along a line at height 0.5, to the side of the window and below its
    // sill. Hatching leaves gaps, so more than 5 dark samples are enough.
    for (float x = 3.0f; x < 5.5f; x += 0.02f) {
        const QPoint p = pane->widgetPointOf(CXPoint(mirror * x, 0.5f)).toPoint();
        if (image.rect().contains(p))
            dark += qRed(image.pixel(p)) < 110;
    }
    EXPECT_GT(dark, 5) << "no hatch on the face";
}

} // namespace
} // namespace quillotest
