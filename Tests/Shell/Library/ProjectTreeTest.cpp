// The project tree tab: its rows as wrappers that keep their products, the storey menu's tags, the
// model's consistency, eyes and padlocks, renames and the selection kept in step with the plan.
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Annotations/CText.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/PlanWindowFixture.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/IProductExt.h"
#include "UI/Qt/Library/IProjectTreeController.h"
#include "UI/Qt/Library/IProjectTreeModel.h"
#include "UI/Qt/Library/IProjectTreeOutlineView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IProductExt;
using quillo::IProjectTreeController;
using quillo::IProjectTreeModel;

// Has no geometry and reports a fixed box of one unit, which gives the fixture's chair an extent
// without loading a mesh.
class BoxItem : public CRepresentItem3D {
public:
    Ogre::AxisAlignedBox get3DBounds() const override { return Ogre::AxisAlignedBox(0, 0, 0, 1, 1, 1); }
};

TEST(ProductWrappers, aRowKeepsItsProductAliveAndTellsItsKindByItsFlags) {
    ASSERT_TRUE(shellEngineStarted());
    IProductExt none(nullptr);
    EXPECT_EQ(none.getObject(), nullptr);
    // Declared before the text and the row, so it is destroyed after them and outlives the
    // references they hold to its product.
    CProject preview(nullptr, CProject::SKY_None);
    CObjPointer<CText> text = CText::createEmptyText(preview.getCurrentBuildingStorey(), CXPoint(0, 0), 1.0f);
    // The storey may hold references of its own, so the checks compare with this starting count
    // and not with a fixed number.
    const int32_t before = text->getRefCount();
    {
        // A row adds exactly one reference and gives it back when it goes out of scope at the end
        // of this block.
        auto row = quillo::IProduct::allocWithProduct(text.get());
        EXPECT_EQ(text->getRefCount(), before + 1);
        EXPECT_EQ(row->getObject(), text.get());
    }
    EXPECT_EQ(text->getRefCount(), before);
    IProductExt row(text.get());
    struct Case {
        uint64_t flags;
        int32_t kind;
    };
    // Bit 4 gives kind 8 and bit 1 gives kind 3; with neither of them the kind is 1. Bit 2 has no
    // influence: 2 gives the same kind as 0, 3 the same as 1, and 6 the same as 4.
    for (const Case& c : {Case{0, 1}, Case{2, 1}, Case{1, 3}, Case{3, 3}, Case{4, 8}, Case{6, 8}}) {
        row.setFlags(c.flags);
        EXPECT_EQ(row.getProjectTreeItem().m_kind, c.kind) << c.flags;
    }
    row.setTitle("Armchair");
    // Passes the row its own title, which may refer to the very string being replaced. The title
    // has to survive that.
    row.setTitle(row.getTitle());
    EXPECT_EQ(row.getTitle(), "Armchair");
}

TEST(ProjectTreeTags, storeysAreTaggedByBuildingAndLevelAndLevelsBeyondSixteenBitsGetNone) {
    struct Case {
        int building, level, tag;
        bool ok;
    };
    // The tag is building * 0x10000 + 0x8000 + level, so building 1 at level -1 gives 0x10000 +
    // 0x7FFF = 0x17FFF. Level 32768 would run over into the next building's tags, and level -32768
    // of building 0 would give 0, the tag that stands for all storeys. Both are refused, as is a
    // negative building.
    for (const Case& c : {Case{0, -1, 0x7FFF, true}, Case{0, 0, 0x8000, true}, Case{0, 1, 0x8001, true},
                          Case{1, -1, 0x17FFF, true}, Case{1, 0, 0x18000, true}, Case{0, 32767, 0xFFFF, true},
                          Case{0, -32767, 0x0001, true}, Case{0, 32768, 0, false}, Case{0, -32768, 0, false},
                          Case{-1, 0, 0, false}}) {
        int tag = 0;
        EXPECT_EQ(IProjectTreeController::storeyTag(c.building, c.level, tag), c.ok) << c.level;
        if (c.ok) {
            EXPECT_EQ(tag, c.tag) << c.building << " " << c.level;
        }
    }
    // Without a product there is no key, and the result is an empty string whatever the second
    // argument.
    EXPECT_EQ(IProjectTreeModel::projectKeyForCProduct(nullptr, 3), "");
}

