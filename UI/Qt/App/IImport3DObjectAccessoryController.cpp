/*
 * Adds import options to a file dialog: a file type popup above a stack of option pages, of which
 * one shows at a time. The popup sets the dialog's name filter and the page; while it stands at
 * "all readable", the extension of the selected or typed file picks the page instead. An OBJ file
 * is also measured, which can propose a model unit and shows the size the model will arrive at.
 * The controls start from the stored settings, and importSettings() turns their state into the
 * values for the importer.
 */
#include "UI/Qt/App/IImport3DObjectAccessoryController.h"

#include "Core/Environment/CGlobals.h"
#include "Core/Foundation/System/CSettings.h"
#include "Core/Foundation/System/CXFileManager.h"
#include "Core/Foundation/Text/CXLocalizedString.h"
#include "Core/Model/Units/CMetrics.h"
#include "Plugins/Obj/CWavefrontObjImporter.h"
#include "UI/Qt/App/IAlert.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cctype>

namespace quillo {

using namespace zelkcore;

namespace {

QString localized(const char* text) { return QString::fromStdString(CXLocalizedString(text)); }

// The cast to unsigned char is needed because toupper() is undefined for the negative values a
// plain char can hold.
std::string uppered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Upper case is the form in which every extension is compared here; a path's extension goes
// through uppered() before it is looked up.
std::vector<std::string> imageExtensions() {
    std::vector<std::string> list;
    for (const std::string& extension : CBaseImporter::wellknownImageFileExts())
        list.push_back(uppered(extension));
    return list;
}

} // namespace

// Built on the first call and then kept, so the titles stay in the language of that moment. The
// item with tag 0 has to stay first: panelSelectionDidChange() starts its search behind it.
const std::vector<IImport3DObjectAccessoryController::FilterItem>& IImport3DObjectAccessoryController::filterItems() {
    // SketchUp files cannot be read here, so their item is not offered.
    static const std::vector<FilterItem> items = [] {
        std::vector<FilterItem> list = {
            {CXLocalizedString("All Readable Documents"), 0, supportedFileTypesExtentionArray()},
            {"Autodesk 3D Studio", 2, {"3DS"}},
            {"Autodesk FBX", 3, {"FBX"}},
            {"Collada", 4, {"DAE"}},
            {"Collada Zipped", 5, {"ZAE"}},
            {"Collada Zipped (zip)", 4, {"ZIP"}},
            {"Wavefront OBJ", 6, {"OBJ"}},
            {"Sweet Home 3D", 7, {"SH3D"}},
            {"Google Earth KMZ", 8, {"KMZ"}},
            {"Ogre XML", 9, {"XML"}},
            {CXLocalizedString("Image"), 10, imageExtensions()},
        };
        return list;
    }();
    return items;
}

std::vector<std::string> IImport3DObjectAccessoryController::supportedFileTypesExtentionArray() {
    std::vector<std::string> list = imageExtensions();
    for (const char* extension : {"3DS", "DAE", "ZAE", "KMZ", "ZIP", "XML", "FBX", "OBJ", "SH3D"})
        list.push_back(extension);
    return list;
}

// The panel is the parent of both the controller and the accessory widget, so both go when it
// goes. The controls are created first, then filled from the settings, and connected last.
IImport3DObjectAccessoryController::IImport3DObjectAccessoryController(QFileDialog* panel)
    : QObject(panel), m_panel(panel) {
    auto* accessory = new QWidget(panel);
    auto* column = new QVBoxLayout(accessory);
    column->setContentsMargins(0, 0, 0, 0);

    m_fileType = new QComboBox(accessory);
    m_fileType->setObjectName("ImportFileType");
    for (const FilterItem& item : filterItems())
        m_fileType->addItem(QString::fromStdString(item.title), item.tag);
    column->addWidget(m_fileType);

    // One option group shows at a time (none for the formats without options), as pages.
    m_groups = new QStackedWidget(accessory);
    // The blank page has to be added first, because updateGroups() falls back to page 0 when no
    // option group applies.
    m_groups->addWidget(new QWidget(m_groups));
    // The options shared by the model formats.
    m_accessoryView3DFormatsCommon = new QWidget(m_groups);
    auto* common = new QFormLayout(m_accessoryView3DFormatsCommon);
    m_backFaces = new QCheckBox(localized("Import back faces"), m_accessoryView3DFormatsCommon);
    m_importLines = new QCheckBox(localized("Import lines"), m_accessoryView3DFormatsCommon);
    m_mergeSubmeshes = new QCheckBox(localized("Merge parts of the same material"), m_accessoryView3DFormatsCommon);
    m_separate = new QCheckBox(localized("Separate objects"), m_accessoryView3DFormatsCommon);
    m_separateMode = new QComboBox(m_accessoryView3DFormatsCommon);
    // The item data tells the two modes apart only within this combo; the stored split value
    // counts differently, as 0 for no split, 1 for groups and 2 for objects.
    m_separateMode->addItem(localized("By groups"), 1);
    m_separateMode->addItem(localized("By objects"), 0);
    common->addRow(m_backFaces);
    common->addRow(m_importLines);
    common->addRow(m_mergeSubmeshes);
    common->addRow(m_separate, m_separateMode);
    m_groups->addWidget(m_accessoryView3DFormatsCommon);

    m_accessoryViewImage = new QWidget(m_groups);
    auto* image = new QFormLayout(m_accessoryViewImage);
    m_imageMode = new QComboBox(m_accessoryViewImage);
    m_textureSize = new QComboBox(m_accessoryViewImage);
    for (int size : {256, 512, 1024, 2048, 4096})
        m_textureSize->addItem(QString::number(size), size);
    image->addRow(localized("Insert as:"), m_imageMode);
    image->addRow(localized("Texture size limit:"), m_textureSize);
    m_groups->addWidget(m_accessoryViewImage);

    m_accessoryViewObj = new QWidget(m_groups);
    auto* obj = new QFormLayout(m_accessoryViewObj);
    m_modelUnitsPopup = new QComboBox(m_accessoryViewObj);
    m_modelUnitsPopup->setObjectName("ImportModelUnits");
    // The loop needs the metric enumerators from MILLIMETERS to FEET_INCHES_DECIMAL to be
    // consecutive, since each value in between becomes an item and its tag.
    for (int metric = MILLIMETERS; metric <= FEET_INCHES_DECIMAL; ++metric)
        m_modelUnitsPopup->addItem(QString::fromStdString(CGlobals::getImportModelUnitStrForMetric(EMetric(metric))), metric);
    m_modelUnitsPopup->addItem(localized("Custom"), kCustomUnitTag);
    m_modelUnitsField = new QLineEdit(m_accessoryViewObj);
    m_modelUnitsField->setObjectName("ImportModelUnitsText");
    m_upAxis = new QComboBox(m_accessoryViewObj);
    m_upAxis->setObjectName("ImportUpAxis");
    // The tags are the importers' up-axis values.
    m_upAxis->addItem(localized("Y up"), 1);
    m_upAxis->addItem(localized("Z up"), 2);
    m_upAxis->addItem(localized("X up"), 0);
    obj->addRow(localized("Model units:"), m_modelUnitsPopup);
    obj->addRow(QString(), m_modelUnitsField);
    obj->addRow(localized("Up axis:"), m_upAxis);
    m_arrivalSize = new QLabel(m_accessoryViewObj);
    m_arrivalSize->setObjectName("ImportArrivalSize");
    obj->addRow(QString(), m_arrivalSize);
    m_groups->addWidget(m_accessoryViewObj);
    column->addWidget(m_groups);

    // The accessory goes into a new row below the dialog's own, across all its columns. When the
    // panel's layout is not a grid, the accessory is not placed in any layout.
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());

