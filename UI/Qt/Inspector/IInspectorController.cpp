/*
 * Builds the six-tab inspector, binds it to one main window at a time and passes that window's
 * events on to the pane being shown. setMainWindow takes the views and the document from the
 * window, moves the event observers to it and prepares the shown pane; while the inspector floats,
 * m_mainObserver calls for this as the main window changes. A tab's number is its index in kTabs,
 * the switcher, the tab view and m_subViewsList alike, so all four must keep the same order. Panes
 * that are not shown miss the selection and product events and are prepared when their tab opens.
 */
#include "UI/Qt/Inspector/IInspectorController.h"

#include "Core/Commands/Undo/CUndoManager.h"
#include "Core/Commands/Events/CViewResourcer.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CStatisticsCollector.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DController.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Inspector/IBuildingController.h"
#include "UI/Qt/Inspector/ICamerasController.h"
#include "UI/Qt/Inspector/IInspectorScrollView.h"
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Materials/IMaterialController.h"
#include "UI/Qt/Pages/IPGeneralController.h"
#include "UI/Qt/Pages/IPProductController.h"
#include "UI/Qt/Controls/IShadowedImageCell.h"
#include "UI/Qt/Controls/IVAlignedTextFieldCell.h"
#include "UI/Qt/Inspector/ITabGroupSegmentedCtrl.h"
#include "UI/Qt/Window/ITopInfoView.h"
#include "UI/Qt/Window/IWindowMainObserver.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Controls/UIUtils.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

// The fixed texts of one tab: the identifier ends the pane's object name, the title is looked up
// for translation, the icon names a pixmap, and the last is the value reported to the statistics.
struct Tab {
    const char* identifier;
    const char* title;
    const char* icon;
    const char* statistics;
};

// Some methods use a tab's number directly, 0 for Object and 3 for Cameras, so moving a row here
// means changing those too.
const Tab kTabs[IInspectorController::kTabCount] = {
    {"1", "Object", "inspector_tab_object", "Object Properties"},
    {"2", "Material", "inspector_tab_material", "Object Material"},
    {"3", "2D", "inspector_tab_2d", "2D Properties"},
    {"4", "Cameras", "inspector_tab_cameras", "Camera Properties"},
    {"5", "Lights", "inspector_tab_lights", "Light Properties"},
    {"6", "Building", "inspector_tab_building", "Building Properties"},
};

} // namespace

