// The driver of the home import: the archive, the two passes, the levels, the compass, the
// cameras and the background images.
#include "Plugins/SH3D/CSweetHome3DImporter.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Geometry/CPlacement.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Foundation/System/CXDateTime.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Annotations/CImage.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Core/Model/Structure/CBuilding.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CBuildingSlab.h"
#include "Core/Serialization/ZipUtils.h"
#include "Plugins/SH3D/SH3DXml.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace zelkcore {

using namespace sh3dxml;

namespace {

// Deeper nesting is no home (groups nest a few levels) and would exhaust the parser's stack.
constexpr int kDeepestNesting = 128;
// "Home.xml" beyond this is refused unread.
constexpr uint64_t kLargestHomeXml = 256ull * 1024 * 1024;

} // namespace

CSweetHome3DImporter::CSweetHome3DImporter(std::string filePath) : m_filePath(std::move(filePath)) {}

// The cached products and importers are dropped before the sweep, since resources they still hold
// would otherwise count as referenced. The globals may already be gone at shutdown, hence the null
// test.
CSweetHome3DImporter::~CSweetHome3DImporter() {
    m_modelCache.clear();
    m_importerCache.clear();
    if (CGlobals* globals = CGlobals::getSingleton())
        globals->unloadUnreferencedResources(255);
}

// Goes from the outside in: site, building, storeys, then the products of the single storey left.
// A null project, or one without a site, building or storey, counts as empty because nothing in it
// could be lost.
bool CSweetHome3DImporter::isProjectEmpty(CProject* project) {
    CSite* site = project ? project->getSite() : nullptr;
    CBuilding* building = site ? site->findBuilding(0) : nullptr;
    if (!building)
        return true;
    if (site->getProducts().size() > 2 || building->getStoreysCount() > 1)
        return false;
    CBuildingStorey* top = building->findTopmostStorey();
    if (!top)
        return true;
    if (!top->getProducts().empty() || !top->getAuxiliaryProducts().empty())
        return false;
    // Cameras placed by the user belong to the site, not to a storey, so the storey test above
    // does not see them.
    for (const auto& product : site->getAuxiliaryProducts())
        if (product && product->getClassId() == ECI_UserCamera)
            return false;
    return true;
}

CBuilding* CSweetHome3DImporter::building() const {
    CSite* site = m_project ? m_project->getSite() : nullptr;
    return site ? site->findBuilding(0) : nullptr;
}

// Unpacks the archive into a fresh folder, runs parseHomeXml on it, then drops the caches and the
// folder. Once the folder exists there is no early return: each outcome goes through `result`, so
// the cleanup at the end is reached.
bool CSweetHome3DImporter::doImportToEmptyProject(CProject* project) {
    // Both are reset first, so that a second call does not report the outcome of an earlier one.
    m_errorCode = 0;
    m_failureReason.clear();
    if (!project || m_filePath.empty())
        return false;
    updateProgress(0);
    m_project = project;
    const CViewContext* plan = project->getViewContext(PLAN_VIEW);
    m_planScale = plan ? plan->getTargetScale() : 0.01f;
    // A folder of this import's own: a name taken from the file would be shared by two imports
    // of files of one name and by other documents' files.
    m_tempFolder = CBaseImporter::newExtractionFolder();
    if (m_tempFolder.empty())
        return false;
    bool result = false;
    // An archive that unpacks without error but yields no entry is treated as unreadable too.
    if (ZipUtils::unzipFileToFolder(m_filePath, m_tempFolder, &m_unzippedFiles) && !m_unzippedFiles.empty()) {
        // The same names as a set: isListedEntry looks them up for each file that the XML names.
        m_listedFiles = std::set<std::string>(m_unzippedFiles.begin(), m_unzippedFiles.end());
        if (!m_listedFiles.count("Home.xml")) {
            m_errorCode = 1;
        } else {
            // A standard exception from the readers ends here as a plain failure, so that the
            // unpacked folder is still removed below.
            try {
                result = parseHomeXml("Home.xml");
            } catch (const std::exception& error) {
                CXLogMessage(0, "CSweetHome3DImporter: %s while reading '%s'", error.what(), m_filePath.c_str());
                result = false;
            }
        }
    } else {
        CXLogMessage(0, "CSweetHome3DImporter: the archive '%s' could not be unpacked", m_filePath.c_str());
        m_failureReason = CBaseImporter::describeUnreadableFile(m_filePath);
        // The description can be empty, for instance when it finds nothing to say about the file;
        // the user still gets a reason.
        if (m_failureReason.empty())
            m_failureReason = "The file is a damaged zip archive.";
    }
    clear();
    CXFileManager::removeItemAtPath(m_tempFolder);
    CXFileManager::removeTmpPath(m_tempFolder);
    return result;
}

