/*
 * Lets the popover controller choose the delegate of each row and has the page close the popover
 * when the keyboard focus leaves. The page is asked only while both the popover is visible and the
 * page reports it as shown, so a focus loss during or after closing does not trigger the page
 * again.
 */
#include "UI/Qt/Pages/IMasterWallsOutlineView.h"

#include "UI/Qt/Pages/IMasterWallsPopoverController.h"
#include "UI/Qt/Pages/IPWallController.h"

#include <QFocusEvent>

namespace quillo {

IMasterWallsOutlineView::IMasterWallsOutlineView(IMasterWallsPopoverController* owner, QWidget* parent)
    : QTreeView(parent), m_owner(owner) {
    setFocusPolicy(Qt::StrongFocus);
}

QAbstractItemDelegate* IMasterWallsOutlineView::itemDelegateForIndex(const QModelIndex& index) const {
    // Without an owner, or when it has no cell for the index, the view's usual delegate draws the
    // row.
    if (QAbstractItemDelegate* cell = m_owner ? m_owner->dataCellFor(index) : nullptr)
        return cell;
    return QTreeView::itemDelegateForIndex(index);
}

void IMasterWallsOutlineView::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    // Focus moving within the popover (to its own pop-ups) keeps it; anywhere else closes it.
    if (event->reason() == Qt::PopupFocusReason || !m_owner || !m_owner->isVisible())
        return;
    if (IPWallController* page = m_owner->getOwner())
        if (page->isMasterWallsPopoverShown())
            page->masterWallShowHide();
}

} // namespace quillo
