#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "Tests/Support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

using namespace zelkcore;
using quillotest::FreshUserDefaults;
using quillotest::ScopedEnvironment;

// A graphics system that answers what the test says.
class FakeProbe : public IGraphicsCapabilityProbe {
public:
    explicit FakeProbe(CXGraphicsCapabilities answer, bool found = true) : m_answer(std::move(answer)), m_found(found) {}
    bool probe(CXGraphicsCapabilities& capabilities) override {
        if (m_found)
            capabilities = m_answer;
        return m_found;
    }

private:
    CXGraphicsCapabilities m_answer;
    bool m_found;
};

CXGraphicsCapabilities ordinaryCard() {
    CXGraphicsCapabilities c;
    c.videoMemoryMB = 2048;
    c.maxSamples = 8;
    c.vendor = "NVIDIA Corporation";
    c.renderer = "NVIDIA GeForce RTX";
    c.maxTextureSize = 16384;
    c.maxRenderbufferSize = 16384;
    c.maxCubeMapSize = 16384;
    return c;
}

class CSettingsTest : public ::testing::Test {
protected:
    // A restart of the application: a new settings object that loads from the same file.
    std::unique_ptr<CSettings> start(CXGraphicsCapabilities card = ordinaryCard()) {
        m_defaults.reopen();
        auto settings = std::make_unique<CSettings>();
        settings->setGraphicsCapabilityProbe(std::make_unique<FakeProbe>(std::move(card)));
        settings->loadSettings();
        return settings;
    }

    FreshUserDefaults m_defaults;
    ScopedEnvironment m_locale{"LC_ALL", "de_DE.UTF-8"};
};

TEST_F(CSettingsTest, aFirstStartWritesEveryDefaultAndTheMetricUnitsOfTheLocale) {
    auto settings = start();
    EXPECT_EQ(CXSettings::getIntValueForKey("APMeasurementUnits", -7), METERS);
    EXPECT_EQ(CXSettings::getIntValueForKey("APAreaLabelType", -7), 1);
    EXPECT_EQ(CXSettings::getIntValueForKey("APAutosaveInterval", -7), 600);
    EXPECT_EQ(CXSettings::getStringValueForKey("APScaleDenominator", ""), "100");
    EXPECT_EQ(CXSettings::getIntValueForKey("PrintDpiForImages", -7), 150);
    EXPECT_TRUE(CXSettings::hasValueForKey("APInstallDate"));
    EXPECT_FALSE(CXSettings::hasValueForKey("APAccepted3DWarehousePrivacyPolicyDate"));
    EXPECT_FALSE(CXSettings::hasValueForKey("APMaterialPreviewType"));
    EXPECT_EQ(settings->APGetMeasurementUnits(), METERS);
    EXPECT_EQ(CSettings::getSingleton(), settings.get());
}

TEST_F(CSettingsTest, aFirstStartOnAnInchSystemMeasuresInFeetAndInches) {
    ScopedEnvironment american("LC_ALL", "en_US.UTF-8");
    auto settings = start();
    EXPECT_EQ(CXSettings::getIntValueForKey("APMeasurementUnits", -7), FEET_INCHES_FRACTIONAL);
    EXPECT_EQ(CXSettings::getIntValueForKey("APAreaLabelType", -7), 2);
}

