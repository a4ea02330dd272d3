#include "Core/Foundation/Data/CXPropertyList.h"

#include <plist/plist.h>

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace zelkcore {

namespace {

// The property-list library reads and writes reals with the C library's locale-dependent
// conversions; the thread takes the C locale around each call, whatever the process locale is.
class CNumericLocaleGuard {
public:
    CNumericLocaleGuard() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        m_previous = c ? uselocale(c) : static_cast<locale_t>(0);
    }
    ~CNumericLocaleGuard() {
        if (m_previous)
            uselocale(m_previous);
    }
    CNumericLocaleGuard(const CNumericLocaleGuard&) = delete;
    CNumericLocaleGuard& operator=(const CNumericLocaleGuard&) = delete;

private:
    locale_t m_previous;
};

void setReason(std::string* reason, const char* text) {
    if (reason)
        *reason = text;
}

// ---- XML form ------------------------------------------------------------------------------
// The scan follows the library's own tokenising (processing instructions and attribute values may
// hold quoted text, comments end at the first "-->", a document type at "]>" when it has an
// internal subset) and counts every element that is not written empty, so its depth is never
// below the depth of the tree the library would build.

struct XmlScan {
    const char* pos;
    const char* end;

    bool startsWith(const char* text) const {
        const size_t n = std::strlen(text);
        return static_cast<size_t>(end - pos) >= n && std::memcmp(pos, text, n) == 0;
    }
    // Moves to the next of `stops`, jumping over quoted text when `quotes` is set; false at the end.
    bool findAny(const char* stops, bool quotes) {
        while (pos < end) {
            if (quotes && *pos == '"') {
                const void* close = std::memchr(pos + 1, '"', static_cast<size_t>(end - pos - 1));
                if (!close)
                    return false;
                pos = static_cast<const char*>(close) + 1;
                continue;
            }
            if (std::strchr(stops, *pos))
                return true;
            ++pos;
        }
        return false;
    }
    // Moves just past the next `text`, jumping over quoted text when `quotes` is set.
    bool skipPast(const char* text, bool quotes) {
        const char first[2] = {text[0], '\0'};
        const size_t n = std::strlen(text);
        while (findAny(first, quotes)) {
            if (startsWith(text)) {
                pos += n;
                return true;
            }
            ++pos;
        }
        return false;
    }
};

// Whether every date text names a year from 1 to 9999, in at most four digits (the library
// writes early years unpadded). It reads the year of a longer or signed text as another year
// (10000 becomes 999), and the tree shows no trace of that, so the text itself is judged.
bool areXmlDatesWithinYears(const char* bytes, size_t length) {
    static const char kOpen[] = "<date>";
    const char* end = bytes + length;
    const char* at = bytes;
    while (true) {
        const void* found = memmem(at, static_cast<size_t>(end - at), kOpen, sizeof kOpen - 1);
        if (!found)
            return true;
        at = static_cast<const char*>(found) + sizeof kOpen - 1;
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\r' || *at == '\n'))
            ++at;
        int digits = 0;
        int year = 0;
        while (at + digits < end && at[digits] >= '0' && at[digits] <= '9' && digits < 5) {
            year = year * 10 + (at[digits] - '0');
            ++digits;
        }
        if (at < end && *at == '<')
            continue; // an empty date
        if (digits == 0 || digits > 4 || year == 0 || at + digits >= end || at[digits] != '-')
            return false;
    }
}

bool isXmlNestingWithinBound(const char* bytes, size_t length) {
    XmlScan scan{bytes, bytes + length};
    int depth = 0;
    while (true) {
        const void* open = std::memchr(scan.pos, '<', static_cast<size_t>(scan.end - scan.pos));
        if (!open)
            return true;
        scan.pos = static_cast<const char*>(open) + 1;
        if (scan.startsWith("?")) {
            if (!scan.skipPast("?>", true))
                return true; // unterminated: the library refuses it
        } else if (scan.startsWith("!--")) {
            scan.pos += 3;
            if (!scan.skipPast("-->", false))
                return true;
        } else if (scan.startsWith("![CDATA[")) {
            if (!scan.skipPast("]]>", false))
                return true;
        } else if (scan.startsWith("!DOCTYPE")) {
            if (!scan.findAny("[>", true))
                return true;
            if (*scan.pos == '>')
                ++scan.pos;
            else if (!scan.skipPast("]>", true))
                return true;
        } else if (scan.startsWith("/")) {
            depth = depth > 0 ? depth - 1 : 0;
        } else if (!scan.startsWith("!")) {
            if (!scan.findAny("<>", true))
                return true;
            const bool empty = scan.pos[-1] == '/';
            if (*scan.pos == '>' && !empty && ++depth > CXPropertyList::kMaxNestingDepth)
                return false;
        }
    }
}

// ---- Binary form ---------------------------------------------------------------------------

struct BinaryList {
    const unsigned char* data;
    size_t objectsEnd; // the offset table starts here; objects lie before it
    unsigned offsetSize;
    unsigned refSize;
    uint64_t count;
    uint64_t root;
    uint64_t tableOffset;

    static uint64_t bigEndian(const unsigned char* p, unsigned n) {
        uint64_t value = 0;
        for (unsigned i = 0; i < n; ++i)
            value = value << 8 | p[i];
        return value;
    }

    bool read(const unsigned char* bytes, size_t length) {
        data = bytes;
        if (length < 8 + 32)
            return false;
        const unsigned char* trailer = bytes + length - 32;
        offsetSize = trailer[6];
        refSize = trailer[7];
        count = bigEndian(trailer + 8, 8);
        root = bigEndian(trailer + 16, 8);
        tableOffset = bigEndian(trailer + 24, 8);
        if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || count == 0 || root >= count)
            return false;
        if (tableOffset < 8 || tableOffset > length - 32 || count > (length - 32 - tableOffset) / offsetSize)
            return false;
        objectsEnd = static_cast<size_t>(tableOffset);
        return true;
    }

    bool offsetOf(uint64_t index, size_t& offset) const {
        const uint64_t at = bigEndian(data + tableOffset + index * offsetSize, offsetSize);
        if (at < 8 || at >= objectsEnd)
            return false;
        offset = static_cast<size_t>(at);
        return true;
    }

    // The element count of the object at `offset` and where its contents start.
    bool sizeOf(size_t offset, uint64_t& size, size_t& contents) const {
        size = data[offset] & 0x0F;
        contents = offset + 1;
        if (size != 0x0F)
            return true;
        if (contents >= objectsEnd || (data[contents] & 0xF0) != 0x10 || (data[contents] & 0x0F) > 3)
            return false;
        const unsigned bytes = 1u << (data[contents] & 0x0F);
        if (contents + 1 + bytes > objectsEnd)
            return false;
        size = bigEndian(data + contents + 1, bytes);
        contents += 1 + bytes;
        return true;
    }
};

