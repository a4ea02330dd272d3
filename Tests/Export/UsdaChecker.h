/*
 * Turns scene text into a tree of UsdaPrim and a list of errors, all within the constructor of
 * UsdaChecker. parse() goes through the text line by line, hangs each prim under the one that is
 * open and enters it in an index by path; validate() then walks the finished tree, but only if
 * parsing found no error. Callers look at errors first and then use find, primsOfType and
 * worldPoints, which read the same tree and index. The pointers these hand out belong to the
 * checker and end with it.
 */
#pragma once

// Reads the USD text our USDZ writer emits and checks it the way a USD reader would: the layer's
// metadata, the prim tree, each attribute's type and value, meshes whose counts and indices agree,
// subsets within their mesh and relationships that lead to prims of the right type. Built from the
// format's rules, not from the writer's code, so that a writer fault shows as an error here.
#include <array>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace quillotest {

// One node of the tree. It owns its children, while parent only points back, so a prim must not
// outlive the checker that holds it.
struct UsdaPrim {
    struct Attribute {
        // The type as written, such as point3f[], or rel for a relationship.
        std::string type;
        // The raw text after the equals sign: strings keep their quotes and asset paths their @
        // signs. It is empty for an attribute declared without a value, and a relationship holds
        // its target path without the angle brackets.
        std::string value;
        bool uniform = false;
    };
    std::string type, name, path;
    // The trimmed lines between the parentheses after the def, kept but not interpreted.
    std::vector<std::string> metadata;
    std::map<std::string, Attribute> attributes;
    std::vector<std::unique_ptr<UsdaPrim>> children;
    // Null for a top-level prim too, not the checker's root, so a walk up the ancestors ends
    // there.
    UsdaPrim* parent = nullptr;

    // Null when the prim has no such attribute; the name must match in full, with prefixes such as
    // inputs: and suffixes such as .connect.
    const Attribute* attribute(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? nullptr : &it->second;
    }
};

// Every number of a value, in order.
inline std::vector<double> usdaNumbers(const std::string& value) {
    // Brackets, commas and other text are skipped: "[(1, 2.5), (-3e2, 4)]" gives 1, 2.5, -300 and
    // 4. Digits inside a word count as well, so this suits numeric values only.
    std::vector<double> numbers;
    const char* at = value.c_str();
    while (*at) {
        if ((*at >= '0' && *at <= '9') || *at == '-' || *at == '+' || *at == '.') {
            char* end = nullptr;
            const double number = std::strtod(at, &end);
            // A lone sign or dot is no number and leaves end at the start; the step below then
            // moves past it, without which the loop would never finish.
            if (end != at) {
                numbers.push_back(number);
                at = end;
                continue;
            }
        }
        ++at;
    }
    return numbers;
}

class UsdaChecker {
public:
    // Layer metadata by key, with the values as raw text.
    std::map<std::string, std::string> layer;
    // Stands for the layer itself: it has no type, is not in the index and is not validated.
    UsdaPrim root;
    // Empty when the text passed each check.
    std::vector<std::string> errors;

    explicit UsdaChecker(const std::string& text) {
        // The empty path makes a top-level prim's path "" + "/" + name, such as /qllo_root.
        root.path = "";
        parse(text);
        // After a parse error prims may be missing from the tree, and checking it would only add
        // errors that follow from the first.
        if (errors.empty())
            validate(root);
    }