TEST_F(CSettingsTest, storedValuesLoadByTheirRules) {
    struct Case {
        const char* key;
        CXUserDefaults::Value stored;
        std::function<int(const CSettings&)> read;
        int expected;
    };
    const Case cases[] = {
        {"APShadowMapMaxSize", int64_t(1000), &CSettings::APGetShadowMapMaxSize, 512},
        {"APShadowMapMaxSize", int64_t(1152), &CSettings::APGetShadowMapMaxSize, 1152},
        {"APShadowMapMaxSize", int64_t(-128), &CSettings::APGetShadowMapMaxSize, 512},
        {"APPreviewMethod", int64_t(2), &CSettings::APGetPreviewMethod, 1},
        {"APPreviewMethod", int64_t(3), &CSettings::APGetPreviewMethod, 3},
        {"APMeasurementUnits", int64_t(99), [](const CSettings& s) { return int(s.APGetMeasurementUnits()); }, METERS},
        {"APMeasurementUnits", int64_t(-2), [](const CSettings& s) { return int(s.APGetMeasurementUnits()); }, METERS},
        {"APMeasurementUnits", int64_t(-1), [](const CSettings& s) { return int(s.APGetMeasurementUnits()); },
         NO_METRIC},
        {"APMeasurementUnits", int64_t(7), [](const CSettings& s) { return int(s.APGetMeasurementUnits()); },
         FEET_INCHES_DECIMAL},
        {"APRenderQuality", int64_t(1), &CSettings::APGetRenderQuality, 0},
        {"APMRenderQLevel", int64_t(5), &CSettings::APGetMRenderQLevel, 2},
        {"APDefaultMipmaps", int64_t(0), &CSettings::APGetDefaultMipmaps, 1},
        {"APDefaultMipmaps", int64_t(40), &CSettings::APGetDefaultMipmaps, 5},
        {"APDefaultMipmaps", int64_t(2147483647), &CSettings::APGetDefaultMipmaps, 2147483647},
        {"APShadowIndexBufferSize", int64_t(100), &CSettings::APGetShadowIndexBufferSize, 524288},
        {"APShadowIndexBufferSize", int64_t(40000), &CSettings::APGetShadowIndexBufferSize, 40000},
        {"APFSAASamples", int64_t(-3), [](const CSettings& s) { return s.getFSAASamples(); }, 0},
        {"APFSAASamples", int64_t(7), [](const CSettings& s) { return s.getFSAASamples(); }, 6},
        {"APFSAASamples", int64_t(64), [](const CSettings& s) { return s.getFSAASamples(); }, 8},
        {"APTextureFilterOptions", int64_t(5), &CSettings::APGetTextureFilterOptions, 1},
        {"APTextureFilterOptions", int64_t(-1), &CSettings::APGetTextureFilterOptions, 1},
        {"APShadowMapQuality", int64_t(6), &CSettings::APGetShadowMapQuality, 0},
        {"APReflectionTextureSize", int64_t(2000), &CSettings::APGetReflectionTextureSize, 1024},
        {"APReflectionTextureSize", int64_t(256), &CSettings::APGetReflectionTextureSize, 256},
        {"APTIFFCompressionMethod", int64_t(4), &CSettings::APGetTIFFCompressionMethod, 1},
        {"APTIFFCompressionMethod", int64_t(32773), &CSettings::APGetTIFFCompressionMethod, 32773},
        // A value of the wrong kind reads as the default.
        {"APAutosaveInterval", std::string("soon"), [](const CSettings& s) { return s.APGetAutosaveInterval(); }, 600},
        {"APAutosaveInterval", std::string("300"), [](const CSettings& s) { return s.APGetAutosaveInterval(); }, 300},
        {"APSnapSensitivity", true, [](const CSettings& s) { return s.APGetSnapSensitivity(); }, 1},
        {"APMaterialPreviewSize", int64_t(250), &CSettings::APGetMaterialPreviewSize, 100},
    };
    for (const Case& c : cases) {
        start(); // the defaults exist, as after any earlier start
        CXUserDefaults::shared().setValue(c.key, c.stored);
        auto settings = start();
        EXPECT_EQ(c.read(*settings), c.expected) << c.key;
        CXUserDefaults::shared().removeValue(c.key);
    }
}

TEST_F(CSettingsTest, storedNumbersThatAreNoNumbersOrOutOfRangeReadAsTheDefault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = 1e300; // beyond a float and beyond every integer kind
    for (const CXUserDefaults::Value& stored : {CXUserDefaults::Value(nan), CXUserDefaults::Value(huge),
                                               CXUserDefaults::Value(std::string("nan"))}) {
        start();
        for (const char* key : {"APDefaultStoreyHeight", "APJPEGCompression", "APLastGeoLatitudeKoef",
                                "APAssistantImgSizeKoef", "APAutosaveInterval"})
            CXUserDefaults::shared().setValue(key, stored);
        auto settings = start();
        EXPECT_EQ(settings->APGetDefaultStoreyHeight(), 3.0f);
        EXPECT_EQ(settings->APGetJPEGCompression(), 0.7f);
        EXPECT_EQ(settings->APGetLastGeoLatitudeKoef(), 0.516416f);
        EXPECT_EQ(settings->APGetAssistantImgSizeKoef(), 0.262f);
        EXPECT_EQ(settings->APGetAutosaveInterval(), 600);
    }
}

