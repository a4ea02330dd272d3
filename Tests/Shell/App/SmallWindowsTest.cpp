// The small windows of the shell: the help window over its pages, the save dialog's format
// chooser, and the overlay icons over the 3D view.
#include "Core/Foundation/System/CSettings.h"
#include "Tests/Shell/ShellFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "UI/Qt/Views/I3DHelpInstructor.h"
#include "UI/Qt/Views/I3DOverlayAreaPanel.h"
#include "UI/Qt/Window/IInfoTextViewController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/ISaveAccessoryViewController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

using namespace quillo;
namespace fs = std::filesystem;

// Drives three small pieces of the shell's interface from outside: the help window and the overlay
// image table directly, the ruler text bar and the save chooser through a running document. The
// help tests write their own pages and links into a temporary folder, load them through the
// constructor, and then read the visible text to learn which page is showing. The bar and save
// tests take a document from the fixture's delegate and compare widgets with the state of the
// window or document behind them. Settings are shared by the whole process, so the bar's fixture
// puts the floating flag back after each test.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a help window reads it.
    std::ofstream(path, std::ios::binary) << text;
}

// A help folder with two pages, a page beside it (outside), and links naming each.
struct HelpFolder {
    // Declared first because help and links are built from its path; members are initialised in
    // the order of declaration.
    TemporaryFolder root;
    fs::path help = root.path() / "Help";
    fs::path links = root.path() / "HelpInstructorLinks.plist";
    HelpFolder() {
        // Only rooms.html is another page inside the folder; the other three links are an anchor,
        // an outside address and a path that climbs out of the folder.
        writeFile(help / "walls.html", "<html><body><p>Walls page</p><a href=\"rooms.html\">rooms</a>"
                                       "<a href=\"#drawing\">anchor</a><a href=\"https://example.org/x\">out</a>"
                                       "<a href=\"../secret.html\">up</a></body></html>");
        writeFile(help / "rooms.html", "<html><body><p>Rooms page</p></body></html>");
        writeFile(root.path() / "secret.html", "<html><body><p>Secret</p></body></html>");
        // Five keys hold strings and one holds an integer, which gives the five links the first
        // test counts. Two of the five name a page that cannot be shown: one climbs out of the
        // folder, one names a file that is never written.
        writeFile(links, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
<key>t2d_StraightWall</key><string>walls.html</string>
<key>t2d_Room</key><string>rooms.html</string>
<key>t2d_Escape</key><string>../secret.html</string>
<key>t2d_Missing</key><string>gone.html</string>
<key>t2d_Empty</key><string></string>
<key>t2d_Number</key><integer>3</integer>
</dict></plist>)");
    }
};

TEST(HelpInstructor, ShowsThePageOfAKeyAndNothingNewForKeysWithoutAPageInsideTheFolder) {
    HelpFolder folder;
    I3DHelpInstructor help(folder.help.string(), folder.links.string());
    EXPECT_EQ(help.links().size(), 5u) << "only text values are links";
    help.updateContentByHelpID("t2d_StraightWall");
    EXPECT_TRUE(help.toPlainText().contains("Walls page"));
    EXPECT_EQ(help.lastHelpID(), "t2d_StraightWall");
    // The walls page stays loaded throughout the loop, so a key that blanked the window or showed
    // another page would fail the check.
    for (const char* key : {"t2d_Escape", "t2d_Missing", "t2d_Empty", "t2d_Number", "t2d_Unknown"}) {
        help.updateContentByHelpKey(key);
        EXPECT_TRUE(help.toPlainText().contains("Walls page")) << key;
    }
    // The file exists, so the empty answer comes from its place outside the help folder and not
    // from a missing file.
    EXPECT_EQ(help.pagePath((folder.root.path() / "secret.html").string()), "") << "an absolute path outside";
    help.updateContentByHelpID("t2d_Room");
    EXPECT_TRUE(help.toPlainText().contains("Rooms page"));
    // The same id again changes nothing, even after the page changed under it.
    help.setURL(QUrl::fromLocalFile(QString::fromStdString((folder.help / "walls.html").string())));
    // setURL moved the window to the walls page without touching the remembered id, which is still
    // t2d_Room. The walls text remaining shows that a repeated id is skipped rather than loaded
    // again.
    help.updateContentByHelpID("t2d_Room");
    EXPECT_TRUE(help.toPlainText().contains("Walls page"));
}

