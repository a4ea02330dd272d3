// The floating panels of the 3D view that the window owns: the navigation controls and the
// overlay icons; the controls follow the camera.
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Model/Project/CProject.h"
#include "UI/Qt/Views/I3DMoveCtrlView.h"
#include "UI/Qt/Views/I3DOverlayAreaPanel.h"
#include "UI/Qt/Views/I3DViewMain.h"
#include "UI/Qt/Views/IElevationCtrlView.h"
#include "UI/Qt/Views/IPitchCtrlView.h"

#include <OgreCamera.h>

#include <QHBoxLayout>
#include <QMoveEvent>
#include <QResizeEvent>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The navigation controls: the pitch and elevation controls either side of the move grid.
constexpr int kMoveSide = 72;
// Width of the controls on either side of the grid; they share the grid's height.
constexpr int kUpDownWidth = 24;
// Serves both as the row's spacing and in the panel's fixed width, so the two stay in step.
constexpr int kControlsGap = 4;

} // namespace

// Creates the controls panel and the three overlay panels as children of the window, then hides
// them all. The other methods here test these pointers before they use them.
void IMainWindow::buildFloatingPanels() {
    m_controlsPanel = new QWidget(this);
    m_controlsPanel->setObjectName("View3DControlsPanel");
    m_controlsPanel->setWindowTitle(QStringLiteral("3D Navigation Controls"));
    I3DOverlayAreaPanel::makeFloating(m_controlsPanel, false);
    auto* row = new QHBoxLayout(m_controlsPanel);
    // Without margins the row fills exactly the fixed size given to the panel below.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kControlsGap);
    // Made without a parent; adding them to the row makes the panel their parent, and it deletes
    // them with itself.
    m_pitchControl = new IPitchCtrlView;
    m_moveControl = new I3DMoveCtrlView;
    m_elevationControl = new IElevationCtrlView;
    m_pitchControl->setFixedSize(kUpDownWidth, kMoveSide);
    m_moveControl->setFixedSize(kMoveSide, kMoveSide);
    m_elevationControl->setFixedSize(kUpDownWidth, kMoveSide);
    row->addWidget(m_pitchControl);
    row->addWidget(m_moveControl);
    row->addWidget(m_elevationControl);
    // Grid plus a control and a gap on each side: 72 + 2 * (24 + 4) = 128 wide and 72 high.
    m_controlsPanel->setFixedSize(kMoveSide + 2 * (kUpDownWidth + kControlsGap), kMoveSide);
    m_pitchControl->setupWithController(this);
    m_moveControl->setupWithController(this);
    m_elevationControl->setupWithController(this);
    m_overlayPanel = new I3DOverlayAreaPanel(this);
    m_overlayPanel->setObjectName("View3DOverlayAreaPanel");
    m_secondaryOverlayPanel = new I3DOverlayAreaPanel(this);
    m_secondaryOverlayPanel->setObjectName("SecondaryView3DOverlayAreaPanel");
    m_gestureOverlayPanel = new I3DOverlayAreaPanel(this);
    m_gestureOverlayPanel->setObjectName("GestureOverlayPanel");
    m_gestureOverlayPanel->resize(64, 64);
    // Windows of their own: they show only when the 3D view places them, not with the window.
    setFloatingPanelsHidden();
}

void IMainWindow::setFloatingPanelsHidden() {
    // The casts give the braced list one element type. A null panel is skipped.
    for (QWidget* panel : {m_controlsPanel, static_cast<QWidget*>(m_overlayPanel),
                           static_cast<QWidget*>(m_secondaryOverlayPanel), static_cast<QWidget*>(m_gestureOverlayPanel)})
        if (panel)
            panel->hide();
}

// Floating panels do not travel with the window, so each move places them again. The cast gives
// null when there is no 3D view of that kind, and a closed window no longer touches its panels.
void IMainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D); main && !m_closed)
        main->updateAllFloatingPanelsPositionAndVisibility();
}

// A resize can shift the view's edges without a move event, so the panels are placed here as well.
void IMainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D); main && !m_closed)
        main->updateAllFloatingPanelsPositionAndVisibility();
}

// Shares the controller's two icons between the two panels, where 0 stands for no icon. With icons
// (0, 5) the main panel shows 5 and the secondary one nothing; in gesture status 3 the main panel
// shows 14 and the secondary one 5.
void IMainWindow::updateView3DOverlayAreaIcon() {
    CProject* project = getProject();
    UIController* controller = project ? project->getUIController() : nullptr;
    if (!controller || !m_overlayPanel || !m_secondaryOverlayPanel)
        return;
    const auto [primary, secondary] = controller->getOverlayIcons();
    // A primary icon goes before the gesture's icon, so the status is looked at only when there is
    // none.
    if (primary != 0) {
        m_overlayPanel->setIconType(primary);
        m_secondaryOverlayPanel->setIconType(secondary);
    } else if (m_gestureStatus == 3) {
        m_overlayPanel->setIconType(14);
        m_secondaryOverlayPanel->setIconType(secondary);
    } else {
        m_overlayPanel->setIconType(secondary);
        m_secondaryOverlayPanel->setIconType(0);
    }
    // A panel whose icon came or went shows or hides with it.
    if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D); main && !m_closed)
        main->updateOverlayAreaPanelPositionAndVisibility();
}

// Feeds the pitch and elevation controls from the camera's world placement, which includes what it
// inherits from a parent node. The move control needs nothing from it.
void IMainWindow::updateCameraControlsForCamera(const Ogre::Camera* camera) {
    if (!camera || !m_pitchControl || !m_elevationControl)
        return;
    const Ogre::Quaternion orientation = camera->getRealOrientation();
    const Ogre::Vector3 position = camera->getRealPosition();
    // Height runs along z, while an unrotated Ogre camera looks down -z. A level view is therefore
    // turned by pi/2 about x, and the subtraction makes it 0; looking straight down gives -pi/2.
    // The false asks for the quaternion's actual pitch angle and not the reprojected one.
    const float pitch = orientation.getPitch(false).valueRadians() - float(M_PI / 2.0);
    // A camera that is no number leaves the controls as they were.
    if (std::isfinite(pitch))
        m_pitchControl->setPitch(pitch);
    // Tested apart from the pitch, so one bad value does not hold back the other.
    if (std::isfinite(position.z))
        m_elevationControl->setElevation(position.z);
}

// The mode is stored before the panels are updated, so that the update already finds the new
// value.
void IMainWindow::click3DWalkControlDisplayMode(int mode) {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSet3DWalkControlDisplayMode(mode);
    if (auto* main = dynamic_cast<I3DViewMain*>(m_view3D))
        main->updateAllFloatingPanelsPositionAndVisibility();
}

} // namespace quillo
