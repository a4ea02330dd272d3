// The colours, shininess and textures of the home file, the table of known model material names,
// and the materials of every submesh of an imported piece.
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Import/CImportingFilesNavigator.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Library/CRepresentation.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CProductRepresentation.h"
#include "Plugins/Obj/CWavefrontObjImporter.h"
#include "Plugins/SH3D/SH3DXml.h"

#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreSubMesh.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace zelkcore {

using namespace sh3dxml;

namespace {

// Gives imported pieces their materials. Colours, shininess and textures are read from the home
// file into SweetMaterialInfo records, which are laid over a base record for each submesh; that
// base comes from the model's own material file or from a built-in table of names.
// getQLMaterialForBaseMaterialInfo turns a finished record into an engine material and keeps a
// cache, so equal looks share one. parseAndUpdateElementMaterials drives all this for one piece
// and needs the importer that read its model, because the submesh names come from there.
struct TableRow {
    const char* name;
    float ambient[4];
    float diffuse[4];
    float specular[4];
    float shininess;
};

// The included rows must follow the field order of TableRow: name, ambient, diffuse, specular,
// shininess. A swapped colour would still compile.
constexpr TableRow kTable[] = {
#include "Plugins/SH3D/SH3DMaterialNames.inc"
};

// Taking the array by reference fixes its length at four, so an array of another length does not
// compile.
Ogre::ColourValue colour(const float (&c)[4]) { return Ogre::ColourValue(c[0], c[1], c[2], c[3]); }

// The first model item of the product, when it is one with a mesh.
CRepresentItem3D* modelItem(CProduct* product) {
    CRepresentation* model = product ? product->getRepresentations().getFirstRepresentation(MODEL_VIEW) : nullptr;
    if (!model)
        return nullptr;
    // The first item with a mesh is taken, even when items of other kinds stand before it.
    for (const auto& item : model->getItems())
        if (item && item->getRepresentType() == ERIT_Mesh3D)
            return static_cast<CRepresentItem3D*>(item.get());
    return nullptr;
}

// Just the low four bits count, so a caller can pass a whole byte for its second digit: for 0xc8
// the shifted call gives c and the plain one gives 8.
char hexDigit(unsigned value) { return "0123456789abcdef"[value & 15]; }

// The numbers of a material record that make its look, for telling equal records apart.
struct BaseMaterialInfoKey {
    // Copies the numbers in a fixed order into one flat array, so that two records can be compared
    // as plain bytes.
    explicit BaseMaterialInfoKey(const CBaseImporter::BaseTexturedMaterialInfo& record) {
        const CBaseImporter::BaseMaterialInfo& m = record.material;
        const Ogre::ColourValue* colours[] = {&m.ambient, &m.diffuse, &m.specular, &m.emissive};
        int at = 0;
        for (const Ogre::ColourValue* c : colours)
            for (int i = 0; i < 4; ++i)
                values[at++] = (*c)[size_t(i)];
        values[at++] = m.shininess;
        values[at++] = record.texture.rotation;
        values[at++] = record.texture.scaleU;
        values[at++] = record.texture.scaleV;
        values[at++] = record.texture.scrollU;
        values[at] = record.texture.scrollV;
    }
    // Four colours of four parts and six single numbers make 22. A number added to the constructor
    // needs a larger array here, or it is written past the end.
    float values[22] = {};
};

} // namespace

// The number of rows in the table, counting rows with a repeated name separately.
size_t CSweetHome3DImporter::tableMaterialCount() { return std::size(kTable); }

// Fills in the look of a known material name. The name must match exactly, including its case, and
// info is left untouched when it is not found.
bool CSweetHome3DImporter::tableMaterial(const std::string& name, CBaseImporter::BaseMaterialInfo& info) {
    // Built once, on the first call. The pointers stay valid because the table lives as long as
    // the program.
    static const std::map<std::string, const TableRow*> rows = [] {
        std::map<std::string, const TableRow*> byName;
        // emplace does not replace an entry, so of two rows with the same name the first one
        // counts.
        for (const TableRow& row : kTable)
            byName.emplace(row.name, &row);
        return byName;
    }();
    const auto found = rows.find(name);
    if (found == rows.end())
        return false;
    const TableRow& row = *found->second;
    info.ambient = colour(row.ambient);
    info.diffuse = colour(row.diffuse);
    info.specular = colour(row.specular);
    info.emissive = Ogre::ColourValue(0, 0, 0, 1);
    info.shininess = row.shininess;
    return true;
}