TEST_F(CSettingsTest, aSettingSurvivesARestart) {
    {
        auto settings = start();
        settings->APSetAutosaveInterval(120);
        settings->APSetCustomScaleDenominator("50");
        settings->APSetInspectorFloating(true);
        settings->APSetLastFlyLookAround3DTool(4);
    }
    auto settings = start();
    EXPECT_EQ(settings->APGetAutosaveInterval(), 120);
    EXPECT_EQ(settings->APGetScaleDenominator(), "50");
    EXPECT_TRUE(settings->APGetFloatingInspector());
    EXPECT_TRUE(settings->APGetLastFlyLookAround3DTool());
}

TEST_F(CSettingsTest, settersKeepInvalidValuesOut) {
    auto settings = start();
    settings->APSetMeasurementUnits(-5);
    EXPECT_EQ(settings->APGetMeasurementUnits(), METERS);
    EXPECT_EQ(CXSettings::getIntValueForKey("APMeasurementUnits", -7), METERS);
    settings->APSetMeasurementUnits(INCHES_DECIMAL);
    EXPECT_EQ(CXSettings::getIntValueForKey("APMeasurementUnits", -7), INCHES_DECIMAL);

    settings->APSetThumbnailMode(3);
    settings->APSetThumbnailMode(2);
    EXPECT_EQ(settings->APGetPreviewMethod(), 3);
    EXPECT_EQ(CXSettings::getIntValueForKey("APPreviewMethod", -7), 3);

    settings->APSetFSAASamples(7); // kept as 6, written as what the card can do
    EXPECT_EQ(CXSettings::getIntValueForKey("APFSAASamples", -7), 6);
    settings->APSetJPEGCompression(3);
    EXPECT_FLOAT_EQ(settings->APGetJPEGCompression(), 1.f);
    settings->APSetTextureFilterOptions(9);
    EXPECT_EQ(CXSettings::getIntValueForKey("APTextureFilterOptions", -7), 1);
    settings->APSetLastFlyLookAround3DTool(3);
    settings->APSetLastFlyLookAround3DTool(7);
    EXPECT_FALSE(settings->APGetLastFlyLookAround3DTool());
}

// A card draws with the samples stored, up to what it can do; the software rasterizer draws with
// none, whatever was stored, as its multisampled buffers overrun its heap on a resize.
TEST_F(CSettingsTest, multisamplingFollowsTheCardAndTheSoftwareRasterizerHasNone) {
    CXSettings::setIntValueForKey(4, "APFSAASamples");
    EXPECT_EQ(start()->getFSAASamples(), 4);
    CXGraphicsCapabilities software = ordinaryCard();
    software.softwareRenderer = true;
    software.vendor = "Mesa";
    software.renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    const std::unique_ptr<CSettings> settings = start(software);
    EXPECT_EQ(settings->getMaxSamples(), 0);
    EXPECT_EQ(settings->getFSAASamples(), 0);
    EXPECT_EQ(CXSettings::getIntValueForKey("APFSAASamples", -7), 4) << "the user's choice is kept for a card";
}

TEST_F(CSettingsTest, aShadowMapLightCountOfZeroIsWrittenAsEightOnlyWhileShadowMapsAreOnAndSupported) {
    struct Case {
        bool useShadowMaps;
        bool supported;
        int count;
        int written;
    };
    const Case cases[] = {{true, true, 0, 8}, {true, true, 12, 12}, {false, true, 0, 0}, {true, false, 0, 0}};
    auto settings = start();
    for (const Case& c : cases) {
        settings->APSetUseShadowMaps(c.useShadowMaps, c.supported);
        settings->APSetShadowMapCasterLightCount(c.count);
        EXPECT_EQ(settings->APGetShadowMapCasterLightCount(), c.count);
        EXPECT_EQ(CXSettings::getIntValueForKey("APShadowMapCasterLightCount", -7), c.written)
            << c.useShadowMaps << c.supported << " " << c.count;
    }
}