// A string object must not hold a zero character: the library keeps its full length but copies it
// only up to the zero, and the copy is then read with the old length.
bool isBinaryStringStorable(const BinaryList& list, unsigned type, uint64_t size, size_t contents) {
    const uint64_t bytes = type == 0x6 ? size * 2 : size;
    if (size > list.objectsEnd || contents + bytes > list.objectsEnd)
        return false;
    const unsigned char* p = list.data + contents;
    if (type == 0x5)
        return std::memchr(p, 0, static_cast<size_t>(bytes)) == nullptr;
    for (uint64_t i = 0; i < size; ++i) {
        const unsigned unit = p[2 * i] << 8 | p[2 * i + 1];
        if (unit == 0)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) { // a high surrogate needs its low one
            if (i + 1 >= size)
                return false;
            const unsigned next = p[2 * i + 2] << 8 | p[2 * i + 3];
            if (next < 0xDC00 || next > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// A date is a number of seconds since 2001. The XML writer cannot write one outside the years 1 to
// 9999 (it writes an empty date, read back as 2001, or a year the reader takes otherwise), and the
// library converts it to whole seconds unchecked, so such dates and ones that are no number are
// refused.
bool isBinaryDateStorable(const BinaryList& list, size_t offset) {
    constexpr double kFirstSecond = -63113904000.0; // 0001-01-01T00:00:00Z
    constexpr double kLastSecond = 252423993599.0;  // 9999-12-31T23:59:59Z
    const unsigned bytes = 1u << (list.data[offset] & 0x0F);
    if ((bytes != 4 && bytes != 8) || offset + 1 + bytes > list.objectsEnd)
        return true; // the library refuses other sizes itself
    const uint64_t bits = BinaryList::bigEndian(list.data + offset + 1, bytes);
    double seconds = 0;
    if (bytes == 8) {
        std::memcpy(&seconds, &bits, sizeof seconds);
    } else {
        const uint32_t narrow = static_cast<uint32_t>(bits);
        float value = 0;
        std::memcpy(&value, &narrow, sizeof value);
        seconds = value;
    }
    return std::isfinite(seconds) && seconds >= kFirstSecond && seconds <= kLastSecond;
}

// Walks the objects reachable from the root without recursion. The library re-reads an object
// each time it is referenced, so besides the depth the size of the tree it would build is bounded:
// a few shared objects can otherwise stand for an exponential number of nodes.
const char* binaryRefusal(const unsigned char* bytes, size_t length) {
    constexpr uint64_t kMaxExpandedNodes = uint64_t(1) << 24;
    BinaryList list;
    if (!list.read(bytes, length))
        return "the binary property list is damaged";
    struct Frame {
        uint64_t object;
        size_t refs;      // where the references start
        uint64_t refCount;
        uint64_t next;    // the next reference to follow
    };
    std::vector<unsigned char> state(static_cast<size_t>(list.count), 0); // 0 new, 1 open, 2 done
    std::vector<uint64_t> nodes(static_cast<size_t>(list.count), 0);      // size of the built tree
    std::vector<Frame> stack;

    const auto open = [&](uint64_t object) -> const char* {
        size_t offset = 0;
        if (!list.offsetOf(object, offset))
            return "the binary property list is damaged";
        const unsigned type = list.data[offset] >> 4;
        uint64_t size = 0;
        size_t contents = 0;
        if ((type == 0x4 || type == 0x5 || type == 0x6 || type == 0xA || type == 0xC || type == 0xD) &&
            !list.sizeOf(offset, size, contents))
            return "the binary property list is damaged";
        if ((type == 0x5 || type == 0x6) && !isBinaryStringStorable(list, type, size, contents))
            return "a string of the property list holds a zero character or is no text";
        if (type == 0x3 && !isBinaryDateStorable(list, offset))
            return "a date of the property list lies outside the years 1 to 9999";
        Frame frame{object, contents, 0, 0};
        if (type == 0xA || type == 0xC || type == 0xD) {
            frame.refCount = type == 0xD ? size * 2 : size;
            if (size > list.objectsEnd || contents + frame.refCount * list.refSize > list.objectsEnd)
                return "the binary property list is damaged";
            if (stack.size() >= static_cast<size_t>(CXPropertyList::kMaxNestingDepth))
                return "the property list is nested too deep";
        }
        state[static_cast<size_t>(object)] = 1;
        stack.push_back(frame);
        return nullptr;
    };

    if (const char* refusal = open(list.root))
        return refusal;
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next < top.refCount) {
            const uint64_t child = BinaryList::bigEndian(list.data + top.refs + top.next * list.refSize, list.refSize);
            ++top.next;
            if (child >= list.count)
                return "the binary property list is damaged";
            const unsigned char seen = state[static_cast<size_t>(child)];
            if (seen == 1)
                return "the binary property list refers to itself";
            if (seen == 0)
                if (const char* refusal = open(child))
                    return refusal;
            continue;
        }
        // Every child is done: this object's tree is itself and its children's trees.
        uint64_t total = 1;
        for (uint64_t i = 0; i < top.refCount; ++i) {
            const uint64_t child = BinaryList::bigEndian(list.data + top.refs + i * list.refSize, list.refSize);
            total += nodes[static_cast<size_t>(child)];
            if (total > kMaxExpandedNodes)
                return "the property list stands for more values than allowed";
        }
        nodes[static_cast<size_t>(top.object)] = total;
        state[static_cast<size_t>(top.object)] = 2;
        stack.pop_back();
    }
    return nullptr;
}

bool isBinary(const void* bytes, size_t length) { return length >= 8 && std::memcmp(bytes, "bplist00", 8) == 0; }

// ---- The parsed tree -----------------------------------------------------------------------

// Whether a date of a parsed tree lies within the years 1 to 9999. The library hands dates out
// only cut to 32-bit seconds, so the date is judged in its binary encoding, as a binary list's
// dates are.
bool isDateStorable(plist_t node) {
    char* encoded = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &encoded, &length);
    BinaryList list;
    size_t offset = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(encoded);
    const bool storable = encoded && list.read(bytes, length) && list.offsetOf(list.root, offset) &&
                          (bytes[offset] >> 4) == 0x3 && isBinaryDateStorable(list, offset);
    plist_to_bin_free(encoded);
    return storable;
}

