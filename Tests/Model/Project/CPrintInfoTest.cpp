/*
 * Checks the equality of CPrintInfo and of its SheetScaleInfo, including which differences count
 * as none. The first test copies one base layout for each row of a table, applies that row's
 * single change and compares copy and base with both operators and in both orders. The second
 * compares scale records directly, because there the custom flag decides which fields count.
 */
#include "Core/Model/Project/CPrintInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zelkcore::CPrintInfo;

// Holds one sheet with one picture because the change functions below index sheets[0] and
// sheetData[0] without a check.
CPrintInfo layoutWithOnePicture() {
    CPrintInfo info;
    info.printerName = "Office";
    info.pageSize = {210.0f, 297.0f};
    info.margins = {18.0f, 18.0f, 18.0f, 18.0f};
    info.windowSize = {900.0f, 600.0f};
    CPrintInfo::SheetInfo sheet;
    CPrintInfo::SheetDataInfo picture;
    picture.location = {10.0f, 20.0f};
    picture.size = {300.0f, 200.0f};
    picture.guid.Data1 = 7;
    sheet.sheetData.push_back(picture);
    info.sheets.push_back(sheet);
    return info;
}

TEST(CPrintInfo, equalityToleratesWhatTheDialogCannotShowAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(CPrintInfo&)> change;
        bool equal;
    };
    // Rows for window, page and margins come in pairs that bracket a tolerance: a page size may
    // differ by 0.05 but not by 0.5, a window size by 0.9 but not by 1.5. Inside a sheet even 0.01
    // on a picture's location counts.
    const std::vector<Case> cases = {
        {"nothing", [](CPrintInfo&) {}, true},
        {"window 0.9 wider", [](CPrintInfo& i) { i.windowSize.width += 0.9f; }, true},
        {"window 1.5 taller", [](CPrintInfo& i) { i.windowSize.height += 1.5f; }, false},
        {"page 0.05 mm wider", [](CPrintInfo& i) { i.pageSize.width += 0.05f; }, true},
        {"page 0.5 mm higher", [](CPrintInfo& i) { i.pageSize.height += 0.5f; }, false},
        {"margin 0.05 more", [](CPrintInfo& i) { i.margins.bottom += 0.05f; }, true},
        {"margin 0.3 more", [](CPrintInfo& i) { i.margins.left += 0.3f; }, false},
        {"zoom 0.2 more", [](CPrintInfo& i) { i.zoom += 0.2f; }, false},
        {"printer renamed", [](CPrintInfo& i) { i.printerName = "office"; }, false},
        {"custom paper mode", [](CPrintInfo& i) { i.customPageSizeMode = true; }, false},
        {"picture moved a little", [](CPrintInfo& i) { i.sheets[0].sheetData[0].location.x += 0.01f; }, false},
        {"picture made resizable", [](CPrintInfo& i) { i.sheets[0].sheetData[0].resizable = true; }, false},
        {"picture of another source", [](CPrintInfo& i) { i.sheets[0].sheetData[0].guid.Data1 = 8; }, false},
        {"one more sheet", [](CPrintInfo& i) { i.sheets.emplace_back(); }, false},
        {"one more picture", [](CPrintInfo& i) { i.sheets[0].sheetData.push_back({}); }, false},
        {"sheet at another ratio", [](CPrintInfo& i) { i.sheets[0].sheetScaleInfo.predefinedScale = 0.02f; }, false},
        {"unused custom texts of a predefined scale",
         [](CPrintInfo& i) { i.sheets[0].sheetScaleInfo.customScaleNominator = "5 m"; }, true},
    };
    const CPrintInfo original = layoutWithOnePicture();
    for (const Case& c : cases) {
        // A fresh copy per row keeps the changes from adding up, so a failure belongs to the row
        // it names.
        CPrintInfo changed = original;
        c.change(changed);
        EXPECT_EQ(original == changed, c.equal) << c.what;
        EXPECT_EQ(original != changed, !c.equal) << c.what;
        // Swapped operands catch a comparison that walks just the left side's sheets or pictures,
        // which the "one more" rows would expose.
        EXPECT_EQ(changed == original, c.equal) << c.what << " (the other way)";
    }
    EXPECT_TRUE(original == original);
}

TEST(CPrintInfo, customScalesCompareTheirTextsAndPredefinedOnesTheirRatio) {
    CPrintInfo::SheetScaleInfo cm;
    cm.customScale = true;
    cm.customScaleNominator = "1 cm";
    cm.customScaleDenominator = "1 m";
    CPrintInfo::SheetScaleInfo mm = cm;
    mm.customScaleNominator = "10 mm";
    EXPECT_FALSE(cm == mm);
    mm.customScaleNominator = "1 cm";
    // The texts match again, so the ratio is the field left to make a difference.
    mm.predefinedScale = 0.5f;
    EXPECT_TRUE(cm == mm) << "a custom scale's ratio is not looked at";

    CPrintInfo::SheetScaleInfo fifty;
    fifty.predefinedScale = 0.02f;
    CPrintInfo::SheetScaleInfo alsoFifty = fifty;
    // Neither record sets customScale, so the shared ratio 0.02 decides and the texts are passed
    // over.
    alsoFifty.customScaleNominator = "1";
    alsoFifty.customScaleDenominator = "7";
    EXPECT_TRUE(fifty == alsoFifty);
    EXPECT_FALSE(fifty == cm) << "custom and predefined never compare equal";
}

} // namespace
