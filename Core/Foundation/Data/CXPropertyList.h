#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zelkcore {

// The one way property lists from outside (documents, the clipboard, the settings file) reach the
// property-list library. The library copies, frees and writes trees recursively and trusts the
// lengths of its strings, so data is checked before and after it is parsed: lists nested deeper
// than a fixed bound are refused unread, and so are lists holding a string or key that is not
// UTF-8 or holds a zero byte, or a date outside the years 1 to 9999, so that whatever is accepted
// can be copied, written and read again in either form.
// Numbers are read and written in the C form whatever the process locale says.
class CXPropertyList {
public:
    CXPropertyList() = delete;

    // Containers (and their elements in the XML form) nested deeper than this are refused.
    static constexpr int kMaxNestingDepth = 512;

    // The parsed tree (a `plist_t` owned by the caller), or null when the data is no property list
    // or is refused; `reason` says why when it is given.
    static void* parse(const void* bytes, size_t length, std::string* reason = nullptr);

    // The tree encoded as XML or binary; false when the encoder fails.
    static bool encode(const void* tree, bool binary, std::string& out);

    // Whether every string and key of a tree (a `plist_t`) is such text, every date lies within
    // those years and no dictionary holds a key twice, so that the tree reads back as it is.
    static bool isStorableTree(const void* tree);

    // Whether the text is UTF-8 without a zero byte: well formed, shortest form, no surrogates.
    static bool isStorableText(std::string_view text);
};

} // namespace zelkcore