// Does the work of doImportToEmptyProject without the archive: the caller supplies the text, the
// folder and the entry names. The folder stays the caller's and is not removed here, and an
// exception from the readers passes through to the caller.
bool CSweetHome3DImporter::importHomeXmlText(CProject* project, const std::string& xml, const std::string& folder,
                                             const std::vector<std::string>& entries) {
    if (!project)
        return false;
    m_project = project;
    const CViewContext* plan = project->getViewContext(PLAN_VIEW);
    m_planScale = plan ? plan->getTargetScale() : 0.01f;
    m_tempFolder = folder;
    m_unzippedFiles = entries;
    m_listedFiles = std::set<std::string>(entries.begin(), entries.end());
    const bool result = parseDocument(xml);
    clear();
    return result;
}

// Loads the unpacked entry into memory in blocks of 64 KiB and hands the text to parseDocument.
// The size is taken from the file information first, so an oversized entry is turned down before
// it is opened.
bool CSweetHome3DImporter::parseHomeXml(const std::string& entryName) {
    const std::string path = CXFileManager::stringByAppendingPathComponent(m_tempFolder, entryName);
    CXFileManager::FileInfo info;
    if (!CXFileManager::getFileInfo(path, info) || info.size > kLargestHomeXml)
        return false;
    FILE* file = CXFileManager::fopen_utf8(path.c_str(), "rb");
    if (!file)
        return false;
    std::string xml;
    char buffer[65536];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        xml.append(buffer, got);
    std::fclose(file);
    return parseDocument(xml);
}

// Runs parseRootElem twice over one parsed document. m_countingPass tells the readers which pass
// they are in: 1 means only count steps, 0 means change the project.
bool CSweetHome3DImporter::parseDocument(const std::string& xml) {
    // The file gives centimetres; this factor makes them the project's units, so a width of 250
    // becomes 2.5. It must be set before a reader calls length().
    m_unitScale = 0.01f;
    // Works on the raw text and has to come before Parse, which is itself the recursive step.
    if (!nestsNoDeeperThan(xml, kDeepestNesting))
        return false;
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
        return false;
    const TiXmlElement* root = document.RootElement();
    // The building is checked here because the levels are inserted into it and storey 0 is the
    // fallback owner of elements.
    if (!root || !m_project || !building())
        return false;
    m_totalSteps = 0;
    m_doneSteps = 0;
    m_countingPass = 1;
    parseRootElem(root);
    // A cancel noticed here leaves before the undo group is opened and before any storey is
    // deleted.
    if (updateProgress(1))
        return false;
    m_countingPass = 0;
    CCommands* commands = m_project->getCommands(true);
    commands->beginUndoGrouping();
    // Inside the undo group, so that undoing the import also brings back the storeys deleted here.
    makeProjectEmpty();
    const bool result = parseRootElem(root);
    commands->setActionName("Import from File…");
    // Reached after a failed or cancelled pass as well, so that each beginUndoGrouping has its
    // end; the result tells the group how the pass went.
    commands->endUndoGrouping(result);
    return result;
}

// The settings come first because they fill m_levelStoreys, through which getOwnerByLevelID finds
// the storey of an element. The first reader to return false, on a cancel for example, stops the
// rest.
bool CSweetHome3DImporter::parseRootElem(const TiXmlElement* root) {
    if (!parseProjectSettings(root) || !parseWalls(root) || !parseDoorsAndWindows(root) ||
        !parseFurnitures(root, nullptr) || !parseRooms(root) || !parseDimensionLines(root) || !parseLabels(root))
        return false;
    if (!m_countingPass)
        updateStoreySlabsMaterials();
    return true;
}

// Deletes storeys from the top until one is left. That one stays as a place for the elements of a
// file without levels; otherwise parseProjectSettings replaces it with the first level it inserts.
void CSweetHome3DImporter::makeProjectEmpty() {
    CBuilding* target = building();
    if (!target)
        return;
    CCommands* commands = m_project->getCommands(true);
    while (target->getStoreysCount() > 1) {
        CBuildingStorey* top = target->findTopmostStorey();
        // A refused deletion leaves the count as it was, so without this exit the loop would not
        // end.
        if (!top || !commands->deleteStorey(top, false))
            break;
    }
}

