#pragma once

#include "Core/Materials/CBaseOrganizer.h"
#include "UI/Qt/Library/ILibraryBaseCatalog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class QStandardItemModel;

namespace quillo {

// The materials of one material category, or of a given list, as thumbnails. Previews are read
// from their files only: a missing one is queued for the organizer's background rendering and the
// cell shows the placeholder, and cannot be chosen, until "Material Preview Generated" names it.
class IMaterialCatalog : public ILibraryBaseCatalog {
public:
    using SelectionHandler = std::function<void(const std::string& materialId)>;

    explicit IMaterialCatalog(QWidget* parent = nullptr);
    ~IMaterialCatalog() override;

    // The next `changeByCategory` of every catalog reloads even the category it shows.
    static void invalidateMaterialCatalog();

    void changeByCategory(const std::string& category);
    void initItemsFromCategoryId(const std::string& category);
    void addItemsFromArray(const std::vector<zelkcore::CBaseOrganizer::BasicItemInfo>& items);
    void materialPreviewGenerated(const std::string& materialId);

    bool selectCellWithName(const std::string& name);
    void selectCellsWithNames(const std::map<std::string, std::vector<std::string>>& names);
    std::string getSelectedMaterialId() const;
    std::string getSelectedMaterialFullName() const;
    std::vector<std::string> selectedMaterialNames() const;

    const std::string& materialsCategory() const { return m_materialsCategory; }
    void setMaterialsCategory(const std::string& category) { m_materialsCategory = category; }
    void setDrawsEditingFactor(bool draws) { m_drawsEditingFactor = draws; }
    bool isSearchResultCategory() const { return m_bFromArray; }
    void setDelegate(SelectionHandler handler) { m_delegate = std::move(handler); }
    // The new-material editor's catalog takes clicks while its own sheet is modal.
    void setTakesClicksWhileModal(bool takes) { m_takesClicksWhileModal = takes; }

    bool isAllowDeleteSelectedMaterials() const;
    bool isAllowEditSelectedMaterial() const;
    bool allowsDeleteCategory(const std::string& category) const;
    int getCellsCount() const;
    int filledCount() const;
    // Which rows are still waiting for their previews.
    bool isCellLoaded(int row) const;
    QStandardItemModel* materialModel() const { return m_model; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct SelectedCell {
        std::string id;
        std::string fullName;
    };
    std::vector<SelectedCell> selectedCells() const;

    QStandardItemModel* m_model;
    std::string m_materialsCategory;
    bool m_bFromArray = false;
    bool m_drawsEditingFactor = true;
    bool m_takesClicksWhileModal = false;
    SelectionHandler m_delegate;
};

} // namespace quillo
