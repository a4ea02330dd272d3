// Object edits, categories and the listing of the object library. Every change is written to the
// user location at once: the user tree file is removed before a record is written and saved
// after it, so an interruption leaves no stale tree (start-up rebuilds it from the records).

#include "Core/Library/CLibraryOrganizer.h"

#include <OgreStringConverter.h>

#include <algorithm>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Import/CResourceMover.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"

namespace zelkcore {

namespace {

std::string parentPath(const std::string& fullName) {
    const size_t slash = fullName.find_last_of('/');
    return slash == std::string::npos ? std::string() : fullName.substr(0, slash);
}

std::string lastComponent(const std::string& fullName) {
    const size_t slash = fullName.find_last_of('/');
    return slash == std::string::npos ? fullName : fullName.substr(slash + 1);
}

std::string withoutLeadingSlash(const std::string& name) {
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

} // namespace

void CLibraryOrganizer::addOrUpdateObjectInTree(CCategoryItem* root, const CLibraryObject& record, bool update) {
    if (!root)
        return;
    for (size_t i = 0; i < record.m_fullNames.size(); ++i) {
        const bool isUser = !record.m_readOnly || i != 0;
        CAddVisitor add(record.m_fullNames[i], record.m_id, record.searchText(), 1, isUser, -1, update);
        root->visit(&add, kEntering);
    }
}

void CLibraryOrganizer::addOrUpdateObjectsInTree(CCategoryItem* root, const ObjectMap& objects, bool update) {
    for (const auto& entry : objects)
        addOrUpdateObjectInTree(root, *entry.second, update);
}

bool CLibraryOrganizer::addUserItemToTree(const std::string& guid, const std::string& fullName,
                                          const std::string& searchText, int index) {
    CAddVisitor add(fullName, guid, searchText, 1, true, index, false);
    m_root->visit(&add, kEntering);
    return add.m_result;
}

CLibraryOrganizer::ObjectPtr CLibraryOrganizer::addNewObject(const std::string& guid, const std::string& fullName,
                                                             const std::string& product, const std::string& description,
                                                             const std::string& keywords, const std::string& vendorName,
                                                             const std::shared_ptr<CXData>& productData, int index) {
    // The id names the object's file: it is checked before anything changes.
    if (!isObjectId(guid) || !productData)
        return nullptr;
    // An object whose meshes or textures stayed behind in the temporary folders would lose them
    // when those are cleared: it is not added at all.
    if (!CResourceMover::findAndMoveTempResourcesToPermanentFolder(productData))
        return nullptr;
    auto record = std::make_shared<CLibraryObject>(guid, fullName, description, keywords, product, vendorName, false);
    if (!addUserItemToTree(guid, fullName, record->searchText(), index))
        return nullptr;
    removeUserCategoriesSubTreeFile();
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        m_objects[guid] = record;
    }
    saveLibraryObject(constructUserObjectFilesPath(), *record, productData);
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return record;
}

std::string CLibraryOrganizer::addObject(const std::string& guid, const std::string& fullName,
                                         const std::string& product, const std::string& description,
                                         const std::string& keywords, const std::string& vendorName,
                                         const std::shared_ptr<CXData>& productData, int index) {
    if (fullName.empty() || guid.empty() || product.empty() || !productData)
        return std::string();
    std::string trimmedName = fullName;
    Ogre::StringUtil::trim(trimmedName);
    if (trimmedName != fullName || !isObjectId(guid))
        return std::string();
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    if (!record) {
        const ObjectPtr added =
            addNewObject(guid, fullName, product, description, keywords, vendorName, productData, index);
        return added ? added->m_id : std::string();
    }
    if (record->isContainFullName(fullName))
        return std::string();
    if (record->m_description == description && record->m_keywords == keywords && record->m_vendorName == vendorName &&
        record->m_product == product)
        return addReferenceForObject(guid, fullName, index) ? record->m_id : std::string();
    const ObjectPtr added =
        addNewObject(IfcGloballyUniqueId::generateGUID(), fullName, IfcGloballyUniqueId::generateGUID(), description,
                     keywords, vendorName, productData, index);
    return added ? added->m_id : std::string();
}

bool CLibraryOrganizer::addReferenceForObject(const std::string& guid, const std::string& fullName, int index) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    if (!record || record->isContainFullName(fullName))
        return false;
    if (!addUserItemToTree(guid, fullName, record->searchText(), index))
        return false;
    record->addFullName(fullName);
    addOrUpdateObjectInTree(m_root.get(), *record, true);
    removeUserCategoriesSubTreeFile();
    saveLibraryObject(constructUserObjectFilesPath(), *record, getProductDataForObjectId(guid));
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::initFromFile(const std::string& guid, const std::string& path, const std::string& fullName,
                                     int index) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    if (!isObjectId(guid) || path.empty() || fullName.empty() || !CXFileManager::fileExistsAtPath(path))
        return false;
    if (isObjectExist(guid)) {
        bool isUser = false;
        const ObjectPtr record = getObjectByIdInternal(guid, true);
        if (!record || !record->m_readOnly) {
            (void)isUser;
            return false;
        }
        return addReferenceForObject(guid, fullName, index);
    }
    std::vector<ObjectPtr> records = readObjectDocument(path, nullptr);
    const std::shared_ptr<CXData> data = getProductDataAtPath(path);
    if (records.empty() || !data)
        return false;
    ObjectPtr record = records.front();
    record->m_id = guid;
    record->m_fullNames = {withoutLeadingSlash(fullName)};
    record->m_readOnly = false;
    if (!addUserItemToTree(guid, fullName, record->searchText(), index))
        return false;
    removeUserCategoriesSubTreeFile();
    m_objects[guid] = record;
    saveLibraryObject(constructUserObjectFilesPath(), *record, data);
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::updateLibraryObject(const std::string& guid, const std::string& oldFullName,
                                            const std::string& newFullName, const std::string& description,
                                            const std::string& keywords, const std::string& vendorName, bool force,
                                            std::string& newGuid) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    if (guid.empty() || oldFullName.empty() || newFullName.empty())
        return false;
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    bool isUser = false;
    if (!record || !isUserObject(guid, oldFullName, isUser) || !isUser)
        return false;
    if (record->m_description == description && record->m_keywords == keywords && record->m_vendorName == vendorName &&
        !force) {
        if (withoutLeadingSlash(oldFullName) == withoutLeadingSlash(newFullName))
            return false;
        return renameObject(record, oldFullName, newFullName);
    }
    int index = -1;
    if (record->m_readOnly) {
        getItemIndex(guid, oldFullName, index);
        const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
        if (!data)
            return false;
        bool lastPlace = false;
        if (!removeLibraryObject(guid, oldFullName, lastPlace))
            return false;
        if (lastPlace)
            CXFileManager::removeItemAtPath(constructUserObjectFilePath(guid));
        if (newGuid.empty())
            newGuid = IfcGloballyUniqueId::generateGUID();
        return addNewObject(newGuid, newFullName, IfcGloballyUniqueId::generateGUID(), description, keywords,
                            vendorName, data, index) != nullptr;
    }
    if (!newGuid.empty()) {
        if (!isObjectId(newGuid) || !isObjectExist(newGuid))
            return false;
        getItemIndex(guid, oldFullName, index);
        bool lastPlace = false;
        if (!removeLibraryObject(guid, oldFullName, lastPlace))
            return false;
        if (lastPlace)
            CXFileManager::removeItemAtPath(constructUserObjectFilePath(guid));
        return addReferenceForObject(newGuid, newFullName, index);
    }
    if (withoutLeadingSlash(oldFullName) != withoutLeadingSlash(newFullName) &&
        !renameObject(record, oldFullName, newFullName))
        return false;
    record->m_description = description;
    record->m_keywords = keywords;
    record->m_vendorName = vendorName;
    removeUserCategoriesSubTreeFile();
    saveLibraryObject(constructUserObjectFilesPath(), *record, getProductDataForObjectId(guid));
    addOrUpdateObjectInTree(m_root.get(), *record, true);
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::renameObject(const ObjectPtr& record, const std::string& oldFullName,
                                     const std::string& newFullName) {
    if (!record || oldFullName.empty() || newFullName.empty())
        return false;
    CFindItemVisitor find(record->m_id, oldFullName);
    m_root->visit(&find, kEntering);
    if (!find.m_found)
        return false;
    const std::string name = lastComponent(withoutLeadingSlash(newFullName));
    if (name.empty())
        return false;
    // The entry keeps its category, so the record keeps it too: the two never disagree.
    const std::string category = parentPath(withoutLeadingSlash(oldFullName));
    const std::string stored = category.empty() ? name : category + "/" + name;
    if (record->isContainFullName(stored) || !record->replaceFullName(oldFullName, stored))
        return false;
    CCategoryItem* parent = find.m_found->m_parent;
    int index = 0;
    if (parent && parent->itemIndex(find.m_found->m_name, record->m_id, index)) {
        CObjPointer<CLibItem> entry(find.m_found);
        parent->removeItem(entry.get());
        entry->m_name = name;
        parent->addItem(entry, index);
    } else {
        find.m_found->m_name = name;
    }
    removeUserCategoriesSubTreeFile();
    saveLibraryObject(constructUserObjectFilesPath(), *record, getProductDataForObjectId(record->m_id));
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::updateObjectProduct(const std::string& guid, const std::string& fullName,
                                            const std::string& product, const std::shared_ptr<CXData>& data,
                                            std::string& newGuid) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    if (!record || !data)
        return false;
    int index = -1;
    if (record->m_readOnly) {
        getItemIndex(guid, fullName, index);
        bool lastPlace = false;
        if (!removeLibraryObject(guid, fullName, lastPlace))
            return false;
        if (lastPlace)
            CXFileManager::removeItemAtPath(constructUserObjectFilePath(guid));
        if (newGuid.empty())
            newGuid = IfcGloballyUniqueId::generateGUID();
        return addNewObject(newGuid, fullName, product, record->m_description, record->m_keywords, record->m_vendorName,
                            data, index) != nullptr;
    }
    if (!newGuid.empty()) {
        if (!isObjectId(newGuid) || !isObjectExist(newGuid))
            return false;
        getItemIndex(guid, fullName, index);
        bool lastPlace = false;
        if (!removeLibraryObject(guid, fullName, lastPlace))
            return false;
        if (lastPlace)
            CXFileManager::removeItemAtPath(constructUserObjectFilePath(guid));
        return addReferenceForObject(newGuid, fullName, index);
    }
    const std::string oldProduct = record->m_product;
    record->m_product = product;
    if (!saveLibraryObject(constructUserObjectFilesPath(), *record, data)) {
        record->m_product = oldProduct;
        return false;
    }
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::moveLibraryObject(const std::string& guid, const std::string& fullName, int from, int to) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    if (guid.empty() || fullName.empty() || from == to)
        return false;
    const std::string path = parentPath(withoutLeadingSlash(fullName));
    CCategoryItem* category = findCategoryWithId(path);
    bool isUser = false;
    if (!category || !isUserObject(guid, fullName, isUser) || !isUser)
        return false;
    int objects = 0;
    int readOnly = 0;
    if (!getCountObjects(path, objects) || !getCountReadOnlyObjects(path, readOnly))
        return false;
    const bool moved = category->moveItem(lastComponent(fullName), guid, to);
    if (moved)
        saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    return moved;
}

bool CLibraryOrganizer::removeLibraryObject(const std::string& guid, const std::string& fullName, bool& lastPlace) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    if (guid.empty() || fullName.empty())
        return false;
    const ObjectPtr record = getObjectByIdInternal(guid, true);
    if (!record)
        return false;
    // Everything is checked before the record changes, so a refusal leaves it whole.
    const std::string plain = withoutLeadingSlash(fullName);
    CCategoryItem* category = findCategoryWithId(parentPath(plain));
    CGUIDLibItem* entry = category ? category->findItem(lastComponent(plain), guid) : nullptr;
    if (!entry || !record->removeFullName(plain))
        return false;
    category->removeItem(entry);
    removeUserCategoriesSubTreeFile();
    saveLibraryObject(constructUserObjectFilesPath(), *record, getProductDataForObjectId(guid));
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    lastPlace = record->m_readOnly ? record->m_fullNames.size() == 1 : record->m_fullNames.empty();
    if (!record->m_readOnly && record->m_fullNames.empty()) {
        m_objects.erase(guid);
        scheduleMeshCleanTask();
    }
    return true;
}

