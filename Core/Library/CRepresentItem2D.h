#pragma once

#include "Core/Library/CRepresentItem.h"

namespace zelkcore {

// A plan or elevation drawable: its content is fitted, mirrored and swapped as its flags say,
// into the item rectangle.
class CRepresentItem2D : public CRepresentItem {
public:
    bool is2D() const override { return true; }
    CXRect get2DBounds() const override { return m_rect; }
    void set2DBounds(const CXRect& rect) override { m_rect = rect; }
    // The mirrors and the swap of the flags, then the content's bounds scaled and moved onto the
    // rectangle exactly (not keeping the proportions), then `base`.
    CXAffineTransformStruct calcTransform(const CXAffineTransformStruct& base) const override;
    // The flags, the file name and the rectangle; a file name that could reach outside the
    // resources is not taken.
    void serialize(CRootSerializer& serializer) override;

protected:
    CRepresentItem2D() = default;
    // Documents of version 235 or lower: the automatic bit under `flagsKey` (none: not stored)
    // and the size of the rectangle.
    void serializeLegacySize(CRootSerializer& serializer, const char* flagsKey);
    // Copies the name (when `withName`), the flags and the rectangle.
    void copy2D(const CRepresentItem2D& other, bool withName);
    // The stand-in for missing content: the local bounds stroked and filled as given, crossed when
    // there is a line colour.
    void drawPlaceholder(CX2DContext& context, const CXColor* lineColor, const CXColor* fillColor,
                         float lineWidth) const;
    // A path stroked and filled as given, or the placeholder without one.
    void drawShape(CX2DContext& context, const CXBezierPath* shape, const CXColor* lineColor,
                   const CXColor* fillColor, float lineWidth) const;

    CXRect m_rect;
};

} // namespace zelkcore
