// The inspector's object pages in a document window. 500 selected windows: from the selection's
// notice to the filled opening page, next to the opening collector's pass alone and to the page's
// other passes alone. A roof side of 30
// segments: a row selected in the segment table until the table is filled again, next to the roof
// collector alone. Needs an X server.

#include "bench/BenchShell.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/Walls/COpening.h"
#include "Core/Walls/CSlabOpening.h"
#include "Core/Walls/CWall.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IPOpeningController.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Pages/IPRoofController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTableView>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace zelkcore;

// Must stay a multiple of ten: the walls are counted as kWindows / 10 and each gets ten windows,
// and the opening benchmark expects exactly this many selected.
constexpr int kWindows = 500;
constexpr int kSegments = 30;

// One document window with 500 windows in walls and a roof, shared by all benchmarks of the file.
// Each benchmark sets its own selection first, since the one before may have left another.
struct ObjectPagesEnvironment : quillobench::BenchShell {
    ObjectPagesEnvironment() : BenchShell("quillo-objectpages-bench", "ObjectPagesBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        // Fifty walls of ten windows each, far from the roof.
        for (int w = 0; w < kWindows / 10; ++w) {
            // The walls lie 3 apart, from y = 20 for the first to y = 167 for the fiftieth; the
            // roof ends at y = 6.
            const float y = 20.0f + float(w) * 3.0f;
            CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, y, 0), 2.5f, 0.2f);
            // The wall is created at x = 0 and this control is moved to x = 30, which makes room
            // for the ten windows below.
            wall->moveXYControlTo(2, CXPoint(30.0f, y), false);
            wall->createRepresentation(PLAN_VIEW, 0.02f);
            wall->updatePlanViewRepresentation();
            storey->addProduct(wall.get());
            for (int i = 0; i < 10; ++i) {
                // The factory returns the base type; the cast below relies on ECI_Window giving a
                // COpening. The pointer made keeps the object alive while the raw pointer is in
                // use.
                CObjPointer<CSlabOpening> made = CSlabOpening::createOpeningWithFilling(
                    storey, ECI_Window, "missing.mesh", CPlacement(), std::string(), 1.0f, true);
                auto* opening = static_cast<COpening*>(made.get());
                // The place along the wall is given in the wall's own coordinates and turned into
                // global ones: window 0 stands at 1.0, window 1 at 3.8 and window 9 at 26.2,
                // inside the length of 30.
                opening->moveTo(wall->getPlacement().LVtoGV(Ogre::Vector3(1.0f + 2.8f * float(i), 0, 0)), false);
                opening->orientTo(wall->getDirection());
                opening->updateRepresentation(PLAN_VIEW);
                opening->invalidateModel();
                storey->addProduct(opening);
                // The opening is already in the storey and in its place when it is linked to the
                // wall.
                wall->setPanelLinked(opening, true);
                // A counted reference is kept for selectWindows(); the destructor must give it up
                // before the document closes.
                windows.emplace_back(opening);
            }
        }
        // Done once after the last wall rather than for each of the fifty.
        storey->invalidateWallConnections(EWT_StoreyWall);
        // A hipped roof over 8 by 6 whose first side is split into thirty segments.
        roof = CRoof::createCustomRoof(storey, Ogre::Vector3::ZERO);
        auto contour = std::make_shared<CXBezierPath>();
        // The contour ends on its starting point, so the four sides are closed: 8 along x and 6
        // along y.
        contour->moveToPoint(CXPoint(0, 0));
        contour->lineToPoint(CXPoint(0, 6));
        contour->lineToPoint(CXPoint(8, 6));
        contour->lineToPoint(CXPoint(8, 0));
        contour->lineToPoint(CXPoint(0, 0));
        roof->setCustomContour(contour);
        roof->invalidateModel();
        storey->addProduct(roof.get());

        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        QElapsedTimer waited;
        waited.start();
        // Wait until the window system really shows the window, for at most ten seconds.
        // windowHandle() can be null at first, so it is tested before isExposed(). After the time
        // limit the setup goes on all the same.
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // The roof's model was only marked invalid above; this update comes before its products
        // are searched for a side.
        project->getUIController()->updateUserInterface(true, true);
        // The roof may hold products of other types, which the cast passes over; the first side
        // found is taken. If there is none, side stays null and only the two roof benchmarks are
        // skipped.
        for (const auto& product : roof->getProducts())
            if (auto* found = dynamic_cast<CRoofSide*>(product.get())) {
                side = CObjPointer<CRoofSide>(found);
                break;
            }
        if (side) {
            // The side is replaced by one of thirty segments with default attributes. Its model
            // then has to be invalidated and the interface updated again before the inspector
            // reads it.
            side->setAttributes(CRoofSide::Attributes(kSegments, CRoofSideAttributes()));
            side->invalidateModel();
            project->getUIController()->updateUserInterface(true, true);
        }
        inspector = window->getEmbeddedInspector();
        // The object pages are read from this tab, so it is chosen before the first settle(),
        // which lets its refresh finish outside all timing.
        inspector->switchToPropertiesTab();
        settle();
    }
    // The references to products go first, then the document, then the globals. Keeping a window,
    // side or roof longer would hold a product past the document it belongs to. The events left
    // over are run while the globals still exist.
    ~ObjectPagesEnvironment() {
        windows.clear();
        side = CObjPointer<CRoofSide>();
        roof = CObjPointer<CRoof>();
        if (document)
            document->close();
        document.reset();
        QCoreApplication::processEvents();
        quillo::IAppDelegate::globals().destroy();
    }
    // Until the Object pane has passed its refresh on and the shown page has run its own.
    void settle() {
        quillo::IPProductController* object = inspector ? inspector->productController() : nullptr;
        // Two refreshes follow each other: the pane's, then that of the page it shows. The page is
        // asked for anew in each round because the first refresh may change it. Without an
        // inspector the loop does not run. There is no time limit, so it ends only when both are
        // done.
        while (object && (object->isUpdatePending() ||
                          (object->selectedSubview() && object->selectedSubview()->isUpdatePending())))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    // Makes exactly these products the selection and returns when the inspector shows them. The
    // old selection is cleared first, or the products would be added to it.
    void select(const std::vector<CProduct*>& products) {
        CSelection* selection = document->getProject()->getSelection();
        selection->deselectAll();
        for (CProduct* product : products)
            selection->selectProduct(CObjPointer<CProduct>(product));
        document->getProject()->getUIController()->updateUserInterface(true, false);
        settle();
    }
    // The selection step for the opening benchmarks; they call it before their loops, so it is not
    // timed.
    void selectWindows() {
        std::vector<CProduct*> products;
        for (const auto& opening : windows)
            products.push_back(opening.get());
        select(products);
    }
    // Null when the shown page is not the roof page, which callers must test. It reads the
    // inspector without a check, so it may be called only when the environment has started.
    quillo::IPRoofController* roofPage() const {
        return dynamic_cast<quillo::IPRoofController*>(inspector->productController()->selectedSubview());
    }

    bool started = false;
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::IInspectorController* inspector = nullptr;
    std::vector<CObjPointer<COpening>> windows;
    CObjPointer<CRoof> roof;
    CObjPointer<CRoofSide> side;
};

