#pragma once

#include "Tests/Shell/Program/ProgramDriving.h"

#include <QImage>
#include <QRect>

#include <functional>

namespace quillotest {

// The share of the rectangle's pixels the colour test takes.
inline double shareOf(const QImage& image, const QRect& rect, const std::function<bool(QRgb)>& test) {
    int taken = 0, total = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x, ++total)
            taken += test(image.pixel(x, y));
    return total ? double(taken) / total : 0.0;
}

// The test homes' chair texture is a checker of green (0x20a030) and white, their floor 0x3050c0.
// Lit, each keeps its hue: the probes look at which channel leads, never at the values.
inline bool isGreen(QRgb c) { return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40; }
inline bool isWhite(QRgb c) { return qRed(c) > 150 && qGreen(c) > 150 && qBlue(c) > 150; }
inline bool isFloorBlue(QRgb c) { return qBlue(c) > qRed(c) + 40 && qBlue(c) > qGreen(c) + 25; }

// Ctrl+Alt+1 in the window: the 3D view alone, in the plan's place.
inline bool show3DViewAlone(const char* title) {
    return playInWindow(title,
                        {{"Control_L", true, 30},
                         {"Alt_L", true, 30},
                         {"1", true, 30},
                         {"1", false, 30},
                         {"Alt_L", false, 30},
                         {"Control_L", false, 2500}},
                        10000);
}

// The same, for a program started with "--print-frames": true once the 3D view has put a frame at
// its new size on the screen.
inline bool show3DViewAlone(const char* title, Printed& printed) {
    const int before = printed.framesDrawn("3d");
    return playInWindow(title,
                        {{"Control_L", true, 30},
                         {"Alt_L", true, 30},
                         {"1", true, 30},
                         {"1", false, 30},
                         {"Alt_L", false, 30},
                         {"Control_L", false, 30}},
                        10000) &&
           printed.waitForFrameDrawn("3d", before);
}

} // namespace quillotest
