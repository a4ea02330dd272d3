#pragma once

#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Plugins/social-nets-uploader/SocialNetsUploader.h"
#include "UI/Qt/App/ProgressData.h"
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTemporaryDir;

namespace zelkcore {
class CPowerInhibitQt;
class IProgressCallback;
} // namespace zelkcore

namespace quillo {

class IMainWindow;
class IShareDialog3DView;
class ISocialUploader;

// The content of the share window: what to share (the plan, an elevation, a 3D view, a panorama or
// a movie) to the one service fixed when the window opens. Share renders the choice into a file of
// its own temporary folder through the window's export writers and uploads it with the message,
// showing the progress; the end of an upload ends the sheet so that the host shows the result.
// Every shown state is recomputed from the choice after each change; while a render or an upload
// runs only Cancel is enabled.
class IExportViewController : public QWidget {
public:
    // Services (`where`).
    enum Where : int { kYouTube = 0, kVimeo = 1, kFacebook = 2, kTwitter = 3 };
    // Error codes of the failure view.
    static constexpr int kErrorTempFile = 100017;
    static constexpr int kErrorTempDirectory = 100020;
    static constexpr int kErrorUploadNotStarted = 100022;
    static constexpr int kErrorMessage = 100035;
    // The accepted side of a custom 3D size, both ends inclusive.
    static constexpr int kMinSide = 10;
    static constexpr int kMaxSide = 4096;
    // A movie at least this long (in seconds of the written movie) may be refused by the service.
    static constexpr float kYouTubeLongMovie = 900.0f;
    static constexpr float kFacebookLongMovie = 1200.0f;

    // One row of the picture size tables.
    struct ShareChoiceVariant {
        const char* title;
        const char* sizeFormat;
        int width;
        int height;
        int tag;
    };
    // One row of the video size tables.
    struct ShareVideoSize {
        std::string title;
        int width;
        int height;
        int baseHeight;
        double fps;
    };
    struct ResultError {
        int code = 0;
        std::string description;
    };

    // The writers the window renders with; tests hand in their own.
    struct Exporters {
        std::function<bool(const std::string& path, const std::string& fileType, const IImageEncoderOptions& encoder)>
            plan2D;
        std::function<bool(const std::string& path, const std::string& fileType, const IImageEncoderOptions& encoder)>
            elevation2D;
        std::function<bool(const std::string& path, int fileType, int width, int height,
                           const IImageEncoderOptions& encoder, const zelkcore::CCamera* camera,
                           zelkcore::IProgressCallback* progress)>
            view3D;
        std::function<bool(const std::string& path, const zelkcore::CMovieTrack* track, const ShareVideoSize& size,
                           bool pano360, bool stereo, zelkcore::IProgressCallback* progress)>
            movie;
    };

    // Without an uploader the real one is made.
    explicit IExportViewController(IMainWindow* mainWindow,
                                   std::shared_ptr<zelkcore::SocialNetsUploader> uploader = {},
                                   QWidget* parent = nullptr);
    ~IExportViewController() override;

    int what() const { return m_what; }
    int where() const { return m_where; }
    void setWhat(int what);
    void setWhere(int where) { m_where = where; }
    // Called by the host once `what` and `where` are set: resets the result and the working state,
    // collects the cameras and movies and selects the kind.
    void viewWillBeShown(int what);
    // Ends the sheet: 1 after a result, 0 for a plain close.
    void setSheetEnder(std::function<void(int)> ender) { m_endSheet = std::move(ender); }
    void setExporters(Exporters exporters) { m_exporters = std::move(exporters); }
    ISocialUploader* socialUploader() const { return m_socialUploader.get(); }

    // --- Actions ---
    void onSelectWhatPopup();
    void onShare();
    void onCancel();
    void cameraSelected();
    void format3DExportChanged();
    void size3dSelected();
    void customWidthChanged();
    void customHeightChanged();
    void size3dEndEditing();
    void movieSelected();
    void moviePreviewSliderMove();
    void movieQualitySelected();
    void onWindowResize();
    void messageTextChanged();

