// Materials: their shading values, the textures converted for the renderer and the surface shader
// of each mesh.
#include "Plugins/Rib/RIBFileExporter.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/View3D/CFreeImageCodec.h"

#include <Ogre.h>
#include <OgreImageCodec.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zelkcore {

// Both tables are indexed by the ADDRESS_ values, so their order must follow those constants. The
// strings become the -smode and -tmode arguments of tdlmake, the symbols only tell texture keys
// apart in PrepareTextures.
const char* const RibMaterialInfo::aAddrModesStrings[3] = {"periodic", "clamp", "black"};
const char RibMaterialInfo::aAddrModesSymbols[3] = {'p', 'c', 'b'};

namespace {

// Three modes are all the tables above can name. Wrapping and mirroring both take the default
// branch, so a mirrored texture is exported as a plainly repeating one.
int32_t addressingOf(Ogre::TextureAddressingMode mode) {
    switch (mode) {
    case Ogre::TextureUnitState::TAM_CLAMP: return RibMaterialInfo::ADDRESS_CLAMP;
    case Ogre::TextureUnitState::TAM_BORDER: return RibMaterialInfo::ADDRESS_BLACK;
    default: return RibMaterialInfo::ADDRESS_PERIODIC;
    }
}

// Guards the lookups in the three-entry tables: a mode such as -1 or 3 falls back to periodic
// instead of reading past the end.
int32_t clampedMode(int32_t mode) { return (mode >= 0 && mode <= 2) ? mode : RibMaterialInfo::ADDRESS_PERIODIC; }

} // namespace

// Fills the cache that PrepareTextures and ApplyMaterial work from, once per name. A name that
// Ogre does not know leaves no record, so it is looked up again at the next call and ApplyMaterial
// writes nothing for it.
void RIBFileExporter::CollectMaterial(const std::string& name) {
    if (name.empty() || m_materials.count(name))
        return;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(
        name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material)
        return;
    auto info = std::make_unique<RibMaterialInfo>();
    InitRIBMaterial(material, *info);
    m_materials.emplace(name, std::move(info));
}

// The pointer belongs to m_materials and holds as long as the entry stays there; null means that
// the name was not collected.
const RibMaterialInfo* RIBFileExporter::getMaterialInfo(const std::string& name) const {
    auto it = m_materials.find(name);
    return it == m_materials.end() ? nullptr : it->second.get();
}

