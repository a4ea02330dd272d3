/*
 * Drives the editing of a storey's roof from templates, with an optional 3D preview. The
 * constructor takes the selected roof and, when editing, removes it from the storey and puts a
 * destination roof in its place. Choosing a template loads it as a project of its own; the biggest
 * roof in it becomes the template roof, and rebuildDestRoof applies that to the destination with
 * the chosen turn and soffit. Changing the soffit, turning the roof or moving it to another storey
 * ends in the same rebuild. The current roof is offered as a template too, marked by an empty
 * path.
 */
#include "Core/Rooms/CRoofAssistant.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Selection/CSelection.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CAdjustRoofMaterialsVisitor.h"
#include "Core/Rooms/CRoof.h"
#include "Core/Rooms/CRoofAttributes.h"
#include "Core/Rooms/CRoofBuilderVisitor.h"
#include "Core/Serialization/CRootSerializer.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/View3D/CView3DResourcer.h"
#include "Core/View3D/CWalkman.h"

#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

namespace zelkcore {

namespace {

constexpr float kPi = 3.14159265f;

CBuilding* buildingOf(const CBuildingStorey* storey) { return storey ? storey->getMyBuilding() : nullptr; }

// The biggest roof of a project by the area of its plan bound.
struct BiggestRoof : CVisitor {
    CObjPointer<CRoof> roof;
    // Starts below zero so that a roof with an area of 0 can still be chosen when there is no
    // bigger one.
    float area = -1.0f;
    void visit(CRoof* candidate, Flags) override {
        if (!candidate || candidate->getClassId() != ECI_Roof)
            return;
        const CXRect bound = candidate->getLocal2DBound(PLAN_VIEW);
        // An infinite or NaN product counts as 0, so a roof with a broken bound cannot win over
        // one with a real area.
        const float a = std::isfinite(bound.size.width * bound.size.height) ? bound.size.width * bound.size.height : 0;
        // The strict comparison keeps the first visited roof when areas are equal.
        if (a > area) {
            area = a;
            roof = CObjPointer<CRoof>(candidate);
        }
    }
};

// The assistant edits inside the step its opener titled: the commands it runs title the step after
// themselves, so the opener's title is put back when they are done.
class KeptStepTitle {
public:
    explicit KeptStepTitle(CCommands* commands)
        : m_commands(commands), m_name(commands ? commands->openGroupActionName() : "") {}
    // Not copyable, because each copy would put the title back at its own end of life.
    KeptStepTitle(const KeptStepTitle&) = delete;
    KeptStepTitle& operator=(const KeptStepTitle&) = delete;
    // Doing this in the destructor restores the title on every way out of the calling method,
    // early returns included. An empty title is left alone.
    ~KeptStepTitle() {
        if (m_commands && !m_name.empty())
            m_commands->setActionName(m_name.c_str());
    }

private:
    CCommands* m_commands;
    std::string m_name;
};

} // namespace

// Setup stops early when there is no project, no selected roof or no storey as its parent. Without
// editExisting only the storey, the kind of roof and the storey count are noted and the model
// stays unchanged; with it, the selected roof is swapped for a destination roof while
// m_currentRoof keeps the old one as a template.
CRoofAssistant::CRoofAssistant(CProject* project, CView3DResourcer* previewView, bool editExisting)
    : m_editExisting(editExisting), m_previewView(previewView), m_project(project) {
    if (!project)
        return;
    const CObjPointer<CProduct> selected = project->getSelection()->getFirstSelectedWithClassId(ECI_Roof, true);
    if (!selected)
        return;
    CObjPointer<CRoof> roof(static_cast<CRoof*>(selected.get()));
    CSpatialStructure* parent = roof->getParent();
    if (!parent || !parent->isKindOf(ECI_BuildingStorey))
        return;
    m_storey = static_cast<CBuildingStorey*>(parent);
    m_custom = roof->isCustom();
    const CBuilding* building = buildingOf(m_storey);
    // Remembered so that the moves can tell a storey added by moveRoofUp from those the building
    // had at the start.
    m_initialStoreyCount = building ? building->getStoreysCount() : 0;
    if (m_custom)
        m_destRoof = roof;
    if (!editExisting)
        return;
    m_currentRoof = roof;
    m_soffitType = roof->getRoofAttributes().soffitType;
    // Must come before the roof is removed below, since the picture is rendered from the project
    // as it stands.
    createCurrentRoofInfo(project, m_storey, m_currentRoofInfo);
    CCommands* commands = project->getCommands(true);
    if (!commands)
        return;
    const KeptStepTitle title(commands);
    commands->removeProductFromSpatialStructure(roof.get(), false);
    if (m_custom) {
        CObjPointer<CRoof> replacement = CRoof::createCustomRoof(m_storey, roof->getLocation());
        // Both roofs now refer to the same path object; the contour is shared, not copied.
        replacement->setCustomContour(roof->getCustomContour());
        // createCustomRoof was given the location alone; this brings over the whole placement of
        // the old roof.
        replacement->setPlacementData(roof->getPlacement());
        commands->addProductToSpatialStructure(replacement.get(), m_storey, false);
        m_destRoof = replacement;
    } else {
        // The storey's automatic roof grows back, at the old roof's height.
        commands->rebuildAllRoofs();
        // Looked up after the rebuild, so that the height goes to the roof the storey has by then.
        if (CRoof* automatic = CRoof::getAutomaticRoof(m_storey))
            automatic->setElevation(roof->getElevation());
    }
}

CRoofAssistant::~CRoofAssistant() { destroyAndUnloadResources(); }

// A custom roof is held by pointer, but the automatic one is looked up on each call, so the answer
// follows whatever roof the storey holds now. It may be null, and callers check for that.
CRoof* CRoofAssistant::getDestinationRoof() const {
    return m_custom ? m_destRoof.get() : CRoof::getAutomaticRoof(m_storey);
}

// Appends to the list without clearing it. The roof being edited comes first, followed by the
// templates of each resource root in turn; roots of other kinds are skipped.
void CRoofAssistant::loadRoofTemplates(std::vector<RoofTemplateInfo>& templates, bool withThumbnails) const {
    if (m_editExisting && m_currentRoof) {
        templates.push_back(m_currentRoofInfo);
        // Only the copy in the list loses its picture; m_currentRoofInfo keeps it for a later call
        // with thumbnails.
        if (!withThumbnails)
            templates.back().thumbnail.reset();
    }
    const CGlobals* globals = CGlobals::getSingleton();
    if (!globals)
        return;
    for (const auto& [root, kind] : globals->getResourceRoots()) {
        if (kind == CGlobals::ContentBundle || kind == CGlobals::AdditionalContent)
            loadRoofTemplatesFromPath(templates, root + "/Templates/Roofs", withThumbnails);
        else if (kind == CGlobals::UserData)
            loadRoofTemplatesFromPath(templates, root + "/Custom Templates/Roofs", withThumbnails);
    }
}

void CRoofAssistant::loadRoofTemplatesFromPath(std::vector<RoofTemplateInfo>& templates, const std::string& folder,
                                               bool withThumbnails) {
    if (folder.empty())
        return;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // The error code forms do not throw: a missing folder yields no files, and a failure midway
    // ends the loop with the files found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        files.push_back(it->path());
    // Enumerated in name order, so the gallery reads the same on every system.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string path = file.string();
        if (!CGlobals::hasProjectFileExtension(path))
            continue;
        RoofTemplateInfo info;
        info.identifier = file.stem().string();
        // The file stem is both the end of the lookup key and the fallback text: a stem of Hip
        // looks up RoofTemplate_Hip and shows Hip if there is no translation.
        info.displayName = CXLocalizedString(("RoofTemplate_" + info.identifier).c_str(), info.identifier.c_str());
        info.path = path;
        // A file that cannot be opened for its thumbnail is still listed, just without a picture.
        if (withThumbnails)
            if (CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader))
                info.thumbnail = reader->readDocumentThumbnail(path);
        templates.push_back(std::move(info));
    }
}

