/*
 * Holds a tree of typed nodes with named fields and writes it either as VRML97 text or as pugixml
 * elements. The setters go through one lookup that keeps a single field per name, in the order the
 * names were first set, and that is the order of writing. Both writers walk the tree depth first,
 * write a node's own fields before its children, and ask the callback after the fields of a Shape.
 * A false answer unwinds the whole recursion at once.
 */
#include "Platform/X3D/X3DNode.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace x3d {

namespace {

void appendNumber(std::string& out, float value) {
    // A value that is not a number has no spelling in either syntax.
    if (!std::isfinite(value))
        value = 0.0f;
    char buffer[32];
    // Adding 0.0f turns a negative zero into a plain 0. to_chars gives the shortest text that
    // reads back as the same float, and uses a point whatever the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string& out, int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// A quoted string of VRML97 and of X3D's MFString: quote and backslash are escaped.
void appendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
}

void appendIndent(std::string& out, int indent) { out.append(size_t(std::max(indent, 0)), '\t'); }

bool isChildrenField(const std::string& field) { return field == "children"; }

// The field's value as VRML97 writes it after the field name.
void appendVrmlValue(std::string& out, const Field& field, int indent) {
    switch (field.kind) {
    case Field::Bool:
        out += field.flag ? "TRUE" : "FALSE";
        return;
    case Field::Float:
    case Field::Floats:
        // A single value, such as a colour, stays on one line without brackets; `multi` decides
        // this, not the count of numbers.
        if (!field.multi) {
            for (size_t i = 0; i < field.floats.size(); ++i) {
                if (i)
                    out += ' ';
                appendNumber(out, field.floats[i]);
            }
            return;
        }
        out += "[\n";
        // Six numbers with a tuple of 3 give two rows, the first ending in a comma. The step must
        // not be zero or the loop would not end, which setMultiFloats ensures by raising the tuple
        // to at least 1. An incomplete last tuple is written as a shorter row.
        for (size_t i = 0; i < field.floats.size(); i += field.tuple) {
            appendIndent(out, indent + 1);
            for (size_t k = 0; k < field.tuple && i + k < field.floats.size(); ++k) {
                if (k)
                    out += ' ';
                appendNumber(out, field.floats[i + k]);
            }
            out += i + field.tuple < field.floats.size() ? ",\n" : "\n";
        }
        appendIndent(out, indent);
        out += ']';
        return;
    case Field::Int32s: {
        out += "[\n";
        // One face or line a row: the rows end at each -1.
        bool rowOpen = false;
        for (size_t i = 0; i < field.ints.size(); ++i) {
            if (!rowOpen) {
                appendIndent(out, indent + 1);
                rowOpen = true;
            } else {
                out += ' ';
            }
            appendNumber(out, field.ints[i]);
            // The values 0 1 2 -1 2 3 0 -1 give two rows of four. The last value closes its row
            // even when it is not -1, so the bracket starts on a line of its own.
            if (field.ints[i] == -1 || i + 1 == field.ints.size()) {
                out += i + 1 < field.ints.size() ? ",\n" : "\n";
                rowOpen = false;
            }
        }
        appendIndent(out, indent);
        out += ']';
        return;
    }
    case Field::String:
        appendQuoted(out, field.strings.empty() ? std::string() : field.strings.front());
        return;
    case Field::Strings:
        out += "[ ";
        for (size_t i = 0; i < field.strings.size(); ++i) {
            if (i)
                out += ", ";
            appendQuoted(out, field.strings[i]);
        }
        out += " ]";
        return;
    }
}

// The attribute text of a field, into `out` (cleared first, its room kept).
void xmlValue(const Field& field, std::string& out) {
    out.clear();
    switch (field.kind) {
    case Field::Bool:
        out += field.flag ? "true" : "false";
        break;
    case Field::Float:
    case Field::Floats:
        out.reserve(field.floats.size() * 8);
        for (size_t i = 0; i < field.floats.size(); ++i) {
            if (i)
                out += ' ';
            appendNumber(out, field.floats[i]);
        }
        break;
    case Field::Int32s:
        out.reserve(field.ints.size() * 4);
        for (size_t i = 0; i < field.ints.size(); ++i) {
            if (i)
                out += ' ';
            appendNumber(out, field.ints[i]);
        }
        break;
    case Field::String:
        if (!field.strings.empty())
            out += field.strings.front();
        break;
    case Field::Strings:
        // X3D readers in use take a lone quoted string for a quoted word inside an unquoted list
        // and fail on it; a single plain value reads the same everywhere.
        if (field.strings.size() == 1 && !field.strings[0].empty() &&
            field.strings[0].find_first_of(" \t\r\n\"'\\") == std::string::npos) {
            out += field.strings[0];
            break;
        }
        for (size_t i = 0; i < field.strings.size(); ++i) {
            if (i)
                out += ' ';
            appendQuoted(out, field.strings[i]);
        }
        break;
    }
}

} // namespace

