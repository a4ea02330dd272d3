/*
 * Runs one share from start to finish: onShare picks a render by m_what, the render writes into a
 * temporary folder, afterRender hands the file to startUploading, and handleProgress takes the
 * service's records until deliverResult ends the share. The flags m_exporting and m_uploading
 * carry the state between these steps, and onCancel works by lowering them. The 3D and movie
 * renders pump events from their progress callback, so onCancel can run in the middle of an export
 * call. reportSuccess and reportError both remove the temporary folder, so the rendered file goes
 * once a result is known.
 */
#include "UI/Qt/ImportExport/IExportViewController.h"

#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/System/IProgressCallback.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Qt/CPowerInhibitQt.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/App/IProgressWindow.h"
#include "UI/Qt/ImportExport/ISocialUploader.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSlider>
#include <QTemporaryDir>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPanoramaFormat = 2;

// The render's progress: the remaining time in the share window, Cancel answered between two
// reports, and the machine kept awake while it runs.
class ExportProgressCallback : public IProgressCallback {
public:
    // The power inhibitor is a member and lasts as long as the callback; the exports keep the
    // callback in an inner block that closes before the upload starts.
    explicit ExportProgressCallback(IExportViewController& controller)
        : m_controller(controller), m_awake(CXSettings::getFullApplicationName() + " Recording/Exporting Video") {}
    bool shouldCancelWhileSetProgress(float progress) override {
        m_cancelled = !m_controller.continueRendering(progress);
        return m_cancelled;
    }
    bool wasCancelled() override { return m_cancelled; }

private:
    IExportViewController& m_controller;
    CPowerInhibitQt m_awake;
    bool m_cancelled = false;
};

// Picks the privacy by position, so the tables must keep the order of the menu tags. The same tag
// differs by service: 2 is Public for YouTube but FriendsOfFriends for Facebook. A tag outside its
// table, or another service, gets Private.
SocialNetService::Privacy privacyFor(int where, int youtubeTag, int facebookTag) {
    static const SocialNetService::Privacy youtube[] = {SocialNetService::Unlisted, SocialNetService::Private,
                                                        SocialNetService::Public};
    static const SocialNetService::Privacy facebook[] = {SocialNetService::Private, SocialNetService::AllFriends,
                                                         SocialNetService::FriendsOfFriends, SocialNetService::Public};
    if (where == IExportViewController::kYouTube && youtubeTag >= 0 && youtubeTag < 3)
        return youtube[youtubeTag];
    if (where == IExportViewController::kFacebook && facebookTag >= 0 && facebookTag < 4)
        return facebook[facebookTag];
    return SocialNetService::Private;
}

} // namespace

std::string IExportViewController::messageText() const { return m_textTF->toPlainText().toStdString(); }

// Does nothing while a share is running. The last link and error are cleared before the render
// because startUploading reads both to tell whether the new flow has already ended.
void IExportViewController::onShare() {
    if (isWorking())
        return;
    if (QWidget* focus = window()->focusWidget())
        focus->clearFocus();
    m_openInBrowserUrl = QUrl();
    m_resultError.reset();
    m_errorTF->clear();
    if (m_what == 0 || m_what == 1)
        exportPlan2D(m_what);
    else if (m_what == 2 || m_what == 21)
        export3DView();
    else if (IMainWindow::isMovieKind(m_what))
        exportMovie();
    else
        CXLogMessage(0, "Share window: unknown share kind %d", m_what);
    m_2dPlanCacheImg = QImage();
    m_2dElevationPlanCacheImg = QImage();
    updateControls();
}

// The plan writer gets no progress callback, so this export shows no progress and never asks
// continueRendering. Tag 1 writes JPEG with the slider's value in hundredths, 70 giving 0.7; lower
// tags write PNG without a factor.
void IExportViewController::exportPlan2D(int kind) {
    if (m_format2dSelectedTag > 1)
        return;
    const std::string extension = m_format2dSelectedTag == 1 ? "jpg" : "png";
    if (createTempFilename(extension).empty())
        return;
    IImageEncoderOptions encoder;
    if (m_format2dSelectedTag == 1)
        encoder.compressionFactor = float(m_format2dJpegQuality->value()) / 100.0f;
    m_exporting = true;
    updateControls();
    const auto& writer = kind == 0 ? m_exporters.plan2D : m_exporters.elevation2D;
    const bool written = writer && writer(m_tmpFilePath, extension, encoder);
    afterRender(written, kind == 0 ? "Exporting of 2D plan failed" : "Exporting of 2D elevation plan failed",
                kind == 0 ? "Uploading of 2D plan failed" : "Uploading of 2D elevation plan failed", std::string(),
                messageText());
}

