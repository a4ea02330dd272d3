#include "UI/Qt/App/QuilloMain.h"
#include "UI/Qt/App/IWelcomeController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXAlertPresenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/Qt/CShownFramesQt.h"
#include "Core/Qt/CXSocketWatcherQt.h"
#include "Core/Qt/CXToolkitServicesQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "UI/Qt/App/CXAlertPresenterQt.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/Views/I3DController.h"
#include "UI/Qt/Inspector/ICamerasController.h"
#include "UI/Qt/Inspector/ICamerasOutlineModel.h"
#include "UI/Qt/Inspector/ICamerasOutlineView.h"
#include "UI/Qt/Inspector/ILampComposer.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/App/IDialogFramePrinter.h"
#include "UI/Qt/App/ITextureOpenPanelQt.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Inspector/ILightsOutlineModel.h"
#include "UI/Qt/Materials/IMaterialController.h"
#include "UI/Qt/Materials/IMaterialOutlineModel.h"
#include "UI/Qt/Materials/IMaterialOutlineView.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IPGeneralController.h"
#include "UI/Qt/Inspector/IClockController.h"
#include "UI/Qt/Pages/IPGeoInfoController.h"
#include "UI/Qt/Inspector/ICompassController.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Views/IRulerView.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/Views/IZoomView.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QDesktopServices>
#include <QOpenGLContext>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QDateEdit>
#include <QTimeEdit>
#include <QTreeView>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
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

// The Object tab's opening, roof and block pages, each shown in turn as a click on a door or a roof
// shows it, and where their fields lie; then the page that showed comes back.
void printObjectPageFields(IMainWindow* window) {
    IInspectorController* inspector = window->getEmbeddedInspector();
    IPProductController* object = inspector ? inspector->productController() : nullptr;
    if (!object || !object->isVisible())
        return;
    const int shown = object->subPageView()->currentIndex();
    struct Field {
        int tag;
        const char* name;
        const char* objectName;
    };
    static const Field kFields[] = {{3, "doorwidth", "OpeningWidth"},
                                    {8, "soffit", "RoofSoffitType"},
                                    {8, "fascia", "RoofFasciaHeight"},
                                    {6, "blockpitch", "BlockPitch"},
                                    {11, "dimfontsize", "DimensionFontSize"}};
    for (const Field& field : kFields) {
        object->switchSubViewTo(field.tag);
        IInspectorSubview* page = object->subPage(field.tag);
        page->updateControls();
        QCoreApplication::processEvents();
        QWidget* control = page->findChild<QWidget*>(field.objectName);
        printFrame(field.name, control, window);
        // Each soffit type's segment, by its tag.
        if (auto* segments = dynamic_cast<ICustomSegmentedControl*>(control); segments && segments->isVisible()) {
            const QPoint origin = segments->mapTo(window, QPoint(0, 0));
            for (int x = 0; x < segments->width(); ++x) {
                const int segment = segments->segmentAt(x);
                if (segment < 0 || (x > 0 && segments->segmentAt(x - 1) == segment))
                    continue;
                int end = x;
                while (end + 1 < segments->width() && segments->segmentAt(end + 1) == segment)
                    ++end;
                std::printf("soffit%d %d %d %d %d\n", segments->tagOfSegment(segment), origin.x() + x, origin.y(),
                            end - x + 1, segments->height());
            }
        }
    }
    object->switchSubViewTo(shown);
}

// One segment of a segmented control, as `printFrame` prints a view.
void printSegment(const char* name, const ICustomSegmentedControl* control, int segment, QWidget* window) {
    if (!control || !control->isVisible())
        return;
    int from = -1, to = -1;
    for (int x = 0; x < control->width(); ++x)
        if (control->segmentAt(x) == segment) {
            from = from < 0 ? x : from;
            to = x;
        }
    if (from < 0)
        return;
    const QPoint origin = control->mapTo(window, QPoint(from, 0));
    std::printf("%s %d %d %d %d\n", name, origin.x(), origin.y(), to - from + 1, control->height());
}