namespace {

// The project rendered off screen from above and in front of the storey's box, the whole box in
// sight: the gallery's picture of the roof being edited. Null without an engine or a finite box.
std::shared_ptr<CXData> renderStoreyPicture(CProject* project, const CBuildingStorey* storey) {
    if (!project || !storey || !isOgreAlive())
        return nullptr;
    Ogre::AxisAlignedBox box = storey->getLocalAABB(0);
    if (!box.isFinite())
        return nullptr;
    const Ogre::Matrix4 toWorld = CProduct::get3DTransform(storey, nullptr);
    box.transform(toWorld);
    const Ogre::Vector3 centre = box.getCenter(), half = box.getHalfSize();
    // The offset is turned with the storey, so the view keeps to the same side of a rotated
    // building. Normalising returns the former length, and the test below gives up when that is 0.
    Ogre::Vector3 direction = toWorld.linear() * Ogre::Vector3(0.75f, -1.0f, 0.5f);
    if (!centre.isNaN() && !half.isNaN() && direction.normalise() > 0.0f) {
        // The half diagonal seen within half the 45 degree field, with a margin.
        const float distance = half.length() / 0.41421357f * 1.1f + 0.1f;
        // For half sizes of 3, 4 and 0 the half diagonal is 5, so the camera stands 5 / 0.4142 *
        // 1.1 + 0.1, about 13.4, from the centre.
        const Ogre::Vector3 position = centre + direction * distance;
        if (std::isfinite(distance) && !position.isNaN()) {
            std::unique_ptr<CWalkman> walkman = std::make_unique<CWalkman>(project, false);
            Ogre::Camera* camera = walkman->getWalkmanCamera();
            Ogre::SceneNode* node = camera ? camera->getParentSceneNode() : nullptr;
            if (!node)
                return nullptr;
            std::shared_ptr<CXData> picture;
            {
                // Held only while the camera and its node are changed; the block ends before the
                // screenshot is taken.
                CXOgreLockGuard lock;
                camera->setProjectionType(Ogre::PT_PERSPECTIVE);
                camera->setNearClipDistance(0.1f);
                // Ogre treats a far distance of 0 as infinite, so that is left alone. Otherwise
                // twice the distance is enough, as the box reaches less than one distance beyond
                // its centre.
                if (camera->getFarClipDistance() > 0.0f && camera->getFarClipDistance() < distance * 2.0f)
                    camera->setFarClipDistance(distance * 2.0f);
                // The model's up is Z, so the camera must keep Z as its yaw axis before lookAt or
                // the picture could come out tilted.
                node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Z);
                node->setPosition(position);
                node->lookAt(centre, Ogre::Node::TS_WORLD);
            }
            // 0.7853982 is 45 degrees in radians, the field the distance was worked out for;
            // changing one means changing the other.
            picture = walkman->createAndEncodeScreenshot("png", 256, 256, 0.7853982f, 38, EWF_None, nullptr, 0);
            CXOgreLockGuard lock;
            // Destroyed by hand while the lock is held. Left to the end of the scope, it would go
            // after the lock, which was declared later and is released first.
            walkman.reset();
            return picture;
        }
    }
    return nullptr;
}

} // namespace

