// The inspector's Material page in a document window: the texture placement of the selected wall
// slots, what typed entries, steppers and the slider change, and what is refused.
#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/Qt/CXPasteboardQt.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Materials/IMaterialController.h"
#include "UI/Qt/Materials/IMaterialOutlineModel.h"
#include "UI/Qt/Materials/IMaterialOutlineView.h"
#include "UI/Qt/Window/ISplitView.h"

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSlider>
#include <QToolButton>

#include <limits>
#include <string>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IMaterialController;

// Opens the Material page for one selected wall, with its slots selected in the collector that the
// page and the tests share. The undo stack starts empty, so canUndo() speaks of the test's own
// edits.
class InspectorMaterialPage : public ObjectPagesTest {
protected:
    void SetUp() override {
        ObjectPagesTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone. Without this check
        // the code below would go on with a window or project that may not have been made.
        if (HasFatalFailure())
            return;
        wall = addWall({0, 0}, {4, 0});
        m_project->getSelection()->selectProduct(wall.get());
        m_inspector->switchToMaterialsTab();
        page = dynamic_cast<IMaterialController*>(m_inspector->materialController());
        ASSERT_NE(page, nullptr);
        // The collector belongs to the UI controller and is merely pointed to here. The wall must
        // be selected and the tab switched before this, so that it has items to offer.
        collector = &m_project->getUIController()->getInspectorCollector<CMaterialSelectionCollector>();
        ASSERT_FALSE(collector->m_items.empty());
        // Selecting every collected item makes an entry apply to all the wall's slots. The
        // controls are refreshed afterwards so that they show this selection.
        collector->setSelectedItems(collector->m_items);
        page->refreshControls();
        m_window->getDocument()->undoStack()->removeAllActions();
    }
    // Members outlive TearDown, so the wall's reference is dropped by hand before the base class
    // takes down what the wall belongs to.
    void TearDown() override {
        wall = CObjPointer<CWall>();
        ObjectPagesTest::TearDown();
    }
    // Handling an event may post further ones, so several rounds are run to let follow-up updates
    // arrive too.
    void settle() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // Asks the collector anew at each call, so the answer follows edits and undo instead of a
    // stored copy.
    CTextureTransformMultiValue transform() const { return collector->getSelectionTextureTransform(); }
    // Puts the text into the field and hands the field to the page, as a finished entry would be.
    // The result tells whether the page took it. A second overload takes a float and skips the
    // text.
    bool enter(EPropertyKey key, const QString& text) {
        page->fieldOfKey(key)->setText(text);
        return page->setTextureTransformProperty(key, page->fieldOfKey(key));
    }

    CObjPointer<CWall> wall;
    IMaterialController* page = nullptr;
    CMaterialSelectionCollector* collector = nullptr;
};

TEST_F(InspectorMaterialPage, clearingAnyFieldChangesNothing) {
    ASSERT_TRUE(page->textureTransformBox()->isVisibleTo(page));
    // A placement other than the default is set first. If a cleared field were read as 0, the
    // offset would drop from 0.25 to 0 and the comparison of the saved documents would show it.
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kOffsetX, 0.25f));
    // The offset just set is an undo step of its own and has to go, or canUndo() would be true
    // whatever the empty fields do.
    m_window->getDocument()->undoStack()->removeAllActions();
    const std::string before = saved(*m_window);
    for (EPropertyKey key : {IMaterialController::kTileWidth, IMaterialController::kTileHeight,
                             IMaterialController::kOffsetX, IMaterialController::kOffsetY, IMaterialController::kAngle})
        for (const QString& empty : {QString(), QString("   ")})
            EXPECT_FALSE(enter(key, empty)) << key;
    settle();
    EXPECT_TRUE(m_asked.empty()) << "an empty field is no entry to refuse";
    EXPECT_FALSE(m_window->getDocument()->undoStack()->canUndo());
    EXPECT_EQ(saved(*m_window), before) << firstDifference(saved(*m_window), before);
}

