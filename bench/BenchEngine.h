#pragma once

// The global environment (with the engine) in a temporary home, started once for a benchmark
// executable, for the benchmarks of writers and readers that need engine meshes and materials.
#include "BenchHome.h"
#include "Core/Environment/CGlobals.h"

#include <memory>

namespace quillobench {

struct BenchEngine {
    BenchHome home;
    std::unique_ptr<zelkcore::CGlobals> globals;
    bool started = false;
    BenchEngine() {
        globals = std::make_unique<zelkcore::CGlobals>();
        started = globals->init(false);
    }
    ~BenchEngine() {
        if (globals)
            globals->destroy();
    }
    static BenchEngine& instance() {
        static BenchEngine engine;
        return engine;
    }
};

} // namespace quillobench
