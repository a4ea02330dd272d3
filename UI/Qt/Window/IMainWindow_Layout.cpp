/*
 * Decides whether the library and the inspector are embedded in the main window or float, shows
 * and hides them, and lays out the two split views. m_libSplitView holds library, content and
 * inspector; m_splitView holds the 2D and 3D panes. Where a panel lives is an application setting,
 * while its visibility is read from the project when embedded and from CSettings when floating.
 * The stored state has to be written before the views change, because layoutOuterSplit reads it
 * back and may unfold the library again. The delegate methods in the second half limit and snap
 * the dividers, place the panes, and write a finished drag back to the project.
 */
#include "UI/Qt/Window/IMainWindow.h"
#include "UI/Qt/Window/IInfoTextViewController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/App/IAppDelegate.h"
#include "UI/Qt/Inspector/IInspectorContentView.h"
#include "UI/Qt/Inspector/IInspectorController.h"
#include "UI/Qt/Library/ILibraryController.h"
#include "UI/Qt/Window/ISplitSubViews.h"
#include "UI/Qt/Window/ISplitViewLibrary.h"
#include "UI/Qt/Window/ISplitViewWorkspace.h"
#include "UI/Qt/Views/IViewShadowHolder.h"
#include "UI/Qt/App/MyDocument.h"

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The widest library a stored or dragged width may ask for.
constexpr float kLibraryMaxWidth = 4096;

} // namespace

// --- Where the panels live ---

bool IMainWindow::libraryAttached() const {
    // Without a settings object the panel counts as embedded, so the callers below need no
    // floating window in that case.
    const CSettings* settings = CSettings::getSingleton();
    return !settings || !settings->APGetFloatingLibrary();
}

bool IMainWindow::inspectorAttached() const {
    const CSettings* settings = CSettings::getSingleton();
    return !settings || !settings->APGetFloatingInspector();
}

bool IMainWindow::libraryVisible() const {
    // The answer is the stored wish, not what is on screen: isEmbededLibraryVisible() can differ
    // while layoutOuterSplit has the library folded for want of room. An embedded library without
    // a project counts as hidden.
    if (libraryAttached()) {
        const CProject* project = getProject();
        return project && project->getInterfaceSettings().m_libraryVisible;
    }
    const CSettings* settings = CSettings::getSingleton();
    return settings && settings->APGetVisibilityLibrary();
}

bool IMainWindow::inspectorVisible() const {
    if (inspectorAttached()) {
        const CProject* project = getProject();
        return project && project->getInterfaceSettings().m_inspectorVisible;
    }
    const CSettings* settings = CSettings::getSingleton();
    return settings && settings->APGetVisibilityInspector();
}

// Writes the flag to both stores, so libraryVisible() gives the same answer whichever of them it
// reads. Without a project nothing changes, not even the setting.
void IMainWindow::setLibraryVisible(bool visible) {
    CProject* project = getProject();
    if (!project)
        return;
    CInterfaceSettings stored = project->getInterfaceSettings();
    stored.m_libraryVisible = visible;
    // This must precede showHideEmbededLibrary(): when the outer split is laid out,
    // layoutOuterSplit unfolds a folded library for as long as libraryVisible() is true, so a late
    // write could undo the hiding.
    project->setInterfaceSettings(stored);
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetLibraryVisible(visible);
    if (libraryAttached())
        showHideEmbededLibrary(visible);
    else if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->showFloatingLibraryWnd(visible);
}

// Follows the same order as setLibraryVisible: project, then settings, then the embedded or the
// floating panel.
void IMainWindow::setInspectorVisible(bool visible) {
    CProject* project = getProject();
    if (!project)
        return;
    CInterfaceSettings stored = project->getInterfaceSettings();
    stored.m_inspectorVisible = visible;
    project->setInterfaceSettings(stored);
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetInspectorVisible(visible);
    if (inspectorAttached())
        showHideEmbededInspector(visible);
    else if (IAppDelegate* app = IAppDelegate::sharedAppDelegate())
        app->showFloatingInspectorWnd(visible);
}

namespace {

// The main windows of every open document; this one alone without a delegate.
std::vector<IMainWindow*> allMainWindows(IMainWindow* self) {
    std::vector<IMainWindow*> windows;
    if (IAppDelegate* app = IAppDelegate::sharedAppDelegate()) {
        for (MyDocument* document : app->documents())
            if (IMainWindow* window = document->getMainWindowController())
                windows.push_back(window);
    } else {
        windows.push_back(self);
    }
    return windows;
}

} // namespace

