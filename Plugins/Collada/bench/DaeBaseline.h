#pragma once

// The reader under the COLLADA importer on its own, for the import benchmark to compare with.
#include <dae.h>
#include <dom/domCOLLADA.h>

#include <string>

namespace zelkcore::daebaseline {

// Opens the document with collada-dom alone; false when it does not open.
inline bool openWithColladaDom(const std::string& path) {
    DAE dae(nullptr, nullptr, "1.4.1");
    return dae.open141(path) != nullptr;
}

} // namespace zelkcore::daebaseline