// Folds the passes of one technique into a single record. The first pass gives emission and
// ambient, the first lit pass gives colour, alpha and shading factors, and the texture units of
// all passes are read, so that the last plain texture wins. Without a technique or a pass the
// record keeps its initial values.
void RIBFileExporter::InitRIBMaterial(const Ogre::MaterialPtr& material, RibMaterialInfo& info) {
    const Ogre::Technique* technique = nullptr;
    // Stops at the first technique that is not null, without asking whether the hardware supports
    // it.
    for (unsigned short t = 0; t < material->getNumTechniques() && !technique; ++t)
        technique = material->getTechnique(t);
    if (!technique || technique->getNumPasses() == 0)
        return;
    // White stays in use only when the first pass is null.
    Ogre::ColourValue ambient = Ogre::ColourValue::White;
    bool diffuseTaken = false;
    for (unsigned short p = 0; p < technique->getNumPasses(); ++p) {
        const Ogre::Pass* pass = technique->getPass(p);
        if (!pass)
            continue;
        // Read apart from the diffuse block below, because in a multi-pass material the first pass
        // may be ambient only and be skipped there, while its ambient is still needed for the
        // colour of the lit pass.
        if (p == 0) {
            const Ogre::ColourValue& self = pass->getSelfIllumination();
            info.emissive[0] = self.r;
            info.emissive[1] = self.g;
            info.emissive[2] = self.b;
            ambient = pass->getAmbient();
        }
        // An ambient-only pass is passed over when there are others, but a single pass is taken
        // whatever it is. The flag keeps later passes, such as further light passes, from
        // overwriting the values.
        if (!diffuseTaken && (technique->getNumPasses() == 1 || !pass->isAmbientOnly())) {
            const Ogre::ColourValue diffuse = pass->getDiffuse();
            // The brighter of diffuse and ambient becomes the one surface colour, and Ka and Kd
            // below bring each part back as a share of it.
            for (int c = 0; c < 3; ++c)
                info.colour[c] = std::max(diffuse[c], ambient[c]);
            info.transparent = false;
            // The mean of both alphas decides, not the diffuse one alone: diffuse 0.4 with ambient
            // 1.0 gives 0.7, which is transparent but not below the 0.5 at which ApplyMaterial
            // turns to glass. The material itself must also count as transparent, otherwise the
            // opacity is left alone.
            info.alpha = (diffuse.a + ambient.a) * 0.5f;
            if (material->isTransparent() && info.alpha < 1.0f) {
                info.transparent = true;
                info.opacity[0] = info.opacity[1] = info.opacity[2] = info.alpha;
                if (CMaterialOrganizer::isMaterialStronglyTransparent(material, 0.5f))
                    info.castsShadow = false;
            }
            const Ogre::ColourValue& specular = pass->getSpecular();
            info.specular[0] = specular.r;
            info.specular[1] = specular.g;
            info.specular[2] = specular.b;
            const double shininess = pass->getShininess();
            // Roughness runs against shininess, losing 1/128 per unit from 1.1: shininess 64 gives
            // 0.6 and 128 gives 0.1. Values between 0 and 1 are held at 1, and exactly 0 is kept
            // apart as 0.
            if (shininess == 0.0)
                info.roughness = 0.0f;
            else if (shininess < 1.0)
                info.roughness = 1.0f;
            else
                info.roughness = float(shininess * -0.0078125 + 1.0 + 0.1);
            // Average share of ambient and diffuse in the colour. A grey diffuse of 0.8 with
            // ambient 0.2 gives colour 0.8, Ka 0.25 and Kd 1, so that Ka times colour is 0.2
            // again. The test for 0 avoids a division by zero in black channels.
            float ka = 0.0f, kd = 0.0f;
            for (int c = 0; c < 3; ++c)
                if (info.colour[c] != 0.0f) {
                    ka += ambient[c] / info.colour[c];
                    kd += diffuse[c] / info.colour[c];
                }
            info.Ka = ka / 3.0f;
            info.Kd = kd / 3.0f;
            diffuseTaken = true;
        }
        for (unsigned short u = 0; u < pass->getNumTextureUnitStates(); ++u) {
            const Ogre::TextureUnitState* unit = pass->getTextureUnitState(u);
            if (!unit)
                continue;
            // A unit with this name only sets the reflection strength, and the continue keeps its
            // image from replacing the surface texture. A manual blend factor below 0.9 is raised
            // by 0.1, so 0.5 gives 0.6 while 0.95 stays. Other blend operations leave Kr as it
            // was.
            if (unit->getName() == "Reflection") {
                const Ogre::LayerBlendModeEx& blend = unit->getColourBlendMode();
                if (blend.operation == Ogre::LBX_SOURCE1)
                    info.Kr = 1.0f;
                else if (blend.operation == Ogre::LBX_BLEND_MANUAL)
                    info.Kr = blend.factor < 0.9f ? blend.factor + 0.1f : blend.factor;
                continue;
            }
            bool environment = false;
            for (const auto& [type, effect] : unit->getEffects())
                environment = environment || type == Ogre::TextureUnitState::ET_ENVIRONMENT_MAP;
            // An environment map is likewise no surface texture. Its strength is the alpha worked
            // out above, so the diffuse block has to run before the units of the same pass are
            // read.
            if (environment) {
                info.Kr = info.alpha;
                continue;
            }
            info.textureName = unit->getTextureName();
            // Ogre's scale enlarges the image while the shader multiplies coordinates, hence the
            // reciprocal: an image scaled by 2 gets 0.5. A scale of 0 gives infinity, which
            // ApplyMaterial writes as 0.
            info.uScale = 1.0f / unit->getTextureUScale();
            info.vScale = 1.0f / unit->getTextureVScale();
            info.scroll_s = unit->getTextureUScroll();
            info.scroll_t = unit->getTextureVScroll();
            info.angle = unit->getTextureRotate().valueRadians();
            // Destination times source plus source times destination is twice the product, so this
            // blend doubles the texture's brightness and Kt has to carry the factor 2.
            const bool doubled = CMaterialUtils::getSourceBlendFactor(pass) == Ogre::SBF_DEST_COLOUR &&
                                 CMaterialUtils::getDestBlendFactor(pass) == Ogre::SBF_SOURCE_COLOUR;
            info.Kt = doubled ? 2.0f : 1.0f;
            info.uAddressing = addressingOf(CMaterialUtils::getTextureAddressingModeU(unit));
            info.vAddressing = addressingOf(CMaterialUtils::getTextureAddressingModeV(unit));
        }
    }
}

