// Where Insert ▸ Image hands its file to a view: the one place that joins the menu to the views'
// image paste paths.
#include "UI/Qt/IMainWindow.h"

namespace quillo {

// The views do not paste image files yet: nothing is inserted and the command reports it.
bool IMainWindow::pasteImageAtPoint(bool into3D, const std::string& path, const zelkcore::CXPoint& point) {
    (void)into3D, (void)path, (void)point;
    return false;
}

} // namespace quillo
