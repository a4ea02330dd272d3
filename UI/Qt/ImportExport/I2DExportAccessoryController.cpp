/*
 * Pairs a format popup with a stack of option views and tells the save panel which file type will
 * be written. One number links everything: a format's popup row, its tag, its row in kFormats and
 * its page in the stack are equal. A format change, by the user or by code, goes through
 * fileTypeChanged, which turns the page and then informs the panel. getFileType, getFileFilter and
 * getDictionary read the page, not the popup, so they follow a new choice only after that call.
 */
#include "UI/Qt/ImportExport/I2DExportAccessoryController.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "UI/Qt/ImportExport/FileTypeFilters.h"
#include "UI/Qt/ImportExport/IBMPExportController.h"
#include "UI/Qt/ImportExport/IExportOptionsSavePanel.h"
#include "UI/Qt/ImportExport/IJPGExportController.h"
#include "UI/Qt/ImportExport/IPDFExportController.h"
#include "UI/Qt/ImportExport/IPNGExportController.h"
#include "UI/Qt/ImportExport/ITIFExportController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quillo {

using namespace zelkcore;

namespace {

// The title is what setFilters compares with the caller's list, while the filter goes to the save
// panel. For TIFF the two differ, "*.tiff" against "*.tif".
struct FormatRow {
    const char* title;
    const char* extension;
    // The panel's type list entry: the extension written.
    const char* filter;
};
// By tag.
constexpr FormatRow kFormats[] = {
    {"PDF (*.pdf)", "pdf", "PDF (*.pdf)"},   {"BMP (*.bmp)", "bmp", "BMP (*.bmp)"}, {"TIFF (*.tiff)", "tif", "TIFF (*.tif)"},
    {"JPEG (*.jpg)", "jpg", "JPEG (*.jpg)"}, {"PNG (*.png)", "png", "PNG (*.png)"},
};

constexpr const char* kFormatKey = "APLast2DPlanFormatIdx";

} // namespace

I2DExportAccessoryController::I2DExportAccessoryController(IExportOptionsSavePanel* savePanel, QWidget* parent)
    : QWidget(parent), m_savePanel(savePanel) {
    setObjectName(QStringLiteral("export2DOptions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_fileType = new QComboBox(this);
    m_fileType->setObjectName(QStringLiteral("planFileType"));
    for (int tag = 0; tag < int(std::size(kFormats)); ++tag)
        m_fileType->addItem(QString::fromLatin1(kFormats[tag].title), tag);
    form->addRow(QString::fromStdString(CXLocalizedString("Format:")), m_fileType);
    layout->addLayout(form);
    m_tabView = new QStackedWidget(this);
    // Pages must be added in the order of the Format values, as the tag is used directly as page
    // index: kTIFF is 2, so its view has to be the third one added.
    m_tabView->addWidget(new IPDFExportController(m_tabView));
    m_tabView->addWidget(new IBMPExportController(m_tabView));
    m_tabView->addWidget(new ITIFExportController(m_tabView));
    m_tabView->addWidget(new IJPGExportController(m_tabView));
    m_tabView->addWidget(new IPNGExportController(m_tabView));
    layout->addWidget(m_tabView);
    layout->addStretch(1);
    // A stored index outside the popup selects nothing, which exports as the first format.
    const int stored = CXSettings::getIntValueForKey(kFormatKey, 0);
    m_fileType->setCurrentIndex(stored >= 0 && stored < m_fileType->count() ? stored : -1);
    // Setting the popup's index from code does not emit activated, so the first page and the
    // panel's first offer need this direct call.
    fileTypeChanged();
    connect(m_fileType, QOverload<int>::of(&QComboBox::activated), this, [this](int) { fileTypeChanged(); });
}

std::string I2DExportAccessoryController::getFileType() const {
    switch (m_tabView->currentIndex()) {
    case kPDF:
        return "pdf";
    case kBMP:
        return "bmp";
    case kJPEG:
        return "jpg";
    case kPNG:
        return "png";
    default:
        return "tif";
    }
}

std::string I2DExportAccessoryController::getFileFilter() const {
    const int tag = m_tabView->currentIndex();
    return tag >= 0 && tag < int(std::size(kFormats)) ? kFormats[tag].filter : kFormats[kTIFF].filter;
}

// The cast is unchecked and relies on the stack holding nothing but option views. A tag without a
// page gives null.
ICommonGraphicsExportController* I2DExportAccessoryController::optionView(int tag) const {
    return static_cast<ICommonGraphicsExportController*>(m_tabView->widget(tag));
}

IImageEncoderOptions I2DExportAccessoryController::getDictionary() const {
    const auto* view = static_cast<const ICommonGraphicsExportController*>(m_tabView->currentWidget());
    return view ? view->getDictionary() : IImageEncoderOptions();
}

void I2DExportAccessoryController::savePreferences() {
    // With no format chosen this stores -1, which the constructor reads back as no choice.
    CXSettings::setIntValueForKey(m_fileType->currentIndex(), kFormatKey);
    if (auto* view = static_cast<ICommonGraphicsExportController*>(m_tabView->currentWidget()))
        view->savePreferences();
}

void I2DExportAccessoryController::fileTypeChanged() {
    const int tag = m_fileType->currentIndex() >= 0 ? m_fileType->currentData().toInt() : kPDF;
    if (m_tabView->currentIndex() != tag)
        m_tabView->setCurrentIndex(tag);
    // This comes after the page change because both getters look at the current page.
    if (m_savePanel)
        m_savePanel->offerFileType(getFileFilter(), getFileType());
}

bool I2DExportAccessoryController::chooseFileTypeWithExtension(const std::string& extension) {
    const auto* view = qobject_cast<QListView*>(m_fileType->view());
    for (int index = 0; index < m_fileType->count(); ++index) {
        const int tag = m_fileType->itemData(index).toInt();
        // The range test comes before the table access. A format hidden by setFilters counts as
        // not offered.
        if (tag < 0 || tag >= int(std::size(kFormats)) || extension != kFormats[tag].extension ||
            (view && view->isRowHidden(index)))
            continue;
        if (m_fileType->currentIndex() != index) {
            m_fileType->setCurrentIndex(index);
            fileTypeChanged();
        }
        return true;
    }
    return false;
}

// Filtering may move the choice without a signal, so the page and panel are updated afterwards. If
// no format is shown, the popup has no choice and the PDF page is used.
void I2DExportAccessoryController::setFilters(const std::optional<QStringList>& filters) {
    m_filters = filters;
    showOnlyFileTypes(*m_fileType, filters);
    fileTypeChanged();
}

} // namespace quillo
