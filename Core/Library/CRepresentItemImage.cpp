/*
 * Shows a named picture as a 2D item. loadExternal takes the image from the shared registry by
 * name and has loadImage read the file only when the registry has just created the entry. Until an
 * image with native pixels is held, draw falls back to a placeholder.
 */
#include "Core/Library/CRepresentItemImage.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedImages.h"
#include "Core/Foundation/Graphics/CXPictureLimits.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Serialization/CRootSerializer.h"

namespace zelkcore {

CRepresentItemImage::CRepresentItemImage() = default;

CRepresentItemImage::~CRepresentItemImage() = default;

void CRepresentItemImage::destroy() { m_image.reset(); }

void CRepresentItemImage::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItemImage*>(&other);
    if (!item || item == this)
        return;
    copy2D(*item, true);
    // The image is shared with the other item, not copied.
    m_image = item->m_image;
}

CXRect CRepresentItemImage::getLocal2DBounds() const {
    // Without an image the bounds are a unit square, so the item still has a size that is not
    // zero.
    if (!m_image)
        return CXRect(0.0f, 0.0f, 1.0f, 1.0f);
    return CXRect(0.0f, 0.0f, m_image->getSize().width, m_image->getSize().height);
}

bool CRepresentItemImage::isLoaded() const { return m_image && m_image->getNativeImage(); }

bool CRepresentItemImage::loadExternal() {
    if (isLoaded())
        return true;
    // Document names reach the registry and the application's images only as plain file names.
    if (!isPlainFileName(m_name))
        return false;
    // Tells a new registry entry, which still needs its file read, from one made earlier, which is
    // used as it is. Either way the entry must have a native image, and m_image changes only on
    // success.
    bool created = false;
    std::shared_ptr<CXImage> image = CXNamedImages::createOrRetrieve(m_name, &created, true);
    if (!image || (created && !loadImage(image, m_name, isAutomatic())) || !image->getNativeImage())
        return false;
    m_image = image;
    return true;
}

// Accepts "chair.png" but refuses "", "..", "../chair.png" and "a\b", so a name cannot lead out of
// the folder it is looked up in.
bool CRepresentItemImage::isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool CRepresentItemImage::loadImage(const std::shared_ptr<CXImage>& image, const std::string& name, bool automatic) {
    if (!image || !isPlainFileName(name))
        return false;
    std::string path;
    // Only automatic items ask for a silent miss; for others the locator gets no flags.
    const unsigned behaviour = automatic ? CResourceLocator::SilentMiss : 0u;
    if (!CResourceLocator::getResourceLocation(CResourceLocator::Images, name, &path, behaviour) || path.empty())
        return false;
    // Only the header of a refused picture is read, each time it is asked for; the note keeps its
    // name once until the user is told.
    if (!CXPictureLimits::isFileAllowed(path)) {
        CXPictureLimits::noteRefused(path);
        return false;
    }
    if (!image->initWithContentsOfFile(path, kMaxDrawnSide))
        return false;
    // Reached only once the file has been read, so a failed read registers nothing here.
    CXNamedImages::registerWithName(image, name);
    return true;
}

void CRepresentItemImage::draw(CX2DContext& context, const CXAffineTransformStruct& base, const CXColor* lineColor,
                               const CXColor* fillColor, float lineWidth, float opacity, const CXPoint*) const {
    context.saveGraphicsStateAndClip();
    context.concatTransform(calcTransform(base));
    if (isLoaded()) {
        context.drawImage(*m_image, getLocal2DBounds(), opacity);
    } else {
        // Missing colours become an opaque black line and a white fill, since the placeholder is
        // handed both.
        const CXColor line = lineColor ? *lineColor : CXColor(0.0f, 0.0f, 0.0f, 1.0f);
        const CXColor fill = fillColor ? *fillColor : CXColor(1.0f, 1.0f, 1.0f, 1.0f);
        drawPlaceholder(context, &line, &fill, lineWidth);
    }
    context.restoreGraphicsState();
}

void CRepresentItemImage::serialize(CRootSerializer& serializer) {
    // The picture itself is not stored here; loadExternal fetches it again through m_name.
    CRepresentItem2D::serialize(serializer);
    serializeLegacySize(serializer, "imageFlags");
}

} // namespace zelkcore
