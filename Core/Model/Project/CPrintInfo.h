#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Foundation/Geometry/CXSize.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"

#include <string>
#include <vector>

namespace zelkcore {

// How a project was last printed: printer, paper, margins, the print dialog's size, the zoom of
// its sheet layout and the sheets with their pictures. A plain value the project keeps and copies.
class CPrintInfo {
public:
    // Page margins in points.
    struct Margins {
        float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;

        // Each of the four within 0.1 point.
        bool operator==(const Margins& other) const;
    };
    struct SheetScaleInfo {
        bool customScale = false;
        float predefinedScale = 0.01f;
        std::string customScaleNominator;
        std::string customScaleDenominator;

        // A predefined scale compares its ratio only, a custom one its two texts only, as typed.
        bool operator==(const SheetScaleInfo& other) const;
    };
    // One picture placed on a sheet, in the sheet's points.
    struct SheetDataInfo {
        CXPoint location;
        CXSize size;
        _GUID guid{};
        bool resizable = false;

        // Exactly: a placement moved by any amount is another placement.
        bool operator==(const SheetDataInfo& other) const;
    };
    struct SheetInfo {
        std::vector<SheetDataInfo> sheetData;
        SheetScaleInfo sheetScaleInfo;
    };

    CPrintInfo();

    // Equal within what the dialog's controls can tell apart: 0.1 on paper sizes, margins and zoom,
    // 1 point on the window's size; sheets and their pictures as their own comparisons say.
    bool operator==(const CPrintInfo& other) const;
    bool operator!=(const CPrintInfo& other) const { return !(*this == other); }

    std::string printerName;
    bool customPageSizeMode = false;
    // Millimetres, as the print system reports them for the orientation.
    CXSize pageSize;
    Margins margins;
    std::vector<SheetInfo> sheets;
    CXSize windowSize;
    float zoom = 0.5f;
};

} // namespace zelkcore
