/*
 * Sorts the outline's events between the tree view and the controller. Presses in the icon columns
 * and the end of an edit go to the controller, Space and the loss of focus reach the preview
 * popover through its parent, and other input takes the normal QTreeView path.
 */
#include "UI/Qt/Library/IProjectTreeOutlineView.h"

#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Library/IProjectTreeController.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace quillo {

IProjectTreeOutlineView::IProjectTreeOutlineView(IProjectTreeController* controller, QWidget* parent)
    : QTreeView(parent), m_controller(controller) {
    setObjectName("ProjectTreeOutline");
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setFocusPolicy(Qt::StrongFocus);
}

void IProjectTreeOutlineView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // A handled press does not reach the base class, so the selection stays as it was. Presses on
    // the title, or ones the controller declines, select as usual.
    if (event->button() == Qt::LeftButton && index.isValid() && index.column() != 0 && m_controller &&
        m_controller->eyeOrPadlockClicked(index)) {
        viewport()->update();
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void IProjectTreeOutlineView::keyPressEvent(QKeyEvent* event) {
    // While a name is being edited, Space is left to the base class. Otherwise the key is used up
    // here, even when there is no library controller to toggle the popover.
    if (event->key() == Qt::Key_Space && state() != QAbstractItemView::EditingState) {
        if (m_controller && m_controller->parentLibraryController())
            m_controller->parentLibraryController()->togglePreviewPopover();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void IProjectTreeOutlineView::focusOutEvent(QFocusEvent* event) {
    if (m_controller && m_controller->parentLibraryController())
        m_controller->parentLibraryController()->showHidePreviewPopover(false);
    QTreeView::focusOutEvent(event);
}

void IProjectTreeOutlineView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The eye and the padlock keep their width; the title takes the rest.
    const int icons = 22;
    header()->resizeSection(1, icons);
    header()->resizeSection(2, icons);
    // In a viewport 300 wide the title gets 300 - 44 = 256; below 84 it stops shrinking at 40.
    header()->resizeSection(0, std::max(40, viewport()->width() - 2 * icons));
}

void IProjectTreeOutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Return and Tab end the rename where it happened: the same row stays selected.
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem)
        hint = QAbstractItemDelegate::SubmitModelCache;
    // The view takes the focus back itself.
    QTreeView::closeEditor(editor, hint);
    // Told only after the base class has closed the editor, since this may run a reload that was
    // waiting for the edit to end.
    if (m_controller)
        m_controller->editorClosed();
}

} // namespace quillo
