#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

class QLineEdit;
class QPushButton;
class QSlider;

namespace quillo {

class IImageViewWithDrop;

// The Object tab's page for pictures placed in the plan: the picture (changed by a click or a
// dropped file), width and height, rotation, opacity, locks, flips and the original size.
class IPImageController : public IInspectorSubviewWithRotation, public IObjectPageWidgets {
public:
    explicit IPImageController(QWidget* parent = nullptr);

    // What each action sends (group 25).
    static const IObjectPageKit::Table& actions();

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    void setImageWidth(QWidget* sender);
    void setImageHeight(QWidget* sender);
    void setImageOriginalSize();
    void setImageOpacity(QWidget* sender);
    void setImageLock();
    void setImageMaintainAspectRatio();
    void flip(int which);
    void setImageAction();

    IImageViewWithDrop* imageView() const { return m_userImageView; }

private:
    IImageViewWithDrop* m_userImageView = nullptr;
    QPushButton* m_imageOriginalSizeButton = nullptr;
    QLineEdit* m_imageOpacity = nullptr;
    QSlider* m_imageOpacitySlider = nullptr;
    IStepper* m_imageOpacityStepper = nullptr;
};

} // namespace quillo
