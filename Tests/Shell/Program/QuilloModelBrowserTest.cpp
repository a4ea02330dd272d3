// The model browser in the running program against a local HTTPS model site (the recording fake,
// its certificate from the fake's test authority, which the web engine trusts through the NSS
// database of the program's home), worked through the X server: Window ▸ 3D Warehouse asks for
// the privacy consent before any page loads; after Accept a click on the site's model link makes
// one import task, Window ▸ Downloads shows it downloading while the site holds the file and done
// once it is released, the model is placed with its credit linked to its page in the strip, and the
// saved document holds it with that page; a click on a link to another host goes to the desktop's
// opener. Edit ▸ Preferences… revokes the consent: the browser closes and the site's cookie is no
// longer sent. Autosave switched off at 0 minutes is stored as −1 and shown so after a restart.
#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/XwdScreen.h"
#include "Tests/Uploader/FakeHttpsServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
namespace fs = std::filesystem;

constexpr const char* kTitle = "quillobrowser";
constexpr const char* kBrowser = "3D Warehouse";
constexpr const char* kModelId = "m42-chair";
constexpr const char* kPreferencesTitle = "Preferences";

// The site's two links are large blocks of colours of their own, found on the screen as the X
// server shows the page.
bool isModelLinkColour(QRgb c) { return std::abs(qRed(c) - 31) + std::abs(qGreen(c) - 138) + std::abs(qBlue(c) - 112) < 30; }
bool isForeignLinkColour(QRgb c) { return std::abs(qRed(c) - 217) + std::abs(qGreen(c) - 72) + std::abs(qBlue(c) - 15) < 30; }

constexpr const char* kHomePage =
    "<!DOCTYPE html><html><head><title>Fixture models</title><style>"
    "body{margin:0;background:#ffffff} a{position:fixed;display:block;top:10%;height:80%;width:40%;color:#ffffff}"
    "#model{left:5%;background:#1f8a70} #away{left:55%;background:#d9480f}"
    "</style></head><body><a id=\"model\" href=\"/models/chair.dae\">Chair</a>"
    "<a id=\"away\" href=\"https://localhost/elsewhere.html\">Elsewhere</a></body></html>";

// A box of one coloured material, as a site's model file.
std::string boxModel() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit meter="1"/><up_axis>Z_UP</up_axis></asset>
  <library_effects><effect id="red-effect"><profile_COMMON><technique sid="common"><lambert>
    <diffuse><color>0.8 0.1 0.1 1</color></diffuse></lambert></technique></profile_COMMON></effect></library_effects>
  <library_materials><material id="red" name="red"><instance_effect url="#red-effect"/></material></library_materials>
  <library_geometries><geometry id="box" name="box"><mesh>
    <source id="box-positions"><float_array id="box-positions-array" count="24">0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 1 1 1 0 1 1</float_array>
      <technique_common><accessor count="8" source="#box-positions-array" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/></accessor></technique_common></source>
    <vertices id="box-vertices"><input semantic="POSITION" source="#box-positions"/></vertices>
    <triangles material="red" count="12"><input semantic="VERTEX" source="#box-vertices" offset="0"/>
      <p>0 2 1 0 3 2 4 5 6 4 6 7 0 1 5 0 5 4 1 2 6 1 6 5 2 3 7 2 7 6 3 0 4 3 4 7</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="scene"><node id="chair" name="chair">
    <instance_geometry url="#box"><bind_material><technique_common>
      <instance_material symbol="red" target="#red"/></technique_common></bind_material></instance_geometry>
  </node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";
}

// The bounding frame of the pixels of one colour within `frame` of the screen, empty without any.
QRect colourFrame(const QImage& screen, const QRect& frame, bool (*colour)(QRgb)) {
    QRect found;
    const QRect inside = frame.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2)
        for (int x = inside.left(); x <= inside.right(); x += 2)
            if (colour(screen.pixel(x, y)))
                found |= QRect(x, y, 1, 1);
    return found;
}

