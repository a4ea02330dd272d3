/*
 * Builds the downloads dialog and keeps its list in step with the task manager. Change
 * notifications arrive at importTaskChanged, which either reloads the model or notes the row in
 * m_changedRows; the refresh timer then repaints the noted rows together. Clicks travel the other
 * way: the delegate's onButton gives a row, taskGuidOfRow turns it into the task's identity, and
 * the manager acts on that. The noted row numbers hold only until the next reload, which therefore
 * discards them.
 */
#include "UI/Qt/App/IDownloadsWindowController.h"

#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "UI/Qt/App/IDownloadsCellView.h"
#include "UI/Qt/App/IDownloadsListModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using zelkcore::CImportTask;
using zelkcore::CImportTaskManager;
using zelkcore::CXEventCenter;

namespace {

// The English text itself is the key of the translation.
QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

} // namespace

// The model is still empty here, so the dialog starts with the empty label; showDownloads fills
// the list.
IDownloadsWindowController::IDownloadsWindowController(CImportTaskManager* manager, QWidget* parent)
    : QDialog(parent) {
    setObjectName("downloadsWindow");
    setWindowTitle(localized("Downloads"));
    setModal(false);

    m_model = new IDownloadsListModel(manager, this);
    m_cellView = new IDownloadsCellView(this);
    m_downloadsTableView = new QListView(this);
    m_downloadsTableView->setObjectName("downloadsList");
    m_downloadsTableView->setModel(m_model);
    m_downloadsTableView->setItemDelegate(m_cellView);
    m_downloadsTableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_downloadsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_downloadsTableView->setFocusPolicy(Qt::NoFocus);
    // Every row has the same height: the list lays out hundreds of rows without asking each.
    m_downloadsTableView->setUniformItemSizes(true);
    m_downloadsTableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The program tests read the rows' texts from what the dialog printer prints.
    m_downloadsTableView->setProperty("quilloPrintCellTexts", true);
    // The delegate reports only row and button. The row is turned into an identity at once, while
    // it still names the row that was clicked.
    m_cellView->onButton = [this](const QModelIndex& index, IDownloadsCellView::Button button) {
        switch (button) {
        case IDownloadsCellView::Button::Pause:
            pauseTask(index.row());
            break;
        case IDownloadsCellView::Button::Resume:
            resumeTask(index.row());
            break;
        case IDownloadsCellView::Button::Cancel:
            cancelTask(index.row());
            break;
        case IDownloadsCellView::Button::Restart:
            restartTask(index.row());
            break;
        case IDownloadsCellView::Button::None:
            break;
        }
    };

    m_clearButton = new QPushButton(localized("Clear"), this);
    m_clearButton->setObjectName("downloadsClear");
    // Push buttons in a QDialog are auto-default, so without this the Enter key could trigger
    // Clear.
    m_clearButton->setAutoDefault(false);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { clearTasks(); });

    m_emptyLabel = new QLabel(localized("There are no downloads."), this);
    m_emptyLabel->setObjectName("downloadsEmpty");
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    m_emptyLabel->setWordWrap(true);
    // Disabled only for its look: the text is drawn in the palette's muted colour.
    m_emptyLabel->setEnabled(false);
    m_listOrEmpty = new QStackedWidget(this);
    m_listOrEmpty->addWidget(m_downloadsTableView);
    m_listOrEmpty->addWidget(m_emptyLabel);
    // Connected to the model itself, so that the page also changes when the model is reset by
    // another way than this class's reload.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { showListOrEmptyLabel(); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { showListOrEmptyLabel(); });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] { showListOrEmptyLabel(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_clearButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listOrEmpty, 1);
    layout->addLayout(buttons);
    resize(460, 380);
    // No reset has been signalled yet, so the first page and the Clear button's state are set by
    // hand. This needs the stack, the label and the button to exist.
    showListOrEmptyLabel();

    m_refreshTimer = new QTimer(this);
    // Runs once per batch: the first noted row starts it, and it rests when nothing changes.
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(kRefreshInterval);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refreshChangedRows(); });

    // Registered last, since the callback uses the model and the timer. A notification without an
    // identity is passed on as an empty string, which makes importTaskChanged reload the whole
    // list.
    CXEventCenter::addUserInfoObserver(
        this,
        [this](const CXEventCenter::UserInfo& info) {
            const auto guid = info.find(CImportTask::kGuidKey);
            importTaskChanged(guid == info.end() ? std::string() : guid->second);
        },
        CImportTask::kChangedNotification);
}

// The observer's lambda holds `this`; left registered, it would be called on a destroyed dialog at
// the next change.
IDownloadsWindowController::~IDownloadsWindowController() { CXEventCenter::removeObserver(this); }

