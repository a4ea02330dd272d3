// The library's documents: category trees, vendor lists and object records, and the user
// location's files written from them.

#include "Core/Library/CLibraryOrganizer.h"

#include <OgreStringConverter.h>

#include <string>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Serialization/CZippedXmlSerializer.h"

namespace zelkcore {

namespace {

// These strings are the element names in the stored documents. Reading and writing share the same
// constants, so changing a text leaves the values that existing files hold under the old name
// unread. key_categories is also compared by address further down, so it must stay a single array.
const char key_GUID[] = "GUID";
const char key_customName[] = "customName";
const char key_Keywords[] = "Keywords";
const char key_Title[] = "Title";
const char key_categories[] = "categories";
const char key_items[] = "items";
const char key_fullNames[] = "fullNames";
const char key_Description[] = "Description";
const char key_vendorName[] = "vendorName";
const char key_vendorLogo[] = "vendorLogo";
const char key_vendorURL[] = "vendorURL";
const char key_Product[] = "Product";
const char key_ProductData[] = "ProductData";
const char key_LegacyName[] = "LegacyName";
const char key_pathes[] = "pathes";
const char key_Preview[] = "Preview";
const char key_index[] = "index";

// Takes its argument by value: the caller's string stays as it was, and the trimmed copy is
// returned.
std::string trimmed(std::string text) {
    Ogre::StringUtil::trim(text);
    return text;
}

// Every "/" of the title becomes "_", and so do the same characters of its last occurrence in the
// legacy name: titles of old records could hold the separator of category paths.
void fixOldTitle(std::string& title, std::string& legacyName) {
    if (title.find('/') == std::string::npos)
        return;
    // The title is looked up before its slashes are replaced, while both texts still agree. For
    // the title "A/B" and the legacy name "Lamps/A/B" rfind gives 6; the slash at i = 1 is changed
    // in the title and at 6 + 1 = 7 in the legacy name, which leaves "A_B" and "Lamps/A_B". The
    // slash at 5 stays, as it separates the category from the title. A legacy name that does not
    // hold the title is left unchanged.
    const size_t at = title.empty() ? std::string::npos : legacyName.rfind(title);
    for (size_t i = 0; i < title.size(); ++i) {
        if (title[i] != '/')
            continue;
        title[i] = '_';
        if (at != std::string::npos)
            legacyName[at + i] = '_';
    }
}

} // namespace

// The results of the loads are not checked, so an entry without a custom name or keywords is still
// accepted. Whether an entry is the user's is not part of the stored form.
void CLibraryOrganizer::CObjectItem::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        serializer.loadValue(key_GUID, m_guid);
        serializer.loadValue(key_customName, m_name);
        serializer.loadValue(key_Keywords, m_keyWords);
        return;
    }
    serializer.storeValue(key_GUID, m_guid);
    serializer.storeValue(key_customName, m_name);
    serializer.storeValue(key_Keywords, m_keyWords);
}

void CLibraryOrganizer::CVendorInfo::serialize(CRootSerializer& serializer) {
    if (serializer.isReading()) {
        serializer.loadValue(key_vendorName, m_name);
        serializer.loadValue(key_vendorLogo, m_logo);
        serializer.loadValue(key_vendorURL, m_url);
        return;
    }
    serializer.storeValue(key_vendorName, m_name);
    serializer.storeValue(key_vendorLogo, m_logo);
    serializer.storeValue(key_vendorURL, m_url);
}

