/*
 * Builds one document's window, keeps it in step with the project and takes it apart before the
 * project's engine objects go. Construction makes the view tree, hands the views' controllers to
 * the project's UIController and then applies the stored layout. After a core update,
 * onUpdateUserInterface2D turns the project's change bits into notifications and refreshes the
 * active 2D view. Closing runs through windowWillClose, which the destructor calls too; m_closed
 * makes it run once. getProject can return null, which the window shows as a damaged document.
 */
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Window/IMainWindowShareData.h"

#include "UI/Qt/Inspector/ITypeAndRepresentationController.h"
#include "UI/Qt/Inspector/IRoofAssistantController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Import/CLicenseViewProgressIndicatorVisitor.h"
#include "Core/Model/Project/CInterfaceSettings.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Foundation/Data/CXClipboard.h"
#include "Core/Qt/CPlanWidgetQt.h"
#include "Core/Qt/CXDragPasteboardQt.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Views/IElevationView.h"
#include "UI/Qt/Window/IInfoTextViewController.h"
#include "UI/Qt/Window/IInternetView.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Inspector/IInspectorContentView.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Toolbar/IMainWindowToolbar.h"
#include "UI/Qt/Views/IMetricButtonView.h"
#include "UI/Qt/Pages/IPanelComposerExtScrollView.h"
#include "UI/Qt/Window/ISplitSubViews.h"
#include "UI/Qt/Window/ISplitViewLibrary.h"
#include "UI/Qt/Window/ISplitViewWorkspace.h"
#include "UI/Qt/Views/IViewShadowHolder.h"
#include "UI/Qt/App/MyDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>


namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The project's change bit for a placeholder whose download or import state changed.
constexpr uint32_t kPendingElementsChanged = 0x2000;

} // namespace

// The order matters. The split view observers are added after the tree is built, so a collapse
// made while building cannot reach splitViewCollapsedExpanded. setupView needs the views and
// strips that buildViewTree made, and the stored layout then opens the panels that were left
// closed.
IMainWindow::IMainWindow(MyDocument* document) : m_document(document) {
    resize(1024, 700);
    buildMenus();
    buildViewTree();
    observeNotifications();
    setupView();
    restoreInterfaceEnvironment();
    updateTitle();
    validateShortcutItems();
    setupToolbar();
}

// The closing windowWillClose does nothing when the window was already closed with its document;
// for a window deleted directly it does the whole teardown here.
IMainWindow::~IMainWindow() {
    CXEventCenter::removeObserver(&m_observer);
    CXEventCenter::removeObserver(&m_toolbarObserver);
    // The strip follows this window's selection: it goes while the window is still whole.
    delete m_licenseView;
    // Cleared because windowWillClose still runs below, and the pointer would dangle during it.
    m_licenseView = nullptr;
    // The split views outlive this part of the window by a moment: they must not call back.
    if (m_splitView)
        m_splitView->setDelegate(nullptr);
    if (m_libSplitView)
        m_libSplitView->setDelegate(nullptr);
    windowWillClose();
}

// Takes the window down in a fixed order: first the sheets that can still change the project, then
// the panels and the toolbar that call back into the window, then the project's hold on the view
// controllers, and last the views. Destroying a view earlier would leave UIController set to the
// controller of a view that is gone.
void IMainWindow::windowWillClose() {
    if (m_closed)
        return;
    // An open roof assistant ends as a cancel while the project it changed still stands.
    if (m_roofAssistant)
        m_roofAssistant->endSheet(0);
    // So does an open type dialog, which takes away an import it was shown for; one that ended
    // goes too, before the scene its objects hang in.
    while (ITypeAndRepresentationController* dialog = typeAndRepresentationDialog())
        delete dialog;
    // Set only after the sheets have ended. From here a nested call returns at once, and
    // changeEvent stops repositioning the floating panels, which the hide() below could otherwise
    // set off again.
    m_closed = true;
    // The floating panels let go of this window before it goes.
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->mainWindowWillClose(this);
    CXEventCenter::removeObserver(&m_toolbarObserver);
    // The toolbar asks its delegate for items and their validity; without one it no longer reaches
    // into the closing window.
    if (m_toolbar)
        m_toolbar->setDelegate(nullptr);
    setFloatingPanelsHidden();
    hide();
    // A running animation must not step on while the views are destroyed below. The QPointer is
    // null when no animation object is left.
    if (m_modeAnimation)
        m_modeAnimation->stop();
    destroyOgreDependentResources();
    // The views let go of the window and of their controllers; the 3D one takes its render
    // window with it.
    if (I2DView* plan = get2DView()) {
        // Each view is unhooked from the window before destroy(), so its teardown has no window to
        // call back into.
        plan->setWindowController(nullptr);
        plan->destroy();
    }
    if (m_view3D) {
        m_view3D->setWindowController(nullptr);
        m_view3D->destroy();
    }
    // Gives up the window's share of the elevation controller first, so that this pointer cannot
    // keep it alive after the view is destroyed. getElevationController returns null from here on.
    m_elevation.controller.reset();
    if (auto* elevation = dynamic_cast<IElevationView*>(m_elevation.view)) {
        elevation->setWindowController(nullptr);
        elevation->destroy();
    }
}

