/*
 * Runs the application from start to shutdown: it checks the content and the engine, opens and
 * closes documents, and keeps the floating inspector and library in step with them. m_documents
 * owns the documents, while m_order lists the open ones as raw pointers from front to back;
 * topMainWindow, the shadow and quality updates and the routing of undo steps work from m_order.
 * The floating panels are built on first request and need a document window to exist by then.
 * destroy takes everything down in a fixed order, and the destructor calls it too.
 */
#include "UI/Qt/App/I3DWarehouseBrowser.h"
#include "UI/Qt/App/IAPImportPrefsController.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IHelpWindow.h"
#include "UI/Qt/App/PlaceholderDownloadQuestion.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IGraphicsCapabilityProbe.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Views/I3DHelpInstructor.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppPreferencesController.h"
#include "UI/Qt/Window/IFloatingWindowController.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/INamedCursors.h"
#include "UI/Qt/App/IDownloadsWindowController.h"
#include "UI/Qt/App/IWelcomeController.h"
#include "UI/Qt/App/MyDocument.h"

#include <QApplication>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

IAppDelegate* s_shared = nullptr;

// Puts the application's name in place of the first "%s" of the translated text. A translation
// without the mark is returned unchanged. For "%s Content not found!" the mark is at 0, so the
// result is the name followed by the text from position 2.
std::string withName(const char* format) {
    const std::string text = CXLocalizedString(format);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text
                                   : text.substr(0, at) + CXSettings::getBaseApplicationName() + text.substr(at + 2);
}

// Gives two spellings of one file, such as a relative path and one through a symbolic link, the
// same form, so that openDocument can compare them. The last parts of the path need not exist. On
// an error the path is returned as it was given.
fs::path canonicalOrSame(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::path(path) : canonical;
}

} // namespace

IAppDelegate::IAppDelegate() {
    s_shared = this;
    // Taking the consent back in the preferences makes the model browser forget the site.
    IAPImportPrefsController::setSiteForgetter(&I3DWarehouseBrowser::forgetSite);
    INamedCursors::initCursors();
    fillSharedToolbarAssociatedContextsDicionary();
    loadSharedToolbarDictionary();
}

IAppDelegate::~IAppDelegate() {
    // Runs while s_shared is still set, so code reached by the teardown can still find the
    // delegate through sharedAppDelegate.
    destroy();
    // A delegate created later has taken over the pointer, and this one must not clear it.
    if (s_shared == this)
        s_shared = nullptr;
}

IAppDelegate* IAppDelegate::sharedAppDelegate() { return s_shared; }

CGlobals& IAppDelegate::globals() {
    // Created at the first call and kept until the process ends, so the globals outlive the
    // delegate.
    static CGlobals s_globals;
    return s_globals;
}

std::string IAppDelegate::contentBundle() {
    const std::string path = CXSettings::getApplicationResourcesPath() + "/Content/Content.bundle";
    // Unlike contentBundlePath, which returns the path whether or not the folder is there, this
    // gives an empty string when it is missing.
    return fs::is_directory(path) ? path : std::string();
}

bool IAppDelegate::initCoreEnvironment() {
    installPlaceholderDownloadQuestion();
    // An engine that is already running counts as success, and init is not called a second time.
    return isOgreAlive() || globals().init(false);
}

std::string IAppDelegate::contentBundlePath() const {
    return CXSettings::getApplicationResourcesPath() + "/Content/Content.bundle";
}