// Opens a window whose ground storey holds two walls meeting at (4, 0), a chair and a text, then
// shows that storey in the project tree. The plain pointers to them stay usable because the storey
// owns the products.
class ProjectTree : public PlanWindowTest {
protected:
    void SetUp() override {
        PlanWindowTest::SetUp();
        storedTab = CSettings::getSingleton()->APGetLibraryTab();
        libraryShown = CSettings::getSingleton()->APGetVisibilityLibrary();
        window = openWindow();
        window->setLibraryVisible(true);
        project = window->getProject();
        storey = project->getCurrentBuildingStorey();
        wallA = addWall(CXPoint(0, 0), CXPoint(4, 0));
        wallB = addWall(CXPoint(4, 0), CXPoint(4, 3));
        CObjPointer<CFurniture> furniture(new CFurniture(storey, true));
        furniture->createRepresentation(MODEL_VIEW, 1.0f)->insertItemAt(CObjPointer<CRepresentItem>(new BoxItem), 0);
        furniture->setCustomName("Chair");
        storey->addProduct(furniture.get());
        chair = furniture.get();
        CObjPointer<CText> note = CText::createEmptyText(storey, CXPoint(1, 1), 1.0f);
        // Added as an auxiliary product, so its row sits beneath a group row. The tests on groups
        // reach that row as the parent of the text's index.
        storey->addAuxiliaryProduct(note.get());
        text = note.get();
        // Runs before the tree is opened, so that the window has already taken in the new products
        // when the rows are built.
        window->updateUserInterface();
        panel = window->getEmbeddedLibraryController();
        ASSERT_TRUE(panel);
        ASSERT_TRUE(panel->selectTabByTag(2));
        tree = panel->getProjectTreeController();
        // The tag of building 0, level 0: 0 + 0x8000 + 0.
        tree->changeCategoryByTag(0x8000);
        QApplication::processEvents();
    }
    // Later windows of the process open as the settings were.
    void TearDown() override {
        CSettings::getSingleton()->APSetLibraryTab(storedTab);
        CSettings::getSingleton()->APSetLibraryVisible(libraryShown);
        PlanWindowTest::TearDown();
    }
    // The wall is created at its start point, handed to the storey and only then stretched by
    // moving its control 2 to the end point. The returned pointer is not counted; the storey keeps
    // the wall.
    CWall* addWall(CXPoint from, CXPoint to) {
        CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(from.x, from.y, 0), 2.5f, 0.2f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, to, false);
        return wall.get();
    }
    // Finds the product's row by its key and gives an invalid index if there is none. Tests call
    // this again after a reload instead of storing the index, since the row's position can change.
    QModelIndex indexOf(CProduct* product, int column = 0) {
        const auto found = tree->rows().find(IProjectTreeModel::projectKeyForCProduct(product, 0));
        return found == tree->rows().end() ? QModelIndex() : tree->model()->indexOfRow(found->second.get(), column);
    }
    void clickColumn(CProduct* product, int column) {
        const QModelIndex index = indexOf(product, column);
        ASSERT_TRUE(index.isValid());
        quillo::IProjectTreeOutlineView* outline = tree->outlineView();
        // A row outside the visible part has no place in the viewport to click on, so it is
        // scrolled into view before its rectangle is taken.
        outline->scrollTo(index);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualRect(index).center());
        QApplication::processEvents();
    }
    // Asks about the first column only, which is enough when rows are selected whole. A product
    // without a row counts as not selected.
    bool rowSelected(CProduct* product) {
        return tree->outlineView()->selectionModel()->isSelected(indexOf(product));
    }
    int storedTab = 1;
    bool libraryShown = true;
    quillo::IMainWindow* window = nullptr;
    CProject* project = nullptr;
    CBuildingStorey* storey = nullptr;
    CWall* wallA = nullptr;
    CWall* wallB = nullptr;
    CProduct* chair = nullptr;
    CProduct* text = nullptr;
    quillo::ILibraryController* panel = nullptr;
    IProjectTreeController* tree = nullptr;
};

