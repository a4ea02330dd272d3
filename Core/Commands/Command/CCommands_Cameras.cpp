/*
 * Turns what the 3D view shows into user cameras, movie tracks and track nodes, and applies camera
 * and path edits to the selection. The setters check their number, let go of a predefined camera
 * selected alone, then write to the selected user cameras or, in some of them, to the selected
 * track; when they find no target they change the 3D view's own camera. Cameras are written as
 * whole records through setDataForKey, so each setter first copies the present values and then
 * alters one part. Nodes are changed in place, which is why createUndoForMovie has to run before
 * such an edit.
 */
#include "Core/Commands/Command/CCommands.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Commands/Controller/EUICommand.h"
#include "Core/Commands/Controller/UIController.h"
#include "Core/Foundation/Geometry/CoreMath.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/View3D/CUserCamera.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zelkcore {

namespace {

// The records of keys 50 (placement) and 169/170 (projection), as the key table reads them.
struct PlacementRecord {
    float location[3];
    float orientation[4];
    float scale[3];
};
// The records go to setDataForKey as raw bytes with their sizeof, so their layout must hold
// exactly: ten four-byte floats here, with no padding. Adding or reordering a member changes what
// is read under the key.
static_assert(sizeof(PlacementRecord) == 40);

struct ProjectionRecord {
    int32_t type;
    float fieldOfView;
    float nearClip;
    float height;
};
static_assert(sizeof(ProjectionRecord) == 16);

// Key 50 takes the whole placement, so the present scale is carried along even when only the
// location or the rotation changes. The quaternion is stored with w first.
PlacementRecord placementOf(const CProduct* product, const Ogre::Vector3& location, const Ogre::Quaternion& q) {
    const Ogre::Vector3& s = product->getScale();
    return {{location.x, location.y, location.z}, {q.w, q.x, q.y, q.z}, {s.x, s.y, s.z}};
}

// The order must follow ProjectionRecord: type, field of view, near clip, height. Setters fill a
// record from the present parameters and then overwrite one member, which keeps the other three.
ProjectionRecord projectionOf(const AdditionalCameraParameters& p) {
    return {p.m_projectionType, p.m_fovY, p.m_orthoNearClip, p.m_orthoHeight};
}

// Values at or below 0 give 0, at or above 1 give 1.
float clampFraction(float t) { return std::clamp(t, 0.0f, 1.0f); }

// The heading of a view: its turn about the vertical axis once the tilt is taken out.
float headingOf(const Ogre::Quaternion& orientation) {
    // Elevation runs along Z here, so the heading is the angle Ogre calls roll, and the tilt about
    // Y is what it calls yaw. The tilt is multiplied on the right to undo it in the view's own
    // frame. A pure turn of 0.5 about Z has no yaw and comes back as 0.5.
    const Ogre::Quaternion level = orientation * Ogre::Quaternion(-orientation.getYaw(), Ogre::Vector3::UNIT_Y);
    return level.getRoll().valueRadians();
}

// False for a null track and for a negative index, such as the -1 that
// addMovieCameraFromCurrentView stores as the selected node.
bool isValidNode(const CMovieTrack* track, int64_t index) {
    return track && index >= 0 && index < track->getNodesCount();
}

// A predefined camera selected alone is not edited: the edit goes to the 3D view instead.
void releasePredefinedCamera(CSelection* selection) {
    if (selection->selectionCount() != 1)
        return;
    const CProduct* main = selection->getMainProduct();
    if (main && main->isKindOf(ECI_Camera) && static_cast<const CCamera*>(main)->isPredefined())
        selection->deselectAll();
}

// All or nothing: one selected product of another class makes the list empty, and the setters then
// look for another target. The pointers are borrowed and own nothing.
std::vector<CUserCamera*> selectedUserCameras(const CSelection* selection) {
    std::vector<CUserCamera*> cameras;
    if (!selection->areAllSelectedOf(ECI_UserCamera))
        return cameras;
    std::vector<CObjPointer<CProduct>> products;
    selection->getSortedSelectedProducts(products);
    for (const auto& product : products)
        cameras.push_back(static_cast<CUserCamera*>(product.get()));
    return cameras;
}

// The movie track selected alone, whether or not one of its nodes is.
CMovieTrack* loneTrack(const CSelection* selection) {
    if (selection->selectionCount() != 1)
        return nullptr;
    return static_cast<CMovieTrack*>(selection->getSingleSelectedWithClassId(ECI_MovieTrack).get());
}

// Inserts a camera or camera path made from the view into the site as one titled step of the
// undoable commands, and selects it alone.
void insertIntoSiteAndSelect(CProject& project, CSite* site, const CObjPointer<CProduct>& product, const char* title) {
    CCommands* undoable = project.getCommands(true);
    // The title is given only when the insertion reports success; the selection moves to the
    // product in either case.
    if (undoable->setValueForKey(site, product.get(), 209, 1))
        undoable->setActionName(title);
    CSelection* selection = project.getSelection();
    selection->deselectAll();
    selection->selectProduct(product);
}

// Brings the 3D view forward, since cameras are made from what it shows, and answers its context;
// null without a project.
const CViewContext* show3DView(CProject* project) {
    if (!project)
        return nullptr;
    // The view is brought forward only if there is a controller; the context is answered without
    // one too.
    if (UIController* controller = project->getUIController())
        controller->performUICommand(EUIC_Show3DView);
    return project->getViewContext(MODEL_VIEW);
}

} // namespace

