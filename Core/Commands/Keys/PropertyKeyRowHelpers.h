#pragma once

#include "Core/Commands/Keys/CPropertyKeyTable.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace zelkcore::propertykeys {

// The project change bits property edits raise.
constexpr uint32_t kContentChanged = 0x4;
constexpr uint32_t kEnvironmentChanged = 0x40;
constexpr uint32_t kRepresentationSettingsChanged = 0x4000;
constexpr uint32_t kDrawingScaleChanged = 0x80000;

// The product's state bits property edits raise.
constexpr uint32_t kDrawing2DChanged = 0x80000;
constexpr uint32_t kModel3DInvalid = 0x80000000;

// The placement record of keys 50 to 52: location, orientation (w, x, y, z), scale.
struct PlacementRecord {
    float location[3];
    float orientation[4];
    float scale[3];
};
static_assert(sizeof(PlacementRecord) == 40);

// Values travel as their bytes; the protocol has checked the size before a write sees them.
template <class T> void putValue(std::vector<char>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.resize(sizeof(T));
    std::memcpy(out.data(), &value, sizeof(T));
}

template <class T> T takeValue(const void* data) {
    static_assert(std::is_trivially_copyable_v<T>);
    T value;
    std::memcpy(&value, data, sizeof(T));
    return value;
}

// Text with its terminating zero.
inline void putText(std::vector<char>& out, const std::string& text) {
    out.assign(text.begin(), text.end());
    out.push_back('\0');
}

// The text up to the first zero; the protocol guarantees the last byte is one.
inline std::string takeText(const void* data, size_t size) {
    const char* chars = static_cast<const char*>(data);
    return std::string(chars, strnlen(chars, size));
}

} // namespace zelkcore::propertykeys
