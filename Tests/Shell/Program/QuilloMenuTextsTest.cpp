// Menu texts of the running program as the screen shows them, worked with the real pointer: with a
// chair selected, the plan's context menu item "Type & Representation…" shows its ampersand (not a
// mnemonic mark), as the Edit menu's item of the same words does.
#include "Tests/Shell/Program/ChairDocument.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "menutexts";
constexpr const char* kMesh = "quillo-menu-texts-chair.mesh";

// Which columns of the item's text hold ink, from the first one on: the text's shape along the
// line, whatever the menu's left margin.
std::vector<bool> inkColumns(const QImage& screen, const QRect& item) {
    const QRgb background = screen.pixel(item.right() - 2, item.center().y());
    std::vector<bool> columns;
    for (int x = item.left() + 2; x < item.right() - 2; ++x) {
        bool ink = false;
        for (int y = item.top() + 2; y < item.bottom() - 1 && !ink; ++y)
            ink = std::abs(qGray(screen.pixel(x, y)) - qGray(background)) > 50;
        if (ink || !columns.empty())
            columns.push_back(ink);
    }
    return columns;
}

// The item's ink once the open menu is drawn over `before`, the screen before it opened: a popup
// covers the item and two looks in a row agree on words that were not there before.
std::vector<bool> shownInk(const QRect& item, const QImage& before) {
    const std::vector<bool> underneath = inkColumns(before, item);
    const auto covered = [&] {
        for (const XWindowFrame& popup : shownXPopups())
            if (QRect(popup.x, popup.y, popup.width, popup.height).contains(item.center()))
                return true;
        return false;
    };
    std::vector<bool> shown, last;
    EXPECT_TRUE(waitFor([&] {
        if (!covered())
            return false;
        last = std::exchange(shown, inkColumns(screenShot(), item));
        return shown.size() > 60 && shown == last && shown != underneath;
    })) << "the menu item's words are not drawn";
    return shown;
}

QRect itemOf(const QStringList& words) {
    return words.size() >= 4 ? QRect(words[0].toInt(), words[1].toInt(), words[2].toInt(), words[3].toInt())
                             : QRect();
}

TEST(QuilloMenuTexts, thePlansTypeAndRepresentationItemShowsItsAmpersand) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = writeChairDocument(folder, kMesh, "menutexts.qlzd");
    ASSERT_FALSE(path.empty());
    int status = -1;
    const QString shotPath = QString::fromStdString((folder.path() / "shot.png").string());
    const QString probe =
        runQuitAfterStart({"--grab-after-start", shotPath, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect plan = frameOf(probe, "plan"), editMenu = frameOf(probe, "menubar_Edit");
    const QRect unit = frameOf(probe, "planunit");
    ASSERT_FALSE(plan.isEmpty() || editMenu.isEmpty() || unit.width() < 20) << probe.toStdString();
    const QPoint chairAt = unit.topLeft() + QPoint(-unit.width(), unit.height() / 2);

    QProcess process;
    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    Printed printed(process);
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));

    // The plan's context menu over the chair, clicked first (a right click does not select).
    ASSERT_TRUE(clickXPointer(window.x + chairAt.x(), window.y + chairAt.y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    printed.mark();
    const QImage beforeContext = screenShot();
    const float x = (float(chairAt.x()) + 0.5f) / float(window.width), y = (float(chairAt.y()) + 0.5f) / float(window.height);
    ASSERT_TRUE(playInWindow(kTitle, {{"@rightclick", true, 0, x, y}, {"@popup", true, 0}}, 10000));
    const QStringList context = printed.waitFor("menuitem editBehaviorRepresent");
    ASSERT_GE(context.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(context[5].toStdString(), "Type_&_Representation…");
    const std::vector<bool> shownInPlan = shownInk(itemOf(context), beforeContext);
    ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 30}, {"@nopopup", true, 300}}, 10000));

    // The Edit menu's item of the same words.
    printed.mark();
    const QImage beforeEdit = screenShot();
    ASSERT_TRUE(clickXPointer(window.x + editMenu.center().x(), window.y + editMenu.center().y()));
    const QStringList edit = printed.waitFor("menuitem editBehaviorRepresent");
    ASSERT_GE(edit.size(), 6) << printed.all().toStdString();
    const std::vector<bool> shownInEdit = shownInk(itemOf(edit), beforeEdit);
    ASSERT_TRUE(playInWindow(kTitle, {{"Escape", true, 30}, {"Escape", false, 300}}, 10000));

    // "Type & Representation" reads the same in both, up to the dots that end each.
    ASSERT_GT(shownInPlan.size(), 60u);
    ASSERT_GT(shownInEdit.size(), 60u);
    const size_t words = std::min(shownInPlan.size(), shownInEdit.size()) - 24;
    size_t differing = 0;
    for (size_t i = 0; i < words; ++i)
        differing += shownInPlan[i] != shownInEdit[i];
    EXPECT_LE(differing, words / 20) << "the plan's item does not read \"Type & Representation\"";

    ASSERT_NO_FATAL_FAILURE(quitProgram(process, kTitle));
}

} // namespace
} // namespace quillotest
