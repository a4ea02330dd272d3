// Writes the object library of the content bundle: the furniture of a set of OBJ models (the
// checked-in list names the models taken, with their GUIDs, categories and names) and the building
// elements the project generates. Each object becomes a mesh in "Meshes" (a heavy one with its
// reduction beside it, the ".lod" file the 3D view draws while the piece is small), its materials
// (hidden, read-only) with the model's textures, a record with its product document in
// "Library/Items", and a place in the bundle's "CategoriesTree.xml"; "Library/Vendors.xml"
// credits the set.
//
// Usage: quillo_content --library <furniture.tsv> <model set (zip)> <bundle folder>

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <MeshLodGenerator/OgreLod0Stripifier.h>
#include <MeshLodGenerator/OgreLodConfig.h>
#include <MeshLodGenerator/OgreMeshLodGenerator.h>
#include <tiny_obj_loader.h>
#include <unzip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/System/CXSimpleRunLoop.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/Graphics/CXNamedBezierPathes.h"
#include "Core/Geometry/CMeshUtils.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentItemBezierPath.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Model/Elements/CFurniture.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Rooms/CColumn.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZippedXmlSerializer.h"
#include "Core/View3D/CLight.h"
#include "Core/Walls/CSlabOpening.h"
#include "scripts/content/PlanSymbols.h"

namespace {

namespace fs = std::filesystem;
using namespace zelkcore;

class LibraryGlobals : public CGlobals {
public:
    // The bundle being written is the content bundle: the generated meshes load from it.
    // The application's own resources come first, as in the program: the doors' and windows' plan
    // symbols load from its pictures.
    LibraryGlobals(const std::string& resources, const std::string& bundle, const std::string& data) {
        m_resourceRoots = {{resources, ApplicationResources},
                           {bundle, ContentBundle},
                           {data, UserData},
                           {data + "/Temp", UserTemp}};
    }
};

class LibraryController : public UIController {
public:
    explicit LibraryController(CXRunLoop& loop) : m_stack(loop) {}
    void destroyOgreDependentResources() override {}
    CUndoManager* getUndoManager() const override { return &m_stack; }
    void updateUserInterface(bool, bool) override {}
    mutable CUndoStack m_stack;
};

struct Row {
    std::string model;
    std::string guid;
    std::string category;
    std::string name;
};

bool readTable(const char* path, std::vector<Row>& rows) {
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::stringstream stream(line);
        for (std::string cell; std::getline(stream, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() != 4 || !CLibraryOrganizer::isObjectId(cells[1])) {
            std::fprintf(stderr, "%s: bad row '%s'\n", path, line.c_str());
            return false;
        }
        rows.push_back({cells[0], cells[1], cells[2], cells[3]});
    }
    return !rows.empty();
}

// The entries of the model set, read whole on demand.
class ModelSet {
public:
    explicit ModelSet(const char* path) : m_zip(unzOpen64(path)) {}
    ~ModelSet() {
        if (m_zip)
            unzClose(m_zip);
    }
    bool isOpen() const { return m_zip != nullptr; }
    bool read(const std::string& name, std::string& bytes) {
        if (!m_zip || unzLocateFile(m_zip, name.c_str(), 2) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        bytes.clear();
        char buffer[65536];
        int got = 0;
        while ((got = unzReadCurrentFile(m_zip, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, size_t(got));
        unzCloseCurrentFile(m_zip);
        return got == 0;
    }
    // Every entry name below a folder.
    std::vector<std::string> namesBelow(const std::string& folder) {
        std::vector<std::string> names;
        if (!m_zip || unzGoToFirstFile(m_zip) != UNZ_OK)
            return names;
        do {
            char name[1024];
            unz_file_info64 info;
            if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
                std::string(name).rfind(folder, 0) == 0)
                names.emplace_back(name);
        } while (unzGoToNextFile(m_zip) == UNZ_OK);
        return names;
    }

private:
    unzFile m_zip;
};

// The catalogue of the set: per model folder its sizes in centimetres and whether it is turned.
struct CatalogueEntry {
    std::string modelPath;
    float width = 0, depth = 0, height = 0;
    bool rotated = false;
    std::string creator;
};

std::map<std::string, CatalogueEntry> readCatalogue(const std::string& text) {
    std::map<int, std::map<std::string, std::string>> byNumber;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        const size_t hash = line.find('#');
        if (line.empty() || line[0] == '#' || equals == std::string::npos || hash == std::string::npos || hash > equals)
            continue;
        byNumber[std::atoi(line.c_str() + hash + 1)][line.substr(0, hash)] = line.substr(equals + 1);
    }
    std::map<std::string, CatalogueEntry> entries;
    for (auto& [number, keys] : byNumber) {
        const std::string model = keys["model"];
        const size_t last = model.find_last_of('/');
        const size_t before = model.find_last_of('/', last - 1);
        if (last == std::string::npos || before == std::string::npos)
            continue;
        CatalogueEntry entry;
        entry.modelPath = model.substr(1);
        entry.width = float(std::atof(keys["width"].c_str()));
        entry.depth = float(std::atof(keys["depth"].c_str()));
        entry.height = float(std::atof(keys["height"].c_str()));
        entry.rotated = keys.count("modelRotation") != 0;
        entry.creator = keys["creator"];
        entries[model.substr(before + 1, last - before - 1)] = entry;
    }
    return entries;
}

bool writeFile(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    const fs::path temporary = path.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out)
            return false;
    }
    fs::rename(temporary, path, error);
    return !error;
}

