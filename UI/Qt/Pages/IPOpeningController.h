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

// The Object tab's page for openings in walls and the doors and windows that fill them: size,
// elevation, the ratio of the wall's two sides, frame thickness, locks, flips, open or
// transparent, and the smoothness of their contour.
class IPOpeningController : public IInspectorSubview, public IObjectPageWidgets {
public:
    // The illustrations: a plain opening, a door, a window.
    static constexpr std::array<const char*, 3> kPictures = {"inspector_opening_pict", "inspector_door_pict",
                                                             "inspector_window_pict"};
    // Where the dimension labels stand over each illustration. The frame labels show only over a
    // door or a window, the thickness formula only over a plain opening.
    struct LabelPlaces {
        QPoint width, height, elevation;
        bool frameLabels;
        QPoint frame, sidesRatio;
    };
    static constexpr std::array<LabelPlaces, 3> kLabelPlaces = {{
        {{135, 4}, {186, 83}, {50, 9}, false, {}, {}},
        {{103, 132}, {50, 47}, {50, 8}, true, {76, 57}, {90, 4}},
        {{107, 134}, {50, 47}, {50, 8}, true, {76, 57}, {90, 4}},
    }};

    explicit IPOpeningController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void updatePictureDependencies(int index) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setHeight(QWidget* sender);
    void setElevation(QWidget* sender);
    void setSidesRatio(QWidget* sender);
    void setSidesRatioWithSlider();
    void setFrameThickness(QWidget* sender);
    // Tag 0 the size lock, else the elevation lock.
    void setLock(int tag);
    void setMaintainAspectRatio();
    void setGeometryLock();
    void setOpenOrTransparent();
    void flipX();
    void flipY();
    void flipSides();
    void setLevelOfDetail();

private:
    QLabel* m_geometryLockLabel = nullptr;
    QLineEdit* m_sidesRatio = nullptr;
    QSlider* m_sidesRatioSlider = nullptr;
    IStepper* m_sidesRatioStepper = nullptr;
    QLineEdit* m_frameThickness = nullptr;
    IStepper* m_frameThicknessStepper = nullptr;
    QCheckBox* m_chkOpenOrTransparent = nullptr;
    QPushButton* m_typeAndRepresentationBtn = nullptr;
    QLabel* m_labelW = nullptr;
    QLabel* m_labelH = nullptr;
    QLabel* m_labelE = nullptr;
    QLabel* m_labelF = nullptr;
    QLabel* m_labelR = nullptr;
    QLabel* m_labelFormula = nullptr;
    QLabel* m_labelT = nullptr;
    QLabel* m_label_t = nullptr;
};

} // namespace quillo
