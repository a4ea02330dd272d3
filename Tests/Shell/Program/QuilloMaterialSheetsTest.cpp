// The material sheets in the running program, worked through the X server with two documents
// open: New Material proposes "NewMaterial1"; a glossy paint with a wood texture previews unlike
// the paint alone; OK adds it. Edit Material makes it red with a tile of 0.5 m, its aspect kept;
// the user's script holds both, the panel's Undo brings the former script back and Redo the new.
// A picture dragged from another program into a new texture category lands in the user's folder of
// that category, and while a sheet is open the other window's material commands are disabled.
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Walls/CWall.h"
#include "Tests/Shell/Program/ProgramDriving.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <unistd.h>

namespace quillotest {
namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

// Drives one program process with two windows by real pointer and key events and judges it by
// three things: the widget frames it prints, pixels grabbed from the screen, and the files it
// writes under a temporary home. Frames come as text, are parsed into rectangles and clicked at
// their centres, and results are polled for with a time limit because the program answers in its
// own time. The printed output is shared state: a mark is set before a click, and the reply is
// looked up after it. The steps build on one another, since the script text stored by the first
// sheet is the baseline for the edit, Undo and Redo.
std::string writeWalls(const TemporaryFolder& folder, const char* name) {
    const std::string path = (folder.path() / name).string();
    CProject project(nullptr);
    CInterfaceSettings settings = project.getInterfaceSettings();
    settings.m_libraryVisible = true;
    project.setInterfaceSettings(settings);
    CBuildingStorey* storey = project.getCurrentBuildingStorey();
    CObjPointer<CWall> wall = CWall::createEmptyWall(storey, Ogre::Vector3(0, 0, 0), 2.5f, 0.2f);
    storey->addProduct(wall.get());
    wall->moveXYControlTo(2, CXPoint(4, 0), false);
    auto writer = CRootSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!project.saveDocument(*writer) || !writer->writeDocumentToUrl(path))
        return std::string();
    return path;
}

// An empty rectangle gives false without touching the pointer, so a frame that was not found fails
// the caller's check and no stray point gets clicked. The rectangle must be in screen coordinates.
bool click(const QRect& r) { return !r.isEmpty() && clickXPointer(r.center().x(), r.center().y()); }

// Each key is released before the next is pressed, so a repeated key such as "f", "f" arrives as
// two strokes. Chords cannot be made this way; retype() writes out its own Ctrl+A.
std::vector<InputStep> keys(const std::vector<std::string>& names) {
    std::vector<InputStep> steps;
    for (const std::string& key : names) {
        steps.push_back({key, true, 10});
        steps.push_back({key, false, 30});
    }
    return steps;
}

// Selects the field's text and types `text` (lower-case letters, digits, "." and "/" only), then
// leaves it with `end`.
std::vector<InputStep> retype(const std::string& text, const std::string& end = "Tab") {
    // Control goes down before "a" and up after it; everything typed next replaces the selection.
    std::vector<InputStep> steps = {{"Control_L", true, 10}, {"a", true, 10}, {"a", false, 10}, {"Control_L", false, 30}};
    for (const char c : text) {
        // X names the keys for punctuation by word, while a letter or digit is its own name: "0.5"
        // becomes 0, period, 5.
        const std::string key = c == '.' ? "period" : c == '/' ? "slash" : std::string(1, c);
        steps.push_back({key, true, 10});
        steps.push_back({key, false, 10});
    }
    steps.push_back({end, true, 10});
    steps.push_back({end, false, 300});
    return steps;
}

// Window 0 stands for the whole screen, so the picture holds whatever is on top at that place, in
// screen coordinates.
QImage grabScreen(const QRect& r) { return QGuiApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage(); }

