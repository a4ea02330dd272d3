#pragma once

#include <QTreeView>

namespace quillo {

class IProjectTreeController;

// The project tree's outline: clicks on a row's eye or padlock change it (and every selected row
// with it) instead of the selection, Space toggles the library preview, and an in-place rename
// ends on Return or Tab without moving to another row.
class IProjectTreeOutlineView : public QTreeView {
public:
    explicit IProjectTreeOutlineView(IProjectTreeController* controller, QWidget* parent = nullptr);

    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    IProjectTreeController* m_controller;
};

} // namespace quillo
