#include "Core/Qt/StatisticsCollectorQt.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsParams.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

std::set<std::string> filesUnder(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error))
        files.insert(it->path().string() + ":" + std::to_string(it->is_regular_file() ? it->file_size() : 0));
    return files;
}

// Even with the user's consent and every event let through, what is reported is kept nowhere.
TEST(StatisticsCollectorQt, reportedEventsPassTheFilterAndReachNothingAndTheForcedSendDoesNothing) {
    quillotest::FreshUserDefaults defaults;
    CGlobals globals;
    auto owned = std::make_unique<StatisticsCollectorQt>();
    StatisticsCollectorQt* collector = owned.get();
    globals.setStatisticsCollector(std::move(owned));
    ASSERT_NE(CSettings::getSingleton(), nullptr);
    CSettings::getSingleton()->APSetSendUsageStatistics(true);
    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_All);
    EXPECT_EQ(collector->getMode(), ESCM_All);
    EXPECT_TRUE(collector->isCustomEventValid("Show Help"));

    const std::set<std::string> before = filesUnder(CXSettings::getApplicationDataPath());
    CStatisticsCollector::collectCustomEvent("Show Help");
    CStatisticsCollector::collectCustomEvent("Show Help", "Launch Place", "Context Help");
    CStatisticsParams params;
    params.addParameter("Launch Place", "Menu");
    collector->collectCustomEvent("Show Help", params);
    CStatisticsCollector::sendForceCollectedStatistics();
    collector->sendBufferedEvents();
    EXPECT_EQ(filesUnder(CXSettings::getApplicationDataPath()), before);
    CSettings::getSingleton()->APSetSendUsageStatistics(false);
}

} // namespace
