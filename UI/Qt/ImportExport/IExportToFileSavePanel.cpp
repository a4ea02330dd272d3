/*
 * Runs the export sheet: the user picks a kind, sets its options, sees a preview and names the
 * file, and the answer leaves as one IExportRequest for the main window. beginSheetForShare fills
 * the camera and track lists, switches to the asked kind and opens the dialog; endSheet closes it,
 * builds the request and either hands it on or calls the completion. switchToKind is the centre of
 * the class: it brings the options page, file filter, proposed name and preview in line with
 * m_exportWhatSelectionTag, which the other methods read. The option pages call back through
 * offerFileType and proposeFreeName when their own format changes. A non-empty m_completion marks
 * the sheet as open, and m_switching marks a kind change in progress.
 */
#include "UI/Qt/ImportExport/IExportToFileSavePanel.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/IAccessibleItemStates.h"
#include "UI/Qt/ImportExport/I2DExportAccessoryController.h"
#include "UI/Qt/ImportExport/I3DScreenshotAccessoryController.h"
#include "UI/Qt/ImportExport/IExport3DController.h"
#include "UI/Qt/ImportExport/IExportRequest.h"
#include "UI/Qt/ImportExport/IMovieExportAccessoryController.h"
#include "UI/Qt/ImportExport/IShareDialog3DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <OgreCamera.h>

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The preview area is fixed at 300 by 220 pixels, and every preview widget is placed inside it by
// hand, not by a layout.
constexpr int kPreviewWidth = 300;
constexpr int kPreviewHeight = 220;
// Taken once from each dimension, not from each edge: a 3D preview is bounded by 286 by 206, so a
// picture of full width keeps 7 pixels free on either side.
constexpr int k3DPreviewInset = 14;

// The English text is itself the lookup key, so changing a title in this file also changes the key
// its translations are found under.
QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// One entry of the kind popup. The tag is stored as the item's data, and code reads that data
// instead of the row's position, so rows can be reordered freely.
struct KindRow {
    int tag;
    const char* title;
};
// The tags are the numbers the panel tests for, the request carries and APLastExportWhat stores.
// Renumbering one would change the meaning of a value already in the settings.
constexpr KindRow kKinds[] = {
    {0, "2D Plan"},          {1, "2D Elevation"},       {2, "3D View"},           {21, "360\u00B0 Panorama"},
    {3, "Movie"},            {31, "360\u00B0 Movie"},    {32, "Stereo Movie"},     {33, "Stereo 360\u00B0 Movie"},
    {4, "3D Model"},
};

// An extension other than mov or m4v gets the mp4 filter. Each text must end in "(*.ext)", because
// extensionOfFilter reads the chosen type back out of it.
const char* movieFilterOf(const std::string& extension) {
    if (extension == "mov")
        return "QuickTime Movie (*.mov)";
    if (extension == "m4v")
        return "MPEG-4 Video (*.m4v)";
    return "MPEG-4 Movie (*.mp4)";
}

// The extension a filter names: "JPEG (*.jpg)" gives "jpg".
std::string extensionOfFilter(const std::string& filter) {
    // The last opening is searched for, so brackets earlier in a title do no harm. In "JPEG
    // (*.jpg)" the star is found at 5 and the closing bracket at 11, so the three characters from
    // 8 on are returned.
    const size_t star = filter.rfind("(*.");
    const size_t end = filter.rfind(')');
    // A filter without a "(*." part or a closing bracket after it gives an empty string, which
    // callers treat as having no extension.
    if (star == std::string::npos || end == std::string::npos || end < star + 3)
        return std::string();
    return filter.substr(star + 3, end - star - 3);
}

// The folder each kind offers first, and where it falls back to in the home folder.
const char* folderKeyOf(int kind) {
    return kind == 4 ? "APLastExportDir" : IMainWindow::isMovieKind(kind) ? "APLastVideoExportDir" : "APLastImageExportDir";
}

// Expects one of the keys that folderKeyOf returns; any other key falls back to Pictures.
const char* fallbackFolderOf(const char* key) {
    // Copied to a string so that the comparison is by text. Comparing the pointers would fail for
    // an equal key written as a literal in another source file.
    const std::string text = key;
    return text == "APLastExportDir" ? "Desktop" : text == "APLastVideoExportDir" ? "Movies" : "Pictures";
}

} // namespace

// Builds the panel hidden; beginSheetForShare opens it. Window modality blocks the main window
// beneath it, not the whole application.
IExportToFileSavePanel::IExportToFileSavePanel(IMainWindow* mainWindow) : QDialog(mainWindow), m_mainWindow(mainWindow) {
    setObjectName(QStringLiteral("ExportToFilePanel"));
    setWindowModality(Qt::WindowModal);
    buildView();
    changeTo2dPlan();
}

// Runs while the child widgets still exist, since Qt deletes them later, in the base class
// destructor. That is why cleanup can still reach the previews.
IExportToFileSavePanel::~IExportToFileSavePanel() { cleanup(); }

