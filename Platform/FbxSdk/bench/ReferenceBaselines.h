#pragma once

#include <string>

// The library under the FBX reader driven directly, as the yardstick of the FBX import benchmark.
// Built into the benchmarks only.
namespace fbxsdk::baseline {

// assimp's ReadFile of the file with triangulation alone; the number of meshes, −1 on failure.
int readWithAssimp(const std::string& path);

} // namespace fbxsdk::baseline
