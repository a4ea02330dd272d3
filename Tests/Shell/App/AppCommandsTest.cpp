/*
 * Tests the application-wide commands of IAppDelegate: menu filtering and enabling, help pages,
 * the help instructor, templates and the reopening of autosaved copies. The fixture replaces the
 * two places where a command would reach the user: addresses go to a recorded opener, and
 * questions are answered from m_answers and noted in m_asked. Most tests trigger a command and
 * then read these records together with the delegate's documents and the files on disk. The
 * opener, the reopen counter, the settings and the autosave folder outlive a single test, so they
 * are reset around each one or put back by the test that changes them.
 */
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Views/I3DHelpInstructor.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/IHelpWindow.h"
#include "UI/Qt/App/IProgressDialogController.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTextBrowser>
#include <QTest>
#include <QUrl>

#include <filesystem>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::IAppDelegate;
using zelkcore::CSettings;

// Adds a stand-alone menu and the list of opened addresses to the shell fixture. Names in the
// menus are the object names of the actions, which is how the delegate tells commands apart.
class AppCommands : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The opener is static while the lambda holds this fixture, so TearDown has to remove it
        // before the fixture is gone. Returning true reports that the address was opened.
        IAppDelegate::setUrlOpener([this](const QUrl& url) {
            m_opened.push_back(url);
            return true;
        });
        // The counter is shared by the whole process; without the reset, the "Untitled" numbers
        // would depend on which tests ran before.
        IAppDelegate::resetReopenCounter();
        // With an error code the removal does not throw, so a folder that cannot be removed does
        // not end the test here.
        std::error_code ignored;
        fs::remove_all(autosaveFolder(), ignored);
    }
    void TearDown() override {
        IAppDelegate::setUrlOpener({});
        std::error_code ignored;
        // Copies left behind would be offered to the user by the next test that reopens documents.
        fs::remove_all(autosaveFolder(), ignored);
        ShellTest::TearDown();
    }
    static fs::path autosaveFolder() { return fs::path(zelkcore::CXSettings::getApplicationDataPath()) / "Autosave"; }
    // The menu becomes the owner of the action but does not list it, so an item can be validated
    // on its own; addAction() is what makes it appear.
    QAction* itemOf(const char* action) {
        auto* item = new QAction(&m_menu);
        item->setObjectName(action);
        return item;
    }
    // Describes a menu as text in its own order: "-" for a separator, the title in brackets for a
    // submenu, and the object name for everything else.
    static std::vector<std::string> namesOf(QMenu& menu) {
        std::vector<std::string> names;
        for (QAction* item : menu.actions())
            names.push_back(item->isSeparator() ? "-" : item->menu() ? "[" + item->menu()->title().toStdString() + "]"
                                                                     : item->objectName().toStdString());
        return names;
    }

    QMenu m_menu;
    std::vector<QUrl> m_opened;
};

// Only an empty name advances the counter: the named document between the first and second
// untitled one does not use up a number.
TEST_F(AppCommands, reopenedUntitledDocumentsAreNumberedFromTheSecond) {
    EXPECT_EQ(IAppDelegate::reopenDisplayName(""), "Untitled.qlzd");
    EXPECT_EQ(IAppDelegate::reopenDisplayName("House.qlzd"), "House.qlzd");
    EXPECT_EQ(IAppDelegate::reopenDisplayName(""), "Untitled 2.qlzd");
    EXPECT_EQ(IAppDelegate::reopenDisplayName(""), "Untitled 3.qlzd");
}

