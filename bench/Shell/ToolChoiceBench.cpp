// A tool change in the plan of a document window whose toolbar holds the default set and every
// other item (over 40 tool buttons and controls): the view's "Tool 2D Changed" through the window
// to every tool button's new state, with the whole toolbar repainted and with the repaint the
// change itself asks for. Needs an X server.

#include "bench/BenchWindow.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/App/MyDocument.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace {

using namespace zelkcore;

struct ToolChoiceEnvironment : quillobench::BenchWindow {
    ToolChoiceEnvironment() : BenchWindow("quillo-tool-choice-bench", "ToolChoiceBench") {
        started = started && window->toolbar();
        if (!started)
            return;
        window->resize(1900, 900);
        window->show();
        window->setMainWindowViewMode(2, false);
        QCoreApplication::processEvents();
        std::vector<std::string> identifiers = quillo::toolbarDefaultItemIdentifiers();
        for (const std::string& identifier : quillo::toolbarAllowedItemIdentifiers())
            if (identifier != quillo::SpaceItemIdentifier && identifier != quillo::FlexibleSpaceItemIdentifier)
                identifiers.push_back(identifier);
        window->toolbar()->setItemIdentifiers(identifiers);
        QCoreApplication::processEvents();
        items = int(window->toolbar()->items().size());
    }
    int items = 0;
};

ToolChoiceEnvironment& environment() {
    static ToolChoiceEnvironment instance;
    return instance;
}

// The straight wall and the room by turns, each reported by the plan and shown on the toolbar.
void BM_ToolChangeToEveryButtonRepainted(benchmark::State& state) {
    ToolChoiceEnvironment& env = environment();
    CView2DBaseResourcer* plan = env.started ? env.window->getPlanController() : nullptr;
    if (!plan) {
        state.SkipWithError("no engine or no window");
        return;
    }
    bool wall = false;
    for (auto _ : state) {
        wall = !wall;
        plan->setCurrent2DTool(wall ? E2DT_CreateWall : E2DT_CreateRoom, true);
        env.window->toolbar()->repaint();
    }
    state.counters["items"] = env.items;
}
BENCHMARK(BM_ToolChangeToEveryButtonRepainted)->Unit(benchmark::kMicrosecond);

// The same changes as the program meets them: every button told, and the window's next paint
// drawing what changed (the two buttons whose look changed).
void BM_ToolChangeAndTheRepaintItCauses(benchmark::State& state) {
    ToolChoiceEnvironment& env = environment();
    CView2DBaseResourcer* plan = env.started ? env.window->getPlanController() : nullptr;
    if (!plan) {
        state.SkipWithError("no engine or no window");
        return;
    }
    bool wall = false;
    for (auto _ : state) {
        wall = !wall;
        plan->setCurrent2DTool(wall ? E2DT_CreateWall : E2DT_CreateRoom, true);
        QCoreApplication::processEvents();
    }
    state.counters["items"] = env.items;
}
BENCHMARK(BM_ToolChangeAndTheRepaintItCauses)->Unit(benchmark::kMicrosecond);

// The same changes reaching every button, without the repaint.
void BM_ToolChangeToEveryButton(benchmark::State& state) {
    ToolChoiceEnvironment& env = environment();
    CView2DBaseResourcer* plan = env.started ? env.window->getPlanController() : nullptr;
    if (!plan) {
        state.SkipWithError("no engine or no window");
        return;
    }
    bool wall = false;
    for (auto _ : state) {
        wall = !wall;
        plan->setCurrent2DTool(wall ? E2DT_CreateWall : E2DT_CreateRoom, true);
    }
}
BENCHMARK(BM_ToolChangeToEveryButton)->Unit(benchmark::kMicrosecond);

// The toolbar repainted alone, with no change.
void BM_ToolbarRepaintAlone(benchmark::State& state) {
    ToolChoiceEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    for (auto _ : state)
        env.window->toolbar()->repaint();
}
BENCHMARK(BM_ToolbarRepaintAlone)->Unit(benchmark::kMicrosecond);

} // namespace