// Called once per step in both passes, and it must be called equally often in each for the
// progress to come out right. The counting pass only raises the total and cannot be cancelled
// here; the real pass returns true when the user has cancelled.
bool CSweetHome3DImporter::needCancelForNewStep() {
    if (m_countingPass) {
        ++m_totalSteps;
        return false;
    }
    // Guards the division below when no step was counted.
    if (m_totalSteps == 0)
        return isCancelled();
    ++m_doneSteps;
    const float share = float(m_doneSteps) / float(m_totalSteps);
    // Maps the share done to 1 to 100: with 200 steps, step 100 gives 50.5, cut to 50, and step
    // 200 gives 100.
    return updateProgress((unsigned short)(int)(share * 99.0f + 1.0f));
}

// Releases what belongs to a single import. The level map and the caches hold objects of the
// project and names from this archive, which must not leak into the next run.
void CSweetHome3DImporter::clear() {
    m_unzippedFiles.clear();
    m_listedFiles.clear();
    m_createdMaterials.clear();
    m_levelStoreys.clear();
    m_modelCache.clear();
    m_importerCache.clear();
    m_materialCache.clear();
}

// An empty id, an unknown id and the id of a level that was skipped all fall back to storey 0, so
// the element is still placed. The result is null only when the project has no such storey.
CSpatialStructure* CSweetHome3DImporter::getOwnerByLevelID(const std::string& id) const {
    if (!id.empty()) {
        const auto found = m_levelStoreys.find(id);
        if (found != m_levelStoreys.end() && found->second)
            return found->second.get();
    }
    CBuilding* target = building();
    return target ? target->findStorey(0) : nullptr;
}

bool CSweetHome3DImporter::isListedEntry(const std::string& entryName) const {
    return !entryName.empty() && m_listedFiles.count(entryName) != 0;
}

std::string CSweetHome3DImporter::getTextureFileName(const std::string& entryName) const {
    // Only what the unpacking wrote: a name from the file could point anywhere else.
    if (!isListedEntry(entryName))
        return std::string();
    const std::string path = CXFileManager::stringByAppendingPathComponent(m_tempFolder, entryName);
    // A listed entry may still lack a file on disk, so the path is given out only after a check.
    return CXFileManager::fileExistsAtPath(path) ? path : std::string();
}

// Overwrites just the coordinates the element gives; the caller's values stand for absent ones, so
// the vector must be initialised. On false some axes may already be written, and the vector should
// not be used.
bool CSweetHome3DImporter::extractElementPosition(const TiXmlElement* element, Ogre::Vector3& position,
                                                  bool useElevation) const {
    float value = 0.0f;
    Read read = length(element, "x", m_unitScale, value);
    if (read == Read::Bad)
        return false;
    if (read == Read::Ok)
        position.x = value;
    read = length(element, "y", m_unitScale, value);
    if (read == Read::Bad)
        return false;
    if (read == Read::Ok)
        position.y = -value;
    // Cameras give their height as "z", while other elements use "elevation".
    read = length(element, useElevation ? "elevation" : "z", m_unitScale, value);
    if (read == Read::Bad)
        return false;
    if (read == Read::Ok)
        position.z = value;
    return true;
}

// An absent angle is a success and leaves the orientation alone; an unusable one is a failure. The
// angle is in radians.
bool CSweetHome3DImporter::extractElementOrientation(const TiXmlElement* element,
                                                     Ogre::Quaternion& orientation) const {
    double angle = 0.0;
    const Read read = number(element, "angle", angle);
    if (read != Read::Ok)
        return read == Read::Absent;
    // Mirroring y reverses the sense of rotation, hence the minus: a turn of 0.5 in the file
    // becomes -0.5 about Z.
    orientation = Ogre::Quaternion(Ogre::Radian(float(-angle)), Ogre::Vector3::UNIT_Z);
    return true;
}

bool CSweetHome3DImporter::extractElementSize(const TiXmlElement* element, Ogre::Vector3& size) const {
    // The order matters, as the index is the axis: width goes to x, depth to y and height to z.
    // Absent sizes keep the caller's value.
    const char* names[] = {"width", "depth", "height"};
    for (int axis = 0; axis < 3; ++axis) {
        float value = 0.0f;
        const Read read = length(element, names[axis], m_unitScale, value);
        if (read == Read::Bad)
            return false;
        if (read == Read::Ok)
            size[axis] = value;
    }
    return true;
}