void IExportViewController::export3DView() {
    if (m_format3dSelectedTag == kPanoramaFormat && m_where != kFacebook)
        return;
    if (m_size3dSelectedTag > 5)
        return;
    const std::optional<std::pair<int, int>> size = get3dViewSize();
    if (!size) {
        // A custom size that is no number or outside the range: nothing is rendered.
        m_preconditionText->setText(QString::fromStdString(CXLocalizedString("Image size exceeds allowed limits (10-4096).")));
        return;
    }
    if (createTempFilename(m_format3dSelectedTag == 0 ? "png" : "jpg").empty())
        return;
    IImageEncoderOptions encoder;
    if (m_format3dSelectedTag != 0)
        encoder.compressionFactor = float(m_format3dJpegQuality->value()) / 100.0f;
    // Index 0 passes null, just like an index past the list, so m_cameras[0] is not reached; index
    // 1 passes m_cameras[1].
    const CCamera* camera = m_camera3dSelectedIndex > 0 && m_camera3dSelectedIndex < int(m_cameras.size())
                                ? m_cameras[size_t(m_camera3dSelectedIndex)].get()
                                : nullptr;
    m_exporting = true;
    m_progressData = ProgressData(IProgressSheetController::monotonicNow());
    updateControls();
    bool written = false;
    {
        ExportProgressCallback progress(*this);
        written = m_exporters.view3D && m_exporters.view3D(m_tmpFilePath, imageFileType(m_format3dSelectedTag),
                                                           size->first, size->second, encoder, camera, &progress);
    }
    afterRender(written, "Exporting of 3D view failed", "Uploading of 3D view failed", std::string(), messageText());
}

void IExportViewController::exportMovie() {
    // An index outside the list and an empty entry both count as no choice, and are reported
    // before a temporary folder is made.
    const bool chosen = m_moviesSelectedIndex >= 0 && m_moviesSelectedIndex < int(m_movies.size()) &&
                        m_movies[size_t(m_moviesSelectedIndex)];
    if (!chosen) {
        CXLogMessage(0, "error: movie not selected");
        reportErrorWithMessage(CXLocalizedString("No movie track is selected."));
        return;
    }
    if (createTempFilename("mp4").empty())
        return;
    const ShareVideoSize& row = getExportVideoCodecType(m_pano360, m_stereo, m_moviesQualitySelectedTag);
    m_exporting = true;
    m_progressData = ProgressData(IProgressSheetController::monotonicNow());
    updateControls();
    bool written = false;
    {
        ExportProgressCallback progress(*this);
        written = m_exporters.movie && m_exporters.movie(m_tmpFilePath, m_movies[size_t(m_moviesSelectedIndex)].get(),
                                                         row, m_pano360, m_stereo, &progress);
    }
    afterRender(written, "Exporting of the movie failed", "Uploading of the movie failed",
                m_titleTF->text().toStdString(), m_titleTextTF->toPlainText().toStdString());
}

// Shared end of the exports. A lowered m_exporting means onCancel ran during the render and
// outweighs written; otherwise a false written is a failed export, and a true one sends the file
// on to startUploading.
void IExportViewController::afterRender(bool written, const char* exportFailed, const char* uploadFailed,
                                        const std::string& title, const std::string& text) {
    if (!m_exporting) {
        // Cancelled while rendering: "Cancelled" is shown already; a partial file goes.
        deleteTempFile();
        updateControls();
        return;
    }
    if (!written) {
        m_exporting = false;
        reportErrorWithMessage(CXLocalizedString(exportFailed));
        CXLogMessage(0, "%s", exportFailed);
        updateControls();
        return;
    }
    // A copy is needed: startUploading takes the path by reference, and a result that arrives
    // inside it clears m_tmpFilePath through deleteTempFile.
    const std::string path = m_tmpFilePath;
    // The general message is for a failure that left none, such as a target without an OAuth
    // service; a more exact error already stored is kept.
    if (!startUploading(path, title, text) && !m_resultError)
        reportErrorWithMessage(CXLocalizedString(uploadFailed));
    // Lowered only after startUploading could raise m_uploading, so a started upload has no moment
    // with both flags down.
    m_exporting = false;
    updateControls();
}

