#pragma once

#include "UI/Qt/Library/ILibraryCommonView.h"

#include <QPointer>
#include <Qt>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QMimeData;
class QImage;
class QRect;
class QLineEdit;
class QMenu;
class QSlider;
class QToolButton;
class QWidget;

namespace zelkcore {
class CLibraryDataSource;
class CXData;
class CProject;
} // namespace zelkcore

namespace quillo {

class IDeleteMaterialController;
class ILibraryItemEditController;
class ILibraryItemInfoController;
class IMenuPopUpButton;
class ILibraryItemsModel;
class LibraryCollectionView;

// One browsing tab of the library panel, for objects or for materials: a category pop-up, a
// keyword search, a grid of item cells with a size slider, and the library commands of its
// context menu. Everything it shows and changes lives in the panel's data source of its kind.
class ILibraryView : public ILibraryCommonView {
public:
    explicit ILibraryView(QWidget* parent = nullptr);
    ~ILibraryView() override;

    // --- Set-up ---
    bool isMaterialView() const { return m_materialView; }
    void setMaterialView(bool materials) { m_materialView = materials; }
    // Called once by the panel, after the data sources exist.
    void initializeView();
    void prepare(ILibraryController* sender) override;
    // Takes over the category of the same kind of tab of another panel, outside search.
    void initFromSourceLibraryController(ILibraryController* source);
    // The library left the window's own panel for the floating one.
    void libraryDetached(IMainWindow* window);
    std::shared_ptr<zelkcore::CLibraryDataSource> getDataSource() const;

    // --- Categories ---
    bool initCategoriesPopup();
    void reinitCategories();
    // The category of the pop-up's row (a category row; the placeholder row 0 stands for the shown one).
    void changeCategoryByRow(int row);
    bool openCategoryWithPath(const std::string& path);
    void openFavoritesCategory();
    void updateLibraryView();
    void libraryCategoryAddedOrDeleted(const std::string& categoryPrefixGuid);

    // --- Search ---
    void searchButtonAction();
    void updateSearchBox();
    bool isSearchBoxOpen() const;
    void setSearchBoxOpen(bool open);
    void searchKeywords();
    void showSearchResults();
    void searchTabChanged();

    // --- Grid and selection ---
    int numberOfItems() const;
    void gridSelectionChanged();
    void updateSelection();
    void scrollAtBeginning();
    void libraryItemsAdded(const std::string& gluedIds);
    bool revealMaterialInCatalog(const std::string& fullId);
    // Served only by the tab that the posting window's panel shows materials in.
    void revealMaterialInCatalogNotif(const void* sender, const std::string& materialId);
    // Listens for reveal requests of the followed window only; the panel calls it on each change.
    void followInspectedWindow();
    void didDoubleClickOnRow(int row);
    // The grid rectangle of the last selected item (in the grid, which `relative` becomes) and its
    // full id; an empty rectangle without a selected item shown.
    QRect getSelectedItemInfo(QWidget*& relative, std::string& fullId) const;
    // After a selection change: the panel's popover follows the last selected item.
    void setup3DPreviewForSelectedItem();
    void updatePreviewEnability(bool enabled);
    void editIconClickedOnRow(int row);
    void libraryItemPreviewGenerated(const std::string& itemId);

    // --- Drops and new objects ---
    // The longer side of a new object's library thumbnail.
    static constexpr int kThumbnailSide = 256;
    // Where a drop in front of the proposed item lands: a negative index at the end, an index
    // inside the read-only block right after it.
    static int adjustedDropIndex(int proposed, int itemCount, int readOnlyCount);
    // The index an item at `from` moves to when dropped in front of `drop`; -1 when it would stay
    // where it is (dropped on itself or just behind it).
    static int moveDestinationIndex(int from, int drop, int readOnlyCount);
    // The index a new object is added at: the end for a negative one, never among read-only items.
    static int newItemInsertIndex(int insertIndex, int itemCount, int readOnlyCount);
    // A picture as a PNG thumbnail whose longer side is 256 points, on a transparent white ground;
    // null for a picture without extent.
    static std::shared_ptr<zelkcore::CXData> getThumbnailDataForPDFImage(const QImage& picture);

    // The pasteboard data of the grid rows dragged out: the data source's drag data, each type's
    // list as one payload.
    QMimeData* dragDataForRows(const std::vector<int>& rows) const;
    // The operation a drop in front of `row` (-1: none) would do, and where it lands; no action
    // for a drop the tab takes not.
    Qt::DropAction validateDrop(const QMimeData* data, int& row) const;
    // Products from a project view (with their picture) open the new-object dialog; an item of
    // the grid moves. False when the drop is refused.
    bool acceptDrop(const QMimeData* data, int row);

    // The new-object flow: the inspected project's selection, or product documents given, named in
    // the object dialog and added to the shown category (at the drop place, else at the end).
    void addSelectionToLibrary();
    void addWithDialogObjects(const std::shared_ptr<zelkcore::CXData>& data, const QImage& picture);
    // The object dialog's end: 1 adds the new object.
    void itemEditDialogSheetDidEnd(int returnCode);
    ILibraryItemEditController* itemEditController() const;
    // "Object Info...": the object dialog for the first selected object; its OK updates the object.
    void editItemInfo();
    // The files behind the first selected object, in the information window.
    void showItemFilesInfo();
    ILibraryItemInfoController* itemInfoController() const;