TEST_F(InspectorMaterialPage, valuesOutsideTheirRangeOrNotNumbersAreRefusedWithTheRange) {
    const std::string before = saved(*m_window);
    struct Case {
        EPropertyKey key;
        const char* text;
        const char* limit;
    };
    // Each case names a text and one end of the range that the message must mention. This need not
    // be the end that was crossed: 101 is above the offset's range, and -100 is looked for. "1e40"
    // is a valid number but exceeds what a float can hold, about 3.4e38.
    const Case cases[] = {
        {IMaterialController::kTileWidth, "0", "100"},   {IMaterialController::kTileHeight, "200", "100"},
        {IMaterialController::kOffsetX, "101", "-100"},  {IMaterialController::kAngle, "200", "-180"},
        {IMaterialController::kAngle, "nan", "180"},     {IMaterialController::kOffsetY, "inf", "-100"},
        {IMaterialController::kTileWidth, "1e40", "100"}, {IMaterialController::kOffsetX, "abc", "-100"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(enter(c.key, c.text)) << c.text;
        EXPECT_TRUE(page->lastRefusedEntry().contains(c.limit)) << c.text << ": " << page->lastRefusedEntry().toStdString();
    }
    // The float overload has to refuse this as well. NaN compares false with both ends of a range,
    // so a check written as "below the minimum or above the maximum" would let it through.
    EXPECT_FALSE(page->setTextureTransformProperty(IMaterialController::kOffsetX,
                                                   std::numeric_limits<float>::quiet_NaN()));
    settle();
    EXPECT_FALSE(m_window->getDocument()->undoStack()->canUndo());
    EXPECT_EQ(saved(*m_window), before);
}

TEST_F(InspectorMaterialPage, anAngleShowsNegatedOnTheSliderAndAnEntryIsOneUndoStep) {
    ASSERT_TRUE(enter(IMaterialController::kAngle, "30"));
    // The slider runs the other way round: 30 typed gives -30 there, while the stored rotation
    // stays 30. Code that reads the slider has to turn the sign back.
    EXPECT_EQ(page->angleSlider()->value(), -30);
    EXPECT_FLOAT_EQ(transform().m_rotation.getValue(), 30.0f);
    // One value stands for the whole selection, so the entry reached the selected slots alike. The
    // single undo below then takes it back to 0.
    EXPECT_TRUE(transform().m_rotation.isSingle());
    m_window->getDocument()->undoStack()->undo();
    EXPECT_FLOAT_EQ(transform().m_rotation.getValue(), 0.0f);
}

TEST_F(InspectorMaterialPage, keepingTheRatioBeepsWhereTheOtherSideWouldBeTooSmall) {
    // The ratio is released first so that the sides can be set independently, to 1.0 and 0.5.
    // Locking it afterwards fixes 2:1 for the entries below.
    page->aspectRatioButton()->setChecked(false);
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kTileWidth, 1.0f));
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kTileHeight, 0.5f));
    page->aspectRatioButton()->setChecked(true);
    const int beeps = page->beepCount();
    // At 2:1 a width of 0.01 would need a height of 0.005. The entry is refused as a whole, so the
    // width does not change either, and one beep tells the user.
    EXPECT_FALSE(enter(IMaterialController::kTileWidth, "0.01"));
    EXPECT_EQ(page->beepCount(), beeps + 1);
    EXPECT_FLOAT_EQ(transform().m_sizeU.getValue(), 1.0f);
    EXPECT_FLOAT_EQ(transform().m_sizeV.getValue(), 0.5f);
    // The height is scaled along with the width: 0.5 * 2 / 1.0 = 1.0.
    ASSERT_TRUE(enter(IMaterialController::kTileWidth, "2"));
    EXPECT_FLOAT_EQ(transform().m_sizeV.getValue(), 1.0f) << "the height follows the width";
}

