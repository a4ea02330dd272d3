/*
 * Keeps the object library as a category tree and a map from object id to record, both built from
 * a list of resource locations. Start-up mostly just lists the record files and puts unloaded
 * placeholders into the map; a record is read from disk when a lookup first needs it, and the
 * names of its content and user copies may then be combined. The order of the locations decides
 * which copy is found first, so content locations belong before the user's. Lookups that load
 * records take a recursive mutex, because they call each other while holding it.
 */
#include "Core/Library/CLibraryOrganizer.h"

#include <algorithm>
#include <functional>
#include <set>
#include <unordered_set>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Serialization/CRootSerializer.h"

namespace zelkcore {

const char* const CLibraryOrganizer::mPreviewExt = ".png";
// Written without a leading slash, the form in which records hold their full names.
const char* const CLibraryOrganizer::mFavoritesCategoryPath = "BuildingElements/Favorites";
const char* const CLibraryOrganizer::mCategoryTreeFileName = "CategoriesTree.xml";
const char* const CLibraryOrganizer::mLibrarySubPath = "/Library/Items";
const char* const CLibraryOrganizer::mOldBuildingSubPath = "/Library/BuildingElements";
const char* const CLibraryOrganizer::mOldFurnishingSubPath = "/Library/Furnishing";
const char* const CLibraryOrganizer::mVendorInforFileName = "/Library/Vendors.xml";
const char* const CLibraryOrganizer::mNotConvertedFolderName = "Not Converted";

namespace {

// The object id a record file is named by: a braced GUID followed by ".xml"; empty otherwise.
std::string recordBase(const std::string& name) {
    // The GUID text takes 38 characters and the extension 4, hence 42. Testing the length first
    // also keeps compare() from throwing on a name shorter than 38.
    if (name.size() != 42 || name.compare(38, 4, ".xml") != 0)
        return std::string();
    std::string base = name.substr(0, 38);
    return CLibraryOrganizer::isObjectId(base) ? base : std::string();
}

// Full names are stored and compared without the slash, so "/Doors/Oak" and "Doors/Oak" count as
// the same name. Only one slash is removed, and a lone "/" becomes empty, which the callers reject
// as a name.
std::string withoutLeadingSlash(const std::string& name) {
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

} // namespace

// ---- records ----

CLibraryOrganizer::CLibraryObject::CLibraryObject(std::string guid, std::string fullName, std::string description,
                                                  std::string keywords, std::string product, std::string vendorName,
                                                  bool readOnly)
    : m_loaded(true), m_id(std::move(guid)), m_description(std::move(description)), m_keywords(std::move(keywords)),
      m_product(std::move(product)), m_vendorName(std::move(vendorName)), m_readOnly(readOnly) {
    // The name given here becomes the first one. In a read-only record that position is special:
    // removeFullName and replaceFullName refuse to touch it.
    m_fullNames.push_back(withoutLeadingSlash(fullName));
}

// A placeholder knows its id and whether it is the user's, but no names. getObjectByIdInternal
// swaps it for the full record on first use, so code that meets an unloaded record must not
// conclude anything from its empty name list.
std::shared_ptr<CLibraryOrganizer::CLibraryObject>
CLibraryOrganizer::CLibraryObject::createNotLoadedObject(const std::string& guid, bool isUser) {
    auto record = std::make_shared<CLibraryObject>();
    record->m_id = guid;
    record->m_readOnly = !isUser;
    return record;
}

// A name already present is not added twice but still counts as success; only an empty name or a
// lone "/" fails.
bool CLibraryOrganizer::CLibraryObject::addFullName(const std::string& name) {
    const std::string plain = withoutLeadingSlash(name);
    if (plain.empty())
        return false;
    if (!isContainFullName(plain))
        m_fullNames.push_back(plain);
    return true;
}

bool CLibraryOrganizer::CLibraryObject::removeFullName(const std::string& name) {
    const std::string plain = withoutLeadingSlash(name);
    if (plain.empty())
        return false;
    const auto at = std::find(m_fullNames.begin(), m_fullNames.end(), plain);
    // The first name of a read-only record comes from the content and has to stay; later names can
    // go. With "Doors/Oak" and "Mine/Oak" in such a record, only "Mine/Oak" can be removed.
    if (at == m_fullNames.end() || (m_readOnly && at == m_fullNames.begin()))
        return false;
    m_fullNames.erase(at);
    return true;
}

// The new name takes the old one's position instead of going to the end, because the first
// position carries a meaning in read-only records.
bool CLibraryOrganizer::CLibraryObject::replaceFullName(const std::string& oldName, const std::string& newName) {
    const std::string plainOld = withoutLeadingSlash(oldName);
    const std::string plainNew = withoutLeadingSlash(newName);
    if (plainOld.empty() || plainNew.empty())
        return false;
    const auto at = std::find(m_fullNames.begin(), m_fullNames.end(), plainOld);
    if (at == m_fullNames.end() || (m_readOnly && at == m_fullNames.begin()))
        return false;
    *at = plainNew;
    return true;
}

bool CLibraryOrganizer::CLibraryObject::isContainFullName(const std::string& name) const {
    const std::string plain = withoutLeadingSlash(name);
    return !plain.empty() && std::find(m_fullNames.begin(), m_fullNames.end(), plain) != m_fullNames.end();
}

// The return value says whether the record has the name at all; the answer goes into `readOnly`,
// which is left untouched on false. In a loaded read-only record just the first name is read-only,
// so an object from the content can still have names the user may change.
bool CLibraryOrganizer::CLibraryObject::isReadOnly(const std::string& name, bool& readOnly) const {
    const std::string plain = withoutLeadingSlash(name);
    const auto at = std::find(m_fullNames.begin(), m_fullNames.end(), plain);
    if (plain.empty() || at == m_fullNames.end())
        return false;
    readOnly = m_readOnly && (!m_loaded || at == m_fullNames.begin());
    return true;
}

// The spaces keep the last word of one field from running into the first word of the next, which
// would produce false matches.
std::string CLibraryOrganizer::CLibraryObject::searchText() const {
    return m_keywords + " " + m_vendorName + " " + m_description;
}

// ---- the organizer ----

CLibraryOrganizer::CLibraryOrganizer()
    : m_undoManager(std::make_unique<CUndoStack>()),
      m_undoCommands(std::make_unique<CLibraryCommands>(this, m_undoManager.get())),
      m_commands(std::make_unique<CLibraryCommands>(this, nullptr)) {}

CLibraryOrganizer::~CLibraryOrganizer() = default;

// Null while the globals do not exist, so callers test the result.
CLibraryOrganizer* CLibraryOrganizer::getOrganizer() {
    CGlobals* globals = CGlobals::getSingleton();
    return globals ? globals->getLibraryOrganizer() : nullptr;
}

// 38 characters are 32 hex digits, 4 hyphens and 2 braces. Methods that build a file path from an
// id run this test first, so that other text is turned away before it becomes part of a path.
bool CLibraryOrganizer::isObjectId(const std::string& text) {
    return text.size() == 38 && getGuidFromString16(text.c_str(), nullptr);
}

void CLibraryOrganizer::initLibrary() {
    std::vector<std::pair<std::string, int>> locations;
    if (const CGlobals* globals = CGlobals::getSingleton())
        for (const auto& root : globals->getResourceRoots())
            locations.emplace_back(root.first, int(root.second));
    initLibrary(locations);
}

// Merges into the tree and the map as they are instead of replacing them, so a rebuild has to
// empty both first, as resetAndInitLibrary does. The list is kept because later lookups by id walk
// the locations in this same order.
void CLibraryOrganizer::initLibrary(const std::vector<std::pair<std::string, int>>& locations) {
    m_locations = locations;
    for (const auto& [location, type] : m_locations) {
        // Other types, such as the temporary location, hold no library to read, yet they stay in
        // m_locations, where getTempLocation looks for them.
        if (type != CGlobals::ContentBundle && type != CGlobals::AdditionalContent && type != CGlobals::UserData)
            continue;
        const bool isUser = type == CGlobals::UserData;
        initFromNewVersionContentDirectory(location, isUser, m_root.get(), m_objects);
        CObjPointer<CCategoryItem> converted(new CCategoryItem(std::string(), false));
        ObjectMap convertedObjects;
        // An older layout found in the same location is converted into a tree and map of its own
        // and merged after the current layout. Only for the user's location is the resulting tree
        // written back.
        if (tryConvertOldLibrary(location, isUser, converted.get(), convertedObjects)) {
            mergeTrees(converted.get(), m_root.get(), isUser);
            mergeMaps(convertedObjects, m_objects);
            if (isUser)
                saveUserCategoriesSubTree(m_root.get());
        }
    }
    setupFavoritesCategory();
}

// Starts over from the locations of the last initialisation. Tree, map, vendors and undo history
// are emptied beforehand, since initLibrary only adds and the recorded undo actions belong to the
// library as it was.
void CLibraryOrganizer::resetAndInitLibrary() {
    {
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        m_objects.clear();
    }
    m_root = new CCategoryItem(std::string(), false);
    m_vendors.clear();
    m_vendorsRead = false;
    if (m_undoManager)
        m_undoManager->removeAllActions();
    initLibrary(m_locations.empty() ? std::vector<std::pair<std::string, int>>() : m_locations);
    m_libraryChanged = true;
    scheduleMeshCleanTask();
}

// Brings in content locations that become known after start-up. The user's and temporary locations
// are skipped, and so is a path and type already listed, which makes a repeated call with the same
// list harmless to m_locations.
void CLibraryOrganizer::convertAdditionalContents(const std::vector<std::pair<std::string, int>>& locations) {
    for (const auto& location : locations) {
        if (location.second == CGlobals::UserData || location.second == CGlobals::UserTemp ||
            std::find(m_locations.begin(), m_locations.end(), location) != m_locations.end())
            continue;
        // Before the user's folder, so that a content record still wins over the user's copy.
        const auto user = std::find_if(m_locations.begin(), m_locations.end(),
                                       [](const auto& known) { return known.second == CGlobals::UserData; });
        // Without a user's location find_if returns end(), and the new one is simply appended.
        m_locations.insert(user, location);
        // The root's old layout becomes its current one: the converted records join the root's
        // items and its tree file lists them with what the current layout held already.
        CObjPointer<CCategoryItem> rootTree(new CCategoryItem(std::string(), false));
        ObjectMap rootObjects;
        initFromNewVersionContentDirectory(location.first, false, rootTree.get(), rootObjects);
        CObjPointer<CCategoryItem> converted(new CCategoryItem(std::string(), false));
        ObjectMap convertedObjects;
        if (tryConvertOldLibrary(location.first, true, converted.get(), convertedObjects)) {
            mergeTrees(converted.get(), rootTree.get(), true);
            mergeMaps(convertedObjects, rootObjects);
            if (!saveAllCategoriesTree(location.first + mLibrarySubPath + "/" + mCategoryTreeFileName, rootTree.get()))
                CXLogMessage(0, "CLibraryOrganizer: can not write the category tree of %s", location.first.c_str());
        }
        // The library then reads the root as any content root.
        std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
        // The called method locks the same mutex again, which works only because it is recursive.
        initFromNewVersionContentDirectory(location.first, false, m_root.get(), m_objects);
    }
    m_vendorsRead = false;
    m_vendors.clear();
    m_libraryChanged = true;
}

// The path is compared as plain text, so a trailing slash is enough to make a known location look
// unknown.
bool CLibraryOrganizer::isUserLocationPath(const std::string& location) const {
    for (const auto& [path, type] : m_locations)
        if (path == location)
            return type == CGlobals::UserData;
    return false;
}

std::string CLibraryOrganizer::getUserLocation() const {
    for (const auto& [path, type] : m_locations)
        if (type == CGlobals::UserData)
            return path;
    return CResourceLocator::getUserResourcePath();
}

// Without a temporary location in the list, a "Temp" folder inside the user's location takes its
// place.
std::string CLibraryOrganizer::getTempLocation() const {
    for (const auto& [path, type] : m_locations)
        if (type == CGlobals::UserTemp)
            return path;
    return getUserLocation() + "/Temp";
}

// ---- paths ----

std::string CLibraryOrganizer::constructUserObjectFilesPath() const {
    return getUserLocation() + "/Library/Items/";
}

std::string CLibraryOrganizer::constructUserObjectFilePath(const std::string& guid) const {
    return getUserLocation() + "/Library/Items/" + guid + ".xml";
}

std::string CLibraryOrganizer::constructUserObjectPreviewFilePath(const std::string& guid) const {
    return getUserLocation() + "/Library/Previews/" + guid + mPreviewExt;
}

// True means that the id is well formed and the path was built, not that a preview file exists
// there.
bool CLibraryOrganizer::getPreviewPathName(const std::string& guid, std::string& path) const {
    if (!isObjectId(guid))
        return false;
    path = constructUserObjectPreviewFilePath(guid);
    return true;
}

std::string CLibraryOrganizer::constructUserObjectTempFilePath(const std::string& name) const {
    return getTempLocation() + "/Library/Items/" + name + ".xml";
}

std::string CLibraryOrganizer::constructUserObjectPreviewTempFilePath(const std::string& name) const {
    return getTempLocation() + "/Library/Previews/" + name + mPreviewExt;
}

std::string CLibraryOrganizer::constructIndexFilePath() const {
    return getUserLocation() + "/Library/LibraryIndex";
}

std::string CLibraryOrganizer::getUserCategoriesTreeFilePath() const {
    return getUserLocation() + getUserCategoriesTreeFileSubPath();
}

std::string CLibraryOrganizer::getNotConvertedFolderPath() const {
    return getUserLocation() + "/Library/" + mNotConvertedFolderName;
}

// Relative to a location, so that getObjectPaths and loadObject can append it to each location in
// turn.
std::string CLibraryOrganizer::constructUserObjectFileSubPath(const std::string& guid) {
    return std::string(mLibrarySubPath) + "/" + guid + ".xml";
}

std::string CLibraryOrganizer::constructUserObjectPreviewFileSubPath(const std::string& guid) {
    return "/Library/Previews/" + guid + mPreviewExt;
}

std::string CLibraryOrganizer::getUserCategoriesTreeFileSubPath() {
    return std::string(mLibrarySubPath) + "/" + mCategoryTreeFileName;
}

// Moves an unusable file out of the way instead of deleting it, keeping its place relative to the
// Library folder. Returns false for a path outside the user's Library folder, for a missing file
// and for a failed move; in the last case the file stays where it was and the failure is logged.
bool CLibraryOrganizer::setAsideUserFile(const std::string& path) {
    const std::string library = getUserLocation() + "/Library/";
    if (path.compare(0, library.size(), library) != 0 || !CXFileManager::fileExistsAtPath(path))
        return false;
    const std::string relative = path.substr(library.size());
    std::string target = getNotConvertedFolderPath() + "/" + relative;
    // A file set aside earlier is not overwritten: if "Items/a.xml" is taken in the target folder,
    // "Items/a.xml.1" is tried, then "Items/a.xml.2" and so on.
    for (int n = 1; CXFileManager::fileExistsAtPath(target); ++n)
        target = getNotConvertedFolderPath() + "/" + relative + "." + std::to_string(n);
    if (!CXFileManager::createParentDirectoryForPath(target) || !CXFileManager::moveItemAtPathToPath(path, target)) {
        CXLogMessage(0, "CLibraryOrganizer: could not set '%s' aside", path.c_str());
        return false;
    }
    CXLogMessage(1, "CLibraryOrganizer: '%s' could not be used and was set aside in '%s'", path.c_str(),
                 target.c_str());
    return true;
}

// ---- start-up ----

void CLibraryOrganizer::initFromNewVersionContentDirectory(const std::string& location, bool isUser,
                                                           CCategoryItem* tree, ObjectMap& objects) {
    // One location is read into a local tree and map, which are merged into the given ones at the
    // end. With a current tree file the records are only listed and get placeholders. Without a
    // usable tree, or with an outdated one of the user's, each record is read in full. A location
    // without the items folder contributes nothing.
    const std::string items = location + mLibrarySubPath;
    if (!tree || !CXFileManager::directoryExistsAtPath(items))
        return;
    std::vector<std::string> names;
    CXFileManager::contentsOfDirectoryAtPath(items, names);
    // Hidden files are no records. Nothing else is looked at one by one here: a start over
    // thousands of objects only lists the folder (what cannot be read shows when it is loaded).
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& name) { return name.empty() || name.front() == '.'; }),
                names.end());
    // The listing comes in rising byte order already.
    std::reverse(names.begin(), names.end());
    if (!std::is_sorted(names.begin(), names.end(), std::greater<std::string>()))
        std::sort(names.begin(), names.end(), std::greater<std::string>());
    CObjPointer<CCategoryItem> locationRoot(new CCategoryItem(std::string(), isUser));
    const std::string treeFile = items + "/" + mCategoryTreeFileName;
    bool resave = false;
    const auto treeName = std::find(names.begin(), names.end(), std::string(mCategoryTreeFileName));
    if (treeName != names.end()) {
        // The tree file is no record. If it stayed in the list, the loops below would treat it as
        // a bad file and set the user's own tree aside.
        names.erase(treeName);
        unsigned version = 0;
        // When the tree can't be read, locationRoot stays empty, and the branch below then reads
        // the records themselves.
        if (CObjPointer<CCategoryItem> read = readCategoriesTree(treeFile, &version)) {
            // A user's tree older than version 273 is brought up to date from its records: version
            // 272 leads to a full read and a rewrite, 273 does not. Content locations are not
            // rewritten here, so their version makes no difference.
            resave = version < 273 && isUser;
            locationRoot = read;
        }
    }
    // A bad file of the user's is set aside; one of a content location is only left unread.
    const auto dropFile = [&](const std::string& name) {
        if (isUser)
            setAsideUserFile(items + "/" + name);
    };
    ObjectMap local;
    const std::string products = location + "/Library/Products/";
    const auto readAndFix = [&](const std::string& name, const std::string& base) {
        unsigned version = 0;
        std::vector<ObjectPtr> records = readObjectDocument(items + "/" + name, &version);
        // A record file has to hold exactly one record; with none or several it is treated as bad.
        if (records.size() != 1) {
            dropFile(name);
            return;
        }
        ObjectPtr record = records.front();
        // The file's name is the object's id whatever the record says inside.
        record->m_id = base;
        std::shared_ptr<CXData> data = getProductDataAtPath(items + "/" + name);
        // This may convert old data and rewrite the user's file. False means that no usable record
        // came out of it.
        if (!fixAndResaveObjectForNewIdentification(items, products, isUser, *record, data)) {
            dropFile(name);
            return;
        }
        record->m_readOnly = !isUser;
        local[base] = record;
    };
    if (locationRoot->m_items.empty()) {
        for (const std::string& name : names) {
            const std::string base = recordBase(name);
            if (base.empty()) {
                dropFile(name);
                continue;
            }
            readAndFix(name, base);
        }
        // The user's tree is rebuilt from the full names found in the records and then saved, so
        // that the next start can take the quick route over placeholders.
        if (isUser) {
            addOrUpdateObjectsInTree(locationRoot.get(), local, false);
            saveAllCategoriesTree(treeFile, locationRoot.get());
        }
    } else {
        if (isUser) {
            // The file names the tree's entries give, looked up at once rather than one by one.
            std::unordered_set<std::string> named;
            const std::function<void(const CCategoryItem&)> collect = [&](const CCategoryItem& category) {
                for (const auto& item : category.m_items) {
                    if (item->isCategory())
                        collect(static_cast<const CCategoryItem&>(*item));
                    else if (const auto* entry = dynamic_cast<const CGUIDLibItem*>(item.get()))
                        named.insert(entry->m_guid + ".xml");
                }
            };
            collect(*locationRoot);
            // Files that no tree entry names are moved behind the others and set aside. The
            // partition has to be stable: the names that remain must keep their descending order
            // for the hinted insertion below.
            const auto unnamed = std::stable_partition(names.begin(), names.end(),
                                                       [&](const std::string& name) { return named.count(name) != 0; });
            for (auto it = unnamed; it != names.end(); ++it)
                dropFile(*it);
            names.erase(unnamed, names.end());
        }
        for (const std::string& name : names) {
            const std::string base = recordBase(name);
            if (base.empty()) {
                dropFile(name);
                continue;
            }
            // The names come in descending order: each one goes to the front of the map.
            if (!resave)
                local.emplace_hint(local.begin(), base, CLibraryObject::createNotLoadedObject(base, isUser));
            else
                readAndFix(name, base);
        }
        // The tree can be updated only now, because its new entries come from the records just
        // read.
        if (resave) {
            addOrUpdateObjectsInTree(locationRoot.get(), local, true);
            saveAllCategoriesTree(treeFile, locationRoot.get());
        }
    }
    mergeTrees(locationRoot.get(), tree, isUser);
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    mergeMaps(local, objects);
}

