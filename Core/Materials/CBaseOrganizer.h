#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CRefCounter.h"

namespace zelkcore {

class CRootSerializer;
class FileOperationProgressCallback;

// The category tree shared by the material catalog and the object library: categories addressed
// by paths of names joined with "/", whose leaves are entries named and identified by a GUID.
// Categories sort before entries and by name in natural order; material entries by name and GUID,
// object entries in the order the user placed them. Nothing here throws or logs: what is missing
// is answered by false, a null object or an untouched output.
class CBaseOrganizer {
public:
    using Flags = int;
    using Behaviour = int;
    // 0 makes material entries, 1 object entries.
    using LibraryType = int;
    using CollectingOption = int;

    // Flags of a visit: an entry; a category entered before its children, left after them,
    // without children (entered and left at once), reached with depth 0.
    static constexpr Flags kEntry = 0;
    static constexpr Flags kEntering = 1;
    static constexpr Flags kLeaving = 2;
    static constexpr Flags kEmptyCategory = 3;
    static constexpr Flags kDepthZero = 7;

    // Bits of a hierarchical walk: visit categories on entering; with it, on leaving as well (a
    // walk without the first bit visits them on leaving only); walk over copies of the child lists
    // so the visitor may change the tree; skip entries; visit categories neither way (empty ones
    // are still visited).
    static constexpr Behaviour kVisitOnEnter = 1;
    static constexpr Behaviour kVisitOnLeave = 2;
    static constexpr Behaviour kWalkCopies = 4;
    static constexpr Behaviour kSkipEntries = 8;
    static constexpr Behaviour kSkipCategories = 16;

    class CVisitor;
    class CGUIDLibItem;
    class CCategoryItem;

    class CLibItem : public CRefCounter {
    public:
        CLibItem(std::string name, bool isUser) : m_name(std::move(name)), m_isUser(isUser) {}
        ~CLibItem() override = default;

        virtual void visit(CVisitor* visitor, Flags flags);
        virtual void visitHierarchy(CVisitor* visitor, Behaviour behaviour, int depth);
        // Below, at or above zero; the names in natural order.
        virtual int compare(const CLibItem* other) const;
        virtual void serialize(CRootSerializer&) {}
        virtual std::string getKeyWords() const { return std::string(); }
        virtual std::string getLocalizedKeyWords() const { return std::string(); }
        virtual void setLocalizedKeyWords(const std::string&) {}
        // True for entries kept in the order the user placed them.
        virtual bool isIndexedItem() const { return false; }
        virtual bool isCategory() const { return false; }

        // The containing category; null for a root and for a detached entry.
        CCategoryItem* m_parent = nullptr;
        std::string m_name;
        // True for what the user created (writable), false for read-only content.
        bool m_isUser = false;
    };

    class CGUIDLibItem : public CLibItem {
    public:
        CGUIDLibItem(std::string name, std::string guid, bool isUser)
            : CLibItem(std::move(name), isUser), m_guid(std::move(guid)) {}

        void visit(CVisitor* visitor, Flags flags) override;
        void visitHierarchy(CVisitor* visitor, Behaviour behaviour, int depth) override;
        // After every category; by name, then by the GUID's bytes.
        int compare(const CLibItem* other) const override;

        std::string m_guid;
    };

    class CCategoryItem : public CLibItem {
    public:
        CCategoryItem(std::string name, bool isUser) : CLibItem(std::move(name), isUser) {}

        void visit(CVisitor* visitor, Flags flags) override;
        void visitHierarchy(CVisitor* visitor, Behaviour behaviour, int depth) override;
        // Before every entry; among categories by name.
        int compare(const CLibItem* other) const override;
        bool isCategory() const override { return true; }

