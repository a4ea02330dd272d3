// The inspector's roof page in a document window: the segment table of the selected side top
// first, one segment selection per row click and none from the refresh, the add and remove
// buttons and their limits, and the segment fields that edit the selected segment.
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofDormer.h"
#include "Core/Rooms/CRoofSide.h"
#include "Tests/Shell/ObjectPagesFixture.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Pages/IPRoofController.h"
#include "UI/Qt/Inspector/IRoofSegmentsTableModel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>

namespace quillotest {
namespace {

using namespace zelkcore;
using quillo::IPRoofController;
using quillo::IRoofSegmentsTableModel;

// Builds a real roof in a document window, works the roof page through its own widgets, and
// compares the calls the page makes, the roof's data and the undo stack. addRoof comes first in
// each window test: it builds the model, then puts a recording page in the inspector under tag 8.
// After that a test selects sides or the dormer, clicks or types, and reads the recorder's lists,
// which keep growing until they are cleared. refreshAll empties the undo stack, so building the
// roof never counts as an edit. The table model is also tested alone, without a window.
constexpr int kRoofTag = 8;

// Notes the page's selection and segment calls before they run.
class RecordingRoofPage : public Recording<IPRoofController> {
public:
    // Segment indexes count from the bottom, one entry per call, so a repeated call shows as well
    // as a wrong index.
    std::vector<int> selected;
    // Pairs of operation and segment index, in call order.
    std::vector<std::pair<int, int>> operations;

protected:
    // The index is noted before the real call, and the real result is passed on, so the page
    // behaves as it does without the recorder.
    bool selectRoofSideSegment(int index) override {
        selected.push_back(index);
        return IPRoofController::selectRoofSideSegment(index);
    }
    // A refused operation is noted too, because the entry is made before the page decides.
    bool performSegmentOperation(int operation, int index) override {
        operations.emplace_back(operation, index);
        return IPRoofController::performSegmentOperation(operation, index);
    }
};

class InspectorRoofPage : public ObjectPagesTest {
protected:
    // A hipped roof over a 4 by 3 rectangle; its first two sides get segments of the heights
    // given, bottom first, the second side's lowest one thicker.
    void addRoof(const std::vector<float>& heights) {
        // The steps depend on each other: contour, product and refresh must come before the sides
        // can be read, and the sides need their segments before the page is put in.
        m_roof = CRoof::createCustomRoof(m_storey, Ogre::Vector3::ZERO);
        auto contour = std::make_shared<CXBezierPath>();
        contour->moveToPoint(CXPoint(0, 0));
        contour->lineToPoint(CXPoint(0, 3));
        contour->lineToPoint(CXPoint(4, 3));
        contour->lineToPoint(CXPoint(4, 0));
        // The last point repeats the first and closes the outline, giving four edges of 3, 4, 3
        // and 4.
        contour->lineToPoint(CXPoint(0, 0));
        m_roof->setCustomContour(contour);
        m_roof->invalidateModel();
        m_storey->addProduct(m_roof.get());
        refreshAll();
        // The roof may hold products of other kinds; the cast keeps only the sides, in the roof's
        // own order.
        for (const auto& product : m_roof->getProducts())
            if (auto* side = dynamic_cast<CRoofSide*>(product.get()))
                m_sides.emplace_back(side);
        // Stops addRoof here when sides are lacking, because the loop below indexes entries 0 and
        // 1.
        ASSERT_GE(m_sides.size(), 2u) << "the roof was built";
        for (int k = 0; k < 2; ++k) {
            CRoofSide::Attributes attributes;
            for (size_t i = 0; i < heights.size(); ++i) {
                CRoofSideAttributes segment;
                segment.height = heights[i];
                // Only the lowest segment differs between the two sides, 0.3 against 0.15. With
                // both selected its thickness is mixed, while heights and the other thicknesses
                // agree.
                segment.thickness = k == 1 && i == 0 ? 0.3f : 0.15f;
                attributes.push_back(segment);
            }
            m_sides[size_t(k)]->setAttributes(attributes);
            m_sides[size_t(k)]->invalidateModel();
        }
        refreshAll();
        // Created after the roof is complete, so its lists hold nothing from the building.
        m_page = new RecordingRoofPage;
        m_inspector->productController()->replaceSubPage(kRoofTag, m_page);
        settle();
    }
    // Leaves a settled window and an empty undo stack. The open group is closed before the actions
    // are removed, so that changes still being grouped cannot turn up in a later one-step check.
    void refreshAll() {
        m_project->getUIController()->updateUserInterface(true, true);
        settle();
        saved(*m_window);
        stack()->closeImplicitGroup();
        stack()->removeAllActions();
    }
    QPushButton* button(const char* name) { return child<QPushButton>(m_page, name); }

