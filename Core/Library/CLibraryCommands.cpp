/*
 * Carries out edits of the object library and the material catalog in a way that can be undone. A
 * command changes its organizer first and, once that has worked, registers a record holding the
 * arguments of the opposite command. Invoking the record runs that command on the organizer's undo
 * commands, which registers a record in turn, so undo and redo share the same code. The file of an
 * object that leaves the library is moved to a temporary path, from where undo fetches it. Object
 * commands work on m_library, while material commands ask for the current CMaterialOrganizer on
 * each call.
 */
#include "Core/Library/CLibraryCommands.h"

#include "Core/Import/CResourceMover.h"

#include <algorithm>

#include "Core/Commands/Undo/CUndoAction.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CMaterialOrganizer.h"

namespace zelkcore {

namespace {

// "Chairs/Office/Stool" gives "Chairs/Office". A name without a slash lies in no category and
// gives an empty string.
std::string categoryOf(const std::string& fullName) {
    const size_t slash = fullName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fullName.substr(0, slash);
}

void postSearchTabChanged() {
    CXEventCenter::postNotification("Search Tab Changed", nullptr);
}

// Replaces a file that is already at the target. When there is nothing to move, the target is left
// alone, which lets callers pass previews that may not exist. No result is returned, so a caller
// that depends on the move has to look at the files afterwards.
void moveFile(const std::string& from, const std::string& to) {
    if (!CXFileManager::fileExistsAtPath(from))
        return;
    CXFileManager::createParentDirectoryForPath(to);
    if (CXFileManager::fileExistsAtPath(to))
        CXFileManager::removeItemAtPath(to);
    CXFileManager::moveItemAtPathToPath(from, to);
}

// Null when there is no material organizer; the records then do nothing when invoked.
CLibraryCommands* catalogUndoCommands() {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    return catalog ? catalog->getUndoCommands() : nullptr;
}

// Every record calls back into the undo-recording commands of its organizer.
CLibraryCommands* undoCommandsOf(CLibraryOrganizer* library) {
    return library ? library->getUndoCommands() : nullptr;
}

// Registered by deleteLibraryObjects. Invoking it brings the objects back through addLibObject,
// which registers a CUndoActionDeleteObject for the way forward again.
class CUndoActionAddObject : public CUndoAction {
public:
    CUndoActionAddObject(CLibraryOrganizer* library,
                         std::vector<CLibraryCommands::CCommandsInternalLibObjectInfo> infos, std::string name)
        : m_library(library), m_infos(std::move(infos)), m_name(std::move(name)) {}
    void Invoke() override {
        if (CLibraryCommands* commands = undoCommandsOf(m_library))
            commands->addLibObject(m_infos, m_name);
    }

private:
    // Not owned: the organizer has to outlive the records that point to it, here and in the other
    // object records.
    CLibraryOrganizer* m_library;
    std::vector<CLibraryCommands::CCommandsInternalLibObjectInfo> m_infos;
    std::string m_name;
};

// The counterpart of CUndoActionAddObject, registered whenever objects were added or brought back.
// Its pairs are library id and full name, so only the placements that were added are removed.
class CUndoActionDeleteObject : public CUndoAction {
public:
    CUndoActionDeleteObject(CLibraryOrganizer* library, CLibraryCommands::IdList pairs, std::string name)
        : m_library(library), m_pairs(std::move(pairs)), m_name(std::move(name)) {}
    void Invoke() override {
        if (CLibraryCommands* commands = undoCommandsOf(m_library))
            commands->deleteLibraryObjects(m_pairs, m_name);
    }

private:
    CLibraryOrganizer* m_library;
    CLibraryCommands::IdList m_pairs;
    std::string m_name;
};

// What is needed to reverse an edit. The id and the new full name say where the object is after
// the edit, and the fields marked old are the values that go back into it.
struct EditObjData {
    std::string m_name;
    std::string m_newFullName;
    std::string m_id;
    // The edit leaves the replaced preview under this token, so passing the same token again swaps
    // the two previews back.
    std::string m_previewToken;
    std::string m_oldDescription;
    std::string m_oldKeywords;
    std::string m_oldVendorName;
    std::string m_oldFullName;
    // The original id when the edit produced an object with another id, otherwise empty. Invoke
    // hands it over as the starting value of newId.
    std::string m_secondId;
};

class CUndoActionEditObject : public CUndoAction {
public:
    CUndoActionEditObject(CLibraryOrganizer* library, EditObjData data) : m_library(library), m_data(std::move(data)) {}
    void Invoke() override {
        CLibraryCommands* commands = undoCommandsOf(m_library);
        if (!commands)
            return;
        // A local copy, because the command writes its result into the argument and the stored
        // data must not change with it.
        std::string newId = m_data.m_secondId;
        // The current name goes in as the name to look up and the old one as the name to set, the
        // reverse of the recorded edit.
        commands->editLibraryObject(m_data.m_id, m_data.m_newFullName, m_data.m_oldFullName, m_data.m_oldDescription,
                                    m_data.m_oldKeywords, m_data.m_oldVendorName, m_data.m_previewToken, m_data.m_name,
                                    newId);
    }

private:
    CLibraryOrganizer* m_library;
    EditObjData m_data;
};

struct SubstituteObjData {
    std::string m_name;
    std::string m_fullName;
    std::string m_id;
    std::string m_oldProductId;
    std::string m_previewToken;
    // Holds the former product data in memory for as long as the record exists, since the library
    // has the new data by then.
    std::shared_ptr<CXData> m_oldProductData;
    std::string m_secondId;
};

// Calls the same command that registered it, with the former product id and data, so that the
// record created in turn holds the newer product again.
class CUndoActionSubstituteObject : public CUndoAction {
public:
    CUndoActionSubstituteObject(CLibraryOrganizer* library, SubstituteObjData data)
        : m_library(library), m_data(std::move(data)) {}
    void Invoke() override {
        CLibraryCommands* commands = undoCommandsOf(m_library);
        if (!commands)
            return;
        std::string newId = m_data.m_secondId;
        commands->substituteLibraryObject(m_data.m_id, m_data.m_fullName, m_data.m_oldProductId, m_data.m_previewToken,
                                          m_data.m_oldProductData, m_data.m_name, newId);
    }

private:
    CLibraryOrganizer* m_library;
    SubstituteObjData m_data;
};

class CUndoActionMoveObject : public CUndoAction {
public:
    CUndoActionMoveObject(CLibraryOrganizer* library, std::string name, std::string fullName, std::string id,
                          unsigned destination, unsigned source)
        : m_library(library), m_name(std::move(name)), m_fullName(std::move(fullName)), m_id(std::move(id)),
          m_destination(destination), m_source(source) {}
    void Invoke() override {
        // The two positions are passed in exchanged order. After a move from 2 to 5 the record
        // holds destination 5 and source 2, and invoking it moves the object from 5 back to 2.
        if (CLibraryCommands* commands = undoCommandsOf(m_library))
            commands->moveLibraryObject(m_id, m_fullName, m_destination, m_source, m_name);
    }

private:
    CLibraryOrganizer* m_library;
    std::string m_name;
    std::string m_fullName;
    std::string m_id;
    unsigned m_destination;
    unsigned m_source;
};

// Category records: `add` chooses the direction, `material` the organizer.
class CUndoActionCategory : public CUndoAction {
public:
    CUndoActionCategory(CLibraryOrganizer* library, std::string name, std::string path, bool add, bool material)
        : m_library(library), m_name(std::move(name)), m_path(std::move(path)), m_add(add), m_material(material) {}
    void Invoke() override {
        // The library pointer matters only for object categories; a material record goes through
        // the catalog whatever that pointer is.
        CLibraryCommands* commands = m_material ? catalogUndoCommands() : undoCommandsOf(m_library);
        if (!commands)
            return;
        if (m_material)
            m_add ? commands->addMaterialCategory(m_path, m_name) : commands->removeMaterialCategory(m_path, m_name);
        else
            m_add ? commands->addLibraryCategory(m_path, m_name) : commands->removeLibraryCategory(m_path, m_name);
    }

private:
    CLibraryOrganizer* m_library;
    std::string m_name;
    std::string m_path;
    bool m_add;
    bool m_material;
};

// Material records: `add` puts the pairs back, else takes them away.
class CUndoActionMaterials : public CUndoAction {
public:
    CUndoActionMaterials(CLibraryCommands::IdList pairs, std::string name, bool add)
        : m_pairs(std::move(pairs)), m_name(std::move(name)), m_add(add) {}
    void Invoke() override {
        CLibraryCommands* commands = catalogUndoCommands();
        if (!commands)
            return;
        // The command demands a list for what it added. Nobody needs it here, since the command
        // registers its own record.
        CLibraryCommands::IdList out;
        m_add ? commands->addMaterials(m_pairs, m_name, out) : commands->removeMaterials(m_pairs, m_name);
    }

private:
    CLibraryCommands::IdList m_pairs;
    std::string m_name;
    bool m_add;
};

// The shortest leading part of the path that the organizer does not have yet: adding the path
// makes every category from there on, so undoing it takes that one (with what lies below).
std::string firstMissingCategory(const CBaseOrganizer& organizer, const std::string& path) {
    // With "A" present and "A/B" not, the path "A/B/C" gives "A/B". If all the parts are present,
    // the whole path is returned.
    std::string prefix;
    for (const std::string& part : CBaseOrganizer::splitPath(path)) {
        prefix = prefix.empty() ? part : prefix + "/" + part;
        if (!organizer.isPresentCategory(prefix))
            return prefix;
    }
    return path;
}

// The four temporary-material commands by kind, so one record type serves them all.
enum class TempKind { Add, Remove, ToRegular, ToTemp };

// The kind names what Invoke will do, which is the opposite of the command that registered the
// record: addTempMaterial registers Remove, and convertTempToRegularMaterial registers ToTemp.
class CUndoActionTempMaterial : public CUndoAction {
public:
    CUndoActionTempMaterial(TempKind kind, std::string name, std::string fullName, std::string id)
        : m_kind(kind), m_name(std::move(name)), m_fullName(std::move(fullName)), m_id(std::move(id)) {}
    void Invoke() override {
        CLibraryCommands* commands = catalogUndoCommands();
        if (!commands)
            return;
        switch (m_kind) {
        case TempKind::Add:
            commands->addTempMaterial(m_fullName, m_id, m_name);
            break;
        case TempKind::Remove:
            commands->removeTempMaterial(m_fullName, m_id, m_name);
            break;
        case TempKind::ToRegular:
            commands->convertTempToRegularMaterial(m_fullName, m_id, m_name);
            break;
        case TempKind::ToTemp:
            commands->convertRegularToTempMaterial(m_fullName, m_id, m_name);
            break;
        }
    }

private:
    TempKind m_kind;
    std::string m_name;
    std::string m_fullName;
    std::string m_id;
};

// Holds the script the material had before the change. Invoking it sets that script and thereby
// records the one it replaces.
class CUndoActionSetMaterialScript : public CUndoAction {
public:
    CUndoActionSetMaterialScript(std::string id, std::string fullName, std::string script, std::string startId,
                                 std::string name)
        : m_id(std::move(id)), m_fullName(std::move(fullName)), m_script(std::move(script)),
          m_startId(std::move(startId)), m_name(std::move(name)) {}
    void Invoke() override {
        if (CLibraryCommands* commands = catalogUndoCommands())
            commands->setMaterialScript(m_id, m_fullName, m_script, m_startId, m_name);
    }

private:
    std::string m_id;
    std::string m_fullName;
    std::string m_script;
    std::string m_startId;
    std::string m_name;
};

// The library ids of the pairs, joined as a quoted list.
std::string libraryIds(const CLibraryCommands::IdList& pairs) {
    std::vector<std::string> ids;
    for (const auto& [id, fullName] : pairs)
        ids.push_back(CMaterialObjectGuidHelper::createObjectFullNameGuid(fullName, id));
    return CBaseOrganizer::quoteAndGlueStrings(ids);
}

} // namespace

CLibraryCommands::CLibraryCommands(CLibraryOrganizer* library, CUndoManager* manager)
    : m_library(library), m_undoManager(manager) {}

CLibraryCommands::~CLibraryCommands() = default;

CUndoManager* CLibraryCommands::getUndoManager() const {
    return m_undoManager ? m_undoManager : getFakeUndoManager();
}

// Called after a change has succeeded, so that no record exists for something that did not happen.
// The records carry the same name along and pass it on, which keeps the action name equal through
// undo and redo.
void CLibraryCommands::registerRecord(const std::string& name, const std::shared_ptr<CUndoAction>& record) {
    CUndoManager* manager = getUndoManager();
    manager->setActionName(name.c_str());
    manager->registerUndo(record);
}

void CLibraryCommands::sendNotification(const std::string& notification, const std::string& categoryPath) {
    // For "Chairs/Office" the sub-view name is "Chairs" and the full path goes along unchanged. An
    // empty path gives an empty sub-view name.
    const std::vector<std::string> parts = CBaseOrganizer::splitPath(categoryPath);
    CXEventCenter::postNotification(
        notification, nullptr,
        {{"subviewName", parts.empty() ? std::string() : parts.front()},
         {"fullCategoryPath", categoryPath},
         {"CategoryPrefixGuid", CMaterialObjectGuidHelper::createCategoryPrefixGuid(categoryPath)}});
}

void CLibraryCommands::postObjectsAdded(const IdList& pairs) {
    // One notification covers all the objects, while the catalog change is posted once per pair,
    // so a category that received two objects is announced twice.
    CXEventCenter::postNotification("Library Object Added", nullptr, {{"ItemsPrefixedGuids", libraryIds(pairs)}});
    for (const auto& pair : pairs)
        sendNotification("Library Catalog Changed", categoryOf(pair.second));
    postSearchTabChanged();
}

// ---- objects ----

bool CLibraryCommands::deleteLibraryObjects(const IdList& objects, const std::string& name) {
    if (objects.empty() || !m_library)
        return false;
    std::vector<CLibraryOrganizer::ResultRemoveObjInfo> results;
    m_library->removeLibraryObjects(objects, results);
    std::vector<CCommandsInternalLibObjectInfo> undo;
    for (const auto& result : results) {
        std::string tempName;
        // The files are parked only when the organizer reports the last place of the object.
        // Otherwise the temporary name stays empty, and addLibObject takes that as the sign that
        // just a placement has to be put back.
        if (result.m_lastPlace) {
            // A fresh name for each deletion keeps the parked file apart from those of other
            // deletions. The preview is parked under the id of the object instead, and
            // addLibObject looks for each of them accordingly.
            tempName = IfcGloballyUniqueId::generateGUID();
            moveFile(m_library->constructUserObjectFilePath(result.m_guid),
                     m_library->constructUserObjectTempFilePath(tempName));
            moveFile(m_library->constructUserObjectPreviewFilePath(result.m_guid),
                     m_library->constructUserObjectPreviewTempFilePath(result.m_guid));
        }
        // Entries are put in front, so the list is the reverse of the removal: A, B, C removed in
        // this order come back as C, B, A. That way an index noted after earlier removals can fit
        // again.
        undo.insert(undo.begin(),
                    CCommandsInternalLibObjectInfo(result.m_guid, result.m_fullName, tempName, int(result.m_index)));
    }
    if (!undo.empty())
        registerRecord(name, std::make_shared<CUndoActionAddObject>(m_library, undo, name));
    for (const auto& result : results)
        sendNotification("Library Catalog Changed", categoryOf(result.m_fullName));
    postSearchTabChanged();
    return true;
}

bool CLibraryCommands::addLibraryObjects(const std::vector<CNewLibObjectInfo>& infos, const std::string& name,
                                         IdList& out) {
    if (!m_library)
        return false;
    // The caller's list may already have entries. If it holds 2 and this call appends 3, only
    // those 3 go into the undo record and the notifications.
    const size_t first = out.size();
    for (const CNewLibObjectInfo& info : infos) {
        // A name counts as taken when this same id is already placed under it.
        const std::string fullName = uniqueFullName(info.m_fullName, [&](const std::string& candidate) {
            return m_library->isObjectExist(info.m_id, candidate);
        });
        const std::string id = m_library->addObject(info.m_id, fullName, info.m_product, info.m_description,
                                                    info.m_keywords, info.m_vendorName, info.m_data, info.m_index);
        // An empty id means that the object was not added. It is left out while the others go on,
        // and the call fails only if none was added.
        if (!id.empty())
            out.emplace_back(id, fullName);
    }
    if (out.size() == first)
        return false;
    const IdList added(out.begin() + std::ptrdiff_t(first), out.end());
    registerRecord(name, std::make_shared<CUndoActionDeleteObject>(m_library, added, name));
    postObjectsAdded(added);
    return true;
}

// The way back from a deletion. An entry with a temporary file name gets its parked files moved
// back and is loaded again; one without it only gets its placement back. What really returned is
// collected in `kept`, and only that is recorded and announced.
bool CLibraryCommands::addLibObject(const std::vector<CCommandsInternalLibObjectInfo>& infos, const std::string& name) {
    if (!m_library)
        return false;
    IdList kept;
    for (const CCommandsInternalLibObjectInfo& info : infos) {
        if (!info.m_tempFileName.empty()) {
            moveFile(m_library->constructUserObjectPreviewTempFilePath(info.m_id),
                     m_library->constructUserObjectPreviewFilePath(info.m_id));
            const std::string file = m_library->constructUserObjectFilePath(info.m_id);
            const std::string parked = m_library->constructUserObjectTempFilePath(info.m_tempFileName);
            // The parked file replaces whatever is at the regular path. Without a parked file the
            // regular one is left alone, as it may be the very file to load.
            if (CXFileManager::fileExistsAtPath(parked)) {
                CXFileManager::createParentDirectoryForPath(file);
                if (CXFileManager::fileExistsAtPath(file))
                    CXFileManager::removeItemAtPath(file);
                CXFileManager::moveItemAtPathToPath(parked, file);
            }
            // The object is read from wherever its file now is; without a file it is not reported
            // back as if it were there.
            if (!m_library->isObjectExist(info.m_id, info.m_fullName) && CXFileManager::fileExistsAtPath(file))
                m_library->initFromFile(info.m_id, file, info.m_fullName, info.m_index);
            // The mesh clean may have set the object's meshes aside meanwhile: they come back with
            // it, or the next start would erase them. An object whose meshes cannot come back
            // stays out, its file parked again and the temporary meshes kept.
            if (m_library->isObjectExist(info.m_id, info.m_fullName) &&
                !CResourceMover::findAndMoveTempResourcesToPermanentFolder(
                    m_library->getProductDataForObjectId(info.m_id))) {
                // The list is required by the call but not used: this removal takes back a step of
                // the current command and gets no record.
                std::vector<CLibraryOrganizer::ResultRemoveObjInfo> removed;
                m_library->removeLibraryObjects({{info.m_id, info.m_fullName}}, removed);
                // A parked file that is still there is not overwritten.
                if (!CXFileManager::fileExistsAtPath(parked))
                    moveFile(file, parked);
                moveFile(m_library->constructUserObjectPreviewFilePath(info.m_id),
                         m_library->constructUserObjectPreviewTempFilePath(info.m_id));
                continue;
            }
            // Asked again because loading the file may have failed; only an object the library now
            // knows is reported.
            if (m_library->isObjectExist(info.m_id, info.m_fullName))
                kept.emplace_back(info.m_id, info.m_fullName);
        } else if (m_library->addReferenceForObject(info.m_id, info.m_fullName, info.m_index)) {
            // The object itself was never removed in this case, so there are no files to bring
            // back.
            kept.emplace_back(info.m_id, info.m_fullName);
        }
    }
    // With nothing brought back there is nothing to undo, so neither a record nor a notification
    // is made.
    if (kept.empty())
        return false;
    registerRecord(name, std::make_shared<CUndoActionDeleteObject>(m_library, kept, name));
    postObjectsAdded(kept);
    return true;
}

bool CLibraryCommands::editLibraryObject(const std::string& id, const std::string& fullName,
                                         const std::string& newFullName, const std::string& description,
                                         const std::string& keywords, const std::string& vendorName,
                                         const std::string& previewToken, const std::string& name, std::string& newId) {
    if (!m_library)
        return false;
    const CLibraryOrganizer::ObjectPtr record = m_library->getObjectById(id);
    if (!record)
        return false;
    // Copied before the update, because the record is the object that is about to be updated and
    // undo needs the former values.
    const std::string oldDescription = record->m_description;
    const std::string oldKeywords = record->m_keywords;
    const std::string oldVendorName = record->m_vendorName;
    if (!m_library->updateLibraryObject(id, fullName, newFullName, description, keywords, vendorName,
                                        !previewToken.empty(), newId))
        return false;
    // A newId that is set after the update means that the edit went into an object of that id. The
    // preview and the undo record then have to refer to this one and not to the id passed in.
    const std::string target = newId.empty() ? id : newId;
    if (!previewToken.empty() &&
        CXFileManager::fileExistsAtPath(m_library->constructUserObjectPreviewTempFilePath(previewToken))) {
        const std::string tokenTemp = m_library->constructUserObjectPreviewTempFilePath(previewToken);
        const std::string tokenPath = m_library->constructUserObjectPreviewFilePath(previewToken);
        const std::string targetPath = m_library->constructUserObjectPreviewFilePath(target);
        // The three moves swap two files by way of the token's regular path: the new preview steps
        // aside, the current one takes its temporary place, and the new one becomes the object's
        // preview. The old preview ends up where the new one was, so undo with the same token
        // reverses the swap. If the object had no preview, the second move does nothing.
        moveFile(tokenTemp, tokenPath);
        moveFile(targetPath, tokenTemp);
        moveFile(tokenPath, targetPath);
    }
    // The new placement keeps the category of the old one (a rename never moves an entry).
    std::string stored = newFullName;
    if (newId.empty() && !record->isContainFullName(stored)) {
        const std::string category = categoryOf(fullName);
        // Editing "Chairs/Stool" with the new name "Tables/Bench" is recorded as "Chairs/Bench",
        // which is the name undo must look for. A name without a category is recorded as just its
        // last part.
        stored = (category.empty() ? std::string() : category + "/") + CXFileManager::lastPathComponent(newFullName);
    }
    // The old full name is the one passed in. The last field is the original id only if a new one
    // was made, so undo can lead back to it.
    EditObjData data{name,          stored,         target,
                     previewToken,  oldDescription, oldKeywords,
                     oldVendorName, fullName,       newId.empty() ? std::string() : id};
    registerRecord(name, std::make_shared<CUndoActionEditObject>(m_library, data));
    std::vector<std::string> categories;
    // Objects can lie in several categories, and each of them shows the changed entry. If the edit
    // made a second object, its categories are told as well.
    if (m_library->getObjectCategories(id, categories))
        for (const std::string& category : categories)
            sendNotification("Library Catalog Changed", category);
    if (!newId.empty() && m_library->getObjectCategories(newId, categories))
        for (const std::string& category : categories)
            sendNotification("Library Catalog Changed", category);
    postSearchTabChanged();
    // The change is made and recorded: it is reported as made.
    return true;
}

bool CLibraryCommands::substituteLibraryObject(const std::string& id, const std::string& fullName,
                                               const std::string& productId, const std::string& previewToken,
                                               const std::shared_ptr<CXData>& productData, const std::string& name,
                                               std::string& newId) {
    if (!m_library)
        return false;
    const CLibraryOrganizer::ObjectPtr record = m_library->getObjectById(id);
    if (!record)
        return false;
    // The product, its data and the read-only mark are all taken before the update, which may
    // change them. The former data goes into the undo record.
    const std::string oldProduct = record->m_product;
    const std::shared_ptr<CXData> oldData = m_library->getProductDataForObjectId(id);
    const bool wasReadOnly = record->m_readOnly;
    if (!m_library->updateObjectProduct(id, fullName, productId, productData, newId))
        return false;
    // For an object that was read-only the preview files are left as they are.
    if (!wasReadOnly) {
        if (newId.empty()) {
            const std::string tokenTemp = m_library->constructUserObjectPreviewTempFilePath(previewToken);
            const std::string tokenPath = m_library->constructUserObjectPreviewFilePath(previewToken);
            const std::string targetPath = m_library->constructUserObjectPreviewFilePath(id);
            if (!previewToken.empty()) {
                // The same swap as in editLibraryObject: afterwards the token's temporary path
                // holds the former preview for undo.
                moveFile(tokenTemp, tokenPath);
                moveFile(targetPath, tokenTemp);
                moveFile(tokenPath, targetPath);
            }
        } else {
            const std::string preview = m_library->constructUserObjectPreviewFilePath(id);
            if (CXFileManager::fileExistsAtPath(preview))
                CXFileManager::removeItemAtPath(preview);
        }
    }
    // Undo has to start from the object that now carries the new product, so the new id is stored
    // when there is one, with the original id beside it.
    SubstituteObjData data{name,         fullName, newId.empty() ? id : newId,        oldProduct,
                           previewToken, oldData,  newId.empty() ? std::string() : id};
    registerRecord(name, std::make_shared<CUndoActionSubstituteObject>(m_library, data));
    std::vector<std::string> categories;
    if (m_library->getObjectCategories(id, categories))
        for (const std::string& category : categories)
            sendNotification("Library Catalog Changed", category);
    if (!newId.empty() && m_library->getObjectCategories(newId, categories))
        for (const std::string& category : categories)
            sendNotification("Library Catalog Changed", category);
    postSearchTabChanged();
    return true;
}

bool CLibraryCommands::moveLibraryObject(const std::string& id, const std::string& fullName, unsigned source,
                                         unsigned destination, const std::string& name) {
    // The positions are unsigned here and passed to the organizer as int. A refused move leaves no
    // record and posts nothing.
    if (!m_library || !m_library->moveLibraryObject(id, fullName, int(source), int(destination)))
        return false;
    registerRecord(name, std::make_shared<CUndoActionMoveObject>(m_library, name, fullName, id, destination, source));
    sendNotification("Library Catalog Changed", categoryOf(fullName));
    postSearchTabChanged();
    return true;
}

// ---- object categories ----

bool CLibraryCommands::addLibraryCategory(const std::string& path, const std::string& name) {
    if (!m_library)
        return false;
    // Has to be found before addCategory, because afterwards no part of the path is missing any
    // more. When "A/B/C" is added and only "A" exists, the record names "A/B", and undo removes
    // that with "C" inside it; recording the full path would leave "A/B" behind.
    const std::string made = firstMissingCategory(*m_library, path);
    if (!m_library->addCategory(path))
        return false;
    registerRecord(name, std::make_shared<CUndoActionCategory>(m_library, name, made, false, false));
    sendNotification("Library Category Added", path);
    return true;
}

// Removes a user category from the inside out: sub-categories first, then the objects in it, then
// the category itself. Each part registers its own record, so undoing them in reverse makes the
// category first and then fills it. Categories that are not the user's are refused.
bool CLibraryCommands::removeLibraryCategory(const std::string& path, const std::string& name) {
    bool isUser = false;
    if (!m_library || !m_library->isUserCategory(path, isUser) || !isUser)
        return false;
    std::vector<CBaseOrganizer::BasicItemInfo> subcategories;
    if (!m_library->collectCategories(path, subcategories, 0))
        return false;
    for (const auto& subcategory : subcategories)
        removeLibraryCategory(subcategory.m_path, name);
    std::vector<CBaseOrganizer::BasicItemInfo> objects;
    if (!m_library->getItemsInfoForCategory(path, objects))
        return false;
    IdList pairs;
    // Taken from the back so that removing one object does not shift those still to come. Objects
    // at 0, 1 and 2 are passed as 2, 1, 0; deleteLibraryObjects reverses the order of its results
    // for undo, so they return as 0, 1, 2.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        pairs.emplace_back(it->m_id, it->m_path);
    if (!pairs.empty())
        deleteLibraryObjects(pairs, name);
    return removeLibCategory(path, name);
}

bool CLibraryCommands::removeLibCategory(const std::string& path, const std::string& name) {
    const bool removed = m_library && m_library->removeCategory(path);
    // Recorded only if the category is really gone, while the notifications are posted in both
    // cases.
    if (removed)
        registerRecord(name, std::make_shared<CUndoActionCategory>(m_library, name, path, true, false));
    sendNotification("Library Category Deleted", path);
    postSearchTabChanged();
    return removed;
}

// ---- material categories ----

bool CLibraryCommands::addMaterialCategory(const std::string& path, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (path.empty() || !catalog)
        return false;
    // As for object categories, this must come before the category is added.
    const std::string made = firstMissingCategory(*catalog, path);
    if (!catalog->addCategory(path))
        return false;
    // The last argument selects the material organizer, so the library pointer is only carried
    // along.
    registerRecord(name, std::make_shared<CUndoActionCategory>(m_library, name, made, false, true));
    postSearchTabChanged();
    CXEventCenter::postNotification("Material View Update Notification", nullptr);
    sendNotification("Material Category Added", path);
    return true;
}

// Like removeLibraryCategory, but the records are collected in one undo group. The recursion opens
// a group of its own for each sub-category inside the outer one, and a call that is refused at the
// start opens none.
bool CLibraryCommands::removeMaterialCategory(const std::string& path, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    bool isUser = false;
    if (!catalog || !catalog->isUserCategory(path, isUser) || !isUser)
        return false;
    CUndoManager* manager = getUndoManager();
    // From here on each way out must end the group, the early return below included, or later
    // records would land in it.
    manager->beginUndoGrouping();
    // Sub-categories go first, each with its own record, so that undo brings every one back.
    std::vector<CBaseOrganizer::BasicItemInfo> subcategories;
    if (catalog->collectCategories(path, subcategories, 0))
        for (const auto& subcategory : subcategories)
            removeMaterialCategory(subcategory.m_path, name);
    int count = 0;
    if (catalog->getCountObjects(path, count) && count > 0) {
        std::vector<CBaseOrganizer::BasicItemInfo> materials;
        if (!catalog->getItemsInfoForCategory(path, materials)) {
            // The sub-categories may be gone by now, and closing the group keeps their records
            // available for undo.
            manager->endUndoGrouping(true);
            return false;
        }
        IdList pairs;
        for (const auto& material : materials)
            pairs.emplace_back(material.m_id, material.m_path);
        removeMaterials(pairs, name);
    }
    // Comes after the contents, whose records are then older than that of the category; undo makes
    // the category again before the materials return to it.
    const bool removed = catalog->removeCategory(path, false);
    if (removed) {
        registerRecord(name, std::make_shared<CUndoActionCategory>(m_library, name, path, true, true));
        postSearchTabChanged();
        CXEventCenter::postNotification("Material View Update Notification", nullptr);
        sendNotification("Material Category Removed", path);
    }
    manager->endUndoGrouping(true);
    return removed;
}

// Works through the list entry by entry: a material that cannot be removed is passed over and does
// not stop the rest.
bool CLibraryCommands::removeMaterials(const IdList& materials, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog)
        return false;
    IdList removed;
    for (const auto& [id, fullName] : materials) {
        // Without an id the material cannot be identified, so the entry is skipped.
        if (id.empty())
            continue;
        if (catalog->isImportedTempMaterial(id)) {
            // A temporary import is taken out as such, with a record of its own.
            removeTempMaterial(fullName, id, name);
            continue;
        }
        if (catalog->removeMaterial(fullName, id))
            removed.emplace_back(id, fullName);
    }
    // Only regular materials are counted here. Temporary imports have already registered their own
    // records in the loop and must not enter this one, since undo would add them back as regular
    // materials.
    if (removed.empty())
        return false;
    registerRecord(name, std::make_shared<CUndoActionMaterials>(removed, name, true));
    postSearchTabChanged();
    CXEventCenter::postNotification("Material Removed Notification", nullptr);
    return true;
}