// The page's outline of slots over two walls: `first` selected, sides "Plaster" and "Brick";
// `second`, sides "Tiles" and a reflective plaster, selected only where a test says so.
class InspectorMaterialSlots : public InspectorMaterialPage {
protected:
    void SetUp() override {
        InspectorMaterialPage::SetUp();
        if (HasFatalFailure())
            return;
        second = addWall({0, 3}, {4, 3});
        // A failed ASSERT inside name() leaves that helper alone. The wrapper passes the failure
        // on, so that SetUp stops as well.
        ASSERT_NO_FATAL_FAILURE(name(wall.get(), "Plaster", "Brick"));
        ASSERT_NO_FATAL_FAILURE(name(second.get(), "Tiles", "Plaster/2/_reflection"));
        // The outline follows the product selection when the controls are updated, so the
        // selection comes first. Model and view are fetched after that.
        select({wall.get()});
        page->updateControls();
        outline = page->outlineView();
        model = page->outlineModel();
        // Naming the sides went through commands, so the steps they may have left are dropped
        // before a test counts its own.
        stack()->removeAllActions();
    }
    void TearDown() override {
        second = CObjPointer<CWall>();
        InspectorMaterialPage::TearDown();
    }
    // Through the commands, as the window's walls keep their materials only that way.
    void name(CWall* on, const char* side0, const char* side1) {
        const CObjPointer<CProduct> product(on);
        for (unsigned v = 0; v < 2; ++v) {
            // The current placement is read and passed back with the new name, so naming a side
            // leaves its texture where it was. Virtual slots 0 and 1 are the wall's two sides and
            // must be translated into real material indexes first.
            const CTextureTransform transform = on->getMaterialTransform(on->getRealMaterialIndexFromVirtual(v));
            ASSERT_TRUE(m_project->getCommands(true)->setVirtualMaterial(product, int(v), v ? side1 : side0, &transform));
        }
    }
    // Uses the same translation from virtual to real slot as name(), so both mean the same side by
    // the same number.
    static std::string side(const CObjPointer<CWall>& of, unsigned virtualSlot) {
        return of->getMaterialNameAt(of->getRealMaterialIndexFromVirtual(virtualSlot));
    }
    QModelIndex productRow(int row = 0) const { return model->index(row, 0); }
    // The model has two levels: products at the top, their slots as children. An index made before
    // a reload should be asked for again.
    QModelIndex slotRow(int product, int slot) const { return model->index(slot, 0, productRow(product)); }
    QString title(const QModelIndex& row) const { return row.data(Qt::DisplayRole).toString(); }
    QStringList selectedTitles() const {
        QStringList titles;
        for (const QModelIndex& row : outline->selectionModel()->selectedRows(0))
            titles << title(row);
        // The order of selected rows follows how they were selected, so the titles are sorted and
        // the tests can compare them as a set that keeps duplicates.
        titles.sort();
        return titles;
    }
    void clickRow(const QModelIndex& row, Qt::KeyboardModifiers modifiers = {}) {
        // A row scrolled out of sight has its rectangle outside the viewport, and a click there
        // would miss it.
        outline->scrollTo(row);
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, modifiers, outline->visualRect(row).center());
        settle();
    }
    // A material as the catalog drags it.
    static QMimeData* materialDrag(const std::string& id, const CTextureTransform* transform = nullptr) {
        const CMaterialInfo info(id, std::string(), transform);
        const std::shared_ptr<CXData> payload = CXClipboard::encodeContentVector({info.asData()});
        auto* mime = new QMimeData;
        // The bytes are copied with their length, so zero bytes survive and the drag data does not
        // depend on the payload, which is gone after the return. The caller owns the result.
        mime->setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(CLibraryDataSource::kMaterialInfosType)),
                      QByteArray(static_cast<const char*>(payload->bytes()), qsizetype(payload->length())));
        return mime;
    }

    CObjPointer<CWall> second;
    // Both belong to the page and are valid as long as it is; the fixture does not delete them.
    quillo::IMaterialOutlineView* outline = nullptr;
    quillo::IMaterialOutlineModel* model = nullptr;
};