// Builds the storeys from the levels, then sets the compass, the cameras and the root's background
// images. The whole method is one progress step. A bad level, camera or image is skipped without
// failing the import; a missing building or a cancel returns false.
bool CSweetHome3DImporter::parseProjectSettings(const TiXmlElement* root) {
    if (needCancelForNewStep())
        return false;
    // The step has been counted; everything below changes the project and belongs to the real
    // pass.
    if (m_countingPass)
        return true;
    CBuilding* target = building();
    if (!target)
        return false;
    CCommands* commands = m_project->getCommands(true);
    const std::string selectedLevel = text(root, "selectedLevel");
    // The storey that makeProjectEmpty left. It is kept until a level has taken its place.
    CObjPointer<CBuildingStorey> first(target->findStorey(0));
    CBuildingStorey* previous = nullptr;
    CBuildingStorey* ground = nullptr;
    float smallest = 1000.0f;
    bool anyLevel = false;
    for (const TiXmlElement* level = root->FirstChildElement("level"); level;
         level = level->NextSiblingElement("level")) {
        // Set even for a level that is skipped below: m_noLevels is about what the file contains,
        // not about what was inserted.
        anyLevel = true;
        float height = m_project->getDefaultStoreyHeight();
        float floorThickness = m_project->getDefaultSlabThickness();
        float elevation = 0.0f;
        // Absent values keep the defaults set above. The negated comparison also turns away a NaN
        // height. A level skipped here gets no entry in the map, so its elements go to storey 0.
        if (length(level, "elevation", m_unitScale, elevation) == Read::Bad ||
            length(level, "height", m_unitScale, height) == Read::Bad ||
            length(level, "floorThickness", m_unitScale, floorThickness) == Read::Bad || !(height > 0.0f))
            continue;
        const std::string id = text(level, "id");
        double elevationIndex = 0.0;
        // `previous` does not move on here, so levels with index 1 and 2 after one with index 0
        // all end up on the storey of index 0.
        if (previous && number(level, "elevationIndex", elevationIndex) == Read::Ok && elevationIndex > 0.0) {
            // A level of the same elevation as the one before: both share its storey.
            if (!id.empty())
                m_levelStoreys[id] = CObjPointer<CBuildingStorey>(previous);
            continue;
        }
        const bool selected = !id.empty() && id == selectedLevel;
        // The storey's constructor takes an elevation but no height, so the height is passed by
        // way of the project default, which has to be set before the storey is made.
        m_project->setDefaultStoreyHeight(height);
        CObjPointer<CBuildingStorey> storey(new CBuildingStorey(target, true, elevation));
        CObjPointer<CBuildingSlab> slab(new CBuildingSlab(target, true, EBST_Storey, elevation));
        slab->addEmptyRepresentation(ELEVATION_VIEW);
        storey->setCustomName(text(level, "name"));
        storey->setVisible(flag(level, "visible", true));
        CBuildingStorey* inserted = commands->insertStoreyAndOrSlab(storey, slab, CObjPointer<CBuilding>(target),
                                                                    previous, first.get(), selected, false);
        if (!inserted)
            continue;
        if (std::fabs(elevation) < smallest) {
            ground = inserted;
            smallest = elevation;
        }
        if (!id.empty())
            m_levelStoreys[id] = CObjPointer<CBuildingStorey>(inserted);
        // Deleted only after an insertion succeeded, so the building is not left without a storey.
        // Clearing the pointer makes this happen once, and later insertions pass null.
        if (first) {
            commands->deleteStorey(first.get(), false);
            first = nullptr;
        }
        // The slab is looked up in the building, so its thickness can only be set once the storey
        // is in place.
        if (CBuildingSlab* below = target->findSlabBelowStorey(inserted))
            below->setThickness(floorThickness);
        for (const TiXmlElement* image = level->FirstChildElement("backgroundImage"); image;
             image = image->NextSiblingElement("backgroundImage"))
            parseBackImageElem(image, inserted);
        previous = inserted;
    }
    // When no level was inserted there is no ground storey, and the building keeps its elevation.
    if (ground) {
        commands->markStoreyAsGround(ground, false);
        commands->setValueForKey(target, kKeyElevation, smallest);
    }
    m_noLevels = !anyLevel;

    if (const TiXmlElement* compassElement = root->FirstChildElement("compass")) {
        if (CCompass* compass = m_project->getCompass()) {
            compass->setVisible(flag(compassElement, "visible", true));
            float x = 0.0f, y = 0.0f;
            // The position needs both coordinates; with one missing the compass stays where it is.
            if (length(compassElement, "x", m_unitScale, x) == Read::Ok &&
                length(compassElement, "y", m_unitScale, y) == Read::Ok)
                compass->setPlacementData(
                    CPlacement(Ogre::Vector3(x, -y, 0.0f), compass->getDirection(), compass->getScale()));
            double north = 0.0;
            number(compassElement, "northDirection", north);
            // Negated for the same reason as element angles: the y axis is mirrored. Without a
            // direction in the file, north stays at 0.
            m_project->setWorldOrientationAngle(float(-north));
            double longitude = 0.0, latitude = 0.0;
            if (number(compassElement, "longitude", longitude) == Read::Ok &&
                number(compassElement, "latitude", latitude) == Read::Ok) {
                // Radians become fractions of the full range: a latitude of π/4 gives 0.5 and a
                // longitude of -π/2 gives -0.5.
                m_project->setGeoLocation(float(latitude / (M_PI / 2.0)), float(longitude / M_PI));
                m_project->_updateCaelum();
                m_project->addChangedFlags(0x40);
                m_project->setNearestCity(std::string());
            }
            // The home's own zone when it is one the program knows; else the window gives the
            // zone of the nearest city.
            const std::string zone = text(compassElement, "timeZone");
            // The date is arbitrary; the call only serves to learn whether the zone name is known,
            // which an empty answer denies.
            if (!zone.empty() && !CXDateTime::getTimeZoneInfo(CXDateTime::fromGregorianDate(2000, 1, 1, 0, 0, 0), zone).empty())
                m_project->setTimeZoneName(zone);
        }
    }
    // The tag name only selects the elements; parseCameraElem decides by the "attribute" value
    // what becomes of each.
    for (const char* name : {"observerCamera", "camera"})
        for (const TiXmlElement* camera = root->FirstChildElement(name); camera;
             camera = camera->NextSiblingElement(name))
            parseCameraElem(camera);
    // Images outside any level go to the lowest-numbered storey, which after the loop above may be
    // a newly inserted one.
    for (const TiXmlElement* image = root->FirstChildElement("backgroundImage"); image;
         image = image->NextSiblingElement("backgroundImage"))
        parseBackImageElem(image, target->findStorey(0));
    return !isCancelled();
}

