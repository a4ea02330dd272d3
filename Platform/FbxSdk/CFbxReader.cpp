/*
 * Reads an FBX file from memory or disk into an FbxSceneRecord. The version is checked first, then
 * a scan of the raw bytes looks at nesting, array sizes and object links, and only then does the
 * Assimp library parse the file, here or through the caller's `isolate` function. Conversion
 * copies the library's scene into plain records and merely collects the embedded textures;
 * writeEmbedded puts them on disk as the last step. A refusal at any stage returns false with a
 * message in `error`.
 */
#include "Platform/FbxSdk/CFbxReader.h"

#include "Platform/FbxSdk/CFbxSceneCodec.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace zelkcore {

namespace {

namespace fs = std::filesystem;

constexpr char kBinaryMagic[] = "Kaydara FBX Binary  ";
// Versions count a thousand to the major number, so 7100 is version 7.1.
constexpr int kFirstReadVersion = 7100;

bool finite3(const aiVector3D& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Copies the sixteen elements row by row. An element that is not finite takes its value from the
// identity matrix: indices 0, 5, 10 and 15 are the diagonal and become 1, the others 0.
FbxMatrixRecord toRecord(const aiMatrix4x4& m) {
    FbxMatrixRecord r;
    const float* in = &m.a1;
    for (int i = 0; i < 16; ++i)
        r.m[size_t(i)] = std::isfinite(in[i]) ? in[i] : (i % 5 == 0 ? 1.0f : 0.0f);
    return r;
}

// False when the scene has no metadata, lacks the key or holds it with another type than T, which
// is why the callers below try one type after the other.
template <class T> bool metaValue(const aiScene* scene, const char* key, T& value) {
    return scene->mMetaData && scene->mMetaData->Get(key, value);
}

int metaInt(const aiScene* scene, const char* key, int fallback) {
    int32_t i = 0;
    if (metaValue(scene, key, i))
        return i;
    uint64_t u = 0;
    if (metaValue(scene, key, u))
        return int(u);
    return fallback;
}

double metaNumber(const aiScene* scene, const char* key, double fallback) {
    float f = 0;
    if (metaValue(scene, key, f))
        return f;
    double d = 0;
    if (metaValue(scene, key, d))
        return d;
    return fallback;
}

// The file's axes (its right, up and front axes and their signs) turned into Z up with the front
// looking along −Y, and its unit (centimetres times the unit scale factor) into metres.
aiMatrix4x4 sceneConversion(const aiScene* scene) {
    // The defaults are X right, Y up and Z front, which turn a point (x, y, z) into (x, -z, y).
    const int coord = metaInt(scene, "CoordAxis", 0), up = metaInt(scene, "UpAxis", 1),
              front = metaInt(scene, "FrontAxis", 2);
    const float coordSign = metaInt(scene, "CoordAxisSign", 1) < 0 ? -1.0f : 1.0f;
    const float upSign = metaInt(scene, "UpAxisSign", 1) < 0 ? -1.0f : 1.0f;
    const float frontSign = metaInt(scene, "FrontAxisSign", 1) < 0 ? -1.0f : 1.0f;
    aiMatrix4x4 axes;
    const std::set<int> distinct{coord, up, front};
    // Three different numbers with the smallest 0 and the largest 2 can only be 0, 1 and 2, so
    // they are valid matrix columns. Otherwise the axes stay the identity and only the unit is
    // applied.
    if (distinct.size() == 3 && *distinct.begin() == 0 && *distinct.rbegin() == 2) {
        axes = aiMatrix4x4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
        axes[0][coord] = coordSign;
        axes[2][up] = upSign;
        axes[1][front] = -frontSign;
    }
    // The factor is in centimetres: 1 gives a scale of 0.01, 100 gives 1 and 2.54 gives 0.0254. A
    // value that is not finite, not positive or above a million counts as 1.
    double unit = metaNumber(scene, "UnitScaleFactor", 1.0);
    if (!std::isfinite(unit) || unit <= 0.0 || unit > 1e6)
        unit = 1.0;
    const float scale = float(unit / 100.0);
    aiMatrix4x4 scaling;
    aiMatrix4x4::Scaling(aiVector3D(scale, scale, scale), scaling);
    return axes * scaling;
}

// Turns one Assimp scene into records. It keeps references to the options and both outputs and a
// pointer to the scene, so all of them must outlive it; run is meant to be called once, as it
// appends to the outputs.
class Conversion {
public:
    Conversion(const aiScene* scene, const CFbxReader::Options& options, FbxSceneRecord& out,
               std::vector<FbxEmbeddedFile>& files)
        : m_scene(scene), m_options(options), m_out(out), m_files(files) {}

    // The order matters: mesh looks up the materials made before it, and node looks up the meshes
    // and lights. Materials and meshes without content are still pushed, so that a position in the
    // output lists equals the index the library uses.
    void run() {
        for (unsigned i = 0; i < m_scene->mNumMaterials; ++i)
            m_out.materials.push_back(material(m_scene->mMaterials[i]));
        for (unsigned i = 0; i < m_scene->mNumMeshes; ++i)
            m_out.meshes.push_back(mesh(m_scene->mMeshes[i]));
        for (unsigned i = 0; i < m_scene->mNumLights; ++i) {
            const aiLight* light = m_scene->mLights[i];
            m_lightsByName.emplace(light->mName.C_Str(), int(m_out.lights.size()));
            m_out.lights.push_back(lightRecord(light));
        }
        node(m_scene->mRootNode, m_out.root, 0);
        const aiMatrix4x4 conversion = sceneConversion(m_scene);
        // Replaces the root's matrix that node has just stored, so that the change of axes and
        // unit is applied once, at the top, and reaches the descendants through their parents.
        m_out.root.local = toRecord(conversion * m_scene->mRootNode->mTransformation);
    }

private:
    // Deeper trees are cut: nothing real nests this far, and the walk stays off the stack's end.
    static constexpr int kMaxDepth = 256;

    // Fills `out` and then its children, depth first. A mesh index is kept only if it exists and
    // its mesh has a triangle left. A node at the depth limit still gets its name, meshes and
    // light, but no children.
    void node(const aiNode* in, FbxNodeRecord& out, int depth) {
        out.name = in->mName.C_Str();
        out.local = toRecord(in->mTransformation);
        for (unsigned i = 0; i < in->mNumMeshes; ++i)
            if (in->mMeshes[i] < m_out.meshes.size() && !m_out.meshes[in->mMeshes[i]].triangles.empty())
                out.meshes.push_back(int(in->mMeshes[i]));
        // Lights are tied to nodes by name. A light is taken out of the map once used, so two
        // lights of one name go to two different nodes of that name.
        if (const auto light = m_lightsByName.find(out.name); light != m_lightsByName.end()) {
            out.light = light->second;
            m_lightsByName.erase(light);
        }
        if (depth >= kMaxDepth)
            return;
        for (unsigned i = 0; i < in->mNumChildren; ++i)
            if (in->mChildren[i]) {
                // The reference to the new child stays valid during the recursion, because this
                // list grows again only after the call has returned.
                out.children.emplace_back();
                node(in->mChildren[i], out.children.back(), depth + 1);
            }
    }

    FbxMeshRecord mesh(const aiMesh* in) const {
        FbxMeshRecord out;
        out.name = in->mName.C_Str();
        out.materialIndex = int(in->mMaterialIndex) < int(m_out.materials.size()) ? int(in->mMaterialIndex) : -1;
        if (out.materialIndex >= 0 && m_defaultMaterials.count(out.materialIndex))
            out.materialIndex = -1;
        const unsigned count = in->mNumVertices;
        if (!in->mVertices || count == 0)
            return out;
        out.positions.reserve(size_t(count) * 3);
        // A vertex with a coordinate that is not finite keeps its place as (0, 0, 0), since
        // dropping it would shift the indices of those after it. The flag lets the face loop leave
        // out the triangles that use it.
        std::vector<bool> usable(count);
        for (unsigned i = 0; i < count; ++i) {
            const aiVector3D& p = in->mVertices[i];
            usable[i] = finite3(p);
            out.positions.insert(out.positions.end(), {usable[i] ? p.x : 0.0f, usable[i] ? p.y : 0.0f,
                                                       usable[i] ? p.z : 0.0f});
        }
        // Normals and texture coordinates stay parallel to the positions, one entry per vertex; a
        // list the mesh does not have stays empty.
        if (in->mNormals) {
            out.normals.reserve(size_t(count) * 3);
            for (unsigned i = 0; i < count; ++i) {
                const aiVector3D& n = in->mNormals[i];
                const bool ok = finite3(n);
                out.normals.insert(out.normals.end(), {ok ? n.x : 0.0f, ok ? n.y : 0.0f, ok ? n.z : 0.0f});
            }
        }
        // Only the first set of texture coordinates is taken, and only its first two components.
        if (in->mTextureCoords[0]) {
            out.uvs.reserve(size_t(count) * 2);
            for (unsigned i = 0; i < count; ++i) {
                const aiVector3D& t = in->mTextureCoords[0][i];
                out.uvs.push_back(std::isfinite(t.x) ? t.x : 0.0f);
                out.uvs.push_back(std::isfinite(t.y) ? t.y : 0.0f);
            }
        }
        // Triangles only; one that reaches a vertex outside the mesh or one that is no number
        // is left out.
        for (unsigned f = 0; f < in->mNumFaces; ++f) {
            const aiFace& face = in->mFaces[f];
            // Triangulation splits polygons but leaves points and lines as faces of one or two
            // indices; those are skipped here.
            if (face.mNumIndices != 3 || !face.mIndices)
                continue;
            bool ok = true;
            for (unsigned k = 0; k < 3; ++k)
                ok = ok && face.mIndices[k] < count && usable[face.mIndices[k]];
            if (ok)
                out.triangles.insert(out.triangles.end(), face.mIndices, face.mIndices + 3);
        }
        return out;
    }

    // Collects a material's numbers and textures under their "$raw." keys. The first loop takes
    // the properties stored under such keys, and the steps after it fill gaps from the library's
    // common keys without replacing anything found before.
    FbxMaterialRecord material(const aiMaterial* in) {
        FbxMaterialRecord out;
        aiString name;
        if (in->Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
            out.name = name.C_Str();
        bool raw = false;
        for (unsigned i = 0; i < in->mNumProperties; ++i) {
            const aiMaterialProperty* p = in->mProperties[i];
            const std::string key = p->mKey.C_Str();
            if (key.rfind("$raw.", 0) != 0)
                continue;
            raw = true;
            // A key may have a part after a bar: "$raw.DiffuseColor|file" splits into the base
            // "$raw.DiffuseColor" and the part "file". Without a bar the part is empty and the
            // property holds plain numbers.
            const size_t bar = key.find('|');
            const std::string base = key.substr(0, bar);
            const std::string part = bar == std::string::npos ? std::string() : key.substr(bar + 1);
            if (part == "file" && p->mType == aiPTI_String) {
                // The first usable texture of a base wins; later ones are not even looked up, so
                // they add no embedded file.
                aiString path;
                if (aiGetMaterialString(in, p->mKey.C_Str(), p->mSemantic, p->mIndex, &path) == AI_SUCCESS &&
                    !out.textures.count(base)) {
                    const std::string file = texturePath(path.C_Str());
                    if (!file.empty())
                        out.textures[base] = file;
                }
            } else if (part == "uvtrafo" && p->mDataLength >= sizeof(aiUVTransform)) {
                // The bytes are copied out because the property's data is a plain byte buffer. The
                // values are kept as translation, scaling and rotation, and a single one that is
                // not finite drops the whole transform.
                aiUVTransform t;
                std::memcpy(&t, p->mData, sizeof t);
                const std::array<float, 5> values{t.mTranslation.x, t.mTranslation.y, t.mScaling.x, t.mScaling.y,
                                                  t.mRotation};
                if (std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); }))
                    out.textureTransforms[base] = values;
            } else if (part.empty()) {
                // Up to four floats or doubles, or one integer, are brought to float. The loops
                // stop before a value that would reach past mDataLength, and one value that is not
                // finite discards the whole property.
                std::vector<float> numbers;
                if (p->mType == aiPTI_Float)
                    for (size_t k = 0; k + sizeof(float) <= p->mDataLength && numbers.size() < 4; k += sizeof(float)) {
                        float v;
                        std::memcpy(&v, p->mData + k, sizeof v);
                        numbers.push_back(v);
                    }
                else if (p->mType == aiPTI_Double)
                    for (size_t k = 0; k + sizeof(double) <= p->mDataLength && numbers.size() < 4; k += sizeof(double)) {
                        double v;
                        std::memcpy(&v, p->mData + k, sizeof v);
                        numbers.push_back(float(v));
                    }
                else if (p->mType == aiPTI_Integer && p->mDataLength >= sizeof(int32_t)) {
                    int32_t v;
                    std::memcpy(&v, p->mData, sizeof v);
                    numbers.push_back(float(v));
                }
                if (!numbers.empty() &&
                    std::all_of(numbers.begin(), numbers.end(), [](float v) { return std::isfinite(v); }))
                    out.numbers[key] = numbers;
            }
        }
        // The parser keeps under "$raw." only what it has no common key for: the rest is taken
        // back from its common keys.
        const std::pair<const char*, const char*> common[] = {
            {"$raw.DiffuseColor", "$clr.diffuse"},         {"$raw.AmbientColor", "$clr.ambient"},
            {"$raw.SpecularColor", "$clr.specular"},       {"$raw.EmissiveColor", "$clr.emissive"},
            {"$raw.ShininessExponent", "$mat.shininess"},  {"$raw.TransparentColor", "$clr.transparent"},
            {"$raw.TransparencyFactor", "$mat.transparencyfactor"}};
        for (const auto& [rawKey, commonKey] : common) {
            if (out.numbers.count(rawKey))
                continue;
            std::array<float, 4> values{};
            // Goes in as the room in `values` and comes back as the number of floats found. At
            // most three are kept, so a colour with alpha loses the alpha and a single factor
            // stays one number.
            unsigned count = 4;
            if (aiGetMaterialFloatArray(in, commonKey, 0, 0, values.data(), &count) == AI_SUCCESS && count > 0 &&
                std::all_of(values.begin(), values.begin() + count, [](float v) { return std::isfinite(v); }))
                out.numbers[rawKey] = std::vector<float>(values.begin(), values.begin() + std::min(count, 3u));
        }
        // The last resort for a diffuse texture, used only when the raw properties gave no path
        // for it.
        aiString diffuseTexture;
        if (!out.textures.count("$raw.DiffuseColor") &&
            in->GetTexture(aiTextureType_DIFFUSE, 0, &diffuseTexture) == AI_SUCCESS) {
            const std::string file = texturePath(diffuseTexture.C_Str());
            if (!file.empty())
                out.textures["$raw.DiffuseColor"] = file;
        }
        // The parser's stand-in for polygons without a material carries none of the file's
        // properties.
        if (!raw && out.name == AI_DEFAULT_MATERIAL_NAME)
            m_defaultMaterials.insert(int(m_out.materials.size()));
        return out;
    }

