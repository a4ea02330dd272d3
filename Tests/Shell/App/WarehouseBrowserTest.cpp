// The model browser: which addresses it shows, which it hands to the system browser, which
// downloads become imports; its privacy consent; and where its commands are offered.
#include "Core/Foundation/System/CModelBrowserSite.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CPendingElement.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProject.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Uploader/FakeHttpsServer.h"
#include "UI/Qt/App/I3DWarehouseAcceptPrivacyPolicyController.h"
#include "UI/Qt/App/I3DWarehouseBrowser.h"
#include "UI/Qt/App/I3DWarehouseRules.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

namespace quillotest {
namespace {

using quillo::I3DWarehouseAcceptPrivacyPolicyController;
using quillo::I3DWarehouseBrowser;
using quillo::IAppDelegate;
using quillo::MyDocument;
using zelkcore::CSelection;
using Rules = quillo::I3DWarehouseRules;
using zelkcore::CModelBrowserSite;
using zelkcore::CSettings;
using zelkcore::CXSettings;

// Checks the model browser in three layers, each needing more of the program than the one before.
// Pure rules are tested with tables of addresses, types and names against a site kept in
// CXSettings. The consent tests add the shell, the shared browser and the stored acceptance time,
// and the last group runs real pages from a local HTTPS fake. Settings and the shared browser
// outlive a test, so the fixtures save, set and restore them in SetUp and TearDown. Where the web
// engine or the local server cannot be had, the tests that depend on it skip or end early.
constexpr const char* kHome = "https://models.example/start";

// The site: a home page and one further host.
class WarehouseSite : public ::testing::Test {
protected:
    // The rules take no site as an argument; they read it from these keys, so the keys must be set
    // before a rule is called.
    void SetUp() override {
        CXSettings::setStringValueForKey(kHome, CModelBrowserSite::kHomeKey);
        CXSettings::setStringValueForKey("cdn.models.example", CModelBrowserSite::kAllowedHostsKey);
    }
    void TearDown() override {
        CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
        CXSettings::removeValueForKey(CModelBrowserSite::kAllowedHostsKey);
    }
};

// Each pair is an address and its expected form. An exact earlier copy of the parameter is taken
// out and one is added at the end of the query but before a fragment: "?x=1#top" becomes
// "?x=1&ctyp=svantrel#top". The same key with another value is left alone.
TEST(WarehouseRules, theClientTypeQueryIsRenewedOnceAtTheEndOfTheQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://h/p", "https://h/p?ctyp=svantrel"},
        {"https://h/p?x=1", "https://h/p?x=1&ctyp=svantrel"},
        {"https://h/p?ctyp=svantrel", "https://h/p?ctyp=svantrel"},
        {"https://h/p?x=1&ctyp=svantrel", "https://h/p?x=1&ctyp=svantrel"},
        {"https://h/p?ctyp=svantrel&x=1&ctyp=svantrel", "https://h/p?x=1&ctyp=svantrel"},
        {"https://h/p?ctyp=other", "https://h/p?ctyp=other&ctyp=svantrel"},
        {"https://h/p?x=1#top", "https://h/p?x=1&ctyp=svantrel#top"},
    };
    for (const auto& [address, renewed] : cases) {
        EXPECT_EQ(Rules::renewClientTypeQuery(address), renewed) << address;
        // Renewing a renewed address must give the same text, or the query would grow with each
        // load.
        EXPECT_EQ(Rules::renewClientTypeQuery(renewed), renewed) << "twice: " << address;
    }
}

// The outcome depends on the kind of navigation, the address and the frame. In the main frame a
// foreign http or https address goes to the system browser when it was clicked and is refused when
// it came from a redirect, a form or elsewhere. Even the site's own host counts as foreign over
// plain http. In a subframe a foreign page is refused even after a click.
TEST_F(WarehouseSite, theMainFrameStaysOnTheSiteAndOnlyAClickLeavesForTheSystemBrowser) {
    using K = Rules::NavigationKind;
    using N = Rules::Navigation;
    struct Case {
        K kind;
        const char* url;
        bool mainFrame;
        N expected;
    };
    // The mixed-case host and scheme rows show that both are compared without regard to case.
    // Schemes other than http and https are refused even on a click, so they never reach the
    // system browser.
    const Case cases[] = {
        {K::LinkClicked, "https://models.example/model.html?id=1", true, N::Allow},
        {K::Redirect, "https://CDN.models.example/x", true, N::Allow},
        {K::Typed, kHome, true, N::Allow},
        {K::LinkClicked, "https://elsewhere.example/", true, N::OpenInSystemBrowser},
        {K::LinkClicked, "HTTP://models.example/plain", true, N::OpenInSystemBrowser},
        {K::LinkClicked, "http://elsewhere.example/", true, N::OpenInSystemBrowser},
        {K::Redirect, "https://elsewhere.example/", true, N::Refuse},
        {K::FormSubmitted, "https://elsewhere.example/", true, N::Refuse},
        {K::Other, "https://elsewhere.example/", true, N::Refuse},
        {K::Redirect, "http://models.example/", true, N::Refuse},
        {K::LinkClicked, "javascript:alert(1)", true, N::Refuse},
        {K::LinkClicked, "file:///etc/passwd", true, N::Refuse},
        {K::LinkClicked, "mailto:a@models.example", true, N::Refuse},
        {K::LinkClicked, "quillo-unknown://models.example/", true, N::Refuse},
        {K::Other, "about:blank", false, N::Allow},
        {K::Other, "https://cdn.models.example/frame", false, N::Allow},
        {K::LinkClicked, "https://elsewhere.example/frame", false, N::Refuse},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rules::decideNavigation(c.kind, c.url, c.mainFrame), c.expected) << c.url;
    // Done last, because the table above needs the site to be set.
    CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
    EXPECT_EQ(Rules::decideNavigation(K::Typed, kHome, true), N::Refuse) << "no site, nothing shown";
}

TEST_F(WarehouseSite, onlyListedModelsOfTheSiteWithinTheSizeCapAreDownloaded) {
    using D = Rules::Download;
    struct Case {
        const char* url;
        const char* type;
        int64_t bytes;
        D expected;
    };
    // Host, type and size must all pass. The size cap is inclusive: kMaxModelBytes is accepted and
    // one byte more is refused. A size of -1 is accepted, and parameters after the type, such as a
    // charset, do not matter.
    const Case cases[] = {
        {"https://models.example/get/1", "model/vnd.collada+xml", 1000, D::Accept},
        {"https://cdn.models.example/get/1", "application/zip; charset=binary", -1, D::Accept},
        {"https://models.example/get/1", "model/obj", Rules::kMaxModelBytes, D::Accept},
        {"https://models.example/get/1", "model/obj", Rules::kMaxModelBytes + 1, D::RefuseSize},
        {"https://models.example/get/1", "application/x-msdownload", 10, D::RefuseType},
        {"https://models.example/get/1", "", 10, D::RefuseType},
        {"https://elsewhere.example/get/1", "model/obj", 10, D::RefuseHost},
        {"http://models.example/get/1", "model/obj", 10, D::RefuseHost},
    };
    for (const Case& c : cases) {
        const D decision = Rules::decideDownload(c.url, c.type, c.bytes);
        EXPECT_EQ(decision, c.expected) << c.url << " " << c.type;
        // A message is present exactly when the download is refused: both sides of the comparison
        // are true for Accept and false for the refusals.
        EXPECT_EQ(Rules::refusalMessage(decision).empty(), decision == D::Accept) << c.url;
    }
}

TEST_F(WarehouseSite, namesPagesAndTheStartPageComeOnlyFromTheSite) {
    // Folders are cut off at either kind of slash, then leading dots and control characters go:
    // "dir/.x.obj" becomes "x.obj". A name of dots alone ends up empty, so a caller must expect an
    // empty result.
    const std::pair<const char*, const char*> names[] = {
        {"../a.dae", "a.dae"}, {".hidden", "hidden"}, {"a\nb", "ab"}, {"..\\..\\c.kmz", "c.kmz"},
        {"dir/.x.obj", "x.obj"}, {"...", ""}, {"plain.3ds", "plain.3ds"},
    };
    for (const auto& [suggested, sanitized] : names)
        EXPECT_EQ(Rules::sanitizedFileName(suggested), sanitized) << suggested;

    // The page is the home address with "/model.html?id=" and the id added. An id with a space,
    // slash or question mark could change the address, so such ids and an empty one give the home
    // page instead.
    EXPECT_EQ(Rules::detailsPage("abc-1_2"), "https://models.example/start/model.html?id=abc-1_2");
    for (const char* odd : {"", "a b", "../x", "id?x=1"})
        EXPECT_EQ(Rules::detailsPage(odd), kHome) << odd;

    // A stored address is used again only if it is https and its host belongs to the site;
    // otherwise the browser starts at home.
    EXPECT_EQ(Rules::startAddress("https://cdn.models.example/page"), "https://cdn.models.example/page");
    for (const char* stored : {"", "https://elsewhere.example/page", "http://models.example/page", "file:///x"})
        EXPECT_EQ(Rules::startAddress(stored), kHome) << stored;

    // The numbers are the same ones the tests pass to showWindow and performApplicationAction; a
    // number outside the three gives an empty place.
    EXPECT_EQ(Rules::launchPlace(501), "Main Menu");
    EXPECT_EQ(Rules::launchPlace(502), "Toolbar");
    EXPECT_EQ(Rules::launchPlace(503), "Library");
    EXPECT_EQ(Rules::launchPlace(500), "");
}

class WarehouseConsent : public ShellTest {
protected:
    // The three consent values are copied before a test changes them, because the settings object
    // is shared by later tests.
    void SetUp() override {
        ShellTest::SetUp();
        CXSettings::setStringValueForKey(kHome, CModelBrowserSite::kHomeKey);
        m_settings = CSettings::getSingleton();
        ASSERT_NE(m_settings, nullptr);
        m_savedPolicy = m_settings->m_warehousePrivacyPolicyURL;
        m_savedAsk = m_settings->m_askAccept3DWarehousePrivacyPolicy;
        m_savedDate = m_settings->APGetAccepted3DWarehousePrivacyPolicyDate();
    }
    void TearDown() override {
        // The browser is shared by the whole process, so it is destroyed here, before the settings
        // are put back; the next test then starts with a new one.
        I3DWarehouseBrowser::destroyShared3DWarehouseBrowser();
        m_settings->m_warehousePrivacyPolicyURL = m_savedPolicy;
        m_settings->m_askAccept3DWarehousePrivacyPolicy = m_savedAsk;
        m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(m_savedDate);
        CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
        ShellTest::TearDown();
    }
    // The browser's window, or a skip in a build without the web engine.
    bool webEngineBuild() const { return I3DWarehouseBrowser::isAvailable(); }

