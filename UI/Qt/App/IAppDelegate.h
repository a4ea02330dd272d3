#pragma once

#include "UI/Qt/Toolbar/IToolbarConfiguration.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QAction;
class QColor;
class QFileDialog;
class QImage;
class QMenu;
class QModelIndex;
class QPixmap;
class QPoint;
class QRect;
class QTreeView;
class QUrl;
class QWidget;

namespace zelkcore {
class CGlobals;
class CUndoManager;
} // namespace zelkcore

namespace quillo {

class IDownloadsWindowController;
class IFloatingWindowController;
class IWelcomeController;
class IInspectorController;
class ILibraryController;
class IMainWindow;
class IMainWindowToolbar;
class I3DHelpInstructor;
class IProgressDialogController;
class MyDocument;

// The application's delegate and document controller: it starts the core environment once, keeps
// the open documents in activation order (the front one first), decides what opens at launch and
// closes everything in order at quit.
class IAppDelegate {
public:
    IAppDelegate();
    virtual ~IAppDelegate();
    IAppDelegate(const IAppDelegate&) = delete;
    IAppDelegate& operator=(const IAppDelegate&) = delete;

    static IAppDelegate* sharedAppDelegate();
    // The process-wide core environment.
    static zelkcore::CGlobals& globals();

    // The content bundle's folder, empty when the content is not installed.
    static std::string contentBundle();
    // Start-up: the content check and the engine. 0 when the application can run, else the exit
    // status after the alert was shown.
    int applicationWillFinishLaunching();
    // Whether an untitled document should open now; shows the welcome window or the assistant
    // instead when they are due and can show.
    bool applicationShouldOpenUntitledFile();
    // Opens an untitled document when the policy says so.
    void openUntitledIfWanted();

    MyDocument* newDocument();
    // Opens a file or package; an open document of that file comes to the front instead. Null
    // when it could not be read, after its alert.
    MyDocument* openDocument(const std::string& path);
    // A home file opened as a new untitled document named after the file: its window reads the
    // whole home. Null when the user cancelled the reading, or when it failed, after its alert.
    MyDocument* makeDocumentWithContentsOfSweetHome3DFile(const std::string& path);
    // Asks for files to open.
    void openDocumentsFromPanel();
    void documentActivated(MyDocument* document);
    // Closes the document after its save-changes question; false when the user kept it.
    bool closeDocument(MyDocument* document);
    // Closes every document, asking for each; false when one was kept open.
    bool closeAllDocuments();
    const std::vector<MyDocument*>& documents() const { return m_order; }
    MyDocument* frontDocument() const { return m_order.empty() ? nullptr : m_order.front(); }

    // The window of the front document, null without one.
    IMainWindow* topMainWindow() const;
    // Whether a modal window or dialog is up.
    static bool isThereAnyModal();
    // Every document's scene takes texture shadows when the settings ask for shadow maps and the
    // render system has them, else none.
    void switchShadowTechnique();
    // Every document's windows follow the render quality setting ("APRenderQuality").
    void synchronizeRenderQuality();
    // Removes the material previews so that they are drawn again after an update.
    static void clearPathesAfterUpdate();

    // The autosave delay in seconds: "APAutosaveInterval", a negative value counting as 0.
    int autosaveDelay() const;
    // Opens the product page: there is no updater on this platform.
    void checkForUpdate();

    // Turns the user's PDF images into SVG: a PDF beside an SVG of the same name is left alone,
    // and a converted one is kept as ".pdf.bak" rather than deleted.
    static void convertPDFrepsToSvg();
    // The name an imported image is known by in the temporary images folder: a bare name as it is,
    // a file of that folder by its name, any other file copied in under its stem, "_", a new
    // identifier and its extension. Empty when the copy failed.
    static std::string getUpdatedResourceName(const std::string& path);

