#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <OgreMaterial.h>

#include "Core/Materials/CBaseOrganizer.h"
#include "Core/Materials/CMaterialOrganizer.h"

namespace zelkcore {

class CLibraryCommands;
class CProject;
class CUndoStack;
class CXData;
class CXImage;

// The model behind one library panel, for the object library or the material catalog (chosen at
// construction): the category shown, the panel's selection and search, which commands are allowed
// now, and the commands themselves as undoable library commands. Items are addressed by their
// library ids ("Object_", "Material_" or "Category_" ones). Main thread only.
class CLibraryDataSource {
public:
    using DragData = std::map<std::string, std::vector<std::shared_ptr<CXData>>>;

    static const char* const kMaterialInfosType;
    static const char* const kObjectType;
    static const char* const kProductDocumentsType;

    explicit CLibraryDataSource(bool materials);
    ~CLibraryDataSource();
    CLibraryDataSource(const CLibraryDataSource&) = delete;
    CLibraryDataSource& operator=(const CLibraryDataSource&) = delete;

    // The stored category when the organizer has it, else its favourites, else the root.
    void init();
    std::string loadCurrentCategoryFromSettings() const;
    void saveCurrentCategoryIntoSettings();
    // An empty path is the root "/"; the path is written to the setting of the panel's kind.
    void setCurrentCategoryPath(const std::string& path);
    const std::string& categoryPath() const { return m_categoryPath; }
    std::string categoryName() const;
    bool isCurrentRootCategory() const { return m_categoryPath == "/"; }
    static std::string getFavoritesCategory(bool materials);
    void getAllCategoriesForMenu(std::vector<std::pair<CBaseOrganizer::BasicItemInfo, int>>& out) const;
    bool isMaterialLibrary() const { return m_isMaterialLibrary; }

    // --- Rows ---
    // An empty path means the current category; the root lists nothing.
    int getCountItems(const std::string& path) const;
    int getCountReadOnlyItems(const std::string& path) const;
    bool getItemInfo(const std::string& path, int index, CBaseOrganizer::BasicItemInfo& out) const;
    bool getItemIndex(const std::string& libraryId, int& index) const;
    std::shared_ptr<CXImage> getItemPreview(const std::string& libraryId) const;

    // --- Selection and search ---
    void deselectAll() { m_selectedIds.clear(); }
    // Accepted only for an item of the current category (or of the search results in search
    // mode) or an existing category; each id once.
    void selectItem(const std::string& libraryId);
    void deselectItem(const std::string& libraryId);
    bool isItemSelected(const std::string& libraryId) const;
    // Drops the ids whose items or categories no longer exist.
    void validateSelection();
    const std::vector<std::string>& selectedIds() const { return m_selectedIds; }
    void setSearchMode(bool on) { m_isSearchMode = on; }
    bool isSearchMode() const { return m_isSearchMode; }
    int searchItemsMatchingText(const std::string& text);
    bool getSearchItemAtIndex(int index, CBaseOrganizer::BasicItemInfo& out) const;
    bool getSearchItemIndex(const std::string& libraryId, int& index) const;
    static bool hasAnyCategory(const std::vector<std::string>& ids);
    static bool hasAnyReadOnlyItem(const std::vector<std::string>& ids);

    // --- Tests of the commands ---
    bool canCopy() const;
    bool canCut() const;
    bool canPaste() const;
    bool canDeleteItems() const;
    bool canDeleteCategory(const std::string& path) const;
    bool canMove() const;
    bool canAddToFavorites() const;
    bool canSubstituteWithSelectionInProject(CProject* project) const;
    bool canReplaceSelectionInProject(CProject* project) const;
    bool canSubstituteMeshWithSelectionInProject(CProject* project) const;
    bool canApplyToSelectionInProject(CProject* project) const;
    bool canViewObjectInfo() const;
    bool canShow3DPreview() const { return canViewObjectInfo(); }
    bool canEditMaterial() const;
    bool canViewMaterialDetails() const;
    bool canCreateMaterialFromSelected() const { return canViewMaterialDetails(); }
    bool canDumpMaterialsAsReadonly() const;
    bool canUndo() const;
    bool canRedo() const;