// Creates the widgets in a fixed order: option pages first, then the previews, then the file
// chooser. The signals are connected last, so the values set during construction do not run
// handlers on a half-built panel.
void IExportToFileSavePanel::buildView() {
    auto* layout = new QVBoxLayout(this);
    auto* kindRow = new QHBoxLayout;
    m_exportWhatPopup = new QComboBox(this);
    m_exportWhatPopup->setObjectName(QStringLiteral("exportWhatPopup"));
    for (const KindRow& row : kKinds)
        m_exportWhatPopup->addItem(localizedText(row.title), row.tag);
    // The movie kinds are greyed without a camera path: screen readers hear them disabled.
    IAccessibleItemStates::applyTo(m_exportWhatPopup->view());
    kindRow->addWidget(new QLabel(localizedText("Export:"), this));
    kindRow->addWidget(m_exportWhatPopup, 1);
    layout->addLayout(kindRow);
    m_movieNote = new QLabel(this);
    m_movieNote->setObjectName(QStringLiteral("movieKindsNote"));
    m_movieNote->setWordWrap(true);
    m_movieNote->setVisible(false);
    layout->addWidget(m_movieNote);

    auto* subView = new QHBoxLayout;
    m_exportOptionsRootView = new QStackedWidget(this);
    // Each picture and movie page gets this panel as its first argument, as the model page does,
    // so that it can call back. Such a call may arrive while m_savePanel is still null, which
    // offerFileType and proposeFreeName check for.
    m_export2DAccessoryController = new I2DExportAccessoryController(this, m_exportOptionsRootView);
    m_export3DAccessoryController = new I3DScreenshotAccessoryController(this, m_exportOptionsRootView);
    // This popup and the track popup below belong to their option pages. The panel only keeps
    // pointers to them, fills them and reads the chosen index.
    m_camerasPopup = m_export3DAccessoryController->getCamerasPopup();
    m_exportMovieAccessoryController = new IMovieExportAccessoryController(this, m_exportOptionsRootView);
    m_moviesPopup = m_exportMovieAccessoryController->getTracksPopup();
    m_export3DModelAccessoryController = new IExport3DController(this, m_mainWindow, m_exportOptionsRootView);
    // The casts give the braced list a single element type; four different widget classes would
    // not deduce to one.
    for (QWidget* page : {static_cast<QWidget*>(m_export2DAccessoryController),
                          static_cast<QWidget*>(m_export3DAccessoryController),
                          static_cast<QWidget*>(m_exportMovieAccessoryController),
                          static_cast<QWidget*>(m_export3DModelAccessoryController)})
        m_exportOptionsRootView->addWidget(page);
    subView->addWidget(m_exportOptionsRootView, 1);

    m_exportPreviewRootView = new QWidget(this);
    m_exportPreviewRootView->setObjectName(QStringLiteral("exportPreviewRootView"));
    m_exportPreviewRootView->setFixedSize(kPreviewWidth, kPreviewHeight);
    // The file chooser stays where it is when a kind shows no preview.
    QSizePolicy keepPlace = m_exportPreviewRootView->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_exportPreviewRootView->setSizePolicy(keepPlace);
    m_preview2d = new QLabel(m_exportPreviewRootView);
    m_preview2d->setAlignment(Qt::AlignCenter);
    m_preview2d->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    m_preview3d = new IShareDialog3DView(m_exportPreviewRootView);
    m_preview3d->setObjectName(QStringLiteral("preview3d"));
    m_previewMovieParent = new QWidget(m_exportPreviewRootView);
    m_previewMovieParent->setGeometry(0, 0, kPreviewWidth, kPreviewHeight);
    m_previewMovie = new IShareDialog3DView(m_previewMovieParent);
    m_previewMovie->setObjectName(QStringLiteral("previewMovie"));
    m_previewMovieSlider = new QSlider(Qt::Horizontal, m_previewMovieParent);
    m_previewMovieSlider->setRange(0, 100);
    // The slider takes its natural height from the bottom of the movie area. previewFrame
    // subtracts the same height, so the movie picture and the slider do not overlap.
    const int sliderHeight = m_previewMovieSlider->sizeHint().height();
    m_previewMovieSlider->setGeometry(0, kPreviewHeight - sliderHeight, kPreviewWidth, sliderHeight);
    subView->addWidget(m_exportPreviewRootView);
    layout->addLayout(subView);

    m_savePanel = new QFileDialog(this);
    m_savePanel->setObjectName(QStringLiteral("exportSavePanel"));
    // A QFileDialog is a window of its own by default. The plain widget flag turns it into a child
    // that the layout can hold.
    m_savePanel->setWindowFlags(Qt::Widget);
    // A native file dialog cannot be embedded in a layout, so Qt's own one has to be used.
    m_savePanel->setOption(QFileDialog::DontUseNativeDialog);
    m_savePanel->setAcceptMode(QFileDialog::AcceptSave);
    // Lets the user type a name that does not exist yet, which is the usual case for an export.
    m_savePanel->setFileMode(QFileDialog::AnyFile);
    layout->addWidget(m_savePanel, 1);

    // The activated signal comes only from the user's choice. The setCurrentIndex call in
    // switchToKind therefore does not lead back into this handler.
    connect(m_exportWhatPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { onSelectWhatPopup(); });
    // The view options' changes are answered on the next pass of the event loop.
    m_export3DAccessoryController->cameraHasChanged = [this] { QTimer::singleShot(0, this, [this] { cameraSelected(); }); };
    // The panel is the context object of these timers, so a call still waiting when the panel is
    // destroyed is dropped.
    m_export3DAccessoryController->sizeHasChanged = [this] { QTimer::singleShot(0, this, [this] { refreshPreview(); }); };
    m_export3DAccessoryController->formatHasChanged = [this] { QTimer::singleShot(0, this, [this] { viewFormatChanged(); }); };
    connect(m_moviesPopup, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { QTimer::singleShot(0, this, [this] { movieSelected(); }); });
    connect(m_previewMovieSlider, &QSlider::valueChanged, this, [this](int) { moviePreviewSliderMove(); });
    for (QComboBox* control : {m_exportMovieAccessoryController->sizeControl(),
                               m_exportMovieAccessoryController->codecControl()})
        if (control)
            connect(control, QOverload<int>::of(&QComboBox::activated), this,
                    [this](int) { QTimer::singleShot(0, this, [this] { refreshPreview(); }); });
    connect(m_savePanel, &QFileDialog::filterSelected, this, [this](const QString&) { filterChosen(); });
    // The embedded chooser ends through Save or its own Cancel, the dialog around it through
    // Escape or its close button. Both lead to endSheet, which ignores whichever comes second.
    connect(m_savePanel, &QFileDialog::finished, this, [this](int result) { endSheet(result); });
    connect(this, &QDialog::rejected, this, [this] { endSheet(0); });
}

