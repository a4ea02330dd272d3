#pragma once

namespace zelkcore {

// Something whose dialogs need a host window: the platform window is opaque to the core and null
// when the object has none.
class CXDialogHostProxy {
public:
    virtual ~CXDialogHostProxy() = default;
    virtual void* getDialogHost() const = 0;
};

} // namespace zelkcore
