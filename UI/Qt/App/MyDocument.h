#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <QObject>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class QImage;
class QMimeData;
class QPixmap;
class QSize;
class QTimer;

namespace zelkcore {
class CProduct;
class CProject;
class CView2DBaseResourcer;
class CRootSerializer;
class CSelection;
class CUndoStack;
class CXData;
class CXImage;
struct CXRect;
struct CXSize;
} // namespace zelkcore

namespace quillo {

class IMainWindow;
class UIControllerQt;

// One open project: its file, its undo stack, its window, reading, saving, autosaving, reverting
// and closing. The model is written into a writer on the main thread; the writer goes to disk on a
// thread of its own, and the result comes back to the main thread.
class MyDocument : public QObject {
public:
    enum class SaveOperation { Save, SaveAs, SaveTo, Autosave };
    // What a save reports on the main thread: success, or the text of the failure.
    using Completion = std::function<void(bool ok, const std::string& error)>;

    // An untitled document whose project takes the application's defaults.
    MyDocument();
    ~MyDocument() override;

    // Reads the document at `path`; false with `error` set (empty when the user cancelled).
    bool readFromPath(const std::string& path, std::string& error);

    zelkcore::CProject* getProject() const { return m_pProject.get(); }
    // The picture of a library material at that size in points, never null: its stored preview,
    // else the placeholder "prev_gen" while a preview is made in the background. Each caller gets
    // a copy of its own size.
    static QPixmap materialPreviewWithSize(const QSize& size, const std::string& material);
    zelkcore::CSelection* getSelection() const;
    zelkcore::CUndoStack* undoStack() const { return m_undoStack.get(); }
    IMainWindow* getMainWindowController() const { return m_window.get(); }
    void makeWindowControllers();

    // The file, empty while untitled; its extension is the document's type.
    const std::string& path() const { return m_path; }
    std::string fileType() const;
    std::string displayName() const;
    const std::string& defaultDraftNameOverride() const { return m_defaultDraftNameOverride; }
    // The name an untitled document is shown by; the window title follows.
    void setDisplayName(const std::string& name);
    bool isDocumentEdited() const { return m_changeCount != 0; }
    // 0 a change, 1 an undo, 2 saved (cleared), 5 a redo.
    void updateChangeCount(int change);
    static bool wasDocumentCreated();
    // A project made or read without a time zone takes that of the city nearest to its place, so
    // that its sun follows the local clock of that place.
    static void giveTimeZoneOfNearestCity(zelkcore::CProject& project);

    // Saves to the file, or runs the save panel while untitled. False when nothing was started.
    bool saveDocument();
    // Asks for a file and saves there, in the form the dialog's format chooser names.
    bool saveDocumentAs();
    // The form the next Save As writes ("qlzd" or "qllo"); other types are ignored.
    void changeSaveType(const std::string& type);
    const std::string& saveType() const { return m_saveType; }
    // Saves to `path` in the form its extension names. A save while another one writes waits for
    // it and runs next. The completion runs on the main thread.
    void saveToPath(const std::string& path, SaveOperation operation, Completion completion = {});
    bool isSaving() const { return m_writing || !m_queue.empty(); }
    // Blocks until every started save has finished and reported.
    void waitForSaves();

    // Reads the file again into a new project and takes it only when the read succeeds.
    bool revertDocumentToSaved(std::string& error);

    // Asks whether to save unsaved changes; true when the document may close (after a save that
    // succeeded, or when the changes are discarded).
    bool canClose();
    void close();

    // Writes a copy into the application data folder's "Autosave" folder; never over the file.
    void autosave();
    std::string autosavePath() const;
    // Reads a copy autosaved in an earlier run into this untitled document. It stays untitled (named
    // `name` unless that is empty), counts as unsaved, and takes the copy for its own autosave,
    // which it replaces when it autosaves and removes when it is saved or closed unsaved.
    // Reads a project template into this untitled document, which then takes the application's
    // defaults and counts as unchanged; false, with `error` set, when the template cannot be read.
    bool readTemplate(const std::string& path, std::string& error);
    bool reopenAutosavedCopy(const std::string& copyPath, const std::string& name, const std::string& autosaveName,
                             std::string& error);
    // Starts the timer with the given delay in seconds; 0 stops it.
    void setAutosaveDelay(int seconds);

