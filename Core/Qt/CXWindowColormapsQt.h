#pragma once

#include <QObject>

namespace zelkcore {

// Gives every X window that Qt makes on the screen's default visual the screen's default colormap,
// in place of the private colormap Qt makes for each visual. The pixels are the same either way,
// but tools that read the screen region by region of one visual and colormap (`xwd -root`, screen
// shots and recorders) read all windows of a private colormap through the lowest of them: a popup,
// dialog or tooltip over a window of its own colormap is read through that window, where the server
// answers black for what the popup covers. On the default colormap Qt's windows are read through
// the root window, as the screen shows them; only the engine's GL windows, on visuals of their own,
// are read by themselves.
class CXWindowColormapsQt : public QObject {
public:
    // Watches the application's windows from now on; without an X display it does nothing.
    CXWindowColormapsQt();
    CXWindowColormapsQt(const CXWindowColormapsQt&) = delete;
    CXWindowColormapsQt& operator=(const CXWindowColormapsQt&) = delete;
    ~CXWindowColormapsQt() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zelkcore
