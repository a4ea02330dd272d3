#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace usdz {

// A physically based material as the writers fill it: the diffuse is a texture key or a colour
// scaled by its intensity; roughness and metalness are numbers.
struct Material {
    enum Wrap : uint8_t { Clamp = 1, Repeat = 2, Mirror = 4 };
    enum Blend : uint8_t { BlendAlpha = 0, BlendAdd = 1, BlendMultiply = 3, BlendScreen = 4, BlendReplace = 5 };

    std::string name;
    // The key of the packed texture; empty for a colour.
    std::string diffuseTexture;
    std::array<float, 4> diffuseColor = {1, 1, 1, 1};
    float diffuseIntensity = 1.0f;
    Wrap wrapS = Clamp;
    Wrap wrapT = Clamp;
    // Row-vector 4x4 applied to (u, v, 0, 1).
    std::array<double, 16> contentsTransform = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float roughness = 1.0f;
    float metalness = 0.0f;
    // 1 is opaque.
    float transparency = 1.0f;
    bool doubleSided = false;
    bool writesToDepthBuffer = true;
    bool readsFromDepthBuffer = true;
    Blend blendMode = BlendAlpha;
};

} // namespace usdz
