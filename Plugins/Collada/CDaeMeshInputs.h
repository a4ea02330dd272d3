#pragma once

#include <dae.h>
#include <dom/domMesh.h>

#include <array>
#include <cstddef>
#include <vector>

namespace zelkcore {

// The vertex inputs of a COLLADA mesh: for every primitive element, the float arrays of its
// positions, normals, colours and texture coordinates read through their accessors (count, stride,
// offset), and where in a vertex's index tuple each of them is addressed. Primitive elements that
// read the same arrays at the same tuple places share one record, so their vertices may be shared.
// An accessor is trusted only as far as its array holds values: a read never leaves the array.
class CDaeMeshInputs {
public:
    enum Component { Position, Normal, Colour, TexCoord, ComponentCount };
    // In the order their sub-meshes are made; polygons and polygon lists are read as triangles.
    enum Kind { Lines, LineStrips, Triangles, Polygons, Polylist, TriStrips, TriFans, KindCount };

    // One source of one component.
    struct Source {
        const ColladaDOM141::domListOfFloats* values = nullptr;
        // Entries the accessor gives and the array holds, the numbers per entry, the first number.
        size_t count = 0, stride = 0, offset = 0;
        // The numbers read of each entry.
        size_t width = 0;
        // The place in the vertex tuple of the index that addresses this source.
        size_t indexOffset = 0;

        bool present() const { return values != nullptr; }
        // The number `component` of entry `entry`; both within the limits checked at reading.
        double at(size_t entry, size_t component) const { return (*values)[offset + entry * stride + component]; }
        bool sameAs(const Source& other) const {
            return values == other.values && stride == other.stride && offset == other.offset && count == other.count &&
                   indexOffset == other.indexOffset;
        }
    };

    struct GeometryInfo {
        std::array<Source, ComponentCount> sources;
        // Indices per vertex in the primitive's index lists: one more than the largest input offset.
        size_t tupleSize = 1;

        bool has(Component component) const { return sources[component].present(); }
        bool sameAs(const GeometryInfo& other) const;
        // Whether every index of the tuple at `p[start]` addresses an entry its source holds.
        bool tupleInRange(const ColladaDOM141::domListOfUInts& p, size_t start) const;
    };

    // The primitive elements of one kind that share one GeometryInfo.
    struct InputInfo {
        std::vector<daeElement*> elements;
        size_t geometry = 0;
    };

    // The numbers an entry needs at least: three for positions, normals and colours, two for
    // texture coordinates; and the most that are read: a colour's fourth is its alpha.
    static size_t neededStride(Component component);
    static size_t wantedStride(Component component);

    // Reads the mesh's primitive elements, lines and line strips only when `withLines`. Elements
    // without positions are left out. False when no element is left.
    bool read(const ColladaDOM141::domMesh& mesh, bool withLines);
    // The components of one primitive element's inputs, its own or through its "VERTEX" input's
    // vertices; a later input of one semantic replaces an earlier one. False without positions.
    static bool componentsOf(const ColladaDOM141::domInputLocalOffset_Array& inputs, GeometryInfo& out);
    // The source an input URI names, read through its accessor; absent when the URI resolves to no
    // source with a float array, or the accessor's stride is less than `needed`; up to `wanted`
    // numbers of each entry are read.
    static Source sourceOf(const daeURI& uri, size_t needed, size_t wanted);

    const std::vector<InputInfo>& ofKind(Kind kind) const { return m_kinds[kind]; }
    const std::vector<GeometryInfo>& geometries() const { return m_geometries; }
    // Primitive elements read, of all kinds.
    size_t elementCount() const;

private:
    void add(Kind kind, daeElement* element, const ColladaDOM141::domInputLocalOffset_Array& inputs);

    std::array<std::vector<InputInfo>, KindCount> m_kinds;
    std::vector<GeometryInfo> m_geometries;
};

} // namespace zelkcore