    // The texture's file: an embedded one to be written into the texture folder (empty without
    // one), else the path as the file gives it.
    std::string texturePath(const std::string& path) {
        const aiTexture* embedded = m_scene->GetEmbeddedTexture(path.c_str());
        // A name beginning with an asterisk refers to an embedded texture by index. If none was
        // found for it, there is no file to name, so the result is empty.
        if (!embedded)
            return path.empty() || path[0] == '*' ? std::string() : path;
        // Several materials may use one embedded texture; they all get the path chosen the first
        // time, and the bytes are queued once.
        if (const auto done = m_written.find(embedded); done != m_written.end())
            return done->second;
        // Only compressed pictures (a file's bytes) are written; raw texels are not a file.
        if (m_options.textureFolder.empty() || embedded->mHeight != 0 || !embedded->pcData || embedded->mWidth == 0)
            return std::string();
        // The length is bounded because the hint is a fixed array; strnlen stops at its end even
        // if no zero byte is found.
        std::string hint(embedded->achFormatHint, strnlen(embedded->achFormatHint, HINTMAXTEXTURELEN));
        std::string given = embedded->mFilename.length ? embedded->mFilename.C_Str() : path;
        // Only the last component of the given name is used, so that the folders of the machine
        // the file came from do not enter the target path.
        given = fs::path(given).filename().string();
        std::string extension = fs::path(given).extension().string();
        // extension() returns the dot as well, while safeBaseName expects the extension without it
        // and adds its own.
        if (!extension.empty())
            extension.erase(0, 1);
        if (extension.empty())
            extension = hint;
        std::string base = CFbxReader::safeBaseName(fs::path(given).stem().string(), extension);
        fs::path target = fs::path(m_options.textureFolder) / base;
        for (int n = 1; m_names.count(base) || fs::exists(target); ++n) {
            base = CFbxReader::safeBaseName(fs::path(given).stem().string() + "_" + std::to_string(n), extension);
            target = fs::path(m_options.textureFolder) / base;
        }
        m_names.insert(base);
        // For a compressed picture mWidth is the number of bytes. They are only queued here: the
        // path is handed out before the file exists, and writeEmbedded creates it later.
        m_files.push_back({target.string(), std::string(reinterpret_cast<const char*>(embedded->pcData),
                                                        size_t(embedded->mWidth))});
        m_written[embedded] = target.string();
        return target.string();
    }

