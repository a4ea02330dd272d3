/*
 * Shows a scaled copy of a picture and hands newly dropped pictures to its owner through one
 * action. A drop passes from dragEnterEvent to takeDrop, which decodes the picture, stores it as
 * the user image, runs the action and then discards whatever the action did not detach. A click on
 * the well or on its button runs the same action with no picture stored by a drop, so the action
 * can tell the two apart with hasDroppedImage.
 */
#include "UI/Qt/Pages/IImageViewWithDrop.h"

#include "UI/Qt/Library/I2DRepresentationCatalog.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImageReader>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace quillo {

namespace {

// Web addresses in the list are passed over, and of several local files only the first is used. An
// empty result means there is no local file.
QString firstLocalFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// A picture file read only when the reader knows it and its size is within the limits, so that a
// huge or damaged file is refused before it is decoded.
QImage readFile(const QString& path) {
    QImageReader reader(path);
    if (!reader.canRead() || !I2DRepresentationCatalog::isAcceptablePictureSize(reader.size()))
        return {};
    return reader.read();
}

} // namespace

IImageViewWithDrop::IImageViewWithDrop(QWidget* parent) : QLabel(parent) {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(96, 96);
    setFrameShape(QFrame::StyledPanel);
    m_changeImageHighlightButton = new QPushButton(tr("Change Image"), this);
    m_changeImageHighlightButton->setObjectName("ImageWellChangeImage");
    m_changeImageHighlightButton->setFlat(true);
    m_changeImageHighlightButton->hide();
    connect(m_changeImageHighlightButton, &QPushButton::clicked, this, [this] {
        if (m_action && isEnabled())
            m_action();
    });
}

void IImageViewWithDrop::setTextColor(const QColor& colour) {
    QFont small = m_changeImageHighlightButton->font();
    small.setPointSize(10);
    m_changeImageHighlightButton->setFont(small);
    m_changeImageHighlightButton->setStyleSheet(QString("color: %1;").arg(colour.name()));
}

void IImageViewWithDrop::allowChangeImage(bool allow) {
    setEnabled(allow);
    m_changeImageHighlightButton->setEnabled(allow);
    // Hidden even when changes are allowed; the button comes back when the pointer next enters or
    // a drag arrives.
    m_changeImageHighlightButton->hide();
}

void IImageViewWithDrop::setUserImage(const QImage& image) {
    // The unscaled picture is kept so that resizeEvent can scale from it again. Scaling the
    // displayed pixmap repeatedly would lose detail.
    m_shown = image;
    if (image.isNull()) {
        clear();
        return;
    }
    // Eight pixels are left free in each direction: a 200 by 100 picture in a 96 by 96 well is
    // drawn at 88 by 44.
    setPixmap(QPixmap::fromImage(image.scaled(size() - QSize(8, 8), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The picture is moved out by handing over a shared copy and emptying the member, so a second call
// returns a null image.
QImage IImageViewWithDrop::detachUserImage() {
    QImage image = m_userImage;
    m_userImage = QImage();
    return image;
}

QString IImageViewWithDrop::detachUserImageName() {
    QString name = m_userImageName;
    m_userImageName.clear();
    return name;
}

void IImageViewWithDrop::rememberUserImage(const QImage& image, const QString& name) {
    m_userImage = image;
    m_userImageName = name;
}

void IImageViewWithDrop::setHighlightState(bool shown) {
    // Only showing is refused while disabled; hiding must still work so that a highlight can be
    // removed after the well is disabled.
    if (shown && !isEnabled())
        return;
    m_changeImageHighlightButton->setVisible(shown);
}

bool IImageViewWithDrop::isHighlighted() const { return m_changeImageHighlightButton->isVisible(); }

bool IImageViewWithDrop::canAccept(const QMimeData* data) {
    if (!data)
        return false;
    const QString path = firstLocalFile(data);
    if (!path.isEmpty()) {
        // Only the reader's checks run here, without decoding the picture, which keeps drag
        // feedback quick. A file can therefore pass here and still be refused by pictureOf at the
        // drop.
        QImageReader reader(path);
        return reader.canRead() && I2DRepresentationCatalog::isAcceptablePictureSize(reader.size());
    }
    // The size of a picture without a file is not checked until pictureOf has the image itself.
    return data->hasImage();
}

bool IImageViewWithDrop::pictureOf(const QMimeData* data, QImage& image, QString& path) {
    if (!data)
        return false;
    path = firstLocalFile(data);
    if (!path.isEmpty()) {
        // Once a local file is present it decides the result: if it cannot be read, any image data
        // in the same drop is not tried instead.
        image = readFile(path);
        if (image.isNull())
            path.clear();
        return !image.isNull();
    }
    if (!data->hasImage())
        return false;
    image = qvariant_cast<QImage>(data->imageData());
    return !image.isNull() && I2DRepresentationCatalog::isAcceptablePictureSize(image.size());
}

void IImageViewWithDrop::dragEnterEvent(QDragEnterEvent* event) {
    // The source has to offer copying, because the well takes drops only as copies. With a move, a
    // source could remove its original afterwards.
    if (!isEnabled() || !canAccept(event->mimeData()) || !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setHighlightState(true);
}

void IImageViewWithDrop::dragLeaveEvent(QDragLeaveEvent* event) {
    setHighlightState(false);
    QLabel::dragLeaveEvent(event);
}

void IImageViewWithDrop::dropEvent(QDropEvent* event) {
    if (takeDrop(event->mimeData(), event->source())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

bool IImageViewWithDrop::takeDrop(const QMimeData* data, const QObject* source) {
    // Qt sends no drag-leave event after a drop, so the highlight is removed here, for refused
    // drops as well.
    setHighlightState(false);
    // The well's own picture dragged back onto it changes nothing.
    if (source == this)
        return true;
    QImage image;
    QString path;
    if (!pictureOf(data, image, path))
        return false;
    // Stored before the action runs, since the action fetches the picture through detachUserImage
    // and detachUserImageName.
    rememberUserImage(image, path);
    if (m_action)
        m_action();
    // What the action did not take is not kept for a later click.
    detachUserImage();
    detachUserImageName();
    return true;
}

void IImageViewWithDrop::mousePressEvent(QMouseEvent* event) {
    // The action runs on the press, not the release, and the label's own handling is skipped.
    // Without an action, or when disabled, the press goes to the label.
    if (event->button() == Qt::LeftButton && isEnabled() && m_action) {
        m_action();
        return;
    }
    QLabel::mousePressEvent(event);
}

void IImageViewWithDrop::enterEvent(QEnterEvent* event) {
    setHighlightState(true);
    QLabel::enterEvent(event);
}

void IImageViewWithDrop::leaveEvent(QEvent* event) {
    setHighlightState(false);
    QLabel::leaveEvent(event);
}

void IImageViewWithDrop::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The button is centred, 4 pixels above the bottom edge: a hint of 80 by 24 in a 96 by 96 well
    // puts it at x = 8, y = 68.
    const QSize hint = m_changeImageHighlightButton->sizeHint();
    m_changeImageHighlightButton->setGeometry((width() - hint.width()) / 2, height() - hint.height() - 4, hint.width(),
                                              hint.height());
    if (!m_shown.isNull())
        setUserImage(m_shown);
}

} // namespace quillo