// --- Kinds ---

void IExportToFileSavePanel::switchToKind(int kind) {
    // While this is set, filterChosen does nothing and offerFileType does not carry the typed name
    // over, because the kind's branch below proposes a fresh one.
    m_switching = true;
    for (int i = 0; i < m_exportWhatPopup->count(); ++i)
        if (m_exportWhatPopup->itemData(i).toInt() == kind)
            m_exportWhatPopup->setCurrentIndex(i);
    // Must be set before the branches run: offerFileType reads it, and viewFormatChanged, which
    // runs later, has to find kind and format in agreement so that it does not switch again.
    m_exportWhatSelectionTag = kind;
    std::vector<std::string> filters;
    m_filterCodes.clear();
    int selected = 0;
    if (kind == 0 || kind == 1) {
        setWindowTitle(localizedText(kind == 0 ? "Export 2D Plan" : "Export 2D Elevation Plan"));
        // The page is shown first, then the type is offered, then the name proposed. The name
        // depends on the suffix and allowed types that offerFileType has just stored.
        m_exportOptionsRootView->setCurrentWidget(m_export2DAccessoryController);
        offerFileType(m_export2DAccessoryController->getFileFilter(), m_export2DAccessoryController->getFileType());
        setFolderAndFreeName("APLastImageExportDir", "Pictures");
    } else if (kind == 2 || kind == 21) {
        setWindowTitle(localizedText("Export 3D View"));
        // The panorama is a kind of its own: the format follows the kind.
        const bool panorama = m_export3DAccessoryController->getFileType() == IMainWindow::kImagePanorama;
        // Leaving the panorama kind falls back to JPEG, while any other picture format already
        // chosen for the 3D view is kept.
        if (kind == 2 && panorama)
            m_export3DAccessoryController->setFileType(IMainWindow::kImageJPEG);
        else if (kind == 21 && !panorama)
            m_export3DAccessoryController->setFileType(IMainWindow::kImagePanorama);
        m_exportOptionsRootView->setCurrentWidget(m_export3DAccessoryController);
        offerFileType(m_export3DAccessoryController->getFileFilter(), m_export3DAccessoryController->getFileTypeString());
        setFolderAndFreeName("APLastImageExportDir", "Pictures");
    } else if (IMainWindow::isMovieKind(kind)) {
        setWindowTitle(localizedText("Record Video"));
        m_exportOptionsRootView->setCurrentWidget(m_exportMovieAccessoryController);
        // Two independent flags: the first is the full surround picture (31 and 33), the second is
        // stereo (32 and 33). Kind 3 clears both.
        m_exportMovieAccessoryController->setMovie360(kind == 31 || kind == 33, kind == 32 || kind == 33);
        const std::vector<std::string> types =
            kind == 3 ? std::vector<std::string>{"mov", "mp4", "m4v"} : std::vector<std::string>{"mp4", "mov"};
        const std::string chosen = m_exportMovieAccessoryController->getFileType();
        for (const std::string& type : types) {
            // Finds the row of the type chosen in the options. For kind 31 with "mov" chosen this
            // is 1; with "m4v", which that kind does not offer, it stays 0 and mp4 is selected.
            if (type == chosen)
                selected = int(filters.size());
            filters.push_back(movieFilterOf(type));
            m_filterCodes.push_back(0);
        }
        applyNameFilters(filters, selected);
        setFolderAndFreeName("APLastVideoExportDir", "Movies");
    } else if (kind == 4) {
        setWindowTitle(localizedText("Export 3D Model"));
        m_exportOptionsRootView->setCurrentWidget(m_export3DModelAccessoryController);
        // Proposes type and name through the model options themselves, so this branch has no call
        // to offerFileType or setFolderAndFreeName.
        m_export3DModelAccessoryController->setAllowedFiles();
        m_export3DModelAccessoryController->updateExportSource();
    }
    m_exportPreviewRootView->setVisible(kind != 4);
    m_switching = false;
    refreshPreview();
}

// Answers the user's choice in the kind popup. When a movie kind is picked but isMovieSelected
// says no, the current kind is switched to again, which also puts the popup back on its row.
void IExportToFileSavePanel::onSelectWhatPopup() {
    const int tag = m_exportWhatPopup->currentData().toInt();
    CXSettings::setIntValueForKey(tag, "APLastExportWhat");
    if (tag == 0 || tag == 1 || tag == 2 || tag == 21 || tag == 4 || (IMainWindow::isMovieKind(tag) && isMovieSelected()))
        switchToKind(tag);
    else
        switchToKind(m_exportWhatSelectionTag);
    cameraSelected();
    movieSelected();
}

