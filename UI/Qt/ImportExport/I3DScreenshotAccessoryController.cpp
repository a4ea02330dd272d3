/*
 * Builds the options for 3D pictures and panoramas and works out the pixel size to hand out. A
 * format change sets the side ratio, selects the size table, refills the size popup if the table
 * differs and ends in sizeChoiceChanged, which settles m_finalWidth and m_finalHeight. Typed sides
 * reach the same pair through customWidthChanged and customHeightChanged. Qt's activated signal
 * reports user choices only, so code that moves a popup has to call the handler itself. During a
 * format change the size observer is told before the format observer.
 */
#include "UI/Qt/ImportExport/I3DScreenshotAccessoryController.h"

#include "Core/Foundation/System/CXSettings.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/View3D/CWalkman.h"
#include "UI/Qt/ImportExport/FileTypeFilters.h"
#include "UI/Qt/ImportExport/IBMPExportController.h"
#include "UI/Qt/ImportExport/IExportOptionsSavePanel.h"
#include "UI/Qt/ImportExport/IJPGExportController.h"
#include "UI/Qt/ImportExport/IPNGExportController.h"
#include "UI/Qt/ImportExport/ITIFExportController.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillo {

using namespace zelkcore;

namespace {

// The tag identifies a format in the popup and in the settings, while the type is the number
// getFileType returns and setFileType looks up. They are separate: TIFF has tag 2 and type 0. Tags
// and types are unique in the table, but "jpg" appears twice.
struct FormatRow {
    const char* title;
    int tag;
    int type;
    const char* extension;
    const char* filter;
    // The page of the format's option view: 0 BMP, 1 TIFF, 2 JPEG, 3 PNG.
    int page;
};
constexpr FormatRow kFormats[] = {
    {"BMP (*.bmp)", 1, 1, "bmp", "BMP (*.bmp)", 0},
    {"TIFF (*.tiff)", 2, 0, "tif", "TIFF (*.tif)", 1},
    {"JPEG (*.jpg)", 3, 3, "jpg", "JPEG (*.jpg)", 2},
    {"PNG (*.png)", 4, 4, "png", "PNG (*.png)", 3},
    {"360\u00B0 Panorama JPEG", 6, -2000, "jpg", "360\u00B0 Panorama JPEG (*.jpg)", 2},
};

// Returns a row of the static table, or null for a tag that is not a format, such as the 0 that
// currentTag gives for no choice.
const FormatRow* rowOfTag(int tag) {
    for (const FormatRow& row : kFormats)
        if (row.tag == tag)
            return &row;
    return nullptr;
}

constexpr const char* kFormatKey = "APLastScreenshotFormatTag";
constexpr const char* kSizeKey = "APLastScreenshotSizeTag";
constexpr const char* kWidthKey = "APLastScreenshotCustomWidth";
constexpr const char* kHeightKey = "APLastScreenshotCustomHeight";

QString localizedText(const char* key) { return QString::fromStdString(CXLocalizedString(key)); }

// A typed side: a whole positive number, clamped to the limit; anything else is no side.
std::optional<int> typedSide(const QString& text, int limit) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 1)
        return std::nullopt;
    // The limit is applied before the conversion, so a huge number cannot overflow the int. With a
    // limit of 4096, "9000" gives 4096 and "640.9" gives 640.
    return int(std::min(value, double(limit)));
}

} // namespace

