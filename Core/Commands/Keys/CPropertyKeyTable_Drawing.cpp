/*
 * Serves the property keys that read and write the 2D stroke, fill and hatch settings of a
 * product's drawing items. The key's second index picks the representation and its first index
 * picks an item inside it. Reading an item that does not exist gives a default, while writing to
 * one is refused. A successful write stores the value in the item's CDrawingInfo and then sets
 * kDrawing2DChanged on the product.
 */
#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include "Core/Commands/Keys/PropertyKeyRowHelpers.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Library/CDrawingInfo.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

using namespace propertykeys;

namespace {

// Half of 1/255, about 0.00196. On a 0 to 1 scale, a change of one step in an 8-bit channel is
// about 0.00392 and so exceeds it, while float rounding stays below it.
constexpr float kColourTolerance = 1.0f / 510.0f;

bool canDraw(const CProduct* product) {
    return product->canDrawShape();
}
bool canDrawStroke(const CProduct* product) {
    return product->canDrawShape() && !product->isKindOf(ECI_LayoutGuide);
}
bool canHatch(const CProduct* product) {
    return product->canHatchShape();
}

// The representation of the key's view kind (its second index); null refuses the key.
CRepresentation* representationOf(const CPropertyAccess& a) {
    return a.product->getRepresentations().getFirstRepresentation(IfcGeometricProjectionEnum(a.secondIndex()));
}

// The drawing settings of the key's item (its first index); null beyond the items.
CDrawingInfo* drawingInfoOf(const CPropertyAccess& a) {
    CRepresentation* representation = representationOf(a);
    return representation ? representation->getDrawingInfo(a.index()) : nullptr;
}

// A missing representation fails the read, but a missing item in an existing representation
// succeeds and reads 0.
template <uint16_t Bit> bool readBit(const CPropertyAccess& a, int& out) {
    if (!representationOf(a))
        return false;
    const CDrawingInfo* info = drawingInfoOf(a);
    out = info && (info->m_flags & Bit) ? 1 : 0;
    return true;
}

// An item that does not exist cannot take the setting, and an unchanged setting is no edit:
// both are refused rather than recorded.
template <uint16_t Bit> bool writeBit(const CPropertyAccess& a, int value, const char*&) {
    // Both sides are compared as booleans, so any nonzero value means on: writing 5 while the bit
    // is set is refused as unchanged.
    CDrawingInfo* info = drawingInfoOf(a);
    if (!info || ((info->m_flags & Bit) != 0) == (value != 0))
        return false;
    // The bitwise operators work in int, hence the casts back to the 16 bits of the flags. Bits
    // other than Bit keep their state.
    info->m_flags = value ? uint16_t(info->m_flags | Bit) : uint16_t(info->m_flags & ~Bit);
    a.product->setStateFlags(kDrawing2DChanged);
    return true;
}

// The member pointer is a template argument, so each colour gets a plain function that a row can
// hold. A missing item reads as a default CXColor.
template <CXColor CDrawingInfo::*Colour> bool readColour(const CPropertyAccess& a, std::vector<char>& out) {
    if (!representationOf(a))
        return false;
    const CDrawingInfo* info = drawingInfoOf(a);
    putValue(out, info ? info->*Colour : CXColor());
    return true;
}

template <CXColor CDrawingInfo::*Colour>
bool writeColour(const CPropertyAccess& a, const void* data, size_t, const char*&) {
    CDrawingInfo* info = drawingInfoOf(a);
    // The size parameter is unused here, so data must already hold a whole CXColor, the 16 bytes
    // that the colour rows declare.
    const CXColor colour = takeValue<CXColor>(data);
    if (!info || colour.isEqualEnoughTo(info->*Colour, kColourTolerance))
        return false;
    info->*Colour = colour;
    a.product->setStateFlags(kDrawing2DChanged);
    return true;
}

const CPropertyKeyRow kRows[] = {
    {.number = 58,
     .kind = EPropertyKind::Int,
     .applies = canDrawStroke,
     .title = "Set Stroke 2D Shape",
     .readInt = readBit<CDrawingInfo::kStroke>,
     .writeInt = writeBit<CDrawingInfo::kStroke>},
    {.number = 59,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = canDraw,
     .title = "Set Stroke 2D Color",
     .readData = readColour<&CDrawingInfo::m_strokeColor>,
     .writeData = writeColour<&CDrawingInfo::m_strokeColor>},
    {.number = 61,
     .kind = EPropertyKind::Int,
     .applies = canDraw,
     .title = "Set Fill 2D Shape",
     .readInt = readBit<CDrawingInfo::kFill>,
     .writeInt = writeBit<CDrawingInfo::kFill>},
    {.number = 62,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = canDraw,
     .title = "Set Fill 2D Color",
     .readData = readColour<&CDrawingInfo::m_fillColor>,
     .writeData = writeColour<&CDrawingInfo::m_fillColor>},
    {.number = 64,
     .kind = EPropertyKind::Int,
     .applies = canHatch,
     .title = "Set Pattern Fill 2D Shape",
     .readInt = readBit<CDrawingInfo::kHatch>,
     .writeInt = writeBit<CDrawingInfo::kHatch>},
    {.number = 65,
     .kind = EPropertyKind::Data,
     .size = 16,
     .applies = canHatch,
     .title = "Set Fill 2D Pattern Color",
     .readData = readColour<&CDrawingInfo::m_hatchColor>,
     .writeData = writeColour<&CDrawingInfo::m_hatchColor>},
    {.number = 67,
     .kind = EPropertyKind::Text,
     .size = 2,
     .applies = canHatch,
     .title = "Set Fill 2D Pattern Name",
     .readData =
         [](const CPropertyAccess& a, std::vector<char>& out) {
             if (!representationOf(a))
                 return false;
             // The null test comes before the member access, so a missing item reads as the shared
             // default pattern.
             const CDrawingInfo* info = drawingInfoOf(a);
             putText(out, info ? info->m_hatchPattern : CDrawingInfo::m_defaultHatchPattern);
             return true;
         },
     .writeData =
         [](const CPropertyAccess& a, const void* d, size_t s, const char*&) {
             // The old pattern is not compared, so writing the same name again still counts as an
             // edit.
             CDrawingInfo* info = drawingInfoOf(a);
             if (!info)
                 return false;
             info->m_hatchPattern = takeText(d, s);
             a.product->setStateFlags(kDrawing2DChanged);
             return true;
         }},
};

} // namespace

// The span points into a static array, so it stays valid after the call and the caller owns
// nothing.
std::span<const CPropertyKeyRow> CPropertyKeyTable::drawingRows() {
    return kRows;
}

} // namespace zelkcore
