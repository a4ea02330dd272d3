#pragma once

#include "Core/Model/Products/CObjPointer.h"

#include <QFrame>
#include <QImage>

#include <memory>

class QLabel;
class QSlider;

namespace zelkcore {
class CMovieTrack;
class CProject;
class CWalkman;
} // namespace zelkcore

namespace quillo {

class IMainWindow;

// The popover that previews a movie track at any point of its timeline: a slider from 0 to 100
// over the track's total time and a picture of the project seen from the track's camera there.
class IMoviePreviewPopoverViewController : public QFrame {
public:
    explicit IMoviePreviewPopoverViewController(QWidget* parent = nullptr);
    ~IMoviePreviewPopoverViewController() override;

    // Keeps the track and the window's project and places the preview at the track's selected
    // node; a track shorter than two nodes has no timeline and its slider is disabled.
    void setupPreviewForMovie(zelkcore::CMovieTrack* track, IMainWindow* mainWindow);
    void moviePreviewSliderMove();

    QSlider* slider() const { return m_previewMovieSlider; }
    QLabel* nameField() const { return m_MovieName; }
    // The track time the preview shows.
    float previewTime() const { return m_previewTime; }
    const QImage& previewImage() const { return m_preview; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    class PreviewWidget;

    QLabel* m_MovieName = nullptr;
    PreviewWidget* m_previewMovie = nullptr;
    QSlider* m_previewMovieSlider = nullptr;
    zelkcore::CObjPointer<zelkcore::CMovieTrack> m_curMovie;
    IMainWindow* m_mainWindow = nullptr;
    zelkcore::CProject* m_curProject = nullptr;
    std::unique_ptr<zelkcore::CWalkman> m_walkman;
    QImage m_preview;
    float m_previewTime = 0.0f;
};

} // namespace quillo
