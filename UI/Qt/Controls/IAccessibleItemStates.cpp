/*
 * Gives marked item views an accessible list whose rows read their text, place and state from the
 * view and its model at the moment they are asked. applyTo marks a view and installs the factory;
 * when QAccessible then needs an interface for that view, makeInterface answers with a
 * ListInterface. The list makes RowInterfaces on demand, registers them with QAccessible and
 * remembers their ids by row number, so a row keeps its interface until dropRows. Rows hold a
 * number instead of an index, which is why a reported model change throws them all away.
 */
#include "UI/Qt/Controls/IAccessibleItemStates.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>

#include <map>

namespace quillo {

namespace {

// The dynamic property that marks a view for makeInterface; a view without it gets no
// ListInterface.
const char* const kStatesProperty = "quilloAccessibleItemStates";

// A QListView can show a column other than the first, and its texts and flags must come from that
// one; other views are read at column 0.
int modelColumnOf(const QAbstractItemView* view) {
    const auto* list = qobject_cast<const QListView*>(view);
    return list ? list->modelColumn() : 0;
}

// The bounds check the row methods rely on: without a view or a model, or with a row outside the
// root's children, the index is invalid. With three rows, 2 gives an index while -1 and 3 do not,
// so a row that outlives its data answers as invalid or empty.
QModelIndex indexOfRow(const QAbstractItemView* view, int row) {
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model || row < 0 || row >= model->rowCount(view->rootIndex()))
        return QModelIndex();
    return model->index(row, modelColumnOf(view), view->rootIndex());
}

// One row of the view, found by its number each time it is asked.
class RowInterface : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    RowInterface(QAbstractItemView* view, int row) : m_view(view), m_row(row) {}

