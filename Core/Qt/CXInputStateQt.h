#pragma once

#include "Core/Foundation/System/CXInputState.h"

#include <QObject>

#include <cstdint>
#include <set>

namespace zelkcore {

// The live keyboard state on Qt, kept by an application event filter from the key events, and
// forgotten whenever the application or one of its windows is deactivated, so that a key released
// elsewhere (a walk key held while switching away) is not left pressed. Installed as the current
// input state by the application and the Qt tests.
class CXInputStateQt : public QObject, public CXInputState {
public:
    // Needs the application object; filters its events while it lives.
    CXInputStateQt();
    ~CXInputStateQt() override;

    bool isKeyPressed(uint32_t keyCode) const override;
    uint32_t getKeyModifiers() const override;
    uint32_t getPressedMouseButtons() const override;
    float getDoubleClickInterval() const override;

    void clear();
    // Puts the live state's filter ahead of the application's other filters again, so that it
    // sees every key before a filter installed later (event tracking) can take the key away.
    static void keepAheadOfOtherFilters();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::set<uint32_t> m_pressedKeys;
    uint32_t m_modifiers = 0;
};

} // namespace zelkcore
