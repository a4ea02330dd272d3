#pragma once

#include "Platform/UsdZ/UsdMaterial.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usdz {

// One vertex attribute over a byte buffer that several sources (and geometry copies) share.
struct GeometrySource {
    enum Semantic : uint8_t { Vertex, Normal, Color, Texcoord };
    Semantic semantic = Vertex;
    std::shared_ptr<const std::vector<uint8_t>> data;
    size_t vectorCount = 0;
    // Components are 32-bit floats.
    uint8_t componentsPerVector = 3;
    uint8_t bytesPerComponent = 4;
    size_t dataOffset = 0;
    size_t dataStride = 0;

    // Component `k` of vector `v`; 0 outside the buffer.
    float component(size_t v, unsigned k) const;
};

// One list of primitives over the geometry's vertices, with 16- or 32-bit indices.
struct GeometryElement {
    enum Primitive : uint8_t { Triangles = 0, TriangleStrip = 1, Line = 2 };
    Primitive primitive = Triangles;
    std::shared_ptr<const std::vector<uint8_t>> data;
    size_t primitiveCount = 0;
    uint8_t bytesPerIndex = 2;

    size_t indexCount() const;
    uint32_t index(size_t i) const;
};

// Vertex sources and elements shared between copies; each copy has its own material list, and
// element i wears material i modulo the list's length.
class Geometry {
public:
    Geometry(std::vector<GeometrySource> sources, std::vector<GeometryElement> elements);

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::vector<GeometrySource>& sources() const { return m_sources; }
    const std::vector<GeometryElement>& elements() const { return m_elements; }
    // The source of the semantic, or null.
    const GeometrySource* source(GeometrySource::Semantic semantic) const;

    // Another geometry over the same data with a copy of the material list.
    std::shared_ptr<Geometry> copy() const;
    const std::vector<std::shared_ptr<const Material>>& materials() const { return m_materials; }
    // At `index`, or at the end when the list is shorter.
    void insertMaterial(std::shared_ptr<const Material> material, size_t index);

private:
    std::string m_name;
    std::vector<GeometrySource> m_sources;
    std::vector<GeometryElement> m_elements;
    std::vector<std::shared_ptr<const Material>> m_materials;
};

} // namespace usdz
