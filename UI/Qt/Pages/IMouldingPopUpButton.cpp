#include "UI/Qt/Pages/IMouldingPopUpButton.h"

#include <QListView>

namespace quillo {

bool IMouldingPopUpButton::hasPlaceholder() const {
    return count() > 0 && itemData(count() - 1).toInt() == kPlaceholderTag && itemData(count() - 1).isValid();
}

void IMouldingPopUpButton::showPopup() {
    if (hasPlaceholder()) {
        const int last = count() - 1;
        // A selected placeholder is deselected first: the list opens with nothing chosen.
        if (currentIndex() == last)
            setCurrentIndex(-1);
        if (auto* list = qobject_cast<QListView*>(view()))
            list->setRowHidden(last, true);
        m_hidPlaceholder = true;
    }
    QComboBox::showPopup();
}

void IMouldingPopUpButton::hidePopup() {
    QComboBox::hidePopup();
    if (m_hidPlaceholder) {
        m_hidPlaceholder = false;
        if (auto* list = qobject_cast<QListView*>(view()))
            for (int row = 0; row < count(); ++row)
                list->setRowHidden(row, false);
    }
    // The inspector shows the placeholder again where the values still differ.
    if (m_done)
        m_done();
}

} // namespace quillo