TEST_F(CSettingsTest, littleVideoMemoryLowersTheSizeDefaultsAndAnUpgradeRewritesThem) {
    CXGraphicsCapabilities small = ordinaryCard();
    small.videoMemoryMB = 80;
    {
        auto settings = start(small);
        EXPECT_EQ(CXSettings::getIntValueForKey("APTextureSizeLimit", -7), 256);
        EXPECT_EQ(CXSettings::getIntValueForKey("APReflectionTextureSize", -7), 128);
        EXPECT_EQ(CXSettings::getIntValueForKey("APShadowMapMaxSize", -7), 256);
        EXPECT_EQ(settings->getMaxAuxViewSize(), 512);
    }
    // Without an upgrade the stored sizes stay, even on a bigger card.
    auto sameBuild = start(ordinaryCard());
    EXPECT_EQ(CXSettings::getIntValueForKey("APTextureSizeLimit", -7), 256);
    CXSettings::setIntValueForKey(1, "APSplitToInstances");

    // An upgrade from build 900 takes the sizes afresh, and the import and export choices too.
    m_defaults.reopen();
    CSettings upgraded;
    upgraded.setGraphicsCapabilityProbe(std::make_unique<FakeProbe>(ordinaryCard()));
    upgraded.getOpenGLInfo(true);
    upgraded.setSettingsDefaults(true, 900);
    EXPECT_EQ(CXSettings::getIntValueForKey("APTextureSizeLimit", -7), 1024);
    EXPECT_EQ(CXSettings::getIntValueForKey("APReflectionTextureSize", -7), 1024);
    EXPECT_EQ(CXSettings::getIntValueForKey("APShadowMapMaxSize", -7), 1024);
    EXPECT_EQ(CXSettings::getIntValueForKey("APMaxReflectionsCount", -7), 5);
    EXPECT_EQ(CXSettings::getIntValueForKey("APSplitToInstances", -7), 2);
}

// Start-up starts the probe ahead, so that its render context is made while the engine loads: the
// probe runs once, on a thread of its own, and loading the settings takes its answer. A probe
// that fails there leaves the defaults, as one that fails on the caller's thread does.
TEST_F(CSettingsTest, aProbeStartedAheadRunsOnceOnItsOwnThreadAndLoadingTakesItsAnswer) {
    struct CountingProbe : IGraphicsCapabilityProbe {
        bool probe(CXGraphicsCapabilities& capabilities) override {
            ++calls;
            thread = std::this_thread::get_id();
            if (fails)
                throw std::runtime_error("no renderer");
            capabilities = ordinaryCard();
            capabilities.maxTextureSize = 4096;
            return true;
        }
        int calls = 0;
        std::thread::id thread;
        bool fails = false;
    };
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "answering");
        m_defaults.reopen();
        CSettings settings;
        auto owned = std::make_unique<CountingProbe>();
        CountingProbe* probe = owned.get();
        probe->fails = fails;
        settings.setGraphicsCapabilityProbe(std::move(owned));
        settings.startGraphicsCapabilityProbe();
        settings.startGraphicsCapabilityProbe();
        settings.loadSettings();
        EXPECT_EQ(probe->calls, 1);
        EXPECT_NE(probe->thread, std::this_thread::get_id());
        EXPECT_EQ(settings.getMaxTextureSize(), fails ? 2048 : 4096);
        // Without a start the probe runs on the caller's thread.
        settings.getOpenGLInfo(false);
        EXPECT_EQ(probe->calls, 2);
        EXPECT_EQ(probe->thread, std::this_thread::get_id());
    }
}

