/*
 * Builds the share form, keeps its choices in step with the chosen service, and draws the
 * previews. The kind, the service and the selected tags are the state; the popups are refilled
 * from them, and a user's choice is written back by its handler. Handlers then refresh the
 * dependent fields and the warning text, and end in updateControls() or redrawPreview(). The
 * service must be set before viewWillBeShown(), which collects cameras and movies and resets the
 * last result. While a render or upload runs, redraws are put off until updateControls() finds the
 * work over.
 */
#include "UI/Qt/ImportExport/IExportViewController.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Export/CMovieAttributes.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Qt/CPowerInhibitQt.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"
#include "Plugins/social-nets-uploader/ClientCredentials.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"
#include "UI/Qt/ImportExport/IShareDialog3DView.h"
#include "UI/Qt/ImportExport/ISocialUploader.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreCamera.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// Tag of the panorama entry in the 3D format popup. It is also the last title in
// init3DViewExportFormat(), so the entry is left out simply by offering two titles instead of
// three.
constexpr int kPanoramaFormat = 2;
// Must equal the tag of the "Custom size" row in both image size tables; with this tag the size is
// read from the text fields and not from the row.
constexpr int kCustomSizeTag = 5;
// A text of up to 140 UTF-16 units stays whole, and a longer one is cut to 139, so the limit and
// the cut differ on purpose in cutForTwitter().
constexpr size_t kTwitterLimit = 140;
constexpr qsizetype kTwitterCut = 139;
constexpr double kMovieRate = 23.976;

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

bool isMovieKind(int what) { return IMainWindow::isMovieKind(what); }
bool is3DKind(int what) { return what == 2 || what == 21; }
bool is2DKind(int what) { return what == 0 || what == 1; }

// Mode 1 turns off movies, 360° panoramas and the link to the result for Facebook. Without
// settings the answer is 0, which leaves them available.
int facebookMode() {
    const CSettings* settings = CSettings::getSingleton();
    return settings ? settings->m_facebookSharingMode : 0;
}

int twitterMode() {
    const CSettings* settings = CSettings::getSingleton();
    return settings ? settings->m_twitterSharingMode : 0;
}

// The tables of the written movie's sizes; the round and stereo ones are the movie writer's own.
std::vector<IExportViewController::ShareVideoSize> fromWalkman(const std::vector<CVideoResolutionVariant>& rows) {
    std::vector<IExportViewController::ShareVideoSize> sizes;
    for (const CVideoResolutionVariant& row : rows) {
        std::string title = std::to_string(row.m_width) + " x " + std::to_string(row.m_height);
        // The name may be null or empty; the title is then the bare size, such as "1920 x 1080".
        if (row.m_name && *row.m_name)
            title += std::string(" ") + row.m_name;
        // A base height of 0 means that the row gives none, and the full height stands in: 1920 by
        // 1080 with base 0 gets 1080. The preview uses the base height as the side of its square
        // for round and stereo movies.
        sizes.push_back({title, row.m_width, row.m_height, row.m_baseHeight ? row.m_baseHeight : row.m_height,
                         kMovieRate});
    }
    return sizes;
}

QComboBox* makePopup(QWidget* parent, const char* name) {
    auto* popup = new QComboBox(parent);
    popup->setObjectName(QString::fromLatin1(name));
    return popup;
}

// The object name is for the program's own lookups; what assistive technology reads is the
// control's label (`nameAfterLabels`) or its own text.
template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Each field of the form is named as its label reads, without the colon.
void nameAfterLabels(QFormLayout* form) {
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        // A row whose field is a layout has no widget, and is passed over like a row without a
        // label. A control that already has a name keeps it. "Size:" becomes "Size".
        auto* text = label ? qobject_cast<QLabel*>(label->widget()) : nullptr;
        QWidget* control = field ? field->widget() : nullptr;
        if (!text || !control || !control->accessibleName().isEmpty())
            continue;
        QString name = text->text();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        control->setAccessibleName(name.trimmed());
    }
}

// Shows or hides a field together with its label.
void setFieldShown(QWidget* field, bool shown) {
    // In a form the whole row is hidden, so no label or gap is left behind. A field outside a form
    // has no row and is shown or hidden by itself.
    QWidget* parent = field->parentWidget();
    if (auto* form = parent ? qobject_cast<QFormLayout*>(parent->layout()) : nullptr; form && form->indexOf(field) >= 0)
        form->setRowVisible(field, shown);
    else
        field->setVisible(shown);
}

void setItemEnabled(QComboBox* popup, int index, bool enabled) {
    // QComboBox has no call to disable one entry, but the model it uses by default is a
    // QStandardItemModel, whose items can be disabled. With another model, or an index out of
    // range, nothing changes.
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    if (model && index >= 0 && index < model->rowCount())
        if (QStandardItem* item = model->item(index))
            item->setEnabled(enabled);
}

bool isItemEnabled(const QComboBox* popup, int index) {
    const auto* model = qobject_cast<const QStandardItemModel*>(popup->model());
    // An index of -1, as an empty popup gives, counts as disabled, which also keeps the Share
    // button off.
    if (!model || index < 0 || index >= model->rowCount())
        return false;
    const QStandardItem* item = model->item(index);
    return item && item->isEnabled();
}

// 0 is a real tag in several popups, so "nothing selected" has to be -1.
int tagOf(const QComboBox* popup) { return popup->currentIndex() >= 0 ? popup->currentData().toInt() : -1; }

// A tag that isn't in the popup leaves the selection as it was. The popups' handlers listen to
// activated(), which a change from code does not send, so selecting here runs none of them.
void selectTag(QComboBox* popup, int tag) {
    const int index = popup->findData(tag);
    if (index >= 0)
        popup->setCurrentIndex(index);
}

} // namespace

// --- Tables ---

const std::vector<IExportViewController::ShareChoiceVariant>& IExportViewController::imageSizeTable() {
    // The tags are what the selection stores, so they must stay unique within the table. "As
    // Current View" has the size 0 by 0, which get3dViewSize() returns as it is and the preview
    // takes as "no fixed shape". A null format means that the title shows no size.
    static const std::vector<ShareChoiceVariant> rows = {
        {"As Current View", nullptr, 0, 0, 0},    {"Small", "%ix%i", 512, 480, 1},
        {"Normal", "%ix%i", 1024, 768, 2},         {"Large", "%ix%i", 1600, 1200, 3},
        {"Very large", "%ix%i", 3360, 2400, 4},    {"Custom size", nullptr, 1280, 960, 5},
    };
    return rows;
}

const std::vector<IExportViewController::ShareChoiceVariant>& IExportViewController::panoramaSizeTable() {
    // The rows are square, and there is no tag 0 here: a panorama can't take the current view's
    // size. initSizeChoiceCombo() replaces a tag that this table lacks.
    static const std::vector<ShareChoiceVariant> rows = {
        {"Small", "%ix%i", 256, 256, 1},          {"Normal", "%ix%i", 512, 512, 2},
        {"Large", "%ix%i", 1024, 1024, 3},        {"Very large", "%ix%i", 1500, 1500, 4},
        {"Custom size", nullptr, 1024, 1024, 5},
    };
    return rows;
}

