#pragma once

#include <memory>
#include <vector>

namespace zelkcore {

class CHatchPattern;

// Loads the hatch patterns that plan drawings fill shapes with.
class CHatchPatternManager {
public:
    CHatchPatternManager() = delete;

    // Fills `patterns` with the hatch patterns found in the resource roots.
    static void init(std::vector<std::shared_ptr<CHatchPattern>>& patterns);
};

} // namespace zelkcore