// The mean absolute difference per colour channel, from 0 to 255. Pictures that differ by 30 in
// red alone at each pixel give 30 / 3 = 10.
double meanDifference(const QImage& a, const QImage& b) {
    // Pictures that cannot be compared count as equal, so a failed grab cannot pass for a visible
    // change.
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// The user's material script that names `name`, and its text; empty when there is none.
std::string userScriptNaming(const TemporaryFolder& home, const std::string& name) {
    // With the error code, a data folder that does not exist yet gives an empty loop and no
    // exception. Callers poll this function, possibly before the program has written anything
    // there.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.path() / "data", error))
        if (entry.path().extension() == ".zelk_material") {
            const std::string text = contentsOf(entry.path().string());
            // This is a plain substring search, so "NewMaterial1" would match a text with
            // "NewMaterial10" too. The first match in directory order is returned, and that order
            // is not specified; the test therefore relies on one script holding the name.
            if (text.find(name) != std::string::npos)
                return text;
        }
    return std::string();
}

// The numbers after a keyword of the script: "diffuse 1 0 0" gives {1, 0, 0}.
std::vector<double> valuesOf(const std::string& script, const std::string& keyword) {
    std::vector<double> values;
    // Only blanks and tabs may separate the numbers, so the capture stops at the end of the
    // keyword's line. The word boundary keeps "diffuse" from matching inside a longer word, and
    // only the first occurrence in the script is read. The keyword goes into the pattern
    // unescaped.
    const QRegularExpressionMatch found =
        QRegularExpression("\\b" + QString::fromStdString(keyword) + "((?:[ \\t]+[-0-9.e]+)+)").match(QString::fromStdString(script));
    // The capture begins with the blank after the keyword; skipping empty parts drops the empty
    // piece this would give. A keyword that is not found leaves the list empty, so callers check
    // the size before they index.
    if (found.hasMatch())
        for (const QString& word : found.captured(1).split(' ', Qt::SkipEmptyParts))
            values.push_back(word.trimmed().toDouble());
    return values;
}

// ASSERT is used where later steps need the result, such as a frame to click or a stored script,
// and EXPECT where the run can still go on and report more.
TEST(QuilloMaterialSheets, newAndEditedMaterialsReachTheUsersScriptWithUndoAndADroppedPictureItsFolder) {
    TemporaryFolder folder, home;
    const std::string first = writeWalls(folder, "firstsheets.qlzd");
    const std::string second = writeWalls(folder, "secondsheets.qlzd");
    ASSERT_FALSE(first.empty() || second.empty());
    int status = -1;
    const QString shot = QString::fromStdString((folder.path() / "shot.png").string());
    // A first run that ends by itself tells where the View menu stands. The frame is relative to
    // the window, so it is moved by each window's position before it is clicked.
    const QString probe = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(second)}, home, status);
    ASSERT_EQ(status, 0) << probe.toStdString();
    const QRect viewMenu = frameOf(probe, "viewmenu");
    ASSERT_FALSE(viewMenu.isEmpty()) << probe.toStdString();

    QProcess process;
    process.setProcessEnvironment(programEnvironment(home));
    // Both output channels are merged so that one reader sees everything the program prints.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QUILLO_EXECUTABLE, {"--print-dialogs", QString::fromStdString(first), QString::fromStdString(second)});
    ASSERT_TRUE(process.waitForStarted(30000));
    Printed printed(process);
    // The position in `front` is the origin for the library menu's frame further down, so the
    // windows must stay where they settled.
    XWindowFrame front, back;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("firstsheets", back));
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow("secondsheets", front));
    // View ▸ Show Library (after Hide Library, where the pane shows already) makes sure each
    // window's library pane shows and prints its menu button.
    QRect libraryMenu;
    // The second document's window comes last on purpose: libraryMenu is overwritten in each pass
    // and must end up with the frame that belongs to `front`.
    for (const char* title : {"firstsheets", "secondsheets"}) {
        XWindowFrame window;
        ASSERT_TRUE(findXWindow(title, 5000, window));
        printed.mark();
        // The label printed for the item tells what the click will do. "Show_Library" means the
        // pane is shown by this click and the loop ends; otherwise the click hid it, and the
        // second turn shows it again.
        for (int turn = 0; turn < 2; ++turn) {
            printed.mark();
            ASSERT_TRUE(click(viewMenu.translated(window.x, window.y)));
            const QStringList toggle = printed.waitFor("menuitem showOrHideLibrary");
            // The six words are x, y, width, height, whether the item is enabled, and its label
            // with the space written as an underscore.
            ASSERT_EQ(toggle.size(), 6) << printed.all().toStdString();
            ASSERT_TRUE(click(QRect(toggle[0].toInt(), toggle[1].toInt(), toggle[2].toInt(), toggle[3].toInt())));
            if (toggle[5] == "Show_Library")
                break;
        }
        libraryMenu = printed.rect("librarymenu");
    }
    ASSERT_FALSE(libraryMenu.isEmpty()) << printed.all().toStdString();
    // The button as the second window printed it, in the window given.
    const auto chooseMaterialCommand = [&](const char* title, const char* command) {
        printed.mark();
        XWindowFrame window;
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda must
        // return one. Callers check for six words before using the list.
        EXPECT_TRUE(findXWindow(title, 5000, window));
        // The frame was printed for the second window, so it is shifted by the distance between
        // the two windows: with front.x at 100 and window.x at 40 it moves by -60. For the second
        // window itself the shift is zero. Both windows must have the same layout for this to hit
        // the button.
        EXPECT_TRUE(click(libraryMenu.translated(window.x - front.x, window.y - front.y)));
        return printed.waitFor(QString("menuitem ") + command);
    };

    // New Material: the proposed name, a glossy paint alone, then with a wood texture.
    QStringList item = chooseMaterialCommand("secondsheets", "newMaterial");
    ASSERT_EQ(item.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(item[4], "1");
    printed.mark();
    ASSERT_TRUE(click(QRect(item[0].toInt(), item[1].toInt(), item[2].toInt(), item[3].toInt())));
    const QStringList name = printed.waitFor("NewMaterialEditor/materialName");
    // A field's line has five words: the four of its frame, then its text.
    ASSERT_EQ(name.size(), 5) << printed.all().toStdString();
    EXPECT_EQ(name[4], "text=NewMaterial1");
    const QRect preview = printed.rect("NewMaterialEditor/materialView");
    const QRect templates = printed.rect("NewMaterialEditor/templatesPopUp");
    const QRect templateCell = printed.rect("NewMaterialEditor/templateCatalog/cell0");
    const QRect textureCell = printed.rect("NewMaterialEditor/textureCatalog/cell0");
    const QRect textureBox = printed.rect("NewMaterialEditor/hasTexture");
    const QRect categories = printed.rect("NewMaterialEditor/textureCategoryPopup");
    const QRect ok = printed.rect("NewMaterialEditor/okButton");
    const QRect sphereChoice = printed.rect("NewMaterialEditor/mesh0");
    ASSERT_FALSE(preview.isEmpty() || templateCell.isEmpty() || textureCell.isEmpty() || ok.isEmpty())
        << printed.all().toStdString();
    ASSERT_TRUE(click(templates));
    ASSERT_TRUE(playInWindow("New Material", {{"@popup", true, 0}, {"Down", true, 20}, {"Down", false, 20},
                                              {"Return", true, 20}, {"Return", false, 300}}, 5000));
    ASSERT_TRUE(click(templateCell));
    // The middle of the preview, where the sphere stands.
    const QRect sphere(preview.center() - QPoint(preview.height() / 4, preview.height() / 4),
                       QSize(preview.height() / 2, preview.height() / 2));
    // Holds the previous grab while the preview settles, and afterwards the reference for the
    // textured picture.
    QImage paintAlone;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QImage now = grabScreen(sphere);
            // Two grabs in a row must agree, and the middle pixel must be more blue than red.
            // Without the colour test, a still picture from before the template took effect would
            // count as settled.
            const bool settled = !paintAlone.isNull() && meanDifference(paintAlone, now) < 1.0 &&
                                 qBlue(now.pixel(now.width() / 2, now.height() / 2)) > qRed(now.pixel(now.width() / 2, now.height() / 2));
            paintAlone = now;
            return settled;
        },
        15000))
        << "the preview of the glossy paint did not settle";
    printed.mark();
    ASSERT_TRUE(click(categories));
    ASSERT_TRUE(click(printed.rect("menuitem Wood"))) << printed.all().toStdString();
    // This frame was printed when the sheet opened. The category is chosen first, so the click on
    // the same place takes the first texture of Wood.
    ASSERT_TRUE(click(textureCell));
    ASSERT_TRUE(click(textureBox));
    // The preview's first picture after a texture first loads can come without it:
    // choosing the sphere again draws the next one.
    const auto textured = [&] { return meanDifference(paintAlone, grabScreen(sphere)) > 12.0; };
    // The sphere is clicked only if the texture has not shown within 1.5 seconds. The limit of 12
    // lies well above the difference of 1 that counts as settled, so drawing noise does not pass
    // for a texture.
    EXPECT_TRUE(QTest::qWaitFor(textured, 1500) || (click(sphereChoice) && QTest::qWaitFor(textured, 3000)))
        << "the texture does not show in the preview";
    ASSERT_TRUE(click(ok));
    std::string script;
    // The assignment inside the condition leaves the text found in `script`, which is later
    // compared with the edited and the undone script.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(script = userScriptNaming(home, "NewMaterial1")).empty(); }, 10000))
        << "the new material was not stored";
    const std::vector<double> tileBefore = valuesOf(script, "zelk_tile_size");

    // Edit Material: diffuse red, a tile 0.5 m wide with its aspect kept.
    item = chooseMaterialCommand("secondsheets", "editMaterial");
    ASSERT_EQ(item.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(item[4], "1") << "the added material is the selected cell";
    printed.mark();
    ASSERT_TRUE(click(QRect(item[0].toInt(), item[1].toInt(), item[2].toInt(), item[3].toInt())));
    const QRect diffuse = printed.rect("MaterialEditor/color1");
    const QRect tileWidth = printed.rect("MaterialEditor/tileWidth");
    const QRect editOk = printed.rect("MaterialEditor/okButton");
    ASSERT_FALSE(diffuse.isEmpty() || tileWidth.isEmpty() || editOk.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(click(diffuse));
    // The colour panel's field that holds the colour as hexadecimal digits.
    QRect hex;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The field is recognised by its text beginning with "#". If several lines match, the
            // last one printed wins.
            for (const QString& line : printed.all().split('\n'))
                if (line.startsWith("dialog/lineedit") && line.contains(" text=#")) {
                    const QStringList w = line.split(' ');
                    hex = QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt());
                }
            return !hex.isEmpty();
        },
        10000))
        << printed.all().toStdString();
    ASSERT_TRUE(click(hex));
    // The field keeps its "#": the last six characters are typed over.
    std::vector<InputStep> hexDigits = keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
                                             "BackSpace", "f", "f", "0", "0", "0", "0"});
    // No button of the colour dialog is clicked, so Return has to accept the colour and free the
    // sheet for the next click.
    hexDigits.push_back({"Return", true, 10});
    hexDigits.push_back({"Return", false, 300});
    ASSERT_TRUE(playInWindow("Select Color", hexDigits, 5000));
    ASSERT_TRUE(click(tileWidth));
    // The default Tab leaves the field before OK is clicked.
    ASSERT_TRUE(playInWindow("Edit Material", retype("0.5"), 5000));
    ASSERT_TRUE(click(editOk));
    std::string edited;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            edited = userScriptNaming(home, "NewMaterial1");
            // The old script still matches the name until it is rewritten, so waiting for a
            // non-empty text is not enough; it must also differ from the old one.
            return edited != script && !edited.empty();
        },
        10000));
    const std::vector<double> red = valuesOf(edited, "diffuse");
    // At least three numbers, as the line may carry more. The typed ff0000 reads back as 1 0 0.
    ASSERT_GE(red.size(), 3u) << edited;
    EXPECT_NEAR(red[0], 1.0, 1e-3);
    EXPECT_NEAR(red[1], 0.0, 1e-3);
    const std::vector<double> tile = valuesOf(edited, "zelk_tile_size");
    ASSERT_EQ(tile.size(), 2u) << edited;
    // 0.5 m / 100 = 0.005; the tolerance of 1e-5 is thus one millimetre.
    EXPECT_NEAR(tile[0], 0.005, 1e-5) << "the tile's width is kept as metres / 100";
    // The ratio is compared only if the first script had a usable tile. If that was 0.01 by 0.02,
    // the ratio is 2 and the new width of 0.005 needs a height of 0.01.
    if (tileBefore.size() == 2 && tileBefore[0] > 0) {
        EXPECT_NEAR(tile[1] / tile[0], tileBefore[1] / tileBefore[0], 1e-3) << "the aspect lock keeps the ratio";
    }

    // The panel's Undo and Redo.
    item = chooseMaterialCommand("secondsheets", "undoOperation");
    ASSERT_EQ(item.size(), 6);
    ASSERT_TRUE(click(QRect(item[0].toInt(), item[1].toInt(), item[2].toInt(), item[3].toInt())));
    // The whole text is compared, so any other value changed by the edit must come back as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return userScriptNaming(home, "NewMaterial1") == script; }, 10000))
        << "Undo did not restore the former script";
    item = chooseMaterialCommand("secondsheets", "redoOperation");
    ASSERT_EQ(item.size(), 6);
    ASSERT_TRUE(click(QRect(item[0].toInt(), item[1].toInt(), item[2].toInt(), item[3].toInt())));
    EXPECT_TRUE(QTest::qWaitFor([&] { return userScriptNaming(home, "NewMaterial1") == edited; }, 10000))
        << "Redo did not bring the edit back";

    // A picture dragged from another program onto the texture catalog of a new sheet, in a new
    // texture category.
    const fs::path pictures = fs::path("/tmp") / ("qtex" + std::to_string(getpid()));
    // The process id keeps runs at the same time apart, but ids are reused, so a folder left by an
    // earlier run is cleared first.
    fs::remove_all(pictures);
    fs::create_directories(pictures);
    const std::string picture = (pictures / "woodgrainsample.png").string();
    QImage grain(64, 64, QImage::Format_RGB32);
    grain.fill(QColor(150, 100, 60));
    ASSERT_TRUE(grain.save(QString::fromStdString(picture)));
    item = chooseMaterialCommand("secondsheets", "newMaterial");
    ASSERT_EQ(item.size(), 6);
    printed.mark();
    ASSERT_TRUE(click(QRect(item[0].toInt(), item[1].toInt(), item[2].toInt(), item[3].toInt())));
    const QRect firstTile = printed.rect("NewMaterialEditor/textureCatalog/cell0");
    const QRect popup = printed.rect("NewMaterialEditor/textureCategoryPopup");
    const QRect cancel = printed.rect("NewMaterialEditor/cancelButton");
    ASSERT_FALSE(firstTile.isEmpty() || popup.isEmpty()) << printed.all().toStdString();
    printed.mark();
    ASSERT_TRUE(click(popup));
    ASSERT_TRUE(click(printed.rect("menuitem addTexCategoryWithDialog")));
    // Waits for the dialog's field to be printed before typing into it.
    ASSERT_FALSE(printed.rect("LibraryCategoryManager/categoryName").isEmpty());
    // Return in place of Tab confirms the dialog along with the name.
    ASSERT_TRUE(playInWindow("New Category", retype("drops", "Return"), 5000));
    // The peer's window stands in a lower corner away from the catalog, above the sheet.
    const QPoint source(firstTile.center().x() > 640 ? 40 : 1240, 980);
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    // The window is placed 24 pixels up and left of the press point, so that the press falls
    // inside it: a source of (40, 980) gives 16 and 956.
    peer.start(QUILLO_DRAG_PEER, {QString::number(source.x() - 24), QString::number(source.y() - 24),
                                  QString::fromStdString(picture)});
    QString peerSaid;
    // Waits for the peer to print `word`.
    const auto peerSays = [&](const char* word) {
        return QTest::qWaitFor(
            [&] {
                // Reading empties the process's buffer, so the pieces are collected; a word split
                // between two reads is still found.
                peerSaid += QString::fromUtf8(peer.readAll());
                return peerSaid.contains(word);
            },
            10000);
    };
    XWindowFrame shown;
    ASSERT_TRUE(findXWindow("Drag Peer", 10000, shown)) << peerSaid.toStdString();
    ASSERT_NO_FATAL_FAILURE(dragXPointer(source, firstTile.center()));
    EXPECT_TRUE(peerSays("dropped")) << peerSaid.toStdString();
    // The stored name is the first eight letters of "woodgrainsample", an underscore, and a
    // 36-character identifier in braces. The captured group is the category's folder.
    const QRegularExpression landed(R"(/Materials/textures/([^/]+)/woodgrai_\{[0-9a-f-]{36}\}\.png$)");
    std::string category;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::error_code error;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.path() / "data", error)) {
                const QRegularExpressionMatch found = landed.match(QString::fromStdString(entry.path().string()));
                if (found.hasMatch())
                    category = found.captured(1).toStdString();
            }
            return !category.empty();
        },
        10000))
        << "the dropped picture did not land in a user texture category";
    EXPECT_EQ(category, "drops") << "the shown category";
    // Closing its input is the peer's signal to end.
    peer.closeWriteChannel();
    EXPECT_TRUE(peer.waitForFinished(5000)) << peerSaid.toStdString();
    fs::remove_all(pictures);

    // The other window, while this sheet is open.
    item = chooseMaterialCommand("firstsheets", "newMaterial");
    ASSERT_EQ(item.size(), 6) << printed.all().toStdString();
    EXPECT_EQ(item[4], "0") << "another window's New Material while a sheet is open";
    // The open menu has already printed this item, so no second click is needed. value() gives an
    // empty string for a missing word, which fails the comparison without an index error.
    EXPECT_EQ(printed.waitFor("menuitem editMaterial").value(4), "0");
    std::vector<InputStep> closeMenu = keys({"Escape"});
    // The menu must be gone before Cancel is clicked, since an open menu would take that click
    // itself.
    closeMenu.push_back({"@nopopup", true, 100});
    EXPECT_TRUE(playInWindow("firstsheets", closeMenu, 5000));
    XWindowFrame sheet;
    // Finding the sheet first gives meaning to its absence after the click.
    ASSERT_TRUE(findXWindow("New Material", 5000, sheet));
    ASSERT_TRUE(click(cancel));
    EXPECT_TRUE(QTest::qWaitFor([&sheet] { return !findXWindow("New Material", 100, sheet); }, 15000)) << "the sheet stays";
    ASSERT_NO_FATAL_FAILURE(quitProgram(process, "secondsheets"));
}

} // namespace
} // namespace quillotest