// A track answered here proves that m_pProject is set, which is why callers use the project after
// testing only the track.
CMovieTrack* CCommands::getSelectedMovieTrack() const {
    if (!m_pProject)
        return nullptr;
    return static_cast<CMovieTrack*>(m_pProject->getSelection()->getSingleSelectedWithClassId(ECI_MovieTrack).get());
}

// Saves the track's present state as the undo step, so it must be called before the track is
// changed; called afterwards, it would save the edited state. Key 107 is used for a coalescable
// step and 106 otherwise. If the state can't be read, no step is prepared and the caller isn't
// told.
void CCommands::createUndoForMovie(CMovieTrack* track, bool coalescable) {
    if (!track)
        return;
    const EPropertyKey key = coalescable ? 107 : 106;
    std::vector<char> state;
    if (getDataForKey(track, key, state))
        prepareUndoForKey(track, key, state.data(), state.size(), nullptr);
}

// --- New cameras and tracks from the 3D view ---

void CCommands::addPhotoCameraFromCurrentView() {
    const CViewContext* view = show3DView(m_pProject);
    // A view that isn't null also means there is a project, since show3DView answers null without
    // one.
    CSite* site = view ? m_pProject->getSite() : nullptr;
    if (!view || !site)
        return;
    CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, view->getCameraPosition());
    if (!camera)
        return;
    camera->orientTo(view->getCameraOrientation());
    AdditionalCameraParameters parameters = camera->getCameraParameters();
    parameters.m_projectionType = view->getCameraProjection();
    // Type 1 is the perspective projection and has a field of view; other types take near clip and
    // height instead. The members not taken from the view keep the new camera's own values.
    if (parameters.m_projectionType == 1) {
        parameters.m_fovY = view->getFieldOfView();
    } else {
        parameters.m_orthoNearClip = view->getOrthoNearClip();
        parameters.m_orthoHeight = view->getOrthoHeight();
    }
    camera->setCameraParameters(parameters);
    camera->setupViewContextEvent(m_pProject->getViewContext(PLAN_VIEW));
    insertIntoSiteAndSelect(*m_pProject, site, CObjPointer<CProduct>(camera.get()), "");
}

void CCommands::addMovieTrackFromCurrentView() {
    const CViewContext* view = show3DView(m_pProject);
    CSite* site = view ? m_pProject->getSite() : nullptr;
    if (!view || !site)
        return;
    const Ogre::Quaternion& orientation = view->getCameraOrientation();
    CObjPointer<CMovieTrack> track =
        CMovieTrack::createMovieTrack(site, view->getCameraPosition(), headingOf(orientation));
    if (!track)
        return;
    // The track was created from the heading alone, which has no tilt. The first node gets the
    // full orientation here, so that it looks where the view looks.
    if (track->getNodesCount() > 0)
        track->getNodes()[0].setAbsoluteLookRotation(orientation);
    // A view that isn't in perspective leaves the track's own field of view as it is.
    if (view->getCameraProjection() == 1) {
        AdditionalCameraParameters parameters = track->getCameraParameters();
        parameters.m_fovY = view->getFieldOfView();
        track->setCameraParameters(parameters);
    }
    insertIntoSiteAndSelect(*m_pProject, site, CObjPointer<CProduct>(track.get()), "Create Movie Track");
}

