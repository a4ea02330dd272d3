/*
 * Turns Ogre materials and meshes into plain property records, and builds texture matrices from
 * those records. For a material, the passes of one technique fill the colours and states, and the
 * texture units either become texture records or are folded into the colours and the reflection.
 * For a mesh, vertices are appended first, then the indices of each wanted submesh are shifted to
 * where its vertices landed. Null inputs leave the records untouched.
 */
#include "Core/Geometry/CMeshUtils.h"

#include "Core/Geometry/IndexDataVariant.h"
#include "Core/Geometry/LinesEnumerator.h"
#include "Core/Geometry/TrianglesEnumerator.h"
#include "Core/Geometry/VertexDataVariantList.h"

#include <OgreMaterial.h>
#include <OgreMesh.h>
#include <OgrePass.h>
#include <OgreSubMesh.h>
#include <OgreTechnique.h>
#include <OgreTextureManager.h>
#include <OgreTextureUnitState.h>

#include <cmath>
#include <cstring>

namespace zelkcore {

namespace {

// Differences up to this size count as none when scales, scrolls and rotations are tested.
constexpr float kEpsilon = 1.1920929e-7f;

struct Tint {
    const char* name;
    float r, g, b;
};

// Textures that stand for a plain tint multiplied into the colours.
const Tint kBlockTextures[] = {
    {"EnvEffects/BronzeBlock.jpg", 0.365f, 0.18f, 0.051f},
    {"EnvEffects/BraunBlock.jpg", 0.263f, 0.176f, 0.118f},
    {"EnvEffects/DarkGreyBlock.jpg", 0.231f, 0.231f, 0.231f},
    {"EnvEffects/DarkSilverBlock.jpg", 0.392f, 0.349f, 0.322f},
    {"EnvEffects/GreyBlock.jpg", 0.4f, 0.4f, 0.4f},
};

// Environment maps whose look other programs get as a tint added to the colours.
const Tint kEnvironmentTextures[] = {
    {"EnvEffects/env_blue.png", 0.318f, 0.651f, 0.875f},
    {"EnvEffects/env_gold.png", 0.941f, 0.686f, 0.286f},
    {"EnvEffects/env_gold2.png", 0.941f, 0.686f, 0.286f},
    {"EnvEffects/env_metal1.png", 0.667f, 0.667f, 0.667f},
    {"EnvEffects/env_metal2.png", 0.667f, 0.667f, 0.667f},
    {"EnvEffects/env_metal3.png", 0.667f, 0.667f, 0.667f},
    {"EnvEffects/env_polonium.png", 0.867f, 0.867f, 0.867f},
    {"EnvEffects/env_polonium2.png", 0.867f, 0.867f, 0.867f},
    {"EnvEffects/env_polonium3.png", 0.867f, 0.867f, 0.867f},
    {"EnvEffects/env_street_probe.png", 0.867f, 0.867f, 0.867f},
    {"EnvEffects/env_water.png", 0.702f, 0.859f, 0.922f},
    {"EnvEffects/env_water2.png", 0.702f, 0.859f, 0.922f},
};

// The comparison is exact, including case and folder. The result points into the static table, so
// it stays valid; null means the texture has no tint.
template <size_t N>
const Tint* findTint(const Tint (&table)[N], const std::string& name) {
    for (const Tint& tint : table) {
        if (name == tint.name)
            return &tint;
    }
    return nullptr;
}

// A manual blend carries its own factor. Operations without a case of their own count as a weak
// reflection of 0.3.
float reflectionStrength(const Ogre::LayerBlendModeEx& blend) {
    switch (blend.operation) {
    case Ogre::LBX_SOURCE1:
    case Ogre::LBX_ADD:
        return 1.0f;
    case Ogre::LBX_BLEND_MANUAL:
        return blend.factor;
    default:
        return 0.3f;
    }
}

void setReflection(CMeshUtils::MaterialProperties& properties, const Ogre::LayerBlendModeEx& blend) {
    properties.hasReflection = true;
    properties.reflectivity = reflectionStrength(blend);
    properties.reflectionBlend = properties.reflectivity;
}

void clampColour(Ogre::ColourValue& colour) {
    colour.r = std::clamp(colour.r, 0.0f, 1.0f);
    colour.g = std::clamp(colour.g, 0.0f, 1.0f);
    colour.b = std::clamp(colour.b, 0.0f, 1.0f);
}

// The unit's texture object as the engine knows it, without loading it: exporters must not fail
// on, or wait for, a texture that is missing.
Ogre::TexturePtr findTexture(const Ogre::TextureUnitState& unit) {
    // The resource group of the unit's pass is tried first, then the lookup is repeated with group
    // detection. The result can be null, and a texture that is found may still be unloaded.
    Ogre::TextureManager* manager = Ogre::TextureManager::getSingletonPtr();
    if (!manager)
        return Ogre::TexturePtr();
    const Ogre::Pass* pass = unit.getParent();
    const std::string group = pass ? pass->getResourceGroup() : Ogre::RGN_AUTODETECT;
    Ogre::TexturePtr texture = manager->getByName(unit.getTextureName(), group);
    if (!texture)
        texture = manager->getByName(unit.getTextureName(), Ogre::RGN_AUTODETECT);
    return texture;
}

// Sorts each texture unit into one of three outcomes: a tint multiplied into the colours, a
// reflection with an optional added tint, or a texture record. The tints work on the ambient and
// diffuse colours read so far, so the caller has to set those first.
void readTextureUnits(const Ogre::Pass& pass, CMeshUtils::MaterialProperties& properties) {
    for (unsigned short i = 0; i < pass.getNumTextureUnitStates(); ++i) {
        const Ogre::TextureUnitState* unit = pass.getTextureUnitState(i);
        const Ogre::LayerBlendModeEx& blend = unit->getColourBlendMode();
        // The unit goes on through the steps below, so one with this name can give both a
        // reflection and a texture record.
        if (unit->getName() == "Reflection")
            setReflection(properties, blend);
        const std::string& textureName = unit->getTextureName();
        if (textureName.empty())
            continue;
        // Render targets are filled while the program runs, so there is no image behind the name
        // to record.
        const Ogre::TexturePtr texture = findTexture(*unit);
        if (texture && (texture->getUsage() & Ogre::TU_RENDERTARGET))
            continue;
        // Only the first unit can act as a block tint; the same texture in a later unit is treated
        // like any other. A diffuse red of 0.8 under the tint 0.4 becomes 0.32. Alpha is not
        // touched.
        if (i == 0) {
            if (const Tint* tint = findTint(kBlockTextures, textureName)) {
                for (Ogre::ColourValue* colour : {&properties.ambient, &properties.diffuse}) {
                    colour->r *= tint->r;
                    colour->g *= tint->g;
                    colour->b *= tint->b;
                }
                continue;
            }
        }
        const auto& effects = unit->getEffects();
        // An environment map is looked up by view direction, not by the mesh's texture
        // coordinates, so it ends here and does not become a texture record.
        if (effects.find(Ogre::TextureUnitState::ET_ENVIRONMENT_MAP) != effects.end()) {
            setReflection(properties, blend);
            if (const Tint* tint = findTint(kEnvironmentTextures, textureName)) {
                // Under a manual blend of 0.5, a tint red of 0.941 adds 0.4705. On a red of 0.6
                // that makes 1.0705, which the clamp brings back to 1.
                const float factor = blend.operation == Ogre::LBX_BLEND_MANUAL ? blend.factor : 1.0f;
                for (Ogre::ColourValue* colour : {&properties.ambient, &properties.diffuse}) {
                    colour->r += tint->r * factor;
                    colour->g += tint->g * factor;
                    colour->b += tint->b * factor;
                    clampColour(*colour);
                }
            }
            continue;
        }
        CMeshUtils::TextureProperties& record = properties.textures.emplace_back();
        record.textureName = textureName;
        // The size is filled in only for a loaded texture; otherwise the record keeps its initial
        // size.
        if (texture && texture->isLoaded()) {
            record.size[0] = texture->getWidth();
            record.size[1] = texture->getHeight();
        }
        record.scroll[0] = unit->getTextureUScroll();
        record.scroll[1] = unit->getTextureVScroll();
        record.scale[0] = unit->getTextureUScale();
        record.scale[1] = unit->getTextureVScale();
        // Stored in degrees; both matrix methods convert from degrees.
        record.rotation = unit->getTextureRotate().valueDegrees();
        const Ogre::Sampler::UVWAddressingMode addressing = unit->getTextureAddressingMode();
        record.addressing[0] = int32_t(addressing.u);
        record.addressing[1] = int32_t(addressing.v);
        record.colourBlend = blend;
    }
}

// A scale of 0 (possible in imported materials) would put infinities into exported files.
float usableScale(float scale) { return std::fabs(scale) <= kEpsilon ? 1.0f : scale; }

} // namespace

bool CMeshUtils::TextureProperties::hasTransform() const {
    return std::fabs(rotation) > kEpsilon || std::fabs(scale[0] - 1.0f) > kEpsilon ||
           std::fabs(scale[1] - 1.0f) > kEpsilon || std::fabs(scroll[0]) > kEpsilon || std::fabs(scroll[1]) > kEpsilon;
}

// Looks at the first texture alone; transforms on later ones do not count.
bool CMeshUtils::MaterialProperties::hasTextureTransform() const {
    if (textures.empty() || textures.front().textureName.empty())
        return false;
    return textures.front().hasTransform();
}

// Scales, then rotates, then moves, with scaling and rotation about the corner (0, 0). Scales are
// inverted because a texture shown twice as large covers half the coordinate range.
void CMeshUtils::TextureProperties::fillTransformMatrix(Ogre::Matrix4& matrix) const {
    matrix.makeTransform(Ogre::Vector3(scroll[0], scroll[1], 0.0f),
                         Ogre::Vector3(1.0f / usableScale(scale[0]), 1.0f / usableScale(scale[1]), 1.0f),
                         Ogre::Quaternion(Ogre::Degree(rotation), Ogre::Vector3::UNIT_Z));
}

// Builds the transform about the texture's centre (0.5, 0.5), in the order scale, scroll,
// rotation. It differs from fillTransformMatrix in both centre and order, so the two results are
// not interchangeable.
void CMeshUtils::TextureProperties::fillOgreTransformMatrix(Ogre::Matrix4& matrix) const {
    matrix = Ogre::Matrix4::IDENTITY;
    const float su = usableScale(scale[0]);
    const float sv = usableScale(scale[1]);
    if (std::fabs(su - 1.0f) > kEpsilon || std::fabs(sv - 1.0f) > kEpsilon) {
        // The offset keeps the centre in place. For su = 2 the factor is 0.5 and the offset 0.25,
        // so u = 0, 0.5 and 1 become 0.25, 0.5 and 0.75.
        matrix[0][0] = 1.0f / su;
        matrix[0][3] = 0.5f - 0.5f / su;
        matrix[1][1] = 1.0f / sv;
        matrix[1][3] = 0.5f - 0.5f / sv;
    }
    if (std::fabs(scroll[0]) > kEpsilon || std::fabs(scroll[1]) > kEpsilon) {
        Ogre::Matrix4 translation = Ogre::Matrix4::IDENTITY;
        translation[0][3] = scroll[0];
        translation[1][3] = scroll[1];
        // Multiplying from the left applies the scroll after the scale, so the scroll distance is
        // not scaled.
        matrix = translation * matrix;
    }
    if (std::fabs(rotation) > kEpsilon) {
        const float angle = Ogre::Degree(rotation).valueRadians();
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        Ogre::Matrix4 turn = Ogre::Matrix4::IDENTITY;
        turn[0][0] = c;
        turn[0][1] = -s;
        // The offsets bring the centre back after the turn. At 90 degrees c = 0 and s = 1, the
        // offsets are 1 and 0, and (0.5, 0.5) maps to itself while (1, 0.5) goes to (0.5, 1).
        turn[0][3] = 0.5f - 0.5f * c + 0.5f * s;
        turn[1][0] = s;
        turn[1][1] = c;
        turn[1][3] = 0.5f - 0.5f * s - 0.5f * c;
        // Applied last, so the scroll is turned along with the image.
        matrix = turn * matrix;
    }
}

// Reads the first technique found and gives its passes roles. A single pass supplies everything.
// With several, pass 0 gives ambient and depth states, later lit passes give diffuse and specular,
// and later unlit passes give blending and textures. When several passes share a role, the last
// one sets the plain values, while texture records add up.
void CMeshUtils::parseOgreMaterial(const Ogre::Material* material, MaterialProperties& properties) {
    if (!material)
        return;
    const Ogre::Technique* technique = nullptr;
    for (unsigned short i = 0; i < material->getNumTechniques() && !technique; ++i)
        technique = material->getTechnique(i);
    if (!technique)
        return;
    const bool transparent = material->isTransparent();
    const unsigned short passCount = technique->getNumPasses();
    for (unsigned short l = 0; l < passCount; ++l) {
        const Ogre::Pass* pass = technique->getPass(l);
        if (!pass)
            continue;
        // One unculled pass is enough; the flag is not cleared by other passes.
        if (pass->getCullingMode() == Ogre::CULL_NONE)
            properties.doubleSided = true;
        if (l == 0) {
            properties.ambient = pass->getAmbient();
            properties.selfIllumination = pass->getSelfIllumination();
            properties.depthWrite = pass->getDepthWriteEnabled();
            properties.depthCheck = pass->getDepthCheckEnabled();
            // Counts as an alpha test only when larger alpha values pass and the limit is at most
            // 128; a limit of 129 does not qualify.
            const Ogre::CompareFunction function = pass->getAlphaRejectFunction();
            properties.alphaTest = (function == Ogre::CMPF_GREATER_EQUAL || function == Ogre::CMPF_GREATER) &&
                                   pass->getAlphaRejectValue() <= 128;
        }
        // Has to stand before the texture step: in a single pass, the tints read there change the
        // diffuse colour set here.
        if (passCount == 1 || (l > 0 && pass->getLightingEnabled())) {
            properties.diffuse = pass->getDiffuse();
            properties.specular = pass->getSpecular();
            properties.shininess = pass->getShininess();
            if (transparent)
                properties.opacity = (properties.diffuse.a + properties.ambient.a) / 2.0f;
        }
        // The ambient colour always comes from pass 0. Texture units of pass 0 are read only when
        // it is the sole pass.
        if (passCount == 1 || (l > 0 && !pass->getLightingEnabled())) {
            properties.sourceBlendFactor = pass->getSourceBlendFactor();
            properties.destinationBlendFactor = pass->getDestBlendFactor();
            readTextureUnits(*pass, properties);
        }
    }
}

// Appends to the array without clearing it, so a caller that needs the new range must note the
// size beforehand, as parseOgreMesh does.
void CMeshUtils::parseVertexData(const Ogre::VertexData* vertexData, std::vector<Vertex_Info>& vertices) {
    if (!vertexData)
        return;
    const size_t count = VertexDataVariantList::getReadableVertexCount(vertexData);
    VertexDataVariantList readers;
    const auto positions = VertexDataVariantList::create(readers, vertexData, Ogre::VES_POSITION);
    const auto normals = VertexDataVariantList::create(readers, vertexData, Ogre::VES_NORMAL);
    const auto uvs = VertexDataVariantList::create(readers, vertexData, Ogre::VES_TEXTURE_COORDINATES);
    const size_t first = vertices.size();
    vertices.resize(first + count);
    for (size_t i = 0; i < count; ++i) {
        Vertex_Info& vertex = vertices[first + i];
        for (unsigned k = 0; k < 3; ++k) {
            vertex.position[k] = positions->get(i, k);
            vertex.normal[k] = normals->get(i, k);
        }
        // Without texture coordinates, u and v keep their initial values. Otherwise v is flipped
        // to count from the opposite edge: 0.25 becomes 0.75.
        if (uvs->isPresent()) {
            vertex.u = uvs->get(i, 0);
            vertex.v = 1.0f - uvs->get(i, 1);
        }
    }
}

// Shared vertices always go to the common array, while mergeVertices decides about a submesh's own
// ones. If it is true they join the common array; if false they stay in the submesh record, whose
// indices then count from 0 in that record.
void CMeshUtils::parseOgreMesh(const Ogre::Mesh* mesh, unsigned types, MeshProperties& properties,
                               bool mergeVertices) {
    if (!mesh)
        return;
    // Noted before reading because the record may already hold vertices. With 100 present, shared
    // index 5 is written as 105.
    const size_t sharedFirst = properties.vertices.size();
    if (mesh->sharedVertexData)
        parseVertexData(mesh->sharedVertexData, properties.vertices);
    const size_t sharedCount = properties.vertices.size() - sharedFirst;

    for (size_t i = 0; i < mesh->getNumSubMeshes(); ++i) {
        const Ogre::SubMesh* subMesh = mesh->getSubMesh(i);
        if (!subMesh)
            continue;
        const auto type = subMesh->operationType;
        const bool triangles = type == Ogre::RenderOperation::OT_TRIANGLE_LIST ||
                               type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
                               type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
        const bool lines = type == Ogre::RenderOperation::OT_LINE_LIST || type == Ogre::RenderOperation::OT_LINE_STRIP;
        // Submeshes of unwanted kinds are skipped, and so are point lists, which are neither
        // triangles nor lines.
        if (!(triangles && (types & SubmeshTriangles)) && !(lines && (types & SubmeshLines)))
            continue;
        const auto view = IndexDataVariant::create(subMesh->indexData, Ogre::HardwareBuffer::HBL_READ_ONLY);
        // Only the walk that fits the submesh type gets the index view, and only that one is asked
        // whether it is valid.
        TrianglesEnumerator triangleWalk(triangles ? view : nullptr, type);
        LinesEnumerator lineWalk(lines ? view : nullptr, type);
        if (!(triangles ? triangleWalk.isValid() : lineWalk.isValid()))
            continue;

        // Added after the checks, so skipped submeshes leave no entry. The index keeps the
        // submesh's number in the mesh, which can differ from its place in this list.
        Submesh_Info& info = properties.submeshes.emplace_back();
        info.index = int32_t(i);
        size_t base = sharedFirst;
        size_t vertexCount = sharedCount;
        if (!subMesh->useSharedVertices) {
            std::vector<Vertex_Info>& target = mergeVertices ? properties.vertices : info.vertices;
            // Taken before the vertices are appended; afterwards the difference in size tells how
            // many this submesh brought.
            base = target.size();
            parseVertexData(subMesh->vertexData, target);
            vertexCount = target.size() - base;
            if (!mergeVertices)
                base = 0;
        }
        // A primitive naming a vertex that is not there is dropped whole.
        if (triangles) {
            // Indices are checked against the submesh's own vertex count before base is added.
            // Checked afterwards, a bad index could fall on a vertex of another submesh.
            triangleWalk.forEachTriangleBelow(vertexCount, [&](uint32_t a, uint32_t b, uint32_t c) {
                info.indices.insert(info.indices.end(), {int32_t(base + a), int32_t(base + b), int32_t(base + c)});
            });
        } else {
            uint32_t a, b;
            while (lineWalk.getNextLine(a, b)) {
                if (a >= vertexCount || b >= vertexCount)
                    continue;
                info.indices.insert(info.indices.end(), {int32_t(base + a), int32_t(base + b)});
            }
        }
    }
}

} // namespace zelkcore
