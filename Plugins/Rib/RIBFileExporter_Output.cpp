// The RenderMan requests as text, one operation a request.
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"

#include <OgreMatrix4.h>
#include <OgreSubMesh.h>
#include <OgreVertexIndexData.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

// "nan" and "inf" are no numbers to a reader: the whole scene would be lost for one value.
double number(float value) { return std::isfinite(value) ? double(value) : 0.0; }

} // namespace

// Makes a string literal for the scene file, outer quotes included, so callers must not add their
// own. The path C:\tex comes out as "C:\\tex"; unescaped, the backslash would swallow the letter
// after it.
std::string RIBFileExporter::quoted(const std::string& text) {
    std::string result;
    result.reserve(text.size() + 2);
    result += '"';
    for (const char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters. As unsigned they go through unchanged, which keeps UTF-8 names
        // whole.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': result += "\\\""; break;
        case '\\': result += "\\\\"; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        default:
            if (byte < 0x20 || byte == 0x7f) {
                // A reader takes three octal digits after a backslash for that byte.
                const char digits[] = {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)),
                                       char('0' + (byte & 7))};
                // Always three digits, so that a digit following in the text is not read as part
                // of the code: byte 0x1b becomes \033 and 0x7f becomes \177. The array has no
                // terminating zero, hence the explicit length.
                result.append(digits, sizeof digits);
            } else {
                result += c;
            }
        }
    }
    result += '"';
    return result;
}

// Writes name and value pairs and ends the request's line. The three arrays run in parallel and
// need at least count entries, and each type must match what its pointer refers to, since the cast
// is not checked. The file must be open; the callers test that.
void RIBFileExporter::ProcessParams(int count, const char* const names[], const void* const values[],
                                    const PARAM_TYPE types[]) {
    for (int i = 0; i < count; ++i) {
        std::fprintf(m_file, "%s ", quoted(names[i] ? names[i] : "").c_str());
        const void* value = values[i];
        // A null value leaves the name standing alone and the loop goes on to the next pair.
        if (!value)
            continue;
        switch (types[i]) {
        case PARAM_FLOAT:
            // %g keeps six significant digits, so 1234567 is written as 1.23457e+06.
            std::fprintf(m_file, "%g ", number(*static_cast<const float*>(value)));
            break;
        case PARAM_STRING:
            std::fprintf(m_file, "%s ", quoted(static_cast<const char*>(value)).c_str());
            break;
        // The pointer must lead to three floats in a row.
        case PARAM_FLOAT3: {
            const auto* v = static_cast<const float*>(value);
            std::fprintf(m_file, "[%g %g %g] ", number(v[0]), number(v[1]), number(v[2]));
            break;
        }
        default:
            break;
        }
    }
    std::fputc('\n', m_file);
}

// Common form of the requests that take a name and a parameter list, for example: Surface
// "diffuse" "float Ka" 0.5. Its test of the file also covers ProcessParams.
void RIBFileExporter::Request(const char* request, const char* name, int count, const char* const names[],
                              const void* const values[], const PARAM_TYPE types[]) {
    if (!m_file)
        return;
    std::fprintf(m_file, "%s %s ", request, quoted(name ? name : "").c_str());
    ProcessParams(count, names, values, types);
}

// Inside this body the parameter hides the helper number(). Nothing here tracks open blocks, so
// each Begin of this group needs its End from the caller, in proper nesting.
void RIBFileExporter::I_FrameBegin(int number) {
    if (m_file)
        std::fprintf(m_file, "FrameBegin %d\n", number);
}

void RIBFileExporter::I_FrameEnd() {
    if (m_file)
        std::fputs("FrameEnd\n", m_file);
}

// RenderMan fixes the options and the camera at this point: format, projection, hider, display and
// pixel samples have to be written before it, lights and geometry after it.
void RIBFileExporter::I_WorldBegin() {
    if (m_file)
        std::fputs("WorldBegin\n", m_file);
}

void RIBFileExporter::I_WorldEnd() {
    if (m_file)
        std::fputs("WorldEnd\n", m_file);
}

// Saves all attributes together with the current transformation, so colour, surface and visibility
// set inside end with the block.
void RIBFileExporter::I_AttributeBegin() {
    if (m_file)
        std::fputs("AttributeBegin\n", m_file);
}

void RIBFileExporter::I_AttributeEnd() {
    if (m_file)
        std::fputs("AttributeEnd\n", m_file);
}

