// The sheet layout in a real window over a project of two storeys: their plans dropped onto a
// sheet, printed to PDF through the printing view, and the layout kept by saving and reopening.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/Walls/CWall.h"
#include "Core/Walls/CWallConnector.h"
#include "Tests/Shell/Printing/PrintingLayoutFixture.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/MyDocument.h"

#include <QImage>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quillotest {
namespace {

using namespace zelkcore;

// A room of four walls on the storey, `width` metres across.
void addRoom(CProject& project, CBuildingStorey* storey, float width) {
    const CXPoint corners[] = {{0, 0}, {width, 0}, {width, 3}, {0, 3}};
    const float scale = project.getViewContext(PLAN_VIEW)->getTargetScale();
    for (int i = 0; i < 4; ++i) {
        CObjPointer<CWall> wall =
            CWall::createEmptyWall(storey, Ogre::Vector3(corners[i].x, corners[i].y, 0.0f), 2.5f, 0.3f);
        storey->addProduct(wall.get());
        wall->moveXYControlTo(2, corners[(i + 1) % 4], false);
        wall->createRepresentation(PLAN_VIEW, scale);
        wall->updatePlanViewRepresentation();
    }
    CWallConnector(CObjPointer<CBuildingStorey>(storey)).rebuildAllConnections(project.getCommands(false));
}

// The storey's plan as the print dialog offers it: a PDF at the plan's drawing scale.
quillo::IPrintingImage planOf(CProject& project, CBuildingStorey* storey) {
    std::vector<CObjPointer<CProduct>> products;
    CXRect bounds;
    CWalkman2D::getProductsFor2DPreview(CObjPointer<CSpatialStructure>(storey), products, bounds, false);
    CWalkman2D walkman(&project);
    const std::shared_ptr<CXData> pdf = walkman.PDFDataForProducts(products, project.getViewContext(PLAN_VIEW), bounds,
                                                                   CXSize(), CXColor::clearColor());
    if (!pdf)
        return quillo::IPrintingImage();
    return quillo::IPrintingImage::fromPdf(std::string(static_cast<const char*>(pdf->bytes()), pdf->length()));
}

// Whether a page drawn by pdftoppm has a dark pixel within the rectangle (in points at 72 dpi).
bool darkWithin(const QImage& page, const QRect& rect) {
    for (int y = std::max(rect.top(), 0); y <= std::min(rect.bottom(), page.height() - 1); ++y)
        for (int x = std::max(rect.left(), 0); x <= std::min(rect.right(), page.width() - 1); ++x)
            if (qGray(page.pixel(x, y)) < 128)
                return true;
    return false;
}

class PrintingSheetsWindow : public ShellTest {};

TEST_F(PrintingSheetsWindow, twoStoreysDroppedOnASheetPrintSplitOverTheTouchedPagesAndComeBackAfterSaving) {
    auto document = std::make_unique<quillo::MyDocument>();
    CProject& project = *document->getProject();
    CBuilding* building = project.getCurrentBuilding();
    ASSERT_NE(building, nullptr);
    CBuildingStorey* ground = project.getCurrentBuildingStorey();
    CBuildingStorey* upper = building->createNewStorey(3.0f);
    ASSERT_TRUE(ground && upper);
    addRoom(project, ground, 8.0f);
    addRoom(project, upper, 5.0f);
    CPrintInfo paper;
    paper.pageSize = {210.0f, 297.0f};
    paper.margins = {36.0f, 36.0f, 36.0f, 36.0f};
    project.setPrintInfo(paper);

    const QString groundId = quillo::ISheetData::guidToString(ground->getGUID());
    const QString upperId = quillo::ISheetData::guidToString(upper->getGUID());
    const quillo::IPrintingImage groundPlan = planOf(project, ground), upperPlan = planOf(project, upper);
    ASSERT_FALSE(groundPlan.isNull());
    ASSERT_FALSE(upperPlan.isNull());

    auto layout = std::make_unique<PrintingLayout>(document.get());
    for (const auto& [id, plan] : {std::pair{groundId, groundPlan}, std::pair{upperId, upperPlan}}) {
        quillo::IPrintingPanelController::addPreviewImageTo(layout->panel.previews(), plan, plan, "Storey", id, false,
                                                            false);
        layout->guids << id;
    }
    layout->open();
    layout->area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&layout->area));

    // The preview list's payload: the id as text, dropped where the picture's centre goes.
    const QSizeF printable = layout->controller.printablePageSize();
    const auto drop = [&](const QString& id, const QPointF& centre) {
        QMimeData mime;
        mime.setText(id);
        const QPointF at = layout->viewPoint(0, centre) * layout->view->zoom();
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(layout->view, &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(layout->view, &move);
        EXPECT_TRUE(move.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(layout->view, &dropped);
        return dropped.isAccepted();
    };
    // The ground floor across the first page's right edge, the upper floor below it on the first page.
    const double groundWidth = groundPlan.size().width();
    ASSERT_LT(groundWidth, printable.width());
    ASSERT_TRUE(drop(groundId, QPointF(printable.width() - groundWidth / 4, 150)));
    ASSERT_TRUE(drop(upperId, QPointF(printable.width() / 2, printable.height() - 150)));
    QTest::qWait(50);
    const quillo::IPrintingSheet& sheet = *layout->controller.sheetAtIndex(0);
    EXPECT_EQ(sheet.rows(), 1u);
    EXPECT_EQ(sheet.cols(), 2u);

    // Printed through a printing view, as a print run does.
    const std::string pdfPath = file("layout.pdf");
    {
        quillo::IPrintingView printing;
        printing.initialize(true);
        printing.setDataSource(&layout->controller);
        layout->controller.setPrintingView(&printing);
        printing.updateViewWithForseRedraw(true);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdfPath));
        EXPECT_TRUE(printing.printLayout(printer));
        QPrinter nowhere(QPrinter::HighResolution);
        nowhere.setOutputFormat(QPrinter::PdfFormat);
        nowhere.setOutputFileName(QString::fromStdString(file("missing/folder/layout.pdf")));
        EXPECT_FALSE(printing.printLayout(nowhere)) << "a PDF that cannot be written is a failure";
        layout->controller.setPrintingView(layout->view);
    }
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(pdfPath)});
    ASSERT_TRUE(info.waitForFinished(20000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression("Pages:\\s+2\\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << text.toStdString();

    QProcess raster;
    raster.start("pdftoppm", {"-r", "72", "-png", QString::fromStdString(pdfPath), QString::fromStdString(file("page"))});
    ASSERT_TRUE(raster.waitForFinished(20000));
    const QImage first(QString::fromStdString(file("page-1.png")));
    const QImage second(QString::fromStdString(file("page-2.png")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The ground floor's picture runs from three quarters of its width before the first page's
    // printable edge to a quarter after the second page's: its left part on page 1, its right
    // part on page 2, and nothing of it in the second page's margin.
    const int edge = int(36 + printable.width());
    const int quarter = int(groundWidth / 4);
    EXPECT_TRUE(darkWithin(first, QRect(edge - 3 * quarter, 100, 3 * quarter - 2, 100)));
    EXPECT_TRUE(darkWithin(second, QRect(38, 100, quarter - 4, 100)));
    EXPECT_FALSE(darkWithin(second, QRect(0, 0, 34, second.height())));
    EXPECT_FALSE(darkWithin(first, QRect(edge + 2, 0, first.width() - edge - 2, first.height())));
    EXPECT_TRUE(darkWithin(first, QRect(36, int(36 + printable.height() - 300), int(printable.width()), 300)))
        << "the upper floor on the first page";

    // Saved and reopened: the same layout.
    CPrintInfo laidOut;
    layout->controller.initPrintInfoForSave(&laidOut);
    project.setPrintInfo(laidOut);
    const std::string path = file("printing.qlzd");
    ASSERT_TRUE(saveAndWait(*document, path));
    layout.reset();
    quillo::MyDocument reopened;
    std::string error;
    ASSERT_TRUE(reopened.readFromPath(path, error)) << error;
    EXPECT_TRUE(reopened.getProject()->getPrintInfo() == laidOut);
    PrintingLayout again(&reopened);
    for (const QString& id : {groundId, upperId})
        again.guids << id;
    again.open();
    EXPECT_TRUE(again.saved() == laidOut);
    ASSERT_EQ(again.controller.numberOfSheets(), 1u);
    EXPECT_EQ(again.controller.sheetAtIndex(0)->data().size(), 2u);
    EXPECT_EQ(again.controller.sheetAtIndex(0)->cols(), 2u);
}

} // namespace
} // namespace quillotest
