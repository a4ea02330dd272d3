#pragma once

#include <QRect>
#include <QSlider>

namespace quillo {

// A three-position slider (0, 1, 2, ticks only) drawn from the track image "slider_podlojka" and
// the knob image "slider_pimpa".
class ISlider : public QSlider {
public:
    explicit ISlider(QWidget* parent = nullptr);

    // The knob's rectangle for a value, whatever the slider's width: x 1, 38 or 75, y 3, 6 x 6;
    // x 0 for any other value.
    static QRect knobRectForValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace quillo