// Pixels within the frame drawn in a link's blue, as the toolkit draws a label's link.
int linkBluePixels(const QImage& screen, const QRect& frame) {
    int blue = 0;
    const QRect inside = frame.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb c = screen.pixel(x, y);
            blue += qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 30;
        }
    return blue;
}

bool clickAt(const QRect& frame) { return !frame.isEmpty() && clickXPointer(frame.center().x(), frame.center().y()); }

// Runs of the program on an empty document in a home of the test's own, driven through its menus.
class ProgramOnEmptyDocument : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_folder.path() / "bin");
        std::string opener = QUILLO_SOURCE_DIR;
        opener += "/Tests/Support/fake-xdg-open";
        fs::create_symlink(opener, m_folder.path() / "bin" / "xdg-open");
        m_document = (m_folder.path() / (std::string(kTitle) + ".qlzd")).string();
        CProject project(nullptr);
        showPlanAloneAtZoomOne(project, CXPoint(0.0f, 0.0f));
        ASSERT_FALSE(writeZippedDocument(project, m_document).empty());
        ASSERT_NO_FATAL_FAILURE(findMenus());
    }
    void TearDown() override {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    fs::path openedLog() const { return m_folder.path() / "opened.log"; }
    fs::path preferencesPath() const {
        return m_home.path() / "config" / CXSettings::getFullApplicationName() / "Preferences.plist";
    }
    // A whole number the program stored in its settings file, or INT64_MIN.
    int64_t storedNumber(const char* key) const {
        const auto value = CXUserDefaults(preferencesPath().string()).value(key);
        return value && std::holds_alternative<int64_t>(*value) ? std::get<int64_t>(*value) : INT64_MIN;
    }

    // Where the menu titles lie, from a start of the program in another home that grabs its window.
    void findMenus() {
        TemporaryFolder grabHome;
        int status = -1;
        const QString shot = QString::fromStdString((m_folder.path() / "shot.png").string());
        const QString output =
            runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(m_document)}, grabHome, status);
        ASSERT_EQ(status, 0) << output.toStdString();
        m_windowMenu = frameOf(output, "menubar_Window");
        m_editMenu = frameOf(output, "menubar_Edit");
        m_plan = frameOf(output, "plan");
        ASSERT_FALSE(m_windowMenu.isEmpty() || m_editMenu.isEmpty() || m_plan.isEmpty()) << output.toStdString();
    }

    // The program prints its dialogs and still hands the addresses it opens to the fake opener,
    // first on PATH.
    void startProgram() {
        QProcessEnvironment environment = programEnvironment(m_home);
        environment.insert("PATH", QString::fromStdString((m_folder.path() / "bin").string()) + ":" +
                                       environment.value("PATH"));
        environment.remove("BROWSER");
        environment.insert("QUILLO_OPENED_LOG", QString::fromStdString(openedLog().string()));
        environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QUILLO_EXECUTABLE, {"--print-dialogs", "--open-urls", QString::fromStdString(m_document)});
        ASSERT_TRUE(m_process.waitForStarted(30000));
        m_printed = std::make_unique<Printed>(m_process);
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, m_window));
    }

    // Opens the menu whose title lies at `title` and chooses the item named `item`, which must be
    // enabled. What the program prints from then on is looked up.
    void choose(const QRect& title, const char* item) {
        ASSERT_TRUE(findXWindow(kTitle, 10000, m_window));
        m_printed->mark();
        ASSERT_TRUE(clickXPointer(m_window.x + title.center().x(), m_window.y + title.center().y()));
        const QStringList words = m_printed->waitFor(QString("menuitem ") + item);
        ASSERT_GE(words.size(), 5) << m_printed->all().toStdString();
        ASSERT_EQ(words[4], "1") << item << " is disabled";
        QTest::qWait(300);
        ASSERT_TRUE(clickAt(QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt())));
    }

    // Edit ▸ Preferences… on the page of that button.
    void openPreferences(const char* pageButton) {
        ASSERT_NO_FATAL_FAILURE(choose(m_editMenu, "showAppPreferencesWindow"));
        const QRect button = m_printed->rect(QString("AppPreferences/") + pageButton);
        ASSERT_TRUE(clickAt(button)) << m_printed->all().toStdString();
        QTest::qWait(400);
    }

    TemporaryFolder m_folder;
    TemporaryFolder m_home;
    std::string m_document;
    QProcess m_process;
    std::unique_ptr<Printed> m_printed;
    XWindowFrame m_window;
    QRect m_windowMenu, m_editMenu, m_plan;
};

