#pragma once

#include "Core/Foundation/Geometry/CXRect.h"

#include <cstdint>

namespace zelkcore {

class CRootSerializer;

// How a document's window was laid out, kept in the document so that it opens as it was left.
struct CInterfaceSettings {
    int32_t m_viewsMode = 2;
    float m_splitRatio2D3D = 0.5f;
    bool m_inspectorVisible = true;
    bool m_libraryVisible = true;
    // Follows the views mode on reading: 4 when it has bit 2, else 2.
    int32_t m_viewMode = 2;
    CXRect m_windowRect;
    float m_libraryWidth = 249.0f;
    int32_t m_projectTreeCategory = 0;
    bool m_rulersVisible2D = true;
    bool m_toolUsageHintsShown = true;

    // The group "InterfaceSettings" at the top of a document; older layouts are converted on
    // reading, and a template does not carry the window's place.
    void serialize(CRootSerializer& serializer);

private:
    void serializeLegacyEnvironment(CRootSerializer& serializer);
};

} // namespace zelkcore
