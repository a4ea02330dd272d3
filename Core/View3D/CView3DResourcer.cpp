#include "Core/View3D/CView3DResourcer.h"

#include "Core/Foundation/System/CXLogMessage.h"

#include <OgreRenderSystem.h>
#include <OgreRenderWindow.h>
#include <OgreRoot.h>

namespace zelkcore {

CView3DResourcer::CView3DResourcer() = default;

CView3DResourcer::~CView3DResourcer() = default;

void CView3DResourcer::setCurrent3DTool(E3DTool) {}

bool CView3DResourcer::initFirst3DWindow() {
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    Ogre::RenderSystem* renderSystem = root ? root->getRenderSystem() : nullptr;
    if (!renderSystem)
        return false;
    try {
        Ogre::NameValuePairList params{{"hidden", "true"}};
        // A window made by hand does not take the render system's options; the anti-aliasing that
        // start-up chose is passed on.
        const Ogre::ConfigOptionMap& options = renderSystem->getConfigOptions();
        if (auto fsaa = options.find("FSAA"); fsaa != options.end()) {
            // "4" or "4 <hint>": the sample count and the driver's quality hint.
            const Ogre::String& value = fsaa->second.currentValue;
            const size_t blank = value.find(' ');
            params["FSAA"] = value.substr(0, blank);
            if (blank != Ogre::String::npos)
                params["FSAAHint"] = value.substr(blank + 1);
        }
        return root->createRenderWindow("OGRE Render Window", 32, 32, false, &params) != nullptr;
    } catch (const Ogre::Exception& e) {
        CXLogOgreException("Core/CView3DResourcer", __LINE__, e.getDescription().c_str());
    } catch (const std::exception& e) {
        CXLogStdException("Core/CView3DResourcer", __LINE__, e.what());
    }
    return false;
}

} // namespace zelkcore
