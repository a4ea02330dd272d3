#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Pages/IObjectPageKit.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include <array>

class QCheckBox;
class QPushButton;

namespace quillo {

class IImageViewWithDrop;

// The Object tab's page for 3D pictures (pictures standing upright in the model): the picture,
// width, height, elevation, locks, gluing, shadows, the original size and the lamp editor.
class IP3DImageController : public IInspectorSubview, public IObjectPageWidgets {
public:
    explicit IP3DImageController(QWidget* parent = nullptr);

    // What each action sends (group 39).
    static const IObjectPageKit::Table& actions();

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    void setImageWidth(QWidget* sender);
    void setImageHeight(QWidget* sender);
    void setElevation(QWidget* sender);
    void setImageOriginalSize();
    void setImageLock();
    void setElevationLock();
    void setImageMaintainAspectRatio();
    void setGlueOption(QCheckBox* sender);
    void castShadowsClick();
    void editLightSources();
    void setImageAction();

    IImageViewWithDrop* imageView() const { return m_userImageView; }

private:
    IImageViewWithDrop* m_userImageView = nullptr;
    QPushButton* m_imageOriginalSizeButton = nullptr;
    QPushButton* m_trButton = nullptr;
    QPushButton* m_editLightButton = nullptr;
    QCheckBox* m_chkGlueEnabled = nullptr;
    std::array<QCheckBox*, 6> m_chkGlue{};
};

} // namespace quillo
