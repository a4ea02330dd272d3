#include "Core/Materials/CHatchPatternManager.h"

namespace zelkcore {

// No pattern reader exists yet, so the list stays as it is.
void CHatchPatternManager::init(std::vector<std::shared_ptr<CHatchPattern>>&) {}

} // namespace zelkcore
