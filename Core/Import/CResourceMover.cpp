#include "Core/Import/CResourceMover.h"

#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Materials/CMaterialOrganizer.h"
#include "Core/Serialization/CRootSerializerClients.h"
#include "Core/Serialization/CZippedXmlSerializer.h"

#include <OgreMaterial.h>

#include <algorithm>
#include <OgrePass.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

namespace zelkcore {

namespace {

using RL = CResourceLocator;

// Moves the temporary copy of a resource, when there is one, to its permanent place.
bool moveFromTemp(int type, const std::string& name) {
    if (!RL::isSafeResourceName(name))
        return false;
    const std::string temporary = RL::getTempUserPath(type, name);
    if (temporary.empty() || !CXFileManager::fileExistsAtPath(temporary))
        return false;
    const std::string permanent = RL::constructUserPath(type, name);
    CXFileManager::createParentDirectoryForPath(permanent);
    if (CXFileManager::fileExistsAtPath(permanent))
        CXFileManager::removeItemAtPath(permanent);
    return CXFileManager::moveItemAtPathToPath(temporary, permanent);
}

template <class Each> void forEachTextureName(const Ogre::MaterialPtr& material, Each each) {
    for (Ogre::Technique* technique : material->getTechniques())
        for (Ogre::Pass* pass : technique->getPasses())
            for (Ogre::TextureUnitState* unit : pass->getTextureUnitStates())
                for (unsigned frame = 0; frame < unit->getNumFrames(); ++frame)
                    each(unit->getFrameTextureName(frame));
}

} // namespace

void CResourceMover::findAndMoveTempResourcesToPermanentFolder(const std::shared_ptr<CXData>& data) {
    const std::string& user = RL::getUserResourcePath();
    if (!data || user.empty())
        return;
    for (const char* folder : {"/Images", "/Materials", "/Materials/scripts", "/Materials/textures", "/Meshes"})
        CXFileManager::createDirectoryAtPath(user + folder, false);
    CObjPointer<CRootSerializer> reader = CZippedXmlSerializer::createDocumentReader(data, CRootSerializer::SM_Reader);
    if (!reader)
        return;
    std::vector<std::string> images;
    std::vector<std::string> meshes;
    CRootSerializerClients::getRepresentationName(data, &images, false, &meshes);
    moveRepresentationsFromTempToPermanentFolder(images, meshes);
    std::set<std::string> ids;
    CRootSerializerClients::fetchMaterialsIds(*reader, ids);
    moveMaterialsFromTempToPermanentFolder(ids);
}

void CResourceMover::moveRepresentationsFromTempToPermanentFolder(const std::vector<std::string>& images,
                                                                  const std::vector<std::string>& meshes) {
    for (const std::string& image : images)
        moveFromTemp(RL::Images, image);
    for (const std::string& mesh : meshes) {
        if (!moveFromTemp(RL::Meshes, mesh))
            continue;
        for (const char* suffix : {".lod0config", ".lod"})
            moveFromTemp(RL::Meshes, mesh + suffix);
    }
}

void CResourceMover::moveMaterialsFromTempToPermanentFolder(const std::set<std::string>& ids) {
    CMaterialOrganizer* organizer = CMaterialOrganizer::getOrganizer();
    if (!organizer)
        return;
    for (const std::string& id : ids) {
        const Ogre::MaterialPtr material =
            organizer->getMaterialById(CMaterialOrganizer::getMaterialIdWithoutReflectionSuffix(id));
        if (!material)
            continue;
        const std::string script = CXFileManager::lastPathComponent(material->getOrigin());
        const std::string temporary = script.empty() ? std::string() : RL::getTempUserPath(RL::MaterialScripts, script);
        if (!temporary.empty() && RL::isSafeResourceName(script)) {
            const std::string permanent = RL::constructUserPath(RL::MaterialScripts, script);
            if (!CXFileManager::fileExistsAtPath(permanent))
                CXFileManager::moveItemAtPathToPath(temporary, permanent);
        }
        forEachTextureName(material, [](const std::string& name) { moveFromTemp(RL::Textures, name); });
    }
}

void CResourceMover::moveMaterialTexturesFromTempToPermanentFolder(const std::string& materialId) {
    std::vector<std::string> names;
    copyOrMoveMaterialTexturesFromTempToPermanentFolder(false, materialId, names);
}

void CResourceMover::copyMaterialTexturesFromTempToPermanentFolder(const std::string& materialId,
                                                                   std::vector<std::string>& names) {
    copyOrMoveMaterialTexturesFromTempToPermanentFolder(true, materialId, names);
}

void CResourceMover::copyOrMoveMaterialTexturesFromTempToPermanentFolder(bool copy, const std::string& materialId,
                                                                         std::vector<std::string>& names) {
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