// Returns 0 when the application can go on, 255 when the content folder is missing and 1 when the
// display or the engine fails. The content is checked first, before anything touches the graphics
// system.
int IAppDelegate::applicationWillFinishLaunching() {
    if (!fs::is_directory(contentBundlePath())) {
        IAlert::run(nullptr, {withName("%s Content not found!"), withName("Please, re-install %s."),
                              {CXLocalizedString("Quit")}});
        return 255;
    }
    // The engine's GL plugin cannot start without a GL display, and its failure must not be the
    // first to tell: ask the graphics system before starting the engine.
    zelkcore::CXGraphicsCapabilities capabilities;
    // A running engine proves the display works, so the probe is skipped then. The order in the
    // next condition matters as well: initCoreEnvironment is not reached when the display is
    // unusable.
    const bool displayUsable = isOgreAlive() || IGraphicsCapabilityProbe::createDefault()->probe(capabilities);
    if (!displayUsable || !initCoreEnvironment()) {
        // Without the engine no document can be shown: say so and stop, rather than run blind.
        IAlert::run(nullptr, {withName("%s could not start its 3D engine."),
                              CXLocalizedString("An X display with OpenGL is needed. The engine's log is "
                                                "\"QuilloOgre.log\" in the application data folder.") +
                                  "\n" + CXSettings::getApplicationDataPath(),
                              {CXLocalizedString("Quit")}});
        return 1;
    }
    convertPDFrepsToSvg();
    // Nothing is asked unless an address is configured: none ships.
    if (CSettings* settings = CSettings::getSingleton())
        settings->loadRemoteSettings();
    return 0;
}

// True asks the caller to open an empty document. A welcome dialog or an assistant that returns
// true suppresses it. If the welcome dialog returns false, the assistant still gets its turn when
// its preference is on. Without settings neither is shown and the answer is true.
bool IAppDelegate::applicationShouldOpenUntitledFile() {
    if (!m_welcomeShown && !MyDocument::wasDocumentCreated() && CSettings::getSingleton() &&
        CSettings::getSingleton()->APGetShowWelcomeDialog()) {
        // Set before the dialog runs, so a second call made while it is open, or after it, does
        // not show it again.
        m_welcomeShown = true;
        if (showWelcomeDialog())
            return false;
    }
    if (!CSettings::getSingleton() || !CSettings::getSingleton()->APGetShowAssistantOnStartup())
        return true;
    return !runAssistant();
}

void IAppDelegate::openUntitledIfWanted() {
    // The test for open documents comes first because applicationShouldOpenUntitledFile may show
    // dialogs, which must not appear when a document is already there.
    if (m_order.empty() && applicationShouldOpenUntitledFile())
        newDocument();
}

MyDocument* IAppDelegate::newDocument() { return adoptAndShow(std::make_unique<MyDocument>()); }

// Takes ownership and makes the document the front one. It is entered in both lists before its
// window is made, so code that runs during the window's creation already finds it. The raw pointer
// is taken first because the move leaves the parameter empty.
MyDocument* IAppDelegate::adoptAndShow(std::unique_ptr<MyDocument> document) {
    MyDocument* raw = document.get();
    document->setAutosaveDelay(autosaveDelay());
    m_documents.push_back(std::move(document));
    m_order.insert(m_order.begin(), raw);
    raw->makeWindowControllers();
    raw->getMainWindowController()->show();
    raw->getMainWindowController()->showFloatingPanelsIfDetached();
    return raw;
}

// Returns the document that shows the file, newly opened or already open, or null when it could
// not be read. Files ending in ".sh3d", in upper or lower case, are imported into a new document
// instead.
MyDocument* IAppDelegate::openDocument(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    if (extension == ".sh3d")
        return makeDocumentWithContentsOfSweetHome3DFile(path);
    const fs::path wanted = canonicalOrSame(path);
    for (MyDocument* open : m_order) {
        // Untitled documents have an empty path and are skipped. documentActivated reorders
        // m_order, which is being walked here, so the loop must be left by the return and not
        // continue.
        if (!open->path().empty() && canonicalOrSame(open->path()) == wanted) {
            documentActivated(open);
            if (open->getMainWindowController())
                open->getMainWindowController()->raise();
            return open;
        }
    }
    auto document = std::make_unique<MyDocument>();
    std::string error;
    if (!fs::exists(wanted)) {
        error = CXLocalizedString("The file doesn’t exist.");
    } else if (document->readFromPath(wanted.string(), error)) {
        // Noted only after a successful read, so a missing or unreadable file does not enter the
        // recent documents here.
        noteRecentDocument(wanted.string());
        MyDocument* shown = adoptAndShow(std::move(document));
        IAlert::tellRefusedPictures(shown->getMainWindowController());
        return shown;
    }
    // An empty error means there is no text to show, and the failure then passes without a
    // message.
    if (!error.empty()) {
        const std::string name = fs::path(path).filename().string();
        IAlert::run(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                    {error, name, {}});
    }
    // This document was not adopted, so neither list knows it; the local pointer deletes it on
    // return, after close.
    document->close();
    return nullptr;
}

