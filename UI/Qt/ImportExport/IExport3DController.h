#pragma once

#include "Core/Export/CBaseExporter.h"

#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace quillo {

class IExportOptionsSavePanel;
class IMainWindow;

// The options of the 3D model export: the format, what to export (the selection, the current
// storey or the whole project) and the options of each format, handed to the export as plain
// values and the writers' option masks. Its values come from the settings when it is made and
// last as long as the panel; it never writes a setting itself, the export stores them.
class IExport3DController : public QWidget {
public:
    // What to export, as the source choice's ids.
    enum Source : int { kSourceSelection = 1, kSourceStorey = 2, kSourceProject = 4 };

    IExport3DController(IExportOptionsSavePanel* savePanel, IMainWindow* mainWindow, QWidget* parent = nullptr);

    // The formats offered, in the popup's order: those with a writer here, and the RenderMan scene.
    static std::vector<zelkcore::EExportFormatType> offeredFormats();
    // The FBX file versions offered (identifier, title), oldest first, and the one chosen when
    // the stored identifier is not among them.
    static const std::vector<std::pair<std::string, std::string>>& fbxVersions();
    static const char* fbxDefaultVersion() { return "FBX201200"; }

    zelkcore::EExportFormatType getExportFormatType() const { return m_exportFileTypeTag; }
    void setExportFileTypeTag(zelkcore::EExportFormatType format);
    int getSourceChoice() const { return m_exportSourceTag; }
    void setSourceChoice(int source);
    // The writers' source of the choice.
    zelkcore::CBaseExporter::ExportSource exportSource() const;
    bool isExportSelectedSourceEnabled() const { return m_isExportSelectedSourceEnabled; }

    void getDaeOptions(zelkcore::CBaseExporter::Options* mask, unsigned* upAxis) const;
    void get3DSOptions(zelkcore::CBaseExporter::Options* mask) const;
    void getObjOptions(zelkcore::CBaseExporter::Options* mask) const;
    void getFbxOptions(zelkcore::CBaseExporter::Options* mask) const;
    void getScnUsdzOptions(zelkcore::CBaseExporter::Options* mask) const;
    // The mask of the chosen format's writer.
    zelkcore::CBaseExporter::Options optionsOfFormat() const;

    int exportSkpVersion() const { return m_exportSkpVersion; }
    bool isMergeChecked() const { return m_isNeedMerge; }
    const std::string& exportFbxVersionStrTag() const { return m_exportFbxVersionStrTag; }
    unsigned ribExportWidth() const { return m_ribExportWidth; }
    unsigned ribExportHeight() const { return m_ribExportHeight; }
    int ribExportQuality() const { return m_ribExportQuality; }
    bool getExportTerrain() const { return m_isExportTerrain; }
    bool getExportBackground() const { return m_isExportBackground; }
    int ribExportWidthHeightIndex() const { return m_ribExportWidthHeightIndex; }
    void setRibExportWidthHeightIndex(int index);
    // A typed RIB side: empty is 512 (width) or 480 (height), anything else that is not a
    // positive number keeps the side, and a side above 16,384 is clamped.
    void validateRibExportWidth(const QString& text);
    void validateRibExportHeight(const QString& text);

    // The panel's type and a free name in the stored folder; run when the model kind is shown.
    void setAllowedFiles();
    // The source choice for the window's selection; run when the model kind is shown.
    void updateExportSource();

    QComboBox* fileTypePopup() const { return m_exportFileType; }
    QComboBox* fbxVersionPopup() const { return m_fbxFormatVersion; }
    QComboBox* ribSizePopup() const { return m_sizeChoice; }
    QStackedWidget* optionPages() const { return m_pages; }
    QWidget* shownOptionView() const;
    QCheckBox* checkBox(const char* name) const;
    QButtonGroup* sourceGroup() const { return m_source; }

private:
    void buildView();
    void readSettings();
    void initRibOptions();
    QSize planViewSize() const;
    void showValues();
    QCheckBox* addBox(QWidget* page, const char* name, const char* title, bool* value);

    IExportOptionsSavePanel* m_savePanel;
    IMainWindow* m_mainWindow;

    zelkcore::EExportFormatType m_exportFileTypeTag = zelkcore::FORMAT_DAE;
    // None chosen yet: the first showing takes the selection when there is one.
    int m_exportSourceTag = 0;
    bool m_isExportSelectedSourceEnabled = true;
    bool m_isExportTerrain = true, m_isExportBackground = true;
    bool m_isNeedMerge = true;
    int m_ribExportQuality = 1;
    unsigned m_ribExportWidth = 512, m_ribExportHeight = 480;
    int m_ribExportWidthHeightIndex = 5;
    int m_exportSkpVersion = 7;
    std::string m_exportFbxVersionStrTag;
    bool m_export3dsLights = false, m_export3dsPredefinedCameras = false, m_export3dsUserCameras = false;
    unsigned m_daeUpAxis = 1;
    bool m_daeExportLights = false, m_daeExportPredefinedCameras = false, m_daeExportUserCameras = false;
    bool m_daeFixUV = false, m_daeCopyTextures = false, m_daeTexturesRelativePath = false;
    bool m_objExportTerrain = false;
    bool m_scnExportTerrain = false, m_scnExportLights = false, m_scnExportFurnitures = true;

    QComboBox* m_exportFileType = nullptr;
    QComboBox* m_fbxFormatVersion = nullptr;
    QComboBox* m_daeUpAxisPopup = nullptr;
    QComboBox* m_sizeChoice = nullptr;
    QLineEdit* m_customWidthTextField = nullptr;
    QLineEdit* m_customHeightTextField = nullptr;
    QSpinBox* m_ribQuality = nullptr;
    QButtonGroup* m_source = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::vector<std::pair<QCheckBox*, bool*>> m_boxes;
};

} // namespace quillo
