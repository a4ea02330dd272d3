// The library panel of a document window: its tabs and their setting, the category pop-up, the
// search, the grid's cells and sizes, the library commands with their undo and the delete-material
// sheet, and the reveal request that only the asking window serves.
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Tests/Library/LibraryFolders.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Materials/IDeleteMaterialController.h"
#include "UI/Qt/Library/ILibraryBaseCatalog.h"
#include "UI/Qt/Library/ILibraryBaseCatalogCell.h"
#include "Tests/Support/FreshUserDefaults.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/ILibraryItemsModel.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Library/LibraryCollectionView.h"

#include <QComboBox>
#include <QImage>
#include <QStandardItemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <limits>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::ILibraryBaseCatalog;
using quillo::ILibraryController;
using quillo::ILibraryView;
using quillo::LibraryCollectionView;

// A minimal product document with a single Furniture element. addUserChair stores its bytes as the
// content of a library object, so the tests work on an entry of their own and not on a shipped
// one.
const std::string kChairDocument =
    "<Document serializeVersion=\"280\" generator=\"test\"><products count=\"1\"><_0 class=\"Furniture\" "
    "customName=\"Panel chair\"/></products></Document>";

// The width runs linearly from 64 at 0 percent to 230 at 100, and the height is the width plus 31.
// For 25 percent that is 64 + 166 * 0.25 = 105.5 wide and 136.5 high.
TEST(LibraryCells, cellsGrowFromSixtyFourToTwoHundredThirtyPointsAndSpreadOverTheWidth) {
    struct Case {
        int percent;
        double width, height;
    };
    // The last two cases lie outside 0 to 100 and must give the same cells as the nearest end: -5
    // counts as 0 and 400 as 100.
    for (const Case& c : {Case{0, 64, 95}, Case{25, 105.5, 136.5}, Case{100, 230, 261}, Case{-5, 64, 95},
                          Case{400, 230, 261}}) {
        const QSizeF cell = LibraryCollectionView::calcCellSize(c.percent);
        EXPECT_DOUBLE_EQ(cell.width(), c.width) << c.percent;
        EXPECT_DOUBLE_EQ(cell.height(), c.height) << c.percent;
    }
    // Three cells of 100 in 350: 50 spare over four gaps.
    EXPECT_EQ(LibraryCollectionView::calcInterCellSpace(350, 100), 12);
    // Narrower than one cell: the whole width is spare.
    EXPECT_EQ(LibraryCollectionView::calcInterCellSpace(50, 64), 50);
    // A width that is not a number has to end as 0, since converting NaN to an integer is
    // undefined in C++.
    EXPECT_EQ(LibraryCollectionView::calcInterCellSpace(std::numeric_limits<double>::quiet_NaN(), 64), 0);
}

// These numbers hang together: a thumbnail of 80 with an offset of 8 on both sides gives 96, and
// the caption adds 23 to the height, hence 119. A change to the offset or to the caption height
// moves nearly every value below.
TEST(LibraryCells, theCatalogGridFillsItsWidthWithWholeColumnsAndCaptionsFromSixtyFour) {
    const QSize cell = ILibraryBaseCatalog::cellDrawSize(80);
    EXPECT_EQ(ILibraryBaseCatalog::thumbOffset(80), 8);
    EXPECT_EQ(cell, QSize(96, 119));
    // 400 / 96 leaves room for four whole columns. The rest of the width is then shared out, but
    // the filled cell is 99 and not 400 / 4 = 100.
    const int columns = ILibraryBaseCatalog::columnsFor(400, cell.width());
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(ILibraryBaseCatalog::filledCellWidth(400, columns), 99);
    // A last row that is only partly filled still counts: seven items in four columns take two
    // rows.
    EXPECT_EQ(ILibraryBaseCatalog::rowsFor(7, columns), 2);
    EXPECT_EQ(ILibraryBaseCatalog::columnsFor(50, cell.width()), 1) << "narrower than a cell";
    // Below 64 the cell is square, 63 + 2 * 7 = 77, with no room for a caption. At 64 the width is
    // 78 and the caption's 23 come on top, which gives 101.
    EXPECT_EQ(ILibraryBaseCatalog::cellDrawSize(63), QSize(77, 77));
    EXPECT_EQ(ILibraryBaseCatalog::cellDrawSize(64), QSize(78, 101));
}

