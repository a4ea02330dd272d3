/*
 * Draws a print sheet's picture from pixels or from the first page of a PDF. The factories fill
 * one content block that copies share, including the cached PDF raster, while each copy keeps its
 * own shown size. Drawing works out how many pixels a page point needs on the device, asks the
 * content for a raster at that scale and maps the source part into it.
 */
#include "UI/Qt/Printing/IPrintingImage.h"

#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/Graphics/Pdf/CXPdfRaster.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace quillo {

namespace {

// The sharpest PDF raster made for a target, in pixels a point: enough for print at 300 dpi, and
// never a buffer side beyond this.
constexpr double kMaxPdfScale = 300.0 / 72.0 * 2.0;
constexpr double kMaxPdfSide = 12000.0;

} // namespace

struct IPrintingImage::Content {
    QImage raster;
    std::string pdf;
    QSizeF pageSize;
    // The PDF drawn at the scale last asked for, rounded up to a step of the square root of 2.
    mutable std::mutex cacheLock;
    mutable QImage cached;
    mutable double cachedScale = 0.0;

    // Raster pictures ignore the scale. For a PDF, rounding up lets nearby zooms share one raster:
    // 1.5 becomes 2, and 2.1 becomes about 2.83.
    QImage rasterFor(double scale) const {
        if (pdf.empty())
            return raster;
        const double largest = std::max(pageSize.width(), pageSize.height());
        scale = std::clamp(scale, 0.05, std::min(kMaxPdfScale, kMaxPdfSide / std::max(largest, 1.0)));
        const double step = std::pow(2.0, std::ceil(std::log2(scale) * 2.0) / 2.0);
        // Rounding up can pass the limit again, so it is applied twice: 8.2 would step to about
        // 11.3 and is cut to 8.33.
        scale = std::min(step, std::min(kMaxPdfScale, kMaxPdfSide / std::max(largest, 1.0)));
        std::lock_guard<std::mutex> lock(cacheLock);
        // A failed render leaves the cache as it was, so the earlier raster, or a null image, is
        // returned and the next call tries again.
        if (cached.isNull() || std::fabs(cachedScale - scale) > 1e-9) {
            std::shared_ptr<zelkcore::CXPixelBuffer> pixels =
                zelkcore::CXPdfRaster::renderFirstPageOfData(pdf.data(), pdf.size(), scale);
            if (pixels) {
                // This QImage constructor only wraps the buffer's memory; the copy keeps the
                // pixels valid after the buffer is released.
                cached = QImage(pixels->getData(), pixels->getWidth(), pixels->getHeight(), pixels->getStride(),
                                QImage::Format_ARGB32_Premultiplied)
                             .copy();
                cachedScale = scale;
            }
        }
        return cached;
    }
};

IPrintingImage IPrintingImage::fromImage(const QImage& image, const QSizeF& size) {
    IPrintingImage result;
    if (image.isNull())
        return result;
    result.m_content = std::make_shared<Content>();
    result.m_content->raster = image;
    result.m_size = size.isValid() && !size.isEmpty() ? size : QSizeF(image.size());
    return result;
}

IPrintingImage IPrintingImage::fromPdf(const std::string& bytes) {
    IPrintingImage result;
    double width = 0, height = 0;
    if (!zelkcore::CXPdfRaster::firstPageSizeOfData(bytes.data(), bytes.size(), width, height))
        return result;
    result.m_content = std::make_shared<Content>();
    result.m_content->pdf = bytes;
    result.m_content->pageSize = QSizeF(width, height);
    result.m_size = QSizeF(width, height);
    return result;
}

bool IPrintingImage::isPdf() const { return m_content && !m_content->pdf.empty(); }

QSize IPrintingImage::pixelSize() const {
    if (!m_content)
        return QSize();
    if (!m_content->pdf.empty())
        return m_content->pageSize.toSize();
    return m_content->raster.size();
}

void IPrintingImage::draw(QPainter& painter, const QRectF& target, const QRectF& source) const {
    if (!m_content || source.isEmpty() || target.isEmpty() || m_size.isEmpty())
        return;
    double scale = 1.0;
    if (!m_content->pdf.empty()) {
        // Pixels a point of the picture's own page that the device shows.
        const QTransform& device = painter.deviceTransform();
        const double deviceScale = std::sqrt(std::fabs(device.determinant()));
        // A page 100 points wide, shown at 200 and drawn whole into a 200 wide target at device
        // scale 1, needs 2 pixels a page point.
        scale = deviceScale * target.width() / source.width() * m_size.width() / m_content->pageSize.width();
    }
    const QImage pixels = m_content->rasterFor(scale);
    if (pixels.isNull())
        return;
    const double kx = pixels.width() / m_size.width(), ky = pixels.height() / m_size.height();
    const QRectF from(source.x() * kx, source.y() * ky, source.width() * kx, source.height() * ky);
    painter.drawImage(target, pixels, from);
}

} // namespace quillo