// A GUID text made from a name, the same every build.
std::string stableGuid(const std::string& name) {
    uint64_t a = 1469598103934665603ull, b = 1099511628211ull;
    for (const unsigned char c : name) {
        a = (a ^ c) * 1099511628211ull;
        b = (b + c) * 6364136223846793005ull + 1442695040888963407ull;
    }
    char text[40];
    std::snprintf(text, sizeof text, "{%08x-%04x-4%03x-8%03x-%012llx}", unsigned(a >> 32), unsigned(a >> 16) & 0xffff,
                  unsigned(a) & 0xfff, unsigned(b >> 52) & 0xfff, (unsigned long long)(b & 0xffffffffffffull));
    return text;
}

// The texture's file name below the textures folder: its own name after the model's.
std::string textureName(const std::string& model, const std::string& file) {
    std::string name = fs::path(file).filename().string();
    for (char& c : name)
        if (c == ' ')
            c = '_';
    return "Furniture/" + model + "_" + name;
}

// Plain names (meshes are looked up by name alone), kept apart from the user's own meshes.
std::string meshName(const Row& row) {
    return "Furniture_" + row.model + ".mesh";
}

struct Vertex {
    float p[3];
    float n[3];
    float uv[2];
};

// One sub-mesh per material, vertices shared where position, normal and texture point agree.
struct Part {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indexes;
    std::map<std::tuple<int, int, int>, uint32_t> known;
};

void addSubMesh(Ogre::Mesh* mesh, const Part& part, const Ogre::MaterialPtr& material) {
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->setMaterial(material);
    sub->useSharedVertices = false;
    sub->operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    sub->vertexData = new Ogre::VertexData;
    sub->vertexData->vertexCount = part.vertices.size();
    Ogre::VertexDeclaration* declaration = sub->vertexData->vertexDeclaration;
    declaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    declaration->addElement(0, 12, Ogre::VET_FLOAT3, Ogre::VES_NORMAL);
    declaration->addElement(0, 24, Ogre::VET_FLOAT2, Ogre::VES_TEXTURE_COORDINATES, 0);
    auto vertices = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(sizeof(Vertex), part.vertices.size(),
                                                                                   Ogre::HardwareBuffer::HBU_STATIC);
    vertices->writeData(0, vertices->getSizeInBytes(), part.vertices.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, vertices);
    const bool small = part.vertices.size() < 65536;
    sub->indexData->indexCount = part.indexes.size();
    sub->indexData->indexBuffer = Ogre::HardwareBufferManager::getSingleton().createIndexBuffer(
        small ? Ogre::HardwareIndexBuffer::IT_16BIT : Ogre::HardwareIndexBuffer::IT_32BIT, part.indexes.size(),
        Ogre::HardwareBuffer::HBU_STATIC);
    if (small) {
        std::vector<uint16_t> narrow(part.indexes.begin(), part.indexes.end());
        sub->indexData->indexBuffer->writeData(0, narrow.size() * 2, narrow.data());
    } else {
        sub->indexData->indexBuffer->writeData(0, part.indexes.size() * 4, part.indexes.data());
    }
}

