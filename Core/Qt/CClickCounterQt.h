#pragma once

#include <cstdint>

namespace zelkcore {

// Counts the quick clicks of one view, as the user's double-click interval and distance allow:
// a press of the same button soon enough after the last one and near enough to it counts one more.
class CClickCounterQt {
public:
    // The count of this press; `button` is the button's bit, the time in milliseconds.
    uint32_t press(uint32_t button, double x, double y, uint64_t timestampMs);
    // The count of the press this release ends; 0 when that button's press was not seen.
    uint32_t release(uint32_t button);
    // Whether a double-click event repeats the press just counted rather than replacing it.
    bool repeatsPress(uint32_t button, uint64_t timestampMs) const;
    void reset();

private:
    uint32_t m_button = 0;
    uint32_t m_count = 0;
    double m_x = 0.0, m_y = 0.0;
    uint64_t m_timestamp = 0;
    // The button whose press is still held.
    uint32_t m_held = 0;
};

} // namespace zelkcore