    // Fields the library gives no usable value for keep the defaults of FbxLightRecord.
    static FbxLightRecord lightRecord(const aiLight* in) {
        FbxLightRecord out;
        out.name = in->mName.C_Str();
        switch (in->mType) {
        case aiLightSource_POINT: out.type = FbxLightRecord::Point; break;
        case aiLightSource_SPOT: out.type = FbxLightRecord::Spot; break;
        case aiLightSource_DIRECTIONAL: out.type = FbxLightRecord::Directional; break;
        default: out.type = FbxLightRecord::Other; break;
        }
        // The parser hands the colour multiplied by intensity / 100 and keeps no intensity: the
        // brightest channel is taken as the colour's full value.
        const std::array<float, 3> c{in->mColorDiffuse.r, in->mColorDiffuse.g, in->mColorDiffuse.b};
        const bool ok = std::all_of(c.begin(), c.end(), [](float v) { return std::isfinite(v) && v >= 0.0f; });
        const float brightest = ok ? std::max({c[0], c[1], c[2]}) : 0.0f;
        // A colour of (0.5, 0.25, 0) becomes (1, 0.5, 0) with intensity 50. A black light, or one
        // with a negative or non-finite channel, gets intensity 0, which also avoids a division by
        // zero.
        if (brightest > 0.0f) {
            out.colour = {c[0] / brightest, c[1] / brightest, c[2] / brightest};
            out.intensity = brightest * 100.0f;
        } else {
            out.intensity = 0.0f;
        }
        const float degrees = 180.0f / 3.14159265358979f;
        // The library gives the cone angles in radians and the record holds degrees. Both are
        // taken together or not at all.
        if (std::isfinite(in->mAngleInnerCone) && std::isfinite(in->mAngleOuterCone)) {
            out.innerAngle = in->mAngleInnerCone * degrees;
            out.outerAngle = in->mAngleOuterCone * degrees;
        }
        if (finite3(in->mPosition))
            out.position = {in->mPosition.x, in->mPosition.y, in->mPosition.z};
        // A zero vector points nowhere, so it does not replace the default direction.
        if (finite3(in->mDirection) && in->mDirection.SquareLength() > 0.0f)
            out.direction = {in->mDirection.x, in->mDirection.y, in->mDirection.z};
        return out;
    }