        // The entry now in the tree: `item`, or the equal one already present (nothing changes
        // then); null for a null item. Categories and material entries go to their sorted place;
        // an object entry goes to `index` among the entries, appended for an index below 0 or past
        // the end.
        CObjPointer<CLibItem> addItem(const CObjPointer<CLibItem>& item, int index);
        // True when a new entry was added; false when an equal one was there or the type is unknown.
        bool addItemWithId(const std::string& name, const std::string& guid, const std::string& keyWords,
                           LibraryType type, bool isUser, int index);
        // The child category of that name, new or present (whose user flag stays).
        CObjPointer<CCategoryItem> addCategory(const std::string& name, bool isUser);
        CCategoryItem* findCategory(const std::string& name) const;
        CGUIDLibItem* findItem(const std::string& name, const std::string& guid) const;
        // The position among the entries (categories not counted).
        bool itemIndex(const std::string& name, const std::string& guid, int& index) const;
        bool moveItem(const std::string& name, const std::string& guid, int newIndex);
        bool removeItem(const CLibItem* item);
        static bool isNotCategoryPredicate(const CObjPointer<CLibItem>& item);

        // The number of child categories, which stand first.
        size_t countCategories() const;

        std::vector<CObjPointer<CLibItem>> m_items;
    };

    class CVisitor {
    public:
        virtual ~CVisitor() = default;
        virtual void visit(CLibItem*, Flags) {}
        virtual void visit(CGUIDLibItem*, Flags) {}
        virtual void visit(CCategoryItem*, Flags) {}

        // Walks one child list; with `copy` over a copy taken before the first child.
        void visitCollectionHierarchically(const std::vector<CObjPointer<CLibItem>>& items, Behaviour behaviour,
                                           int depth, bool copy);
    };

    // One row of a library list: for an entry its GUID, name, name, path with name and user flag;
    // for a category its name, name, localized name, path and the listed category's user flag.
    struct BasicItemInfo {
        BasicItemInfo() = default;
        BasicItemInfo(std::string id, std::string name, std::string displayName, std::string path, bool isUser)
            : m_id(std::move(id)), m_name(std::move(name)), m_displayName(std::move(displayName)),
              m_path(std::move(path)), m_isUser(isUser) {}
        std::string m_id;
        std::string m_name;
        std::string m_displayName;
        std::string m_path;
        bool m_isUser = false;
    };

    // Finds the category at a path; records nothing when a part is missing.
    class CFindCategoryVisitor : public CVisitor {
    public:
        explicit CFindCategoryVisitor(const std::string& path);
        void visit(CCategoryItem* category, Flags flags) override;
        CCategoryItem* m_found = nullptr;

    private:
        std::vector<std::string> m_parts;
    };

    // Finds the entry of a GUID at a path of categories ending with the entry's name.
    class CFindItemVisitor : public CVisitor {
    public:
        CFindItemVisitor(const std::string& guid, const std::string& itemPath);
        void visit(CCategoryItem* category, Flags flags) override;
        CGUIDLibItem* m_found = nullptr;

    private:
        std::string m_guid;
        std::vector<std::string> m_parts;
    };

    // Adds an entry at a path, creating the categories on the way; with an empty GUID the whole
    // path becomes a chain of categories. With `replace` a present entry is added anew in place.
    class CAddVisitor : public CVisitor {
    public:
        CAddVisitor(const std::string& itemPath, const std::string& guid, const std::string& keyWords,
                    LibraryType type, bool isUser, int index, bool replace);
        void visit(CCategoryItem* category, Flags flags) override;
        bool m_result = false;

    private:
        std::vector<std::string> m_parts;
        const std::string& m_guid;
        std::string m_keyWords;
        LibraryType m_type;
        bool m_isUser;
        int m_index;
        bool m_replace;
    };

    // Takes out of a list of file names, sorted in descending byte order, every GUID + ".xml" of an
    // entry of the visited tree: what remains names files no entry refers to.
    class CRemoveNamesPresentInTreeVisitor : public CVisitor {
    public:
        explicit CRemoveNamesPresentInTreeVisitor(std::vector<std::string>& names) : m_names(names) {}
        void visit(CCategoryItem* category, Flags flags) override;

    private:
        std::vector<std::string>& m_names;
    };

    // Merges the walked tree (walk it entering and leaving) into a destination tree; entries
    // already present there stay as they are.
    class CMergeVisitor : public CVisitor {
    public:
        CMergeVisitor(CCategoryItem* destination, bool isUser, LibraryType type)
            : m_destination(destination), m_isUser(isUser), m_type(type) {}
        void visit(CGUIDLibItem* item, Flags flags) override;
        void visit(CCategoryItem* category, Flags flags) override;

    private:
        CCategoryItem* m_destination;
        bool m_isUser;
        LibraryType m_type;
    };

