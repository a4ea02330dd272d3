#pragma once

namespace quillo {

// One row of a static tool table: the tool's button tag (unique within its view kind), its
// localisation uid and fallback title, its images, and the action that starts the tool for one
// use and the one that keeps it (empty for none), with the tool values they set (-1 for none).
struct IToolbarDoubleActionButtonInfo {
    int tag;
    const char* uid;
    const char* title;
    const char* buttonImage;
    const char* popoverImage;
    const char* action;
    int actionTool;
    const char* doubleAction;
    int doubleActionTool;
};

} // namespace quillo
