#pragma once

#include "UI/Qt/Controls/IElidedTextButton.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zelkcore {
class CProject;
} // namespace zelkcore

namespace quillo {

class ICompassController;

// The project's place on the earth: latitude, longitude and time zone shown, the north
// direction turned on the compass dial, and whether the plan shows its compass.
class IPGeoInfoController : public QWidget {
public:
    explicit IPGeoInfoController(QWidget* parent = nullptr);

    // The project the dial and the check box edit: the hosting page's, asked at each edit.
    void setProjectSource(std::function<zelkcore::CProject*()> source) { m_projectSource = std::move(source); }

    void updateControls(const zelkcore::CProject* project);
    QString text() const;

    // The dial's action: the project's north becomes the dial's angle.
    void setWorldOrientationAngle();
    // The check box's action: the project's compass shown or hidden.
    void showCompassCheck();
    // The location button's action: the location dialog, window-modal; OK reloads the box.
    void geoLocationDialogInvoke();

    ICompassController* compass() const { return m_compass; }
    QCheckBox* showCompassBox() const { return m_showCompassCheck; }
    IElidedTextButton* locationButton() const { return m_locationButton; }

private:
    zelkcore::CProject* project() const { return m_projectSource ? m_projectSource() : nullptr; }

    QLabel* m_place;
    ICompassController* m_compass;
    QCheckBox* m_showCompassCheck;
    IElidedTextButton* m_locationButton;
    std::function<zelkcore::CProject*()> m_projectSource;
};

} // namespace quillo
