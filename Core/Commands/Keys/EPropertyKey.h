#pragma once

#include <cstdint>

namespace zelkcore {

// A numbered property of a product or of the project: bits 0-15 the property number, bits 16-23
// an index (a slot, light, segment, item or side) and bits 24-31 a second index (a view kind or a
// wall side). Numbers 1 to 48 belong to the project.
using EPropertyKey = uint32_t;

constexpr unsigned propertyNumber(EPropertyKey key) {
    return key & 0xFFFFu;
}
constexpr unsigned propertyIndex(EPropertyKey key) {
    return (key >> 16) & 0xFFu;
}
constexpr unsigned propertySecondIndex(EPropertyKey key) {
    return key >> 24;
}
constexpr EPropertyKey makePropertyKey(unsigned number, unsigned index = 0, unsigned secondIndex = 0) {
    return (number & 0xFFFFu) | ((index & 0xFFu) << 16) | ((secondIndex & 0xFFu) << 24);
}
constexpr bool isProjectPropertyNumber(unsigned number) {
    return number >= 1 && number <= 48;
}

// The numbered properties that code outside the key tables names; "+ i" keys take an index.
constexpr EPropertyKey kKeyDaytimeMode = 5;
constexpr EPropertyKey kKeyDefaultWallThickness = 18;
constexpr EPropertyKey kKeyDefaultWallMaterialName = 19; // + i: side i
constexpr EPropertyKey kKeyDefaultWallMaterialSize = 20; // + i: side i
constexpr EPropertyKey kKeyDefaultMetric = 34;
constexpr EPropertyKey kKeyCustomScaleSet = 36;
constexpr EPropertyKey kKeyDrawingScale = 37;
constexpr EPropertyKey kKeyCustomScaleText = 38;
constexpr EPropertyKey kKeyFormattingPrecision = 46;
constexpr EPropertyKey kKeyCustomName = 49;
constexpr EPropertyKey kKeyPlacement = 50;
// Text attributes: the font face, the colour, and the font panel's pending change.
constexpr EPropertyKey kKeyTextFontFace = 70;
constexpr EPropertyKey kKeyTextColour = 76;
constexpr EPropertyKey kKeyTextFontFromPanel = 77;
constexpr EPropertyKey kKeyHeight = 86;
constexpr EPropertyKey kKeyThickness = 88;
constexpr EPropertyKey kKeyElevation = 91;
constexpr EPropertyKey kKeyRealSize = 103;
constexpr EPropertyKey kKeyDormerAnglesLinked = 115;
constexpr EPropertyKey kKeyRoofSegmentType = 122; // + i: segment i
constexpr EPropertyKey kKeyMakeArcWall = 194;
constexpr EPropertyKey kKeyPanelLinked = 211;

// What keys without a stored value of their own read back, and what their records carry.
constexpr int kPropertyPlaceholder = 2989;

} // namespace zelkcore