    CSettings* m_settings = nullptr;
    std::string m_savedPolicy;
    bool m_savedAsk = true;
    int64_t m_savedDate = 0;
};

// The format starts as plain, so finding rich text afterwards proves that messageText wrote it.
// The ampersand in the target has to appear as "&amp;" because the message is now HTML.
TEST_F(WarehouseConsent, theMessageLinksToThePolicyOnlyWhenItIsAPageOfTheSite) {
    const QString message = I3DWarehouseAcceptPrivacyPolicyController::kMessage;
    Qt::TextFormat format = Qt::PlainText;
    const QString linked = I3DWarehouseAcceptPrivacyPolicyController::messageText(
        message, QUrl("https://models.example/privacy?a=1&b=2"), &format);
    EXPECT_EQ(format, Qt::RichText);
    EXPECT_TRUE(linked.contains("<a href=\"https://models.example/privacy?a=1&amp;b=2\">privacy policy</a>"))
        << linked.toStdString();
    EXPECT_FALSE(linked.contains("[link]") || linked.contains("[/link]"));
    // Without a target, or without both markers around some text, the message is plain.
    const std::pair<QString, QUrl> plain[] = {
        {message, QUrl()},
        {"no markers", QUrl("https://models.example/privacy")},
        {"empty [link][/link] link", QUrl("https://models.example/privacy")},
        {"reversed [/link]x[link]", QUrl("https://models.example/privacy")},
    };
    // The format still holds rich text from the call above, so the first row also shows that it is
    // set back. The markers must vanish even when they make no link.
    for (const auto& [text, target] : plain) {
        const QString shown = I3DWarehouseAcceptPrivacyPolicyController::messageText(text, target, &format);
        EXPECT_EQ(format, Qt::PlainText) << text.toStdString();
        EXPECT_FALSE(shown.contains("[link]") || shown.contains("[/link]")) << text.toStdString();
    }

    m_settings->m_warehousePrivacyPolicyURL = "https://models.example/privacy";
    EXPECT_EQ(I3DWarehouseAcceptPrivacyPolicyController::policyAddress(), QUrl("https://models.example/privacy"));
    // A policy address on another host, over plain http or left empty counts as none. The sheet is
    // built anew for each, since its text is checked as it stands after construction.
    for (const char* foreign : {"https://elsewhere.example/privacy", "http://models.example/privacy", ""}) {
        m_settings->m_warehousePrivacyPolicyURL = foreign;
        EXPECT_TRUE(I3DWarehouseAcceptPrivacyPolicyController::policyAddress().isEmpty()) << foreign;
        I3DWarehouseAcceptPrivacyPolicyController sheet(nullptr);
        EXPECT_EQ(sheet.messageField()->textFormat(), Qt::PlainText) << foreign;
    }
}

// Starts without a site, then tries a plain http home, then a proper one. A command that is not
// offered carries its reason as status tip and tool tip, and the status tip is empty again once
// the command is valid.
TEST_F(WarehouseConsent, theCommandsAreOfferedOnlyWithASiteAndSayWhyNot) {
    QMenu menu;
    auto* item = new QAction(&menu);
    item->setObjectName("libShowWarehouse3D");
    CXSettings::removeValueForKey(CModelBrowserSite::kHomeKey);
    EXPECT_FALSE(m_delegate.validateApplicationItem(item));
    EXPECT_FALSE(m_delegate.canMakeWindow(IAppDelegate::ForwardWindow::Warehouse3D));
    EXPECT_FALSE(item->statusTip().isEmpty());
    EXPECT_EQ(item->toolTip(), item->statusTip());
    // Showing without a site makes no window.
    m_delegate.performApplicationAction("libShowWarehouse3D", 501);
    // The shared browser object exists even without a site; only its window is absent, so callers
    // must check window() for null.
    EXPECT_EQ(I3DWarehouseBrowser::shared3DWarehouseBrowser()->window(), nullptr);

    CXSettings::setStringValueForKey("http://models.example/", CModelBrowserSite::kHomeKey);
    EXPECT_FALSE(m_delegate.validateApplicationItem(item)) << "a plain http home is no site";
    CXSettings::setStringValueForKey(kHome, CModelBrowserSite::kHomeKey);
    // Without the web engine a valid site is not enough, and the reason is still shown; the checks
    // after this block hold only with the engine.
    if (!webEngineBuild()) {
        EXPECT_FALSE(m_delegate.validateApplicationItem(item));
        EXPECT_FALSE(item->statusTip().isEmpty());
        return;
    }
    EXPECT_TRUE(m_delegate.validateApplicationItem(item));
    EXPECT_TRUE(item->statusTip().isEmpty());
}

// Refusing closes the browser and stores nothing, so that the next showing asks again; Accept
// stores the time and loads the page.
TEST_F(WarehouseConsent, acceptingStoresTheTimeAndRefusingClosesTheBrowser) {
    if (!webEngineBuild())
        GTEST_SKIP() << "no web engine in this build";
    // A page that does not answer: nothing of the network is needed.
    CXSettings::setStringValueForKey("https://127.0.0.1:9/", CModelBrowserSite::kHomeKey);
    // The question is switched on and the time set to 0, so the sheet must appear whatever was
    // stored before the test.
    m_settings->m_askAccept3DWarehousePrivacyPolicy = true;
    m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(0);
    I3DWarehouseBrowser* browser = I3DWarehouseBrowser::shared3DWarehouseBrowser();
    browser->showWindow(501);
    ASSERT_NE(browser->window(), nullptr);
    EXPECT_TRUE(browser->window()->isVisible());
    EXPECT_EQ(browser->getURLString(), "https://127.0.0.1:9/?ctyp=svantrel");
    ASSERT_NE(browser->acceptPrivacyPolicyController(), nullptr);
    EXPECT_TRUE(browser->acceptPrivacyPolicyController()->isVisible());
    // Showing an open browser again must not add the query a second time.
    browser->showWindow(501);
    EXPECT_EQ(browser->getURLString(), "https://127.0.0.1:9/?ctyp=svantrel") << "shown twice, renewed once";

    QTest::mouseClick(browser->acceptPrivacyPolicyController()->refuseButton(), Qt::LeftButton);
    // The window closes some time after the click, so the test runs events until it is hidden, for
    // at most 15 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !browser->window()->isVisible(); }, 15000));
    EXPECT_EQ(browser->acceptPrivacyPolicyController(), nullptr);
    // Still 0, so the showing below has to ask again.
    EXPECT_EQ(m_settings->APGetAccepted3DWarehousePrivacyPolicyDate(), 0);

    browser->showWindow(502);
    ASSERT_NE(browser->acceptPrivacyPolicyController(), nullptr) << "asked again";
    // Taken before the click; together with the later reading of the clock it encloses the stored
    // time, whatever second the click falls in.
    const int64_t before = int64_t(std::time(nullptr));
    QTest::mouseClick(browser->acceptPrivacyPolicyController()->acceptButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return browser->acceptPrivacyPolicyController() == nullptr; }, 15000));
    EXPECT_GE(m_settings->APGetAccepted3DWarehousePrivacyPolicyDate(), before);
    EXPECT_LE(m_settings->APGetAccepted3DWarehousePrivacyPolicyDate(), int64_t(std::time(nullptr)));
    EXPECT_TRUE(browser->window()->isVisible());

    // With a current consent nothing is asked; forgetting the site closes the window.
    browser->window()->close();
    // The time stored by Accept is only moments old, so the sheet stays away.
    browser->showWindow(503);
    EXPECT_EQ(browser->acceptPrivacyPolicyController(), nullptr);
    EXPECT_TRUE(browser->window()->isVisible());
    I3DWarehouseBrowser::forgetSite();
    EXPECT_FALSE(browser->window()->isVisible());

    // With the question switched off an expired consent does not stop the page.
    m_settings->m_askAccept3DWarehousePrivacyPolicy = false;
    // A time of 0 made the sheet appear earlier in this test; with the question off the same value
    // does not.
    m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(0);
    browser->showWindow(0);
    EXPECT_EQ(browser->acceptPrivacyPolicyController(), nullptr);
}