// The program with its model site on the fake, whose authority the web engine trusts.
class QuilloModelBrowser : public ProgramOnEmptyDocument {
protected:
    void SetUp() override {
#if !QUILLO_WITH_WEBENGINE
        GTEST_SKIP() << "a build without the web engine has no model browser";
#endif
        ASSERT_NO_FATAL_FAILURE(ProgramOnEmptyDocument::SetUp());
        { std::ofstream(m_folder.path() / "chair.dae", std::ios::binary) << boxModel(); }
        // The page sets a cookie; the model answers with its type, its id and an attachment's
        // name, and holds its last bytes until the test has seen the download under way.
        const std::string routes = R"({"/": {"status": 200, "reason": "OK", "headers": {"Content-Type": "text/html; charset=utf-8", )"
                                   R"("Set-Cookie": "visit=v1; Max-Age=3600; Path=/; Secure"}, "body": ")" +
                                   escapedForJson(kHomePage) + R"("}, "/models/chair.dae": {"file": ")" +
                                   (m_folder.path() / "chair.dae").string() + R"(", "headers": {"Content-Type": "model/vnd.collada+xml", )"
                                   R"("X-3DWarehouse-ModelID": ")" + kModelId + R"(", "Content-Disposition": "attachment; filename=\"chair.dae\""}, )"
                                   R"("hold_after": 200, "hold_seconds": 120, "hold_until": ")" + releasePath().string() + R"("}})";
        m_server = std::make_unique<FakeHttpsServer>(routes);
        ASSERT_TRUE(m_server->isRunning());
        const std::string trust = trustAuthorityInWebEngine(m_home, m_server->authority());
        ASSERT_EQ(trust, "") << "the test authority is not in the web engine's certificate database";
        CXUserDefaults defaults(preferencesPath().string());
        defaults.setValue("APExtraCAFile", m_server->authority());
        defaults.setValue("VSGoogle3DWarehouseURL", m_server->url(""));
        ASSERT_TRUE(defaults.synchronize());
    }

    static std::string escapedForJson(const std::string& text) {
        std::string escaped;
        for (const char c : text) {
            if (c == '"' || c == '\\')
                escaped += '\\';
            escaped += c;
        }
        return escaped;
    }

    fs::path releasePath() const { return m_folder.path() / "release"; }
    // The import tasks the program keeps, one folder each.
    size_t taskFolders() const {
        size_t count = 0;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(
                 m_home.path() / "data" / CXSettings::getFullApplicationName() / "Downloads", ignored))
            count += entry.is_directory();
        return count;
    }
    // The requests the fake recorded for a path (any query), in order.
    std::vector<std::string> requestsFor(const std::string& path) const {
        std::vector<std::string> found;
        for (int n = 1; !m_server->recorded(n).empty(); ++n) {
            const std::string request = m_server->recorded(n);
            const std::string line = request.substr(0, request.find("\r\n"));
            if (line.rfind("GET " + path + " ", 0) == 0 || line.rfind("GET " + path + "?", 0) == 0)
                found.push_back(request);
        }
        return found;
    }
    // The engine names the program in its user agent; the program's own downloader sends none.
    static bool fromTheWebEngine(const std::string& request) {
        return request.find("\r\nUser-Agent: Quillo") != std::string::npos;
    }
    static bool carriesCookie(const std::string& request) { return request.find("\r\nCookie: ") != std::string::npos; }

    // Window ▸ 3D Warehouse, answered Accept when the consent is asked; then the home page loaded,
    // its two links where the screen shows them.
    void openBrowser(bool expectConsent, QRect& modelLink, QRect& foreignLink) {
        const size_t pagesBefore = requestsFor("/").size();
        ASSERT_NO_FATAL_FAILURE(choose(m_windowMenu, "libShowWarehouse3D"));
        if (expectConsent) {
            const QRect accept = m_printed->rect("warehouseAcceptPrivacyPolicy/warehouseAcceptButton");
            ASSERT_FALSE(accept.isEmpty()) << m_printed->all().toStdString();
            QTest::qWait(500);
            EXPECT_EQ(requestsFor("/").size(), pagesBefore) << "a page loaded before the consent";
            ASSERT_TRUE(clickAt(accept));
        }
        ASSERT_TRUE(waitFor([&] { return requestsFor("/").size() > pagesBefore; }, 30000))
            << "the browser asked for no page";
        XWindowFrame browser;
        ASSERT_TRUE(findXWindow(kBrowser, 10000, browser)) << m_printed->all().toStdString();
        const QRect frame(browser.x, browser.y, browser.width, browser.height);
        const bool shown = waitFor([&] {
            const QImage screen = screenAsXwdReadsIt();
            if (screen.isNull())
                return false;
            modelLink = colourFrame(screen, frame, isModelLinkColour);
            foreignLink = colourFrame(screen, frame, isForeignLinkColour);
            return modelLink.width() > 40 && foreignLink.width() > 40;
        }, 30000);
        ASSERT_TRUE(shown) << "the site's page did not show: " << m_printed->all().toStdString();
    }

    // The rows the downloads window showed when it was last printed since the mark; -1 before.
    int downloadRowsShown() {
        const QStringList lines = m_printed->all().mid(m_printedFrom).split('\n');
        int rows = -1;
        for (const QString& line : lines) {
            // A window without downloads says so in place of its list.
            if (line.startsWith("downloadsWindow/downloadsList ") || line.startsWith("downloadsWindow/downloadsEmpty "))
                rows = 0;
            else if (rows >= 0 && line.startsWith("downloadsWindow/downloadsList/cell"))
                ++rows;
        }
        return rows;
    }

    std::unique_ptr<FakeHttpsServer> m_server;
    qsizetype m_printedFrom = 0;
};

