/*
 * Holds a 2D outline as a shared path and copies, measures, draws and stores it. The path may be
 * null or empty, and both count as not loaded: bounds are then zero and drawing hands drawShape a
 * null path.
 */
#include "Core/Library/CRepresentItemBezierPath.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

// Starts with an empty path rather than null, so a new item can be given points straight away but
// is not loaded until it has some.
CRepresentItemBezierPath::CRepresentItemBezierPath() : m_shape(std::make_shared<CXBezierPath>()) {}

CRepresentItemBezierPath::~CRepresentItemBezierPath() = default;

void CRepresentItemBezierPath::destroy() { m_shape.reset(); }

void CRepresentItemBezierPath::eq(const CRepresentItem& other) {
    const auto* item = dynamic_cast<const CRepresentItemBezierPath*>(&other);
    if (!item || item == this)
        return;
    // The name goes along too: a furniture outline keeps its symbol's name in it.
    copy2D(*item, true);
    // With a path on both sides the contents are overwritten in place, so whoever holds this
    // item's path sees the new outline.
    if (m_shape && item->m_shape)
        *m_shape = *item->m_shape;
    else
        m_shape = item->m_shape ? std::make_shared<CXBezierPath>(*item->m_shape) : nullptr;
}

CXRect CRepresentItemBezierPath::getLocal2DBounds() const {
    if (!m_shape || m_shape->isEmpty())
        return CXRect::ZERO;
    m_shape->ensureNativeGeometryValid();
    return m_shape->getBounds();
}

bool CRepresentItemBezierPath::isLoaded() const { return m_shape && !m_shape->isEmpty(); }

void CRepresentItemBezierPath::draw(CX2DContext& context, const CXAffineTransformStruct& base,
                                    const CXColor* lineColor, const CXColor* fillColor, float lineWidth, float,
                                    const CXPoint*) const {
    // Save and restore bracket the drawing so that the item's transform does not reach whatever is
    // drawn next.
    context.saveGraphicsStateAndClip();
    context.concatTransform(calcTransform(base));
    drawShape(context, isLoaded() ? m_shape.get() : nullptr, lineColor, fillColor, lineWidth);
    context.restoreGraphicsState();
}

void CRepresentItemBezierPath::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        serializer.storeValue(key_shape2D, m_shape);
        return;
    }
    // After destroy() there is no path to read into, so a fresh one is used, and it is kept only
    // if the load succeeds.
    std::shared_ptr<CXBezierPath> shape = m_shape ? m_shape : std::make_shared<CXBezierPath>();
    if (serializer.loadValue(key_shape2D, shape))
        m_shape = shape;
}

} // namespace zelkcore
