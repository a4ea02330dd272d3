// The inspector's 2D tab in a document window over 1,000 selected pieces of furniture: from the
// selection's notice to the filled pane, next to the drawing collector's pass alone. Needs an X
// server.

#include "bench/BenchWindow.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Pages/IPGeneralController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace zelkcore;

// Both the size of the chair grid and the count of selected furniture that the tab's benchmark
// demands before it starts timing.
constexpr int kPieces = 1000;

struct TwoDTabEnvironment : quillobench::BenchWindow {
    TwoDTabEnvironment() : BenchWindow("quillo-twodtab-bench", "TwoDTabBench") {
        // Leaving here keeps inspector null and pieces empty; the benchmarks test started before
        // they use either.
        if (!started)
            return;
        CProject* project = document->getProject();
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        // A grid of 40 by 25 chairs, hatched by turns, so that the pane shows mixed values.
        for (int i = 0; i < kPieces; ++i) {
            CObjPointer<CFurniture> chair =
                CFurniture::create(storey, "quilloBenchChair.mesh", "shared_square.svg", 0.01f, true);
            // The remainder gives the column and the integer division the row: piece 41 stands at
            // (1, 1), the last one, 999, at (39, 24).
            chair->setPlacementData(CPlacement(Ogre::Vector3(float(i % 40), float(i / 40), 0.0f),
                                               Ogre::Quaternion::IDENTITY, Ogre::Vector3(0.6f, 0.6f, 0.6f)));
            storey->insertProduct(chair.get(), nullptr);
            // Odd pieces get the flag, 500 of the 1,000, and even ones keep what create gave them.
            // A chair without a plan representation or drawing is still inserted, just not
            // flagged.
            if (CRepresentation* plan = chair->getRepresentations().getFirstRepresentation(PLAN_VIEW))
                if (CDrawingInfo* drawing = plan->getFirstDrawingInfo(); drawing && i % 2)
                    drawing->m_flags |= CDrawingInfo::kHatch;
            pieces.push_back(chair);
        }
        window->resize(1200, 800);
        window->show();
        window->setInspectorVisible(true);
        QElapsedTimer waited;
        waited.start();
        // The native handle can be null until the window is shown, hence the test before
        // isExposed. After 10 s the setup goes on without an exposed window.
        while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        project->getUIController()->updateUserInterface(true, true);
        inspector = window->getEmbeddedInspector();
        inspector->switchToGeneralTab();
        settle();
    }
    // The chairs are let go and the event queue is run while the base part of the object still
    // exists.
    ~TwoDTabEnvironment() override {
        pieces.clear();
        QCoreApplication::processEvents();
    }
    // Null when the setup stopped early or the pane at index 2 is of another type.
    quillo::IPGeneralController* pane() const {
        return inspector ? dynamic_cast<quillo::IPGeneralController*>(inspector->pane(2)) : nullptr;
    }
    // Until the pane has run its delayed refresh.
    void settle() {
        quillo::IPGeneralController* shown = pane();
        QCoreApplication::processEvents();
        // Each round handles events for about a millisecond at most, and the wait ends only once
        // the pane reports nothing pending. Without a pane, the single pass above is all that
        // happens.
        while (shown && shown->isUpdatePending())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    void selectAll() {
        CSelection* selection = document->getProject()->getSelection();
        // Starting from an empty selection makes repeated calls end with the same 1,000 pieces,
        // whichever benchmark ran before.
        selection->deselectAll();
        for (const auto& piece : pieces)
            selection->selectProduct(CObjPointer<CProduct>(piece.get()));
        document->getProject()->getUIController()->updateUserInterface(true, false);
        settle();
    }

    quillo::IInspectorController* inspector = nullptr;
    std::vector<CObjPointer<CFurniture>> pieces;
};

TwoDTabEnvironment& environment() {
    // Built on the first call and kept until the process exits, so both benchmarks share one
    // window and one set of chairs.
    static TwoDTabEnvironment instance;
    return instance;
}

void BM_SelectionNoticeToFilled2DTab(benchmark::State& state) {
    TwoDTabEnvironment& env = environment();
    if (!env.started || !env.pane()) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.selectAll();
    C2DDrawingInfoCollectorVisitor collected;
    collected.visitForInspector(env.document->getProject());
    // Checked once, untimed: exactly 1,000 pieces selected, hatching mixed and the pane visible.
    // Otherwise the loop could be timing a hidden pane or a smaller selection.
    if (env.document->getProject()->getSelection()->getAllSelectedWithClassId(ECI_Furniture, false).size() !=
            size_t(kPieces) ||
        !collected.m_hatchOn.isMixed() || !env.pane()->isVisible()) {
        state.SkipWithError("the 2D tab does not show the selected pieces");
        return;
    }
    for (auto _ : state) {
        // The selection itself stays as it is; only the notice is repeated. Since settle is inside
        // the timing, the pane's delayed refresh counts too.
        env.inspector->inspectingViewDidChangeSelection();
        env.inspector->updateCurrentTab();
        env.settle();
    }
}
BENCHMARK(BM_SelectionNoticeToFilled2DTab)->Unit(benchmark::kMillisecond);

void BM_DrawingCollectorAlone(benchmark::State& state) {
    TwoDTabEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.selectAll();
    for (auto _ : state) {
        // A new collector for each pass, so nothing gathered earlier carries over. Handing its
        // state to DoNotOptimize keeps the compiler from dropping the result as unused.
        C2DDrawingInfoCollectorVisitor collector;
        collector.visitForInspector(env.document->getProject());
        benchmark::DoNotOptimize(collector.m_hatchOn.getState());
    }
}
BENCHMARK(BM_DrawingCollectorAlone)->Unit(benchmark::kMillisecond);

} // namespace
