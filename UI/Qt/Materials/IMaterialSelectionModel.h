#pragma once

#include <QItemSelectionModel>

#include <functional>

namespace quillo {

// The material outline's selection: every proposed selection (a click, a key, a drag over rows)
// is handed to the owner, which answers the rows to select instead, whole rows only. Selections
// the owner makes itself pass unchanged.
class IMaterialSelectionModel : public QItemSelectionModel {
public:
    // The rows proposed, column 0; the answer is the rows to select.
    using Rewrite = std::function<QModelIndexList(const QModelIndexList& proposed)>;

    explicit IMaterialSelectionModel(QAbstractItemModel* model, QObject* parent = nullptr);

    void setRewrite(Rewrite rewrite) { m_rewrite = std::move(rewrite); }
    // Selects exactly these rows, without asking the owner.
    void selectRowsUnchanged(const QModelIndexList& rows);
    // The rows a selection command would leave selected, before the owner is asked.
    QModelIndexList proposedRows(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) const;

    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;

private:
    Rewrite m_rewrite;
    bool m_passing = false;
};

} // namespace quillo
