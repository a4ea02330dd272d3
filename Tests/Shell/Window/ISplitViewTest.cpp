/*
 * Checks how lengths are shared out among the panes of a split view and how the view answers mouse
 * drags, double clicks and saved positions. The scaling tests call rwScaleUInts on plain arrays;
 * the others lay out real widgets and compare exact pixel geometry, so they depend on a divider 6
 * wide. TwoPanes gives the drag, click and position tests the same starting layout, and
 * RecordingDelegate counts the notifications the view sends. A test that installs the delegate
 * takes it off again before the fixture is destroyed.
 */
#include "UI/Qt/Window/ISplitView.h"

#include "Core/Foundation/Data/CXUserDefaults.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "UI/Qt/Window/ISplitViewDelegate.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

namespace quillotest {
namespace {

using quillo::ISplitView;
using quillo::rwScaleUInts;

TEST(RwScaleUInts, sumsToTheNewTotalAndKeepsZeros) {
    // The lengths and totals come from `random` alone; seeding std::rand as well keeps the run
    // repeatable for called code that draws from it.
    std::srand(20261231);
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        const int count = 1 + int(random() % 6);
        std::vector<unsigned> lengths(static_cast<size_t>(count));
        for (unsigned& length : lengths)
            length = random() % 3 == 0 ? 0u : unsigned(random() % 2000);
        const unsigned total = unsigned(random() % 3000);
        std::vector<unsigned> scaled = lengths;
        rwScaleUInts(scaled.data(), count, total);
        const unsigned nonZero = unsigned(std::count_if(lengths.begin(), lengths.end(), [](unsigned l) { return l; }));
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (lengths[i] == 0) {
                EXPECT_EQ(scaled[i], 0u);
            }
        }
        // With nothing but zeros there is no length to scale, so the array must stay as it was
        // whatever the total. The sum check is skipped because {0, 0} cannot add up to, say, 500.
        if (nonZero == 0) {
            EXPECT_EQ(scaled, lengths);
            continue;
        }
        // The sum must match even when the total is 0 or smaller than the number of non-zero
        // lengths.
        EXPECT_EQ(std::accumulate(scaled.begin(), scaled.end(), 0u), total)
            << "round " << round << " total " << total;
    }
}

TEST(RwScaleUInts, scalesExactlyAndSpreadsTheRemainder) {
    // 400 shrinks to 200, a factor of one half: 100 becomes 50 and 300 becomes 150, with no
    // remainder to spread.
    unsigned exact[] = {100, 0, 300};
    rwScaleUInts(exact, 3, 200);
    EXPECT_EQ(std::vector<unsigned>(exact, exact + 3), (std::vector<unsigned>{50, 0, 150}));
    unsigned thirds[] = {1, 1, 1};
    rwScaleUInts(thirds, 3, 100);
    // 100 / 3 gives 33 each with 1 left over. Which pane gets the extra unit is left open, so the
    // result is sorted before comparing.
    std::vector<unsigned> sorted(thirds, thirds + 3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<unsigned>{33, 33, 34}));
    // The first share is 1 * 500 / 1001, just under 0.5, which plain rounding would turn into 0.
    unsigned tiny[] = {1, 1000};
    rwScaleUInts(tiny, 2, 500);
    EXPECT_EQ(tiny[0] + tiny[1], 500u);
    EXPECT_GE(tiny[0], 1u) << "a pane never scales away";
}

// Records what the split view asks and lets panes collapse.
class RecordingDelegate : public quillo::ISplitViewDelegate {
public:
    bool splitViewDidDoubleClickInDivider(ISplitView&, int) override {
        // Counted apart from `finished`, so a test can tell a double click from the end of a drag.
        ++doubleClicks;
        return true;
    }
    // Moves the proposed minimum up by 100, which gives the first pane a smallest open width of
    // 100.
    std::optional<float> splitViewConstrainMinCoordinate(ISplitView&, float p, int) override { return p + 100; }
    bool splitViewCanCollapseSubview(ISplitView&, QWidget*) override { return true; }
    void splitViewDidFinishDragInDivider(ISplitView&, int) override { ++finished; }
    void splitViewDidCollapseSubview(ISplitView&, QWidget* subview) override { collapsed.push_back(subview); }
    void splitViewDidExpandSubview(ISplitView&, QWidget* subview) override { expanded.push_back(subview); }

    int doubleClicks = 0;
    int finished = 0;
    std::vector<QWidget*> collapsed, expanded;
};