// Reads eight hex digits: "FF336699" gives alpha 1, red 0.2, green 0.4 and blue 0.6. Six digits
// without alpha are refused, and characters after the eighth are ignored. The result is written
// after all digits were read, so a failure leaves the caller's colour as it was.
bool CSweetHome3DImporter::parseColorFromXmlString(const std::string& text, Ogre::ColourValue& result) {
    if (text.size() < 8)
        return false;
    unsigned pairs[4];
    for (int i = 0; i < 4; ++i) {
        unsigned value = 0;
        for (int k = 0; k < 2; ++k) {
            const char c = text[size_t(2 * i + k)];
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                digit = unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                digit = unsigned(c - 'A' + 10);
            else
                return false;
            value = value * 16 + digit;
        }
        pairs[i] = value;
    }
    // Alpha first, then red, green and blue.
    result = Ogre::ColourValue(float(pairs[1]) / 255.0f, float(pairs[2]) / 255.0f, float(pairs[3]) / 255.0f,
                               float(pairs[0]) / 255.0f);
    return true;
}

// Takes the first usable texture child, of the given attribute or of any when attributeName is
// null, and returns that element. Null means none was usable, and info is then unchanged.
const TiXmlElement* CSweetHome3DImporter::parseTextureInfo(const TiXmlElement* element, SweetMaterialInfo& info,
                                                           const char* attributeName) {
    for (const TiXmlElement* texture = element ? element->FirstChildElement("texture") : nullptr; texture;
         texture = texture->NextSiblingElement("texture")) {
        if (attributeName && text(texture, "attribute") != attributeName)
            continue;
        const std::string image = text(texture, "image");
        if (image.empty())
            continue;
        double width = 0.0, height = 0.0, angle = 0.0;
        // Just an unreadable number rules the texture out. A missing width or height stays 0,
        // which parseAndUpdateElementMaterials later takes as having no size of its own.
        if (number(texture, "width", width, 1e6) == Read::Bad || number(texture, "height", height, 1e6) == Read::Bad ||
            number(texture, "angle", angle) == Read::Bad)
            continue;
        info.textureImage = image;
        info.textureWidth = float(width);
        info.textureHeight = float(height);
        info.textureAngle = float(angle);
        info.hasTexture = true;
        return texture;
    }
    return nullptr;
}

// Reads whatever the element has of shininess, colour and texture, and sets a flag for each part
// found. The flags matter: a shininess of 0 that was given is not the same as none given. Returns
// whether anything was read.
bool CSweetHome3DImporter::parseMaterialInfo(const TiXmlElement* element, SweetMaterialInfo& info) {
    bool any = false;
    double shininess = 0.0;
    if (number(element, "shininess", shininess) == Read::Ok) {
        info.shininess = float(shininess);
        info.hasShininess = true;
        any = true;
    }
    const std::string colourText = text(element, "color");
    // An unreadable colour counts as none, and the other parts are still used.
    if (!colourText.empty() && parseColorFromXmlString(colourText, info.color)) {
        info.hasColor = true;
        any = true;
    }
    if (parseTextureInfo(element, info, nullptr))
        any = true;
    return any;
}

// Collects the material children by name. Those without a name or without any readable part are
// left out, and a later one with the same name replaces the earlier.
bool CSweetHome3DImporter::parseMaterialsInfoMap(const TiXmlElement* element,
                                                 std::map<std::string, SweetMaterialInfo>& map) {
    for (const TiXmlElement* material = element ? element->FirstChildElement("material") : nullptr; material;
         material = material->NextSiblingElement("material")) {
        const std::string name = text(material, "name");
        if (name.empty())
            continue;
        SweetMaterialInfo info;
        if (parseMaterialInfo(material, info))
            map[name] = info;
    }
    return !map.empty();
}