void CCommands::addMovieCameraFromCurrentView() {
    // The 3D view comes forward before the track is tested, so this happens even if no node is
    // added because the track is missing or locked.
    const CViewContext* view = show3DView(m_pProject);
    CMovieTrack* track = getSelectedMovieTrack();
    if (!track || !view || track->isLocked())
        return;
    CCommands* undoable = m_pProject->getCommands(true);
    undoable->createUndoForMovie(track, false);
    undoable->setActionName("Add Movie Camera");
    // The count before the insertion is also the index of the new last node: with 3 nodes, the new
    // one goes in after node 2 and becomes node 3.
    const int n = track->getNodesCount();
    track->addNodeAfter(n - 1);
    track->setPosition(n, view->getCameraPosition());
    // Tests that the track really grew before node n is indexed.
    if (n < track->getNodesCount()) {
        const Ogre::Quaternion& orientation = view->getCameraOrientation();
        track->getNodes()[n].m_heading = headingOf(orientation);
        track->trajectoryChanged();
        track->getNodes()[n].setAbsoluteLookRotation(orientation);
    }
    // An index of -1 selects the track without a node. The field of view setter then addresses the
    // track, while the elevation and angle setters find no node and go on to the 3D view.
    m_pProject->getSelection()->setSelMovieOpt(track, -1);
}

// A selected track that is locked still takes the first branch, so nothing is added and no second
// track is started.
void CCommands::addMovieCameraOrTrackFromCurrentView() {
    if (getSelectedMovieTrack())
        addMovieCameraFromCurrentView();
    else
        addMovieTrackFromCurrentView();
}

// --- Camera setters: the selected cameras, a node of the selected track, or else the 3D view ---

void CCommands::setSelectedCameraElevation(float elevation) {
    if (!m_pProject || !std::isfinite(elevation))
        return;
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    // Records that the edit had something to aim at, not that a value changed. A valid node on a
    // locked track counts, so the 3D view isn't moved in its place.
    bool target = false;
    for (CUserCamera* camera : selectedUserCameras(selection)) {
        target = true;
        Ogre::Vector3 location = camera->getLocation();
        location.z = elevation;
        const PlacementRecord record = placementOf(camera, location, camera->getDirection());
        setDataForKey(camera, 50, &record, sizeof record);
    }
    if (CMovieTrack* track = loneTrack(selection)) {
        const int64_t node = selection->getSelMovieOpt(track);
        if (isValidNode(track, node)) {
            target = true;
            if (!track->isLocked()) {
                // The state is saved before setPosition, because the node is changed directly and
                // not through a key.
                createUndoForMovie(track, false);
                Ogre::Vector3 position = track->getNodes()[size_t(node)].m_position;
                position.z = elevation;
                track->setPosition(int(node), position);
            }
        }
    }
    if (target) {
        setActionName("Set Camera Elevation");
        return;
    }
    if (const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW)) {
        Ogre::Vector3 position = view->getCameraPosition();
        position.z = elevation;
        m_pProject->setViewContextCameraPositionAndOrientation(position, view->getCameraOrientation());
    }
}

