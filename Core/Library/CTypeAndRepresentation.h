#pragma once

#include "Core/Library/ELod0Mode.h"
#include "Core/Model/Products/CObjPointer.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace pplx {
class cancellation_token_source;
template <typename T> class task;
} // namespace pplx

namespace zelkcore {

class CProduct;
class CProject;
class CRepresentItem3D;

// The model behind the dialog that changes how one placed object is typed and represented. The
// dialog reads and writes its fields directly and calls the operations.
class CTypeAndRepresentation : public std::enable_shared_from_this<CTypeAndRepresentation> {
public:
    using Lod0Setting = zelkcore::Lod0Setting;

    CTypeAndRepresentation(CProject* project, const CObjPointer<CProduct>& product);
    ~CTypeAndRepresentation();
    CTypeAndRepresentation(const CTypeAndRepresentation&) = delete;
    CTypeAndRepresentation& operator=(const CTypeAndRepresentation&) = delete;

    // Switching the automatic reduction off keeps the reduction in use as the user's value.
    pplx::task<void> setLod0ValueAuto(bool automatic);
    // Requests a reduced mesh for the setting. Nothing is requested, and a finished task comes
    // back, unless the 3D controls are on, there is a 3D item and the setting is a new one. The
    // request leaves the reduction pending until the reduced mesh is stored and reloaded on the
    // main queue; requests of the process run one after another, and a newer one cancels the
    // older. The model must be held by a shared pointer.
    pplx::task<void> _setLod0Value(const Lod0Setting& setting);
    // The user's value in manual mode, else the share of the full mesh's vertices in use.
    float _getEffectiveLod0Value() const;

    CProject* m_project = nullptr;
    CObjPointer<CProduct> m_product;
    bool m_enable3DControls = false;
    CObjPointer<CRepresentItem3D> m_item3D;
    Lod0Setting m_initialLod0{ELM_None, -1.0f};
    Lod0Setting m_currentLod0{ELM_None, -1.0f};
    int m_lodPending = 0;
    uint64_t m_usedVertexCount = 0;
    uint64_t m_usedTriangleCount = 0;
    uint64_t m_fullVertexCount = 0;
    uint64_t m_fullTriangleCount = 0;

private:
    std::unique_ptr<pplx::cancellation_token_source> m_cancellation;
};

} // namespace zelkcore
