#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pugi {
class xml_node;
}

namespace x3d {

// Answers false when the writing must stop; called once a Shape node is reached.
using ProgressCallback = std::function<bool(void*)>;

// One field of a node, in the few value forms the writers need. Numbers are kept as floats or
// 32-bit integers; `tuple` says how many numbers make one value of a multi-valued field, so that
// VRML97 can separate the values by commas.
struct Field {
    enum Kind : uint8_t { Bool, Float, Floats, Int32s, String, Strings };
    std::string name;
    Kind kind = Float;
    bool multi = false;
    uint8_t tuple = 1;
    bool flag = false;
    std::vector<float> floats;
    std::vector<int32_t> ints;
    std::vector<std::string> strings;
};

// A node of the scene graph: its type, its DEF name, its fields and its child nodes. A node made
// with `makeUse` refers to an earlier named node and is written as USE of it. Every child carries
// the field of its parent it fills ("children", "geometry", "coord" …).
class Node {
public:
    explicit Node(std::string type, std::string containerField = "children");
    // A reference to `target`, which must be named and written earlier in the graph.
    static std::unique_ptr<Node> makeUse(const Node& target, std::string containerField);

    const std::string& type() const { return m_type; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& containerField() const { return m_containerField; }
    bool isUse() const { return m_use; }

    Node& setBool(const std::string& name, bool value);
    Node& setFloat(const std::string& name, float value);
    // A single value of several numbers (SFVec3f, SFColor, SFRotation …).
    Node& setFloats(const std::string& name, std::vector<float> values);
    // A multi-valued field of tuples of `tuple` numbers (MFVec3f, MFFloat …).
    Node& setMultiFloats(const std::string& name, std::vector<float> values, uint8_t tuple);
    Node& setMultiInts(const std::string& name, std::vector<int32_t> values);
    Node& setString(const std::string& name, std::string value);
    Node& setStrings(const std::string& name, std::vector<std::string> values);
    const Field* field(const std::string& name) const;
    // The field's values for the writer to fill in place; made empty when missing.
    std::vector<float>& multiFloats(const std::string& name, uint8_t tuple);
    std::vector<int32_t>& multiInts(const std::string& name);

    Node* addChild(std::unique_ptr<Node> child);
    const std::vector<std::unique_ptr<Node>>& children() const { return m_children; }

    // The node and everything below it as VRML97 text at `indent` tabs, and as X3D elements
    // appended to `parent`. False when the callback asked to stop.
    bool output(std::ostream& out, int indent, const ProgressCallback& callback, void* user) const;
    bool outputXML(pugi::xml_node& parent, const ProgressCallback& callback, void* user) const;

    // The Shape nodes at and below this node.
    size_t countShapes() const;

private:
    Field& slot(const std::string& name, Field::Kind kind);
    bool outputBody(std::ostream& out, int indent, const ProgressCallback& callback, void* user) const;

    std::string m_type;
    std::string m_name;
    std::string m_containerField;
    bool m_use = false;
    bool m_shape = false;
    std::vector<Field> m_fields;
    std::vector<std::unique_ptr<Node>> m_children;
};

// Identifiers that VRML97 and X3D accept: forbidden characters become "_", and so does a first
// character that may not start one (sign or digit).
std::string sanitizeNodeName(const std::string& name);

} // namespace x3d