    // The stored defaults.
    const CSettings* settings = CSettings::getSingleton();
    // Without a settings object each control gets a fixed default, such as merging on and lines
    // off.
    m_importLines->setChecked(settings ? settings->APGetImportLines() : false);
    m_mergeSubmeshes->setChecked(settings ? settings->APGetMergeSubmeshesWithSameMaterials() : true);
    m_backFaces->setChecked(settings ? settings->APGetGoogleImportBackFaces() : false);
    // A stored 2 checks the box and selects "By objects"; 1 selects "By groups"; 0 clears the box
    // and disables the mode combo. The enabling is done by hand here because the toggled signal is
    // not connected yet.
    const int split = settings ? settings->APGetSplitToInstances() : 2;
    m_separate->setChecked(split != 0);
    m_separateMode->setCurrentIndex(m_separateMode->findData(split == 1 ? 1 : 0));
    m_separateMode->setEnabled(split != 0);
    fillImageModes();
    setTextureSizeLimitTag(settings ? settings->APGetTextureSizeLimit() : 1024);
    const int upAxis = settings ? settings->APGetImportUpAxis() : 1;
    // findData() returns -1 for an unknown value, which max() turns into the first item. The same
    // guard is used for the other combos.
    m_upAxis->setCurrentIndex(std::max(0, m_upAxis->findData(upAxis)));
    const std::string units = settings ? settings->APGetImportModelUnitsStr() : std::string();
    // An empty stored unit counts as metres. A text that matches no standard unit is custom and
    // has to be put in m_unitEditBoxStr first, because showModelUnitsTag() copies that string into
    // the field.
    const int unitTag = units.empty() ? int(METERS) : findModelUnitsPopupItemForUnitStr(units);
    if (unitTag == kCustomUnitTag)
        m_unitEditBoxStr = units;
    showModelUnitsTag(unitTag);
    // The stored unit is remembered apart from the shown one, so that a proposal made for one file
    // can be taken back for the next.
    m_ownModelUnitsTag = unitTag;
    m_ownModelUnitsStr = units;

