// The test main keeps the data folder of a process whose tests failed, so that the engine log a
// failure message names can still be read, and with QUILLO_SKIP_IS_FAILURE set a skipped test
// fails. The tests run their own executable once more with a test that fails or skips on purpose.
// It also keeps the fonts and the locale to what scripts/setup installs.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <sys/wait.h>

namespace quillotest {
namespace {

constexpr const char* kFailOnPurpose = "QUILLO_TEST_MAIN_FAIL_ON_PURPOSE";
constexpr const char* kSkipOnPurpose = "QUILLO_TEST_MAIN_SKIP_ON_PURPOSE";
constexpr const char* kKeptLine = "with their engine log, is kept: ";

// The command's output and error output; `status`, when given, gets its exit status (-1 when it
// did not end normally).
std::string runCapturingOutput(const std::string& command, int* status = nullptr) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    const int ended = pclose(pipe);
    if (status)
        *status = ended != -1 && WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
    return output;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts)
        text.append(part);
    return text;
}

// This executable run again on one of its tests, with the environment's assignments before it.
std::string runThisTest(std::initializer_list<std::string_view> assignments, const char* test, int* status = nullptr) {
    std::string command;
    for (const std::string_view assignment : assignments)
        command.append(assignment).append(" ");
    command.append(joined({"'", std::filesystem::read_symlink("/proc/self/exe").string(), "' --gtest_filter=", test,
                           " 2>&1"}));
    return runCapturingOutput(command, status);
}

// The data folder a failed run names as kept; empty when it names none.
std::filesystem::path keptFolder(const std::string& output) {
    const size_t at = output.find(kKeptLine);
    if (at == std::string::npos)
        return {};
    const size_t start = at + std::string(kKeptLine).size();
    return output.substr(start, output.find('\n', start) - start);
}

TEST(TestMain, keepsTheDataFolderOfAFailedRunAndNamesIt) {
    if (std::getenv(kFailOnPurpose)) {
        std::ofstream(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "QuilloOgre.log") << "engine log";
        FAIL() << "failing on purpose";
    }
    const std::string output =
        runThisTest({joined({kFailOnPurpose, "=1"})}, "TestMain.keepsTheDataFolderOfAFailedRunAndNamesIt");
    const std::filesystem::path kept = keptFolder(output);
    ASSERT_FALSE(kept.empty()) << output;
    std::ifstream log(kept / "QuilloOgre.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "engine log");
    std::filesystem::remove_all(kept);
}

// Where everything is installed a skip is a check that did not run: with QUILLO_SKIP_IS_FAILURE
// set the skipping test fails, its reason given, and the run ends with a failing status; with it
// "0" or unset the skip passes.
TEST(TestMain, aSkipFailsTheRunWhereSkipsAreFailures) {
    if (std::getenv(kSkipOnPurpose))
        GTEST_SKIP() << "skipping on purpose";
    constexpr const char* kTest = "TestMain.aSkipFailsTheRunWhereSkipsAreFailures";
    const std::string skipping = joined({kSkipOnPurpose, "=1"});
    int status = -1;
    const std::string failed = runThisTest({skipping, "QUILLO_SKIP_IS_FAILURE=1"}, kTest, &status);
    EXPECT_EQ(status, 1) << failed;
    const size_t failure = failed.find("QUILLO_SKIP_IS_FAILURE makes a skip a failure:");
    EXPECT_TRUE(failure != std::string::npos && failed.find("skipping on purpose", failure) != std::string::npos)
        << failed;
    EXPECT_NE(failed.find(joined({"[  FAILED  ] ", kTest})), std::string::npos) << failed;
    if (const std::filesystem::path kept = keptFolder(failed); !kept.empty())
        std::filesystem::remove_all(kept);
    for (const char* assignment : {"QUILLO_SKIP_IS_FAILURE=0", "QUILLO_SKIP_IS_FAILURE="}) {
        const std::string passed = runThisTest({skipping, assignment}, kTest, &status);
        EXPECT_EQ(status, 0) << assignment << "\n" << passed;
        EXPECT_NE(passed.find(joined({"[  SKIPPED ] ", kTest})), std::string::npos) << assignment << "\n" << passed;
        EXPECT_EQ(keptFolder(passed), std::filesystem::path()) << assignment;
    }
}

// Whatever fonts the machine has besides, fontconfig lists only the ones scripts/setup installs,
// and the generic families resolve to them.
TEST(TestMain, showsOnlyTheFontsThatSetupInstalls) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    ASSERT_NE(config, nullptr);
    FcPattern* all = FcPatternCreate();
    FcObjectSet* file = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(config, all, file);
    ASSERT_NE(fonts, nullptr);
    EXPECT_GT(fonts->nfont, 0);
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        ASSERT_EQ(FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path), FcResultMatch);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(path)).rfind("/usr/share/fonts/truetype/dejavu/", 0), 0u)
            << path;
    }
    FcFontSetDestroy(fonts);
    FcObjectSetDestroy(file);
    FcPatternDestroy(all);
    for (const auto& [generic, family] : {std::pair{"monospace", "DejaVu Sans Mono"}, std::pair{"sans-serif", "DejaVu Sans"},
                                          std::pair{"Sans Serif", "DejaVu Sans"}, std::pair{"serif", "DejaVu Serif"}}) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(generic));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* name = nullptr;
        ASSERT_TRUE(match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) << generic;
        EXPECT_STREQ(reinterpret_cast<const char*>(name), family) << generic;
        FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
}

TEST(TestMain, startsEveryTestInTheCLocale) {
    EXPECT_STREQ(std::getenv("LANG"), "C.UTF-8");
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_NUMERIC", "LC_MESSAGES"})
        EXPECT_EQ(std::getenv(name), nullptr) << name;
}

} // namespace
} // namespace quillotest
