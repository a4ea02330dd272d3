#include "Core/Foundation/Data/CXPropertyList.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/Data/CXDictionary.h"
#include "Core/Foundation/Data/CXMutableDictionary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using zelkcore::CXData;
using zelkcore::CXDictionary;
using zelkcore::CXMutableDictionary;
using zelkcore::CXPropertyList;
using Format = CXDictionary::EPropertyListFormat;

// A binary property list put together object by object, so that lists the library's writer would
// never make (a zero inside a UTF-16 string, a key that is no UTF-8, deep or shared nesting) can be
// handed to the readers.
class BinaryList {
public:
    explicit BinaryList(unsigned refSize = 1) : m_refSize(refSize) {}

    size_t add(std::string object) {
        m_objects.push_back(std::move(object));
        return m_objects.size() - 1;
    }
    size_t ascii(const std::string& text) { return add(header(0x5, text.size()) + text); }
    // A date of that many seconds since 2001, as a double.
    size_t date(double seconds) {
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        return add(char(0x33) + bigEndian(bits, 8));
    }
    size_t utf16(const std::u16string& text) {
        std::string bytes = header(0x6, text.size());
        for (char16_t unit : text)
            bytes += std::string{char(unit >> 8), char(unit & 0xFF)};
        return add(bytes);
    }
    size_t array(const std::vector<size_t>& items) {
        std::string bytes = header(0xA, items.size());
        for (size_t item : items)
            bytes += ref(item);
        return add(bytes);
    }
    size_t dict(const std::vector<size_t>& keys, const std::vector<size_t>& values) {
        return add(dictOf(keys, values));
    }
    // An object to be filled in later, for lists whose objects refer forward.
    void set(size_t index, std::string object) { m_objects[index] = std::move(object); }
    std::string arrayOf(const std::vector<size_t>& items) const {
        std::string bytes = header(0xA, items.size());
        for (size_t item : items)
            bytes += ref(item);
        return bytes;
    }
    std::string dictOf(const std::vector<size_t>& keys, const std::vector<size_t>& values) const {
        std::string bytes = header(0xD, keys.size());
        for (size_t key : keys)
            bytes += ref(key);
        for (size_t value : values)
            bytes += ref(value);
        return bytes;
    }

    std::shared_ptr<CXData> data(size_t root) const {
        std::string out = "bplist00";
        std::vector<uint64_t> offsets;
        for (const std::string& object : m_objects) {
            offsets.push_back(out.size());
            out += object;
        }
        const uint64_t table = out.size();
        for (uint64_t offset : offsets)
            out += bigEndian(offset, 8);
        out += std::string(6, '\0') + char(8) + char(m_refSize);
        out += bigEndian(m_objects.size(), 8) + bigEndian(root, 8) + bigEndian(table, 8);
        return CXData::dataWithBytes(out.data(), out.size());
    }

private:
    static std::string bigEndian(uint64_t value, unsigned bytes) {
        std::string out(bytes, '\0');
        for (unsigned i = 0; i < bytes; ++i)
            out[bytes - 1 - i] = char((value >> (8 * i)) & 0xFF);
        return out;
    }
    static std::string header(unsigned type, size_t count) {
        if (count < 15)
            return std::string(1, char(type << 4 | count));
        return std::string(1, char(type << 4 | 0xF)) + char(0x13) + bigEndian(count, 8);
    }
    std::string ref(size_t index) const { return bigEndian(index, m_refSize); }

    unsigned m_refSize;
    std::vector<std::string> m_objects;
};

std::shared_ptr<CXData> text(const std::string& s) { return CXData::dataWithBytes(s.data(), s.size()); }

