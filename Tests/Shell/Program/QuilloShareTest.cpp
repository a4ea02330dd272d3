// Sharing from the running program to local HTTPS fakes of the web services, worked with the real
// pointer and keyboard through the X server. The program runs in a session bus of its own with an
// unlocked keyring, so that a sign-in's tokens are stored as a user's are, and with a fake desktop
// opener first on PATH that records every address and follows a sign-in page to the program's
// loopback receiver. File > Share > Twitter... opens the sheet on the plan with its preview; Share
// renders the plan as a PNG, signs in through the opener and posts it with the message, and
// "View..." of "Sharing succeeded" opens the post's address; the posted picture is the one File >
// Export to File... writes; a second share uses the stored token and opens no sign-in; Cancel
// during a slow upload shows "Cancelled" and the fake sees the client leave; no temporary file is
// left. A walk shared to the video service opens its ticket, sends the movie, and "View..." opens
// the watch address.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CUserCamera.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "Tests/Uploader/MultipartByPython.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "quilloshare";

// The share sheet and its parts, as the program prints them.
constexpr const char* kSheet = "IExportToServiceWindowController";
constexpr const char* kSheetTitle = "Share";
constexpr const char* kResult = "ShareResultSheet";

const char kMessage[] = "A new kitchen";

// The short-message service: its sign-in (request token, authorize page, access token) and the
// upload, whose answers come in the order given; the post's address is https://t.example/p/1.
const char kPosted[] = R"({"status": 200, "reason": "OK",
    "body": "{\"id\":1,\"entities\":{\"media\":[{\"url\":\"https://t.example/p/1\"}]}}"})";
// An upload read so slowly that it is still coming when the test cancels it.
const char kSlow[] = R"({"read_rate": 256, "hold": 60, "status": 200, "reason": "OK", "body": "{}"})";

std::string messageRoutes(const std::string& upload) {
    return std::string(R"({
  "/oauth/request_token": {"status": 200, "reason": "OK",
      "body": "oauth_token=rt-Q7request&oauth_token_secret=rts-Q7requestsecret&oauth_callback_confirmed=true"},
  "/oauth/authenticate": {"signin": "oauth1", "verifier": "ver-Q7verifier"},
  "/oauth/access_token": {"status": 200, "reason": "OK",
      "body": "oauth_token=at-Q7access&oauth_token_secret=ats-Q7accesssecret&user_id=1&screen_name=q"},
  "/upload": )") + upload + "}";
}

// The video service: sign-in with a code, the ticket, and the session that takes the movie.
const char kVideoRoutes[] = R"({
  "/o/oauth2/auth": {"signin": "oauth2", "code": "code-Q7video"},
  "/o/oauth2/token": {"token": "oauth2", "status": 200, "reason": "OK",
      "body": "{\"access_token\":\"at-Q7video\",\"refresh_token\":\"rt-Q7video\",\"expires_in\":3600}"},
  "/upload/youtube/v3/videos": {"status": 200, "reason": "OK", "headers": {"Location": "{self}/session?upload_id=7"}},
  "/session": {"status": 200, "reason": "OK", "body": "{\"id\":\"vid-7\",\"kind\":\"youtube#video\"}"}})";

// A house of four walls seen on the plan, with a camera and a walk of two metres along it.
void writeShareHouse(const std::string& path) {
    CProject project(nullptr);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    addWallTo(storey, Ogre::Vector3(0, 0, 0), CXPoint(5, 0), 0.3f);
    addWallTo(storey, Ogre::Vector3(5, 0, 0), CXPoint(5, 4), 0.3f);
    addWallTo(storey, Ogre::Vector3(5, 4, 0), CXPoint(0, 4), 0.3f);
    addWallTo(storey, Ogre::Vector3(0, 4, 0), CXPoint(0, 0), 0.3f);
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(project.getSite(), Ogre::Vector3(2.5f, -6.0f, 1.7f));
    ASSERT_TRUE(camera);
    project.getSite()->addProduct(camera.get());
    addTwoMetreWalk(project);
    showPlanAloneAtZoomOne(project, CXPoint(2.5f, 2.0f));
    ASSERT_FALSE(writeZippedDocument(project, path).empty());
}

