/*
 * Computes a bounding box for each ring and merges rings whose boxes meet in a union-find, with a
 * hash grid supplying the candidate pairs. Boxes that span too many cells sit out the grid pass
 * and are tested against the others afterwards. A last pass turns the union-find roots into
 * consecutive group numbers.
 */
#include "Platform/PolygonClipper/BoundsGroups.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <unordered_map>

namespace polyclip {

namespace {

struct Box {
    ClipperLib::cInt minX, minY, maxX, maxY;
};

Box boxOf(const ClipperLib::Path& path) {
    // An empty path keeps this inverted box (maxX < minX), which both passes skip, so an empty
    // ring ends up alone in its group.
    Box box{0, 0, -1, -1};
    if (path.empty())
        return box;
    box = {path[0].X, path[0].Y, path[0].X, path[0].Y};
    for (const ClipperLib::IntPoint& p : path) {
        box.minX = std::min(box.minX, p.X);
        box.maxX = std::max(box.maxX, p.X);
        box.minY = std::min(box.minY, p.Y);
        box.maxY = std::max(box.maxY, p.Y);
    }
    return box;
}

bool meet(const Box& a, const Box& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

struct UnionFind {
    std::vector<size_t> parent;
    explicit UnionFind(size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), size_t(0)); }
    size_t find(size_t i) {
        // Each step hangs i on its grandparent, which shortens later searches.
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    }
    void join(size_t a, size_t b) {
        a = find(a);
        b = find(b);
        // The smaller index becomes the root, so a root is the lowest ring of its group.
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};

// Division rounds down, not towards zero: with cells of 10, 5 falls in cell 0, -5 in -1 and -10 in
// -1.
int64_t cellOf(ClipperLib::cInt v, ClipperLib::cInt cell) { return v / cell - (v < 0 && v % cell != 0); }

} // namespace

std::vector<size_t> groupByMeetingBounds(const std::vector<const ClipperLib::Path*>& rings, size_t& count) {
    const size_t n = rings.size();
    std::vector<Box> boxes;
    boxes.reserve(n);
    double sum = 0;
    for (const ClipperLib::Path* ring : rings) {
        boxes.push_back(boxOf(*ring));
        // An empty ring adds -1; the lower limit of 1 on the cell size keeps the divisions valid
        // even when all rings are empty.
        sum += double(std::max(boxes.back().maxX - boxes.back().minX, boxes.back().maxY - boxes.back().minY));
    }
    UnionFind groups(n);
    // The boxes are hashed into square cells about the size of a typical box, so each is compared
    // with its neighbours only; a box over very many cells is compared with every box instead.
    const ClipperLib::cInt cell = n ? std::max<ClipperLib::cInt>(1, ClipperLib::cInt(sum / double(n)) + 1) : 1;
    constexpr int64_t kMostCells = 64;
    std::unordered_map<uint64_t, std::vector<size_t>> cells;
    std::vector<size_t> large;
    for (size_t i = 0; i < n; ++i) {
        const Box& b = boxes[i];
        if (b.maxX < b.minX)
            continue;
        // Both end cells are included, so two gridded boxes that merely touch still share a cell
        // and are compared.
        const int64_t x0 = cellOf(b.minX, cell), x1 = cellOf(b.maxX, cell);
        const int64_t y0 = cellOf(b.minY, cell), y1 = cellOf(b.maxY, cell);
        // With cells of 10, a box from 0 to 75 both ways takes 8 x 8 = 64 cells and stays; one
        // reaching 80 takes 81 and is set aside.
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCells) {
            large.push_back(i);
            continue;
        }
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy) {
                // Cells that share a key only cost comparisons.
                std::vector<size_t>& members = cells[(uint64_t(cx) * 0x9E3779B97F4A7C15ull) ^ uint64_t(cy)];
                for (size_t j : members)
                    if (groups.find(i) != groups.find(j) && meet(b, boxes[j]))
                        groups.join(i, j);
                members.push_back(i);
            }
    }
    for (size_t i : large)
        for (size_t j = 0; j < n; ++j)
            if (i != j && boxes[j].minX <= boxes[j].maxX && groups.find(i) != groups.find(j) && meet(boxes[i], boxes[j]))
                groups.join(i, j);

    std::vector<size_t> numbers(n, SIZE_MAX), answer(n);
    count = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t& number = numbers[groups.find(i)];
        // SIZE_MAX marks a root not yet numbered: groups {0, 2} and {1} give the answer 0, 1, 0.
        if (number == SIZE_MAX)
            number = count++;
        answer[i] = number;
    }
    return answer;
}

} // namespace polyclip