TEST_F(InspectorMaterialSlots, theOutlineListsTheSelectedWallsSidesAndOpensOnlyNewlyShownProducts) {
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(title(productRow()).toStdString(), CProjectTreeHelper::getTitleName(wall.get()));
    ASSERT_EQ(model->rowCount(productRow()), 2);
    EXPECT_EQ(title(slotRow(0, 0)), "Plaster");
    EXPECT_EQ(title(slotRow(0, 1)), "Brick");
    // The icon sits in column 1 of the same row, while the titles come from column 0.
    EXPECT_EQ(slotRow(0, 1).siblingAtColumn(1).data(quillo::IMaterialOutlineModel::kPartIconRole).toString(),
              "nested_wall_right");
    EXPECT_TRUE(outline->isExpanded(productRow()));
    EXPECT_TRUE(outline->isEnabled());

    // The wall shown before keeps its closed row; the wall added to the selection opens.
    outline->collapse(productRow());
    // The row object is remembered to compare its address after the reload. Keeping the object is
    // what allows a closed row to be told from a newly shown one.
    const auto* firstItem = model->itemOf(productRow());
    select({wall.get(), second.get()});
    page->updateControls();
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->itemOf(productRow(0)), firstItem) << "row objects outlive a reload";
    EXPECT_FALSE(outline->isExpanded(productRow(0)));
    EXPECT_TRUE(outline->isExpanded(productRow(1)));
    EXPECT_EQ(title(slotRow(1, 1)), "Plaster") << "a reflective variant is named as its base";

    select({});
    page->updateControls();
    EXPECT_EQ(model->rowCount(), 0);
}

TEST_F(InspectorMaterialSlots, aProductRowClickSelectsTheSlotsOfItsSubSelectedPartAndAltSelectsSimilarSlots) {
    select({wall.get(), second.get()});
    page->updateControls();
    struct Case {
        int part;
        QStringList selected;
    };
    for (const Case& c : {Case{0, {"Plaster"}}, Case{1, {"Brick"}}}) {
        // The sub-selected part is set before the click, because the click on the product row
        // reads it to choose the slot: part 0 leads to "Plaster", part 1 to "Brick".
        m_project->getSelection()->setSelProductPart(wall.get(), c.part);
        clickRow(productRow(0));
        EXPECT_EQ(selectedTitles(), c.selected) << "part " << c.part << ", never the wall row";
        // The view and the collector must agree. Edits go to the collector's items, so a row that
        // merely looked selected would not be changed.
        ASSERT_EQ(collector->m_selectedItems.size(), 1u);
        EXPECT_EQ(collector->m_selectedItems.front().m_product.get(), static_cast<CProduct*>(wall.get()));
    }
    // Alt: every similar slot of both walls, the reflective one with them; Ctrl+Alt is no Alt.
    clickRow(slotRow(0, 0), Qt::AltModifier);
    EXPECT_EQ(selectedTitles(), QStringList({"Plaster", "Plaster"}));
    EXPECT_EQ(collector->m_selectedItems.size(), 2u);
    EXPECT_EQ(outline->selectionModel()->selectedRows(0).contains(slotRow(1, 1)), true);
    // With Ctrl held too, the proposed rows come back unchanged, so the widening depends on the
    // exact modifiers and not on Alt being among them.
    const QModelIndexList plain =
        page->selectionIndexesForProposedSelection({slotRow(1, 0)}, Qt::AltModifier | Qt::ControlModifier);
    EXPECT_EQ(plain, QModelIndexList({slotRow(1, 0)}));
    // The selection lives in the collector: a reload shows it again.
    clickRow(slotRow(1, 0));
    page->updateControls();
    EXPECT_EQ(selectedTitles(), QStringList({"Tiles"}));
}

TEST_F(InspectorMaterialSlots, theContextMenuFollowsTheClickedRowAndSelectsSimilarSlots) {
    select({wall.get(), second.get()});
    page->updateControls();
    clickRow(slotRow(0, 1));
    // Below the rows: the selection goes, the menu shows with nothing to act on.
    QMenu* menu = page->menuForRow(QModelIndex());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(selectedTitles().isEmpty());
    // Entries are found by object name and not by caption, so the test does not depend on their
    // wording.
    const auto action = [menu](const char* name) { return menu->findChild<QAction*>(name); };
    ASSERT_NE(action("selectAllSimilarMaterialsInObjectList"), nullptr);
    EXPECT_FALSE(action("selectAllSimilarMaterialsInObjectList")->isEnabled());
    EXPECT_FALSE(action("revealSelectionInCatalog")->isEnabled());
    EXPECT_EQ(page->menuForRow(productRow(1)), nullptr) << "an unselected product row shows no menu";
    // An unselected slot is selected alone.
    menu = page->menuForRow(slotRow(0, 0));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(selectedTitles(), QStringList({"Plaster"}));
    EXPECT_TRUE(action("selectAllSimilarMaterialsInObjectList")->isEnabled());
    EXPECT_TRUE(action("revealSelectionInCatalog")->isEnabled());
    // The menu entry reaches the same result as an Alt click: the clicked "Plaster" and the
    // reflective one on the second wall.
    action("selectAllSimilarMaterialsInObjectList")->trigger();
    settle();
    EXPECT_EQ(selectedTitles(), QStringList({"Plaster", "Plaster"}));
    EXPECT_EQ(collector->m_selectedItems.size(), 2u);
}