// Turns a camera element into either the project's current view or a stored user camera, depending
// on its "attribute"; other values are ignored and return false.
bool CSweetHome3DImporter::parseCameraElem(const TiXmlElement* element) {
    Ogre::Vector3 position = Ogre::Vector3::ZERO;
    if (!extractElementPosition(element, position, false))
        return false;
    Ogre::Quaternion orientation = Ogre::Quaternion::IDENTITY;
    double yaw = 0.0, pitch = 0.0;
    // The right-hand rotation acts first: the pitch tilts about Y, then the yaw turns about Z. At
    // yaw 0 the X axis is turned by -π/2 onto -Y, which is the file's +y. A positive pitch tilts X
    // downwards. Unless both angles are readable, the orientation stays the identity.
    if (number(element, "yaw", yaw) == Read::Ok && number(element, "pitch", pitch) == Read::Ok)
        orientation = Ogre::Quaternion(Ogre::Radian(float(-M_PI / 2.0 - yaw)), Ogre::Vector3::UNIT_Z) *
                      Ogre::Quaternion(Ogre::Radian(float(pitch)), Ogre::Vector3::UNIT_Y);
    AdditionalCameraParameters parameters;
    parameters.m_projectionType = 1;
    // π/3 radians, or 60 degrees, used unless the file gives an angle strictly between 0 and π.
    parameters.m_fovY = 1.0471976f;
    double fieldOfView = 0.0;
    if (number(element, "fieldOfView", fieldOfView) == Read::Ok && fieldOfView > 0.0 && fieldOfView < M_PI)
        parameters.m_fovY = float(fieldOfView);
    parameters.m_orthoNearClip = 0.1f;
    parameters.m_orthoHeight = 10.0f;
    const std::string attribute = text(element, "attribute");
    if (attribute == "observerCamera") {
        m_project->setViewContextCameraPositionAndOrientation(position, orientation);
        m_project->setViewContextCameraAdditionalParameters(parameters);
        return true;
    }
    if (attribute == "storedCamera") {
        CSite* site = m_project->getSite();
        CObjPointer<CUserCamera> camera = CCamera::createUserCamera(site, position);
        if (!camera)
            return false;
        // The camera was created from a position alone, so the orientation is added here while its
        // own scale is kept.
        camera->setPlacementData(CPlacement(position, orientation, camera->getScale()));
        camera->setCameraParameters(parameters);
        const std::string name = text(element, "name");
        if (!name.empty())
            camera->setCustomName(name);
        return m_project->getCommands(true)->addProductToSpatialStructure(camera.get(), site, false);
    }
    return false;
}

