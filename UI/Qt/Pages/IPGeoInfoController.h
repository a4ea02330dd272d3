#pragma once

#include <QWidget>

class QLabel;

namespace zelkcore {
class CProject;
} // namespace zelkcore

namespace quillo {

// The project's place on the earth, shown and not edited: latitude, longitude and time zone.
class IPGeoInfoController : public QWidget {
public:
    explicit IPGeoInfoController(QWidget* parent = nullptr);

    void updateControls(const zelkcore::CProject* project);
    QString text() const;

private:
    QLabel* m_place;
};

} // namespace quillo
