#include "Core/Printing/CPrintCollectionVisitor.h"

#include "Core/Foundation/System/IfcGloballyUniqueId.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Model/Structure/CBuildingStorey.h"
#include "Core/Model/Structure/CSite.h"
#include "Core/Rooms/CRoofSide.h"
#include "Core/View2D/CWalkman2D.h"
#include "Core/View3D/CUserCamera.h"
#include "Core/Walls/CWall.h"

#include <OgreCamera.h>

#include <algorithm>
#include <cmath>

namespace zelkcore {

namespace {

std::string guidText(const _GUID& guid) {
    char buffer[32] = {};
    return getString64FromGuid(guid, buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

constexpr float kOneDegree = 0.017453292f;

} // namespace

std::string CPrintCollectionVisitor::predefinedCameraId(int kind) {
    static const std::map<int, std::string> ids = {
        {1, "3kBs7uxMdMI8uPmLDs3YJq"}, {2, "1S3QnO8nyPH98sm4Vc0jqC"}, {3, "2UzlTfE2XZHhaG4iH3lNt6"},
        {4, "16u8Q10J0iG8tjCsOsMTd4"}, {5, "2qmoCMweDnIwWDP5yGeopd"}, {6, "0VfSlIei6qIhZLDar_Z$AF"},
    };
    const auto found = ids.find(kind);
    return found == ids.end() ? std::string() : found->second;
}

CPrintCollectionVisitor::CPrintCollectionVisitor(CProject* project, const Ogre::Camera* engineCamera)
    : m_project(project), m_engineCamera(engineCamera) {
    if (m_project && m_project->getSite())
        m_project->getSite()->updateDefCameras(nullptr);
}

void CPrintCollectionVisitor::collect() {
    if (!m_project)
        return;
    m_project->visitAll(this, CVisitor::kAfterChildren, -1);
    sortPanelHostInfos();
}

bool CPrintCollectionVisitor::cameraEqualsEngineCamera(const CCamera& camera, const Ogre::Camera& engine) {
    const CAxis2Placement& placement = camera.getPlacement();
    // The model's camera looks along +X with +Z up; the engine's along -Z with +Y up.
    const Ogre::Quaternion axes(Ogre::Vector3::NEGATIVE_UNIT_Y, Ogre::Vector3::UNIT_Z, Ogre::Vector3::NEGATIVE_UNIT_X);
    Ogre::Quaternion turned = placement.getDirection() * axes;
    turned.normalise();
    Ogre::Quaternion shown = engine.getDerivedOrientation();
    shown.normalise();
    const float dot = std::min(1.0f, std::fabs(turned.Dot(shown)));
    if (2.0f * std::acos(dot) > kOneDegree)
        return false;
    if (placement.getLocation().squaredDistance(engine.getDerivedPosition()) >= 1e-6f)
        return false;
    const AdditionalCameraParameters& parameters = camera.getCameraParameters();
    const bool perspective = parameters.m_projectionType == 1;
    if (perspective != (engine.getProjectionType() == Ogre::PT_PERSPECTIVE))
        return false;
    if (perspective)
        return std::fabs(parameters.m_fovY - engine.getFOVy().valueRadians()) <= kOneDegree;
    return std::fabs(parameters.m_orthoHeight - engine.getOrthoWindowHeight()) <= 0.001f &&
           std::fabs(parameters.m_orthoNearClip - engine.getNearClipDistance()) <= 0.001f;
}

void CPrintCollectionVisitor::visit(CCamera* camera, Flags) {
    if (!camera)
        return;
    if (m_engineCamera && cameraEqualsEngineCamera(*camera, *m_engineCamera))
        m_activePositionOwnPicture = false;
    const std::string id = predefinedCameraId(int(camera->getCameraDefType()));
    if (!id.empty())
        m_cameras.push_back({CObjPointer<CCamera>(camera), id});
}

void CPrintCollectionVisitor::visit(CUserCamera* camera, Flags) {
    if (!camera)
        return;
    if (m_engineCamera && cameraEqualsEngineCamera(*camera, *m_engineCamera))
        m_activePositionOwnPicture = false;
    m_cameras.insert(m_cameras.begin(), {CObjPointer<CCamera>(camera), guidText(camera->getGUID())});
}

void CPrintCollectionVisitor::visit(CCompass* compass, Flags) {
    if (compass)
        m_compasses.push_back({CObjPointer<CCompass>(compass), guidText(compass->getGUID())});
}

void CPrintCollectionVisitor::visit(CBuildingStorey* storey, Flags) {
    if (!storey)
        return;
    StoreyInfo info;
    CWalkman2D::getProductsFor2DPreview(CObjPointer<CSpatialStructure>(storey), info.products, info.bound, false);
    // The storey alone draws nothing: an empty storey has no picture.
    if (info.products.size() > 1 && info.bound.size.width > 0 && info.bound.size.height > 0) {
        info.id = guidText(storey->getGUID());
        info.title = storey->getTitleName();
        m_storeys.push_back(std::move(info));
    }
    visitPanelHost(storey);
}

void CPrintCollectionVisitor::visit(CWall* wall, Flags) { visitPanelHost(wall); }

void CPrintCollectionVisitor::visit(CRoofSide* side, Flags) { visitPanelHost(side); }

void CPrintCollectionVisitor::visitPanelHost(CProduct* product) {
    if (!product || !m_project)
        return;
    const std::vector<EVPrintingElement>& elements = m_project->getEVPrintingElements();
    for (size_t index = 0; index < elements.size(); ++index) {
        const EVPrintingElement& element = elements[index];
        if (!(element.GUID == product->getGUID()))
            continue;
        PanelHostInfo info;
        info.id = guidText(element.EVPrintingElementGuid);
        info.product = CObjPointer<CProduct>(product);
        info.side = element.contextCurSide;
        info.roofSideIndex = element.contextCurRoofSideIndex;
        info.drawMatrix = element.contextDrawMatrix;
        info.viewMode = element.contextViewMode;
        info.inSlice = element.showEVProductsInSlice;
        info.elementIndex = index;
        m_panelHosts.push_back(std::move(info));
    }
}

void CPrintCollectionVisitor::sortPanelHostInfos() {
    std::stable_sort(m_panelHosts.begin(), m_panelHosts.end(),
                     [](const PanelHostInfo& a, const PanelHostInfo& b) { return a.elementIndex < b.elementIndex; });
    const std::string title = CXLocalizedString("2D Elevation View");
    for (size_t i = 0; i < m_panelHosts.size(); ++i)
        m_panelHosts[i].title = title + " " + std::to_string(i + 1);
}

int CPrintCollectionVisitor::findEVPrintingElementIndex(const std::string& id) const {
    if (!m_project || id.size() != 22)
        return -1;
    const std::vector<EVPrintingElement>& elements = m_project->getEVPrintingElements();
    for (size_t i = 0; i < elements.size(); ++i)
        if (guidText(elements[i].EVPrintingElementGuid) == id)
            return int(i);
    return -1;
}

std::vector<std::string> CPrintCollectionVisitor::allIds() const {
    std::vector<std::string> ids;
    for (const StoreyInfo& storey : m_storeys)
        ids.push_back(storey.id);
    for (const PanelHostInfo& host : m_panelHosts)
        ids.push_back(host.id);
    if (!m_compasses.empty())
        ids.push_back(m_compasses.front().id);
    if (m_activePositionOwnPicture && !m_cameras.empty()) {
        static const std::string active = kActive3DPositionId;
        ids.push_back(active);
    }
    for (const CameraInfo& camera : m_cameras)
        ids.push_back(camera.id);
    return ids;
}

} // namespace zelkcore