// Offers several types at once, as the movie kinds need. The caller fills m_filterCodes with one
// entry per filter beforehand, and m_savePanel must already exist.
void IExportToFileSavePanel::applyNameFilters(const std::vector<std::string>& filters, int selected) {
    m_filters = filters;
    QStringList list;
    for (const std::string& filter : filters)
        list << QString::fromStdString(filter);
    m_savePanel->setNameFilters(list);
    // An index outside the list leaves the chooser on the filter it picked itself.
    if (selected >= 0 && selected < int(filters.size()))
        m_savePanel->selectNameFilter(list[selected]);
    // Read only after the filter is selected, because chosenFileType looks at the chooser's
    // current filter. From here on the allowed types hold just that extension.
    const std::string extension = chosenFileType();
    m_allowedTypes = extension.empty() ? std::vector<std::string>() : std::vector<std::string>{extension};
    m_folderType = false;
    m_savePanel->setDefaultSuffix(QString::fromStdString(extension));
}

// Replaces the filter list with a single type. The option pages call it when their format changes,
// and switchToKind calls it for the picture kinds.
void IExportToFileSavePanel::offerFileType(const std::string& filter, const std::string& extension) {
    // The options are made before the file chooser; the kind's switch offers their type again.
    if (!m_savePanel)
        return;
    const int kind = m_exportWhatSelectionTag;
    // A picture's typed name follows its new type; the model options propose their own names.
    const bool retype = !m_switching && kind != 4;
    // Name and old suffix are read before the filter and suffix are replaced. With "house.png"
    // typed and jpg offered, "house" is kept here and "house.jpg" is selected at the end.
    const QString typed = retype ? QFileInfo(m_savePanel->selectedFiles().value(0)).completeBaseName() : QString();
    const QString before = m_savePanel->defaultSuffix();
    m_filters = {filter};
    m_filterCodes = {0};
    m_savePanel->setNameFilters({QString::fromStdString(filter)});
    m_savePanel->selectNameFilter(QString::fromStdString(filter));
    m_allowedTypes = extension.empty() ? std::vector<std::string>() : std::vector<std::string>{extension};
    m_folderType = extension.empty();
    m_savePanel->setDefaultSuffix(QString::fromStdString(extension));
    // The field is rewritten only when the suffix really changes, so offering the same type again
    // leaves the user's text untouched. A folder type gets the bare name without a dot.
    if (retype && !typed.isEmpty() && before != m_savePanel->defaultSuffix())
        m_savePanel->selectFile(extension.empty() ? typed : typed + "." + QString::fromStdString(extension));
}

// With a key the chooser moves to that stored folder; without one it stays in the folder the user
// is looking at and only the name is renewed.
void IExportToFileSavePanel::proposeFreeName(const char* folderKey) {
    if (!m_savePanel)
        return;
    if (folderKey) {
        setFolderAndFreeName(folderKey, fallbackFolderOf(folderKey));
        return;
    }
    const std::string folder = m_savePanel->directory().absolutePath().toStdString();
    // A folder type has no extensions to compare, so it passes no list instead of an empty one.
    std::string name = m_folderType ? m_mainWindow->freeFilenameForDirectory(folder, "%@-%i", std::nullopt)
                                    : m_mainWindow->freeFilenameForDirectory(folder, "%@-%i", m_allowedTypes);
    // The suffix is added here so that the field shows the full file name. For a folder type the
    // suffix is empty and nothing is appended.
    if (!m_savePanel->defaultSuffix().isEmpty())
        name += "." + m_savePanel->defaultSuffix().toStdString();
    m_savePanel->selectFile(QString::fromStdString(name));
}

// Keeps the kind in step when the format is changed on the 3D page: choosing the panorama format
// under kind 2 moves to 21, and leaving it under 21 moves to 2. If both already agree nothing
// happens, which ends the round trip that switchToKind starts.
void IExportToFileSavePanel::viewFormatChanged() {
    const bool panorama = m_export3DAccessoryController->getFileType() == IMainWindow::kImagePanorama;
    const int kind = m_exportWhatSelectionTag;
    if ((kind == 2 && panorama) || (kind == 21 && !panorama))
        switchToKind(panorama ? 21 : 2);
}

// Follows the user's choice in the chooser's filter list. Models are left out because their type
// comes from the model options.
void IExportToFileSavePanel::filterChosen() {
    if (m_switching)
        return;
    const std::string extension = chosenFileType();
    const int kind = m_exportWhatSelectionTag;
    if (kind == 4)
        return;
    m_allowedTypes = extension.empty() ? std::vector<std::string>() : std::vector<std::string>{extension};
    m_savePanel->setDefaultSuffix(QString::fromStdString(extension));
    // The name stays the user's; only a proposal is brought in step with the new type.
    const QString typed = QFileInfo(m_savePanel->selectedFiles().value(0)).completeBaseName();
    // An empty name field gets a new proposal in the kind's stored folder, so the chooser may
    // change folder here as well.
    if (typed.isEmpty())
        setFolderAndFreeName(folderKeyOf(kind), fallbackFolderOf(folderKeyOf(kind)));
}

// Narrows or replaces the movie types on offer, with the first one selected. An empty list or a
// kind that is not a movie leaves the filters as they are.
void IExportToFileSavePanel::setAllowedFileTypes(const std::vector<std::string>& extensions) {
    if (!IMainWindow::isMovieKind(m_exportWhatSelectionTag) || extensions.empty())
        return;
    std::vector<std::string> filters;
    m_filterCodes.clear();
    for (const std::string& extension : extensions) {
        filters.push_back(movieFilterOf(extension));
        m_filterCodes.push_back(0);
    }
    applyNameFilters(filters, 0);
    // applyNameFilters has just reduced this to the first extension. The full list is put back so
    // that the next free name is asked for with all the offered types.
    m_allowedTypes = extensions;
}

