#pragma once

#include "UI/Qt/Printing/IPrintingImage.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;
class QPushButton;
class QScrollArea;
class QTimer;

namespace zelkcore {
class CPrintCollectionVisitor;
class CWalkman;
class IProgressCallback;
}

namespace quillo {

class IPrintingPreviewCollectionView;
class IPrintingView;
class IPrintingViewController;
class MyDocument;

// The print dialog: the previews of the project's printable pictures beside the sheet layout.
// Previews are made one per pass of the event loop while the dialog is already usable.
class IPrintingPanelController : public QDialog {
public:
    // One printable picture of the project as the preview list offers it.
    struct PreviewImage {
        IPrintingImage image;
        IPrintingImage imageForPrinting;
        QString title;
        QString guid;
        bool resizable = false;
        bool removable = false;
    };

    explicit IPrintingPanelController(MyDocument* document, QWidget* parent = nullptr);
    ~IPrintingPanelController() override;

    MyDocument* mainDocument() const { return m_document; }

    static void addPreviewImageTo(std::vector<PreviewImage>& previews, const IPrintingImage& image,
                                  const IPrintingImage& imageForPrinting, const QString& title, const QString& guid,
                                  bool resizable, bool removable);
    std::vector<PreviewImage>& previews() { return m_previews; }
    // A copy of the preview's image with that id and its resizable flag; null when there is none.
    IPrintingImage imageByGuid(const QString& guid, bool* resizable = nullptr) const;

    // Finds the sources, lays out the stored sheets and shows the dialog modal to the window; the
    // previews follow. The dialog deletes itself when it closes.
    void beginModalSheetForWindow(QWidget* window);
    // Makes the next preview; true when none is left.
    bool createPreviews();
    bool previewsComplete() const { return m_previewsComplete; }

    // Whether the id names a queued elevation of the project.
    bool canDeletePreviewImage(const QString& guid) const;
    // Takes the selected elevation out of the project's queue, the list and every sheet.
    bool deleteEVPreviewFromCollectionView();

    // Stores the layout in the project, marking the document when it changed; true when it did.
    bool saveLayout();
    void cancel();
    void next();
    // Opens the help on printing.
    void helpPrint();
    // Renders the placed cameras at print resolution under the window's progress sheet and prints
    // the touched pages; false when nothing could be drawn (a PDF that cannot be written, say) or
    // when the user cancelled the renders (`wasCanceled`). The layout stays as it was.
    bool printWithPrinter(QPrinter& printer);

    IPrintingViewController& printingViewController() { return *m_printingViewController; }
    IPrintingPreviewCollectionView* previewCollectionView() const { return m_previewCollectionView; }
    IPrintingView* printView() const { return m_printView; }
    QPushButton* cancelButton() const { return m_btnCancel; }
    QPushButton* nextButton() const { return m_btnNext; }
    QPushButton* helpButton() const { return m_btnHelp; }
    bool wasCanceled() const { return m_canceled; }

private:
    void buildWindow();
    void scheduleNextPreview();
    void addPreview(const IPrintingImage& image, const IPrintingImage& imageForPrinting, const QString& title,
                    const QString& guid, bool resizable, bool removable);
    // Counts a failed preview render of the camera in turn; true when it is not to be tried again,
    // with the placeholder its preview shows instead.
    bool cameraRenderGivenUp(const QSize& previewSize, IPrintingImage& placeholder);
    IPrintingImage renderCamera(const QString& guid, const QSize& pixels, bool forPreview,
                                zelkcore::IProgressCallback* progress = nullptr) const;
    void restoreWindowSize();

    MyDocument* m_document;
    std::vector<PreviewImage> m_previews;
    QStringList m_camerasGuids;
    std::unique_ptr<zelkcore::CPrintCollectionVisitor> m_collectionVisitor;
    // The off-screen renderer of every camera picture, made with the first one: making one costs
    // more than a preview render.
    mutable std::unique_ptr<zelkcore::CWalkman> m_walkman;
    std::unique_ptr<IPrintingViewController> m_printingViewController;
    IPrintingPreviewCollectionView* m_previewCollectionView = nullptr;
    IPrintingView* m_printView = nullptr;
    QScrollArea* m_printArea = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QPushButton* m_btnHelp = nullptr;
    QTimer* m_previewTimer = nullptr;
    bool m_canceled = false;
    bool m_mainCamScreenShotMade = false;
    // Failed preview renders of the camera in turn.
    int m_failedCameraRenders = 0;
    bool m_modified = false;
    bool m_previewsComplete = false;
};

} // namespace quillo
