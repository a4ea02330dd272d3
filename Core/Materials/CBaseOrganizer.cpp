/*
 * Keeps a library as a tree of categories and entries below an unnamed root, and finds, adds,
 * moves, merges and searches items in it. In each category the child categories come first,
 * ordered by name, and the entries follow; index arithmetic and binary searches depend on that
 * order. The compare methods decide both order and equality. Paths are split at "/" and followed
 * downwards, either directly or by visitors that consume one part per level. The folder functions
 * at the end work on the disk alone and do not touch the tree.
 */
#include "Core/Materials/CBaseOrganizer.h"

#include <OgreStringConverter.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/FileOperationProgressCallback.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Foundation/Text/CXStringFunctions.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialOrganizer.h"

namespace zelkcore {

// The slash is among them because it separates path parts: a name holding one would be read as
// several levels.
const char* const CBaseOrganizer::mUnallowableSymbols = "/\"\\:\r\n\t";

namespace {

std::string trimmed(const std::string& text) {
    std::string copy = text;
    Ogre::StringUtil::trim(copy);
    return copy;
}

// The quote is passed as a double delimiter, so a quoted phrase keeps the blanks inside it and
// stays one token.
std::vector<std::string> tokens(const std::string& text, const char* delimiters) {
    std::vector<std::string> parts = Ogre::StringUtil::tokenise(text, delimiters, "\"");
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    return parts;
}

bool containsAnyToken(const std::string& text, const std::vector<std::string>& tokens) {
    for (const std::string& token : tokens)
        if (CXLocalizedCaseInsensitiveContainsString(text.c_str(), token.c_str()))
            return true;
    return false;
}

// Counts the tokens found, not their occurrences: "oak on oak" scores 1 for the token "oak".
int countTokens(const std::string& text, const std::vector<std::string>& tokens) {
    int count = 0;
    for (const std::string& token : tokens)
        if (CXLocalizedCaseInsensitiveContainsString(text.c_str(), token.c_str()))
            ++count;
    return count;
}

// The entry's path from below the root: ancestors' names joined with "/", the name last.
std::string entryPath(const CBaseOrganizer::CLibItem* item) {
    // The walk up stops at the root, known by its empty name, so an entry "Oak" in the category
    // "Wood" gives "Wood/Oak" without a leading slash.
    std::string path = item->m_name;
    for (const CBaseOrganizer::CCategoryItem* parent = item->m_parent; parent && !parent->m_name.empty();
         parent = parent->m_parent)
        path = parent->m_name + "/" + path;
    return path;
}

} // namespace

// ---- entries and categories ----

void CBaseOrganizer::CLibItem::visit(CVisitor* visitor, Flags flags) { visitor->visit(this, flags); }

// An entry has nothing below it, so the depth is not used and only kSkipEntries matters.
void CBaseOrganizer::CLibItem::visitHierarchy(CVisitor* visitor, Behaviour behaviour, int) {
    if (!(behaviour & kSkipEntries))
        visit(visitor, kEntry);
}

int CBaseOrganizer::CLibItem::compare(const CLibItem* other) const {
    return CX_strnaturalcmp(m_name.c_str(), other->m_name.c_str());
}

void CBaseOrganizer::CGUIDLibItem::visit(CVisitor* visitor, Flags flags) { visitor->visit(this, flags); }

void CBaseOrganizer::CGUIDLibItem::visitHierarchy(CVisitor* visitor, Behaviour behaviour, int) {
    if (!(behaviour & kSkipEntries))
        visit(visitor, kEntry);
}

int CBaseOrganizer::CGUIDLibItem::compare(const CLibItem* other) const {
    // An entry sorts after any category. CCategoryItem::compare gives the matching -1, and both
    // are needed to keep categories in front.
    if (other->isCategory())
        return 1;
    const int byName = CLibItem::compare(other);
    if (byName != 0)
        return byName;
    const auto* entry = dynamic_cast<const CGUIDLibItem*>(other);
    // Equal names are told apart by GUID, so entries that share a name can stand in one category;
    // only a match of both counts as a duplicate.
    return entry ? m_guid.compare(entry->m_guid) : 1;
}

void CBaseOrganizer::CCategoryItem::visit(CVisitor* visitor, Flags flags) { visitor->visit(this, flags); }

// The depth counts down to 0 and stays there, and each category reached at 0 gets an extra
// kDepthZero visit while the walk continues below it. A negative depth is passed on unchanged and
// never causes that visit.
void CBaseOrganizer::CCategoryItem::visitHierarchy(CVisitor* visitor, Behaviour behaviour, int depth) {
    if (depth == 0)
        visit(visitor, kDepthZero);
    // An empty category gets this visit in place of the entering and leaving pair, even with
    // kSkipCategories, so visitors that track their position must handle it separately.
    if (m_items.empty()) {
        visit(visitor, kEmptyCategory);
        return;
    }
    const int childDepth = depth > 0 ? depth - 1 : depth;
    const bool onEnter = (behaviour & kVisitOnEnter) && !(behaviour & kSkipCategories);
    if (onEnter)
        visit(visitor, kEntering);
    visitor->visitCollectionHierarchically(m_items, behaviour, childDepth, (behaviour & kWalkCopies) != 0);
    // Leaving is the default: with neither flag set the category is still visited after its
    // children. Only kVisitOnEnter without kVisitOnLeave suppresses it.
    const bool enterOnly = (behaviour & kVisitOnEnter) && !(behaviour & kVisitOnLeave);
    if (!enterOnly && !(behaviour & kSkipCategories))
        visit(visitor, kLeaving);
}

int CBaseOrganizer::CCategoryItem::compare(const CLibItem* other) const {
    return other->isCategory() ? CLibItem::compare(other) : -1;
}

// Since categories stand in front, the position of the first other item is their count, and also
// the offset at which entry indices start.
size_t CBaseOrganizer::CCategoryItem::countCategories() const {
    return size_t(std::find_if(m_items.begin(), m_items.end(), isNotCategoryPredicate) - m_items.begin());
}

bool CBaseOrganizer::CCategoryItem::isNotCategoryPredicate(const CObjPointer<CLibItem>& item) {
    return !item->isCategory();
}

// Returns the item that is in the tree afterwards: the given one, or an equal one that was there
// before. Callers compare the result with what they passed to learn whether it was inserted.
CObjPointer<CBaseOrganizer::CLibItem> CBaseOrganizer::CCategoryItem::addItem(const CObjPointer<CLibItem>& item,
                                                                              int index) {
    if (!item)
        return nullptr;
    // Categories and entries that are not indexed go to their sorted place, and any index is
    // ignored for them.
    if (item->isCategory() || !item->isIndexedItem()) {
        const auto at = std::lower_bound(m_items.begin(), m_items.end(), item,
                                         [](const CObjPointer<CLibItem>& a, const CObjPointer<CLibItem>& b) {
                                             return a->compare(b.get()) < 0;
                                         });
        if (at != m_items.end() && (*at)->compare(item.get()) == 0)
            return *at;
        item->m_parent = this;
        m_items.insert(at, item);
        return item;
    }
    const size_t firstEntry = countCategories();
    // Indexed entries stand in an order of their own, not sorted, so a duplicate can only be found
    // by looking at each one.
    for (size_t i = firstEntry; i < m_items.size(); ++i)
        if (m_items[i]->compare(item.get()) == 0)
            return m_items[i];
    const size_t entries = m_items.size() - firstEntry;
    // The index counts from the first entry. With 2 categories and 3 entries, index 1 gives
    // position 3, while -1 or anything above 3 appends.
    const size_t at = index < 0 || size_t(index) > entries ? m_items.size() : firstEntry + size_t(index);
    item->m_parent = this;
    m_items.insert(m_items.begin() + std::ptrdiff_t(at), item);
    return item;
}

bool CBaseOrganizer::CCategoryItem::addItemWithId(const std::string& name, const std::string& guid,
                                                  const std::string& keyWords, LibraryType type, bool isUser,
                                                  int index) {
    CObjPointer<CLibItem> item;
    // The type picks the class of the entry: 0 makes a material, 1 an object, and other values are
    // refused.
    if (type == 0)
        item = new CMaterialOrganizer::CMaterialItem(name, guid, isUser);
    else if (type == 1)
        item = new CLibraryOrganizer::CObjectItem(name, guid, keyWords, isUser);
    else
        return false;
    // False when an equal entry was already there; that one stays as it was and the new object is
    // dropped.
    return addItem(item, index) == item;
}

CObjPointer<CBaseOrganizer::CCategoryItem> CBaseOrganizer::CCategoryItem::addCategory(const std::string& name,
                                                                                       bool isUser) {
    // If the category exists, it is returned with its own user flag and `isUser` has no effect.
    // The cast below relies on CGUIDLibItem::compare never returning 0 for a category.
    const CObjPointer<CLibItem> added = addItem(CObjPointer<CLibItem>(new CCategoryItem(name, isUser)), -1);
    return CObjPointer<CCategoryItem>(static_cast<CCategoryItem*>(added.get()));
}

CBaseOrganizer::CCategoryItem* CBaseOrganizer::CCategoryItem::findCategory(const std::string& name) const {
    const auto end = m_items.begin() + std::ptrdiff_t(countCategories());
    // The search must use the same name comparison that ordered the categories, and it must stop
    // before the entries, which may not be sorted.
    const auto at = std::lower_bound(m_items.begin(), end, name, [](const CObjPointer<CLibItem>& a, const std::string& b) {
        return CX_strnaturalcmp(a->m_name.c_str(), b.c_str()) < 0;
    });
    if (at == end || CX_strnaturalcmp((*at)->m_name.c_str(), name.c_str()) != 0)
        return nullptr;
    return static_cast<CCategoryItem*>(at->get());
}

CBaseOrganizer::CGUIDLibItem* CBaseOrganizer::CCategoryItem::findItem(const std::string& name,
                                                                      const std::string& guid) const {
    // A temporary entry is compared, so name and GUID must both match; the GUID alone does not
    // find an entry renamed since.
    const CGUIDLibItem probe(name, guid, false);
    for (size_t i = countCategories(); i < m_items.size(); ++i)
        if (probe.compare(m_items[i].get()) == 0)
            return dynamic_cast<CGUIDLibItem*>(m_items[i].get());
    return nullptr;
}

bool CBaseOrganizer::CCategoryItem::itemIndex(const std::string& name, const std::string& guid, int& index) const {
    const CGUIDLibItem probe(name, guid, false);
    const size_t first = countCategories();
    for (size_t i = first; i < m_items.size(); ++i)
        if (probe.compare(m_items[i].get()) == 0) {
            // Counted from the first entry, the same base that addItem and moveItem use.
            index = int(i - first);
            return true;
        }
    return false;
}

bool CBaseOrganizer::CCategoryItem::moveItem(const std::string& name, const std::string& guid, int newIndex) {
    const size_t first = countCategories();
    int current = 0;
    // The new index must be that of an existing entry; unlike in addItem, a value out of range is
    // refused and does not mean the end.
    if (newIndex < 0 || size_t(newIndex) >= m_items.size() - first || !itemIndex(name, guid, current))
        return false;
    const auto from = m_items.begin() + std::ptrdiff_t(first + size_t(current));
    const auto to = m_items.begin() + std::ptrdiff_t(first + size_t(newIndex));
    // The entries between the two places shift by one. With A B C D, moving A to 2 gives B C A D,
    // and moving D to 1 gives A D B C.
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
    return true;
}

bool CBaseOrganizer::CCategoryItem::removeItem(const CLibItem* item) {
    if (!item)
        return false;
    for (auto it = m_items.begin(); it != m_items.end(); ++it) {
        // Matched by comparison and not by address, so an equal object that is not itself in the
        // tree also works as the key.
        if ((*it)->compare(item) != 0 || (*it)->isCategory() != item->isCategory())
            continue;
        (*it)->m_parent = nullptr;
        // Both parent links are cleared before the erase, because `item` may be the very object
        // that the erase lets go.
        const_cast<CLibItem*>(item)->m_parent = nullptr;
        m_items.erase(it);
        return true;
    }
    return false;
}

void CBaseOrganizer::CVisitor::visitCollectionHierarchically(const std::vector<CObjPointer<CLibItem>>& items,
                                                             Behaviour behaviour, int depth, bool copy) {
    if (copy) {
        // The snapshot lets a visitor add or remove items in the collection while it is being
        // walked.
        const std::vector<CObjPointer<CLibItem>> snapshot = items;
        for (const CObjPointer<CLibItem>& item : snapshot)
            item->visitHierarchy(this, behaviour, depth);
        return;
    }
    // The size is read again at each step, so items appended during the walk are visited too, but
    // removing the current one makes the walk pass over its successor.
    for (size_t i = 0; i < items.size(); ++i)
        items[i]->visitHierarchy(this, behaviour, depth);
}

// ---- visitors ----

CBaseOrganizer::CFindCategoryVisitor::CFindCategoryVisitor(const std::string& path) : m_parts(splitPath(path)) {
    // Reversed so that the next part to follow is at the back and can be popped cheaply: for
    // "a/b/c" the back is "a".
    std::reverse(m_parts.begin(), m_parts.end());
}

// Consumes one part per level and calls itself through the child's visit. When a part has no
// matching category the descent ends and m_found is not set.
void CBaseOrganizer::CFindCategoryVisitor::visit(CCategoryItem* category, Flags) {
    if (m_parts.empty()) {
        m_found = category;
        return;
    }
    // Copied because pop_back destroys the string it came from.
    const std::string part = m_parts.back();
    m_parts.pop_back();
    if (CCategoryItem* child = category->findCategory(part))
        child->visit(this, kEntering);
}

CBaseOrganizer::CFindItemVisitor::CFindItemVisitor(const std::string& guid, const std::string& itemPath)
    : m_guid(guid), m_parts(splitPath(itemPath)) {
    std::reverse(m_parts.begin(), m_parts.end());
}

void CBaseOrganizer::CFindItemVisitor::visit(CCategoryItem* category, Flags) {
    if (m_parts.empty())
        return;
    // The last part is the name of the entry; the parts before it are categories. An empty path
    // finds nothing.
    if (m_parts.size() == 1) {
        m_found = category->findItem(m_parts.back(), m_guid);
        return;
    }
    const std::string part = m_parts.back();
    m_parts.pop_back();
    if (CCategoryItem* child = category->findCategory(part))
        child->visit(this, kEntering);
}

CBaseOrganizer::CAddVisitor::CAddVisitor(const std::string& itemPath, const std::string& guid,
                                         const std::string& keyWords, LibraryType type, bool isUser, int index,
                                         bool replace)
    : m_parts(splitPath(itemPath)), m_guid(guid), m_keyWords(trimmed(keyWords)), m_type(type), m_isUser(isUser),
      m_index(index), m_replace(replace) {
    std::reverse(m_parts.begin(), m_parts.end());
}

// Follows the path and creates categories that are missing. With a GUID the last part becomes an
// entry; without one every part becomes a category, so "Wood/Oak" makes an entry "Oak" in "Wood"
// or two nested categories. In the second case m_result is not set.
void CBaseOrganizer::CAddVisitor::visit(CCategoryItem* category, Flags) {
    if (m_parts.empty())
        return;
    if (m_parts.size() == 1 && !m_guid.empty()) {
        const std::string& name = m_parts.back();
        int index = 0;
        // The old place is noted before the removal, so an indexed entry returns to the same
        // position. Without m_replace an equal entry stays and the result is false.
        if (m_replace && category->itemIndex(name, m_guid, index)) {
            category->removeItem(category->findItem(name, m_guid));
            m_result = category->addItemWithId(name, m_guid, m_keyWords, m_type, m_isUser, index);
        } else {
            m_result = category->addItemWithId(name, m_guid, m_keyWords, m_type, m_isUser, m_index);
        }
        return;
    }
    const std::string part = m_parts.back();
    m_parts.pop_back();
    const CObjPointer<CCategoryItem> child = category->addCategory(part, m_isUser);
    child->visit(this, kEntering);
}

// Strikes the file name of each entry off m_names, leaving the names that no entry accounts for.
// The list must be sorted in descending order, since the binary search uses that order. The method
// descends by itself, so one visit of the top category covers the whole tree.
void CBaseOrganizer::CRemoveNamesPresentInTreeVisitor::visit(CCategoryItem* category, Flags) {
    const auto descending = [](const std::string& a, const std::string& b) { return a > b; };
    for (const CObjPointer<CLibItem>& item : category->m_items) {
        if (item->isCategory()) {
            item->visit(this, kEntering);
            continue;
        }
        const auto* entry = dynamic_cast<const CGUIDLibItem*>(item.get());
        if (!entry)
            continue;
        const std::string name = entry->m_guid + ".xml";
        const auto at = std::lower_bound(m_names.begin(), m_names.end(), name, descending);
        if (at != m_names.end() && *at == name)
            m_names.erase(at);
    }
}

void CBaseOrganizer::CMergeVisitor::visit(CCategoryItem* category, Flags flags) {
    // The source root is passed over, so its children land directly in the destination and not in
    // an extra level.
    if (!category->m_parent || !m_destination)
        return;
    // m_destination follows the walk: it steps down on entering and back up on leaving, so the
    // walk must report both. An empty category is created without a step down, because no leaving
    // visit follows it.
    if (flags == kEntering || flags == kEmptyCategory) {
        const CObjPointer<CCategoryItem> target = m_destination->addCategory(category->m_name, m_isUser);
        if (flags == kEntering)
            m_destination = target.get();
    } else if (flags == kLeaving && m_destination->m_parent) {
        m_destination = m_destination->m_parent;
    }
}

void CBaseOrganizer::CMergeVisitor::visit(CGUIDLibItem* item, Flags) {
    if (!m_destination)
        return;
    CObjPointer<CLibItem> copy;
    // The copy takes the user flag of the merge and not that of the source entry. If the
    // destination already has an equal entry, addItem keeps that one.
    if (m_type != 0)
        copy = new CLibraryOrganizer::CObjectItem(item->m_name, item->m_guid, item->getKeyWords(), m_isUser);
    else
        copy = new CMaterialOrganizer::CMaterialItem(item->m_name, item->m_guid, m_isUser);
    m_destination->addItem(copy, -1);
}

// ---- the organizer ----

CBaseOrganizer::CBaseOrganizer() : m_root(new CCategoryItem(std::string(), false)) {}

CBaseOrganizer::~CBaseOrganizer() = default;

// Empty parts are dropped, so "/" and "" both mean the root, and "/a//b/" is the same as "a/b".
std::vector<std::string> CBaseOrganizer::splitPath(const std::string& path) {
    std::vector<std::string> parts = splitString(path, '/');
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    return parts;
}

// Below "/" the result has no leading slash: "/" and "Wood" give "Wood", then "Wood" and "Oak"
// give "Wood/Oak".
std::string CBaseOrganizer::childPath(const std::string& parentPath, const std::string& name) {
    return parentPath == "/" ? name : parentPath + "/" + name;
}

std::string CBaseOrganizer::localizedCategoryName(const std::string& name) {
    const std::string key = "LibCategory_" + name;
    return CXLocalizedString(key.c_str(), name.c_str());
}

// An empty path gives the root. The tree owns the result, so the pointer must not be kept after
// the category is removed.
CBaseOrganizer::CCategoryItem* CBaseOrganizer::findCategoryWithId(const std::string& path) const {
    CCategoryItem* category = m_root.get();
    for (const std::string& part : splitPath(path)) {
        category = category->findCategory(part);
        if (!category)
            return nullptr;
    }
    return category;
}

bool CBaseOrganizer::isUserCategory(const std::string& path, bool& isUser) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    isUser = category->m_isUser;
    return true;
}

