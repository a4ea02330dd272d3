/*
 * Builds library ids by joining prefix, name and GUID, and takes them apart again in the
 * constructor. The prefix decides the kind, the last opening brace separates full name and GUID,
 * and splitFullName derives category and name from the full name. Text with none of the three
 * prefixes leaves the kind at kNone and the parts empty.
 */
#include "Core/Materials/CMaterialObjectGuidHelper.h"

#include <cstring>

#include "Core/Foundation/System/IfcGloballyUniqueId.h"

namespace zelkcore {

const char* const CMaterialObjectGuidHelper::mMaterialPrefix = "Material_";
const char* const CMaterialObjectGuidHelper::mObjectPrefix = "Object_";
const char* const CMaterialObjectGuidHelper::mCategoryPrefix = "Category_";

namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// not scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A path without a slash is returned whole; one ending in a slash gives an empty text.
std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

CMaterialObjectGuidHelper::CMaterialObjectGuidHelper(const std::string& libraryId) {
    if (startsWith(libraryId, mMaterialPrefix)) {
        m_kind = kMaterial;
        const size_t prefix = std::strlen(mMaterialPrefix);
        // The last brace counts, so a full name may contain braces itself. "Material_Wood/Oak{1}"
        // gives the GUID "{1}", the full name "Wood/Oak", the category "Wood" and the name "Oak".
        const size_t brace = libraryId.rfind('{');
        if (brace != std::string::npos && brace >= prefix) {
            m_guid = libraryId.substr(brace);
            m_fullName = libraryId.substr(prefix, brace - prefix);
        } else {
            // Without a brace the rest serves as both id and full name: "Material_Oak" gives "Oak"
            // for each.
            m_guid = m_fullName = libraryId.substr(prefix);
        }
        splitFullName();
    } else if (startsWith(libraryId, mObjectPrefix)) {
        const size_t prefix = std::strlen(mObjectPrefix);
        const size_t brace = libraryId.rfind('{');
        // An object needs its GUID: without a brace the kind stays kNone, unlike for materials.
        if (brace == std::string::npos || brace < prefix)
            return;
        m_kind = kObject;
        m_guid = libraryId.substr(brace);
        // An object id without a name is still a valid object with a GUID; its name and category
        // stay empty.
        if (brace == prefix)
            return;
        m_fullName = libraryId.substr(prefix, brace - prefix);
        splitFullName();
    } else if (startsWith(libraryId, mCategoryPrefix)) {
        m_kind = kCategory;
        m_fullName = libraryId.substr(std::strlen(mCategoryPrefix));
        // The bare prefix stands for the root category.
        if (m_fullName.empty())
            m_fullName = "/";
        m_categoryPath = m_fullName;
        m_name = m_fullName == "/" ? "/" : lastComponent(m_fullName);
    }
}

void CMaterialObjectGuidHelper::splitFullName() {
    m_name = lastComponent(m_fullName);
    const size_t slash = m_fullName.rfind('/');
    m_categoryPath = slash == std::string::npos ? std::string() : m_fullName.substr(0, slash);
    // Both "Oak" and "/Oak" belong to the root "/"; an empty full name keeps an empty category.
    if (m_categoryPath.empty() && !m_fullName.empty())
        m_categoryPath = "/";
}

std::string CMaterialObjectGuidHelper::createMaterialFullNameGuid(const std::string& fullName,
                                                                  const std::string& materialId) {
    if (fullName.empty())
        return std::string();
    if (!getGuidFromString16(materialId.c_str(), nullptr))
        return mMaterialPrefix + fullName;
    return mMaterialPrefix + fullName + materialId;
}

std::string CMaterialObjectGuidHelper::createObjectFullNameGuid(const std::string& fullName, const std::string& guid) {
    return mObjectPrefix + fullName + guid;
}

std::string CMaterialObjectGuidHelper::createCategoryPrefixGuid(const std::string& categoryPath) {
    return mCategoryPrefix + categoryPath;
}

} // namespace zelkcore