// The model's mesh, turned from its Y-up frame into the plan's Z-up one and scaled to the sizes
// of the catalogue, standing on the origin; its materials written to one script.
bool convertModel(const Row& row, const CatalogueEntry& entry, ModelSet& set, CMaterialOrganizer& catalog,
                  const fs::path& bundle, Ogre::MeshPtr& out) {
    std::string obj, mtl;
    if (!set.read(entry.modelPath, obj)) {
        std::fprintf(stderr, "%s: the model is not in the set\n", row.model.c_str());
        return false;
    }
    const std::string folder = entry.modelPath.substr(0, entry.modelPath.find_last_of('/') + 1);
    for (const std::string& name : set.namesBelow(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mtl") == 0 && set.read(name, mtl))
            break;
    tinyobj::ObjReader reader;
    tinyobj::ObjReaderConfig config;
    config.vertex_color = false;
    if (!reader.ParseFromString(obj, mtl, config)) {
        std::fprintf(stderr, "%s: %s\n", row.model.c_str(), reader.Error().c_str());
        return false;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const auto& materials = reader.GetMaterials();
    // Per material its parts: a part takes at most what 16-bit indexes reach, which every driver
    // draws.
    std::vector<std::vector<Part>> parts(materials.size() + 1, std::vector<Part>(1));
    Ogre::AxisAlignedBox box;
    const auto position = [&](int i) {
        return Ogre::Vector3(attrib.vertices[3 * size_t(i)], -attrib.vertices[3 * size_t(i) + 2],
                             attrib.vertices[3 * size_t(i) + 1]);
    };
    for (size_t i = 0; i + 2 < attrib.vertices.size(); i += 3)
        box.merge(position(int(i / 3)));
    if (box.isNull() || box.getSize().x <= 0 || box.getSize().y <= 0 || box.getSize().z <= 0)
        return false;
    const Ogre::Vector3 size = box.getSize();
    const Ogre::Vector3 scale(entry.width / 100.0f / size.x, entry.depth / 100.0f / size.y,
                              entry.height / 100.0f / size.z);
    const Ogre::Vector3 origin((box.getMinimum().x + box.getMaximum().x) / 2,
                               (box.getMinimum().y + box.getMaximum().y) / 2, box.getMinimum().z);
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        const auto& mesh = shape.mesh;
        for (size_t face = 0; face < mesh.num_face_vertices.size(); ++face) {
            if (mesh.num_face_vertices[face] != 3)
                continue;
            int material = face < mesh.material_ids.size() ? mesh.material_ids[face] : -1;
            std::vector<Part>& chunks =
                parts[material < 0 || size_t(material) >= materials.size() ? materials.size() : size_t(material)];
            if (chunks.back().vertices.size() + 3 > 65535)
                chunks.emplace_back();
            Part& part = chunks.back();
            Ogre::Vector3 corners[3];
            for (int k = 0; k < 3; ++k)
                corners[k] = (position(mesh.indices[3 * face + size_t(k)].vertex_index) - origin) * scale;
            const Ogre::Vector3 flat = (corners[1] - corners[0]).crossProduct(corners[2] - corners[0]).normalisedCopy();
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t index = mesh.indices[3 * face + size_t(k)];
                const auto key = std::make_tuple(index.vertex_index, index.normal_index, index.texcoord_index);
                const auto known = part.known.find(key);
                if (known != part.known.end() && index.normal_index >= 0) {
                    part.indexes.push_back(known->second);
                    continue;
                }
                Vertex v{};
                v.p[0] = corners[k].x, v.p[1] = corners[k].y, v.p[2] = corners[k].z;
                Ogre::Vector3 n = flat;
                if (index.normal_index >= 0) {
                    const size_t at = 3 * size_t(index.normal_index);
                    n = Ogre::Vector3(attrib.normals[at] / scale.x, -attrib.normals[at + 2] / scale.y,
                                      attrib.normals[at + 1] / scale.z)
                            .normalisedCopy();
                }
                v.n[0] = n.x, v.n[1] = n.y, v.n[2] = n.z;
                if (index.texcoord_index >= 0) {
                    v.uv[0] = attrib.texcoords[2 * size_t(index.texcoord_index)];
                    v.uv[1] = 1.0f - attrib.texcoords[2 * size_t(index.texcoord_index) + 1];
                }
                part.indexes.push_back(uint32_t(part.vertices.size()));
                if (index.normal_index >= 0)
                    part.known.emplace(key, uint32_t(part.vertices.size()));
                part.vertices.push_back(v);
            }
        }
    }
    out = Ogre::MeshManager::getSingleton().createManual(meshName(row), Ogre::RGN_DEFAULT);
    std::string script;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].front().indexes.empty())
            continue;
        const std::string label = i < materials.size() ? materials[i].name : std::string("default");
        const std::string id = stableGuid(row.guid + "/" + label);
        Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().create(id, CGlobals::getContentGroupName());
        if (material->getNumTechniques() == 0)
            material->createTechnique()->createPass();
        Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
        Ogre::ColourValue colour(0.8f, 0.8f, 0.8f);
        float opacity = 1.0f;
        if (i < materials.size()) {
            colour = Ogre::ColourValue(materials[i].diffuse[0], materials[i].diffuse[1], materials[i].diffuse[2]);
            opacity = std::clamp(float(materials[i].dissolve), 0.05f, 1.0f);
            const std::string& texture = materials[i].diffuse_texname;
            std::string bytes;
            if (!texture.empty() && set.read(folder + texture, bytes)) {
                const std::string name = textureName(row.model, texture);
                if (!writeFile(bundle / "Materials" / "textures" / name, bytes))
                    return false;
                pass->createTextureUnitState(name);
                colour = Ogre::ColourValue::White;
            }
        }
        colour.a = opacity;
        pass->setAmbient(colour);
        pass->setDiffuse(colour);
        pass->setSpecular(Ogre::ColourValue(0.05f, 0.05f, 0.05f, 1.0f));
        if (opacity < 1.0f) {
            pass->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
            pass->setDepthWriteEnabled(false);
        }
        CMaterialAttributes attributes;
        attributes.m_fullNames = CBaseOrganizer::trimAndQuoteString("Furniture/" + row.model + "/" + label);
        attributes.m_flags = CMaterialAttributes::kReadOnly | CMaterialAttributes::kHidden;
        CMaterialAttributes::set(material.get(), attributes);
        std::string text;
        if (!catalog.exportMaterialToString(material, text))
            return false;
        script += text;
        // The sub-mesh takes the material itself: the engine names a sub-mesh by the material it
        // holds, and a name set while no such material is known is written as none.
        for (const Part& part : parts[i])
            addSubMesh(out.get(), part, material);
        CMaterialAttributes::erase(material.get());
        Ogre::MaterialManager::getSingleton().remove(material);
    }
    if (out->getNumSubMeshes() == 0)
        return false;
    Ogre::AxisAlignedBox bounds(-entry.width / 200.0f, -entry.depth / 200.0f, 0.0f, entry.width / 200.0f,
                                entry.depth / 200.0f, entry.height / 100.0f);
    out->_setBounds(bounds, false);
    out->_setBoundingSphereRadius(bounds.getHalfSize().length());
    Ogre::MeshSerializer().exportMesh(out.get(), (bundle / "Meshes" / meshName(row)).string());
    // Scripts are read from the scripts folder alone, not from folders below it.
    return writeFile(bundle / "Materials" / "scripts" /
                         ("Furniture_" + row.model + CMaterialOrganizer::m_saMaterialFileExtension),
                     script);
}

