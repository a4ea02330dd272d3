/*
 * Sets up an outline whose rows are edited in place, and changes how such an edit ends and what
 * the space bar does.
 */
#include "UI/Qt/Inspector/ICamerasOutlineView.h"

#include <QKeyEvent>

namespace quillo {

ICamerasOutlineView::ICamerasOutlineView(QWidget* parent) : ICommonOutlineView(parent) {
    setObjectName("CamerasOutline");
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void ICamerasOutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Qt sends EditNextItem for Tab and EditPreviousItem for Shift+Tab. With NoHint the editor
    // still closes, but no other row's editor opens.
    const bool moving = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    ICommonOutlineView::closeEditor(editor, moving ? QAbstractItemDelegate::NoHint : hint);
    if (moving)
        setFocus(Qt::OtherFocusReason);
}

void ICamerasOutlineView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && state() != EditingState) {
        if (onToggleMoviePreview)
            onToggleMoviePreview();
        // The key is consumed even when no callback is set, so a space outside an edit does not
        // reach the base class.
        return;
    }
    ICommonOutlineView::keyPressEvent(event);
}

} // namespace quillo
