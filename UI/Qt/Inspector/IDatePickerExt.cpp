/*
 * Ties a calendar to a textual picker in both directions, with a flag that tells the user's picks
 * from its own updates.
 */
#include "UI/Qt/Inspector/IDatePickerExt.h"

#include "UI/Qt/Inspector/ITextualDateTimePickerExt.h"

namespace quillo {

IDatePickerExt::IDatePickerExt(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName("DatePickerCalendar");
    setGridVisible(true);
    connect(this, &QCalendarWidget::selectionChanged, this, [this] {
        if (!m_following && m_textualDatePicker)
            m_textualDatePicker->popoverDateChanged();
    });
}

void IDatePickerExt::dateChanged() {
    if (!m_textualDatePicker)
        return;
    m_following = true;
    // The range goes first, since the calendar clamps a selected date to the range it has at that
    // moment.
    setDateRange(m_textualDatePicker->minimumDate(), m_textualDatePicker->maximumDate());
    setSelectedDate(m_textualDatePicker->date());
    m_following = false;
}

} // namespace quillo
