// The welcome window: which navigations stay, leave for the browser or are refused; the page
// commands; the language of its addresses; and what its closing stores and starts.
#include "Core/Foundation/System/CSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IWelcomeController.h"

#include <QCheckBox>
#include <QTest>
#include <QUrl>

#include <cstdlib>

namespace quillotest {
namespace {

using quillo::IWelcomeController;
using Type = IWelcomeController::NavigationType;
using Decision = IWelcomeController::Decision;

// decideNavigation is called on the class with no window made, so each row depends only on the
// kind of navigation, the address and the tutorials address passed as third argument. One address
// can give different answers by kind: tutorials.html is LoadTutorial when clicked, but Use for an
// Other navigation that carries ?lang=en, so a load that is not a click goes through.
TEST(WelcomePolicy, onlyTheWindowsOwnHostShowsInsideItAndOnlyAClickLeavesForTheBrowser) {
    const QUrl tutorials("quillo-content://welcome/tutorials.html");
    const struct {
        Type type;
        const char* url;
        Decision expected;
    } cases[] = {
        {Type::LinkClicked, "https://example.org/page", Decision::OpenInBrowser},
        {Type::LinkClicked, "https://example.org/page#section", Decision::OpenInBrowser},
        {Type::Redirect, "https://example.org/page", Decision::Ignore},
        {Type::FormSubmitted, "https://example.org/post", Decision::Ignore},
        {Type::Other, "https://example.org/page#x", Decision::Ignore},
        {Type::BackForward, "https://example.org/", Decision::Ignore},
        {Type::LinkClicked, "file:///etc/passwd", Decision::Ignore},
        {Type::LinkClicked, "quillo-content://other/page.html", Decision::Ignore},
        {Type::LinkClicked, "quillo-content://welcome/command#go_back", Decision::GoBack},
        {Type::LinkClicked, "quillo-content://welcome/command#close", Decision::Close},
        {Type::LinkClicked, "quillo-content://welcome/error_lumo.html#try_again", Decision::TryAgain},
        {Type::LinkClicked, "quillo-content://welcome/tutorials.html", Decision::LoadTutorial},
        {Type::Other, "quillo-content://welcome/tutorials.html?lang=en", Decision::Use},
        {Type::LinkClicked, "quillo-content://welcome/welcome.html#top", Decision::Use},
        {Type::Reload, "quillo-content://welcome/welcome.html", Decision::Use},
        {Type::Other, "about:blank", Decision::Use},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IWelcomeController::decideNavigation(c.type, QUrl(c.url), tutorials), c.expected)
            << int(c.type) << " " << c.url;
}

// The caller chooses the separator, "?" for a first parameter or "&" for a further one. An empty
// language becomes "en", while an empty address stays empty and gets no parameter.
TEST(WelcomePolicy, addressesCarryTheLanguageWithEnglishWhenThereIsNone) {
    EXPECT_EQ(IWelcomeController::urlWithLangParam("quillo-content://welcome/welcome.html", "?", "de"),
              "quillo-content://welcome/welcome.html?lang=de");
    EXPECT_EQ(IWelcomeController::urlWithLangParam("https://x/", "&", ""), "https://x/&lang=en");
    EXPECT_EQ(IWelcomeController::urlWithLangParam("", "?", "de"), "");
    // The default locale belongs to the whole process. The C locale names no language, so it
    // exercises the fallback to "en".
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(IWelcomeController::interfaceLanguage(), "en");
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(IWelcomeController::interfaceLanguage(), "fr");
    // Puts the system locale back for tests that run later in this process; the checks above are
    // EXPECT, so this line is reached even when one fails.
    QLocale::setDefault(QLocale::system());
}

using WelcomeWindow = ShellTest;

// One window runs through the whole sequence, so each step starts from the state the last one
// left. closedOnWelcome counts closings on the welcome page and rises by one for Escape, the close
// box and OK.
TEST_F(WelcomeWindow, pageCommandsTheCloseBoxAndEscapeKeepTheSettingAndOkStoresIt) {
    zelkcore::CSettings& settings = *zelkcore::CSettings::getSingleton();
    // The setting starts true and the box is cleared later, so a stored value can be told from an
    // untouched one.
    settings.APSetShowWelcomeDialog(true);
    IWelcomeController window;
    int closedOnWelcome = 0;
    window.onClosedOnWelcomePage = [&] { ++closedOnWelcome; };
    window.showDialog(7);
    EXPECT_EQ(window.startPage(), 0) << "an unknown page starts on the welcome page";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Pages load asynchronously, so the test runs the event loop until the address changes or 30
    // seconds pass. The path leaves out the language query, which is checked on its own below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/welcome.html"; }, 30000));
    EXPECT_EQ(window.currentUrl().query(), "lang=" + QString::fromStdString(IWelcomeController::interfaceLanguage()));
    EXPECT_TRUE(window.isVisibleShowOnStartup());
    EXPECT_FALSE(window.canGoBack());

    // The tutorials from the welcome page go back to it.
    window.applyNavigation(Type::LinkClicked, QUrl("quillo-content://welcome/tutorials.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/tutorials.html"; }, 30000));
    EXPECT_FALSE(window.isVisibleShowOnStartup());
    // Going back is possible here because the tutorials were reached from the welcome page; opened
    // directly on them, as at the end of this test, the window has nothing to go back to.
    EXPECT_TRUE(window.canGoBack());
    window.applyNavigation(Type::LinkClicked, QUrl("quillo-content://welcome/command#go_back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/welcome.html"; }, 30000));