bool CLibraryOrganizer::fixAndResaveObjectForNewIdentification(const std::string& itemsFolder,
                                                               const std::string& productsFolder, bool isUser,
                                                               CLibraryObject& record,
                                                               std::shared_ptr<CXData>& productData) {
    // A record whose only name is a bare "/" has no place in any category.
    if (record.m_fullNames.size() == 1 && record.m_fullNames.front() == "/")
        return false;
    bool changed = false;
    if (record.m_fullNames.empty()) {
        // Older records hold a list of category paths and a title instead of full names. The path
        // "Doors" with the title "Oak" gives the full name "Doors/Oak", and several paths give
        // several names for one object.
        if (record.m_pathes.empty() || record.m_title.empty())
            return false;
        for (const std::string& path : splitQuotedList(record.m_pathes))
            record.addFullName(path + "/" + record.m_title);
        if (record.m_fullNames.empty())
            return false;
        changed = true;
    }
    std::string oldProductFile;
    if (!productData) {
        // A product is named by a GUID text: anything else never becomes a path.
        if (!isObjectId(record.m_product))
            return false;
        // An older record refers to its product in a separate file; without that file there is
        // nothing to show for the object and it is rejected.
        oldProductFile = productsFolder + "/" + record.m_product + ".xml";
        if (!CXFileManager::fileExistsAtPath(oldProductFile))
            return false;
        productData = convertOldProduct(oldProductFile);
        if (!productData)
            return false;
        changed = true;
    }
    // For a content location the converted names and product stay in memory and its files are left
    // as they are.
    if (changed && isUser) {
        // The old product file goes only once the record holding its data is written.
        if (!saveLibraryObject(itemsFolder, record, productData))
            return false;
        if (!oldProductFile.empty())
            CXFileManager::removeItemAtPath(oldProductFile);
    }
    return true;
}

