/*
 * Turns a walk of a structure's project tree into a three-column Qt item model. A reload builds
 * nodes, each holding a shared row object and its place under its parent. The indexes given to the
 * view carry a node's address, so nodes are replaced only inside a model reset. The caller's row
 * map passes through each reload, which lets a product keep its row object while its node is new.
 * Title, visibility and lock state are asked of the helper whenever the view wants them, so a
 * repaint shows the current state without a reload.
 */
#include "UI/Qt/Library/IProjectTreeModel.h"

#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontDatabase>

#include <cstdio>

namespace quillo {

using namespace zelkcore;

IProjectTreeModel::IProjectTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

IProjectTreeModel::~IProjectTreeModel() = default;

// The number in the key is the product's address: a product at 4096 has the key "4096" and its
// groups "AUX4096" and "AUX_EV4096", so one product can own three rows without a clash.
std::string IProjectTreeModel::projectKeyForCProduct(const CProduct* product, int containerType) {
    const long identity = static_cast<long>(reinterpret_cast<intptr_t>(product));
    switch (containerType) {
    case 0:
        return std::to_string(identity);
    case 1:
        return "AUX" + std::to_string(identity);
    case 2:
        return "AUX_EV" + std::to_string(identity);
    default:
        return std::string();
    }
}

int IProjectTreeModel::containerTypeOf(int32_t kind) { return kind == 3 ? 1 : kind == 8 ? 2 : 0; }

void IProjectTreeModel::clear() {
    beginResetModel();
    m_root.children.clear();
    m_nodes.clear();
    endResetModel();
}

void IProjectTreeModel::reload(CSpatialStructure* structure, Rows& rows,
                               const std::function<bool(const IProductExt*)>& expanded) {
    beginResetModel();
    Rows previous;
    // The caller's map is emptied here and filled again by the walk. Rows that are not met again
    // lose this reference when `previous` goes at the end of the function, after the reset is
    // over.
    previous.swap(rows);
    m_root.children.clear();
    m_nodes.clear();
    // The structure itself gets no row: its children become the top level under the root node.
    if (structure)
        build(m_root, CProjectTreeItem(CObjPointer<CProduct>(structure), 1), previous, rows, expanded);
    endResetModel();
}

void IProjectTreeModel::build(Node& node, const CProjectTreeItem& item, Rows& previous, Rows& rows,
                              const std::function<bool(const IProductExt*)>& expanded) {
    std::vector<CProjectTreeItem> children;
    CProjectTreeHelper::getChildren(item, children);
    for (const CProjectTreeItem& child : children) {
        if (!child.m_product)
            continue;
        const int container = containerTypeOf(child.m_kind);
        const std::string key = projectKeyForCProduct(child.m_product.get(), container);
        std::shared_ptr<IProductExt> row;
        const auto kept = previous.find(key);
        // A matching key is not enough: the old row is taken over only while it still stands for
        // this very product, otherwise a new one is made.
        if (kept != previous.end() && kept->second->getObject() == child.m_product.get())
            row = kept->second;
        else
            row = std::make_shared<IProductExt>(child.m_product.get());
        // The flags are built from zero, not from the row's old ones, so a row counts as expanded
        // only if the callback says so now. The callback runs before the new flags are set, so a
        // kept row still has its former ones when it is asked about.
        uint64_t flags = container == 1 ? IProductExt::kAuxiliaryGroup
                         : container == 2 ? IProductExt::kElevationAuxiliaryGroup
                                          : 0;
        if (expanded && expanded(row.get()))
            flags |= IProductExt::kExpanded;
        row->setFlags(flags);
        rows[key] = row;
        auto childNode = std::make_unique<Node>();
        childNode->row = row;
        childNode->parent = &node;
        // Taken before the node is appended, so the first child gets 0. This is the row number
        // that `indexOfRow` and `parent` put into their indexes.
        childNode->indexInParent = int(node.children.size());
        m_nodes[row.get()] = childNode.get();
        // The reference outlives the move below, and later growth of the vector, because the node
        // itself stays in place on the heap.
        Node& added = *childNode;
        node.children.push_back(std::move(childNode));
        build(added, row->getProjectTreeItem(), previous, rows, expanded);
    }
}

IProjectTreeModel::Node* IProjectTreeModel::nodeOf(const QModelIndex& index) const {
    // An invalid index stands for the root, as usual in Qt models; so `index` and `rowCount` need
    // no special case for the top level.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_root);
}

IProductExt* IProjectTreeModel::rowOf(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->row.get() : nullptr;
}

QModelIndex IProjectTreeModel::indexOfRow(const IProductExt* row, int column) const {
    // The pointer is only compared, not followed, so a row that is no longer in the tree simply
    // gives an invalid index.
    const auto found = m_nodes.find(row);
    if (found == m_nodes.end())
        return QModelIndex();
    return createIndex(found->second->indexInParent, column, found->second);
}

QModelIndex IProjectTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    if (row < 0 || row >= int(node->children.size()) || column < 0 || column > 2)
        return QModelIndex();
    return createIndex(row, column, node->children[size_t(row)].get());
}

