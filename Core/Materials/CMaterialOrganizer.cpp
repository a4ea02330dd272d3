/*
 * Ties the material library to Ogre and answers questions about its categories and materials. The
 * constructor registers the organizer as listener with Ogre's serializer and managers, and the
 * destructor takes it off the managers again before clearing its own tables. Category queries go
 * through the tree inherited from CBaseOrganizer, with the favorites category treated specially.
 * The static helpers work on single Ogre materials and their names; attributes Ogre does not store
 * are kept beside it in CMaterialAttributes, so cloning or removing a material has to update them
 * too.
 */
#include "Core/Materials/CMaterialOrganizer.h"

#include <OgreMaterialManager.h>
#include <OgreScriptCompiler.h>

#include <algorithm>
#include <OgrePass.h>
#include <OgrePixelFormat.h>
#include <OgreTexture.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "Core/Commands/Undo/CUndoStack.h"
#include "Core/Library/CLibraryCommands.h"
#include "Core/Library/CLibraryOrganizer.h"
#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/Data/CXData.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialAttributes.h"
#include "Core/Materials/CMaterialUtils.h"

namespace zelkcore {

CMaterialOrganizer::CMaterialOrganizer()
    : m_serializer(std::make_unique<Ogre::MaterialSerializer>()), m_contentGroupName(CGlobals::getContentGroupName()) {
    m_serializer->addListener(this);
    if (const CGlobals* globals = CGlobals::getSingleton()) {
        const int type = globals->APGetMaterialPreviewType();
        // A stored value outside the enum's range is ignored and the default preview type stays.
        if (type >= MPT_Sphere && type <= MPT_Flat)
            m_previewType = EMaterialPreviewType(type);
    }
    // The legacy names that an earlier start wrote to the user's scripts: content of those old
    // names must not be converted again before the user's scripts are read.
    std::vector<std::string> names;
    const std::string scripts = CResourceLocator::constructUserPath(CResourceLocator::MaterialScripts, ".");
    CXFileManager::contentsOfDirectoryAtPath(scripts, names);
    for (const std::string& name : names) {
        if (!CXFileManager::hasPathExtension(name, "zelk_material", false))
            continue;
        const std::shared_ptr<CXData> data = CXData::dataWithContentsOfFile((scripts + "/" + name).c_str());
        if (!data)
            continue;
        for (std::string& legacy : legacyNamesInScript(std::string(static_cast<const char*>(data->bytes()), data->length())))
            m_userLegacyNames.insert(std::move(legacy));
    }
    if (Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr()) {
        const Ogre::StringVector& patterns = compilers->getScriptPatterns();
        // The script manager can outlive an organizer, so the pattern is added only if it is not
        // there yet.
        if (std::find(patterns.begin(), patterns.end(), "*.zelk_material") == patterns.end())
            compilers->addScriptPattern("*.zelk_material");
        // Ogre holds a single script compiler listener, so this replaces one set earlier.
        compilers->setListener(this);
    }
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->addResourceGroupListener(this);
    // The lighting schemes take the engine's scheme indices 1 to 5, so that an index names a scheme.
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr()) {
        for (unsigned short i = 1; i < kSchemeCount; ++i) {
            // Ogre hands out the next free index when a scheme name is first asked for, and 0
            // belongs to its default scheme. The names must therefore be asked for in array order
            // and before any other scheme is registered; otherwise the assertion fires.
            const unsigned short materialSchemeIndex = materials->_getSchemeIndex(m_saMaterialSchemeNames[i]);
            CX_SOFT_ASSERT(materialSchemeIndex == i);
        }
        materials->addListener(this);
    }
}

// The singletons are looked up again and tested, since parts of the engine may already be gone
// when the organizer is destroyed.
CMaterialOrganizer::~CMaterialOrganizer() {
    if (Ogre::ScriptCompilerManager* compilers = Ogre::ScriptCompilerManager::getSingletonPtr())
        if (compilers->getListener() == this)
            compilers->setListener(nullptr);
    if (Ogre::ResourceGroupManager* groups = Ogre::ResourceGroupManager::getSingletonPtr())
        groups->removeResourceGroupListener(this);
    if (Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr())
        materials->removeListener(this);
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_previewQueue.clear();
    }
    m_parsedMaterials.clear();
    m_deferredLegacyMaterials.clear();
    m_importedMaterials.clear();
    CMaterialAttributes::clear();
}