bool CBaseOrganizer::removeCategory(const std::string& path) {
    CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    // The whole subtree goes with the category. The root has no parent, so for it nothing changes
    // and the result is still true.
    if (CCategoryItem* parent = category->m_parent)
        parent->removeItem(category);
    return true;
}

void CBaseOrganizer::removeEmptyCategories() {
    // Each child category is cleared of its own empty children first, then erased when that left
    // it empty, so a chain of categories without entries disappears completely.
    class CEmptyCategoriesDeleter : public CVisitor {
    public:
        void visit(CCategoryItem* category, Flags) override {
            // The index advances only when the child stays, because an erase moves the next child
            // into the same place.
            for (size_t i = 0; i < category->m_items.size();) {
                CLibItem* child = category->m_items[i].get();
                if (!child->isCategory()) {
                    ++i;
                    continue;
                }
                auto* childCategory = static_cast<CCategoryItem*>(child);
                visit(childCategory, kEntering);
                if (childCategory->m_items.empty()) {
                    childCategory->m_parent = nullptr;
                    category->m_items.erase(category->m_items.begin() + std::ptrdiff_t(i));
                } else {
                    ++i;
                }
            }
        }
    } deleter;
    // The root is only looked into and never erased, even when nothing is left in it.
    deleter.visit(m_root.get(), kEntering);
}