bool clickAt(const QRect& frame) { return !frame.isEmpty() && clickXPointer(frame.center().x(), frame.center().y()); }

// Types `text` into the window of that title, a key a character (letters and blanks only).
void typeText(const char* title, const std::string& text) {
    std::vector<InputStep> steps;
    for (const char c : text) {
        const bool capital = std::isupper(static_cast<unsigned char>(c));
        const std::string key = c == ' ' ? "space" : std::string(1, char(std::tolower(c)));
        if (capital)
            steps.push_back({"Shift_L", true, 30});
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
        if (capital)
            steps.push_back({"Shift_L", false, 30});
    }
    steps.back().waitMs = 400;
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// The SHA-256 of a file's bytes and their count, as "<count>|<hash>".
std::string sizeAndHash(const fs::path& path) {
    const std::string out = runShellCommand("sha256sum '" + path.string() + "'");
    std::error_code ignored;
    return std::to_string(fs::file_size(path, ignored)) + "|" + out.substr(0, 64);
}

// The paths of the requests the fake got, in order.
std::vector<std::string> requestPaths(const FakeHttpsServer& server) {
    std::vector<std::string> paths;
    for (int n = 1; n <= server.recordedCount(); ++n) {
        const std::string bytes = server.recorded(n);
        const size_t begin = bytes.find(' ') + 1;
        paths.push_back(bytes.substr(begin, bytes.find_first_of(" ?", begin) - begin));
    }
    return paths;
}

// What the program left in its temporary folder, but for the toolkit's runtime folder, which goes
// there when the session names none.
std::vector<std::string> leftIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().rfind("runtime-", 0) != 0)
            names.push_back(entry.path().string());
    return names;
}

