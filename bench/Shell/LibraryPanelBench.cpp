// The library panel in a document window: a user category of 2,000 and one of 20 objects shown
// and its first screen of cells painted, next to painting the same pictures with QPainter alone;
// and the project tree of a 5,000-product storey reloaded after a selection change, next to the
// tree model's own listing of the storey. Needs an X server.
#include "bench/BenchShell.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/IProjectTreeController.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace zelkcore;

// Sets up one document window holding a storey of 5,000 products and a library with a large and a
// small category, then times the grid and the project tree, each next to the bare drawing or
// listing work. The fixture is built by the measurement that runs first and shared by the rest.
// The grid is used with the tab of tag 0 and the tree with that of tag 2, so the tree measurement
// selects tag 0 again when it ends.
const std::string kChair = "<Document serializeVersion=\"280\" generator=\"bench\"><products count=\"1\"><_0 "
                           "class=\"Furniture\" customName=\"Bench chair\"/></products></Document>";

struct PanelEnvironment : quillobench::BenchShell {
    PanelEnvironment() : BenchShell("quillo-library-panel-bench", "LibraryPanelBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        // When the engine does not start, the pointers stay null and the paths empty; each
        // measurement tests started before using them.
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        storey = project->getCurrentBuildingStorey();
        for (int i = 0; i < 5000; ++i) {
            CObjPointer<CFurniture> furniture(new CFurniture(storey, true));
            // A hundred products to a row: i = 250 stands at x = 50, y = 2.
            furniture->moveTo(Ogre::Vector3(float(i % 100), float(i / 100), 0.0f), false);
            storey->addProduct(furniture.get());
        }
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setLibraryVisible(true);
        QElapsedTimer waited;
        waited.start();
        // Exposure is reported through an event, so events are processed while waiting, for ten
        // seconds at most.
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        panel = window->getEmbeddedLibraryController();
        auto source = panel->objectsDataSource();
        // The size is passed along, so the string's closing zero is not part of the data. The same
        // data object serves all 2,020 library entries.
        const auto data = CXData::dataWithBytes(kChair.data(), kChair.size());
        // The first entry spells out the pair type and so fixes the type of the list, which lets
        // the second be plain braces.
        for (const auto& [name, count] : {std::pair<const char*, int>{"Bench Large", 2000}, {"Bench Small", 20}}) {
            std::string path;
            // path is filled in by this call and is the key for all that follows: objects are
            // added under it, and the measurements later open the category by it.
            source->createCategoryOnRootLevel(name, path);
            for (int i = 0; i < count; ++i) {
                std::string id;
                source->addLibraryObject(path, "Chair " + std::to_string(i), "", "", "", data, nullptr, -1, id);
            }
            (count > 100 ? large : small) = path;
        }
        // The categories were written straight to the data source, past the view, so the view sets
        // up its categories again before the tab is shown.
        panel->objectsView()->reinitCategories();
        panel->selectTabByTag(0);
        QCoreApplication::processEvents();
    }
    ~PanelEnvironment() override {
        // The document has to go while the engine still runs, so it is released before destroy().
        document.reset();
        if (started)
            quillo::IAppDelegate::globals().destroy();
    }
    bool started = false;
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::ILibraryController* panel = nullptr;
    CBuildingStorey* storey = nullptr;
    std::string large, small;
};

PanelEnvironment& environment() {
    static PanelEnvironment shared;
    return shared;
}

// The limit of 100 is the one used when the paths were stored: 2000 gives the large category and
// 20 the small one. The references stay valid because the environment lives until the program
// ends.
const std::string& category(int64_t count) { return count > 100 ? environment().large : environment().small; }