    // Takes the full path from the top, with its leading slash; null when there is no such prim.
    const UsdaPrim* find(const std::string& path) const {
        auto it = m_byPath.find(path);
        return it == m_byPath.end() ? nullptr : it->second;
    }
    // Sorted by path, because the index is a sorted map, and so not in the order of the text.
    std::vector<const UsdaPrim*> primsOfType(const std::string& type) const {
        std::vector<const UsdaPrim*> list;
        for (const auto& [path, prim] : m_byPath)
            if (prim->type == type)
                list.push_back(prim);
        return list;
    }
    // The points of a prim carried through the transforms of it and its ancestors.
    std::vector<std::array<double, 3>> worldPoints(const UsdaPrim& prim) const {
        // Empty when the prim has no points attribute.
        std::vector<std::array<double, 3>> points;
        const UsdaPrim::Attribute* attribute = prim.attribute("points");
        if (!attribute)
            return points;
        const std::vector<double> n = usdaNumbers(attribute->value);
        for (size_t i = 0; i + 2 < n.size(); i += 3) {
            std::array<double, 3> p = {n[i], n[i + 1], n[i + 2]};
            // Starts with the prim's own matrix and goes outwards, since each matrix leads into
            // its parent's space; the other order would give wrong positions.
            for (const UsdaPrim* at = &prim; at; at = at->parent)
                if (const UsdaPrim::Attribute* matrix = at->attribute("xformOp:transform")) {
                    const std::vector<double> m = usdaNumbers(matrix->value);
                    // A matrix without 16 numbers is passed over here; validate() reports it on an
                    // Xform.
                    if (m.size() != 16)
                        continue;
                    // The result needs its own array, because all three sums read the old p.
                    // Points are row vectors with the translation in elements 12 to 14: (1, 2, 3)
                    // under an identity whose last row is (10, 0, 0, 1) becomes (11, 2, 3).
                    std::array<double, 3> q;
                    for (int j = 0; j < 3; ++j)
                        q[size_t(j)] = p[0] * m[size_t(j)] + p[1] * m[size_t(4 + j)] + p[2] * m[size_t(8 + j)] + m[size_t(12 + j)];
                    p = q;
                }
            points.push_back(p);
        }
        return points;
    }

private:
    // Points into the children lists. Each prim is allocated by itself, so its address holds when
    // its parent's vector grows.
    std::map<std::string, const UsdaPrim*> m_byPath;

    void error(int line, const std::string& what) { errors.push_back("line " + std::to_string(line) + ": " + what); }

    static std::string trim(const std::string& s) {
        const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    }

