// Edits of the catalog: filing materials into categories, user and temporary materials, removing
// entries, and the built-in favourites. Each edit that writes a script changes nothing in memory
// when the write fails.
#include "Core/Materials/CMaterialOrganizer.h"

#include "Core/Import/CResourceMover.h"

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreSceneManager.h>
#include <OgreSubEntity.h>

#include <algorithm>
#include <set>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"

namespace zelkcore {

namespace {

bool fileExists(const std::string& path) {
    bool isDirectory = false;
    return CXFileManager::fileExistsAtPath(path, isDirectory) && !isDirectory;
}

// The user script and the temporary script share the same file name and differ only in the folder.
// Many methods below read a material's state from which of the two exists, so moving the file
// changes that state.
std::string userScriptOf(const std::string& id) {
    return CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts,
                                               id + CMaterialOrganizer::m_saMaterialFileExtension);
}

std::string tempScriptOf(const std::string& id) {
    return CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts,
                                                   id + CMaterialOrganizer::m_saMaterialFileExtension);
}

// The category path and the display name of a full name.
std::pair<std::string, std::string> splitFullName(const std::string& fullName) {
    // "Wood/Oak/Dark" gives "Wood/Oak" and "Dark"; a single part such as "Oak" gives an empty path
    // and "Oak". A name without parts gives two empty strings, which removeMaterialFromCategory
    // rejects by its test for an empty name.
    std::vector<std::string> parts = CBaseOrganizer::splitPath(fullName);
    if (parts.empty())
        return {};
    std::string name = parts.back();
    parts.pop_back();
    std::string path;
    for (const std::string& part : parts)
        path = path.empty() ? part : path + "/" + part;
    return {path, name};
}

// Moves a script between the user and the temporary folders, creating the target's folder.
bool moveScript(const std::string& from, const std::string& to) {
    CXFileManager::createDirectoryAtPath(CXFileManager::stringByDeletingLastPathComponent(to), true);
    // A file already at the target is removed first, so that the moved script replaces it. Undoing
    // and repeating an edit can bring the same id to the same folder more than once.
    if (fileExists(to))
        CXFileManager::removeItemAtPath(to);
    return CXFileManager::moveItemAtPathToPath(from, to);
}

} // namespace

// Three things must hold: the material names an origin, a file of that name lies in the temporary
// folder, and the catalog lists the id. The file is looked up by origin and not by id, so edits
// that change the origin also change this answer.
bool CMaterialOrganizer::isImportedTempMaterial(const std::string& id) const {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material || material->getOrigin().empty())
        return false;
    return fileExists(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, material->getOrigin())) &&
           isPresentMaterialInLibraryById(id);
}

// Chooses how a material gets a name in the catalog. A read-only one, or one that already has a
// user script, receives a further name. An imported temporary one is refused here and goes through
// convertTempToRegularMaterial instead. What is left is stored as a new user material.
bool CMaterialOrganizer::addMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    if (!CMaterialAttributes::get(material.get()).isReadOnly()) {
        if (fileExists(userScriptOf(id)))
            return addReferenceForMaterial(fullName, id);
        if (isImportedTempMaterial(id))
            return false;
        return addNewMaterial(fullName, id);
    }
    return addReferenceForMaterial(fullName, id);
}

// Adds one more full name to the material's own list, saves the script and only then files the
// entry. An empty name or one already in the list returns false with nothing changed, so a
// material cannot stand twice under the same name.
bool CMaterialOrganizer::addReferenceForMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    // An editable material needs a user script before it can have further names. This is why
    // convertTempToRegularMaterial moves the script before it calls this method.
    if (!attributes.isReadOnly() && !fileExists(userScriptOf(id)))
        return false;
    std::vector<std::string> names = splitQuotedList(attributes.m_fullNames);
    if (fullName.empty() || std::find(names.begin(), names.end(), fullName) != names.end())
        return false;
    const CMaterialAttributes before = attributes;
    // The new name goes to the end. The library's own name has to stay first, since
    // isReferenceToReadonlyMaterial takes the names after the first one as the user's.
    names.push_back(fullName);
    attributes.m_fullNames = quoteAndGlueStrings(names);
    CMaterialAttributes::set(material.get(), attributes);
    if (!saveMaterial(material, false)) {
        // The attributes were changed before the save because the script is written from the
        // material. When the write fails the old list is put back, and the catalog has not been
        // touched yet.
        CMaterialAttributes::set(material.get(), before);
        return false;
    }
    addCategoriesMaterialToLibrary(fullName, id, true);
    return true;
}

