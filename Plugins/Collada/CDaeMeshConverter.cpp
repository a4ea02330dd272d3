/*
 * Turns the primitive elements of a COLLADA mesh into one shared vertex list with an index list
 * per element, and in a later step into the scene model's mesh. `convert` walks the inputs kind by
 * kind, the free functions cut index lists into runs of tuple starts, and ElementConverter checks
 * these runs and makes triangles or line pairs of them. Its vertex indices come from a single
 * VertexWelder that appends to the same Result, so the Result has to start empty and stay
 * untouched from outside during the run. toSceneMesh then copies the finished Result.
 */
#include "Plugins/Collada/CDaeMeshConverter.h"

#include "Plugins/Collada/CDaeMeshInputs.h"

#include <dom/domLines.h>
#include <dom/domLinestrips.h>
#include <dom/domP.h>
#include <dom/domPolygons.h>
#include <dom/domPolylist.h>
#include <dom/domTriangles.h>
#include <dom/domTrifans.h>
#include <dom/domTristrips.h>

#include <array>
#include <unordered_map>

namespace zelkcore {

using namespace ColladaDOM141;

namespace {

using Inputs = CDaeMeshInputs;

// Builds the vertex list of one mesh, sharing a vertex between equal index tuples of one input
// record and one set of tweaks.
class VertexWelder {
public:
    // Keeps a reference to the result and numbers new vertices by the size of its list, so the
    // result has to outlive the welder and nothing else may append vertices meanwhile.
    VertexWelder(const CDaeMeshConverter::Options& options, CDaeMeshConverter::Result& result)
        : m_unit(options.unit), m_result(result) {}

    // `start` has to have passed tupleInRange, as the index list is read here without a further
    // test.
    uint32_t vertexAt(size_t geometry, const Inputs::GeometryInfo& info, const domListOfUInts& p, size_t start,
                      uint32_t tweaks) {
        // Slot 0 is the input record, 1 to 4 are the indices of position, normal, colour and
        // texture coordinate, and 5 is the tweaks. The record belongs in the key because index 7
        // can mean another point in another record.
        Key key{};
        key[0] = geometry;
        // A missing component leaves 0 in its slot and so never splits a vertex.
        for (size_t c = 0; c < Inputs::ComponentCount; ++c)
            key[1 + c] = info.has(Inputs::Component(c)) ? p[start + info.sources[c].indexOffset] : 0;
        key[5] = tweaks;
        // Offers the present vertex count as the index, which is the place the push_back at the
        // end fills; a return between the two would shift the later indices. For a known key the
        // map stays as it is and the earlier index comes back.
        const auto [found, added] = m_map.try_emplace(key, uint32_t(m_result.vertices.size()));
        if (!added)
            return found->second;
        CDaeMeshConverter::Vertex vertex;
        const Inputs::Source& position = info.sources[Inputs::Position];
        const size_t pi = size_t(key[1]);
        // Scaled by the unit, then turned. Only the three lowest tweak bits reach a position,
        // whereas the normal below gets them all and no unit.
        vertex.position = CDaeMeshConverter::applyTweaks(
            Ogre::Vector3(float(position.at(pi, 0)), float(position.at(pi, 1)), float(position.at(pi, 2))) * m_unit,
            tweaks & 7u);
        // Merged after scaling and turning, so the box has the units and axes of the result.
        m_result.box.merge(vertex.position);
        if (const Inputs::Source& normal = info.sources[Inputs::Normal]; normal.present()) {
            const size_t ni = size_t(key[2]);
            vertex.normal = CDaeMeshConverter::applyTweaks(
                Ogre::Vector3(float(normal.at(ni, 0)), float(normal.at(ni, 1)), float(normal.at(ni, 2))), tweaks);
            // A zero normal has no direction to bring to length 1 and stays zero.
            if (vertex.normal.squaredLength() > 0.0f)
                vertex.normal.normalise();
        }
        if (const Inputs::Source& colour = info.sources[Inputs::Colour]; colour.present()) {
            const size_t ci = size_t(key[3]);
            vertex.colour = Ogre::ColourValue(float(colour.at(ci, 0)), float(colour.at(ci, 1)), float(colour.at(ci, 2)),
                                              colour.width >= 4 ? float(colour.at(ci, 3)) : 1.0f);
        }
        // A v of 0.25 becomes 0.75. Coordinates outside 0 to 1 are not clamped: 1.5 becomes -0.5.
        if (const Inputs::Source& uv = info.sources[Inputs::TexCoord]; uv.present()) {
            const size_t ti = size_t(key[4]);
            // The file's texture origin is bottom left, the engine's top left.
            vertex.uv = Ogre::Vector2(float(uv.at(ti, 0)), 1.0f - float(uv.at(ti, 1)));
        }
        m_result.vertices.push_back(vertex);
        return found->second;
    }

private:
    using Key = std::array<uint64_t, 6>;
    struct KeyHash {
        // Xor and multiply alternate so that the order of the parts counts, and the last step
        // folds the upper half into the lower bits. Keys with equal hashes cost only time, since
        // the map compares whole keys.
        size_t operator()(const Key& key) const {
            uint64_t h = 1469598103934665603ull;
            for (const uint64_t part : key)
                h = (h ^ part) * 1099511628211ull;
            return size_t(h ^ (h >> 32));
        }
    };
    float m_unit;
    CDaeMeshConverter::Result& m_result;
    // Equal tuples, without any tolerance, are one vertex.
    std::unordered_map<Key, uint32_t, KeyHash> m_map;
};

// The polygons of one primitive element as runs of vertex tuples: the first index of each tuple.
struct Polygon {
    // Points into the DOM's own list, so a Polygon is valid only while that list lives unchanged.
    const domListOfUInts* p;
    std::vector<size_t> starts;
};

// List uses three new tuples per triangle; Strip and Fan make one more triangle with every tuple
// after the second, and Fan begins each at the first tuple.
enum class Shape { List, Strip, Fan };

// One converter serves a whole `convert` call, and its welder with it, so different submeshes can
// use the same vertices.
class ElementConverter {
public:
    ElementConverter(const CDaeMeshConverter::Options& options, CDaeMeshConverter::Result& result)
        : m_options(options), m_result(result), m_welder(options, result),
          m_tweaks(CDaeMeshConverter::tweaksFor(options.upAxis, options.mirrored)) {}

