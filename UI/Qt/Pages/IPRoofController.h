#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"

#include <QPoint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace quillo {

class ICustomSegmentedControl;
class IRoofSegmentsTableModel;
class IStepper;

// The Object tab's page for roofs, roof sides and dormers: the roof's soffit, fascia height and
// elevation, the dormer's width and side angles, and the segments of the selected side in a table
// whose top row is the top segment, with the selected segment's type, angle, height, thickness and
// overhang. Rows are added above or below the selected one and removed; the arrows step to the
// neighbouring sides.
class IPRoofController : public IInspectorSubview {
public:
    static constexpr int kMaxSegments = 30;

    explicit IPRoofController(QWidget* parent = nullptr);

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    // --- Actions ---
    void setSoffitType();
    void setRoofFasciaHeight(QWidget* sender);
    void setRoofElevation(QWidget* sender);
    void setDormerWidth(QWidget* sender);
    // With the sides linked both angles take the value.
    void setDormerLeftAngle(QWidget* sender);
    void setDormerRightAngle(QWidget* sender);
    void setSegmentType();
    // A typed angle below 3 degrees is dropped.
    void setSegmentAngle(QWidget* sender);
    void setSegmentHeight(QWidget* sender);
    void setSegmentThickness(QWidget* sender);
    void setSegmentOverhang(QWidget* sender);
    void selectLeftSidePressed();
    void selectRightSidePressed();
    void segmentSelectionChanged();
    void addSegmentAbovePressed();
    void addSegmentBelowPressed();
    void removeSegmentPressed();
    // The bottom-up index of the selected row, -1 for none.
    int currentSegmentIndex() const;
    void setDormerControlsHidden(bool hidden);

    IRoofSegmentsTableModel* segmentsModel() const { return m_segmentsModel; }
    QTableView* segmentsTable() const { return m_roofSegmentsTable; }

protected:
    // The interface controller's side and segment calls, one place each.
    virtual bool selectRoofSideSegment(int index);
    virtual bool performSegmentOperation(int operation, int index);

private:
    bool setRoofSegmentProperty(unsigned key, float value);
    void sendDormerAngle(QWidget* sender, bool left);

    ICustomSegmentedControl* m_roofSoffitType = nullptr;
    QLabel* m_illustration = nullptr;
    QWidget* m_underIllustrationView = nullptr;
    QLineEdit* m_roofFasciaHeight = nullptr;
    IStepper* m_roofFasciaHeightStepper = nullptr;
    QLineEdit* m_roofElevation = nullptr;
    IStepper* m_roofElevationStepper = nullptr;
    QGroupBox* m_dormerControlsBox = nullptr;
    QLineEdit* m_dormerWidth = nullptr;
    IStepper* m_dormerWidthStepper = nullptr;
    QLineEdit* m_dormerLeftAngle = nullptr;
    IStepper* m_dormerLeftAngleStepper = nullptr;
    QLineEdit* m_dormerRightAngle = nullptr;
    IStepper* m_dormerRightAngleStepper = nullptr;
    QCheckBox* m_dormerSyncAngles = nullptr;
    QWidget* m_roofSideView = nullptr;
    QLabel* m_sideName = nullptr;
    QPushButton* m_sideScrollLeft = nullptr;
    QPushButton* m_sideScrollRight = nullptr;
    QTableView* m_roofSegmentsTable = nullptr;
    IRoofSegmentsTableModel* m_segmentsModel = nullptr;
    QPushButton* m_roofSegmentsAddAbove = nullptr;
    QPushButton* m_roofSegmentsAddBellow = nullptr;
    QPushButton* m_roofSegmentsDelete = nullptr;
    QComboBox* m_segmentTypePopup = nullptr;
    QLabel* m_segmentImage = nullptr;
    QLineEdit* m_segmentAngle = nullptr;
    IStepper* m_segmentAngleStepper = nullptr;
    QLabel* m_segmentHeightLabel = nullptr;
    QLineEdit* m_segmentHeight = nullptr;
    IStepper* m_segmentHeightStepper = nullptr;
    QLineEdit* m_segmentThickness = nullptr;
    IStepper* m_segmentThicknessStepper = nullptr;
    QLineEdit* m_segmentOverhang = nullptr;
    IStepper* m_segmentOverhangStepper = nullptr;
    QLabel* m_labelF = nullptr;
    QLabel* m_labelE = nullptr;
    QLabel* m_labelW = nullptr;
    QLabel* m_labelH = nullptr;
    QLabel* m_labelO = nullptr;
    QLabel* m_labelA = nullptr;
    QLabel* m_labelT = nullptr;
    bool m_bAcceptSelectionNotification = true;
    bool m_bDormerHidden = false;
    int m_dormerControlsBoxH = 0;
};

} // namespace quillo