// m_shape is computed from m_type, which is declared before it and so is already set. The type has
// no setter, so the flag stays right for the life of the node.
Node::Node(std::string type, std::string containerField)
    : m_type(std::move(type)), m_containerField(std::move(containerField)), m_shape(m_type == "Shape") {}

std::unique_ptr<Node> Node::makeUse(const Node& target, std::string containerField) {
    auto node = std::make_unique<Node>(target.type(), std::move(containerField));
    // The name is copied here, so the target must have its final name by now; a later setName on
    // it does not reach the reference.
    node->m_name = target.name();
    node->m_use = true;
    return node;
}

// Finds the field by name or appends it, and gives it the kind asked for. The reference points
// into m_fields, so adding another field can invalidate it. When the kind changes, values of the
// old kind stay stored but are not written, since the writers choose by kind.
Field& Node::slot(const std::string& name, Field::Kind kind) {
    for (Field& field : m_fields)
        if (field.name == name) {
            field.kind = kind;
            return field;
        }
    m_fields.push_back(Field{name, kind, false, 1, false, {}, {}, {}});
    return m_fields.back();
}

Node& Node::setBool(const std::string& name, bool value) {
    slot(name, Field::Bool).flag = value;
    return *this;
}

Node& Node::setFloat(const std::string& name, float value) {
    Field& field = slot(name, Field::Float);
    field.floats = {value};
    field.multi = false;
    return *this;
}

Node& Node::setFloats(const std::string& name, std::vector<float> values) {
    Field& field = slot(name, Field::Floats);
    field.floats = std::move(values);
    field.multi = false;
    return *this;
}

Node& Node::setMultiFloats(const std::string& name, std::vector<float> values, uint8_t tuple) {
    Field& field = slot(name, Field::Floats);
    field.floats = std::move(values);
    field.multi = true;
    field.tuple = std::max<uint8_t>(tuple, 1);
    return *this;
}

Node& Node::setMultiInts(const std::string& name, std::vector<int32_t> values) {
    Field& field = slot(name, Field::Int32s);
    field.ints = std::move(values);
    field.multi = true;
    return *this;
}

Node& Node::setString(const std::string& name, std::string value) {
    slot(name, Field::String).strings = {std::move(value)};
    return *this;
}

Node& Node::setStrings(const std::string& name, std::vector<std::string> values) {
    Field& field = slot(name, Field::Strings);
    field.strings = std::move(values);
    field.multi = true;
    return *this;
}

const Field* Node::field(const std::string& name) const {
    for (const Field& field : m_fields)
        if (field.name == name)
            return &field;
    return nullptr;
}

// `tuple` counts only when the field is made here; an existing field keeps its own. The returned
// reference lasts until another field is added to this node, so fill one array before asking for a
// new one.
std::vector<float>& Node::multiFloats(const std::string& name, uint8_t tuple) {
    if (!field(name))
        setMultiFloats(name, {}, tuple);
    return slot(name, Field::Floats).floats;
}

std::vector<int32_t>& Node::multiInts(const std::string& name) {
    if (!field(name))
        setMultiInts(name, {});
    return slot(name, Field::Int32s).ints;
}

