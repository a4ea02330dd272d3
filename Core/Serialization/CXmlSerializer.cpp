#include "Core/Serialization/CXmlSerializer.h"

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"
#include "Core/Serialization/CXmlStreamWriter.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace zelkcore {

namespace {

const char kDocumentElement[] = "Document";
const char kGeneratorKey[] = "generator";

// Children searched one by one from the first before a group's names are indexed.
constexpr unsigned kLinearChildSearch = 8;

size_t nameHash(std::string_view name) {
    size_t hash = 14695981039346656037ull;
    for (const char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

// The first child element of each name of one group, in one flat table of names that point into
// the parsed text.
class ChildIndex {
public:
    explicit ChildIndex(pugi::xml_node group) {
        size_t count = 0;
        for (pugi::xml_node child = group.first_child(); child; child = child.next_sibling())
            ++count;
        size_t size = 16;
        while (size < count * 2)
            size *= 2;
        m_slots.assign(size, nullptr);
        for (pugi::xml_node child = group.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            pugi::xml_node_struct*& slot = find(child.name());
            if (!slot)
                slot = child.internal_object();
        }
    }

    pugi::xml_node_struct* lookup(const char* name) { return find(name); }

private:
    pugi::xml_node_struct*& find(const char* name) {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = nameHash(name) & mask;; i = (i + 1) & mask) {
            pugi::xml_node_struct*& slot = m_slots[i];
            if (!slot || std::strcmp(pugi::xml_node(slot).name(), name) == 0)
                return slot;
        }
    }

    std::vector<pugi::xml_node_struct*> m_slots;
};

} // namespace

struct CXmlSerializer::Tree {
    // An attribute of a group being read, with its text measured once.
    struct Value {
        const char* name;
        const char* text;
        size_t length;
    };
    struct Level {
        explicit Level(pugi::xml_node group) : node(group) {}

        pugi::xml_node node;
        // Made once a group's children are looked up out of order.
        std::unique_ptr<ChildIndex> index;
        // The child entered last: children are read in the order they were written, so its next
        // sibling is tried first.
        pugi::xml_node_struct* lastChild = nullptr;
        // The group's attributes in `values`, gathered when the first of them is read.
        bool valuesGathered = false;
        size_t firstValue = 0;
        size_t valueCount = 0;
        // The attribute after the one read last, tried first for the same reason.
        size_t nextValue = 0;
    };

    // The parsed text; declared before the document, which points into it.
    MallocBuffer text;
    pugi::xml_document document;
    std::vector<Level> stack;
    // The attributes of the groups on the stack, each group's after its parent's.
    std::vector<Value> values;

    Tree() {
        stack.reserve(32);
        values.reserve(256);
        stack.emplace_back(document);
    }

    void leave() {
        if (stack.back().valuesGathered)
            values.resize(stack.back().firstValue);
        stack.pop_back();
    }

    // The attribute of that name of the current element. Where a damaged document repeats a
    // name, which of them is found is not defined.
    const Value* findAttribute(const char* key) {
        if (stack.size() < 2)
            return nullptr;
        Level& level = stack.back();
        if (!level.valuesGathered) {
            level.valuesGathered = true;
            level.firstValue = values.size();
            for (pugi::xml_attribute a = level.node.first_attribute(); a; a = a.next_attribute()) {
                const char* text = a.value();
                values.push_back({a.name(), text, std::strlen(text)});
            }
            level.valueCount = values.size() - level.firstValue;
        }
        const Value* const first = values.data() + level.firstValue;
        size_t found = level.nextValue;
        if (found >= level.valueCount || std::strcmp(first[found].name, key) != 0) {
            for (found = 0; found < level.valueCount && std::strcmp(first[found].name, key) != 0; ++found) {
            }
            if (found == level.valueCount)
                return nullptr;
        }
        level.nextValue = found + 1;
        return first + found;
    }