bool CBaseOrganizer::getCountCategories(const std::string& path, int& count) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    count = int(category->countCategories());
    return true;
}

bool CBaseOrganizer::getCountObjects(const std::string& path, int& count) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    count = int(category->m_items.size() - category->countCategories());
    return true;
}

bool CBaseOrganizer::getCountReadOnlyObjects(const std::string& path, int& count) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    count = int(std::count_if(category->m_items.begin(), category->m_items.end(), [](const CObjPointer<CLibItem>& item) {
        // Read-only entries are those without the user flag.
        return !item->isCategory() && !item->m_isUser;
    }));
    return true;
}

bool CBaseOrganizer::getItemIndex(const std::string& guid, const std::string& itemPath, int& index) const {
    std::vector<std::string> parts = splitPath(itemPath);
    if (parts.empty())
        return false;
    // The last part names the entry and the rest lead to its category, so a path of one part looks
    // in the root.
    const std::string name = parts.back();
    parts.pop_back();
    const CCategoryItem* category = m_root.get();
    for (const std::string& part : parts)
        if (!(category = category->findCategory(part)))
            return false;
    return category->itemIndex(name, guid, index);
}

bool CBaseOrganizer::collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                                       CollectingOption) const {
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    // Cleared only after the path was found, so a failed call leaves the caller's list alone.
    out.clear();
    for (size_t i = 0, n = category->countCategories(); i < n; ++i) {
        const std::string& name = category->m_items[i]->m_name;
        out.emplace_back(name, name, localizedCategoryName(name), childPath(path, name), category->m_isUser);
    }
    return true;
}

