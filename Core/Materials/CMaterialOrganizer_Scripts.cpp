// The catalog's hooks into the engine's script reading and writing, the registration of parsed
// materials with the conversion of old-scheme ones, and the writing of user scripts.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreStringConverter.h>
#include <OgreTechnique.h>

#include <algorithm>
#include <limits>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Materials/CMaterialShadowSwitch.h"

namespace zelkcore {

// Takes the catalog's own attributes out of material scripts while the engine parses them, enters
// the parsed materials in the library, and writes materials back out as scripts. During a parse,
// postConversion stores the attributes by name and handleEvent supplies the material objects;
// reportParsedMaterials then joins the two and hands the result to materialParsed, which converts
// old-scheme materials and fills the category tree and m_materialIdsByName. On export, the
// serializer callbacks put the attributes back. The shared queue in m_serializer gathers materials
// of one origin and gives up their text only when another origin or an empty id arrives, so a
// caller must write what comes back and flush at the end.
const char* const CMaterialOrganizer::m_saMaterialFileExtension = ".zelk_material";
const char* const CMaterialOrganizer::m_saMaterialOldFileExt = ".material";
const char* const CMaterialOrganizer::m_saNoCullSuffix = "/no_cull";
const char* const CMaterialOrganizer::m_saReflectionSuffix = "/0/_reflection";
const char* const CMaterialOrganizer::m_saPreviewMaterialName = "preview/mat01";
const char* const CMaterialOrganizer::m_saFavoritesCategoryPath = "Favorites";
// The four keywords are a file format: materialEventRaised writes them and postConversion
// recognises them by exact comparison. Changing one makes scripts already on disk lose that
// attribute when they are read.
const char* const CMaterialOrganizer::m_saFullNamesKeyword = "zelk_full_names";
const char* const CMaterialOrganizer::m_saLegacyNamesKeyword = "zelk_legacy_names";
const char* const CMaterialOrganizer::m_saFlagsKeyword = "zelk_flags";
const char* const CMaterialOrganizer::m_saTileSizeKeyword = "zelk_tile_size";

// The built-in favourites: library ids of shipped materials, filled into "Favorites" when the
// category is empty after an update of the application.
const char* const CMaterialOrganizer::mPredefMatItems =
    "\"Material_{fe931f07-f9cf-3740-84ab-6f546136e565}\", "
    "\"Material_{25950c93-ee9f-9741-b5d1-31d1deaca3a8}\", "
    "\"Material_{02c573d5-2bb6-634b-91e8-59c10beed3eb}\", "
    "\"Material_{eeee3183-69ca-47e7-9826-00e9111f4efd}\", "
    "\"Material_{8dea3aa4-c08a-4073-92d0-95151c4a09ca}\", "
    "\"Material_{0b9f15ec-bbd6-449e-b46f-25d427837704}\", "
    "\"Material_{07cca836-666b-48e8-9f06-35a092c780ae}\", "
    "\"Material_{9d6d4278-f234-4256-b63c-bcd3660802ae}\", "
    "\"Material_{e8c2340a-c535-48c4-a652-28ed34cd5c87}\", "
    "\"Material_{22b82eb7-5185-475c-8863-9bac9882bfe9}\", "
    "\"Material_{9c16d0bc-deb6-2b47-8a82-61dc8ba46a59}\", "
    "\"Material_{f432ed18-2d94-1547-b6ac-1288fc1b07ae}\", "
    "\"Material_{5380b6cc-38e2-4ed0-b001-4aa37cd08f30}\", "
    "\"Material_{f5ccb6e3-6fea-462b-9522-8ccf415353fd}\", "
    "\"Material_{b3c1fe21-b169-4e44-bd5d-b41d9cae9beb}\", "
    "\"Material_{eaac05ef-604d-0e45-baea-4624cd28293d}\", "
    "\"Material_{7aab4d66-75f4-6743-bfdb-e7d72898935b}\", "
    "\"Material_{44f96c45-6109-4bdf-837a-d9f77ff86cc7}\", "
    "\"Material_{e9b5d7f2-8ad3-403e-85b2-88208c49a2ec}\", "
    "\"Material_{ecf800d5-3307-4085-82fb-1d0c26134dff}\", "
    "\"Material_{f15772ad-f120-4b1b-9a8e-788115b32a5d}\", "
    "\"Material_{b1cb4f49-5fcd-4e3e-b3d3-a7dab16a56bb}\", "
    "\"Material_{4c3e5feb-6d2a-42b9-82e6-3c0a3163583e}\", "
    "\"Material_{7e79c360-683f-47d6-b700-d87a1a5194d4}\", "
    "\"Material_{a6f3e02a-d7d8-0f41-8aa3-8ef13c2b3b5d}\", "
    "\"Material_{91555e03-18f6-0547-a158-02eb21792b28}\", "
    "\"Material_{0f31b085-982e-784c-82b3-76dc5c55bf67}\", "
    "\"Material_{90650490-8658-4189-96d8-37d0683493e9}\", "
    "\"Material_{6ea97e2d-867d-714d-80b5-b8885ce48512}\", "
    "\"Material_{1dc5e29c-b943-4eb1-99c3-543a9d319e15}\", "
    "\"Material_{2262ed48-b8c0-48cd-8473-4db4f998d5bf}\"";

namespace {

const char* const kSource = "Core/CMaterialOrganizer";

// The names of a stored list, unquoted, in order.
std::vector<std::string> namesOf(const std::string& list) { return CBaseOrganizer::splitQuotedList(list); }

// Quotes the names and joins them into one list, the form that namesOf takes apart again.
std::string glued(const std::vector<std::string>& names) {
    std::string text = CBaseOrganizer::quoteAndGlueStrings(names);
    // The separator after the last name is dropped, so that the text ends with the closing quote
    // when it is stored or written into a script.
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A directory of the same name does not count, since the callers go on to read the path as a
// script.
bool isFile(const std::string& path) {
    bool isDirectory = false;
    return CXFileManager::fileExistsAtPath(path, isDirectory) && !isDirectory;
}

// A material id used as a file name: one plain component, nothing that climbs or hides.
bool isSafeFileStem(const std::string& name) {
    // The two directory names hold no separator, so the character test below would let them pass.
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: the bytes of a UTF-8 name above 0x7F would be
    // negative there, compare as less than 0x20 and get the whole name refused.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// Returns an empty string both for an empty file and for one that yields no data; callers that
// search the text simply find nothing in either case.
std::string readText(const std::string& path) {
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string();
}

} // namespace

// ---- engine hooks ----

Ogre::ConcreteNodeListPtr CMaterialOrganizer::importFile(Ogre::ScriptCompiler* compiler, const Ogre::String& name) {
    // The hooks pass on to m_chainedListener what the catalog does not handle itself; without one,
    // the engine's default behaviour applies.
    return m_chainedListener ? m_chainedListener->importFile(compiler, name)
                             : Ogre::ScriptCompilerListener::importFile(compiler, name);
}

void CMaterialOrganizer::preConversion(Ogre::ScriptCompiler* compiler, Ogre::ConcreteNodeListPtr nodes) {
    if (m_chainedListener)
        m_chainedListener->preConversion(compiler, nodes);
}

void CMaterialOrganizer::handleError(Ogre::ScriptCompiler* compiler, Ogre::uint32 code, const Ogre::String& file,
                                     int line, const Ogre::String& msg) {
    // Either the chained listener or the engine's default gets the error, not both, so one error
    // is not reported twice.
    if (m_chainedListener)
        m_chainedListener->handleError(compiler, code, file, line, msg);
    else
        Ogre::ScriptCompilerListener::handleError(compiler, code, file, line, msg);
}

// Runs on the finished node tree, before the engine translates it. A catalog keyword left in the
// tree would reach the material translator, which knows no such property.
bool CMaterialOrganizer::postConversion(Ogre::ScriptCompiler* compiler, const Ogre::AbstractNodeListPtr& nodes) {
    // The catalog's attributes are no engine properties: they are taken out of every material
    // before the engine translates it, and kept until the script is reported.
    for (const Ogre::AbstractNodePtr& node : *nodes) {
        if (node->type != Ogre::ANT_OBJECT)
            continue;
        auto* object = static_cast<Ogre::ObjectAbstractNode*>(node.get());
        if (object->cls != "material")
            continue;
        CMaterialAttributes attributes;
        bool any = false;
        // The loop has no increment of its own: erase returns the next child, and the branches
        // that keep a child step forward themselves.
        for (auto child = object->children.begin(); child != object->children.end();) {
            if ((*child)->type != Ogre::ANT_PROPERTY) {
                ++child;
                continue;
            }
            auto* property = static_cast<Ogre::PropertyAbstractNode*>(child->get());
            const bool fullNames = property->name == m_saFullNamesKeyword;
            const bool legacyNames = property->name == m_saLegacyNamesKeyword;
            const bool flags = property->name == m_saFlagsKeyword;
            const bool tileSize = property->name == m_saTileSizeKeyword;
            if (!fullNames && !legacyNames && !flags && !tileSize) {
                ++child;
                continue;
            }
            // A derived material ("material b : a") takes its base's properties ahead of its own;
            // the names of the base are the base's alone.
            const bool inherited =
                !object->bases.empty() && (property->file != object->file || property->line < object->line);
            // Only atoms are collected, and quoted names arrive here without their quotes; glued
            // puts them back for the names attributes.
            std::vector<std::string> values;
            for (const Ogre::AbstractNodePtr& value : property->values)
                if (value->type == Ogre::ANT_ATOM)
                    values.push_back(static_cast<Ogre::AtomAbstractNode*>(value.get())->value);
            // Inherited flags and tile sizes are accepted, unlike names. As the base's properties
            // come first, a value of the material's own overwrites them. A flags property without
            // exactly one value, or a tile size without exactly two, is ignored but still taken
            // out of the tree below.
            if (fullNames && !inherited)
                attributes.m_fullNames = glued(values);
            else if (legacyNames && !inherited)
                attributes.m_legacyNames = glued(values);
            else if (flags && values.size() == 1)
                attributes.m_flags = uint32_t(Ogre::StringConverter::parseUnsignedInt(values[0]));
            else if (tileSize && values.size() == 2) {
                attributes.m_tileSizeU = Ogre::StringConverter::parseReal(values[0]);
                attributes.m_tileSizeV = Ogre::StringConverter::parseReal(values[1]);
            }
            any = true;
            child = object->children.erase(child);
        }
        // The entry is keyed by the material's name and replaced as a whole. A later definition
        // without catalog attributes removes the entry, so it does not pick up those of an earlier
        // definition with the same name.
        if (any)
            m_parsedAttributes[object->name] = attributes;
        else
            m_parsedAttributes.erase(object->name);
    }
    return m_chainedListener ? m_chainedListener->postConversion(compiler, nodes) : true;
}

// Supplies the material object that the engine fills from the script. Events of other types and
// scripts of other resource groups are passed on, so only materials of m_contentGroupName are
// recorded here.
bool CMaterialOrganizer::handleEvent(Ogre::ScriptCompiler* compiler, Ogre::ScriptCompilerEvent* event, void* retval) {
    if (!event || event->mType != Ogre::CreateMaterialScriptCompilerEvent::eventType ||
        compiler->getResourceGroup() != m_contentGroupName)
        return m_chainedListener ? m_chainedListener->handleEvent(compiler, event, retval) : false;
    auto* create = static_cast<Ogre::CreateMaterialScriptCompilerEvent*>(event);
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    Ogre::MaterialPtr material;
    try {
        if (!materials.resourceExists(create->mName, m_contentGroupName)) {
            material = materials.create(create->mName, m_contentGroupName);
        } else {
            // A name that is registered already keeps its material; the later definition is parsed
            // into a material of its own that the engine does not hold, and is still reported.
            static unsigned s_count = 0;
            const std::string scratch = "zelk_redefined/" + std::to_string(++s_count) + "/" + create->mName;
            material = materials.create(scratch, m_contentGroupName);
            // Takes the scratch material out of the manager at once. The local pointer, and then
            // the entry in m_parsedMaterials, keep the object alive while the engine parses into
            // it.
            materials.remove(material);
        }
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        return false;
    }
    // The entry carries the name from the script, not the scratch name, because the attributes and
    // the registered material are looked up by it. It also holds the owning pointer, while the
    // engine below receives a raw one.
    m_parsedMaterials.push_back(ParsedMaterial{create->mName, material});
    *static_cast<Ogre::Material**>(retval) = material.get();
    return true;
}

// At the end of a script its materials are complete, so they can be cloned and registered.
// Earlier, inside handleEvent, they are still empty.
void CMaterialOrganizer::scriptParseEnded(const Ogre::String&, bool) { reportParsedMaterials(); }

// The attributes and the shadow data are kept outside the material and are found by its address.
// They are dropped with the material, so that a new one at the same address does not inherit them.
void CMaterialOrganizer::resourceRemove(const Ogre::ResourcePtr& resource) {
    if (auto* material = dynamic_cast<const Ogre::Material*>(resource.get())) {
        CMaterialAttributes::erase(material);
        CMaterialShadowSwitch::forget(material);
    }
}

// Joins the materials from handleEvent with the attributes from postConversion by script name,
// then registers them. It may run when nothing was parsed and then does nothing.
void CMaterialOrganizer::reportParsedMaterials() {
    std::vector<ParsedMaterial> parsed;
    // Both members are emptied before any work is done, so a parse or report started from within
    // materialParsed begins with fresh lists and does not see these entries again.
    parsed.swap(m_parsedMaterials);
    std::map<std::string, CMaterialAttributes> attributes;
    attributes.swap(m_parsedAttributes);
    // The attributes are attached to all materials before the first one is registered, so
    // materialParsed reads complete data whichever of them it looks up. Where the script gave
    // none, old ones at that address are erased.
    for (const ParsedMaterial& entry : parsed) {
        const auto found = attributes.find(entry.m_name);
        if (found != attributes.end())
            CMaterialAttributes::set(entry.m_material.get(), found->second);
        else
            CMaterialAttributes::erase(entry.m_material.get());
    }
    for (const ParsedMaterial& entry : parsed) {
        // The exception is caught per entry, so one material that cannot be registered does not
        // keep the rest of the script out of the library.
        try {
            materialParsed(entry.m_material, entry.m_name);
        } catch (const Ogre::Exception& e) {
            CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        }
        // A later definition that the engine does not hold leaves nothing behind.
        if (!Ogre::MaterialManager::getSingleton().getByHandle(entry.m_material->getHandle()))
            CMaterialAttributes::erase(entry.m_material.get());
    }
}

// Called by the serializer while a material is written. MSE_WRITE_BEGIN comes after the opening
// brace, so the lines land inside the material block at indent level 1, where postConversion looks
// for them.
void CMaterialOrganizer::materialEventRaised(Ogre::MaterialSerializer* serializer,
                                             Ogre::MaterialSerializer::SerializeEvent event, bool&,
                                             const Ogre::Material* material) {
    if (event != Ogre::MaterialSerializer::MSE_WRITE_BEGIN)
        return;
    const CMaterialAttributes* attributes = CMaterialAttributes::find(material);
    if (!attributes)
        return;
    if (!attributes->m_fullNames.empty()) {
        serializer->writeAttribute(1, m_saFullNamesKeyword);
        // Splitting and gluing again brings the list into one form, whatever spacing or trailing
        // separator the stored text has.
        serializer->writeValue(glued(namesOf(attributes->m_fullNames)));
    }
    if (!attributes->m_legacyNames.empty()) {
        serializer->writeAttribute(1, m_saLegacyNamesKeyword);
        serializer->writeValue(glued(namesOf(attributes->m_legacyNames)));
    }
    // The flags are written even when they are 0, so a material whose flags were cleared reads
    // back as 0 and not as whatever a fresh CMaterialAttributes holds.
    serializer->writeAttribute(1, m_saFlagsKeyword);
    serializer->writeValue(std::to_string(attributes->m_flags));
    // One positive size is enough to write both: sizes of 2 and 0 give two values, as
    // postConversion ignores a tile size that does not have exactly two.
    if (attributes->m_tileSizeU > 0.0f || attributes->m_tileSizeV > 0.0f) {
        serializer->writeAttribute(1, m_saTileSizeKeyword);
        serializer->writeValue(Ogre::StringConverter::toString(attributes->m_tileSizeU));
        serializer->writeValue(Ogre::StringConverter::toString(attributes->m_tileSizeV));
    }
}

void CMaterialOrganizer::techniqueEventRaised(Ogre::MaterialSerializer* serializer,
                                              Ogre::MaterialSerializer::SerializeEvent event, bool& skip,
                                              const Ogre::Technique* technique) {
    // Scripts of the catalog hold only the techniques of the default scheme.
    if (event == Ogre::MaterialSerializer::MSE_PRE_WRITE && technique && technique->_getSchemeIndex() != 0) {
        // The serializer still adds a line break after a technique that it skips. The length of
        // the text at this moment is the place where that break will land, and takeQueuedText
        // removes it there.
        skip = true;
        if (serializer)
            m_skippedTechniqueBreaks[serializer].push_back(serializer->getQueuedAsString().size());
    }
}

// Returns the queued text without the blank lines of skipped techniques. It does not empty the
// serializer; it only forgets the places noted for it, so a second call would return the text with
// those breaks in it.
std::string CMaterialOrganizer::takeQueuedText(const Ogre::MaterialSerializer& serializer) {
    std::string text = serializer.getQueuedAsString();
    const auto found = m_skippedTechniqueBreaks.find(&serializer);
    if (found == m_skippedTechniqueBreaks.end())
        return text;
    // From the last, so that the earlier places stay where they were.
    for (auto at = found->second.rbegin(); at != found->second.rend(); ++at)
        if (*at < text.size() && text[*at] == '\n')
            text.erase(*at, 1);
    // The places are keyed by the serializer's address, so they must go before another serializer
    // can be created at that address.
    m_skippedTechniqueBreaks.erase(found);
    return text;
}

// ---- registration ----

void CMaterialOrganizer::materialParsed(const Ogre::MaterialPtr& parsed) {
    if (parsed)
        materialParsed(parsed, parsed->getName());
}

// Registers one parsed material: finds the material the engine holds under this name, converts it
// if it is of the old scheme, enters it in the name map and the library, and merges in names from
// a redefinition. Here "parsed" may be a scratch object that differs from the registered material.
void CMaterialOrganizer::materialParsed(const Ogre::MaterialPtr& parsed, const std::string& name) {
    if (!parsed || name == m_saPreviewMaterialName)
        return;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const Ogre::MaterialPtr found = materials.getByName(name, m_contentGroupName);
    // A material of the same name in another group is not the catalog's and is left alone.
    if (!found || found->getGroup() != m_contentGroupName)
        return;
    Ogre::MaterialPtr registered = found;
    bool hidden = false;
    const CMaterialAttributes foundAttributes = CMaterialAttributes::get(found.get());
    // Full names mark the new scheme. A material without them is an old one, known by its name
    // only, and has to be given an id.
    if (!foundAttributes.m_fullNames.empty()) {
        hidden = foundAttributes.isHidden();
    } else {
        // Content is parsed before the user's scripts: an old name that an earlier start wrote
        // with its new id is settled once every script is read, not converted a second time.
        if (m_userLegacyNames.count(name) != 0 && !getMaterialByLegacyName(name)) {
            m_deferredLegacyMaterials.push_back(found);
            return;
        }
        // On return, "found" is no longer held by the engine and "registered" is the material with
        // the new id, either cloned now or converted earlier.
        convertLegacyMaterial(found, registered);
        if (!registered)
            return;
    }
    // The attributes are read again from the registered material, because the conversion may have
    // replaced it and given it names.
    const CMaterialAttributes attributes = CMaterialAttributes::get(registered.get());
    for (const std::string& legacy : namesOf(attributes.m_legacyNames))
        m_materialIdsByName[legacy] = registered->getName();
    // A hidden material stays out of the category tree, yet its legacy names were mapped above, so
    // old references to it still resolve.
    if (!hidden)
        addMaterialToLibrary(registered);
    // An import collects what has to be saved. A material this parse created is always taken; a
    // converted or redefined one only if no script for its origin is found outside the
    // application's resources, so a script the user already has is not written again.
    if (m_isImporting) {
        const bool redefined = registered != parsed;
        std::string path;
        if (!redefined || !CResourceLocator::getResourceLocation(CResourceLocator::MaterialScripts, registered->getOrigin(),
                                                                 &path,
                                                                 CResourceLocator::SkipApplicationResources |
                                                                     CResourceLocator::SilentMiss))
            m_importedMaterials.push_back(registered);
    }
    const CMaterialAttributes parsedAttributes = CMaterialAttributes::get(parsed.get());
    // A redefinition that is not read-only can bring additional names for a material that is
    // already registered. After a conversion the parsed material has lost its attributes and has
    // no names, so the call returns without a change.
    if (!parsedAttributes.isReadOnly() && attributes.m_fullNames != parsedAttributes.m_fullNames)
        modifyReferencesForMaterial(registered, parsed);
}

// Replaces an old material, identified by its name, with a clone whose name is a generated id. If
// the old name is mapped to a material already, that one is returned and the old one is merely
// removed.
void CMaterialOrganizer::convertLegacyMaterial(const Ogre::MaterialPtr& found, Ogre::MaterialPtr& registered) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    const std::string oldName = found->getName();
    registered = getMaterialByLegacyName(oldName);
    if (!registered) {
        const std::string id = IfcGloballyUniqueId::generateGUID();
        // Converted before cloning, so that the clone gets the reduced single technique. It is not
        // compiled here.
        convertMaterialToCompatible(found, false);
        registered = found->clone(id);
        std::string names = oldName;
        cutSuffix(names, m_saReflectionSuffix);
        cutSuffix(names, m_saNoCullSuffix);
        cutReflectionSuffix(names);
        names = trimAndQuoteString(names);
        CMaterialAttributes attributes = CMaterialAttributes::get(found.get());
        // The legacy name is stored before the category is renamed below, so references written
        // with the old category still match it.
        attributes.m_legacyNames = names;
        static const std::string importedPrefix = "\"Imported_1/";
        // For "Imported_1/Chair" the full name becomes "Imported/Chair", while the legacy name
        // stays "Imported_1/Chair". The prefix includes the opening quote, so only the start of
        // the name can match.
        if (names.rfind(importedPrefix, 0) == 0)
            names = "\"Imported/" + names.substr(importedPrefix.size());
        attributes.m_fullNames = names;
        // Cleared flags make the user's own material editable, as the read-only bit is gone with
        // the others.
        if (isLegacyUserMaterial(found))
            attributes.m_flags = 0;
        CMaterialAttributes::set(registered.get(), attributes);
        // The origin decides which script file the export queue writes to. Each converted material
        // gets a file of its own, named by its id.
        registered->_notifyOrigin(id + m_saMaterialFileExtension);
        // The unshortened old name is mapped here because the stored legacy name has lost its
        // suffixes. "Wood/no_cull" gets its entry on this line, "Wood" gets its own in
        // materialParsed.
        m_materialIdsByName[oldName] = id;
        // The data that comes back belongs to the file queued before this one; the new material
        // itself waits in the queue until the next flush. During an import nothing is queued here,
        // since importMaterialsFromData saves the collected materials itself.
        if (!m_isImporting) {
            std::shared_ptr<CXData> data;
            std::string fileName;
            queueMaterialForExport(id, data, fileName);
            writeQueued(data, fileName);
        }
    }
    // From now on the old name reaches the material only through the name map.
    CMaterialAttributes::erase(found.get());
    materials.remove(found->getHandle());
}

// Handles the old materials that materialParsed put off, and has to run after the user's scripts
// are read. If a script did bring the converted copy, the conversion finds it through the name map
// and only drops the old material.
void CMaterialOrganizer::settleDeferredLegacyMaterials() {
    std::vector<Ogre::MaterialPtr> deferred;
    // Emptied first, as materialParsed may add to the member list while the loop runs.
    deferred.swap(m_deferredLegacyMaterials);
    for (const Ogre::MaterialPtr& material : deferred) {
        // A material that was removed from the manager in the meantime needs no conversion.
        if (!Ogre::MaterialManager::getSingleton().getByHandle(material->getHandle()))
            continue;
        // The user's script did not bring the converted copy after all: it is converted now.
        m_userLegacyNames.erase(material->getName());
        materialParsed(material, material->getName());
    }
}

// A material appears in the tree once for each of its full names, and all these entries share its
// id.
void CMaterialOrganizer::addMaterialToLibrary(const Ogre::MaterialPtr& material) {
    if (!material)
        return;
    const CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    for (const std::string& fullName : namesOf(attributes.m_fullNames))
        addCategoriesMaterialToLibrary(fullName, material->getName(), !attributes.isReadOnly());
}

void CMaterialOrganizer::addCategoriesMaterialToLibrary(const std::string& fullName, const std::string& id,
                                                        bool isUser) {
    CAddVisitor adder(fullName, id, std::string(), 0, isUser, -1, false);
    m_root->visit(&adder, kEntering);
    // The full name also resolves to the id. If two materials use the same full name, the one
    // added last wins.
    if (!id.empty() && !fullName.empty())
        m_materialIdsByName[fullName] = id;
}

// Adds the names that a redefinition brings to the registered material; its other attributes and
// its content stay as they are. With "A" registered and "A", "B" parsed, "B" enters the library
// and the list becomes "A", "B".
void CMaterialOrganizer::modifyReferencesForMaterial(const Ogre::MaterialPtr& registered,
                                                     const Ogre::MaterialPtr& parsed) {
    if (!registered || !parsed)
        return;
    const CMaterialAttributes parsedAttributes = CMaterialAttributes::get(parsed.get());
    const std::vector<std::string> parsedNames = namesOf(parsedAttributes.m_fullNames);
    if (parsedNames.empty())
        return;
    CMaterialAttributes attributes = CMaterialAttributes::get(registered.get());
    std::vector<std::string> current = namesOf(attributes.m_fullNames);
    for (const std::string& fullName : parsedNames) {
        if (std::find(current.begin(), current.end(), fullName) != current.end())
            continue;
        addCategoriesMaterialToLibrary(fullName, registered->getName(), !parsedAttributes.isReadOnly());
        // New names go to the end. The first name must stay the material's own, because
        // queueMaterialForExport writes only that one for a read-only material with several names.
        current.push_back(fullName);
    }
    attributes.m_fullNames = quoteAndGlueStrings(current);
    CMaterialAttributes::set(registered.get(), attributes);
}

// Reduces a material to one technique of the default scheme with its passes joined. Exceptions are
// logged and not passed on, so the caller goes on with whatever state was reached.
void CMaterialOrganizer::convertMaterialToCompatible(const Ogre::MaterialPtr& material, bool compile) {
    if (!material || material->getNumTechniques() == 0)
        return;
    CXOgreLockGuard lock;
    try {
        // Goes from the last index down, because removing a technique shifts those after it. With
        // three techniques it removes 2 and then 1, and stops with technique 0 left.
        for (unsigned short i = material->getNumTechniques(); i-- > 1;)
            material->removeTechnique(i);
        Ogre::Technique* technique = material->getTechnique(0);
        // A technique of another scheme would be skipped by techniqueEventRaised and the exported
        // script would hold none.
        if (technique->_getSchemeIndex() != 0)
            technique->setSchemeName(Ogre::MaterialManager::DEFAULT_SCHEME_NAME);
        if (technique->getNumPasses() > 1)
            joinTechniquePasses(technique, true, getMaterialIdWithoutReflectionSuffix(material->getName()) != material->getName());
        if (compile)
            material->compile(true);
    } catch (const Ogre::Exception& e) {
        CXLogMessage(0, "%s:%u: Ogre exception was caught: %s", kSource, __LINE__, e.getDescription().c_str());
    } catch (...) {
        CXLogMessage(0, "%s:%u: C++ exception was caught", kSource, __LINE__);
    }
}

// ---- names ----

Ogre::MaterialPtr CMaterialOrganizer::getMaterialById(const std::string& id) const {
    if (id.empty())
        return Ogre::MaterialPtr();
    // Searches all resource groups, unlike the registration, which accepts only
    // m_contentGroupName.
    return Ogre::MaterialManager::getSingleton().getByName(id, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
}

// Accepts a full name, a legacy name or an id: a name without an entry in the map is tried as an
// id.
Ogre::MaterialPtr CMaterialOrganizer::getMaterialByName(const std::string& name) const {
    const auto found = m_materialIdsByName.find(name);
    return getMaterialById(found != m_materialIdsByName.end() ? found->second : name);
}

// Returns null for a name that is not in the map and does not try it as an id. The conversion
// depends on this: with such a fallback it would take the old material for its own converted copy
// and then remove it.
Ogre::MaterialPtr CMaterialOrganizer::getMaterialByLegacyName(const std::string& name) const {
    const auto found = m_materialIdsByName.find(name);
    return found != m_materialIdsByName.end() ? getMaterialById(found->second) : Ogre::MaterialPtr();
}

// An unknown name comes back unchanged, so the result is not proof that a material exists.
std::string CMaterialOrganizer::getMaterialIdByLegacyName(const std::string& name) const {
    const auto found = m_materialIdsByName.find(name);
    return found != m_materialIdsByName.end() ? found->second : name;
}

// Gives the first full name for display. A material without names shows its id, while an unknown
// id or an engine that is not running gives an empty string.
std::string CMaterialOrganizer::getMaterialNameById(const std::string& id) {
    if (id.empty() || !isOgreAlive())
        return std::string();
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(id, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!material)
        return std::string();
    const std::vector<std::string> names = namesOf(CMaterialAttributes::get(material.get()).m_fullNames);
    return names.empty() ? id : names.front();
}

// False means either that there is no such material or that it has no full names; the list is
// empty in both cases.
bool CMaterialOrganizer::getMaterialNamesById(const std::string& id, std::vector<std::string>& names) const {
    names.clear();
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    names = namesOf(CMaterialAttributes::get(material.get()).m_fullNames);
    return !names.empty();
}

// Without an organizer or a material of this id the answer is no.
bool CMaterialOrganizer::isMaterialEditable(const std::string& id) {
    CMaterialOrganizer* organizer = getOrganizer();
    if (!organizer)
        return false;
    const Ogre::MaterialPtr material = organizer->getMaterialById(id);
    return material && !CMaterialAttributes::get(material.get()).isReadOnly();
}

bool CMaterialOrganizer::isPresentMaterialInLibraryById(const std::string& id) const {
    std::vector<std::string> names;
    if (!getMaterialNamesById(id, names))
        return false;
    // Having names is not enough: the tree is searched for an entry with this id under one of
    // them, since a hidden material has names but is not put in the tree.
    for (const std::string& fullName : names) {
        CFindItemVisitor finder(id, fullName);
        m_root->visit(&finder, kEntering);
        if (finder.m_found)
            return true;
    }
    return false;
}

bool CMaterialOrganizer::isMaterialExist(const std::string& id, const std::string& fullName) const {
    std::vector<std::string> names;
    return getMaterialNamesById(id, names) && std::find(names.begin(), names.end(), fullName) != names.end();
}

// A read-only material needs only its entry in the library. A user's material must also have its
// script, named by the id, in the user folder, so one that was never saved does not count as
// present.
bool CMaterialOrganizer::isPresentMaterialById(const std::string& id) const {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    if (CMaterialAttributes::get(material.get()).isReadOnly())
        return isPresentMaterialInLibraryById(id);
    bool isDirectory = false;
    const std::string script =
        CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, id + m_saMaterialFileExtension);
    return CXFileManager::fileExistsAtPath(script, isDirectory) && !isDirectory && isPresentMaterialInLibraryById(id);
}

// ---- old user materials ----

std::string CMaterialOrganizer::getLegacyOriginMaterialFileName(const Ogre::MaterialPtr& material) {
    if (!material)
        return std::string();
    const std::string& origin = material->getOrigin();
    const std::string& name = material->getName();
    // A name starting with "/" has no part before it to name a file by.
    const size_t slash = name.find('/', 1);
    // An origin shorter than the 14 characters of the extension cannot be a script name. The file
    // is then derived from the first part of the name: "Chair/red" gives "Chair.zelk_material". A
    // longer origin is returned as it is.
    if (origin.size() < std::string(m_saMaterialFileExtension).size() && slash != std::string::npos)
        return name.substr(0, slash) + m_saMaterialFileExtension;
    return origin;
}

bool CMaterialOrganizer::isLegacyUserMaterial(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    return isLegacyUserMaterialFile(getLegacyOriginMaterialFileName(material), material->getName());
}

bool CMaterialOrganizer::isLegacyUserMaterialFile(const std::string& fileName, const std::string& materialName) {
    CGlobals* globals = CGlobals::getSingleton();
    // The test looks at the last two resource roots and needs at least one more before them.
    if (fileName.empty() || !globals || globals->getResourceRoots().size() < 3)
        return false;
    const auto& roots = globals->getResourceRoots();
    // With four roots this checks the indexes 2 and 3. The subtraction cannot wrap, as the size
    // was checked above.
    for (size_t i = roots.size() - 2; i < roots.size(); ++i) {
        for (const char* folder : {"/Materials/scripts/", "/Materials/scripts/old/"}) {
            const std::string path = roots[i].first + folder + fileName;
            if (!isFile(path))
                continue;
            // Without a material name, the existence of the file is enough.
            if (materialName.empty())
                return true;
            if (findMaterialBegining(readText(path), materialName, 0).first != std::string::npos)
                return true;
        }
    }
    return false;
}

// Finds the header line of a material and returns its offset and its length up to the line break,
// or npos and 0. In a text that begins with "material Wood" and a line break, the result for
// "Wood" is 0 and 13.
std::pair<size_t, size_t> CMaterialOrganizer::findMaterialBegining(const std::string& text, const std::string& name,
                                                                   size_t start) {
    static const std::string keyword = "material";
    const std::pair<size_t, size_t> none(std::string::npos, 0);
    size_t from = start;
    while (from < text.size()) {
        const size_t at = text.find(keyword, from);
        if (at == std::string::npos)
            return none;
        size_t scan = at + keyword.size();
        const size_t blanks = scan;
        while (scan < text.size() && (text[scan] == ' ' || text[scan] == '\t'))
            ++scan;
        // At least one blank must follow the keyword, which rules out longer words such as
        // "materials".
        if (scan == blanks) {
            from = scan;
            continue;
        }
        size_t lineEnd = text.find_first_of("\r\n", scan);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        std::string rest = text.substr(scan, lineEnd - scan);
        Ogre::StringUtil::trim(rest);
        // The whole rest of the line has to be the name, bare or in quotes. A search for "Wood"
        // therefore does not stop at "Wood/red".
        if (rest == name || rest == "\"" + name + "\"")
            return {at, lineEnd - at};
        from = lineEnd;
    }
    return none;
}

// Reads the names straight from the script text, without a parse by the engine. Everything behind
// the keyword up to the end of the line is taken as the quoted list, and the names of all
// materials in the text go into one list.
std::vector<std::string> CMaterialOrganizer::legacyNamesInScript(const std::string& text) {
    std::vector<std::string> names;
    const std::string keyword = m_saLegacyNamesKeyword;
    size_t at = 0;
    while ((at = text.find(keyword, at)) != std::string::npos) {
        size_t lineEnd = text.find_first_of("\r\n", at);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        for (std::string& name : namesOf(text.substr(at + keyword.size(), lineEnd - at - keyword.size())))
            names.push_back(std::move(name));
        at = lineEnd;
    }
    return names;
}

// ---- script files ----

bool CMaterialOrganizer::exportMaterialToString(const Ogre::MaterialPtr& material, std::string& out) {
    out.clear();
    if (!material)
        return false;
    Ogre::MaterialSerializer serializer;
    serializer.addListener(this);
    try {
        const CMaterialShadowSwitch own(material.get());
        serializer.queueForExport(material, true, false, material->getName());
        out = takeQueuedText(serializer);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        // The serializer lives on the stack. Places left behind under its address could be applied
        // to the text of a later one.
        m_skippedTechniqueBreaks.erase(&serializer);
        return false;
    }
    return !out.empty();
}

// Queues a material and returns in "data" and "fileName" the script that became complete through
// this call, if any. Queue A from a.zelk_material, then B from b.zelk_material: the second call
// returns A's text, and a call with an empty id returns B's. The result says whether a material
// was queued, not whether there is data to write.
bool CMaterialOrganizer::queueMaterialForExport(const std::string& id, std::shared_ptr<CXData>& data,
                                                std::string& fileName) {
    data.reset();
    fileName.clear();
    if (id.rfind("fx/", 0) == 0)
        return false;
    bool flush = id.empty();
    Ogre::MaterialPtr material;
    if (!id.empty())
        material = Ogre::MaterialManager::getSingleton().getByName(id, m_contentGroupName);
    std::string origin;
    if (material) {
        origin = material->getOrigin();
        // The queue holds materials of one origin at a time. This is decided before hidden
        // materials are dropped, so a hidden one from another script also flushes what is waiting.
        if (!m_exportFileName.empty() && m_exportFileName != origin)
            flush = true;
        // Without an origin there is no file to write to, and hidden materials are not exported
        // through the queue.
        if (origin.empty() || CMaterialAttributes::get(material.get()).isHidden())
            material.reset();
    }
    if (flush) {
        // Taken before the serializer is replaced, because the noted line breaks are found by its
        // address.
        const std::string text = takeQueuedText(*m_serializer);
        if (!text.empty()) {
            data = CXData::dataWithBytes(text.data(), text.size());
            fileName = m_exportFileName;
        }
        m_serializer = std::make_unique<Ogre::MaterialSerializer>();
        // The listener has to be added to each new serializer, otherwise the scripts would lack
        // the catalog's attributes and contain techniques of other schemes.
        m_serializer->addListener(this);
        m_exportFileName.clear();
    }
    if (!material)
        return false;
    if (m_exportFileName.empty())
        m_exportFileName = origin;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    const std::vector<std::string> names = namesOf(attributes.m_fullNames);
    try {
        const CMaterialShadowSwitch own(material.get());
        if (attributes.isReadOnly() && names.size() > 1) {
            // The references the user added are never written into a library material's script.
            const CMaterialAttributes kept = attributes;
            // The shortened list is set only for the export. The serializer asks for the
            // attributes while queueForExport runs, so the full list can be put back right after
            // it.
            attributes.m_fullNames = trimAndQuoteString(names.front());
            CMaterialAttributes::set(material.get(), attributes);
            m_serializer->queueForExport(material, false, false, material->getName());
            CMaterialAttributes::set(material.get(), kept);
        } else {
            m_serializer->queueForExport(material, false, false, material->getName());
        }
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
    }
    return true;
}

// Writes what queueMaterialForExport returned to the user's script folder. Missing data or an
// empty file name is the normal case of nothing being complete yet.
void CMaterialOrganizer::writeQueued(const std::shared_ptr<CXData>& data, const std::string& fileName) {
    if (!data || fileName.empty())
        return;
    // The file name is the origin of a material, which can come from a script's own name, so it
    // must be a single path component before it is joined to the folder.
    if (!isSafeFileStem(fileName)) {
        CXLogMessage(0, "CMaterialOrganizer: refused to write the material script \"%s\"", fileName.c_str());
        return;
    }
    const std::string path = CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, fileName);
    if (!data->appendToFile(path.c_str(), true))
        CXLogMessage(0, "CMaterialOrganizer: the material script %s could not be written", path.c_str());
}

// Parses a script from memory, registers its materials and, with saveAsUser, writes them to the
// temporary user folder. Without it, they exist only in the running engine. When saving, the
// result is true only if both the parse and the writing succeeded.
bool CMaterialOrganizer::importMaterialsFromData(const std::shared_ptr<CXData>& data, const std::string& name,
                                                 bool saveAsUser) {
    if (!data || data->length() == 0)
        return false;
    std::string streamName = name;
    // The name "chair.material" becomes "chair.zelk_material", so files written under this origin
    // have the new extension.
    if (CXFileManager::hasPathExtension(streamName, "material", false))
        streamName = CXFileManager::stringByDeletingPathExtension(streamName) + m_saMaterialFileExtension;
    // The name becomes the origin of the imported materials and the name of their script files.
    if (!isSafeFileStem(streamName)) {
        CXLogMessage(0, "CMaterialOrganizer: refused the material script \"%s\"", streamName.c_str());
        return false;
    }
    bool parsed = true;
    // While this is set, materialParsed collects the materials to save and convertLegacyMaterial
    // leaves the export queue alone.
    m_isImporting = true;
    m_importedMaterials.clear();
    try {
        // The stream only borrows the bytes, which outlive the parse.
        Ogre::DataStreamPtr stream(new Ogre::MemoryDataStream(streamName, const_cast<void*>(data->bytes()),
                                                              data->length(), false, true));
        Ogre::ScriptCompilerManager::getSingleton().parseScript(stream, m_contentGroupName);
    } catch (const Ogre::Exception& e) {
        CXLogOgreException(kSource, __LINE__, e.getDescription().c_str());
        parsed = false;
    }
    // Parsing a stream directly does not raise scriptParseEnded, so the report is made here. It
    // has to come before the import flag is cleared, and it also runs after an exception, so
    // entries do not stay behind for the next script.
    reportParsedMaterials();
    m_isImporting = false;
    std::vector<Ogre::MaterialPtr> imported;
    imported.swap(m_importedMaterials);
    if (!saveAsUser)
        return parsed;
    // The queue may hold what start-up left; it is written first, to the user's own scripts.
    std::shared_ptr<CXData> pending;
    std::string pendingFile;
    // Without this flush, the first imported material would push the waiting text out of the
    // queue, and writeTemp would put it in the temporary folder.
    queueMaterialForExport(std::string(), pending, pendingFile);
    writeQueued(pending, pendingFile);
    bool written = true;
    // A failed write is noted but does not stop the loop, so the other scripts are still written.
    const auto writeTemp = [&](const std::shared_ptr<CXData>& script, const std::string& fileName) {
        if (!script || fileName.empty())
            return;
        const std::string path = CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, fileName);
        if (!isSafeFileStem(fileName) || !script->appendToFile(path.c_str(), true)) {
            CXLogMessage(0, "CMaterialOrganizer: the material script %s could not be written", path.c_str());
            written = false;
        }
    };
    for (const Ogre::MaterialPtr& material : imported) {
        std::shared_ptr<CXData> script;
        std::string fileName;
        // Each call returns the script of the previous origin. The last one therefore needs the
        // flush with an empty id after the loop.
        queueMaterialForExport(material->getName(), script, fileName);
        writeTemp(script, fileName);
    }
    std::shared_ptr<CXData> last;
    std::string lastFile;
    queueMaterialForExport(std::string(), last, lastFile);
    writeTemp(last, lastFile);
    return parsed && written;
}

