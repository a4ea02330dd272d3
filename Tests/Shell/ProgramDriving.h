#pragma once
// Driving the running program from a test through the X server: starting it on a document, finding
// its settled window, choosing from its menus with the real pointer, saving and quitting by keyboard.

#include "Tests/Shell/ProgramRuns.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"

#include <QProcess>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace quillotest {

inline std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program on the document in its own home.
inline void startProgram(QProcess& process, const TemporaryFolder& home, const std::string& path) {
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {QString::fromStdString(path)});
    ASSERT_TRUE(process.waitForStarted(30000));
}

// Finds the program's window by its title, once it has settled on the screen, so that pointer
// positions from a grab's frames land where they were printed.
inline void waitForSettledWindow(const char* title, XWindowFrame& window) {
    ASSERT_TRUE(findXWindow(title, 60000, window)) << "no window";
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(findXWindow(title, 1000, window));
}

// Opens the menu whose title lies at `title` and chooses its item at `item` (both in the window's
// frame, as a grab printed them) with the real pointer.
inline void chooseFromMenu(const XWindowFrame& window, const QRect& title, const QRect& item) {
    ASSERT_TRUE(clickXPointer(window.x + title.center().x(), window.y + title.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_TRUE(clickXPointer(window.x + item.center().x(), window.y + item.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

// Ctrl+Q and the program's normal end; a program that does not end is killed.
inline void quitProgram(QProcess& process, const char* title) {
    ASSERT_TRUE(pressCtrlKeyInWindow(title, 'q', 10000));
    const bool finished = process.waitForFinished(60000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    ASSERT_TRUE(finished) << process.readAll().toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
}

// Ctrl+S in the program's window, then waits until the file's bytes change (the saved document
// holds the window's frame, so they always do) and a moment more for the write to end.
inline void saveInWindow(const char* title, const std::string& path) {
    const std::string before = contentsOf(path);
    EXPECT_TRUE(pressCtrlKeyInWindow(title, 's', 10000));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (contentsOf(path) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// Ctrl+S, waiting until the file's bytes change (the saved document holds the window's frame, so
// they always do), then Ctrl+Q and the program's normal end.
inline void saveAndQuit(QProcess& process, const char* title, const std::string& path, const std::string& before,
                        int firstKeyTimeout = 10000) {
    ASSERT_TRUE(pressCtrlKeyInWindow(title, 's', firstKeyTimeout)) << "no window";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (contentsOf(path) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(contentsOf(path), before);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, title));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

} // namespace quillotest
