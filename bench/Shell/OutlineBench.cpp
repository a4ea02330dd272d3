// The project tree's incremental reload of 20,000 items with half of them still wanted, next to
// rebuilding the same tree from scratch; and a 5,000-character selection made bold in a text
// edited in place (goal: under 16 ms). Runs headless.

#include "Core/Qt/CTextEditActionsQt.h"
#include "UI/Qt/Library/IProjectTreeItem.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using quillo::IProjectTreeItem;
using zelkcore::CProjectTreeItem;

constexpr int kGroups = 200;
constexpr int kPerGroup = 99; // with the groups, 20,000 items

std::unique_ptr<IProjectTreeItem> buildTree() {
    auto root = std::make_unique<IProjectTreeItem>(CProjectTreeItem({}, 0));
    for (int g = 0; g < kGroups; ++g) {
        auto group = std::make_shared<IProjectTreeItem>(CProjectTreeItem({}, g + 1));
        for (int i = 0; i < kPerGroup; ++i)
            group->addChild(std::make_shared<IProjectTreeItem>(CProjectTreeItem({}, 1000 + g * kPerGroup + i)));
        root->addChild(std::move(group));
    }
    return root;
}

// Every other item of each group marked used, as a reload finding half the products again would.
void markHalfUsed(IProjectTreeItem& root) {
    for (size_t g = 0; g < root.numberOfChildren(); ++g) {
        auto* group = static_cast<IProjectTreeItem*>(root.childAtIndex(g));
        group->setUsedFlag(true);
        for (size_t i = 0; i < group->numberOfChildren(); i += 2)
            static_cast<IProjectTreeItem*>(group->childAtIndex(i))->setUsedFlag(true);
    }
}

void BM_ReloadRemovingUnusedItems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<IProjectTreeItem> root = buildTree();
        state.ResumeTiming();
        root->setAllItemsUnused();
        markHalfUsed(*root);
        root->removeAllUnusedItems();
        benchmark::DoNotOptimize(root->numberOfChildren());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReloadRemovingUnusedItems)->Unit(benchmark::kMillisecond);

// A rebuild makes the whole tree again and lets the old one go.
void BM_RebuildingTheTree(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<IProjectTreeItem> old = buildTree();
        state.ResumeTiming();
        std::unique_ptr<IProjectTreeItem> root = buildTree();
        old.reset();
        benchmark::DoNotOptimize(root->numberOfChildren());
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RebuildingTheTree)->Unit(benchmark::kMillisecond);

// Text layout needs the font database, which comes with the application object; the benchmark
// library may run a benchmark's function more than once, so the object is made once.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "OutlineBench";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

void BM_BoldSelectionOf5000Characters(benchmark::State& state) {
    ensureApplication();
    QTextDocument document;
    QTextCursor fill(&document);
    for (int i = 0; i < 100; ++i)
        fill.insertText(QString(49, QChar('a' + i % 26)) + " ");
    for (auto _ : state) {
        QTextCursor cursor(&document);
        cursor.setPosition(0);
        cursor.setPosition(5000, QTextCursor::KeepAnchor);
        zelkcore::CTextEditActionsQt::setBold(cursor, true);
        state.PauseTiming();
        document.undo();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BoldSelectionOf5000Characters)->Unit(benchmark::kMillisecond);

} // namespace
