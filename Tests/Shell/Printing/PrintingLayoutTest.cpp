// The sheet layout's model and geometry: the pages a picture touches, the grid of a sheet, the
// printed pages, the mapping between the view and the sheets' printable areas, and reading the
// layout from the project and writing it back.
#include "Tests/Shell/Printing/PrintingLayoutFixture.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/App/MyDocument.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace quillotest {
namespace {

using quillo::IPrintingViewController;
using quillo::NSMakePageLocation;
using zelkcore::CPrintInfo;
using zelkcore::CXSize;

// Paper of 7.5 × 6.5 inches with quarter-inch margins: printable pages of 504 × 432 points.
CPrintInfo inchPaper() {
    CPrintInfo info;
    // The page size is in millimetres but the margins are in points. 190.5 / 25.4 * 72 is 540
    // points, less 18 on either side gives 504; 165.1 gives 468, and so 432.
    info.pageSize = {190.5f, 165.1f};
    info.margins = {18.0f, 18.0f, 18.0f, 18.0f};
    return info;
}

// Changes the paper of a layout that is already open. The tests call it after open(), because
// opening takes the paper from the stored print info. update() follows so that the controller
// works with the new printable page size before anything is measured.
void usePaper(PrintingLayout& layout, const CPrintInfo& paper) {
    layout.controller.printerController().initializeWithMetricController(&layout.controller.metricController(),
                                                                          paper);
    layout.controller.update();
}

TEST(PrintingLayout, aPictureTouchesThePagesItReachesAndNoPageBeyond) {
    PrintingLayout layout;
    layout.open();
    usePaper(layout, inchPaper());
    ASSERT_NEAR(layout.controller.printablePageSize().width(), 504.0, 1e-3);
    ASSERT_NEAR(layout.controller.printablePageSize().height(), 432.0, 1e-3);
    struct Case {
        const char* what;
        QPointF location;
        QSizeF size;
        // The order is first row, first column, number of rows, number of columns. {1, 0, 2, 1} is
        // a picture that starts on the second row and covers two rows of one column.
        IPrintingViewController::Occupation expected;
    };
    // Pages are 504 wide and 432 high here. A top at 500 lies in row 1, and the bottom at 932
    // passes 864, so row 2 is touched too. A right edge at 1008 ends exactly on the second
    // column's edge and must not count a third; 504.05 is within the tolerance and stays on one
    // page.
    const Case cases[] = {
        {"inside one page", {0, 0}, {100, 100}, {0, 0, 1, 1}},
        {"across the first column edge", {450, 0}, {100, 100}, {0, 0, 1, 2}},
        {"less than 0.1 point past the page", {0, 0}, {504.05, 100}, {0, 0, 1, 1}},
        {"exactly one printable width past", {0, 0}, {1008, 100}, {0, 0, 1, 2}},
        {"down from the second row", {10, 500}, {20, 432}, {1, 0, 2, 1}},
        {"on the second column", {600, 0}, {100, 100}, {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // An image has whole pixels, so a width of 504.05 is rounded up to 505 for the picture.
        // setRealSize() then puts the fractional size back, without which the tolerance case would
        // measure 505 and touch a second column.
        const quillo::ISheetData data(solidPicture(int(std::ceil(c.size.width())), int(c.size.height())), c.location,
                                      sourceGuid(1), 1.0, false);
        quillo::ISheetData sized = data;
        sized.setRealSize(c.size);
        const IPrintingViewController::Occupation o = layout.controller.calcDataOccupation(sized);
        EXPECT_EQ(o.row, c.expected.row) << c.what;
        EXPECT_EQ(o.col, c.expected.col) << c.what;
        EXPECT_EQ(o.rows, c.expected.rows) << c.what;
        EXPECT_EQ(o.cols, c.expected.cols) << c.what;
    }
}

TEST(PrintingLayout, theGridReachesTheLastTouchedPageAndOnlyTouchedPagesPrint) {
    PrintingLayout layout;
    layout.open();
    usePaper(layout, inchPaper());
    layout.controller.addToSheet(0, solidPicture(504, 432), QPointF(0, 0), sourceGuid(1), false);
    // This reference is read again after addSheet() below, so the test also relies on a sheet
    // staying at its address when another one is added.
    quillo::IPrintingSheet& sheet = *layout.controller.sheetAtIndex(0);
    EXPECT_EQ(sheet.rows(), 1u) << "an edge exactly on a page boundary adds no page";
    EXPECT_EQ(sheet.cols(), 1u);

    layout.controller.moveSheetData(0, 0, QPointF(3 * 504 + 10, 2 * 432 + 10));
    // After the move alone the picture still measures 504 × 432 and reaches (2026, 1306), which is
    // past column 3 and row 2. Shrunk to 20 × 20 at (1522, 874) it lies wholly on page (2, 3), so
    // the grid is 3 rows by 4 columns.
    layout.controller.resizeSheetData(0, 0, QSizeF(20, 20), QPointF(3 * 504 + 10, 2 * 432 + 10));
    EXPECT_EQ(sheet.rows(), 3u);
    EXPECT_EQ(sheet.cols(), 4u);
    layout.controller.addSheet();
    const std::vector<quillo::IPrintingPageInfo> pages = layout.controller.printingPages();
    ASSERT_EQ(pages.size(), 1u) << "one picture on page (2, 3) of a 3 × 4 grid, and an empty sheet";
    EXPECT_EQ(pages[0].sheetIndex(), 0u);
    EXPECT_EQ(pages[0].pageLocation(), NSMakePageLocation(2, 3));

    layout.controller.moveSheetData(0, 0, QPointF(0, 0));
    EXPECT_EQ(sheet.rows(), 1u) << "moving back shrinks the grid";
    EXPECT_EQ(sheet.cols(), 1u);
}

TEST(PrintingLayout, viewPointsMapToThePrintableAreasAndCaptionsKeepTheirWidth) {
    PrintingLayout layout;
    layout.open();
    usePaper(layout, inchPaper());
    layout.controller.addToSheet(0, solidPicture(600, 100), QPointF(0, 0), sourceGuid(1), false);
    quillo::IPrintingView& view = *layout.view;
    const QRectF sheet = view.sheetRectByIndex(0);
    // The gap between pages depends on the zoom when measured in view space, so it is asked from
    // the view and carried through the sums below instead of being written as 7.
    const double gap = view.zoomIndependentWidth(7.0);
    EXPECT_NEAR(sheet.width(), 2 * 540 + gap, 1e-3);

    // In the gap between the two pages, and in the second page's left margin: the first page's edge.
    const QPointF inGap(sheet.x() + 540 + gap / 2, sheet.y() + 100);
    // Margin space joins the printable areas without paper margins or gaps, so a view point
    // outside them has no place of its own and is held to an edge. The second point is 10 into the
    // next page's 18-point left margin and still gives 504.
    EXPECT_NEAR(view.convertPointFromViewSpaceToMarginSpace(inGap).x(), 504.0, 1e-4);
    EXPECT_NEAR(view.convertPointFromViewSpaceToMarginSpace(inGap + QPointF(gap / 2 + 10, 0)).x(), 504.0, 1e-4);
    EXPECT_EQ(view.convertPointFromViewSpaceToMarginSpace(QPointF(sheet.x() + 5, sheet.y() + 5)), QPointF(0, 0));
    // Past the first page (540) and the gap come the left margin of 18 and then 30 points of
    // printable area. In margin space that is 504 + 30 = 534, and vertically 58 - 18 = 40.
    const QPointF onSecond(sheet.x() + 540 + gap + 18 + 30, sheet.y() + 18 + 40);
    EXPECT_NEAR(view.convertPointFromViewSpaceToMarginSpace(onSecond).x(), 534.0, 1e-3);
    EXPECT_NEAR(view.convertPointFromViewSpaceToMarginSpace(onSecond).y(), 40.0, 1e-3);
    // The fixture finds the page by whole division, 534 / 504 being column 1, and maps the rest
    // within that page. QPointF compares approximately, so small rounding differences do not fail
    // this.
    EXPECT_EQ(layout.viewPoint(0, QPointF(534, 40)), onSecond) << "and back";

    // The picture's view rectangle includes the margins and the gap it crosses.
    const QRectF shown = view.calcRectInViewSpaceOfSheetData(layout.controller.sheetAtIndex(0)->data()[0], 0);
    // The picture shows 504 points on the first page, then crosses its right margin, the gap and
    // the next left margin, and shows its last 96 points on the second page.
    EXPECT_NEAR(shown.width(), 600 + 18 + 18 + gap, 1e-3);

    CPrintInfo tiny;
    // An inch of paper is 72 points wide, which is less than the least caption width of 100
    // checked below.
    tiny.pageSize = {25.4f, 25.4f};
    usePaper(layout, tiny);
    // The 600-point picture would spread over many of these small pages and make the sheet wider
    // than its caption. Without it the sheet is a single page.
    layout.controller.deleteSheetDataAtIndex(0, 0);
    ASSERT_LT(view.sheetRectByIndex(0).width(), 100.0);
    EXPECT_EQ(view.captionRects().at(0).width(), 100.0);
}

class PrintingLayoutDocument : public ShellTest {
protected:
    // The document is made after the base fixture is set up and released before the base is torn
    // down. Layouts are locals of the test bodies, so they are gone before TearDown() and never
    // outlive the document they point to.
    void SetUp() override {
        ShellTest::SetUp();
        m_document = std::make_unique<quillo::MyDocument>();
    }
    void TearDown() override {
        // Left to the member's destructor, the document would go only after ShellTest::TearDown()
        // had run.
        m_document.reset();
        ShellTest::TearDown();
    }

    std::unique_ptr<quillo::MyDocument> m_document;

    // Builds a stored sheet at 1:100 from pairs of a source number and a rectangle, which holds
    // both location and size. The numbers go through sourceGuid(), so a picture stored as 1
    // belongs to the source that offer(1, ...) adds. An empty list gives a sheet without pictures.
    CPrintInfo::SheetInfo sheetWith(std::vector<std::pair<uint32_t, QRectF>> pictures, bool resizable = false) {
        CPrintInfo::SheetInfo sheet;
        sheet.sheetScaleInfo.predefinedScale = 0.01f;
        for (const auto& [n, rect] : pictures) {
            CPrintInfo::SheetDataInfo data;
            data.guid = sourceGuid(n);
            data.location = {float(rect.x()), float(rect.y())};
            data.size = {float(rect.width()), float(rect.height())};
            data.resizable = resizable;
            sheet.sheetData.push_back(data);
        }
        return sheet;
    }
};

TEST_F(PrintingLayoutDocument, placementsOfSourcesNotOfferedNowAreKeptAndWrittenBackUnchanged) {
    CPrintInfo stored = inchPaper();
    stored.zoom = 0.75f;
    stored.sheets.push_back(sheetWith({}));                                  // A: empty
    stored.sheets.push_back(sheetWith({{9, QRectF(5, 6, 70, 80)}}));        // B: a deleted camera only
    stored.sheets.push_back(sheetWith({{1, QRectF(10, 20, 100, 50)}, {9, QRectF(1, 2, 3, 4)}})); // C
    // The print info has to be in the project before open(), which reads the sheets, the paper and
    // the zoom from there.
    m_document->getProject()->setPrintInfo(stored);

    PrintingLayout layout(m_document.get());
    QPushButton remove;
    IPrintingViewController::Controls controls;
    controls.removeSheetBtn = &remove;
    layout.controller.setControls(controls);
    // Only source 1 is offered. The placements of source 9 on sheets B and C therefore have
    // nothing to show, but must survive until the layout is saved.
    layout.offer(1, solidPicture(100, 50));
    layout.open();

    ASSERT_EQ(layout.controller.numberOfSheets(), 2u) << "the empty sheet goes, the others stay";
    // With A gone, B is sheet 0 and C is sheet 1. B looks as empty as A did, yet stays because it
    // still holds a stored placement.
    EXPECT_TRUE(layout.controller.sheetAtIndex(0)->data().empty()) << "nothing of the missing source is shown";
    EXPECT_EQ(layout.controller.sheetAtIndex(1)->data().size(), 1u);
    EXPECT_TRUE(remove.isEnabled());
    EXPECT_EQ(layout.view->zoom(), 0.75);

    // The comparison covers the whole print info, so paper, margins, zoom and scales must come
    // back as well as the placements. Only the empty first sheet is taken out.
    CPrintInfo expected = stored;
    expected.sheets.erase(expected.sheets.begin());
    EXPECT_TRUE(layout.saved() == expected) << "opening and closing loses no placement";
    EXPECT_EQ(layout.saved().sheets[0].sheetData.at(0).size.width, 70.0f);
}

TEST_F(PrintingLayoutDocument, aStoredPictureOpensAsAPlaceholderOfItsStoredSize) {
    CPrintInfo stored;
    stored.sheets.push_back(sheetWith({{1, QRectF(40, 30, 10000, 5000)}}, true));
    stored.sheets.push_back(sheetWith({{1, QRectF(0, 0, 0, 50)}}));
    m_document->getProject()->setPrintInfo(stored);
    PrintingLayout layout(m_document.get());
    // The id is listed without a preview, unlike with offer(), so the controller has no picture
    // for source 1 and must make a placeholder from the stored size.
    layout.guids << sourceText(1);
    layout.open();
    ASSERT_EQ(layout.controller.numberOfSheets(), 2u);
    ASSERT_EQ(layout.controller.sheetAtIndex(0)->data().size(), 1u);
    const quillo::ISheetData& shown = layout.controller.sheetAtIndex(0)->data()[0];
    EXPECT_EQ(shown.size(), QSizeF(10000, 5000));
    // The placeholder's pixels are capped: 10000 is cut to 6000, a factor of 0.6, which makes 5000
    // into 3000. The size in points above is not affected by the cap.
    EXPECT_EQ(shown.image().pixelSize(), QSize(6000, 3000));
    EXPECT_EQ(shown.location(), QPointF(40, 30));
    EXPECT_TRUE(layout.controller.sheetAtIndex(1)->data().empty()) << "a picture of no size is not shown";
    CPrintInfo back;
    // Both sides start from a default CPrintInfo and take over only the sheets. Paper and zoom
    // stay out of the comparison, since opening can replace unusable stored values with its own.
    back.sheets = layout.saved().sheets;
    CPrintInfo expected;
    expected.sheets = stored.sheets;
    EXPECT_TRUE(back == expected) << "and not lost either";
}

TEST_F(PrintingLayoutDocument, anEmptyLayoutOpensWithOneSheetAtTheDocumentScale) {
    m_document->getProject()->setPrintInfo(CPrintInfo());
    PrintingLayout layout(m_document.get());
    QPushButton remove;
    IPrintingViewController::Controls controls;
    controls.removeSheetBtn = &remove;
    layout.controller.setControls(controls);
    layout.offer(1, solidPicture(100, 50));
    layout.open();
    ASSERT_EQ(layout.controller.numberOfSheets(), 1u);
    EXPECT_FALSE(remove.isEnabled());
    EXPECT_DOUBLE_EQ(layout.controller.sheetAtIndex(0)->scale(), 1.0);
    // The stored ratio is single precision, so the document scale is narrowed the same way before
    // the exact comparison.
    EXPECT_EQ(layout.controller.sheetAtIndex(0)->scaleInfo().predefinedScale, float(layout.controller.documentScale()));

    // The first storey is centred on the pages that hold it.
    layout.controller.addFirstPrintingElement(sourceText(1), QSizeF(700, 100));
    const QSizeF printable = layout.controller.printablePageSize();
    ASSERT_EQ(layout.controller.sheetAtIndex(0)->data().size(), 1u);
    const QPointF at = layout.controller.sheetAtIndex(0)->data()[0].location();
    // Centring is over the whole run of pages the width needs. With pages 504 wide, 700 would need
    // two, and the left edge would be (1008 - 700) / 2 = 154. The height of 100 fits on one page,
    // so it needs no rounding up.
    EXPECT_NEAR(at.x(), (std::ceil(700 / printable.width()) * printable.width() - 700) / 2, 1e-3);
    EXPECT_NEAR(at.y(), (printable.height() - 100) / 2, 1e-3);
    layout.controller.addFirstPrintingElement(sourceText(1), QSizeF(700, 100));
    EXPECT_EQ(layout.controller.sheetAtIndex(0)->data().size(), 1u) << "only on an empty layout";

    layout.controller.addSheet();
    EXPECT_TRUE(remove.isEnabled());
    layout.controller.removeSheet();
    EXPECT_FALSE(remove.isEnabled());
}

TEST_F(PrintingLayoutDocument, storedPaperAndMarginsThatAreNoSizesAreMadeSound) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        CXSize page;
        // The first two margins are the horizontal ones and the last two the vertical ones, in
        // points, while the page is in millimetres and the expected printable size in points
        // again.
        CPrintInfo::Margins margins;
        QSizeF printable;
    };
    const double a4w = 210 * 72 / 25.4, a4h = 297 * 72 / 25.4;
    // Printing to a file: a sheet never printed keeps 10 mm on every side of the paper.
    const double usual = 2 * 10 * 72 / 25.4;
    // A page that is no size is replaced by A4 as a whole, but its margins of 10 are kept. Margins
    // are judged by direction: 400 + 400 exceeds the 595 points of width and leaves none at the
    // sides, while 10 + 10 still comes off the height. Zero margins count as a choice only when
    // there is a paper size with them.
    const Case cases[] = {
        {"never printed", {0, 0}, {}, {a4w - usual, a4h - usual}},
        {"printed without margins", {210, 297}, {}, {a4w, a4h}},
        {"NaN paper", {nan, 297}, {10, 10, 10, 10}, {a4w - 20, a4h - 20}},
        {"NaN and negative margins", {210, 297}, {nan, -5, 10, 10}, {a4w, a4h - 20}},
        {"margins wider than the paper", {210, 297}, {400, 400, 10, 10}, {a4w, a4h - 20}},
    };
    for (const Case& c : cases) {
        CPrintInfo stored;
        stored.pageSize = c.page;
        stored.margins = c.margins;
        // The zoom is unusable in each case too, and the view must fall back to 0.5.
        stored.zoom = nan;
        m_document->getProject()->setPrintInfo(stored);
        PrintingLayout layout(m_document.get());
        layout.open();
        EXPECT_NEAR(layout.controller.printablePageSize().width(), c.printable.width(), 1e-3) << c.what;
        EXPECT_NEAR(layout.controller.printablePageSize().height(), c.printable.height(), 1e-3) << c.what;
        EXPECT_EQ(layout.view->zoom(), 0.5) << c.what;
    }
}

// The sheet scale controls of the dialog, given to the controller.
struct ScaleControls {
    explicit ScaleControls(IPrintingViewController& controller) {
        // The item text is the denominator and the item data its row in kScales, so a combo index
        // is also a row of that table.
        for (int row = 0; row < 6; ++row)
            scales.addItem(IPrintingViewController::kScales[row].denominator, row);
        // The ids are given because QButtonGroup would otherwise assign negative ones. The group
        // is exclusive, so checking one button unchecks the other, which the tests rely on when
        // they switch the kind of scale.
        kinds.addButton(&predefined, 0);
        kinds.addButton(&custom, 1);
        IPrintingViewController::Controls controls;
        controls.sheetScaleBtn = &scales;
        controls.sheetScaleNominator = &paper;
        controls.sheetScaleDenominator = &model;
        controls.scaleTypeSelector = &kinds;
        // The controller is handed the addresses of this object's widgets, so the object must stay
        // in place while the controller is being used.
        controller.setControls(controls);
    }
    QComboBox scales;
    QLineEdit paper, model;
    QRadioButton predefined, custom;
    QButtonGroup kinds;
};

TEST_F(PrintingLayoutDocument, aCustomScaleThatIsNoLengthKeepsTheSheetsScale) {
    PrintingLayout layout(m_document.get());
    ScaleControls controls(layout.controller);
    QComboBox& scales = controls.scales;
    QLineEdit &paper = controls.paper, &model = controls.model;
    QRadioButton &predefined = controls.predefined, &custom = controls.custom;
    layout.offer(1, solidPicture(100, 50));
    layout.open();
    layout.controller.addToSheet(0, solidPicture(100, 50), QPointF(10, 10), sourceGuid(1), false);

    custom.setChecked(true);
    // Checking the button is followed by an explicit call of the controller's handler, and
    // likewise for the text fields below.
    layout.controller.scaleTypeChanged();
    EXPECT_TRUE(paper.isEnabled());
    EXPECT_FALSE(scales.isEnabled());
    // Read after the switch to a custom scale, so the comparison below shows the effect of the
    // unreadable text alone.
    const double before = layout.controller.sheetAtIndex(0)->scale();
    paper.setText("1 cm");
    model.setText("one metre");
    layout.controller.customScaleText();
    EXPECT_EQ(layout.controller.sheetAtIndex(0)->scale(), before);
    EXPECT_FALSE(layout.controller.textShouldEndEditing(&model));
    model.setText("2 m");
    EXPECT_TRUE(layout.controller.textShouldEndEditing(&model));
    layout.controller.customScaleText();
    // 1 cm on paper for 2 m of the model is a ratio of 0.005. The sheet's factor is that ratio
    // over the document scale, so over 1:100 it would be 0.5.
    EXPECT_NEAR(layout.controller.sheetAtIndex(0)->scale(), 0.005 / layout.controller.documentScale(), 1e-4);

    predefined.setChecked(true);
    // Row 3 is the 1:50 entry, a ratio of 0.02. The row is chosen before the handler runs, because
    // switching back applies the scale selected at that moment.
    scales.setCurrentIndex(3);
    layout.controller.scaleTypeChanged();
    EXPECT_NEAR(layout.controller.sheetAtIndex(0)->scale(), 0.02 / layout.controller.documentScale(), 1e-4);
    EXPECT_TRUE(paper.text().isEmpty()) << "the custom fields are emptied and off";
    EXPECT_FALSE(paper.isEnabled());
}

TEST_F(PrintingLayoutDocument, fittingAPictureToAPageTakesTheLargestWholeScaleAndCentresIt) {
    PrintingLayout layout(m_document.get());
    ScaleControls controls(layout.controller);
    QLineEdit &paper = controls.paper, &model = controls.model;
    QRadioButton& custom = controls.custom;
    layout.open();
    usePaper(layout, inchPaper());
    const double d = layout.controller.documentScale();
    const QSizeF page = layout.controller.printablePageSize();
    ASSERT_GT(d, 0.0);
    ASSERT_NEAR(page.width(), 504, 1e-3);
    ASSERT_NEAR(page.height(), 432, 1e-3);
    // Sizes at the document scale; the scale wanted as a multiple of the document's denominator.
    struct Case {
        const char* what;
        QSizeF size;
        // Dividing this by the document scale gives the denominator expected in the field. At
        // 1:100, a picture twice too wide needs 2.0 / 0.01 = 200, so 1:200.
        double denominatorTimesD;
    };
    // The tighter direction decides: 1728 / 432 is 4 although the width fits easily. The first
    // case must stay at exactly 1, not move to the next whole denominator through rounding. The
    // last one shows that fitting also enlarges.
    const Case cases[] = {
        {"exactly a page wide", {504, 100}, 1.0},
        {"twice too wide", {1008, 100}, 2.0},
        {"four times too high", {100, 1728}, 4.0},
        {"half a page, enlarged", {252, 216}, 0.5},
    };
    for (const Case& c : cases) {
        // The sheet keeps the fitted scale of the previous case, but a picture's real size is at
        // the document scale, so the expected denominators do not depend on the order of the
        // cases.
        while (layout.controller.numberOfSheets() > 0 && !layout.controller.sheetAtIndex(0)->data().empty())
            layout.controller.deleteSheetDataAtIndex(0, 0);
        // The location (700, 900) lies on page (2, 1), so fitting has to bring the picture back to
        // the first page as well as scale it.
        layout.controller.addToSheet(0, solidPicture(int(c.size.width()), int(c.size.height())), QPointF(700, 900),
                                     sourceGuid(1), false);
        ASSERT_TRUE(layout.controller.fitToPage()) << c.what;
        EXPECT_TRUE(custom.isChecked()) << c.what;
        EXPECT_EQ(paper.text().toStdString(), "1") << c.what;
        EXPECT_EQ(model.text().toLongLong(), std::llround(c.denominatorTimesD / d)) << c.what;
        const quillo::ISheetData& fitted = layout.controller.sheetAtIndex(0)->data()[0];
        EXPECT_LE(fitted.size().width(), page.width() + 1e-3) << c.what;
        EXPECT_LE(fitted.size().height(), page.height() + 1e-3) << c.what;
        EXPECT_NEAR(fitted.location().x(), (page.width() - fitted.size().width()) / 2, 1e-3) << c.what;
        EXPECT_NEAR(fitted.location().y(), (page.height() - fitted.size().height()) / 2, 1e-3) << c.what;
        EXPECT_EQ(layout.controller.printingPages().size(), 1u) << c.what;
        const zelkcore::CPrintInfo saved = layout.saved();
        EXPECT_TRUE(saved.sheets.at(0).sheetScaleInfo.customScale) << "the fitted scale is kept";
    }

    // A resizable picture keeps its size whatever the scale: there is nothing to fit, and the
    // sheet keeps its scale.
    layout.controller.deleteSheetDataAtIndex(0, 0);
    layout.controller.addToSheet(0, solidPicture(2000, 100), QPointF(0, 0), sourceGuid(2), true);
    const double before = layout.controller.sheetAtIndex(0)->scale();
    EXPECT_FALSE(layout.controller.fitToPage());
    EXPECT_FALSE(layout.controller.fitSheetDataToPage(0, 0));
    // An index past the end is answered with false, and the sheet's scale is left as it was.
    EXPECT_FALSE(layout.controller.fitSheetDataToPage(5, 0));
    EXPECT_EQ(layout.controller.sheetAtIndex(0)->scale(), before);
}

TEST(PrintingLayout, aPlaceholderIsDrawnAtMost6000WideAndShownAtThePicturesSize) {
    const quillo::IPrintingImage wide = IPrintingViewController::createReplacementImageWithSize(QSizeF(10000, 5000), 1.0);
    EXPECT_EQ(wide.pixelSize(), QSize(6000, 3000));
    EXPECT_EQ(wide.size(), QSizeF(10000, 5000));
    // The cap holds for the height too. 100 × 400 at 20 pixels a point would be 2000 × 8000;
    // cutting 8000 to 6000 is a factor of 0.75, which leaves 1500 × 6000.
    const quillo::IPrintingImage tall = IPrintingViewController::createReplacementImageWithSize(QSizeF(100, 400), 20.0);
    EXPECT_EQ(tall.pixelSize(), QSize(1500, 6000));
    EXPECT_EQ(IPrintingViewController::createReplacementImageWithSize(QSizeF(100, 40), 2.0).pixelSize(), QSize(200, 80));
    // A size or a resolution of zero gives a null image, not one without pixels that callers would
    // have to detect otherwise.
    EXPECT_TRUE(IPrintingViewController::createReplacementImageWithSize(QSizeF(0, 40), 1.0).isNull());
    EXPECT_TRUE(IPrintingViewController::createReplacementImageWithSize(QSizeF(10, 40), 0.0).isNull());
}

} // namespace
} // namespace quillotest
