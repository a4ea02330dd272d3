#pragma once

#include "UI/Qt/Library/ILibraryCommonView.h"
#include "UI/Qt/Library/IProjectTreeModel.h"

#include <cstdint>

class QMenu;
class QModelIndex;
class QRect;
class QToolButton;

namespace zelkcore {
class CProduct;
class CProject;
class CSpatialStructure;
class CBuildingStorey;
} // namespace zelkcore

namespace quillo {

class IProjectTreeOutlineView;

// The library panel's third tab: the products of one storey, or of a whole building ("All
// Storeys"), as an outline with eyes and padlocks, kept in step with the document's selection.
class IProjectTreeController : public ILibraryCommonView {
public:
    explicit IProjectTreeController(QWidget* parent = nullptr);
    ~IProjectTreeController() override;

    // A storey's menu tag: the building index above bit 16, the level + 0x8000 below; levels that
    // do not fit 16 bits get none (false).
    static bool storeyTag(int buildingIndex, int level, int& tag);

    void awakeFromNib();
    void prepare(ILibraryController* sender) override;
    void updateControls() override;
    // Listens to the followed window's notices; the panel calls it on each change.
    void followInspectedWindow();
    void releaseProjectTree();

    void updateProjectTree();
    void updateStoreyList();
    void reloadProjectTree();
    void updateSelection(bool restoreExpansions);
    void viewDidChangeSelection();
    void viewDidAddRemoveProduct();
    // The outline's in-place editor has gone: a reload held back for it runs now.
    void editorClosed();
    // The storey menu's action.
    void changeCategoryByTag(int tag);
    zelkcore::CSpatialStructure* selectedSpatialStructure() const;
    int selectedTag() const;

    // A click in the eye (1) or padlock (2) column: true when it was handled.
    bool eyeOrPadlockClicked(const QModelIndex& index);
    void outlineSelectionDidChange();

    // The preview popover's request: the selected row's rectangle in `relative` (given, or the
    // outline's viewport, which is then `relative`), empty without a selected row; the product to
    // show (the selection's suggestion, else the site) and its project.
    QRect getSelectedItemInfo(QWidget*& relative, zelkcore::CProduct*& product, zelkcore::CProject*& owner) const;
    // A shown preview popover moves beside the newly selected row and shows its product.
    void refocus3DPreview();

    IProjectTreeOutlineView* outlineView() const { return m_projectTreeView; }
    IProjectTreeModel* model() const { return m_model; }
    QToolButton* storeyPopup() const { return m_categoryPopup; }
    QMenu* storeyMenu() const { return m_storeyMenu; }
    QToolButton* previewButton() const { return m_previewButton; }
    const IProjectTreeModel::Rows& rows() const { return m_treeProject; }

private:
    zelkcore::CProject* project() const;
    void expandParentsForItem(zelkcore::CProduct* product);
    void updateInterface(bool update2D, bool update3D);

    QToolButton* m_categoryPopup = nullptr;
    QMenu* m_storeyMenu = nullptr;
    IProjectTreeOutlineView* m_projectTreeView = nullptr;
    IProjectTreeModel* m_model = nullptr;
    QToolButton* m_previewButton = nullptr;
    IProjectTreeModel::Rows m_treeProject;
    bool m_bCanChangeViewSelection = true;
    bool m_reloadAfterEditing = false;
    char m_observer = 0;
};

} // namespace quillo
