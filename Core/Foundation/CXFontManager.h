#pragma once

#include "Core/Foundation/CXFontDescriptor.h"

#include <string>
#include <vector>

namespace zelkcore {

// The installed font families and the faces of one family, for the inspector's font controls.
class CXFontManager {
public:
    static bool initialise();
    static void shutdown();

    // Sorted by name, without hidden families and the program's own symbol family.
    static std::vector<std::string> getFontFamilyNames();
    // One descriptor per face of the family (its face name set); empty for an unknown family.
    static std::vector<CXFontDescriptor> getFontFamilyMembers(const std::string& familyName);
    static bool hasFontFamily(const std::string& familyName);
};

} // namespace zelkcore
