// The main of every test executable: before any test runs, HOME and the XDG folders point below the
// build's test folder, so that settings, the application data folder and engine logs written by
// tests never reach the user's own, whether the tests run under ctest or by hand.
//
// ctest runs every test in a process of its own, many at once, and the environment's start-up
// erases and locks folders in the application data folder; so each process gets a data folder of
// its own, removed when it ends. The settings live in it too: a test that saves a preference
// (units, scale) must not change what the tests run after it start from. A process whose tests failed keeps it, and names it last in its
// output: the engine log there ("QuilloOgre.log") is often what explains the failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    const std::string home = QUILLO_TEST_HOME;
    std::filesystem::create_directories(home);
    std::string data = home + "/data-XXXXXX";
    if (!mkdtemp(data.data()))
        return 2;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (data + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home + "/cache").c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (result != 0) {
        std::fprintf(stderr, "The data folder of the failed tests, with their engine log, is kept: %s\n", data.c_str());
        return result;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return result;
}