// Both handlers only collect what they receive, so the test sees which links left the window and
// no real browser is opened.
TEST(HelpInstructor, AFragmentOpensTheHelpBookAtItsAnchorAndOtherLinksLeaveTheWindow) {
    HelpFolder folder;
    I3DHelpInstructor help(folder.help.string(), folder.links.string());
    std::vector<std::string> anchors;
    std::vector<QUrl> external;
    help.setAnchorHandler([&anchors](const std::string& anchor) { anchors.push_back(anchor); });
    help.setExternalHandler([&external](const QUrl& url) { external.push_back(url); });
    help.updateContentByHelpKey("t2d_StraightWall");
    // A link made of a fragment alone goes to the anchor handler without its hash sign: "#drawing"
    // arrives as "drawing".
    help.followLink(QUrl("#drawing"));
    EXPECT_EQ(anchors, std::vector<std::string>{"drawing"});
    EXPECT_TRUE(help.toPlainText().contains("Walls page")) << "the window stays on its page";
    help.followLink(QUrl("../secret.html"));
    EXPECT_TRUE(help.toPlainText().contains("Walls page")) << "a page outside the folder is not shown";
    help.followLink(QUrl("https://example.org/x"));
    // A size of one also proves that the anchor and the climbing link before it were not handed
    // out as external. It must stop the test on failure, because the next line indexes the vector.
    ASSERT_EQ(external.size(), 1u);
    EXPECT_EQ(external[0].host(), "example.org");
    help.followLink(QUrl("rooms.html"));
    EXPECT_TRUE(help.toPlainText().contains("Rooms page"));
    // A damaged links file gives no links and no crash.
    writeFile(folder.links, "<plist><dict><key>t2d_Room</key>");
    // A second window is needed because the first one was built from the intact links file.
    I3DHelpInstructor damaged(folder.help.string(), folder.links.string());
    EXPECT_TRUE(damaged.links().empty());
    damaged.updateContentByHelpKey("t2d_Room");
    EXPECT_TRUE(damaged.toPlainText().isEmpty());
}

TEST(HelpInstructor, TheShippedLinksNameAPageForEveryToolsHelpKey) {
    // Built without arguments, so it reads the links that come with the program instead of a test
    // folder.
    I3DHelpInstructor shipped;
    for (const char* key : {"tool_straight_wall", "tool_create_room", "tool3D_walk", "tool_create_wall_panel_rect"})
        EXPECT_TRUE(shipped.links().count(key)) << key;
    for (const auto& [key, page] : shipped.links())
        EXPECT_EQ(page.find('/'), std::string::npos) << key << " names a page of the help folder itself";
}

// Valid types run from 1 to 15. The loop tries the neighbours 0 and 16 as well as a negative and a
// far value, and expects an empty string for them, not a null pointer.
TEST(OverlayPanel, EachTypeShowsItsImageAndOtherTypesNone) {
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(1), "3d_mark_photo_camera");
    EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(15), "3d_mark_ignore_collisions");
    for (const int type : {0, 16, -1, 1000})
        EXPECT_STREQ(I3DOverlayAreaPanel::imageNameOf(type), "") << type;
}

class InfoTextBar : public ShellTest {
protected:
    // Runs even when the test stopped halfway with the library floating. The null check covers a
    // test that ended because there were no settings at all.
    void TearDown() override {
        if (zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton())
            settings->APSetLibraryFloating(false);
        ShellTest::TearDown();
    }
};

