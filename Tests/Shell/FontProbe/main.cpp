// Prints how the unit button sets its millimetre label, for the tests that run it under a font
// configuration of their own (FONTCONFIG_FILE):
//   monospace: FAMILY       the face the system's fixed-pitch font resolves to
//   monospace fixed: 0|1    whether Qt reports that face as fixed pitch
//   button: FAMILY          the face the button's label resolves to
//   button advances: A ...  the advances of unlike letters in the label's font
#include "UI/Qt/Views/IMetricButtonView.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QFontInfo monospace(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    quillo::IMetricButtonView button;
    button.setUnitIndex(0);
    const QFontMetricsF metrics(button.font());
    QStringList advances;
    for (const QChar letter : QStringLiteral("mil.W0"))
        advances.append(QString::number(metrics.horizontalAdvance(letter)));
    std::printf("monospace: %s\nmonospace fixed: %d\nbutton: %s\nbutton advances: %s\n",
                qPrintable(monospace.family()), monospace.fixedPitch() ? 1 : 0,
                qPrintable(QFontInfo(button.font()).family()), qPrintable(advances.join(' ')));
    return 0;
}