const std::vector<IExportViewController::ShareChoiceVariant>& IExportViewController::getSizeTableForType(int fileType) {
    return fileType == IMainWindow::kImagePanorama ? panoramaSizeTable() : imageSizeTable();
}

std::string IExportViewController::sizeTitle(const ShareChoiceVariant& row) {
    const std::string title = CXLocalizedString(row.title);
    // The format string is tested for null but not used for formatting. The row "Normal" of 1024
    // by 768 gives "Normal, 1024x768", while "Custom size" gives its title alone.
    if (!row.sizeFormat)
        return title;
    const std::string size = std::to_string(row.width) + "x" + std::to_string(row.height);
    return title.empty() ? size : title + ", " + size;
}

const std::vector<IExportViewController::ShareVideoSize>& IExportViewController::videoSizeTable(bool pano360,
                                                                                               bool stereo) {
    static const std::vector<ShareVideoSize> normal = {
        {"192 x 144p", 192, 144, 144, kMovieRate},           {"320 x 240", 320, 240, 240, kMovieRate},
        {"426 x 240 Wide", 426, 240, 240, kMovieRate},       {"400 x 300", 400, 300, 300, kMovieRate},
        {"480 x 360", 480, 360, 360, kMovieRate},            {"640 x 360 Wide", 640, 360, 360, kMovieRate},
        {"640 x 480", 640, 480, 480, kMovieRate},            {"854 x 480 Wide", 854, 480, 480, kMovieRate},
        {"800 x 600", 800, 600, 600, kMovieRate},            {"960 x 540 Wide", 960, 540, 540, kMovieRate},
        {"1280 x 720  HD", 1280, 720, 720, kMovieRate},      {"1920 x 1080 Full HD", 1920, 1080, 1080, kMovieRate},
        {"2560 x 1440 2K HD", 2560, 1440, 1440, kMovieRate}, {"3840 x 2160 4K Ultra HD", 3840, 2160, 2160, kMovieRate},
    };
    // These three tables are copied from the movie writer's on the first call and then kept, so
    // the references returned stay valid until the program ends.
    static const std::vector<ShareVideoSize> stereoRows = fromWalkman(CWalkman::video_resolutionVariants_stereo_leftright);
    static const std::vector<ShareVideoSize> round = fromWalkman(CWalkman::video_resolutionVariants_pano);
    static const std::vector<ShareVideoSize> roundStereo = fromWalkman(CWalkman::video_resolutionVariants_stereo_pano);
    if (pano360)
        return stereo ? roundStereo : round;
    return stereo ? stereoRows : normal;
}

// The results are row numbers in videoSizeTable(), so adding or moving rows there changes what
// they select. For a plain movie 11 is "1920 x 1080 Full HD", counting from 0.
int IExportViewController::defaultVideoCodecTypesIndex(bool pano360, bool stereo) {
    if (pano360)
        return 7;
    return stereo ? 12 : 11;
}

const IExportViewController::ShareVideoSize& IExportViewController::getExportVideoCodecType(bool pano360, bool stereo,
                                                                                            int index) {
    const std::vector<ShareVideoSize>& table = videoSizeTable(pano360, stereo);
    // An index out of range takes the nearest row: in the plain table of 14 rows, -1 gives row 0
    // and 20 gives row 13. The table must have at least one row.
    return table[size_t(std::clamp(index, 0, int(table.size()) - 1))];
}

int IExportViewController::imageFileType(int format3dTag) {
    switch (format3dTag) {
    case 1:
        return IMainWindow::kImageJPEG;
    case kPanoramaFormat:
        return IMainWindow::kImagePanorama;
    // PNG is the answer for tag 0 and for tags without a case, including the -1 of an empty popup.
    default:
        return IMainWindow::kImagePNG;
    }
}

OAuth::Service IExportViewController::asOAuthService(int where) {
    switch (where) {
    case kYouTube:
        return OAuth::YouTube;
    case kFacebook:
        return OAuth::Facebook;
    case kTwitter:
        return OAuth::Twitter;
    default:
        // Service(0) stands for "no service". Values without a case, Vimeo among them, get it, and
        // isServiceConfigured() then answers false.
        return OAuth::Service(0);
    }
}

std::string IExportViewController::movieLengthWarning(int where, float duration) {
    // The limit itself already counts as long. The tests in the precondition methods below use
    // "less than" for the same limits, so the text and those answers agree at the boundary.
    if (where == kYouTube && duration >= kYouTubeLongMovie)
        return CXLocalizedString("The movie is more than 15 minutes long and may be rejected by YouTube.");
    if (where == kFacebook && duration >= kFacebookLongMovie)
        return CXLocalizedString("The movie is more than 20 minutes long and may be rejected by Facebook.");
    return std::string();
}