// The chooser's selected filter is the only source for this; it is empty for a filter that names
// no extension.
std::string IExportToFileSavePanel::chosenFileType() const {
    return extensionOfFilter(m_savePanel->selectedNameFilter().toStdString());
}

EExportFormatType IExportToFileSavePanel::chosenModelFormat() const {
    return m_export3DModelAccessoryController->getExportFormatType();
}

// Tries the stored folder, then the fallback inside the home folder, then the home folder itself.
// With nothing stored for pictures that means Pictures in the home folder if it exists, else the
// home folder. The settings are only read here.
void IExportToFileSavePanel::setFolderAndFreeName(const char* folderKey, const char* fallback) {
    std::string folder = CXSettings::getStringValueForKey(folderKey, "");
    if (folder.empty() || !CXFileManager::directoryExistsAtPath(folder)) {
        folder = QDir::homePath().toStdString() + "/" + fallback;
        if (!CXFileManager::directoryExistsAtPath(folder))
            folder = QDir::homePath().toStdString();
    }
    // The directory is set before the name, because selectFile takes a bare name relative to the
    // chooser's current directory.
    m_savePanel->setDirectory(QString::fromStdString(folder));
    std::string name = m_folderType ? m_mainWindow->freeFilenameForDirectory(folder, "%@-%i", std::nullopt)
                                    : m_mainWindow->freeFilenameForDirectory(folder, "%@-%i", m_allowedTypes);
    if (!m_savePanel->defaultSuffix().isEmpty())
        name += "." + m_savePanel->defaultSuffix().toStdString();
    m_savePanel->selectFile(QString::fromStdString(name));
}

// --- Opening and ending ---

void IExportToFileSavePanel::collectCamerasAndMovies() {
    // The positions are noted before the popups are cleared and are restored at the end if they
    // still fit the new lists.
    const int cameraIndex = m_camerasPopup->currentIndex();
    const int movieIndex = m_moviesPopup->currentIndex();
    // The first camera is a null pointer standing for the "As Current View" row, so real cameras
    // start at index 1. Movies have no such row and start at 0.
    m_cameras.assign(1, CObjPointer<CCamera>());
    m_movies.clear();
    m_camerasPopup->clear();
    m_moviesPopup->clear();
    m_camerasPopup->addItem(localizedText("As Current View"));
    CProject* project = m_mainWindow->getProject();
    CSite* site = project ? project->getSite() : nullptr;
    // Cameras and tracks are the site's auxiliary products; older projects keep some among its products.
    for (const auto* list : {site ? &site->getProducts() : nullptr, site ? &site->getAuxiliaryProducts() : nullptr}) {
        // Without a project or site both pointers are null, which leaves the current view as the
        // sole camera and no movies.
        if (!list)
            continue;
        for (const CObjPointer<CProduct>& product : *list) {
            if (!product)
                continue;
            if (product->isKindOf(ECI_Camera)) {
                // The kind test just above is what makes the static cast valid. List entry and
                // popup row are added together to keep their indices equal.
                m_cameras.emplace_back(static_cast<CCamera*>(product.get()));
                m_camerasPopup->addItem(QString::fromStdString(product->getTitleName()));
            } else if (product->isKindOf(ECI_MovieTrack)) {
                m_movies.emplace_back(static_cast<CMovieTrack*>(product.get()));
                m_moviesPopup->addItem(QString::fromStdString(product->getTitleName()));
            }
        }
    }
    if (cameraIndex >= 0 && cameraIndex < m_camerasPopup->count())
        m_camerasPopup->setCurrentIndex(cameraIndex);
    if (movieIndex >= 0 && movieIndex < m_moviesPopup->count())
        m_moviesPopup->setCurrentIndex(movieIndex);
    // Has to come last, since it looks at whether m_movies is empty.
    updateMovieKinds();
}

// An empty result means that movies can be exported, so the text serves both as the test and as
// the message.
QString IExportToFileSavePanel::movieKindsReason() const {
    if (!m_movies.empty())
        return QString();
    return localizedText("A movie follows a camera path, and this project has none. Draw one in the plan with "
                         "Plan \u25B8 Camera Path, then export the movie.");
}

// Without a camera path the movie kinds show disabled, with the reason beside them.
void IExportToFileSavePanel::updateMovieKinds() {
    const QString reason = movieKindsReason();
    // A QComboBox uses a QStandardItemModel unless it is given another. With a different model the
    // cast yields null and the loop is skipped, leaving just the note.
    auto* model = qobject_cast<QStandardItemModel*>(m_exportWhatPopup->model());
    for (int i = 0; model && i < m_exportWhatPopup->count(); ++i)
        if (IMainWindow::isMovieKind(m_exportWhatPopup->itemData(i).toInt()))
            if (QStandardItem* item = model->item(i)) {
                item->setEnabled(reason.isEmpty());
                item->setToolTip(reason);
            }
    m_movieNote->setText(reason);
    m_movieNote->setVisible(!reason.isEmpty());
}

