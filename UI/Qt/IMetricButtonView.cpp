/*
 * Shows a measuring unit's abbreviation on a small flat button, starting with "m" until
 * setUnitName finds another in the metrics table.
 */
#include "UI/Qt/IMetricButtonView.h"

#include "Core/Model/Units/CMetrics.h"

namespace quillo {

IMetricButtonView::IMetricButtonView(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPointSizeF(7.0);
    setFont(small);
    setText(QStringLiteral("m"));
}

void IMetricButtonView::setUnitName(const std::string& name) {
    // The first complete row with this exact name wins; an unknown name leaves both text and
    // tooltip unchanged.
    for (const zelkcore::CMetrics::MetricDescription& row : zelkcore::CMetrics::m_sArrMetric)
        if (row.name && name == row.name && row.abbreviation) {
            setText(QString::fromUtf8(row.abbreviation));
            setToolTip(QString::fromUtf8(row.name));
            return;
        }
}

} // namespace quillo
