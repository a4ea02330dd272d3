#include "UI/Qt/QuilloMain.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CXToolkitServicesQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "UI/Qt/CXAlertPresenterQt.h"
#include "UI/Qt/I2DView.h"
#include "UI/Qt/I3DView.h"
#include "UI/Qt/IAlert.h"
#include "UI/Qt/IAppDelegate.h"
#include "UI/Qt/IInspectorController.h"
#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/IMetricButtonView.h"
#include "UI/Qt/IPanelComposerExtScrollView.h"
#include "UI/Qt/IRulerView.h"
#include "UI/Qt/IZoomView.h"
#include "UI/Qt/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QComboBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace quillo {

namespace {

void printFrame(const char* name, QWidget* view, QWidget* window) {
    if (!view || !view->isVisible())
        return;
    const QPoint origin = view->mapTo(window, QPoint(0, 0));
    std::printf("%s %d %d %d %d\n", name, origin.x(), origin.y(), view->width(), view->height());
}

// Where a menu's title lies and where one of its items shows once the title is clicked, for the
// tests that work the window through the display server. The item's line starts with `name`.
void printMenuItem(QMainWindow* window, const QString& menuTitle, const QString& itemTitle, const char* name,
                   const char* titleName = "menu") {
    QMenuBar* bar = window->menuBar();
    for (QAction* action : bar->actions()) {
        QMenu* menu = action->menu();
        if (!menu || action->text() != menuTitle)
            continue;
        const QRect title = bar->actionGeometry(action);
        const QPoint origin = bar->mapTo(window, title.topLeft());
        std::printf("%s %d %d %d %d\n", titleName, origin.x(), origin.y(), title.width(), title.height());
        menu->ensurePolished();
        menu->adjustSize();
        for (QAction* item : menu->actions())
            if (item->text() == itemTitle) {
                const QRect r = menu->actionGeometry(item);
                std::printf("%s %d %d %d %d\n", name, origin.x() + r.x(), origin.y() + title.height() + r.y(),
                            r.width(), r.height());
            }
    }
}

void grabFrontWindow(IAppDelegate& delegate, const std::string& path) {
    MyDocument* document = delegate.frontDocument();
    IMainWindow* window = document ? document->getMainWindowController() : nullptr;
    if (!window)
        return;
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The 3D view gives its render window the settled size a moment after its last resize.
    if (I3DView* view = window->get3DView()) {
        while (view->isResizeSettling() && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->repaint();
    }
    if (QWidget* view = window->get2DView())
        view->repaint();
    if (QWidget* view = window->isElevation2DViewVisible() ? window->getElevationView() : nullptr) {
        // The elevation's content is rendered off the main thread: the grab waits for it.
        if (zelkcore::CView2DBaseResourcer* elevation = window->getElevationController())
            while ((!elevation->getDrawingLayer() || elevation->getComingDrawingLayer()) && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        view->repaint();
    }
    QCoreApplication::processEvents();
    if (QScreen* screen = window->screen())
        screen->grabWindow(window->winId()).save(QString::fromStdString(path), "PNG");
    printFrame("plan", window->get2DView(), window);
    printFrame("3d", window->get3DView(), window);
    printFrame("elevation", window->isElevation2DViewVisible() ? window->getElevationView() : nullptr, window);
    printFrame("storeys", window->storeyList(), window);
    if (IPanelComposerExtScrollView* scroll = window->get2DScrollView()) {
        printFrame("hruler", scroll->horizontalRuler(), window);
        printFrame("vruler", scroll->verticalRuler(), window);
        printFrame("unit", scroll->unitButton(), window);
        printFrame("zoom", scroll->zoomView(), window);
    }
    // The inspector's wall page: its thickness field and its curvature slider.
    for (const auto& [name, object] : {std::pair{"thickness", "InspectorWallThickness"},
                                       std::pair{"curvature", "InspectorWallCurvature"}})
        printFrame(name, window->findChild<QWidget*>(object), window);
    // The inspector's tab switcher; then, with the Building tab shown (after the picture was
    // taken), that tab's buttons, its storey height field and its storey picture.
    if (QWidget* tabs = window->findChild<QWidget*>("InspectorTabs"); tabs && tabs->isVisible()) {
        printFrame("inspectortabs", tabs, window);
        if (IInspectorController* inspector = window->getEmbeddedInspector()) {
            inspector->switchToBuildingTab();
            // The tab fills itself (and hides one button of each roof pair) on its next refresh.
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (const auto& [name, object] : {std::pair{"addstorey", "BuildingAddStoreyAbove"},
                                               std::pair{"addroof", "BuildingAddRoofAbove"},
                                               std::pair{"deletestorey", "BuildingDeleteStorey"},
                                               std::pair{"storeyheight", "BuildingStoreyHeight"},
                                               std::pair{"storeyscroll", "BuildingPictureScroll"},
                                               std::pair{"storeypicture", "BuildingView"}})
                printFrame(name, window->findChild<QWidget*>(object), window);
            inspector->switchToPropertiesTab();
        }
    }
    printMenuItem(window, QString::fromStdString(CXLocalizedString("Plan")),
                  QString::fromStdString(CXLocalizedString("Room")), "menuitem");
    printMenuItem(window, QString::fromStdString(CXLocalizedString("Plan")),
                  QString::fromStdString(CXLocalizedString("Straight Wall")), "wallitem");
    printMenuItem(window, QString::fromStdString(CXLocalizedString("Plan")),
                  QString::fromStdString(CXLocalizedString("Arc Wall")), "arcwallitem");
    // View ▸ Hide Rulers, Plan ▸ Units and, within the Units submenu, Feet and Inches where it
    // shows relative to that submenu's own corner.
    printMenuItem(window, QString::fromStdString(CXLocalizedString("View")),
                  QString::fromStdString(CXLocalizedString("Hide Rulers")), "hiderulersitem", "viewmenu");
    printMenuItem(window, QString::fromStdString(CXLocalizedString("Plan")),
                  QString::fromStdString(CXLocalizedString("Units")), "unitsitem", "planmenu");
    if (QMenu* units = window->menuAt("Plan/Units")) {
        units->ensurePolished();
        units->adjustSize();
        for (QAction* item : units->actions())
            if (item->text() == QString::fromStdString(CXLocalizedString("Feet and Inches"))) {
                const QRect r = units->actionGeometry(item);
                std::printf("feetitem %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
            }
    }
    std::fflush(stdout);
}

// File managers run `quillo --thumbnail FILE OUTPUT SIZE` for the picture of a document: no display
// and no engine, only the thumbnail stored in the document, as PNG of at most SIZE pixels.
int writeFileThumbnail(int argc, char** argv) {
    if (argc != 5)
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QImage thumbnail = MyDocument::fileThumbnail(argv[2]);
    if (thumbnail.isNull())
        return 1;
    const int side = std::atoi(argv[4]);
    if (side > 0 && (thumbnail.width() > side || thumbnail.height() > side))
        thumbnail = thumbnail.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return thumbnail.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}

} // namespace

int quilloMain(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--thumbnail") == 0)
        return writeFileThumbnail(argc, argv);
    // A switch for tests, left out of the help: run the start-up, open what was named, then quit,
    // printing alerts instead of waiting for an answer.
    bool quitAfterStart = false;
    // A second one, with it: the front window is drawn and grabbed into the file that follows,
    // and where its views lie is printed.
    std::string grabPath;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            quitAfterStart = true;
        if (std::strcmp(argv[i], "--grab-after-start") == 0 && i + 1 < argc)
            grabPath = argv[i + 1];
    }

    int status = 0;
    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("Quillo");
        QApplication::setQuitOnLastWindowClosed(false);
        const QStringList arguments = QApplication::arguments();
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == "--grab-after-start")
                ++i;
            else if (arguments[i] != "--quit-after-start")
                files.push_back(arguments[i].toStdString());
        }
        zelkcore::CXToolkitServicesQt services;
        CXAlertPresenterQt presenter;
        zelkcore::CXAlertPresenter::install(&presenter);
        if (quitAfterStart) {
            IAlert::setAnswerer([](const IAlertQuestion& question) {
                std::fprintf(stderr, "%s\n%s\n", question.message.c_str(), question.informative.c_str());
                return 0;
            });
        }
        {
            IAppDelegate delegate;
            status = delegate.applicationWillFinishLaunching();
            if (status == 0) {
                for (const std::string& file : files)
                    delegate.openDocument(file);
                delegate.openUntitledIfWanted();
                if (quitAfterStart)
                    QTimer::singleShot(0, &application, [&delegate, grabPath] {
                        if (!grabPath.empty())
                            grabFrontWindow(delegate, grabPath);
                        delegate.closeAllDocuments();
                        QApplication::quit();
                    });
                status = application.exec();
            }
            delegate.destroy();
            I2DViewBase::releaseSharedPanels();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        zelkcore::CXAlertPresenter::install(nullptr);
        IAlert::setAnswerer({});
        // The engine goes while the application object and its display connection still exist.
        if (zelkcore::isOgreAlive() || zelkcore::CGlobals::getSingleton())
            IAppDelegate::globals().destroy();
    }
    return status;
}

} // namespace quillo