bool CBaseOrganizer::collectAllCategoriesAsPlainList(const std::string& path,
                                                     std::vector<std::pair<BasicItemInfo, int>>& out) const {
    const CCategoryItem* start = findCategoryWithId(path);
    if (!start)
        return false;
    // A std::function, because the lambda has to call itself by name. Each category is listed
    // before its descendants, with depth 0 for the direct children of the start. The results are
    // appended and the list is not cleared first.
    const std::function<void(const CCategoryItem*, const std::string&, int)> walk =
        [&](const CCategoryItem* category, const std::string& categoryPath, int depth) {
            for (size_t i = 0, n = category->countCategories(); i < n; ++i) {
                // The cast holds because the first countCategories() items are categories.
                const auto* child = static_cast<const CCategoryItem*>(category->m_items[i].get());
                const std::string childFullPath = childPath(categoryPath, child->m_name);
                out.emplace_back(BasicItemInfo(child->m_name, child->m_name, localizedCategoryName(child->m_name),
                                               childFullPath, category->m_isUser),
                                 depth);
                walk(child, childFullPath, depth + 1);
            }
        };
    walk(start, path, 0);
    return true;
}

bool CBaseOrganizer::findItemsMatchingText(const std::string& path, const std::string& text,
                                           std::vector<BasicItemInfo>& out) const {
    const std::string wanted = trimmed(text);
    // The length is measured in bytes after trimming; shorter text is refused before any search.
    if (wanted.size() < 3)
        return false;
    CCategoryItem* start = findCategoryWithId(path);
    if (!start)
        return false;

    class CFindItemVisitorMatchingText : public CVisitor {
    public:
        // There is one bucket per possible score: one point for each token, plus one for lying in
        // a matching category.
        explicit CFindItemVisitorMatchingText(std::vector<std::string> searchTokens)
            : m_tokens(std::move(searchTokens)), m_buckets(m_tokens.size() + 1) {}

        void visit(CCategoryItem* category, Flags flags) override {
            // The outermost matching category is marked and everything below it gains a point.
            // Matching categories nested inside it add nothing more.
            if ((flags == kEntering || flags == kEmptyCategory) && !m_marked) {
                if (containsAnyToken(category->m_name, m_tokens) ||
                    containsAnyToken(localizedCategoryName(category->m_name), m_tokens))
                    m_marked = category;
            }
            // The mark is lifted only by the category that set it. An empty one is marked and
            // cleared within the same visit.
            if ((flags == kLeaving || flags == kEmptyCategory) && m_marked == category)
                m_marked = nullptr;
        }

        void visit(CGUIDLibItem* item, Flags) override {
            std::string localized = item->getLocalizedKeyWords();
            // The localized words are built at the first search that reaches the entry and are
            // then kept on it, so later searches skip this work although the searching method is
            // const.
            if (localized.empty()) {
                for (const std::string& part : splitQuotedList(item->m_name)) {
                    std::string lower = part;
                    std::transform(lower.begin(), lower.end(), lower.begin(),
                                   [](unsigned char c) { return char(std::tolower(c)); });
                    localized += CXLocalizedString(lower.c_str(), part.c_str(), "Keywords") + " ";
                }
                std::vector<std::string> keyWords = splitQuotedList(item->getKeyWords());
                // Sorted because std::unique removes only neighbouring repeats.
                std::sort(keyWords.begin(), keyWords.end());
                keyWords.erase(std::unique(keyWords.begin(), keyWords.end()), keyWords.end());
                for (const std::string& keyWord : keyWords)
                    localized += CXLocalizedString(keyWord.c_str(), keyWord.c_str(), "Keywords") + " ";
                item->setLocalizedKeyWords(localized);
            }
            // The sources are tried in turn and not added up: the plain name counts only when the
            // localized words match nothing, and the stored keywords only when the name does not
            // match either.
            int score = countTokens(localized, m_tokens);
            if (score == 0)
                score = countTokens(item->m_name, m_tokens);
            if (score == 0)
                score = countTokens(item->getKeyWords(), m_tokens);
            if (m_marked)
                ++score;
            if (score == 0)
                return;
            // Two tokens give three buckets: an entry matching both inside a marked category
            // scores 3 and goes to index 2. The limit keeps the index within the list.
            score = std::min<int>(score, int(m_buckets.size()));
            m_buckets[size_t(score - 1)].emplace_back(item->m_guid, item->m_name, item->m_name, entryPath(item),
                                                      item->m_isUser);
        }

        std::vector<std::string> m_tokens;
        std::vector<std::vector<BasicItemInfo>> m_buckets;
        const CCategoryItem* m_marked = nullptr;
    } finder(tokens(wanted, "\t\n "));

    // Both visits are needed, entering to set the mark and leaving to lift it. The start category
    // is visited too, so a match on its name favours everything below it.
    start->visitHierarchy(&finder, kVisitOnEnter | kVisitOnLeave, -1);
    // Read from the last bucket to the first, so the best scores come first; equal scores keep the
    // order of the tree.
    for (auto bucket = finder.m_buckets.rbegin(); bucket != finder.m_buckets.rend(); ++bucket)
        out.insert(out.end(), bucket->begin(), bucket->end());
    return true;
}

