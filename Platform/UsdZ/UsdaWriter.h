#pragma once

#include "Platform/UsdZ/UsdNode.h"

#include <functional>
#include <ostream>
#include <string>

namespace usdz {

// Writes a scene as USD text: the layer says its unit and up axis, every node becomes an Xform
// prim with its matrix, every geometry a Mesh of triangles (strips expanded) with one GeomSubset
// a material and a BasisCurves prim for its lines, and every material a UsdPreviewSurface whose
// diffuse is a colour or a UsdUVTexture of the packed file. The first child of the root is the
// default prim, and the materials live under it.
class UsdaWriter {
public:
    // Called once a node with geometry is written; false stops the writing.
    using Progress = std::function<bool()>;

    double metersPerUnit = 0.01;
    std::string upAxis = "Y";

    // The root's children are the top-level prims. False when the stream failed or the callback
    // stopped the writing.
    bool write(const Node& root, std::ostream& out, const Progress& progress = {});

    // A USD identifier: letters, digits and "_", not starting with a digit; never empty.
    static std::string identifier(const std::string& name);

private:
    struct Context;
};

} // namespace usdz
