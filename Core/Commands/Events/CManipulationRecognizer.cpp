/*
 * Turns raw pointer records into taps and manipulation steps for one input handler. Presses, moves
 * and releases drive a state machine in m_state, while m_pointers holds the pointers that are down
 * and m_savedPress the press that taps are judged against. A pointer must be pressed before its
 * moves and releases are accepted. Movement gathers between the previous and current snapshot of
 * each pointer until an event is sent, after which the previous one catches up. The gesture bits
 * in m_gestures decide which states are entered and which events go out.
 */
#include "Core/Commands/Events/CManipulationRecognizer.h"

#include "Core/Commands/Events/CInputHandler.h"
#include "Core/Commands/Events/CTappingEventArgs.h"

#include <cmath>

namespace zelkcore {

namespace {

constexpr float kPi = 3.14159265358979f;

// Callers compare squared distances, which gives the same order as true distances without a square
// root.
float distanceSquared(const CXPoint& a, const CXPoint& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// How long after `from` the timestamp `to` is, in microseconds; an earlier timestamp counts as 0.
uint64_t elapsed(uint64_t from, uint64_t to) { return to > from ? to - from : 0; }

uint64_t microseconds(float seconds) { return uint64_t(double(seconds) * 1000000.0); }

} // namespace

CManipulationRecognizer::CManipulationRecognizer(CInputHandler* handler, const CXSize& size)
    : m_pHandler(handler), m_size(size) {}

CManipulationRecognizer::~CManipulationRecognizer() = default;

// The handler is asked anew each time and nothing is cached, so a tool may switch its custom space
// on or off in the middle of a gesture.
bool CManipulationRecognizer::usesCustomSpace() const { return m_pHandler && m_pHandler->useCustomManipulationSpace(); }

// The result points into m_pointers, so it is only good until a pointer is added or removed.
PointerDescription* CManipulationRecognizer::findPointer(uint64_t pointerId) {
    for (PointerDescription& pointer : m_pointers)
        if (pointer.pointerId == pointerId)
            return &pointer;
    return nullptr;
}

bool CManipulationRecognizer::shouldProcessPointer(const CPointerEventArgs& record) {
    return m_pHandler && findPointer(record.pointerId) != nullptr;
}

// Outside custom space the custom position keeps its default. Inside it, the handler's answer is
// stored as the validity flag, and fillPass later leaves out pointers whose position could not be
// converted.
PointerDescription::Snapshot CManipulationRecognizer::snapshotOf(const CPointerEventArgs& record) const {
    PointerDescription::Snapshot snapshot;
    snapshot.position = record.position;
    snapshot.windowPosition = record.windowPosition;
    if (usesCustomSpace())
        snapshot.customPositionValid =
            m_pHandler->transformToCustomManipulationSpace(record.pointerId, record.position, snapshot.customPosition);
    return snapshot;
}

// All three snapshots start at the press position, so a pointer that has not moved adds no
// translation. The check snapshot remains the reference for tap tests while previous and current
// move on.
void CManipulationRecognizer::addPointer(const CPointerEventArgs& record) {
    PointerDescription pointer;
    pointer.pointerId = record.pointerId;
    pointer.device = record.device;
    pointer.primary = record.primary;
    pointer.check.position = record.position;
    pointer.check.windowPosition = record.windowPosition;
    pointer.checkTimestamp = record.timestamp;
    pointer.previous = pointer.check;
    pointer.current = pointer.check;
    m_pointers.push_back(pointer);
    // The stored element is handed over and not the local variable, so whatever the handler
    // changes in the description is kept.
    if (usesCustomSpace())
        m_pHandler->pointerPressedWhileManipulation(m_pointers.back());
}

void CManipulationRecognizer::removePointer(const CPointerEventArgs& record) {
    size_t index = 0;
    while (index < m_pointers.size() && m_pointers[index].pointerId != record.pointerId)
        ++index;
    const bool held = index < m_pointers.size();
    if (held) {
        // The handler is told before the erase, while the reference still names the released
        // pointer.
        if (usesCustomSpace())
            m_pHandler->pointerReleasedWhileManipulation(m_pointers[index]);
        m_pointers.erase(m_pointers.begin() + std::ptrdiff_t(index));
    }
    // The two pointers a pinch or turn is measured between: the farthest from the first one takes
    // the place of a lost one.
    if ((!held || index < 2) && m_pointers.size() >= 3) {
        // Slots 0 and 1 are the pair fillPass measures. If B of A, B, C, D is released and D is
        // farther from A than C, D is swapped into slot 1 and C goes last. With two pointers left
        // there is no choice to make.
        size_t farthest = 1;
        float best = distanceSquared(m_pointers[0].current.windowPosition, m_pointers[1].current.windowPosition);
        for (size_t i = 2; i < m_pointers.size(); ++i) {
            const float d = distanceSquared(m_pointers[0].current.windowPosition, m_pointers[i].current.windowPosition);
            if (d > best) {
                best = d;
                farthest = i;
            }
        }
        std::swap(m_pointers[1], m_pointers[farthest]);
    }
}

// Tells whether the pointer is still close enough to its reference for a tap. With a slop of 10, a
// shift of (6, 8) gives 100 <= 100 and still passes. A single-pointer tap is measured from the
// saved press, while states with more pointers use each pointer's own check position.
bool CManipulationRecognizer::isMovementDeltaValid(const CPointerEventArgs& record) {
    const float slop = CPointerEventArgs::movementTapDelta(record.device, m_size);
    CXPoint reference;
    switch (m_state) {
    case S_Pressed:
    case S_WaitingForSecondTap:
    case S_SecondPressOfDoubleTap:
        reference = m_savedPress.windowPosition;
        break;
    case S_SecondPointerDown:
    case S_AfterSecondaryTap:
    case S_ExtraPointerWhileManipulating: {
        const PointerDescription* pointer = findPointer(record.pointerId);
        if (!pointer)
            return false;
        reference = pointer->check.windowPosition;
        break;
    }
    default:
        return false;
    }
    return distanceSquared(record.windowPosition, reference) <= slop * slop;
}

// Tells whether the press was short enough for a tap. The limit is inclusive, and states that have
// no tap in progress answer false.
bool CManipulationRecognizer::isTapIntervalValid(const CPointerEventArgs& record) {
    const uint64_t interval = microseconds(CPointerEventArgs::clickInterval());
    switch (m_state) {
    case S_Pressed:
    case S_SecondPressOfDoubleTap:
        return elapsed(m_savedPress.timestamp, record.timestamp) <= interval;
    case S_SecondPointerDown:
    case S_ExtraPointerWhileManipulating: {
        // Only the last pointer in the list is timed here. The others were down before it, so
        // their age says nothing about the new tap.
        if (m_pointers.empty() || m_pointers.back().pointerId != record.pointerId)
            return true;
        return elapsed(m_pointers.back().checkTimestamp, record.timestamp) <= interval;
    }
    default:
        return false;
    }
}

// Restarts the slop measurement of the older pointers at the moment an extra one lands. Otherwise
// the distance they covered in the manipulation so far would at once rule out a tap of the extra
// pointer. The last entry is skipped because its check data is its own press.
void CManipulationRecognizer::updateInitCheckData(const CPointerEventArgs& record) {
    for (size_t i = 0; i + 1 < m_pointers.size(); ++i) {
        m_pointers[i].check = m_pointers[i].current;
        m_pointers[i].checkTimestamp = record.timestamp;
    }
}

// A handler callback may itself change the recognizer's state. The planned state is applied only
// if the state is still the one read before the callback, so callers must read it first.
void CManipulationRecognizer::setStateAfterCallback(uint32_t before, uint32_t next) {
    if (m_state == before)
        m_state = next;
}

void CManipulationRecognizer::startManipulationOrIgnore() {
    const uint32_t before = m_state;
    // With G_Manipulation alone the state still advances to S_Manipulating, but the start event
    // filters itself out because it needs G_ManipulationEvents.
    if (m_gestures & (G_ManipulationEvents | G_Manipulation)) {
        sendManipulationStartEvent();
        setStateAfterCallback(before, S_Manipulating);
    } else {
        m_state = S_Ignoring;
    }
}

bool CManipulationRecognizer::pointerPressed(const CPointerEventArgs& record) {
    if (!m_pHandler)
        return false;
    // The comparison has to come before m_lastFrame is overwritten. Records that share a frame
    // number produce at most one delta, sent on the first of them.
    const bool newFrame = record.frame != m_lastFrame;
    m_lastFrame = record.frame;
    if (!findPointer(record.pointerId))
        addPointer(record);
    const bool manipulates = (m_gestures & (G_ManipulationEvents | G_Manipulation)) != 0;
    switch (m_state) {
    case S_Idle:
        m_savedPress = record;
        // Any tap gesture puts the press on trial as a tap first. Without one, the press goes
        // straight to waiting for a manipulation, or is ignored until the pointers are up.
        m_state = (m_gestures & (G_Tap | G_DoubleTap | G_RightTapByHolding | G_SecondaryTap)) ? S_Pressed
                  : manipulates                                                                 ? S_ManipulationPending
                                                                                                : S_Ignoring;
        break;
    case S_Pressed:
        m_state = (m_gestures & G_SecondaryTap) ? S_SecondPointerDown
                  : manipulates                 ? S_ManipulationPending
                                                : S_Ignoring;
        break;
    case S_WaitingForSecondTap: {
        const uint64_t window = microseconds(CPointerEventArgs::doubleClickInterval());
        // m_savedPress is still the first press here, so distance and time run from press to
        // press. It may only be replaced after this test and after the event, which reports the
        // first press's position.
        const bool doubleTap = record.device == m_savedPress.device && isMovementDeltaValid(record) &&
                               elapsed(m_savedPress.timestamp, record.timestamp) <= window;
        if (doubleTap) {
            sendDoubleTappedEvent();
            if (m_state == S_WaitingForSecondTap) {
                m_savedPress = record;
                m_state = manipulates ? S_SecondPressOfDoubleTap : S_Ignoring;
            }
        } else {
            m_savedPress = record;
            m_state = S_Pressed;
        }
        break;
    }
    case S_AfterSecondaryTap:
        m_state = S_SecondPointerDown;
        break;
    case S_SecondPressOfDoubleTap:
        m_state = S_ManipulationPending;
        break;
    case S_Manipulating:
        // The state changes before the delta is sent, because fillArgs leaves out the newest
        // pointer only in S_ExtraPointerWhileManipulating. In the other order the new pointer
        // would shift the centre of the running gesture.
        if (manipulates) {
            updateInitCheckData(record);
            m_state = S_ExtraPointerWhileManipulating;
        }
        if (newFrame)
            sendManipulationDeltaEvent();
        break;
    case S_ExtraPointerWhileManipulating:
        updateInitCheckData(record);
        break;
    default:
        break;
    }
    return true;
}

bool CManipulationRecognizer::pointerMoved(const CPointerEventArgs& record) {
    if (!m_pHandler)
        return false;
    const bool newFrame = record.frame != m_lastFrame;
    m_lastFrame = record.frame;
    PointerDescription* pointer = findPointer(record.pointerId);
    // A move of a pointer that was never pressed, such as a hover, is refused.
    if (!pointer)
        return false;
    // The previous snapshot stays where the last step left it, so that moves within one frame add
    // to the next step instead of being lost.
    pointer->current = snapshotOf(record);

    switch (m_state) {
    case S_Pressed:
        // Leaving the slop ends the tap. Time ends it only when G_RightTapByHolding is off, since
        // a long hold must stay in S_Pressed to become a right tap on release.
        if (!(isMovementDeltaValid(record) && ((m_gestures & G_RightTapByHolding) || isTapIntervalValid(record))))
            startManipulationOrIgnore();
        break;
    case S_SecondPointerDown:
        if (!(isMovementDeltaValid(record) && isTapIntervalValid(record)))
            startManipulationOrIgnore();
        break;
    case S_AfterSecondaryTap:
        if (!isMovementDeltaValid(record))
            startManipulationOrIgnore();
        break;
    case S_ManipulationPending:
        // The start waits for a move that opens a new frame, so further moves within the frame of
        // the last record do not trigger it.
        if (newFrame) {
            const uint32_t before = m_state;
            sendManipulationStartEvent();
            setStateAfterCallback(before, S_Manipulating);
        }
        break;
    case S_SecondPressOfDoubleTap:
        if (!(isMovementDeltaValid(record) && isTapIntervalValid(record))) {
            const uint32_t before = m_state;
            sendManipulationStartEvent();
            setStateAfterCallback(before, S_Manipulating);
        }
        break;
    case S_Manipulating:
        if (newFrame)
            sendManipulationDeltaEvent();
        break;
    case S_ExtraPointerWhileManipulating:
        // Once the extra pointer is no tap candidate it joins the gesture. No event is sent here,
        // and the movement gathered meanwhile goes into the next delta.
        if (!(isMovementDeltaValid(record) && isTapIntervalValid(record)))
            m_state = S_Manipulating;
        break;
    default:
        break;
    }
    return true;
}

bool CManipulationRecognizer::pointerReleased(const CPointerEventArgs& record) {
    if (!m_pHandler)
        return false;
    const bool newFrame = record.frame != m_lastFrame;
    m_lastFrame = record.frame;
    if (!shouldProcessPointer(record))
        return false;
    // Both facts are read before removePointer changes the list. back() is valid because
    // shouldProcessPointer has just found the pointer in it.
    const bool last = m_pointers.size() == 1;
    const bool newest = m_pointers.back().pointerId == record.pointerId;

    switch (m_state) {
    case S_Pressed: {
        const uint32_t before = m_state;
        // A short press is a tap and a longer one a right tap. Each send method checks its own
        // gesture bit, so a long press without G_RightTapByHolding ends silently.
        if (isTapIntervalValid(record)) {
            sendTappedEvent();
            setStateAfterCallback(before, (m_gestures & G_DoubleTap) ? S_WaitingForSecondTap : S_Idle);
        } else {
            sendRightTappedEvent();
            setStateAfterCallback(before, S_Idle);
        }
        break;
    }
    case S_SecondPointerDown:
        // Only a quick release of the newest pointer counts as a secondary tap; lifting an older
        // one first just moves the state on.
        if (newest && isTapIntervalValid(record))
            sendSecondaryTappedEvent();
        m_state = S_AfterSecondaryTap;
        break;
    case S_AfterSecondaryTap:
    case S_ManipulationPending:
    case S_Ignoring:
        if (last)
            m_state = S_Idle;
        break;
    case S_SecondPressOfDoubleTap:
        m_state = S_Idle;
        break;
    case S_Manipulating:
        // Movement still pending is sent as a delta when the release opens a new frame. Otherwise
        // the completed step carries it for the last pointer.
        if (newFrame)
            sendManipulationDeltaEvent();
        if (last) {
            const uint32_t before = m_state;
            sendManipulationCompletedEvent(record);
            setStateAfterCallback(before, S_Idle);
        }
        break;
    case S_ExtraPointerWhileManipulating:
        if (newest && isTapIntervalValid(record))
            sendSecondaryTappedEvent();
        m_state = S_Manipulating;
        break;
    default:
        break;
    }

    // Removal follows the events, because their arguments are computed from m_pointers and the
    // released pointer must still be in it.
    removePointer(record);
    // Idle holds neither pointers nor a saved press. A pointer dropped here that is still down has
    // its later moves and releases refused until it is pressed again.
    if (m_state == S_Idle) {
        m_savedPress = CPointerEventArgs();
        m_pointers.clear();
    }
    return true;
}

// Sets or clears calculation bits of one pointer and leaves its other bits alone: clearing 2 from
// 7 gives 5. The result is false outside custom space or for an unknown pointer.
bool CManipulationRecognizer::modifyCalculationBehaviour(uint64_t pointerId, uint16_t bits, bool set) {
    if (!usesCustomSpace())
        return false;
    PointerDescription* pointer = findPointer(pointerId);
    if (!pointer)
        return false;
    pointer->behaviour = set ? uint16_t(pointer->behaviour | bits) : uint16_t(pointer->behaviour & ~bits);
    return true;
}

// Converts both snapshots again after the tool's mapping has changed. Converting only the current
// one would compare positions from two different mappings and show up as a jump.
void CManipulationRecognizer::recalculateCustomManipulationPointers() {
    if (!usesCustomSpace())
        return;
    for (PointerDescription& pointer : m_pointers) {
        for (PointerDescription::Snapshot* snapshot : {&pointer.previous, &pointer.current})
            snapshot->customPositionValid = m_pHandler->transformToCustomManipulationSpace(
                pointer.pointerId, snapshot->position, snapshot->customPosition);
    }
}

void CManipulationRecognizer::emulatePointerMovedForSmoothScroll(const CXPoint& position) {
    if (m_state != S_Manipulating || m_pointers.size() != 1)
        return;
    const uint16_t lastFrame = m_lastFrame;
    CPointerEventArgs move;
    move.device = m_pointers[0].device;
    move.pointerId = m_pointers[0].pointerId;
    move.primary = m_pointers[0].primary;
    move.gestureSource = m_savedPress.gestureSource;
    move.position = position;
    move.windowPosition = m_pointers[0].current.windowPosition;
    // Each step has to look like a new frame or pointerMoved would send no delta. The first delta
    // carries the way to the new position, and the second finds previous and current equal. Frame
    // numbers wrap at 16 bits, so 65535 is followed by 0 and 1.
    for (const uint16_t step : {uint16_t(1), uint16_t(2)}) {
        move.frame = uint16_t(lastFrame + step);
        pointerMoved(move);
    }
    // The real frame number is put back, so the next genuine record is compared with the last
    // genuine one.
    m_lastFrame = lastFrame;
}

// ---- Events ----------------------------------------------------------------------------------

void CManipulationRecognizer::sendTappedEvent() {
    if (!(m_gestures & G_Tap))
        return;
    // The tap is reported where the pointer went down, so small movement before the release does
    // not shift it.
    const CTappingEventArgs args{m_savedPress.device, m_savedPress.position, CTappingEventArgs::TK_Tapped,
                                 m_savedPress.gestureSource};
    m_pHandler->tapped(args);
}

void CManipulationRecognizer::sendDoubleTappedEvent() {
    if (!(m_gestures & G_DoubleTap))
        return;
    const CTappingEventArgs args{m_savedPress.device, m_savedPress.position, CTappingEventArgs::TK_DoubleTapped,
                                 m_savedPress.gestureSource};
    m_pHandler->doubleTapped(args);
}

void CManipulationRecognizer::sendRightTappedEvent() {
    if (!(m_gestures & G_RightTapByHolding))
        return;
    const CTappingEventArgs args{m_savedPress.device, m_savedPress.position, CTappingEventArgs::TK_RightTapped,
                                 m_savedPress.gestureSource};
    m_pHandler->rightTapped(args);
}

void CManipulationRecognizer::sendSecondaryTappedEvent() {
    // Any one of the three bits is enough, so an extra pointer's tap during a manipulation is
    // reported even without G_SecondaryTap.
    if (!(m_gestures & (G_ManipulationEvents | G_SecondaryTap | G_Manipulation)) || m_pointers.empty())
        return;
    const PointerDescription& newest = m_pointers.back();
    const CTappingEventArgs args{newest.device, newest.check.position, CTappingEventArgs::TK_SecondaryTapped,
                                 m_savedPress.gestureSource};
    m_pHandler->secondaryTapped(args);
}

void CManipulationRecognizer::sendManipulationStartEvent() {
    CManipulationEventArgs args;
    if (!(m_gestures & G_ManipulationEvents) || m_pointers.empty() || !fillArgs(args, EMS_Started))
        return;
    m_pHandler->manipulationStarted(args);
    // Custom space is queried after manipulationStarted, so a tool that switches it on in that
    // callback still receives the pointers already down.
    if (usesCustomSpace())
        for (PointerDescription& pointer : m_pointers)
            m_pHandler->pointerPressedWhileManipulation(pointer);
    // The start carries the way from the press, so the first delta begins where it ends.
    for (PointerDescription& pointer : m_pointers)
        pointer.previous = pointer.current;
}

void CManipulationRecognizer::sendManipulationDeltaEvent() {
    CManipulationEventArgs args;
    if (!(m_gestures & G_ManipulationEvents) || m_pointers.empty() || !fillArgs(args, EMS_Delta))
        return;
    m_pHandler->manipulationDelta(args);
    // The snapshots catch up only after an event was sent. An early return above keeps the
    // movement for a later step.
    for (PointerDescription& pointer : m_pointers)
        pointer.previous = pointer.current;
}

void CManipulationRecognizer::sendManipulationCompletedEvent(const CPointerEventArgs& release) {
    CManipulationEventArgs args;
    if (!(m_gestures & G_ManipulationEvents) || m_pointers.empty() || !fillArgs(args, EMS_Completed))
        return;
    args.position = release.position;
    m_pHandler->manipulationCompleted(args);
}

// Fills the same step twice, first in custom or view space and then in window space. False means
// that no pointer takes part, and the callers then send nothing.
bool CManipulationRecognizer::fillArgs(CManipulationEventArgs& args, EManipulationState state) const {
    size_t count = m_pointers.size();
    // A pointer just put down while manipulating is not yet part of the gesture.
    if (m_state == S_ExtraPointerWhileManipulating && count > 0)
        --count;
    if (count < 1)
        return false;
    args.state = state;
    args.device = m_pointers[0].device;
    args.gestureSource = m_savedPress.gestureSource;
    args.reserved = false;
    fillPass(args.delta, &args.position, usesCustomSpace(), false, count);
    fillPass(args.windowDelta, nullptr, false, true, count);
    return true;
}

// Translation is the shift of the mean position of the counted pointers, while scale and turn come
// from the first two alone. If those go from (0, 0) and (100, 0) to (0, 0) and (200, 0), the
// centre moves from (50, 0) to (100, 0) and the scale is 2.
void CManipulationRecognizer::fillPass(CManipulationEventArgs::Delta& delta, CXPoint* position, bool custom,
                                       bool window, size_t count) const {
    using Snapshot = PointerDescription::Snapshot;
    const auto at = [&](const Snapshot& s) {
        return custom ? s.customPosition : window ? s.windowPosition : s.position;
    };
    const auto counts = [&](const PointerDescription& p) {
        return !custom || (p.previous.customPositionValid && p.current.customPositionValid &&
                           (p.behaviour & PointerDescription::CB_Translation));
    };
    CXPoint previous, current;
    size_t counted = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!counts(m_pointers[i]))
            continue;
        previous = previous + at(m_pointers[i].previous);
        current = current + at(m_pointers[i].current);
        ++counted;
    }
    // With no usable pointer the delta keeps its defaults, which mean no change, and the division
    // by the count is avoided.
    if (counted == 0)
        return;
    previous = previous * (1.0f / float(counted));
    current = current * (1.0f / float(counted));
    if (position)
        *position = previous;
    delta.translation = CXSize(current.x - previous.x, current.y - previous.y);
    delta.scale = 1.0f;
    delta.rotation = 0.0f;