    // Connecting only now keeps the default values set above from running the handlers.
    connect(m_separate, &QCheckBox::toggled, m_separateMode, &QWidget::setEnabled);
    connect(m_fileType, &QComboBox::activated, this,
            [this](int index) { setImportFileTypeTagForPopup(m_fileType->itemData(index).toInt()); });
    // activated is emitted for the user's picks only, so a unit shown by showModelUnitsTag() is
    // not mistaken for a choice.
    connect(m_modelUnitsPopup, &QComboBox::activated, this,
            [this](int index) { setModelUnitsTag(m_modelUnitsPopup->itemData(index).toInt()); });
    // editingFinished also comes when the field merely loses focus, so unchanged text must not
    // count as a choice of unit. Rejected text is replaced by the last accepted one.
    connect(m_modelUnitsField, &QLineEdit::editingFinished, this, [this] {
        const std::string typed = m_modelUnitsField->text().toStdString();
        if (typed == m_unitEditBoxStr)
            return;
        if (setUnitEditBoxStr(typed)) {
            m_modelUnitsChosen = true;
            m_modelUnitsProposed = false;
            showArrivalSize();
        } else {
            m_modelUnitsField->setText(QString::fromStdString(m_unitEditBoxStr));
        }
    });
    connect(m_upAxis, &QComboBox::currentIndexChanged, this, [this] { showArrivalSize(); });
    connect(m_imageMode, &QComboBox::currentIndexChanged, this, [this] { updateGroups(); });
    connect(panel, &QFileDialog::currentChanged, this,
            [this](const QString& path) { panelSelectionDidChange(path.toStdString()); });
    // A name typed in the panel selects nothing in its list, so the list's signal misses it: the
    // options follow the name field too.
    if (auto* name = panel->findChild<QLineEdit*>("fileNameEdit"))
        connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
            // A bare name is taken relative to the folder the panel shows: "chair.obj" typed while
            // "models" is open becomes the path of chair.obj in models. Empty text is passed on as
            // it is.
            const QString path = text.isEmpty() || QFileInfo(text).isAbsolute() ? text : m_panel->directory().filePath(text);
            panelSelectionDidChange(path.toStdString());
        });
    setImportFileTypeTagForPopup(0);
}

IImport3DObjectAccessoryController::~IImport3DObjectAccessoryController() = default;

// Sets both the popup's tag and the effective tag. They part only while the popup's tag is 0, when
// panelSelectionDidChange() narrows the effective one to the file at hand.
void IImport3DObjectAccessoryController::setImportFileTypeTagForPopup(int tag) {
    m_importFileTypeTagForPopup = m_importFileTypeTag = tag;
    m_selectedFileTypesCached.clear();
    for (const FilterItem& item : filterItems()) {
        if (item.tag != tag)
            continue;
        m_selectedFileTypesCached = item.extensions;
        m_fileType->setCurrentIndex(std::max(0, m_fileType->findData(tag)));
        break;
    }
    QStringList patterns;
    // Each extension is listed in lower and upper case, so OBJ yields "*.obj *.OBJ".
    for (const std::string& extension : m_selectedFileTypesCached)
        patterns << "*." + QString::fromStdString(extension).toLower() << "*." + QString::fromStdString(extension);
    if (m_panel)
        m_panel->setNameFilter(m_fileType->currentText() + " (" + patterns.join(' ') + ")");
    updateGroups();
}

