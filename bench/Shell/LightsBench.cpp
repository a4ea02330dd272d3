// The inspector's Lights tab over 500 lamps on 10 storeys in a document window: the "Product Added
// Notification" of one more lamp until the outline is merged, next to building the outline's rows
// alone; and one luminosity step in the lamp editor until its preview is drawn again, next to one
// bare render of the preview's scene. Needs an X server.

#include "bench/BenchShell.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CLightOwnerVisitor.h"
#include "Core/View3D/CLight.h"
#include "Core/View3D/CLightSourceEditorUtils.h"
#include "UI/Qt/Views/I3DController.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Inspector/ILampComposer.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Inspector/ITreeItemWithLightInfo.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

using namespace zelkcore;

// Fills ten storeys with fifty lamps each and times two things, each next to its bare work: the
// refresh of the light tab's outline after a lamp is added, and the repainting of the lamp
// editor's preview after a change of luminosity. One LightsEnvironment is built on first use and
// shared, while a Composer opens the editor for a single measurement and closes it afterwards.
// Lamps added during the outline measurement stay in the document, so whatever runs after it works
// with more than 500.
constexpr int kStoreys = 10;
constexpr int kLampsPerStorey = 50;

// The light is attached before the lamp goes into the storey, so the storey receives a finished
// lamp. Lamps stand ten to a row: i = 23 is at x = 3, y = 2. Callers may drop the returned pointer
// and leave the lamp to the storey.
CObjPointer<CFurniture> lampOn(CBuildingStorey* storey, int i) {
    CObjPointer<CFurniture> lamp = CFurniture::create(storey, "benchLamp.mesh", "shared_circle.svg", 0.01f, true);
    lamp->setCustomName("Lamp " + std::to_string(i));
    lamp->moveTo(Ogre::Vector3(float(i % 10), float(i / 10), 0.0f), false);
    CObjPointer<CLight> light(new CLight);
    light->setType(CLight::ELT_Point);
    lamp->addLight(light.get());
    storey->insertProduct(lamp.get(), nullptr);
    return lamp;
}