ObjectPagesEnvironment& environment() {
    static ObjectPagesEnvironment instance;
    return instance;
}

void BM_SelectionNoticeToFilledOpeningPage(benchmark::State& state) {
    ObjectPagesEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.selectWindows();
    // Checks before timing that the page has the full work to do: all 500 openings are selected,
    // their widths agree, as they must for windows made alike, and the opening page is the one
    // shown. Otherwise a short refresh of another page would be timed.
    CDoorWindowOpeningInfoCollectorVisitor collected;
    collected.visitForInspector(env.document->getProject());
    if (env.document->getProject()->getSelection()->getAllSelectedWithClassId(ECI_Opening, false).size() != kWindows ||
        !collected.m_width.isSingle() ||
        !dynamic_cast<quillo::IPOpeningController*>(env.inspector->productController()->selectedSubview())) {
        state.SkipWithError("the opening page does not show the selected windows");
        return;
    }
    for (auto _ : state) {
        // The selection itself stays as it is; only the notice of a change is repeated. The update
        // of the tab follows, and settle() keeps the clock running until the page is filled.
        env.inspector->inspectingViewDidChangeSelection();
        env.inspector->updateCurrentTab();
        env.settle();
    }
}
BENCHMARK(BM_SelectionNoticeToFilledOpeningPage)->Unit(benchmark::kMillisecond);

