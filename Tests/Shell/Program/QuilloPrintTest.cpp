// File > Print... in the running program, worked with the real pointer and keyboard through the X
// server: the print dialog lists the storeys' plans, the upper storey dragged across the first
// page's right edge widens the sheet to two pages, "Next" opens the print panel, and printing to a
// PDF file writes exactly the two touched pages with the split picture on both; the layout is
// stored and comes back from the saved document. A house wider than a page fitted to one page
// prints on one page, inside the paper's margins.
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/Program/ProgramDocuments.h"
#include "Tests/Shell/Program/ProgramDriving.h"
#include "Tests/Shell/Window3DHelpers.h"
#include "Tests/Support/PdfPages.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

namespace quillotest {
namespace {

using namespace zelkcore;

constexpr const char* kTitle = "House";

// A room of four joined walls, drawn in the plan.
void addRoom(CProject& project, CBuildingStorey* storey, float width) {
    const CXPoint corners[] = {{0, 0}, {width, 0}, {width, 3}, {0, 3}};
    const float scale = project.getViewContext(PLAN_VIEW)->getTargetScale();
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall =
            addWallTo(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), corners[(i + 1) % 4], 0.3f);
        wall->createRepresentation(PLAN_VIEW, scale);
        wall->updatePlanViewRepresentation();
    }
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
}

// Whether the page image has a dark pixel within the rectangle.
bool darkWithin(const QImage& page, const QRect& rect) {
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), page.height() - 1); ++y)
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), page.width() - 1); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
    return false;
}

// The smallest rectangle around the page's dark pixels, for the failure messages.
std::string darkBounds(const QImage& page) {
    QRect bounds;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return std::to_string(bounds.x()) + "," + std::to_string(bounds.y()) + " " + std::to_string(bounds.width()) + "x" +
           std::to_string(bounds.height());
}

void typeText(const std::string& text, const char* title) {
    std::vector<InputStep> steps;
    for (const char c : text) {
        const bool capital = std::isupper(static_cast<unsigned char>(c));
        const std::string key = c == '/' ? "slash" : c == '.' ? "period" : c == '-' ? "minus" : c == '_' ? "underscore"
                                                                                  : std::string(1, char(std::tolower(c)));
        if (capital || c == '_')
            steps.push_back({"Shift_L", true, 30});
        steps.push_back({key == "underscore" ? "minus" : key, true, 30});
        steps.push_back({key == "underscore" ? "minus" : key, false, 40});
        if (capital || c == '_')
            steps.push_back({"Shift_L", false, 30});
    }
    ASSERT_TRUE(playInWindow(title, steps, 10000));
}

// The house's document in the folder, named as the window's title.
std::string documentIn(const TemporaryFolder& folder) { return (folder.path() / (std::string(kTitle) + ".qlzd")).string(); }

// The document opened in the program, which names its widgets, and File > Print... chosen in
// its menu.
void openPrintDialog(const std::string& path, TemporaryFolder& home, QProcess& process, Printed& printed) {
    int status = -1;
    const QString shot = QString::fromStdString((std::filesystem::path(path).parent_path() / "shot.png").string());
    const QString output = runQuitAfterStart({"--grab-after-start", shot, QString::fromStdString(path)}, home, status);
    ASSERT_EQ(status, 0) << output.toStdString();
    const QRect fileMenu = frameOf(output, "menubar_File");
    ASSERT_FALSE(fileMenu.isEmpty()) << output.toStdString();

    ASSERT_NO_FATAL_FAILURE(startProgram(process, home, path, {"--print-dialogs"}));
    XWindowFrame window;
    ASSERT_NO_FATAL_FAILURE(waitForSettledWindow(kTitle, window));
    printed.mark();
    ASSERT_TRUE(clickXPointer(window.x + fileMenu.center().x(), window.y + fileMenu.center().y()));
    const QStringList row = printed.waitFor("menuitem printDocument");
    ASSERT_GE(row.size(), 5) << printed.all().toStdString();
    EXPECT_EQ(row[4], "1") << "File > Print... is enabled";
    const QRect item(row[0].toInt(), row[1].toInt(), row[2].toInt(), row[3].toInt());
    ASSERT_TRUE(clickXPointer(item.center().x(), item.center().y()));
}

