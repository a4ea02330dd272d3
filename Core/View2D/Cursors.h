#pragma once

#include "Core/View2D/ECursorType.h"

namespace zelkcore {

class ICursorService;

// Which native cursor each cursor type stands for, and the resize cursor that suits an angle.
// Types 1 to 7 are the platform's own cursors; 8 to 50 (but 14) are images of the application
// named by `getCursorName`; 0, 14 and types above 50 have no cursor.
class Cursors {
public:
    // The image name of a named type; null for the others.
    static const char* getCursorName(ECursorType type);
    static bool isSystemCursor(ECursorType type) { return type >= ECT_Arrow && type <= ECT_DragCopy; }
    static bool hasNativeCursor(ECursorType type);
    // The angle (radians) rounded to an eighth of a turn: the horizontal resize cursor at 0° and
    // 180°, the vertical one at 90° and 270°, the diagonals between; an angle that is not a
    // number gives the horizontal one.
    static ECursorType getResizeCursorType(float angle);
    static ECursorType getPerpendicularResizeCursorType(float angle);

    // Through the platform's service; nothing without one or for a type without a cursor.
    static void setCurrent(ECursorType type);
    // Set by the platform layer; not owned.
    static void setService(ICursorService* service);
};

} // namespace zelkcore
