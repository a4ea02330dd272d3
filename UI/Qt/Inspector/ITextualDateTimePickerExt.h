#pragma once

#include <QDateEdit>

#include <functional>

class QFrame;

namespace quillo {

class IDatePickerExt;

// A typed date that opens a calendar beside itself when it is clicked or takes the focus. The
// calendar and the text follow each other; the user's changes in either reach the custom action
// once, while a date set from code reaches only the calendar.
class ITextualDateTimePickerExt : public QDateEdit {
public:
    explicit ITextualDateTimePickerExt(QWidget* parent = nullptr);
    ~ITextualDateTimePickerExt() override;

    // The receiver of the user's date changes.
    void setCustomAction(std::function<void()> action) { m_customAction = std::move(action); }
    // Shows the date without telling the custom action; the calendar follows.
    void setObjectValue(const QDate& date);
    // The calendar's action: its date becomes this picker's and the custom action is told.
    void popoverDateChanged();
    // Closes the popover; it is made again when the picker is next clicked or focused.
    void closePopover();

    IDatePickerExt* datePicker() const { return m_datePicker; }
    // The open popover, null while there is none.
    QFrame* popover() const { return m_popoverController; }
    // How many popovers were shown, for tests of the click that also focuses.
    int popoversShown() const { return m_popoversShown; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFrame* PopoverForViewController(QWidget* content);
    void showPopover();
    void releasePopover();
    void ownDateChanged();

    IDatePickerExt* m_datePicker = nullptr;
    QFrame* m_popoverController = nullptr;
    // The popover's content: the calendar and its button; kept while no popover is open.
    QWidget* m_popoverViewController = nullptr;
    std::function<void()> m_customAction;
    bool m_justShowPopoverView = false;
    bool m_settingFromCode = false;
    bool m_followingPopover = false;
    int m_popoversShown = 0;
};

} // namespace quillo
