// Edits of the catalog: filing materials into categories, user and temporary materials, removing
// entries, and the built-in favourites. Each edit that writes a script changes nothing in memory
// when the write fails.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>

#include <algorithm>

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"

namespace zelkcore {

namespace {

bool fileExists(const std::string& path) {
    bool isDirectory = false;
    return CXFileManager::fileExistsAtPath(path, isDirectory) && !isDirectory;
}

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
    if (fileExists(to))
        CXFileManager::removeItemAtPath(to);
    return CXFileManager::moveItemAtPathToPath(from, to);
}

} // namespace

bool CMaterialOrganizer::isImportedTempMaterial(const std::string& id) const {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material || material->getOrigin().empty())
        return false;
    return fileExists(CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, material->getOrigin())) &&
           isPresentMaterialInLibraryById(id);
}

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

bool CMaterialOrganizer::addReferenceForMaterial(const std::string& fullName, const std::string& id) {
    const Ogre::MaterialPtr material = getMaterialById(id);
    if (!material)
        return false;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    if (!attributes.isReadOnly() && !fileExists(userScriptOf(id)))
        return false;
    std::vector<std::string> names = splitQuotedList(attributes.m_fullNames);
    if (fullName.empty() || std::find(names.begin(), names.end(), fullName) != names.end())
        return false;
    const CMaterialAttributes before = attributes;
    names.push_back(fullName);
    attributes.m_fullNames = quoteAndGlueStrings(names);
    CMaterialAttributes::set(material.get(), attributes);
    if (!saveMaterial(material, false)) {
        CMaterialAttributes::set(material.get(), before);
        return false;
    }
    addCategoriesMaterialToLibrary(fullName, id, true);
    return true;
}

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
    material->_notifyOrigin(id + m_saMaterialFileExtension);
    if (!saveMaterial(material, false)) {
        CMaterialAttributes::set(material.get(), before);
        material->_notifyOrigin(origin);
        return false;
    }
    addMaterialToLibrary(material);
    if (fileExists(tempScriptOf(id)))
        CXFileManager::removeItemAtPath(tempScriptOf(id));
    return true;
}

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

bool CMaterialOrganizer::removeTempMaterial(const std::string& fullName, const std::string& id) {
    if (!getMaterialById(id) || !fileExists(tempScriptOf(id)) || fileExists(userScriptOf(id)))
        return false;
    return removeMaterialFromCategory(fullName, id, false);
}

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

bool CMaterialOrganizer::removeMaterialFromLibrary(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    const std::vector<std::string> names = splitQuotedList(CMaterialAttributes::get(material.get()).m_fullNames);
    bool result = false;
    for (const std::string& name : names)
        result = removeMaterialFromCategory(name, material->getName(), false);
    return result;
}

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
    if (before.isReadOnly() && names.size() == 1 && !isTemp)
        stored = CXFileManager::removeItemAtPath(userScript); // only the library's own name is left
    else
        stored = saveMaterial(material, isTemp);
    if (!stored) {
        CMaterialAttributes::set(material.get(), before);
        return false;
    }
    return removeMaterialFromCategory(fullName, id, false);
}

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
        if (helper.m_kind == CMaterialObjectGuidHelper::kNone)
            continue;
        const std::string fullName = getMaterialNameById(helper.m_guid);
        if (fullName.empty())
            continue;
        addMaterial(std::string(m_saFavoritesCategoryPath) + "/" + splitFullName(fullName).second, helper.m_guid);
    }
    settings->APSetIsMaterialFavoritesFilled(true);
}

} // namespace zelkcore