    // Every tuple in range, or the element is refused.
    bool checked(const Inputs::GeometryInfo& info, const std::vector<Polygon>& polygons) {
        // Runs before the first vertex is made, so a refused element leaves neither vertices nor a
        // larger box behind. One bad tuple refuses it all, and it is counted once.
        for (const Polygon& polygon : polygons)
            for (size_t start : polygon.starts)
                if (!info.tupleInRange(*polygon.p, start)) {
                    ++m_result.refusedElements;
                    return false;
                }
        return true;
    }

    void triangles(size_t geometry, const Inputs::GeometryInfo& info, const std::vector<Polygon>& polygons, Shape shape,
                   const char* symbol) {
        if (!checked(info, polygons))
            return;
        CDaeMeshConverter::SubMesh sub;
        sub.symbol = symbol ? symbol : "";
        sub.hasColours = info.has(Inputs::Colour);
        const bool normals = info.has(Inputs::Normal);
        const int passes = m_options.backFaces ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            // The tweaks are part of the weld key, so negated normals give the back faces vertices
            // of their own. Without normals both passes have the same tweaks and share their
            // vertices.
            const uint32_t tweaks = pass == 1 && normals ? m_tweaks | CDaeMeshConverter::TweakNegate : m_tweaks;
            // A mirror turns the winding, and so does a back face.
            const bool turned = m_options.mirrored != (pass == 1);
            for (const Polygon& polygon : polygons) {
                const size_t n = polygon.starts.size();
                // Tuples left over at the end are dropped: a list of 7 gives triangles at k = 0
                // and 3. Written as k + 2 < n because n - 2 would wrap for fewer than two tuples.
                for (size_t k = 0; k + 2 < n; k += shape == Shape::List ? 3 : 1) {
                    size_t a = k, b = k + 1, c = k + 2;
                    if (shape == Shape::Fan) {
                        a = 0;
                    } else if (shape == Shape::Strip && k % 2 == 1) {
                        // Every second triangle of a strip runs the other way round, so its first
                        // two corners change places: tuples 0 1 2 3 give (0, 1, 2) and (2, 1, 3).
                        std::swap(a, b);
                    }
                    // Swapping two corners reverses the winding: (0, 1, 2) becomes (0, 2, 1). For
                    // the back face of a mirrored mesh the two turns cancel and the file's order
                    // stays.
                    if (turned)
                        std::swap(b, c);
                    for (size_t v : {a, b, c})
                        sub.indices.push_back(m_welder.vertexAt(geometry, info, *polygon.p, polygon.starts[v], tweaks));
                }
            }
        }
        // An element without a whole triangle adds no submesh, so `convert` can tell from the list
        // alone whether anything was made.
        if (!sub.indices.empty())
            m_result.subMeshes.push_back(std::move(sub));
    }