    void parse(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // The first line is compared untrimmed, so even a trailing space or carriage return there
        // is an error.
        if (lines.empty() || lines[0] != "#usda 1.0")
            return error(1, "no '#usda 1.0' header");
        size_t i = 1;
        if (i < lines.size() && trim(lines[i]) == "(") {
            // One key and value a line; a value that runs over several lines is refused.
            static const std::regex entry("([A-Za-z]+) = (.*)");
            for (++i; i < lines.size() && trim(lines[i]) != ")"; ++i) {
                std::smatch m;
                const std::string line = trim(lines[i]);
                if (!std::regex_match(line, m, entry))
                    return error(int(i + 1), "bad layer metadata: " + line);
                layer[m[1]] = m[2];
            }
            if (i == lines.size())
                return error(int(i), "layer metadata not closed");
            ++i;
        }
        // The third group tells whether a metadata block follows. A name may not start with a
        // digit, as USD identifiers require.
        static const std::regex def("def ([A-Za-z]+) \"([A-Za-z_][A-Za-z0-9_]*)\"( \\()?");
        static const std::regex relationship("rel ([A-Za-z_][A-Za-z0-9_:]*) = <(/[A-Za-z0-9_/.:]*)>");
        // The prim whose body is being read. An opening def moves it down and a closing brace
        // moves it up, and it must be back at root at the end.
        UsdaPrim* current = &root;
        UsdaPrim* pending = nullptr;
        for (; i < lines.size(); ++i) {
            const std::string line = trim(lines[i]);
            std::smatch m;
            if (line.empty())
                continue;
            if (std::regex_match(line, m, def)) {
                auto prim = std::make_unique<UsdaPrim>();
                prim->type = m[1];
                prim->name = m[2];
                prim->path = current->path + "/" + prim->name;
                prim->parent = current == &root ? nullptr : current;
                if (m_byPath.count(prim->path))
                    error(int(i + 1), "two prims at " + prim->path);
                // Taken before the move below, which leaves prim empty.
                m_byPath[prim->path] = prim.get();
                pending = prim.get();
                current->children.push_back(std::move(prim));
                if (m[3].matched)
                    for (++i; i < lines.size() && trim(lines[i]) != ")"; ++i)
                        pending->metadata.push_back(trim(lines[i]));
                // The brace must stand alone on the very next line. i stays on it, and the loop's
                // own step then enters the body.
                if (++i >= lines.size() || trim(lines[i]) != "{")
                    return error(int(i + 1), "prim without a body");
                current = pending;
            } else if (line == "}") {
                if (current == &root)
                    return error(int(i + 1), "'}' without a prim");
                // Top-level prims have a null parent, which leads back to root here.
                current = current->parent ? current->parent : &root;
            } else if (std::regex_match(line, m, relationship)) {
                if (current == &root)
                    return error(int(i + 1), "relationship outside a prim");
                // A rel line of another form, such as a list of targets, falls through to
                // readAttribute, also gets the type rel and fails in validate(), as its value is
                // no prim's path.
                current->attributes[m[1]] = {"rel", m[2], false};
            } else {
                UsdaPrim::Attribute parsed;
                const std::string name = readAttribute(line, parsed);
                if (name.empty()) {
                    // A single unreadable line is recorded and reading goes on; faults in the
                    // nesting end the parse instead, as the lines after them could not be placed.
                    error(int(i + 1), "cannot read: " + line.substr(0, 80));
                    continue;
                }
                if (current == &root)
                    return error(int(i + 1), "attribute outside a prim");
                // An attribute line ending in " (" opens a block of its own metadata; the two
                // characters are cut from the value.
                const bool opensMetadata =
                    parsed.value.size() >= 2 && parsed.value.compare(parsed.value.size() - 2, 2, " (") == 0;
                if (opensMetadata)
                    parsed.value.resize(parsed.value.size() - 2);
                current->attributes[name] = parsed;
                if (opensMetadata)
                    for (++i; i < lines.size() && trim(lines[i]) != ")"; ++i)
                        if (trim(lines[i]) != "interpolation = \"vertex\"")
                            error(int(i + 1), "unknown attribute metadata: " + trim(lines[i]));
            }
        }
        if (current != &root)
            error(int(lines.size()), "prim " + current->path + " not closed");
    }

    // "[uniform ]type name[ = value]"; the name, or empty for a line that is no attribute. Long
    // arrays are read without regular expressions, whose matching recurses per character.
    static std::string readAttribute(const std::string& line, UsdaPrim::Attribute& attribute) {
        std::string rest = line;
        attribute.uniform = rest.rfind("uniform ", 0) == 0;
        // Eight is the length of "uniform " with its space.
        if (attribute.uniform)
            rest = rest.substr(8);
        const size_t space = rest.find(' ');
        if (space == std::string::npos || space == 0)
            return std::string();
        attribute.type = rest.substr(0, space);
        static const std::regex type("[A-Za-z0-9_]+(\\[\\])?");
        if (!std::regex_match(attribute.type, type))
            return std::string();
        rest = rest.substr(space + 1);
        // Splits at the first " = ", so the value may contain another. For example, uniform token
        // info:id = "X" gives the type token, the name info:id and the value "X" with its quotes.
        const size_t equals = rest.find(" = ");
        std::string name = equals == std::string::npos ? rest : rest.substr(0, equals);
        attribute.value = equals == std::string::npos ? std::string() : rest.substr(equals + 3);
        static const std::regex identifier("[A-Za-z_][A-Za-z0-9_:.]*");
        // The length is tested first, so a long line without an equals sign never reaches the
        // regular expression.
        if (name.size() > 200 || !std::regex_match(name, identifier))
            return std::string();
        return name;
    }

