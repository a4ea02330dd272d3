#pragma once

#include "Core/Commands/Keys/EPropertyKey.h"
#include "Core/Model/Project/CProjectTreeItem.h"
#include "UI/Qt/Inspector/IInspectorSubview.h"
#include "UI/Qt/Window/ISplitViewDelegate.h"

#include <QModelIndexList>
#include <QPixmap>
#include <QString>

#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QSlider;
class QToolButton;

namespace zelkcore {
class CMaterialSelectionCollector;
}

namespace quillo {

class IMaterialOutlineModel;
class IMaterialOutlineView;
class IMaterialSelectionModel;
class ISplitView;
class IStepper;

// The Material tab's pane: an outline of the material slots of the selected products above, the
// material picker and the texture placement of the selected slots below (tile width and height,
// offsets, rotation), edited through the fields, their steppers and the angle slider. The slot
// selection lives in the document's material selection collector; every change goes through it
// or the project's commands as undoable commands.
class IMaterialController : public IInspectorSubview, public ISplitViewDelegate {
public:
    // The property keys of the five placement values.
    static constexpr zelkcore::EPropertyKey kTileWidth = 85;
    static constexpr zelkcore::EPropertyKey kTileHeight = 86;
    static constexpr zelkcore::EPropertyKey kOffsetX = 89;
    static constexpr zelkcore::EPropertyKey kOffsetY = 90;
    static constexpr zelkcore::EPropertyKey kAngle = 93;

    // The split's limits: the outline at least this high, the controls below at least this.
    static constexpr float kOutlineMinimum = 120.0f;
    static constexpr float kControlsMinimum = 190.0f;

    explicit IMaterialController(QWidget* parent = nullptr);
    ~IMaterialController() override;

    // Rebuilds the outline under the engine lock, then the placement and picker controls.
    void updateControls() override;
    int controlSemantic(const QWidget* control) const override;

    // What a typed entry does: empty text changes nothing; text that does not parse, is not
    // finite or lies outside the key's range is refused with the "Incorrect value" alert; any
    // other value is set. True when slots changed.
    bool setTextureTransformProperty(zelkcore::EPropertyKey key, QLineEdit* field);
    // Sets the value on the selected slots, keeping the tile's ratio while the keep-ratio button
    // is on; a slot whose other side would become too small keeps its tile, with a beep.
    bool setTextureTransformProperty(zelkcore::EPropertyKey key, float value);
    // The accepted range of a key's values, in metres or degrees.
    static void rangeOfKey(zelkcore::EPropertyKey key, float& minimum, float& maximum);
    void updateTextureTransformControls();

    QWidget* textureTransformBox() const { return m_textureTransformBox; }
    QCheckBox* aspectRatioButton() const { return m_aspectRatioButton; }
    QLineEdit* fieldOfKey(zelkcore::EPropertyKey key) const;
    IStepper* stepperOfKey(zelkcore::EPropertyKey key) const;
    QSlider* angleSlider() const { return m_textureAngleSlider; }
    // The informative text of the last refused entry.
    const QString& lastRefusedEntry() const { return m_lastRefusedEntry; }
    // How many beeps the keep-ratio refusals gave.
    int beepCount() const { return m_beeps; }

    // --- The outline ---
    // Reloads the rows, keeping the row objects and the expansion of the products shown before;
    // newly shown products open fully. The collector's selection is shown again.
    void updateMaterialsTableByInfo();
    // What the outline selects for a proposed selection: never a product row. With Alt (and no
    // Ctrl) every slot similar to the proposed ones (to the selected ones when the proposal lies
    // within them); otherwise a product row stands for its slots showing the material of its
    // sub-selected part.
    QModelIndexList selectionIndexesForProposedSelection(const QModelIndexList& proposed,
                                                         Qt::KeyboardModifiers modifiers) const;
    static bool isAlternativeCommand(Qt::KeyboardModifiers modifiers);
    // The outline's selected slots into the collector, and back.
    void saveSelectionFromOutlineView();
    QModelIndexList getSavedSelectionRows() const;
    void setSavedSelectionToOutlineView();
    // Selects the rows of these entries, opening the products above them.
    void setOutlineSelection(const std::vector<zelkcore::CProjectTreeItem>& items);
    void selectAllSimilarMaterialsInObjectList();
    // Null without an inspected project.
    const std::vector<zelkcore::CProjectTreeItem>* getMaterialSelection() const;
    bool canApplyMaterialToSelection() const;

