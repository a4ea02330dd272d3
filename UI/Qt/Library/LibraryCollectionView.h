#pragma once

#include "UI/Qt/Library/ILibraryBaseCatalog.h"

#include <QItemSelectionModel>
#include <QSizeF>

namespace quillo {

class ILibraryView;

// The grid of a library tab: cells of a picture side s = 64 + 166 p / 100 for the tab's size p in
// percent, s wide and s + 31 high, spread evenly over the width with rows 10 points apart.
class LibraryCollectionView : public ILibraryBaseCatalog {
public:
    static constexpr double kLineSpacing = 10.0;

    explicit LibraryCollectionView(ILibraryView* libraryView, QWidget* parent = nullptr);

    ILibraryView* libraryView() const { return m_libraryView; }
    static QSizeF calcCellSize(int percent);
    // The spare space between cells and at both sides: with n = W / s cells in a row (rounded
    // down), (W - n s) / (n + 1), rounded down.
    static int calcInterCellSpace(double width, double side);
    void setPreviewSizeInPercent(int percent);
    int previewSizeInPercent() const { return m_percent; }
    void relayoutCells() override;
    // Where the picture and the edit mark of the cell in a grid slot lie.
    QRectF pictureRect(const QRect& slot) const;
    static QRectF editMarkRect(const QRectF& picture);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The grid's multiple selection: a Ctrl click deselects a cell, but never the last selected one.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    // Cells drag out as the tab's drag data with their picture; drops go in front of a cell.
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void selectOnly(const QModelIndex& index);
    // The row a drop at the point goes in front of; -1 past the last cell.
    int dropRowAt(const QPoint& point) const;

    ILibraryView* m_libraryView;
    int m_percent = 25;
    int m_space = 0;
};

} // namespace quillo