// ---- the lights of the lamps ----

// The light of a lamp of the set, in the space of its converted mesh (metres, standing on the
// origin): where the bulb is, what kind of light fits the lamp, its colour and how far it reaches.
struct LampLight {
    const char* model;
    CLight::ELightType type;
    Ogre::Vector3 bulb;
    CXColor colour;
    // Constant, linear and quadratic attenuation: the range follows from them.
    float attenuation[3];
    // Full cone angles of a spot, in degrees.
    float spotInner, spotOuter;
};

const LampLight kLampLights[] = {
    // Under the shade, shining down onto the desk.
    {"desklamp", CLight::ELT_Spot, {0.0f, 0.0f, 0.33f}, {1.0f, 0.94f, 0.82f, 1.0f}, {1.0f, 0.7f, 1.8f}, 60.0f, 100.0f},
    // The middle of the five glass shades of the hanging lamp: a room's light.
    {"lamp2", CLight::ELT_Point, {0.0f, 0.022f, 0.2f}, {1.0f, 0.9f, 0.75f, 1.0f}, {1.0f, 0.35f, 0.25f}, 0, 0},
    // Inside the glass of the wall light.
    {"wallLight", CLight::ELT_Point, {0.0f, -0.01f, 0.45f}, {1.0f, 0.88f, 0.7f, 1.0f}, {1.0f, 0.5f, 0.5f}, 0, 0},
    // A dim glow through the paper of the lantern.
    {"JapaneseLantern", CLight::ELT_Point, {0.0f, 0.0f, 0.175f}, {1.0f, 0.8f, 0.55f, 1.0f}, {1.0f, 1.0f, 2.0f}, 0, 0},
    // Behind the panes of the outdoor lantern, reaching across a terrace.
    {"outdoorLamp", CLight::ELT_Point, {0.0f, 0.0f, 0.13f}, {1.0f, 0.85f, 0.6f, 1.0f}, {1.0f, 0.4f, 0.3f}, 0, 0},
};

// Gives a lamp of the set its light, stored as the lamp editor stores one. The bulb sits inside
// the lamp's own mesh, which would shade it, so the light casts no shadows; it has no glow
// material, so no glow sprite is drawn over the shade.
void addLampLight(CFurniture& furniture, const std::string& model) {
    for (const LampLight& lamp : kLampLights) {
        if (model != lamp.model)
            continue;
        auto* light = new CLight;
        light->setType(lamp.type);
        light->setPosition(lamp.bulb);
        light->setDirection(Ogre::Vector3::NEGATIVE_UNIT_Z);
        light->setDiffuseColour(lamp.colour);
        light->setSpecularColour(lamp.colour);
        light->setAttenuationAndUpdateRange(lamp.attenuation[0], lamp.attenuation[1], lamp.attenuation[2]);
        if (lamp.type == CLight::ELT_Spot)
            light->setSpotlightRange(Ogre::Degree(lamp.spotInner).valueRadians(),
                                     Ogre::Degree(lamp.spotOuter).valueRadians(), 1.0f);
        light->setCastShadows(false);
        furniture.addLight(light);
    }
}

// ---- the building elements the project makes ----

const char* const kWhite = "{fe931f07-f9cf-3740-84ab-6f546136e565}";
const char* const kOak = "{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}";
const char* const kGlass = "{22b82eb7-5185-475c-8863-9bac9882bfe9}";
const char* const kConcrete = "{91555e03-18f6-0547-a158-02eb21792b28}";

// Boxes by material: the parts of a generated mesh.
struct Shape {
    std::map<std::string, Part> parts;

