#pragma once

#include <functional>

class QWidget;

namespace zelkcore {

// Who hears of the frames the views put on the screen: the 3D view after its engine's frame was
// swapped into its window, the plan once its paint has been flushed to the server. Tests that read
// the screen wait for the frame they measure this way instead of for a time. Nobody listens
// unless a listener is set; one at a time, an empty one removes it.
class CShownFramesQt {
public:
    using Listener = std::function<void(QWidget* view)>;
    static void setListener(Listener listener);
    // A frame of the view is on the screen.
    static void frameShown(QWidget* view);
    // The plan's paint reaches the server when the toolkit flushes it, after the paint event:
    // the listener hears of it on the next turn of the event loop.
    static void frameShownAfterFlush(QWidget* view);
};

} // namespace zelkcore
