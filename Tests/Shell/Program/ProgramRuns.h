#pragma once
// Running the real program from a test: its own home apart from the test process's, a start that
// quits by itself, and the view frames a grab prints.

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Support/TemporaryFolder.h"

#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillotest {

// The program's first start shows its welcome window and its project gallery. The tests of
// documents and windows start as a user who turned both off does, on an untitled document; a test
// of the first start asks for `freshSettings`, which leaves the settings as they are.
inline QProcessEnvironment programEnvironment(const TemporaryFolder& home, bool freshSettings = false) {
    if (!freshSettings) {
        const std::filesystem::path preferences =
            home.path() / "config" / zelkcore::CXSettings::getFullApplicationName() / "Preferences.plist";
        std::error_code ignored;
        std::filesystem::create_directories(preferences.parent_path(), ignored);
        zelkcore::CXUserDefaults defaults(preferences.string());
        for (const char* key : {"APShowWelcomeDialog", "APShowAssistantOnStartup"})
            if (!defaults.value(key))
                defaults.setValue(key, false);
        defaults.synchronize();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    const QString root = QString::fromStdString(home.path().string());
    environment.insert("HOME", root);
    environment.insert("XDG_DATA_HOME", root + "/data");
    environment.insert("XDG_CONFIG_HOME", root + "/config");
    environment.insert("XDG_CACHE_HOME", root + "/cache");
    return environment;
}

// Runs the program with "--quit-after-start" and the given arguments; status is its exit code, or
// -1 when it crashed or did not end within two minutes (then it is killed and nothing is answered).
inline QString runQuitAfterStart(const QStringList& arguments, const TemporaryFolder& home, int& status) {
    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, QStringList{"--quit-after-start"} + arguments);
    status = -1;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

// The frame "--grab-after-start" printed for a view ("plan", "3d", "elevation"), in the shot's pixels;
// empty when the output names no such view.
inline QRect frameOf(const QString& output, const QString& name) {
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.trimmed().split(' ');
        if (words.size() == 5 && words[0] == name)
            return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    }
    return QRect();
}

// Where the program shows a document's plan at start-up, as "--grab-after-start" prints it: the
// plan's frame, the line from the plan's origin one metre along x and along y (its height is
// negative: y runs up), and the Object tab; the output for failure messages.
struct PlanFrames {
    QString output;
    QRect plan, unit, objectTab;
    // The window point of a plan point in metres.
    QPoint at(float x, float y) const {
        return unit.topLeft() + QPoint(int(x * float(unit.width())), int(y * float(unit.height())));
    }
};

// Opens the document once and quits, with "shot.png" written into the folder; the test fails when
// the program did not end well or printed no plan, no Object tab or a unit line under 20 pixels.
inline PlanFrames planFramesAtStart(const TemporaryFolder& folder, const TemporaryFolder& home,
                                    const std::string& document) {
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    PlanFrames frames;
    frames.output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document)}, home, status);
    EXPECT_EQ(status, 0) << frames.output.toStdString();
    frames.plan = frameOf(frames.output, "plan");
    frames.unit = frameOf(frames.output, "planunit");
    frames.objectTab = frameOf(frames.output, "objecttab");
    EXPECT_FALSE(frames.plan.isEmpty() || frames.objectTab.isEmpty() || frames.unit.width() < 20)
        << frames.output.toStdString();
    return frames;
}

// The program's window grabbed at start-up, with the frames of its plan and 3D view two pixels
// inside their borders.
struct ProgramShot {
    QImage image;
    QRect plan, view3D;
};

// Opens the document in the program and grabs the window into `name` in the folder. A document that
// shows only the 3D view has no plan frame.
inline ProgramShot grabProgram(const TemporaryFolder& folder, const std::string& document, const char* name) {
    TemporaryFolder home;
    const QString path = QString::fromStdString((folder.path() / name).string());
    int status = -1;
    const QString output = runQuitAfterStart({"--grab-after-start", path, QString::fromStdString(document)}, home, status);
    EXPECT_EQ(status, 0) << output.toStdString();
    ProgramShot shot{QImage(path), frameOf(output, "plan").adjusted(2, 2, -2, -2),
                     frameOf(output, "3d").adjusted(2, 2, -2, -2)};
    EXPECT_FALSE(shot.image.isNull()) << output.toStdString();
    EXPECT_TRUE((frameOf(output, "plan").isNull() || shot.image.rect().contains(shot.plan)) &&
                shot.image.rect().contains(shot.view3D))
        << output.toStdString();
    return shot;
}

// Two pixels differ by more than antialiasing and the software renderer's noise.
inline bool pixelsDiffer(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24;
}

// The export tests' house document copied into `folder` as "<title>.qlzd", and the frame of the
// File menu's title in the window of a start of the program on it that quits by itself.
inline void startOnExportHouse(const TemporaryFolder& folder, const TemporaryFolder& home, const char* title,
                               std::filesystem::path& document, QRect& fileMenu) {
    std::string fileName = title;
    fileName += ".qlzd";
    document = folder.path() / fileName;
    std::string house = QUILLO_SOURCE_DIR;
    house += "/Tests/Data/Export/house.qlzd";
    std::filesystem::copy_file(house, document);
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    const QString output =
        runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(document.string())}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    fileMenu = frameOf(output, "menubar_File");
    ASSERT_FALSE(fileMenu.isEmpty()) << output.toStdString();
}

// The output and errors of a shell command, ending in a line "status=N" with its exit status.
inline std::string runShellCommand(const std::string& command) {
    std::string text;
    FILE* pipe = popen((command + " 2>&1; echo status=$?").c_str(), "r");
    if (!pipe)
        return text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    pclose(pipe);
    return text;
}

// Makes the web engine of a program run in `home` trust the certificate authority in `caPem`, as
// a user who added it to the desktop's certificate store would: the engine reads the NSS database
// of $HOME/.pki/nssdb. It must be made before the program's first start in that home, since the
// engine makes an empty one of its own otherwise. An empty text when it worked, else certutil's
// words.
inline std::string trustAuthorityInWebEngine(const TemporaryFolder& home, const std::string& caPem) {
    const std::string database = (home.path() / ".pki" / "nssdb").string();
    std::error_code ignored;
    std::filesystem::create_directories(database, ignored);
    // Input from nowhere: certutil asks for a password on the terminal when anything is amiss.
    const std::string command = "certutil -N --empty-password -d 'sql:" + database + "' </dev/null && certutil -A -t 'C,,' -n quillo-test -i '" +
                                caPem + "' -d 'sql:" + database + "' </dev/null";
    const std::string output = runShellCommand(command);
    return output.size() >= 9 && output.compare(output.size() - 9, 9, "status=0\n") == 0 ? std::string() : output;
}

} // namespace quillotest