// "Next", and the print panel's PDF written to the file.
void printToFile(Printed& printed, const QRect& next, const std::string& pdf) {
    printed.mark();
    ASSERT_TRUE(clickXPointer(next.center().x(), next.center().y()));
    const QRect fileField = printed.rect("PrintDialog/filename", 30000);
    ASSERT_FALSE(fileField.isEmpty()) << printed.all().toStdString();
    ASSERT_TRUE(clickXPointer(fileField.center().x(), fileField.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(playInWindow("Print", {{"Control_L", true, 30}, {"a", true, 30}, {"a", false, 30}, {"Control_L", false, 60}},
                             10000));
    ASSERT_NO_FATAL_FAILURE(typeText(pdf, "Print"));
    ASSERT_TRUE(playInWindow("Print", {{"Return", true, 30}, {"Return", false, 600}}, 10000));
    ASSERT_TRUE(waitFor([&] { return std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0; }, 30000))
        << printed.all().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
}

TEST(QuilloPrint, twoStoreysOnASheetPrintToAPdfOfTheTouchedPagesAndTheLayoutIsKept) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = documentIn(folder);
    {
        CProject project(nullptr);
        CBuilding* building = project.getCurrentBuilding();
        CBuildingStorey* upper = building->createNewStorey(3.0f);
        addRoom(project, project.getCurrentBuildingStorey(), 8.0f);
        addRoom(project, upper, 5.0f);
        CPrintInfo paper;
        paper.pageSize = {210.0f, 297.0f};
        paper.margins = {36.0f, 36.0f, 36.0f, 36.0f};
        project.setPrintInfo(paper);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    QProcess process;
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(openPrintDialog(path, home, process, printed));
    const QRect previews = printed.rect("PrintingPanel/PrintPreviews");
    const QRect sheets = printed.rect("PrintingPanel/PrintSheetView");
    const QRect next = printed.rect("PrintingPanel/PrintNext");
    ASSERT_FALSE(previews.isEmpty() || sheets.isEmpty() || next.isEmpty()) << printed.all().toStdString();
    // The previews come while the dialog is open: the two plans are the first two cells.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    // The upper storey's cell (the second, 140 points a cell) dragged so that its picture, 5.3 m
    // at 1:100 (about 150 points, 75 pixels at the sheet's zoom of one half), straddles the first
    // page's right printable edge.
    const double zoom = 0.5;
    const double printableRight = 20 + (36 + (595.3 - 72)) * zoom;
    const QPoint source(previews.x() + 2 + 140 + 70, previews.y() + 2 + 64);
    const QPoint target(sheets.x() + int(printableRight - 10), sheets.y() + int(35 + (36 + 120) * zoom));
    ASSERT_NO_FATAL_FAILURE(dragXPointer(source, target));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));

    // Next opens the print panel; the PDF goes to a file of our own.
    const std::string pdf = (folder.path() / "sheets.pdf").string();
    ASSERT_NO_FATAL_FAILURE(printToFile(printed, next, pdf));

    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdf)});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString report = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(report.contains(QRegularExpression("Pages:\\s+2\\n"))) << report.toStdString();
    QProcess raster;
    const std::string prefix = (folder.path() / "page").string();
    raster.start("pdftoppm", {"-r", "72", "-png", QString::fromStdString(pdf), QString::fromStdString(prefix)});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage first(QString::fromStdString(prefix + "-1.png"));
    const QImage second(QString::fromStdString(prefix + "-2.png"));
    ASSERT_FALSE(first.isNull() || second.isNull());
    // The upper storey's left part on the first page's right edge, its right part on the second
    // page's left edge, in the band it was dropped at.
    const int edge = int(595.3 - 36);
    EXPECT_TRUE(darkWithin(first, QRect(edge - 60, 60, 58, 250))) << darkBounds(first);
    EXPECT_TRUE(darkWithin(second, QRect(38, 60, 60, 250))) << darkBounds(second);
    EXPECT_FALSE(darkWithin(second, QRect(0, 0, 34, second.height()))) << "nothing in the margin";

    // The layout was stored with the document marked: saved, it reads back with both pictures.
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, kTitle, path, contentsOf(path)));
    CProject reopened(nullptr);
    ASSERT_TRUE(readSavedDocument(path, reopened));
    const CPrintInfo& layout = reopened.getPrintInfo();
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_EQ(layout.sheets[0].sheetData.size(), 2u);
}