void CRoofAssistant::createCurrentRoofInfo(CProject* project, CBuildingStorey* storey, RoofTemplateInfo& info) {
    info.identifier = "Current";
    info.displayName = CXLocalizedString("Roof_Current", "Current");
    info.path.clear();
    info.thumbnail = renderStoreyPicture(project, storey);
}

// On success the caller's project owns the document the returned roof comes from, so it has to be
// kept as long as the roof is used. On failure both the roof and the project come back null.
CObjPointer<CRoof> CRoofAssistant::loadRoofTemplate(const std::string& path, std::unique_ptr<CProject>& project) {
    project.reset();
    CObjPointer<CRootSerializer> reader = CRootSerializer::createDocumentReader(path, CRootSerializer::SM_Reader);
    if (!reader)
        return CObjPointer<CRoof>();
    auto read = std::make_unique<CProject>(nullptr);
    if (!read->loadDocument(*reader))
        return CObjPointer<CRoof>();
    read->afterLoadEvent(IfcGeometricProjectionEnum(0));
    BiggestRoof biggest;
    if (read->getSite())
        read->getSite()->visitHierarchy(&biggest, CVisitor::kBeforeChildren, -1);
    // Ownership is handed over only when a roof was found; otherwise the document is discarded on
    // return.
    if (biggest.roof)
        project = std::move(read);
    return biggest.roof;
}

