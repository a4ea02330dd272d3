#pragma once

#include <cstdint>
#include <string>

namespace zelkcore {

// The shading values of one engine material as the scene writer passes them to its surface
// shaders.
struct RibMaterialInfo {
    // How a texture continues past its edges: the texture tool's names and one letter each for
    // the converted-texture key.
    enum AddressingMode : int32_t {
        ADDRESS_PERIODIC = 0,
        ADDRESS_CLAMP = 1,
        ADDRESS_BLACK = 2,
    };
    static const char* const aAddrModesStrings[3];
    static const char aAddrModesSymbols[3];

    float colour[3] = {0, 0, 0};
    float Ka = 1.0f;
    float Kd = 1.0f;
    float specular[3] = {0, 0, 0};
    float emissive[3] = {0, 0, 0};
    bool transparent = false;
    // Cleared for strongly transparent materials.
    bool castsShadow = true;
    float alpha = 0.0f;
    float opacity[3] = {0, 0, 0};
    // The ".tex" file the scene names; empty when the texture could not be converted.
    std::string convertedTextureName;
    // The engine texture.
    std::string textureName;
    float uScale = 0.0f;
    float vScale = 0.0f;
    float scroll_s = 0.0f;
    float scroll_t = 0.0f;
    float angle = 0.0f;
    float roughness = 0.0f;
    // Reflection.
    float Kr = 0.0f;
    // Texture blend: 2 for a texture modulated twice over.
    float Kt = 1.0f;
    int32_t uAddressing = ADDRESS_PERIODIC;
    int32_t vAddressing = ADDRESS_PERIODIC;

    bool hasSpecular() const { return specular[0] != 0.0f || specular[1] != 0.0f || specular[2] != 0.0f; }
};

} // namespace zelkcore
