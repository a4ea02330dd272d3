/*
 * Keeps the pictures of a sheet in step with its drawing scale. calcScale turns the stored scale
 * into a display factor, which new pictures receive when they are added and which setScale passes
 * on to the placed ones together with the old factor. Images are matched to placements by the text
 * form of their id, so one source may appear several times on a sheet.
 */
#include "UI/Qt/Printing/IPrintingSheet.h"

#include "Core/Model/Units/CMetrics.h"

#include <cmath>

namespace quillo {

IPrintingSheet::IPrintingSheet(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                               zelkcore::EMetric metric)
    : m_documentScale(documentScale), m_scaleInfo(scaleInfo), m_metric(metric) {
    const double factor = calcScale(scaleInfo, documentScale, metric);
    // A stored scale that gives no factor shows the pictures as rendered.
    m_scale = factor > 0.0 ? factor : 1.0;
}

void IPrintingSheet::addDataWithImage(const IPrintingImage& image, const QPointF& location, const _GUID& guid,
                                      bool resizable) {
    m_sheetData.emplace_back(image, location, guid, m_scale, resizable);
}

bool IPrintingSheet::deleteDataAtIndex(size_t index) {
    if (index >= m_sheetData.size())
        return false;
    m_sheetData.erase(m_sheetData.begin() + std::ptrdiff_t(index));
    return true;
}

bool IPrintingSheet::setLocation(const QPointF& location, size_t index) {
    if (index >= m_sheetData.size())
        return false;
    m_sheetData[index].setLocation(location);
    return true;
}

bool IPrintingSheet::setSize(const QSizeF& size, size_t index) {
    // The negated comparisons also turn away NaN, which a plain test for zero or less would let
    // through.
    if (index >= m_sheetData.size() || !(size.width() > 0.0) || !(size.height() > 0.0))
        return false;
    m_sheetData[index].setRealSize(size);
    return true;
}

bool IPrintingSheet::isResizableSheetData(size_t index) const {
    return index < m_sheetData.size() && m_sheetData[index].isResizable();
}

bool IPrintingSheet::setScale(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                              zelkcore::EMetric metric) {
    const double factor = calcScale(scaleInfo, documentScale, metric);
    if (!(factor > 0.0))
        return false;
    // Needed after m_scale is overwritten: the pictures are rescaled from the old factor to the
    // new one.
    const double old = m_scale;
    m_scaleInfo = scaleInfo;
    m_documentScale = documentScale;
    m_metric = metric;
    m_scale = factor;
    for (ISheetData& data : m_sheetData)
        data.applyNewScale(m_scale, old);
    return true;
}

void IPrintingSheet::replaceImagesWithImage(const IPrintingImage& image, bool resizable, const QString& guid) {
    for (ISheetData& data : m_sheetData) {
        if (ISheetData::guidToString(data.guid()) != guid)
            continue;
        // A copy per placement, so a size set for one placement does not reach the others.
        IPrintingImage copy = image;
        const QSizeF real = data.realSize();
        // A picture the user could already resize keeps the size given to it.
        if (data.isResizable() && resizable && real != copy.size() && real.width() > 0.0 && real.height() > 0.0)
            copy.setSize(real);
        // Comes after the test above, which has to read the placement's earlier flag.
        data.setResizable(resizable);
        data.setImage(copy, m_scale);
    }
}

void IPrintingSheet::setPrintingImage(const IPrintingImage& image, const QString& guid) {
    for (ISheetData& data : m_sheetData)
        if (ISheetData::guidToString(data.guid()) == guid)
            data.setPrintingImage(image);
}

// With a predefined scale of 0.02 and a document scale of 0.01 the factor is 2. A custom scale of
// 1 to 50 in the same unit gives the ratio 0.02 and so the same factor.
double IPrintingSheet::calcScale(const zelkcore::CPrintInfo::SheetScaleInfo& scaleInfo, double documentScale,
                                 zelkcore::EMetric metric) {
    if (!std::isfinite(documentScale) || !(documentScale > 0.0))
        return 0.0;
    double ratio = 0.0;
    if (!scaleInfo.customScale) {
        ratio = scaleInfo.predefinedScale;
    } else {
        double paper = 0.0, model = 0.0;
        if (!zelkcore::CMetrics::metricStrToNativeUnits(scaleInfo.customScaleNominator, metric, &paper) ||
            !zelkcore::CMetrics::metricStrToNativeUnits(scaleInfo.customScaleDenominator, metric, &model) ||
            !(paper > 0.0) || !(model > 0.0))
            return 0.0;
        ratio = paper / model;
    }
    // Dividing by a tiny document scale can overflow to infinity, which is reported as 0 like the
    // other failures.
    const double factor = ratio / documentScale;
    return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

} // namespace quillo
