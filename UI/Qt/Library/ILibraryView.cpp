// The library tab's set-up, categories, search and grid selection.
#include "UI/Qt/Library/ILibraryView.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "UI/Qt/App/I3DWarehouseBrowser.h"
#include "UI/Qt/Controls/IMenuPopUpButton.h"
#include "UI/Qt/Materials/IDeleteMaterialController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemEditController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/LibraryCollectionView.h"
#include "UI/Qt/Library/LibraryCollectionViewItem.h"
#include "UI/Qt/Window/IWindowMainObserver.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

// Data kept on the rows of the category pop-up. A category row carries a path, a command row an
// action name and a tag, and a separator none of them; changeCategoryByRow tells the rows apart by
// this.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kActionRole = Qt::UserRole + 2;
constexpr int kTagRole = Qt::UserRole + 3;


} // namespace

// Only creates and connects the widgets. The model has no data source and the pop-up no rows until
// initializeView runs.
ILibraryView::ILibraryView(QWidget* parent) : ILibraryCommonView(parent) {
    auto* column = new QVBoxLayout(this);
    // The split view decides the panel's width, however narrow: the controls do not hold it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(4, 0, 4, 4);
    column->setSpacing(4);

    m_searchgrouoBox = new QWidget;
    auto* searchColumn = new QVBoxLayout(m_searchgrouoBox);
    searchColumn->setContentsMargins(0, 0, 0, 0);
    auto* topRow = new QHBoxLayout;
    m_categoryPopup = new QComboBox;
    m_categoryPopup->setObjectName("LibraryCategoryPopup");
    // The width follows eight characters instead of the longest category name, so a long name
    // cannot widen the panel.
    m_categoryPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryPopup->setMinimumContentsLength(8);
    m_searchSegmentedButton = new QToolButton;
    m_searchSegmentedButton->setObjectName("LibrarySearchButton");
    m_searchSegmentedButton->setCheckable(true);
    m_searchSegmentedButton->setText(tr("Search"));
    m_contextMenuButton = new IMenuPopUpButton;
    m_contextMenuButton->setObjectName("LibraryMenuButton");
    m_contextMenuButton->setText(QStringLiteral("\u2026"));
    topRow->addWidget(m_categoryPopup, 1);
    topRow->addWidget(m_searchSegmentedButton);
    topRow->addWidget(m_contextMenuButton);
    searchColumn->addLayout(topRow);
    m_searchField = new QLineEdit;
    m_searchField->setObjectName("LibrarySearchField");
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    searchColumn->addWidget(m_searchField);
    column->addWidget(m_searchgrouoBox);

    m_itemsCollectionView = new LibraryCollectionView(this);
    m_itemsCollectionView->setItemDelegate(new LibraryCollectionViewItem(m_itemsCollectionView));
    m_model = new ILibraryItemsModel(this);
    m_itemsCollectionView->setModel(m_model);
    column->addWidget(m_itemsCollectionView, 1);

    m_cellSizeBox = new QWidget;
    auto* sizeRow = new QHBoxLayout(m_cellSizeBox);
    sizeRow->setContentsMargins(0, 0, 0, 0);
    m_previewButton = new QToolButton;
    m_previewButton->setObjectName("LibraryPreviewButton");
    m_previewButton->setText(tr("Preview"));
    auto* smaller = new QToolButton;
    smaller->setText(QStringLiteral("\u2212"));
    smaller->setObjectName("LibraryCellSmaller");
    m_catalogCellSizeSlider = new QSlider(Qt::Horizontal);
    m_catalogCellSizeSlider->setObjectName("LibraryCellSizeSlider");
    m_catalogCellSizeSlider->setRange(0, 100);
    auto* larger = new QToolButton;
    larger->setText(QStringLiteral("+"));
    larger->setObjectName("LibraryCellLarger");
    sizeRow->addWidget(m_previewButton);
    sizeRow->addWidget(smaller);
    sizeRow->addWidget(m_catalogCellSizeSlider, 1);
    sizeRow->addWidget(larger);
    column->addWidget(m_cellSizeBox);

    // Qt sends activated only when the user picks a row, even the row already shown, and not for
    // setCurrentIndex. The code can therefore move the pop-up without opening a category by
    // accident.
    QObject::connect(m_categoryPopup, QOverload<int>::of(&QComboBox::activated), this,
                     [this](int row) { changeCategoryByRow(row); });
    QObject::connect(m_searchSegmentedButton, &QToolButton::clicked, this, [this] { searchButtonAction(); });
    QObject::connect(m_searchField, &QLineEdit::returnPressed, this, [this] { searchKeywords(); });
    // The flag is up while setCatalogCellSize moves the slider itself; without the test that move
    // would call the method a second time.
    QObject::connect(m_catalogCellSizeSlider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_fillingPopup)
            setCatalogCellSize(value, false);
    });
    QObject::connect(smaller, &QToolButton::clicked, this, [this] { decreaseCatalogCellSize(); });
    QObject::connect(larger, &QToolButton::clicked, this, [this] { increaseCatalogCellSize(); });
    QObject::connect(m_previewButton, &QToolButton::clicked, this, [this] {
        if (ILibraryController* controller = parentLibraryController())
            controller->togglePreviewPopover();
    });
    // This has to follow setModel, because Qt gives the view a new selection model along with each
    // model. A connection made earlier would listen to the wrong one.
    QObject::connect(m_itemsCollectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                     [this] { gridSelectionChanged(); });
    // The search box starts closed.
    m_searchField->hide();
}

