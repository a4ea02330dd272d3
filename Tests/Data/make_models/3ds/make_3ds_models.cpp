// Writes the 3D Studio models of the 3DS import tests with the library's own writer. Usage:
// make_3ds_models <output folder>. Unless a model says otherwise, one file unit is one metre.
#include <lib3ds/file.h>
#include <lib3ds/light.h>
#include <lib3ds/material.h>
#include <lib3ds/matrix.h>
#include <lib3ds/mesh.h>
#include <lib3ds/node.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Vec = std::array<float, 3>;

// The number of inches in a metre, about 39.37. A master scale of 1 makes a file unit one inch, so
// this one makes it one metre.
constexpr float kMetresPerUnit = 1.0f / 0.0254f;

// The caller holds the file until save, which frees it.
Lib3dsFile* newFile(float masterScale = kMetresPerUnit) {
    Lib3dsFile* file = lib3ds_file_new();
    file->master_scale = masterScale;
    return file;
}

// Names in the library's structures are char arrays of fixed size. A longer name is cut to size -
// 1 characters and still ends with a zero. The size must be that of the array itself, so callers
// pass sizeof of the member.
void copyName(char* target, size_t size, const std::string& name) {
    std::snprintf(target, size, "%s", name.c_str());
}

// Faces refer to a material by its name, so the name given here must be the one used in Face. Once
// inserted, the material belongs to the file and the returned pointer is valid only until the file
// is freed.
Lib3dsMaterial* addMaterial(Lib3dsFile* file, const std::string& name, Vec diffuse, const std::string& texture = {}) {
    Lib3dsMaterial* material = lib3ds_material_new();
    copyName(material->name, sizeof material->name, name);
    for (int i = 0; i < 3; ++i) {
        material->diffuse[i] = diffuse[size_t(i)];
        // The ambient colour is half the diffuse one: 0.8 gives 0.4.
        material->ambient[i] = diffuse[size_t(i)] * 0.5f;
        material->specular[i] = 0.2f;
    }
    material->shininess = 0.25f;
    if (!texture.empty()) {
        copyName(material->texture1_map.name, sizeof material->texture1_map.name, texture);
        material->texture1_map.scale[0] = material->texture1_map.scale[1] = 1.0f;
    }
    lib3ds_file_insert_material(file, material);
    return material;
}

// Corners are indices into the mesh's point list and an empty material name means none. The
// smoothing value is a set of bits, one for each group, so 1 and 2 are two separate groups and 0
// is no group.
struct Face {
    std::array<int, 3> corners;
    std::string material;
    unsigned smoothing = 0;
};

// Each list is allocated by the library before it is filled. Corners are not checked against the
// number of points, which the model with the bad corner depends on. The mesh belongs to the file
// after insertion, but callers may still change it through the returned pointer until save.
Lib3dsMesh* addMesh(Lib3dsFile* file, const std::string& name, const std::vector<Vec>& points,
                    const std::vector<Face>& faces, bool texels = false) {
    Lib3dsMesh* mesh = lib3ds_mesh_new(name.c_str());
    // With the identity matrix the points are stored exactly where they are given.
    lib3ds_matrix_identity(mesh->matrix);
    lib3ds_mesh_new_point_list(mesh, Lib3dsDword(points.size()));
    for (size_t i = 0; i < points.size(); ++i)
        for (int k = 0; k < 3; ++k)
            mesh->pointL[i].pos[k] = points[i][size_t(k)];
    if (texels) {
        lib3ds_mesh_new_texel_list(mesh, Lib3dsDword(points.size()));
        for (size_t i = 0; i < points.size(); ++i) {
            // Adding z to both coordinates keeps the upright sides of a box from collapsing to a
            // line in the texture: with x fixed, the pair still varies with y and z. The point (1,
            // 0, 1) gets (2, 1).
            mesh->texelL[i][0] = points[i][0] + points[i][2];
            mesh->texelL[i][1] = points[i][1] + points[i][2];
        }
    }
    lib3ds_mesh_new_face_list(mesh, Lib3dsDword(faces.size()));
    for (size_t f = 0; f < faces.size(); ++f) {
        // The format stores corners in 16 bits, so a mesh can address at most 65536 points.
        for (int k = 0; k < 3; ++k)
            mesh->faceL[f].points[k] = Lib3dsWord(faces[f].corners[size_t(k)]);
        copyName(mesh->faceL[f].material, sizeof mesh->faceL[f].material, faces[f].material);
        mesh->faceL[f].smoothing = faces[f].smoothing;
        mesh->faceL[f].flags = 7;
    }
    lib3ds_file_insert_mesh(file, mesh);
    return mesh;
}

