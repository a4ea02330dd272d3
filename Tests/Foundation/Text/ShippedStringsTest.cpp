#include "Core/Foundation/Text/CXStringTables.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using zelkcore::CXStringTables;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The keys of the program's sources that are identifiers rather than English texts: a help text key
// ("tool_floor_helpstr") anywhere, and any identifier with an underscore handed to the localiser.
// Such a key has no English of its own, so a missing entry shows the identifier to the user.
std::set<std::string> identifierKeysOfTheSources() {
    static const std::regex helpKey(R"re("([A-Za-z][A-Za-z0-9_]*_helpstr)")re");
    static const std::regex localised(R"re(CXLocalizedString\(\s*"([A-Za-z][A-Za-z0-9]*_[A-Za-z0-9_]+)")re");
    std::set<std::string> keys;
    for (const char* top : {"Core", "UI"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(QUILLO_SOURCE_DIR) / top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string text = readFile(entry.path());
            for (const std::regex* pattern : {&helpKey, &localised})
                for (std::sregex_iterator it(text.begin(), text.end(), *pattern), end; it != end; ++it)
                    keys.insert((*it)[1]);
        }
    }
    return keys;
}

TEST(ShippedStrings, everyIdentifierKeyTheProgramLooksUpHasAnEnglishText) {
    const fs::path table = fs::path(QUILLO_SOURCE_DIR) / "Resources/Strings/en/Localizable.strings";
    const CXStringTables::Table english = CXStringTables::parse(readFile(table), table.string());
    const std::set<std::string> keys = identifierKeysOfTheSources();
    // The scan must see the tools' help texts, or it proves nothing.
    ASSERT_TRUE(keys.count("tool_straight_wall_helpstr"));
    ASSERT_TRUE(keys.count("tool3D_selection_helpstr"));
    ASSERT_TRUE(keys.count("tool_floor_endpoint_helpstr"));
    std::string missing;
    for (const std::string& key : keys) {
        const auto found = english.find(key);
        if (found == english.end() || found->second.empty() || found->second == key)
            missing += key + "\n";
    }
    EXPECT_TRUE(missing.empty()) << "keys without an English text:\n" << missing;
}

TEST(ShippedStrings, theHelpTextsNameTheKeyThatWorksHere) {
    const fs::path table = fs::path(QUILLO_SOURCE_DIR) / "Resources/Strings/en/Localizable.strings";
    const CXStringTables::Table english = CXStringTables::parse(readFile(table), table.string());
    // The plan tools draw without snapping while the key mapped to the command modifier, Ctrl, is
    // held; this platform has no Command key to hold.
    for (const auto& [key, text] : english) {
        EXPECT_EQ(text.find("Command"), std::string::npos) << key << ": " << text;
        EXPECT_EQ(text.find("Cmd"), std::string::npos) << key << ": " << text;
    }
}

} // namespace
