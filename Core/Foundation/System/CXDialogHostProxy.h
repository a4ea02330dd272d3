#pragma once

namespace zelkcore {

// Something that can name the platform window its dialogs belong to: view controllers and the
// document's controller. The window is the platform layer's own object, opaque to the core.
class CXDialogHostProxy {
public:
    virtual ~CXDialogHostProxy() = default;
    // Null when there is no window to attach a dialog to.
    virtual void* getDialogHost() const = 0;
};

} // namespace zelkcore
