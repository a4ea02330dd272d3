/*
 * Renders the project to files through a short-lived CWalkman, as a square panorama or as a movie
 * along a track, and places the movie preview popover beside a view. Both exports run to their end
 * inside the call, report through the progress callback, and log and return whether the file was
 * written. The popover is made once, then filled and placed anew each time it is shown.
 */
#include "UI/Qt/Window/IMainWindow.h"

#include "Core/Commands/Command/CCommands.h"
#include "Core/Export/MovieExporterPlugin.h"
#include "Core/Foundation/System/CXLogMessage.h"
#include "Core/Model/Project/CProject.h"
#include "Core/Qt/CPowerInhibitQt.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/ImportExport/IMoviePreviewPopoverViewController.h"

namespace quillo {

using namespace zelkcore;

namespace {

constexpr float kPanoramaFieldOfView = 0.7853982f;
constexpr uint32_t kPanoramaDrawingState = 16;
// A walkthrough is played slower than the track was recorded.
constexpr float kWalkthroughTimeScale = 1.5f;

} // namespace

// Without a camera the walkman keeps the one it starts with. A missing project counts as a failed
// export and is logged like one.
bool IMainWindow::exportAsPhotospherePanoramaToFile(const std::string& path, unsigned sideRes, const CCamera* camera,
                                                    IProgressCallback* progress) {
    CProject* project = getProject();
    bool written = false;
    if (project) {
        CWalkman walkman(project, true);
        if (camera)
            walkman.setCameraToCamera(camera);
        // sideRes is passed as both width and height, so the picture is square.
        written = walkman.createAndSaveScreenshot(path, sideRes, sideRes, kPanoramaFieldOfView, kPanoramaDrawingState,
                                                  EWF_None, progress, 0);
    }
    CXLogMessage(0, "exportAsEquirectangularPanoramaFromWalkman:%s withSideRes:%i %s", path.c_str(), int(sideRes),
                 written ? "SUCCEEDED" : "FAILED");
    return written;
}

bool IMainWindow::exportAsMovieToFile(const std::string& path, const CMovieTrack* track, int width, int height,
                                      int baseHeight, float vfov, float fps, bool pano360, bool stereo,
                                      const CMovieImageAttributes* addImageAttributes,
                                      const CMovieFileAttributes* writeToFileAttributes, IProgressCallback* progress) {
    CProject* project = getProject();
    // Leaves before the log line, so a missing project or track shows only in the result.
    if (!project || !track)
        return false;
    // Declared outside the inner block so that it outlives the walkman: sleep is held off until
    // the walkman is gone and the result logged.
    CPowerInhibitQt keepAwake("Writing a movie");
    bool written = false;
    {
        CWalkman walkman(project, false);
        written = MovieExporterPlugin::exportAsMovieFromWalkman(&walkman, path, track, kWalkthroughTimeScale, width,
                                                                height, baseHeight, vfov, fps, pano360, stereo,
                                                                addImageAttributes, writeToFileAttributes, progress);
    }
    CXLogMessage(0, "exportAsMovieToFile:%s ... %s", path.c_str(), written ? "SUCCEEDED" : "FAILED");
    return written;
}

// Made on first use and kept, so the same popover serves each later call.
IMoviePreviewPopoverViewController* IMainWindow::getMoviePreviewPopoverViewController() {
    if (!m_moviePreviewPopover)
        m_moviePreviewPopover = new IMoviePreviewPopoverViewController(this);
    return m_moviePreviewPopover;
}

void IMainWindow::showMoviePreviewPopover(QWidget* fromView, Qt::Edge edge) {
    CProject* project = getProject();
    // Null when there is no project; the popover is set up all the same.
    CMovieTrack* track = project ? project->getCommands(false)->getSelectedMovieTrack() : nullptr;
    IMoviePreviewPopoverViewController* popover = getMoviePreviewPopoverViewController();
    popover->setupPreviewForMovie(track, this);
    // The size must follow the new content before it is read, since the placement below uses the
    // popover's width and height.
    popover->adjustSize();
    // Without a view the window itself is the anchor. Its frame is in global coordinates, as the
    // popover's position is worked out in them.
    const QWidget* anchor = fromView ? fromView : this;
    const QRect frame(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QPoint where;
    // The popover sits outside the chosen edge, centred along it. For an 80 by 30 anchor at (400,
    // 200) and a 300 by 150 popover, the top edge gives (289, 50) and the bottom edge (289, 229),
    // because QRect counts its last pixel as bottom.
    switch (edge) {
    case Qt::TopEdge:
        where = QPoint(frame.center().x() - popover->width() / 2, frame.top() - popover->height());
        break;
    case Qt::LeftEdge:
        where = QPoint(frame.left() - popover->width(), frame.center().y() - popover->height() / 2);
        break;
    case Qt::RightEdge:
        where = QPoint(frame.right(), frame.center().y() - popover->height() / 2);
        break;
    case Qt::BottomEdge:
        where = QPoint(frame.center().x() - popover->width() / 2, frame.bottom());
        break;
    }
    popover->move(where);
    popover->show();
}

// Tests the member rather than calling the getter, which would create a popover just to hide it.
void IMainWindow::hideMoviePreviewPopover() {
    if (m_moviePreviewPopover)
        m_moviePreviewPopover->hide();
}

} // namespace quillo