// Two panes side by side in a 406-point split view, 200 and 200 with the divider between.
struct TwoPanes {
    // The width is 200 + 6 + 200 = 406. The panes get their frames after the resize, and the
    // closing layout call passes the current size as the old one, so no change of size is there to
    // be shared out.
    TwoPanes() {
        split.setVertical(true);
        split.addSubview(a);
        split.addSubview(b);
        split.resize(406, 100);
        a->setGeometry(0, 0, 200, 100);
        b->setGeometry(206, 0, 200, 100);
        split.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&split));
        split.resizeSubviewsWithOldSize(split.size());
    }
    // Three pixels into the 6-wide divider, at half the height: (203, 50) in the starting layout.
    QPoint dividerPoint() const { return QPoint(int(split.dividerRects().at(0).x()) + 3, 50); }

    ISplitView split;
    QWidget* a = new QWidget;
    QWidget* b = new QWidget;
    // Declared after `split` and therefore destroyed before it, which is why tests reset the
    // view's delegate to null at their end.
    RecordingDelegate delegate;
};

TEST(ISplitView, aFixedPaneKeepsItsLengthAndTheLastPaneFillsTheRest) {
    ISplitView split;
    split.setVertical(true);
    auto* scaled = new QWidget;
    auto* fixed = new QWidget;
    split.addSubview(scaled);
    split.addSubview(fixed);
    // The arguments set the pane not collapsed, not scaled, and 200 long.
    split.setSubviewIsCollapsed(fixed, false, false, 200);
    split.resize(400, 50);
    scaled->setGeometry(0, 0, 120, 50);
    split.adjustSubviews();
    // The scaled pane's old width of 120 doesn't count: it gets 400 - 200 = 200. The divider's 6
    // pixels then come out of the last pane, 400 - 206 = 194.
    EXPECT_EQ(scaled->width(), 200);
    EXPECT_EQ(fixed->width(), 194) << "the fixed pane is last: it takes what remains after the divider";
    EXPECT_EQ(fixed->x(), 206);
    EXPECT_FALSE(split.isSubviewScaled(fixed));

    // One pane has no neighbour, so there must be no divider rectangle at all.
    ISplitView single;
    single.addSubview(new QWidget);
    single.rwRecalculateDividerRects();
    EXPECT_TRUE(single.dividerRects().empty());
}

TEST(ISplitView, aDragPastTheThresholdCollapsesOnceAndDraggingBackExpands) {
    TwoPanes panes;
    panes.split.setDelegate(&panes.delegate);
    // The constrained minimum is 100: below 50 the first pane collapses.
    QTest::mousePress(&panes.split, Qt::LeftButton, {}, panes.dividerPoint());
    for (int x : {150, 80, 40, 30, 20, 10})
        QTest::mouseMove(&panes.split, QPoint(x, 50));
    // The press at 203 took the divider 3 pixels from its left edge. The mouse at 80 asks for 77,
    // under the minimum of 100 but above 50, while 40 asks for 37 and collapses the pane. The
    // moves to 30, 20 and 10 must not report it again.
    EXPECT_TRUE(panes.split.isSubviewCollapsed(panes.a));
    EXPECT_EQ(panes.delegate.collapsed, std::vector<QWidget*>{panes.a}) << "one notification for the collapse";
    EXPECT_EQ(panes.split.dividerRects().at(0).x(), 0);
    EXPECT_EQ(panes.b->geometry(), QRect(6, 0, 400, 100));
    QTest::mouseMove(&panes.split, QPoint(120, 50));
    QTest::mouseMove(&panes.split, QPoint(130, 50));
    QTest::mouseRelease(&panes.split, Qt::LeftButton, {}, QPoint(130, 50));
    EXPECT_FALSE(panes.split.isSubviewCollapsed(panes.a));
    EXPECT_EQ(panes.delegate.expanded, std::vector<QWidget*>{panes.a});
    EXPECT_EQ(panes.a->width(), 127) << "the divider keeps its offset to the mouse";
    EXPECT_EQ(panes.delegate.finished, 1);
    EXPECT_FALSE(panes.split.isDragging());
    panes.split.setDelegate(nullptr);
}

// Builds mouse events with chosen timestamps, so that the test decides which presses are close
// enough to form a double click. Delivery is synchronous, so the result can be checked straight
// after the call.
void send(QWidget& widget, QEvent::Type type, const QPoint& at, ulong timestamp) {
    const bool pressed = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, QPointF(at), QPointF(widget.mapToGlobal(at)), Qt::LeftButton,
                      pressed ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(&widget, &event);
}