// The registered handlers capture this view, so both observer keys must be withdrawn before it
// goes; a later event would otherwise call into a destroyed object.
ILibraryView::~ILibraryView() {
    CXEventCenter::removeObserver(&m_observer);
    CXEventCenter::removeObserver(&m_windowObserver);
    delete m_deleteMaterialController;
}

// Asked from the controller at each use and not stored. It is null while the view has no library
// controller, and callers have to allow for that.
std::shared_ptr<CLibraryDataSource> ILibraryView::getDataSource() const {
    ILibraryController* controller = parentLibraryController();
    if (!controller)
        return nullptr;
    return m_materialView ? controller->materialsDataSource() : controller->objectsDataSource();
}

CProject* ILibraryView::inspectedProject() const {
    IMainWindow* window = getInspectingMainWindow();
    return window ? window->getProject() : nullptr;
}

// The order matters: the model needs its source before prepare reloads it, and the pop-up needs
// its rows before prepare looks for the current category. The preview button is hidden for
// materials, for which the 3D preview methods do nothing.
void ILibraryView::initializeView() {
    m_model->setDataSource(getDataSource());
    buildMenus();
    m_previewButton->setVisible(!m_materialView);
    observe();
    initCategoriesPopup();
    prepare(parentLibraryController());
}

// The two kinds of library listen to different event names but share the same handlers. All
// subscriptions hang on m_observer, so the destructor can drop them with one call.
void ILibraryView::observe() {
    using UserInfo = CXEventCenter::UserInfo;
    // A missing key reads as an empty string. The preview handler ignores that, while the category
    // handler still rebuilds the pop-up.
    auto value = [](const UserInfo& info, const char* key) {
        const auto found = info.find(key);
        return found == info.end() ? std::string() : found->second;
    };
    if (m_materialView) {
        CXEventCenter::addUserInfoObserver(
            &m_observer, [this, value](const UserInfo& info) { libraryItemPreviewGenerated(value(info, "MaterialId")); },
            "Material Preview Generated");
        for (const char* name : {"Material Added Notification", "Material Async Added Notification"})
            CXEventCenter::addUserInfoObserver(
                &m_observer, [this, value](const UserInfo& info) { libraryItemsAdded(value(info, "ItemsPrefixedGuids")); },
                name);
        CXEventCenter::addObserver(&m_observer, [this] { updateLibraryView(); }, "Material View Update Notification");
        for (const char* name : {"Material Category Added", "Material Category Removed"})
            CXEventCenter::addUserInfoObserver(
                &m_observer,
                [this, value](const UserInfo& info) { libraryCategoryAddedOrDeleted(value(info, "CategoryPrefixGuid")); },
                name);
    } else {
        CXEventCenter::addUserInfoObserver(
            &m_observer, [this, value](const UserInfo& info) { libraryItemPreviewGenerated(value(info, "ObjectId")); },
            "Library Object Preview Generated");
        CXEventCenter::addUserInfoObserver(
            &m_observer, [this, value](const UserInfo& info) { libraryItemsAdded(value(info, "ItemsPrefixedGuids")); },
            "Library Object Added");
        CXEventCenter::addObserver(&m_observer, [this] { updateLibraryView(); }, "Library View Update Notification");
        for (const char* name : {"Library Category Added", "Library Category Deleted"})
            CXEventCenter::addUserInfoObserver(
                &m_observer,
                [this, value](const UserInfo& info) { libraryCategoryAddedOrDeleted(value(info, "CategoryPrefixGuid")); },
                name);
    }
    CXEventCenter::addObserver(&m_observer, [this] { searchTabChanged(); }, "Search Tab Changed");
    // The floating panel takes over the category of the window's own panel when the library leaves
    // it: the window detaching it is the main one.
    if (parentLibraryController() && parentLibraryController()->isFloatingWindow())
        CXEventCenter::addObserver(
            &m_observer,
            [this] {
                // The cast gives null when there is no main window or it is of another type, and
                // libraryDetached then does nothing.
                QWidget* main = IWindowMainObserver::mainCandidateOf(QApplication::activeWindow());
                libraryDetached(dynamic_cast<IMainWindow*>(main));
            },
            "Library Detached");
}

