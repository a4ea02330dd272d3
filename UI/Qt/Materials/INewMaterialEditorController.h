#pragma once

#include "UI/Qt/Materials/IBaseMaterialEditorController.h"

#include <string>

namespace Ogre {
class Entity;
class SceneNode;
} // namespace Ogre

class QComboBox;
class QPushButton;

namespace quillo {

class IMaterialCatalog;

// The sheet that composes a new library material from a paint template and an optional texture,
// previewed on the preview material. The panel makes the material after the sheet: 1 OK, 2
// Cancel, 3 Details (made, then edited in the material editor).
class INewMaterialEditorController : public IBaseMaterialEditorController {
public:
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;
    static constexpr int kDetails = 3;
    static constexpr const char* kMattePaint = "Matte paint";
    static constexpr const char* kGlossyPaint = "Glossy paint";

    static constexpr const char* kBackdropTexture = "_squaresTile.png";

    explicit INewMaterialEditorController(const std::string& category, QWidget* parent = nullptr);
    ~INewMaterialEditorController() override;

    static bool isValidMaterialName(const std::string& fullName);
    static std::string newMaterialNameWithCategoryName(const std::string& category);
    // Line breaks go, "/" becomes "_", ":" becomes "-" and a tab a space; trimmed at both ends.
    static std::string cleanedMaterialName(const std::string& typed);

    std::string materialName() const;
    std::string fullMaterialName() const { return m_categoryName + "/" + materialName(); }
    void setCategory(const std::string& category) { m_categoryName = category; }

    void changeMaterialCategory(int tag);
    void materialCatalogDidSelectMaterial(const std::string& id);
    void textureCatalogDidSelectTexture(const std::string& path) override;
    void setHasTexture(bool on);
    void controlTextDidChange();
    bool okClick();
    bool detailsClick();
    void cancelClick();
    void loadCatalogPreferences();
    void saveCatalogPreferences();

    IMaterialCatalog* templateCatalog() const { return m_materialCatalog; }
    QComboBox* templatesPopUp() const { return m_templatesPopUp; }
    QPushButton* okButton() const { return m_okBtn; }
    QPushButton* detailsButton() const { return m_detailsBtn; }
    void reject() override { cancelClick(); }

private:
    // The checkered plane behind the preview object, facing the camera.
    void init3DResources();
    void destroyEntities();
    void validateControls(bool enable);
    void beginMaterialExistsSheet();
    std::string selectedTexture() const;

    std::string m_categoryName;
    IMaterialCatalog* m_materialCatalog = nullptr;
    QComboBox* m_templatesPopUp = nullptr;
    QPushButton* m_okBtn = nullptr;
    QPushButton* m_detailsBtn = nullptr;
    Ogre::Entity* m_planeEntity = nullptr;
    Ogre::SceneNode* m_planeNode = nullptr;
};

} // namespace quillo