// `out` is emptied before the materials are read, so the two must not be the same list. On return
// it holds the ids with the names really used, which can differ from those asked for.
bool CLibraryCommands::addMaterials(const IdList& materials, const std::string& name, IdList& out) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    out.clear();
    if (materials.empty() || !catalog)
        return false;
    // Converted imports are kept apart until the record is made, because each has registered its
    // own record; in the common one they would be undone twice.
    IdList converted;
    for (const auto& material : materials) {
        const std::string& id = material.first;
        const std::string& fullName = material.second;
        if (id.empty())
            continue;
        // A name is taken only if this same id already has it.
        const std::string unique = uniqueFullName(fullName, [&](const std::string& candidate) {
            std::vector<std::string> names;
            return catalog->getMaterialNamesById(id, names) &&
                   std::find(names.begin(), names.end(), candidate) != names.end();
        });
        if (catalog->isImportedTempMaterial(id)) {
            // A temporary import becomes a regular material, with a record of its own.
            if (convertTempToRegularMaterial(unique, id, name))
                converted.emplace_back(id, unique);
        } else if (catalog->addMaterial(unique, id)) {
            out.emplace_back(id, unique);
        }
    }
    if (!out.empty())
        registerRecord(name, std::make_shared<CUndoActionMaterials>(out, name, false));
    // Joined only after the record above was built. From here on the converted materials count as
    // added, for the notification and for the result.
    out.insert(out.end(), converted.begin(), converted.end());
    std::vector<std::string> ids;
    for (const auto& [id, fullName] : out)
        ids.push_back(CMaterialObjectGuidHelper::createMaterialFullNameGuid(fullName, id));
    CXEventCenter::postNotification("Material Added Notification", nullptr,
                                    {{"ItemsPrefixedGuids", CBaseOrganizer::quoteAndGlueStrings(ids)}});
    postSearchTabChanged();
    return !out.empty();
}