TEST_F(InspectorMaterialSlots, aSlotDragsOutAsItsMaterialAndPlacementOnlyWhenAlone) {
    // An offset other than the default makes it visible that the drag carries the slot's own
    // placement and not a fresh one.
    ASSERT_TRUE(page->setTextureTransformProperty(IMaterialController::kOffsetX, 0.25f));
    QPixmap image;
    std::unique_ptr<QMimeData> data(page->dragDataForRows({slotRow(0, 0)}, image));
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(image.isNull()) << "the slot's preview goes with the pointer";
    // The drag is read back through the clipboard classes, as a receiver would do it. The
    // pasteboard is given a plain pointer, so `data` has to stay alive while `carried` is used.
    const CXClipboard carried(std::shared_ptr<CXPasteboard>(std::make_shared<CXDragPasteboardQt>(data.get())));
    const CXClipboard::DataVector list = carried.getContentVector(CLibraryDataSource::kMaterialInfosType);
    ASSERT_EQ(list.size(), 1u);
    const std::shared_ptr<CMaterialInfo> info = CMaterialInfo::fromData(list.front());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_materialId, "Plaster");
    ASSERT_NE(info->m_transform, nullptr);
    EXPECT_FLOAT_EQ(info->m_transform->m_offsetU, 0.25f);
    EXPECT_EQ(page->dragDataForRows({slotRow(0, 0), slotRow(0, 1)}, image), nullptr) << "two slots";
    EXPECT_EQ(page->dragDataForRows({productRow()}, image), nullptr) << "a product row";
}

TEST_F(InspectorMaterialSlots, aMaterialDropsOnlyOntoSlotRowsAndPaintsThatSideInOneStep) {
    // Both drags say "Stone", but one carries a material reference and the other plain text. The
    // format decides whether a drop is possible, not the word.
    std::unique_ptr<QMimeData> stone(materialDrag("Stone"));
    QMimeData text;
    text.setText("Stone");
    EXPECT_EQ(page->validateDrop(stone.get(), productRow(), {}), Qt::IgnoreAction);
    EXPECT_EQ(page->validateDrop(&text, slotRow(0, 1), {}), Qt::IgnoreAction);
    // The action shown tells the two kinds of drop apart: a link paints the one slot under the
    // pointer, a copy with Alt paints the similar ones too.
    EXPECT_EQ(page->validateDrop(stone.get(), slotRow(0, 1), {}), Qt::LinkAction);
    EXPECT_EQ(page->validateDrop(stone.get(), slotRow(0, 1), Qt::AltModifier), Qt::CopyAction);

    // Damaged references and drops beside the slots change nothing.
    QMimeData damaged;
    // The type is right but the two bytes are no valid reference. Checking the format is therefore
    // not enough; the content has to be decoded before anything is changed.
    damaged.setData(QString::fromStdString(CXPasteboardQt::mimeTypeOf(CLibraryDataSource::kMaterialInfosType)),
                    QByteArray("\x01\x02"));
    EXPECT_FALSE(page->acceptDrop(&damaged, slotRow(0, 1), {}));
    EXPECT_FALSE(page->acceptDrop(stone.get(), productRow(), {}));
    EXPECT_FALSE(stack()->canUndo());

    // The selection is put on side 0 while the drop goes to side 1, so a drop that painted the
    // selection would be noticed.
    clickRow(slotRow(0, 0));
    expectOneStep([&] { EXPECT_TRUE(page->acceptDrop(stone.get(), slotRow(0, 1), {})); },
                  [&] {
                      EXPECT_EQ(side(wall, 1), "Stone");
                      EXPECT_EQ(side(wall, 0), "Plaster") << "the selected side is not the target";
                  });
    // Alt reaches the similar slots of the project, here of a wall that is not selected.
    stack()->undo();
    // The undo changed the wall's materials behind the outline, so its rows are brought up to date
    // before one of them is used as a target.
    page->updateControls();
    // "Similar" ignores the reflective suffix: a drop on "Plaster" also paints side 1 of the
    // second wall, named "Plaster/2/_reflection". "Brick" and "Tiles" are other materials and
    // stay.
    expectOneStep([&] { EXPECT_TRUE(page->acceptDrop(stone.get(), slotRow(0, 0), Qt::AltModifier)); },
                  [&] {
                      EXPECT_EQ(side(wall, 0), "Stone");
                      EXPECT_EQ(side(second, 1), "Stone");
                      EXPECT_EQ(side(wall, 1), "Brick");
                      EXPECT_EQ(side(second, 0), "Tiles");
                  });
}