I3DScreenshotAccessoryController::I3DScreenshotAccessoryController(IExportOptionsSavePanel* savePanel, QWidget* parent)
    : QWidget(parent), m_savePanel(savePanel) {
    setObjectName(QStringLiteral("export3DOptions"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    m_fileType = new QComboBox(this);
    m_fileType->setObjectName(QStringLiteral("screenshotFileType"));
    for (const FormatRow& row : kFormats)
        m_fileType->addItem(localizedText(row.title), row.tag);
    form->addRow(localizedText("Format:"), m_fileType);
    m_sizeChoice = new QComboBox(this);
    m_sizeChoice->setObjectName(QStringLiteral("sizeChoice"));
    form->addRow(localizedText("Size:"), m_sizeChoice);
    m_customRow = new QWidget(this);
    auto* custom = new QHBoxLayout(m_customRow);
    custom->setContentsMargins(0, 0, 0, 0);
    m_customWidthField = new QLineEdit(m_customRow);
    m_customWidthField->setObjectName(QStringLiteral("customWidth"));
    m_customHeightField = new QLineEdit(m_customRow);
    m_customHeightField->setObjectName(QStringLiteral("customHeight"));
    custom->addWidget(m_customWidthField);
    custom->addWidget(new QLabel(QStringLiteral("\u00D7"), m_customRow));
    custom->addWidget(m_customHeightField);
    form->addRow(QString(), m_customRow);
    m_camerasPopup = new QComboBox(this);
    m_camerasPopup->setObjectName(QStringLiteral("camerasPopup"));
    form->addRow(localizedText("Camera:"), m_camerasPopup);
    layout->addLayout(form);
    m_subView = new QStackedWidget(this);
    // The order of these pages is what the page column of kFormats refers to. The panorama has no
    // view of its own and shares the JPEG one.
    m_subView->addWidget(new IBMPExportController(m_subView));
    m_subView->addWidget(new ITIFExportController(m_subView));
    m_subView->addWidget(new IJPGExportController(m_subView));
    m_subView->addWidget(new IPNGExportController(m_subView));
    layout->addWidget(m_subView);
    layout->addStretch(1);

    // The stored values must be in place before fileTypeChanged below, which reads them to choose
    // the size entry and the custom sides. A negative stored side becomes 0, which later counts as
    // no side yet.
    m_customWidth = std::clamp(CXSettings::getIntValueForKey(kWidthKey, 0), 0, kMaxSide);
    m_customHeight = std::clamp(CXSettings::getIntValueForKey(kHeightKey, 0), 0, kMaxSide);
    const int storedTag = CXSettings::getIntValueForKey(kFormatKey, kJPEG);
    // An unknown stored tag leaves the member's initial JPEG, so the findData below always has a
    // real format to find.
    if (rowOfTag(storedTag))
        m_curFileTypeTag = storedTag;
    m_sizeTableTag = CXSettings::getIntValueForKey(kSizeKey, 0);
    m_fileType->setCurrentIndex(m_fileType->findData(m_curFileTypeTag));
    m_customRow->setVisible(false);
    // Fills the size popup and settles the first size. The observers are still empty here, so
    // nobody is notified.
    fileTypeChanged();

    connect(m_fileType, QOverload<int>::of(&QComboBox::activated), this, [this](int) { fileTypeChanged(); });
    connect(m_sizeChoice, QOverload<int>::of(&QComboBox::activated), this, [this](int) { sizeChoiceChanged(); });
    connect(m_customWidthField, &QLineEdit::editingFinished, this, [this] { customWidthChanged(); });
    connect(m_customHeightField, &QLineEdit::editingFinished, this, [this] { customHeightChanged(); });
    connect(m_camerasPopup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { cameraSelectionChanged(); });
}

int I3DScreenshotAccessoryController::currentTag() const {
    return m_fileType->currentIndex() >= 0 ? m_fileType->currentData().toInt() : 0;
}

int I3DScreenshotAccessoryController::getFileType() const {
    const FormatRow* row = rowOfTag(currentTag());
    return row ? row->type : 0;
}

// The popup is moved only for a known type, but the handler runs either way, so the size list, the
// page and the panel are refreshed in both cases.
void I3DScreenshotAccessoryController::setFileType(int type) {
    for (const FormatRow& row : kFormats)
        if (row.type == type)
            m_fileType->setCurrentIndex(m_fileType->findData(row.tag));
    fileTypeChanged();
}

bool I3DScreenshotAccessoryController::chooseFileTypeWithExtension(const std::string& extension) {
    const auto* view = qobject_cast<QListView*>(m_fileType->view());
    for (const FormatRow& row : kFormats) {
        const int index = m_fileType->findData(row.tag);
        // The panorama shares "jpg" with the plain JPEG format and is skipped, so asking for "jpg"
        // can never turn a picture export into a panorama.
        if (row.tag == kPanorama || extension != row.extension || index < 0 || (view && view->isRowHidden(index)))
            continue;
        if (m_fileType->currentIndex() != index) {
            m_fileType->setCurrentIndex(index);
            fileTypeChanged();
        }
        return true;
    }
    return false;
}

// JPEG, the panorama and no choice all end in the default case.
std::string I3DScreenshotAccessoryController::getFileTypeString() const {
    switch (currentTag()) {
    case kBMP:
        return "bmp";
    case kTIFF:
        return "tif";
    case kPNG:
        return "png";
    default:
        return "jpg";
    }
}

std::string I3DScreenshotAccessoryController::getFileFilter() const {
    const FormatRow* row = rowOfTag(currentTag());
    return row ? row->filter : kFormats[2].filter;
}

// The stack keeps a current page even when no format is chosen. The tag is therefore tested first,
// so that no options of a leftover page are returned or stored.
ICommonGraphicsExportController* I3DScreenshotAccessoryController::currentOptionView() const {
    return rowOfTag(currentTag()) ? static_cast<ICommonGraphicsExportController*>(m_subView->currentWidget()) : nullptr;
}

IImageEncoderOptions I3DScreenshotAccessoryController::getDictionary() const {
    const ICommonGraphicsExportController* view = currentOptionView();
    return view ? view->getDictionary() : IImageEncoderOptions();
}

void I3DScreenshotAccessoryController::savePreferences() {
    // No choice is stored as 0, which is no format's tag, so the next panel opens with JPEG.
    CXSettings::setIntValueForKey(currentTag(), kFormatKey);
    CXSettings::setIntValueForKey(m_sizeTableTag, kSizeKey);
    CXSettings::setIntValueForKey(m_customWidth, kWidthKey);
    CXSettings::setIntValueForKey(m_customHeight, kHeightKey);
    if (ICommonGraphicsExportController* view = currentOptionView())
        view->savePreferences();
}

// The caller has to initialise the count, because a type other than the two listed leaves it
// untouched.
const std::vector<CImageSizeVariant>& I3DScreenshotAccessoryController::getSizeTableForType(int type, int& count) {
    if (type == kImages || type == kPanoramas)
        count = 6;
    return type == kPanoramas ? CWalkman::choiceVariants_pano : CWalkman::choiceVariants_images;
}

void I3DScreenshotAccessoryController::fileTypeChanged() {
    // A ratio of 0 leaves the custom sides independent, and 1 ties them into a square. It must be
    // set before updateSizeChoiceCombo, which applies it through sizeChoiceChanged.
    m_fWHKoef = 0;
    const int tag = currentTag();
    if (tag >= 0)
        m_curFileTypeTag = tag;
    const FormatRow* row = rowOfTag(tag);
    int table = kImages;
    if (row) {
        if (tag == kPanorama) {
            m_fWHKoef = 1;
            table = kPanoramas;
        }
        if (m_savePanel)
            m_savePanel->offerFileType(row->filter, row->extension);
    }
    updateSizeChoiceCombo(table);
    notify(formatHasChanged);
    if (row)
        m_subView->setCurrentIndex(row->page);
    m_subView->setVisible(row != nullptr);
}

void I3DScreenshotAccessoryController::updateSizeChoiceCombo(int table) {
    // The popup is refilled only when the table changes, so going from BMP to PNG keeps its
    // entries. The initial m_sizeTableType of -1 matches no table and forces the first fill.
    if (table != m_sizeTableType) {
        m_sizeChoice->clear();
        int count = 0;
        for (const CImageSizeVariant& entry : getSizeTableForType(table, count)) {
            QString title = localizedText(entry.m_title);
            if (entry.m_sizeFormat && !title.isEmpty())
                title += QStringLiteral(", ") + QString::asprintf(entry.m_sizeFormat, entry.m_width, entry.m_height);
            m_sizeChoice->addItem(title, entry.m_tag);
        }
        // Recorded before sizeChoiceChanged runs, since that method looks up the size in the table
        // named here.
        m_sizeTableType = table;
    }
    // The chosen size survives a change of table if the new one has an entry with the same tag.
    // Otherwise, and when nothing was stored, the third entry is taken.
    const int found = m_sizeTableTag != 0 ? m_sizeChoice->findData(m_sizeTableTag) : -1;
    m_sizeChoice->setCurrentIndex(found >= 0 ? found : 2);
    sizeChoiceChanged();
}

// Turns the chosen entry into a final size. Table entries carry tags counted from 1, so tag 3
// reads element 2. A tag that is neither custom nor within the table leaves the last final size as
// it was.
void I3DScreenshotAccessoryController::sizeChoiceChanged() {
    const int tag = m_sizeChoice->currentData().toInt();
    m_sizeTableTag = tag;
    int count = 0;
    const std::vector<CImageSizeVariant>& table = getSizeTableForType(m_sizeTableType, count);
    if (tag == kCustomSizeTag) {
        // One missing side replaces both, so a stored width without a height is not kept.
        if (m_customWidth == 0 || m_customHeight == 0) {
            m_customWidth = m_sizeTableType == kPanoramas ? 1024 : 1280;
            m_customHeight = m_sizeTableType == kPanoramas ? 1024 : 960;
        }
        const int limit = m_sizeTableType == kPanoramas ? kMaxPanoramaSide : kMaxSide;
        // Sides kept from a picture may exceed the smaller panorama limit. A custom 8000 x 600
        // becomes 4096 x 600 here, and the ratio of 1 below then makes it 4096 x 4096.
        m_customWidth = std::min(m_customWidth, limit);
        m_customHeight = std::min(m_customHeight, limit);
        if (m_fWHKoef != 0)
            m_customHeight = int(std::lround(m_fWHKoef * float(m_customWidth)));
        showCustomSize();
    } else if (tag > 0 && tag <= count && size_t(tag) <= table.size()) {
        m_finalWidth = table[size_t(tag - 1)].m_width;
        m_finalHeight = table[size_t(tag - 1)].m_height;
    }
    m_isCustomSizeVisible = tag == kCustomSizeTag;
    m_customRow->setVisible(m_isCustomSizeVisible);
    notify(sizeHasChanged);
}

// Writes the accepted sides back to the fields, which replaces rejected or clamped text, and makes
// them the final size. setText does not emit editingFinished, so the handlers are not entered
// again.
void I3DScreenshotAccessoryController::showCustomSize() {
    m_customWidthField->setText(QString::number(m_customWidth));
    m_customHeightField->setText(QString::number(m_customHeight));
    m_finalWidth = m_customWidth;
    m_finalHeight = m_customHeight;
}

// Unusable text leaves the previous width in force. With the panorama's ratio the height follows:
// typing 3000 gives 3000 x 3000. Callers that only want the fields read pass false, which keeps
// the observer silent.
void I3DScreenshotAccessoryController::customWidthChanged(bool fromField) {
    const int limit = m_curFileTypeTag == kPanorama ? kMaxPanoramaSide : kMaxSide;
    if (const std::optional<int> side = typedSide(m_customWidthField->text(), limit))
        m_customWidth = *side;
    if (m_fWHKoef != 0)
        m_customHeight = std::min(int(std::lround(m_fWHKoef * float(m_customWidth))), limit);
    showCustomSize();
    if (fromField)
        notify(sizeHasChanged);
}

void I3DScreenshotAccessoryController::customHeightChanged(bool fromField) {
    const int limit = m_curFileTypeTag == kPanorama ? kMaxPanoramaSide : kMaxSide;
    if (const std::optional<int> side = typedSide(m_customHeightField->text(), limit))
        m_customHeight = *side;
    // The inverse of the width's rule. The division is reached only with a nonzero ratio.
    if (m_fWHKoef != 0)
        m_customWidth = std::min(int(std::lround(float(m_customHeight) / m_fWHKoef)), limit);
    showCustomSize();
    if (fromField)
        notify(sizeHasChanged);
}

// Reads both fields again before answering, because text still being edited has not emitted
// editingFinished yet. No observer is told, so a size observer may call this without starting a
// loop.
int I3DScreenshotAccessoryController::getWidth() {
    if (isCustomSizeChoosen()) {
        customWidthChanged(false);
        customHeightChanged(false);
    }
    return m_finalWidth;
}

int I3DScreenshotAccessoryController::getHeight() {
    if (isCustomSizeChoosen()) {
        customWidthChanged(false);
        customHeightChanged(false);
    }
    return m_finalHeight;
}

void I3DScreenshotAccessoryController::cameraSelectionChanged() { notify(cameraHasChanged); }

// The filter may move the popup to another format without a signal, and that format may use
// another size table, so the whole format change is run.
void I3DScreenshotAccessoryController::setFilters(const std::optional<QStringList>& filters) {
    m_filters = filters;
    showOnlyFileTypes(*m_fileType, filters);
    fileTypeChanged();
}

} // namespace quillo
