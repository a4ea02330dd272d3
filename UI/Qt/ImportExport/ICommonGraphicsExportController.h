#pragma once

#include "UI/Qt/ImportExport/IImageEncoderOptions.h"

#include <QWidget>

namespace quillo {

// The option view of one picture format in the export panel. The base offers no options: its
// encoder options are empty and it remembers nothing.
class ICommonGraphicsExportController : public QWidget {
public:
    explicit ICommonGraphicsExportController(QWidget* parent = nullptr) : QWidget(parent) {}

    virtual IImageEncoderOptions getDictionary() const { return {}; }
    // Stores the view's choices as the next export's defaults.
    virtual void savePreferences() {}
};

} // namespace quillo
