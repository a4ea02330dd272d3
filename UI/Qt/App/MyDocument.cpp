/*
 * Carries one project between memory and disk, along with its undo stack, window, file path and
 * edit state. Opening, templates, autosaved copies and reverting share one reading routine. A save
 * serializes the project into a writer on the caller's thread and queues a job; a worker thread
 * then writes the file, and the result comes back to the document's thread, where path, title and
 * edit state change. Queued activities and queued writes take turns: an activity waits for saving
 * to end, and a save asked for during an activity waits for that activity. Two counters describe
 * edits, one going up and down with undo, the other rising with every change.
 */
#include "UI/Qt/App/MyDocument.h"

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Environment/CCityGeoLocationManager.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DViewBase.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/ISaveAccessoryViewController.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/App/IProgressWindow.h"
#include "UI/Qt/App/UIControllerQt.h"

#include <QFileDialog>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace quillo {

using namespace zelkcore;
namespace fs = std::filesystem;

namespace {

// Set by the constructor and not reset when a document closes or is destroyed.
bool s_documentCreated = false;

// These forms are written as one zipped file; other writable forms become packages. The choice
// also decides in createDocumentWriter() whether the larger preview is asked for.
bool isZippedType(const std::string& type) { return type == "qlzd" || type == "zkzd" || type == "brzd"; }

// The forms this edition writes; the other known forms are read as untitled copies.
bool isWritableType(const std::string& type) {
    // The comparison is exact, so callers pass the lower-case result of extensionOf().
    const std::vector<std::string> writable = CGlobals::getAllowedToSaveProjectFileTypes(0);
    return std::find(writable.begin(), writable.end(), type) != writable.end();
}

// When the file or package was last replaced; the epoch when it cannot be read.
fs::file_time_type modificationTimeOf(const std::string& path) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(path, error);
    // A file that has disappeared thus gives a different time from the one stored when it was
    // read, and a revert does not take it for unchanged.
    return error ? fs::file_time_type() : time;
}

// The last extension in lower case without its dot: "Plan.v2.QLZD" gives "qlzd", and "Plan" gives
// an empty string.
std::string extensionOf(const std::string& path) {
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
    return extension;
}

// Translates the format first and then puts the name in place of the first "%s". The name is
// inserted as plain text, so a percent sign in a file name is not read as a format. A translation
// without the placeholder comes back unchanged.
std::string quoted(const char* format, const std::string& name) {
    const std::string localized = CXLocalizedString(format);
    const size_t at = localized.find("%s");
    if (at == std::string::npos)
        return localized;
    // Skipping two characters drops the "%s" itself: with the name House, "“%s” is damaged."
    // becomes "“House” is damaged."
    return localized.substr(0, at) + name + localized.substr(at + 2);
}

} // namespace

MyDocument::MyDocument() : m_undoStack(std::make_unique<CUndoStack>()) {
    s_documentCreated = true;
    m_undoStack->setListener([this] { onUndoStackChanged(); });
    createProject();
    m_pProject->initDefaultsFromGlobalSettings();
    giveTimeZoneOfNearestCity(*m_pProject);
    // Part of the autosave path, so two untitled documents open at once do not write over each
    // other's copy.
    m_autosaveName = IfcGloballyUniqueId::generateGUID();
    m_autosaveTimer = new QTimer(this);
    // The interval is still 0 here, which scheduleAutosave() takes as switched off;
    // setAutosaveDelay() turns autosaving on.
    m_autosaveTimer->setSingleShot(true);
    connect(m_autosaveTimer, &QTimer::timeout, this, [this] {
        // Work behind a progress window pumps events: a copy taken now could be half of it.
        if (IProgressWindow::isAnyUp())
            m_autosaveTimer->start();
        else
            autosave();
    });
}

MyDocument::~MyDocument() {
    // A write under way finishes: the file it replaces must not be left half written.
    waitForSaves();
    if (m_window)
        m_window->windowWillClose();
    // Needs the window, whose rendering resources go before the project does, so the window is
    // reset afterwards.
    destroyProject();
    m_window.reset();
    // The listener captures this document; left in place, it could be called while the members are
    // being destroyed.
    m_undoStack->setListener({});
}

bool MyDocument::wasDocumentCreated() { return s_documentCreated; }

void MyDocument::createProject() {
    m_pProject = std::make_unique<CProject>(new UIControllerQt(this), CProject::SKY_Wanted);
}

