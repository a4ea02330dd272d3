#pragma once

#include "UI/Qt/Library/IPreviewWndController.h"

#include <OgreMaterial.h>

#include <functional>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;

namespace quillo {

class ILibrary3DPreview;
class ILibraryCategoryManager;
class ITextureCatalog;

// What every material dialog stands on: a preview of the process-wide preview material on a
// sphere, cube or flat tile in the dialog's own scene, the texture catalog with its pull-down of
// texture categories (folders below "Materials/textures" of the content roots), the making and
// deleting of user categories and textures, and the thumbnail size. Only one material dialog is
// open in the process at a time, since all of them edit the one preview material.
class IBaseMaterialEditorController : public IPreviewWndController {
public:
    static constexpr uint32_t kPreviewDrawingState = 0x22;

    explicit IBaseMaterialEditorController(QWidget* parent = nullptr);
    ~IBaseMaterialEditorController() override;

    // --- The one material dialog of the process ---
    // The open material dialog, or null; a dialog claims the place when it opens and gives it up
    // when it closes. A claim while another holds it is refused.
    static QDialog* openMaterialDialog();
    static bool claimMaterialDialog(QDialog* dialog);
    static void releaseMaterialDialog(QDialog* dialog);

    // --- Preview material ---
    static void initPreviewMaterialWithMaterialId(const std::string& id);
    static Ogre::MaterialPtr previewMaterial();
    // The category-relative texture of the first unit that is not the reflection unit; empty without.
    static std::string getTextureName(const Ogre::MaterialPtr& material);
    // Found in a content root other than the user's folder and its temporary mirror.
    static bool isTextureInBundleFolder(const std::string& path);
    // The passes the per-pass edits change: the single pass of a technique, or a later unlit pass.
    static std::vector<Ogre::Pass*> qualifyingPasses(const Ogre::MaterialPtr& material);
    // Puts texture `path` on the qualifying passes, before the reflection unit; takes the engine lock.
    static void applyTextureToMaterial(const Ogre::MaterialPtr& material, const std::string& path);

    // --- Texture categories ---
    // The category names of the content roots, in order, once each, without "fx", names with
    // white space, the application's resources and the temporary mirror.
    static std::vector<std::string> listTextureCategories();
    // Spaces and tabs inside become "_", white space at the ends goes; empty for blanks only.
    static std::string cleanCategoryName(const std::string& name);
    // Moves the user folder `folder` into `mirror`: entry by entry into an existing mirror folder,
    // else as a whole. The folder goes only when every entry moved; false otherwise.
    using EntryMover = std::function<bool(const std::string& from, const std::string& to)>;
    static bool moveCategoryIntoMirror(const std::string& folder, const std::string& mirror,
                                       const EntryMover& mover = {});
    bool importTexCategoriesToList();
    std::vector<std::string> categoryItems() const { return m_categories; }
    std::string currentTextureCategory() const;
    void changeTexCategory(const std::string& category);
    bool addTexCategory(const std::string& name);
    void addTexCategoryWithDialog();
    bool deleteTexCategoryWithDialog();
    bool deleteTextureWithDialog(const std::string& path);
    void deleteCurrentTexture();
    bool canDeleteCurrentCategory() const;
    bool canDeleteCurrentTexture() const;

    // --- Texture and preview ---
    virtual void textureCatalogDidSelectTexture(const std::string& path);
    void toggleMesh();
    void updateMaterialInPreview();
    int previewType() const;
    void setPreviewType(int type);
    bool renamePreviewMaterialForReflection(int percent);

    // --- Thumbnail size ---
    static int thumbForTextureCellSize(int value);
    void setTextureCellSize(int value);
    void setMaterialCellSize(int size, bool updateSlider);

    ITextureCatalog* textureCatalog() const { return m_textureCatalog; }
    ILibrary3DPreview* materialView() const { return m_materialView; }
    QCheckBox* hasTextureBox() const { return m_chkHasTexture; }
    QLineEdit* nameField() const { return m_materialNameField; }
    QSlider* scaleSlider() const { return m_scaleSlider; }
    QPushButton* textureCategoryPopup() const { return m_textureCategoryPopup; }

protected:
    // The opening steps of every material dialog, once its widgets are laid out; the dialogs that
    // show a backdrop of their own go without the back box.
    void awakeFromNib(bool withBackBox = true);
    // The left column: preview, mesh choice, texture box, categories, catalog, size slider.
    QWidget* makePreviewColumn();
    void showEvent(QShowEvent* event) override;
    void done(int code) override;

    QLineEdit* m_materialNameField = nullptr;
    ILibrary3DPreview* m_materialView = nullptr;
    QButtonGroup* m_meshSelectMatrix = nullptr;
    QCheckBox* m_chkHasTexture = nullptr;
    QPushButton* m_textureCategoryPopup = nullptr;
    QMenu* m_textureCategoryMenu = nullptr;
    ITextureCatalog* m_textureCatalog = nullptr;
    QSlider* m_scaleSlider = nullptr;
    ILibraryCategoryManager* m_textureCategoryManager = nullptr;

private:
    void rebuildCategoryMenu();

    std::vector<std::string> m_categories;
    std::string m_currentCategory;
};

} // namespace quillo