// Makes fullName the only name of the material and saves it as an editable user material. Names it
// had before are replaced, not extended, which is the difference from addReferenceForMaterial.
bool CMaterialOrganizer::addNewMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material || splitPath(fullName).empty())
        return false;
    const CMaterialAttributes before = CMaterialAttributes::get(material.get());
    const std::string origin = material->getOrigin();
    CMaterialAttributes attributes = before;
    attributes.m_fullNames = attributes.m_legacyNames = trimAndQuoteString(fullName);
    attributes.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(material.get(), attributes);
    // The origin becomes the id with the script extension, the same file name that userScriptOf
    // and tempScriptOf build. The old origin is kept aside because a failed save must restore it
    // along with the attributes.
    material->_notifyOrigin(id + m_saMaterialFileExtension);
    if (!saveMaterial(material, false)) {
        CMaterialAttributes::set(material.get(), before);
        material->_notifyOrigin(origin);
        return false;
    }
    addMaterialToLibrary(material);
    // The temporary script is removed only after the user script has been saved, so a failure at
    // any step before leaves the material with a script on disk.
    if (fileExists(tempScriptOf(id)))
        CXFileManager::removeItemAtPath(tempScriptOf(id));
    return true;
}

// Files the material under one name in memory alone: no script is written here, so there is no
// failed write to take back.
bool CMaterialOrganizer::addTempMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material || splitPath(fullName).empty())
        return false;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    attributes.m_fullNames = trimAndQuoteString(fullName);
    attributes.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(material.get(), attributes);
    material->_notifyOrigin(id + m_saMaterialFileExtension);
    addMaterialToLibrary(material);
    return true;
}

// Acts only on a material whose single script lies in the temporary folder; one with a user script
// returns false. Just the catalog entry goes, while the material and its temporary script remain.
bool CMaterialOrganizer::removeTempMaterial(const std::string& fullName, const std::string& id) {
    if (!getMaterialById(id) || !fileExists(tempScriptOf(id)) || fileExists(userScriptOf(id)))
        return false;
    return removeMaterialFromCategory(fullName, id, false);
}

// Takes the entry out of the category tree and then out of m_materialIdsByName, so that the two
// agree. If the category or the entry is not found it returns false before either is changed. The
// script and the names in the material's attributes are left to the caller.
bool CMaterialOrganizer::removeMaterialFromCategory(const std::string& fullName, const std::string& id,
                                                    bool removeFromEngine) {
    const auto [path, name] = splitFullName(fullName);
    CCategoryItem* category = findCategoryWithId(path);
    if (!category || name.empty())
        return false;
    CGUIDLibItem* item = category->findItem(name, id);
    if (!item || !category->removeItem(item))
        return false;
    m_materialIdsByName.erase(fullName);
    // The material itself goes only on request. The calls in this class pass false, since undo, a
    // failed restore or another entry may still need it.
    if (removeFromEngine) {
        if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr()) {
            Ogre::MaterialPtr material = getMaterialById(id);
            if (material) {
                material->unload();
                materials->remove(material);
            }
        }
    }
    return true;
}

// Walks the names held in the material's attributes, so it has to run before those are
// overwritten; replaceMaterial keeps to this order. The attributes and the script stay as they
// are, and only the catalog entries go.
bool CMaterialOrganizer::removeMaterialFromLibrary(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    const std::vector<std::string> names = splitQuotedList(CMaterialAttributes::get(material.get()).m_fullNames);
    bool result = false;
    for (const std::string& name : names)
        result = removeMaterialFromCategory(name, material->getName(), false);
    return result;
}

