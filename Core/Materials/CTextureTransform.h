#pragma once

namespace zelkcore {

// How a material's texture lies on a surface: the size of one tile in metres along U and V, the
// offset of the tiling and its turn in degrees. Documents store the five values in this order.
struct CTextureTransform {
    float m_tileSizeU = 0.01f;
    float m_tileSizeV = 0.01f;
    float m_offsetU = 0.0f;
    float m_offsetV = 0.0f;
    float m_rotation = 0.0f;

    // The transform of a slot that has no transform of its own.
    static const CTextureTransform& getDefault();

    friend bool operator==(const CTextureTransform&, const CTextureTransform&) = default;
};

} // namespace zelkcore
