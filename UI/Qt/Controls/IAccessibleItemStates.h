#pragma once

class QAbstractItemView;

namespace quillo {

// Makes the rows of a one-column item view, such as a popup's list, tell screen readers what the
// screen shows of them: a row that cannot be chosen (an item without Qt::ItemIsEnabled), drawn
// greyed, is disabled for screen readers too, which the toolkit's own rows never report.
class IAccessibleItemStates {
public:
    IAccessibleItemStates() = delete;

    // From now on the view's accessible interface is this one; an interface made for it before is
    // dropped.
    static void applyTo(QAbstractItemView* view);
};

} // namespace quillo