TEST_F(ProjectTree, theStoreysRowsFormAConsistentModelThatKeepsItsRowsAcrossReloads) {
    // Stays attached for the whole test, so the reload and the change of category below are
    // checked as well. Fatal mode ends the program at the first inconsistency.
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(indexOf(wallA).isValid());
    ASSERT_TRUE(indexOf(chair).isValid());
    EXPECT_EQ(indexOf(chair).data().toString(), "Chair");
    // Remembers the address of the row object, not its content: after the reload the same object
    // must be found, not an equal one made anew.
    const IProductExt* before = tree->model()->rowOf(indexOf(chair));
    tree->updateProjectTree();
    EXPECT_EQ(tree->model()->rowOf(indexOf(chair)), before) << "the same row object after a reload";
    // The storey menu: its storey, then "All Storeys" with tag 0.
    bool groundListed = false;
    for (QAction* item : tree->storeyMenu()->actions())
        groundListed = groundListed || item->data().toInt() == 0x8000;
    EXPECT_TRUE(groundListed);
    EXPECT_EQ(tree->storeyMenu()->actions().last()->data().toInt(), 0);
    tree->changeCategoryByTag(0);
    // The choice is also written to the project's interface settings, where 0 stands for all
    // storeys.
    EXPECT_EQ(project->getInterfaceSettings().m_projectTreeCategory, 0);
    const QModelIndex top = tree->model()->index(0, 0);
    ASSERT_TRUE(top.isValid());
    EXPECT_TRUE(top.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(top.data(Qt::DecorationRole).isNull()) << "top rows of a building show no icon";
}

// The rule under test: a click on the eye of an unselected row changes that row alone and selects
// it, while a click on a selected row gives all selected rows the clicked row's new state.
TEST_F(ProjectTree, anEyeChangesTheClickedRowAloneOrEverySelectedRow) {
    project->getSelection()->selectProduct(CObjPointer<CProduct>(wallA));
    project->getSelection()->selectProduct(CObjPointer<CProduct>(wallB));
    window->updateUserInterface();
    // The walls were selected in the document, so the tree has to be told to take that selection
    // over before the click.
    tree->updateSelection(false);
    ASSERT_TRUE(rowSelected(wallA) && rowSelected(wallB));
    clickColumn(chair, IProjectTreeModel::kVisibility);
    EXPECT_FALSE(chair->isVisible());
    EXPECT_TRUE(wallA->isVisible() && wallB->isVisible());
    EXPECT_TRUE(rowSelected(chair) && !rowSelected(wallA)) << "the clicked row became the selection";
    // Hidden as one step of the document's undo.
    window->updateUserInterface();

    // Selects the hidden chair and the visible wallB together. The click on wallB turns it from
    // visible to hidden, and the chair stays hidden because it receives that state instead of
    // being toggled. The later click on the chair shows both in the same way, with wallA
    // untouched.
    tree->outlineView()->selectionModel()->select(
        QItemSelection(indexOf(chair), indexOf(chair, 2)), QItemSelectionModel::Select);
    tree->outlineView()->selectionModel()->select(
        QItemSelection(indexOf(wallB), indexOf(wallB, 2)), QItemSelectionModel::Select);
    clickColumn(wallB, IProjectTreeModel::kVisibility);
    EXPECT_FALSE(wallB->isVisible());
    EXPECT_FALSE(chair->isVisible()) << "the clicked row's new state for every selected row";
    EXPECT_TRUE(wallA->isVisible());
    clickColumn(chair, IProjectTreeModel::kVisibility);
    EXPECT_TRUE(chair->isVisible() && wallB->isVisible());
}

TEST_F(ProjectTree, unlockingByThePadlockSelectsTheProductAndLockingLeavesTheSelection) {
    clickColumn(chair, IProjectTreeModel::kLockStatus);
    EXPECT_TRUE(chair->isLocked());
    // Empties the selection, so that finding the chair selected at the end can only come from the
    // unlocking click.
    project->getSelection()->deselectAll();
    window->updateUserInterface();
    tree->updateSelection(false);
    EXPECT_FALSE(project->getSelection()->isSelectedProduct(chair));
    EXPECT_FALSE(tree->model()->flags(indexOf(chair)) & Qt::ItemIsEditable) << "a locked product keeps its name";
    clickColumn(chair, IProjectTreeModel::kLockStatus);
    EXPECT_FALSE(chair->isLocked());
    EXPECT_TRUE(project->getSelection()->isSelectedProduct(chair));
}

TEST_F(ProjectTree, aRenameEndsOnReturnOrTabOnTheSameRow) {
    struct Case {
        Qt::Key key;
        const char* name;
    };
    for (const Case& c : {Case{Qt::Key_Return, "Armchair"}, Case{Qt::Key_Tab, "Stool"}}) {
        // Looked up anew on each pass, as the previous rename may have changed the row's position.
        const QModelIndex index = indexOf(chair);
        tree->outlineView()->setFocus();
        tree->outlineView()->setCurrentIndex(index);
        tree->outlineView()->edit(index);
        QApplication::processEvents();
        auto* editor = tree->outlineView()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor) << c.name;
        editor->selectAll();
        QTest::keyClicks(editor, c.name);
        // Qt's item delegates normally answer Tab by moving on to edit the next item. Here Tab has
        // to behave like Return: the name is stored, the current row stays and no editor remains
        // open.
        QTest::keyClick(editor, c.key);
        QApplication::processEvents();
        EXPECT_EQ(chair->getCustomName(), c.name);
        EXPECT_EQ(tree->outlineView()->currentIndex().row(), indexOf(chair).row()) << c.name;
        EXPECT_FALSE(tree->outlineView()->isEditing()) << c.name;
        // The closed editor goes, so that the next edit's is the only one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ProjectTree, rowsAndThePlanSelectEachOtherAndAnAnnotationOpensItsGroup) {
    // This direction needs no update call: selecting the row changes the document's selection at
    // once.
    tree->outlineView()->selectionModel()->select(QItemSelection(indexOf(chair), indexOf(chair, 2)),
                                                  QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(project->getSelection()->isSelectedProduct(chair));
    EXPECT_EQ(project->getSelection()->selectionCount(), 1);

    // Now the other way round. The text is selected in the document, and its row can only be seen
    // if the group above it is opened too.
    project->getSelection()->deselectAll();
    project->getSelection()->selectProduct(CObjPointer<CProduct>(text));
    window->updateUserInterface();
    QApplication::processEvents();
    ASSERT_TRUE(indexOf(text).isValid());
    EXPECT_TRUE(tree->outlineView()->isExpanded(indexOf(text).parent())) << "Auxiliary Objects opened";
    // The group row has no product of its own. Its title is the one the helper makes for the
    // storey together with the number 3.
    EXPECT_EQ(indexOf(text).parent().data().toString().toStdString(),
              CProjectTreeHelper::getTitleName(CProjectTreeItem(CObjPointer<CProduct>(storey), 3)));
    EXPECT_TRUE(rowSelected(text));
    EXPECT_FALSE(rowSelected(chair));
}

// The rows a user opens and closes are kept in the model, and a tree built again opens what the
// model says is open.
TEST_F(ProjectTree, theModelKeepsWhichRowsAreOpen) {
    const QModelIndex group = indexOf(text).parent();
    ASSERT_TRUE(group.isValid());
    // Taken before the tree is rebuilt, so that the open state can be read and set without going
    // through a row or an index.
    const CProjectTreeItem item = tree->model()->rowOf(group)->getProjectTreeItem();
    quillo::IProjectTreeOutlineView* outline = tree->outlineView();
    outline->collapse(group);
    EXPECT_FALSE(CProjectTreeHelper::isExpanded(item));
    outline->expand(group);
    EXPECT_TRUE(CProjectTreeHelper::isExpanded(item));
    // Ends the round trip with the row closed. The model's state is then set to open behind the
    // view's back, so only the rebuild can open the row.
    outline->collapse(group);
    EXPECT_FALSE(CProjectTreeHelper::isExpanded(item));
    CProjectTreeHelper::setExpanded(item, true);
    tree->updateProjectTree();
    QApplication::processEvents();
    EXPECT_TRUE(outline->isExpanded(indexOf(text).parent())) << "opened by the model";
}

} // namespace
} // namespace quillotest