TEST_F(QuilloModelBrowser, aModelLinkAfterTheConsentBecomesOneDownloadPlacedWithItsCreditAndSaved) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    QRect modelLink, foreignLink;
    ASSERT_NO_FATAL_FAILURE(openBrowser(true, modelLink, foreignLink));
    EXPECT_GT(storedNumber("APAccepted3DWarehousePrivacyPolicyDate"), 0) << "Accept stores the time";
    const std::vector<std::string> pages = requestsFor("/");
    ASSERT_FALSE(pages.empty());
    EXPECT_NE(pages.front().find("ctyp=svantrel"), std::string::npos) << pages.front();

    // A link to another host leaves for the desktop's opener; the page stays.
    ASSERT_TRUE(clickAt(foreignLink));
    ASSERT_TRUE(waitFor([&] { return contentsOf(openedLog().string()).find("open https://localhost/elsewhere.html") != std::string::npos; }))
        << "the opener got: " << contentsOf(openedLog().string());

    // The model link: the engine's request is cancelled and the program's own downloader fetches
    // the model, which the site holds after its first bytes.
    ASSERT_TRUE(clickAt(modelLink));
    std::vector<std::string> fetched;
    ASSERT_TRUE(waitFor([&] {
        fetched = requestsFor("/models/chair.dae");
        return std::any_of(fetched.begin(), fetched.end(), [](const std::string& r) { return !fromTheWebEngine(r); });
    }, 30000)) << "the program did not fetch the model; printed: " << m_printed->all().toStdString();
    EXPECT_TRUE(std::any_of(fetched.begin(), fetched.end(), [](const std::string& r) { return fromTheWebEngine(r) && carriesCookie(r); }))
        << "the engine's own request of the model did not carry the site's cookie";
    EXPECT_EQ(taskFolders(), 1u) << "one import task";

    ASSERT_NO_FATAL_FAILURE(choose(m_windowMenu, "showDownloadsWindow"));
    const QStringList downloading = m_printed->waitFor("downloadsWindow/downloadsList/cell0", 20000);
    ASSERT_GE(downloading.size(), 5) << m_printed->all().toStdString();
    EXPECT_TRUE(downloading.join(' ').contains("chair.dae")) << downloading.join(' ').toStdString();
    EXPECT_TRUE(downloading.join(' ').contains("Downloading")) << downloading.join(' ').toStdString();
    EXPECT_FALSE(m_printed->all().contains("downloadsWindow/downloadsList/cell1 ")) << "one row";

    // Released, the model arrives and is imported in the placeholder's place; its task, done,
    // then leaves the list.
    m_printedFrom = m_printed->all().size();
    { std::ofstream(releasePath()) << "go"; }
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloadRowsShown() == 0; }, 90000)) << m_printed->all().toStdString();
    EXPECT_EQ(taskFolders(), 0u) << "the ended task's folder goes with it";
    EXPECT_EQ(fetched.size(), requestsFor("/models/chair.dae").size()) << "no further requests of the model";

    // The saved document holds the imported model with its page on the site.
    const std::string details = m_server->url(std::string("/model.html?id=") + kModelId);
    ASSERT_TRUE(findXWindow(kTitle, 10000, m_window));
    saveInWindow(kTitle, m_document);
    CProject project(nullptr);
    ASSERT_TRUE(readSavedDocument(m_document, project));
    std::vector<std::string> models;
    size_t placeholders = 0;
    for (const auto& product : project.getCurrentBuildingStorey()->getProducts()) {
        placeholders += product && product->getClassId() == ECI_PendingElement;
        if (const auto* element = dynamic_cast<const CElement*>(product.get()); element && product->getClassId() != ECI_PendingElement)
            models.push_back(element->getDetailsURL());
    }
    EXPECT_EQ(placeholders, 0u);
    EXPECT_EQ(models, std::vector<std::string>{details});

    // Selected again, the model shows its credit in the strip as a link to its page.
    ASSERT_TRUE(clickXPointer(m_window.x + m_plan.left() + 12, m_window.y + m_plan.top() + 12));
    QTest::qWait(800);
    m_printed->mark();
    ASSERT_NO_FATAL_FAILURE(pressShortcutInWindow(kTitle, "a", false));
    const QStringList credit = m_printed->waitFor("licenselink");
    ASSERT_GE(credit.size(), 5) << m_printed->all().toStdString();
    EXPECT_TRUE(credit.join(' ').contains(QString::fromStdString(details))) << credit.join(' ').toStdString();
    const QRect link(credit[0].toInt(), credit[1].toInt(), credit[2].toInt(), credit[3].toInt());
    EXPECT_TRUE(waitFor([&] { return linkBluePixels(screenAsXwdReadsIt(), link) > 20; }, 10000))
        << "the strip shows no link";

    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

