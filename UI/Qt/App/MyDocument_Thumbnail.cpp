// The pictures a save stores with the document: the JPEG thumbnail, the preview page of packages
// and the document icon.
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXImagePdfPage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "UI/Qt/App/MyDocument.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr unsigned kThumbnailSide = 512;
constexpr float kPreviewRenderSide = 1024;

// The QImage over the pixel buffer only borrows its memory, so the deep copy is what lets the
// result outlive the CXImage. A missing image, one without a native buffer or one with an empty
// side gives a null QImage, which callers test with isNull.
QImage qImageOf(const CXImage* image) {
    if (!image || !image->getNativeImage())
        return QImage();
    const CXPixelBuffer& pixels = *image->getNativeImage();
    if (pixels.getWidth() <= 0 || pixels.getHeight() <= 0)
        return QImage();
    return QImage(pixels.getData(), pixels.getWidth(), pixels.getHeight(), pixels.getStride(),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

bool hasPixels(const std::shared_ptr<CXImage>& image) {
    return image && image->getNativeImage() && image->getNativeImage()->getWidth() > 0 &&
           image->getNativeImage()->getHeight() > 0;
}

// A null QImage means that no path was found or that the file did not load. makeIconWithThumbnail
// then gives up on the icon, while fileThumbnail just goes without its badge.
QImage applicationImage(const char* name) {
    const std::string file = std::string(name) + ".png";
    std::string path = CResourceLocator::getImagePath(file, true);
    // Without the environment (a thumbnail for a file manager) the bundle's own images serve.
    if (path.empty() && !CXSettings::getApplicationResourcesPath().empty())
        path = CXSettings::getApplicationResourcesPath() + "/Images/" + file;
    QImage image;
    if (path.empty() || !image.load(QString::fromStdString(path)))
        return QImage();
    return image;
}

// The comparison is case-sensitive and expects the type without its dot, so fileThumbnail strips
// the dot and lowers the case of an extension first.
bool isZippedDocumentType(const std::string& type) { return type == "qlzd" || type == "zkzd" || type == "brzd"; }

} // namespace

QImage MyDocument::imageOf(const CXImage* image) { return qImageOf(image); }

std::shared_ptr<CXImage> MyDocument::generateThumbnailWithMode(int mode, float width, float height) {
    if (!m_pProject)
        return nullptr;
    const CXSize size(width, height);
    std::shared_ptr<CXImage> image;
    // A render that fails in any way leaves the document without that picture, never without
    // its save.
    try {
        // A renderer set in m_thumbnailRenderer takes the place of the project's own rendering.
        image = m_thumbnailRenderer ? m_thumbnailRenderer(*m_pProject, mode, size)
                                    : m_pProject->generateThumbnail(mode, size);
    } catch (const std::exception& e) {
        CXLogStdException(__FILE__, __LINE__, e.what());
        return nullptr;
    }
    // An image without pixels becomes null, so generateThumbnail and generatePreview need to test
    // only the pointer.
    return hasPixels(image) ? image : nullptr;
}

// Fits the longer side to 512 and keeps the proportions, without ever enlarging: 1024 by 768
// becomes 512 by 384, while 300 by 200 stays as it is.
std::pair<unsigned, unsigned> MyDocument::thumbnailPixelSize(unsigned width, unsigned height) {
    const unsigned longer = std::max(width, height);
    if (longer <= kThumbnailSide)
        return {width, height};
    // A very long, thin picture keeps at least one pixel across.
    const auto scaled = [longer](unsigned side) {
        // The product is taken in 64 bits because side * 512 overflows 32 bits from a side of
        // 8388608 on. The division rounds down: for 2000 by 2 the short side gives 1024 / 2000 =
        // 0, which max raises to 1.
        return std::max(1u, unsigned((unsigned long long)side * kThumbnailSide / longer));
    };
    return {scaled(width), scaled(height)};
}

std::shared_ptr<CXData> MyDocument::thumbnailJpeg(const CXImage* image) {
    QImage picture = qImageOf(image);
    if (picture.isNull())
        return nullptr;
    const auto [width, height] = thumbnailPixelSize(unsigned(picture.width()), unsigned(picture.height()));
    if (int(width) != picture.width() || int(height) != picture.height())
        picture = picture.scaled(int(width), int(height), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: transparent parts show the white of the preview page rather than black.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the white must be laid down before the picture is
    // blended over it.
    opaque.fill(Qt::white);
    {
        // The block ends the painter before the image is encoded below.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed or empty encoding gives null, which generateThumbnail passes on to the writer like
    // a missing picture.
    if (!opaque.save(&buffer, "JPG") || bytes.isEmpty())
        return nullptr;
    return CXData::dataWithBytes(bytes.constData(), size_t(bytes.size()));
}

// Sets the writer's thumbnail and returns the large renders, which generatePreview takes for the
// preview page. They stay null without withPreview and for templates. Without a project the writer
// is not touched at all.
MyDocument::PreviewRenders MyDocument::generateThumbnail(CRootSerializer& writer, bool withPreview, bool isTemplate) {
    PreviewRenders preview;
    if (!m_pProject)
        return preview;
    // The two preview renders also serve as the thumbnail, so a package save renders twice and
    // a zipped one once.
    if (withPreview && !isTemplate) {
        preview.plan = generateThumbnailWithMode(CProject::ETM_Plan, kPreviewRenderSide, kPreviewRenderSide);
        preview.view3D = generateThumbnailWithMode(CProject::ETM_3DView, kPreviewRenderSide, kPreviewRenderSide);
    }
    std::shared_ptr<CXImage> chosen;
    switch (m_pProject->getThumbnailMode()) {
    case CProject::ETM_3DView:
        // If the large render failed or was not asked for, the view is rendered here at 512. A
        // large one is brought down from 1024 to 512 by thumbnailJpeg.
        chosen = preview.view3D ? preview.view3D
                                : generateThumbnailWithMode(CProject::ETM_3DView, kThumbnailSide, kThumbnailSide);
        break;
    // This mode renders nothing and takes the image the project already holds.
    case 2:
        chosen = m_pProject->getThumbnailImage();
        break;
    case CProject::ETM_Plan:
        chosen = preview.plan ? preview.plan : generateThumbnailWithMode(CProject::ETM_Plan, kThumbnailSide, kThumbnailSide);
        break;
    // An unknown mode leaves the choice null, and the writer is then given a null thumbnail.
    default:
        break;
    }
    writer.setThumbnail(thumbnailJpeg(chosen.get()));
    return preview;
}

void MyDocument::generatePreview(CRootSerializer& writer, const PreviewRenders& renders) {
    // The page needs both pictures; if either render is missing, the preview is set to null. The
    // raw pointers are borrowed from renders, which keeps the images alive during the call.
    writer.setPreview(renders.plan && renders.view3D
                          ? CXImagePdfPage::create(CXSize(1024, 512), {renders.plan.get(), renders.view3D.get()})
                          : nullptr);
}

QImage MyDocument::makeIconWithThumbnail(const QImage& thumbnail, const std::string& documentType) {
    const QImage background = applicationImage("doc_big_podlojka");
    const QImage overlay = applicationImage(isZippedDocumentType(documentType) ? "doc_big_over_zip" : "doc_big_over");
    // All three layers are required, so one missing image gives a null icon rather than a partial
    // one.
    if (thumbnail.isNull() || background.isNull() || overlay.isNull())
        return QImage();
    QImage icon(512, 512, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Source copies the background together with its alpha, which serves as the mask for the
    // thumbnail in the next step.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, 512, 512), background);
    // The thumbnail shows only where the background is opaque.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    // The square is centred: 46 + 420 + 46 = 512.
    painter.drawImage(QRect(46, 46, 420, 420), thumbnail);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(QRect(0, 0, 512, 512), overlay);
    painter.end();
    return icon;
}

QImage MyDocument::fileThumbnail(const std::string& path) {
    // Only the container is opened: the thumbnail is all that is read, never the document itself.
    const CObjPointer<CRootSerializer> reader =
        CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader | CRootSerializer::SM_ContainerOnly);
    const std::shared_ptr<CXData> stored = reader ? reader->readDocumentThumbnail(path) : nullptr;
    QImage thumbnail;
    // loadFromData takes its length as an int, so longer data is refused before the cast could
    // change the length.
    if (!stored || stored->length() > size_t(std::numeric_limits<int>::max()) ||
        !thumbnail.loadFromData(static_cast<const uchar*>(stored->bytes()), int(stored->length())))
        return QImage();
    std::string extension = std::filesystem::path(path).extension().string();
    // extension() keeps the dot, so ".QLZD" becomes "QLZD" here and "qlzd" below.
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    // Other types keep the stored picture at its own size; zipped ones are drawn onto a 512 by 512
    // canvas to match the badge.
    if (!isZippedDocumentType(extension))
        return thumbnail;
    QImage badged(512, 512, QImage::Format_ARGB32_Premultiplied);
    badged.fill(Qt::transparent);
    QPainter painter(&badged);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, 512, 512), thumbnail);
    const QImage badge = applicationImage("zipOverlay");
    // A missing badge still leaves a usable thumbnail.
    if (!badge.isNull())
        painter.drawImage(QRect(0, 0, 512, 512), badge);
    painter.end();
    return badged;
}

} // namespace quillo
