// Material scripts that reach the catalog after start-up from files and content packs, the
// user's materials collected for a backup, and restoring them with a way back: a restore that
// fails puts the user's scripts back as they were.
#include "Core/Materials/CMaterialUtils.h"
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <set>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialScriptCheck.h"

namespace zelkcore {

namespace {

bool hasScriptExtension(const std::string& name) {
    return CXFileManager::hasPathExtension(name, "zelk_material", false) ||
           CXFileManager::hasPathExtension(name, "material", false);
}

bool isFile(const std::string& path) {
    bool isDirectory = false;
    return CXFileManager::fileExistsAtPath(path, isDirectory) && !isDirectory;
}

// The names are sorted because a directory listing has no promised order; sorting makes the
// imports that use this list run in the same sequence each time. The result holds bare file names,
// so callers add the folder again. A folder that happens to be named like a script, such as
// "old.material", is dropped by the isFile test.
std::vector<std::string> scriptsIn(const std::string& folder) {
    std::vector<std::string> names, scripts;
    CXFileManager::contentsOfDirectoryAtPath(folder, names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (hasScriptExtension(name) && isFile(folder + "/" + name))
            scripts.push_back(name);
    return scripts;
}

// The first texture of the material that is not the reflection layer.
std::string textureNameOf(const Ogre::MaterialPtr& material) {
    // The search goes technique by technique, pass by pass, unit by unit, and stops at the first
    // match. Shadow units and units without a texture name are passed over as well. An empty
    // result means there is no such texture, and backupLibrary then backs up the script alone.
    for (const Ogre::Technique* technique : material->getTechniques())
        for (const Ogre::Pass* pass : technique->getPasses())
            for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                if (unit->getName() != "Reflection" && !CMaterialUtils::isShadowTextureUnit(unit) &&
                    !unit->getTextureName().empty())
                    return unit->getTextureName();
    return std::string();
}

// Works for files and folders alike; isDirectory is there only because the query needs it. A path
// that does not exist is left alone, so callers can use this without testing first.
void removeIfPresent(const std::string& path) {
    bool isDirectory = false;
    if (CXFileManager::fileExistsAtPath(path, isDirectory))
        CXFileManager::removeItemAtPath(path);
}

} // namespace

std::string CMaterialOrganizer::constructUserMaterialSubPath(const std::string& name) {
    return std::string("/Materials/scripts/") + name + m_saMaterialFileExtension;
}

std::string CMaterialOrganizer::constructUserTextureSubPath(const std::string& name) {
    return "/Materials/textures/" + name;
}

// True for an extra name that was filed for a read-only material, false for the name it came with.
// With the names "Wood/Oak" and "Favourites/Oak", the second gives true and the first gives false.
bool CMaterialOrganizer::isReferenceToReadonlyMaterial(const std::string& id, const std::string& fullName) {
    const Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(id, Ogre::RGN_AUTODETECT);
    if (!material)
        return false;
    const CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    if (!attributes.isReadOnly())
        return false;
    const std::vector<std::string> names = splitQuotedList(attributes.m_fullNames);
    // The first name in the list is the library's own, so the search starts at the second. The min
    // keeps the start inside the range when the list is empty, where names.begin() + 1 would run
    // past the end.
    return std::find(names.begin() + std::min<size_t>(1, names.size()), names.end(), fullName) != names.end();
}

bool CMaterialOrganizer::isHiddenMaterial(const std::string& name) {
    if (!getOrganizer())
        return false;
    const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name, Ogre::RGN_AUTODETECT);
    return material && CMaterialAttributes::get(material.get()).isHidden();
}

// The map runs from full name to id, but the pairs come out as (id, full name). A material filed
// under several names appears once for each of them, so callers that work per material have to
// merge the ids themselves.
void CMaterialOrganizer::collectUserMaterials(std::vector<std::pair<std::string, std::string>>& out) const {
    out.clear();
    for (const auto& [fullName, id] : m_materialIdsByName) {
        if (fullName == m_saPreviewMaterialName)
            continue;
        // An entry counts as the user's when its material is editable or when the name is an added
        // reference to a read-only one. The library's own entries fail both tests, which keeps
        // them out of backups and out of the removals made before a restore.
        if (!isMaterialEditable(id) && !isReferenceToReadonlyMaterial(id, fullName))
            continue;
        if (isImportedTempMaterial(id))
            continue;
        out.emplace_back(id, fullName);
    }
}

// Takes a collected list and not the map itself, because removeMaterialFromCategory erases from
// m_materialIdsByName and would disturb a loop over it. The false keeps the materials in the
// engine, so that they can be filed again later.
void CMaterialOrganizer::removeMaterialsFromCategories(const std::vector<std::pair<std::string, std::string>>& materials) {
    for (const auto& [id, fullName] : materials)
        if (isMaterialEditable(id) || isReferenceToReadonlyMaterial(id, fullName))
            removeMaterialFromCategory(fullName, id, false);
}

// Stops at the first refused script or when the progress callback cancels, and returns false.
// Files handled before that point stay imported; undoing them is the caller's task, as
// restoreLibrary does. A script that cannot be read is skipped without failing the import, and
// names without a script extension do not count as progress.
bool CMaterialOrganizer::importMaterialsFromFiles(const std::string& folder, const std::vector<std::string>& names,
                                                  FileOperationProgressCallback* progress) {
    for (const std::string& name : names) {
        if (!hasScriptExtension(name))
            continue;
        const std::shared_ptr<CXData> stored = CXData::dataWithContentsOfFile((folder + "/" + name).c_str());
        // The engine's compiler sees a script from outside only as the check wrote it out.
        std::string why;
        // A null result here has two causes, a file that could not be read and a script that was
        // refused. Testing stored together with data tells them apart, so that only a refusal ends
        // the import.
        const std::shared_ptr<CXData> data = stored ? CMaterialScriptCheck::rewrittenScript(*stored, &why) : nullptr;
        if (stored && !data) {
            CXLogMessage(0, "CMaterialOrganizer: the material script '%s' is refused: %s", name.c_str(), why.c_str());
            return false;
        }
        if (data) {
            const std::string id = CXFileManager::stringByDeletingPathExtension(name);
            // A material the engine holds already keeps its definition; its file is not rewritten
            // from memory, so a restored script is never replaced by the one it restores over.
            const bool known = static_cast<bool>(getMaterialById(id));
            // The lookup for known has to come before this call. Afterwards a material that the
            // import has just created could not be told from one the engine held before.
            importMaterialsFromData(data, name, false);
            if (!known) {
                if (const Ogre::MaterialPtr material = getMaterialById(id)) {
                    // A new material is written to the user's folder first, and only then is its
                    // script in the temporary folder removed. isImportedTempMaterial looks for a
                    // file there, so one left behind could make collectUserMaterials pass over the
                    // material.
                    saveMaterial(material, false);
                    removeIfPresent(
                        CResourceLocator::constructTempUserPath(CResourceLocator::MaterialScripts, id + m_saMaterialFileExtension));
                }
            }
        }
        // The callback is asked after the file has been handled, so the file during which the user
        // cancels is already imported.
        if (progress && progress->shouldCancelWhileProcessedFiles(1))
            return false;
    }
    return true;
}

void CMaterialOrganizer::importMaterialsFromAdditionalContents(const std::vector<std::pair<std::string, int>>& roots) {
    for (const auto& [root, kind] : roots) {
        if (kind != 2)
            continue;
        const std::string folder = root + "/Materials/scripts";
        for (const std::string& name : scriptsIn(folder)) {
            const std::shared_ptr<CXData> stored = CXData::dataWithContentsOfFile((folder + "/" + name).c_str());
            std::string why;
            const std::shared_ptr<CXData> data = stored ? CMaterialScriptCheck::rewrittenScript(*stored, &why) : nullptr;
            // A refused script is logged and the loop goes on with the next one, so one bad script
            // in a content pack does not hold back the others. importMaterialsFromFiles is
            // stricter and stops there.
            if (stored && !data)
                CXLogMessage(0, "CMaterialOrganizer: the material script '%s' of '%s' is refused: %s", name.c_str(),
                             root.c_str(), why.c_str());
            else
                importMaterialsFromData(data, name, false);
        }
    }
}

// Joins the exported scripts into one text and writes it in a single step. Null entries, ids the
// engine does not know and materials that fail to export are left out, and the return value
// reports the file write alone.
bool CMaterialOrganizer::dumpMaterials(const std::string& path, const std::vector<std::shared_ptr<CMaterialInfo>>& materials) {
    std::string text;
    for (const std::shared_ptr<CMaterialInfo>& info : materials) {
        if (!info)
            continue;
        const Ogre::MaterialPtr material =
            Ogre::MaterialManager::getSingleton().getByName(info->m_materialId, Ogre::RGN_AUTODETECT);
        if (!material)
            continue;
        const CMaterialAttributes kept = CMaterialAttributes::get(material.get());
        CMaterialAttributes readOnly = kept;
        readOnly.m_flags |= CMaterialAttributes::kReadOnly;
        // The flag is set on the live material because the export reads from it; the text then
        // carries the read-only mark. The kept attributes go back right after the export, whether
        // it worked or not, so the running catalog sees no change.
        CMaterialAttributes::set(material.get(), readOnly);
        std::string script;
        const bool exported = exportMaterialToString(material, script);
        CMaterialAttributes::set(material.get(), kept);
        if (exported)
            text += script;
    }
    return CXFileManager::writeToFileAtomically(path.c_str(), text.data(), text.size());
}

// A failed item does not end the backup: it is noted through omit, the loop goes on, and the
// result turns false. The omitted list may be null when the caller needs only the yes or no.
bool CMaterialOrganizer::backupLibrary(const BackupFileFunction& backupFile, std::vector<std::string>* omitted) {
    std::vector<std::pair<std::string, std::string>> users;
    collectUserMaterials(users);
    // The set reduces the entries to one per material. A material filed under three names gives
    // three pairs but one id, and so one script in the backup.
    std::set<std::string> ids;
    for (const auto& entry : users)
        ids.insert(entry.first);
    std::set<std::string> backedUpTextures;
    bool complete = true;
    const auto omit = [&](const std::string& path) {
        complete = false;
        if (omitted)
            omitted->push_back(path);
    };
    for (const std::string& id : ids) {
        const Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(id, Ogre::RGN_AUTODETECT);
        if (!material) {
            CXLogMessage(0, "CMaterialOrganizer: can not get material by id %s", id.c_str());
            omit(constructUserMaterialSubPath(id));
            continue;
        }
        // The textures of the shipped content come back with it and stay out; one found in the
        // user's folder or in a content pack is asked for from the user's folder, so that a pack's
        // texture the backup cannot hold is named among the omissions. The script is backed up
        // either way.
        const std::string texture = textureNameOf(material);
        const unsigned outsideTheShippedContent = CResourceLocator::SkipApplicationResources |
                                                  CResourceLocator::SkipContentBundle | CResourceLocator::SilentMiss;
        // A texture shared by several materials is handed over once. Only successes are
        // remembered, so a texture that fails is tried again for the next material that uses it
        // and can be listed in omitted more than once.
        if (!texture.empty() && !backedUpTextures.count(texture) &&
            CResourceLocator::getResourceLocation(CResourceLocator::Textures, texture, nullptr,
                                                  outsideTheShippedContent)) {
            if (backupFile(constructUserTextureSubPath(texture))) {
                backedUpTextures.insert(texture);
            } else {
                CXLogMessage(0, "CMaterialOrganizer: can not find texture %s in user folder while backing up",
                             texture.c_str());
                omit(constructUserTextureSubPath(texture));
            }
        }
        if (!backupFile(constructUserMaterialSubPath(id))) {
            CXLogMessage(0, "CMaterialOrganizer: can not find material file %s in user folder while backing up",
                         constructUserMaterialSubPath(id).c_str());
            omit(constructUserMaterialSubPath(id));
        }
    }
    return complete;
}

void CMaterialOrganizer::refileUserScripts(const std::string& folder, FileOperationProgressCallback* progress) {
    importMaterialsFromFiles(folder, scriptsIn(folder), progress);
    // Emptied categories go after the import, when it is known which ones the scripts still fill.
    // The favourites category is added last so that it exists even when nothing is filed in it.
    removeEmptyCategories();
    addCategory(m_saFavoritesCategoryPath);
}

bool CMaterialOrganizer::replaceMaterials(const std::string& source, const std::string& target,
                                          FileOperationProgressCallback* progress) {
    std::vector<std::pair<std::string, std::string>> users;
    collectUserMaterials(users);
    // The catalog entries go before the files are replaced, while the materials in memory still
    // describe the old library. From here on a false return leaves the catalog without these
    // entries, and restoreLibrary has to bring them back.
    removeMaterialsFromCategories(users);
    if (!replaceContent(source, target, PathFilter(), progress))
        return false;
    if (!importMaterialsFromFiles(target, scriptsIn(target), progress))
        return false;
    // Deleting the folder and creating it anew clears the previews in one go, since they were
    // drawn for the replaced materials.
    removeIfPresent(getPreviewsPath());
    CXFileManager::createDirectoryAtPath(getPreviewsPath(), true);
    removeEmptyCategories();
    addCategory(m_saFavoritesCategoryPath);
    return true;
}

bool CMaterialOrganizer::restoreLibrary(const std::string& backupRoot, bool replace,
                                        FileOperationProgressCallback* progress) {
    const std::string source = backupRoot + "/Materials/scripts";
    const std::string target = CResourceLocator::getUserResourcePath() + "/Materials/scripts";
    // The user's scripts as they are, to go back to when the restore fails half-way.
    const std::string recovery = CResourceLocator::getUserResourcePath() + "/Temp/Materials/scripts.recovery";
    // A recovery folder left from an earlier run is removed first. Otherwise the merge would mix
    // its old scripts with the present ones, and a failed restore would put both back.
    removeIfPresent(recovery);
    if (!CXFileManager::createDirectoryAtPath(recovery, true) ||
        !mergeContentRecursively(target, recovery, PathFilter(), nullptr)) {
        CXLogMessage(0, "CMaterialOrganizer: the user's materials could not be kept aside; nothing restored");
        CXFileManager::removeItemAtPath(recovery);
        return false;
    }
    std::vector<std::pair<std::string, std::string>> before;
    // Taken before replaceMaterials removes these entries. The failure path needs both the full
    // names, to file them again, and the ids, to recognise what the restore added.
    collectUserMaterials(before);
    std::set<std::string> knownIds;
    for (const auto& entry : before)
        knownIds.insert(entry.first);

    const bool restored = replace ? replaceMaterials(source, target, progress)
                                  : importMaterialsFromFiles(source, scriptsIn(source), progress);
    if (restored) {
        CXFileManager::removeItemAtPath(recovery);
        // The restored scripts no longer match what the recorded edits would undo.
        if (m_undoManager)
            m_undoManager->removeAllActions();
        return true;
    }
    // Back to the state before: the scripts, and the entries of the catalog.
    CXLogMessage(0, "CMaterialOrganizer: restoring the materials failed; the user's materials are put back");
    std::vector<std::pair<std::string, std::string>> now;
    collectUserMaterials(now);
    // Only entries whose id was not there before are removed. For example, with ids A and B before
    // and A, B and C now, C goes and the other two stay.
    for (const auto& [id, fullName] : now)
        if (!knownIds.count(id))
            removeMaterialFromCategory(fullName, id, false);
    removeIfPresent(target);
    // The target was deleted just before, so the recovery folder takes its place whole and no
    // restored script is left among the user's. If the move fails, the recovery folder is kept and
    // the log names it, as it then holds the only copy made here.
    if (!CXFileManager::moveItemAtPathToPath(recovery, target))
        CXLogMessage(0, "CMaterialOrganizer: the user's materials stay in %s", recovery.c_str());
    // The entries are filed again from memory, which works because their materials were kept in
    // the engine when the entries were removed. The findItem test skips entries that are still in
    // place, as happens after a failed import without replace, so none is filed twice.
    for (const auto& [id, fullName] : before) {
        std::vector<std::string> parts = splitPath(fullName);
        if (parts.empty() || !getMaterialById(id))
            continue;
        const std::string name = parts.back();
        const CCategoryItem* category = findCategoryWithId(fullName.substr(0, fullName.rfind('/')));
        if (!category || !category->findItem(name, id))
            addCategoriesMaterialToLibrary(fullName, id, true);
    }
    removeEmptyCategories();
    addCategory(m_saFavoritesCategoryPath);
    return false;
}

// Rebuilds the user's part of the catalog from the scripts now on disk. It moves no files itself,
// so the scripts folder must already hold the state to return to.
void CMaterialOrganizer::rollbackRestoring() {
    std::vector<std::pair<std::string, std::string>> users;
    collectUserMaterials(users);
    removeMaterialsFromCategories(users);
    refileUserScripts(CResourceLocator::getUserResourcePath() + "/Materials/scripts", nullptr);
}

} // namespace zelkcore
