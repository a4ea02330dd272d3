#include "Core/Qt/CXToolkitServicesQt.h"

#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Qt/CXRunLoopQt.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <variant>

namespace quillotest {
namespace {

using namespace zelkcore;

TEST(CXToolkitServicesQtTest, theCoreServicesAreThoseOfQt) {
    EXPECT_NE(dynamic_cast<CXRunLoopQt*>(&CXRunLoop::main()), nullptr);
    EXPECT_NE(CXPasteboard::general(), nullptr);
}

TEST(CXToolkitServicesQtTest, numbersAreReadInCWhateverTheApplicationsLocale) {
    QUILLO_REQUIRE_LOCALE("de_DE.UTF-8");
    // The application object took the German locale from the environment; numbers went back to C.
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
    EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(std::atof("0.5"), 0.5);
    // The preferences file is read by a C library that parses numbers in the process locale.
    TemporaryFolder folder;
    const std::string path = (folder.path() / "Preferences.plist").string();
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                           "<key>APZoom</key><real>0.5</real></dict></plist>\n";
    const CXUserDefaults defaults(path);
    const std::optional<CXUserDefaults::Value> zoom = defaults.value("APZoom");
    ASSERT_TRUE(zoom && std::holds_alternative<double>(*zoom));
    EXPECT_EQ(std::get<double>(*zoom), 0.5);
}

} // namespace
} // namespace quillotest