TEST_F(QuilloModelBrowser, revokingTheConsentInThePreferencesClosesTheBrowserAndTheSiteNoLongerGetsItsCookie) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    QRect modelLink, foreignLink;
    ASSERT_NO_FATAL_FAILURE(openBrowser(true, modelLink, foreignLink));
    // The page reloaded from the browser's toolbar sends the cookie it was given.
    const QRect reload = m_printed->rect("warehouseBrowser/warehouseReload");
    ASSERT_TRUE(clickAt(reload)) << m_printed->all().toStdString();
    ASSERT_TRUE(waitFor([&] { return requestsFor("/").size() >= 2; }, 30000)) << "no reload";
    EXPECT_TRUE(carriesCookie(requestsFor("/").back())) << requestsFor("/").back();

    // The browser's import settings button shows the preferences on their import page.
    const QRect settings = m_printed->rect("warehouseBrowser/warehousePreferences");
    m_printed->mark();
    ASSERT_TRUE(clickAt(settings)) << m_printed->all().toStdString();
    EXPECT_FALSE(m_printed->rect("AppPreferences/revokeAcceptanceBtn").isEmpty()) << "not on the import page";
    ASSERT_TRUE(clickAt(m_printed->rect("AppPreferences/cancelButton")));
    QTest::qWait(500);

    // Edit ▸ Preferences…, its import page, Revoke.
    ASSERT_NO_FATAL_FAILURE(openPreferences("prefsImportButton"));
    const QRect revoke = m_printed->rect("AppPreferences/revokeAcceptanceBtn");
    ASSERT_TRUE(clickAt(revoke)) << m_printed->all().toStdString();
    XWindowFrame browser;
    EXPECT_TRUE(waitFor([&] { return !findXWindow(kBrowser, 100, browser); }, 10000)) << "the browser stays open";
    EXPECT_TRUE(waitFor([&] { return storedNumber("APAccepted3DWarehousePrivacyPolicyDate") == 0; }, 10000));
    ASSERT_TRUE(clickAt(m_printed->rect("AppPreferences/okButton")));

    // Shown again, the browser asks again, and its next page request carries no cookie.
    ASSERT_NO_FATAL_FAILURE(openBrowser(true, modelLink, foreignLink));
    const std::string next = requestsFor("/").back();
    EXPECT_FALSE(carriesCookie(next)) << next;
    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

