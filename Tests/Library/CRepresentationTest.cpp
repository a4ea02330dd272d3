/*
 * Checks how CRepresentation finds, moves, deletes and replaces its automatic items, those flagged
 * kAutomatic, among hand-made ones. The tests build a list with representationOf, change it, and
 * compare the order by typesOf or by item address. Position matters throughout, since
 * getAutoRepresentItem looks at the first item alone unless a flag widens the search.
 */
#include "Core/Library/CRepresentItem.h"
#include "Core/Library/CRepresentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace zelkcore;

// A plan representation holding, in order, items of these types; `automatic` marks which are the
// program's.
CObjPointer<CRepresentation> representationOf(const std::vector<std::pair<ERepresentItemType, bool>>& items) {
    CObjPointer<CRepresentation> representation(new CRepresentation(PLAN_VIEW, 0.01f));
    for (const auto& [type, automatic] : items) {
        CObjPointer<CRepresentItem> item = CRepresentItem::create(type);
        if (automatic)
            item->setFlags(CRepresentItem::kAutomatic);
        representation->insertItemAt(item, unsigned(representation->getItems().size()));
    }
    return representation;
}

// Shows order and count but not identity; where two items share a type, the tests compare
// addresses as well.
std::vector<ERepresentItemType> typesOf(const CRepresentation& representation) {
    std::vector<ERepresentItemType> types;
    for (const auto& item : representation.getItems())
        types.push_back(item->getRepresentType());
    return types;
}

TEST(CRepresentation, withoutFlagsOnlyTheFirstItemCountsAsTheAutomaticOne) {
    CObjPointer<CRepresentation> plan = representationOf({{ERIT_BezierPath, false}, {ERIT_Image, true}});
    EXPECT_EQ(plan->getAutoRepresentItem(ERIT_Image, false, false), nullptr) << "the symbol is shown";
    EXPECT_EQ(plan->getAutoRepresentItem(ERIT_None, false, false), nullptr);
    // The last argument allows making an item, but the whole list is searched first: the picture
    // at index 1 comes back and the size stays 2.
    CRepresentItem* found = plan->getAutoRepresentItem(ERIT_Image, false, true);
    EXPECT_EQ(found, plan->getItems()[1].get()) << "found further down, not made again";
    EXPECT_EQ(plan->getItems().size(), 2u);
}

TEST(CRepresentation, movingToTheFrontSwapsTheMatchWithTheFirstItem) {
    CObjPointer<CRepresentation> plan = representationOf(
        {{ERIT_BezierPath, false}, {ERIT_Image, false}, {ERIT_BezierPath, true}, {ERIT_VectorImage, true}});
    const CRepresentItem* formerFirst = plan->getItems()[0].get();
    // A swap, not a shift: the outline goes from index 3 to 0 and the path that was first takes
    // index 3.
    CRepresentItem* outline = plan->getAutoRepresentItem(ERIT_VectorImage, true, false);
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(plan->getItems()[0].get(), outline);
    EXPECT_EQ(plan->getItems()[3].get(), formerFirst);
    // Now at the front, the outline is found without either flag.
    EXPECT_EQ(plan->getAutoRepresentItem(ERIT_VectorImage, false, false), outline);
}

TEST(CRepresentation, aMadeItemGoesToTheFrontMarkedAutomaticOnly) {
    CObjPointer<CRepresentation> plan = representationOf({{ERIT_BezierPath, false}});
    EXPECT_EQ(plan->getAutoRepresentItem(ERIT_None, false, true), nullptr) << "no type to make";
    CRepresentItem* made = plan->getAutoRepresentItem(ERIT_Image, false, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(plan->getItems()[0].get(), made);
    EXPECT_EQ(made->getFlags(), CRepresentItem::kAutomatic);
}

TEST(CRepresentation, sendingToTheBackKeepsBothOrdersAndDeletingTakesEveryMatch) {
    CObjPointer<CRepresentation> plan = representationOf({{ERIT_VectorImage, true},
                                                          {ERIT_BezierPath, false},
                                                          {ERIT_Image, true},
                                                          {ERIT_VectorImage, true},
                                                          {ERIT_Image, false}});
    const CRepresentItem* firstOutline = plan->getItems()[0].get();
    // Both outlines, at 0 and 3, go behind the other three: path, picture, picture, outline,
    // outline. The address check shows that the one that was first is still ahead of the other.
    plan->sendToBackAutoRepresentItem(ERIT_VectorImage);
    EXPECT_EQ(typesOf(*plan), (std::vector<ERepresentItemType>{ERIT_BezierPath, ERIT_Image, ERIT_Image,
                                                               ERIT_VectorImage, ERIT_VectorImage}));
    EXPECT_EQ(plan->getItems()[3].get(), firstOutline);

    plan->deleteAutoRepresentItem(ERIT_VectorImage);
    EXPECT_EQ(typesOf(*plan), (std::vector<ERepresentItemType>{ERIT_BezierPath, ERIT_Image, ERIT_Image}));
    // ERIT_None matches automatic items whatever their type; the flag alone tells the picture that
    // goes from the one that stays.
    plan->deleteAutoRepresentItem(ERIT_None);
    EXPECT_EQ(typesOf(*plan), (std::vector<ERepresentItemType>{ERIT_BezierPath, ERIT_Image}))
        << "the hand-made picture stays";
}

TEST(CRepresentation, settingAnAutomaticItemReplacesTheOneOfItsTypeOrLeadsTheList) {
    CObjPointer<CRepresentation> plan = representationOf({{ERIT_BezierPath, false}, {ERIT_Image, true}});
    CObjPointer<CRepresentItem> picture = CRepresentItem::create(ERIT_Image);
    // The automatic picture at index 1 gives its place to the new one, so the size stays 2.
    plan->setAutoRepresentItem(picture);
    EXPECT_EQ(plan->getItems()[1].get(), picture.get());
    EXPECT_TRUE(picture->isAutomatic());
    CObjPointer<CRepresentItem> outline = CRepresentItem::create(ERIT_VectorImage);
    // There is no automatic outline to replace, so this one goes in at index 0 and the list grows
    // to 3.
    plan->setAutoRepresentItem(outline);
    EXPECT_EQ(plan->getItems()[0].get(), outline.get());
    // A null item is ignored, and the size stays 3.
    plan->setAutoRepresentItem(CObjPointer<CRepresentItem>());
    EXPECT_EQ(plan->getItems().size(), 3u);
}

} // namespace
