// The library's backup and restore commands: the file panels with their check boxes, the progress
// window, the closing of the documents before a restore that replaces the library, and the alerts.
#include "UI/Qt/App/IAppDelegate.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CLibrariesBackuper.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IProgressDialogController.h"
#include "UI/Qt/App/RestoreProgressCallback.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QStandardPaths>

#include <cstdlib>
#include <filesystem>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// Goes through std::string because CXLocalizedString's result needs converting to QString; the
// panel texts use this, while alerts and progress titles pass the std::string on directly.
QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// Falls back to the home folder when it holds no "Documents" folder, so the panel does not start
// in a folder that is missing.
QString documentsFolder() {
    const QString documents = QDir::homePath() + "/Documents";
    return QDir(documents).exists() ? documents : QDir::homePath();
}

// The panel for a backup zip: non-native, so that the check box can join its layout.
void prepareBackupPanel(QFileDialog& panel, const char* title, QCheckBox* box, const char* boxTitle,
                        const char* toolTip) {
    panel.setWindowTitle(localized(title));
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setNameFilter("zip (*.zip)");
    panel.setDirectory(documentsFolder());
    box->setText(localized(boxTitle));
    box->setToolTip(localized(toolTip));
    // Starts checked for both commands: a backup includes previews and a restore merges. Replacing
    // the library therefore needs a deliberate uncheck.
    box->setChecked(true);
    // The box takes a new row under the existing ones, across the full width. With 4 rows and 3
    // columns it lands in row 4, column 0, spanning 3 columns. rowCount() is the index of the
    // first free row because rows count from 0.
    if (auto* grid = qobject_cast<QGridLayout*>(panel.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, grid->columnCount());
    else if (panel.layout())
        panel.layout()->addWidget(box);
}

// Holds the one answerer in a function-local static and returns it by reference, so that
// setLibraryPanelAnswerer can assign through it. While it is empty, runPanel shows the real panel.
IAppDelegate::LibraryPanelAnswerer& panelAnswerer() {
    static IAppDelegate::LibraryPanelAnswerer s_answerer;
    return s_answerer;
}

// The chosen path, empty when the panel was cancelled.
std::string runPanel(QFileDialog& panel, QCheckBox* box) {
    // An installed answerer stands in for the user: it gets the fully prepared panel and box, and
    // its string is used as the path without exec() being called here. An empty string counts as a
    // cancel.
    if (panelAnswerer())
        return panelAnswerer()(panel, *box);
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::string();
    return panel.selectedFiles().front().toStdString();
}

// Shows the translated message with no further text and an empty button list; the answer is
// ignored because nothing depends on it.
void tell(const char* message) { IAlert::run(nullptr, {CXLocalizedString(message), std::string(), {}}); }

} // namespace

void IAppDelegate::setLibraryPanelAnswerer(LibraryPanelAnswerer answerer) { panelAnswerer() = std::move(answerer); }

// Both menu commands ask this first, so that a panel is not opened over another modal window or
// while a progress window is running.
bool IAppDelegate::canRunLibraryCommand() { return !isThereAnyModal() && !IProgressDialogController::running(); }