void IImport3DObjectAccessoryController::panelSelectionDidChange(const std::string& path) {
    const std::string extension = uppered(CXFileManager::pathExtension(path));
    // A format picked in the popup is kept whatever file is selected; only tag 0 lets the file
    // decide. The popup's tag stays 0 then, so the next file is judged anew.
    if (m_importFileTypeTagForPopup == 0 && !extension.empty()) {
        // A name of no known format (one still being typed, say) keeps the options shown.
        const std::vector<FilterItem>& items = filterItems();
        // Item 0 is skipped because it holds the extensions of all formats and would match before
        // the specific one. For "chair.obj" the search ends at Wavefront OBJ, and the effective
        // tag becomes 6.
        for (size_t i = 1; i < items.size(); ++i) {
            if (std::find(items[i].extensions.begin(), items[i].extensions.end(), extension) !=
                items[i].extensions.end()) {
                m_importFileTypeTag = items[i].tag;
                updateGroups();
                break;
            }
        }
    }
    // This has to follow the search above, since proposeModelUnitsFor() does nothing unless the
    // effective tag is already 6.
    if (extension == "OBJ")
        proposeModelUnitsFor(path);
}

// Guesses the unit from the largest side as a bare number. An extent of 180, if above the
// furniture limit, is tried as centimetres, 1.8 m; millimetres are proposed only when even the
// centimetre reading exceeds the model limit.
EMetric IImport3DObjectAccessoryController::proposedModelUnits(float extent) {
    if (extent <= kLargestFurnitureInMetres)
        return METERS;
    return extent * 0.01f <= kLargestModelInMetres ? CENTIMETERS : MILLIMETERS;
}

void IImport3DObjectAccessoryController::proposeModelUnitsFor(const std::string& path) {
    if (m_importFileTypeTag != 6)
        return;
    const QFileInfo info(QString::fromStdString(path));
    if (!info.isFile()) {
        // A name still being typed keeps the unit, but no size is known for it.
        m_measuredPath.clear();
        m_measuredSize = Ogre::Vector3::ZERO;
        showArrivalSize();
        return;
    }
    // The same path can be reported by both the panel's list and its name field, so the file is
    // measured only when the path differs from the last one.
    if (path != m_measuredPath) {
        m_measuredPath = path;
        m_measuredSize = CWavefrontObjImporter::vertexBoxSize(path);
    }
    // A proposal is made only while the user has not chosen a unit and the stored one is metres;
    // any other stored unit is respected. An extent of 0 proposes nothing. When metres fit, the
    // stored unit is shown again, which withdraws a proposal made for the previous file.
    if (!m_modelUnitsChosen && m_ownModelUnitsTag == int(METERS)) {
        const float extent = std::max({m_measuredSize.x, m_measuredSize.y, m_measuredSize.z});
        const EMetric proposed = extent > 0.0f ? proposedModelUnits(extent) : METERS;
        m_modelUnitsProposed = proposed != METERS;
        showModelUnitsTag(m_modelUnitsProposed ? int(proposed) : m_ownModelUnitsTag);
    }
    showArrivalSize();
}

// Multiplies the measured box by the length of one model unit in metres: 180 at 0.01 arrives as
// 1.8 m. An unreadable unit or a box without size clears the label.
void IImport3DObjectAccessoryController::showArrivalSize() {
    double unit = 0;
    const std::string text = m_modelUnitsField->text().toStdString();
    // An empty unit is the importer's metre.
    if (text.empty())
        unit = 1;
    else if (!CMetrics::metricStrToNativeUnits(text, METERS, &unit))
        unit = 0;
    const Ogre::Vector3 size = m_measuredSize * float(unit);
    if (unit <= 0 || size.isZeroLength()) {
        m_arrivalSize->clear();
        return;
    }
    // Width, depth and height as the up axis stands the model.
    const int up = m_upAxis->currentData().toInt();
    // A box of 1, 2, 3 along x, y, z reads as 1 × 3 × 2 with Y up, 1 × 2 × 3 with Z up and 2 × 3 ×
    // 1 with X up.
    const float width = up == 0 ? size.y : size.x;
    const float depth = up == 2 ? size.y : size.z;
    const float height = up == 0 ? size.x : up == 2 ? size.z : size.y;
    // The largest side picks one unit for all three numbers: a 0.45 m model is shown in
    // centimetres. Only the height carries the unit text.
    const EMetric shown = std::max({width, depth, height}) < 1.0f ? CENTIMETERS : METERS;
    const auto length = [shown](float value, EMetricFlags flags) {
        return QString::fromStdString(CMetrics::toMetricStr(double(value), shown, DEFAULT_PRECISION, flags));
    };
    m_arrivalSize->setText(
        localized("Arrives %1 × %2 × %3")
            .arg(length(width, NO_METRIC_FLAGS), length(depth, NO_METRIC_FLAGS), length(height, WITH_UNIT)));
}

