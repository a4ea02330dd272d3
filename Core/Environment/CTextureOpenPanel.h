#pragma once

#include "Core/Environment/CGlobals.h"

#include <string>

namespace zelkcore {

// Shows the panel through the handler installed with `CGlobals::setTextureOpenPanelHandler`;
// false without a handler or when the user cancels.
bool runTextureOpenPanel(const CGlobals::TextureOpenPanel& panel, std::string& chosenPath);

} // namespace zelkcore