// The import works through a main window, so an empty document is opened and shown first and then
// filled. If the reading fails or is cancelled, that document is removed again and null is
// returned.
MyDocument* IAppDelegate::makeDocumentWithContentsOfSweetHome3DFile(const std::string& path) {
    MyDocument* document = newDocument();
    IMainWindow* window = document ? document->getMainWindowController() : nullptr;
    if (!window)
        return nullptr;
    bool cancelled = false;
    int error = 0;
    std::string reason;
    if (window->doImportSweetHome3DFromFile(path, cancelled, error, &reason)) {
        const std::string name = fs::path(path).stem().string();
        // The document is named after the home file without folder or extension:
        // "/homes/villa.sh3d" gives "villa".
        if (!name.empty())
            document->setDisplayName(name);
        IAlert::tellRefusedPictures(window);
        return document;
    }
    if (!cancelled) {
        IAlertQuestion alert;
        alert.critical = true;
        alert.message = CXLocalizedString("%@ object could not be loaded");
        const size_t at = alert.message.find("%@");
        if (at != std::string::npos)
            alert.message.replace(at, 2, "Sweet Home 3D SH3D");
        alert.informative =
            error == 1 ? CXLocalizedString("Old file format. Please, save the project in Sweet Home 3D v5.3 or later.")
                       : CXLocalizedString("Please ensure it has proper format and is not broken");
        // A reason given by the reader goes above the general advice, separated by an empty line.
        if (!reason.empty())
            alert.informative = CXLocalizedString(reason.c_str()) + "\n\n" + alert.informative;
        IAlert::run(window, alert);
    }
    // What a failed or cancelled reading left is no work of the user's: the document goes unasked.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), document), m_order.end());
    // The document has left m_order by now, so loops over the open documents no longer meet it
    // while it closes. canClose is not asked, unlike in closeDocument.
    document->close();
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const std::unique_ptr<MyDocument>& d) { return d.get() == document; });
    if (it != m_documents.end()) {
        // release gives up ownership without deleting, and the event loop deletes the document
        // later. Erasing the entry with the pointer still in it would delete the document on the
        // spot.
        it->release()->deleteLater();
        m_documents.erase(it);
    }
    return nullptr;
}

void IAppDelegate::openDocumentsFromPanel() {
    QFileDialog dialog(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                       QString::fromStdString(CXLocalizedString("Open")));
    // The non-native dialog lets a package folder be chosen like a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    // The list of extensions ends with a null pointer. Each entry becomes a pattern, so an
    // extension "abc" adds "*.abc".
    for (const char* const* known = CGlobals::getProjectFileExtensions(); *known; ++known)
        patterns << QString("*.") + *known;
    // Home files open as new documents too.
    patterns << "*.sh3d";
    dialog.setNameFilter(QString::fromStdString(CXLocalizedString("Projects")) + " (" + patterns.join(' ') + ")");
    // A package is a folder: entering one chooses it, as a file would be.
    QString package;
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, &package](const QString& folder) {
        if (CGlobals::hasProjectFileExtension(folder.toStdString())) {
            package = folder;
            // Ends the dialog as if it was cancelled, with the folder remembered in package. That
            // is how the branch below tells a chosen package from a real cancel, which leaves
            // package empty.
            dialog.reject();
        }
    });
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles())
            openDocument(file.toStdString());
    } else if (!package.isEmpty()) {
        openDocument(package.toStdString());
    }
}

// Moves the document to the front of m_order: with A, B, C open, activating C gives C, A, B. A
// document that is not in the list is ignored, which covers one that is already being closed.
void IAppDelegate::documentActivated(MyDocument* document) {
    auto it = std::find(m_order.begin(), m_order.end(), document);
    if (it == m_order.end())
        return;
    if (it != m_order.begin()) {
        m_order.erase(it);
        m_order.insert(m_order.begin(), document);
    }
    // The floating windows stay above the front document window.
    for (IFloatingWindowController* window : {m_floatingInspectorWnd.get(), m_floatingLibraryWnd.get()})
        if (window)
            window->followWindow(document->getMainWindowController());
}