// Moves the library between the main windows and the floating window, carrying the selected tab
// along. Returns false, with nothing changed, when detaching has no floating window or controller
// to go to; attaching works without an app delegate.
bool IMainWindow::setLibraryAttached(bool attached) {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (!attached && (!app || !app->getFloatingLibraryWnd() || !app->getFloatingLibrary())) {
        CXLogMessage(CXLogTypeMessage, "The library cannot be detached: there is no floating window.");
        return false;
    }
    // Written first because libraryAttached() reads it, and with it both libraryVisible() and the
    // layout of each window touched below.
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetLibraryFloating(!attached);
    ILibraryController* floating = app ? app->floatingLibraryIfMade() : nullptr;
    if (attached) {
        // -1 stands for no tab to carry over, which leaves each embedded library on the tab it
        // had.
        const int tab = floating ? floating->getSelectedTabTag() : -1;
        if (floating)
            floating->setMainWindow(nullptr);
        if (CProject* project = getProject()) {
            CInterfaceSettings stored = project->getInterfaceSettings();
            // Attaching makes the library visible in this window's project. The other windows
            // follow the flag of their own projects in the loop below, so some may stay without a
            // library.
            stored.m_libraryVisible = true;
            project->setInterfaceSettings(stored);
        }
        CXEventCenter::postNotification("Library Attached");
        for (IMainWindow* window : allMainWindows(this)) {
            window->showHideEmbededLibrary(window->libraryVisible());
            if (window->m_libController && tab != -1)
                window->m_libController->selectTabByTag(tab);
        }
        if (app)
            app->showFloatingLibraryWnd(false);
        updateDividers();
        return true;
    }
    // The tab is read from this window's embedded library before the panels are folded and the
    // floating one takes over.
    const int tab = m_libController ? m_libController->getSelectedTabTag() : -1;
    // The setting is shared by the whole application, so the library is folded in the windows of
    // all open documents, not just in this one.
    for (IMainWindow* window : allMainWindows(this))
        window->showHideEmbededLibrary(false);
    CXEventCenter::postNotification("Library Detached", this);
    // app needs no test here: the check at the top has already turned away a detach without a
    // delegate.
    app->showFloatingLibraryWnd(true);
    floating->setMainWindow(this);
    if (tab != -1)
        floating->selectTabByTag(tab);
    updateDividers();
    return true;
}

// Takes the same steps as setLibraryAttached, with a tab index in place of a tag, but posts no
// notification and does not call updateDividers().
bool IMainWindow::setInspectorAttached(bool attached) {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    if (!attached && (!app || !app->getFloatingInspectorWnd() || !app->getFloatingInspector())) {
        CXLogMessage(CXLogTypeMessage, "The inspector cannot be detached: there is no floating window.");
        return false;
    }
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetInspectorFloating(!attached);
    IInspectorController* floating = app ? app->floatingInspectorIfMade() : nullptr;
    if (attached) {
        const int tab = floating ? floating->getSelectedTabIndex() : -1;
        if (floating)
            floating->setMainWindow(nullptr);
        // Marks the inspector visible before the loop asks inspectorVisible(), which by now reads
        // the project again since the setting says attached.
        if (CProject* project = getProject()) {
            CInterfaceSettings stored = project->getInterfaceSettings();
            stored.m_inspectorVisible = true;
            project->setInterfaceSettings(stored);
        }
        for (IMainWindow* window : allMainWindows(this)) {
            window->showHideEmbededInspector(window->inspectorVisible());
            if (window->m_inspector && tab != -1)
                window->m_inspector->selectTabByIndex(tab);
        }
        if (app)
            app->showFloatingInspectorWnd(false);
        return true;
    }
    const int tab = m_inspector ? m_inspector->getSelectedTabIndex() : -1;
    for (IMainWindow* window : allMainWindows(this))
        window->showHideEmbededInspector(false);
    app->showFloatingInspectorWnd(true);
    floating->setMainWindow(this);
    if (tab != -1)
        floating->selectTabByIndex(tab);
    return true;
}

QRect IMainWindow::getEmbeddedInspectorFrame() const {
    const QWidget* split = m_libSplitView ? static_cast<const QWidget*>(m_libSplitView) : centralWidget();
    if (!split)
        return QRect(0, 0, int(kInspectorWidth), height());
    // The frame is in global coordinates and covers the right-hand strip of the split view at the
    // fixed kInspectorWidth, whether or not the inspector is shown there. The fallback above has
    // no view to map from and starts at 0, 0.
    const QPoint origin = split->mapToGlobal(QPoint(split->width() - int(kInspectorWidth), 0));
    return QRect(origin, QSize(int(kInspectorWidth), split->height()));
}

