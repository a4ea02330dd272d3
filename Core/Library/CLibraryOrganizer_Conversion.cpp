// Conversion of the older library layouts: one file of records per category in "BuildingElements"
// and "Furnishing", products in separate documents of "Products", ids of 22 characters. What is
// converted joins the library like a loaded location; in the user's folder the old folders go
// afterwards, and whatever could not be converted is kept in the "not converted" folder.

#include "Core/Library/CLibraryOrganizer.h"

#include <algorithm>
#include <cstring>

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Model/Structure/CGroup.h"
#include "Core/Serialization/CDictArchive.h"
#include "Core/Serialization/CRootSerializerClients.h"

namespace zelkcore {

namespace {

bool isShortGuid(const std::string& text) {
    _GUID guid;
    return text.size() == 22 && getGuidFromString64(text.c_str(), &guid);
}

std::string nameWithoutXml(const std::string& name) {
    const size_t at = name.rfind(".xml");
    return at == std::string::npos ? name : name.substr(0, at);
}

// The old product document of a record: by the braced GUID with ".xml", by the 22-character id
// with ".shx"; empty when the name is neither, so that no other text ever becomes a path.
std::string oldProductPath(const std::string& productsFolder, const std::string& product) {
    if (CLibraryOrganizer::isObjectId(product))
        return productsFolder + "/" + product + ".xml";
    if (isShortGuid(product))
        return productsFolder + "/" + product + ".shx";
    return std::string();
}

} // namespace

std::string CLibraryOrganizer::convertGUIDFrom64To16(const std::string& text) {
    _GUID guid;
    if (text.size() != 22 || !getGuidFromString64(text.c_str(), &guid))
        return std::string();
    char buffer[40];
    return getString16FromGuid(guid, buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

void CLibraryOrganizer::substituteNotSupportedSumbolsInName(CLibraryObject& record) {
    std::replace(record.m_title.begin(), record.m_title.end(), '/', '_');
    std::replace(record.m_title.begin(), record.m_title.end(), ':', '_');
}

std::shared_ptr<CXData> CLibraryOrganizer::convertOldProduct(const std::shared_ptr<CXData>& data) {
    if (!data)
        return nullptr;
    if (!CDictArchive::looksLikePropertyList(data->bytes(), data->length()))
        return data;
    // A damaged property list is no product: it is never stored as one.
    CObjPointer<CRootSerializer> reader = CDictArchive::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader)
        return nullptr;
    CObjPointer<CGroup> holder(new CGroup(nullptr, true));
    std::vector<CObjPointer<CProduct>> products;
    CSpatialStructure::serialize(CObjPointer<CSpatialStructure>(holder.get()), *reader, products, false);
    if (products.empty())
        return nullptr;
    return CRootSerializerClients::documentDataForProducts(products);
}

std::shared_ptr<CXData> CLibraryOrganizer::convertOldProduct(const std::string& path) {
    if (path.empty())
        return nullptr;
    bool isDirectory = false;
    if (!CXFileManager::fileExistsAtPath(path, isDirectory))
        return nullptr;
    if (!isDirectory)
        return convertOldProduct(CXData::dataWithContentsOfFile(path.c_str()));
    // A bundle: its tree, and the meshes and images it carries that the user's folder lacks.
    CObjPointer<CRootSerializer> bundle = CDictArchive::createDocumentReader(path, CRootSerializer::SM_Reader);
    if (!bundle)
        return nullptr;
    const std::shared_ptr<CXData> converted = convertOldProduct(bundle->readResource(path, "project.shx", 0));
    if (!converted)
        return nullptr;
    for (const auto& [folder, type] : {std::pair<const char*, int>{"Meshes/", CResourceLocator::Meshes},
                                       std::pair<const char*, int>{"Images/", CResourceLocator::Images}}) {
        std::vector<std::string> names;
        bundle->readResourceNames(path, folder, names);
        for (const std::string& name : names) {
            const std::string target = CResourceLocator::constructUserPath(type, name);
            if (!CResourceLocator::isSafeResourceName(name) || CXFileManager::fileExistsAtPath(target))
                continue;
            const uint32_t flags = type == CResourceLocator::Meshes ? uint32_t(CRootSerializer::RRF_Gzipped) : 0u;
            const std::shared_ptr<CXData> bytes = bundle->readResource(path, folder + name, flags);
            if (bytes && CXFileManager::createParentDirectoryForPath(target))
                CXFileManager::writeToFileAtomically(target.c_str(), bytes->bytes(), bytes->length());
        }
    }
    return converted;
}

bool CLibraryOrganizer::convertOldContent(const std::string& oldFolder, const std::string&,
                                          const std::string& productsFolder, FileOperationProgressCallback* progress) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    std::vector<std::pair<std::string, CXFileManager::FileInfo>> entries;
    if (!CXFileManager::contentsOfDirectoryAtPath(oldFolder, entries))
        entries.clear();
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string itemsFolder = constructUserObjectFilesPath();
    for (const auto& [name, info] : entries) {
        if (info.isDirectory)
            continue;
        // The id and the product stem become file names: only a GUID and a plain name may.
        const std::string id = objectIdOfFileName(name);
        if (id.empty())
            continue;
        const ObjectPtr old = readSingleBackupObject(oldFolder + "/" + name, nullptr);
        if (!old || old->m_legacyName.empty() || !isPlainFileStem(old->m_product))
            continue;
        const std::string productFile = productsFolder + (productsFolder.empty() || productsFolder.back() != '/' ? "/" : "") +
                                        old->m_product + ".xml";
        if (!CXFileManager::fileExistsAtPath(productFile))
            continue;
        old->m_readOnly = false;
        old->addFullName(old->m_legacyName);
        const std::string searchText = old->m_keywords + " " + old->m_vendorName + " " + old->m_description;
        const std::string& place = old->m_fullNames.front();
        int64_t written = 0;
        if (isObjectExist(id)) {
            const ObjectPtr existing = getObjectByIdInternal(id, true);
            if (existing && !existing->isContainFullName(place)) {
                existing->addFullName(place);
                addUserItemToTree(id, place, searchText, -1);
                saveUserCategoriesSubTree(m_root.get());
                if (saveLibraryObject(itemsFolder, *existing, getProductDataForObjectId(id)))
                    written = 1;
            }
        } else {
            const std::shared_ptr<CXData> data = convertOldProduct(CXData::dataWithContentsOfFile(productFile.c_str()));
            if (!data)
                continue;
            old->m_id = id;
            old->m_loaded = true;
            addUserItemToTree(id, place, searchText, -1);
            saveUserCategoriesSubTree(m_root.get());
            if (saveLibraryObject(itemsFolder, *old, data)) {
                m_objects[id] = old;
                written = 2;
            }
        }
        if (progress && progress->shouldCancelWhileProcessedFiles(written))
            return false;
    }
    m_libraryChanged = true;
    return true;
}

bool CLibraryOrganizer::tryConvertOldLibrary(const std::string& location, bool isUser, CCategoryItem* tree,
                                             ObjectMap& objects) {
    const std::string building = location + mOldBuildingSubPath;
    const std::string furnishing = location + mOldFurnishingSubPath;
    if (!CXFileManager::directoryExistsAtPath(building) && !CXFileManager::directoryExistsAtPath(furnishing))
        return false;
    std::set<std::string> converted;
    const std::string products = location + "/Library/Products";
    const std::string items = location + mLibrarySubPath;
    bool any = false;
    for (const std::string& folder : {building, furnishing})
        if (CXFileManager::directoryExistsAtPath(folder) &&
            convertOldVersionContent(folder, products, items, isUser, tree, objects, converted))
            any = true;
    if (isUser) {
        removeConvertedProducts(converted);
        // What is left in the old folders did not convert: kept aside, never deleted.
        for (const std::string& folder : {building, furnishing}) {
            std::vector<std::string> left;
            CXFileManager::contentsOfDirectoryAtPath(folder, left);
            for (const std::string& name : left)
                setAsideUserFile(folder + "/" + name);
            CXFileManager::removeItemAtPath(folder);
        }
    }
    return any;
}

bool CLibraryOrganizer::convertOldVersionContent(const std::string& oldFolder, const std::string& productsFolder,
                                                 const std::string& itemsFolder, bool isUser, CCategoryItem* tree,
                                                 ObjectMap& objects, std::set<std::string>& convertedProducts) {
    std::vector<std::string> names;
    if (!CXFileManager::contentsOfDirectoryAtPath(oldFolder, names) || names.empty())
        return false;
    std::sort(names.begin(), names.end(), std::greater<std::string>());
    const std::string categoryName = CXFileManager::lastPathComponent(oldFolder);
    addCategory(categoryName, isUser, tree);
    std::map<std::string, std::vector<ObjectPtr>> byCategory;
    for (const std::string& name : names) {
        const std::string path = oldFolder + "/" + name;
        bool isDirectory = false;
        if (name.empty() || name.front() == '.' || !CXFileManager::fileExistsAtPath(path, isDirectory) || isDirectory)
            continue;
        std::vector<ObjectPtr> records = readObjectDocument(path, nullptr);
        if (records.empty())
            continue;
        const std::string base = nameWithoutXml(name);
        std::string category;
        if (!isObjectId(base)) {
            category = categoryName + "/" + base;
        } else {
            category = categoryFromLegacyName(records.front()->m_legacyName);
            if (category.empty())
                category = categoryName;
        }
        for (const ObjectPtr& record : records) {
            record->m_readOnly = !isUser;
            if (!record->m_preview.empty() && !isObjectId(record->m_product)) {
                record->m_id = convertGUIDFrom64To16(record->m_preview);
                record->m_index = 0;
            }
            substituteNotSupportedSumbolsInName(*record);
            record->addFullName(category + "/" + record->m_title);
        }
        // Records without a usable id or title cannot be placed.
        records.erase(std::remove_if(
                          records.begin(), records.end(),
                          [](const ObjectPtr& record) { return !isObjectId(record->m_id) || record->m_title.empty(); }),
                      records.end());
        if (isUser) {
            removeObjectsAndFilesWithAbsentProducts(productsFolder, records);
            if (!records.empty() && !isObjectId(records.front()->m_product))
                removeObjectsWithAbsentPreview(records);
        }
        const size_t before = records.size();
        resaveLibObjectsAndProducts(itemsFolder, productsFolder, records, isUser, convertedProducts);
        // A file is gone only when every one of its records was converted; otherwise it stays in
        // the old folder and so ends up kept aside.
        if (isUser && !records.empty() && records.size() == before)
            CXFileManager::removeItemAtPath(path);
        auto& list = byCategory[category];
        list.insert(list.end(), records.begin(), records.end());
    }
    for (auto& [category, records] : byCategory) {
        std::stable_sort(records.begin(), records.end(), indexSortPredicate);
        addObjectsToCategory(category, records, tree, objects, isUser);
    }
    return true;
}

void CLibraryOrganizer::addObjectsToCategory(const std::string& path, const std::vector<ObjectPtr>& records,
                                             CCategoryItem* tree, ObjectMap& objects, bool isUser) {
    if (path.empty() || records.empty() || !tree)
        return;
    for (const ObjectPtr& record : records) {
        CAddVisitor add(path + "/" + record->m_title, record->m_id, record->searchText(), 1, isUser, -1, false);
        tree->visit(&add, kEntering);
    }
    for (const ObjectPtr& record : records)
        objects[record->m_id] = record;
}

void CLibraryOrganizer::removeConvertedProducts(std::set<std::string>& names) {
    const std::string products = getUserLocation() + "/Library/Products/";
    const std::string parked = getTempLocation() + "/Library/Products/";
    for (const std::string& name : names) {
        if (!isShortGuid(name))
            continue;
        const std::string from = products + name + ".shx";
        if (!CXFileManager::fileExistsAtPath(from))
            continue;
        CXFileManager::createDirectoryAtPath(parked, true);
        if (CXFileManager::fileExistsAtPath(parked + name + ".shx"))
            CXFileManager::removeItemAtPath(parked + name + ".shx");
        CXFileManager::moveItemAtPathToPath(from, parked + name + ".shx");
    }
    names.clear();
}

void CLibraryOrganizer::removeObjectsAndFilesWithAbsentProducts(const std::string& productsFolder,
                                                                std::vector<ObjectPtr>& records) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [&](const ObjectPtr& record) {
                                     const std::string path = oldProductPath(productsFolder, record->m_product);
                                     return path.empty() || !CXFileManager::fileExistsAtPath(path);
                                 }),
                  records.end());
}

