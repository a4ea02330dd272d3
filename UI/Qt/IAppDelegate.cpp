/*
 * Runs the application's life around its documents: start-up checks, opening, activating and
 * closing documents, passing settings on to them, and the final teardown. Two lists work together:
 * m_documents owns the documents, while m_order holds plain pointers to them with the front one
 * first, so both must change together. Start-up has to succeed before documents are opened, since
 * they need the content folder and the 3D engine. The rest looks after resource files in the
 * user's data folder.
 */
#include "UI/Qt/IAppDelegate.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Graphics/CXBezierPath.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IGraphicsCapabilityProbe.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "UI/Qt/IAlert.h"
#include "UI/Qt/IMainWindow.h"
#include "UI/Qt/INamedCursors.h"
#include "UI/Qt/MyDocument.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

#include <algorithm>
#include <filesystem>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

IAppDelegate* s_shared = nullptr;

// Puts the application name in place of the first "%s" of the translated text; a text without one
// comes back unchanged. In "Please, re-install %s." the marker is found, the part before it kept,
// and the text resumes two characters later with ".".
std::string withName(const char* format) {
    const std::string text = CXLocalizedString(format);
    const size_t at = text.find("%s");
    return at == std::string::npos ? text
                                   : text.substr(0, at) + CXSettings::getBaseApplicationName() + text.substr(at + 2);
}

// Gives different spellings of one file the same form, so that paths can be compared. The weak
// variant also accepts a path whose last parts do not exist; on an error the path is used as
// given.
fs::path canonicalOrSame(const std::string& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(fs::absolute(path), error);
    return error ? fs::path(path) : canonical;
}

} // namespace

IAppDelegate::IAppDelegate() {
    s_shared = this;
    INamedCursors::initCursors();
    fillSharedToolbarAssociatedContextsDicionary();
    loadSharedToolbarDictionary();
}

// The shared pointer is cleared only if it still names this object, so a delegate made later stays
// reachable.
IAppDelegate::~IAppDelegate() {
    destroy();
    if (s_shared == this)
        s_shared = nullptr;
}

IAppDelegate* IAppDelegate::sharedAppDelegate() { return s_shared; }

// Built at the first call and kept until the program ends, so it outlives any delegate.
CGlobals& IAppDelegate::globals() {
    static CGlobals s_globals;
    return s_globals;
}

std::string IAppDelegate::contentBundle() {
    const std::string path = CXSettings::getApplicationResourcesPath() + "/Content/Content.bundle";
    return fs::is_directory(path) ? path : std::string();
}

// An engine that already runs counts as success and is not initialised a second time.
bool IAppDelegate::initCoreEnvironment() { return isOgreAlive() || globals().init(false); }

std::string IAppDelegate::contentBundlePath() const {
    return CXSettings::getApplicationResourcesPath() + "/Content/Content.bundle";
}

