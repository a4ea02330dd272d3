/*
 * Lets the user lay out plans, elevations, the compass and camera pictures on sheets, and prints
 * them. Opening builds the widgets, collects what can be printed and starts a timer that makes one
 * preview a pass, so the window stays usable meanwhile. A finished preview goes to the list and to
 * the view controller, which knows the pictures by guid. Both closing buttons store the layout in
 * the project first. Going on to print also renders the used cameras again at print resolution,
 * then has a temporary view print the sheets through the same controller.
 */
#include "UI/Qt/Printing/IPrintingPanelController.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Graphics/CXColor.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Elevation/CView2DElevationRenderResourcer.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Printing/CPrintCollectionVisitor.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/App/IAlert.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/App/IProgressSheetController.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Printing/IPrintingPreviewCollectionView.h"
#include "UI/Qt/Printing/IPrintingView.h"
#include "UI/Qt/Printing/IPrintingViewController.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <OgreCamera.h>

#include <cmath>
#include <iterator>

namespace quillo {

using namespace zelkcore;

namespace {

// Previews of camera pictures are small renders; placed cameras are rendered again to print.
constexpr int kCameraPreviewWidth = 512;
constexpr int kCameraPreviewHeight = 384;
// A camera render that fails is tried on this many passes in all; then its preview is the
// placeholder of a picture that could not be drawn, and the previews go on.
constexpr int kCameraRenderAttempts = 5;
constexpr uint32_t kScreenshotDrawingState = 16;
constexpr float kDefaultFieldOfView = 1.0471976f;

QString text(const std::string& value) { return QString::fromStdString(value); }

// Points per model metre at the plan's drawing scale.
double pointsPerMetre(const CProject* project) {
    const CViewContext* plan = project ? project->getViewContext(PLAN_VIEW) : nullptr;
    const double scale = plan ? plan->getTargetScale() : 0.01;
    // A drawing scale of 0.01 gives 0.01 / 0.0254 * 72, about 28.35 points a metre. A scale that
    // is zero, negative or not finite counts as 0.01, so the sizes derived from it stay usable.
    return (std::isfinite(scale) && scale > 0 ? scale : 0.01) / 0.0254 * 72.0;
}

// No data, or data that is no PDF, gives a null picture, which callers take as "did not draw". The
// size replaces the PDF's own page size only when both sides are above 0.
IPrintingImage pdfImage(const std::shared_ptr<CXData>& pdf, const QSizeF& size) {
    if (!pdf || pdf->length() == 0)
        return IPrintingImage();
    IPrintingImage image =
        IPrintingImage::fromPdf(std::string(static_cast<const char*>(pdf->bytes()), pdf->length()));
    if (!image.isNull() && size.width() > 0 && size.height() > 0)
        image.setSize(size);
    return image;
}

// The picture of a plan's products within the bounds (none: their own), drawn once for the screen.
IPrintingImage planPicture(CProject* project, const std::vector<CObjPointer<CProduct>>& products, const CXRect& bounds,
                           const QSizeF& size) {
    // Fading is a setting of the project itself, so it is remembered, switched off for the drawing
    // and put back afterwards; otherwise the project would keep the printing value.
    const bool fading = project->getFadeLockedObjectsIn2D();
    project->setFadeLockedObjectsIn2D(false);
    CWalkman2D walkman(project);
    const std::shared_ptr<CXData> pdf = walkman.PDFDataForProducts(products, project->getViewContext(PLAN_VIEW), bounds,
                                                                   CXSize(), CXColor::clearColor());
    project->setFadeLockedObjectsIn2D(fading);
    return pdfImage(pdf, size);
}

// The picture of a queued elevation as it prints: drawn at a view context of its own, made from
// the queued element, with locked objects at full strength and the element's own choice of
// showing the products in the slice. Null when the elevation has no content or does not draw.
IPrintingImage elevationPicture(CProject* project, const CPrintCollectionVisitor::PanelHostInfo& host, double k) {
    if (!host.product)
        return IPrintingImage();
    const CViewContext* plan = project->getViewContext(PLAN_VIEW);
    CObjPointer<CViewContext> context(new CViewContext(ELEVATION_VIEW, plan ? plan->getTargetScale() : 0.01f));
    context->setInspectedProduct(host.product.get());
    context->setCurrentSide(host.side);
    context->setCurrentRoofSideIndex(host.roofSideIndex);
    context->setDrawMatrix(host.drawMatrix);
    context->setViewMode(int16_t(host.viewMode));
    const bool fading = project->getFadeLockedObjectsIn2D();
    const bool slice = project->getShowEVProductsInSlice();
    project->setFadeLockedObjectsIn2D(false);
    // The setting is touched only when the element's choice differs, and the same test guards
    // putting it back below. The two conditions have to stay alike, or the project keeps the
    // element's choice.
    if (slice != host.inSlice)
        project->setShowEVProductsInSlice(host.inSlice);
    CXRect content;
    {
        // The block limits the temporary view's life: it is set up, has its boxes updated and is
        // measured here, and is gone before the PDF is drawn. Only the measured rectangle is
        // carried out of it.
        CView2DElevationRenderResourcer view(project, context.get());
        view.setPrinting(true);
        view.reinitPanelHost();
        project->forceUpdateAllViewBoxes({&view});
        content = view.getContentRectForPrinting();
    }
    std::shared_ptr<CXData> pdf;
    // An elevation with no content can measure as empty or not finite. The result is kept in a
    // flag instead of returning at once, because the project's settings still have to be restored
    // below.
    const bool drawable = std::isfinite(content.origin.x) && std::isfinite(content.origin.y) &&
                          std::isfinite(content.size.width) && std::isfinite(content.size.height) &&
                          content.size.width > 0 && content.size.height > 0;
    if (drawable)
        pdf = CWalkman2D(project).PDFDataForProducts({}, context.get(), content, CXSize(), CXColor::clearColor());
    project->setFadeLockedObjectsIn2D(fading);
    if (slice != host.inSlice)
        project->setShowEVProductsInSlice(slice);
    // The last update ran with the temporary view and the element's slice setting. This one runs
    // after the view is gone and the settings are back, so the boxes don't stay as the printing
    // pass left them.
    project->forceUpdateAllViewBoxes({});
    if (!drawable)
        return IPrintingImage();
    return pdfImage(pdf, QSizeF(content.size.width * k, content.size.height * k));
}

// The list's icon: the preview scaled to fit 128 points, on white.
QIcon iconOf(const IPrintingImage& image) {
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::white);
    const QSizeF size = image.size();
    if (size.width() > 0 && size.height() > 0) {
        // Fitting to 124 leaves at least 2 pixels of white on each side. A 512 by 384 preview gets
        // the factor 0.242, is drawn at 124 by 93 and starts at (2, 17.5).
        const double factor = std::min(124.0 / size.width(), 124.0 / size.height());
        const QSizeF shown = size * factor;
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        image.draw(painter, QRectF(QPointF((128 - shown.width()) / 2, (128 - shown.height()) / 2), shown),
                   QRectF(QPointF(), size));
    }
    return QIcon(pixmap);
}

} // namespace