void CLibraryOrganizer::removeLibraryObjects(const std::vector<std::pair<std::string, std::string>>& pairs,
                                             std::vector<ResultRemoveObjInfo>& results) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    for (const auto& [guid, fullName] : pairs) {
        const ObjectPtr record = getObjectByIdInternal(guid, true);
        if (!record)
            continue;
        const std::string plain = withoutLeadingSlash(fullName);
        CCategoryItem* category = findCategoryWithId(parentPath(plain));
        int index = 0;
        if (!category || !category->itemIndex(lastComponent(plain), guid, index))
            continue;
        CGUIDLibItem* entry = category->findItem(lastComponent(plain), guid);
        if (!entry || !record->removeFullName(plain))
            continue;
        category->removeItem(entry);
        removeUserCategoriesSubTreeFile();
        // The file of a user object that loses its last place stays until the caller parks it.
        const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
        saveLibraryObject(constructUserObjectFilesPath(), *record, data);
        ResultRemoveObjInfo result;
        result.m_guid = guid;
        result.m_fullName = plain;
        result.m_index = unsigned(index);
        result.m_lastPlace = record->m_readOnly ? record->m_fullNames.size() == 1 : record->m_fullNames.empty();
        if (!record->m_readOnly && record->m_fullNames.empty())
            m_objects.erase(guid);
        results.push_back(result);
    }
    saveUserCategoriesSubTree(m_root.get());
    m_libraryChanged = true;
    scheduleMeshCleanTask();
}

