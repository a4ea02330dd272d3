/*
 * Reads a Wavefront OBJ file through tinyobj's callbacks and lands it as furniture in a group, or
 * as a single product when only one mesh comes out. The callbacks gather the file into one Parsed,
 * with indices resolved and unusable faces dropped while the text streams past, and the later
 * steps read and extend that same state. importNative drives the order: the parse, then the
 * program materials, then one mesh per run of shapes, then the product placed with the chosen axis
 * and unit. Vertices stay in the file's own units throughout, because rotation and scale live in
 * the placement. Names of newly made materials and meshes are recorded on the way, so that a
 * failed or cancelled import can take them away again.
 */
#include "Plugins/Obj/CWavefrontObjImporter.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Geometry/CMeshRemover.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Import/CBaseImporterExtras.h"
#include "Core/Import/CImportedMaterialBuilder.h"
#include "Core/Import/OgreXMLWriter.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Model/Structure/CSpatialStructure.h"
#include "Core/Model/Units/CMetrics.h"

#include <OgreDefaultHardwareBufferManager.h>
#include <OgreHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <streambuf>
#include <sstream>
#include <string_view>
#include <system_error>
#include <unordered_map>

namespace zelkcore {

namespace {

constexpr const char* kWindowPanePrefix = "sweethome3d_window_pane";
// Added to the material index of a pane's faces, so that pane and ordinary faces of one material
// land in different submeshes. When names are given out, an index from 10000 up is read as a
// pane's: 10002 is material 2 with the glass prefix.
constexpr int kWindowPaneMaterialOffset = 10000;
// A mesh whose box has a shorter half-diagonal is dropped as degenerate, for example when its
// corners all fall on one point. The length is in file units, before the unit scale.
constexpr float kSmallestHalfDiagonal = 1.1920929e-7f;
// Material libraries are text of a few kilobytes; anything this large is no material library.
constexpr uint64_t kLargestMaterialFileSize = 64ull * 1024 * 1024;

// The error_code form does not throw. On failure the result is 0, so `ok` is what tells an
// unreadable file from an empty one.
uint64_t fileSize(const std::string& path, bool& ok) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    ok = !error;
    return ok ? uint64_t(size) : 0;
}

// Opens "mtllib" files only through the navigator, so only files inside its folders are read.
class NavigatorMaterialReader : public tinyobj::MaterialReader {
public:
    // Holds a reference, so the navigator has to outlive the reader.
    explicit NavigatorMaterialReader(CImportingFilesNavigator& navigator) : m_navigator(navigator) {}