// Every string and key of the tree must be text that the encoders write and the readers read back
// unchanged, and every date one that both forms can hold. The depth is bounded already, so the
// walk may recurse.
bool isTreeStorable(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_DATE:
        return isDateStorable(node);
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return text && CXPropertyList::isStorableText(std::string_view(text, static_cast<size_t>(length)));
    }
    case PLIST_ARRAY: {
        const uint32_t size = plist_array_get_size(node);
        for (uint32_t i = 0; i < size; ++i)
            if (!isTreeStorable(plist_array_get_item(node, i)))
                return false;
        return true;
    }
    case PLIST_DICT: {
        // The binary reader keeps a key that a dictionary holds twice; lookups find one value and
        // the XML reader keeps another, so the value read would change with a save.
        std::unordered_set<std::string> keys;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        bool storable = true;
        while (storable && iter) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, iter, &key, &value);
            if (!value) {
                std::free(key);
                break;
            }
            storable = key && CXPropertyList::isStorableText(key) && keys.insert(key).second && isTreeStorable(value);
            std::free(key);
        }
        std::free(iter);
        return storable;
    }
    default:
        return true;
    }
}

} // namespace

bool CXPropertyList::isStorableText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t extra = 0;
        unsigned code = 0, minimum = 0;
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1, code = c & 0x1F, minimum = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2, code = c & 0x0F, minimum = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3, code = c & 0x07, minimum = 0x10000;
        else
            return false;
        if (i + extra >= n)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i + k] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

