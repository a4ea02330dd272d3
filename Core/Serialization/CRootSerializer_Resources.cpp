/*
 * Carries the images, textures, meshes and material scripts a document references into the
 * document and out of it. For writing, the records first gather names in sorted lists and
 * serializeReferencedMaterials turns the material ids into scripts; writeDocumentExtras then
 * stores the files. Reading runs the other way: readDocumentResources copies files out and fills
 * the script map, which serializeReferencedMaterials hands to the material catalog. A stored file
 * whose name is taken by different content gets a new name, kept in m_importedNames, so names read
 * from the document have to pass through getImportedResourceName.
 */
#include "Core/Serialization/CRootSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileIconService.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Geometry/CMeshFileCheck.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Materials/CMaterialScriptCheck.h"
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Serialization/ZipUtils.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace zelkcore {

namespace {

// Each folder ends with a slash because the code appends the resource name directly to it.
const char kImagesFolder[] = "Images/";
const char kTexturesFolder[] = "Materials/textures/";
const char kMeshesFolder[] = "Meshes/";
const char kScriptsFolder[] = "Materials/scripts/";
const char kLodSuffix[] = ".lod";
const char kLod0ConfigSuffix[] = ".lod0config";

bool endsWithIgnoringCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The length test comes first, as the pointer arithmetic would otherwise start before the
    // text.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What the bytes hold: a gzip stream unpacked, anything else as it is. The same mesh is stored
// plain by one writer and compressed (at any level) by another.
std::shared_ptr<CXData> contentOf(const std::shared_ptr<CXData>& data) {
    // When unpacking fails, the stored bytes are returned as they are, so the result is null only
    // for null input.
    if (data && ZipUtils::hasGzipHeader(data))
        if (std::shared_ptr<CXData> plain = ZipUtils::gunzipData(data))
            return plain;
    return data;
}

// The content passed in must be unpacked already; only the file's side goes through contentOf
// here.
bool sameContent(const CXData& content, const std::string& path) {
    std::shared_ptr<CXData> file = contentOf(CXData::dataWithMappedContentsOfFile(path.c_str()));
    // Without data from the file only empty content can match, and only when the file does exist.
    if (!file)
        return content.length() == 0 && CXFileManager::fileExistsAtPath(path);
    // The lengths are compared first, so memcmp never reads past the shorter of the two.
    return file->length() == content.length() && std::memcmp(file->bytes(), content.bytes(), content.length()) == 0;
}

// FNV-1a with 64 bits, where the unsigned multiplication wraps by design. The result depends on
// the bytes alone, so the same content gets the same tag in every run. It is used for naming only;
// equality is decided by sameContent.
uint64_t contentHash(const CXData& data) {
    uint64_t hash = 14695981039346656037ull;
    const unsigned char* bytes = static_cast<const unsigned char*>(data.bytes());
    for (size_t i = 0; i < data.length(); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// The name with a tag before its extension: "Sub/wood.jpg" becomes "Sub/wood-1a2b3c4d.jpg". A
// mesh side file keeps its suffix after the mesh's own extension.
std::string taggedName(const std::string& name, const std::string& tag) {
    const size_t slash = name.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the first character of the file name, so a leading dot is not taken
    // for an extension: ".wood" gets its tag at the end. The first dot found counts, which turns
    // "chair.mesh.lod" into "chair-1a2b3c4d.mesh.lod".
    size_t dot = name.find('.', nameStart == name.size() ? nameStart : nameStart + 1);
    if (dot == std::string::npos)
        dot = name.size();
    return name.substr(0, dot) + "-" + tag + name.substr(dot);
}

} // namespace

// Accepts relative paths with forward slashes only. Names are appended to folder paths on reading
// and writing, so an absolute path or a ".." part would lead out of the resource folder.
bool CRootSerializer::isValidResourceName(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    if (name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
        return false;
    size_t start = 0;
    while (true) {
        const size_t end = name.find('/', start);
        const std::string component = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Empty parts cover doubled and trailing slashes: "a/" splits into "a" and an empty part
        // and is refused.
        if (component.empty() || component == "." || component == "..")
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// Inserts at the place lower_bound finds, which keeps the list sorted and free of duplicates; the
// next call relies on that order. False means empty or already present.
bool CRootSerializer::addStringToSortedVector(const std::string& name, std::vector<std::string>& list) {
    if (name.empty())
        return false;
    const auto at = std::lower_bound(list.begin(), list.end(), name);
    if (at != list.end() && *at == name)
        return false;
    list.insert(at, name);
    return true;
}

bool CRootSerializer::addImageName(const std::string& name) {
    return isValidResourceName(name) && addStringToSortedVector(name, m_imageNames);
}

bool CRootSerializer::addMeshName(const std::string& name) {
    return isValidResourceName(name) && addStringToSortedVector(name, m_meshNames);
}

bool CRootSerializer::addTextureName(const std::string& name) {
    return isValidResourceName(name) && addStringToSortedVector(name, m_textureNames);
}

// Records the material and, the first time it is seen, the textures it uses. True means the id is
// new, even if the material is not loaded.
bool CRootSerializer::addMaterialName(const std::string& name) {
    std::string id = name;
    int planeType = -1;
    // Without a running material manager the name is recorded as it is and no textures are
    // gathered.
    if (Ogre::MaterialManager::getSingletonPtr()) {
        if (Ogre::MaterialPtr base = CElement::getOriginBaseMaterialWithReflection(name, planeType))
            id = base->getName();
    }
    // An id already in the list had its textures looked up when it was added, so the walk below is
    // skipped.
    if (!addStringToSortedVector(id, m_materialIds))
        return false;
    Ogre::MaterialManager* manager = Ogre::MaterialManager::getSingletonPtr();
    if (!manager)
        return true;
    Ogre::MaterialPtr material = manager->getByName(id, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material)
        return true;
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                if (!CMaterialUtils::isShadowTextureUnit(unit))
                    addTextureName(unit->getTextureName());
    return true;
}

// Writes preview, thumbnail and resources in that order and stops at the first failure. In
// document-only mode nothing is written and the result is true.
bool CRootSerializer::writeDocumentExtras(const std::string& documentPath) {
    const uint32_t mode = m_mode;
    if (mode & SM_DocumentOnly)
        return true;
    if (m_preview) {
        if (!writeResource(m_preview, documentPath, "QuickLook/Preview.pdf", WRF_Atomically))
            return false;
        if (!(mode & SM_KeepAfterWriting))
            m_preview.reset();
    }
    if (m_thumbnail) {
        if (!writeResource(m_thumbnail, documentPath, "Icon.jpg", WRF_Atomically))
            return false;
        // Unlike the preview, the thumbnail is released only when the mode also rules out a file
        // icon; otherwise it stays in memory after the write.
        if ((mode & SM_NoFileIcon) && !(mode & SM_KeepAfterWriting))
            m_thumbnail.reset();
    }
    return writeDocumentResources(documentPath);
}

// Embeds each gathered resource that an installation can't be expected to have. A resource that is
// not found does not fail the write; it is listed in m_omittedResources and logged at the end. A
// failed write returns at once and leaves the list being worked on uncleared.
bool CRootSerializer::writeDocumentResources(const std::string& documentPath) {
    using RL = CResourceLocator;
    m_omittedResources.clear();
    const bool noShippedContent = (m_mode & SM_NoShippedContent) != 0;
    const bool keep = (m_mode & SM_KeepAfterWriting) != 0;
    // Shipped resources are passed over on purpose, so their miss here is no fault to log.
    const unsigned behaviour = noShippedContent ? (RL::SkipApplicationResources | RL::SkipContentBundle | RL::SilentMiss)
                                                : unsigned(RL::SkipApplicationResources | RL::SilentMiss);
    // The path of a resource to embed. A miss is an omission unless the resource ships with the
    // application (or, as the mode asks, with the content), so every installation has it anyway.
    const auto locate = [&](int type, const std::string& name, const char* folder, std::string& path) {
        if (isValidResourceName(name) && RL::getResourceLocation(type, name, &path, behaviour))
            return true;
        // The second lookup searches all places. An image that ships with the application misses
        // the first lookup and hits this one, so it is neither embedded nor counted as omitted.
        if (!isValidResourceName(name) || !RL::getResourceLocation(type, name, nullptr, RL::SilentMiss))
            m_omittedResources.push_back(folder + name);
        return false;
    };

    std::string path;
    for (const std::string& name : m_imageNames) {
        if (!locate(RL::Images, name, kImagesFolder, path))
            continue;
        // SVG is text and gains from compression; the other images are stored without it.
        const uint32_t flags = endsWithIgnoringCase(name, ".svg") ? 0u : uint32_t(WRF_NoCompression);
        if (!writeResource(path, documentPath, kImagesFolder + name, flags))
            return false;
    }
    if (!keep)
        m_imageNames.clear();
    for (const std::string& name : m_textureNames) {
        if (locate(RL::Textures, name, kTexturesFolder, path) &&
            !writeResource(path, documentPath, kTexturesFolder + name, WRF_NoCompression))
            return false;
    }
    if (!keep)
        m_textureNames.clear();
    for (const std::string& name : m_meshNames) {
        if (!locate(RL::Meshes, name, kMeshesFolder, path))
            continue;
        if (!writeResource(path, documentPath, kMeshesFolder + name, WRF_Gzip))
            return false;
        for (const char* suffix : {kLodSuffix, kLod0ConfigSuffix}) {
            const std::string side = name + suffix;
            // Side files are optional, so a miss is passed over in silence and not recorded as an
            // omission.
            if (RL::getResourceLocation(RL::Meshes, side, &path, RL::SilentMiss) &&
                !writeResource(path, documentPath, kMeshesFolder + side, suffix == kLodSuffix ? WRF_Gzip : 0u))
                return false;
        }
    }
    if (!keep)
        m_meshNames.clear();
    for (const auto& [name, data] : m_materialScripts) {
        // Scripts without data or with an unusable name are left out without failing the write.
        if (data && !name.empty() && isValidResourceName(name) &&
            !writeResource(data, documentPath, kScriptsFolder + name, 0))
            return false;
    }
    if (!keep)
        m_materialScripts.clear();
    // The list is kept after logging and is emptied only at the start of the next write.
    for (const std::string& omitted : m_omittedResources)
        CXLogMessage(0, "CRootSerializer: the resource %s was not found and is not in the document", omitted.c_str());
    return true;
}

// Goes on after a failure so that one bad resource does not cost the others; the result is false
// if anything was refused or could not be read or written.
bool CRootSerializer::readDocumentResources(const std::string& documentPath) {
    using RL = CResourceLocator;
    bool ok = true;
    // Copies one resource out, under a new name when the stored one is taken by other content.
    const auto take = [&](int type, const char* folder, const std::string& name, uint32_t flags,
                          const std::string& renamedLocal) {
        if (!isValidResourceName(name)) {
            CXLogMessage(0, "CRootSerializer: the resource name '%s' of the document is refused", name.c_str());
            ok = false;
            return;
        }
        std::string found;
        const bool exists = RL::getResourceLocation(type, name, &found, RL::SilentMiss);
        std::shared_ptr<CXData> data;
        // The bytes are brought into memory only when they are to be compared or stored under
        // another name. For a name that is still free, data stays null and the resource is copied
        // straight to its destination below.
        if (exists || !renamedLocal.empty()) {
            data = readResource(documentPath, folder + name, flags);
            if (!data) {
                ok = false;
                return;
            }
        }
        std::string local = name;
        if (!renamedLocal.empty()) {
            // A side file follows its mesh to the mesh's new name.
            local = renamedLocal;
            // The entry is keyed by type and stored name, as an image and a mesh may carry the
            // same name.
            m_importedNames[{type, name}] = local;
        } else if (exists) {
            const std::shared_ptr<CXData> content = contentOf(data);
            // Identical content under the same name needs neither a copy nor a new name.
            if (sameContent(*content, found))
                return;
            char tag[17];
            // The low 32 bits of the hash become eight hex digits, padded with zeros: 0x1a2b gives
            // "00001a2b", and "wood.jpg" becomes "wood-00001a2b.jpg".
            std::snprintf(tag, sizeof tag, "%08llx",
                          static_cast<unsigned long long>(contentHash(*content) & 0xffffffffull));
            local = taggedName(name, tag);
            // Ends at a free name or at a file with this very content, such as one left by an
            // earlier read of the same document. If "wood-1a2b3c4d.jpg" holds something else,
            // "wood-1a2b3c4d-2.jpg" is tried next, then "-3".
            for (int n = 2; RL::getResourceLocation(type, local, &found, RL::SilentMiss); ++n) {
                if (sameContent(*content, found))
                    break;
                local = taggedName(name, std::string(tag) + "-" + std::to_string(n));
            }
            // Recorded before the early return below, since the products need the new name also
            // when no file has to be copied.
            m_importedNames[{type, name}] = local;
            // If the chosen name exists now, the loop stopped at a file with equal content, and
            // there is nothing to write.
            if (RL::getResourceLocation(type, local, nullptr, RL::SilentMiss))
                return;
        }
        const std::string destination = RL::constructTempUserPath(type, local);
        // What is written is the data as readResource returned it, not the unpacked content, which
        // served only for the comparison.
        const bool copied = data ? data->writeToFile(destination.c_str(), true)
                                 : readResource(documentPath, folder + name, flags, destination);
        if (!copied)
            ok = false;
    };

    std::vector<std::string> names;
    if (!readResourceNames(documentPath, kImagesFolder, names))
        ok = false;
    for (const std::string& name : names) {
        if (endsWithIgnoringCase(name, ".pdf")) {
            const std::string svg = CXFileManager::stringByDeletingPathExtension(name) + ".svg";
            // A PDF is left out when an SVG of the same base name can already be found: "plan.pdf"
            // is skipped if "plan.svg" is there.
            if (RL::getResourceLocation(RL::Images, svg, nullptr, RL::SilentMiss))
                continue;
        }
        take(RL::Images, kImagesFolder, name, 0, std::string());
    }
    if (!readResourceNames(documentPath, kTexturesFolder, names))
        ok = false;
    for (const std::string& name : names)
        take(RL::Textures, kTexturesFolder, name, 0, std::string());
    if (!readResourceNames(documentPath, kMeshesFolder, names))
        ok = false;
    // Meshes before their side files, so that a side file knows whether its mesh was renamed.
    std::stable_partition(names.begin(), names.end(), [](const std::string& name) {
        return !endsWith(name, kLodSuffix) && !endsWith(name, kLod0ConfigSuffix);
    });
    // Holds the refused meshes so that their side files, which come later in the partitioned list,
    // are skipped too.
    std::vector<std::string> refusedMeshes;
    for (const std::string& name : names) {
        const bool gzipped = endsWithIgnoringCase(name, ".mesh") || endsWithIgnoringCase(name, kLodSuffix);
        std::string renamedLocal;
        bool ofRefused = false;
        for (const char* suffix : {kLodSuffix, kLod0ConfigSuffix}) {
            if (!endsWith(name, suffix))
                continue;
            // Cutting the suffix gives the mesh the file belongs to: "chair.mesh.lod" belongs to
            // "chair.mesh". If that was imported as "chair-1a2b3c4d.mesh", the side file becomes
            // "chair-1a2b3c4d.mesh.lod".
            const std::string mesh = name.substr(0, name.size() - std::strlen(suffix));
            ofRefused = std::find(refusedMeshes.begin(), refusedMeshes.end(), mesh) != refusedMeshes.end();
            const auto renamed = m_importedNames.find({RL::Meshes, mesh});
            if (renamed != m_importedNames.end())
                renamedLocal = renamed->second + suffix;
        }
        if (ofRefused)
            continue;
        // A mesh goes to the engine's reader only as our own check has walked it. A refused one is
        // left out, under a name nothing else has, so that its product shows as missing.
        if (gzipped && isValidResourceName(name)) {
            const std::shared_ptr<CXData> stored = readResource(documentPath, kMeshesFolder + name, RRF_Gzipped);
            const std::shared_ptr<CXData> content = stored ? contentOf(stored) : nullptr;
            const std::string refusal = content ? CMeshFileCheck::refusal(content->bytes(), content->length())
                                                : std::string("it could not be read");
            if (!refusal.empty()) {
                CXLogMessage(0, "CRootSerializer: the mesh '%s' of the document is not used: %s", name.c_str(),
                             refusal.c_str());
                ok = false;
                // A refused level-of-detail file costs only itself: its mesh stays in use and the
                // document is not marked as damaged.
                if (!endsWith(name, kLodSuffix)) {
                    m_readDamage = true;
                    refusedMeshes.push_back(name);
                    if (RL::getResourceLocation(RL::Meshes, name, nullptr, RL::SilentMiss))
                        m_importedNames[{RL::Meshes, name}] = taggedName(name, "refused");
                }
                continue;
            }
        }
        take(RL::Meshes, kMeshesFolder, name, gzipped ? RRF_Gzipped : 0u, renamedLocal);
    }
    // Scripts left from an earlier read or write must not be imported along with those of this
    // document.
    m_materialScripts.clear();
    if (!readResourceNames(documentPath, kScriptsFolder, names))
        ok = false;
    for (const std::string& name : names) {
        std::shared_ptr<CXData> script = readResource(documentPath, kScriptsFolder + name, 0);
        if (!script) {
            ok = false;
            // The null entry makes serializeReferencedMaterials report a failure too when it comes
            // to this script. A script the check refuses gets no entry; it sets m_readDamage
            // instead.
            m_materialScripts[name] = script;
            continue;
        }
        // The engine is handed the script as the check wrote it out, never the stored bytes.
        std::string why;
        std::shared_ptr<CXData> checked = CMaterialScriptCheck::rewrittenScript(*script, &why);
        if (!checked) {
            CXLogMessage(0, "CRootSerializer: the material script '%s' of the document is not used: %s", name.c_str(),
                         why.c_str());
            m_readDamage = true;
            ok = false;
            continue;
        }
        m_materialScripts[name] = checked;
    }
    return ok;
}

// Names that were not changed on import have no entry and come back as they were passed in.
std::string CRootSerializer::getImportedResourceName(int type, const std::string& storedName) const {
    const auto found = m_importedNames.find({type, storedName});
    return found == m_importedNames.end() ? storedName : found->second;
}

bool CRootSerializer::serializeReferencedMaterials() {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!organizer)
        return false;
    // On reading, every script is offered to the catalog even after one has failed, and the map is
    // emptied afterwards whatever the result.
    if (isReading()) {
        bool ok = true;
        for (const auto& [name, data] : m_materialScripts)
            if (!data || !organizer->importMaterialsFromData(data, name, true))
                ok = false;
        m_materialScripts.clear();
        return ok;
    }
    // The scripts of the referenced materials, grouped by the script file that defined them, so
    // that the catalog hands back each file whole; shipped materials only when the mode asks.
    m_materialScripts.clear();
    std::vector<std::pair<std::string, std::string>> byOrigin;
    for (const std::string& id : m_materialIds) {
        const Ogre::MaterialPtr material = organizer->getMaterialById(id);
        if (material && !material->getOrigin().empty())
            byOrigin.emplace_back(material->getOrigin(), id);
    }
    // The pairs sort by origin first, which brings the materials of one script file next to each
    // other; the ids are in order within it.
    std::sort(byOrigin.begin(), byOrigin.end());
    const bool editableOnly = (m_mode & SM_NoShippedContent) != 0;
    // An export call may have nothing to hand back yet, so empty results are ignored. Data that
    // arrives again under the same name replaces what was there.
    const auto keep = [this](const std::shared_ptr<CXData>& data, const std::string& name) {
        if (data && data->length() > 0 && !name.empty())
            m_materialScripts[name] = data;
    };
    std::shared_ptr<CXData> data;
    std::string name;
    for (const auto& [origin, id] : byOrigin) {
        // With SM_NoShippedContent set, only the materials that can be edited are exported.
        if (editableOnly && !CMaterialOrganizer::isMaterialEditable(id))
            continue;
        organizer->queueMaterialForExport(id, data, name);
        keep(data, name);
    }
    // The closing call names no material; it collects the script that is still held for the last
    // group, which the loop has no later call to fetch.
    organizer->queueMaterialForExport(std::string(), data, name);
    keep(data, name);
    return true;
}

bool CRootSerializer::isAcceptableDocumentMaterialScript(const CXData& script) {
    // Runs the same check as readDocumentResources, so the answer agrees with what a read of the
    // document would take.
    return CMaterialScriptCheck::rewrittenScript(script) != nullptr;
}

std::shared_ptr<CXData> CRootSerializer::readDocumentThumbnail(const std::string& documentPath) {
    // A picture is refused by its stored length before it is read, where the form knows it.
    const auto read = [&](const char* name, uint32_t flags) -> std::shared_ptr<CXData> {
        uint64_t length = 0;
        // When the length is not known, this test is passed and the limit is applied to the data
        // after reading instead.
        if (getResourceLength(documentPath, name, length) && length > kMaxThumbnailBytes) {
            CXLogMessage(0, "CRootSerializer: the thumbnail '%s' of %llu bytes is larger than a thumbnail can be",
                         name, static_cast<unsigned long long>(length));
            return nullptr;
        }
        std::shared_ptr<CXData> data = readResource(documentPath, name, flags);
        return data && data->length() <= kMaxThumbnailBytes ? data : nullptr;
    };
    // A JPEG that is missing, unreadable or too large leads to the PNG; null is returned when
    // neither can be used.
    if (std::shared_ptr<CXData> jpeg = read("Icon.jpg", RRF_MissingExpected))
        return jpeg;
    return read("Icon.png", 0);
}

// This implementation knows no stored lengths. False means unknown rather than missing, and the
// length argument is left untouched.
bool CRootSerializer::getResourceLength(const std::string&, const std::string&, uint64_t&) {
    return false;
}

bool CRootSerializer::setIconToURL(const std::string& path, const std::shared_ptr<CXData>& thumbnail) {
    bool isFolder = false;
    // The existence test also fills isFolder, which the icon service needs, so it has to come
    // before the call below.
    if (path.empty() || !CXFileManager::fileExistsAtPath(path, isFolder))
        return false;
    // Used when no service has been set, so the call below needs no null test; the one instance is
    // shared by all calls.
    static CXFileIconService noIcons;
    CXFileIconService& service = m_fileIconService ? *m_fileIconService : noIcons;
    return service.setIconToPath(path, thumbnail, isFolder);
}

} // namespace zelkcore
