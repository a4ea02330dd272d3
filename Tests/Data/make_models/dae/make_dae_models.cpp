// Writes the COLLADA test models with collada-dom's own writer, and the archives that carry them
// through the program's zip writer: make_dae_models <folder>.
#include "Core/Serialization/CZipFileSaver.h"

#include <dae.h>
#include <dom/domCOLLADA.h>

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds COLLADA 1.4.1 documents element by element, writes them to disk and zips one of them
// together with its picture. The add helpers append a child and hand it back, so nested calls walk
// down the tree and the innermost call makes the outermost parent. Elements refer to one another
// through strings such as #box-positions or #skin, so an id and its references have to change
// together. main runs the steps in a fixed order, because the archives read the finished picture
// and scene back from disk. A writer reports failure by returning false, but a child that cannot
// be added ends the process at once.
daeElement* add(daeElement* parent, const char* name, const std::string& text = std::string()) {
    daeElement* element = parent->add(name);
    if (!element) {
        std::fprintf(stderr, "cannot add <%s> to <%s>\n", name, parent->getElementName());
        std::exit(1);
    }
    // Containers such as mesh pass no text, and their character data is then left untouched.
    if (!text.empty())
        element->setCharData(text);
    return element;
}

daeElement* add(daeElement* parent, const char* name, std::initializer_list<std::pair<const char*, std::string>> attrs,
                const std::string& text = std::string()) {
    daeElement* element = add(parent, name, text);
    for (const auto& [key, value] : attrs)
        element->setAttribute(key, value.c_str());
    return element;
}

// Separates values by single blanks with none at either end: {0, 1, 2} becomes "0 1 2". An empty
// vector gives an empty string, which add takes as no text.
template <class T> std::string joined(const std::vector<T>& values) {
    std::ostringstream out;
    for (size_t i = 0; i < values.size(); ++i)
        out << (i ? " " : "") << values[i];
    return out.str();
}

// values is a flat list in which each run of stride numbers forms one entry, and names should hold
// one name per number of that run.
void addSource(daeElement* mesh, const std::string& id, const std::vector<float>& values, int stride,
               const std::vector<const char*>& names) {
    daeElement* source = add(mesh, "source", {{"id", id}});
    add(source, "float_array", {{"id", id + "-array"}, {"count", std::to_string(values.size())}}, joined(values));
    // The array counts single numbers, the accessor whole entries: the box's 24 corners give 72 in
    // the array and 72 / 3 = 24 here.
    daeElement* accessor = add(add(source, "technique_common"), "accessor",
                               {{"source", "#" + id + "-array"},
                                {"count", std::to_string(values.size() / size_t(stride))},
                                {"stride", std::to_string(stride)}});
    for (const char* name : names)
        add(accessor, "param", {{"name", name}, {"type", "float"}});
}

// The dates are constants, so nothing in this block depends on the clock.
void asset(daeElement* root, const char* upAxis) {
    daeElement* a = add(root, "asset");
    add(add(a, "contributor"), "authoring_tool", "make_dae_models");
    add(a, "created", "2026-01-01T00:00:00Z");
    add(a, "modified", "2026-01-01T00:00:00Z");
    add(a, "unit", {{"meter", "1"}, {"name", "meter"}});
    add(a, "up_axis", upAxis);
}