namespace {

// Whether a tree read from a file keeps the order the tree relies on: categories before entries,
// categories in strictly rising order, no entry twice in a category.
bool isWellOrdered(const CBaseOrganizer::CCategoryItem& category) {
    // Once an entry has been seen, a category after it breaks the order. Nested categories are
    // checked the same way, so one bad level anywhere makes the whole tree fail and mergeTrees
    // falls back to merging item by item.
    bool entries = false;
    std::vector<std::pair<const std::string*, const std::string*>> seen;
    const CBaseOrganizer::CLibItem* previous = nullptr;
    for (const auto& item : category.m_items) {
        if (item->isCategory()) {
            // Demanding a strict rise also rules out two sibling categories that compare equal.
            if (entries || (previous && previous->compare(item.get()) >= 0) ||
                !isWellOrdered(static_cast<const CBaseOrganizer::CCategoryItem&>(*item)))
                return false;
            previous = item.get();
            continue;
        }
        entries = true;
        const auto* entry = dynamic_cast<const CBaseOrganizer::CGUIDLibItem*>(item.get());
        if (!entry)
            return false;
        // Id and name count together: one object may stand in a category under two names, but not
        // twice under the same one.
        seen.emplace_back(&entry->m_guid, &entry->m_name);
    }
    const auto less = [](const auto& a, const auto& b) {
        const int byGuid = a.first->compare(*b.first);
        return byGuid != 0 ? byGuid < 0 : *a.second < *b.second;
    };
    std::sort(seen.begin(), seen.end(), less);
    // After the sort equal pairs are neighbours, so one pass finds a duplicate. Two neighbours are
    // equal when neither is less than the other.
    return std::adjacent_find(seen.begin(), seen.end(),
                              [&](const auto& a, const auto& b) { return !less(a, b) && !less(b, a); }) == seen.end();
}

// Items moved from another tree still carry that tree's ownership flag, and the top ones still
// name its root as their parent. Both are set again through all levels, so that nothing points
// back to the old root.
void adopt(CBaseOrganizer::CCategoryItem& category, bool isUser) {
    for (const auto& item : category.m_items) {
        item->m_isUser = isUser;
        item->m_parent = &category;
        if (item->isCategory())
            adopt(static_cast<CBaseOrganizer::CCategoryItem&>(*item), isUser);
    }
}

} // namespace