CMaterialOrganizer* CMaterialOrganizer::getOrganizer() {
    CGlobals* globals = CGlobals::getSingleton();
    // Null also once Ogre has shut down, even while the globals still exist, so callers must test
    // the result.
    return globals && isOgreAlive() ? globals->getMaterialOrganizer() : nullptr;
}

bool CMaterialOrganizer::addCategory(const std::string& path) {
    // A path without any parts or one already present adds nothing and returns false.
    if (splitPath(path).empty() || isPresentCategory(path))
        return false;
    const std::string noId;
    CAddVisitor adder(path, noId, std::string(), 0, true, -1, false);
    m_root->visit(&adder, kEntering);
    return true;
}

void CMaterialOrganizer::init() { setupFavoritesCategory(); }

CUndoStack* CMaterialOrganizer::getUndoManager() {
    if (!m_undoManager)
        m_undoManager = std::make_unique<CUndoStack>();
    return m_undoManager.get();
}

// Made on first use and bound to the stack from getUndoManager, so that stack is where its edits
// can be undone. getCommands builds its counterpart with a null stack.
CLibraryCommands* CMaterialOrganizer::getUndoCommands() {
    if (!m_undoCommands)
        m_undoCommands = std::make_unique<CLibraryCommands>(CLibraryOrganizer::getOrganizer(), getUndoManager());
    return m_undoCommands.get();
}

CLibraryCommands* CMaterialOrganizer::getCommands() {
    if (!m_commands)
        m_commands = std::make_unique<CLibraryCommands>(CLibraryOrganizer::getOrganizer(), nullptr);
    return m_commands.get();
}

bool CMaterialOrganizer::collectCategories(const std::string& path, std::vector<BasicItemInfo>& out,
                                           CollectingOption option) const {
    const bool result = CBaseOrganizer::collectCategories(path, out, option);
    // Favorites is looked for among the rows the base class collected. If it is not among them,
    // the list stays as it is whatever the option.
    const auto favorites = std::find_if(out.begin(), out.end(), [](const BasicItemInfo& row) {
        return row.m_path == m_saFavoritesCategoryPath;
    });
    if (favorites == out.end())
        return result;
    if (option == 1)
        out.erase(favorites);
    else if (option == 2)
        std::rotate(out.begin(), favorites, favorites + 1);
    return result;
}

bool CMaterialOrganizer::isUserCategory(const std::string& path, bool& isUser) const {
    if (!CBaseOrganizer::isUserCategory(path, isUser))
        return false;
    // Matches only a path whose single part is the favorites category; a category below it keeps
    // the base class's answer. The return value tells whether the base class could answer, not
    // whether the category is the user's.
    if (splitPath(path) == std::vector<std::string>{m_saFavoritesCategoryPath})
        isUser = false;
    return true;
}

bool CMaterialOrganizer::getCategoryMaterials(const std::string& path,
                                              std::vector<CObjPointer<CMaterialItem>>& out) const {
    out.clear();
    const CCategoryItem* category = findCategoryWithId(path);
    if (!category)
        return false;
    // The item list holds the subcategories first, so counting starts behind them. Whoever inserts
    // into m_items must keep that order, or materials would be skipped. Entries that are not
    // materials are passed over.
    for (size_t i = category->countCategories(); i < category->m_items.size(); ++i)
        if (auto* item = dynamic_cast<CMaterialItem*>(category->m_items[i].get()))
            out.emplace_back(item);
    // True with an empty list means a category without materials; false means there is no such
    // category.
    return true;
}

bool CMaterialOrganizer::getItemsInfoForCategory(const std::string& path, std::vector<BasicItemInfo>& out) const {
    out.clear();
    std::vector<CObjPointer<CMaterialItem>> items;
    if (!getCategoryMaterials(path, items))
        return false;
    for (const CObjPointer<CMaterialItem>& item : items)
        out.emplace_back(item->m_guid, item->m_name, item->m_name, path + "/" + item->m_name,
                         isMaterialEditable(item->m_guid));
    return true;
}