    // A page that fails shows the error page, whose "try again" loads the start page.
    window.showErrorPage(QUrl("quillo-content://welcome/missing.html"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/error_lumo.html"; }, 30000));
    window.applyNavigation(Type::LinkClicked, QUrl("quillo-content://welcome/error_lumo.html#try_again"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/welcome.html"; }, 30000));

    // Escape closes, keeping the stored setting although the box was cleared.
    QCheckBox* box = window.findChild<QCheckBox*>("showOnStartup");
    ASSERT_NE(box, nullptr);
    box->setChecked(false);
    QTest::keyClick(&window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedOnWelcome == 1; }, 15000));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(settings.APGetShowWelcomeDialog());
    // The close box the same.
    window.showDialog(0);
    window.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedOnWelcome == 2; }, 15000));
    EXPECT_TRUE(settings.APGetShowWelcomeDialog());
    // OK stores it.
    window.showDialog(0);
    // The box was cleared once, before Escape, and is not set again, so storing false here relies
    // on showDialog leaving the box as it was. The setting is read straight after onOk, while the
    // closing callback is waited for.
    window.onOk();
    EXPECT_FALSE(settings.APGetShowWelcomeDialog());
    ASSERT_TRUE(QTest::qWaitFor([&] { return closedOnWelcome == 3; }, 15000));
    // A window opened on the tutorials never starts the assistant; "go back" there closes it.
    window.showDialog(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/tutorials.html"; }, 30000));
    EXPECT_FALSE(window.canGoBack());
    window.applyNavigation(Type::LinkClicked, QUrl("quillo-content://welcome/command#go_back"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 30000));
    // Gives a late callback time to arrive before the count is checked; it must still be 3.
    QTest::qWait(50);
    EXPECT_EQ(closedOnWelcome, 3);
    // The settings object is shared through its singleton, so the value set at the start is put
    // back.
    settings.APSetShowWelcomeDialog(true);
}

TEST_F(WelcomeWindow, aForeignClickOpensTheBrowserAndTheWindowStaysOnItsPage) {
    std::vector<QUrl> opened;
    // The opener records addresses instead of starting a browser, and returns true to report
    // success. It is set on the class and refers to the local vector, so it is emptied again
    // before the vector goes away.
    quillo::IAppDelegate::setUrlOpener([&](const QUrl& url) { return opened.push_back(url), true; });
    IWelcomeController window;
    window.showDialog(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentUrl().path() == "/welcome.html"; }, 30000));
    // False means the window does not load the address itself. The click reaches the opener with
    // its fragment intact; the redirect is dropped, which leaves one recorded address.
    EXPECT_FALSE(window.applyNavigation(Type::LinkClicked, QUrl("https://example.org/#frag")));
    EXPECT_FALSE(window.applyNavigation(Type::Redirect, QUrl("https://example.org/")));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://example.org/#frag"));
    // A load started by mistake would need time to change the address, so the test waits before
    // looking at it.
    QTest::qWait(100);
    EXPECT_EQ(window.currentUrl().path(), "/welcome.html");
    quillo::IAppDelegate::setUrlOpener({});
    // Closing on the welcome page is the case that runs this callback, so it is emptied first and
    // the close starts nothing.
    window.onClosedOnWelcomePage = {};
    window.close();
}

} // namespace
} // namespace quillotest
