#pragma once

#include "Core/Import/OgreXMLWriter.h"

#include <OgreAxisAlignedBox.h>
#include <OgreColourValue.h>
#include <OgreVector.h>

#include <dae.h>
#include <dom/domMesh.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace zelkcore {

class CDaeMeshInputs;

// Turns one COLLADA mesh into triangle and line lists on one vertex list, without the engine:
// positions scaled to metres and turned into the Z-up frame, optionally mirrored in x, vertices
// shared when their whole index tuple is equal, one sub-mesh per primitive element. Strips, fans,
// polygons and polygon lists become triangle lists, so several strips of one element never join
// into triangles of their own. A primitive element with an index beyond its sources, or polygon
// counts its index list does not hold, is refused as a whole.
class CDaeMeshConverter {
public:
    // How a vector is changed: the mirror first, then the axis turn, then the negation.
    enum Tweak : uint32_t {
        TweakMirror = 1,
        TweakYUp = 2,   // (x, y, z) → (x, −z, y)
        TweakXUp = 4,   // (x, y, z) → (−z, y, x)
        TweakNegate = 8 // back-face normals
    };

    struct Options {
        // 0 X_UP, 1 Y_UP, 2 Z_UP.
        int upAxis = 1;
        bool mirrored = false;
        bool backFaces = false;
        bool lines = false;
        // Metres per file unit.
        float unit = 1.0f;
    };

    struct Vertex {
        Ogre::Vector3 position = Ogre::Vector3::ZERO;
        Ogre::Vector3 normal = Ogre::Vector3::ZERO;
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        Ogre::Vector2 uv = Ogre::Vector2::ZERO;
    };

    struct SubMesh {
        // The element's "material" symbol; empty when it has none.
        std::string symbol;
        bool lines = false;
        bool hasColours = false;
        // Three indices a triangle, two a line.
        std::vector<uint32_t> indices;
    };

    struct Result {
        std::vector<Vertex> vertices;
        std::vector<SubMesh> subMeshes;
        Ogre::AxisAlignedBox box;
        // Primitive elements left out for indices or counts their lists do not hold.
        size_t refusedElements = 0;
    };

    // The tweaks of a primitive's positions in a document of that up axis.
    static uint32_t tweaksFor(int upAxis, bool mirrored);
    static Ogre::Vector3 applyTweaks(Ogre::Vector3 vector, uint32_t tweaks);

    // False when the mesh has no element that gives a sub-mesh. `cancelled` is asked after each
    // element; a true answer ends the conversion with what was made.
    static bool convert(const ColladaDOM141::domMesh& mesh, const Options& options, Result& result,
                        const std::function<bool()>& cancelled = {});
    static bool convert(const CDaeMeshInputs& inputs, const Options& options, Result& result,
                        const std::function<bool()>& cancelled = {});

    // The scene model's mesh of the result; each sub-mesh becomes a face or edge group named by
    // `materialOf` (symbol).
    static std::shared_ptr<OgreXMLWriter::Mesh>
    toSceneMesh(const Result& result, const std::function<std::string(const std::string&)>& materialOf,
                bool mergeSameMaterials = false);
};

} // namespace zelkcore