// The starting point for each record: black, opaque, lowest shininess, no texture file, texture
// unscaled and unturned. A new record for each submesh keeps one submesh's values from leaking
// into the next.
CBaseImporter::BaseTexturedMaterialInfo CSweetHome3DImporter::freshMaterialRecord() {
    CBaseImporter::BaseTexturedMaterialInfo record;
    const Ogre::ColourValue black(0, 0, 0, 1);
    record.material.ambient = record.material.diffuse = record.material.specular = record.material.emissive = black;
    record.material.shininess = 1.0f;
    record.texture.minFilter = record.texture.magFilter = record.texture.mipFilter = Ogre::FO_LINEAR;
    record.texture.scrollU = record.texture.scrollV = 0.0f;
    record.texture.scaleU = record.texture.scaleV = 1.0f;
    record.texture.rotation = 0.0f;
    record.texture.clamp = false;
    return record;
}

// Lays the home file's values over a record and leaves alone what the file does not give. Ambient,
// emissive and specular are derived from the new diffuse colour, so they are redone when a colour
// or texture was given; shininess alone changes just the exponent.
void CSweetHome3DImporter::updateBaseMaterialBySweetMaterial(CBaseImporter::BaseTexturedMaterialInfo& record,
                                                             const SweetMaterialInfo& info) const {
    bool coloured = false;
    if (info.hasColor) {
        record.material.diffuse = info.color;
        // A plain colour replaces the model's texture, which would otherwise still cover the
        // surface.
        record.texture.textureFilePath.clear();
        record.texture.textureName.clear();
        coloured = true;
    }
    // Comes after the colour, so when both are given the texture wins.
    if (info.hasTexture && !info.textureImage.empty()) {
        record.texture.textureFilePath = getTextureFileName(info.textureImage);
        record.texture.textureName = record.texture.textureFilePath.empty()
                                         ? std::string()
                                         : CXFileManager::lastPathComponent(record.texture.textureFilePath);
        record.texture.rotation = info.textureAngle;
        // White, because the texture is multiplied by the diffuse colour and any other would tint
        // it.
        record.material.diffuse = Ogre::ColourValue(1, 1, 1, 1);
        coloured = true;
    }
    // The file's 0 to 1 becomes an exponent from 1 to 128: 0.5 gives 64, and 0 is raised to 1.
    if (info.hasShininess)
        record.material.shininess = std::clamp(128.0f * info.shininess, 1.0f, 128.0f);
    if (coloured) {
        const Ogre::ColourValue& d = record.material.diffuse;
        // Ambient is the diffuse colour at 80 percent, so 0.5 becomes 0.4; the alpha is passed on
        // unchanged.
        record.material.ambient = Ogre::ColourValue(0.8f * d.r, 0.8f * d.g, 0.8f * d.b, d.a);
        record.material.emissive = Ogre::ColourValue(0, 0, 0, 1);
        // Without a shininess above or below zero the highlight is black, so the surface is matt.
        const bool shiny = info.hasShininess && info.shininess != 0.0f;
        record.material.specular = shiny ? Ogre::ColourValue(1, 1, 1, d.a) : Ogre::ColourValue(0, 0, 0, d.a);
    }
}