TEST(ISplitView, aDoubleClickOnADividerGoesToTheDelegateAndStartsNoDrag) {
    TwoPanes panes;
    panes.split.setDelegate(&panes.delegate);
    // The platform's order: press, release, the second press (counted as a double click), the
    // double-click event, release.
    const QPoint at = panes.dividerPoint();
    send(panes.split, QEvent::MouseButtonPress, at, 1000);
    send(panes.split, QEvent::MouseButtonRelease, at, 1050);
    EXPECT_EQ(panes.delegate.finished, 1) << "the first click is an ordinary press and release";
    send(panes.split, QEvent::MouseButtonPress, at, 1150);
    EXPECT_EQ(panes.delegate.doubleClicks, 1);
    EXPECT_FALSE(panes.split.isDragging());
    send(panes.split, QEvent::MouseButtonDblClick, at, 1150);
    send(panes.split, QEvent::MouseButtonRelease, at, 1200);
    EXPECT_EQ(panes.delegate.doubleClicks, 1) << "the double-click event repeats the press";
    EXPECT_EQ(panes.delegate.finished, 1);
    // A double-click event right after a press that began a drag takes the drag over.
    send(panes.split, QEvent::MouseButtonPress, at, 9000);
    // 9000 is 7850 after the last press, too late for a double click, so this press begins a drag.
    // The event that follows ends that drag without reporting it as finished, which leaves
    // `finished` at 1.
    EXPECT_TRUE(panes.split.isDragging());
    send(panes.split, QEvent::MouseButtonDblClick, at, 9000);
    EXPECT_FALSE(panes.split.isDragging());
    EXPECT_EQ(panes.delegate.doubleClicks, 2);
    EXPECT_EQ(panes.delegate.finished, 1);
    // A click beside every divider is ignored.
    QTest::mousePress(&panes.split, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(panes.split.isDragging());
    panes.split.setDelegate(nullptr);
}

TEST(ISplitView, aSavedPositionRoundTripsAndAShorterOneRestoresItsEntries) {
    const std::string name = "SplitViewTest";
    // Clears a position left in the user defaults by an earlier run that stopped halfway.
    ISplitView::removePositionUsingName(name);
    {
        TwoPanes panes;
        // 120 + 6 + 280 = 406, so the frames fill the view and can come back unchanged.
        panes.a->setGeometry(0, 0, 120, 100);
        panes.b->setGeometry(126, 0, 280, 100);
        panes.split.setSubviewIsCollapsed(panes.b, false);
        panes.split.savePositionUsingName(name);
        const QVariantMap saved = panes.split.plistObjectWithSavedPosition();
        EXPECT_EQ(saved.value("version").toInt(), 2);
        EXPECT_EQ(saved.value("subviews").toList().at(0).toMap().value("frame").toString(), "{{0, 0}, {120, 100}}");
        EXPECT_TRUE(saved.value("isVertical").toBool());
    }
    {
        TwoPanes panes;
        ASSERT_TRUE(panes.split.setPositionAutosaveName(name));
        EXPECT_EQ(panes.a->width(), 120);
        EXPECT_EQ(panes.b->width(), 280);
        ISplitView other;
        EXPECT_FALSE(other.setPositionAutosaveName(name)) << "a live split view holds the name";
        EXPECT_FALSE(panes.split.setPositionAutosaveName(name)) << "this one too";
    }
    {
        // One entry for two panes, with a frame far off the split view: it is brought inside.
        TwoPanes panes;
        // The numbers are far out of range or not numbers at all. The entry still collapses the
        // first pane, and the second, which has no entry, stays open and takes 406 - 6 = 400.
        QVariantMap entry{{"frame", "{{-5e9, nan}, {1e12, 100}}"}, {"collapsed", true}};
        panes.split.setPositionFromPlistObject(QVariantMap{
            {"version", 2}, {"subviews", QVariantList{entry}}, {"isVertical", true}});
        EXPECT_TRUE(panes.split.isSubviewCollapsed(panes.a));
        EXPECT_FALSE(panes.split.isSubviewCollapsed(panes.b));
        EXPECT_EQ(panes.b->geometry(), QRect(6, 0, 400, 100));
        // Another version changes nothing but the layout.
        panes.split.setPositionFromPlistObject(QVariantMap{{"version", 3}, {"subviews", QVariantList{}}});
        EXPECT_TRUE(panes.split.isSubviewCollapsed(panes.a));
    }
    ISplitView::removePositionUsingName(name);
    // Looks up the stored key directly, to show that removal leaves no value behind.
    EXPECT_FALSE(zelkcore::CXUserDefaults::shared().hasValue(ISplitView::rwDefaultsKeyForName(name)));
}

} // namespace
} // namespace quillotest