// Returns true when an upload is running or has already ended with its own result, false when none
// was started. The callback may run while uploadTo is still on the stack, before m_uploading is
// raised, hence the checks after the call.
bool IExportViewController::startUploading(const std::string& path, const std::string& title, const std::string& text) {
    m_titleToShare = title.empty() ? CXLocalizedString("Untitled") : title;
    m_textToShare = text;
    const OAuth::Service service = asOAuthService(m_where);
    if (service == OAuth::Service(0))
        return false;
    m_uploadService = service;
    m_socialUploader->addService(service);
    // QPointer turns null when the controller is destroyed. The callback tests it before bridge,
    // which is a raw pointer to an object held by the controller.
    QPointer<IExportViewController> self(this);
    ISocialUploader* bridge = m_socialUploader.get();
    const std::shared_ptr<SocialNetsUploader> uploader = bridge->uploader();
    const bool started =
        uploader && uploader->uploadTo(service, path, m_titleToShare, m_textToShare,
                                       privacyFor(m_where, m_youtubePrivacySelectedTag, m_facebookPrivacySelectedTag),
                                       {}, [self, bridge](SocialNetService::ProgressInfo& info) {
                                           if (!self)
                                               return false;
                                           if (!bridge->handleProgress(info))
                                               return false;
                                           return self->handleProgress(info);
                                       });
    if (!self)
        return false;
    // Each test finds a trace of such an end: a stored error, an item address from a success, or
    // both flags lowered, as after a cancel or a success without an address.
    if (m_resultError || !m_openInBrowserUrl.isEmpty() || (!m_exporting && !m_uploading)) {
        // The flow ended while it started (a refused sign-in, a quick answer): that result stands.
        return true;
    }
    if (started) {
        m_uploading = true;
        m_responseWaiting = false;
        m_progressData = ProgressData(IProgressSheetController::monotonicNow());
        return true;
    }
    CXLogMessage(0, "Can't start upload");
    reportErrorWithPosixCode(kErrorUploadNotStarted, CXLocalizedString("Can't start upload"));
    return false;
}

// Sorts a record into running, finished or failed. Success finishes the share only together with
// the state Done, before that it counts as progress; a code other than InProgress and Success is a
// failure.
bool IExportViewController::handleProgress(SocialNetService::ProgressInfo& info) {
    // Records after a cancel or after the result are no news.
    if (m_stopping || !isWorking())
        return true;
    const double now = IProgressSheetController::monotonicNow();
    if (info.error.code == ShareError::InProgress ||
        (info.error.code == ShareError::Success && info.state != SocialNetService::Done)) {
        // info.progress is a percentage and ProgressData holds a fraction: 40 is stored as 0.4,
        // while the bar gets 40.
        m_progressData.progress = info.progress / 100.0f;
        setProgressAs(CXLocalizedString("Uploading:"), info.progress,
                      IProgressSheetController::estimatedTimeStringFrom(&m_progressData, now));
        return true;
    }
    if (info.error.code == ShareError::Success) {
        setProgressAs(CXLocalizedString("Uploading:"), m_uploading ? 95.0f : 100.0f,
                      IProgressSheetController::estimatedTimeStringFrom(&m_progressData, now));
        std::string address;
        if (info.service)
            address = info.service->getItemUrl(info.service->getResposeBody());
        updateSharedItemUrlWith(address);
        m_uploading = m_responseWaiting = m_exporting = false;
        reportSuccess();
        // With or without the item's address the upload is over: the host shows the result.
        deliverResult();
        return true;
    }
    setProgressAs(CXLocalizedString("Progress"), 0.0f, std::string());
    const std::string detail = info.error.detail.empty() ? info.error.message : info.error.detail;
    m_uploading = m_responseWaiting = m_exporting = false;
    reportErrorWithMessage(detail);
    deliverResult();
    return true;
}

// Passes 1 for a failed upload as well as a finished one; onCancel passes 0 when nothing is
// running. m_endSheet comes last, so this method touches no member after the host has taken over.
void IExportViewController::deliverResult() {
    updateControls();
    if (m_endSheet)
        m_endSheet(1);
}

// While m_stopping is set, handleProgress drops the records that arrive during cancel, so they
// aren't shown as a failed upload. During a render m_uploading is down and nothing happens here.
void IExportViewController::stopUploading() {
    if (!m_uploading)
        return;
    m_stopping = true;
    if (const std::shared_ptr<SocialNetsUploader> uploader = m_socialUploader->uploader())
        uploader->cancel(m_uploadService);
    m_stopping = false;
    m_uploading = m_responseWaiting = false;
}

// With work running, Cancel stops it and returns without ending the sheet; a further Cancel, with
// nothing running, ends it. A render isn't stopped directly: lowering m_exporting makes
// continueRendering answer false, and afterRender then cleans up.
void IExportViewController::onCancel() {
    m_2dPlanCacheImg = QImage();
    m_2dElevationPlanCacheImg = QImage();
    m_openInBrowserUrl = QUrl();
    if (isWorking()) {
        m_exporting = false;
        stopUploading();
        setProgressAs(CXLocalizedString("Progress:"), 0.0f, std::nullopt);
        reportErrorWithMessage(CXLocalizedString("Cancelled"));
        updateControls();
        return;
    }
    if (QWidget* focus = window()->focusWidget())
        focus->clearFocus();
    if (m_endSheet)
        m_endSheet(0);
}

