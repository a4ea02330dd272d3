// The scroll views' helpers: the auto-scroll of a drag held near a view's edge and the unit
// button's labels.
#include "Tests/Support/TemporaryFolder.h"
#include "Tests/Support/XPointer.h"
#include "UI/Qt/Controls/IEventPassDownScrollView.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IMouldingPopUpButton.h"
#include "UI/Qt/Controls/IViewSmoothScrolling.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace quillotest {
namespace {

using namespace quillo;
using Side = IViewSmoothScrolling::Side;
using Kind = IViewSmoothScrolling::EventKind;

// A 400 x 300 view whose visible rectangle starts at (100, 100); the clock is the test's.
struct ScrolledView {
    // `visible`, `now` and `scrolls` are declared ahead of `scrolling`, so they exist before the
    // callbacks that use them. Those callbacks hold `this`: a copied ScrolledView would still read
    // and move the original, so each test makes its own in place.
    QRectF visible{100, 100, 400, 300};
    double now = 10;
    std::vector<QPointF> scrolls;
    IViewSmoothScrolling scrolling{{[] { return QRectF(0, 0, 400, 300); }, [this] { return visible; },
                                    [this](const QPointF& origin) {
                                        scrolls.push_back(origin);
                                        visible.moveTopLeft(origin);
                                    }}};
    // Time moves only when a test adds to `now`, so whether a step is due never depends on how
    // fast the machine runs.
    ScrolledView() {
        scrolling.setClock([this] { return now; });
    }
};

TEST(AutoScroll, TheSideFollowsTheInnerRectanglesDiagonals) {
    const QRectF bounds(0, 0, 400, 300);
    // Distance to the nearest edge alone does not decide the side. (5, 5) is equally far from the
    // left and the top. Against the diagonals of the whole view it would be MinX, as 195 * 300 /
    // 400 = 146.25 exceeds its 145 above the centre. The smaller inner rectangle has flatter
    // diagonals, which give MinY.
    const std::pair<QPointF, Side> cases[] = {
        {{200, 150}, Side::None}, {{31, 31}, Side::None},   {{-10, 150}, Side::MinX}, {{410, 150}, Side::MaxX},
        {{200, -5}, Side::MinY},  {{200, 320}, Side::MaxY}, {{10, 150}, Side::MinX},  {{395, 20}, Side::MaxX},
        {{20, 290}, Side::MaxY},  {{5, 5}, Side::MinY},
    };
    for (const auto& [point, side] : cases)
        EXPECT_EQ(IViewSmoothScrolling::sideFor(bounds, point), side) << point.x() << ", " << point.y();
}

TEST(AutoScroll, StepsOfFiveTimesTheScaleNoFasterThanEveryTwentiethOfASecond) {
    ScrolledView view;
    EXPECT_FALSE(view.scrolling.scrollWithPoint({200, 150}, 1)) << "inside the margin nothing scrolls";
    // scrollWithPoint does not look at the clock: this call and the next both scroll at the same
    // `now`. The origin goes from x 100 to 95, then with scale 2 from y 100 to 110.
    EXPECT_TRUE(view.scrolling.scrollWithPoint({-10, 150}, 1));
    EXPECT_EQ(view.scrolls.back(), QPointF(95, 100));
    EXPECT_TRUE(view.scrolling.scrollWithPoint({200, 320}, 2));
    EXPECT_EQ(view.scrolls.back(), QPointF(95, 110));
    // Emptied so that the counts below are those of smoothScrollWithPoint alone; `visible` keeps
    // its place at (95, 110).
    view.scrolls.clear();
    const QPointF left(-10, 150);
    EXPECT_TRUE(view.scrolling.smoothScrollWithPoint(&left, 1));
    view.now += 0.01;
    EXPECT_TRUE(view.scrolling.smoothScrollWithPoint(&left, 1)) << "too soon: answered, not scrolled";
    EXPECT_EQ(view.scrolls.size(), 1u);
    // The 0.01 s refused above and these 0.011 s make 0.021 s since the step that was taken, which
    // is enough for the next.
    view.now += 0.011;
    EXPECT_TRUE(view.scrolling.smoothScrollWithPoint(nullptr, 1)) << "the remembered point";
    EXPECT_EQ(view.scrolls.size(), 2u);
    // The two steps go from x 95 to 90 and then to 85.
    EXPECT_EQ(view.scrolls.back().x(), view.scrolls.front().x() - 5);
    // A point given too soon is still the one the next step goes by: the pointer moved on from
    // the inside to the bottom edge just after a step, then stood still.
    ScrolledView moved;
    const QPointF inside(200, 150), bottom(200, 320);
    // This call scrolls nothing and answers false, yet it starts the interval: the call 0.005 s
    // later is held back by it.
    EXPECT_FALSE(moved.scrolling.smoothScrollWithPoint(&inside, 1));
    moved.now += 0.005;
    // The answer tells whether the given point lies in a scrolling zone, not whether a step was
    // made, so it is true with `scrolls` still empty.
    EXPECT_TRUE(moved.scrolling.smoothScrollWithPoint(&bottom, 1));
    EXPECT_TRUE(moved.scrolls.empty());
    moved.now += 0.02;
    EXPECT_TRUE(moved.scrolling.smoothScrollWithPoint(nullptr, 1));
    ASSERT_EQ(moved.scrolls.size(), 1u);
    EXPECT_EQ(moved.scrolls.back(), QPointF(100, 105));
}

TEST(AutoScroll, DragEventsKeepItStepping_AReleaseOrAnotherEventStopsIt) {
    ScrolledView view;
    std::vector<QPointF> replayed;
    view.scrolling.setPeriodicHandler([&replayed](const QPointF& point) { replayed.push_back(point); });
    // The first drag event scrolls at once, without waiting for the timer.
    view.scrolling.feedEvent(Kind::Drag, {410, 150}, true);
    EXPECT_TRUE(view.scrolling.isRunning());
    EXPECT_EQ(view.scrolls.size(), 1u);
    // The timer's steps, each after the interval, replay the drag event.
    for (int i = 0; i < 3; ++i) {
        view.now += 0.02;
        // Qt timers fire only from a running event loop and none runs here, so these direct calls
        // are the only periodic steps and the counts below are exact.
        view.scrolling.periodicStep();
    }
    EXPECT_EQ(view.scrolls.size(), 4u);
    // Four steps of 5 from x 100: one from the drag event and three periodic ones.
    EXPECT_EQ(view.visible.left(), 120);
    // The handler ran for the periodic steps only; the drag event that was fed did not come back
    // through it.
    EXPECT_EQ(replayed, std::vector<QPointF>(3, QPointF(410, 150)));
    view.now += 0.02;
    view.scrolling.feedEvent(Kind::Release, {410, 150}, true);
    EXPECT_FALSE(view.scrolling.isRunning());
    EXPECT_FALSE(view.scrolling.hasStoredEvent());
    // Started anew, since the release has already stopped it and the next event would otherwise
    // have nothing to stop.
    view.scrolling.feedEvent(Kind::Drag, {410, 150}, true);
    view.scrolling.feedEvent(Kind::Other, {}, false);
    EXPECT_FALSE(view.scrolling.isRunning());
    // The real timer runs the steps while the pointer stands still.
    ScrolledView timed;
    QElapsedTimer clock;
    clock.start();
    // Nanoseconds are turned into seconds, the unit the interval is measured in.
    timed.scrolling.setClock([&clock] { return clock.nsecsElapsed() / 1e9; });
    int before = 0;
    timed.scrolling.feedEvent(Kind::Drag, {-20, 150}, true);
    // Counts the step made by the event itself, so that the check after the wait sees the timer's
    // steps alone. Asking for just two in 130 ms leaves room for a late timer.
    before = int(timed.scrolls.size());
    QTest::qWait(130);
    EXPECT_GE(int(timed.scrolls.size()) - before, 2);
    // Stopped while `clock` is alive: it is declared after `timed`, whose clock function refers to
    // it, and so is destroyed first.
    timed.scrolling.stopSmoothScroll();
}

TEST(UnitButton, ShowsTheUnitOfTheProjectsLengthIndex) {
    IMetricButtonView button;
    // Several indexes share a label (0 and 13, 3 and 7, 4 and 5), so the text does not tell the
    // index. 9 and -1 give an empty label.
    const std::pair<int, const char*> cases[] = {{0, "mm"}, {1, "cm"}, {2, "m"},  {3, "ft"},     {4, "in"},
                                                 {5, "in"}, {6, "yd"}, {7, "ft"}, {8, "\u00b0"}, {9, ""},
                                                 {10, "%"}, {11, "pt"}, {12, "px"}, {13, "mm"},   {-1, ""}};
    for (const auto& [index, text] : cases) {
        button.setUnitIndex(index);
        // toStdString gives UTF-8, so the degree sign matches only if the compiler stores narrow
        // literals as UTF-8 too.
        EXPECT_EQ(button.text().toStdString(), text) << index;
    }
    button.setUnitIndex(0);
    // Fixed pitch as the user sees it: unlike letters take equal room.
    const QFontMetricsF metrics(button.font());
    for (const QChar letter : QStringLiteral("il.W0"))
        EXPECT_EQ(metrics.horizontalAdvance(letter), metrics.horizontalAdvance(QLatin1Char('m'))) << letter.toLatin1();
    // The strategy is a set of flags; the mask picks out one bit and lets the others be anything.
    EXPECT_EQ(button.font().styleStrategy() & QFont::NoAntialias, QFont::NoAntialias);
}

// What the unit button alone (Shell/FontProbe) prints, "key: value" by line, run with a font
// configuration that holds the fonts scripts/setup installs and the given rules.
std::map<std::string, std::string> probeUnitButtonFonts(const std::string& rules) {
    TemporaryFolder folder;
    const std::filesystem::path config = folder.path() / "fonts.conf";
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before the probe starts. `rules` goes in as raw XML and must be well formed. The
    // cache lies in the temporary folder because rules for the target "scan" act while fonts are
    // read into it, and one case's result must not reach another.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                          << "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
                          << (folder.path() / "cache").string() << "</cachedir>" << rules << "</fontconfig>\n";
    // A process of its own, because fontconfig loads its configuration once per process and this
    // one has already drawn text with its own.
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("FONTCONFIG_FILE", QString::fromStdString(config.string()));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + "/ShellFontProbe", {});
    std::map<std::string, std::string> printed;
    // waitForFinished is also false when the program could not be started. The failure is recorded
    // without ending the test, and the caller gets an empty map.
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0) {
        ADD_FAILURE() << "the font probe failed: " << probe.readAllStandardError().toStdString();
        return printed;
    }
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // "button: DejaVu Sans Mono" has its colon at 6: the key is the first 6 characters and the
        // value starts at 8. Lines without the separator, or with nothing before it, are skipped.
        const qsizetype colon = line.indexOf(": ");
        if (colon > 0)
            printed[line.left(colon).toStdString()] = line.mid(colon + 2).toStdString();
    }
    return printed;
}

