#include "UI/Qt/Views/IMetricButtonView.h"

#include "Core/Model/Units/CMetrics.h"

#include <QFontDatabase>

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
    for (const zelkcore::CMetrics::MetricDescription& row : zelkcore::CMetrics::m_sArrMetric)
        if (row.name && name == row.name && row.abbreviation) {
            setText(QString::fromUtf8(row.abbreviation));
            setToolTip(QString::fromUtf8(row.name));
            return;
        }
}

QString IMetricButtonView::abbreviationForUnitIndex(int index) {
    if (index < 0)
        return {};
    if (index > 12)
        index = 0;
    if (index >= zelkcore::CMetrics::METRIC_COUNT || !zelkcore::CMetrics::m_sArrMetric[index].abbreviation)
        return {};
    return QString::fromUtf8(zelkcore::CMetrics::m_sArrMetric[index].abbreviation);
}

void IMetricButtonView::setUnitIndex(int index) {
    const int row = index > 12 ? 0 : index;
    QFont small = row == 0 ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    small.setPointSizeF(7.0);
    small.setStyleStrategy(row == 0 ? QFont::NoAntialias : QFont::PreferDefault);
    setFont(small);
    setText(abbreviationForUnitIndex(index));
}

} // namespace quillo
