#pragma once

#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Model/Products/CObjPointer.h"
#include "Core/View3D/CInputHandlerView3DBase.h"

#include <OgreMatrix4.h>
#include <OgrePlane.h>
#include <OgreVector.h>

#include <map>

namespace zelkcore {

class CProduct;
struct CXAffineTransformStruct;

// The 3D selection tool's mover of the selection: the product under the press decides the plane
// of the motion, the surface it is glued to (floor, wall side, ceiling; a corner gives a line) or,
// while Option is held, the vertical side plane that faces the camera most. The whole drag is one
// operation in one undo group "Move"; discarding rolls it back.
class CInputHandlerView3DMovingSelection : public CInputHandlerView3DBase {
public:
    enum EState : int { ES_Created = 0, ES_Moving = 1, ES_PlaneToReset = 2, ES_Discarding = 3, ES_Done = 4 };
    // Rays meet the plane no farther than this, so that a product never runs off at the horizon.
    static constexpr float kRayLimit = 100.0f;

    struct PointerData {
        Ogre::Plane plane;
        bool onSelectedProduct = false;
    };

    CInputHandlerView3DMovingSelection(CView3DResourcer* view, const CObjPointer<CProduct>& product);
    ~CInputHandlerView3DMovingSelection() override;

    // The plane through the product's supporting face, with its in-plane axes; false when the box
    // is not finite or the gluing sides span all three axes. `option` asks for the vertical plane.
    bool determineMainPlane(bool option);

    uint32_t getTrackingOptions() const override { return TO_CursorUpdate; }
    ECursorType getCursor(const CXPoint*) const override { return ECT_Arrow; }
    bool useCustomManipulationSpace() const override { return true; }
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    void updateUIOnRenderingEvent() override {}
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool keyModifiers(const CKeyEventArgs& args) override;
    bool secondaryTapped(const CTappingEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    void discardEditing() override;
    bool commitEditing() override;
    bool transformToCustomManipulationSpace(uint64_t pointerId, const CXPoint& position, CXPoint& out) const override;
    bool pointerPressedWhileManipulation(PointerDescription& pointer) override;
    bool pointerReleasedWhileManipulation(PointerDescription& pointer) override;

    int getState() const { return m_state; }
    const Ogre::Plane& getMainPlane() const { return m_mainPlane; }
    int getAxisLock() const { return m_axisLock; }
    bool isVerticalPlane() const { return m_verticalPlane; }
    bool isMeshModeSwitched() const { return m_meshModeSwitched; }

private:
    bool startOperation();
    bool resetPlane();
    void moveProduct(const CXAffineTransformStruct& move, const CXAffineTransformStruct& translation);
    void endOperation();
    void adjustCalculationBehaviour();
    // Makes the pointer's entry when it has none and gives its positions in plane coordinates.
    bool makePointerEntry(uint64_t pointerId, const CXPoint& position);
    bool beginOperationOnSelection();
    Ogre::Matrix4 planeMatrix(const CXAffineTransformStruct& t) const;

    int m_state = ES_Created;
    int m_selectionCount = 0;
    CObjPointer<CProduct> m_operatedProduct;
    bool m_meshModeSwitched = false;
    Ogre::Plane m_mainPlane;
    Ogre::Vector3 m_origin = Ogre::Vector3::ZERO;
    Ogre::Vector3 m_u = Ogre::Vector3::UNIT_X;
    Ogre::Vector3 m_v = Ogre::Vector3::UNIT_Y;
    // 0 free in the plane; 1 and 2 along the sliding line, which is nearer v (1) or u (2).
    int m_axisLock = 0;
    // The sliding line in plane coordinates, unit length, when locked.
    CXPoint m_line;
    bool m_verticalPlane = false;
    Ogre::Matrix4 m_moveTransform = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_translationTransform = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_planeToWorld = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_worldToPlane = Ogre::Matrix4::IDENTITY;
    std::map<uint64_t, PointerData> m_pointers;
    CXPoint m_lastRaw;
    bool m_lastValid = false;
    CXPoint m_lastPlane;
    bool m_option = false;
    bool m_groupOpen = false;
};

} // namespace zelkcore