TEST(LibraryCells, aCatalogCellCentresItsThumbnailAndReturnAndEscapeWorkTheSelection) {
    using quillo::ILibraryBaseCatalogCell;
    // Across, the thumbnail is centred in the widened cell: (99 - 80) / 2 = 9, so x is 10 + 9 =
    // 19. Down, it sits at the offset from the top, 20 + 8 = 28, which leaves the space below it
    // to the caption.
    const QRect image = ILibraryBaseCatalogCell::imageRectForCellRect(QRect(10, 20, 99, 119), 80, 8);
    EXPECT_EQ(image, QRect(19, 28, 80, 80));
    // The 16 point icon lies in the lower right corner of the image: 19 + 80 - 16 = 83 and 28 + 80
    // - 16 = 92.
    EXPECT_EQ(ILibraryBaseCatalogCell::editIconRectForImageRect(image), QRect(83, 92, 16, 16));
    // The picture is scaled to fit and centred on its shorter side. 160 by 80 halves to 80 by 40
    // with 20 free above and below; 40 by 80 already fits and gets 20 free at the left and right.
    EXPECT_EQ(ILibraryBaseCatalogCell::aspectRect(QRect(0, 0, 80, 80), QSize(160, 80)), QRect(0, 20, 80, 40));
    EXPECT_EQ(ILibraryBaseCatalogCell::aspectRect(QRect(0, 0, 80, 80), QSize(40, 80)), QRect(20, 0, 40, 80));

    ILibraryBaseCatalog catalog;
    QStandardItemModel items;
    for (const char* name : {"Brick", "Stone", "Wood"})
        items.appendRow(new QStandardItem(name));
    catalog.setModel(&items);
    catalog.resize(400, 300);
    catalog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&catalog));
    catalog.setThumbSize(80);
    EXPECT_EQ(catalog.gridSize(), QSize(99, 119)) << "four columns fill the width";
    // Setting the current index also selects that cell, so Stone is both selected and the key
    // cell. Brick is then added through the selection model, which leaves the current index on
    // Stone, the cell that Return acts on.
    catalog.setCurrentIndex(items.index(1, 0));
    catalog.selectionModel()->select(items.index(0, 0), QItemSelectionModel::Select);
    QTest::keyClick(&catalog, Qt::Key_Return);
    EXPECT_FALSE(catalog.selectionModel()->isSelected(items.index(1, 0))) << "Return toggles the key cell off";
    QTest::keyClick(&catalog, Qt::Key_Return);
    EXPECT_TRUE(catalog.selectionModel()->isSelected(items.index(1, 0)));
    // Brick was selected before both key presses and must come through them: Return touches the
    // key cell alone, while Escape below clears everything.
    EXPECT_TRUE(catalog.selectionModel()->isSelected(items.index(0, 0)));
    QTest::keyClick(&catalog, Qt::Key_Escape);
    EXPECT_FALSE(catalog.selectionModel()->hasSelection());
}

// Opens a document window with its library panel shown and gives the tests the embedded
// controller. The tests change process-wide settings, so the fixture remembers the tab and the
// panel's visibility and writes them back afterwards.
class LibraryPanel : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        settings = CSettings::getSingleton();
        ASSERT_TRUE(settings);
        // Both values are read before the window opens and the panel is shown, so that what
        // TearDown restores cannot already carry a change made by this fixture.
        storedTab = settings->APGetLibraryTab();
        libraryShown = settings->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel);
        // Lets the events queued by opening the window and showing the panel run, so that a test
        // starts from a panel that has settled.
        QApplication::processEvents();
    }
    // Later windows of the process open as the settings were.
    void TearDown() override {
        settings->APSetLibraryTab(storedTab);
        settings->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }
    // A user category of the object library with one object, shown in the objects tab.
    std::string addUserChair(const std::string& category) {
        auto source = panel->objectsDataSource();
        std::string path, id;
        EXPECT_TRUE(source->createCategoryOnRootLevel(category, path));
        EXPECT_TRUE(source->addLibraryObject(path, "Panel chair", "", "", "",
                                             CXData::dataWithBytes(kChairDocument.data(), kChairDocument.size()),
                                             nullptr, -1, id));
        // The category was made on the data source, past the view, so the view rebuilds its list
        // of categories before it is asked to open the new path.
        panel->objectsView()->reinitCategories();
        EXPECT_TRUE(panel->objectsView()->openCategoryWithPath(path));
        return id;
    }
    // A picture of the Library folder under the application data path. Two of them can be compared
    // with ==, which lets a test show that an undo restored the files as well as the list on
    // screen.
    static std::map<std::string, std::string> libraryFiles() {
        return snapshot(fs::path(CXSettings::getApplicationDataPath()) / "Library");
    }
    CSettings* settings = nullptr;
    // These initial values stand only until SetUp has read the real ones.
    int storedTab = 1;
    bool libraryShown = true;
    quillo::IMainWindow* window = nullptr;
    ILibraryController* panel = nullptr;
};

