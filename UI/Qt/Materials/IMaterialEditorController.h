#pragma once

#include "UI/Qt/Materials/IBaseMaterialEditorController.h"

#include <OgreBlendMode.h>
#include <OgreColourValue.h>

#include <string>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace zelkcore {
class CProject;
}

namespace quillo {

class IColorWell;
class IStepper;

// The sheet that edits one library material: name, colours, shininess, reflection, blending,
// texture with its scale and rotation, and the real size of one texture tile. Every edit is made
// on the preview material and shown at once; only OK replaces the library material's script, as
// one undoable library command. Ends with 1 (OK on a new material), 3 (OK) or 2 (Cancel).
class IMaterialEditorController : public IBaseMaterialEditorController {
public:
    static constexpr int kOkNewMaterial = 1;
    static constexpr int kCancel = 2;
    static constexpr int kOk = 3;
    // Ambient alphas up to this count as transparent.
    static constexpr float kOpaqueAlpha = 0.996f;

    IMaterialEditorController(const std::string& materialId, const std::string& materialFullName,
                              zelkcore::CProject* inspectingProject, bool newMaterial, bool removeTexturesByCancel,
                              QWidget* parent = nullptr);

    // --- Tables ---
    static int blendMethodTag(Ogre::SceneBlendFactor source, Ogre::SceneBlendFactor dest, bool doubled);
    static float scaleForSliderPosition(double position);
    static int sliderPositionForScale(float scale);
    // Whole degrees into -180..180.
    static int normalisedDegrees(int degrees);

    // --- Parameters ---
    void setColor(int which, const QColor& colour);
    void setShininess(float shininess);
    void setReflectionWithValue(int percent);
    void changeBlendMethod(int tag);
    void setHasTexture(bool on);
    bool setTextureScaleWithValue(float scale);
    bool setTextureRotateWithValue(float degrees);
    void setTileWidthValue(float metres);
    void setTileHeightValue(float metres);
    void setTileAspectLock(bool lock) { m_bTileAspectLock = lock; }
    // The tile in metres.
    static QSizeF tileSize(const Ogre::MaterialPtr& material);

    // --- Ending ---
    // OK: false (the sheet stays) when the typed name belongs to another material of the category.
    bool acceptItemEdit();
    void declineItemEdit();
    // Escape and the window's close button cancel as the Cancel button does.
    void reject() override { declineItemEdit(); }

    bool allowsEditing() const { return m_bAllowsEdit; }
    bool isCalledForNewMaterial() const { return m_bNewMaterial; }
    bool shouldRemoveTexturesByCancel() const { return m_bRemoveTextures; }
    const std::string& materialNewFullName() const { return m_materialNewFullName; }
    const std::string& materialNewPrefixGuid() const { return m_materialNewPrefixGuid; }
    void initControlsWithMaterial(const Ogre::MaterialPtr& material);

    IColorWell* colorWell(int which) const { return m_colors[which]; }
    QComboBox* blendMethodPopup() const { return m_blendMethod; }
    QSlider* reflectionSlider() const { return m_reflectionSlider; }
    QSlider* textureScaleSlider() const { return m_textureScaleSlider; }
    QLineEdit* textureRotateField() const { return m_textureRotate; }
    QSlider* textureRotateSlider() const { return m_textureRotateSlider; }
    QLineEdit* tileWidthField() const { return m_tileWidth; }
    QLineEdit* tileHeightField() const { return m_tileHeight; }
    QPushButton* okButton() const { return m_okButton; }
    float shownTextureScale() const;

    enum EColor { kAmbient = 0, kDiffuse = 1, kSpecular = 2, kIllumination = 3 };

private:
    void buildControls();
    void awake();
    void updateTextureControlsEnability(bool on);
    void initReflectionControls(int percent);
    void initTextureScaleControls(float scale, QObject* from);
    void initTextureRotateControls(int degrees, QObject* from);
    void updateTileSizeControls();
    void storeTileSize(float width, float height);
    bool setMaterialName();

    std::string m_materialId;
    std::string m_materialFullName;
    std::string m_materialNewFullName;
    std::string m_materialNewPrefixGuid;
    zelkcore::CProject* m_inspectingProject;
    bool m_bAllowsEdit = false;
    bool m_bNewMaterial;
    bool m_bRemoveTextures;
    bool m_bTileAspectLock = true;

    IColorWell* m_colors[4] = {};
    QLineEdit* m_shine = nullptr;
    IStepper* m_shineStepper = nullptr;
    QSlider* m_reflectionSlider = nullptr;
    QLineEdit* m_reflection = nullptr;
    QComboBox* m_blendMethod = nullptr;
    QSlider* m_textureScaleSlider = nullptr;
    QLineEdit* m_textureScale = nullptr;
    QSlider* m_textureRotateSlider = nullptr;
    QLineEdit* m_textureRotate = nullptr;
    QLineEdit* m_tileWidth = nullptr;
    QLineEdit* m_tileHeight = nullptr;
    IStepper* m_tileWidthStepper = nullptr;
    IStepper* m_tileHeightStepper = nullptr;
    QToolButton* m_tileAspectRatioButton = nullptr;
    QPushButton* m_okButton = nullptr;
};

} // namespace quillo