    void quad(const std::string& material, const Ogre::Vector3& a, const Ogre::Vector3& b, const Ogre::Vector3& c,
              const Ogre::Vector3& d, const Ogre::Vector3& normal) {
        Part& part = parts[material];
        const auto first = uint32_t(part.vertices.size());
        const Ogre::Vector3 corners[4] = {a, b, c, d};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i)
            part.vertices.push_back(
                {{corners[i].x, corners[i].y, corners[i].z}, {normal.x, normal.y, normal.z}, {uv[i][0], uv[i][1]}});
        for (const uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            part.indexes.push_back(first + i);
    }
    void box(const std::string& material, const Ogre::Vector3& l, const Ogre::Vector3& h) {
        using V = Ogre::Vector3;
        quad(material, V(l.x, l.y, h.z), V(h.x, l.y, h.z), V(h.x, h.y, h.z), V(l.x, h.y, h.z), V::UNIT_Z);
        quad(material, V(l.x, h.y, l.z), V(h.x, h.y, l.z), V(h.x, l.y, l.z), V(l.x, l.y, l.z), V::NEGATIVE_UNIT_Z);
        quad(material, V(h.x, l.y, l.z), V(h.x, h.y, l.z), V(h.x, h.y, h.z), V(h.x, l.y, h.z), V::UNIT_X);
        quad(material, V(l.x, h.y, l.z), V(l.x, l.y, l.z), V(l.x, l.y, h.z), V(l.x, h.y, h.z), V::NEGATIVE_UNIT_X);
        quad(material, V(h.x, h.y, l.z), V(l.x, h.y, l.z), V(l.x, h.y, h.z), V(h.x, h.y, h.z), V::UNIT_Y);
        quad(material, V(l.x, l.y, l.z), V(h.x, l.y, l.z), V(h.x, l.y, h.z), V(l.x, l.y, h.z), V::NEGATIVE_UNIT_Y);
    }
    // An upright cylinder of `sides` faces around the Z axis.
    void cylinder(const std::string& material, float radius, float height, int sides) {
        const float step = 2.0f * Ogre::Math::PI / float(sides);
        for (int i = 0; i < sides; ++i) {
            const float a = step * float(i), b = step * float(i + 1);
            const Ogre::Vector3 p(radius * std::cos(a), radius * std::sin(a), 0),
                q(radius * std::cos(b), radius * std::sin(b), 0);
            const Ogre::Vector3 up(0, 0, height);
            quad(material, p, q, q + up, p + up, ((p + q) / 2).normalisedCopy());
            quad(material, Ogre::Vector3(0, 0, height), p + up, q + up, Ogre::Vector3(0, 0, height),
                 Ogre::Vector3::UNIT_Z);
        }
    }
    // A frame around an opening of w x h with the profile `f` and the depth d, standing on z = 0.
    void frame(const std::string& material, float w, float d, float h, float f) {
        box(material, Ogre::Vector3(-w / 2, -d / 2, 0), Ogre::Vector3(-w / 2 + f, d / 2, h));
        box(material, Ogre::Vector3(w / 2 - f, -d / 2, 0), Ogre::Vector3(w / 2, d / 2, h));
        box(material, Ogre::Vector3(-w / 2 + f, -d / 2, h - f), Ogre::Vector3(w / 2 - f, d / 2, h));
    }
};

// Stand-ins of the shipped materials the building elements wear, under their ids: the engine
// names a sub-mesh only by a material it knows, and the catalogue is not started here. They are
// read-only like the materials they stand for, so no document takes their scripts along.
class ShippedMaterialStandIns {
public:
    ShippedMaterialStandIns() {
        for (const char* id : {kWhite, kOak, kGlass, kConcrete}) {
            Ogre::MaterialPtr material =
                Ogre::MaterialManager::getSingleton().create(id, CGlobals::getContentGroupName());
            CMaterialAttributes attributes;
            attributes.m_flags = CMaterialAttributes::kReadOnly | CMaterialAttributes::kHidden;
            CMaterialAttributes::set(material.get(), attributes);
            m_materials.push_back(material);
        }
    }
    ~ShippedMaterialStandIns() {
        for (Ogre::MaterialPtr& material : m_materials) {
            CMaterialAttributes::erase(material.get());
            Ogre::MaterialManager::getSingleton().remove(material);
        }
    }
    Ogre::MaterialPtr get(const std::string& id) const {
        for (const Ogre::MaterialPtr& material : m_materials)
            if (material->getName() == id)
                return material;
        return Ogre::MaterialPtr();
    }

private:
    std::vector<Ogre::MaterialPtr> m_materials;
};

bool writeShape(const Shape& shape, const std::string& name, const fs::path& bundle,
                const ShippedMaterialStandIns& materials) {
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(name, Ogre::RGN_DEFAULT);
    Ogre::AxisAlignedBox bounds;
    for (const auto& [material, part] : shape.parts) {
        const Ogre::MaterialPtr known = materials.get(material);
        if (!known)
            return false;
        addSubMesh(mesh.get(), part, known);
        for (const Vertex& v : part.vertices)
            bounds.merge(Ogre::Vector3(v.p[0], v.p[1], v.p[2]));
    }
    mesh->_setBounds(bounds, false);
    mesh->_setBoundingSphereRadius(bounds.getHalfSize().length());
    Ogre::MeshSerializer().exportMesh(mesh.get(), (bundle / "Meshes" / name).string());
    Ogre::MeshManager::getSingleton().remove(mesh);
    return fs::exists(bundle / "Meshes" / name);
}

struct Element {
    std::string category;
    std::string name;
    EClassIdentification kind;
    Shape shape;
};

