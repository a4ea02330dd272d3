/*
 * Shows materials as cells of an item model and answers questions about the selected ones. A
 * category change asks the organizer for its items and turns them into rows, whose roles carry the
 * id, full name and loaded flag that the selection, permission and mouse code read back. A cell
 * without a preview starts with a placeholder and cannot be clicked; the preview event later swaps
 * in the picture and sets the flag. A stale mark shared by the catalogs of the process makes the
 * next category change refill even when the category stays the same.
 */
#include "UI/Qt/Materials/IMaterialCatalog.h"

#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Materials/IMaterialCatalogCell.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// Set by invalidateMaterialCatalog, which refills nothing itself; the next changeByCategory that
// refills clears it.
bool s_catalogStale = false;

// Gives a null pixmap for a missing image, missing pixels or an empty size; callers take that as
// "no preview yet".
QPixmap pixmapOf(const std::shared_ptr<CXImage>& image) {
    const CXPixelBuffer* pixels = image ? image->getNativeImage().get() : nullptr;
    if (!pixels || pixels->getWidth() <= 0 || pixels->getHeight() <= 0)
        return QPixmap();
    const QImage picture(pixels->getData(), pixels->getWidth(), pixels->getHeight(), pixels->getStride(),
                         QImage::Format_ARGB32_Premultiplied);
    // The QImage above only wraps the engine's buffer. The deep copy gives the pixmap pixels of
    // its own, so it does not depend on how long that buffer lives.
    return QPixmap::fromImage(picture.copy());
}

// A null item gives an empty string, and so does a role that was never set, so callers need only
// test for empty.
std::string text(const QStandardItem* item, int role) { return item ? item->data(role).toString().toStdString() : ""; }

} // namespace

IMaterialCatalog::IMaterialCatalog(QWidget* parent)
    : ILibraryBaseCatalog(parent), m_model(new QStandardItemModel(this)) {
    setObjectName("materialCatalog");
    setItemDelegate(new IMaterialCatalogCell(this));
    setModel(m_model);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The lambda captures this, so the observer must not outlive the catalog; the destructor
    // removes it by the same key.
    CXEventCenter::addUserInfoObserver(
        this,
        [this](const CXEventCenter::UserInfo& info) {
            // An event without a material id is ignored.
            const auto found = info.find("MaterialId");
            if (found != info.end())
                materialPreviewGenerated(found->second);
        },
        "Material Preview Generated");
}

IMaterialCatalog::~IMaterialCatalog() { CXEventCenter::removeObserver(this); }

void IMaterialCatalog::invalidateMaterialCatalog() { s_catalogStale = true; }

void IMaterialCatalog::initItemsFromCategoryId(const std::string& category) {
    m_model->clear();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    std::vector<CBaseOrganizer::BasicItemInfo> items;
    if (!organizer || !organizer->getItemsInfoForCategory(category, items))
        return;
    // Must come before the two assignments below, because addItemsFromArray clears the category
    // and marks the content as coming from an array.
    addItemsFromArray(items);
    m_materialsCategory = category;
    m_bFromArray = false;
}

// Replaces the whole content with the given materials. It can be used on its own for a list that
// belongs to no category, or through initItemsFromCategoryId.
void IMaterialCatalog::addItemsFromArray(const std::vector<CBaseOrganizer::BasicItemInfo>& items) {
    m_model->clear();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    for (const CBaseOrganizer::BasicItemInfo& info : items) {
        // A material the engine does not hold takes no cell.
        if (!organizer || !organizer->getMaterialById(info.m_id))
            continue;
        auto* item = new QStandardItem(QString::fromStdString(info.m_name));
        const QPixmap preview = pixmapOf(organizer->getPreview(info.m_id, true, true));
        // The placeholder and the false loaded flag go together: the cell is visible, but
        // mousePressEvent refuses it until materialPreviewGenerated sets both anew.
        item->setData(preview.isNull() ? UIUtils::namedPixmap("prev_gen") : preview, Qt::DecorationRole);
        item->setData(!preview.isNull(), IMaterialCatalogCell::kImageLoadedRole);
        item->setData(QString::fromStdString(info.m_id), IMaterialCatalogCell::kMaterialIdRole);
        item->setData(QString::fromStdString(info.m_path), IMaterialCatalogCell::kFullNameRole);
        // Read before the row is appended, so it is the zero-based position among the cells shown.
        // With three infos of which the second is unknown to the organizer, the cells get 0 and 1.
        item->setData(m_model->rowCount(), IMaterialCatalogCell::kIndexInCategoryRole);
        item->setData(m_drawsEditingFactor && CMaterialOrganizer::isMaterialEditable(info.m_id),
                      ILibraryBaseCatalogCell::kEditableRole);
        item->setToolTip(QString::fromStdString(info.m_name));
        item->setEditable(false);
        item->setDragEnabled(true);
        m_model->appendRow(item);
    }
    relayoutCells();
    viewport()->update();
    // With no category remembered, the next changeByCategory refills whatever name it is given.
    m_materialsCategory.clear();
    m_bFromArray = true;
}

