/*
 * Checks backing up and restoring the user's library through the delegate, from the file panel to
 * the files left on disk. A test installs a panel answerer that inspects the panel and its check
 * box and returns the chosen path, while m_answers supplies the button for each question. The work
 * pumps events while it runs, which lets a timer queued beforehand click Cancel on the progress
 * window. Results are judged by the messages in m_asked and by comparing folder contents before
 * and after. RestoreProgressCallback is also tested directly, with its dialog.
 */
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/IProgressDialogController.h"
#include "UI/Qt/App/IProgressWindow.h"
#include "UI/Qt/App/RestoreProgressCallback.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using quillo::IAppDelegate;
using quillo::IProgressDialogController;
using quillo::RestoreProgressCallback;

// For one scope the calling thread loses the rights to write past file permissions, which a test
// run with administrator rights would otherwise have.
class WithoutPermissionOverride {
public:
    WithoutPermissionOverride() {
        // If the capabilities cannot be read, m_changed stays false and the destructor leaves the
        // thread as it is.
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        // Only the effective set is lowered. The permitted set keeps both rights, which is what
        // allows the destructor to raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_changed = syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~WithoutPermissionOverride() {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
    WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;

private:
    // A pid of 0 means the calling thread. Version 3 of the interface passes its 64 bits as two
    // 32-bit structures, hence the arrays of two.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
    bool m_changed = false;
};

class LibraryBackupCommands : public ShellTest {
protected:
    // The answerer is cleared because the tests' lambdas refer to local variables that are gone by
    // now. Locked folders get their rights back before the base class tears down, so that their
    // files can be deleted.
    void TearDown() override {
        IAppDelegate::setLibraryPanelAnswerer({});
        std::error_code ignored;
        for (const fs::path& folder : m_lockedFolders)
            fs::permissions(folder, fs::perms::owner_all, ignored);
        ShellTest::TearDown();
    }
    void write(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
    }
    // Directory iteration has no fixed order, so the names are sorted to compare with a literal
    // list. A folder that cannot be read gives an empty list.
    static std::vector<std::string> namesIn(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(folder, ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every file of the user's folder with its size.
    static std::map<std::string, uintmax_t> userFiles() {
        std::map<std::string, uintmax_t> files;
        std::error_code error;
        const std::string root = zelkcore::CResourceLocator::getUserResourcePath();
        // The forms with an error code end the walk at a failure instead of throwing. Keys are
        // relative to the root, so two snapshots can be compared with ==.
        for (auto it = fs::recursive_directory_iterator(root, error); !error && it != fs::recursive_directory_iterator();
             it.increment(error))
            if (it->is_regular_file())
                files[fs::relative(it->path(), root).string()] = it->file_size();
        return files;
    }
    // A click on the progress window's Cancel as soon as the work pumps events.
    static void cancelWhenShown() {
        // A timer of 0 ms fires when events are next processed, which is inside the backup or
        // restore that starts after this call. If no progress dialog is running by then, nothing
        // is clicked.
        QTimer::singleShot(0, [] {
            if (IProgressDialogController* running = IProgressDialogController::running())
                running->window()->cancelButton()->click();
        });
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> texts;
        for (const quillo::IAlertQuestion& question : m_asked)
            texts.push_back(question.message);
        return texts;
    }

    std::vector<fs::path> m_lockedFolders;
};

TEST_F(LibraryBackupCommands, theBackupPanelProposesAZipWithPreviewsAndWritesWhereTheUserChose) {
    const std::string target = file("Library.zip");
    write(target, "the old backup");
    // This lambda plays the user: it checks what the panel proposes, unticks the previews and
    // returns a path other than the proposed one.
    IAppDelegate::setLibraryPanelAnswerer([&](QFileDialog& panel, QCheckBox& box) {
        EXPECT_EQ(panel.windowTitle().toStdString(), "Save Library Backup");
        EXPECT_TRUE(panel.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(panel.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(box.text().toStdString(), "Add previews to the backup");
        EXPECT_TRUE(box.isChecked());
        EXPECT_FALSE(box.toolTip().isEmpty());
        EXPECT_TRUE(panel.isAncestorOf(&box));
        EXPECT_NE(panel.selectedFiles().value(0).indexOf("LibraryBackup"), -1);
        box.setChecked(false);
        return target;
    });
    m_delegate.backupLibrary();
    EXPECT_EQ(messages(), std::vector<std::string>{"Library backed up."});
    // A complete zip replaced the old file, and nothing else is left in the folder.
    EXPECT_EQ(readAll(target).substr(0, 2), "PK");
    // Comparing the whole listing also shows that no temporary file was left beside the zip.
    EXPECT_EQ(namesIn(m_folder.path().string()), std::vector<std::string>{"Library.zip"});
    EXPECT_FALSE(IProgressDialogController::running());

    // Cancelling the panel does nothing.
    m_asked.clear();
    // An empty path is how the answerer says that the panel was cancelled.
    IAppDelegate::setLibraryPanelAnswerer([](QFileDialog&, QCheckBox&) { return std::string(); });
    m_delegate.backupLibrary();
    EXPECT_TRUE(m_asked.empty());
}

TEST_F(LibraryBackupCommands, aCancelledOrFailedBackupLeavesTheOldFileAsItWasAndNoTemporaryFile) {
    const std::string target = file("Library.zip");
    write(target, "the old backup");
    IAppDelegate::setLibraryPanelAnswerer([&](QFileDialog&, QCheckBox&) { return target; });
    // The click has to be queued before the backup starts, because backupLibrary returns only when
    // the work has ended.
    cancelWhenShown();
    m_delegate.backupLibrary();
    // A cancel is not reported.
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(readAll(target), "the old backup");
    EXPECT_EQ(namesIn(m_folder.path().string()), std::vector<std::string>{"Library.zip"});

    // A folder that is not there is not made.
    const std::string missing = file("missing/Library.zip");
    // The parent folder does not exist, so the write fails, and the failure is reported where the
    // cancel above was not.
    IAppDelegate::setLibraryPanelAnswerer([&](QFileDialog&, QCheckBox&) { return missing; });
    m_delegate.backupLibrary();
    EXPECT_EQ(messages(), std::vector<std::string>{"Can not back up library."});
    EXPECT_FALSE(fs::exists(file("missing")));

}

TEST_F(LibraryBackupCommands, aBackupIntoAFolderMadeReadOnlyFailsAndLeavesTheOldFile) {
    const std::string target = file("Library.zip");
    write(target, "the old backup");
    // Without the write right no file can be created or replaced in the folder. The execute right
    // stays, so the old file can still be reached and read.
    fs::permissions(m_folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // The folder is noted before any assertion can leave the test, so TearDown unlocks it in any
    // case.
    m_lockedFolders.push_back(m_folder.path());
    IAppDelegate::setLibraryPanelAnswerer([&](QFileDialog&, QCheckBox&) { return target; });
    {
        WithoutPermissionOverride asAUser;
        std::ofstream probe(file("probe"));
        // A trial write proves that the permissions really bind this process. Without it the
        // backup could succeed for reasons that have nothing to do with the delegate.
        ASSERT_FALSE(probe.is_open()) << "the folder is still writable";
        m_delegate.backupLibrary();
    }
    EXPECT_EQ(messages(), std::vector<std::string>{"Can not back up library."});
    EXPECT_EQ(readAll(target), "the old backup");
    EXPECT_EQ(namesIn(m_folder.path().string()), std::vector<std::string>{"Library.zip"});
}

TEST_F(LibraryBackupCommands, theProgressCountsFilesInThePluralAndStaysAtZeroWithoutATotal) {
    // A total of 0 gives 0 and not a division by zero. 1 of 3 gives the whole number 33, counts
    // beyond the signed 32-bit range still give 100, and 7 of 5 would be 140 but stops at 100.
    EXPECT_EQ(RestoreProgressCallback::percentage(5, 0), 0.0f);
    EXPECT_EQ(RestoreProgressCallback::percentage(1, 3), 33.0f);
    EXPECT_EQ(RestoreProgressCallback::percentage(4'000'000'000u, 4'000'000'000), 100.0f);
    EXPECT_EQ(RestoreProgressCallback::percentage(7, 5), 100.0f);

    IProgressDialogController dialog;
    RestoreProgressCallback callback(&dialog);
    quillo::IProgressWindow* window = dialog.window();
    EXPECT_EQ(window->subtitleField()->text().toStdString(), "Processed 0 files");
    ASSERT_TRUE(dialog.beginModal());
    // The expected number is not known yet, so the text counts the file while the bar stays at 0.
    EXPECT_FALSE(callback.shouldCancelWhileProcessedFiles(1));
    EXPECT_EQ(window->subtitleField()->text().toStdString(), "Processed 1 file");
    EXPECT_EQ(window->progressBar()->value(), 0);
    callback.setExpectedNumberOfFiles(4);
    // The argument is the number of files since the last call, not the sum: 1 + 1 makes 2 of 4, so
    // the bar stands at half of its maximum.
    EXPECT_FALSE(callback.shouldCancelWhileProcessedFiles(1));
    EXPECT_EQ(window->subtitleField()->text().toStdString(), "Processed 2 files");
    EXPECT_EQ(window->progressBar()->value() * 2, window->progressBar()->maximum());
    dialog.setIsCancelRequested(true);
    // The call that finds the cancel request returns true and does not add its file, so the count
    // stays at 2.
    EXPECT_TRUE(callback.shouldCancelWhileProcessedFiles(1));
    EXPECT_TRUE(callback.wasCancelled());
    EXPECT_EQ(callback.processedCount(), 2u);
    dialog.close();
}

TEST_F(LibraryBackupCommands, aReplacingRestoreWithTwoDocumentsOpenAsksOnceClosesBothAndRestores) {
    const std::string zip = file("Library.zip");
    bool cancelled = false;
    // Calling the writing step directly needs no panel. The null pointer means that no progress is
    // reported.
    ASSERT_TRUE(m_delegate.backupLibraryToFile(zip, true, nullptr, cancelled));
    m_delegate.newDocument();
    m_delegate.newDocument();

    // Cancel in the question: nothing closes, nothing is restored.
    m_answers = {1};
    EXPECT_FALSE(m_delegate.restoreLibraryClosingDocuments(zip, true));
    EXPECT_EQ(messages(), std::vector<std::string>{"You need to close all documents to proceed."});
    EXPECT_EQ(m_delegate.documents().size(), 2u);

    // A document whose own question keeps it open stops the restore.
    m_asked.clear();
    // Marking the front document as edited makes closing it raise a question of its own. Answer 0
    // agrees to close the documents, and answer 1 then cancels at that second question.
    m_delegate.frontDocument()->updateChangeCount(0);
    m_answers = {0, 1};
    EXPECT_FALSE(m_delegate.restoreLibraryClosingDocuments(zip, true));
    EXPECT_EQ(m_asked.size(), 2u);
    // Both documents are still open, so the unedited one was not closed before the edited one
    // refused.
    EXPECT_EQ(m_delegate.documents().size(), 2u);
    // The value 2 clears the edited mark, so the next attempt meets just the one question about
    // closing.
    m_delegate.frontDocument()->updateChangeCount(2);

    m_asked.clear();
    m_answers = {0};
    EXPECT_TRUE(m_delegate.restoreLibraryClosingDocuments(zip, true));
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"You need to close all documents to proceed.", "Library restored."}));
    EXPECT_TRUE(m_delegate.documents().empty());

    // Merging asks nothing about the documents.
    m_delegate.newDocument();
    m_asked.clear();
    // With false the restore merges into the library, and the open document stays open.
    EXPECT_TRUE(m_delegate.restoreLibraryClosingDocuments(zip, false));
    EXPECT_EQ(messages(), std::vector<std::string>{"Library restored."});
    EXPECT_EQ(m_delegate.documents().size(), 1u);
}

TEST_F(LibraryBackupCommands, cancellingARestoreChangesNothingAndADamagedBackupFails) {
    const std::string zip = file("Library.zip");
    bool cancelled = false;
    ASSERT_TRUE(m_delegate.backupLibraryToFile(zip, false, nullptr, cancelled));
    // Names and sizes are recorded before the restore, and comparing with them later shows any
    // file added, removed or resized.
    const std::map<std::string, uintmax_t> before = userFiles();
    IAppDelegate::setLibraryPanelAnswerer([&](QFileDialog& panel, QCheckBox& box) {
        EXPECT_EQ(panel.windowTitle().toStdString(), "Open Library Backup");
        EXPECT_EQ(panel.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(box.text().toStdString(), "Merge with the existing library content");
        EXPECT_TRUE(box.isChecked());
        // Unticking the box asks for a replacing restore, where a cancel that came too late would
        // show as missing files.
        box.setChecked(false);
        return zip;
    });
    cancelWhenShown();
    m_delegate.restoreLibrary();
    EXPECT_TRUE(m_asked.empty());
    EXPECT_EQ(userFiles(), before);

    // The first two bytes look like a zip, so the failure has to come from reading the archive and
    // not from a glance at its start.
    write(file("Damaged.zip"), "PK not a zip at all");
    EXPECT_FALSE(m_delegate.restoreLibraryFromFile(file("Damaged.zip"), true));
    EXPECT_EQ(messages(), std::vector<std::string>{"Can not restore library."});
    EXPECT_EQ(userFiles(), before);
}

} // namespace
} // namespace quillotest
