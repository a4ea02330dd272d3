/*
 * Swaps the project's thumbnail mode and picture, filing a record of the old pair each time, so
 * undo and redo share one path.
 */
#include "Core/Commands/Undo/CUndoActionSetThumbnail.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Model/Project/CProject.h"

namespace zelkcore {

CUndoActionSetThumbnail::CUndoActionSetThumbnail(CProject* project, int mode, std::shared_ptr<CXImage> image)
    : m_project(project), m_mode(mode), m_image(std::move(image)) {}

void CUndoActionSetThumbnail::Invoke() {
    perform(m_project, m_mode, m_image);
}

bool CUndoActionSetThumbnail::perform(CProject* project, int mode, const std::shared_ptr<CXImage>& image) {
    if (!project)
        return false;
    // The project keeps a copy of the picture, so the record may hold the one it had.
    std::shared_ptr<CXImage> old = project->getThumbnailImage();
    // Both old values must be read before the setters run. Going from mode 0 to 1 files a record
    // with 0; invoking it sets 0 and files one with 1.
    const int oldMode = project->getThumbnailMode();
    project->setThumbnailMode(mode);
    project->setThumbnailImage(image);
    if (CCommands* commands = project->getCommands(true))
        commands->registerUndo(std::make_shared<CUndoActionSetThumbnail>(project, oldMode, std::move(old)));
    return true;
}

} // namespace zelkcore
