#pragma once
// The storey the export benchmarks write: 2,016 walls of a grid with stems, every representation
// built, in the core's globals of a temporary home.
#include "bench/BenchGlobals.h"
#include "bench/BenchStorey.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace quillobench {

inline BenchGlobals& exportEnvironment() {
    static BenchGlobals instance;
    return instance;
}

// The folder of that name in the environment's home, made when missing.
inline std::string exportFolder(const char* name) {
    std::string path = exportEnvironment().home.path();
    path += '/';
    path += name;
    std::filesystem::create_directories(path);
    return path;
}

// False, with the benchmark skipped, when the globals did not start.
inline bool exportEnvironmentStarted(benchmark::State& state) {
    if (exportEnvironment().started)
        return true;
    state.SkipWithError("the environment did not start");
    return false;
}

struct ExportStorey : BenchStorey {
    static constexpr int kNodes = 32; // 32 x 32 grid nodes: 1,984 walls between them
    static constexpr int kStems = 32; // and 32 walls ending on a grid wall's side: 2,016 walls
    static constexpr float kSpacing = 0.7f;

    ExportStorey() {
        // The writers hold the project through a counted pointer; this one lives in the storey.
        project.addRef();
        addWallGridWithStems(kNodes, kStems, kSpacing, 0.2f);
        project.setCurrentSpatialStructure(storey);
        for (zelkcore::CWall* wall : walls())
            wall->updateRepresentation(zelkcore::MODEL_VIEW);
    }
};

// Built on first use, after the environment, so that it goes before the globals do.
inline ExportStorey& exportStorey() {
    static ExportStorey instance;
    return instance;
}

} // namespace quillobench