// Takes the project down in a fixed order: the application lets go of it, the undo steps are
// dropped, the window frees its rendering resources, and the project is destroyed last. Afterwards
// m_pProject is null, which is why other methods test it. Calling it again without a project is
// allowed, as close() followed by the destructor does.
void MyDocument::destroyProject() {
    // A floating panel's Undo must not reach the manager that goes with the project.
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->documentWillDestroyProject(this);
    // Forgetting the steps of a project that goes is no change of the document.
    m_inUndoRedo = true;
    m_undoStack->removeAllActions();
    m_inUndoRedo = false;
    if (m_window)
        m_window->destroyOgreDependentResources();
    if (m_pProject)
        m_pProject->destroy();
    m_pProject.reset();
}

// Null once the project has been destroyed.
CSelection* MyDocument::getSelection() const { return m_pProject ? m_pProject->getSelection() : nullptr; }

// Creates the window on the first call; later calls keep the existing one.
void MyDocument::makeWindowControllers() {
    if (!m_window)
        m_window = std::make_unique<IMainWindow>(this);
}

// An untitled document counts as "qlzd", the form its autosaved copy is written in.
std::string MyDocument::fileType() const { return m_path.empty() ? std::string("qlzd") : extensionOf(m_path); }

// The file's name wins over a draft name, and "Untitled" is the last resort. The result is also
// part of autosavePath(), so it affects more than the title.
std::string MyDocument::displayName() const {
    if (!m_path.empty())
        return fs::path(m_path).stem().string();
    if (!m_defaultDraftNameOverride.empty())
        return m_defaultDraftNameOverride;
    return CXLocalizedString("Untitled");
}

// The given name shows only while the document has no path; a successful Save or Save As clears
// it.
void MyDocument::setDisplayName(const std::string& name) {
    m_defaultDraftNameOverride = name;
    if (m_window)
        m_window->updateTitle();
}

// The codes are 0 for a new change, 1 for an undo, 5 for a redo and 2 for a document that matches
// its file. m_changeCount falls again on undo, while m_changeMark only rises and so identifies a
// state. From count 0 and mark 4, an edit gives 1 and 5, and undoing it gives 0 and 6. Undoing a
// step made before the last save takes the count to -1.
void MyDocument::updateChangeCount(int change) {
    switch (change) {
    case 0:
    case 5:
        ++m_changeCount;
        ++m_changeMark;
        break;
    case 1:
        --m_changeCount;
        ++m_changeMark;
        break;
    case 2:
        // The mark stays, because the content is the same as before; only its relation to the file
        // changed.
        m_changeCount = 0;
        break;
    default:
        break;
    }
    // A new change is not refreshed here; undo and redo are, since they alter the project from
    // outside the tool in use.
    if ((change == 1 || change == 5) && m_pProject && m_pProject->getUIController()) {
        // The refresh after an undo or a redo must record nothing itself.
        m_undoStack->disableUndoRegistration();
        m_pProject->getUIController()->updateUserInterface(true, true);
        m_undoStack->enableUndoRegistration();
    }
    if (m_window)
        m_window->updateTitle();
    // A timer already running is not stopped by code 2; autosave() checks again when it fires and
    // returns if there is nothing to keep.
    if (change != 2)
        scheduleAutosave();
}

// Counts a change the stack reports, except while undo(), redo() or destroyProject() hold the
// flag, as they account for their own effect.
void MyDocument::onUndoStackChanged() {
    if (!m_inUndoRedo)
        updateChangeCount(0);
}

void MyDocument::undo() {
    if (!m_undoStack->canUndo())
        return;
    // Without the flag, a report from the stack during the undo would add one and the call below
    // take one off, leaving the count at 3 instead of 2.
    m_inUndoRedo = true;
    m_undoStack->undo();
    m_inUndoRedo = false;
    updateChangeCount(1);
}

void MyDocument::redo() {
    if (!m_undoStack->canRedo())
        return;
    m_inUndoRedo = true;
    m_undoStack->redo();
    m_inUndoRedo = false;
    updateChangeCount(5);
}

// The first flag refreshes the 2D side and the second the 3D side. This method and its two
// narrower forms do nothing without a project.
void MyDocument::updateUserInterface() {
    if (m_pProject && m_pProject->getUIController())
        m_pProject->getUIController()->updateUserInterface(true, true);
}

void MyDocument::updateUserInterface2DOnly() {
    if (m_pProject && m_pProject->getUIController())
        m_pProject->getUIController()->updateUserInterface(true, false);
}

void MyDocument::updateUserInterface3DOnly() {
    if (m_pProject && m_pProject->getUIController())
        m_pProject->getUIController()->updateUserInterface(false, true);
}

