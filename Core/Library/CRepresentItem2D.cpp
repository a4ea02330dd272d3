/*
 * Places flat content into an item's rectangle, draws simple shapes and saves the shared 2D state.
 * Flags, name and rectangle travel together through copying and serialization, and the flags and
 * rectangle also determine the transform. Drawing works in the content's local coordinates and
 * falls back to a crossed box when there is no path. When reading an old document, the legacy step
 * belongs after the main one, which resets the flags.
 */
#include "Core/Library/CRepresentItem2D.h"

#include "Core/Foundation/Graphics/CX2DContext.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

namespace zelkcore {

CXAffineTransformStruct CRepresentItem2D::calcTransform(const CXAffineTransformStruct& base) const {
    const float sx = (m_flags & kMirrorX) ? -1.0f : 1.0f;
    const float sy = (m_flags & kMirrorY) ? -1.0f : 1.0f;
    const CXAffineTransformStruct flip = (m_flags & kSwapXY) ? CXAffineTransformStruct(0.0f, sx, sy, 0.0f, 0.0f, 0.0f)
                                                              : CXAffineTransformStruct(sx, 0.0f, 0.0f, sy, 0.0f, 0.0f);
    // The scale is measured on the flipped box, not the local one: with the swap, content 2 wide
    // and 4 high becomes 4 wide and 2 high.
    const CXRect flipped = flip.transformRect(getLocal2DBounds());
    // A side without extent gets scale 0 instead of a division by zero, so flat content collapses
    // onto the rectangle's origin on that axis.
    const float kx = flipped.size.width > 0.0f ? m_rect.size.width / flipped.size.width : 0.0f;
    const float ky = flipped.size.height > 0.0f ? m_rect.size.height / flipped.size.height : 0.0f;
    // Subtracting the scaled origin cancels the offset a mirror leaves. Content from x 0 to 2,
    // mirrored, spans -2 to 0; for a rectangle at x 10 and 6 wide, kx is 3 and the shift 16, so it
    // lands on 10 to 16.
    const CXAffineTransformStruct fit(kx, 0.0f, 0.0f, ky, m_rect.origin.x - flipped.origin.x * kx,
                                      m_rect.origin.y - flipped.origin.y * ky);
    CXAffineTransformStruct flipThenFit;
    flipThenFit.setProduct(flip, fit);
    CXAffineTransformStruct result;
    result.setProduct(flipThenFit, base);
    return result;
}

void CRepresentItem2D::copy2D(const CRepresentItem2D& other, bool withName) {
    if (withName)
        m_name = other.m_name;
    m_flags = other.m_flags;
    m_rect = other.m_rect;
}

void CRepresentItem2D::drawPlaceholder(CX2DContext& context, const CXColor* lineColor, const CXColor* fillColor,
                                       float lineWidth) const {
    const CXRect r = getLocal2DBounds();
    if (lineColor && fillColor)
        context.drawAndFillRectPt(r, *lineColor, *fillColor, lineWidth);
    else if (lineColor)
        context.drawRectPt(r, *lineColor, lineWidth);
    else if (fillColor)
        context.fillRect(r, *fillColor);
    // The cross needs a line colour, so a placeholder with only a fill stays a plain rectangle,
    // and one with neither colour draws nothing.
    if (!lineColor)
        return;
    const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
    context.drawLinePt(CXPoint(x, y), CXPoint(x + w, y + h), *lineColor, lineWidth);
    context.drawLinePt(CXPoint(x, y + h), CXPoint(x + w, y), *lineColor, lineWidth);
}

void CRepresentItem2D::drawShape(CX2DContext& context, const CXBezierPath* shape, const CXColor* lineColor,
                                 const CXColor* fillColor, float lineWidth) const {
    if (!shape) {
        drawPlaceholder(context, lineColor, fillColor, lineWidth);
        return;
    }
    // The native geometry must be current before any of the drawing calls below uses the path.
    shape->ensureNativeGeometryValid();
    if (lineColor && fillColor)
        context.drawAndFillShapePt(*shape, *lineColor, *fillColor, lineWidth);
    else if (lineColor)
        context.drawShapePt(*shape, *lineColor, lineWidth);
    else if (fillColor)
        context.fillShape(*shape, *fillColor);
}

void CRepresentItem2D::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        if (m_flags != 0)
            serializer.storeValue(key_flags, m_flags);
        if (!m_name.empty())
            serializer.storeValue(key_image2Dname, m_name);
        if (m_rect.origin.x != 0.0f || m_rect.origin.y != 0.0f || m_rect.size.width != 0.0f ||
            m_rect.size.height != 0.0f)
            serializer.storeValue(key_rect, m_rect);
        // The file goes with the document unless the program makes it again.
        if (!isAutomatic() && !m_name.empty() && m_name != "_missing_object.svg" && m_name != "_missing_object.pdf")
            serializer.addImageName(m_name);
        return;
    }
    // Zero flags are never written, so a missing key has to read as 0 rather than keep the item's
    // earlier flags. The name and rectangle get no such reset.
    m_flags = 0;
    serializer.loadValue(key_flags, m_flags);
    std::string name;
    if (serializer.loadValue(key_image2Dname, name)) {
        // A same-named picture of other content was imported from the document under a new name.
        if (CRootSerializer::isValidResourceName(name))
            m_name = serializer.getImportedResourceName(CResourceLocator::Images, name);
        else
            CXLogMessage(0, "CRepresentItem2D: refused image name %s", name.c_str());
    }
    // Read into a local first, so that a rectangle with a NaN or infinite component leaves the
    // present one untouched.
    CXRect rect;
    if (serializer.loadValue(key_rect, rect) && std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
        std::isfinite(rect.size.width) && std::isfinite(rect.size.height))
        m_rect = rect;
}

void CRepresentItem2D::serializeLegacySize(CRootSerializer& serializer, const char* flagsKey) {
    if (!serializer.isReading() || serializer.getSerializeVersion() > 235)
        return;
    // Older documents kept the automatic mark and the size under keys of their own.
    unsigned flags = 0;
    // Only the automatic bit comes from the old value; mirrors and swap already in the flags
    // survive.
    if (flagsKey && serializer.loadValue(flagsKey, flags))
        m_flags = (m_flags & ~kAutomatic) | (flags & kAutomatic);
    // Only the size is replaced here; the rectangle's origin stays as it was.
    CXSize size;
    if (serializer.loadValue(key_image2Dsize, size) && std::isfinite(size.width) && std::isfinite(size.height))
        m_rect.size = size;
}

} // namespace zelkcore
