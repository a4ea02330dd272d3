#include "UI/Qt/ImportExport/IMoviePreviewPopoverViewController.h"

#include "Core/Commands/Selection/CSelection.h"
#include "Core/Foundation/Graphics/CXImage.h"
#include "Core/Model/Annotations/CMovieTrack.h"
#include "Core/Model/Project/CProject.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/App/MyDocument.h"
#include "UI/Qt/Window/IMainWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 180;
constexpr uint32_t kPreviewDrawingState = 16;

} // namespace

// Paints the last preview picture, scaled into the widget.
class IMoviePreviewPopoverViewController::PreviewWidget : public QWidget {
public:
    explicit PreviewWidget(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) {
        setFixedSize(kPreviewWidth, kPreviewHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_image.isNull())
            painter.drawImage(rect(), m_image);
    }

private:
    const QImage& m_image;
};

IMoviePreviewPopoverViewController::IMoviePreviewPopoverViewController(QWidget* parent)
    : QFrame(parent, Qt::Popup) {
    setFrameShape(QFrame::StyledPanel);
    m_MovieName = new QLabel(this);
    m_previewMovie = new PreviewWidget(m_preview, this);
    m_previewMovieSlider = new QSlider(Qt::Horizontal, this);
    m_previewMovieSlider->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_MovieName);
    layout->addWidget(m_previewMovie);
    layout->addWidget(m_previewMovieSlider);
    connect(m_previewMovieSlider, &QSlider::valueChanged, this, [this](int) { moviePreviewSliderMove(); });
}

IMoviePreviewPopoverViewController::~IMoviePreviewPopoverViewController() = default;

void IMoviePreviewPopoverViewController::setupPreviewForMovie(CMovieTrack* track, IMainWindow* mainWindow) {
    m_curMovie = CObjPointer<CMovieTrack>(track);
    m_mainWindow = mainWindow;
    CProject* project = mainWindow ? mainWindow->getProject() : nullptr;
    if (project != m_curProject) {
        m_walkman.reset();
        m_curProject = project;
    }
    if (!track || !project)
        return;
    if (!m_walkman)
        m_walkman = std::make_unique<CWalkman>(project, false);
    m_MovieName->setText(QString::fromStdString(track->getTitleName()));
    const float total = track->getTotalTime();
    // Without two nodes there is no timeline to move along.
    const bool timeline = std::isfinite(total) && total > 0.0f;
    m_previewMovieSlider->setEnabled(timeline);
    int start = 0;
    const EMovieSelectionOpt node = project->getSelection()->getSelMovieOpt(track);
    if (timeline && node >= 0 && node < track->getNodesCount())
        start = int(std::lround(track->getNodes()[size_t(node)].m_time / (total * 0.01f)));
    const QSignalBlocker quiet(m_previewMovieSlider);
    m_previewMovieSlider->setValue(std::clamp(start, 0, 100));
    moviePreviewSliderMove();
}

void IMoviePreviewPopoverViewController::moviePreviewSliderMove() {
    CMovieTrack* track = m_curMovie.get();
    if (!track || !m_walkman)
        return;
    const float total = track->getTotalTime();
    m_previewTime = std::isfinite(total) && total > 0.0f ? total * float(m_previewMovieSlider->value()) * 0.01f : 0.0f;
    MovieFrame frame;
    frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
    if (!track->getFrameForTime(m_previewTime, frame))
        return;
    if (frame.m_absoluteLookRotation == Ogre::Quaternion::ZERO)
        frame.m_absoluteLookRotation = Ogre::Quaternion::IDENTITY;
    m_walkman->setCamera(frame.m_position, frame.m_absoluteLookRotation, track->getCameraParameters(), false);
    const std::shared_ptr<CXImage> picture =
        m_walkman->createCXImageScreenshot(kPreviewWidth, kPreviewHeight, track->getCameraParameters().m_fovY,
                                           kPreviewDrawingState, EWF_None, nullptr);
    m_preview = MyDocument::imageOf(picture.get());
    m_previewMovie->update();
}

void IMoviePreviewPopoverViewController::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        if (m_mainWindow)
            m_mainWindow->hideMoviePreviewPopover();
        else
            hide();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace quillo