void MyDocument::switchShadowTechnique(bool textureShadows) {
    if (!m_pProject)
        return;
    m_pProject->switchShadowTechnique(textureShadows);
    updateUserInterface3DOnly();
}

void MyDocument::synchronizeRenderQuality(int) {
    // The 3D view reads the quality from the settings whenever it draws; it only has to draw.
    if (m_window)
        if (CView3DResourcer* view = m_window->get3DController())
            view->invalidateView();
}

void MyDocument::onUpdateAll2DViews(bool update2D, bool update3D) {
    if (m_window)
        m_window->onUpdateUserInterface2D(update2D, update3D);
}

// Ends an edit open in the visible 2D view so that its text is in the project before a save.
// Window, view or its controller may each be absent, and then nothing happens.
void MyDocument::endTextEditing() {
    I2DViewBase* view = m_window ? m_window->getVisible2DView() : nullptr;
    if (CView2DBaseResourcer* controller = view ? view->getViewResourcer() : nullptr)
        controller->endEditText();
}

// Copies window geometry and library width into the project's settings. It works on a copy of the
// current settings, so the other values survive. Without a window the rectangle is stored empty
// and the library width stays as it was.
void MyDocument::storeInterfaceEnvironment() {
    if (!m_pProject)
        return;
    CInterfaceSettings settings = m_pProject->getInterfaceSettings();
    settings.m_windowRect = CXRect();
    if (m_window) {
        const QRect frame = m_window->geometry();
        settings.m_windowRect = CXRect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height()));
        // A width of zero or less leaves the stored one untouched.
        if (m_window->preferredLibraryWidth() > 0)
            settings.m_libraryWidth = m_window->preferredLibraryWidth();
    }
    m_pProject->setInterfaceSettings(settings);
}

// --- Reading ---

bool MyDocument::readFromPath(const std::string& path, std::string& error) {
    // Reads into the existing project and then decides what the document is called and whether it
    // owns the file. A false result with an empty error means the user declined, so there is
    // nothing to report.
    if (!m_pProject) {
        error = CXLocalizedString("The document could not be read.");
        return false;
    }
    if (!readInto(*m_pProject, path, false, error))
        return false;
    // readInto() gives a draft name to a project opened as a copy from a newer version. Returning
    // here keeps m_path empty, so the next save asks for a new file instead of replacing the newer
    // one.
    if (!m_path.empty() || !m_defaultDraftNameOverride.empty())
        return true;
    if (isWritableType(extensionOf(path))) {
        m_path = path;
        // revertDocumentToSaved() compares this time with the file's to notice that it was
        // replaced from outside.
        m_fileModificationTime = modificationTimeOf(path);
    } else {
        // A form of another edition or an older one is not written over: it opens as an untitled
        // copy named after its file.
        m_defaultDraftNameOverride = fs::path(path).stem().string();
    }
    return true;
}

// Fills the given project, which on a revert is not yet the document's own. False with an empty
// error means that the user chose not to go on. True does not promise a complete project: a
// damaged one opens with what could be read. With reverting set, the document keeps its path and
// name.
bool MyDocument::readInto(CProject& project, const std::string& path, bool reverting, std::string& error) {
    const std::string name = fs::path(path).stem().string();
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    if (!reader) {
        error = quoted("“%s” is damaged and can’t be opened.", name);
        return false;
    }
    bool copy = false;
    if (reader->getSerializeVersion() > CRootSerializer::ms_latestKnownSerializeVersion) {
        const IAlertQuestion question{
            quoted("This project was created in a newer version of %s! It may contain features not supported by your "
                   "current version.",
                   CXSettings::getBaseApplicationName()),
            CXLocalizedString("Click 'Check for Update...' to get the latest version, or 'Continue' to open the project "
                              "as a copy, some project details may be lost."),
            {CXLocalizedString("Continue"), CXLocalizedString("Cancel"), CXLocalizedString("Check for Update...")}};
        // The answer is the index of the button: 0 continues, 1 cancels, and 2 looks for an
        // update, which also leaves the project unopened.
        const int answer = IAlert::run(reverting ? m_window.get() : nullptr, question);
        if (answer == 2 && IAppDelegate::sharedAppDelegate())
            IAppDelegate::sharedAppDelegate()->checkForUpdate();
        if (answer != 0) {
            // An empty error tells the caller to stay silent, since the user has just decided
            // this.
            error.clear();
            return false;
        }
        copy = true;
    }
    reader->readDocumentResources(path);
    CGlobals* globals = CGlobals::getSingleton();
    // The document's textures were copied into the temporary textures' folder, which the engine
    // indexed when it started: its materials find them only once it is indexed again.
    if (globals)
        globals->reindexUserTextureFolders();
    project.loadDocument(*reader);
    project.afterLoadEvent(IfcGeometricProjectionEnum(0));
    giveTimeZoneOfNearestCity(project);
    if (globals)
        globals->updateSceneManagersAfterMaterialsChange();
    // In this mode the picture comes from the file instead of being drawn. If it is missing or
    // cannot be decoded, the project falls back to the plan mode, so it does not depend on a
    // picture it lacks.
    if (project.getThumbnailMode() == 2) {
        std::shared_ptr<CXData> stored = reader->readDocumentThumbnail(path);
        auto image = std::make_shared<CXImage>();
        if (stored && image->initWithData(stored->bytes(), stored->length()))
            project.setThumbnailImage(image);
        else
            project.setThumbnailMode(CProject::ETM_Plan);
    }
    if (project.isCorrupted()) {
        // saveToPath() and canClose() compare against this path to keep a partial project from
        // replacing the file it came from.
        m_damagedPath = path;
        // It opens as far as it could be read; saving over its file is refused later.
        IAlert::run(m_window.get(), {quoted("“%s” is damaged.", name),
                                     CXLocalizedString("Only part of the project could be read. It cannot be saved "
                                                       "over its file; use Save As to keep what is shown."),
                                     {}});
    }
    if (copy && !reverting) {
        // The copy becomes an untitled document that counts as changed, because no file holds it
        // in this form.
        m_path.clear();
        m_defaultDraftNameOverride = name;
        updateChangeCount(0);
    }
    return true;
}