// One run of the program on the share house, its services on the fake and its opener the fake's.
class QuilloShare : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null") != 0)
            GTEST_SKIP() << "no session bus runner or keyring here";
        fs::create_directories(m_folder.path() / "out");
        fs::create_directories(m_folder.path() / "bin");
        fs::create_directories(m_folder.path() / "tmp");
        std::string opener = QUILLO_SOURCE_DIR;
        opener += "/Tests/Support/fake-xdg-open";
        fs::create_symlink(opener, m_folder.path() / "bin" / "xdg-open");
        m_document = (m_folder.path() / (std::string(kTitle) + ".qlzd")).string();
        ASSERT_NO_FATAL_FAILURE(writeShareHouse(m_document));
    }
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    // The fake with these routes and the settings that point the program at it.
    void startServer(const std::string& routes) {
        m_server = std::make_unique<FakeHttpsServer>(routes);
        ASSERT_TRUE(m_server->isRunning());
        const fs::path preferences =
            m_home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
        fs::create_directories(preferences.parent_path());
        CXUserDefaults defaults(preferences.string());
        defaults.setValue("APExtraCAFile", m_server->authority());
        defaults.setValue("VSShareMessageApiURL", m_server->url(""));
        defaults.setValue("VSShareMessageUploadURL", m_server->url("/upload"));
        defaults.setValue("VSShareVideoAccountsURL", m_server->url(""));
        defaults.setValue("VSShareVideoApiURL", m_server->url(""));
        defaults.setValue("APLastImageExportDir", (m_folder.path() / "out").string());
        // PNG for the plan.
        defaults.setValue("APLast2DPlanFormatIdx", 4);
        ASSERT_TRUE(defaults.synchronize());
    }

    // Starts the program in a bus and keyring of its own, with the options given before the house.
    void startProgram(QStringList options = {}) {
        QProcessEnvironment environment = programEnvironment(m_home);
        environment.insert("PATH", QString::fromStdString((m_folder.path() / "bin").string()) + ":" +
                                       environment.value("PATH"));
        environment.remove("BROWSER");
        environment.remove("DEFAULT_BROWSER");
        environment.insert("TMPDIR", QString::fromStdString((m_folder.path() / "tmp").string()));
        environment.insert("QUILLO_OPENED_LOG", QString::fromStdString(openedLog().string()));
        environment.insert("QUILLO_OPENED_CA", QString::fromStdString(m_server->authority()));
        environment.insert("QUILLO_MESSAGE_CONSUMER_KEY", "ckey-dummy");
        environment.insert("QUILLO_MESSAGE_CONSUMER_SECRET", "csecret-dummy");
        environment.insert("QUILLO_VIDEO_CLIENT_ID", "video-client-dummy");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        QStringList arguments{"--", "sh", "-c",
                              "printf quillo | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; "
                              "exec \"$0\" \"$@\"",
                              QUILLO_EXECUTABLE, "--print-dialogs"};
        arguments += options;
        arguments.push_back(QString::fromStdString(m_document));
        m_process.start("dbus-run-session", arguments);
        ASSERT_TRUE(m_process.waitForStarted(30000));
        m_printed = std::make_unique<Printed>(m_process);
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
    }

    // Where the File menu's title lies, from a start of the program that grabs its window and quits.
    void findFileMenu() {
        TemporaryFolder grabHome;
        int status = -1;
        const QString shot = QString::fromStdString((m_folder.path() / "shot.png").string());
        const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(m_document)},
                                                 grabHome, status);
        ASSERT_EQ(status, 0) << output.toStdString();
        m_fileMenu = frameOf(output, "menubar_File");
        ASSERT_FALSE(m_fileMenu.isEmpty()) << output.toStdString();
    }

    fs::path openedLog() const { return m_folder.path() / "opened.log"; }
    // The addresses the program gave the desktop's opener, in order.
    std::vector<std::string> opened() const {
        std::vector<std::string> addresses;
        std::ifstream in(openedLog());
        for (std::string line; std::getline(in, line);)
            if (line.rfind("open ", 0) == 0)
                addresses.push_back(line.substr(5));
        return addresses;
    }
    bool followed() const { return contentsOf(openedLog().string()).find("followed 200 http://127.0.0.1:") != std::string::npos; }

    // The sheet's controls where this opening placed them.
    struct Sheet {
        QRect frame, preview, text, share, cancel;
    };
    // File > Share > Twitter...
    Sheet openTwitterSheet() {
        m_printed->mark();
        EXPECT_TRUE(clickXPointer(m_window.x + m_fileMenu.center().x(), m_window.y + m_fileMenu.center().y()));
        const QRect share = m_printed->rect("menuitem sendDocViaService");
        EXPECT_TRUE(clickAt(share)) << m_printed->all().toStdString();
        const QRect twitter = m_printed->rect("menuitem toTwitter");
        EXPECT_TRUE(clickAt(twitter)) << m_printed->all().toStdString();
        Sheet sheet;
        sheet.frame = m_printed->rect(kSheet);
        // The sheet lays itself out again once its preview is drawn: where it settled is printed last.
        QTest::qWait(1500);
        sheet.frame = m_printed->rect(kSheet);
        sheet.preview = control("preview2d");
        sheet.text = control("textTF");
        sheet.share = control("shareBtn");
        sheet.cancel = control("cancelBtn");
        return sheet;
    }
    // Whether the program printed, after `from` characters of its output, a line of that control
    // whose text holds `part`, waiting up to `ms`.
    bool printedSince(qsizetype from, const QString& name, const std::string& part, int ms = 60000) {
        // The toolkit's loop reads the program's output as it comes.
        return QTest::qWaitFor([&] {
            for (const QString& line : m_printed->all().mid(from).split('\n'))
                if (line.startsWith(name + " ") && line.toStdString().find(part) != std::string::npos)
                    return true;
            return false;
        }, ms);
    }
    QRect control(const char* name, int ms = 20000) { return m_printed->rect(QString(kSheet) + "/" + name, ms); }

    TemporaryFolder m_folder;
    TemporaryFolder m_home;
    std::string m_document;
    std::unique_ptr<FakeHttpsServer> m_server;
    QProcess m_process;
    std::unique_ptr<Printed> m_printed;
    XWindowFrame m_window;
    QRect m_fileMenu;
};