// A box on its bottom face, its faces turned outwards; `side` gives the material and smoothing
// group of each pair of faces: bottom, top, front (-y), back (+y), left (-x), right (+x).
std::vector<Face> boxFaces(const std::array<std::string, 6>& materials = {},
                           const std::array<unsigned, 6>& smoothing = {}) {
    // The indices follow the order of boxPoints: 0 to 3 run around the bottom and 4 to 7 lie above
    // them. A face looks towards the side from which its corners run counter-clockwise: for the
    // bottom, 0, 2, 1 gives a normal along -z.
    const int pairs[6][6] = {{0, 2, 1, 0, 3, 2}, {4, 5, 6, 4, 6, 7}, {0, 1, 5, 0, 5, 4},
                             {2, 3, 7, 2, 7, 6}, {3, 0, 4, 3, 4, 7}, {1, 2, 6, 1, 6, 5}};
    std::vector<Face> faces;
    for (int side = 0; side < 6; ++side) {
        const int* p = pairs[side];
        faces.push_back({{p[0], p[1], p[2]}, materials[size_t(side)], smoothing[size_t(side)]});
        faces.push_back({{p[3], p[4], p[5]}, materials[size_t(side)], smoothing[size_t(side)]});
    }
    return faces;
}

// The order is fixed by the table in boxFaces, and changing one without the other breaks the box.
// Low must be below high on each axis, otherwise faces can turn inwards.
std::vector<Vec> boxPoints(Vec low, Vec high) {
    return {{low[0], low[1], low[2]},    {high[0], low[1], low[2]},  {high[0], high[1], low[2]},
            {low[0], high[1], low[2]},   {low[0], low[1], high[2]},  {high[0], low[1], high[2]},
            {high[0], high[1], high[2]}, {low[0], high[1], high[2]}};
}

// Gives all six sides the same material and no smoothing group.
Lib3dsMesh* addBox(Lib3dsFile* file, const std::string& name, Vec low, Vec high, const std::string& material = {},
                   bool texels = false) {
    std::array<std::string, 6> materials;
    materials.fill(material);
    return addMesh(file, name, boxPoints(low, high), boxFaces(materials), texels);
}

// A single key at frame 0 makes the track constant, so a node has the same placement at whatever
// time it is evaluated.
void addKey(Lib3dsLin3Track& track, Vec value) {
    Lib3dsLin3Key* key = lib3ds_lin3_key_new();
    key->tcb.frame = 0;
    for (int k = 0; k < 3; ++k)
        key->value[k] = value[size_t(k)];
    lib3ds_lin3_track_insert(&track, key);
}

// The name is that of the mesh to show, and the instance name tells apart nodes that show the same
// mesh. The parent is the id of another node, or -1 for a node at the top; ids must be unique
// within a file.
struct NodeSpec {
    std::string name;
    std::string instance;
    int id = 0;
    int parent = -1;
    Vec position{0, 0, 0};
    Vec scale{1, 1, 1};
    // Degrees about z.
    float turn = 0.0f;
};

void addObjectNode(Lib3dsFile* file, const NodeSpec& spec) {
    Lib3dsNode* node = lib3ds_node_new_object();
    copyName(node->name, sizeof node->name, spec.name);
    copyName(node->data.object.instance, sizeof node->data.object.instance, spec.instance);
    node->node_id = Lib3dsWord(spec.id);
    // Any negative parent becomes the library's own mark for a node without one. The calls in main
    // add a parent before its children.
    node->parent_id = spec.parent < 0 ? LIB3DS_NO_PARENT : Lib3dsWord(spec.parent);
    addKey(node->data.object.pos_track, spec.position);
    addKey(node->data.object.scl_track, spec.scale);
    Lib3dsQuatKey* rotation = lib3ds_quat_key_new();
    rotation->tcb.frame = 0;
    rotation->axis[2] = 1.0f;
    // The key holds an axis and an angle in radians: a turn of 90 becomes about 1.571 around z. A
    // turn of 0 still writes a key, with angle 0.
    rotation->angle = spec.turn * float(M_PI) / 180.0f;
    lib3ds_quat_track_insert(&node->data.object.rot_track, rotation);
    lib3ds_file_insert_node(file, node);
}

