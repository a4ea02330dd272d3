// The first start as a user meets it: the welcome window of the program's own pages, the project
// gallery it leads to, a new project from the shipped cottage saved under a name, and that name
// among the recent projects at the next start; the project saved as the user's own template, saved
// again over it, and that template in the gallery, renamed, opened and moved to the trash there.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CRoomDatabase.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Program/ProgramRuns.h"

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
    startWithoutDocument(process, programEnvironment(home, true), {"--print-dialogs"});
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
                                : c == ' ' ? "space" : capital ? std::string(1, char(c - 'A' + 'a'))
                                                               : std::string(1, c);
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

// Ctrl+S in the untitled window, the path typed into the save panel's name field, and the wait
// for the file.
void saveUntitledAs(Printed& printed, const std::string& path) {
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
    ASSERT_NO_FATAL_FAILURE(typeText("Save As", path));
    // The name field's completer lists the folders of the path as it is typed; on a busy machine
    // its list can still be open, and take the Return, when the last key comes. The panel then
    // still shows, and takes a second Return once the list has closed.
    XWindowFrame panel;
    if (!QTest::qWaitFor([&] { return fs::exists(path); }, 10000) && findXWindow("Save As", 0, panel)) {
        ASSERT_TRUE(playInWindow("Save As", {{"@nopopup"}, {"Return", true, 30}, {"Return", false, 60}}, 10000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(path); }, 30000)) << printed.all().toStdString();
}

// The files of that name anywhere in the home, the trash's apart from the others.
std::vector<fs::path> filesNamed(const TemporaryFolder& home, const std::string& name, bool inTrash) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::recursive_directory_iterator it(home.path(), error), end; !error && it != end; it.increment(error))
        if (it->path().filename() == name && (it->path().string().find("/Trash/") != std::string::npos) == inTrash)
            found.push_back(it->path());
    return found;
}

// The file whose bytes are read complete: what a finished save leaves.
bool readsBackWithFourRooms(const std::string& path) {
    zelkcore::CProject project(nullptr);
    if (!readSavedDocument(path, project))
        return false;
    zelkcore::CBuildingStorey* storey = project.getCurrentBuildingStorey();
    if (!storey)
        return false;
    storey->getRoomDatabase()->updateIfRequired(false);
    return storey->getRoomDatabase()->getRoomsCount() == 1 + 4;
}

// File > Save as Template... with the real pointer, the name typed into the sheet and Return.
void saveAsTemplate(Printed& printed, const XWindowFrame& window, const QRect& fileMenu, const std::string& name) {
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
    ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "menuitem saveDocumentAsTemplate"));
    const QRect field = printed.rect("TemplateWindow/templateName", 30000);
    ASSERT_FALSE(field.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(field.center().x(), field.center().y()));
    ASSERT_TRUE(playInWindow("Save as Template",
                             {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(typeText("Save as Template", name));
}

// A right click on the gallery's cell and the choice of its context menu's item.
void chooseFromCellMenu(Printed& printed, const QRect& cell, const QString& item) {
    printed.mark();
    ASSERT_TRUE(rightClickXPointer(cell.center().x(), cell.center().y()));
    ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "menuitem " + item));
}