TEST_F(InspectorMaterialSlots, thePickerFollowsTheWindowsViewsAndShowsTheHoveredMaterial) {
    QToolButton* picker = page->materialPickerButton();
    ASSERT_TRUE(picker->isEnabled()) << "the window has a plan";
    EXPECT_FALSE(picker->isChecked());
    EXPECT_TRUE(page->materialPickerInfoButton()->isVisibleTo(page));
    // The mode is set on the plan's controller and not through the button. The page then has to
    // pick up a change made elsewhere, which the notification announces.
    m_window->getPlanController()->setMaterialPickingMode(true);
    zelkcore::CXEventCenter::postNotification("Tool 2D Changed");
    settle();
    bool hasView = false;
    // The answer says whether picking is on; the optional out value says whether the window has a
    // view to pick in. Null may be passed where that is of no interest, as below.
    EXPECT_TRUE(page->isInspectingWindowInPickerMode(&hasView));
    EXPECT_TRUE(hasView);
    EXPECT_TRUE(picker->isChecked());
    EXPECT_FALSE(page->materialPickerInfoButton()->isVisibleTo(page));
    // The button is checked at this point, so a click ends the picking mode and does not start it.
    click(picker);
    EXPECT_FALSE(page->isInspectingWindowInPickerMode(nullptr));
    EXPECT_FALSE(picker->isChecked());

    // The hovered material, a reflective variant shown as its base; none clears it.
    m_project->getUIController()->displayHoveredOverMaterial("Plaster/2/_reflection", CTextureTransform::getDefault());
    EXPECT_EQ(page->displayingMaterialId(), "Plaster");
    EXPECT_FALSE(page->materialPickedPreview()->pixmap().isNull());
    // An empty name means that the pointer is over no material. The name and the shown id must
    // both be emptied, or the last material would seem to be still under the pointer.
    m_project->getUIController()->displayHoveredOverMaterial("", CTextureTransform::getDefault());
    EXPECT_EQ(page->displayingMaterialId(), "");
    EXPECT_TRUE(page->materialPickedName()->text().isEmpty());
}

TEST_F(InspectorMaterialSlots, theSplitKeepsTheOutlineAndTheControlsTheirRoom) {
    quillo::ISplitView& split = *page->splitView();
    // The proposed positions lie far outside on purpose: 10 is raised to 120, and 5000 is lowered
    // to the page height less 190. On a page 600 high that would be 410.
    EXPECT_FLOAT_EQ(*page->splitViewConstrainMinCoordinate(split, 10.0f, 0), 120.0f);
    EXPECT_FLOAT_EQ(*page->splitViewConstrainMaxCoordinate(split, 5000.0f, 0), float(page->height()) - 190.0f);
    const int outlineHeight = split.subviews().front()->height();
    // The pane grows by 40, and the first subview must keep its height, so the whole gain goes
    // below the divider.
    split.resize(split.width(), split.height() + 40);
    settle();
    EXPECT_EQ(split.subviews().front()->height(), outlineHeight) << "the controls take what the pane gains";
}

} // namespace
} // namespace quillotest
