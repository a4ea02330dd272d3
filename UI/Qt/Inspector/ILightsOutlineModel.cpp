/*
 * Presents a tree of items as a two-column Qt model whose indexes carry raw item pointers. setRoot
 * walks the tree once and records the parent of each item in m_parents, which parent and indexOf
 * use to find the way up. The root has no index of its own; the invalid index stands for it. The
 * map is filled only in setRoot, so items added to the tree later have no known parent until it
 * runs again.
 */
#include "UI/Qt/Inspector/ILightsOutlineModel.h"

#include "UI/Qt/Library/ITreeItemWithTitle.h"

namespace quillo {

// Starts with an empty root, so the model answers as an empty tree before setRoot is called.
ILightsOutlineModel::ILightsOutlineModel(QObject* parent)
    : QAbstractItemModel(parent), m_root(std::make_shared<ITreeItem>()) {}

void ILightsOutlineModel::setRoot(std::shared_ptr<ITreeItem> root) {
    beginResetModel();
    m_root = root ? std::move(root) : std::make_shared<ITreeItem>();
    // The keys are raw pointers into the former tree, which may just have been freed, so they must
    // go before the reset ends and views ask again.
    m_parents.clear();
    indexParents(m_root.get());
    endResetModel();
}

void ILightsOutlineModel::indexParents(ITreeItem* item) {
    if (const ITreeItem::Children* children = item->getChildren())
        for (const auto& child : *children) {
            // The root is entered only as a parent, never as a key, so indexOf gives an invalid
            // index for it.
            m_parents[child.get()] = item;
            indexParents(child.get());
        }
}

ITreeItem* ILightsOutlineModel::itemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<ITreeItem*>(index.internalPointer()) : m_root.get();
}

QModelIndex ILightsOutlineModel::indexOf(const ITreeItem* item, int column) const {
    const auto found = m_parents.find(item);
    if (!item || found == m_parents.end())
        return QModelIndex();
    const ITreeItem::Children* siblings = found->second->getChildren();
    // The row number is not stored but found by searching the siblings, so the cost grows with
    // their number. Both columns of a row carry the same pointer.
    for (size_t i = 0; siblings && i < siblings->size(); ++i)
        if ((*siblings)[i].get() == item)
            return createIndex(int(i), column, const_cast<ITreeItem*>(item));
    return QModelIndex();
}

void ILightsOutlineModel::rowsChanged() {
    // A layout change makes views read again at every depth, while dataChanged covers the children
    // of one parent. Persistent indexes are not remapped, so no row may have moved.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void ILightsOutlineModel::titleChanged(const ITreeItem* item) {
    const QModelIndex at = indexOf(item);
    // The range runs from column 0 to column 1, so the toggle is redrawn with the title.
    if (at.isValid())
        emit dataChanged(at, indexOf(item, 1));
}

QModelIndex ILightsOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    const ITreeItem* owner = itemOf(parent);
    if (!owner || row < 0 || column < 0 || column > 1)
        return QModelIndex();
    ITreeItem* child = owner->childAtIndex(size_t(row));
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex ILightsOutlineModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return QModelIndex();
    const auto found = m_parents.find(static_cast<const ITreeItem*>(child.internalPointer()));
    // A top-level item has the hidden root as its parent, which views know as the invalid index.
    if (found == m_parents.end() || found->second == m_root.get())
        return QModelIndex();
    // Parents are given in column 0, matching rowCount, which reports children for that column
    // only.
    return indexOf(found->second);
}

int ILightsOutlineModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const ITreeItem* item = itemOf(parent);
    return item ? int(item->numberOfChildren()) : 0;
}

int ILightsOutlineModel::columnCount(const QModelIndex&) const {
    return 2;
}

QVariant ILightsOutlineModel::data(const QModelIndex& index, int role) const {
    // itemOf would turn an invalid index into the root, so validity is tested first.
    const ITreeItem* item = index.isValid() ? itemOf(index) : nullptr;
    if (!item)
        return QVariant();
    if (index.column() == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        const auto* titled = dynamic_cast<const ITreeItemWithTitle*>(item);
        return titled ? QString::fromStdString(titled->getTitle()) : QVariant();
    }
    // Group headings have no toggle.
    if (index.column() == 1 && !item->isGroupItem() && m_toggleInfo)
        return m_toggleInfo(item, role);
    return QVariant();
}

Qt::ItemFlags ILightsOutlineModel::flags(const QModelIndex& index) const {
    const ITreeItem* item = index.isValid() ? itemOf(index) : nullptr;
    if (!item)
        return Qt::NoItemFlags;
    // Storey headings are not selectable: only the sun or moon and the light owners are.
    return item->isGroupItem() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quillo
