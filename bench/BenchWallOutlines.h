#pragma once
// The walls' plan outlines drawn with cairo called directly, as the walls draw themselves: the
// baseline the plan drawing benchmarks compare with.
#include "Core/Foundation/Geometry/CXPoint.h"
#include "Core/Walls/CWall.h"

#include <cairo.h>

#include <utility>
#include <vector>

namespace quillobench {

// A wall's fill polygon and its two side outlines in the storey's plan.
struct WallOutline {
    std::vector<zelkcore::CXPoint> fill, side0, side1;
};

inline std::vector<WallOutline> wallOutlines(const std::vector<zelkcore::CWall*>& walls) {
    std::vector<WallOutline> outlines;
    for (zelkcore::CWall* wall : walls) {
        const auto global = [wall](const std::vector<zelkcore::CXPoint>& local) {
            std::vector<zelkcore::CXPoint> points;
            for (const zelkcore::CXPoint& p : local)
                points.push_back(wall->getPlacement().LPtoGP(p));
            return points;
        };
        WallOutline outline;
        std::vector<zelkcore::CXPoint> local;
        wall->getPlan().appendOutline(local);
        outline.fill = global(local);
        local.clear();
        wall->getPlan().appendSidePoints(local, 0);
        outline.side0 = global(local);
        local.clear();
        wall->getPlan().appendSidePoints(local, 1);
        outline.side1 = global(local);
        outlines.push_back(std::move(outline));
    }
    return outlines;
}

// Each fill polygon filled grey and its sides stroked black, in the context's current transform
// and line width.
inline void drawWallOutlines(cairo_t* cr, const std::vector<WallOutline>& outlines) {
    const auto trace = [cr](const std::vector<zelkcore::CXPoint>& points) {
        cairo_new_path(cr);
        if (points.empty())
            return;
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i)
            cairo_line_to(cr, points[i].x, points[i].y);
    };
    for (const WallOutline& outline : outlines) {
        trace(outline.fill);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.75, 0.75, 0.75, 0.5);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        trace(outline.side0);
        cairo_stroke(cr);
        trace(outline.side1);
        cairo_stroke(cr);
    }
}

} // namespace quillobench