    bool startUploading(const std::string& path, const std::string& title, const std::string& text);
    bool handleProgress(zelkcore::SocialNetService::ProgressInfo& info);
    void stopUploading();
    void cleanup();
    // Called by the render's progress: false asks it to stop (Cancel was chosen).
    bool continueRendering(float progress);

    // --- Results read by the host ---
    const std::string& tmpFilePath() const { return m_tmpFilePath; }
    const std::string& titleToShare() const { return m_titleToShare; }
    const std::string& textToShare() const { return m_textToShare; }
    const std::optional<ResultError>& resultError() const { return m_resultError; }
    const QUrl& openInBrowserUrl() const { return m_openInBrowserUrl; }

    // --- Reporting ---
    void reportSuccess();
    void reportError(ResultError error);
    void reportErrorWithPosixCode(int code, const std::string& message);
    void reportErrorWithMessage(const std::string& message) { reportErrorWithPosixCode(kErrorMessage, message); }
    // A path in a fresh folder of the application's temporary folder; empty (and the error shown)
    // when none can be made.
    std::string createTempFilename(const std::string& extension);
    void setProgressAs(const std::string& label, float progress, const std::optional<std::string>& remaining);
    void updateSharedItemUrlWith(const std::string& address);

    // --- Shown state ---
    bool isWorking() const { return m_exporting || m_uploading || m_responseWaiting; }
    bool is2dControlsHidden() const;
    bool is3dControlsHidden() const;
    bool isMovieControlsHidden() const;
    bool isTitleTextHidden() const;
    bool isTextHidden() const;
    bool format2dJpegQualityHidden() const { return m_format2dSelectedTag != 1; }
    bool format3dJpegQualityHidden() const { return m_format3dSelectedTag != 1 && m_format3dSelectedTag != 2; }
    bool size3dCustomControlsEnabled() const { return m_size3dSelectedTag == 5; }
    bool is3dViewCustomSizeHidden() const;
    bool isMovieMenuEnabled() const;
    bool is2dMenuEnabled() const { return m_where == kFacebook || m_where == kTwitter; }
    bool is3dMenuEnabled() const { return is2dMenuEnabled(); }
    bool is3d360MenuEnabled() const;
    bool isProgressViewHidden() const { return !isWorking(); }
    bool isSuccessViewHidden() const { return m_openInBrowserUrl.isEmpty() || !isProgressViewHidden(); }
    bool isFailureViewHidden() const { return !m_resultError || !isProgressViewHidden(); }
    bool isShowOnYoutubeHidden() const;
    bool isShowOnFacebookHidden() const;
    bool isShowOnTwitterHidden() const;
    bool isYoutube() const { return m_where == kYouTube; }
    bool isFacebook() const { return m_where == kFacebook; }
    bool isPrivacyHidden() const { return true; }
    bool is3dViewSizePreconditionHidden() const;
    bool isMovieToYoutubePreconditionHidden() const;
    bool isMovieToFacebookPreconditionHidden() const;
    bool isMovieExistsPreconditionHidden() const;
    bool isPreconditionTextHidden() const;
    bool isShareWhatChoiceEnabled() const;
    // A service this build has no client credentials for offers nothing to share.
    bool isServiceConfigured() const;