std::vector<Element> buildingElements() {
    std::vector<Element> elements;
    const auto door = [&](const char* name, float w, int leaves, bool glazed) {
        Element e{"BuildingElements/Doors", name, ECI_Door, {}};
        const float d = 0.1f, h = 2.1f, f = 0.06f;
        e.shape.frame(kWhite, w, d, h, f);
        const float leaf = (w - 2 * f) / float(leaves);
        for (int i = 0; i < leaves; ++i) {
            const float x0 = -w / 2 + f + leaf * float(i), x1 = x0 + leaf;
            if (!glazed) {
                e.shape.box(kOak, Ogre::Vector3(x0 + 0.002f, -0.02f, 0.01f), Ogre::Vector3(x1 - 0.002f, 0.02f, h - f));
                continue;
            }
            const float r = 0.08f;
            e.shape.box(kOak, Ogre::Vector3(x0, -0.02f, 0.01f), Ogre::Vector3(x0 + r, 0.02f, h - f));
            e.shape.box(kOak, Ogre::Vector3(x1 - r, -0.02f, 0.01f), Ogre::Vector3(x1, 0.02f, h - f));
            e.shape.box(kOak, Ogre::Vector3(x0 + r, -0.02f, 0.01f), Ogre::Vector3(x1 - r, 0.02f, 0.3f));
            e.shape.box(kOak, Ogre::Vector3(x0 + r, -0.02f, h - f - r), Ogre::Vector3(x1 - r, 0.02f, h - f));
            e.shape.box(kGlass, Ogre::Vector3(x0 + r, -0.005f, 0.3f), Ogre::Vector3(x1 - r, 0.005f, h - f - r));
        }
        elements.push_back(std::move(e));
    };
    door("Single door", 0.9f, 1, false);
    door("Narrow door", 0.7f, 1, false);
    door("Double door", 1.6f, 2, false);
    door("Glazed door", 0.9f, 1, true);
    const auto window = [&](const char* name, float w, float h, int panes, bool opening) {
        Element e{"BuildingElements/Windows", name, ECI_Window, {}};
        const float d = 0.1f, f = 0.06f;
        e.shape.frame(kWhite, w, d, h, f);
        e.shape.box(kWhite, Ogre::Vector3(-w / 2 + f, -d / 2, 0), Ogre::Vector3(w / 2 - f, d / 2, f));
        const float pane = (w - 2 * f) / float(panes);
        for (int i = 0; i < panes; ++i) {
            const float x0 = -w / 2 + f + pane * float(i), x1 = x0 + pane, s = opening ? 0.05f : 0.0f;
            if (opening) {
                e.shape.box(kWhite, Ogre::Vector3(x0, -0.03f, f), Ogre::Vector3(x0 + s, 0.03f, h - f));
                e.shape.box(kWhite, Ogre::Vector3(x1 - s, -0.03f, f), Ogre::Vector3(x1, 0.03f, h - f));
            }
            e.shape.box(kGlass, Ogre::Vector3(x0 + s, -0.005f, f), Ogre::Vector3(x1 - s, 0.005f, h - f));
        }
        elements.push_back(std::move(e));
    };
    window("Casement window", 1.0f, 1.2f, 1, true);
    window("Double window", 1.6f, 1.2f, 2, true);
    window("Tall window", 0.9f, 2.0f, 1, true);
    window("Fixed window", 0.8f, 0.8f, 1, false);
    {
        // A straight flight that climbs along +Y to the opening it stands in, 15 risers.
        Element e{"BuildingElements/Stairs", "Straight staircase", ECI_Stairs, {}};
        const int risers = 15;
        const float w = 1.0f, run = 0.26f, rise = 2.8f / float(risers), length = run * float(risers);
        for (int i = 0; i < risers; ++i) {
            const float y0 = -length / 2 + run * float(i);
            e.shape.box(kConcrete, Ogre::Vector3(-w / 2, y0, -2.8f),
                        Ogre::Vector3(w / 2, y0 + run, -2.8f + rise * float(i + 1)));
        }
        elements.push_back(std::move(e));
    }
    {
        Element round{"BuildingElements/Columns", "Round column", ECI_Column, {}};
        round.shape.cylinder(kWhite, 0.15f, 1.0f, 24);
        elements.push_back(std::move(round));
        Element square{"BuildingElements/Columns", "Square column", ECI_Column, {}};
        square.shape.box(kWhite, Ogre::Vector3(-0.15f, -0.15f, 0), Ogre::Vector3(0.15f, 0.15f, 1.0f));
        elements.push_back(std::move(square));
    }
    return elements;
}

size_t triangleCount(const Ogre::Mesh& mesh) {
    size_t count = 0;
    for (const Ogre::SubMesh* sub : mesh.getSubMeshes())
        count += sub->indexData ? sub->indexData->indexCount / 3 : 0;
    return count;
}

// Writes the reduction that the 3D view draws for a piece small on screen beside its mesh, as the
// library's loader would make it on first use, when the mesh is heavy enough to get one and the
// reduction leaves out a tenth of its triangles at least (a copy of the whole would only cost):
// true when it was written. Shipped files are in the engine's current mesh format, which it reads
// without a warning.
bool writeReduction(const Ogre::MeshPtr& mesh, const fs::path& meshes) {
    Ogre::MeshPtr copy = mesh->clone(mesh->getName() + ".lod");
    Ogre::LodConfig config;
    bool written = false;
    if (LodMeshLoader::getLodConfig(config, copy, Lod0Setting(ELM_None, -1.0f))) {
        Ogre::MeshLodGenerator::getSingleton().generateLodLevels(config);
        Ogre::Lod0Stripifier().StripLod0Vertices(copy, false);
        const size_t whole = triangleCount(*mesh), reduced = triangleCount(*copy);
        written = reduced * 10 <= whole * 9;
        if (written)
            CMeshUtils::storeMeshToPath(copy.get(), (meshes / (mesh->getName() + ".lod")).string(),
                                        CMeshUtils::EStoredMeshFormat::Current);
        std::printf("%s: %zu of %zu triangles kept, %s\n", mesh->getName().c_str(), reduced, whole,
                    written ? "stored" : "not worth storing");
    }
    Ogre::MeshManager::getSingleton().remove(copy);
    return written;
}

