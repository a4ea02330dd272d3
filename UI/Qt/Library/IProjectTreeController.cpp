/*
 * Keeps a project tree, its storey menu and the document's selection in step. Notifications of the
 * inspected window lead to updateProjectTree or updateSelection, which bring the document's state
 * into the rows; clicks go the other way through outlineSelectionDidChange and
 * eyeOrPadlockClicked. m_bCanChangeViewSelection breaks the circle: while it is false, a changed
 * row selection is not written back to the document. The chosen storey is a packed tag in the
 * project's interface settings. awakeFromNib has to fill the menu before the storey list is first
 * updated.
 */
#include "UI/Qt/Library/IProjectTreeController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/IProjectTreeOutlineView.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>

namespace quillo {

using namespace zelkcore;

IProjectTreeController::IProjectTreeController(QWidget* parent) : ILibraryCommonView(parent) {
    auto* column = new QVBoxLayout(this);
    // The split view decides the panel's width, however narrow: the controls do not hold it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(4, 0, 4, 4);
    auto* top = new QHBoxLayout;
    m_categoryPopup = new QToolButton;
    m_categoryPopup->setObjectName("ProjectTreeStoreyPopup");
    m_categoryPopup->setPopupMode(QToolButton::InstantPopup);
    m_categoryPopup->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_categoryPopup->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_storeyMenu = new QMenu(m_categoryPopup);
    m_categoryPopup->setMenu(m_storeyMenu);
    m_previewButton = new QToolButton;
    m_previewButton->setObjectName("ProjectTreePreviewButton");
    m_previewButton->setText(tr("Preview"));
    m_previewButton->setEnabled(false);
    top->addWidget(m_categoryPopup, 1);
    top->addWidget(m_previewButton);
    column->addLayout(top);
    m_projectTreeView = new IProjectTreeOutlineView(this);
    m_model = new IProjectTreeModel(this);
    m_model->setRenamed([this] { updateInterface(true, true); });
    m_projectTreeView->setModel(m_model);
    m_projectTreeView->header()->setStretchLastSection(false);
    column->addWidget(m_projectTreeView, 1);
    QObject::connect(m_projectTreeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { outlineSelectionDidChange(); });
    // The model keeps which rows are open, so that a tree built afresh opens them as they were.
    const auto keepExpansion = [this](const QModelIndex& index, bool expanded) {
        // QTreeView also emits these signals when code calls expand, so rows opened by
        // expandParentsForItem or updateSelection are recorded as open too.
        if (const IProductExt* row = m_model->rowOf(index))
            CProjectTreeHelper::setExpanded(row->getProjectTreeItem(), expanded);
    };
    QObject::connect(m_projectTreeView, &QTreeView::expanded, this,
                     [keepExpansion](const QModelIndex& index) { keepExpansion(index, true); });
    QObject::connect(m_projectTreeView, &QTreeView::collapsed, this,
                     [keepExpansion](const QModelIndex& index) { keepExpansion(index, false); });
    QObject::connect(m_previewButton, &QToolButton::clicked, this, [this] {
        if (parentLibraryController())
            parentLibraryController()->togglePreviewPopover();
    });
}

// The registered handlers capture this, so they must be removed before the object goes.
IProjectTreeController::~IProjectTreeController() { CXEventCenter::removeObserver(&m_observer); }

// Packs a storey into one int: the building index in the upper 16 bits, the level plus 0x8000 in
// the lower 16. Building 1 with level -1 gives 0x10000 | 0x7FFF = 98303. Levels start at -0x7FFF,
// so the lower half is at least 1 and tag 0 stays free for all storeys. The limit on the index
// keeps tags from going negative, clear of the title item's -1. On failure tag is left unchanged.
bool IProjectTreeController::storeyTag(int buildingIndex, int level, int& tag) {
    if (buildingIndex < 0 || buildingIndex > 0x7FFF || level < -0x7FFF || level > 0x7FFF)
        return false;
    tag = (buildingIndex << 16) | ((level + 0x8000) & 0xFFFF);
    return true;
}

void IProjectTreeController::awakeFromNib() {
    // The title comes first, the separator and the item for all storeys last. updateStoreyList
    // finds its place by these positions, so a further fixed item would need changes there too.
    m_storeyMenu->clear();
    QAction* title = m_storeyMenu->addAction(QStringLiteral("-"));
    title->setData(-1);
    title->setEnabled(false);
    m_storeyMenu->addSeparator()->setData(-1);
    QAction* all = m_storeyMenu->addAction(tr("All Storeys"));
    all->setData(0);
    QObject::connect(all, &QAction::triggered, this, [this] { changeCategoryByTag(0); });
    m_categoryPopup->setText(QStringLiteral("-"));
    followInspectedWindow();
}

void IProjectTreeController::followInspectedWindow() {
    // The registrations hang on the address of m_observer. Removing them first lets this run again
    // for another window without doubled handlers.
    CXEventCenter::removeObserver(&m_observer);
    const void* window = static_cast<const void*>(getInspectingMainWindow());
    if (!window)
        return;
    for (const char* name : {"Product Deleted Notification", "Product Added Notification",
                             "Should Reload Project Tree Notification", "Building Structure Changed Notification"})
        CXEventCenter::addObserver(&m_observer, [this] { viewDidAddRemoveProduct(); }, name, window);
    CXEventCenter::addObserver(&m_observer, [this] { viewDidChangeSelection(); }, "Selection Changed Notification",
                               window);
}

CProject* IProjectTreeController::project() const {
    IMainWindow* window = getInspectingMainWindow();
    return window ? window->getProject() : nullptr;
}

void IProjectTreeController::prepare(ILibraryController*) {
    updateStoreyList();
    updateProjectTree();
}

void IProjectTreeController::updateControls() {
    updateStoreyList();
    updateProjectTree();
}

void IProjectTreeController::releaseProjectTree() {
    // Clearing the model empties the row selection; with the flag down, that does not deselect the
    // document's products.
    m_bCanChangeViewSelection = false;
    if (m_projectTreeView->isEditing())
        m_projectTreeView->clearFocus();
    m_treeProject.clear();
    m_model->clear();
    m_bCanChangeViewSelection = true;
    if (parentLibraryController())
        parentLibraryController()->showHidePreviewPopover(false);
}

// --- Storeys ---

int IProjectTreeController::selectedTag() const {
    CProject* owner = project();
    return owner ? owner->getInterfaceSettings().m_projectTreeCategory : 0;
}

CSpatialStructure* IProjectTreeController::selectedSpatialStructure() const {
    CProject* owner = project();
    CSite* site = owner ? owner->getSite() : nullptr;
    const int tag = selectedTag();
    CBuilding* building = site ? site->findBuilding(size_t(uint32_t(tag) >> 16)) : nullptr;
    if (!building)
        return nullptr;
    // Tag 0 also decodes to building 0, but means that whole building, so it is caught before a
    // level is worked out. For 98303 the line below gives 0x7FFF - 0x8000 = -1, looked up in
    // building 1.
    if (tag == 0)
        return building;
    return building->findStorey((tag & 0xFFFF) - 0x8000);
}

void IProjectTreeController::updateStoreyList() {
    // Everything between the title item and the separator goes.
    QList<QAction*> actions = m_storeyMenu->actions();
    // With two storeys there are five actions, so i takes the values 1 and 2. The list is a copy
    // and does not shift as the menu shrinks.
    for (int i = 1; i + 2 < actions.size(); ++i) {
        m_storeyMenu->removeAction(actions[i]);
        actions[i]->deleteLater();
    }
    m_categoryPopup->setText(QStringLiteral("-"));
    CProject* owner = project();
    CSite* site = owner ? owner->getSite() : nullptr;
    const int kept = selectedTag();
    if (!site)
        return;
    // With the old storeys gone, the separator is back at position 1, and new items go in before
    // it.
    QAction* separator = m_storeyMenu->actions().value(1);
    for (size_t f = 0; f < site->getBuildingsCount(); ++f) {
        CBuilding* building = site->findBuilding(f);
        const auto& products = building->getProducts();
        // Walking backwards puts the storey stored last at the top of a building's entries.
        // Storeys whose numbers do not fit a tag are left out.
        for (auto it = products.rbegin(); it != products.rend(); ++it) {
            auto* storey = dynamic_cast<CBuildingStorey*>(it->get());
            int tag = 0;
            if (!storey || !storeyTag(int(f), storey->getLevelHint(), tag))
                continue;
            auto* item = new QAction(QString::fromStdString(CProjectTreeHelper::getTitleName(storey)), m_storeyMenu);
            item->setData(tag);
            item->setCheckable(true);
            QObject::connect(item, &QAction::triggered, this, [this, tag] { changeCategoryByTag(tag); });
            m_storeyMenu->insertAction(separator, item);
            if (tag == kept && kept != 0) {
                item->setChecked(true);
                m_categoryPopup->setText(item->text());
            }
        }
    }
    if (kept == 0)
        m_categoryPopup->setText(m_storeyMenu->actions().last()->text());
}

void IProjectTreeController::changeCategoryByTag(int tag) {
    CProject* owner = project();
    if (!owner)
        return;
    CInterfaceSettings settings = owner->getInterfaceSettings();
    settings.m_projectTreeCategory = tag;
    owner->setInterfaceSettings(settings);
    // The items share no exclusive action group, so the former choice is unchecked by hand. The
    // test for -1 keeps the title item from being chosen.
    for (QAction* item : m_storeyMenu->actions())
        if (item->data().toInt() == tag && !item->isSeparator() && tag != -1) {
            m_categoryPopup->setText(item->text());
            item->setChecked(true);
        } else if (item->isCheckable()) {
            item->setChecked(false);
        }
    updateProjectTree();
}

// --- Tree ---

void IProjectTreeController::reloadProjectTree() {
    CSpatialStructure* structure = selectedSpatialStructure();
    m_model->setAllStoreys(selectedTag() == 0);
    // Open rows are noted by address before the reload. A row then counts as open if it was open
    // on screen or if CProjectTreeHelper has it recorded as open. The callback refers to this
    // local set, so it must not be kept beyond the call.
    std::set<const IProductExt*> open;
    for (const auto& [key, row] : m_treeProject) {
        const QModelIndex index = m_model->indexOfRow(row.get());
        if (index.isValid() && m_projectTreeView->isExpanded(index))
            open.insert(row.get());
    }
    m_model->reload(structure, m_treeProject, [&open](const IProductExt* row) {
        return open.count(row) > 0 || CProjectTreeHelper::isExpanded(row->getProjectTreeItem());
    });
}

// Replacing the rows and selecting them again both change the row selection, so the flag is down
// around both. The selection comes second because it works on the new rows.
void IProjectTreeController::updateProjectTree() {
    m_bCanChangeViewSelection = false;
    reloadProjectTree();
    updateSelection(true);
    m_bCanChangeViewSelection = true;
}

// Opens the way to a product from the top down: it calls itself for the parent first and expands
// on the way back. It stops climbing at a product without a parent or at a parent that has no row
// in the tree.
void IProjectTreeController::expandParentsForItem(CProduct* product) {
    CSpatialStructure* parent = product ? product->getParent() : nullptr;
    if (!parent)
        return;
    const auto row = m_treeProject.find(IProjectTreeModel::projectKeyForCProduct(parent, 0));
    if (row != m_treeProject.end()) {
        expandParentsForItem(parent);
        const QModelIndex index = m_model->indexOfRow(row->second.get());
        if (index.isValid() && m_model->rowCount(index) > 0 && !m_projectTreeView->isExpanded(index))
            m_projectTreeView->expand(index);
    }
    // Products that are neither elements nor spatial structures sit one step deeper, in a group
    // row under the parent. Key number 2 finds the group for products drawn in elevation views, 1
    // the other; 0 above is the parent's own row.
    if (!product->isKindOf(ECI_Element) && !product->isKindOf(ECI_SpatialStructure)) {
        const auto group =
            m_treeProject.find(IProjectTreeModel::projectKeyForCProduct(parent, product->isProductDrawingInEV() ? 2 : 1));
        if (group != m_treeProject.end()) {
            const QModelIndex index = m_model->indexOfRow(group->second.get());
            if (index.isValid())
                m_projectTreeView->expand(index);
        }
    }
}

// Copies the document's selection to the rows, not the reverse. The flag gets its former value
// back instead of true, because updateProjectTree calls this with the flag already down.
void IProjectTreeController::updateSelection(bool restoreExpansions) {
    const bool before = m_bCanChangeViewSelection;
    m_bCanChangeViewSelection = false;
    CProject* owner = project();
    CSelection* selection = owner ? owner->getSelection() : nullptr;
    if (selection) {
        std::vector<CObjPointer<CProduct>> products;
        selection->getSortedSelectedProducts(products);
        // Parents are opened before the walk below, because indexBelow passes over the children of
        // collapsed rows and a selected product there would be missed.
        for (const auto& product : products)
            expandParentsForItem(product.get());
    }
    QItemSelection wanted;
    QItemSelectionModel* rowsSelection = m_projectTreeView->selectionModel();
    const bool focused = m_projectTreeView->hasFocus();
    QModelIndex single;
    int count = 0;
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = m_projectTreeView->indexBelow(index)) {
        IProductExt* row = m_model->rowOf(index);
        if (!row)
            continue;
        bool selected = false;
        // A group row is not looked up in the document's selection. Its highlight lives only in
        // the view, and is kept only while the tree has the focus.
        if (row->isGroup())
            selected = focused && rowsSelection->isSelected(index);
        else
            selected = selection && selection->isSelectedProduct(row->getObject());
        // The mark works once: clearing it keeps a later update from reopening a row the user has
        // closed. Expanding here, before the loop moves on, lets indexBelow visit the children
        // next, so nested marks are handled in the same pass.
        if (restoreExpansions && (row->getFlags() & IProductExt::kExpanded)) {
            row->setFlags(row->getFlags() & ~IProductExt::kExpanded);
            m_projectTreeView->expand(index);
        }
        if (selected) {
            // The range reaches column 2 because selectedRows, which eyeOrPadlockClicked uses,
            // returns only rows with all their columns selected.
            wanted.select(index, m_model->index(index.row(), 2, index.parent()));
            single = index;
            ++count;
        }
    }
    rowsSelection->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_previewButton->setEnabled(count > 0);
    // With several rows selected the view does not scroll. NoUpdate keeps the selection made just
    // above.
    if (count == 1) {
        rowsSelection->setCurrentIndex(single, QItemSelectionModel::NoUpdate);
        m_projectTreeView->scrollTo(single);
    }
    m_bCanChangeViewSelection = before;
}

