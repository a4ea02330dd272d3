// The radio group whose preview flies under the chosen radio: tags carry what a preview allows,
// the radios below the choice make room, and the delegate hears only what changed.
#include "UI/Qt/Controls/IRadioGroupWithFlyingImageView.h"

#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillotest {
namespace {

using quillo::IRadioGroupWithFlyingImageView;

// Records what the group reports. The radios are kept in order with repeats and the other two
// calls are counted, so a test can tell a second report of the same radio from a single one.
struct Told : quillo::IRadioGroupWithFlyingImageViewDelegate {
    void doRadioButtonAction(QRadioButton* radio) override { radios.push_back(radio); }
    void doImageClickedAction(QObject*) override { ++images; }
    void doRefreshClickedAction(QObject*) override { ++refreshes; }
    std::vector<QRadioButton*> radios;
    int images = 0, refreshes = 0;
};

// Four radios 20 points apart from the top, the preview (40 high) under the last one with the
// change and refresh buttons below it, in a view 200 high. Upwards: the radios' bottoms at 180,
// 160, 140, 120, the preview's at 70, the change button's at 50, the refresh button's at 40.
class RadioGroup : public ::testing::Test {
protected:
    // Builds a group of at most four radios, since the local array has four places; places without
    // a tag reach setOutlets as null. All positions are given before awakeFromNib, as the offsets
    // the tests expect are distances between these drawn positions.
    void make(std::vector<int> tags, int checked = 0) {
        // The old pointers go first, because replacing the view deletes the radios they point to
        // when a test calls make twice.
        radios.clear();
        view = std::make_unique<IRadioGroupWithFlyingImageView>();
        view->resize(200, 200);
        // This local array hides the member of the same name, so the member has to be reached
        // through this.
        QRadioButton* radios[4] = {};
        for (size_t i = 0; i < tags.size(); ++i) {
            radios[i] = new QRadioButton(QString::number(tags[i]), view.get());
            radios[i]->setGeometry(0, int(i) * 20, 100, 20);
            radios[i]->setProperty("tag", tags[i]);
            radios[i]->setChecked(int(i) == checked);
            this->radios.push_back(radios[i]);
        }
        preview = new QPushButton(view.get());
        preview->setGeometry(20, 90, 60, 40);
        change = new QPushButton(view.get());
        change->setGeometry(20, 130, 60, 20);
        refresh = new QPushButton(view.get());
        refresh->setGeometry(90, 140, 20, 20);
        view->setOutlets(radios[0], radios[1], radios[2], radios[3], preview, change, refresh);
        view->awakeFromNib();
        view->setDelegate(&told);
    }
    std::vector<float> radioYs() const {
        std::vector<float> ys;
        for (QRadioButton* radio : radios)
            ys.push_back(view->upwardY(radio));
        return ys;
    }