void ILibraryView::libraryDetached(IMainWindow* window) {
    if (window && window->getEmbeddedLibraryController())
        initFromSourceLibraryController(window->getEmbeddedLibraryController());
}

// Brings the pop-up, the grid and the cell size in line with the data source. If its category is
// not listed, the first listed row is taken instead. Row 0 can then be opened, because
// selectPopupRow has just copied the chosen path into it.
void ILibraryView::prepare(ILibraryController*) {
    if (!getDataSource())
        return;
    const int row = popupRowOfPath(getDataSource()->categoryPath());
    selectPopupRow(row > 0 ? row : (m_categoryPopup->count() > 1 ? 1 : 0));
    changeCategoryByRow(0);
    setCatalogCellSize(storedCellSize(), true);
}

// Takes over the other panel's category but not its selection or its search. The path must be set
// before prepare, which reads it back from this view's own source to choose the row.
void ILibraryView::initFromSourceLibraryController(ILibraryController* source) {
    const std::shared_ptr<CLibraryDataSource> mine = getDataSource();
    if (!mine || !source)
        return;
    const std::shared_ptr<CLibraryDataSource> theirs =
        m_materialView ? source->materialsDataSource() : source->objectsDataSource();
    mine->deselectAll();
    mine->setSearchMode(false);
    if (theirs)
        mine->setCurrentCategoryPath(theirs->categoryPath());
    prepare(parentLibraryController());
}

// --- Categories ---

