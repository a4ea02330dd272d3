// The test main keeps the data folder of a process whose tests failed, so that the engine log a
// failure message names can still be read. The test runs its own executable once more with a test
// that fails on purpose. It also keeps the fonts and the locale to what scripts/setup installs.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace quillotest {
namespace {

constexpr const char* kFailOnPurpose = "QUILLO_TEST_MAIN_FAIL_ON_PURPOSE";
constexpr const char* kKeptLine = "with their engine log, is kept: ";

std::string runCapturingOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    std::array<char, 4096> buffer{};
    while (size_t read = std::fread(buffer.data(), 1, buffer.size(), pipe))
        output.append(buffer.data(), read);
    pclose(pipe);
    return output;
}

TEST(TestMain, keepsTheDataFolderOfAFailedRunAndNamesIt) {
    if (std::getenv(kFailOnPurpose)) {
        std::ofstream(std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "QuilloOgre.log") << "engine log";
        FAIL() << "failing on purpose";
    }
    std::string command = kFailOnPurpose;
    command += "=1 '";
    command += std::filesystem::read_symlink("/proc/self/exe").string();
    command += "' --gtest_filter=TestMain.keepsTheDataFolderOfAFailedRunAndNamesIt 2>&1";
    const std::string output = runCapturingOutput(command);
    const size_t at = output.find(kKeptLine);
    ASSERT_NE(at, std::string::npos) << output;
    const size_t start = at + std::string(kKeptLine).size();
    const std::filesystem::path kept = output.substr(start, output.find('\n', start) - start);
    std::ifstream log(kept / "QuilloOgre.log");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "engine log");
    std::filesystem::remove_all(kept);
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
