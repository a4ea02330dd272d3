#pragma once
// The core's globals in a temporary home, for benchmarks that need the engine but no toolkit. A
// benchmark's environment derives from it; what it holds goes in its own destructor, which runs
// before the globals are destroyed here.
#include "bench/BenchHome.h"
#include "Core/Environment/CGlobals.h"

#include <memory>

namespace quillobench {

class BenchGlobals {
public:
    BenchGlobals() : globals(std::make_unique<zelkcore::CGlobals>()) { started = globals->init(false); }
    BenchGlobals(const BenchGlobals&) = delete;
    BenchGlobals& operator=(const BenchGlobals&) = delete;
    virtual ~BenchGlobals() { globals->destroy(); }

    BenchHome home;
    std::unique_ptr<zelkcore::CGlobals> globals;
    bool started = false;
};

} // namespace quillobench
