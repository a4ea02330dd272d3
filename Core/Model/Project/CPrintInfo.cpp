#include "Core/Model/Project/CPrintInfo.h"

#include <cmath>

namespace zelkcore {

namespace {

bool within(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

} // namespace

CPrintInfo::CPrintInfo() = default;

bool CPrintInfo::Margins::operator==(const Margins& other) const {
    return within(left, other.left, 0.1f) && within(right, other.right, 0.1f) && within(top, other.top, 0.1f) &&
           within(bottom, other.bottom, 0.1f);
}

bool CPrintInfo::SheetScaleInfo::operator==(const SheetScaleInfo& other) const {
    if (customScale != other.customScale)
        return false;
    if (!customScale)
        return predefinedScale == other.predefinedScale;
    return customScaleNominator == other.customScaleNominator &&
           customScaleDenominator == other.customScaleDenominator;
}

bool CPrintInfo::SheetDataInfo::operator==(const SheetDataInfo& other) const {
    return location.x == other.location.x && location.y == other.location.y && size.width == other.size.width &&
           size.height == other.size.height && guid == other.guid && resizable == other.resizable;
}

bool CPrintInfo::operator==(const CPrintInfo& other) const {
    if (this == &other)
        return true;
    if (printerName != other.printerName || customPageSizeMode != other.customPageSizeMode)
        return false;
    if (!within(pageSize.width, other.pageSize.width, 0.1f) || !within(pageSize.height, other.pageSize.height, 0.1f))
        return false;
    if (!(margins == other.margins))
        return false;
    if (!within(windowSize.width, other.windowSize.width, 1.0f) ||
        !within(windowSize.height, other.windowSize.height, 1.0f))
        return false;
    if (!within(zoom, other.zoom, 0.1f))
        return false;
    if (sheets.size() != other.sheets.size())
        return false;
    for (size_t i = 0; i < sheets.size(); ++i) {
        const SheetInfo& a = sheets[i];
        const SheetInfo& b = other.sheets[i];
        if (!(a.sheetScaleInfo == b.sheetScaleInfo) || a.sheetData != b.sheetData)
            return false;
    }
    return true;
}

} // namespace zelkcore
