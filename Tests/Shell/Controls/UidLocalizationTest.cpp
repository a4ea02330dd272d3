/*
 * Checks which keys applyUid builds from a uid and what it then changes on a widget. A lookup
 * function receives each key, such as the uid with .ToolTip, and its answer is put on the widget,
 * while no answer leaves the text as it was. One test records the order of the keys for a tab bar;
 * the other uses a small table to try found, missing and unusable values on a button.
 */
#include "UI/Qt/Controls/UidLocalization.h"

#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <map>

namespace quillotest {
namespace {

TEST(UidLocalization, aTabBarReadsItsOwnToolTipThenEachSegmentInOrder) {
    QTabBar tabs;
    for (const char* title : {"a", "b", "c"})
        tabs.addTab(title);
    std::vector<std::string> keys;
    quillo::applyUid(&tabs, "seg", [&keys](const std::string& key) -> std::optional<std::string> {
        // Each key is recorded before it is answered, so the missing ones count as well: one for
        // the bar and two for each of the three tabs, seven in all.
        keys.push_back(key);
        if (key == "seg1.Text")
            return std::string("Second");
        return std::nullopt;
    });
    EXPECT_EQ(keys, (std::vector<std::string>{"seg.ToolTip", "seg0.Text", "seg0.ToolTip", "seg1.Text", "seg1.ToolTip",
                                              "seg2.Text", "seg2.ToolTip"}));
    EXPECT_EQ(tabs.tabText(0), "a");
    EXPECT_EQ(tabs.tabText(1), "Second");
}

TEST(UidLocalization, onlyTheFoundTextsChangeAndAValueEqualToItsKeyIsMissing) {
    const std::map<std::string, std::string> table = {{"ok.ToolTip", "Tip"}, {"same.Content", "same.Content"}};
    auto lookup = [&table](const std::string& key) -> std::optional<std::string> {
        auto it = table.find(key);
        return it == table.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    QPushButton button("Original");
    quillo::applyUid(&button, "ok", lookup);
    EXPECT_EQ(button.text(), "Original");
    EXPECT_EQ(button.toolTip(), "Tip");
    // The table does have this key, but its value repeats the key, so it counts as missing and the
    // button keeps its text.
    quillo::applyUid(&button, "same", lookup);
    EXPECT_EQ(button.text(), "Original");
    quillo::applyUid(&button, "", lookup);
    EXPECT_FALSE(quillo::localizedStringForUidImpl("", nullptr, "Text"));
    EXPECT_FALSE(quillo::localizedStringForUid("no such uid", "Text"));
}

} // namespace
} // namespace quillotest