// Fills in a time zone only where the project has none; a zone stored in the file is kept, and if
// no zone is found the name stays empty.
void MyDocument::giveTimeZoneOfNearestCity(CProject& project) {
    if (!project.getTimeZoneName().empty())
        return;
    // The coefficients are fractions of the full range: a longitude of 0.5 becomes 90 degrees and
    // a latitude of 0.5 becomes 45 degrees.
    const CCityGeoLocationManager::CityLocation place{project.getLongitudeKoef() * 180.0f,
                                                      project.getLatitudeKoef() * 90.0f};
    const std::string zone = CCityGeoLocationManager::timeZoneOfNearestCity(place);
    if (!zone.empty())
        project.setTimeZoneName(zone);
}

bool MyDocument::revertDocumentToSaved(std::string& error) {
    // True means that the revert was done, was not needed, or was queued behind a running
    // activity. In the queued case the later result is not returned; a failed read then shows its
    // own alert.
    if (m_path.empty()) {
        error = CXLocalizedString("The document has no file to revert to.");
        return false;
    }
    // A running activity still works on the project: the new one is taken when it has ended.
    if (m_activityRunning && !m_inQueuedActivity) {
        // The activity counts as running while this block runs, so m_inQueuedActivity lets the
        // repeated call through; without it the revert would queue itself again and again.
        performActivity([this](ActivityDone done) {
            m_inQueuedActivity = true;
            std::string ignored;
            revertDocumentToSaved(ignored);
            m_inQueuedActivity = false;
            done();
        });
        return true;
    }
    // A write still under way may be replacing the very file to be read, and its end changes the
    // path, stored time and change count tested next.
    waitForSaves();
    // An unedited document is still read again if its file was replaced since, as the times then
    // differ.
    if (!isDocumentEdited() && modificationTimeOf(m_path) == m_fileModificationTime)
        return true;
    // Read into a new project and take it only when the read succeeded: a failed read keeps the
    // project the user has.
    auto fresh = std::make_unique<CProject>(new UIControllerQt(this), CProject::SKY_Wanted);
    fresh->initLights(false);
    if (!readInto(*fresh, m_path, true, error)) {
        fresh->destroy();
        if (!error.empty())
            IAlert::run(m_window.get(), {error, {}, {}});
        return false;
    }
    if (m_pProject)
        m_pProject->getSelection()->deselectAll();
    // This also empties the undo stack, whose steps belong to the old project.
    destroyProject();
    m_pProject = std::move(fresh);
    if (m_window) {
        // The window outlives the change of project, so its views are set up again for the new one
        // and the layout stored in it is applied.
        m_window->setupView();
        m_window->restoreInterfaceEnvironment();
    }
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->documentProjectChanged(this);
    updateChangeCount(2);
    return true;
}

// --- Saving ---