IInspectorController::IInspectorController() : m_view(new QWidget) {
    m_view->setObjectName("InspectorView");
    auto* column = new QVBoxLayout(m_view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_switcher = new ITabGroupSegmentedCtrl;
    m_switcher->setObjectName("InspectorTabs");
    m_switcher->setSegmentCount(kTabCount);
    m_switcher->setSelectedColor(m_view->palette().color(QPalette::Window));
    for (int i = 0; i < kTabCount; ++i) {
        const QPixmap icon = UIUtils::namedPixmap(kTabs[i].icon);
        const QString title = QString::fromStdString(CXLocalizedString(kTabs[i].title));
        // The title stands in on the segment when the icon cannot be loaded; it is the tool tip in
        // both cases.
        if (icon.isNull())
            m_switcher->setLabel(i, title);
        else
            m_switcher->setImage(i, icon);
        m_switcher->setTag(i, i);
        m_switcher->setToolTipOfSegment(i, title);
    }
    // Selected before the action is set, because inspectorTabChange uses m_tabView, which is
    // created further down.
    m_switcher->setSelectedSegment(0);
    m_switcher->setAction([this] { inspectorTabChange(); });
    m_tabView = new QStackedWidget;
    m_tabView->setObjectName("InspectorTabView");
    // The switcher sits on the top strip, above its rule.
    auto* top = new ITopInfoView;
    top->setObjectName("InspectorTopInfo");
    auto* strip = new QHBoxLayout(top);
    strip->setContentsMargins(0, 0, 0, 1);
    strip->addWidget(m_switcher);
    column->addWidget(top);
    column->addWidget(m_tabView, 1);

    // Listed in the order of kTabs, since the loop below and pane() find each one by its tab
    // number.
    m_subViewsList = {new IPProductController, new IMaterialController, new IPGeneralController,
                      new ICamerasController,  new I3DController,       new IBuildingController};
    for (int i = 0; i < kTabCount; ++i) {
        IInspectorSubview* pane = m_subViewsList[size_t(i)];
        pane->setInspectorController(this);
        pane->setObjectName(QString("InspectorPane%1").arg(kTabs[i].identifier));
        // The Object pane scrolls its own sub-pages.
        m_tabView->addWidget(i == 0 ? static_cast<QWidget*>(pane) : new IInspectorScrollView(pane));
    }
    productController()->installSubPages(this);
    m_tabView->setCurrentIndex(0);
}

IInspectorController::~IInspectorController() {
    // The callbacks of both observers capture this object, so they are removed before its members
    // go away.
    m_mainObserver.reset();
    CXEventCenter::removeObserver(&m_observer);
    // A view placed in a window is deleted by its Qt parent, so it is deleted here only when it
    // has none.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

// --- Binding ---

bool IInspectorController::windowHasSheet(const QWidget* window) {
    if (!window)
        return false;
    // findChildren searches the whole tree below the window, so the dialog's parent is checked as
    // well: a dialog opened over another dialog belongs to that dialog's window and does not count
    // as a sheet of this one.
    for (const QDialog* dialog : window->findChildren<QDialog*>())
        if (dialog->isVisible() && dialog->windowModality() == Qt::WindowModal && dialog->parentWidget() &&
            dialog->parentWidget()->window() == window)
            return true;
    return false;
}

// Binds the inspector to a window, or unbinds it when the window is null, of another class or
// showing a sheet. The members are set before the later steps because those read them: the
// observers need m_mainWindow, and the undo manager is found through m_inspectingDocument.
// m_isInspectingWindowChanging stays set until the shown pane has been prepared.
void IInspectorController::setMainWindow(QWidget* window) {
    m_isInspectingWindowChanging = true;
    auto* main = dynamic_cast<IMainWindow*>(window);
    if (main && !windowHasSheet(main)) {
        m_mainWindow = main;
        m_inspecting2DView = main->get2DView();
        m_inspecting3DView = main->get3DView();
        m_inspectingDocument = main->getDocument();
        view3DVisibilityChangedTo(main->is3DViewVisible());
    } else {
        m_mainWindow = nullptr;
        m_inspecting2DView = nullptr;
        m_inspecting3DView = nullptr;
        m_inspectingDocument = nullptr;
        view3DVisibilityChangedTo(false);
    }
    // Also runs when nothing is bound; it then just drops the observers of the previous window.
    observeBoundWindow();
    updateUndoManagerIfFloating();
    // The pane is prepared in the unbound case too, where getInspectorProject returns null.
    if (IInspectorSubview* pane = selectedSubview())
        pane->prepare(this);
    m_isInspectingWindowChanging = false;
}

// A floating inspector follows the application's main window; otherwise it keeps the window it was
// given. Clearing the flag drops the observer but leaves the present binding alone, and setting it
// twice keeps the observer already there.
void IInspectorController::setFloatingFlag(bool floating) {
    m_isFloating = floating;
    if (!floating) {
        m_mainObserver.reset();
        return;
    }
    if (!m_mainObserver)
        m_mainObserver = std::make_unique<IWindowMainObserver>([this](QWidget* window) { mainWindowChanged(window); },
                                                               [this](QWidget* window) { mainWindowResigned(window); });
}

void IInspectorController::mainWindowChanged(QWidget* window) {
    // A window that is already bound is not bound again, which would prepare the shown pane once
    // more for nothing.
    if (!m_isFloating || window == getMainWindow())
        return;
    // Another kind of window, or one showing a sheet, leaves the inspector unbound.
    setMainWindow(window);
}

void IInspectorController::mainWindowResigned(QWidget*) {
    if (m_isFloating)
        setMainWindow(nullptr);
}

void IInspectorController::setUndoManagerReceiver(UndoManagerReceiver receiver) {
    m_undoManagerReceiver = std::move(receiver);
    // The new receiver gets the present undo manager at once and need not wait for the next change
    // of window.
    updateUndoManagerIfFloating();
}

void IInspectorController::updateUndoManagerIfFloating() {
    if (!m_isFloating || !m_undoManagerReceiver)
        return;
    CProject* project = getInspectorProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    // When the document, project or controller is missing the receiver gets null, so it does not
    // go on using the undo manager of a window that is no longer bound.
    m_undoManagerReceiver(controller ? controller->getUndoManager() : nullptr);
}

QWidget* IInspectorController::getMainWindow() const { return m_mainWindow; }

CProject* IInspectorController::getInspectorProject() const {
    return m_inspectingDocument ? m_inspectingDocument->getProject() : nullptr;
}

QWidget* IInspectorController::getInspectorActive2DView() const {
    return m_mainWindow ? m_mainWindow->getActive2DView() : nullptr;
}

void IInspectorController::observeBoundWindow() {
    // m_observer is the key for all three registrations. They are removed before new ones are
    // added, so that events of the previous window stop arriving; the new ones name the bound
    // window as their sender.
    CXEventCenter::removeObserver(&m_observer);
    if (!m_mainWindow)
        return;
    const void* sender = static_cast<const void*>(m_mainWindow);
    CXEventCenter::addObserver(&m_observer, [this] { inspectingViewDidChangeSelection(); },
                               "Selection Changed Notification", sender);
    CXEventCenter::addObserver(&m_observer, [this] { inspectingViewDidDeleteProduct(); },
                               "Product Deleted Notification", sender);
    CXEventCenter::addObserver(&m_observer, [this] { inspectingViewDidAddProduct(); }, "Product Added Notification",
                               sender);
}

// --- Tabs ---

int IInspectorController::getSelectedTabIndex() const { return m_switcher->selectedSegment(); }

IInspectorSubview* IInspectorController::pane(int tab) const {
    // An index out of range gives null, and so does the -1 that a stacked widget without pages
    // reports.
    return tab >= 0 && tab < kTabCount ? m_subViewsList[size_t(tab)] : nullptr;
}

// Asks the tab view and not the switcher: just after a click the switcher already has the new
// index while the tab view still shows the old pane.
IInspectorSubview* IInspectorController::selectedSubview() const { return pane(m_tabView->currentIndex()); }

IPProductController* IInspectorController::productController() const {
    // The cast is not checked at run time, so the first entry of the list must stay an
    // IPProductController.
    return static_cast<IPProductController*>(m_subViewsList[0]);
}

// Both the user's and the program's tab changes end here. The tab view is set before the switcher,
// so if selecting the segment runs the action, inspectorTabChange finds the two indices equal and
// returns. The pane is prepared last, which brings it up to date after the time it was hidden.
void IInspectorController::showTab(int index) {
    m_tabView->setCurrentIndex(index);
    m_switcher->setSelectedSegment(index);
    collectTabStatistics(index);
    if (IInspectorSubview* shown = pane(index))
        shown->prepare(this);
}

void IInspectorController::inspectorTabChange() {
    const int index = m_switcher->selectedSegment();
    // A click on the tab already shown does nothing and leaves material picking on.
    if (index < 0 || index == m_tabView->currentIndex())
        return;
    showTab(index);
    // Material picking ends whenever the user changes the tab.
    if (m_inspecting3DView)
        if (CView3DResourcer* controller = m_inspecting3DView->getView3DResourcer())
            controller->setMaterialPickingMode(false);
    if (m_inspecting2DView)
        if (CViewResourcer* controller = m_inspecting2DView->getView2DResourcer())
            controller->setMaterialPickingMode(false);
}

void IInspectorController::selectTabByIndex(int index) {
    // Asking for the tab already selected is ignored here, and unlike a click in the switcher this
    // call leaves material picking as it is.
    if (index < 0 || index >= kTabCount || index == getSelectedTabIndex())
        return;
    showTab(index);
}

// Goes through showTab even for the tab already selected, so its pane is prepared again and the
// statistics are collected again.
void IInspectorController::switchToTab(int index) { showTab(index); }

void IInspectorController::collectTabStatistics(int index) const {
    CStatisticsCollector* collector = CStatisticsCollector::getShared();
    // showTab passes its index on unchecked, so the range is tested here before kTabs is read with
    // it.
    if (!collector || index < 0 || index >= kTabCount || !collector->isCustomEventValid("Inspector Tab Changed"))
        return;
    CStatisticsCollector::collectCustomEvent("Inspector Tab Changed", "Tab", kTabs[index].statistics);
}

// --- Shared cells ---

IVAlignedTextFieldCell* IInspectorController::getCommonOutlineCell() {
    // Created on first use and then kept. The controller owns the cell and hands the same one to
    // each caller, so a change made through the pointer shows wherever it is used.
    if (!m_outlineCell) {
        m_outlineCell = std::make_unique<IVAlignedTextFieldCell>();
        QFont font = QApplication::font();
        font.setFamily("Helvetica Neue");
        font.setWeight(QFont::Medium);
        m_outlineCell->setFont(font);
        m_outlineCell->setDrawsBackground(false);
        m_outlineCell->setElideMode(Qt::ElideMiddle);
    }
    return m_outlineCell.get();
}

IShadowedImageCell* IInspectorController::getCommonShadowedImageCell() {
    if (!m_shadowedImageCell) {
        m_shadowedImageCell = std::make_unique<IShadowedImageCell>();
        // The palette is read once, on first use; the cell keeps that shadow colour afterwards.
        QColor shadow = m_view->palette().color(QPalette::Shadow);
        shadow.setAlphaF(0.5f);
        // Two points below the picture.
        m_shadowedImageCell->setupShadow(shadow, QPointF(0, 2), 4);
    }
    return m_shadowedImageCell.get();
}

// --- Forwarding ---

void IInspectorController::updateCurrentTab() {
    if (IInspectorSubview* shown = selectedSubview())
        shown->delayedUpdateControls();
}

void IInspectorController::prepareCurrentTab() {
    if (IInspectorSubview* shown = selectedSubview())
        shown->prepare(this);
}

void IInspectorController::prepareMaterialsTab() {
    // While another tab is shown nothing needs doing, since showTab prepares the Material pane
    // when its tab opens.
    if (isMaterialTabSelected())
        materialController()->prepare(this);
}

void IInspectorController::updateCamerasTabIfNeeded() {
    if (getSelectedTabIndex() == 3)
        pane(3)->refreshControls();
}

void IInspectorController::visibilityWillChangeTo(bool visible) {
    // Stored before the pane is told, so the flag already has the new value while the pane reacts.
    m_visible = visible;
    if (IInspectorSubview* shown = selectedSubview())
        shown->inspectorVisibilityWillChange(visible);
}

// Unlike the selection and product events, this reaches the Cameras pane even while another tab is
// shown, so its buttons are right when the tab opens. setMainWindow also calls it, with false when
// nothing is bound.
void IInspectorController::view3DVisibilityChangedTo(bool visible) {
    m_view3DVisible = visible;
    // Cameras are added from the 3D view's place, so the Cameras tab's add buttons follow it.
    if (auto* cameras = dynamic_cast<ICamerasController*>(m_subViewsList[3]))
        cameras->view3DVisibilityChangedTo(visible);
}

// Without a bound window the event is dropped, and the same holds for deleted and added products
// below.
void IInspectorController::inspectingViewDidChangeSelection() {
    if (IInspectorSubview* shown = m_mainWindow ? selectedSubview() : nullptr)
        shown->inspectingViewDidChangeSelection();
}

void IInspectorController::inspectingViewDidDeleteProduct() {
    if (IInspectorSubview* shown = m_mainWindow ? selectedSubview() : nullptr)
        shown->inspectingViewDidDeleteProduct();
}

void IInspectorController::inspectingViewDidAddProduct() {
    if (IInspectorSubview* shown = m_mainWindow ? selectedSubview() : nullptr)
        shown->inspectingViewDidAddProduct();
}

} // namespace quillo
