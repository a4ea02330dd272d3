#pragma once

#include <string>
#include <vector>

namespace zelkcore {

// The file name extensions of every image format the decoder reads, lower case, without dots,
// each once: what an open panel for pictures offers.
std::vector<std::string> readableImageExtensions();

} // namespace zelkcore