// Gives the name of an engine material for the record, creating it on first use. False, with an
// empty name, means it could not be created.
bool CSweetHome3DImporter::getQLMaterialForBaseMaterialInfo(const CBaseImporter::BaseTexturedMaterialInfo& record,
                                                            std::string& materialName) {
    materialName.clear();
    // The engine needs a name; identical materials are merged by the builder whatever they are
    // called, so the name only has to say what the material looks like.
    std::string name = record.materialName;
    // The name is the record's own, else the texture's file name without its extension, else one
    // made from the colour.
    if (name.empty() && !record.texture.textureName.empty())
        name = CXFileManager::stringByDeletingPathExtension(record.texture.textureName);
    if (name.empty()) {
        name = "colour_";
        const Ogre::ColourValue& d = record.material.diffuse;
        for (float component : {d.r, d.g, d.b}) {
            // Clamped first, so that the value fits a byte; adding 0.5 rounds to the nearest. A
            // diffuse of 0.2, 0.4, 0.6 gives 51, 102, 153 and the name "colour_336699".
            const unsigned byte = unsigned(std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f);
            name += hexDigit(byte >> 4);
            name += hexDigit(byte);
        }
    }
    // One material per look: homes repeat the same few wall and floor colours many times.
    std::string key = name + "|" + record.texture.textureFilePath;
    const BaseMaterialInfoKey parts{record};
    // The raw bytes are appended with their length, since they may contain zeros. Records
    // therefore share a material when their numbers are equal bit for bit; a tiny difference in
    // one gives a second material.
    key.append(reinterpret_cast<const char*>(parts.values), sizeof parts.values);
    if (const auto known = m_materialCache.find(key); known != m_materialCache.end()) {
        materialName = known->second;
        return !materialName.empty();
    }
    const bool textured = !record.texture.textureFilePath.empty();
    Ogre::MaterialPtr material = CBaseImporter::createOgreMaterial(name, record.material, textured ? &record.texture : nullptr,
                                                                   false, false, nullptr);
    if (!material) {
        // The failure is remembered as an empty name, so the same record is not tried again for
        // the next submesh.
        m_materialCache[key] = std::string();
        return false;
    }
    // The name is taken from the material, which need not carry the one that was asked for.
    materialName = material->getName();
    m_materialCache[key] = materialName;
    CBaseImporter::BaseTexturedMaterialInfo created = record;
    // The kept record carries the final name, so that it can be matched to the engine's material.
    created.materialName = materialName;
    m_createdMaterials.push_back(created);
    return !materialName.empty();
}

// Looks the record's own material name up in the table. On a match the whole look is replaced and
// any texture is dropped; otherwise the record stays as it was.
bool CSweetHome3DImporter::getSweethomeMaterialInfoFromNameTable(CBaseImporter::BaseTexturedMaterialInfo& record) const {
    CBaseImporter::BaseMaterialInfo row;
    if (!tableMaterial(record.materialName, row))
        return false;
    record.material = row;
    record.texture.textureFilePath.clear();
    record.texture.textureName.clear();
    const Ogre::ColourValue& d = row.diffuse;
    // Replaces the ambient colour of the table row with 80 percent of its diffuse, alpha included.
    record.material.ambient = Ogre::ColourValue(0.8f * d.r, 0.8f * d.g, 0.8f * d.b, 0.8f * d.a);
    return true;
}

