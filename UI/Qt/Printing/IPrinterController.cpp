#include "UI/Qt/Printing/IPrinterController.h"

#include <cmath>

namespace quillo {

namespace {

bool positive(float value) { return std::isfinite(value) && value > 0.0f; }

float sound(float margin) { return std::isfinite(margin) && margin > 0.0f ? margin : 0.0f; }

} // namespace

void IPrinterController::initializeWithMetricController(IMetricController* metricController,
                                                        const zelkcore::CPrintInfo& stored) {
    m_metricController = metricController;
    m_printerName = stored.printerName;
    m_customPageSizeMode = stored.customPageSizeMode;
    if (positive(stored.pageSize.width) && positive(stored.pageSize.height))
        m_paperSizeMm = QSizeF(stored.pageSize.width, stored.pageSize.height);
    else
        m_paperSizeMm = QSizeF(210.0, 297.0);
    const QSizeF paper = pageSize();
    m_margins.left = sound(stored.margins.left);
    m_margins.right = sound(stored.margins.right);
    m_margins.top = sound(stored.margins.top);
    m_margins.bottom = sound(stored.margins.bottom);
    if (double(m_margins.left) + m_margins.right >= paper.width())
        m_margins.left = m_margins.right = 0.0f;
    if (double(m_margins.top) + m_margins.bottom >= paper.height())
        m_margins.top = m_margins.bottom = 0.0f;
}

QSizeF IPrinterController::pageSize() const { return convertSizeFromMmToPixels(m_paperSizeMm); }

QSizeF IPrinterController::printablePageSize() const {
    const QSizeF paper = pageSize();
    return QSizeF(paper.width() - m_margins.left - m_margins.right, paper.height() - m_margins.top - m_margins.bottom);
}

void IPrinterController::initPrintInfoForSave(zelkcore::CPrintInfo* info) const {
    if (!info)
        return;
    info->printerName = m_printerName;
    info->customPageSizeMode = m_customPageSizeMode;
    info->pageSize = {float(m_paperSizeMm.width()), float(m_paperSizeMm.height())};
}

} // namespace quillo