    const aiScene* m_scene;
    const CFbxReader::Options& m_options;
    FbxSceneRecord& m_out;
    std::vector<FbxEmbeddedFile>& m_files;
    // Lights not yet claimed by a node, from name to index in m_out.lights.
    std::multimap<std::string, int> m_lightsByName;
    std::set<int> m_defaultMaterials;
    // The path already chosen for an embedded texture, so that a second use neither queues nor
    // names it again.
    std::map<const aiTexture*, std::string> m_written;
    // Base names given out in this conversion. Their files are not on disk yet, so fs::exists
    // alone would not see that they are taken.
    std::set<std::string> m_names;
};

// The parser walks the file's scopes and its object connections by recursion: scopes nested
// deeper than this, or objects connected into a loop, would run it off the stack. Both are
// looked for before the file is handed over.
constexpr int kMaxNesting = 64;

// What the scans gather for structureIsSafe: the deepest nesting met, the links between objects
// and whether a size or an offset cannot be right.
struct Structure {
    int depth = 0;
    std::vector<std::pair<int64_t, int64_t>> links; // object to parent
    bool damaged = false;
};

// Reads a signed number at `at` and leaves `at` behind it. Skipping blanks and commas first lets
// two calls in a row read ",12,0" as 12 and then 0. Returns false when no digit is found, though
// `at` may have moved over the separators by then.
bool readInteger(const std::string& text, size_t& at, int64_t& value) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == ',' || text[at] == '\r'))
        ++at;
    const size_t start = at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    uint64_t magnitude = 0;
    size_t digits = 0;
    // Nineteen digits are the most that always fit into the 64-bit magnitude; reading stops there.
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 19) {
        magnitude = magnitude * 10 + uint64_t(text[at++] - '0');
        ++digits;
    }
    if (digits == 0)
        return false;
    value = text[start] == '-' ? -int64_t(magnitude) : int64_t(magnitude);
    return true;
}