// Sizes the picture from two points on it whose real distance is known, then places it so that its
// stated origin falls on the plan's origin.
bool CSweetHome3DImporter::parseBackImageElem(const TiXmlElement* element, CSpatialStructure* owner) {
    if (!owner)
        return false;
    const std::string file = getTextureFileName(text(element, "image"));
    float distance = 0.0f, xStart = 0.0f, yStart = 0.0f, xEnd = 0.0f, yEnd = 0.0f, xOrigin = 0.0f, yOrigin = 0.0f;
    // The distance and the origin are lengths and are scaled to project units; the four point
    // coordinates are picture pixels and keep a factor of 1. The origin may be absent and then
    // counts as 0, but the scale values are required.
    if (file.empty() || length(element, "scaleDistance", m_unitScale, distance) != Read::Ok ||
        length(element, "scaleDistanceXStart", 1.0f, xStart) != Read::Ok ||
        length(element, "scaleDistanceYStart", 1.0f, yStart) != Read::Ok ||
        length(element, "scaleDistanceXEnd", 1.0f, xEnd) != Read::Ok ||
        length(element, "scaleDistanceYEnd", 1.0f, yEnd) != Read::Ok ||
        length(element, "xOrigin", m_unitScale, xOrigin) == Read::Bad ||
        length(element, "yOrigin", m_unitScale, yOrigin) == Read::Bad)
        return false;
    // Coinciding scale points give no scale.
    const float points = std::hypot(xStart - xEnd, yStart - yEnd);
    // Written as negations so that NaN is rejected along with zero and negative values.
    if (!(points > 0.0f) || !(distance > 0.0f))
        return false;
    CViewContext* context = m_project->getViewContext(PLAN_VIEW);
    if (!context)
        return false;
    CObjPointer<CImage> image = CImage::createImage(owner, file, CXPoint(0, 0), context);
    if (!image)
        return false;
    const CXSize pixelSize = getCXImagePixelSize(image->image().get());
    const float pixels = pixelSize.width > 0 ? float(pixelSize.width) : 1.0f;
    // Real length per pixel times the pixel width: a distance of 500 is 5 units, and over 200
    // pixels that is 0.025 per pixel, so a picture 800 pixels wide becomes 20 units wide.
    const float realWidth = distance / points * pixels;
    const CXSize current = image->getRealSize();
    // The current width is a divisor below, and an overflowing scale would give an infinite size.
    if (!(current.width > 0.0f) || !std::isfinite(realWidth))
        return false;
    // The height follows by the same factor, keeping the proportions: 10 by 7.5 widened to 20
    // becomes 20 by 15. Differences up to 0.001 are left alone.
    if (std::fabs(realWidth - current.width) > 0.001f)
        image->setRealSize(CXSize(realWidth, current.height * realWidth / current.width));
    const CXSize real = image->getRealSize();
    // The placement is that of the picture's centre, while the origin is measured from its top
    // left corner. For 20 by 15 with an origin of (2, 3) the centre goes to (8, -4.5), which puts
    // the corner at (-2, 3) and the origin at (0, 0).
    image->setPlacementData(CPlacement(Ogre::Vector3(real.width / 2.0f - xOrigin, yOrigin - real.height / 2.0f, 0.0f),
                                       image->getDirection(), image->getScale()));
    // Only the literal "false" hides the picture; an absent attribute leaves it visible.
    if (text(element, "visible") == "false")
        image->setVisible(false);
    return m_project->getCommands(true)->addProductToSpatialStructure(image.get(), owner, false);
}

// Without a native image the size is (0, 0), which parseBackImageElem replaces with a width of 1
// pixel.
CXSize getCXImagePixelSize(const CXImage* image) {
    if (!image || !image->getNativeImage())
        return CXSize(0, 0);
    return image->getSize();
}

} // namespace zelkcore
