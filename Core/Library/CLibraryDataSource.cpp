/*
 * Serves a library panel with the rows, selection, search and commands of either the object
 * library or the material catalog, as a flag passed at construction decides. Rows are named by
 * library id strings, which CMaterialObjectGuidHelper parses into a kind, a guid, a full name and
 * a category path, and the selection is a list of these strings. The can... tests read the
 * selection, the current category and the organizer to tell whether a command applies. Edits of
 * the library's content go to the organizer or to its undo commands, so the data source keeps no
 * undo history itself. Organizers are looked up at each use and may be null, in which case queries
 * report nothing and commands do nothing.
 */
#include "Core/Library/CLibraryDataSource.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CResourceMover.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialInfo.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Materials/CTextureTransform.h"
#include "Core/Model/Elements/CElement.h"
#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CProjectTreeHelper.h"
#include "Core/Serialization/CRootSerializerClients.h"

#include <algorithm>

namespace zelkcore {

namespace {

using Helper = CMaterialObjectGuidHelper;

// The pointer can be null, so callers test it before use; nothing here keeps it between calls.
CLibraryOrganizer* objects() { return CLibraryOrganizer::getOrganizer(); }
CMaterialOrganizer* materials() { return CMaterialOrganizer::getOrganizer(); }

// Separates ids of real items from categories and from strings that parse to kNone.
bool isItemKind(const Helper& id) { return id.m_kind == Helper::kMaterial || id.m_kind == Helper::kObject; }

// Decides which ids block cutting, deleting and material editing. The answer for something unknown
// depends on the kind: an object that cannot be looked up counts as changeable, a category that
// cannot be looked up counts as read-only.
bool isReadOnly(const std::string& libraryId) {
    const Helper id(libraryId);
    switch (id.m_kind) {
    case Helper::kMaterial:
        // Either test is enough to lift the protection: an entry that refers to a read-only
        // material can be changed although the material itself is not editable.
        return !CMaterialOrganizer::isMaterialEditable(id.m_guid) &&
               !CMaterialOrganizer::isReferenceToReadonlyMaterial(id.m_guid, id.m_fullName);
    case Helper::kObject: {
        bool isUser = false;
        CLibraryOrganizer* library = objects();
        // Both the return value and the flag count. The object is read-only when the query
        // succeeds and reports a non-user object; a missing library or a failed query gives false.
        return library && library->isUserObject(id.m_guid, id.m_fullName, isUser) && !isUser;
    }
    case Helper::kCategory: {
        // The favourites categories of both kinds are protected by their path, before any
        // organizer is asked whether they are user categories.
        if (id.m_fullName == CLibraryOrganizer::mFavoritesCategoryPath ||
            id.m_fullName == CMaterialOrganizer::m_saFavoritesCategoryPath)
            return true;
        // A category is the kind's own: ask the organizer that has it.
        bool isUser = false;
        // The object organizer is asked first and the first one that answers decides. The casts
        // give both list elements one type, which the braced list needs for its element type to be
        // deduced.
        for (CBaseOrganizer* organizer : {static_cast<CBaseOrganizer*>(objects()),
                                          static_cast<CBaseOrganizer*>(materials())})
            if (organizer && organizer->isUserCategory(id.m_fullName, isUser))
                return !isUser;
        // Neither organizer knows the category, so it is treated as protected.
        return true;
    }
    default:
        return false;
    }
}

} // namespace

// Clipboard type strings. canPaste looks for the material infos in the material catalog and for
// the product documents in the object library, so content of one kind is not offered for pasting
// into the other.
const char* const CLibraryDataSource::kMaterialInfosType = "com.vantrelsoft.quillo.materialInfos";
const char* const CLibraryDataSource::kObjectType = "com.vantrelsoft.quillo.object";
const char* const CLibraryDataSource::kProductDocumentsType = "com.vantrelsoft.quillo.arrayofzippedxmldocuments";

// m_self is a shared cell holding the raw address of this object. It owns the cell and not the
// data source, so holding a copy of it does not keep the data source alive.
CLibraryDataSource::CLibraryDataSource(bool materials)
    : m_isMaterialLibrary(materials), m_self(std::make_shared<CLibraryDataSource*>(this)) {}

CLibraryDataSource::~CLibraryDataSource() = default;

// Lets the code common to both kinds work through the base class; the result is null when the
// organizer of this kind is.
CBaseOrganizer* CLibraryDataSource::organizer() const {
    if (m_isMaterialLibrary)
        return materials();
    return objects();
}

// Builds category paths without a leading slash: "" or "/" with "Chairs" gives "Chairs", while
// "Rooms" or "Rooms/" with "Chairs" gives "Rooms/Chairs". The component is used as it is, so typed
// names must be cleaned before they come here.
std::string CLibraryDataSource::joinPath(const std::string& path, const std::string& component) {
    if (path.empty() || path == "/")
        return component;
    if (path.back() == '/')
        return path + component;
    return path + "/" + component;
}

// --- Current category ---

std::string CLibraryDataSource::getFavoritesCategory(bool materials) {
    return materials ? CMaterialOrganizer::m_saFavoritesCategoryPath : CLibraryOrganizer::mFavoritesCategoryPath;
}

// Each kind has its own setting, so the two libraries remember their categories separately.
// Without settings the result is empty, which init takes as nothing stored.
std::string CLibraryDataSource::loadCurrentCategoryFromSettings() const {
    const CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return std::string();
    return m_isMaterialLibrary ? settings->APGetMaterialCategory() : settings->APGetBuildingElementCategory();
}

// Has to write the same pair of settings that loadCurrentCategoryFromSettings reads, or the
// category would not be found again by init.
void CLibraryDataSource::saveCurrentCategoryIntoSettings() {
    CSettings* settings = CSettings::getSingleton();
    if (!settings)
        return;
    if (m_isMaterialLibrary)
        settings->APSetMaterialCategory(m_categoryPath);
    else
        settings->APSetBuildingElementCategory(m_categoryPath);
}

// Picks the start category in three steps: the stored one if it still exists, then the favourites,
// then the root. It sets the member directly, so falling back does not overwrite the stored
// setting.
void CLibraryDataSource::init() {
    CBaseOrganizer* library = organizer();
    const std::string stored = loadCurrentCategoryFromSettings();
    if (library && !stored.empty() && library->isPresentCategory(stored))
        m_categoryPath = stored;
    else if (library && library->isPresentCategory(getFavoritesCategory(m_isMaterialLibrary)))
        m_categoryPath = getFavoritesCategory(m_isMaterialLibrary);
    else
        m_categoryPath = "/";
}

// An empty path is turned into "/", because the row queries recognise the root by that string and
// take an empty argument to mean the current category. The selection is left as it is;
// validateSelection drops items of the category that was left.
void CLibraryDataSource::setCurrentCategoryPath(const std::string& path) {
    m_categoryPath = path.empty() ? std::string("/") : path;
    saveCurrentCategoryIntoSettings();
}

// The last component of the path, for example "Chairs" for "Rooms/Chairs", or an empty string when
// the path has no components.
std::string CLibraryDataSource::categoryName() const {
    const std::vector<std::string> parts = CBaseOrganizer::splitPath(m_categoryPath);
    return parts.empty() ? std::string() : parts.back();
}

// The list is cleared first, so a caller gets an empty menu and no old entries when there is no
// organizer.
void CLibraryDataSource::getAllCategoriesForMenu(std::vector<std::pair<CBaseOrganizer::BasicItemInfo, int>>& out) const {
    out.clear();
    if (CBaseOrganizer* library = organizer())
        library->collectCategoriesForMenu(out);
}

// --- Rows ---

int CLibraryDataSource::getCountItems(const std::string& path) const {
    // An empty argument stands for the current category, here and in the two queries that follow.
    const std::string category = path.empty() ? m_categoryPath : path;
    int count = 0;
    CBaseOrganizer* library = organizer();
    // The root holds categories and no items, so it counts as 0 without asking the organizer. A
    // failed query also gives 0, whatever it may have left in count.
    if (category == "/" || !library || !library->getCountObjects(category, count))
        return 0;
    return count;
}

int CLibraryDataSource::getCountReadOnlyItems(const std::string& path) const {
    const std::string category = path.empty() ? m_categoryPath : path;
    int count = 0;
    CBaseOrganizer* library = organizer();
    if (category == "/" || !library || !library->getCountReadOnlyObjects(category, count))
        return 0;
    return count;
}

bool CLibraryDataSource::getItemInfo(const std::string& path, int index, CBaseOrganizer::BasicItemInfo& out) const {
    const std::string category = path.empty() ? m_categoryPath : path;
    CBaseOrganizer* library = organizer();
    // In search mode the rows come from m_searchResults through getSearchItemAtIndex, so an index
    // into a category would name the wrong row.
    if (m_isSearchMode || category == "/" || !library)
        return false;
    return library->getItemInfoInCategoryAtIndex(category, index, out);
}

// Finds a row of the current category and no other: an item that exists but is filed elsewhere
// gives false. selectItem and validateSelection rely on this to tell whether an item is on show.
bool CLibraryDataSource::getItemIndex(const std::string& libraryId, int& index) const {
    const Helper id(libraryId);
    CBaseOrganizer* library = organizer();
    if (!isItemKind(id) || m_isSearchMode || isCurrentRootCategory() || !library ||
        id.m_categoryPath != m_categoryPath)
        return false;
    return library->getItemIndex(id.m_guid, id.m_fullName, index);
}

// The kind of the id must match the kind of this library; a category, an unreadable id or an item
// of the other kind gives null.
std::shared_ptr<CXImage> CLibraryDataSource::getItemPreview(const std::string& libraryId) const {
    const Helper id(libraryId);
    if (id.m_kind == Helper::kMaterial && m_isMaterialLibrary) {
        CMaterialOrganizer* catalog = materials();
        return catalog ? catalog->getPreview(id.m_guid, true, false) : nullptr;
    }
    if (id.m_kind == Helper::kObject && !m_isMaterialLibrary) {
        CLibraryOrganizer* library = objects();
        return library ? library->getPreview(id.m_guid, true, false) : nullptr;
    }
    return nullptr;
}

// --- Selection ---

void CLibraryDataSource::selectItem(const std::string& libraryId) {
    // An id is accepted only if it stands for something the panel can show at the moment; others
    // are dropped silently.
    const Helper id(libraryId);
    bool accepted = false;
    if (isItemKind(id)) {
        int index = 0;
        // Full name and guid must both match, so two results with the same guid in different
        // categories stay separate rows.
        if (m_isSearchMode)
            accepted = std::any_of(m_searchResults.begin(), m_searchResults.end(), [&](const auto& row) {
                return row.m_path == id.m_fullName && row.m_id == id.m_guid;
            });
        else
            accepted = getItemIndex(libraryId, index);
    } else if (id.m_kind == Helper::kCategory) {
        // The count itself is not used; a successful query shows that the category exists.
        int count = 0;
        CBaseOrganizer* library = organizer();
        accepted = library && library->getCountCategories(id.m_fullName, count);
    }
    // Storing an id once keeps the size of the list equal to the number of selected rows, which
    // oneItemNoCategory depends on.
    if (accepted && !isItemSelected(libraryId))
        m_selectedIds.push_back(libraryId);
}

void CLibraryDataSource::deselectItem(const std::string& libraryId) {
    m_selectedIds.erase(std::remove(m_selectedIds.begin(), m_selectedIds.end(), libraryId), m_selectedIds.end());
}

bool CLibraryDataSource::isItemSelected(const std::string& libraryId) const {
    return std::find(m_selectedIds.begin(), m_selectedIds.end(), libraryId) != m_selectedIds.end();
}

// Meant to be run after the library, the category or the search mode has changed, to remove ids
// that no longer stand for a row. Without an organizer the whole selection goes.
void CLibraryDataSource::validateSelection() {
    CBaseOrganizer* library = organizer();
    auto gone = [&](const std::string& libraryId) {
        const Helper id(libraryId);
        if (id.m_kind == Helper::kNone || !library)
            return true;
        // A category stays selected as long as it exists, even if it lies outside the current
        // category.
        if (id.m_kind == Helper::kCategory) {
            int count = 0;
            return !library->getCountCategories(id.m_fullName, count);
        }
        // Outside search mode an item must be in the current category, so changing the category
        // deselects the items of the old one.
        if (!m_isSearchMode) {
            int index = 0;
            return !getItemIndex(libraryId, index);
        }
        // In search mode existence in the library is enough; the id is not compared with
        // m_searchResults. Objects are checked by guid and full name, materials by guid alone.
        if (id.m_kind == Helper::kObject) {
            CLibraryOrganizer* lib = objects();
            return !lib || !lib->isObjectExist(id.m_guid, id.m_fullName);
        }
        CMaterialOrganizer* catalog = materials();
        return !catalog || !catalog->isPresentMaterialInLibraryById(id.m_guid);
    };
    m_selectedIds.erase(std::remove_if(m_selectedIds.begin(), m_selectedIds.end(), gone), m_selectedIds.end());
}

// --- Search ---

int CLibraryDataSource::searchItemsMatchingText(const std::string& text) {
    // The results are a snapshot: they are replaced as a whole here and do not follow later
    // changes of the library. The search starts at "/" and not at the current category, and the
    // search mode flag is not touched.
    m_searchResults.clear();
    m_searchText = text;
    if (CBaseOrganizer* library = organizer())
        library->findItemsMatchingText("/", text, m_searchResults);
    return static_cast<int>(m_searchResults.size());
}

bool CLibraryDataSource::getSearchItemAtIndex(int index, CBaseOrganizer::BasicItemInfo& out) const {
    // With 3 results the indexes 0 to 2 succeed; for others out keeps its old value.
    if (index < 0 || static_cast<size_t>(index) >= m_searchResults.size())
        return false;
    out = m_searchResults[static_cast<size_t>(index)];
    return true;
}

// The counterpart of getItemIndex for search mode. The index is written on a match only.
bool CLibraryDataSource::getSearchItemIndex(const std::string& libraryId, int& index) const {
    const Helper id(libraryId);
    if (!isItemKind(id))
        return false;
    for (size_t i = 0; i < m_searchResults.size(); ++i)
        if (m_searchResults[i].m_path == id.m_fullName && m_searchResults[i].m_id == id.m_guid) {
            index = static_cast<int>(i);
            return true;
        }
    return false;
}

bool CLibraryDataSource::hasAnyCategory(const std::vector<std::string>& ids) {
    return std::any_of(ids.begin(), ids.end(), [](const std::string& id) { return Helper(id).m_kind == Helper::kCategory; });
}

// An empty list gives false, so tests that need a selection check for emptiness themselves.
bool CLibraryDataSource::hasAnyReadOnlyItem(const std::vector<std::string>& ids) {
    return std::any_of(ids.begin(), ids.end(), isReadOnly);
}

// --- Tests of the commands ---

bool CLibraryDataSource::oneItemNoCategory() const {
    // The commands that read m_selectedIds.front() depend on this test having passed, since
    // front() of an empty list is undefined.
    return m_selectedIds.size() == 1 && !hasAnyCategory(m_selectedIds);
}

bool CLibraryDataSource::canCopy() const { return !m_selectedIds.empty() && !hasAnyCategory(m_selectedIds); }

// One read-only item among the selected ones blocks the cut as a whole.
bool CLibraryDataSource::canCut() const { return canCopy() && !hasAnyReadOnlyItem(m_selectedIds); }

// Search results and the root are refused as paste targets before the clipboard is opened.
bool CLibraryDataSource::canPaste() const {
    if (m_isSearchMode || isCurrentRootCategory())
        return false;
    const CXClipboard clipboard(false);
    return clipboard.contains(m_isMaterialLibrary ? kMaterialInfosType : kProductDocumentsType);
}

// Unlike copying and cutting, deleting accepts categories, so a user category can be deleted but
// not cut.
bool CLibraryDataSource::canDeleteItems() const {
    return !m_selectedIds.empty() && !hasAnyReadOnlyItem(m_selectedIds);
}

// Judges the given path and not the selection. A failed lookup refuses the deletion, as does a
// category that is not the user's.
bool CLibraryDataSource::canDeleteCategory(const std::string& path) const {
    bool isUser = false;
    CBaseOrganizer* library = organizer();
    return library && library->isUserCategory(path, isUser) && isUser;
}

// Moving changes an object's position within its category. The positions of search results are not
// such positions, so search mode is excluded.
bool CLibraryDataSource::canMove() const {
    if (m_isSearchMode || m_isMaterialLibrary || !oneItemNoCategory())
        return false;
    const Helper id(m_selectedIds.front());
    bool isUser = false;
    CLibraryOrganizer* library = objects();
    return library && library->isUserObject(id.m_guid, id.m_fullName, isUser) && isUser;
}

// The empty selection is refused first because all_of is true for an empty range. A single item
// already in the favourites blocks the command for the rest.
bool CLibraryDataSource::canAddToFavorites() const {
    if (m_selectedIds.empty() || hasAnyCategory(m_selectedIds))
        return false;
    const std::string favourites = getFavoritesCategory(m_isMaterialLibrary);
    return std::all_of(m_selectedIds.begin(), m_selectedIds.end(), [&](const std::string& libraryId) {
        const Helper id(libraryId);
        return isItemKind(id) && id.m_categoryPath != favourites;
    });
}

// Here the library object is overwritten by what is selected in the project, so it must be a user
// object.
bool CLibraryDataSource::canSubstituteWithSelectionInProject(CProject* project) const {
    if (m_isMaterialLibrary || !project || !oneItemNoCategory())
        return false;
    const Helper id(m_selectedIds.front());
    bool isUser = false;
    CLibraryOrganizer* library = objects();
    if (!library || !library->isUserObject(id.m_guid, id.m_fullName, isUser) || !isUser)
        return false;
    return project->getSelection()->selectionCount() > 0;
}

// The opposite direction: products in the project are replaced by the library object, which is not
// changed and so need not be a user object.
bool CLibraryDataSource::canReplaceSelectionInProject(CProject* project) const {
    if (m_isMaterialLibrary || !project || !oneItemNoCategory())
        return false;
    CLibraryOrganizer* library = objects();
    return library && library->canObjectSubstituteProducts(Helper(m_selectedIds.front()).m_guid, project);
}

// Offered in development mode only; missing settings count as that mode being off.
bool CLibraryDataSource::canSubstituteMeshWithSelectionInProject(CProject* project) const {
    const CSettings* settings = CSettings::getSingleton();
    if (m_isMaterialLibrary || !settings || !settings->APGetDevelopmentMode() || !oneItemNoCategory())
        return false;
    const Helper id(m_selectedIds.front());
    CLibraryOrganizer* library = objects();
    return library && library->canSelectedProductMeshSubstituteLibraryObjectMesh(id.m_guid, id.m_fullName, project);
}

bool CLibraryDataSource::canApplyToSelectionInProject(CProject* project) const {
    return m_isMaterialLibrary && oneItemNoCategory() && project && project->getSelection()->selectionCount() > 0;
}

bool CLibraryDataSource::canViewObjectInfo() const { return !m_isMaterialLibrary && oneItemNoCategory(); }

// Differs from canViewMaterialDetails by the read-only test alone, so a protected material can be
// viewed but not edited.
bool CLibraryDataSource::canEditMaterial() const {
    return m_isMaterialLibrary && oneItemNoCategory() && !hasAnyReadOnlyItem(m_selectedIds);
}

bool CLibraryDataSource::canViewMaterialDetails() const { return m_isMaterialLibrary && oneItemNoCategory(); }

// Takes any number of materials, read-only ones included.
bool CLibraryDataSource::canDumpMaterialsAsReadonly() const {
    return m_isMaterialLibrary && !m_selectedIds.empty() && !hasAnyCategory(m_selectedIds);
}

bool CLibraryDataSource::canUndo() const {
    const CUndoStack* undo = getUndoManager();
    return undo && undo->canUndo();
}

bool CLibraryDataSource::canRedo() const {
    const CUndoStack* undo = getUndoManager();
    return undo && undo->canRedo();
}

// --- Commands ---

void CLibraryDataSource::deleteItemsImpl(bool cut) {
    // The flag cut changes only the names given to the undo steps; filling the clipboard is not
    // done here. Read-only items are not filtered out, so canCut or canDeleteItems has to be asked
    // beforehand.
    CLibraryCommands* commands = getUndoCommands();
    CUndoStack* undo = getUndoManager();
    if (!commands || !undo)
        return;
    // The selection is sorted into two separate lists before anything is deleted. The commands
    // notify the panels, and a listener that changed m_selectedIds would otherwise invalidate the
    // loop walking over it.
    CLibraryCommands::IdList items;
    std::vector<std::string> categories;
    for (const std::string& libraryId : m_selectedIds) {
        const Helper id(libraryId);
        if (isItemKind(id))
            items.emplace_back(id.m_guid, id.m_fullName);
        else if (id.m_kind == Helper::kCategory)
            categories.push_back(id.m_fullName);
    }
    // The group makes the deletion one undo step: two objects and a category come back with a
    // single undo. There must be no return before endUndoGrouping, or the group would stay open.
    undo->beginUndoGrouping();
    if (m_isMaterialLibrary)
        commands->removeMaterials(items, cut ? "Cut Material" : "Delete Material");
    else
        commands->deleteLibraryObjects(items, cut ? "Cut Object" : "Delete Object");
    // Categories follow the items, so an item selected together with its category is removed by
    // its own command first. The commands' results are ignored, and a refusal does not stop the
    // remaining ones.
    for (const std::string& path : categories) {
        if (m_isMaterialLibrary)
            commands->removeMaterialCategory(path, "Delete Category");
        else
            commands->removeLibraryCategory(path, "Delete Category");
    }
    undo->endUndoGrouping(true);
}

// Works on the given path and leaves the selection alone; if the category was selected, its id
// stays in the list until it is deselected or validateSelection runs.
bool CLibraryDataSource::deleteCategory(const std::string& path) {
    CLibraryCommands* commands = getUndoCommands();
    if (path.empty() || !commands)
        return false;
    return m_isMaterialLibrary ? commands->removeMaterialCategory(path, "Delete Category")
                               : commands->removeLibraryCategory(path, "Delete Category");
}

bool CLibraryDataSource::move(int source, int destination) {
    CLibraryCommands* commands = getUndoCommands();
    // Negative positions must be refused before the conversion to unsigned below, where -1 would
    // become a huge index. Equal positions return false without reaching the command, so no undo
    // step arises.
    if (source == destination || source < 0 || destination < 0 || !canMove() || !commands)
        return false;
    const Helper id(m_selectedIds.front());
    return commands->moveLibraryObject(id.m_guid, id.m_fullName, unsigned(source), unsigned(destination),
                                       "Move Object");
}

// Creates the category below the current one: "Chairs" in "Rooms" becomes "Rooms/Chairs". At the
// root it becomes "Chairs" for materials and "BuildingElements/Chairs" for objects. The path is
// filled in before the command runs, so it can be set even when the result is false.
bool CLibraryDataSource::createNestedCategory(const std::string& name, std::string& path) {
    const std::string cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(name);
    CLibraryCommands* commands = getUndoCommands();
    if (cleaned.empty() || !commands)
        return false;
    if (isCurrentRootCategory())
        path = m_isMaterialLibrary ? cleaned : joinPath("BuildingElements", cleaned);
    else
        path = joinPath(m_categoryPath, cleaned);
    return m_isMaterialLibrary ? commands->addMaterialCategory(path, "Add Category")
                               : commands->addLibraryCategory(path, "Add Category");
}

// Ignores the current category and gives the path that createNestedCategory gives at the root.
bool CLibraryDataSource::createCategoryOnRootLevel(const std::string& name, std::string& path) {
    const std::string cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(name);
    CLibraryCommands* commands = getUndoCommands();
    if (cleaned.empty() || !commands)
        return false;
    path = m_isMaterialLibrary ? cleaned : joinPath("BuildingElements", cleaned);
    return m_isMaterialLibrary ? commands->addMaterialCategory(path, "Add Category")
                               : commands->addLibraryCategory(path, "Add Category");
}

bool CLibraryDataSource::addLibraryObject(const std::string& categoryPath, const std::string& name,
                                          const std::string& description, const std::string& keywords,
                                          const std::string& vendorName, const std::shared_ptr<CXData>& productData,
                                          const std::shared_ptr<CXData>& previewData, int index,
                                          std::string& libraryId) {
    // Cleared at the start, so an empty id after the call means that nothing was added.
    libraryId.clear();
    CLibraryOrganizer* library = objects();
    CLibraryCommands* commands = getUndoCommands();
    if (m_isMaterialLibrary || !productData || !library || !commands)
        return false;
    // A "/" in a typed or product name would make categories of it.
    std::string cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(name);
    // The name is chosen in three steps: the typed one, the first product's name, then the
    // localized "Untitled". Emptiness is tested after cleaning, so a name that cleaning leaves
    // empty also falls through to the next step.
    if (cleaned.empty())
        cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(CRootSerializerClients::getFirstProductName(productData));
    if (cleaned.empty())
        cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(CXLocalizedString("Untitled"));
    const std::string id = IfcGloballyUniqueId::generateGUID();
    // The preview's file path is derived from the object's id, which is why the id is generated
    // here. The file is written before the command runs, so it is already in place when the panels
    // are notified.
    if (previewData) {
        const std::string preview = library->constructUserObjectPreviewFilePath(id);
        CXFileManager::createParentDirectoryForPath(preview);
        CXFileManager::writeToFileAtomically(preview.c_str(), previewData->bytes(), previewData->length());
    }
    std::vector<CLibraryCommands::CNewLibObjectInfo> infos;
    // The second generated guid becomes m_product, so it differs from the object's own id.
    infos.emplace_back(id, IfcGloballyUniqueId::generateGUID(), description, keywords, vendorName, productData, index,
                       joinPath(categoryPath, cleaned));
    CLibraryCommands::IdList added;
    const bool done = commands->addLibraryObjects(infos, "Add Object", added);
    // Temporary resources of the product data become permanent only after the object has been
    // added.
    if (done)
        CResourceMover::findAndMoveTempResourcesToPermanentFolder(productData);
    // Built from the pair the command returns, guid first and full name second, and not from the
    // requested name, so it stays right if the command files the object under another name.
    if (!added.empty())
        libraryId = Helper::createObjectFullNameGuid(added.front().second, added.front().first);
    return done;
}

bool CLibraryDataSource::updateLibraryObject(const std::string& libraryId, const std::string& name,
                                             const std::string& description, const std::string& keywords,
                                             const std::string& vendorName, const std::shared_ptr<CXData>& previewData,
                                             std::string& newLibraryId) {
    const Helper id(libraryId);
    CLibraryOrganizer* library = objects();
    CLibraryCommands* commands = getUndoCommands();
    if (m_isMaterialLibrary || id.m_kind != Helper::kObject || !library || !commands)
        return false;
    // A name that is empty after cleaning keeps the old one, so an edit of the description alone
    // does not rename the object.
    std::string cleaned = CBaseOrganizer::trimAndReplaceForbiddenSymbols(name);
    if (cleaned.empty())
        cleaned = id.m_name;
    // The new preview goes to a temporary file named by a fresh token, and the command receives
    // the token. The object's present preview is therefore not overwritten here; an empty token
    // means that no new preview was supplied.
    std::string token;
    if (previewData) {
        token = IfcGloballyUniqueId::generateGUID();
        const std::string preview = library->constructUserObjectPreviewTempFilePath(token);
        CXFileManager::createParentDirectoryForPath(preview);
        CXFileManager::writeToFileAtomically(preview.c_str(), previewData->bytes(), previewData->length());
    }
    // The object stays in its category and only the last component changes: "Rooms/Chair" renamed
    // to "Stool" becomes "Rooms/Stool".
    const std::string newFullName = joinPath(id.m_categoryPath, cleaned);
    std::string newId;
    const bool done = commands->editLibraryObject(id.m_guid, id.m_fullName, newFullName, description, keywords,
                                                  vendorName, token, "Edit Object", newId);
    // An empty newId means that the command gave no new id, so the old guid is kept.
    newLibraryId = Helper::createObjectFullNameGuid(newFullName, newId.empty() ? id.m_guid : newId);
    return done;
}

// --- Project operations ---

bool CLibraryDataSource::addSelectionFromProjectToLibrary(CProject* project) {
    CLibraryOrganizer* library = objects();
    if (!project || !library)
        return false;
    const CSettings* settings = CSettings::getSingleton();
    // The target is the object category stored in the settings and not m_categoryPath, so this
    // works from a material data source too.
    std::string category = settings ? settings->APGetBuildingElementCategory() : std::string();
    // The root cannot hold items, so the favourites take the selection when no usable category is
    // stored.
    if (category.empty() || category == "/")
        category = CLibraryOrganizer::mFavoritesCategoryPath;
    std::vector<std::string> results;
    return library->addSelectionFromProjectToCategory(project, category, results);
}

std::shared_ptr<CXData> CLibraryDataSource::getSelectionData(CProject* project) {
    return CLibraryOrganizer::selectionDocument(project);
}

bool CLibraryDataSource::substituteWithSelectionInProject(CProject* project) {
    CLibraryOrganizer* library = objects();
    // Passing the test guarantees exactly one selected item, a user object, which the use of
    // front() below needs.
    if (!library || !canSubstituteWithSelectionInProject(project))
        return false;
    const Helper id(m_selectedIds.front());
    std::string newId;
    return library->substituteLibraryObjectWithSelectionInProject(project, id.m_guid, id.m_fullName, newId);
}

bool CLibraryDataSource::replaceSelectionInProject(CProject* project) {
    CLibraryOrganizer* library = objects();
    if (!library || !canReplaceSelectionInProject(project))
        return false;
    // The guid is enough here; the category the object was picked from plays no part in the
    // replacement.
    return library->substituteSelectionInProjectWithObject(project, Helper(m_selectedIds.front()).m_guid);
}

bool CLibraryDataSource::applyToSelectionInProject(CProject* project) {
    if (!project || !canApplyToSelectionInProject(project))
        return false;
    const std::string material = Helper(m_selectedIds.front()).m_guid;
    CTextureTransform transform;
    // A material may have no default transform; the result is kept so that the direct route below
    // can tell this case apart.
    const bool hasTransform = CElement::getDefaultMaterialTransform(material, transform);
    UIController* controller = project->getUIController();
    bool applied = false;
    // The inspector's material table decides which parts take the material while it is open.
    if (controller && controller->isOpenedInspectorMaterialTable()) {
        applied = controller->getInspectorCollector<CMaterialSelectionCollector>().applyMaterialToSelection(
            project, material, transform);
    } else {
        // The cache is refreshed before the products are read from the selection.
        project->getSelection()->updateCache();
        std::vector<CObjPointer<CProduct>> selected;
        project->getSelection()->getSortedSelectedProducts(selected);
        // A null transform is passed when the material has no default one.
        applied = CProjectTreeHelper::setMaterialForProducts(selected, material, hasTransform ? &transform : nullptr);
    }
    // The controller may be null; the material is then still applied by the direct route and just
    // the refresh of the interface is left out.
    if (applied && controller)
        controller->updateUserInterface(true, true);
    return applied;
}

// --- Materials ---

bool CLibraryDataSource::getMaterialsPreviewType(EMaterialPreviewType& type) const {
    // For an object library the pointer is made null, so one test covers both the wrong kind of
    // library and a missing organizer. The other material methods below work the same way.
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    if (!catalog)
        return false;
    type = catalog->getPreviewType();
    return true;
}

bool CLibraryDataSource::setMaterialsPreviewType(EMaterialPreviewType type) {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    if (!catalog)
        return false;
    catalog->setPreviewType(type);
    return true;
}

Ogre::MaterialPtr CLibraryDataSource::getPreviewMaterial() const {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    return catalog ? catalog->getPreviewMaterial() : Ogre::MaterialPtr();
}

bool CLibraryDataSource::createAndSaveMaterial(const Ogre::MaterialPtr& material, const std::string& fullName,
                                               std::string& id) {
    CLibraryCommands* commands = m_isMaterialLibrary ? getUndoCommands() : nullptr;
    return commands && commands->createAndSaveMaterial(material, fullName, id);
}

Ogre::MaterialPtr CLibraryDataSource::getMaterialByName(const std::string& name) const {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    return catalog ? catalog->getMaterialByName(name) : Ogre::MaterialPtr();
}

Ogre::MaterialPtr CLibraryDataSource::getMaterialById(const std::string& id) const {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    return catalog ? catalog->getMaterialById(id) : Ogre::MaterialPtr();
}

// Returns the name itself if it is free, otherwise the first free numbered one: with "Oak" and
// "Oak 1" taken the result is "Oak 2". Nothing is reserved, so the name is free only until another
// material takes it.
std::string CLibraryDataSource::generateNewMaterialNameFromName(const std::string& name) const {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    if (!catalog)
        return std::string();
    std::string candidate = name;
    for (int n = 1; catalog->getMaterialByName(candidate); ++n)
        candidate = name + " " + std::to_string(n);
    return candidate;
}

void CLibraryDataSource::dumpMaterialsAsReadonly(const std::string& path) {
    CMaterialOrganizer* catalog = m_isMaterialLibrary ? materials() : nullptr;
    // Repeats the conditions of canDumpMaterialsAsReadonly, since a category in the selection
    // would otherwise be listed as a material.
    if (!catalog || path.empty() || m_selectedIds.empty() || hasAnyCategory(m_selectedIds))
        return;
    std::vector<std::shared_ptr<CMaterialInfo>> infos;
    for (const std::string& libraryId : m_selectedIds) {
        const Helper id(libraryId);
        infos.push_back(std::make_shared<CMaterialInfo>(id.m_guid, id.m_fullName, nullptr));
    }
    catalog->dumpMaterials(path, infos);
}

// --- Undo ---

CLibraryCommands* CLibraryDataSource::getUndoCommands() const {
    if (m_isMaterialLibrary) {
        CMaterialOrganizer* catalog = materials();
        return catalog ? catalog->getUndoCommands() : nullptr;
    }
    CLibraryOrganizer* library = objects();
    return library ? library->getUndoCommands() : nullptr;
}

// The stack is the organizer's, so data sources of the same kind work on one common undo history,
// while objects and materials are each asked for their own.
CUndoStack* CLibraryDataSource::getUndoManager() const {
    if (m_isMaterialLibrary) {
        CMaterialOrganizer* catalog = materials();
        return catalog ? catalog->getUndoManager() : nullptr;
    }
    CLibraryOrganizer* library = objects();
    return library ? library->getUndoManager() : nullptr;
}

// With no stack or nothing to undo the call has no effect, so it can be made without asking
// canUndo first; redo behaves alike.
void CLibraryDataSource::undo() {
    if (CUndoStack* stack = getUndoManager(); stack && stack->canUndo())
        stack->undo();
}

void CLibraryDataSource::redo() {
    if (CUndoStack* stack = getUndoManager(); stack && stack->canRedo())
        stack->redo();
}

} // namespace zelkcore