    // A line has no winding and no back, so one pass with the plain tweaks is enough. Four tuples
    // give (0, 1), (1, 2), (2, 3) as a strip and (0, 1), (2, 3) as a list.
    void lines(size_t geometry, const Inputs::GeometryInfo& info, const std::vector<Polygon>& polygons, bool strip,
               const char* symbol) {
        if (!checked(info, polygons))
            return;
        CDaeMeshConverter::SubMesh sub;
        sub.symbol = symbol ? symbol : "";
        sub.lines = true;
        sub.hasColours = info.has(Inputs::Colour);
        for (const Polygon& polygon : polygons)
            for (size_t k = 0; k + 1 < polygon.starts.size(); k += strip ? 1 : 2)
                for (size_t v : {k, k + 1})
                    sub.indices.push_back(m_welder.vertexAt(geometry, info, *polygon.p, polygon.starts[v], m_tweaks));
        if (!sub.indices.empty())
            m_result.subMeshes.push_back(std::move(sub));
    }

private:
    // Borrowed like the result; both have to outlive the converter.
    const CDaeMeshConverter::Options& m_options;
    CDaeMeshConverter::Result& m_result;
    VertexWelder m_welder;
    uint32_t m_tweaks;
};

// The whole tuples of one index list, from `first` on, at most `limit` of them.
Polygon tuplesOf(const domListOfUInts& p, size_t tupleSize, size_t first = 0, size_t limit = SIZE_MAX) {
    // `tupleSize` has to be at least 1, or `start` would never move on. With 10 indices and a
    // tuple size of 3 the starts are 0, 3 and 6, and the last index is left out.
    Polygon polygon{&p, {}};
    for (size_t start = first; start + tupleSize <= p.getCount() && polygon.starts.size() < limit; start += tupleSize)
        polygon.starts.push_back(start);
    return polygon;
}

template <class Element> std::vector<Polygon> ofEveryP(const Element& element, size_t tupleSize) {
    std::vector<Polygon> result;
    const domP_Array& ps = element.getP_array();
    // The order of the lists is kept, and each becomes a run of its own, so strips and fans do not
    // join up across lists.
    for (size_t i = 0; i < ps.getCount(); ++i)
        if (ps[i])
            result.push_back(tuplesOf(ps[i]->getValue(), tupleSize));
    return result;
}

// A polygon list's polygons, or nothing with `fits` false when its counts ask for more tuples than
// its index list holds.
std::vector<Polygon> ofPolylist(const domPolylist& element, size_t tupleSize, bool& fits) {
    std::vector<Polygon> result;
    fits = true;
    // A missing index or count list is an empty element, not a refused one, so `fits` stays true.
    if (!element.getP() || !element.getVcount())
        return result;
    const domListOfUInts& p = element.getP()->getValue();
    const domListOfUInts& counts = element.getVcount()->getValue();
    const size_t tuples = p.getCount() / tupleSize;
    size_t offset = 0;
    for (size_t i = 0; i < counts.getCount(); ++i) {
        const domUint v = counts[i];
        // Compared with what is left, not by adding, so a huge count cannot overflow; `offset`
        // never exceeds `tuples`, so the subtraction cannot wrap. With 14 indices, a tuple size of
        // 2 and counts 4 and 3, the starts are 0, 2, 4, 6 and then 8, 10, 12.
        if (v > tuples - offset) {
            fits = false;
            return {};
        }
        // Polygons of fewer than three corners are passed over and make nothing.
        if (v >= 3)
            result.push_back(tuplesOf(p, tupleSize, offset * tupleSize, size_t(v)));
        // Moves on for the polygons passed over as well, as their tuples still take up room in the
        // index list.
        offset += size_t(v);
    }
    return result;
}

} // namespace

