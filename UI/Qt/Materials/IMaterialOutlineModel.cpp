/*
 * Presents the materials below one project entry as a two-column tree for Qt views. reload()
 * rebuilds the tree inside a model reset, reusing the items whose entries are still present, and
 * records each item's parent and row in two maps. Indexes carry raw item pointers, and parent()
 * and indexOfItem() answer from those maps, so both must be refilled whenever the tree changes.
 * Pictures are fetched on reload or through updateMaterialImages(), while data() only hands out
 * the stored ones.
 */
#include "UI/Qt/Materials/IMaterialOutlineModel.h"

#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "UI/Qt/Materials/IMaterialInfoItem.h"

#include <OgreMaterial.h>

#include <QPixmap>

namespace quillo {

using namespace zelkcore;

IMaterialOutlineModel::IMaterialOutlineModel(QObject* parent) : QAbstractItemModel(parent) {}

IMaterialOutlineModel::~IMaterialOutlineModel() = default;

// Material entries become rows with a picture, and other entries become plain titled nodes.
std::shared_ptr<IProjectTreeItemWithTitle> IMaterialOutlineModel::createItemForProjectTreeItem(const CProjectTreeItem& entry) {
    if (entry.isMaterialEntry())
        return std::make_shared<IMaterialInfoItem>(entry);
    return std::make_shared<IProjectTreeItemWithTitle>(entry);
}

// Created on first use with an empty entry, so reload() has something to compare before any
// project was shown.
IProjectTreeItemWithTitle* IMaterialOutlineModel::rootItem() {
    if (!m_root)
        m_root = std::make_shared<IProjectTreeItemWithTitle>(CProjectTreeItem());
    return m_root.get();
}

// Returns the items made in this pass, parents before their children. The pointers are not owning:
// the tree keeps the items, and a later reload may drop them.
std::vector<IProjectTreeItemWithTitle*> IMaterialOutlineModel::reload(const CProjectTreeItem* root) {
    std::vector<IProjectTreeItemWithTitle*> added;
    beginResetModel();
    IProjectTreeItemWithTitle* top = rootItem();
    // The root stands for the site of the inspected project; another project starts anew.
    if (!root || !(*top->projectTreeItem() == *root))
        m_root = std::make_shared<IProjectTreeItemWithTitle>(root ? *root : CProjectTreeItem());
    // The flags are cleared first because rebuild() takes a used child as already claimed in this
    // pass. What is still unused at the end gets removed.
    m_root->setAllItemsUnused();
    m_root->setUsedFlag(true);
    // Both maps are keyed by raw pointers, so entries from the previous tree must not outlive its
    // items.
    m_parents.clear();
    m_rows.clear();
    if (root)
        rebuild(*m_root, added, false);
    else
        m_root->getValidChildren().clear();
    m_root->removeAllUnusedItems();
    endResetModel();
    return added;
}

void IMaterialOutlineModel::rebuild(IProjectTreeItemWithTitle& node, std::vector<IProjectTreeItemWithTitle*>& added,
                                    bool isNew) {
    std::vector<CProjectTreeItem> entries;
    CProjectTreeHelper::getMaterialChildren(*node.projectTreeItem(), entries);
    ITreeItem::Children children;
    children.reserve(entries.size());
    for (const CProjectTreeItem& entry : entries) {
        // Reusing the old item keeps its pointer and stored state across reloads. Skipping used
        // items keeps duplicates apart: of two equal entries, the first claims the first matching
        // child and the second has to find another or gets a new item.
        std::shared_ptr<ITreeItem> kept;
        if (const ITreeItem::Children* old = node.getChildren())
            for (const auto& child : *old)
                if (auto* item = child->asProjectTreeItem(); item && !item->isUsed() && *item->projectTreeItem() == entry) {
                    kept = child;
                    break;
                }
        const bool made = !kept;
        if (made)
            kept = createItemForProjectTreeItem(entry);
        auto* item = static_cast<IProjectTreeItemWithTitle*>(kept.get());
        item->setUsedFlag(true);
        m_parents[item] = &node;
        // The row is the number of siblings stored so far, so the first child gets 0. This holds
        // only because the item is appended to the same list below.
        m_rows[item] = int(children.size());
        if (made || isNew)
            added.push_back(item);
        // Leaves fetch their picture here, since painting asks for it without a refresh.
        if (!item->expandable())
            item->getImage(true);
        else {
            item->getValidChildren();
            rebuild(*item, added, made || isNew);
        }
        children.push_back(std::move(kept));
    }
    // The old list stays in place until now because the search above reads it for every entry.
    node.setChildren(std::move(children));
}

IProjectTreeItemWithTitle* IMaterialOutlineModel::childOf(const ITreeItem* node, int row) const {
    if (!node || row < 0)
        return nullptr;
    return static_cast<IProjectTreeItemWithTitle*>(node->childAtIndex(size_t(row)));
}

IProjectTreeItemWithTitle* IMaterialOutlineModel::itemOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<IProjectTreeItemWithTitle*>(index.internalPointer()) : nullptr;
}

