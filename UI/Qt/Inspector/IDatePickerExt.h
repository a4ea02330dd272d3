#pragma once

#include <QCalendarWidget>

namespace quillo {

class ITextualDateTimePickerExt;

// The calendar of the textual date picker's popover: it follows that picker's date, and a day the
// user picks here goes back to it.
class IDatePickerExt : public QCalendarWidget {
public:
    explicit IDatePickerExt(QWidget* parent = nullptr);

    void setTextualDatePicker(ITextualDateTimePickerExt* picker) { m_textualDatePicker = picker; }
    ITextualDateTimePickerExt* textualDatePicker() const { return m_textualDatePicker; }
    // Takes the textual picker's date (and range) without reporting it back.
    void dateChanged();

private:
    ITextualDateTimePickerExt* m_textualDatePicker = nullptr;
    bool m_following = false;
};

} // namespace quillo
