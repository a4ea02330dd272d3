/*
 * Writes a node tree as USD text: nodes become Xform prims, triangles Mesh prims, line elements
 * BasisCurves, and the materials share one scope. Top-level names and material paths are settled
 * before the first prim is written, because bindings name materials whose definitions come later
 * in the text. A nested writer then walks the tree depth-first and appends to one buffer, which
 * goes to the stream whenever it has grown large enough. A failing stream or a progress callback
 * that answers false ends the walk, and part of the output may have been written by then.
 */
#include "Platform/UsdZ/UsdaWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

namespace usdz {

namespace {

// The shortest text that reads back as the same value, in the value's own precision; a value that
// is not finite is written as 0 (adding zero turns -0 into 0).
template <class T>
void number(std::string& out, T value) {
    // Keeping the type matters: 0.1f is written as 0.1, but widened to double first it would read
    // 0.10000000149011612.
    static_assert(std::is_floating_point_v<T>);
    if (!std::isfinite(value))
        value = T(0);
    // The longest shortest-form double takes 24 characters, as in -2.2250738585072014e-308, so the
    // conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + T(0));
    out.append(buffer, result.ptr);
}

// The largest 64-bit value has 20 digits, which fit the buffer.
void integer(std::string& out, uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void indent(std::string& out, int depth) { out.append(size_t(depth) * 4, ' '); }

// A unique identifier among the names already given in one scope.
std::string uniqueIn(std::set<std::string>& taken, const std::string& name) {
    // The insert is both the test and the reservation. The names "a b" and "a-b" both turn into
    // a_b, so the second one becomes a_b_2; the suffixed name is tested in its turn.
    std::string candidate = UsdaWriter::identifier(name);
    for (int n = 2; !taken.insert(candidate).second; ++n)
        candidate = UsdaWriter::identifier(name) + "_" + std::to_string(n);
    return candidate;
}

const char* wrapToken(Material::Wrap wrap) {
    switch (wrap) {
    case Material::Repeat:
        return "repeat";
    case Material::Mirror:
        return "mirror";
    default:
        return "clamp";
    }
}

// An asset path; one holding "@" takes the triple quotes.
std::string assetPath(const std::string& path) {
    return path.find('@') == std::string::npos ? "@" + path + "@" : "@@@" + path + "@@@";
}

} // namespace

struct UsdaWriter::Context {
    std::string text;
    std::ostream* out = nullptr;
    // Material to its prim path, in order of first use.
    std::map<const Material*, std::string> materialPaths;
    // The map sorts by address, so this list is what carries the order of first use and keeps the
    // output independent of where materials lie in memory.
    std::vector<const Material*> materials;
    std::string materialScope;
    std::set<std::string> materialNames;

