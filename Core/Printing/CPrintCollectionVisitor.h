#pragma once

#include "Core/Foundation/Geometry/CXRect.h"
#include "Core/Model/Annotations/CCamera.h"
#include "Core/Model/Annotations/CCompass.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/Model/Products/CVisitor.h"

#include <OgreMatrix4.h>

#include <map>
#include <string>
#include <vector>

namespace Ogre {
class Camera;
}

namespace zelkcore {

class CProduct;

// Finds the printable pictures of a project: the plan of every storey with something on it, the
// queued elevations whose product is still there, the compasses and the cameras, with the ids the
// print layout stores for them.
class CPrintCollectionVisitor : public CVisitor {
public:
    struct StoreyInfo {
        std::string id;
        std::string title;
        CXRect bound;
        // The storey first, then what its plan prints.
        std::vector<CObjPointer<CProduct>> products;
    };
    struct CameraInfo {
        CObjPointer<CCamera> camera;
        std::string id;
    };
    struct CompassInfo {
        CObjPointer<CCompass> compass;
        std::string id;
    };
    struct PanelHostInfo {
        std::string id;
        CObjPointer<CProduct> product;
        std::string title;
        int32_t side = -1;
        int32_t roofSideIndex = -1;
        Ogre::Matrix4 drawMatrix = Ogre::Matrix4::IDENTITY;
        int32_t viewMode = -1;
        bool inSlice = false;
        size_t elementIndex = 0;
    };

    // The id of the active 3D position's picture.
    static constexpr const char* kActive3DPositionId = "3AmiTShHkYJQys0mkd_VT5";
    // The id of a predefined camera's picture; empty for another kind.
    static std::string predefinedCameraId(int kind);

    // Refreshes the site's predefined cameras; `engineCamera` is what the 3D view looks through
    // (none: no camera matches it).
    CPrintCollectionVisitor(CProject* project, const Ogre::Camera* engineCamera);

    // Visits the whole project, then orders and numbers the elevations.
    void collect();

    void visit(CCamera* camera, Flags flags) override;
    void visit(CUserCamera* camera, Flags flags) override;
    void visit(CCompass* compass, Flags flags) override;
    void visit(CBuildingStorey* storey, Flags flags) override;
    void visit(CWall* wall, Flags flags) override;
    void visit(CRoofSide* side, Flags flags) override;

    // Elevations by their place in the project's queue, numbered from 1 in that order.
    void sortPanelHostInfos();
    // The queue index of the element with that id; -1 for an id that is no element's.
    int findEVPrintingElementIndex(const std::string& id) const;

    // Whether the camera shows what the engine camera shows: orientation within 1 degree, position
    // within 1 mm, the same projection and the same field of view within 1 degree (orthographic:
    // window height and near clip within 0.001).
    static bool cameraEqualsEngineCamera(const CCamera& camera, const Ogre::Camera& engine);

    // In the order their previews are made.
    std::vector<std::string> allIds() const;

    std::vector<StoreyInfo>& storeys() { return m_storeys; }
    std::vector<CameraInfo>& cameras() { return m_cameras; }
    std::vector<CameraInfo>& previewedCameras() { return m_previewedCameras; }
    std::vector<CompassInfo>& compasses() { return m_compasses; }
    std::vector<PanelHostInfo>& panelHosts() { return m_panelHosts; }
    // Whether the 3D view's position is a picture of its own: no camera shows the same.
    bool activePositionIsOwnPicture() const { return m_activePositionOwnPicture; }

private:
    void visitPanelHost(CProduct* product);

    CProject* m_project;
    const Ogre::Camera* m_engineCamera;
    std::vector<StoreyInfo> m_storeys;
    std::vector<CameraInfo> m_cameras;
    std::vector<CameraInfo> m_previewedCameras;
    std::vector<CompassInfo> m_compasses;
    std::vector<PanelHostInfo> m_panelHosts;
    bool m_activePositionOwnPicture = true;
};

} // namespace zelkcore
