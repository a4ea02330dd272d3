/*
 * Turns the user's double-click setting and a view's logical size into the limits of time and
 * distance that a tap must keep.
 */
#include "Core/Commands/Events/CPointerEventArgs.h"

#include "Core/Foundation/System/CXInputState.h"

#include <cmath>

namespace zelkcore {

float CPointerEventArgs::doubleClickInterval() { return CXInputState::current().getDoubleClickInterval(); }

float CPointerEventArgs::clickInterval() { return doubleClickInterval() * 2.0f / 3.0f; }

float CPointerEventArgs::movementTapDelta(EPointerDevice device, const CXSize& size) {
    const float factor = device == EPD_Touch ? 0.15f : device == EPD_Pen ? 0.10f : 0.05f;
    // Adding one half before flooring rounds to the nearest: touch at width 72 gives 10.8, so 11.
    return std::floor(factor * size.width + 0.5f);
}

} // namespace zelkcore