// ---- strings ----

std::string CBaseOrganizer::categoryFromLegacyName(const std::string& legacyName) {
    // Cut at the last slash: "Wood/Oak/Light" gives "Wood/Oak". A name without a slash is returned
    // whole.
    const size_t slash = legacyName.rfind('/');
    if (slash == std::string::npos)
        return legacyName;
    return legacyName.substr(0, slash);
}

std::string CBaseOrganizer::trimAndQuoteString(const std::string& text) {
    std::string result = trimmed(text);
    if (result.empty())
        return result;
    if (result.front() != '"')
        result.insert(result.begin(), '"');
    // The size test covers text that is a lone quote, which would otherwise count as both the
    // opening and the closing one. Quotes already present are not doubled.
    if (result.size() < 2 || result.back() != '"')
        result.push_back('"');
    return result;
}

std::vector<std::string> CBaseOrganizer::splitQuotedList(const std::string& text) {
    std::vector<std::string> parts = tokens(text, ", \t\n");
    for (std::string& part : parts)
        part.erase(std::remove(part.begin(), part.end(), '"'), part.end());
    // A part made of nothing but quotes is empty once they are removed, so empty parts are dropped
    // again here.
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
    return parts;
}

std::string CBaseOrganizer::trimAndReplaceForbiddenSymbols(const std::string& text) {
    std::string result = trimmed(text);
    for (char& c : result)
        if (std::strchr(mUnallowableSymbols, c) && c != '\0')
            c = '_';
    return result;
}

