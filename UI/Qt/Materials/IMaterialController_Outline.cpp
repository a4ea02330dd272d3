// The Material page's outline of slots: its rows, the selection it shows and the collector keeps,
// the context menu, dragging slots out and dropping materials on them; then the material picker
// and the split between the outline and the controls.
#include "UI/Qt/Materials/IMaterialController.h"

#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Materials/IMaterialInfoItem.h"
#include "UI/Qt/Materials/IMaterialOutlineModel.h"
#include "UI/Qt/Materials/IMaterialOutlineView.h"
#include "UI/Qt/Materials/IMaterialSelectionModel.h"
#include "UI/Qt/Window/ISplitView.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// Dragging out, the drop check and the reading of a drop share this one type, so a slot dragged
// from the outline can be dropped on another slot.
const QString& materialInfosMimeType() {
    static const QString type =
        QString::fromStdString(CXPasteboardQt::mimeTypeOf(CLibraryDataSource::kMaterialInfosType));
    return type;
}

// The first material reference a drag carries; none for a drag without one or a damaged one.
std::shared_ptr<CMaterialInfo> materialInfoOf(const QMimeData* data) {
    // A drag of another type ends here without a log entry; only data of the right type that
    // cannot be used is logged below.
    if (!data || !data->hasFormat(materialInfosMimeType()))
        return nullptr;
    // The adapter lets the clipboard class decode a drag in the same list format that
    // dragDataForRows encodes.
    const CXClipboard clipboard(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data)));
    const CXClipboard::DataVector list = clipboard.getContentVector(CLibraryDataSource::kMaterialInfosType);
    std::shared_ptr<CMaterialInfo> info = list.empty() ? nullptr : CMaterialInfo::fromData(list.front());
    if (!info || info->m_materialId.empty()) {
        CXLogMessage(CXLogTypeMessage, "The dropped material reference cannot be read; nothing is changed");
        return nullptr;
    }
    return info;
}

// The "MaterialType" column: the icon of the part the slot paints, in the selected look on a
// selected row of the focused outline, tinted otherwise.
class IMaterialTypeDelegate : public QStyledItemDelegate {
public:
    // The outline is also the delegate's QObject parent, so the plain pointer stays valid for as
    // long as the delegate is used.
    explicit IMaterialTypeDelegate(IMaterialOutlineView* outline) : QStyledItemDelegate(outline), m_outline(outline) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The base paint is never called, so a row without an icon name gets nothing drawn by this
        // delegate.
        const std::string name = index.data(IMaterialOutlineModel::kPartIconRole).toString().toStdString();
        if (name.empty())
            return;
        const bool selected = (option.state & QStyle::State_Selected) && m_outline->isViewFocused();
        QPixmap icon = IAppDelegate::getUINamedImage(name, selected, false, false);
        if (icon.isNull())
            return;
        // The icon is measured in logical pixels, limited to the cell and centred. One of 16 by 16
        // in a cell of 26 by 22 is drawn 5 to the right and 3 down from the corner.
        const QSize size = icon.deviceIndependentSize().toSize().boundedTo(option.rect.size());
        const QRect target(option.rect.topLeft() + QPoint((option.rect.width() - size.width()) / 2,
                                                          (option.rect.height() - size.height()) / 2),
                           size);
        // The view goes on painting other cells with this painter, so the opacity and pen set
        // below must not outlast the call. The mark under the icon is drawn with the icon's
        // opacity.
        painter->save();
        if (!selected)
            painter->setOpacity(0.55);
        painter->drawPixmap(target, icon);
        if (index.data(IMaterialOutlineModel::kSubSelectedRole).toBool()) {
            // The sub-selected part of the product: marked below its icon.
            painter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
            painter->drawLine(target.bottomLeft() + QPoint(0, 2), target.bottomRight() + QPoint(0, 2));
        }
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(24, 22); }

private:
    IMaterialOutlineView* m_outline;
};

} // namespace