// Removes one name and decides what becomes of the script. An editable material with its last name
// gone has its script moved to the temporary folder. With names left, the script is saved again
// with the shorter list. A read-only material reduced to the library's own name loses its user
// script, which existed only to hold the added names.
bool CMaterialOrganizer::removeMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    const std::string userScript = userScriptOf(id), tempScript = tempScriptOf(id);
    const bool isTemp = !fileExists(userScript);
    if (isTemp && !fileExists(tempScript))
        return false; // a library material the user never filed anywhere
    const CMaterialAttributes before = CMaterialAttributes::get(material.get());
    std::vector<std::string> names = splitQuotedList(before.m_fullNames);
    const auto found = std::find(names.begin(), names.end(), fullName);
    // The size is counted before the removal here, so 1 means that the last name is going. Further
    // down the count comes after the erase, where 1 means that one name remains.
    if (!before.isReadOnly() && names.size() == 1) {
        if (isTemp)
            return removeMaterialFromCategory(fullName, id, false);
        if (fileExists(getPreviewsPath() + "/" + id + ".png"))
            CXFileManager::removeItemAtPath(getPreviewsPath() + "/" + id + ".png");
        // The material stays in the engine and its script in the temporary folder, so that undo
        // can file it again.
        if (!moveScript(userScript, tempScript))
            return false;
        return removeMaterialFromCategory(fullName, id, false);
    }
    if (found == names.end())
        return false;
    names.erase(found);
    CMaterialAttributes attributes = before;
    attributes.m_fullNames = quoteAndGlueStrings(names);
    CMaterialAttributes::set(material.get(), attributes);
    bool stored = true;
    // For a read-only material with the names "Wood/Oak" and "Favourites/Oak", removing the second
    // leaves one name, so the user script is deleted. With a third name two would remain, and the
    // script is saved instead.
    if (before.isReadOnly() && names.size() == 1 && !isTemp)
        stored = CXFileManager::removeItemAtPath(userScript); // only the library's own name is left
    else
        stored = saveMaterial(material, isTemp);
    // The entry is still in the catalog at this point, so putting the attributes back is enough to
    // undo the attempt.
    if (!stored) {
        CMaterialAttributes::set(material.get(), before);
        return false;
    }
    return removeMaterialFromCategory(fullName, id, false);
}

// Fills the favourites once and records that in the settings. A changed application build allows
// another try, but only while the category is empty, so favourites the user has chosen are not
// mixed with the predefined ones.
void CMaterialOrganizer::setupFavoritesCategory() {
    addCategory(m_saFavoritesCategoryPath);
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    if (settings->APGetIsMaterialFavoritesFilled() && !CSettings::mIsAppBuildChanged)
        return;
    std::vector<CObjPointer<CMaterialItem>> favourites;
    if (!getCategoryMaterials(m_saFavoritesCategoryPath, favourites) || !favourites.empty())
        return;
    for (const std::string& libraryId : splitQuotedList(mPredefMatItems)) {
        const CMaterialObjectGuidHelper helper(libraryId);
        // Entries that are not recognised as a material id, and ids the catalog has no name for,
        // are skipped, and the remaining ones are still filed.
        if (helper.m_kind == CMaterialObjectGuidHelper::kNone)
            continue;
        const std::string fullName = getMaterialNameById(helper.m_guid);
        if (fullName.empty())
            continue;
        // Only the last part of the name is kept: "Wood/Oak" becomes the favourites path followed
        // by "/Oak". A read-only library material gets this as a further name and so stays in its
        // own category too.
        addMaterial(std::string(m_saFavoritesCategoryPath) + "/" + splitFullName(fullName).second, helper.m_guid);
    }
    settings->APSetIsMaterialFavoritesFilled(true);
}

} // namespace zelkcore

