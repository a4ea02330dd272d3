#pragma once
// Reading dropped models off the 3D view as the X server shows it. The document is a night scene,
// so that the model's own lights are the only ones, seen by a camera that looks north: the window
// then does not turn the import, and the model's x runs from left to right across the view. The
// model's pieces are told apart by their reddish faces, column by column.

#include "Core/Model/Project/CProject.h"
#include "Core/Model/Project/CViewContext.h"
#include "Tests/Shell/Program/ProgramRuns.h"

#include <QImage>
#include <QRect>

#include <string>
#include <vector>

namespace quillotest {

// Night, and the 3D camera at `eye` looking north, `down` degrees below the horizon.
inline void lookNorthAtNight(zelkcore::CProject& project, const Ogre::Vector3& eye, float down) {
    project.setDaytimeMode(zelkcore::CProject::EDM_Night);
    if (zelkcore::CViewContext* context = project.getViewContext(zelkcore::MODEL_VIEW))
        context->setCameraPositionAndOrientation(
            eye, Ogre::Quaternion(Ogre::Degree(90), Ogre::Vector3::UNIT_Z) *
                     Ogre::Quaternion(Ogre::Degree(down), Ogre::Vector3::UNIT_Y));
}

// A run of columns where the view shows a model's reddish faces: its first and last column, how
// many of its pixels are reddish and their mean grey. The ground is green grass and the night sky
// grey, so a reddish pixel is the model's; faces in the dark lose their red as they lose light.
struct ReddishPiece {
    int left = 0, right = 0;
    int pixels = 0;
    double grey = 0.0;
};

inline bool isReddish(QRgb c) { return qRed(c) > qGreen(c) + 25 && qRed(c) > qBlue(c) + 25; }

// The runs of columns of `frame` with at least `minimum` reddish pixels, from left to right; runs
// a few columns apart are one, as antialiased edges leave such gaps.
inline std::vector<ReddishPiece> reddishPieces(const QImage& screen, const QRect& frame, int minimum = 3) {
    std::vector<ReddishPiece> pieces;
    const QRect inside = frame.intersected(screen.rect());
    int lastColumn = -1000;
    for (int x = inside.left(); x <= inside.right(); ++x) {
        int pixels = 0;
        double grey = 0.0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (const QRgb c = screen.pixel(x, y); isReddish(c)) {
                ++pixels;
                grey += qGray(c);
            }
        if (pixels < minimum)
            continue;
        if (pieces.empty() || x - lastColumn > 3)
            pieces.push_back(ReddishPiece{x, x});
        ReddishPiece& piece = pieces.back();
        piece.right = x;
        piece.pixels += pixels;
        piece.grey += grey;
        lastColumn = x;
    }
    for (ReddishPiece& piece : pieces)
        piece.grey /= piece.pixels;
    return pieces;
}

// The pieces as a line of text, for a failure's message.
inline std::string describe(const std::vector<ReddishPiece>& pieces) {
    std::string text;
    for (const ReddishPiece& piece : pieces)
        text += "[" + std::to_string(piece.left) + ".." + std::to_string(piece.right) + ": " +
                std::to_string(piece.pixels) + " px, grey " + std::to_string(int(piece.grey)) + "] ";
    return text;
}

} // namespace quillotest
