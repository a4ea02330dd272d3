#pragma once

#include "Core/Library/CTypeAndRepresentation.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QStackedWidget;

namespace quillo {

class I2DRepresentationCatalog;
class ICustomSegmentedControl;
class ILibrary3DPreview;
class IStepper;

// The window-modal dialog that redefines one library object of the project: its type, glue
// sides, size (one uniform scale), orientation and flips, reduced mesh, and plan symbol. Every
// edit lives in the core's type-and-representation object until OK applies it as one step;
// Cancel leaves the document, the meshes and their files as they were.
class ITypeAndRepresentationController : public QDialog {
public:
    // Sizes are applied between these, and a direction whose mesh is flatter than kFlatSide
    // cannot be sized: its scale would be infinite.
    static constexpr double kMinSize = 0.001;
    static constexpr double kMaxSize = 10000.0;
    static constexpr double kFlatSide = 1e-6;
    enum Dimension { Width = 1, Depth = 2, Height = 4 };

    ITypeAndRepresentationController(zelkcore::CProject* project, const zelkcore::CObjPointer<zelkcore::CProduct>& product,
                                     bool justImported = false, const zelkcore::CBaseImporterExtras* extras = nullptr,
                                     QWidget* parent = nullptr);
    ~ITypeAndRepresentationController() override;

    zelkcore::CTypeAndRepresentation& model() { return *m_impl; }

    // The alert text for a refused size, the same for all three directions.
    static std::string rangeText(const std::string& low, const std::string& high);
    // What a refused size showed last ("" when none), and who shows the alert (a message box
    // unless replaced).
    const std::string& lastAlert() const { return m_lastAlert; }
    using AlertPresenter = std::function<void(const QString& message, const QString& informative)>;
    static void setAlertPresenter(AlertPresenter presenter);

    // --- Actions ---
    void setObjectType();
    void setGlueOption(QCheckBox* sender);
    void stepperDimension(Dimension dimension);
    // A stepper's value: used only from 0.001 to 10,000.
    void stepperValueChanged(Dimension dimension, double value) { applyScale(dimension, value); }
    bool validateDimensionByMask(int mask);
    void setAngle(int axis);
    // A rotation slider's position (0 to 1) as the angle of its axis; near quarter turns snap.
    void sliderAngle(int axis);
    void stepperAngle(int axis);
    // The preview's camera, one step closer to or farther from the object.
    void cameraCloser();
    void cameraFarther();
    void helpPressed();
    void flip3D(int axis);
    void flip2D(int flag);
    void lod0ValueAuto();
    void lod0ValueSlider();
    void chooseCustom2DRepr();
    void ok();
    void cancel();
    void selectTab(int tab);

    // --- Refresh ---
    void updateControlsEnability();
    void updateGlueControls();
    void updateSizeControls();
    void updateRotationControls();
    void updateLodControls();
    void updateAutoRepresentation();
    void applySettings();

    QComboBox* typePopup() const { return m_typePopup; }
    QCheckBox* glueBox(int tag) const { return m_glue[size_t(tag)]; }
    QLineEdit* sizeField(Dimension dimension) const;
    IStepper* sizeStepper(Dimension dimension) const;
    QLineEdit* angleField(int axis) const { return m_angleFields[size_t(axis)]; }
    QSlider* angleSlider(int axis) const { return m_angleSliders[size_t(axis)]; }
    IStepper* angleStepper(int axis) const { return m_angleSteppers[size_t(axis)]; }
    QWidget* zoomPanel() const { return m_zoomPanel; }
    // The slider's steps for a whole turn.
    static constexpr int kSliderSteps = 3600;
    QCheckBox* lodAuto() const { return m_lod0ValueAuto; }
    QSlider* lodSlider() const { return m_lod0ValueSlider; }
    QLabel* lodTitle() const { return m_lodTitle; }
    I2DRepresentationCatalog* catalog() const { return m_repr2DCatalog; }
    QPushButton* flip2DButton(int i) const { return m_flip2D[size_t(i)]; }
    QPushButton* flip3DButton(int i) const { return m_flip3D[size_t(i)]; }

protected:
    void reject() override { cancel(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    float baseSize(Dimension dimension) const;
    float shownSize(Dimension dimension) const;
    void applyScale(Dimension dimension, double value);
    void setupCatalog();
    // The zoom panel lies over the model view's lower edge, 10 points in from its sides and bottom.
    void positionZoomPanel();
    void storeAngle(int axis, float radians);

    // Shared: the model's level-of-detail requests hold it weakly until they complete on the main queue.
    std::shared_ptr<zelkcore::CTypeAndRepresentation> m_impl;
    zelkcore::CProject* m_project = nullptr;
    ICustomSegmentedControl* m_tabControl = nullptr;
    QStackedWidget* m_tabView = nullptr;
    ILibrary3DPreview* m_modelView = nullptr;
    QComboBox* m_typePopup = nullptr;
    std::array<QCheckBox*, 6> m_glue{};
    std::array<QLineEdit*, 3> m_sizeFields{};
    std::array<IStepper*, 3> m_sizeSteppers{};
    std::array<QLineEdit*, 3> m_angleFields{};
    std::array<QSlider*, 3> m_angleSliders{};
    std::array<IStepper*, 3> m_angleSteppers{};
    QWidget* m_zoomPanel = nullptr;
    std::array<QPushButton*, 3> m_flip3D{};
    std::array<QPushButton*, 2> m_flip2D{};
    QLabel* m_lodTitle = nullptr;
    QLabel* m_lodStatistic = nullptr;
    QCheckBox* m_lod0ValueAuto = nullptr;
    QSlider* m_lod0ValueSlider = nullptr;
    I2DRepresentationCatalog* m_repr2DCatalog = nullptr;
    QPushButton* m_btnSelectImage = nullptr;
    QPushButton* m_okButton = nullptr;
    std::string m_lastAlert;
    bool m_finished = false;
};

} // namespace quillo