// ---- categories ----

bool CLibraryOrganizer::addCategory(const std::string& path) {
    if (splitPath(path).empty() || findCategoryWithId(path))
        return false;
    if (!addCategory(path, true, m_root.get()))
        return false;
    saveUserCategoriesSubTree(m_root.get());
    return true;
}

bool CLibraryOrganizer::addCategory(const std::string& path, bool isUser, CCategoryItem* root) {
    if (splitPath(path).empty() || !root)
        return false;
    const std::string none;
    CAddVisitor add(path, none, std::string(), 1, isUser, -1, false);
    root->visit(&add, kEntering);
    return true;
}

bool CLibraryOrganizer::removeCategory(const std::string& path) {
    int objects = 0;
    int categories = 0;
    if (!getCountObjects(path, objects) || !getCountCategories(path, categories) || objects != 0 || categories != 0)
        return false;
    if (splitPath(path).empty() || !CBaseOrganizer::removeCategory(path))
        return false;
    saveUserCategoriesSubTree(m_root.get());
    return true;
}

bool CLibraryOrganizer::getCountCategories(const std::string& path, int& count) const {
    if (path != "/")
        return CBaseOrganizer::getCountCategories(path, count);
    int building = 0;
    int furnishing = 0;
    CBaseOrganizer::getCountCategories("BuildingElements", building);
    CBaseOrganizer::getCountCategories("Furnishing", furnishing);
    count = building + furnishing;
    return true;
}

