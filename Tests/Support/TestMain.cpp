// The main of every test executable: before any test runs, HOME and the XDG folders point below the
// build's test folder, so that settings, the application data folder and engine logs written by
// tests never reach the user's own, whether the tests run under ctest or by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const std::string home = QUILLO_TEST_HOME;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