// Returns false when there is no document or canClose refuses, and then nothing has changed.
// Otherwise the document leaves m_order before it is closed, so it can no longer be taken for the
// front one.
bool IAppDelegate::closeDocument(MyDocument* document) {
    if (!document || !document->canClose())
        return false;
    m_order.erase(std::remove(m_order.begin(), m_order.end(), document), m_order.end());
    document->close();
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const std::unique_ptr<MyDocument>& d) { return d.get() == document; });
    if (it != m_documents.end()) {
        // The window that asked may still be on the stack: delete the document later.
        it->release()->deleteLater();
        m_documents.erase(it);
    }
    return true;
}

bool IAppDelegate::closeAllDocuments() {
    while (!m_order.empty()) {
        // Each success removes the front entry, so the loop ends. At the first refusal it stops:
        // the documents closed so far stay closed and the others stay open.
        if (!closeDocument(m_order.front()))
            return false;
    }
    return true;
}

IMainWindow* IAppDelegate::topMainWindow() const {
    return m_order.empty() ? nullptr : m_order.front()->getMainWindowController();
}

bool IAppDelegate::isThereAnyModal() { return QApplication::activeModalWidget() != nullptr; }

void IAppDelegate::switchShadowTechnique() {
    const CSettings* settings = CSettings::getSingleton();
    // The preference alone is not enough: without hardware support, or without settings, the
    // documents are told not to use texture shadows.
    const bool textureShadows = settings && settings->APGetUseShadowMaps() && settings->areShadowMapsSupported();
    for (MyDocument* document : m_order)
        document->switchShadowTechnique(textureShadows);
}

void IAppDelegate::synchronizeRenderQuality() {
    const CSettings* settings = CSettings::getSingleton();
    // Without settings the documents get quality 2.
    const int quality = settings ? settings->APGetRenderQuality() : 2;
    for (MyDocument* document : m_order)
        document->synchronizeRenderQuality(quality);
}

void IAppDelegate::clearPathesAfterUpdate() {
    // Without a data folder the path would name a folder at the root.
    if (CResourceLocator::getUserResourcePath().empty())
        return;
    std::error_code ignored;
    fs::remove_all(CMaterialOrganizer::getPreviewsPath(), ignored);
}

int IAppDelegate::autosaveDelay() const {
    const int interval = CSettings::getSingleton() ? CSettings::getSingleton()->APGetAutosaveInterval() : 0;
    // A negative interval becomes 0, the same value as when there are no settings.
    return std::max(interval, 0);
}


// Converts the PDF pictures in the user's image folder to SVG files beside them. "chair.pdf" gives
// "chair.svg", and the source becomes "chair.pdf.bak", whose extension keeps it out of the next
// start's search.
void IAppDelegate::convertPDFrepsToSvg() {
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Images, "");
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    // The files are collected first and converted afterwards, because writing and renaming inside
    // a folder while iterating over it leaves it open which entries the iterator meets.
    std::vector<fs::path> pdfs;
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        std::string extension = it->path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
        if (extension == ".pdf")
            pdfs.push_back(it->path());
    }
    for (const fs::path& pdf : pdfs) {
        fs::path svg = pdf;
        svg.replace_extension(".svg");
        // An SVG of that name is left as it is, and so is the PDF beside it.
        if (fs::exists(svg, error))
            continue;
        CXBezierPath path;
        // When reading or writing fails, the PDF keeps its name and is tried again at the next
        // start, unless an SVG of that name exists by then.
        if (!path.initWithContentsOfFilePDF(pdf.string()) || !path.writeToFile(svg.string()))
            continue;
        fs::path kept = pdf;
        kept += ".bak";
        fs::rename(pdf, kept, error);
    }
}

