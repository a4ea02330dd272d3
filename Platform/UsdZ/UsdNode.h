#pragma once

#include "Platform/UsdZ/UsdGeometry.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace usdz {

// Row-vector 4x4 matrix of doubles: a point is (x, y, z, 1) times the matrix, the translation is
// the last row.
using Matrix4d = std::array<double, 16>;
constexpr Matrix4d kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// `a` first, then `b`.
Matrix4d multiply(const Matrix4d& a, const Matrix4d& b);
Matrix4d makeRotation(double angle, double x, double y, double z);
Matrix4d makeTranslation(double x, double y, double z);
Matrix4d scaled(const Matrix4d& m, double s);

// A node of the scene: a name, its transform relative to the parent, an optional geometry and
// its children.
class Node {
public:
    explicit Node(std::string name = {});

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const Matrix4d& transform() const { return m_transform; }
    void setTransform(const Matrix4d& transform) { m_transform = transform; }
    const std::shared_ptr<Geometry>& geometry() const { return m_geometry; }
    void setGeometry(std::shared_ptr<Geometry> geometry) { m_geometry = std::move(geometry); }

    Node* addChildNode(std::unique_ptr<Node> child);
    const std::vector<std::unique_ptr<Node>>& childNodes() const { return m_children; }

    // The box of the geometry below, children's transforms applied, in this node's own space;
    // false when there is no finite point.
    bool getBoundingBox(std::array<double, 3>& min, std::array<double, 3>& max) const;

private:
    void extend(const Matrix4d& toHere, std::array<double, 3>& min, std::array<double, 3>& max, bool& any) const;

    std::string m_name;
    Matrix4d m_transform = kIdentity;
    std::shared_ptr<Geometry> m_geometry;
    std::vector<std::unique_ptr<Node>> m_children;
};

} // namespace usdz