// A unit box from the origin, each face with its own normal and texture corners.
void addBox(daeElement* library) {
    daeElement* mesh = add(add(library, "geometry", {{"id", "box"}, {"name", "box"}}), "mesh");
    std::vector<float> positions, normals;
    std::vector<int> p;
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            // Corners counter-clockwise seen from outside.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            // Index of this face's first corner, taken before its four corners are appended: 0, 4,
            // 8 and so on up to 20.
            const int base = int(positions.size() / 3);
            // u, v and axis follow each other cyclically, so walking this square with u first
            // turns counter-clockwise seen from the positive end of the axis. Side 0 is seen from
            // the other end and therefore swaps u and v. For axis 2, side 1 gives (0,0,1),
            // (1,0,1), (1,1,1), (0,1,1), and side 0 gives (0,0,0), (0,1,0), (1,1,0), (1,0,0).
            const int order[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : order) {
                // axis, u and v are three different indices, so the assignments below fill every
                // component.
                float point[3];
                point[axis] = float(side);
                point[u] = float(side ? corner[0] : corner[1]);
                point[v] = float(side ? corner[1] : corner[0]);
                positions.insert(positions.end(), point, point + 3);
            }
            float normal[3] = {0, 0, 0};
            normal[axis] = side ? 1.0f : -1.0f;
            normals.insert(normals.end(), normal, normal + 3);
            // Each face adds four corners but one normal, so the normal's index is the corner base
            // divided by four.
            const int face = base / 4;
            // Two triangles share the diagonal from corner 0 to corner 2. Each corner writes
            // position, normal and texture index: corner 2 of the second face gives 6, 1, 2. The
            // texture index starts again at 0 on each face, because all faces use the same four
            // texture corners.
            for (int t : {0, 1, 2, 0, 2, 3})
                p.insert(p.end(), {base + t, face, t});
        }
    addSource(mesh, "box-positions", positions, 3, {"X", "Y", "Z"});
    addSource(mesh, "box-normals", normals, 3, {"X", "Y", "Z"});
    addSource(mesh, "box-uv", std::vector<float>(uv, uv + 8), 2, {"S", "T"});
    daeElement* vertices = add(mesh, "vertices", {{"id", "box-vertices"}});
    add(vertices, "input", {{"semantic", "POSITION"}, {"source", "#box-positions"}});
    // A triangle takes nine indices, three corners with three each, so the box's 108 indices make
    // 12 triangles. The material here is a symbol that instanceBox binds, not a reference to a
    // material id.
    daeElement* triangles = add(mesh, "triangles", {{"material", "skin"}, {"count", std::to_string(p.size() / 9)}});
    // The offsets 0, 1 and 2 have to match the order in which the loop above pushes the indices of
    // a corner.
    add(triangles, "input", {{"semantic", "VERTEX"}, {"source", "#box-vertices"}, {"offset", "0"}});
    add(triangles, "input", {{"semantic", "NORMAL"}, {"source", "#box-normals"}, {"offset", "1"}});
    add(triangles, "input", {{"semantic", "TEXCOORD"}, {"source", "#box-uv"}, {"offset", "2"}, {"set", "0"}});
    add(triangles, "p", joined(p));
}

// The picture is reached through a chain: material, effect, diffuse texture, sampler, surface,
// image, and finally init_from. The picture name is stored as given, so a relative name only
// resolves while the picture lies beside the document.
void addTexturedMaterial(daeElement* root, const std::string& picture) {
    add(add(add(root, "library_images"), "image", {{"id", "skin-image"}, {"name", "skin-image"}}), "init_from",
        picture);
    daeElement* profile = add(add(add(root, "library_effects"), "effect", {{"id", "skin-effect"}}), "profile_COMMON");
    daeElement* surface = add(add(profile, "newparam", {{"sid", "skin-surface"}}), "surface", {{"type", "2D"}});
    add(surface, "init_from", "skin-image");
    add(add(add(profile, "newparam", {{"sid", "skin-sampler"}}), "sampler2D"), "source", "skin-surface");
    daeElement* phong = add(add(profile, "technique", {{"sid", "common"}}), "phong");
    add(add(phong, "diffuse"), "texture", {{"texture", "skin-sampler"}, {"texcoord", "UVSET0"}});
    add(add(phong, "specular"), "color", "0.2 0.2 0.2 1");
    add(add(phong, "shininess"), "float", "0.25");
    add(add(add(root, "library_materials"), "material", {{"id", "skin"}, {"name", "skin"}}), "instance_effect",
        {{"url", "#skin-effect"}});
}

// The symbol matches the material attribute of the box's triangles, the target is the material's
// id. Binding happens per instance, so several nodes can share the one geometry.
void instanceBox(daeElement* node) {
    daeElement* instance = add(node, "instance_geometry", {{"url", "#box"}});
    add(add(add(instance, "bind_material"), "technique_common"), "instance_material",
        {{"symbol", "skin"}, {"target", "#skin"}});
}