TEST_F(CSettingsTest, disabledExtensionsFollowTheVendor) {
    struct Case {
        const char* vendor;
        const char* renderer;
        const char* disabled;
    } cases[] = {
        {"Intel Inc.", "Iris", " GL_ARB_vertex_buffer_object"},
        {"ATI Technologies", "Radeon", " GL_EXT_geometry_shader4"},
        {"", "", " GL_ARB_vertex_buffer_object GL_EXT_geometry_shader4"},
        {"NVIDIA Corporation", "NVIDIA GeForce 7300 GT", " GL_ARB_texture_non_power_of_two"},
        {"NVIDIA Corporation", "NVIDIA GeForce RTX", ""},
    };
    for (const Case& c : cases) {
        CXSettings::removeValueForKey("APDisabledGLExtension");
        CXGraphicsCapabilities card = ordinaryCard();
        card.vendor = c.vendor;
        card.renderer = c.renderer;
        auto settings = start(card);
        EXPECT_EQ(settings->getDisabledGLExtensions(), c.disabled) << c.vendor << " " << c.renderer;
        EXPECT_EQ(CXSettings::getStringValueForKey("APDisabledGLExtension", "?"), c.disabled);
    }
}

TEST_F(CSettingsTest, textureSizesShrinkUnderTheBudgetWithoutOverflowing) {
    CXGraphicsCapabilities card = ordinaryCard();
    card.maxTextureSize = 8192;
    card.maxRenderbufferSize = 8192; // a budget of 8192 x 8192
    auto settings = start(card);
    settings->APSetReflectionQuality(4); // doubles the 1024 reflection size
    int samples = 64;
    // 2048 x 2048 x 64 x 8 is 2^31: it must count as over the budget, not as a negative number.
    EXPECT_EQ(settings->getReflectionQualityTextureSize(samples, 8), 2048);
    EXPECT_EQ(samples, 2);

    samples = 1;
    EXPECT_EQ(settings->getReflectionQualityTextureSize(samples, 1), 2048);
    EXPECT_EQ(samples, 0);

    settings->APSetShadowMapQuality(3);
    settings->APSetShadowMapMaxSize(1024);
    EXPECT_EQ(settings->getShadowMapQualityTextureSize(samples, true, 1), 4096);
    EXPECT_EQ(settings->getShadowMapQualityTextureSize(samples, false, 64), 1024);
    EXPECT_EQ(settings->getShadowMapQualityTextureSize(samples, true, 64), 1024);
    EXPECT_EQ(samples, 0);
}

TEST_F(CSettingsTest, theFailedToOpenListKeepsTheTenNewestAndTravelsThroughTheDefaults) {
    auto settings = start();
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(settings->addToFailedToOpenProjectsList("/p/" + std::to_string(i)));
    EXPECT_FALSE(settings->addToFailedToOpenProjectsList("/p/5"));
    EXPECT_FALSE(settings->addToFailedToOpenProjectsList(""));
    EXPECT_FALSE(settings->foundInFailedToOpenProjectsList("/p/0"));
    settings->storeFailedToOpenProjectsList();
    EXPECT_EQ(CXSettings::getStringValueForKey("APFailedToOpenProject0", ""), "/p/1");
    EXPECT_EQ(CXSettings::getStringValueForKey("APFailedToOpenProject9", ""), "/p/10");

    const std::string inData = CXSettings::getApplicationDataPath() + "/Templates/a.qllo";
    std::string placeholder;
    ASSERT_TRUE(CSettings::replaceApplicationDataPathWithPlaceholder(inData, placeholder));
    EXPECT_EQ(placeholder, "~/<ApplicationDataPath>/Templates/a.qllo");
    EXPECT_FALSE(CSettings::replaceApplicationDataPathWithPlaceholder("/elsewhere/a.qllo", placeholder));

    CXSettings::setStringValueForKey(placeholder, "APFailedToOpenProject3");
    CXSettings::setStringValueForKey("/p/1", "APFailedToOpenProject4"); // a duplicate is dropped on refresh
    settings->endOpenProjectPath(inData);
    auto restarted = start();
    restarted->refreshFailedToOpenProjectsList();
    EXPECT_FALSE(restarted->foundInFailedToOpenProjectsList(placeholder));
    EXPECT_TRUE(restarted->foundInFailedToOpenProjectsList("/p/1"));
    EXPECT_FALSE(CXSettings::hasValueForKey("APFailedToOpenProject9"));
}

} // namespace