bool ILibraryView::initCategoriesPopup() {
    m_fillingPopup = true;
    m_categoryPopup->clear();
    m_categoryPopup->addItem(QStringLiteral("-"));
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    std::vector<std::pair<CBaseOrganizer::BasicItemInfo, int>> categories;
    if (source)
        source->getAllCategoriesForMenu(categories);
    for (const auto& entry : categories) {
        // An entry without a name stands for a separator in the source's list.
        if (entry.first.m_name.empty()) {
            m_categoryPopup->insertSeparator(m_categoryPopup->count());
            continue;
        }
        // The pop-up has no indentation levels: leading spaces stand for the depth.
        const QString indent(std::max(0, entry.second) * 3, QLatin1Char(' '));
        // At three spaces a level, depth 2 is indented by six, and a negative depth counts as 0.
        // changeCategoryByRow trims the spaces off again. The plain name is used when there is no
        // display name.
        m_categoryPopup->addItem(indent + QString::fromStdString(entry.first.m_displayName.empty()
                                                                     ? entry.first.m_name
                                                                     : entry.first.m_displayName));
        m_categoryPopup->setItemData(m_categoryPopup->count() - 1, QString::fromStdString(entry.first.m_path),
                                     kPathRole);
    }
    // Counted before the commands are added, so more than one row means that the source gave at
    // least one entry. Row 0 gets the path of the selected row, which makes opening row 0 the same
    // as opening that one.
    const int selected = m_categoryPopup->count() > 1 ? 1 : 0;
    m_categoryPopup->setItemData(0, m_categoryPopup->itemData(selected, kPathRole), kPathRole);
    m_categoryPopup->insertSeparator(m_categoryPopup->count());
    // Appends a row that has an action and no path, so popupRowOfPath never takes it for a
    // category. The tag is handed to perform together with the action name.
    auto command = [this](const QString& title, const char* action, int tag = 0) {
        m_categoryPopup->addItem(title);
        m_categoryPopup->setItemData(m_categoryPopup->count() - 1, QString::fromLatin1(action), kActionRole);
        m_categoryPopup->setItemData(m_categoryPopup->count() - 1, tag, kTagRole);
    };
    if (!m_materialView) {
        command(tr("Trimble 3D Warehouse(TM)"), "libShowWarehouse3D", 503);
        // The model browser is the application's: without a site its item waits, disabled, and
        // says why.
        const std::string reason = I3DWarehouseBrowser::unavailableReason();
        // QComboBox cannot disable a single row, but its default model can. The row is found as
        // the last one, so this must come before anything else is appended.
        if (auto* items = dynamic_cast<QStandardItemModel*>(m_categoryPopup->model())) {
            QStandardItem* item = items->item(m_categoryPopup->count() - 1);
            item->setEnabled(reason.empty());
            item->setToolTip(QString::fromStdString(reason));
            item->setStatusTip(QString::fromStdString(reason));
        }
        m_categoryPopup->insertSeparator(m_categoryPopup->count());
    }
    // showSearchResults finds this row by its action name; the two strings must stay equal.
    command(tr("Search Results"), "showSearchResults");
    command(tr("New Category..."), "addCategoryWithDialog");
    if (!m_materialView)
        command(tr("New Subcategory..."), "addNestedCategoryWithDialog");
    command(tr("Delete Current Category"), "deleteCategoryWithDialog");
    // Row 0 stands for the shown category; it is never offered in the list.
    if (auto* items = dynamic_cast<QStandardItemModel*>(m_categoryPopup->model()))
        items->item(0)->setEnabled(false);
    m_shownRow = selected;
    m_categoryPopup->setCurrentIndex(selected);
    m_fillingPopup = false;
    return m_categoryPopup->count() > 1;
}

// Moves only the pop-up back to its first row. The source's category and the grid stay as they are
// until a category is opened.
void ILibraryView::reinitCategories() {
    if (initCategoriesPopup() && m_categoryPopup->count() > 1)
        selectPopupRow(1);
}

// The search starts at 1 because row 0 holds a copy of the shown path and would hide the real row.
// The test for null keeps separators from matching an empty path, since their missing data also
// reads as an empty string. The result is -1 when the category is not listed.
int ILibraryView::popupRowOfPath(const std::string& path) const {
    for (int row = 1; row < m_categoryPopup->count(); ++row)
        if (m_categoryPopup->itemData(row, kActionRole).isNull() &&
            m_categoryPopup->itemData(row, kPathRole).toString().toStdString() == path &&
            !m_categoryPopup->itemData(row, kPathRole).isNull())
            return row;
    return -1;
}

// Changes what the pop-up shows, not what the grid shows. The path is copied into row 0, so a
// following changeCategoryByRow(0) opens this row: after selecting row 4, row 0 carries the path
// of row 4. A row out of range is ignored.
void ILibraryView::selectPopupRow(int row) {
    if (row < 0 || row >= m_categoryPopup->count())
        return;
    m_fillingPopup = true;
    m_categoryPopup->setCurrentIndex(row);
    m_categoryPopup->setItemData(0, m_categoryPopup->itemData(row, kPathRole), kPathRole);
    m_shownRow = row;
    m_fillingPopup = false;
}

