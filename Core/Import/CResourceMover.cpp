/*
 * Takes the images, meshes, materials and textures a document names out of the temporary user
 * folders and into the permanent ones. A document's data is opened as a reader, the reader yields
 * the names of its representations and materials, and the files behind those names are moved one
 * by one. The steps hand back a bool that turns false once a move fails, yet the remaining files
 * are still tried. Two further entry points handle the textures of a single material, by copy or
 * by move, and leave permanent files that already exist untouched.
 */
#include "Core/Import/CResourceMover.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZippedXmlSerializer.h"

#include <OgreMaterial.h>

#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace zelkcore {

namespace {

using RL = CResourceLocator;

// Nothing means there was no file to move or the name was refused; callers count it as success,
// and only Failed spoils their result.
enum class Move { Nothing, Moved, Failed };

// Moves the temporary copy of a resource, when there is one, to its permanent place. An existing
// permanent file is replaced in one step, so that a failed move loses neither of the two.
Move moveFromTemp(int type, const std::string& name) {
    if (!RL::isSafeResourceName(name))
        return Move::Nothing;
    const std::string temporary = RL::getTempUserPath(type, name);
    if (temporary.empty() || !CXFileManager::fileExistsAtPath(temporary))
        return Move::Nothing;
    const std::string permanent = RL::constructUserPath(type, name);
    CXFileManager::createParentDirectoryForPath(permanent);
    // The plain move serves only a free target; an occupied one goes to the rename below, which
    // replaces it and reports trouble through the error code instead of throwing.
    if (!CXFileManager::fileExistsAtPath(permanent))
        return CXFileManager::moveItemAtPathToPath(temporary, permanent) ? Move::Moved : Move::Failed;
    std::error_code error;
    std::filesystem::rename(temporary, permanent, error);
    if (error)
        CXLogMessage(CXLogTypeMessage, "CResourceMover cannot move %s: %s", temporary.c_str(), error.message().c_str());
    return error ? Move::Failed : Move::Moved;
}

// Calls back once per frame of each texture unit, so a unit with four frames gives four calls and
// a shared texture is named repeatedly. The material must not be null; callers check that first.
template <class Each> void forEachTextureName(const Ogre::MaterialPtr& material, Each each) {
    for (Ogre::Technique* technique : material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame)
                    each(unit->getFrameTextureName(frame));
}

} // namespace

bool CResourceMover::findAndMoveTempResourcesToPermanentFolder(const std::shared_ptr<CXData>& data) {
    const std::string& user = RL::getUserResourcePath();
    if (!data || user.empty())
        return true;
    // The parent folder comes before its subfolders. The script move further down does not create
    // its target folder itself, so it relies on these being there.
    for (const char* folder : {"/Images", "/Materials", "/Materials/scripts", "/Materials/textures", "/Meshes"})
        CXFileManager::createDirectoryAtPath(user + folder, false);
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    // Without a reader there is nothing to move, which counts as success.
    return !reader || findAndMoveTempResourcesToPermanentFolder(*reader);
}

bool CResourceMover::findAndMoveTempResourcesToPermanentFolder(CRootSerializer& reader) {
    std::vector<std::string> images;
    std::vector<std::string> meshes;
    CRootSerializerClients::getRepresentationName(reader, &images, false, &meshes);
    // The materials are moved even when a representation failed: each file that can be made
    // permanent is, and the caller learns that the whole was not.
    const bool representations = moveRepresentationsFromTempToPermanentFolder(images, meshes);
    std::set<std::string> ids;
    CRootSerializerClients::fetchMaterialsIds(reader, ids);
    const bool materials = moveMaterialsFromTempToPermanentFolder(ids);
    return representations && materials;
}

bool CResourceMover::moveRepresentationsFromTempToPermanentFolder(const std::vector<std::string>& images,
                                                                  const std::vector<std::string>& meshes) {
    bool whole = true;
    // The move stands left of && so that it still runs after an earlier failure; with the operands
    // swapped, the first failure would skip all later files.
    for (const std::string& image : images)
        whole = moveFromTemp(RL::Images, image) != Move::Failed && whole;
    for (const std::string& mesh : meshes) {
        const Move moved = moveFromTemp(RL::Meshes, mesh);
        if (moved == Move::Failed)
            whole = false;
        // The companion files follow only a mesh that was moved just now. For "a.mesh" these are
        // "a.mesh.lod0config" and "a.mesh.lod", and a missing one is no failure.
        if (moved != Move::Moved)
            continue;
        for (const char* suffix : {".lod0config", ".lod"})
            whole = moveFromTemp(RL::Meshes, mesh + suffix) != Move::Failed && whole;
    }
    return whole;
}

bool CResourceMover::moveMaterialsFromTempToPermanentFolder(const std::set<std::string>& ids) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!organizer)
        return true;
    bool whole = true;
    for (const std::string& id : ids) {
        // The suffix is stripped first, so an id with it and one without lead to the same
        // material; a second pass finds the files already moved.
        const Ogre::MaterialPtr material =
            organizer->getMaterialById(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(id));
        if (!material)
            continue;
        const std::string script = CXFileManager::lastPathComponent(material->getOrigin());
        const std::string temporary = script.empty() ? std::string() : RL::getTempUserPath(RL::MaterialScripts, script);
        if (!temporary.empty() && RL::isSafeResourceName(script)) {
            const std::string permanent = RL::constructUserPath(RL::MaterialScripts, script);
            // Unlike the textures, a script that already has a permanent file is not replaced, and
            // its temporary copy stays where it is.
            if (!CXFileManager::fileExistsAtPath(permanent) && !CXFileManager::moveItemAtPathToPath(temporary, permanent))
                whole = false;
        }
        forEachTextureName(material, [&](const std::string& name) {
            whole = moveFromTemp(RL::Textures, name) != Move::Failed && whole;
        });
    }
    return whole;
}

void CResourceMover::moveMaterialTexturesFromTempToPermanentFolder(const std::string& materialId) {
    std::vector<std::string> names;
    // The list of moved names is required by the shared routine and dropped here.
    copyOrMoveMaterialTexturesFromTempToPermanentFolder(false, materialId, names);
}

void CResourceMover::copyMaterialTexturesFromTempToPermanentFolder(const std::string& materialId,
                                                                   std::vector<std::string>& names) {
    copyOrMoveMaterialTexturesFromTempToPermanentFolder(true, materialId, names);
}

void CResourceMover::copyOrMoveMaterialTexturesFromTempToPermanentFolder(bool copy, const std::string& materialId,
                                                                         std::vector<std::string>& names) {
    // Cleared before the early return, so that a caller never sees old names when the material is
    // not found.
    names.clear();
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    const Ogre::MaterialPtr material = organizer ? organizer->getMaterialById(materialId) : Ogre::MaterialPtr();
    if (!material)
        return;
    forEachTextureName(material, [&](const std::string& name) {
        if (!RL::isSafeResourceName(name))
            return;
        const std::string temporary = RL::constructTempUserPath(RL::Textures, name);
        const std::string permanent = RL::constructUserPath(RL::Textures, name);
        // A texture used by two units is handled once: the first pass creates the permanent file
        // and the second stops here.
        if (!CXFileManager::fileExistsAtPath(temporary) || CXFileManager::fileExistsAtPath(permanent))
            return;
        CXFileManager::createParentDirectoryForPath(permanent);
        const bool done = copy ? CXFileManager::copyItemAtPathToPath(temporary, permanent)
                               : CXFileManager::moveItemAtPathToPath(temporary, permanent);
        if (done && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    });
}

} // namespace zelkcore