// Saves the transformation only; a colour or surface set inside remains after the end.
void RIBFileExporter::I_TransformBegin() {
    if (m_file)
        std::fputs("TransformBegin\n", m_file);
}

void RIBFileExporter::I_TransformEnd() {
    if (m_file)
        std::fputs("TransformEnd\n", m_file);
}

void RIBFileExporter::I_Hider(const char* name, int count, const char* const names[], const void* const values[],
                              const PARAM_TYPE types[]) {
    Request("Hider", name, count, names, values, types);
}

void RIBFileExporter::I_Display(const char* name, int count, const char* const names[], const void* const values[],
                                const PARAM_TYPE types[]) {
    Request("Display", name, count, names, values, types);
}

void RIBFileExporter::I_Format(int width, int height, float aspect) {
    if (m_file)
        std::fprintf(m_file, "Format %d %d %g\n", width, height, number(aspect));
}

void RIBFileExporter::I_Projection(const char* name, int count, const char* const names[],
                                   const void* const values[], const PARAM_TYPE types[]) {
    Request("Projection", name, count, names, values, types);
}

void RIBFileExporter::I_ShadingInterpolation(const char* name) {
    if (m_file)
        std::fprintf(m_file, "ShadingInterpolation %s \n", quoted(name ? name : "").c_str());
}

void RIBFileExporter::I_Attribute(const char* name, int count, const char* const names[], const void* const values[],
                                  const PARAM_TYPE types[]) {
    Request("Attribute", name, count, names, values, types);
}

// Does not go through Request because the light's handle stands between shader name and
// parameters. The counter is raised first and used in both lines, so with the counter at 2 the
// light is defined and switched on as "light3". Illuminate is an attribute, so inside an attribute
// block the light is on only until that block ends.
void RIBFileExporter::I_LightSource(const char* shader, int count, const char* const names[],
                                    const void* const values[], const PARAM_TYPE types[]) {
    if (!m_file)
        return;
    ++m_lightCounter;
    std::fprintf(m_file, "LightSource %s \"light%d\" ", quoted(shader ? shader : "").c_str(), m_lightCounter);
    ProcessParams(count, names, values, types);
    std::fprintf(m_file, "Illuminate \"light%d\" 1 \n", m_lightCounter);
}

void RIBFileExporter::I_Surface(const char* shader, int count, const char* const names[], const void* const values[],
                                const PARAM_TYPE types[]) {
    Request("Surface", shader, count, names, values, types);
}

void RIBFileExporter::I_Color(float r, float g, float b) {
    if (m_file)
        std::fprintf(m_file, "Color [%g %g %g]\n", number(r), number(g), number(b));
}

void RIBFileExporter::I_Opacity(float r, float g, float b) {
    if (m_file)
        std::fprintf(m_file, "Opacity %g %g %g\n", number(r), number(g), number(b));
}

void RIBFileExporter::I_Sides(int sides) {
    if (m_file)
        std::fprintf(m_file, "Sides %d\n", sides);
}

void RIBFileExporter::I_PixelSamples(float x, float y) {
    if (m_file)
        std::fprintf(m_file, "PixelSamples %g %g\n", number(x), number(y));
}

// Ogre multiplies column vectors and keeps the translation in the last column, while RenderMan
// takes row vectors with the translation in the last row. Writing column by column gives the
// transposed matrix: a move by (5, 6, 7) ends the list with 5 6 7 1.
void RIBFileExporter::WriteMatrix(const char* request, const Ogre::Matrix4& matrix) {
    if (!m_file)
        return;
    std::fprintf(m_file, "%s [", request);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            std::fprintf(m_file, "%g ", number(matrix[row][column]));
    std::fputs("]\n", m_file);
}

// Replaces the current transformation, whereas I_ConcatTransform below adds to it and so depends
// on what was written before.
void RIBFileExporter::I_Transform(const Ogre::Matrix4& matrix) { WriteMatrix("Transform", matrix); }

void RIBFileExporter::I_ConcatTransform(const Ogre::Matrix4& matrix) { WriteMatrix("ConcatTransform", matrix); }

void RIBFileExporter::I_Translate(float x, float y, float z) {
    if (m_file)
        std::fprintf(m_file, "Translate %g %g %g\n", number(x), number(y), number(z));
}

// The angle is in degrees, so radians from Ogre have to be converted first.
void RIBFileExporter::I_Rotate(float degrees, float x, float y, float z) {
    if (m_file)
        std::fprintf(m_file, "Rotate %g %g %g %g\n", number(degrees), number(x), number(y), number(z));
}

