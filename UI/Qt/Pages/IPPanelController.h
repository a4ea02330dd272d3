#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include <QPoint>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace quillo {

class IStepper;

// The Object tab's page for wall panels and niches: size, thickness (negative makes a niche),
// elevation, locks and flips.
class IPPanelController : public IInspectorSubview, public IObjectPageWidgets {
public:
    static constexpr std::array<const char*, 2> kPictures = {"inspector_wall_panel_pict", "inspector_niche_pict"};
    // Where the thickness label stands over each picture.
    static constexpr std::array<QPoint, 2> kThicknessLabel = {QPoint(125, 8), QPoint(158, 22)};

    explicit IPPanelController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void updatePictureDependencies(int index) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setHeight(QWidget* sender);
    void setElevation(QWidget* sender);
    void setThickness(QWidget* sender);
    // Tag 0 the size lock, else the elevation lock.
    void setLock(int tag);
    void setMaintainAspectRatio();
    void setGeometryLock();
    void flipX();
    void flipY();
    void flipSides();
    void setLevelOfDetail();

private:
    QLabel* m_geometryLockLabel = nullptr;
    QLineEdit* m_thickness = nullptr;
    IStepper* m_thicknessStepper = nullptr;
    QLabel* m_labelW = nullptr;
    QLabel* m_labelH = nullptr;
    QLabel* m_labelE = nullptr;
    QLabel* m_labelT = nullptr;
};

} // namespace quillo