void* CXPropertyList::parse(const void* bytes, size_t length, std::string* reason) {
    if (!bytes || length == 0 || length > std::numeric_limits<uint32_t>::max()) {
        setReason(reason, "the data is empty or too large");
        return nullptr;
    }
    if (isBinary(bytes, length)) {
        if (const char* refusal = binaryRefusal(static_cast<const unsigned char*>(bytes), length)) {
            setReason(reason, refusal);
            return nullptr;
        }
    } else {
        // No text of an XML property list holds a zero byte; the library would keep it inside a
        // string whose copies stop there.
        if (std::memchr(bytes, 0, length)) {
            setReason(reason, "the property list holds a zero byte");
            return nullptr;
        }
        if (!isXmlNestingWithinBound(static_cast<const char*>(bytes), length)) {
            setReason(reason, "the property list is nested too deep");
            return nullptr;
        }
        if (!areXmlDatesWithinYears(static_cast<const char*>(bytes), length)) {
            setReason(reason, "a date of the property list lies outside the years 1 to 9999");
            return nullptr;
        }
    }
    plist_t root = nullptr;
    {
        CNumericLocaleGuard locale;
        plist_from_memory(static_cast<const char*>(bytes), static_cast<uint32_t>(length), &root);
    }
    if (!root) {
        setReason(reason, "the data is no property list");
        return nullptr;
    }
    if (!isTreeStorable(root)) {
        plist_free(root);
        setReason(reason, "a string or key of the property list is no text, a key appears twice or a date lies "
                          "outside the years 1 to 9999");
        return nullptr;
    }
    return root;
}

bool CXPropertyList::isStorableTree(const void* tree) {
    return tree && isTreeStorable(static_cast<plist_t>(const_cast<void*>(tree)));
}

bool CXPropertyList::encode(const void* tree, bool binary, std::string& out) {
    if (!tree)
        return false;
    plist_t node = const_cast<void*>(tree);
    char* encoded = nullptr; // the encoders refuse to write into a pointer that is already set
    uint32_t length = 0;
    CNumericLocaleGuard locale;
    if (binary)
        plist_to_bin(node, &encoded, &length);
    else
        plist_to_xml(node, &encoded, &length);
    const bool done = encoded && length;
    if (done)
        out.assign(encoded, length);
    if (binary)
        plist_to_bin_free(encoded);
    else
        plist_to_xml_free(encoded);
    return done;
}

} // namespace zelkcore