// Returns the bare file name under which a picture lies in the Temp/Images folder, copying it
// there if needed. A name without a folder comes back unchanged, and an empty string means the
// copy failed. "/pictures/wood.jpg" becomes "wood_", a new GUID and ".jpg", so equal names from
// different folders do not overwrite each other.
std::string IAppDelegate::getUpdatedResourceName(const std::string& path) {
    const fs::path given(path);
    if (!given.has_parent_path())
        return path;
    const fs::path folder = fs::path(CResourceLocator::getUserResourcePath()) / "Temp" / "Images";
    // A file already in that folder is not copied again. The folders are compared as text after
    // removing "." and "..", without resolving links.
    if (given.parent_path().lexically_normal() == folder.lexically_normal())
        return given.filename().string();
    const std::string guid = IfcGloballyUniqueId::generateGUID();
    if (guid.empty())
        return std::string();
    const std::string name = given.stem().string() + "_" + guid + given.extension().string();
    std::error_code error;
    fs::create_directories(folder, error);
    // If the folder could not be created, the copy fails too, so one test covers both steps.
    if (!fs::copy_file(given, folder / name, fs::copy_options::overwrite_existing, error))
        return std::string();
    return name;
}

// --- Floating inspector and library ---

bool IAppDelegate::firstFloatingOrigin(const QRect& visible, const QRect& embedded, QPoint& origin) {
    // Places the panel right of the embedded pane if a second pane's width fits there, else over
    // the pane. On a screen from 0 to 1920, a 300 wide pane at 0 gives 301, since 1920 exceeds
    // 600. A pane at 1600 stays at 1600, since 1920 does not exceed 2200.
    int x = embedded.x();
    if (visible.x() + visible.width() > x + 2 * embedded.width())
        x += embedded.width() + 1;
    origin = QPoint(x, embedded.y());
    return visible.contains(origin);
}

namespace {

// The first frame of a floating panel: the embedded pane's size at the first origin, when there
// is one on the visible screen.
void placeFirstTime(QWidget* window, const QRect& visible, const QRect& embedded) {
    // A pane without an area gives no size to copy, so the window keeps its own geometry.
    if (embedded.isEmpty())
        return;
    QPoint origin;
    if (IAppDelegate::firstFloatingOrigin(visible, embedded, origin))
        window->setGeometry(QRect(origin, embedded.size()));
}

} // namespace

// Builds the window first and the inspector second, each only if it does not exist yet, so
// repeated calls are harmless. Without an open document there is no window to follow and nothing
// is built.
void IAppDelegate::setupFloatingInspector() {
    IMainWindow* top = topMainWindow();
    if (!top)
        return;
    if (!m_floatingInspectorWnd) {
        m_floatingInspectorWnd =
            std::make_unique<IFloatingWindowController>(QString::fromStdString(CXLocalizedString("Inspector")),
                                                        "attachOrDetachInspector");
        m_floatingInspectorWnd->setClosedHandler([this] { onFloatingInspectorClosed(); });
        m_floatingInspectorWnd->setStepHandler([this](CUndoManager* target) { floatingStepTaken(target); });
    }
    if (m_floatingInspector)
        return;
    m_floatingInspector = std::make_unique<IInspectorController>();
    m_floatingInspector->setMainWindow(nullptr);
    m_floatingInspector->setFloatingFlag(true);
    IFloatingWindowController* window = m_floatingInspectorWnd.get();
    // The lambda keeps a raw pointer to the floating window, so the window must outlive the
    // inspector; destroy resets them in that order.
    m_floatingInspector->setUndoManagerReceiver(
        [window](CUndoManager* manager) { window->updateUndoManager(manager); });
    if (!window->window() || !m_floatingInspector->view())
        return;
    m_floatingInspector->resizeContentForFloatingState();
    window->setContentView(m_floatingInspector->view());
    // When the call returns false, the window gets its first place from the embedded pane of the
    // front document window.
    if (!window->setFrameAutosaveName("FloatingInspector")) {
        const QScreen* screen = top->screen() ? top->screen() : QGuiApplication::primaryScreen();
        if (screen)
            placeFirstTime(window->window(), screen->availableGeometry(), top->getEmbeddedInspectorFrame());
    }
    window->followWindow(top);
}