// The source is used up on the quick path and must not be read afterwards. That path is closed
// when the destination holds anything, when both are the same tree, or when the source's order is
// broken.
void CLibraryOrganizer::mergeTrees(CCategoryItem* source, CCategoryItem* destination, bool isUser) {
    if (!source || !destination)
        return;
    // Into an empty tree a well-ordered one is taken over as it is, which a start over thousands
    // of objects needs; anything else is merged entry by entry.
    if (destination->m_items.empty() && source != destination && isWellOrdered(*source)) {
        destination->m_items = std::move(source->m_items);
        // A moved-from container has no guaranteed content, so it is emptied explicitly.
        source->m_items.clear();
        adopt(*destination, isUser);
        return;
    }
    CMergeVisitor merge(destination, isUser, 1);
    source->visitHierarchy(&merge, kVisitOnEnter | kVisitOnLeave, -1);
}

// Combines the records of two locations by id. The maps share the record objects instead of
// copying them, so names added here are seen through any map holding the same record.
void CLibraryOrganizer::mergeMaps(const ObjectMap& source, ObjectMap& destination) {
    if (destination.empty()) {
        destination = source;
        return;
    }
    for (const auto& [guid, record] : source) {
        const auto at = destination.find(guid);
        if (at == destination.end()) {
            destination.emplace(guid, record);
            continue;
        }
        // With both records loaded, the destination keeps its own description, product and other
        // fields and gains only the names it lacks.
        if (record->m_loaded && at->second->m_loaded) {
            for (const std::string& name : record->m_fullNames)
                at->second->addFullName(name);
            continue;
        }
        // If either side is unloaded, the names can't be combined yet. A fresh placeholder takes
        // over, and loadObject combines the copies when the record is needed. It counts as
        // read-only only if both sides are: content plus user gives a user placeholder.
        at->second = CLibraryObject::createNotLoadedObject(guid, !at->second->m_readOnly || !record->m_readOnly);
    }
}

