#pragma once

#include <QAbstractListModel>

#include <string>
#include <unordered_map>

namespace zelkcore {
class CImportTask;
class CImportTaskManager;
} // namespace zelkcore

namespace quillo {

// The downloads list's rows over the task manager: row i is the manager's task i, read whenever
// the row is painted, so the list holds no task data of its own. Only the number of rows is taken
// at each reload, as a list must know it between changes, with an index from task identity to row
// that makes refreshing one task's row cheap.
class IDownloadsListModel : public QAbstractListModel {
public:
    // `manager` null: the program's task manager, looked up at each use.
    explicit IDownloadsListModel(zelkcore::CImportTaskManager* manager = nullptr, QObject* parent = nullptr);

    zelkcore::CImportTaskManager* manager() const;

    // The row state word of a task state (the bits of IDownloadsCellView::StateBits).
    static int statesForTaskState(int state);
    // Whether a row in that state shows the task's progress on its bar.
    static bool setsProgressValue(int state);
    // The state text's key: the task's own, or, for a task that has none (a model download), the
    // word of its state, "Done" once it has finished.
    static std::string stateTextOfTask(const zelkcore::CImportTask& task);
    static std::string stateTextForState(int state, const std::string& taskText);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Enabled, never selectable.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the manager's tasks anew.
    void reload();
    // The row showing the task of that identity, or -1.
    int rowOfTask(const std::string& guid) const;
    // Tells the list that the row's task changed.
    void refreshRow(int row);
    // The identity of the row's task; empty when the row shows none.
    std::string taskGuidAt(int row) const;

private:
    zelkcore::CImportTaskManager* m_manager = nullptr;
    int m_rows = 0;
    std::unordered_map<std::string, int> m_rowOfGuid;
};

} // namespace quillo
