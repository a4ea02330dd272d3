#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>
#include <string>

class QPainter;

namespace quillo {

// A picture placed on a print sheet: pixels, or a PDF page drawn as sharp as the target needs. Its
// size, in points, is the copy's own (several placements of one picture show at different sizes),
// while the content is shared and never changed.
class IPrintingImage {
public:
    IPrintingImage() = default;
    // Shown at one point a pixel unless a size is given; null for a null image.
    static IPrintingImage fromImage(const QImage& image, const QSizeF& size = QSizeF());
    // The first page of the PDF bytes at its own size; null when the bytes are no PDF with a page.
    static IPrintingImage fromPdf(const std::string& bytes);

    bool isNull() const { return !m_content; }
    bool isPdf() const;
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size) { m_size = size; }
    // The pixels of a raster picture; a PDF's size in points.
    QSize pixelSize() const;

    // Draws the part `source` of the picture (in points of its shown size, origin top left) into
    // `target`; nothing for a null picture or an empty source.
    void draw(QPainter& painter, const QRectF& target, const QRectF& source) const;

private:
    struct Content;
    std::shared_ptr<Content> m_content;
    QSizeF m_size;
};

} // namespace quillo