void BM_ShowCategoryAndPaintItsFirstScreen(benchmark::State& state) {
    PanelEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    quillo::ILibraryView* objects = env.panel->objectsView();
    quillo::LibraryCollectionView* grid = objects->itemsCollectionView();
    const std::string& shown = category(state.range(0));
    // The opposite category: an argument of 2000 picks the small one here, and 20 picks the large
    // one.
    const std::string& other = category(state.range(0) > 100 ? 20 : 2000);
    for (auto _ : state) {
        state.PauseTiming();
        // Opened with the clock stopped, so that the timed call below really changes the category
        // instead of opening the one already shown.
        objects->openCategoryWithPath(other);
        state.ResumeTiming();
        objects->openCategoryWithPath(shown);
        // With a second argument of 0 only the opening is timed. The gap between the runs {2000,
        // 1} and {2000, 0} is therefore the cost of painting.
        if (state.range(1))
            grid->viewport()->repaint();
    }
    // Counts the items of the open category, on screen or not, whereas the counter of
    // BM_PaintVisiblePicturesAlone holds just the pictures drawn.
    state.counters["cells"] = double(objects->numberOfItems());
}
BENCHMARK(BM_ShowCategoryAndPaintItsFirstScreen)->Args({2000, 1})->Args({20, 1})->Args({2000, 0})->Unit(benchmark::kMillisecond);

// The same visible pictures drawn into an image of the grid's size with QPainter alone.
void BM_PaintVisiblePicturesAlone(benchmark::State& state) {
    PanelEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    quillo::ILibraryView* objects = env.panel->objectsView();
    quillo::LibraryCollectionView* grid = objects->itemsCollectionView();
    objects->openCategoryWithPath(category(state.range(0)));
    // Rectangles and pictures are gathered before the loop, so looking them up is not timed.
    std::vector<std::pair<QRect, QPixmap>> visible;
    for (int row = 0; row < objects->numberOfItems(); ++row) {
        const QRect rect = grid->visualRect(objects->itemsModel()->index(row));
        // A cell that is only partly inside the viewport also counts as visible.
        if (rect.intersects(grid->viewport()->rect()))
            visible.emplace_back(rect, objects->itemsModel()->previewOf(objects->itemsModel()->fullIdAt(row)));
    }
    // Premultiplied ARGB is a format that QPainter's raster engine draws to without converting
    // each pixel.
    QImage target(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        // The painter ends with the iteration, before the next fill() touches the image, so
        // starting and ending it are part of the time.
        QPainter painter(&target);
        for (const auto& [rect, picture] : visible)
            painter.drawPixmap(rect, picture);
    }
    state.counters["cells"] = double(visible.size());
}
BENCHMARK(BM_PaintVisiblePicturesAlone)->Arg(2000)->Arg(20)->Unit(benchmark::kMillisecond);

void BM_TreeReloadAfterSelectionChange(benchmark::State& state) {
    PanelEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    env.panel->selectTabByTag(2);
    quillo::IProjectTreeController* tree = env.panel->getProjectTreeController();
    CSelection* selection = env.document->getProject()->getSelection();
    const auto& products = env.storey->getProducts();
    size_t next = 0;
    for (auto _ : state) {
        // Cleared first, so that one product is selected at a time and the selection does not grow
        // with the iterations.
        selection->deselectAll();
        // The index wraps around: with 5,000 products, iteration 5,001 selects the first one
        // again.
        selection->selectProduct(products[next++ % products.size()]);
        tree->updateProjectTree();
    }
    env.panel->selectTabByTag(0);
}
BENCHMARK(BM_TreeReloadAfterSelectionChange)->Unit(benchmark::kMillisecond);

// The tree model's own listing of the same storey, every entry with its children.
void listAll(const CProjectTreeItem& item, size_t& count) {
    std::vector<CProjectTreeItem> children;
    CProjectTreeHelper::getChildren(item, children);
    for (const CProjectTreeItem& child : children) {
        ++count;
        listAll(child, count);
    }
}

void BM_TreeModelListingAlone(benchmark::State& state) {
    PanelEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("the environment did not start");
        return;
    }
    const CProjectTreeItem root(CObjPointer<CProduct>(env.storey), 1);
    for (auto _ : state) {
        // Starts from zero in each iteration, so the result is the size of one listing.
        size_t count = 0;
        listAll(root, count);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_TreeModelListingAlone)->Unit(benchmark::kMillisecond);

} // namespace