struct LightsEnvironment : quillobench::BenchShell {
    LightsEnvironment() : BenchShell("quillo-lights-bench", "LightsBench", "xcb") {
        started = quillo::IAppDelegate::globals().init(false);
        // Leaving here keeps document, window, pane and top null, which the outline measurements
        // detect through started.
        if (!started)
            return;
        document = std::make_unique<quillo::MyDocument>();
        CProject* project = document->getProject();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        for (int s = 0; s < kStoreys; ++s) {
            storey->setCustomName("Storey " + std::to_string(s));
            for (int i = 0; i < kLampsPerStorey; ++i)
                lampOn(storey, i);
            // No storey is created after the last round, so storey still points to the one just
            // filled and becomes top. A new storey starts 0.2 above the former one: elevation 0
            // and height 2.8 would give 3.0.
            if (s + 1 < kStoreys)
                storey = storey->getMyBuilding()->createNewStorey(storey->getElevation() + storey->getHeight() + 0.2f);
        }
        top = storey;
        document->makeWindowControllers();
        window = document->getMainWindowController();
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        QElapsedTimer waited;
        waited.start();
        // Waits for the window to appear, which needs events to be processed, and gives up after
        // ten seconds.
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        inspector = window->getEmbeddedInspector();
        inspector->switchToLightTab();
        // The cast gives null when that pane is of another type; the outline measurement then
        // skips and settle() returns at once.
        pane = dynamic_cast<quillo::I3DController*>(inspector->pane(4));
        // The first filling of the outline is done here and is not part of any measurement.
        settle();
    }
    ~LightsEnvironment() {
        // The document is closed and released while the engine still exists, and the events this
        // leaves behind are handled before destroy().
        if (document)
            document->close();
        document.reset();
        QCoreApplication::processEvents();
        quillo::IAppDelegate::globals().destroy();
    }
    // The pane's refresh runs from the event loop, so events are processed until its pending flag
    // drops.
    void settle() {
        while (pane && pane->isUpdatePending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    bool started = false;
    std::unique_ptr<quillo::MyDocument> document;
    quillo::IMainWindow* window = nullptr;
    quillo::IInspectorController* inspector = nullptr;
    quillo::I3DController* pane = nullptr;
    CBuildingStorey* top = nullptr;
};

LightsEnvironment& environment() {
    static LightsEnvironment instance;
    return instance;
}

void BM_ProductAddedToMergedLightsOutline(benchmark::State& state) {
    LightsEnvironment& env = environment();
    if (!env.started || !env.pane) {
        state.SkipWithError("no engine or no window");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Making and inserting the lamp is not timed. Numbers from 1000 up keep its name apart
        // from the storey's own Lamp 0 to Lamp 49.
        lampOn(env.top, 1000 + n++);
        state.ResumeTiming();
        // Posted by hand to start the refresh inside the timed part; settle() then waits until the
        // pane has finished it.
        CXEventCenter::postNotification("Product Added Notification", env.window);
        env.settle();
    }
}
BENCHMARK(BM_ProductAddedToMergedLightsOutline)->Unit(benchmark::kMillisecond);

// The outline's rows as the pane builds them, without merging or showing them.
class RowsOnly : public CLightOwnerVisitor {
public:
    // Rows go in at index 0, so the last storey visited stands first: visiting A and then B gives
    // B, A. The lamps within a group are ordered the same way.
    void beginLightOwnersGroup(CProduct* storey) override {
        group = std::make_shared<quillo::ITreeItemWithTitle>(storey->getTitleName());
        root.insertChild(group, 0);
    }
    // Drops only this visitor's hold on the group; the root has it as a child. Until the next
    // group begins, light owners are passed over.
    void endLightOwnersGroup(CProduct*) override { group.reset(); }
    void visitLightOwner(CProduct* product) override {
        if (group)
            group->insertChild(std::make_shared<quillo::ITreeItemWithLightInfo>(product), 0);
    }
    quillo::ITreeItem root;
    std::shared_ptr<quillo::ITreeItem> group;
};

void BM_LightsOutlineRowsAlone(benchmark::State& state) {
    LightsEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    for (auto _ : state) {
        // A new tree for each iteration, so its building and its release are both timed and no
        // rows pile up.
        RowsOnly rows;
        rows.root.getValidChildren();
        env.document->getProject()->visitAll(&rows, CVisitor::Behaviour(27), -1);
        benchmark::DoNotOptimize(rows.root.numberOfChildren());
    }
}
BENCHMARK(BM_LightsOutlineRowsAlone)->Unit(benchmark::kMillisecond);

// Opens the lamp editor on the first furniture of the top storey, which becomes the whole
// selection. The editor is asked for only if editLights() succeeds; otherwise composer stays null
// and the measurement skips.
struct Composer {
    quillo::ILampComposer* composer = nullptr;
    explicit Composer(LightsEnvironment& env) {
        CProject* project = env.document->getProject();
        for (const auto& product : env.top->getProducts())
            if (product && product->isKindOf(ECI_Furniture)) {
                project->getSelection()->setSelectedProducts({product});
                break;
            }
        if (env.window->editLights())
            composer = env.window->openLampComposer();
        if (composer) {
            composer->resize(700, 600);
            composer->show();
            QCoreApplication::processEvents();
            // Painted once here, so the first drawing of the preview falls outside the timed loop.
            composer->previewView()->repaint();
        }
    }
    ~Composer() {
        // The editor is ended before the next measurement opens its own, and the events that
        // follow from closing are handled at once.
        if (composer)
            composer->done(0);
        QCoreApplication::processEvents();
    }
};

void BM_LuminosityStepToRepaintedPreview(benchmark::State& state) {
    LightsEnvironment& env = environment();
    Composer c(env);
    if (!c.composer) {
        state.SkipWithError("no lamp editor");
        return;
    }
    float value = 0.0f;
    for (auto _ : state) {
        // Climbs by 0.01 and falls back to -1 once past 1: 0.01, 0.02 and so on. Each step
        // therefore sets a value other than the last, so there is a change to draw.
        value = value > 1.0f ? -1.0f : value + 0.01f;
        c.composer->setLuminosity(value);
        c.composer->previewView()->repaint();
    }
    // The view's total, which also includes what it rendered while the Composer was opening.
    state.counters["renders"] = c.composer->previewView()->getRenderCount();
}
BENCHMARK(BM_LuminosityStepToRepaintedPreview)->Unit(benchmark::kMillisecond);

void BM_BarePreviewRender(benchmark::State& state) {
    LightsEnvironment& env = environment();
    Composer c(env);
    if (!c.composer) {
        state.SkipWithError("no lamp editor");
        return;
    }
    quillo::ILibrary3DPreview* preview = c.composer->previewView();
    // Taken in device pixels, so on a display with a scale factor the bare render has the
    // resolution of the screen and not the smaller logical size.
    const QSize size = preview->devicePixelSize();
    for (auto _ : state)
        benchmark::DoNotOptimize(preview->renderPicture(size, EWalkmanFlags(0)));
}
BENCHMARK(BM_BarePreviewRender)->Unit(benchmark::kMillisecond);

} // namespace