    // --- Floating inspector and library ---
    // One floating window of each kind serves every document window. Each is made on first use
    // while a document window exists (null before), placed the first time beside where the
    // embedded panel of the front window was, and kept until teardown.
    void setupFloatingInspector();
    IFloatingWindowController* getFloatingInspectorWnd();
    IInspectorController* getFloatingInspector();
    void setupFloatingLibrary();
    IFloatingWindowController* getFloatingLibraryWnd();
    ILibraryController* getFloatingLibrary();
    // The fields as they are, made or not.
    IFloatingWindowController* floatingInspectorWndIfMade() const { return m_floatingInspectorWnd.get(); }
    IInspectorController* floatingInspectorIfMade() const { return m_floatingInspector.get(); }
    IFloatingWindowController* floatingLibraryWndIfMade() const { return m_floatingLibraryWnd.get(); }
    ILibraryController* floatingLibraryIfMade() const { return m_floatingLibrary.get(); }
    // Shows or closes the floating window (made on demand); nothing when it is already so.
    void showFloatingInspectorWnd(bool show);
    void showFloatingLibraryWnd(bool show);
    // The user closed a floating window: the front window records the floating panel hidden.
    void onFloatingInspectorClosed();
    void onFloatingLibraryClosed();
    // The origin of a floating panel's first frame: at the embedded pane's x, or one pane width
    // and a point further right when the visible screen has room for two panes from there; false
    // when that point lies off the visible screen.
    static bool firstFloatingOrigin(const QRect& visible, const QRect& embedded, QPoint& origin);
    // A document window closes: the floating panels let go of it.
    void mainWindowWillClose(IMainWindow* window);
    // A document's project goes (it closes or is reverted): nothing floating may act on its
    // undo manager any more. After a revert the panels take the new project's manager.
    void documentWillDestroyProject(MyDocument* document);
    void documentProjectChanged(MyDocument* document);

    // Tears down the documents and the interface objects; runs once.
    void destroy();

    // --- Application commands ---
    // Whether the menu action is the application's, the same in every window's menu bar.
    static bool isApplicationAction(const std::string& action);
    // Titles and enables such an item; its answer.
    bool validateApplicationItem(QAction* item);
    // The sender's tag tells where the command came from (501 menu, 502 toolbar, 503 library).
    void performApplicationAction(const std::string& action, int senderTag = 0);
    // What every menu goes through when it is built: "<ApplicationName>" in the titles of the
    // about, quit, hide and help items becomes the application's name (the base name for the
    // product page), separators at the start, doubled or at the end go, and so do the items of
    // the web pages, feedback and, outside development mode, the development import.
    static void editionDependModifyMenu(QMenu* menu);

    // The local help pages' folder.
    static std::string getHelpBookFolder();
    // The help page holding the anchor (a help id), the contents page for one no page holds;
    // empty without pages. Only letters, digits, "_", "-" and "." make an anchor.
    static std::string helpPageForAnchor(const std::string& anchor);
    // Opens the help at that anchor; false when there is no page to open.
    static bool showHelpWithAnchor(const std::string& anchor);
    // Every address the application opens goes here; tests take them instead of the desktop.
    using UrlOpener = std::function<bool(const QUrl& url)>;
    static void setUrlOpener(UrlOpener opener);
    static bool openUrl(const QUrl& url);
    // The product's web page, from the settings ("VSProductSiteURL").
    static std::string productSiteURL();

    // The help instructor window is made elsewhere: these calls reach it once it is wired, and
    // its items stay disabled until then.
    struct HelpInstructorHooks {
        std::function<bool()> isVisible;
        // Shows it (with the help id of the front window's tool) or hides it.
        std::function<void(bool show, const std::string& helpID)> show;
    };
    void setHelpInstructorHooks(HelpInstructorHooks hooks) { m_helpInstructor = std::move(hooks); }
    bool canMakeHelpInstructor() const { return bool(m_helpInstructor.show); }
    bool isHelpInstructorVisible() const;
    // Nothing when it already is as asked.
    void showHelpInstructor(bool show);
    // Follows the stored setting ("APShowHelpInstructor"), then inverts it.
    void showOrHideHelpInstructor();
    // The program's own instructor window behind the hooks, made when first shown.
    void useHelpInstructorWindow();
    I3DHelpInstructor* helpInstructorWindow() const { return m_helpInstructorWindow.get(); }
    // The front window's tool changed: a shown instructor follows its help id.
    void helpInstructorToolChanged(const std::string& helpID);

    // There is no updater on this platform: the answers say so and the setters change nothing.
    bool isUpdaterValid() const { return false; }
    bool updaterAutoChecksForUpdates() const { return false; }
    void setUpdaterAutoChecksForUpdates(bool) {}
    int updaterUpdateCheckInterval() const { return 0; }
    void setUpdaterUpdateCheckInterval(int) {}

    // Runs the about panel until a key or a click closes it.
    void aboutWindow();

