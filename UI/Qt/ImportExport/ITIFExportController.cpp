/*
 * Shows the TIFF compression methods in a popup and keeps the chosen one in the export options.
 * The stored setting fills both at construction; later choices change the options only, and the
 * settings stay as they were until savePreferences() runs.
 */
#include "UI/Qt/ImportExport/ITIFExportController.h"

#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"

#include <QComboBox>
#include <QFormLayout>

namespace quillo {

using namespace zelkcore;

namespace {

// The popup's rows by tag: the method each stands for.
constexpr int kMethods[] = {IImageEncoderOptions::kTIFFNone, IImageEncoderOptions::kTIFFLZW,
                            IImageEncoderOptions::kTIFFPackBits};

// Without a settings object the page starts with no compression.
int storedMethod() {
    const CSettings* settings = CSettings::getSingleton();
    return settings ? settings->APGetTIFFCompressionMethod() : IImageEncoderOptions::kTIFFNone;
}

} // namespace

ITIFExportController::ITIFExportController(QWidget* parent) : ICommonGraphicsExportController(parent) {
    auto* layout = new QFormLayout(this);
    m_compression = new QComboBox(this);
    m_compression->setObjectName(QStringLiteral("tiffCompression"));
    m_compression->addItem(QString::fromStdString(CXLocalizedString("None")), 0);
    m_compression->addItem(QStringLiteral("LZW"), 1);
    m_compression->addItem(QStringLiteral("Packbits"), 2);
    layout->addRow(QString::fromStdString(CXLocalizedString("Compression:")), m_compression);
    const int method = storedMethod();
    // Finds the row of the stored method: LZW sits at index 1 of the table, so row 1 is selected.
    // A method that is not in the table leaves the popup on row 0, while the options keep the
    // stored value until the user picks a row.
    for (int tag = 0; tag < int(std::size(kMethods)); ++tag)
        if (kMethods[tag] == method)
            m_compression->setCurrentIndex(tag);
    m_dictionary.compressionMethod = method;
    connect(m_compression, QOverload<int>::of(&QComboBox::activated), this, [this](int) { compressionChanged(); });
}

void ITIFExportController::compressionChanged() {
    const int tag = m_compression->currentData().toInt();
    m_dictionary.compressionMethod = tag >= 0 && tag < int(std::size(kMethods)) ? kMethods[tag]
                                                                                : IImageEncoderOptions::kTIFFNone;
}

void ITIFExportController::savePreferences() {
    if (CSettings* settings = CSettings::getSingleton())
        settings->APSetTIFFCompressionMethod(m_dictionary.compressionMethod.value_or(IImageEncoderOptions::kTIFFNone));
}

} // namespace quillo
