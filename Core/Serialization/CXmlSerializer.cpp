#include "Core/Serialization/CXmlSerializer.h"

#include "Core/Foundation/CXData.h"
#include "Core/Foundation/CXLogMessage.h"
#include "Core/Foundation/CXSettings.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelkcore {

namespace {

const char kDocumentElement[] = "Document";
const char kGeneratorKey[] = "generator";

// Groups with more children than this are looked up through an index of their child names, so
// that lists of many items are read and written in linear time.
constexpr unsigned kLinearChildSearch = 8;

// A name that an XML parser reads back: a letter, "_" or ":" first (or any byte of a multi-byte
// character), then also digits, "-" and ".".
bool isXmlName(const char* name) {
    if (!name || !*name)
        return false;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool inner = (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!start && !(inner && p != name))
            return false;
    }
    return true;
}

// Collects the written text in one malloc'd block that the resulting data takes over.
class DataWriter : public pugi::xml_writer {
public:
    ~DataWriter() override { std::free(m_bytes); }

    void write(const void* data, size_t size) override {
        if (m_failed)
            return;
        if (m_length + size > m_capacity) {
            size_t capacity = m_capacity ? m_capacity : 4096;
            while (capacity < m_length + size)
                capacity *= 2;
            char* grown = static_cast<char*>(std::realloc(m_bytes, capacity));
            if (!grown) {
                m_failed = true;
                return;
            }
            m_bytes = grown;
            m_capacity = capacity;
        }
        std::memcpy(m_bytes + m_length, data, size);
        m_length += size;
    }

    std::shared_ptr<CXData> takeData() {
        if (m_failed || !m_bytes)
            return nullptr;
        std::shared_ptr<CXData> data = CXData::dataWithBytesNoCopy(m_bytes, m_length, true);
        if (data)
            m_bytes = nullptr;
        return data;
    }

private:
    char* m_bytes = nullptr;
    size_t m_length = 0;
    size_t m_capacity = 0;
    bool m_failed = false;
};

} // namespace

struct CXmlSerializer::Tree {
    struct Level {
        pugi::xml_node node;
        // The first child element of each name, made once a group has many children.
        std::unique_ptr<std::unordered_map<std::string_view, pugi::xml_node_struct*>> index;
    };
    // A group that could not be entered, at the stack depth where it was asked for.
    struct FailedGroup {
        size_t depth;
        std::string key;
    };

    pugi::xml_document document;
    std::vector<Level> stack;
    std::vector<FailedGroup> failedGroups;
    bool writeFailed = false;

    Tree() {
        stack.reserve(32);
        stack.push_back({document, nullptr});
    }

    pugi::xml_node currentElement() const { return stack.size() > 1 ? stack.back().node : pugi::xml_node(); }

    static void buildIndex(Level& level) {
        level.index = std::make_unique<std::unordered_map<std::string_view, pugi::xml_node_struct*>>();
        for (pugi::xml_node child = level.node.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                level.index->emplace(child.name(), child.internal_object());
        }
    }

    static pugi::xml_node findChild(Level& level, const char* key) {
        if (!level.index) {
            unsigned searched = 0;
            for (pugi::xml_node child = level.node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element && std::strcmp(child.name(), key) == 0)
                    return child;
                if (++searched == kLinearChildSearch && child.next_sibling()) {
                    buildIndex(level);
                    break;
                }
            }
            if (!level.index)
                return pugi::xml_node();
        }
        const auto found = level.index->find(key);
        return found == level.index->end() ? pugi::xml_node() : pugi::xml_node(found->second);
    }

    static pugi::xml_node appendChild(Level& level, const char* key) {
        pugi::xml_node child = level.node.append_child(key);
        if (child && level.index)
            level.index->emplace(child.name(), child.internal_object());
        return child;
    }
};

CXmlSerializer::CXmlSerializer(uint32_t mode) : CRootSerializer(mode) {}

CXmlSerializer::~CXmlSerializer() = default;

void CXmlSerializer::releaseXmlStructures() { m_tree.reset(); }

bool CXmlSerializer::createXmlReaderStructures(std::shared_ptr<CXData> data) {
    if (!data || data->length() == 0)
        return false;
    releaseXmlStructures();
    m_tree = std::make_unique<Tree>();
    const pugi::xml_parse_result parsed =
        m_tree->document.load_buffer(data->bytes(), data->length(), pugi::parse_default, pugi::encoding_auto);
    if (!parsed || !beginGroup(kDocumentElement, 0)) {
        releaseXmlStructures();
        return false;
    }
    m_serializeVersion = 100;
    loadValue(wkey2str(WKK_SerializeVersion), m_serializeVersion);
    if (m_serializeVersion <= 199) {
        releaseXmlStructures();
        return false;
    }
    return true;
}

bool CXmlSerializer::createXmlWriterStructures() {
    releaseXmlStructures();
    m_tree = std::make_unique<Tree>();
    if (!beginGroup(kDocumentElement, 2)) {
        releaseXmlStructures();
        return false;
    }
    storeValue(wkey2str(WKK_SerializeVersion), m_serializeVersion);
    storeValue(kGeneratorKey, CXSettings::getDocumentGenerator());
    return true;
}

std::shared_ptr<CXData> CXmlSerializer::writeXmlToData() {
    if (!m_tree)
        return nullptr;
    std::shared_ptr<CXData> data;
    if (!m_tree->writeFailed) {
        DataWriter writer;
        m_tree->document.save(writer, "\t", pugi::format_indent, pugi::encoding_utf8);
        data = writer.takeData();
    }
    if ((getMode() & SM_KeepAfterWriting) == 0)
        releaseXmlStructures();
    return data;
}

