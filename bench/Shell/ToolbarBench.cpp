// A view-mode switch's refill of a document window's toolbar holding the default set and every
// other item, next to removing and inserting the same toolbar actions alone; and one validation
// pass of every shown item after a selection change. Needs an X server.

#include "bench/BenchWindow.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Toolbar/IToolbarItem.h"
#include "UI/Qt/Toolbar/IToolbarItemIdentifiers.h"
#include "UI/Qt/App/MyDocument.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

namespace {

using namespace zelkcore;

struct ToolbarEnvironment : quillobench::BenchWindow {
    ToolbarEnvironment() : BenchWindow("quillo-toolbar-bench", "ToolbarBench") {
        started = started && window->toolbar();
        if (!started)
            return;
        window->resize(1600, 900);
        window->show();
        QCoreApplication::processEvents();
        // The default set and then every item once more.
        std::vector<std::string> identifiers = quillo::toolbarDefaultItemIdentifiers();
        for (const std::string& identifier : quillo::toolbarAllowedItemIdentifiers())
            if (identifier != quillo::SpaceItemIdentifier && identifier != quillo::FlexibleSpaceItemIdentifier)
                identifiers.push_back(identifier);
        window->toolbar()->setItemIdentifiers(identifiers);
        app->replaceSharedToolbarDictionaryFromToolbar(window->toolbar());
        QCoreApplication::processEvents();
    }
    void setMode(int mode) {
        CInterfaceSettings settings = document->getProject()->getInterfaceSettings();
        settings.m_viewsMode = mode;
        document->getProject()->setInterfaceSettings(settings);
    }
};

ToolbarEnvironment& environment() {
    static ToolbarEnvironment instance;
    return instance;
}

// Plan only and 3D only by turns: each refill removes the items of the views and makes those of
// the views shown anew.
void BM_AdjustToolbarItemsVisibility(benchmark::State& state) {
    ToolbarEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    int mode = 1;
    for (auto _ : state) {
        mode = mode == 1 ? 2 : 1;
        env.setMode(mode);
        env.window->adjustToolbarItemsVisibility();
        // The run loop serves the posted layout and deletion events between two switches.
        state.PauseTiming();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["items"] = double(env.window->toolbar()->items().size());
}
BENCHMARK(BM_AdjustToolbarItemsVisibility)->Unit(benchmark::kMillisecond);

// The same number of actions taken out of the toolbar and put back where they were.
void BM_RemoveAndInsertSameActions(benchmark::State& state) {
    ToolbarEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.setMode(3);
    env.window->adjustToolbarItemsVisibility();
    quillo::IMainWindowToolbar* toolbar = env.window->toolbar();
    const auto& table = env.app->sharedToolbarAssociatedContextsDictionary();
    for (auto _ : state) {
        const QList<QAction*> actions = toolbar->actions();
        std::vector<std::pair<QAction*, QAction*>> moved;
        for (int i = 0; i < actions.size(); ++i) {
            const auto found = table.find(actions[i]->objectName().toStdString());
            if (found != table.end() && !found->second.empty())
                moved.emplace_back(actions[i], i + 1 < actions.size() ? actions[i + 1] : nullptr);
        }
        toolbar->setUpdatesEnabled(false);
        for (const auto& [action, before] : moved)
            toolbar->removeAction(action);
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            toolbar->insertAction(it->second, it->first);
        toolbar->setUpdatesEnabled(true);
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RemoveAndInsertSameActions)->Unit(benchmark::kMillisecond);

// A selection change, then every shown item validated once.
void BM_ValidateVisibleItemsAfterSelectionChange(benchmark::State& state) {
    ToolbarEnvironment& env = environment();
    if (!env.started) {
        state.SkipWithError("no engine or no window");
        return;
    }
    env.setMode(3);
    env.window->adjustToolbarItemsVisibility();
    CSelection* selection = env.document->getProject()->getSelection();
    for (auto _ : state) {
        selection->deselectAll();
        env.window->toolbar()->validateVisibleItems();
    }
}
BENCHMARK(BM_ValidateVisibleItemsAfterSelectionChange)->Unit(benchmark::kMicrosecond);

} // namespace
