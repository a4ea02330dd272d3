/*
 * Writes pictures as texture files, scaled down to a size limit and in a format picked from the
 * target's extension. An import from disk first has its header checked, is then decoded at the
 * reduced size and goes on to the same saving step that takes an image from memory. That step
 * converts the image to a FreeImage bitmap and writes it to a temporary file, which replaces the
 * target only once it is complete. Failures are reported by returning false.
 */
#include "UI/Qt/Pages/IPNGExportController.h"

#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"

#include <FreeImage.h>

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>

namespace quillo {

using namespace zelkcore;

namespace {

using Bitmap = CXFreeImage::Bitmap;

// Only the part after the last dot counts, in any case: "wall.old.JPG" is a JPEG. An unknown or
// missing extension gives PNG. flags is reset first, so only JPEG leaves with a quality setting.
FREE_IMAGE_FORMAT formatForTarget(const std::string& target, int& flags) {
    const std::string extension = QFileInfo(QString::fromStdString(target)).suffix().toLower().toStdString();
    flags = 0;
    if (extension == "gif")
        return FIF_GIF;
    if (extension == "tif" || extension == "tiff")
        return FIF_TIFF;
    if (extension == "bmp")
        return FIF_BMP;
    if (extension == "jpg" || extension == "jpeg") {
        flags = JPEG_QUALITYGOOD;
        return FIF_JPEG;
    }
    return FIF_PNG;
}

// A bitmap of the image's pixels in the layout the format takes: 24 bits for formats without
// alpha, else 32; GIF gets its palette from the library's quantiser.
Bitmap bitmapFor(const QImage& image, FREE_IMAGE_FORMAT format) {
    const bool keepsAlpha = format == FIF_PNG || format == FIF_TIFF;
    // This copy has to live until the conversion below returns; the library then holds its own
    // pixels. The final TRUE says that the rows run from top to bottom, as Qt stores them; without
    // it the picture would come out upside down.
    const QImage pixels = image.convertToFormat(keepsAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Qt's 32-bit formats are BGRA in memory on little-endian machines, which is the library's order.
    Bitmap bitmap(FreeImage_ConvertFromRawBits(const_cast<BYTE*>(pixels.constBits()), pixels.width(),
                                               pixels.height(), int(pixels.bytesPerLine()), 32, FI_RGBA_RED_MASK,
                                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!bitmap || keepsAlpha)
        return bitmap;
    Bitmap rgb(FreeImage_ConvertTo24Bits(bitmap.get()));
    if (!rgb || format != FIF_GIF)
        return rgb;
    return Bitmap(FreeImage_ColorQuantize(rgb.get(), FIQ_WUQUANT));
}

} // namespace

// The default of 1024 applies only when no value is stored. A stored value outside the permitted
// range, too small as well as too large, counts as the largest limit.
int IPNGExportController::textureSizeLimit() {
    if (!CXSettings::hasValueForKey("APTextureSizeLimit"))
        return 1024;
    const int limit = CXSettings::getIntValueForKey("APTextureSizeLimit", kLargestSizeLimit);
    return limit >= kSmallestSizeLimit && limit <= kLargestSizeLimit ? limit : kLargestSizeLimit;
}

// Reads the dimensions without decoding pixels and returns an invalid size as the refusal. The
// area is multiplied in 64 bits, so the product cannot overflow int before it is compared.
QSize IPNGExportController::allowedHeaderSize(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > kLargestSizeLimit ||
        size.height() > kLargestSizeLimit || qint64(size.width()) * size.height() > kMaxPixels)
        return QSize();
    return size;
}

// Never enlarges. With a limit of 1024, 4000 x 2000 becomes 1024 x 512. A strip of 5000 x 1 would
// scale to a height of 0, so expandedTo keeps it at 1024 x 1.
QSize IPNGExportController::fittedSize(const QSize& size, int limit) {
    if (size.width() <= limit && size.height() <= limit)
        return size;
    return size.scaled(QSize(limit, limit), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage IPNGExportController::resizeImageToFitSizeLimit(const QImage& image) {
    const QSize fitted = fittedSize(image.size(), textureSizeLimit());
    return fitted == image.size() ? image : image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool IPNGExportController::saveTextureFromFile(const std::string& source, const std::string& target) {
    const QString path = QString::fromStdString(source);
    // Checked before decoding, so an oversized picture is refused before memory is spent on its
    // pixels.
    const QSize size = allowedHeaderSize(path);
    if (!size.isValid()) {
        CXLogMessage(0, "IPNGExportController: %s is no picture that may be imported", source.c_str());
        return false;
    }
    QImageReader reader(path);
    // Decoding straight to the fitted size spares the full-size copy of a large picture.
    reader.setScaledSize(fittedSize(size, textureSizeLimit()));
    const QImage image = reader.read();
    // A truncated file decodes partly or not at all; both are refused.
    if (image.isNull() || reader.error() != QImageReader::UnknownError) {
        CXLogMessage(0, "IPNGExportController: %s could not be read", source.c_str());
        return false;
    }
    return saveImageToFile(image, target);
}

bool IPNGExportController::saveImageToFile(const QImage& image, const std::string& target) {
    if (image.isNull() || target.empty())
        return false;
    int flags = 0;
    const FREE_IMAGE_FORMAT format = formatForTarget(target, flags);
    CXFreeImage::initialise();
    // The bitmap is made before the temporary file, so a failed conversion leaves nothing on disk
    // to remove.
    const Bitmap bitmap = bitmapFor(resizeImageToFitSizeLimit(image), format);
    if (!bitmap)
        return false;
    // Being beside the target keeps both on one file system, which a plain rename needs. The
    // format is passed to the save call explicitly, so the temporary name does not have to carry
    // the extension.
    const std::string temporary = CXFileManager::createTemporaryFileBeside(target);
    if (temporary.empty())
        return false;
    if (FreeImage_Save(format, bitmap.get(), temporary.c_str(), flags) != TRUE) {
        CXFileManager::removeItemAtPath(temporary);
        CXLogMessage(0, "IPNGExportController: %s could not be written", target.c_str());
        return false;
    }
    // The rename removes the temporary file when it fails, leaving no partial texture behind.
    return CXFileManager::replaceFileWithTemporary(temporary, target);
}

} // namespace quillo
