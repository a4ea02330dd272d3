#pragma once

#include "Core/Library/CTypeAndRepresentation.h"
#include "UI/Qt/Library/I2DRepresentationCatalogCell.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QScrollArea;

namespace quillo {

// The grid of plan symbols a library object can be drawn with: the shared symbols, the user's
// pictures and the two automatic cells ("auto image", "auto outline"). One cell is selected at a
// time; a click on a cell with a symbol selects it and sends the action, a double click the
// double action. Vector symbols are rasterised once per file to 120 x 120 and kept.
class I2DRepresentationCatalog : public QWidget {
public:
    using Representation2D = zelkcore::CTypeAndRepresentation::Representation2D;
    // Pictures larger than this on a side, or in all, are refused.
    static constexpr int kMaxPictureSide = 16384;
    static constexpr qint64 kMaxPicturePixels = qint64(1) << 28;

    explicit I2DRepresentationCatalog(QWidget* parent = nullptr);

    void customizeSizes(int thumbSize, float cellWidth, float cellHeight);
    void setThumbSize(int side);
    int getThumbSize() const { return m_nThumbSize; }
    void setNeedDrawTitle(bool draw);
    bool getNeedDrawTitle() const { return m_needDrawTitle; }
    int columnCount() const { return m_columns; }
    int rowCount() const;
    QSize cellSize() const { return m_cellSize; }
    int count() const { return m_countImages; }
    const I2DRepresentationCatalogCell* cellAt(int index) const;
    // The cell's rectangle in the grid.
    QRect cellFrame(int index) const;
    int cellIndexAt(const QPoint& point) const;

    void clearMatrix();
    void loadSharedImages();
    bool addItem(const Representation2D& item);
    bool addItemWithImage(const QImage& image, const std::string& name, int kind);
    bool addItemWithFileName(const std::string& path, const std::string& name, int kind);
    bool importItemWithFileName(const std::string& path);
    bool updateAutoRepresentation(const Representation2D& item);
    bool selectCellWithName(const std::string& name);
    // Empty without a selection.
    std::string getSelectedImageName() const;
    int selectedIndex() const { return m_selected; }
    void selectIndex(int index);
    void setFlipFlagsOfCell(int index, int flags);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void setDoubleAction(std::function<void()> action) { m_doubleAction = std::move(action); }

    // A picture file's thumbnail source: null for a missing, damaged or oversized picture, or a
    // file that is no readable vector path either. Vector files are rasterised once per path.
    static QImage imageForFile(const std::string& path);
    // How many vector files have been rasterised (the cache's misses).
    static int rasterisedCount();
    static void clearThumbnailCache();
    // Whether a picture of that size may be shown.
    static bool isAcceptablePictureSize(const QSize& size);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool fillNextCell(const QImage& image, const std::string& name, int kind);
    void setCellImage(I2DRepresentationCatalogCell& cell, const QImage& image, const std::string& name, int kind);
    void relayout();
    int availableWidth() const;

    std::vector<I2DRepresentationCatalogCell> m_cells;
    int m_countImages = 0;
    int m_nThumbSize = 64;
    float m_fCellWidth = 114;
    float m_fCellHeight = 100;
    bool m_needDrawTitle = true;
    int m_columns = 3;
    QSize m_cellSize{114, 100};
    int m_selected = -1;
    std::function<void()> m_action;
    std::function<void()> m_doubleAction;
};

} // namespace quillo
