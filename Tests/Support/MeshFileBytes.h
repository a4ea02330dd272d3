#pragma once

// Binary mesh files written chunk by chunk, so that a test can give any part of one a wrong
// value: a triangle fan of plain positions in one sub-mesh, with its bounds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillotest {

struct MeshFileSpec {
    uint32_t vertices = 4;
    std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    bool wideIndices = false;
    float min[3] = {0, 0, 0};
    float max[3] = {1, 1, 0};
    // How many sub-meshes share the same geometry, each with a copy of its own.
    unsigned subMeshes = 1;
};

class MeshFileWriter {
public:
    void byte(uint8_t value) { m_bytes.push_back(char(value)); }
    void u16(uint16_t value) {
        byte(uint8_t(value));
        byte(uint8_t(value >> 8));
    }
    void u32(uint32_t value) {
        u16(uint16_t(value));
        u16(uint16_t(value >> 16));
    }
    void f32(float value) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        u32(bits);
    }
    void line(const std::string& text) { m_bytes += text + "\n"; }
    // Opens a chunk; `close` writes its length once its content is there.
    size_t open(uint16_t id) {
        const size_t at = m_bytes.size();
        u16(id);
        u32(0);
        return at;
    }
    void close(size_t at) {
        const uint32_t length = uint32_t(m_bytes.size() - at);
        for (int i = 0; i < 4; ++i)
            m_bytes[at + 2 + size_t(i)] = char(length >> (8 * i));
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

inline std::string meshFileBytes(const MeshFileSpec& spec = {}) {
    MeshFileWriter w;
    w.u16(0x1000);
    w.line("[MeshSerializer_v1.100]");
    const size_t mesh = w.open(0x3000);
    w.byte(0);
    for (unsigned s = 0; s < spec.subMeshes; ++s) {
        const size_t sub = w.open(0x4000);
        w.line("BaseWhite");
        w.byte(0);
        w.u32(uint32_t(spec.indices.size()));
        w.byte(spec.wideIndices ? 1 : 0);
        for (uint32_t index : spec.indices) {
            if (spec.wideIndices)
                w.u32(index);
            else
                w.u16(uint16_t(index));
        }
        const size_t geometry = w.open(0x5000);
        w.u32(spec.vertices);
        const size_t declaration = w.open(0x5100);
        const size_t element = w.open(0x5110);
        for (uint16_t value : {0, 2, 1, 0, 0}) // source, float3, position, offset, index
            w.u16(value);
        w.close(element);
        w.close(declaration);
        const size_t buffer = w.open(0x5200);
        w.u16(0);
        w.u16(12);
        const size_t data = w.open(0x5210);
        for (uint32_t v = 0; v < spec.vertices; ++v) {
            w.f32(float(v % 2));
            w.f32(float((v / 2) % 2));
            w.f32(0);
        }
        w.close(data);
        w.close(buffer);
        w.close(geometry);
        const size_t operation = w.open(0x4010);
        w.u16(4);
        w.close(operation);
        w.close(sub);
    }
    const size_t bounds = w.open(0x9000);
    for (float value : spec.min)
        w.f32(value);
    for (float value : spec.max)
        w.f32(value);
    w.f32(1.5f);
    w.close(bounds);
    w.close(mesh);
    return w.bytes();
}

} // namespace quillotest
