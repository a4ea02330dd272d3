#include "Core/Foundation/System/CStatisticsCollector.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CStatisticsParams.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// A collector that records every event its implementation is handed.
class SpyStatisticsCollector : public CStatisticsCollector {
public:
    void sendBufferedEvents() override {}
    void collectCustomEventImpl(const std::string& name) override { received.push_back(name); }
    void collectCustomEventImpl(const std::string& name, const CStatisticsParams&) override {
        received.push_back(name);
    }
    std::vector<std::string> received;
};

// Tool activations of 2D and 3D views ask for "Activate Tool" with the tool's parameters; this
// system keeps no parameters, so not even a consenting, all-taking collector is handed the event.
TEST(CStatisticsCollector, aToolActivationNeverHandsItsParameterlessEventOn) {
    quillotest::FreshUserDefaults defaults;
    CGlobals globals;
    CStatisticsCollector::collectToolActivation(1, false); // no collector: nothing to reach
    auto owned = std::make_unique<SpyStatisticsCollector>();
    SpyStatisticsCollector* spy = owned.get();
    globals.setStatisticsCollector(std::move(owned));
    CSettings::getSingleton()->APSetSendUsageStatistics(true);
    for (const EStatisticsCollectorMode mode : {ESCM_None, ESCM_All, ESCM_WhiteList}) {
        CStatisticsCollector::initStatisticsCollectorIfCan(mode);
        spy->clearWhiteList();
        spy->addEventToWhiteList("Activate Tool");
        for (const int tool : {0, 1, 5, 9})
            for (const bool threeD : {false, true})
                CStatisticsCollector::collectToolActivation(tool, threeD);
        EXPECT_TRUE(spy->received.empty()) << "mode " << mode;
    }
    // Events without parameters still reach it, so the filter is not what stopped the others.
    CStatisticsCollector::initStatisticsCollectorIfCan(ESCM_All);
    CStatisticsCollector::collectCustomEvent("Activate Tool");
    EXPECT_EQ(spy->received.size(), 1u);
    CSettings::getSingleton()->APSetSendUsageStatistics(false);
}

TEST(CStatisticsParams, holdsNothingAndWritesResolutionsAsWidthByHeight) {
    CStatisticsParams params;
    params.addParameter("Size Changed", "YES");
    EXPECT_EQ(params.getParamsCount(), 0u);
    EXPECT_EQ(CStatisticsParams::convertResolutionToParamValue(1280, 1024), "1280 x 1024");
}

} // namespace