// Chooses a material for each submesh of the piece. Glass comes first, then a colour or texture
// given for the whole piece, then the piece's named materials, and last the model's own look.
void CSweetHome3DImporter::parseAndUpdateElementMaterials(const TiXmlElement* element,
                                                          const CObjPointer<CProduct>& product,
                                                          const std::shared_ptr<CBaseImporter>& importer) {
    if (!product || !product->isKindOf(ECI_Element))
        return;
    auto* target = static_cast<CElement*>(product.get());
    SweetMaterialInfo whole;
    std::string wholeName;
    std::map<std::string, SweetMaterialInfo> byName;
    parseMaterialInfo(element, whole);
    // Shininess alone does not count as a look for the whole piece; the list of named materials is
    // read in that case. With a colour or texture for the whole piece that list is not read at
    // all.
    if (whole.hasColor || whole.hasTexture) {
        CBaseImporter::BaseTexturedMaterialInfo record = freshMaterialRecord();
        updateBaseMaterialBySweetMaterial(record, whole);
        // Made once here and shared by the submeshes. If it fails, wholeName stays empty and they
        // fall back to the model's own materials.
        getQLMaterialForBaseMaterialInfo(record, wholeName);
    } else {
        parseMaterialsInfoMap(element, byName);
    }
    CRepresentItem3D* item = modelItem(target);
    if (!item)
        return;
    // The mesh may not be loaded yet, so it is asked for again after loading.
    if (!item->get3DMesh())
        item->loadExternal();
    const Ogre::MeshPtr mesh = item->get3DMesh();
    if (!mesh)
        return;
    const std::string glassPrefix = CBaseImporter::sMATERIAL_PREFIX_GLASS;
    std::vector<std::string> named;
    // The names are matched to the submeshes by index, so they must be in the mesh's order. With
    // another kind of importer the list stays empty and the submeshes count as unnamed.
    if (const auto* obj = dynamic_cast<const CWavefrontObjImporter*>(importer.get()))
        named = obj->getSubmeshMaterialNames();
    for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
        // The stored mesh keeps none of the model's own material names: the OBJ importer tells them.
        std::string submeshName = i < named.size() ? named[i] : std::string();
        std::string chosen;
        bool glass = false;
        bool sized = false;
        Ogre::Vector2 size(0, 0);
        CBaseImporter::BaseTexturedMaterialInfo record = freshMaterialRecord();
        if (!submeshName.empty()) {
            if (!importer)
                break;
            if (submeshName.rfind(glassPrefix, 0) == 0) {
                // The prefix is only a mark on the name; the lookups below need the name without
                // it.
                submeshName.erase(0, glassPrefix.size());
                glass = true;
            }
            if (importer->getBaseMaterialInfo(submeshName, record)) {
                // The model's material file names its texture relative to the model: it is found
                // as the model importer finds its files, only inside the model's folder. A
                // texture that is not there leaves the material its colour.
                if (!record.texture.textureFilePath.empty()) {
                    // From here on the path is either a file that was found or empty, and an empty
                    // one means no texture.
                    record.texture.textureFilePath = importer->navigator().findFile(record.texture.textureFilePath);
                    record.texture.textureName = record.texture.textureFilePath.empty()
                                                     ? std::string()
                                                     : CXFileManager::lastPathComponent(record.texture.textureFilePath);
                }
                if (!record.texture.textureFilePath.empty()) {
                    // As for the home file's own textures, white keeps the image from being
                    // tinted.
                    record.material.diffuse = Ogre::ColourValue(1, 1, 1, 1);
                    record.material.ambient = Ogre::ColourValue(0.8f, 0.8f, 0.8f, 0.8f);
                }
            } else if (record.materialName.empty() || !getSweethomeMaterialInfoFromNameTable(record)) {
                // The last resort for a name is a material the engine already has; it is used as
                // it stands and no new one is made from the record.
                if (Ogre::MaterialManager::getSingleton().getByName(submeshName, Ogre::RGN_AUTODETECT))
                    chosen = submeshName;
            }
        }
        // Glass keeps its own colour, made 30 percent opaque, and ignores the colours and textures
        // of the home file. A ready-made material is dropped, as it would not have this alpha.
        if (glass) {
            record.material.ambient.a = record.material.diffuse.a = record.material.specular.a = 0.3f;
            chosen.clear();
        } else if (!wholeName.empty()) {
            chosen = wholeName;
            // A size counts when both sides are above zero; otherwise no material size is set for
            // the submesh.
            if (whole.hasTexture && whole.textureWidth > 0.0f && whole.textureHeight > 0.0f) {
                sized = true;
                size = Ogre::Vector2(whole.textureWidth, whole.textureHeight);
            }
        } else {
            // Goes by the name in the record, not by the submesh name. freshMaterialRecord sets no
            // name, so a record the importer did not name matches nothing here.
            const auto found = byName.find(record.materialName);
            if (!record.materialName.empty() && found != byName.end()) {
                updateBaseMaterialBySweetMaterial(record, found->second);
                // The record has just been changed, so a material chosen earlier by name no longer
                // fits and a new one is made from the record.
                chosen.clear();
                if (found->second.hasTexture && found->second.textureWidth > 0.0f && found->second.textureHeight > 0.0f) {
                    sized = true;
                    size = Ogre::Vector2(found->second.textureWidth, found->second.textureHeight);
                }
            }
        }
        if (chosen.empty())
            getQLMaterialForBaseMaterialInfo(record, chosen);
        // BaseWhite is a material that Ogre itself provides, so the submesh has a valid name even
        // when creating one failed.
        if (chosen.empty())
            chosen = "BaseWhite";
        // Set on the element by submesh index and not on the mesh, so pieces that share a model
        // can differ in their materials.
        target->setMaterialNameAt(i, chosen);
        if (sized)
            target->setMaterialSize(i, size);
    }
}

} // namespace zelkcore