// Walks a text file character by character without building anything. Strings and comments are
// stepped over, so braces, asterisks and link lines inside them do not count.
void scanText(const std::string& text, Structure& out) {
    int depth = 0;
    bool lineStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') {
            lineStart = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r')
            continue;
        if (c == ';') {
            // The loop stops on the line break and the outer loop then steps past it, so the start
            // of a line has to be marked here.
            while (i < text.size() && text[i] != '\n')
                ++i;
            lineStart = true;
            continue;
        }
        if (c == '"') {
            const size_t end = text.find('"', i + 1);
            if (end == std::string::npos)
                return;
            i = end;
        } else if (c == '*') {
            // An array announces its length; each value takes at least one character of the file.
            size_t at = i + 1;
            int64_t count = 0;
            if (readInteger(text, at, count) && (count < 0 || uint64_t(count) > text.size()))
                out.damaged = true;
        } else if (c == '{') {
            // `depth` is the current level and out.depth the highest one reached: "{ { } { } }"
            // ends at level 0 with a depth of 2.
            out.depth = std::max(out.depth, ++depth);
        } else if (c == '}') {
            // A surplus closing brace stays at level 0, so that it cannot hide a level opened
            // after it.
            depth = std::max(0, depth - 1);
        } else if (lineStart && c == 'C' && i + 1 < text.size() && text[i + 1] == ':') {
            // C: "OO", object, parent
            size_t at = i + 2;
            while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
                ++at;
            int64_t child = 0, parent = 0;
            if (at + 1 < text.size() && text[at] == '"' && text[at + 1] == 'O') {
                // Finds the quote that closes the link type, which only has to begin with O. The
                // first readInteger starts just behind that quote and the second where the first
                // stopped.
                at = text.find('"', at + 1);
                if (at != std::string::npos && readInteger(text, ++at, child) && readInteger(text, at, parent))
                    out.links.emplace_back(child, parent);
            }
        }
        lineStart = false;
    }
}

// Whether the properties of one record lie inside it and each array (of any of the format's
// element types: b and c bytes, i and f of four, l and d of eight) unpacks to no more than zlib
// can make of its packed bytes: the parser allocates what an array announces.
bool arraysFit(const unsigned char* bytes, size_t at, size_t end, uint64_t count) {
    // Puts four bytes together with the lowest first, whatever the alignment. The top byte is
    // widened before its shift, as 0x80 or more would not fit a signed 32-bit int.
    auto u32 = [&](size_t p) { return uint64_t(bytes[p] | bytes[p + 1] << 8 | bytes[p + 2] << 16) | uint64_t(bytes[p + 3]) << 24; };
    for (uint64_t n = 0; n < count; ++n) {
        if (at >= end)
            return false;
        const char type = char(bytes[at++]);
        // Exactly one of the two is set for the types that leave the switch: `fixed` is the byte
        // size of a single value, `element` that of one array element.
        size_t fixed = 0, element = 0;
        switch (type) {
        case 'C': fixed = 1; break;
        case 'Y': fixed = 2; break;
        case 'I': case 'F': fixed = 4; break;
        case 'D': case 'L': fixed = 8; break;
        case 'b': case 'c': element = 1; break;
        case 'i': case 'f': element = 4; break;
        case 'd': case 'l': element = 8; break;
        case 'S': case 'R': {
            // The first test guarantees the four length bytes exist before they are read; the
            // second compares with what is left instead of adding to `at`, so a huge length cannot
            // wrap around.
            if (end - at < 4 || u32(at) > end - at - 4)
                return false;
            at += 4 + size_t(u32(at));
            continue;
        }
        default: return false;
        }
        if (fixed) {
            if (end - at < fixed)
                return false;
            at += fixed;
            continue;
        }
        if (end - at < 12)
            return false;
        const uint64_t length = u32(at), encoding = u32(at + 4), packed = u32(at + 8);
        at += 12;
        if (packed > end - at)
            return false;
        // A 32-bit length times at most 8 cannot overflow 64 bits. Take 1000 doubles, 8000 bytes
        // unpacked: plain storage must hold exactly 8000, while deflated data needs at least 8
        // bytes (8 * 1032 + 64 = 8320), as 7 would give 7288.
        const uint64_t unpacked = length * element;
        if (encoding == 0 ? unpacked != packed : (encoding != 1 || unpacked > packed * 1032 + 64))
            return false;
        at += size_t(packed);
    }
    return true;
}

