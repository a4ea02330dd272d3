/*
 * Checks how the application delegate launches, when it opens an untitled document, how it reads
 * the autosave interval, and how it names and converts image files. The delegate tests either use
 * the fixture's m_delegate or build a ShowingDelegate, whose overrides replace the windows and let
 * a launch step fail on demand. Alerts are not shown but collected in m_asked, where their text
 * and buttons can be compared. Settings belong to one singleton for the process, so a test sets
 * the ones its outcome depends on before it asks the delegate anything. The resource tests need no
 * delegate, as they call static functions that work on files in the user's folders.
 */
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Tests/Shell/ShellFixture.h"

#include <QPainter>
#include <QPdfWriter>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

// A delegate whose welcome window and assistant can show, counting how often they were asked.
class ShowingDelegate : public quillo::IAppDelegate {
public:
    int welcome = 0;
    int assistant = 0;
    std::string content;
    bool initFails = false;

protected:
    // The comma expression counts the call first and then returns true, which tells the base class
    // that the window was shown.
    bool showWelcomeDialog() override { return ++welcome, true; }
    bool runAssistant() override { return ++assistant, true; }
    // An empty content keeps the real bundle path, so a test that does not set it gets past the
    // content check at launch.
    std::string contentBundlePath() const override { return content.empty() ? IAppDelegate::contentBundlePath() : content; }
    // With initFails set the && stops early, and the base class never starts the engine.
    bool initCoreEnvironment() override { return !initFails && IAppDelegate::initCoreEnvironment(); }
};

using DelegateTest = ShellTest;

TEST_F(DelegateTest, startUpOpensAnUntitledDocument) {
    // With both settings off neither the welcome window nor the assistant can take the place of
    // the untitled document.
    zelkcore::CSettings::getSingleton()->APSetShowWelcomeDialog(false);
    zelkcore::CSettings::getSingleton()->APSetShowAssistantOnStartup(false);
    EXPECT_EQ(m_delegate.applicationWillFinishLaunching(), 0);
    m_delegate.openUntitledIfWanted();
    ASSERT_EQ(m_delegate.documents().size(), 1u);
    quillo::MyDocument* document = m_delegate.frontDocument();
    EXPECT_TRUE(document->path().empty());
    EXPECT_FALSE(document->isDocumentEdited());
    ASSERT_NE(document->getMainWindowController(), nullptr);
    // The second call opens nothing more while a document is open.
    m_delegate.openUntitledIfWanted();
    EXPECT_EQ(m_delegate.documents().size(), 1u);
    EXPECT_TRUE(m_asked.empty());
}

// Whether a document was ever created is remembered for the whole process, so the first part runs
// only if no earlier test has made one. The table after it holds in any order of tests, because
// this test makes a document itself.
TEST_F(DelegateTest, theUntitledPolicyShowsTheWelcomeOnceAndNeverAfterADocument) {
    zelkcore::CSettings& settings = *zelkcore::CSettings::getSingleton();
    struct Case {
        bool welcomeSetting, assistantSetting;
        bool expectedUntitled;
        int expectedWelcome, expectedAssistant;
    };
    // Before any document was made (a process running this test alone) the welcome window shows
    // once; asked again, the assistant setting decides.
    if (!quillo::MyDocument::wasDocumentCreated()) {
        ShowingDelegate delegate;
        settings.APSetShowWelcomeDialog(true);
        settings.APSetShowAssistantOnStartup(false);
        // The first call shows the welcome window in place of a document and returns false. In the
        // second the welcome is no longer due and the assistant is off, so the answer is true and
        // both counters stay as they were.
        EXPECT_FALSE(delegate.applicationShouldOpenUntitledFile());
        EXPECT_TRUE(delegate.applicationShouldOpenUntitledFile());
        EXPECT_EQ(delegate.welcome, 1);
        EXPECT_EQ(delegate.assistant, 0);
    }
    // Once a document was made the welcome window is never due.
    m_delegate.newDocument();
    const Case cases[] = {
        {true, false, true, 0, 0},
        {true, true, false, 0, 1},
        {false, true, false, 0, 1},
        {false, false, true, 0, 0},
    };
    for (const Case& c : cases) {
        // A new delegate for each row starts its counters at zero. In the row {true, true} the
        // welcome is skipped, the assistant runs once and reports that it showed, and so no
        // untitled document is wanted.
        ShowingDelegate delegate;
        settings.APSetShowWelcomeDialog(c.welcomeSetting);
        settings.APSetShowAssistantOnStartup(c.assistantSetting);
        EXPECT_EQ(delegate.applicationShouldOpenUntitledFile(), c.expectedUntitled);
        EXPECT_EQ(delegate.welcome, c.expectedWelcome);
        EXPECT_EQ(delegate.assistant, c.expectedAssistant);
    }
}

