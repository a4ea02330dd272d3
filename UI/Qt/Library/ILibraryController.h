#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QStackedWidget;

namespace zelkcore {
class CLibraryDataSource;
class CProduct;
class CProject;
class CUndoManager;
} // namespace zelkcore

namespace quillo {

class ILibraryCommonView;
class ILibraryView;
class IPreviewPopoverViewController;
class IMainWindow;
class IProjectTreeController;
class ITabGroupSegmentedCtrl;
class IWindowMainObserver;
class MyDocument;

// The library panel of a document window, embedded beside its content or floating: three tabs
// (0 objects, 1 materials, 2 the project tree) over two library data sources, following one main
// window and its document. The tab last chosen is kept in the settings.
class ILibraryController {
public:
    static constexpr int kTabCount = 3;

    ILibraryController(IMainWindow* window, bool floating);
    ~ILibraryController();
    ILibraryController(const ILibraryController&) = delete;
    ILibraryController& operator=(const ILibraryController&) = delete;

    // Owned by the controller until a window takes it as a child.
    QWidget* view() const { return m_view.data(); }
    // One point wider, for the floating window's frame.
    void resizeContentForFloatingState();

    // --- Tabs ---
    // The stored tab; one outside 0..2 counts as the materials tab.
    static int storedTab();
    void initFirstTab();
    // False for a tag outside the tabs: nothing is selected or stored then.
    bool selectTabByTag(int tag);
    int getSelectedTabTag() const;
    // The segments' action: the user chose a tab (posts even when it is shown already).
    void libraryTabChanged();
    // A tab asked for by a command: nothing while a modal window is open or when it is shown.
    void openLibraryPane(int tab);
    void updateCurrentTab();
    ITabGroupSegmentedCtrl* tabSegments() const { return m_tabSegments; }
    QStackedWidget* tabView() const { return m_tabView; }

    // --- Following a window ---
    void setMainWindow(IMainWindow* window);
    IMainWindow* mainWindow() const { return m_mainWindow; }
    IMainWindow* getMainWindow() const { return m_mainWindow; }
    // Floating only: follows the window when it is a document window without a sheet, else none.
    void mainWindowChanged(QWidget* window);
    // Floating only: the closing window is forgotten when it is the followed one.
    void mainWindowWillClose(IMainWindow* window);
    bool isFloatingWindow() const { return m_isFloating; }
    bool isFloating() const { return m_isFloating; }
    MyDocument* getInspectingDocument() const;
    // The floating window's undo manager follows the followed document (given by its host).
    using UndoManagerReceiver = std::function<void(zelkcore::CUndoManager*)>;
    void setUndoManagerReceiver(UndoManagerReceiver receiver);
    void updateUndoManagerIfFloating();

    // --- Views and data ---
    ILibraryView* objectsView() const { return m_objectsView; }
    ILibraryView* materialsView() const { return m_materialsView; }
    IProjectTreeController* getProjectTreeController() const { return m_identSubview; }
    ILibraryView* getObjectsViewIfSelected() const;
    ILibraryView* getMaterialsViewIfSelected() const;
    IProjectTreeController* getProjectTreeControllerIfSelected() const;
    std::shared_ptr<zelkcore::CLibraryDataSource> objectsDataSource() const { return m_objectsDataSource; }
    std::shared_ptr<zelkcore::CLibraryDataSource> materialsDataSource() const { return m_materialsDataSource; }

    // --- Selection to library ---
    bool canAddObjectsToLibrary() const;
    // Opens the objects tab and names the selection as a new object there.
    void addObjectsToLibrary();

    // --- Preview popover ---
    bool isPreviewPopoverVisible() const { return m_bPopoverIsVisible; }
    void showHidePreviewPopover(bool show);
    void togglePreviewPopover();
    // The preferences changed: a shown preview starts or stops its animation as they now say.
    void onAppPreferencesChanged();
    // Places the popover beside the selected cell of the objects tab and shows its object; with
    // `onlyIfShown` only while it is shown. False in the other tabs and without a selected cell.
    bool setupPreview(bool onlyIfShown);
    // The popover, made on first call.
    IPreviewPopoverViewController* getPreviewPopover();
    // Loads the object of the full id (empty: none) into a shown popover.
    void setup3DPreviewForObject(const std::string& fullId);
    void setup3DPreviewForProduct(zelkcore::CProduct* product, zelkcore::CProject* project);

private:
    ILibraryCommonView* tabViewAt(int tab) const;

    QPointer<QWidget> m_view;
    ITabGroupSegmentedCtrl* m_tabSegments = nullptr;
    QStackedWidget* m_tabView = nullptr;
    IProjectTreeController* m_identSubview = nullptr;
    IMainWindow* m_mainWindow = nullptr;
    bool m_bPopoverIsVisible = false;
    QPointer<IPreviewPopoverViewController> m_popover;
    bool m_isFloating = false;
    ILibraryView* m_materialsView = nullptr;
    ILibraryView* m_objectsView = nullptr;
    std::shared_ptr<zelkcore::CLibraryDataSource> m_objectsDataSource;
    std::shared_ptr<zelkcore::CLibraryDataSource> m_materialsDataSource;
    std::unique_ptr<IWindowMainObserver> m_mainObserver;
    UndoManagerReceiver m_undoManagerReceiver;
};

} // namespace quillo