CProject* IMainWindow::getProject() const { return m_document ? m_document->getProject() : nullptr; }

// --- The views ---

IMainWindow::View2D IMainWindow::make2DView(bool elevation) {
    // Only the elevation branch fills made.controller. For the plan it stays null, and
    // getPlanController asks the view instead. The elevation branch also replaces
    // m_elevationViewController, which the returned widgets come from, so buildViewTree calls each
    // branch just once.
    View2D made;
    if (elevation) {
        m_elevationViewController = std::make_unique<IElevationViewController>(this);
        made.scrollView = m_elevationViewController->scrollView();
        made.view = m_elevationViewController->getView();
        made.controller = m_elevationViewController->getView()->sharedViewResourcer();
        return made;
    }
    auto* plan = new I2DView(nullptr, getProject());
    auto* scroll = new IPanelComposerExtScrollView(plan);
    plan->setWindowController(this);
    plan->setFocusPolicy(Qt::StrongFocus);
    scroll->unitButton()->setToolTip(localized("Click to change measurement units"));
    made.scrollView = scroll;
    made.view = plan;
    return made;
}

I3DView* IMainWindow::make3DView() {
    // The view makes its controller, and the controller its render window inside the view's
    // native window, at once.
    return new I3DViewMain(this, getProject());
}

// The static cast holds because m_plan is filled by make2DView(false), which stores an I2DView
// there; a null view stays null. get2DScrollView relies on the same rule.
I2DView* IMainWindow::get2DView() const { return static_cast<I2DView*>(m_plan.view); }

IPanelComposerExtScrollView* IMainWindow::get2DScrollView() const {
    return static_cast<IPanelComposerExtScrollView*>(m_plan.scrollView);
}

CView2DBaseResourcer* IMainWindow::getPlanController() const {
    return m_plan.view ? get2DView()->getViewResourcer() : nullptr;
}

CView3DResourcer* IMainWindow::get3DController() const {
    return m_view3D ? m_view3D->getView3DResourcer() : nullptr;
}