QString IExportViewController::cutForTwitter(const QString& text) {
    if (size_t(text.size()) <= kTwitterLimit)
        return text;
    // A text of 141 units is cut to 139, or to 138 if the 139th unit is the first half of a
    // surrogate pair.
    qsizetype end = kTwitterCut;
    // A pair of surrogates is one character: it goes whole or not at all.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

std::optional<std::pair<int, int>> IExportViewController::validCustomSize(const QString& width, const QString& height) {
    bool widthOk = false, heightOk = false;
    const double w = width.trimmed().toDouble(&widthOk);
    const double h = height.trimmed().toDouble(&heightOk);
    if (!widthOk || !heightOk || !std::isfinite(w) || !std::isfinite(h))
        return std::nullopt;
    // The sides are rounded before the range is checked: "1024.4" counts as 1024. Both ends of the
    // range are allowed, and one bad side refuses the pair.
    const long wide = std::lround(w), high = std::lround(h);
    if (wide < kMinSide || wide > kMaxSide || high < kMinSide || high > kMaxSide)
        return std::nullopt;
    return std::pair<int, int>{int(wide), int(high)};
}

// --- Making ---

IExportViewController::IExportViewController(IMainWindow* mainWindow, std::shared_ptr<SocialNetsUploader> uploader,
                                             QWidget* parent)
    : QWidget(parent), m_mainWindow(mainWindow),
      m_socialUploader(std::make_unique<ISocialUploader>(this, std::move(uploader))) {
    setObjectName(QStringLiteral("IExportViewController"));
    // The uploader reports here when a resumed upload fails. A report that comes when no work is
    // running is dropped. The upload flags are cleared before the error is recorded and the result
    // delivered, and the detailed text is preferred to the general one.
    m_socialUploader->setResumeFailure([this](const ShareError& error) {
        if (!isWorking())
            return;
        m_uploading = m_responseWaiting = false;
        reportErrorWithMessage(error.detail.empty() ? error.message : error.detail);
        deliverResult();
    });
    if (mainWindow) {
        // The exporters hold the window's pointer and not this view, so the window must outlive
        // them. Without a window they are left as they were declared.
        IMainWindow* window = mainWindow;
        m_exporters.plan2D = [window](const std::string& path, const std::string& type, const IImageEncoderOptions& e) {
            return window->export2DPlanHandlerWithFilename(path, type, e, false);
        };
        m_exporters.elevation2D = [window](const std::string& path, const std::string& type,
                                           const IImageEncoderOptions& e) {
            return window->export2DElevationPlanHandlerWithFilename(path, type, e);
        };
        m_exporters.view3D = [window](const std::string& path, int type, int width, int height,
                                      const IImageEncoderOptions& e, const CCamera* camera, IProgressCallback* progress) {
            return window->export3DViewHandlerWithFilename(path, type, width, height, e, camera, progress);
        };
        m_exporters.movie = [window](const std::string& path, const CMovieTrack* track, const ShareVideoSize& size,
                                     bool pano360, bool stereo, IProgressCallback* progress) {
            // The attributes live on the stack and are passed by address, so they are good for the
            // length of this call only. The track must not be null, since its camera gives the
            // field of view.
            CMovieImageAttributes attributes;
            attributes.m_codec = CMovieImageAttributes::kCodecH264;
            attributes.m_quality = 1;
            return window->exportAsMovieToFile(path, track, size.width, size.height, size.baseHeight,
                                               track->getCameraParameters().m_fovY, float(size.fps), pano360, stereo,
                                               &attributes, nullptr, progress);
        };
    }
    // The widgets have to exist before the lists can be filled, and the default movie size is
    // chosen before initMoviesQuality() selects it in the popup. updateControls() comes last
    // because it reads what the others have set.
    buildView();
    m_moviesQualitySelectedTag = defaultVideoCodecTypesIndex(false, false);
    initMoviesQuality();
    init3DViewExportFormat();
    updateControls();
}

// The window's destructor calls cleanup() as well, so its steps must bear being run twice.
IExportViewController::~IExportViewController() { cleanup(); }

void IExportViewController::buildView() {
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_serviceImage = named(new QLabel(this), "serviceImage");
    m_serviceName = named(new QLabel(this), "serviceName");
    header->addWidget(m_serviceImage);
    header->addWidget(m_serviceName, 1);
    layout->addLayout(header);

    m_shareWhatPopup = makePopup(this, "shareWhatPopup");
    m_shareWhatPopup->setAccessibleName(localizedText("Share"));
    // The numbers are the kinds stored in m_what and passed in by callers. 21 is the round form of
    // 2; among the movies, 31 and 33 are round, and 32 and 33 are stereo.
    const std::pair<int, const char*> kinds[] = {{0, "2D Plan"},          {1, "2D Elevation"},
                                                 {2, "3D View"},          {21, "360\u00B0 Panorama"},
                                                 {3, "Movie"},            {31, "360\u00B0 Movie"},
                                                 {32, "Stereo Movie"},    {33, "360\u00B0 Stereo Movie"}};
    for (const auto& [tag, title] : kinds)
        m_shareWhatPopup->addItem(localizedText(title), tag);
    layout->addWidget(m_shareWhatPopup);

    // The previews inside this area have no layout: refreshPreviews() places them by hand, to keep
    // the shape of the picture that will be shared.
    m_previewParent = named(new QWidget(this), "previewParent");
    m_previewParent->setMinimumSize(360, 240);
    m_preview2d = named(new QLabel(m_previewParent), "preview2d");
    m_preview2d->setAlignment(Qt::AlignCenter);
    m_preview3d = named(new IShareDialog3DView(m_previewParent), "preview3d");
    m_previewMovieParent = named(new QWidget(m_previewParent), "previewMovieParent");
    m_previewMovie = named(new IShareDialog3DView(m_previewMovieParent), "previewMovie");
    m_previewMovieSlider = named(new QSlider(Qt::Horizontal, m_previewMovieParent), "previewMovieSlider");
    // The position is a percentage of the track's length, which moviePreviewSliderMove() turns
    // into a time.
    m_previewMovieSlider->setRange(0, 100);
    layout->addWidget(m_previewParent, 1);

    m_options2dView = named(new QWidget(this), "options2dView");
    auto* options2d = new QFormLayout(m_options2dView);
    m_format2dPopup = makePopup(m_options2dView, "format2dPopup");
    m_format2dPopup->addItem(QStringLiteral("PNG (*.png)"), 0);
    m_format2dPopup->addItem(QStringLiteral("JPEG (*.jpg)"), 1);
    m_format2dJpegQuality = named(new QSlider(Qt::Horizontal, m_options2dView), "format2dJpegQuality");
    m_format2dJpegQuality->setRange(0, 100);
    m_format2dJpegQuality->setValue(70);
    options2d->addRow(localizedText("Format:"), m_format2dPopup);
    options2d->addRow(localizedText("Quality:"), m_format2dJpegQuality);
    nameAfterLabels(options2d);
    layout->addWidget(m_options2dView);

    m_options3dView = named(new QWidget(this), "options3dView");
    auto* options3d = new QFormLayout(m_options3dView);
    m_camerasPopup = makePopup(m_options3dView, "camerasPopup");
    m_sizes3dPopup = makePopup(m_options3dView, "sizes3dPopup");
    m_widthTF = named(new QLineEdit(m_options3dView), "widthTF");
    m_heightTF = named(new QLineEdit(m_options3dView), "heightTF");
    auto* sides = new QHBoxLayout;
    sides->addWidget(m_widthTF);
    sides->addWidget(new QLabel(QStringLiteral("\u00D7"), m_options3dView));
    sides->addWidget(m_heightTF);
    m_format3dPopup = makePopup(m_options3dView, "format3dPopup");
    m_format3dJpegQuality = named(new QSlider(Qt::Horizontal, m_options3dView), "format3dJpegQuality");
    m_format3dJpegQuality->setRange(0, 100);
    m_format3dJpegQuality->setValue(70);
    options3d->addRow(localizedText("Camera:"), m_camerasPopup);
    options3d->addRow(localizedText("Size:"), m_sizes3dPopup);
    options3d->addRow(QString(), sides);
    options3d->addRow(localizedText("Format:"), m_format3dPopup);
    options3d->addRow(localizedText("Quality:"), m_format3dJpegQuality);
    nameAfterLabels(options3d);
    // The two sides share a row through a layout, which nameAfterLabels() passes over, so they are
    // named here.
    m_widthTF->setAccessibleName(localizedText("Width"));
    m_heightTF->setAccessibleName(localizedText("Height"));
    layout->addWidget(m_options3dView);

    m_optionsMovie = named(new QWidget(this), "optionsMovie");
    auto* optionsMovie = new QFormLayout(m_optionsMovie);
    m_moviesPopup = makePopup(m_optionsMovie, "moviesPopup");
    m_moviesQuality = makePopup(m_optionsMovie, "moviesQuality");
    m_youtubePrivacy = makePopup(m_optionsMovie, "youtubePrivacy");
    // These entries carry no tags. The handlers store the row's index as the chosen privacy, so
    // the order of the titles matters here and in the Facebook list below.
    for (const char* title : {"Unlisted", "Private", "Public"})
        m_youtubePrivacy->addItem(localizedText(title));
    m_facebookPrivacy = makePopup(m_optionsMovie, "facebookPrivacy");
    for (const char* title : {"Only Me", "Friends", "Friends of Friends", "Public"})
        m_facebookPrivacy->addItem(localizedText(title));
    optionsMovie->addRow(localizedText("Movie:"), m_moviesPopup);
    optionsMovie->addRow(localizedText("Size:"), m_moviesQuality);
    optionsMovie->addRow(localizedText("Privacy:"), m_youtubePrivacy);
    optionsMovie->addRow(localizedText("Privacy:"), m_facebookPrivacy);
    nameAfterLabels(optionsMovie);
    layout->addWidget(m_optionsMovie);

    m_titleTextView = named(new QWidget(this), "titleTextView");
    auto* titleText = new QFormLayout(m_titleTextView);
    m_titleTF = named(new QLineEdit(m_titleTextView), "titleTF");
    m_titleTextTF = named(new QPlainTextEdit(m_titleTextView), "titleTextTF");
    m_titleTextTF->setMaximumHeight(80);
    titleText->addRow(localizedText("Title:"), m_titleTF);
    titleText->addRow(localizedText("Description:"), m_titleTextTF);
    nameAfterLabels(titleText);
    layout->addWidget(m_titleTextView);
    m_textView = named(new QWidget(this), "textView");
    auto* textLayout = new QFormLayout(m_textView);
    m_textTF = named(new QPlainTextEdit(m_textView), "textTF");
    m_textTF->setMaximumHeight(80);
    textLayout->addRow(localizedText("Message:"), m_textTF);
    nameAfterLabels(textLayout);
    layout->addWidget(m_textView);

    m_preconditionText = named(new QLabel(this), "preconditionText");
    m_preconditionText->setWordWrap(true);
    layout->addWidget(m_preconditionText);
    m_progressView = named(new QWidget(this), "progressView");
    auto* progress = new QVBoxLayout(m_progressView);
    m_progressTF = named(new QLabel(m_progressView), "progressTF");
    m_progress = named(new QProgressBar(m_progressView), "progress");
    m_progress->setRange(0, 100);
    progress->addWidget(m_progressTF);
    progress->addWidget(m_progress);
    layout->addWidget(m_progressView);
    m_successView = named(new QWidget(this), "successView");
    auto* success = new QVBoxLayout(m_successView);
    m_showOnYoutubeTF = named(new QLabel(localizedText("Show on YouTube"), m_successView), "showOnYoutubeTF");
    m_showOnFacebookTF = named(new QLabel(localizedText("Show on Facebook"), m_successView), "showOnFacebookTF");
    m_showOnTwitterTF = named(new QLabel(localizedText("Show on Twitter"), m_successView), "showOnTwitterTF");
    for (QLabel* label : {m_showOnYoutubeTF, m_showOnFacebookTF, m_showOnTwitterTF}) {
        label->setOpenExternalLinks(true);
        label->setTextFormat(Qt::RichText);
        success->addWidget(label);
    }
    layout->addWidget(m_successView);
    m_failureView = named(new QWidget(this), "failureView");
    auto* failure = new QHBoxLayout(m_failureView);
    auto* errorImage = named(new QLabel(m_failureView), "errorImage");
    errorImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(24, 24));
    m_errorTF = named(new QLabel(m_failureView), "errorTF");
    m_errorTF->setWordWrap(true);
    failure->addWidget(errorImage);
    failure->addWidget(m_errorTF, 1);
    layout->addWidget(m_failureView);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelBtn = named(new QPushButton(localizedText("Cancel"), this), "cancelBtn");
    m_shareBtn = named(new QPushButton(localizedText("Share"), this), "shareBtn");
    // Being the default button, it also answers Return in the dialog while it is enabled.
    m_shareBtn->setDefault(true);
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_shareBtn);
    layout->addLayout(buttons);

    // activated() is sent only when the user picks an entry, so refilling or selecting from code
    // doesn't come back into the handlers. With currentIndexChanged() each refill would.
    connect(m_shareWhatPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onSelectWhatPopup(); });
    connect(m_format2dPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        m_format2dSelectedTag = tagOf(m_format2dPopup);
        updateControls();
    });
    connect(m_camerasPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cameraSelected(); });
    connect(m_sizes3dPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { size3dSelected(); });
    connect(m_format3dPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { format3DExportChanged(); });
    // textEdited() is silent when setText() changes a field. This is what lets width and height
    // copy each other for a panorama without an endless exchange.
    connect(m_widthTF, &QLineEdit::textEdited, this, [this](const QString&) { customWidthChanged(); });
    connect(m_heightTF, &QLineEdit::textEdited, this, [this](const QString&) { customHeightChanged(); });
    connect(m_widthTF, &QLineEdit::editingFinished, this, [this] { size3dEndEditing(); });
    connect(m_heightTF, &QLineEdit::editingFinished, this, [this] { size3dEndEditing(); });
    connect(m_moviesPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { movieSelected(); });
    connect(m_moviesQuality, QOverload<int>::of(&QComboBox::activated), this, [this](int) { movieQualitySelected(); });
    connect(m_previewMovieSlider, &QSlider::valueChanged, this, [this](int) { moviePreviewSliderMove(); });
    connect(m_youtubePrivacy, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_youtubePrivacySelectedTag = index; });
    connect(m_facebookPrivacy, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_facebookPrivacySelectedTag = index; });
    // textChanged() also reports changes made by code, so the Share button follows a title filled
    // in by the program as well as a typed one.
    connect(m_titleTF, &QLineEdit::textChanged, this, [this](const QString&) { updateControls(); });
    connect(m_textTF, &QPlainTextEdit::textChanged, this, [this] { messageTextChanged(); });
    connect(m_cancelBtn, &QPushButton::clicked, this, [this] { onCancel(); });
    connect(m_shareBtn, &QPushButton::clicked, this, [this] { onShare(); });
}