QModelIndex IProjectTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid())
        return QModelIndex();
    const Node* node = nodeOf(child);
    // The root has no index of its own, so a top-level row reports no parent. Other parents are
    // given in column 0, where Qt expects children to hang.
    if (!node->parent || node->parent == &m_root)
        return QModelIndex();
    return createIndex(node->parent->indexInParent, 0, node->parent);
}

int IProjectTreeModel::rowCount(const QModelIndex& parent) const {
    // Only the first column has children; an index in the eye or padlock column reports none.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int IProjectTreeModel::columnCount(const QModelIndex&) const { return 3; }

QVariant IProjectTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char* const kTitles[3] = {"Name", "", ""};
    return section >= 0 && section < 3 ? QCoreApplication::translate("Library", kTitles[section]) : QVariant();
}

QVariant IProjectTreeModel::data(const QModelIndex& index, int role) const {
    IProductExt* row = rowOf(index);
    if (!row)
        return QVariant();
    const CProjectTreeItem item = row->getProjectTreeItem();
    // With all storeys shown, the top level serves as headings: bold, without icon, tooltip or
    // complexity mark. The eye and the padlock still work out their state for these rows.
    const bool plainTopLevel = m_allStoreys && isTopLevel(index);
    switch (index.column()) {
    case kTitle:
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            // Reading the title also stores it in the row, so the row's own copy is as fresh as
            // the last time the view asked. The editor starts from the same text through the edit
            // role.
            row->setTitle(CProjectTreeHelper::getTitleName(item));
            return QString::fromStdString(row->getTitle());
        }
        if (role == Qt::DecorationRole && !row->isGroup() && !plainTopLevel)
            return UIUtils::namedPixmap(CProjectTreeHelper::getIconName(row->getObject()).first);
        if (role == Qt::FontRole && plainTopLevel) {
            QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::ToolTipRole && !row->isGroup() && !plainTopLevel && CProjectTreeHelper::isTooComplex(item))
            return QCoreApplication::translate(
                "Resources", "Object is too complex. To avoid possible problems with the program performance or the "
                             "size of the document reduce the level of detail in the Type and Representation dialog.");
        // In all three columns the user role gives the plain bool behind the display: too complex
        // here, visible and locked in the other two.
        if (role == Qt::UserRole && !row->isGroup() && !plainTopLevel)
            return CProjectTreeHelper::isTooComplex(item);
        return QVariant();
    case kVisibility:
        if (role == Qt::DecorationRole)
            return UIUtils::namedPixmap(CProjectTreeHelper::isVisible(item) ? "visibility_on" : "visibility_off");
        if (role == Qt::UserRole)
            return CProjectTreeHelper::isVisible(item);
        return QVariant();
    case kLockStatus:
        if (role == Qt::DecorationRole)
            return UIUtils::namedPixmap(CProjectTreeHelper::isLocked(item) ? "LockOn" : "LockOff");
        if (role == Qt::UserRole)
            return CProjectTreeHelper::isLocked(item);
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags IProjectTreeModel::flags(const QModelIndex& index) const {
    IProductExt* row = rowOf(index);
    if (!row)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    CProduct* product = row->getObject();
    // Predefined cameras keep their names, locked products theirs.
    if (index.column() == kTitle && !row->isGroup() && product && product->getClassId() != ECI_Camera &&
        !product->isLocked())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool IProjectTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    IProductExt* row = rowOf(index);
    if (role != Qt::EditRole || index.column() != kTitle || !row || row->isGroup() ||
        value.typeId() != QMetaType::QString)
        return false;
    // When the helper refuses the name, neither the signal nor the callback runs, and false tells
    // the view that nothing changed.
    if (!CProjectTreeHelper::setTitleName(row->getProjectTreeItem(), value.toString().toStdString()))
        return false;
    emit dataChanged(index, index);
    // Runs after the signal, so attached views have heard of the new name before the interface
    // update starts.
    if (m_renamed)
        m_renamed();
    return true;
}

} // namespace quillo