IPrintingPanelController::IPrintingPanelController(MyDocument* document, QWidget* parent)
    : QDialog(parent), m_document(document) {
    m_previews.reserve(20);
}

IPrintingPanelController::~IPrintingPanelController() {
    // The sheet view is a child widget, which the base class destroys after this object's own
    // members. The view controller therefore lets go of the view first, while both still exist.
    if (m_printingViewController)
        m_printingViewController->setPrintingView(nullptr);
}

void IPrintingPanelController::addPreviewImageTo(std::vector<PreviewImage>& previews, const IPrintingImage& image,
                                                 const IPrintingImage& imageForPrinting, const QString& title,
                                                 const QString& guid, bool resizable, bool removable) {
    previews.push_back({image, imageForPrinting, title, guid, resizable, removable});
}

// The first preview with the guid wins. When there is none the result is null and `resizable` is
// left untouched, so a caller should set it beforehand.
IPrintingImage IPrintingPanelController::imageByGuid(const QString& guid, bool* resizable) const {
    for (const PreviewImage& preview : m_previews) {
        if (preview.guid != guid)
            continue;
        if (resizable)
            *resizable = preview.resizable;
        return preview.image;
    }
    return IPrintingImage();
}

// --- Opening ---

void IPrintingPanelController::buildWindow() {
    // The view controller is created before the widgets that report to it and before the printer
    // row, which its printer controller builds. The connections below use the controller without a
    // check and rely on it living as long as the dialog.
    setWindowTitle(QString::fromStdString(CXLocalizedString("Page Layout")));
    setObjectName("PrintingPanel");
    m_previewCollectionView = new IPrintingPreviewCollectionView(this);
    m_previewCollectionView->setObjectName("PrintPreviews");
    m_previewCollectionView->setMinimumWidth(300);
    m_printArea = new QScrollArea(this);
    m_printArea->setObjectName("PrintSheets");
    // Created without a parent because the scroll area takes ownership in setWidget. With
    // widgetResizable off, the view keeps its own size and the area scrolls over it.
    m_printView = new IPrintingView;
    m_printView->setObjectName("PrintSheetView");
    m_printArea->setWidget(m_printView);
    m_printArea->setWidgetResizable(false);
    m_printingViewController = std::make_unique<IPrintingViewController>();
    m_printingViewController->setPrintingPanelController(this);

    IPrintingViewController::Controls controls;
    auto* addSheet = new QPushButton(QString::fromStdString(CXLocalizedString("Add Sheet")), this);
    auto* removeSheet = new QPushButton(QString::fromStdString(CXLocalizedString("Remove Sheet")), this);
    auto* zoom = new QSlider(Qt::Horizontal, this);
    zoom->setObjectName("PrintZoom");
    controls.addSheetBtn = addSheet;
    controls.removeSheetBtn = removeSheet;
    controls.zoomSlider = zoom;
    // The selected sheet's scale: one of the usual ones, or "nominator" on paper to "denominator"
    // in the model, which fitting a picture to a page also fills in.
    auto* scaleType = new QButtonGroup(this);
    auto* predefined = new QRadioButton(QString::fromStdString(CXLocalizedString("Scale")), this);
    predefined->setObjectName("PrintPredefinedScale");
    auto* custom = new QRadioButton(QString::fromStdString(CXLocalizedString("Custom")), this);
    custom->setObjectName("PrintCustomScale");
    scaleType->addButton(predefined, 0);
    scaleType->addButton(custom, 1);
    auto* scales = new QComboBox(this);
    scales->setObjectName("PrintScale");
    for (int row = 0; row < int(std::size(IPrintingViewController::kScales)); ++row) {
        const IPrintingViewController::PredefinedScale& scale = IPrintingViewController::kScales[row];
        scales->addItem(QStringLiteral("%1:%2").arg(QLatin1String(scale.nominator), QLatin1String(scale.denominator)), row);
    }
    auto* nominator = new QLineEdit(this);
    nominator->setObjectName("PrintScaleNominator");
    auto* denominator = new QLineEdit(this);
    denominator->setObjectName("PrintScaleDenominator");
    for (QLineEdit* field : {nominator, denominator})
        field->setMaximumWidth(70);
    auto* fitToPage = new QPushButton(QString::fromStdString(CXLocalizedString("Fit to Page")), this);
    fitToPage->setObjectName("PrintFitToPage");
    fitToPage->setToolTip(QString::fromStdString(
        CXLocalizedString("Sets the largest scale at which the selected picture fits on one page.")));
    controls.sheetScaleBtn = scales;
    controls.sheetScaleNominator = nominator;
    controls.sheetScaleDenominator = denominator;
    controls.scaleTypeSelector = scaleType;
    m_printingViewController->setControls(controls);
    // activated and idClicked come from the user's action, not from a change made in code, so the
    // controller can fill in the scale controls without being called back. The zoom slider's
    // valueChanged below differs: it also fires when code moves the slider.
    connect(scales, &QComboBox::activated, this, [this] { m_printingViewController->predefinedScaleChanged(); });
    connect(scaleType, &QButtonGroup::idClicked, this, [this] { m_printingViewController->scaleTypeChanged(); });
    // editingFinished comes on Return or when the field loses focus, so a half-typed number is not
    // taken as the scale.
    for (QLineEdit* field : {nominator, denominator})
        connect(field, &QLineEdit::editingFinished, this, [this] { m_printingViewController->customScaleText(); });
    connect(fitToPage, &QPushButton::clicked, this, [this] { m_printingViewController->fitToPage(); });
    connect(addSheet, &QPushButton::clicked, this, [this] { m_printingViewController->addSheet(); });
    connect(removeSheet, &QPushButton::clicked, this, [this] { m_printingViewController->removeSheet(); });
    connect(zoom, &QSlider::valueChanged, this, [this] { m_printingViewController->sliderZoomChanged(); });

    m_btnRemove = new QPushButton(QString::fromStdString(CXLocalizedString("Remove from Printing")), this);
    m_btnRemove->setObjectName("RemovePreview");
    m_btnRemove->setVisible(false);
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { deleteEVPreviewFromCollectionView(); });
    connect(m_previewCollectionView, &QListWidget::itemSelectionChanged, this, [this] {
        // The remove button shows only while exactly one picture is selected and that picture is a
        // queued elevation; storeys, the compass and cameras can't be taken off the list.
        const QList<QListWidgetItem*> selected = m_previewCollectionView->selectedItems();
        m_btnRemove->setVisible(selected.size() == 1 &&
                                canDeletePreviewImage(selected.front()->data(IPrintingPreviewCollectionView::kGuidRole).toString()));
    });

    m_btnCancel = new QPushButton(QString::fromStdString(CXLocalizedString("Cancel")), this);
    m_btnCancel->setObjectName("PrintCancel");
    m_btnNext = new QPushButton(QString::fromStdString(CXLocalizedString("Next")), this);
    m_btnNext->setObjectName("PrintNext");
    m_btnNext->setDefault(true);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_btnNext, &QPushButton::clicked, this, [this] { next(); });
    m_btnHelp = new QPushButton(QStringLiteral("?"), this);
    m_btnHelp->setObjectName("PrintHelp");
    m_btnHelp->setToolTip(QString::fromStdString(CXLocalizedString("Help")));
    connect(m_btnHelp, &QPushButton::clicked, this, [this] { helpPrint(); });

    auto* left = new QVBoxLayout;
    left->addWidget(m_previewCollectionView, 1);
    left->addWidget(m_btnRemove);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(addSheet);
    sheetRow->addWidget(removeSheet);
    sheetRow->addStretch(1);
    sheetRow->addWidget(new QLabel(QString::fromStdString(CXLocalizedString("Zoom")), this));
    sheetRow->addWidget(zoom);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(predefined);
    scaleRow->addWidget(scales);
    scaleRow->addWidget(custom);
    scaleRow->addWidget(nominator);
    scaleRow->addWidget(new QLabel(QStringLiteral(":"), this));
    scaleRow->addWidget(denominator);
    scaleRow->addWidget(fitToPage);
    scaleRow->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(m_printArea, 1);
    right->addLayout(sheetRow);
    right->addLayout(scaleRow);
    right->addWidget(m_printingViewController->printerController().createControls(this));
    auto* panes = new QHBoxLayout;
    panes->addLayout(left);
    panes->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_btnHelp);
    buttons->addStretch(1);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnNext);
    auto* all = new QVBoxLayout(this);
    all->addLayout(panes, 1);
    all->addLayout(buttons);
}

