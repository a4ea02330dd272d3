// The document class's material previews for the inspector and the material rows.
#include "UI/Qt/App/MyDocument.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXPixelBuffer.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QImage>
#include <QPixmap>
#include <QSize>

namespace quillo {

using namespace zelkcore;

namespace {

QPixmap scaledCopy(const QPixmap& image, const QSize& size) {
    const qreal ratio = 2.0;
    QPixmap copy = image.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    copy.setDevicePixelRatio(ratio);
    return copy;
}

} // namespace

QPixmap MyDocument::materialPreviewWithSize(const QSize& size, const std::string& material) {
    const QSize wanted = size.isValid() && !size.isEmpty() ? size : QSize(1, 1);
    CGlobals* globals = CGlobals::getSingleton();
    CMaterialOrganizer* organizer = globals ? globals->getMaterialOrganizer() : nullptr;
    // Asking loads a stored preview, or queues its generation in the background.
    const std::shared_ptr<CXImage> preview = organizer ? organizer->getPreview(material, true, false) : nullptr;
    const CXPixelBuffer* pixels = preview ? preview->getNativeImage().get() : nullptr;
    if (pixels && pixels->getWidth() > 0 && pixels->getHeight() > 0) {
        const QImage image(pixels->getData(), pixels->getWidth(), pixels->getHeight(), pixels->getStride(),
                           QImage::Format_ARGB32_Premultiplied);
        return scaledCopy(QPixmap::fromImage(image.copy()), wanted);
    }
    // The shared placeholder stays as it is for every other holder: the caller gets a copy.
    const QPixmap placeholder = UIUtils::namedPixmap("prev_gen");
    if (!placeholder.isNull())
        return scaledCopy(placeholder, wanted);
    QPixmap blank(wanted * 2);
    blank.fill(Qt::lightGray);
    blank.setDevicePixelRatio(2.0);
    return blank;
}

} // namespace quillo
