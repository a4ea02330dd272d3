// Precompiled for targets that use the engine: the OGRE and Boost headers are the expensive ones.
#pragma once

#include <Ogre.h>
#include <OgreDefaultHardwareBufferManager.h>
#include <boost/optional.hpp>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>
