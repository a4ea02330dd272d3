#include "Core/Qt/CXToolkitServicesQt.h"

#include "Core/Foundation/Data/CXPasteboard.h"
#include "Core/Foundation/System/CXRunLoop.h"
#include "Core/Qt/CXRunLoopQt.h"
#include "Tests/Support/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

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
}

} // namespace
} // namespace quillotest