// Opens the sheet for a kind and keeps the completion until the export or the cancel has ended.
// The completion must be callable, because endSheet treats an empty one as no sheet being open.
void IExportToFileSavePanel::beginSheetForShare(int kind, std::function<void()> completion) {
    if (m_completion) {
        // One export at a time: the new request ends at once.
        if (completion)
            completion();
        return;
    }
    m_completion = std::move(completion);
    CProject* project = m_mainWindow->getProject();
    // The previews are bound on each opening, since they show the project the window holds at that
    // moment.
    if (project)
        for (IShareDialog3DView* preview : {m_preview3d, m_previewMovie})
            preview->bindToModelView(project, m_mainWindow->get3DController());
    collectCamerasAndMovies();
    // Tested after the lists are collected and before the switch: a movie request in a project
    // without a camera path opens as the 3D view instead.
    if (IMainWindow::isMovieKind(kind) && m_movies.empty())
        kind = 2;
    switchToKind(kind);
    // A track selected in the project takes precedence over the position that
    // collectCamerasAndMovies restored.
    if (IMainWindow::isMovieKind(kind) && project)
        if (CMovieTrack* selected = project->getCommands(false)->getSelectedMovieTrack())
            for (size_t i = 0; i < m_movies.size(); ++i)
                if (m_movies[i].get() == selected)
                    m_moviesPopup->setCurrentIndex(int(i));
    // Ending the last sheet hid the embedded chooser as a dialog does, so it has to be shown again
    // and its old result cleared.
    m_savePanel->setVisible(true);
    m_savePanel->setResult(0);
    open();
    // Filling the popups from code does not emit activated, so the preview cameras are brought in
    // line here by hand.
    cameraSelected();
    movieSelected();
}

// Ends the sheet once, with 0 for a cancel and anything else for Save.
void IExportToFileSavePanel::endSheet(int result) {
    if (!m_completion)
        return;
    // Taken out of the member before anything else, so a second end signal returns at the check
    // above and the completion cannot run twice.
    std::function<void()> completion = std::move(m_completion);
    // A moved-from std::function is not guaranteed to be empty, so the mark for an open sheet is
    // cleared explicitly.
    m_completion = nullptr;
    hide();
    // Comes before the request is built, because a typed extension can change both the chosen
    // format and the path.
    if (result != 0)
        followTypedExtension();
    // Built before the lists are cleared, as it looks up the chosen camera and track in them. The
    // request holds its own pointers to them afterwards.
    const IExportRequest request = makeRequest(result);
    // The plan may be edited before the next sheet, so the cached pictures last for one sheet
    // only.
    m_2dPlanCacheImg = QImage();
    m_2dElevationPlanCacheImg = QImage();
    // The lists hold products of this sheet only.
    m_cameras.clear();
    m_movies.clear();
    if (result == 0) {
        completion();
        return;
    }
    // A name the file system cannot take, or a folder that is not there, fails without writing.
    const std::string folder = CXFileManager::stringByDeletingLastPathComponent(request.path);
    const std::string name = CXFileManager::lastPathComponent(request.path);
    // An embedded null character would cut the path short in any call that takes a C string, and
    // "." and ".." name folders, not files.
    if (request.path.find('\0') != std::string::npos || name.empty() || name == "." || name == ".." ||
        !CXFileManager::directoryExistsAtPath(folder)) {
        // The completion waits until the result sheet calls back, so the caller does not go on
        // while the failure is still on screen.
        m_mainWindow->showExportResultSheet(false, std::string(), false, [completion](int) { completion(); });
        return;
    }
    // Save is the choice of this kind and format for the next export.
    if (request.kind == 0 || request.kind == 1) {
        m_export2DAccessoryController->savePreferences();
    } else if (request.kind == 2 || request.kind == 21) {
        m_export3DAccessoryController->savePreferences();
    } else if (IMainWindow::isMovieKind(request.kind)) {
        m_exportMovieAccessoryController->savePreferences();
    }
    // From here the window owns the completion and the panel holds nothing more of this export.
    m_mainWindow->exportHandlerWithRequest(request, std::move(completion));
}

// Collects the answer without changing the panel. Only the fields of the chosen kind are filled;
// the rest keep the defaults of IExportRequest.
IExportRequest IExportToFileSavePanel::makeRequest(int result) const {
    IExportRequest request;
    request.result = result;
    request.kind = m_exportWhatPopup->currentData().toInt();
    request.path = m_savePanel->selectedFiles().value(0).toStdString();
    // Taken from the chooser's filter at first, then replaced by the option page's own type for
    // the plan and elevation.
    request.fileType2D = chosenFileType();
    if (request.kind == 0 || request.kind == 1) {
        request.fileType2D = m_export2DAccessoryController->getFileType();
        request.encoder = m_export2DAccessoryController->getDictionary();
    } else if (request.kind == 2 || request.kind == 21) {
        I3DScreenshotAccessoryController& options = *m_export3DAccessoryController;
        request.imageType = request.kind == 21 ? int(IMainWindow::kImagePanorama) : options.getFileType();
        // A panorama has its own limit for a side, so the limit is picked by kind before both
        // sides are clamped.
        const int limit = request.kind == 21 ? IMainWindow::kMaxPanoramaSide : IMainWindow::kMaxExportSide;
        request.width = IMainWindow::clampedExportSide(options.getWidth(), limit);
        request.height = IMainWindow::clampedExportSide(options.getHeight(), limit);
        request.encoder = options.getDictionary();
        const int camera = m_camerasPopup->currentIndex();
        // Row 0 is the current view and leaves request.camera null.
        if (camera > 0 && camera < int(m_cameras.size()))
            request.camera = m_cameras[size_t(camera)];
    } else if (IMainWindow::isMovieKind(request.kind)) {
        const int movie = m_moviesPopup->currentIndex();
        // movieChosen stays false when no track is selected, while the sizes and attributes below
        // are still filled in.
        if (movie >= 0 && movie < int(m_movies.size()) && m_movies[size_t(movie)]) {
            request.movie = m_movies[size_t(movie)];
            request.movieChosen = true;
        }
        const IMovieExportAccessoryController& options = *m_exportMovieAccessoryController;
        request.movieWidth = IMainWindow::clampedExportSide(options.getWidth());
        request.movieHeight = IMainWindow::clampedExportSide(options.getHeight());
        request.baseHeight = IMainWindow::clampedExportSide(options.getBaseHeight(), IMainWindow::kMaxPanoramaSide);
        request.fps = options.getFPS();
        request.addImageAttributes = options.getAddImageAttributes();
        request.writeToFileAttributes = options.getWriteToFileAttributes();
    } else if (request.kind == 4) {
        const IExport3DController& options = *m_export3DModelAccessoryController;
        request.format = options.getExportFormatType();
        request.options = options.optionsOfFormat();
        request.source = options.exportSource();
        // Only the up axis is asked for here; the option mask has already come from
        // optionsOfFormat.
        options.getDaeOptions(nullptr, &request.upAxis);
        request.fbxVersion = options.exportFbxVersionStrTag();
        request.ribWidth = options.ribExportWidth();
        request.ribHeight = options.ribExportHeight();
        request.ribQuality = options.ribExportQuality();
        request.ribTerrain = options.getExportTerrain();
        request.ribBackground = options.getExportBackground();
    }
    return request;
}

