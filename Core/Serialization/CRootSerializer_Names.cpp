// The names of the resources a document references, gathered by the records while they write.

#include "Core/Serialization/CRootSerializer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace zelkcore {

namespace {

// Returns true only when the name is new to the list. The list must be sorted already: lower_bound
// finds both a duplicate and the place to insert.
bool addSorted(const std::string& name, std::vector<std::string>& list) {
    if (name.empty())
        return false;
    const auto it = std::lower_bound(list.begin(), list.end(), name);
    if (it != list.end() && *it == name)
        return false;
    list.insert(it, name);
    return true;
}

} // namespace

bool CRootSerializer::isValidResourceName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    // "C:name" is a path on the systems documents may come from.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    size_t start = 0;
    // The bound includes name.size() so that a trailing slash is seen: for "a/" the second round
    // starts at 2, the size, finds an empty part and refuses the name. "a/b" ends with start at 4,
    // past its size of 3.
    while (start <= name.size()) {
        const size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool CRootSerializer::addImageName(const std::string& name) {
    return isValidResourceName(name) && addSorted(name, m_imageNames);
}

bool CRootSerializer::addMeshName(const std::string& name) {
    return isValidResourceName(name) && addSorted(name, m_meshNames);
}

// A material name is no file path, so only empty and duplicate names are turned away.
bool CRootSerializer::addMaterialName(const std::string& name) { return addSorted(name, m_materialIds); }

} // namespace zelkcore
