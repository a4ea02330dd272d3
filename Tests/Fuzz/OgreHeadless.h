#pragma once

// The engine started without a render system or a window, as far as its mesh reader and script
// compiler need it: buffers and textures live in memory. Once for the fuzzing process.
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreLogManager.h>
#include <OgreMaterialManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

namespace quillofuzz {

inline void startHeadlessEngine() {
    static bool started = [] {
        auto* logs = new Ogre::LogManager;
        logs->createLog("fuzz.log", true, false, true);
        auto* root = new Ogre::Root("", "", "");
        (void)root;
        new Ogre::DefaultHardwareBufferManager;
        new Ogre::DefaultTextureManager;
        Ogre::MaterialManager::getSingleton().initialise();
        return true;
    }();
    (void)started;
}

} // namespace quillofuzz