namespace zelkcore {

namespace {

// Every (id, full name) of the entries in a category and its sub-categories.
void collectEntries(const CBaseOrganizer::CCategoryItem& category, const std::string& path,
                    std::vector<std::pair<std::string, std::string>>& out) {
    // Goes down into sub-categories and extends the path at each level, so the entry "Dark" in the
    // sub-category "Oak" of "Wood" comes out as "Wood/Oak/Dark". The names match the full names in
    // the attributes only if the first path is given without stray separators.
    for (const auto& item : category.m_items) {
        if (const auto* sub = dynamic_cast<const CBaseOrganizer::CCategoryItem*>(item.get()))
            collectEntries(*sub, path + "/" + sub->m_name, out);
        else if (const auto* entry = dynamic_cast<const CBaseOrganizer::CGUIDLibItem*>(item.get()))
            out.emplace_back(entry->m_guid, path + "/" + entry->m_name);
    }
}

// Whether an entity of any scene draws the material or one of its derived variants.
bool isDrawnInAScene(const std::string& id) {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root)
        return false;
    for (const auto& [name, manager] : root->getSceneManagers()) {
        for (const auto& [entityName, object] : manager->getMovableObjects("Entity")) {
            const auto* entity = static_cast<const Ogre::Entity*>(object);
            for (size_t i = 0; i < entity->getNumSubEntities(); ++i) {
                // A copy of the name is taken because the two cuts change the string in place.
                // With the suffixes gone, an entity that draws the version without culling counts
                // as drawing the base material, which must then stay in the engine.
                std::string used = entity->getSubEntity(i)->getMaterialName();
                CMaterialOrganizer::cutSuffix(used, CMaterialOrganizer::m_saNoCullSuffix);
                CMaterialOrganizer::cutReflectionSuffix(used);
                if (used == id)
                    return true;
            }
        }
    }
    return false;
}

} // namespace

// With removeMaterials set, the engine's materials are dealt with before the category goes,
// because their ids are read from its entries. The scripts on disk are not touched here.
bool CMaterialOrganizer::removeCategory(const std::string& path, bool removeMaterials) {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    if (removeMaterials) {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string prefix;
        // The path is split and joined again to bring it into the form of the full names, which
        // the prefix comparison below depends on.
        for (const std::string& part : splitPath(path))
            prefix = prefix.empty() ? part : prefix + "/" + part;
        collectEntries(*category, prefix, entries);
        // A material can stand several times inside the removed category; the set makes sure it is
        // examined and removed once.
        std::set<std::string> ids;
        for (const auto& entry : entries)
            ids.insert(entry.first);
        for (const std::string& id : ids) {
            Ogre::MaterialPtr material = getMaterialById(id);
            if (!material)
                continue;
            // A material that a scene still draws, or that stands in a category outside the
            // removed one, stays in the engine.
            bool filedElsewhere = false;
            for (const std::string& name : splitQuotedList(CMaterialAttributes::get(material.get()).m_fullNames))
                if (name.rfind(prefix + "/", 0) != 0)
                    filedElsewhere = true;
            if (filedElsewhere || isDrawnInAScene(id))
                continue;
            material->unload();
            Ogre::MaterialManager::getSingleton().remove(material);
        }
    }
    return CBaseOrganizer::removeCategory(path);
}

// Makes an imported temporary material a permanent one. The script is moved first and the textures
// follow; if the script cannot be moved, the textures are not moved either. An empty fullName
// means that the material keeps the names it has.
bool CMaterialOrganizer::convertTempToRegularMaterial(const std::string& fullName, const std::string& id) {
    if (!getMaterialById(id) || !isImportedTempMaterial(id))
        return false;
    if (!moveScript(tempScriptOf(id), userScriptOf(id)))
        return false;
    // A regular material must not lose its textures when the temporary mirror is erased.
    CResourceMover::moveMaterialTexturesFromTempToPermanentFolder(id);
    return fullName.empty() || addReferenceForMaterial(fullName, id);
}

// The way back from convertTempToRegularMaterial: the given name is taken from the attributes and
// the catalog, and the script goes to the temporary folder. With an empty fullName only the script
// moves. The return value is that of the move.
bool CMaterialOrganizer::convertRegularToTempMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    if (!fullName.empty()) {
        CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
        std::vector<std::string> names = splitQuotedList(attributes.m_fullNames);
        names.erase(std::remove(names.begin(), names.end(), fullName), names.end());
        removeMaterialFromCategory(fullName, id, false);
        attributes.m_fullNames = quoteAndGlueStrings(names);
        CMaterialAttributes::set(material.get(), attributes);
        // Saved to the user's folder before the move, so that the script arriving in the temporary
        // folder already lacks the removed name.
        saveMaterial(material, false);
    }
    return moveScript(userScriptOf(id), tempScriptOf(id));
}

