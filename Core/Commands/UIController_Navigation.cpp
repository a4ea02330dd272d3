#include "Core/Commands/UIController.h"

#include "Core/Commands/CSelection.h"
#include "Core/Model/Products/CProduct.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

// Moving the 3D camera needs the 3D view's camera, and contour editing and material picking the
// tools and the material summary, none of which the core has yet: those refuse or do nothing.

bool UIController::jumpToSelection() { return false; }

bool UIController::editContourGeometry() { return false; }

void UIController::updateMain3DCameraDependent() {}

void UIController::translateCameraAndUpdateUI(const Ogre::Vector3&, Ogre::Radian, Ogre::Radian, bool) {}

void UIController::adjustCameraElevation() {}

void UIController::moveJustImportedObjectToVisibleArea(const CObjPointer<CProduct>&) {}

void UIController::pickHoveredOverMaterial(const std::string&, const CTextureTransform&) {}

bool UIController::addSelectionToLibrary() { return false; }

std::pair<E3DOverlayAreaIcon, E3DOverlayAreaIcon> UIController::getOverlayIcons() const {
    E3DOverlayAreaIcon primary = E3DOAI_None;
    if (m_pProject) {
        const CSelection* selection = m_pProject->getSelection();
        if (const auto camera = selection->getSingleSelectedWithClassId(ECI_UserCamera); camera && !camera->isLocked())
            primary = E3DOAI_UserCameraControls;
        else if (const auto track = selection->getSingleSelectedWithClassId(ECI_MovieTrack); track && !track->isLocked())
            primary = selection->isMovieNodeSelected() ? E3DOAI_MovieTrackNode : E3DOAI_MovieTrack;
    }
    // The collision indicator needs the walk collision detector, which the project does not have
    // yet.
    return {primary, E3DOAI_None};
}

} // namespace zelkcore
