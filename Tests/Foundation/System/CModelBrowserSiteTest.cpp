#include "Core/Foundation/System/CModelBrowserSite.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Support/FreshUserDefaults.h"

#include <gtest/gtest.h>

namespace {

using zelkcore::CModelBrowserSite;
using zelkcore::CXSettings;

TEST(CModelBrowserSite, onlyAnHttpsHomePageMakesASiteAndItsHostsAreTheOnlyOnesAllowed) {
    quillotest::FreshUserDefaults defaults;
    // No site ships; other schemes, no host or junk make none either.
    for (const char* home : {"", "http://models.example/", "https://", "file:///home/models", "models.example",
                             "https://models example/", "javascript:alert(1)"}) {
        CXSettings::setStringValueForKey(home, CModelBrowserSite::kHomeKey);
        EXPECT_EQ(CModelBrowserSite::homeAddress(), "") << home;
        EXPECT_TRUE(CModelBrowserSite::allowedHosts().empty()) << home;
        EXPECT_FALSE(CModelBrowserSite::isAllowedHttpsAddress("https://models.example/a")) << home;
    }

    CXSettings::setStringValueForKey("HTTPS://Models.Example:8443/start?x=1", CModelBrowserSite::kHomeKey);
    CXSettings::setStringValueForKey(" cdn.models.example,Files.Example;; models.example ",
                                     CModelBrowserSite::kAllowedHostsKey);
    EXPECT_EQ(CModelBrowserSite::homeAddress(), "HTTPS://Models.Example:8443/start?x=1");
    EXPECT_EQ(CModelBrowserSite::allowedHosts(),
              (std::vector<std::string>{"models.example", "cdn.models.example", "files.example"}));
    struct Case {
        const char* address;
        bool allowed;
    } cases[] = {
        {"https://models.example/model.html?id=7", true},
        {"https://MODELS.example:1/", true},
        {"https://files.example/a.dae", true},
        {"http://models.example/", false},
        {"https://models.example.evil.example/", false},
        {"https://evil.example/?https://models.example/", false},
        {"https://user@evil.example/", false},
        {"https://models.example@evil.example/", false},
        {"ftp://models.example/", false},
        {"", false},
        {"/relative/page", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CModelBrowserSite::isAllowedHttpsAddress(c.address), c.allowed) << c.address;
    EXPECT_FALSE(CModelBrowserSite::isAllowedHost(""));
}

TEST(CModelBrowserSite, modelTypesAreTheImportersFormatsUnlessConfigured) {
    quillotest::FreshUserDefaults defaults;
    for (const char* type : {"model/vnd.collada+xml", "application/vnd.google-earth.kmz", "Model/OBJ",
                             "application/zip; charset=binary", "application/vnd.autodesk.fbx"})
        EXPECT_TRUE(CModelBrowserSite::isModelType(type)) << type;
    for (const char* type : {"text/html", "application/octet-stream", "", ";", "application/vnd.sketchup.skp"})
        EXPECT_FALSE(CModelBrowserSite::isModelType(type)) << type;

    CXSettings::setStringValueForKey("application/vnd.sketchup.skp model/vnd.collada+xml",
                                     CModelBrowserSite::kModelTypesKey);
    EXPECT_EQ(CModelBrowserSite::modelTypes(),
              (std::vector<std::string>{"application/vnd.sketchup.skp", "model/vnd.collada+xml"}));
    EXPECT_TRUE(CModelBrowserSite::isModelType("application/vnd.sketchup.skp"));
    EXPECT_FALSE(CModelBrowserSite::isModelType("model/obj"));
}

// A redirect's host is read as libcurl follows it: relative targets stay on the current host,
// spaces are encoded rather than refused, and what libcurl would not follow has no host.
TEST(CModelBrowserSite, aRedirectLeadsToTheHostLibcurlWouldFollowItTo) {
    const std::string from = "https://models.example/start.obj";
    const struct {
        const char* location;
        const char* host;
    } cases[] = {
        {"/m.obj", "models.example"},
        {"m b.obj", "models.example"},
        {"?id=7", "models.example"},
        {"https://Other.Example/a b", "other.example"},
        {"//other.example/x", "other.example"},
        {"https:/other.example/x", "other.example"},
        {"https:other.example/x", ""},
        {"https://other.example/a\tb", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CModelBrowserSite::redirectHostOf(from, c.location), c.host) << c.location;
    EXPECT_EQ(CModelBrowserSite::redirectHostOf("/not/absolute", "/m.obj"), "");
}

} // namespace