// Three ways to change the tab are told apart here: by tag, by opening a pane, and by a choice on
// the segments. They differ in whether the mode notification goes out when the tab is already
// shown.
TEST_F(LibraryPanel, theStoredTabOpensAndOnlyTheSegmentsPostForTheShownTab) {
    settings->APSetLibraryTab(7);
    EXPECT_EQ(ILibraryController::storedTab(), 1) << "out of range counts as the materials tab";
    settings->APSetLibraryTab(-1);
    EXPECT_EQ(ILibraryController::storedTab(), 1);
    settings->APSetLibraryTab(0);
    EXPECT_EQ(ILibraryController::storedTab(), 0);

    int posts = 0;
    // The observer is registered under the counter's address and writes to the counter through a
    // reference, so it has to be removed before the counter goes out of scope.
    CXEventCenter::addObserver(&posts, [&posts] { ++posts; }, "Library Mode Changed");
    ASSERT_TRUE(panel->selectTabByTag(2));
    EXPECT_EQ(panel->getProjectTreeControllerIfSelected(), panel->getProjectTreeController());
    // The getters ending in IfSelected answer null for a tab that is not in front, while
    // getProjectTreeController answers whichever tab is shown.
    EXPECT_EQ(panel->getObjectsViewIfSelected(), nullptr);
    EXPECT_EQ(settings->APGetLibraryTab(), 2);
    // Choosing tab 2 may have posted, so the count starts again here. Of the three calls that
    // follow, the first moves from tab 2 to 0 and posts, the second finds 0 already shown, and 5
    // names no pane.
    posts = 0;
    panel->openLibraryPane(0);
    panel->openLibraryPane(0);
    panel->openLibraryPane(5);
    EXPECT_EQ(posts, 1) << "a pane already shown is not chosen again";
    panel->libraryTabChanged();
    EXPECT_EQ(posts, 2) << "the segments choose every time";
    // A tag with no tab is refused and leaves the stored setting alone, which is still 0 from the
    // pane opened above.
    EXPECT_FALSE(panel->selectTabByTag(3));
    EXPECT_EQ(settings->APGetLibraryTab(), 0);
    CXEventCenter::removeObserver(&posts);
}

// A floating panel belongs to no window and follows the one that becomes main; an embedded panel
// stays bound to the window it was made for. Both kinds are the same class, told apart by the
// constructor's second argument.
TEST_F(LibraryPanel, aFloatingPanelSkipsAWindowWithASheetAndForgetsAClosingOne) {
    ILibraryController floating(nullptr, true);
    EXPECT_EQ(floating.getInspectingDocument(), nullptr);
    floating.mainWindowChanged(window);
    EXPECT_EQ(floating.mainWindow(), window);
    // The closing of something other than the followed window must not detach the panel.
    floating.mainWindowWillClose(nullptr);
    EXPECT_EQ(floating.mainWindow(), window);
    floating.mainWindowWillClose(window);
    EXPECT_EQ(floating.mainWindow(), nullptr);
    // The panel follows no window at this point, so a null result after the next change shows that
    // the window was turned down and not merely kept. The dialog must be visible and window modal
    // to count as a sheet.
    QDialog sheet(window);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.show();
    QApplication::processEvents();
    floating.mainWindowChanged(window);
    EXPECT_EQ(floating.mainWindow(), nullptr) << "a window showing a sheet is not followed";
    sheet.hide();
    // The embedded panel follows its own window whatever becomes main.
    panel->mainWindowChanged(nullptr);
    EXPECT_EQ(panel->mainWindow(), window);
}

TEST_F(LibraryPanel, theCategoryPopUpListsTheCategoriesThenItsCommands) {
    ILibraryView* objects = panel->objectsView();
    QComboBox* popup = objects->categoryPopup();
    // The five commands alone would not do: the dash entry in row 0 and at least some category or
    // separator must be there too.
    ASSERT_GT(popup->count(), 5);
    EXPECT_EQ(popup->itemText(0), "-");
    std::vector<std::string> commands;
    bool separatorBeforeCommands = false;
    for (int row = 1; row < popup->count(); ++row) {
        // This role holds the command's name. Category rows and separators have nothing there, so
        // a null value is what separates them from commands.
        const QVariant action = popup->itemData(row, Qt::UserRole + 2);
        if (!action.isNull()) {
            // Only the row right above the first command is looked at. The loop starts at row 1,
            // so row - 1 is a valid row from the first pass on. Qt marks a separator in a combo
            // box with this text in the accessible description role.
            if (commands.empty())
                separatorBeforeCommands = popup->itemData(row - 1, Qt::AccessibleDescriptionRole).toString() ==
                                          QLatin1String("separator");
            commands.push_back(action.toString().toStdString());
        }
    }
    EXPECT_TRUE(separatorBeforeCommands);
    // The whole list is compared, so the order of the commands matters and an added command has to
    // be entered here too.
    EXPECT_EQ(commands, (std::vector<std::string>{"libShowWarehouse3D", "showSearchResults", "addCategoryWithDialog",
                                                  "addNestedCategoryWithDialog", "deleteCategoryWithDialog"}));
    // The materials tab has no warehouse and no subcategories.
    QComboBox* materials = panel->materialsView()->categoryPopup();
    // A row without a command gives an empty string, which differs from the name as well, so all
    // rows can go through the same check.
    for (int row = 0; row < materials->count(); ++row)
        EXPECT_NE(materials->itemData(row, Qt::UserRole + 2).toString(), "addNestedCategoryWithDialog");
}