    // The child element named `key`: the one after the child entered last when it has that name,
    // else the first of that name.
    static pugi::xml_node findChild(Level& level, const char* key) {
        if (level.lastChild) {
            for (pugi::xml_node next = pugi::xml_node(level.lastChild).next_sibling(); next;
                 next = next.next_sibling()) {
                if (next.type() != pugi::node_element)
                    continue;
                if (std::strcmp(next.name(), key) == 0)
                    return next;
                break;
            }
        }
        if (!level.index) {
            unsigned searched = 0;
            for (pugi::xml_node child = level.node.first_child(); child; child = child.next_sibling()) {
                if (child.type() == pugi::node_element && std::strcmp(child.name(), key) == 0)
                    return child;
                if (++searched == kLinearChildSearch && child.next_sibling()) {
                    level.index = std::make_unique<ChildIndex>(level.node);
                    break;
                }
            }
            if (!level.index)
                return pugi::xml_node();
        }
        return pugi::xml_node(level.index->lookup(key));
    }
};

CXmlSerializer::CXmlSerializer(uint32_t mode) : CRootSerializer(mode) {}

CXmlSerializer::~CXmlSerializer() = default;

void CXmlSerializer::releaseXmlStructures() {
    m_tree.reset();
    m_writer.reset();
    m_failedGroups.clear();
    m_writeFailed = false;
}

size_t CXmlSerializer::depth() const {
    if (m_tree)
        return m_tree->stack.size();
    return m_writer ? m_writer->depth() + 1 : 0;
}

bool CXmlSerializer::createXmlReaderStructures(std::shared_ptr<CXData> data) {
    if (!data || data->length() == 0)
        return false;
    // The parser works in a copy that the tree owns, so that names and values are read in place.
    MallocBuffer own(static_cast<char*>(std::malloc(data->length())));
    if (!own)
        return false;
    std::memcpy(own.get(), data->bytes(), data->length());
    return createXmlReaderStructures(std::move(own), data->length());
}

bool CXmlSerializer::createXmlReaderStructures(MallocBuffer text, size_t length) {
    if (!text || length == 0)
        return false;
    releaseXmlStructures();
    m_tree = std::make_unique<Tree>();
    // Names and values stay in the text, which lives as long as the tree.
    m_tree->text = std::move(text);
    const pugi::xml_parse_result parsed =
        m_tree->document.load_buffer_inplace(m_tree->text.get(), length, pugi::parse_default, pugi::encoding_auto);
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
    m_writer = std::make_unique<CXmlStreamWriter>();
    if (!beginGroup(kDocumentElement, 2)) {
        releaseXmlStructures();
        return false;
    }
    storeValue(wkey2str(WKK_SerializeVersion), m_serializeVersion);
    storeValue(kGeneratorKey, CXSettings::getDocumentGenerator());
    return true;
}

std::shared_ptr<CXData> CXmlSerializer::writeXmlToData() {
    if (!m_writer)
        return nullptr;
    const bool keep = (getMode() & SM_KeepAfterWriting) != 0;
    std::shared_ptr<CXData> data;
    if (!m_writeFailed)
        data = m_writer->finish(keep);
    if (!keep)
        releaseXmlStructures();
    return data;
}

bool CXmlSerializer::failGroup(const char* key) {
    m_failedGroups.push_back({depth(), key ? key : ""});
    noteWriteFailure("group", key);
    return false;
}

void CXmlSerializer::noteWriteFailure(const char* what, const char* key) {
    if (isReading())
        return;
    if (!m_writeFailed)
        CXLogMessage(0, "CXmlSerializer: the %s '%s' cannot be written, so the document will not be written", what,
                     key ? key : "(null)");
    m_writeFailed = true;
}

bool CXmlSerializer::beginGroup(const char* key, unsigned) {
    if (!m_tree && !m_writer)
        return false;
    if (!key)
        return failGroup(key);
    if (m_writer) {
        if (!m_writer->beginElement(key))
            return failGroup(key);
        return true;
    }
    Tree::Level& top = m_tree->stack.back();
    const pugi::xml_node group = Tree::findChild(top, key);
    if (!group)
        return failGroup(key);
    top.lastChild = group.internal_object();
    m_tree->stack.emplace_back(group);
    return true;
}

bool CXmlSerializer::endGroup(const char* key) {
    if (!m_tree && !m_writer)
        return false;
    const size_t current = depth();
    while (!m_failedGroups.empty() && m_failedGroups.back().depth > current)
        m_failedGroups.pop_back();
    if (!m_failedGroups.empty() && m_failedGroups.back().depth == current) {
        if (key && m_failedGroups.back().key == key) {
            // The end of a group that was never entered: leaving now would leave its parent.
            m_failedGroups.pop_back();
            return false;
        }
        // Failures that their callers handled without an endGroup() of their own.
        while (!m_failedGroups.empty() && m_failedGroups.back().depth == current)
            m_failedGroups.pop_back();
    }
    if (current <= 1)
        return false;
    if (m_writer)
        return m_writer->endElement();
    m_tree->leave();
    return true;
}

CRootSerializer::DirectText CXmlSerializer::directValueText(const char* key, const char*& text,
                                                           size_t& length) const {
    if (!m_tree)
        return m_writer ? DirectText::Missing : DirectText::NotHeld;
    if (!key)
        return DirectText::Missing;
    const Tree::Value* value = m_tree->findAttribute(key);
    if (!value)
        return DirectText::Missing;
    text = value->text;
    length = value->length;
    return DirectText::Found;
}

bool CXmlSerializer::loadValue(const char* key, char* buffer, unsigned& length) const {
    if (!m_tree || !key || !buffer || length == 0)
        return false;
    const Tree::Value* value = m_tree->findAttribute(key);
    if (!value)
        return false;
    const size_t copied = value->length < length - 1 ? value->length : length - 1;
    std::memcpy(buffer, value->text, copied);
    buffer[copied] = '\0';
    length = static_cast<unsigned>(copied);
    return true;
}

bool CXmlSerializer::loadValue(const char* key, std::string& value) const {
    if (!m_tree || !key)
        return false;
    const Tree::Value* found = m_tree->findAttribute(key);
    if (!found)
        return false;
    value.assign(found->text, found->length);
    return true;
}

void CXmlSerializer::storePlainValue(const char* key, const char* text, size_t length) {
    if (!m_writer)
        return;
    if (!m_writer->setAttribute(key, text, length, true))
        noteWriteFailure("value", key);
}

void CXmlSerializer::storeValue(const char* key, const char* value) {
    if (!m_writer)
        return;
    if (!m_writer->setAttribute(key, value, value ? std::strlen(value) : 0, false))
        noteWriteFailure("value", key);
}

void CXmlSerializer::storeValue(const char* key, const std::string& value) {
    if (!m_writer)
        return;
    if (!m_writer->setAttribute(key, value.c_str(), value.size(), false))
        noteWriteFailure("value", key);
}

bool CXmlSerializer::loadCDATA(const char* key, std::string& value) {
    if (!m_tree || !key || m_tree->stack.size() < 2)
        return false;
    // Looked up without entering, so that a missing text leaves no failed group behind.
    const pugi::xml_node group = Tree::findChild(m_tree->stack.back(), key);
    if (!group)
        return false;
    const pugi::xml_text text = group.text();
    if (!text)
        return false;
    value = text.get();
    return true;
}

void CXmlSerializer::storeCDATA(const char* key, const std::string& value) {
    if (!m_writer || !beginGroup(key, 1))
        return;
    const bool cdataPossible = value.find("]]>") == std::string::npos;
    if (!m_writer->appendText(value.data(), value.size(), cdataPossible))
        noteWriteFailure("text", key);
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
    if (m_writer)
        return m_writer->entryCount();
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