// Writing and reading are not mirror images. Writing puts the product bytes into the record and
// needs them: with null data nothing is stored. Reading ignores the data argument and leaves the
// product bytes in the document, from where getProductDataAtPath fetches them on demand. Title,
// legacy name, pathes, preview and index are read here but not written.
void CLibraryOrganizer::CLibraryObject::serialize(CRootSerializer& serializer, const std::shared_ptr<CXData>& data) {
    if (!serializer.isReading()) {
        if (!data)
            return;
        serializer.storeValue(key_fullNames, quoteAndGlueStrings(m_fullNames));
        serializer.storeValue(key_GUID, m_id);
        serializer.storeValue(key_Description, m_description);
        serializer.storeValue(key_Keywords, m_keywords);
        serializer.storeValue(key_vendorName, m_vendorName);
        serializer.storeValue(key_Product, m_product);
        // The length is given explicitly, so a zero byte inside the product data does not cut the
        // string short.
        serializer.storeCDATA(key_ProductData, std::string(static_cast<const char*>(data->bytes()), data->length()));
        return;
    }
    // A record without a GUID gets a new one at every reading, so its id is not stable until the
    // record has been written with it.
    if (!serializer.loadValue(key_GUID, m_id))
        m_id = IfcGloballyUniqueId::generateGUID();
    serializer.loadValue(key_Title, m_title);
    serializer.loadValue(key_LegacyName, m_legacyName);
    // Only documents up to version 222 are repaired; in a newer one a slash in the title is kept.
    // The repair has to come before the trim of the legacy name: a title that ends in a blank
    // would no longer be found in the trimmed text.
    if (serializer.getSerializeVersion() <= 222)
        fixOldTitle(m_title, m_legacyName);
    m_legacyName = trimmed(m_legacyName);
    std::string fullNames;
    // The text is the quoted list that quoteAndGlueStrings makes when writing. Without it
    // m_fullNames keeps what it had.
    if (serializer.loadValue(key_fullNames, fullNames))
        m_fullNames = splitQuotedList(fullNames);
    serializer.loadValue(key_pathes, m_pathes);
    serializer.loadValue(key_Description, m_description);
    serializer.loadValue(key_Keywords, m_keywords);
    serializer.loadValue(key_vendorName, m_vendorName);
    serializer.loadValue(key_Product, m_product);
    serializer.loadValue(key_Preview, m_preview);
    serializer.loadValue(key_index, m_index);
}

// The two vectors run in parallel: data i belongs to object i. Reading adds an empty data object
// for each record, so both grow by the same number although no product bytes are loaded. New
// records are appended; the vectors are not cleared first.
void CLibraryOrganizer::serialize(CRootSerializer& serializer, std::vector<ObjectPtr>& objects,
                                  std::vector<std::shared_ptr<CXData>>& datas) {
    const char* const countKey = serializer.wkey2str(WKK_Count);
    if (!serializer.isReading()) {
        serializer.storeValue(countKey, unsigned(objects.size()));
        if (objects.size() != datas.size())
            return;
        for (size_t i = 0; i < objects.size(); ++i) {
            const char* key = serializer.ikey2str(int(i));
            // Copied into a string of its own, so that endGroup gets the same name even if the
            // serializer has reused the key's memory in between.
            const std::string member = key;
            if (!serializer.beginGroup(member.c_str(), 8))
                continue;
            objects[i]->serialize(serializer, datas[i]);
            serializer.endGroup(member.c_str());
        }
        return;
    }
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string member = serializer.ikey2str(int(i));
        // When reading, endGroup is called even after a beginGroup that failed, here and in the
        // other lists; when writing, a group that failed to open is not closed. A member that is
        // not there is skipped and the next index tried, so a gap does not end the list.
        if (!serializer.beginGroup(member.c_str(), 0)) {
            serializer.endGroup(member.c_str());
            continue;
        }
        auto record = std::make_shared<CLibraryObject>();
        // saveLibraryObject refuses a record without this mark, so a record read here can be saved
        // again.
        record->m_loaded = true;
        record->serialize(serializer, nullptr);
        objects.push_back(record);
        datas.push_back(CXData::dataWithLength(0));
        serializer.endGroup(member.c_str());
    }
}

// Same layout as the list of objects: a count, then one group per index. Reading appends to the
// vector and skips members that cannot be opened.
void CLibraryOrganizer::serialize(CRootSerializer& serializer, std::vector<std::shared_ptr<CVendorInfo>>& vendors) {
    const char* const countKey = serializer.wkey2str(WKK_Count);
    if (!serializer.isReading()) {
        serializer.storeValue(countKey, unsigned(vendors.size()));
        for (size_t i = 0; i < vendors.size(); ++i) {
            const std::string member = serializer.ikey2str(int(i));
            if (serializer.beginGroup(member.c_str(), 3)) {
                vendors[i]->serialize(serializer);
                serializer.endGroup(member.c_str());
            }
        }
        return;
    }
    const unsigned count = serializer.loadListCount();
    for (unsigned i = 0; i < count; ++i) {
        const std::string member = serializer.ikey2str(int(i));
        if (!serializer.beginGroup(member.c_str(), 0)) {
            serializer.endGroup(member.c_str());
            continue;
        }
        auto vendor = std::make_shared<CVendorInfo>();
        vendor->serialize(serializer);
        vendors.push_back(vendor);
        serializer.endGroup(member.c_str());
    }
}