    // --- Commands ---
    // The selection deleted as one undo step.
    void deleteItems() { deleteItemsImpl(false); }
    void deleteItemsImpl(bool cut);
    bool deleteCategory(const std::string& path);
    bool move(int source, int destination);
    bool createNestedCategory(const std::string& name, std::string& path);
    bool createCategoryOnRootLevel(const std::string& name, std::string& path);
    bool addLibraryObject(const std::string& categoryPath, const std::string& name, const std::string& description,
                          const std::string& keywords, const std::string& vendorName,
                          const std::shared_ptr<CXData>& productData, const std::shared_ptr<CXData>& previewData,
                          int index, std::string& libraryId);
    bool updateLibraryObject(const std::string& libraryId, const std::string& name, const std::string& description,
                             const std::string& keywords, const std::string& vendorName,
                             const std::shared_ptr<CXData>& previewData, std::string& newLibraryId);
    bool addSelectionFromProjectToLibrary(CProject* project);
    // The product document of the project's selection; null without one.
    static std::shared_ptr<CXData> getSelectionData(CProject* project);
    bool substituteWithSelectionInProject(CProject* project);
    bool replaceSelectionInProject(CProject* project);
    bool substituteMeshWithSelectionInProject(CProject*) { return false; }
    bool applyToSelectionInProject(CProject* project);

    // --- Materials ---
    bool getMaterialsPreviewType(EMaterialPreviewType& type) const;
    bool setMaterialsPreviewType(EMaterialPreviewType type);
    Ogre::MaterialPtr getPreviewMaterial() const;
    bool createAndSaveMaterial(const Ogre::MaterialPtr& material, const std::string& fullName, std::string& id);
    Ogre::MaterialPtr getMaterialByName(const std::string& name) const;
    Ogre::MaterialPtr getMaterialById(const std::string& id) const;
    std::string generateNewMaterialNameFromName(const std::string& name) const;
    void dumpMaterialsAsReadonly(const std::string& path);

    // --- Clipboard, drag and paste ---
    // The pasteboard contents of the ids, up to the first category or unparsable id.
    void getDragData(const std::vector<std::string>& ids, DragData& out) const;
    void copy();
    void cut();
    // Reads the general pasteboard and adds what it holds to the category current when the adding
    // step runs; returns at once. A data source destroyed meanwhile makes the paste do nothing.
    void paste(int index);
    void addMaterialsToCategory(const std::string& categoryPath, const std::vector<std::shared_ptr<CXData>>& datas,
                                std::vector<std::string>& ids);
    // `records` is empty or holds one library record per product document.
    void addObjectsToCategory(const std::string& categoryPath, const std::vector<std::shared_ptr<CXData>>& records,
                              const std::vector<std::shared_ptr<CXData>>& products, int index,
                              std::vector<std::string>& ids);
    void addToFavorites();

    // --- Undo ---
    CLibraryCommands* getUndoCommands() const;
    CUndoStack* getUndoManager() const;
    void undo();
    void redo();

private:
    CBaseOrganizer* organizer() const;
    bool oneItemNoCategory() const;
    static std::string joinPath(const std::string& path, const std::string& component);

    bool m_isMaterialLibrary;
    std::string m_categoryPath = "/";
    std::vector<CBaseOrganizer::BasicItemInfo> m_searchResults;
    std::string m_searchText;
    bool m_isSearchMode = false;
    std::vector<std::string> m_selectedIds;
    // Pending pastes hold a weak handle on this: once the source is gone they do nothing.
    std::shared_ptr<CLibraryDataSource*> m_self;
};

} // namespace zelkcore