// Machines with other font packages resolve "monospace" elsewhere: to a monospaced face that
// fontconfig does not classify as such (Qt then reports it as not fixed pitch), or to a
// proportional face. Millimetres show in a face whose letters take equal room either way, the
// user's own where it is one.
TEST(UnitButton, ShowsMillimetresInAFixedPitchFontWhereverMonospaceResolves) {
    const auto alias = [](const char* family) {
        return std::string("<alias binding=\"strong\"><family>monospace</family><prefer><family>") + family +
               "</family></prefer></alias>";
    };
    // Changes only what fontconfig reports about the face; its glyphs keep their equal widths.
    // That is how the second case gets "0" for fixed pitch from a face that is in truth
    // monospaced.
    const std::string unclassified = "<match target=\"scan\"><test name=\"family\"><string>DejaVu Sans Mono</string>"
                                     "</test><edit name=\"spacing\" mode=\"assign\"><const>proportional</const>"
                                     "</edit></match>";
    struct Case {
        const char* label;
        std::string rules;
        const char* monospace;
        const char* monospaceFixed;
        const char* button;
    };
    const Case cases[] = {
        {"a classified monospaced face", alias("DejaVu Sans Mono"), "DejaVu Sans Mono", "1", "DejaVu Sans Mono"},
        {"an unclassified monospaced face", unclassified + alias("DejaVu Sans Mono"), "DejaVu Sans Mono", "0",
         "DejaVu Sans Mono"},
        {"a proportional face", alias("DejaVu Sans"), "DejaVu Sans", "0", "DejaVu Sans Mono"},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> printed = probeUnitButtonFonts(c.rules);
        // The configuration took effect: "monospace" is the face the case names.
        EXPECT_EQ(printed["monospace"], c.monospace) << c.label;
        EXPECT_EQ(printed["monospace fixed"], c.monospaceFixed) << c.label;
        EXPECT_EQ(printed["button"], c.button) << c.label;
        const QStringList advances = QString::fromStdString(printed["button advances"]).split(' ');
        // An empty text splits into one empty entry, so a missing "button advances" line stops the
        // test here, where the loop below would compare that entry with itself and pass.
        ASSERT_GE(advances.size(), 2) << c.label;
        for (const QString& advance : advances)
            EXPECT_EQ(advance, advances[0]) << c.label << ": " << printed["button advances"];
    }
}