// Walks the record headers of a binary file with a stack of end offsets in place of recursion, so
// deep nesting costs no call stack. It checks offsets and property lists, and notes depth and
// links. The caller must have made sure that the 27 header bytes exist.
void scanBinary(const unsigned char* bytes, size_t size, int version, Structure& out) {
    const bool wide = version >= 7500;
    // Three fields and one byte for the length of the name; it must agree with CFbxBinaryWriter,
    // which writes the same layout.
    const size_t header = wide ? 25 : 13;
    auto word = [&](size_t at, bool large) -> uint64_t {
        uint64_t v = 0;
        for (size_t k = 0; k < (large ? 8u : 4u); ++k)
            v |= uint64_t(bytes[at + k]) << (8 * k);
        return v;
    };
    // The ends of the open records, innermost last.
    std::vector<uint64_t> ends{size};
    // Records begin after 23 bytes of magic and marks and the 4 bytes of the version.
    size_t at = 27;
    while (at + header <= ends.back()) {
        const uint64_t end = word(at, wide);
        const uint64_t count = word(at + (wide ? 8 : 4), wide);
        const uint64_t length = word(at + (wide ? 16 : 8), wide);
        const size_t nameLength = bytes[at + header - 1];
        if (end == 0) {
            // A closing null record, or the end of the top level.
            if (ends.size() == 1)
                return;
            // Jumps to the end the open record announced, so reading goes on with its next
            // sibling.
            at = size_t(ends.back());
            ends.pop_back();
            continue;
        }
        const size_t properties = at + header + nameLength;
        // A record must end inside the one around it and behind its own start, which keeps the
        // walk moving forward. `properties > end` is tested before the subtraction, which would
        // otherwise wrap.
        if (end > ends.back() || end <= at || properties > end || length > end - properties) {
            out.damaged = true;
            return;
        }
        if (!arraysFit(bytes, properties, properties + size_t(length), count)) {
            out.damaged = true;
            return;
        }
        const std::string name(reinterpret_cast<const char*>(bytes + at + header), nameLength);
        if (name == "C" && count >= 3) {
            // "S" type, then two "L" ids.
            size_t p = properties;
            // The 5 bytes are the type letter and the length of the string that follows it.
            if (p + 5 <= properties + length && bytes[p] == 'S') {
                const uint64_t textLength = word(p + 1, false);
                p += 5;
                // The 18 bytes behind the string are two ids, each a type letter and 8 bytes. With
                // a two-letter string the letters L therefore stand at offsets 2 and 11 and the
                // ids at 3 and 12.
                if (textLength >= 1 && textLength <= length && p + textLength + 18 <= properties + length &&
                    bytes[p] == 'O' && bytes[p + textLength] == 'L' && bytes[p + textLength + 9] == 'L') {
                    const auto child = int64_t(word(p + textLength + 1, true));
                    const auto parent = int64_t(word(p + textLength + 10, true));
                    out.links.emplace_back(child, parent);
                }
            }
        }
        const size_t children = properties + size_t(length);
        // Bytes left between the properties and the record's end mean nested records, so its end
        // goes on the stack and the walk enters it; a record without them is stepped over.
        if (children < end) {
            ends.push_back(end);
            out.depth = std::max(out.depth, int(ends.size()) - 1);
            // Deeper levels need no look, because structureIsSafe refuses the file on its depth
            // before it uses the links.
            if (out.depth > kMaxNesting)
                return;
            at = children;
        } else {
            at = size_t(end);
        }
        // A record may also end without a null record; those whose end has been reached are closed
        // here, several at once if they end together.
        while (ends.size() > 1 && at >= ends.back()) {
            at = size_t(ends.back());
            ends.pop_back();
        }
    }
}

// Whether following objects to their parents ever comes back to an object.
bool hasLoop(const std::vector<std::pair<int64_t, int64_t>>& links) {
    std::map<int64_t, std::vector<int64_t>> parents;
    for (const auto& [child, parent] : links)
        parents[child].push_back(parent);
    std::map<int64_t, int> state; // 1 on the path, 2 done
    for (const auto& start : parents) {
        if (state[start.first])
            continue;
        std::vector<std::pair<int64_t, size_t>> path{{start.first, 0}};
        state[start.first] = 1;
        while (!path.empty()) {
            // The references point into the last path entry and end with pop_back or emplace_back.
            // That is why the state is set before the pop and `next` is advanced before a parent
            // is pushed.
            auto& [node, next] = path.back();
            const auto found = parents.find(node);
            if (found == parents.end() || next >= found->second.size()) {
                state[node] = 2;
                path.pop_back();
                continue;
            }
            const int64_t parent = found->second[next++];
            int& seen = state[parent];
            if (seen == 1)
                return true;
            if (seen == 0) {
                seen = 1;
                path.emplace_back(parent, 0);
            }
        }
    }
    return false;
}