// Three nodes show the box, the third mirrored in x; a point light and a camera look on.
bool writeScene(const fs::path& path, const std::string& picture) {
    // The version selects the 1.4.1 object model and has to agree with add141 and the
    // ColladaDOM141 root type.
    DAE dae(nullptr, nullptr, "1.4.1");
    ColladaDOM141::domCOLLADA* root = dae.add141(path.string());
    if (!root)
        return false;
    asset(root, "Z_UP");
    add(add(add(root, "library_cameras"), "camera", {{"id", "view"}}), "optics");
    // The search goes by element name and finds the optics element just added, the only one in the
    // document.
    daeElement* camera = root->getDescendant("optics");
    daeElement* perspective = add(add(camera, "technique_common"), "perspective");
    add(perspective, "yfov", "45");
    add(perspective, "znear", "0.1");
    add(perspective, "zfar", "100");
    daeElement* light = add(add(add(root, "library_lights"), "light", {{"id", "lamp"}}), "technique_common");
    add(add(light, "point"), "color", "1 0.9 0.8");
    addTexturedMaterial(root, picture);
    addBox(add(root, "library_geometries"));
    daeElement* scene = add(add(root, "library_visual_scenes"), "visual_scene", {{"id", "scene"}});
    const char* names[] = {"left", "middle", "mirrored"};
    for (int i = 0; i < 3; ++i) {
        daeElement* node = add(scene, "node", {{"id", names[i]}, {"name", names[i]}});
        // Gives x = 0, 2 and 5. The mirrored box extends from its origin towards -x, so it fills 4
        // to 5 and the row keeps gaps of 1: 0 to 1, 2 to 3, 4 to 5.
        add(node, "translate", std::to_string(2 * i + (i == 2 ? 1 : 0)) + " 0 0");
        if (i == 2)
            add(node, "scale", "-1 1 1");
        instanceBox(node);
    }
    // Ids are unique within a document, and "lamp" already belongs to the light, so the node needs
    // another one.
    daeElement* lamp = add(scene, "node", {{"id", "lamp-node"}, {"name", "Lamp"}});
    add(lamp, "translate", "2.5 -2 3");
    add(lamp, "instance_light", {{"url", "#lamp"}});
    daeElement* view = add(scene, "node", {{"id", "camera-node"}, {"name", "View"}});
    // Eye, target and up direction; x = 2.5 is the middle of the row of boxes.
    add(view, "lookat", "2.5 -6 2  2.5 0 0.5  0 0 1");
    add(view, "instance_camera", {{"url", "#view"}});
    add(add(root, "scene"), "instance_visual_scene", {{"url", "#scene"}});
    return dae.writeTo(path.string(), path.string());
}

// A flat sheet of `triangles` triangles.
bool writeSheet(const fs::path& path, int triangles) {
    DAE dae(nullptr, nullptr, "1.4.1");
    ColladaDOM141::domCOLLADA* root = dae.add141(path.string());
    if (!root)
        return false;
    asset(root, "Y_UP");
    daeElement* mesh = add(add(add(root, "library_geometries"), "geometry", {{"id", "sheet"}}), "mesh");
    // Each cell holds two triangles, so 200000 triangles give 200 rows. A remainder is dropped,
    // and at least 1000 triangles are needed, since rows also divides the texture coordinate.
    const int columns = 500, rows = triangles / (2 * columns);
    std::vector<float> positions, normals{0, 1, 0}, uvs;
    // Both bounds are inclusive because n cells need n + 1 points: 201 rows of 501 points.
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c) {
            positions.insert(positions.end(), {float(c) * 0.01f, 0.0f, float(r) * 0.01f});
            uvs.insert(uvs.end(), {float(c) / columns, float(r) / float(rows)});
        }
    std::vector<int> p;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // A row holds columns + 1 points, so the point one row on is 501 further: the first
            // cell has a = 0, b = 1, d = 501, e = 502.
            const int a = r * (columns + 1) + c, b = a + 1, d = a + columns + 1, e = d + 1;
            // Texture coordinates were appended in step with the positions and share their index;
            // the single normal is always index 0.
            for (int v : {a, b, e, a, e, d})
                p.insert(p.end(), {v, 0, v});
        }
    addSource(mesh, "sheet-positions", positions, 3, {"X", "Y", "Z"});
    addSource(mesh, "sheet-normals", normals, 3, {"X", "Y", "Z"});
    addSource(mesh, "sheet-uv", uvs, 2, {"S", "T"});
    add(add(mesh, "vertices", {{"id", "sheet-vertices"}}), "input",
        {{"semantic", "POSITION"}, {"source", "#sheet-positions"}});
    daeElement* list = add(mesh, "triangles", {{"count", std::to_string(p.size() / 9)}});
    add(list, "input", {{"semantic", "VERTEX"}, {"source", "#sheet-vertices"}, {"offset", "0"}});
    add(list, "input", {{"semantic", "NORMAL"}, {"source", "#sheet-normals"}, {"offset", "1"}});
    add(list, "input", {{"semantic", "TEXCOORD"}, {"source", "#sheet-uv"}, {"offset", "2"}});
    add(list, "p", joined(p));
    daeElement* scene = add(add(root, "library_visual_scenes"), "visual_scene", {{"id", "scene"}});
    add(add(scene, "node", {{"id", "sheet-node"}}), "instance_geometry", {{"url", "#sheet"}});
    add(add(root, "scene"), "instance_visual_scene", {{"url", "#scene"}});
    return dae.writeTo(path.string(), path.string());
}