    // Whole tuples only: 7 numbers at a width of 3 count as 2.
    static size_t tuples(const std::string& value, size_t width) { return usdaNumbers(value).size() / width; }

    // Records the failure and returns, so callers must still guard their own pointers afterwards.
    void check(bool ok, const UsdaPrim& prim, const std::string& what) {
        if (!ok)
            errors.push_back(prim.path + ": " + what);
    }

    // Children come before their parent, so their errors are listed first.
    void validate(const UsdaPrim& prim) {
        for (const auto& child : prim.children)
            validate(*child);
        if (&prim == &root)
            return;
        for (const auto& [key, attribute] : prim.attributes) {
            // Each relationship must lead to a Material; one with another kind of target would be
            // reported.
            if (attribute.type == "rel") {
                const UsdaPrim* target = find(attribute.value);
                check(target && target->type == "Material", prim, key + " leads to no material: " + attribute.value);
            }
            if (key.size() > 8 && key.compare(key.size() - 8, 8, ".connect") == 0) {
                // For </a/b.outputs:rgb> the last dot ends the prim's path, and the substring
                // without the < is /a/b. Only that prim must exist; the output's name is not
                // checked.
                const std::string value = attribute.value;
                const size_t dot = value.rfind('.');
                check(value.size() > 2 && value.front() == '<' && value.back() == '>' && dot != std::string::npos &&
                          find(value.substr(1, dot - 1)),
                      prim, key + " connects to nothing: " + value);
            }
        }
        if (prim.type == "Xform") {
            const auto* matrix = prim.attribute("xformOp:transform");
            check(matrix && matrix->type == "matrix4d" && usdaNumbers(matrix->value).size() == 16, prim, "no matrix");
        }
        if (prim.type == "Mesh") {
            const auto* counts = prim.attribute("faceVertexCounts");
            const auto* indices = prim.attribute("faceVertexIndices");
            const auto* points = prim.attribute("points");
            check(counts && indices && points && points->type == "point3f[]", prim, "mesh attributes missing");
            // The checks below read all three, so a mesh that lacks one ends here.
            if (!counts || !indices || !points)
                return;
            const std::vector<double> c = usdaNumbers(counts->value), x = usdaNumbers(indices->value);
            const size_t pointCount = tuples(points->value, 3);
            double sum = 0;
            for (double n : c)
                sum += n;
            // Each count is the number of corners of one face: counts of 3 and 4 need 7 indices.
            check(size_t(sum) == x.size(), prim, "face counts do not add up to the indices");
            // Valid indices run from 0 to pointCount - 1; the first bad one is enough, so a broken
            // mesh gives one error and not thousands.
            for (double index : x)
                if (index < 0 || size_t(index) >= pointCount) {
                    check(false, prim, "index beyond the points");
                    break;
                }
            // Normals and st are optional, but when present they go by point, not by face corner.
            if (const auto* normals = prim.attribute("normals"))
                check(tuples(normals->value, 3) == pointCount, prim, "one normal a point");
            if (const auto* st = prim.attribute("primvars:st"))
                check(st->type == "texCoord2f[]" && tuples(st->value, 2) == pointCount, prim, "one st a point");
            for (const auto& child : prim.children) {
                if (child->type != "GeomSubset")
                    continue;
                const auto* faces = child->attribute("indices");
                check(faces && child->attribute("material:binding"), *child, "subset without faces or material");
                // A subset lists faces by their place in faceVertexCounts, so with two faces only
                // 0 and 1 are valid.
                if (faces)
                    for (double face : usdaNumbers(faces->value))
                        if (face < 0 || size_t(face) >= c.size()) {
                            check(false, *child, "face beyond the mesh");
                            break;
                        }
            }
        }
        if (prim.type == "Shader") {
            const auto* id = prim.attribute("info:id");
            // The id must also be declared uniform, so a plain info:id fails too.
            check(id && id->uniform, prim, "shader without an id");
        }
    }
};

} // namespace quillotest
