#pragma once

#include <string>

namespace quillo {

// Selects the file in the desktop's file viewer through the file manager's D-Bus service
// ("org.freedesktop.FileManager1", ShowItems); without that service the file's folder is opened
// by the desktop. No shell is involved, so a path cannot run anything.
void revealFileInFileManager(const std::string& path);

} // namespace quillo