    // --- Documents autosaved before the program last ended ---
    // Offers each copy in the "Autosave" folder: Open reopens it as an untitled document, Delete
    // (asked again) removes it, Cancel keeps it for the next start. A copy that cannot be read is
    // reported and kept.
    void reopenAutosavedDocuments();
    // The name a reopened document is offered under: the file's own name, or for an untitled one
    // "Untitled.qlzd", then "Untitled 2.qlzd" and so on within one run.
    static std::string reopenDisplayName(const std::string& fileName);
    static void resetReopenCounter();

    // The assistant's new project from a template: an untitled document read from it, shown; a
    // template that cannot be read is reported and nothing opens.
    MyDocument* newDocumentFromTemplate(const std::string& path);

    // Whether the window of a command can be made; a command whose window cannot is disabled.
    enum class ForwardWindow { Preferences, Downloads, Welcome, Warehouse3D, Assistant };
    virtual bool canMakeWindow(ForwardWindow window) const;

    // --- Recent documents ---
    // The documents opened or saved last, newest first, at most ten ("APRecentDocuments").
    static constexpr const char* kRecentDocumentsKey = "APRecentDocuments";
    static constexpr size_t kMaxRecentDocuments = 10;
    static std::vector<std::string> recentDocuments();
    static void noteRecentDocument(const std::string& path);
    static void clearRecentDocuments();
    // Opens a recent document: 2 when it opened, -1 when its file is gone (after saying so) or it
    // could not be read.
    int openRecentDocument(const std::string& path);

    // The tutorials page in the welcome window.
    void showTutorialWindow();
    // The downloads window in front, made on first use and kept until destroy().
    void showDownloadsWindow();
    IDownloadsWindowController* downloadsWindowController() const { return m_downloads.get(); }
    // The welcome window, once it was asked for; null before.
    IWelcomeController* welcomeController() const { return m_welcome.get(); }
    // The gallery's content locations: the content bundle and the add-on packs, in order.
    static std::vector<std::string> assistantContentLocations();

    // --- Library backup and restore ---
    // Whether no modal window and no progress window is up, as both commands need.
    static bool canRunLibraryCommand();
    // Asks where to back the user's library up to, writes the zip there and tells how it went.
    void backupLibrary();
    // Writes the backup beside `path` and renames it over it, so that a file there stays whole
    // until the new one is complete; the temporary file of a failed or cancelled backup goes.
    // A missing folder fails with nothing written. `cancelled` tells a Cancel from a failure.
    bool backupLibraryToFile(const std::string& path, bool withPreviews, IProgressDialogController* progress,
                             bool& cancelled);
    // Asks for a backup and restores it, merging or replacing as the panel's check box says.
    void restoreLibrary();
    // A replacing restore with documents open asks once and closes them all first; false when the
    // user declined, kept a document, cancelled, or the restore failed.
    bool restoreLibraryClosingDocuments(const std::string& path, bool replaceMode);
    bool restoreLibraryFromFile(const std::string& path, bool replaceMode);
    // Answers the backup and restore panels instead of showing them: the chosen path, empty for
    // Cancel; the panel's check box may be changed. An empty function shows them again.
    using LibraryPanelAnswerer = std::function<std::string(QFileDialog& panel, QCheckBox& box)>;
    static void setLibraryPanelAnswerer(LibraryPanelAnswerer answerer);

    // --- The toolbar configuration every document window shares ---
    // The settings key it is stored under.
    static constexpr const char* kSharedToolbarKey = "SharedToolbar3.0";
    // Item identifier to the view kinds (3 the 3D view, 4 the plan, 7 the elevation) that show
    // it; an empty list shows it in every view mode, and so does an identifier not listed.
    using ToolbarContexts = std::map<std::string, std::vector<int>>;
    // Nothing before the first window made it or the user customised a toolbar.
    const std::optional<IToolbarConfiguration>& sharedToolbarDictionary() const { return m_sharedToolbarDictionary; }
    // Its identifiers; nothing without a configuration or when they are not a list of strings.
    std::optional<std::vector<std::string>> sharedToolbarItemItemIdentifiers() const;
    void loadSharedToolbarDictionary();
    void saveSharedToolbarDictionary();
    // Takes the configuration from the toolbar (its delegate's defaults where it has none), saved.
    void initSharedToolbarDictionaryFromToolbar(IMainWindowToolbar* toolbar);
    // Applies the shared configuration to the toolbar under its sync lock.
    void setSharedToolbarDictionaryForToolbar(IMainWindowToolbar* toolbar);
    // After the user customised that toolbar: every other window takes its configuration, and
    // every window fits its items to its views again.
    void replaceSharedToolbarDictionaryFromToolbar(IMainWindowToolbar* toolbar);
    // A change of one window's toolbar, copied to the others; ignored before a configuration
    // exists and while a customisation palette runs.
    void setSharedToolbarDisplayMode(int mode, IMainWindowToolbar* toolbar);
    void setSharedToolbarVisibility(bool shown, IMainWindowToolbar* toolbar);
    bool isCustomizationPaletteRunning() const;
    const ToolbarContexts& sharedToolbarAssociatedContextsDictionary() const { return m_toolbarAssociatedContexts; }
    void fillSharedToolbarAssociatedContextsDicionary();
    // The toolbars of the open documents' windows.
    std::vector<IMainWindowToolbar*> mainWindowToolbars() const;

