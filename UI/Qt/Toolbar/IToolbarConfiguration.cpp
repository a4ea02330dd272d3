/*
 * Wraps a libplist dictionary so that toolbar settings can be read with type checks and written
 * back whole. Each object owns its dictionary: copying duplicates the tree, and the destructor
 * frees it. The typed getters go through strings or integerOf and answer with nothing for a
 * missing key or an unsuitable type. The setters build a new node and hand it to the dictionary,
 * which takes ownership and replaces an earlier value. The settings store sees no change until
 * save is called.
 */
#include "UI/Qt/Toolbar/IToolbarConfiguration.h"

#include <plist/plist.h>

#include <cstdlib>
#include <type_traits>
#include <variant>

namespace quillo {

using namespace zelkcore;

namespace {

plist_t dict(void* node) { return static_cast<plist_t>(node); }

// Accepts integer, real and boolean nodes, so a flag stored as true and one stored as 1 read
// alike. Fractions are cut off: 2.7 gives 2.
std::optional<int64_t> integerOf(plist_t node) {
    if (!node)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return int64_t(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        // The bounds keep the cast defined, since converting a double outside the target's range
        // is undefined behaviour. NaN fails both comparisons and yields nothing, as does exactly
        // 1e9.
        return value > -1e9 && value < 1e9 ? std::optional<int64_t>(int64_t(value)) : std::nullopt;
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value ? 1 : 0;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

IToolbarConfiguration::IToolbarConfiguration() : m_dictionary(plist_new_dict()) {}

IToolbarConfiguration::~IToolbarConfiguration() { plist_free(dict(m_dictionary)); }

IToolbarConfiguration::IToolbarConfiguration(const IToolbarConfiguration& other)
    : m_dictionary(plist_copy(dict(other.m_dictionary))) {}

IToolbarConfiguration& IToolbarConfiguration::operator=(const IToolbarConfiguration& other) {
    // Self-assignment would otherwise free the dictionary and then copy from the freed memory.
    if (this != &other) {
        plist_free(dict(m_dictionary));
        m_dictionary = plist_copy(dict(other.m_dictionary));
    }
    return *this;
}

std::optional<IToolbarConfiguration> IToolbarConfiguration::load(CXUserDefaults& defaults, const std::string& key) {
    plist_t node = static_cast<plist_t>(defaults.copyPropertyList(key));
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) != PLIST_DICT) {
        plist_free(node);
        return std::nullopt;
    }
    IToolbarConfiguration configuration;
    // The default constructor has already made an empty dictionary, which must be freed before the
    // loaded node takes its place or it would leak. From then on the destructor releases the node.
    plist_free(dict(configuration.m_dictionary));
    configuration.m_dictionary = node;
    return configuration;
}

bool IToolbarConfiguration::save(CXUserDefaults& defaults, const std::string& key) const {
    return defaults.setPropertyList(key, m_dictionary);
}

bool IToolbarConfiguration::has(const char* key) const {
    return plist_dict_get_item(dict(m_dictionary), key) != nullptr;
}

// One element that is not a string rejects the whole list, while an empty array gives an empty
// list rather than nothing, so callers can tell a toolbar without items from a missing setting.
std::optional<std::vector<std::string>> IToolbarConfiguration::strings(const char* key) const {
    plist_t node = plist_dict_get_item(dict(m_dictionary), key);
    if (!node || plist_get_node_type(node) != PLIST_ARRAY)
        return std::nullopt;
    std::vector<std::string> values;
    const uint32_t count = plist_array_get_size(node);
    values.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        plist_t item = plist_array_get_item(node, i);
        if (!item || plist_get_node_type(item) != PLIST_STRING)
            return std::nullopt;
        uint64_t length = 0;
        // The pointer belongs to the node and must not be freed; the text is copied out by its
        // length.
        const char* text = plist_get_string_ptr(item, &length);
        values.emplace_back(text ? std::string(text, size_t(length)) : std::string());
    }
    return values;
}

void IToolbarConfiguration::setStrings(const char* key, const std::vector<std::string>& values) {
    plist_t array = plist_new_array();
    for (const std::string& value : values)
        plist_array_append_item(array, plist_new_string(value.c_str()));
    plist_dict_set_item(dict(m_dictionary), key, array);
}

std::optional<std::vector<std::string>> IToolbarConfiguration::itemIdentifiers() const {
    return strings(kItemIdentifiersKey);
}

void IToolbarConfiguration::setItemIdentifiers(const std::vector<std::string>& identifiers) {
    setStrings(kItemIdentifiersKey, identifiers);
}

std::optional<std::vector<std::string>> IToolbarConfiguration::defaultItemIdentifiers() const {
    return strings(kDefaultItemIdentifiersKey);
}

void IToolbarConfiguration::setDefaultItemIdentifiers(const std::vector<std::string>& identifiers) {
    setStrings(kDefaultItemIdentifiersKey, identifiers);
}

std::optional<int> IToolbarConfiguration::displayMode() const {
    const std::optional<int64_t> mode = integerOf(plist_dict_get_item(dict(m_dictionary), kDisplayModeKey));
    return mode ? std::optional<int>(int(*mode)) : std::nullopt;
}

void IToolbarConfiguration::setDisplayMode(int mode) {
    // Negative modes are stored as 0, the default mode, because the node is unsigned: -1 reads
    // back as 0.
    plist_dict_set_item(dict(m_dictionary), kDisplayModeKey, plist_new_uint(uint64_t(mode < 0 ? 0 : mode)));
}

std::optional<bool> IToolbarConfiguration::isShown() const {
    const std::optional<int64_t> shown = integerOf(plist_dict_get_item(dict(m_dictionary), kIsShownKey));
    return shown ? std::optional<bool>(*shown != 0) : std::nullopt;
}

void IToolbarConfiguration::setShown(bool shown) {
    plist_dict_set_item(dict(m_dictionary), kIsShownKey, plist_new_uint(shown ? 1 : 0));
}

void IToolbarConfiguration::setValue(const char* key, const CXUserDefaults::Value& value) {
    plist_t node = std::visit(
        [](const auto& v) -> plist_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return plist_new_bool(v ? 1 : 0);
            else if constexpr (std::is_same_v<T, int64_t>)
                return plist_new_uint(uint64_t(v));
            else if constexpr (std::is_same_v<T, double>)
                return plist_new_real(v);
            else
                return plist_new_string(v.c_str());
        },
        value);
    plist_dict_set_item(dict(m_dictionary), key, node);
}