// Walks through one search from start to end: blank text, a hit, texts that find nothing, and the
// way out by choosing a category. The steps build on each other, as the search mode carries over
// from one to the next.
TEST_F(LibraryPanel, aSearchIsLiteralBlankTextClearsAndACategoryChoiceLeavesTheResults) {
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    auto source = panel->objectsDataSource();
    objects->setSearchBoxOpen(true);
    QLineEdit* field = objects->searchField();
    // Text made only of spaces must count as no search at all: the field is emptied and the data
    // source stays out of search mode.
    field->setText("   ");
    objects->searchKeywords();
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(source->isSearchMode());

    field->setText("chair");
    // Return in the field is the user's way to start a search; the later steps call searchKeywords
    // directly.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(source->isSearchMode());
    ASSERT_GT(objects->numberOfItems(), 0);
    for (int row = 0; row < objects->numberOfItems(); ++row) {
        const QString text = objects->itemsModel()->index(row).data(Qt::DisplayRole).toString();
        EXPECT_FALSE(text.isEmpty());
    }
    // Expression signs and a very long text are words to look for, nothing more.
    for (const std::string& text : {std::string(".*"), std::string("(chair|[a-z]+)"), std::string(10000, 'x')}) {
        field->setText(QString::fromStdString(text));
        objects->searchKeywords();
        EXPECT_EQ(objects->numberOfItems(), 0) << text.substr(0, 20);
    }
    // The last text found nothing, so the search is repeated to get a result that can be selected.
    // The selection is made in the grid and must reach the data source.
    field->setText("chair");
    objects->searchKeywords();
    objects->itemsCollectionView()->selectionModel()->select(objects->itemsModel()->index(0),
                                                             QItemSelectionModel::Select);
    ASSERT_FALSE(source->selectedIds().empty());
    // Row 0 is the dash entry, so row 1 is the first row to choose. Choosing it ends the search
    // mode, drops the selection and closes the search box in one go.
    objects->changeCategoryByRow(1);
    EXPECT_FALSE(source->isSearchMode());
    EXPECT_TRUE(source->selectedIds().empty()) << "the results' selection goes with them";
    EXPECT_FALSE(objects->isSearchBoxOpen());
}

// The slider, the grid and the stored setting have to agree after a change by any of them.
// Materials have their own setting, apart from the one for objects that the next test uses.
TEST_F(LibraryPanel, theSizeSliderSetsTheCellsAndIsKeptForItsKind) {
    panel->selectTabByTag(1);
    ILibraryView* materials = panel->materialsView();
    materials->cellSizeSlider()->setValue(100);
    EXPECT_EQ(settings->APGetLibMaterialPreviewSizePercent(25), 100);
    // At 100 percent a cell is 261 high, and the grid step adds 10, which makes 271.
    EXPECT_EQ(materials->itemsCollectionView()->gridSize().height(), 261 + 10);
    // 250 is cut to 100, so one step down lands on 99. Were the raw value kept, the step would
    // start from 250.
    materials->setCatalogCellSize(250, true);
    EXPECT_EQ(materials->previewSizeInPercent(), 100);
    materials->decreaseCatalogCellSize();
    EXPECT_EQ(materials->cellSizeSlider()->value(), 99);
    // A stored size out of range comes back clamped.
    CXSettings::setIntValueForKey(-40, "APLibMaterialPreviewSizePercent");
    EXPECT_EQ(materials->storedCellSize(), 0);
    // Leaves 25 percent in the settings instead of the values tried above, which later tests would
    // otherwise meet.
    materials->setCatalogCellSize(25, true);
}

