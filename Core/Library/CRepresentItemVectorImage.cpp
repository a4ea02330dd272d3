/*
 * Shows a product as a vector outline, with a picture handed over from outside as the second
 * choice. An item starts with neither; loadExternal() takes the outline from the name registry or
 * from an image resource file, and draw() decides on each call what to show. Outline and picture
 * sit behind shared pointers, so elements added to an outline object show in every item that holds
 * it.
 */
#include "Core/Library/CRepresentItemVectorImage.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Library/CRepresentItemImage.h"
#include "Core/Serialization/CRootSerializer.h"

namespace zelkcore {

CRepresentItemVectorImage::CRepresentItemVectorImage() = default;

CRepresentItemVectorImage::~CRepresentItemVectorImage() = default;

void CRepresentItemVectorImage::destroy() {
    m_image.reset();
    m_shape.reset();
}

void CRepresentItemVectorImage::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItemVectorImage*>(&other);
    if (!item || item == this)
        return;
    copy2D(*item, true);
    m_image = item->m_image;
    m_shape = item->m_shape;
}

bool CRepresentItemVectorImage::hasOutline() const { return m_shape && !m_shape->isEmpty(); }

// Without an outline object the result is the unit square, which is also the rectangle draw() then
// passes for the picture. An outline object that has no elements gives an empty rectangle instead.
CXRect CRepresentItemVectorImage::getLocal2DBounds() const {
    if (!m_shape)
        return CXRect(0.0f, 0.0f, 1.0f, 1.0f);
    if (m_shape->isEmpty())
        return CXRect::ZERO;
    m_shape->ensureNativeGeometryValid();
    return m_shape->getBounds();
}

bool CRepresentItemVectorImage::loadExternal() {
    if (isLoaded() || m_name.empty())
        return true;
    // An outline traced under the name may still be empty; it counts once it has elements.
    std::shared_ptr<CXBezierPath> registered = CXNamedBezierPathes::find(m_name);
    // The shape is kept even while it is empty, so elements added to it later show here without
    // another load. Until then the name counts as taken: the call returns false below rather than
    // register a second shape under it.
    if (registered)
        m_shape = registered;
    if (hasOutline())
        return true;
    if (registered || !CRepresentItemImage::isPlainFileName(m_name))
        return false;
    std::string path;
    const unsigned behaviour = isAutomatic() ? CResourceLocator::SilentMiss : 0u;
    if (!CResourceLocator::getResourceLocation(CResourceLocator::Images, m_name, &path, behaviour) || path.empty())
        return false;
    auto shape = std::make_shared<CXBezierPath>();
    if (!shape->initWithContentsOfFile(path, false) || shape->isEmpty())
        return false;
    // Assigned only after a successful read, so a failed one leaves the item as it was.
    m_shape = shape;
    CXNamedBezierPathes::registerWithName(shape, m_name);
    return true;
}

bool CRepresentItemVectorImage::isLoaded() const { return m_image || hasOutline(); }

void CRepresentItemVectorImage::draw(CX2DContext& context, const CXAffineTransformStruct& base,
                                     const CXColor* lineColor, const CXColor* fillColor, float lineWidth,
                                     float opacity, const CXPoint*) const {
    context.saveGraphicsStateAndClip();
    context.concatTransform(calcTransform(base));
    // An outline with elements wins over the picture. With neither, drawShape() gets a null shape.
    if (!hasOutline() && m_image && m_image->getNativeImage())
        context.drawImage(*m_image, getLocal2DBounds(), opacity);
    else
        drawShape(context, hasOutline() ? m_shape.get() : nullptr, lineColor, fillColor, lineWidth);
    context.restoreGraphicsState();
}

void CRepresentItemVectorImage::serialize(CRootSerializer& serializer) {
    CRepresentItem2D::serialize(serializer);
    const uint32_t version = serializer.getSerializeVersion();
    serializeLegacySize(serializer, version >= 233 ? "itemFlags" : nullptr);
}

} // namespace zelkcore