// ---- records and lookups ----

CLibraryOrganizer::ObjectPtr CLibraryOrganizer::getObjectById(const std::string& guid) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    return getObjectByIdInternal(guid, true);
}

// With `load` false a placeholder is returned as it is, without touching the disk. The mutex is
// taken again here because callers may or may not hold it already.
CLibraryOrganizer::ObjectPtr CLibraryOrganizer::getObjectByIdInternal(const std::string& guid, bool load) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const auto at = m_objects.find(guid);
    if (at == m_objects.end())
        return nullptr;
    if (!at->second->m_loaded && load) {
        // A failed load leaves the placeholder in the map, so the object still counts as existing
        // by id and the next lookup tries again.
        ObjectPtr loaded = loadObject(guid);
        if (!loaded)
            return nullptr;
        at->second = loaded;
    }
    return at->second;
}

bool CLibraryOrganizer::isObjectExist(const std::string& guid) const {
    return m_objects.count(guid) != 0;
}

std::vector<std::string> CLibraryOrganizer::getObjectIds() const {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    std::vector<std::string> ids;
    for (const auto& entry : m_objects)
        ids.push_back(entry.first);
    return ids;
}

// Unlike the test by id alone, this may read the record from disk, because a placeholder has no
// names to compare. An object whose record can't be loaded counts as missing.
bool CLibraryOrganizer::isObjectExist(const std::string& guid, const std::string& fullName) {
    if (!isObjectExist(guid))
        return false;
    const ObjectPtr record = getObjectById(guid);
    return record && !fullName.empty() && record->isContainFullName(fullName);
}