// Handles three kinds of row: a command is run, a row without a path is ignored, and a category is
// opened. Row 0 means opening the shown category again, which is how other methods refresh the
// grid.
void ILibraryView::changeCategoryByRow(int row) {
    if (row < 0 || row >= m_categoryPopup->count())
        return;
    const QVariant action = m_categoryPopup->itemData(row, kActionRole);
    if (!action.isNull()) {
        // A command row runs its command; the pop-up goes back to what it showed.
        const int shown = m_shownRow;
        // The pop-up is put back before the command runs, so that a command which moves the pop-up
        // itself is not undone afterwards.
        selectPopupRow(shown);
        perform(action.toString().toStdString(), m_categoryPopup->itemData(row, kTagRole).toInt());
        return;
    }
    const QVariant path = m_categoryPopup->itemData(row, kPathRole);
    if (path.isNull())
        return;
    if (row > 0)
        selectPopupRow(row);
    changeCategory(path.toString().toStdString(), m_categoryPopup->itemText(m_shownRow).trimmed().toStdString());
}

// Leaves search mode and shows the category. Mode and path must both be set before
// updateSelection, because the model reads them when it counts its rows. Identifiers selected
// among search results are dropped, while a selection made in category mode is left for
// updateSelection to check.
void ILibraryView::changeCategory(const std::string& path, const std::string&) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source)
        return;
    setSearchBoxOpen(false);
    if (source->isSearchMode())
        source->deselectAll();
    source->setSearchMode(false);
    source->setCurrentCategoryPath(path);
    updateSelection();
    // Comes last, so the grid ends at its top even if updateSelection has just scrolled to a
    // selected item.
    scrollAtBeginning();
}

// False for an empty path or one the pop-up does not list; the view is then left as it was.
bool ILibraryView::openCategoryWithPath(const std::string& path) {
    if (path.empty())
        return false;
    const int row = popupRowOfPath(path);
    if (row < 0)
        return false;
    selectPopupRow(row);
    changeCategoryByRow(0);
    return true;
}

void ILibraryView::openFavoritesCategory() { openCategoryWithPath(CLibraryDataSource::getFavoritesCategory(m_materialView)); }

// The path is read before the rebuild, which clears all rows. If there was none, or the category
// is no longer listed, the pop-up stays on its first category and that one is opened.
void ILibraryView::updateLibraryView() {
    const QVariant shown = m_categoryPopup->itemData(m_categoryPopup->currentIndex(), kPathRole);
    initCategoriesPopup();
    const int row = shown.isNull() ? -1 : popupRowOfPath(shown.toString().toStdString());
    if (row > 0)
        selectPopupRow(row);
    changeCategoryByRow(0);
}

// Serves both events. An added category is found by its path and opened; one that is no longer
// listed is not found, so the first category that initCategoriesPopup chose is opened. An empty
// identifier leads there too.
void ILibraryView::libraryCategoryAddedOrDeleted(const std::string& categoryPrefixGuid) {
    initCategoriesPopup();
    if (!categoryPrefixGuid.empty()) {
        const int row = popupRowOfPath(CMaterialObjectGuidHelper(categoryPrefixGuid).m_fullName);
        if (row >= 1)
            selectPopupRow(row);
    }
    changeCategoryByRow(0);
}

// --- Search ---

bool ILibraryView::isSearchBoxOpen() const { return m_searchSegmentedButton->isChecked(); }

// setChecked does not emit clicked, so the field has to be updated here by hand.
void ILibraryView::setSearchBoxOpen(bool open) {
    m_searchSegmentedButton->setChecked(open);
    updateSearchBox();
}

// The button is checkable and has already toggled when clicked arrives, so isSearchBoxOpen gives
// the new state. Closing the box opens the source's category again, which also ends search mode.
void ILibraryView::searchButtonAction() {
    if (ILibraryController* controller = parentLibraryController())
        controller->showHidePreviewPopover(false);
    updateSearchBox();
    if (!isSearchBoxOpen() && getDataSource())
        openCategoryWithPath(getDataSource()->categoryPath());
}

void ILibraryView::updateSearchBox() {
    const bool open = isSearchBoxOpen();
    // isVisible is also false while a parent is hidden, so it cannot prove that the field itself
    // was closed. An open box is therefore skipped only if the field is really visible, and a
    // closed one only if it was hidden explicitly.
    if (open == m_searchField->isVisible() && (open || m_searchField->isHidden()))
        return;
    m_searchField->setVisible(open);
    if (open) {
        m_searchField->selectAll();
        m_searchField->setFocus(Qt::OtherFocusReason);
    }
}