namespace {

// The one spelling of a picture type that the formats name.
std::string usualExtension(const QString& suffix) {
    // Lower case first, so "JPEG" and "jpeg" both give "jpg" and can be compared with the formats'
    // own extensions.
    const std::string extension = suffix.toLower().toStdString();
    return extension == "jpeg" ? "jpg" : extension == "tiff" ? "tif" : extension;
}

} // namespace

// Lets an extension typed by the user choose the picture format, then makes sure the file name
// ends in the extension of the format that results. Movies and models are left alone.
void IExportToFileSavePanel::followTypedExtension() {
    const int kind = m_exportWhatSelectionTag;
    const bool plan = kind == 0 || kind == 1;
    if (!plan && kind != 2 && kind != 21)
        return;
    // Taken before the format is changed, because the change can come back through offerFileType
    // and rewrite the name field.
    const QFileInfo typed(m_savePanel->selectedFiles().value(0));
    if (typed.fileName().isEmpty())
        return;
    const std::string extension = usualExtension(typed.suffix());
    // Under kind 21 a typed extension does not change the format, since the panorama is tied to
    // its kind; the name is still adjusted below.
    if (!extension.empty()) {
        if (plan)
            m_export2DAccessoryController->chooseFileTypeWithExtension(extension);
        else if (kind == 2)
            m_export3DAccessoryController->chooseFileTypeWithExtension(extension);
    }
    const std::string chosen = plan ? m_export2DAccessoryController->getFileType()
                                    : m_export3DAccessoryController->getFileTypeString();
    if (chosen.empty())
        return;
    // The chosen format renames a proposal; the name typed with that format's extension stays.
    if (chosen == extension) {
        m_savePanel->selectFile(typed.filePath());
        return;
    }
    // A name without a suffix is used whole, and trailing dots are dropped: "house." with PNG
    // chosen becomes "house.png", not "house..png".
    QString base = typed.suffix().isEmpty() ? typed.fileName() : typed.completeBaseName();
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    if (base.isEmpty())
        return;
    // The path is rebuilt in the folder of the typed name, so a folder typed along with it is
    // kept.
    m_savePanel->selectFile(typed.dir().filePath(base + "." + QString::fromStdString(chosen)));
}

// --- Previews ---

QSize IExportToFileSavePanel::fitSize(QSize size, QSize bound) {
    const float w = float(size.width()), h = float(size.height());
    const float bw = float(bound.width()), bh = float(bound.height());
    // A side of zero or less has no proportions and would lead to a division by zero, so the bound
    // itself is returned, with negative sides raised to 0.
    if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0)
        return QSize(std::max(0, bound.width()), std::max(0, bound.height()));
    // The shape is wider than the bound, so the width decides. A 1920 by 1080 picture in 286 by
    // 206 gives a height of 160.875, hence 286 by 161.
    if (w / h > bw / bh)
        return QSize(int(std::floor(bw + 0.5f)), int(std::floor(h * bw / w + 0.5f)));
    return QSize(int(std::floor(w * bh / h + 0.5f)), int(std::floor(bh + 0.5f)));
}

// Places the picture in the middle of the container with the proportions of the file to be
// exported. Kinds without such a size get the whole container.
QRect IExportToFileSavePanel::previewFrame(QSize container) const {
    const int W = container.width(), H = container.height();
    const int kind = m_exportWhatSelectionTag;
    QSize size(W, H);
    if (IMainWindow::isMovieKind(kind)) {
        const int S = m_previewMovieSlider->height();
        int w = m_exportMovieAccessoryController->getWidth();
        int h = m_exportMovieAccessoryController->getHeight();
        // These kinds take their proportions from the base height alone: 4 to 3 for kind 32, so
        // 720 gives 960 by 720, and a square for 31 and 33.
        if (kind == 31 || kind == 32 || kind == 33) {
            h = m_exportMovieAccessoryController->getBaseHeight();
            w = kind == 32 ? 4 * h / 3 : h;
        }
        // A width or height of 0 is replaced by that side of the space above the slider.
        size = fitSize(QSize(w > 0 ? w : W, h > 0 ? h : H - S), QSize(W, H - S));
    } else if (kind == 2 || kind == 21) {
        const int w = m_export3DAccessoryController->getWidth(), h = m_export3DAccessoryController->getHeight();
        const QSize bound(W - k3DPreviewInset, H - k3DPreviewInset);
        size = fitSize(QSize(w > 0 ? w : bound.width(), h > 0 ? h : bound.height()), bound);
    }
    // A 286 by 161 picture in the 300 by 220 container starts at x 7 and y 30, as the spare 29.5
    // pixels above it are rounded up.
    return QRect(int(std::floor((W - size.width()) / 2.0)), int(std::ceil((H - size.height()) / 2.0)), size.width(),
                 size.height());
}

