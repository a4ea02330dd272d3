#pragma once

#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Pages/IObjectPageKit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quillo {

class IColorWell;
class ICustomSegmentedControl;
class IStepper;

// The Object tab's page for dimensions: length, extension, offset, the end that moves, whether
// the dimensioned element follows, extension lines, arrowheads, label mode, note, text colour
// and font size.
class IPMeasurementController : public IInspectorSubview {
public:
    explicit IPMeasurementController(QWidget* parent = nullptr);

    // What each action sends (group 19).
    static const IObjectPageKit::Table& actions();

    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    void setSize(QWidget* sender);
    void setExtension(QWidget* sender);
    void setOffset(QWidget* sender);
    void resizeDirectionChanged();
    void affectsUnderlyingChanged();
    void setDrawExtensionLines();
    void setArrowheadsType();
    void setLabelMode();
    void setTextNote();
    void setTextColor();
    void setFontSize(QWidget* sender);

    QLineEdit* fontSizeField() const { return m_textSize; }

private:
    QLineEdit* m_size = nullptr;
    IStepper* m_sizeStepper = nullptr;
    QLineEdit* m_extension = nullptr;
    IStepper* m_extensionStepper = nullptr;
    QLineEdit* m_offset = nullptr;
    IStepper* m_offsetStepper = nullptr;
    ICustomSegmentedControl* m_lengthResizeTypeSegmented = nullptr;
    QCheckBox* m_chkAffectsUnderlying = nullptr;
    QCheckBox* m_chkShowExtensionLines = nullptr;
    ICustomSegmentedControl* m_arrowheadsSegmented = nullptr;
    QComboBox* m_labelModePopup = nullptr;
    QLineEdit* m_textNote = nullptr;
    IColorWell* m_textColor = nullptr;
    QLineEdit* m_textSize = nullptr;
    IStepper* m_textSizeStepper = nullptr;
};

} // namespace quillo