// The source searches first and showSearchResults then switches the grid over to the results. A
// blank text only clears the field: results already on show stay there.
void ILibraryView::searchKeywords() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    const std::string text = m_searchField->text().toStdString();
    if (m_searchField->text().trimmed().isEmpty()) {
        m_searchField->clear();
        return;
    }
    if (!source)
        return;
    // Searched as typed: the organizer takes the text literally.
    source->searchItemsMatchingText(text);
    m_oldSearchText = text;
    showSearchResults();
}

void ILibraryView::showSearchResults() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    int row = -1;
    // The row depends on how many categories there are, so it is looked up by its action name.
    for (int i = 0; i < m_categoryPopup->count(); ++i)
        if (m_categoryPopup->itemData(i, kActionRole).toString() == QLatin1String("showSearchResults"))
            row = i;
    if (row >= 0 && source) {
        // Search mode has to be on before updateSelection reloads the model, which otherwise
        // counts the category's items. Identifiers selected in the category are dropped, as they
        // need not be among the results.
        source->setSearchMode(true);
        source->deselectAll();
        m_fillingPopup = true;
        m_categoryPopup->setCurrentIndex(row);
        // While results are shown, row 0 stands for no category, and changeCategoryByRow(0) then
        // returns without doing anything.
        m_categoryPopup->setItemData(0, QVariant(), kPathRole);
        m_fillingPopup = false;
    }
    updateSelection();
}

// Repeats the search only while results are on show and the field has text; a category being
// browsed is left alone.
void ILibraryView::searchTabChanged() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (source && source->isSearchMode() && !m_searchField->text().trimmed().isEmpty())
        searchKeywords();
}

// --- Grid and selection ---

int ILibraryView::numberOfItems() const { return m_model->rowCount(); }

// Carries the user's selection from the grid to the data source, which keeps the lasting one. The
// flag shuts out changes that updateSelection makes in the other direction.
void ILibraryView::gridSelectionChanged() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (m_syncingSelection || !source)
        return;
    QItemSelectionModel* selection = m_itemsCollectionView->selectionModel();
    std::vector<std::string> shown;
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (selection->isSelected(m_model->index(row)))
            shown.push_back(m_model->fullIdAt(row));
    // Ids no longer selected in the grid go; new ones join at the end, in grid order.
    const std::vector<std::string> before = source->selectedIds();
    // Only the differences are applied, to keep the order in which items were picked. If the
    // source has B, D and the grid now shows A, B, then D goes and A joins, giving B, A. The last
    // identifier matters, since the 3D preview shows that item. The loop walks a copy because
    // deselectItem changes the source's list.
    for (const std::string& id : before)
        if (std::find(shown.begin(), shown.end(), id) == shown.end())
            source->deselectItem(id);
    // Rows without an item give an empty identifier and are passed over.
    for (const std::string& id : shown)
        if (!id.empty() && !source->isItemSelected(id))
            source->selectItem(id);
    setup3DPreviewForSelectedItem();
}

// Finds the cell of the item selected last. The rectangle is in the coordinates of the grid's
// viewport. It is empty, and so is fullId, for materials, without a selection, or when the item is
// not among the rows; relative is set in each case.
QRect ILibraryView::getSelectedItemInfo(QWidget*& relative, std::string& fullId) const {
    relative = m_itemsCollectionView;
    fullId.clear();
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || m_materialView)
        return QRect();
    const std::vector<std::string> selected = source->selectedIds();
    if (selected.empty())
        return QRect();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->fullIdAt(row) == selected.back()) {
            fullId = selected.back();
            return m_itemsCollectionView->visualRect(m_model->index(row));
        }
    return QRect();
}

void ILibraryView::setup3DPreviewForSelectedItem() {
    ILibraryController* controller = parentLibraryController();
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!controller || !source || m_materialView)
        return;
    const std::vector<std::string> selected = source->selectedIds();
    // The item selected last is previewed; an empty identifier tells the controller that nothing
    // is selected.
    controller->setup3DPreviewForObject(selected.empty() ? std::string() : selected.back());
    controller->setupPreview(true);
}