    // --- Context menu ---
    // The menu of a row (invalid: below the rows), its items tagged with the row; null for an
    // unselected product row. A click below the rows clears the selection, one on an
    // unselected slot selects it alone.
    QMenu* menuForRow(const QModelIndex& row);
    bool validateMenuAction(const QAction* action) const;
    // Reveals the material of the row the menu item is tagged with.
    void revealSelectionInCatalog(const QAction* sender);
    void revealMaterialInCatalog(const std::string& reference);

    // --- Dragging and dropping materials ---
    // A slot row with a material drags out as that material with the slot's placement, only
    // while fewer than two rows are selected.
    QMimeData* dragDataForRows(const QModelIndexList& rows, QPixmap& image) const;
    // Drops go only onto slot rows and only with a material reference: copy with Alt, else link.
    Qt::DropAction validateDrop(const QMimeData* data, const QModelIndex& row, Qt::KeyboardModifiers modifiers) const;
    // The dropped material goes, as one undoable edit, to every similar slot of the project with
    // Alt, else to the selected slots when the row is one of them, else to the row's slot.
    bool acceptDrop(const QMimeData* data, const QModelIndex& row, Qt::KeyboardModifiers modifiers);

    // --- The picker ---
    void pickMaterial();
    // Whether the inspected window's 3D or plan view picks materials; `hasView` tells whether it
    // has either view.
    bool isInspectingWindowInPickerMode(bool* hasView) const;
    void setInspectingWindowToPickerMode(bool picking);
    void updateMaterialPickingControls();
    // The material the picking tool hovers, or none.
    void displayMaterialInDivider(const std::string& materialId);
    void setDisplayingMaterial(const std::string& materialId);
    void materialPreviewGenerated(const std::string& materialId);

    // --- The split ---
    std::optional<float> splitViewConstrainMinCoordinate(ISplitView&, float proposed, int divider) override;
    std::optional<float> splitViewConstrainMaxCoordinate(ISplitView&, float proposed, int divider) override;
    bool splitViewResizeSubviewsWithOldSize(ISplitView& split, const QSize& oldSize) override;
    void restoreSplitAutosavedPosition();

    ISplitView* splitView() const { return m_splitView; }
    IMaterialOutlineView* outlineView() const { return m_productMaterialsTable; }
    IMaterialOutlineModel* outlineModel() const { return m_model; }
    QToolButton* materialPickerButton() const { return m_materialPickerBtn; }
    QToolButton* materialPickerInfoButton() const { return m_materialPickerInfoButton; }
    QLabel* materialPickedPreview() const { return m_materialPickedPreviewBtn; }
    QLabel* materialPickedName() const { return m_materialPickedName; }
    const std::string& displayingMaterialId() const { return m_displayingMaterialId; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    zelkcore::CMaterialSelectionCollector* collector() const;
    void refuseEntry(zelkcore::EPropertyKey key);
    void buildOutline(QWidget* holder);
    void buildPicker(QWidget* holder);
    // The core entries of rows that wrap one, in row order.
    std::vector<zelkcore::CProjectTreeItem> projectItemsForRows(const QModelIndexList& rows) const;
    QModelIndexList rowsOfEntries(const std::vector<zelkcore::CProjectTreeItem>& items,
                                  const QModelIndex& owner = QModelIndex()) const;
    void outlineSelectionDidChange();
    void destroy();

    ISplitView* m_splitView = nullptr;
    IMaterialOutlineView* m_productMaterialsTable = nullptr;
    IMaterialOutlineModel* m_model = nullptr;
    IMaterialSelectionModel* m_selectionModel = nullptr;
    QMenu* m_menu = nullptr;
    QAction* m_selectSimilarAction = nullptr;
    QAction* m_revealAction = nullptr;
    QToolButton* m_materialPickerBtn = nullptr;
    QLabel* m_materialPickedPreviewBtn = nullptr;
    QLabel* m_materialPickedName = nullptr;
    QToolButton* m_materialPickerInfoButton = nullptr;
    bool m_bManualSelectionChangingNow = false;
    std::string m_displayingMaterialId, m_displayingMaterialName;
    QPixmap m_displayingMaterialPreview;

    QWidget* m_textureTransformBox = nullptr;
    QCheckBox* m_aspectRatioButton = nullptr;
    QLineEdit* m_fields[5] = {};
    IStepper* m_steppers[5] = {};
    QSlider* m_textureAngleSlider = nullptr;
    QString m_lastRefusedEntry;
    int m_beeps = 0;
};

} // namespace quillo