    // --- Interface utilities every window uses ---
    // Whether the file can be read; when it exists but cannot, the user is asked to choose it,
    // until the file chosen is readable or the user skips.
    static bool allowFileReadingInSanboxMode(const std::string& path);
    // Asks for one file of that extension in that folder; empty when cancelled. Tests answer it.
    using FileLocator = std::function<std::string(const std::string& folder, const std::string& name,
                                                  const std::string& extension)>;
    static void setFileLocator(FileLocator locator);
    // Every opaque pixel takes the colour, keeping its alpha; a null image gives a null image.
    static QImage tintedImageWithColor(const QImage& image, const QColor& colour);
    // The name without its "_white", "_blue" or "_grey" suffix.
    static std::string getImageNameClearUIPrefix(const std::string& name);
    // The named image tinted for its state: dark grey highlighted, else white selected, else the
    // accent colour, else as it is; null when there is no image of that name.
    static QPixmap getUINamedImage(const std::string& name, bool selected, bool highlighted, bool makeBlue);
    // The disclosure images of an outline row: the collapsed one and the expanded one, bold at the
    // top level, white while the row is selected in a focused outline and dark grey while
    // highlighted. Nothing without a view or a valid row.
    static bool setupOutlineCell(QPixmap& collapsed, QPixmap& expanded, const QTreeView* outline,
                                 const QModelIndex& item, bool highlighted);
    // Whether the widget's window is active and the widget has its focus.
    static bool isViewFocused(const QWidget* view);
    // Activates the widget's window and focuses the widget; the window active before.
    static QWidget* makeViewWindowKeyAndFirstResponder(QWidget* view);

protected:
    // Where the content bundle must be; the default is the resources' "Content/Content.bundle".
    virtual std::string contentBundlePath() const;
    // Starts the core environment and its engine unless they run; false when they could not.
    virtual bool initCoreEnvironment();
    // Shows the welcome page; false when it cannot show, so that something else opens.
    virtual bool showWelcomeDialog();
    // Runs the project gallery and does what its answer asks: a new document from a template, a
    // recent document, or the open panel. False when the gallery was cancelled.
    virtual bool runAssistant();

private:
    // Takes the document in as the front one and shows its window (which applies the layout the
    // document stored as it is made, and the floating panels it could not show while being made).
    MyDocument* adoptAndShow(std::unique_ptr<MyDocument> document);
    void floatingStepTaken(zelkcore::CUndoManager* target);

    std::vector<std::unique_ptr<MyDocument>> m_documents;
    std::vector<MyDocument*> m_order;
    std::unique_ptr<IInspectorController> m_floatingInspector;
    std::unique_ptr<IFloatingWindowController> m_floatingInspectorWnd;
    std::unique_ptr<ILibraryController> m_floatingLibrary;
    std::unique_ptr<IFloatingWindowController> m_floatingLibraryWnd;
    HelpInstructorHooks m_helpInstructor;
    std::unique_ptr<I3DHelpInstructor> m_helpInstructorWindow;
    std::unique_ptr<IWelcomeController> m_welcome;
    std::unique_ptr<IDownloadsWindowController> m_downloads;
    bool m_welcomeShown = false;
    bool m_destroyed = false;
    std::optional<IToolbarConfiguration> m_sharedToolbarDictionary;
    ToolbarContexts m_toolbarAssociatedContexts;
};

} // namespace quillo