CObjPointer<CRootSerializer> MyDocument::createDocumentWriter(const std::string& path, SaveOperation operation,
                                                              PreviewRenders& preview, std::string& error) {
    // Puts the whole project into a writer without touching the target file. This happens before
    // the worker thread starts, so later edits cannot reach what is being saved. A null result
    // comes with a filled error.
    if (!m_pProject) {
        error = CXLocalizedString("The document has no project to save.");
        return {};
    }
    const std::string type = extensionOf(path);
    if (!isWritableType(type)) {
        error = quoted("“%s” is not a project file name.", fs::path(path).filename().string());
        return {};
    }
    // Content the application ships is embedded only when the project asks for it.
    const uint32_t mode = m_pProject->getCopyContentToBundle() ? 0u : uint32_t(CRootSerializer::SM_NoShippedContent);
    CObjPointer<CRootSerializer> writer = CRootSerializer::createDocumentWriter(
        isZippedType(type) ? CRootSerializer::SF_Zipped : CRootSerializer::SF_Package, mode);
    if (!writer) {
        error = CXLocalizedString("The document could not be written.");
        return {};
    }
    // The second argument is true only for a package that is not an autosave. The renders are
    // handed back so that the worker thread can finish the preview.
    preview = generateThumbnail(*writer, !isZippedType(type) && operation != SaveOperation::Autosave, false);
    // Must come before saveDocument(), or the file would carry the window layout of an earlier
    // save.
    storeInterfaceEnvironment();
    if (!m_pProject->saveDocument(*writer)) {
        error = CXLocalizedString("The project could not be written.");
        return {};
    }
    return writer;
}

void MyDocument::saveToPath(const std::string& path, SaveOperation operation, Completion completion) {
    // A text being edited in place is part of what the user saves; an autosave leaves the edit open.
    if (operation != SaveOperation::Autosave)
        endTextEditing();
    // What a running activity has half done is not written; the save is taken when it has ended.
    if (m_activityRunning && !m_inQueuedActivity) {
        // The completion is moved along with the request and is called once the postponed save
        // ends.
        performActivity([this, path, operation, completion = std::move(completion)](ActivityDone done) mutable {
            m_inQueuedActivity = true;
            saveToPath(path, operation, std::move(completion));
            m_inQueuedActivity = false;
            done();
        });
        return;
    }
    std::string error;
    if (m_pProject && m_pProject->isCorrupted()) {
        // A damaged project is never written over its own file nor autosaved; Save As to another
        // file keeps what could be read.
        const bool overItsFile = !m_damagedPath.empty() && fs::path(path) == fs::path(m_damagedPath);
        if (operation == SaveOperation::Autosave || overItsFile) {
            if (operation != SaveOperation::Autosave) {
                error = quoted("“%s” is damaged and is not saved over its file.", displayName());
                IAlert::run(m_window.get(), {error, CXLocalizedString("Use Save As to save it as a new file."), {}});
            }
            // A refused autosave ends with false and an empty error;
            // performActivityWithAsynchronousFileAccess() then supplies its own text.
            if (completion)
                completion(false, error);
            return;
        }
    }
    PreviewRenders preview;
    CObjPointer<CRootSerializer> writer = createDocumentWriter(path, operation, preview, error);
    if (!writer) {
        if (operation != SaveOperation::Autosave)
            reportSaveFailure(error);
        if (completion)
            completion(false, error);
        return;
    }
    // The current mark is stored with the job, because the writer holds exactly this state. If the
    // job is queued at mark 12 and an edit raises it to 13 during the write, finishWrite() sees
    // the difference and the document stays edited.
    m_queue.push_back(Job{writer, path, operation, std::move(completion), m_changeMark, std::move(preview)});
    startNextWrite();
}

// Starts the oldest queued job unless one is running, so one write runs at a time and two saves to
// the same path land in the order they were asked for.
void MyDocument::startNextWrite() {
    if (m_writing || m_queue.empty())
        return;
    m_running = std::move(m_queue.front());
    m_queue.pop_front();
    m_writing = true;
    // Numbers this write so that a late notice of it can be told from the one running then.
    const unsigned long generation = ++m_generation;
    CRootSerializer* writer = m_running.writer.get();
    const std::string path = m_running.path;
    // The job keeps the writer alive; the thread touches only the writer, the renders, which no one
    // changes any more, and the file.
    const PreviewRenders preview = m_running.preview;
    m_writer = std::thread([this, writer, path, generation, preview] {
        generatePreview(*writer, preview);
        const bool ok = writer->writeDocumentToUrl(path);
        // Stored before the thread ends; waitForSaves() reads it after joining, when the value is
        // settled.
        m_writeResult = ok;
        // The queued call runs finishWrite() on the document's thread, where the project state and
        // window may be touched.
        QMetaObject::invokeMethod(this, [this, generation, ok] { finishWrite(generation, ok); }, Qt::QueuedConnection);
    });
}

