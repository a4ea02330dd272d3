/*
 * Translates the task manager's tasks into the roles that the row delegate paints. reload fixes
 * the number of rows and the identity index; data then fetches the task at that row on each call
 * and derives state word, texts and percent from it. Because the manager can change between
 * reloads, a row may find no task or another one, so tasks are checked at each use and rowOfTask
 * verifies its index. Whoever notices a different task count must call reload; for a change within
 * one task, refreshRow is enough.
 */
#include "UI/Qt/App/IDownloadsListModel.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CAdditionalContentImportTask.h"
#include "Core/Import/CImportTask.h"
#include "Core/Import/CImportTaskManager.h"
#include "UI/Qt/App/IDownloadsCellView.h"

#include <cmath>
#include <memory>

namespace quillo {

using zelkcore::CAdditionalContentImportTask;
using zelkcore::CImportTask;
using zelkcore::CImportTaskManager;

// The model starts with no rows; tasks appear only after the first reload.
IDownloadsListModel::IDownloadsListModel(CImportTaskManager* manager, QObject* parent)
    : QAbstractListModel(parent), m_manager(manager) {}

// The result can be null, so the methods below test it before use.
CImportTaskManager* IDownloadsListModel::manager() const {
    return m_manager ? m_manager : CImportTaskManager::getImportTaskManager();
}

// The bits add up to what the row shows: Downloading gives 2 + 4 + 16 = 22, that is Pause, Cancel
// and a bar, and Unpacking gives 4 + 16 + 32 = 52, Cancel and a bar of unknown length.
int IDownloadsListModel::statesForTaskState(int state) {
    using Cell = IDownloadsCellView;
    switch (state) {
    case CImportTask::Initializing:
    case CImportTask::Suspended:
    case CImportTask::Starting:
        return Cell::ResumeButton | Cell::CancelButton | Cell::ProgressLayout;
    case CImportTask::Downloading:
        return Cell::PauseButton | Cell::CancelButton | Cell::ProgressLayout;
    case CImportTask::Downloaded:
    case CImportTask::ReadyToUnpack:
    case CImportTask::Unpacking:
    case CImportTask::Installing:
        return Cell::CancelButton | Cell::ProgressLayout | Cell::IndeterminateProgress;
    case CImportTask::Finished:
        return Cell::FinishedIcon;
    case CImportTask::Canceling:
        return Cell::CancelButton;
    default:
        // Canceled, Failed, Resuming and any state this version does not know.
        return Cell::RestartButton;
    }
}

// These are the states to which statesForTaskState gives a bar without IndeterminateProgress. The
// two lists must be changed together, or a bar would stand at 0.
bool IDownloadsListModel::setsProgressValue(int state) {
    return state == CImportTask::Initializing || state == CImportTask::Downloading ||
           state == CImportTask::Suspended || state == CImportTask::Starting;
}

// The task's own text comes first, even for a finished task; "Done" only fills in for an empty
// one. The result is still a key, which data localizes.
std::string IDownloadsListModel::stateTextForState(int state, const std::string& taskText) {
    if (!taskText.empty())
        return taskText;
    // A row without any state would not tell a running download from a stopped one.
    if (state == CImportTask::Finished)
        return "Done";
    return CAdditionalContentImportTask::getUIStateText(state);
}

std::string IDownloadsListModel::stateTextOfTask(const CImportTask& task) {
    return stateTextForState(task.getState(), task.getUIStateText());
}

// A flat list: a valid parent is a row, and rows have no children. The count is the one taken at
// the last reload, not the manager's present one.
int IDownloadsListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

Qt::ItemFlags IDownloadsListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant IDownloadsListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    CImportTaskManager* tasks = manager();
    // The manager may hold fewer tasks than m_rows by now; a row without a task then yields empty
    // values until the next reload.
    const std::shared_ptr<CImportTask> task = tasks ? tasks->getImportTaskAtIndex(size_t(index.row())) : nullptr;
    if (!task)
        return QVariant();
    // Lambdas, so that a role that needs no text does not build and localize one.
    const auto title = [&] { return QString::fromStdString(task->getFileName()); };
    const auto stateText = [&] {
        return QString::fromStdString(CXLocalizedString(stateTextOfTask(*task).c_str()));
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QString state = stateText();
        // A file "a.zip" in the state "Done" reads "a.zip: Done"; without a state text the colon
        // is left out too.
        return state.isEmpty() ? title() : title() + ": " + state;
    }
    case IDownloadsCellView::TitleRole:
        return title();
    case IDownloadsCellView::StateTextRole:
        return stateText();
    case IDownloadsCellView::StatesRole:
        return statesForTaskState(task->getState());
    case IDownloadsCellView::ProgressRole: {
        if (!setsProgressValue(task->getState()))
            return QVariant();
        const float percent = task->getPercent();
        return std::isfinite(percent) ? double(percent) : 0.0;
    }
    case IDownloadsCellView::TaskGuidRole:
        return QString::fromStdString(task->getGUID());
    default:
        return QVariant();
    }
}

// The whole change lies between beginResetModel and endResetModel, as views must not read a
// half-changed model. The reset drops the views' persistent indexes.
void IDownloadsListModel::reload() {
    beginResetModel();
    m_rowOfGuid.clear();
    CImportTaskManager* tasks = manager();
    const size_t count = tasks ? tasks->getImportTasksCount() : 0;
    m_rows = int(count);
    m_rowOfGuid.reserve(count);
    // A null task keeps its row but gets no index entry. If two tasks share an identity, emplace
    // keeps the first one's row.
    for (size_t i = 0; i < count; ++i)
        if (const std::shared_ptr<CImportTask> task = tasks->getImportTaskAtIndex(i))
            m_rowOfGuid.emplace(task->getGUID(), int(i));
    endResetModel();
}

// Tries the indexed row first and scans all rows only when that fails. If a task indexed at row 3
// has moved to 2 since the reload, the identity at 3 no longer matches and the scan finds 2. An
// empty identity matches nothing.
int IDownloadsListModel::rowOfTask(const std::string& guid) const {
    if (guid.empty())
        return -1;
    CImportTaskManager* tasks = manager();
    if (!tasks)
        return -1;
    // The index is checked against the manager: its order may have changed since the reload.
    const auto found = m_rowOfGuid.find(guid);
    if (found != m_rowOfGuid.end() && found->second < m_rows)
        if (const std::shared_ptr<CImportTask> task = tasks->getImportTaskAtIndex(size_t(found->second));
            task && task->getGUID() == guid)
            return found->second;
    for (int row = 0; row < m_rows; ++row)
        if (const std::shared_ptr<CImportTask> task = tasks->getImportTaskAtIndex(size_t(row));
            task && task->getGUID() == guid)
            return row;
    return -1;
}

void IDownloadsListModel::refreshRow(int row) {
    if (row < 0 || row >= m_rows)
        return;
    const QModelIndex changed = index(row);
    // Given without a list of roles, the signal means that all of the row's data may have changed.
    emit dataChanged(changed, changed);
}

// For a row out of range index() is invalid, data returns an empty value and the result is an
// empty string.
std::string IDownloadsListModel::taskGuidAt(int row) const {
    return data(index(row), IDownloadsCellView::TaskGuidRole).toString().toStdString();
}

} // namespace quillo
