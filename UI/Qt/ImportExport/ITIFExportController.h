/*
 * Declares the export page that holds the TIFF compression choice between the settings and the
 * encoder options.
 */
#pragma once

#include "UI/Qt/ImportExport/ICommonGraphicsExportController.h"

class QComboBox;

namespace quillo {

// The TIFF options: the compression method, from "APTIFFCompressionMethod".
class ITIFExportController : public ICommonGraphicsExportController {
public:
    explicit ITIFExportController(QWidget* parent = nullptr);

    IImageEncoderOptions getDictionary() const override { return m_dictionary; }
    void savePreferences() override;
    void compressionChanged();
    QComboBox* compressionPopup() const { return m_compression; }

private:
    QComboBox* m_compression;
    // The current choice, handed out as a copy; compressionChanged() keeps it in step with the
    // popup.
    IImageEncoderOptions m_dictionary;
};

} // namespace quillo
