// The first start as a user meets it: the welcome window of the program's own pages, the project
// gallery it leads to, a new project from the shipped cottage saved under a name, and that name
// among the recent projects at the next start.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <filesystem>
#include <set>

namespace quillotest {
namespace {

namespace fs = std::filesystem;

// Distinct colours the screen shows in the rectangle, sampled every fourth pixel.
size_t coloursIn(const QRect& rect) {
    const QImage shot = screenShot();
    std::set<QRgb> colours;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4)
            if (shot.rect().contains(x, y))
                colours.insert(shot.pixel(x, y));
    return colours.size();
}

void startFresh(QProcess& process, const TemporaryFolder& home) {
    QProcessEnvironment environment = programEnvironment(home, true);
    environment.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    environment.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {"--print-dialogs"});
    ASSERT_TRUE(process.waitForStarted(30000));
}

void pressKeys(const char* title, const std::vector<std::string>& keys) {
    std::vector<InputStep> steps;
    for (const std::string& key : keys) {
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 40});
    }
    steps.back().waitMs = 600;
    ASSERT_TRUE(playInWindow(title, steps, 20000));
}

// Types the text into the window's focused field, capitals with Shift.
void typeText(const char* title, const std::string& text) {
    std::vector<InputStep> steps;
    for (const char c : text) {
        const bool capital = c >= 'A' && c <= 'Z';
        const std::string key = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus" : c == '_' ? "underscore"
                                : capital ? std::string(1, char(c - 'A' + 'a')) : std::string(1, c);
        if (capital)
            steps.push_back({"Shift_L", true, 20});
        steps.push_back({key, true, 30});
        steps.push_back({key, false, 30});
        if (capital)
            steps.push_back({"Shift_L", false, 20});
    }
    steps.push_back({"Return", true, 30});
    steps.push_back({"Return", false, 600});
    ASSERT_TRUE(playInWindow(title, steps, 20000));
}

// The gallery's choice of a printed control, with the real pointer.
void clickPrinted(Printed& printed, const QString& name) {
    const QRect rect = printed.rect(name, 30000);
    ASSERT_FALSE(rect.isEmpty()) << name.toStdString() << "\n" << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(rect.center().x(), rect.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
}

TEST(QuilloStartOfWork, welcomeThenGalleryThenTheCottageSavedIsARecentProjectAtTheNextStart) {
    TemporaryFolder home;
    const std::string mine = (home.path() / "Mine.qlzd").string();
    {
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startFresh(process, home));
        Printed printed(process);
        // Our welcome page, drawn.
        const QRect page = printed.rect("WelcomeWnd/welcomePage", 60000);
        ASSERT_FALSE(page.isEmpty()) << printed.all().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return coloursIn(page) > 3; }, 60000)) << "the page stays blank";
        // Closing it opens the gallery.
        printed.mark();
        ASSERT_NO_FATAL_FAILURE(pressKeys("Welcome to", {"Escape"}));
        const QRect cottage = printed.rect("Assistant/section:Houses/cell0", 30000);
        ASSERT_FALSE(cottage.isEmpty()) << printed.all().toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return coloursIn(cottage) > 3; }, 30000)) << "no thumbnail";
        ASSERT_TRUE(clickXPointer(cottage.center().x(), cottage.center().y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        clickPrinted(printed, "Assistant/ok");
        // An untitled copy: saved under a name of its own.
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
        printed.mark();
        ASSERT_TRUE(pressCtrlKeyInWindow("Untitled", 's', 10000));
        // The save panel's name field, whatever the panel is called.
        QRect field;
        const bool panelShown = QTest::qWaitFor(
            [&] {
                for (const QString& line : printed.all().split('\n')) {
                    const QStringList words = line.trimmed().split(' ');
                    if (words.size() >= 5 && words[0].endsWith("/fileNameEdit"))
                        field = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
                }
                return !field.isEmpty();
            },
            30000);
        ASSERT_TRUE(panelShown && !field.isEmpty()) << printed.all().toStdString();
        ASSERT_TRUE(clickXPointer(field.center().x(), field.center().y()));
        ASSERT_TRUE(playInWindow("Save As",
                                 {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                                 10000));
        ASSERT_NO_FATAL_FAILURE(typeText("Save As", mine));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(mine); }, 30000)) << printed.all().toStdString();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, "Mine"));
    }
    {
        // Its rooms and its roof came from the template.
        zelkcore::CProject project(nullptr);
        ASSERT_TRUE(readSavedDocument(mine, project));
        zelkcore::CBuildingStorey* storey = project.getCurrentBuildingStorey();
        ASSERT_NE(storey, nullptr);
        storey->getRoomDatabase()->updateIfRequired(false);
        EXPECT_EQ(storey->getRoomDatabase()->getRoomsCount(), 1 + 4) << "the exterior and four rooms";
        size_t roofs = 0;
        for (const auto& product : storey->getProducts())
            roofs += product && product->getClassId() == zelkcore::ECI_Roof ? 1 : 0;
        EXPECT_EQ(roofs, 1u);
    }
    {
        // At the next start the gallery lists it under the recent projects.
        QProcess process;
        ASSERT_NO_FATAL_FAILURE(startFresh(process, home));
        Printed printed(process);
        ASSERT_FALSE(printed.rect("WelcomeWnd/welcomePage", 60000).isEmpty()) << printed.all().toStdString();
        printed.mark();
        ASSERT_NO_FATAL_FAILURE(pressKeys("Welcome to", {"Escape"}));
        EXPECT_FALSE(printed.rect("Assistant/section:Recent Local Projects/cell0", 30000).isEmpty())
            << printed.all().toStdString();
        clickPrinted(printed, "Assistant/cancel");
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, "Untitled"));
    }
}

} // namespace
} // namespace quillotest
