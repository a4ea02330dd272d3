#pragma once

#include "Core/Foundation/Data/CXUserDefaults.h"

#include <optional>
#include <string>
#include <vector>

namespace quillo {

// One toolbar configuration as the settings store keeps it: a property-list dictionary with the
// shown item identifiers ("TB Item Identifiers"), the default ones ("TB Default Item
// Identifiers"), the display mode ("TB Display Mode") and the visibility ("TB Is Shown"). Keys it
// does not know pass through unchanged, so a newer version's values survive a round trip.
class IToolbarConfiguration {
public:
    static constexpr const char* kItemIdentifiersKey = "TB Item Identifiers";
    static constexpr const char* kDefaultItemIdentifiersKey = "TB Default Item Identifiers";
    static constexpr const char* kDisplayModeKey = "TB Display Mode";
    static constexpr const char* kIsShownKey = "TB Is Shown";
    // The display modes, as the settings store them: the default, icon and label, icon only,
    // label only.
    static constexpr int kDisplayModeDefault = 0;
    static constexpr int kDisplayModeIconAndLabel = 1;
    static constexpr int kDisplayModeIconOnly = 2;
    static constexpr int kDisplayModeLabelOnly = 3;

    IToolbarConfiguration();
    ~IToolbarConfiguration();
    IToolbarConfiguration(const IToolbarConfiguration& other);
    IToolbarConfiguration& operator=(const IToolbarConfiguration& other);

    // The configuration stored under the key, nothing when the key holds no dictionary.
    static std::optional<IToolbarConfiguration> load(zelkcore::CXUserDefaults& defaults, const std::string& key);
    // False when the store refused it.
    bool save(zelkcore::CXUserDefaults& defaults, const std::string& key) const;

    bool has(const char* key) const;
    // The identifiers, nothing when the key is missing or is not a list of strings.
    std::optional<std::vector<std::string>> itemIdentifiers() const;
    void setItemIdentifiers(const std::vector<std::string>& identifiers);
    std::optional<std::vector<std::string>> defaultItemIdentifiers() const;
    void setDefaultItemIdentifiers(const std::vector<std::string>& identifiers);
    // Nothing when the key is missing or holds no number.
    std::optional<int> displayMode() const;
    void setDisplayMode(int mode);
    std::optional<bool> isShown() const;
    void setShown(bool shown);
    // Any scalar value, for the keys this class does not interpret.
    void setValue(const char* key, const zelkcore::CXUserDefaults::Value& value);
    std::optional<zelkcore::CXUserDefaults::Value> value(const char* key) const;
    // Copies every key of `other` that this one lacks.
    void addMissingKeysFrom(const IToolbarConfiguration& other);

private:
    std::optional<std::vector<std::string>> strings(const char* key) const;
    void setStrings(const char* key, const std::vector<std::string>& values);

    void* m_dictionary = nullptr; // a plist dictionary, owned
};

} // namespace quillo
