#pragma once

#include "UI/Qt/ImportExport/ICommonGraphicsExportController.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <string>

namespace quillo {

// The PNG option view of the export panel (PNG pictures have no options), and the writer of
// textures brought into the user's library: the picture is checked by its header before anything
// is decoded, scaled down to the texture size limit and encoded by the core's image library into
// a temporary file beside the target, which is renamed into place only once whole.
class IPNGExportController : public ICommonGraphicsExportController {
public:
    static constexpr int kSmallestSizeLimit = 64;
    static constexpr int kLargestSizeLimit = 16384;
    static constexpr qint64 kMaxPixels = qint64(1) << 28;

    using ICommonGraphicsExportController::ICommonGraphicsExportController;

    // "APTextureSizeLimit"; anything that is not a number from 64 to 16,384 counts as 16,384.
    static int textureSizeLimit();
    // The size the header gives, when it is one a texture may have; an invalid size otherwise.
    static QSize allowedHeaderSize(const QString& path);
    // `size` scaled down, keeping its proportions, so that neither side exceeds `limit`.
    static QSize fittedSize(const QSize& size, int limit);
    static QImage resizeImageToFitSizeLimit(const QImage& image);
    // Reads the picture at `source` and writes it to `target` in the format of the target's
    // extension ("gif", "tif"/"tiff", "bmp", "jpg"/"jpeg" kept as typed; any other becomes
    // "png"); an empty target is the source's path with "png". `target` becomes the path
    // written. False, with nothing written, for a picture that cannot be read or is too large,
    // for a target that is the source itself, for an existing file the user does not want
    // replaced, and for a failed write.
    static bool saveTextureFromFile(const std::string& source, std::string& target);
    // The path saveTextureFromFile writes for a source and a typed target.
    static std::string texturePathFor(const std::string& source, const std::string& target);
    static bool saveImageToFile(const QImage& image, const std::string& target);
};

} // namespace quillo