// The node finds its light by name, so a light of the same name has to be added too. Only the
// position is keyed.
void addLightNode(Lib3dsFile* file, const std::string& name, int id, Vec position) {
    Lib3dsNode* node = lib3ds_node_new_light();
    copyName(node->name, sizeof node->name, name);
    node->node_id = Lib3dsWord(id);
    node->parent_id = LIB3DS_NO_PARENT;
    addKey(node->data.light.pos_track, position);
    lib3ds_file_insert_node(file, node);
}

// The light starts with multiplier 1; callers adjust other values through the returned pointer,
// which stays valid until the file is saved.
Lib3dsLight* addLight(Lib3dsFile* file, const std::string& name, Vec position, Vec colour) {
    Lib3dsLight* light = lib3ds_light_new(name.c_str());
    for (int k = 0; k < 3; ++k) {
        light->position[k] = position[size_t(k)];
        light->color[k] = colour[size_t(k)];
    }
    light->multiplier = 1.0f;
    lib3ds_file_insert_light(file, light);
    return light;
}

// Builds on addLight and then replaces its multiplier. The target is a point to look at and not a
// direction.
Lib3dsLight* addSpot(Lib3dsFile* file, const std::string& name, Vec position, Vec target, float inner, float outer) {
    Lib3dsLight* light = addLight(file, name, position, {1, 1, 1});
    light->spot_light = LIB3DS_TRUE;
    for (int k = 0; k < 3; ++k)
        light->spot[k] = target[size_t(k)];
    // The full cone of 30 degrees lies within the outer one of 45, leaving a soft edge between
    // them.
    light->hot_spot = 30.0f;
    light->fall_off = 45.0f;
    light->multiplier = 2.0f;
    light->attenuation = 1.0f;
    light->inner_range = inner;
    light->outer_range = outer;
    return light;
}

// Frees the file whether or not it could be written, so neither the file nor any mesh, material or
// light taken from it may be used afterwards. A failure is printed and returned, and the caller
// goes on with the next model.
bool save(Lib3dsFile* file, const fs::path& folder, const char* name) {
    const bool saved = lib3ds_file_save(file, (folder / name).string().c_str()) == LIB3DS_TRUE;
    lib3ds_file_free(file);
    if (!saved)
        std::fprintf(stderr, "could not write %s\n", name);
    return saved;
}

// A strip of two rows of `columns` points in the plane z = 0, its faces turned up.
void addStrip(Lib3dsFile* file, const std::string& name, int columns) {
    std::vector<Vec> points;
    // Each column adds a lower and an upper point, so n columns give 2n points and 2(n - 1) faces:
    // 20000 columns make 40000 points and 39998 faces.
    for (int c = 0; c < columns; ++c) {
        points.push_back({float(c) * 0.01f, 0.0f, 0.0f});
        points.push_back({float(c) * 0.01f, 1.0f, 0.0f});
    }
    std::vector<Face> faces;
    for (int c = 0; c + 1 < columns; ++c) {
        // The four corners of one cell: a and b are the lower and upper point of this column, d
        // and e those of the next. Both a, d, e and a, e, b run counter-clockwise seen from above,
        // so the faces look up.
        const int a = 2 * c, b = a + 1, d = a + 2, e = a + 3;
        faces.push_back({{a, d, e}, {}, 1});
        faces.push_back({{a, e, b}, {}, 1});
    }
    addMesh(file, name, points, faces);
}

// A smooth, gently waved grid of `columns` x `rows` points.
void addGrid(Lib3dsFile* file, const std::string& name, int columns, int rows, float offset) {
    std::vector<Vec> points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            points.push_back({offset + float(c) * 0.01f, float(r) * 0.01f,
                              0.05f * std::sin(float(c) * 0.2f) * std::cos(float(r) * 0.3f)});
    std::vector<Face> faces;
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            // Points are stored row by row: b is the next point in the row, d the one above a, and
            // e lies opposite a. With 150 columns, the point in row 2, column 3 has index 303.
            const int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            faces.push_back({{a, b, e}, {}, 1});
            faces.push_back({{a, e, d}, {}, 1});
        }
    addMesh(file, name, points, faces);
}

