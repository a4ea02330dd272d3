#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

namespace quillo {

// The wall page's button for the wall templates: the current default template's name and the
// previews of its interior and exterior materials, with a disclosure mark.
class IMasterWallInfoButton : public QPushButton {
public:
    explicit IMasterWallInfoButton(QWidget* parent = nullptr);

    void setupInfo(const QString& title, const QPixmap& inImage, const QPixmap& outImage);
    const QString& infoTitle() const { return m_title; }
    const QPixmap& inImage() const { return m_inImage; }
    const QPixmap& outImage() const { return m_outImage; }

    QSize sizeHint() const override { return QSize(232, 30); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QPixmap m_inImage;
    QPixmap m_outImage;
};

} // namespace quillo