// Appends to indices without clearing it, so several submeshes can be gathered into one mesh,
// provided that they share the same vertex data. A submesh without usable index data adds nothing.
void RIBFileExporter::AddSubMesh(const Ogre::SubMesh* subMesh, std::vector<uint32_t>& indices, size_t vertexCount) {
    if (!subMesh || !subMesh->indexData || subMesh->indexData->indexCount == 0 || !subMesh->indexData->indexBuffer)
        return;
    const size_t count = subMesh->indexData->indexCount;
    const auto type = subMesh->operationType;
    // Only an estimate for the memory: a list of 7 indices holds 2 triangles and needs 6 entries,
    // a strip or fan of 10 has up to 8 triangles and needs 24. The test for more than 2 keeps the
    // unsigned subtraction from wrapping round.
    if (type == Ogre::RenderOperation::OT_TRIANGLE_LIST)
        indices.reserve(indices.size() + count / 3 * 3);
    else if (count > 2)
        indices.reserve(indices.size() + (count - 2) * 3);
    TrianglesEnumerator enumerator(IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY),
                                   type);
    if (!enumerator.isValid())
        return;
    // The limit matters because I_PointsPolygons gives up the whole mesh over a single index that
    // is not below its vertex count.
    enumerator.forEachTriangleBelow(vertexCount, [&](uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    });
}

// Writes a triangle mesh with only the vertices that the indices use. Those are renumbered without
// gaps, and the vertex lists follow the same order. Indices beyond the last full triangle are
// dropped: 8 indices give 2 triangles.
void RIBFileExporter::I_PointsPolygons(const Ogre::VertexData* vertexData, const std::vector<uint32_t>& indices) {
    if (!m_file || !vertexData || indices.size() < 3)
        return;
    const size_t triangles = indices.size() / 3;
    const size_t used = triangles * 3;
    const size_t vertexCount = VertexDataVariantList::getReadableVertexCount(vertexData);
    // Compact numbers by ascending vertex index: mark the used vertices, then number them.
    std::vector<int32_t> compact(vertexCount, -1);
    // All indices are checked before the first character is written, so a bad one leaves no
    // half-finished request in the scene.
    for (size_t i = 0; i < used; ++i) {
        if (indices[i] >= vertexCount)
            return;
        compact[indices[i]] = 0;
    }
    std::vector<uint32_t> order;
    // For the indices 7 2 9, order becomes 2 7 9 and the triangle is written as 1 0 2. The 0 set
    // as a mark is replaced by the final number; each vertex is visited once, so the two meanings
    // do not mix.
    for (size_t v = 0; v < vertexCount; ++v)
        if (compact[v] == 0) {
            compact[v] = int32_t(order.size());
            order.push_back(uint32_t(v));
        }

    std::fputs("PointsPolygons [", m_file);
    // One vertex count per face; the renderer derives the number of faces from the length of this
    // list.
    for (size_t t = 0; t < triangles; ++t)
        std::fputs("3 ", m_file);
    std::fputs("] [ ", m_file);
    for (size_t i = 0; i < used; ++i)
        std::fprintf(m_file, "%d ", compact[indices[i]]);
    std::fputs("]\n", m_file);

    VertexDataVariantList readers;
    struct List {
        const char* name;
        Ogre::VertexElementSemantic semantic;
        int components;
    };
    // Normals or texture coordinates that the mesh lacks are left out and the request goes on
    // without them.
    for (const List& list : {List{"P", Ogre::VES_POSITION, 3}, List{"N", Ogre::VES_NORMAL, 3},
                             List{"st", Ogre::VES_TEXTURE_COORDINATES, 2}}) {
        auto reader = VertexDataVariantList::create(readers, vertexData, list.semantic);
        if (!reader || !reader->isPresent())
            continue;
        std::fprintf(m_file, "\"%s\" [", list.name);
        // Walking order puts the data of compact number k at place k of each list, which is what
        // the indices above refer to.
        for (uint32_t v : order) {
            if (list.components == 3)
                std::fprintf(m_file, "%g %g %g ", number(reader->get(v, 0)), number(reader->get(v, 1)),
                             number(reader->get(v, 2)));
            else
                std::fprintf(m_file, "%g %g ", number(reader->get(v, 0)), number(reader->get(v, 1)));
        }
        std::fputs("]\n", m_file);
    }
    std::fputc('\n', m_file);
}

} // namespace zelkcore