// The index counts the materials alone, in the order of getItemsInfoForCategory. The list is
// collected anew on each call, so for a whole category that method is cheaper. On failure the
// output is left untouched.
bool CMaterialOrganizer::getItemInfoInCategoryAtIndex(const std::string& path, int index, BasicItemInfo& out) const {
    std::vector<CObjPointer<CMaterialItem>> items;
    if (!getCategoryMaterials(path, items) || index < 0 || size_t(index) >= items.size())
        return false;
    const CMaterialItem* item = items[size_t(index)].get();
    out = BasicItemInfo(item->m_guid, item->m_name, item->m_name, path + "/" + item->m_name,
                        isMaterialEditable(item->m_guid));
    return true;
}

void CMaterialOrganizer::clearMaterialExportQueue(bool flush) {
    // Parsed and deferred materials are dealt with before the queue is closed off by the call with
    // an empty name.
    reportParsedMaterials();
    settleDeferredLegacyMaterials();
    std::shared_ptr<CXData> data;
    std::string fileName;
    queueMaterialForExport(std::string(), data, fileName);
    if (flush)
        writeQueued(data, fileName);
}

std::string CMaterialOrganizer::getPreviewsPath() { return CResourceLocator::getUserResourcePath() + "/Materials Previews"; }

// Tries three sources in turn: the stored attributes, the first texture that loads, and one metre
// as the fallback. The second can load textures, so the call may be slow for a material without a
// stored size.
Ogre::Vector2 CMaterialOrganizer::getMaterialTileSize(const Ogre::MaterialPtr& material) {
    // Tile sizes are kept as texture placements keep them: the displayed size in metres times
    // 0.01, so one metre to the tile is 0.01.
    const Ogre::Vector2 oneMetre(0.01f, 0.01f);
    if (!material)
        return oneMetre;
    if (const CMaterialAttributes* attributes = CMaterialAttributes::find(material.get()))
        if (attributes->m_tileSizeU >= 0.001f && attributes->m_tileSizeV >= 0.001f)
            return Ogre::Vector2(attributes->m_tileSizeU, attributes->m_tileSizeV);
    // Without a stored size the first texture that loads decides: 100 pixels make one metre.
    CGlobals* globals = CGlobals::getSingleton();
    if (globals && isOgreAlive()) {
        for (const Ogre::Technique* technique : material->getTechniques())
            for (const Ogre::Pass* pass : technique->getPasses())
                for (const Ogre::TextureUnitState* unit : pass->getTextureUnitStates()) {
                    const std::string& name = unit->getTextureName();
                    // Shadow textures are skipped because their size says nothing about the
                    // material's surface.
                    if (name.empty() || CMaterialUtils::isShadowTextureUnit(unit))
                        continue;
                    const Ogre::TexturePtr texture =
                        globals->loadTexture(name, Ogre::TEX_TYPE_2D, Ogre::MIP_DEFAULT, 1.0f, false, Ogre::PF_UNKNOWN,
                                             material->getGroup());
                    // A texture that fails to load does not end the search; the next unit is
                    // tried.
                    if (!texture)
                        continue;
                    if (texture->getWidth() >= 1 && texture->getHeight() >= 1)
                        return Ogre::Vector2(float(texture->getWidth()) * 0.0001f,
                                             float(texture->getHeight()) * 0.0001f);
                    return oneMetre;
                }
    }
    return oneMetre;
}