    // --- Cell size ---
    // The side of a cell's picture for a size in percent: 64 at 0, 230 at 100.
    static double cellSideForPercent(int percent);
    int previewSizeInPercent() const { return m_previewSizeInPercent; }
    // Clamped to 0..100, stored for the tab's kind, and shown by the slider when asked.
    void setCatalogCellSize(int percent, bool andSlider);
    void increaseCatalogCellSize();
    void decreaseCatalogCellSize();
    int storedCellSize() const;

    // --- Commands ---
    // Whether the context menu's item of the action is shown and enabled now, and its title.
    struct Validation {
        bool enabled = false;
        bool visible = true;
        std::string title;
        bool checked = false;
    };
    Validation validateAction(const std::string& action, int tag = 0) const;
    // Runs the action of a context menu item; false when it is not enabled.
    bool perform(const std::string& action, int tag = 0);
    void deleteCell();
    // Materials and library objects on the clipboard are pasted into the category; products of a
    // project open the new-object dialog.
    void pasteCell();
    // The delete-material sheet's end: 1 deletes the selected materials.
    void deleteMaterialSheetDidEnd(int returnCode);
    IDeleteMaterialController* deleteMaterialController() const { return m_deleteMaterialController; }
    static std::string materialListText(const std::vector<std::string>& ids);
    // The new-material sheet's end (2 cancel, 1 create, 3 create and edit) with the name chosen.
    void newMaterialSheetDidEnd(int returnCode, const std::string& fullMaterialName);
    void newMaterialFromSelected();
    // Opens the material editor on the first selected material; false when none could be opened.
    bool showEditDialogForSelectedCell(bool newMaterial, bool removeTexturesByCancel);
    // The new-material sheet for the shown category; refused while a material dialog is open.
    bool showNewMaterialDialog();
    // The material editor's end: 3 OK on an existing material, 2 cancel, 1 OK on a new one.
    void materialEditorDialogSheetDidEnd(int returnCode, const std::string& newPrefixGuid, bool newMaterial,
                                         bool removeTexturesByCancel);
    const std::vector<std::string>& copiedTextures() const { return m_copiedTextures; }

    // --- Widgets, for the panel's host and tests ---
    QComboBox* categoryPopup() const { return m_categoryPopup; }
    QToolButton* searchButton() const { return m_searchSegmentedButton; }
    QLineEdit* searchField() const { return m_searchField; }
    LibraryCollectionView* itemsCollectionView() const { return m_itemsCollectionView; }
    ILibraryItemsModel* itemsModel() const { return m_model; }
    QSlider* cellSizeSlider() const { return m_catalogCellSizeSlider; }
    QMenu* contextMenu() const { return m_materialView ? m_materialsMenu : m_objectsMenu; }
    QToolButton* previewButton() const { return m_previewButton; }
    int insertIndex() const { return m_insertIndex; }
    void setInsertIndex(int index) { m_insertIndex = index; }

private:
    void buildMenus();
    QMenu* buildMenu(const std::vector<std::pair<std::string, std::string>>& items);
    void validateMenu(QMenu* menu) const;
    void changeCategory(const std::string& path, const std::string& title);
    void selectPopupRow(int row);
    int popupRowOfPath(const std::string& path) const;
    void observe();
    zelkcore::CProject* inspectedProject() const;
    void removeCopiedTexturesByCancel();
    void endLibraryUndoGroup(bool commit);
    void beginLibraryUndoGroup();

    QComboBox* m_categoryPopup = nullptr;
    QWidget* m_searchgrouoBox = nullptr;
    QToolButton* m_searchSegmentedButton = nullptr;
    QLineEdit* m_searchField = nullptr;
    QMenu* m_objectsMenu = nullptr;
    QMenu* m_materialsMenu = nullptr;
    LibraryCollectionView* m_itemsCollectionView = nullptr;
    ILibraryItemsModel* m_model = nullptr;
    IMenuPopUpButton* m_contextMenuButton = nullptr;
    QWidget* m_cellSizeBox = nullptr;
    QSlider* m_catalogCellSizeSlider = nullptr;
    QToolButton* m_previewButton = nullptr;
    IDeleteMaterialController* m_deleteMaterialController = nullptr;
    std::string m_oldSearchText;
    std::vector<std::string> m_copiedTextures;
    int m_insertIndex = -1;
    QPointer<ILibraryItemEditController> m_itemEditController;
    QPointer<ILibraryItemInfoController> m_itemInfoController;
    bool m_materialView = false;
    int m_previewSizeInPercent = 25;
    // Library undo groups this tab opened and has not closed yet.
    int m_openUndoGroups = 0;
    // The combo box's row before a command row was chosen, to go back to.
    int m_shownRow = 0;
    bool m_fillingPopup = false;
    bool m_syncingSelection = false;
    char m_observer = 0;
    char m_windowObserver = 0;
};

} // namespace quillo