// Handles the title here and leaves the two child lists to serializeCategoryChildren, which calls
// back for each subcategory. The recursion is therefore as deep as the category tree.
void CLibraryOrganizer::serializeCategory(CRootSerializer& serializer, CCategoryItem& category) {
    if (serializer.isReading())
        serializer.loadValue(key_Title, category.m_name);
    else
        serializer.storeValue(key_Title, category.m_name);
    serializeCategoryChildren(serializer, &category, category.m_items);
}

// Writing splits the mixed children into a list of categories and a list of entries, each in its
// former order. After a round trip all categories come first: entry a, category B, entry c come
// back as B, a, c. An empty list is not written. The parent is used only for reading, and is null
// for the top level.
void CLibraryOrganizer::serializeCategoryChildren(CRootSerializer& serializer, CCategoryItem* parent,
                                                  std::vector<CObjPointer<CLibItem>>& children) {
    const char* const countKey = serializer.wkey2str(WKK_Count);
    if (!serializer.isReading()) {
        std::vector<CLibItem*> categories;
        std::vector<CLibItem*> entries;
        for (const auto& child : children)
            (child->isCategory() ? categories : entries).push_back(child.get());
        for (const auto* list : {&categories, &entries}) {
            if (list->empty())
                continue;
            const char* key = list == &categories ? key_categories : key_items;
            // The size covers the members and the count that is stored beside them.
            if (!serializer.beginGroup(key, unsigned(list->size()) + 1))
                continue;
            serializer.storeValue(countKey, unsigned(list->size()));
            for (size_t i = 0; i < list->size(); ++i) {
                const std::string member = serializer.ikey2str(int(i));
                if (!serializer.beginGroup(member.c_str(), 3))
                    continue;
                CLibItem* item = (*list)[i];
                if (item->isCategory())
                    serializeCategory(serializer, *static_cast<CCategoryItem*>(item));
                else
                    item->serialize(serializer);
                serializer.endGroup(member.c_str());
            }
            serializer.endGroup(key);
        }
        return;
    }
    for (const char* key : {key_categories, key_items}) {
        if (!serializer.beginGroup(key, 0)) {
            serializer.endGroup(key);
            continue;
        }
        // Compares addresses, not text; this works because the loop variable is taken from the
        // same arrays.
        const bool isCategoryList = key == key_categories;
        const unsigned count = serializer.loadListCount();
        for (unsigned i = 0; i < count; ++i) {
            const std::string member = serializer.ikey2str(int(i));
            if (!serializer.beginGroup(member.c_str(), 0)) {
                serializer.endGroup(member.c_str());
                continue;
            }
            CObjPointer<CLibItem> item;
            if (isCategoryList) {
                // Categories and entries are both created with the user mark false, because the
                // document does not carry it. A caller that needs the mark has to set it on the
                // tree after reading.
                CObjPointer<CCategoryItem> category(new CCategoryItem(std::string(), false));
                category->m_parent = parent;
                serializeCategory(serializer, *category);
                item = category.get();
            } else {
                item = new CObjectItem(std::string(), std::string(), std::string(), false);
                item->serialize(serializer);
                item->m_parent = parent;
            }
            children.push_back(item);
            serializer.endGroup(member.c_str());
        }
        serializer.endGroup(key);
    }
}

// Null or empty data gives a null reader. The callers therefore pass on a file's content unchecked
// and test only the reader.
CObjPointer<CRootSerializer> CLibraryOrganizer::createRecordReader(const std::shared_ptr<CXData>& data) {
    if (!data || data->length() == 0)
        return nullptr;
    return CZippedXmlSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
}

// The file holds a list with one root category, as saveAllCategoriesTree writes it, so only the
// first child is returned and further ones are dropped. If there is no child, or the first is an
// entry, the result is null, but the version has been set by then. It stays untouched only when no
// reader could be made.
CObjPointer<CBaseOrganizer::CCategoryItem> CLibraryOrganizer::readCategoriesTree(const std::string& path,
                                                                                 unsigned* version) {
    const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile(path.c_str());
    CObjPointer<CRootSerializer> reader = createRecordReader(data);
    if (!reader)
        return nullptr;
    if (version)
        *version = reader->getSerializeVersion();
    std::vector<CObjPointer<CLibItem>> children;
    serializeCategoryChildren(*reader, nullptr, children);
    if (children.empty() || !children.front()->isCategory())
        return nullptr;
    return CObjPointer<CCategoryItem>(static_cast<CCategoryItem*>(children.front().get()));
}