// ---- folders ----

bool CBaseOrganizer::replaceContent(const std::string& src, const std::string& dst, const PathFilter& filter,
                                    FileOperationProgressCallback* progress) {
    // The old destination goes first in every case; when the source does not exist the result is
    // an empty folder.
    CXFileManager::removeItemAtPath(dst);
    if (!CXFileManager::directoryExistsAtPath(src))
        return CXFileManager::createDirectoryAtPath(dst, true);
    if (!filter) {
        std::vector<std::string> members;
        // Listed before the move, since the source folder is gone afterwards and the progress
        // report needs the number of members.
        CXFileManager::contentsOfDirectoryAtPath(src, members);
        CXFileManager::createParentDirectoryForPath(dst);
        if (!CXFileManager::moveItemAtPathToPath(src, dst)) {
            // The old content is already deleted, so a failed move leaves an empty folder in its
            // place.
            CXFileManager::createDirectoryAtPath(dst, true);
            return false;
        }
        // The move is complete by now; a cancel only changes the result to false.
        return !(progress && progress->shouldCancelWhileProcessedFiles(int64_t(members.size())));
    }
    if (!CXFileManager::createDirectoryAtPath(dst, true))
        return false;
    bool moved = true;
    CXFileManager::enumerateRecursivelyDirectoryAtPath(
        src, [&](const std::string& path, const CXFileManager::FileInfo& info, int, bool&) {
            if (info.isDirectory || !filter(CXFileManager::lastPathComponent(path)))
                return;
            // The path below the source is kept: with "/a" as source and "/b" as destination,
            // "/a/x/y.xml" goes to "/b/x/y.xml". Files that the filter refuses stay where they
            // are.
            const std::string target = dst + path.substr(src.size());
            // The earlier result is tested last, so a failure is remembered but the remaining
            // files are still moved.
            moved = CXFileManager::createParentDirectoryForPath(target) &&
                    CXFileManager::moveItemAtPathToPath(path, target) && moved;
        });
    return moved;
}