bool CLibraryCommands::addTempMaterial(const std::string& fullName, const std::string& id, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog || !catalog->addTempMaterial(fullName, id))
        return false;
    // Undo has to take the material out as a temporary one, hence the kind Remove and not a
    // CUndoActionMaterials record.
    registerRecord(name, std::make_shared<CUndoActionTempMaterial>(TempKind::Remove, name, fullName, id));
    postSearchTabChanged();
    CXEventCenter::postNotification("Material View Update Notification", nullptr);
    return true;
}

bool CLibraryCommands::removeTempMaterial(const std::string& fullName, const std::string& id, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog || !catalog->removeTempMaterial(fullName, id))
        return false;
    // Also reached from removeMaterials, where this record stands beside the common one for
    // regular materials.
    registerRecord(name, std::make_shared<CUndoActionTempMaterial>(TempKind::Add, name, fullName, id));
    postSearchTabChanged();
    CXEventCenter::postNotification("Material View Update Notification", nullptr);
    return true;
}

bool CLibraryCommands::convertTempToRegularMaterial(const std::string& fullName, const std::string& id,
                                                    const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog || !catalog->convertTempToRegularMaterial(fullName, id))
        return false;
    // Posts no notification itself; addMaterials, which calls it for temporary imports, posts one
    // for its whole list.
    registerRecord(name, std::make_shared<CUndoActionTempMaterial>(TempKind::ToTemp, name, fullName, id));
    return true;
}