// Runs after the materials are collected and before ApplyMaterial, which reads
// convertedTextureName to choose a shader. A texture that fails does not stop the others, and the
// result is true even then.
bool RIBFileExporter::PrepareTextures() {
    m_textureCommands.clear();
    for (auto& [name, info] : m_materials) {
        if (info->textureName.empty())
            continue;
        const int32_t u = clampedMode(info->uAddressing), v = clampedMode(info->vAddressing);
        std::string key = info->textureName;
        // The addressing is built into the converted file, so one image used with two modes needs
        // two files. Periodic in both directions keeps the bare name; clamp in u and periodic in v
        // turns "wood.png" into "wood.png.cp".
        if (u != 0 || v != 0) {
            key += '.';
            key += RibMaterialInfo::aAddrModesSymbols[u];
            key += RibMaterialInfo::aAddrModesSymbols[v];
        }
        auto known = m_convertedTextures.find(key);
        if (known != m_convertedTextures.end()) {
            info->convertedTextureName = known->second;
            continue;
        }
        std::string converted;
        MakeRibImage(*info, converted);
        // A failure is stored too, as an empty name, so the same key is not tried again and its
        // materials get an untextured shader. The new entry also moves on the number that
        // MakeRibImage puts into the next file name.
        m_convertedTextures.emplace(key, converted);
        info->convertedTextureName = converted;
    }
    return true;
}

// Decodes the source image, writes it as TIFF into the output folder and queues the tdlmake
// command that makes the final texture from it. convertedName is set only on success;
// PrepareTextures relies on that and not on the result.
bool RIBFileExporter::MakeRibImage(RibMaterialInfo& info, std::string& convertedName) {
    convertedName.clear();
    const std::string path = CResourceLocator::getTexturePath(info.textureName);
    // The number is the count of keys handled so far: img0 for the first, img3 once three are
    // stored. It stays unique because the caller adds an entry after each call, failed or not.
    const std::string base = "img" + std::to_string(m_convertedTextures.size());
    std::string extension = CXFileManager::pathExtension(path);
    // The extension tells Ogre which decoder to use, so "JPG" becomes "jpg". The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    std::shared_ptr<CXData> bytes = path.empty() ? nullptr : CXData::dataWithMappedContentsOfFile(path.c_str());
    if (!bytes || bytes->length() == 0 || extension.empty())
        return false;
    std::shared_ptr<CXData> encoded;
    try {
        // The stream wraps the mapped bytes without copying or freeing them, so bytes must outlive
        // it. It is opened read-only, which is what makes the const_cast acceptable.
        Ogre::DataStreamPtr stream(
            new Ogre::MemoryDataStream(const_cast<void*>(bytes->bytes()), bytes->length(), false, true));
        Ogre::Image image;
        image.load(stream, extension);
        auto description = std::make_shared<Ogre::ImageCodec::ImageData>();
        description->width = image.getWidth();
        description->height = image.getHeight();
        description->depth = 1;
        description->size = image.getSize();
        description->num_mipmaps = 0;
        description->flags = 0;
        description->format = image.getFormat();
        // This stream points into the buffer of image and does not own it, so the encoding has to
        // happen before image goes out of scope.
        Ogre::MemoryDataStreamPtr pixels(new Ogre::MemoryDataStream(image.getData(), image.getSize(), false, true));
        encoded = CFreeImageCodec::encodeToData(pixels, description, CFreeImageCodec::formatForExtension("tif"));
    } catch (const Ogre::Exception& e) {
        // Ogre::Exception derives from std::exception and so must be caught first; otherwise the
        // general handler would take it.
        CXLogMessage(0, "RIB export: the texture '%s' cannot be read: %s", path.c_str(), e.getDescription().c_str());
        return false;
    } catch (const std::exception& e) {
        CXLogMessage(0, "RIB export: the texture '%s' cannot be read: %s", path.c_str(), e.what());
        return false;
    }
    const std::string target = CXFileManager::stringByAppendingPathComponent(m_outputFolder, base + ".tif");
    if (!encoded || encoded->length() == 0 || !CXFileManager::writeToFile(target.c_str(), encoded->bytes(), encoded->length())) {
        CXLogMessage(0, "RIB export: the texture '%s' could not be converted", path.c_str());
        return false;
    }
    if (!m_file)
        return false;
    // The scene will name the .tex file, though only the .tif exists until the queued command is
    // run. Both names carry no folder, so the command has to run inside the output folder. A line
    // reads: tdlmake -forcecolor -smode clamp -tmode periodic "img0.tif" "img0.tex".
    convertedName = base + ".tex";
    m_textureCommands += "tdlmake -forcecolor -smode ";
    m_textureCommands += RibMaterialInfo::aAddrModesStrings[clampedMode(info.uAddressing)];
    m_textureCommands += " -tmode ";
    m_textureCommands += RibMaterialInfo::aAddrModesStrings[clampedMode(info.vAddressing)];
    m_textureCommands += ' ';
    m_textureCommands += quoted(base + ".tif");
    m_textureCommands += ' ';
    m_textureCommands += quoted(convertedName);
    m_textureCommands += '\n';
    return true;
}