// Refills for another category, or for the same one when the catalog is stale; the same category
// with nothing stale is left alone, selection included. Only a refill of the same category tries
// to restore the selection, and then a single cell.
void IMaterialCatalog::changeByCategory(const std::string& category) {
    std::string remembered;
    if (!m_materialsCategory.empty() && category == CXFileManager::lastPathComponent(m_materialsCategory)) {
        // Taken before the refill, since clearing the model drops the selection. The name is kept
        // rather than the row, because the rows may have moved afterwards.
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            remembered = selected.front().data(Qt::DisplayRole).toString().toStdString();
        if (!s_catalogStale)
            return;
    }
    initItemsFromCategoryId(category);
    s_catalogStale = false;
    if (!remembered.empty())
        selectCellWithName(remembered);
}

// Runs when a preview has been generated. It goes through every row without stopping at the first
// match, so a material listed twice gets its picture in both cells.
void IMaterialCatalog::materialPreviewGenerated(const std::string& materialId) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        QStandardItem* item = m_model->item(row);
        if (text(item, IMaterialCatalogCell::kMaterialIdRole) != materialId)
            continue;
        const QPixmap preview = organizer ? pixmapOf(organizer->getPreview(materialId, false, false)) : QPixmap();
        if (preview.isNull()) {
            CXLogMessage(0, "Can not create or load preview for material %s", materialId.c_str());
            // The cell keeps the picture and loaded flag it had; a pending one stays pending.
            continue;
        }
        item->setData(preview, Qt::DecorationRole);
        item->setData(true, IMaterialCatalogCell::kImageLoadedRole);
    }
}

// Selects the first cell whose shown name matches exactly and drops the rest of the selection.
// Without a match it returns false and leaves the selection as it was.
bool IMaterialCatalog::selectCellWithName(const std::string& name) {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->item(row)->text().toStdString() != name)
            continue;
        const QModelIndex index = m_model->index(row, 0);
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        // Moves the current index without touching the selection just made.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        scrollTo(index);
        return true;
    }
    return false;
}

// Only the lists in the map count, not its keys. Names are reduced to their last path component,
// so "Wood/Oak" selects the first cell called "Oak"; names without a cell are passed over. An
// empty map just clears the selection.
void IMaterialCatalog::selectCellsWithNames(const std::map<std::string, std::vector<std::string>>& names) {
    selectionModel()->clearSelection();
    for (const auto& entry : names) {
        for (const std::string& name : entry.second) {
            const std::string last = CXFileManager::lastPathComponent(name);
            for (int row = 0; row < m_model->rowCount(); ++row) {
                if (m_model->item(row)->text().toStdString() == last) {
                    selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::Select);
                    break;
                }
            }
        }
    }
}

std::vector<IMaterialCatalog::SelectedCell> IMaterialCatalog::selectedCells() const {
    std::vector<SelectedCell> cells;
    QModelIndexList selected = selectionModel()->selectedIndexes();
    // The selection model promises no order, so sorting by row makes the first entry the topmost
    // cell, which the two single-value getters below rely on.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected) {
        const QStandardItem* item = m_model->itemFromIndex(index);
        cells.push_back({text(item, IMaterialCatalogCell::kMaterialIdRole), text(item, IMaterialCatalogCell::kFullNameRole)});
    }
    return cells;
}

std::string IMaterialCatalog::getSelectedMaterialId() const {
    const std::vector<SelectedCell> cells = selectedCells();
    return cells.empty() ? std::string() : cells.front().id;
}

std::string IMaterialCatalog::getSelectedMaterialFullName() const {
    const std::vector<SelectedCell> cells = selectedCells();
    return cells.empty() ? std::string() : cells.front().fullName;
}

// Sorted in the same way as selectedCells, so entry i of both lists means the same cell.
std::vector<std::string> IMaterialCatalog::selectedMaterialNames() const {
    std::vector<std::string> names;
    QModelIndexList selected = selectionModel()->selectedIndexes();
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : selected)
        names.push_back(index.data(Qt::DisplayRole).toString().toStdString());
    return names;
}

