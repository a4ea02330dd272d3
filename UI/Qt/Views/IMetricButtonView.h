#pragma once

#include <QString>
#include <QToolButton>

#include <string>

namespace quillo {

// The small unit button in the corner between the rulers of a 2D scroll view: it shows the
// rulers' unit.
class IMetricButtonView : public QToolButton {
public:
    explicit IMetricButtonView(QWidget* parent = nullptr);
    // The unit's name as the controller gives it ("Meters"); shown by its abbreviation.
    void setUnitName(const std::string& name);
    // The project's length unit by its index: above the table's last row (12) the first row's;
    // -1 shows nothing. Millimetres show in the fixed-pitch font.
    void setUnitIndex(int index);
    static QString abbreviationForUnitIndex(int index);
};

} // namespace quillo
