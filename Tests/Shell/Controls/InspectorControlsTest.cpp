// The inspector's shared controls and fillers on their own: the selection rules of the grids, the
// dial, the tab switcher's widths, mnemonics, the rounding stepper, the colour swatch, the control
// fillers for every kind and state, the pane scroll rule, the wall section and the box stacking.
#include "Core/Foundation/Text/CXAttributedString.h"
#include "Core/Model/Products/CMultiValue.h"
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Controls/ICircularSlider.h"
#include "UI/Qt/Controls/IColorCell.h"
#include "UI/Qt/Controls/IColorWell.h"
#include "UI/Qt/Controls/ICustomSegmentedControl.h"
#include "UI/Qt/Inspector/IInspectorScrollView.h"
#include "UI/Qt/Inspector/IInspectorSubviewWithRotationAndPitch.h"
#include "UI/Qt/Controls/ILabelField.h"
#include "UI/Qt/Controls/ILinkTextField.h"
#include "UI/Qt/Controls/ILinkTextFieldEx.h"
#include "UI/Qt/Controls/ILinkView.h"
#include "UI/Qt/Controls/IMultiselectMatrix.h"
#include "UI/Qt/Pages/IPWallController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IStepper.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Window/ITopInfoView.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"
#include "UI/Qt/Pages/IWallPreviewImageView.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quillotest {
namespace {

using namespace zelkcore;
using namespace quillo;

// Builds the state in which there is no value to show; the second member tells whether the control
// is locked.
template <class T> CControlValue<T> none(bool disabled = false) { return {CMultiValue<T>(), disabled}; }
template <class T> CControlValue<T> one(T v, bool disabled = false) { return {CMultiValue<T>(v), disabled}; }
// The first argument goes in first, which matters where a control shows the value reported for a
// mixture: the slider below shows 40 for mixed(40, 50).
template <class T> CControlValue<T> mixed(T a, T b, bool disabled = false) {
    CMultiValue<T> value(a);
    value.addValue(b);
    return {value, disabled};
}

TEST(InspectorControls, multiselectMatrixRules) {
    // Cells 0 to 7; 6 is an empty place of the grid.
    const std::vector<bool> items = {true, true, true, true, true, true, false, true};
    // The steps share one matrix and run in order, so every expected selection builds on the one
    // before it. The action is a plain function pointer, so its lambdas can capture nothing and
    // work on the matrix they are given.
    struct Step {
        const char* what;
        void (*apply)(IMultiselectMatrix&);
        std::vector<int> selected;
    };
    // After the click on 0, the range 2 to 5 is added to it. The next range, 2 to 3, takes back 4
    // and 5 from the last range but leaves 0, which was not part of it. Reordering the rows would
    // change these results.
    const Step steps[] = {
        {"a click", [](IMultiselectMatrix& m) { m.changeSelectionTo(0); }, {0}},
        {"a range 2..5 keeps the earlier cell", [](IMultiselectMatrix& m) { m.selectByShift(2, 5); }, {0, 2, 3, 4, 5}},
        {"a new range replaces the last one", [](IMultiselectMatrix& m) { m.selectByShift(2, 3); }, {0, 2, 3}},
        {"an added cell", [](IMultiselectMatrix& m) { m.addToSelection(7); }, {0, 2, 3, 7}},
        {"a deselected cell", [](IMultiselectMatrix& m) { m.deselectCell(2); }, {0, 3, 7}},
        {"select all skips the empty place", [](IMultiselectMatrix& m) { m.selectAll(); }, {0, 1, 2, 3, 4, 5, 7}},
        {"a click again", [](IMultiselectMatrix& m) { m.changeSelectionTo(4); }, {4}},
        {"the last cell stays", [](IMultiselectMatrix& m) { m.deselectCell(4); }, {4}},
        {"a range without anchor starts at the first cell", [](IMultiselectMatrix& m) {
             // deselectAllCells can empty the selection, unlike deselectCell, which keeps the last
             // cell in the row above. The anchor -1 means there is none, so the range runs from
             // cell 0 to 2.
             m.deselectAllCells();
             m.selectByShift(-1, 2);
         }, {0, 1, 2}},
    };
    IMultiselectMatrix matrix(items);
    for (const Step& step : steps) {
        step.apply(matrix);
        // The comparison includes order: selected cells are listed in ascending order, whatever
        // order they were added in.
        EXPECT_EQ(matrix.selectedCells(), step.selected) << step.what;
        for (int cell = 0; cell < matrix.cellCount(); ++cell) {
            // The empty place is left out of this check because a range can list it as selected
            // while it stays off, as the end of this test shows.
            if (items[size_t(cell)]) {
                EXPECT_EQ(matrix.isCellOn(cell), std::count(step.selected.begin(), step.selected.end(), cell) == 1)
                    << step.what << " cell " << cell;
            }
        }
    }
    // A range counts the empty place but leaves it off.
    matrix.changeSelectionTo(5);
    // Unlike selectAll, which leaves cell 6 out of the list, a range from 5 to 7 lists all three
    // places.
    matrix.selectByShift(5, 7);
    EXPECT_EQ(matrix.selectedCells(), (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(matrix.isCellOn(6));
}

TEST(InspectorControls, dialKnobAndSize) {
    const QRectF rect(0, 0, 34, 34);
    // 90 of 0..360 sits right of the centre, 0 below it.
    const QPointF right = ICircularSlider::knobOrigin(rect, 90, 0, 360, 8);
    EXPECT_GT(right.x() + 4, rect.center().x() + 5);
    EXPECT_NEAR(right.y() + 4, rect.center().y(), 1e-6);
    const QPointF bottom = ICircularSlider::knobOrigin(rect, 0, 0, 360, 8);
    EXPECT_NEAR(bottom.x() + 4, rect.center().x(), 1e-6);
    EXPECT_GT(bottom.y() + 4, rect.center().y() + 5);
    // A dial of 34 needs a side of 38. The frame 20 across has its centre at 20, so the grown
    // frame starts at 20 - 19 = 1. A frame of 50 is already large enough and comes back unchanged.
    EXPECT_EQ(ICircularSlider::fittedFrame(QRect(10, 10, 20, 20), 34), QRect(1, 1, 38, 38));
    EXPECT_EQ(ICircularSlider::fittedFrame(QRect(10, 10, 50, 50), 34), QRect(10, 10, 50, 50));
    // A dial size of 0 still gives the full side of 38, not a side near zero.
    EXPECT_EQ(ICircularSlider::sideForDial(0), 38);

    // A dial made before any layout takes its own square, not the frame of a window the toolkit
    // gives a widget without a parent; in a row it stays that square.
    ICircularSlider loose;
    EXPECT_EQ(loose.size(), QSize(38, 38));
    EXPECT_EQ(loose.minimumSize(), QSize(38, 38));
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    auto* field = new QLineEdit;
    auto* dial = new ICircularSlider;
    layout->addWidget(field);
    layout->addWidget(dial);
    row.resize(300, 60);
    // The row is never shown, so its layout is run by hand; before that the children would not
    // have their sizes in the row. The dial keeps 38 of the 300 and the field takes the rest apart
    // from margins and spacing.
    layout->activate();
    EXPECT_EQ(dial->size(), QSize(38, 38));
    EXPECT_GT(field->width(), 200);
}

TEST(InspectorControls, tabWidthsMnemonicsAndStepperRounding) {
    // The three widths add up to 299, two less than the width given, and the last tab takes the 2
    // left over after 3 times 99.
    EXPECT_EQ(ITabGroupSegmentedCtrl::equalWidths(3, 301), (std::vector<int>{99, 99, 101}));
    // An equal share of 120 among six would be 20, but no tab gets less than 30 here, so the
    // widths add up to 181 and exceed the width asked for.
    EXPECT_EQ(ITabGroupSegmentedCtrl::equalWidths(6, 120), (std::vector<int>{30, 30, 30, 30, 30, 31}));
    EXPECT_TRUE(ITabGroupSegmentedCtrl::equalWidths(0, 100).empty());

    int underlined = 0;
    // The ampersand is removed and the position counts in the stripped text: in "Thickness:" the k
    // is at index 4.
    EXPECT_EQ(ILabelField::strippedTitle("Thic&kness:", &underlined).toStdString(), "Thickness:");
    EXPECT_EQ(underlined, 4);
    // A title without a mark must write -1, or the 4 from the call before would remain in the
    // variable.
    EXPECT_EQ(ILabelField::strippedTitle("Length", &underlined).toStdString(), "Length");
    EXPECT_EQ(underlined, -1);
    // An ampersand at the end has no letter after it: it is still removed, but nothing is
    // underlined.
    EXPECT_EQ(ILabelField::strippedTitle("Ends&", &underlined).toStdString(), "Ends");
    EXPECT_EQ(underlined, -1);

    IStepper stepper;
    stepper.setRange(0, 10);
    stepper.setIncrement(0.5);
    double sent = -1;
    stepper.setAction([&sent](IStepper* s) { sent = s->value(); });
    // 1.3 is 2.6 steps of 0.5, which rounds to 3 steps, so the action reads 1.5.
    stepper.setValue(1.3);
    stepper.sendAction();
    EXPECT_DOUBLE_EQ(sent, 1.5);
    // 0.0123 is 2.46 steps of 0.005, which rounds down to 2 steps, or 0.01.
    EXPECT_DOUBLE_EQ(IStepper::roundedToIncrement(0.0123, 0.005), 0.01);
}

// A click steps once and never repeats; a hold repeats after 0.3 s and reports itself periodic.
TEST(InspectorControls, stepperClickAndHold) {
    QWidget window;
    auto* stepper = new IStepper(&window);
    stepper->setRange(0, 100);
    std::vector<bool> periodic;
    stepper->setAction([&periodic](IStepper* s) { periodic.push_back(s->isPeriodic()); });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The point near the top lies on the up half of the stepper; the press further below, at 18,
    // lies on the down half.
    QTest::mouseClick(stepper, Qt::LeftButton, {}, QPoint(6, 4));
    // The wait outlasts the 0.3 s delay, so a repeat left running after the release would add a
    // second entry to the list.
    QTest::qWait(450);
    EXPECT_EQ(periodic, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(stepper->value(), 1);
    periodic.clear();
    // A press without a release keeps the button held. The 600 ms that follow cover the delay and
    // leave time for repeats.
    QTest::mousePress(stepper, Qt::LeftButton, {}, QPoint(6, 18));
    QTest::qWait(600);
    QTest::mouseRelease(stepper, Qt::LeftButton, {}, QPoint(6, 18));
    // This must stop the test when it fails, since reading the front of an empty list is
    // undefined. The first entry comes from the press itself and so is not periodic; the later
    // ones come from the repeat.
    ASSERT_GE(periodic.size(), 2u);
    EXPECT_FALSE(periodic.front());
    EXPECT_TRUE(periodic.back());
    EXPECT_FALSE(stepper->isPeriodic());
    // The value was 1 after the click, so the first step down reaches 0. The repeats then stay at
    // the minimum and do not wrap round to 100.
    EXPECT_LT(stepper->value(), 0.5) << "held down, it stepped back to its minimum";
}

TEST(InspectorControls, colourSwatchAndWell) {
    // The swatch is a centred square whose side is the shorter side less 3.5 at both edges: 20 - 7
    // = 13. Along the longer side it starts at (40 - 13) / 2 = 13.5. The second case swaps the two
    // sides.
    EXPECT_EQ(IColorCell::swatchRect(QRectF(0, 0, 40, 20)), QRectF(13.5, 3.5, 13, 13));
    EXPECT_EQ(IColorCell::swatchRect(QRectF(0, 0, 20, 40)), QRectF(3.5, 13.5, 13, 13));
    IColorWell well;
    EXPECT_TRUE(well.panelShowsAlpha());
    well.setEditsTextColor(true);
    EXPECT_FALSE(well.panelShowsAlpha());
    int actions = 0;
    well.setAction([&actions](IColorWell*) { ++actions; });
    // An invalid colour stands for a panel closed without a choice. It sends no action, so the
    // count of 1 comes from the red one.
    well.chooseColor(QColor());
    well.chooseColor(Qt::red);
    EXPECT_EQ(actions, 1) << "a cancelled panel sends nothing";
    // Two different colours have no single one to show, so the well turns transparent and does not
    // keep the red chosen before.
    UIUtils::updateColorControl(&well, mixed(CXColor(1, 0, 0, 1), CXColor(0, 1, 0, 1)));
    EXPECT_EQ(well.color(), QColor(Qt::transparent));
}

// Every filler: enabled when there is a value that may change, the value when there is one, an
// empty or mixed look otherwise; steppers only for one exact value.
TEST(InspectorControls, fillersByKindAndState) {
    // The field and the stepper are reused for all rows, so each update must also undo what the
    // row before left, such as the text "0.20" ahead of the mixed case.
    QLineEdit field;
    IStepper stepper;
    stepper.setRange(0, 100);
    struct SizeCase {
        const char* what;
        CControlValue<float> value;
        bool fieldEnabled, stepperEnabled;
        const char* text;
    };
    // A mixture leaves the field enabled, so that one value can be typed for all, but disables the
    // stepper, which has no one value to step from. A locked value is still shown, with both
    // controls disabled.
    const SizeCase sizes[] = {
        {"none", none<float>(), false, false, ""},
        {"one", one(0.2f), true, true, "0.20"},
        {"one locked", one(0.2f, true), false, false, "0.20"},
        {"mixed", mixed(0.2f, 0.3f), true, false, ""},
    };
    for (const SizeCase& c : sizes) {
        UIUtils::updateSizeControl(&field, &stepper, c.value, METERS, DEFAULT_PRECISION);
        EXPECT_EQ(field.isEnabled(), c.fieldEnabled) << c.what;
        EXPECT_EQ(stepper.isEnabled(), c.stepperEnabled) << c.what;
        EXPECT_EQ(field.text().toStdString(), c.text) << c.what;
    }

    QCheckBox check;
    // The mixed state needs a box with three states. With a single value that must be switched off
    // again, because clicks on a three-state box also pass through the partial state.
    UIUtils::updateCheckControl(&check, mixed(true, false));
    EXPECT_EQ(check.checkState(), Qt::PartiallyChecked);
    UIUtils::updateCheckControl(&check, one(true));
    EXPECT_EQ(check.checkState(), Qt::Checked);
    EXPECT_FALSE(check.isTristate()) << "a single value leaves the mixed state";
    UIUtils::updateLockControl(&check, none<bool>());
    EXPECT_FALSE(check.isEnabled());

    QSlider slider(Qt::Horizontal);
    slider.setRange(-180, 180);
    // The slider runs opposite to the angle, so 30 degrees puts it at -30. Its range has to
    // include negative values, or Qt would clamp the position.
    UIUtils::updateAngleControl(&field, &stepper, &slider, one(30.0f));
    EXPECT_EQ(slider.value(), -30);
    // Without a value the slider goes to 0 and does not stay at the -30 set above.
    UIUtils::updateSliderControl(&slider, none<float>());
    EXPECT_EQ(slider.value(), 0);
    UIUtils::updateSliderControl(&slider, mixed(40.0f, 50.0f));
    EXPECT_EQ(slider.value(), 40) << "a mixture shows the value the core reports";

    QComboBox popup;
    // The second argument is the tag by which the fillers find a row. Rows 1 and 2 share tag 1 on
    // purpose, and row 3 is the one shown for a mixture; it starts hidden.
    popup.addItem("None", 0);
    popup.addItem("Crown", 1);
    popup.addItem("Hidden crown", 1);
    popup.addItem("Conflict", -2);
    UIUtils::setPopUpItemHidden(&popup, 3, true);
    UIUtils::updateMouldingPopUpControl(&popup, mixed(0, 1));
    EXPECT_EQ(popup.currentIndex(), 3);
    EXPECT_FALSE(UIUtils::isPopUpItemHidden(&popup, 3)) << "a mixture shows the several row";
    UIUtils::updatePopUpControl(&popup, one(1));
    EXPECT_EQ(popup.currentIndex(), 1);
    // Selecting row 0 first makes the next result tell: row 1 is hidden, so the filler must move
    // on to row 2, the other row with tag 1.
    popup.setCurrentIndex(0);
    UIUtils::setPopUpItemHidden(&popup, 1, true);
    UIUtils::updatePopUpControlNotHidden(&popup, one(1));
    EXPECT_EQ(popup.currentIndex(), 2) << "the first visible row of the tag";
    UIUtils::setPopUpItemHidden(&popup, 2, true);
    // Starting from row 0 again shows that the filler leaves the selection alone when rows 1 and 2
    // are both hidden; it neither picks a hidden row nor clears the popup.
    popup.setCurrentIndex(0);
    UIUtils::updatePopUpControlNotHidden(&popup, one(1));
    EXPECT_EQ(popup.currentIndex(), 0) << "only hidden rows match: the selection stays";

    ICustomSegmentedControl segments;
    segments.setSegmentCount(3);
    // The tags run from 1 to 3 while the segments count from 0, so a filler that took the value
    // for an index would miss: tag 3 is segment 2.
    for (int i = 0; i < 3; ++i)
        segments.setTag(i, i + 1);
    UIUtils::updateSegmentedControl(&segments, one(3));
    EXPECT_EQ(segments.selectedSegment(), 2);
    // A mixture clears the selection, shown as -1, and does not keep segment 2 from the call
    // before.
    UIUtils::updateSegmentedControl(&segments, mixed(1, 2));
    EXPECT_EQ(segments.selectedSegment(), -1);
}

// RTF whose first character is an attachment shows, plain, the text without its placeholder.
TEST(InspectorControls, rtfTextWithoutItsAttachmentPlaceholder) {
    CXAttributedString note;
    // The note is turned into RTF first because the filler takes RTF and has to recover the plain
    // text from it.
    ASSERT_TRUE(note.setRtfText("\xEF\xBF\xBCNote"));
    const std::string rtf = note.getRtfText();
    QLineEdit field;
    // The last argument asks for the leading placeholder to be dropped; with false, below, it
    // stays in the text.
    UIUtils::updateRtfStringControl(&field, one(rtf), true);
    EXPECT_EQ(field.text().toStdString(), "Note");
    EXPECT_TRUE(field.isEnabled());
    UIUtils::updateRtfStringControl(&field, one(rtf), false);
    EXPECT_EQ(field.text().toStdString(), "\xEF\xBF\xBCNote");
    UIUtils::updateRtfStringControl(&field, mixed(rtf, std::string("other")), true);
    EXPECT_TRUE(field.text().isEmpty());
}

// A link label opens its address on a click, and nothing without text; a label of runs colours
// and underlines its links only.
TEST(InspectorControls, linkFields) {
    std::vector<QUrl> opened;
    // The opener is shared by all link fields and refers to the local vector, so it is emptied
    // once the clicks are done.
    ILinkTextField::setOpener([&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    ILinkTextField link;
    link.setLink("Help", QUrl("https://example.org/help"));
    // The label is never laid out, so it gets a size by hand to make the point of the click fall
    // inside it.
    link.resize(80, 20);
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    // The address is valid but the title is empty, so the second click must open nothing; this is
    // why one address is expected below.
    link.setLink(QString(), QUrl("https://example.org/other"));
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(5, 5));
    ILinkTextField::setOpener({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl("https://example.org/help"));
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);

    // The run without an address is plain text and must be escaped, or "<this>" would be read as a
    // tag. The run with one becomes the single anchor, which carries the colour and the underline.
    const QString markup =
        ILinkTextFieldEx::markupFor({{"See <this> ", QUrl()}, {"page", QUrl("https://example.org/p")}});
    EXPECT_TRUE(markup.startsWith("See &lt;this&gt; ")) << markup.toStdString();
    EXPECT_TRUE(markup.contains("href=\"https://example.org/p\"")) << markup.toStdString();
    EXPECT_TRUE(markup.contains("color: blue; text-decoration: underline\">page</a>")) << markup.toStdString();
    EXPECT_EQ(markup.count("<a "), 1);
}

// A pane keeps its own height until the view is 3 points taller, then fills the view.
TEST(InspectorControls, paneScrollRule) {
    // The first argument is the height that decides; the visible size is the same in both calls.
    // For a pane 400 high, 402 keeps the pane's size and 403 is the first height that fills the
    // view, which also widens the document from 250 to 262.
    const QSize pane(250, 400), visible(262, 403);
    EXPECT_EQ(IInspectorScrollView::documentSizeFor(402, visible, pane), pane);
    EXPECT_EQ(IInspectorScrollView::documentSizeFor(403, visible, pane), visible);
}

TEST(InspectorControls, rotationAndPitchWraps) {
    // The turn of an unturned product reads 0 degrees, a half turn -180.
    EXPECT_NEAR(IInspectorSubviewWithRotation::degreesForAngle(0.0f), 0.0f, 1e-4f);
    // Angles lie from -180 up to but not including 180, so a half turn becomes -180. The wraps
    // below agree: 540 - 360 = 180 becomes -180, and -190 + 360 = 170. The tolerance allows for
    // float radians.
    EXPECT_NEAR(IInspectorSubviewWithRotation::degreesForAngle(float(M_PI)), -180.0f, 1e-4f);
    EXPECT_NEAR(IInspectorSubviewWithRotation::degreesForAngle(float(M_PI / 2)), 90.0f, 1e-4f);
    EXPECT_NEAR(IInspectorSubviewWithRotation::wrapped180(540.0f), -180.0f, 1e-4f);
    EXPECT_NEAR(IInspectorSubviewWithRotation::wrapped180(-190.0f), 170.0f, 1e-4f);
    // The pitch slider of -90..90 about 90.
    EXPECT_NEAR(IInspectorSubviewWithRotationAndPitch::pitchSliderValue(90, 0, -90, 90), 90.0f, 1e-4f);
    // The slider shows 90 less the pitch: 90 - 30 = 60. For a pitch of -30 that gives 120, past
    // the maximum, so it is brought back by the range of 180 to -60.
    EXPECT_NEAR(IInspectorSubviewWithRotationAndPitch::pitchSliderValue(90, 30, -90, 90), 60.0f, 1e-4f);
    EXPECT_NEAR(IInspectorSubviewWithRotationAndPitch::pitchSliderValue(90, -30, -90, 90), -60.0f, 1e-4f);
    // The way back rounds to whole degrees first: 59.6 becomes 60, and 90 - 60 = 30. Without
    // rounding the result would be 30.4, far outside the tolerance.
    EXPECT_NEAR(IInspectorSubviewWithRotationAndPitch::pitchFromSlider(90, 59.6f, -90, 90), 30.0f, 1e-4f);
}

TEST(InspectorControls, wallSectionAndSidePicking) {
    // The wall is a strip 20 wide in the middle, starting at (80 - 20) / 2 = 30, with 2 left free
    // above and below: 60 - 4 = 56.
    EXPECT_EQ(IWallPreviewImageView::wallRectForBoundRect(QRectF(0, 0, 80, 60)), QRectF(30, 2, 20, 56));
    IWallPreviewImageView view;
    int actions = 0;
    view.setAction([&actions] { ++actions; });
    // The strip runs from 30 to 50, so x below 40 picks side 0 and x above it side 1. This first
    // pick sends an action, so a new view does not count side 0 as already chosen.
    view.pickSideAt(QPointF(34, 30));
    EXPECT_EQ(view.getSelectedSide(), 0);
    view.pickSideAt(QPointF(36, 20));
    EXPECT_EQ(actions, 1) << "the side already chosen sends nothing";
    view.pickSideAt(QPointF(45, 30));
    EXPECT_EQ(view.getSelectedSide(), 1);
    view.pickSideAt(QPointF(10, 30));
    EXPECT_EQ(actions, 2) << "outside the strip nothing happens";
    view.setEnabled(false);
    // Side 1 is chosen at this point, so an enabled view would switch to side 0 and send a third
    // action.
    view.pickSideAt(QPointF(34, 30));
    EXPECT_EQ(actions, 2);
    // The background is built once, whatever the view's size does later.
    view.setEnabled(true);
    view.resize(80, 60);
    // grab paints the view without showing it, which builds the background. The second grab, at
    // another size, must use the same one.
    view.grab();
    view.setFixedSize(100, 80);
    view.grab();
    EXPECT_EQ(view.backgroundBuilds(), 1);
}

// A hidden box takes no height and no gap; the boxes after it move up.
TEST(InspectorControls, collapsedBoxClosesItsGap) {
    // The gaps are 8, 8 and 10, and the last differs so that the test can tell which gap is kept.
    const std::array<QRect, 4> nib = {QRect(0, 0, 240, 100), QRect(0, 108, 240, 40), QRect(0, 156, 240, 40),
                                      QRect(0, 206, 240, 200)};
    const auto all = IPWallController::stackedBoxFrames(nib, {true, true, true, true});
    EXPECT_EQ(all, nib);
    // With boxes 0 and 2 hidden, box 1 moves to the top and ends at 40. Box 3 follows after its
    // own gap of 10, at 50, not after the gap of 8 that belongs to the hidden box.
    const auto noCurtain = IPWallController::stackedBoxFrames(nib, {false, true, false, true});
    EXPECT_EQ(noCurtain[0].height(), 0);
    EXPECT_EQ(noCurtain[1], QRect(0, 0, 240, 40));
    EXPECT_EQ(noCurtain[2].height(), 0);
    EXPECT_EQ(noCurtain[3], QRect(0, 50, 240, 200)) << "the gap above the last box is its own";
}

// The link view's pointing hand covers the laid-out text, no wider than the view shows, and
// nothing when there is no text.
TEST(InspectorControls, linkViewCursorRectangle) {
    ILinkView view;
    view.resize(60, 80);
    EXPECT_TRUE(view.linkCursorRect().isEmpty());
    view.setHtml("<a href=\"https://example.org/\">a link that is much wider than the view itself</a>");
    // Without wrapping the text stays on one line and runs past the 60 points of the view.
    // Wrapped, it would fit the width and take several lines, and neither limit below would be
    // tested.
    view.setLineWrapMode(QTextEdit::NoWrap);
    view.show();
    // Showing the view and handling its events gives the viewport its real size, with which the
    // rectangle is compared.
    QApplication::processEvents();
    const QRect rect = view.linkCursorRect();
    EXPECT_FALSE(rect.isEmpty());
    EXPECT_EQ(rect.width(), view.viewport()->width()) << "limited to what the view shows";
    EXPECT_LT(rect.height(), view.viewport()->height()) << "one line, not the whole view";
    EXPECT_FALSE(view.autoFillBackground());
    EXPECT_FALSE(view.viewport()->autoFillBackground());
    view.setPlainText("ab");
    EXPECT_LT(view.linkCursorRect().width(), view.viewport()->width()) << "a short text is covered alone";
}

// The strip behind the tab switcher: the tab background, paler out of the main window, and the
// bottom rule.
TEST(InspectorControls, topStripBackgroundAndRule) {
    QPalette palette;
    palette.setColor(QPalette::Midlight, QColor(200, 100, 50));
    palette.setColor(QPalette::Mid, QColor(10, 20, 30));
    palette.setColor(QPalette::Window, QColor(230, 230, 230));
    EXPECT_EQ(ITopInfoView::backgroundColour(palette, true), QColor(200, 100, 50));
    // Out of the main window each channel moves halfway to 255, rounded down: (200 + 255) / 2
    // gives 227, 100 gives 177 and 50 gives 152.
    EXPECT_EQ(ITopInfoView::backgroundColour(palette, false), QColor(227, 177, 152));
    EXPECT_FALSE(ITopInfoView::isDarkAppearance(palette));
    ITopInfoView strip;
    strip.setPalette(palette);
    strip.resize(40, 10);
    QImage image(strip.size(), QImage::Format_ARGB32);
    strip.render(&image);
    // The strip is 10 high, so row 9 is its last and shows the Mid colour. Row 0 has the paler
    // background because the strip is not in a main window.
    EXPECT_EQ(QColor(image.pixel(20, 9)), QColor(10, 20, 30)) << "the bottom rule";
    EXPECT_EQ(QColor(image.pixel(20, 0)), QColor(227, 177, 152)) << "no top rule in a light appearance";
    // The lightness of the Window colour decides the appearance: 230 counts as light, while 40
    // counts as dark and adds the top rule.
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    strip.setPalette(palette);
    strip.render(&image);
    EXPECT_EQ(QColor(image.pixel(20, 0)), QColor(10, 20, 30)) << "a top rule in a dark appearance";
}

// The vertically aligned text cell places text 13 high in a row 20 high 3 down (the integer part
// of 3.5), or at the bottom, or where the style puts it; a copy keeps its settings. The shadowed
// image cell draws its shadow below the picture, and a copy has a shadow of its own.
TEST(InspectorControls, alignedTextAndShadowedImageCells) {
    const QRect frame(5, 10, 100, 20);
    EXPECT_EQ(IVAlignedTextFieldCell::alignedRect(frame, 13, 1), QRect(5, 13, 100, 13));
    // At the bottom the text starts at 10 + 20 - 13 = 17. Alignment 0, below, returns the whole
    // frame and ignores the text height.
    EXPECT_EQ(IVAlignedTextFieldCell::alignedRect(frame, 13, 2), QRect(5, 17, 100, 13));
    EXPECT_EQ(IVAlignedTextFieldCell::alignedRect(frame, 13, 0), frame);
    IVAlignedTextFieldCell text;
    EXPECT_EQ(text.valignment(), 1) << "centred by default";
    text.setVAlignment(2);
    text.setElideMode(Qt::ElideMiddle);
    // The caller owns the copy, so the unique pointer deletes it at the end of the test.
    std::unique_ptr<IVAlignedTextFieldCell> textCopy(text.copy());
    EXPECT_EQ(textCopy->valignment(), 2);
    EXPECT_EQ(textCopy->elideMode(), Qt::ElideMiddle);

    IShadowedImageCell image;
    EXPECT_FALSE(image.getShadow().has_value());
    QPixmap square(10, 10);
    square.fill(Qt::white);
    // Receives the place of the picture inside the returned image, which grows to make room for a
    // shadow. The samples below are counted from it.
    QPoint origin;
    EXPECT_EQ(image.shadowed(square, &origin).size(), QSize(10, 10)) << "no shadow, the picture alone";
    image.setupShadow(QColor(0, 0, 0, 128), QPointF(0, 2), 4);
    const QImage drawn = image.shadowed(square, &origin);
    // Keeps the sample one row above the picture inside the image; with no room there the reads
    // that follow would fall outside it.
    ASSERT_GT(origin.y(), 2);
    EXPECT_EQ(QColor(drawn.pixel(origin.x() + 5, origin.y() + 5)), QColor(Qt::white)) << "the picture on top";
    // The picture covers 10 rows, so origin + 11 is the second row under it. Moved down by 2, the
    // unblurred shadow ends exactly there, while the row above the picture is 3 rows away from it
    // and gets only blur.
    const int below = qAlpha(drawn.pixel(origin.x() + 5, origin.y() + 11));
    const int above = qAlpha(drawn.pixel(origin.x() + 5, origin.y() - 1));
    EXPECT_GT(below, above) << "the shadow falls below";
    std::unique_ptr<IShadowedImageCell> imageCopy(image.copy());
    // The original changes after the copy was made. If the two shared one shadow, the copy would
    // now report an offset of (1, 1) and a blur of 1.
    image.setupShadow(Qt::red, QPointF(1, 1), 1);
    ASSERT_TRUE(imageCopy->getShadow().has_value());
    EXPECT_EQ(imageCopy->getShadow()->offset, QPointF(0, 2)) << "the copy keeps its own shadow";
    EXPECT_EQ(imageCopy->getShadow()->blur, 4.0);
}

} // namespace
} // namespace quillotest