TEST(PassDownScrollView, AWheelAtTheContentsEndScrollsTheEnclosingView) {
    QScrollArea outer;
    outer.resize(200, 200);
    // Made with new and never deleted here: setWidget hands `column` to `outer` and `content` to
    // `inner`, and `inner` is a child of `column`. Both contents are taller than their views, so
    // both bars have room to move.
    auto* column = new QWidget;
    column->setFixedSize(180, 800);
    auto* inner = new IEventPassDownScrollView(column);
    inner->setGeometry(0, 0, 180, 150);
    auto* content = new QWidget;
    content->setFixedSize(160, 600);
    inner->setWidget(content);
    outer.setWidget(column);
    outer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&outer));
    outer.activateWindow();
    QTest::qWait(100);
    // Through the server: only a real wheel goes on to the parents when it is not taken.
    const auto wheelDown = [inner] {
        const QPoint at = inner->viewport()->mapToGlobal(QPoint(50, 50));
        // A failed ASSERT leaves only this lambda; the test goes on to its next check.
        ASSERT_TRUE(wheelXPointer(at.x(), at.y(), -1, {}));
        QTest::qWait(150);
    };
    wheelDown();
    EXPECT_GT(inner->verticalScrollBar()->value(), 0);
    EXPECT_EQ(outer.verticalScrollBar()->value(), 0) << "the inner view had room to scroll";
    // Set straight to the end, so that the next notch finds no room left in the inner view.
    inner->verticalScrollBar()->setValue(inner->verticalScrollBar()->maximum());
    wheelDown();
    EXPECT_GT(outer.verticalScrollBar()->value(), 0) << "at its bottom the wheel goes on";
    EXPECT_TRUE(IEventPassDownScrollView::isAtEnd(0.005));
    EXPECT_FALSE(IEventPassDownScrollView::isAtEnd(0.5));
}