// A null pointer means that the angle isn't given. Angles are in radians, and one that isn't
// finite stops the command before anything is touched.
void CCommands::setSelectedCameraYawAndPitch(const float* yaw, const float* pitch) {
    if (!m_pProject || (yaw && !std::isfinite(*yaw)) || (pitch && !std::isfinite(*pitch)))
        return;
    // Shared by cameras, nodes and the view. Each passes in its own present orientation, so a
    // selection of several cameras isn't forced to one common rotation before the angles are
    // applied.
    const auto compose = [&](const Ogre::Quaternion& q) {
        return CoreMath::composeZELKRotation(q, yaw ? std::optional<Ogre::Radian>(*yaw) : std::nullopt,
                                             pitch ? std::optional<Ogre::Radian>(*pitch) : std::nullopt);
    };
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    bool target = false;
    for (CUserCamera* camera : selectedUserCameras(selection)) {
        target = true;
        const PlacementRecord record = placementOf(camera, camera->getLocation(), compose(camera->getDirection()));
        setDataForKey(camera, 50, &record, sizeof record);
    }
    // As with the elevation, a valid node on a locked track is a target that stays unchanged and
    // keeps the edit away from the 3D view.
    if (CMovieTrack* track = loneTrack(selection)) {
        const int64_t node = selection->getSelMovieOpt(track);
        if (isValidNode(track, node)) {
            target = true;
            if (!track->isLocked()) {
                createUndoForMovie(track, false);
                CNamedMovieNode& n = track->getNodes()[size_t(node)];
                n.setAbsoluteLookRotation(compose(n.getAbsoluteLookRotation()));
            }
        }
    }
    if (target) {
        setActionName("Set Camera Orientation");
        return;
    }
    if (const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW))
        m_pProject->setViewContextCameraPositionAndOrientation(view->getCameraPosition(),
                                                               compose(view->getCameraOrientation()));
}

void CCommands::setSelectedCameraProjectionType(Ogre::ProjectionType type) {
    if (!m_pProject)
        return;
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    // Only user cameras are targets here. With a movie track selected the list is empty, and the
    // projection type of the 3D view changes.
    const std::vector<CUserCamera*> cameras = selectedUserCameras(selection);
    if (!cameras.empty()) {
        for (CUserCamera* camera : cameras) {
            ProjectionRecord record = projectionOf(camera->getCameraParameters());
            record.type = int32_t(type);
            setDataForKey(camera, 169, &record, sizeof record);
        }
        setActionName("Set Camera Projection Type");
        return;
    }
    if (const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW)) {
        AdditionalCameraParameters parameters = view->getAdditionalCameraParameters();
        parameters.m_projectionType = int(type);
        m_pProject->setViewContextCameraAdditionalParameters(parameters);
    }
}

void CCommands::setSelectedPerspectiveCameraFOV(float fieldOfView) {
    // A field of view outside (0, pi) has no picture.
    if (!m_pProject || !(fieldOfView > 0.0f && fieldOfView < float(M_PI)))
        return;
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    // Unlike the flag in the elevation setter, this one needs a write that succeeded. If the
    // selected cameras are all without perspective, it stays false and the edit goes on to the 3D
    // view.
    bool changed = false;
    for (CUserCamera* camera : selectedUserCameras(selection)) {
        if (camera->getCameraParameters().m_projectionType != 1)
            continue;
        ProjectionRecord record = projectionOf(camera->getCameraParameters());
        record.fieldOfView = fieldOfView;
        // The call stands to the left of the or, so it runs for each camera. The other way round,
        // the first success would skip the cameras after it.
        changed = setDataForKey(camera, 169, &record, sizeof record) || changed;
    }
    if (CMovieTrack* track = loneTrack(selection)) {
        // The field of view belongs to the track as a whole, so it is set only while no valid node
        // is selected. With a node selected, the edit goes on to the 3D view.
        if (!isValidNode(track, selection->getSelMovieOpt(track)) &&
            track->getCameraParameters().m_projectionType == 1) {
            ProjectionRecord record = projectionOf(track->getCameraParameters());
            record.fieldOfView = fieldOfView;
            changed = setDataForKey(track, 169, &record, sizeof record) || changed;
        }
    }
    if (changed) {
        setActionName("Set Camera FOV");
        return;
    }
    if (const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW); view && view->getCameraProjection() == 1) {
        AdditionalCameraParameters parameters = view->getAdditionalCameraParameters();
        parameters.m_fovY = fieldOfView;
        m_pProject->setViewContextCameraAdditionalParameters(parameters);
    }
}

