#include "Core/Foundation/System/CStatisticsCollector.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsParams.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace zelkcore;

TEST(CStatisticsCollector, withoutACollectorOrTheUsersConsentEveryEventIsDropped) {
    quillotest::FreshUserDefaults defaults;
    CGlobals globals;
    ASSERT_EQ(globals.getStatisticsCollector(), nullptr);
    // Nothing to reach: every call is a no-op.
    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_All);
    CStatisticsCollector::collectCustomEvent("Type and Representation");
    CStatisticsCollector::collectCustomEvent("Type and Representation", "Dialog Result", "Ok");
    CStatisticsCollector::sendForceCollectedStatistics();

    ASSERT_NE(CSettings::getSingleton(), nullptr);
    EXPECT_FALSE(CSettings::getSingleton()->APGetSendUsageStatistics()) << "consent comes first";
    auto owned = std::make_unique<CLocalStatisticsCollector>();
    CLocalStatisticsCollector* collector = owned.get();
    globals.setStatisticsCollector(std::move(owned));
    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_All);
    EXPECT_EQ(collector->getMode(), ESCM_None);
    CStatisticsCollector::collectCustomEvent("Type and Representation");
    EXPECT_EQ(collector->getCount("Type and Representation"), 0);

    // Once allowed, events are counted in memory, by the mode and the white list.
    CSettings::getSingleton()->APSetSendUsageStatistics(true);
    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_All);
    EXPECT_EQ(collector->getMode(), ESCM_All);
    CStatisticsCollector::collectCustomEvent("Type and Representation");
    CStatisticsCollector::collectCustomEvent("Type and Representation", "Dialog Result", "Ok");
    CStatisticsCollector::collectCustomEvent("Type and Representation", "", "Ok");
    CStatisticsCollector::collectCustomEvent("");
    EXPECT_EQ(collector->getCount("Type and Representation"), 2);

    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_WhiteList);
    collector->clearWhiteList();
    collector->addEventToWhiteList("Export");
    EXPECT_FALSE(collector->isCustomEventValid("Type and Representation"));
    EXPECT_TRUE(collector->isCustomEventValid("Export"));
    EXPECT_FALSE(collector->isCustomEventValid("export")) << "names compare exactly";
    CStatisticsCollector::collectCustomEvent("Type and Representation");
    CStatisticsCollector::collectCustomEvent("Export");
    EXPECT_EQ(collector->getCount("Type and Representation"), 2);
    EXPECT_EQ(collector->getCount("Export"), 1);
    CSettings::getSingleton()->APSetSendUsageStatistics(false);
}

TEST(CStatisticsParams, holdsNothingAndWritesResolutionsAsWidthByHeight) {
    CStatisticsParams params;
    params.addParameter("Size Changed", "YES");
    EXPECT_EQ(params.getParamsCount(), 0u);
    EXPECT_EQ(CStatisticsParams::convertResolutionToParamValue(1280, 1024), "1280 x 1024");
}

} // namespace