TEST(MouldingPopUp, TheOpenListLeavesOutThePlaceholderAndTheInspectorRefreshesAfter) {
    IMouldingPopUpButton popUp;
    popUp.addItem("Ogee", 1);
    popUp.addItem("Cove", 2);
    popUp.addItem("Differing values", IMouldingPopUpButton::kPlaceholderTag);
    // Row 2, the placeholder, is the current one; opening the list has to clear that selection as
    // well as hide the row.
    popUp.setCurrentIndex(2);
    int refreshed = 0;
    popUp.setMenuDone([&refreshed] { ++refreshed; });
    popUp.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popUp));
    popUp.showPopup();
    // isRowHidden belongs to QListView, not to the base class that view() returns.
    auto* list = qobject_cast<QListView*>(popUp.view());
    ASSERT_TRUE(list);
    EXPECT_EQ(popUp.currentIndex(), -1) << "nothing selected while the list is open";
    EXPECT_TRUE(list->isRowHidden(2));
    EXPECT_FALSE(list->isRowHidden(1));
    popUp.hidePopup();
    // Hiding is a state of the list view and not of the items, so closing has to undo it.
    EXPECT_FALSE(list->isRowHidden(2));
    EXPECT_EQ(refreshed, 1);
    // Without a placeholder nothing is hidden.
    popUp.removeItem(2);
    // With a real item current, opening leaves the selection alone, unlike the -1 above.
    popUp.setCurrentIndex(0);
    popUp.showPopup();
    EXPECT_EQ(popUp.currentIndex(), 0);
    popUp.hidePopup();
}

} // namespace
} // namespace quillotest