bool structureIsSafe(const void* data, size_t size, std::string& error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    Structure structure;
    // The same test as in looksLikeSupportedFbx, so both treat a file as the same kind. The magic
    // is compared without its terminating zero, and the version sits in bytes 23 to 26, lowest
    // first.
    if (size >= 27 && std::memcmp(bytes, kBinaryMagic, sizeof kBinaryMagic - 1) == 0)
        scanBinary(bytes, size, int(bytes[23] | bytes[24] << 8 | bytes[25] << 16 | uint32_t(bytes[26]) << 24),
                   structure);
    else
        scanText(std::string(reinterpret_cast<const char*>(bytes), size), structure);
    // Damage and depth come before the search for loops, since a scan that stopped early has
    // gathered only part of the links.
    if (structure.damaged) {
        error = "The FBX file is damaged.";
        return false;
    }
    if (structure.depth > kMaxNesting) {
        error = "The FBX file nests too deeply.";
        return false;
    }
    if (hasLoop(structure.links)) {
        error = "The FBX file connects its objects in a loop.";
        return false;
    }
    return true;
}

// Undoes a partly finished write. A file that cannot be deleted is passed over, since the caller
// is already reporting an error; the scene comes back empty.
void removeWritten(FbxSceneRecord& scene) {
    for (const std::string& file : scene.writtenFiles) {
        std::error_code ignored;
        fs::remove(file, ignored);
    }
    scene = FbxSceneRecord();
}

// The parsing library's part of a read: its scene turned into records, with the embedded
// textures still to be written, or the reason the file is refused.
std::string parseWithLibrary(const void* data, size_t size, const CFbxReader::Options& options,
                             FbxSceneRecord& scene, std::vector<FbxEmbeddedFile>& files) {
    // The importer owns the scene it returns and frees it on leaving this function, so the
    // conversion has to copy everything it needs before that.
    Assimp::Importer importer;
    // Without preserved pivots the library folds a node's pivot and offset transforms into one
    // matrix instead of adding helper nodes. Cameras, animations and weights are not asked for, as
    // no record here takes them.
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_PRESERVE_PIVOTS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_LIGHTS, true);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_CAMERAS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_ANIMATIONS, false);
    importer.SetPropertyBool(AI_CONFIG_IMPORT_FBX_READ_WEIGHTS, false);
    const aiScene* read =
        importer.ReadFileFromMemory(data, size, aiProcess_Triangulate | aiProcess_ValidateDataStructure, "fbx");
    if (!read || !read->mRootNode || (read->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        const std::string error = importer.GetErrorString();
        return error.empty() ? "The FBX file could not be read." : error;
    }
    Conversion(read, options, scene, files).run();
    return std::string();
}

// Writes the embedded textures, each only as a file directly in the texture folder; false (with
// the files written so far removed) when one cannot be.
bool writeEmbedded(const std::vector<FbxEmbeddedFile>& files, const CFbxReader::Options& options,
                   FbxSceneRecord& scene, std::string& error) {
    // The paths are checked again here because with `isolate` they come out of a decoded answer
    // and not straight from texturePath.
    for (const FbxEmbeddedFile& embedded : files) {
        const fs::path target(embedded.path);
        const std::string name = target.filename().string();
        // Refusing a leading dot also rules out the names "." and "..", which consist of allowed
        // characters.
        const bool plain = !name.empty() && name[0] != '.' && std::all_of(name.begin(), name.end(), [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
        });
        // The folder is joined with the name and split again so that it has the same form as the
        // target's parent: "tex/" and "a.png" give "tex/a.png", whose parent is "tex", and a
        // trailing slash makes no difference.
        const fs::path folder = (fs::path(options.textureFolder) / name).parent_path();
        if (options.textureFolder.empty() || !plain || target.parent_path() != folder) {
            error = "An embedded texture would be written outside the texture folder: " + embedded.path;
            removeWritten(scene);
            return false;
        }
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        file.write(embedded.bytes.data(), std::streamsize(embedded.bytes.size()));
        // Closing before the test flushes the buffered bytes, so that a full disk shows up as a
        // failure as well.
        file.close();
        if (!file) {
            error = "An embedded texture could not be written: " + target.string();
            std::error_code ignored;
            // This file is not in scene.writtenFiles yet, so removeWritten would leave its remains
            // behind.
            fs::remove(target, ignored);
            removeWritten(scene);
            return false;
        }
        scene.writtenFiles.push_back(target.string());
    }
    return true;
}

} // namespace

