#pragma once

#include "UI/Qt/Views/I3DCameraCtrlView.h"

namespace quillo {

// The pitch control of the navigation panel: held above its middle it tilts the camera up,
// below it down, one degree a step; a double click on the middle levels the camera. The value it
// keeps is the camera's pitch with the opposite sign, in radians.
class IPitchCtrlView : public I3DCameraCtrlView {
public:
    explicit IPitchCtrlView(QWidget* parent = nullptr);

    void setupWithController(IMainWindow* controller) override;
    float pitch() const { return m_fPitch; }
    void setPitch(float pitch) { m_fPitch = pitch; }

protected:
    const char* imageNameForState(int state) const override;
    int pickState(const QPointF& point, EventKind kind) const override;
    bool beginPress(int state, int clickCount) override;
    void step(int state) override;
    void endPress() override { m_bStartedMove = false; }

private:
    void applyPitch();

    float m_fPitch = 0;
    bool m_bStartedMove = false;
};

} // namespace quillo
