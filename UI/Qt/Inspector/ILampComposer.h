#pragma once

#include <QDialog>
#include <QImage>

#include <cstdint>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractTableModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zelkcore {
class CLightSourceEditorUtils;
class CProduct;
class CProject;
class UIController;
} // namespace zelkcore

namespace quillo {

class IColorWell;
class ILibrary3DPreview;
class ICustomSegmentedControl;
class ILampTableView;
class IStepper;

// The lamp editor: a window-modal sheet that edits the lights of one light owner on a private
// copy. OK (code 1) lets the window apply the copy as one undoable step; Cancel drops it.
class ILampComposer : public QDialog {
public:
    // Table columns; "CastShadow" only in development mode.
    static constexpr const char* kColumns[5] = {"Title", "Type", "Glow", "CastShadow", "OnOff"};
    // What `updateControlsWithLightAt` refreshes.
    enum RefreshCode {
        kNothing = 0,
        kAll = 1,
        kPosition = 2,
        kGlow = 3,
        kAttenuation = 4,
        kSpot = 5,
        kSpotCone = 6,
        kColors = 7
    };

    ILampComposer(zelkcore::CProject* project, QWidget* parent);
    ~ILampComposer() override;

    // A glow material's preview from its texture: 8-bit RGBA of 64 x 64; a picture without alpha
    // takes its luminance as alpha and is darkened by it. Null for a source with fewer than three
    // colour samples.
    static QImage glowPreviewImage(const QImage& source);

    zelkcore::CLightSourceEditorUtils* editor() const { return m_lightEditorImpl.get(); }
    bool apply();

    // --- Actions, on the model's selection of lights ---
    void addLight();
    void removeLight();
    void lightTypeChanged(int type);
    void lightSpotChanged();
    // -1 takes the glow away; a tag without a material does nothing.
    void lightGlowChanged(int tag);
    void castShadowChanged(int clickedRow);
    void lightOnOffChanged(int clickedRow);
    // Typed position of an axis (0 x, 1 y, 2 z): refused with the alert outside the slider's range.
    bool setPositionText(int axis, const QString& text);
    void setPositionValue(int axis, double value);
    void setYawText(const QString& text);
    void setPitchText(const QString& text);
    void setLuminosity(float logValue);
    void setGlowSize(float size);
    void setAttenuation(int term, const QString& text);
    void setSpotOuter(const QString& text);
    void setSpotFalloff(const QString& text);
    void setDiffuseColor(const QColor& colour);
    void setSpecularColor(const QColor& colour);
    void changeCameraView(int type);
    void setDaytime(int mode);
    void tableSelectionChanged();
    void updateControlsWithLightAt(const std::vector<size_t>& indices, int code);

    // --- Parts, for tests ---
    ILampTableView* lightSources() const { return m_lightSources; }
    QAbstractTableModel* tableModel() const { return m_tableModel; }
    int columnOf(const char* identifier) const;
    const std::vector<std::string>& glowMaterials() const { return m_aGlowMaterials; }
    int lastRefreshCode() const { return m_lastRefreshCode; }
    QSlider* positionSlider(int axis) const { return m_sliders[axis]; }
    QLineEdit* positionField(int axis) const { return m_locations[axis]; }
    QLineEdit* yawField() const { return m_fieldYaw; }
    QSlider* luminositySlider() const { return m_sliderLuminosity; }
    QPushButton* removeLightButton() const { return m_removeLightBtn; }
    IColorWell* diffuseColorWell() const { return m_diffuseColor; }
    ILibrary3DPreview* previewView() const { return m_modelView; }
    // The user moved the preview camera: no fixed view is chosen any more.
    void deselectAllCameraViewTool();
    ICustomSegmentedControl* cameraViewSegments() const { return m_cameraViewSegments; }
    // The preview's drawing state.
    static constexpr uint32_t kPreviewDrawingState = 0x21;
    double positionMinimum(int axis) const { return m_positionMin[axis]; }
    double positionMaximum(int axis) const { return m_positionMax[axis]; }

private:
    void initGlowDictionary();
    void reloadTable();
    void selectModelSelection();
    void refreshPosition(const std::vector<size_t>& indices);
    void redrawPreview();
    std::vector<size_t> selection() const;

    std::unique_ptr<zelkcore::CLightSourceEditorUtils> m_lightEditorImpl;
    zelkcore::CProject* m_project = nullptr;
    ILibrary3DPreview* m_modelView = nullptr;
    ILampTableView* m_lightSources = nullptr;
    QAbstractTableModel* m_tableModel = nullptr;
    QSlider* m_sliders[3] = {};
    QLineEdit* m_locations[3] = {};
    IStepper* m_steppers[3] = {};
    double m_positionMin[3] = {0, 0, 0};
    double m_positionMax[3] = {0, 0, 0};
    QCheckBox* m_spotDirectionLabel = nullptr;
    QLineEdit* m_fieldYaw = nullptr;
    QLineEdit* m_fieldPitch = nullptr;
    QSlider* m_sliderGlowSize = nullptr;
    QLabel* m_glowSizeLabel = nullptr;
    QSlider* m_sliderLuminosity = nullptr;
    QLineEdit* m_atten[3] = {};
    QLineEdit* m_spotlightOuter = nullptr;
    QLineEdit* m_spotlightFalloff = nullptr;
    QLabel* m_spotOuterLabel = nullptr;
    QLabel* m_spotFalloffLabel = nullptr;
    QPushButton* m_addLightBtn = nullptr;
    QPushButton* m_removeLightBtn = nullptr;
    IColorWell* m_diffuseColor = nullptr;
    IColorWell* m_specularColor = nullptr;
    ICustomSegmentedControl* m_cameraViewSegments = nullptr;
    ICustomSegmentedControl* m_daytimeSegments = nullptr;
    std::map<std::string, QImage> m_glowDictionary;
    std::vector<std::string> m_aGlowMaterials;
    std::vector<int> m_columns;
    int m_lastRefreshCode = -1;
    bool m_updating = false;
    bool m_resettingCamera = false;
    int m_observer = 0;
};

} // namespace quillo
