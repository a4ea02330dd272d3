/*
 * Reads floats and indices out of shared byte buffers and manages a geometry's material list.
 */
#include "Platform/UsdZ/UsdGeometry.h"

#include <cstring>

namespace usdz {

float GeometrySource::component(size_t v, unsigned k) const {
    // With offset 12 and stride 24, component 1 of vector 2 starts at 12 + 48 + 4 = 64, so the
    // buffer needs at least 68 bytes.
    const size_t at = dataOffset + v * dataStride + size_t(k) * bytesPerComponent;
    if (!data || k >= componentsPerVector || bytesPerComponent != 4 || at + 4 > data->size())
        return 0.0f;
    float value = 0.0f;
    std::memcpy(&value, data->data() + at, 4);
    return value;
}

size_t GeometryElement::indexCount() const { return data && bytesPerIndex ? data->size() / bytesPerIndex : 0; }

// Does no bounds check: `i` must stay below indexCount(). The copy through memcpy avoids an
// unaligned read.
uint32_t GeometryElement::index(size_t i) const {
    if (bytesPerIndex == 2) {
        uint16_t value = 0;
        std::memcpy(&value, data->data() + i * 2, 2);
        return value;
    }
    uint32_t value = 0;
    std::memcpy(&value, data->data() + i * 4, 4);
    return value;
}

Geometry::Geometry(std::vector<GeometrySource> sources, std::vector<GeometryElement> elements)
    : m_sources(std::move(sources)), m_elements(std::move(elements)) {}

const GeometrySource* Geometry::source(GeometrySource::Semantic semantic) const {
    for (const GeometrySource& source : m_sources)
        if (source.semantic == semantic)
            return &source;
    return nullptr;
}

// The member-wise copy shares the byte buffers through their pointers, while the material list
// becomes separate.
std::shared_ptr<Geometry> Geometry::copy() const { return std::make_shared<Geometry>(*this); }

void Geometry::insertMaterial(std::shared_ptr<const Material> material, size_t index) {
    if (index < m_materials.size())
        m_materials.insert(m_materials.begin() + std::ptrdiff_t(index), std::move(material));
    else
        m_materials.push_back(std::move(material));
}

} // namespace usdz