// Holding the lock over both calls keeps the record from being replaced, by code that takes the
// same lock, between the test and the fetch.
CLibraryOrganizer::ObjectPtr CLibraryOrganizer::getObject(const std::string& guid, const std::string& fullName) {
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    return isObjectExist(guid, fullName) ? getObjectById(guid) : nullptr;
}

// Lists the object's existing files in the order of the locations, each with a flag telling
// whether it is the user's copy. An id that is not a GUID gives an empty list.
void CLibraryOrganizer::getObjectPaths(const std::string& guid, std::vector<std::pair<std::string, bool>>& out) const {
    out.clear();
    if (!isObjectId(guid))
        return;
    for (const auto& [location, type] : m_locations) {
        if (type == CGlobals::UserTemp)
            continue;
        const std::string path = location + constructUserObjectFileSubPath(guid);
        if (CXFileManager::fileExistsAtPath(path))
            out.emplace_back(path, type == CGlobals::UserData);
    }
}

// The first location whose file yields product data wins; a file without any is passed over in
// favour of the next copy.
std::shared_ptr<CXData> CLibraryOrganizer::getProductDataForObjectId(const std::string& guid) const {
    std::vector<std::pair<std::string, bool>> paths;
    getObjectPaths(guid, paths);
    for (const auto& path : paths)
        if (std::shared_ptr<CXData> data = getProductDataAtPath(path.first))
            return data;
    return nullptr;
}

