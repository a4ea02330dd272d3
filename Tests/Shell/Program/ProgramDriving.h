#pragma once
// Driving the running program from a test through the X server: starting it on a document, finding
// its settled window, choosing from its menus with the real pointer, saving and quitting by keyboard.

#include "Tests/Shell/Program/ProgramRuns.h"
#include "Tests/Shell/XKeyboard.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"

#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {

// What the X server's screen shows now, the program's windows included.
inline QImage screenShot() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0).toImage() : QImage();
}

// What the X server's screen shows now within a frame given in screen coordinates.
inline QImage screenIn(const QRect& frame) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage() : QImage();
}

// Polls until the condition holds or the time is up: the program's views redraw on their own time.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

inline std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts the program on the document in its own home, with the options given before it.
inline void startProgram(QProcess& process, const TemporaryFolder& home, const std::string& path,
                         QStringList options = {}) {
    process.setProcessEnvironment(programEnvironment(home));
    process.setProcessChannelMode(QProcess::MergedChannels);
    options.push_back(QString::fromStdString(path));
    process.start(QUILLO_EXECUTABLE, options);
    ASSERT_TRUE(process.waitForStarted(30000));
}

// Starts the program without a document, so that the welcome window and the gallery come first,
// in the environment given and with the options given. Its web views draw without the GPU and
// their sandbox, which a test's X server and user lack.
inline void startWithoutDocument(QProcess& process, QProcessEnvironment environment, const QStringList& options) {
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, options);
    ASSERT_TRUE(process.waitForStarted(30000));
}

// Finds the program's window by its title, once it has settled on the screen, so that pointer
// positions from a grab's frames land where they were printed.
inline void waitForSettledWindow(const char* title, XWindowFrame& window) {
    ASSERT_TRUE(findXWindow(title, 60000, window)) << "no window";
    // Settled means shown at one place and size for a while on end: the toolkit may map its
    // window anew once the 3D view joins it, which a busy machine takes well over a second to do.
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::seconds(60);
    const auto same = [](const XWindowFrame& a, const XWindowFrame& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    XWindowFrame last = window;
    auto since = clock::now();
    for (;;) {
        ASSERT_LT(clock::now(), deadline) << "the window did not settle";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        XWindowFrame now;
        if (!findXWindow(title, 0, now) || !same(now, last)) {
            last = now;
            since = clock::now();
        } else if (clock::now() - since >= std::chrono::milliseconds(1500)) {
            window = now;
            return;
        }
    }
}

// Opens the menu whose title lies at `title` and chooses its item at `item` (both in the window's
// frame, as a grab printed them) with the real pointer.
inline void chooseFromMenu(const XWindowFrame& window, const QRect& title, const QRect& item) {
    ASSERT_TRUE(clickXPointer(window.x + title.center().x(), window.y + title.center().y()));
    ASSERT_TRUE(waitFor([] { return !shownXPopups().empty(); })) << "the menu did not open";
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

// Presses at `source` (the drag peer's window), carries the pointer to `target` in steps a hand's
// pace apart, so that the peer's drag sees it cross the display, and releases there.
inline void dragXPointer(QPoint source, QPoint target) {
    ASSERT_TRUE(pressXPointer(source.x(), source.y()));
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(40);
        const QPoint from = source + (target - source) * (i - 1) / steps, to = source + (target - source) * i / steps;
        ASSERT_TRUE(moveXPointer(from.x(), from.y(), to.x(), to.y(), 1));
    }
    QTest::qWait(40);
    ASSERT_TRUE(releaseXPointer());
}

// Ctrl, with Shift when asked, and `key` in the program's window, then a moment for it to act.
inline void pressShortcutInWindow(const char* title, const char* key, bool shift) {
    std::vector<InputStep> steps{{"Control_L", true, 30}};
    if (shift)
        steps.push_back({"Shift_L", true, 30});
    steps.push_back({key, true, 30});
    steps.push_back({key, false, 30});
    if (shift)
        steps.push_back({"Shift_L", false, 30});
    steps.push_back({"Control_L", false, 800});
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// Which file a path names now, and when it was last written: the program writes a document into a
// new file that then takes the path's place, so every save gives a new stamp, also one that writes
// the bytes already there.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    long long modifiedNs = -1;
    off_t size = -1;
    bool operator==(const FileStamp&) const = default;
};

inline FileStamp stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return FileStamp();
    return FileStamp{status.st_dev, status.st_ino,
                     static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec, status.st_size};
}

