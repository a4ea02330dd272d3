#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestFiles.h"
#include "Tests/Support/TestLocales.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <locale.h>
#include <string>

namespace {

using zelkcore::CXUserDefaults;
using quillotest::TemporaryFolder;

std::string readFile(const std::filesystem::path& path) { return quillotest::readText(path); }

TEST(CXUserDefaults, everyKindOfValueSurvivesARestart) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "sub" / "Preferences.plist").string();
    {
        CXUserDefaults defaults(path);
        defaults.setValue("b", true);
        defaults.setValue("i", int64_t(-42));
        defaults.setValue("big", int64_t(1) << 40);
        defaults.setValue("f", 0.25);
        defaults.setValue("s", std::string("Odes\u2019ka"));
        defaults.setValue("gone", int64_t(1));
        defaults.removeValue("gone");
    }
    CXUserDefaults reopened(path);
    EXPECT_EQ(reopened.value("b"), CXUserDefaults::Value(true));
    EXPECT_EQ(reopened.value("i"), CXUserDefaults::Value(int64_t(-42)));
    EXPECT_EQ(reopened.value("big"), CXUserDefaults::Value(int64_t(1) << 40));
    EXPECT_EQ(reopened.value("f"), CXUserDefaults::Value(0.25));
    EXPECT_EQ(reopened.value("s"), CXUserDefaults::Value(std::string("Odes\u2019ka")));
    EXPECT_FALSE(reopened.hasValue("gone"));
    EXPECT_FALSE(reopened.value("missing").has_value());
}

TEST(CXUserDefaults, aDamagedFileIsKeptAsideAndNeverOverwritten) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "Preferences.plist";
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist><dict><key>APx</key><integ";
    CXUserDefaults defaults(path.string());
    EXPECT_FALSE(defaults.hasValue("APx"));
    defaults.setValue("APy", int64_t(3));
    EXPECT_EQ(readFile(path.string() + ".damaged"), "<?xml version=\"1.0\"?><plist><dict><key>APx</key><integ");
    EXPECT_EQ(CXUserDefaults(path.string()).value("APy"), CXUserDefaults::Value(int64_t(3)));
}

