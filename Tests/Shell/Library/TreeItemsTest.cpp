// The outlines' toolkit: tree items with their lazily made child lists, project tree items kept
// across incremental reloads, the disclosure images and the outline that paints its selection.
#include "UI/Qt/Controls/ICommonOutlineView.h"
#include "UI/Qt/Controls/IDisclosureCell.h"
#include "UI/Qt/Library/IProjectTreeItem.h"
#include "UI/Qt/Library/ITreeItemWithTitle.h"

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quillotest {
namespace {

using quillo::ICommonOutlineView;
using quillo::IDisclosureCell;
using quillo::IProjectTreeItem;
using quillo::ITreeItem;
using quillo::ITreeItemWithTitle;
using zelkcore::CProjectTreeItem;

// The kind is the one thing that tells these items apart, since the first argument stays at its
// default. Items are made shared because addChild takes them that way.
std::shared_ptr<IProjectTreeItem> entry(int kind) {
    return std::make_shared<IProjectTreeItem>(CProjectTreeItem({}, kind));
}

// Lists the direct children in their order and goes no deeper. The cast relies on the children
// being IProjectTreeItem objects, which holds for trees filled through entry().
std::vector<int> kindsOf(const IProjectTreeItem& parent) {
    std::vector<int> kinds;
    for (size_t i = 0; i < parent.numberOfChildren(); ++i)
        kinds.push_back(static_cast<IProjectTreeItem*>(parent.childAtIndex(i))->projectTreeItem()->m_kind);
    return kinds;
}

TEST(ITreeItem, theListIsMadeOnFirstNeedAndAnItemStaysAGroupOnceItHadOne) {
    ITreeItemWithTitle item("Storey");
    EXPECT_FALSE(item.isGroupItem());
    // The lookups before the first add must not make the list: getChildren() would otherwise
    // answer an empty list instead of null, and the item would already count as a group.
    EXPECT_EQ(item.getChildren(), nullptr);
    EXPECT_EQ(item.childAtIndex(0), nullptr);
    EXPECT_EQ(item.addChild(std::make_shared<ITreeItemWithTitle>("Wall")), 0u) << "a fresh item answers 0";
    EXPECT_EQ(item.addChild(std::make_shared<ITreeItemWithTitle>("Door")), 1u);
    EXPECT_TRUE(item.isGroupItem());

    // Out of the list, or without an item, nothing changes.
    const auto window = std::make_shared<ITreeItemWithTitle>("Window");
    // Two children make 0 and 1 the valid places, so a replace at 2 is one past the end and an
    // insert at 3 would leave a gap. The null replacement at 0 must leave "Wall" where it is.
    item.replaceChildAtIndex(2, window);
    item.replaceChildAtIndex(0, nullptr);
    item.insertChild(window, 3);
    ASSERT_EQ(item.numberOfChildren(), 2u);
    EXPECT_EQ(static_cast<ITreeItemWithTitle*>(item.childAtIndex(0))->getTitle(), "Wall");
    EXPECT_EQ(item.childAtIndex(2), nullptr);
    // An insert inside the list pushes the rest back: Wall, Door becomes Wall, Window, Door.
    item.insertChild(window, 1);
    EXPECT_EQ(item.childAtIndex(1), window.get());
    // The same object already sits at index 1, so a replace also accepts an item that the list
    // holds.
    item.replaceChildAtIndex(0, window);
    EXPECT_EQ(item.childAtIndex(0), window.get());

    // Being a group depends on the list existing and not on its count, so the item differs from a
    // fresh one even with no children left.
    item.removeAllObjects();
    EXPECT_EQ(item.numberOfChildren(), 0u);
    EXPECT_TRUE(item.isGroupItem()) << "an emptied list is still a list";
    ASSERT_NE(item.getChildren(), nullptr);
}

TEST(IProjectTreeItem, aDeepSearchLooksIntoSubtreesOnlyAfterTheDirectChildren) {
    IProjectTreeItem root(CProjectTreeItem({}, 0));
    EXPECT_EQ(root.findChildProjectTreeItem(CProjectTreeItem({}, 7), true), nullptr) << "no children";
    const auto first = entry(1);
    const auto nested = entry(7);
    first->addChild(nested);
    root.addChild(first);
    // The children of the root are just `first`, of kind 1. The item of kind 7 lies one level
    // further down, out of reach unless the search is deep.
    EXPECT_EQ(root.findChildProjectTreeItem(CProjectTreeItem({}, 7), false), nullptr);
    EXPECT_EQ(root.findChildProjectTreeItem(CProjectTreeItem({}, 7), true), nested.get());
    // A direct child of the same kind, even after the subtree that holds one, wins.
    const auto direct = entry(7);
    // The root now holds `first` (kind 1, with a 7 inside) and then `direct` (kind 7). A plain
    // depth-first walk would meet the nested one first, so the expected answer proves that
    // siblings are compared before any subtree is entered.
    root.addChild(direct);
    EXPECT_EQ(root.findChildProjectTreeItem(CProjectTreeItem({}, 7), true), direct.get());
    EXPECT_TRUE(first->expandable());
    EXPECT_FALSE(direct->expandable());
}

// Walks through one reload cycle: clear the flags, mark what is found again, then remove what
// stayed unmarked. Clearing must come first, or marks from an earlier round would keep stale items
// alive.
TEST(IProjectTreeItem, aReloadKeepsTheItemsMarkedUsedInTheirOrderWithTheirUsedSubtrees) {
    IProjectTreeItem root(CProjectTreeItem({}, 0));
    for (int kind = 1; kind <= 5; ++kind)
        root.addChild(entry(kind));
    auto* second = static_cast<IProjectTreeItem*>(root.childAtIndex(1));
    second->addChild(entry(21));
    second->addChild(entry(22));
    // Flags are set on three levels, the root, its child and a grandchild, so that the clearing
    // below has something to undo at the deepest one.
    root.setUsedFlag(true);
    second->setUsedFlag(true);
    static_cast<IProjectTreeItem*>(second->childAtIndex(1))->setUsedFlag(true);

    root.setAllItemsUnused();
    EXPECT_FALSE(static_cast<IProjectTreeItem*>(second->childAtIndex(1))->isUsed()) << "the flags go all the way down";
    // Kind 4 is marked before kind 2, yet the expected result is 2, 4: the survivors keep their
    // list order, not the order of marking.
    root.findChildProjectTreeItem(CProjectTreeItem({}, 4), false)->setUsedFlag(true);
    root.findChildProjectTreeItem(CProjectTreeItem({}, 2), false)->setUsedFlag(true);
    root.findChildProjectTreeItem(CProjectTreeItem({}, 22), true)->setUsedFlag(true);
    // Removal works on both levels: 1, 3 and 5 leave the root and 21 leaves `second`. The raw
    // pointer `second` stays usable because its item, kind 2, was marked.
    root.removeAllUnusedItems();
    EXPECT_EQ(kindsOf(root), (std::vector<int>{2, 4}));
    EXPECT_EQ(kindsOf(*second), (std::vector<int>{22}));
}

TEST(IDisclosureCell, theImageIsNamedAfterStateSideAndWeightAndTintedUnlessHighlighted) {
    struct Case {
        int state, position;
        bool bold;
        const char* name;
    };
    // State 1 gives "down" whichever side is passed. The side matters in state 0, where it picks
    // left or right, and bold adds a suffix.
    for (const Case& c : {Case{1, IDisclosureCell::kImageLeft, false, "disclosure_down"},
                          Case{0, IDisclosureCell::kImageLeft, false, "disclosure_left"},
                          Case{0, 0, false, "disclosure_right"}, Case{1, 0, true, "disclosure_down_bold"},
                          Case{0, 0, true, "disclosure_right_bold"}})
        EXPECT_EQ(IDisclosureCell::imageName(c.state, c.position, c.bold), c.name) << c.name;

    // The cell gets its pictures from this callback. Recording the calls shows which name and
    // highlight flag it asked for, and the plain red picture makes a tint easy to see.
    std::vector<std::pair<std::string, bool>> asked;
    IDisclosureCell cell([&asked](const std::string& name, bool highlighted) {
        asked.emplace_back(name, highlighted);
        QPixmap red(8, 8);
        red.fill(Qt::red);
        return red;
    });
    cell.setIsBold(true);
    const QColor label(10, 20, 30);
    EXPECT_EQ(cell.image(1, 0, true, label).toImage().pixelColor(4, 4), QColor(Qt::red)) << "highlighted: untinted";
    EXPECT_EQ(asked.back(), std::make_pair(std::string("disclosure_down_bold"), true));
    EXPECT_EQ(cell.image(1, 0, false, label).toImage().pixelColor(4, 4), label);

    // Another bezel style, or no image, is left to the style.
    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // Bezel style 1 is not the disclosure style, so the cell must answer false and leave the
    // drawing to its caller.
    EXPECT_FALSE(cell.drawBezel(painter, QRect(0, 0, 20, 20), 1, 1, 0, true, label));
    EXPECT_TRUE(cell.drawBezel(painter, QRect(0, 0, 21, 21), IDisclosureCell::kDisclosureBezelStyle, 1, 0, true, label));
    // Painting ends before the pixels are read and before `other` starts on the same image, as Qt
    // allows one active painter per device.
    painter.end();
    // Centred on whole pixels: (21 - 8) / 2 rounds down to 6.
    EXPECT_EQ(canvas.pixelColor(6, 6), QColor(Qt::red));
    // The 8 pixel picture covers 6 to 13, so this pixel lies just outside its corner. Together
    // with the red one at (6, 6) it fixes the position exactly.
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
    IDisclosureCell none([](const std::string&, bool) { return QPixmap(); });
    QPainter other(&canvas);
    EXPECT_FALSE(none.drawBezel(other, QRect(0, 0, 20, 20), IDisclosureCell::kDisclosureBezelStyle, 0, 0, false, label));
}

TEST(ICommonOutlineView, theSelectedRowIsFilledWholeAndEachRowAsksForItsOwnMenu) {
    QStandardItemModel model;
    for (const char* title : {"Walls", "Doors", "Windows"})
        model.appendRow(new QStandardItem(title));
    ICommonOutlineView view;
    view.setModel(&model);
    view.resize(200, 120);
    view.show();
    // Row rectangles and the grabbed picture depend on a laid out view, so the test waits until
    // the window is really shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.selectionModel()->select(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    const QRect row = view.visualRect(model.index(1, 0));
    const QImage shot = view.viewport()->grab().toImage();
    // The fill reaches the right edge of the viewport, past the cell's text.
    EXPECT_EQ(shot.pixelColor(view.viewport()->width() - 2, row.center().y()), view.selectionFillColour());
    // The same column in an unselected row must differ, or the check above would also pass if the
    // fill were simply the viewport's background.
    EXPECT_NE(shot.pixelColor(view.viewport()->width() - 2, view.visualRect(model.index(0, 0)).center().y()),
              view.selectionFillColour());

    std::vector<int> rows;
    QMenu menu;
    // The callback notes the row it is asked about and gives no menu, so the list of rows records
    // how points are turned into indexes.
    view.setMenuForRow([&rows, &menu](const QModelIndex& index) {
        rows.push_back(index.row());
        return index.isValid() ? nullptr : nullptr;
    });
    EXPECT_EQ(view.menuForPoint(view.visualRect(model.index(2, 0)).center()), nullptr);
    // Three short rows end well above y = 115 in a view 120 high. The point hits no row, and an
    // invalid index reports row -1.
    view.menuForPoint(QPoint(5, 115));
    EXPECT_EQ(rows, (std::vector<int>{2, -1})) << "below the last row the owner is asked with no row";
    (void)menu;
}

} // namespace
} // namespace quillotest
