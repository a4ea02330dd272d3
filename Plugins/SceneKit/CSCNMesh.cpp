/*
 * Converts an engine mesh into one geometry: a single interleaved vertex buffer for all sub-meshes
 * and an index list for each sub-mesh that can be drawn. `writeGeometrySources` runs first, as the
 * number of vertices it returns decides the index width and bounds each index in
 * `writeGeometryElements`. Both sides depend on one order of vertex sets: `vertexSets` lays them
 * out, and the index side rebuilds the same offsets by counting. A change to one without the other
 * would join the wrong vertices.
 */
#include "Plugins/SceneKit/CSCNMesh.h"

#include "Core/Export/CBaseExporter.h"
#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"

#include <Ogre.h>

#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

// The vertex sets in buffer order: the shared vertices once when a sub-mesh uses them, then the
// own vertices of the others in sub-mesh order.
std::vector<const Ogre::VertexData*> vertexSets(const Ogre::Mesh* mesh) {
    std::vector<const Ogre::VertexData*> sets;
    bool shared = false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j)
        shared = shared || mesh->getSubMesh(j)->useSharedVertices;
    // Added once however many sub-meshes use it, matching the single base of 0 that all of them
    // get on the index side.
    if (shared && mesh->sharedVertexData)
        sets.push_back(mesh->sharedVertexData);
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        // A sub-mesh without vertex data adds no set here and advances the base by nothing there.
        if (!sub->useSharedVertices && sub->vertexData)
            sets.push_back(sub->vertexData);
    }
    return sets;
}

// Bytes are appended in the machine's own order. The value must fit `Index`: the two-byte form is
// used for at most 65534 vertices, so the highest index it gets is 65533.
template <class Index> void appendIndex(std::vector<uint8_t>& out, uint32_t value) {
    const Index narrow = Index(value);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&narrow);
    out.insert(out.end(), bytes, bytes + sizeof(Index));
}

} // namespace

// On any failure the geometry stays null and the result is false; a mesh with vertices but nothing
// to draw is a failure too.
bool CSCNMesh::initWithOgreMesh(const Ogre::Mesh* mesh) {
    m_geometry.reset();
    if (!mesh)
        return false;
    m_name = mesh->getName();
    std::vector<usdz::GeometrySource> sources;
    const size_t vertexCount = writeGeometrySources(mesh, sources);
    if (vertexCount == 0 || sources.empty())
        return false;
    std::vector<usdz::GeometryElement> elements = writeGeometryElements(mesh, vertexCount);
    if (elements.empty())
        return false;
    m_geometry = std::make_shared<usdz::Geometry>(std::move(sources), std::move(elements));
    m_geometry->setName(m_name);
    return true;
}

// Returns the number of vertices in the combined buffer, or 0 when the mesh cannot be used.
size_t CSCNMesh::writeGeometrySources(const Ogre::Mesh* mesh, std::vector<usdz::GeometrySource>& sources) {
    sources.clear();
    if (!mesh || mesh->getNumSubMeshes() == 0)
        return 0;
    const std::vector<const Ogre::VertexData*> sets = vertexSets(mesh);
    bool anyPosition = false;
    for (const Ogre::VertexData* set : sets)
        anyPosition = anyPosition || set->vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!anyPosition)
        return 0;
    // The combined data is a new object owned here. Only its buffer at binding 0 is read, so all
    // elements have to lie interleaved in that one.
    std::unique_ptr<Ogre::VertexData> combined(CBaseExporter::createCombinedOgreVertexData(sets));
    if (!combined || !combined->vertexBufferBinding->isBufferBound(0))
        return 0;
    const Ogre::HardwareVertexBufferSharedPtr& buffer = combined->vertexBufferBinding->getBuffer(0);
    const size_t stride = buffer->getVertexSize(), count = combined->vertexCount;
    // One copy serves all sources, which share it and differ only in their offset. With position,
    // normal and texture coordinates packed as floats in that order, the stride is 32 and the
    // offsets are 0, 12 and 24.
    auto bytes = std::make_shared<std::vector<uint8_t>>(stride * count);
    buffer->readData(0, bytes->size(), bytes->data());
    // A point that is not a number would spoil every reader of the file: the mesh is left out.
    for (size_t v = 0; v < count; ++v) {
        float p[3];
        // Reads the position from the very start of each vertex, so the combined layout must put
        // it first.
        std::memcpy(p, bytes->data() + v * stride, sizeof p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return 0;
    }
    const Ogre::VertexDeclaration* declaration = combined->vertexDeclaration;
    // The component counts, with the four bytes per component set below, describe floats: a colour
    // is four of them, not one packed value. The combined buffer has to be laid out that way.
    const struct {
        Ogre::VertexElementSemantic engine;
        usdz::GeometrySource::Semantic semantic;
        uint8_t components;
    } blocks[] = {{Ogre::VES_POSITION, usdz::GeometrySource::Vertex, 3},
                  {Ogre::VES_NORMAL, usdz::GeometrySource::Normal, 3},
                  {Ogre::VES_DIFFUSE, usdz::GeometrySource::Color, 4},
                  {Ogre::VES_TEXTURE_COORDINATES, usdz::GeometrySource::Texcoord, 2}};
    // Semantics that the buffer lacks are left out. The search takes the first set of a semantic,
    // so further texture coordinate sets are not written.
    for (const auto& block : blocks)
        if (const Ogre::VertexElement* element = declaration->findElementBySemantic(block.engine)) {
            usdz::GeometrySource source;
            source.semantic = block.semantic;
            source.data = bytes;
            source.vectorCount = count;
            source.componentsPerVector = block.components;
            source.bytesPerComponent = 4;
            source.dataOffset = element->getOffset();
            source.dataStride = stride;
            sources.push_back(std::move(source));
        }
    return count;
}