// The result's up axis is Z, so 2 needs no turn; any value other than 0 and 2 is treated as Y up.
uint32_t CDaeMeshConverter::tweaksFor(int upAxis, bool mirrored) {
    const uint32_t axis = upAxis == 0 ? TweakXUp : upAxis == 2 ? 0u : TweakYUp;
    return axis | (mirrored ? TweakMirror : 0u);
}

// The order matters: the mirror acts on the file's own x before the axes are turned. Y up takes
// (1, 2, 3) to (1, -3, 2), and X up takes it to (-3, 2, 1), so the height lands in z. Both turns
// are pure rotations and keep the winding, which is why the triangles are reversed for the mirror
// alone.
Ogre::Vector3 CDaeMeshConverter::applyTweaks(Ogre::Vector3 v, uint32_t tweaks) {
    if (tweaks & TweakMirror)
        v.x = -v.x;
    if (tweaks & TweakYUp)
        v = Ogre::Vector3(v.x, -v.z, v.y);
    else if (tweaks & TweakXUp)
        v = Ogre::Vector3(-v.z, v.y, v.x);
    if (tweaks & TweakNegate)
        v = -v;
    return v;
}

bool CDaeMeshConverter::convert(const domMesh& mesh, const Options& options, Result& result,
                                const std::function<bool()>& cancelled) {
    CDaeMeshInputs inputs;
    if (!inputs.read(mesh, options.lines)) {
        // Emptied on failure too, so that nothing from an earlier use of the result remains.
        result = Result();
        return false;
    }
    return convert(inputs, options, result, cancelled);
}

