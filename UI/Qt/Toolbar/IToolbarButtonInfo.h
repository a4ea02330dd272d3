#pragma once

namespace quillo {

// One entry of a static tool table from which a segmented control is built: the localisation
// uid, the fallback title, the image and its alternative (empty for none), the window action
// the segment runs and the segment's tag.
struct IToolbarButtonInfo {
    const char* uid;
    const char* title;
    const char* imageName;
    const char* alternativeImageName;
    const char* action;
    int tag;
};

} // namespace quillo
