#pragma once

#include <QImage>
#include <QListWidget>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>

namespace quillo {

// A fixed grid of template thumbnails with an adjustable thumbnail width: the project gallery's
// sections and the custom-template sheet show their templates in it. Each item keeps its file
// path (PathRole), its kind (KindRole) and the identifier of its gallery cell (UidRole).
class IATemplateView : public QListWidget {
public:
    enum Roles { PathRole = Qt::UserRole + 1, KindRole, UidRole, DescriptionRole };
    static constexpr int kDefaultImagesWidth = 240;
    // A thumbnail picture is drawn into a square of this edge.
    static constexpr int kIconSize = 256;

    explicit IATemplateView(QWidget* parent = nullptr);

    // The columns of a width W for thumbnails w wide: W / (w + 10), at least one.
    static int columnCountForWidth(int width, int imagesWidth);
    // The thumbnail width of a slider factor: 48 below 0.2, else 24 times the integer part of ten
    // times the factor (0.5 gives 120, 1 gives 240).
    static int imagesWidthForFactor(float factor);
    // A cell of thumbnail width s: s wide, s × 23 / 24 + 25 high (240 gives 240 × 255).
    static QSize cellSizeForWidth(int imagesWidth);
    // Where an icon goes in the 256-point thumbnail square: aspect-fit and centred.
    static QRect iconFitRect(QSize icon);
    // The icon drawn into that square; a null icon gives the empty-document picture.
    static QImage fitIcon(const QImage& icon);
    // The item at a grid slot, -1 at or past the template count.
    static int indexForSlot(int row, int column, int columns, int count);

    int getImagesWidth() const { return m_nImagesWidth; }
    void setImgSize(int width);
    void changeImgSize(float factor);
    int columns() const;
    // The grid item under the point, -1 on an empty slot.
    int templateIndexAt(const QPoint& point) const;

    // One more thumbnail: its path, kind, shown name, picture and tooltip.
    QListWidgetItem* addTemplate(const std::string& path, int kind, const std::string& name, const QImage& icon,
                                 const std::string& description = {});
    void clearMatrix() { clear(); }
    int getTemplatesCount() const { return count(); }
    // The height the grid needs for its rows at its width.
    int heightForRows() const;
    // Shows every row, with no scroll bar of its own (the gallery scrolls its sections together).
    void setFitsRows(bool fits);

    // The picture a template without a preview shows.
    static QImage emptyTemplatePicture(int size);
    // Called with the item's index on a double click over a thumbnail.
    std::function<void(int index)> onDoubleClick;
    // The tooltip of an item, asked for when it is about to show; the item's own without one.
    std::function<QString(int index)> tooltipFor;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyGrid();
    // Widens the cells to the longest word of the names shown.
    void fitNames();
    int m_nImagesWidth = kDefaultImagesWidth;
    bool m_fitsRows = false;
    // The widest word of the names shown, which the cells are at least as wide as.
    int m_widestWord = 0;
};

} // namespace quillo
