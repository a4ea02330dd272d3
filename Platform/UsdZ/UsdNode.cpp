/*
 * Builds row-vector matrices and measures a node tree's bounding box. The box is gathered by a
 * recursive walk that carries the matrix from the current node to the starting node.
 */
#include "Platform/UsdZ/UsdNode.h"

#include <cmath>

namespace usdz {

Matrix4d multiply(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[i * 4 + k] * b[k * 4 + j];
            r[i * 4 + j] = sum;
        }
    return r;
}

Matrix4d makeRotation(double angle, double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    // An axis without length has no direction, and dividing by it would fill the matrix with NaN.
    if (length == 0.0)
        return kIdentity;
    x /= length, y /= length, z /= length;
    // A quarter turn about z has c = 0 and s = 1, so the first row is (0, 1, 0, 0) and the point
    // (1, 0, 0) goes to (0, 1, 0).
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    // The column-vector rotation, transposed.
    return {t * x * x + c,     t * x * y + s * z, t * x * z - s * y, 0,
            t * x * y - s * z, t * y * y + c,     t * y * z + s * x, 0,
            t * x * z + s * y, t * y * z - s * x, t * z * z + c,     0,
            0,                 0,                 0,                 1};
}

Matrix4d makeTranslation(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

// The scale comes after `m`, so it scales the translation too: (1, 2, 3) scaled by 2 becomes (2,
// 4, 6).
Matrix4d scaled(const Matrix4d& m, double s) { return multiply(m, {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1}); }

Node::Node(std::string name) : m_name(std::move(name)) {}

// The returned pointer survives later additions, since the vector moves only the owning pointers.
Node* Node::addChildNode(std::unique_ptr<Node> child) {
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

// Starting from the identity leaves this node's own transform out. On false, `min` and `max` are
// untouched.
bool Node::getBoundingBox(std::array<double, 3>& min, std::array<double, 3>& max) const {
    bool any = false;
    extend(kIdentity, min, max, any);
    return any;
}

void Node::extend(const Matrix4d& toHere, std::array<double, 3>& min, std::array<double, 3>& max, bool& any) const {
    if (m_geometry)
        if (const GeometrySource* positions = m_geometry->source(GeometrySource::Vertex))
            for (size_t v = 0; v < positions->vectorCount; ++v) {
                const double x = positions->component(v, 0), y = positions->component(v, 1),
                             z = positions->component(v, 2);
                std::array<double, 3> p;
                for (int j = 0; j < 3; ++j)
                    p[j] = x * toHere[j] + y * toHere[4 + j] + z * toHere[8 + j] + toHere[12 + j];
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                    continue;
                for (int j = 0; j < 3; ++j) {
                    // The first finite point replaces whatever the caller left in the box.
                    min[j] = any ? std::min(min[j], p[j]) : p[j];
                    max[j] = any ? std::max(max[j], p[j]) : p[j];
                }
                any = true;
            }
    // The child's transform comes first, then the way up to the starting node.
    for (const auto& child : m_children)
        child->extend(multiply(child->transform(), toHere), min, max, any);
}

} // namespace usdz
