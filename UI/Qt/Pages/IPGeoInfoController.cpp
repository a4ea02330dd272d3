/*
 * Shows where a project lies on the earth and which way its north points, and turns edits of the
 * dial and the check box into commands on that project. updateControls fills the widgets from the
 * project it is handed, whereas the edit handlers ask project() again at each use, so no member
 * keeps a project between edits. After a command succeeds, the handlers ask the project's
 * UIController for a refresh, while the location dialog's acceptance calls updateControls
 * directly.
 */
#include "UI/Qt/Pages/IPGeoInfoController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Controls/IElidedTextButton.h"
#include "UI/Qt/Inspector/ICompassController.h"
#include "UI/Qt/Pages/IGeoLocationWindowController.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXDateTime.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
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
      m_showCompassCheck(new QCheckBox(QString::fromStdString(CXLocalizedString("Show Compass")))),
      m_locationButton(new IElidedTextButton) {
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
    m_locationButton->setObjectName("LightsGeoLocationButton");
    // The button, the dial and the check box start disabled. updateControls enables them once it
    // gets a project, the check box only if that project also has a compass.
    m_locationButton->setEnabled(false);
    column->addWidget(m_locationButton);
    column->addWidget(m_place);
    column->addWidget(m_showCompassCheck);
    column->addStretch(1);
    row->addLayout(column, 1);
    row->addWidget(m_compass, 0, Qt::AlignTop);
    m_compass->setEnabled(false);
    m_showCompassCheck->setEnabled(false);
    m_compass->setAction([this] { setWorldOrientationAngle(); });
    // QCheckBox::clicked comes from the user's click and not from setChecked, so updateControls
    // can set the box without sending a command back to the project.
    connect(m_showCompassCheck, &QCheckBox::clicked, this, [this] { showCompassCheck(); });
    connect(m_locationButton, &QPushButton::clicked, this, [this] { geoLocationDialogInvoke(); });
}

void IPGeoInfoController::geoLocationDialogInvoke() {
    CProject* target = project();
    if (!target)
        return;
    CStatisticsCollector::collectCustomEvent("Show Geo Location Dialog");
    auto* dialog = new IGeoLocationWindowController(target, window());
    // open() returns at once, so the dialog outlives this call and frees itself when it closes.
    // The answer arrives later through finished, which is why that is connected before opening.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<IPGeoInfoController> self(this);
    // Only an accepted dialog reloads the box; after a cancel the shown values still hold.
    connect(dialog, &QDialog::finished, this, [self, target](int result) {
        if (self && result == QDialog::Accepted)
            self->updateControls(target);
    });
    dialog->open();
}

void IPGeoInfoController::updateControls(const CProject* project) {
    m_compass->setEnabled(project != nullptr);
    m_locationButton->setEnabled(project != nullptr);
    if (!project) {
        m_place->clear();
        m_showCompassCheck->setChecked(false);
        m_showCompassCheck->setEnabled(false);
        return;
    }
    if (!project->getNearestCity().empty())
        m_locationButton->setFullText(QString::fromStdString(project->getNearestCity()));
    else
        m_locationButton->setFullText(QString::fromStdString(CXLocalizedString("Set Location\xE2\x80\xA6")));
    // Turns a signed angle into a magnitude and a letter. A latitude coefficient of 0.5 gives 45
    // and reads "45.00° N"; a longitude coefficient of -0.25 gives -45 and reads "45.00° W". Zero
    // takes the positive letter, and a NaN or infinite value becomes a dash.
    const auto degrees = [](float value, char positive, char negative) {
        if (!std::isfinite(value))
            return QString("-");
        return QString::asprintf("%.2f\xC2\xB0 %c", std::abs(double(value)), value >= 0.0f ? positive : negative);
    };
    QString text = degrees(project->getLatitudeKoef() * 90.0f, 'N', 'S') + "    " +
                   degrees(project->getLongitudeKoef() * 180.0f, 'E', 'W');
    if (!project->getTimeZoneName().empty()) {
        // When no description comes back for the zone at the project's date and time, the stored
        // zone name is shown instead.
        const std::string zone =
            CXDateTime::getTimeZoneInfo(project->getEffectiveUtcDateTime(), project->getTimeZoneName());
        text += "        " + QString::fromStdString(zone.empty() ? project->getTimeZoneName() : zone);
    }
    m_place->setText(text);
    m_compass->setAbsoluteAngle(project->getWorldOrientationAngle());
    // A project without a compass has none to show or hide.
    const CCompass* compass = project->getCompass();
    // Without a compass the box is both unchecked and disabled, so showCompassCheck can't be
    // reached by a click.
    m_showCompassCheck->setChecked(compass && compass->isVisible());
    m_showCompassCheck->setEnabled(compass != nullptr);
}

void IPGeoInfoController::setWorldOrientationAngle() {
    CProject* target = project();
    const float angle = m_compass->getAbsoluteAngle();
    // A NaN or infinite dial angle is dropped here, before it can reach the project.
    if (!target || !std::isfinite(angle))
        return;
    // The interface is refreshed only if the command reports success and the project has a
    // UIController.
    if (target->getCommands(true)->setValueForKey(nullptr, kNorthDirection, angle))
        if (UIController* controller = target->getUIController())
            controller->updateUserInterface(true, true);
}

void IPGeoInfoController::showCompassCheck() {
    CProject* target = project();
    if (!target)
        return;
    // The click has already toggled the box, so isChecked() is the wanted state, not the old one.
    if (target->getCommands(true)->setCompassVisible(m_showCompassCheck->isChecked())) {
        if (UIController* controller = target->getUIController())
            controller->updateUserInterface(true, false);
    } else {
        // The command was refused, so the box is reloaded from the project; otherwise it would
        // keep showing the state the user clicked.
        updateControls(target);
    }
}

QString IPGeoInfoController::text() const {
    return m_place->text();
}

} // namespace quillo
