#pragma once

#include "Core/View3D/CImageSizeVariant.h"
#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QStackedWidget;

namespace quillo {

class ICommonGraphicsExportController;
class IExportOptionsSavePanel;

// The options of the 3D view picture and the 360-degree panorama: the format, the size from the
// format's size table or a custom size, the camera and the format's encoder options. The choices
// last as long as the panel and are stored as the next export's defaults on export.
class I3DScreenshotAccessoryController : public QWidget {
public:
    // The format popup's tags.
    enum Tag : int { kBMP = 1, kTIFF = 2, kJPEG = 3, kPNG = 4, kPanorama = 6 };
    enum SizeTable : int { kImages = 0, kPanoramas = 2 };
    static constexpr int kCustomSizeTag = 200;
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxPanoramaSide = 4096;

    explicit I3DScreenshotAccessoryController(IExportOptionsSavePanel* savePanel, QWidget* parent = nullptr);

    // The window's picture type of the chosen format: 0 TIFF, 1 BMP, 3 JPEG, 4 PNG, -2000 the
    // panorama; 0 for no format.
    int getFileType() const;
    // Chooses the format of a picture type; an unknown type chooses the current format again.
    void setFileType(int type);
    // Chooses the shown picture format (the panorama aside) whose file type is `extension`
    // ("jpg", "png", ...); false when no shown format has it.
    bool chooseFileTypeWithExtension(const std::string& extension);
    std::string getFileTypeString() const;
    std::string getFileFilter() const;
    // The size handed out; 0 x 0 is the size of the current view.
    int getWidth();
    int getHeight();
    bool isCustomSizeChoosen() const { return m_sizeTableTag == kCustomSizeTag; }
    bool isCustomSizeVisible() const { return m_isCustomSizeVisible; }
    IImageEncoderOptions getDictionary() const;
    void savePreferences();
    QComboBox* getCamerasPopup() const { return m_camerasPopup; }
    void setFilters(const std::optional<QStringList>& filters);
    const std::optional<QStringList>& filters() const { return m_filters; }
    // The size table of a type (the panorama's for 2, else the pictures'); `count` becomes 6 for
    // the types 0 and 2 and is left alone for others.
    static const std::vector<zelkcore::CImageSizeVariant>& getSizeTableForType(int type, int& count);

    void fileTypeChanged();
    void sizeChoiceChanged();
    void customWidthChanged(bool fromField = true);
    void customHeightChanged(bool fromField = true);
    void cameraSelectionChanged();

    // Told on every change of that kind; the panel answers on the next pass of the event loop.
    std::function<void()> sizeHasChanged, cameraHasChanged, formatHasChanged;

    QComboBox* fileTypePopup() const { return m_fileType; }
    QComboBox* sizePopup() const { return m_sizeChoice; }
    QLineEdit* customWidthField() const { return m_customWidthField; }
    QLineEdit* customHeightField() const { return m_customHeightField; }
    ICommonGraphicsExportController* currentOptionView() const;
    int customWidth() const { return m_customWidth; }
    int customHeight() const { return m_customHeight; }

private:
    int currentTag() const;
    void updateSizeChoiceCombo(int table);
    void showCustomSize();
    static void notify(const std::function<void()>& observer) {
        if (observer)
            observer();
    }

    IExportOptionsSavePanel* m_savePanel;
    int m_customWidth = 0, m_customHeight = 0;
    int m_finalWidth = 0, m_finalHeight = 0;
    float m_fWHKoef = 0;
    int m_curFileTypeTag = kJPEG;
    int m_sizeTableType = -1;
    int m_sizeTableTag = 0;
    bool m_isCustomSizeVisible = false;
    std::optional<QStringList> m_filters;
    QComboBox* m_fileType;
    QComboBox* m_sizeChoice;
    QComboBox* m_camerasPopup;
    QLineEdit* m_customWidthField;
    QLineEdit* m_customHeightField;
    QWidget* m_customRow;
    QStackedWidget* m_subView;
};

} // namespace quillo
