/*
 * Switches the document window between 3D, plan and elevation layouts, and restores the stored
 * layout and window frame. A mode is a set of bits: setMainWindowViewMode turns it into pane
 * widths, has change2DViewModeTo swap the two scroll views that share the left pane, then stores
 * the mode and refreshes the controller. Menu items and restoreInterfaceEnvironment both end up
 * there. Elevation needs further steps, since its view can be fitted only once the panel host is
 * attached and the view boxes are updated.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXEventCenter.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View2D/CView2DBaseResourcer.h"
#include "Core/View2D/CView2DPanelHostResourcer.h"
#include "Core/View2D/E2DTool.h"
#include "Core/View3D/CView3DResourcer.h"
#include "UI/Qt/Views/I2DView.h"
#include "UI/Qt/Views/I3DView.h"
#include "UI/Qt/Views/IElevationView.h"
#include "UI/Qt/Views/IElevationViewController.h"
#include "UI/Qt/Window/ISplitSubViews.h"
#include "UI/Qt/Window/ISplitViewWorkspace.h"
#include "UI/Qt/Views/IViewShadowHolder.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <utility>

namespace quillo {

using namespace zelkcore;

namespace {

// Either 2D bit will do, because plan and elevation share the left pane. Mode 5, elevation beside
// 3D, wants both panes.
bool wants2D(int mode) { return (mode & (IMainWindow::kViewPlan | IMainWindow::kViewElevation)) != 0; }
bool wants3D(int mode) { return (mode & IMainWindow::kView3D) != 0; }

} // namespace

// --- The View menu ---

void IMainWindow::buildViewModeItems(QMenu* view) {
    // An action group is exclusive by default, so checking one mode unchecks the one before.
    m_viewModes = new QActionGroup(this);
    static const std::pair<int, const char*> kModes[] = {
        {1, "3D View"}, {2, "2D Plan View"}, {3, "2D Plan and 3D Views"},
        {4, "2D Elevation View"}, {5, "2D Elevation and 3D Views"},
    };
    for (const auto& [mode, title] : kModes) {
        QAction* action = view->addAction(QString::fromStdString(CXLocalizedString(title)));
        action->setObjectName(QStringLiteral("viewMode%1").arg(mode));
        action->setCheckable(true);
        action->setData(mode);
        // Relies on the digit keys being consecutive: mode 3 gives Key_0 + 3, hence Ctrl+Alt+3.
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + mode)));
        m_viewModes->addAction(action);
        m_menuActions.emplace_back(action->objectName().toStdString(), action);
        // Elevation modes take the longer way, which also aims the elevation at the selection
        // after the switch.
        connect(action, &QAction::triggered, this, [this, mode = mode] {
            if (mode & kViewElevation)
                switchToElevationView(mode);
            else
                setMainWindowViewMode(mode, true);
        });
    }
}

// Without a project the current mode is 0, which no item carries, so none matches and all are
// disabled.
void IMainWindow::validateViewModeItems() {
    const int current = mainWindowViewMode();
    for (QAction* action : m_viewModes->actions()) {
        action->setEnabled(getProject() != nullptr);
        action->setChecked(action->data().toInt() == current);
    }
}

// Null for a value that has no item, such as 0 or 6.
QAction* IMainWindow::viewModeAction(int mode) const {
    for (QAction* action : m_viewModes->actions())
        if (action->data().toInt() == mode)
            return action;
    return nullptr;
}

// --- Visibility ---

int IMainWindow::mainWindowViewMode() const {
    const CProject* project = getProject();
    return project ? project->getInterfaceSettings().m_viewsMode : 0;
}

// Tells only whether the left pane is open, not which 2D view it holds; the plan and elevation
// tests below add that.
bool IMainWindow::is2DViewVisible() const { return !m_splitView->isSubviewCollapsed(m_viewLeftSplit); }

bool IMainWindow::is3DViewVisible() const { return !m_splitView->isSubviewCollapsed(m_viewRightSplit); }

// change2DViewModeTo moves the unused scroll view out of the left pane, so the parent is part of
// the test. isHidden reports an explicit hide, so the answer holds even before the window itself
// is shown.
bool IMainWindow::isPlan2DViewVisible() const {
    return is2DViewVisible() && m_plan.view && m_plan.scrollView->parentWidget() == m_viewLeftSplit &&
           !m_plan.scrollView->isHidden();
}

bool IMainWindow::isElevation2DViewVisible() const {
    return is2DViewVisible() && m_elevation.view && m_elevation.scrollView->parentWidget() == m_viewLeftSplit &&
           !m_elevation.scrollView->isHidden();
}

// Reads m_viewMode, a single view, and not m_viewsMode, the combination that setMainWindowViewMode
// stores. The two fields must not be interchanged.
bool IMainWindow::isElevationViewActive() const {
    const CProject* project = getProject();
    return project && project->getInterfaceSettings().m_viewMode == kViewElevation;
}

// Gives a view only when exactly one 2D view shows. Callers must take null, which is also the
// answer in 3D alone.
I2DViewBase* IMainWindow::getVisible2DView() const {
    const bool plan = isPlan2DViewVisible(), elevation = isElevation2DViewVisible();
    if (plan && !elevation)
        return get2DView();
    if (elevation && !plan && m_elevationViewController)
        return m_elevationViewController->getView();
    return nullptr;
}

QWidget* IMainWindow::getActive2DView() const {
    const CProject* project = getProject();
    if (!project)
        return nullptr;
    switch (project->getInterfaceSettings().m_viewMode) {
    case kViewPlan:
        return m_plan.view;
    case kViewElevation:
        return m_elevation.view;
    default:
        return nullptr;
    }
}

// --- Switching ---

void IMainWindow::setResizing3D(bool resizing) {
    // Leaving the resizing state asks for a repaint, so the cheap drawing is replaced at once.
    if (!m_view3D)
        return;
    m_view3D->setResizing(resizing);
    if (!resizing)
        m_view3D->update();
}

// The right pane starts after the divider: a left width of 300 and a divider of 1 put it at x 301.
// Negative widths become 0.
void IMainWindow::resizeMainSplitPanes(float leftWidth, float rightWidth) {
    const float d = m_splitView->dividerThickness();
    const int h = m_splitView->height();
    m_viewLeftSplit->setGeometry(0, 0, std::max(0, int(std::lround(leftWidth))), h);
    m_viewRightSplit->setGeometry(std::max(0, int(std::lround(leftWidth + d))), 0,
                                  std::max(0, int(std::lround(rightWidth))), h);
}

bool IMainWindow::isAnimatingViewMode() const {
    return m_modeAnimation && m_modeAnimation->state() == QAbstractAnimation::Running;
}

// Rejects 0, the value mainWindowViewMode gives without a project, and anything above the three
// bits together; the layout and settings then stay as they are.
void IMainWindow::setMainWindowViewMode(int mode, bool animate) {
    if (mode <= 0 || mode > (kView3D | kViewPlan | kViewElevation))
        return;
    // An animation stopped midway does not emit finished, so the interrupted switch skips its
    // collapsing step and this one starts from the widths reached so far.
    if (m_modeAnimation)
        m_modeAnimation->stop();
    // Raises m_switchingViewMode for the whole call and puts back the former value on every way
    // out, so nested switches do not clear it early.
    struct Switching {
        bool& flag;
        bool previous;
        explicit Switching(bool& f) : flag(f), previous(f) { flag = true; }
        ~Switching() { flag = previous; }
    } switching(m_switchingViewMode);
    // Read before any pane is opened below; afterwards both would count as visible.
    const bool was2D = is2DViewVisible(), was3D = is3DViewVisible();
    const float splitWidth = float(m_splitView->width());
    const float leftWidth = float(m_viewLeftSplit->width());
    const float d = m_splitView->dividerThickness();
    // One pane alone takes all or nothing; two share by the stored ratio, or evenly if that is not
    // strictly between 0 and 1. A width of 1001, a divider of 1 and a ratio of 0.4 leave 1000 to
    // share: 400 for the left pane, 600 for the right.
    float ratio = wants2D(mode) ? 1.0f : 0.0f;
    if (wants2D(mode) && wants3D(mode)) {
        const CProject* project = getProject();
        ratio = project ? project->getInterfaceSettings().m_splitRatio2D3D : 0.5f;
        if (!std::isfinite(ratio) || ratio >= 1.0f || ratio <= 0.0f)
            ratio = 0.5f;
    }
    const float available = std::max(splitWidth - d, 1.0f);
    const float left = std::max(ratio * available, 0.0f);
    // The direct path ends this state itself. The animated path leaves it to keepResizingDuring,
    // because the slide outlasts this call.
    setResizing3D(true);
    if (animate && isVisible()) {
        // A hidden pane grows from a one-point sliver.
        if (!was2D) {
            m_splitView->setSubviewIsCollapsed(m_viewLeftSplit, false);
            m_viewLeftSplit->setGeometry(0, 0, 1, m_viewLeftSplit->height());
        }
        if (!was3D) {
            m_splitView->setSubviewIsCollapsed(m_viewRightSplit, false);
            m_viewRightSplit->setGeometry(int(leftWidth + d), 0, 1, m_viewRightSplit->height());
        }
        // The 2D views are swapped before the slide, so the moving pane already shows the view
        // asked for.
        change2DViewModeTo(mode);
        m_splitView->rwRecalculateDividerRects();
        // Measured after the slivers are set, so a pane that was hidden starts at 1, not at the
        // width it had when it was collapsed.
        const float fromLeft = float(m_viewLeftSplit->width());
        const float fromRight = float(m_viewRightSplit->width());
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(kAnimationMs);
        animation->setEasingCurve(QEasingCurve::InQuad);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        const float toRight = std::max(available - left, 0.0f);
        // Moves both widths by the same eased fraction. With InQuad, half the time gives f = 0.25,
        // so a pane growing from 1 to 401 is then 101 wide. The start and target widths are
        // captured by value, as this call has returned by then.
        connect(animation, &QVariantAnimation::valueChanged, this, [=, this](const QVariant& value) {
            const float f = float(value.toDouble());
            resizeMainSplitPanes(fromLeft + (left - fromLeft) * f, fromRight + (toRight - fromRight) * f);
            m_splitView->rwRecalculateDividerRects();
        });
        // A pane that goes away is collapsed only at the end, so it is seen to shrink. Switching
        // has already restored the flag by now, hence it is raised again around the collapse and
        // the layout.
        connect(animation, &QVariantAnimation::finished, this, [this, mode] {
            const bool previous = std::exchange(m_switchingViewMode, true);
            if (!wants2D(mode))
                m_splitView->setSubviewIsCollapsed(m_viewLeftSplit, true);
            if (!wants3D(mode))
                m_splitView->setSubviewIsCollapsed(m_viewRightSplit, true);
            m_splitView->resizeSubviewsWithOldSize(m_splitView->size());
            m_switchingViewMode = previous;
        });
        // The 3D view draws cheaply while its pane slides and leaves that state when the slide
        // ends, or is cut short by the next switch.
        if (m_view3D)
            m_view3D->keepResizingDuring(animation);
        m_modeAnimation = animation;
        // The animation deletes itself once it stops, whether it reached its end or was cut short.
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        m_splitView->setSubviewIsCollapsed(m_viewLeftSplit, !wants2D(mode));
        m_splitView->setSubviewIsCollapsed(m_viewRightSplit, !wants3D(mode));
        if (wants2D(mode) && wants3D(mode))
            resizeMainSplitPanes(left, available - left);
        // Before the window is laid out there is no width to share yet.
        m_pendingRatio = splitWidth <= d ? ratio : -1.0f;
        change2DViewModeTo(mode);
        m_splitView->resizeSubviewsWithOldSize(m_splitView->size());
        setResizing3D(false);
    }
    // Only a single view takes the focus here. In a combined mode it stays where it was, or where
    // change2DViewModeTo put it.
    if (mode == kView3D)
        setFirstResponder(m_view3D);
    else if (mode == kViewElevation)
        setFirstResponder(m_elevation.view);
    else if (mode == kViewPlan)
        setFirstResponder(m_plan.view);
    if (CProject* project = getProject()) {
        // The settings are a copy, so they must be written back. This happens while a slide may
        // still be running: mainWindowViewMode already gives the target mode, though the panes are
        // still moving.
        CInterfaceSettings settings = project->getInterfaceSettings();
        settings.m_viewsMode = mode;
        project->setInterfaceSettings(settings);
        if (UIController* controller = project->getUIController()) {
            // Shown the first time in a new document, the 3D view looks at what has been drawn.
            if (wants3D(mode) && project->placeUntouchedCameraOverModel())
                if (CView3DResourcer* view = controller->getView3DResourcer())
                    view->resetCameraToViewContext();
            // All view boxes are brought up to date before any view is invalidated, so the redraw
            // uses the new ones.
            if (wants2D(mode)) {
                std::vector<CView2DBaseResourcer*> views;
                controller->getAll2DViewResourcers(views);
                project->forceUpdateAllViewBoxes(views);
                for (CView2DBaseResourcer* view : views)
                    view->invalidateView();
            }
            controller->updateUserInterface(true, true);
        }
    }
    // Sent when an animated slide starts, not when it ends, and also without a project.
    post("Main Window Mode Changed");
}

// The switch comes first because it attaches the panel host when the elevation comes into view.
// Only then is the host taken from the selection, the interface updated and the view adjusted to
// its viewport.
void IMainWindow::switchToElevationView(int mode) {
    setMainWindowViewMode(mode, true);
    auto* elevation = dynamic_cast<CView2DPanelHostResourcer*>(m_elevation.controller.get());
    CProject* project = getProject();
    if (!elevation || !project || !elevation->getViewContext())
        return;
    elevation->setPanelHostFromSelection(false);
    if (UIController* controller = project->getUIController())
        controller->updateUserInterface(true, false);
    elevation->adjustViewToViewport(false, true);
    elevation->invalidateView();
}

// Swaps the plan and the elevation in the left pane. A mode with neither 2D bit, or with both,
// changes nothing, so going to 3D alone leaves the last 2D view in the collapsed pane. Mode 5
// masks down to the elevation bit and so counts as elevation.
void IMainWindow::change2DViewModeTo(int mode) {
    const bool toElevation = (mode & (kViewPlan | kViewElevation)) == kViewElevation;
    const bool toPlan = (mode & (kViewPlan | kViewElevation)) == kViewPlan;
    if (!toElevation && !toPlan)
        return;
    CProject* project = getProject();
    if (!project || !m_plan.scrollView || !m_elevation.scrollView)
        return;
    const bool planShown = m_plan.scrollView->parentWidget() == m_viewLeftSplit && !m_plan.scrollView->isHidden();
    const bool elevationShown =
        m_elevation.scrollView->parentWidget() == m_viewLeftSplit && !m_elevation.scrollView->isHidden();
    // The swap needs exactly one view in the pane, and it must be the other one. Repeating the
    // current mode is thus free, and keeps the tool and zoom.
    if (planShown == elevationShown || (toElevation && elevationShown) || (toPlan && planShown))
        return;
    View2D& from = toElevation ? m_plan : m_elevation;
    View2D& to = toElevation ? m_elevation : m_plan;
    // Taken before the outgoing view leaves the pane, so that the incoming one gets the same
    // place.
    const QRect frame = from.scrollView->geometry();
    from.scrollView->hide();
    from.scrollView->setParent(m_mainContentView);
    from.scrollView->hide();
    // Changing the parent leaves a widget hidden, so show() has to follow.
    to.scrollView->setParent(m_viewLeftSplit);
    to.scrollView->setGeometry(frame);
    to.scrollView->show();
    setFirstResponder(to.view);
    UIController* controller = project->getUIController();
    // Attaching or detaching precedes the layout and the view boxes below, as the elevation's
    // bounds depend on it.
    if (controller) {
        if (toElevation)
            controller->attachPanelHost();
        else
            controller->detachPanelHost();
    }
    m_splitView->resizeSubviewsWithOldSize(m_splitView->size());
    if (controller) {
        std::vector<CView2DBaseResourcer*> views;
        controller->getAll2DViewResourcers(views);
        project->forceUpdateAllViewBoxes(views);
        // The elevation's bounds are known only now: a fit asked for by its context applies.
        if (toElevation)
            fitElevationView();
        controller->updateUserInterface(true, false);
    }
    if (toElevation && m_elevationViewController)
        m_elevationViewController->initAndRestoreUI();
    // Both controllers go back to the selection tool, so the view that was put away does not keep
    // a tool from before the swap.
    for (CView2DBaseResourcer* view : {getPlanController(), getElevationController()})
        if (view)
            view->setCurrent2DTool(E2DT_Selection, true);
}

// Covers a document stored with the elevation showing. change2DViewModeTo returns early when that
// view is already in place, so the attach, layout, view box and fit steps are run here without a
// swap. It does nothing if the project has no elevation context.
void IMainWindow::restoreElevationView() {
    CProject* project = getProject();
    if (!project || !m_plan.view || !m_elevation.controller || !project->getViewContext(ELEVATION_VIEW))
        return;
    if (UIController* controller = project->getUIController())
        controller->attachPanelHost();
    m_splitView->resizeSubviewsWithOldSize(m_splitView->size());
    project->forceUpdateAllViewBoxes({m_elevation.controller.get()});
    fitElevationView();
    m_elevation.controller->setCurrent2DTool(E2DT_Selection, true);
    if (m_elevationViewController)
        m_elevationViewController->initAndRestoreUI();
}

// Call it after forceUpdateAllViewBoxes, as both callers do; a fit made earlier would work from
// old bounds.
void IMainWindow::fitElevationView() {
    CView2DBaseResourcer* elevation = m_elevation.controller.get();
    if (!elevation || !elevation->getViewContext() || !elevation->getProject())
        return;
    elevation->reapplyZoomToFit(true);
    elevation->adjustViewToViewport(true, false);
}

// --- The stored layout ---

QRect IMainWindow::frameBesideHelpWindow(const QRect& visible, const QRect& help) {
    // A help window within the left or right third gives up that side. With 1500 visible from x 0,
    // help from 0 to 400 leaves a frame at 400, 1100 wide; help starting at 1100 leaves 0 to 1100.
    // Help in the middle, or none, leaves the full area.
    if (help.isEmpty())
        return visible;
    const int third = visible.width() / 3;
    const int helpMaxX = help.x() + help.width();
    if (visible.x() + third >= helpMaxX)
        return QRect(helpMaxX, visible.y(), visible.width() - (helpMaxX - visible.x()), visible.height());
    if (help.x() >= visible.x() + visible.width() - third)
        return QRect(visible.x(), visible.y(), std::min(help.x() - visible.x(), visible.width()), visible.height());
    return visible;
}

QRect IMainWindow::frameWithinScreen(float x, float y, float width, float height, const QRect& available) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height) ||
        available.isEmpty())
        return QRect();
    // Clamps before converting, since a float beyond the range of int must not be cast. Raising
    // high to at least low keeps std::clamp within its precondition.
    const auto clamp = [](float value, int low, int high) {
        return int(std::clamp(double(value), double(low), double(std::max(low, high))));
    };
    // A frame larger than the screen is cut to it, then moved wholly onto it.
    const int w = clamp(width, std::min(200, available.width()), available.width());
    const int h = clamp(height, std::min(150, available.height()), available.height());
    // On a 1920 by 1040 area at the origin, a stored 2400 by 900 frame at (300, 300) is cut to
    // 1920 wide, so left can only be 0, and top is pulled up to 140.
    const int left = clamp(x, available.left(), available.left() + available.width() - w);
    const int top = clamp(y, available.top(), available.top() + available.height() - h);
    return QRect(left, top, w, h);
}

// showHelp goes in as the wish and comes out as the decision. Both limits must hold: 1366 by 768
// turns it off, 1366 by 800 does not.
QRect IMainWindow::defaultFrame(const QRect& screen, const QRect& visible, const QRect& help, bool& showHelp) {
    // A small screen has no room for the help window beside the document.
    if (screen.isEmpty() || (screen.width() <= 1366 && screen.height() <= 768))
        showHelp = false;
    return showHelp ? frameBesideHelpWindow(visible, help) : visible;
}

void IMainWindow::applyDefaultFrame() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    CSettings* settings = CSettings::getSingleton();
    bool showHelp = settings && settings->APGetShowHelpInstructor();
    // There is no help window to stand beside yet.
    const QRect frame = defaultFrame(screen ? screen->geometry() : QRect(), screen ? screen->availableGeometry() : QRect(),
                                     QRect(), showHelp);
    // Writes the setting only to turn it off; a wish that was granted needs no write.
    if (settings && !showHelp)
        settings->APSetShowHelpInstructor(false);
    // An empty frame means there was no screen to measure, and the window keeps its geometry.
    if (!frame.isEmpty())
        setGeometry(frame);
}

// The order matters: the window frame and side panels come first because the split is shared out
// from the width they leave. In viewing mode the frame and the panels stay untouched, but the view
// mode and rulers are still applied.
void IMainWindow::restoreInterfaceEnvironment() {
    CProject* project = getProject();
    if (!project)
        return;
    const CInterfaceSettings stored = project->getInterfaceSettings();
    if (!isDamaged() && !m_inViewingMode) {
        const CXRect& r = stored.m_windowRect;
        // All four values at zero stand for no stored frame. A single nonzero value is enough to
        // try the stored one.
        if (r.origin.x != 0 || r.origin.y != 0 || r.size.width != 0 || r.size.height != 0) {
            // The screen the frame was left on, when it still exists; else the main one.
            const QScreen* screen = nullptr;
            // The bounds keep the conversion to int in range. The middle of the frame picks the
            // screen: one at x 1900, 800 wide, has its middle at 2300, which lies on a screen to
            // the right of a 1920-wide one.
            if (std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                std::isfinite(r.size.height) && std::fabs(r.origin.x) < 1e6f && std::fabs(r.origin.y) < 1e6f &&
                std::fabs(r.size.width) < 1e6f && std::fabs(r.size.height) < 1e6f)
                screen = QGuiApplication::screenAt(
                    QPoint(int(r.origin.x + r.size.width / 2), int(r.origin.y + r.size.height / 2)));
            if (!screen)
                screen = QGuiApplication::primaryScreen();
            const QRect frame = screen ? frameWithinScreen(r.origin.x, r.origin.y, r.size.width, r.size.height,
                                                           screen->availableGeometry())
                                       : QRect();
            if (!frame.isEmpty())
                setGeometry(frame);
        } else {
            applyDefaultFrame();
        }
    }
    // Without a help window only the frame depends on it: the rest of the layout still applies.
    setLibraryPanelWidth(stored.m_libraryWidth);
    if (!m_inViewingMode) {
        showHideEmbededLibrary(libraryAttached() && libraryVisible());
        showHideEmbededInspector(inspectorAttached() && inspectorVisible());
        showFloatingPanelsIfDetached();
    }
    updateDividers();
    // Applied without a slide. A stored mode of 0 is refused there, and the panes stay as they
    // are.
    setMainWindowViewMode(stored.m_viewsMode, false);
    if (stored.m_viewsMode == (kViewPlan | kView3D))
        setFirstResponder(m_plan.view);
    setRulersVisible(stored.m_rulersVisible2D);
    if (stored.m_viewsMode & kViewElevation)
        restoreElevationView();
    if (UIController* controller = project->getUIController()) {
        std::vector<CView2DBaseResourcer*> views;
        controller->getAll2DViewResourcers(views);
        project->forceUpdateAllViewBoxes(views);
    }
    // Posted here as well, because a refused mode posts nothing; after an accepted one, listeners
    // hear it twice.
    post("Main Window Mode Changed");
}

} // namespace quillo
