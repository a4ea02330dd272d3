#pragma once

#include "UI/Qt/ImportExport/ICommonGraphicsExportController.h"

class QSlider;

namespace quillo {

// The JPEG options: the compression factor, from "APJPEGCompression", on a slider of hundredths.
class IJPGExportController : public ICommonGraphicsExportController {
public:
    explicit IJPGExportController(QWidget* parent = nullptr);

    IImageEncoderOptions getDictionary() const override { return m_dictionary; }
    void savePreferences() override;
    void compressionChanged();
    QSlider* compressionSlider() const { return m_slider; }

private:
    QSlider* m_slider;
    IImageEncoderOptions m_dictionary;
};

} // namespace quillo