// Null when the window was not built yet and no document is open, so callers have to test the
// result. The same holds for the three getters like it.
IFloatingWindowController* IAppDelegate::getFloatingInspectorWnd() {
    if (!m_floatingInspectorWnd)
        setupFloatingInspector();
    return m_floatingInspectorWnd.get();
}

IInspectorController* IAppDelegate::getFloatingInspector() {
    if (!m_floatingInspector)
        setupFloatingInspector();
    return m_floatingInspector.get();
}

void IAppDelegate::setupFloatingLibrary() {
    IMainWindow* top = topMainWindow();
    if (!top)
        return;
    if (!m_floatingLibraryWnd) {
        m_floatingLibraryWnd = std::make_unique<IFloatingWindowController>(
            QString::fromStdString(CXLocalizedString("Library")), "attachOrDetachLibrary");
        m_floatingLibraryWnd->setClosedHandler([this] { onFloatingLibraryClosed(); });
        m_floatingLibraryWnd->setStepHandler([this](CUndoManager* target) { floatingStepTaken(target); });
    }
    if (m_floatingLibrary)
        return;
    // Created without a main window and as a floating library. The receiver set below holds the
    // floating window by raw pointer, as with the inspector.
    m_floatingLibrary = std::make_unique<ILibraryController>(nullptr, true);
    IFloatingWindowController* window = m_floatingLibraryWnd.get();
    m_floatingLibrary->setUndoManagerReceiver([window](CUndoManager* manager) { window->updateUndoManager(manager); });
    if (!window->window() || !m_floatingLibrary->view())
        return;
    m_floatingLibrary->resizeContentForFloatingState();
    window->setContentView(m_floatingLibrary->view());
    if (!window->setFrameAutosaveName("FloatingLibrary")) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            placeFirstTime(window->window(), screen->availableGeometry(), top->getEmbeddedLibraryFrame());
    }
    window->followWindow(top);
}

IFloatingWindowController* IAppDelegate::getFloatingLibraryWnd() {
    if (!m_floatingLibraryWnd)
        setupFloatingLibrary();
    return m_floatingLibraryWnd.get();
}

ILibraryController* IAppDelegate::getFloatingLibrary() {
    if (!m_floatingLibrary)
        setupFloatingLibrary();
    return m_floatingLibrary.get();
}

void IAppDelegate::showFloatingInspectorWnd(bool show) {
    IFloatingWindowController* controller = getFloatingInspectorWnd();
    QWidget* window = controller ? controller->window() : nullptr;
    // A window already in the wanted state is left alone, so visibilityWillChangeTo is sent only
    // for a real change.
    if (!window || window->isVisible() == show)
        return;
    if (m_floatingInspector)
        m_floatingInspector->visibilityWillChangeTo(show);
    if (show) {
        window->show();
    } else {
        // The frame is saved while the window is still on screen, before hide.
        controller->saveFrame();
        window->hide();
    }
}

void IAppDelegate::showFloatingLibraryWnd(bool show) {
    IFloatingWindowController* controller = getFloatingLibraryWnd();
    QWidget* window = controller ? controller->window() : nullptr;
    if (!window || window->isVisible() == show)
        return;
    if (show) {
        window->show();
        return;
    }
    // The preview popover is closed before the window it belongs to disappears.
    if (m_floatingLibrary)
        m_floatingLibrary->showHidePreviewPopover(false);
    controller->saveFrame();
    window->hide();
}

void IAppDelegate::onFloatingInspectorClosed() {
    IMainWindow* top = topMainWindow();
    // Only a detached inspector lives in the floating window. If the front document still counts
    // it as visible, that state is corrected to match the closed window.
    if (top && !top->inspectorAttached() && top->inspectorVisible())
        top->setInspectorVisible(false);
}

void IAppDelegate::onFloatingLibraryClosed() {
    IMainWindow* top = topMainWindow();
    if (top && !top->libraryAttached() && top->libraryVisible())
        top->setLibraryVisible(false);
}

