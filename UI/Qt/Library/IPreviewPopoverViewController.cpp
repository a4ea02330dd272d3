/*
 * Shows one 3D view fed from two sources: library objects read into a project this class owns, and
 * products framed inside a document's project. The setup methods attach the right project to
 * m_modelView and, once the content is in place, let updatePreviewAnimation decide about the
 * orbit. The timer is started only when the stored setting is on and the window is visible, and
 * hiding the window stops it. The private project stays loaded between showings.
 */
#include "UI/Qt/Library/IPreviewPopoverViewController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Materials/CMaterialObjectGuidHelper.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CQtHandlerGuard.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Library/ILibrary3DPreview.h"
#include "UI/Qt/Library/ILibraryPreviewProject.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPreviewSide = 256;
constexpr int kGap = 4;

QToolButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setAutoRaise(true);
    return button;
}

} // namespace

IPreviewPopoverViewController::IPreviewPopoverViewController(QWidget* parent)
    : IPopoverContentViewCustomizedBackground(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName("PreviewPopover");
    // Frameless, but named for the window list.
    setWindowTitle(tr("3D Preview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_modelView = new ILibrary3DPreview(this);
    m_modelView->setObjectName("modelView");
    m_modelView->setFixedSize(kPreviewSide, kPreviewSide);

    QToolButton* closer = makeButton(this, "cameraCloser", "+");
    closer->setProperty("tag", 0);
    QToolButton* farther = makeButton(this, "cameraFarther", QString::fromUtf8("\u2212"));
    farther->setProperty("tag", 1);
    auto* orbit = makeButton(this, "cameraFly", QString::fromUtf8("\u21bb"));
    orbit->setProperty("tag", 2);
    orbit->setCheckable(true);
    m_orbitSwitch = orbit;
    m_closeButton = makeButton(this, "closeButton", QString::fromUtf8("\u00d7"));
    // The switch shows "on" while the orbit is off: pressing it starts the orbit.
    orbit->setChecked(!CXSettings::getBoolValueForKey(kAnimateKey, false));

    connect(closer, &QToolButton::clicked, this, [this] {
        if (CView3DResourcer* controller = m_modelView->getPreviewController())
            controller->previewCameraCloser();
    });
    connect(farther, &QToolButton::clicked, this, [this] {
        if (CView3DResourcer* controller = m_modelView->getPreviewController())
            controller->previewCameraFarther();
    });
    connect(orbit, &QToolButton::clicked, this, [this] { toggleCameraFly(); });
    // With onClose set, the button leaves the hiding to the callback, which has to call
    // closePopover itself if the window is to go.
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        if (onClose)
            onClose();
        else
            closePopover();
    });
    m_cameraTimer.setInterval(kOrbitIntervalMs);
    connect(&m_cameraTimer, &QTimer::timeout, this,
            [this] { callQtHandler("preview popover orbit", [&] { m_modelView->updateCamera(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(closer);
    buttons->addWidget(farther);
    buttons->addWidget(orbit);
    buttons->addStretch();
    buttons->addWidget(m_closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(m_modelView);
    layout->addLayout(buttons);
}

// The view lets go of its project before the private one is destroyed, since m_modelView is a
// child widget and outlives this body. Once the engine is gone, only the reference is dropped.
IPreviewPopoverViewController::~IPreviewPopoverViewController() {
    stopCameraTimer();
    m_modelView->clearPreview();
    if (m_project && isOgreAlive()) {
        CXOgreLockGuard lock;
        m_project->destroy();
    }
    m_project.reset();
}

// ---- Placing ---------------------------------------------------------------------------------------

QRect IPreviewPopoverViewController::clampedToBounds(QRect rect, const QRect& bounds) {
    // The lower edge is y plus height, because QRect::bottom() is one less. With bounds from 0 to
    // 300, a cell 40 high at 280 would end at 320 and moves up to 260; one at -10 moves down to 0.
    // A cell taller than the bounds that overruns the lower edge is aligned there, with its top
    // above the bounds.
    if (rect.y() + rect.height() > bounds.y() + bounds.height())
        rect.moveTop(bounds.y() + bounds.height() - rect.height());
    else
        rect.moveTop(std::max(rect.y(), bounds.y()));
    return rect;
}

bool IPreviewPopoverViewController::showBeside(QRect rect, QWidget* view) {
    if (!view || rect.isEmpty())
        return false;
    QRect bounds = view->rect();
    // Inside a scroll area the view can be larger than the parent it is seen through, so the
    // parent's rectangle, mapped into the view's coordinates, limits the fallback used when the
    // visible region is empty.
    if (QWidget* parent = view->parentWidget())
        bounds = bounds.intersected(QRect(view->mapFrom(parent, QPoint(0, 0)), parent->size()));
    rect = clampedToBounds(rect, view->visibleRegion().isEmpty() ? bounds : view->visibleRegion().boundingRect());
    const QRect global(view->mapToGlobal(rect.topLeft()), rect.size());
    adjustSize();
    const QSize size = sizeHint().expandedTo(minimumSizeHint());
    // For a cell starting at x = 500 and a window 268 wide, the left edge becomes 500 - 4 - 268 =
    // 228.
    QPoint origin(global.left() - kGap - size.width(), global.center().y() - size.height() / 2);
    if (const QScreen* screen = view->screen()) {
        const QRect available = screen->availableGeometry();
        // The left side is preferred; without room there the window goes to the right.
        if (origin.x() < available.left())
            origin.setX(global.right() + kGap);
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires, when the window is taller than the available area; it then starts at the top.
        origin.setY(std::clamp(origin.y(), available.top(), std::max(available.top(), available.bottom() - size.height())));
    }
    const bool wasVisible = isVisible();
    move(origin);
    if (!wasVisible) {
        // If showing the window moves the keyboard focus, it goes back to the widget that had it,
        // so the user can go on with the keys there.
        QWidget* focus = QApplication::focusWidget();
        show();
        if (focus && QApplication::focusWidget() != focus)
            focus->setFocus();
    }
    return true;
}

void IPreviewPopoverViewController::closePopover() {
    stopCameraTimer();
    hide();
    // A document's project is only borrowed, and the document may close while the popover is
    // hidden: the hidden popover keeps only its own project.
    if (m_modelView->getProject() && m_modelView->getProject() != m_project.get())
        m_modelView->clearPreview();
}

// Covers hiding that does not come through closePopover, so the timer does not go on turning an
// unseen view.
void IPreviewPopoverViewController::hideEvent(QHideEvent* event) {
    stopCameraTimer();
    IPopoverContentViewCustomizedBackground::hideEvent(event);
}

// ---- Content ---------------------------------------------------------------------------------------

CProject* IPreviewPopoverViewController::getInternalProject() {
    if (!m_project)
        m_project = ILibraryPreviewProject::create(true);
    return m_project.get();
}

void IPreviewPopoverViewController::showInternalProject() {
    CProject* project = getInternalProject();
    // The project is attached anew only if the view shows another one or has no controller;
    // otherwise a change of drawing state is enough.
    if (m_modelView->getProject() != project || !m_modelView->getPreviewController())
        m_modelView->setPreview(m_project.get(), kLibraryDrawingState, false);
    else
        m_modelView->setDrawingState(kLibraryDrawingState);
}

void IPreviewPopoverViewController::setupModelViewToLibraryInternalProject(const std::string& fullId) {
    if (!getInternalProject())
        return;
    if (isPopoverVisible())
        showInternalProject();
    // The view's controller belongs to the project it shows. While that is not the private
    // project, null goes to the clearing below, so that a document's view is not touched.
    CView3DResourcer* controller = m_modelView->getProject() == m_project.get() ? m_modelView->getPreviewController()
                                                                                : nullptr;
    if (fullId.empty()) {
        ILibraryPreviewProject::clear(m_project.get(), controller);
        m_modelView->setVendorLogoFile({});
        return;
    }
    CLibraryOrganizer* library = CLibraryOrganizer::getOrganizer();
    const std::string guid = CMaterialObjectGuidHelper(fullId).m_guid;
    // Without an organizer or with an unknown id the method ends before the logo or the scene
    // changes. Past that check the library pointer cannot be null, since the object came from it.
    const CLibraryOrganizer::ObjectPtr object = library ? library->getObjectById(guid) : nullptr;
    if (!object)
        return;
    const auto vendor = library->getVendorInfoByName(object->m_vendorName);
    m_modelView->setVendorLogoFile(vendor ? vendor->m_logo : std::string());
    if (const std::shared_ptr<CXData> data = library->getProductDataForObjectId(guid); data && insertProductsData(data))
        afterPreviewContentChanged();
}

bool IPreviewPopoverViewController::insertProductsData(const std::shared_ptr<CXData>& data) {
    if (!getInternalProject())
        return false;
    showInternalProject();
    return ILibraryPreviewProject::insertProductsData(m_project.get(), m_modelView->getPreviewController(), data);
}

void IPreviewPopoverViewController::setupModelViewToProduct(CProduct* product, CProject* project) {
    m_modelView->setVendorLogoFile({});
    if (!product || !project)
        return;
    CView3DResourcer* controller = m_modelView->getProject() == project && m_modelView->getPreviewController()
                                       ? m_modelView->getPreviewController()
                                       : m_modelView->setPreview(project, kProductDrawingState, false);
    if (!controller)
        return;
    m_modelView->setDrawingState(kProductDrawingState);
    // A camera or movie track is not handed over as the thing to frame: the camera is reset to the
    // selection first and the scene box gets a null product. Any other product is passed for the
    // box, and the camera is reset after it.
    if (product->isKindOf(ECI_Camera) || product->isKindOf(ECI_MovieTrack)) {
        controller->resetCameraToSelection();
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(), EPA_FrontSideAndAbove);
    } else {
        controller->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(product), EPA_FrontSideAndAbove);
        controller->resetPreviewCamera();
    }
    m_modelView->requestRender();
    afterPreviewContentChanged();
}

QImage IPreviewPopoverViewController::getModelPreviewScreenShot(const std::shared_ptr<CXData>& data) {
    std::shared_ptr<CXData> image;
    // The checks run in this order so that nothing is rendered without a project. The view is not
    // involved, so the popover need not be visible.
    if (!getInternalProject() || !CLibraryOrganizer::createAndSavePreview(m_project.get(), data, nullptr, &image) ||
        !image)
        return QImage();
    return QImage::fromData(static_cast<const uchar*>(image->bytes()), int(image->length()), "PNG");
}

// ---- The orbit -------------------------------------------------------------------------------------

void IPreviewPopoverViewController::afterPreviewContentChanged() { updatePreviewAnimation(); }

// Brings the timer in line with the stored setting. While the window is hidden nothing is started,
// so content set before showBeside needs another call afterwards to begin orbiting. A timer
// already running is left alone, so new content does not restart its interval.
void IPreviewPopoverViewController::updatePreviewAnimation() {
    const bool animate = CXSettings::getBoolValueForKey(kAnimateKey, false);
    if (animate && isPopoverVisible() && !m_cameraTimer.isActive())
        runCameraTimer();
    else if (!animate && m_cameraTimer.isActive())
        stopCameraTimer();
}

void IPreviewPopoverViewController::toggleCameraFly() {
    // The new value has to be stored before updatePreviewAnimation runs, because that method reads
    // the key again.
    const bool animate = !CXSettings::getBoolValueForKey(kAnimateKey, false);
    // Through the settings object where there is one, so that the preferences show the choice.
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetAnimateLibraryPreview(animate);
    else
        CXSettings::setBoolValueForKey(animate, kAnimateKey);
    // A click flips the checkable button by itself but a direct call does not, so the state is set
    // outright.
    m_orbitSwitch->setChecked(!animate);
    updatePreviewAnimation();
}

void IPreviewPopoverViewController::runCameraTimer() {
    m_cameraTimer.stop();
    m_cameraTimer.start();
}

void IPreviewPopoverViewController::stopCameraTimer() { m_cameraTimer.stop(); }

} // namespace quillo