// Autosave switched off with a period of 0 minutes is stored as -1 (0 would mean every moment),
// and the next start of the program shows it off at 0 minutes.
TEST_F(ProgramOnEmptyDocument, autosaveOffAtZeroMinutesIsStoredAsMinusOneAndShownSoAfterARestart) {
    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(openPreferences("prefsMiscButton"));
    const QStringList period = m_printed->waitFor("AppPreferences/autosavePeriod");
    ASSERT_GE(period.size(), 5) << m_printed->all().toStdString();
    EXPECT_EQ(period[4], "text=10") << "the default of 600 seconds";
    const QRect field(period[0].toInt(), period[1].toInt(), period[2].toInt(), period[3].toInt());
    ASSERT_TRUE(clickAt(field));
    QTest::qWait(300);
    ASSERT_TRUE(playInWindow(kPreferencesTitle,
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60},
                              {"0", true, 30}, {"0", false, 60}, {"Tab", true, 30}, {"Tab", false, 400}},
                             10000));
    ASSERT_TRUE(clickAt(m_printed->rect("AppPreferences/chkEnableAutosave")));
    QTest::qWait(400);
    ASSERT_TRUE(clickAt(m_printed->rect("AppPreferences/okButton")));
    EXPECT_TRUE(waitFor([&] { return storedNumber("APAutosaveInterval") == -1; }, 10000))
        << storedNumber("APAutosaveInterval");
    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));

    ASSERT_NO_FATAL_FAILURE(startProgram());
    ASSERT_NO_FATAL_FAILURE(openPreferences("prefsMiscButton"));
    const QStringList enabled = m_printed->waitFor("AppPreferences/chkEnableAutosave");
    const QStringList shown = m_printed->waitFor("AppPreferences/autosavePeriod");
    ASSERT_GE(enabled.size(), 5) << m_printed->all().toStdString();
    ASSERT_GE(shown.size(), 5) << m_printed->all().toStdString();
    EXPECT_EQ(enabled[4], "checked=0");
    EXPECT_EQ(shown[4], "text=0");
    EXPECT_EQ(storedNumber("APAutosaveInterval"), -1);
    ASSERT_TRUE(clickAt(m_printed->rect("AppPreferences/cancelButton")));
    ASSERT_NO_FATAL_FAILURE(quitProgram(m_process, kTitle));
}

} // namespace
} // namespace quillotest