bool IMaterialCatalog::isAllowDeleteSelectedMaterials() const {
    const std::vector<SelectedCell> cells = selectedCells();
    // Needed because all_of is true for an empty range, which would allow deleting with nothing
    // selected.
    if (cells.empty())
        return false;
    // One cell that fails is enough to refuse the whole selection. A reference to a read-only
    // material may be deleted, though isAllowEditSelectedMaterial does not accept it for that
    // reason.
    return std::all_of(cells.begin(), cells.end(), [](const SelectedCell& cell) {
        return !cell.id.empty() && !cell.fullName.empty() &&
               (CMaterialOrganizer::isMaterialEditable(cell.id) ||
                CMaterialOrganizer::isReferenceToReadonlyMaterial(cell.id, cell.fullName));
    });
}

bool IMaterialCatalog::isAllowEditSelectedMaterial() const {
    const std::vector<SelectedCell> cells = selectedCells();
    return cells.size() == 1 && !cells.front().id.empty() && !cells.front().fullName.empty() &&
           CMaterialOrganizer::isMaterialEditable(cells.front().id);
}

bool IMaterialCatalog::allowsDeleteCategory(const std::string& category) const {
    const CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    bool isUser = false;
    // isUserCategory reports success by its return value and the answer through isUser; both must
    // be true.
    return !category.empty() && organizer && organizer->isUserCategory(category, isUser) && isUser;
}

// Asks the organizer for the category's count instead of counting rows, so it can differ from
// filledCount when addItemsFromArray skipped materials.
int IMaterialCatalog::getCellsCount() const {
    const CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    int count = 0;
    return organizer && organizer->getCountObjects(m_materialsCategory, count) ? count : 0;
}

int IMaterialCatalog::filledCount() const { return m_model->rowCount(); }

bool IMaterialCatalog::isCellLoaded(int row) const {
    // A row outside the model gives a null item and so counts as not loaded.
    const QStandardItem* item = m_model->item(row);
    return item && item->data(IMaterialCatalogCell::kImageLoadedRole).toBool();
}

// Handles selection entirely by itself, without calling the base class. Only a plain click on a
// loaded cell reaches m_delegate; Ctrl and Shift clicks change the selection silently.
void IMaterialCatalog::mousePressEvent(QMouseEvent* event) {
    if (IAppDelegate::isThereAnyModal() && !m_takesClicksWhileModal)
        return;
    activateWindow();
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    const QStandardItem* item = index.isValid() ? m_model->itemFromIndex(index) : nullptr;
    // A cell whose preview is still pending cannot be chosen.
    if (!item || !isCellLoaded(index.row()) || text(item, IMaterialCatalogCell::kMaterialIdRole).empty() ||
        text(item, IMaterialCatalogCell::kFullNameRole).empty())
        return;
    QItemSelectionModel* selection = selectionModel();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        // The multi-selection rule: the last selected cell cannot be taken away by Ctrl-click.
        const bool onlySelected = selection->isSelected(index) && selection->selectedIndexes().size() == 1;
        if (!onlySelected)
            selection->select(index, QItemSelectionModel::Toggle);
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        return;
    }
    // With nothing selected there is no anchor, so a Shift-click falls through and acts as a plain
    // click.
    if ((modifiers & Qt::ShiftModifier) && selection->hasSelection()) {
        // The range runs from the first selected cell to the clicked one.
        int anchor = m_model->rowCount();
        for (const QModelIndex& chosen : selection->selectedIndexes())
            anchor = std::min(anchor, chosen.row());
        const int from = std::min(anchor, index.row());
        const int to = std::max(anchor, index.row());
        // Adds the range to the selection. With rows 3 and 6 selected, a Shift-click on row 1
        // gives anchor 3 and adds rows 1 to 3, while row 6 stays selected.
        selection->select(QItemSelection(m_model->index(from, 0), m_model->index(to, 0)), QItemSelectionModel::Select);
        return;
    }
    selection->select(index, QItemSelectionModel::ClearAndSelect);
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (m_delegate)
        m_delegate(text(item, IMaterialCatalogCell::kMaterialIdRole));
}

void IMaterialCatalog::mouseMoveEvent(QMouseEvent* event) {
    // Rubber-band selection would pick pending cells; dragging starts from the view's own logic.
    if (event->buttons() & Qt::LeftButton)
        return;
    ILibraryBaseCatalog::mouseMoveEvent(event);
}

// The second press of a double click arrives here instead of in mousePressEvent; accepting it and
// doing nothing more means m_delegate runs once, not twice.
void IMaterialCatalog::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void IMaterialCatalog::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // A right click outside the selection moves it to that cell; inside it, a multiple selection
    // is kept so the menu can apply to all of it.
    if (index.isValid() && !index.data(IMaterialCatalogCell::kMaterialIdRole).toString().isEmpty() &&
        !selectionModel()->isSelected(index)) {
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (currentIndex().isValid())
        scrollTo(currentIndex());
    // Called last, so the base class handles the event with the selection already updated.
    ILibraryBaseCatalog::contextMenuEvent(event);
}

} // namespace quillo
