#pragma once

#include "Core/Commands/Undo/CUndoAction.h"

#include <memory>

namespace zelkcore {

class CProject;
class CXImage;

// The project's preview mode and custom picture, set together as one undoable change: undo puts
// back the mode and the picture it replaced (and redo the new ones again).
class CUndoActionSetThumbnail final : public CUndoAction {
public:
    CUndoActionSetThumbnail(CProject* project, int mode, std::shared_ptr<CXImage> image);
    void Invoke() override;

    // Sets both through the project's command object so that its undo manager records the old
    // pair; false without a project.
    static bool perform(CProject* project, int mode, const std::shared_ptr<CXImage>& image);

private:
    // The project owns the undo stack that holds this record, so it outlives it.
    CProject* m_project;
    int m_mode;
    std::shared_ptr<CXImage> m_image;
};

} // namespace zelkcore