void IAppDelegate::backupLibrary() {
    if (!canRunLibraryCommand())
        return;
    QFileDialog panel;
    panel.setObjectName(QStringLiteral("SaveLibraryBackup"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    panel.setDefaultSuffix("zip");
    // The panel is the box's parent and deletes it. The box is still read after runPanel returns,
    // which works because the panel lives on the stack until the end of this method.
    auto* previews = new QCheckBox(&panel);
    previews->setObjectName(QStringLiteral("addPreviews"));
    prepareBackupPanel(panel, "Save Library Backup", previews, "Add previews to the backup",
                       "Add object previews to the backup. Without the previews, the backup will be slightly smaller.");
    panel.selectFile(QString::fromStdString(CLibrariesBackuper::getFilenameForNewBackup()));
    const std::string path = runPanel(panel, previews);
    if (path.empty())
        return;
    IProgressDialogController progress;
    progress.setWindowTitle(CXLocalizedString("Backing up"));
    // Keeps two kinds of false result apart: a cancel ends silently, a failure brings up the
    // alert.
    bool cancelled = false;
    const bool done = backupLibraryToFile(path, previews->isChecked(), &progress, cancelled);
    if (!cancelled)
        tell(done ? "Library backed up." : "Can not back up library.");
}

// Returns true only after the finished file has been renamed to its target. The checks that return
// early leave cancelled false, so backupLibrary reports them as failures. A null progress runs the
// backup without a window.
bool IAppDelegate::backupLibraryToFile(const std::string& path, bool withPreviews, IProgressDialogController* progress,
                                       bool& cancelled) {
    cancelled = false;
    // Made absolute so that a bare name has a parent folder: "a.zip" alone has an empty
    // parent_path(), which would fail the folder check below.
    const fs::path target = fs::absolute(path);
    const fs::path folder = target.parent_path();
    // With an error code, the is_directory calls answer false for a missing path instead of
    // throwing. A path ending in a separator has an empty file name and is refused too, as is a
    // target that is itself a folder.
    std::error_code error;
    // A missing folder is not made: the user chose a place that is not there.
    if (target.filename().empty() || !fs::is_directory(folder, error) || fs::is_directory(target, error))
        return false;
    // Makes the temporary name unique within the folder: "my.zip" with identifier G is written as
    // ".my.zip.G.backup.tmp".
    const std::string guid = IfcGloballyUniqueId::generateGUID();
    if (guid.empty())
        return false;
    // Written beside the old backup and renamed over it: the old one stays whole until the new
    // one is complete, and a rename within one folder never copies.
    const fs::path temporary = folder / ("." + target.filename().string() + "." + guid + ".backup.tmp");
    RestoreProgressCallback callback(progress);
    if (progress && !progress->beginModal())
        return false;
    const bool written = CLibrariesBackuper::backupLibraries(temporary.string(), withPreviews, &callback);
    if (progress)
        progress->close();
    // A cancel outweighs a completed write: even if the file was written, it is removed below and
    // the old backup stays.
    cancelled = callback.wasCancelled();
    if (written && !cancelled) {
        fs::rename(temporary, target, error);
        if (!error)
            return true;
        CXLogMessage(0, "IAppDelegate: the backup could not be moved to '%s'", target.string().c_str());
    }
    // Reached after a failed write, a cancel or a failed rename. The temporary file may not exist
    // by then; remove() accepts that, and the separate error code keeps it from throwing.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
}

void IAppDelegate::restoreLibrary() {
    if (!canRunLibraryCommand())
        return;
    QFileDialog panel;
    panel.setObjectName(QStringLiteral("OpenLibraryBackup"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    auto* merge = new QCheckBox(&panel);
    merge->setObjectName(QStringLiteral("mergeLibrary"));
    prepareBackupPanel(panel, "Open Library Backup", merge, "Merge with the existing library content",
                       "Choose what to do with customized content which is already present in the libraries. If "
                       "merging is deactivated, all customized objects and materials will be removed from the "
                       "library before restoring the content from the backup.");
    const std::string path = runPanel(panel, merge);
    // The box says "merge" while the parameter says "replace", hence the negation: a checked box
    // gives replaceMode false.
    if (!path.empty())
        restoreLibraryClosingDocuments(path, !merge->isChecked());
}

// Merging, or replacing with no main window open, goes straight to the restore. A false result can
// mean that the user declined, that a document stayed open, or that the restore itself did not
// finish.
bool IAppDelegate::restoreLibraryClosingDocuments(const std::string& path, bool replaceMode) {
    if (replaceMode && topMainWindow()) {
        // The answer is the index of the button: 0 is Continue, 1 is Cancel. Anything but 0 stops
        // before closeAllDocuments() is called.
        const int answer = IAlert::run(nullptr, {CXLocalizedString("You need to close all documents to proceed."),
                                                 std::string(),
                                                 {CXLocalizedString("Continue"), CXLocalizedString("Cancel")}});
        // Each document may still be kept by its own save question.
        if (answer != 0 || !closeAllDocuments())
            return false;
    }
    return restoreLibraryFromFile(path, replaceMode);
}

// Shows its own result alert, so callers need not. A cancel, or a progress window that can not
// begin, returns false without one.
bool IAppDelegate::restoreLibraryFromFile(const std::string& path, bool replaceMode) {
    IProgressDialogController progress;
    progress.setWindowTitle(CXLocalizedString("Restoring"));
    RestoreProgressCallback callback(&progress);
    if (!progress.beginModal())
        return false;
    // The backup is read from a copy of its own, in a folder no other process can have made:
    // the file chosen may lie inside the library being replaced.
    std::string work = CXSettings::getTmpDirectory() + "/QuilloRestore-XXXXXX";
    bool restored = false;
    // mkdtemp overwrites the six X characters in place, so work names the real folder afterwards
    // and can be used for both the copy and the removal. If it fails, restored stays false and the
    // failure alert follows.
    if (mkdtemp(work.data())) {
        const fs::path copy = fs::path(work) / fs::path(path).filename();
        std::error_code error;
        if (fs::copy_file(path, copy, error))
            restored = CLibrariesBackuper::restoreLibraries(copy.string(), replaceMode, &callback);
        // Removes the folder with the copy whatever the outcome, and only after restoreLibraries
        // has returned, since that call reads from the copy.
        fs::remove_all(work, error);
    }
    progress.close();
    if (callback.wasCancelled())
        return false;
    // Only a merge posts these notifications from here; a restore in replace mode posts neither.
    if (restored && !replaceMode) {
        CXEventCenter::postNotification("Material View Update Notification", this);
        CXEventCenter::postNotification("Library View Update Notification", this);
    }
    tell(restored ? "Library restored." : "Can not restore library.");
    return restored;
}

} // namespace quillo