// Draws a plan picture once per sheet and then serves it from the cache. Mode 1 has a cache of its
// own and any other mode uses the elevation's.
QImage IExportToFileSavePanel::planPreview(int mode) {
    QImage& cache = mode == 1 ? m_2dPlanCacheImg : m_2dElevationPlanCacheImg;
    // If there is no document or the drawing gives a null image, the cache stays null and the next
    // call tries again.
    if (cache.isNull())
        if (MyDocument* document = m_mainWindow->getDocument()) {
            const std::shared_ptr<CXImage> image = document->generateThumbnailWithMode(mode, 0, 0);
            cache = MyDocument::imageOf(image.get());
        }
    return cache;
}

// Shows the preview that belongs to the current kind and hides the others; the model kind shows
// none. It is called after each change of kind, size or camera that alters the picture.
void IExportToFileSavePanel::refreshPreview() {
    const int kind = m_exportWhatSelectionTag;
    const bool is2D = kind == 0 || kind == 1, is3D = kind == 2 || kind == 21, isMovie = IMainWindow::isMovieKind(kind);
    m_preview2d->setVisible(is2D);
    m_preview3d->setVisible(is3D);
    m_previewMovieParent->setVisible(isMovie);
    const QSize container = m_exportPreviewRootView->size();
    // The plan is drawn only while the panel is visible, so switching kinds before the sheet opens
    // does not cost a drawing.
    if (is2D && isVisible()) {
        const QImage image = planPreview(kind == 0 ? 1 : 5);
        // Only pictures larger than the container are scaled, down and in proportion; a smaller
        // one is shown at its own size, centred by the label.
        m_preview2d->setPixmap(image.isNull() ? QPixmap()
                                              : QPixmap::fromImage(image.width() > container.width() ||
                                                                           image.height() > container.height()
                                                                       ? image.scaled(container, Qt::KeepAspectRatio,
                                                                                      Qt::SmoothTransformation)
                                                                       : image));
    } else if (is3D) {
        m_preview3d->setGeometry(previewFrame(container));
        m_preview3d->updateLayeredContent();
    } else if (isMovie) {
        QRect frame = previewFrame(container);
        // previewFrame centres in the full height, so the frame is moved up by half the slider.
        // With a slider 20 high, a 200 high picture moves from y 10 to y 0 and ends where the
        // slider begins.
        frame.translate(0, -m_previewMovieSlider->height() / 2);
        m_previewMovie->setGeometry(frame);
        m_previewMovie->updateLayeredContent();
    }
}

// Points the 3D preview at the chosen camera, or back at the window's view for row 0 and for an
// index outside the list.
void IExportToFileSavePanel::cameraSelected() {
    CProject* project = m_mainWindow->getProject();
    if (!project)
        return;
    const int index = m_camerasPopup->currentIndex();
    if (index > 0 && index < int(m_cameras.size()) && m_cameras[size_t(index)])
        m_preview3d->lookThroughCamera(m_cameras[size_t(index)].get());
    else
        m_preview3d->resetCameraToViewContext();
    // Under other kinds this preview is hidden; its camera is set all the same and is ready when
    // the kind changes.
    if (m_exportWhatSelectionTag == 2 || m_exportWhatSelectionTag == 21)
        refreshPreview();
}

// The slider keeps its place when the track changes, so the new track is shown at the same
// fraction of its length.
void IExportToFileSavePanel::movieSelected() { moviePreviewSliderMove(); }

// Moves the movie preview to the point on the chosen track that the slider stands for, and does
// nothing without a project or a track.
void IExportToFileSavePanel::moviePreviewSliderMove() {
    CProject* project = m_mainWindow->getProject();
    const int index = m_moviesPopup->currentIndex();
    if (!project || index < 0 || index >= int(m_movies.size()) || !m_movies[size_t(index)])
        return;
    const CMovieTrack* track = m_movies[size_t(index)].get();
    MovieFrame frame;
    frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
    // The slider runs from 0 to 100 as a percentage of the track: at 25 on a track of 40 seconds
    // the time is 10 seconds.
    const float time = track->getTotalTime() * float(m_previewMovieSlider->value()) * 0.01f;
    // If the track gives no frame for that time, the preview keeps its last camera.
    if (track->getFrameForTime(time, frame))
        m_previewMovie->setCamera(frame.m_position, frame.m_absoluteLookRotation, track->getCameraParameters());
    if (IMainWindow::isMovieKind(m_exportWhatSelectionTag))
        refreshPreview();
}

// Shuts down both 3D previews and lets go of the cached pictures and of the cameras and tracks the
// lists hold.
void IExportToFileSavePanel::cleanup() {
    if (m_preview3d)
        m_preview3d->destroy();
    if (m_previewMovie)
        m_previewMovie->destroy();
    m_2dPlanCacheImg = QImage();
    m_2dElevationPlanCacheImg = QImage();
    m_cameras.clear();
    m_movies.clear();
}

} // namespace quillo
