#pragma once

#include "Core/Model/Project/CPrintInfo.h"

#include <QSizeF>

#include <functional>
#include <string>

namespace quillo {

class IMetricController;

// The printer, paper and margins the print sheets are laid out for: taken from the project's
// print settings, with sizes in points for the layout and millimetres for the record.
class IPrinterController {
public:
    // Takes paper and margins from the record. A paper size that is not a finite positive number
    // becomes A4; a margin that is not a finite number at least 0 becomes 0, and margins that leave
    // no printable width or height fall back to 0 on that axis.
    void initializeWithMetricController(IMetricController* metricController, const zelkcore::CPrintInfo& stored);

    // The paper in points, as laid out.
    QSizeF pageSize() const;
    // The paper less the margins.
    QSizeF printablePageSize() const;
    const zelkcore::CPrintInfo::Margins& marginValues() const { return m_margins; }
    // The paper in millimetres, as stored.
    QSizeF paperSizeInMm() const { return m_paperSizeMm; }
    bool isCustomPageSizeMode() const { return m_customPageSizeMode; }
    // Printer, paper mode and paper size in millimetres; the printer as it was read.
    void initPrintInfoForSave(zelkcore::CPrintInfo* info) const;

    // Told whenever the paper or the margins change.
    void setPaperChangedHandler(std::function<void()> handler) { m_paperChanged = std::move(handler); }

    static QSizeF convertSizeFromMmToPixels(const QSizeF& size) { return size * (72.0 / 25.4); }
    static QSizeF convertSizeFromPixelsToMm(const QSizeF& size) { return size * (25.4 / 72.0); }

private:
    IMetricController* m_metricController = nullptr;
    std::string m_printerName;
    bool m_customPageSizeMode = false;
    QSizeF m_paperSizeMm{210.0, 297.0};
    zelkcore::CPrintInfo::Margins m_margins;
    std::function<void()> m_paperChanged;
};

} // namespace quillo