    std::unique_ptr<IRadioGroupWithFlyingImageView> view;
    std::vector<QRadioButton*> radios;
    QPushButton* preview = nullptr;
    QPushButton* change = nullptr;
    QPushButton* refresh = nullptr;
    Told told;
};

// The tens of a tag choose its flag: 10 to 19 give 1 and 20 to 29 give 2. Both ends of each range
// are tried; negative tags, tags below 10 and those from 30 up give 0.
TEST(RadioGroupTags, flagsComeFromTheTensAndAnythingOutsideTheirRangeCountsAsNone) {
    for (const auto& [tag, flags] : {std::pair{-5, 0}, {0, 0}, {9, 0}, {10, 1}, {19, 1}, {20, 2}, {29, 2}, {30, 0},
                                     {39, 0}, {40, 0}, {1000, 0}})
        EXPECT_EQ(IRadioGroupWithFlyingImageView::getItemFlagsByTag(tag), flags) << tag;
}

TEST_F(RadioGroup, theOffsetsAreTheDrawnDistancesInUpwardTerms) {
    make({0, 1, 2, 3});
    EXPECT_EQ(radioYs(), (std::vector<float>{180, 160, 140, 120}));
    EXPECT_EQ(view->upwardY(preview), 70);
    // The last radio is at 120 and the preview at 70, so the offset is 50, and the room kept for
    // the preview is the same 50 rather than its height of 40. The buttons are measured from the
    // preview: 70 - 50 = 20 and 70 - 40 = 30.
    EXPECT_EQ(view->flyImageYOffset(), 50);
    EXPECT_EQ(view->flyImageYSize(), 50);
    EXPECT_EQ(view->changeImageYOffset(), 20);
    EXPECT_EQ(view->refreshImageYOffset(), 30);
}

TEST_F(RadioGroup, tagsSharingAnItemIndexAreFoundByIndexOrWholeTagWhicheverComesFirst) {
    // The index is the last digit, so all three tags share the index 3. The first radio whose
    // index or whole tag matches wins; 23 passes over the first two because neither their index 3
    // nor their tags 13 and 3 equal it.
    make({13, 3, 23});
    EXPECT_EQ(view->cellWithTag(13), radios[0]);
    EXPECT_EQ(view->cellWithTag(3), radios[0]) << "the radio tagged 13 has the index 3 and comes first";
    EXPECT_EQ(view->cellWithTag(23), radios[2]);
    make({3, 13});
    EXPECT_EQ(view->cellWithTag(13), radios[1]);
    EXPECT_EQ(view->cellWithTag(3), radios[0]);
    EXPECT_EQ(view->cellWithTag(7), nullptr);
}

TEST_F(RadioGroup, aRefreshableChoiceOpensTheLargerGapAndShowsRefreshNotChange) {
    make({0, 21, 2, 3});
    // Hidden beforehand, as the selection must not bring this button back for a refreshable tag.
    change->hide();
    ASSERT_TRUE(view->selectCellWithTag(21));
    EXPECT_EQ(view->getSelectedCell(), radios[1]);
    // The answer is the item index, not the whole tag: 21 gives 1.
    EXPECT_EQ(view->getSelectedCellTag(), 1);
    // The radios below move down by the preview's room and the refresh button's distance.
    EXPECT_EQ(radioYs(), (std::vector<float>{180, 160, 140 - 80, 120 - 80}));
    EXPECT_EQ(view->upwardY(preview), 160 - 50);
    // The view is never shown, so isVisible would be false for every child; isHidden tells only
    // whether the button itself was hidden.
    EXPECT_FALSE(preview->isHidden());
    EXPECT_FALSE(refresh->isHidden());
    EXPECT_EQ(view->upwardY(refresh), 110 - 30);
    EXPECT_TRUE(change->isHidden());
    EXPECT_TRUE(view->canRefreshImage());
    EXPECT_FALSE(view->canChangeImage());
    refresh->click();
    EXPECT_EQ(told.refreshes, 1);
}

TEST_F(RadioGroup, aChangeableChoiceTakesTheChangeButtonAlongAsItWas) {
    make({10, 11, 12}, 0);
    // The third radio has none below it, so no radio moves. The preview's offset is 140 - 70 = 70
    // here, which puts it back at 70, with the change button 20 below it at 50.
    ASSERT_TRUE(view->selectCellWithTag(12));
    // With three radios the preview was drawn 70 below the third one.
    EXPECT_EQ(radioYs(), (std::vector<float>{180, 160, 140}));
    EXPECT_EQ(view->upwardY(preview), 70);
    EXPECT_EQ(view->upwardY(change), 50);
    EXPECT_FALSE(change->isHidden());
    EXPECT_TRUE(refresh->isHidden());
    preview->click();
    EXPECT_EQ(told.images, 1);
}

TEST_F(RadioGroup, reselectingAnswersFalseAndAClickOnTheChosenRadioCountsOnlyForWholeTagsAboveNine) {
    make({0, 11, 2, 3}, 0);
    EXPECT_FALSE(view->selectCellWithTag(0)) << "the chosen radio's index";
    // The failed search also drops the choice: radio 0 was refused just before as already chosen,
    // but can be selected right after this.
    EXPECT_FALSE(view->selectCellWithTag(7)) << "no radio has it";
    EXPECT_EQ(view->getSelectedCell(), nullptr);

    ASSERT_TRUE(view->selectCellWithTag(0));
    radios[0]->click();
    EXPECT_TRUE(told.radios.empty()) << "tag 0 is its own index: nothing happens";
    EXPECT_TRUE(radios[0]->isChecked());
    // A click compares the whole tag with the chosen index. Tag 11 never equals its index 1, so
    // the second click reports the radio again, whereas tag 0 equals index 0 and stays silent.
    radios[1]->click();
    radios[1]->click();
    EXPECT_EQ(told.radios, (std::vector<QRadioButton*>{radios[1], radios[1]})) << "tag 11 selects again";
    EXPECT_TRUE(radios[1]->isChecked());
    EXPECT_FALSE(radios[0]->isChecked());
}

TEST_F(RadioGroup, theMixedStateHidesTheButtonsAndPutsTheRadiosBack) {
    make({20, 21, 22, 23}, 0);
    // This moves the last two radios down by 80, so the positions checked below show that the
    // mixed state really puts them back.
    ASSERT_TRUE(view->selectCellWithTag(21));
    view->setMixedState();
    EXPECT_EQ(view->getSelectedCellTag(), -1);
    EXPECT_EQ(view->getSelectedCell(), nullptr);
    for (QWidget* button : {static_cast<QWidget*>(preview), static_cast<QWidget*>(change), static_cast<QWidget*>(refresh)})
        EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(radioYs(), (std::vector<float>{180, 160, 140, 120}));
    // Qt keeps radio buttons of one parent exclusive, so clicks alone could not leave the group
    // with none checked.
    for (QRadioButton* radio : radios)
        EXPECT_FALSE(radio->isChecked());
    EXPECT_FALSE(view->canRefreshImage());
}

TEST_F(RadioGroup, aPreviewClickOfAnItemBelowTenDoesNothing) {
    make({0, 1}, 0);
    // Tag 1 carries no flag. The preview is still shown for it, but clicks on the preview and on
    // the change button must not reach the delegate.
    ASSERT_TRUE(view->selectCellWithTag(1));
    EXPECT_FALSE(preview->isHidden());
    preview->click();
    change->click();
    EXPECT_EQ(told.images, 0);
}

} // namespace
} // namespace quillotest