// Waits until the path names another file than `before` or another write of it, then until it
// rests (a writer in place would still be writing); false when nothing was written in 30 s.
inline bool waitForNewWrite(const std::string& path, const FileStamp& before) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stampOf(path) == before)
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (FileStamp last = stampOf(path);; last = stampOf(path)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (stampOf(path) == last || std::chrono::steady_clock::now() > deadline)
            return true;
    }
}

// Ctrl+S in the program's window, then waits until the document has been written again (whether
// or not its bytes changed) and rests.
inline void saveInWindow(const char* title, const std::string& path) {
    const FileStamp before = stampOf(path);
    EXPECT_TRUE(pressCtrlKeyInWindow(title, 's', 10000));
    EXPECT_TRUE(waitForNewWrite(path, before)) << "Ctrl+S wrote nothing to " << path;
}

// Ctrl+S, waiting until the document has been written again, then Ctrl+Q and the program's normal
// end. `before` is what the file held before: the save must change it.
inline void saveAndQuit(QProcess& process, const char* title, const std::string& path, const std::string& before,
                        int firstKeyTimeout = 10000) {
    const FileStamp stamp = stampOf(path);
    ASSERT_TRUE(pressCtrlKeyInWindow(title, 's', firstKeyTimeout)) << "no window";
    EXPECT_TRUE(waitForNewWrite(path, stamp)) << "Ctrl+S wrote nothing to " << path;
    EXPECT_NE(contentsOf(path), before);
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, title));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
}

