#pragma once

// One numbered key of one product with a new value of its kind, and the byte forms the key tests
// compare every kind by.
#include "Core/Commands/Command/CCommands.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace quillotest {

using namespace zelkcore;

inline std::vector<char> bytesOf(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    return std::vector<char>(p, p + size);
}

inline std::vector<char> textBytes(const std::string& text) { return bytesOf(text.c_str(), text.size() + 1); }

template <class T> std::vector<char> valueBytes(const T& value) { return bytesOf(&value, sizeof(value)); }

// The product comes from the fixture (null: the project).
template <class Fixture> struct KeyRoundTrip {
    const char* name;
    std::function<CProduct*(Fixture&)> product;
    EPropertyKey key;
    enum { Int, Float, Data } kind;
    int intValue = 0;
    float floatValue = 0.0f;
    std::vector<char> data = {};
    const char* title = nullptr;
};

// Reads the key in its kind as bytes, so every kind compares alike.
template <class Fixture>
std::vector<char> readKey(CCommands& commands, const CProduct* product, const KeyRoundTrip<Fixture>& c) {
    std::vector<char> out;
    if (c.kind == KeyRoundTrip<Fixture>::Int) {
        int v = 0;
        EXPECT_TRUE(commands.getValueForKey(product, nullptr, c.key, &v));
        return valueBytes(v);
    }
    if (c.kind == KeyRoundTrip<Fixture>::Float) {
        float v = 0.0f;
        EXPECT_TRUE(commands.getValueForKey(product, c.key, &v));
        return valueBytes(v);
    }
    EXPECT_TRUE(commands.getDataForKey(product, c.key, out));
    return out;
}

// Writes the case's value in its kind.
template <class Fixture> bool writeKey(CCommands& commands, CProduct* product, const KeyRoundTrip<Fixture>& c) {
    if (c.kind == KeyRoundTrip<Fixture>::Int)
        return commands.setValueForKey(product, nullptr, c.key, c.intValue);
    if (c.kind == KeyRoundTrip<Fixture>::Float)
        return commands.setValueForKey(product, c.key, c.floatValue);
    return commands.setDataForKey(product, c.key, c.data.data(), c.data.size());
}

} // namespace quillotest