// Reached in two ways: through the event queue or directly from waitForSaves(). If waitForSaves()
// finishes write 4 and write 5 has begun, the notice still queued for 4 fails this test and is
// dropped.
void MyDocument::finishWrite(unsigned long generation, bool ok) {
    if (!m_writing || generation != m_generation)
        return;
    // A thread object must be joined before another thread is assigned to it, or the program
    // terminates.
    if (m_writer.joinable())
        m_writer.join();
    m_writing = false;
    // The job is taken out and the members reset before any alert or completion runs, since those
    // may ask for another save.
    Job job = std::move(m_running);
    m_running = Job{};
    std::string error;
    if (ok) {
        if (job.operation == SaveOperation::Autosave) {
            // An autosave leaves path, title source and change count alone; the document still
            // differs from its own file.
            m_autosavedMark = job.changeMark;
        } else {
            // SaveTo writes a copy elsewhere, so the document keeps its path and its changes stay
            // unsaved.
            if (job.operation != SaveOperation::SaveTo) {
                m_path = job.path;
                m_fileModificationTime = modificationTimeOf(job.path);
                IAppDelegate::noteRecentDocument(job.path);
                m_defaultDraftNameOverride.clear();
                if (job.changeMark == m_changeMark)
                    updateChangeCount(2);
            }
            // The saved file now holds what the side copy held.
            std::error_code ignored;
            fs::remove_all(autosavePath(), ignored);
            m_autosavedMark = -1;
            reportOmittedResources(job.path, job.writer->getOmittedResources());
        }
    } else {
        error = quoted("The document “%s” could not be saved.", fs::path(job.path).filename().string());
        if (job.operation != SaveOperation::Autosave)
            reportSaveFailure(error);
    }
    if (m_window)
        m_window->updateTitle();
    // Called after path and change count are updated, so the callback sees the finished state.
    if (job.completion)
        job.completion(ok, error);
    // Writes go first: startNextActivity() returns while a save is in progress.
    startNextWrite();
    startNextActivity();
}

// --- Activities ---

void MyDocument::performActivity(std::function<void(ActivityDone done)> block) {
    // Queues a block that receives a callback and must call it when its work has ended. Until then
    // no other activity starts, and saves and reverts line up behind it. An empty block is
    // ignored.
    if (!block)
        return;
    m_activities.push_back(std::move(block));
    startNextActivity();
}

void MyDocument::startNextActivity() {
    if (m_activityRunning || isSaving() || m_activities.empty())
        return;
    // Work behind a progress window pumps events; what was queued starts after it.
    if (IProgressWindow::isAnyUp()) {
        // Tries again every 50 milliseconds; the timer is bound to this document and does not fire
        // once it is gone.
        QTimer::singleShot(50, this, [this] { startNextActivity(); });
        return;
    }
    std::function<void(ActivityDone)> block = std::move(m_activities.front());
    m_activities.pop_front();
    // Set before the block is called, because the block may end at once or ask for a save from
    // inside.
    m_activityRunning = true;
    // The document may be gone when a late activity ends.
    QPointer<MyDocument> self(this);
    // Shared because the callback can be copied, and ending through one copy must count for the
    // others.
    auto ended = std::make_shared<bool>(false);
    block([self, ended] {
        if (*ended) {
            CXLogMessage(CXLogTypeMessage, "MyDocument: an activity ended twice; the second end is ignored");
            return;
        }
        *ended = true;
        if (!self)
            return;
        self->m_activityRunning = false;
        self->startNextActivity();
    });
}

// Blocks until the write queue is empty. finishWrite() starts the next job, hence the loop.
// Completions and alerts of those jobs run inside this call, and the notices the threads posted
// are later ignored by their number.
void MyDocument::waitForSaves() {
    while (m_writing) {
        if (m_writer.joinable())
            m_writer.join();
        finishWrite(m_generation, m_writeResult);
    }
}

void MyDocument::reportSaveFailure(const std::string& error) const {
    IAlert::run(m_window.get(),
                {error, CXLocalizedString("The file on disk was left as it was. Check that the folder is writable and "
                                          "that the disk has room, then save again."),
                 {}});
}