// Returns 0 when the start may go on, 255 when the content folder is missing and 1 when the
// display or the engine fails. Each failure is reported in an alert first.
int IAppDelegate::applicationWillFinishLaunching() {
    if (!fs::is_directory(contentBundlePath())) {
        IAlert::run(nullptr, {withName("%s Content not found!"), withName("Please, re-install %s."),
                              {CXLocalizedString("Quit")}});
        return 255;
    }
    // The engine's GL plugin cannot start without a GL display, and its failure must not be the
    // first to tell: ask the graphics system before starting the engine.
    zelkcore::CXGraphicsCapabilities capabilities;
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

// Tells whether an empty document should be opened. The welcome dialog comes first, then the
// assistant if the settings ask for it; either one answering true takes the place of the empty
// document. Without settings neither is shown and the answer is true.
bool IAppDelegate::applicationShouldOpenUntitledFile() {
    if (!m_welcomeShown && !MyDocument::wasDocumentCreated() && CSettings::getSingleton() &&
        CSettings::getSingleton()->APGetShowWelcomeDialog()) {
        // Set before the dialog runs, so a call made while it is open does not show it again.
        m_welcomeShown = true;
        if (showWelcomeDialog())
            return false;
    }
    if (!CSettings::getSingleton() || !CSettings::getSingleton()->APGetShowAssistantOnStartup())
        return true;
    return !runAssistant();
}

void IAppDelegate::openUntitledIfWanted() {
    if (m_order.empty() && applicationShouldOpenUntitledFile())
        newDocument();
}

MyDocument* IAppDelegate::newDocument() {
    auto document = std::make_unique<MyDocument>();
    // Taken before the move below, which leaves the unique_ptr null. The document is in both lists
    // before its window is made.
    MyDocument* raw = document.get();
    document->setAutosaveDelay(autosaveDelay());
    m_documents.push_back(std::move(document));
    m_order.insert(m_order.begin(), raw);
    raw->makeWindowControllers();
    raw->getMainWindowController()->show();
    return raw;
}

// Returns the open document for a path, or reads it into a new one; null when that fails. A
// document without a path is never taken for a match.
MyDocument* IAppDelegate::openDocument(const std::string& path) {
    const fs::path wanted = canonicalOrSame(path);
    for (MyDocument* open : m_order) {
        if (!open->path().empty() && canonicalOrSame(open->path()) == wanted) {
            // This reorders the list being walked, which is allowed only because the function
            // returns before the loop takes another step.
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
        MyDocument* raw = document.get();
        document->setAutosaveDelay(autosaveDelay());
        m_documents.push_back(std::move(document));
        m_order.insert(m_order.begin(), raw);
        // The window applies the layout the document stored as it is made.
        raw->makeWindowControllers();
        raw->getMainWindowController()->show();
        return raw;
    }
    // A read that fails without a message ends quietly, with no alert.
    if (!error.empty()) {
        const std::string name = fs::path(path).filename().string();
        IAlert::run(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                    {error, name, {}});
    }
    // This document never entered the lists, so it is closed here and deleted when the unique_ptr
    // goes out of scope.
    document->close();
    return nullptr;
}

void IAppDelegate::openDocumentsFromPanel() {
    QFileDialog dialog(frontDocument() ? frontDocument()->getMainWindowController() : nullptr,
                       QString::fromStdString(CXLocalizedString("Open")));
    // The non-native dialog lets a package folder be chosen like a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    QStringList patterns;
    for (const char* const* known = CGlobals::getProjectFileExtensions(); *known; ++known)
        patterns << QString("*.") + *known;
    dialog.setNameFilter(QString::fromStdString(CXLocalizedString("Projects")) + " (" + patterns.join(' ') + ")");
    // A package is a folder: entering one chooses it, as a file would be.
    QString package;
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, &package](const QString& folder) {
        // Rejecting ends the dialog as a cancel would; the filled package name is what later tells
        // the two apart.
        if (CGlobals::hasProjectFileExtension(folder.toStdString())) {
            package = folder;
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

// Moves the document to the front and keeps the others in order: with A, B, C, activating C gives
// C, A, B. An unknown document changes nothing.
void IAppDelegate::documentActivated(MyDocument* document) {
    auto it = std::find(m_order.begin(), m_order.end(), document);
    if (it == m_order.end() || it == m_order.begin())
        return;
    m_order.erase(it);
    m_order.insert(m_order.begin(), document);
}

// False means the document is null or refused to close, and both lists are then unchanged.
bool IAppDelegate::closeDocument(MyDocument* document) {
    if (!document || !document->canClose())
        return false;
    document->close();
    m_order.erase(std::remove(m_order.begin(), m_order.end(), document), m_order.end());
    auto it = std::find_if(m_documents.begin(), m_documents.end(),
                           [document](const std::unique_ptr<MyDocument>& d) { return d.get() == document; });
    if (it != m_documents.end()) {
        // The window that asked may still be on the stack: delete the document later.
        it->release()->deleteLater();
        // The entry is already empty after release, so erasing it deletes nothing; the event loop
        // deletes the document.
        m_documents.erase(it);
    }
    return true;
}

// Each success takes the front entry out of the order, so the loop ends. The first refusal stops
// it, and documents closed before that stay closed.
bool IAppDelegate::closeAllDocuments() {
    while (!m_order.empty()) {
        if (!closeDocument(m_order.front()))
            return false;
    }
    return true;
}

IMainWindow* IAppDelegate::topMainWindow() const {
    return m_order.empty() ? nullptr : m_order.front()->getMainWindowController();
}

bool IAppDelegate::isThereAnyModal() { return QApplication::activeModalWidget() != nullptr; }

// Texture shadows need both the user's setting and support for them; without settings they are
// off.
void IAppDelegate::switchShadowTechnique() {
    const CSettings* settings = CSettings::getSingleton();
    const bool textureShadows = settings && settings->APGetUseShadowMaps() && settings->areShadowMapsSupported();
    for (MyDocument* document : m_order)
        document->switchShadowTechnique(textureShadows);
}

void IAppDelegate::synchronizeRenderQuality() {
    const CSettings* settings = CSettings::getSingleton();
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

// Never negative: a missing settings object or a negative interval gives 0.
int IAppDelegate::autosaveDelay() const {
    const int interval = CSettings::getSingleton() ? CSettings::getSingleton()->APGetAutosaveInterval() : 0;
    return std::max(interval, 0);
}

void IAppDelegate::checkForUpdate() { QDesktopServices::openUrl(QUrl("https://quillo.example/download")); }

// Writes an SVG beside each PDF in the user's image folder and then renames the PDF: "logo.pdf"
// yields "logo.svg" and "logo.pdf.bak". The new ending keeps it out of the next run. A PDF that
// cannot be converted keeps its name and is tried again.
void IAppDelegate::convertPDFrepsToSvg() {
    const std::string folder = CResourceLocator::constructUserPath(CResourceLocator::Images, "");
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return;
    // The paths are gathered first because the conversion adds and renames files in the very
    // folders being walked.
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
        if (fs::exists(svg, error))
            continue;
        CXBezierPath path;
        if (!path.initWithContentsOfFilePDF(pdf.string()) || !path.writeToFile(svg.string()))
            continue;
        fs::path kept = pdf;
        kept += ".bak";
        fs::rename(pdf, kept, error);
    }
}

// Returns a bare file name for an image, copying it into the "Temp/Images" folder when it lies
// elsewhere. "pics/oak.png" becomes "oak_<guid>.png", so equal names from different folders do not
// collide. A name without a folder is returned as it is, and a failed copy gives an empty string.
std::string IAppDelegate::getUpdatedResourceName(const std::string& path) {
    const fs::path given(path);
    if (!given.has_parent_path())
        return path;
    const fs::path folder = fs::path(CResourceLocator::getUserResourcePath()) / "Temp" / "Images";
    if (given.parent_path().lexically_normal() == folder.lexically_normal())
        return given.filename().string();
    const std::string guid = IfcGloballyUniqueId::generateGUID();
    if (guid.empty())
        return std::string();
    const std::string name = given.stem().string() + "_" + guid + given.extension().string();
    std::error_code error;
    fs::create_directories(folder, error);
    if (!fs::copy_file(given, folder / name, fs::copy_options::overwrite_existing, error))
        return std::string();
    return name;
}

// Can be called ahead of the destructor, which calls it again; the flag makes the second call do
// nothing.
void IAppDelegate::destroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    INamedCursors::destroyCursors();
    for (MyDocument* document : m_order)
        document->close();
    // The plain pointers go before their owners, so the order never holds a deleted document.
    m_order.clear();
    m_documents.clear();
    // Every change was stored when it was made.
    m_sharedToolbarDictionary.reset();
    m_toolbarAssociatedContexts.clear();
}

} // namespace quillo
