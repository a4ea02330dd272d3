#pragma once

#include <QKeyEvent>

namespace quillo {

// One key press offered to a view as a key equivalent, before the menus' shortcuts see it. Qt may
// ask more than once for the same press; it is offered once until the press itself arrives, and
// when the view took it that press is not given to the view again. Only keys with Ctrl or Meta
// are key equivalents.
struct IKeyEquivalentOffer {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool offered = false;
    bool taken = false;

    bool sameAs(const QKeyEvent& event) const {
        return offered && event.key() == key && event.modifiers() == modifiers;
    }

    // Answers whether the view took the press; `perform` offers it to the view.
    template <typename Perform> bool offer(QKeyEvent& event, Perform&& perform) {
        if (!(event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            return false;
        if (!sameAs(event)) {
            key = event.key();
            modifiers = event.modifiers();
            offered = true;
            taken = perform(event);
        }
        if (taken)
            event.accept();
        return taken;
    }
};

} // namespace quillo
