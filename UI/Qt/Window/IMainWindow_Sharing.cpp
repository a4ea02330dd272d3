/*
 * Takes the window's export, share, print and mail commands from the menu to a written file and a
 * result sheet. An export or share command opens its sheet inside a document activity. A filled
 * request then goes to exportHandlerWithRequest, which picks the picture, movie or model path by
 * its kind. Those paths store the folder for next time, write the file and show the outcome. Every
 * path must end by calling the completion, because that call closes the activity; the once wrapper
 * makes repeated calls harmless.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Export/CBaseExporter.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CWalkman.h"
#include "Plugins/Rib/RIBFileExporter.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/ImportExport/IExportRequest.h"
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"
#include "UI/Qt/ImportExport/IExportToServiceWindowController.h"
#include "UI/Qt/ImportExport/IExportViewController.h"
#include "UI/Qt/Printing/IPrintingPanelController.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include <cmath>
#include <exception>
#include <memory>

namespace quillo {

using namespace zelkcore;

namespace {

// Radians, equal to 60 degrees; used when neither a camera nor the model view's context supplies
// an angle.
constexpr float kDefaultFieldOfView = 1.0471976f;
constexpr uint32_t kScreenshotDrawingState = 16;
// Model units added around the drawing on every side.
constexpr float kPictureMargin = 0.2f;

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// The completion of an activity, made safe to call more than once: only the first call counts.
std::function<void()> once(std::function<void()> completion) {
    // Copies of a std::function copy what they capture, so the pending completion sits behind a
    // shared pointer. That way a call through one copy is seen by all the others.
    auto pending = std::make_shared<std::function<void()>>(std::move(completion));
    return [pending] {
        if (!*pending)
            return;
        // Taken out and cleared before it runs, so a completion that leads back here finds nothing
        // left to call.
        const std::function<void()> run = std::move(*pending);
        *pending = nullptr;
        run();
    };
}

// The origin moves out by one margin, so the size grows by two. A 10 by 5 rectangle at (0, 0)
// becomes 10.4 by 5.4 at (-0.2, -0.2).
CXRect enlarged(CXRect rect) {
    rect.origin.x -= kPictureMargin;
    rect.origin.y -= kPictureMargin;
    rect.size.width += 2 * kPictureMargin;
    rect.size.height += 2 * kPictureMargin;
    return rect;
}

// Matches the exact lower-case extension without a dot. Anything else gives no format, which the
// plan and elevation writers report as a failure.
std::optional<EFileImageFormats> planFormatOf(const std::string& fileType) {
    if (fileType == "pdf")
        return EFIF_PDF;
    if (fileType == "bmp")
        return EFIF_BMP;
    if (fileType == "tif")
        return EFIF_TIFF;
    if (fileType == "jpg")
        return EFIF_JPEG;
    if (fileType == "png")
        return EFIF_PNG;
    return std::nullopt;
}

// Null for a type without a plain picture file, the panorama among them; the 3D writer handles the
// panorama before it asks here.
const char* extensionOfImageType(int type) {
    switch (type) {
    case IMainWindow::kImageTIFF:
        return "tif";
    case IMainWindow::kImageBMP:
        return "bmp";
    case IMainWindow::kImageJPEG:
        return "jpg";
    case IMainWindow::kImagePNG:
        return "png";
    default:
        return nullptr;
    }
}

// Missing or empty data counts as a failure before the path is touched, so a failed encoding does
// not replace an existing file.
bool writeData(const std::string& path, const std::shared_ptr<CXData>& data) {
    return data && data->length() > 0 && data->writeToFile(path.c_str(), true);
}

// Gives a localization key, which the caller translates. The packed variants of a format share the
// title of the plain one.
const char* modelSheetTitle(EExportFormatType format) {
    switch (format) {
    case FORMAT_SKP:
        return "Exporting to Trimble SketchUp";
    case FORMAT_WRL:
        return "Exporting to VRML";
    case FORMAT_X3D:
        return "Exporting to X3D";
    case FORMAT_DAE:
    case FORMAT_DAE_ZIP:
    case FORMAT_ZAE:
        return "Exporting to Collada";
    case FORMAT_3DS:
        return "Exporting to 3DS";
    case FORMAT_OBJ:
    case FORMAT_OBJ_ZIP:
        return "Exporting to OBJ";
    case FORMAT_FBX:
        return "Exporting to FBX";
    case FORMAT_SCN:
    case FORMAT_SCNZ:
        return "Exporting to SCN";
    case FORMAT_USDZ:
        return "Exporting to USDZ";
    default:
        return "Exporting";
    }
}

// The progress of a writer goes to the sheet; the sheet's Cancel comes back as the answer.
bool reportToSheet(void* user, unsigned short percent) {
    // The writer counts in whole percent and the sheet in fractions, so 45 becomes 0.45. True
    // tells the writer to stop. The user pointer must be the sheet that was registered with this
    // function.
    return static_cast<IProgressSheetController*>(user)->shouldCancelWhileSetProgress(float(percent) / 100.0f);
}

} // namespace

// --- The share data ---

IMainWindowShareData* IMainWindow::shareData() {
    // Made on first use, and made anew if someone asks again after removeShareData.
    if (!m_shareData)
        m_shareData = std::make_unique<IMainWindowShareData>();
    return m_shareData.get();
}

// Ends whatever sheet is still up before its window goes, then drops the share data. It does
// nothing when no data was ever made.
void IMainWindow::removeShareData() {
    if (m_shareData && m_shareData->savePanel()) {
        IExportToFileSavePanel* panel = m_shareData->savePanel();
        // A sheet still up ends as a cancel, so that its export's activity ends too.
        panel->endSheet(0);
        panel->cleanup();
        // Deletion waits for the event loop, so the panel is not destroyed while one of its own
        // calls may still be on the stack.
        panel->deleteLater();
    }
    if (m_shareData && m_shareData->shareDialog()) {
        IExportToServiceWindowController* dialog = m_shareData->shareDialog();
        // An upload still running is cancelled before its window goes; the activity ends once.
        dialog->close();
        dialog->view()->cleanup();
        dialog->deleteLater();
    }
    // Goes last, because the panel and the dialog are reached through it up to here.
    m_shareData.reset();
}

// --- Commands ---

int IMainWindow::defaultExportKind() const {
    // The kind used last wins, but only if it is one of the listed numbers; an unknown stored
    // value falls through to the view that shows. A new export kind has to be added to this list
    // before it can be remembered.
    if (CXSettings::hasValueForKey("APLastExportWhat")) {
        const int kind = CXSettings::getIntValueForKey("APLastExportWhat", kExport2DPlan);
        for (int known : {0, 1, 2, 21, 3, 31, 32, 33, 4})
            if (kind == known)
                return kind;
    }
    if (isPlan2DViewVisible())
        return kExport2DPlan;
    if (isElevation2DViewVisible())
        return kExport2DElevation;
    return kExport3DView;
}

namespace {

// Shows the save sheet for a kind as a document activity. Without a document or project no
// activity starts, so none is left open.
void openPanel(IMainWindow& window, MyDocument* document, int kind) {
    if (!document || !window.getProject())
        return;
    // The activity lasts until done is called, which is long after this lambda returns. The window
    // is held by reference and must still exist when the document starts the activity.
    document->performActivity([&window, kind](MyDocument::ActivityDone done) {
        IMainWindowShareData* data = window.shareData();
        if (!data->savePanel())
            data->setSavePanel(new IExportToFileSavePanel(&window));
        // The normal end of the sheet and its forced end in removeShareData may both report, hence
        // the wrapper.
        data->savePanel()->beginSheetForShare(kind, once(std::move(done)));
    });
}

} // namespace

void IMainWindow::toFile() { openPanel(*this, m_document, defaultExportKind()); }

namespace {

// The counterpart of openPanel for the online services; where tells the dialog which service to
// start with. The dialog is made once and used again for every service.
void openShareSheet(IMainWindow& window, MyDocument* document, int kind, int where) {
    if (!document || !window.getProject())
        return;
    document->performActivity([&window, kind, where](MyDocument::ActivityDone done) {
        IMainWindowShareData* data = window.shareData();
        if (!data->shareDialog())
            data->setShareDialog(new IExportToServiceWindowController(&window));
        data->shareDialog()->beginSheetFor(kind, where, once(std::move(done)));
    });
}

// The kind a picture service opens on: the view that shows.
int currentViewKind(const IMainWindow& window) {
    // The remembered export kind is not consulted here, unlike in defaultExportKind.
    if (window.isPlan2DViewVisible())
        return IMainWindow::kExport2DPlan;
    if (window.isElevation2DViewVisible())
        return IMainWindow::kExport2DElevation;
    return IMainWindow::kExport3DView;
}

} // namespace

// Opens on the movie kind whatever view is showing.
void IMainWindow::toYoutube() { openShareSheet(*this, m_document, kExportMovie, 0); }

void IMainWindow::toFacebook() { openShareSheet(*this, m_document, currentViewKind(*this), 2); }

void IMainWindow::toTwitter() { openShareSheet(*this, m_document, currentViewKind(*this), 3); }

// Only looks: it creates neither the share data nor the dialog, and gives null until a share
// command has made one.
IExportToServiceWindowController* IMainWindow::shareDialog() const {
    return m_shareData ? m_shareData->shareDialog() : nullptr;
}

// The kind is fixed here, so the remembered one plays no part.
void IMainWindow::exportMovie() { openPanel(*this, m_document, kExportMovie); }

void IMainWindow::export3DView() { openPanel(*this, m_document, kExport3DView); }

// True means that the dialog was started, not that something was printed.
bool IMainWindow::printDocument() {
    if (!m_document || !m_document->getProject())
        return false;
    // The dialog deletes itself when it closes.
    auto* dialog = new IPrintingPanelController(m_document, this);
    dialog->beginModalSheetForWindow(this);
    return true;
}

// --- Confirmation ---

namespace {

using Finish = std::function<void()>;

// The export's end is tied to the answer of the result sheet, so the activity stays open while the
// sheet is up. Which button was pressed does not matter here.
void showResult(IMainWindow& window, bool ok, const std::string& path, bool prompt, const Finish& finish) {
    window.showExportResultSheet(ok, path, prompt, [finish](int) { finish(); });
}

// Plans and elevations are written directly; 3D views and panoramas are rendered behind a progress
// sheet that can cancel them.
void exportPicture(IMainWindow& window, const IExportRequest& request, const Finish& finish) {
    CXSettings::setStringValueForKey(CXFileManager::stringByDeletingLastPathComponent(request.path),
                                     "APLastImageExportDir");
    if (request.kind == IMainWindow::kExport2DPlan || request.kind == IMainWindow::kExport2DElevation) {
        const bool ok = request.kind == IMainWindow::kExport2DPlan
                            ? window.export2DPlanHandlerWithFilename(request.path, request.fileType2D,
                                                                     request.encoder, false)
                            : window.export2DElevationPlanHandlerWithFilename(request.path, request.fileType2D,
                                                                              request.encoder);
        showResult(window, ok, request.path, true, finish);
        return;
    }
    IProgressSheetController* sheet = window.getProgressController();
    sheet->beginModalProgressSheetForWindow(&window, localizedText("Exporting 3D View").toStdString());
    // A panorama is chosen by the request's kind, which overrides the picture type set in the
    // request.
    const int type = request.kind == IMainWindow::kExportPanorama ? int(IMainWindow::kImagePanorama) : request.imageType;
    const bool ok = window.export3DViewHandlerWithFilename(request.path, type, request.width, request.height,
                                                           request.encoder, request.camera.get(),
                                                           sheet->getCallback());
    // The progress sheet has to come down before the result sheet goes up on the same window.
    sheet->endModalProgressSheet();
    // A cancelled render writes nothing: a file of that name stays as it was.
    if (sheet->wasCancelled())
        finish();
    else
        showResult(window, ok, request.path, true, finish);
}

// Writes the movie behind a progress sheet. A request without a chosen movie just ends, with no
// message.
void exportMovieFile(IMainWindow& window, const IExportRequest& request, const Finish& finish) {
    if (!request.movieChosen) {
        finish();
        return;
    }
    CXSettings::setStringValueForKey(CXFileManager::stringByDeletingLastPathComponent(request.path),
                                     "APLastVideoExportDir");
    IProgressSheetController* sheet = window.getProgressController();
    sheet->beginModalProgressSheetForWindow(&window, localizedText("Recording Video").toStdString());
    bool ok = false;
    // An exception that escaped would leave the progress sheet up and the activity open, so both
    // handlers turn it into an ordinary failure.
    try {
        // A writer set in the share data takes the place of the window's own and gets only the
        // path and the progress callback.
        if (const IMainWindowShareData::MovieWriter& writer = window.shareData()->movieWriter())
            ok = writer(request.path, sheet->getCallback());
        else
            ok = window.exportMovieHandlerWithFilename(
                request.path, request.movieWidth, request.movieHeight, request.baseHeight, request.fps,
                &request.addImageAttributes, request.writeToFileAttributes ? &*request.writeToFileAttributes : nullptr,
                sheet->getCallback(), request.movie.get(), request.kind);
    } catch (const std::exception& e) {
        CXLogMessage(0, "Exception %s - %s", typeid(e).name(), e.what());
        ok = false;
    } catch (...) {
        CXLogMessage(0, "Exception while writing a movie");
        ok = false;
    }
    sheet->endModalProgressSheet();
    if (sheet->wasCancelled())
        finish();
    else
        showResult(window, ok, request.path, true, finish);
}

// Where a model goes: the chosen path for a format of one file, else a file named like the folder
// inside a folder at the chosen path, made when missing. Empty when that folder cannot be made.
std::string modelTarget(const IExportRequest& request, std::string& madeFolder) {
    // For a format that needs a folder and has the extension obj, /out/House.obj becomes the
    // folder /out/House and the target /out/House/House.obj.
    if (CBaseExporter::isSingleFileFormat(request.format))
        return request.path;
    const std::string extension = CBaseExporter::getFileExtension(request.format);
    std::string base = request.path;
    if (CXFileManager::hasPathExtension(base, extension, true))
        CXFileManager::deletePathExtension(base);
    if (!CXFileManager::directoryExistsAtPath(base)) {
        // A plain file that already has the folder's name blocks the export instead of being
        // replaced.
        if (CXFileManager::fileExistsAtPath(base) || !CXFileManager::createDirectoryAtPath(base, false))
            return std::string();
        // Set only when the folder was made here. The caller's removal after a failure relies on
        // this to leave a folder of the user's alone.
        madeFolder = base;
    }
    return CXFileManager::stringByAppendingPathComponent(base, CXFileManager::lastPathComponent(base) + "." + extension);
}

// The RenderMan scene has a writer of its own, outside the exporter family: the whole site as the
// 3D view's camera sees it, into a folder at the chosen path, with no progress sheet. Its picture
// size, quality and flags are the options', written back as the defaults of the next export.
void exportRenderManScene(IMainWindow& window, const IExportRequest& request, const Finish& finish) {
    RIBFileExporter::Settings settings;
    // A size that is missing, zero or negative takes the default of 512 by 480; any other goes
    // through the export limit. The stored defaults are these final values, not the ones typed in.
    settings.width = request.ribWidth > 0 ? IMainWindow::clampedExportSide(request.ribWidth) : 512;
    settings.height = request.ribHeight > 0 ? IMainWindow::clampedExportSide(request.ribHeight) : 480;
    settings.quality = request.ribQuality > 0 ? request.ribQuality : 1;
    settings.exportTerrain = request.ribTerrain;
    settings.exportBackground = request.ribBackground;
    CXSettings::setIntValueForKey(settings.width, "APLastRibExportWidth");
    CXSettings::setIntValueForKey(settings.height, "APLastRibExportHeight");
    CXSettings::setIntValueForKey(settings.quality, "APLastRibExportQuality");
    CXSettings::setBoolValueForKey(settings.exportTerrain, "APLastRibExportTerrainFlag");
    CXSettings::setBoolValueForKey(settings.exportBackground, "APLastRibExportBackgrndFlag");
    // The path names a folder here, so a rib extension from the save panel is dropped.
    std::string folder = request.path;
    if (CXFileManager::hasPathExtension(folder, "rib", true))
        CXFileManager::deletePathExtension(folder);
    // Stays null when the window has no 3D view, and is passed to the writer like that.
    Ogre::Camera* camera = window.get3DView() ? window.get3DView()->camera() : nullptr;
    RIBFileExporter::Result result;
    // A throw is logged and still leads on to the result sheet, so the completion is not lost.
    try {
        result = RIBFileExporter::exportProject(window.getProject(), folder, camera, settings);
    } catch (const std::exception& e) {
        CXLogMessage(0, "Exception while exporting %s: %s", folder.c_str(), e.what());
        result = RIBFileExporter::Result();
    }
    window.ribShowExportResultSheet(result.success, result.sceneFilePath, finish);
}

// Stores the options, works out the target, runs the writer behind a progress sheet and removes
// its output after a failure or a cancel. The folder and options are stored first, so they are
// remembered even if the export fails.
void exportModel(IMainWindow& window, const IExportRequest& request, const Finish& finish) {
    CProject* project = window.getProject();
    CXSettings::setStringValueForKey(CXFileManager::stringByDeletingLastPathComponent(request.path), "APLastExportDir");
    CSettings* stored = CSettings::getSingleton();
    stored->APSetExportFormatType(int(request.format));
    // The options are the next export's defaults; the writers read the axis and the FBX version there.
    CBaseExporter::Options options = request.options;
    // Each family of formats has its own stored options, so an OBJ export does not change the
    // defaults of a Collada one.
    switch (request.format) {
    case FORMAT_DAE:
    case FORMAT_DAE_ZIP:
    case FORMAT_ZAE:
        // Only 0, 1 and 2 are accepted as an axis; a value such as 7 is stored as 0.
        stored->APSetColladaExportUpAxis(int(request.upAxis <= 2 ? request.upAxis : 0));
        stored->APSetColladaExportOptions(int(options));
        break;
    case FORMAT_3DS:
        stored->APSet3DSExportOptions(int(options));
        break;
    case FORMAT_OBJ:
    case FORMAT_OBJ_ZIP:
        stored->APSetObjExportOptions(int(options));
        break;
    case FORMAT_FBX:
        // Of the FBX choices only the version is stored. The flags added below go into the local
        // copy, so they reach the writer without becoming defaults.
        stored->APSetFbxFileFormatVersion(request.fbxVersion);
        // The lights always; the cameras and the sky's light with a storey or the project.
        options |= request.source == CBaseExporter::SOURCE_SELECTION
                       ? CBaseExporter::Options(CBaseExporter::OPTION_LIGHTS)
                       : CBaseExporter::Options(CBaseExporter::OPTION_LIGHTS | CBaseExporter::OPTION_USER_CAMERAS |
                                 CBaseExporter::OPTION_SUN);
        break;
    case FORMAT_SCN:
    case FORMAT_SCNZ:
    case FORMAT_USDZ:
        stored->APSetScnUsdzExportOptions(int(options));
        break;
    default:
        break;
    }
    // Branches off before the availability test and the target path, because this format has its
    // own writer and makes its own folder path.
    if (request.format == FORMAT_RIB) {
        exportRenderManScene(window, request, finish);
        return;
    }
    // An unavailable format ends the activity without a result sheet.
    if (!CBaseExporter::isFormatAvailable(request.format)) {
        finish();
        return;
    }
    std::string madeFolder;
    const std::string target = modelTarget(request, madeFolder);
    // An empty target means that the folder could not be made; the failure is shown without a
    // path.
    if (target.empty()) {
        showResult(window, false, std::string(), false, finish);
        return;
    }
    // The document owns its project outright: a writer's counted hold on it must never be the one
    // whose release deletes it.
    if (project->getRefCount() == 0)
        project->addRef();
    const std::shared_ptr<CBaseExporter> exporter =
        CBaseExporter::createExporter(request.format, CObjPointer<CProject>(project), target, options);
    // No exporter for this format: the folder made a moment ago is removed, so nothing is left
    // behind.
    if (!exporter) {
        if (!madeFolder.empty())
            CXFileManager::removeItemAtPath(madeFolder);
        finish();
        return;
    }
    IProgressSheetController* sheet = window.getProgressController();
    sheet->beginModalProgressSheetForWindow(&window, localizedText(modelSheetTitle(request.format)).toStdString());
    // Puts the bar at the start before the writer first reports. The answer can be ignored here,
    // since a cancel is read again after the export.
    sheet->shouldCancelWhileSetProgress(0);
    // The sheet is handed over as a bare pointer. The window owns its controller, which keeps it
    // valid through doExport.
    exporter->setUpdateProps(reportToSheet, sheet);
    bool ok = false;
    try {
        ok = exporter->doExport(request.source);
    } catch (const std::exception& e) {
        CXLogMessage(0, "Exception while exporting %s: %s", target.c_str(), e.what());
        ok = false;
    }
    sheet->endModalProgressSheet();
    // The cancel may be known to the sheet or to the exporter, so both are asked.
    const bool cancelled = sheet->wasCancelled() || exporter->isCancelled();
    if (!ok || cancelled) {
        // Only what this export made goes: a folder that was there keeps its files.
        exporter->removeCreatedPaths();
        // The folder goes after the exporter has removed its own files, and only if this export
        // made it.
        if (!madeFolder.empty())
            CXFileManager::removeItemAtPath(madeFolder);
    }
    if (cancelled) {
        finish();
        return;
    }
    // A successful export can still leave products out. They become the selection, so the user
    // sees which ones are missing, and the warning then leads on to the usual result sheet.
    const std::vector<CObjPointer<CProduct>>& left = exporter->getProductsNotExported();
    if (ok && !left.empty()) {
        if (CSelection* selection = window.getDocument()->getSelection())
            selection->setSelectedProducts(left);
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
        window.showWarningSomeObjectsNotExportedSheetToFile(target, [finish](int) { finish(); });
        return;
    }
    // A failure passes no path and no offer to view, since its files have just been removed.
    showResult(window, ok, ok ? target : std::string(), ok, finish);
}

} // namespace

// The single way in for a filled request. Anything but result 1 counts as a cancel, and each
// branch either calls finish itself or hands it to a sheet that will.
void IMainWindow::exportHandlerWithRequest(const IExportRequest& request, std::function<void()> completion) {
    const Finish finish = once(std::move(completion));
    if (request.result != 1 || !getProject()) {
        finish();
        return;
    }
    switch (request.kind) {
    case kExport2DPlan:
    case kExport2DElevation:
    case kExport3DView:
    case kExportPanorama:
        exportPicture(*this, request, finish);
        return;
    case kExportMovie:
    case kExportMovie360:
    case kExportMovieStereo:
    case kExportMovieStereo360:
        exportMovieFile(*this, request, finish);
        return;
    case kExport3DModel:
        exportModel(*this, request, finish);
        return;
    default:
        // An unknown kind must still end the activity.
        finish();
    }
}

// --- Writers ---

namespace {

// The picture library's save flags of a plan picture: the JPEG quality or the TIFF compression.
int planSaveFlags(EFileImageFormats format, const IImageEncoderOptions& encoder) {
    // The meaning of the number depends on the format: a quality for JPEG, compression flags for
    // TIFF, and 0 for the rest.
    if (format == EFIF_JPEG)
        return IMainWindow::jpegQualityForFactor(encoder.compressionFactor);
    return format == EFIF_TIFF ? encoder.tiffFlags() : 0;
}

} // namespace

// Draws the current storey and writes it in one picture. An unknown file type, or no project, plan
// context or storey, gives false before anything is drawn.
bool IMainWindow::export2DPlanHandlerWithFilename(const std::string& path, const std::string& fileType,
                                                  const IImageEncoderOptions& encoder, bool withCompass) {
    CProject* project = getProject();
    const std::optional<EFileImageFormats> format = planFormatOf(fileType);
    CViewContext* context = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    CBuildingStorey* storey = project ? project->getCurrentBuildingStorey() : nullptr;
    if (!project || !format || !context || !storey)
        return false;
    std::vector<CObjPointer<CProduct>> products;
    CXRect bounds;
    // Fills both the product list and the bounds, so the picture's rectangle can be worked out
    // only after this call.
    CWalkman2D::getProductsFor2DPreview(CObjPointer<CSpatialStructure>(storey), products, bounds, withCompass);
    const CXRect rect = enlarged(bounds);
    CWalkman2D walkman(project);
    return writeData(path,
                     walkman.ImageDataForProducts(*format, products, context, &rect, planSaveFlags(*format, encoder)));
}

// Draws the elevation through the panel that hosts it, so it needs a controller with such a host
// and a view context, unlike the plan writer.
bool IMainWindow::export2DElevationPlanHandlerWithFilename(const std::string& path, const std::string& fileType,
                                                           const IImageEncoderOptions& encoder) {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    auto* host =
        controller ? dynamic_cast<CView2DPanelHostResourcer*>(controller->getView2DPanelHostResourcer()) : nullptr;
    const std::optional<EFileImageFormats> format = planFormatOf(fileType);
    if (!host || !format || !host->getViewContext())
        return false;
    // The printing state has to cover both the rectangle and the drawing, so that the two agree;
    // it is switched off before the file is written.
    host->setPrinting(true);
    const CXRect rect = enlarged(host->getContentRectForPrinting());
    CWalkman2D walkman(project);
    const std::shared_ptr<CXData> data =
        walkman.ImageDataForProducts(*format, {}, host->getViewContext(), &rect, planSaveFlags(*format, encoder));
    host->setPrinting(false);
    return writeData(path, data);
}

// Renders the 3D view off the request's size and camera and writes the encoded picture. The
// panorama goes to a writer of its own before the checks for plain picture types.
bool IMainWindow::export3DViewHandlerWithFilename(const std::string& path, int fileType, int width, int height,
                                                  const IImageEncoderOptions& encoder, const CCamera* camera,
                                                  IProgressCallback* progress) {
    CProject* project = getProject();
    if (!project)
        return false;
    if (fileType == kImagePanorama)
        return exportAsPhotospherePanoramaToFile(path, panoramaSideResolution(width, height), camera, progress);
    const char* extension = extensionOfImageType(fileType);
    if (!extension)
        return false;
    width = clampedExportSide(width);
    height = clampedExportSide(height);
    // If either side is missing, both come from the view that shows: a request of 1920 by 0 does
    // not keep its 1920. The 3D view is preferred and the plan's scroll view stands in for it.
    if (width <= 0 || height <= 0) {
        const QWidget* view = is3DViewVisible() && m_view3D ? static_cast<const QWidget*>(m_view3D) : m_plan.scrollView;
        if (!view)
            return false;
        // Widget sizes are in logical pixels. At a ratio of 2, a view of 800 by 400 gives a
        // picture of 1600 by 800.
        const qreal ratio = view->devicePixelRatioF();
        width = int(view->width() * ratio);
        height = int(view->height() * ratio);
    }
    // A view that has no area yet gives no size either, so the export fails here.
    if (width <= 0 || height <= 0)
        return false;
    CWalkman walkman(project, false);
    // The given camera's angle comes first, then that of the model view's context, then the
    // default.
    float fov = kDefaultFieldOfView;
    if (camera) {
        walkman.setCameraToCamera(camera);
        fov = camera->getCameraParameters().m_fovY;
    } else if (const CViewContext* context = project->getViewContext(MODEL_VIEW)) {
        fov = context->getAdditionalCameraParameters().m_fovY;
    }
    // The same number carries the JPEG quality or the TIFF flags; other types get 0.
    const unsigned saveFlags = fileType == kImageJPEG   ? unsigned(jpegQualityForFactor(encoder.compressionFactor))
                               : fileType == kImageTIFF ? unsigned(encoder.tiffFlags())
                                                        : 0;
    const std::shared_ptr<CXData> data = walkman.createAndEncodeScreenshot(
        extension, unsigned(width), unsigned(height), fov, kScreenshotDrawingState, EWalkmanFlags(1), progress, saveFlags);
    return writeData(path, data);
}

bool IMainWindow::exportMovieHandlerWithFilename(const std::string& path, int width, int height, int baseHeight,
                                                 double fps, const CMovieImageAttributes* addImageAttributes,
                                                 const CMovieFileAttributes* writeToFileAttributes,
                                                 IProgressCallback* progress, const CMovieTrack* movie, int exportTag) {
    CProject* project = getProject();
    if (!project)
        return false;
    // The request's movie goes first; without one, the movie track selected in the project is
    // used, and with neither the export fails.
    const CMovieTrack* track = movie ? movie : project->getCommands(false)->getSelectedMovieTrack();
    if (!track)
        return false;
    // The export tag is split into two independent switches: the stereo 360 kind turns on both,
    // the plain movie neither.
    const bool pano360 = exportTag == kExportMovie360 || exportTag == kExportMovieStereo360;
    const bool stereo = exportTag == kExportMovieStereo || exportTag == kExportMovieStereo360;
    // The writer turns the rate into a fraction itself (23.976 as 24000 / 1001): it gets it whole.
    return exportAsMovieToFile(path, track, width, height, baseHeight, track->getCameraParameters().m_fovY,
                               float(fps), pano360, stereo, addImageAttributes, writeToFileAttributes, progress);
}

// --- Helpers ---

int IMainWindow::jpegQualityForFactor(std::optional<float> factor) {
    // No factor, or one that is not finite, gives 0, which stays distinct from the lowest real
    // quality of 10. A factor of 0.85 gives 85, 0.05 is raised to 10 and 1.5 is cut to 100.
    if (!factor || !std::isfinite(*factor))
        return 0;
    const double quality = std::trunc(double(*factor) * 100.0);
    return int(std::clamp(quality, 10.0, 100.0));
}

// A panorama has one side length: the height if given, else the width, else 512, then cut to the
// maximum.
unsigned IMainWindow::panoramaSideResolution(int width, int height) {
    int side = height > 0 ? height : width > 0 ? width : 512;
    return unsigned(std::min(side, int(kMaxPanoramaSide)));
}

int IMainWindow::clampedExportSide(double side, int limit) {
    if (!std::isfinite(side) || side < 1)
        return 0;
    return int(std::min(side, double(limit)));
}

// Counts up until a name is free in the folder. With the plain format, if House and House-1 are
// taken, the result is House-2. The result carries no extension of its own.
std::string IMainWindow::freeFilenameForDirectory(const std::string& folder, const std::string& base,
                                                  const std::string& format,
                                                  const std::optional<std::vector<std::string>>& extensions) {
    // A list that is present but empty means there is nothing to collide with. No list at all
    // means that the candidate is checked as the complete file name.
    if (extensions && extensions->empty())
        return base;
    // Only this format tries the bare base name first; any other puts a number in from the start,
    // beginning with 0.
    const bool plainFirst = format == "%@-%i";
    for (int n = 0;; ++n) {
        std::string candidate;
        if (n == 0 && plainFirst) {
            candidate = base;
        } else {
            // The format is itself a localization key, so a translation may place the name and the
            // number differently.
            QString text = localizedText(format.c_str());
            text.replace(QStringLiteral("%@"), QString::fromStdString(base));
            text.replace(QStringLiteral("%i"), QString::number(n));
            candidate = text.toStdString();
        }
        const std::string path = CXFileManager::stringByAppendingPathComponent(folder, candidate);
        bool taken = false;
        if (extensions) {
            // One taken extension is enough to reject the name, so it is free for every type the
            // user may still choose.
            for (const std::string& extension : *extensions)
                if (CXFileManager::fileExistsAtPath(path + "." + extension)) {
                    taken = true;
                    break;
                }
        } else {
            taken = CXFileManager::fileExistsAtPath(path);
        }
        if (!taken)
            return candidate;
    }
}

// Uses the document's display name without its extension as the base, or Untitled when the window
// has no document.
std::string IMainWindow::freeFilenameForDirectory(const std::string& folder, const std::string& format,
                                                  const std::optional<std::vector<std::string>>& extensions) const {
    const std::string name = m_document ? m_document->displayName() : std::string("Untitled");
    return freeFilenameForDirectory(folder, CXFileManager::stringByDeletingPathExtension(name), format, extensions);
}

// --- Result sheets ---

namespace {

// A window-modal box; the answer is 1000 for the first button, 1001 for the second. Tests answer
// through the alert hook instead.
void runSheet(IMainWindow* window, const IAlertQuestion& question, const std::vector<const char*>& names,
              const std::function<void(int)>& done) {
    // The hook answers with a button index at once, so done runs before this function returns. A
    // negative index counts as the first button.
    if (IAlert::hasAnswerer()) {
        const int index = IAlert::run(window, question);
        done(1000 + std::max(index, 0));
        return;
    }
    // Allocated on the heap because open returns at once; the box deletes itself on closing, and
    // done runs when it finishes.
    auto* box = new QMessageBox(window);
    box->setObjectName(QStringLiteral("ExportResultSheet"));
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(question.critical ? QMessageBox::Critical : QMessageBox::Information);
    box->setText(QString::fromStdString(question.message));
    box->setInformativeText(QString::fromStdString(question.informative));
    std::vector<QAbstractButton*> buttons;
    const std::vector<std::string> titles = question.buttons.empty() ? std::vector<std::string>{"OK"} : question.buttons;
    for (size_t i = 0; i < titles.size(); ++i) {
        // With several buttons the first one declines and the others accept; a lone button
        // accepts.
        QPushButton* button = box->addButton(QString::fromStdString(titles[i]), i == 0 && titles.size() > 1
                                                                                ? QMessageBox::RejectRole
                                                                                : QMessageBox::AcceptRole);
        button->setObjectName(QString::fromLatin1(i < names.size() ? names[i] : "ok"));
        buttons.push_back(button);
    }
    // Return chooses the last button, Escape the first.
    box->setDefaultButton(static_cast<QPushButton*>(buttons.back()));
    box->setEscapeButton(buttons.front());
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The code follows the button's position and not its role. If no button matches, the answer is
    // 1000, the same as the first button.
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, done](int) {
        int code = 1000;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (box->clickedButton() == buttons[i])
                code = 1000 + int(i);
        done(code);
    });
    box->open();
}

} // namespace

// Shows the outcome, and for a success with prompt also offers to open the file. The completion
// gets the answer code whichever button was chosen.
void IMainWindow::showExportResultSheet(bool succeeded, const std::string& path, bool prompt,
                                        SheetCompletion completion) {
    IAlertQuestion question;
    std::vector<const char*> names;
    question.message = localizedText(succeeded ? "Export succeeded" : "Export failed").toStdString();
    question.critical = !succeeded;
    if (succeeded && prompt) {
        question.informative = localizedText("Would you like to view the result?").toStdString();
        question.buttons = {localizedText("Skip").toStdString(), localizedText("View...").toStdString()};
        names = {"skip", "view"};
    }
    // Sent before the sheet opens, for failures as well as successes.
    shareData()->notify(question.message, path);
    // Becomes null if the window is deleted before the answer comes. The completion still runs
    // then, but nothing is opened.
    QPointer<IMainWindow> self(this);
    runSheet(this, question, names, [self, path, completion](int code) {
        // Opening is tried only for the second button with a path. If it fails, another box
        // explains that before the completion runs.
        if (self && code == 1001 && !path.empty() && !self->shareData()->openFile(path)) {
            IAlertQuestion missing;
            QString text = localizedText("There is no default application specified to open the document \"%@\".");
            text.replace(QStringLiteral("%@"), QString::fromStdString(displayNameAtPath(path)));
            missing.message = text.toStdString();
            missing.informative = localizedText("Use the file manager to set up the default application for such documents.")
                                      .toStdString();
            IAlert::run(self, missing);
        }
        if (completion)
            completion(code);
    });
}

// Comes before the success sheet, not in place of it.
void IMainWindow::showWarningSomeObjectsNotExportedSheetToFile(const std::string& path, SheetCompletion completion) {
    IAlertQuestion question;
    question.message = localizedText("Warning! The objects which contain an excessive amount of vertices (65,535) were excluded "
                          "from the export.")
                           .toStdString();
    QPointer<IMainWindow> self(this);
    runSheet(this, question, {"ok"}, [self, path, completion](int code) {
        if (self && !path.empty()) {
            // The completion is handed on to the next sheet, so it must not be called here too.
            self->showExportResultSheet(true, path, true, completion);
            return;
        }
        if (completion)
            completion(code);
    });
}

// Like the usual result sheet, but it offers to show the folder instead of opening the scene file.
// A failure goes through the usual sheet, with the answer code dropped.
void IMainWindow::ribShowExportResultSheet(bool succeeded, const std::string& path, std::function<void()> completion) {
    if (!succeeded) {
        showExportResultSheet(false, std::string(), false, [completion](int) {
            if (completion)
                completion();
        });
        return;
    }
    IAlertQuestion question;
    question.message = localizedText("Export succeeded").toStdString();
    question.informative = localizedText("Would you like to view the result?").toStdString();
    question.buttons = {localizedText("Skip").toStdString(), localizedText("Reveal in File Manager").toStdString()};
    QPointer<IMainWindow> self(this);
    runSheet(this, question, {"skip", "reveal"}, [self, path, completion](int code) {
        // The path is that of the scene file, so its parent folder is the one shown.
        if (self && code == 1001 && !path.empty())
            self->RevealFolderInFinder(CXFileManager::stringByDeletingLastPathComponent(path));
        if (completion)
            completion();
    });
}

void IMainWindow::RevealFolderInFinder(const std::string& path) {
    if (!path.empty())
        shareData()->reveal(path);
}

// --- Sending a copy ---

void IMainWindow::sendProjectCopyByEmail() {
    if (!m_document || !getProject())
        return;
    // Mail goes through the desktop's xdg-email tool; where it is not installed, the command ends
    // without a message.
    const std::string program = QStandardPaths::findExecutable(QStringLiteral("xdg-email")).toStdString();
    if (program.empty())
        return;
    // A new folder with a unique name lets the copy bear the document's own name without meeting
    // an earlier copy.
    const std::string folder =
        CXFileManager::stringByAppendingPathComponent(CXSettings::getTmpDirectory(), IfcGloballyUniqueId::generateGUID());
    if (!CXFileManager::createDirectoryAtPath(folder, true)) {
        CXLogMessage(0, "Sharing: cannot make %s", folder.c_str());
        return;
    }
    // The mail program runs on its own and may read the attachment well after this method is done,
    // so the folder is kept until the application quits.
    IMainWindowShareData::removeAtQuit(folder);
    const std::string name = CXFileManager::stringByDeletingPathExtension(m_document->displayName()) + ".qlzd";
    const std::string path = CXFileManager::stringByAppendingPathComponent(folder, name);
    QPointer<IMainWindow> self(this);
    // Runs when the save has ended. Program and path are captured by value and the window by a
    // guarded pointer, since the window may be gone by then.
    m_document->saveToPath(path, MyDocument::SaveOperation::SaveTo, [self, program, path](bool ok, const std::string& error) {
        if (!ok) {
            CXLogMessage(0, "%s, %s", error.c_str(), path.c_str());
            return;
        }
        // The start is tried first and the window tested after it, so the mail opens even if the
        // window has gone; only the alert needs the window. A successful start says nothing about
        // whether the mail was sent.
        if (!QProcess::startDetached(QString::fromStdString(program),
                                     {QStringLiteral("--subject"), localizedText("My Project"), QStringLiteral("--attach"),
                                      QString::fromStdString(path)}) &&
            self) {
            IAlertQuestion question;
            question.message = localizedText("Can't share the project!").toStdString();
            question.informative = localizedText("Please, use the standard Mail application to share the project.").toStdString();
            question.critical = true;
            IAlert::run(self, question);
        }
    });
}

} // namespace quillo