TEST_F(LibraryPanel, theCellSizeOutlivesARestartOfTheSettings) {
    FreshUserDefaults defaults;
    panel->objectsView()->cellSizeSlider()->setValue(100);
    // Reopening the defaults stands for the restart: the value read next has to come from what was
    // stored and not from memory.
    defaults.reopen();
    EXPECT_EQ(settings->APGetLibCatalogPreviewSizePercent(25), 100);
    // A second controller is needed because the fixture's own panel still has its slider at 100
    // from the line above and would prove nothing. The new one can know the size only through the
    // settings.
    ILibraryController next(window, false);
    next.selectTabByTag(0);
    EXPECT_EQ(next.objectsView()->previewSizeInPercent(), 100);
    EXPECT_EQ(next.objectsView()->cellSizeSlider()->value(), 100);
    const QSizeF cell = LibraryCollectionView::calcCellSize(next.objectsView()->previewSizeInPercent());
    EXPECT_EQ(cell, QSizeF(230, 261));
}

// Counts the model's dataChanged signals, since each one makes the grid paint the cells it names.
// A notice gives only the item's guid, so the view has to find the row itself.
TEST_F(LibraryPanel, aPreviewNoticeRepaintsOnlyTheVisibleCellsOfItsItemAndObjectsShowNoEditMark) {
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    objects->openFavoritesCategory();
    ASSERT_GT(objects->numberOfItems(), 1);
    quillo::ILibraryItemsModel* model = objects->itemsModel();
    for (int row = 0; row < objects->numberOfItems(); ++row)
        EXPECT_FALSE(model->index(row).data(quillo::ILibraryItemsModel::EditableRole).toBool()) << row;
    // The model's ids are full ids, while the notice carries the bare guid. The helper takes the
    // full id apart.
    const std::string first = CMaterialObjectGuidHelper(model->fullIdAt(0)).m_guid;
    QSignalSpy repaints(model, &QAbstractItemModel::dataChanged);
    // A well-formed guid that belongs to no shown item must cause no repaint.
    objects->libraryItemPreviewGenerated("{00000000-0000-4000-8000-00000000dead}");
    EXPECT_EQ(repaints.count(), 0);
    objects->libraryItemPreviewGenerated(first);
    ASSERT_EQ(repaints.count(), 1);
    // The first argument of dataChanged is the top left index, so this reads the row that was
    // repainted.
    EXPECT_EQ(repaints.front().front().value<QModelIndex>().row(), 0);
    // Scrolled out of sight, the first cell is not touched.
    objects->itemsCollectionView()->resize(120, 60);
    objects->itemsCollectionView()->scrollToBottom();
    QApplication::processEvents();
    // Whether the first cell really leaves the view depends on how many favourites there are, so
    // the last check is made only if it did.
    if (!objects->itemsCollectionView()->visualRect(model->index(0)).intersects(
            objects->itemsCollectionView()->viewport()->rect())) {
        // The signal from the visible case is still in the spy and has to go before counting
        // again.
        repaints.clear();
        objects->libraryItemPreviewGenerated(first);
        EXPECT_EQ(repaints.count(), 0);
    }
}

// A preview made while its cell is scrolled out of sight shows once the cell is back, not the
// placeholder the cell had before.
TEST_F(LibraryPanel, aPreviewMadeWhileItsCellIsOutOfSightShowsWhenTheCellIsBack) {
    // The order of the steps carries the test: remove the preview file, let the model look for it
    // in vain, scroll the cell away, write the file, give the notice, scroll back. With the cell
    // in view during the notice, the ordinary repaint would hide the case.
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    objects->openFavoritesCategory();
    ASSERT_GT(objects->numberOfItems(), 1);
    quillo::ILibraryItemsModel* model = objects->itemsModel();
    const std::string fullId = model->fullIdAt(0);
    const std::string guid = CMaterialObjectGuidHelper(fullId).m_guid;
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    ASSERT_TRUE(library);
    std::string path;
    ASSERT_TRUE(library->getPreviewPathName(guid, path));
    // The file has to be gone before the reload, so that the model finds no preview and remembers
    // that state. The notice must later replace that remembered state.
    fs::remove(path);
    model->reload();
    EXPECT_FALSE(model->hasPreview(fullId)) << "none made yet: the cell shows the placeholder";

    LibraryCollectionView* grid = objects->itemsCollectionView();
    grid->resize(120, 60);
    grid->scrollToBottom();
    QApplication::processEvents();
    // An assertion here, unlike in the test before, because with the cell still in sight the rest
    // would test something else.
    ASSERT_FALSE(grid->visualRect(model->index(0)).intersects(grid->viewport()->rect()));
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // QImage::save does not create folders, so the parent folder is made first. The picture only
    // has to be a readable PNG; its content is not checked.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    // The cell is out of sight now, so no repaint may be expected from the notice. It must still
    // make the model forget that there was no preview, or the cell would come back with its
    // placeholder.
    objects->libraryItemPreviewGenerated(guid);

    grid->scrollToTop();
    QApplication::processEvents();
    EXPECT_TRUE(model->hasPreview(fullId)) << "the cell shows its preview";
}

