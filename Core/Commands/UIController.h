#pragma once

namespace zelkcore {

// The core's bridge to the user interface of one document. The platform layer implements it; the
// project owns its controller.
class UIController {
public:
    virtual ~UIController() = default;

    // Releases everything of the document's interface that holds engine objects; runs before the
    // project's own engine parts are destroyed.
    virtual void destroyOgreDependentResources() = 0;
};

} // namespace zelkcore
