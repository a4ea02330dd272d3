#pragma once

#include "Core/Foundation/Data/CXData.h"
#include "Core/Serialization/CZipFileSaver.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace quillofuzz {

// Inputs that start with a tag byte carry archive entries instead of raw archive bytes: after the
// tag, entries separated by NUL, each "name\ncontent". Packing them into a valid zip lets the
// fuzzer reach the readers behind the archive layer. Entries without a name are skipped.
inline void addPackedEntries(zelkcore::CZipFileSaver& saver, const uint8_t* data, size_t size) {
    if (size == 0)
        return;
    const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\0', start);
        if (end == std::string::npos)
            end = input.size();
        const std::string entry = input.substr(start, end - start);
        const size_t newline = entry.find('\n');
        if (newline != std::string::npos && newline > 0) {
            const std::string content = entry.substr(newline + 1);
            saver.addData(zelkcore::CXData::dataWithBytes(content.data(), content.size()), entry.substr(0, newline));
        }
        start = end + 1;
    }
}

} // namespace quillofuzz
