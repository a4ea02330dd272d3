/*
 * Parses a binary FBX file held in a string into a tree of CFbxRecord and offers two lookups over
 * the result. read() takes the version, which sets the width of the record fields, then calls
 * readRecord() until a null record, the end of the bytes or an error; readRecord() reads the
 * properties and calls itself for the children. They share one position, m_at, and one message,
 * m_error, and the record loops stop once the message is set. Whatever follows the top-level null
 * record, such as the footer, is not read.
 */
#pragma once

// A small reader of binary FBX files for the writer's tests: the header, the records with their
// end offsets checked against what was read, values and (inflated) arrays.
#include "Platform/FbxSdk/CFbxRecord.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillotest {

// When error is set, records holds only the top-level records completed before it; the one that
// failed is left out.
struct FbxRead {
    uint32_t version = 0;
    std::vector<zelkcore::CFbxRecord> records;
    // The array encodings met, in order (0 plain, 1 deflated).
    std::vector<uint32_t> encodings;
    std::string error;
};

class FbxRecordReader {
public:
    explicit FbxRecordReader(const std::string& bytes) : m_bytes(bytes) {}

    FbxRead read() {
        FbxRead out;
        static const char kHead[] = "Kaydara FBX Binary  \0\x1a\0";
        // The mark is 23 bytes long and contains zeros, hence memcmp with a length; the 4 bytes of
        // the version follow, which makes 27.
        if (m_bytes.size() < 27 || std::memcmp(m_bytes.data(), kHead, 23) != 0) {
            out.error = "header";
            return out;
        }
        m_at = 23;
        out.version = get<uint32_t>();
        // From 7500 the three fields that open a record take 8 bytes each instead of 4, so a null
        // record is 25 bytes long rather than 13.
        m_wide = out.version >= 7500;
        while (m_at < m_bytes.size() && m_error.empty()) {
            zelkcore::CFbxRecord record;
            // False means either the null record or an error; only m_error tells them apart.
            if (!readRecord(record, out))
                break;
            out.records.push_back(std::move(record));
        }
        out.error = m_error;
        return out;
    }

private:
    // Copies with memcpy because values lie at unaligned offsets. Past the end it returns zero and
    // moves m_at to the end, so that the loops have nothing left to read.
    template <class T> T get() {
        T value{};
        if (m_at + sizeof(T) > m_bytes.size()) {
            m_error = "truncated";
            m_at = m_bytes.size();
            return value;
        }
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    uint64_t field() { return m_wide ? get<uint64_t>() : get<uint32_t>(); }

    // False at the null record that ends a list.
    bool readRecord(zelkcore::CFbxRecord& record, FbxRead& out) {
        // The end offset counts from the start of the file, while the length covers the properties
        // alone.
        const uint64_t end = field();
        const uint64_t count = field();
        const uint64_t length = field();
        const uint8_t nameLength = get<uint8_t>();
        if (end == 0 && count == 0 && length == 0 && nameLength == 0)
            return false;
        record.name = m_bytes.substr(m_at, nameLength);
        m_at += nameLength;
        const size_t propertiesStart = m_at;
        for (uint64_t i = 0; i < count && m_error.empty(); ++i)
            readProperty(record, out);
        // Catches a misread property here, before children are parsed from the wrong place.
        if (m_at - propertiesStart != length)
            m_error = "property length of " + record.name;
        // The list ends at its null record or at the end offset. The null record's own bytes count
        // towards that offset, so the check below holds in both cases.
        while (m_error.empty() && m_at < end) {
            zelkcore::CFbxRecord child;
            if (!readRecord(child, out))
                break;
            record.children.push_back(std::move(child));
        }
        if (m_error.empty() && m_at != end)
            m_error = "end offset of " + record.name;
        return m_error.empty();
    }

    void readProperty(zelkcore::CFbxRecord& record, FbxRead& out) {
        zelkcore::CFbxProperty p;
        p.type = get<char>();
        switch (p.type) {
        case 'Y': p.integer = get<int16_t>(); break;
        case 'C': p.integer = get<uint8_t>(); break;
        case 'I': p.integer = get<int32_t>(); break;
        case 'L': p.integer = get<int64_t>(); break;
        case 'F': p.number = get<float>(); break;
        case 'D': p.number = get<double>(); break;
        case 'S':
        case 'R': {
            const uint32_t n = get<uint32_t>();
            p.bytes = m_bytes.substr(m_at, n);
            m_at += n;
            break;
        }
        case 'f':
        case 'd':
        case 'l':
        case 'i':
        case 'b':
        case 'c': {
            const uint32_t n = get<uint32_t>(), encoding = get<uint32_t>(), size = get<uint32_t>();
            out.encodings.push_back(encoding);
            const size_t element = p.type == 'b' || p.type == 'c' ? 1 : (p.type == 'f' || p.type == 'i') ? 4 : 8;
            std::string raw(size_t(n) * element, '\0');
            if (encoding == 1) {
                // uncompress takes the room in rawSize and leaves the real length there, so a
                // stream that inflates to fewer bytes than the count promises is an error too.
                uLongf rawSize = uLongf(raw.size());
                if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                               reinterpret_cast<const Bytef*>(m_bytes.data() + m_at), size) != Z_OK ||
                    rawSize != raw.size())
                    m_error = "inflate";
            } else {
                raw = m_bytes.substr(m_at, size);
            }
            m_at += size;
            // Values are taken only when raw holds exactly n elements, which keeps each copy
            // inside it.
            for (uint32_t i = 0; i < n && raw.size() == size_t(n) * element; ++i) {
                const char* at = raw.data() + i * element;
                if (p.type == 'f') {
                    float v;
                    std::memcpy(&v, at, 4);
                    p.numbers.push_back(v);
                } else if (p.type == 'd') {
                    double v;
                    std::memcpy(&v, at, 8);
                    p.numbers.push_back(v);
                } else if (p.type == 'l') {
                    int64_t v;
                    std::memcpy(&v, at, 8);
                    p.integers.push_back(v);
                } else if (p.type == 'i') {
                    int32_t v;
                    std::memcpy(&v, at, 4);
                    p.integers.push_back(v);
                } else {
                    p.integers.push_back(uint8_t(*at));
                }
            }
            break;
        }
        default:
            m_error = "property type";
        }
        record.properties.push_back(std::move(p));
    }

    // The string must outlive the reader. A temporary is enough for
    // FbxRecordReader(bytesOf(path)).read(), since it lives to the end of that expression and the
    // records hold their own copies.
    const std::string& m_bytes;
    size_t m_at = 0;
    bool m_wide = false;
    std::string m_error;
};

// The first record of that name anywhere below the list, depth first.
inline const zelkcore::CFbxRecord* findRecord(const std::vector<zelkcore::CFbxRecord>& records, const std::string& name) {
    // The pointer leads into the given list, so it lasts only as long as that list stays
    // unchanged.
    for (const auto& r : records) {
        if (r.name == name)
            return &r;
        if (const auto* inner = findRecord(r.children, name))
            return inner;
    }
    return nullptr;
}

// The values of the property "P" named `name` of a Properties70 record.
inline const zelkcore::CFbxRecord* findP(const zelkcore::CFbxRecord& object, const std::string& name) {
    const zelkcore::CFbxRecord* p70 = object.find("Properties70");
    if (!p70)
        return nullptr;
    // Matches on the first property, which holds the name; the tests read the value itself at
    // properties[4].
    for (const auto& p : p70->children)
        if (!p.properties.empty() && p.properties[0].bytes == name)
            return &p;
    return nullptr;
}

} // namespace quillotest