void IMaterialController::buildOutline(QWidget* holder) {
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    m_productMaterialsTable = new IMaterialOutlineView(holder);
    m_productMaterialsTable->setObjectName("productMaterialsTable");
    m_model = new IMaterialOutlineModel(m_productMaterialsTable);
    m_productMaterialsTable->setModel(m_model);
    // Has to follow setModel: the view installs a default selection model there, which would
    // replace this one. Both must also refer to the same model.
    m_selectionModel = new IMaterialSelectionModel(m_model, m_productMaterialsTable);
    m_productMaterialsTable->setSelectionModel(m_selectionModel);
    m_productMaterialsTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_productMaterialsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_productMaterialsTable->setHeaderHidden(true);
    m_productMaterialsTable->setIconSize(QSize(IMaterialInfoItem::kPreviewSize, IMaterialInfoItem::kPreviewSize));
    // Long names wrap onto further lines and are not cut off with an ellipsis.
    m_productMaterialsTable->setWordWrap(true);
    m_productMaterialsTable->setTextElideMode(Qt::ElideNone);
    QFont font = m_productMaterialsTable->font();
    font.setPointSize(10);
    m_productMaterialsTable->setFont(font);
    m_productMaterialsTable->setItemDelegateForColumn(IMaterialOutlineModel::kMaterialType,
                                                      new IMaterialTypeDelegate(m_productMaterialsTable));
    // With this on, the header would stretch its last section regardless of its resize mode. The
    // modes below address sections by number, which exist only once the model is set.
    m_productMaterialsTable->header()->setStretchLastSection(false);
    m_productMaterialsTable->header()->setSectionResizeMode(IMaterialOutlineModel::kMaterialInfo, QHeaderView::Stretch);
    m_productMaterialsTable->header()->setSectionResizeMode(IMaterialOutlineModel::kMaterialType, QHeaderView::Fixed);
    m_productMaterialsTable->header()->resizeSection(IMaterialOutlineModel::kMaterialType, 26);
    layout->addWidget(m_productMaterialsTable);

    // The selection model hands over rows only, so the modifiers are read when the selection is
    // being made. The drop handlers below do the same.
    m_selectionModel->setRewrite([this](const QModelIndexList& proposed) {
        return selectionIndexesForProposedSelection(proposed, QGuiApplication::keyboardModifiers());
    });
    // This also fires for selections made by code; m_bManualSelectionChangingNow tells
    // outlineSelectionDidChange which of them not to store.
    connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this, [this] { outlineSelectionDidChange(); });
    m_productMaterialsTable->setDragData(
        [this](const QModelIndexList& rows, QPixmap& image) { return dragDataForRows(rows, image); });
    m_productMaterialsTable->setDropHandlers(
        [this](const QMimeData* data, const QModelIndex& row) {
            return validateDrop(data, row, QGuiApplication::keyboardModifiers());
        },
        [this](const QMimeData* data, const QModelIndex& row) {
            return acceptDrop(data, row, QGuiApplication::keyboardModifiers());
        });

    // One menu serves all rows: menuForRow tags and validates its items again at each opening.
    m_menu = new QMenu(this);
    m_menu->setObjectName("materialOutlineMenu");
    m_selectSimilarAction = m_menu->addAction(QString::fromStdString(CXLocalizedString("Select All Similar Materials")));
    m_selectSimilarAction->setObjectName("selectAllSimilarMaterialsInObjectList");
    connect(m_selectSimilarAction, &QAction::triggered, this, [this] { selectAllSimilarMaterialsInObjectList(); });
    m_revealAction = m_menu->addAction(QString::fromStdString(CXLocalizedString("Reveal in Material Catalog")));
    m_revealAction->setObjectName("revealSelectionInCatalog");
    // Works on the row tagged on the action, while the similar-materials item above works on the
    // whole selection and ignores its tag.
    connect(m_revealAction, &QAction::triggered, this, [this] { revealSelectionInCatalog(m_revealAction); });
    m_productMaterialsTable->setMenuForRow([this](const QModelIndex& row) { return menuForRow(row); });
}

// --- Rows ---

