#pragma once

#include <QCursor>

#include <string>

class QPixmap;

namespace quillo {

// The application's named cursors, shared by every window: 32 x 32 point images of the
// application's images with their hot spots, made on first use. A name without a cursor (unknown,
// or its image is missing) gives the arrow.
class INamedCursors {
public:
    struct Row {
        const char* name;
        double width, height, hotSpotX, hotSpotY;
    };
    // The table, closed by a row without a name.
    static const Row* table();

    static void initCursors();
    static void destroyCursors();
    static QCursor getCursorWithName(const char* name);
    // Replaces the cursor of that name with one made from `image`; a null image changes nothing.
    static void reinitCursorWithName(const std::string& name, const QPixmap& image, const QPoint& hotSpot);
    // How many cursors the table holds now; 0 while it is not built.
    static size_t count();
};

} // namespace quillo