bool CBaseOrganizer::mergeContentRecursively(const std::string& src, const std::string& dst,
                                             const PathFilter& filter, FileOperationProgressCallback* progress) {
    // A missing source means there is nothing to merge and counts as success.
    if (!CXFileManager::directoryExistsAtPath(src))
        return true;
    if (!CXFileManager::directoryExistsAtPath(dst) && !CXFileManager::createDirectoryAtPath(dst, true))
        return false;
    std::vector<std::pair<std::string, CXFileManager::FileInfo>> members;
    if (!CXFileManager::contentsOfDirectoryAtPath(src, members))
        return false;
    for (const auto& [name, info] : members) {
        const std::string from = CXFileManager::stringByAppendingPathComponent(src, name);
        const std::string to = CXFileManager::stringByAppendingPathComponent(dst, name);
        if (info.isDirectory) {
            // A failure or a cancel further down ends the whole merge; what was copied until then
            // stays.
            if (!mergeContentRecursively(from, to, filter, progress))
                return false;
            continue;
        }
        // A file already at the destination is kept and not overwritten, yet it counts as
        // processed. One that the filter refuses is skipped without being counted.
        if (!CXFileManager::fileExistsAtPath(to)) {
            if (filter && !filter(from))
                continue;
            if (!CXFileManager::copyItemAtPathToPath(from, to))
                return false;
        }
        if (progress && progress->shouldCancelWhileProcessedFiles(1))
            return false;
    }
    return true;
}

} // namespace zelkcore
