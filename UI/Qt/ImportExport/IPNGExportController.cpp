#include "UI/Qt/ImportExport/IPNGExportController.h"

#include "Core/Foundation/Graphics/CXFreeImage.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/App/IAlert.h"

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

int IPNGExportController::textureSizeLimit() {
    if (!CXSettings::hasValueForKey("APTextureSizeLimit"))
        return 1024;
    const int limit = CXSettings::getIntValueForKey("APTextureSizeLimit", kLargestSizeLimit);
    return limit >= kSmallestSizeLimit && limit <= kLargestSizeLimit ? limit : kLargestSizeLimit;
}

QSize IPNGExportController::allowedHeaderSize(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!size.isValid() || size.width() <= 0 || size.height() <= 0 || size.width() > kLargestSizeLimit ||
        size.height() > kLargestSizeLimit || qint64(size.width()) * size.height() > kMaxPixels)
        return QSize();
    return size;
}

QSize IPNGExportController::fittedSize(const QSize& size, int limit) {
    if (size.width() <= limit && size.height() <= limit)
        return size;
    return size.scaled(QSize(limit, limit), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage IPNGExportController::resizeImageToFitSizeLimit(const QImage& image) {
    const QSize fitted = fittedSize(image.size(), textureSizeLimit());
    return fitted == image.size() ? image : image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

std::string IPNGExportController::texturePathFor(const std::string& source, const std::string& target) {
    const QFileInfo typed(QString::fromStdString(target.empty() ? source : target));
    const QString extension = target.empty() ? QString() : typed.suffix();
    const QString lower = extension.toLower();
    QString base = typed.filePath();
    if (!typed.suffix().isEmpty())
        base.chop(typed.suffix().size() + 1);
    for (const char* kept : {"gif", "tif", "tiff", "bmp", "jpg", "jpeg"})
        if (lower == QLatin1String(kept))
            return (base + "." + extension).toStdString();
    return (base + ".png").toStdString();
}

bool IPNGExportController::saveTextureFromFile(const std::string& source, std::string& target) {
    if (source.empty())
        return false;
    const std::string written = texturePathFor(source, target);
    // A PNG converted beside itself would be scaled over its own pixels: the source is never
    // written over, however the paths name it.
    const QFileInfo sourceInfo(QString::fromStdString(source)), writtenInfo(QString::fromStdString(written));
    if (writtenInfo.absoluteFilePath() == sourceInfo.absoluteFilePath() ||
        (writtenInfo.exists() && writtenInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())) {
        CXLogMessage(0, "IPNGExportController: %s would be written over its own source", written.c_str());
        return false;
    }
    if (writtenInfo.exists()) {
        IAlertQuestion question;
        QString text = QString::fromStdString(CXLocalizedString("\"%@\" already exists. Do you want to replace it?"));
        text.replace(QStringLiteral("%@"), writtenInfo.fileName());
        question.message = text.toStdString();
        question.buttons = {CXLocalizedString("Cancel"), CXLocalizedString("Replace")};
        if (IAlert::run(nullptr, question) != 1)
            return false;
    }
    const QString path = QString::fromStdString(source);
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
    if (!saveImageToFile(image, written))
        return false;
    target = written;
    return true;
}

bool IPNGExportController::saveImageToFile(const QImage& image, const std::string& target) {
    if (image.isNull() || target.empty())
        return false;
    int flags = 0;
    const FREE_IMAGE_FORMAT format = formatForTarget(target, flags);
    CXFreeImage::initialise();
    const Bitmap bitmap = bitmapFor(resizeImageToFitSizeLimit(image), format);
    if (!bitmap)
        return false;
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