    // --- Tables ---
    static const std::vector<ShareChoiceVariant>& imageSizeTable();
    static const std::vector<ShareChoiceVariant>& panoramaSizeTable();
    // The panorama table for the panorama file type, the picture table for any other.
    static const std::vector<ShareChoiceVariant>& getSizeTableForType(int fileType);
    // "Small, 512x480"; a row without a size format shows its title alone.
    static std::string sizeTitle(const ShareChoiceVariant& row);
    static const std::vector<ShareVideoSize>& videoSizeTable(bool pano360, bool stereo);
    static int defaultVideoCodecTypesIndex(bool pano360, bool stereo);
    static const ShareVideoSize& getExportVideoCodecType(bool pano360, bool stereo, int index);
    // The file type the 3D writer gets for a 3D format tag.
    static int imageFileType(int format3dTag);
    static zelkcore::OAuth::Service asOAuthService(int where);
    // The length of the written movie: the movie writer runs a track at 1.5 times its time.
    static float movieDurationOf(float trackTime) { return trackTime * 1.5f; }
    // The warning for a movie of that written length to that service; empty for none.
    static std::string movieLengthWarning(int where, float duration);
    // A short message above the service's limit loses its end, at whole characters: it keeps
    // the code points that fit in 139 UTF-16 units.
    static QString cutForTwitter(const QString& text);
    // The custom size the fields hold, when both sides are numbers within the accepted range.
    static std::optional<std::pair<int, int>> validCustomSize(const QString& width, const QString& height);

    // --- Controls, for the host and for tests ---
    QComboBox* shareWhatPopup() const { return m_shareWhatPopup; }
    QComboBox* format2dPopup() const { return m_format2dPopup; }
    QComboBox* camerasPopup() const { return m_camerasPopup; }
    QComboBox* sizes3dPopup() const { return m_sizes3dPopup; }
    QComboBox* format3dPopup() const { return m_format3dPopup; }
    QComboBox* moviesPopup() const { return m_moviesPopup; }
    QComboBox* moviesQuality() const { return m_moviesQuality; }
    QLineEdit* widthTF() const { return m_widthTF; }
    QLineEdit* heightTF() const { return m_heightTF; }
    QLineEdit* titleTF() const { return m_titleTF; }
    QPlainTextEdit* titleTextTF() const { return m_titleTextTF; }
    QPlainTextEdit* textTF() const { return m_textTF; }
    QLabel* preconditionText() const { return m_preconditionText; }
    QLabel* progressTF() const { return m_progressTF; }
    QLabel* errorTF() const { return m_errorTF; }
    QLabel* serviceName() const { return m_serviceName; }
    QPushButton* cancelBtn() const { return m_cancelBtn; }
    QPushButton* shareBtn() const { return m_shareBtn; }
    IShareDialog3DView* preview3d() const { return m_preview3d; }
    IShareDialog3DView* previewMovie() const { return m_previewMovie; }
    const std::vector<zelkcore::CObjPointer<zelkcore::CMovieTrack>>& movies() const { return m_movies; }
    int size3dSelectedTag() const { return m_size3dSelectedTag; }
    int format3dSelectedTag() const { return m_format3dSelectedTag; }
    float movieDuration() const { return m_movieDuration; }
    // How many preview redraws waited for the end of a render or an upload.
    int deferredRedraws() const { return m_deferredRedraws; }

private:
    void buildView();
    void collectCameras();
    void collectMovies();
    void initMoviesQuality();
    void init3DViewExportFormat();
    void initSizeChoiceCombo();
    void setPano360(bool pano360, bool stereo);
    void updatePreconditionText();
    void updateWidthAndHeightFields();
    void updateControls();
    void refreshPreviews();
    void redrawPreview();
    void selectWhatItem(int what);
    std::optional<std::pair<int, int>> get3dViewSize() const;
    void exportPlan2D(int kind);
    void export3DView();
    void exportMovie();
    // After a writer returned: uploads the file, or cleans up after a failed or cancelled render.
    void afterRender(bool written, const char* exportFailed, const char* uploadFailed, const std::string& title,
                     const std::string& text);
    void deleteTempFile();
    void deliverResult();
    std::string messageText() const;
    QImage planPreview(int mode);

    IMainWindow* m_mainWindow;
    std::unique_ptr<ISocialUploader> m_socialUploader;
    Exporters m_exporters;
    std::function<void(int)> m_endSheet;
    ProgressData m_progressData;

