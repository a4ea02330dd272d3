#pragma once

#include "Core/Export/CBaseExporter.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/ImportExport/IExportOptionsSavePanel.h"
#include "UI/Qt/ImportExport/IMovieExportSavePanel.h"

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QFileDialog;
class QLabel;
class QSlider;
class QStackedWidget;

namespace quillo {

class I2DExportAccessoryController;
class I3DScreenshotAccessoryController;
class IExport3DController;
class IMainWindow;
class IMovieExportAccessoryController;
class IShareDialog3DView;
struct IExportRequest;

// The one export panel of a document window: a popup of export kinds, the options of the chosen
// kind, a live preview and the file chooser, window-modal on the window. Each kind offers its own
// file types, folder and a free file name; on Save it hands what was chosen to the window's
// export, on Cancel it ends the export. It writes no file itself.
class IExportToFileSavePanel : public QDialog, public IMovieExportSavePanel, public IExportOptionsSavePanel {
public:
    explicit IExportToFileSavePanel(IMainWindow* mainWindow);
    ~IExportToFileSavePanel() override;

    // Opens the panel on the kind; a movie kind without movie tracks opens the 3D view instead.
    // The completion ends the export's activity: called once, by the panel on Cancel or by the
    // window's export on Save.
    void beginSheetForShare(int kind, std::function<void()> completion);
    // Ends the sheet as the file chooser's answer would: 0 Cancel, 1 Save.
    void endSheet(int result);

    void switchToKind(int kind);
    void changeTo2dPlan() { switchToKind(0); }
    void changeTo2dElevationPlan() { switchToKind(1); }
    void changeTo3dView(int kind) { switchToKind(kind); }
    void changeToMovie(int kind) { switchToKind(kind); }
    void changeTo3DModel() { switchToKind(4); }
    int exportWhatSelectionTag() const { return m_exportWhatSelectionTag; }
    // The kind popup's choice: switches and remembers the kind for the next export.
    void onSelectWhatPopup();
    void cameraSelected();
    void movieSelected();
    void moviePreviewSliderMove();
    bool isMovieSelected() const { return !m_movies.empty(); }

    // The file types offered; the movie options narrow them to their codec's.
    void setAllowedFileTypes(const std::vector<std::string>& extensions) override;
    void offerFileType(const std::string& filter, const std::string& extension) override;
    void proposeFreeName(const char* folderKey) override;
    const std::vector<std::string>& allowedFileTypes() const { return m_allowedTypes; }
    // The file type of the chosen name filter ("jpg", "obj", ...).
    std::string chosenFileType() const;
    // The model format of the chosen filter; only for the 3D model kind.
    zelkcore::EExportFormatType chosenModelFormat() const;
    // What Save hands over now.
    IExportRequest makeRequest(int result) const;
    // Brings a picture's typed name and its format in step, as Save does first: a typed extension
    // of an offered format chooses that format; any other is replaced by the chosen format's.
    void followTypedExtension();
    // Why the movie kinds cannot be chosen now; empty while the project has a camera path.
    QString movieKindsReason() const;
    QLabel* movieNote() const { return m_movieNote; }

    // The image size fitted into a bound, as the preview shows it.
    static QSize fitSize(QSize size, QSize bound);
    // The preview's frame in a container of that size for the current kind.
    QRect previewFrame(QSize container) const;
    // Refreshes the preview of the current kind.
    void refreshPreview();

    QFileDialog* savePanel() const { return m_savePanel; }
    QComboBox* exportWhatPopup() const { return m_exportWhatPopup; }
    QComboBox* camerasPopup() const { return m_camerasPopup; }
    IMovieExportAccessoryController* movieOptions() const { return m_exportMovieAccessoryController; }
    I2DExportAccessoryController* planOptions() const { return m_export2DAccessoryController; }
    I3DScreenshotAccessoryController* viewOptions() const { return m_export3DAccessoryController; }
    IExport3DController* modelOptions() const { return m_export3DModelAccessoryController; }
    QLabel* preview2D() const { return m_preview2d; }
    IShareDialog3DView* preview3D() const { return m_preview3d; }
    IShareDialog3DView* previewMovie() const { return m_previewMovie; }
    QSlider* previewMovieSlider() const { return m_previewMovieSlider; }
    const std::vector<zelkcore::CObjPointer<zelkcore::CCamera>>& cameras() const { return m_cameras; }
    const std::vector<zelkcore::CObjPointer<zelkcore::CMovieTrack>>& movies() const { return m_movies; }
    // Releases the engine parts of the previews.
    void cleanup();

private:
    void buildView();
    void collectCamerasAndMovies();
    void updateMovieKinds();
    void setFolderAndFreeName(const char* folderKey, const char* fallback);
    void applyNameFilters(const std::vector<std::string>& filters, int selected);
    void filterChosen();
    void viewFormatChanged();
    QWidget* previewRoot() const { return m_exportPreviewRootView; }
    QImage planPreview(int mode);

    IMainWindow* m_mainWindow;
    QComboBox* m_exportWhatPopup = nullptr;
    QLabel* m_movieNote = nullptr;
    QStackedWidget* m_exportOptionsRootView = nullptr;
    I2DExportAccessoryController* m_export2DAccessoryController = nullptr;
    I3DScreenshotAccessoryController* m_export3DAccessoryController = nullptr;
    IExport3DController* m_export3DModelAccessoryController = nullptr;
    IMovieExportAccessoryController* m_exportMovieAccessoryController = nullptr;
    QWidget* m_exportPreviewRootView = nullptr;
    QLabel* m_preview2d = nullptr;
    IShareDialog3DView* m_preview3d = nullptr;
    QWidget* m_previewMovieParent = nullptr;
    IShareDialog3DView* m_previewMovie = nullptr;
    QSlider* m_previewMovieSlider = nullptr;
    QComboBox* m_camerasPopup = nullptr;
    QComboBox* m_moviesPopup = nullptr;
    QFileDialog* m_savePanel = nullptr;
    std::vector<zelkcore::CObjPointer<zelkcore::CCamera>> m_cameras;
    std::vector<zelkcore::CObjPointer<zelkcore::CMovieTrack>> m_movies;
    QImage m_2dPlanCacheImg;
    QImage m_2dElevationPlanCacheImg;
    std::vector<std::string> m_allowedTypes;
    // The model kind offers a folder the writer makes: free names look for any item of the name.
    bool m_folderType = false;
    // The name filters offered now and the file type or format each stands for.
    std::vector<std::string> m_filters;
    std::vector<int> m_filterCodes;
    int m_exportWhatSelectionTag = -1;
    std::function<void()> m_completion;
    bool m_switching = false;
};

} // namespace quillo
