#pragma once

#include "Core/View2D/ECursorType.h"

namespace zelkcore {

// The platform's cursors, as `Cursors` asks them.
class ICursorService {
public:
    virtual ~ICursorService() = default;
    // Makes the native cursor of that type the current one.
    virtual void setCurrent(ECursorType cursor) = 0;
};

} // namespace zelkcore