std::string xmlList(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

std::string repeated(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A dictionary whose one value is `levels` arrays, each inside the one before.
std::string nestedXml(size_t levels) {
    return xmlList("<dict><key>k</key>" + repeated("<array>", levels) + repeated("</array>", levels) + "</dict>");
}

std::shared_ptr<CXData> nestedBinary(size_t levels) {
    BinaryList list(4);
    const size_t key = list.ascii("k");
    const size_t root = list.add("");
    const size_t first = list.add("");
    list.set(root, list.dictOf({key}, {first}));
    size_t current = first;
    for (size_t i = 1; i < levels; ++i) {
        const size_t next = list.add("");
        list.set(current, list.arrayOf({next}));
        current = next;
    }
    list.set(current, list.arrayOf({}));
    return list.data(root);
}

TEST(CXPropertyList, listsNestedBeyondTheBoundAreRefusedUnreadInBothForms) {
    // Deep enough to exhaust the stack in the library's recursive copying and freeing.
    EXPECT_EQ(CXDictionary::dictionaryWithData(text(nestedXml(200000))), nullptr);
    EXPECT_EQ(CXDictionary::dictionaryWithData(nestedBinary(200000)), nullptr);
    std::string reason;
    EXPECT_EQ(CXPropertyList::parse(nestedXml(200000).data(), nestedXml(200000).size(), &reason), nullptr);
    EXPECT_EQ(reason, "the property list is nested too deep");

    // Closing tags inside comments and character data do not hide the depth from the bound.
    const std::string hidden = xmlList("<dict><key>k</key>" +
                                       repeated("<array><!-- </array> --><string><![CDATA[</array>]]></string>", 600) +
                                       repeated("</array>", 600) + "</dict>");
    EXPECT_EQ(CXDictionary::dictionaryWithData(text(hidden)), nullptr);

    // Documents nest a few dozen levels; well within the bound both forms read.
    for (size_t levels : {size_t(1), size_t(200), size_t(CXPropertyList::kMaxNestingDepth - 8)}) {
        EXPECT_NE(CXDictionary::dictionaryWithData(text(nestedXml(levels))), nullptr) << levels;
        EXPECT_NE(CXDictionary::dictionaryWithData(nestedBinary(levels)), nullptr) << levels;
    }
}

TEST(CXPropertyList, sharedObjectsThatStandForAnExponentialTreeAreRefused) {
    BinaryList list(1);
    size_t inner = list.array({});
    for (int i = 0; i < 60; ++i)
        inner = list.array({inner, inner});
    const size_t root = list.dict({list.ascii("k")}, {inner});
    EXPECT_EQ(CXDictionary::dictionaryWithData(list.data(root)), nullptr);

    BinaryList cycle(1);
    const size_t key = cycle.ascii("k");
    const size_t self = cycle.add("");
    cycle.set(self, cycle.dictOf({key}, {self}));
    EXPECT_EQ(CXDictionary::dictionaryWithData(cycle.data(self)), nullptr);
}

TEST(CXPropertyList, stringsAndKeysThatAreNoTextAreRefusedWhenRead) {
    const std::u16string secret = u"\u00e9" + std::u16string(1, u'\0') + u"SECRETSECRET";
    struct Case {
        const char* name;
        bool asKey;
        std::function<size_t(BinaryList&)> make;
    };
    const Case cases[] = {
        {"UTF-16 value with a zero", false, [&](BinaryList& l) { return l.utf16(secret); }},
        {"UTF-16 key with a zero", true, [&](BinaryList& l) { return l.utf16(secret); }},
        {"ASCII value with a zero", false, [](BinaryList& l) { return l.ascii(std::string("a\0b", 3)); }},
        {"key with the byte FD", true, [](BinaryList& l) { return l.ascii("ke\xFDy"); }},
        {"value that is no UTF-8", false, [](BinaryList& l) { return l.ascii("\xC3("); }},
        {"lone surrogate", false, [](BinaryList& l) { return l.utf16(u"a" + std::u16string(1, char16_t(0xD800))); }},
    };
    for (const Case& c : cases) {
        BinaryList list;
        const size_t bad = c.make(list);
        const size_t other = list.ascii("x");
        const size_t root = c.asKey ? list.dict({bad}, {other}) : list.dict({other}, {bad});
        EXPECT_EQ(CXDictionary::dictionaryWithData(list.data(root)), nullptr) << c.name;
    }

    const std::string xmlCases[] = {
        xmlList("<dict><key>s</key><string>a&#xD800;b</string></dict>"),
        xmlList("<dict><key>s</key><string>\xFF</string></dict>"),
        xmlList("<dict><key>&#xDC00;</key><string>x</string></dict>"),
        xmlList(std::string("<dict><key>s</key><string>a") + '\0' + "b</string></dict>"),
    };
    for (const std::string& xml : xmlCases)
        EXPECT_EQ(CXDictionary::dictionaryWithData(text(xml)), nullptr) << xml;

    // Text beyond the basic plane, as a surrogate pair, reads and writes back unchanged.
    BinaryList good;
    const size_t root = good.dict({good.ascii("s")}, {good.utf16(u"\u00e9\u20ac\U0001D11E")});
    auto read = CXDictionary::dictionaryWithData(good.data(root));
    ASSERT_NE(read, nullptr);
    std::string value;
    ASSERT_TRUE(read->getValueForKey("s", value));
    EXPECT_EQ(value, "\u00e9\u20ac\U0001D11E");
    for (Format format : {Format::XML, Format::Binary}) {
        auto again = CXDictionary::dictionaryWithData(read->dataWithFormat(format));
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(again->getValueForKey("s", value));
        EXPECT_EQ(value, "\u00e9\u20ac\U0001D11E");
    }
}

TEST(CXPropertyList, datesTheXmlFormCannotHoldAreRefusedWhenRead) {
    // Written as XML, a date beyond the year 9999 came out empty (read back as 2001) or as a year
    // read otherwise: the settings file and saved dictionaries changed the value.
    for (double seconds : {1e15, -1e15, 252423993600.0, -7e10, std::nan(""), HUGE_VAL}) {
        BinaryList list;
        const size_t root = list.dict({list.ascii("when")}, {list.date(seconds)});
        EXPECT_EQ(CXDictionary::dictionaryWithData(list.data(root)), nullptr) << seconds;
    }
    for (double seconds : {0.0, 599529600.0, -63113904000.0, 252423993599.0}) {
        BinaryList list;
        const size_t root = list.dict({list.ascii("when")}, {list.date(seconds)});
        auto read = CXDictionary::dictionaryWithData(list.data(root));
        ASSERT_NE(read, nullptr) << seconds;
        std::shared_ptr<CXData> xml = read->dataWithFormat(Format::XML);
        ASSERT_NE(xml, nullptr);
        const std::string written(static_cast<const char*>(xml->bytes()), xml->length());
        EXPECT_EQ(written.find("<date/>"), std::string::npos) << written;
        auto again = CXDictionary::dictionaryWithData(xml);
        ASSERT_NE(again, nullptr);
        std::shared_ptr<CXData> rewritten = again->dataWithFormat(Format::XML);
        EXPECT_EQ(std::string(static_cast<const char*>(rewritten->bytes()), rewritten->length()), written);
    }
}

TEST(CXPropertyList, xmlDatesOutsideTheYearsOneTo9999AreRefusedWhenRead) {
    // Such a date was taken, then refused in the binary form and written back as another year.
    const auto xmlWithDate = [](const char* date) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                           "<key>when</key>\n<date>") +
               date + "</date>\n</dict>\n</plist>\n";
    };
    // A year of more than four digits, or with a sign, was read as another year: 10000 as 999.
    for (const char* date : {"0000-01-01T00:00:00Z", "0000-12-31T23:59:59Z", "9999-12-31T23:59:60Z",
                             "10000-01-01T00:00:00Z", "99999-12-31T23:59:59Z", "-0001-01-01T00:00:00Z",
                             "+2020-01-01T00:00:00Z"}) {
        const std::string xml = xmlWithDate(date);
        EXPECT_EQ(CXPropertyList::parse(xml.data(), xml.size()), nullptr) << date;
        EXPECT_EQ(CXDictionary::dictionaryWithData(CXData::dataWithBytes(xml.data(), xml.size())), nullptr) << date;
    }
    for (const char* date : {"0001-01-01T00:00:00Z", "1899-12-31T00:00:00Z", "2020-01-01T00:00:00Z",
                             "9999-12-31T23:59:59Z"}) {
        const std::string xml = xmlWithDate(date);
        auto read = CXDictionary::dictionaryWithData(CXData::dataWithBytes(xml.data(), xml.size()));
        ASSERT_NE(read, nullptr) << date;
        // Both forms read back to the same list.
        for (Format format : {Format::XML, Format::Binary}) {
            std::shared_ptr<CXData> written = read->dataWithFormat(format);
            ASSERT_NE(written, nullptr) << date;
            auto again = CXDictionary::dictionaryWithData(written);
            ASSERT_NE(again, nullptr) << date;
            std::shared_ptr<CXData> xmlAgain = again->dataWithFormat(Format::XML);
            std::shared_ptr<CXData> xmlFirst = read->dataWithFormat(Format::XML);
            EXPECT_EQ(std::string(static_cast<const char*>(xmlAgain->bytes()), xmlAgain->length()),
                      std::string(static_cast<const char*>(xmlFirst->bytes()), xmlFirst->length()))
                << date;
        }
    }
}