// Called from inside the render with a fraction, shown as a percentage: 0.25 sets the bar to 25.
// m_exporting is read again after the pump because onCancel may have lowered it there; false tells
// the render to stop.
bool IExportViewController::continueRendering(float progress) {
    if (!m_exporting)
        return false;
    m_progressData.progress = progress;
    setProgressAs(CXLocalizedString("Encoding:"), progress * 100.0f,
                  IProgressSheetController::estimatedTimeStringFrom(&m_progressData,
                                                                    IProgressSheetController::monotonicNow()));
    // Cancel must be able to answer while the render holds the loop.
    IProgressWindow::pumpEventsOnce();
    CXOgreLock::restoreContext();
    return m_exporting;
}

// --- Reporting ---

void IExportViewController::reportSuccess() {
    m_resultError.reset();
    m_errorTF->clear();
    deleteTempFile();
}

void IExportViewController::reportError(ResultError error) {
    m_errorTF->setText(QString::fromStdString(error.description));
    m_resultError = std::move(error);
    deleteTempFile();
    updateControls();
}

void IExportViewController::reportErrorWithPosixCode(int code, const std::string& message) {
    reportError({code, CXLocalizedString("Export failed!") + " " + message});
}

// Destroying the QTemporaryDir removes the folder together with the file in it.
void IExportViewController::deleteTempFile() {
    m_tmpDir.reset();
    m_tmpFilePath.clear();
}

// Returns the path of a file yet to be written, such as share.png, in a new folder of its own. An
// empty result means the error is already reported, so callers just return. One folder is held at
// a time; the previous one goes first.
std::string IExportViewController::createTempFilename(const std::string& extension) {
    deleteTempFile();
    const QString base = QString::fromStdString(CXSettings::getTmpDirectory());
    if (base.isEmpty() || !QDir().mkpath(base)) {
        CXLogMessage(0, "Error: can't create temp directory");
        reportErrorWithPosixCode(kErrorTempDirectory, CXLocalizedString("Error: can't create temp directory"));
        return std::string();
    }
    auto folder = std::make_unique<QTemporaryDir>(QDir(base).filePath(QStringLiteral("quillo-share-XXXXXX")));
    if (!folder->isValid()) {
        CXLogMessage(0, "Error: can't create temp file: %s", folder->errorString().toUtf8().constData());
        reportErrorWithPosixCode(kErrorTempFile, CXLocalizedString("Error: can't create temp file"));
        return std::string();
    }
    m_tmpDir = std::move(folder);
    m_tmpFilePath = m_tmpDir->filePath(QStringLiteral("share.") + QString::fromStdString(extension)).toStdString();
    return m_tmpFilePath;
}

void IExportViewController::setProgressAs(const std::string& label, float progress,
                                          const std::optional<std::string>& remaining) {
    // NaN would pass through std::clamp, and converting it to int is undefined, so a value that
    // isn't finite shows as 0. Fractions are cut off: 99.9 shows 99.
    m_progress->setValue(std::isfinite(progress) ? int(std::clamp(progress, 0.0f, 100.0f)) : 0);
    if (!remaining)
        return;
    m_progressTF->setText(QString::fromStdString(label.empty() ? std::string() : label + " " + *remaining));
}

void IExportViewController::updateSharedItemUrlWith(const std::string& address) {
    const std::optional<QUrl> url = address.empty() ? std::nullopt : ISocialUploader::createUrlFrom(address);
    m_openInBrowserUrl = url ? *url : QUrl();
    QLabel* label = m_where == kYouTube    ? m_showOnYoutubeTF
                    : m_where == kFacebook ? m_showOnFacebookTF
                    : m_where == kTwitter  ? m_showOnTwitterTF
                                           : nullptr;
    if (!label)
        return;
    // A "<" means the label already holds a link, so the title comes from the saved property;
    // reading the text would wrap one link in another.
    const QString title = label->text().contains('<') ? label->property("plainTitle").toString() : label->text();
    label->setProperty("plainTitle", title);
    // The two-argument arg fills both places in one pass; with chained calls a %20 in the encoded
    // URL would be taken for another place marker.
    label->setText(m_openInBrowserUrl.isEmpty() ? title.toHtmlEscaped()
                                                : QStringLiteral("<a href=\"%1\">%2</a>")
                                                      .arg(m_openInBrowserUrl.toString(QUrl::FullyEncoded).toHtmlEscaped(),
                                                           title.toHtmlEscaped()));
}

} // namespace quillo