void IMaterialController::updateMaterialsTableByInfo() {
    // Selection signals sent during the reload must not reach the collector. Otherwise a passing
    // empty selection would overwrite the one that is shown again at the end.
    m_bManualSelectionChangingNow = true;
    CProject* project = inspectingProject();
    CSite* site = project ? project->getSite() : nullptr;
    // The products shown open as they were; the others open fully.
    std::vector<const ITreeItem*> open;
    QModelIndexList rows;
    // Open products are remembered by the address of their row object, which reload keeps for
    // entries that stay, because plain model indexes do not last through a reload. Afterwards the
    // addresses are only compared and never followed, as some of the objects may be gone.
    m_model->allIndexes(rows);
    for (const QModelIndex& row : rows)
        if (m_productMaterialsTable->isExpanded(row))
            open.push_back(m_model->itemOf(row));
    const CProjectTreeItem root(CObjPointer<CProduct>(site), 0);
    const std::vector<IProjectTreeItemWithTitle*> added = m_model->reload(site ? &root : nullptr);
    rows.clear();
    m_model->allIndexes(rows);
    // A product that was there before and was closed is in neither list, so it stays closed.
    for (const QModelIndex& row : rows) {
        const IProjectTreeItemWithTitle* item = m_model->itemOf(row);
        if (item->expandable() && (std::find(open.begin(), open.end(), item) != open.end() ||
                                   std::find(added.begin(), added.end(), item) != added.end()))
            m_productMaterialsTable->expand(row);
    }
    // Runs after the reload because it looks up the collector's entries among the new rows. An
    // entry without a row is not shown, but the collector keeps it, since the flag is still set.
    setSavedSelectionToOutlineView();
    m_bManualSelectionChangingNow = false;
}

std::vector<CProjectTreeItem> IMaterialController::projectItemsForRows(const QModelIndexList& rows) const {
    QModelIndexList ordered = rows;
    // Row order: the outline's order from top to bottom.
    QModelIndexList all;
    m_model->allIndexes(all);
    // Qt promises no order for selected rows, so they are sorted by their place in the outline:
    // rows picked as 5, then 2 come out as 2, 5.
    std::sort(ordered.begin(), ordered.end(),
              [&all](const QModelIndex& a, const QModelIndex& b) { return all.indexOf(a) < all.indexOf(b); });
    std::vector<CProjectTreeItem> items;
    // Rows without an item or without a product are left out, so the result can be shorter than
    // the list of rows.
    for (const QModelIndex& row : ordered)
        if (const IProjectTreeItemWithTitle* item = m_model->itemOf(row); item && item->projectTreeItem()->m_product)
            items.push_back(*item->projectTreeItem());
    return items;
}

QModelIndexList IMaterialController::rowsOfEntries(const std::vector<CProjectTreeItem>& items,
                                                   const QModelIndex& owner) const {
    // The result follows the order of the entries, not that of the outline. Entries without a row
    // are skipped and a row found twice is added once, so its positions do not match those in the
    // entries.
    QModelIndexList rows;
    for (const CProjectTreeItem& entry : items)
        if (const QModelIndex row = m_model->indexOfEntry(entry, owner); row.isValid() && !rows.contains(row))
            rows.push_back(row);
    return rows;
}

// --- Selection ---

bool IMaterialController::isAlternativeCommand(Qt::KeyboardModifiers modifiers) {
    // Selecting, the drop action shown and the slots a drop changes all use this test, so they
    // agree on what Alt means.
    return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier);
}