std::optional<CXUserDefaults::Value> IToolbarConfiguration::value(const char* key) const {
    plist_t node = plist_dict_get_item(dict(m_dictionary), key);
    if (!node)
        return std::nullopt;
    if (plist_get_node_type(node) == PLIST_STRING) {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(node, &length);
        return CXUserDefaults::Value(std::string(text ? text : "", size_t(length)));
    }
    // Numbers and booleans share one path and come back as int64_t, so a stored true reads as 1.
    // Arrays and dictionaries yield nothing.
    if (const std::optional<int64_t> number = integerOf(node))
        return CXUserDefaults::Value(*number);
    return std::nullopt;
}

void IToolbarConfiguration::addMissingKeysFrom(const IToolbarConfiguration& other) {
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(dict(other.m_dictionary), &iter);
    if (!iter)
        return;
    for (;;) {
        char* key = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(dict(other.m_dictionary), iter, &key, &node);
        // A null key is how libplist signals the end of the dictionary.
        if (!key)
            break;
        // A key already present keeps its value, whatever its type. The node still belongs to the
        // other dictionary, so a copy is inserted; sharing it would give it two owners that both
        // free it.
        if (!plist_dict_get_item(dict(m_dictionary), key))
            plist_dict_set_item(dict(m_dictionary), key, plist_copy(node));
        // libplist allocates the key for the caller at each step, and the iterator once, so both
        // are released here.
        free(key);
    }
    free(iter);
}

} // namespace quillo