    // Runs `block` on the main thread once the document's changes are safe in its autosave copy,
    // as exports and sharing need; when that copy cannot be written an alert says so and the block
    // does not run.
    void performActivityWithAsynchronousFileAccess(std::function<void()> block);

    // The document's activities run one at a time and never while a save writes: `block` runs at
    // once when nothing runs, else after what runs and what was queued before it. It is handed
    // the function that ends its activity; the next one starts when that is called, and calling it
    // again changes nothing. Saves and reverts asked for meanwhile wait their turn in the queue.
    using ActivityDone = std::function<void()>;
    void performActivity(std::function<void(ActivityDone done)> block);
    bool isActivityRunning() const { return m_activityRunning; }

    void undo();
    void redo();
    // Commits a text being edited in place in the window's 2D view.
    void endTextEditing();
    // Refreshes the project's views: plan and 3D, the plan only, the 3D views only.
    void updateUserInterface();
    void updateUserInterface2DOnly();
    void updateUserInterface3DOnly();
    // Texture shadows (true) or none in the project's scene, then the 3D views redraw.
    void switchShadowTechnique(bool textureShadows);
    // A new render quality (`ERenderLights`): the window's 3D view draws again with it.
    void synchronizeRenderQuality(int quality);
    void onUpdateAll2DViews(bool update2D, bool update3D);
    // Keeps the window's frame in the project, so that the document opens as it was left.
    void storeInterfaceEnvironment();

    // Draws the project for a thumbnail mode (1 plan, 3 3D view) at a size in pixels; null or an
    // empty image when it cannot. Each picture is its own and is not changed afterwards: the saving
    // thread reads it while the main thread goes on.
    using ThumbnailRenderer =
        std::function<std::shared_ptr<zelkcore::CXImage>(zelkcore::CProject& project, int mode, const zelkcore::CXSize& size)>;
    // Replaces how this document's pictures are drawn; an empty function restores the project's own
    // renders (`CProject::generateThumbnail`).
    void setThumbnailRenderer(ThumbnailRenderer renderer) { m_thumbnailRenderer = std::move(renderer); }
    // A render of the project, null without a project or when nothing was drawn.
    std::shared_ptr<zelkcore::CXImage> generateThumbnailWithMode(int mode, float width, float height);

    // The pixel size of a thumbnail of a `width` x `height` picture: at most 512 on its longer
    // side, never 0 on either.
    static std::pair<unsigned, unsigned> thumbnailPixelSize(unsigned width, unsigned height);
    // The JPEG thumbnail of a picture, on white where the picture is transparent; null without one.
    static std::shared_ptr<zelkcore::CXData> thumbnailJpeg(const zelkcore::CXImage* image);
    // The two renders a package's preview page shows, the plan left and the 3D view right.
    struct PreviewRenders {
        std::shared_ptr<zelkcore::CXImage> plan;
        std::shared_ptr<zelkcore::CXImage> view3D;
    };
    // Fills the writer's thumbnail from the project's renders and, when a preview is asked for
    // (never for a template), gives the renders of its page.
    PreviewRenders generateThumbnail(zelkcore::CRootSerializer& writer, bool withPreview, bool isTemplate);
    // Draws the preview page into the writer; no page unless both renders exist. It touches only
    // the writer and the renders, so the saving thread draws it, off the main thread.
    static void generatePreview(zelkcore::CRootSerializer& writer, const PreviewRenders& renders);
    // The document icon: the thumbnail on the page background, under the overlay of the document's
    // form (zipped or package), 512 x 512; null when the thumbnail or the artwork is missing.
    static QImage makeIconWithThumbnail(const QImage& thumbnail, const std::string& documentType);
    // The picture file managers show for the document at `path`: its stored thumbnail, for the
    // zipped form on a 512 x 512 square under the zip badge; null when it has none.
    static QImage fileThumbnail(const std::string& path);