QModelIndexList IMaterialController::selectionIndexesForProposedSelection(const QModelIndexList& proposed,
                                                                        Qt::KeyboardModifiers modifiers) const {
    QModelIndexList answer;
    if (isAlternativeCommand(modifiers)) {
        // A proposal inside the selection stands for all of it: Alt-clicking one of three selected
        // slots gathers the slots similar to any of the three. An empty proposal counts as inside,
        // too. With nothing selected, the proposed rows are used.
        const QModelIndexList selected = m_selectionModel->selectedRows(0);
        const bool within = std::all_of(proposed.begin(), proposed.end(),
                                        [&selected](const QModelIndex& row) { return selected.contains(row); });
        CProject* project = inspectingProject();
        for (const CProjectTreeItem& slot : projectItemsForRows(within && !selected.isEmpty() ? selected : proposed)) {
            if (!slot.isMaterialEntry())
                continue;
            // Two source slots can share similar ones, hence the test for rows already in the
            // answer.
            for (const QModelIndex& row :
                 rowsOfEntries(CMaterialSelectionCollector::getSimilarMaterialsInProject(project, slot)))
                if (!answer.contains(row))
                    answer.push_back(row);
        }
        return answer;
    }
    for (const QModelIndex& row : proposed) {
        const IProjectTreeItemWithTitle* item = m_model->itemOf(row);
        if (!item)
            continue;
        // Slot rows are taken as they are, once each; only product rows are replaced below.
        if (!item->expandable()) {
            if (!answer.contains(row))
                answer.push_back(row);
            continue;
        }
        std::vector<CProjectTreeItem> entries;
        CProjectTreeHelper::getMaterialSelectionForItem(*item->projectTreeItem(), entries);
        // The product row is passed as the owner of the lookup, and is itself never added. If a
        // product and one of its slots are both proposed, that slot still appears once. A product
        // without matching slots adds nothing.
        for (const QModelIndex& slotRow : rowsOfEntries(entries, row))
            if (!answer.contains(slotRow))
                answer.push_back(slotRow);
    }
    return answer;
}

void IMaterialController::outlineSelectionDidChange() {
    // While the flag is set, the outline is showing the collector's own selection, and saving it
    // would lose entries that have no row. The controls are refreshed either way.
    if (!m_bManualSelectionChangingNow)
        saveSelectionFromOutlineView();
    updateTextureTransformControls();
}

// Replaces the collector's selection as a whole, in outline order. With no row selected the
// collector gets an empty list, so an outline without rows must not be saved if the stored
// selection is to last.
void IMaterialController::saveSelectionFromOutlineView() {
    if (CMaterialSelectionCollector* collected = collector())
        collected->setSelectedItems(projectItemsForRows(m_selectionModel->selectedRows(0)));
}

QModelIndexList IMaterialController::getSavedSelectionRows() const {
    const CMaterialSelectionCollector* collected = collector();
    return collected ? rowsOfEntries(collected->m_selectedItems) : QModelIndexList();
}

void IMaterialController::setSavedSelectionToOutlineView() {
    // The former state is put back, and not simply false, because updateMaterialsTableByInfo calls
    // this while it has the flag set itself.
    const bool manual = m_bManualSelectionChangingNow;
    m_bManualSelectionChangingNow = true;
    m_selectionModel->selectRowsUnchanged(getSavedSelectionRows());
    m_bManualSelectionChangingNow = manual;
}

// The flag is left alone here, unlike in setSavedSelectionToOutlineView, so the change of
// selection that follows is also stored in the collector.
void IMaterialController::setOutlineSelection(const std::vector<CProjectTreeItem>& items) {
    const QModelIndexList rows = rowsOfEntries(items);
    // Each ancestor is opened up to the invalid root index, so that no selected row stays hidden
    // in a closed product.
    for (const QModelIndex& row : rows)
        for (QModelIndex above = row.parent(); above.isValid(); above = above.parent())
            m_productMaterialsTable->expand(above);
    m_selectionModel->selectRowsUnchanged(rows);
}

void IMaterialController::selectAllSimilarMaterialsInObjectList() {
    CProject* project = inspectingProject();
    if (!project)
        return;
    // Gathers over all selected slots before touching the selection, since replacing it earlier
    // would change the source. The result replaces the old selection, and slots similar to two
    // sources are listed once.
    std::vector<CProjectTreeItem> similar;
    for (const CProjectTreeItem& slot : projectItemsForRows(m_selectionModel->selectedRows(0)))
        for (const CProjectTreeItem& entry : CMaterialSelectionCollector::getSimilarMaterialsInProject(project, slot))
            if (std::find(similar.begin(), similar.end(), entry) == similar.end())
                similar.push_back(entry);
    setOutlineSelection(similar);
}