QRect IMainWindow::getEmbeddedLibraryFrame() const {
    if (!m_libController || !m_libSplitView)
        return QRect(0, 0, int(kLibraryMinWidth), m_libSplitView ? m_libSplitView->height() : height());
    // The pane starts at the split view's left edge, shown or not.
    const QPoint origin = m_libSplitView->mapToGlobal(QPoint(0, 0));
    return QRect(origin, QSize(m_libController->view()->width(), m_libSplitView->height()));
}

void IMainWindow::showFloatingPanelsIfDetached() {
    IAppDelegate* app = IAppDelegate::sharedAppDelegate();
    // Does nothing in viewing mode or while there is no top main window. Otherwise the stored
    // visibility is passed on, so a detached panel marked hidden is told to hide.
    if (!app || !app->topMainWindow() || m_inViewingMode)
        return;
    if (!libraryAttached())
        app->showFloatingLibraryWnd(libraryVisible());
    if (!inspectorAttached())
        app->showFloatingInspectorWnd(inspectorVisible());
}

// Reports the real state of the pane, which is what the layout code needs; libraryVisible()
// reports the stored one.
bool IMainWindow::isEmbededLibraryVisible() const {
    return m_libSplitView && m_libController && !m_libSplitView->isSubviewCollapsed(m_libController->view());
}

bool IMainWindow::isEmbededInspectorVisible() const {
    return m_libSplitView && m_inspectorParentView && !m_libSplitView->isSubviewCollapsed(m_inspectorParentView);
}

void IMainWindow::showHideEmbededLibrary(bool show) {
    // A call that changes nothing must stop here, since the content is shifted by the library's
    // width below and a second call would shift it again.
    if (!m_libSplitView || !m_libController || isEmbededLibraryVisible() == show)
        return;
    QWidget* library = m_libController->view();
    int w = library->width();
    const int h = m_libSplitView->height();
    QRect content = m_mainContentView->geometry();
    if (show) {
        // If the library at its last width would leave the content less than its minimum, it opens
        // at kLibraryMinWidth instead.
        if (float(m_libSplitView->width() - w) - m_libSplitView->dividerThickness() <
            m_splitView->dividerThickness() + kContentMinWidth)
            w = int(kLibraryMinWidth);
        content = QRect(content.x() + w, content.y(), std::max(0, content.width() - w), content.height());
    } else {
        // Hiding gives the library's width back to the content: with w 250, content at x 250 and
        // 750 wide becomes x 0 and 1000 wide.
        content = QRect(std::max(0, content.x() - w), content.y(), content.width() + w, content.height());
    }
    // The collapsed state is set before the resize because layoutOuterSplit takes the library as
    // shown or hidden from it.
    m_libSplitView->setSubviewIsCollapsed(library, !show);
    library->setGeometry(0, 0, w, h);
    m_mainContentView->setGeometry(content);
    m_libSplitView->resizeSubviewsWithOldSize(m_libSplitView->size());
}

void IMainWindow::showHideEmbededInspector(bool show) {
    if (!m_libSplitView || !m_inspector || isEmbededInspectorVisible() == show)
        return;
    // The inspector hears of the change before it happens, and has its main window set throughout
    // the layout in both directions: set before the pane opens, cleared after it has closed.
    m_inspector->visibilityWillChangeTo(show);
    if (show)
        m_inspector->setMainWindow(this);
    m_libSplitView->setSubviewIsCollapsed(m_inspectorParentView, !show);
    m_libSplitView->resizeSubviewsWithOldSize(m_libSplitView->size());
    if (!show)
        m_inspector->setMainWindow(nullptr);
}

