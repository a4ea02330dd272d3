#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace quillotest {

// One #include that crosses a layer boundary the tree forbids.
struct IncludeViolation {
    std::string file;     // relative to the tree's root
    unsigned line = 0;
    std::string included; // as written
    std::string rule;
};

// Reads every #include of the C and C++ files below `root` and reports the forbidden edges:
// Qt outside Core/Qt and UI/Qt, X11, xcb and GLX outside those and Core/Linux, UI/ or Plugins/
// from the core, Core/ from a Platform/ layer, CGAL outside Platform/SolidKernel, Clipper or GLU outside
// Platform/PolygonClipper, and the rest of UI/Qt from UI/Qt/Controls.
std::vector<IncludeViolation> findIncludeViolations(const std::filesystem::path& root);

} // namespace quillotest