TEST_F(AppCommands, theMenuFilterDropsStraySeparatorsAndTheItemsOfOtherEditions) {
    CSettings& settings = *CSettings::getSingleton();
    // The menu is built anew in each round because the filter changes it in place.
    for (const bool development : {false, true}) {
        SCOPED_TRACE(development);
        settings.APSetDevelopmentMode(development);
        // Clearing also deletes the items of the round before, as the menu owns them, so pointers
        // such as "about" are good for one round only.
        m_menu.clear();
        // Stray separators are placed at the start, doubled in the middle and at the end. Only the
        // one between two remaining items may survive.
        m_menu.addSeparator();
        m_menu.addAction(itemOf("newDocument"));
        m_menu.addSeparator();
        m_menu.addSeparator();
        QAction* about = itemOf("aboutWindow");
        about->setText("About <ApplicationName>");
        m_menu.addAction(about);
        m_menu.addAction(itemOf("import3DMesh"));
        QAction* site = itemOf("goToProductSite");
        site->setText("<ApplicationName> on the Web");
        m_menu.addAction(site);
        // These items, like goToProductSite above, are dropped in both modes, whereas import3DMesh
        // stays in development mode.
        for (const char* gone : {"goToUsefulOnlineResources", "sendFeedback", "toYoutube"})
            m_menu.addAction(itemOf(gone));
        // The submenu has separators around its only item, so the filter must also work inside
        // submenus, on separators and on the placeholder text.
        QMenu* sub = m_menu.addMenu("Sub");
        sub->addSeparator();
        QAction* help = sub->addAction("<ApplicationName> Help");
        help->setObjectName("showHelp");
        sub->addSeparator();
        m_menu.addSeparator();
        m_menu.addSeparator();

        IAppDelegate::editionDependModifyMenu(&m_menu);
        std::vector<std::string> expected = {"newDocument", "-", "aboutWindow", "[Sub]"};
        // Index 3 is the place between "aboutWindow" and "[Sub]", which is where the item stood in
        // the menu.
        if (development)
            expected.insert(expected.begin() + 3, "import3DMesh");
        EXPECT_EQ(namesOf(m_menu), expected);
        EXPECT_EQ(namesOf(*sub), std::vector<std::string>{"showHelp"});
        EXPECT_EQ(about->text().toStdString(), "About " + zelkcore::CXSettings::getFullApplicationName());
        EXPECT_EQ(help->text().toStdString(), zelkcore::CXSettings::getFullApplicationName() + " Help");
    }
    // The settings object is a singleton, so development mode would otherwise stay on for later
    // tests.
    settings.APSetDevelopmentMode(false);
    // A null menu is accepted and ignored.
    IAppDelegate::editionDependModifyMenu(nullptr);
}

TEST_F(AppCommands, theHelpInstructorItemFollowsTheWindowAndIsDisabledWhileNoneCanBeMade) {
    QAction* item = itemOf("showOrHideHelpInstructor");
    // Without hooks there is no window to show, so the item is disabled, yet its text is still
    // set.
    EXPECT_FALSE(m_delegate.validateApplicationItem(item));
    EXPECT_EQ(item->text().toStdString(), "Show Help Instructor");

    bool visible = false;
    std::vector<bool> shown;
    // The first hook reports whether the window is visible and the second shows or hides it. Here
    // a local flag plays the window, and each call is recorded in "shown".
    m_delegate.setHelpInstructorHooks({[&visible] { return visible; },
                                       [&](bool show, const std::string&) {
                                           shown.push_back(show);
                                           visible = show;
                                       }});
    EXPECT_TRUE(m_delegate.validateApplicationItem(item));
    EXPECT_EQ(item->text().toStdString(), "Show Help Instructor");
    CSettings& settings = *CSettings::getSingleton();
    const bool stored = settings.APGetShowHelpInstructor();
    // Switched off first, so that finding it on afterwards proves that the command stored the new
    // state.
    settings.APSetShowHelpInstructor(false);
    m_delegate.showOrHideHelpInstructor();
    EXPECT_TRUE(visible);
    EXPECT_TRUE(settings.APGetShowHelpInstructor());
    // The text changes only when the item is validated, so it has to be validated again after the
    // command.
    m_delegate.validateApplicationItem(item);
    EXPECT_EQ(item->text().toStdString(), "Hide Help Instructor");
    // Asking for what already is changes nothing.
    m_delegate.showHelpInstructor(true);
    // The list still has a single entry: the second request to show did not reach the hook.
    EXPECT_EQ(shown, std::vector<bool>{true});
    m_delegate.showOrHideHelpInstructor();
    EXPECT_FALSE(visible);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    settings.APSetShowHelpInstructor(stored);
    // The hooks refer to locals of this test, so they are removed before those go out of scope.
    m_delegate.setHelpInstructorHooks({});
}

