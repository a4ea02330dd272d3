/*
 * Builds the library panel and keeps its segments, its stacked pages and the stored tab number in
 * step. Choices of a tab, by the user or by a command, go through selectTabByTag(), which also
 * closes the preview, refreshes the new page and posts a notice. The followed window is the shared
 * state: project, document and undo manager are looked up from it when needed, so they are null
 * without a window. The preview popover is made late and filled from the selected cell of the
 * objects tab or the project tree.
 */
#include "UI/Qt/Library/ILibraryController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Library/CLibraryDataSource.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Library/IPreviewPopoverViewController.h"
#include "UI/Qt/Library/IProjectTreeController.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Window/IWindowMainObserver.h"
#include "UI/Qt/App/MyDocument.h"

#include <QCoreApplication>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

ILibraryController::ILibraryController(IMainWindow* window, bool floating)
    : m_view(new QWidget), m_mainWindow(window), m_isFloating(floating) {
    m_view->setObjectName("LibraryView");
    m_view->setAutoFillBackground(true);
    // Only a floating panel watches which window becomes main; mainWindowChanged() ignores the
    // call for an embedded one.
    if (m_isFloating)
        m_mainObserver = std::make_unique<IWindowMainObserver>([this](QWidget* main) { mainWindowChanged(main); },
                                                               [](QWidget*) {});

    auto* layout = new QVBoxLayout(m_view);
    // The split view decides the panel's width, however narrow: the controls do not hold it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(4);
    m_tabSegments = new ITabGroupSegmentedCtrl;
    m_tabSegments->setObjectName("LibraryTabs");
    m_tabSegments->setSegmentCount(kTabCount);
    static const char* const kTitles[kTabCount] = {"Objects", "Materials", "Project"};
    for (int tab = 0; tab < kTabCount; ++tab) {
        const QString title = QCoreApplication::translate("Library", kTitles[tab]);
        m_tabSegments->setLabel(tab, title);
        m_tabSegments->setToolTipOfSegment(tab, title);
        // The tag equals the segment's index and also the page's index in the stack, so one number
        // serves selectTabByTag() for both.
        m_tabSegments->setTag(tab, tab);
    }
    m_tabSegments->setFixedHeight(26);
    m_tabSegments->setAction([this] { libraryTabChanged(); });
    m_tabView = new QStackedWidget;
    m_tabView->setObjectName("LibraryTabView");
    layout->addWidget(m_tabSegments);
    layout->addWidget(m_tabView, 1);

    m_materialsView = new ILibraryView;
    m_materialsView->setMaterialView(true);
    m_objectsView = new ILibraryView;
    m_objectsView->setMaterialView(false);
    m_objectsView->setParentLibraryController(this);
    m_materialsView->setParentLibraryController(this);
    // The order of adding fixes the page numbers: objects 0, materials 1 and, further down, the
    // project tree 2. It must match kTitles and the numbers tested in the get...IfSelected()
    // methods and in setupPreview().
    m_tabView->addWidget(m_objectsView);
    m_tabView->addWidget(m_materialsView);

    // Both sources are initialised and the views know their controller before initializeView()
    // runs, so the views can reach the sources through it.
    m_objectsDataSource = std::make_shared<CLibraryDataSource>(false);
    m_objectsDataSource->init();
    m_materialsDataSource = std::make_shared<CLibraryDataSource>(true);
    m_materialsDataSource->init();
    m_objectsView->initializeView();
    m_materialsView->initializeView();
    m_materialsView->followInspectedWindow();

    m_identSubview = new IProjectTreeController;
    m_identSubview->setParentLibraryController(this);
    m_identSubview->awakeFromNib();
    m_tabView->addWidget(m_identSubview);
    m_bPopoverIsVisible = false;
    // This comes after the third page is added, because selectTabByTag() refuses a tag at or
    // beyond the page count: a stored tab 2 would be turned down with two pages. A floating panel
    // gets no first tab here.
    if (m_mainWindow && !m_isFloating)
        initFirstTab();
}

ILibraryController::~ILibraryController() {
    // Without the view its tabs went with it; otherwise they go first, as they observe notices and
    // reach back here.
    if (!m_view)
        return;
    // The back references are cleared first, so a tab that asks for its window or document while
    // being destroyed gets null instead of reaching into a half-destroyed controller.
    for (ILibraryCommonView* tab : {static_cast<ILibraryCommonView*>(m_objectsView),
                                    static_cast<ILibraryCommonView*>(m_materialsView),
                                    static_cast<ILibraryCommonView*>(m_identSubview)})
        tab->setParentLibraryController(nullptr);
    delete m_identSubview;
    delete m_objectsView;
    delete m_materialsView;
    // A view that a window has taken as its child is left to that window to delete.
    if (!m_view->parent())
        delete m_view.data();
}

