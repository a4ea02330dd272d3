#pragma once

#include <QIcon>
#include <QToolButton>

namespace quillo {

// A two-image switch: it shows the on pair while checked and the off pair otherwise; images set
// from outside are ignored, so the picture always tells the state.
class IOnOffButton : public QToolButton {
public:
    explicit IOnOffButton(QWidget* parent = nullptr);

    void setOnImage(const QIcon& image);
    void setOffImage(const QIcon& image);
    void setOnAlternateImage(const QIcon& image);
    void setOffAlternateImage(const QIcon& image);
    // Ignored: the state chooses the image.
    void setImage(const QIcon&) {}
    void setAlternateImage(const QIcon&) {}
    void setState(int state);
    int state() const { return isChecked() ? 1 : 0; }
    // The image the state shows (its alternate while pressed).
    QIcon currentImage() const { return icon(); }
    QIcon currentAlternateImage() const { return m_alternate; }

private:
    void applyState();

    QIcon m_onImage, m_offImage, m_onAlternateImage, m_offAlternateImage, m_alternate;
};

} // namespace quillo