// Sets the library's width and remembers it as the preferred one, even before the views exist or
// while the library is folded; layoutOuterSplit uses the remembered width when it unfolds the
// library.
void IMainWindow::setLibraryPanelWidth(float width) {
    // A width from a document may be anything: it is kept within what a pane can take.
    const float w = std::isfinite(width) ? std::clamp(width, kLibraryMinWidth, kLibraryMaxWidth) : kLibraryMinWidth;
    m_preferredLibWidth = w;
    if (!m_libSplitView || !m_libController)
        return;
    QWidget* library = m_libController->view();
    const QRect frame = library->geometry();
    library->setGeometry(isEmbededLibraryVisible() ? frame.x() : 0, isEmbededLibraryVisible() ? frame.y() : 0,
                         int(w), frame.height());
    if (!isEmbededLibraryVisible()) {
        // With the library folded, the content is placed as if the library stood beside it: a
        // split 1200 wide with w 300 and a divider of 1 gives x 301 and width 899.
        const float d = m_libSplitView->dividerThickness();
        m_mainContentView->setGeometry(int(w + d), m_mainContentView->y(),
                                       std::max(0, int(float(m_libSplitView->width()) - w - d)),
                                       m_mainContentView->height());
    }
    m_libSplitView->resizeSubviewsWithOldSize(m_libSplitView->size());
}

void IMainWindow::updateDividers() {
    if (m_infoTextViewController)
        m_infoTextViewController->updateLeftDivider();
    if (m_infoStrip)
        m_infoStrip->update();
    if (m_libSplitView)
        m_libSplitView->update();
}

void IMainWindow::view3DAndOr2DVisibilityChanged() {
    if (m_inspector)
        m_inspector->view3DVisibilityChangedTo(is3DViewVisible());
}

// --- Split view delegate ---

std::optional<float> IMainWindow::splitViewConstrainMinCoordinate(ISplitView& view, float p, int divider) {
    const float w = view.majorLengthOfSelf();
    if (&view == m_splitView) {
        // For the first divider the pane minimum is added to a proposed limit below it, so 0
        // becomes the minimum itself. For other dividers the minimum is 0 and the limit passes
        // unchanged.
        const float minimum = divider == 0 ? k2DPaneMinWidth : 0;
        return p < minimum ? p + minimum : p;
    }
    if (&view == m_libSplitView) {
        if (divider == 0)
            return p < kLibraryMinWidth ? p + kLibraryMinWidth : p;
        // With the inspector embedded, the divider may move between the inspector fully open and
        // the right edge. With it floating, this limit and the maximum both lie at the right edge,
        // which pins the divider.
        if (divider == 1)
            return inspectorAttached() ? w - float(m_inspectorParentView->width()) : w;
    }
    return p;
}

std::optional<float> IMainWindow::splitViewConstrainMaxCoordinate(ISplitView& view, float p, int divider) {
    const float w = std::trunc(view.majorLengthOfSelf());
    if (&view == m_splitView) {
        // Keeps k3DPaneMinWidth free to the right of the first divider: if that were 200 in a view
        // 1000 wide, a proposed limit of 1000 would become 800.
        const float e = divider == 0 ? k3DPaneMinWidth : 0;
        return p > e ? w - e : p;
    }
    if (&view == m_libSplitView) {
        if (divider == 1)
            return w;
        if (divider == 0) {
            // The library grows to about a third of the window in steps of 84 points, and leaves
            // the content its minimum.
            const float t = w - std::trunc(2 * w / 3);
            // For w 1200, t is 400 and h is floor(380 / 84) * 84 + 20 = 356. Then e is 844, unless
            // the content minimum is larger, and a proposed limit of 1200 comes back as 356.
            const float h = std::floor((t - 20) / 84) * 84 + 20;
            const float e = std::max(w - h, std::trunc(m_splitView->dividerThickness()) + kContentMinWidth);
            return p > e ? w - e : p;
        }
    }
    return p;
}

std::optional<float> IMainWindow::splitViewConstrainSplitPosition(ISplitView& view, float p, int divider) {
    // Dividers other than the inspector's are just rounded to a whole pixel.
    if (divider != 1 || &view != m_libSplitView)
        return std::floor(p + 0.5f);
    const float w = view.majorLengthOfSelf();
    if (inspectorAttached()) {
        const float inspector = float(m_inspectorParentView->width());
        // The inspector is either fully open or shut, with the switch at half its width. In a view
        // 1200 wide with an inspector of 300, a drag to 1040 snaps to 900 and one to 1060 snaps to
        // 1200.
        return std::floor((p < w - inspector / 2 ? w - inspector : w) + 0.5f);
    }
    return std::floor(w + 0.5f);
}

bool IMainWindow::splitViewCanCollapseSubview(ISplitView&, QWidget* subview) {
    // Without this test a null subview would match an m_inspectorParentView that is not set.
    if (!subview)
        return false;
    return subview == getEmbeddedLibraryView() || subview == m_inspectorParentView ||
           dynamic_cast<ISplitSubViews*>(subview) || dynamic_cast<IViewShadowHolder*>(subview);
}

