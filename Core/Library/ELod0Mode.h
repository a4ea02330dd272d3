#pragma once

#include <cstdint>
#include <utility>

namespace zelkcore {

// How much a placed object's mesh is reduced: not at all, as the program chooses, or by a value
// the user set.
enum ELod0Mode : int32_t {
    ELM_None = 0,
    ELM_Automatic = 1,
    ELM_Manual = 2,
};

// A mode with its value: -1 for no setting, negative for automatic, the kept share 0..1 otherwise.
using Lod0Setting = std::pair<ELod0Mode, float>;

} // namespace zelkcore
