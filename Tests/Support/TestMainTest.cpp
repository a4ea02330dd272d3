// The test main keeps the data folder of a process whose tests failed, so that the engine log a
// failure message names can still be read. The test runs its own executable once more with a test
// that fails on purpose.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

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

} // namespace
} // namespace quillotest
