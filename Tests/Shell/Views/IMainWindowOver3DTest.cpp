// Popups and dialogs over a document window whose 3D view is on screen, and what the 3D view shows
// once they are gone. The screen is read back from the X server: popups as `xwd -root` pictures
// them, which reads each window through the lowest window of its visual and colormap, as screen
// shots and recorders do (the root's pixels alone would show popups that such a picture leaves
// black); the 3D view as the root's pixels hold it.
#include "UI/Qt/Window/IMainWindow.h"

#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IZoomView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <map>

namespace quillotest {
namespace {

using quillo::IMainWindow;

// How many sampled pixels of the image differ from its most common colour, as a share.
double shareOfOtherColours(const QImage& image) {
    std::map<QRgb, int> counts;
    int total = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) {
            ++counts[image.pixel(x, y) & 0xf0f0f0];
            ++total;
        }
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    return total ? 1.0 - double(most) / total : 0.0;
}

// The share of black pixels.
double shareOfBlack(const QImage& image) {
    int black = 0, total = 0;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2, ++total)
            black += (image.pixel(x, y) & 0xffffff) == 0;
    return total ? double(black) / total : 0.0;
}

// The widget's rectangle of the screen as xwd pictures it; null without xwd.
QImage asXwdPictures(const QWidget& widget) {
    const QImage screen = screenAsXwdReadsIt();
    return screen.isNull() ? screen : screen.copy(QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()));
}

// Runs `open`, which shows a popup or a modal window and returns once it is closed; meanwhile, as
// soon as the window is exposed, its pixels are read until they show more than one colour (its
// first paint reaches the screen a moment after it is exposed; a bound for a busy machine), and
// the window is closed.
QImage pixelsOfWindowOpenedBy(const std::function<void()>& open) {
    QImage shot;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* shown = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                            : QApplication::activeModalWidget();
        if (!shown || !shown->windowHandle() || !shown->windowHandle()->isExposed())
            return;
        poll.stop();
        // The caller judges what was read last.
        (void)QTest::qWaitFor(
            [&] { return (shot = asXwdPictures(*shown)).isNull() || shareOfOtherColours(shot) > 0.02; }, 15000);
        shown->close();
    });
    poll.start();
    open();
    poll.stop();
    return shot;
}

class Over3DTest : public ShellTest {
protected:
    IMainWindow* openWindowWith3D() {
        quillo::MyDocument* document = m_delegate.newDocument();
        IMainWindow* window = document->getMainWindowController();
        window->resize(1000, 700);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->setMainWindowViewMode(3, false);
        quillo::I3DView* view = window->get3DView();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isResizeSettling(); }, 15000));
        view->drawFrameNow();
        QApplication::processEvents();
        return window;
    }
};

TEST_F(Over3DTest, theContextMenuTheZoomMenuAndTheSaveQuestionDrawOverAShown3DView) {
    IMainWindow* window = openWindowWith3D();
    ASSERT_TRUE(window->is3DViewVisible());
    quillo::I2DView* plan = window->get2DView();

    const QImage contextMenu = pixelsOfWindowOpenedBy([&] {
        const QPoint at(plan->width() - 20, 40);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, plan->mapToGlobal(at));
        QApplication::sendEvent(plan, &event);
    });
    ASSERT_FALSE(contextMenu.isNull()) << "no context menu came, or no xwd (x11-apps) to picture it";
    EXPECT_GT(shareOfOtherColours(contextMenu), 0.02) << "the context menu is one colour";

    QMenu* zoomMenu = window->get2DScrollView()->zoomView()->zoomMenu();
    ASSERT_NE(zoomMenu, nullptr);
    const QImage zoom = pixelsOfWindowOpenedBy([&] { zoomMenu->exec(window->get3DView()->mapToGlobal(QPoint(10, 10))); });
    ASSERT_FALSE(zoom.isNull()) << "no zoom menu came";
    EXPECT_GT(shareOfOtherColours(zoom), 0.02) << "the zoom menu is one colour";

    quillo::IAlert::setAnswerer({});
    const QImage question = pixelsOfWindowOpenedBy([&] {
        quillo::IAlert::run(window, {"Do you want to save the changes made to the document “Untitled”?",
                                     "Your changes will be lost if you don’t save them.",
                                     {"Save", "Cancel", "Don’t Save"}});
    });
    ASSERT_FALSE(question.isNull()) << "no save question came";
    EXPECT_GT(shareOfOtherColours(question), 0.02) << "the save question is one colour";
}

TEST_F(Over3DTest, the3DViewDrawsAgainWhatAClosedDialogUncovered) {
    IMainWindow* window = openWindowWith3D();
    quillo::I3DView* view = window->get3DView();
    const QImage before = onScreen(*view);
    ASSERT_LT(shareOfBlack(before), 0.01) << "the scene is drawn";

    QDialog dialog(window);
    dialog.setWindowFlag(Qt::FramelessWindowHint);
    dialog.setGeometry(QRect(view->mapToGlobal(QPoint(20, 20)), QSize(view->width() - 40, view->height() - 40)));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(100);
    const int exposes = view->getExposeCount();
    dialog.close();
    // The uncovered part is drawn again without any other reason to redraw.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->getExposeCount() > exposes; }, 15000));
    double black = 1.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (black = shareOfBlack(onScreen(*view))) < 0.01; }, 15000))
        << "a black rectangle stays where the dialog was: " << black << " of the view black";
}

} // namespace
} // namespace quillotest