bool CRoofAssistant::reloadProjectTemplate(const std::string& path) {
    if (!m_project || !m_storey)
        return false;
    // The old template goes first, so a failed load leaves no template rather than the previous
    // one.
    destroyAndUnloadResources();
    if (path.empty()) {
        if (!m_editExisting || !m_currentRoof)
            return false;
        // The current roof comes from no template document, so m_templateProject stays empty here.
        m_templateRoof = m_currentRoof;
        return true;
    }
    m_templateRoof = loadRoofTemplate(path, m_templateProject);
    if (!m_templateRoof)
        return false;
    // Gables wear this project's wall materials.
    CAdjustRoofMaterialsVisitor adjust(m_project);
    m_templateRoof->visitHierarchy(&adjust, CVisitor::kBeforeChildren, -1);
    return true;
}

void CRoofAssistant::destroyAndUnloadResources() {
    // The roof is let go before the project it came from is destroyed.
    m_templateRoof = CObjPointer<CRoof>();
    m_templateProject.reset();
}

// Does nothing until a template is loaded, so the soffit and the turn can be set earlier and take
// effect with the first rebuild.
void CRoofAssistant::rebuildDestRoof() {
    if (!m_templateRoof || !m_project || !m_storey)
        return;
    CCommands* commands = m_project->getCommands(true);
    if (!commands)
        return;
    const KeptStepTitle title(commands);
    // The turn is held in degrees and converted here, so 90 becomes about 1.571 radians about the
    // vertical axis.
    const Ogre::Quaternion orientation(Ogre::Radian(m_turnAngle * kPi / 180.0f), Ogre::Vector3::UNIT_Z);
    if (CRoof* target = getDestinationRoof())
        target->invalidateModel();
    // Works on a copy, so the template keeps its own soffit type while its other attributes carry
    // over.
    CRoofAttributes attributes = m_templateRoof->getRoofAttributes();
    attributes.soffitType = m_soffitType;
    // Through the undoable commands: the window's group holds the rebuilds as well, so a cancel
    // restores the roof the assistant found.
    CRoofBuilderVisitor(commands, m_storey, m_templateRoof.get(), &orientation, &attributes, m_custom, false);
    if (!m_previewView)
        return;
    m_project->update(false, true, {});
    // Asked for again rather than reusing the earlier pointer, because the builder and the update
    // have run in between.
    if (CRoof* target = getDestinationRoof())
        m_previewView->setPreviewSceneBoxAndCameraPosDir(CObjPointer<CProduct>(target), EPA_Front);
    m_previewView->invalidateView();
}

bool CRoofAssistant::setSelectedRoof(const std::string& path) {
    if (!reloadProjectTemplate(path)) {
        destroyAndUnloadResources();
        return false;
    }
    rebuildDestRoof();
    return true;
}