TEST_F(QuilloShare, thePlanIsPostedAfterASignInInTheBrowserOnceAndTheStoredTokenServesTheNextShare) {
    ASSERT_NO_FATAL_FAILURE(startServer(messageRoutes(kPosted)));
    ASSERT_NO_FATAL_FAILURE(findFileMenu());
    ASSERT_NO_FATAL_FAILURE(startProgram());

    // The plan as File > Export to File... writes it.
    ExportPanelFrames panel;
    ASSERT_NO_FATAL_FAILURE(openExportPanel(*m_printed, m_window, m_fileMenu, panel));
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(retypeField(panel.name, "plan", "Export 2D Plan"));
    ASSERT_TRUE(skipExportResult(*m_printed, "view")) << m_printed->all().toStdString();
    const fs::path exported = m_folder.path() / "out" / "plan.png";
    ASSERT_TRUE(fs::exists(exported));

    // The sheet opens on the plan, with the plan drawn in its preview.
    Sheet sheet = openTwitterSheet();
    ASSERT_FALSE(sheet.frame.isEmpty() || sheet.preview.isEmpty() || sheet.share.isEmpty())
        << m_printed->all().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QImage seen = screenIn(sheet.preview.adjusted(2, 2, -2, -2));
        const QRgb corner = seen.isNull() ? 0 : seen.pixel(0, 0);
        for (int y = 0; y < seen.height(); y += 2)
            for (int x = 0; x < seen.width(); x += 2)
                if (pixelsDiffer(seen.pixel(x, y), corner))
                    return true;
        return false;
    }, 15000)) << "the preview shows the plan's walls";

    // The message, then Share: the sign-in goes through the browser and the post is made.
    ASSERT_TRUE(clickAt(sheet.text));
    ASSERT_NO_FATAL_FAILURE(typeText(kSheetTitle, kMessage));
    qsizetype from = m_printed->all().size();
    ASSERT_TRUE(clickAt(sheet.share));
    ASSERT_TRUE(printedSince(from, QString(kResult) + "/message", "text=Sharing succeeded"))
        << m_printed->all().toStdString();
    EXPECT_TRUE(followed()) << contentsOf(openedLog().string());
    ASSERT_TRUE(clickAt(m_printed->rect(QString(kResult) + "/view")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() >= 2; }, 15000));
    EXPECT_EQ(opened().back(), "https://t.example/p/1");
    EXPECT_EQ(opened().front().rfind(m_server->url("/oauth/authenticate?"), 0), 0u) << opened().front();
    EXPECT_NE(opened().front().find("oauth_token=rt-Q7request"), std::string::npos) << opened().front();

    ASSERT_EQ(requestPaths(*m_server), (std::vector<std::string>{"/oauth/request_token", "/oauth/authenticate",
                                                                 "/oauth/access_token", "/upload"}));
    const std::string parts = partsByPython(m_server->recordPath(4));
    EXPECT_NE(parts.find("image/png|" + sizeAndHash(exported)), std::string::npos)
        << parts << " the plan exported is " << sizeAndHash(exported);
    EXPECT_NE(m_server->recorded(4).find(kMessage), std::string::npos);
    EXPECT_EQ(leftIn(m_folder.path() / "tmp"), std::vector<std::string>{});

    // Again: the stored token posts without a sign-in.
    sheet = openTwitterSheet();
    ASSERT_FALSE(sheet.share.isEmpty()) << m_printed->all().toStdString();
    from = m_printed->all().size();
    ASSERT_TRUE(clickAt(sheet.share));
    ASSERT_TRUE(printedSince(from, QString(kResult) + "/message", "text=Sharing succeeded"))
        << m_printed->all().toStdString();
    ASSERT_TRUE(clickAt(m_printed->rect(QString(kResult) + "/skip")));
    EXPECT_EQ(opened().size(), 2u) << "no browser for the second share";
    EXPECT_EQ(requestPaths(*m_server).size(), 5u);
    EXPECT_EQ(requestPaths(*m_server).back(), "/upload");

    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

