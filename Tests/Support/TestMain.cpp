// The main of every test executable: before any test runs, HOME and the XDG folders point below the
// build's test folder, so that settings, the application data folder and engine logs written by
// tests never reach the user's own, whether the tests run under ctest or by hand.
//
// ctest runs every test in a process of its own, many at once, and the environment's start-up
// erases and locks folders in the application data folder; so each process gets a data folder of
// its own, removed when it ends. The settings live in it too: a test that saves a preference
// (units, scale) must not change what the tests run after it start from. A process whose tests failed keeps it, and names it last in its
// output: the engine log there ("QuilloOgre.log") is often what explains the failure.
//
// What else the machine has beyond scripts/setup's packages must not change an answer either: the
// fonts are only the ones scripts/setup installs (Support/fonts.conf), the language and number
// formats are the C locale's (a test that needs another sets its own), no desktop's theme, style
// or scaling reaches the toolkit and no override changes the GL driver. The programs that tests
// start inherit all of it.
//
// A test skips when what it needs is missing (a local fake server that cannot start, a package a
// developer did not install). Where everything is installed, as scripts/test makes sure, a skip
// means a check that did not run: with QUILLO_SKIP_IS_FAILURE set (and not "0") a skipped test
// fails, with the reason it gave.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

void useOnlyWhatSetupInstalls() {
    setenv("FONTCONFIG_FILE", QUILLO_TEST_FONTCONFIG, 1);
    unsetenv("FONTCONFIG_PATH");
    setenv("LANG", "C.UTF-8", 1);
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY",
                             "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT",
                             "LC_IDENTIFICATION"})
        unsetenv(name);
    // The toolkit picks a desktop's theme (its fonts, palette, icons) by these.
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                             "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                             "QT_FONT_DPI"})
        unsetenv(name);
    // The GL driver is Mesa's software one under the virtual X server; these would trade it or its
    // extensions for others.
    for (const char* name : {"GALLIUM_DRIVER", "MESA_LOADER_DRIVER_OVERRIDE", "MESA_GL_VERSION_OVERRIDE",
                             "MESA_GLSL_VERSION_OVERRIDE", "MESA_EXTENSION_OVERRIDE", "LIBGL_ALWAYS_INDIRECT",
                             "__GLX_VENDOR_LIBRARY_NAME"})
        unsetenv(name);
}

// Turns a skip into a failure of the same test. It must hear the test's end before the result
// printer does, so that the printer reports the failure: end events reach listeners last added
// first.
class CSkipIsFailure : public testing::EmptyTestEventListener {
public:
    void OnTestEnd(const testing::TestInfo& test) override {
        const testing::TestResult* result = test.result();
        if (!result || !result->Skipped())
            return;
        std::string reasons;
        for (int i = 0; i < result->total_part_count(); ++i)
            if (result->GetTestPartResult(i).skipped())
                reasons += std::string("\n") + result->GetTestPartResult(i).message();
        ADD_FAILURE() << "the test skipped, and QUILLO_SKIP_IS_FAILURE makes a skip a failure:" << reasons;
    }
};

bool skipIsFailure() {
    const char* value = std::getenv("QUILLO_SKIP_IS_FAILURE");
    return value && *value && std::string(value) != "0";
}

} // namespace

int main(int argc, char** argv) {
    useOnlyWhatSetupInstalls();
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
    if (skipIsFailure())
        testing::UnitTest::GetInstance()->listeners().Append(new CSkipIsFailure);
    const int result = RUN_ALL_TESTS();
    if (result != 0) {
        std::fprintf(stderr, "The data folder of the failed tests, with their engine log, is kept: %s\n", data.c_str());
        return result;
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return result;
}