TEST(CXUserDefaults, aFileThatCouldNotBeReadBackIsTreatedAsDamaged) {
    std::string nested = "<dict><key>k</key>";
    for (int i = 0; i < 200000; ++i)
        nested += "<array>";
    const std::string files[] = {
        // A zero byte inside a string: the library's string copy asserts on it.
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>APName</key><string>a") + '\0' +
            "b</string></dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>APName</key><string>\xFF</string></dict></plist>",
        "<?xml version=\"1.0\"?><plist version=\"1.0\">" + nested,
    };
    for (const std::string& content : files) {
        TemporaryFolder folder;
        const std::filesystem::path path = folder.path() / "Preferences.plist";
        std::ofstream(path, std::ios::binary) << content;
        testing::internal::CaptureStderr();
        CXUserDefaults defaults(path.string());
        EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a readable settings file"), std::string::npos);
        EXPECT_FALSE(defaults.hasValue("APName"));
        EXPECT_EQ(readFile(path.string() + ".damaged"), content);
    }

    // Text the reader would refuse is never written.
    TemporaryFolder folder;
    const std::string path = (folder.path() / "Preferences.plist").string();
    CXUserDefaults defaults(path);
    defaults.setValue("APName", std::string("a\0b", 3));
    defaults.setValue("APBytes", std::string("\xFF"));
    defaults.setValue("AP\xFF", true);
    defaults.setValue("APKept", std::string("K\u00fcche"));
    CXUserDefaults reopened(path);
    EXPECT_FALSE(reopened.hasValue("APName"));
    EXPECT_FALSE(reopened.hasValue("APBytes"));
    EXPECT_EQ(reopened.value("APKept"), CXUserDefaults::Value(std::string("K\u00fcche")));
    EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// The toolkit sets the process locale from the environment; reals must still read and write in
// the C form, or a stored 0.5 would read as 0 and be written back as 0 for good.
TEST(CXUserDefaults, realsKeepTheirValueUnderALocaleWithADecimalComma) {
    QUILLO_REQUIRE_LOCALE("de_DE.UTF-8");
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "Preferences.plist";
    std::ofstream(path) << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>APHalf</key><real>0.5</real>"
                           "</dict></plist>";
    const std::string previous = setlocale(LC_ALL, nullptr);
    ASSERT_NE(setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    {
        CXUserDefaults defaults(path.string());
        EXPECT_EQ(defaults.value("APHalf"), CXUserDefaults::Value(0.5));
        defaults.setValue("APQuarter", 0.25);
    }
    CXUserDefaults reopened(path.string());
    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(reopened.value("APHalf"), CXUserDefaults::Value(0.5));
    EXPECT_EQ(reopened.value("APQuarter"), CXUserDefaults::Value(0.25));
}

TEST(CXUserDefaults, valuesOfKindsItDoesNotReadAreKept) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "Preferences.plist";
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>SharedToolbar3.0</key><dict><key>items</key><array><string>wall</string></array>"
                           "</dict></dict></plist>";
    CXUserDefaults defaults(path.string());
    EXPECT_TRUE(defaults.hasValue("SharedToolbar3.0"));
    EXPECT_FALSE(defaults.value("SharedToolbar3.0").has_value());
    defaults.setValue("APz", true);
    const std::string written = readFile(path);
    EXPECT_NE(written.find("<string>wall</string>"), std::string::npos) << written;
}

TEST(CXUserDefaults, aTreeValueIsStoredAsACopyAndReadBackAfterARestart) {
    TemporaryFolder folder;
    const std::string path = (folder.path() / "Preferences.plist").string();
    plist_t position = plist_new_dict();
    plist_dict_set_item(position, "version", plist_new_uint(2));
    plist_t subviews = plist_new_array();
    plist_array_append_item(subviews, plist_new_string("{{0, 0}, {120, 100}}"));
    plist_dict_set_item(position, "subviews", subviews);
    {
        CXUserDefaults defaults(path);
        EXPECT_TRUE(defaults.setPropertyList("RWSplitView Position Main", position));
        plist_dict_set_item(position, "version", plist_new_uint(3));
        // Text that could not be read back is refused, and the stored value stays.
        plist_t broken = plist_new_dict();
        plist_dict_set_item(broken, "frame", plist_new_string("\xff\xfe"));
        EXPECT_FALSE(defaults.setPropertyList("RWSplitView Position Main", broken));
        EXPECT_FALSE(defaults.setPropertyList("\xff", position));
        EXPECT_FALSE(defaults.setPropertyList("none", nullptr));
        plist_free(broken);
    }
    plist_free(position);
    CXUserDefaults reopened(path);
    plist_t stored = static_cast<plist_t>(reopened.copyPropertyList("RWSplitView Position Main"));
    ASSERT_NE(stored, nullptr);
    uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(stored, "version"), &version);
    EXPECT_EQ(version, 2u) << "the store kept its own copy";
    EXPECT_EQ(plist_array_get_size(plist_dict_get_item(stored, "subviews")), 1u);
    plist_free(stored);
    EXPECT_EQ(reopened.copyPropertyList("missing"), nullptr);
}

TEST(CXUserDefaults, aBatchWritesOnceAtItsEnd) {
    TemporaryFolder folder;
    const std::filesystem::path path = folder.path() / "Preferences.plist";
    CXUserDefaults defaults(path.string());
    {
        CXUserDefaults::Batch batch(defaults);
        defaults.setValue("APa", int64_t(1));
        defaults.setValue("APb", int64_t(2));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    const std::string written = readFile(path);
    EXPECT_NE(written.find("APa"), std::string::npos);
    EXPECT_NE(written.find("APb"), std::string::npos);
}

} // namespace
