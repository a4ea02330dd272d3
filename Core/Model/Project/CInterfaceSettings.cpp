#include "Core/Model/Project/CInterfaceSettings.h"

#include "Core/Serialization/CRootSerializer.h"
#include "Core/Serialization/DocumentKeys.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace zelkcore {

namespace {

constexpr int kView3D = 1;
constexpr int kViewPlan = 2;
constexpr int kViewElevation = 4;

int viewsModeFromCollapsed(bool collapsed2D, bool collapsed3D) {
    if (collapsed3D)
        return kViewPlan;
    return collapsed2D ? kView3D : kView3D | kViewPlan;
}

// The text form "{{x, y}, {w, h}}" of a rectangle; false unless it is exactly that.
bool parseLegacyRect(const std::string& text, CXRect& rect) {
    float x = 0, y = 0, w = 0, h = 0;
    int consumed = -1;
    if (std::sscanf(text.c_str(), " { { %g , %g } , { %g , %g } }%n %n", &x, &y, &w, &h, &consumed, &consumed) != 4 ||
        consumed < 0 || size_t(consumed) != text.size())
        return false;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    rect = CXRect{{x, y}, {w, h}};
    return true;
}

} // namespace

void CInterfaceSettings::serialize(CRootSerializer& serializer) {
    if (!serializer.isReading()) {
        if (!serializer.beginGroup(key_InterfaceSettings, 9))
            return;
        serializer.storeValue(key_ifsViewsMode, m_viewsMode);
        serializer.storeValue(key_view2D3DSplitRatio, m_splitRatio2D3D);
        serializer.storeValue(key_inspectorVisible, m_inspectorVisible);
        serializer.storeValue(key_libraryVisible, m_libraryVisible);
        serializer.storeValue(key_libraryWidth, m_libraryWidth);
        serializer.storeValue(key_projectTreeCategory, m_projectTreeCategory);
        serializer.storeValue(key_view2DRulersVisible, m_rulersVisible2D);
        serializer.storeValue(key_showToolUsageHints, m_toolUsageHintsShown);
        if (!(serializer.getMode() & CRootSerializer::SM_Template))
            serializer.storeValue(key_windowRect, m_windowRect);
        serializer.endGroup(key_InterfaceSettings);
        return;
    }
    const uint32_t version = serializer.getSerializeVersion();
    if (!serializer.beginGroup(key_InterfaceSettings, 0)) {
        if (version <= 219)
            serializeLegacyEnvironment(serializer);
        return;
    }
    int mode = 0;
    if (serializer.loadValue(key_ifsViewsMode, mode)) {
        m_viewsMode = mode;
    } else if (version >= 260) {
        m_viewsMode = kViewPlan;
    } else if (version >= 230) {
        int mode3D = 0, mode2D = 0;
        serializer.loadValue("view2D3DMode", mode3D);
        serializer.loadValue("view2DMode", mode2D);
        m_viewsMode = mode3D == 1 ? kView3D : (mode3D != 0 ? kView3D : 0) | (mode2D != 0 ? kViewElevation : kViewPlan);
    } else {
        bool collapsed2D = false, collapsed3D = true;
        serializer.loadValue("view2DCollapsed", collapsed2D);
        serializer.loadValue("view3DCollapsed", collapsed3D);
        m_viewsMode = viewsModeFromCollapsed(collapsed2D, collapsed3D);
    }
    float ratio = m_splitRatio2D3D;
    if (serializer.loadValue(key_view2D3DSplitRatio, ratio) && std::isfinite(ratio))
        m_splitRatio2D3D = ratio;
    serializer.loadValue(key_inspectorVisible, m_inspectorVisible);
    CXRect rect;
    if (serializer.loadValue(key_windowRect, rect) && std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
        std::isfinite(rect.size.width) && std::isfinite(rect.size.height))
        m_windowRect = rect;
    serializer.loadValue(key_libraryVisible, m_libraryVisible);
    float width = m_libraryWidth;
    if (serializer.loadValue(key_libraryWidth, width) && std::isfinite(width))
        m_libraryWidth = width;
    serializer.loadValue(key_projectTreeCategory, m_projectTreeCategory);
    serializer.loadValue(key_view2DRulersVisible, m_rulersVisible2D);
    serializer.loadValue(key_showToolUsageHints, m_toolUsageHintsShown);
    m_viewMode = (m_viewsMode & kViewElevation) ? kViewElevation : kViewPlan;
    serializer.endGroup(key_InterfaceSettings);
}

void CInterfaceSettings::serializeLegacyEnvironment(CRootSerializer& serializer) {
    if (!serializer.beginGroup("InterfaceEnvironment", 0))
        return;
    bool collapsed2D = false, collapsed3D = true;
    serializer.loadValue("ie2DViewCollapsed", collapsed2D);
    serializer.loadValue("ie3DViewCollapsed", collapsed3D);
    m_viewsMode = viewsModeFromCollapsed(collapsed2D, collapsed3D);
    std::string text;
    CXRect rect;
    if (serializer.loadValue("ieWindowRect", text) && parseLegacyRect(text, rect))
        m_windowRect = rect;
    bool libraryCollapsed = false;
    if (serializer.loadValue("ieLibCollapsed", libraryCollapsed))
        m_libraryVisible = !libraryCollapsed;
    float width = m_libraryWidth;
    if (serializer.loadValue("ieLibWidth2", width) && std::isfinite(width))
        m_libraryWidth = width;
    serializer.loadValue("ie2DViewRulersVisible", m_rulersVisible2D);
    serializer.endGroup("InterfaceEnvironment");
}

} // namespace zelkcore