void IAppDelegate::floatingStepTaken(CUndoManager* target) {
    // The document the step acted on refreshes its views and its own Undo and Redo items.
    for (MyDocument* document : m_order) {
        CProject* project = document->getProject();
        UIController* controller = project ? project->getUIController() : nullptr;
        IMainWindow* window = document->getMainWindowController();
        // The document is recognised by its undo manager, compared by address, so the other
        // documents are not refreshed.
        if (!controller || !window || controller->getUndoManager() != target)
            continue;
        controller->updateUserInterface(true, true);
        window->validateEditItems();
    }
}

// Cuts the floating panels loose from a window that is about to go. The inspector drops it, the
// library is told, and each floating window that followed it moves to the next document window, or
// to none.
void IAppDelegate::mainWindowWillClose(IMainWindow* window) {
    if (m_floatingInspector && m_floatingInspector->getInspectorMainWindow() == window)
        m_floatingInspector->setMainWindow(nullptr);
    if (m_floatingLibrary)
        m_floatingLibrary->mainWindowWillClose(window);
    for (IFloatingWindowController* floating : {m_floatingInspectorWnd.get(), m_floatingLibraryWnd.get()})
        if (floating && window && floating->followedWindow() == window) {
            IMainWindow* next = nullptr;
            // Takes the first window from the front that is not the closing one. Its document may
            // still be in m_order at this point, which is why the closing window is compared and
            // skipped.
            for (MyDocument* document : m_order)
                if (document->getMainWindowController() != window && (next = document->getMainWindowController()))
                    break;
            floating->followWindow(next);
        }
}

// To be called while the project still exists, since the undo manager is reached through it. A
// floating window that uses this manager is set to none, so it does not keep a pointer to a
// destroyed one.
void IAppDelegate::documentWillDestroyProject(MyDocument* document) {
    CProject* project = document ? document->getProject() : nullptr;
    UIController* controller = project ? project->getUIController() : nullptr;
    CUndoManager* manager = controller ? controller->getUndoManager() : nullptr;
    if (!manager)
        return;
    for (IFloatingWindowController* floating : {m_floatingInspectorWnd.get(), m_floatingLibraryWnd.get()})
        if (floating && floating->windowWillReturnUndoManager()->getRealUndoManager() == manager)
            floating->updateUndoManager(nullptr);
}

// Each panel refreshes its undo manager only if it belongs to this document, so a change in a
// background document does not redirect the other's undo.
void IAppDelegate::documentProjectChanged(MyDocument* document) {
    if (m_floatingInspector && m_floatingInspector->getInspectorDocument() == document)
        m_floatingInspector->updateUndoManagerIfFloating();
    if (m_floatingLibrary && m_floatingLibrary->getMainWindow() &&
        m_floatingLibrary->getMainWindow()->getDocument() == document)
        m_floatingLibrary->updateUndoManagerIfFloating();
}

// Takes the application down once; later calls return at once, so it can be called before the
// destructor. The panels go before their windows, whose pointers they hold, and both go before the
// documents. Documents are closed without asking canClose, which is what closeAllDocuments is for.
void IAppDelegate::destroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    m_welcome.reset();
    I3DWarehouseBrowser::destroyShared3DWarehouseBrowser();
    IAppPreferencesController::destroySharedAppPreferencesController();
    IHelpWindow::destroyShared();
    m_downloads.reset();
    m_helpInstructorWindow.reset();
    INamedCursors::destroyCursors();
    // The floating frames are kept for the next start.
    for (IFloatingWindowController* window : {m_floatingInspectorWnd.get(), m_floatingLibraryWnd.get()})
        if (window)
            window->saveFrame();
    m_floatingInspector.reset();
    m_floatingInspectorWnd.reset();
    m_floatingLibrary.reset();
    m_floatingLibraryWnd.reset();
    for (MyDocument* document : m_order)
        document->close();
    // The raw pointers are dropped before their owners, so m_order does not refer to deleted
    // documents while m_documents is being cleared.
    m_order.clear();
    m_documents.clear();
    // Every change was stored when it was made.
    m_sharedToolbarDictionary.reset();
    m_toolbarAssociatedContexts.clear();
}

} // namespace quillo