// The program's own instructor window: shown with the front window's tool page, it follows the
// next tool and hides again.
TEST_F(AppCommands, theProgramsInstructorWindowShowsTheToolsPageAndFollowsTheTool) {
    quillo::IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
    window->show();
    // The tool is chosen before the instructor is shown, so the first page must come from the
    // window's present state and not from a change of tool.
    window->planToolAction("toolStraightWall2D")->trigger();
    m_delegate.useHelpInstructorWindow();
    EXPECT_TRUE(m_delegate.validateApplicationItem(itemOf("showOrHideHelpInstructor")));
    m_delegate.showHelpInstructor(true);
    quillo::I3DHelpInstructor* instructor = m_delegate.helpInstructorWindow();
    ASSERT_NE(instructor, nullptr);
    EXPECT_TRUE(instructor->isVisible());
    EXPECT_TRUE(instructor->source().toLocalFile().endsWith("/Help/tool_straight_wall.html"))
        << instructor->source().toString().toStdString();
    window->planToolAction("toolSelection")->trigger();
    // Lets pending events run, so that a page change which is not made at once has taken place
    // before the check.
    QApplication::processEvents();
    EXPECT_TRUE(instructor->source().toLocalFile().endsWith("/Help/tool_select.html"))
        << instructor->source().toString().toStdString();
    m_delegate.showHelpInstructor(false);
    EXPECT_FALSE(instructor->isVisible());
    m_delegate.setHelpInstructorHooks({});
}

TEST_F(AppCommands, modalWindowsDisableTheGuardedItemsAndWindowsNotBuiltAreDisabled) {
    // Makes a fresh item for each question, so no state is carried over from an earlier
    // validation.
    const auto enabled = [this](const char* action) { return m_delegate.validateApplicationItem(itemOf(action)); };
    // The instructor item is disabled without hooks, so it needs these empty ones to count among
    // the enabled items.
    m_delegate.setHelpInstructorHooks({[] { return false; }, [](bool, const std::string&) {}});
    for (const char* action : {"backupLibrary", "restoreLibrary", "checkForUpdate", "showOrHideHelpInstructor",
                               "aboutWindow", "showHelp", "runAssistant", "showWelcomeDialog", "showTutorialWindow",
                               "showAppPreferencesWindow", "showDownloadsWindow"})
        EXPECT_TRUE(enabled(action)) << action;
    for (const char* action : {"libShowWarehouse3D"})
        EXPECT_FALSE(enabled(action)) << action;

    QDialog modal;
    // show() does not block as exec() would, so the test can go on asking while the dialog is
    // modal. The wait below covers the time until Qt reports it as the active modal widget.
    modal.setWindowModality(Qt::ApplicationModal);
    modal.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 15000));
    for (const char* action : {"backupLibrary", "restoreLibrary", "checkForUpdate", "showOrHideHelpInstructor",
                               "runAssistant", "showAppPreferencesWindow"})
        EXPECT_FALSE(enabled(action)) << action;
    // The about item is not guarded and stays enabled under a modal window.
    EXPECT_TRUE(enabled("aboutWindow"));
    modal.hide();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, 15000));

    // A progress window that runs keeps a second backup from starting inside it.
    quillo::IProgressDialogController progress;
    // beginModal() returns while the progress window is still up, which leaves room to ask whether
    // a library command may run.
    ASSERT_TRUE(progress.beginModal());
    EXPECT_FALSE(IAppDelegate::canRunLibraryCommand());
    progress.close();
    EXPECT_TRUE(enabled("backupLibrary"));
    m_delegate.setHelpInstructorHooks({});
}

TEST_F(AppCommands, withoutAWebBrowserTheHelpMenuShowsTheShippedPagesInAWindowOfItsOwn) {
    // Replaces the fixture's opener by one that still records the address but reports failure, as
    // a desktop without a browser would. That makes the delegate fall back to its own window.
    IAppDelegate::setUrlOpener([this](const QUrl& url) {
        m_opened.push_back(url);
        return false;
    });
    quillo::IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
    window->menuAction("showHelp")->trigger();
    ASSERT_EQ(m_opened.size(), 1u) << "the desktop is asked first";
    quillo::IHelpWindow* help = quillo::IHelpWindow::existing();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // toLocalFile() leaves out the fragment, so only the page is compared here, not the anchor.
    EXPECT_EQ(help->browser()->source().toLocalFile(), m_opened[0].toLocalFile());
    EXPECT_FALSE(help->browser()->toPlainText().trimmed().isEmpty()) << "the page's text is shown";
    EXPECT_TRUE(m_asked.empty());

    // A link between the pages stays in the window.
    const QUrl library = QUrl::fromLocalFile(QString::fromStdString(IAppDelegate::getHelpBookFolder() + "/library.html"));
    // Emits the browser's signal directly in place of a mouse click. The address is relative, as
    // in a link between pages, and has to be resolved against the help folder.
    emit help->browser()->anchorClicked(QUrl(QStringLiteral("library.html")));
    EXPECT_EQ(help->browser()->source().toLocalFile(), library.toLocalFile());
    IAppDelegate::showHelpWithAnchor("walking");
    EXPECT_EQ(quillo::IHelpWindow::existing(), help) << "one window, reused";
    EXPECT_EQ(fs::path(help->browser()->source().toLocalFile().toStdString()).filename(), "view3d.html");
    help->close();
}

