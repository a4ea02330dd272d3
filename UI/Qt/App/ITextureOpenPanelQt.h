#pragma once

namespace quillo {

// Puts the program's own panel behind the core's texture open panel (a missing texture file, a
// folder with a model's textures); `uninstallTextureOpenPanel` takes it away before the
// application object goes.
void installTextureOpenPanel();
void uninstallTextureOpenPanel();

} // namespace quillo
