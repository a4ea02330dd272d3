#pragma once

#include "Core/Model/Units/EMetric.h"

#include <QDialog>

#include <memory>
#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zelkcore {
class CProject;
class CXImage;
} // namespace zelkcore

namespace quillo {

class MyDocument;

// The settings of one open project in four tabs: its texts, its units and drawing scale, its
// preview picture, and its storeys, symbols and modelling. OK applies every value as one undo
// step; "Save as Default" stores them for new projects and leaves the project alone.
class IProjectSetupController : public QDialog {
public:
    enum Tab { kTabInfo = 0, kTabMeasurements = 1, kTabPreview = 2, kTabMiscellaneous = 3 };
    // The preview mode that shows the user's own picture.
    static constexpr int kCustomPreview = 2;
    // Storey heights outside these bounds (metres) are refused.
    static constexpr float kMinStoreyHeight = 0.0095f;
    static constexpr float kMaxStoreyHeight = 100.0f;

    IProjectSetupController(MyDocument* document, int initialTab, QWidget* parent = nullptr);

    // Fills every control from the project.
    void updateControls();
    // True applies the values to the project, false stores them as the defaults of new projects;
    // false when a value was refused.
    bool applyToProject(bool apply);

    // --- Actions of the controls ---
    void okButton();
    void cancelButton();
    void saveAsDefault();
    void metricAction();
    void metricPrecisionAction();
    void scaleTypeAction();
    void previewTypeAction(int mode);
    void browseButtonAction();
    void storeyHeightStepperAction();
    // The picture file becomes the custom preview; false when it is not an image.
    bool loadCustomImage(const std::string& path);

    // --- Validation; each shows its alert when it refuses ---
    bool getValidScaleValues(double& nominator, double& denominator);
    bool getValidStoreyHeightValue(double& height);
    // The tab being shown: the custom scale on the measurements tab, the storey height on the
    // last one.
    bool checkCurrentTabValid();

    // --- Parts, for the window and tests ---
    QTabWidget* tabView() const { return m_tabView; }
    QLineEdit* authorField() const { return m_author; }
    QLineEdit* copyrightField() const { return m_copyright; }
    QPlainTextEdit* descriptionField() const { return m_description; }
    QComboBox* metricPopup() const { return m_metricPopup; }
    QComboBox* precisionPopup() const { return m_unitsPrecisionPopup; }
    QCheckBox* suppressCheck() const { return m_suppressCheck; }
    QComboBox* areaLabelPopup() const { return m_extendFloorLabelsPopup; }
    QButtonGroup* scaleMatrix() const { return m_scaleMatrix; }
    QComboBox* predefinedScalePopup() const { return m_predefinedScalePopup; }
    QLineEdit* customNominator() const { return m_customScaleNominator; }
    QLineEdit* customDenominator() const { return m_customScaleDenominator; }
    QCheckBox* adjustFontSizesCheck() const { return m_adjustFontSizesCheck; }
    QButtonGroup* thumbnailModeMatrix() const { return m_thumbnailModeMatrix; }
    QLabel* previewImage() const { return m_previewImage; }
    QPushButton* browsePreviewButton() const { return m_browsePreviewButton; }
    QLineEdit* storeyHeightField() const { return m_storeyHeight; }
    QDoubleSpinBox* storeyHeightStepper() const { return m_storeyHeightStepper; }
    QComboBox* storeyNamesPopup() const { return m_storeyNamesPopup; }
    QButtonGroup* representationTypeMatrix() const { return m_representationTypeMatrix; }
    QCheckBox* copyContentCheck() const { return m_copyContentToBundle; }
    QCheckBox* solidKernelCheck() const { return m_enableSgCore; }
    QPushButton* okButtonControl() const { return m_okButton; }
    QPushButton* saveAsDefaultButton() const { return m_saveAsDefaultButton; }
    zelkcore::EMetric activeMetric() const { return m_activeMetric; }
    const std::shared_ptr<zelkcore::CXImage>& customImage() const { return m_customImage; }

private:
    void buildInfoTab();
    void buildMeasurementsTab();
    void buildPreviewTab();
    void buildMiscellaneousTab();
    zelkcore::CProject* project() const;
    zelkcore::EMetricPrecision selectedPrecision() const;
    void updatePreviewWithMode(int mode);
    void updateUnitPrecisionControl(zelkcore::EMetricPrecision precision);
    void updateStoreyHeightControls(float metres);
    void setupNominatorDominatorWithPredefinedScale();
    void setCustomImage(std::shared_ptr<zelkcore::CXImage> image);
    void collectStatisticsWithExitCode(int code);
    void tabChanged(int index);
    void storeyHeightEditingFinished();
    void customScaleEditingFinished();
    bool checkTabValid(int tab);
    void alert(const std::string& message, const std::string& informative);
    void applyScale(zelkcore::CProject* project);

    MyDocument* m_inspectingDocument;
    int m_nInitialTabIndex;
    int m_shownTab = 0;
    zelkcore::EMetric m_activeMetric = zelkcore::MILLIMETERS;
    std::shared_ptr<zelkcore::CXImage> m_customImage;
    // Set while an alert of a refused value is up or a tab is put back, so that the focus moves
    // these cause do not ask again.
    bool m_validating = false;

    QTabWidget* m_tabView = nullptr;
    QLineEdit* m_author = nullptr;
    QLineEdit* m_copyright = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QComboBox* m_metricPopup = nullptr;
    QComboBox* m_unitsPrecisionPopup = nullptr;
    QCheckBox* m_suppressCheck = nullptr;
    QComboBox* m_extendFloorLabelsPopup = nullptr;
    QButtonGroup* m_scaleMatrix = nullptr;
    QComboBox* m_predefinedScalePopup = nullptr;
    QLineEdit* m_customScaleNominator = nullptr;
    QLineEdit* m_customScaleDenominator = nullptr;
    QCheckBox* m_adjustFontSizesCheck = nullptr;
    QButtonGroup* m_thumbnailModeMatrix = nullptr;
    QLabel* m_previewImage = nullptr;
    QPushButton* m_browsePreviewButton = nullptr;
    QLineEdit* m_storeyHeight = nullptr;
    QDoubleSpinBox* m_storeyHeightStepper = nullptr;
    QComboBox* m_storeyNamesPopup = nullptr;
    QButtonGroup* m_representationTypeMatrix = nullptr;
    QCheckBox* m_copyContentToBundle = nullptr;
    QCheckBox* m_enableSgCore = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_saveAsDefaultButton = nullptr;
};

} // namespace quillo