void ILibraryController::resizeContentForFloatingState() {
    // The minimum is taken from the present width, so 240 gives 241; the panel should have its
    // size before this is called.
    m_tabView->setMinimumWidth(m_tabView->width() + 1);
    m_tabSegments->setMinimumWidth(m_tabSegments->width() + 1);
}

// --- Tabs ---

int ILibraryController::storedTab() {
    CSettings* settings = CSettings::getSingleton();
    const int tab = settings ? settings->APGetLibraryTab() : 1;
    // Without settings, or with a stored value such as -1 or 3, the materials tab is used.
    return tab >= 0 && tab < kTabCount ? tab : 1;
}

void ILibraryController::initFirstTab() { selectTabByTag(storedTab()); }

bool ILibraryController::selectTabByTag(int tag) {
    if (tag < 0 || tag >= m_tabView->count())
        return false;
    // The popover sits beside a cell of the page being left, so it closes before the page changes.
    showHidePreviewPopover(false);
    // After a click the segment already carries the tag; only a choice made in code has to move
    // it.
    if (m_tabSegments->selectedSegmentTag() != tag)
        m_tabSegments->selectSegmentWithTag(tag);
    m_tabView->setCurrentIndex(tag);
    if (ILibraryCommonView* shown = tabViewAt(tag))
        shown->prepare(this);
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetLibraryTab(tag);
    // The notice goes out last, when the page, its controls and the stored tab already agree. Its
    // sender is the followed window, which isNotificationFromInspectingWindow() compares; with no
    // window the sender is null and each tab takes the notice as its own.
    CXEventCenter::postNotification("Library Mode Changed", static_cast<const void*>(m_mainWindow));
    return true;
}

int ILibraryController::getSelectedTabTag() const { return m_tabSegments->selectedSegmentTag(); }

void ILibraryController::libraryTabChanged() { selectTabByTag(m_tabSegments->selectedSegmentTag()); }

void ILibraryController::openLibraryPane(int tab) {
    if (IAppDelegate::isThereAnyModal() || tab < 0 || tab >= kTabCount)
        return;
    // Both numbers are compared, so the tab is also selected again when segments and page
    // disagree.
    if (tab != m_tabView->currentIndex() || tab != getSelectedTabTag())
        selectTabByTag(tab);
}

void ILibraryController::updateCurrentTab() {
    if (ILibraryCommonView* shown = tabViewAt(m_tabView->currentIndex()))
        shown->updateControls();
}

ILibraryCommonView* ILibraryController::tabViewAt(int tab) const {
    // An index without a page, such as -1 for an empty stack, gives a null widget and so a null
    // result.
    return dynamic_cast<ILibraryCommonView*>(m_tabView->widget(tab));
}

// --- Following a window ---

void ILibraryController::setMainWindow(IMainWindow* window) {
    // Compared before the member is overwritten. Setting the same window again still makes the
    // views follow it and renews the undo manager, but leaves the controls alone.
    const bool changed = window != m_mainWindow;
    m_mainWindow = window;
    // The new window must be stored by now, as the tabs ask this controller for it.
    m_materialsView->followInspectedWindow();
    m_identSubview->followInspectedWindow();
    updateUndoManagerIfFloating();
    if (changed)
        updateCurrentTab();
}

void ILibraryController::mainWindowChanged(QWidget* window) {
    if (!m_isFloating)
        return;
    // The cast gives null for no window and for one that is not a document window, and the panel
    // then follows nothing.
    auto* main = dynamic_cast<IMainWindow*>(window);
    setMainWindow(main && !IInspectorController::windowHasSheet(main) ? main : nullptr);
}

void ILibraryController::mainWindowWillClose(IMainWindow* window) {
    // The window is held as a plain pointer, so it has to be let go before the window is
    // destroyed.
    if (m_isFloating && window && window == m_mainWindow)
        setMainWindow(nullptr);
}

MyDocument* ILibraryController::getInspectingDocument() const {
    return m_mainWindow ? m_mainWindow->getDocument() : nullptr;
}

void ILibraryController::setUndoManagerReceiver(UndoManagerReceiver receiver) {
    m_undoManagerReceiver = std::move(receiver);
    // The receiver is called at once, so its host need not wait for the next change of window.
    updateUndoManagerIfFloating();
}

void ILibraryController::updateUndoManagerIfFloating() {
    if (!m_isFloating || !m_undoManagerReceiver)
        return;
    CProject* project = m_mainWindow ? m_mainWindow->getProject() : nullptr;
    UIController* controller = project ? project->getUIController() : nullptr;
    // Null is passed on too when there is no window, project or controller, so the host does not
    // keep the undo manager of a document no longer followed.
    m_undoManagerReceiver(controller ? controller->getUndoManager() : nullptr);
}

