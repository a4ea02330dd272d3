#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

#include <OgreMatrix4.h>
#include <OgrePlane.h>
#include <OgreVector.h>

#include <map>
#include <vector>

namespace zelkcore {

class CPanel;
class CProduct;

// The 3D selection tool's mover of one wall panel or opening: it slides in the face of its host
// and jumps onto another wall face the pointer carries it over, an opening taking the new wall's
// thickness. The hosts it crosses are linked while it moves so that they show the cut; the final
// hosts are linked through the undoable commands inside the one undo group "Move", and a
// discarded drag restores every placement, parent and link.
class CInputHandlerView3DMovingPanelSelection : public CInputHandlerView3DBase {
public:
    enum EState : int { ES_Created = 0, ES_Moving = 1, ES_Discarding = 2, ES_Done = 3 };
    static constexpr float kRayLimit = 30.0f;

    CInputHandlerView3DMovingPanelSelection(CView3DResourcer* view, const CObjPointer<CProduct>& product);
    ~CInputHandlerView3DMovingPanelSelection() override;

    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint*) const override { return ECT_Arrow; }
    bool useCustomManipulationSpace() const override { return true; }
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    void updateUIOnRenderingEvent() override {}
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    void discardEditing() override;
    bool commitEditing() override;
    bool transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position, CXPoint& out) const override;
    bool pointerPressedWhileManipulation(PointerDescription& pointer) override;
    bool pointerReleasedWhileManipulation(PointerDescription& pointer) override;

    int getState() const { return m_state; }
    const Ogre::Plane& getHostPlane() const { return m_hostPlane; }
    // Moves the panel by a translation in plane coordinates; true when it jumped onto another face.
    bool movePanel(const CXPoint& translation);

private:
    bool startOperation();
    void endOperation();
    void determineMainPlaneData();
    void unlinkCurrentHosts();
    // Links the panel again, without undo, into the hosts it had when the drag began.
    void restoreStartHosts();
    // In precise mesh mode, the walls and slabs the panel's body meets while they build fast
    // meshes: their precise meshes are rebuilt when the drag ends.
    void addProductsToInvalidationCollection();

    int m_state = ES_Created;
    CObjPointer<CPanel> m_panel;
    Ogre::Vector3 m_reference = Ogre::Vector3::ZERO;
    bool m_cameraBehind = false;
    std::vector<CObjPointer<CProduct>> m_startHosts;
    std::vector<CObjPointer<CProduct>> m_linkedHosts;
    std::map<const CProduct*, CObjPointer<CProduct>> m_invalidationCollection;
    Ogre::Plane m_hostPlane;
    Ogre::Vector3 m_origin = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_u = Ogre::Vector3::UNIT_X;
    Ogre::Vector3 m_v = Ogre::Vector3::UNIT_Y;
    Ogre::Matrix4 m_planeToWorld = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_worldToPlane = Ogre::Matrix4::IDENTITY;
    CXPoint m_lastPlane;
    bool m_lastValid = false;
    bool m_groupOpen = false;
};

} // namespace zelkcore