// --- Opening and choosing ---

void IExportViewController::setWhat(int what) { m_what = what; }

// Prepares the form for one opening, and must run again for the next. It clears what the last one
// left, collects the project's cameras and movies, settles the kind, and then calls the handlers
// itself, since selections made from code don't trigger them.
void IExportViewController::viewWillBeShown(int what) {
    CProject* project = m_mainWindow ? m_mainWindow->getProject() : nullptr;
    if (project)
        for (IShareDialog3DView* preview : {m_preview3d, m_previewMovie})
            preview->bindToModelView(project, m_mainWindow->get3DController());
    m_openInBrowserUrl = QUrl();
    m_resultError.reset();
    m_errorTF->clear();
    // These flags are cleared before the first redraw below; while work counts as running,
    // redrawPreview() only notes the request.
    m_exporting = m_uploading = m_responseWaiting = false;
    m_redrawPending = false;
    collectCameras();
    collectMovies();
    initMoviesQuality();
    // Facebook's mode 1 takes neither panoramas nor movies, so a request for one of them opens on
    // the 3D view: 21 or 31 becomes 2.
    if (m_where == kFacebook && facebookMode() == 1 && (what == 21 || isMovieKind(what)))
        what = 2;
    m_what = what;
    selectWhatItem(what);
    static const std::pair<const char*, const char*> services[] = {{"YouTube", "toolbarYoutube"},
                                                                   {"Vimeo", "toolbarVimeo"},
                                                                   {"Facebook", "toolbarFacebook"},
                                                                   {"Twitter", "toolbarTwitter"}};
    // The service number is used directly as the row, so the order of the table must match the
    // service constants. Numbers outside 0 to 3 get the general title and picture.
    const auto& [name, image] =
        m_where >= 0 && m_where < 4 ? services[m_where] : std::pair<const char*, const char*>{"Share", "toolbarShare"};
    m_serviceName->setText(localizedText(name));
    m_serviceImage->setPixmap(UIUtils::namedPixmap(image));
    const QString screenWidth = QString::number(CXSettings::getIntValueForKey("APScreenshotWidth", 1280));
    const QString screenHeight = QString::number(CXSettings::getIntValueForKey("APScreenshotHeight", 960));
    m_widthTF->setText(screenWidth);
    m_heightTF->setText(screenHeight);
    init3DViewExportFormat();
    // This reads the kind back from the popup, so the entry had to be selected first. It also
    // brings the movie tables into line with a round or stereo kind.
    onSelectWhatPopup();
    cameraSelected();
    movieSelected();
    movieQualitySelected();
    updatePreconditionText();
    updateWidthAndHeightFields();
    updateControls();
}

