#include "UI/Qt/Pages/IPGeoInfoController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Inspector/ICompassController.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The project's north direction, as the commands know it.
constexpr EPropertyKey kNorthDirection = 10;

} // namespace

IPGeoInfoController::IPGeoInfoController(QWidget* parent)
    : QWidget(parent), m_place(new QLabel), m_compass(new ICompassController),
      m_showCompassCheck(new QCheckBox(QString::fromStdString(CXLocalizedString("Show Compass")))) {
    setObjectName("LightsGeoInfo");
    m_place->setObjectName("LightsGeoPlace");
    m_place->setWordWrap(true);
    m_compass->setObjectName("LightsCompass");
    m_compass->setFixedSize(64, 64);
    m_compass->setToolTip(QString::fromStdString(CXLocalizedString("North Direction")));
    m_showCompassCheck->setObjectName("LightsShowCompass");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    auto* column = new QVBoxLayout;
    column->addWidget(m_place);
    column->addWidget(m_showCompassCheck);
    column->addStretch(1);
    row->addLayout(column, 1);
    row->addWidget(m_compass, 0, Qt::AlignTop);
    m_compass->setEnabled(false);
    m_showCompassCheck->setEnabled(false);
    m_compass->setAction([this] { setWorldOrientationAngle(); });
    connect(m_showCompassCheck, &QCheckBox::clicked, this, [this] { showCompassCheck(); });
}

void IPGeoInfoController::updateControls(const CProject* project) {
    m_compass->setEnabled(project != nullptr);
    if (!project) {
        m_place->clear();
        m_showCompassCheck->setChecked(false);
        m_showCompassCheck->setEnabled(false);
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
    m_compass->setAbsoluteAngle(project->getWorldOrientationAngle());
    // A project without a compass has none to show or hide.
    const CCompass* compass = project->getCompass();
    m_showCompassCheck->setChecked(compass && compass->isVisible());
    m_showCompassCheck->setEnabled(compass != nullptr);
}

void IPGeoInfoController::setWorldOrientationAngle() {
    CProject* target = project();
    const float angle = m_compass->getAbsoluteAngle();
    if (!target || !std::isfinite(angle))
        return;
    if (target->getCommands(true)->setValueForKey(nullptr, kNorthDirection, angle))
        if (UIController* controller = target->getUIController())
            controller->updateUserInterface(true, true);
}

void IPGeoInfoController::showCompassCheck() {
    CProject* target = project();
    if (!target)
        return;
    if (target->getCommands(true)->setCompassVisible(m_showCompassCheck->isChecked())) {
        if (UIController* controller = target->getUIController())
            controller->updateUserInterface(true, false);
    } else {
        updateControls(target);
    }
}

QString IPGeoInfoController::text() const {
    return m_place->text();
}

} // namespace quillo