bool IMainWindow::splitViewResizeSubviewsWithOldSize(ISplitView& view, const QSize& oldSize) {
    if (&view == m_splitView)
        return layoutMainSplit(view, oldSize);
    if (&view == m_libSplitView)
        return layoutOuterSplit(view);
    return false;
}

// Lays out the 2D and 3D panes. A waiting ratio comes first, then the case of a folded pane, then
// the plain resize, and last the shrinking where one pane is already at its minimum and the other
// must give the width.
bool IMainWindow::layoutMainSplit(ISplitView& view, const QSize& oldSize) {
    if (view.subviews().size() < 2)
        return true;
    const float d = view.dividerThickness();
    // A ratio of 0 or more is waiting to be applied, and it waits until the view is wider than its
    // divider. At width 1001 with a divider of 1, a ratio of 0.75 gives 750 and 250. It is then
    // reset to -1 so that later resizes do not override the user's own split.
    if (m_pendingRatio >= 0 && float(view.width()) > d) {
        const float available = float(view.width()) - d;
        if (is2DViewVisible() && is3DViewVisible())
            resizeMainSplitPanes(m_pendingRatio * available, available - m_pendingRatio * available);
        m_pendingRatio = -1;
        return false;
    }
    if (view.isSubviewCollapsed(m_viewLeftSplit) || view.isSubviewCollapsed(m_viewRightSplit))
        return false;
    const int dW = view.width() - oldSize.width();
    const int h = view.height();
    // Where neither pane gives way, the panes are laid out whole at once: their heights first
    // and then their widths would be two resizes, and the 3D view clears and swaps at each.
    {
        const int left = m_viewLeftSplit->width(), right = m_viewRightSplit->width();
        const bool givesWay = dW < 0 && (float(right) <= k3DPaneMinWidth || float(left) <= k2DPaneMinWidth);
        if (left > 0 && right > 0 && !givesWay) {
            view.adjustSubviews();
            return true;
        }
    }
    m_viewLeftSplit->resize(m_viewLeftSplit->width(), h);
    m_viewRightSplit->resize(m_viewRightSplit->width(), h);
    // A pane left without width is marked folded, so the split view's state agrees with what is on
    // screen.
    for (QWidget* pane : {static_cast<QWidget*>(m_viewLeftSplit), static_cast<QWidget*>(m_viewRightSplit)})
        if (pane->width() <= 0)
            view.setSubviewIsCollapsed(pane, true);
    if (view.isSubviewCollapsed(m_viewLeftSplit) || view.isSubviewCollapsed(m_viewRightSplit)) {
        view.adjustSubviews();
        return true;
    }
    const int width2D = m_viewLeftSplit->width(), width3D = m_viewRightSplit->width();
    // The 3D pane is at its minimum, so the 2D pane takes the whole loss: 500 wide with dW -30
    // becomes 470, and the 3D pane moves left at an unchanged width. Once the 2D pane is at its
    // minimum too, the 3D pane is folded.
    if (dW < 0 && float(width3D) <= k3DPaneMinWidth) {
        if (float(width2D) > k2DPaneMinWidth) {
            const int narrowed = std::max(0, width2D + dW);
            m_viewLeftSplit->setGeometry(0, 0, narrowed, h);
            m_viewRightSplit->setGeometry(int(float(narrowed) + d), 0, width3D, h);
        } else {
            view.setSubviewIsCollapsed(m_viewRightSplit, true);
            view.adjustSubviews();
        }
        return true;
    }
    if (dW < 0 && float(width2D) <= k2DPaneMinWidth) {
        // Here the 2D pane is at its minimum and the 3D pane shrinks in place, keeping its left
        // edge.
        m_viewRightSplit->setGeometry(m_viewRightSplit->x(), 0, std::max(0, width3D + dW), h);
        return true;
    }
    view.adjustSubviews();
    return true;
}