void CCommands::setSelectedOrthoCameraProjectionHeight(float fraction, bool interactive) {
    // NaN has to be refused here, since clamping would pass it through. Infinite fractions are
    // accepted and become the nearer end, 0 or 1.
    if (!m_pProject || std::isnan(fraction))
        return;
    const float t = clampFraction(fraction);
    float minimum = 0.0f, maximum = 0.0f;
    m_pProject->calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    // A linear blend between the limits: with a range of 2 to 10, a fraction of 0.25 gives 0.75 *
    // 2 + 0.25 * 10 = 4.
    const float height = (1.0f - t) * minimum + t * maximum;
    if (!std::isfinite(height))
        return;
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    const std::vector<CUserCamera*> cameras = selectedUserCameras(selection);
    // An interactive drag writes to a camera only if it is the single one selected; with several,
    // the drag changes the 3D view. A finished edit with interactive off is written to all
    // selected cameras that aren't in perspective.
    if (cameras.empty() || (interactive && cameras.size() != 1)) {
        if (const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW);
            view && view->getCameraProjection() != 1) {
            AdditionalCameraParameters parameters = view->getAdditionalCameraParameters();
            parameters.m_orthoHeight = height;
            m_pProject->setViewContextCameraAdditionalParameters(parameters);
        }
        return;
    }
    bool firstOfRun = false;
    for (CUserCamera* camera : cameras) {
        if (camera->getCameraParameters().m_projectionType == 1)
            continue;
        // The mark is set while a run of interactive edits is merged into its first record.
        const bool marked = camera->hasStateFlags(CProduct::SF_ClearedBySelectionChange);
        ProjectionRecord record = projectionOf(camera->getCameraParameters());
        record.height = height;
        // Interactive edits use key 170 and the others key 169. The mark was read before this
        // write, so the test tells whether the camera was already in a run; only a write that
        // starts one names the action.
        if (setDataForKey(camera, interactive ? 170 : 169, &record, sizeof record) && !marked)
            firstOfRun = true;
    }
    if (firstOfRun)
        setActionName("Set Camera Projection Height");
}

void CCommands::setSelectedOrthoCameraProjectionDeltaHeight(float delta, bool interactive) {
    if (!m_pProject || !std::isfinite(delta))
        return;
    // The step is measured from the 3D view's height, even though selected cameras may receive the
    // result. In perspective there is no such height to step from, so the command ends.
    const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW);
    if (!view || view->getCameraProjection() == 1)
        return;
    float minimum = 0.0f, maximum = 0.0f;
    m_pProject->calculateMinMaxOrthoCameraProjectionHeight(minimum, maximum);
    // An empty range (a model without extent) has no fraction to step from.
    if (!(maximum - minimum > 0.0f))
        return;
    // A height outside the limits counts as the nearer end, so a step from there takes effect at
    // once instead of first using up the excess.
    const float current = std::clamp(view->getOrthoHeight(), minimum, maximum);
    // With a range of 2 to 10, a height of 4 and a delta of 0.1, the fraction is 0.25 + 0.1 =
    // 0.35, which the absolute setter turns into a height of 4.8. It also clamps steps that run
    // past either end.
    const float fraction = (current - minimum) / (maximum - minimum) + delta;
    if (std::isfinite(fraction))
        setSelectedOrthoCameraProjectionHeight(fraction, interactive);
}