// A null root means that no tree is to be stored: the file is removed if it is there, and the
// result is true. Otherwise the root is wrapped in a list of one, so that readCategoriesTree finds
// it again as the first category.
bool CLibraryOrganizer::saveAllCategoriesTree(const std::string& path, CCategoryItem* root) {
    if (!root) {
        if (CXFileManager::fileExistsAtPath(path))
            CXFileManager::removeItemAtPath(path);
        return true;
    }
    CObjPointer<CRootSerializer> writer = CZippedXmlSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return false;
    std::vector<CObjPointer<CLibItem>> children{CObjPointer<CLibItem>(root)};
    serializeCategoryChildren(*writer, nullptr, children);
    const std::shared_ptr<CXData> data = writer->writeDocumentToData();
    // The tests run in this order so that a document that could not be made leaves the disk
    // untouched, and the folder exists before the file is written.
    if (!data || !CXFileManager::createParentDirectoryForPath(path) ||
        !CXFileManager::writeToFileAtomically(path.c_str(), data->bytes(), data->length())) {
        CXLogMessage(0, "CLibraryOrganizer: the category tree '%s' could not be written", path.c_str());
        return false;
    }
    return true;
}

// A null root is refused here, because passed on to saveAllCategoriesTree it would delete the
// file. A tree with nothing of the user's in it writes one unnamed, empty category rather than
// removing the file; removal is left to removeUserCategoriesSubTreeFile.
bool CLibraryOrganizer::saveUserCategoriesSubTree(CCategoryItem* root) {
    if (!root)
        return false;
    CSplitVisitor split(true);
    root->visit(&split, kEntering);
    CObjPointer<CCategoryItem> userTree = split.m_root;
    if (!userTree)
        userTree = new CCategoryItem(std::string(), false);
    return saveAllCategoriesTree(getUserCategoriesTreeFilePath(), userTree.get());
}

void CLibraryOrganizer::removeUserCategoriesSubTreeFile() {
    const std::string path = getUserCategoriesTreeFilePath();
    if (CXFileManager::fileExistsAtPath(path))
        CXFileManager::removeItemAtPath(path);
}

// An empty result stands both for an unreadable document and for one without records. Only the
// first leaves the version untouched. The data objects are dropped, since reading fills them with
// empty placeholders.
std::vector<CLibraryOrganizer::ObjectPtr> CLibraryOrganizer::readObjectDocument(const std::shared_ptr<CXData>& data,
                                                                                unsigned* version) {
    std::vector<ObjectPtr> objects;
    CObjPointer<CRootSerializer> reader = createRecordReader(data);
    if (!reader)
        return objects;
    if (version)
        *version = reader->getSerializeVersion();
    std::vector<std::shared_ptr<CXData>> datas;
    serialize(*reader, objects, datas);
    return objects;
}

std::vector<CLibraryOrganizer::ObjectPtr> CLibraryOrganizer::readObjectDocument(const std::string& path,
                                                                                unsigned* version) {
    return readObjectDocument(CXData::dataWithContentsOfFile(path.c_str()), version);
}

// Writes a list of one record, so the record lies under index 0, which is where
// getProductDataAtPath looks. Null data is refused early, as the record would otherwise be written
// as an empty group.
std::shared_ptr<CXData> CLibraryOrganizer::writeObjectDocument(const CLibraryObject& record,
                                                               const std::shared_ptr<CXData>& data) {
    if (!data)
        return nullptr;
    CObjPointer<CRootSerializer> writer = CZippedXmlSerializer::createDocumentWriter(CRootSerializer::SF_Zipped, 0);
    if (!writer)
        return nullptr;
    std::vector<ObjectPtr> objects{std::make_shared<CLibraryObject>(record)};
    std::vector<std::shared_ptr<CXData>> datas{data};
    serialize(*writer, objects, datas);
    return writer->writeDocumentToData();
}

// Looks at the record under index 0 only. Null stands for an empty path, an unreadable document, a
// missing record or a record without product data. Product data that is there but empty takes the
// normal way out, which is why hasProductDataAtPath also tests the length.
std::shared_ptr<CXData> CLibraryOrganizer::getProductDataAtPath(const std::string& path) {
    if (path.empty())
        return nullptr;
    CObjPointer<CRootSerializer> reader = createRecordReader(CXData::dataWithContentsOfFile(path.c_str()));
    if (!reader)
        return nullptr;
    const std::string member = reader->ikey2str(0);
    if (!reader->beginGroup(member.c_str(), 0)) {
        reader->endGroup(member.c_str());
        return nullptr;
    }
    std::string text;
    const bool found = reader->loadCDATA(key_ProductData, text);
    reader->endGroup(member.c_str());
    if (!found)
        return nullptr;
    return CXData::dataWithBytes(text.data(), text.size());
}