// A one-storey house never printed before is wider than a page at the document's scale; "Fit to
// Page" in the dialog puts its plan on one page, and the PDF printed to a file has that one page.
TEST(QuilloPrint, aOneStoreyHouseFittedToThePagePrintsOnOnePage) {
    TemporaryFolder folder;
    TemporaryFolder home;
    const std::string path = documentIn(folder);
    {
        CProject project(nullptr);
        addRoom(project, project.getCurrentBuildingStorey(), 25.0f);
        ASSERT_FALSE(writeZippedDocument(project, path).empty());
    }
    QProcess process;
    Printed printed(process);
    ASSERT_NO_FATAL_FAILURE(openPrintDialog(path, home, process, printed));
    const QRect fit = printed.rect("PrintingPanel/PrintFitToPage");
    const QRect next = printed.rect("PrintingPanel/PrintNext");
    ASSERT_FALSE(fit.isEmpty() || next.isEmpty()) << printed.all().toStdString();
    // The plan's preview comes while the dialog is open.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    ASSERT_TRUE(clickXPointer(fit.center().x(), fit.center().y()));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::string pdf = (folder.path() / "house.pdf").string();
    ASSERT_NO_FATAL_FAILURE(printToFile(printed, next, pdf));

    const std::string bytes = contentsOf(pdf);
    const PdfPages pages = readPdfPages(bytes.data(), bytes.size());
    EXPECT_EQ(pages.count, 1);
    // The page as printed on white paper: what the PDF leaves blank is transparent.
    const QImage drawn(reinterpret_cast<const uchar*>(pages.pixels.data()), pages.pixelWidth, pages.pixelHeight,
                       QImage::Format_ARGB32);
    ASSERT_FALSE(drawn.isNull());
    QImage page(drawn.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter(&page).drawImage(0, 0, drawn);
    // The walls, on the page and not in its 10 mm margins.
    const int margin = int(10 * 72 / 25.4);
    EXPECT_TRUE(darkWithin(page, page.rect().adjusted(margin, margin, -margin, -margin))) << darkBounds(page);
    EXPECT_FALSE(darkWithin(page, QRect(0, 0, margin - 1, page.height()))) << darkBounds(page);
    EXPECT_FALSE(darkWithin(page, QRect(page.width() - margin + 1, 0, margin, page.height()))) << darkBounds(page);

    // The fitted scale is the sheet's own and is kept with the document.
    ASSERT_NO_FATAL_FAILURE(saveAndQuit(process, kTitle, path, contentsOf(path)));
    CProject reopened(nullptr);
    ASSERT_TRUE(readSavedDocument(path, reopened));
    const CPrintInfo& layout = reopened.getPrintInfo();
    ASSERT_EQ(layout.sheets.size(), 1u);
    EXPECT_TRUE(layout.sheets[0].sheetScaleInfo.customScale);
    EXPECT_EQ(layout.sheets[0].sheetScaleInfo.customScaleNominator, "1");
}

} // namespace
} // namespace quillotest