void CRoofAssistant::setSoffitType(ESoffitType type) {
    if (type == m_soffitType)
        return;
    m_soffitType = type;
    rebuildDestRoof();
}

// Steps down by 90 and wraps below -180: from 0 it goes to -90, -180, then -270 + 360 = 90.
void CRoofAssistant::turnRoofClockwise() {
    m_turnAngle -= 90.0f;
    if (m_turnAngle < -180.0f)
        m_turnAngle += 360.0f;
    rebuildDestRoof();
}

// Steps up by 90 and wraps above 180: from 0 it goes to 90, 180, then 270 - 360 = -90. The angles
// 180 and -180 can both occur and mean the same turn.
void CRoofAssistant::turnRoofCounterclockwise() {
    m_turnAngle += 90.0f;
    if (m_turnAngle > 180.0f)
        m_turnAngle -= 360.0f;
    rebuildDestRoof();
}

bool CRoofAssistant::canMoveRoofDown() const {
    return m_custom && m_destRoof && m_storey && m_project && m_storey->getBuildingStoreyBelowThis();
}

bool CRoofAssistant::canMoveRoofUp() const {
    const CBuilding* building = buildingOf(m_storey);
    // Allows at most one added storey: starting with 2, an insertion makes 3, and 3 <= 2 then
    // refuses a further move up.
    return m_custom && m_destRoof && m_project && building && building->getStoreysCount() <= m_initialStoreyCount;
}

bool CRoofAssistant::moveRoofUp() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!canMoveRoofUp() || !commands)
        return false;
    const KeptStepTitle title(commands);
    CBuildingStorey* above = m_storey->getBuildingStoreyAboveThis();
    // An existing storey above is used as it is; a new one is inserted only at the top, and then
    // the lookup is repeated to find it.
    if (!above) {
        if (!commands->insertStoreyAboveSpecified(m_storey, false, true))
            return false;
        above = m_storey->getBuildingStoreyAboveThis();
    }
    if (!above || !commands->removeProductFromSpatialStructure(m_destRoof.get(), false))
        return false;
    commands->addProductToSpatialStructure(m_destRoof.get(), above, false);
    // Set before the rebuild, which builds into m_storey.
    m_storey = above;
    m_project->getSelection()->deselectAll();
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(m_destRoof.get()));
    rebuildDestRoof();
    resetPreviewCamera();
    return true;
}

bool CRoofAssistant::moveRoofDown() {
    CCommands* commands = m_project ? m_project->getCommands(true) : nullptr;
    if (!canMoveRoofDown() || !commands)
        return false;
    const KeptStepTitle title(commands);
    CBuildingStorey* below = m_storey->getBuildingStoreyBelowThis();
    if (!commands->removeProductFromSpatialStructure(m_destRoof.get(), false))
        return false;
    commands->addProductToSpatialStructure(m_destRoof.get(), below, false);
    const CBuilding* building = buildingOf(below);
    // Undoes the storey added on the way up: with 2 at the start and 3 now, the storey being left
    // is deleted, after the roof has moved out. With no extra storey nothing is deleted.
    if (building && building->getStoreysCount() > m_initialStoreyCount)
        commands->deleteStorey(m_storey, false);
    // Comes after the deletion, which still needs the old storey, and before the rebuild, which
    // needs the new one.
    m_storey = below;
    m_project->getSelection()->deselectAll();
    m_project->getSelection()->selectProduct(CObjPointer<CProduct>(m_destRoof.get()));
    rebuildDestRoof();
    resetPreviewCamera();
    return true;
}

void CRoofAssistant::resetPreviewCamera() {
    if (!m_previewView)
        return;
    m_previewView->resetPreviewCamera();
    // Turns by -45 degrees from the reset position, so repeated calls give the same view instead
    // of adding up.
    m_previewView->previewCameraRotateAroundCenter(-kPi / 4.0f);
    m_previewView->afterCameraMove();
}

} // namespace zelkcore