void IProjectTreeController::viewDidChangeSelection() {
    updateSelection(false);
    refocus3DPreview();
}

// A null relative is replaced by the tree's viewport; otherwise the rectangle is converted to that
// widget's coordinates. The product and its project are settled before the row is sought, so they
// can be set even when the rectangle is empty. Without a suggestion from the selection, the site
// is the product.
QRect IProjectTreeController::getSelectedItemInfo(QWidget*& relative, CProduct*& product, CProject*& owner) const {
    owner = project();
    product = nullptr;
    if (!relative)
        relative = m_projectTreeView->viewport();
    if (!owner)
        return QRect();
    const CObjPointer<CProduct> suggestion = owner->getSelection() ? owner->getSelection()->get3DPreviewSuggestion()
                                                                   : CObjPointer<CProduct>();
    product = suggestion ? suggestion.get() : owner->getSite();
    // The current row when it is selected, else the last selected one.
    QItemSelectionModel* rows = m_projectTreeView->selectionModel();
    QModelIndex chosen = rows->currentIndex().siblingAtColumn(0);
    if (!chosen.isValid() || !rows->isSelected(chosen)) {
        chosen = QModelIndex();
        for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = m_projectTreeView->indexBelow(index))
            if (rows->isSelected(index))
                chosen = index;
    }
    if (!chosen.isValid())
        return QRect();
    const QRect rect = m_projectTreeView->visualRect(chosen);
    if (rect.isEmpty())
        return QRect();
    QWidget* viewport = m_projectTreeView->viewport();
    return relative == viewport ? rect : QRect(relative->mapFromGlobal(viewport->mapToGlobal(rect.topLeft())), rect.size());
}

