#pragma once

#include <string>

namespace quillo {

// What the picture and model options ask of the save panel that shows them.
class IExportOptionsSavePanel {
public:
    virtual ~IExportOptionsSavePanel() = default;
    // The one type the panel offers, under `filter`; an empty extension stands for a folder that
    // the writer makes at the typed name.
    virtual void offerFileType(const std::string& filter, const std::string& extension) = 0;
    // A free name for the offered type: in the folder stored under `folderKey`, which becomes the
    // panel's folder, or in the panel's current folder when the key is null.
    virtual void proposeFreeName(const char* folderKey) = 0;
};

} // namespace quillo