bool CMaterialOrganizer::cloneMaterialWithNoCulling(const std::string& name, const std::string& wanted) {
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    // An existing material of the wanted name is taken as it is, without looking at the source or
    // its culling. Repeated calls thus make one copy. The material manager must be running, as it
    // is not tested here.
    if (materials.resourceExists(wanted, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
        return true;
    const Ogre::MaterialPtr source =
        materials.getByName(name, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
    if (!source)
        return false;
    const Ogre::MaterialPtr copy = source->clone(wanted);
    // Ogre's clone knows nothing of the attributes kept outside the material, so they are copied
    // separately.
    CMaterialAttributes::copy(source.get(), copy.get());
    // Both the hardware and the software culling are turned off; either one left on could still
    // drop faces seen from behind.
    copy->setCullingMode(Ogre::CULL_NONE);
    copy->setManualCullingMode(Ogre::MANUAL_CULL_NONE);
    return true;
}


// The identifier "Oak" with the GUID "{1}" and plane type 2 gives "Oak/{1}_2/_reflection";
// cutReflectionSuffix turns that back into "Oak".
std::string CMaterialOrganizer::addReflectionSuffix(const std::string& identifier, const std::string& guid,
                                                    int planeType) {
    return identifier + "/" + guid + "_" + std::to_string(planeType) + "/_reflection";
}


bool CMaterialOrganizer::cutReflectionSuffix(std::string& name) {
    static const std::string suffix = "/_reflection";
    // The suffix alone is 12 characters long, so a shorter name cannot contain it.
    if (name.size() < 12)
        return false;
    const size_t at = name.rfind(suffix);
    if (at == std::string::npos)
        return false;
    // The plane part before the suffix: "/<guid>_<digit>" or "/<digit>".
    const size_t slash = at == 0 ? std::string::npos : name.rfind('/', at - 1);
    // Everything from the slash before the suffix is dropped, including any text behind the
    // suffix. Without such a slash only the suffix goes: "Oak/_reflection" becomes "Oak".
    name.resize(slash == std::string::npos ? at : slash);
    return true;
}

// Works on a copy and returns the name unchanged when it has no reflection suffix, so it can be
// called on any material name.
std::string CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(const std::string& name) {
    std::string base = name;
    cutReflectionSuffix(base);
    return base;
}

// Removes the suffix once and only at the very end; the size test keeps the start position of the
// comparison from wrapping below zero.
void CMaterialOrganizer::cutSuffix(std::string& text, const std::string& suffix) {
    if (!suffix.empty() && text.size() >= suffix.size() &&
        text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
        text.resize(text.size() - suffix.size());
}


void CMaterialOrganizer::destroyRemoveOgreMaterial(Ogre::MaterialPtr& material) {
    if (!material)
        return;
    // The attributes are found by the material's address, so they go while that address is still
    // valid. A leftover entry could be picked up by a later material placed at the same address.
    CMaterialAttributes::erase(material.get());
    Ogre::MaterialManager::getSingleton().remove(material);
    // Drops the caller's own reference too; the material itself lives on while others still hold
    // it.
    material.reset();
}


// Looks at the first texture unit of the first textured pass in each technique; one hit is enough.
bool CMaterialOrganizer::hasMaterialTextureAlpha(const Ogre::MaterialPtr& material) {
    if (!material)
        return false;
    for (const Ogre::Technique* technique : material->getTechniques()) {
        for (const Ogre::Pass* pass : technique->getPasses()) {
            if (pass->getNumTextureUnitStates() == 0)
                continue;
            // Marked as an alpha texture (sprites of transparent pictures), asked for in a format
            // with alpha, or loaded in one.
            const Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
            if (isTextureUnitMarkedAlpha(*unit) || Ogre::PixelUtil::hasAlpha(unit->getDesiredFormat()))
                return true;
            if (unit->getNumFrames() > 0) {
                const Ogre::TexturePtr texture = unit->_getTexturePtr();
                // A texture that is not loaded does not count, so the answer can change from false
                // to true once it is.
                if (texture && texture->isLoaded() && Ogre::PixelUtil::hasAlpha(texture->getFormat()))
                    return true;
            }
            // Later passes of this technique are not examined; the search goes on with the next
            // technique.
            break;
        }
    }
    return false;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
// This and the setter below wrap Ogre's deprecated alpha flag, so the warning needs silencing in
// this one place only.
bool CMaterialOrganizer::isTextureUnitMarkedAlpha(const Ogre::TextureUnitState& unit) { return unit.getIsAlpha(); }

void CMaterialOrganizer::markTextureUnitAlpha(Ogre::TextureUnitState& unit, bool alpha) { unit.setIsAlpha(alpha); }
#pragma GCC diagnostic pop

} // namespace zelkcore