// Folders stay enabled so that the user can enter them. Files are checked against the extensions
// of the format in the popup, not against the narrower format found for the selected file.
bool IImport3DObjectAccessoryController::shouldEnablePath(const std::string& path) const {
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists())
        return false;
    if (info.isDir())
        return true;
    const std::string extension = uppered(CXFileManager::pathExtension(path));
    return std::find(m_selectedFileTypesCached.begin(), m_selectedFileTypesCached.end(), extension) !=
           m_selectedFileTypesCached.end();
}

bool IImport3DObjectAccessoryController::is3DFormatsSubviewHidden() const {
    return m_importFileTypeTag == 9 || m_importFileTypeTag == 7 || !isImageSubviewHidden() || !isObjSubviewHidden();
}

QWidget* IImport3DObjectAccessoryController::shownGroup() const { return m_groups->currentWidget(); }

// The image page is tried first, then the OBJ page, then the common one, and the blank page is
// what remains. The texture size control is hidden separately, as it shares the image page with
// the mode combo.
void IImport3DObjectAccessoryController::updateGroups() {
    QWidget* shown = !isImageSubviewHidden()           ? m_accessoryViewImage
                     : !isObjSubviewHidden()           ? m_accessoryViewObj
                     : !is3DFormatsSubviewHidden()     ? m_accessoryView3DFormatsCommon
                                                       : m_groups->widget(0);
    m_groups->setCurrentWidget(shown);
    m_textureSize->setHidden(isTextureSizeControlsHidden());
}

// The text has to equal a standard unit's text exactly; the same length written in another way
// counts as custom.
int IImport3DObjectAccessoryController::findModelUnitsPopupItemForUnitStr(const std::string& text) const {
    if (!m_modelUnitsPopup)
        return kCustomUnitTag;
    for (int i = 0; i < m_modelUnitsPopup->count(); ++i) {
        const int tag = m_modelUnitsPopup->itemData(i).toInt();
        if (tag != kCustomUnitTag && CGlobals::getImportModelUnitStrForMetric(EMetric(tag)) == text)
            return tag;
    }
    return kCustomUnitTag;
}

// For the user's own pick: it marks the unit as chosen, which stops later proposals, and then
// shows it. Code that only displays a unit calls showModelUnitsTag() instead.
void IImport3DObjectAccessoryController::setModelUnitsTag(int tag) {
    m_modelUnitsChosen = true;
    m_modelUnitsProposed = false;
    showModelUnitsTag(tag);
}

void IImport3DObjectAccessoryController::showModelUnitsTag(int tag) {
    m_modelUnitsTag = tag;
    m_modelUnitsPopup->setCurrentIndex(std::max(0, m_modelUnitsPopup->findData(tag)));
    // A standard unit brings its own text. For the custom tag the last accepted text stays, so the
    // user starts editing from the previous unit.
    if (tag >= MILLIMETERS && tag <= FEET_INCHES_DECIMAL)
        setUnitEditBoxStr(CGlobals::getImportModelUnitStrForMetric(EMetric(tag)));
    m_modelUnitsField->setText(QString::fromStdString(m_unitEditBoxStr));
    // Standard units have a fixed text, so the field is locked for them.
    m_modelUnitsField->setReadOnly(tag <= FEET_INCHES_DECIMAL);
    showArrivalSize();
}

