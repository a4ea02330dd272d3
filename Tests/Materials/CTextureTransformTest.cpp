#include "Core/Materials/CTextureTransform.h"

#include <OgreVector.h>
#include <gtest/gtest.h>

namespace {

using zelkcore::CTextureTransform;

Ogre::Vector2 map(const CTextureTransform& transform, float x, float y) {
    const Ogre::Vector3 uv = transform.asMatrix() * Ogre::Vector3(x, y, 1.0f);
    return Ogre::Vector2(uv.x, uv.y);
}

TEST(CTextureTransform, movesSurfaceCoordinatesByTileSizeFlippedVTurnAndOffset) {
    const struct {
        CTextureTransform transform;
        float x, y, u, v;
    } cases[] = {
        // One repeat every half metre along U and every quarter along V, V growing downwards.
        {{0.5f, 0.25f, 0.1f, 0.2f, 0.0f}, 1.0f, 1.0f, 1.8f, -3.2f},
        {{0.5f, 0.25f, 0.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f, 0.0f},
        // A quarter turn swaps the axes.
        {{1.0f, 1.0f, 0.0f, 0.0f, 90.0f}, 2.0f, 3.0f, 3.0f, 2.0f},
        // A tile size of 0 or below counts as one model unit.
        {{0.0f, -2.0f, 0.0f, 0.0f, 0.0f}, 2.0f, 3.0f, 2.0f, -3.0f},
    };
    for (const auto& c : cases) {
        const Ogre::Vector2 uv = map(c.transform, c.x, c.y);
        EXPECT_NEAR(uv.x, c.u, 1e-5f) << c.transform.m_tileSizeU << " " << c.transform.m_rotation;
        EXPECT_NEAR(uv.y, c.v, 1e-5f) << c.transform.m_tileSizeU << " " << c.transform.m_rotation;
    }
}

TEST(CTextureTransform, equalEnoughAllowsTheirOwnToleranceForEachValue) {
    const CTextureTransform base{0.5f, 0.5f, 0.1f, 0.1f, 10.0f};
    EXPECT_TRUE(base.isEqualEnoughTo({0.50009f, 0.5f, 0.1009f, 0.1f, 10.0009f}));
    EXPECT_FALSE(base.isEqualEnoughTo({0.5002f, 0.5f, 0.1f, 0.1f, 10.0f}));
    EXPECT_FALSE(base.isEqualEnoughTo({0.5f, 0.5f, 0.1f, 0.1f, 10.002f}));
    EXPECT_EQ(CTextureTransform::getDefault(), (CTextureTransform{0.01f, 0.01f, 0.0f, 0.0f, 0.0f}));
}

} // namespace