    // Writes only once more than 1,048,576 bytes have gathered, which keeps stream calls few. It
    // is called between finished pieces of text, so a single large mesh is held whole; the
    // remainder is left for the end of write().
    void flush() {
        if (text.size() > (1u << 20)) {
            out->write(text.data(), std::streamsize(text.size()));
            text.clear();
        }
    }
};

// Works byte by byte, so a character of two UTF-8 bytes gives two underscores. "2nd" becomes
// "_2nd", because an identifier cannot start with a digit, and an empty name becomes "_".
// Different names can end up equal; uniqueIn() separates them.
std::string UsdaWriter::identifier(const std::string& name) {
    std::string result;
    result.reserve(name.size() + 1);
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        result += ok ? c : '_';
    }
    if (result.empty() || (result[0] >= '0' && result[0] <= '9'))
        result.insert(result.begin(), '_');
    return result;
}

namespace {

// Visits a node before its children and tells materials apart by address, so two equal but
// separate objects are both listed. Null entries are skipped, and a material is listed whether or
// not an element wears it.
void collectMaterials(const Node& node, std::vector<const Material*>& list, std::set<const Material*>& seen) {
    if (node.geometry())
        for (const auto& material : node.geometry()->materials())
            if (material && seen.insert(material.get()).second)
                list.push_back(material.get());
    for (const auto& child : node.childNodes())
        collectMaterials(*child, list, seen);
}

// USD's matrix4d is row-vector too, so the rows go out as they are stored, without a transpose.
void writeMatrix(std::string& out, const Matrix4d& m) {
    out += "( ";
    for (int row = 0; row < 4; ++row) {
        out += row ? ", (" : "(";
        for (int col = 0; col < 4; ++col) {
            if (col)
                out += ", ";
            number(out, m[row * 4 + col]);
        }
        out += ')';
    }
    out += " )";
}

// `each(i)` appends entry i itself; the separators are added here. A count of zero gives "[]".
template <class Each> void writeArray(std::string& out, size_t count, Each&& each) {
    out += '[';
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out += ", ";
        each(i);
    }
    out += ']';
}

// The tuple width is the caller's, not the source's: missing components come out as 0 through
// component(), and extra ones, such as a colour's alpha, are dropped.
void writeTuples(std::string& out, const GeometrySource& source, unsigned components) {
    writeArray(out, source.vectorCount, [&](size_t v) {
        out += '(';
        for (unsigned k = 0; k < components; ++k) {
            if (k)
                out += ", ";
            number(out, source.component(v, k));
        }
        out += ')';
    });
}

// The triangles of an element as vertex index triples; strips alternate their winding.
void trianglesOf(const GeometryElement& element, size_t vertexCount, std::vector<uint32_t>& out) {
    const size_t count = element.indexCount();
    // A triangle with an index past the vertices is dropped whole, so the rest of the mesh stays
    // valid.
    auto push = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (a < vertexCount && b < vertexCount && c < vertexCount)
            out.insert(out.end(), {a, b, c});
    };
    if (element.primitive == GeometryElement::Triangles) {
        // Leftover indices are ignored: 7 indices give 2 triangles.
        for (size_t i = 0; i + 2 < count; i += 3)
            push(element.index(i), element.index(i + 1), element.index(i + 2));
    } else if (element.primitive == GeometryElement::TriangleStrip) {
        // Indices 0, 1, 2, 3 give (0, 1, 2) and then (2, 1, 3), so both face the same way. The
        // parity follows the position in the strip, so a dropped triangle does not flip the ones
        // after it.
        for (size_t i = 0; i + 2 < count; ++i) {
            if (i & 1)
                push(element.index(i + 1), element.index(i), element.index(i + 2));
            else
                push(element.index(i), element.index(i + 1), element.index(i + 2));
        }
    }
}

// One array attribute per vertex, under its declaration ("normal3f[] normals", ...).
void writeVertexAttribute(std::string& out, const std::string& declaration, const GeometrySource& source,
                          int width, int depth) {
    // Vertex interpolation pairs value i with point i, so the source has to carry as many vectors
    // as the positions do.
    indent(out, depth);
    out += declaration;
    out += " = ";
    writeTuples(out, source, width);
    out += " (\n";
    indent(out, depth + 1);
    out += "interpolation = \"vertex\"\n";
    indent(out, depth);
    out += ")\n";
}

// Needs a Vertex source, which is dereferenced untested; Writer::node() checks for one before any
// geometry is written.
void writeVertexPrimvars(std::string& out, const Geometry& geometry, int depth) {
    if (const GeometrySource* normals = geometry.source(GeometrySource::Normal))
        writeVertexAttribute(out, "normal3f[] normals", *normals, 3, depth);
    const GeometrySource* positions = geometry.source(GeometrySource::Vertex);
    indent(out, depth);
    out += "point3f[] points = ";
    writeTuples(out, *positions, 3);
    out += '\n';
    if (const GeometrySource* colours = geometry.source(GeometrySource::Color))
        writeVertexAttribute(out, "color3f[] primvars:displayColor", *colours, 3, depth);
    if (const GeometrySource* uvs = geometry.source(GeometrySource::Texcoord))
        writeVertexAttribute(out, "texCoord2f[] primvars:st", *uvs, 2, depth);
}

} // namespace