void ILibraryView::updatePreviewEnability(bool enabled) {
    if (m_previewButton)
        m_previewButton->setEnabled(enabled);
}

// Reloads the rows and restores the selection from the data source, the opposite way to
// gridSelectionChanged. The reload empties the grid's selection, so the flag must be up until all
// is restored. Otherwise the handler could take the grid's passing state for the user's choice and
// deselect items in the source.
void ILibraryView::updateSelection() {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    m_syncingSelection = true;
    m_model->reload();
    if (source) {
        source->validateSelection();
        QItemSelection wanted;
        QModelIndex last;
        for (const std::string& id : source->selectedIds()) {
            int index = -1;
            // An item's row differs between results and category, so the lookup follows the mode.
            // Items not found, or beyond the counted rows, stay unselected in the grid.
            const bool found = source->isSearchMode() ? source->getSearchItemIndex(id, index)
                                                      : source->getItemIndex(id, index);
            if (found && index >= 0 && index < m_model->rowCount()) {
                last = m_model->index(index);
                wanted.select(last, last);
            }
        }
        QItemSelectionModel* selection = m_itemsCollectionView->selectionModel();
        // The whole selection is set in one step, replacing whatever the grid had.
        selection->select(wanted, QItemSelectionModel::ClearAndSelect);
        if (last.isValid()) {
            // NoUpdate moves the keyboard position to the last item without touching the selection
            // just made.
            selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
            m_itemsCollectionView->scrollTo(last);
        }
    }
    m_syncingSelection = false;
}

void ILibraryView::scrollAtBeginning() {
    if (m_model->rowCount() > 0)
        m_itemsCollectionView->scrollTo(m_model->index(0), QAbstractItemView::PositionAtTop);
}

// Selects newly added items when they belong to the shown category. If two objects arrive and one
// went to another category, only the other is selected. If none belongs here, the old selection
// stays and the grid is merely reloaded. Search results are left as they are.
void ILibraryView::libraryItemsAdded(const std::string& gluedIds) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!source || source->isSearchMode())
        return;
    if (ILibraryController* controller = parentLibraryController())
        controller->showHidePreviewPopover(false);
    std::vector<std::string> mine;
    for (const std::string& id : CBaseOrganizer::splitQuotedList(gluedIds)) {
        const CMaterialObjectGuidHelper parsed(id);
        // An identifier also tells its kind, so a material is not selected in the object library
        // or the other way round.
        const int kind = m_materialView ? CMaterialObjectGuidHelper::kMaterial : CMaterialObjectGuidHelper::kObject;
        if (parsed.m_kind == kind && parsed.m_categoryPath == source->categoryPath())
            mine.push_back(id);
    }
    if (!mine.empty()) {
        source->deselectAll();
        for (const std::string& id : mine)
            source->selectItem(id);
    }
    updateSelection();
}

// The category is opened first, which also ends a search, so the index is then looked up among
// that category's items. If the item is not there, the result is false but the category stays
// open.
bool ILibraryView::revealMaterialInCatalog(const std::string& fullId) {
    const std::shared_ptr<CLibraryDataSource> source = getDataSource();
    if (!m_materialView || !source)
        return false;
    const CMaterialObjectGuidHelper parsed(fullId);
    if (!openCategoryWithPath(parsed.m_categoryPath)) {
        QApplication::beep();
        return false;
    }
    int index = -1;
    if (!source->getItemIndex(fullId, index)) {
        QApplication::beep();
        return false;
    }
    source->deselectAll();
    source->selectItem(fullId);
    updateSelection();
    return true;
}

void ILibraryView::revealMaterialInCatalogNotif(const void* sender, const std::string& materialId) {
    ILibraryController* controller = parentLibraryController();
    if (!m_materialView || !controller)
        return;
    CSettings* settings = CSettings::getSingleton();
    const bool floatingLibrary = settings && settings->APGetFloatingLibrary();
    // A window's own panel and the floating one can both receive the notice; the setting decides
    // which of them answers.
    if (controller->isFloatingWindow() != floatingLibrary)
        return;
    // Only the panel of the window that asked: a reveal in one window leaves the others alone.
    if (!sender || controller->mainWindow() != sender)
        return;
    // The material pane is brought forward before the material is looked up and selected in it.
    controller->openLibraryPane(1);
    if (!revealMaterialInCatalog(materialId))
        QApplication::beep();
}

