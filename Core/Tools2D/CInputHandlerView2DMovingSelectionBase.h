#pragma once

#include "Core/Foundation/Geometry/CXAffineTransformStruct.h"
#include "Core/Tools2D/CInputHandlerView2DBase.h"

#include <OgreMatrix4.h>

namespace zelkcore {

// The base of the sub-handler that moves the selection of a 2D view by the pointer, the arrow
// keys or a gesture. The first pointer move starts the move (with Option it asks for a copy by
// drag and drop instead and ends at once), a press or release ends it; in a keyboard move each
// arrow key is a step and any other key, or the arrow's release, ends it. Cancelling rolls the
// move back.
class CInputHandlerView2DMovingSelectionBase : public CInputHandlerView2DBase {
public:
    enum EState : int { ES_Armed = 0, ES_Pointer = 1, ES_Keyboard = 2, ES_Gesture = 4, ES_Done = 5 };

    explicit CInputHandlerView2DMovingSelectionBase(CView2DBaseResourcer* view);
    ~CInputHandlerView2DMovingSelectionBase() override;

    void discardEditing() override;
    bool commitEditing() override;
    bool isActive() const override { return m_state != ES_Done; }
    bool isDone() const override { return m_state == ES_Done; }
    bool pointerPressed(const CPointerEventArgs& args) override;
    bool pointerMoved(const CPointerEventArgs& args) override;
    bool pointerReleased(const CPointerEventArgs& args) override;
    void pointerCaptureLost(const CPointerEventArgs& args) override;
    void pointerCanceled(const CPointerEventArgs& args) override;
    bool keyDown(const CKeyEventArgs& args) override;
    bool keyUp(const CKeyEventArgs& args) override;
    bool manipulationStarted(const CManipulationEventArgs& args) override;
    bool manipulationDelta(const CManipulationEventArgs& args) override;
    bool manipulationCompleted(const CManipulationEventArgs& args) override;
    bool secondaryTapped(const CTappingEventArgs& args) override;

    virtual bool startMovingSelectionOperation(const CPointerEventArgs& args) = 0;
    virtual bool startMovingSelectionOperation(const CKeyEventArgs& args) = 0;
    virtual bool startMovingSelectionOperation(const CManipulationEventArgs& args) = 0;
    virtual void mouseMovingSelection(const CPointerEventArgs& args) = 0;
    virtual void keyboardMovingSelection(const CKeyEventArgs& args) = 0;
    virtual void manipulationMovingSelection(const CManipulationEventArgs& args) = 0;
    // Stops scrolling and ends.
    virtual void endMovingSelectionOperation();
    virtual void updateOperatedProductsWithSelection() = 0;
    // In a move: forgets that anything moved, so that ending registers nothing, and ends.
    virtual void rollBackMovingSelection();

    int getState() const { return m_state; }
    bool hasMoved() const { return m_keep; }

protected:
    // cumulative = first auxiliary × delta × second auxiliary × cumulative.
    void calculateWorldCumulativeDelta(const CXAffineTransformStruct& delta);
    // The same with the delta's translation alone, into the second cumulative matrix.
    void calculateWorldCumulativeDeltaWithoutRotation(const CXAffineTransformStruct& delta);

    int m_state = ES_Armed;
    // Something moved: the move is kept.
    bool m_keep = false;
    Ogre::Matrix4 m_worldCumulativeDelta = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_worldCumulativeDeltaWithoutRotation = Ogre::Matrix4::IDENTITY;
    // From view deltas into world space and back.
    Ogre::Matrix4 m_auxiliaryFirst = Ogre::Matrix4::IDENTITY;
    Ogre::Matrix4 m_auxiliarySecond = Ogre::Matrix4::IDENTITY;
};

} // namespace zelkcore