// Gives one element for each drawable sub-mesh, with indexes shifted to the combined buffer.
std::vector<usdz::GeometryElement> CSCNMesh::writeGeometryElements(const Ogre::Mesh* mesh, size_t vertexCount) {
    std::vector<usdz::GeometryElement> elements;
    // 65535 is the engine's strip-restart index: it already takes four bytes.
    const bool wide = vertexCount > 65534;
    bool shared = false;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j)
        shared = shared || mesh->getSubMesh(j)->useSharedVertices;
    // Own vertices start after the shared ones. With 100 shared vertices, a first sub-mesh using
    // them and two others with 50 and 30 of their own, the bases are 0, 100 and 150.
    size_t ownBase = shared && mesh->sharedVertexData ? VertexDataVariantList::getReadableVertexCount(mesh->sharedVertexData) : 0;
    for (unsigned j = 0; j < mesh->getNumSubMeshes(); ++j) {
        const Ogre::SubMesh* sub = mesh->getSubMesh(j);
        size_t base = 0;
        if (!sub->useSharedVertices) {
            base = ownBase;
            // This has to happen before the checks that may skip the sub-mesh: its vertices are in
            // the buffer even when it has no indexes, and the next base must count them.
            ownBase += sub->vertexData ? VertexDataVariantList::getReadableVertexCount(sub->vertexData) : 0;
        }
        if (!sub->indexData || !sub->indexData->indexBuffer || sub->indexData->indexCount == 0)
            continue;
        auto view = IndexDataVariant::create(sub->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
        if (!view)
            continue;
        auto bytes = std::make_shared<std::vector<uint8_t>>();
        // Takes an index local to the sub-mesh and adds the base; callers have already checked the
        // sum against `vertexCount`.
        auto push = [&](uint32_t index) {
            if (wide)
                appendIndex<uint32_t>(*bytes, uint32_t(base + index));
            else
                appendIndex<uint16_t>(*bytes, uint32_t(base + index));
        };
        usdz::GeometryElement element;
        element.bytesPerIndex = wide ? 4 : 2;
        switch (sub->operationType) {
        case Ogre::RenderOperation::OT_LINE_LIST:
        case Ogre::RenderOperation::OT_LINE_STRIP: {
            LinesEnumerator lines(view, sub->operationType);
            uint32_t a = 0, b = 0;
            // A line with an end outside the vertices is dropped alone; the others stay.
            while (lines.isValid() && lines.getNextLine(a, b)) {
                if (base + a >= vertexCount || base + b >= vertexCount)
                    continue;
                push(a);
                push(b);
                ++element.primitiveCount;
            }
            element.primitive = usdz::GeometryElement::Line;
            break;
        }
        // A fan is unrolled into separate triangles, since the element is written as a plain list:
        // four fan indexes become two triangles with six indexes. As with lines, a triangle out of
        // range is dropped on its own.
        case Ogre::RenderOperation::OT_TRIANGLE_LIST:
        case Ogre::RenderOperation::OT_TRIANGLE_FAN: {
            TrianglesEnumerator triangles(view, sub->operationType);
            uint32_t a = 0, b = 0, c = 0;
            while (triangles.isValid() && triangles.getNextTriangle(a, b, c)) {
                if (base + a >= vertexCount || base + b >= vertexCount || base + c >= vertexCount)
                    continue;
                push(a);
                push(b);
                push(c);
                ++element.primitiveCount;
            }
            element.primitive = usdz::GeometryElement::Triangles;
            break;
        }
        case Ogre::RenderOperation::OT_TRIANGLE_STRIP: {
            // A strip is kept whole or not at all: one index outside the vertices would tear it.
            const size_t count = view->getCount();
            bool inside = true;
            for (size_t i = 0; i < count && inside; ++i)
                inside = base + view->at(i) < vertexCount;
            for (size_t i = 0; inside && i < count; ++i)
                push(view->at(i));
            // A strip of 5 indexes holds 3 triangles. The test for at least 3 also keeps the
            // unsigned subtraction from wrapping round for a strip of 0 or 1.
            element.primitiveCount = inside && count >= 3 ? count - 2 : 0;
            element.primitive = usdz::GeometryElement::TriangleStrip;
            break;
        }
        default:
            // Points and other types give no element; this `continue` goes on to the next
            // sub-mesh, past the code after the switch.
            continue;
        }
        // Reached with zero when each primitive was dropped or the strip was refused; such an
        // element would have nothing to draw.
        if (element.primitiveCount == 0)
            continue;
        // The buffer is handed over only now, because `push` writes through a reference to
        // `bytes`.
        element.data = std::move(bytes);
        elements.push_back(std::move(element));
    }
    return elements;
}

} // namespace zelkcore
