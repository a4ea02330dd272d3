#pragma once

#include "Platform/X3D/X3DNode.h"

#include <memory>
#include <ostream>
#include <vector>

namespace x3d {

// The top-level nodes of one file and their writing: VRML97 text or X3D XML of the Interchange
// profile. Both call the callback once a Shape, and stop when it answers false.
class SceneGraph {
public:
    Node* addNode(std::unique_ptr<Node> node);
    const std::vector<std::unique_ptr<Node>>& nodes() const { return m_nodes; }

    // "#VRML V2.0 utf8", then the nodes at indent 0. False for a failed stream or a stop.
    bool save(std::ostream& out, const ProgressCallback& callback = {}, void* user = nullptr) const;
    // The XML declaration and `<X3D profile="Interchange" version="3.3">` holding the nodes; an
    // X3D graph has one top-level `Scene` node. False for a failed stream or a stop.
    bool saveXML(std::ostream& out, const ProgressCallback& callback = {}, void* user = nullptr) const;

    // The Shape nodes of the whole graph.
    size_t getNShapes() const;

private:
    std::vector<std::unique_ptr<Node>> m_nodes;
};

} // namespace x3d
