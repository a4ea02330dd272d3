#pragma once

#include <cstdint>
#include <string>

namespace zelkcore {

// The library ids under which panels and the clipboard address library entries:
// "Material_" + full name + material id, "Object_" + full name + object GUID, and
// "Category_" + category path. Constructed from an id, it holds the id's parts.
class CMaterialObjectGuidHelper {
public:
    enum Kind : int32_t { kMaterial = 0, kObject = 1, kCategory = 2, kNone = 3 };

    static const char* const mMaterialPrefix;
    static const char* const mObjectPrefix;
    static const char* const mCategoryPrefix;

    explicit CMaterialObjectGuidHelper(const std::string& libraryId);

    // Empty for an empty full name; without the id when it is not a braced GUID text.
    static std::string createMaterialFullNameGuid(const std::string& fullName, const std::string& materialId);
    static std::string createObjectFullNameGuid(const std::string& fullName, const std::string& guid);
    static std::string createCategoryPrefixGuid(const std::string& categoryPath);

    int32_t m_kind = kNone;
    // The material id or object GUID; empty for a category.
    std::string m_guid;
    // The category part of the full name, "/" when it has none.
    std::string m_categoryPath;
    // The full name, or the path of a category.
    std::string m_fullName;
    // The last part of the full name.
    std::string m_name;

private:
    void splitFullName();
};

} // namespace zelkcore