    // ---- Products carried out of the window ----
    // What a drag of the selection out of the window's 2D view carries: one pasteboard item with
    // the products as one zipped document, a PDF picture of them, one entry per elevation
    // sub-type and, from an elevation, its copy record; the picture the drag shows and its frame
    // in points.
    struct ProductsDrag {
        std::unique_ptr<QMimeData> mime;
        std::shared_ptr<QImage> image;
        std::vector<zelkcore::CObjPointer<zelkcore::CProduct>> products;
        float frame[4] = {0, 0, 0, 0};
        ~ProductsDrag();
    };
    // Fills the drag from the visible 2D view; false, with nothing made, when there is no view,
    // nothing to drag, or no picture.
    bool prepareProductsDrag(ProductsDrag& drag) const;
    // Starts the platform's drag of the selection (the core asks while a tool sees a drag out).
    void copyProductsByDragAndDrop();
    // The products a drag takes from the view, each once and none inside another taken, and the
    // union of their bounds in view space. An elevation leaves out walls, roof sides and guides;
    // the plan leaves out the compass and takes a roof for its side.
    static std::vector<zelkcore::CObjPointer<zelkcore::CProduct>> productsToDrag(zelkcore::CView2DBaseResourcer& view,
                                                                                zelkcore::CXRect& bounds);
    // A drag picture's extent in model units: one between 64 and 256 points (`onePoint` model
    // units each) shows at 256 points; others are kept.
    static float dragPictureExtent(float extent, float onePoint);
    // A picture over 1800 points either way is shown with its longer side at 1800.
    static void limitDragPicture(float& width, float& height);
    // The products as one zipped product document; null without products.
    std::shared_ptr<zelkcore::CXData> documentDataForProducts(
        const std::vector<zelkcore::CObjPointer<zelkcore::CProduct>>& products) const;
    // A placeholder for a model being downloaded, in one undo step, selected and credited in the
    // window's attribution strip; false, with nothing changed, when the project cannot make one.
    bool downloadObjectWithURL(const std::string& url, const std::string& fileName, const std::string& objectPage);
    // The picture as a Qt image; null without pixels.
    static QImage imageOf(const zelkcore::CXImage* image);

private:
    struct Job {
        zelkcore::CObjPointer<zelkcore::CRootSerializer> writer;
        std::string path;
        SaveOperation operation;
        Completion completion;
        long changeMark;
        PreviewRenders preview;
    };

    zelkcore::CObjPointer<zelkcore::CRootSerializer> createDocumentWriter(const std::string& path,
                                                                         SaveOperation operation,
                                                                         PreviewRenders& preview,
                                                                         std::string& error);
    void createProject();
    void destroyProject();
    bool readInto(zelkcore::CProject& project, const std::string& path, bool reverting, std::string& error);
    void startNextWrite();
    void finishWrite(unsigned long generation, bool ok);
    void reportSaveFailure(const std::string& error) const;
    // The document was written, but without the resources that could not be found.
    void reportOmittedResources(const std::string& path, const std::vector<std::string>& omitted) const;
    void onUndoStackChanged();
    void scheduleAutosave();
    void startNextActivity();

    std::unique_ptr<zelkcore::CUndoStack> m_undoStack;
    std::unique_ptr<zelkcore::CProject> m_pProject;
    std::unique_ptr<IMainWindow> m_window;
    std::string m_saveType = "qlzd";
    std::string m_path;
    std::string m_defaultDraftNameOverride;
    std::string m_autosaveName;
    std::string m_damagedPath; // the file a damaged project was read from
    std::filesystem::file_time_type m_fileModificationTime; // of the file when it was last read or saved
    long m_changeCount = 0;
    long m_changeMark = 0; // counts every change; a save remembers it
    bool m_inUndoRedo = false;
    bool m_closed = false;

    std::deque<Job> m_queue;
    Job m_running;
    bool m_writing = false;
    unsigned long m_generation = 0;
    std::thread m_writer;
    bool m_writeResult = false;
    long m_autosavedMark = -1;
    QTimer* m_autosaveTimer = nullptr;
    ThumbnailRenderer m_thumbnailRenderer;

    std::deque<std::function<void(ActivityDone)>> m_activities;
    bool m_activityRunning = false;
    // Set while a queued save or revert runs as an activity of its own.
    bool m_inQueuedActivity = false;
};

} // namespace quillo