    // Pointers close together turn and pinch too unsteadily to be measured.
    if (count < 2 || distanceSquared(m_pointers[0].current.windowPosition, m_pointers[1].current.windowPosition) <=
                         (0.75f * m_size.width) * (0.75f * m_size.width))
        return;
    const PointerDescription& first = m_pointers[0];
    const PointerDescription& second = m_pointers[1];
    const CXPoint before = at(second.previous) - at(first.previous);
    const CXPoint now = at(second.current) - at(first.current);
    const auto both = [&](uint16_t bit) { return !custom || ((first.behaviour & bit) && (second.behaviour & bit)); };
    if (both(PointerDescription::CB_Rotation)) {
        // The old angle minus the new one can leave the range when the line crosses the negative x
        // axis: 3.0 - (-3.0) = 6.0, which becomes about -0.28 after subtracting a full turn.
        float rotation = std::atan2(before.y, before.x) - std::atan2(now.y, now.x);
        if (rotation > kPi)
            rotation -= 2.0f * kPi;
        else if (rotation < -kPi)
            rotation += 2.0f * kPi;
        delta.rotation = rotation;
    }
    if (both(PointerDescription::CB_Scale)) {
        const float lengthBefore = std::sqrt(before.x * before.x + before.y * before.y);
        const float lengthNow = std::sqrt(now.x * now.x + now.y * now.y);
        // Two pointers at the same converted position give no length to compare, so the scale
        // stays 1 and a division by zero is avoided.
        if (lengthBefore > 0.0f && lengthNow > 0.0f)
            delta.scale = lengthNow / lengthBefore;
    }
}

} // namespace zelkcore