    CBaseOrganizer();
    virtual ~CBaseOrganizer();
    CBaseOrganizer(const CBaseOrganizer&) = delete;
    CBaseOrganizer& operator=(const CBaseOrganizer&) = delete;

    virtual bool addCategory(const std::string& path) = 0;
    virtual bool getCountCategories(const std::string& path, int& count) const;
    // The category is the path without its last part, the entry's name that part.
    virtual bool getItemIndex(const std::string& guid, const std::string& itemPath, int& index) const;
    virtual bool getItemInfoInCategoryAtIndex(const std::string&, int, BasicItemInfo&) const { return false; }
    virtual bool getItemsInfoForCategory(const std::string&, std::vector<BasicItemInfo>&) const { return false; }
    virtual bool collectCategoriesForMenu(std::vector<std::pair<BasicItemInfo, int>>&) const { return false; }
    // Clears `out`, then one row per direct child category in tree order.
    virtual bool collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                                   CollectingOption option) const;
    virtual bool isUserCategory(const std::string& path, bool& isUser) const;
    // Keyword search below a category: entries matching more tokens first; false for a text of
    // fewer than three bytes (trimmed) or a missing category. `out` is appended to.
    virtual bool findItemsMatchingText(const std::string& path, const std::string& text,
                                       std::vector<BasicItemInfo>& out) const;
    // Removes every category below the root that holds no entry, deepest first.
    virtual void removeEmptyCategories();

    CCategoryItem* getRoot() const { return m_root.get(); }
    CCategoryItem* findCategoryWithId(const std::string& path) const;
    bool isPresentCategory(const std::string& path) const { return findCategoryWithId(path) != nullptr; }
    // Detaches the category with its subtree; the root stays.
    bool removeCategory(const std::string& path);
    bool getCountObjects(const std::string& path, int& count) const;
    bool getCountReadOnlyObjects(const std::string& path, int& count) const;
    // Appends (row, depth) for every category below the start, pre-order, depth 0 for its children.
    bool collectAllCategoriesAsPlainList(const std::string& path, std::vector<std::pair<BasicItemInfo, int>>& out) const;

    // The path of a child: its name alone below "/", else parent path + "/" + name.
    static std::string childPath(const std::string& parentPath, const std::string& name);
    // The string-table text of "LibCategory_" + name, or the name.
    static std::string localizedCategoryName(const std::string& name);
    // The path parts, empty ones dropped.
    static std::vector<std::string> splitPath(const std::string& path);
    // The text before the last "/"; the name without one; empty when the only "/" comes first.
    static std::string categoryFromLegacyName(const std::string& legacyName);
    // Trimmed and enclosed in double quotes; empty stays empty.
    static std::string trimAndQuoteString(const std::string& text);
    // Each item trimmed, quoted and followed by one blank: the stored form of name lists.
    template <class List> static std::string quoteAndGlueStrings(const List& list) {
        std::string glued;
        for (const auto& item : list) {
            glued += trimAndQuoteString(item);
            glued += ' ';
        }
        return glued;
    }
    // Splits a stored name list at commas, blanks, tabs and line feeds, double quotes grouping;
    // empty parts dropped.
    static std::vector<std::string> splitQuotedList(const std::string& text);
    // Trimmed, and every character of `mUnallowableSymbols` replaced by "_".
    static std::string trimAndReplaceForbiddenSymbols(const std::string& text);

    using PathFilter = std::function<bool(const std::string&)>;
    // Replaces `dst` by `src`: moved whole without a filter, else file by file where the filter
    // accepts the file name.
    static bool replaceContent(const std::string& src, const std::string& dst, const PathFilter& filter,
                               FileOperationProgressCallback* progress);
    // Copies into `dst` every file of `src` it lacks (where the filter accepts the source path);
    // files present in `dst` are left alone.
    static bool mergeContentRecursively(const std::string& src, const std::string& dst, const PathFilter& filter,
                                        FileOperationProgressCallback* progress);

    static const char* const mUnallowableSymbols;

protected:
    CObjPointer<CCategoryItem> m_root;
    // Guards the subclasses' preview queues; the tree itself is used on the main thread.
    mutable std::recursive_mutex m_mutex;
};

} // namespace zelkcore
