#pragma once

#include "Core/Materials/CTextureTransform.h"
#include "Core/Rooms/ESegmentType.h"

#include <cmath>
#include <string>
#include <utility>

namespace zelkcore {

// One segment of a roof side's vertical stack.
struct CRoofSideAttributes {
    // The five materials of a segment, kept in the side's slots 5 x segment + kind.
    enum EMaterialKind : int {
        EMK_Outer = 0,
        EMK_Inner = 1,
        EMK_Fascia = 2,
        EMK_Overhang = 3,
        EMK_SoffitWall = 4,
        EMK_Count = 5,
    };

    CRoofSideAttributes() = default;
    explicit CRoofSideAttributes(ESegmentType segmentType) : type(segmentType) {}

    ESegmentType type = EST_Slope;
    float slope = 1.0f; // horizontal run per unit of rise
    float height = 2.0f;
    float thickness = 0.15f;
    float overhang = 0.5f;
    // Empty for the kind's default material.
    std::string materialNames[EMK_Count];
    CTextureTransform textureTransforms[EMK_Count];
    // Whether the transform was taken from a slot or given; otherwise a new slot takes the default
    // size of its material.
    bool hasTextureTransform[EMK_Count] = {};

    // The material a kind wears when it names none: the slope's roofing outside, plain elsewhere.
    static const char* getDefaultMaterialName(ESegmentType type, int kind);
    // The name, or the empty string when it is the kind's default; the transform is copied.
    void setMaterialNameAndTransform(int kind, const std::string& name, const CTextureTransform& transform);
    // The stored name, or the kind's default when none is stored.
    std::string getMaterialName(int kind) const;

    // The vertical extent of the thickness and the cosine of the segment's angle.
    std::pair<float, float> getThicknessProjectionOnZ() const {
        const float s = type == EST_Slope ? slope : 0.0f;
        const float h = std::hypot(1.0f, s);
        return {thickness * s / h, s / h};
    }
    // The horizontal distance between the outer and the inner surface at one height.
    float getThicknessDeltaNPreservingZ() const { return thickness * std::hypot(1.0f, type == EST_Slope ? slope : 0.0f); }
};

} // namespace zelkcore