bool CLibraryOrganizer::collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                                          CollectingOption option) const {
    out.clear();
    bool result = false;
    if (path == "/") {
        std::vector<BasicItemInfo> rows;
        CBaseOrganizer::collectCategories("BuildingElements", rows, option);
        out.insert(out.end(), rows.begin(), rows.end());
        CBaseOrganizer::collectCategories("Furnishing", rows, option);
        out.insert(out.end(), rows.begin(), rows.end());
        result = true;
    } else {
        result = CBaseOrganizer::collectCategories(path, out, option);
    }
    if (!result)
        return false;
    const auto favourites = std::find_if(out.begin(), out.end(),
                                         [](const BasicItemInfo& row) { return row.m_path == mFavoritesCategoryPath; });
    if (favourites != out.end()) {
        if (option == 2)
            std::rotate(out.begin(), favourites, favourites + 1);
        else if (option == 1)
            out.erase(favourites);
    }
    return true;
}

bool CLibraryOrganizer::collectCategoriesForMenu(std::vector<std::pair<BasicItemInfo, int>>& out) const {
    collectAllCategoriesAsPlainList("BuildingElements", out);
    out.emplace_back(BasicItemInfo(), 0);
    collectAllCategoriesAsPlainList("Furnishing", out);
    const auto favourites = std::find_if(out.begin(), out.end(), [](const std::pair<BasicItemInfo, int>& row) {
        return row.first.m_path == mFavoritesCategoryPath;
    });
    if (favourites != out.end()) {
        std::pair<BasicItemInfo, int> row = *favourites;
        row.second = 0;
        out.erase(favourites);
        out.insert(out.begin(), std::make_pair(BasicItemInfo(), 0));
        out.insert(out.begin(), row);
    }
    return true;
}

bool CLibraryOrganizer::isUserCategory(const std::string& path, bool& isUser) const {
    if (!CBaseOrganizer::isUserCategory(path, isUser))
        return false;
    if (withoutLeadingSlash(path) == mFavoritesCategoryPath)
        isUser = false;
    return true;
}

bool CLibraryOrganizer::getObjectCategories(const std::string& guid, std::vector<std::string>& out) {
    out.clear();
    const ObjectPtr record = getObjectById(guid);
    if (!record)
        return false;
    for (const std::string& name : record->m_fullNames)
        out.push_back(parentPath(name));
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return true;
}

// ---- listing ----

bool CLibraryOrganizer::getItemsInfoForCategory(const std::string& path, std::vector<BasicItemInfo>& out) const {
    out.clear();
    std::vector<CObjPointer<CObjectItem>> objects;
    if (!getCategoryObjects(path, objects))
        return false;
    for (const auto& object : objects)
        out.emplace_back(object->m_guid, object->m_name, object->m_name,
                         CXFileManager::stringByAppendingPathComponent(path, object->m_name), object->m_isUser);
    return true;
}

bool CLibraryOrganizer::getItemInfoInCategoryAtIndex(const std::string& path, int index, BasicItemInfo& out) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    int count = 0;
    for (const auto& item : category->m_items) {
        if (item->isCategory())
            continue;
        if (count++ != index)
            continue;
        const auto* entry = dynamic_cast<const CGUIDLibItem*>(item.get());
        if (!entry)
            return false;
        out = BasicItemInfo(entry->m_guid, entry->m_name, entry->m_name,
                            CXFileManager::stringByAppendingPathComponent(path, entry->m_name), entry->m_isUser);
        return true;
    }
    return false;
}

} // namespace zelkcore
