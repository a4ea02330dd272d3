#pragma once

#include <QListView>
#include <QSizeF>

namespace quillo {

// The one grid of the library's thumbnails: a list view of uniform cells laid out in rows. The
// base lays out square thumbnails with captions from a side of 64 points; the library panel's
// grid replaces the cell formula with its own. Return toggles the current cell, Escape clears.
class ILibraryBaseCatalog : public QListView {
public:
    static constexpr int kThumbMinLimit = 30;
    static constexpr int kThumbMaxLimit = 230;
    // The grid is shifted by this much right and down.
    static constexpr double kMargin = 2.5;

    explicit ILibraryBaseCatalog(QWidget* parent = nullptr);

    // --- Catalog geometry ---
    int getThumbSize() const { return m_nThumbSize; }
    void setThumbSize(int side);
    static int thumbOffset(int side);
    static bool needDrawTitle(int side) { return side >= 64; }
    // A cell's width and height before the columns fill the width.
    static QSize cellDrawSize(int side);
    // The columns (at least one) and the cell width that fills `width`.
    static int columnsFor(double width, int cellWidth);
    static int filledCellWidth(double width, int columns);
    static int rowsFor(int count, int columns) { return columns > 0 ? (columns + count - 1) / columns : 0; }

    // The library panel's grid keeps its own cells and spacing.
    virtual void relayoutCells();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_nThumbSize = 80;
};

} // namespace quillo
