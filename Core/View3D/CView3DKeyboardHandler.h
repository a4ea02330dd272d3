#pragma once

namespace zelkcore {

// What the keys held now ask of keyboard walking in the 3D view. W, S, A, D walk, E and C rise
// and sink, Q and Z tilt the view; letters count only while Command is up. The arrows walk
// forward and back and turn; with Option they step sideways and rise or sink, with Command the
// up and down arrows tilt.
class CView3DKeyboardHandler {
public:
    static bool isMovingForward();
    static bool isMovingBackward();
    static bool isMovingLeft();
    static bool isMovingRight();
    static bool isMovingUp();
    static bool isMovingDown();
    static bool isTurningUp();
    static bool isTurningDown();
    static bool isTurningLeft();
    static bool isTurningRight();
    // Any walking key or arrow, whatever the modifiers.
    static bool isAnyActionKeyPressed();
};

} // namespace zelkcore