// The returned pointer stays good while this node lives: a growing list moves the owning pointers,
// not the nodes.
Node* Node::addChild(std::unique_ptr<Node> child) {
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

size_t Node::countShapes() const {
    // A USE of a Shape is not counted, just as the writers do not call the callback for it, so the
    // count equals the number of calls in a complete writing.
    size_t count = m_shape && !m_use ? 1 : 0;
    for (const auto& child : m_children)
        count += child->countShapes();
    return count;
}

bool Node::output(std::ostream& out, int indent, const ProgressCallback& callback, void* user) const {
    std::string head;
    appendIndent(head, indent);
    out << head;
    return outputBody(out, indent, callback, user);
}

// Starts in the middle of a line, after the indent written by output or after a field name, so
// that a node can stand as a field's value, as in "geometry IndexedFaceSet {".
bool Node::outputBody(std::ostream& out, int indent, const ProgressCallback& callback, void* user) const {
    std::string text;
    if (m_use) {
        text = "USE " + m_name + "\n";
        out << text;
        return bool(out);
    }
    if (!m_name.empty())
        text += "DEF " + m_name + " ";
    text += m_type + " {\n";
    for (const Field& field : m_fields) {
        appendIndent(text, indent + 1);
        text += field.name;
        text += ' ';
        appendVrmlValue(text, field, indent + 1);
        text += '\n';
    }
    out << text;
    // The Shape's fields are already in the stream here, but not its child nodes. A stop leaves
    // the text cut off with its braces open.
    if (m_shape && callback && !callback(user))
        return false;
    // Node-valued fields first, then the list of children.
    bool hasChildren = false;
    for (const auto& child : m_children) {
        if (isChildrenField(child->containerField())) {
            hasChildren = true;
            continue;
        }
        std::string prefix;
        appendIndent(prefix, indent + 1);
        prefix += child->containerField();
        prefix += ' ';
        out << prefix;
        if (!child->outputBody(out, indent + 1, callback, user))
            return false;
    }
    if (hasChildren) {
        std::string open;
        appendIndent(open, indent);
        // In VRML97 the child list of LOD is named level and that of Switch is named choice; other
        // nodes use children.
        open += m_type == "LOD" ? "\tlevel [\n" : m_type == "Switch" ? "\tchoice [\n" : "\tchildren [\n";
        out << open;
        for (const auto& child : m_children)
            if (isChildrenField(child->containerField()) && !child->output(out, indent + 2, callback, user))
                return false;
        std::string close;
        appendIndent(close, indent);
        close += "\t]\n";
        out << close;
    }
    std::string tail;
    appendIndent(tail, indent);
    tail += "}\n";
    out << tail;
    return bool(out);
}

bool Node::outputXML(pugi::xml_node& parent, const ProgressCallback& callback, void* user) const {
    // The container field is not written as an attribute. A child element is only nested, so a
    // reader places it by the default field of its type.
    pugi::xml_node element = parent.append_child(m_type.c_str());
    if (m_use) {
        element.append_attribute("USE").set_value(m_name.c_str());
        return true;
    }
    if (!m_name.empty())
        element.append_attribute("DEF").set_value(m_name.c_str());
    // One buffer for every attribute text of the writing.
    static thread_local std::string value;
    for (const Field& field : m_fields) {
        // The shared buffer can be refilled for the next field because pugixml copies the text
        // when the value is set. The children are visited after this loop, so their use of it does
        // not disturb this node.
        xmlValue(field, value);
        element.append_attribute(field.name.c_str()).set_value(value.data(), value.size());
    }
    if (m_shape && callback && !callback(user))
        return false;
    for (const auto& child : m_children)
        if (!child->outputXML(element, callback, user))
            return false;
    return true;
}

std::string sanitizeNodeName(const std::string& name) {
    std::string result = name;
    for (char& c : result) {
        // Without the unsigned cast, bytes from 0x80 up could compare as negative and be replaced;
        // they are kept, so UTF-8 names survive.
        const auto code = static_cast<unsigned char>(c);
        if (code <= 0x20 || code == 0x22 || code == 0x23 || code == 0x27 || code == 0x2C || code == 0x2E ||
            code == 0x5B || code == 0x5C || code == 0x5D || code == 0x7B || code == 0x7D || code == 0x7F)
            c = '_';
    }
    // Runs after the replacement, so "2.Floor" becomes "2_Floor" and then "__Floor". An empty name
    // stays empty, and different names can end up equal, as "a.b" and "a,b" do.
    if (!result.empty() && (result[0] == '+' || result[0] == '-' || (result[0] >= '0' && result[0] <= '9')))
        result[0] = '_';
    return result;
}

} // namespace x3d