void IProjectTreeController::refocus3DPreview() {
    if (ILibraryController* controller = parentLibraryController(); controller && getInspectingDocument())
        controller->setupPreview(true);
}

void IProjectTreeController::viewDidAddRemoveProduct() {
    ILibraryController* controller = parentLibraryController();
    if (!controller || controller->getProjectTreeControllerIfSelected() != this)
        return;
    // A rename being committed reloads once its editor has gone.
    if (m_projectTreeView->isEditing()) {
        // However many changes arrive during one edit, editorClosed makes a single reload of them.
        m_reloadAfterEditing = true;
        return;
    }
    updateProjectTree();
}

void IProjectTreeController::editorClosed() {
    if (!m_reloadAfterEditing)
        return;
    m_reloadAfterEditing = false;
    updateProjectTree();
}

void IProjectTreeController::updateInterface(bool update2D, bool update3D) {
    CProject* owner = project();
    if (UIController* controller = owner ? owner->getUIController() : nullptr)
        controller->updateUserInterface(update2D, update3D);
}

void IProjectTreeController::outlineSelectionDidChange() {
    CProject* owner = project();
    CSelection* selection = owner ? owner->getSelection() : nullptr;
    // Row changes made by this class itself end here, before the document's selection is emptied.
    if (!m_bCanChangeViewSelection || !selection || !getInspectingDocument())
        return;
    selection->deselectAll();
    for (QModelIndex index = m_model->index(0, 0); index.isValid(); index = m_projectTreeView->indexBelow(index)) {
        IProductExt* row = m_model->rowOf(index);
        if (!row || row->isGroup() || !m_projectTreeView->selectionModel()->isSelected(index))
            continue;
        // A building row can be highlighted but adds nothing to the selection, so choosing it
        // alone leaves the document with nothing selected.
        if (row->getObject() && !row->getObject()->isKindOf(ECI_Building))
            selection->selectProduct(CObjPointer<CProduct>(row->getObject()));
    }
    m_previewButton->setEnabled(m_projectTreeView->selectionModel()->hasSelection());
    updateInterface(true, true);
    refocus3DPreview();
}