TEST_F(LibraryPanel, aRightClickOnASelectedCellKeepsTheWholeSelection) {
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    objects->openFavoritesCategory();
    ASSERT_GT(objects->numberOfItems(), 2);
    LibraryCollectionView* grid = objects->itemsCollectionView();
    // Large enough to have the first three cells laid out in view, since the clicks go to the
    // centres of their rectangles in the viewport.
    grid->resize(600, 500);
    QApplication::processEvents();
    auto* selection = grid->selectionModel();
    // The plain Select flag adds to the selection. ClearAndSelect would leave one cell, and the
    // right click would have no group to keep.
    selection->select(objects->itemsModel()->index(0), QItemSelectionModel::Select);
    selection->select(objects->itemsModel()->index(1), QItemSelectionModel::Select);
    EXPECT_EQ(panel->objectsDataSource()->selectedIds().size(), 2u);
    const QPoint onSecond = grid->visualRect(objects->itemsModel()->index(1)).center();
    // Each right click is let go and its menu closed, so that no later event finds a button held.
    auto rightClick = [&](const QPoint& at) {
        QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, at);
        objects->contextMenu()->close();
        QApplication::processEvents();
    };
    rightClick(onSecond);
    EXPECT_EQ(panel->objectsDataSource()->selectedIds().size(), 2u);
    const QPoint onThird = grid->visualRect(objects->itemsModel()->index(2)).center();
    // The third cell is not part of the selection, so the right click replaces it: from two ids to
    // one, the id of the clicked cell.
    rightClick(onThird);
    ASSERT_EQ(panel->objectsDataSource()->selectedIds().size(), 1u);
    EXPECT_EQ(panel->objectsDataSource()->selectedIds().front(), objects->itemsModel()->fullIdAt(2));
}

// Ctrl clicks add and take away cells, but the last selected cell stays.
TEST_F(LibraryPanel, ctrlClicksToggleCellsButNeverEmptyTheSelection) {
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    objects->openFavoritesCategory();
    ASSERT_GT(objects->numberOfItems(), 1);
    LibraryCollectionView* grid = objects->itemsCollectionView();
    grid->resize(600, 500);
    QApplication::processEvents();
    // Answers the number of ids in the data source, not in the grid's selection model, so each
    // click also checks that the change got through. The cell's rectangle is asked for anew on
    // every click.
    const auto ctrlClick = [&](int row) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          grid->visualRect(objects->itemsModel()->index(row)).center());
        QApplication::processEvents();
        return panel->objectsDataSource()->selectedIds().size();
    };
    grid->selectionModel()->select(objects->itemsModel()->index(0), QItemSelectionModel::ClearAndSelect);
    // The selection goes from {0} to {0, 1}, then to {1}, and the third click, which would leave
    // nothing, keeps {1}.
    EXPECT_EQ(ctrlClick(1), 2u);
    EXPECT_EQ(ctrlClick(0), 1u);
    EXPECT_EQ(ctrlClick(1), 1u) << "the last selected cell stays";
    ASSERT_EQ(panel->objectsDataSource()->selectedIds().size(), 1u);
    EXPECT_EQ(panel->objectsDataSource()->selectedIds().front(), objects->itemsModel()->fullIdAt(1));
}

// Checks the rules for enabling and showing commands twice, with nothing selected and with one
// object selected. The rules are asked by the command's name, the same name the menu's actions
// carry.
TEST_F(LibraryPanel, theMenusFollowTheirRulesAndObjectInfoNeedsASelection) {
    panel->selectTabByTag(0);
    ILibraryView* objects = panel->objectsView();
    objects->openFavoritesCategory();
    auto source = panel->objectsDataSource();
    // The data source is cleared directly, so the view has to be told by updateSelection;
    // otherwise it could go on showing the old selection.
    source->deselectAll();
    objects->updateSelection();
    EXPECT_FALSE(objects->validateAction("copyCell").enabled);
    EXPECT_FALSE(objects->validateAction("deleteCell").enabled);
    EXPECT_TRUE(objects->validateAction("addNestedCategoryWithDialog").enabled) << "outside search";
    // Compared with the data source's own answer and not with a fixed value, because that answer
    // can differ between set-ups. The paste check below does the same.
    EXPECT_TRUE(objects->validateAction("showPreviewAction").enabled == source->canShow3DPreview());
    EXPECT_FALSE(objects->validateAction("substituteMeshWithSelectionInProject").visible);
    EXPECT_FALSE(objects->validateAction("unknownAction").enabled);
    const auto undo = objects->validateAction("undoOperation");
    EXPECT_FALSE(undo.title.empty());
    objects->itemsCollectionView()->selectionModel()->select(objects->itemsModel()->index(0),
                                                             QItemSelectionModel::Select);
    EXPECT_TRUE(objects->validateAction("copyCell").enabled);
    EXPECT_EQ(objects->validateAction("pasteCell").enabled, source->canPaste());
    EXPECT_TRUE(objects->validateAction("showItemInfo").enabled) << "one object selected";
    // The menu is validated as it opens.
    QMenu* menu = objects->contextMenu();
    // Sends the signal by hand, which runs the validation without opening a pop-up that would wait
    // for the user.
    emit menu->aboutToShow();
    for (QAction* item : menu->actions())
        if (item->objectName() == "copyCell") {
            EXPECT_TRUE(item->isEnabled());
        }
}