// The element's product: a column of the shaft mesh, or an opening holding the filling.
CObjPointer<CProduct> elementProduct(CBuildingStorey* storey, const Element& element, const std::string& mesh) {
    if (element.kind == ECI_Column)
        return CObjPointer<CProduct>(CColumn::create(storey, mesh, std::string(), std::string(), std::string(),
                                                     std::string(), std::string(), 1.0f)
                                         .get());
    CObjPointer<CSlabOpening> opening = CSlabOpening::createOpeningWithFilling(
        storey, element.kind, mesh, CPlacement(), quillocontent::planSymbolOf(element.kind), 1.0f, false);
    if (!opening || opening->getFillings().empty())
        return nullptr;
    if (!quillocontent::planSymbolOf(element.kind).empty() && !quillocontent::hasPlanSymbol(*opening)) {
        std::fprintf(stderr, "%s: the plan symbol %s did not load\n", element.name.c_str(),
                     quillocontent::planSymbolOf(element.kind).c_str());
        return nullptr;
    }
    opening->setCustomName(element.name);
    return CObjPointer<CProduct>(opening.get());
}

// Puts the outline of the piece's top view, traced from its mesh in the piece's own plan space,
// into the plan's own Bezier item, whatever the mesh's size; false when the piece has no such item
// or its mesh no outline.
bool keepTopViewAsSymbol(CFurniture& furniture) {
    CRepresentation* plan = furniture.getRepresentations().getFirstRepresentation(PLAN_VIEW);
    const CRepresentation* model = furniture.getRepresentations().getFirstRepresentation(MODEL_VIEW);
    auto* mesh = model && !model->getItems().empty() ? dynamic_cast<CRepresentItem3D*>(model->getItems().front().get())
                                                     : nullptr;
    if (!plan || !mesh)
        return false;
    for (const auto& item : plan->getItems()) {
        auto* symbol = dynamic_cast<CRepresentItemBezierPath*>(item.get());
        if (!symbol || symbol->isAutomatic())
            continue;
        std::shared_ptr<CXBezierPath> outline =
            mesh->extract2DShape(mesh->getName() + ".top", Ogre::Vector3::UNIT_Z, false, nullptr, true);
        const bool traced = outline && !outline->isEmpty();
        if (traced)
            symbol->setShape(std::make_shared<CXBezierPath>(*outline));
        outline.reset();
        CXNamedBezierPathes::releaseUnreferenced();
        return traced;
    }
    return false;
}

} // namespace