    CObjPointer<CRoof> m_roof;
    // The tests use entries 0 and 1, the two sides whose segments addRoof sets.
    std::vector<CObjPointer<CRoofSide>> m_sides;
    // Null until addRoof has run; button() searches inside it and so needs addRoof first.
    RecordingRoofPage* m_page = nullptr;
};

// Rows are the segments top first; the table answers empty outside its rows and columns.
TEST(RoofSegmentsTable, rowsRunTopDown) {
    IRoofSegmentsTableModel model;
    CRoofInfoCollectorVisitor collected;
    collected.m_sidesCount = 1;
    collected.m_segments.resize(3);
    for (int i = 0; i < 3; ++i)
        collected.m_segments[size_t(i)].m_thickness.addValue(0.1f * float(i + 1));
    // Segment 1 now holds both 0.2 and 0.9, which makes it mixed. It is the middle of three, so it
    // is also row 1.
    collected.m_segments[1].m_thickness.addValue(0.9f);
    model.setSegments(collected);
    ASSERT_EQ(model.rowCount(), 3);
    // Pairs of row and segment: with three segments, row r shows segment 2 - r. Rows 3 and -1 lie
    // just outside either end and give -1.
    for (const auto& [row, segment] : {std::pair{0, 2}, std::pair{1, 1}, std::pair{2, 0}, std::pair{3, -1},
                                      std::pair{-1, -1}}) {
        EXPECT_EQ(model.segmentOfRow(row), segment) << row;
        if (segment >= 0) {
            EXPECT_EQ(model.rowOfSegment(segment), row);
        }
    }
    EXPECT_EQ(model.text(1, "thickness"), QString::fromUtf8("\xE2\x89\xA0")) << "mixed";
    EXPECT_TRUE(model.isGrey(1, IRoofSegmentsTableModel::ThicknessColumn));
    EXPECT_FALSE(model.isGrey(0, IRoofSegmentsTableModel::ThicknessColumn));
    EXPECT_TRUE(model.text(-1, "thickness").isEmpty());
    EXPECT_TRUE(model.text(3, "thickness").isEmpty());
    EXPECT_TRUE(model.text(0, "colour").isEmpty());
    // Shows that the empty answers above come from the bad row or key, not from a table that is
    // empty throughout.
    EXPECT_FALSE(model.text(0, "thickness").isEmpty());
}

// A side's table lists its segments top first with the selected one marked; a row click selects
// its segment once, the refresh after it none; "+" above adds one in one undo step.
TEST_F(InspectorRoofPage, aSidesTableListsItsSegmentsTopFirstAndPlusAddsOne) {
    // Height 3.0 becomes segment 0 in row 2, and 0.5 becomes segment 2 in row 0.
    addRoof({3.0f, 1.0f, 0.5f});
    select({m_sides[0].get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), m_page);
    QTableView* table = m_page->segmentsTable();
    ASSERT_EQ(table->model()->rowCount(), 3);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Segment Angle");
    EXPECT_EQ(m_page->currentSegmentIndex(), 0) << "the bottom segment, in the last row";
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 2);
    EXPECT_FALSE(child<QLabel>(m_page, "RoofSideName")->text().isEmpty());
    EXPECT_TRUE(m_page->selected.empty()) << "the refresh selects nothing";

    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table itself.
    const QRect topRow = table->visualRect(table->model()->index(0, 1));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, topRow.center());
    settle();
    // The whole list is compared: if the refresh after the click selected the row again, a second
    // entry would fail this.
    ASSERT_EQ(m_page->selected, std::vector<int>{2}) << "one call, the top segment bottom-up";
    EXPECT_EQ(m_page->currentSegmentIndex(), 2);
    EXPECT_EQ(table->selectionModel()->selectedRows().front().row(), 0);