void CCommands::setSelectedOrthoCameraNearClip(float fraction) {
    if (!m_pProject || std::isnan(fraction))
        return;
    const float t = clampFraction(fraction);
    CSelection* selection = m_pProject->getSelection();
    releasePredefinedCamera(selection);
    const std::vector<CUserCamera*> cameras = selectedUserCameras(selection);
    // Any selected user cameras keep the edit away from the 3D view, even if all of them are in
    // perspective and are passed over.
    if (!cameras.empty()) {
        for (CUserCamera* camera : cameras) {
            if (camera->getCameraParameters().m_projectionType == 1)
                continue;
            // The limits depend on where the camera stands and looks, so they are worked out for
            // each one. A fraction of 0.5 gives 5 for a range of 0 to 10 and 20 for a range of 0
            // to 40.
            float minimum = 0.0f, maximum = 0.0f;
            m_pProject->calculateMinMaxOrthoCameraNearClip(camera->getLocation(), camera->getDirection(), minimum,
                                                           maximum);
            ProjectionRecord record = projectionOf(camera->getCameraParameters());
            record.nearClip = (1.0f - t) * minimum + t * maximum;
            if (std::isfinite(record.nearClip))
                setDataForKey(camera, 169, &record, sizeof record);
        }
        setActionName("Set Camera Near Clip");
        return;
    }
    const CViewContext* view = m_pProject->getViewContext(MODEL_VIEW);
    if (!view || view->getCameraProjection() == 1)
        return;
    float minimum = 0.0f, maximum = 0.0f;
    m_pProject->calculateMinMaxOrthoCameraNearClip(view->getCameraPosition(), view->getCameraOrientation(), minimum,
                                                   maximum);
    AdditionalCameraParameters parameters = view->getAdditionalCameraParameters();
    parameters.m_orthoNearClip = (1.0f - t) * minimum + t * maximum;
    // A blend that isn't finite is dropped, and the view keeps its present near clip.
    if (std::isfinite(parameters.m_orthoNearClip))
        m_pProject->setViewContextCameraAdditionalParameters(parameters);
}

// --- Camera paths ---

bool CCommands::canEditMovie(bool needsSelectedNode, bool needsTwoNodes) const {
    // Answers whether a path command can run, without changing anything. The two arguments add
    // their conditions to the basic one, an unlocked selected track; needsTwoNodes wants a count
    // of at least 2.
    const CMovieTrack* track = getSelectedMovieTrack();
    if (!track || track->isLocked())
        return false;
    if (needsSelectedNode && !isValidNode(track, m_pProject->getSelection()->getSelMovieOpt(track)))
        return false;
    return !needsTwoNodes || track->getNodesCount() > 1;
}

// Works on the track passed in, which need not be the selected one. A null name is stored as an
// empty one, and a refused call leaves no undo step behind.
bool CCommands::setMovieNodeCustomName(CMovieTrack* track, int node, const char* name) {
    if (!track || track->isLocked() || !isValidNode(track, node))
        return false;
    createUndoForMovie(track, false);
    track->getNodes()[size_t(node)].m_customName = name ? name : "";
    return true;
}

bool CCommands::movieAddNode() {
    CMovieTrack* track = getSelectedMovieTrack();
    if (!track || track->isLocked())
        return false;
    const int64_t node = m_pProject->getSelection()->getSelMovieOpt(track);
    if (!isValidNode(track, node))
        return false;
    createUndoForMovie(track, false);
    // The new node follows the selected one, so the selected index still points to the same node
    // and needs no correction, unlike in movieAddNodeBefore.
    track->addNodeAfter(int(node));
    return true;
}

bool CCommands::movieAddNodeBefore() {
    CMovieTrack* track = getSelectedMovieTrack();
    if (!track || track->isLocked())
        return false;
    CSelection* selection = m_pProject->getSelection();
    const int64_t node = selection->getSelMovieOpt(track);
    if (!isValidNode(track, node))
        return false;
    // Both the lock and the node index are checked before this, so a refused insertion prepares no
    // undo step.
    createUndoForMovie(track, false);
    track->addNodeBefore(int(node));
    // The node that was selected moved up by one and stays selected.
    selection->setSelMovieOpt(track, node + 1);
    return true;
}

// Acts on the track as a whole, so no node has to be selected. It answers true for an unlocked
// track even if the mode was already the one asked for.
bool CCommands::movieSetLoopMode(bool loops) {
    CMovieTrack* track = getSelectedMovieTrack();
    if (!track || track->isLocked())
        return false;
    createUndoForMovie(track, false);
    // Closing or opening the path recomputes its trajectory.
    track->setClosed(loops);
    return true;
}

// Reads the present mode and passes on its opposite. The lock is tested in movieSetLoopMode, so a
// locked track answers false and stays as it is.
bool CCommands::movieFlipLoopMode() {
    const CMovieTrack* track = getSelectedMovieTrack();
    return track && movieSetLoopMode(!track->isClosed());
}

} // namespace zelkcore