    bool isValid() const override { return indexOfRow(m_view, m_row).isValid(); }
    // A row has no QObject behind it, so it is reached through the id it gets when cellAt
    // registers it.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_view.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text kind) const override {
        const QModelIndex index = indexOfRow(m_view, m_row);
        if (!index.isValid())
            return QString();
        // The text meant for screen readers wins; without one the row is called what it displays.
        // The description below falls back to the tool tip in the same way.
        if (kind == QAccessible::Name) {
            const QString name = index.data(Qt::AccessibleTextRole).toString();
            return name.isEmpty() ? index.data(Qt::DisplayRole).toString() : name;
        }
        if (kind == QAccessible::Description) {
            const QString description = index.data(Qt::AccessibleDescriptionRole).toString();
            return description.isEmpty() ? index.data(Qt::ToolTipRole).toString() : description;
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QModelIndex index = indexOfRow(m_view, m_row);
        if (!index.isValid())
            return QRect();
        // visualRect counts from the viewport's corner, but accessibility wants screen
        // coordinates: with the viewport at (100, 200), a row at (0, 40) is reported at (100,
        // 240). A null rectangle, which stands for a row that is not shown, stays null instead of
        // being moved to that corner.
        const QRect local = m_view->visualRect(index);
        return local.isNull() ? QRect() : local.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        const QModelIndex index = indexOfRow(m_view, m_row);
        if (!index.isValid())
            return state;
        const Qt::ItemFlags flags = index.flags();
        // A row counts as disabled through its own flag or because the whole view is disabled.
        state.disabled = !(flags & Qt::ItemIsEnabled) || !m_view->isEnabled();
        if (const QItemSelectionModel* selection = m_view->selectionModel()) {
            state.selected = selection->isSelected(index);
            // Focus here means the view's current row, whether or not that row is also selected.
            state.focused = selection->currentIndex() == index;
        }
        if (flags & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
        }
        // Both rectangles are in screen coordinates, so a row scrolled out of the viewport does
        // not intersect it. A null rectangle intersects nothing, which makes a row without a place
        // invisible too.
        const QRect shown(m_view->viewport()->mapToGlobal(QPoint(0, 0)), m_view->viewport()->size());
        state.invisible = !m_view->isVisible() || !shown.intersects(rect());
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType kind) override {
        // The cast has to come before the conversion to void*: the cell interface is the second
        // base and may lie at another address than the object itself.
        return kind == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override {
        const QModelIndex index = indexOfRow(m_view, m_row);
        return index.isValid() && m_view->selectionModel() && m_view->selectionModel()->isSelected(index);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Turns null when the view is destroyed; indexOfRow then yields an invalid index, and the
    // methods that look at the index first return before they use the view.
    QPointer<QAbstractItemView> m_view;
    int m_row;
};

// The view as a list of one column whose rows are RowInterfaces, made as they are asked for and
// dropped with the list.
class ListInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ListInterface(QAbstractItemView* view) : QAccessibleWidget(view, QAccessible::List) {}
    // The rows are registered with QAccessible separately from the list, so they have to be
    // deleted here or they would outlive it.
    ~ListInterface() override { dropRows(); }

    void* interface_cast(QAccessible::InterfaceType kind) override {
        if (kind == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(kind);
    }
    int childCount() const override { return rowCount(); }
    QAccessibleInterface* child(int index) const override { return cellAt(index, 0); }
    // Looks through the rows already handed out, as an interface that did not come from cellAt
    // cannot be a child; the answer for it is -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [row, id] : m_rows)
            if (QAccessible::accessibleInterface(id) == child)
                return row;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point comes in screen coordinates, while indexAt expects the viewport's. A point
        // below the last row finds no index and gives no child.
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cellAt(index.row(), 0) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // A list showing model column 2 accepts columns 0 and 2 and refuses 1. The row is checked
    // against the model before the map is searched, so a kept row past the end of a shortened
    // model is not handed out.
    QAccessibleInterface* cellAt(int row, int column) const override {
        // The view's one column, whichever column of the model it shows.
        if ((column != 0 && column != modelColumnOf(view())) || !indexOfRow(view(), row).isValid())
            return nullptr;
        const auto kept = m_rows.find(row);
        if (kept != m_rows.end())
            return QAccessible::accessibleInterface(kept->second);
        auto* made = new RowInterface(view(), row);
        // Registration hands the row to QAccessible, which owns it until
        // deleteAccessibleInterface; the map therefore stores the id and not a pointer to delete.
        m_rows[row] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int selectedCellCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (int row : selectedRows())
            if (QAccessibleInterface* cell = cellAt(row, 0))
                cells.append(cell);
        return cells;
    }
    QString columnDescription(int) const override { return QString(); }
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedColumns() const override { return {}; }
    // The selection can hold several indexes of one row, one for each column, so a row number is
    // taken once. Indexes under another parent are skipped, because their row numbers count among
    // other siblings.
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (const QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedIndexes())
                if (index.parent() == view()->rootIndex() && !rows.contains(index.row()))
                    rows.append(index.row());
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override { return selectedRows().contains(row); }
    bool selectRow(int row) override {
        const QModelIndex index = indexOfRow(view(), row);
        if (!index.isValid() || !view()->selectionModel())
            return false;
        // Goes through the view instead of its selection model, so the view's selection mode
        // decides what making this row current selects.
        view()->setCurrentIndex(index);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    int columnCount() const override { return view()->model() ? 1 : 0; }
    int rowCount() const override {
        const QAbstractItemModel* model = view()->model();
        return model ? model->rowCount(view()->rootIndex()) : 0;
    }
    // Rows are found by number: after a change of the rows they are made anew.
    void modelChange(QAccessibleTableModelChangeEvent*) override { dropRows(); }

private:
    // The cast holds because the constructor accepts nothing but a QAbstractItemView.
    QAbstractItemView* view() const { return static_cast<QAbstractItemView*>(widget()); }
    // Deleting by id frees the row and its registration together. The map must be emptied as well,
    // or cellAt would look up ids that no longer exist.
    void dropRows() {
        for (const auto& entry : m_rows)
            QAccessible::deleteAccessibleInterface(entry.second);
        m_rows.clear();
    }

    // Row number to registered id; mutable because the const query cellAt fills it.
    mutable std::map<int, QAccessible::Id> m_rows;
};

// A null answer leaves the object to the other factories. Comparing with the object's own class
// name makes the first of the calls count and turns away those for its base classes.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    auto* view = qobject_cast<QAbstractItemView*>(object);
    // Asked once for each class of the object, the most derived first.
    if (!view || className != QLatin1String(object->metaObject()->className()) ||
        !view->property(kStatesProperty).toBool())
        return nullptr;
    return new ListInterface(view);
}

} // namespace

void IAccessibleItemStates::applyTo(QAbstractItemView* view) {
    if (!view)
        return;
    // A static initialiser runs once, so the factory is installed at the first call with a view,
    // however many views follow.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
    // The mark has to be set before the query below: if no interface exists yet, that query runs
    // the factory, which must already find the property to make a ListInterface.
    view->setProperty(kStatesProperty, true);
    // A screen reader already running may have had the toolkit's own interface made for the view.
    if (QAccessible::isActive())
        if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
            made && !dynamic_cast<ListInterface*>(made))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace quillo