void MyDocument::reportOmittedResources(const std::string& path, const std::vector<std::string>& omitted) const {
    if (omitted.empty())
        return;
    std::string list;
    for (const std::string& name : omitted)
        list += "\n" + name;
    IAlert::run(m_window.get(),
                {quoted("“%s” was saved without some of the files it uses.", fs::path(path).filename().string()),
                 CXLocalizedString("These files were not found, so the document does not carry them; what shows "
                                   "them may look different where they are missing:") +
                     list,
                 {}});
}

// True means that a save was begun, not that the file is written; the outcome arrives in
// finishWrite(). False means the Save As dialog was cancelled.
bool MyDocument::saveDocument() {
    if (m_path.empty())
        return saveDocumentAs();
    if (!isWritableType(fileType()))
        return saveDocumentAs();
    saveToPath(m_path, SaveOperation::Save);
    return true;
}

bool MyDocument::saveDocumentAs() {
    QFileDialog dialog(m_window.get(), QString::fromStdString(CXLocalizedString("Save As")));
    // The non-native dialog lets a package folder be named like a file.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Has to live until after the dialog closes, as the chosen form is read from it below.
    const ISaveAccessoryViewController accessory(&dialog, this);
    dialog.selectFile(QString::fromStdString(displayName() + "." + m_saveType));
    // Entering an existing package chooses it as the file to replace.
    QString package;
    connect(&dialog, &QFileDialog::directoryEntered, &dialog, [&dialog, &package](const QString& folder) {
        if (CGlobals::hasProjectFileExtension(folder.toStdString())) {
            package = folder;
            // Rejecting ends exec() as Cancel would; the filled package name is what tells the two
            // apart afterwards.
            dialog.reject();
        }
    });
    std::string path;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        path = dialog.selectedFiles().front().toStdString();
    else if (!package.isEmpty())
        path = package.toStdString();
    else
        return false;
    // Only the chosen form's extension: another project extension is replaced, anything else kept.
    const std::string type = accessory.chosenType();
    // With "zkzd" chosen and "qlzd" writable, "House.qlzd" becomes "House.zkzd", whereas "Plan.v2"
    // becomes "Plan.v2.zkzd".
    if (extensionOf(path) != type) {
        if (isWritableType(extensionOf(path)))
            path = fs::path(path).replace_extension().string();
        path += "." + type;
    }
    saveToPath(path, SaveOperation::SaveAs);
    return true;
}

// A type that is not on offer is ignored and the previous choice stays; it supplies the extension
// of the name suggested in Save As.
void MyDocument::changeSaveType(const std::string& type) {
    const std::vector<std::string> allowed = ISaveAccessoryViewController::allowedTypes();
    if (std::find(allowed.begin(), allowed.end(), type) != allowed.end())
        m_saveType = type;
}

// --- Autosave ---

std::string MyDocument::autosavePath() const {
    // Gives for example "Autosave/House <id>.qlzd" in the data folder: the name is for people, the
    // id keeps documents apart. It is built anew on each call from the current display name.
    return CXSettings::getApplicationDataPath() + "/Autosave/" + displayName() + " " + m_autosaveName + ".qlzd";
}

bool MyDocument::readTemplate(const std::string& path, std::string& error) {
    // Only a document without a file may take a template, and it stays without one, so its first
    // save asks for a name.
    if (!m_pProject || !m_path.empty()) {
        error = CXLocalizedString("The document could not be read.");
        return false;
    }
    if (!readInto(*m_pProject, path, false, error)) {
        if (error.empty())
            error = quoted("“%s” is damaged and can’t be opened.", fs::path(path).stem().string());
        return false;
    }
    // A template opens in the units it was written in: the gallery's imperial project is one in
    // feet and inches whatever the settings' units.
    m_pProject->initDefaultsFromGlobalSettings(true);
    giveTimeZoneOfNearestCity(*m_pProject);
    // A template just opened counts as unedited, so closing it untouched asks nothing.
    updateChangeCount(2);
    return true;
}

bool MyDocument::reopenAutosavedCopy(const std::string& copyPath, const std::string& name,
                                     const std::string& autosaveName, std::string& error) {
    // Restores an autosaved copy into a document that has no file. Path and original file are not
    // taken over; only the name to show is.
    if (!m_pProject || !m_path.empty()) {
        error = CXLocalizedString("The document could not be read.");
        return false;
    }
    if (!readInto(*m_pProject, copyPath, false, error))
        return false;
    m_defaultDraftNameOverride = name;
    // Taking over the old id lets later autosaves replace the same copy instead of leaving a
    // second one beside it.
    if (!autosaveName.empty())
        m_autosaveName = autosaveName;
    // Marks the content as unsaved, so closing asks about it. It comes before the comparison
    // below, which must record the raised mark.
    updateChangeCount(0);
    // The copy holds what the document holds now.
    if (fs::path(autosavePath()) == fs::path(copyPath))
        m_autosavedMark = m_changeMark;
    return true;
}