// Returns false for a click it leaves to others: in column 0, on no row, or without a document.
bool IProjectTreeController::eyeOrPadlockClicked(const QModelIndex& clicked) {
    IProductExt* row = m_model->rowOf(clicked);
    if (!row || !getInspectingDocument() || clicked.column() == 0)
        return false;
    QItemSelectionModel* rowsSelection = m_projectTreeView->selectionModel();
    const QModelIndex first = m_model->index(clicked.row(), 0, clicked.parent());
    // A click outside the selected rows first makes its own row the only selected one, so the
    // change does not reach rows chosen earlier. With the flag up, outlineSelectionDidChange
    // passes this on to the document.
    if (!rowsSelection->isSelected(first))
        rowsSelection->select(QItemSelection(first, m_model->index(clicked.row(), 2, clicked.parent())),
                              QItemSelectionModel::ClearAndSelect);
    std::vector<IProductExt*> rows;
    for (const QModelIndex& index : rowsSelection->selectedRows(0))
        if (IProductExt* selected = m_model->rowOf(index))
            rows.push_back(selected);
    CProject* owner = project();
    if (clicked.column() == IProjectTreeModel::kLockStatus) {
        // The clicked row decides for all selected rows: if it is unlocked and two others are
        // locked, all three end up locked. Visibility below follows the same rule.
        const bool lock = !CProjectTreeHelper::isLocked(row->getProjectTreeItem());
        for (IProductExt* selected : rows) {
            CProjectTreeHelper::setLocked(selected->getProjectTreeItem(), lock);
            // An unlocked product can be worked on at once: it joins the document's selection.
            if (!lock && !selected->isGroup() && owner && owner->getSelection() && selected->getObject())
                owner->getSelection()->selectProduct(CObjPointer<CProduct>(selected->getObject()));
        }
        updateInterface(true, false);
    } else if (clicked.column() == IProjectTreeModel::kVisibility) {
        const bool visible = !CProjectTreeHelper::isVisible(row->getProjectTreeItem());
        for (IProductExt* selected : rows)
            CProjectTreeHelper::setVisible(selected->getProjectTreeItem(), visible);
        updateInterface(true, true);
    }
    m_projectTreeView->viewport()->update();
    return true;
}

} // namespace quillo