// Changes are ignored while the dialog is hidden, so each showing has to reload to catch up.
void IDownloadsWindowController::showDownloads() {
    show();
    raise();
    activateWindow();
    reload();
}

void IDownloadsWindowController::reload() {
    // The reload shows every row as it is now.
    m_refreshTimer->stop();
    // The noted numbers refer to the old order of rows; after the reload they could name other
    // tasks.
    m_changedRows.clear();
    m_model->reload();
    showListOrEmptyLabel();
}

void IDownloadsWindowController::showListOrEmptyLabel() {
    const bool empty = m_model->rowCount() == 0;
    // The cast gives both branches one type: a label and a list view pointer have no common type
    // that the conditional operator would find.
    m_listOrEmpty->setCurrentWidget(empty ? static_cast<QWidget*>(m_emptyLabel) : m_downloadsTableView);
    m_clearButton->setEnabled(!empty);
}

// Chooses the cheapest update that is still correct: nothing while hidden, a full reload when rows
// may have come or gone, otherwise a refresh of one row.
void IDownloadsWindowController::importTaskChanged(const std::string& guid) {
    if (!isVisible())
        return;
    CImportTaskManager* manager = m_model->manager();
    const size_t count = manager ? manager->getImportTasksCount() : 0;
    // With 5 rows shown and 6 tasks in the manager, no single row can be refreshed correctly. The
    // count is compared first, since rowOfTask searches only the rows known to the model.
    if (size_t(m_model->rowCount()) != count || guid.empty()) {
        reload();
        return;
    }
    const int row = m_model->rowOfTask(guid);
    // Equal counts do not prove equal tasks: one removed and one added leave the number as it was,
    // and the new identity is then found in no row.
    if (row < 0) {
        reload();
        return;
    }
    m_changedRows.push_back(row);
    // A running timer is not started again. Otherwise a steady stream of progress changes would
    // keep putting the refresh off.
    if (!m_refreshTimer->isActive())
        m_refreshTimer->start();
}

void IDownloadsWindowController::refreshChangedRows() {
    m_refreshTimer->stop();
    std::vector<int> rows;
    // Takes the batch out and leaves m_changedRows empty, so that a change noted from now on
    // belongs to the next batch.
    rows.swap(m_changedRows);
    std::sort(rows.begin(), rows.end());
    // unique removes only neighbouring duplicates, hence the sort before it: {3, 1, 3} becomes {1,
    // 3}, and row 3 is refreshed once however often it changed.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows)
        m_model->refreshRow(row);
}

// Returns an empty string when the row is negative or shows no task, and the callers then do
// nothing. `action` serves only the log; a negative row writes both messages.
std::string IDownloadsWindowController::taskGuidOfRow(int row, const char* action) const {
    if (row < 0) {
        CXLogMessage(0, "viewBySender: row clicked %ld  !!!!!", long(row));
    } else if (std::string guid = m_model->taskGuidAt(row); !guid.empty()) {
        return guid;
    }
    CXLogMessage(0, "%s: view not found!!!!!", action);
    return std::string();
}

// The manager is addressed by identity, not by row, because its order may differ from the list's.
// Nothing is repainted here: the row follows when the task's change notification arrives. The
// three methods below work the same way.
void IDownloadsWindowController::pauseTask(int row) {
    const std::string guid = taskGuidOfRow(row, "pauseTask");
    if (CImportTaskManager* manager = m_model->manager(); manager && !guid.empty())
        manager->suspendTask(guid);
}

void IDownloadsWindowController::resumeTask(int row) {
    const std::string guid = taskGuidOfRow(row, "resumeTask");
    if (CImportTaskManager* manager = m_model->manager(); manager && !guid.empty())
        manager->resumeTask(guid);
}

void IDownloadsWindowController::cancelTask(int row) {
    const std::string guid = taskGuidOfRow(row, "cancelTask");
    if (CImportTaskManager* manager = m_model->manager(); manager && !guid.empty())
        manager->cancelTask(guid);
}

// Reached from the Restart button, which the model gives to canceled and failed tasks and to
// states it does not list.
void IDownloadsWindowController::restartTask(int row) {
    const std::string guid = taskGuidOfRow(row, "restartTask");
    if (CImportTaskManager* manager = m_model->manager(); manager && !guid.empty())
        manager->restartTask(guid);
}

// Reloads directly instead of waiting for a notification, since clearing can remove several rows
// at once.
void IDownloadsWindowController::clearTasks() {
    if (CImportTaskManager* manager = m_model->manager())
        manager->clearAllFinishedTasks();
    reload();
}

} // namespace quillo