bool CDaeMeshConverter::convert(const CDaeMeshInputs& inputs, const Options& options, Result& result,
                                const std::function<bool()>& cancelled) {
    // Has to come before the converter is built and used, since vertex numbering starts from the
    // size of this list.
    result = Result();
    ElementConverter converter(options, result);
    // Submeshes come out ordered by kind, then by group, then by element, not in the order of the
    // document.
    for (int kind = 0; kind < CDaeMeshInputs::KindCount; ++kind) {
        for (const CDaeMeshInputs::InputInfo& group : inputs.ofKind(CDaeMeshInputs::Kind(kind))) {
            // The same number picks the record here and goes into the weld key, so it has to be an
            // index into geometries().
            const CDaeMeshInputs::GeometryInfo& info = inputs.geometries()[group.geometry];
            const size_t s = info.tupleSize;
            for (daeElement* element : group.elements) {
                switch (kind) {
                case CDaeMeshInputs::Lines:
                    if (const auto* lines = daeSafeCast<domLines>(element); lines && lines->getP())
                        converter.lines(group.geometry, info, {tuplesOf(lines->getP()->getValue(), s)}, false,
                                        lines->getMaterial());
                    break;
                case CDaeMeshInputs::LineStrips:
                    if (const auto* strips = daeSafeCast<domLinestrips>(element))
                        converter.lines(group.geometry, info, ofEveryP(*strips, s), true, strips->getMaterial());
                    break;
                case CDaeMeshInputs::Triangles:
                    if (const auto* triangles = daeSafeCast<domTriangles>(element); triangles && triangles->getP())
                        converter.triangles(group.geometry, info, {tuplesOf(triangles->getP()->getValue(), s)},
                                            Shape::List, triangles->getMaterial());
                    break;
                case CDaeMeshInputs::Polygons:
                    if (const auto* polygons = daeSafeCast<domPolygons>(element)) {
                        // tuplesOf silently drops a remainder, so the length is tested here: 7
                        // indices at a tuple size of 2 make no polygon, not one of three corners.
                        std::vector<Polygon> whole;
                        // An index list that is no whole number of tuples is no polygon.
                        for (Polygon& polygon : ofEveryP(*polygons, s))
                            if (polygon.p->getCount() % s == 0)
                                whole.push_back(std::move(polygon));
                        converter.triangles(group.geometry, info, whole, Shape::Fan, polygons->getMaterial());
                    }
                    break;
                case CDaeMeshInputs::Polylist:
                    if (const auto* polylist = daeSafeCast<domPolylist>(element)) {
                        bool fits = true;
                        const std::vector<Polygon> polygons = ofPolylist(*polylist, s, fits);
                        // Counted here because the element does not get as far as `checked`, which
                        // counts the other refusals.
                        if (!fits)
                            ++result.refusedElements;
                        else
                            converter.triangles(group.geometry, info, polygons, Shape::Fan, polylist->getMaterial());
                    }
                    break;
                case CDaeMeshInputs::TriStrips:
                    if (const auto* strips = daeSafeCast<domTristrips>(element))
                        converter.triangles(group.geometry, info, ofEveryP(*strips, s), Shape::Strip,
                                            strips->getMaterial());
                    break;
                case CDaeMeshInputs::TriFans:
                    if (const auto* fans = daeSafeCast<domTrifans>(element))
                        converter.triangles(group.geometry, info, ofEveryP(*fans, s), Shape::Fan, fans->getMaterial());
                    break;
                default:
                    break;
                }
                // Asked after each element. A cancelled run keeps what it has and can still return
                // true, so the caller has to consult its own flag to know whether the result is
                // complete.
                if (cancelled && cancelled())
                    return !result.subMeshes.empty();
            }
        }
    }
    return !result.subMeshes.empty();
}

std::shared_ptr<OgreXMLWriter::Mesh>
CDaeMeshConverter::toSceneMesh(const Result& result, const std::function<std::string(const std::string&)>& materialOf,
                               bool mergeSameMaterials) {
    auto mesh = std::make_shared<OgreXMLWriter::Mesh>();
    // Copied in order and without omissions, because the submesh indices count from the start of
    // this list.
    for (const Vertex& vertex : result.vertices) {
        OgreXMLWriter::VertexInfo info;
        info.position = vertex.position;
        info.normal = vertex.normal;
        info.uv = vertex.uv;
        mesh->appendVertex(info);
    }
    for (const SubMesh& sub : result.subMeshes) {
        // Without a lookup function every submesh gets "BaseWhite"; with one, the symbol is passed
        // on even when it is empty.
        const std::string material = materialOf ? materialOf(sub.symbol) : std::string("BaseWhite");
        OgreXMLWriter::Mesh::Group group{material, {}};
        if (sub.lines) {
            for (size_t i = 0; i + 1 < sub.indices.size(); i += 2) {
                // Taken before the edge is added, so it is the number the new edge gets as the
                // last in the list; the faces below do the same.
                group.second.push_back(uint32_t(mesh->edges().size()));
                mesh->addEdge(sub.indices[i], sub.indices[i + 1], material);
            }
            mesh->setMaterialForEdges(group, mergeSameMaterials);
        } else {
            // Submeshes without `lines` hold three indices per face, as ElementConverter pushes
            // them.
            for (size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
                group.second.push_back(uint32_t(mesh->faces().size()));
                mesh->addFace(sub.indices[i], sub.indices[i + 1], sub.indices[i + 2]);
            }
            mesh->setMaterialForFaces(group, mergeSameMaterials);
        }
    }
    return mesh;
}

} // namespace zelkcore
