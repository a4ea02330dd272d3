#pragma once

#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Pages/IObjectPageWidgets.h"

#include <QPoint>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace quillo {

// The Object tab's page for floors and ceilings: size, elevation, rotation, locks, flips, what a
// floor's caption shows and the caption's note.
class IPSlabController : public IInspectorSubviewWithRotation, public IObjectPageWidgets {
public:
    // Concave and convex floors, concave and convex ceilings.
    static constexpr std::array<const char*, 4> kPictures = {
        "inspector_floor_concave_pict", "inspector_floor_convex_pict", "inspector_ceiling_concave_pict",
        "inspector_ceiling_convex_pict"};
    struct LabelPlaces {
        QPoint width, depth, elevation;
    };
    static constexpr std::array<LabelPlaces, 4> kLabelPlaces = {{
        {{143, 118}, {80, 118}, {161, 73}},
        {{143, 118}, {80, 118}, {209, 71}},
        {{144, 22}, {82, 22}, {214, 70}},
        {{144, 22}, {82, 22}, {214, 50}},
    }};

    explicit IPSlabController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;
    void updatePictureDependencies(int index) override;
    void rotateWithValue(float radians) override;

    // --- Actions ---
    void setWidth(QWidget* sender);
    void setDepth(QWidget* sender);
    void setElevation(QWidget* sender);
    void setSizeLock();
    void setMaintainAspectRatio();
    void setGeometryLock();
    void flipX();
    void flipY();
    void flipSides();
    void setLabelMode();
    // The typed text replaces the note: a single note keeps its formatting, several take the
    // project's default text attributes.
    void setTextNote();
    void setLevelOfDetail();

    // Which of the label-mode texts are hidden, from the project's default area label type.
    bool isLabelAreaHidden() const { return m_isLabelAreaHidden; }
    bool isLabelDimensionsHidden() const { return m_isLabelDimensionsHidden; }
    bool isLabelAreaDimensionsHidden() const { return m_isLabelAreaDimensionsHidden; }
    void updateLabelContent();

private:
    QLabel* m_labelW = nullptr;
    QLabel* m_labelD = nullptr;
    QLabel* m_labelE = nullptr;
    QComboBox* m_labelModePopup = nullptr;
    QLineEdit* m_textNote = nullptr;
    bool m_isLabelAreaHidden = false;
    bool m_isLabelDimensionsHidden = false;
    bool m_isLabelAreaDimensionsHidden = false;
};

} // namespace quillo