// Reads the document and its whole product text to answer, so a loop over many objects costs a
// file read for each.
bool CLibraryOrganizer::hasProductDataAtPath(const std::string& path) {
    const std::shared_ptr<CXData> data = getProductDataAtPath(path);
    return data && data->length() > 0;
}

// The folder gives the place and the record's id the file name, with or without a slash at the
// folder's end. Saving again under the same id replaces the file. The caller's record is not
// changed.
bool CLibraryOrganizer::saveLibraryObject(const std::string& folder, CLibraryObject& record,
                                          const std::shared_ptr<CXData>& data) {
    if (!record.m_loaded || !data)
        return false;
    // The id becomes a file name: only a GUID text may.
    if (!isObjectId(record.m_id)) {
        // At most 64 characters go to the log, since an id that failed the test can have any
        // length.
        CXLogMessage(0, "CLibraryOrganizer: the object id '%.64s' is no GUID; nothing is written", record.m_id.c_str());
        return false;
    }
    // The first full name is left out on a copy, so the caller's record keeps its list. With the
    // names first and second, a read-only record is written with second alone, any other with
    // both.
    CLibraryObject written = record;
    if (record.m_readOnly && !written.m_fullNames.empty())
        written.m_fullNames.erase(written.m_fullNames.begin());
    const std::shared_ptr<CXData> document = writeObjectDocument(written, data);
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += record.m_id + ".xml";
    if (!document || !CXFileManager::createParentDirectoryForPath(path) ||
        !CXFileManager::writeToFileAtomically(path.c_str(), document->bytes(), document->length())) {
        CXLogMessage(0, "CLibraryOrganizer: the object '%s' could not be written", path.c_str());
        return false;
    }
    return true;
}

// ---- the split of the user's part ----

bool CLibraryOrganizer::CSplitVisitor::isItemForSave(const CCategoryItem* category, bool userSide) {
    if (!category)
        return false;
    // The user's side keeps each category of the user, and also a category that is not the user's
    // when something of the user lies below it, as the way to that item. If only one entry in
    // Root, Lamps is the user's, Root and Lamps are both kept, and a sibling Chairs without such
    // an entry is not. The other side keeps the categories that are not the user's, even empty
    // ones.
    if (category->m_isUser)
        return userSide;
    if (!userSide)
        return true;
    for (const auto& child : category->m_items) {
        if (child->m_isUser)
            return true;
        if (child->isCategory() && isItemForSave(static_cast<const CCategoryItem*>(child.get()), true))
            return true;
    }
    return false;
}

// Builds a second tree from new objects and leaves the source as it is. m_root is the copy of the
// first category accepted, m_current the copy that receives children at the moment. The method
// walks the subcategories itself; a category that is refused is left out with everything below it.
void CLibraryOrganizer::CSplitVisitor::visit(CCategoryItem* category, Flags) {
    if (!isItemForSave(category, m_userSide))
        return;
    CObjPointer<CCategoryItem> copy(new CCategoryItem(category->m_name, category->m_isUser));
    // Remembered so that m_current can go back once the children are done. For the root it is
    // null, and m_current then stays on the root.
    const CObjPointer<CCategoryItem> parent = m_current;
    if (!m_root) {
        m_root = copy;
        m_current = copy;
    } else {
        const CObjPointer<CLibItem> added = m_current->addItem(CObjPointer<CLibItem>(copy.get()), -1);
        // The walk goes on with the item that addItem returned, so the children land in the object
        // it reports as added.
        m_current = CObjPointer<CCategoryItem>(static_cast<CCategoryItem*>(added.get()));
    }
    for (const auto& child : category->m_items) {
        if (child->isCategory()) {
            visit(static_cast<CCategoryItem*>(child.get()), kEntering);
        } else if (child->m_isUser == m_userSide) {
            // Entries that are no CGUIDLibItem are left out. The others become plain CObjectItem
            // entries that keep name, GUID, keywords and user mark.
            const auto* entry = dynamic_cast<const CGUIDLibItem*>(child.get());
            if (entry)
                m_current->addItem(CObjPointer<CLibItem>(new CObjectItem(entry->m_name, entry->m_guid,
                                                                         entry->getKeyWords(), entry->m_isUser)),
                                   -1);
        }
    }
    if (parent)
        m_current = parent;
}

} // namespace zelkcore
