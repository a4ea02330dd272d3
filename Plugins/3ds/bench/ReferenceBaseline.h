#pragma once

#include <string>

// The library under the 3DS importer driven directly, as the yardstick of the 3DS import
// benchmark. Built into the benchmarks only.
namespace quillo3ds::baseline {

// The library's own loading of the file and its corner normals of every mesh; the number of
// vertices, -1 on failure.
long loadWithNormals(const std::string& path);

} // namespace quillo3ds::baseline
