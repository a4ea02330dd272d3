#pragma once

#include "Core/Import/CBaseImporter.h"
#include "Core/Model/Units/EMetric.h"

#include <OgreVector.h>

#include <QObject>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QWidget;

namespace quillo {

// The options beside the file list of the "Import 3D Object" panel (a non-native file dialog): the
// format filter, and the options that apply to the file at hand (model units, up axis, back
// faces, lines, merging and separating objects; for pictures the insertion mode and the texture
// size limit). It starts from the stored defaults and turns the choices into the importer's
// settings record; it writes no setting itself.
class IImport3DObjectAccessoryController : public QObject {
public:
    struct FilterItem {
        std::string title;
        int tag = 0;
        // Upper case.
        std::vector<std::string> extensions;
    };
    // The unit item that takes a typed text.
    static constexpr int kCustomUnitTag = 15;

    // Adds the options to the panel and filters it; the panel is not owned.
    explicit IImport3DObjectAccessoryController(QFileDialog* panel);
    ~IImport3DObjectAccessoryController() override;

    // The filter items in the order offered.
    static const std::vector<FilterItem>& filterItems();
    // The extensions of "All Readable Documents", upper case.
    static std::vector<std::string> supportedFileTypesExtentionArray();

    zelkcore::CBaseImporter::ImportSettings importSettings() const;

    int importFileTypeTag() const { return m_importFileTypeTag; }
    int importFileTypeTagForPopup() const { return m_importFileTypeTagForPopup; }
    // Both tags, the panel's filter and the cached extension list follow the filter item.
    void setImportFileTypeTagForPopup(int tag);
    // With "All Readable Documents" chosen, the format of the selected file.
    void panelSelectionDidChange(const std::string& path);
    // Folders (to open them) and files of the chosen filter's extensions.
    bool shouldEnablePath(const std::string& path) const;

    bool isImageSubviewHidden() const { return m_importFileTypeTag != 10; }
    bool isObjSubviewHidden() const { return m_importFileTypeTag != 6; }
    bool is3DFormatsSubviewHidden() const;
    bool isTextureSizeControlsHidden() const { return importImageModeTag() == 2; }

    int modelUnitsTag() const { return m_modelUnitsTag; }
    // Units 0...7 put their text into the field; only the custom unit's field is editable. A unit
    // set here is the user's choice: the panel proposes none over it.
    void setModelUnitsTag(int tag);
    // A model file declares no unit. While the user has chosen none and the panel's own unit is
    // metres, an OBJ file is proposed in the largest of metres, centimetres and millimetres in
    // which it stands as a piece of furniture does: metres up to `kLargestFurnitureInMetres`,
    // centimetres until it would stand larger than `kLargestModelInMetres` (a house) in them.
    static constexpr float kLargestFurnitureInMetres = 5.25f;
    static constexpr float kLargestModelInMetres = 30.0f;
    // The unit proposed for a model whose largest extent is `extent` file units.
    static zelkcore::EMetric proposedModelUnits(float extent);
    // Whether the unit shown is one the panel proposed for the chosen file, and the unit text the
    // panel started from, which the settings keep instead.
    bool modelUnitsProposed() const { return m_modelUnitsProposed; }
    const std::string& ownModelUnitsStr() const { return m_ownModelUnitsStr; }
    const std::string& unitEditBoxStr() const { return m_unitEditBoxStr; }
    // Replaces the text when it validates (with the alert).
    bool setUnitEditBoxStr(const std::string& text);
    // The first unit item whose text is exactly `text`, or the custom unit.
    int findModelUnitsPopupItemForUnitStr(const std::string& text) const;
    // Empty texts and lengths are valid; an invalid text with `withAlert` is told in a sheet on
    // the panel when it is shown (no sheet and false without one).
    bool validateUnitEditBoxStr(const std::string& text, bool withAlert);

    int importImageModeTag() const;
    void setImportImageModeTag(int tag);
    int textureSizeLimitTag() const;
    void setTextureSizeLimitTag(int tag);
    bool import2DImageModeEnable() const { return m_import2DImageModeEnable; }
    void setImport2DImageModeEnable(bool enable);
    bool import3DImageModeEnable() const { return m_import3DImageModeEnable; }
    void setImport3DImageModeEnable(bool enable);

    // The option widgets, for the window's tests.
    QCheckBox* separateBox() const { return m_separate; }
    QComboBox* separateModePopup() const { return m_separateMode; }
    QCheckBox* backFacesBox() const { return m_backFaces; }
    QComboBox* upAxisPopup() const { return m_upAxis; }
    QComboBox* modelUnitsPopup() const { return m_modelUnitsPopup; }
    // The option group shown.
    QWidget* shownGroup() const;
    QLineEdit* modelUnitsField() const { return m_modelUnitsField; }
    // The size the chosen file arrives at in the unit shown ("Arrives 2.00 × 1.00 × 0.50 m"), or empty
    // while no file of a known size is chosen.
    QLabel* arrivalSizeLabel() const { return m_arrivalSize; }

private:
    void updateGroups();
    void fillImageModes();
    void showModelUnitsTag(int tag);
    void proposeModelUnitsFor(const std::string& path);
    void showArrivalSize();

    QFileDialog* m_panel = nullptr;
    QStackedWidget* m_groups = nullptr;
    QWidget* m_accessoryView3DFormatsCommon = nullptr;
    QWidget* m_accessoryViewImage = nullptr;
    QWidget* m_accessoryViewObj = nullptr;
    QComboBox* m_fileType = nullptr;
    QComboBox* m_modelUnitsPopup = nullptr;
    QLineEdit* m_modelUnitsField = nullptr;
    QLabel* m_arrivalSize = nullptr;
    QCheckBox* m_backFaces = nullptr;
    QCheckBox* m_separate = nullptr;
    QComboBox* m_separateMode = nullptr;
    QCheckBox* m_importLines = nullptr;
    QCheckBox* m_mergeSubmeshes = nullptr;
    QComboBox* m_upAxis = nullptr;
    QComboBox* m_imageMode = nullptr;
    QComboBox* m_textureSize = nullptr;

    std::vector<std::string> m_selectedFileTypesCached;
    int m_importFileTypeTagForPopup = 0;
    int m_importFileTypeTag = 0;
    int m_modelUnitsTag = 2;
    std::string m_unitEditBoxStr;
    // The unit the panel started from, and whether the user has chosen one since.
    int m_ownModelUnitsTag = 2;
    std::string m_ownModelUnitsStr;
    bool m_modelUnitsChosen = false;
    bool m_modelUnitsProposed = false;
    // The last file measured and its size in its own units (zero when unknown).
    std::string m_measuredPath;
    Ogre::Vector3 m_measuredSize = Ogre::Vector3::ZERO;
    bool m_import2DImageModeEnable = true;
    bool m_import3DImageModeEnable = true;
};

} // namespace quillo
