#pragma once

// Every setting of a lamp light as a row: a value far from the default and a reading of it, so
// that a copy can be checked setting by setting.
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View3D/CLight.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillotest {

struct LightSettingRow {
    const char* name;
    std::vector<float> (*read)(const zelkcore::CLight&);
};

inline std::vector<float> colourOf(const zelkcore::CXColor& c) { return {c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha()}; }

inline const std::vector<LightSettingRow>& lightSettingRows() {
    using zelkcore::CLight;
    static const std::vector<LightSettingRow> rows = {
        {"type", [](const CLight& l) { return std::vector<float>{float(l.getType())}; }},
        {"luminosity", [](const CLight& l) { return std::vector<float>{l.getLuminosity()}; }},
        {"range", [](const CLight& l) { return std::vector<float>{l.getAttenuationRange()}; }},
        {"attenuation",
         [](const CLight& l) {
             return std::vector<float>{l.getAttenuationConstant(), l.getAttenuationLinear(),
                                       l.getAttenuationQuadratic()};
         }},
        {"diffuse", [](const CLight& l) { return colourOf(l.getDiffuseColour()); }},
        {"specular", [](const CLight& l) { return colourOf(l.getSpecularColour()); }},
        {"cone",
         [](const CLight& l) {
             return std::vector<float>{l.getSpotInnerAngle(), l.getSpotOuterAngle(), l.getSpotFalloff()};
         }},
        {"glow size",
         [](const CLight& l) { return std::vector<float>{l.getBillboardSize().width, l.getBillboardSize().height}; }},
        {"glow material", [](const CLight& l) { return std::vector<float>{float(l.getBBSMatName().size())}; }},
        {"on", [](const CLight& l) { return std::vector<float>{float(l.isVisible())}; }},
        {"casts shadows", [](const CLight& l) { return std::vector<float>{float(l.getCastShadows())}; }},
        {"name", [](const CLight& l) { return std::vector<float>{float(l.getName().size())}; }},
    };
    return rows;
}

// A spot light switched off, casting no shadow, with every other value away from its default.
inline void giveEverySetting(zelkcore::CLight& light) {
    light.setType(zelkcore::CLight::ELT_Spot);
    light.setDiffuseColour(zelkcore::CXColor(1.0f, 0.5f, 0.25f, 1.0f));
    light.setSpecularColour(zelkcore::CXColor(0.2f, 0.3f, 0.4f, 1.0f));
    light.setLuminosity(3.0f);
    light.setAttenuationAndUpdateRange(1.0f, 0.5f, 0.25f);
    light.setSpotlightRange(0.3f, 0.9f, 2.0f);
    light.setBBSMatName(zelkcore::CLight::kDefaultFlareMaterial);
    light.setBillboardSize(zelkcore::CXSize(0.2f, 0.3f));
    light.setVisible(false);
    light.setCastShadows(false);
    light.setName("Reading lamp");
}

// Each setting of `copy` equals that of `original`, and `original` differs from a new light in
// each (so that a copy left at the defaults cannot pass).
inline void expectSameSettings(const zelkcore::CLight& original, const zelkcore::CLight& copy) {
    const zelkcore::CObjPointer<zelkcore::CLight> fresh(new zelkcore::CLight);
    for (const LightSettingRow& row : lightSettingRows()) {
        EXPECT_NE(row.read(original), row.read(*fresh)) << row.name << " is not a default";
        EXPECT_EQ(row.read(copy), row.read(original)) << row.name;
    }
}

} // namespace quillotest
