#pragma once

#include "UI/Qt/Library/ILibraryBaseCatalog.h"

#include <QImage>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

namespace quillo {

class ITextureCatalogModel;

// The textures of one texture category, gathered from the category's folder under every content
// root (the application's first, the user's last), followed by an import tile. New textures come
// from an open panel or a drop of image files or picture data; each is written into the user's
// folder of the category under a new unique name, scaled to the texture size limit.
class ITextureCatalog : public ILibraryBaseCatalog {
public:
    using SelectionHandler = std::function<void(const std::string& categoryRelativePath)>;

    explicit ITextureCatalog(QWidget* parent = nullptr);

    void changeByCategory(const std::string& category);
    const std::string& getTexturesCategory() const { return m_texturesCategory; }
    void setTexturesCategory(const std::string& category) { m_texturesCategory = category; }
    void setLoadTexturesFormUserTempDirectory(bool load) { m_loadTexturesFromTempDirectory = load; }
    void setDelegate(SelectionHandler handler) { m_delegate = std::move(handler); }

    bool selectCellWithName(const std::string& textureName);
    // Category + "/" + texture name of the selected texture; empty without one.
    std::string getSelectedTextureFullName() const;
    void textureCatalogDidSelectTexture(const std::string& path);
    int textureCount() const;
    std::vector<std::string> textureNames() const;
    ITextureCatalogModel* textureModel() const { return m_model; }

    // --- Import ---
    void importTexture();
    // The chosen file imported into the shown category, selected and handed to the delegate;
    // false (with the alert) when it could not be.
    bool importTextureFromPath(const std::string& path);
    // Every valid texture of the list, in order, until the first failure, which shows the alert;
    // the category is reloaded and the last one imported is chosen.
    bool importTextureFiles(const QStringList& files);
    bool importTextureImage(const QImage& image);
    void showImportFailedAlert();

    static bool isValidTexture(const std::string& path);
    static bool isConversionNeeded(const std::string& extension);
    // The file's name with its spaces as "_", its base cut to 8 characters, "_", a new braced GUID
    // and its extension, or "png" when it is converted.
    static std::string newTextureFileName(const std::string& sourcePath);
    // Writes the file into the category's user folder; the new name on success, else empty.
    static std::string importTextureFile(const std::string& source, const std::string& category);
    // The open panel's answer in tests; an empty function shows the panel again.
    static void setOpenPanelAnswer(std::function<std::string()> answer);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void chooseRow(int row);
    bool acceptsDrop(const QMimeData* data) const;
    void reloadAndChoose(const std::string& name);
    static bool makeUserCategoryFolder(const std::string& category, std::string& folder);

    ITextureCatalogModel* m_model;
    std::string m_texturesCategory;
    bool m_loadTexturesFromTempDirectory = false;
    SelectionHandler m_delegate;
};

} // namespace quillo
