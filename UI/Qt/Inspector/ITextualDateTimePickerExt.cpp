#include "UI/Qt/Inspector/ITextualDateTimePickerExt.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/Inspector/IDatePickerExt.h"

#include <QFocusEvent>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

ITextualDateTimePickerExt::ITextualDateTimePickerExt(QWidget* parent) : QDateEdit(parent) {
    m_popoverViewController = new QWidget;
    m_popoverViewController->setObjectName("DatePickerPopoverContent");
    auto* column = new QVBoxLayout(m_popoverViewController);
    column->setContentsMargins(0, 0, 0, 0);
    m_datePicker = new IDatePickerExt;
    m_datePicker->setTextualDatePicker(this);
    column->addWidget(m_datePicker);
    auto* done = new QPushButton(QString::fromStdString(CXLocalizedString("Done")));
    done->setObjectName("DatePickerPopoverDone");
    connect(done, &QPushButton::clicked, this, [this] { closePopover(); });
    column->addWidget(done, 0, Qt::AlignRight);
    m_datePicker->dateChanged();
    connect(this, &QDateEdit::dateChanged, this, [this] { ownDateChanged(); });
}

ITextualDateTimePickerExt::~ITextualDateTimePickerExt() {
    releasePopover();
    delete m_popoverViewController;
}

void ITextualDateTimePickerExt::ownDateChanged() {
    if (!m_followingPopover)
        m_datePicker->dateChanged();
    if (!m_settingFromCode && m_customAction)
        m_customAction();
}

void ITextualDateTimePickerExt::setObjectValue(const QDate& date) {
    m_settingFromCode = true;
    setDate(date);
    m_settingFromCode = false;
    // The same date again sends no change, but the range may have moved.
    m_datePicker->dateChanged();
}

void ITextualDateTimePickerExt::popoverDateChanged() {
    const QDate chosen = m_datePicker->selectedDate();
    if (!chosen.isValid() || chosen == date())
        return;
    m_followingPopover = true;
    setDate(chosen);
    m_followingPopover = false;
}

QFrame* ITextualDateTimePickerExt::PopoverForViewController(QWidget* content) {
    // A window of its own that never takes the focus: the text keeps it while the calendar shows,
    // and only closePopover or leaving the picker closes it.
    auto* popover = new QFrame(this, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    popover->setObjectName("DatePickerPopover");
    popover->setAttribute(Qt::WA_ShowWithoutActivating);
    popover->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(popover);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
    content->show();
    return popover;
}

void ITextualDateTimePickerExt::showPopover() {
    releasePopover();
    m_popoverController = PopoverForViewController(m_popoverViewController);
    m_popoverController->adjustSize();
    // Beside the picker's left edge, or its right one when the screen ends there.
    const QSize size = m_popoverController->sizeHint();
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    QPoint at(topLeft.x() - size.width(), topLeft.y() + height() / 2 - size.height() / 2);
    const QScreen* screen = this->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid()) {
        if (at.x() < area.left())
            at.setX(topLeft.x() + width());
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - size.height())));
    }
    m_popoverController->move(at);
    m_popoverController->show();
    ++m_popoversShown;
}

void ITextualDateTimePickerExt::releasePopover() {
    if (!m_popoverController)
        return;
    // The content outlives the popover, ready for the next one.
    m_popoverViewController->hide();
    m_popoverViewController->setParent(nullptr);
    delete m_popoverController;
    m_popoverController = nullptr;
}

void ITextualDateTimePickerExt::closePopover() {
    m_justShowPopoverView = false;
    releasePopover();
}

void ITextualDateTimePickerExt::mousePressEvent(QMouseEvent* event) {
    if (!m_popoverController) {
        showPopover();
        m_justShowPopoverView = true;
    }
    QDateEdit::mousePressEvent(event);
}

void ITextualDateTimePickerExt::focusInEvent(QFocusEvent* event) {
    // Coming back from another window of the program (the popover included) is no new request.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
        showPopover();
        m_justShowPopoverView = true;
    }
    QDateEdit::focusInEvent(event);
}

void ITextualDateTimePickerExt::focusOutEvent(QFocusEvent* event) {
    // The focus change that showing the popover itself causes leaves it open.
    const bool causedByShowing = m_justShowPopoverView && (event->reason() == Qt::ActiveWindowFocusReason ||
                                                           event->reason() == Qt::PopupFocusReason);
    m_justShowPopoverView = false;
    if (!causedByShowing)
        releasePopover();
    QDateEdit::focusOutEvent(event);
}

} // namespace quillo