    bool operator()(const std::string& materialId, std::vector<tinyobj::material_t>* materials,
                    std::map<std::string, int>* materialMap, std::string* warn, std::string* err) override {
        const std::string path = m_navigator.findFile(materialId);
        bool sized = false;
        // The order of the tests matters: fileSize fills `sized` before it is read, and an empty
        // path never reaches the file system. A size that cannot be read comes back as 0 and
        // passes the limit, so `!sized` is what rejects it.
        if (path.empty() || fileSize(path, sized) > kLargestMaterialFileSize || !sized) {
            if (err)
                *err += "material library '" + materialId + "' not found\n";
            return false;
        }
        std::ifstream stream(path, std::ios::binary);
        if (!stream)
            return false;
        tinyobj::LoadMtl(materialMap, materials, &stream, warn, err);
        // The loader hands the first material on: a library that defined none must not count.
        return materials && !materials->empty();
    }

private:
    CImportingFilesNavigator& m_navigator;
};

// Brings each channel into 0 to 1 and sets alpha to 1: 1.7 becomes 1 and -0.2 becomes 0.
// Finiteness is tested first because a NaN compares false with both bounds and would pass through
// the clamp.
Ogre::ColourValue clampedColour(const tinyobj::real_t* rgb) {
    const auto c = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    return Ogre::ColourValue(c(rgb[0]), c(rgb[1]), c(rgb[2]), 1.0f);
}

bool finitePoint(const Ogre::Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A raw OBJ index: positive from the start, negative back from the end of what was read so far,
// 0 for none. -1 when it names nothing that exists yet.
int resolvedIndex(int raw, size_t count) {
    // With 5 items read, 5 gives 4, 6 gives -1, -1 gives 4, -5 gives 0 and -6 gives -1. The
    // widening to 64 bits comes before the negation, since the smallest int has no positive
    // counterpart.
    if (raw > 0)
        return size_t(raw) <= count ? raw - 1 : -1;
    if (raw < 0 && size_t(-int64_t(raw)) <= count)
        return int(int64_t(count) + raw);
    return -1;
}

// The point of a resolved position index among positions read as x, y, z runs.
Ogre::Vector3 pointAt(const std::vector<float>& positions, int index) {
    // There is no range check: the index must come from resolvedIndex and not be -1. keepsFace
    // makes sure of that for the corners of kept faces.
    return {positions[3 * size_t(index)], positions[3 * size_t(index) + 1], positions[3 * size_t(index) + 2]};
}

// Whether a face (or line element) is kept: of 2 to kMostFaceCorners corners, each at a finite
// point read before it. The import and the panel's measure drop the same faces.
bool keepsFace(const tinyobj::index_t* indices, int count, const std::vector<float>& positions) {
    // Testing for fewer than 2 first also rules out a negative count before the cast to size_t.
    if (count < 2 || size_t(count) > CWavefrontObjImporter::kMostFaceCorners)
        return false;
    for (int i = 0; i < count; ++i) {
        // The position count is the one at this moment of the parse, so a face naming a vertex
        // that comes later in the file is dropped. Normals and texture coordinates are not looked
        // at: a bad index there does not cost the face.
        const int v = resolvedIndex(indices[i].vertex_index, positions.size() / 3);
        if (v < 0 || !finitePoint(pointAt(positions, v)))
            return false;
    }
    return true;
}

// Hashes a (position, normal, texcoord) triple. The casts keep a -1 from spreading its sign over
// the upper half, and the last shift brings high bits down for tables that use the low ones.
// Equality is still decided on the whole triple, so a collision costs time and nothing else.
struct CornerHash {
    size_t operator()(const std::array<int, 3>& c) const {
        uint64_t h = uint32_t(c[0]);
        h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(c[1]);
        h = h * 0x9E3779B97F4A7C15ull ^ uint32_t(c[2]);
        return size_t(h ^ (h >> 29));
    }
};

// Positive when the path a, b, c turns counter-clockwise seen against the normal, negative when it
// turns clockwise, zero when it runs straight or two neighbours coincide. For (0,0,0), (1,0,0),
// (1,1,0) and the normal (0,0,1) it is 1.
float signedTurn(const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c, const Ogre::Vector3& normal) {
    return (b - a).crossProduct(c - b).dotProduct(normal);
}

// Strictly on the inner side of all three edges; a point on an edge is outside.
bool pointInTriangle(const Ogre::Vector3& p, const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
                     const Ogre::Vector3& normal) {
    // The triangle must run counter-clockwise about the normal; for one running the other way no
    // point counts as inside. Leaving the edges out means a ring that passes through the same
    // position twice does not block an ear at that position.
    return (b - a).crossProduct(p - a).dotProduct(normal) > 0 && (c - b).crossProduct(p - b).dotProduct(normal) > 0 &&
           (a - c).crossProduct(p - c).dotProduct(normal) > 0;
}

// The loader reads only faces: a line element ("l") is handed to it as a face after a material
// statement of this name, which tells the callbacks that the face is a polyline and changes no
// material; point elements ("p") are left out and counted.
constexpr const char* kLineMarker = "\x01line";

// The model's text as the loader reads it, one line at a time, with its line and point elements
// turned as said above.
class LineElementFilter : public std::streambuf {
public:
    // The source is kept by reference and read as the loader asks for more, so it must outlive the
    // filter. pointElements is complete only after the text has been read to its end.
    explicit LineElementFilter(std::istream& source) : m_source(source) {}

    size_t pointElements() const { return m_points; }

protected:
    int_type underflow() override {
        // A loop rather than a test, because a line holding just a point element leaves no text at
        // all, and returning then would hand out a character that is not there.
        while (gptr() == egptr()) {
            if (!std::getline(m_source, m_line))
                return traits_type::eof();
            m_text.clear();
            // A line may end with a carriage return alone, as the loader also reads them.
            size_t begin = 0;
            // The `<=` lets an empty line through once, so it still yields its line break. A line
            // "v 1 2 3\r" from a file with CR LF endings gives the vertex line followed by an
            // empty one, which the loader skips.
            while (begin <= m_line.size()) {
                size_t end = m_line.find('\r', begin);
                if (end == std::string::npos)
                    end = m_line.size();
                turn(std::string_view(m_line).substr(begin, end - begin));
                begin = end + 1;
            }
            // Set only after the whole line has been turned, since appending to m_text may move
            // its storage and leave the pointers dangling.
            setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
        }
        // Goes through to_int_type so that a byte of 0xFF is not mistaken for the end of the file.
        return traits_type::to_int_type(*gptr());
    }

private:
    void turn(std::string_view line) {
        const size_t start = line.find_first_not_of(" \t");
        // An element is one letter followed by a blank or tab, so longer keywords that begin with
        // the same letter pass unchanged. The length is tested before the character after the
        // letter is read, and a lone "l" at the end of a line is passed on as it is.
        const bool element = start != std::string_view::npos && start + 1 < line.size() &&
                             (line[start + 1] == ' ' || line[start + 1] == '\t');
        if (element && line[start] == 'l') {
            // "l 1 2 3" becomes "usemtl", the marker, a new line and "f 1 2 3". The text after the
            // letter is copied whole, so texture indices as in "l 1/1 2/2" survive.
            m_text += "usemtl ";
            m_text += kLineMarker;
            m_text += "\nf";
            m_text.append(line.substr(start + 1));
            m_text += '\n';
            return;
        }
        if (element && line[start] == 'p') {
            ++m_points;
            return;
        }
        m_text.append(line);
        m_text += '\n';
    }

    std::istream& m_source;
    std::string m_line, m_text;
    size_t m_points = 0;
};

} // namespace

// What the file holds, with every index resolved to a 0-based one (-1 for none).
struct CWavefrontObjImporter::Parsed {
    // A run of `count` entries in Parsed::corners beginning at `first`. `material` indexes
    // Parsed::materials, with -1 for none.
    struct Face {
        int material = -1;
        uint32_t first = 0;
        uint32_t count = 0;
        // A line element: a polyline through the corners.
        bool line = false;
    };
    struct Shape {
        std::string name;
        std::vector<Face> faces;
    };

    // Flat runs of 3, 3 and 2 floats per item, in file order. Entries are never removed while
    // parsing, not even non-finite ones, because the file refers to them by number.
    std::vector<float> positions, normals, texcoords;
    // One (position, normal, texcoord) triple per corner of the kept faces, repeats included;
    // sharing happens later, in `vertices`. The position is never -1 here, the other two may be.
    std::vector<std::array<int, 3>> corners;
    // Starts with one unnamed shape, so faces that come before any object or group statement have
    // somewhere to go and shapes.back() is valid during the parse.
    std::vector<Shape> shapes = std::vector<Shape>(1);
    std::vector<tinyobj::material_t> materials;
    // The material in force for the next faces. It is not reset by a new shape, as OBJ keeps a
    // material statement in effect until the next one.
    int material = -1;
    size_t droppedFaces = 0;
    // The next face the loader hands on is a line element.
    bool nextFaceIsLine = false;

    // The engine vertices of the mesh being built: each a (position, normal, texcoord) triple.
    std::vector<std::array<int, 3>> vertices;
    // Finds the place of a triple in `vertices`. The two are filled together and cleared together
    // at the start of each mesh.
    std::unordered_map<std::array<int, 3>, uint32_t, CornerHash> vertexOfCorner;

    // A shape without faces is renamed instead of followed by another: "o Chair" and then "g Legs"
    // before any face leave one shape called "Legs".
    void startShape(const std::string& name) {
        if (!shapes.back().faces.empty())
            shapes.emplace_back();
        shapes.back().name = name;
    }

