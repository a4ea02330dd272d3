#include "UI/Qt/Views/IMetricButtonView.h"

#include "Core/Model/Units/CMetrics.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>

namespace quillo {

namespace {

constexpr qreal kLabelPointSize = 7.0;

// Whether letters of unlike widths take equal advances in the font, which is what fixed pitch
// means to the eye. Qt's own flag cannot say: it comes from fontconfig, which leaves monospaced
// families with a few double-width symbols unclassified.
bool hasEqualAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('m'));
    if (advance <= 0)
        return false;
    for (const QChar letter : QStringLiteral("ilWM0."))
        if (metrics.horizontalAdvance(letter) != advance)
            return false;
    return true;
}

// The user's fixed-pitch font at the label's size, drawn without anti-aliasing. Where the
// machine's "monospace" resolves to a face whose letters differ in width, the first installed
// family whose letters do not: Debian's own DejaVu Sans Mono first, then the families fontconfig
// classifies as monospaced.
QFont findFixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(kLabelPointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    if (hasEqualAdvances(font))
        return font;
    QStringList candidates{QStringLiteral("DejaVu Sans Mono")};
    for (const QString& family : QFontDatabase::families())
        if (QFontDatabase::isFixedPitch(family))
            candidates.append(family);
    for (const QString& family : candidates) {
        if (!QFontDatabase::hasFamily(family))
            continue;
        QFont candidate = font;
        candidate.setFamilies({family});
        if (hasEqualAdvances(candidate))
            return candidate;
    }
    return font;
}

// Found once: the search loads fonts, and the installed fonts do not change under a running program.
const QFont& fixedPitchFont() {
    static const QFont font = findFixedPitchFont();
    return font;
}

} // namespace

IMetricButtonView::IMetricButtonView(QWidget* parent) : QToolButton(parent) {
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    QFont small = font();
    small.setPointSizeF(kLabelPointSize);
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
    QFont small = row == 0 ? fixedPitchFont() : QFont();
    small.setPointSizeF(kLabelPointSize);
    small.setStyleStrategy(row == 0 ? QFont::NoAntialias : QFont::PreferDefault);
    setFont(small);
    setText(abbreviationForUnitIndex(index));
}

} // namespace quillo
