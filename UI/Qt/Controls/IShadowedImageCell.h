#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QStyledItemDelegate>

#include <optional>

namespace quillo {

// An image cell of outlines and tables: the row's picture at its own size, centred, over a soft
// shadow once a shadow is set up; without one the picture alone.
class IShadowedImageCell : public QStyledItemDelegate {
public:
    struct Shadow {
        QColor colour;
        // Downward y: a positive offset puts the shadow below the picture.
        QPointF offset;
        double blur = 0.0;
    };

    explicit IShadowedImageCell(QObject* parent = nullptr);

    // Made on the first call, changed by later ones.
    void setupShadow(const QColor& colour, const QPointF& offset, double blur);
    const std::optional<Shadow>& getShadow() const { return m_shadow; }
    // A copy has a shadow of its own, the same as this one's.
    IShadowedImageCell* copy(QObject* parent = nullptr) const;

    // The picture drawn over its shadow, on a canvas with room for the blur and the offset; the
    // picture's top left lands at `origin` of the canvas.
    QImage shadowed(const QPixmap& image, QPoint* origin) const;
    // Draws a picture centred in a frame at its own size, with the shadow.
    void drawImage(QPainter* painter, const QRect& frame, const QPixmap& image) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    std::optional<Shadow> m_shadow;
};

} // namespace quillo