// The browser on a local site whose certificate comes from a test authority that the web
// engine trusts through the NSS database of a home of this test's own.
class WarehouseOnTheSite : public WarehouseConsent {
protected:
    // Each thing the tests need from the machine is tried in turn, and a missing one skips the
    // test instead of failing it. Order matters: the server must run before its authority can be
    // entered in the NSS database, and HOME must point to that database before a test opens the
    // browser.
    void SetUp() override {
        WarehouseConsent::SetUp();
        if (!webEngineBuild())
            GTEST_SKIP() << "no web engine in this build";
        // A single triangle, which is enough for an import.
        std::ofstream(m_folder.path() / "box.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
        // Each link is a block 40 pixels high with no margin, so that clickLink can work out where
        // the n-th one lies.
        const std::string link = "style='display:block;width:400px;height:40px;margin:0'";
        // The page is pasted into a JSON string below, so its HTML uses single quotes and holds no
        // line break; a double quote would end the string early.
        const std::string page = "<html><head><title>Site</title></head><body style='margin:0'>"
                                 "<a href='/get/model.obj' " + link + ">model</a>"
                                 "<a href='https://elsewhere.invalid/page' " + link + ">foreign</a>"
                                 "<a href='/hop' " + link + ">hop</a></body></html>";
        // The fake is told its answers as JSON, one entry for each path: the start page sets a
        // cookie, the model comes as an attachment with a model id in its headers, and "/hop"
        // redirects to a foreign host.
        m_server = std::make_unique<FakeHttpsServer>(
            R"({"/start": {"status": 200, "reason": "OK", "headers": {"Content-Type": "text/html", "Set-Cookie": "visit=1; Secure; Path=/"},
                           "body": ")" + page + R"("},
                "/get/model.obj": {"file": ")" + (m_folder.path() / "box.obj").string() + R"(",
                           "headers": {"Content-Type": "model/obj", "X-3DWarehouse-ModelID": "m-7",
                                       "Content-Disposition": "attachment; filename=\"../.box.obj\""}},
                "/hop": {"status": 302, "reason": "Found", "headers": {"Location": "https://elsewhere.invalid/x"}}})");
        if (!m_server->isRunning())
            GTEST_SKIP() << "no local TLS fake could be started";
        const std::string nss = (m_home.path() / ".pki" / "nssdb").string();
        std::filesystem::create_directories(nss);
        // The first command makes an empty database without a password, the second enters the
        // fake's authority as trusted to issue server certificates. They are joined with &&, so a
        // failure of either gives a non-zero result.
        const std::string trust = "certutil -d sql:'" + nss + "' -N --empty-password >/dev/null 2>&1 && certutil -d sql:'" +
                                  nss + "' -A -t 'C,,' -n quillo-test -i '" + m_server->authority() + "' >/dev/null 2>&1";
        if (std::system(trust.c_str()) != 0)
            GTEST_SKIP() << "certutil could not make the test's NSS database";
        // Saved before it is overwritten. getenv returns null for a variable that is not set, and
        // a string must not be built from null.
        m_oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", m_home.path().c_str(), 1);
        // Replaces the home that the base class set; the base TearDown removes the key in either
        // case.
        CXSettings::setStringValueForKey(m_server->url("/start"), CModelBrowserSite::kHomeKey);
        CXSettings::setStringValueForKey(m_server->authority(), "APExtraCAFile");
        m_settings->m_askAccept3DWarehousePrivacyPolicy = true;
        // Consent given just now keeps the privacy sheet away, so the page loads at once.
        m_settings->APSetAccepted3DWarehousePrivacyPolicyDate(int64_t(std::time(nullptr)));
        // Addresses meant for the system browser are recorded instead of opened. The lambda holds
        // this fixture's pointer, so TearDown must clear it before the fixture is gone.
        IAppDelegate::setUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url.toString().toStdString());
            return true;
        });
    }
    // Runs after a skip as well, so it must cope with a SetUp that ended early. The base class
    // goes last because it destroys the browser and restores the settings.
    void TearDown() override {
        IAppDelegate::setUrlOpener({});
        CXSettings::removeValueForKey("APExtraCAFile");
        // Empty when SetUp skipped before HOME was saved, and then there is nothing to put back.
        if (!m_oldHome.empty())
            ::setenv("HOME", m_oldHome.c_str(), 1);
        WarehouseConsent::TearDown();
    }
    // Counts the recorded GET requests whose path begins with the given text; rfind with position
    // 0 is a test for a prefix. "/start" therefore also matches "/start?ctyp=svantrel", and the
    // records are numbered from 1.
    int requestsOf(const std::string& path) const {
        int count = 0;
        for (int n = 1; n <= m_server->recordedCount(); ++n)
            count += m_server->recorded(n).rfind("GET " + path, 0) == 0;
        return count;
    }
    std::string lastRequestOf(const std::string& path) const {
        // Goes backwards, so the first match is the newest; the result is empty when there is
        // none.
        for (int n = m_server->recordedCount(); n >= 1; --n)
            if (m_server->recorded(n).rfind("GET " + path, 0) == 0)
                return m_server->recorded(n);
        return std::string();
    }
    // Runs the event loop as the program does, blocking while nothing comes, so that the work
    // kept for idle times runs too; false when `done` did not hold within 20 s.
    static bool waitIdling(const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        // The condition is checked every 50 ms. The single shot ends the loop after 20 seconds in
        // any case, and the condition is evaluated once more for the answer.
        poll.start(50);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        return done();
    }
    // Clicks the page's n-th link (from 0) with the mouse.
    void clickLink(I3DWarehouseBrowser* browser, int n) {
        // The click goes to the focus proxy, the inner widget that takes the page's input, so a
        // missing one ends this helper.
        auto* view = browser->window()->findChild<QWidget*>("warehousePage");
        ASSERT_TRUE(view && view->focusProxy());
        // With links 40 pixels high this hits the middle of each: y is 20 for the first, 60 for
        // the second and 100 for the third.
        QTest::mouseClick(view->focusProxy(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 20 + 40 * n));
    }
    // The title and status may still be those of an earlier load, so the caller also gives the
    // number of start page requests there must have been by now: 1 for the first load, 2 after a
    // reload.
    bool loaded(I3DWarehouseBrowser* browser, int requests) {
        return QTest::qWaitFor([&] {
            auto* title = browser->window()->findChild<QLabel*>("warehouseTitle");
            return requestsOf("/start") >= requests && title && title->text() == "Site" &&
                   browser->window()->findChild<QLabel*>("warehouseStatus")->text() == "Done";
        }, 20000);
    }

    TemporaryFolder m_folder;
    TemporaryFolder m_home;
    std::unique_ptr<FakeHttpsServer> m_server;
    std::string m_oldHome;
    // Filled by the opener set in SetUp; its size shows how many addresses left for the system
    // browser.
    std::vector<std::string> m_opened;
};