// Wraps the text as data so that scripts held in memory take the same import as those from files.
// An empty script is ignored.
void CMaterialOrganizer::importMaterialsFromScript(const std::string& script, const std::string& streamName,
                                                   bool saveAsUser) {
    if (script.empty())
        return;
    importMaterialsFromData(CXData::dataWithBytes(script.data(), script.size()), streamName, saveAsUser);
}

// Listeners find this message by its literal text, so a change to the string has to be made on
// their side as well. The material's name serves as the key and the text as its value.
void CMaterialOrganizer::notifyMaterialLoaded(const std::string& name, const std::string& text) {
    if (name.empty())
        return;
    CXEventCenter::postNotification("Material Async Added Notification", nullptr, {{name, text}});
}

// False means either that there was no preview or that it could not be deleted.
bool CMaterialOrganizer::removeMaterialPreview(const std::string& id) {
    const std::string path = getPreviewsPath() + "/" + id + ".png";
    return fileExists(path) && CXFileManager::removeItemAtPath(path);
}

// Has to run before a new preview is parsed and again when the edit ends. Nothing needs removing
// from the categories, because the preview is not filed there.
void CMaterialOrganizer::removePreviewMaterial() {
    Ogre::MaterialPtr preview = getMaterialByName(m_saPreviewMaterialName);
    if (preview) {
        preview->unload();
        Ogre::MaterialManager::getSingleton().remove(preview);
    }
}

} // namespace zelkcore