bool CXmlSerializer::failGroup(const char* key) {
    m_tree->failedGroups.push_back({m_tree->stack.size(), key ? key : ""});
    noteWriteFailure("group", key);
    return false;
}

void CXmlSerializer::noteWriteFailure(const char* what, const char* key) {
    if (isReading())
        return;
    if (!m_tree->writeFailed)
        CXLogMessage(0, "CXmlSerializer: the %s '%s' cannot be written, so the document will not be written",
                     what, key ? key : "(null)");
    m_tree->writeFailed = true;
}

bool CXmlSerializer::beginGroup(const char* key, unsigned) {
    if (!m_tree)
        return false;
    if (!key)
        return failGroup(key);
    Tree::Level& top = m_tree->stack.back();
    pugi::xml_node existing = Tree::findChild(top, key);
    pugi::xml_node group;
    if (isReading()) {
        group = existing;
    } else if (!existing && isXmlName(key)) {
        // A document has one root element; a second one would not read back.
        const bool secondRoot = m_tree->stack.size() == 1 && m_tree->document.document_element();
        if (!secondRoot)
            group = Tree::appendChild(top, key);
    }
    if (!group)
        return failGroup(key);
    m_tree->stack.push_back({group, nullptr});
    return true;
}

bool CXmlSerializer::endGroup(const char* key) {
    if (!m_tree)
        return false;
    std::vector<Tree::FailedGroup>& failed = m_tree->failedGroups;
    const size_t depth = m_tree->stack.size();
    while (!failed.empty() && failed.back().depth > depth)
        failed.pop_back();
    if (!failed.empty() && failed.back().depth == depth) {
        if (key && failed.back().key == key) {
            // The end of a group that was never entered: leaving now would leave its parent.
            failed.pop_back();
            return false;
        }
        // Failures that their callers handled without an endGroup() of their own.
        while (!failed.empty() && failed.back().depth == depth)
            failed.pop_back();
    }
    if (depth <= 1)
        return false;
    m_tree->stack.pop_back();
    return true;
}

bool CXmlSerializer::loadValue(const char* key, char* buffer, unsigned& length) const {
    if (!m_tree || !key || !buffer || length == 0)
        return false;
    const pugi::xml_attribute attribute = m_tree->currentElement().attribute(key);
    if (!attribute)
        return false;
    const char* text = attribute.value();
    const size_t copied = strnlen(text, length - 1);
    std::memcpy(buffer, text, copied);
    buffer[copied] = '\0';
    length = static_cast<unsigned>(copied);
    return true;
}

bool CXmlSerializer::loadValue(const char* key, std::string& value) const {
    if (!m_tree || !key)
        return false;
    const pugi::xml_attribute attribute = m_tree->currentElement().attribute(key);
    if (!attribute)
        return false;
    value = attribute.value();
    return true;
}

void CXmlSerializer::storeValue(const char* key, const char* value) {
    if (!m_tree)
        return;
    pugi::xml_node element = m_tree->currentElement();
    if (!element || !isXmlName(key)) {
        noteWriteFailure("value", key);
        return;
    }
    pugi::xml_attribute attribute = element.attribute(key);
    if (!attribute)
        attribute = element.append_attribute(key);
    attribute.set_value(value ? value : "");
}

void CXmlSerializer::storeValue(const char* key, const std::string& value) { storeValue(key, value.c_str()); }

bool CXmlSerializer::loadCDATA(const char* key, std::string& value) {
    if (!m_tree || !key)
        return false;
    // Looked up without entering, so that a missing text leaves no failed group behind.
    const pugi::xml_node group = Tree::findChild(m_tree->stack.back(), key);
    if (!group || m_tree->stack.size() < 2)
        return false;
    const pugi::xml_text text = group.text();
    if (!text)
        return false;
    value = text.get();
    return true;
}

void CXmlSerializer::storeCDATA(const char* key, const std::string& value) {
    if (!beginGroup(key, 1))
        return;
    const bool cdataPossible = value.find("]]>") == std::string::npos;
    pugi::xml_node text = m_tree->stack.back().node.append_child(cdataPossible ? pugi::node_cdata : pugi::node_pcdata);
    text.set_value(value.c_str());
    endGroup(key);
}

const char* CXmlSerializer::wkey2str(CRootSerializerWellKnownKey key) const {
    switch (key) {
    case WKK_SerializeVersion:
        return "serializeVersion";
    case WKK_Class:
        return "class";
    case WKK_Count:
        return "count";
    }
    return nullptr;
}

const char* CXmlSerializer::ikey2str(int index) const {
    char* p = m_indexKeyBuffer;
    *p++ = '_';
    const std::to_chars_result written =
        std::to_chars(p, m_indexKeyBuffer + sizeof m_indexKeyBuffer - 1, static_cast<unsigned>(index));
    *written.ptr = '\0';
    return m_indexKeyBuffer;
}

unsigned CXmlSerializer::getCurrentGroupEntryCount() const {
    if (!m_tree)
        return 0;
    const pugi::xml_node group = m_tree->stack.back().node;
    unsigned count = 0;
    for (pugi::xml_attribute attribute = group.first_attribute(); attribute; attribute = attribute.next_attribute())
        ++count;
    for (pugi::xml_node child = group.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            ++count;
    }
    return count;
}

} // namespace zelkcore
