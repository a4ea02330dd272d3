#pragma once

#include "UI/Qt/Controls/IDisclosureCell.h"

#include <QTreeView>

#include <functional>

class QMenu;

namespace quillo {

// The base of the panels' outlines: it fills the rows of the selection itself (the accent colour
// while it has the keyboard, the inactive selection colour otherwise) so that no cell draws a
// highlight of its own, draws its disclosure triangles from the named images, and asks its owner
// for each row's context menu.
class ICommonOutlineView : public QTreeView {
public:
    explicit ICommonOutlineView(QWidget* parent = nullptr);

    // The menu of the row at that index (invalid below the last row); null shows none. Without a
    // provider the view's own menu handling applies.
    using MenuForRow = std::function<QMenu*(const QModelIndex& row)>;
    void setMenuForRow(MenuForRow provider) { m_menuForRow = std::move(provider); }
    // The menu for a point of the viewport, as a right click there would ask it.
    QMenu* menuForPoint(const QPoint& point) const;

    // Whether the outline counts as focused: it has the keyboard in the active window.
    bool isViewFocused() const;
    QColor selectionFillColour() const;
    IDisclosureCell& disclosureCell() { return m_disclosure; }

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    MenuForRow m_menuForRow;
    IDisclosureCell m_disclosure;
};

} // namespace quillo