void IExportViewController::selectWhatItem(int what) {
    // The old value is restored rather than set to false, so a caller that is already updating
    // stays so after this returns.
    const bool was = m_updating;
    m_updating = true;
    selectTag(m_shareWhatPopup, what);
    m_updating = was;
}

void IExportViewController::onSelectWhatPopup() {
    const int tag = tagOf(m_shareWhatPopup);
    if (is2DKind(tag)) {
        m_what = tag;
    } else if (is3DKind(tag)) {
        m_what = tag;
        // The panorama kind and the panorama format mean the same choice. Here the kind sets the
        // format, and format3DExportChanged() does it the other way round.
        if (tag == 21)
            m_format3dSelectedTag = kPanoramaFormat;
        init3DViewExportFormat();
        updatePreconditionText();
        updateWidthAndHeightFields();
    } else if (isMovieKind(tag)) {
        m_what = tag;
        // Splits the kind in two: 3 gives neither, 31 round only, 32 stereo only, and 33 both.
        setPano360(tag == 31 || tag == 33, tag == 32 || tag == 33);
        movieSelected();
    } else {
        // Reached also with -1, when nothing is selected; the kind in use is then kept.
        CXLogMessage(0, "Share window: unknown share kind %d", tag);
    }
    updateControls();
    redrawPreview();
}

void IExportViewController::setPano360(bool pano360, bool stereo) {
    // Leaves early when nothing changes, so the lists are not rebuilt for nothing.
    if (pano360 == m_pano360 && stereo == m_stereo)
        return;
    m_pano360 = pano360;
    m_stereo = stereo;
    // The selected row number is carried over to the new table if it fits, and may name another
    // size there; otherwise the table's own default is taken.
    initMoviesQuality();
    init3DViewExportFormat();
    movieQualitySelected();
    updatePreconditionText();
    updateWidthAndHeightFields();
}

// Brings the format in line with the kind, then rebuilds the popup and the list of sizes that
// depends on it. It may be called again at any time, as it works from the stored tags and not from
// the popup.
void IExportViewController::init3DViewExportFormat() {
    const bool withPanorama = is3d360MenuEnabled();
    if (m_what == 2 && m_format3dSelectedTag == kPanoramaFormat)
        m_format3dSelectedTag = 0;
    if (m_what == 21)
        m_format3dSelectedTag = kPanoramaFormat;
    // A format that isn't offered falls back to PNG. With kind 21 on a service without panoramas,
    // the tag is first set to 2, but only tags 0 and 1 are offered, so it ends as 0.
    const int offered = withPanorama ? 3 : 2;
    if (m_format3dSelectedTag >= offered)
        m_format3dSelectedTag = 0;
    m_format3dPopup->clear();
    const char* titles[] = {"PNG (*.png)", "JPEG (*.jpg)", "360\u00B0 Panorama JPEG"};
    for (int i = 0; i < offered; ++i)
        m_format3dPopup->addItem(localizedText(titles[i]), i);
    selectTag(m_format3dPopup, m_format3dSelectedTag);
    initSizeChoiceCombo();
}

void IExportViewController::initSizeChoiceCombo() {
    m_sizes3dPopup->clear();
    for (const ShareChoiceVariant& row : getSizeTableForType(imageFileType(m_format3dSelectedTag)))
        m_sizes3dPopup->addItem(QString::fromStdString(sizeTitle(row)), row.tag);
    // Tag 3, "Large", is in both tables. Going from "As Current View", tag 0, to a panorama
    // therefore selects 1024 by 1024.
    if (m_sizes3dPopup->findData(m_size3dSelectedTag) < 0)
        m_size3dSelectedTag = 3;
    selectTag(m_sizes3dPopup, m_size3dSelectedTag);
}

void IExportViewController::format3DExportChanged() {
    // The -1 of an empty popup becomes 0, the PNG format.
    m_format3dSelectedTag = std::max(0, tagOf(m_format3dPopup));
    m_what = m_format3dSelectedTag == kPanoramaFormat ? 21 : 2;
    selectWhatItem(m_what);
    initSizeChoiceCombo();
    updateWidthAndHeightFields();
    // The fixed panorama sizes are square already, so this matters for a custom size: fields of
    // 1280 and 960 become 960 and 960.
    if (m_format3dSelectedTag == kPanoramaFormat)
        m_widthTF->setText(m_heightTF->text());
    updatePreconditionText();
    cameraSelected();
    updateControls();
}

void IExportViewController::size3dSelected() {
    m_size3dSelectedTag = tagOf(m_sizes3dPopup);
    if (m_size3dSelectedTag == kCustomSizeTag) {
        // The custom size starts from the last one the user ended editing.
        const int height = CXSettings::getIntValueForKey("APScreenshotHeight", 960);
        // A panorama takes the stored height for both sides: a stored size of 1280 by 960 opens as
        // 960 by 960.
        const int width = m_format3dSelectedTag == kPanoramaFormat ? height
                                                                   : CXSettings::getIntValueForKey("APScreenshotWidth", 1280);
        m_widthTF->setText(QString::number(width));
        m_heightTF->setText(QString::number(height));
    }
    updateWidthAndHeightFields();
    updatePreconditionText();
    updateControls();
    redrawPreview();
}

void IExportViewController::customWidthChanged() {
    // Keeps a panorama square while the user types. The warning and the Share button follow each
    // keystroke, but the preview waits until the editing ends.
    if (m_format3dSelectedTag == kPanoramaFormat)
        m_heightTF->setText(m_widthTF->text());
    updatePreconditionText();
    updateControls();
}

void IExportViewController::customHeightChanged() {
    if (m_format3dSelectedTag == kPanoramaFormat)
        m_widthTF->setText(m_heightTF->text());
    updatePreconditionText();
    updateControls();
}