// Presses and releases each key in turn in the window of that title, then waits a moment.
inline void pressKeysInWindow(const std::vector<std::string>& keys, const char* title) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    steps.back().waitMs = 600;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// Replaces the text of the field under the pointer's click with `text` and presses Return.
inline void retypeField(const QRect& field, const std::string& text, const char* title) {
    ASSERT_TRUE(clickXPointer(field.center().x(), field.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow(title, {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    std::vector<InputStep> steps;
    for (const char c : text) {
        const bool capital = std::isupper(static_cast<unsigned char>(c));
        const std::string key = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus"
                                                                                  : std::string(1, char(std::tolower(c)));
        if (capital)
            steps.push_back({"Shift_L", true, 30});
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
        if (capital)
            steps.push_back({"Shift_L", false, 30});
    }
    steps.push_back({"Return", true, 30});
    steps.push_back({"Return", false, 600});
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// Chooses the item of a popup by its place in the list, with the keyboard once it has opened.
inline void chooseFromPopup(const QRect& popup, int index, const char* title) {
    ASSERT_TRUE(clickXPointer(popup.center().x(), popup.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    std::vector<std::string> keys = {"Home"};
    keys.insert(keys.end(), size_t(index), "Down");
    keys.push_back("Return");
    ASSERT_NO_FATAL_FAILURE(pressKeysInWindow(keys, title));
}

// What the program started with "--print-dialogs" prints as its dialogs and menus show, read as it comes.
class Printed {
public:
    explicit Printed(QProcess& process) : m_process(process) {}
    // Forgets what was printed so far: the next look-ups see only what comes after.
    void mark() {
        poll();
        m_from = m_text.size();
    }
    // The latest line since the mark that starts with `name` and a space, waiting up to `ms`.
    QStringList waitFor(const QString& name, int ms = 20000) {
        QStringList found;
        const bool printed = QTest::qWaitFor(
            [&] {
                poll();
                const QStringList lines = m_text.mid(m_from).split('\n');
                for (auto line = lines.rbegin(); line != lines.rend(); ++line)
                    if (line->startsWith(name + " ")) {
                        found = line->mid(name.size() + 1).split(' ');
                        return true;
                    }
                return false;
            },
            ms);
        if (!printed)
            ADD_FAILURE() << "the program printed no \"" << name.toStdString() << "\" line within " << ms << " ms";
        return found;
    }
    // The latest such line since the mark as it is now, without waiting; empty when there is none.
    QStringList latest(const QString& name) {
        poll();
        const QStringList lines = m_text.mid(m_from).split('\n');
        for (auto line = lines.rbegin(); line != lines.rend(); ++line)
            if (line->startsWith(name + " "))
                return line->mid(name.size() + 1).split(' ');
        return QStringList();
    }
    // The number of the latest frame the view ("plan", "3d", "elevation", or "preview" for the model
    // previews of dialogs and popovers) put on the screen, as
    // a program started with "--print-frames" prints them; 0 before its first.
    int framesDrawn(const QString& view) {
        poll();
        // Whole lines only: a line still being written is read at the next look.
        for (qsizetype end = m_text.indexOf('\n', m_scanned); end >= 0; end = m_text.indexOf('\n', m_scanned)) {
            const QStringList words = m_text.mid(m_scanned, end - m_scanned).split(' ');
            if (words.size() == 3 && words[0] == "drawn")
                m_frames[words[1]] = words[2].toInt();
            m_scanned = end + 1;
        }
        return m_frames.value(view, 0);
    }
    // Waits until the view has put a frame numbered above `after` on the screen: a frame drawn
    // after what the test did when it read `framesDrawn`. False, with a failure, when none came
    // within `ms` (a bound for a busy machine: frames come far sooner on a quiet one).
    bool waitForFrameDrawn(const QString& view, int after = 0, int ms = 60000) {
        if (QTest::qWaitFor([&] { return framesDrawn(view) > after; }, ms))
            return true;
        ADD_FAILURE() << "the program put no frame of its " << view.toStdString() << " view after frame " << after
                      << " on the screen within " << ms << " ms";
        return false;
    }
    // Reads the screen at each frame of the view after frame `after` until `holds` (which reads
    // the pixels of the frame just drawn) is true; false when no frame within `ms` made it so.
    // For a change that a frame already on its way when the test acted may not show yet.
    bool waitForDrawnFrameWhere(const QString& view, int after, const std::function<bool()>& holds, int ms = 60000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        int seen = after;
        while (std::chrono::steady_clock::now() < deadline) {
            const int latest = framesDrawn(view);
            if (latest > seen) {
                seen = latest;
                if (holds())
                    return true;
            }
            QTest::qWait(20);
        }
        return false;
    }
    QRect rect(const QString& name, int ms = 20000) {
        const QStringList words = waitFor(name, ms);
        return words.size() >= 4 ? QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt())
                                 : QRect();
    }
    QString all() {
        poll();
        return m_text;
    }

private:
    void poll() { m_text += QString::fromUtf8(m_process.readAll()); }
    QProcess& m_process;
    QString m_text;
    qsizetype m_from = 0;
    // Where the look for frame lines goes on, and the latest frame of each view seen so far.
    qsizetype m_scanned = 0;
    QHash<QString, int> m_frames;
};

// The export panel's controls, as the program printed them when File > Export to File... opened it.
struct ExportPanelFrames {
    QRect kinds, name, types;
};

inline void openExportPanel(Printed& printed, const XWindowFrame& window, const QRect& fileMenu,
                            ExportPanelFrames& frames) {
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
    const QRect item = printed.rect("menuitem toFile");
    ASSERT_FALSE(item.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
    frames.kinds = printed.rect("ExportToFilePanel/exportWhatPopup");
    frames.name = printed.rect("ExportToFilePanel/fileNameEdit");
    frames.types = printed.rect("ExportToFilePanel/fileTypeCombo");
    ASSERT_FALSE(frames.kinds.isEmpty() || frames.name.isEmpty() || frames.types.isEmpty()) << printed.all().toStdString();
}

// Waits for the export's result sheet and answers Skip; false when no sheet with `button` came.
inline bool skipExportResult(Printed& printed, const char* button) {
    const QRect offer = printed.rect(QString("ExportResultSheet/") + button, 60000);
    const QRect skip = printed.rect("ExportResultSheet/skip");
    if (offer.isEmpty() || skip.isEmpty())
        return false;
    return clickXPointer(skip.center().x(), skip.center().y());
}

} // namespace quillotest