// The length covers the data alone, while the checksum covers type and data. type must have four
// characters, as exactly four are read.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    const auto be32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(char((v >> shift) & 0xff));
    };
    be32(uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// An 8 x 8 checker of red and cream.
bool writePicture(const fs::path& path) {
    std::string raw;
    for (int y = 0; y < 8; ++y) {
        // Every PNG row starts with a filter byte, 0 for unfiltered, so the raw data is 8 * (1 +
        // 24) = 200 bytes.
        raw.push_back(0);
        for (int x = 0; x < 8; ++x)
            raw += (x + y) % 2 ? std::string("\xd0\x30\x20", 3) : std::string("\xf0\xe8\xd0", 3);
    }
    // This is the worst case. compress lowers size to the bytes really used, and the resize below
    // cuts off the unused tail before it can reach the chunk.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                 uLong(raw.size())) != Z_OK)
        return false;
    packed.resize(size);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The explicit length keeps the zero bytes, which would otherwise end the literal.
    appendChunk(png, "IHDR", std::string("\0\0\0\x08\0\0\0\x08\x08\x02\0\0\0", 13));
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", "");
    std::ofstream out(path, std::ios::binary);
    return bool(out.write(png.data(), std::streamsize(png.size())));
}

bool writeArchive(const fs::path& path, const std::vector<std::pair<fs::path, std::string>>& entries) {
    // The saver gets a pointer to this string, so the string is declared first and outlives it.
    const std::string target = path.string();
    zelkcore::CZipFileSaver zip(&target);
    for (const auto& [file, name] : entries)
        if (!zip.addFile(file.string(), name))
            return false;
    return zip.close();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_dae_models <folder>\n");
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    const fs::path scene = folder / "scene.dae", picture = folder / "scene.png";
    const fs::path manifest = folder / "manifest.xml";
    {
        // The inner scope closes the stream, so the manifest is complete on disk before
        // writeArchive reads it.
        std::ofstream out(manifest);
        out << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<dae_root>./scene.dae</dae_root>\n";
    }
    // Evaluation stops at the first failure. Both archives keep the picture in the same folder as
    // the scene, so the relative name "scene.png" resolves inside them too.
    const bool ok = writePicture(picture) && writeScene(scene, "scene.png") &&
                    writeArchive(folder / "scene.kmz", {{scene, "models/scene.dae"}, {picture, "models/scene.png"}}) &&
                    writeArchive(folder / "scene.zae",
                                 {{manifest, "manifest.xml"}, {scene, "scene.dae"}, {picture, "scene.png"}}) &&
                    writeSheet(folder / "bench_200k.dae", 200000);
    // The manifest is only an ingredient of the .zae file, so it goes on success and failure
    // alike; the scene and picture stay in the folder.
    fs::remove(manifest);
    if (!ok) {
        std::fprintf(stderr, "make_dae_models: writing into %s failed\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