TEST_F(LibraryPanel, aUserObjectDeletedAtOnceComesBackWithThePanelsUndo) {
    panel->selectTabByTag(0);
    const std::string id = addUserChair("Panel Deletes");
    ILibraryView* objects = panel->objectsView();
    auto source = panel->objectsDataSource();
    // Ends the undo group that holds the new category and object. Left open, it could take in the
    // deletion as well, and one undo would then take back the creation too.
    source->getUndoManager()->closeImplicitGroup();
    // Taken with the chair in place, as this is the state the undo must bring back.
    const auto before = libraryFiles();
    source->deselectAll();
    source->selectItem(id);
    objects->updateSelection();
    ASSERT_TRUE(objects->validateAction("deleteCell").enabled);
    ASSERT_TRUE(objects->perform("deleteCell"));
    EXPECT_EQ(objects->deleteMaterialController(), nullptr) << "objects go without asking";
    EXPECT_EQ(objects->numberOfItems(), 0);
    EXPECT_TRUE(source->selectedIds().empty());
    // The deletion's group has to be closed before the undo, so that it stands on the stack as one
    // finished step.
    source->getUndoManager()->closeImplicitGroup();
    ASSERT_TRUE(objects->perform("undoOperation"));
    EXPECT_EQ(objects->numberOfItems(), 1);
    // Equal snapshots mean that the undo put back the library's files, not only the row in the
    // grid.
    EXPECT_EQ(libraryFiles(), before);
    // Tidy up: the category goes as the user would take it away.
    source->deleteCategory(source->categoryPath());
}

