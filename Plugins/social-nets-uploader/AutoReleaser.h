#pragma once

namespace zelkcore {

// Holds one value and the function that releases it; the value is released when the holder goes,
// unless it is zero (so a descriptor 0 is never closed).
template <class Release, class Value> class AutoReleaser {
public:
    AutoReleaser(Value value, Release release) : m_value(value), m_release(release) {}
    virtual ~AutoReleaser() {
        if (m_value)
            m_release(m_value);
        m_value = Value();
    }
    AutoReleaser(const AutoReleaser&) = delete;
    AutoReleaser& operator=(const AutoReleaser&) = delete;

    Value get() const { return m_value; }
    // Gives the value up without releasing it.
    Value release() {
        Value value = m_value;
        m_value = Value();
        return value;
    }

private:
    Value m_value;
    Release m_release;
};

} // namespace zelkcore