// Points into the collector and not at a copy, so it must not be held across a call that changes
// the selection.
const std::vector<CProjectTreeItem>* IMaterialController::getMaterialSelection() const {
    const CMaterialSelectionCollector* collected = collector();
    return collected ? &collected->m_selectedItems : nullptr;
}

bool IMaterialController::canApplyMaterialToSelection() const {
    const std::vector<CProjectTreeItem>* selection = getMaterialSelection();
    return selection && !selection->empty();
}

// --- Context menu ---

QMenu* IMaterialController::menuForRow(const QModelIndex& clicked) {
    // The click may land in either column, while selection and tags go by column 0. An invalid
    // index stays invalid and means a click below the rows.
    const QModelIndex row = clicked.siblingAtColumn(0);
    if (!row.isValid()) {
        m_selectionModel->selectRowsUnchanged({});
    } else if (!m_selectionModel->isRowSelected(row.row(), row.parent())) {
        // A row that is already selected does not get here, so a click on it keeps a multiple
        // selection for the menu to act on.
        if (m_model->itemOf(row)->expandable())
            return nullptr;
        m_selectionModel->selectRowsUnchanged({row});
    }
    // Every item carries the clicked row.
    const QVariant tagged = row.isValid() ? QVariant::fromValue(QPersistentModelIndex(row)) : QVariant();
    for (QAction* action : m_menu->actions()) {
        // The tag must be set before the check, because validateMenuAction reads it to decide
        // about the reveal item; the other way round it would judge the row of the previous click.
        action->setData(tagged);
        action->setEnabled(validateMenuAction(action));
    }
    return m_menu;
}

namespace {

// A persistent index follows its row through model changes and turns invalid when the row goes. An
// action that is null or has no tag gives an invalid index too, so callers test the item they get
// for it.
QModelIndex rowOfAction(const QAction* action) {
    const QVariant data = action ? action->data() : QVariant();
    return data.canConvert<QPersistentModelIndex>() ? QModelIndex(data.value<QPersistentModelIndex>()) : QModelIndex();
}

// A slot with a material in a document's project can be shown in the catalog.
bool canRevealMaterialInLibrary(const CProjectTreeItem& entry) {
    const CProduct* product = entry.m_product.get();
    const CProject* project = product ? product->getProject() : nullptr;
    // The order of the tests matters: an entry without a product or project is turned down before
    // its material id is asked for.
    return entry.isMaterialEntry() && project && project->getUIController() &&
           !CProjectTreeHelper::getMaterialId(entry).empty();
}

} // namespace

bool IMaterialController::validateMenuAction(const QAction* action) const {
    if (!inspectingProject() || !action)
        return false;
    // This item depends on the selection alone, the reveal item on the tagged row alone.
    if (action == m_selectSimilarAction)
        return !m_selectionModel->selectedRows(0).isEmpty();
    if (action == m_revealAction) {
        const IProjectTreeItemWithTitle* item = m_model->itemOf(rowOfAction(action));
        return item && canRevealMaterialInLibrary(*item->projectTreeItem());
    }
    return true;
}

void IMaterialController::revealSelectionInCatalog(const QAction* sender) {
    if (!sender)
        return;
    // Checked once more, because the row or its material can have changed since the menu was
    // validated.
    const IProjectTreeItemWithTitle* item = m_model->itemOf(rowOfAction(sender));
    if (!item || !canRevealMaterialInLibrary(*item->projectTreeItem()))
        return;
    // The name is looked up with the id that has lost its reflection suffix, and the reference is
    // made from that same id, so the two belong together.
    const std::string id = CProjectTreeHelper::getMaterialIdWithoutReflectionSuffix(*item->projectTreeItem());
    revealMaterialInCatalog(
        CMaterialObjectGuidHelper::createMaterialFullNameGuid(CMaterialOrganizer::getMaterialNameById(id), id));
}