namespace zelkcore {

// Applies an edited script to the material, or to a copy of it. newId goes in and out: equal to
// id, the material is changed in place; empty, an editable material is changed in place and a
// library material gets a new id, which is handed back; any other value names an existing material
// that takes over the entry.
bool CMaterialOrganizer::replaceMaterial(const std::string& id, const std::string& fullName, const std::string& script,
                                         std::string& newId) {
    // Asked at the start because the answer depends on the catalog listing the id. Once the
    // entries are removed during the replacement it would be false, and a temporary material would
    // be saved as a regular one.
    const bool wasTemp = isImportedTempMaterial(id);
    removePreviewMaterial();
    removeMaterialPreview(id);
    if (script.size() < 8)
        return false;
    // Only the header line is exchanged. "material abc" followed by a line break and the body
    // becomes "material", the preview's name and the same body. The text is cut at the line break,
    // so the rest of the header line goes with the old name. A carriage return is accepted for
    // text without line feeds.
    const size_t header = script.find("material");
    if (header == std::string::npos)
        return false;
    size_t lineBreak = script.find('\n', header);
    if (lineBreak == std::string::npos)
        lineBreak = script.find('\r', header);
    if (lineBreak == std::string::npos)
        return false;
    // The edited definition is parsed as the editor's own material, which the catalog never files.
    const std::string rewritten = std::string("material ") + m_saPreviewMaterialName + script.substr(lineBreak);
    importMaterialsFromScript(rewritten, "preview_mat01.zelk_material", false);
    // The previous preview was removed above, so a result here can only come from this script. A
    // script that did not parse into a material gives null, and the edited material has not been
    // touched yet.
    const Ogre::MaterialPtr preview = Ogre::MaterialManager::getSingleton().getByName(m_saPreviewMaterialName, m_contentGroupName);
    if (!preview)
        return false;
    CMaterialAttributes edited = CMaterialAttributes::get(preview.get());
    // The edited text may carry the read-only mark of the material it started from. It is cleared
    // because these attributes are later given to an editable material.
    edited.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(preview.get(), edited);

    // The edit replaces the definition of the material itself; a failed save puts it back.
    const auto replaceInPlace = [&]() {
        Ogre::MaterialPtr material = getMaterialByName(id);
        if (!material)
            return false;
        const CMaterialAttributes before = CMaterialAttributes::get(material.get());
        // The clone holds the old definition under a name of its own until the save has succeeded.
        // Its attributes are copied by a separate call so that it matches the material in those as
        // well.
        const Ogre::MaterialPtr kept = material->clone(id + "/replaced");
        CMaterialAttributes::copy(material.get(), kept.get());
        // The entries go while the attributes still list the old names. After the edited
        // attributes are set, names that the edit dropped could no longer be found.
        removeMaterialFromLibrary(material);
        const std::string origin = material->getOrigin();
        preview->copyDetailsTo(material);
        // The definition is copied from the preview, but the material keeps its own origin, by
        // which isImportedTempMaterial finds the temporary script. The same line follows the copy
        // back from the clone.
        material->_notifyOrigin(origin);
        // The edited script may hold several passes or techniques built for the view's schemes:
        // the catalog keeps one default technique of one pass, as its other edits leave it.
        convertMaterialToCompatible(material, false);
        CMaterialAttributes attributes = edited;
        CMaterialAttributes::set(material.get(), attributes);
        const bool saved = saveMaterial(material, wasTemp);
        if (!saved) {
            kept->copyDetailsTo(material);
            material->_notifyOrigin(origin);
            CMaterialAttributes::set(material.get(), before);
        }
        // Runs after success and failure alike: the attributes hold either the edited names or the
        // old ones by now, so the entries always match the definition in use. The clone is then no
        // longer needed and is destroyed.
        addMaterialToLibrary(material);
        Ogre::MaterialPtr spare = kept;
        destroyRemoveOgreMaterial(spare);
        return saved;
    };

    bool done = false;
    if (newId == id) {
        done = replaceInPlace();
    } else if (isMaterialEditable(id)) {
        if (!newId.empty()) {
            // The entry moves from one material to another: the name is taken from id and added to
            // newId. No definition changes here, and the edited script is not applied to either
            // material.
            removeMaterial(fullName, id);
            done = addReferenceForMaterial(fullName, newId);
        } else {
            newId = id;
            done = replaceInPlace();
            const std::string noCull = id + m_saNoCullSuffix;
            // A version without culling is brought up to date only if it exists already. A fresh
            // one is built under a passing name and copied into the existing object, so whatever
            // holds that object sees the new definition without being reassigned.
            if (done && getMaterialById(noCull)) {
                const std::string fresh = noCull + "_temp";
                if (cloneMaterialWithNoCulling(id, fresh)) {
                    Ogre::MaterialPtr variant = getMaterialById(noCull);
                    Ogre::MaterialPtr clone = getMaterialById(fresh);
                    variant->unload();
                    clone->copyDetailsTo(variant);
                    destroyRemoveOgreMaterial(clone);
                }
            }
        }
    } else {
        // A library material stays as shipped: the edit becomes a user material of its own.
        Ogre::MaterialPtr created;
        if (newId.empty()) {
            newId = IfcGloballyUniqueId::generateGUID();
            created = preview->clone(newId);
            convertMaterialToCompatible(created, false);
            // Starts from new attributes and not from the edited ones, so the copy carries
            // fullName as its only name and none of the library's other names.
            CMaterialAttributes attributes;
            attributes.m_fullNames = trimAndQuoteString(fullName);
            CMaterialAttributes::set(created.get(), attributes);
            created->_notifyOrigin(newId + m_saMaterialFileExtension);
            if (!saveMaterial(created, false)) {
                destroyRemoveOgreMaterial(created);
                // Clearing newId tells the caller that no material was made. Leaving the generated
                // value would hand back an id with nothing behind it.
                newId.clear();
                created.reset();
            }
        } else {
            created = getMaterialById(newId);
            // A material named by newId is taken back into use: its script must lie in the
            // temporary folder, where removeMaterial puts it, and is moved to the user's folder.
            // If that fails, the catalog stays as it was.
            if (created && !moveScript(tempScriptOf(newId), userScriptOf(newId)))
                created.reset();
        }
        if (created) {
            // The old name is removed only once the replacement exists and has its script in the
            // user's folder, so a failure before this leaves the library's entry in place.
            removeMaterial(fullName, id);
            addMaterialToLibrary(created);
            done = true;
        }
    }
    removePreviewMaterial();
    return done;
}

} // namespace zelkcore