// Unlike objects, materials are not deleted at once: the command opens a sheet and the deletion
// waits for its answer. The test goes through the sheet twice, first with cancel and then with
// delete.
TEST_F(LibraryPanel, deletingMaterialsAsksWithTheirNamesAndCancelKeepsThem) {
    panel->selectTabByTag(1);
    ILibraryView* materials = panel->materialsView();
    auto source = panel->materialsDataSource();
    CMaterialOrganizer* catalog = CGlobals::getSingleton()->getMaterialOrganizer();
    ASSERT_TRUE(catalog);
    std::string category;
    ASSERT_TRUE(source->createCategoryOnRootLevel("Panel Materials", category));
    // Two user copies of a shipped material.
    materials->openFavoritesCategory();
    ASSERT_GT(materials->numberOfItems(), 0);
    const CMaterialObjectGuidHelper shipped(materials->itemsModel()->fullIdAt(0));
    std::string first, second;
    // The target path is the category followed by the new name, so both copies land in the
    // category just made and differ in name only.
    ASSERT_TRUE(source->createAndSaveMaterial(source->getMaterialById(shipped.m_guid), category + "/Red one", first));
    ASSERT_TRUE(source->createAndSaveMaterial(source->getMaterialById(shipped.m_guid), category + "/Blue one", second));
    materials->reinitCategories();
    ASSERT_TRUE(materials->openCategoryWithPath(category));
    ASSERT_EQ(materials->numberOfItems(), 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_TRUE(materials->itemsModel()->index(row).data(quillo::ILibraryItemsModel::EditableRole).toBool());
    source->deselectAll();
    // Row 1 is picked before row 0 on purpose. In row order the sheet's text would come out the
    // other way round, so the comparison below can tell selection order from display order.
    source->selectItem(materials->itemsModel()->fullIdAt(1));
    source->selectItem(materials->itemsModel()->fullIdAt(0));
    materials->updateSelection();

    ASSERT_TRUE(materials->perform("deleteCell"));
    quillo::IDeleteMaterialController* sheet = materials->deleteMaterialController();
    ASSERT_TRUE(sheet);
    const std::string expected = CMaterialObjectGuidHelper(materials->itemsModel()->fullIdAt(1)).m_name + "\n" +
                                 CMaterialObjectGuidHelper(materials->itemsModel()->fullIdAt(0)).m_name;
    EXPECT_EQ(sheet->textView()->toPlainText().toStdString(), expected) << "in selection order, no last break";
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->cancel();
    // Closing the sheet takes effect through the event loop, so the controller is expected to be
    // gone only after the events have run.
    QApplication::processEvents();
    EXPECT_EQ(materials->deleteMaterialController(), nullptr);
    EXPECT_EQ(materials->numberOfItems(), 2);

    // Nothing is selected again here: cancel has to keep the selection along with the materials,
    // or the command would have nothing to delete.
    ASSERT_TRUE(materials->perform("deleteCell"));
    materials->deleteMaterialController()->deleteMaterials();
    QApplication::processEvents();
    EXPECT_EQ(materials->numberOfItems(), 0);
    EXPECT_TRUE(source->selectedIds().empty());
    source->deleteCategory(category);
}

TEST(DeleteMaterialDialog, answersOneToDeleteAndZeroToKeep) {
    // The text shows only the name: the path in front of the slash and the part in braces are
    // dropped from the full id.
    EXPECT_EQ(ILibraryView::materialListText({"Material_Walls/Brick{1}"}), "Brick");
    quillo::IDeleteMaterialController dialog("Brick\nStone", nullptr);
    EXPECT_EQ(dialog.textView()->toPlainText(), "Brick\nStone");
    EXPECT_TRUE(dialog.textView()->isReadOnly());
    // Neither of the two answers, so a callback that never runs cannot pass for one. The second
    // dialog starts with 1 in the variable and has to turn it into 0.
    int answer = -1;
    dialog.beginSheet([&answer](int code) { answer = code; });
    dialog.deleteMaterials();
    EXPECT_EQ(answer, 1);
    quillo::IDeleteMaterialController other("Brick", nullptr);
    other.beginSheet([&answer](int code) { answer = code; });
    other.cancel();
    EXPECT_EQ(answer, 0);
}

// The grouping level is the measure: a group left open would raise it, and one closed too often
// would lower it. Either would put later commands into the wrong undo step.
TEST_F(LibraryPanel, aNewMaterialsUndoGroupIsClosedOnEveryWayOut) {
    panel->selectTabByTag(1);
    ILibraryView* materials = panel->materialsView();
    auto source = panel->materialsDataSource();
    CUndoStack* undo = source->getUndoManager();
    ASSERT_TRUE(undo);
    // An implicit group still open from earlier could close in the middle of the test and change
    // the level, so it is closed before the level is taken.
    undo->closeImplicitGroup();
    const unsigned level = undo->groupingLevel();
    // Without a preview material nothing is made and no group stays open, whatever the code.
    for (int code : {1, 2, 3, 7}) {
        materials->newMaterialSheetDidEnd(code, "Panel Flow/Fresh");
        EXPECT_EQ(undo->groupingLevel(), level) << code;
    }
    // An editor's end closes only a group this tab opened.
    materials->materialEditorDialogSheetDidEnd(1, std::string(), true, false);
    // Called twice with no group opened by this tab, so that a close without a matching open would
    // show as a lower level.
    materials->materialEditorDialogSheetDidEnd(2, std::string(), true, false);
    EXPECT_EQ(undo->groupingLevel(), level);
    // A new material from a selection of nothing makes nothing and opens nothing.
    source->deselectAll();
    materials->newMaterialFromSelected();
    EXPECT_EQ(undo->groupingLevel(), level);
}

// The notification reaches the panels of all windows, and the sender decides which one acts. The
// test posts the same request twice, first for another window and then for this one.
TEST_F(LibraryPanel, aRevealFromAnotherWindowChangesNothingHere) {
    panel->selectTabByTag(1);
    ILibraryView* materials = panel->materialsView();
    materials->openFavoritesCategory();
    ASSERT_GT(materials->numberOfItems(), 1);
    const std::string target = materials->itemsModel()->fullIdAt(1);
    auto source = panel->materialsDataSource();
    source->deselectAll();
    materials->updateSelection();
    quillo::IMainWindow* other = openWindow();
    // Moves this panel off the materials tab, so that a reveal it wrongly answered would show as a
    // change of tab.
    panel->selectTabByTag(0);
    CXEventCenter::postNotification("Material Reveal In Catalog Notification", static_cast<const void*>(other),
                                    {{"MaterialId", target}});
    EXPECT_TRUE(source->selectedIds().empty());
    EXPECT_EQ(panel->getSelectedTabTag(), 0) << "this window's panel stays where it was";
    // Only the sender differs from the request above. This time the panel has to go to the
    // materials tab and select exactly the wanted material.
    CXEventCenter::postNotification("Material Reveal In Catalog Notification", static_cast<const void*>(window),
                                    {{"MaterialId", target}});
    EXPECT_EQ(panel->getSelectedTabTag(), 1);
    ASSERT_EQ(source->selectedIds().size(), 1u);
    EXPECT_EQ(source->selectedIds().front(), target);
}

} // namespace
} // namespace quillotest