int writeLibraryContent(const char* table, const char* setPath, const char* bundlePath) {
    std::vector<Row> rows;
    if (!readTable(table, rows))
        return 1;
    ModelSet set(setPath);
    std::string catalogueText;
    if (!set.isOpen() || !set.read("PluginFurnitureCatalog.properties", catalogueText)) {
        std::fprintf(stderr, "%s: not a model set\n", setPath);
        return 1;
    }
    const std::map<std::string, CatalogueEntry> catalogue = readCatalogue(catalogueText);
    const fs::path bundle = bundlePath;
    // A build never reads or writes a user's folder.
    const fs::path scratch = fs::temp_directory_path() / ("quillo-library-content-" + std::to_string(::getpid()));
    fs::create_directories(scratch);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("HOME", scratch.c_str(), 1);
    std::error_code ignored;
    for (const char* stale : {"Library/Items", "Materials/textures/Furniture"})
        fs::remove_all(bundle / stale, ignored);
    if (fs::exists(bundle / "Materials" / "scripts"))
        for (const auto& entry : fs::directory_iterator(bundle / "Materials" / "scripts"))
            if (entry.path().filename().string().rfind("Furniture_", 0) == 0)
                fs::remove(entry.path(), ignored);
    fs::create_directories(bundle / "Meshes");
    fs::create_directories(bundle / "Library" / "Items");

    int result = 0;
    {
        Ogre::LogManager logs;
        logs.createLog("LibraryContent.log", true, false, true);
        Ogre::Root root("", "", "");
        Ogre::DefaultHardwareBufferManager buffers;
        Ogre::DefaultTextureManager textures;
        Ogre::ResourceGroupManager::getSingleton().createResourceGroup(CGlobals::getContentGroupName());
        // The bundle is the application resources' "Content/Content.bundle".
        LibraryGlobals globals(bundle.parent_path().parent_path().string(), bundle.string(), scratch.string());
        CMaterialOrganizer catalog;
        CXSimpleRunLoop loop;
        std::unique_ptr<CProject> project(new CProject(new LibraryController(loop), CProject::SKY_None));
        CBuildingStorey* storey = project->getCurrentBuildingStorey();
        CObjPointer<CBaseOrganizer::CCategoryItem> tree(new CBaseOrganizer::CCategoryItem("", false));
        CLibraryOrganizer::addCategory("BuildingElements", false, tree.get());
        CLibraryOrganizer saver;
        for (const Row& row : rows) {
            const auto entry = catalogue.find(row.model);
            if (entry == catalogue.end() || entry->second.rotated) {
                std::fprintf(stderr, "%s: not in the catalogue, or turned\n", row.model.c_str());
                result = 1;
                continue;
            }
            Ogre::MeshPtr mesh;
            if (!convertModel(row, entry->second, set, catalog, bundle, mesh)) {
                std::fprintf(stderr, "%s: the model could not be converted\n", row.model.c_str());
                result = 1;
                continue;
            }
            std::error_code stale;
            fs::remove(bundle / "Meshes" / (mesh->getName() + ".lod"), stale);
            writeReduction(mesh, bundle / "Meshes");
            CObjPointer<CFurniture> furniture =
                CFurniture::createImpl(storey, mesh->getName(), mesh, CPlacement(), std::string(), 1.0f, false);
            furniture->setCustomName(row.name);
            // The set brings no plan symbols: the piece keeps its model's top view, traced here, as
            // its own symbol in place of the crossed rectangle a missing symbol gets. The plan
            // draws the outline traced from the mesh when drawn in front of it, unless the mesh is
            // too large to be traced then: the placeholder's outline would stand in.
            if (CRepresentItem3D::isVolumeShadowCompatible(mesh))
                furniture->setAutoRepresentationUsage(PLAN_VIEW, 2);
            if (!keepTopViewAsSymbol(*furniture)) {
                std::fprintf(stderr, "%s: no top view was traced\n", row.model.c_str());
                result = 1;
                continue;
            }
            addLampLight(*furniture, row.model);
            const std::shared_ptr<CXData> data =
                CRootSerializerClients::documentDataForProducts({CObjPointer<CProduct>(furniture.get())});
            furniture = nullptr;
            Ogre::MeshManager::getSingleton().remove(mesh);
            mesh.reset();
            const std::string fullName = row.category + "/" + row.name;
            CLibraryOrganizer::CLibraryObject record(row.guid, fullName, entry->second.creator, "",
                                                     stableGuid(row.guid + "/product"), "Blend Swap", false);
            if (!data || !saver.saveLibraryObject((bundle / "Library" / "Items").string(), record, data)) {
                std::fprintf(stderr, "%s: the record could not be written\n", row.model.c_str());
                result = 1;
                continue;
            }
            CBaseOrganizer::CAddVisitor add(fullName, row.guid, record.searchText(), 1, false, -1, false);
            tree->visit(&add, CBaseOrganizer::kEntering);
        }
        const ShippedMaterialStandIns standIns;
        for (const Element& element : buildingElements()) {
            const std::string guid = stableGuid("building/" + element.name);
            std::string mesh = "Building_" + element.name + ".mesh";
            std::replace(mesh.begin(), mesh.end(), ' ', '_');
            const CObjPointer<CProduct> product = writeShape(element.shape, mesh, bundle, standIns)
                                                      ? elementProduct(storey, element, mesh)
                                                      : CObjPointer<CProduct>();
            if (!product) {
                std::fprintf(stderr, "%s: the element could not be made\n", element.name.c_str());
                result = 1;
                continue;
            }
            product->setCustomName(element.name);
            const std::shared_ptr<CXData> data = CRootSerializerClients::documentDataForProducts({product});
            const std::string fullName = element.category + "/" + element.name;
            CLibraryOrganizer::CLibraryObject record(guid, fullName, "", "", stableGuid(guid + "/product"), "Quillo",
                                                     false);
            if (!data || !saver.saveLibraryObject((bundle / "Library" / "Items").string(), record, data)) {
                result = 1;
                continue;
            }
            CBaseOrganizer::CAddVisitor add(fullName, guid, record.searchText(), 1, false, -1, false);
            tree->visit(&add, CBaseOrganizer::kEntering);
        }
        Ogre::MeshManager::getSingleton().removeAll();
        if (!CLibraryOrganizer::saveAllCategoriesTree((bundle / "Library" / "Items" / "CategoriesTree.xml").string(),
                                                      tree.get()))
            result = 1;
        CObjPointer<CRootSerializer> writer = CZippedXmlSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
        auto vendor = std::make_shared<CLibraryOrganizer::CVendorInfo>();
        vendor->m_name = "Blend Swap";
        vendor->m_url = "https://www.blendswap.com";
        std::vector<std::shared_ptr<CLibraryOrganizer::CVendorInfo>> vendors{vendor};
        CLibraryOrganizer::serialize(*writer, vendors);
        const std::shared_ptr<CXData> vendorData = writer->writeDocumentToData();
        if (!vendorData || !writeFile(bundle / "Library" / "Vendors.xml",
                                      std::string(static_cast<const char*>(vendorData->bytes()), vendorData->length())))
            result = 1;
        project.reset();
        Ogre::MeshManager::getSingleton().removeAll();
    }
    fs::remove_all(scratch, ignored);
    return result;
}