// Moves the subscription to the window now inspected. The old one is removed first, so a view does
// not answer for two windows. It has a key of its own, m_windowObserver, so that removing it
// leaves the subscriptions of observe in place. Object views and views without a window end up
// with none.
void ILibraryView::followInspectedWindow() {
    CXEventCenter::removeObserver(&m_windowObserver);
    const void* window = static_cast<const void*>(getInspectingMainWindow());
    if (!m_materialView || !window)
        return;
    CXEventCenter::addUserInfoObserver(
        &m_windowObserver,
        [this, window](const CXEventCenter::UserInfo& info) {
            const auto found = info.find("MaterialId");
            revealMaterialInCatalogNotif(window, found == info.end() ? std::string() : found->second);
        },
        "Material Reveal In Catalog Notification", window);
}

// A double click applies a material to the selection, or opens the info of an object. perform is
// called only if validateAction allows the command. The row itself is not used.
void ILibraryView::didDoubleClickOnRow(int) {
    if (m_materialView) {
        if (validateAction("applyMaterialToSelectedAction").enabled)
            perform("applyMaterialToSelectedAction");
    } else if (validateAction("showItemInfo").enabled) {
        perform("showItemInfo");
    }
}

void ILibraryView::editIconClickedOnRow(int) { perform("editMaterial"); }

void ILibraryView::libraryItemPreviewGenerated(const std::string& itemId) {
    if (itemId.empty() || m_model->rowCount() == 0)
        return;
    // Only the rows on screen are looked at.
    std::vector<int> rows;
    const QRect visible = m_itemsCollectionView->viewport()->rect();
    // Rows out of sight need no repaint. The model forgets their old picture as well, so they ask
    // for the new one when they scroll into view. That is why the model is told even if the list
    // of rows is empty.
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_itemsCollectionView->visualRect(m_model->index(row)).intersects(visible))
            rows.push_back(row);
    m_model->previewGenerated(itemId, rows);
}

// --- Cell size ---

double ILibraryView::cellSideForPercent(int percent) { return LibraryCollectionView::calcCellSize(percent).width(); }

// The two kinds of library keep separate sizes. 25 percent serves when nothing is stored and when
// there are no settings at all.
int ILibraryView::storedCellSize() const {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return 25;
    return m_materialView ? settings->APGetLibMaterialPreviewSizePercent(25)
                          : settings->APGetLibCatalogPreviewSizePercent(25);
}

// Applies and stores the size. Callers may pass values just outside the range: one step down from
// 0 gives -1 and is held at 0, one step up from 100 gives 101 and is held at 100. andSlider is
// false when the slider itself reported the value.
void ILibraryView::setCatalogCellSize(int percent, bool andSlider) {
    if (ILibraryController* controller = parentLibraryController())
        controller->showHidePreviewPopover(false);
    m_previewSizeInPercent = std::clamp(percent, 0, 100);
    m_itemsCollectionView->setPreviewSizeInPercent(m_previewSizeInPercent);
    if (CSettings* settings = CSettings::getSingleton()) {
        if (m_materialView)
            settings->APSetLibMaterialPreviewSizePercent(m_previewSizeInPercent);
        else
            settings->APSetLibCatalogPreviewSizePercent(m_previewSizeInPercent);
    }
    if (andSlider) {
        // Keeps the slider's valueChanged handler from calling back into this method while the
        // slider is moved to match.
        m_fillingPopup = true;
        m_catalogCellSizeSlider->setValue(m_previewSizeInPercent);
        m_fillingPopup = false;
    }
}

// Steps from the slider's position, so the slider has to be moved along for the next step to go on
// from the new size.
void ILibraryView::increaseCatalogCellSize() { setCatalogCellSize(m_catalogCellSizeSlider->value() + 1, true); }

void ILibraryView::decreaseCatalogCellSize() { setCatalogCellSize(m_catalogCellSizeSlider->value() - 1, true); }

} // namespace quillo