// Writes one material at once to a file named by its id, past the export queue. Unlike the queue,
// it writes all full names, also those added to a library material.
bool CMaterialOrganizer::saveMaterial(const Ogre::MaterialPtr& material, bool toTemp) {
    if (!material)
        return false;
    const std::string fileName = material->getName() + m_saMaterialFileExtension;
    if (!isSafeFileStem(material->getName())) {
        CXLogMessage(0, "CMaterialOrganizer: refused to write the material script \"%s\"", fileName.c_str());
        return false;
    }
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    const CMaterialAttributes kept = attributes;
    // The saved script describes an editable material, so the read-only flag is cleared for the
    // export only. The attributes are restored before the result is checked, so a failed export
    // leaves the material in memory unchanged.
    attributes.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(material.get(), attributes);
    std::string text;
    const bool exported = exportMaterialToString(material, text);
    CMaterialAttributes::set(material.get(), kept);
    if (!exported)
        return false;
    const std::string path = toTemp ? CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, fileName)
                                    : CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, fileName);
    const std::shared_ptr<CXData> data = CXData::dataWithBytes(text.data(), text.size());
    if (!data->writeToFile(path.c_str(), true)) {
        CXLogMessage(0, "CMaterialOrganizer: the material script %s could not be written", path.c_str());
        return false;
    }
    return true;
}

} // namespace zelkcore
