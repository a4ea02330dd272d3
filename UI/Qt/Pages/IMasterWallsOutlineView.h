#pragma once

#include <QTreeView>

namespace quillo {

class IMasterWallsPopoverController;

// The outline of the wall templates' popover: it takes the keyboard focus, and losing it closes
// the popover. Each row's cell is the popover's choice.
class IMasterWallsOutlineView : public QTreeView {
public:
    explicit IMasterWallsOutlineView(IMasterWallsPopoverController* owner, QWidget* parent = nullptr);

    QAbstractItemDelegate* itemDelegateForIndex(const QModelIndex& index) const override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    IMasterWallsPopoverController* m_owner;
};

} // namespace quillo