void IExportViewController::size3dEndEditing() {
    // The fields also show fixed sizes, which must not replace the user's own stored size, so only
    // a valid custom one is saved. An invalid entry stays in the fields for correction.
    if (m_size3dSelectedTag == kCustomSizeTag)
        if (const auto size = validCustomSize(m_widthTF->text(), m_heightTF->text())) {
            CXSettings::setIntValueForKey(size->first, "APScreenshotWidth");
            CXSettings::setIntValueForKey(size->second, "APScreenshotHeight");
        }
    updatePreconditionText();
    updateControls();
    redrawPreview();
}

// The size to render: the selected row's, or the typed one for a custom size. It is empty when the
// typed size is invalid, and 0 by 0 for the current view, so callers must tell those two apart. A
// tag missing from the table is treated like a custom size.
std::optional<std::pair<int, int>> IExportViewController::get3dViewSize() const {
    if (m_size3dSelectedTag != kCustomSizeTag)
        for (const ShareChoiceVariant& row : getSizeTableForType(imageFileType(m_format3dSelectedTag)))
            if (row.tag == m_size3dSelectedTag)
                return std::pair<int, int>{row.width, row.height};
    auto size = validCustomSize(m_widthTF->text(), m_heightTF->text());
    // The height decides for a panorama, as in size3dSelected().
    if (size && m_format3dSelectedTag == kPanoramaFormat)
        size->first = size->second;
    return size;
}

void IExportViewController::updateWidthAndHeightFields() {
    const bool custom = size3dCustomControlsEnabled();
    m_widthTF->setEnabled(custom);
    m_heightTF->setEnabled(custom);
    // Custom fields are only enabled, never rewritten here, so what the user typed survives a
    // refresh. For other choices they show the row's numbers.
    if (custom)
        return;
    if (const auto size = get3dViewSize()) {
        m_widthTF->setText(QString::number(size->first));
        m_heightTF->setText(QString::number(size->second));
    }
}

bool IExportViewController::isServiceConfigured() const {
    const OAuth::Service service = asOAuthService(m_where);
    // A known service isn't enough: the program must also hold credentials for it. The label and
    // the Share button both depend on this.
    return service != OAuth::Service(0) && !ClientCredentials::forService(service).empty();
}

// Shows one message at a time, and the first that applies wins: a service that isn't configured
// hides a warning about the size. It reads the collected movies and the chosen movie's duration,
// so both must be up to date before the call.
void IExportViewController::updatePreconditionText() {
    std::string text;
    if (!isServiceConfigured())
        text = CXLocalizedString("This service is not configured in this build.");
    else if (m_movies.empty() && m_where == kYouTube)
        text = CXLocalizedString("You can't share anything, at least one movie track should be recorded.");
    else if (is3DKind(m_what) && !is3dViewSizePreconditionHidden())
        text = CXLocalizedString("Image size exceeds allowed limits (10-4096).");
    else if (isMovieKind(m_what))
        text = movieLengthWarning(m_where, m_movieDuration);
    m_preconditionText->setText(QString::fromStdString(text));
}

// --- Cameras and movies ---

void IExportViewController::collectCameras() {
    // The first entry is null and stands for "As Current View". With it, an index in this list is
    // the same as the row in the popup, so the two must be filled together.
    m_cameras.assign(1, CObjPointer<CCamera>());
    CProject* project = m_mainWindow ? m_mainWindow->getProject() : nullptr;
    CSite* site = project ? project->getSite() : nullptr;
    m_camerasPopup->clear();
    m_camerasPopup->addItem(localizedText("As Current View"));
    // Cameras and tracks are the site's auxiliary products; older projects keep some among its products.
    for (const auto* list : {site ? &site->getProducts() : nullptr, site ? &site->getAuxiliaryProducts() : nullptr})
        for (const CObjPointer<CProduct>& product : list ? *list : CSpatialStructure::Products())
            if (product && product->isKindOf(ECI_Camera)) {
                // The cast is sound because isKindOf() has just confirmed the kind.
                m_cameras.emplace_back(static_cast<CCamera*>(product.get()));
                m_camerasPopup->addItem(QString::fromStdString(product->getTitleName()));
            }
    // The last choice is kept for the next opening, by position; if the list has become too short
    // for it, the current view is taken.
    if (m_camera3dSelectedIndex < 0 || m_camera3dSelectedIndex >= int(m_cameras.size()))
        m_camera3dSelectedIndex = 0;
    m_camerasPopup->setCurrentIndex(m_camera3dSelectedIndex);
}

void IExportViewController::collectMovies() {
    m_movies.clear();
    m_moviesPopup->clear();
    CProject* project = m_mainWindow ? m_mainWindow->getProject() : nullptr;
    CSite* site = project ? project->getSite() : nullptr;
    const CMovieTrack* selected = project ? project->getCommands(false)->getSelectedMovieTrack() : nullptr;
    for (const auto* list : {site ? &site->getProducts() : nullptr, site ? &site->getAuxiliaryProducts() : nullptr})
        for (const CObjPointer<CProduct>& product : list ? *list : CSpatialStructure::Products())
            if (product && product->isKindOf(ECI_MovieTrack)) {
                // The size before the track is added is the position it will get. A track selected
                // in the project thus wins over the one chosen at the last opening.
                if (product.get() == selected)
                    m_moviesSelectedIndex = int(m_movies.size());
                m_movies.emplace_back(static_cast<CMovieTrack*>(product.get()));
                m_moviesPopup->addItem(QString::fromStdString(product->getTitleName()));
            }
    if (m_moviesSelectedIndex < 0 || m_moviesSelectedIndex >= int(m_movies.size()))
        m_moviesSelectedIndex = 0;
    // With no movies the popup has no selection, while the stored index is 0; users of the index
    // must therefore check it against the list's size.
    m_moviesPopup->setCurrentIndex(m_movies.empty() ? -1 : m_moviesSelectedIndex);
}

void IExportViewController::initMoviesQuality() {
    const std::vector<ShareVideoSize>& table = videoSizeTable(m_pano360, m_stereo);
    m_moviesQuality->clear();
    for (size_t i = 0; i < table.size(); ++i)
        m_moviesQuality->addItem(QString::fromStdString(table[i].title), int(i));
    // Keeps the user's size when the table has that row, and otherwise takes the default for this
    // kind of movie.
    if (m_moviesQualitySelectedTag < 0 || m_moviesQualitySelectedTag >= int(table.size()))
        m_moviesQualitySelectedTag = defaultVideoCodecTypesIndex(m_pano360, m_stereo);
    m_moviesQuality->setCurrentIndex(m_moviesQualitySelectedTag);
}

void IExportViewController::movieQualitySelected() {
    if (m_moviesQuality->currentIndex() >= 0)
        m_moviesQualitySelectedTag = m_moviesQuality->currentIndex();
    // The size decides the shape of the movie's preview, so it is placed again.
    redrawPreview();
}

// Points the 3D preview at the chosen camera, or back at the document's current view for row 0.
// The size test covers a list that cleanup() has emptied, and the preview has a controller to
// reset only once a project has been bound to it.
void IExportViewController::cameraSelected() {
    m_camera3dSelectedIndex = std::max(0, m_camerasPopup->currentIndex());
    if (m_camera3dSelectedIndex > 0 && m_camera3dSelectedIndex < int(m_cameras.size()) &&
        m_cameras[size_t(m_camera3dSelectedIndex)])
        m_preview3d->lookThroughCamera(m_cameras[size_t(m_camera3dSelectedIndex)].get());
    else if (m_preview3d->controller())
        m_preview3d->resetCameraToViewContext();
    redrawPreview();
}