// Builds a document of its own for one name of the object, as copying to the pasteboard needs.
// Without a record holding that name, or without product data, the result is null.
std::shared_ptr<CXData> CLibraryOrganizer::getObjectDataById(const std::string& guid, const std::string& fullName) {
    const ObjectPtr record = getObject(guid, fullName);
    if (!record)
        return nullptr;
    const std::shared_ptr<CXData> data = getProductDataForObjectId(guid);
    if (!data)
        return nullptr;
    // The changes are made on a copy, so the record in the map keeps its other names and its
    // read-only state.
    CLibraryObject single = *record;
    single.m_fullNames = {withoutLeadingSlash(fullName)};
    single.m_readOnly = false;
    return writeObjectDocument(single, data);
}

// Reads each location's copy of the record, converts old forms on the way and returns the first
// copy found, possibly with names taken from the user's. The caller stores the result in the map.
CLibraryOrganizer::ObjectPtr CLibraryOrganizer::loadObject(const std::string& guid) {
    if (!isObjectId(guid))
        return nullptr;
    std::vector<ObjectPtr> found;
    for (const auto& [location, type] : m_locations) {
        if (type == CGlobals::UserTemp)
            continue;
        const std::string path = location + constructUserObjectFileSubPath(guid);
        if (!CXFileManager::fileExistsAtPath(path))
            continue;
        unsigned version = 0;
        std::vector<ObjectPtr> records = readObjectDocument(path, &version);
        if (records.size() != 1)
            continue;
        ObjectPtr record = records.front();
        const bool isUser = type == CGlobals::UserData;
        // The id and the read-only state come from the file's name and location, overriding what
        // the document says.
        record->m_id = guid;
        record->m_readOnly = !isUser;
        std::shared_ptr<CXData> data = getProductDataAtPath(path);
        bool resave = false;
        std::string oldProductFile;
        // Older records keep the product in a separate file. The path is remembered only for the
        // user's copy, since the file is to be removed after its data has moved into the record;
        // for content it is cleared again.
        if (!data && isObjectId(record->m_product)) {
            oldProductFile = location + "/Library/Products/" + record->m_product + ".xml";
            data = CXData::dataWithContentsOfFile(oldProductFile.c_str());
            if (data && isUser)
                resave = true;
            else
                oldProductFile.clear();
        }
        if (isUser && data && version < 272) {
            if (std::shared_ptr<CXData> converted = convertOldProduct(data)) {
                // Getting the same pointer back means that nothing was converted, so the file need
                // not be written again.
                resave = resave || converted != data;
                data = converted;
            }
        }
        if (isUser && resave && data) {
            const std::string folder = location + mLibrarySubPath;
            // The old product file goes only after the record with its data has been saved; a
            // failed save leaves it in place for another try.
            if (saveLibraryObject(folder, *record, data) && !oldProductFile.empty())
                CXFileManager::removeItemAtPath(oldProductFile);
        }
        found.push_back(record);
    }
    if (found.empty())
        return nullptr;
    // A content copy followed by a user's copy with other names becomes one record. Content
    // "Doors/Oak" and user "Mine/Oak" give both names in that order, so the content's stays first
    // and read-only while the user's can still be changed.
    if (found.size() == 2 && found[0]->m_readOnly && !found[1]->m_readOnly && found[0]->m_fullNames.size() == 1 &&
        !found[1]->m_fullNames.empty() && !found[1]->isContainFullName(found[0]->m_fullNames.front())) {
        for (const std::string& name : found[1]->m_fullNames)
            found[0]->addFullName(name);
    }
    return found.front();
}