// An 8 x 8 checker of two browns as a 24-bit BMP.
bool writeTexture(const fs::path& path) {
    const int size = 8;
    // Headers of 14 + 40 = 54 bytes, then 8 * 8 * 3 = 192 bytes of pixels, 246 in all. BMP rows
    // must fill multiples of four bytes; a row here has 24, so no padding is needed.
    std::vector<unsigned char> bytes(54 + size * size * 3);
    const auto put32 = [&bytes](size_t at, uint32_t value) {
        // BMP numbers are stored low byte first. Writing them byte by byte gives the same file on
        // any machine.
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = static_cast<unsigned char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, uint32_t(bytes.size()));
    // The pixels begin right after the headers; the next field is the size of the second header.
    put32(10, 54);
    put32(14, 40);
    put32(18, size);
    put32(22, size);
    // One colour plane, and below it 24 bits for each pixel.
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, uint32_t(size * size * 3));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Integer division makes each check 2 by 2 pixels. At x = 2, y = 0 the sum is 1 and
            // the pixel is dark; at x = 2, y = 2 it is 2 and the pixel is light.
            const bool light = ((x / 2) + (y / 2)) % 2 == 0;
            unsigned char* p = &bytes[54 + size_t((y * size + x) * 3)];
            p[0] = light ? 60 : 20;   // blue
            p[1] = light ? 120 : 60;  // green
            p[2] = light ? 200 : 110; // red
        }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

} // namespace