// Shares the window's width out: the inspector keeps its own, the content should get what its
// visible panes require, and the library gives way, first in width and then by folding.
bool IMainWindow::layoutOuterSplit(ISplitView& view) {
    const int W = view.width(), H = view.height();
    // At width 0 the library would be folded for want of room, so such a layout is skipped.
    if (W == 0 || !m_libController)
        return true;
    QWidget* library = m_libController->view();
    bool libraryShown = isEmbededLibraryVisible();
    const bool inspectorShown = isEmbededInspectorVisible();
    int l = library->width();
    const int wi = m_inspectorParentView->width();
    const int required = (is2DViewVisible() ? int(k2DPaneMinWidth) : 0) + (is3DViewVisible() ? int(k3DPaneMinWidth) : 0);
    // A library folded below for want of room, while the window is still to show it, comes back
    // once the room is there again: a new window is laid out at a passing small size first, and
    // the library would otherwise stay folded though the View menu offers to hide it.
    if (!libraryShown && !m_inViewingMode && libraryAttached() && libraryVisible()) {
        const int wanted = int(std::max(m_preferredLibWidth, kLibraryMinWidth));
        // This is the same sum that decides on folding below, so a library brought back here is
        // not folded again in the same pass.
        if (W - wanted - (inspectorShown ? wi : 0) >= required) {
            view.setSubviewIsCollapsed(library, false);
            library->move(0, 0);
            libraryShown = true;
            l = wanted;
        }
    }
    int contentX = libraryShown ? l : 0;
    int contentW = W - (libraryShown ? l : 0) - (inspectorShown ? wi : 0);
    // Only a library that is shown has width to give.
    if (contentW < required && libraryShown) {
        // The library gives exactly what is missing. With W 1000, l 300, an inspector of 250 and
        // 500 required, the content has 450, so the library drops to 250 and the content gets 500.
        const int given = l - (required - contentW);
        if (float(given) < kLibraryMinWidth) {
            // Neither the stored visibility nor m_preferredLibWidth is touched, which is what lets
            // the block above restore the library at its earlier width once there is room.
            view.setSubviewIsCollapsed(library, true);
            contentX = 0;
            contentW = W - (inspectorShown ? wi : 0);
            l = int(kLibraryMinWidth);
        } else {
            l = given;
            contentX = given;
            contentW = W - given - (inspectorShown ? wi : 0);
        }
    }
    library->setGeometry(library->x(), library->y(), l, H);
    m_mainContentView->setGeometry(contentX, 0, std::max(0, contentW), H);
    m_inspectorParentView->setGeometry(contentX + std::max(0, contentW), inspectorShown ? 0 : m_inspectorParentView->y(),
                                       wi, H);
    return true;
}

void IMainWindow::splitViewDidFinishDragInDivider(ISplitView& view, int divider) {
    if (&view == m_splitView && divider == 0 && is2DViewVisible() && is3DViewVisible()) {
        const float left = float(m_viewLeftSplit->width()), right = float(m_viewRightSplit->width());
        // The sum is the divisor of the ratio, so two panes without width leave the stored ratio
        // as it was. Panes of 600 and 400 store 0.6.
        if (CProject* project = getProject(); project && left + right != 0) {
            CInterfaceSettings stored = project->getInterfaceSettings();
            stored.m_splitRatio2D3D = left / (left + right);
            project->setInterfaceSettings(stored);
        }
    }
    if (isEmbededLibraryVisible())
        m_preferredLibWidth = float(m_libController->view()->width());
    // Records a library dragged shut as hidden; otherwise the next layout would unfold it. The
    // flag is taken from the pane's present state, so showHideEmbededLibrary returns at once.
    if (libraryAttached() && m_libController)
        setLibraryVisible(isEmbededLibraryVisible());
    setResizing3D(false);
    view3DAndOr2DVisibilityChanged();
}

void IMainWindow::splitViewCollapsedExpanded(ISplitView& sender, QWidget* subview) {
    if (&sender == m_splitView) {
        // A view mode switch collapses panes itself and says so once, when it is done.
        if (m_switchingViewMode)
            return;
        // Plan and elevation exclude each other, and the 3D flag is added to either; with no pane
        // visible the mode is 0.
        const int mode = (isPlan2DViewVisible() ? kViewPlan : isElevation2DViewVisible() ? kViewElevation : 0) +
                         (is3DViewVisible() ? kView3D : 0);
        if (CProject* project = getProject()) {
            CInterfaceSettings stored = project->getInterfaceSettings();
            stored.m_viewsMode = mode;
            project->setInterfaceSettings(stored);
        }
        post("Main Window Mode Changed");
        view3DAndOr2DVisibilityChanged();
        return;
    }
    // Just the dividers are redrawn. Visibility is not stored here, because layoutOuterSplit also
    // folds the library for want of room, and that must not count as the user's choice.
    if (&sender == m_libSplitView && subview == getEmbeddedLibraryView())
        updateDividers();
}

} // namespace quillo
