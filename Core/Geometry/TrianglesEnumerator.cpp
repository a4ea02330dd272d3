#include "Core/Geometry/TrianglesEnumerator.h"

#include "Core/Geometry/IndexDataVariant.h"

namespace zelkcore {

TrianglesEnumerator::TrianglesEnumerator(std::shared_ptr<IndexDataVariant> view,
                                         Ogre::RenderOperation::OperationType type)
    : m_view(std::move(view)), m_operationType(type) {
    const bool triangles = type == Ogre::RenderOperation::OT_TRIANGLE_LIST ||
                           type == Ogre::RenderOperation::OT_TRIANGLE_STRIP ||
                           type == Ogre::RenderOperation::OT_TRIANGLE_FAN;
    m_valid = triangles && m_view && m_view->getCount() > 2;
    if (m_valid) {
        m_begin = m_view->data();
        m_is32Bit = m_view->is32Bit();
        const size_t count = m_view->getCount();
        m_triangles = type == Ogre::RenderOperation::OT_TRIANGLE_LIST ? count / 3 : count - 2;
    }
    reset();
}

void TrianglesEnumerator::reset() {
    if (!m_valid)
        return;
    m_view->rewind();
    m_next = 0;
}

} // namespace zelkcore