TEST_F(DelegateTest, missingContentAlertsAndExits255) {
    ShowingDelegate delegate;
    // The folder "nothing" is not created, so the path leads nowhere and the launch has to stop at
    // its content check.
    delegate.content = file("nothing/Content.bundle");
    EXPECT_EQ(delegate.applicationWillFinishLaunching(), 255);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("Content not found!"), std::string::npos);
    EXPECT_EQ(m_asked[0].buttons, std::vector<std::string>{"Quit"});
}

TEST_F(DelegateTest, aFailedEngineStartIsFatal) {
    ShowingDelegate delegate;
    // The content path is left alone here, so the launch ends with 1 for the engine and not with
    // 255 for missing content.
    delegate.initFails = true;
    EXPECT_EQ(delegate.applicationWillFinishLaunching(), 1);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("could not start its 3D engine"), std::string::npos);
    EXPECT_EQ(m_asked[0].buttons, std::vector<std::string>{"Quit"});
}

TEST_F(DelegateTest, anAutosaveIntervalBelowZeroCountsAsZero) {
    zelkcore::CSettings& settings = *zelkcore::CSettings::getSingleton();
    // The settings outlive this test, so the interval found here is put back at the end.
    const int before = settings.APGetAutosaveInterval();
    settings.APSetAutosaveInterval(-5);
    EXPECT_EQ(m_delegate.autosaveDelay(), 0);
    settings.APSetAutosaveInterval(30);
    EXPECT_EQ(m_delegate.autosaveDelay(), 30);
    settings.APSetAutosaveInterval(before);
}

TEST(AppDelegateResources, anImportedImageNameFollowsWhereTheFileIs) {
    namespace fs = std::filesystem;
    EXPECT_EQ(quillo::IAppDelegate::getUpdatedResourceName("plain.png"), "plain.png");
    const fs::path folder = fs::path(zelkcore::CResourceLocator::getUserResourcePath()) / "Temp" / "Images";
    // A path inside the user's Temp/Images folder is cut down to its file name. The file need not
    // exist for that, as this test does not create there.png.
    EXPECT_EQ(quillo::IAppDelegate::getUpdatedResourceName((folder / "there.png").string()), "there.png");

    TemporaryFolder elsewhere;
    const fs::path source = elsewhere.path() / "photo.jpg";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // import copies them.
    std::ofstream(source) << "jpeg";
    const std::string name = quillo::IAppDelegate::getUpdatedResourceName(source.string());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    ASSERT_EQ(name.rfind("photo_", 0), 0u) << name;
    EXPECT_EQ(fs::path(name).extension(), ".jpg");
    // "photo_.jpg" has 10 characters, so a longer name proves that something was put between the
    // underscore and the extension.
    EXPECT_GT(name.size(), std::string("photo_.jpg").size());
    EXPECT_TRUE(fs::exists(folder / name));
    EXPECT_EQ(quillo::IAppDelegate::getUpdatedResourceName((elsewhere.path() / "missing.jpg").string()), "");
}

TEST(AppDelegateResources, aUserPdfBesideItsSvgIsKept) {
    namespace fs = std::filesystem;
    const fs::path images(zelkcore::CResourceLocator::constructUserPath(zelkcore::CResourceLocator::Images, ""));
    fs::create_directories(images / "sub");
    // The upper-case extension and the subfolder are deliberate: the conversion has to match the
    // pair in spite of both.
    const fs::path pdf = images / "sub" / "Chair.PDF";
    const fs::path svg = images / "sub" / "Chair.svg";
    std::ofstream(pdf) << "%PDF-1.4 not really";
    std::ofstream(svg) << "<svg/>";
    // A file that is no PDF cannot be converted: it stays where it is too.
    const fs::path unreadable = images / "broken.pdf";
    std::ofstream(unreadable) << "broken";
    // A drawing is converted, and its PDF kept as a backup.
    const fs::path drawing = images / "Table.pdf";
    {
        // The inner block ends the painter and then the writer, in that order, which completes the
        // PDF before the conversion reads it.
        QPdfWriter writer(QString::fromStdString(drawing.string()));
        QPainter painter(&writer);
        painter.fillRect(QRect(100, 100, 2000, 1000), Qt::black);
    }
    quillo::IAppDelegate::convertPDFrepsToSvg();
    EXPECT_FALSE(fs::exists(drawing));
    EXPECT_TRUE(fs::exists(images / "Table.pdf.bak"));
    EXPECT_TRUE(fs::exists(images / "Table.svg"));
    // These files lie in the user's image folder and not in a temporary one, so the test removes
    // what it made.
    fs::remove(images / "Table.pdf.bak");
    fs::remove(images / "Table.svg");
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(fs::exists(svg));
    EXPECT_TRUE(fs::exists(unreadable));
    EXPECT_FALSE(fs::exists(images / "broken.svg"));
    fs::remove(pdf);
    fs::remove(svg);
    fs::remove(unreadable);
}

} // namespace
} // namespace quillotest