// --- Views and data ---

ILibraryView* ILibraryController::getObjectsViewIfSelected() const {
    return m_tabView->currentIndex() == 0 ? m_objectsView : nullptr;
}

ILibraryView* ILibraryController::getMaterialsViewIfSelected() const {
    return m_tabView->currentIndex() == 1 ? m_materialsView : nullptr;
}

IProjectTreeController* ILibraryController::getProjectTreeControllerIfSelected() const {
    return m_tabView->currentIndex() == 2 ? m_identSubview : nullptr;
}

bool ILibraryController::canAddObjectsToLibrary() const {
    CProject* project = m_mainWindow ? m_mainWindow->getProject() : nullptr;
    CSelection* selection = project ? project->getSelection() : nullptr;
    // An empty selection, or one that may not be copied, cannot become a library object.
    return selection && !selection->isSelectionEmpty() && selection->isCopyPasteAllowed();
}

void ILibraryController::addObjectsToLibrary() {
    if (IAppDelegate::isThereAnyModal())
        return;
    if (!getObjectsViewIfSelected())
        openLibraryPane(0);
    // Asked again rather than assumed, because opening the pane can be refused.
    if (ILibraryView* objects = getObjectsViewIfSelected())
        objects->addSelectionToLibrary();
}

// --- Preview popover ---

IPreviewPopoverViewController* ILibraryController::getPreviewPopover() {
    // The guarded pointer turns null if the popover is destroyed elsewhere, and the next call then
    // makes a new one.
    if (!m_popover && m_view) {
        m_popover = new IPreviewPopoverViewController(m_view);
        // Closing the popover by itself takes the same path as the toggle, which keeps
        // m_bPopoverIsVisible true to the screen.
        m_popover->onClose = [this] { showHidePreviewPopover(false); };
    }
    return m_popover;
}

void ILibraryController::showHidePreviewPopover(bool show) {
    if (show == m_bPopoverIsVisible)
        return;
    if (!show) {
        if (m_popover)
            m_popover->closePopover();
        m_bPopoverIsVisible = false;
        return;
    }
    // The flag is set only if the preview could be placed. After a failure, as with no selected
    // cell, it stays false and the next toggle tries again.
    if (setupPreview(false))
        m_bPopoverIsVisible = true;
}

void ILibraryController::togglePreviewPopover() { showHidePreviewPopover(!m_bPopoverIsVisible); }

void ILibraryController::onAppPreferencesChanged() {
    if (m_bPopoverIsVisible && m_popover)
        m_popover->updatePreviewAnimation();
}

bool ILibraryController::setupPreview(bool onlyIfShown) {
    if (onlyIfShown && !m_bPopoverIsVisible)
        return false;
    // Materials have no 3D preview.
    const int tab = getSelectedTabTag();
    if ((tab == 0 && !m_objectsView) || (tab == 2 && !m_identSubview) || (tab != 0 && tab != 2))
        return false;
    IPreviewPopoverViewController* popover = getPreviewPopover();
    if (!popover)
        return false;
    QWidget* relative = nullptr;
    if (tab == 2) {
        // Products of the project tree are shown in their own project.
        CProduct* product = nullptr;
        CProject* project = nullptr;
        const QRect rect = m_identSubview->getSelectedItemInfo(relative, product, project);
        // An empty rectangle means that there is nothing selected to point at. The popover is
        // placed before the product is loaded, so a failed placement loads nothing.
        if (rect.isEmpty() || !relative || !project || !popover->showBeside(rect, relative))
            return false;
        popover->setupModelViewToProduct(product, project);
        return true;
    }
    std::string fullId;
    const QRect rect = m_objectsView->getSelectedItemInfo(relative, fullId);
    if (rect.isEmpty() || !relative || !popover->showBeside(rect, relative))
        return false;
    popover->setupModelViewToLibraryInternalProject(fullId);
    return true;
}

void ILibraryController::setup3DPreviewForObject(const std::string& fullId) {
    // The preview control follows the selection even while the popover is hidden; an empty id
    // turns it off.
    if (ILibraryView* objects = m_objectsView)
        objects->updatePreviewEnability(!fullId.empty());
    if (m_bPopoverIsVisible && m_popover)
        m_popover->setupModelViewToLibraryInternalProject(fullId);
}

void ILibraryController::setup3DPreviewForProduct(CProduct* product, CProject* project) {
    if (m_bPopoverIsVisible && m_popover)
        m_popover->setupModelViewToProduct(product, project);
}

} // namespace quillo
