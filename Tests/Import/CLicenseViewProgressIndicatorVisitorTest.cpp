#include "Core/Import/CLicenseViewProgressIndicatorVisitor.h"

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Commands/CommandsTestProject.h"
#include "Tests/Import/DownloadTestSupport.h"
#include "Tests/Support/GlobalsWithRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

struct WithGlobals {
    GlobalsWithRoots globals;
};

struct StripProject : WithGlobals, CommandsTestProject {
    // A placeholder in the ground storey whose import has come `importPercent` of the way.
    CObjPointer<CPendingElement> addPending(const std::string& name, unsigned short importPercent) {
        CObjPointer<CPendingElement> pending =
            CPendingElement::create(ground, 0.01f, "https://models.example/" + name, name);
        ground->addProduct(pending.get());
        pending->updateProgressIndicator(nullptr, importPercent);
        // The placeholder tells its project on the main loop's idle pass.
        project->setChangedFlags(0);
        EXPECT_TRUE(runMainLoopUntil([&] { return (project->getChangedFlags() & 0x2000) != 0; }));
        return pending;
    }
};

using Reports = std::vector<std::pair<CViewResourcer*, unsigned short>>;

Reports visitSelectionOf(StripProject& p, CViewResourcer* view) {
    Reports reports;
    CLicenseViewProgressIndicatorVisitor visitor(
        view, [&](CViewResourcer* to, unsigned short percent) { reports.emplace_back(to, percent); });
    p.project->getSelection()->visitSelection(&visitor);
    return reports;
}

// Only the first placeholder in selection order reports, with the view it was given; products of
// other kinds before it neither report nor stop the walk, and a selection without a placeholder
// reports nothing.
TEST(CLicenseViewProgressIndicatorVisitor, onlyTheFirstSelectedPlaceholderReportsItsCombinedState) {
    StripProject p;
    CObjPointer<CFurniture> plain = p.addFurniture();
    CObjPointer<CPendingElement> early = p.addPending("early.zip", 40);
    CObjPointer<CPendingElement> late = p.addPending("late.zip", 90);
    ASSERT_EQ(early->commonCompletedState(), 20u);
    ASSERT_EQ(late->commonCompletedState(), 45u);
    CViewResourcer view;

    p.select({plain.get(), late.get(), early.get()});
    EXPECT_EQ(visitSelectionOf(p, &view), (Reports{{&view, 45}}));

    p.project->getSelection()->deselectAll();
    p.select({early.get(), late.get()});
    EXPECT_EQ(visitSelectionOf(p, &view), (Reports{{&view, 20}}));

    p.project->getSelection()->deselectAll();
    p.select({plain.get()});
    EXPECT_TRUE(visitSelectionOf(p, &view).empty());
}

} // namespace
} // namespace quillotest