// Only the root's children become prims; its own transform and geometry are not written. True
// means that the whole text reached the stream and the final flush succeeded.
bool UsdaWriter::write(const Node& root, std::ostream& out, const Progress& progress) {
    if (!out)
        return false;
    Context context;
    context.out = &out;
    std::string& text = context.text;
    std::set<std::string> topNames;
    std::vector<std::string> topIdentifiers;
    // Named up front, since the header's defaultPrim and the material paths both need the first
    // identifier. The list runs parallel to the root's children.
    for (const auto& child : root.childNodes())
        topIdentifiers.push_back(uniqueIn(topNames, child->name()));

    text += "#usda 1.0\n(\n";
    if (!topIdentifiers.empty())
        text += "    defaultPrim = \"" + topIdentifiers.front() + "\"\n";
    text += "    metersPerUnit = ";
    number(text, metersPerUnit);
    text += "\n    upAxis = \"" + upAxis + "\"\n)\n";

    {
        std::set<const Material*> seen;
        collectMaterials(root, context.materials, seen);
    }
    // The scope lies inside the default prim because a reference to the file brings in only that
    // prim's subtree; materials beside it would be lost to the bindings.
    if (!topIdentifiers.empty()) {
        context.materialScope = "/" + topIdentifiers.front() + "/qllo_materials";
        // Every material in the tree gets its path here, so the later operator[] lookups find an
        // entry rather than inserting an empty path.
        for (const Material* material : context.materials)
            context.materialPaths[material] =
                context.materialScope + "/" + uniqueIn(context.materialNames, material->name);
    }

    struct Writer {
        Context& context;
        const Progress& progress;

        // Writes one node with its geometry and, by recursion, its children. Only the first
        // top-level node is the default one, and it also closes with the material scope. False
        // stops all the callers up the tree.
        bool node(const Node& node, const std::string& name, const std::string& path, int depth, bool isDefault) {
            std::string& text = context.text;
            text += '\n';
            indent(text, depth);
            text += "def Xform \"" + name + "\"\n";
            indent(text, depth);
            text += "{\n";
            indent(text, depth + 1);
            text += "matrix4d xformOp:transform = ";
            writeMatrix(text, node.transform());
            text += '\n';
            indent(text, depth + 1);
            text += "uniform token[] xformOpOrder = [\"xformOp:transform\"]\n";
            // Children and geometry prims are siblings in USD, so they draw on one set of names.
            // Reserving the scope's name turns a child called "qllo_materials" into
            // "qllo_materials_2" under the default prim.
            std::set<std::string> names;
            if (isDefault)
                names.insert("qllo_materials");
            std::vector<std::string> childNames;
            // Children are named before the geometry, so in a clash the child keeps the plain name
            // and the mesh takes the suffix.
            for (const auto& child : node.childNodes())
                childNames.push_back(uniqueIn(names, child->name()));
            if (node.geometry() && node.geometry()->source(GeometrySource::Vertex)) {
                if (!geometry(*node.geometry(), names, depth + 1))
                    return false;
                // Progress is asked once after each geometry; nodes without positions do not
                // count.
                if (progress && !progress())
                    return false;
            }
            for (size_t i = 0; i < node.childNodes().size(); ++i)
                if (!this->node(*node.childNodes()[i], childNames[i], path + "/" + childNames[i], depth + 1, false))
                    return false;
            if (isDefault)
                materials(depth + 1);
            indent(text, depth);
            text += "}\n";
            context.flush();
            // A write that failed in flush() shows here and ends the walk early.
            return bool(*context.out);
        }

        // Gathers all elements first, then writes at most one Mesh and one BasisCurves over the
        // same vertices. The names it uses are added to the node's own set.
        bool geometry(const Geometry& geometry, std::set<std::string>& names, int depth) {
            std::string& text = context.text;
            const size_t vertexCount = geometry.source(GeometrySource::Vertex)->vectorCount;
            // Faces by element, and the elements' lines.
            std::vector<uint32_t> triangles;
            // Holds one entry for each element, even an empty one, because the element's position
            // chooses its material. Elements of 2 triangles, some lines and 3 triangles give (0,
            // 2), (2, 2) and (2, 5); with two materials, the last element wears material 0.
            std::vector<std::pair<size_t, size_t>> faceRanges;
            std::vector<uint32_t> lines;
            for (const GeometryElement& element : geometry.elements()) {
                const size_t first = triangles.size() / 3;
                if (element.primitive == GeometryElement::Line) {
                    const size_t count = element.indexCount();
                    // Indices are taken in pairs; an odd last index and a segment with an end past
                    // the vertices are left out.
                    for (size_t i = 0; i + 1 < count; i += 2)
                        if (element.index(i) < vertexCount && element.index(i + 1) < vertexCount)
                            lines.insert(lines.end(), {element.index(i), element.index(i + 1)});
                } else {
                    trianglesOf(element, vertexCount, triangles);
                }
                faceRanges.emplace_back(first, triangles.size() / 3);
            }
            const std::string base = geometry.name().empty() ? "geometry" : geometry.name();
            const auto& materials = geometry.materials();
            if (!triangles.empty()) {
                const std::string name = uniqueIn(names, base);
                text += '\n';
                indent(text, depth);
                text += "def Mesh \"" + name + "\"\n";
                indent(text, depth);
                text += "{\n";
                // USD keeps this flag on the mesh rather than on the material, so the first
                // material decides for all the faces.
                const bool doubleSided = !materials.empty() && materials.front() && materials.front()->doubleSided;
                indent(text, depth + 1);
                text += doubleSided ? "uniform bool doubleSided = 1\n" : "uniform bool doubleSided = 0\n";
                indent(text, depth + 1);
                text += "int[] faceVertexCounts = ";
                writeArray(text, triangles.size() / 3, [&](size_t) { text += '3'; });
                text += '\n';
                indent(text, depth + 1);
                text += "int[] faceVertexIndices = ";
                writeArray(text, triangles.size(), [&](size_t i) { integer(text, triangles[i]); });
                text += '\n';
                writeVertexPrimvars(text, geometry, depth + 1);
                indent(text, depth + 1);
                // USD's default scheme is Catmull-Clark, which would smooth the mesh and set the
                // written normals aside.
                text += "uniform token subdivisionScheme = \"none\"\n";
                // One subset a material: element i wears material i modulo the list.
                if (!materials.empty()) {
                    // Elements that wear the same material are merged into one subset. The map
                    // sorts by address, so `order` keeps the subsets in the order of first use.
                    std::map<const Material*, std::vector<size_t>> faces;
                    std::vector<const Material*> order;
                    for (size_t e = 0; e < faceRanges.size(); ++e) {
                        const Material* material = materials[e % materials.size()].get();
                        // Faces with a null material get no subset, and elements without faces
                        // would only make an empty one.
                        if (!material || faceRanges[e].first == faceRanges[e].second)
                            continue;
                        auto [it, fresh] = faces.try_emplace(material);
                        if (fresh)
                            order.push_back(material);
                        for (size_t f = faceRanges[e].first; f < faceRanges[e].second; ++f)
                            it->second.push_back(f);
                    }
                    for (size_t s = 0; s < order.size(); ++s) {
                        text += '\n';
                        indent(text, depth + 1);
                        text += "def GeomSubset \"subset_" + std::to_string(s) + "\" (\n";
                        indent(text, depth + 2);
                        text += "prepend apiSchemas = [\"MaterialBindingAPI\"]\n";
                        indent(text, depth + 1);
                        text += ")\n";
                        indent(text, depth + 1);
                        text += "{\n";
                        indent(text, depth + 2);
                        text += "uniform token elementType = \"face\"\n";
                        indent(text, depth + 2);
                        // Renderers look for material bindings on the subsets of this family.
                        text += "uniform token familyName = \"materialBind\"\n";
                        indent(text, depth + 2);
                        text += "int[] indices = ";
                        const std::vector<size_t>& list = faces[order[s]];
                        // These are face numbers within the mesh, not vertex indices.
                        writeArray(text, list.size(), [&](size_t i) { integer(text, list[i]); });
                        text += '\n';
                        indent(text, depth + 2);
                        text += "rel material:binding = <" + context.materialPaths[order[s]] + ">\n";
                        indent(text, depth + 1);
                        text += "}\n";
                    }
                }
                indent(text, depth);
                text += "}\n";
                // Lets a finished mesh leave the buffer before the lines and the children are
                // appended.
                context.flush();
            }
            if (!lines.empty()) {
                const std::string name = uniqueIn(names, base + "_lines");
                text += '\n';
                indent(text, depth);
                text += "def BasisCurves \"" + name + "\"\n";
                indent(text, depth);
                text += "{\n";
                indent(text, depth + 1);
                text += "uniform token type = \"linear\"\n";
                indent(text, depth + 1);
                text += "int[] curveVertexCounts = ";
                // BasisCurves has no index array, so each segment is a curve of its own with two
                // points.
                writeArray(text, lines.size() / 2, [&](size_t) { text += '2'; });
                text += '\n';
                indent(text, depth + 1);
                text += "point3f[] points = ";
                const GeometrySource& positions = *geometry.source(GeometrySource::Vertex);
                // Writes the position behind each index, so a vertex shared by two segments
                // appears twice: the pairs 0, 1 and 1, 2 give four points.
                writeArray(text, lines.size(), [&](size_t i) {
                    text += '(';
                    for (unsigned k = 0; k < 3; ++k) {
                        if (k)
                            text += ", ";
                        number(text, positions.component(lines[i], k));
                    }
                    text += ')';
                });
                text += '\n';
                // The curves of all line elements form one prim, which takes the first material; a
                // null one leaves it unbound.
                if (!materials.empty() && materials.front()) {
                    indent(text, depth + 1);
                    text += "rel material:binding = <" + context.materialPaths[materials.front().get()] + ">\n";
                }
                indent(text, depth);
                text += "}\n";
            }
            return true;
        }

        // Writes no scope at all when the tree has no materials.
        void materials(int depth) {
            if (context.materials.empty())
                return;
            std::string& text = context.text;
            text += '\n';
            indent(text, depth);
            text += "def Scope \"qllo_materials\"\n";
            indent(text, depth);
            text += "{\n";
            for (const Material* material : context.materials)
                this->material(*material, context.materialPaths[material], depth + 1);
            indent(text, depth);
            text += "}\n";
        }

        // Writes a preview-surface network. A plain colour needs one shader; a texture adds three,
        // chained from the coordinate reader through the transform and the texture to the surface.
        void material(const Material& material, const std::string& path, int depth) {
            std::string& text = context.text;
            // Identifiers hold no slash, so the text after the last one is the material's name.
            const std::string name = path.substr(path.rfind('/') + 1);
            // `extra` counts the indent levels below the material's own.
            auto line = [&](int extra, const std::string& content) {
                indent(text, depth + extra);
                text += content;
                text += '\n';
            };
            text += '\n';
            line(0, "def Material \"" + name + "\"");
            line(0, "{");
            line(1, "token outputs:surface.connect = <" + path + "/PreviewSurface.outputs:surface>");
            text += '\n';
            line(1, "def Shader \"PreviewSurface\"");
            line(1, "{");
            line(2, "uniform token info:id = \"UsdPreviewSurface\"");
            std::string value;
            if (material.diffuseTexture.empty()) {
                value = "color3f inputs:diffuseColor = (";
                for (int k = 0; k < 3; ++k) {
                    if (k)
                        value += ", ";
                    // The clamp follows the scaling: 0.8 at intensity 1.5 gives 1.2 and is written
                    // as 1. A NaN passes through the clamp and is written as 0. The colour's
                    // fourth component is not used.
                    number(value, std::clamp(material.diffuseColor[size_t(k)] * material.diffuseIntensity, 0.0f, 1.0f));
                }
                value += ')';
                line(2, value);
            } else {
                line(2, "color3f inputs:diffuseColor.connect = <" + path + "/DiffuseTexture.outputs:rgb>");
            }
            value = "float inputs:metallic = ";
            number(value, std::clamp(material.metalness, 0.0f, 1.0f));
            line(2, value);
            value = "float inputs:opacity = ";
            // Passed on without inversion, since 1 means opaque on both sides.
            number(value, std::clamp(material.transparency, 0.0f, 1.0f));
            line(2, value);
            value = "float inputs:roughness = ";
            number(value, std::clamp(material.roughness, 0.0f, 1.0f));
            line(2, value);
            line(2, "int inputs:useSpecularWorkflow = 0");
            line(2, "token outputs:surface");
            line(1, "}");
            if (!material.diffuseTexture.empty()) {
                // UsdTransform2d scales, then rotates, then translates, so the 2x2 part is read as
                // rows (sx cos, sx sin) and (-sy sin, sy cos). Only these parts are kept: a shear
                // is not carried over.
                const auto& m = material.contentsTransform;
                const double sx = std::hypot(m[0], m[1]);
                const double angle = std::atan2(m[1], m[0]);
                // Projecting the second row onto the turned v axis keeps the sign, which a length
                // would lose. For a mirror in u, with m[0] = -1 and m[5] = 1, the angle is 180
                // degrees, sx is 1 and sy is -1, which together give the mirror back.
                const double sy = -std::sin(angle) * m[4] + std::cos(angle) * m[5];
                text += '\n';
                line(1, "def Shader \"DiffuseTexture\"");
                line(1, "{");
                line(2, "uniform token info:id = \"UsdUVTexture\"");
                line(2, "asset inputs:file = " + assetPath(material.diffuseTexture));
                line(2, "float2 inputs:st.connect = <" + path + "/TextureTransform.outputs:result>");
                line(2, std::string("token inputs:wrapS = \"") + wrapToken(material.wrapS) + "\"");
                line(2, std::string("token inputs:wrapT = \"") + wrapToken(material.wrapT) + "\"");
                value = "float4 inputs:scale = (";
                // The intensity scales red, green and blue without a clamp here; alpha keeps the
                // factor 1.
                for (int k = 0; k < 3; ++k) {
                    number(value, material.diffuseIntensity);
                    value += ", ";
                }
                value += "1)";
                line(2, value);
                line(2, "float3 outputs:rgb");
                line(1, "}");
                text += '\n';
                line(1, "def Shader \"TextureTransform\"");
                line(1, "{");
                line(2, "uniform token info:id = \"UsdTransform2d\"");
                line(2, "float2 inputs:in.connect = <" + path + "/TextureCoordinates.outputs:result>");
                value = "float inputs:rotation = ";
                // The shader takes degrees, while atan2 gives radians: a quarter turn becomes 90.
                number(value, angle * 180.0 / 3.14159265358979323846);
                line(2, value);
                value = "float2 inputs:scale = (";
                number(value, sx);
                value += ", ";
                number(value, sy);
                value += ')';
                line(2, value);
                value = "float2 inputs:translation = (";
                // The translation lies in the matrix's last row. A vertical flip with m[5] = -1
                // and m[13] = 1 gives scale (1, -1) and translation (0, 1), so v = 0.25 goes to
                // 0.75.
                number(value, m[12]);
                value += ", ";
                number(value, m[13]);
                value += ')';
                line(2, value);
                line(2, "float2 outputs:result");
                line(1, "}");
                text += '\n';
                line(1, "def Shader \"TextureCoordinates\"");
                line(1, "{");
                line(2, "uniform token info:id = \"UsdPrimvarReader_float2\"");
                // Must match the "primvars:st" that writeVertexPrimvars() declares, or the texture
                // finds no coordinates.
                line(2, "string inputs:varname = \"st\"");
                line(2, "float2 outputs:result");
                line(1, "}");
            }
            line(0, "}");
        }
    };

    Writer writer{context, progress};
    // The index pairs each child with the identifier reserved for it; the first child is the one
    // named as defaultPrim.
    for (size_t i = 0; i < root.childNodes().size(); ++i)
        if (!writer.node(*root.childNodes()[i], topIdentifiers[i], "/" + topIdentifiers[i], 0, i == 0))
            return false;
    // Writes what stayed below the threshold. The stream is flushed before its state is read, so
    // that an error in handing over the last bytes also counts.
    out.write(text.data(), std::streamsize(text.size()));
    out.flush();
    return bool(out);
}

} // namespace usdz