void IMaterialController::revealMaterialInCatalog(const std::string& reference) {
    if (reference.empty())
        return;
    // The library panels follow their own window: the post names the inspected one.
    CXEventCenter::postNotification("Material Reveal In Catalog Notification",
                                    static_cast<const void*>(inspectingMainWindow()), {{"MaterialId", reference}});
}

// --- Drag and drop ---

QMimeData* IMaterialController::dragDataForRows(const QModelIndexList& rows, QPixmap& image) const {
    if (rows.size() != 1)
        return nullptr;
    // The cast is also the test for a slot row: a row of another type, or no item at all, gives
    // null and no drag starts.
    auto* item = dynamic_cast<IMaterialInfoItem*>(m_model->itemOf(rows.front()));
    if (!item)
        return nullptr;
    const std::string id = CProjectTreeHelper::getMaterialId(*item->projectTreeItem());
    if (id.empty())
        return nullptr;
    // The slot's placement travels with the material id, and acceptDrop hands both to the target.
    const CMaterialInfo info(id, std::string(), CProjectTreeHelper::getMaterialTransform(*item->projectTreeItem()));
    // Encoded as a list with a single entry, the form in which materialInfoOf reads it back.
    const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector({info.asData()});
    if (!payload)
        return nullptr;
    // Created only after the last early return, so a refused drag leaves nothing to delete. The
    // caller takes over the object.
    auto* mime = new QMimeData;
    // QByteArray copies the bytes, so the payload may go away when this method ends.
    mime->setData(materialInfosMimeType(),
                  QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
    image = item->getImage(false);
    return mime;
}

Qt::DropAction IMaterialController::validateDrop(const QMimeData* data, const QModelIndex& row,
                                                 Qt::KeyboardModifiers modifiers) const {
    const IProjectTreeItemWithTitle* item = m_model->itemOf(row);
    // Only the format is looked at here. Data of the right type that cannot be decoded passes, and
    // is turned away when acceptDrop reads it.
    if (!inspectingProject() || !item || item->expandable() || !data || !data->hasFormat(materialInfosMimeType()))
        return Qt::IgnoreAction;
    return isAlternativeCommand(modifiers) ? Qt::CopyAction : Qt::LinkAction;
}

bool IMaterialController::acceptDrop(const QMimeData* data, const QModelIndex& row, Qt::KeyboardModifiers modifiers) {
    CProject* project = inspectingProject();
    CMaterialSelectionCollector* collected = collector();
    const IProjectTreeItemWithTitle* item = m_model->itemOf(row);
    if (!project || !project->getUIController() || !collected || !item || item->expandable())
        return false;
    // Read before anything is touched, so a damaged reference leaves both the project and the
    // stored selection as they were.
    const std::shared_ptr<CMaterialInfo> info = materialInfoOf(data);
    if (!info)
        return false;
    // The target's entry is copied: the change below reloads the rows.
    const CProjectTreeItem target = *item->projectTreeItem();
    // The collector needs the outline's current selection first, as it decides whether the target
    // stands for itself or for all selected slots.
    saveSelectionFromOutlineView();
    if (!collected->applyMaterialToItem(project, info->m_materialId, info->m_transform.get(), target,
                                        isAlternativeCommand(modifiers)))
        return false;
    project->getUIController()->updateUserInterface(true, true);
    // The rows are reloaded from here on, so item and row must not be used any more.
    refreshControls();
    return true;
}

// --- Picker ---

void IMaterialController::buildPicker(QWidget* holder) {
    auto* row = new QHBoxLayout;
    m_materialPickerBtn = new QToolButton(holder);
    m_materialPickerBtn->setObjectName("materialPickerBtn");
    m_materialPickerBtn->setCheckable(true);
    m_materialPickerBtn->setText(QString::fromStdString(CXLocalizedString("Pick Material")));
    m_materialPickerBtn->setIcon(UIUtils::namedPixmap("tool_pick_material"));
    // Connected to clicked, which setChecked does not emit, so updateMaterialPickingControls can
    // set the check without starting or stopping a pick.
    connect(m_materialPickerBtn, &QToolButton::clicked, this, [this] { pickMaterial(); });
    m_materialPickedPreviewBtn = new QLabel(holder);
    m_materialPickedPreviewBtn->setObjectName("materialPickedPreviewBtn");
    // A fixed size keeps the row from moving when a preview comes or goes.
    m_materialPickedPreviewBtn->setFixedSize(IMaterialInfoItem::kPreviewSize + 4, IMaterialInfoItem::kPreviewSize + 4);
    m_materialPickedName = new QLabel(holder);
    m_materialPickedName->setObjectName("materialPickedName");
    m_materialPickerInfoButton = new QToolButton(holder);
    m_materialPickerInfoButton->setObjectName("materialPickerInfoButton");
    m_materialPickerInfoButton->setText("?");
    m_materialPickerInfoButton->setToolTip(QString::fromStdString(
        CXLocalizedString("Pick a material in the 3D view to give it to the slots selected above.")));
    row->addWidget(m_materialPickerBtn);
    row->addWidget(m_materialPickedPreviewBtn);
    row->addWidget(m_materialPickedName, 1);
    row->addWidget(m_materialPickerInfoButton);
    // The cast relies on the constructor having given the holder a QVBoxLayout. The row has no
    // parent until this call takes it over.
    static_cast<QVBoxLayout*>(holder->layout())->addLayout(row);
}

bool IMaterialController::isInspectingWindowInPickerMode(bool* hasView) const {
    IMainWindow* window = inspectingMainWindow();
    CViewResourcer* view3D = window ? window->get3DController() : nullptr;
    CViewResourcer* plan = window ? window->getPlanController() : nullptr;
    if (hasView)
        *hasView = view3D || plan;
    // One picking view is enough. If only the plan is picking, the next press of the button
    // switches both views off.
    return (view3D && view3D->isMaterialPickingMode()) || (plan && plan->isMaterialPickingMode());
}

void IMaterialController::setInspectingWindowToPickerMode(bool picking) {
    IMainWindow* window = inspectingMainWindow();
    if (!window)
        return;
    if (CViewResourcer* view3D = window->get3DController())
        view3D->setMaterialPickingMode(picking);
    if (CViewResourcer* plan = window->getPlanController())
        plan->setMaterialPickingMode(picking);
    // Reads the mode back from the views, so the button shows what they report and not what was
    // asked for.
    updateMaterialPickingControls();
}

void IMaterialController::pickMaterial() {
    // The mode comes from the views and not from the button, whose check the click has already
    // flipped. Without a view nothing can be switched, and the refresh takes that check back.
    bool hasView = false;
    const bool picking = isInspectingWindowInPickerMode(&hasView);
    if (hasView)
        setInspectingWindowToPickerMode(!picking);
    else
        updateMaterialPickingControls();
}

void IMaterialController::updateMaterialPickingControls() {
    bool hasView = false;
    const bool picking = isInspectingWindowInPickerMode(&hasView);
    m_materialPickerBtn->setChecked(picking);
    // An open sheet blocks the button as well, though its check still shows the views' mode.
    m_materialPickerBtn->setEnabled(hasView && !isMainWindowWithSheet());
    m_materialPickerInfoButton->setVisible(!picking);
}

void IMaterialController::displayMaterialInDivider(const std::string& materialId) { setDisplayingMaterial(materialId); }

void IMaterialController::setDisplayingMaterial(const std::string& materialId) {
    if (materialId == m_displayingMaterialId)
        return;
    // Cleared first, so that an empty id ends with no name and no picture left from the material
    // shown before.
    m_displayingMaterialId.clear();
    m_displayingMaterialName.clear();
    m_displayingMaterialPreview = QPixmap();
    if (!materialId.empty()) {
        std::string id = materialId;
        // The id is kept without its reflection suffix, and materialPreviewGenerated later
        // compares against this shortened form.
        if (CElement::getReflectionPlaneTypeFromMaterialName(id) != -1)
            id = CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(id);
        m_displayingMaterialId = id;
        m_displayingMaterialName = CMaterialOrganizer::getMaterialNameById(id);
        // Only the part after the last slash is shown: "Interior/Wood/Oak" becomes "Oak", and a
        // name without a slash stays whole.
        if (const size_t slash = m_displayingMaterialName.rfind('/'); slash != std::string::npos)
            m_displayingMaterialName.erase(0, slash + 1);
        m_displayingMaterialPreview =
            MyDocument::materialPreviewWithSize(QSize(IMaterialInfoItem::kPreviewSize, IMaterialInfoItem::kPreviewSize), id);
    }
    m_materialPickedPreviewBtn->setPixmap(m_displayingMaterialPreview);
    m_materialPickedName->setText(QString::fromStdString(m_displayingMaterialName));
}

void IMaterialController::materialPreviewGenerated(const std::string& materialId) {
    m_model->updateMaterialImages(materialId);
    // The test for an empty id is needed: the displayed id is empty while no material is shown,
    // and a post without an id would match it.
    if (!materialId.empty() && materialId == m_displayingMaterialId) {
        m_displayingMaterialPreview = MyDocument::materialPreviewWithSize(
            QSize(IMaterialInfoItem::kPreviewSize, IMaterialInfoItem::kPreviewSize), materialId);
        m_materialPickedPreviewBtn->setPixmap(m_displayingMaterialPreview);
    }
}

// --- Split ---

std::optional<float> IMaterialController::splitViewConstrainMinCoordinate(ISplitView&, float, int) {
    // Measured from the top of the split, so this is the least height of the outline, whatever
    // position is proposed.
    return kOutlineMinimum;
}

std::optional<float> IMaterialController::splitViewConstrainMaxCoordinate(ISplitView&, float, int) {
    // A pane 500 high gives 310, which leaves the lower 190 for the controls.
    return float(height()) - kControlsMinimum;
}

bool IMaterialController::splitViewResizeSubviewsWithOldSize(ISplitView& split, const QSize&) {
    if (split.subviews().size() != 2)
        return false;
    const float total = split.majorLengthOfSelf();
    const float thickness = split.dividerThickness();
    // The outline keeps its height; the controls take what the pane gains or loses.
    float top = float(split.subviews().front()->height());
    // A subview that has not been laid out yet has no height to keep. With a total of 500 and a
    // divider of 1 it starts at 309, the space left above the controls' minimum.
    if (top <= 0.0f)
        top = std::max(kOutlineMinimum, total - thickness - kControlsMinimum);
    // The order of the two limits lets the outline win when there is no room for both. In a pane
    // of 250 with a divider of 1, a height of 200 is first cut to 60 and then raised to 120, which
    // leaves 129 for the controls.
    top = std::min(top, float(height()) - kControlsMinimum);
    top = std::max(top, std::min(kOutlineMinimum, total - thickness));
    // Both values are held at zero, since converting a negative float to unsigned is undefined.
    // The second is worked out from the first after its fraction is cut, so the fraction goes to
    // the controls.
    const unsigned first = unsigned(std::max(0.0f, top));
    const unsigned second = unsigned(std::max(0.0f, total - thickness - float(first)));
    split.rwLayoutSubviewsUsingThicknesses({first, second});
    return true;
}

void IMaterialController::restoreSplitAutosavedPosition() {
    // Does nothing until showEvent has given the split its autosave name.
    if (!m_splitView->window() || m_splitView->positionAutosaveName().empty())
        return;
    m_splitView->setPositionUsingName(m_splitView->positionAutosaveName());
}

void IMaterialController::showEvent(QShowEvent* event) {
    IInspectorSubview::showEvent(event);
    // The name is set at the first show only, while the position is restored at each one.
    if (m_splitView->positionAutosaveName().empty())
        m_splitView->setPositionAutosaveName("InspectorMaterialSplit");
    restoreSplitAutosavedPosition();
}

} // namespace quillo
