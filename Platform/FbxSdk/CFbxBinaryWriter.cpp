/*
 * Turns a tree of records into the bytes of a binary FBX file, held in one string.
 * CFbxBinaryWriter::write lays down the header, lets an Encoder append the top-level records,
 * closes them with a null record and adds the footer. The Encoder appends to that same string, so
 * a position in it is also the offset in the file, and the header must therefore come first.
 * Fields whose value is known only later are written as zero and patched. When a record fails, the
 * string is emptied.
 */
#include "Platform/FbxSdk/CFbxBinaryWriter.h"

#include <zlib.h>

#include <cstring>
#include <limits>

namespace zelkcore {

namespace {

// The footer's fixed marks.
const unsigned char kFooterId[16] = {0xfa, 0xbc, 0xab, 0x09, 0xd0, 0xc8, 0xd4, 0x66,
                                     0xb1, 0x76, 0xfb, 0x83, 0x1c, 0xf7, 0x26, 0x7e};
const unsigned char kFooterEnd[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                      0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};

class Encoder {
public:
    Encoder(std::string& out, bool wide) : m_out(out), m_wide(wide) {}

    template <class T> void put(T value) {
        // The bytes go out in the host's own order and without padding, so the type chosen at the
        // call fixes the width in the file.
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        m_out.append(bytes, sizeof(T));
    }

    // An offset or count field of a record: 64 bits wide from version 7500.
    size_t putField(uint64_t value) {
        const size_t at = m_out.size();
        if (m_wide)
            put<uint64_t>(value);
        else
            put<uint32_t>(uint32_t(value));
        return at;
    }
    // Overwrites in place a field that putField reserved; `at` must be the position it returned.
    // The field is as wide as when it was written, because m_wide stays the same for the whole
    // file.
    void patchField(size_t at, uint64_t value) {
        if (m_wide)
            std::memcpy(&m_out[at], &value, 8);
        else {
            const uint32_t narrow = uint32_t(value);
            std::memcpy(&m_out[at], &narrow, 4);
        }
    }

    // As long as a record header with an empty name: three fields and the name length byte, 3 * 8
    // + 1 = 25 or 3 * 4 + 1 = 13.
    void nullRecord() { m_out.append(m_wide ? 25 : 13, '\0'); }

    bool record(const CFbxRecord& record) {
        if (record.name.size() > 255)
            return false;
        // The end offset and the properties' length are reserved as zeros here and patched at the
        // bottom, when the values and the nested records have been appended.
        const size_t endAt = putField(0);
        putField(record.properties.size());
        const size_t lengthAt = putField(0);
        put<uint8_t>(uint8_t(record.name.size()));
        m_out += record.name;
        const size_t propertiesStart = m_out.size();
        for (const CFbxProperty& p : record.properties)
            if (!property(p))
                return false;
        // Measured before the children are appended, as this length covers the property values
        // alone while the end offset covers the children too.
        const uint64_t propertiesLength = m_out.size() - propertiesStart;
        for (const CFbxRecord& child : record.children)
            if (!record.children.empty() && !this->record(child))
                return false;
        // A record with nested records, or without any value, ends with a null record.
        if (!record.children.empty() || record.properties.empty())
            nullRecord();
        // The end is known only now. The test must come before the patching, which would cut a
        // larger value to its low 32 bits.
        if (!m_wide && (m_out.size() > std::numeric_limits<uint32_t>::max() ||
                        propertiesLength > std::numeric_limits<uint32_t>::max()))
            return false;
        patchField(lengthAt, propertiesLength);
        patchField(endAt, m_out.size());
        return true;
    }

private:
    bool property(const CFbxProperty& p) {
        put<char>(p.type);
        switch (p.type) {
        case 'Y':
            put<int16_t>(int16_t(p.integer));
            return true;
        case 'C':
            put<uint8_t>(p.integer ? 1 : 0);
            return true;
        case 'I':
            put<int32_t>(int32_t(p.integer));
            return true;
        case 'L':
            put<int64_t>(p.integer);
            return true;
        case 'F':
            put<float>(float(p.number));
            return true;
        case 'D':
            put<double>(p.number);
            return true;
        case 'S':
        case 'R':
            if (p.bytes.size() > std::numeric_limits<uint32_t>::max())
                return false;
            put<uint32_t>(uint32_t(p.bytes.size()));
            m_out += p.bytes;
            return true;
        case 'f':
        case 'd':
        case 'l':
        case 'i':
        case 'b':
        case 'c':
            return array(p);
        default:
            return false;
        }
    }

    bool array(const CFbxProperty& p) {
        std::string raw;
        size_t count = 0;
        auto append = [&raw](const auto value) {
            char bytes[sizeof(value)];
            std::memcpy(bytes, &value, sizeof(value));
            raw.append(bytes, sizeof(value));
        };
        if (p.type == 'f' || p.type == 'd') {
            count = p.numbers.size();
            for (double v : p.numbers)
                p.type == 'f' ? append(float(v)) : append(v);
        } else {
            count = p.integers.size();
            for (int64_t v : p.integers) {
                if (p.type == 'l')
                    append(v);
                else if (p.type == 'i')
                    append(int32_t(v));
                else if (p.type == 'c')
                    append(uint8_t(v));
                else
                    append(uint8_t(v ? 1 : 0));
            }
        }
        if (count > std::numeric_limits<uint32_t>::max())
            return false;
        put<uint32_t>(uint32_t(count));
        // The limit counts elements, not bytes: 128 doubles (1024 bytes) are stored plain with
        // encoding 0, 129 are deflated with encoding 1.
        if (count <= CFbxBinaryWriter::kCompressAbove) {
            put<uint32_t>(0);
            put<uint32_t>(uint32_t(raw.size()));
            m_out += raw;
            return true;
        }
        // compressBound gives the worst case, so the buffer is large enough; compress2 then
        // replaces packedSize with the size really used.
        uLongf packedSize = compressBound(uLong(raw.size()));
        std::string packed(packedSize, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                      reinterpret_cast<const Bytef*>(raw.data()), uLong(raw.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
            return false;
        packed.resize(packedSize);
        put<uint32_t>(1);
        put<uint32_t>(uint32_t(packed.size()));
        m_out += packed;
        return true;
    }

    std::string& m_out;
    bool m_wide;
};

} // namespace

bool CFbxBinaryWriter::write(const std::vector<CFbxRecord>& records, uint32_t version, std::string& out) {
    out.clear();
    out.append(kMagic, sizeof kMagic - 1);
    out.push_back('\0');
    out.push_back('\x1a');
    out.push_back('\0');
    Encoder encoder(out, version >= 7500);
    encoder.put<uint32_t>(version);
    for (const CFbxRecord& record : records)
        if (!encoder.record(record)) {
            out.clear();
            return false;
        }
    encoder.nullRecord();
    out.append(reinterpret_cast<const char*>(kFooterId), sizeof kFooterId);
    out.append(4, '\0');
    // Pads to the next multiple of 16, with a full 16 bytes where the size is already one: 100
    // bytes get 12 more, 96 bytes get 16.
    size_t padding = ((out.size() + 15) & ~size_t(15)) - out.size();
    if (padding == 0)
        padding = 16;
    out.append(padding, '\0');
    encoder.put<uint32_t>(version);
    out.append(120, '\0');
    out.append(reinterpret_cast<const char*>(kFooterEnd), sizeof kFooterEnd);
    return true;
}

} // namespace zelkcore
