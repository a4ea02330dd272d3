#pragma once
// Pictures a program test keeps for whoever reads its run: the screen as the test saw it, written
// under the build's test output as Testing/Screenshots/<name>.png.

#include <QImage>
#include <QString>

#include <filesystem>
#include <string>

namespace quillotest {

inline std::filesystem::path screenshotsFolder() {
    return std::filesystem::path(QUILLO_TEST_RESOURCES_DIR).parent_path() / "Testing" / "Screenshots";
}

// Writes the picture; a picture that cannot be written is no failure of what the test checks.
inline void keepScreenshot(const QImage& picture, const std::string& name) {
    std::error_code ignored;
    std::filesystem::create_directories(screenshotsFolder(), ignored);
    picture.save(QString::fromStdString((screenshotsFolder() / (name + ".png")).string()), "PNG");
}

} // namespace quillotest