void BM_OpeningCollectorAlone(benchmark::State& state) {
    ObjectPagesEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.selectWindows();
    for (auto _ : state) {
        // A new collector for each iteration, so that nothing gathered in the last pass is carried
        // into the next.
        CDoorWindowOpeningInfoCollectorVisitor collector;
        collector.visitForInspector(env.document->getProject());
        // Reading one result is enough to keep the pass from being optimized away.
        benchmark::DoNotOptimize(collector.m_locked.getState());
    }
}
BENCHMARK(BM_OpeningCollectorAlone)->Unit(benchmark::kMillisecond);

// The page's second pass, for the level of detail, and the choice of the page: the parts of the
// refresh beyond the opening collector.
void BM_LevelOfDetailCollectorAndPageChoiceAlone(benchmark::State& state) {
    ObjectPagesEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    // The same 500 windows as for the opening page, so that these times can be set against that of
    // the whole refresh.
    env.selectWindows();
    CProject* project = env.document->getProject();
    for (auto _ : state) {
        CContourProductsCollectorVisitor contour;
        contour.visitForInspector(project);
        benchmark::DoNotOptimize(contour.m_levelOfDetail.getState());
        // The choice of the page is asked of the controller directly, without the inspector
        // switching to it.
        benchmark::DoNotOptimize(project->getUIController()->getInspectorSubViewIdentifier());
    }
}
BENCHMARK(BM_LevelOfDetailCollectorAndPageChoiceAlone)->Unit(benchmark::kMillisecond);

// A row of the table selected as a click selects it: the segment selection goes to the model, the
// page is refreshed and the table filled again.
void BM_SegmentRowToRefilledTable(benchmark::State& state) {
    ObjectPagesEnvironment& env = environment();
    if (!env.started || !env.side) {
        state.SkipWithError("no engine, no window or no roof side");
        return;
    }
    // Only the side is selected, so the pane opens the roof page; the test below makes sure of it
    // and of the thirty rows.
    env.select({env.side.get()});
    quillo::IPRoofController* page = env.roofPage();
    if (!page || page->segmentsTable()->model()->rowCount() != kSegments) {
        state.SkipWithError("the roof page does not list the side's segments");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        // The turn is raised first, so the rows go 1, 2, up to 29, then 0 and round again. The row
        // always differs from the one before, which matters because selecting a row already
        // selected changes nothing and would start no refresh.
        page->segmentsTable()->selectRow(++turn % kSegments);
        env.settle();
    }
}
BENCHMARK(BM_SegmentRowToRefilledTable)->Unit(benchmark::kMillisecond);

// The yardstick for the table: the same side is selected, but only the collector runs, with no row
// selected and no table filled.
void BM_RoofCollectorAlone(benchmark::State& state) {
    ObjectPagesEnvironment& env = environment();
    if (!env.started || !env.side) {
        state.SkipWithError("no engine, no window or no roof side");
        return;
    }
    env.select({env.side.get()});
    for (auto _ : state) {
        CRoofInfoCollectorVisitor collector;
        collector.visitForInspector(env.document->getProject());
        benchmark::DoNotOptimize(collector.m_segmentsCount);
    }
}
BENCHMARK(BM_RoofCollectorAlone)->Unit(benchmark::kMillisecond);

} // namespace