    // Cleared so that the first entry below comes from the typing and not from the click.
    m_page->sent.clear();
    typeInto(child<QLineEdit>(m_page, "RoofSegmentThickness"), lengthText(0.2));
    ASSERT_FALSE(m_page->sent.empty());
    EXPECT_EQ(m_page->sent[0], (SentValue{1015, 125, 0.2, {}}));
    EXPECT_NEAR(m_sides[0]->getAttributes()[2].thickness, 0.2f, 1e-4f) << "the selected segment";

    expectOneStep([&] { click(button("RoofSegmentAddAbove")); },
                  [&] {
                      EXPECT_EQ(m_sides[0]->getSegmentsCount(), 4u);
                      EXPECT_EQ(table->model()->rowCount(), 4);
                  });
    ASSERT_FALSE(m_page->operations.empty());
    // The index is that of the segment selected when the button was clicked, 2 from the bottom,
    // not its table row 0.
    EXPECT_EQ(m_page->operations[0], (std::pair<int, int>{0, 2}));
}

// Two sides: no name, no stepping, no adding; mixed thickness shows "≠"; a typed angle below 3
// is dropped.
TEST_F(InspectorRoofPage, twoSidesAndRefusedAngles) {
    addRoof({3.0f, 1.0f});
    select({m_sides[0].get(), m_sides[1].get()});
    ASSERT_EQ(m_inspector->productController()->selectedSubview(), m_page);
    EXPECT_TRUE(child<QLabel>(m_page, "RoofSideName")->text().isEmpty());
    for (const char* name : {"RoofSideLeft", "RoofSideRight", "RoofSegmentAddAbove", "RoofSegmentAddBelow",
                             "RoofSegmentDelete"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    // Row 1 of two is the lowest segment, where the sides have 0.15 and 0.3.
    EXPECT_EQ(m_page->segmentsModel()->text(1, "thickness"), QString::fromUtf8("\xE2\x89\xA0"));
    // The expected text is made with the project's own unit and precision, so the check does not
    // rely on one unit.
    EXPECT_EQ(m_page->segmentsModel()->text(1, "height").toStdString(),
              CMetrics::toMetricStr(3.0, m_project->getDefaultMetricIndex(), m_project->getFormattingPrecision(),
                                    WITH_UNIT))
        << "two sides show the heights they are given";

    select({m_sides[0].get()});
    m_page->sent.clear();
    typeInto(child<QLineEdit>(m_page, "RoofSegmentAngle"), "2");
    // Nothing at all may be sent, not even the angle raised to 3.
    EXPECT_TRUE(m_page->sent.empty()) << "an angle below 3 is dropped";
}

// A side of one segment cannot lose it; one of thirty cannot grow.
TEST_F(InspectorRoofPage, segmentCountLimits) {
    addRoof({2.0f});
    select({m_sides[0].get()});
    EXPECT_FALSE(button("RoofSegmentDelete")->isEnabled());
    EXPECT_TRUE(button("RoofSegmentAddAbove")->isEnabled());
    // Thirty segments are set directly on the model, and the refresh and new selection below bring
    // the page up to date with them.
    m_sides[0]->setAttributes(CRoofSide::Attributes(30, CRoofSideAttributes()));
    m_sides[0]->invalidateModel();
    refreshAll();
    select({m_sides[0].get()});
    EXPECT_EQ(m_page->segmentsModel()->rowCount(), 30);
    EXPECT_FALSE(button("RoofSegmentAddAbove")->isEnabled());
    EXPECT_FALSE(button("RoofSegmentAddBelow")->isEnabled());
    EXPECT_TRUE(button("RoofSegmentDelete")->isEnabled());
}

// The roof's soffit and fascia through a selected side, and a dormer's width and cheek angles,
// each typed or clicked once and one undo step; linked angles send both keys, unlinked only one.
TEST_F(InspectorRoofPage, soffitFasciaAndDormerControlsEditTheirRoofEachAsOneStep) {
    addRoof({3.0f});
    // The point (2, 2.5) lies inside the 4 by 3 plan, halfway along the longer edge and 0.5 from
    // the edge at y = 3.
    CObjPointer<CRoofDormer> dormer =
        CRoofDormer::createRoofDormer(m_roof.get(), Ogre::Vector3(2.0f, 2.5f, 0.5f), 3.1415927f, 1.0f, 0.0f, 0.0f);
    m_roof->addProduct(dormer.get());
    m_roof->invalidateModel();
    refreshAll();
    ASSERT_EQ(dormer->getParent(), m_roof.get()) << "the dormer fits the roof";

    select({m_sides[0].get()});
    auto* soffit = child<quillo::ICustomSegmentedControl>(m_page, "RoofSoffitType");
    QLineEdit* fascia = child<QLineEdit>(m_page, "RoofFasciaHeight");
    // Asserted because both pointers are followed right below.
    ASSERT_TRUE(soffit && fascia);
    EXPECT_TRUE(soffit->isEnabled());
    EXPECT_EQ(soffit->selectedSegmentTag(), int(EST_SoffitSimple));
    EXPECT_TRUE(fascia->isEnabled());
    EXPECT_TRUE(fascia->text().startsWith(lengthText(0.25))) << fascia->text().toStdString();
    EXPECT_TRUE(child<QGroupBox>(m_page, "RoofDormerBox")->isHidden()) << "no dormer selected";

    m_page->sent.clear();
    expectOneStep(
        [&] {
            // Scans from the left for the first pixel of segment 3 and clicks 4 pixels inside it,
            // so the test needs no fixed segment widths. If no pixel answers 3, x ends at the
            // width and the click misses the control.
            int x = 0;
            while (x < soffit->width() && soffit->segmentAt(x) != 3)
                ++x;
            QTest::mouseClick(soffit, Qt::LeftButton, {}, QPoint(x + 4, soffit->height() / 2));
        },
        [&] {
            // The side is selected, but the change must land in the attributes of the roof.
            EXPECT_EQ(m_roof->getRoofAttributes().soffitType, EST_SoffitBasic);
            EXPECT_EQ(soffit->selectedSegmentTag(), int(EST_SoffitBasic));
        });
    ASSERT_FALSE(m_page->sent.empty());
    EXPECT_EQ(m_page->sent[0], (SentValue{1005, 108, 3, {}}));
    expectOneStep([&] { typeInto(fascia, lengthText(0.3)); },
                  [&] { EXPECT_NEAR(m_roof->getRoofAttributes().fasciaHeight, 0.3f, 1e-4f); });

    select({dormer.get()});
    EXPECT_FALSE(child<QGroupBox>(m_page, "RoofDormerBox")->isHidden());
    EXPECT_TRUE(child<QLineEdit>(m_page, "DormerWidth")->isEnabled());
    expectOneStep([&] { typeInto(child<QLineEdit>(m_page, "DormerWidth"), lengthText(0.8)); },
                  [&] { EXPECT_NEAR(dormer->getWidth(), 0.8f, 1e-4f); });
    m_page->sent.clear();
    expectOneStep([&] { typeInto(child<QLineEdit>(m_page, "DormerLeftAngle"), "100"); },
                  [&] {
                      EXPECT_NEAR(dormer->getLeftSideAngle(), 100.0f, 1e-3f);
                      EXPECT_NEAR(dormer->getRightSideAngle(), 100.0f, 1e-3f) << "linked";
                  });
    // Comparing the full list also rules out repeated sends: one typed angle gives exactly two,
    // 112 and then 113.
    EXPECT_EQ(m_page->sent, (std::vector<SentValue>{{1005, 112, 100, {}}, {1005, 113, 100, {}}}));
    // Unticked before the list is cleared, so whatever the box itself sends stays out of the
    // comparison below.
    child<QCheckBox>(m_page, "DormerSyncAngles")->setChecked(false);
    m_page->sent.clear();
    // 80 differs from the 100 both angles have now, so a left angle still at 100 proves the link
    // is off.
    expectOneStep([&] { typeInto(child<QLineEdit>(m_page, "DormerRightAngle"), "80"); },
                  [&] {
                      EXPECT_NEAR(dormer->getLeftSideAngle(), 100.0f, 1e-3f);
                      EXPECT_NEAR(dormer->getRightSideAngle(), 80.0f, 1e-3f);
                  });
    EXPECT_EQ(m_page->sent, (std::vector<SentValue>{{1005, 113, 80, {}}}));

    select({m_sides[0].get()});
    EXPECT_TRUE(child<QGroupBox>(m_page, "RoofDormerBox")->isHidden()) << "the box goes with the dormer";
}

} // namespace
} // namespace quillotest
