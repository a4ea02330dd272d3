/*
 * Runs the probe once against the X server named by DISPLAY and once against a display that cannot
 * be reached. Success must fill in plausible limits and leave no context current; failure must
 * leave the caller's values alone.
 */
#include "Core/Linux/CGLXCapabilityProbe.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <cstdlib>

namespace {

using zelkcore::CGLXCapabilityProbe;
using zelkcore::CXGraphicsCapabilities;

TEST(CGLXCapabilityProbe, readsTheLimitsOfTheXServersGLAndLeavesNoContextCurrent) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    CXGraphicsCapabilities capabilities;
    CGLXCapabilityProbe probe;
    ASSERT_TRUE(probe.probe(capabilities));
    EXPECT_FALSE(capabilities.vendor.empty());
    EXPECT_GE(capabilities.maxTextureSize, 1024);
    EXPECT_GE(capabilities.maxCubeMapSize, 512);
    // The test's X server renders with Mesa's software rasterizer, which says so.
    if (capabilities.renderer.find("llvmpipe") != std::string::npos) {
        EXPECT_TRUE(capabilities.softwareRenderer) << capabilities.renderer;
    }
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
}

TEST(CGLXCapabilityProbe, withoutADisplayItFindsNothing) {
    const char* display = std::getenv("DISPLAY");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":4711", 1);
    CXGraphicsCapabilities capabilities;
    // A marker value: still finding 77 afterwards shows that a failed probe wrote nothing here.
    capabilities.maxTextureSize = 77;
    EXPECT_FALSE(CGLXCapabilityProbe().probe(capabilities));
    EXPECT_EQ(capabilities.maxTextureSize, 77);
    // A variable that was unset is removed again rather than set to an empty string.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

} // namespace