    int m_what = 2;
    int m_where = kTwitter;
    bool m_exporting = false;
    bool m_uploading = false;
    bool m_responseWaiting = false;
    // Set while the upload is being cancelled: the service's own report of it is not a result.
    bool m_stopping = false;
    bool m_pano360 = false;
    bool m_stereo = false;
    bool m_redrawPending = false;
    bool m_updating = false;
    int m_deferredRedraws = 0;
    zelkcore::OAuth::Service m_uploadService = zelkcore::OAuth::Service(0);

    int m_format2dSelectedTag = 0;
    int m_camera3dSelectedIndex = 0;
    int m_size3dSelectedTag = 3;
    int m_format3dSelectedTag = 0;
    int m_moviesSelectedIndex = 0;
    int m_moviesQualitySelectedTag = 0;
    int m_youtubePrivacySelectedTag = 0;
    int m_facebookPrivacySelectedTag = 0;
    float m_movieDuration = 0.0f;

    std::vector<zelkcore::CObjPointer<zelkcore::CCamera>> m_cameras;
    std::vector<zelkcore::CObjPointer<zelkcore::CMovieTrack>> m_movies;
    QImage m_2dPlanCacheImg;
    QImage m_2dElevationPlanCacheImg;
    std::unique_ptr<QTemporaryDir> m_tmpDir;
    // Keeps the machine awake while an upload runs.
    std::unique_ptr<zelkcore::CPowerInhibitQt> m_keepAwake;
    std::string m_tmpFilePath;
    std::string m_titleToShare;
    std::string m_textToShare;
    QUrl m_openInBrowserUrl;
    std::optional<ResultError> m_resultError;

    QLabel* m_serviceImage = nullptr;
    QLabel* m_serviceName = nullptr;
    QComboBox* m_shareWhatPopup = nullptr;
    QWidget* m_previewParent = nullptr;
    QLabel* m_preview2d = nullptr;
    IShareDialog3DView* m_preview3d = nullptr;
    QWidget* m_previewMovieParent = nullptr;
    IShareDialog3DView* m_previewMovie = nullptr;
    QSlider* m_previewMovieSlider = nullptr;
    QWidget* m_options2dView = nullptr;
    QComboBox* m_format2dPopup = nullptr;
    QSlider* m_format2dJpegQuality = nullptr;
    QWidget* m_options3dView = nullptr;
    QComboBox* m_camerasPopup = nullptr;
    QComboBox* m_sizes3dPopup = nullptr;
    QLineEdit* m_widthTF = nullptr;
    QLineEdit* m_heightTF = nullptr;
    QComboBox* m_format3dPopup = nullptr;
    QSlider* m_format3dJpegQuality = nullptr;
    QWidget* m_optionsMovie = nullptr;
    QComboBox* m_moviesPopup = nullptr;
    QComboBox* m_moviesQuality = nullptr;
    QComboBox* m_youtubePrivacy = nullptr;
    QComboBox* m_facebookPrivacy = nullptr;
    QWidget* m_titleTextView = nullptr;
    QLineEdit* m_titleTF = nullptr;
    QPlainTextEdit* m_titleTextTF = nullptr;
    QWidget* m_textView = nullptr;
    QPlainTextEdit* m_textTF = nullptr;
    QLabel* m_preconditionText = nullptr;
    QWidget* m_progressView = nullptr;
    QLabel* m_progressTF = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_successView = nullptr;
    QLabel* m_showOnYoutubeTF = nullptr;
    QLabel* m_showOnFacebookTF = nullptr;
    QLabel* m_showOnTwitterTF = nullptr;
    QWidget* m_failureView = nullptr;
    QLabel* m_errorTF = nullptr;
    QPushButton* m_cancelBtn = nullptr;
    QPushButton* m_shareBtn = nullptr;
};

} // namespace quillo