// Empty text is accepted, as it stands for the metre. The alert appears only over a visible panel;
// otherwise bad text is refused silently, as during construction. After the alert the focus
// returns to the unit field for another try.
bool IImport3DObjectAccessoryController::validateUnitEditBoxStr(const std::string& text, bool withAlert) {
    if (text.empty())
        return true;
    double value = 0;
    if (CMetrics::metricStrToNativeUnits(text, METERS, &value))
        return true;
    if (!withAlert)
        return false;
    QWidget* window = m_panel && m_panel->isVisible() ? m_panel->window() : nullptr;
    if (!window)
        return false;
    IAlertQuestion alert;
    alert.message = CXLocalizedString("Incorrect value");
    alert.informative = CXLocalizedString("Enter valid measured model unit number");
    IAlert::run(window, alert);
    window->activateWindow();
    if (!m_modelUnitsField->hasFocus())
        m_modelUnitsField->setFocus();
    return false;
}

// On refusal m_unitEditBoxStr is left untouched, and the field's handler relies on that to restore
// the last accepted text.
bool IImport3DObjectAccessoryController::setUnitEditBoxStr(const std::string& text) {
    if (!validateUnitEditBoxStr(text, true))
        return false;
    m_unitEditBoxStr = text;
    return true;
}

void IImport3DObjectAccessoryController::fillImageModes() {
    // The current mode must be read before clear(). It is selected again if it is still offered,
    // otherwise the first item is; the very first fill asks for 2, the picture in the plan. Once
    // the combo is connected, clearing and adding can run updateGroups() midway with an empty
    // list.
    const int current = m_imageMode->count() ? m_imageMode->currentData().toInt() : 2;
    m_imageMode->clear();
    if (m_import3DImageModeEnable)
        m_imageMode->addItem(localized("3D Image"), 1);
    if (m_import2DImageModeEnable)
        m_imageMode->addItem(localized("Picture in the Plan"), 2);
    m_imageMode->setCurrentIndex(std::max(0, m_imageMode->findData(current)));
}

// With both modes disabled the combo is empty and 1, the 3D image, is reported.
int IImport3DObjectAccessoryController::importImageModeTag() const {
    return m_imageMode->count() ? m_imageMode->currentData().toInt() : 1;
}

void IImport3DObjectAccessoryController::setImportImageModeTag(int tag) {
    m_imageMode->setCurrentIndex(std::max(0, m_imageMode->findData(tag)));
    updateGroups();
}

int IImport3DObjectAccessoryController::textureSizeLimitTag() const { return m_textureSize->currentData().toInt(); }

// A limit that is not among the offered sizes falls back to 1024; 3000, for instance, selects
// 1024.
void IImport3DObjectAccessoryController::setTextureSizeLimitTag(int tag) {
    const int index = m_textureSize->findData(tag);
    m_textureSize->setCurrentIndex(index >= 0 ? index : m_textureSize->findData(1024));
}

// The page is updated after the refill, because the choice of page may depend on the mode that is
// left selected.
void IImport3DObjectAccessoryController::setImport2DImageModeEnable(bool enable) {
    m_import2DImageModeEnable = enable;
    fillImageModes();
    updateGroups();
}

void IImport3DObjectAccessoryController::setImport3DImageModeEnable(bool enable) {
    m_import3DImageModeEnable = enable;
    fillImageModes();
    updateGroups();
}

// Reads the controls as they stand and changes nothing. The image mode and the texture size limit
// are not put in here; they have getters of their own.
CBaseImporter::ImportSettings IImport3DObjectAccessoryController::importSettings() const {
    CBaseImporter::ImportSettings settings;
    const std::string typed = m_modelUnitsField->text().toStdString();
    double value = 0;
    // The field is parsed again because its text may not have passed the editingFinished check
    // yet. Unreadable text gives way to the stored unit, or to an empty one without settings.
    const bool valid = typed.empty() || CMetrics::metricStrToNativeUnits(typed, METERS, &value);
    const CSettings* stored = CSettings::getSingleton();
    settings.modelUnits = valid ? typed : (stored ? stored->APGetImportModelUnitsStr() : std::string());
    settings.importBackFaces = m_backFaces->isChecked();
    // The reverse of the constructor's mapping: an unchecked box gives 0, "By groups" gives 1 and
    // "By objects", whose item data is 0, gives 2.
    settings.splitToInstances = !m_separate->isChecked() ? 0 : m_separateMode->currentData().toInt() == 1 ? 1 : 2;
    settings.mergeSubmeshesWithSameMaterials = m_mergeSubmeshes->isChecked();
    settings.importLines = m_importLines->isChecked();
    settings.upAxis = m_upAxis->currentData().toInt();
    settings.fromSettings = false;
    return settings;
}

} // namespace quillo
