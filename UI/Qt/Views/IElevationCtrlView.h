#pragma once

#include "UI/Qt/Views/I3DCameraCtrlView.h"

namespace quillo {

// The elevation control of the navigation panel: held above its middle it raises the camera,
// below it lowers it, 5 cm a step, through walls and floors; a double click on the middle puts
// the eye 1.65 m above the current storey. At the end of every press the camera settles.
class IElevationCtrlView : public I3DCameraCtrlView {
public:
    explicit IElevationCtrlView(QWidget* parent = nullptr);

    void setupWithController(IMainWindow* controller) override;
    float elevation() const { return m_fElevation; }
    void setElevation(float elevation) { m_fElevation = elevation; }
    static constexpr float kEyeHeight = 1.65f;

protected:
    const char* imageNameForState(int state) const override;
    int pickState(const QPointF& point, EventKind kind) const override;
    bool beginPress(int state, int clickCount) override;
    void step(int state) override;
    void endPress() override;

private:
    void applyElevation();

    float m_fElevation = kEyeHeight;
    bool m_bStartedMove = false;
};

} // namespace quillo
