/*
 * Keeps a mesh's level-of-detail setting in a small text file and brings loaded meshes up to date
 * after a change. Storing a setting replaces that file, deletes the mesh's .lod file and, on
 * request, reloads the .lod meshes the engine knows. The sign of the stored number is the only
 * record of the mode, and a missing file reads as ELM_None. Names must pass
 * LodMeshLoader::isPlainMeshName before a path is built from them.
 */
#include "Core/Library/CRepresentItem3D.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CResourceLocator.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Foundation/System/CXOgreLock.h"
#include "Core/Library/LodMeshLoader.h"
#include "Core/View3D/CSceneManager.h"

#include <OgreMeshManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>

#include <cmath>
#include <cstdio>

namespace zelkcore {

namespace {

constexpr const char* kLod0ConfigSuffix = ".lod0config";
constexpr const char* kLodSuffix = ".lod";

bool findMeshResource(const std::string& name, std::string* path) {
    return CResourceLocator::getResourceLocation(CResourceLocator::Meshes, name, path, CResourceLocator::SilentMiss);
}

void removeMeshResource(const std::string& name) {
    std::string path;
    if (findMeshResource(name, &path))
        CXFileManager::removeItemAtPath(path);
}

} // namespace

Lod0Setting CRepresentItem3D::getMeshLod0Value(const std::string& meshName) {
    std::string path;
    if (!LodMeshLoader::isPlainMeshName(meshName) || !findMeshResource(meshName + kLod0ConfigSuffix, &path))
        return {ELM_None, -1.0f};
    // Stays at 1 when the file cannot be opened or holds no finite number. So "-1" reads as
    // automatic, "0" as manual 0 and "abc" as manual 1.
    float value = 1.0f;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(file, " %g \n", &value) != 1 || !std::isfinite(value))
            value = 1.0f;
        std::fclose(file);
    }
    return {value < 0.0f ? ELM_Automatic : ELM_Manual, value};
}

void CRepresentItem3D::setMeshLod0Value(const std::string& meshName, const Lod0Setting& setting, bool reload) {
    // The name picks the files written and deleted: it may only name a file in the meshes folders.
    if (!LodMeshLoader::isPlainMeshName(meshName)) {
        CXLogMessage(0, "CRepresentItem3D: refused mesh name %s", meshName.c_str());
        return;
    }
    removeMeshResource(meshName + kLod0ConfigSuffix);
    if (setting.first == ELM_Automatic || setting.first == ELM_Manual) {
        float value = setting.second;
        // The sign has to agree with the mode, since getMeshLod0Value has nothing else to go by:
        // automatic 0.5 is written as -1, manual -0.5 as 0 and manual NaN as 1.
        if (setting.first == ELM_Automatic)
            value = value < 0.0f ? value : -1.0f;
        else
            value = std::isfinite(value) ? std::max(value, 0.0f) : 1.0f;
        char text[32];
        const int length = std::snprintf(text, sizeof text, "%g\n", double(value));
        const std::string path =
            CResourceLocator::getReadWriteLocationForResource(CResourceLocator::Meshes, meshName) + kLod0ConfigSuffix;
        if (!CXFileManager::createParentDirectoryForPath(path) ||
            !CXFileManager::writeToFileAtomically(path.c_str(), text, size_t(length)))
            CXLogMessage(0, "CRepresentItem3D: cannot write %s", path.c_str());
    }
    // Done for every setting, ELM_None included, and before the reload, so this file is gone by
    // the time the meshes load again.
    removeMeshResource(meshName + kLodSuffix);
    if (reload)
        reloadLodMeshes(meshName);
}

void CRepresentItem3D::reloadLodMeshes(const std::string& meshName) {
    if (!isOgreAlive() || !LodMeshLoader::isPlainMeshName(meshName))
        return;
    CXOgreLockGuard lock;
    for (const char* suffix : {".lod", ".lod.flipX"}) {
        Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().getByName(
            meshName + suffix, Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME);
        if (!mesh)
            continue;
        // Must be asked before the reload, which replaces the mesh data; scene managers are told
        // only when the answer differs afterwards.
        const bool compatible = isVolumeShadowCompatible(mesh);
        try {
            mesh->reload(Ogre::Resource::LF_PRESERVE_STATE);
        } catch (const std::exception& e) {
            // A mesh that fails to reload is logged and causes no notification, and the loop still
            // goes on to the other suffix.
            CXLogMessage(0, "CRepresentItem3D: cannot reload %s: %s", mesh->getName().c_str(), e.what());
            continue;
        }
        if (compatible == isVolumeShadowCompatible(mesh))
            continue;
        for (const auto& entry : Ogre::Root::getSingleton().getSceneManagers())
            if (auto* scene = dynamic_cast<CSceneManager*>(entry.second))
                scene->notifyShadowVolumeCompatibilityChanged(mesh);
    }
}

} // namespace zelkcore
