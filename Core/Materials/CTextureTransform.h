#pragma once

#include <OgreMatrix3.h>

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

    // Model coordinates on the surface to texture coordinates: scaled by the tile size, V flipped,
    // turned and shifted by the offset; a tile size of 0 or below counts as one model unit.
    Ogre::Matrix3 asMatrix() const;
    // Whether every member is a finite number.
    bool isFinite() const;
    // Tile sizes within 0.0001, offsets and rotation within 0.001.
    bool isEqualEnoughTo(const CTextureTransform& other) const;

    friend bool operator==(const CTextureTransform&, const CTextureTransform&) = default;
};

} // namespace zelkcore