void CLibraryOrganizer::removeObjectsWithAbsentPreview(std::vector<ObjectPtr>& records) {
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [](const ObjectPtr& record) {
                                     return !isObjectId(record->m_product) && record->m_preview.empty();
                                 }),
                  records.end());
}

void CLibraryOrganizer::resaveLibObjectsAndProducts(const std::string& itemsFolder, const std::string& productsFolder,
                                                    std::vector<ObjectPtr>& records, bool isUser,
                                                    std::set<std::string>& names) {
    if (!isUser)
        return;
    // Two records may share one product document: it goes once every record is written.
    std::set<std::string> usedProductFiles;
    for (size_t i = 0; i < records.size();) {
        CLibraryObject& record = *records[i];
        substituteNotSupportedSumbolsInName(record);
        if (!isObjectId(record.m_product)) {
            if (!isShortGuid(record.m_product)) {
                records.erase(records.begin() + std::ptrdiff_t(i));
                continue;
            }
            const std::string old = productsFolder + "/" + record.m_product + ".shx";
            const std::shared_ptr<CXData> converted = convertOldProduct(old);
            if (!converted) {
                records.erase(records.begin() + std::ptrdiff_t(i));
                continue;
            }
            const std::string name = names.count(record.m_product) ? IfcGloballyUniqueId::generateGUID()
                                                                   : convertGUIDFrom64To16(record.m_product);
            names.insert(record.m_product);
            record.m_product = name;
            const std::string target = productsFolder + "/" + name + ".xml";
            if (!CXFileManager::createParentDirectoryForPath(target) ||
                !CXFileManager::writeToFileAtomically(target.c_str(), converted->bytes(), converted->length())) {
                records.erase(records.begin() + std::ptrdiff_t(i));
                continue;
            }
        }
        const std::string oldPreview = getUserLocation() + "/Library/Previews/" + record.m_preview + mPreviewExt;
        if (isShortGuid(record.m_preview) && CXFileManager::fileExistsAtPath(oldPreview))
            CXFileManager::removeItemAtPath(oldPreview);
        const std::string productFile = productsFolder + "/" + record.m_product + ".xml";
        const std::shared_ptr<CXData> data = convertOldProduct(productFile);
        if (!data || !saveLibraryObject(itemsFolder, record, data)) {
            records.erase(records.begin() + std::ptrdiff_t(i));
            continue;
        }
        usedProductFiles.insert(productFile);
        ++i;
    }
    // The product files go only now that the records holding their data are written.
    for (const std::string& path : usedProductFiles)
        CXFileManager::removeItemAtPath(path);
}

} // namespace zelkcore