TEST_F(QuilloShare, aCancelDuringTheUploadShowsCancelledAndTheFakeSeesTheClientLeave) {
    ASSERT_NO_FATAL_FAILURE(startServer(messageRoutes(kSlow)));
    ASSERT_NO_FATAL_FAILURE(findFileMenu());
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const Sheet sheet = openTwitterSheet();
    ASSERT_FALSE(sheet.share.isEmpty()) << m_printed->all().toStdString();
    m_printed->mark();
    const qsizetype from = m_printed->all().size();
    ASSERT_TRUE(clickAt(sheet.share));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_server->events().find("reading /upload") != std::string::npos; }, 60000))
        << m_server->events();
    // The sheet grew by its progress view when Share was clicked: Cancel is where it went then.
    const QRect working = control("cancelBtn");
    ASSERT_FALSE(working.isEmpty()) << m_printed->all().mid(from).toStdString();
    m_printed->mark();
    // The sign-in's wait dialog may still be closing when the upload begins, and while it is up it
    // takes the pointer: Cancel is clicked again until the sheet says the upload was cancelled.
    bool cancelled = false;
    for (int attempt = 0; attempt < 5 && !cancelled; ++attempt) {
        ASSERT_TRUE(clickAt(working));
        cancelled = printedSince(from, QString(kSheet) + "/errorTF", "Cancelled", 10000);
    }
    EXPECT_TRUE(cancelled) << m_printed->all().mid(from).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_server->events().find("closed /upload") != std::string::npos; }, 60000))
        << m_server->events();
    EXPECT_FALSE(printedSince(from, QString(kResult), "", 500)) << "the sheet stays, with no result";
    // Idle again, the sheet without its progress view: Cancel ends it.
    QTest::qWait(1000);
    ASSERT_TRUE(clickAt(control("cancelBtn")));
    QTest::qWait(800);
    EXPECT_EQ(leftIn(m_folder.path() / "tmp"), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

TEST_F(QuilloShare, aWalkSharedToTheVideoServiceOpensItsTicketSendsTheMovieAndOffersItsWatchAddress) {
    ASSERT_NO_FATAL_FAILURE(startServer(kVideoRoutes));
    // No menu offers the video service: the window's command is sent as the program starts.
    ASSERT_NO_FATAL_FAILURE(startProgram({"--perform-after-start", "toYoutube"}));
    ASSERT_FALSE(m_printed->rect(kSheet, 60000).isEmpty()) << m_printed->all().toStdString();
    QTest::qWait(1500);
    // The sheet opened before the start's wait raised the document window, which with no window
    // manager then covers it: the sheet is raised again, or every click lands in the window.
    XWindowFrame sheetWindow;
    ASSERT_TRUE(findXWindow(kSheetTitle, 10000, sheetWindow));
    const QRect title = control("titleTF"), quality = control("moviesQuality"), share = control("shareBtn");
    ASSERT_TRUE(clickAt(title));
    ASSERT_NO_FATAL_FAILURE(typeText(kSheetTitle, "Our walk"));
    // The smallest size, 192 x 144, for a short render.
    ASSERT_NO_FATAL_FAILURE(chooseFromPopup(quality, 0, kSheetTitle));
    const qsizetype from = m_printed->all().size();
    ASSERT_TRUE(clickAt(share));
    ASSERT_TRUE(printedSince(from, QString(kResult) + "/message", "text=Sharing succeeded", 180000))
        << m_printed->all().toStdString();
    EXPECT_TRUE(followed()) << contentsOf(openedLog().string());
    ASSERT_TRUE(clickAt(m_printed->rect(QString(kResult) + "/view")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened().size() >= 2; }, 15000));
    EXPECT_EQ(opened().back(), "https://www.youtube.com/watch?v=vid-7");

    ASSERT_EQ(requestPaths(*m_server), (std::vector<std::string>{"/o/oauth2/auth", "/o/oauth2/token",
                                                                 "/upload/youtube/v3/videos", "/session"}));
    EXPECT_NE(m_server->events().find("match=True"), std::string::npos) << m_server->events();
    const std::string ticket = m_server->recorded(3);
    EXPECT_NE(ticket.find("\"title\" : \"Our walk\""), std::string::npos) << ticket;
    const std::string put = m_server->recorded(4);
    EXPECT_EQ(put.rfind("PUT /session?upload_id=7 HTTP/1.1\r\n", 0), 0u) << put.substr(0, 200);
    // An MPEG-4 movie: its first box is the file type box.
    const std::string movie = put.substr(put.find("\r\n\r\n") + 4);
    ASSERT_GT(movie.size(), 12u);
    EXPECT_EQ(movie.substr(4, 4), "ftyp");
    EXPECT_EQ(leftIn(m_folder.path() / "tmp"), std::vector<std::string>{});
    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

} // namespace
} // namespace quillotest
