#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListView;
class QStackedWidget;
class QPushButton;
class QTimer;

namespace zelkcore {
class CImportTaskManager;
}

namespace quillo {

class IDownloadsCellView;
class IDownloadsListModel;

// The downloads window: every download and content pack task of the task manager as a row with
// its name, state, progress and the actions its state allows, and a button that clears the
// finished ones. It follows the tasks' change notifications while it is shown; shown again, it
// reads everything anew. The shell makes it once and keeps it.
class IDownloadsWindowController : public QDialog {
public:
    // `manager` null: the program's task manager.
    explicit IDownloadsWindowController(zelkcore::CImportTaskManager* manager = nullptr, QWidget* parent = nullptr);
    ~IDownloadsWindowController() override;
    IDownloadsWindowController(const IDownloadsWindowController&) = delete;
    IDownloadsWindowController& operator=(const IDownloadsWindowController&) = delete;

    // Shows the window in front and reads the tasks anew.
    void showDownloads();
    // A task's change ("ImportTaskGuid", empty when the notification carried none): nothing while
    // the window is hidden; a changed number of tasks, an empty or unknown identity reload the
    // list; otherwise only that task's row is refreshed, together with the other rows that
    // changed within kRefreshInterval: the tasks report one at a time, one pass of the loop each,
    // and painting the list for every report would cost far more than the reports themselves.
    void importTaskChanged(const std::string& guid);
    static constexpr int kRefreshInterval = 40; // milliseconds
    // Refreshes the rows changed since the last refresh now.
    void refreshChangedRows();
    bool hasChangedRows() const { return !m_changedRows.empty(); }

    // The row buttons' actions; each asks the manager for the row's task. The task's own change
    // notification then refreshes the row.
    void pauseTask(int row);
    void resumeTask(int row);
    void cancelTask(int row);
    void restartTask(int row);
    // Removes the finished tasks from the manager and reloads.
    void clearTasks();

    QListView* tableView() const { return m_downloadsTableView; }
    IDownloadsListModel* model() const { return m_model; }
    IDownloadsCellView* cellView() const { return m_cellView; }
    QPushButton* clearButton() const { return m_clearButton; }
    // Stands in the list's place while there is no download.
    QLabel* emptyLabel() const { return m_emptyLabel; }

private:
    void reload();
    // Shows the list, or the empty label when there is no row, and enables Clear for rows only.
    void showListOrEmptyLabel();
    // The identity of the row's task, or empty after logging why there is none.
    std::string taskGuidOfRow(int row, const char* action) const;

    IDownloadsListModel* m_model = nullptr;
    IDownloadsCellView* m_cellView = nullptr;
    QListView* m_downloadsTableView = nullptr;
    QPushButton* m_clearButton = nullptr;
    QLabel* m_emptyLabel = nullptr;
    QStackedWidget* m_listOrEmpty = nullptr;
    QTimer* m_refreshTimer = nullptr;
    std::vector<int> m_changedRows;
};

} // namespace quillo