    Ogre::Vector3 position(int index) const { return pointAt(positions, index); }
    // Gives zero for -1, which is how the vertices of line elements without normals end up with a
    // zero normal in the buffer.
    Ogre::Vector3 normal(int index) const {
        if (index < 0 || 3 * size_t(index) + 2 >= normals.size())
            return Ogre::Vector3::ZERO;
        return {normals[3 * size_t(index)], normals[3 * size_t(index) + 1], normals[3 * size_t(index) + 2]};
    }
    // A corner without texture coordinates gets (0, 0), because the vertex layout has room for a
    // pair in each vertex.
    Ogre::Vector2 texcoord(int index) const {
        if (index < 0 || 2 * size_t(index) + 1 >= texcoords.size())
            return Ogre::Vector2::ZERO;
        return {texcoords[2 * size_t(index)], texcoords[2 * size_t(index) + 1]};
    }
};

struct CWavefrontObjImporter::SubmeshBuild {
    submeshInfo info;
};

CWavefrontObjImporter::CWavefrontObjImporter(std::string path, bool importBackFaces, int64_t splitToInstances,
                                             bool mergeSubmeshes, int upAxis, std::string modelUnits)
    : m_path(std::move(path)), m_importBackFaces(importBackFaces), m_splitToInstances(splitToInstances),
      m_mergeSubmeshes(mergeSubmeshes), m_upAxis(upAxis), m_modelUnits(std::move(modelUnits)) {}

// Defaulted here, after Parsed is defined, because destroying the pointer to it needs the complete
// type.
CWavefrontObjImporter::~CWavefrontObjImporter() = default;

// The factor from the model's unit to metres. An empty, unreadable, zero, negative or non-finite
// unit gives 1, so the scale handed to the placement is always finite and positive.
float CWavefrontObjImporter::unitScale(const std::string& modelUnits) {
    if (modelUnits.empty())
        return 1.0f;
    float scale = 0.0f;
    // A bare unit ("mm") is one of it.
    if ((CMetrics::metricStrToNativeUnits(modelUnits, METERS, &scale) ||
         CMetrics::metricStrToNativeUnits("1 " + modelUnits, METERS, &scale)) &&
        std::isfinite(scale) && scale > 0.0f)
        return scale;
    return 1.0f;
}

// The size of the model's box in file units, with neither the up axis nor the unit applied. Each
// failure, and a file with no usable face, gives the zero vector.
Ogre::Vector3 CWavefrontObjImporter::vertexBoxSize(const std::string& path) {
    bool sized = false;
    const uint64_t size = fileSize(path, sized);
    if (!sized || size > kLargestFileSize)
        return Ogre::Vector3::ZERO;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Ogre::Vector3::ZERO;
    // The panel measures as the user picks: the lines of the file's first part, up to its last
    // whole line, stand for a larger file.
    std::string text(size_t(std::min<uint64_t>(size, kLargestMeasuredPart)), '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // The file may have shrunk since its size was taken, so the count actually read decides the
    // length.
    text.resize(size_t(file.gcount()));
    // Without the cut, a part ending inside "v 10.5 20 3" could be read as another vertex, such as
    // one with y at 2. A part holding no line break at all becomes empty and measures zero.
    if (size > text.size())
        text.resize(text.find_last_of('\n') == std::string::npos ? 0 : text.find_last_of('\n') + 1);
    std::istringstream stream(text);
    // The box is of what the import lands: the corners of the faces and line elements it keeps, not
    // vertices no face uses nor point elements. No material library is opened and no face is kept.
    struct Measure {
        std::vector<float> positions;
        Ogre::AxisAlignedBox box;
    } measure;
    tinyobj::callback_t callback;
    callback.vertex_cb = [](void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
        static_cast<Measure*>(user)->positions.insert(static_cast<Measure*>(user)->positions.end(), {x, y, z});
    };
    // Line elements arrive here as faces and are measured the same way. The marker that precedes
    // them needs no handling, as no material callback is set.
    callback.index_cb = [](void* user, tinyobj::index_t* indices, int count) {
        auto& m = *static_cast<Measure*>(user);
        if (!keepsFace(indices, count, m.positions))
            return;
        for (int i = 0; i < count; ++i)
            m.box.merge(pointAt(m.positions, resolvedIndex(indices[i].vertex_index, m.positions.size() / 3)));
    };
    std::string warn, err;
    LineElementFilter filter(stream);
    std::istream filtered(&filter);
    try {
        tinyobj::LoadObjWithCallback(filtered, callback, &measure, nullptr, &warn, &err);
    } catch (const std::exception&) {
        return Ogre::Vector3::ZERO;
    }
    // A box that nothing was merged into is null rather than finite, so a file without a kept face
    // ends here.
    if (!measure.box.isFinite())
        return Ogre::Vector3::ZERO;
    const Ogre::Vector3 extent = measure.box.getSize();
    // Finite corners can still be too far apart for a float: -3e38 and 3e38 are both finite, but
    // their distance is not.
    return finitePoint(extent) ? extent : Ogre::Vector3::ZERO;
}

// Cuts a polygon into n - 2 triangles by ear clipping. The triples are places in `points`, in the
// polygon's own winding, so the caller can map them back to the face's corners. Fewer than 3
// points give nothing.
std::vector<std::array<uint32_t, 3>> CWavefrontObjImporter::triangulatePolygon(const std::vector<Ogre::Vector3>& points) {
    std::vector<std::array<uint32_t, 3>> triangles;
    const size_t n = points.size();
    if (n < 3)
        return triangles;
    // Newell's normal.
    Ogre::Vector3 normal = Ogre::Vector3::ZERO;
    // Summing over the edges gives a usable direction for concave and slightly bent polygons too,
    // where the turn at a single corner may point the wrong way. The unit square (0,0), (1,0),
    // (1,1), (0,1) sums to (0, 0, 2), twice its area, facing the side from which it runs
    // counter-clockwise.
    for (size_t i = 0; i < n; ++i) {
        const Ogre::Vector3& a = points[i];
        const Ogre::Vector3& b = points[(i + 1) % n];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    // Points on one line leave the normal zero. Then each turn is 0, each corner counts as an ear,
    // and the polygon still ends as n - 2 flat triangles.
    if (normal.length() > 0)
        normal.normalise();

    // The corners not yet cut off, as places in `points`. Clipping removes from here, so the input
    // stays untouched.
    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i)
        ring[i] = uint32_t(i);
    triangles.reserve(n - 2);
    // Only a reflex corner can lie inside an ear; a convex polygon has none and is clipped in
    // linear time.
    const auto isReflex = [&](size_t at) {
        // Takes a place in the ring, not in `points`, and looks at the neighbours left there now.
        // A corner that was reflex can stop being so once a neighbour is cut, which is why the
        // answer is worked out anew each time.
        const size_t count = ring.size();
        return signedTurn(points[ring[(at + count - 1) % count]], points[ring[at]], points[ring[(at + 1) % count]],
                          normal) < 0;
    };
    // `withoutEar` counts the corners refused since the last cut. When it reaches the ring's size
    // a full round has found nothing, and the loop ends instead of circling forever.
    size_t current = 0, withoutEar = 0;
    // For (0,0), (4,0), (1,1), (0,4), corner 0 is refused because the reflex corner 2 lies inside
    // triangle 3, 0, 1. Corner 1 passes and gives {0, 1, 2}. The ring is then 0, 2, 3, and the fan
    // below adds {0, 2, 3}.
    while (ring.size() > 3 && withoutEar < ring.size()) {
        const size_t count = ring.size();
        // Wraps round after the step past the last corner, and after the last place itself was
        // cut.
        current %= count;
        const uint32_t prev = ring[(current + count - 1) % count], cur = ring[current], next = ring[(current + 1) % count];
        // A straight corner counts as an ear. It yields a triangle without area, but keeping it in
        // the ring could leave a polygon with no ear to cut.
        bool ear = signedTurn(points[prev], points[cur], points[next], normal) >= 0;
        for (size_t k = 0; ear && k < count; ++k) {
            const uint32_t other = ring[k];
            if (other == prev || other == cur || other == next || !isReflex(k))
                continue;
            ear = !pointInTriangle(points[other], points[prev], points[cur], points[next], normal);
        }
        if (!ear) {
            ++current;
            ++withoutEar;
            continue;
        }
        triangles.push_back({prev, cur, next});
        // `current` is not moved: after the removal it already names the corner that followed the
        // one cut.
        ring.erase(ring.begin() + std::ptrdiff_t(current));
        withoutEar = 0;
    }
    // A ring with no ear left (a polygon that crosses itself) is closed as a fan, so no part of it
    // is lost.
    for (size_t i = 1; i + 1 < ring.size(); ++i)
        triangles.push_back({ring[0], ring[i], ring[i + 1]});
    return triangles;
}

// Fills m_parsed from the file. When it returns true, the shapes left each have a face and each
// face's material is -1 or a valid index; there may still be no shape at all, which importObjects
// handles.
bool CWavefrontObjImporter::loadFile() {
    bool sized = false;
    const uint64_t size = fileSize(m_path, sized);
    if (!sized || size > kLargestFileSize) {
        CXLogMessage(0, "CWavefrontObjImporter: '%s' is missing or over the size limit", m_path.c_str());
        setFailureReason(sized ? "The OBJ file is larger than the largest model the program reads."
                               : "The OBJ file cannot be read.");
        return false;
    }
    std::ifstream stream(m_path, std::ios::binary);
    if (!stream)
        return false;
    m_parsed = std::make_unique<Parsed>();
    // Has to come before the parse, because material libraries are looked up through the navigator
    // while the model is being read.
    m_navigator.addSearchFolder(CXFileManager::stringByDeletingLastPathComponent(m_path));
    NavigatorMaterialReader reader(m_navigator);

    tinyobj::callback_t callback;
    callback.vertex_cb = [](void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z, tinyobj::real_t) {
        auto& p = *static_cast<Parsed*>(user);
        p.positions.insert(p.positions.end(), {x, y, z});
    };
    callback.normal_cb = [](void* user, tinyobj::real_t x, tinyobj::real_t y, tinyobj::real_t z) {
        auto& p = *static_cast<Parsed*>(user);
        p.normals.insert(p.normals.end(), {x, y, z});
    };
    callback.texcoord_cb = [](void* user, tinyobj::real_t u, tinyobj::real_t v, tinyobj::real_t) {
        auto& p = *static_cast<Parsed*>(user);
        p.texcoords.insert(p.texcoords.end(), {u, v});
    };
    callback.index_cb = [](void* user, tinyobj::index_t* indices, int count) {
        auto& p = *static_cast<Parsed*>(user);
        // Read and cleared before the face is judged. If a dropped line element left the flag
        // standing, the next ordinary face would become a polyline.
        const bool line = p.nextFaceIsLine;
        p.nextFaceIsLine = false;
        if (!keepsFace(indices, count, p.positions)) {
            ++p.droppedFaces;
            return;
        }
        // The indices are resolved now rather than after the parse, because a negative one counts
        // back from what has been read up to this face. A missing normal or texture coordinate is
        // stored as -1 and the face is kept.
        const auto first = uint32_t(p.corners.size());
        for (int i = 0; i < count; ++i)
            p.corners.push_back({resolvedIndex(indices[i].vertex_index, p.positions.size() / 3),
                                 resolvedIndex(indices[i].normal_index, p.normals.size() / 3),
                                 resolvedIndex(indices[i].texcoord_index, p.texcoords.size() / 2)});
        p.shapes.back().faces.push_back({p.material, first, uint32_t(count), line});
    };
    callback.usemtl_cb = [](void* user, const char* name, int material) {
        auto& p = *static_cast<Parsed*>(user);
        // Returns without touching the current material, so the faces after a line element keep
        // the one set before it.
        if (name && std::strcmp(name, kLineMarker) == 0) {
            p.nextFaceIsLine = true;
            return;
        }
        // Keeping the name gives it an index of its own. Two undefined materials "red" and "blue"
        // thus still separate their faces into different submeshes, where -1 for both would run
        // them together.
        if (material < 0 && name && *name) {
            // A material the model names but no library defines is kept by its name alone.
            for (size_t i = 0; i < p.materials.size() && material < 0; ++i)
                if (p.materials[i].name == name && p.materials[i].unknown_parameter.count("EmptyMaterial"))
                    material = int(i);
            if (material < 0) {
                tinyobj::material_t declared;
                declared.name = name;
                // Marks an entry known by name alone. The material queries, createProgramMaterials
                // and the library callback below all tell such entries by this key.
                declared.unknown_parameter["EmptyMaterial"] = "";
                p.materials.push_back(declared);
                material = int(p.materials.size()) - 1;
            }
        }
        p.material = material;
    };
    callback.mtllib_cb = [](void* user, const tinyobj::material_t* materials, int count) {
        auto& p = *static_cast<Parsed*>(user);
        // The names kept so far go after the library's materials, their faces with them.
        std::vector<std::pair<int, tinyobj::material_t>> declared;
        // Copied out first, since the assignment below overwrites the list.
        for (size_t i = 0; i < p.materials.size(); ++i)
            if (p.materials[i].unknown_parameter.count("EmptyMaterial"))
                declared.emplace_back(int(i), p.materials[i]);
        // The library's materials take the front of the list unchanged, because the ids the loader
        // hands out afterwards count in that order. With a library of 3 materials, a single kept
        // name lands at index 3.
        p.materials.assign(materials, materials + std::max(count, 0));
        for (auto& [old, material] : declared) {
            const int moved = int(p.materials.size());
            p.materials.push_back(material);
            for (Parsed::Shape& shape : p.shapes)
                for (Parsed::Face& face : shape.faces)
                    if (face.material == old)
                        face.material = moved;
            if (p.material == old)
                p.material = moved;
        }
    };
    // Several names on one group statement become one, joined by blanks: "g left door" gives "left
    // door". A statement without names starts a shape with an empty name.
    callback.group_cb = [](void* user, const char** names, int count) {
        std::string name;
        for (int i = 0; i < count; ++i)
            name += (i ? " " : "") + std::string(names[i] ? names[i] : "");
        static_cast<Parsed*>(user)->startShape(name);
    };
    callback.object_cb = [](void* user, const char* name) { static_cast<Parsed*>(user)->startShape(name ? name : ""); };

    std::string warn, err;
    bool loaded = false;
    LineElementFilter filter(stream);
    std::istream filtered(&filter);
    // An exception from the parse is turned into a failed load with its text as the reason, so it
    // does not leave the importer.
    try {
        loaded = tinyobj::LoadObjWithCallback(filtered, callback, m_parsed.get(), &reader, &warn, &err);
    } catch (const std::exception& e) {
        err += e.what();
        loaded = false;
    }
    if (!err.empty())
        CXLogMessage(0, "CWavefrontObjImporter: %s", err.c_str());
    // Messages that come with a successful load are logged but do not become the failure reason.
    if (!loaded && !err.empty())
        setFailureReason(err);
    if (m_parsed->droppedFaces)
        CXLogMessage(0, "CWavefrontObjImporter: %zu faces of '%s' were dropped", m_parsed->droppedFaces, m_path.c_str());
    if (filter.pointElements())
        CXLogMessage(0, "CWavefrontObjImporter: %zu point elements of '%s' were left out", filter.pointElements(),
                     m_path.c_str());
    // A material id the loader gave beyond the list names no material.
    for (Parsed::Shape& shape : m_parsed->shapes)
        for (Parsed::Face& face : shape.faces)
            if (face.material >= int(m_parsed->materials.size()))
                face.material = -1;
    // A statement at the end of the file can leave a last shape without faces. Removing it keeps
    // it from becoming a mesh of its own in a split import, and a file with no faces ends with no
    // shapes.
    std::erase_if(m_parsed->shapes, [](const Parsed::Shape& shape) { return shape.faces.empty(); });
    return loaded;
}

// Answers by name, taking the first match. For a material known by name alone the result is false,
// although `info` has then been filled with the name and default values.
bool CWavefrontObjImporter::getBaseMaterialInfo(const std::string& name, BaseTexturedMaterialInfo& info) {
    if (!m_parsed)
        return false;
    for (size_t i = 0; i < m_parsed->materials.size(); ++i)
        if (m_parsed->materials[i].name == name)
            return getBaseMaterialInfoByIndex(int(i), info) &&
                   !m_parsed->materials[i].unknown_parameter.count("EmptyMaterial");
    return false;
}

// Unlike the lookup by name, this returns true for a material known by name alone; callers that
// need real properties have to test the mark themselves, as createProgramMaterials does.
bool CWavefrontObjImporter::getBaseMaterialInfoByIndex(int index, BaseTexturedMaterialInfo& info) const {
    if (!m_parsed || index < 0 || size_t(index) >= m_parsed->materials.size())
        return false;
    const tinyobj::material_t& m = m_parsed->materials[size_t(index)];
    info = BaseTexturedMaterialInfo();
    info.materialName = m.name;
    if (m.unknown_parameter.count("EmptyMaterial"))
        return true;
    BaseMaterialInfo& colours = info.material;
    colours.diffuse = clampedColour(m.diffuse);
    colours.ambient = clampedColour(m.ambient);
    colours.specular = clampedColour(m.specular);
    colours.emissive = clampedColour(m.emission);
    // A black ambient is replaced by 80% of the diffuse colour, so a diffuse red of 0.5 gives an
    // ambient red of 0.4. The test comes after the clamping, so channels that were negative or not
    // finite count as black too.
    if (colours.ambient.r == 0 && colours.ambient.g == 0 && colours.ambient.b == 0)
        colours.ambient = Ogre::ColourValue(colours.diffuse.r * 0.8f, colours.diffuse.g * 0.8f, colours.diffuse.b * 0.8f, 1.0f);
    // From 0.99 up the material is fully opaque: 0.995 gives 1, 0.5 stays 0.5, -1 gives 0, and a
    // value that is not finite gives 1. The emissive colour keeps its alpha of 1.
    const float opacity = std::isfinite(m.dissolve) && m.dissolve < 0.99f ? std::max(m.dissolve, 0.0f) : 1.0f;
    colours.ambient.a = colours.diffuse.a = colours.specular.a = opacity;
    colours.shininess = std::isfinite(m.shininess) ? std::clamp(m.shininess, 1.0f, 128.0f) : 1.0f;
    if (!m.diffuse_texname.empty()) {
        BaseTextureInfo& texture = info.texture;
        // The bare name labels the texture, while the path stays as the library wrote it, for the
        // lookup through the navigator.
        texture.textureName = CXFileManager::lastPathComponent(m.diffuse_texname);
        texture.textureFilePath = m.diffuse_texname;
        texture.scaleU = m.diffuse_texopt.scale[0];
        texture.scaleV = m.diffuse_texopt.scale[1];
        texture.scrollU = m.diffuse_texopt.origin_offset[0];
        texture.scrollV = m.diffuse_texopt.origin_offset[1];
        texture.clamp = m.diffuse_texopt.clamp;
    }
    return true;
}

// Builds the engine materials before any mesh, since meshFromShapes takes its names from here.
// m_programMaterials runs parallel to the parsed list: an entry left empty, because the material
// is known by name alone or could not be built, makes its submeshes fall back to "BaseWhite".
void CWavefrontObjImporter::createProgramMaterials() {
    m_programMaterials.assign(m_parsed->materials.size(), std::string());
    for (size_t i = 0; i < m_parsed->materials.size(); ++i) {
        BaseTexturedMaterialInfo info;
        if (!getBaseMaterialInfoByIndex(int(i), info) || info.materialName.empty() ||
            m_parsed->materials[i].unknown_parameter.count("EmptyMaterial"))
            continue;
        const bool textured = !info.texture.textureFilePath.empty();
        // The options of the model importers' materials; a material that was there before (of the
        // same name, or an identical earlier import) is not this import's to take away.
        CImportedMaterialBuilder::Options options;
        options.lookUpTexture = true;
        options.navigator = &m_navigator;
        options.reuseEngineMaterialOfName = true;
        options.applyFiltersAndClamp = true;
        bool reused = false;
        const Ogre::MaterialPtr material = CImportedMaterialBuilder::build(
            info.materialName, info.material, textured ? &info.texture : nullptr, options, reused);
        if (!material)
            continue;
        m_programMaterials[i] = material->getName();
        // Two file materials can come out as the same engine material, so the name is noted once.
        // Reused ones are left out because cleanWritten takes away whatever is on this list.
        if (!reused && std::find(m_writtenMaterials.begin(), m_writtenMaterials.end(), material->getName()) ==
                           m_writtenMaterials.end())
            m_writtenMaterials.push_back(material->getName());
    }
}

// Corners with the same triple share a vertex, and a different normal or texture coordinate makes
// a new one: a cube with 8 positions and a normal per side ends with 24 vertices. The size passed
// to try_emplace is taken before the push, so it is the index the new vertex gets.
uint32_t CWavefrontObjImporter::updatedVertexIndex(const std::array<int, 3>& corner) {
    const auto [at, added] = m_parsed->vertexOfCorner.try_emplace(corner, uint32_t(m_parsed->vertices.size()));
    if (added)
        m_parsed->vertices.push_back(corner);
    return at->second;
}

// Gives normals to triangle corners that lack them. From the first triangle with a gap onwards,
// all later triangles are worked on, those of later submeshes included, while earlier ones keep
// the file's normals. It rewrites the triples in `vertices`, which then no longer match the keys
// of vertexOfCorner, so it must run after the last call of updatedVertexIndex for the mesh.
void CWavefrontObjImporter::generateNormalsIfNeeded(std::vector<SubmeshBuild>& submeshes) {
    Parsed& p = *m_parsed;
    bool generating = false;
    for (SubmeshBuild& submesh : submeshes) {
        // Lines carry no face normal; the triangles after them still need theirs.
        if (submesh.info.operationType != Ogre::RenderOperation::OT_TRIANGLE_LIST)
            continue;
        const std::vector<uint32_t>& indices = submesh.info.vertexIndices;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // These pointers stay valid through the loop because only `normals` grows here, not
            // `vertices`.
            std::array<int, 3>* corners[3] = {&p.vertices[indices[i]], &p.vertices[indices[i + 1]],
                                               &p.vertices[indices[i + 2]]};
            if (!generating && (*corners[0])[1] >= 0 && (*corners[1])[1] >= 0 && (*corners[2])[1] >= 0)
                continue;
            generating = true;
            const Ogre::Vector3 a = p.position((*corners[0])[0]), b = p.position((*corners[1])[0]),
                                c = p.position((*corners[2])[0]);
            // A triangle without area leaves the zero vector. Added to a normal that is already
            // there, it does not change the direction.
            Ogre::Vector3 face = (b - a).crossProduct(c - a);
            if (face.length() > 0)
                face.normalise();
            int slot = -1;
            for (std::array<int, 3>* corner : corners) {
                int& normalIndex = (*corner)[1];
                if (normalIndex < 0) {
                    // The corners of one triangle that lack a normal share a single new entry.
                    if (slot < 0) {
                        slot = int(p.normals.size() / 3);
                        p.normals.insert(p.normals.end(), {face.x, face.y, face.z});
                    }
                    normalIndex = slot;
                    continue;
                }
                // A vertex already given a normal is smoothed towards this face: after (0, 0, 1)
                // from a floor, a wall facing (1, 0, 0) on the same vertex gives about (0.71, 0,
                // 0.71).
                Ogre::Vector3 blended = p.normal(normalIndex) + face;
                if (blended.length() > 0)
                    blended.normalise();
                // The blend is appended instead of written over the old entry, because other
                // vertices may refer to that one.
                normalIndex = int(p.normals.size() / 3);
                p.normals.insert(p.normals.end(), {blended.x, blended.y, blended.z});
            }
        }
    }
}

// Builds one mesh from the shapes from `first` up to, but not including, `last`, and stores it in
// the library. Returns the name it was stored under, or an empty string when there is nothing to
// build or a step failed; the caller then goes on without it.
std::string CWavefrontObjImporter::meshFromShapes(size_t first, size_t last) {
    Parsed& p = *m_parsed;
    p.vertices.clear();
    p.vertexOfCorner.clear();
    std::string baseName = p.shapes[first].name;
    if (baseName.empty())
        baseName = CXFileManager::stringByDeletingPathExtension(CXFileManager::lastPathComponent(m_path));
    const std::string meshName = CGlobals::adaptNameGeneratingGUID(baseName);

    std::vector<SubmeshBuild> submeshes;
    std::vector<Ogre::Vector3> ring;
    for (size_t s = first; s < last; ++s) {
        const Parsed::Shape& shape = p.shapes[s];
        const bool pane = !m_createQLMaterials && shape.name.rfind(kWindowPanePrefix, 0) == 0;
        for (const Parsed::Face& face : shape.faces) {
            // A pane face without a material keeps -1. Adding the offset to it would give 9999, an
            // ordinary index.
            const int material = face.material >= 0 && pane ? face.material + kWindowPaneMaterialOffset : face.material;
            // Line elements of one material share a line list; a two-corner face is a strip of
            // its own.
            const int kind = face.line        ? Ogre::RenderOperation::OT_LINE_LIST
                             : face.count < 3 ? Ogre::RenderOperation::OT_LINE_STRIP
                                              : Ogre::RenderOperation::OT_TRIANGLE_LIST;
            // Only neighbouring faces are joined, so materials A, B, A give three submeshes and
            // the file's order is kept. A strip never takes a second face, since the end of one
            // would be connected to the start of the next.
            if (submeshes.empty() || submeshes.back().info.materialIndex != material ||
                kind == Ogre::RenderOperation::OT_LINE_STRIP || submeshes.back().info.operationType != kind) {
                submeshes.emplace_back();
                submeshes.back().info.materialIndex = material;
                submeshes.back().info.operationType = kind;
            }
            std::vector<uint32_t>& indices = submeshes.back().info.vertexIndices;
            if (face.line) {
                // A line list needs both ends of each segment: corners 0, 1, 2 give the indices 0,
                // 1, 1, 2.
                for (uint32_t i = 0; i + 1 < face.count; ++i)
                    for (uint32_t end : {i, i + 1})
                        indices.push_back(updatedVertexIndex(p.corners[face.first + end]));
                continue;
            }
            if (face.count <= 3) {
                for (uint32_t i = 0; i < face.count; ++i)
                    indices.push_back(updatedVertexIndex(p.corners[face.first + i]));
                continue;
            }
            // The ring holds the face's corners in order, so the places triangulatePolygon returns
            // can be added straight to face.first. keepsFace has already made sure that the
            // positions exist and are finite.
            ring.clear();
            for (uint32_t i = 0; i < face.count; ++i)
                ring.push_back(p.position(p.corners[face.first + i][0]));
            for (const auto& triangle : triangulatePolygon(ring))
                for (uint32_t corner : triangle)
                    indices.push_back(updatedVertexIndex(p.corners[face.first + corner]));
        }
    }
    std::erase_if(submeshes, [](const SubmeshBuild& submesh) { return submesh.info.vertexIndices.empty(); });
    if (submeshes.empty() || p.vertices.empty() || !Ogre::MeshManager::getSingletonPtr())
        return std::string();
    // Runs before the buffers are filled, because it changes the normal indices of the vertices
    // and adds to the normals.
    generateNormalsIfNeeded(submeshes);

    CXOgreLockGuard lock;
    try {
        Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
        // A mesh of this name has to go first, as the manager refuses to create a second one under
        // the same name.
        if (meshes.resourceExists(meshName, Ogre::RGN_DEFAULT))
            meshes.remove(meshName, Ogre::RGN_DEFAULT);
        Ogre::MeshPtr mesh = meshes.createManual(meshName, Ogre::RGN_DEFAULT);
        if (!mesh)
            return std::string();
        const CMeshRemover remover(mesh);
        Ogre::HardwareBufferManagerBase* manager = Ogre::HardwareBufferManager::getSingletonPtr();
        if (CGlobals* globals = CGlobals::getSingleton(); globals && globals->getDefaultHardwareBufferManager())
            manager = globals->getDefaultHardwareBufferManager();
        if (!manager)
            return std::string();
        // Set before any vertex or index data is made, so that the mesh's buffers come from the
        // manager chosen above.
        mesh->setHardwareBufferManager(manager);
        mesh->setVertexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        mesh->setIndexBufferPolicy(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);

        const size_t vertexCount = p.vertices.size();
        const size_t written = m_importBackFaces ? vertexCount * 2 : vertexCount;
        // The mesh owns this and frees it with itself, including on the early returns below.
        mesh->sharedVertexData = new Ogre::VertexData(manager);
        Ogre::VertexData* vertexData = mesh->sharedVertexData;
        vertexData->vertexStart = 0;
        vertexData->vertexCount = written;
        Ogre::VertexDeclaration* declaration = vertexData->vertexDeclaration;
        // Position at byte 0, normal at 12 and texture coordinates at 24 make 32 bytes, the 8
        // floats per vertex that the array and the buffer below are sized with. A change here must
        // be made in those places too.
        declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
        declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
        declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
        std::vector<float> floats(written * 8);
        float* cursor = floats.data();
        Ogre::AxisAlignedBox box;
        // The second pass writes the back faces' vertices after all the front ones, so the copy of
        // vertex i stands at i + vertexCount. The box needs the first pass only, as the positions
        // repeat.
        for (int pass = 0; pass < (m_importBackFaces ? 2 : 1); ++pass) {
            for (const std::array<int, 3>& vertex : p.vertices) {
                const Ogre::Vector3 position = p.position(vertex[0]);
                if (pass == 0)
                    box.merge(position);
                FillOgreVertexInfoBuffer(cursor, position, p.normal(vertex[1]), p.texcoord(vertex[2]), pass == 1);
            }
        }
        Ogre::HardwareVertexBufferSharedPtr buffer =
            manager->createVertexBuffer(8 * sizeof(float), written, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
        buffer->writeData(0, floats.size() * sizeof(float), floats.data(), true);
        vertexData->vertexBufferBinding->setBinding(0, buffer);

        // The back faces double the vertices: the index width follows the doubled count.
        const bool wide = OgreXMLWriter::Mesh::needsWideIndices(vertexCount, m_importBackFaces);
        for (const SubmeshBuild& build : submeshes) {
            Ogre::SubMesh* sub = mesh->createSubMesh();
            sub->useSharedVertices = true;
            sub->operationType = Ogre::RenderOperation::OperationType(build.info.operationType);
            FillOgreIndexData(mesh.get(), sub->indexData, build.info, wide, int(vertexCount), m_importBackFaces);
            std::string material;
            const int id = build.info.materialIndex;
            if (m_createQLMaterials) {
                if (id >= 0 && size_t(id) < m_programMaterials.size())
                    material = m_programMaterials[size_t(id)];
            } else if (id >= kWindowPaneMaterialOffset &&
                       size_t(id - kWindowPaneMaterialOffset) < p.materials.size()) {
                material = sMATERIAL_PREFIX_GLASS;
                material += p.materials[size_t(id - kWindowPaneMaterialOffset)].name;
            } else if (id >= 0 && size_t(id) < p.materials.size()) {
                material = p.materials[size_t(id)].name;
            }
            // Recorded in the order the submeshes are created, across all meshes of the import. An
            // empty entry stands for a submesh without a material name, although the engine is
            // given "BaseWhite" for it.
            m_submeshMaterials.push_back(material);
            sub->setMaterialName(material.empty() ? "BaseWhite" : material);
        }
        if (!box.isFinite() || box.getHalfSize().length() < kSmallestHalfDiagonal) {
            CXLogMessage(0, "CWavefrontObjImporter: a degenerate mesh of '%s' was dropped", m_path.c_str());
            return std::string();
        }
        mesh->_setBounds(box, false);
        mesh->_setBoundingSphereRadius(box.getHalfSize().length());
        m_totalBox.merge(box);
        // Handed over as a variable because the library may store the mesh under another name;
        // what comes back is the name the furniture must use.
        std::string stored = meshName;
        bool reused = false;
        if (!CMeshUtils::storeMeshToLibrary(mesh.get(), stored, &reused, ".mesh"))
            return std::string();
        // A mesh the library already had is left off the list, so cancelling this import does not
        // delete it.
        if (!reused)
            m_writtenMeshes.push_back(stored);
        return stored;
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "CWavefrontObjImporter: %s", e.getDescription().c_str());
        return std::string();
    }
}

namespace {

// Turns the model's up axis to Z: -90 degrees about Y takes X to Z, and +90 degrees about X takes
// Y to Z. Any other value of upAxis leaves the model as it is.
CPlacement meshPlacement(int upAxis, const std::string& modelUnits) {
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    if (upAxis == 0)
        orientation.FromAngleAxis(Ogre::Radian(-Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_Y);
    else if (upAxis == 1)
        orientation.FromAngleAxis(Ogre::Radian(Ogre::Math::HALF_PI), Ogre::Vector3::UNIT_X);
    const float scale = CWavefrontObjImporter::unitScale(modelUnits);
    return CPlacement(Ogre::Vector3::ZERO, orientation, Ogre::Vector3(scale, scale, scale));
}

// The first 3D mesh item of the model view, or null when there is none. The type test is what
// makes the cast valid, and the furniture keeps ownership of the item.
CRepresentItem3D* firstModelItem(CFurniture& furniture) {
    if (CRepresentation* model = furniture.getRepresentations().getFirstRepresentation(MODEL_VIEW))
        for (const auto& item : model->getItems())
            if (item && item->getRepresentType() == ERIT_Mesh3D)
                return static_cast<CRepresentItem3D*>(item.get());
    return nullptr;
}

} // namespace

// Parses the file and fills the group with one furniture per mesh. False means that nothing usable
// was made or the import was stopped; products may already be in the group then, and importNative
// clears them out.
bool CWavefrontObjImporter::importObjects(CGroup* group) {
    if (!loadFile())
        return false;
    Parsed& p = *m_parsed;
    const size_t total = p.shapes.size();
    if (total == 0) {
        setFailureReason(describeUnreadableFile(m_path));
        setFailureReason(kNoFacesReason);
        return false;
    }
    if (m_createQLMaterials)
        createProgramMaterials();
    const CPlacement placement = meshPlacement(m_upAxis, m_modelUnits);
    // Only the value 2 makes a product of each shape; otherwise the loop runs once, with one mesh
    // for the whole file.
    const bool perShape = m_splitToInstances == 2;
    size_t done = 0;
    for (size_t first = 0; first < total;) {
        const size_t last = perShape ? first + 1 : total;
        const std::string mesh = meshFromShapes(first, last);
        if (!mesh.empty()) {
            if (CObjPointer<CFurniture> furniture =
                    CFurniture::createForImporter(group, mesh, placement, "shared_square.svg", 1.0f)) {
                group->addProduct(furniture.get());
                if (m_meshCentering >= 0)
                    alignAndSetProductOrigin(furniture.get(), m_meshCentering);
                // Takes the mesh item's own position off the furniture's location, leaving
                // direction and scale as they are.
                if (perShape)
                    if (CRepresentItem3D* item = firstModelItem(*furniture))
                        furniture->setPlacementData(CPlacement(furniture->getLocation() - item->getPosition(),
                                                               furniture->getDirection(), furniture->getScale()));
                furniture->setStateFlags(CProduct::SF_2DBoundInvalid | CProduct::SF_Representation2DBoundsInvalid);
                if (!p.shapes[first].name.empty())
                    furniture->setCustomName(p.shapes[first].name);
            }
        }
        // Shapes that gave no mesh count as well, so the progress still reaches 100. After 3 of 8
        // shapes it is 37, as the division drops the fraction.
        done += last - first;
        first = last;
        // A true result from updateProgress stops the import just as a cancel does, even after the
        // last shape.
        if (updateProgress(static_cast<unsigned short>(done * 100 / total)) || isCancelled())
            return false;
    }
    return !group->getProducts().empty();
}

// Takes away the materials and meshes this import made. The lists are emptied afterwards, so a
// second call has nothing left to remove.
void CWavefrontObjImporter::cleanWritten() {
    CBaseImporterExtras written;
    written.importedMaterialNames = m_writtenMaterials;
    written.importedMeshNames = m_writtenMeshes;
    cleanAfterImportCancelled(&written);
    m_writtenMaterials.clear();
    m_writtenMeshes.clear();
}

// Runs the whole import and returns the product, or null on failure or cancel. What an earlier run
// left in the members is cleared first, so the same importer can be used again.
CObjPointer<CProduct> CWavefrontObjImporter::importNative(CSpatialStructure* parent, CBaseImporterExtras& extras) {
    m_writtenMaterials.clear();
    m_writtenMeshes.clear();
    m_programMaterials.clear();
    m_submeshMaterials.clear();
    m_totalBox.setNull();
    if (m_path.empty() || !parent)
        return nullptr;
    updateProgress(0);
    CObjPointer<CProduct> result;
    CObjPointer<CGroup> group = CGroup::create(parent);
    if (group && importObjects(group.get()) && !isCancelled()) {
        group->setStateFlags(CProduct::SF_2DBoundInvalid | CProduct::SF_Representation2DBoundsInvalid);
        if (group->getProducts().size() == 1) {
            // The child is held here before the group lets go of it, and gets its new parent
            // afterwards.
            CObjPointer<CProduct> child = group->getProducts().front();
            group->removeProduct(child.get());
            child->setParent(parent);
            result = child;
        } else {
            result = CObjPointer<CProduct>(group.get());
        }
        reloadMeshes(result.get());
        setImportedProductName(m_path, result.get());
        result->updateRepresentation2DBounds(PLAN_VIEW);
    }
    // Frees the geometry, which can be large. A result is only there if loadFile succeeded, so
    // m_parsed is not null in the other branch.
    if (m_forgetsFileAfterImport || !result) {
        m_parsed.reset();
    } else {
        // Only the materials are asked for later.
        Parsed kept;
        kept.materials = std::move(m_parsed->materials);
        *m_parsed = std::move(kept);
    }
    if (!result) {
        // The products go before the meshes and materials they use.
        if (group)
            group->removeAllProducts();
        cleanWritten();
        return nullptr;
    }
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
    // Appended only on success and after whatever the caller already has in the lists. Reused
    // materials and meshes are not among them.
    extras.importedMaterialNames.insert(extras.importedMaterialNames.end(), m_writtenMaterials.begin(),
                                        m_writtenMaterials.end());
    extras.importedMeshNames.insert(extras.importedMeshNames.end(), m_writtenMeshes.begin(), m_writtenMeshes.end());
    return result;
}

std::shared_ptr<CBaseImporter> CBaseImporter::createObjImporter(const std::string& path, bool importBackFaces,
                                                                int64_t splitToInstances, bool mergeSubmeshes,
                                                                int upAxis, const std::string& modelUnits) {
    return std::make_shared<CWavefrontObjImporter>(path, importBackFaces, splitToInstances, mergeSubmeshes, upAxis,
                                                   modelUnits);
}

} // namespace zelkcore
