// The program's engine sees the GL extensions the user's settings disable as missing: the driver's
// answers reach the engine through the program's own string filter.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quillotest {
namespace {

// The engine log's line for anisotropic filtering, as the engine wrote it at the last start.
std::string anisotropyLine(const TemporaryFolder& home) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        if (entry.path().filename() == "QuilloOgre.log") {
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
                if (line.find("Anisotropic filtering:") != std::string::npos)
                    return line.substr(line.find("Anisotropic filtering:"));
        }
    return std::string();
}

std::filesystem::path preferencesOf(const TemporaryFolder& home) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path()))
        if (entry.path().filename() == "Preferences.plist")
            return entry.path();
    return std::filesystem::path();
}

TEST(QuilloGLExtensions, anExtensionTheSettingsDisableIsMissingForTheProgramsEngine) {
    TemporaryFolder home;
    int status = -1;
    // The first start stores the build and the default list; a list the user changes afterwards
    // is kept until the build changes.
    QString output = runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    ASSERT_EQ(anisotropyLine(home), "Anisotropic filtering: yes") << "llvmpipe offers it";
    const std::filesystem::path preferences = preferencesOf(home);
    ASSERT_FALSE(preferences.empty());
    {
        zelkcore::CXUserDefaults defaults(preferences.string());
        defaults.setValue("APDisabledGLExtension", std::string("GL_EXT_texture_filter_anisotropic"));
        ASSERT_TRUE(defaults.synchronize());
    }
    output = runQuitAfterStart({}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    EXPECT_EQ(anisotropyLine(home), "Anisotropic filtering: no");
}

} // namespace
} // namespace quillotest