// Looks only at the header: the version of a binary file from its fixed place, that of a text file
// from its digits. A text file without digits after the key counts as version 0 and is refused as
// too old.
bool CFbxReader::looksLikeSupportedFbx(const void* data, size_t size, std::string& error) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    int version = 0;
    if (size >= 27 && std::memcmp(bytes, kBinaryMagic, sizeof kBinaryMagic - 1) == 0) {
        version = int(bytes[23] | bytes[24] << 8 | bytes[25] << 16 | uint32_t(bytes[26]) << 24);
    } else {
        // A text file names its version in its header, near the start.
        const std::string head(reinterpret_cast<const char*>(bytes), std::min<size_t>(size, 16384));
        const size_t at = head.find("FBXVersion:");
        if (head.find("FBXHeaderExtension") == std::string::npos || at == std::string::npos) {
            error = "The file is no FBX file.";
            return false;
        }
        // 11 is the length of "FBXVersion:". Reading stops once the number has six digits, so a
        // long run of digits cannot overflow the int.
        size_t k = at + 11;
        while (k < head.size() && (head[k] == ' ' || head[k] == '\t'))
            ++k;
        while (k < head.size() && std::isdigit(static_cast<unsigned char>(head[k])) && version < 100000)
            version = version * 10 + (head[k++] - '0');
    }
    if (version < kFirstReadVersion) {
        error = "FBX files before version 7.1 are not read.";
        return false;
    }
    return true;
}

// Makes a file name of letters, digits, dashes and underscores, with one dot before the extension
// if there is one. Other characters, dots included, become underscores: "wood.oak" with "jpg"
// gives "wood_oak.jpg". writeEmbedded accepts only names of this kind.
std::string CFbxReader::safeBaseName(const std::string& name, const std::string& extension) {
    auto clean = [](const std::string& text, size_t limit) {
        std::string out;
        for (const char c : text) {
            if (out.size() >= limit)
                break;
            const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
            out += plain ? c : '_';
        }
        return out;
    };
    std::string ext = clean(extension, 8);
    // Leaves room for the dot and the extension, so the whole name has at most 64 characters: with
    // the longest extension, 55 + 1 + 8.
    std::string stem = clean(name, 64 - ext.size() - 1);
    if (stem.empty())
        stem = "texture";
    return ext.empty() ? stem : stem + "." + ext;
}

// Parses and encodes the outcome as one string, the form that readMemory decodes after `isolate`
// has returned. A refusal travels in the answer too, and no texture is written here. The checks on
// version and structure are readMemory's, so they must have been made before.
std::string CFbxReader::readerAnswer(const void* data, size_t size, const Options& options) {
    FbxSceneRecord parsed;
    std::vector<FbxEmbeddedFile> toWrite;
    const std::string why = parseWithLibrary(data, size, options, parsed, toWrite);
    return CFbxSceneCodec::encode(parsed, toWrite, why);
}

bool CFbxReader::readMemory(const void* data, size_t size, const Options& options, FbxSceneRecord& scene,
                            std::string& error) {
    scene = FbxSceneRecord();
    error.clear();
    if (!data || size == 0) {
        error = "The file is empty.";
        return false;
    }
    if (size > kMaxFileSize) {
        error = "The file is larger than 512 MiB.";
        return false;
    }
    // The version is looked at first because the structure scan depends on it for the width of the
    // fields. Both fill in `error` themselves.
    if (!looksLikeSupportedFbx(data, size, error) || !structureIsSafe(data, size, error))
        return false;
    std::vector<FbxEmbeddedFile> files;
    std::string refusal;
    if (!options.isolate) {
        refusal = parseWithLibrary(data, size, options, scene, files);
    } else {
        std::string answer;
        // False means that no answer was produced at all, and a message set by the function is
        // kept. A file the parser refused still counts as answered and shows up in `refusal`.
        const bool answered = options.isolate(data, size, answer, error);
        if (!answered) {
            if (error.empty())
                error = "The FBX reader failed on this file.";
            return false;
        }
        if (!CFbxSceneCodec::decode(answer, scene, files, refusal)) {
            error = "The FBX reader's answer could not be read.";
            return false;
        }
    }
    if (!refusal.empty()) {
        // The records may be partly filled at this point, so they are cleared before the reason is
        // passed on.
        scene = FbxSceneRecord();
        error = refusal;
        return false;
    }
    // The scene's own list holds only what was written here.
    scene.writtenFiles.clear();
    return writeEmbedded(files, options, scene, error);
}

bool CFbxReader::readFile(const std::string& path, const Options& options, FbxSceneRecord& scene,
                          std::string& error) {
    scene = FbxSceneRecord();
    std::error_code failed;
    // The size is asked for first, so that a file above the limit is refused before memory is set
    // aside for it.
    const uintmax_t size = fs::file_size(path, failed);
    if (failed) {
        error = "The file cannot be read: " + path;
        return false;
    }
    if (size > kMaxFileSize) {
        error = "The file is larger than 512 MiB.";
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(size));
    std::ifstream in(path, std::ios::binary);
    // Reading fewer bytes than the size announced counts as a failure. For an empty file the read
    // of zero bytes succeeds, and readMemory then reports it as empty.
    if (!in.read(bytes.data(), std::streamsize(bytes.size()))) {
        error = "The file cannot be read: " + path;
        return false;
    }
    return readMemory(bytes.data(), bytes.size(), options, scene, error);
}

} // namespace zelkcore