TEST_F(InfoTextBar, ShowsTheRulerTextUntilTheRulersHideAndItsDividerGoesWhileTheLibraryFloats) {
    zelkcore::CSettings* settings = zelkcore::CSettings::getSingleton();
    ASSERT_TRUE(settings);
    MyDocument* document = m_delegate.newDocument();
    IMainWindow* window = document->getMainWindowController();
    window->show();
    // isVisible is true for a child only when its ancestors are shown too, so the divider checks
    // further down need the window on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    quillo::IInfoTextViewController* info = window->infoTextViewController();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->infoText()->parentWidget(), window->infoStripView());
    window->setRulerText("Wall: 4.00 m");
    EXPECT_EQ(info->infoText()->text(), QStringLiteral("Wall: 4.00 m"));
    EXPECT_EQ(window->rulerText(), QStringLiteral("Wall: 4.00 m"));
    // Hiding the rulers empties the text that was set just before, so the text must be set while
    // they are visible for this check to mean anything.
    window->setRulersVisible(false);
    EXPECT_TRUE(window->rulerText().isEmpty()) << "no ruler, no ruler text";
    window->setRulersVisible(true);

    EXPECT_TRUE(info->leftDivider()->isVisible());
    settings->APSetLibraryFloating(true);
    // The test changes the setting first and then asks the window to apply it; the divider is
    // checked only after both steps.
    window->updateDividers();
    EXPECT_FALSE(info->leftDivider()->isVisible()) << "nothing to divide from while the library floats";
    settings->APSetLibraryFloating(false);
    window->updateDividers();
    EXPECT_TRUE(info->leftDivider()->isVisible());
}

class SaveAccessory : public ShellTest {};

TEST_F(SaveAccessory, OffersTheZippedFormFirstAndPreselectsTheDocumentsType) {
    // The inner block ends the life of the dialog and its accessory before the document is tested
    // alone, so the later refusal comes from the document and not from the chooser.
    MyDocument* document = m_delegate.newDocument();
    {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        ISaveAccessoryViewController accessory(&dialog, document);
        EXPECT_EQ(accessory.formatPopUp()->count(), 2);
        EXPECT_EQ(accessory.chosenType(), "qlzd") << "an untitled document saves zipped";
        EXPECT_EQ(dialog.defaultSuffix(), "qlzd");
        EXPECT_TRUE(dialog.nameFilters().join(' ').contains("*.qlzd"));
        EXPECT_FALSE(dialog.nameFilters().join(' ').contains("*.qllo")) << "only the chosen extension";
        // Index 0 is the zipped form and 1 the package form. One change has to reach four places:
        // the chosen type, the dialog's suffix, its name filter and the document's save type.
        accessory.changeSerializationFormat(1);
        EXPECT_EQ(accessory.chosenType(), "qllo");
        EXPECT_EQ(dialog.defaultSuffix(), "qllo");
        EXPECT_FALSE(dialog.nameFilters().join(' ').contains("*.qlzd"));
        EXPECT_EQ(document->saveType(), "qllo");
        EXPECT_FALSE(accessory.descriptionLabel()->text().isEmpty());
    }
    document->changeSaveType("brnd");
    EXPECT_EQ(document->saveType(), "qllo") << "another edition's type is refused";
}

TEST_F(SaveAccessory, SaveAsWithThePackageFormWritesAFolderThatOpens) {
    MyDocument* document = m_delegate.newDocument();
    const std::string target = (m_folder.path() / "Packaged").string();
    bool answered = false;
    // saveDocumentAs blocks in a modal dialog, so the answers are queued beforehand and run 300 ms
    // later inside the dialog's own event loop.
    QTimer::singleShot(300, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // A failed ASSERT here leaves only the lambda, not the test; the answered flag tells the
        // test body whether the lambda got to its end.
        ASSERT_TRUE(dialog);
        auto* popUp = dialog->findChild<QComboBox*>("SerializationFormat");
        ASSERT_TRUE(popUp);
        popUp->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        Q_EMIT popUp->activated(1);
        dialog->setDirectory(QString::fromStdString(m_folder.path().string()));
        // This is the object name Qt gives the name field of its own, non-native file dialog.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_TRUE(name);
        name->setText(QStringLiteral("Packaged"));
        answered = true;
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(document->saveDocumentAs());
    // The disk is looked at only after pending saves have finished.
    document->waitForSaves();
    ASSERT_TRUE(answered);
    // The name was typed without an extension; the chosen form adds it, so "Packaged" becomes the
    // folder "Packaged.qllo".
    const fs::path saved = target + ".qllo";
    ASSERT_TRUE(fs::is_directory(saved)) << saved << " from " << document->path();
    EXPECT_EQ(document->path(), saved.string());
    MyDocument* reopened = m_delegate.openDocument(saved.string());
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(reopened->getProject());
}

} // namespace
} // namespace quillotest
