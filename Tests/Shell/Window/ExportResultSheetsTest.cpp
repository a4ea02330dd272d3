/*
 * Calls the window's result sheets directly, without running an export, and checks their texts,
 * buttons and completion codes. The fixture's notifier, opener and revealer only append to
 * vectors, so a test can read what the window would have asked of the desktop. The last test goes
 * further: it saves a document, changes it, mails a copy through a substitute xdg-email and reads
 * that copy back.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillotest {
namespace {

using quillo::IMainWindow;
using namespace zelkcore;

// The sheets of a test gather in m_asked in the order shown, so an index into it counts all sheets
// since the test began, not those of the last call.
class ExportResultSheets : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        m_window = m_delegate.newDocument()->getMainWindowController();
        quillo::IMainWindowShareData* data = m_window->shareData();
        data->setNotifier([this](const std::string& title, const std::string& body) {
            m_notifications.push_back(title + "|" + body);
        });
        data->setFileOpener([this](const std::string& path) {
            m_opened.push_back(path);
            return true;
        });
        data->setRevealer([this](const std::string& path) { m_revealed.push_back(path); });
    }

    IMainWindow* m_window = nullptr;
    std::vector<std::string> m_notifications;
    std::vector<std::string> m_opened;
    std::vector<std::string> m_revealed;
    // Codes in the order the completions received them. A code is 1000 plus the index of the
    // button pressed.
    std::vector<int> m_codes;
};

TEST_F(ExportResultSheets, theAnswerReachesTheCompletionAndViewOpensTheFile) {
    const auto done = [this](int code) { m_codes.push_back(code); };
    m_window->showExportResultSheet(true, "/tmp/house.obj", false, done);
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_EQ(m_asked[0].message, "Export succeeded");
    EXPECT_LE(m_asked[0].buttons.size(), 1u) << "one default button";
    EXPECT_EQ(m_notifications, std::vector<std::string>{"Export succeeded|/tmp/house.obj"});

    // One answer for each of the next two sheets: Skip gives 1000 and opens nothing, View... gives
    // 1001 and opens the file. The first 1000 in m_codes belongs to the sheet before them, which
    // had only its default button.
    m_answers = {0, 1};
    m_window->showExportResultSheet(true, "/tmp/house.obj", true, done);
    m_window->showExportResultSheet(true, "/tmp/house.obj", true, done);
    EXPECT_EQ(m_asked[1].buttons, (std::vector<std::string>{"Skip", "View..."}));
    EXPECT_EQ(m_codes, (std::vector<int>{1000, 1000, 1001}));
    EXPECT_EQ(m_opened, std::vector<std::string>{"/tmp/house.obj"}) << "Skip opens nothing";

    // The flag that offers the file is true here as well, so it is the failure that has to
    // suppress the second button.
    m_window->showExportResultSheet(false, "", true, done);
    EXPECT_EQ(m_asked.back().message, "Export failed");
    EXPECT_TRUE(m_asked.back().critical);
    EXPECT_LE(m_asked.back().buttons.size(), 1u) << "a failure offers nothing to open";
}

TEST_F(ExportResultSheets, theLeftOutWarningChainsTheResultSheetOnlyWithAPath) {
    m_window->showWarningSomeObjectsNotExportedSheetToFile("", [this](int code) { m_codes.push_back(code); });
    ASSERT_EQ(m_asked.size(), 1u);
    EXPECT_NE(m_asked[0].message.find("65,535"), std::string::npos);
    EXPECT_EQ(m_codes, std::vector<int>{1000});

    m_window->showWarningSomeObjectsNotExportedSheetToFile("/tmp/house.3ds", [this](int code) { m_codes.push_back(code); });
    // The count goes from 1 to 3, for the second warning and the result sheet after it. The codes
    // grow by only one, so the completion must not run for both sheets of the chain.
    ASSERT_EQ(m_asked.size(), 3u);
    EXPECT_EQ(m_asked[2].message, "Export succeeded");
    EXPECT_EQ(m_asked[2].buttons.size(), 2u) << "followed by the sheet that offers the file";
    EXPECT_EQ(m_codes.size(), 2u);
}

TEST_F(ExportResultSheets, aSceneSuccessRevealsItsFolderOnlyWhenAsked) {
    int completions = 0;
    // The first sheet is skipped and the second revealed. Both complete, but only the second hands
    // on a path, and that is the parent folder /tmp/scene, not the file.
    m_answers = {0, 1};
    m_window->ribShowExportResultSheet(true, "/tmp/scene/house.rib", [&completions] { ++completions; });
    m_window->ribShowExportResultSheet(true, "/tmp/scene/house.rib", [&completions] { ++completions; });
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(m_revealed, std::vector<std::string>{"/tmp/scene"});
    EXPECT_TRUE(m_notifications.empty());
}

TEST_F(ExportResultSheets, theMailedCopyHoldsTheChangesNotSavedYet) {
    // A mail helper of our own first on the path records what it is handed.
    const std::string bin = file("bin");
    std::filesystem::create_directory(bin);
    const std::string log = file("mail.args");
    // The script writes each argument on a line of its own, so the lines of the log can be checked
    // as the argument list.
    std::ofstream(bin + "/xdg-email") << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << log << "'\n";
    // The search along PATH takes only executable files, so the helper needs this bit to be found.
    std::filesystem::permissions(bin + "/xdg-email", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + path).c_str(), 1);

    quillo::MyDocument& document = *m_window->getDocument();
    ASSERT_TRUE(saveAndWait(document, file("House.qlzd")));
    CSite* site = document.getProject()->getSite();
    auto* storey = new CBuildingStorey(site, true, 3.0f);
    // The storey goes in after the save, so it exists in memory and not in House.qlzd. The change
    // count then makes the document count as edited.
    site->insertProduct(storey, nullptr);
    document.updateChangeCount(0);

    m_window->sendProjectCopyByEmail();
    document.waitForSaves();
    // The helper runs as a process of its own, so its log has to be waited for. The shell creates
    // the file before the first echo, which is why existence alone is not enough.
    const bool mailed = QTest::qWaitFor([&] { return std::filesystem::exists(log) && !readAll(log).empty(); }, 10000);
    // PATH is put back before the assertion, so that a mail that never came does not leave the
    // substitute helper to later tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(mailed);
    std::ifstream args(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(args, line);)
        lines.push_back(line);
    // The four arguments are --subject, its text, --attach and the path of the copy.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "--subject");
    EXPECT_EQ(lines[2], "--attach");
    EXPECT_EQ(std::filesystem::path(lines[3]).filename(), "House.qlzd");
    // The copy keeps the document's file name but has to lie in another folder, or the mail would
    // carry the saved file without the new storey.
    EXPECT_NE(lines[3], file("House.qlzd"));

    quillo::MyDocument copy;
    std::string error;
    ASSERT_TRUE(copy.readFromPath(lines[3], error)) << error;
    // Counts the storeys among the site's direct products; the cast gives null for products of
    // other types.
    const auto storeys = [](CProject& project) {
        size_t count = 0;
        for (const auto& product : project.getSite()->getProducts())
            count += dynamic_cast<const CBuildingStorey*>(product.get()) ? 1 : 0;
        return count;
    };
    quillo::MyDocument saved;
    ASSERT_TRUE(saved.readFromPath(file("House.qlzd"), error)) << error;
    EXPECT_EQ(storeys(*copy.getProject()), storeys(*document.getProject()));
    EXPECT_EQ(storeys(*copy.getProject()), storeys(*saved.getProject()) + 1);
    EXPECT_TRUE(document.isDocumentEdited()) << "the copy is not a save of the document";
    // The program removes the copy's folder when it quits; the test does not quit.
    std::filesystem::remove_all(std::filesystem::path(lines[3]).parent_path());
}

} // namespace
} // namespace quillotest
