#include "Core/Commands/CCommands.h"

#include "Core/Commands/CSelection.h"
#include "Core/Commands/UIController.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CUserCamera.h"

#include <OgreCamera.h>

namespace zelkcore {

// Plan representations, pictures and text attributes: these commands arrive with the products and
// views they edit. Until then each one changes nothing and answers its refusal.
bool CCommands::setProjectAutoRepUsage(EAutoRepUsage) {
    return false;
}
void CCommands::applyDefaultProduct2DRepresentationTypeToSelection() {}
bool CCommands::setNewImage(const CObjPointer<CImage>&, const std::string&) {
    return false;
}
void CCommands::changeProduct2DRepresentation(const CObjPointer<CProduct>&, std::string) {}
bool CCommands::setTextAttribute(const void*, EPropertyKey) {
    return false;
}
namespace {

// The user camera, or the movie track with a node chosen, that is the only selected product.
CProduct* movableCameraOf(const CSelection* selection) {
    if (selection->selectionCount() != 1)
        return nullptr;
    CProduct* product = selection->getMainProduct();
    if (!product)
        return nullptr;
    if (product->isKindOf(ECI_UserCamera))
        return product;
    if (product->isKindOf(ECI_MovieTrack) && selection->getSelMovieOpt(product) >= 0)
        return product;
    return nullptr;
}

} // namespace

void CCommands::beforeCameraMove(bool move, bool rotate, bool continuous) {
    if ((!move && !rotate) || !m_pProject)
        return;
    UIController* controller = m_pProject->getUIController();
    CSelection* selection = m_pProject->getSelection();
    CProduct* product = controller ? movableCameraOf(selection) : nullptr;
    if (!product)
        return;
    // A camera that may not change lets the view move on its own.
    if (controller->isReadOnly() || product->isLocked()) {
        selection->deselectAll();
        controller->updateUserInterface(true, true);
        return;
    }
    // The record joined the run before it when the mark was set and the recording kept it; a
    // record that does not coalesce clears the mark and starts a step of its own.
    const bool marked = product->hasStateFlags(CProduct::SF_ClearedBySelectionChange);
    if (product->isKindOf(ECI_UserCamera))
        createUndoForProductPlacement(product, continuous);
    else
        createUndoForMovie(static_cast<CMovieTrack*>(product), continuous);
    if (marked && product->hasStateFlags(CProduct::SF_ClearedBySelectionChange))
        return;
    setActionName(rotate && !move ? "Rotate Camera" : "Move Camera");
}

bool CCommands::syncOgreCameraAndSelection(const Ogre::Camera* camera) {
    if (!camera || !m_pProject)
        return false;
    CSelection* selection = m_pProject->getSelection();
    CProduct* product = movableCameraOf(selection);
    if (!product)
        return false;
    if (product->isLocked()) {
        selection->deselectAll();
        return true;
    }
    // The engine camera looks along its -Z with +Y up, a product along its +X with +Z up.
    static const Ogre::Quaternion kEngineToProduct =
        Ogre::Quaternion(Ogre::Vector3::NEGATIVE_UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X, Ogre::Vector3::UNIT_Y);
    const Ogre::Vector3 position = camera->getDerivedPosition();
    const Ogre::Quaternion orientation = camera->getDerivedOrientation() * kEngineToProduct;
    if (product->isKindOf(ECI_UserCamera)) {
        product->moveTo(position, false);
        product->orientTo(orientation);
        return true;
    }
    auto* track = static_cast<CMovieTrack*>(product);
    const int64_t node = selection->getSelMovieOpt(track);
    track->setPosition(int(node), position);
    if (node < track->getNodesCount())
        track->getNodes()[size_t(node)].setAbsoluteLookRotation(orientation);
    return true;
}

} // namespace zelkcore