// Gives an invalid index for null and for items that the last reload did not register, which
// includes the root.
QModelIndex IMaterialOutlineModel::indexOfItem(const ITreeItem* item, int column) const {
    const auto row = m_rows.find(item);
    if (!item || row == m_rows.end())
        return QModelIndex();
    return createIndex(row->second, column, const_cast<ITreeItem*>(item));
}

// Searches depth first, so the whole subtree of a row is tried before its next sibling, and the
// first equal entry wins.
QModelIndex IMaterialOutlineModel::indexOfEntry(const CProjectTreeItem& entry, const QModelIndex& owner) const {
    const int count = rowCount(owner);
    for (int row = 0; row < count; ++row) {
        const QModelIndex child = index(row, 0, owner);
        if (*itemOf(child)->projectTreeItem() == entry)
            return child;
        if (const QModelIndex found = indexOfEntry(entry, child); found.isValid())
            return found;
    }
    return QModelIndex();
}

// Appends column 0 indexes only, each parent ahead of its descendants. The list is not cleared
// first.
void IMaterialOutlineModel::allIndexes(QModelIndexList& out, const QModelIndex& parent) const {
    const int count = rowCount(parent);
    for (int row = 0; row < count; ++row) {
        const QModelIndex child = index(row, 0, parent);
        out.push_back(child);
        allIndexes(out, child);
    }
}

void IMaterialOutlineModel::updateMaterialImages(const std::string& materialId, const QModelIndex& parent) {
    // An empty id names no single material, so the whole model is reset. Views then drop their
    // selection and current index, but no picture is fetched again here.
    if (materialId.empty()) {
        beginResetModel();
        endResetModel();
        return;
    }
    const int count = rowCount(parent);
    for (int row = 0; row < count; ++row) {
        const QModelIndex child = index(row, 0, parent);
        IProjectTreeItemWithTitle* item = itemOf(child);
        // Expandable rows show no picture, so only their descendants are checked.
        if (item->expandable()) {
            updateMaterialImages(materialId, child);
            continue;
        }
        const std::string id = CProjectTreeHelper::getMaterialId(*item->projectTreeItem());
        bool derived = false;
        if (id != materialId && !id.empty()) {
            // A reflecting copy of the material counts as the material.
            int plane = -1;
            const Ogre::MaterialPtr base = CElement::getOriginBaseMaterialWithReflection(id, plane);
            derived = base && base->getName() == materialId;
        }
        if (id == materialId || derived) {
            // The stored picture has to be renewed before the signal, because views answer it by
            // calling data(), which returns the stored one.
            item->getImage(true);
            emit dataChanged(child, index(row, kMaterialType, parent));
        }
    }
}

QModelIndex IMaterialOutlineModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column > kMaterialType)
        return QModelIndex();
    const ITreeItem* node = parent.isValid() ? itemOf(parent) : m_root.get();
    IProjectTreeItemWithTitle* child = childOf(node, row);
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex IMaterialOutlineModel::parent(const QModelIndex& child) const {
    const IProjectTreeItemWithTitle* item = itemOf(child);
    const auto found = item ? m_parents.find(item) : m_parents.end();
    // The root has no index of its own, so its direct children report an invalid parent, as Qt
    // expects of top-level rows.
    if (found == m_parents.end() || found->second == m_root.get())
        return QModelIndex();
    return indexOfItem(found->second);
}

int IMaterialOutlineModel::rowCount(const QModelIndex& parent) const {
    // By Qt convention only column 0 has children; otherwise the same subtree would hang under
    // both cells of a row.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const ITreeItem* node = parent.isValid() ? itemOf(parent) : m_root.get();
    return node ? int(node->numberOfChildren()) : 0;
}

int IMaterialOutlineModel::columnCount(const QModelIndex&) const { return 2; }

QVariant IMaterialOutlineModel::data(const QModelIndex& index, int role) const {
    IProjectTreeItemWithTitle* item = itemOf(index);
    if (!item)
        return QVariant();
    const bool slot = !item->expandable();
    if (index.column() == kMaterialInfo) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            // The title is read afresh on each request, so a renamed material shows its new name
            // at the next repaint without a reload.
            return QString::fromStdString(item->getTitle(true));
        case Qt::DecorationRole:
            if (slot)
                return item->getImage(false);
            return QVariant();
        default:
            return QVariant();
        }
    }
    if (!slot)
        return QVariant();
    const auto [icon, code] = CProjectTreeHelper::getMaterialSubselectionInfo(*item->projectTreeItem());
    if (role == kPartIconRole)
        return QString::fromStdString(icon);
    // Only bit 16 of the code decides: 0x10002 gives true, 0x0FFFF gives false.
    if (role == kSubSelectedRole)
        return (code & 0x10000u) != 0;
    return QVariant();
}

Qt::ItemFlags IMaterialOutlineModel::flags(const QModelIndex& index) const {
    IProjectTreeItemWithTitle* item = itemOf(index);
    // The invalid index stands for the empty area of the view, which accepts drops too.
    if (!item)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!item->expandable())
        flags |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return flags;
}

QVariant IMaterialOutlineModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == kMaterialInfo ? QStringLiteral("MaterialInfo") : QStringLiteral("MaterialType");
}

} // namespace quillo
