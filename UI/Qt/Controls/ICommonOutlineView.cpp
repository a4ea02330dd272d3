/*
 * Draws an outline's selection and disclosure triangles in place of the style and routes context
 * menus to a provider. The base drawRow calls back into drawBranches, so the selection fill
 * painted first lies beneath both triangles and cells. Selection is read from the selection model,
 * and the fill colour depends on focus.
 */
#include "UI/Qt/Controls/ICommonOutlineView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

namespace quillo {

ICommonOutlineView::ICommonOutlineView(QWidget* parent) : QTreeView(parent) {}

bool ICommonOutlineView::isViewFocused() const { return hasFocus() && window()->isActiveWindow(); }

QColor ICommonOutlineView::selectionFillColour() const {
    return isViewFocused() ? palette().color(QPalette::Active, QPalette::Highlight)
                           : palette().color(QPalette::Inactive, QPalette::Highlight);
}

void ICommonOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem plain = option;
    if (selectionModel() && selectionModel()->isSelected(index)) {
        // The whole row, branches included, under cells that draw as if unselected.
        painter->fillRect(QRect(0, option.rect.y(), viewport()->width(), option.rect.height()), selectionFillColour());
        plain.state &= ~QStyle::State_Selected;
        // Clearing the state alone is not enough, because the base class can set it again for a
        // cell; a transparent highlight then covers nothing of the fill.
        plain.palette.setColor(QPalette::Highlight, Qt::transparent);
    }
    QTreeView::drawRow(painter, plain, index);
}

void ICommonOutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    if (!model() || !model()->hasChildren(index)) {
        QTreeView::drawBranches(painter, rect, index);
        return;
    }
    // The triangle takes the indentation step nearest the row's cell.
    const int step = indentation();
    // The right edge of a QRect is inclusive, hence the added 1: a branch area from 0 to 59 with a
    // step of 20 puts the triangle at 40 to 59.
    const QRect frame(rect.right() + 1 - step, rect.y(), step, rect.height());
    const bool highlighted = selectionModel() && selectionModel()->isSelected(index);
    // False means nothing was drawn, so the base class can paint its own branch without doubling
    // the triangle.
    if (!m_disclosure.drawBezel(*painter, frame, IDisclosureCell::kDisclosureBezelStyle, isExpanded(index) ? 1 : 0, 0,
                                highlighted, palette().color(QPalette::WindowText)))
        QTreeView::drawBranches(painter, rect, index);
}

QMenu* ICommonOutlineView::menuForPoint(const QPoint& point) const {
    return m_menuForRow ? m_menuForRow(indexAt(point)) : nullptr;
}

void ICommonOutlineView::contextMenuEvent(QContextMenuEvent* event) {
    if (!m_menuForRow) {
        QTreeView::contextMenuEvent(event);
        return;
    }
    // The viewport's events arrive here in its own coordinates.
    if (QMenu* menu = menuForPoint(event->pos()))
        menu->exec(event->globalPos());
    // Accepted even when there is no menu for the row, so the request does not travel on to the
    // parent widget.
    event->accept();
}

} // namespace quillo
