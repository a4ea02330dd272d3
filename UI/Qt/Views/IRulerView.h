#pragma once

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace quillo {

class I2DViewBase;

// A ruler of a 2D scroll view, along the top or the left of its client view. It shows the model
// coordinates the client shows now, in the client's ruler unit, and hands presses, drags and
// releases to the client, which makes layout guides from them.
class IRulerView : public QWidget {
public:
    static constexpr int kThickness = 18;
    // How far beyond a redrawn range the labels may reach.
    static constexpr double kRedrawMargin = 256.0;

    IRulerView(Qt::Orientation orientation, I2DViewBase* client, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }
    I2DViewBase* client() const { return m_client; }

    // The model coordinate at the ruler's start (its left or top end) and the model units of one
    // point, along the ruler: the horizontal ruler's x grows to the right, the vertical ruler's y
    // goes down the ruler.
    void setModelMapping(double modelStart, double unitsPerPoint);
    double modelStart() const { return m_modelStart; }
    double unitsPerPoint() const { return m_unitsPerPoint; }
    // The unit's name as the controller gives it ("Meters"); an unknown one shows metres.
    void setUnitName(const std::string& name);
    const std::string& unitName() const { return m_unitName; }

    // Redraws the part from `from` to `to` points along the ruler, widened on both ends.
    void setNeedsDisplayInRange(double from, double to);
    std::pair<double, double> lastRedrawnRange() const { return m_lastRange; }
    // Moves an echo line from one position along the ruler to another; -1 for none.
    void moveRulerline(double from, double to);
    const std::vector<double>& rulerlines() const { return m_lines; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    double length() const;

    Qt::Orientation m_orientation;
    I2DViewBase* m_client;
    double m_modelStart = 0.0;
    double m_unitsPerPoint = 1.0;
    std::string m_unitName;
    double m_metresPerUnit = 1.0;
    std::pair<double, double> m_lastRange{0.0, 0.0};
    std::vector<double> m_lines;
    int m_paints = 0;
};

} // namespace quillo
