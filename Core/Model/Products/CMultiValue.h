#pragma once

#include "Core/Foundation/Graphics/CXColor.h"

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace zelkcore {

// One property gathered over everything an inspector pane shows: nothing seen yet, one common
// value, or mixed values.
template <class T> class CMultiValue {
public:
    enum EState : int32_t { kEmpty = 0, kSingle = 1, kMixed = 2 };

    CMultiValue() = default;
    // Starts with one value, as if it had been added.
    explicit CMultiValue(const T& value) : m_state(kSingle), m_value(value) {}

    void addValue(const T& value) {
        if (m_state == kEmpty) {
            m_value = value;
            m_state = kSingle;
        } else if (m_state == kSingle && !isEqual(m_value, value)) {
            m_state = kMixed;
        }
    }
    // Forgets what was gathered, as a new multi-value.
    void reset() { *this = CMultiValue(); }

    int32_t getState() const { return m_state; }
    bool isEmpty() const { return m_state == kEmpty; }
    bool isSingle() const { return m_state == kSingle; }
    bool isMixed() const { return m_state == kMixed; }
    // Meaningful only for a single value.
    const T& getValue() const { return m_value; }

    // Disabled flag of a gathered lock: disabled when nothing of the kind was seen or all of it
    // is locked; a mixed selection stays editable.
    bool lockDisables() const
        requires std::is_same_v<T, bool>
    {
        return m_state == kEmpty ? true : m_state == kSingle ? m_value : false;
    }

private:
    static bool isEqual(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return std::fabs(a - b) <= T(0.0001);
        else if constexpr (std::is_same_v<T, CXColor>)
            return a.isEqualEnoughTo(b, 0.0019607844f);
        else
            return a == b;
    }

    int32_t m_state = kEmpty;
    T m_value{};
};

// A gathered value as an inspector control takes it: enabled only when something was gathered
// and the flag is clear.
template <class T> struct CControlValue {
    CMultiValue<T> value;
    bool disabled = false;

    bool isEnabled() const { return !value.isEmpty() && !disabled; }
};

} // namespace zelkcore