void MyDocument::setAutosaveDelay(int seconds) {
    // Zero or less switches autosaving off: the interval of 0 is what scheduleAutosave() tests. A
    // delay of 300 becomes 300000 milliseconds, and the next change starts the timer.
    if (seconds <= 0) {
        m_autosaveTimer->stop();
        m_autosaveTimer->setInterval(0);
        return;
    }
    m_autosaveTimer->setInterval(seconds * 1000);
}

// A running timer is left alone, so the delay counts from the first change and steady editing
// cannot put the copy off forever.
void MyDocument::scheduleAutosave() {
    if (m_autosaveTimer->interval() > 0 && isDocumentEdited() && !m_autosaveTimer->isActive())
        m_autosaveTimer->start();
}

// Equal marks mean the copy already holds this state. A failure is not shown to the user, as
// saveToPath() reports only other kinds of save.
void MyDocument::autosave() {
    if (!isDocumentEdited() || m_autosavedMark == m_changeMark)
        return;
    std::error_code ignored;
    fs::create_directories(fs::path(autosavePath()).parent_path(), ignored);
    saveToPath(autosavePath(), SaveOperation::Autosave);
}

// Makes sure the unsaved changes are in the autosaved copy before the block runs. If that copy
// cannot be written, the block is not run and the user is told.
void MyDocument::performActivityWithAsynchronousFileAccess(std::function<void()> block) {
    // Even when no copy is needed the block runs from the event loop, so a caller can rely on this
    // method returning first.
    const auto runLater = [this, block] {
        QTimer::singleShot(0, this, [block] {
            if (block)
                block();
        });
    };
    // A write that finishes here may bring m_autosavedMark up to date and make another copy
    // unnecessary.
    waitForSaves();
    if (!isDocumentEdited() || m_autosavedMark == m_changeMark) {
        runLater();
        return;
    }
    std::error_code ignored;
    fs::create_directories(fs::path(autosavePath()).parent_path(), ignored);
    saveToPath(autosavePath(), SaveOperation::Autosave, [this, runLater](bool ok, const std::string& error) {
        if (ok) {
            runLater();
            return;
        }
        // Deferred so that finishWrite(), which calls this completion, can go on to the next write
        // before the alert waits for an answer.
        QTimer::singleShot(0, this, [this, error] {
            IAlert::run(m_window.get(),
                        {error.empty() ? quoted("The document “%s” could not be saved.", displayName()) : error,
                         CXLocalizedString("Its changes could not be kept safe, so the work was not started."),
                         {}});
        });
    });
}

// --- Closing ---

bool MyDocument::canClose() {
    // Tells whether closing may go on, asking the user when there are unsaved changes. The answer
    // is a button index: 0 saves, 1 cancels and 2 discards.
    if (!isDocumentEdited())
        return true;
    const int answer =
        IAlert::run(m_window.get(), {quoted("Do you want to save the changes made to the document “%s”?", displayName()),
                                     CXLocalizedString("Your changes will be lost if you don't save them."),
                                     {CXLocalizedString("Save"), CXLocalizedString("Cancel"),
                                      CXLocalizedString("Don't Save")}});
    if (answer == 2)
        return true;
    if (answer != 0)
        return false;
    bool saved = false;
    bool started = false;
    // A damaged project cannot be saved over its own file, so it is sent to Save As like an
    // untitled one.
    if (m_path.empty() || fs::path(m_path) == fs::path(m_damagedPath)) {
        started = saveDocumentAs();
    } else {
        started = true;
        saveToPath(m_path, SaveOperation::Save, [&saved](bool ok, const std::string&) { saved = ok; });
    }
    if (!started)
        return false;
    // The result has to be known before answering, so the queued write is finished here and its
    // completion sets the local flag.
    waitForSaves();
    // Save As passes no completion, so its success shows in the change count that finishWrite()
    // cleared.
    return saved || !isDocumentEdited();
}

void MyDocument::close() {
    // A second call does nothing.
    if (m_closed)
        return;
    m_closed = true;
    // Comes before the removal below, since an autosave still being written would put its file
    // back.
    waitForSaves();
    std::error_code ignored;
    fs::remove_all(autosavePath(), ignored);
    if (m_window)
        m_window->windowWillClose();
    destroyProject();
}

} // namespace quillo