TEST_F(AppCommands, helpOpensTheLocalPageAtTheAnchorAndTheUpdateCheckOpensTheProductPage) {
    struct Case {
        const char* anchor;
        const char* page;
        const char* fragment;
    };
    // A known anchor selects its page and becomes the fragment. One that is unknown, malformed or
    // empty leads to index.html without a fragment.
    const Case cases[] = {
        {"library_backup", "library.html", "library_backup"},
        {"walking", "view3d.html", "walking"},
        {"no_such_anchor", "index.html", ""},
        // Not an anchor: no part of it reaches the address.
        {"../../etc#x", "index.html", ""},
        {"", "index.html", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        m_opened.clear();
        ASSERT_TRUE(IAppDelegate::showHelpWithAnchor(c.anchor));
        ASSERT_EQ(m_opened.size(), 1u);
        EXPECT_TRUE(m_opened[0].isLocalFile());
        EXPECT_EQ(fs::path(m_opened[0].toLocalFile().toStdString()).filename(), c.page);
        // The page must lie directly in the help folder, which "../../etc#x" would break if it
        // were joined to the path.
        EXPECT_EQ(fs::path(m_opened[0].toLocalFile().toStdString()).parent_path(),
                  fs::path(IAppDelegate::getHelpBookFolder()));
        EXPECT_EQ(m_opened[0].fragment().toStdString(), c.fragment);
    }

    quillo::IMainWindow* window = m_delegate.newDocument()->getMainWindowController();
    QAction* help = window->menuAction("showHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text().toStdString(), zelkcore::CXSettings::getFullApplicationName() + " Help");
    EXPECT_EQ(help->shortcut(), QKeySequence(Qt::Key_F1));
    m_opened.clear();
    help->trigger();
    ASSERT_EQ(m_opened.size(), 1u);
    // The menu command passes an anchor of its own, so the fragment is not empty as it is for an
    // unknown anchor.
    EXPECT_EQ(m_opened[0].fragment().toStdString(), "quillo_help");

    m_opened.clear();
    window->menuAction("checkForUpdate")->trigger();
    ASSERT_EQ(m_opened.size(), 1u);
    // With no valid updater, the update command only opens the product page.
    EXPECT_EQ(m_opened[0].toString().toStdString(), IAppDelegate::productSiteURL());
    EXPECT_FALSE(m_delegate.isUpdaterValid());

    EXPECT_EQ(window->menuAction("showAppPreferencesWindow")->shortcut(), QKeySequence("Ctrl+,"));
    EXPECT_EQ(window->menuAction("aboutWindow")->text().toStdString(),
              "About " + zelkcore::CXSettings::getFullApplicationName());
    for (const char* action : {"runAssistant", "backupLibrary", "restoreLibrary", "showDownloadsWindow",
                               "showWelcomeDialog", "libShowWarehouse3D", "showOrHideHelpInstructor",
                               "showTutorialWindow"})
        EXPECT_NE(window->menuAction(action), nullptr) << action;
}

TEST_F(AppCommands, anAutosavedCopyIsOfferedAndCancelKeepsItDeleteAsksAgainAndOpenReopensItUntitled) {
    // A copy as an untitled document leaves it.
    quillo::MyDocument* original = m_delegate.newDocument();
    original->updateChangeCount(0);
    original->autosave();
    // The copy may still be in the making when autosave() returns; checking for the file or
    // reading it before this wait could come too early.
    original->waitForSaves();
    const fs::path copy = original->autosavePath();
    ASSERT_TRUE(fs::exists(copy));
    const std::string before = xmlOf(*original->getProject());
    // Kept so that the copy can be written back after the document is closed. This gives the state
    // that a program leaves when it ends without closing its documents.
    const std::string bytes = readAll(copy.string());
    original->updateChangeCount(2);
    ASSERT_TRUE(m_delegate.closeDocument(original));
    {
        std::ofstream out(copy, std::ios::binary);
        out << bytes;
    }

    // Cancel, then Delete and Cancel in the second question: kept both times.
    m_answers = {1, 2, 1};
    m_delegate.reopenAutosavedDocuments();
    m_delegate.reopenAutosavedDocuments();
    ASSERT_EQ(m_asked.size(), 3u);
    EXPECT_NE(m_asked[0].message.find("\"Untitled.qlzd\""), std::string::npos) << m_asked[0].message;
    // The same copy is called "Untitled 2" in the second call because every offer of an untitled
    // copy draws a new number, even if the first was cancelled.
    EXPECT_NE(m_asked[1].message.find("\"Untitled 2.qlzd\""), std::string::npos) << m_asked[1].message;
    EXPECT_EQ(m_asked[0].buttons, (std::vector<std::string>{"Open", "Cancel", "Delete"}));
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_TRUE(m_delegate.documents().empty());

    // Escape keeps it too.
    m_asked.clear();
    // -1 stands for a question closed without choosing a button.
    m_answers = {-1};
    m_delegate.reopenAutosavedDocuments();
    EXPECT_TRUE(fs::exists(copy));

    // Open: an untitled, unsaved document with what the copy holds.
    m_asked.clear();
    m_answers = {0};
    m_delegate.reopenAutosavedDocuments();
    ASSERT_EQ(m_delegate.documents().size(), 1u);
    quillo::MyDocument* reopened = m_delegate.frontDocument();
    EXPECT_TRUE(reopened->path().empty());
    EXPECT_TRUE(reopened->isDocumentEdited());
    EXPECT_EQ(xmlOf(*reopened->getProject()), before);
    // The reopened document goes on with the same copy, so its next autosave does not leave a
    // second file beside the first.
    EXPECT_EQ(fs::path(reopened->autosavePath()), copy);
    // Closed without saving, the work goes as the user chose.
    m_answers = {2};
    ASSERT_TRUE(m_delegate.closeDocument(reopened));
    EXPECT_FALSE(fs::exists(copy));

    // A copy that cannot be read is reported and kept; Delete confirmed removes one.
    const fs::path damaged = autosaveFolder() / "Untitled 0123456789abcdefghijkl.qlzd";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "not a document";
    }
    m_asked.clear();
    // The first 0 chooses Open and the second answers the report that the copy cannot be read,
    // hence two questions. The failed opening must leave neither a document nor a missing file.
    m_answers = {0, 0};
    m_delegate.reopenAutosavedDocuments();
    EXPECT_EQ(m_asked.size(), 2u);
    EXPECT_TRUE(fs::exists(damaged));
    EXPECT_TRUE(m_delegate.documents().empty());
    // 2 chooses Delete and 0 confirms it, in contrast to the cancelled confirmation further up.
    m_answers = {2, 0};
    m_delegate.reopenAutosavedDocuments();
    EXPECT_FALSE(fs::exists(damaged));
}

TEST_F(AppCommands, aTemplateOpensUntitledAndUnchangedAndOneThatCannotBeReadIsReportedAndOpensNothing) {
    const std::string path = file("Template.qlzd");
    {
        // Writes a real zipped document to serve as template. The block destroys project and
        // writer before the file is opened as a template.
        zelkcore::CProject project(nullptr);
        auto writer = zelkcore::CRootSerializer::createDocumentWriter(zelkcore::CRootSerializer::SF_Zipped, 0);
        ASSERT_TRUE(project.saveDocument(*writer) && writer->writeDocumentToUrl(path));
    }
    quillo::MyDocument* made = m_delegate.newDocumentFromTemplate(path);
    ASSERT_NE(made, nullptr);
    // An empty path keeps a later save from going to the template itself.
    EXPECT_TRUE(made->path().empty());
    EXPECT_FALSE(made->isDocumentEdited());
    EXPECT_NE(made->getMainWindowController(), nullptr);
    EXPECT_TRUE(m_asked.empty());

    {
        std::ofstream out(file("Broken.qlzd"), std::ios::binary);
        // Begins with the two letters of a zip file but has no archive behind them, so it must
        // fail as damaged, while the other path fails because no file is there.
        out << "PK but nothing more";
    }
    EXPECT_EQ(m_delegate.newDocumentFromTemplate(file("Broken.qlzd")), nullptr);
    EXPECT_EQ(m_delegate.newDocumentFromTemplate(file("Missing.qlzd")), nullptr);
    // One report for each failed file; the only document left is the one made from the good
    // template.
    ASSERT_EQ(m_asked.size(), 2u);
    EXPECT_FALSE(m_asked[0].message.empty());
    EXPECT_EQ(m_delegate.documents().size(), 1u);
}

} // namespace
} // namespace quillotest
