#pragma once

#include <OgreRenderOperation.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zelkcore {

class IndexDataVariant;

// Walks an index view as the triangles of a triangle list, strip or fan. Strip triangles keep the
// strip's winding; a trailing partial triangle is never handed out.
class TrianglesEnumerator {
public:
    TrianglesEnumerator(std::shared_ptr<IndexDataVariant> view, Ogre::RenderOperation::OperationType type);

    bool isValid() const { return m_valid; }
    void reset();
    // The current triangle, then moves on; false once the triangles are used up. Exporters and
    // the optimizer call it once a triangle, so it stays inline and keeps one counter as state.
    bool getNextTriangle(uint32_t& a, uint32_t& b, uint32_t& c) {
        if (m_next >= m_triangles)
            return false;
        const size_t k = m_next++;
        if (m_is32Bit)
            corners(reinterpret_cast<const uint32_t*>(m_begin), k, a, b, c);
        else
            corners(reinterpret_cast<const uint16_t*>(m_begin), k, a, b, c);
        return true;
    }
    // Hands `take(a, b, c)` every remaining triangle whose corners are all below `vertexCount`, in
    // order, and leaves the triangles used up; a primitive naming a vertex that is not there is
    // dropped whole. The walk keeps its state in locals and picks the index width and primitive
    // type once, which is what bulk readers of whole meshes want.
    template <class Take> void forEachTriangleBelow(size_t vertexCount, Take&& take) {
        if (m_is32Bit)
            walk(reinterpret_cast<const uint32_t*>(m_begin), vertexCount, take);
        else
            walk(reinterpret_cast<const uint16_t*>(m_begin), vertexCount, take);
    }

private:
    // The indices of triangle `k`: lists take three new indices a triangle, strips drop a corner
    // by turns so that every triangle keeps the strip's winding, fans keep their first index.
    template <class Index> void corners(const Index* indices, size_t k, uint32_t& a, uint32_t& b, uint32_t& c) const {
        switch (m_operationType) {
        case Ogre::RenderOperation::OT_TRIANGLE_LIST:
            a = indices[3 * k];
            b = indices[3 * k + 1];
            c = indices[3 * k + 2];
            break;
        case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
            a = indices[k + (k & 1)];
            b = indices[k + 1 - (k & 1)];
            c = indices[k + 2];
            break;
        default:
            a = indices[0];
            b = indices[k + 1];
            c = indices[k + 2];
            break;
        }
    }
    template <class Index, class Take> void walk(const Index* indices, size_t vertexCount, Take& take) {
        const size_t end = m_triangles;
        size_t k = m_next;
        m_next = end;
        auto offer = [&](uint32_t a, uint32_t b, uint32_t c) {
            if (a < vertexCount && b < vertexCount && c < vertexCount)
                take(a, b, c);
        };
        switch (m_operationType) {
        case Ogre::RenderOperation::OT_TRIANGLE_LIST:
            for (const Index* t = indices + 3 * k; k < end; ++k, t += 3)
                offer(t[0], t[1], t[2]);
            break;
        case Ogre::RenderOperation::OT_TRIANGLE_STRIP:
            for (; k < end; ++k)
                offer(indices[k + (k & 1)], indices[k + 1 - (k & 1)], indices[k + 2]);
            break;
        default:
            for (; k < end; ++k)
                offer(indices[0], indices[k + 1], indices[k + 2]);
            break;
        }
    }

    std::shared_ptr<IndexDataVariant> m_view;
    Ogre::RenderOperation::OperationType m_operationType;
    bool m_valid = false;
    // Copied from the view, which keeps the buffer locked while the enumerator holds it.
    const uint8_t* m_begin = nullptr;
    bool m_is32Bit = false;
    // The triangle handed out next, and how many the indices hold (0 when not valid).
    size_t m_next = 0;
    size_t m_triangles = 0;
};

} // namespace zelkcore
