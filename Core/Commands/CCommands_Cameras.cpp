#include "Core/Commands/CCommands.h"

namespace zelkcore {

// Cameras and camera paths: these commands arrive with the products and views they edit. Until then
// each one changes nothing and answers its refusal.
void CCommands::addPhotoCameraFromCurrentView() {}
void CCommands::addMovieTrackFromCurrentView() {}
void CCommands::addMovieCameraFromCurrentView() {}
void CCommands::addMovieCameraOrTrackFromCurrentView() {}
CMovieTrack* CCommands::getSelectedMovieTrack() const {
    return nullptr;
}
void CCommands::createUndoForMovie(CMovieTrack*, bool) {}
void CCommands::setSelectedCameraElevation(float) {}
void CCommands::setSelectedCameraYawAndPitch(const float*, const float*) {}
void CCommands::setSelectedCameraProjectionType(Ogre::ProjectionType) {}
void CCommands::setSelectedPerspectiveCameraFOV(float) {}
void CCommands::setSelectedOrthoCameraProjectionHeight(float, bool) {}
void CCommands::setSelectedOrthoCameraProjectionDeltaHeight(float, bool) {}
void CCommands::setSelectedOrthoCameraNearClip(float) {}
bool CCommands::canEditMovie(bool, bool) const {
    return false;
}
bool CCommands::setMovieNodeCustomName(CMovieTrack*, int, const char*) {
    return false;
}
bool CCommands::movieAddNode() {
    return false;
}
bool CCommands::movieAddNodeBefore() {
    return false;
}
bool CCommands::movieSetLoopMode(bool) {
    return false;
}
bool CCommands::movieFlipLoopMode() {
    return false;
}

} // namespace zelkcore