// The list is read on first use and then kept. resetAndInitLibrary and convertAdditionalContents
// empty it, which also changes what a reference returned earlier shows.
const std::vector<std::shared_ptr<CLibraryOrganizer::CVendorInfo>>& CLibraryOrganizer::getVendors() {
    if (m_vendorsRead)
        return m_vendors;
    // Set before reading, so a location whose file is missing or unreadable is not tried again on
    // each call.
    m_vendorsRead = true;
    for (const auto& [location, type] : m_locations) {
        if (type == CGlobals::UserTemp)
            continue;
        const std::string path = location + mVendorInforFileName;
        if (!CXFileManager::fileExistsAtPath(path))
            continue;
        const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
        if (!data)
            continue;
        CObjPointer<CRootSerializer> reader = createRecordReader(data);
        if (!reader)
            continue;
        std::vector<std::shared_ptr<CVendorInfo>> read;
        serialize(*reader, read);
        // Only what this location gave is marked as the user's or not.
        for (const auto& vendor : read) {
            vendor->m_isUser = type == CGlobals::UserData;
            m_vendors.push_back(vendor);
        }
    }
    return m_vendors;
}

// If several locations name the same vendor, the one from the earliest location is returned.
std::shared_ptr<CLibraryOrganizer::CVendorInfo> CLibraryOrganizer::getVendorInfoByName(const std::string& name) {
    if (name.empty())
        return nullptr;
    for (const auto& vendor : getVendors())
        if (vendor->m_name == name)
            return vendor;
    return nullptr;
}

// Lists only the objects directly in the category, not those in nested ones. False means that
// there is no such category; an existing one without objects gives true and an empty list.
bool CLibraryOrganizer::getCategoryObjects(const std::string& path, std::vector<CObjPointer<CObjectItem>>& out) const {
    out.clear();
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    for (const auto& item : category->m_items)
        if (auto* object = dynamic_cast<CObjectItem*>(item.get()))
            out.emplace_back(object);
    return true;
}

bool CLibraryOrganizer::getItemIndex(const std::string& guid, const std::string& fullName, int& index) const {
    const auto at = m_objects.find(guid);
    // A record not read yet knows no names: the category tree alone places it.
    if (at == m_objects.end() || (at->second->m_loaded && !at->second->isContainFullName(fullName)))
        return false;
    return CBaseOrganizer::getItemIndex(guid, fullName, index);
}

// `isUser` is written only when the result is true. An object may be the user's under one name and
// the content's under another, which is why the full name is needed.
bool CLibraryOrganizer::isUserObject(const std::string& guid, const std::string& fullName, bool& isUser) {
    if (guid.empty() || fullName.empty())
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_objectsMutex);
    const auto at = m_objects.find(guid);
    if (at == m_objects.end())
        return false;
    bool readOnly = true;
    if (!at->second->isReadOnly(fullName, readOnly)) {
        // An unloaded record knows no names: its location decides.
        if (at->second->m_loaded)
            return false;
        readOnly = at->second->m_readOnly;
    }
    isUser = !readOnly;
    return true;
}

// ---- favourites ----

void CLibraryOrganizer::setupFavoritesCategory() {
    // Runs at the end of each initialisation, so the category exists even when no settings are
    // available.
    addCategory(mFavoritesCategoryPath);
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    // The defaults are offered once and again after the application's build has changed. The flag
    // is set afterwards even if nothing could be added.
    if (settings->APGetIsObjectFavoritesFilled() && !CSettings::mIsAppBuildChanged)
        return;
    fillDefaultFavorites();
    settings->APSetIsObjectFavoritesFilled(true);
}

void CLibraryOrganizer::fillDefaultFavorites() {
    int objects = 0;
    int categories = 0;
    // Only a completely empty category is filled, so a later round leaves alone whatever the user
    // keeps there. A failed count ends the method too.
    if (!getCountObjects(mFavoritesCategoryPath, objects) || !getCountCategories(mFavoritesCategoryPath, categories) ||
        objects != 0 || categories != 0)
        return;
    std::vector<CLibraryCommands::CNewLibObjectInfo> requests;
    for (const std::string& reference : splitQuotedList(mPredefObjItems)) {
        const CMaterialObjectGuidHelper helper(reference);
        if (helper.m_kind != CMaterialObjectGuidHelper::kObject)
            continue;
        // This loads the record, because its names and description are needed below; a predefined
        // object absent from this library is skipped.
        const ObjectPtr record = getObjectById(helper.m_guid);
        if (!record || !record->m_loaded || record->m_fullNames.empty())
            continue;
        // An object named "Doors/Oak" is requested as "BuildingElements/Favorites/Oak" under its
        // own id.
        const std::string name = CXFileManager::lastPathComponent(record->m_fullNames.front());
        requests.emplace_back(helper.m_guid, record->m_product, record->m_description, record->m_keywords,
                              record->m_vendorName, getProductDataForObjectId(helper.m_guid), -1,
                              std::string(mFavoritesCategoryPath) + "/" + name);
    }
    if (requests.empty())
        return;
    std::vector<std::pair<std::string, std::string>> added;
    // m_commands was created without an undo stack, unlike m_undoCommands, so the user can't undo
    // this automatic filling.
    m_commands->addLibraryObjects(requests, "Add Object", added);
}

} // namespace zelkcore
