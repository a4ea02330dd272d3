#pragma once

class QAction;
class QObject;

namespace quillo {

// A toolbar control that can stand in the toolbar's overflow menu as one menu item.
class IMenuRepresentable {
public:
    virtual ~IMenuRepresentable() = default;
    // A new item (with a submenu where the control offers several choices), owned by `parent`;
    // null when the control has nothing to offer.
    virtual QAction* menuRepresentationItem(QObject* parent) const = 0;
};

} // namespace quillo
