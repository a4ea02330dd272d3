#pragma once

#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <memory>

namespace quillo {

class IShadowedImageCell;
class IVAlignedTextFieldCell;

// The wall page's button for the wall templates: the current default template's name and the
// previews of its interior and exterior materials, with a disclosure mark. Each preview has its
// own tool tip.
class IMasterWallInfoButton : public QPushButton {
public:
    explicit IMasterWallInfoButton(QWidget* parent = nullptr);
    ~IMasterWallInfoButton() override;

    void setupInfo(const QString& title, const QPixmap& inImage, const QPixmap& outImage);
    const QString& infoTitle() const { return m_title; }
    const QPixmap& inImage() const { return m_inImage; }
    const QPixmap& outImage() const { return m_outImage; }
    // The previews are drawn by copies of the inspector's shared image cell, once it is known;
    // until then they are drawn without a shadow.
    void setupImageCells(const IShadowedImageCell* shared);
    const IShadowedImageCell* inImageCell() const { return m_inImageCell.get(); }
    const IShadowedImageCell* outImageCell() const { return m_outImageCell.get(); }
    const IVAlignedTextFieldCell* titleCell() const { return m_titleCell.get(); }
    // The tool tip at a point of the button: one over each preview, none elsewhere.
    QString toolTipAt(const QPoint& point) const;

    QSize sizeHint() const override { return QSize(232, 30); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    QPixmap m_inImage;
    QPixmap m_outImage;
    std::unique_ptr<IVAlignedTextFieldCell> m_titleCell;
    std::unique_ptr<IShadowedImageCell> m_inImageCell;
    std::unique_ptr<IShadowedImageCell> m_outImageCell;
};

} // namespace quillo
