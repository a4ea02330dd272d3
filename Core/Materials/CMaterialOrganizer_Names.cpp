// Small operations of the catalog on names and whole materials: user copies under a new name,
// the full-name and legacy-name lists, pass-by-pass comparison and the category menu.
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXLogMessage.h"

namespace zelkcore {

namespace {

// Largest difference per channel at which two colours still count as equal. It is absolute and the
// limit itself passes.
constexpr float kColourTolerance = 1e-6f;
// Absolute limit for plain floats, not scaled to their size. From 2 upwards neighbouring floats
// lie further apart than this, so a shininess of 32 equals 32 and nothing else.
constexpr float kFloatTolerance = 1.1920929e-7f;

// A stored list: every name in double quotes, one blank between them.
std::string listOf(const std::vector<std::string>& names) {
    std::string text = CBaseOrganizer::quoteAndGlueStrings(names);
    // The glued text may end in a blank, and the stored form has none there. empty() is asked
    // first because back() on an empty string is undefined.
    if (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Compares channel by channel, alpha included. A NaN in either colour makes the comparison fail,
// so the colours count as different.
bool colourValueEqual(const Ogre::ColourValue& a, const Ogre::ColourValue& b) {
    return std::fabs(a.r - b.r) <= kColourTolerance && std::fabs(a.g - b.g) <= kColourTolerance &&
           std::fabs(a.b - b.b) <= kColourTolerance && std::fabs(a.a - b.a) <= kColourTolerance;
}

bool near(float a, float b) { return std::fabs(a - b) <= kFloatTolerance; }

// Scale, rotation, scroll and texture name decide. The rotation is compared as raw radians, so a
// full turn counts as different from no turn.
bool textureUnitsDiffer(const Ogre::TextureUnitState& a, const Ogre::TextureUnitState& b) {
    return !near(a.getTextureUScale(), b.getTextureUScale()) || !near(a.getTextureVScale(), b.getTextureVScale()) ||
           !near(a.getTextureRotate().valueRadians(), b.getTextureRotate().valueRadians()) ||
           !near(a.getTextureUScroll(), b.getTextureUScroll()) || !near(a.getTextureVScroll(), b.getTextureVScroll()) ||
           a.getTextureName() != b.getTextureName();
}

// Compares the cheap pass settings first and the texture units after them, by position: the same
// units in another order make the passes differ.
bool passesDiffer(const Ogre::Pass& a, const Ogre::Pass& b) {
    if (a.getVertexColourTracking() != b.getVertexColourTracking() ||
        !colourValueEqual(a.getAmbient(), b.getAmbient()) || !colourValueEqual(a.getDiffuse(), b.getDiffuse()) ||
        !colourValueEqual(a.getSpecular(), b.getSpecular()) ||
        !colourValueEqual(a.getSelfIllumination(), b.getSelfIllumination()) ||
        !near(a.getShininess(), b.getShininess()) || a.getSourceBlendFactor() != b.getSourceBlendFactor() ||
        a.getDestBlendFactor() != b.getDestBlendFactor() ||
        a.isAlphaToCoverageEnabled() != b.isAlphaToCoverageEnabled() ||
        a.getDepthWriteEnabled() != b.getDepthWriteEnabled() ||
        a.getAlphaRejectFunction() != b.getAlphaRejectFunction() ||
        a.getAlphaRejectValue() != b.getAlphaRejectValue())
        return true;
    // Running to the larger count lets the loop reach the index where one pass has run out. With 1
    // and 2 units, i = 1 exists in one pass alone and the result is true.
    const size_t units = std::max(a.getNumTextureUnitStates(), b.getNumTextureUnitStates());
    for (size_t i = 0; i < units; ++i) {
        if (i >= a.getNumTextureUnitStates() || i >= b.getNumTextureUnitStates())
            return true;
        if (textureUnitsDiffer(*a.getTextureUnitState(i), *b.getTextureUnitState(i)))
            return true;
    }
    return false;
}

} // namespace

// Exports the material to script text, puts the new name into its header, imports that text as a
// new material and writes the registered copy to the user's script folder. id receives the
// identifier under which the copy is registered.
bool CMaterialOrganizer::createAndSaveUserMaterialWithName(const Ogre::MaterialPtr& material, const std::string& name,
                                                           std::string& id) {
    if (!material || name.empty())
        return false;
    // The copy is exported without the original's names, so it registers under the new one only.
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    // The name lists are emptied on the caller's own material for the export, so its attributes
    // are kept here and put back right after it, before the result is examined. A failed export
    // therefore leaves the material as it was.
    const CMaterialAttributes kept = attributes;
    attributes.m_fullNames.clear();
    attributes.m_legacyNames.clear();
    CMaterialAttributes::set(material.get(), attributes);
    std::string text;
    const bool exported = exportMaterialToString(material, text);
    CMaterialAttributes::set(material.get(), kept);
    if (!exported)
        return false;
    // The name is looked for in the header, after "material ": a name that also occurs in a
    // keyword or a value before it ("mat", "pass") would otherwise cut the script there. The
    // writer quotes names, so the quotes of the old one go and the new name is quoted instead.
    const std::string& old = material->getName();
    size_t after = std::string::npos;
    // The quoted form is tried first and the bare form only if no quoted header was found. Both
    // include the keyword, so "after" ends up just behind the name, and behind its closing quote
    // if there is one.
    for (const std::string& header : {"material \"" + old + "\"", "material " + old}) {
        // A match that is not a header does not end the search, which goes on one character
        // further.
        for (size_t at = text.find(header); at != std::string::npos; at = text.find(header, at + 1)) {
            const size_t end = at + header.size();
            // A header of its own: at a line's start, and the name not merely the start of a longer one.
            const bool starts = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
            // A bare name must be followed by the end of the text, a blank or "{". Without this
            // the header of "Oak" would also match "material Oak2". A quoted header is already
            // closed by its quote.
            const bool ends = end == text.size() || std::isspace(static_cast<unsigned char>(text[end])) ||
                              text[end] == '{' || header.back() == '"';
            if (starts && ends) {
                after = end;
                break;
            }
        }
        if (after != std::string::npos)
            break;
    }
    if (after == std::string::npos)
        return false;
    // Text before the found header is dropped and the body is taken over unchanged: material "Oak"
    // {...} becomes material "User/Oak 2" {...}.
    const std::string script = "material \"" + name + "\"" + text.substr(after);
    // A full name holds "/" between its parts: the stream is named by a plain file name.
    std::string stream = name;
    // "User/Oak:1" becomes "User_Oak_1". The cast matters where char is signed, as bytes from 0x80
    // up would otherwise be negative and be replaced too.
    for (char& c : stream)
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (!importMaterialsFromData(CXData::dataWithBytes(script.data(), script.size()),
                                 stream + m_saMaterialFileExtension, false))
        return false;
    // The import may register the material under an id that differs from its name, so the id is
    // looked up by name, and the name itself serves where no entry exists.
    const auto known = m_materialIdsByName.find(name);
    id = known != m_materialIdsByName.end() ? known->second : name;
    const Ogre::MaterialPtr copy = getMaterialById(id);
    if (!copy)
        return false;
    // The copy takes over the flags in the script. A copy of a read-only material has to lose that
    // flag to be a user's material.
    CMaterialAttributes copied = CMaterialAttributes::get(copy.get());
    copied.m_flags &= ~uint32_t(CMaterialAttributes::kReadOnly);
    CMaterialAttributes::set(copy.get(), copied);
    const std::string origin = id + m_saMaterialFileExtension;
    copy->_notifyOrigin(origin);
    // The file is written from the registered copy, after its flag and origin are set, and not
    // from the edited text above.
    std::string written;
    if (!exportMaterialToString(copy, written))
        return false;
    const std::string path = CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, origin);
    // id is already filled at this point, so after a failed write the caller still holds the id of
    // a copy that exists in memory.
    if (!CXData::dataWithBytes(written.data(), written.size())->writeToFile(path.c_str(), true)) {
        CXLogMessage(0, "CMaterialOrganizer: the material script %s could not be written", path.c_str());
        return false;
    }
    return true;
}

// Returns false and changes nothing if the material is null or already has the name in its
// full-name list. Otherwise the new name takes the place of oldName, or goes to the end of the
// list if oldName is null or not in it.
bool CMaterialOrganizer::addOrReplaceMaterialName(const Ogre::MaterialPtr& material, const std::string& name,
                                                  const std::string* oldName, bool alsoLegacy) {
    if (!material)
        return false;
    CMaterialAttributes attributes = CMaterialAttributes::get(material.get());
    std::vector<std::string> full = splitQuotedList(attributes.m_fullNames);
    if (std::find(full.begin(), full.end(), name) != full.end())
        return false;
    bool replaced = false;
    // With the list "Oak" "Ash", oldName Ash and name Elm, the result is "Oak" "Elm": the position
    // in the list is kept.
    if (oldName) {
        if (auto found = std::find(full.begin(), full.end(), *oldName); found != full.end()) {
            *found = name;
            attributes.m_fullNames = listOf(full);
            replaced = true;
        }
        // The legacy list is handled apart from the full names. A hit in it alone does not set
        // "replaced", so the name is then still appended to the full names.
        if (alsoLegacy) {
            std::vector<std::string> legacy = splitQuotedList(attributes.m_legacyNames);
            if (auto found = std::find(legacy.begin(), legacy.end(), *oldName); found != legacy.end()) {
                *found = name;
                attributes.m_legacyNames = listOf(legacy);
            }
        }
    }
    if (!replaced)
        attributes.m_fullNames += " \"" + name + "\"";
    // The edits so far were made on a local copy of the attributes, and this call stores them in
    // the material.
    CMaterialAttributes::set(material.get(), attributes);
    return true;
}

// Returns 0 for equal and 1 for different; the result gives no order to sort by. The arguments are
// not interchangeable: a first material with 3 techniques can equal a second with 1, while the
// reverse call returns 1 at t = 1.
int CMaterialOrganizer::compareMaterials(const Ogre::MaterialPtr& first, const Ogre::MaterialPtr& second) {
    // Two null pointers are equal, and one null pointer differs from any material.
    if (!first || !second)
        return first == second ? 0 : 1;
    // Techniques the first material has beyond the second's do not count.
    for (size_t t = 0; t < second->getNumTechniques(); ++t) {
        if (t >= first->getNumTechniques())
            return 1;
        const Ogre::Technique* a = first->getTechnique(t);
        const Ogre::Technique* b = second->getTechnique(t);
        const size_t passes = std::max(a->getNumPasses(), b->getNumPasses());
        for (size_t p = 0; p < passes; ++p) {
            if (p >= a->getNumPasses() || p >= b->getNumPasses())
                return 1;
            if (passesDiffer(*a->getPass(p), *b->getPass(p)))
                return 1;
        }
    }
    return 0;
}

// Rows with an empty item and -1 divide the menu. The rows A, Favorites, B come out as Favorites,
// divider, A, B, divider. Without a favorites row only the closing divider is added.
bool CMaterialOrganizer::collectCategoriesForMenu(std::vector<std::pair<BasicItemInfo, int>>& out) const {
    collectAllCategoriesAsPlainList("/", out);
    out.emplace_back(BasicItemInfo(), -1);
    const auto favorites = std::find_if(out.begin(), out.end(), [](const std::pair<BasicItemInfo, int>& row) {
        return row.first.m_path == m_saFavoritesCategoryPath;
    });
    if (favorites != out.end()) {
        // The row is copied out first, because erase ends the life of the element and makes the
        // iterator invalid.
        std::pair<BasicItemInfo, int> row = *favorites;
        out.erase(favorites);
        row.second = 0;
        out.insert(out.begin(), {std::move(row), {BasicItemInfo(), -1}});
    }
    return true;
}

} // namespace zelkcore
