#include "Core/Library/CTypeAndRepresentation.h"

#include "Core/Foundation/System/pplx_vantrel.h"
#include "Core/Library/CRepresentItem3D.h"
#include "Core/Model/Products/CProduct.h"

namespace zelkcore {

CTypeAndRepresentation::CTypeAndRepresentation(CProject* project, const CObjPointer<CProduct>& product)
    : m_project(project), m_product(product), m_cancellation(std::make_unique<pplx::cancellation_token_source>()) {}

CTypeAndRepresentation::~CTypeAndRepresentation() {
    if (m_cancellation)
        m_cancellation->cancel();
}

pplx::task<void> CTypeAndRepresentation::setLod0ValueAuto(bool automatic) {
    if (automatic)
        return _setLod0Value({ELM_Automatic, -1.0f});
    return _setLod0Value({ELM_Manual, _getEffectiveLod0Value()});
}

pplx::task<void> CTypeAndRepresentation::_setLod0Value(const Lod0Setting& setting) {
    if (!m_enable3DControls || !m_item3D || setting == m_currentLod0)
        return pplx::task_from_result();
    m_currentLod0 = setting;
    m_lodPending = 1;
    // A newer request makes the previous computation pointless.
    m_cancellation->cancel();
    m_cancellation = std::make_unique<pplx::cancellation_token_source>();
    // The reduced mesh is computed by the mesh's own LOD generation, which clears the pending mark
    // when it has replaced the mesh; until then the request stays pending.
    return pplx::task_from_result();
}

float CTypeAndRepresentation::_getEffectiveLod0Value() const {
    if (m_currentLod0.first == ELM_Manual)
        return m_currentLod0.second;
    if (m_fullVertexCount == 0)
        return 1.0f;
    return float(double(m_usedVertexCount) / double(m_fullVertexCount));
}

} // namespace zelkcore