// The lamp editor as a double click on the lamp's row opens it, and where its luminosity slider
// and its buttons lie in its own window; closed again without a change.
void printLampComposer(IMainWindow* window, I3DController* pane, const QModelIndex& lampRow) {
    pane->lightsOutlineView()->selectionModel()->select(
        lampRow, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCoreApplication::processEvents();
    if (!window->editLights())
        return;
    QCoreApplication::processEvents();
    if (ILampComposer* composer = window->openLampComposer()) {
        composer->ensurePolished();
        composer->adjustSize();
        QCoreApplication::processEvents();
        printFrame("lampluminosity", composer->findChild<QWidget*>("LampComposerLuminosity"), composer);
        if (auto* buttons = composer->findChild<QDialogButtonBox*>("LampComposerButtons")) {
            printFrame("lampok", buttons->button(QDialogButtonBox::Ok), composer);
            printFrame("lampcancel", buttons->button(QDialogButtonBox::Cancel), composer);
        }
        composer->done(0);
        QCoreApplication::processEvents();
    }
    pane->lightsOutlineView()->selectionModel()->clearSelection();
    QCoreApplication::processEvents();
}

// The Cameras tab: its tab, the "+" button, the elevation field and the row the first user
// camera takes under its branch once added.
void printCamerasTab(IMainWindow* window, IInspectorController* inspector) {
    printSegment("camerastab", inspector->tabSwitcher(), 3, window);
    inspector->switchToCamerasTab();
    QCoreApplication::processEvents();
    auto* pane = dynamic_cast<ICamerasController*>(inspector->pane(3));
    if (!pane)
        return;
    pane->updateControls();
    QCoreApplication::processEvents();
    printFrame("addcamera", pane->addPhotoCameraButton(), window);
    printFrame("cameraelevation", pane->elevationField(), window);
    const QModelIndex branch = pane->model()->branchIndex(ICamerasOutlineModel::kUserBranch);
    const QRect row = pane->treeView()->visualRect(branch);
    if (row.isValid()) {
        const QPoint at = pane->treeView()->viewport()->mapTo(window, row.topLeft() + QPoint(0, row.height()));
        std::printf("camerarow %d %d %d %d\n", at.x(), at.y(), row.width(), row.height());
    }
}

// The Lights tab's controls, shown for the moment of printing: its tab, the "Evening" segment, the
// time and date fields and the switch of the outline's first lamp row.
void printLightsTab(IMainWindow* window) {
    IInspectorController* inspector = window->getEmbeddedInspector();
    if (!inspector || !inspector->tabSwitcher()->isVisible())
        return;
    const int shown = inspector->getSelectedTabIndex();
    printSegment("lightstab", inspector->tabSwitcher(), 4, window);
    inspector->switchToLightTab();
    QCoreApplication::processEvents();
    if (auto* pane = dynamic_cast<I3DController*>(inspector->pane(4))) {
        pane->refreshControls();
        QCoreApplication::processEvents();
        printSegment("evening", pane->daytimeSegments(), 3, window);
        printFrame("timefield", pane->timePicker(), window);
        printFrame("datefield", pane->datePicker(), window);
        printFrame("compassdial", pane->geoInfoView()->compass(), window);
        printFrame("showcompass", pane->geoInfoView()->showCompassBox(), window);
        printFrame("locationbutton", pane->geoInfoView()->locationButton(), window);
        if (IClockController* clock = pane->userClock(); clock && clock->isVisible()) {
            printFrame("clockface", clock, window);
            const QRect label = clock->pmRect().toAlignedRect();
            const QPoint at = clock->mapTo(window, label.topLeft());
            std::printf("clockpm %d %d %d %d\n", at.x(), at.y(), label.width(), label.height());
        }
        const QModelIndex storey = pane->lightsModel()->index(1, 0);
        const QModelIndex lamp = pane->lightsModel()->index(0, 1, storey);
        if (lamp.isValid()) {
            const QRect cell = pane->lightsOutlineView()->visualRect(lamp);
            const QPoint origin = pane->lightsOutlineView()->viewport()->mapTo(window, cell.topLeft());
            std::printf("lamptoggle %d %d %d %d\n", origin.x(), origin.y(), cell.width(), cell.height());
            const QModelIndex title = lamp.siblingAtColumn(0);
            const QRect titleCell = pane->lightsOutlineView()->visualRect(title);
            const QPoint at = pane->lightsOutlineView()->viewport()->mapTo(window, titleCell.topLeft());
            std::printf("lamprow %d %d %d %d\n", at.x(), at.y(), titleCell.width(), titleCell.height());
            printLampComposer(window, pane, title);
        }
    }
    printCamerasTab(window, inspector);
    inspector->selectTabByIndex(shown);
    QCoreApplication::processEvents();
}

// The objects tab's visible cells while it is shown: "objectcell<row>" with the cell's frame, then
// "objectname<row>" with the object's name, for the library tests.
void printLibraryCells(IMainWindow* window) {
    ILibraryController* panel = window->getEmbeddedLibraryController();
    ILibraryView* objects = panel ? panel->objectsView() : nullptr;
    LibraryCollectionView* grid = objects ? objects->itemsCollectionView() : nullptr;
    if (!grid || !grid->isVisible())
        return;
    printFrame("objectgrid", grid->viewport(), window);
    // How many cells the category holds, and how far the grid scrolls.
    std::printf("objectcount %d\n", objects->numberOfItems());
    std::printf("objectscroll %d %d\n", grid->verticalScrollBar()->isVisible() ? grid->verticalScrollBar()->maximum() : 0,
                grid->verticalScrollBar()->pageStep());
    for (int row = 0; row < objects->numberOfItems() && row < 60; ++row) {
        const QRect cell = grid->visualRect(objects->itemsModel()->index(row));
        if (cell.isEmpty() || !grid->viewport()->rect().contains(cell))
            continue;
        const QPoint origin = grid->viewport()->mapTo(window, cell.topLeft());
        std::printf("objectcell%d %d %d %d %d\n", row, origin.x(), origin.y(), cell.width(), cell.height());
        std::printf("objectname%d %s\n", row,
                    zelkcore::CMaterialObjectGuidHelper(objects->itemsModel()->fullIdAt(row)).m_name.c_str());
    }
}

// The 2D tab's segment and, with that tab shown for the moment of printing, its hatch box, colour
// well and pattern pop-up and the bold segment of its text effects; then the Object tab's segment.
void printGeneralTab(IMainWindow* window) {
    IInspectorController* inspector = window->getEmbeddedInspector();
    if (!inspector || !inspector->tabSwitcher()->isVisible())
        return;
    const int shown = inspector->getSelectedTabIndex();
    printSegment("generaltab", inspector->tabSwitcher(), 2, window);
    printSegment("objecttab", inspector->tabSwitcher(), 0, window);
    inspector->switchToGeneralTab();
    QCoreApplication::processEvents();
    if (auto* pane = dynamic_cast<IPGeneralController*>(inspector->pane(2))) {
        pane->refreshControls();
        QCoreApplication::processEvents();
        printFrame("hatchbox", pane->findChild<QWidget*>("General2DHatch"), window);
        printFrame("hatchpattern", pane->hatchPatternPopup(), window);
        printFrame("hatchcolor", pane->findChild<QWidget*>("General2DHatchColor"), window);
        printSegment("boldsegment", pane->textBIU(), 0, window);
    }
    inspector->selectTabByIndex(shown);
    QCoreApplication::processEvents();
}

// The plan's origin with the pixels a metre takes along x and along y, whatever panels are shown.
void printPlanUnit(IMainWindow* window) {
    if (I2DView* plan = window->get2DView(); plan && plan->isVisible()) {
        const QPoint origin = plan->mapTo(window, plan->widgetPointOf(zelkcore::CXPoint(0, 0)).toPoint());
        const QPointF x = plan->widgetPointOf(zelkcore::CXPoint(1, 0)) - plan->widgetPointOf(zelkcore::CXPoint(0, 0));
        const QPointF y = plan->widgetPointOf(zelkcore::CXPoint(0, 1)) - plan->widgetPointOf(zelkcore::CXPoint(0, 0));
        std::printf("planunit %d %d %d %d\n", origin.x(), origin.y(), int(std::lround(x.x())),
                    int(std::lround(y.y())));
    }
}

// The elevation's origin (the shown side's start at the floor) with the pixels a metre takes along
// the side and upwards, negative when the pane's y runs the other way.
void printElevationUnit(IMainWindow* window) {
    auto* pane = window->isElevation2DViewVisible() ? dynamic_cast<zelkcore::CPlanWidgetQt*>(window->getElevationView())
                                                    : nullptr;
    auto* elevation = dynamic_cast<zelkcore::CView2DPanelHostResourcer*>(window->getElevationController());
    if (!pane || !elevation || !pane->isVisible())
        return;
    const auto at = [&](float x, float y) { return pane->widgetPointOf(elevation->transformPoint(zelkcore::CXPoint(x, y))); };
    const QPoint origin = pane->mapTo(window, at(0, 0).toPoint());
    const QPointF x = at(1, 0) - at(0, 0), y = at(0, 1) - at(0, 0);
    std::printf("elevationunit %d %d %d %d\n", origin.x(), origin.y(), int(std::lround(x.x())), int(std::lround(y.y())));
}

// The Material tab over the current storey's first wall, selected for the moment of printing as a
// click in the plan selects it: the tab, the wall's side-1 row and the offset X field; then the
// library's cell of the shipped red brick, when the shown category holds it.
void printMaterialPage(IMainWindow* window) {
    IInspectorController* inspector = window->getEmbeddedInspector();
    zelkcore::CProject* project = window->getProject();
    zelkcore::CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    auto* page = inspector ? dynamic_cast<IMaterialController*>(inspector->materialController()) : nullptr;
    if (page && storey && inspector->tabSwitcher()->isVisible() && project->getSelection()->selectionCount() == 0)
        for (const auto& product : storey->getProducts()) {
            if (!product || product->getClassId() != zelkcore::ECI_Wall)
                continue;
            const int shown = inspector->getSelectedTabIndex();
            printSegment("materialtab", inspector->tabSwitcher(), 1, window);
            project->getSelection()->selectProduct(product);
            project->getUIController()->updateUserInterface(true, false);
            inspector->switchToMaterialsTab();
            QCoreApplication::processEvents();
            page->refreshControls();
            QCoreApplication::processEvents();
            const QModelIndex side1 = page->outlineModel()->index(1, 0, page->outlineModel()->index(0, 0));
            if (side1.isValid()) {
                const QRect cell = page->outlineView()->visualRect(side1);
                const QPoint origin = page->outlineView()->viewport()->mapTo(window, cell.topLeft());
                std::printf("materialside1 %d %d %d %d\n", origin.x(), origin.y(), cell.width(), cell.height());
            }
            printFrame("materialoffsetx", page->fieldOfKey(IMaterialController::kOffsetX), window);
            project->getSelection()->deselectAll();
            project->getUIController()->updateUserInterface(true, false);
            inspector->selectTabByIndex(shown);
            QCoreApplication::processEvents();
            break;
        }
    ILibraryController* library = window->getEmbeddedLibraryController();
    ILibraryView* materials = library ? library->materialsView() : nullptr;
    if (!materials || !materials->isVisible())
        return;
    ILibraryItemsModel* items = materials->itemsModel();
    LibraryCollectionView* grid = materials->itemsCollectionView();
    for (int row = 0; items && grid && row < items->rowCount(); ++row)
        if (items->fullIdAt(row).find("{7aab4d66-75f4-6743-bfdb-e7d72898935b}") != std::string::npos) {
            const QRect cell = grid->visualRect(items->index(row, 0));
            const QPoint origin = grid->viewport()->mapTo(window, cell.topLeft());
            std::printf("brickcell %d %d %d %d\n", origin.x(), origin.y(), cell.width(), cell.height());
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
        view->drawFrameNow();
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
    // The construct tools' toolbar button, which opens their popover, and the print queue's.
    if (IMainWindowToolbar* toolbar = window->toolbar())
        for (IToolbarItem* item : toolbar->items()) {
            if (item->itemIdentifier() == Construct2DToolsItemIdentifier)
                printFrame("construct", item->view(), window);
            else if (item->itemIdentifier() == AddPrintQueueItemIdentifier)
                printFrame("printqueue", item->view(), window);
            else if (item->itemIdentifier() == ViewItemIdentifier)
                printFrame("viewitem", item->view(), window);
        }
    printFrame("toolbar", window->toolbar(), window);
    if (IPanelComposerExtScrollView* scroll = window->get2DScrollView()) {
        printFrame("hruler", scroll->horizontalRuler(), window);
        printFrame("vruler", scroll->verticalRuler(), window);
        printFrame("unit", scroll->unitButton(), window);
        printFrame("zoom", scroll->zoomView(), window);
    }
    // The inspector's wall page: its thickness and length fields, the thickness's sides, its
    // curvature slider and the arc buttons under it.
    for (const auto& [name, object] : {std::pair{"thickness", "InspectorWallThickness"},
                                       std::pair{"thicknessresize", "InspectorWallThicknessResize"},
                                       std::pair{"length", "InspectorWallLength"},
                                       std::pair{"curvature", "InspectorWallCurvature"},
                                       std::pair{"makearc", "InspectorWallMakeArc"},
                                       std::pair{"makestraight", "InspectorWallMakeStraight"}})
        printFrame(name, window->findChild<QWidget*>(object), window);
    printObjectPageFields(window);
    printLightsTab(window);
    printGeneralTab(window);
    printPlanUnit(window);
    printElevationUnit(window);

    printLibraryCells(window);
    // The library's tabs and the cell-size buttons of the tab shown.
    if (ILibraryController* library = window->getEmbeddedLibraryController()) {
        printSegment("libraryobjectstab", library->tabSegments(), 0, window);
        printSegment("librarymaterialstab", library->tabSegments(), 1, window);
        for (ILibraryView* tab : {library->objectsView(), library->materialsView()})
            if (tab && tab->isVisible()) {
                printFrame("librarylarger", tab->findChild<QWidget*>("LibraryCellLarger"), window);
                printFrame("librarysmaller", tab->findChild<QWidget*>("LibraryCellSmaller"), window);
            }
    }
    printMaterialPage(window);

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
    // Every title of the menu bar, as "menubar_" and its title without spaces ("menubar_3DView").
    if (QMenuBar* bar = window->menuBar())
        for (QAction* action : bar->actions()) {
            const QRect title = bar->actionGeometry(action);
            const QPoint origin = bar->mapTo(window, title.topLeft());
            std::printf("menubar_%s %d %d %d %d\n", QString(action->text()).remove('&').remove(' ').toUtf8().constData(),
                        origin.x(), origin.y(), title.width(), title.height());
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
    // Help ▸ About and File ▸ Back Up Library, for the application commands' tests.
    printMenuItem(window, QString::fromStdString(CXLocalizedString("Help")),
                  QString::fromStdString(CXLocalizedString("About")) + " " +
                      QString::fromStdString(zelkcore::CXSettings::getFullApplicationName()),
                  "aboutitem", "helpmenu");
    printMenuItem(window, QString::fromStdString(CXLocalizedString("File")),
                  QString::fromStdString(CXLocalizedString("Back Up Library...")), "backupitem", "filemenu");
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
    // For tests that drive the program: where the controls of each dialog and menu lie is
    // printed as they show.
    bool printDialogs = false;
    // With it, for tests that put an opener of their own first on PATH: the addresses the program
    // opens in the browser are printed and still handed to the desktop's opener.
    bool openUrls = false;
    // For tests that read the screen: each frame a document window's plan, 3D view or elevation
    // puts on the screen is printed as "drawn <view> <n>" (views named as the grab names them, n
    // counting that view's frames in all windows from 1; "preview" for the model previews of
    // dialogs and popovers), so that a test reads the pixels of a frame it knows was drawn.
    bool printFrames = false;
    // A second one, with it: the front window is drawn and grabbed into the file that follows,
    // and where its views lie is printed.
    std::string grabPath;
    // For tests of window commands that no menu offers: once the documents are open, the front
    // window performs the action that follows, as a menu item of that action would.
    std::string performAction;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quit-after-start") == 0)
            quitAfterStart = true;
        if (std::strcmp(argv[i], "--print-dialogs") == 0)
            printDialogs = true;
        if (std::strcmp(argv[i], "--open-urls") == 0)
            openUrls = true;
        if (std::strcmp(argv[i], "--print-frames") == 0)
            printFrames = true;
        if (std::strcmp(argv[i], "--grab-after-start") == 0 && i + 1 < argc)
            grabPath = argv[i + 1];
        if (std::strcmp(argv[i], "--perform-after-start") == 0 && i + 1 < argc)
            performAction = argv[i + 1];
    }

    int status = 0;
    {
        IWelcomeController::prepareBeforeApplication();
        QApplication application(argc, argv);
        QApplication::setApplicationName("Quillo");
        QApplication::setQuitOnLastWindowClosed(false);
        const QStringList arguments = QApplication::arguments();
        for (qsizetype i = 1; i < arguments.size(); ++i) {
            if (arguments[i] == "--grab-after-start" || arguments[i] == "--perform-after-start")
                ++i;
            else if (arguments[i] != "--quit-after-start" && arguments[i] != "--print-dialogs" &&
                     arguments[i] != "--open-urls" && arguments[i] != "--print-frames")
                files.push_back(arguments[i].toStdString());
        }
        zelkcore::CXToolkitServicesQt services;
        // The network clients (uploads to web services) run on this loop's sockets and timer.
        zelkcore::CXSocketWatcherQt socketWatcher;
        CXSocketWatcher::main() = &socketWatcher;
        const std::unique_ptr<CXSocketWatcher, void (*)(CXSocketWatcher*)> socketWatcherInstalled(
            &socketWatcher, [](CXSocketWatcher*) { CXSocketWatcher::main() = nullptr; });
        IDialogFramePrinter printer;
        if (printDialogs) {
            application.installEventFilter(&printer);
            // Pages the program would open in the browser are named instead (and still opened
            // with "--open-urls").
            IAppDelegate::setUrlOpener([openUrls](const QUrl& url) {
                std::printf("openurl %s\n", url.toString().toUtf8().constData());
                std::fflush(stdout);
                return !openUrls || QDesktopServices::openUrl(url);
            });
        }
        if (printFrames)
            zelkcore::CShownFramesQt::setListener([counts = std::map<std::string, int>()](QWidget* view) mutable {
                // A picture of the model previews (the type dialog's, the library's popover) drawn
                // anew.
                if (dynamic_cast<const ILibrary3DPreview*>(view)) {
                    std::printf("drawn preview %d\n", ++counts["preview"]);
                    std::fflush(stdout);
                    return;
                }
                const auto* window = dynamic_cast<const IMainWindow*>(view->window());
                if (!window)
                    return;
                const char* name = view == window->get2DView()          ? "plan"
                                   : view == window->get3DView()        ? "3d"
                                   : view == window->getElevationView() ? "elevation"
                                                                        : nullptr;
                // A frame drawn while the 3D view's size settles is replaced by one at the settled
                // size, and may leave a band undrawn meanwhile.
                if (!name || (view == window->get3DView() && window->get3DView()->isResizeSettling()))
                    return;
                std::printf("drawn %s %d\n", name, ++counts[name]);
                std::fflush(stdout);
            });
        CXAlertPresenterQt presenter;
        zelkcore::CXAlertPresenter::install(&presenter);
        installTextureOpenPanel();
        if (quitAfterStart) {
            IAlert::setAnswerer([](const IAlertQuestion& question) {
                std::fprintf(stderr, "%s\n%s\n", question.message.c_str(), question.informative.c_str());
                return 0;
            });
        }
        {
            IAppDelegate delegate;
            delegate.useHelpInstructorWindow();
            status = delegate.applicationWillFinishLaunching();
            if (status == 0) {
                delegate.reopenAutosavedDocuments();
                for (const std::string& file : files)
                    delegate.openDocument(file);
                delegate.openUntitledIfWanted();
                if (!performAction.empty())
                    QTimer::singleShot(0, &application, [&delegate, performAction] {
                        MyDocument* document = delegate.frontDocument();
                        QPointer<IMainWindow> window = document ? document->getMainWindowController() : nullptr;
                        if (!window)
                            return;
                        // A sheet the action opens goes on the window as the screen shows it.
                        QElapsedTimer waited;
                        waited.start();
                        while (!(window->windowHandle() && window->windowHandle()->isExposed()) &&
                               waited.elapsed() < 10000)
                            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                        if (window)
                            window->performWindowAction(performAction);
                    });
                if (quitAfterStart)
                    QTimer::singleShot(0, &application, [&delegate, grabPath] {
                        if (!grabPath.empty())
                            grabFrontWindow(delegate, grabPath);
                        delegate.closeAllDocuments();
                        QApplication::quit();
                    });
                // The engine makes its own context current behind the toolkit's back: the
                // toolkit, which composes windows that show web pages through a context of its
                // own, must then no longer take that one for current. Until the loop ends, and
                // not in the exit handlers when the display is lost, which release the engine
                // after the toolkit's storage has gone: this one is registered after the engine.
                zelkcore::CXOgreLock::setContextTakeoverHook([] {
                    if (QOpenGLContext* context = QOpenGLContext::currentContext())
                        context->doneCurrent();
                });
                std::atexit([] { zelkcore::CXOgreLock::setContextTakeoverHook(nullptr); });
                status = application.exec();
                zelkcore::CXOgreLock::setContextTakeoverHook(nullptr);
            }
            delegate.destroy();
            I2DViewBase::releaseSharedPanels();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        uninstallTextureOpenPanel();
        zelkcore::CXAlertPresenter::install(nullptr);
        IAlert::setAnswerer({});
        // The engine goes while the application object and its display connection still exist.
        if (zelkcore::isOgreAlive() || zelkcore::CGlobals::getSingleton())
            IAppDelegate::globals().destroy();
    }
    return status;
}

} // namespace quillo
