#pragma once

#include "Core/Commands/Events/CManipulationEventArgs.h"
#include "Core/Commands/Events/CPointerEventArgs.h"
#include "Core/Commands/Events/PointerDescription.h"
#include "Core/Foundation/Geometry/CXSize.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zelkcore {

class CInputHandler;

// Turns the records of touch and pen pointers into taps (single, double, right by holding,
// secondary) and manipulations (started, deltas, completed), which it gives to its handler.
class CManipulationRecognizer {
public:
    // The gestures recognised, as bits.
    enum EGesture : uint32_t {
        G_Tap = 0x01,
        G_DoubleTap = 0x02,
        // A press held in place past the click interval.
        G_RightTapByHolding = 0x04,
        G_ManipulationEvents = 0x08,
        G_SecondaryTap = 0x10,
        G_Manipulation = 0x20,
        G_All = 0x3F,
    };

    // The states of recognition.
    enum EState : uint32_t {
        S_Idle = 0,
        S_Pressed = 1,
        S_WaitingForSecondTap = 2,
        S_SecondPointerDown = 3,
        S_AfterSecondaryTap = 4,
        S_ManipulationPending = 5,
        S_SecondPressOfDoubleTap = 6,
        S_Manipulating = 7,
        S_ExtraPointerWhileManipulating = 8,
        S_Ignoring = 9,
    };

    // `size` is the view's logical size: 72 points times its screen's scale factor on both axes.
    // The handler is not owned; without one every record is refused.
    CManipulationRecognizer(CInputHandler* handler, const CXSize& size);
    virtual ~CManipulationRecognizer();

    // False without a handler or, for moves and releases, for a pointer that is not held.
    bool pointerPressed(const CPointerEventArgs& record);
    bool pointerMoved(const CPointerEventArgs& record);
    bool pointerReleased(const CPointerEventArgs& record);

    // Only while the handler uses a custom space; false for a pointer not held.
    bool modifyCalculationBehaviour(uint64_t pointerId, uint16_t bits, bool set);
    // Carries every pointer's positions into the handler's custom space again.
    void recalculateCustomManipulationPointers();
    // Keeps a one-pointer drag scrolling: two moves of the pointer to `position` in new frames.
    void emulatePointerMovedForSmoothScroll(const CXPoint& position);

    uint32_t getState() const { return m_state; }
    const std::vector<PointerDescription>& getPointers() const { return m_pointers; }

private:
    PointerDescription* findPointer(uint64_t pointerId);
    void addPointer(const CPointerEventArgs& record);
    void removePointer(const CPointerEventArgs& record);
    bool shouldProcessPointer(const CPointerEventArgs& record);
    bool isMovementDeltaValid(const CPointerEventArgs& record);
    bool isTapIntervalValid(const CPointerEventArgs& record);
    void updateInitCheckData(const CPointerEventArgs& record);
    bool fillArgs(CManipulationEventArgs& args, EManipulationState state) const;
    void fillPass(CManipulationEventArgs::Delta& delta, CXPoint* position, bool custom, bool window, size_t count) const;
    PointerDescription::Snapshot snapshotOf(const CPointerEventArgs& record) const;
    bool usesCustomSpace() const;
    // Sets the state unless the callback just made changed it.
    void setStateAfterCallback(uint32_t before, uint32_t next);

    void sendTappedEvent();
    void sendDoubleTappedEvent();
    void sendRightTappedEvent();
    void sendSecondaryTappedEvent();
    void sendManipulationStartEvent();
    void sendManipulationDeltaEvent();
    void sendManipulationCompletedEvent(const CPointerEventArgs& release);
    // Starts a manipulation when it is recognised, else ignores the pointers until they are gone.
    void startManipulationOrIgnore();

    CInputHandler* m_pHandler;
    uint32_t m_state = S_Idle;
    uint32_t m_gestures = G_All;
    CXSize m_size;
    uint16_t m_lastFrame = 0;
    CPointerEventArgs m_savedPress;
    std::vector<PointerDescription> m_pointers;
};

} // namespace zelkcore