TEST(CXPropertyList, binaryDictionariesHoldingAKeyTwiceAreRefused) {
    // Lookups found the first value and the XML form kept the last, so a save changed the value.
    BinaryList list;
    const size_t key = list.ascii("k");
    const size_t root = list.dict({key, list.ascii("other"), key}, {list.ascii("first"), list.ascii("x"), list.ascii("last")});
    EXPECT_EQ(CXDictionary::dictionaryWithData(list.data(root)), nullptr);
    std::string reason;
    std::shared_ptr<CXData> data = list.data(root);
    EXPECT_EQ(CXPropertyList::parse(data->bytes(), data->length(), &reason), nullptr);
    EXPECT_NE(reason.find("twice"), std::string::npos) << reason;

    BinaryList distinct;
    const size_t kept = distinct.dict({distinct.ascii("k"), distinct.ascii("K")}, {distinct.ascii("a"), distinct.ascii("b")});
    EXPECT_NE(CXDictionary::dictionaryWithData(distinct.data(kept)), nullptr);
}

TEST(CXPropertyList, whatCouldNotBeReadBackIsNeverStored) {
    auto dictionary = CXMutableDictionary::dictionaryWithCapacity(4);
    dictionary->setValueForKey("ke\xFDy", "x");
    dictionary->setValueForKey("cut", std::string("a\0b", 3));
    dictionary->setValueForKey("bytes", "\xC3(");
    dictionary->setValueForKey("kept", "K\u00fcche");
    for (Format format : {Format::XML, Format::Binary}) {
        auto again = CXDictionary::dictionaryWithData(dictionary->dataWithFormat(format));
        ASSERT_NE(again, nullptr);
        std::string value;
        EXPECT_FALSE(again->getValueForKey("cut", value));
        EXPECT_FALSE(again->getValueForKey("bytes", value));
        ASSERT_TRUE(again->getValueForKey("kept", value));
        EXPECT_EQ(value, "K\u00fcche");
    }
}

TEST(CXPropertyList, onlyWellFormedUtf8WithoutZerosIsStorableText) {
    for (const char* good : {"", "plain", "K\u00fcche", "\u20ac", "\U0001D11E", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(CXPropertyList::isStorableText(good)) << good;
    const std::string bad[] = {std::string("a\0b", 3), "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                               "\xC3", "\xE2\x82", "\x80", "\xFE"};
    for (const std::string& text : bad)
        EXPECT_FALSE(CXPropertyList::isStorableText(text)) << testing::PrintToString(text);
}

} // namespace
