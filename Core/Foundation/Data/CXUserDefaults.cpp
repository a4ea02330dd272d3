#include "Core/Foundation/Data/CXUserDefaults.h"

#include "Core/Foundation/Data/CXPropertyList.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXSettings.h"

#include <plist/plist.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zelkcore {

namespace {

plist_t asDict(void* root) { return static_cast<plist_t>(root); }

std::optional<CXUserDefaults::Value> toValue(plist_t node) {
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t b = 0;
        plist_get_bool_val(node, &b);
        return CXUserDefaults::Value(b != 0);
    }
    case PLIST_UINT: {
        // Integers are stored as their 64-bit pattern, so negative values survive the round trip.
        uint64_t u = 0;
        plist_get_uint_val(node, &u);
        return CXUserDefaults::Value(static_cast<int64_t>(u));
    }
    case PLIST_REAL: {
        double d = 0;
        plist_get_real_val(node, &d);
        return CXUserDefaults::Value(d);
    }
    case PLIST_STRING: {
        // Read with its length: the library's own copy asserts that the length matches the text.
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return CXUserDefaults::Value(text ? std::string(text, static_cast<size_t>(length)) : std::string());
    }
    default:
        return std::nullopt;
    }
}

plist_t toNode(const CXUserDefaults::Value& value) {
    return std::visit(
        [](const auto& v) -> plist_t {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, bool>)
                return plist_new_bool(v ? 1 : 0);
            else if constexpr (std::is_same_v<V, int64_t>)
                return plist_new_uint(static_cast<uint64_t>(v));
            else if constexpr (std::is_same_v<V, double>)
                return plist_new_real(v);
            else
                return plist_new_string(v.c_str());
        },
        value);
}

} // namespace

CXUserDefaults& CXUserDefaults::shared() {
    static CXUserDefaults defaults(defaultPath());
    return defaults;
}

std::string CXUserDefaults::defaultPath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (configHome && *configHome) {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/") + "/.config";
    }
    return base + "/" + CXSettings::getFullApplicationName() + "/Preferences.plist";
}

CXUserDefaults::CXUserDefaults(std::string path) { open(path); }

CXUserDefaults::~CXUserDefaults() {
    if (m_root)
        plist_free(asDict(m_root));
}

void CXUserDefaults::open(const std::string& path) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_root)
        plist_free(asDict(m_root));
    m_root = nullptr;
    m_path = path;

    std::ifstream in(path, std::ios::binary);
    if (in) {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plist_t parsed = text.empty() ? nullptr : static_cast<plist_t>(CXPropertyList::parse(text.data(), text.size()));
        if (parsed && plist_get_node_type(parsed) == PLIST_DICT) {
            m_root = parsed;
        } else {
            if (parsed)
                plist_free(parsed);
            if (!text.empty()) {
                const std::string aside = path + ".damaged";
                CXLogMessage(0, "CXUserDefaults: %s is not a readable settings file; it is kept as %s", path.c_str(),
                             aside.c_str());
                std::rename(path.c_str(), aside.c_str());
            }
        }
    }
    if (!m_root)
        m_root = plist_new_dict();
}

bool CXUserDefaults::hasValue(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return plist_dict_get_item(asDict(m_root), key.c_str()) != nullptr;
}

std::optional<CXUserDefaults::Value> CXUserDefaults::value(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    plist_t node = plist_dict_get_item(asDict(m_root), key.c_str());
    return node ? toValue(node) : std::nullopt;
}

void CXUserDefaults::setValue(const std::string& key, const Value& value) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A key or text the reader would refuse would cost every setting at the next start.
    const std::string* text = std::get_if<std::string>(&value);
    if (!CXPropertyList::isStorableText(key) || (text && !CXPropertyList::isStorableText(*text)))
        return;
    const auto old = this->value(key);
    if (old && *old == value)
        return;
    plist_dict_set_item(asDict(m_root), key.c_str(), toNode(value));
    changed();
}

void CXUserDefaults::removeValue(const std::string& key) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!plist_dict_get_item(asDict(m_root), key.c_str()))
        return;
    plist_dict_remove_item(asDict(m_root), key.c_str());
    changed();
}

void* CXUserDefaults::copyPropertyList(const std::string& key) const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    plist_t node = plist_dict_get_item(asDict(m_root), key.c_str());
    return node ? plist_copy(node) : nullptr;
}

bool CXUserDefaults::setPropertyList(const std::string& key, const void* node) {
    if (!node || !CXPropertyList::isStorableText(key) || !CXPropertyList::isStorableTree(node))
        return false;
    // The stored tree is the one that reads back from its encoding, so what the file holds next
    // time is exactly what was accepted now.
    std::string encoded;
    if (!CXPropertyList::encode(node, true, encoded))
        return false;
    plist_t copy = static_cast<plist_t>(CXPropertyList::parse(encoded.data(), encoded.size()));
    if (!copy)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    std::string old;
    if (plist_t stored = plist_dict_get_item(asDict(m_root), key.c_str());
        stored && CXPropertyList::encode(stored, true, old) && old == encoded) {
        plist_free(copy);
        return true;
    }
    plist_dict_set_item(asDict(m_root), key.c_str(), copy);
    changed();
    return true;
}

bool CXUserDefaults::synchronize() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return writeLocked();
}

CXUserDefaults::Batch::Batch(CXUserDefaults& defaults) : m_defaults(defaults) {
    std::lock_guard<std::recursive_mutex> lock(m_defaults.m_mutex);
    ++m_defaults.m_batchDepth;
}

CXUserDefaults::Batch::~Batch() {
    std::lock_guard<std::recursive_mutex> lock(m_defaults.m_mutex);
    if (--m_defaults.m_batchDepth == 0 && m_defaults.m_pendingWrite)
        m_defaults.writeLocked();
}

bool CXUserDefaults::changed() {
    if (m_batchDepth > 0) {
        m_pendingWrite = true;
        return true;
    }
    return writeLocked();
}

bool CXUserDefaults::writeLocked() {
    m_pendingWrite = false;
    std::string xml;
    if (!CXPropertyList::encode(m_root, false, xml))
        return false;
    return CXFileManager::writeToFileAtomically(m_path.c_str(), xml.data(), xml.size());
}

} // namespace zelkcore
