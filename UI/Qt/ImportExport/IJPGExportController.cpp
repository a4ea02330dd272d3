/*
 * Fills the slider from the stored JPEG factor, updates m_dictionary on each change of the slider,
 * and writes the factor back to the settings only in savePreferences.
 */
#include "UI/Qt/ImportExport/IJPGExportController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QFormLayout>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The stored factor, within 0..1 whatever the defaults hold.
float storedFactor() {
    const CSettings* settings = CSettings::getSingleton();
    const float factor = settings ? settings->APGetJPEGCompression() : 0.7f;
    // std::clamp lets NaN through, so the finite test must come first.
    return std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 0.7f;
}

} // namespace

IJPGExportController::IJPGExportController(QWidget* parent) : ICommonGraphicsExportController(parent) {
    auto* layout = new QFormLayout(this);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("jpegCompression"));
    m_slider->setRange(0, 100);
    layout->addRow(QString::fromStdString(CXLocalizedString("Quality:")), m_slider);
    const float factor = storedFactor();
    m_slider->setValue(int(std::lround(factor * 100.0f)));
    m_dictionary.compressionFactor = factor;
    // Connected after setValue, so placing the slider doesn't round the stored factor: 0.756 shows
    // as 76 but stays 0.756 in m_dictionary until the slider moves.
    connect(m_slider, &QSlider::valueChanged, this, [this](int) { compressionChanged(); });
}

void IJPGExportController::compressionChanged() { m_dictionary.compressionFactor = float(m_slider->value()) / 100.0f; }

void IJPGExportController::savePreferences() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetJPEGCompression(m_dictionary.compressionFactor.value_or(0.7f));
}

} // namespace quillo