// The foreign link and the redirect come first and the model last, so the opened list can be
// checked for staying at one entry throughout.
TEST_F(WarehouseOnTheSite, aModelLinkMakesOnePendingElementAndForeignPagesLeaveOrAreRefused) {
    MyDocument* document = m_delegate.newDocument();
    ASSERT_NE(document, nullptr);
    I3DWarehouseBrowser* browser = I3DWarehouseBrowser::shared3DWarehouseBrowser();
    browser->showWindow(501);
    ASSERT_NE(browser->window(), nullptr);
    ASSERT_TRUE(loaded(browser, 1)) << "the site's page did not load";
    EXPECT_NE(lastRequestOf("/start").find("GET /start?ctyp=svantrel HTTP"), std::string::npos);
    EXPECT_NE(lastRequestOf("/start").find("User-Agent: Quillov."), std::string::npos) << lastRequestOf("/start");

    // A foreign page: the system browser; a redirect to one: refused, the page stays.
    clickLink(browser, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_opened.empty(); }, 10000));
    EXPECT_EQ(m_opened, std::vector<std::string>{"https://elsewhere.invalid/page"});
    clickLink(browser, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsOf("/hop") == 1; }, 10000));
    // Nothing signals that an address was not opened, so the test waits half a second to give a
    // wrong hand-over time to show.
    QTest::qWait(500);
    EXPECT_EQ(m_opened.size(), 1u) << "a redirect never leaves";
    EXPECT_EQ(CModelBrowserSite::hostOf(browser->getURLString()), "127.0.0.1");
    // The refused redirect must not be reported as a failed load either.
    EXPECT_EQ(browser->window()->findChild<QMessageBox*>("warehouseLoadAlert"), nullptr);

    // A model: one placeholder in the front document, with the model's page from the server's id.
    clickLink(browser, 0);
    CSelection* selection = document->getProject()->getSelection();
    // The selection's main product is a pending element first and is replaced or completed later,
    // so it is looked up again on each poll and no pointer to it is kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dynamic_cast<zelkcore::CPendingElement*>(selection->getMainProduct()); },
                                20000));
    EXPECT_EQ(selection->selectionCount(), 1);
    EXPECT_EQ(m_opened.size(), 1u);
    // The import runs while the program idles; the browser's page is not drawn meanwhile.
    browser->window()->close();
    // The id "m-7" comes from the header the fake sends with the model, and is joined to the home
    // address in the way detailsPage does it.
    const std::string page = m_server->url("/start/model.html?id=m-7");
    ASSERT_TRUE(waitIdling([&] {
        auto* element = dynamic_cast<zelkcore::CElement*>(selection->getMainProduct());
        return element && element->getDetailsURL() == page;
    })) << "the model's page";
    EXPECT_EQ(requestsOf("/get/model.obj"), 2) << "the engine's request, then the downloader's own";
}

// Three loads show the cookie's life: the first receives it, the second sends it back, and the
// third, after forgetSite, goes out without it.
TEST_F(WarehouseOnTheSite, forgettingTheSiteClosesTheBrowserAndItsCookiesAreGone) {
    I3DWarehouseBrowser* browser = I3DWarehouseBrowser::shared3DWarehouseBrowser();
    browser->showWindow(502);
    ASSERT_TRUE(loaded(browser, 1));
    // The reload is what proves the cookie was kept; without it, its absence after forgetSite
    // would say nothing.
    browser->loadURL();
    ASSERT_TRUE(loaded(browser, 2));
    EXPECT_NE(lastRequestOf("/start").find("Cookie: visit=1"), std::string::npos) << lastRequestOf("/start");
    I3DWarehouseBrowser::forgetSite();
    EXPECT_FALSE(browser->window()->isVisible());
    // The browser can be used again after forgetSite, since the home address is still set, and
    // showing it makes a new request.
    browser->showWindow(502);
    ASSERT_TRUE(loaded(browser, 3));
    EXPECT_EQ(lastRequestOf("/start").find("Cookie: visit=1"), std::string::npos) << lastRequestOf("/start");
}

} // namespace
} // namespace quillotest
