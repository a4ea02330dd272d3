#pragma once
// The file type popup of an export accessory narrowed to the types its caller allows.
#include <QComboBox>
#include <QListView>
#include <QStringList>

#include <optional>

namespace quillo {

// Hides the popup's types whose names are not among `filters` (every type shows without filters)
// and moves the choice to the first shown type when none or a hidden one is chosen.
inline void showOnlyFileTypes(QComboBox& fileType, const std::optional<QStringList>& filters) {
    auto* view = qobject_cast<QListView*>(fileType.view());
    int firstVisible = -1;
    for (int i = 0; i < fileType.count(); ++i) {
        const bool shown = !filters || filters->contains(fileType.itemText(i), Qt::CaseInsensitive);
        if (view)
            view->setRowHidden(i, !shown);
        if (shown && firstVisible < 0)
            firstVisible = i;
    }
    const int current = fileType.currentIndex();
    if (current < 0 || (view && view->isRowHidden(current)))
        fileType.setCurrentIndex(firstVisible);
}

} // namespace quillo