void IExportViewController::movieSelected() {
    m_moviesSelectedIndex = std::max(0, m_moviesPopup->currentIndex());
    // With no movies the index is 0 and the size is 0, so nothing is chosen; the duration becomes
    // 0, which brings no length warning.
    const bool chosen = m_moviesSelectedIndex < int(m_movies.size()) && m_movies[size_t(m_moviesSelectedIndex)];
    m_movieDuration = chosen ? movieDurationOf(m_movies[size_t(m_moviesSelectedIndex)]->getTotalTime()) : 0.0f;
    // The slider stays where it is, and its percentage now applies to the new track.
    moviePreviewSliderMove();
    updatePreconditionText();
    updateControls();
}

void IExportViewController::moviePreviewSliderMove() {
    if (m_moviesSelectedIndex >= int(m_movies.size()) || !m_movies[size_t(m_moviesSelectedIndex)] ||
        !m_previewMovie->controller())
        return;
    const CMovieTrack* track = m_movies[size_t(m_moviesSelectedIndex)].get();
    MovieFrame frame;
    // Gives the rotation a defined start before the track fills the frame.
    frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
    // The percentage is taken of the track's own time, not of the movie's duration: for a total of
    // 40, position 25 gives 10. If the track has no frame there, the camera stays where it was.
    const float time = track->getTotalTime() * float(m_previewMovieSlider->value()) * 0.01f;
    if (track->getFrameForTime(time, frame))
        m_previewMovie->setCamera(frame.m_position, frame.m_absoluteLookRotation, track->getCameraParameters());
    redrawPreview();
}

void IExportViewController::onWindowResize() { redrawPreview(); }

void IExportViewController::messageTextChanged() {
    if (m_updating)
        return;
    if (m_where == kTwitter) {
        const QString text = m_textTF->toPlainText();
        const QString cut = cutForTwitter(text);
        if (cut != text) {
            // setPlainText() sends textChanged() again, and the flag makes that nested call return
            // at once.
            m_updating = true;
            m_textTF->setPlainText(cut);
            // Replacing the text puts the cursor at the start, where the user's next letters would
            // otherwise go.
            m_textTF->moveCursor(QTextCursor::End);
            m_updating = false;
        }
    }
    updateControls();
}

// --- Shown state ---

bool IExportViewController::is2dControlsHidden() const { return !(is2DKind(m_what) && is2dMenuEnabled()); }

// The 3D options share their service test with the 2D ones, since both kinds send a still picture.
bool IExportViewController::is3dControlsHidden() const { return !(is3DKind(m_what) && is2dMenuEnabled()); }

bool IExportViewController::isMovieControlsHidden() const {
    return !(isMovieKind(m_what) && (m_where == kYouTube || m_where == kVimeo || m_where == kFacebook));
}

// Title and description belong to YouTube and Facebook movies. A Vimeo movie gets the movie
// options but not these fields.
bool IExportViewController::isTitleTextHidden() const {
    return !(isMovieKind(m_what) && (m_where == kYouTube || m_where == kFacebook));
}

// The message field is for pictures on any service, and for movies on services other than these
// three.
bool IExportViewController::isTextHidden() const {
    return isMovieKind(m_what) && (m_where == kYouTube || m_where == kVimeo || m_where == kFacebook);
}

bool IExportViewController::is3dViewCustomSizeHidden() const { return is3DKind(m_what) && m_size3dSelectedTag == 0; }

// Needs a service that takes movies and at least one recorded track. Facebook drops out in mode 1.
bool IExportViewController::isMovieMenuEnabled() const {
    const bool service = m_where == kYouTube || m_where == kVimeo || (m_where == kFacebook && facebookMode() != 1);
    return service && !m_movies.empty();
}

bool IExportViewController::is3d360MenuEnabled() const { return m_where == kFacebook && facebookMode() != 1; }

bool IExportViewController::isShowOnYoutubeHidden() const { return m_where != kYouTube || m_openInBrowserUrl.isEmpty(); }

// The link appears once there is an address to open, and not at all in mode 1. updateControls()
// applies this each time it runs.
bool IExportViewController::isShowOnFacebookHidden() const {
    return !(m_where == kFacebook && !m_openInBrowserUrl.isEmpty() && facebookMode() != 1);
}

bool IExportViewController::isShowOnTwitterHidden() const {
    return !(m_where == kTwitter && !m_openInBrowserUrl.isEmpty() && twitterMode() != 1);
}

// True means that there is nothing to warn about, as in the other precondition methods. Sizes from
// the tables are not checked; only a typed one can be out of range.
bool IExportViewController::is3dViewSizePreconditionHidden() const {
    if (!is3DKind(m_what) || m_size3dSelectedTag != kCustomSizeTag)
        return true;
    return validCustomSize(m_widthTF->text(), m_heightTF->text()).has_value();
}

bool IExportViewController::isMovieToYoutubePreconditionHidden() const {
    if (m_where != kYouTube || !isMovieKind(m_what))
        return true;
    return m_movieDuration < kYouTubeLongMovie;
}

bool IExportViewController::isMovieToFacebookPreconditionHidden() const {
    if (m_where != kFacebook || !isMovieKind(m_what))
        return true;
    return m_movieDuration < kFacebookLongMovie;
}

bool IExportViewController::isMovieExistsPreconditionHidden() const {
    if (m_where != kYouTube || !isMovieKind(m_what))
        return true;
    return !m_movies.empty();
}

bool IExportViewController::isPreconditionTextHidden() const {
    return is3dViewSizePreconditionHidden() && isMovieToYoutubePreconditionHidden() &&
           isMovieToFacebookPreconditionHidden() && isMovieExistsPreconditionHidden();
}

// The rule for the Share button: a configured service, a kind that is enabled for it and, for
// YouTube, a title. A title of spaces counts as missing.
bool IExportViewController::isShareWhatChoiceEnabled() const {
    if (!isServiceConfigured() || !isItemEnabled(m_shareWhatPopup, m_shareWhatPopup->currentIndex()))
        return false;
    return m_where != kYouTube || !m_titleTF->text().trimmed().isEmpty();
}