// Nests three levels: the outer split holds library, content and inspector; the content column
// holds info strip, main split, status bar and damaged label; the main split holds the 2D pane on
// the left and the 3D pane on the right. Each split view gets its delegate after its subviews, so
// its callbacks find the panes in place.
void IMainWindow::buildViewTree() {
    m_mainContentView = new QWidget;
    auto* column = new QVBoxLayout(m_mainContentView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_infoStrip = new QWidget;
    m_infoStrip->setObjectName("InfoStrip");
    m_infoStrip->setFixedHeight(kInfoStripHeight);
    auto* strip = new QHBoxLayout(m_infoStrip);
    strip->setContentsMargins(6, 0, 6, 0);
    m_infoTextViewController = std::make_unique<IInfoTextViewController>(m_infoStrip);
    strip->addWidget(m_infoTextViewController->infoText(), 1);
    m_splitView = new ISplitViewWorkspace;
    m_splitView->setVertical(true);
    m_statusBarView = new QWidget;
    m_statusBarView->setObjectName("StatusBar");
    m_statusBarView->setFixedHeight(kStatusBarHeight);
    m_documentDamagedLabel = new QLabel;
    m_documentDamagedLabel->setAlignment(Qt::AlignCenter);
    m_documentDamagedLabel->setWordWrap(true);
    m_documentDamagedLabel->hide();
    column->addWidget(m_infoStrip);
    column->addWidget(m_splitView, 1);
    column->addWidget(m_statusBarView);
    // The label and the split view both stretch. setupView shows one of them at a time, and that
    // one takes the free height.
    column->addWidget(m_documentDamagedLabel, 1);
    buildStatusBarControls(strip);
    // Inserted at index 0 after the status bar controls have had their turn at the strip, so the
    // divider ends up leftmost. Swapping the two steps could put a control in front of it.
    strip->insertWidget(0, m_infoTextViewController->leftDivider());
    buildFloatingPanels();

    m_viewLeftSplit = new ISplitSubViews;
    m_viewRightSplit = new IViewShadowHolder;
    m_splitView->addSubview(m_viewLeftSplit);
    m_splitView->addSubview(m_viewRightSplit);
    m_plan = make2DView(false);
    m_elevation = make2DView(true);
    m_view3D = make3DView();
    m_plan.scrollView->setParent(m_viewLeftSplit);
    m_plan.scrollView->setGeometry(m_viewLeftSplit->rect());
    // The elevation view waits outside the pane until a view mode asks for it.
    m_elevation.scrollView->setParent(m_mainContentView);
    m_elevation.scrollView->hide();
    m_view3D->setParent(m_viewRightSplit);
    m_splitView->setDelegate(this);

    // In viewing mode the content view is the central widget itself, and m_inspector,
    // m_libController and m_libSplitView stay null. That is why code using them, such as the
    // destructor and getEmbeddedLibraryView, checks first.
    if (m_inViewingMode) {
        setCentralWidget(m_mainContentView);
        return;
    }
    m_inspector = std::make_unique<IInspectorController>();
    m_inspectorParentView = new IInspectorContentView;
    m_inspector->view()->setParent(m_inspectorParentView);
    m_inspector->setMainWindow(this);
    m_libController = std::make_unique<ILibraryController>(this, false);
    m_libSplitView = new ISplitViewLibrary;
    m_libSplitView->setVertical(true);
    m_libSplitView->addSubview(m_libController->view());
    m_libSplitView->addSubview(m_mainContentView);
    m_libSplitView->addSubview(m_inspectorParentView);
    m_libSplitView->setBottomGrabSize(QSize(16, 26));
    m_libSplitView->setTopGrabSize(QSize(16, 22));
    m_libController->view()->resize(int(kLibraryMinWidth), height());
    m_inspectorParentView->resize(int(kInspectorWidth), height());
    // Both panels start closed, out of proportional resizing; the stored layout opens them.
    m_libSplitView->setSubviewIsCollapsed(m_libController->view(), true, false, unsigned(kLibraryMinWidth));
    m_libSplitView->setSubviewIsCollapsed(m_inspectorParentView, true, false, unsigned(kInspectorWidth));
    m_libSplitView->setDelegate(this);
    setCentralWidget(m_libSplitView);
}

QWidget* IMainWindow::getEmbeddedInspectorView() const { return m_inspectorParentView; }

QWidget* IMainWindow::getEmbeddedLibraryView() const { return m_libController ? m_libController->view() : nullptr; }

void IMainWindow::observeNotifications() {
    // Collapses from any split view: the main one changes the view mode, the outer one a panel.
    for (const char* name : {ISplitView::kDidCollapseNotification, ISplitView::kDidExpandNotification}) {
        CXEventCenter::addObserver(
            &m_observer,
            [this] {
                // The callback is given no sender, so it asks the window's own two split views.
                // One without a notificationSubview() has nothing to report and is passed over, as
                // is an outer split that was never made.
                for (ISplitView* view : {static_cast<ISplitView*>(m_splitView), static_cast<ISplitView*>(m_libSplitView)})
                    if (view && view->notificationSubview())
                        splitViewCollapsedExpanded(*view, view->notificationSubview());
            },
            name);
    }
}

// A null widget or one that takes no focus is ignored, so the focus stays where it was.
void IMainWindow::setFirstResponder(QWidget* responder) {
    if (responder && responder->focusPolicy() != Qt::NoFocus)
        responder->setFocus(Qt::OtherFocusReason);
}

// A missing project counts as damaged, so setupView shows the label instead of empty views.
bool IMainWindow::isDamaged() const {
    const CProject* project = getProject();
    return !project || project->isCorrupted();
}

// The counterpart of destroyOgreDependentResources: it sets the three controllers that the other
// one clears. They are handed over before updateUserInterface, so that the first refresh already
// finds them.
void IMainWindow::setupView() {
    if (CProject* project = getProject()) {
        if (UIController* controller = project->getUIController()) {
            controller->setView2DPlanResourcer(m_plan.view ? get2DView()->sharedViewResourcer() : nullptr);
            controller->setView2DPanelHostResourcer(m_elevation.controller);
            controller->setView3DResourcer(m_view3D ? m_view3D->controller() : nullptr);
        }
        updateUserInterface();
    }
    updateStoreyList();
    updateStatusBarControls();
    const bool damaged = isDamaged();
    m_infoStrip->setVisible(!damaged);
    m_splitView->setVisible(!damaged);
    m_statusBarView->setVisible(!damaged);
    m_documentDamagedLabel->setVisible(damaged);
    // The placeholder is filled after the translation, so a translation may move it. For a
    // document called House the English text reads “House” is damaged and can’t be opened.
    m_documentDamagedLabel->setText(
        damaged ? localized("“%@” is damaged and can’t be opened.")
                      .replace("%@", QString::fromStdString(m_document ? m_document->displayName() : std::string()))
                : QString());
    updateTitle();
}

void IMainWindow::updateUserInterface() {
    if (CProject* project = getProject())
        if (UIController* controller = project->getUIController())
            controller->updateUserInterface(true, true);
}

void IMainWindow::post(const char* name) { CXEventCenter::postNotification(name, this); }

void IMainWindow::onUpdateUserInterface2D(bool update2D, bool update3D) {
    CProject* project = getProject();
    if (!project)
        return;
    (void)update3D;
    // Read once into a local copy, so whatever the observers called below do to the project's
    // flags does not change which of the later steps run.
    const uint32_t flags = project->getChangedFlags();
    static const std::pair<uint32_t, const char*> kFlagNotifications[] = {
        {0x1, "Product Added Notification"},
        {0x2, "Product Deleted Notification"},
        {0x4, "Should Reload Project Tree Notification"},
        {0x20, "Building Structure Changed Notification"},
        {0x40, "Environment Changed"},
        {0x80, "Current Spatial Structure Changed Notification"},
    };
    // Posted in table order, one for each bit set. Flags of 0x21 post "Product Added Notification"
    // and then "Building Structure Changed Notification"; 0x2000 alone matches no entry and is
    // dealt with at the end.
    for (const auto& [bit, name] : kFlagNotifications)
        if (flags & bit)
            post(name);
    if (project->getSelection() && project->getSelection()->isChanged())
        post("Selection Changed Notification");
    // While an operation runs, the inspector and the storey plan notification are left out; a
    // refresh that comes after the operation brings them.
    if (!project->isOperationInProgress()) {
        if (m_inspector)
            m_inspector->updateCurrentTab();
        const CSite* site = project->getSite();
        // Either bit, 0x20 or 0x80, is enough. Without them the site is asked, since building
        // plans can change with neither bit set.
        if ((flags & (0x20 | 0x80)) || (site && site->areBuildingsPlansChanged()))
            post("Building Storey Plan Changed Notification");
    }
    // Many refreshes within one event queue a single check. The flag is cleared before validating,
    // so a refresh set off by the validation can queue the next one. With the window as the
    // timer's context, the call is dropped if the window is deleted first.
    if (!m_editItemsCheckQueued) {
        m_editItemsCheckQueued = true;
        QTimer::singleShot(0, this, [this] {
            m_editItemsCheckQueued = false;
            validateShortcutItems();
        });
    }
    if (update2D)
        if (QWidget* view = getActive2DView())
            view->update();
    // The active view may be the plan or the elevation, and there may be none; the cast to their
    // common base covers all three cases.
    if (auto* active = dynamic_cast<I2DViewBase*>(getActive2DView())) {
        active->updateFontPanelIfRequired();
        // The info line follows the selection and the edits of what is selected.
        if (!project->isOperationInProgress())
            active->updateRulerText();
    }
    // A placeholder's download or import moved on: the strip shows the selection's first one.
    if (flags & kPendingElementsChanged) {
        CLicenseViewProgressIndicatorVisitor visitor(getPlanController(), updateLicenseViewProgressIndicator);
        if (CSelection* selection = project->getSelection())
            selection->visitSelection(&visitor);
    }
}

// Clears the project's hold on the view controllers without destroying them; windowWillClose does
// that afterwards through the views. The share data goes even when there is no project left.
void IMainWindow::destroyOgreDependentResources() {
    // The export panel's previews draw the project: they go first.
    removeShareData();
    CProject* project = getProject();
    if (!project)
        return;
    if (UIController* controller = project->getUIController()) {
        controller->setView2DPlanResourcer(nullptr);
        controller->setView2DPanelHostResourcer(nullptr);
        controller->setView3DResourcer(nullptr);
    }
}

bool IMainWindow::shouldCascadeWindows() const {
    const CProject* project = getProject();
    if (!project)
        return true;
    const CXRect& r = project->getInterfaceSettings().m_windowRect;
    // A stored frame of four zeros means that none was stored. One nonzero number is enough to
    // count as a placement: a frame of 0, 0, 1024, 700 does not cascade.
    return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0;
}

void IMainWindow::setRulersVisible(bool visible) {
    m_rulersVisible = visible;
    if (CProject* project = getProject()) {
        // The settings are copied, changed and set back as a whole, so the other interface
        // settings keep their values.
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_rulersVisible2D = visible;
        project->setInterfaceSettings(settings);
    }
    // Both 2D scroll views are set, even without a project.
    if (IPanelComposerExtScrollView* scroll = get2DScrollView())
        scroll->setRulersVisible(visible);
    if (IPanelComposerExtScrollView* scroll = m_elevationViewController ? m_elevationViewController->scrollView() : nullptr)
        scroll->setRulersVisible(visible);
    // Hidden rulers leave no read-out behind. Showing them again does not bring the old text back.
    if (!visible && m_infoTextViewController)
        m_infoTextViewController->clear();
}

void IMainWindow::updateTitle() {
    // Qt replaces the [*] with its modified mark while setWindowModified is true and drops it
    // otherwise, so the placeholder has to stay in the title for the next line to have an effect.
    setWindowTitle(QString::fromStdString(m_document->displayName()) + "[*]");
    setWindowModified(m_document->isDocumentEdited());
}

// --- Window events ---

void IMainWindow::closeEvent(QCloseEvent* event) {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    // Without an application delegate nobody can ask about changes or delete the document, so Qt
    // closes the window in the usual way.
    if (!app) {
        event->accept();
        return;
    }
    // The delegate asks about unsaved changes and deletes the document, this window with it.
    event->ignore();
    app->closeDocument(m_document);
    // This window may be deleted by now, so only the local app pointer is used and no member is
    // touched. If the document stayed open, the list is not empty and the program goes on.
    if (app->documents().empty())
        QApplication::quit();
}

// Walking has to stop on deactivation because the release of a held key then goes to another
// window, and the timer would keep stepping. The base class gets every event in the end, whatever
// was done here.
void IMainWindow::changeEvent(QEvent* event) {
    // Walking ends with the window's activation; the panels leave with a minimised window.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        stopWalkTimer();
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        setFloatingPanelsHidden();
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
            app->documentActivated(m_document);
        // Becoming the main window redraws the 3D view.
        if (m_view3D)
            m_view3D->update();
    }
    // Runs when the window is restored and on both gaining and losing activation, so the panels
    // can follow either way. A closed window is left out, as its panels have been hidden for good.
    if ((event->type() == QEvent::WindowStateChange && !isMinimized()) || event->type() == QEvent::ActivationChange)
        if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D); main && !m_closed)
            main->updateAllFloatingPanelsPositionAndVisibility();
    QMainWindow::changeEvent(event);
}

} // namespace quillo