bool CLibraryCommands::convertRegularToTempMaterial(const std::string& fullName, const std::string& id,
                                                    const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog || !catalog->convertRegularToTempMaterial(fullName, id))
        return false;
    // The reverse of convertTempToRegularMaterial. Undo and redo alternate between these two, each
    // registering the kind that leads to the other.
    registerRecord(name, std::make_shared<CUndoActionTempMaterial>(TempKind::ToRegular, name, fullName, id));
    return true;
}

bool CLibraryCommands::setMaterialScript(const std::string& id, const std::string& fullName, const std::string& script,
                                         const std::string& startId, const std::string& name) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog)
        return false;
    const Ogre::MaterialPtr material = catalog->getMaterialById(id);
    std::string oldScript;
    // The former script is exported before anything is replaced. If that fails, the change is
    // refused, as it could not be undone.
    if (!material || !catalog->exportMaterialToString(material, oldScript))
        return false;
    // The organizer can change this id. If it is empty afterwards, the material kept the id it was
    // called with, and that one is used from here on.
    std::string outId = startId;
    if (!catalog->replaceMaterial(id, fullName, script, outId))
        return false;
    if (outId.empty())
        outId = id;
    // Undo acts on the resulting id with the old script, and gets the same starting id as this
    // call did.
    registerRecord(name, std::make_shared<CUndoActionSetMaterialScript>(outId, fullName, oldScript, startId, name));
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->updateSceneManagersAfterMaterialsChange();
    postSearchTabChanged();
    CXEventCenter::postNotification("Material Changed Notification", nullptr,
                                    {{outId, CBaseOrganizer::quoteAndGlueStrings(std::vector<std::string>{fullName})}});
    return true;
}

// The id is settled by the organizer, so the record and the notification are built after the
// material has been saved. Undo removes the material under that id and the full name passed in.
bool CLibraryCommands::createAndSaveMaterial(const Ogre::MaterialPtr& material, const std::string& fullName,
                                             std::string& id) {
    CMaterialOrganizer* catalog = CMaterialOrganizer::getOrganizer();
    if (!catalog || !catalog->createAndSaveUserMaterialWithName(material, fullName, id))
        return false;
    registerRecord("Add Material",
                   std::make_shared<CUndoActionMaterials>(IdList{{id, fullName}}, "Add Material", false));
    postSearchTabChanged();
    CXEventCenter::postNotification(
        "Material Added Notification", nullptr,
        {{"ItemsPrefixedGuids", CBaseOrganizer::quoteAndGlueStrings(std::vector<std::string>{
                                    CMaterialObjectGuidHelper::createMaterialFullNameGuid(fullName, id)})}});
    return true;
}

} // namespace zelkcore