// Opens the dialog and returns without waiting for it to close. The object deletes itself, at once
// without a project and otherwise on closing, so it must be created with new and the caller must
// not rely on the pointer afterwards.
void IPrintingPanelController::beginModalSheetForWindow(QWidget* window) {
    CProject* project = m_document ? m_document->getProject() : nullptr;
    if (!project) {
        deleteLater();
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    // setParent with a new parent would drop the window flags and embed the dialog as a plain
    // child, so the flags are passed along with Qt::Dialog.
    if (window && parentWidget() != window)
        setParent(window, windowFlags() | Qt::Dialog);
    buildWindow();
    // The view is initialized before it gets its data source, and the controller learns of the
    // view last. Printing sets up its own view in the same order.
    m_printView->initialize(false);
    m_printView->setDataSource(m_printingViewController.get());
    m_printingViewController->setPrintingView(m_printView);

    // The engine camera stays null when there is no main window or no 3D view; the collector is
    // given that null as it is.
    const Ogre::Camera* engine = nullptr;
    if (IMainWindow* main = m_document->getMainWindowController())
        if (I3DView* view = main->get3DView())
            engine = view->camera();
    m_collectionVisitor = std::make_unique<CPrintCollectionVisitor>(project, engine);
    m_collectionVisitor->collect();
    QStringList guids;
    for (const std::string& id : m_collectionVisitor->allIds())
        guids << text(id);
    // These guids tell printing which pictures must be rendered again. The active 3D position is
    // no stored camera, so its fixed id is added by hand, under the same conditions as its
    // preview.
    if (m_collectionVisitor->activePositionIsOwnPicture() && !m_collectionVisitor->cameras().empty())
        m_camerasGuids << CPrintCollectionVisitor::kActive3DPositionId;
    for (const CPrintCollectionVisitor::CameraInfo& camera : m_collectionVisitor->cameras())
        m_camerasGuids << text(camera.id);
    m_printingViewController->initializeWithGuids(guids);
    // The first storey is handed over by id and size before its picture exists. Its preview is
    // made later from the same bound and factor, so the size given here matches the picture that
    // follows.
    if (!m_collectionVisitor->storeys().empty()) {
        const CPrintCollectionVisitor::StoreyInfo& first = m_collectionVisitor->storeys().front();
        const double k = pointsPerMetre(project);
        m_printingViewController->addFirstPrintingElement(
            text(first.id), QSizeF(first.bound.size.width * k, first.bound.size.height * k));
    }
    restoreWindowSize();
    // A single-shot timer with interval 0 fires once the event loop is free. Each timeout makes
    // one preview and starts the timer again unless all are done, so input and painting get their
    // turn between the slow drawings.
    m_previewTimer = new QTimer(this);
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(0);
    connect(m_previewTimer, &QTimer::timeout, this, [this] {
        if (!createPreviews())
            scheduleNextPreview();
    });
    // open() returns at once. The first preview is scheduled after it and is made from the event
    // loop, not inside this call.
    open();
    scheduleNextPreview();
}

void IPrintingPanelController::scheduleNextPreview() {
    // Does nothing once the previews are complete, and nothing before the timer exists.
    if (m_previewTimer && !m_previewsComplete)
        m_previewTimer->start();
}

void IPrintingPanelController::restoreWindowSize() {
    const CProject* project = m_document ? m_document->getProject() : nullptr;
    QSize size(1000, 700);
    if (project) {
        const CXSize stored = project->getPrintInfo().windowSize;
        // A stored size is used only when both sides are finite and at least 200; anything else,
        // such as a project with no size yet, opens at 1000 by 700.
        if (std::isfinite(stored.width) && std::isfinite(stored.height) && stored.width >= 200 && stored.height >= 200)
            size = QSize(int(stored.width), int(stored.height));
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect visible = screen->availableGeometry();
        // Both sides are cut to the screen, with 40 kept free in height: on an available area of
        // 1366 by 728, the default 1000 by 700 becomes 1000 by 688.
        size = size.boundedTo(QSize(visible.width(), visible.height() - 40));
    }
    resize(size);
}

// --- Previews ---

void IPrintingPanelController::addPreview(const IPrintingImage& image, const IPrintingImage& imageForPrinting,
                                          const QString& title, const QString& guid, bool resizable, bool removable) {
    // One picture goes to three places under the same guid: the dialog's own record, the visible
    // list and the view controller. Removing an elevation has to clear all three again.
    addPreviewImageTo(m_previews, image, imageForPrinting, title, guid, resizable, removable);
    if (m_previewCollectionView) {
        auto* item = new QListWidgetItem(iconOf(image), title);
        // The guid travels with the item and is how the selection is traced back to its picture.
        // The flags allow selecting and dragging, but neither editing the title nor dropping onto
        // the item.
        item->setData(IPrintingPreviewCollectionView::kGuidRole, guid);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        m_previewCollectionView->addItem(item);
    }
    if (m_printingViewController)
        m_printingViewController->imageCreated(image, imageForPrinting, resizable, guid);
}

// Makes at most one preview a call and returns true once nothing is left. The order is storeys,
// elevations, compass, active 3D position, cameras. A false result asks for another call, even
// when this one added nothing.
bool IPrintingPanelController::createPreviews() {
    CProject* project = m_document ? m_document->getProject() : nullptr;
    if (!project || !m_collectionVisitor) {
        m_previewsComplete = true;
        return true;
    }
    CPrintCollectionVisitor& visitor = *m_collectionVisitor;
    const double k = pointsPerMetre(project);
    if (!visitor.storeys().empty()) {
        // The entry is copied and taken off the queue before it is drawn. A storey that does not
        // draw is thus skipped, not tried again without end.
        const CPrintCollectionVisitor::StoreyInfo storey = visitor.storeys().front();
        visitor.storeys().erase(visitor.storeys().begin());
        const QSizeF size(storey.bound.size.width * k, storey.bound.size.height * k);
        const IPrintingImage picture = planPicture(project, storey.products, storey.bound, size);
        if (!picture.isNull())
            addPreview(picture, picture, text(storey.title), text(storey.id), false, false);
        return false;
    }
    if (!visitor.panelHosts().empty()) {
        const CPrintCollectionVisitor::PanelHostInfo host = visitor.panelHosts().front();
        visitor.panelHosts().erase(visitor.panelHosts().begin());
        // The placeholder for one that fails covers 6 by 3 metres of the model, about 170 by 85
        // points at a scale of 0.01.
        IPrintingImage picture = elevationPicture(project, host, k);
        // One that does not draw keeps its place in the list as the placeholder.
        if (picture.isNull())
            picture = IPrintingViewController::createReplacementImageWithSize(QSizeF(k * 6.0, k * 3.0), 1.0);
        if (!picture.isNull())
            addPreview(picture, picture, text(host.title), text(host.id), false, true);
        return false;
    }
    if (!visitor.compasses().empty()) {
        // Only the first compass gets a preview; the rest of the queue is dropped with it.
        const CPrintCollectionVisitor::CompassInfo compass = visitor.compasses().front();
        visitor.compasses().clear();
        if (compass.compass) {
            const CXRect bound = compass.compass->get2DBound();
            const QSizeF size(bound.size.width * k, bound.size.height * k);
            const IPrintingImage picture =
                planPicture(project, {CObjPointer<CProduct>(compass.compass.get())}, CXRect(), size);
            if (!picture.isNull())
                addPreview(picture, picture, text(compass.compass->getTitleName()), text(compass.id), false, false);
        }
        return false;
    }
    const QSize previewSize(kCameraPreviewWidth, kCameraPreviewHeight);
    // The active position has no queue entry to erase, so a flag records that it is done. Without
    // the flag this branch would be taken on each pass and the stored cameras would never be
    // reached.
    if (!visitor.cameras().empty() && visitor.activePositionIsOwnPicture() && !m_mainCamScreenShotMade) {
        const QString id = CPrintCollectionVisitor::kActive3DPositionId;
        IPrintingImage picture = renderCamera(id, previewSize, true);
        // A failed render changes nothing but the failure count, so the next pass comes back to
        // the same camera. Once it is given up, `picture` holds the placeholder and the code goes
        // on as after a success.
        if (picture.isNull() && !cameraRenderGivenUp(previewSize, picture))
            return false;
        m_failedCameraRenders = 0;
        m_mainCamScreenShotMade = true;
        addPreview(picture, IPrintingImage(), QString::fromStdString(CXLocalizedString("Active 3D Position")), id, true,
                   false);
        return false;
    }
    if (!visitor.cameras().empty()) {
        const CPrintCollectionVisitor::CameraInfo camera = visitor.cameras().front();
        IPrintingImage picture = renderCamera(text(camera.id), previewSize, true);
        if (picture.isNull() && !cameraRenderGivenUp(previewSize, picture))
            return false;
        m_failedCameraRenders = 0;
        // The camera moves to the previewed list instead of being dropped, because the final
        // render looks it up there by guid. It was copied above, since erasing ends the life of
        // the queue's entry.
        visitor.cameras().erase(visitor.cameras().begin());
        visitor.previewedCameras().push_back(camera);
        addPreview(picture, IPrintingImage(), text(camera.camera ? camera.camera->getTitleName() : std::string()),
                   text(camera.id), true, false);
        return false;
    }
    m_previewsComplete = true;
    return true;
}

// The first four failures in a row return false and leave the placeholder alone; the fifth fills
// it and returns true. The callers set the count back to 0 when they move on, so each camera gets
// its own attempts.
bool IPrintingPanelController::cameraRenderGivenUp(const QSize& previewSize, IPrintingImage& placeholder) {
    if (++m_failedCameraRenders < kCameraRenderAttempts)
        return false;
    placeholder = IPrintingViewController::createReplacementImageWithSize(QSizeF(previewSize), 1.0);
    return true;
}

// Renders either the live 3D position or a stored camera found by its guid, for a preview or for
// print. A null picture tells the caller that there was nothing to render or that the render
// failed.
IPrintingImage IPrintingPanelController::renderCamera(const QString& guid, const QSize& pixels, bool forPreview,
                                                      IProgressCallback* progress) const {
    CProject* project = m_document ? m_document->getProject() : nullptr;
    if (!project || pixels.width() <= 0 || pixels.height() <= 0)
        return IPrintingImage();
    // Created on the first render and kept for later ones. Since it is shared, the camera has to
    // be set before each screenshot, or the previous camera's position would carry over.
    if (!m_walkman)
        m_walkman = std::make_unique<CWalkman>(project, false);
    CWalkman& walkman = *m_walkman;
    float fov = kDefaultFieldOfView;
    if (guid == QLatin1String(CPrintCollectionVisitor::kActive3DPositionId)) {
        const Ogre::Camera* engine = nullptr;
        if (IMainWindow* main = m_document->getMainWindowController())
            if (I3DView* view = main->get3DView())
                engine = view->camera();
        const CViewContext* context = project->getViewContext(MODEL_VIEW);
        if (engine && context) {
            // This rotation takes x to -y, y to z and z to -x. Multiplying the engine's
            // orientation by its inverse converts between the two axis conventions; without it the
            // picture would be turned away from what the 3D view shows.
            const Ogre::Quaternion axes(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z,
                                        Ogre::Vector3::NEGATIVE_UNIT_X);
            const AdditionalCameraParameters parameters = context->getAdditionalCameraParameters();
            walkman.setCamera(engine->getDerivedPosition(), engine->getDerivedOrientation() * axes.Inverse(),
                              parameters, false);
            fov = parameters.m_fovY;
        }
    } else {
        const CCamera* found = nullptr;
        // Both lists are searched because a camera changes lists once its preview is made: during
        // previews it is still queued, and by print time it has usually moved.
        for (auto* list : {&m_collectionVisitor->cameras(), &m_collectionVisitor->previewedCameras()})
            for (const CPrintCollectionVisitor::CameraInfo& camera : *list)
                if (text(camera.id) == guid && camera.camera)
                    found = camera.camera.get();
        if (!found)
            return IPrintingImage();
        walkman.setCameraToCamera(found);
        fov = found->getCameraParameters().m_fovY;
    }
    const std::shared_ptr<CXImage> picture =
        walkman.createCXImageScreenshot(unsigned(pixels.width()), unsigned(pixels.height()), fov,
                                        kScreenshotDrawingState, EWalkmanFlags(forPreview ? 5 : 1), progress);
    const QImage image = MyDocument::imageOf(picture.get());
    if (image.isNull())
        return IPrintingImage();
    return IPrintingImage::fromImage(image);
}

// --- Elevations ---

bool IPrintingPanelController::canDeletePreviewImage(const QString& guid) const {
    return m_collectionVisitor && m_collectionVisitor->findEVPrintingElementIndex(guid.toStdString()) >= 0;
}

bool IPrintingPanelController::deleteEVPreviewFromCollectionView() {
    if (!m_previewCollectionView || !m_collectionVisitor)
        return false;
    const QList<QListWidgetItem*> selected = m_previewCollectionView->selectedItems();
    if (selected.size() != 1)
        return false;
    const QString guid = selected.front()->data(IPrintingPreviewCollectionView::kGuidRole).toString();
    const int index = m_collectionVisitor->findEVPrintingElementIndex(guid.toStdString());
    CProject* project = m_document ? m_document->getProject() : nullptr;
    // The project's element goes first. When the project refuses, or the index or project is
    // missing, the method stops here and the list, the record and the sheets stay as they were.
    if (index < 0 || !project || !project->removeEVPrintingElement(size_t(index)))
        return false;
    for (size_t i = 0; i < m_previews.size(); ++i)
        if (m_previews[i].guid == guid) {
            m_previews.erase(m_previews.begin() + std::ptrdiff_t(i));
            break;
        }
    // Deleting the item also takes it out of the list widget. The guid was copied before, so it
    // can still be used to clear the sheets.
    delete selected.front();
    m_printingViewController->removeAllSheetDataByGuid(guid);
    m_btnRemove->setVisible(false);
    return true;
}

// --- Closing ---

bool IPrintingPanelController::saveLayout() {
    // Returns true only when something was stored. The window size is part of the record, so
    // resizing the dialog alone counts as a change, while an unchanged layout leaves the project
    // untouched.
    CProject* project = m_document ? m_document->getProject() : nullptr;
    if (!project || !m_printingViewController)
        return false;
    CPrintInfo info;
    m_printingViewController->initPrintInfoForSave(&info);
    info.windowSize = CXSize(float(width()), float(height()));
    if (!(info != project->getPrintInfo()))
        return false;
    project->setPrintInfo(info);
    m_modified = true;
    return true;
}

// Cancel gives up printing, not the layout: the sheets are stored as on Next, and the document is
// told if that changed them. The timer is stopped first so that no further preview is made while
// the dialog closes.
void IPrintingPanelController::cancel() {
    m_canceled = true;
    if (m_previewTimer)
        m_previewTimer->stop();
    saveLayout();
    if (m_modified && m_document)
        m_document->updateChangeCount(0);
    reject();
}

// Stores the layout before the print dialog opens, so it is kept whatever happens there. Clearing
// the flag marks the change as already reported to the document.
void IPrintingPanelController::next() {
    m_canceled = false;
    if (m_previewTimer)
        m_previewTimer->stop();
    saveLayout();
    if (m_modified && m_document)
        m_document->updateChangeCount(0);
    m_modified = false;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("PrintDialog");
    // The order of the tests matters: nothing is printed unless the print dialog was accepted, and
    // m_canceled is read after printing, which sets it when the user stops the renders. A stop by
    // the user therefore shows no error.
    if (dialog.exec() == QDialog::Accepted && !printWithPrinter(printer) && !m_canceled) {
        // The layout is stored already; only the failure is told.
        IAlertQuestion failed;
        failed.message = CXLocalizedString("The document could not be printed.");
        if (printer.outputFormat() == QPrinter::PdfFormat)
            failed.informative = printer.outputFileName().toStdString();
        failed.critical = true;
        IAlert::run(parentWidget() ? parentWidget() : this, failed);
    }
    // The dialog closes in each case: after printing, after a failure and after the print dialog
    // was dismissed.
    accept();
}

void IPrintingPanelController::helpPrint() { IAppDelegate::showHelpWithAnchor("project_printing_html"); }

// Swaps in the print versions of the used pictures, then prints the sheets. False means failed or
// stopped, and m_canceled tells the two apart.
bool IPrintingPanelController::printWithPrinter(QPrinter& printer) {
    if (!m_printingViewController)
        return false;
    IPrintingViewController& controller = *m_printingViewController;
    m_canceled = false;
    const std::set<QString> used = controller.getAllUsedGuids();
    const float dpi = CSettings::getSingleton() ? CSettings::getSingleton()->APGetPrintDPI() : 300.0f;
    // Pixels a point for the camera renders: 300 dpi gives 300 / 72, about 4.17. A missing, zero,
    // negative or not finite setting counts as 300.
    const double factor = (std::isfinite(dpi) && dpi > 0 ? dpi : 300.0) / 72.0;
    QStringList cameras;
    for (const QString& guid : used) {
        // Cameras are set aside and rendered below. For other pictures the print version made with
        // the preview is handed over again, with no new drawing.
        if (m_camerasGuids.contains(guid)) {
            cameras << guid;
            continue;
        }
        for (const PreviewImage& preview : m_previews)
            if (preview.guid == guid && !preview.imageForPrinting.isNull())
                controller.setPrintingImageWithGuid(guid, preview.imageForPrinting);
    }
    // The final renders take a while: the window's progress sheet tells which one is made and
    // can stop them, and then nothing is printed.
    IMainWindow* window = m_document ? m_document->getMainWindowController() : nullptr;
    // The progress sheet is used only when there are cameras to render and a main window to show
    // it; otherwise the pointer stays null and each use below is guarded.
    IProgressSheetController* sheet = window && !cameras.isEmpty() ? window->getProgressController() : nullptr;
    if (sheet)
        sheet->beginModalProgressSheetForWindow(window, std::string());
    for (int i = 0; i < cameras.size(); ++i) {
        const QString& guid = cameras[i];
        if (sheet)
            sheet->setTitle(CXFormatLocalizedString("Creating screenshot %d of %d ...", i + 1, int(cameras.size())));
        const QSizeF shown = controller.getMaxImageSizeWithGuid(guid);
        // One render serves all placements of a camera, so it is made for the largest. Shown at
        // 360 by 270 points and 300 dpi, it gets 1500 by 1125 pixels.
        const QSize pixels(int(std::lround(shown.width() * factor)), int(std::lround(shown.height() * factor)));
        // A camera that fails to render prints its preview.
        const IPrintingImage picture = renderCamera(guid, pixels, false, sheet ? sheet->getCallback() : nullptr);
        if (!picture.isNull())
            controller.setPrintingImageWithGuid(guid, picture);
        // The sheet shows the renders done and answers whether the user stopped them.
        if (sheet && sheet->shouldCancelWhileSetProgress(float(i + 1) / float(cameras.size()))) {
            // The answer is read after a render, so stopping takes effect between cameras and
            // skips the remaining ones.
            m_canceled = true;
            break;
        }
    }
    // The sheet is ended before the cancel test returns, so that a stopped run does not leave it
    // standing over the window.
    if (sheet && sheet->isSheetUp())
        sheet->endModalProgressSheet();
    if (m_canceled)
        return false;
    // Printing uses a view of its own on the stack, initialized with true where the dialog's view
    // gets false. The controller is pointed at it for the time of printing.
    IPrintingView printing;
    printing.initialize(true);
    printing.setDataSource(&controller);
    controller.setPrintingView(&printing);
    printing.updateViewWithForseRedraw(true);
    const bool printed = printing.printLayout(printer);
    // The dialog's view is put back before the temporary one goes out of scope; otherwise the
    // controller would hold a pointer to a destroyed view. An early return added between the two
    // calls would have to do the same.
    controller.setPrintingView(m_printView);
    return printed;
}

} // namespace quillo
