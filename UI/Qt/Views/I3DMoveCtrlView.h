#pragma once

#include "UI/Qt/Views/I3DCameraCtrlView.h"

#include <QRectF>

namespace quillo {

// The move control of the navigation panel, a 3 x 3 grid: the top row walks forward (turning
// left or right at its ends), the middle row turns, the bottom row slides and walks back; the
// centre does nothing. Each step walks 0.1 m or turns 1 degree, keeping the camera's height.
class I3DMoveCtrlView : public I3DCameraCtrlView {
public:
    explicit I3DMoveCtrlView(QWidget* parent = nullptr);

    // The state under a point of a control of that size (toolkit coordinates), and the cell
    // tested last.
    static int pick3DWalkArea(const QSizeF& size, const QPointF& point, QRectF* cell = nullptr);
    // The camera-space move in metres and the yaw in radians of one step of a state.
    static void stepOf(int state, float& x, float& z, float& yaw);

protected:
    const char* imageNameForState(int state) const override;
    int pickState(const QPointF& point, EventKind kind) const override;
    bool beginPress(int state, int clickCount) override;
    void step(int state) override;
    void endPress() override;
    bool showsPressedStateAtOnce() const override { return false; }
};

} // namespace quillo