// Returns 2 for a wrong call, 1 if a model or the texture could not be written and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    fs::create_directories(folder);
    // The result gathers over all models. Since &= evaluates its right side each time, one failed
    // file does not keep the later ones from being written.
    bool ok = writeTexture(folder / "wood.bmp");

    // Two meshes, no keyframer: two furniture at the identity in "ResultGroup".
    Lib3dsFile* file = newFile();
    addBox(file, "Left", {0, 0, 0}, {1, 1, 1});
    addBox(file, "Right", {2, 0, 0}, {3, 1, 1});
    ok &= save(file, folder, "meshes_only.3ds");

    file = newFile();
    addBox(file, "Single", {0, 0, 0}, {1, 1, 1});
    ok &= save(file, folder, "one_mesh.3ds");

    // An omni, a spot and a spot whose ranges are equal, no meshes and no nodes.
    file = newFile();
    // Only this light gets its multiplier through the returned pointer; a plain addLight leaves it
    // at 1.
    addLight(file, "Omni", {0, 0, 2}, {1.0f, 0.5f, 0.25f})->multiplier = 3.0f;
    addSpot(file, "Spot", {0, 0, 3}, {0, 0, 0}, 1.0f, 5.0f);
    addSpot(file, "Flat", {1, 0, 3}, {1, 0, 0}, 2.0f, 2.0f);
    ok &= save(file, folder, "lights_only.3ds");

    // "Box" shown by two nodes, "Lone" and "Lone2" by one each.
    file = newFile();
    addBox(file, "Box", {0, 0, 0}, {1, 1, 1});
    addBox(file, "Lone", {0, 0, 0}, {0.5f, 0.5f, 2});
    addBox(file, "Lone2", {0, 0, 0}, {2, 0.5f, 0.5f});
    addObjectNode(file, {"Box", "A", 0, -1, {0, 0, 0}});
    addObjectNode(file, {"Box", "B", 1, -1, {2, 0, 0}});
    addObjectNode(file, {"Lone", "", 2, -1, {0, 3, 0}});
    addObjectNode(file, {"Lone2", "", 3, -1, {3, 3, 0}});
    ok &= save(file, folder, "instanced.3ds");

    // The model dropped on the plan: a textured box shown by two nodes, the second mirrored,
    // with an omni and a spot light placed by light nodes.
    file = newFile();
    addMaterial(file, "Wood", {0.8f, 0.6f, 0.4f}, "wood.bmp");
    addBox(file, "Box", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, "Wood", true);
    // The first box is turned by 30 degrees, the second has a negative x scale, which mirrors it
    // and reverses the winding of its faces.
    addObjectNode(file, {"Box", "A", 0, -1, {1.5f, 0, 0}, {1, 1, 1}, 30});
    addObjectNode(file, {"Box", "B", 1, -1, {-1.5f, 0.5f, 0}, {-1, 1, 1}});
    addLight(file, "Omni", {0, 0, 2}, {1, 1, 0.8f});
    addSpot(file, "Spot", {0, -2, 3}, {0, 0, 0}, 1, 6);
    // The light nodes repeat the positions of the lights themselves, so both places agree.
    addLightNode(file, "Omni", 2, {0, 0, 2});
    addLightNode(file, "Spot", 3, {0, -2, 3});
    ok &= save(file, folder, "drop.3ds");

    // A chain of three nodes, the top one mirrored; and one whose middle node mirrors again.
    for (const bool twice : {false, true}) {
        file = newFile();
        addBox(file, "P", {0, 0, 0}, {1, 0.5f, 0.5f});
        addBox(file, "C", {0, 0, 0}, {0.5f, 1, 0.5f});
        addBox(file, "G", {0, 0, 0}, {0.5f, 0.5f, 1});
        addObjectNode(file, {"P", "", 0, -1, {1, 0, 0}, {-1, 1, 1}});
        // A second negative scale cancels the first: with it C and the G below it are unmirrored
        // again, while in the plain chain the mirroring of P reaches both.
        addObjectNode(file, {"C", "", 1, 0, {0, 2, 0}, twice ? Vec{1, -1, 1} : Vec{1, 1, 1}, 90});
        addObjectNode(file, {"G", "", 2, 1, {0.5f, 0, 1}, {1, 1, 2}});
        ok &= save(file, folder, twice ? "flip_twice.3ds" : "mirror_chain.3ds");
    }

    // A cube whose top and bottom are one smoothing group and whose sides are another.
    file = newFile();
    // Bottom and top come first in the list, so they get group 1 and the four sides group 2. Both
    // groups use the same eight points, so one normal for each point cannot serve them all.
    addMesh(file, "Cube", boxPoints({0, 0, 0}, {1, 1, 1}), boxFaces({}, {1, 1, 2, 2, 2, 2}));
    ok &= save(file, folder, "smoothing.3ds");

    // Flat strips of 40000 and 30000 points.
    file = newFile();
    // Each strip has two points a column. Either one fits 16-bit corner indices on its own, but
    // their 70000 points together do not.
    addStrip(file, "Strip40k", 20000);
    addStrip(file, "Strip30k", 15000);
    ok &= save(file, folder, "back_faces.3ds");

    // Faces without material, red ones and textured ones whose map is named in capitals.
    file = newFile();
    addMaterial(file, "Red", {1, 0, 0});
    // The texture was written as wood.bmp, so a reader finds it only if it ignores case.
    addMaterial(file, "Textured", {1, 1, 1}, "WOOD.BMP");
    addMesh(file, "Mixed", boxPoints({0, 0, 0}, {1, 1, 1}),
            boxFaces({"Red", "Red", "", "", "Textured", "Textured"}), true);
    ok &= save(file, folder, "materials.3ds");

    // One file unit is one inch.
    file = newFile(1.0f);
    // Ten units are ten inches here, a cube of 0.254 metres.
    addBox(file, "Inches", {0, 0, 0}, {10, 10, 10});
    ok &= save(file, folder, "master_scale_1.3ds");

    // Damaged: a corner past the vertex list, a matrix that is not a number, a file cut short.
    file = newFile();
    // Three points allow the corners 0 to 2, so 7 points past the list.
    addMesh(file, "Broken", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{{0, 1, 7}, {}, 0}});
    ok &= save(file, folder, "corner_past_vertices.3ds");

    file = newFile();
    // Row 3 of the library's matrix holds the translation, so this spoils the mesh's x position
    // while its points stay normal numbers.
    addBox(file, "NotANumber", {0, 0, 0}, {1, 1, 1})->matrix[3][0] = std::numeric_limits<float>::quiet_NaN();
    ok &= save(file, folder, "nan_matrix.3ds");

    file = newFile();
    addBox(file, "Whole", {0, 0, 0}, {1, 1, 1});
    addBox(file, "Other", {2, 0, 0}, {3, 1, 1});
    ok &= save(file, folder, "truncated.3ds");
    // The file is written whole first and then cut to half its size, so its start is valid and its
    // chunks claim more bytes than remain.
    fs::resize_file(folder / "truncated.3ds", fs::file_size(folder / "truncated.3ds") / 2);

    // Four smooth grids of 15000 points: 60000 vertices for the benchmark.
    file = newFile();
    // Each grid is 149 * 0.01 = 1.49 wide and starts 2 after the one before, so they do not
    // overlap.
    for (int i = 0; i < 4; ++i)
        addGrid(file, "Grid" + std::to_string(i), 150, 100, float(i) * 2.0f);
    ok &= save(file, folder, "bench_60k.3ds");
    return ok ? 0 : 1;
}
