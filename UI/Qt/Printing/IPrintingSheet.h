#pragma once

#include "Core/Model/Project/CPrintInfo.h"
#include "Core/Model/Units/EMetric.h"
#include "UI/Qt/Printing/ISheetData.h"

#include <cstdint>
#include <vector>

namespace quillo {

// One print sheet: a grid of printer pages with one drawing scale and the pictures placed on it,
// bottom first. It knows nothing of paper: its owner counts the grid from the printable size.
class IPrintingSheet {
public:
    IPrintingSheet(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                   zelkcore::EMetric metric);

    uint64_t rows() const { return m_rows; }
    void setRowsCount(uint64_t rows) { m_rows = rows; }
    uint64_t cols() const { return m_cols; }
    void setColsCount(uint64_t cols) { m_cols = cols; }

    std::vector<ISheetData>& data() { return m_sheetData; }
    const std::vector<ISheetData>& data() const { return m_sheetData; }
    void addDataWithImage(const IPrintingImage& image, const QPointF& location, const _GUID& guid, bool resizable);
    // Each false for an index out of range.
    bool deleteDataAtIndex(size_t index);
    bool setLocation(const QPointF& location, size_t index);
    bool setSize(const QSizeF& size, size_t index);
    bool isResizableSheetData(size_t index) const;

    const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo() const { return m_scaleInfo; }
    // The factor at which pictures rendered at the document scale are shown on the sheet.
    double scale() const { return m_scale; }
    // Takes the new scale and rescales every picture and location to it. False, with nothing
    // changed, when the scale gives no finite positive factor.
    bool setScale(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                  zelkcore::EMetric metric);

    // Every placement of the source gets its own copy of the image, shown at the sheet's factor; a
    // resizable one keeps the size the user gave it.
    void replaceImagesWithImage(const IPrintingImage& image, bool resizable, const QString& guid);
    void setPrintingImage(const IPrintingImage& image, const QString& guid);

    // Placements read from the project whose source is not offered now: written back unchanged.
    std::vector<zelkcore::CPrintInfo::SheetDataInfo>& keptPlacements() { return m_keptPlacements; }
    const std::vector<zelkcore::CPrintInfo::SheetDataInfo>& keptPlacements() const { return m_keptPlacements; }

    // The factor of a scale at a document scale; 0 when it gives no finite positive number (a zero
    // ratio, a text that is no positive length).
    static double calcScale(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                            zelkcore::EMetric metric);

private:
    uint64_t m_rows = 1;
    uint64_t m_cols = 1;
    std::vector<ISheetData> m_sheetData;
    double m_scale = 1.0;
    double m_documentScale = 1.0;
    zelkcore::CPrintInfo::SheetScaleInfo m_scaleInfo;
    zelkcore::EMetric m_metric;
    std::vector<zelkcore::CPrintInfo::SheetDataInfo> m_keptPlacements;
};

} // namespace quillo