TEST(QuilloStartOfWork, welcomeGalleryCottageSavedIsRecentAndItsTemplateIsReplacedRenamedOpenedAndTrashed) {
    TemporaryFolder home;
    const std::string mine = (home.path() / "Mine.qlzd").string(), ours = (home.path() / "Ours.qlzd").string();
    // Where the window's File menu is, from a start of its own.
    QRect fileMenu;
    {
        TemporaryFolder probeHome;
        int status = -1;
        const QString shot = QString::fromStdString((probeHome.path() / "shot.png").string());
        const QString probe = runQuitAfterStart({"--grab-after-start", shot}, probeHome, status);
        ASSERT_EQ(status, 0) << probe.toStdString();
        fileMenu = frameOf(probe, "filemenu");
        ASSERT_FALSE(fileMenu.isEmpty()) << probe.toStdString();
    }
    const std::string myCottage = "My Cottage.qlzd", ourCottage = "Our Cottage.qlzd";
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
        ASSERT_NO_FATAL_FAILURE(saveUntitledAs(printed, mine));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));

        // Saved as the user's own template.
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Mine", window));
        ASSERT_NO_FATAL_FAILURE(saveAsTemplate(printed, window, fileMenu, "My Cottage"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return filesNamed(home, myCottage, false).size() == 1; }, 30000))
            << printed.all().toStdString();
        const fs::path saved = filesNamed(home, myCottage, false).front();
        EXPECT_EQ(saved.parent_path().filename(), "Custom Templates");
        ASSERT_TRUE(QTest::qWaitFor([&] { return readsBackWithFourRooms(saved.string()); }, 30000));
        // Saved again under that name: asked first, Replace writes the new template over the old.
        const fs::file_time_type first = fs::last_write_time(saved);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        ASSERT_NO_FATAL_FAILURE(saveAsTemplate(printed, window, fileMenu, "My Cottage"));
        ASSERT_TRUE(playInWindow("already exists", {{"Return", true, 30}, {"Return", false, 600}}, 20000))
            << "no question before the replace\n" << printed.all().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::last_write_time(saved) != first; }, 30000)) << "not replaced";
        EXPECT_TRUE(QTest::qWaitFor([&] { return readsBackWithFourRooms(saved.string()); }, 30000));
        EXPECT_EQ(filesNamed(home, myCottage, false).size(), 1u);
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
        // The template is there among the user's own; renamed from its context menu.
        const QRect custom = printed.rect("Assistant/section:Custom Templates/cell0", 30000);
        const QRect ok = printed.rect("Assistant/ok");
        ASSERT_FALSE(custom.isEmpty() || ok.isEmpty()) << printed.all().toStdString();
        ASSERT_NO_FATAL_FAILURE(chooseFromCellMenu(printed, custom, "Rename..."));
        ASSERT_FALSE(printed.rect("dialog/lineedit0", 20000).isEmpty()) << printed.all().toStdString();
        ASSERT_TRUE(playInWindow("Rename Template",
                                 {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                                 10000));
        ASSERT_NO_FATAL_FAILURE(typeText("Rename Template", "Our Cottage"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return filesNamed(home, ourCottage, false).size() == 1; }, 20000))
            << printed.all().toStdString();
        EXPECT_TRUE(filesNamed(home, myCottage, false).empty()) << "the old name is gone";
        // The renamed template stays chosen: OK opens an untitled project from it.
        ASSERT_TRUE(clickXPointer(ok.center().x(), ok.center().y()));
        XWindowFrame window;
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Untitled", window));
        ASSERT_NO_FATAL_FAILURE(saveUntitledAs(printed, ours));
        ASSERT_TRUE(QTest::qWaitFor([&] { return readsBackWithFourRooms(ours); }, 30000)) << "not the cottage";
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("Ours", window));
        // File > New from Assistant... shows the gallery again, where the template goes to the trash.
        printed.mark();
        ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
        ASSERT_NO_FATAL_FAILURE(clickPrinted(printed, "menuitem runAssistant"));
        const QRect renamed = printed.rect("Assistant/section:Custom Templates/cell0", 30000);
        const QRect cancel = printed.rect("Assistant/cancel");
        ASSERT_FALSE(renamed.isEmpty() || cancel.isEmpty()) << printed.all().toStdString();
        ASSERT_NO_FATAL_FAILURE(chooseFromCellMenu(printed, renamed, "Move_to_Trash"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return filesNamed(home, ourCottage, false).empty(); }, 20000));
        EXPECT_EQ(filesNamed(home, ourCottage, true).size(), 1u) << "in the trash";
        ASSERT_TRUE(clickXPointer(cancel.center().x(), cancel.center().y()));
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ASSERT_NO_FATAL_FAILURE(quitProgram(process, "Ours"));
    }
}

} // namespace
} // namespace quillotest
