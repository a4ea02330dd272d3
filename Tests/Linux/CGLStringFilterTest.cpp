/*
 * Checks the extension filter first on plain strings, which needs no GL context, then through a
 * started engine. In the second test a name stored in the settings has to travel through the
 * engine's start into the filter, and must then be missing both from the filtered list and from
 * what Ogre believes the renderer can do. The setting therefore has to be written before the
 * engine starts.
 */
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Linux/CGLStringFilter.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <OgreRenderSystem.h>
#include <OgreRenderSystemCapabilities.h>
#include <OgreRoot.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using zelkcore::CGLStringFilter;

TEST(CGLStringFilter, hidesWholeDisabledNamesAndAnswersForMissingTexts) {
    struct Case {
        const char* what;
        const char* list;
        const char* disabled;
        const char* expected;
    };
    // The comparison is exact, so leftover spaces count as failures: taking "GL_A,GL_C" out of
    // "GL_A GL_B GL_C" must give "GL_B" with nothing before or after it. The disabled list may be
    // split by spaces, commas, semicolons, tabs or newlines, and empty names between them match
    // nothing.
    const Case cases[] = {
        {"the middle one of three", "GL_A GL_ARB_vertex_buffer_object GL_C", " GL_ARB_vertex_buffer_object", "GL_A GL_C"},
        {"a prefix of a name", "GL_A GL_EXT_geometry_shader4", "GL_EXT_geometry_shader", "GL_A GL_EXT_geometry_shader4"},
        {"the end of another name", "GL_ARB_GL_EXT_foo GL_B", "GL_EXT_foo", "GL_ARB_GL_EXT_foo GL_B"},
        {"the first and the last", "GL_A GL_B GL_C", "GL_A,GL_C", "GL_B"},
        {"every separator and empty names", "GL_A GL_B GL_C GL_D", ";GL_B\t\nGL_D,,", "GL_A GL_C"},
        {"a name twice in the list", "GL_A GL_B GL_A", "GL_A", "GL_B"},
        {"nothing disabled", "GL_A GL_B", "", "GL_A GL_B"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGLStringFilter::filterExtensions(c.list, c.disabled), c.expected) << c.what;

    EXPECT_STREQ(CGLStringFilter::filterAnswer(GL_VERSION, nullptr), "1.5");
    EXPECT_STREQ(CGLStringFilter::filterAnswer(GL_VERSION, "4.5 Mesa"), "4.5 Mesa");
    EXPECT_STREQ(CGLStringFilter::filterAnswer(GL_VENDOR, nullptr), "<null>");
    EXPECT_STREQ(CGLStringFilter::filterAnswer(GL_RENDERER, nullptr), "<null>");
    EXPECT_STREQ(CGLStringFilter::filterAnswer(GL_RENDERER, "llvmpipe"), "llvmpipe");
    // Unlike the version, vendor and renderer, this text has no substitute: the null comes back as
    // it went in, so whoever asks for it must still expect one.
    EXPECT_EQ(CGLStringFilter::filterAnswer(GL_SHADING_LANGUAGE_VERSION, nullptr), nullptr);
}

// The filter caches its list on the first request of the process; this is the only test of the
// executable that starts the engine, so that request is the engine's.
TEST(CGLStringFilter, theEnginesCapabilitiesLoseADisabledExtension) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no X server";
    const char* disabled = "GL_EXT_texture_filter_anisotropic";
    quillotest::FreshUserDefaults defaults;
    // The value comes first and the key second.
    zelkcore::CXSettings::setStringValueForKey(disabled, "APDisabledGLExtension");
    zelkcore::CGlobals globals;
    ASSERT_TRUE(globals.init(false));
    ASSERT_TRUE(zelkcore::CSettings::getSingleton());
    EXPECT_EQ(zelkcore::CSettings::getSingleton()->getDisabledGLExtensions(), disabled);

    const char* seen = CGLStringFilter::getFilteredExtensions();
    ASSERT_TRUE(seen) << "the engine asked through the filter";
    // Whole names only: both lists padded with a space on each side.
    std::string list(" "), name(" ");
    list.append(seen).push_back(' ');
    name.append(disabled).push_back(' ');
    EXPECT_EQ(list.find(name), std::string::npos);
    EXPECT_NE(std::string(seen).find("GL_ARB_vertex_buffer_object"), std::string::npos) << "the others stay";
    const Ogre::RenderSystemCapabilities* capabilities = Ogre::Root::getSingleton().getRenderSystem()->getCapabilities();
    ASSERT_TRUE(capabilities);
    // The list above is the filter's own answer; this shows that Ogre drew its conclusion from the
    // same shortened list.
    EXPECT_FALSE(capabilities->hasCapability(Ogre::RSC_ANISOTROPY));
    globals.destroy();
}

} // namespace
