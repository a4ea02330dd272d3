#pragma once

#include <QImage>
#include <QLabel>
#include <QString>

#include <functional>

class QPushButton;

namespace quillo {

// The picture well of the picture pages: it shows the picture, offers a change-image button
// while the pointer is over it, runs its action on a click, and takes a dropped picture file
// (never its own picture dragged back onto it). A drop is remembered until the action takes it.
class IImageViewWithDrop : public QLabel {
public:
    explicit IImageViewWithDrop(QWidget* parent = nullptr);

    void setAction(std::function<void()> action) { m_action = std::move(action); }
    void setTextColor(const QColor& colour);
    // Enables or disables the well and its button, and hides the button.
    void allowChangeImage(bool allow);
    void setUserImage(const QImage& image);
    const QImage& shownImage() const { return m_shown; }
    // The dropped picture and its file; the caller takes them and the well forgets them.
    bool hasDroppedImage() const { return !m_userImage.isNull(); }
    QImage detachUserImage();
    QString detachUserImageName();
    void rememberUserImage(const QImage& image, const QString& name);
    void setHighlightState(bool shown);
    bool isHighlighted() const;
    QPushButton* highlightButton() const { return m_changeImageHighlightButton; }

    // Whether the dragged content may be dropped: a picture file the reader accepts, within the
    // size limits, or a picture without a file.
    static bool canAccept(const class QMimeData* data);
    // The picture of a drop and its file path (empty when it came without a file); false when the
    // content is no acceptable picture.
    static bool pictureOf(const class QMimeData* data, QImage& image, QString& path);

    // A drop from `source`: nothing for the well's own drag; otherwise an acceptable picture is
    // remembered with its file and the action runs. False when the drop was refused.
    bool takeDrop(const class QMimeData* data, const QObject* source);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* m_changeImageHighlightButton = nullptr;
    QImage m_userImage;
    QString m_userImageName;
    QImage m_shown;
    std::function<void()> m_action;
};

} // namespace quillo
