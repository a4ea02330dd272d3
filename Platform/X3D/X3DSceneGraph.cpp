/*
 * Owns the top-level nodes of a scene and writes them one after another, either directly to a
 * stream as VRML97 or through a pugixml document as X3D.
 */
#include "Platform/X3D/X3DSceneGraph.h"

#include <pugixml.hpp>


namespace x3d {

Node* SceneGraph::addNode(std::unique_ptr<Node> node) {
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

size_t SceneGraph::getNShapes() const {
    size_t count = 0;
    for (const auto& node : m_nodes)
        count += node->countShapes();
    return count;
}

bool SceneGraph::save(std::ostream& out, const ProgressCallback& callback, void* user) const {
    if (!out)
        return false;
    out << "#VRML V2.0 utf8\n";
    for (const auto& node : m_nodes)
        if (!node->output(out, 0, callback, user))
            return false;
    out.flush();
    return bool(out);
}

bool SceneGraph::saveXML(std::ostream& out, const ProgressCallback& callback, void* user) const {
    if (!out)
        return false;
    // The whole document is built in memory first, so when the callback stops it nothing has
    // reached the stream.
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version").set_value("1.0");
    declaration.append_attribute("encoding").set_value("UTF-8");
    pugi::xml_node root = document.append_child("X3D");
    root.append_attribute("profile").set_value("Interchange");
    root.append_attribute("version").set_value("3.3");
    for (const auto& node : m_nodes)
        if (!node->outputXML(root, callback, user))
            return false;
    // Straight into the stream, holding back the last line break: the document ends with its
    // closing tag.
    struct Writer : pugi::xml_writer {
        std::ostream& out;
        bool pendingBreak = false;
        explicit Writer(std::ostream& stream) : out(stream) {}
        void write(const void* data, size_t size) override {
            if (size == 0)
                return;
            // pugixml delivers the text in chunks of its own choosing, so a line break at the end
            // of one is held until another chunk proves that it was not the last. The chunks
            // "<a>\n" and "</a>\n" come out as "<a>\n</a>".
            if (pendingBreak)
                out.put('\n');
            const auto* bytes = static_cast<const char*>(data);
            pendingBreak = bytes[size - 1] == '\n';
            out.write(bytes, std::streamsize(pendingBreak ? size - 1 : size));
        }
    } writer(out);
    document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
    out.flush();
    return bool(out);
}

} // namespace x3d