void RIBFileExporter::SetTransmissionAtribute(bool opaque) {
    if (m_file)
        std::fprintf(m_file, "Attribute \"visibility\" \"transmission\" \"%s\" \n", opaque ? "opaque" : "transparent");
}

// Writes sides, colour, opacity and exactly one surface shader for a collected material. These are
// attributes that stay in force for later objects, so the caller should enclose the call and the
// mesh in an attribute block. An unknown name writes nothing and the mesh keeps the current
// attributes.
void RIBFileExporter::ApplyMaterial(const std::string& name, bool cullingOff, int32_t transmission) {
    const RibMaterialInfo* record = getMaterialInfo(name);
    if (!m_file || !record)
        return;
    const RibMaterialInfo& r = *record;
    // The far side of a transparent body shows through the near one, so both sides are needed
    // there even when culling is on.
    I_Sides((cullingOff || r.transparent) ? 2 : 1);
    // Alpha 0.3 is glass; 0.5 and above is only partly opaque and goes on to the ordinary shaders
    // below.
    const bool glass = r.transparent && r.alpha < 0.5f;
    if (transmission == TRANSMISSION_NO_SHADOWS || !m_allowTransmission || glass)
        SetTransmissionAtribute(false);
    I_Color(r.colour[0], r.colour[1], r.colour[2]);
    const std::string texture = quoted(r.convertedTextureName);
    // Values of a damaged material must not make the scene unreadable.
    const auto d = [](float value) { return std::isfinite(value) ? double(value) : 0.0; };
    if (r.transparent) {
        I_Opacity(r.opacity[0], r.opacity[1], r.opacity[2]);
        if (glass) {
            // Glass has its own shader with its own photon model, and the return keeps a second
            // Surface request from replacing it.
            std::fputs("Attribute \"visibility\" \"int specular\" 0 \n", m_file);
            std::fputs("Attribute \"photon\" \"shadingmodel\" \"glass\"\n", m_file);
            std::fprintf(m_file,
                         "Surface \"glass_tx\" \"texturename\" %s \"float roughness\" %g \"color specularcolor\" [%g "
                         "%g %g] \"color emissivecolor\" [%g %g %g] \"float Ka\" %g \"float Kd\" %g \"float Kr\" %g "
                         "\"float samples\" %d\n",
                         texture.c_str(), d(r.roughness), d(r.specular[0]), d(r.specular[1]), d(r.specular[2]),
                         d(r.emissive[0]), d(r.emissive[1]), d(r.emissive[2]), d(r.Ka), d(r.Kd), d(r.Kr), m_samples);
            return;
        }
    }
    // From here the richest shader that the material needs is chosen: texture and reflection,
    // reflection, texture, highlight, plain. A Kr that is not a number fails both comparisons and
    // counts as no reflection.
    const bool textured = !r.convertedTextureName.empty();
    if (textured && r.Kr > 0.0f) {
        // The arguments are matched to the format by position alone, so a parameter added to the
        // text needs its value at the same place in the list.
        std::fprintf(m_file,
                     "Surface \"texturedreflect\" \"float Ka\" %g \"float Kd\" %g \"float Kr\" %g \"float roughness\" "
                     "%g \"float uScale\" %g \"float vScale\" %g \"float angle\" %g \"float scroll_s\" %g \"float "
                     "scroll_t\" %g \"color specularcolor\" [%g %g %g] \"color emissivecolor\" [%g %g %g] "
                     "\"texturename\" %s \"float samples\" %d \"float Kt\" %g \"string envname\" \"environment.tdl\" "
                     "\"string envcoordmode\" \"camera\" \n",
                     d(r.Ka), d(r.Kd), d(r.Kr), d(r.roughness), d(r.uScale), d(r.vScale), d(r.angle), d(r.scroll_s),
                     d(r.scroll_t), d(r.specular[0]), d(r.specular[1]), d(r.specular[2]), d(r.emissive[0]),
                     d(r.emissive[1]), d(r.emissive[2]), texture.c_str(), m_samples, d(r.Kt));
    } else if (r.Kr > 0.0f) {
        std::fprintf(m_file,
                     "Surface \"reflected\" \"float Ka\" %g \"float Kd\" %g \"float Kr\" %g \"float roughness\" %g "
                     "\"color specularcolor\" [%g %g %g] \"color emissivecolor\" [%g %g %g] \"float samples\" %d "
                     "\"string envname\" \"environment.tdl\" \"string envcoordmode\" \"camera\" \n",
                     d(r.Ka), d(r.Kd), d(r.Kr), d(r.roughness), d(r.specular[0]), d(r.specular[1]), d(r.specular[2]),
                     d(r.emissive[0]), d(r.emissive[1]), d(r.emissive[2]), m_samples);
    } else if (textured) {
        std::fprintf(m_file,
                     "Surface \"textured\" \"float Ka\" %g \"float Kd\" %g \"float roughness\" %g \"float uScale\" %g "
                     "\"float vScale\" %g \"float angle\" %g \"float scroll_s\" %g \"float scroll_t\" %g \"color "
                     "specularcolor\" [%g %g %g] \"color emissivecolor\" [%g %g %g] \"texturename\" %s \"float Kt\" "
                     "%g\n",
                     d(r.Ka), d(r.Kd), d(r.roughness), d(r.uScale), d(r.vScale), d(r.angle), d(r.scroll_s),
                     d(r.scroll_t), d(r.specular[0]), d(r.specular[1]), d(r.specular[2]), d(r.emissive[0]),
                     d(r.emissive[1]), d(r.emissive[2]), texture.c_str(), d(r.Kt));
    } else if (r.hasSpecular()) {
        std::fprintf(m_file,
                     "Surface \"specular\" \"float Ka\" %g \"float Kd\" %g \"float roughness\" %g \"color "
                     "specularcolor\" [%g %g %g] \"color emissivecolor\" [%g %g %g]\n",
                     d(r.Ka), d(r.Kd), d(r.roughness), d(r.specular[0]), d(r.specular[1]), d(r.specular[2]),
                     d(r.emissive[0]), d(r.emissive[1]), d(r.emissive[2]));
    } else {
        // The base colour is not passed as a parameter: it comes from the Color request above, and
        // Ka and Kd only scale it.
        std::fprintf(m_file, "Surface \"diffuse\" \"float Ka\" %g \"float Kd\" %g \"color emissivecolor\" [%g %g %g]\n",
                     d(r.Ka), d(r.Kd), d(r.emissive[0]), d(r.emissive[1]), d(r.emissive[2]));
    }
}

} // namespace zelkcore
