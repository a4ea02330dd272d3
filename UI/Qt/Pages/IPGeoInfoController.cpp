#include "UI/Qt/Pages/IPGeoInfoController.h"

#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

IPGeoInfoController::IPGeoInfoController(QWidget* parent) : QWidget(parent), m_place(new QLabel) {
    setObjectName("LightsGeoInfo");
    m_place->setObjectName("LightsGeoPlace");
    m_place->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 4);
    column->addWidget(m_place);
    column->addStretch(1);
}

void IPGeoInfoController::updateControls(const zelkcore::CProject* project) {
    if (!project) {
        m_place->clear();
        return;
    }
    const auto degrees = [](float value) {
        return std::isfinite(value) ? QString::number(double(value), 'f', 4) : QString("-");
    };
    QString text =
        QString("%1 %2\n%3 %4")
            .arg(QString::fromStdString(CXLocalizedString("Latitude:")), degrees(project->getLatitudeKoef()),
                 QString::fromStdString(CXLocalizedString("Longitude:")),
                 degrees(project->getLongitudeKoef()));
    if (!project->getTimeZoneName().empty())
        text += "\n" + QString::fromStdString(project->getTimeZoneName());
    m_place->setText(text);
}

QString IPGeoInfoController::text() const {
    return m_place->text();
}

} // namespace quillo
