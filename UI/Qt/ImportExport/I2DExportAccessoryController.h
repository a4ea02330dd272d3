#pragma once

#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <string>

class QComboBox;
class QStackedWidget;

namespace quillo {

class ICommonGraphicsExportController;
class IExportOptionsSavePanel;

// The options of the plan and elevation pictures: the format (PDF, BMP, TIFF, JPEG, PNG; the
// popup's tag is the page of the format's option view) and that format's options. The format is
// "APLast2DPlanFormatIdx", stored on export.
class I2DExportAccessoryController : public QWidget {
public:
    enum Format : int { kPDF = 0, kBMP = 1, kTIFF = 2, kJPEG = 3, kPNG = 4 };

    explicit I2DExportAccessoryController(IExportOptionsSavePanel* savePanel, QWidget* parent = nullptr);

    // "pdf", "bmp", "tif", "jpg" or "png" of the chosen format ("tif" for no choice).
    std::string getFileType() const;
    // The panel's type list entry of the chosen format.
    std::string getFileFilter() const;
    IImageEncoderOptions getDictionary() const;
    void savePreferences();
    void fileTypeChanged();
    // Chooses the shown format whose file type is `extension` ("jpg", "png", ...); false when no
    // shown format has it.
    bool chooseFileTypeWithExtension(const std::string& extension);
    // Shows only the formats whose titles are listed (case-insensitive); none shows every one.
    void setFilters(const std::optional<QStringList>& filters);
    const std::optional<QStringList>& filters() const { return m_filters; }

    QComboBox* fileTypePopup() const { return m_fileType; }
    ICommonGraphicsExportController* optionView(int tag) const;

private:
    IExportOptionsSavePanel* m_savePanel;
    QComboBox* m_fileType;
    QStackedWidget* m_tabView;
    std::optional<QStringList> m_filters;
};

} // namespace quillo
