#pragma once

#include "Core/Model/Products/CInspectorVisitors.h"
#include "Core/Model/Products/CObjPointer.h"
#include "UI/Qt/Inspector/IInspectorSubviewWithRotation.h"
#include "UI/Qt/Controls/IRadioGroupWithFlyingImageView.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace zelkcore {
class CProject;
} // namespace zelkcore

namespace quillo {

class IColorWell;
class ICustomSegmentedControl;
class ISelectRepresentViewController;
class IStepper;

// The 2D tab's pane: how the selection is drawn in the plan (stroke, fill and hatch with their
// colours and pattern), the attributes of its texts (also of the text being typed in a plan),
// its plan symbol or automatic drawing with its lock and opacity, and its rotation.
class IPGeneralController : public IInspectorSubviewWithRotation, public IRadioGroupWithFlyingImageViewDelegate {
public:
    // The tags of the representation radios' items.
    enum RepresentationType { Symbol = 0, AutoPicture = 1, AutoVector = 2 };
    static constexpr int kPopoverWidth = 300;

    explicit IPGeneralController(QWidget* parent = nullptr);
    ~IPGeneralController() override;

    void updateControls() override;
    void inspectingViewDidChangeSelection() override { delayedUpdateControls(); }
    int controlSemantic(const QWidget* control) const override;
    void rotateWithValue(float radians) override;

    // A hatch pattern's preview: 80 x 36 pixels at 144 dots per inch on white, shown at 40 x 18.
    static QImage patternPreview(const std::string& patternName);

    // --- Actions ---
    void enableStroke();
    void enableFill();
    void enableHatch();
    void setStrokeColor();
    void setFillColor();
    void setHatchColor();
    void setHatchPattern();
    void fontFamilyChanged();
    void fontTypefaceChanged();
    void setTextFontSize(QWidget* sender);
    void setTextColor();
    void setTextBIU(int segment);
    void setTextAlign();
    void lockRepresentation();
    void setRepresentationOpacity(QWidget* sender);
    void doRadioButtonAction(QRadioButton* radio) override;
    void doImageClickedAction(QObject* sender) override;
    // The popover's choice of a symbol by its resource name.
    void doChangeCustomRepresentationByName(const std::string& name);

    // --- The symbol popover ---
    ISelectRepresentViewController* getRepresentPopover();
    bool isPopoverShown() const;
    void hidePopover();
    static int getRepresentPopoverWidth() { return kPopoverWidth; }
    bool canChangePreview() const;
    // Before the popover opens to the right of the preview: the change-image button moves to the
    // preview's left when the popover would reach the screen's right edge, back to its right when
    // there is room again.
    void updateChangeImageButtonPlacement();
    // Where the screen's usable area is taken from (the button's screen unless replaced).
    using ScreenArea = std::function<QRect(const QWidget*)>;
    static void setScreenArea(ScreenArea area);
    // The project previews are drawn in, made once.
    zelkcore::CObjPointer<zelkcore::CProject>& get2DPreviewProject();

    IRadioGroupWithFlyingImageView* representTypeRadio() const { return m_representTypeRadio; }
    QComboBox* hatchPatternPopup() const { return m_hatchPatternPopup; }
    QComboBox* fontFamilyPopup() const { return m_fontFamilyPopup; }
    QComboBox* fontTypefacePopup() const { return m_fontTypefacePopup; }
    QLineEdit* textSizeField() const { return m_textSize; }
    ICustomSegmentedControl* textBIU() const { return m_textBIU; }
    ICustomSegmentedControl* textAlign() const { return m_textAlign; }
    QCheckBox* representationLock() const { return m_representationLock; }
    QAbstractButton* changeImageButton() const;
    QAbstractButton* previewButton() const;

private:
    void initFontFamilyCombo();
    void initFontTypefaceCombo(const std::string& family);
    void updateTextControls(const zelkcore::C2DDrawingInfoCollectorVisitor& collector);
    void updateRepresentation(const zelkcore::C2DDrawingInfoCollectorVisitor& collector);
    void showFonts();
    bool sendText(zelkcore::EPropertyKey key, const void* value);
    void popoverClosed();

    QCheckBox* m_chkStroked = nullptr;
    QCheckBox* m_chkFilled = nullptr;
    QCheckBox* m_chkHatched = nullptr;
    IColorWell* m_strokeColor = nullptr;
    IColorWell* m_fillColor = nullptr;
    IColorWell* m_hatchColor = nullptr;
    QComboBox* m_hatchPatternPopup = nullptr;
    QComboBox* m_fontFamilyPopup = nullptr;
    QComboBox* m_fontTypefacePopup = nullptr;
    std::string m_typefaceFamily;
    QLineEdit* m_textSize = nullptr;
    IStepper* m_textSizeStepper = nullptr;
    IColorWell* m_textColor = nullptr;
    ICustomSegmentedControl* m_textBIU = nullptr;
    ICustomSegmentedControl* m_textAlign = nullptr;
    QCheckBox* m_representationLock = nullptr;
    IRadioGroupWithFlyingImageView* m_representTypeRadio = nullptr;
    QLabel* m_opacityLabel = nullptr;
    QSlider* m_representOpacitySlider = nullptr;
    QLineEdit* m_representOpacityEdit = nullptr;
    IStepper* m_representOpacityStepper = nullptr;
    QPointer<ISelectRepresentViewController> m_reprPopoverController;
    bool m_bCanChangePreview = false;
    zelkcore::CObjPointer<zelkcore::CProject> m_cashedPreviewProject;
};

} // namespace quillo