// The one place that turns the state into shown and enabled controls. Call it after changing the
// kind, the service, a tag or one of the work flags; it also holds the computer awake and runs a
// delayed redraw.
void IExportViewController::updateControls() {
    for (int i = 0; i < m_shareWhatPopup->count(); ++i) {
        const int tag = m_shareWhatPopup->itemData(i).toInt();
        const bool enabled = is2DKind(tag)   ? is2dMenuEnabled()
                             : tag == 2      ? is3dMenuEnabled()
                             : tag == 21     ? is3d360MenuEnabled()
                                             : isMovieMenuEnabled();
        // These entries are updated first, because isShareWhatChoiceEnabled() reads the current
        // one further down to decide on the Share button.
        setItemEnabled(m_shareWhatPopup, i, enabled);
    }
    const bool working = isWorking();
    // Sleep is held off while an upload runs, and allowed again as soon as the object is
    // destroyed. The test for an existing object keeps repeated calls from making a new one.
    if (m_uploading && !m_keepAwake)
        m_keepAwake = std::make_unique<CPowerInhibitQt>(CXSettings::getFullApplicationName() + " Uploading");
    else if (!m_uploading)
        m_keepAwake.reset();
    m_options2dView->setVisible(!is2dControlsHidden());
    m_options3dView->setVisible(!is3dControlsHidden());
    m_optionsMovie->setVisible(!isMovieControlsHidden());
    m_titleTextView->setVisible(!isTitleTextHidden());
    m_textView->setVisible(!isTextHidden());
    setFieldShown(m_format2dJpegQuality, !format2dJpegQualityHidden());
    setFieldShown(m_format3dJpegQuality, !format3dJpegQualityHidden());
    // The two privacy rows have the same label, and the service decides which of them is seen.
    setFieldShown(m_youtubePrivacy, !isPrivacyHidden() && isYoutube());
    setFieldShown(m_facebookPrivacy, !isPrivacyHidden() && isFacebook());
    m_preconditionText->setVisible(!m_preconditionText->text().isEmpty() && !working);
    m_progressView->setVisible(!isProgressViewHidden());
    m_successView->setVisible(!isSuccessViewHidden());
    m_failureView->setVisible(!isFailureViewHidden());
    m_showOnYoutubeTF->setVisible(!isShowOnYoutubeHidden());
    m_showOnFacebookTF->setVisible(!isShowOnFacebookHidden());
    m_showOnTwitterTF->setVisible(!isShowOnTwitterHidden());
    // While a render or an upload runs, Cancel is the one control that answers.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_shareWhatPopup, m_options2dView, m_options3dView, m_optionsMovie, m_titleTextView, m_textView,
             m_previewMovieSlider})
        control->setEnabled(!working);
    // Inside a disabled group these fields stay off whatever is set here, so this can't open them
    // during work. It restores their own rule, that only a custom size can be typed.
    m_widthTF->setEnabled(size3dCustomControlsEnabled());
    m_heightTF->setEnabled(size3dCustomControlsEnabled());
    m_shareBtn->setEnabled(!working && isShareWhatChoiceEnabled());
    m_cancelBtn->setEnabled(true);
    if (!working && m_redrawPending) {
        // Cleared before the redraw. However many redraws were asked for during the work, one is
        // made.
        m_redrawPending = false;
        redrawPreview();
    }
}

void IExportViewController::redrawPreview() {
    if (isWorking()) {
        // A redraw now would render inside the render that runs.
        m_redrawPending = true;
        ++m_deferredRedraws;
        return;
    }
    refreshPreviews();
}

QImage IExportViewController::planPreview(int mode) {
    // Mode 1 is the plan and other modes the elevation, each with its own picture. It is drawn on
    // first need and then reused, also after the window is resized, when refreshPreviews() just
    // scales it. If drawing gave no picture, the next call tries again.
    QImage& cache = mode == 1 ? m_2dPlanCacheImg : m_2dElevationPlanCacheImg;
    if (cache.isNull() && m_mainWindow)
        if (MyDocument* document = m_mainWindow->getDocument()) {
            // Drawn at the size it is shown at: a thumbnail of no size has no pixels.
            const QSize room = m_previewParent->size().expandedTo(QSize(1, 1));
            const std::shared_ptr<CXImage> image =
                document->generateThumbnailWithMode(mode, float(room.width()), float(room.height()));
            cache = MyDocument::imageOf(image.get());
        }
    return cache;
}

void IExportViewController::refreshPreviews() {
    const QSize bounds = m_previewParent->size();
    const bool show2D = is2DKind(m_what), show3D = is3DKind(m_what), showMovie = isMovieKind(m_what);
    m_preview2d->setVisible(show2D);
    m_preview3d->setVisible(show3D);
    m_previewMovieParent->setVisible(showMovie);
    // Fits a shape into the room and centres it in the whole area. In an area of 360 by 240 the 3D
    // preview has 324 by 204: a picture of 1600 by 1200 becomes 272 by 204, placed at 44, 18. An
    // empty shape fills the room.
    auto fitted = [&bounds](QSize content, QSize room) {
        if (content.isEmpty())
            content = room;
        content.scale(room, Qt::KeepAspectRatio);
        return QRect(QPoint((bounds.width() - content.width()) / 2, (bounds.height() - content.height()) / 2), content);
    };
    // The plan waits until the view is visible, because the stored picture takes the size that the
    // area has at its first drawing.
    if (show2D && isVisible()) {
        m_preview2d->setGeometry(QRect(QPoint(), bounds));
        const QImage image = planPreview(m_what == 0 ? 1 : 5);
        m_preview2d->setPixmap(image.isNull() ? QPixmap()
                                              : QPixmap::fromImage(image.scaled(bounds, Qt::KeepAspectRatio,
                                                                                Qt::SmoothTransformation)));
    } else if (show3D) {
        const auto size = get3dViewSize();
        // Both an invalid typed size and the 0 by 0 of the current view give an empty shape, so
        // the preview fills its room.
        const QSize content = size && size->first > 0 ? QSize(size->first, size->second) : QSize();
        m_preview3d->setGeometry(fitted(content, bounds - QSize(36, 36)));
        m_preview3d->updateLayeredContent();
    } else if (showMovie) {
        const ShareVideoSize& row = getExportVideoCodecType(m_pano360, m_stereo, m_moviesQualitySelectedTag);
        // Round and stereo movies are previewed as a square on the base height, since the file's
        // full width and height don't describe the single view shown here.
        const QSize content = m_pano360 || m_stereo ? QSize(row.baseHeight, row.baseHeight) : QSize(row.width, row.height);
        m_previewMovieParent->setGeometry(QRect(QPoint(), bounds));
        const int slider = m_previewMovieSlider->sizeHint().height();
        // Leaves room for the slider and a gap of 15 below. With a slider 20 high, an area of 360
        // by 240 leaves 360 by 205, and a 1920 by 1080 movie becomes 360 by 202. It is then moved
        // from the middle to the top.
        QRect frame = fitted(content, bounds - QSize(0, 15 + slider));
        frame.moveTop(0);
        m_previewMovie->setGeometry(frame);
        m_previewMovieSlider->setGeometry(0, bounds.height() - slider, bounds.width(), slider);
        m_previewMovie->updateLayeredContent();
    }
}

void IExportViewController::cleanup() {
    // Running work is cancelled first, before its temporary file, the previews and the tracks are
    // let go.
    if (isWorking())
        onCancel();
    deleteTempFile();
    m_2dPlanCacheImg = QImage();
    m_2dElevationPlanCacheImg = QImage();
    if (m_preview3d)
        m_preview3d->destroy();
    if (m_previewMovie)
        m_previewMovie->destroy();
    // This also removes the null entry for the current view; collectCameras() puts it back at the
    // next opening, and until then the lists are empty and the handlers check their sizes.
    m_cameras.clear();
    m_movies.clear();
}

} // namespace quillo
