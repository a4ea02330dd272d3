// The textual date picker and its calendar: a date set from code reaches the calendar and no one
// else, a day the user picks or types reaches the receiver once, and a click that also focuses the
// picker shows one popover, which closes when told or when the focus leaves.
#include "Tests/Shell/ShellFixture.h"
#include "UI/Qt/Inspector/IDatePickerExt.h"
#include "UI/Qt/Inspector/ITextualDateTimePickerExt.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace quillotest {
namespace {

using quillo::ITextualDateTimePickerExt;

// Sets a picker beside a plain line edit in an active window and records each date the picker's
// custom action reports. The first test sends dates in from code, from the calendar and from the
// picker itself, and compares the whole record, so an echo between picker and calendar would show
// as an extra entry. The second moves the focus between the two widgets and follows the popover's
// life.
class DatePickers : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The layout hands both widgets to m_window as their parent, so the window deletes them
        // and the raw pointers below own nothing.
        auto* column = new QVBoxLayout(&m_window);
        m_picker = new ITextualDateTimePickerExt;
        m_picker->setDisplayFormat("yyyy-MM-dd");
        m_picker->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
        m_other = new QLineEdit;
        column->addWidget(m_other);
        column->addWidget(m_picker);
        // Moved away from the screen's left edge, as the popover is expected to the left of the
        // picker.
        m_window.move(400, 300);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
        // Hooked up last, so nothing done during set-up can enter m_told.
        m_picker->setCustomAction([this] { m_told.push_back(m_picker->date()); });
    }
    QWidget m_window;
    ITextualDateTimePickerExt* m_picker = nullptr;
    QLineEdit* m_other = nullptr;
    std::vector<QDate> m_told;
};

TEST_F(DatePickers, aDateFromCodeReachesOnlyTheCalendarAndTheUsersReachTheReceiverOnce) {
    m_picker->setObjectValue(QDate(2026, 6, 15));
    EXPECT_EQ(m_picker->date(), QDate(2026, 6, 15));
    EXPECT_EQ(m_picker->datePicker()->selectedDate(), QDate(2026, 6, 15)) << "the calendar follows";
    EXPECT_TRUE(m_told.empty()) << "code is no user change";

    m_picker->datePicker()->setSelectedDate(QDate(2026, 6, 20)); // as a click on a day does
    EXPECT_EQ(m_picker->date(), QDate(2026, 6, 20));
    EXPECT_EQ(m_told, std::vector<QDate>{QDate(2026, 6, 20)});

    m_told.clear();
    m_picker->setDate(QDate(1969, 7, 20)); // as typing does
    EXPECT_EQ(m_picker->datePicker()->selectedDate(), QDate(1969, 7, 20));
    EXPECT_EQ(m_told, std::vector<QDate>{QDate(1969, 7, 20)});
}

TEST_F(DatePickers, aClickThatAlsoFocusesShowsOnePopoverThatClosesWhenToldOrLeft) {
    // The focus must start elsewhere, or the click would not also be a focus change and only one
    // of the two triggers would be tested.
    m_other->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(m_picker, Qt::LeftButton, {}, QPoint(10, m_picker->height() / 2));
    QApplication::processEvents();
    ASSERT_TRUE(m_picker->hasFocus());
    EXPECT_EQ(m_picker->popoversShown(), 1) << "focus and click together ask once";
    ASSERT_TRUE(m_picker->popover());
    EXPECT_TRUE(m_picker->popover()->isVisible());
    EXPECT_LE(m_picker->popover()->geometry().right(), m_picker->mapToGlobal(QPoint(0, 0)).x())
        << "beside the picker's left edge";
    EXPECT_TRUE(m_picker->hasFocus()) << "the popover never takes the focus";

    QTest::mouseClick(m_picker, Qt::LeftButton, {}, QPoint(10, m_picker->height() / 2));
    EXPECT_EQ(m_picker->popoversShown(), 1) << "a click while it is open shows no second one";

    auto* done = m_picker->popover()->findChild<QPushButton*>("DatePickerPopoverDone");
    ASSERT_TRUE(done);
    done->click();
    EXPECT_FALSE(m_picker->popover());

    QTest::mouseClick(m_picker, Qt::LeftButton, {}, QPoint(10, m_picker->height() / 2));
    ASSERT_TRUE(m_picker->popover());
    // The popover is open again at this point, so its closing can only come from the focus change
    // and not from the Done button.
    m_other->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(m_picker->popover()) << "leaving the picker closes it";
    EXPECT_TRUE(m_told.empty());
}

} // namespace
} // namespace quillotest
